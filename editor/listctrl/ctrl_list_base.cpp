/*
 * Keeps a Win32 list box in step with an element list and its selection, for a control whose
 * element type is supplied by virtual methods. Refill rebuilds every row from ElementText and then
 * restores the top row, caret, anchor and selection from member state. SyncSel enforces a
 * selection when allowNoSel is 0, writes it to the box and turns drawing back on. OnSelChange and
 * SelectAtPoint read the box's state back into curRow and selFlags and load the chosen element.
 * Keys, accelerator ids and menu ids are mapped to an operation index for RunOperation, and
 * element dialogs are looked up in a registry keyed by dialog id.
 */
#include "editor/listctrl/ctrl_list_base.h"

#include <algorithm>

#include "editor/dialogs/text_utils.h"
#include "editor/listctrl/list_commands.h"
#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/window/dialog.h"

namespace {

LRESULT Send(HWND list, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(list, msg, w, l); }
// Widens through LONG_PTR so a row of -1 reaches the list box sign-extended to all ones, which
// list box messages take as no row.
WPARAM Row(int row) { return static_cast<WPARAM>(static_cast<LONG_PTR>(row)); }

// The key of each operation on the key-down route, and whether it needs Ctrl.
struct OpKey {
    int key;
    bool ctrl;
};
// Indexed by ListOp. Append and Insert share Ctrl+I, and Clear and Delete share Delete.
const OpKey kOpKeys[kListOpCount] = {{'X', true}, {'C', true}, {'V', true}, {'I', true},
                                     {'I', true}, {VK_DELETE, false}, {VK_DELETE, false}};

// Built on first call, so RegisterListDialog works from any caller without depending on
// initialization order within this file.
std::vector<std::pair<WORD, ListDialogMaker>>& Makers() {
    static std::vector<std::pair<WORD, ListDialogMaker>> makers;
    return makers;
}

// A null group, or a mode other than 1 or 2, leaves the windows as they are; WindowsOn undoes
// exactly what this did.
void WindowsOff(cWindowGroup* group, int groupMode) {
    if (!group) return;
    if (groupMode == 1) group->Show(0);
    if (groupMode == 2) group->Enable(0);
}

void WindowsOn(cWindowGroup* group, int groupMode) {
    if (!group) return;
    if (groupMode == 1) group->Show(1);
    if (groupMode == 2) group->Enable(1);
}

}  // namespace

// Registering an id again replaces its maker in place, so each id has at most one entry. A null
// maker can be stored, but FindListDialog skips it.
void RegisterListDialog(WORD dialogId, ListDialogMaker maker) {
    for (auto& m : Makers())
        if (m.first == dialogId) {
            m.second = std::move(maker);
            return;
        }
    Makers().emplace_back(dialogId, std::move(maker));
}

// The pointer points into the registry vector, so registering a new id can reallocate the vector
// and invalidate it.
const ListDialogMaker* FindListDialog(WORD dialogId) {
    for (auto& m : Makers())
        if (m.first == dialogId && m.second) return &m.second;
    return nullptr;
}

// The windows are switched off before the dialog is made and on again on every path after the row
// check. The holder sees the dialog while it runs and null once it is deleted.
int cCtrlListBase::EditWithDialog(const ListDialogMaker& make, const ListDialogRequest& request, int groupMode,
                                  const std::function<void(cDialog*)>& holder) {
    if (GetSelDataIndex() == -1) return 0;
    WindowsOff(request.group, groupMode);
    // A null maker is treated like a maker that fails: the memory error path follows.
    cDialog* dlg = make ? make(request) : nullptr;
    if (holder) holder(dlg);
    if (!dlg) {
        MemoryErrorQuit();
        WindowsOn(request.group, groupMode);
        return 0;
    }
    // Only OK confirms; a dialog ended any other way was cancelled.
    int result = dlg->DoModal(0) == IDOK ? IDOK : 0;
    delete dlg;
    if (holder) holder(nullptr);
    // Only a confirmed edit rebuilds the rows and the selection, because the element may have
    // changed.
    if (result) {
        Refill();
        SyncSel();
    }
    WindowsOn(request.group, groupMode);
    return result;
}

