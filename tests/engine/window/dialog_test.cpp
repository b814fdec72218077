/*
 * Drives dialogs through the platform's simulated user. Each test queues a script with
 * AddDialogScript; the script runs once the modal loop is up, types, presses keys and clicks, and
 * ends with a click or key that closes the dialog. TestDialog binds name and memo strings to the
 * kName and kMemo edits, loading them on open and writing them back on OK. The tests cover the
 * keyboard hook a dialog installs and removes, byte and line limits of the edits, which button
 * Escape presses, the dialog's scroll bars, and the delivery of messages to the right object.
 */
#include <gtest/gtest.h>

#include "engine/window/dlg_item_text.h"
#include "fixtures.h"
#include "platform/sys/text.h"
#include "platform/win/user_input.h"
#include "support/temp_dir.h"

namespace {

using fixtures::kMemo;
using fixtures::kName;
using fixtures::TestDialog;

class DialogTest : public fixtures::MainFixture {
protected:
    // Runs the dialog modally; the script plays the user inside its loop.
    INT_PTR Run(TestDialog& dlg, std::function<void(TestDialog&, HWND)> script, int flags = 0) {
        // The script is queued before DoModal so that it runs inside the modal loop.
        platform::AddDialogScript([&dlg, script](HWND h) { script(dlg, h); });
        return dlg.DoModal(flags);
    }
    // Reads the item's text back as the bytes the control holds, which are CP932 for Japanese.
    static std::string Text(HWND dlg, int id) {
        std::string s;
        GetDlgItemString(dlg, id, s, kDlgTextBuffer);
        return s;
    }
    // Converts the UTF-8 test text to CP932 so the control counts each double-byte character as
    // two bytes.
    static void Type(HWND dlg, int id, const std::string& utf8) {
        HWND edit = GetDlgItem(dlg, id);
        SetFocus(edit);
        platform::UserTypeText(edit, platform::Utf8ToCp932(utf8));
    }
    // Selects all text so the next typing replaces it.
    static void SelectAll(HWND dlg, int id) { SendDlgItemMessageA(dlg, id, EM_SETSEL, 0, -1); }
};

// Flags 2 | 4 make the dialog hide and disable the group's other windows while it runs, and
// restore them after. Both states are captured inside the script. Typing replaces the selected
// "ab" and puts "2" before "line", and OK writes both back.
TEST_F(DialogTest, LoadsBoundValuesAndSavesThemOnOk) {
    cWindowGroup group;
    cWindow other;
    other.hWnd = CreateWindowExA(0, "TestMain", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    group.windows.push_back(&other);
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, &group);
    dlg.memo = "line";
    dlg.name = "ab";
    bool hiddenWhileRunning = false, disabledWhileRunning = false;
    INT_PTR again = -1;
    INT_PTR r = Run(
        dlg,
        [&](TestDialog& d, HWND h) {
            EXPECT_EQ(Text(h, kMemo), "line");
            EXPECT_EQ(Text(h, kName), "ab");
            hiddenWhileRunning = !IsWindowVisible(other.hWnd);
            disabledWhileRunning = !IsWindowEnabled(other.hWnd);
            // A second DoModal on the open dialog returns at once with kDialogAlreadyOpen.
            again = d.DoModal(0);
            SelectAll(h, kName);
            Type(h, kName, "xyz");
            Type(h, kMemo, "2");
            platform::UserClick(GetDlgItem(h, IDOK));
        },
        2 | 4);
    EXPECT_EQ(r, IDOK);
    // Told apart from every answer a button gives.
    EXPECT_EQ(again, kDialogAlreadyOpen);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, IDCANCEL);
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(IsWindowVisible(other.hWnd));
    EXPECT_TRUE(IsWindowEnabled(other.hWnd));
    EXPECT_EQ(dlg.name, "xyz");
    EXPECT_EQ(dlg.memo, "2line");
    // Ending the dialog clears hWnd.
    EXPECT_EQ(dlg.hWnd, nullptr);
    // The hook that the dialog installed is gone with it.
    EXPECT_EQ(KeyboardHookHandle, nullptr);
    DestroyWindow(other.hWnd);
}

