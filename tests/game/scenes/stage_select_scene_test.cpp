/*
 * Exercises the challenge-mode world list: how many worlds and rows it shows, the per-world paths,
 * the ranking panel and table switching, confirming and cancelling, where marks, labels and the
 * cursor are drawn, and how a lost panel comes back. Each test builds a cStageSelectScene after
 * the fixture sets the globals, and runs Open() to finish the fade-in. It then drives the scene
 * with Press and Frame and reads back SaveData, SceneManager, MenuCursor, RankingFile, the sound
 * requests in g_sent, and panel or screen pixels. StageSelectTest runs on back ends 0 and 1, the
 * pixel tests on back end 0 only.
 */
#include "game/scenes/stage_select_scene.h"

#include <filesystem>

#include "option_select_fixture.h"
#include "game/state/save_slots.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

using namespace option_select_test;

namespace {

class StageSelectTest : public OptionSelectSceneTest {
protected:
    // The globals are set before the scene is made, so it is built from them. SaveData.Reset(40)
    // sizes the progress to the 40 challenge worlds, and with all worlds off only the open ones
    // are listed.
    void SetUp() override {
        OptionSelectSceneTest::SetUp();
        SceneManager.saveMode = kModeChallenge;
        SceneManager.gameMode = 2;
        SceneManager.rankingsOn = 1;
        SystemData.m_nChallengeWorlds = 40;
        SystemData.m_bChallengeAllWorlds = 0;
        SaveData.Reset(40);
        scene = std::make_unique<cStageSelectScene>();
    }

    cStageSelectScene& Select() { return static_cast<cStageSelectScene&>(*scene); }

    // Runs the fade-in; the scene then waits in its list.
    void Open() {
        // The fade-in gets at most 11 frames, and the ASSERT stops a test whose scene never
        // reaches the list instead of letting it run on. Clearing g_sent keeps the sounds of
        // opening out of later SoundRequests checks.
        for (int frame = 0; frame < 11 && scene->m_nState != cStageSelectScene::kStateSelect; ++frame) scene->Frame();
        ASSERT_EQ(scene->m_nState, cStageSelectScene::kStateSelect);
        PaintMarks();
        g_sent.clear();
    }

    // A stage of world n, named after it, in data/brek.
    static void WriteWorld(int n, const char* name) {
        std::filesystem::create_directories("data/brek");
        cStageData stage;
        stage_test::MakeStage(stage, 20, 15);
        stage.m_strName = name;
        char path[64];
        // This is world n's first stage with a version suffix: n 2 gives data/brek/c02-1.brek_921.
        // A failing ASSERT here returns only from this helper.
        std::snprintf(path, sizeof path, "data/brek/c%02d-1.brek_921", n);
        ASSERT_EQ(stage.Save(path), 1);
    }
};

// Pixels are read back from the DirectDraw device.
class StageSelectPixelTest : public StageSelectTest {};

}  // namespace

TEST_P(StageSelectTest, WorldCountAndVisibleRowsFollowTheProgressAndTheListTop) {
    struct Case {
        int allWorlds, worlds, open, top;
        int wantCount, wantRows;
    };
    // The count is the open stages with all worlds off, and m_nChallengeWorlds with it on. The
    // rows are what is left of the count from the list top, at most 10: 15 worlds from top 8 give
    // 7, and 12 open from top 2 give 10.
    const Case cases[] = {
        {0, 40, 1, 0, 1, 1},   {0, 40, 3, 0, 3, 3},    {1, 15, 1, 0, 15, 10},
        {1, 15, 1, 5, 15, 10}, {1, 15, 1, 8, 15, 7},   {0, 40, 12, 2, 12, 10},
    };
    for (const Case& c : cases) {
        SystemData.m_bChallengeAllWorlds = c.allWorlds;
        SystemData.m_nChallengeWorlds = c.worlds;
        SaveData.m_nOpenStages = c.open;
        Select().m_nListTop = c.top;
        Select().CountWorlds();
        EXPECT_EQ(Select().m_nWorldCount, c.wantCount) << c.worlds << " " << c.open << " " << c.top;
        EXPECT_EQ(Select().m_nVisibleRows, c.wantRows) << c.worlds << " " << c.open << " " << c.top;
    }
}

