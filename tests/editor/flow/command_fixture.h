// Shared set-up of the command editor tests: a command list stand-in the
// dialogs open over, a small database, and running a dialog with a script
// that plays the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cond_fixture.h"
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

using ct::J;

// Files played by the sound preview.
inline std::vector<std::string>& PlayedFiles() {
    static std::vector<std::string> files;
    return files;
}
inline int FakePlayer(HWND, int, const char* file, int) {
    PlayedFiles().push_back(file);
    return std::string(file).find("broken") == std::string::npos ? 1 : 0;
}

// The condition tests' set-up (main window, variable names, helpers that
// play the user) with a command list stand-in, a small database and a
// sound preview that records what it plays.
class CommandTest : public ct::CondTest {
protected:
    void SetUp() override {
        ct::CondTest::SetUp();
        PlayedFiles().clear();
        SetSoundFilePlayer(&FakePlayer);
        list_.hWnd = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, main_, nullptr,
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
        ct::CondTest::TearDown();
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
    cCtrlButton list_;
    std::vector<cEdAnime> savedAnime_;
    std::vector<cEdSound> savedSound_;
};

}  // namespace flow_test