// The parent is the owner dialog. With no anchor and center 1, the dialog anchors on this list.
int cCtrlListBase::EditByRegisteredDialog(WORD dialogId, void* context, cWindowGroup* group, int groupMode,
                                          int center, cCtrl* anchor) {
    const ListDialogMaker* make = FindListDialog(dialogId);
    if (!make || GetSelDataIndex() == -1) return 0;
    ListDialogRequest request{dialogId, dialog, context, group, DialogAnchor(anchor, center), center};
    return EditWithDialog(*make, request, groupMode);
}

cCtrlListBase::cCtrlListBase() {
    kind = kList;
    // The separator row shows 64 dashes unless the owner replaces separatorText.
    separatorText.assign(64, '-');
}

cCtrlListBase::~cCtrlListBase() {
    // A list box that outlives its control gets its own procedure back.
    if (subclassed_ && IsWindow(subclassed_) && GetPropA(subclassed_, kCtrlListProp) == this) {
        SetWindowLongPtrA(subclassed_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prevProc));
        RemovePropA(subclassed_, kCtrlListProp);
    }
    // popupMenu is a submenu of menuRoot_, so it goes with it.
    if (menuRoot_) DestroyMenu(menuRoot_);
}

std::int32_t& cCtrlListBase::Flag(int row) { return VectorAt(selFlags, row); }

int cCtrlListBase::AnyFlagSet() const {
    return std::any_of(selFlags.begin(), selFlags.end(), [](std::int32_t f) { return f != 0; }) ? 1 : 0;
}

// A negative n clamps to 0. New flags start at 0, and existing flags keep their values.
void cCtrlListBase::ResizeFlags(int n) {
    selFlags.resize(static_cast<std::size_t>(std::max(n, 0)), 0);
    keptFlags.resize(static_cast<std::size_t>(std::max(n, 0)), 0);
}

void cCtrlListBase::Subclass() {
    // Row i must stay element firstIndex + i, which sorting would break.
    RemoveStyle(LBS_SORT);
    // A second call on the same window returns here, so prevProc is never overwritten with
    // CtrlListProc itself, which would call itself forever.
    if (!hWnd || subclassed_ == hWnd) return;
    // The property is set before the procedure is swapped, so the first message already finds the
    // control.
    SetPropA(hWnd, kCtrlListProp, this);
    prevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CtrlListProc)));
    subclassed_ = hWnd;
}

