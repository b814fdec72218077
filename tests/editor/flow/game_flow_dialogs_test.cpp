// "ステージクリア", "ゲームウエイト" and "メッセージ": stored bytes kept, new
// defaults, the enabling rules, "参照" with project-relative paths, message
// lines stored with CR LF, parallel as the opposite of "一時停止", renames.
#include "editor/flow/game_flow_dialogs.h"

#include <filesystem>

#include "dialog_scripts.h"
#include "editor/dialogs/input_dialogs.h"
#include "platform/win/common_dialogs.h"

namespace {

using namespace flow_test;

// Adds nothing to CommandDialogTest; it only gathers these dialog tests under one name.
class GameFlow : public CommandDialogTest {};

// The kind is narrowed to one signed byte, which fits the kinds 17 to 19 used here. The parameter
// vector is moved in as given, so an empty one stands for a command the dialog has not yet filled.
cEdCmd ParamCommand(int kind, std::vector<std::int32_t> params, const char* text = "") {
    cEdCmd cmd;
    cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
    cmd.m_vnParam = std::move(params);
    cmd.m_sText = J(text);
    return cmd;
}

// A message command with all nineteen parameters, the same count the item table gives kind 4. Its
// two-line text already uses CR LF, so an unchanged OK has nothing to convert.
cEdCmd Message() {
    return ParamCommand(19, {8, 40, 50, -3, 4, 1, 2, 60, 0, 1, 1, 1, 1, 12, 1, 0, 30, 0, 1},
                        "こんにちは\r\n#C1.点");
}

}  // namespace

TEST_F(GameFlow, UnchangedOkAndCancelledChangesKeepTheBytes) {
    struct Case {
        WORD dialog;
        cEdCmd cmd;
    } cases[] = {
        {kIdCmdStageClearDialog, ParamCommand(17, {2, 5, 1, 10, 20, 1, 3, 4, 2, 1}, "data\\brek\\s-2.brek_921")},
        {kIdCmdGameWaitDialog, ParamCommand(18, {75})},
        {kIdCmdMessageDialog, Message()},
    };
    // Setting parallel to 1 makes the kept bytes include a non-default parallel flag; the message
    // case sits at index 2 of the array.
    cases[2].cmd.m_cParallel = 1;  // not paused: parallel
    for (Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // By the test's name, the helper covers both an unchanged OK and a cancel after edits, for
        // each of the three dialogs.
        ExpectBytesKept(Runner(), c.dialog, c.cmd);
    }
}

// The same commands in an item's command list (list byte 1, item kinds 2
// to 4) open the same dialogs, sized by the item table.
TEST_F(GameFlow, ItemCommandsUseTheSameDialogs) {
    struct Case {
        WORD dialog;
        int itemKind;
        std::size_t params;
        const char* line;
    } cases[] = {{kIdCmdStageClearDialog, 2, 10, "0 ◆ ステージクリア ◆"},
                 {kIdCmdGameWaitDialog, 3, 1, "20 ◆ ゲームウエイト ◆"},
                 {kIdCmdMessageDialog, 4, 19, "? ◆ メッセージ ◆ "}};
    // Each item command starts with an empty parameter vector, so the dialog itself must size it:
    // 10, 1 and 19 entries, the same counts the non-item kinds 17, 18 and 19 carry.
    for (const Case& c : cases) {
        cEdCmd cmd;
        cmd.m_cItemCmd = 1;
        cmd.m_cCmdKind = static_cast<std::int8_t>(c.itemKind);
        // Run returns 1 when the dialog closes with OK and 0 on cancel, as every test in this file
        // checks.
        EXPECT_EQ(Run(c.dialog, cmd, 1, [](HWND h) { Click(h, kIdEdOk); }), 1);
        EXPECT_EQ(cmd.m_vnParam.size(), c.params);
        EXPECT_EQ(Line(cmd), J(c.line));
    }
}

