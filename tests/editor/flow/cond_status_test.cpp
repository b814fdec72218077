// "ステータス条件": what each operand choice enables, the ranges the left
// item gives the values, and that the edits land in the record.
#include "cond_fixture.h"

#include "editor/flow/cond_status_dialog.h"

namespace {

using namespace ct;
using namespace cond_status;

class CondStatusTest : public CondTest {
protected:
    // Opens the status dialog on the condition; the script looks and acts.
    int Open(cCond& cond, std::function<void(HWND)> script) {
        // The kind is set before the chooser runs, and RunChooser's return is what the tests
        // compare with 1 after Ok; the script queued by Then acts on the dialog the chooser opens.
        cond.m_cKind = 4;
        Then(std::move(script));
        return RunChooser(cond, 0);
    }
    // Collects the enabled state of each id in the order given, so a whole row of controls is
    // checked by one vector comparison.
    static std::vector<bool> States(HWND dlg, std::initializer_list<WORD> ids) {
        std::vector<bool> v;
        for (WORD id : ids) v.push_back(Enabled(dlg, id));
        return v;
    }
};

}  // namespace

// Each case types one out-of-range number into the edit its right kind enables and expects it
// clamped to the left item's range: 5000 for system time is stored as 999, -1000000 for HP's
// random minimum as -999999, and 100 for character ID as 99.
TEST_F(CondStatusTest, TheLeftItemGivesTheValueRangeAndThePercentSwitch) {
    struct Case {
        const char* what;
        int who, item, rightKind;
        WORD edit;
        const char* typed;
        bool percentOn;
        int stored;
    } cases[] = {
        {"system time, constant", 5, 0, 0, kConstant, "5000", false, 999},
        {"system time, negative", 5, 0, 0, kConstant, "-5000", false, -999},
        {"HP, random minimum", 0, 1, 1, kRandMin, "-1000000", true, -999999},
        {"HP, random maximum", 0, 1, 1, kRandMax, "1000000", true, 999999},
        {"character ID", 2, 5, 0, kConstant, "100", false, 99},
        {"remaining lives", 5, 4, 1, kRandMax, "-100", false, -99},
    };
    for (const Case& c : cases) {
        cCond cond;
        cond.m_cLeftWho = static_cast<std::int8_t>(c.who);
        cond.m_cLeftItem = static_cast<std::int8_t>(c.item);
        cond.m_cRightType = static_cast<std::int8_t>(c.rightKind);
        // Percent starts at 1 in every case, so the rows with percentOn false prove the dialog
        // clears it on OK.
        cond.m_cPercent = 1;
        // Both start opposite to the expectation, so a script that never ran fails the checks
        // below instead of passing by default.
        bool percentEnabled = !c.percentOn, percentChecked = !c.percentOn;
        std::vector<bool> values;
        EXPECT_EQ(Open(cond,
                       [&](HWND dlg) {
                           percentEnabled = Enabled(dlg, kPercent);
                           percentChecked = Checked(dlg, kPercent);
                           values = States(dlg, {kConstant, kRandMin, kRandMax});
                           Type(dlg, c.edit, c.typed);
                           Ok(dlg);
                       }),
                  1)
            << c.what;
        EXPECT_EQ(percentEnabled, c.percentOn) << c.what;
        EXPECT_EQ(percentChecked, c.percentOn) << c.what;
        // Right kind 0 enables only the constant edit, and kind 1 enables only the two random
        // edits.
        EXPECT_EQ(values, (std::vector<bool>{c.rightKind == 0, c.rightKind == 1, c.rightKind == 1})) << c.what;
        // Reads back the field behind the edit that was typed into; for "HP, random minimum" that
        // is m_nRandMin, expected to be -999999.
        int stored = c.edit == kConstant ? cond.m_nValue : c.edit == kRandMin ? cond.m_nRandMin : cond.m_nRandMax;
        EXPECT_EQ(stored, c.stored) << c.what;
        EXPECT_EQ(cond.m_cPercent, c.percentOn ? 1 : 0) << c.what;
    }
}

// In these cases the coordinate combo is enabled only for items 6 and 7, and the giant position
// only for item 7 with coordinate 1 or 2: picking 1 on "Y relative" turns it on, and picking 0 on
// "Y screen" turns it off.
TEST_F(CondStatusTest, CoordinateTypeAndGiantPositionFollowTheItem) {
    struct Case {
        const char* what;
        int who, item, coord, pickCoord;
        bool coordOn, giantOn, giantAfterPick;
    } cases[] = {
        {"Y relative, then absolute", 0, 7, 0, 1, true, false, true},
        {"Y screen, then relative", 1, 7, 2, 0, true, true, false},
        {"X absolute", 0, 6, 1, 2, true, false, false},
        {"HP", 0, 1, 1, 1, false, false, false},
        {"system", 5, 1, 1, 1, false, false, false},
    };
    for (const Case& c : cases) {
        cCond cond;
        cond.m_cLeftWho = static_cast<std::int8_t>(c.who);
        cond.m_cLeftItem = static_cast<std::int8_t>(c.item);
        cond.m_cLeftCoord = static_cast<std::int8_t>(c.coord);
        std::vector<bool> before, after;
        Open(cond, [&](HWND dlg) {
            before = States(dlg, {kLeftCoord, kLeftGiant});
            // The pick is skipped where the combo is disabled, so for HP and system the after row
            // must equal the before row.
            if (Enabled(dlg, kLeftCoord)) Pick(dlg, kLeftCoord, c.pickCoord);
            after = States(dlg, {kLeftCoord, kLeftGiant});
            // Only the enabled states are checked here, so the dialog is cancelled and nothing
            // written is examined.
            Cancel(dlg);
        });
        EXPECT_EQ(before, (std::vector<bool>{c.coordOn, c.giantOn})) << c.what;
        EXPECT_EQ(after, (std::vector<bool>{c.coordOn, c.giantAfterPick})) << c.what;
    }
}

