/*
 * Implements cListDialog's routing. A page command goes first to the owner, then, on a selection
 * change, to the list with that id, then to each list with commands until one handles it. A
 * right-button-up or mouse-move message for which RightClicked reports true opens the popup menu
 * at the cursor.
 */
#include "editor/listctrl/list_owner.h"

#include "platform/input/keyboard_state.h"

void cListDialog::OnPageCommand(WPARAM wParam, LPARAM lParam) {
    OnOwnerCommand(wParam, lParam);
    WORD item = LOWORD(wParam);
    if (HIWORD(wParam) == LBN_SELCHANGE)
        for (cCtrlListBase* list : lists)
            if (list->id == item) {
                list->OnSelChange();
                RefreshOtherControls(list);
                break;
            }
    for (cCtrlListBase* list : lists) {
        if (!list->HasCommands()) continue;
        // The accelerator id is tried before the menu id, and the loop stops at the first list
        // that handles the command, so when two lists share ids only the earlier-added one acts.
        if (list->OnAccelCommand(wParam) || list->OnMenuCommand(wParam)) {
            RefreshOtherControls(list);
            OnListChanged(list);
            break;
        }
    }
}

void cListDialog::StoreChangedValues() {
    cEdDialog::StoreChangedValues();
    if (editList) editList->StoreEditBuffer();
}

LRESULT cListDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_RBUTTONUP || msg == WM_MOUSEMOVE) {
        if (RightClicked()) {
            POINT at;
            if (::GetCursorPos(&at)) ShowListMenu(at);
        }
    }
    return result;
}

cCtrlListBase* cListDialog::ShowListMenu(POINT screen) {
    for (cCtrlListBase* list : lists) {
        if (!list->HasCommands() || !list->SelectAtPoint(screen)) continue;
        if (list->popupMenu) {
            cursorX = screen.x;
            cursorY = screen.y;
            PopupMenu(list->popupMenu);
        }
        return list;
    }
    return nullptr;
}
