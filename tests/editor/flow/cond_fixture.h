// Shared set-up of the condition dialog tests: a main window, the window
// manager, named common and stage variables, the scroll flags, and helpers
// that read and drive dialog items the way a user would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/cond_chooser.h"
#include "editor/model/startup_tables.h"
#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"

namespace ct {

// Converts UTF-8 literals to CP932, so expected texts compare equal with text read back through
// the ANSI Win32 calls.
inline std::string J(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// Returns 1000 entries indexed by variable number, with a name only at the listed numbers. Every
// listed number must be below 1000.
inline std::vector<cEdValInfo> VarNames(std::initializer_list<std::pair<int, const char*>> named) {
    std::vector<cEdValInfo> v(1000);
    for (auto& [i, name] : named) v[static_cast<std::size_t>(i)].m_strName = J(name);
    return v;
}

using testing_support::RecordBytes;

class CondTest : public ::testing::Test {
protected:
    // Resets the engine globals and both platform queues, then creates a visible main window. That
    // window becomes both MainWindow and the owner of every chooser.
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(kCurrentDataVersion, 1);
        FillScrollStatuses();
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "CondMain";
        RegisterClassExA(&wc);
        main_ = CreateWindowExA(0, "CondMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        MainWindow = main_;
        owner_.hWnd = main_;
        // Tests rely on these exact names: "002 鍵" in list rows, and 999 for the last variable.
        GValInfo = VarNames({{1, "スコア"}, {2, "鍵"}, {999, "最後"}});
        CurrentStage.m_vValInfo = VarNames({{1, "扉"}, {5, "スイッチ"}});
        // The character sheet is the default; tests needing another sheet set context_.sheet
        // before RunChooser.
        context_.sheet = kCondSheetChara;
    }
    // Undoes SetUp in reverse. The window handles are dropped before the main window is destroyed.
    void TearDown() override {
        owner_.hWnd = nullptr;
        MainWindow = nullptr;
        DestroyWindow(main_);
        platform::ClearDialogScripts();
        UnhookKeyboard();
        MSG m;
        // Drains leftover messages, such as a posted WM_CLOSE that found no dialog, so none reach
        // the next test.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        GValInfo.clear();
        CurrentStage.m_vValInfo.clear();
        // Fails the test if anything during it left StopFlag set, then clears it for the next
        // test.
        EXPECT_EQ(StopFlag.load(), 0);
        StopFlag = 0;
    }

    // Runs the chooser on the condition the way a condition list does.
    int RunChooser(cCond& cond, int isNew) {
        // The dialogs edit this record in place through the context, so it must outlive the
        // DoModal call.
        context_.condition = &cond;
        context_.isNew = isNew;
        cCondChooser chooser(kIdCondChooser, &owner_, 1, &context_, &group_, nullptr, 1);
        // Tests expect 1 after OK and 0 after cancel, the close box, or nothing opening.
        return static_cast<int>(chooser.DoModal(0));
    }
    // Scripts the next dialog.
    static void Then(std::function<void(HWND)> script) { platform::AddDialogScript(std::move(script)); }

    // Captions longer than 255 bytes come back cut short.
    static std::string Caption(HWND dlg) {
        char t[256];
        GetWindowTextA(dlg, t, sizeof t);
        return t;
    }
    static std::string Text(HWND dlg, int id) {
        char buffer[1024];
        GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
        return buffer;
    }
    // Returns CB_ERR (-1) when the combo has no selection.
    static int Sel(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0)); }
    static int Count(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0)); }
    static std::string Item(HWND dlg, int id, int index) {
        // Zeroed, so an index with no item yields an empty string rather than garbage.
        char buffer[1024] = {};
        SendDlgItemMessageA(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
    static bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
    // Goes through the user-input layer; only the no-selection test below sets the combo with a
    // bare CB_SETCURSEL.
    static void Pick(HWND dlg, int id, int index) { platform::UserSelect(GetDlgItem(dlg, id), index); }
    static void Click(HWND dlg, int id) { platform::UserClick(GetDlgItem(dlg, id)); }
    static void Type(HWND dlg, int id, const std::string& text) {
        HWND edit = GetDlgItem(dlg, id);
        platform::UserFocus(edit);
        // Selects all of the edit's text first, so the typed text replaces the old value instead
        // of adding to it.
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, text);
    }
    static void Ok(HWND dlg) { Click(dlg, kIdEdOk); }
    static void Cancel(HWND dlg) { Click(dlg, kIdEdCancel); }

    HWND main_ = nullptr;
    cWindow owner_;
    cWindowGroup group_;
    // Shared by RunChooser and the list tests; each test sets sheet, isNew and the gate fields on
    // it before running.
    CondEditContext context_;
};

}  // namespace ct
