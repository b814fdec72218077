/*
 * Checks how cEdDialog::GetChangedCtrlId turns a WM_COMMAND wparam into the id of a bound control
 * whose notification counts as a change, or 0 when none does. One control of each kind is bound,
 * the cases pair ids with codes, and id 19 is bound twice to test which control answers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/dialogs/ed_dialog.h"

namespace {

// Which command reports a change of a bound control.
TEST(ChangedControl, OnlyTheNotificationsThatChangeAValueCount) {
    cEdDialog dlg(300, nullptr, 1, nullptr);
    struct Bound {
        int kind;
        WORD id;
    } bound[] = {{cCtrl::kButton, 10}, {cCtrl::kNumEdit, 11}, {cCtrl::kTextEdit, 12}, {cCtrl::kCheck, 13},
                 {cCtrl::kCombo, 14},  {cCtrl::kSlider, 15},  {cCtrl::kList, 16},     {cCtrl::kStatic, 17},
                 {cCtrl::kSpin, 18},   {cCtrl::kNumEdit, 19}, {cCtrl::kButton, 19}};
    std::vector<std::unique_ptr<cCtrl>> controls;
    for (const auto& b : bound) {
        controls.push_back(std::make_unique<cCtrl>());
        controls.back()->kind = b.kind;
        controls.back()->id = b.id;
        dlg.AddControl(controls.back().get());
    }
    // Taken together: a button counts BN_CLICKED, both edits count EN_UPDATE but not EN_CHANGE or
    // EN_KILLFOCUS, the check counts code 5, the combo counts CBN_SELCHANGE but not 3, and the
    // slider counts 8. List, static and spin never count, and unbound id 99 gives 0.
    struct Case {
        WORD id, code, want;
    } cases[] = {
        {10, BN_CLICKED, 10}, {11, EN_UPDATE, 11}, {11, EN_CHANGE, 0}, {12, EN_UPDATE, 12}, {12, EN_KILLFOCUS, 0},
        {13, 5, 13},          {14, CBN_SELCHANGE, 14}, {14, 3, 0},    {15, 8, 15},           {16, 1, 0},
        {17, 0, 0},           {18, 0, 0},           {99, 0, 0},
        // The first control with the id that takes the code: the edit passes, the button answers.
        {19, BN_CLICKED, 19},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dlg.GetChangedCtrlId(MAKEWPARAM(c.id, c.code)), c.want) << c.id << " " << c.code;
    // controls is declared after dlg, so it is destroyed first; emptying dlg's list first keeps
    // dlg's destruction from meeting pointers to controls that are already gone.
    dlg.controls.clear();
}

}  // namespace
