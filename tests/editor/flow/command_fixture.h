// Shared set-up of the command editor tests: a main window, a command list
// stand-in the dialogs open over, a small database, and helpers to write a
// command's bytes and to run a dialog with a script that plays the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_openers.h"
#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"
#include "support/temp_dir.h"

namespace flow_test {

inline std::string J(const char* utf8) { return platform::Utf8ToCp932(utf8); }

inline std::string Text(HWND dlg, int id) {
    char buffer[512];
    GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
    return buffer;
}
inline int Sel(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0)); }
inline void Click(HWND dlg, int id) { platform::UserClick(GetDlgItem(dlg, id)); }
inline void Select(HWND dlg, int id, int index) { platform::UserSelect(GetDlgItem(dlg, id), index); }
// Replaces an edit's text as the user would.
inline void Type(HWND dlg, int id, const std::string& text) {
    HWND edit = GetDlgItem(dlg, id);
    platform::UserFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    platform::UserTypeText(edit, text);
}

// Files played by the sound preview.
inline std::vector<std::string>& PlayedFiles() {
    static std::vector<std::string> files;
    return files;
}
inline int FakePlayer(HWND, int, const char* file, int) {
    PlayedFiles().push_back(file);
    return std::string(file).find("broken") == std::string::npos ? 1 : 0;
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(kCurrentDataVersion, 1);
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        PlayedFiles().clear();
        SetSoundFilePlayer(&FakePlayer);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "FlowMain";
        RegisterClassExA(&wc);
        main_ = CreateWindowExA(0, "FlowMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
        MainWindow = main_;
        list_.hWnd = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, main_, nullptr,
                                     nullptr, nullptr);
        savedAnime_ = Database.m_vAnime;
        savedSound_ = Database.m_vSound;
        Database.m_vAnime.assign(3, cEdAnime{});
        Database.m_vAnime[1].m_strName = J("走る");
        Database.m_vAnime[2].m_strName = J("跳ぶ");
        Database.m_vSound.assign(3, cEdSound{});
        Database.m_vSound[1].m_strName = J("ポン");
        Database.m_vSound[1].m_strFile = "wave\\pon.wav";
        Database.m_vSound[2].m_strName = J("壊れ");
        Database.m_vSound[2].m_strFile = "wave\\broken.wav";
    }
    void TearDown() override {
        Database.m_vAnime = savedAnime_;
        Database.m_vSound = savedSound_;
        SetSoundFilePlayer(nullptr);
        DestroyWindow(list_.hWnd);
        list_.hWnd = nullptr;
        MainWindow = nullptr;
        DestroyWindow(main_);
        platform::ClearDialogScripts();
        UnhookKeyboard();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        EXPECT_EQ(StopFlag.load(), 0) << "the editor was stopped";
        StopFlag = 0;
    }

    CmdEditContext Context(cEdCmd& cmd, int isNew) {
        CmdEditContext ctx;
        ctx.command = &cmd;
        ctx.isNew = isNew;
        ctx.ownerList = &list_;
        return ctx;
    }
    // Runs the dialog of the id on the command; the script plays the user.
    int Run(WORD dialogId, cEdCmd& cmd, int isNew, std::function<void(HWND)> script) {
        if (script) platform::AddDialogScript(std::move(script));
        return OpenCommandDialog(nullptr, dialogId, nullptr, Context(cmd, isNew), &group_);
    }
    // The bytes the command is stored as.
    static std::vector<unsigned char> Bytes(cEdCmd& cmd) {
        testing_support::TempDir dir;
        DataFile* f = CreateDataFile("cmd.dat");
        if (!f) return {};
        cmd.Write(f);
        CloseDataFile(f);
        return testing_support::ReadBytes("cmd.dat");
    }

    HWND main_ = nullptr;
    cCtrlButton list_;
    cWindowGroup group_;
    std::vector<cEdAnime> savedAnime_;
    std::vector<cEdSound> savedSound_;
};

}  // namespace flow_test
