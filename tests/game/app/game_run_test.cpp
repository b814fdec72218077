// The game player run whole on the headless window system: start-up on a
// small project, frames of the game thread, requests to the window thread,
// closing, the single instance and the notices to the editor.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/window/window_system.h"
#include "game/app/game_startup.h"
#include "game/records/param_binding.h"
#include "game/world/command_executors.h"
#include "game/app/draw_mode_dialog.h"
#include "game/app/main_window.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/request_services.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "game/scenes/replay_file.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_scene.h"
#include "platform/input/keyboard_state.h"
#include "tools/game_screenshot/minimal_project.h"
#include "platform/gfx/display.h"
#include "platform/sys/instance_lock.h"
#include "platform/win/copy_data.h"
#include "platform/win/dialog.h"
#include "platform/win/user_input.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"
#include "platform/win/termination_signals.h"
#include "support/temp_dir.h"
#include "game_player_run_fixture.h"

namespace {

using game_test::ScriptScene;

std::string ReadFile(const std::string& path) {
    // Reads the whole file as bytes; a file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    // Each shown box becomes "caption|text" in the order shown, the form the expected lists use.
    for (const auto& box : platform::ShownMessageBoxes()) texts.push_back(box.caption + "|" + box.text);
    return texts;
}

// Every scene runs the fixture's script, and each test starts on a freshly written minimal
// project.
class GameRunTest : public game_test::GamePlayerRunTest {
protected:
    void SetUp() override {
        GamePlayerRunTest::SetUp();
        ScriptEveryScene();
        game_test::WriteGameProject();
    }
};

TEST_F(GameRunTest, RunsFramesAndClosesFromTheTitleWithoutConfirmation) {
    script = [](int frame) {
        if (frame == 5) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    ParamBindingTable.clear();
    // Both tables are emptied first, so the checks after Run prove that start-up filled them.
    std::fill(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), nullptr);
    EXPECT_EQ(Run(), 0);
    // The command kinds have their executors: walking (3) and jumping (10).
    EXPECT_NE(CommandExecutorTable[3], nullptr);
    EXPECT_NE(CommandExecutorTable[10], nullptr);
    // At least 5, since more frames can run before the window handles the posted close.
    EXPECT_GE(ScriptScene::frames.load(), 5);
    EXPECT_EQ(InitialisedFlag.load(), 1);
    EXPECT_EQ(ParamBindingTable.size(), static_cast<std::size_t>(kParamBindingKinds));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(thGame.Running());
    EXPECT_EQ(MainWindow.load(), nullptr);
    EXPECT_EQ(lpDTCon, nullptr);  // the renderer was released

    // The placement: version 921, 5 fields, x, y, 640, 480, not maximized, no strings.
    std::string bytes = ReadFile("user_data/Window.dat");
    // Eight 32-bit fields: version, count, x, y, width, height, maximized and strings, each 4
    // bytes, come to 32.
    ASSERT_EQ(bytes.size(), 32u);
    // Builds a little-endian int32 from four bytes. The top byte is widened to uint32 before the
    // shift by 24, so it is never shifted into the sign bit as an int. For example, bytes 0x80
    // 0x02 0 0 give 640.
    auto at = [&](int offset) {
        return static_cast<std::int32_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                         static_cast<std::uint8_t>(bytes[offset + 1]) << 8 |
                                         static_cast<std::uint8_t>(bytes[offset + 2]) << 16 |
                                         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[offset + 3])) << 24);
    };
    EXPECT_EQ(at(0), 921);
    EXPECT_EQ(at(4), 5);
    // Offsets 8 and 12, the window position, are left unchecked; only the fixed size and flags are
    // compared.
    EXPECT_EQ(at(16), 640);
    EXPECT_EQ(at(20), 480);
    EXPECT_EQ(at(24), 0);
    EXPECT_EQ(at(28), 0);
    std::string report = ReadFile("Report_Game.txt");
    EXPECT_NE(report.find("App : ver 921"), std::string::npos);
}

