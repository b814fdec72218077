/*
 * Checks how cSceneManager creates, runs and deletes scenes, and how it passes music and sound
 * requests to the main window. SetUp installs a scene factory that builds LoggedScene objects.
 * These add "new", "frame" and "delete" entries with their type to g_events. SetUp also makes a
 * bare window whose procedure records every message at or above WM_USER into g_messages, and most
 * tests compare those two logs with an exact expected sequence. SetUp and TearDown reset the
 * factory, MainWindow, IniData, the manual clock and the logs, so each test starts from the same
 * state.
 */
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/state/ini_data.h"
#include "game/state/requests.h"
#include "game/state/scene_manager.h"
#include "platform/sys/clock.h"
#include "platform/win/window_core.h"

namespace {

// Ordered log of scene lifetimes and frames, one entry per event, such as "new 4", "frame 4" and
// "delete 4".
std::vector<std::string> g_events;
std::vector<std::pair<UINT, WPARAM>> g_messages;

class LoggedScene : public cScene {
public:
    explicit LoggedScene(int type) : type_(type) { g_events.push_back("new " + std::to_string(type)); }
    ~LoggedScene() override { g_events.push_back("delete " + std::to_string(type_)); }
    void Frame() override {
        g_events.push_back("frame " + std::to_string(type_));
        // With advance at k, the frame moves the manual clock k ms and then bumps advance, so
        // successive frames take 1, 2, 3 ms and so on; at 0 the clock is left alone.
        if (advance) platform::AdvanceClock(advance++);
    }
    static inline int advance = 0;

private:
    int type_;
};

LRESULT RecordProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    // Only WM_USER and above are kept, so ordinary window traffic never enters the expected lists.
    if (msg >= WM_USER) g_messages.emplace_back(msg, wParam);
    return 0;
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        g_messages.clear();
        LoggedScene::advance = 0;
        // The nothrow form turns a failed allocation into a null return, which is the case
        // MissingSceneIsAMemoryError reaches with a factory that returns null.
        game::SetSceneFactory([](int type) -> cScene* { return new (std::nothrow) LoggedScene(type); });
        window = platform::CreateBareWindow(&RecordProc);
        // The manager's music and sound requests reach RecordProc through this global.
        MainWindow = window;
        IniData = cIniData();
        // Work-time averaging stays off unless a test turns it on.
        IniData.ShowFps = 0;
    }
    void TearDown() override {
        // Scenes still held are deleted while the factory and window exist, so none carry over
        // into the next test.
        manager.DeleteScenes();
        game::SetSceneFactory(nullptr);
        MainWindow = nullptr;
        DestroyWindow(window);
        platform::SetManualClock(false);
        IniData = cIniData();
    }
    cSceneManager manager;
    HWND window = nullptr;
};

TEST_F(SceneManagerTest, NewSceneIsMadeAndTheOldDeletedWithinOneFrame) {
    manager.current = kSceneTitle;
    // Step returns 1 here and in every other test, including when no scene can be run.
    EXPECT_EQ(manager.Step(), 1);
    manager.current = kSceneStage;
    EXPECT_EQ(manager.Step(), 1);
    // The old title scene is deleted before the stage scene is made, all within the second Step.
    EXPECT_EQ(g_events, (std::vector<std::string>{"new 0", "frame 0", "delete 0", "new 4", "frame 4"}));
}

TEST_F(SceneManagerTest, TypeAboveFiveDeletesAndMakesNothing) {
    manager.SwitchScene(kSceneOption);
    manager.SwitchScene(kSceneOption);  // kept: made once
    // Type 7 is past the last scene type, so the switch deletes the options scene and builds
    // nothing.
    manager.SwitchScene(7);
    EXPECT_EQ(g_events, (std::vector<std::string>{"new 5", "delete 5"}));
    EXPECT_EQ(manager.Scene(kSceneOption), nullptr);
}

