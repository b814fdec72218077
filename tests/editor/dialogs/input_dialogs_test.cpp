/*
 * Tests the value and text input dialogs and the wait window against a plain main window and a
 * window group that holds one list window. Each dialog test queues a script that reads the title,
 * the edit text and its selection, then types and answers by OK, Cancel, a posted close or the
 * Enter key. The calls check what comes back and whether the caller's value is written. The wait
 * window test checks that a progress window disables the group, shows the wait cursor, replaces an
 * earlier one, and that closing it restores the group and the arrow cursor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/dialogs/input_dialogs.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"

namespace {

// What a dialog script does after it looked at the dialog.
enum class Answer { Ok, Cancel, Close, Enter };

class InputDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "InputMain";
        RegisterClassExA(&wc);
        main_ = CreateWindowExA(0, "InputMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        // The dialogs find the application's main window through the global `MainWindow`, so it
        // must be set before any dialog runs.
        MainWindow = main_;
        list_.hWnd = CreateWindowExA(0, "InputMain", "list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                     nullptr, nullptr, nullptr, nullptr);
        // `list_` stands for an editor window in the group, whose enabled state the wait window
        // test checks.
        group_.windows.push_back(&list_);
    }
    void TearDown() override {
        // Teardown undoes SetUp in reverse: it closes any progress window first, then destroys the
        // windows and clears `MainWindow`.
        CloseProgressWindow();
        DestroyWindow(list_.hWnd);
        list_.hWnd = nullptr;
        MainWindow = nullptr;
        DestroyWindow(main_);
        platform::ClearDialogScripts();
        UnhookKeyboard();
        MSG m;
        // Drains every pending message, for example a `WM_CLOSE` posted by `Play`, so none reaches
        // a later test.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    static std::string Text(HWND dlg, int id) {
        char buffer[256];
        // At most 255 characters are read; longer control text is cut.
        GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
        return buffer;
    }
    // Types into the edit (its text starts selected) and answers.
    static void Play(HWND dlg, const std::string& typed, Answer answer) {
        HWND edit = GetDlgItem(dlg, kIdInputEdit);
        platform::UserFocus(edit);
        platform::UserTypeText(edit, typed);
        switch (answer) {
            case Answer::Ok: platform::UserClick(GetDlgItem(dlg, kIdEdOk)); break;
            case Answer::Cancel: platform::UserClick(GetDlgItem(dlg, kIdEdCancel)); break;
            // Close is posted, not sent, so it reaches the dialog through its own message loop
            // after the script returns.
            case Answer::Close: PostMessage(dlg, WM_CLOSE, 0, 0); break;
            case Answer::Enter: platform::UserKey(VK_RETURN); break;
        }
    }
    HWND main_ = nullptr;
    cWindow list_;
    cWindowGroup group_;
};

TEST_F(InputDialogs, ValueDialogWritesBackOnlyOnOkAndKeepsToTheRange) {
    struct Case {
        int start, minimum, maximum;
        std::string typed;
        Answer answer;
        int result, value;
    } cases[] = {
        {5, 1, 999, "5000", Answer::Ok, 1, 999},  {5, 1, 999, "42", Answer::Ok, 1, 42},
        {5, 1, 999, "42", Answer::Cancel, 0, 5},  {5, 1, 999, "42", Answer::Close, 0, 5},
        {5, 1, 999, "0", Answer::Ok, 1, 1},       {7, 1, 128, "64", Answer::Enter, 1, 64},
    };
    for (const auto& c : cases) {
        int value = c.start;
        std::string title, shown;
        // `selStart` starts at 9, so reading 0 proves the dialog selected from the start of the
        // text.
        DWORD selStart = 9, selEnd = 0;
        platform::AddDialogScript([&](HWND dlg) {
            char t[64];
            GetWindowTextA(dlg, t, sizeof t);
            title = t;
            shown = Text(dlg, kIdInputEdit);
            SendMessage(GetDlgItem(dlg, kIdInputEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                        reinterpret_cast<LPARAM>(&selEnd));
            Play(dlg, c.typed, c.answer);
        });
        cCtrl anchor;
        EXPECT_EQ(ValueInputDialog(nullptr, &group_, &value, c.minimum, c.maximum, "データ数", &anchor, 1), c.result)
            << c.typed;
        EXPECT_EQ(value, c.value) << c.typed;
        // The title is given in UTF-8 and must appear as CP932 text in the window caption.
        EXPECT_EQ(title, platform::Utf8ToCp932("データ数"));
        EXPECT_EQ(shown, std::to_string(c.start));
        EXPECT_EQ(selStart, 0u);
        // The whole start value is selected, so typing replaces it instead of appending to it.
        EXPECT_EQ(selEnd, shown.size());
    }
    // The group stays enabled and visible while it runs.
    bool enabled = false;
    platform::AddDialogScript([&](HWND dlg) {
        // Unlike the wait window, the value dialog does not disable the group's windows.
        enabled = IsWindowEnabled(list_.hWnd) && IsWindowVisible(list_.hWnd);
        PostMessage(dlg, WM_CLOSE, 0, 0);
    });
    int value = 3;
    ValueInputDialog(nullptr, &group_, &value, 1, 9, "x", nullptr, 0);
    EXPECT_TRUE(enabled);
}

TEST_F(InputDialogs, ValueDialogAtAPosition) {
    RECT r{};
    platform::AddDialogScript([&](HWND dlg) {
        GetWindowRect(dlg, &r);
        platform::UserClick(GetDlgItem(dlg, kIdEdCancel));
    });
    int value = 10;
    // The last two arguments place the dialog's top-left corner on the screen at 200,150.
    EXPECT_EQ(ValueInputDialogAt(nullptr, &group_, &value, 1, 9999, "データ数", 200, 150), 0);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
}

TEST_F(InputDialogs, TextDialogKeepsToItsLimitAndStartsWithTheOldTextSelected) {
    struct Case {
        std::string start, typed;
        Answer answer;
        int result;
        std::string text;
    } cases[] = {
        {"abc", "ABCDEFGHIJKLMN", Answer::Ok, 1, "ABCDEFGHIJKL"},
        {"abc", platform::Utf8ToCp932("変数名"), Answer::Ok, 1, platform::Utf8ToCp932("変数名")},
        {"abc", "xyz", Answer::Cancel, 0, "abc"},
        {"abc", "xyz", Answer::Close, 0, "abc"},
    };
    for (const auto& c : cases) {
        std::string text = c.start;
        std::string title;
        DWORD selStart = 9, selEnd = 0;
        platform::AddDialogScript([&](HWND dlg) {
            char t[64];
            GetWindowTextA(dlg, t, sizeof t);
            title = t;
            SendMessage(GetDlgItem(dlg, kIdInputEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                        reinterpret_cast<LPARAM>(&selEnd));
            Play(dlg, c.typed, c.answer);
        });
        EXPECT_EQ(TextInputDialog(nullptr, &group_, &text, 12, 1, "変数名の入力", nullptr, 1), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(title, platform::Utf8ToCp932("変数名の入力"));
        EXPECT_EQ(selStart, 0u);
        // The selection ends at 3, the length of the old text "abc".
        EXPECT_EQ(selEnd, 3u);
    }
}

TEST_F(InputDialogs, WaitWindowDisablesTheEditorUntilClosed) {
    cWindow owner;
    owner.hWnd = main_;
    ProgressWindow(nullptr, &group_, "ステージを読み込んでいます...", "ステージの読み込み", &owner, 1, 1);
    cProgressWindow* first = ShownProgressWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(IsWindow(first->hWnd));
    HWND firstWindow = first->hWnd;
    // 32514 is the id of the standard wait cursor (`IDC_WAIT`), and 32512 that of the arrow
    // (`IDC_ARROW`).
    EXPECT_EQ(platform::CurrentCursorId(), 32514);
    EXPECT_FALSE(IsWindowEnabled(list_.hWnd));

    ProgressWindow(nullptr, &group_, "ステージを保存しています...", "ステージの保存", &owner, 1, 1);
    cProgressWindow* shown = ShownProgressWindow();
    ASSERT_NE(shown, nullptr);
    // A second progress window replaces the first and destroys it rather than stacking on top of
    // it.
    EXPECT_FALSE(IsWindow(firstWindow));
    ASSERT_TRUE(IsWindow(shown->hWnd));
    EXPECT_TRUE(IsWindowVisible(shown->hWnd));
    EXPECT_EQ(Text(shown->hWnd, kIdProgressText), platform::Utf8ToCp932("ステージを保存しています..."));
    char title[64];
    GetWindowTextA(shown->hWnd, title, sizeof title);
    EXPECT_EQ(std::string(title), platform::Utf8ToCp932("ステージの保存"));
    EXPECT_FALSE(IsWindowEnabled(list_.hWnd));
    // The group holds the list window and the one wait window.
    EXPECT_EQ(group_.windows.size(), 2u);
    HWND window = shown->hWnd;

    CloseProgressWindow();
    EXPECT_EQ(ShownProgressWindow(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(list_.hWnd));
    EXPECT_EQ(group_.windows.size(), 1u);
    EXPECT_EQ(platform::CurrentCursorId(), 32512);
    // Closing the wait window shows no message box.
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    CloseProgressWindow();  // nothing shown: only the arrow comes back
    EXPECT_EQ(platform::CurrentCursorId(), 32512);
}

}  // namespace
