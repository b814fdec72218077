// The overlay threads run on their own while the test waits for them, as
// the game thread does: their input comes from a scripted poll, one call a
// frame, and what they drew is read from the back buffer afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "engine/core/frame_clock.h"
#include "engine/font/font.h"
#include "game/scenes/overlay.h"
#include "game/scenes/ranking.h"
#include "game/state/game_fonts.h"
#include "game/world/action_commands.h"
#include "game/world/message_window_overlay.h"
#include "pause_fixture.h"
#include "platform/sys/clock.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"

using namespace pause_test;

namespace {

// Longest overlay a test lets run: past it the script closes it as the
// main window would, so that a fault cannot hang the test.
constexpr int kPollLimit = 300;

class OverlayTest : public PauseTest {
protected:
    void SetUp() override {
        PauseTest::SetUp();
        // Frames are paced by a clock that only moves when the threads
        // sleep: no test waits for the wall clock.
        platform::SetManualClock(true, 0);
        engine::ResetFrameClock();
        polls = 0;
        game::SetInputPoll([this] {
            ++polls;
            cInput& input = InputVec[0];
            input.m_nDirections = 0;
            input.m_nButtons = static_cast<std::int16_t>(buttonsAt ? buttonsAt(polls) : 0);
            if (onPoll) onPoll(polls);
            if (polls == kPollLimit) {
                StageQuitFlag = 1;
                PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
            }
        });
    }
    void TearDown() override {
        platform::SetManualClock(false);
        engine::ResetFrameClock();
        PauseTest::TearDown();
    }
    // Button 1 held at the polls listed.
    static std::function<int(int)> Button1At(std::set<int> at) {
        return [at](int poll) { return at.count(poll) ? 1 : 0; };
    }

    int polls = 0;  // written by the overlay thread, read after the join
    std::function<int(int)> buttonsAt;
    std::function<void(int)> onPoll;
};

}  // namespace

TEST_P(OverlayTest, FramesAndKeysEndTheOverlay) {
    struct Case {
        const char* name;
        int mode, waitForKey, frames, noDelay;
        std::set<int> button1;  // polls with button 1 down
        int polls;              // the poll of the frame that ends it
        std::vector<WPARAM> sounds;
        int latch;
    };
    const Case cases[] = {
        // f frames without the key: f frames shown, the next ends it.
        {"game wait", kOverlayWait, 0, 5, 0, {}, 6, {}, 0},
        {"effect", kOverlayEffect, 0, 1, 0, {3}, 2, {}, 0},
        // The extra-life notice: 30 frames, keys or not.
        {"extra-life notice", kOverlayNotice, 0, 30, 0, {2, 5, 6, 20}, 31, {}, 0},
        // A message waiting for the key ignores it for 10 frames.
        {"message, early press", kOverlayMessage, 1, 0, 0, {3, 10, 12}, 12, {12}, 1},
        // A button held from before must be pressed anew.
        {"message, held", kOverlayMessage, 1, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}, 15, {12}, 1},
        // A message continuing the previous one takes the key at once
        // (but not one already down on its first frame).
        {"message, continued", kOverlayMessage, 1, 0, 1, {2}, 2, {12}, 1},
        {"message, continued, held", kOverlayMessage, 1, 0, 1, {1, 3}, 3, {12}, 1},
        {"picture", kOverlayPicture, 1, 0, 0, {2}, 2, {1}, 1},
        {"picture, held", kOverlayPicture, 1, 0, 0, {1, 2, 3, 5}, 5, {1}, 1},
    };
    for (const Case& c : cases) {
        StageQuitFlag = 0;
        scene->m_bButtonLatch = 0;
        polls = 0;
        buttonsAt = Button1At(c.button1);
        scene->SetOverlay(c.mode, c.waitForKey, c.frames, c.noDelay);
        DDClearSurface(&BackBuffer, 0);
        scene->RunOverlay();
        EXPECT_EQ(polls, c.polls) << c.name;
        EXPECT_EQ(TakeSounds(), c.sounds) << c.name;
        EXPECT_EQ(scene->m_bButtonLatch, c.latch) << c.name;
        EXPECT_EQ(TakeCloses(), 0) << c.name;
        EXPECT_FALSE(thPause.Running()) << c.name;
        // Every frame but the last was drawn: the stage, frozen.
        const std::uint32_t want = c.polls > 1 ? kBackColour : kClearColour;
        EXPECT_EQ(Back(0, 0), want) << c.name;
        EXPECT_EQ(Back(639, 479), want) << c.name;
    }
}

