#include "editor/database/database_page.h"

#include "editor/dialogs/input_dialogs.h"

platform::DialogTemplate DatabasePageTemplate(WORD dialogId, const char* caption, WORD listId) {
    platform::DialogTemplate t;
    t.id = dialogId;
    t.caption = caption;
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.cx = 321;
    t.cy = 251;
    t.items = {
        {"STATIC", "", kIdPageFrame, SS_BITMAP, 0, 0, 10, 10},
        {"LISTBOX", "", listId, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL, 7, 7, 110, 212},
        {"BUTTON", "新規", kIdPageNew, WS_TABSTOP | BS_PUSHBUTTON, 7, 226, 34, 14},
        {"BUTTON", "クリア", kIdPageClear, WS_TABSTOP | BS_PUSHBUTTON, 45, 226, 34, 14},
        {"BUTTON", "データ数", kIdPageCount, WS_TABSTOP | BS_PUSHBUTTON, 83, 226, 34, 14},
    };
    return t;
}

cDatabasePage::cDatabasePage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cListDialog(dialogId, parent, 2, group) {
    storeOnChange = 1;
}

cDatabasePage::~cDatabasePage() = default;

void cDatabasePage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    ready = 0;
    cListDialog::OnInitDialog(wParam, lParam);
    if (HWND frame = GetDlgItem(hWnd, kIdPageFrame)) ShowWindow(frame, SW_HIDE);
    cCtrlListBase& list = Entries();
    AddEntryList();
    list.SetupCommands(kEntryAccelTable, kEntryMenu, 0, 1);
    editList = &list;
    cCtrlButton::Param count;
    cCtrlButton::SetParam(count, kIdPageCount);
    AddCtrl(countButton_, count);
    AttachControls();
    OnSetActive();
    for (cCtrlListBase* l : lists)
        if (l->ElementCount() > l->firstIndex) l->SetSel(0, 1);
    LoadControls();
    UpdateControls();
    ready = 1;
}

void cDatabasePage::OnOwnerCommand(WPARAM wParam, LPARAM lParam) {
    WORD item = LOWORD(wParam);
    bool clicked = HIWORD(wParam) == BN_CLICKED;
    cCtrlListBase& list = Entries();
    if (clicked && item == kIdPageNew) {
        if (AppendEntry()) RefreshOtherControls(&list);
    } else if (clicked && item == kIdPageClear) {
        if (ClearEntries()) RefreshOtherControls(&list);
    } else if (clicked && item == kIdPageCount) {
        int count = VisibleCount();
        if (ValueInputDialog(this, Group(), &count, spec_.minCount, spec_.maxCount, "データ数", &countButton_, 0) &&
            SetEntryCount(count))
            RefreshOtherControls(&list);
    }
    OnPageButton(wParam, lParam);
}

void cDatabasePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    endEarly_ = false;
    cDialog::OnCommand(wParam, lParam);
    OnPageCommand(wParam, lParam);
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
    LRESULT result = cListDialog::MsgProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == PSN_SETACTIVE) {
            OnSetActive();
        } else if (hdr->code == PSN_APPLY && onApply) {
            LONG_PTR answer = onApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
            if (IsWindow(hwnd)) SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, answer);
            return TRUE;
        }
    } else if (msg == WM_DESTROY && onDestroy) {
        onDestroy();
    }
    return result;
}
