/*
 * Tests the drawing-mode start-up dialog through ChooseDrawMode. Each test scripts the player's
 * clicks on the headless dialog, then checks three things: the start or stop result, the
 * IniData.Direct3D value it settles on, and the bytes kept in user_data/Boot.dat. The fixture
 * copies IniData, BootData and the system title aside before each test and restores them after. It
 * clears dialog scripts on both sides, so a script never answers a later dialog. Choose records in
 * opened_ whether the dialog came up at all, which tells a kept or given mode apart from a choice
 * the player made.
 */
#include "game/app/draw_mode_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "game/state/boot_data.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"
#include "support/temp_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

class DrawModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These globals are copied first because every test overwrites them; TearDown puts these
        // copies back.
        ini_ = IniData;
        boot_ = BootData;
        title_ = SystemData.m_strTitle;
        // A fresh cBootData, so no choice kept by an earlier test skips the dialog.
        BootData = cBootData();
        // With 2 the dialog opens; with 0 it does not, as NoDialogWhenTheModeIsGiven shows.
        IniData.Direct3D = 2;
        IniData.English = 0;
        SystemData.m_strTitle = "Game";
        // Boot.dat is written under user_data, so the folder must exist before a choice can be
        // saved.
        std::filesystem::create_directories("user_data");
        platform::ClearDialogScripts();
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        IniData = ini_;
        BootData = boot_;
        SystemData.m_strTitle = title_;
    }
    // The script plays the player; opened says whether the dialog came up.
    bool Choose(std::function<void(HWND)> script) {
        opened_ = false;
        // opened_ is set only if the dialog shows and runs this script; when ChooseDrawMode
        // returns without a dialog, it stays false.
        platform::AddDialogScript([this, script](HWND d) {
            opened_ = true;
            script(d);
        });
        bool result = ChooseDrawMode(nullptr);
        // Cleared after the call as well, so a script left unused when no dialog opened cannot
        // answer the next one.
        platform::ClearDialogScripts();
        return result;
    }
    static std::string Text(HWND d, int id) {
        char buffer[256] = {};
        // The zeroed buffer yields an empty string should the call copy nothing.
        GetDlgItemTextA(d, id, buffer, sizeof buffer);
        return buffer;
    }
    static std::vector<unsigned char> BootBytes(int choice, int doNotAsk) {
        // The expected Boot.dat holds five 32-bit fields, with the choice third and the do-not-ask
        // flag fourth. For example, BootBytes(0, 1) is the file after picking DirectDraw with
        // do-not-ask ticked.
        return Bytes().I32(921).I32(2).I32(choice).I32(doNotAsk).I32(0).data;
    }

    TempDir dir_;
    cIniData ini_;
    cBootData boot_;
    std::string title_;
    bool opened_ = false;
};

TEST_F(DrawModeTest, ChoiceAndDoNotAskAreKeptInBootDat) {
    bool d3dChecked = false;
    EXPECT_TRUE(Choose([&](HWND d) {
        d3dChecked = IsDlgButtonChecked(d, kDrawModeDirect3D) == BST_CHECKED;
        platform::UserClick(GetDlgItem(d, kDrawModeDirectDraw));
        platform::UserClick(GetDlgItem(d, kDrawModeDoNotAsk));
        platform::UserClick(GetDlgItem(d, kDrawModeStart));
    }));
    EXPECT_TRUE(opened_);
    EXPECT_TRUE(d3dChecked);
    EXPECT_EQ(IniData.Direct3D, 0);
    EXPECT_EQ(ReadBytes("user_data/Boot.dat"), BootBytes(0, 1));

    // The next start asks no more and takes the kept choice.
    BootData = cBootData();
    // Only the Boot.dat on disk can now skip the dialog. Had the dialog opened, the cancel script
    // would make Choose return false, so true plus opened_ false proves the kept choice was used.
    IniData.Direct3D = 2;
    EXPECT_TRUE(Choose([](HWND d) { platform::UserClick(GetDlgItem(d, kDrawModeCancel)); }));
    EXPECT_FALSE(opened_);
    EXPECT_EQ(IniData.Direct3D, 0);
}

TEST_F(DrawModeTest, CancelAndCloseEndStartUpWithoutSaving) {
    // Both Cancel and WM_CLOSE make ChooseDrawMode return false, leave the mode at 2 and write no
    // Boot.dat.
    EXPECT_FALSE(Choose([](HWND d) { platform::UserClick(GetDlgItem(d, kDrawModeCancel)); }));
    EXPECT_TRUE(opened_);
    EXPECT_FALSE(Choose([](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }));
    EXPECT_TRUE(opened_);
    EXPECT_FALSE(std::filesystem::exists("user_data/Boot.dat"));
    EXPECT_EQ(IniData.Direct3D, 2);
}

