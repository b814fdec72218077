/*
 * Runs a dialog that moves, copies and inserts, or deletes a range of block, chara or item
 * entries; kind 0, 1 or 2 picks the list. The first, last and target edits and the mode combo are
 * bound to members. OK saves them and calls Apply, which runs MoveEntries on the chosen list.
 * Apply then keeps the selected entry inside the new size, refreshes the common or the stage
 * inheritance, clears the palette selection and marks the side that changed.
 */
#include "editor/app/data_move.h"

#include <algorithm>
#include <string>

#include "editor/app/palette_window_resources.h"
#include "editor/app/stage_edit_state.h"
#include "editor/dialogs/editor_project.h"
#include "platform/sys/text.h"

using namespace palette_window;

namespace {

const std::vector<std::string>& ModeNames() {
    // The names are static because the combo keeps a pointer to this vector after the constructor
    // returns.
    static const std::vector<std::string> names = {platform::Utf8ToCp932("移動"),
                                                   platform::Utf8ToCp932("コピー＆挿入"),
                                                   platform::Utf8ToCp932("削除")};
    return names;
}

}  // namespace

cDataMoveDialog::cDataMoveDialog(cWindow* owner, cWindowGroup* group, std::vector<cEdBlock>* blocks,
                                 std::vector<cEdChara>* charas, std::vector<cEdItem>* items, int isStage, int kind,
                                 int x, int y)
    : blocks_(blocks), charas_(charas), items_(items), isStage_(isStage), kind_(kind) {
    DialogClass<cDataMoveDialog>::Attach(this);
    RegisterResources();
    savedX = x;
    savedY = y;
    Setup(kDataMoveDialogId, owner, 1, group);
    count = ListSize();
    // For example, with 10 entries first and last may range from 1 to 9 and target from 1 to 10.
    // With 0 or 1 entries every range narrows to 1.
    const int top = std::max(1, count - 1);
    SizeCtrls(edits_, 3);
    edits_[0].SetParam(kMoveFirstEdit, &first, 1, top, kMoveFirstSpin, 1);
    edits_[1].SetParam(kMoveLastEdit, &last, 1, top, kMoveLastSpin, 1);
    edits_[2].SetParam(kMoveTargetEdit, &target, 1, std::max(1, count), kMoveTargetSpin, 1);
    SizeCtrls(combos_, 1);
    combos_[0].SetParam(kMoveModeCombo, &mode, &ModeNames(), 0);
}

cDataMoveDialog::~cDataMoveDialog() { DialogClass<cDataMoveDialog>::Detach(this); }

int cDataMoveDialog::ListSize() const {
    switch (kind_) {
        // A null list or an unknown kind counts as 0 entries.
        case 0: return blocks_ ? static_cast<int>(blocks_->size()) : 0;
        case 1: return charas_ ? static_cast<int>(charas_->size()) : 0;
        case 2: return items_ ? static_cast<int>(items_->size()) : 0;
        default: return 0;
    }
}

void cDataMoveDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    // The dialog's template has a picture area that this dialog does not use, so it is hidden.
    if (HWND pictureItem = GetDlgItem(hWnd, kDrawAreaId)) ShowWindow(pictureItem, SW_HIDE);
    AddCtrls(edits_);
    AddCtrls(combos_);
    LoadControls();
    UpdateEnabled();
    ready = 1;
}

void cDataMoveDialog::UpdateEnabled() {
    // A delete has no target, so the target edit is disabled in that mode.
    if (HWND edit = GetDlgItem(hWnd, kMoveTargetEdit)) EnableWindow(edit, mode != kDataDelete);
}

void cDataMoveDialog::Apply() {
    cStageEditState& state = StageEditState;
    switch (kind_) {
        case 0:
            if (blocks_) MoveEntries(*blocks_, first, last, target, mode);
            break;
        case 1:
            if (charas_) MoveEntries(*charas_, first, last, target, mode);
            break;
        case 2:
            if (items_) MoveEntries(*items_, first, last, target, mode);
            break;
        default:
            break;
    }
    const int size = ListSize();
    // The selection is pulled back inside the new size. With 8 entries left, a selection of 9
    // becomes 7; with none left it becomes 0.
    if (state.m_nSelectedEntry >= size) state.m_nSelectedEntry = std::max(0, size - 1);
    // An isStage_ of 0 means the common data was changed, so the common inheritance is refreshed
    // and the palette is marked as modified.
    if (isStage_ == 0)
        CurrentStage.RefreshCommonInherit(kind_);
    else
        CurrentStage.RefreshStageInherit(kind_);
    state.ClearPaletteSelection();
    if (isStage_ == 0)
        state.m_bPaletteModified = 1;
    else
        state.m_bStageModified = 1;
}

void cDataMoveDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    const WORD item = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (item == kMoveModeCombo && code == CBN_SELCHANGE) {
        // The new mode is read at once, so UpdateEnabled sees it before OK is pressed.
        combos_[0].ctrl.CtrlToData();
        UpdateEnabled();
    } else if (item == 1000 && code == BN_CLICKED) {
        // Apply reads first, last, target and mode, so the controls must be saved before it runs.
        SaveControls();
        Apply();
        End(1);
    } else if (item == 1001 && code == BN_CLICKED) {
        End(0);
    }
}

LRESULT cDataMoveDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_CLOSE ends the dialog with 0, the same result as control 1001.
    LRESULT handled = DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    return handled;
}
