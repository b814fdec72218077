// The chooser and the seven kind dialogs as a condition list runs them:
// which dialog opens, what OK and cancel leave in the record.
#include "cond_fixture.h"

#include "editor/flow/cond_flag_dialogs.h"
#include "editor/flow/cond_status_dialog.h"
#include "editor/flow/cond_var_dialogs.h"

namespace {

using namespace ct;

// Control id of the chooser's distance entry; the gate test below reads only whether it is
// enabled.
constexpr WORD kDistanceButton = 1273;

// One condition of each kind, every field it uses set inside its lists.
cCond Sample(int kind) {
    cCond c;
    c.m_cKind = static_cast<std::int8_t>(kind);
    // Each kind sets just the fields its dialog shows, so OK with no edits should write back the
    // same bytes. Any kind outside 1 to 7 falls to default and keeps only its kind.
    switch (kind) {
        case 1:
            c.m_nLeftVarNo = 2, c.m_nValue = 123, c.m_cCompare = 3;
            break;
        case 2:
            c.m_nLeftVarNo = 5, c.m_nValue = -7, c.m_cCompare = 6;
            break;
        case 3:
            // 999999 is the largest value the common dialog keeps: MainFieldEditsLand types
            // 1000000 and reads back 999999.
            c.m_nLeftVarNo = 4, c.m_nValue = 999999, c.m_cCompare = 1;
            break;
        case 4:
            c.m_cLeftWho = 1, c.m_cLeftItem = 7, c.m_cLeftCoord = 1, c.m_cLeftGiantPos = 2;
            c.m_cLeftVarType = 1, c.m_nLeftVarNo = 2;
            c.m_cRightType = 2, c.m_cRightWho = 5, c.m_cRightItem = 1, c.m_cRightCoord = 2, c.m_cRightGiantPos = 1;
            c.m_cRightVarType = 1, c.m_nRightVarNo = 3;
            c.m_nValue = 100, c.m_nRandMin = -5, c.m_nRandMax = 5, c.m_cCompare = 4;
            break;
        case 5:
            c.m_cLeftWho = 2, c.m_cLeftItem = 3, c.m_nLeftVarNo = 2, c.m_cCompare = 1;
            break;
        case 6:
            c.m_cLeftWho = 3, c.m_cLeftItem = 4, c.m_cCompare = 1;
            break;
        case 7:
            c.m_cLeftWho = 2, c.m_cShape = 6, c.m_nValue = 25, c.m_nRightVarNo = -7, c.m_cCompare = 1;
            c.m_cLeftType = 2, c.m_cLeftItem = 7, c.m_cRightType = 1, c.m_cRightWho = 0;
            break;
        default:
            break;
    }
    return c;
}

// The combo each kind's dialog compares with.
WORD CompareCombo(int kind) { return kind == 4 ? cond_status::kCompare : 1048; }

// Indexed by kind, so entry 0 is a placeholder and kCaptions[1] to kCaptions[7] match kinds 1 to
// 7. Callers pass each text through J before comparing it with a window caption.
const char* const kCaptions[] = {"", "コモン変数条件", "ステージ変数条件", "キャラ変数条件", "ステータス条件",
                                 "ステータス条件2", "ステータス条件3", "距離条件"};

// An empty subclass, so these tests get CondTest's main window, variable names and context.
class CondChooserTest : public CondTest {};

}  // namespace

// For every kind there are two passes: OK with no edits returns 1, and cancel after one edit
// returns 0. Both must leave the record byte for byte as Sample built it.
TEST_F(CondChooserTest, OkWithoutChangesAndCancelAfterChangesLeaveTheBytes) {
    for (int kind = 1; kind <= 7; ++kind) {
        for (bool ok : {true, false}) {
            // A fresh sample on each pass, so the cancel pass never sees what the OK pass might
            // have written.
            cCond cond = Sample(kind);
            std::vector<unsigned char> before = RecordBytes(cond);
            // Without this guard, two empty byte vectors would compare equal and the test would
            // pass for nothing.
            ASSERT_FALSE(before.empty());
            std::string caption;
            // isNew is 0 below, so the first dialog this script meets is the kind dialog itself,
            // not the chooser.
            Then([&](HWND dlg) {
                caption = Caption(dlg);
                if (ok) return Ok(dlg);
                // Changes the compare combo before cancelling, so a cancel that still wrote the
                // dialog's state would change the bytes.
                Pick(dlg, CompareCombo(kind), 0);
                Cancel(dlg);
            });
            EXPECT_EQ(RunChooser(cond, 0), ok ? 1 : 0) << kind;
            EXPECT_EQ(caption, J(kCaptions[kind])) << kind;
            EXPECT_EQ(RecordBytes(cond), before) << "kind " << kind << (ok ? " OK" : " cancel");
        }
    }
}

