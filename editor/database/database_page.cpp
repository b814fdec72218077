/*
 * Runs the protocol that every database page shares: building the page, the entry list's three
 * buttons, command dispatch, right-click menus and sheet notifications. OnCommand wraps any
 * command that may load another entry in BeforeEntryOperation and AfterEntryOperation. It lets the
 * first nested list that takes the command store the edit buffer. Then, if the page is ready and
 * the command did not end early, it updates controls, stores changed values and sends PSM_CHANGED.
 * ready stays 0 while OnInitDialog builds the page, so commands raised meanwhile skip those steps.
 */
#include "editor/database/database_page.h"

#include "editor/dialogs/input_dialogs.h"
#include "platform/input/keyboard_state.h"

cDatabasePage::cDatabasePage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cListDialog(dialogId, parent, 2, group) {
    storeOnChange = 1;
}

cDatabasePage::~cDatabasePage() = default;

void cDatabasePage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    ready = 0;
    cListDialog::OnInitDialog(wParam, lParam);
    if (HWND frame = GetDlgItem(hWnd, kFrame)) ShowWindow(frame, SW_HIDE);
    cCtrlListBase& list = Entries();
    AddEntryList();
    SetupInstanceCommands(list, instance_);
    editList = &list;
    cCtrlButton::Param count;
    cCtrlButton::SetParam(count, kCount);
    AddCtrl(countButton_, count);
    AttachControls();
    // In cDatabaseTablePage nothing is selected yet here, so the edit buffer gets the entry at
    // firstIndex before LoadControls displays it.
    OnSetActive();
    // Row 0 is selected only when the list holds at least one entry past firstIndex.
    if (list.ElementCount() > list.firstIndex) list.SetSel(0, 1);
    LoadControls();
    RefillNested();
    UpdateControls();
    ready = 1;
}

void cDatabasePage::OnOwnerCommand(WPARAM wParam, LPARAM lParam) {
    WORD item = LOWORD(wParam);
    bool clicked = HIWORD(wParam) == BN_CLICKED;
    cCtrlListBase& list = Entries();
    if (clicked && item == kNew) {
        if (AppendEntry()) RefreshOtherControls(&list);
    } else if (clicked && item == kClear) {
        if (ClearEntries()) RefreshOtherControls(&list);
    } else if (clicked && item == kCount) {
        int count = VisibleCount();
        // The dialog bounds the count by the instance's minCount and maxCount; controls refresh
        // only when it is confirmed and SetEntryCount reports 1.
        if (ValueInputDialog(this, Group(), &count, spec_->minCount, spec_->maxCount, "データ数", &countButton_, 0) &&
            SetEntryCount(count))
            RefreshOtherControls(&list);
    }
    // Runs after every owner command, the three buttons above included.
    OnPageButton(wParam, lParam);
}

void cDatabasePage::RefillNested() {
    for (cCtrlListBase* list : nested) {
        list->Refill();
        if (list->multi)
            list->ResetSel(0, 0);
        else
            list->SetSel(0, 0);
        list->SyncSel();
    }
}

bool cDatabasePage::IsEntryOperation(WPARAM wParam) {
    cCtrlListBase& list = Entries();
    WORD item = LOWORD(wParam), code = HIWORD(wParam);
    // For the entry list itself, only a selection change counts.
    if (item == list.id) return code == LBN_SELCHANGE;
    if (code == BN_CLICKED && (item == kNew || item == kClear || item == kCount)) return true;
    // Its accelerator and menu ids count only for notification codes 0 and 1, and zero ids in
    // those tables never match.
    if (!list.HasCommands() || code > 1) return false;
    for (WORD id : list.accelIds)
        if (id && id == item) return true;
    for (WORD id : list.menuIds)
        if (id && id == item) return true;
    return false;
}

void cDatabasePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    endEarly_ = false;
    cDialog::OnCommand(wParam, lParam);
    bool entryOperation = IsEntryOperation(wParam);
    if (entryOperation) BeforeEntryOperation();
    OnPageCommand(wParam, lParam);
    if (entryOperation && !endEarly_) AfterEntryOperation();
    for (cCtrlListBase* list : nested) {
        if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == list->id) list->OnSelChange();
        // A nested list's own commands change a vector of the edit buffer,
        // which goes into the selected entry at once.
        if (list->HasCommands() && (list->OnAccelCommand(wParam) || list->OnMenuCommand(wParam))) {
            Entries().StoreEditBuffer();
            // At most one nested list handles a command.
            break;
        }
    }
    if (!endEarly_ && ready) {
        UpdateControls();
        if (GetChangedCtrlId(wParam)) StoreChangedValues();
        AfterCommand(wParam);
    }
    RedrawList();
    if (!endEarly_ && hParent && IsWindow(hParent))
        SendMessage(hParent, PSM_CHANGED, reinterpret_cast<WPARAM>(hWnd), 0);
}

LRESULT cDatabasePage::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefProc(hwnd, msg, wParam, lParam);
    if ((msg == WM_RBUTTONUP || msg == WM_MOUSEMOVE) && RightClicked()) {
        // The entry list's popup menu, else that of a nested list, under the
        // cursor.
        POINT at;
        // The entry list's menu comes first. Nested lists are tried only when it shows none, and
        // the first one with commands that selects the row under the cursor ends the search, even
        // if it has no popup menu.
        if (::GetCursorPos(&at) && !ShowListMenu(at))
            for (cCtrlListBase* list : nested) {
                if (!list->HasCommands() || !list->SelectAtPoint(at)) continue;
                if (list->popupMenu) {
                    cursorX = at.x;
                    cursorY = at.y;
                    PopupMenu(list->popupMenu);
                }
                break;
            }
    }
    if (msg == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == PSN_SETACTIVE) {
            OnSetActive();
        } else if (hdr->code == PSN_APPLY && onApply) {
            // The apply answer replaces DefProc's result; every other message returns that result.
            return AnswerSheetApply(hwnd, onApply());
        }
    } else if (msg == WM_DESTROY && onDestroy) {
        onDestroy();
    }
    return result;
}