TEST_F(GameRunTest, GameThreadRequestsSoundMusicAndStageLoad) {
    std::string started;
    int suspendedDuringDialog = -1;
    int loadResult = -1, saveResult = -1;
    game::Services().chooseFile = [&](int mode, std::string& path) {
        // The game thread is parked while the dialog is up: a further
        // suspend finds it suspended once already.
        DWORD previous = SuspendThread(thGame.Handle());
        // Resumed at once, so only the suspension the game is already under remains.
        ResumeThread(thGame.Handle());
        suspendedDuringDialog = static_cast<int>(previous);
        // Mode 0 is a stage load and gets a path; every other mode is treated as cancelled.
        path = mode == 0 ? "stage\\one.brek" : "";
        return mode == 0;
    };
    game::Services().startStage = [&](const std::string& path) {
        started = path;
        return true;
    };
    script = [&](int frame) {
        if (frame == 2) PlaySe(0);
        if (frame == 3) PlaySe(999);  // no such sound
        // Sent from the game thread with a music number the project lacks; SaveData still records
        // 777.
        if (frame == 4) SendMessageA(MainWindow.load(), WM_GAME_BGM, 4, 777);  // no such music
        if (frame == 5) SceneManager.PlayBgm(3, 1, 0);
        if (frame == 6) loadResult = RequestLoadStageFile();
        if (frame == 7) saveResult = RequestSaveReplay(0);  // no stage name: released at once
        if (frame == 8) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(started, "stage\\one.brek");
    EXPECT_EQ(loadResult, 1);
    EXPECT_EQ(saveResult, 0);
    // SuspendThread returns the earlier suspend count, so 1 means the game thread was parked once
    // before the dialog's own check.
    EXPECT_EQ(suspendedDuringDialog, 1);
    EXPECT_EQ(SaveData.m_nBgm, 777);
    EXPECT_EQ(SceneManager.lastBgm, 3);
    EXPECT_EQ(StopFlag.load(), 0);  // bad numbers from project data are not fatal
    std::string report = ReadFile("Report_Game.txt");
    // 17 system sounds and sound 1 of a new database (its entry 0 is not used).
    EXPECT_NE(report.find("err V[999] ( 18 ,"), std::string::npos) << report;
    EXPECT_NE(report.find("err V[777] ( "), std::string::npos) << report;
    EXPECT_NE(report.find("replay save: the stage has no file name"), std::string::npos);
}

TEST_F(GameRunTest, FailedWorkOnAChosenFileIsReportedAndTheGameGoesOn) {
    game::Services().chooseFile = [](int mode, std::string& path) {
        // Each mode gets its own path: 0 stage, 1 replay load, any other a replay save, so each
        // report line names its request.
        path = mode == 0 ? "broken.brek" : mode == 1 ? "broken.rep" : "full.rep";
        return true;
    };
    game::Services().startStage = [](const std::string&) { return false; };
    game::Services().loadReplay = [](const std::string&) { return false; };
    game::Services().saveReplay = [](const std::string&, int) { return false; };
    // A name is given so the save request goes on to chooseFile and the failing saveReplay.
    game::Services().replayName = [](std::string& name) {
        name = "stage.rep";
        return true;
    };
    std::vector<int> results;
    script = [&](int frame) {
        if (frame == 2) results.push_back(RequestLoadStageFile());
        if (frame == 3) results.push_back(RequestLoadReplay());
        if (frame == 4) results.push_back(RequestSaveReplay(1));
        // Frame 5 is left free so that the game has run on after the last failure before it
        // closes.
        if (frame == 6) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(), 0);
    // Each request reports its failure as 0 to the game thread instead of stopping the game.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_GE(ScriptScene::frames.load(), 6);
    std::string report = ReadFile("Report_Game.txt");
    for (const char* line : {"stage start failed: broken.brek", "replay load failed: broken.rep",
                             "replay save failed: full.rep"})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    // A normal close: the placement is saved.
    EXPECT_TRUE(std::ifstream("user_data/Window.dat").good());
}

TEST_F(GameRunTest, FatalErrorClosesWithoutConfirmationOrPlacement) {
    // Outside the title a close would normally ask first; the empty box list shows a fatal stop
    // does not.
    SceneManager.current = kSceneWorldMap;
    script = [](int frame) {
        if (frame == 2) {
            std::vector<int> empty;
            VectorAt(empty, 4) = 1;  // a bad index stops the game
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_TRUE(BoxTexts().empty());
    // A fatal stop saves no window placement.
    EXPECT_FALSE(std::ifstream("user_data/Window.dat").good());
    EXPECT_NE(ReadFile("Report_Game.txt").find("err V[4] ( 0 , 4 )"), std::string::npos);
}

TEST_F(GameRunTest, CloseAsksOutsideTheTitleAndNoKeepsRunning) {
    SceneManager.current = kSceneWorldMap;
    // The answers are taken in order: No to the close at frame 3, Yes to the close at frame 9.
    platform::ScriptMessageBoxAnswers({IDNO, IDYES});
    int closeFrame = 0;
    script = [&](int frame) {
        if (frame == 3 || frame == 9) {
            closeFrame = frame;
            PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(closeFrame, 9);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"終了確認|終了しますか？\n", "終了確認|終了しますか？\n"}));
}

// SIGTERM and SIGINT end the game the way its close button does, without the
// question the button asks outside the title: the placement is saved and the
// threads end.
TEST_F(GameRunTest, TerminationSignalsCloseLikeTheWindowWithoutAsking) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        // Removed first, so the check below proves that this pass saved the placement.
        std::filesystem::remove("user_data/Window.dat");
        platform::ClearShownMessageBoxes();
        // Should the signal be lost, a close button press ends the run.
        platform::ScriptMessageBoxAnswers({IDYES});
        SceneManager.current = kSceneWorldMap;
        ScriptScene::frames = 0;
        script = [sig](int frame) {
            if (frame == 3) raise(sig);
            if (frame == 300) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        };
        EXPECT_EQ(Run(), 0);
        EXPECT_GE(ScriptScene::frames.load(), 3);
        // Fewer than 300 frames proves the signal ended the run, not the fallback close at frame
        // 300.
        EXPECT_LT(ScriptScene::frames.load(), 300);
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_TRUE(std::ifstream("user_data/Window.dat").good());
        EXPECT_FALSE(thGame.Running());
        EXPECT_EQ(MainWindow.load(), nullptr);
        // The request flag is cleared once the game has ended.
        EXPECT_FALSE(platform::TerminationRequested());
        struct sigaction now {};
        // A null new action only reads the handler now installed.
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "the game gives the signal back when it ends";
    }
}

