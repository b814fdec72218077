// The pause menu driven headless by scripted keys: entering it with Space,
// the entries each play mode offers, and what each choice does.
#include <gtest/gtest.h>

#include "game/scenes/cmd_menu.h"
#include "pause_fixture.h"

using namespace pause_test;

namespace {

struct Keys {
    int directions, buttons;
};

class PauseMenuTest : public PauseTest {
protected:
    // One frame of the scene with the keys held.
    void Frame(Keys keys) {
        InputVec[0].m_nDirections = static_cast<std::int16_t>(keys.directions);
        InputVec[0].m_nButtons = static_cast<std::int16_t>(keys.buttons);
        scene->Frame();
    }
    // Space for one frame of play: the scene pauses.
    void Pause() {
        SystemData.m_bSpacePause = 1;
        platform::SetKeyDown(VK_SPACE, true);
        Frame({0, 0});
        platform::SetKeyDown(VK_SPACE, false);
        ASSERT_EQ(scene->m_nState, cStageScene::kStatePause);
    }
    // Story mode with every entry allowed.
    void AllowEverything() {
        SceneManager.saveMode = kModeStory;
        SystemData.m_bStoryRetryCleared = 1;
        SystemData.m_bStoryMapFromPause = 1;
        SaveData.m_vSwitches[3] = 1;
    }
    std::vector<int> Enabled() const {
        std::vector<int> out;
        for (const cEdMenuItem& e : scene->m_vMenuItems) out.push_back(e.m_bEnabled);
        return out;
    }
};

}  // namespace

TEST_P(PauseMenuTest, SpacePausesOnlyWithTheSwitch) {
    struct Case {
        int pauseSwitch, spaceDown;
        int state;
        std::vector<WPARAM> sounds;
    };
    const Case cases[] = {
        {1, 1, cStageScene::kStatePause, {4}},
        {0, 1, cStageScene::kStatePlay, {}},
        {1, 0, cStageScene::kStatePlay, {}},
    };
    for (const Case& c : cases) {
        scene->m_nState = cStageScene::kStatePlay;
        scene->m_nSavedState = -1;
        SystemData.m_bSpacePause = c.pauseSwitch;
        platform::SetKeyDown(VK_SPACE, c.spaceDown != 0);
        Frame({0, 0});
        EXPECT_EQ(scene->m_nState, c.state) << c.pauseSwitch << c.spaceDown;
        EXPECT_EQ(scene->m_nSavedState, c.state == cStageScene::kStatePause ? cStageScene::kStatePlay : -1);
        EXPECT_EQ(TakeSounds(), c.sounds);
    }
}

TEST_P(PauseMenuTest, CancelReturnsToTheSavedStateAndSubState) {
    // Paused from game over in sub-state 3; button 2 goes back there.
    scene->m_nState = cStageScene::kStateGameOver;
    scene->m_nSubState = 3;
    Pause();
    EXPECT_EQ(scene->m_nSubState, 0);
    EXPECT_EQ(scene->m_nSavedState, cStageScene::kStateGameOver);
    Frame({0, 0});
    Frame({0, 2});
    EXPECT_EQ(scene->m_nState, cStageScene::kStateGameOver);
    EXPECT_EQ(scene->m_nSubState, 3);
    EXPECT_EQ(scene->m_bButtonLatch, 1);
    EXPECT_EQ(TakeSounds(), (std::vector<WPARAM>{4, 2}));
}