// Typing changes only the control. With Escape the bound name is never written back.
TEST_F(DialogTest, CancelLeavesTheBoundValues) {
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    dlg.name = "ab";
    // The dialog's own loop turns Escape in a control into IDCANCEL.
    INT_PTR r = Run(dlg, [](TestDialog&, HWND h) {
        Type(h, kName, "c");
        platform::UserKey(VK_ESCAPE);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(dlg.name, "ab");
}

// A dialog whose cancel button has an id of its own, which Escape presses:
// the one the dialog names, else the push button that reads キャンセル.
TEST_F(DialogTest, EscapePressesTheDialogsCancelButton) {
    // 1010 is just an id apart from IDOK and IDCANCEL.
    constexpr WORD kOwnCancel = 1010;
    // A template per text of the button at kOwnCancel.
    auto withButton = [](WORD id, const char* text, DWORD style) {
        platform::DialogTemplate t;
        t.id = id;
        t.caption = "取消";
        t.cx = 120;
        t.cy = 60;
        t.items = {
            {"EDIT", "", kName, WS_TABSTOP, 5, 5, 100, 12},
            {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 40, 40, 14},
            {"BUTTON", text, kOwnCancel, WS_TABSTOP | style, 60, 40, 50, 14},
        };
        platform::RegisterDialogTemplate(t);
        return id;
    };
    // The four templates differ only in the button at kOwnCancel: full-width キャンセル, half-width
    // ｷｬﾝｾﾙ, another word, and a check box reading キャンセル.
    const WORD wide = withButton(fixtures::kDialogId + 50, "キャンセル", BS_PUSHBUTTON);
    const WORD narrow = withButton(fixtures::kDialogId + 51, "ｷｬﾝｾﾙ", BS_PUSHBUTTON);
    const WORD other = withButton(fixtures::kDialogId + 52, "中止", BS_PUSHBUTTON);
    const WORD check = withButton(fixtures::kDialogId + 53, "キャンセル", BS_AUTOCHECKBOX);
    struct Case {
        const char* what;
        WORD dialog;
        WORD cancelButton;
        bool focusOnDialog;
        bool cancelDisabled;
        std::vector<int> commands;  // the commands Escape gave
        INT_PTR result;             // 0: still open after Escape
    };
    // A disabled cancel button leaves the dialog open with no command. With no button found,
    // Escape falls back to IDCANCEL, and a check box never counts as the cancel button.
    const Case cases[] = {
        {"focus in the edit", wide, kOwnCancel, false, false, {kOwnCancel}, 7},
        {"focus on the dialog", wide, kOwnCancel, true, false, {kOwnCancel}, 7},
        {"cancel button disabled", wide, kOwnCancel, false, true, {}, 0},
        {"named by the dialog, whatever it reads", other, kOwnCancel, false, false, {kOwnCancel}, 7},
        {"none named, a button reads キャンセル", wide, 0, false, false, {kOwnCancel}, 7},
        {"none named, a button reads ｷｬﾝｾﾙ", narrow, 0, true, false, {kOwnCancel}, 7},
        {"none named, the button that reads ｷｬﾝｾﾙ disabled", narrow, 0, false, true, {}, 0},
        {"none named and none reads キャンセル", other, 0, false, false, {IDCANCEL}, IDCANCEL},
        {"none named, a check box reads キャンセル", check, 0, false, false, {IDCANCEL}, IDCANCEL},
    };
    // These are static because the window procedure is a captureless lambda turned into a function
    // pointer.
    static std::vector<int> commands;
    static WNDPROC original;
    for (const Case& c : cases) {
        commands.clear();
        TestDialog dlg;
        dlg.Setup(c.dialog, nullptr, 1, nullptr);
        dlg.cancelButton = c.cancelButton;
        // The own cancel button ends the dialog with 7.
        dlg.onInit = [](TestDialog* d) {
            // Subclasses the dialog to record clicked ids other than IDOK and to end with 7 on
            // kOwnCancel. Every other message goes on to the saved procedure.
            original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                d->hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED && LOWORD(wp) != IDOK)
                        commands.push_back(LOWORD(wp));
                    if (m == WM_COMMAND && LOWORD(wp) == kOwnCancel) {
                        EndDialog(w, 7);
                        return 0;
                    }
                    return CallWindowProc(original, w, m, wp, lp);
                })));
        };
        bool open = false;
        platform::AddDialogScript([&](HWND h) {
            if (c.cancelDisabled) EnableWindow(GetDlgItem(h, kOwnCancel), FALSE);
            SetFocus(c.focusOnDialog ? h : GetDlgItem(h, kName));
            platform::UserKey(VK_ESCAPE);
            // As the dialog's own loop takes them.
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                if (!IsDialogMessageA(h, &m)) {
                    TranslateMessage(&m);
                    DispatchMessage(&m);
                }
            // dialogEnded tells whether Escape already ended the dialog. If it did not, OK is
            // clicked so that DoModal still returns, and r is then IDOK.
            open = !h->dialogEnded;
            if (open) platform::UserClick(GetDlgItem(h, IDOK));
        });
        INT_PTR r = dlg.DoModal(0);
        EXPECT_EQ(commands, c.commands) << c.what;
        EXPECT_EQ(open, c.result == 0) << c.what;
        // An expected result of 0 stands for still open, which then ends through OK.
        EXPECT_EQ(r, c.result ? c.result : IDOK) << c.what;
    }
}

