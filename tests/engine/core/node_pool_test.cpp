/*
 * Tests cNodePool, which rounds a requested size up to a multiple of 64 and carves slots from
 * fixed-size blocks. Freed slots are reused most recent first, before the current block advances.
 * cPoolAllocator routes std::list nodes into a pool shared across all lists of the same value
 * type.
 */
#include "engine/core/node_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Turns a pointer into an integer so alignment and distances can be checked arithmetically.
std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(NodePool, SlotsAreLinesInOrderAndFreedOnesComeBackFirst) {
    cNodePool pool(100);
    // 100 bytes round up to 128, two 64-byte lines.
    EXPECT_EQ(pool.SlotSize(), 128u);
    EXPECT_EQ(pool.SlotsPerBlock(), 2048u);  // 256 KiB of 128-byte slots
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    // Each slot starts on a 64-byte boundary.
    EXPECT_EQ(Address(a) % 64, 0u);
    EXPECT_EQ(Address(b), Address(a) + 128);
    EXPECT_EQ(Address(c), Address(b) + 128);
    EXPECT_EQ(pool.InUse(), 3u);
    pool.Deallocate(b);
    pool.Deallocate(a);
    EXPECT_EQ(pool.InUse(), 1u);
    // b was freed first and a second, so a comes back before b.
    EXPECT_EQ(pool.Allocate(), a);  // the last freed first
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(Address(pool.Allocate()), Address(c) + 128);  // then on from where the block stood
    EXPECT_EQ(pool.InUse(), 4u);
}

TEST(NodePool, AFullBlockIsFollowedByAnother) {
    cNodePool pool(cNodePool::kBlockBytes / 16);  // the least slots a block holds
    ASSERT_EQ(pool.SlotsPerBlock(), 16u);
    std::vector<void*> slots;
    // 40 slots take three blocks of 16: 16, 16 and 8. Only the first block is checked for
    // contiguity, since later blocks may lie anywhere.
    for (int i = 0; i < 40; ++i) slots.push_back(pool.Allocate());
    EXPECT_EQ(Address(slots[15]), Address(slots[0]) + 15 * pool.SlotSize());
    std::vector<std::uintptr_t> sorted;
    for (void* s : slots) sorted.push_back(Address(s));
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i] % 64, 0u);
        if (i > 0) {
            // After sorting, neighbours at least a slot apart means no two slots overlap.
            EXPECT_GE(sorted[i] - sorted[i - 1], pool.SlotSize());  // no two overlap
        }
    }
    EXPECT_EQ(pool.InUse(), 40u);
    for (void* s : slots) pool.Deallocate(s);
    EXPECT_EQ(pool.InUse(), 0u);
}

// A list node (the value and two links) takes a slot of the value's own
// size: the pool of cPoolAllocator<Big> is the nodes' pool.
TEST(NodePool, ThreadsNeverShareASlot) {
    cNodePool pool(64);
    bool clash[2] = {false, false};
    // Each thread stamps its id into the slots it holds and rechecks them before freeing. If the
    // other thread got one of the same slots, its id would show there. Each thread writes only its
    // own clash entry.
    const auto work = [&pool, &clash](int id) {
        std::vector<int*> held;
        for (int round = 0; round < 2000; ++round) {
            int* slot = static_cast<int*>(pool.Allocate());
            *slot = id;
            held.push_back(slot);
            if (held.size() == 8) {
                for (int* h : held) {
                    if (*h != id) clash[id] = true;
                    pool.Deallocate(h);
                }
                held.clear();
            }
        }
        for (int* h : held) pool.Deallocate(h);
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_FALSE(clash[0]);
    EXPECT_FALSE(clash[1]);
    EXPECT_EQ(pool.InUse(), 0u);
}

// 4 + 716 = 720 bytes.
struct Big {
    int value;
    char pad[716];
};
// 720 bytes and 720 plus two pointers both round up to 768, so node and value need the same slot
// size.
static_assert(cNodePool::SlotSizeFor(sizeof(Big)) == 768 &&
              cNodePool::SlotSizeFor(sizeof(Big) + 2 * sizeof(void*)) == 768);
using PoolList = std::list<Big, cPoolAllocator<Big>>;

std::vector<int> Values(const PoolList& list) {
    std::vector<int> out;
    for (const Big& b : list) out.push_back(b.value);
    return out;
}

TEST(NodePool, ListsKeepTheirOrderAndSpliceAndSwapBetweenThemselves) {
    // The pool is shared across all lists of Big, so counts are taken relative to this start.
    const std::size_t inUseBefore = cPoolAllocator<Big>::Pool().InUse();
    PoolList a, b;
    std::list<Big> plainA, plainB;
    for (int i = 0; i < 5; ++i) {
        a.push_back(Big{i, {}});
        plainA.push_back(Big{i, {}});
    }
    for (int i = 0; i < 5; ++i) {
        b.push_back(Big{10 + i, {}});
        plainB.push_back(Big{10 + i, {}});
    }
    // Every node starts at the same place of its own slot (the pool is
    // shared, so whether neighbours in a list are neighbours in memory
    // depends on what other lists freed before).
    for (const PoolList* list : {&a, &b})
        for (const Big& x : *list) EXPECT_EQ(Address(&x) % 64, Address(&a.front()) % 64);

    // b's middle three (11, 12, 13) move to a's front, so a is 11 12 13 0 1 2 3 4 and b is 10 14.
    // The erase then drops the 1 at index 4.
    a.splice(a.begin(), b, std::next(b.begin()), std::prev(b.end()));
    plainA.splice(plainA.begin(), plainB, std::next(plainB.begin()), std::prev(plainB.end()));
    a.erase(std::next(a.begin(), 4));
    plainA.erase(std::next(plainA.begin(), 4));
    a.swap(b);
    std::swap(plainA, plainB);
    b.push_front(Big{99, {}});
    plainB.push_front(Big{99, {}});
    EXPECT_EQ(Values(a), (std::vector<int>{10, 14}));
    EXPECT_EQ(Values(b), (std::vector<int>{99, 11, 12, 13, 0, 2, 3, 4}));
    for (const auto& [pooled, plain] : {std::pair<const PoolList*, const std::list<Big>*>{&a, &plainA}, {&b, &plainB}}) {
        ASSERT_EQ(pooled->size(), plain->size());
        auto it = plain->begin();
        for (const Big& x : *pooled) EXPECT_EQ(x.value, (it++)->value);
    }
    // Two nodes in a and eight in b make the 10.
    EXPECT_EQ(cPoolAllocator<Big>::Pool().InUse(), inUseBefore + 10);
    a.clear();
    b.clear();
    EXPECT_EQ(cPoolAllocator<Big>::Pool().InUse(), inUseBefore);
}

}  // namespace
