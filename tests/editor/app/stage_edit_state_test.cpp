/*
 * Tests cStageEditState on its own, without windows. The hooks it calls are recorded by
 * LoggingHooks, so a test can check both the state and the exact order of hook calls. HoldCopy
 * fills every copy field, and ExpectNoCopy then checks that layer switches, right-click changes
 * and Reset clear them. The cases cover layer cycling with a selection kept for each layer,
 * switching to the same or an invalid layer, return-layer tracking, the mapping from pen mode to
 * cursor mode, and what Reset clears or leaves. SmallStageTest provides Alloc and Record, so the
 * undo history survives Reset.
 */
#include <memory>
#include <string>
#include <vector>

#include "stage_fixture.h"

namespace {

// Turns each hook call into a string with its arguments, so one vector compares both the calls and
// their order.
class LoggingHooks : public StageEditHooks {
public:
    void ShowLayer(int layer) override { log.push_back("show " + std::to_string(layer)); }
    void PressPenButton(int layer, int penTool) override {
        log.push_back("pen " + std::to_string(layer) + " " + std::to_string(penTool));
    }
    void PressRightClickButton(int layer, int mode) override {
        log.push_back("right " + std::to_string(layer) + " " + std::to_string(mode));
    }
    std::vector<std::string> log;
};

void HoldCopy(cStageEditState& s) {
    s.m_bCopyHeld = 1;
    s.m_bCutPending = 1;
    s.m_pCopyBlock = std::make_shared<cEdBlock>();
    s.m_pCopyChara = std::make_shared<cEdChara>();
    s.m_pCopyItem = std::make_shared<cEdItem>();
}

void ExpectNoCopy(const cStageEditState& s) {
    EXPECT_EQ(s.m_bCopyHeld, 0);
    EXPECT_EQ(s.m_bCutPending, 0);
    EXPECT_EQ(s.m_pCopyBlock, nullptr);
    EXPECT_EQ(s.m_pCopyChara, nullptr);
    EXPECT_EQ(s.m_pCopyItem, nullptr);
}

TEST(StageEditState, SpaceCyclesLayersEachWithItsOwnSelection) {
    cStageEditState s;
    LoggingHooks hooks;
    s.SetHooks(&hooks);
    s.m_nSelectedEntry = 7;
    s.m_nPatternWidth = 3;
    s.m_nPatternHeight = 2;
    // Layer 1 has never been visited, so it starts at entry 0 with a 1 x 1 pattern, while layer
    // 0's 7 and 3 x 2 are kept for later.
    s.NextLayer();
    EXPECT_EQ(s.m_nLayer, 1);
    EXPECT_EQ(s.m_nReturnLayer, 1);
    // A layer not visited yet starts at entry 0, one by one.
    EXPECT_EQ(s.m_nSelectedEntry, 0);
    EXPECT_EQ(s.m_nPatternWidth, 1);
    EXPECT_EQ(s.m_nPatternHeight, 1);
    s.m_nSelectedEntry = 4;
    s.m_nPatternWidth = 5;
    HoldCopy(s);
    s.NextLayer();
    EXPECT_EQ(s.m_nLayer, 2);
    ExpectNoCopy(s);
    s.m_nSelectedEntry = 9;
    s.NextLayer();
    EXPECT_EQ(s.m_nLayer, 0);
    // Back on layer 0: its entry 7 and its 3 x 2 pattern come back.
    EXPECT_EQ(s.m_nSelectedEntry, 7);
    EXPECT_EQ(s.m_nPatternWidth, 3);
    EXPECT_EQ(s.m_nPatternHeight, 2);
    s.NextLayer();
    EXPECT_EQ(s.m_nSelectedEntry, 4);
    EXPECT_EQ(s.m_nPatternWidth, 5);
    // Layer 1's pattern had only its width changed, to 5, so its height is still the 1 it started
    // with.
    EXPECT_EQ(s.m_nPatternHeight, 1);
    s.NextLayer();
    EXPECT_EQ(s.m_nSelectedEntry, 9);
    // Each switch calls show, pen and right, in that order, with the current pen tool and
    // right-click mode (0 and 0 here).
    const std::vector<std::string> expected = {
        "show 1", "pen 1 0", "right 1 0", "show 2", "pen 2 0", "right 2 0", "show 0", "pen 0 0", "right 0 0",
        "show 1", "pen 1 0", "right 1 0", "show 2", "pen 2 0", "right 2 0",
    };
    EXPECT_EQ(hooks.log, expected);
}

TEST(StageEditState, SwitchToTheSameLayerKeepsTheSelectionButDropsTheCopy) {
    cStageEditState s;
    LoggingHooks hooks;
    s.SetHooks(&hooks);
    s.SwitchLayer(2);
    s.m_nSelectedEntry = 3;
    s.m_nPenTool = 2;
    s.m_nCursorMode = 5;
    s.m_nRightClickMode = 1;
    HoldCopy(s);
    hooks.log.clear();
    // Switching to the layer already in use keeps entry 3, sets the cursor mode from pen tool 2
    // (it was 5), drops the copy, and replays the hooks with pen 2 and right-click 1.
    s.SwitchLayer(2);
    EXPECT_EQ(s.m_nSelectedEntry, 3);
    EXPECT_EQ(s.m_nCursorMode, 2);
    ExpectNoCopy(s);
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"show 2", "pen 2 2", "right 2 1"}));
}