// A name of at most 3 characters reads 5 bytes with its NUL: two double-byte
// characters or four single-byte ones.
TEST_F(DialogTest, CountCharactersEditCutsLongEntries) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"あいう", "あい"}, {"abcde", "abcd"}, {"aあい", "aあ"}};
    for (const auto& c : cases) {
        TestDialog dlg;
        dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
        Run(dlg, [&](TestDialog&, HWND h) {
            Type(h, kName, c.typed);
            EXPECT_EQ(Text(h, kName), platform::Utf8ToCp932(c.shown)) << c.typed;
            platform::UserClick(GetDlgItem(h, IDOK));
        });
        // OK writes back exactly what the control shows.
        EXPECT_EQ(dlg.name, platform::Utf8ToCp932(c.shown));
    }
}

// "あいうえお" shows cut to "あい". Without an edit, OK keeps the whole bound value. With an edit, the
// shown text is written back: the caret at byte 4, after あい, and a backspace leave "あ".
TEST_F(DialogTest, ValueTooLongForTheControlSurvivesUnlessEdited) {
    std::string longName = platform::Utf8ToCp932("あいうえお");
    for (bool edit : {false, true}) {
        TestDialog dlg;
        dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
        dlg.name = longName;
        Run(dlg, [&](TestDialog&, HWND h) {
            EXPECT_EQ(Text(h, kName), platform::Utf8ToCp932("あい"));
            if (edit) {
                SendDlgItemMessageA(h, kName, EM_SETSEL, 4, 4);
                platform::UserTypeText(GetDlgItem(h, kName), "\b");
            }
            platform::UserClick(GetDlgItem(h, IDOK));
        });
        EXPECT_EQ(dlg.name, edit ? platform::Utf8ToCp932("あ") : longName);
    }
}

