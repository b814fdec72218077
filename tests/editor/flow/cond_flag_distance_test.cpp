// "ステータス条件2", "ステータス条件3" and "距離条件": value lists that follow
// the flag, the subject switch, the defaults of a new condition and the
// range display switch.
#include "cond_fixture.h"

#include "editor/flow/cond_distance_dialog.h"
#include "editor/flow/cond_flag_dialogs.h"

namespace {

using namespace ct;
using namespace cond_distance;

class CondFlagTest : public CondTest {
protected:
    // Reads every item of a combo in order; Count is asked again on each step.
    static std::vector<std::string> Items(HWND dlg, int id) {
        std::vector<std::string> v;
        for (int i = 0; i < Count(dlg, id); ++i) v.push_back(Item(dlg, id, i));
        return v;
    }
    // Converts a list of UTF-8 literals with J, for comparing with Items.
    static std::vector<std::string> Js(std::initializer_list<const char*> texts) {
        std::vector<std::string> v;
        for (const char* t : texts) v.push_back(J(t));
        return v;
    }
};

}  // namespace

// The flag combo's index plus one becomes m_cLeftItem: index 2 gives flag 3. The value list is
// rebuilt for the new flag, and its index is stored as is: index 3 gives value 3.
TEST_F(CondFlagTest, TheValueListFollowsTheFlag) {
    cCond cond;
    cond.m_cKind = 5;
    cond.m_cLeftItem = 5;  // 巨大化, values from 1
    cond.m_nLeftVarNo = 1;
    std::vector<std::string> giant, flying;
    std::string shown;
    Then([&](HWND dlg) {
        giant = Items(dlg, kIdCondFlagValueCombo);
        shown = Item(dlg, kIdCondFlagValueCombo, Sel(dlg, kIdCondFlagValueCombo));
        Pick(dlg, kIdCondFlagCombo, 2);  // 飛行
        flying = Items(dlg, kIdCondFlagValueCombo);
        Pick(dlg, kIdCondFlagValueCombo, 3);
        Ok(dlg);
    });
    EXPECT_EQ(RunChooser(cond, 0), 1);
    // The list for flag 5 has ten entries, and the stored value 1 selects its first entry.
    EXPECT_EQ(giant.size(), 10u);
    EXPECT_EQ(shown, J("しない"));
    EXPECT_EQ(flying, Js({"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)"}));
    EXPECT_EQ(cond.m_cLeftItem, 3);
    EXPECT_EQ(cond.m_nLeftVarNo, 3);
}

// Subject index 5 is the system, which offers two flags. Leaving or entering it resets flag and
// value: self to system gives 0 and 0, and system to target 4 gives 1 and 0. Moving between
// character subjects keeps flag 4 and value 2.
TEST_F(CondFlagTest, MovingBetweenCharacterAndSystemResetsTheFlag) {
    struct Case {
        const char* what;
        int fromWho, fromFlag, fromValue, toWho;
        int flag, value;
        std::vector<std::string> flags;
    } cases[] = {
        {"self to system", 0, 4, 2, 5, 0, 0, Js({"横スクロール", "縦スクロール"})},
        {"self to target 1", 0, 4, 2, 1, 4, 2, Js({"透明", "向き固定", "飛行", "無敵", "巨大化", "オートスクロールとシンクロ"})},
        {"system to target 4", 5, 1, 1, 4, 1, 0, Js({"透明", "向き固定", "飛行", "無敵", "巨大化", "オートスクロールとシンクロ"})},
    };
    for (const Case& c : cases) {
        cCond cond;
        cond.m_cKind = 5;
        cond.m_cLeftWho = static_cast<std::int8_t>(c.fromWho);
        cond.m_cLeftItem = static_cast<std::int8_t>(c.fromFlag);
        cond.m_nLeftVarNo = static_cast<std::int16_t>(c.fromValue);
        std::vector<std::string> flags;
        Then([&](HWND dlg) {
            Pick(dlg, kIdCondSubjectCombo, c.toWho);
            flags = Items(dlg, kIdCondFlagCombo);
            Ok(dlg);
        });
        EXPECT_EQ(RunChooser(cond, 0), 1) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
        EXPECT_EQ(cond.m_cLeftWho, c.toWho) << c.what;
        EXPECT_EQ(cond.m_cLeftItem, c.flag) << c.what;
        EXPECT_EQ(cond.m_nLeftVarNo, c.value) << c.what;
    }
    // The reset shows the system flag's first value.
    cCond cond;
    cond.m_cKind = 5;
    cond.m_cLeftItem = 3;
    cond.m_nLeftVarNo = 3;
    std::string value;
    Then([&](HWND dlg) {
        // Moving to the system from flag 3 with value 3 resets the combos on screen only.
        Pick(dlg, kIdCondSubjectCombo, 5);
        value = Item(dlg, kIdCondFlagValueCombo, Sel(dlg, kIdCondFlagValueCombo));
        Cancel(dlg);
    });
    EXPECT_EQ(RunChooser(cond, 0), 0);
    EXPECT_EQ(value, J("主人公の位置に合わせてスクロール"));
    EXPECT_EQ(cond.m_cLeftItem, 3);  // cancelled: the record keeps its flag
}

