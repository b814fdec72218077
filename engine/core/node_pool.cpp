/*
 * Hands out equal slots cut in order from 64-byte-aligned blocks, reusing the slot freed last
 * first through a list threaded through the free slots themselves; one mutex guards that list, the
 * block cursor and the count. Under AddressSanitizer a new block is poisoned whole, and a slot is
 * unpoisoned when handed out and poisoned again when given back.
 */
#include "engine/core/node_pool.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TESSALY_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define TESSALY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define TESSALY_POISON(p, n) ((void)(p), (void)(n))
#define TESSALY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// For node size 40 the slot is 64 bytes and a block holds 4096 slots; for 20000 the slot is 20032
// bytes, only 13 fit, so 16 are taken.
cNodePool::cNodePool(std::size_t nodeSize)
    : m_nSlotSize(SlotSizeFor(nodeSize)),
      m_nSlotsPerBlock(std::max<std::size_t>(16, kBlockBytes / m_nSlotSize)) {}

cNodePool::~cNodePool() {
    for (void* block : m_vBlocks) {
        TESSALY_UNPOISON(block, m_nSlotSize * m_nSlotsPerBlock);
        ::operator delete(block, std::align_val_t{kAlign});
    }
}

void* cNodePool::Allocate() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    void* slot;
    if (m_pFree) {
        // Only the link word is opened, to read the next free slot.
        TESSALY_UNPOISON(m_pFree, sizeof(FreeSlot));
        slot = m_pFree;
        m_pFree = m_pFree->next;
    } else {
        if (m_pNext == m_pEnd) {
            const std::size_t bytes = m_nSlotSize * m_nSlotsPerBlock;
            char* block = static_cast<char*>(::operator new(bytes, std::align_val_t{kAlign}));
            m_vBlocks.push_back(block);
            TESSALY_POISON(block, bytes);
            m_pNext = block;
            m_pEnd = block + bytes;
        }
        slot = m_pNext;
        m_pNext += m_nSlotSize;
    }
    TESSALY_UNPOISON(slot, m_nSlotSize);
    ++m_nInUse;
    return slot;
}

void cNodePool::Deallocate(void* slot) {
    if (!slot) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The whole slot is closed, then just the link word is opened long enough to write it.
    TESSALY_POISON(slot, m_nSlotSize);
    TESSALY_UNPOISON(slot, sizeof(FreeSlot));
    auto* freed = static_cast<FreeSlot*>(slot);
    freed->next = m_pFree;
    TESSALY_POISON(slot, sizeof(FreeSlot));
    m_pFree = freed;
    --m_nInUse;
}

std::size_t cNodePool::InUse() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nInUse;
}