TEST_F(GameFlow, NewCommandDefaults) {
    cEdCmd clear = ParamCommand(17, {});
    Run(kIdCmdStageClearDialog, clear, 1, [](HWND h) {
        EXPECT_EQ(Sel(h, kIdClearMode), 0);
        EXPECT_EQ(Text(h, kIdClearNumber), "1");
        EXPECT_EQ(Sel(h, kIdClearFacing), 1);
        // In mode 0 the number, path, browse, start X and map X controls all start disabled.
        for (int id : std::initializer_list<int>{kIdClearNumber, kIdClearPath, kIdClearBrowse, kIdClearStartX, kIdClearMapX})
            EXPECT_FALSE(Enabled(h, id)) << id;
        Click(h, kIdEdCancel);
    });
    // The defaults stay in the vector even though the dialog was cancelled. Index 1 holds the 1
    // that the number box showed.
    EXPECT_EQ(clear.m_vnParam, (std::vector<std::int32_t>{0, 1, 0, 0, 0, 0, 0, 0, 1, 0}));

    cEdCmd wait = ParamCommand(18, {});
    Run(kIdCmdGameWaitDialog, wait, 1, [](HWND h) {
        EXPECT_EQ(Text(h, kIdWaitTime), "20");
        Type(h, kIdWaitTime, "1200");  // held to 0..999
        Click(h, kIdEdOk);
    });
    // The typed 1200 is stored as 999, the top of the allowed range.
    EXPECT_EQ(wait.m_vnParam, std::vector<std::int32_t>{999});

    cEdCmd message = ParamCommand(19, {});
    // The leftover text must not survive on a new command: after OK the stored text is expected to
    // be empty.
    message.m_sText = "old";
    Run(kIdCmdMessageDialog, message, 1, [](HWND h) {
        EXPECT_TRUE(Checked(h, kIdMsgWindow));
        EXPECT_EQ(Sel(h, kIdMsgDuration), 0);
        EXPECT_TRUE(Checked(h, kIdMsgPause));
        // With duration 0, pause is checked but cannot be changed.
        EXPECT_FALSE(Enabled(h, kIdMsgPause));
        EXPECT_EQ(Text(h, kIdMsgTime), "30");
        EXPECT_FALSE(Enabled(h, kIdMsgTime));
        EXPECT_EQ(Text(h, kIdMsgText), "");
        EXPECT_EQ(Sel(h, kIdMsgCommonVar), 0);
        EXPECT_EQ(Sel(h, kIdMsgStageVar), 0);
        Click(h, kIdEdOk);
    });
    // Index 7 holds the time, the same 30 the time box showed. MessageRules confirms this when
    // 瞬間表示 stores 1 there.
    EXPECT_EQ(message.m_vnParam,
              (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 0, 30, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}));
    // Pause is checked by default, and parallel is stored as its opposite, so parallel is 0.
    EXPECT_EQ(message.m_cParallel, 0);
    EXPECT_EQ(message.m_sText, "");
}

TEST_F(GameFlow, StageClearRulesAndLine) {
    cEdCmd cmd = ParamCommand(17, {0, 1, 0, 0, 0, 0, 0, 0, 1, 0});
    // Passing 0 opens the command as an existing one, so the stored defaults are shown rather than
    // replaced.
    Run(kIdCmdStageClearDialog, cmd, 0, [](HWND h) {
        // Mode 2 enables the path and its browse button and disables the number; mode 1 does the
        // reverse.
        Pick(h, kIdClearMode, 2);
        EXPECT_TRUE(Enabled(h, kIdClearPath));
        EXPECT_TRUE(Enabled(h, kIdClearBrowse));
        EXPECT_FALSE(Enabled(h, kIdClearNumber));
        Pick(h, kIdClearMode, 1);
        EXPECT_TRUE(Enabled(h, kIdClearNumber));
        EXPECT_FALSE(Enabled(h, kIdClearPath));
        Type(h, kIdClearNumber, "7");
        Click(h, kIdClearForceStart);
        EXPECT_TRUE(Enabled(h, kIdClearFacing));
        Click(h, kIdClearMoveMap);
        EXPECT_TRUE(Enabled(h, kIdClearMapY));
        Type(h, kIdClearMapY, "12");
        Click(h, kIdClearAutoSave);
        Click(h, kIdEdOk);
    });
    // Compared with the starting vector: mode 1 goes to index 0, the typed 7 to index 1, and 12
    // for map Y to index 4. The three checkbox clicks account for the new 1s at indexes 2, 5 and
    // 9.
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{1, 7, 1, 0, 12, 1, 0, 0, 1, 1}));
    // The list line does not show any of these parameters.
    EXPECT_EQ(Line(cmd), J("0 ◆ ステージクリア ◆"));
}

