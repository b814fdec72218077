/*
 * Checks MoveEntries on plain lists, then the "データの移動" dialog of a palette window. The dialog is
 * driven by a queued script that types the range, target and mode, then checks which palette
 * changed and which modified flag was set. It also checks how stage cells that reference a palette
 * entry fare after a delete. Last, it checks that a move followed by its reverse saves the common
 * palette byte for byte as before.
 */
#include "editor/app/data_move.h"

#include "palette_fixture.h"

namespace palette_test {
namespace {

// Each value is its starting index, so a reordered list shows where every entry came from.
std::vector<int> Numbers(int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(i);
    return v;
}

// Worked case: moving 1-2 before 5 in 0..5 leaves 0,3,4,5, then inserts before 5 to give
// 0,3,4,1,2,5. A target from first to last+1 changes nothing, and a target equal to the count
// appends. Delete ignores the target. The commented cases, such as entry 0 or a range past the
// end, leave the list untouched.
TEST(MoveEntries, ListCases) {
    struct Case {
        int count, first, last, target, mode;
        std::vector<int> expected;
    } cases[] = {
        {6, 1, 2, 5, kDataMove, {0, 3, 4, 1, 2, 5}},
        {6, 4, 5, 1, kDataMove, {0, 4, 5, 1, 2, 3}},
        {6, 2, 4, 3, kDataMove, {0, 1, 2, 3, 4, 5}},
        {6, 2, 4, 4, kDataMove, {0, 1, 2, 3, 4, 5}},
        {6, 2, 4, 5, kDataMove, {0, 1, 2, 3, 4, 5}},
        {6, 2, 4, 6, kDataMove, {0, 1, 5, 2, 3, 4}},
        {6, 2, 4, 2, kDataMove, {0, 1, 2, 3, 4, 5}},
        {6, 1, 2, 6, kDataCopyInsert, {0, 1, 2, 3, 4, 5, 1, 2}},
        {6, 3, 4, 1, kDataCopyInsert, {0, 3, 4, 1, 2, 3, 4, 5}},
        {6, 2, 3, 6, kDataDelete, {0, 1, 4, 5}},
        {6, 4, 2, 1, kDataMove, {0, 1, 2, 3, 4, 5}},       // last < first
        {6, 0, 2, 4, kDataMove, {0, 1, 2, 3, 4, 5}},       // entry 0
        {6, 1, 6, 1, kDataDelete, {0, 1, 2, 3, 4, 5}},     // past the end
        {6, 1, 2, 7, kDataCopyInsert, {0, 1, 2, 3, 4, 5}}, // target past the count
        {1, 1, 1, 1, kDataMove, {0}},                      // only the empty entry
        {1, 1, 1, 1, kDataDelete, {0}},
        {1, 1, 1, 1, kDataCopyInsert, {0}},
    };
    // Every case starts from a fresh list, so no case depends on another.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << "-" << c.last << " to " << c.target << " mode " << c.mode);
        std::vector<int> list = Numbers(c.count);
        MoveEntries(list, c.first, c.last, c.target, c.mode);
        EXPECT_EQ(list, c.expected);
    }
}

// Adds to PaletteTest a helper that answers the move dialog and keeps what it saw there.
class DataMoveTest : public PaletteTest {
public:
    // Runs "データの移動" of a palette window with the values typed in.
    void Run(cPaletteWindow* p, int first, int last, int target, int mode, bool ok = true) {
        // Queued before the command below, so the script is waiting when the command opens the
        // dialog.
        platform::AddDialogScript([=, this](HWND h) {
            char caption[64] = {};
            GetWindowTextA(h, caption, sizeof caption);
            caption_ = platform::Cp932ToUtf8(caption);
            auto type = [h](WORD id, int value) {
                HWND edit = GetDlgItem(h, id);
                // Selects the whole edit so the typed number replaces its text.
                SendMessage(edit, EM_SETSEL, 0, -1);
                platform::UserTypeText(edit, std::to_string(value));
            };
            type(kMoveFirstEdit, first);
            type(kMoveLastEdit, last);
            type(kMoveTargetEdit, target);
            platform::UserSelect(GetDlgItem(h, kMoveModeCombo), mode);
            // Read after the mode is chosen, so it shows that mode's effect: the delete case
            // expects the target edit disabled.
            targetEnabled_ = IsWindowEnabled(GetDlgItem(h, kMoveTargetEdit)) != 0;
            // Clicks button 1000 when ok is set, otherwise 1001; the last case expects nothing
            // changed when 1001 is clicked.
            platform::UserClick(GetDlgItem(h, ok ? 1000 : 1001));
        });
        Cmd(p, kCmdMoveData);
    }
    std::string caption_;
    bool targetEnabled_ = false;
};

// The common palette starts as 0,101..105 and the stage palette as 0,201..204. Editing the common
// one sets only the palette flag, and editing the stage one sets only the stage flag.
TEST_F(DataMoveTest, DialogRunsTheOperationOnThePalette) {
    struct Case {
        int isStage, first, last, target, mode;
        bool ok;
        std::vector<int> common, stagePalette;
        bool targetEnabled;
        int stageModified, paletteModified;
    } cases[] = {
        {0, 1, 2, 5, kDataMove, true, {0, 103, 104, 101, 102, 105}, {0, 201, 202, 203, 204}, true, 0, 1},
        {1, 1, 1, 5, kDataCopyInsert, true, {0, 101, 102, 103, 104, 105}, {0, 201, 202, 203, 204, 201}, true, 1, 0},
        {1, 2, 3, 1, kDataDelete, true, {0, 101, 102, 103, 104, 105}, {0, 201, 204}, false, 1, 0},
        {0, 1, 2, 5, kDataMove, false, {0, 101, 102, 103, 104, 105}, {0, 201, 202, 203, 204}, true, 0, 0},
    };
    for (const Case& c : cases) {
        // Packs the case into one number: stage, mode, ok.
        SCOPED_TRACE(c.isStage * 100 + c.mode * 10 + c.ok);
        OpenWithPalettes(6, 5);
        StageEditState.m_bStageModified = 0;
        StageEditState.m_bPaletteModified = 0;
        Run(Pal(c.isStage), c.first, c.last, c.target, c.mode, c.ok);
        EXPECT_EQ(caption_, "データの移動");
        EXPECT_EQ(targetEnabled_, c.targetEnabled);
        EXPECT_EQ(Graphics(CommonPalette.m_vBlock), c.common);
        EXPECT_EQ(Graphics(CurrentStage.m_vPaletteBlock), c.stagePalette);
        EXPECT_EQ(StageEditState.m_bStageModified, c.stageModified);
        EXPECT_EQ(StageEditState.m_bPaletteModified, c.paletteModified);
        // Resets the fixture so the next case opens fresh palettes.
        TearDown();
        SetUp();
    }
}

// After deleting 2-3 from 0,201..205, the cell on entry 2 keeps its number and now takes entry
// 204's name. The cell on entry 5, now past the four-entry list, loses its palette reference.
TEST_F(DataMoveTest, ReferencesKeepTheirNumbersAfterADelete) {
    OpenWithPalettes(6, 6);
    auto place = [&](int x, int number) {
        cEdBlock b = Block(50);
        b.m_cInheritPalette = 2;
        b.m_nInheritNo = static_cast<std::int16_t>(number);
        b.m_bbInherit.assign(cEdBlock::kInheritGroups, 0);
        b.m_bbInherit[0] = 1;  // the name
        // A cell in row 1, column x, of the stage grid.
        CurrentStage.m_vBlock.Set(static_cast<std::size_t>((1 << CurrentStage.m_nPitchShift) + x), b);
    };
    place(1, 2);
    place(2, 5);
    auto cell = [&](int x) -> const cEdBlock& {
        return CurrentStage.m_vBlock[static_cast<std::size_t>((1 << CurrentStage.m_nPitchShift) + x)];
    };
    StageEditState.m_nSelectedPalette = 1;
    StageEditState.m_nSelectedEntry = 5;
    Run(Pal(1), 2, 3, 1, kDataDelete);
    EXPECT_EQ(Graphics(CurrentStage.m_vPaletteBlock), (std::vector<int>{0, 201, 204, 205}));
    EXPECT_EQ(cell(1).m_nInheritNo, 2);
    EXPECT_EQ(cell(1).m_cInheritPalette, 2);
    EXPECT_EQ(cell(1).m_strName, "E204");
    EXPECT_EQ(cell(2).m_cInheritPalette, 0);
    // The selection past the shortened list is the last entry.
    EXPECT_EQ(StageEditState.m_nSelectedEntry, 3);
}

// Moving 1-2 before 6 in 0,101..107, then 4-5 back before 1, restores the order. The non-empty
// check keeps two empty reads from passing.
TEST_F(DataMoveTest, MoveAndItsReverseLeaveTheCommonPaletteFileAsItWas) {
    OpenWithPalettes(8, 5);
    ASSERT_TRUE(CommonPalette.Save("before.vazed"));
    Run(Pal(0), 1, 2, 6, kDataMove);
    EXPECT_EQ(Graphics(CommonPalette.m_vBlock), (std::vector<int>{0, 103, 104, 105, 101, 102, 106, 107}));
    Run(Pal(0), 4, 5, 1, kDataMove);
    ASSERT_TRUE(CommonPalette.Save("after.vazed"));
    EXPECT_EQ(Bytes(root_ / "before.vazed"), Bytes(root_ / "after.vazed"));
    EXPECT_FALSE(Bytes(root_ / "before.vazed").empty());
}

}  // namespace
}  // namespace palette_test