// On the block sheet the kind 6 dialog lists five subjects and no system. Indices land unchanged:
// subject 4, flag 3, and truth 1 into m_cCompare.
TEST_F(CondFlagTest, StateDialogEditsLandWithoutTheSystemSubject) {
    context_.sheet = kCondSheetBlock;
    cCond cond;
    std::vector<std::string> subjects;
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(6)); });
    Then([&](HWND dlg) {
        subjects = Items(dlg, kIdCondSubjectCombo);
        Pick(dlg, kIdCondSubjectCombo, 4);
        Pick(dlg, kIdCondFlagCombo, 3);
        Pick(dlg, kIdCondTruthCombo, 1);
        Ok(dlg);
    });
    EXPECT_EQ(RunChooser(cond, 1), 1);
    EXPECT_EQ(subjects, Js({"主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"}));
    EXPECT_EQ(cond.m_cKind, 6);
    EXPECT_EQ(cond.m_cLeftWho, 4);
    EXPECT_EQ(cond.m_cLeftItem, 3);
    EXPECT_EQ(cond.m_cCompare, 1);
}

// allowDistance 1 enables the chooser's distance entry. A new distance condition shows the
// defaults in shown: 10 blocks, 0 dots, and the first entry of each combo.
TEST_F(CondFlagTest, ANewDistanceConditionStartsWithItsDefaults) {
    context_.allowDistance = 1;
    cCond cond;
    std::vector<std::string> shown;
    std::vector<bool> enabled, enabledAfter;
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(7)); });
    Then([&](HWND dlg) {
        shown = {Text(dlg, kBlocks), Text(dlg, kDots), Item(dlg, kTarget, Sel(dlg, kTarget)),
                 Item(dlg, kShape, Sel(dlg, kShape)), Item(dlg, kSide, Sel(dlg, kSide)),
                 Item(dlg, kDisplay, Sel(dlg, kDisplay))};
        EXPECT_TRUE(Checked(dlg, kShowUnseen));
        EXPECT_TRUE(Checked(dlg, kShowTransparent));
        // The colour and the two show boxes stay disabled until display index 2 is chosen.
        enabled = {Enabled(dlg, kColour), Enabled(dlg, kShowUnseen), Enabled(dlg, kShowTransparent)};
        Pick(dlg, kDisplay, 2);
        enabledAfter = {Enabled(dlg, kColour), Enabled(dlg, kShowUnseen), Enabled(dlg, kShowTransparent)};
        Type(dlg, kBlocks, "41");
        Type(dlg, kDots, "-16");
        Pick(dlg, kColour, 7);
        Click(dlg, kShowTransparent);
        Ok(dlg);
    });
    EXPECT_EQ(RunChooser(cond, 1), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "0", J("主人公"), J("横"), J("以内"), J("表示しない")}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(enabledAfter, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(cond.m_cKind, 7);
    // 41 blocks are typed and 40 is stored; -16 dots are typed and -15 stored in m_nRightVarNo.
    EXPECT_EQ(cond.m_nValue, 40);
    EXPECT_EQ(cond.m_nRightVarNo, -15);
    // The type, item and right-side fields keep the defaults a new distance condition gets,
    // unchanged by the edits above.
    EXPECT_EQ(cond.m_cLeftType, 2);
    EXPECT_EQ(cond.m_cLeftItem, 7);
    EXPECT_EQ(cond.m_cRightType, 1);
    EXPECT_EQ(cond.m_cRightWho, 0);
}