TEST_P(StageSelectTest, WorldsBeyondTheProgressListAreShownUncleared) {
    SystemData.m_bChallengeAllWorlds = 1;
    SystemData.m_nChallengeWorlds = 15;
    SystemData.m_bChallengeHighScore = 1;
    // Progress holds 3 worlds while 15 are listed and high scores are read. The worlds past the
    // third must neither stop the game nor shorten the list.
    SaveData.Reset(3);
    SaveData.m_vStages[2].m_bCleared = 1;
    Open();
    EXPECT_EQ(Select().m_nVisibleRows, 10);
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_EQ(scene->m_nState, cStageSelectScene::kStateSelect);
}

TEST_P(StageSelectTest, WorldPathsHaveTwoDigitsAndSelectingOneSetsTheStage) {
    EXPECT_EQ(cStageSelectScene::WorldPath(5), "data\\brek\\c05-1.brek");
    EXPECT_EQ(cStageSelectScene::WorldPath(12), "data\\brek\\c12-1.brek");
    SaveData.m_nEntrySwitch = 1;
    // SelectWorld keeps the world's prefix up to the dot as the stage base, clears the entry
    // switch and sets the area-file flag.
    Select().SelectWorld(5);
    EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\c05.");
    EXPECT_EQ(SaveData.m_nEntrySwitch, 0);
    EXPECT_EQ(SaveData.m_bAreaFile, 1);
}

TEST_P(StageSelectPixelTest, ClearedWorldsShowTheirMarkAndTheCursorMovesDown) {
    // Rows are 32 dots high from y 160, so world k+1 sits at 160 + 32k. Only the cleared second
    // world shows the mark, and with three open worlds the fourth row is bare window.
    SaveData.m_nOpenStages = 3;
    SaveData.m_vStages[1].m_bCleared = 1;
    SaveData.m_vStages[1].m_nStageBest = 500;
    Open();
    // "ワールド" has four characters: the mark stands at x (4 + 4) x 32.
    EXPECT_NE(PanelAt(256 + 16, 160 + 16), kClearMark);
    EXPECT_EQ(PanelAt(256 + 16, 192 + 16), kClearMark);
    EXPECT_NE(PanelAt(256 + 16, 224 + 16), kClearMark);
    // Nothing below the three rows but the panel's window.
    EXPECT_EQ(PanelAt(256 + 16, 256 + 16), kBigWindow);

    // One more frame puts the panel on screen with the large cursor at x 32 on the first row.
    // Moving down also makes world 2 the stage base.
    scene->Frame();
    EXPECT_EQ(Screen(32 + 16, 160 + 16), kLargeCursor);
    EXPECT_EQ(Screen(256 + 16, 192 + 16), kClearMark);
    Press(0, kDirDown);
    EXPECT_EQ(MenuCursor.Current()->row, 1);
    EXPECT_EQ(Screen(32 + 16, 192 + 16), kLargeCursor);
    EXPECT_NE(Screen(32 + 16, 160 + 16), kLargeCursor);
    EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\c02.");
    // The list ends at the last open world.
    Press(0, kDirDown);
    Press(0, kDirDown);
    EXPECT_EQ(MenuCursor.Current()->row, 2);
}

TEST_P(StageSelectPixelTest, LabelsBestValuesAndTheHeadingStandInTheirPlaces) {
    struct Case {
        int highScore;
        bool bestShown;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        // A fresh scene and a reset fade for each case, so every Open starts from the same state.
        scene = std::make_unique<cStageSelectScene>();
        engine::ResetFadeAngles();
        SystemData.m_bChallengeHighScore = c.highScore;
        SaveData.m_nOpenStages = 2;
        SaveData.m_vStages[1].m_nStageBest = 500;
        Open();
        // "ワールド1" and "ワールド2" from x 64 in 32-dot rows from y 160.
        EXPECT_GT(TextPixels(64, 160, 5 * 32, 32), 0) << c.highScore;
        EXPECT_GT(TextPixels(64, 192, 5 * 32, 32), 0) << c.highScore;
        EXPECT_EQ(TextPixels(64, 224, 5 * 32, 32), 0) << c.highScore;
        // The best value "500" at x 4 x 32 + 192.
        EXPECT_EQ(TextPixels(320, 192, 3 * 16, 32) > 0, c.bestShown) << c.highScore;
        // The heading "ハイスコア" after nine blanks from x 32, at y 128.
        EXPECT_EQ(TextPixels(32 + 9 * 16, 128, 5 * 32, 32) > 0, c.bestShown) << c.highScore;
        EXPECT_EQ(TextPixels(32, 128, 9 * 16, 32), 0) << c.highScore;
    }
}