TEST_F(DrawModeTest, UnknownChoiceChecksNeitherAndStaysOnStart) {
    WriteBytes("user_data/Boot.dat", BootBytes(5, 0));
    // The value 9 is neither checked nor unchecked, so a script that never ran shows up as a
    // failure.
    UINT checks[2] = {9, 9};
    EXPECT_TRUE(Choose([&](HWND d) {
        checks[0] = IsDlgButtonChecked(d, kDrawModeDirect3D);
        checks[1] = IsDlgButtonChecked(d, kDrawModeDirectDraw);
        platform::UserClick(GetDlgItem(d, kDrawModeStart));
    }));
    EXPECT_EQ(checks[0], BST_UNCHECKED);
    EXPECT_EQ(checks[1], BST_UNCHECKED);
    // An unknown kept choice is left in the file byte for byte, while the mode falls to 0.
    EXPECT_EQ(ReadBytes("user_data/Boot.dat"), BootBytes(5, 0));
    EXPECT_EQ(IniData.Direct3D, 0);
}

TEST_F(DrawModeTest, TextsFollowTheLanguage) {
    struct Case {
        int english;
        const char *group, *note, *start;
    } cases[] = {
        {0, "描画モード", "詳細な設定は環境設定ファイル「System.ini」で行って下さい。", "ゲーム開始"},
        {1, "Drawing mode", "Configure the detail settings at \"System.ini\".", "Start"},
    };
    for (const Case& c : cases) {
        IniData.English = c.english;
        // Reset on each pass so the dialog opens again; Start with the default Direct3D check then
        // gives mode 1.
        IniData.Direct3D = 2;
        std::string group, note, start;
        EXPECT_TRUE(Choose([&](HWND d) {
            // The texts are read in code page 932 and converted to UTF-8 to compare with the
            // literals.
            group = platform::Cp932ToUtf8(Text(d, kDrawModeGroup));
            note = platform::Cp932ToUtf8(Text(d, kDrawModeNote));
            start = platform::Cp932ToUtf8(Text(d, kDrawModeStart));
            platform::UserClick(GetDlgItem(d, kDrawModeStart));
        }));
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(IniData.Direct3D, 1);
    }
}

TEST_F(DrawModeTest, EnglishTextsWithoutTheirControlsStopAndCloseTheDialog) {
    IniData.English = 1;
    EcLogInit(1, "ec.txt");
    for (WORD missing : {kDrawModeNote, kDrawModeDoNotAsk}) {
        // Registering again restores the full template on each pass, so only one control is
        // missing at a time.
        RegisterDrawModeDialog();
        platform::DialogTemplate t = *platform::FindDialogTemplate(kDrawModeDialogId);
        std::erase_if(t.items, [&](const platform::DialogItem& item) { return item.id == missing; });
        platform::RegisterDialogTemplate(t);
        platform::ClearShownMessageBoxes();
        // The dialog closes before the player could start.
        platform::AddDialogScript([](HWND d) { platform::UserClick(GetDlgItem(d, kDrawModeStart)); });
        cDrawModeDialog dialog(nullptr);
        // The dialog ends itself with 0 before the script's Start click can count.
        EXPECT_EQ(dialog.DoModal(1), 0) << missing;
        platform::ClearDialogScripts();
        EXPECT_EQ(StopFlag.load(), 1) << missing;
        // StopFlag is reset so the next pass, and later tests, start clear.
        StopFlag = 0;
        const auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << missing;
        EXPECT_EQ(boxes[0].text, "コントロールID 【" + std::to_string(missing) + "】 が見つかりません！");
    }
    engine::ResetLogsForTest();
    // The unaltered template is put back for the tests that follow.
    RegisterDrawModeDialog();
    EXPECT_FALSE(std::filesystem::exists("user_data/Boot.dat"));
}

TEST_F(DrawModeTest, NoDialogWhenTheModeIsGiven) {
    IniData.Direct3D = 0;
    // With the mode given, the dialog never opens, so the cancel script cannot answer it and
    // Choose returns true.
    EXPECT_TRUE(Choose([](HWND d) { platform::UserClick(GetDlgItem(d, kDrawModeCancel)); }));
    EXPECT_FALSE(opened_);
    EXPECT_EQ(IniData.Direct3D, 0);
}

}  // namespace