TEST_F(SceneManagerTest, KeepFlagKeepsTheOtherScenesAndDeletionFollowsItsOrder) {
    // With keep set, a switch builds the requested scene but leaves every other scene alive, so
    // all kSceneTypes exist at once.
    manager.keep = 1;
    for (int t = 0; t < kSceneTypes; ++t) manager.SwitchScene(t);
    for (int t = 0; t < kSceneTypes; ++t) EXPECT_NE(manager.Scene(t), nullptr) << t;
    g_events.clear();
    manager.keep = 0;
    manager.SwitchScene(7);
    // A switch deletes title, system menu, world map, stage select, stage, options.
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete 0", "delete 2", "delete 1", "delete 3", "delete 4",
                                                  "delete 5"}));
    // Both deletion paths are checked because their orders differ: scenes 1 and 2 swap places, and
    // so do 4 and 5.
    manager.keep = 1;
    for (int t = 0; t < kSceneTypes; ++t) manager.SwitchScene(t);
    g_events.clear();
    manager.DeleteScenes();
    // Shut-down deletes title, world map, system menu, stage select, options, stage.
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete 0", "delete 1", "delete 2", "delete 3", "delete 5",
                                                  "delete 4"}));
}

TEST_F(SceneManagerTest, TypeAboveFiveRunsNoScene) {
    // Type 9 matches no scene, so the factory is never called and no frame is run.
    manager.current = 9;
    EXPECT_EQ(manager.Step(), 1);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(SceneManagerTest, SameLoopingMusicIsSentOnce) {
    manager.PlayBgm(3, 1, 0);
    manager.PlayBgm(3, 1, 0);  // already looping: filtered
    manager.PlayBgm(3, 0, 0);
    manager.PlayBgm(3, 0, 0);  // not looping: sent again
    manager.PlayBgm(0, 1, 4);  // music 0 always goes through
    manager.PlayBgm(0, 1, 4);
    // Six calls give five messages, because only the second looping request for music 3 is
    // dropped; in each call here the WPARAM equals the third argument.
    EXPECT_EQ(g_messages, (std::vector<std::pair<UINT, WPARAM>>{
                              {WM_GAME_BGM, 0}, {WM_GAME_BGM, 0}, {WM_GAME_BGM, 0}, {WM_GAME_BGM, 4}, {WM_GAME_BGM, 4}}));
}

TEST_F(SceneManagerTest, UserSoundsAreSentAfterTheSystemSounds) {
    PlayUserSe(0);        // nothing
    PlayUserSe(1);        // 17
    PlayUserSe(65536);    // 16 bits: 0, nothing
    PlayUserSe(65538);    // 16 bits: 2 -> 18
    // PlaySe passes its number through unchanged, so system sound 3 arrives as 3, after the user
    // sounds mapped to 17 and 18.
    PlaySe(3);
    EXPECT_EQ(g_messages, (std::vector<std::pair<UINT, WPARAM>>{
                              {WM_GAME_PLAYSE, 17}, {WM_GAME_PLAYSE, 18}, {WM_GAME_PLAYSE, 3}}));
}

TEST_F(SceneManagerTest, WorkTimeAverageChangesEvery16Frames) {
    // The clock is manual, starting at 1000 ms, so frame times come only from
    // LoggedScene::advance.
    platform::SetManualClock(true, 1000);
    IniData.ShowFps = 1;
    manager.current = kSceneTitle;
    LoggedScene::advance = 1;  // frame k takes k ms
    std::vector<int> averages;
    // Seventeen steps are run. The average is refreshed once per 16 frames, so it reads 0 for the
    // first 15, 8 from the 16th, and still 8 on the 17th.
    for (int i = 0; i < 17; ++i) {
        manager.Step();
        averages.push_back(manager.fpsAverage);
    }
    // (1 + 2 + ... + 16) / 16 = 136 / 16 = 8 after the 16th frame.
    std::vector<int> expected(15, 0);
    expected.push_back(8);
    expected.push_back(8);
    EXPECT_EQ(averages, expected);
    // The 17th frame advanced the clock 17 ms, and lastWork holds that last frame's time.
    EXPECT_EQ(manager.lastWork, 17u);
}

TEST_F(SceneManagerTest, MissingSceneIsAMemoryError) {
    // A null scene from the factory makes Step raise StopFlag, yet Step still returns 1.
    game::SetSceneFactory([](int) -> cScene* { return nullptr; });
    StopFlag = 0;
    manager.current = kSceneOption;
    EXPECT_EQ(manager.Step(), 1);
    EXPECT_EQ(StopFlag.load(), 1);
    // StopFlag is global, so it is cleared again for the tests that follow.
    StopFlag = 0;
}

}  // namespace