// With isNew 0 the chooser never shows its own page: it opens the record's kind directly as a
// child of its hidden window.
TEST_F(CondChooserTest, AnExistingConditionOpensItsKindWithoutTheChooser) {
    cCond cond = Sample(4);
    std::vector<std::string> captions;
    // Starts true, so EXPECT_FALSE fails if the script never ran and the value was never set.
    bool chooserShown = true;
    Then([&](HWND dlg) {
        captions.push_back(Caption(dlg));
        // The chooser's window is the kind dialog's parent, never shown.
        HWND chooser = GetParent(dlg);
        EXPECT_NE(chooser, nullptr);
        chooserShown = IsWindowVisible(chooser) != FALSE;
        Cancel(dlg);
    });
    Then([&](HWND dlg) {
        captions.push_back(Caption(dlg));
        Cancel(dlg);
    });
    // Cancel in the kind dialog ends the whole chooser with 0.
    EXPECT_EQ(RunChooser(cond, 0), 0);
    // One dialog ran; the second script is still waiting for a dialog.
    EXPECT_EQ(captions, std::vector<std::string>{J("ステータス条件")});
    EXPECT_FALSE(chooserShown);
    // Removes the second script, which never ran, so it cannot answer a dialog later.
    platform::ClearDialogScripts();
}

// With isNew 1 the chooser appears titled with the given caption. Its seven buttons carry the kind
// captions, and pressing one opens that kind on top of the still-visible chooser.
TEST_F(CondChooserTest, ANewConditionShowsTheKindsAndOpensTheChosenOne) {
    cCond cond;
    std::vector<std::string> buttons;
    std::string kindCaption;
    Then([&](HWND dlg) {
        EXPECT_EQ(Caption(dlg), J("条件"));
        for (int kind = 1; kind <= 7; ++kind) buttons.push_back(Text(dlg, CondChooserButton(kind)));
        Click(dlg, CondChooserButton(5));
    });
    bool chooserShown = false;
    Then([&](HWND dlg) {
        kindCaption = Caption(dlg);
        chooserShown = IsWindowVisible(GetParent(dlg)) != FALSE;
        Ok(dlg);
    });
    EXPECT_EQ(RunChooser(cond, 1), 1);
    EXPECT_TRUE(chooserShown);
    std::vector<std::string> expected;
    for (int kind = 1; kind <= 7; ++kind) expected.push_back(J(kCaptions[kind]));
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(kindCaption, J("ステータス条件2"));
    // The chooser wrote the chosen kind into the record before the kind dialog ran.
    EXPECT_EQ(cond.m_cKind, 5);
    EXPECT_EQ(cond.m_cLeftItem, 1);  // a new flag condition starts on "透明"
}

TEST_F(CondChooserTest, DistanceIsOfferedWhereTheGateAllows) {
    struct Case {
        int allowDistance, objectKind;
        bool enabled;
    } cases[] = {{0, 0, false}, {0, 2, false}, {0, 1, true}, {1, 0, true}, {2, 0, true}};
    for (const Case& c : cases) {
        context_.allowDistance = c.allowDistance;
        context_.objectKind = c.objectKind;
        cCond cond;
        // Starts at the opposite of the expected value, so a script that never ran cannot pass by
        // accident.
        bool enabled = !c.enabled;
        Then([&](HWND dlg) {
            enabled = Enabled(dlg, kDistanceButton);
            // Posting WM_CLOSE ends the chooser with no choice made, which is why RunChooser
            // returns 0.
            PostMessage(dlg, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(RunChooser(cond, 1), 0);
        EXPECT_EQ(enabled, c.enabled) << c.allowDistance << " " << c.objectKind;
    }
}

TEST_F(CondChooserTest, CancellingTheKindDialogOfANewConditionEndsTheChooserWithZero) {
    cCond cond;
    // Picks kind 3 in the chooser, then cancels the character-variable dialog it opens.
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(3)); });
    Then([&](HWND dlg) { Cancel(dlg); });
    EXPECT_EQ(RunChooser(cond, 1), 0);
    EXPECT_EQ(cond.m_cKind, 3);  // the chooser stored the kind it opened
}

