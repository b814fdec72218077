// Slots of one size for the nodes of node-based containers (std::list),
// cut in order from large blocks, so that nodes made one after another lie
// one after another in memory, each on its own cache lines; a freed slot is
// the next one handed out. The blocks are kept for the life of the process.
//
// cPoolAllocator<T> takes its slots from one pool per slot size shared by
// every container whose nodes are of that size, so all its copies compare equal and nodes
// may move between containers (splice, swap).
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

class cNodePool {
public:
    static constexpr std::size_t kAlign = 64;  // a cache line
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

    explicit cNodePool(std::size_t nodeSize);
    ~cNodePool();
    cNodePool(const cNodePool&) = delete;
    cNodePool& operator=(const cNodePool&) = delete;

    // A slot of SlotSize() bytes aligned to kAlign.
    void* Allocate();
    void Deallocate(void* slot);

    std::size_t SlotSize() const { return m_nSlotSize; }
    std::size_t SlotsPerBlock() const { return m_nSlotsPerBlock; }
    // Slots handed out and not yet given back.
    std::size_t InUse() const;

    static constexpr std::size_t SlotSizeFor(std::size_t nodeSize) {
        return ((nodeSize < sizeof(void*) ? sizeof(void*) : nodeSize) + kAlign - 1) / kAlign * kAlign;
    }

    // The pool of one slot size, made on first use and never destroyed (so
    // that containers destroyed at exit may still give their nodes back).
    template <std::size_t SlotSize>
    static cNodePool& Shared() {
        static_assert(SlotSize % kAlign == 0);
        static cNodePool* pool = new cNodePool(SlotSize);
        return *pool;
    }

private:
    struct FreeSlot {
        FreeSlot* next;
    };

    const std::size_t m_nSlotSize;
    const std::size_t m_nSlotsPerBlock;
    mutable std::mutex m_Mutex;
    std::vector<void*> m_vBlocks;
    FreeSlot* m_pFree = nullptr;
    char* m_pNext = nullptr;  // the next slot never handed out in the newest block
    char* m_pEnd = nullptr;
    std::size_t m_nInUse = 0;
};

template <class T>
class cPoolAllocator {
public:
    using value_type = T;

    cPoolAllocator() noexcept = default;
    template <class U>
    cPoolAllocator(const cPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 1) return static_cast<T*>(Pool().Allocate());
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1)
            Pool().Deallocate(p);
        else
            ::operator delete(p, std::align_val_t{alignof(T)});
    }

    static cNodePool& Pool() {
        static_assert(alignof(T) <= cNodePool::kAlign, "a slot is aligned to a cache line only");
        return cNodePool::Shared<cNodePool::SlotSizeFor(sizeof(T))>();
    }

    template <class U>
    bool operator==(const cPoolAllocator<U>&) const noexcept {
        return true;
    }
};
