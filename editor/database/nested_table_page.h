// Database pages with lists bound to a vector inside the edit buffer (the
// animations of a set, sword positions, effect frames), and pages that must
// know when another entry is loaded into the edit buffer.
//
// A nested list has no source: it is attached but not registered, so that
// reloading the other controls never reloads the entry list from the table;
// its selection changes and commands are handled here, and a command that
// changed its vector stores the edit buffer into the selected entry.
#pragma once

#include <new>
#include <vector>

#include "editor/database/database_page.h"
#include "editor/listctrl/list_instances.h"
#include "platform/input/keyboard_state.h"

template <class T>
class cNestedTablePage : public cDatabaseTablePage<T> {
public:
    using Base = cDatabaseTablePage<T>;
    using Base::Base;

    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override {
        entryOperation_ = IsEntryOperation(wParam);
        if (entryOperation_) BeforeEntryOperation();
        Base::OnOwnerCommand(wParam, lParam);
    }

    void OnPageCommand(WPARAM wParam, LPARAM lParam) override {
        Base::OnPageCommand(wParam, lParam);
        if (entryOperation_) {
            RefillNested();
            AfterEntryOperation();
        }
        for (cCtrlListBase* list : nested) {
            if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == list->id) list->OnSelChange();
            if (list->HasCommands() && (list->OnAccelCommand(wParam) || list->OnMenuCommand(wParam))) {
                this->entries.StoreEditBuffer();
                break;
            }
        }
    }

    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if ((msg == WM_RBUTTONUP || msg == WM_MOUSEMOVE) && this->RightClicked()) {
            POINT at;
            if (::GetCursorPos(&at)) ShowPopupAt(at);
        }
        return Base::MsgProc(hwnd, msg, wParam, lParam);
    }

    // The popup menu of the entry list, or else of a nested list with
    // commands, when the point is over one of their rows.
    cCtrlListBase* ShowPopupAt(POINT screen) {
        if (cCtrlListBase* list = this->ShowListMenu(screen)) return list;
        for (cCtrlListBase* list : nested) {
            if (!list->HasCommands() || !list->SelectAtPoint(screen)) continue;
            if (list->popupMenu) {
                this->cursorX = screen.x;
                this->cursorY = screen.y;
                this->PopupMenu(list->popupMenu);
            }
            return list;
        }
        return nullptr;
    }

    // The selected data index of the entry list, -1 for none.
    int SelectedIndex() const {
        const int d = this->entries.GetSelDataIndex();
        return d >= 0 && d < static_cast<int>(this->work.size()) ? d : -1;
    }

    std::vector<cCtrlListBase*> nested;

protected:
    // Attaches a list bound to a vector of the edit buffer, with the
    // commands of its list instance.
    template <class List>
    void AddNested(List& list, int listInstance) {
        this->AttachCtrl(list);
        SetupInstanceCommands(list, listInstance);
        nested.push_back(&list);
    }
    // After another entry was loaded: the nested lists show its vectors from
    // their first row.
    void RefillNested() {
        for (cCtrlListBase* list : nested) {
            list->Refill();
            if (list->multi)
                list->ResetSel(0, 0);
            else
                list->SetSel(0, 0);
            list->SyncSel();
        }
    }
    // Around every command that may load another entry (a selection change
    // of the entry list, "新規", "クリア", "データ数" and the entry list's
    // accelerator and menu commands), whether or not it changed anything.
    virtual void BeforeEntryOperation() {}
    virtual void AfterEntryOperation() {}

    // The element at a nested list's current row edited in its dialog,
    // which is given the element itself; 1 on OK.
    template <class Dlg, class E>
    int EditNested(cCtrlList<E>& list, WORD dialogId) {
        const int row = list.GetSelDataIndex();
        if (!list.work || row < 0 || row >= static_cast<int>(list.work->size())) return 0;
        E* record = &(*list.work)[static_cast<std::size_t>(row)];
        ListDialogRequest request{dialogId, this, nullptr, this->Group(), &list, 1};
        return list.EditWithDialog(
            [record](const ListDialogRequest& r) -> cDialog* {
                return new (std::nothrow) Dlg(r.dialogId, r.parent, 1, r.group, r.anchor, r.center, record);
            },
            request, 0);
    }
    // The insert, edit and delete buttons of a nested list and its double
    // click; each change that went through goes into the selected entry.
    template <class Dlg, class E>
    void NestedListButtons(WPARAM wParam, cCtrlList<E>& list, WORD insertId, WORD editId, WORD deleteId,
                           WORD dialogId) {
        const WORD item = LOWORD(wParam), code = HIWORD(wParam);
        int changed = 0;
        if ((item == editId && code == BN_CLICKED) || (item == list.id && code == LBN_DBLCLK))
            changed = EditNested<Dlg>(list, dialogId);
        else if (item == insertId && code == BN_CLICKED)
            changed = list.InsertThenEdit([&] { return EditNested<Dlg>(list, dialogId); });
        else if (item == deleteId && code == BN_CLICKED)
            changed = list.Delete(-1, 0);
        if (changed) this->entries.StoreEditBuffer();
    }

private:
    bool IsEntryOperation(WPARAM wParam) const {
        const cCtrlList<T>& list = this->entries;
        const WORD item = LOWORD(wParam), code = HIWORD(wParam);
        if (item == list.id) return code == LBN_SELCHANGE;
        if (code == BN_CLICKED && (item == kIdPageNew || item == kIdPageClear || item == kIdPageCount)) return true;
        if (!list.HasCommands() || code > 1) return false;
        for (WORD id : list.accelIds)
            if (id && id == item) return true;
        for (WORD id : list.menuIds)
            if (id && id == item) return true;
        return false;
    }

    bool entryOperation_ = false;
};