TEST(StageEditState, AnyOtherLayerOnlyDropsTheCopy) {
    // -1, 3 and 100 are all outside layers 0 to 2: the layer, the selection and the hooks are left
    // alone, and only the held copy goes.
    for (int layer : {-1, 3, 100}) {
        cStageEditState s;
        LoggingHooks hooks;
        s.SetHooks(&hooks);
        s.m_nLayer = 1;
        s.m_nSelectedEntry = 6;
        HoldCopy(s);
        s.SwitchLayer(layer);
        EXPECT_EQ(s.m_nLayer, 1);
        EXPECT_EQ(s.m_nSelectedEntry, 6);
        ExpectNoCopy(s);
        EXPECT_TRUE(hooks.log.empty());
    }
}

TEST(StageEditState, ReturnLayerBySetLayerAndFromCell) {
    cStageEditState s;
    s.SetLayer(2);
    EXPECT_EQ(s.m_nReturnLayer, 2);
    // Layer 2 to layer 0 by cell leaves the return layer at 2. Then layer 0 to 1 sets it to 0, the
    // layer in use before that switch.
    s.SwitchLayerFromCell(0);
    EXPECT_EQ(s.m_nLayer, 0);
    EXPECT_EQ(s.m_nReturnLayer, 2);
    s.SwitchLayerFromCell(1);
    EXPECT_EQ(s.m_nReturnLayer, 0);
}

TEST(StageEditState, PenModeSetsTheCursorMode) {
    struct Case {
        int before, mode, cursor;
    };
    const Case cases[] = {
        {5, 0, 0}, {5, 1, 1}, {5, 2, 2}, {5, 3, 3}, {5, 4, 3}, {5, 5, 5}, {1, 9, 1}, {2, -1, 2},
    };
    for (const Case& c : cases) {
        cStageEditState s;
        s.m_nCursorMode = c.before;
        s.SetPenMode(c.mode);
        EXPECT_EQ(s.m_nPenTool, c.mode);
        EXPECT_EQ(s.m_nCursorMode, c.cursor) << "mode " << c.mode;
    }
}

TEST(StageEditState, RightClickModeDropsTheCopy) {
    cStageEditState s;
    HoldCopy(s);
    s.SetRightClickMode(1);
    EXPECT_EQ(s.m_nRightClickMode, 1);
    ExpectNoCopy(s);
}

TEST_F(SmallStageTest, ResetClearsTheStateButNotTheHistoryOrSavedSelections) {
    cStageEditState s;
    Alloc(s, 2);
    Record(s, kMaskBlock);
    s.m_strPath = "data\\brek\\a.brek_921";
    s.m_bStageOpen = s.m_bStageModified = s.m_bPaletteModified = s.m_bWorldMapModified = 1;
    s.m_nLayer = 2;
    s.m_nReturnLayer = 1;
    s.m_nPenTool = 3;
    s.m_nCursorMode = 5;
    s.m_nRightClickMode = 1;
    s.m_vPatternBlock.resize(4);
    s.m_vPatternChara.resize(2);
    // The item pattern starts empty, yet Reset must still leave one entry in it.
    s.m_vPatternItem.clear();
    s.m_vPatternBlock[0].m_nGraphicNo = 9;
    cEdBlock block;
    s.m_pEditBlock = &block;
    s.m_nSheetEditMode = 2;
    s.m_nSheetContext = {1, 2, 3};
    HoldCopy(s);
    s.m_nCopiedEntry = 5;
    s.m_nCopiedPalette = 1;
    s.m_nSelectedPalette = 1;
    s.m_nSelectedEntry = 8;
    s.m_nRangeX = s.m_nRangeY = 4;
    s.m_nPatternWidth = s.m_nPatternHeight = 2;
    s.m_bDragging = 1;
    s.m_SavedSelection[1] = {3, 2, 2};

    s.Reset();
    EXPECT_EQ(s.m_strPath, "");
    EXPECT_EQ(s.m_bStageOpen + s.m_bStageModified + s.m_bPaletteModified + s.m_bWorldMapModified, 0);
    EXPECT_EQ(s.m_nLayer + s.m_nReturnLayer + s.m_nPenTool + s.m_nCursorMode + s.m_nRightClickMode, 0);
    ASSERT_EQ(s.m_vPatternBlock.size(), 1u);
    EXPECT_EQ(s.m_vPatternBlock[0].m_nGraphicNo, 0);
    EXPECT_EQ(s.m_vPatternChara.size(), 1u);
    EXPECT_EQ(s.m_vPatternItem.size(), 1u);
    EXPECT_EQ(s.m_pEditBlock, nullptr);
    EXPECT_EQ(s.m_nSheetContext, (std::array<int, 3>{0, 0, 0}));
    ExpectNoCopy(s);
    EXPECT_EQ(s.m_nSelectedPalette, 0);
    EXPECT_EQ(s.m_nSelectedEntry, 0);
    // -1 means no range is set.
    EXPECT_EQ(s.m_nRangeX, -1);
    EXPECT_EQ(s.m_nRangeY, -1);
    EXPECT_EQ(s.m_nPatternWidth, 1);
    EXPECT_EQ(s.m_nPatternHeight, 1);
    EXPECT_EQ(s.m_bDragging, 0);
    // Left alone.
    EXPECT_EQ(s.m_nSheetEditMode, 2);
    EXPECT_EQ(s.m_nCopiedEntry, 5);
    EXPECT_EQ(s.m_SavedSelection[1].entry, 3);
    // The one undo entry recorded above survives Reset.
    EXPECT_EQ(s.m_nUndoCount, 1);
}

}  // namespace
