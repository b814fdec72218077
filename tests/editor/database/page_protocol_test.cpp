/*
 * Tests the protocol that cDatabaseTablePage gives every database page, using two minimal pages in
 * one real property sheet. SetUp registers a template for each page id, and Open builds a
 * TwoPageSheet whose pages bind only a name edit to their edit buffer. The tests drive the sheet
 * through simulated clicks, typing and sheet messages. They then compare the page's working copy
 * (work), its edit buffer (edit), the list rows and the tables a_ and b_. The expected flow is
 * table to work when the sheet opens, edit to work on each command, and work to table only on
 * Commit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/database/database_page.h"
#include "editor/database/page_items.h"
#include "engine/window/sheet.h"
#include "game/records/media_records.h"
#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"

namespace {

constexpr WORD kTestPage = 7501;
constexpr WORD kTestPage2 = 7502;
// List id of the first page's template; the second page's list gets 1486 in SetUp.
constexpr WORD kList = 1232;
constexpr WORD kName = 1002;

// A page with only the name edit, as the real pages bind it.
template <WORD Id, class T, int Instance>
class NamePage : public cDatabaseTablePage<T> {
public:
    using cDatabaseTablePage<T>::edit;
    NamePage(cWindowGroup* group, std::vector<T>* table)
        : cDatabaseTablePage<T>(Id, nullptr, group, table, Instance) {
        DialogClass<NamePage>::Attach(this);
    }
    ~NamePage() override { DialogClass<NamePage>::Detach(this); }
    // One text control, bound to kName, writes into edit.m_strName; AddCtrls registers it so that
    // typing reaches the edit buffer and from there the working copy.
    void AttachControls() override {
        SizeCtrls(names, 1);
        names[0].SetParam(kName, &edit.m_strName, 12, 0);
        this->AddCtrls(names);
    }
    // Counters let tests confirm that the base class calls these hooks; afterCommands is checked
    // after typing.
    void UpdateControls() override { ++updates; }
    void AfterCommand(WPARAM) override { ++afterCommands; }
    CtrlVector<cCtrlText> names;
    int updates = 0;
    int afterCommands = 0;
};

class TwoPageSheet : public cSheet {
public:
    // Passes &sheet_ as the slot when registering with the group, and adds first before second, so
    // first is page 0 for PSM_SETCURSEL and GetCurPage.
    TwoPageSheet(cWindowGroup* group, TwoPageSheet** slot, std::vector<cEdPicture>* a, std::vector<cEdWorldChip>* b)
        : cSheet(2, nullptr, group), first(group, a), second(group, b) {
        identity = this;
        group->AddSheet(this, slot);
        AddPage(&first);
        AddPage(&second);
    }
    NamePage<kTestPage, cEdPicture, 10> first;     // pictures: entry 0 hidden
    NamePage<kTestPage2, cEdWorldChip, 15> second;  // world chips: from entry 0
};

std::vector<cEdPicture> Pictures(std::initializer_list<const char*> names) {
    std::vector<cEdPicture> v;
    for (const char* n : names) {
        v.emplace_back();
        v.back().m_strName = n;
    }
    return v;
}

std::vector<std::string> Names(const std::vector<cEdPicture>& v) {
    std::vector<std::string> names;
    for (const auto& e : v) names.push_back(e.m_strName);
    return names;
}

// Reads every list box row in order, separator row included.
std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buffer[256] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        rows.emplace_back(buffer);
    }
    return rows;
}

std::string GetWindowTextString(HWND h) {
    char text[256] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

using Strings = std::vector<std::string>;
// The separator row that ends each list: 64 dashes.
const std::string kDashes(64, '-');

class PageProtocol : public ::testing::Test {
protected:
    // Both pages get the same name edit at 150,20 with size 80 x 12; keys are released so that no
    // modifier held by an earlier test affects typing.
    void SetUp() override {
        for (WORD id : {kTestPage, kTestPage2}) {
            platform::DialogTemplate t = page_items::PageTemplate(id, id == kTestPage ? "one" : "two",
                                                              id == kTestPage ? kList : WORD{1486});
            t.items.push_back({"EDIT", "", kName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 150, 20, 80, 12});
            platform::RegisterDialogTemplate(t);
        }
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        platform::ReleaseAllKeys();
        beeps_ = platform::MessageBeepCount();
    }
    // The sheet registered itself in group_, so its entries are cleared after the sheet is
    // deleted.
    void TearDown() override {
        if (sheet_) {
            sheet_->DestroyWindow();
            delete sheet_;
        }
        group_.sheets.clear();
        platform::ClearDialogScripts();
        UnhookKeyboard();
        StopFlag = 0;
    }
    void Open() {
        sheet_ = new TwoPageSheet(&group_, &sheet_, &a_, &b_);
        // Create must report 1; apply_ holds the sheet's Apply button for enabled-state checks.
        ASSERT_EQ(sheet_->Create(), 1);
        apply_ = GetDlgItem(sheet_->hSheet, ID_APPLY_NOW);
    }
    NamePage<kTestPage, cEdPicture, 10>& First() { return sheet_->first; }
    HWND FirstList() { return GetDlgItem(First().hWnd, kList); }
    static void Click(cDialog& page, WORD id) { platform::UserClick(GetDlgItem(page.hWnd, id)); }
    void TypeName(cDialog& page, const char* text) {
        HWND edit = GetDlgItem(page.hWnd, kName);
        platform::UserFocus(edit);
        // Selecting all first makes the typed text replace the current name instead of adding to
        // it.
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, text);
    }
    int Beeps() const { return platform::MessageBeepCount() - beeps_; }

    cWindowGroup group_;
    TwoPageSheet* sheet_ = nullptr;
    std::vector<cEdPicture> a_ = Pictures({"hidden", "a", "b", "c"});
    std::vector<cEdWorldChip> b_;
    HWND apply_ = nullptr;
    int beeps_ = 0;
};

// Opening enlarges short tables (entry 0 hidden needs two entries, a page
// from 0 one); rows are numbered to the visible count's width and end with
// the separator row.
TEST_F(PageProtocol, OpeningEnlargesShortTablesAndShowsNumberedRows) {
    // Worked case: a one-entry table with entry 0 hidden grows to 2 entries, and the empty world
    // chip table grows to 1; the single visible entry is row "1 " (one digit), followed by the
    // separator.
    a_ = Pictures({"only"});
    Open();
    EXPECT_EQ(a_.size(), 2u);
    EXPECT_EQ(b_.size(), 1u);
    EXPECT_EQ(Rows(FirstList()), (Strings{"1 ", kDashes}));
    sheet_->DestroyWindow();
    delete sheet_;
    sheet_ = nullptr;
    group_.sheets.clear();

    // Eleven entries with entry 0 hidden give 10 visible ones, so numbers are two digits wide ("01
    // a" to "10 j"): 10 rows plus the separator make 11.
    a_ = Pictures({"x", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    // More entries than the page allows: the table keeps them all.
    Open();
    auto rows = Rows(FirstList());
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], "01 a");
    EXPECT_EQ(rows[9], "10 j");
    EXPECT_EQ(First().edit.m_strName, "a");
    EXPECT_EQ(GetWindowTextString(GetDlgItem(First().hWnd, kName)), "a");
}

// Typing stores into the working copy only, every command enables apply,
// and apply (only then) writes the table.
TEST_F(PageProtocol, EditsReachTheTableOnlyThroughCommit) {
    Open();
    // Apply starts disabled; typing "z" changes work[1] and its row while a_ keeps "a".
    EXPECT_FALSE(IsWindowEnabled(apply_));
    TypeName(First(), "z");
    EXPECT_EQ(Names(First().work), (Strings{"hidden", "z", "b", "c"}));
    EXPECT_EQ(Names(a_), (Strings{"hidden", "a", "b", "c"}));
    EXPECT_EQ(Rows(FirstList())[0], "1 z");
    EXPECT_TRUE(IsWindowEnabled(apply_));
    EXPECT_GT(First().afterCommands, 0);

    // Pages never shown commit nothing; the shown one does.
    First().Commit();
    // The second page was never shown, so b_ keeps only the single entry it got when the sheet
    // opened.
    sheet_->second.Commit();
    EXPECT_EQ(Names(a_), (Strings{"hidden", "z", "b", "c"}));
    EXPECT_EQ(b_.size(), 1u);
}

// A selection change loads the entry and enables apply without a change.
TEST_F(PageProtocol, SelectionLoadsTheEntryAndStillReportsAChange) {
    Open();
    // Row 2 is entry 3 ("c") because entry 0 is hidden; the name edit shows it, and work stays
    // unchanged.
    platform::UserClickRow(FirstList(), 2);
    EXPECT_EQ(First().edit.m_strName, "c");
    EXPECT_EQ(GetWindowTextString(GetDlgItem(First().hWnd, kName)), "c");
    EXPECT_TRUE(IsWindowEnabled(apply_));
    EXPECT_EQ(Names(First().work), (Strings{"hidden", "a", "b", "c"}));
    // The separator row alone loads the default entry.
    platform::UserClickRow(FirstList(), 3);
    // The separator row maps to no stored entry, so the edit buffer holds an empty name.
    EXPECT_EQ(First().edit.m_strName, "");
}

// "新規" appends (refused with a beep at the maximum), "クリア" resets the
// selected entries, "データ数" sets the visible count within its limits.
TEST_F(PageProtocol, NewClearAndCount) {
    Open();
    // The new entry appears as row index 3 with visible number 4.
    Click(First(), cDatabasePage::kNew);
    EXPECT_EQ(Names(First().work), (Strings{"hidden", "a", "b", "c", ""}));
    EXPECT_EQ(Rows(FirstList())[3], "4 ");
    Click(First(), cDatabasePage::kNew);
    EXPECT_EQ(First().work.size(), 6u);
    EXPECT_EQ(Beeps(), 0);
    // 9999 visible entries plus the hidden entry 0 make 10000; the next "新規" beeps and adds
    // nothing.
    First().entries.SetCount(9999);
    Click(First(), cDatabasePage::kNew);  // 9999 visible pictures is the maximum
    EXPECT_EQ(First().work.size(), 10000u);
    EXPECT_EQ(Beeps(), 1);
    // Back to 5 visible entries (6 in all) for the cases below.
    First().entries.SetCount(5);

    // Row 1 selects entry 2 ("b"), which "クリア" resets to an empty name.
    platform::UserClickRow(FirstList(), 1);
    Click(First(), cDatabasePage::kClear);
    EXPECT_EQ(Names(First().work), (Strings{"hidden", "a", "", "c", "", ""}));

    // initial is the count the dialog shows before typing: 5 after SetCount(5), then 2 and 5 from
    // the previous cases; shrinking drops entries from the end and growing appends empty ones.
    struct Case {
        const char* typed;
        Strings names;
        int initial;
    } cases[] = {
        {"2", {"hidden", "a", ""}, 5},
        {"5", {"hidden", "a", "", "", "", ""}, 2},
        {"1", {"hidden", "a"}, 5},
    };
    for (const Case& c : cases) {
        int shown = -1;
        std::string typed = c.typed;
        // The script runs inside the count dialog: it records edit 1003's value, writes the typed
        // count, and clicks 1000 to confirm.
        platform::AddDialogScript([&](HWND d) {
            HWND edit = GetDlgItem(d, 1003);
            shown = std::atoi(GetWindowTextString(edit).c_str());
            SetWindowTextA(edit, typed.c_str());
            platform::UserClick(GetDlgItem(d, 1000));
        });
        Click(First(), cDatabasePage::kCount);
        EXPECT_EQ(shown, c.initial) << c.typed;
        EXPECT_EQ(Names(First().work), c.names) << c.typed;
    }
    // Cancelled: nothing changes.
    platform::AddDialogScript([](HWND d) { platform::UserClick(GetDlgItem(d, 1001)); });
    Click(First(), cDatabasePage::kCount);
    EXPECT_EQ(Names(First().work), (Strings{"hidden", "a"}));
}

// Tab switches keep the working copy; PSN_SETACTIVE reloads the edit buffer
// from it; Cancel discards it.
TEST_F(PageProtocol, WorkingCopySurvivesTabsAndCancelDiscardsIt) {
    Open();
    TypeName(First(), "q");
    // Switching to page 1 and spoiling the edit buffer shows that returning to page 0 reloads edit
    // from work.
    SendMessage(sheet_->hSheet, PSM_SETCURSEL, 1, 0);
    EXPECT_EQ(sheet_->GetCurPage(), 1);
    First().edit.m_strName = "stale";
    SendMessage(sheet_->hSheet, PSM_SETCURSEL, 0, 0);
    EXPECT_EQ(First().edit.m_strName, "q");
    EXPECT_EQ(Names(First().work), (Strings{"hidden", "q", "b", "c"}));
    // Cancel leaves a_ as opened, although work holds "q".
    platform::UserClick(GetDlgItem(sheet_->hSheet, IDCANCEL));
    EXPECT_EQ(Names(a_), (Strings{"hidden", "a", "b", "c"}));
}

// The first page's apply hook answers PSN_APPLY: false keeps the sheet
// open; WM_DESTROY reaches the destroy hook.
TEST_F(PageProtocol, ApplyAndDestroyHooks) {
    Open();
    int applied = 0, destroyed = 0;
    bool answer = false;
    // The hook commits itself; returning false leaves a current page (sheet still open), and true
    // lets the sheet close, so the current page handle becomes 0.
    First().onApply = [&] {
        ++applied;
        First().Commit();
        return answer;
    };
    First().onDestroy = [&] { ++destroyed; };
    TypeName(First(), "w");
    platform::UserClick(GetDlgItem(sheet_->hSheet, IDOK));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Names(a_)[1], "w");
    EXPECT_NE(SendMessage(sheet_->hSheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    answer = true;
    platform::UserClick(GetDlgItem(sheet_->hSheet, IDOK));
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(SendMessage(sheet_->hSheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    // Destroying the sheet's window sends WM_DESTROY to the page, which runs onDestroy exactly
    // once.
    sheet_->DestroyWindow();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