TEST_F(DialogTest, LinesWrapAndTooManyLinesAreUndone) {
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    // Lines hold at most 3 bytes, and there are at most 2 lines.
    dlg.memoLineLength = 3;
    dlg.memoLines = 2;
    Run(dlg, [&](TestDialog&, HWND h) {
        HWND memo = GetDlgItem(h, kMemo);
        Type(h, kMemo, "abcd");
        // "abcd" wraps after c, and the caret ends at byte 6, after a, b, c, CR, LF and d.
        EXPECT_EQ(Text(h, kMemo), "abc\r\nd");
        DWORD s = 0, e = 0;
        SendMessage(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        EXPECT_EQ(s, 6u);
        Type(h, kMemo, "ef");
        EXPECT_EQ(Text(h, kMemo), "abc\r\ndef");
        // A third line is refused.
        Type(h, kMemo, "g");
        EXPECT_EQ(Text(h, kMemo), "abc\r\ndef");
        Type(h, kMemo, "\n");
        EXPECT_EQ(Text(h, kMemo), "abc\r\ndef");
        // Typing in the first line pushes its last character down.
        // So is typing in the first line, which would push "f" to a third.
        SendMessage(memo, EM_SETSEL, 1, 1);
        platform::UserTypeText(memo, "X");
        EXPECT_EQ(Text(h, kMemo), "abc\r\ndef");
        platform::UserClick(GetDlgItem(h, IDCANCEL));
    });
}

// With 2 bytes per line, "a" plus the two-byte あ would need 3. So あ moves whole to the next line,
// and い to the third.
TEST_F(DialogTest, DoubleByteCharactersAreNeverSplitByWrapping) {
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    dlg.memoLineLength = 2;
    dlg.memoLines = 3;
    Run(dlg, [&](TestDialog&, HWND h) {
        Type(h, kMemo, "aあい");
        EXPECT_EQ(Text(h, kMemo), platform::Utf8ToCp932("a\r\nあ\r\nい"));
        platform::UserClick(GetDlgItem(h, IDCANCEL));
    });
}

// The caret at byte 5 is the start of "d", so a backspace joins "abcd", one byte too long.
TEST_F(DialogTest, BackspaceJoiningIntoATooLongLineIsUndone) {
    for (bool held : {true, false}) {
        TestDialog dlg;
        dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
        dlg.memoLineLength = 3;
        dlg.memoLines = 3;
        dlg.memo = "abc\r\nd\r\ne";
        Run(dlg, [&](TestDialog&, HWND h) {
            HWND memo = GetDlgItem(h, kMemo);
            SetFocus(memo);
            SendMessage(memo, EM_SETSEL, 5, 5);
            // VK_BACK is marked held only while the backspace is typed, and is cleared right after
            // so later steps see it up.
            platform::SetKeyDown(VK_BACK, held);
            platform::UserTypeText(memo, "\b");
            platform::SetKeyDown(VK_BACK, false);
            // Without the key held the join is wrapped instead.
            EXPECT_EQ(Text(h, kMemo), held ? "abc\r\nd\r\ne" : "abc\r\nde");
            platform::UserClick(GetDlgItem(h, IDCANCEL));
        });
    }
}

// Counts the changes a control is told of.
class CountingCtrl : public cCtrl {
public:
    void OnChange() override { ++changes; }
    int changes = 0;
};

// EN_CHANGE is ignored and EN_UPDATE counts one change.
TEST_F(DialogTest, OnlyEnUpdateReachesOnChange) {
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    CountingCtrl counter;
    dlg.onInit = [&](TestDialog* d) {
        // Clears the dialog's controls so the counter is the only one registered.
        d->controls.clear();
        counter.Init(d, kName);
        counter.kind = cCtrl::kTextEdit;
        d->AddControl(&counter);
    };
    Run(dlg, [&](TestDialog&, HWND h) {
        SendMessage(h, WM_COMMAND, MAKEWPARAM(kName, EN_CHANGE), 0);
        EXPECT_EQ(counter.changes, 0);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(kName, EN_UPDATE), 0);
        EXPECT_EQ(counter.changes, 1);
        // Setting the text from code notifies at once.
        SetDlgItemString(h, kName, "x");
        EXPECT_EQ(counter.changes, 2);
        platform::UserClick(GetDlgItem(h, IDCANCEL));
    });
}

