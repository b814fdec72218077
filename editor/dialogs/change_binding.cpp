/*
 * Maps a control kind to the notification code that counts as its value change.
 */
#include "editor/dialogs/change_binding.h"

bool MatchesChange(int kind, WORD item, WPARAM command) {
    if (LOWORD(command) != item) return false;
    WORD code = HIWORD(command);
    switch (kind) {
        case cCtrl::kButton:
        case cCtrl::kCheck: return code == BN_CLICKED;
        case cCtrl::kNumEdit:
        case cCtrl::kTextEdit: return code == EN_CHANGE;
        case cCtrl::kCombo:
        // CBN_SELCHANGE and LBN_SELCHANGE share the value 1, so one test serves combos and lists.
        case cCtrl::kList: return code == CBN_SELCHANGE;
        default: return false;
    }
}