TEST_P(PauseMenuTest, EntriesFollowThePlayModeAndTheSwitches) {
    struct Case {
        const char* name;
        int saveMode, storyRetry, storyMap, challengeRetry, cleared;
        std::vector<int> enabled;
    };
    const Case cases[] = {
        {"story, switches off", kModeStory, 0, 0, 1, 1, {1, 1, 0, 0}},
        {"story, retry", kModeStory, 1, 0, 0, 1, {1, 1, 1, 0}},
        {"story, map", kModeStory, 0, 1, 0, 1, {1, 1, 0, 1}},
        {"story, both", kModeStory, 1, 1, 0, 1, {1, 1, 1, 1}},
        {"story, not cleared", kModeStory, 1, 1, 1, 0, {1, 1, 0, 0}},
        {"challenge, retry", kModeChallenge, 1, 1, 1, 1, {1, 1, 1, 0}},
        {"challenge, not cleared", kModeChallenge, 1, 1, 1, 0, {1, 1, 0, 0}},
        {"challenge, switch off", kModeChallenge, 1, 1, 0, 1, {1, 1, 0, 0}},
        {"free", kModeFree, 0, 0, 0, 0, {1, 1, 1, 0}},
        {"replay", kModeReplay, 0, 0, 0, 0, {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SceneManager.saveMode = c.saveMode;
        SystemData.m_bStoryRetryCleared = c.storyRetry;
        SystemData.m_bStoryMapFromPause = c.storyMap;
        SystemData.m_bChallengeRetryCleared = c.challengeRetry;
        // Stage 3: its story flag is switch 3, its challenge record the
        // third (index 2); the neighbours say the opposite.
        SaveData.m_vSwitches[2] = SaveData.m_vSwitches[4] = !c.cleared;
        SaveData.m_vSwitches[3] = c.cleared;
        for (cSaveStage& s : SaveData.m_vStages) s.m_bCleared = !c.cleared;
        SaveData.m_vStages[2].m_bCleared = c.cleared;
        scene->m_nState = cStageScene::kStatePause;
        scene->m_nSubState = 0;
        Frame({0, 0});
        EXPECT_EQ(Enabled(), c.enabled) << c.name;
        EXPECT_EQ(scene->m_nState, cStageScene::kStatePause) << c.name;
    }
    // The texts are system texts 19 to 22.
    SystemData.m_vTerms[19] = "Q";
    SystemData.m_vTerms[22] = "M";
    Frame({0, 0});
    ASSERT_EQ(scene->m_vMenuItems.size(), 4u);
    EXPECT_EQ(scene->m_vMenuItems[0].m_strText, "Q");
    EXPECT_EQ(scene->m_vMenuItems[1].m_strText, SystemData.m_vTerms[20]);
    EXPECT_EQ(scene->m_vMenuItems[3].m_strText, "M");
}

TEST_P(PauseMenuTest, TheStageFrozenUnderTheMenuWithTheCursorOnResume) {
    // Story mode with both switches off: "しゅうりょう" and "つづける", six
    // characters at most, so the window's left is 320 - 7 * 16 / 2 = 264;
    // the cursor starts on row 1 at y 272 + 16.
    SceneManager.saveMode = kModeStory;
    Pause();
    DDClearSurface(&BackBuffer, 0);
    Frame({0, 0});
    EXPECT_EQ(scene->m_vMenuItems.size(), 4u);
    EXPECT_EQ(MenuCursor.Current()->row, 1);
    EXPECT_TRUE(Filled(264, 288, 16, 16, kCursorColour));
    EXPECT_EQ(Back(263, 288), kBackColour);
    EXPECT_EQ(Back(264, 272), kBackColour);
    EXPECT_EQ(Back(0, 0), kBackColour);
    EXPECT_EQ(Back(639, 479), kBackColour);
    // Down wraps over the two rows shown: row 0 at y 272.
    Frame({8, 0});
    EXPECT_EQ(MenuCursor.Current()->row, 0);
    EXPECT_TRUE(Filled(264, 272, 16, 16, kCursorColour));
    EXPECT_EQ(Back(264, 288), kBackColour);
    EXPECT_EQ(scene->m_nState, cStageScene::kStatePause);
}

TEST_P(PauseMenuTest, EachChoiceByScriptedKeys) {
    struct Case {
        const char* name;
        std::vector<Keys> keys;  // after the frame that opens the menu
        int fromFile;
        int state, subState, next, backToMap, latch, lives, worldScore, closes;
        std::vector<WPARAM> sounds;
    };
    const int leave = cStageScene::kStateLeave;
    // Lives and world score: 2 and 90 now, 7 and 40 kept at the stage start.
    const Case cases[] = {
        {"resume", {{0, 1}}, 0, cStageScene::kStatePlay, 0, -1, 0, 1, 2, 90, 0, {4, 1}},
        {"retry", {{8, 0}, {0, 0}, {0, 1}}, 0, cStageScene::kStateStartBanner, 0, -1, 0, 1, 7, 40, 0, {4, 1}},
        // Up twice from row 1 wraps to row 3.
        {"map", {{4, 0}, {0, 0}, {4, 0}, {0, 0}, {0, 1}}, 0, leave, 0, kSceneWorldMap, 1, 1, 2, 40, 0, {4, 1}},
        {"title", {{4, 0}, {0, 0}, {0, 1}}, 0, leave, 0, kSceneTitle, 0, 0, 2, 90, 0, {4, 1}},
        // From a stage file, quitting closes the program.
        {"close", {{4, 0}, {0, 0}, {0, 1}}, 1, leave, 1, -1, 0, 0, 2, 90, 1, {4, 1}},
        {"cancel", {{0, 0}, {0, 2}}, 0, cStageScene::kStatePlay, 0, -1, 0, 1, 2, 90, 0, {4, 2}},
    };
    for (const Case& c : cases) {
        NewScene();
        AllowEverything();
        StageFromFileFlag = c.fromFile;
        SaveData.m_bBackToMap = 0;
        SceneManager.next = -1;
        SaveData.m_nLives = 2;
        SaveData.m_nKeptLives = 7;
        SaveData.m_nWorldScore = 90;
        SaveData.m_nKeptWorldScore = 40;
        // The player has moved since the start.
        const double startX = scene->PlayerObj()->m_dX;
        scene->PlayerObj()->m_dX += 100;
        Pause();
        for (const Keys& k : c.keys) Frame(k);
        EXPECT_EQ(scene->m_nState, c.state) << c.name;
        EXPECT_EQ(scene->m_nSubState, c.subState) << c.name;
        EXPECT_EQ(SceneManager.next, c.next) << c.name;
        EXPECT_EQ(SaveData.m_bBackToMap, c.backToMap) << c.name;
        EXPECT_EQ(scene->m_bButtonLatch, c.latch) << c.name;
        EXPECT_EQ(SaveData.m_nLives, c.lives) << c.name;
        EXPECT_EQ(SaveData.m_nWorldScore, c.worldScore) << c.name;
        EXPECT_EQ(TakeCloses(), c.closes) << c.name;
        EXPECT_EQ(TakeSounds(), c.sounds) << c.name;
        // A retry sets the stage up again.
        const bool retried = c.state == cStageScene::kStateStartBanner;
        EXPECT_EQ(scene->PlayerObj()->m_dX == startX, retried) << c.name;
        // Quitting to the title leaves the title menu on the game mode.
        if (c.next == kSceneTitle) {
            EXPECT_EQ(MenuCursor.Current()->row, SceneManager.gameMode) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, PauseMenuTest, ::testing::Values(0, 1), stage_test::BackEnd);