TEST_P(StageSelectPixelTest, TheRankingPanelReplacesTheHighScoreHeading) {
    SystemData.m_bChallengeHighScore = 1;
    SaveData.m_bShowRanking = 0;
    Open();
    // Inside the place of the ranking window: the panel's own window.
    EXPECT_EQ(PanelAt(540, 420), kBigWindow);
    // Button 4 toggles m_bShowRanking and, with rankings on, requests sound 6. The checked points
    // show the small ranking window over the big one, with the big window still to its left.
    Press(4);
    EXPECT_EQ(SaveData.m_bShowRanking, 1);
    EXPECT_EQ(SoundRequests(), std::vector<WPARAM>{6});
    EXPECT_EQ(PanelAt(540, 420), kSmallWindow);
    EXPECT_EQ(PanelAt(293 + 5, 109 + 340), kSmallWindow);
    EXPECT_EQ(PanelAt(292 - 4, 420), kBigWindow);
    Press(4);
    EXPECT_EQ(SaveData.m_bShowRanking, 0);
    EXPECT_EQ(PanelAt(540, 420), kBigWindow);

    // Without rankings the button only hides the panel, silently.
    g_sent.clear();
    SceneManager.rankingsOn = 0;
    SaveData.m_bShowRanking = 1;
    Press(4);
    EXPECT_EQ(SaveData.m_bShowRanking, 0);
    EXPECT_TRUE(SoundRequests().empty());
}

TEST_P(StageSelectTest, TheHighlightedWorldBringsItsRanking) {
    std::filesystem::create_directories("user_data/challenge");
    cRankingFile stored;
    stored.SetDefault();
    stored.m_vTables[0].Insert("abc", 1234);
    // A ranking for world 2 is stored. Highlighting a world loads its file into RankingFile, and
    // world 1, which has none, leaves the first entry unused.
    ASSERT_TRUE(SaveRankingFile(stored, kModeChallenge, "data\\brek\\c02.", 0, 0, 0));
    ASSERT_TRUE(std::filesystem::exists("user_data/challenge/c02.rkg"));
    SaveData.m_nOpenStages = 2;
    Open();
    EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_bUsed, 0);
    Press(0, kDirDown);
    EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_bUsed, 1);
    EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_nValue, 1234);
    EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_strName, "abc");
    Press(0, kDirUp);
    EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_bUsed, 0);

    // Without rankings the file is not read.
    SceneManager.rankingsOn = 0;
    Press(0, kDirDown);
    EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\c02.");
    EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_bUsed, 0);
}

TEST_P(StageSelectTest, ButtonFourMovesToTheNextEnabledTable) {
    struct Case {
        std::vector<std::uint8_t> flags;
        int from, want;
        bool sound;
    };
    // Button 8 steps to the next table whose flag is set, wrapping around: from 2 with flags
    // 1,0,1,0,0 nothing past 2 is set, so it wraps to 0. When the only enabled table is the
    // current one, it stays and no sound is requested.
    const Case cases[] = {
        {{1, 0, 1, 0, 0}, 0, 2, true},
        {{1, 0, 1, 0, 0}, 2, 0, true},
        {{1, 1, 1, 1, 1}, 4, 0, true},
        {{0, 0, 0, 1, 0}, 3, 3, false},
    };
    Open();
    for (const Case& c : cases) {
        SystemData.m_vModes[kModeChallenge].m_bbRankItems = c.flags;
        SaveData.m_nRankingTable = c.from;
        g_sent.clear();
        Press(8);
        EXPECT_EQ(SaveData.m_nRankingTable, c.want) << c.from;
        EXPECT_EQ(SoundRequests(), c.sound ? std::vector<WPARAM>{6} : std::vector<WPARAM>{}) << c.from;
    }
}