// "参照": a stage file inside the project shows as a path relative to it,
// with backslashes; one outside leaves the text as it was.
TEST_F(GameFlow, BrowseGivesAProjectRelativePath) {
    testing_support::TempDir dir;
    std::filesystem::create_directories("data/brek");
    testing_support::WriteBytes("data/brek/stage-2.brek_921", {1});
    const std::string inside = (std::filesystem::current_path() / "data/brek/stage-2.brek_921").string();
    cEdCmd cmd = ParamCommand(17, {2, 1, 0, 0, 0, 0, 0, 0, 1, 0}, "old\\path");
    // The scripted answer lies outside the project, so browsing must leave "old\\path" in the box.
    platform::ScriptFileDialog({"/elsewhere/stage-9.brek_921"});
    Run(kIdCmdStageClearDialog, cmd, 0, [](HWND h) {
        Click(h, kIdClearBrowse);
        EXPECT_EQ(Text(h, kIdClearPath), "old\\path");
        Click(h, kIdEdCancel);
    });
    // The request comes from the first run's browse click: one stage-file filter, with a wildcard
    // after "brek_" in both the filter and the default extension.
    platform::OpenFileRequest asked = platform::LastFileDialogRequest();
    EXPECT_EQ(asked.title, J("ステージファイルの選択"));
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].second, "*.brek_*");
    EXPECT_EQ(asked.defaultExt, "brek_*");

    // The command still holds "old\\path", because the first run was cancelled.
    platform::ScriptFileDialog({inside});
    Run(kIdCmdStageClearDialog, cmd, 0, [](HWND h) {
        Click(h, kIdClearBrowse);
        EXPECT_EQ(Text(h, kIdClearPath), "data\\brek\\stage-2.brek_921");
        Click(h, kIdEdOk);
    });
    // OK stores the relative path with backslashes, exactly as the box showed it.
    EXPECT_EQ(cmd.m_sText, "data\\brek\\stage-2.brek_921");
    EXPECT_EQ(Line(cmd), J("0 ◆ ステージクリア ◆"));
}

