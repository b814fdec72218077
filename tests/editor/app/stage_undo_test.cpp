/*
 * Checks the stage editor's undo history on a small fixture stage. Record snapshots the layers
 * chosen by a mask into an undo ring. Undo and Redo restore the newest slot of one ring and push
 * the current layers onto the other, and a ring of fixed depth drops its oldest slot when full.
 * Later cases cover inherited palette values in restored cells, how one player is kept, when
 * nothing is recorded, and how the depth is cut to fit free memory, both by the size estimate and
 * by measuring the heap.
 */
#include <malloc.h>

#include <cstdint>
#include <vector>

#include "stage_fixture.h"

namespace {

using V = std::vector<int>;

class StageUndoTest : public SmallStageTest {};

// Four changes go into a depth of three. Each Record snapshots the blocks before the next Put, so
// the ring takes {1}, {2}, {2,3} and {2,3,4} in turn and the first is pushed out. An Undo with the
// ring empty, or a Redo past the newest state, leaves the blocks and both counts unchanged.
TEST_F(StageUndoTest, DepthThreeKeepsTheLastThreeChanges) {
    cStageEditState state;
    Alloc(state, 3);
    Put(CurrentStage.m_vBlock, {1, 0, 0, 0, 0, 0});
    const V states[] = {
        {2, 0, 0, 0, 0, 0},
        {2, 3, 0, 0, 0, 0},
        {2, 3, 4, 0, 0, 0},
        {2, 3, 4, 5, 0, 0},
    };
    for (const V& next : states) {
        Record(state, kMaskBlock);
        Put(CurrentStage.m_vBlock, next);
    }
    EXPECT_EQ(state.m_nUndoCount, 3);
    Undo(state);
    EXPECT_EQ(Blocks(), (V{2, 3, 4, 0, 0, 0}));
    Undo(state);
    EXPECT_EQ(Blocks(), (V{2, 3, 0, 0, 0, 0}));
    Undo(state);
    // The state before the second change; the first was dropped.
    EXPECT_EQ(Blocks(), (V{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(state.m_nUndoCount, 0);
    Undo(state);
    EXPECT_EQ(Blocks(), (V{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(state.m_nRedoCount, 3);

    Redo(state);
    EXPECT_EQ(Blocks(), (V{2, 3, 0, 0, 0, 0}));
    Redo(state);
    Redo(state);
    EXPECT_EQ(Blocks(), (V{2, 3, 4, 5, 0, 0}));
    Redo(state);
    EXPECT_EQ(Blocks(), (V{2, 3, 4, 5, 0, 0}));
    EXPECT_EQ(state.m_nUndoCount, 3);
    EXPECT_EQ(state.m_nRedoCount, 0);
}

// Undo moves {3,...} to the redo side, and recording again empties it. So the Redo after the
// {7,...} change restores nothing, while the two undo slots, {2,...} then {1,...}, remain.
TEST_F(StageUndoTest, ANewChangeAfterUndoEndsRedo) {
    cStageEditState state;
    Alloc(state, 4);
    Put(CurrentStage.m_vBlock, {1, 1, 1, 1, 1, 1});
    Record(state, kMaskBlock);
    Put(CurrentStage.m_vBlock, {2, 2, 2, 2, 2, 2});
    Record(state, kMaskBlock);
    Put(CurrentStage.m_vBlock, {3, 3, 3, 3, 3, 3});
    Undo(state);
    EXPECT_EQ(state.m_nRedoCount, 1);
    Record(state, kMaskBlock);
    Put(CurrentStage.m_vBlock, {7, 0, 0, 0, 0, 7});
    Redo(state);
    EXPECT_EQ(Blocks(), (V{7, 0, 0, 0, 0, 7}));
    // The undo side still holds both earlier states, newest first.
    Undo(state);
    EXPECT_EQ(Blocks(), (V{2, 2, 2, 2, 2, 2}));
    Undo(state);
    EXPECT_EQ(Blocks(), (V{1, 1, 1, 1, 1, 1}));
}

// Each snapshot stores only the layers in its mask: the first holds characters {0,1,...}, the
// second blocks {2,2,...} and items {0,0,2,2,...}. Undo therefore leaves the other layers
// untouched.
TEST_F(StageUndoTest, MaskedSnapshotsRestoreOnlyTheirLayers) {
    cStageEditState state;
    Alloc(state, 5);
    Put(CurrentStage.m_vBlock, {1, 0, 0, 0, 0, 0});
    Put(CurrentStage.m_vChara, {0, 1, 0, 0, 0, 0});
    Put(CurrentStage.m_vItem, {0, 0, 1, 0, 0, 0});
    Record(state, kMaskChara);
    Put(CurrentStage.m_vBlock, {2, 2, 0, 0, 0, 0});
    Put(CurrentStage.m_vChara, {0, 2, 2, 0, 0, 0});
    Put(CurrentStage.m_vItem, {0, 0, 2, 2, 0, 0});
    Record(state, kMaskBlock | kMaskItem);
    Put(CurrentStage.m_vBlock, {3, 0, 0, 0, 0, 3});
    Put(CurrentStage.m_vItem, {3, 0, 0, 0, 0, 0});

    Undo(state);  // blocks and items of the second record
    EXPECT_EQ(Blocks(), (V{2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(Charas(), (V{0, 2, 2, 0, 0, 0}));
    EXPECT_EQ(Items(), (V{0, 0, 2, 2, 0, 0}));
    Undo(state);  // characters only
    EXPECT_EQ(Blocks(), (V{2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(Charas(), (V{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Items(), (V{0, 0, 2, 2, 0, 0}));
    // The redo masks mirror the undo order: slot 0 holds the record undone last, here the
    // characters-only one.
    EXPECT_EQ(state.m_vRedoMask[0], kMaskChara);
    EXPECT_EQ(state.m_vRedoMask[1], kMaskBlock | kMaskItem);

    Redo(state);
    EXPECT_EQ(Charas(), (V{0, 2, 2, 0, 0, 0}));
    Redo(state);
    EXPECT_EQ(Blocks(), (V{3, 0, 0, 0, 0, 3}));
    EXPECT_EQ(Charas(), (V{0, 2, 2, 0, 0, 0}));
    EXPECT_EQ(Items(), (V{3, 0, 0, 0, 0, 0}));
}

// Cell 1 inherits its block type from palette entry 2 (bit 6 of m_bbInherit set). The entry
// changes to type 2 after the snapshot, and the restored cell reads 2, not the 0 it was saved
// with.
TEST_F(StageUndoTest, RestoredCellsTakeTheirPaletteEntryAsItIsNow) {
    cStageEditState state;
    Alloc(state, 2);
    // Entry 2 must exist, so the palette gets three block entries.
    CommonPalette.m_vBlock.resize(3);
    CommonPalette.m_vBlock[2].m_nGraphicNo = 40;
    CommonPalette.m_vBlock[2].m_cBlockType = 0;
    cEdBlock placed{};
    placed.m_nGraphicNo = 40;
    placed.m_cInheritPalette = 1;
    placed.m_nInheritNo = 2;
    placed.m_bbInherit[6] = 1;  // block type
    placed.m_cBlockType = 0;
    CurrentStage.m_vBlock.Set(Cell(1), placed);
    // An empty cell with the same inheritance stays as it is.
    placed.m_nGraphicNo = 0;
    CurrentStage.m_vBlock.Set(Cell(0), placed);
    Record(state, kMaskBlock);
    Put(CurrentStage.m_vBlock, {0, 0, 0, 0, 0, 0});
    CommonPalette.m_vBlock[2].m_cBlockType = 2;
    Undo(state);
    EXPECT_EQ(CurrentStage.m_vBlock[Cell(1)].m_nGraphicNo, 40);
    EXPECT_EQ(CurrentStage.m_vBlock[Cell(1)].m_cBlockType, 2);
    EXPECT_EQ(CurrentStage.m_vBlock[Cell(0)].m_cBlockType, 0);
}

// Two characters with m_cControl 0 are saved. After the restore, cell 1 is empty and only cell 4
// keeps its character. Depth 1 is enough for the single snapshot.
TEST_F(StageUndoTest, UndoKeepsOnePlayer) {
    cStageEditState state;
    Alloc(state, 1);
    Put(CurrentStage.m_vChara, {0, 5, 0, 0, 6, 0});
    CurrentStage.m_vChara.Edit(Cell(1)).m_cControl = 0;
    CurrentStage.m_vChara.Edit(Cell(4)).m_cControl = 0;
    Record(state, kMaskChara);
    Put(CurrentStage.m_vChara, {0, 0, 0, 0, 0, 0});
    Undo(state);
    // The last player in row order stays.
    EXPECT_EQ(Charas(), (V{0, 0, 0, 0, 6, 0}));
    EXPECT_EQ(CurrentStage.m_vChara[Cell(4)].m_cControl, 0);
}

// Five records alternate masks, blocks for odd g and items for even g, into a ring of two. Record
// 4 saved items {0,3} and record 5 saved blocks {4}. Each undo touches only the layer its slot
// saved, and a third undo finds nothing left.
TEST_F(StageUndoTest, RingDropsItsOldestWhenFull) {
    cStageEditState state;
    Alloc(state, 2);
    for (int g = 1; g <= 5; ++g) {
        Record(state, g % 2 ? kMaskBlock : kMaskItem);
        Put(CurrentStage.m_vBlock, {g, 0, 0, 0, 0, 0});
        Put(CurrentStage.m_vItem, {0, g, 0, 0, 0, 0});
    }
    // Records 4 (items) and 5 (blocks) remain, newest in slot 0.
    EXPECT_EQ(state.m_vUndoMask, (std::vector<int>{kMaskBlock, kMaskItem}));
    Undo(state);
    EXPECT_EQ(Blocks(), (V{4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Items(), (V{0, 5, 0, 0, 0, 0}));
    Undo(state);
    EXPECT_EQ(Blocks(), (V{4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Items(), (V{0, 3, 0, 0, 0, 0}));
    Undo(state);
    EXPECT_EQ(Items(), (V{0, 3, 0, 0, 0, 0}));
}

// Three ways of not recording. With TestPlayFlag set, Record leaves the count at 0. After FreeUndo
// the slots are gone, and Record then Undo leave the blocks at {2}. A depth of 0 behaves the same.
TEST_F(StageUndoTest, NothingIsRecordedDuringTestPlayOrWithoutHistory) {
    cStageEditState state;
    Alloc(state, 3);
    TestPlayFlag = 1;
    Record(state, kMaskAll);
    EXPECT_EQ(state.m_nUndoCount, 0);
    TestPlayFlag = 0;

    Put(CurrentStage.m_vBlock, {1, 0, 0, 0, 0, 0});
    Record(state, kMaskBlock);
    Put(CurrentStage.m_vBlock, {2, 0, 0, 0, 0, 0});
    state.FreeUndo();
    EXPECT_EQ(state.m_nUndoCount, 0);
    EXPECT_TRUE(state.m_Undo.blocks.empty());
    Record(state, kMaskBlock);
    Undo(state);
    EXPECT_EQ(Blocks(), (V{2, 0, 0, 0, 0, 0}));

    Alloc(state, 0);
    Record(state, kMaskBlock);
    Undo(state);
    EXPECT_EQ(state.m_nUndoCount, 0);
    EXPECT_EQ(Blocks(), (V{2, 0, 0, 0, 0, 0}));
}

// Allocating again drops the record made before it. Both rings get one slot per level of depth,
// each with 8 records in every layer, and every mask is reset to 0.
TEST_F(StageUndoTest, AllocUndoBuildsEverySlotAtOnce) {
    cStageEditState state;
    Alloc(state, 3);
    Record(state, kMaskBlock);
    ASSERT_EQ(state.m_nUndoCount, 1);
    Alloc(state, 3);
    EXPECT_EQ(state.m_nUndoCount, 0);
    EXPECT_EQ(state.m_nRedoCount, 0);
    for (const UndoRing* ring : {&state.m_Undo, &state.m_Redo}) {
        ASSERT_EQ(ring->blocks.size(), 3u);
        ASSERT_EQ(ring->charas.size(), 3u);
        ASSERT_EQ(ring->items.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(ring->blocks[static_cast<std::size_t>(k)].size(), 8u);
            EXPECT_EQ(ring->charas[static_cast<std::size_t>(k)].size(), 8u);
            EXPECT_EQ(ring->items[static_cast<std::size_t>(k)].size(), 8u);
        }
    }
    EXPECT_EQ(state.m_vUndoMask, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(state.m_vRedoMask, (std::vector<int>{0, 0, 0}));
}

// Each expected size is the pitch times the height times 2325 bytes, the pitch being the width
// rounded up to a power of two. So 20 x 15 gives 32 x 15 x 2325 = 1116000, and 513 x 1 gives 1024
// x 2325 = 2380800. 512 x 4096 needs more than 32 bits, and a height of 0 gives 0.
TEST(StageUndoSize, EstimateCountsEveryCellOfThePitchIn64Bits) {
    struct Case {
        int pitch, height;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {1, 1, 2325},
        {20, 15, 1116000},         // pitch 32
        {32, 15, 1116000},
        {513, 1, 2380800},         // pitch 1024
        {512, 512, 609484800},
        {512, 4096, 4875878400},   // past 32 bits
        {20, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cStageEditState::EstimateSnapshotSize(c.pitch, c.height), c.bytes) << c.pitch << "x" << c.height;
}

// Free memory reported to AllocUndo through SetFreeMemoryQuery; each case sets it before
// allocating.
std::uint64_t FakeFreeMemory = 0;
std::uint64_t FakeFree() { return FakeFreeMemory; }

// The expected depth is the largest d, up to the depth asked for, for which 2d + 1 snapshots (the
// stage plus d each way) fit in free memory. So 19 x small keeps 9, one byte less gives 8, 5 x
// small + 10 gives 2, and small gives 0. For 512 x 512, 8 GiB holds 14 snapshots, so d = 6; 16 GiB
// holds 28, capped at 9.
TEST(StageUndoMemory, DepthShrinksToWhatFreeMemoryHolds) {
    struct Case {
        int width, height, depth;
        std::uint64_t free;
        int expected;
    };
    const std::uint64_t small = 1116000;        // 20 x 15
    const std::uint64_t large = 609484800;      // 512 x 512
    const Case cases[] = {
        {20, 15, 9, 19 * small, 9},             // exactly enough
        {20, 15, 9, 19 * small - 1, 8},
        {20, 15, 9, 5 * small + 10, 2},
        {20, 15, 9, 3 * small, 1},
        {20, 15, 9, small, 0},                  // only the stage itself
        {20, 15, 9, small - 1, 0},              // not even that
        {20, 15, 9, 0, 0},
        {512, 512, 9, 4000000000ull, 2},        // 32-bit sums would wrap past 4 GB
        {512, 512, 9, 8ull << 30, 6},
        {512, 512, 9, 16ull << 30, 9},
        {512, 512, 1, large * 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " depth " << c.depth << " free " << c.free);
        cStageData stage;
        stage.SetDefaults();
        ASSERT_TRUE(stage.SetSize(c.width, c.height, 0, 0));
        stage.m_nUndoDepth = c.depth;
        cStageEditState state;
        state.SetStage(&stage);
        state.SetFreeMemoryQuery(FakeFree);
        FakeFreeMemory = c.free;
        // A large stage's slots are not filled here: only the depth matters.
        state.AllocUndo(c.depth, c.width > 100 ? 1 : stage.m_nPitch, c.width > 100 ? 1 : stage.m_nHeight);
        // The large cases pass 1 x 1 slots yet expect these depths, so the depth follows the size
        // of the stage given to SetStage.
        EXPECT_EQ(stage.m_nUndoDepth, c.expected);
        EXPECT_EQ(state.m_vUndoMask.size(), static_cast<std::size_t>(c.expected));
        EXPECT_EQ(state.m_Redo.charas.size(), static_cast<std::size_t>(c.expected));
    }
}

// Bytes the program holds from the heap.
std::uint64_t HeapInUse() {
    // In glibc's mallinfo2, uordblks counts bytes in allocated chunks and hblkhd bytes in mmapped
    // blocks, so the sum covers both kinds of allocation.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
}

// A small stage's snapshot takes whole blocks of records per layer, more
// than its cells count at: the history, filled both ways with records of
// their own, stays within the free memory it was sized by, at a depth
// below the one asked for.
TEST(StageUndoMemory, ASmallStagesFullHistoryStaysWithinTheFreeMemory) {
    SetDataVersion(kCurrentDataVersion, 1);
    cStageData stage;
    stage.SetDefaults();
    ASSERT_TRUE(stage.SetSize(2, 2, 0, 0));
    stage.m_nUndoDepth = 9;
    // Enough for the stage and 9 snapshots each way at 2325 bytes a cell.
    const std::uint64_t free = 19 * cStageEditState::EstimateSnapshotSize(2, 2);
    ASSERT_EQ(free, 19u * 4 * 2325);
    FakeFreeMemory = free;
    cStageEditState state;
    state.SetStage(&stage);
    state.SetFreeMemoryQuery(FakeFree);
    // The heap is measured before AllocUndo and after the history is filled both ways, so the
    // difference covers the whole history.
    const std::uint64_t before = HeapInUse();
    state.AllocUndo(9, stage.m_nPitch, stage.m_nHeight);
    const int depth = stage.m_nUndoDepth;
    EXPECT_LT(depth, 9);
    EXPECT_EQ(state.m_vUndoMask.size(), static_cast<std::size_t>(depth));
    // Every snapshot of its own records, each cell another record.
    int graphic = 1;
    // Gives every cell of every layer a new graphic number: 12 per call and 108 over nine calls,
    // so each snapshot differs from the last in every record.
    auto change = [&] {
        for (std::size_t cell = 0; cell < 4; ++cell) {
            stage.m_vBlock.Edit(cell).m_nGraphicNo = static_cast<std::int16_t>(graphic++);
            stage.m_vChara.Edit(cell).m_nGraphicNo = static_cast<std::int16_t>(graphic++);
            stage.m_vItem.Edit(cell).m_nGraphicNo = static_cast<std::int16_t>(graphic++);
        }
    };
    // Nine pushes fill a ring of depth slots, the extra ones dropping the oldest. Nine undos then
    // move as many as it holds, depth of them, to the redo ring.
    for (int i = 0; i < 9; ++i) {
        change();
        state.PushSnapshot(kMaskAll, state.m_Undo, stage.m_vBlock, stage.m_vChara, stage.m_vItem, state.m_nUndoCount,
                           state.m_vUndoMask);
    }
    for (int i = 0; i < 9; ++i) state.Undo(stage.m_vBlock, stage.m_vChara, stage.m_vItem);
    EXPECT_EQ(state.m_nRedoCount, depth);
    const std::uint64_t after = HeapInUse();
    // The subtraction is guarded so that a heap that shrank counts as 0 instead of wrapping
    // around.
    EXPECT_LE(after > before ? after - before : 0, free);
    state.FreeUndo();
}

}  // namespace