TEST_P(OverlayTest, TheGamesInputIsAsItWas) {
    cInput& input = InputVec[0];
    input.m_nDirections = kDirLeft;
    input.m_nButtons = 4;
    input.RecordHistory();
    input.RecordHistory();
    const std::int32_t runIndex = input.m_nButtonRunIndex;
    buttonsAt = Button1At({2});
    // The overlay saw its own input, with the history it began cleared.
    int seenBefore = -1;
    onPoll = [&](int poll) {
        if (poll == 1) seenBefore = InputVec[0].GetPastValue(1, 1);
    };
    scene->RunOverlay(cOverlayControl{kOverlayPicture, 0, 1, 0, 0});
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(seenBefore, 0);
    EXPECT_EQ(InputVec[0].m_nDirections, kDirLeft);
    EXPECT_EQ(InputVec[0].m_nButtons, 4);
    EXPECT_EQ(InputVec[0].m_nButtonRunIndex, runIndex);
    EXPECT_EQ(InputVec[0].GetPastValue(1, 1), 4);
    // The control as given was used and counted down.
    EXPECT_EQ(scene->m_Overlay.m_nMode, kOverlayPicture);
}

TEST_P(OverlayTest, SetOverlayFillsTheWholeControl) {
    struct Case {
        int mode, waitForKey, frames, noDelay;
        cOverlayControl want;
    };
    const Case cases[] = {
        {1, 1, 0, 0, {1, 10, 1, 0, 0}},
        {1, 1, 0, 1, {1, 0, 1, 0, 0}},
        {1, 0, 40, 0, {1, 0, 0, 40, 0}},
        {3, 1, 0, 0, {3, 0, 1, 0, 0}},
        {4, 0, 30, 0, {4, 0, 0, 30, 0}},
        {0, 0, 12, 0, {0, 0, 0, 12, 0}},
    };
    for (const Case& c : cases) {
        scene->m_Overlay = cOverlayControl{9, 9, 9, 9, 9};
        scene->SetOverlay(c.mode, c.waitForKey, c.frames, c.noDelay);
        const cOverlayControl& o = scene->m_Overlay;
        EXPECT_EQ(o.m_nMode, c.want.m_nMode);
        EXPECT_EQ(o.m_nDelay, c.want.m_nDelay) << c.mode << c.waitForKey << c.noDelay;
        EXPECT_EQ(o.m_bWaitKey, c.want.m_bWaitKey);
        EXPECT_EQ(o.m_nFrames, c.want.m_nFrames);
        EXPECT_EQ(o.m_nSpare, 0);
    }
}

TEST_P(OverlayTest, AGameWaitCommandRunsTheThreadForItsFrames) {
    // "ゲームウエイト" of 2 tenths: 12 frames with its wait window, which
    // is gone afterwards.
    cEdCmd cmd;
    cmd.m_cCmdKind = 18;
    cmd.SizeParams();
    cmd.m_vnParam[0] = 2;
    std::size_t windowsSeen = 0;
    onPoll = [&](int poll) {
        if (poll == 1) windowsSeen = scene->m_MessageWindows.size();
    };
    DoGameWait(*scene->PlayerObj(), cmd);
    EXPECT_EQ(polls, 13);
    EXPECT_EQ(windowsSeen, 1u);
    EXPECT_TRUE(scene->m_MessageWindows.empty());
    EXPECT_EQ(Back(320, 240), kBackColour);
}

