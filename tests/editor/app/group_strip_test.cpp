/*
 * Tests the character group strip: which group check boxes it ticks for characters placed on the
 * stage. It also checks that Refresh scans the character layer again only after that layer
 * changed, while OnPaint always scans it.
 */
#include "palette_fixture.h"

namespace palette_test {
namespace {

TEST_F(PaletteTest, GroupStripChecksTheBoxOfEachGroupInUse) {
    struct Placed {
        // A character put at column x of row 2, with its group number and in-group flag.
        int x, group, inGroup;
    };
    struct Case {
        const char* name;
        std::vector<Placed> placed;
        std::vector<WORD> checked;
    } cases[] = {
        {"group 41", {{3, 41, 1}}, {1454}},
        {"group 0 and 1", {{3, 0, 1}, {4, 1, 1}}, {1453, 1413}},
        {"groups 40 and 59", {{3, 40, 1}, {4, 59, 1}}, {1452, 1472}},
        {"not in a group", {{3, 41, 0}}, {}},
        {"group outside the boxes", {{3, 60, 1}, {4, -1, 1}, {5, 300, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithPalettes();
        for (const Placed& p : c.placed) {
            cEdChara chara = Chara(7, 1);
            chara.m_nGroupNo = static_cast<std::int16_t>(p.group);
            chara.m_cInGroup = static_cast<std::int8_t>(p.inGroup);
            // Rows of the layer are 2^m_nPitchShift cells long, so row 2, column x is cell (2 <<
            // shift) + x.
            CurrentStage.m_vChara.Set(static_cast<std::size_t>((2 << CurrentStage.m_nPitchShift) + p.x), chara);
        }
        Strip()->Refresh();
        std::vector<WORD> checked;
        for (int g = 0; g < kCharaGroupCount; ++g)
            if (SendDlgItemMessageA(Strip()->hWnd, GroupBoxId(g), BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED))
                checked.push_back(GroupBoxId(g));
        std::sort(checked.begin(), checked.end());
        std::vector<WORD> expected = c.checked;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(checked, expected);
        char caption[16] = {};
        GetDlgItemTextA(Strip()->hWnd, 1454, caption, sizeof caption);
        // The box of group 41 keeps this caption whatever is placed.
        EXPECT_STREQ(caption, "41");
        // A fresh fixture for the next case: the stage and the windows are built again.
        TearDown();
        SetUp();
    }
}

TEST_F(PaletteTest, GroupStripLooksAgainOnlyWhenTheCharactersChanged) {
    OpenWithPalettes();
    cCharaGroupInfo* strip = Strip();
    strip->Refresh();
    // Scans counts the scans of the layer; five more refreshes of an unchanged layer add none.
    const int scans = strip->Scans();
    for (int i = 0; i < 5; ++i) strip->Refresh();
    EXPECT_EQ(strip->Scans(), scans);
    cEdChara chara = Chara(7, 1);
    chara.m_nGroupNo = 5;
    chara.m_cInGroup = 1;
    CurrentStage.m_vChara.Set(static_cast<std::size_t>((1 << CurrentStage.m_nPitchShift) + 1), chara);
    strip->Refresh();
    EXPECT_EQ(strip->Scans(), scans + 1);
    EXPECT_EQ(strip->Groups()[5], 1);
    // Undo gives back the layer as it was: the box goes out again.
    StageLayer<cEdChara> before;
    // Assigning a default-filled layer is a change too, so the next Refresh scans again (scans +
    // 2) and group 5 is empty.
    before.assign(CurrentStage.CellCount(), cEdChara{});
    CurrentStage.m_vChara = before;
    strip->Refresh();
    EXPECT_EQ(strip->Groups()[5], 0);
    // The explicit repaint always looks.
    strip->OnPaint();
    // OnPaint scans with nothing changed, which makes the third scan.
    EXPECT_EQ(strip->Scans(), scans + 3);
}

}  // namespace
}  // namespace palette_test
