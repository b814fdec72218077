// A small open stage for the edit-state tests: 3 x 2 cells (row pitch 4),
// cells given and read as graphic numbers in row order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/stage_edit_state.h"
#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"

class SmallStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared here and checked in TearDown, so a bad index reported during the test fails it.
        StopFlag = 0;
        TestPlayFlag = 0;
        SetDataVersion(kCurrentDataVersion, 1);
        CommonPalette.SetDefaults();
        CurrentStage.SetDefaults();
        ASSERT_TRUE(CurrentStage.SetSize(3, 2, 0, 0));
        // Cell depends on this pitch: a stage 3 cells wide is stored with rows 4 apart.
        ASSERT_EQ(CurrentStage.m_nPitch, 4);
    }
    void TearDown() override {
        TestPlayFlag = 0;
        EXPECT_EQ(StopFlag.load(), 0) << "a bad index was reported";
        StopFlag = 0;
        // Resetting the stage keeps any layer contents from reaching the next test.
        CurrentStage.SetDefaults();
    }

    // Maps a row-order index 0..5 to its layer offset. For example, index 4 is column 1, row 1,
    // which gives 1 + 1 * 4 = 5. Offsets 3 and 7 are never used.
    static std::size_t Cell(int i) { return static_cast<std::size_t>(i % 3 + (i / 3) * 4); }

    // Six graphic numbers, row by row; 0 empties a cell.
    template <class T>
    static void Put(StageLayer<T>& layer, const std::vector<int>& graphics) {
        for (int i = 0; i < 6; ++i) {
            T r{};
            // Only the graphic number is set; every other field keeps its value-initialised
            // default.
            r.m_nGraphicNo = static_cast<std::int16_t>(graphics[static_cast<std::size_t>(i)]);
            layer.Set(Cell(i), r);
        }
    }
    template <class T>
    static std::vector<int> Get(const StageLayer<T>& layer) {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) out.push_back(layer[Cell(i)].m_nGraphicNo);
        return out;
    }
    std::vector<int> Blocks() const { return Get(CurrentStage.m_vBlock); }
    std::vector<int> Charas() const { return Get(CurrentStage.m_vChara); }
    std::vector<int> Items() const { return Get(CurrentStage.m_vItem); }

    // What the stage window does before a change.
    void Record(cStageEditState& state, int mask) {
        // Snapshots the three layers under the given mask, then resets the redo count to zero, as
        // the stage window does before a change.
        state.PushSnapshot(mask, state.m_Undo, CurrentStage.m_vBlock, CurrentStage.m_vChara, CurrentStage.m_vItem,
                           state.m_nUndoCount, state.m_vUndoMask);
        state.m_nRedoCount = 0;
    }
    void Undo(cStageEditState& state) { state.Undo(CurrentStage.m_vBlock, CurrentStage.m_vChara, CurrentStage.m_vItem); }
    void Redo(cStageEditState& state) { state.Redo(CurrentStage.m_vBlock, CurrentStage.m_vChara, CurrentStage.m_vItem); }
    void Alloc(cStageEditState& state, int depth) {
        // Stores the depth on the stage before allocating, using the stage's pitch and height for
        // the snapshot size.
        CurrentStage.m_nUndoDepth = depth;
        state.AllocUndo(depth, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    }
};