TEST_F(CondChooserTest, BadKindsAndMissingSheetsOpenNothing) {
    struct Case {
        int kind, isNew, sheet;
    } cases[] = {{0, 0, kCondSheetChara}, {8, 0, kCondSheetChara}, {-1, 0, kCondSheetBlock}, {4, 0, kCondSheetNone}};
    for (const Case& c : cases) {
        context_.sheet = c.sheet;
        cCond cond;
        cond.m_cKind = static_cast<std::int8_t>(c.kind);
        std::vector<unsigned char> before = RecordBytes(cond);
        int opened = 0;
        // Counts dialogs. Any opened dialog is a failure, and Cancel keeps the run from hanging on
        // it.
        Then([&](HWND dlg) {
            ++opened;
            Cancel(dlg);
        });
        EXPECT_EQ(RunChooser(cond, c.isNew), 0) << c.kind;
        EXPECT_EQ(opened, 0) << c.kind;
        EXPECT_EQ(RecordBytes(cond), before) << c.kind;
        // The counting script never ran, so it is cleared before the next case queues its own.
        platform::ClearDialogScripts();
    }
    // A chooser entry pressed with no data sheet open runs nothing either.
    context_.sheet = kCondSheetNone;
    cCond cond;
    int opened = 0;
    // The chooser page still opens with no sheet; only the kind dialog behind button 1 fails to
    // appear.
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(1)); });
    Then([&](HWND dlg) {
        ++opened;
        Ok(dlg);
    });
    EXPECT_EQ(RunChooser(cond, 1), 0);
    EXPECT_EQ(opened, 0);
    platform::ClearDialogScripts();
}

// For each kind, edit the compare combo and then close through WM_CLOSE. The close box must act
// like cancel, returning 0 and leaving the bytes untouched.
TEST_F(CondChooserTest, TheCloseBoxEndsEveryDialogWithZero) {
    for (int kind = 1; kind <= 7; ++kind) {
        cCond cond = Sample(kind);
        std::vector<unsigned char> before = RecordBytes(cond);
        Then([&](HWND dlg) {
            Pick(dlg, CompareCombo(kind), 0);
            PostMessage(dlg, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(RunChooser(cond, 0), 0) << kind;
        EXPECT_EQ(RecordBytes(cond), before) << kind;
    }
}

TEST_F(CondChooserTest, MainFieldEditsLand) {
    cCond cond;
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(1)); });
    Then([&](HWND dlg) {
        // A new common condition starts on variable 1, whose name comes from the fixture's
        // GValInfo.
        EXPECT_EQ(Item(dlg, kIdCondCommonVarCombo, Sel(dlg, kIdCondCommonVarCombo)), J("001 スコア"));
        // 999 entries list variables 1 to 999; the fixture's table has 1000 slots, and slot 0 is
        // not listed.
        EXPECT_EQ(Count(dlg, kIdCondCommonVarCombo), 999);
        // Index 998 is variable 999: the stored number is the combo index plus one.
        Pick(dlg, kIdCondCommonVarCombo, 998);
        // 1000000 is typed, but 999999 is what lands in the record.
        Type(dlg, kIdCondValueEdit, "1000000");
        Pick(dlg, kIdCondCompareCombo, 7);
        Ok(dlg);
    });
    ASSERT_EQ(RunChooser(cond, 1), 1);
    EXPECT_EQ(cond.m_cKind, 1);
    EXPECT_EQ(cond.m_nLeftVarNo, 999);
    EXPECT_EQ(cond.m_nValue, 999999);
    EXPECT_EQ(cond.m_cCompare, 7);

    cCond chara;
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(3)); });
    Then([&](HWND dlg) {
        // The character-variable combo also starts on its first entry, numbered 1.
        EXPECT_EQ(Item(dlg, kIdCondCharaVarCombo, Sel(dlg, kIdCondCharaVarCombo)), J("1 キャラ変数-1"));
        Pick(dlg, kIdCondCharaVarCombo, 7);
        Type(dlg, kIdCondValueEdit, "-12");
        Ok(dlg);
    });
    ASSERT_EQ(RunChooser(chara, 1), 1);
    // Index 7 becomes variable 8 (index plus one), and the negative value -12 is kept as typed.
    EXPECT_EQ(chara.m_nLeftVarNo, 8);
    EXPECT_EQ(chara.m_nValue, -12);
}