// SetScrollBarIds names the bar ids the dialog uses, and the vertical bar must be as tall as the
// view. With a range of 0 to 99 and a page of 10, the last position is 99 - 10 + 1 = 90.
TEST_F(DialogTest, KeyboardScrollsTheDialogsOwnBar) {
    SetScrollBarIds(fixtures::kHBar, fixtures::kVBar);
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    dlg.SetClientLayout(300, 200, 0, 0, 0, 0, 0, 0, 0, 0, 2);
    Run(dlg, [&](TestDialog& d, HWND h) {
        HWND bar = d.vScroll.hWnd;
        ASSERT_EQ(bar, GetDlgItem(h, fixtures::kVBar));
        RECT r;
        GetWindowRect(bar, &r);
        EXPECT_EQ(r.bottom - r.top, d.view.height);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMax = 99;
        si.nPage = 10;
        SetScrollInfo(bar, SB_CTL, &si, TRUE);
        SetFocus(GetDlgItem(h, kName));
        // Page Down from the edit moves the bar by one page and paints once.
        platform::UserKey(VK_NEXT);
        Pump();
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
        EXPECT_EQ(d.paints, 1);
        // A thumb position message leaves the position at 10, while SB_BOTTOM goes to 90 and
        // paints again.
        SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
        SendMessage(h, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
        EXPECT_EQ(d.paints, 2);
        // At the end Page Down changes nothing and paints nothing.
        platform::UserKey(VK_NEXT);
        Pump();
        EXPECT_EQ(d.paints, 2);
        platform::UserKey(VK_UP);
        Pump();
        // Up moves the bar one step back from the end.
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 89);
        platform::UserClick(GetDlgItem(h, IDCANCEL));
    });
    // Resets the ids so later tests get no bars.
    SetScrollBarIds(0, 0);
}

// The recorder is put in before cCtrlScroll::Init subclasses the bar. It therefore sees only what
// the scroll control passes on: the right button release is held back, while the left one gets
// through.
TEST_F(DialogTest, RightButtonReleaseNeverReachesTheScrollBar) {
    // It is static so that the captureless recorder can reach it.
    static std::vector<UINT> seen;
    seen.clear();
    SetScrollBarIds(fixtures::kHBar, fixtures::kVBar);
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    Run(dlg, [&](TestDialog& d, HWND h) {
        HWND bar = GetDlgItem(h, fixtures::kHBar);
        auto recorder = +[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            seen.push_back(m);
            return DefWindowProc(w, m, wp, lp);
        };
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recorder));
        cCtrlScroll scroll;
        CtrlScrollParam p;
        p.id = fixtures::kHBar;
        p.max = 20;
        p.page = 5;
        scroll.Init(&d, p);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        GetScrollInfo(bar, SB_CTL, &si);
        EXPECT_EQ(si.nMax, 20);
        EXPECT_EQ(si.nPage, 5u);
        SendMessage(bar, WM_RBUTTONUP, 0, 0);
        SendMessage(bar, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(seen, std::vector<UINT>{WM_LBUTTONUP});
        // Destroying the bar passes WM_DESTROY on as the last message and leaves savedProc null.
        DestroyWindow(bar);
        EXPECT_EQ(seen.back(), WM_DESTROY);
        EXPECT_EQ(scroll.savedProc, nullptr);
        platform::UserClick(GetDlgItem(h, IDCANCEL));
    });
    SetScrollBarIds(0, 0);
}

