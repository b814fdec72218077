// Closes of the running game player that land at any point of an overlay
// thread's life: before the game thread starts it, while it runs, as it ends
// on its own. The run ends once, the overlay is told to quit and joined, and
// the window's placement is saved.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/stage_data.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "game/world/message_window_overlay.h"
#include "game_player_run_fixture.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"
#include "platform/win/message_box.h"
#include "platform/win/window_core.h"
#include "tools/game_screenshot/minimal_project.h"

namespace {

enum class Overlay { kPause, kRanking };

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OverlayCloseRunTest : public game_test::GamePlayerRunTest {
protected:
    void SetUp() override {
        GamePlayerRunTest::SetUp();
        ScriptEveryScene();
        game_test::WriteGameProject();
        // A 20 x 15 stage in play for the overlays to draw frozen.
        cStageData s;
        s.SetDefaults();
        s.SetSize(20, 15, 0, 0);
        s.ResetBlocks(s.CellCount());
        s.ResetCharas(s.CellCount());
        s.ResetItems(s.CellCount());
        CurrentStage = s;
        LoadedStage = s;
    }
    void TearDown() override {
        // The poll of a run of the game, not one that points at this test.
        game::SetInputPoll(PollGameInput);
        stage.reset();
        StageQuitFlag = 0;
        GamePlayerRunTest::TearDown();
    }

    // Called on the game thread at its first frame: the stage scene, and the
    // input poll that counts the overlay thread's frames and holds button 1
    // there when asked.
    void PrepareOnGameThread() {
        gameThread = GetCurrentThreadId();
        stage = std::make_unique<cStageScene>();
        stage->SetupStage(1, 1);
        stage->m_nState = cStageScene::kStatePlay;
        stage->m_vRankingPlaces.assign(cStageScene::kRankingTables, -1);
        game::SetInputPoll([this] {
            PollGameInput();
            if (GetCurrentThreadId() == gameThread.load()) return;
            const int n = ++overlayPolls;
            if (holdButton1) InputVec[0].m_nButtons |= 1;
            if (closeAtOverlayPoll == n) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        });
    }
    // One overlay on the game thread: a pause that shows frames (0: ends on
    // its first), or the ranking table, which ends on button 1.
    void RunOverlay(Overlay which, int frames) {
        if (which == Overlay::kPause) {
            stage->SetOverlay(kOverlayWait, 0, frames, 0);
            stage->RunOverlay();
        } else {
            stage->RunRankingOverlay();
        }
    }
    // The run, closed by a watchdog after limitMs should nothing else end it
    // (a run under a sanitizer takes a few seconds).
    int RunWatched(int limitMs) {
        std::atomic<bool> done{false};
        watchdogFired = false;
        std::thread watchdog([&] {
            for (int i = 0; i < limitMs && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (done.load()) return;
            watchdogFired = true;
            PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        });
        const int code = Run();
        done = true;
        watchdog.join();
        return code;
    }
    void StartCase() {
        std::filesystem::remove("user_data/Window.dat");
        std::filesystem::remove("Report_Game.txt");
        game_test::ScriptScene::frames = 0;
        StageQuitFlag = 0;
        overlayPolls = 0;
        closeAtOverlayPoll = 0;
        holdButton1 = false;
    }
    // What every run must come to, whatever the moment of its close.
    void ExpectEndedCleanly(const std::string& name) {
        EXPECT_FALSE(watchdogFired) << name << ": the close was lost";
        EXPECT_FALSE(thPause.Running()) << name;
        EXPECT_FALSE(thRanking.Running()) << name;
        EXPECT_FALSE(thGame.Running()) << name;
        EXPECT_EQ(MainWindow.load(), nullptr) << name;
        EXPECT_EQ(ReadFile("user_data/Window.dat").size(), 32u) << name << ": the placement was saved";
        // Under a sanitizer the game thread may outlast the close's wait and
        // be let go of; shut-down then waits for it, and nothing is left.
        EXPECT_TRUE(platform::WaitForAbandonedThreads(0)) << name;
        const std::string report = ReadFile("Report_Game.txt");
        EXPECT_EQ(report.find("still running"), std::string::npos) << name << "\n" << report;
        EXPECT_EQ(report.find("could not be started"), std::string::npos) << name << "\n" << report;
    }

    std::unique_ptr<cStageScene> stage;
    std::atomic<DWORD> gameThread{0};
    std::atomic<int> overlayPolls{0};
    std::atomic<int> closeAtOverlayPoll{0};  // the overlay poll that posts WM_CLOSE
    std::atomic<bool> holdButton1{false};
    std::atomic<bool> watchdogFired{false};
};

TEST_F(OverlayCloseRunTest, ACloseBeforeOrDuringAnOverlayEndsItAndTheRun) {
    struct Case {
        const char* name;
        Overlay overlay;
        bool closeFirst;  // else the overlay's first frame posts the close
        int quitFlag;     // StageQuitFlag at the end
    };
    const Case cases[] = {
        // The window thread has looked for a running pause, found none and
        // asked the game thread to quit; the overlay starts after that and
        // is handed the quit.
        {"pause started after the close looked", Overlay::kPause, true, 0},
        {"ranking started after the close looked", Overlay::kRanking, true, 0},
        // A close during the pause ends it first; the game thread closes
        // again once it has joined the pause.
        {"close during the pause", Overlay::kPause, false, 1},
        // A close during the ranking table ends it from the window thread
        // while the game thread waits to join it.
        {"close during the ranking", Overlay::kRanking, false, 0},
    };
    for (const Case& c : cases) {
        StartCase();
        bool quitSeenFirst = false;
        bool overlayReturned = false;
        if (!c.closeFirst) closeAtOverlayPoll = 1;
        script = [&](int frame) {
            if (frame == 1) PrepareOnGameThread();
            if (frame != 2) return;
            if (c.closeFirst) {
                PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
                MSG m;
                for (int i = 0; i < 5000 && !quitSeenFirst; ++i) {
                    quitSeenFirst = PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
                    if (!quitSeenFirst) Sleep(1);
                }
            }
            RunOverlay(c.overlay, 100000);
            overlayReturned = true;
        };
        EXPECT_EQ(RunWatched(20000), 0) << c.name;
        ExpectEndedCleanly(c.name);
        EXPECT_EQ(quitSeenFirst, c.closeFirst) << c.name;
        EXPECT_TRUE(overlayReturned) << c.name;
        EXPECT_EQ(StageQuitFlag.load(), c.quitFlag) << c.name;
        // The overlay ran a frame or more and stopped at the quit, long
        // before its own end.
        EXPECT_GE(overlayPolls.load(), c.closeFirst ? 0 : 1) << c.name;
        EXPECT_LT(overlayPolls.load(), 100) << c.name;
        stage.reset();
    }
}

// A windowed stage asks before it closes. Said yes to during the pause, the
// close is made again once the pause has ended; that second close is the
// same one and asks nothing (a no there would keep the flag set, and the
// stage would ask again every frame).
TEST_F(OverlayCloseRunTest, AQuitSaidYesToDuringThePauseIsAskedOnce) {
    StartCase();
    platform::ClearShownMessageBoxes();
    platform::ScriptMessageBoxAnswers({IDYES, IDNO});
    closeAtOverlayPoll = 1;
    bool overlayReturned = false;
    script = [&](int frame) {
        if (frame == 1) {
            PrepareOnGameThread();
            WindowedFlag = 1;
            SceneManager.current = kSceneStage;
        }
        if (frame != 2) return;
        RunOverlay(Overlay::kPause, 100000);
        overlayReturned = true;
    };
    EXPECT_EQ(RunWatched(20000), 0);
    ExpectEndedCleanly("yes during the pause");
    EXPECT_TRUE(overlayReturned);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "終了しますか？\n");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
    SceneManager.current = kSceneTitle;
    stage.reset();
}

// Overlays that end on their own at their first frame, one a game frame,
// with a close posted from another thread at a random moment: it may land
// before an overlay starts, while it runs, or as it ends and is joined. Each
// run ends within its time, with nothing left running. A scene that runs no
// overlay once StageQuitFlag is set leaves the close to the overlay's end.
TEST_F(OverlayCloseRunTest, ClosesAtRandomMomentsAroundShortOverlaysAreNeverLost) {
    std::mt19937 random(921);
    constexpr int kRuns = 12;
    for (int run = 0; run < kRuns; ++run) {
        StartCase();
        holdButton1 = true;
        const Overlay overlay = run % 2 ? Overlay::kRanking : Overlay::kPause;
        const int delayUs = static_cast<int>(random() % 60000);
        const std::string name = std::string(run % 2 ? "ranking" : "pause") + ", close after " +
                                 std::to_string(delayUs) + " us";
        std::atomic<bool> go{false};
        std::atomic<int> overlays{0};
        std::thread closer([&] {
            while (!go.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        });
        script = [&](int frame) {
            if (frame == 1) PrepareOnGameThread();
            if (frame < 2 || StageQuitFlag.load()) return;
            go = true;
            RunOverlay(overlay, 0);
            ++overlays;
        };
        EXPECT_EQ(RunWatched(20000), 0) << name;
        go = true;
        closer.join();
        ExpectEndedCleanly(name);
        EXPECT_GE(overlays.load(), 1) << name;
        stage.reset();
    }
}

}  // namespace