// Messages reach the control through the window property. A window without it falls back to the
// default procedure.
LRESULT cCtrlListBase::CtrlListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* list = static_cast<cCtrlListBase*>(GetPropA(hwnd, kCtrlListProp));
    if (!list) return DefWindowProc(hwnd, msg, wParam, lParam);
    WNDPROC previous = list->prevProc;
    // On destruction the old procedure and the property are removed first, yet the message still
    // goes to the old procedure below.
    if (msg == WM_DESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(hwnd, kCtrlListProp);
        list->subclassed_ = nullptr;
    } else if (msg == WM_VSCROLL) {
        // Read before the old procedure handles the message, so topRow holds the top row from
        // before this scroll step.
        list->topRow = static_cast<std::int32_t>(Send(hwnd, LB_GETTOPINDEX));
    }
    return previous ? CallWindowProc(previous, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

int cCtrlListBase::IsSeparatorRow(int row) const {
    // The separator sits right after the last data row. With 5 elements and firstIndex 1, the data
    // rows are 0 to 3 and the separator is row 4.
    return separatorRow && row == ElementCount() - firstIndex ? 1 : 0;
}

int cCtrlListBase::GetCount() const { return static_cast<int>(Send(hWnd, LB_GETCOUNT)); }

// The returned text lives in a member buffer. Numbers count from 1 at firstIndex: index 3 with
// firstIndex 1 shows 3.
const std::string& cCtrlListBase::RowText(int index, int digits) {
    rowText_.clear();
    ElementText(rowText_, index);
    if (numberPrefix) {
        NumToStr(numberText_, index - firstIndex + 1, digits);
        FormatString(line_, "%s %s", numberText_.c_str(), rowText_.c_str());
        return line_;
    }
    // Row texts stay within the formatting buffer, as numbered ones do.
    if (rowText_.size() > 5119) rowText_.resize(5119);
    return rowText_;
}

int cCtrlListBase::RowDigits() const {
    // Negative data counts clamp to 0. No numbering gives 0 digits.
    return numberPrefix ? DigitCount(std::max(ElementCount() - firstIndex, 0)) : 0;
}

// LB_RESETCONTENT drops the box's selection and scroll position, so they are rebuilt afterwards
// from topRow, curRow, anchorRow and selFlags. Digits are computed once so that every row uses the
// same width.
void cCtrlListBase::Refill() {
    int count = ElementCount();
    int digits = RowDigits();
    Send(hWnd, LB_RESETCONTENT);
    for (int i = firstIndex; i < count; ++i)
        Send(hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowText(i, digits).c_str()));
    if (separatorRow) Send(hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(separatorText.c_str()));
    Send(hWnd, LB_SETTOPINDEX, Row(topRow));
    if (multi) {
        // The rows were added unselected: only the selected ones are told.
        for (int i = 0; i < FlagCount(); ++i)
            if (selFlags[static_cast<std::size_t>(i)]) Send(hWnd, LB_SETSEL, 1, i);
        Send(hWnd, LB_SETCARETINDEX, Row(curRow));
        Send(hWnd, LB_SETANCHORINDEX, Row(anchorRow));
    } else {
        Send(hWnd, LB_SETCURSEL, Row(curRow));
    }
}

void cCtrlListBase::ApplyFlags() {
    // Each row the list box has gets its flag; rows past the flags keep
    // their state, as a message a flag leaves them.
    const int rows = GetCount();
    if (FlagCount() < rows) {
        for (int i = 0; i < FlagCount(); ++i) Send(hWnd, LB_SETSEL, selFlags[static_cast<std::size_t>(i)] ? 1 : 0, i);
        return;
    }
    // Index -1 deselects every row in one message before only the set flags are selected.
    Send(hWnd, LB_SETSEL, FALSE, -1);
    for (int i = 0; i < rows; ++i)
        if (selFlags[static_cast<std::size_t>(i)]) Send(hWnd, LB_SETSEL, TRUE, i);
}

// With allowNoSel 0 in a multi-select box, flags longer than the rows are trimmed first. For
// example, 3 rows with flags 0,1,0,1 become 0,1,0, and all-zero trimmed flags select row 0.
void cCtrlListBase::SyncSel() {
    if (multi) {
        if (!allowNoSel) {
            int rows = GetCount();
            if (FlagCount() > rows) {
                selFlags.resize(static_cast<std::size_t>(std::max(rows, 0)));
                keptFlags.resize(static_cast<std::size_t>(std::max(rows, 0)), 0);
                if (!AnyFlagSet()) {
                    if (!selFlags.empty()) selFlags[0] = 1;
                    curRow = 0;
                }
            }
            // An empty selection takes back the last synced flags when their size still matches,
            // and falls to row 0 otherwise. The anchor follows the caret.
            if (!AnyFlagSet()) {
                if (selFlags.size() == keptFlags.size()) {
                    selFlags = keptFlags;
                    curRow = keptRow;
                    if (!AnyFlagSet() && !selFlags.empty()) selFlags[0] = 1;
                } else {
                    if (selFlags.empty()) selFlags.resize(1, 0);
                    selFlags[0] = 1;
                    curRow = 0;
                }
                anchorRow = curRow;
            }
        }
        ApplyFlags();
        Send(hWnd, LB_SETANCHORINDEX, Row(anchorRow));
        Send(hWnd, LB_SETCARETINDEX, Row(curRow));
        Send(hWnd, LB_SETTOPINDEX, Row(topRow));
        // keptFlags and keptRow record what was last written, for the next restore.
        keptFlags = selFlags;
    } else {
        if (!allowNoSel) {
            // The single-select fallback order is the last synced row, then row 0. A row past the
            // end also becomes 0.
            if (curRow == -1) curRow = keptRow == -1 ? 0 : keptRow;
            if (curRow >= GetCount()) curRow = 0;
        }
        Send(hWnd, LB_SETCURSEL, Row(curRow));
        Send(hWnd, LB_SETTOPINDEX, Row(topRow));
    }
    keptRow = curRow;
    // Turns drawing back on, ending any WM_SETREDRAW FALSE sent before the changes.
    Send(hWnd, WM_SETREDRAW, TRUE);
}