// Keys pressed while the edit has focus reach the edit as usual and, through the hook, the
// dialog's own key list.
TEST_F(DialogTest, HookForwardsKeysToTheDialogAndTheFocusedControl) {
    static std::vector<int> editKeys;
    editKeys.clear();
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    Run(dlg, [&](TestDialog& d, HWND h) {
        EXPECT_NE(KeyboardHookHandle, nullptr);
        HWND edit = GetDlgItem(h, kName);
        static WNDPROC original;
        original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                if (m == WM_KEYDOWN) editKeys.push_back(static_cast<int>(wp));
                return CallWindowProc(original, w, m, wp, lp);
            })));
        SetFocus(edit);
        // An arrow key reaches the edit and, through the hook, the dialog.
        platform::UserKey(VK_LEFT);
        Pump();
        EXPECT_EQ(editKeys, std::vector<int>{VK_LEFT});
        EXPECT_EQ(d.keys, std::vector<int>{VK_LEFT});
        // Enter while a composition is open goes to the input method only.
        platform::SetImeComposition(platform::Utf8ToCp932("あ"));
        platform::UserKey(VK_RETURN);
        Pump();
        platform::SetImeComposition("");
        EXPECT_EQ(d.keys, std::vector<int>{VK_LEFT});
        // The dialog is still open, so Enter during composition did not act as OK.
        EXPECT_TRUE(IsWindow(h));
        EXPECT_FALSE(d.hWnd == nullptr);
        // A plain key reaches the dialog as WM_KEYDOWN.
        platform::UserKey('A');
        Pump();
        EXPECT_EQ(d.keys, (std::vector<int>{VK_LEFT, 'A'}));
        platform::UserClick(GetDlgItem(h, IDCANCEL));
    });
}

// With the dialog itself focused, each key must reach it once, not once through the hook and again
// as a posted message.
TEST_F(DialogTest, KeyReachesTheHookedDialogOnceWhenItHasTheFocusItself) {
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    Run(dlg, [&](TestDialog& d, HWND h) {
        SetFocus(h);
        ASSERT_EQ(GetFocus(), h);
        // A key the hook forwards, and plain keys it posts.
        for (int vk : {int{VK_RIGHT}, int{'R'}, int{'Q'}}) platform::UserKey(vk);
        Pump();
        EXPECT_EQ(d.keys, (std::vector<int>{VK_RIGHT, 'R', 'Q'}));
        // With a control focused, the control and the dialog get one each.
        static int editKeys;
        editKeys = 0;
        static WNDPROC original;
        HWND edit = GetDlgItem(h, kName);
        original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                // Only VK_RIGHT is counted, so earlier keys do not affect the count.
                if (m == WM_KEYDOWN && wp == VK_RIGHT) ++editKeys;
                return CallWindowProc(original, w, m, wp, lp);
            })));
        SetFocus(edit);
        platform::UserKey(VK_RIGHT);
        Pump();
        EXPECT_EQ(editKeys, 1);
        EXPECT_EQ(d.keys, (std::vector<int>{VK_RIGHT, 'R', 'Q', VK_RIGHT}));
        platform::UserClick(GetDlgItem(h, IDCANCEL));
    });
}

// A modeless dialog drops S while Ctrl is down, and the hook records HookCtrlHeld as 1. Once Ctrl
// is released, S reaches the dialog.
TEST_F(DialogTest, ModelessDialogIgnoresKeysWhileCtrlIsHeld) {
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    dlg.modeless = 1;
    HWND h = CreateDialogParamA(dlg.hInstance, MAKEINTRESOURCEA(fixtures::kDialogId), main_, dlg.classProc,
                                reinterpret_cast<LPARAM>(&dlg));
    ASSERT_NE(h, nullptr);
    ShowWindow(h, SW_SHOW);
    SetFocus(GetDlgItem(h, kName));
    platform::UserKeyDown(VK_CONTROL);
    platform::UserKey('S');
    Pump();
    EXPECT_TRUE(dlg.keys.empty());
    EXPECT_EQ(HookCtrlHeld, 1);
    platform::UserKeyUp(VK_CONTROL);
    platform::UserKey('S');
    Pump();
    EXPECT_EQ(dlg.keys, std::vector<int>{'S'});
    // End(0) destroys the modeless window.
    dlg.End(0);
    EXPECT_FALSE(IsWindow(h));
}