TEST_F(GameRunTest, CloseDuringThePauseLoopEndsThatLoopFirst) {
    int quitSeen = -1;
    bool windowAfterPause = false;
    script = [&](int frame) {
        if (frame != 2) return;
        // The pause thread pumps its own queue; GetMessage returns 0 only on WM_QUIT, which ends
        // the loop.
        thPause.Start([] {
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0)) {
            }
        });
        // Waits until the pause thread has a queue, so the close has a loop to end.
        thPause.WaitForQueue();
        PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        thPause.Join();  // the close ends the pause loop
        quitSeen = StageQuitFlag.load();
        // The window still exists, so the first close ended only the pause loop and set
        // StageQuitFlag.
        windowAfterPause = IsWindow(MainWindow.load()) != 0;
        PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);  // as stage play does on its next frame
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(quitSeen, 1);
    EXPECT_TRUE(windowAfterPause);
    EXPECT_FALSE(thPause.Running());
    EXPECT_FALSE(thGame.Running());
}

TEST_F(GameRunTest, EscClosesTheWindow) {
    script = [](int frame) {
        if (frame == 2) PostMessageA(MainWindow.load(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(thGame.Running());
}

TEST_F(GameRunTest, TheSystemMenuOffersTheWindowSizesThatFit) {
    std::vector<std::string> texts;
    std::vector<UINT_PTR> ids;
    RECT before{}, after{};
    script = [&](int frame) {
        HWND main = MainWindow.load();
        if (frame == 3) {
            // The menu is built by the first message after the renderer is up.
            SendMessageA(main, WM_NULL, 0, 0);
            for (const auto& item : platform::MenuItems(GetSystemMenu(main, FALSE))) {
                // Separators are recorded as "-" because they carry no text.
                texts.push_back(item.flags & MF_SEPARATOR ? "-" : item.text);
                ids.push_back(item.id);
            }
            GetClientRect(main, &before);
            // The player opens the menu and takes 200 %.
            platform::ScriptPopupMenu({2});
            platform::ShowSystemMenu(main, POINT{100, 100});
        }
        // Frame 8 leaves several frames for the resize to take effect.
        if (frame == 8) GetClientRect(main, &after);
        if (frame == 9) PostMessageA(main, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(), 0);
    // The headless work area is 1920 by 1040: 300 % does not fit.
    EXPECT_EQ(texts, (std::vector<std::string>{"100% (640*480)", "200% (1280*960)", "-", "Close"}));
    // Id 2 is the 200% entry the popup script picks.
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{1, 2, 0, SC_CLOSE}));
    EXPECT_EQ(before.right, 640);
    EXPECT_EQ(before.bottom, 480);
    EXPECT_EQ(after.right, 1280);
    EXPECT_EQ(after.bottom, 960);
}

TEST_F(GameRunTest, SecondInstanceIsRefusedWhenTheUserSaysNo) {
    std::filesystem::create_directories("user_data");
    // The test holds the instance lock itself, so the game finds it already taken.
    platform::InstanceLock running(InstanceLockPath());
    ASSERT_TRUE(running.TryAcquire());
    platform::ScriptMessageBoxAnswers({IDNO});
    EXPECT_EQ(Run(), 0);
    // Refusing ends start-up before any frame runs or the game is initialised.
    EXPECT_EQ(ScriptScene::frames.load(), 0);
    EXPECT_EQ(InitialisedFlag.load(), 0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].caption, "二重起動");
    EXPECT_EQ(platform::ShownMessageBoxes()[0].type, MB_YESNO);
}

TEST_F(GameRunTest, RestartRunsOnlyOnceTheHolderHasLetGoOfTheLock) {
    // The lock is held by this very process: it is not a copy that may be
    // ended. A start that may not end the holder waits for it a while and
    // never runs beside it on the same user data.
    std::filesystem::create_directories("user_data");
    struct Case {
        const char* name;
        int releaseAfterMs;  // -1: the holder keeps the lock
        int code;
        std::vector<std::string> boxes;
        bool runs;
    };
    const Case cases[] = {
        {"holder keeps it", -1, 0, {"二重起動|既に起動しています。", "二重起動|プログラムの終了に失敗しました。"}, false},
        {"holder lets go", 100, 0, {"二重起動|既に起動しています。"}, true},
    };
    for (const Case& c : cases) {
        ScriptScene::frames = 0;
        platform::ClearShownMessageBoxes();
        platform::InstanceLock running(InstanceLockPath());
        ASSERT_TRUE(running.TryAcquire()) << c.name;
        // Yes asks to end the running copy; OK answers the box about failing to end it.
        platform::ScriptMessageBoxAnswers({IDYES, IDOK});
        // -1 means frame 1 never ran, which is expected when the start is refused.
        std::atomic<int> lockFreeWhileRunning{-1};
        script = [&lockFreeWhileRunning](int frame) {
            if (frame == 1) {
                // If the running game holds the lock, this probe fails and records 0.
                platform::InstanceLock probe(InstanceLockPath());
                lockFreeWhileRunning = probe.TryAcquire() ? 1 : 0;
            }
            if (frame == 2) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        };
        // With -1 the holder thread returns at once, and the lock stays held until running goes
        // out of scope at the end of the pass.
        std::thread holder([&] {
            if (c.releaseAfterMs < 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
            running.Release();
        });
        const int code = Run();
        // Joined before the checks so the holder has finished before the case is judged.
        holder.join();
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(ScriptScene::frames.load() >= 2, c.runs) << c.name;
        std::vector<std::string> firstLines;
        // Only each box's first line is compared, since a box text may run on past its first line.
        for (const std::string& text : BoxTexts()) firstLines.push_back(text.substr(0, text.find('\n')));
        EXPECT_EQ(firstLines, c.boxes) << c.name;
        // The start that ran held the lock all the while.
        EXPECT_EQ(lockFreeWhileRunning.load(), c.runs ? 0 : -1) << c.name;
    }
}

TEST_F(GameRunTest, TestPlayTellsTheEditorAndClosesWithoutConfirmation) {
    std::mutex m;
    std::vector<std::pair<int, int>> notices;
    platform::CopyDataListener editor;
    ASSERT_TRUE(editor.Start("Tessaly_Editor", [&](const platform::CopyDataNotice& n) {
        std::int32_t value = 0;
        // A 4-byte payload is read as one int32; any other size leaves the value 0.
        if (n.bytes.size() == 4) std::memcpy(&value, n.bytes.data(), 4);
        // Guards notices, which the listener's callback fills while the test reads it after Stop.
        std::lock_guard<std::mutex> lock(m);
        notices.emplace_back(static_cast<int>(n.dwData), value);
    }));
    SceneManager.current = kSceneWorldMap;
    script = [](int frame) {
        if (frame == 3) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(SW_SHOW), 0);
    editor.Stop();
    // Two notices arrive in this order: data 1 then data 0, both carrying the value 1.
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(GameRunTest, TooLongTestPlayPathIsRefusedAndTheTitleRuns) {
    // 300 characters plus ".brek" make the 305 bytes the report names.
    std::string path(300, 'a');
    path += ".brek";
    script = [](int frame) {
        if (frame == 2) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    int starts = 0;
    // The comma operator counts the call, then returns true.
    game::Services().startStage = [&](const std::string&) { return ++starts, true; };
    EXPECT_EQ(Run(SW_SHOW, path.c_str()), 0);
    EXPECT_EQ(starts, 0);
    // The refused path is not stored, and the title runs instead.
    EXPECT_EQ(IniData.FreeStage[0], '\0');
    EXPECT_EQ(SceneManager.current, kSceneTitle);
    EXPECT_NE(ReadFile("Report_Game.txt").find("stage path too long (305 bytes)"), std::string::npos);
}

TEST_F(GameRunTest, BootStageStartsStagePlay) {
    game_test::WriteText("stage.brek", "x");
    std::string started;
    game::Services().startStage = [&](const std::string& path) {
        started = path;
        return true;
    };
    script = [](int frame) {
        if (frame == 2) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    // The quotes around the command-line path are stripped before it reaches startStage.
    EXPECT_EQ(Run(SW_SHOW, "\"stage.brek\""), 0);
    EXPECT_EQ(started, "stage.brek");
    EXPECT_EQ(SceneManager.current, kSceneStage);
    EXPECT_EQ(SceneManager.gameMode, 3);
    EXPECT_EQ(SceneManager.saveMode, 2);
    EXPECT_EQ(StageFromFileFlag.load(), 1);
}

TEST_F(GameRunTest, MissingBootStageRunsTheTitle) {
    script = [](int frame) {
        if (frame == 2) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(SW_SHOW, "gone.brek"), 0);
    EXPECT_EQ(SceneManager.current, kSceneTitle);
    EXPECT_EQ(StageFromFileFlag.load(), 0);
    EXPECT_NE(ReadFile("Report_Game.txt").find("「gone.brek」の読み込みに失敗しました！"), std::string::npos);
}

struct StartFailure {
    const char* name;
    std::function<void()> damage;
    std::string box;  // caption|text
};

TEST_F(GameRunTest, StartUpFailuresShowTheirMessageAndEndCleanly) {
    const StartFailure cases[] = {
        {"database", [] { std::filesystem::remove("data/database/Sound.dat"); }, "エラー|データベースの読み込みに失敗…"},
        {"system data", [] { std::filesystem::remove("data/System.dat"); }, "エラー|data\\System.dat の読み込みに失敗…"},
        {"world map", [] { std::filesystem::remove("data/WorldMap.dat"); }, "エラー|data\\WorldMap.dat のロードに失敗！"},
        {"depth in a window",
         [] { game_test::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nBpp=16\nExit\n"); },
         "エラー|画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"},
        {"8 bits in a window",
         [] { game_test::WriteText("System.ini", "Direct3D=0\nWindowMode=1\nBpp=8\nExit\n"); },
         "エラー|画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"},
    };
    for (const StartFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the project, so a file removed by the previous case is back.
        game_test::WriteGameProject();
        c.damage();
        platform::ClearShownMessageBoxes();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(ScriptScene::frames.load(), 0);
        EXPECT_FALSE(thGame.Running());
        std::vector<std::string> boxes = BoxTexts();
        ASSERT_FALSE(boxes.empty());
        // Only the last box is compared, since other boxes may come before the fatal one.
        EXPECT_EQ(boxes.back(), c.box);
        EXPECT_EQ(MainWindow.load(), nullptr);
    }
}

TEST_F(GameRunTest, MissingSystemIniIsReportedAndDefaultsAreUsed) {
    std::filesystem::remove("System.ini");
    // The defaults ask with the drawing-mode dialog; Boot.dat says not to ask.
    std::filesystem::create_directories("user_data");
    // This Boot.dat is written as raw bytes, so the dialog the defaults ask for is skipped.
    testing_support::WriteBytes("user_data/Boot.dat", {0x99, 3, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    script = [](int frame) {
        if (frame == 2) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    // The factory defaults ask for full screen: DirectDraw at the automatic depth.
    EXPECT_EQ(Run(), 0);
    std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "エラー|System.ini の読み込みに失敗しました！");
    // The defaults give full screen, so the windowed flag stays 0.
    EXPECT_EQ(WindowedFlag.load(), 0);
}

// The first start asks for the drawing mode; once the dialog ends the main
// window is the active one and the game runs.
TEST_F(GameRunTest, TheGameRunsAfterTheDrawingModeDialog) {
    for (const char* ini : {"", "Direct3D=2\nWindowMode=1\nExit\n"}) {
        SCOPED_TRACE(*ini ? "Direct3D=2" : "no System.ini");
        // Wiping user_data removes any Boot.dat, so the dialog must be asked anew.
        std::filesystem::remove_all("user_data");
        std::filesystem::remove("System.ini");
        if (*ini) game_test::WriteText("System.ini", ini);
        const game_test::DrawModeRun run = RunThroughTheDrawingModeDialog();
        EXPECT_TRUE(run.asked);
        EXPECT_EQ(run.code, 0);
        EXPECT_GE(run.frames, 5);
        EXPECT_TRUE(run.mainActive);
        // The dialog script picks Direct3D, which sets the mode to 1.
        EXPECT_EQ(IniData.Direct3D, 1);
    }
}

// F1 opens the replay save dialog; the dialog takes the keyboard, so F1's
// release may never reach the game. The key counts again only once the
// toolkit reports it anew, so the dialog does not open again by itself.
TEST_F(GameRunTest, TheKeyThatOpenedADialogCountsAgainOnlyAfterItIsReported) {
    // The stage scene is made directly, and only its replay-key check is run, each frame from 2 to
    // 19.
    std::unique_ptr<cStageScene> stage = std::make_unique<cStageScene>();
    int dialogs = 0;
    std::vector<int> dialogFrames;
    std::atomic<int> frameNow{0};
    game::Services().replayName = [](std::string& name) {
        name = "user_data\\yolm\\stage.yolm_921";
        return true;
    };
    game::Services().chooseFile = [&](int mode, std::string&) {
        EXPECT_EQ(mode, 2);
        ++dialogs;
        dialogFrames.push_back(frameNow.load());
        return false;  // cancelled, F1 still down as far as the game knows
    };
    script = [&](int frame) {
        frameNow = frame;
        if (frame == 1) {
            // Sets up a replay in progress with replay keys on and no refusal wait, so F1 can ask
            // to save.
            SceneManager.gameMode = 2;
            SystemData.m_bReplayKeys = 1;
            ReplayRefusalWait = 0;
            ReplayLog = cReplayLog();
            ReplayLog.Record(2, 0);
        }
        // The first press opens the save dialog on frame 2.
        if (frame == 2) platform::SetKeyDown(VK_F1, true);
        // An auto-repeat of the held key does not count as a new press.
        if (frame == 6) platform::SetKeyDown(VK_F1, true, true);
        // The release at frame 10 lets the new press at frame 12 open the dialog a second time.
        if (frame == 10) platform::SetKeyDown(VK_F1, false);
        if (frame == 12) platform::SetKeyDown(VK_F1, true);
        if (frame >= 2 && frame < 20) stage->CheckReplayKeys();
        if (frame == 20) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(), 0);
    // The keys and replay log are reset so later tests do not start with F1 held or a log
    // recorded.
    platform::ReleaseAllKeys();
    ReplayLog = cReplayLog();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(dialogFrames, (std::vector<int>{2, 12}));
}

}  // namespace
