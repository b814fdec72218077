// The pages of the database window. Every page edits one table through a
// working copy: an entry list on the left, the selected entry's fields on
// the right, bound to an edit buffer, and the buttons "新規", "クリア" and
// "データ数" under the list. Every command of a page ends with PSM_CHANGED to
// the sheet; only Commit writes the working copy back into the table.
//
// A page class derives from cDatabaseTablePage<Record>, registers its live
// instance with DialogClass<Page>::Attach in its constructor, attaches its
// own controls in AttachControls, handles its own buttons in OnPageButton
// and keeps its dependent controls right in UpdateControls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/dialogs/ctrl_element.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_instances.h"
#include "editor/listctrl/list_owner.h"
#include "engine/core/checked_access.h"
#include "platform/win/dialog.h"
#include "platform/win/property_sheet.h"


class cDatabasePage : public cListDialog {
public:
    // Items every page has (page_items::PageTemplate lays them out).
    enum : WORD {
        kFrame = 1006,   // hidden placeholder picture
        kNew = 1066,     // "新規"
        kClear = 1056,   // "クリア"
        kCount = 11071,  // "データ数"
    };

    // Window kind 2 (a sheet page) with the window manager.
    cDatabasePage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cDatabasePage() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override;

    // Copies the working copy into the table once the page's window exists.
    virtual void Commit() = 0;
    // PSN_SETACTIVE: the selected entry (or the first visible one) into the
    // edit buffer.
    virtual void OnSetActive() = 0;
    // Ranges, enables and dependent texts of the page.
    virtual void UpdateControls() {}

    int Initialised() const { return ready; }
    // The lists bound to vectors of the edit buffer.
    std::vector<cCtrlListBase*> nested;
    // Set by the database window on its first page: PSN_APPLY runs onApply
    // (false keeps the sheet open); WM_DESTROY runs onDestroy.
    std::function<bool()> onApply;
    std::function<void()> onDestroy;

protected:
    // The page's bound controls and nested lists, attached and registered.
    virtual void AttachControls() {}
    // Attaches a list bound to a vector of the edit buffer, with the list
    // instance's commands; it is refilled, never reloaded from a source.
    template <class List>
    void AddNested(List& list, int listInstance) {
        AttachCtrl(list);
        SetupInstanceCommands(list, listInstance);
        nested.push_back(&list);
    }
    // The nested lists show the edit buffer's vectors again from row 0.
    void RefillNested();
    // Before and after a command of the entry list or its buttons that may
    // load another entry into the edit buffer (whether or not it does).
    virtual void BeforeEntryOperation() {}
    virtual void AfterEntryOperation() { RefillNested(); }
    // The page's own buttons and notifications (after the protocol's).
    virtual void OnPageButton(WPARAM, LPARAM) {}
    // Work after the edit buffer was stored (or the command ran), once the
    // page is initialised.
    virtual void AfterCommand(WPARAM) {}
    // Ends the running command early: no UpdateControls, no storing and no
    // PSM_CHANGED; the lists still redraw.
    void EndCommandEarly() { endEarly_ = true; }

    virtual cCtrlListBase& Entries() = 0;
    // Attaches and registers the entry list.
    virtual void AddEntryList() = 0;
    // Visible entries (the working copy after the hidden ones).
    virtual int VisibleCount() const = 0;
    // "データ数" of the entry list; 1 when it was set.
    virtual int SetEntryCount(int count) = 0;
    virtual int AppendEntry() = 0;
    virtual int ClearEntries() = 0;

    // The entry list's instance: list box, first visible index and the
    // count limits, which are also those of "データ数".
    int instance_ = 0;
    const ListInstance* spec_ = nullptr;
    // "データ数" is a registered button: its click counts as a change.
    cCtrlButton countButton_;

private:
    bool IsEntryOperation(WPARAM wParam);
    bool endEarly_ = false;
};

template <class T>
class cDatabaseTablePage : public cDatabasePage {
public:
    // Enlarges the table to the first visible index plus one entry, then
    // takes the working copy.
    cDatabaseTablePage(WORD dialogId, cWindow* parent, cWindowGroup* group, std::vector<T>* table,
                       int listInstance)
        : cDatabasePage(dialogId, parent, group), table_(table) {
        instance_ = listInstance;
        spec_ = FindListInstance(listInstance);
        auto need = static_cast<std::size_t>(spec_->firstIndex + 1);
        if (table_->size() < need) table_->resize(need);
        work = *table_;
        SetInstanceDesc(entries, listInstance, table_, &work, &edit);
    }

    void Commit() override {
        if (hWnd && IsWindow(hWnd)) entries.CtrlToData();
    }
    void OnSetActive() override {
        int d = entries.hWnd ? entries.GetSelDataIndex() : -1;
        edit = VectorAt(work, d >= 0 ? d : spec_->firstIndex);
    }

    std::vector<T>* table_;
    std::vector<T> work;
    T edit{};
    cCtrlList<T> entries;

protected:
    cCtrlListBase& Entries() override { return entries; }
    void AddEntryList() override { AddList(entries); }
    int VisibleCount() const override { return static_cast<int>(work.size()) - spec_->firstIndex; }
    int SetEntryCount(int count) override { return entries.SetCount(count); }
    int AppendEntry() override { return entries.AppendNew(); }
    int ClearEntries() override { return entries.Clear(); }
};
