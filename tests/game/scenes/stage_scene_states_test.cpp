/*
 * Drives cStageScene through its states on the 20 x 15 stage that MakeStage builds, under both
 * back ends. The states covered are fade-in and banners into play, entering from another scene or
 * the next area, a failed resume, losing lives, leaving after the fade, the player's death, the
 * miss menu and game over. StageStatesTest holds a SavedGlobals, so every global a test sets is
 * put back. It also holds a scene, which the table-driven tests replace for each case. Frame is
 * used where the scene must set the stage up itself; RunFrame is used where a test places m_nState
 * by hand. StagePlayThroughTest plays from the first frame and records the player's position after
 * each frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "stage_fixture.h"

using namespace stage_test;

namespace {

class StageStatesTest : public SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        // previous 0 means the scene is entered from another one, which takes a life; a fade
        // length of 10 gives the 11-frame fade counted in the first test.
        SceneManager.gameMode = 2;
        SceneManager.saveMode = 1;
        SceneManager.previous = 0;
        SceneManager.fadeLength = 10;
        MakeStage(CurrentStage, 20, 15);
        // Both banners are off unless a test turns them on.
        CurrentStage.m_bBannerStage = 0;
        CurrentStage.m_bBannerReady = 0;
        LoadedStage = CurrentStage;
        SaveData.m_nStartLives = 3;
        SaveData.m_nLives = 3;
        SaveData.m_bInStage = 0;
        // One input record with nothing pressed; Press writes into it.
        InputVec.assign(1, cInput());
    }
    void TearDown() override {
        // Reset before the base TearDown, because the fixture's members are destroyed only after
        // TearDown has taken the renderer down.
        scene.reset();
        SceneRenderTest::TearDown();
    }

    // Frames run until the state index is `state`; -1 when it is not
    // reached within limit frames.
    int FramesUntil(int state, int limit = 1000) {
        // Counts from 1, so a state reached on the first frame gives 1; a second call counts from
        // where the first one stopped.
        for (int frame = 1; frame <= limit; ++frame) {
            scene->Frame();
            if (scene->m_nState == state) return frame;
        }
        return -1;
    }

    void Press(int buttons, int directions = 0) {
        InputVec[0].m_nButtons = static_cast<std::int16_t>(buttons);
        InputVec[0].m_nDirections = static_cast<std::int16_t>(directions);
    }

    // Declared before `scene`, so the copies are taken and the flags zeroed before the scene is
    // made, and the globals are restored after it is destroyed.
    SavedGlobals saved;
    std::unique_ptr<cStageScene> scene = std::make_unique<cStageScene>();
};

}  // namespace

TEST_P(StageStatesTest, FadeInAndBannersLeadIntoPlay) {
    struct Case {
        const char* name;
        int stageBanner, readyBanner, testPlayFromFile, gameMode;
        int bannerFrames;
    };
    // Each banner lasts 79 frames and one more frame reaches play: 159 frames with both banners,
    // 80 with one, 1 with none. Test play from a file skips both banners, and game mode 4 shows
    // one banner even with both flags off.
    const Case cases[] = {
        {"both banners", 1, 1, 0, 2, 79 + 79 + 1},
        {"STAGE only", 1, 0, 0, 2, 79 + 1},
        {"READY only", 0, 1, 0, 2, 79 + 1},
        {"none", 0, 0, 0, 2, 1},
        {"test play", 1, 1, 1, 3, 1},
        {"replay", 0, 0, 0, 4, 79 + 1},
    };
    for (const Case& c : cases) {
        // A fresh scene and reset fade angles, so each case starts at its own first frame.
        scene = std::make_unique<cStageScene>();
        engine::ResetFadeAngles();
        CurrentStage.m_bBannerStage = c.stageBanner;
        CurrentStage.m_bBannerReady = c.readyBanner;
        TestPlayFlag = c.testPlayFromFile;
        StageFromFileFlag = c.testPlayFromFile;
        SceneManager.gameMode = c.gameMode;
        // Replay loading reports success for every case.
        game::Services().loadReplay = [](const std::string&) { return true; };
        // The fade of 10 frames ends on the 11th.
        EXPECT_EQ(FramesUntil(cStageScene::kStateStartBanner), 11) << c.name;
        // Counted from the frame after the fade ended, so only banner frames and the step into
        // play are counted.
        EXPECT_EQ(FramesUntil(cStageScene::kStatePlay), c.bannerFrames) << c.name;
        EXPECT_EQ(scene->m_nBannerCount, 0) << c.name;
        EXPECT_EQ(StopFlag.load(), 0) << c.name;
    }
}

// Coming from another scene costs a life (3 to 2), resets the score, and empties both replay logs
// even with replay keys recorded.
TEST_P(StageStatesTest, EnteringFromAnotherSceneTakesALife) {
    SaveData.m_nScore = 50;
    SystemData.m_bReplayKeys = 1;
    ReplayLog.Record(1, 1);
    scene->Frame();
    EXPECT_EQ(scene->m_nState, cStageScene::kStateFadeIn);
    EXPECT_EQ(SaveData.m_nLives, 2);
    EXPECT_EQ(SaveData.m_nScore, 0);
    EXPECT_TRUE(ReplayLog.m_vDirValues.empty());
    EXPECT_TRUE(PrevReplayLog.m_vDirValues.empty());
    ASSERT_NE(scene->PlayerObj(), nullptr);
    // 35 rows are the stage's 15 plus 20 rows of margin; the play-through test shows 10 of them
    // above the stage.
    EXPECT_EQ(scene->m_vBlocks.size(), 64u * 35u);
}

TEST_P(StageStatesTest, TheNextAreaKeepsLivesScoreAndLogs) {
    // Coming from the stage scene itself, as the next area does.
    SceneManager.previous = kSceneStage;
    SaveData.m_nWorldScore = 50;
    SystemData.m_bReplayKeys = 1;
    ReplayLog.Record(1, 1);
    scene->Frame();
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_EQ(SaveData.m_nLives, 3);
    EXPECT_EQ(SaveData.m_nWorldScore, 50);
    // The attempt's log moves to the previous one; nothing is cleared.
    EXPECT_EQ(PrevReplayLog.m_vDirValues.size(), 1u);
    ASSERT_NE(scene->PlayerObj(), nullptr);
}

TEST_P(StageStatesTest, AFailedResumeStopsWithoutTheOldStage) {
    // Game mode 0 with m_bInStage set resumes area 2, which cannot be loaded here.
    SceneManager.gameMode = 0;
    SaveData.m_bInStage = 1;
    SaveData.m_nArea = 2;
    scene->Frame();
    // The failure sets the stop flag and shows exactly one message box.
    EXPECT_NE(StopFlag.load(), 0);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("が読み込めません！"), std::string::npos);
    // Nothing was set up from the stage that was loaded before, and no
    // state ran.
    EXPECT_EQ(scene->PlayerObj(), nullptr);
    EXPECT_TRUE(scene->m_vBlocks.empty());
    EXPECT_EQ(SaveData.m_nLives, 3);
    EXPECT_EQ(scene->m_nState, 0);
}

TEST_P(StageStatesTest, LoseLife) {
    struct Case {
        int fromFile, lives;
        int result, livesAfter;
    };
    // With lives above 0 a life is taken and 1 is returned; with 0 or fewer, 0 is returned and the
    // count is left alone. At 999999, 1 is returned but the count does not change. From a file, 1
    // is returned and the count never changes.
    const Case cases[] = {
        {0, 3, 1, 2}, {0, 1, 1, 0}, {0, 0, 0, 0}, {0, -4, 0, -4}, {0, 999999, 1, 999999}, {1, 0, 1, 0}, {1, 3, 1, 3},
    };
    for (const Case& c : cases) {
        StageFromFileFlag = c.fromFile;
        // A local record, so the global SaveData is not touched.
        cSaveData game;
        game.m_nLives = c.lives;
        EXPECT_EQ(scene->LoseLife(game), c.result) << c.fromFile << " " << c.lives;
        EXPECT_EQ(game.m_nLives, c.livesAfter) << c.fromFile << " " << c.lives;
    }
}

TEST_P(StageStatesTest, LeaveSwitchesSceneAfterTheFade) {
    struct Case {
        const char* name;
        int gameMode, fromFile, freeStart;
        bool restarted;  // the stage file is started again, successfully
        int current, inStage;
    };
    // After the ten-frame fade, the eleventh RunFrame switches scene. current takes 1 from next,
    // or 0 for a FreeStage start, previous takes 4, the frame rate goes from 50 back to 60 and
    // m_nState to -1. m_bInStage is cleared only in game mode 0, and the stage file is started
    // again in game mode 3 and from a file.
    const Case cases[] = {
        {"story", 0, 0, 0, false, 1, 0},
        {"challenge", 2, 0, 0, false, 1, 1},
        {"free stage again", 3, 0, 0, true, 1, 1},
        {"from file", 2, 1, 0, true, 1, 1},
        {"FreeStage start", 2, 1, 1, true, 0, 1},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<cStageScene>();
        engine::ResetFadeAngles();
        SceneManager.gameMode = c.gameMode;
        StageFromFileFlag = c.fromFile;
        FreeStageStartFlag = c.freeStart;
        SceneManager.current = 4;
        SceneManager.next = 1;
        SceneManager.frameRate = 50;
        SaveData.m_bInStage = 1;
        SaveData.m_bAreaFile = 0;
        std::string started;
        // `started` is declared inside the loop, so it is empty for each case unless startStage is
        // called.
        game::Services().startStage = [&](const std::string& path) {
            started = path;
            return true;
        };
        CurrentStage.m_strPath = "data\\stage\\a.brek";
        scene->m_nState = cStageScene::kStateLeave;
        for (int i = 0; i < 10; ++i) scene->RunFrame();
        EXPECT_EQ(SceneManager.current, 4) << c.name;  // still fading
        scene->RunFrame();
        EXPECT_EQ(SceneManager.current, c.current) << c.name;
        EXPECT_EQ(SceneManager.previous, 4) << c.name;
        EXPECT_EQ(SceneManager.frameRate, 60) << c.name;
        EXPECT_EQ(scene->m_nState, -1) << c.name;
        EXPECT_EQ(SaveData.m_bInStage, c.inStage) << c.name;
        EXPECT_EQ(started, c.restarted ? "data\\stage\\a.brek" : "") << c.name;
    }
}

// In game mode 3 the stage is started again; here that fails.
TEST_P(StageStatesTest, AFailedRestartDoesNotSwitchScene) {
    SceneManager.gameMode = 3;
    SaveData.m_bAreaFile = 0;
    SceneManager.current = 4;
    SceneManager.next = 0;
    game::Services().startStage = [](const std::string&) { return false; };
    scene->m_nState = cStageScene::kStateLeave;
    for (int i = 0; i < 11; ++i) scene->RunFrame();
    // A failed start sets the stop flag, and the scene neither switches nor leaves kStateLeave.
    EXPECT_NE(StopFlag.load(), 0);
    EXPECT_EQ(SceneManager.current, 4);
    EXPECT_EQ(scene->m_nState, cStageScene::kStateLeave);
}

TEST_P(StageStatesTest, EndOfThePlayersDeath) {
    struct Case {
        const char* name;
        int gameMode, saveMode, missMenu, lives;
        int state, livesAfter;
    };
    // A death takes a life, except in game mode 4, where the count stays 2 and play starts over.
    // With no life left the scene goes to game over and lives stay 0. Game mode 0 with
    // m_bStoryMapOnDeath set goes to the miss menu.
    const Case cases[] = {
        {"retry", 2, 1, 0, 2, cStageScene::kStateStartBanner, 1},
        {"no life left", 2, 1, 0, 0, cStageScene::kStateGameOver, 0},
        {"story miss menu", 0, 0, 1, 2, cStageScene::kStateMissMenu, 1},
        {"story without the menu", 0, 0, 0, 2, cStageScene::kStateStartBanner, 1},
        {"replay starts over", 4, 3, 1, 2, cStageScene::kStateStartBanner, 2},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<cStageScene>();
        SceneManager.gameMode = c.gameMode;
        SceneManager.saveMode = c.saveMode;
        SystemData.m_bStoryMapOnDeath = c.missMenu;
        game::Services().loadReplay = [](const std::string&) { return true; };
        SaveData.m_nLives = c.lives;
        scene->SetupStage(1, 1);
        scene->m_nState = cStageScene::kStatePlay;
        // Sub-state 7 shows that going to the miss menu resets it to 0.
        scene->m_nSubState = 7;
        scene->FinishPlayerDeath();
        EXPECT_EQ(scene->m_nState, c.state) << c.name;
        EXPECT_EQ(SaveData.m_nLives, c.livesAfter) << c.name;
        if (c.state == cStageScene::kStateMissMenu) {
            EXPECT_EQ(scene->m_nSubState, 0) << c.name;
        }
        // After every case's death handling the scene still has a player.
        EXPECT_NE(scene->PlayerObj(), nullptr) << c.name;
    }
}

TEST_P(StageStatesTest, MissMenuRetriesOrGoesToTheMap) {
    scene->SetupStage(1, 1);
    scene->m_nState = cStageScene::kStateMissMenu;
    scene->m_nSubState = 0;
    // The first frame of the menu moves the sub-state from 0 to 1; button 1 on the first entry
    // then retries.
    scene->RunFrame();
    EXPECT_EQ(scene->m_nSubState, 1);
    Press(1);
    scene->RunFrame();
    EXPECT_EQ(scene->m_nState, cStageScene::kStateStartBanner);

    scene->m_nState = cStageScene::kStateMissMenu;
    scene->m_nSubState = 0;
    // Releases button 1 from the first pass before the menu opens again.
    InputVec.assign(1, cInput());
    scene->RunFrame();
    Press(0, 8);  // down to the second entry
    scene->RunFrame();
    // The second entry sits 16 dots below the first, at 272.
    EXPECT_EQ(MenuCursor.Current()->row, 1);
    EXPECT_EQ(MenuCursor.Current()->y, 272 + 16);
    Press(1);
    scene->RunFrame();
    EXPECT_EQ(scene->m_nState, cStageScene::kStateLeave);
    // Choosing the second entry leaves for scene 1 and sets m_bBackToMap.
    EXPECT_EQ(SceneManager.next, 1);
    EXPECT_EQ(SaveData.m_bBackToMap, 1);
}

TEST_P(StageStatesTest, GameOverGoesToTheTitleOnButtonOne) {
    scene->SetupStage(1, 1);
    scene->m_nState = cStageScene::kStateGameOver;
    SceneManager.next = 3;
    scene->RunFrame();
    EXPECT_EQ(scene->m_nState, cStageScene::kStateGameOver);
    // Button 2 is ignored on the game-over screen; only button 1 leaves, and it sets next to 0.
    Press(2);
    scene->RunFrame();
    EXPECT_EQ(scene->m_nState, cStageScene::kStateGameOver);
    Press(1);
    scene->RunFrame();
    EXPECT_EQ(scene->m_nState, cStageScene::kStateLeave);
    EXPECT_EQ(SceneManager.next, 0);
}

TEST_P(StageStatesTest, ADeathThatEndsWhileDrawingIsSettledAfterTheFrame) {
    scene->SetupStage(1, 1);
    scene->m_nState = cStageScene::kStateGameOver;
    scene->m_bPlayerDeathEnded = 1;  // as DrawPlayer leaves it
    // The ended-death flag is handled after the state's frame, even on the game-over state: it is
    // cleared, a life is taken (3 to 2), and the scene retries.
    scene->RunFrame();
    EXPECT_EQ(scene->m_bPlayerDeathEnded, 0);
    EXPECT_EQ(scene->m_nState, cStageScene::kStateStartBanner);  // a life was left: retry
    EXPECT_EQ(SaveData.m_nLives, 2);
    EXPECT_NE(scene->PlayerObj(), nullptr);
}

TEST_P(StageStatesTest, NothingRunsWhileTheStopFlagIsSet) {
    StopFlag = 1;
    // With the stop flag set, Frame leaves m_nState at -1 and makes no player.
    scene->Frame();
    EXPECT_EQ(scene->m_nState, -1);
    EXPECT_EQ(scene->PlayerObj(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, StageStatesTest, ::testing::Values(1, 0), BackEnd);

namespace {

class StagePlayThroughTest : public SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        SceneManager.gameMode = 2;
        SceneManager.saveMode = 1;
        SceneManager.previous = 0;
        SceneManager.fadeLength = 10;
        MakeStage(CurrentStage, 20, 15);
        // The player starts four cells above the ground (rows 13 and 14).
        CurrentStage.m_vChara.Set(Cell(CurrentStage, 2, 12), cEdChara());
        CurrentStage.m_vChara.Set(Cell(CurrentStage, 2, 8), Chara(0, 0));
        CurrentStage.m_bBannerStage = 1;
        CurrentStage.m_bBannerReady = 0;
        LoadedStage = CurrentStage;
        SaveData.m_nStartLives = 3;
        SaveData.m_bInStage = 0;
        InputVec.assign(1, cInput());
    }
    void TearDown() override {
        // There is no scene to reset here; each Run makes its own.
        SceneRenderTest::TearDown();
    }

    // The player's (x, y) after each of `frames` frames from the first.
    std::vector<std::pair<double, double>> Run(int frames) {
        // Every Run starts its fade from the same angles, which SameStageAndInputGiveTheSameFrames
        // relies on.
        engine::ResetFadeAngles();
        cStageScene scene;
        std::vector<std::pair<double, double>> track;
        for (int i = 0; i < frames; ++i) {
            scene.Frame();
            const cPlayer* player = scene.PlayerObj();
            // (-1, -1) stands for a frame without a player.
            track.emplace_back(player ? player->m_dX : -1.0, player ? player->m_dY : -1.0);
        }
        // Only the state after the last frame is kept, one entry per Run.
        states.push_back(scene.m_nState);
        return track;
    }

    SavedGlobals saved;
    std::vector<int> states;
};

}  // namespace

TEST_P(StagePlayThroughTest, EnteredStageFadesInShowsItsBannerAndPlaysUntilThePlayerLands) {
    // 11 frames of fade, 80 of banner, then play.
    const auto track = Run(11 + 80 + 90);
    ASSERT_EQ(StopFlag.load(), 0);
    ASSERT_EQ(states.back(), cStageScene::kStatePlay);
    // Frozen while fading in and during the banner: still at row 8 of the
    // stage (18 with the margin), the 24-dot body at the bottom of its cell.
    EXPECT_DOUBLE_EQ(track[0].second, 18 * 32 + 8);
    EXPECT_DOUBLE_EQ(track[90].second, 18 * 32 + 8);
    // Falls once play runs and stands on the ground: the cell above row 13.
    EXPECT_GT(track[95].second, 18 * 32 + 8);
    // For its last ten frames it stands in the cell above the ground (the
    // landing keeps a fraction of a dot).
    for (std::size_t i = track.size() - 10; i < track.size(); ++i) {
        // Row 12, just above the ground, is 22 with the margin: 22 * 32 + 8 = 712, and the player
        // stays below 713.
        EXPECT_GE(track[i].second, 22 * 32 + 8) << i;
        EXPECT_LT(track[i].second, 22 * 32 + 9) << i;
    }
    // Column 2 plus a 10-column margin: 12 * 32 + 8 + 0.5 = 392.5.
    EXPECT_DOUBLE_EQ(track.back().first, 12 * 32 + 8 + 0.5);
}

TEST_P(StagePlayThroughTest, SameStageAndInputGiveTheSameFrames) {
    const auto first = Run(150);
    const auto second = Run(150);
    // The tracks are compared as doubles without tolerance, so the two runs must match exactly.
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, StagePlayThroughTest, ::testing::Values(1, 0), BackEnd);