void cCtrlListBase::SetSel(int row, int load) {
    curRow = row;
    // The unsigned compare sends both negative rows and rows past RowCount to -1. With RowCount 5,
    // row 7 gives -1.
    if (row == -1 && !allowNoSel) curRow = 0;
    if (static_cast<unsigned>(curRow) >= static_cast<unsigned>(std::max(RowCount(), 0))) curRow = -1;
    if (load) LoadEditBuffer();
    if (!multi) {
        Send(hWnd, LB_SETCURSEL, Row(curRow));
        return;
    }
    // The row is added to the flags without clearing the others; ResetSel clears them first. With
    // no flags, curRow becomes -1.
    if (static_cast<unsigned>(curRow) < static_cast<unsigned>(FlagCount()))
        Flag(curRow) = 1;
    else
        curRow = FlagCount() - 1;
    Send(hWnd, LB_SETSEL, TRUE, curRow);
    Send(hWnd, LB_SETCARETINDEX, Row(curRow));
    anchorRow = curRow;
    Send(hWnd, LB_SETANCHORINDEX, Row(anchorRow));
}

void cCtrlListBase::ResetSel(int row, int load) {
    // Caret, anchor and every flag are cleared in both the control and the box, so SetSel leaves
    // exactly one row selected.
    if (multi) {
        curRow = -1;
        Send(hWnd, LB_SETCARETINDEX, Row(-1));
        anchorRow = -1;
        Send(hWnd, LB_SETANCHORINDEX, Row(-1));
        std::fill(selFlags.begin(), selFlags.end(), 0);
        ApplyFlags();
    }
    SetSel(row, load);
}

void cCtrlListBase::SelectNext(int load) {
    // From no selection (-1), next is row 0.
    int next = curRow + 1;
    // No row after the current one: nothing to select.
    if (next < 0 || next >= RowCount()) return;
    if (multi) {
        // The flags grow to the row count when next lies beyond them, so Flag(next) stays in
        // range.
        if (next >= FlagCount()) ResizeFlags(RowCount());
        std::fill(selFlags.begin(), selFlags.end(), 0);
        Flag(next) = 1;
    }
    SetSel(next, load);
}