TEST_P(OverlayTest, AClosingProgramEndsTheOverlay) {
    struct Case {
        const char* name;
        int quitBefore;  // already quitting when the overlay starts
        int quitAt;      // the poll at which the close comes (0 none)
        bool postQuit;   // the close posts WM_QUIT to the overlay
        int polls;
    };
    const Case cases[] = {
        {"already quitting", 1, 0, false, 0},
        {"close with WM_QUIT", 0, 3, true, 3},
        // Without its WM_QUIT the overlay ends itself 2000 ms later.
        {"quit flag only", 0, 3, false, 3},
    };
    for (const Case& c : cases) {
        StageQuitFlag = c.quitBefore;
        polls = 0;
        onPoll = [&c](int poll) {
            if (poll != c.quitAt) return;
            StageQuitFlag = 1;
            if (c.postQuit) PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
        };
        // While the overlay only waits for messages the clock stands
        // still: a ticker moves it 5 ms at a time.
        std::atomic<bool> ticking{true};
        std::thread ticker([&ticking] {
            while (ticking.load()) {
                platform::AdvanceClock(5);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const DWORD start = timeGetTime();
        scene->RunOverlay(cOverlayControl{kOverlayWait, 0, 0, 1000, 0});
        const DWORD took = timeGetTime() - start;
        ticking = false;
        ticker.join();
        EXPECT_EQ(polls, c.polls) << c.name;
        // The game thread then closes the main window.
        EXPECT_EQ(TakeCloses(), 1) << c.name;
        if (c.quitAt && !c.postQuit) {
            EXPECT_GE(took, 2000u) << c.name;
        }
        StageQuitFlag = 0;
    }
    // The procedure itself: 0 when already quitting, else 1 once its
    // WM_QUIT comes.
    StageQuitFlag = 1;
    EXPECT_EQ(PauseThreadProc(scene.get()), 0u);
    StageQuitFlag = 0;
    PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
    EXPECT_EQ(PauseThreadProc(scene.get()), 1u);
}

TEST_P(OverlayTest, AQuitForTheWaitingThreadEndsAnOverlayThatWaitsForAKey) {
    // The program closes while a message waits for its key: the WM_QUIT
    // comes to the thread that waits for the overlay (the game thread).
    const DWORD waiting = GetCurrentThreadId();
    bool passedOn = false;
    onPoll = [&](int poll) {
        if (poll != 3) return;
        PostThreadMessage(waiting, WM_QUIT, 7, 0);
        // The overlay's next look at its queue finds the quit passed on.
        MSG m;
        for (int i = 0; i < 2000 && !passedOn; ++i) {
            passedOn = PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
            if (!passedOn) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    scene->RunOverlay(cOverlayControl{kOverlayMessage, 0, 1, 0, 0});
    EXPECT_TRUE(passedOn);
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(StageQuitFlag.load(), 0);
    EXPECT_FALSE(thPause.Running());
    // The quit stays for the game loop, once, and nothing else was posted.
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

namespace {

constexpr std::uint32_t kWindowColour = 0x0000FF;  // palette 2

class RankingOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        savedPalette2 = PaletteTable[2];
        PaletteTable[2] = PALETTEENTRY{0, 0, 255, 0};
        // The window is a blit of the window picture: big enough for the panel.
        ASSERT_TRUE(DDCreateSurface(&windowPic, 640, 480, 1, 0, 0, nullptr, 0));
        DDClearSurface(&windowPic, 2);
        font = std::make_unique<Font>();
        // The font keeps the face name's address: the name lives as long.
        font->Create(face.c_str(), 0, -16, 16, 16, 17, &windowPic, 1, 17, nullptr, 0);
        savedFont = GameFonts[1];
        GameFonts[1] = font.get();
        // The place mark of picture 50 at (16, 48).
        DDFillRect(&UserSurfaces[50], 16, 48, 16, 16, 17);
        savedRanking = RankingFile;
        RankingFile.SetDefault();
        SceneManager.saveMode = kModeFree;
        cSysModeFlags& flags = SystemData.m_vModes[kModeFree];
        flags.m_bRanking = 1;
        flags.m_bbRankItems.assign(flags.m_bbRankItems.size(), 0);
        scene->m_vRankingPlaces = {-1, 2, -1, 0, -1};
        SaveData.m_nRankingTable = 0;
    }
    void TearDown() override {
        GameFonts[1] = savedFont;
        font.reset();
        DDReleaseSurface(&windowPic);
        PaletteTable[2] = savedPalette2;
        RankingFile = savedRanking;
        OverlayTest::TearDown();
    }

    std::string face = platform::Utf8ToCp932("ＭＳ ゴシック");
    DDSURFACEDATA windowPic;
    std::unique_ptr<Font> font;
    Font* savedFont = nullptr;
    PALETTEENTRY savedPalette2{};
    cRankingFile savedRanking;
};

}  // namespace

TEST_P(RankingOverlayTest, ShowsTheNearestTableAndTurnsWithButton4) {
    struct Case {
        const char* name;
        std::vector<int> tables;  // ranking tables shown in the mode
        int table;                // the table shown at the end
        std::vector<WPARAM> sounds;
    };
    const Case cases[] = {
        // Table 0 is off: table 1 is shown, button 4 turns to table 3.
        {"two tables", {1, 3}, 3, {6, 1}},
        // With one table button 4 does nothing.
        {"one table", {3}, 3, {1}},
    };
    for (const Case& c : cases) {
        cSysModeFlags& flags = SystemData.m_vModes[kModeFree];
        flags.m_bbRankItems.assign(flags.m_bbRankItems.size(), 0);
        for (int t : c.tables) flags.m_bbRankItems[static_cast<std::size_t>(t)] = 1;
        SaveData.m_nRankingTable = 0;
        polls = 0;
        // Button 4 at poll 2, button 1 at poll 4.
        buttonsAt = [](int poll) { return poll == 2 ? 8 : poll == 4 ? 1 : 0; };
        int shownFirst = -1;
        onPoll = [&](int poll) {
            if (poll == 2) shownFirst = SaveData.m_nRankingTable;
        };
        DDClearSurface(&BackBuffer, 0);
        scene->RunRankingOverlay();
        EXPECT_FALSE(thRanking.Running());
        EXPECT_EQ(polls, 4) << c.name;
        EXPECT_EQ(shownFirst, c.tables.front()) << c.name;
        EXPECT_EQ(SaveData.m_nRankingTable, c.table) << c.name;
        EXPECT_EQ(TakeSounds(), c.sounds) << c.name;
        // The stage with the panel at (185, 65) and, for table 3, the place
        // just entered (0) marked at the left of its row.
        EXPECT_EQ(Back(100, 100), kBackColour) << c.name;
        EXPECT_EQ(Back(450, 200), kWindowColour) << c.name;
        EXPECT_TRUE(Filled(184, 64 + 16, 16, 16, kCursorColour)) << c.name;
    }
}

TEST_P(RankingOverlayTest, WmQuitEndsItWithoutASound) {
    SystemData.m_vModes[kModeFree].m_bbRankItems[1] = 1;
    onPoll = [](int poll) {
        if (poll == 2) PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
    };
    scene->RunRankingOverlay();
    EXPECT_EQ(polls, 2);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(SaveData.m_nRankingTable, 1);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, OverlayTest, ::testing::Values(0, 1), stage_test::BackEnd);
INSTANTIATE_TEST_SUITE_P(BothBackEnds, RankingOverlayTest, ::testing::Values(0, 1), stage_test::BackEnd);
