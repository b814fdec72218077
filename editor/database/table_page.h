// The common part of the database pages: an entry list over a working copy
// of one table, an edit buffer for the selected entry, "新規", "クリア" and
// "データ数", every change stored into the working copy, and the table
// written only by Commit.
#pragma once

#include <cstddef>
#include <vector>

#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_instances.h"
#include "editor/listctrl/list_owner.h"
#include "platform/input/keyboard_state.h"

// The page notices of the property sheet.
constexpr UINT kPageNoticeSetActive = static_cast<UINT>(-200);
constexpr UINT kPageNoticeApply = static_cast<UINT>(-202);

enum : WORD { kIdPageNew = 1066, kIdPageClear = 1056, kIdPageCount = 11071 };

template <class T>
class cTablePage : public cListDialog {
public:
    // The live table is enlarged to `ensured` default entries when it holds
    // fewer; the working copy is taken from it.
    cTablePage(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, std::vector<T>* liveTable,
               int listInstance, std::size_t ensured)
        : cListDialog(identifier, parent, dialogKind, group), table(liveTable), instance(listInstance) {
        storeOnChange = 1;
        if (table->size() < ensured) table->resize(ensured);
        work = *table;
        SetInstanceDesc(entries, instance, table, &work, &edit);
        SizeCtrls(countButton, 1);
        countButton[0].SetParam(kIdPageCount);
    }

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        cDialog::OnInitDialog(wParam, lParam);
        AddList(entries);
        SetupInstanceCommands(entries, instance);
        editList = &entries;
        AddCtrls(countButton);
        AttachPageControls();
        OnSetActive();
        entries.SetSel(0, 1);
        LoadControls();
        RefillNested();
        UpdateControls();
        AfterInit();
        ready = 1;
    }

    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override {
        const WORD item = LOWORD(wParam);
        entryOperation = IsEntryOperation(wParam);
        if (entryOperation) BeforeEntryOperation();
        if (HIWORD(wParam) == BN_CLICKED) {
            int done = -1;
            if (item == kIdPageNew) done = entries.AppendNew();
            if (item == kIdPageClear) done = entries.Clear();
            if (item == kIdPageCount) done = SetCount();
            if (done == 1) RefreshOtherControls(&entries);
        }
        PageCommand(wParam, lParam);
    }

    void OnPageCommand(WPARAM wParam, LPARAM lParam) override {
        cListDialog::OnPageCommand(wParam, lParam);
        if (entryOperation) {
            RefillNested();
            AfterEntryOperation();
        }
        for (cCtrlListBase* list : nested) {
            if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == list->id) list->OnSelChange();
            // A nested list's own commands change the edit buffer's vector,
            // which goes into the selected entry at once.
            if (list->HasCommands() && (list->OnAccelCommand(wParam) || list->OnMenuCommand(wParam))) {
                entries.StoreEditBuffer();
                break;
            }
        }
        if (ready && !stopCommand) UpdateControls();
    }

    // A command that may load another entry into the edit buffer: a
    // selection change of the entry list, "新規", "クリア", "データ数" and the
    // entry list's accelerator and menu commands.
    bool IsEntryOperation(WPARAM wParam) const {
        const WORD item = LOWORD(wParam), code = HIWORD(wParam);
        if (item == entries.id) return code == LBN_SELCHANGE;
        if (code == BN_CLICKED && (item == kIdPageNew || item == kIdPageClear || item == kIdPageCount)) return true;
        if (!entries.HasCommands() || code > 1) return false;
        for (WORD id : entries.accelIds)
            if (id && id == item) return true;
        for (WORD id : entries.menuIds)
            if (id && id == item) return true;
        return false;
    }

    void StoreChangedValues() override {
        if (!stopCommand) cListDialog::StoreChangedValues();
    }

    void OnCommand(WPARAM wParam, LPARAM lParam) override {
        stopCommand = 0;
        cListDialog::OnCommand(wParam, lParam);
        if (ready && !stopCommand) AfterStore();
        stopCommand = 0;
    }

    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = DefProc(hwnd, msg, wParam, lParam);
        if ((msg == WM_RBUTTONUP || msg == WM_MOUSEMOVE) && RightClicked()) {
            POINT at;
            if (::GetCursorPos(&at)) ShowPopupAt(at);
        }
        if (msg == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == kPageNoticeSetActive)
            OnSetActive();
        return result;
    }

    // The popup menu of the entry list, or else of a nested list with
    // commands, when the point is over one of their rows.
    cCtrlListBase* ShowPopupAt(POINT screen) {
        if (cCtrlListBase* list = ShowListMenu(screen)) return list;
        for (cCtrlListBase* list : nested) {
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

    // Attaches a list bound to a vector of the edit buffer; it is never
    // reloaded from a source, only refilled.
    template <class List>
    void AddNested(List& list, int listInstance) {
        AttachCtrl(list);
        SetupInstanceCommands(list, listInstance);
        nested.push_back(&list);
    }
    // After the edit buffer changed: the nested lists show its vectors from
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

    // The working-copy entry selected (the first visible one when none is)
    // into the edit buffer.
    void OnSetActive() {
        int d = entries.GetSelDataIndex();
        if (d < 0 || d >= static_cast<int>(work.size())) d = entries.desc.firstIndex;
        if (d >= 0 && d < static_cast<int>(work.size())) edit = VectorAt(work, d);
    }

    // The working copy into the table, once the page's window was made.
    virtual void Commit() {
        if (hWnd && IsWindow(hWnd)) entries.CtrlToData();
    }

    // The selected data index of the entry list, -1 for none.
    int SelectedIndex() const { return entries.GetSelDataIndex(); }

    std::vector<T>* table;
    std::vector<T> work;
    T edit;
    cCtrlList<T> entries;
    CtrlVector<cCtrlButton> countButton;
    std::vector<cCtrlListBase*> nested;
    int instance;
    // Set by a page command that ends the command at once: no update, no
    // store, no after-store work.
    int stopCommand = 0;
    bool entryOperation = false;

protected:
    virtual void AttachPageControls() {}
    virtual void UpdateControls() {}
    virtual void AfterInit() {}
    virtual void PageCommand(WPARAM, LPARAM) {}
    // Around every entry operation, whether or not it changed anything.
    virtual void BeforeEntryOperation() {}
    virtual void AfterEntryOperation() {}
    virtual void AfterStore() {}

private:
    int SetCount() {
        const int first = entries.desc.firstIndex;
        int n = static_cast<int>(work.size()) - first;
        if (!ValueInputDialog(this, Group(), &n, entries.desc.minCount, entries.desc.maxCount, "データ数",
                              &countButton[0].ctrl, 1))
            return 0;
        return entries.SetCount(n);
    }
};