int cCtrlListBase::OnSelChange() {
    topRow = static_cast<std::int32_t>(Send(hWnd, LB_GETTOPINDEX));
    if (!multi) {
        curRow = GetSelIndex();
    } else {
        int n = GetCount();
        // The flags are rebuilt from the box's state. keptFlags only follows the size and keeps
        // its values.
        selFlags.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
        keptFlags.resize(static_cast<std::size_t>(std::max(n, 0)), 0);
        // The selected rows read at once, as a row's LB_GETSEL tells each.
        const int selected = static_cast<int>(Send(hWnd, LB_GETSELCOUNT));
        if (selected > 0) {
            selRows_.resize(static_cast<std::size_t>(selected));
            const int got = static_cast<int>(
                Send(hWnd, LB_GETSELITEMS, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(selRows_.data())));
            for (int k = 0; k < got && k < selected; ++k) {
                const int row = selRows_[static_cast<std::size_t>(k)];
                if (row >= 0 && row < n) selFlags[static_cast<std::size_t>(row)] = 1;
            }
        }
        curRow = static_cast<std::int32_t>(Send(hWnd, LB_GETCARETINDEX));
        anchorRow = static_cast<std::int32_t>(Send(hWnd, LB_GETANCHORINDEX));
        if (HasEditBuffer()) {
            // The range check comes first, so Flag is never reached with a row outside the flags.
            if (curRow < 0 || curRow >= n || !Flag(curRow)) {
                auto it = std::find_if(selFlags.begin(), selFlags.end(), [](std::int32_t f) { return f != 0; });
                if (it != selFlags.end()) curRow = static_cast<std::int32_t>(it - selFlags.begin());
            }
            // With an edit buffer, the caret is on the first selected row and the anchor matches
            // it.
            Send(hWnd, LB_SETCARETINDEX, Row(curRow));
            Send(hWnd, LB_SETANCHORINDEX, Row(curRow));
        }
    }
    // No selection and the separator row both give 0, loading the default into an edit buffer. A
    // data row loads element firstIndex + curRow: with firstIndex 1 and curRow 2, element 3.
    int dataRows = ElementCount() - firstIndex;
    if (curRow < 0 || curRow >= dataRows) {
        if (HasEditBuffer()) {
            LoadDefault();
            Refill();
        }
        return 0;
    }
    LoadElement(firstIndex + curRow);
    Refill();
    return 1;
}