// KeyboardHook returns 1 for a window with no hook object. Escape is then dropped before it is
// queued, while other keys still reach main_.
TEST_F(DialogTest, EscapeIsSwallowedForWindowsWithoutHookObject) {
    cHook hook;
    HWND other = CreateWindowExA(0, "TestMain", "o", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(hook.KeyboardHook(other, 0), 1);
    SetActiveWindow(main_);
    SetFocus(nullptr);
    MSG m;
    platform::UserKey(VK_ESCAPE);
    EXPECT_FALSE(PeekMessage(&m, main_, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    platform::UserKey('A');
    EXPECT_TRUE(PeekMessage(&m, main_, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    Pump();
    // A composition open in that window lets Escape through to the input method.
    platform::SetImeComposition("a");
    platform::UserKey(VK_ESCAPE);
    EXPECT_TRUE(PeekMessage(&m, main_, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    platform::SetImeComposition("");
    Pump();
    // Without an input method context the key counts as uncomposed, and the
    // debug log's error box says so.
    testing_support::TempDir dir;
    EcLogInit(1, "ec.txt");
    platform::SetImeUnavailable(true);
    platform::UserKey(VK_ESCAPE);
    platform::SetImeUnavailable(false);
    engine::ResetLogsForTest();
    // Escape was dropped, as with no composition.
    EXPECT_FALSE(PeekMessage(&m, main_, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Err ImmGetContext");
    // Installing again keeps the one hook.
    HHOOK first = KeyboardHookHandle;
    cHook second;
    second.KeyboardHook(main_, 0);
    // A second cHook leaves the existing hook handle in place. UnhookKeyboard then removes it so
    // later tests start without one.
    EXPECT_EQ(KeyboardHookHandle, first);
    UnhookKeyboard();
    DestroyWindow(other);
}

// When hook installation fails, the dialog still opens and closes with IDOK, and exactly one
// message box reports the failure.
TEST_F(DialogTest, HookThatCannotBeInstalledIsReported) {
    platform::SetHookInstallFails(true);
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    INT_PTR r = Run(dlg, [](TestDialog&, HWND h) { platform::UserClick(GetDlgItem(h, IDOK)); });
    platform::SetHookInstallFails(false);
    EXPECT_EQ(r, IDOK);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "KeyboardHookに失敗!");
}

}  // namespace

namespace {

// Two objects of one class, each registered under its own instance.
class TwinDialog : public cDialog {
public:
    // Registers this object under DialogClass instance 0 or 1, chosen by the argument.
    explicit TwinDialog(int instance) {
        if (instance == 0)
            DialogClass<TwinDialog, 0>::Attach(this);
        else
            DialogClass<TwinDialog, 1>::Attach(this);
    }
    // Detaches from both instances, since no member records which one was used.
    ~TwinDialog() override {
        DialogClass<TwinDialog, 0>::Detach(this);
        DialogClass<TwinDialog, 1>::Detach(this);
    }
    void OnCommand(WPARAM wParam, LPARAM) override { commands.push_back(LOWORD(wParam)); }
    std::vector<int> commands;
};

// Commands sent to each window land, in send order, in the object created under that window's
// instance, and never in the other.
TEST_F(DialogTest, ObjectsOfOneClassEachGetTheirOwnMessages) {
    TwinDialog first(0), second(1);
    first.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    second.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    first.CreateModeless(0, 1);
    second.CreateModeless(0, 1);
    ASSERT_TRUE(IsWindow(first.hWnd));
    ASSERT_TRUE(IsWindow(second.hWnd));
    ASSERT_NE(first.hWnd, second.hWnd);
    SendMessage(first.hWnd, WM_COMMAND, 501, 0);
    SendMessage(second.hWnd, WM_COMMAND, 502, 0);
    SendMessage(first.hWnd, WM_COMMAND, 503, 0);
    EXPECT_EQ(first.commands, (std::vector<int>{501, 503}));
    EXPECT_EQ(second.commands, (std::vector<int>{502}));
    DestroyWindow(first.hWnd);
    DestroyWindow(second.hWnd);
}

}  // namespace