TEST_P(StageSelectTest, AStoredRankingTableBeyondTheTablesIsSteppedToAnEnabledOne) {
    // Challenge.dat with its ranking table (the 35th field: bytes 144 to 147)
    // at 7, where only 0 to 4 exist.
    std::filesystem::create_directories("user_data/challenge");
    ASSERT_EQ(SaveData.Save(kChallengeFile), 1);
    std::vector<unsigned char> bytes = testing_support::ReadBytes("user_data/challenge/Challenge.dat");
    ASSERT_GT(bytes.size(), 148u);
    ASSERT_EQ(std::vector<unsigned char>(bytes.begin() + 144, bytes.begin() + 148), (std::vector<unsigned char>{0, 0, 0, 0}));
    // The zero check on the field makes this single byte store 7 there. LoadChallenge keeps the 7,
    // and opening with the panel shown steps to the first enabled table, e.g. 2 for flags
    // 0,0,1,1,0.
    bytes[144] = 7;
    struct Case {
        std::vector<std::uint8_t> flags;
        int shown;
    } cases[] = {
        {{1, 1, 1, 1, 1}, 0},
        {{0, 0, 1, 1, 0}, 2},
        {{0, 0, 0, 0, 1}, 4},
        {{0, 0, 0, 0, 0}, 7},  // nothing to step to: drawn as the last table, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        testing_support::WriteBytes("user_data/challenge/Challenge.dat", bytes);
        SystemData.m_vModes[kModeChallenge].m_bbRankItems = c.flags;
        SaveData.Reset(40);
        ASSERT_EQ(SaveData.LoadChallenge(), 1);
        EXPECT_EQ(SaveData.m_nRankingTable, 7);
        SaveData.m_bShowRanking = 1;
        scene = std::make_unique<cStageSelectScene>();
        Open();
        EXPECT_EQ(StopFlag.load(), 0);
        EXPECT_EQ(SaveData.m_nRankingTable, c.shown);
        Press(0, kDirDown);
        EXPECT_EQ(StopFlag.load(), 0);
        EXPECT_EQ(scene->m_nState, cStageSelectScene::kStateSelect);
    }
}

TEST_P(StageSelectTest, ConfirmingAWorldStartsItsFirstStage) {
    struct Case {
        int infinite;
        int wantStart, wantLives;
    };
    const Case cases[] = {{0, 5, 4}, {1, 999999, 999999}};
    for (const Case& c : cases) {
        WriteWorld(1, "first");
        WriteWorld(2, "second");
        SaveData.Reset(40);
        SaveData.m_nOpenStages = 2;
        SystemData.m_vInfiniteLives[kModeChallenge] = c.infinite;
        SceneManager.current = kSceneStageSelect;
        SceneManager.previous = kSceneTitle;
        SceneManager.next = kSceneStageSelect;
        scene = std::make_unique<cStageSelectScene>();
        engine::ResetFadeAngles();
        Open();
        // World 2 is highlighted and confirmed with button 1. This gives sound 1, both stage
        // copies hold its first stage, and the cursor row and list top are kept in
        // stageSelectCursor for reopening. Finite lives run one below the start value; infinite
        // lives set both to 999999.
        Press(0, kDirDown);
        g_sent.clear();
        Press(1);
        EXPECT_EQ(SoundRequests(), std::vector<WPARAM>{1}) << c.infinite;
        EXPECT_EQ(scene->m_nState, cStageSelectScene::kStateLeave) << c.infinite;
        EXPECT_EQ(CurrentStage.m_strName, "second") << c.infinite;
        EXPECT_EQ(LoadedStage.m_strName, "second") << c.infinite;
        EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\c02.") << c.infinite;
        EXPECT_EQ(SaveData.m_nStage, 2) << c.infinite;
        EXPECT_EQ(SaveData.m_nArea, 1) << c.infinite;
        EXPECT_EQ(SaveData.m_nStartLives, c.wantStart) << c.infinite;
        EXPECT_EQ(SaveData.m_nLives, c.wantLives) << c.infinite;
        EXPECT_EQ(SaveData.m_bFromStageSelect, 1) << c.infinite;
        EXPECT_EQ(SceneManager.stageSelectCursor[0], 1) << c.infinite;
        EXPECT_EQ(SceneManager.stageSelectCursor[1], 0) << c.infinite;
        EXPECT_EQ(SceneManager.next, kSceneStage) << c.infinite;
        EXPECT_EQ(FramesUntilScene(kSceneStage), 10) << c.infinite;
        EXPECT_EQ(SceneManager.previous, kSceneStageSelect) << c.infinite;
        EXPECT_EQ(MenuCursor.Depth(), 1u) << c.infinite;
        EXPECT_EQ(MenuCursor.Current()->row, 0) << c.infinite;
    }

    // The stage scene plays the chosen world.
    scene.reset();
    // A fresh stage scene's first frame sets up the confirmed world, which still has a player.
    auto stage = std::make_unique<cStageScene>();
    stage->Frame();
    EXPECT_EQ(StopFlag.load(), 0);
    ASSERT_NE(stage->PlayerObj(), nullptr);
    EXPECT_EQ(CurrentStage.m_strName, "second");
    EXPECT_EQ(SaveData.m_nStage, 2);
}

