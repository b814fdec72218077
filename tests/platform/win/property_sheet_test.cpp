/*
 * Drives a modeless property sheet of three pages made by the fixture's Make, with NoticePage
 * logging each notice a page receives into g_log as "<notice> <page>". Tests set g_keepFocus,
 * g_refuseApply and g_applyAnswer to make a page refuse to be left or applied, act through tab
 * selection, sheet messages or user clicks, and compare what Take returns. A page is created, and
 * told init, only when first shown, so later notices reach only pages already created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"

namespace {

// What the pages were told, as "<notice> <page>" ("apply" with OK's flag).
std::vector<std::string> g_log;
// The page that keeps the focus on PSN_KILLACTIVE, and the page and answer
// of a refused PSN_APPLY.
std::string g_keepFocus;
std::string g_refuseApply;
// SetUp puts it back to PSNRET_NOERROR so a refusal set in one test never reaches the next.
LONG_PTR g_applyAnswer = PSNRET_NOERROR;

// A page's window text is its template caption, which is how notices are told apart; 32 bytes hold
// the three names.
std::string PageName(HWND h) {
    char text[32];
    GetWindowTextA(h, text, sizeof text);
    return text;
}

// Answers go back through DWLP_MSGRESULT together with the TRUE return; codes not handled return
// FALSE so the sheet keeps its own handling.
INT_PTR NoticePage(HWND h, UINT m, WPARAM, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_log.push_back("init " + PageName(h));
        return TRUE;
    }
    if (m != WM_NOTIFY) return FALSE;
    auto* n = reinterpret_cast<const PSHNOTIFY*>(l);
    std::string name = PageName(h);
    LONG_PTR answer = 0;
    switch (n->hdr.code) {
        case PSN_SETACTIVE: g_log.push_back("set " + name); break;
        case PSN_KILLACTIVE:
            g_log.push_back("kill " + name);
            // TRUE keeps the page from being left.
            answer = name == g_keepFocus ? TRUE : FALSE;
            break;
        case PSN_APPLY:
            g_log.push_back("apply " + name + (n->lParam ? " ok" : ""));
            if (name == g_refuseApply) answer = g_applyAnswer;
            break;
        case PSN_RESET: g_log.push_back("reset " + name); break;
        default: return FALSE;
    }
    SetWindowLongPtrA(h, DWLP_MSGRESULT, answer);
    return TRUE;
}

class PropertySheet : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_keepFocus.clear();
        g_refuseApply.clear();
        g_applyAnswer = PSNRET_NOERROR;
        platform::ReleaseAllKeys();
        owner_ = CreateWindowExA(0, "STATIC", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    // A test may have destroyed the sheet already. Queued messages are removed without dispatch so
    // nothing posted by a closed sheet runs in the next test.
    void TearDown() override {
        if (IsWindow(sheet_)) DestroyWindow(sheet_);
        DestroyWindow(owner_);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A sheet of the pages one, two, three; the first shown.
    HWND Make() {
        // The pages point at templates_, and a page is built only when first shown, so the
        // templates are kept in the fixture for the sheet's whole life.
        const char* names[] = {"one", "two", "three"};
        HPROPSHEETPAGE pages[3];
        for (int i = 0; i < 3; ++i) {
            templates_[i].style = WS_CHILD;
            templates_[i].cx = 100;
            templates_[i].cy = 60;
            templates_[i].caption = names[i];
            PROPSHEETPAGEA p;
            p.dwFlags = PSP_DLGINDIRECT;
            p.pResource = &templates_[i];
            p.pfnDlgProc = &NoticePage;
            pages[i] = CreatePropertySheetPageA(&p);
        }
        PROPSHEETHEADERA h;
        h.dwFlags = PSH_MODELESS;
        h.hwndParent = owner_;
        h.nPages = 3;
        h.phpage = pages;
        sheet_ = reinterpret_cast<HWND>(PropertySheetA(&h));
        tab_ = reinterpret_cast<HWND>(SendMessage(sheet_, PSM_GETTABCONTROL, 0, 0));
        return sheet_;
    }
    // Null once the sheet has closed, which Closed relies on.
    HWND Current() const { return reinterpret_cast<HWND>(SendMessage(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    bool Closed() const { return Current() == nullptr; }
    // The log since the last call.
    static std::vector<std::string> Take() {
        std::vector<std::string> seen;
        seen.swap(g_log);
        return seen;
    }
    HWND owner_ = nullptr;
    HWND sheet_ = nullptr;
    HWND tab_ = nullptr;
    platform::DialogTemplate templates_[3];
};

using Log = std::vector<std::string>;

TEST_F(PropertySheet, NoticesComeInOrderAndApplyFollowsChanges) {
    ASSERT_TRUE(IsWindow(Make()));
    HWND apply = GetDlgItem(sheet_, ID_APPLY_NOW);
    ASSERT_TRUE(IsWindow(apply));
    char text[16];
    GetWindowTextA(apply, text, sizeof text);
    EXPECT_EQ(std::string(text), "\x93\x4B\x97\x70");  // 適用
    // Apply starts disabled until a page reports a change.
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_EQ(Take(), (Log{"init one", "set one"}));

    platform::UserSelect(tab_, 2);
    // Page three is created only now, after one lets go.
    EXPECT_EQ(Take(), (Log{"kill one", "init three", "set three"}));
    SendMessage(sheet_, PSM_SETCURSEL, 1, 0);
    EXPECT_EQ(Take(), (Log{"kill three", "init two", "set two"}));
    platform::UserSelect(tab_, 2);
    // Three already exists, so no init this time.
    EXPECT_EQ(Take(), (Log{"kill two", "set three"}));

    // A change enables apply; the button is dead until then.
    platform::UserClick(apply);
    // The disabled Apply button ignored the click.
    EXPECT_EQ(Take(), Log{});
    SendMessage(sheet_, PSM_CHANGED, reinterpret_cast<WPARAM>(Current()), 0);
    EXPECT_TRUE(IsWindowEnabled(apply));
    platform::UserClick(apply);
    // Apply first asks the current page to let go, then applies every created page in order,
    // leaving the sheet open and Apply disabled again.
    EXPECT_EQ(Take(), (Log{"kill three", "apply one", "apply two", "apply three"}));
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_FALSE(Closed());

    // PSM_UNCHANGED takes a page's change back.
    SendMessage(sheet_, PSM_CHANGED, reinterpret_cast<WPARAM>(Current()), 0);
    SendMessage(sheet_, PSM_UNCHANGED, reinterpret_cast<WPARAM>(Current()), 0);
    EXPECT_FALSE(IsWindowEnabled(apply));

    platform::UserClick(GetDlgItem(sheet_, IDOK));
    // OK does the same with the OK flag on each apply, then closes.
    EXPECT_EQ(Take(), (Log{"kill three", "apply one ok", "apply two ok", "apply three ok"}));
    EXPECT_TRUE(Closed());
}

TEST_F(PropertySheet, PagesThatRefuseKeepTheSheetOpen) {
    Make();
    platform::UserSelect(tab_, 1);
    Take();
    // A page that keeps the focus keeps its tab, and stops OK before any apply.
    g_keepFocus = "two";
    platform::UserSelect(tab_, 2);
    // Page two refuses, so three is neither created nor shown and the tab stays at 1.
    EXPECT_EQ(Take(), Log{"kill two"});
    EXPECT_EQ(SendMessage(tab_, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(PageName(Current()), "two");
    // PSM_SETCURSEL reports the refusal as FALSE.
    EXPECT_EQ(SendMessage(sheet_, PSM_SETCURSEL, 0, 0), FALSE);
    EXPECT_EQ(Take(), Log{"kill two"});
    platform::UserClick(GetDlgItem(sheet_, IDOK));
    // OK stops at the refused kill; no page is applied.
    EXPECT_EQ(Take(), Log{"kill two"});
    EXPECT_FALSE(Closed());
    g_keepFocus.clear();

    // PSNRET_INVALID_NOCHANGEPAGE stops the pages after it and keeps the page;
    // PSNRET_INVALID also brings the refusing page up.
    struct Case {
        LONG_PTR answer;
        Log log;
        std::string shown;
    } cases[] = {
        {PSNRET_INVALID_NOCHANGEPAGE, {"kill two", "apply one ok"}, "two"},
        {PSNRET_INVALID, {"kill two", "apply one ok", "set one"}, "one"},
    };
    // Each case starts again from page two. Page three was never created in this test, so the
    // final OK applies one and two only.
    for (const Case& c : cases) {
        SendMessage(sheet_, PSM_SETCURSEL, 1, 0);
        Take();
        g_refuseApply = "one";
        g_applyAnswer = c.answer;
        platform::UserClick(GetDlgItem(sheet_, IDOK));
        EXPECT_EQ(Take(), c.log) << c.answer;
        EXPECT_FALSE(Closed());
        // With PSNRET_INVALID page one is brought up, which logs its set.
        EXPECT_EQ(PageName(Current()), c.shown);
    }
    g_refuseApply.clear();
    SendMessage(sheet_, PSM_SETCURSEL, 1, 0);
    Take();
    platform::UserClick(GetDlgItem(sheet_, IDOK));
    EXPECT_EQ(Take(), (Log{"kill two", "apply one ok", "apply two ok"}));
    EXPECT_TRUE(Closed());
}

TEST_F(PropertySheet, CancelCloseBoxAndEscapeResetTheCreatedPages) {
    enum Way { kCancel, kCloseBox, kEscape };
    for (Way way : {kCancel, kCloseBox, kEscape}) {
        Make();
        SendMessage(sheet_, PSM_SETCURSEL, 2, 0);
        Take();
        if (way == kCancel) {
            platform::UserClick(GetDlgItem(sheet_, IDCANCEL));
        } else if (way == kCloseBox) {
            SendMessage(sheet_, WM_CLOSE, 0, 0);
        } else {
            MSG key;
            key.hwnd = Current();
            key.message = WM_KEYDOWN;
            key.wParam = VK_ESCAPE;
            EXPECT_TRUE(SendMessage(sheet_, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&key)));
        }
        // Only one and three were ever created, since PSM_SETCURSEL 2 skipped two, and each is
        // reset in page order.
        EXPECT_EQ(Take(), (Log{"reset one", "reset three"})) << way;
        EXPECT_TRUE(Closed()) << way;
        // Nothing more reaches a closed sheet's pages.
        platform::UserClick(GetDlgItem(sheet_, IDOK));
        EXPECT_EQ(Take(), Log{}) << way;
        // TearDown's IsWindow check keeps the last sheet from being destroyed twice.
        DestroyWindow(sheet_);
    }
}

}  // namespace
