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
#include "editor/listctrl/list_owner.h"
#include "engine/core/checked_access.h"
#include "platform/win/dialog.h"
#include "platform/win/property_sheet.h"

// Items every page has.
constexpr WORD kIdPageFrame = 1006;   // hidden placeholder picture
constexpr WORD kIdPageNew = 1066;     // "新規"
constexpr WORD kIdPageClear = 1056;   // "クリア"
constexpr WORD kIdPageCount = 11071;  // "データ数"
// The entry lists' accelerator table and popup menu (list mode 0, group 1);
// nested lists use table 108 and menu 115 (mode 1, group 1).
constexpr int kEntryAccelTable = 105;
constexpr int kEntryMenu = 112;
constexpr int kNestedAccelTable = 108;
constexpr int kNestedMenu = 115;

// The entry list of a page: its list box, the entries before the first
// visible one (never shown), and the count limits, which are also the
// limits of "データ数".
struct DatabaseListSpec {
    WORD listId = 0;
    int firstIndex = 1;
    int minCount = 1;
    int maxCount = 999;
};

// A page template (321 x 251 dialog units) holding the items every page has:
// the hidden frame picture, the entry list and the three buttons under it.
// Pages append their own items.
platform::DialogTemplate DatabasePageTemplate(WORD dialogId, const char* caption, WORD listId);

class cDatabasePage : public cListDialog {
public:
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
    // Set by the database window on its first page: PSN_APPLY runs onApply
    // (false keeps the sheet open); WM_DESTROY runs onDestroy.
    std::function<bool()> onApply;
    std::function<void()> onDestroy;

protected:
    // The page's bound controls and nested lists, attached and registered.
    virtual void AttachControls() {}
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

    DatabaseListSpec spec_;
    // "データ数" is a registered button: its click counts as a change.
    cCtrlButton countButton_;

private:
    bool endEarly_ = false;
};

template <class T>
class cDatabaseTablePage : public cDatabasePage {
public:
    // Enlarges the table to the first visible index plus one entry, then
    // takes the working copy.
    cDatabaseTablePage(WORD dialogId, cWindow* parent, cWindowGroup* group, std::vector<T>* table,
                       const DatabaseListSpec& spec)
        : cDatabasePage(dialogId, parent, group), table_(table) {
        spec_ = spec;
        auto need = static_cast<std::size_t>(spec.firstIndex + 1);
        if (table_->size() < need) table_->resize(need);
        work = *table_;
        entries.desc.Set(spec.listId, table_, &work, &edit, 1,
                         [this](std::string& text, int index, const T& e) { ItemText(text, index, e); }, 1,
                         spec.minCount, spec.maxCount, spec.firstIndex, 1, 0);
    }

    void Commit() override {
        if (hWnd && IsWindow(hWnd)) entries.CtrlToData();
    }
    void OnSetActive() override {
        int d = entries.hWnd ? entries.GetSelDataIndex() : -1;
        edit = VectorAt(work, d >= 0 ? d : spec_.firstIndex);
    }

    // The entry's row text after its number: its name.
    virtual void ItemText(std::string& text, int, const T& e) { text = e.m_strName; }

    std::vector<T>* table_;
    std::vector<T> work;
    T edit{};
    cCtrlList<T> entries;

protected:
    cCtrlListBase& Entries() override { return entries; }
    void AddEntryList() override { AddList(entries); }
    int VisibleCount() const override { return static_cast<int>(work.size()) - spec_.firstIndex; }
    int SetEntryCount(int count) override { return entries.SetCount(count); }
    int AppendEntry() override { return entries.AppendNew(); }
    int ClearEntries() override { return entries.Clear(); }
};