TEST_P(StageSelectTest, AWorldWithoutStageFileIsRefusedAndTheListStays) {
    SaveData.m_nOpenStages = 3;
    Open();
    Press(0, kDirDown);
    Press(0, kDirDown);
    g_sent.clear();
    // World 3's file is missing. This gives sound 3 and one message naming the unversioned path,
    // and the list stays without flagging a start from the list.
    Press(1);
    EXPECT_EQ(SoundRequests(), std::vector<WPARAM>{3});
    EXPECT_EQ(scene->m_nState, cStageSelectScene::kStateSelect);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ステージファイル data\\brek\\c03-1.brek が読み込めません！");
    EXPECT_EQ(SaveData.m_bFromStageSelect, 0);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_P(StageSelectTest, AButtonHeldFromTheSceneBeforeDoesNotConfirm) {
    // Button 1, held since before the scene opened, is ignored through the fade and in the list.
    // Only a release followed by a new press confirms.
    InputVec[0].m_nButtons = 1;
    for (int frame = 0; frame < 15; ++frame) scene->Frame();
    EXPECT_EQ(scene->m_nState, cStageSelectScene::kStateSelect);
    EXPECT_TRUE(SoundRequests().empty());
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    InputVec[0].m_nButtons = 0;
    scene->Frame();
    // Pressed again, it counts: world 1 has no file here.
    Press(1);
    EXPECT_EQ(SoundRequests(), std::vector<WPARAM>{3});
}

TEST_P(StageSelectTest, CancelGoesBackToTheTitle) {
    SceneManager.current = kSceneStageSelect;
    Open();
    // Button 2 cancels with sound 2 and leaves for the title after 10 frames.
    Press(2);
    EXPECT_EQ(SoundRequests(), std::vector<WPARAM>{2});
    EXPECT_EQ(SceneManager.next, kSceneTitle);
    EXPECT_EQ(FramesUntilScene(kSceneTitle), 10);
    EXPECT_EQ(SceneManager.previous, kSceneStageSelect);
}

TEST_P(StageSelectTest, TheSceneReopensOnTheLastWorld) {
    SystemData.m_bChallengeAllWorlds = 1;
    SystemData.m_nChallengeWorlds = 15;
    // Cursor [0] is the row and [1] the list top. Row 12 from top 5 is drawn at y 160 + 32 × 7 and
    // makes world 13 the base. Three downs stop at row 14, the last of 15 worlds, still inside the
    // ten rows, so the top stays 5.
    SceneManager.stageSelectCursor[0] = 12;
    SceneManager.stageSelectCursor[1] = 5;
    Open();
    EXPECT_EQ(Select().m_nListTop, 5);
    EXPECT_EQ(Select().m_nVisibleRows, 10);
    EXPECT_EQ(MenuCursor.Current()->row, 12);
    EXPECT_EQ(MenuCursor.Current()->y, 160 + 32 * 7);
    EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\c13.");
    Press(0, kDirDown);
    Press(0, kDirDown);
    Press(0, kDirDown);
    EXPECT_EQ(MenuCursor.Current()->row, 14);
    EXPECT_EQ(Select().m_nListTop, 5);
    EXPECT_EQ(MenuCursor.Current()->y, 160 + 32 * 9);
}

// stage_test::BackEnd names the instances for back ends 0 and 1.
INSTANTIATE_TEST_SUITE_P(BackEnds, StageSelectTest, ::testing::Values(0, 1), stage_test::BackEnd);

TEST_P(StageSelectPixelTest, ALostPanelIsDrawnAgainBeforeItIsShown) {
    Open();
    DDSURFACEDATA* panel = cMenuScene::Panel();
    ASSERT_NE(panel, nullptr);
    // The panel is blacked out and flagged lost. The next frame must clear the flag and redraw its
    // window before it reaches the screen.
    DDFillRectRGB(panel, 0, 0, 640, 480, 0x000000);
    panel->bLost = 1;
    scene->Frame();
    EXPECT_EQ(panel->bLost, 0);
    EXPECT_EQ(PanelAt(540, 420), kBigWindow);
    EXPECT_EQ(Screen(540, 420), kBigWindow);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, StageSelectPixelTest, ::testing::Values(0), stage_test::BackEnd);