TEST_F(GameFlow, MessageRules) {
    cEdCmd cmd = Message();
    Run(kIdCmdMessageDialog, cmd, 0, [](HWND h) {
        // A position on the screen or the stage takes coordinates.
        EXPECT_TRUE(Enabled(h, kIdMsgX));
        // Position choice 3 takes no coordinates, so both X and the unit become disabled.
        Pick(h, kIdMsgPos, 3);
        EXPECT_FALSE(Enabled(h, kIdMsgX));
        EXPECT_FALSE(Enabled(h, kIdMsgUnit));
        // "時間で指定" with "瞬間表示" holds the time at 1, disabled.
        EXPECT_EQ(Sel(h, kIdMsgDuration), 2);
        EXPECT_TRUE(Enabled(h, kIdMsgTime));
        // Turning on 瞬間表示 forces the time to 1 and locks it.
        Click(h, kIdMsgInstant);
        EXPECT_EQ(Text(h, kIdMsgTime), "1");
        EXPECT_FALSE(Enabled(h, kIdMsgTime));
        // Until the stage ends: never paused.
        Pick(h, kIdMsgDuration, 1);
        EXPECT_FALSE(Checked(h, kIdMsgPause));
        EXPECT_TRUE(Enabled(h, kIdMsgFollow));
        // The embedded variables and their refresh.
        Click(h, kIdMsgAutoUpdate);
        EXPECT_FALSE(Enabled(h, kIdMsgInterval));
        Click(h, kIdMsgEmbed);
        EXPECT_FALSE(Enabled(h, kIdMsgAutoUpdate));
        // Erasing disables every display setting but the message ID.
        Click(h, kIdMsgErase);
        for (int id : std::initializer_list<int>{kIdMsgText, kIdMsgEmbed, kIdMsgWindow, kIdMsgPos, kIdMsgOffsetX, kIdMsgDuration, kIdMsgTime,
                       kIdMsgInstant, kIdMsgPause, kIdMsgFollow})
            EXPECT_FALSE(Enabled(h, id)) << id;
        EXPECT_TRUE(Enabled(h, kIdMsgIdOn));
        EXPECT_TRUE(Enabled(h, kIdMsgId));
        Click(h, kIdMsgIdOn);
        EXPECT_FALSE(Enabled(h, kIdMsgId));
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(cmd.m_vnParam[0], 3);
    EXPECT_EQ(cmd.m_vnParam[6], 1);
    EXPECT_EQ(cmd.m_vnParam[7], 1);
    EXPECT_EQ(cmd.m_vnParam[15], 1);
    EXPECT_EQ(cmd.m_vnParam[12], 0);
    EXPECT_EQ(cmd.m_vnParam[9], 0);
    // Pause was cleared at duration 1, so parallel is stored as 1.
    EXPECT_EQ(cmd.m_cParallel, 1);
    // The erase form replaces the message text in the list line.
    EXPECT_EQ(Line(cmd), J("P-0 ◆ メッセージ ◆ メッセージの消去"));
}

// Return makes a new line in the text (OK is not the default button); lines
// are stored with CR LF; OK stores parallel as the opposite of "一時停止".
TEST_F(GameFlow, MessageTextKeepsReturnAndParallelFollowsPause) {
    cEdCmd cmd = ParamCommand(19, {});
    int result = Run(kIdCmdMessageDialog, cmd, 1, [](HWND h) {
        // Focus and typing go through the user-input helpers, so the edit box receives real
        // keystrokes rather than a set text.
        HWND text = GetDlgItem(h, kIdMsgText);
        platform::UserFocus(text);
        platform::UserTypeText(text, J("一行目\n二行目\n三"));
        platform::UserKey(VK_RETURN);  // no default button to press
        // Return only adds a line in the text; the dialog must still be open afterwards.
        EXPECT_TRUE(IsWindowVisible(h));
        Pick(h, kIdMsgDuration, 2);
        Type(h, kIdMsgTime, "45");
        Click(h, kIdMsgPause);  // unchecked: runs in parallel
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(result, 1);
    // The lines were typed with bare LF but are stored with CR LF.
    EXPECT_EQ(cmd.m_sText, J("一行目\r\n二行目\r\n三"));
    EXPECT_EQ(cmd.m_cParallel, 1);
    EXPECT_EQ(Line(cmd), J("P-0(45) ◆ メッセージ ◆ 一行目\r\n二行目\r\n三"));
    // Re-checking pause on the existing command flips parallel back to 0.
    Run(kIdCmdMessageDialog, cmd, 0, [](HWND h) {
        Click(h, kIdMsgPause);
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(cmd.m_cParallel, 0);
}

// "_" renames the chosen variable: a common name is written to its file at
// once, a stage name stays in memory; nothing chosen only beeps.
TEST_F(GameFlow, MessageRenamesVariables) {
    testing_support::TempDir dir;
    // The data directory must exist so the common variable names can be written to
    // data/GValInfo.dat at once.
    std::filesystem::create_directories("data");
    cEdCmd cmd = Message();
    // The beep count is taken beforehand, since other tests may already have beeped.
    const int beeps = platform::MessageBeepCount();
    Run(kIdCmdMessageDialog, cmd, 0, [](HWND h) {
        // The script is queued before the click and answers the input dialog that the rename
        // opens.
        platform::AddDialogScript([](HWND d) {
            EXPECT_EQ(Caption(d), J("変数名の入力"));
            Type(d, kIdInputEdit, J("得点"));
            Ok(d);
        });
        Pick(h, kIdMsgCommonVar, 0);
        Click(h, kIdMsgCommonRename);
        // Combo index 0 shows entry "001" and renames GValInfo[1]; stage index 1 shows "002" and
        // renames m_vValInfo[2]. Combo index i maps to entry i + 1.
        EXPECT_EQ(Item(h, kIdMsgCommonVar, 0), J("001 得点"));
        platform::AddDialogScript([](HWND d) {
            Type(d, kIdInputEdit, J("門"));
            Ok(d);
        });
        Pick(h, kIdMsgStageVar, 1);
        Click(h, kIdMsgStageRename);
        EXPECT_EQ(Item(h, kIdMsgStageVar, 1), J("002 門"));
        // Clearing the selection leaves nothing to rename, so this click only beeps.
        SendDlgItemMessageA(h, kIdMsgStageVar, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Click(h, kIdMsgStageRename);
        // The dialog is cancelled, yet both names stay changed: renames do not wait for OK.
        Click(h, kIdEdCancel);
    });
    EXPECT_EQ(GValInfo[1].m_strName, J("得点"));
    EXPECT_EQ(CurrentStage.m_vValInfo[2].m_strName, J("門"));
    EXPECT_TRUE(std::filesystem::exists("data/GValInfo.dat"));
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
}