int cCtrlListBase::SelectAtPoint(POINT screen) {
    if (!hWnd || !ContainsPoint(screen)) return 0;
    topRow = static_cast<std::int32_t>(Send(hWnd, LB_GETTOPINDEX));
    // The row under the point, by the list box's own row geometry; the
    // border belongs to the nearest row.
    POINT client = screen;
    ScreenToClient(hWnd, &client);
    RECT area;
    ::GetClientRect(hWnd, &area);
    // x is kept inside the client width and y not above the top, so a point on the border still
    // maps to a row.
    client.x = std::clamp<LONG>(client.x, 0, std::max<LONG>(area.right - 1, 0));
    if (client.y < 0) client.y = 0;
    LRESULT hit = Send(hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    // A nonzero high word means the point is below the last item.
    if (HIWORD(hit)) return 0;
    int row = LOWORD(hit);
    int count = GetCount();
    if (row < 0 || row >= count) return 0;
    if (multi) {
        Send(hWnd, LB_SETANCHORINDEX, Row(row));
        Send(hWnd, LB_SETCARETINDEX, Row(row));
        selFlags.resize(static_cast<std::size_t>(count), 0);
        keptFlags.resize(static_cast<std::size_t>(count), 0);
        // Clicking a row that is already selected keeps a multi-row selection; any other row
        // replaces it.
        if (Flag(row)) {
            Send(hWnd, LB_SETSEL, TRUE, row);
        } else {
            std::fill(selFlags.begin(), selFlags.end(), 0);
            Flag(row) = 1;
            ApplyFlags();
        }
    } else {
        Send(hWnd, LB_SETCURSEL, Row(row));
    }
    curRow = row;
    SetFocus(hWnd);
    LoadEditBuffer();
    // The owner gets the same notification as a user selection change.
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
    return 1;
}

int cCtrlListBase::GetSelIndex() const {
    if (GetCount() <= 0) return -1;
    if (!multi) return static_cast<int>(Send(hWnd, LB_GETCURSEL));
    // In a multi-select box the caret counts only while its flag is set; selFlags, not the box,
    // decides.
    auto caret = static_cast<int>(Send(hWnd, LB_GETCARETINDEX));
    if (caret >= 0 && caret < FlagCount() && selFlags[static_cast<std::size_t>(caret)]) return caret;
    return -1;
}

int cCtrlListBase::GetSelDataIndex() const {
    int row = GetSelIndex();
    // Maps a row to an element index. The separator row and no selection both give -1.
    if (row < 0 || row >= ElementCount() - firstIndex) return -1;
    return row + firstIndex;
}

int cCtrlListBase::GetCaretIndex() const { return static_cast<int>(Send(hWnd, LB_GETCARETINDEX)); }
int cCtrlListBase::GetAnchorIndex() const { return static_cast<int>(Send(hWnd, LB_GETANCHORINDEX)); }

void cCtrlListBase::OnKillFocus() { Send(hWnd, LB_SETCURSEL, Row(curRow)); }

void cCtrlListBase::RegisterTable(int tableId) {
    RegisterListAccelerators();
    // commandsSet becomes 1 even when there is no owner dialog to register with.
    if (dialog) dialog->AddAccelerator(hWnd, tableId);
    commandsSet = 1;
}

void cCtrlListBase::LoadPopupMenu(int menuId) {
    if (menuRoot_) DestroyMenu(menuRoot_);
    menuRoot_ = LoadListMenu(menuId);
    // A failed load leaves both handles null, and the earlier menu is still destroyed.
    popupMenu = menuRoot_ ? GetSubMenu(menuRoot_, 0) : nullptr;
    commandsSet = 1;
}

int cCtrlListBase::SetAccelIds(int tableId, int mode, int group) {
    // The table is registered before the ids are looked up, so a failed lookup keeps the previous
    // accelIds and still marks commands as set.
    RegisterTable(tableId);
    ListCmdIds ids;
    if (!ListAccelIds(mode, group, &ids)) {
        DebugErrBoxF("アクセラレータのIDが用意されていません！");
        return 0;
    }
    SetAccelIdList(ids);
    return 1;
}

int cCtrlListBase::SetMenuIds(int menuId, int mode, int group) {
    LoadPopupMenu(menuId);
    ListCmdIds ids;
    if (!ListMenuIds(mode, group, &ids)) {
        DebugErrBoxF("ポップアップメニューのIDが用意されていません！");
        return 0;
    }
    SetMenuIdList(ids);
    return 1;
}

int cCtrlListBase::SetupCommands(int tableId, int menuId, int mode, int group) {
    // Both run even when the first fails. The result is 1 only when both succeed.
    int accel = SetAccelIds(tableId, mode, group);
    int menu = SetMenuIds(menuId, mode, group);
    return accel && menu ? 1 : 0;
}

void cCtrlListBase::SetAccel(int tableId, const ListCmdIds& ids) {
    RegisterTable(tableId);
    SetAccelIdList(ids);
}

void cCtrlListBase::SetMenu(int menuId, const ListCmdIds& ids) {
    LoadPopupMenu(menuId);
    SetMenuIdList(ids);
}

void cCtrlListBase::OnKeyDown(int key, LPARAM, int ctrlHeld) {
    for (int op = 0; op < kListOpCount; ++op) {
        WORD cmd = accelIds[static_cast<std::size_t>(op)];
        if (!cmd || (kOpKeys[op].ctrl && !ctrlHeld)) continue;
        if (key == kOpKeys[op].key) SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
    }
}

int cCtrlListBase::RunCommand(const ListCmdIds& ids, WPARAM wParam) {
    // Commands act only while the list box has focus.
    if (!hWnd || GetFocus() != hWnd) return 0;
    WORD cmd = LOWORD(wParam);
    // Id 0 is rejected before the search, so unset slots, such as the default menu's Append, never
    // match.
    if (!cmd) return 0;
    for (int op = 0; op < kListOpCount; ++op)
        if (ids[static_cast<std::size_t>(op)] == cmd) return RunOperation(op) ? 1 : 0;
    return 0;
}