TEST_F(CondStatusTest, ANewLeftItemBringsTheValuesIntoItsRange) {
    cCond cond;
    cond.m_cLeftItem = 1;  // HP
    // 500000 lies in HP's range, so it is shown unchanged until the item changes.
    cond.m_nValue = 500000;
    std::string shown;
    Open(cond, [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, kConstant), "500000");
        Pick(dlg, kLeftItem, 8);  // Z座標
        // Choosing item 8 pulls the value down at once, so the edit already shows 8 before OK, and
        // OK then stores both the item and the value.
        shown = Text(dlg, kConstant);
        Ok(dlg);
    });
    EXPECT_EQ(shown, "8");
    EXPECT_EQ(cond.m_cLeftItem, 8);
    EXPECT_EQ(cond.m_nValue, 8);
}

TEST_F(CondStatusTest, OperandKindsEnableWhatTheyUse) {
    cCond cond;
    cond.m_cLeftItem = 1;
    std::vector<bool> variable, charaVar, constant, random, status, statusVar, varOperand;
    int commonCount = 0, charaCount = 0, rightCharaCount = 0, systemItems = 0;
    std::string stageFirst;
    Open(cond, [&](HWND dlg) {
        const std::initializer_list<WORD> left = {kLeftWho, kLeftItem, kLeftScope, kLeftVar, kLeftRename};
        // Left kind 1 disables subject and item and enables scope, variable and rename; with the
        // initial scope the variable list holds 999 entries.
        Pick(dlg, kLeftKind, 1);
        variable = States(dlg, left);
        commonCount = Count(dlg, kLeftVar);
        Pick(dlg, kLeftScope, 1);
        stageFirst = Item(dlg, kLeftVar, 0);
        // Back on kind 0 with item 0, subject, item and variable are enabled but scope and rename
        // are not, and the variable list has 8 entries.
        Pick(dlg, kLeftKind, 0);
        Pick(dlg, kLeftItem, 0);  // キャラ変数
        charaVar = States(dlg, left);
        charaCount = Count(dlg, kLeftVar);

        const std::initializer_list<WORD> right = {kConstant, kRandMin, kRandMax, kRightWho, kRightItem, kRightScope, kRightVar, kRightRename};
        constant = States(dlg, right);
        Pick(dlg, kRightKind, 1);
        random = States(dlg, right);
        // Right kind 2 enables subject and item; item 0 also enables the variable combo with 8
        // entries, and subject 5 leaves 5 items.
        Pick(dlg, kRightKind, 2);
        Pick(dlg, kRightItem, 1);
        status = States(dlg, right);
        Pick(dlg, kRightItem, 0);
        statusVar = States(dlg, right);
        rightCharaCount = Count(dlg, kRightVar);
        Pick(dlg, kRightWho, 5);
        systemItems = Count(dlg, kRightItem);
        Pick(dlg, kRightKind, 3);
        varOperand = States(dlg, right);
        Ok(dlg);
    });
    EXPECT_EQ(variable, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(commonCount, 999);
    EXPECT_EQ(stageFirst, J("001 扉"));
    EXPECT_EQ(charaVar, (std::vector<bool>{true, true, false, true, false}));
    EXPECT_EQ(charaCount, 8);
    EXPECT_EQ(constant, (std::vector<bool>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ(random, (std::vector<bool>{false, true, true, false, false, false, false, false}));
    EXPECT_EQ(status, (std::vector<bool>{false, false, false, true, true, false, false, false}));
    EXPECT_EQ(statusVar, (std::vector<bool>{false, false, false, true, true, false, true, false}));
    EXPECT_EQ(rightCharaCount, 8);
    EXPECT_EQ(systemItems, 5);
    EXPECT_EQ(varOperand, (std::vector<bool>{false, false, false, false, false, true, true, true}));
    // What was chosen last is stored.
    EXPECT_EQ(cond.m_cLeftType, 0);
    // The scope picked while the left kind was 1 stays stored as m_cLeftVarType even after the
    // left kind went back to 0.
    EXPECT_EQ(cond.m_cLeftVarType, 1);
    EXPECT_EQ(cond.m_cLeftItem, 0);
    EXPECT_EQ(cond.m_cRightType, 3);
    EXPECT_EQ(cond.m_cRightWho, 5);
}

TEST_F(CondStatusTest, SubjectsFollowTheSheet) {
    // Only the first subject's label depends on the sheet in context_; the count of six and the
    // last label are the same on both sheets.
    for (int sheet : {kCondSheetBlock, kCondSheetChara}) {
        context_.sheet = sheet;
        cCond cond;
        std::vector<std::string> subjects;
        Open(cond, [&](HWND dlg) {
            for (int i = 0; i < Count(dlg, kLeftWho); ++i) subjects.push_back(Item(dlg, kLeftWho, i));
            Cancel(dlg);
        });
        ASSERT_EQ(subjects.size(), 6u);
        EXPECT_EQ(subjects[0], J(sheet == kCondSheetBlock ? "主人公" : "自分"));
        EXPECT_EQ(subjects[5], J("システム"));
    }
}
