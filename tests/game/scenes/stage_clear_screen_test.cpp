// The clear screen played frame by frame from scripted input, and a world of
// two stage files played through.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/render/pixel_access.h"
#include "engine/render/render_fixture.h"
#include "game/records/stage_loader.h"
#include "game/scenes/ranking.h"
#include "game/scenes/scene.h"
#include "game/state/option_data.h"
#include "game/state/requests.h"
#include "game/world/action_commands.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/window_core.h"
#include "stage_fixture.h"
#include "support/temp_dir.h"

using namespace stage_test;
namespace fs = std::filesystem;

namespace {

// Sound numbers from the WM_GAME_PLAYSE requests, in the order they arrived. SetUp clears it, and
// tests clear it between phases, so each expectation sees only the sounds since the last clear.
std::vector<WPARAM> g_sounds;
// Count of WM_GAME_NAMEENTRY requests since SetUp or since the test last reset it.
int g_nameEntries = 0;

// Window procedure of the bare main window. It answers a name entry at once by giving the current
// stage scene the name "abc" and raising NameEntryDoneFlag, so the scene never waits on a real
// dialog. It returns 0 for every message and never calls the default procedure.
LRESULT RecordRequests(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_GAME_PLAYSE) g_sounds.push_back(wParam);
    if (msg == WM_GAME_NAMEENTRY) {
        ++g_nameEntries;
        if (CurrentStageScene) CurrentStageScene->m_strRankingName = "abc";
        NameEntryDoneFlag = 1;
    }
    return 0;
}

// Runs once for each back end value given at the end of the file. SetUp first lets SceneRenderTest
// set itself up, then points MainWindow at a recording window, so requests from the scene land in
// RecordRequests.
class ClearScreenTest : public SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        g_sounds.clear();
        g_nameEntries = 0;
        bareWindow = platform::CreateBareWindow(&RecordRequests);
        MainWindow = bareWindow;
        ActiveFlag = 1;
        // Save and ranking files go under these relative folders, for example
        // user_data/challenge/w.rkg, which the tests look for.
        for (const char* d : {"story", "challenge", "free"}) fs::create_directories(fs::path("user_data") / d);
        fs::create_directories("data/brek");
        SceneManager.gameMode = 2;
        SceneManager.saveMode = 1;
        SceneManager.previous = 0;
        SceneManager.fadeLength = 10;
        SceneManager.rankingsOn = 1;
        // Four game modes, each with rankings on and all five rank items on, so every table can
        // take a place unless a case turns one off.
        SystemData.m_vModes.resize(4);
        for (cSysModeFlags& mode : SystemData.m_vModes) {
            mode.m_bRanking = 1;
            mode.m_bbRankItems.assign(5, 1);
        }
        // No extra life at a clear, so the lives seen by the tests change only when a world
        // starts.
        SystemData.m_b1UpAtClear = 0;
        SystemData.m_nChallengeWorlds = 3;
        OptionData.SetDefaults();
        OptionData.m_strRankName = "fix";
        SaveData.Reset(3);
        // Area 1 of the numbered world file w-1. The rankings checked later are loaded with the
        // base "data\\brek\\w.", which goes with this file name.
        SaveData.SetStageFile("data\\brek\\w-1.brek_921", 0, 0, 0);
        SaveData.m_nArea = 1;
        SaveData.m_nStage = 1;
        SaveData.m_nOpenStages = 1;
        SaveData.m_nStartLives = 3;
        SaveData.m_nLives = 3;
        // One input slot: Press writes its buttons, and the scene reads them each frame.
        InputVec.assign(1, cInput());
        MakeWorldStage(CurrentStage, "one");
        LoadedStage = CurrentStage;
    }
    void TearDown() override {
        // The scene goes first, while MainWindow still points at the recording window, which is
        // destroyed next.
        scene.reset();
        MainWindow = nullptr;
        DestroyWindow(bareWindow);
        OptionData = savedOption;
        RankingFile = savedRankings;
        SceneManager.rankingsOn = savedRankingsOn;
        ActiveFlag = savedActive;
        // Releases F3 even when a test stopped early while it was held.
        platform::SetKeyDown(VK_F3, false);
        CountFrameSkip(0, 0);  // the time limit's second counter
        SceneRenderTest::TearDown();
    }

    // Stage banners are off and all five ranking switches are on, so play starts at once and a
    // last area can rank in every table.
    static void MakeWorldStage(cStageData& stage, const char* name) {
        MakeStage(stage, 20, 15);
        stage.m_strName = name;
        stage.m_vRanking.assign(5, 1);
        stage.m_bBannerStage = 0;
        stage.m_bBannerReady = 0;
    }
    // Runs frames until the scene reaches state. Returns the 1-based frame number that reached it,
    // or -1 if limit frames pass without it.
    int FramesUntil(int state, int limit = 1000) {
        for (int frame = 1; frame <= limit; ++frame) {
            scene->Frame();
            if (scene->m_nState == state) return frame;
        }
        return -1;
    }
    // The buttons stay as set until the next call, so a press lasts over every following frame.
    void Press(int buttons) { InputVec[0].m_nButtons = static_cast<std::int16_t>(buttons); }
    // The stage-clear command of the player ("next stage", or by number),
    // then the frame that ends play with it.
    void ClearByCommand(int change, int number = 0) {
        // The command takes ten parameters. Parameter 0 selects the kind of change: 0 asks for the
        // next stage, and 3 is used where no area follows. Parameter 1 is the stage number.
        cEdCmd cmd;
        cmd.m_vnParam.assign(10, 0);
        cmd.m_vnParam[0] = change;
        cmd.m_vnParam[1] = number;
        ASSERT_NE(scene->PlayerObj(), nullptr);
        // DoStageClear's result is stored as the scene's clear flag. The next Frame reads it and
        // moves play into the clear state.
        scene->m_bStageClear = DoStageClear(*scene->PlayerObj(), cmd);
        scene->Frame();
        ASSERT_EQ(scene->m_nState, cStageScene::kStateClear);
    }
    // Frames of the clear screen with button 1 held from frame pressFrom
    // on; the frame that leaves it, -1 when none within limit.
    int FramesToLeave(int pressFrom, int limit = 120) {
        // The button is written before each frame, so it is up for frames before pressFrom and
        // held from then on. The table at the first test shows that only a press starting on or
        // after the first frame that takes input counts. With a banner, pressFrom 51 leaves at
        // frame 51, but pressFrom 50, held through 51, never leaves.
        for (int frame = 1; frame <= limit; ++frame) {
            Press(frame >= pressFrom ? 1 : 0);
            scene->Frame();
            if (scene->m_nState == cStageScene::kStateLeave) return frame;
        }
        return -1;
    }
    // A new scene each time, run until play. The start's sounds are dropped, so only the clear's
    // sounds are checked.
    void Start() {
        scene = std::make_unique<cStageScene>();
        ASSERT_GT(FramesUntil(cStageScene::kStatePlay), 0);
        g_sounds.clear();
    }

    testing_support::TempDir dir;
    SavedGlobals saved;
    cOptionData savedOption = OptionData;
    cRankingFile savedRankings = RankingFile;
    int savedRankingsOn = SceneManager.rankingsOn;
    int savedActive = ActiveFlag.load();
    std::unique_ptr<cStageScene> scene;
    HWND bareWindow = nullptr;
};

}  // namespace

// A clear first asks for sound 14. Confirming with button 1 asks for sound 1 and leaves at the
// first frame that takes input: 51 with a banner, 2 without. A stage set to no-wait leaves on
// those same frames with no press and no sound.
TEST_P(ClearScreenTest, TheScreenIsLeftAfterTheBannerAndTheConfirmation) {
    struct Case {
        const char* name;
        int banner, noWait, pressFrom;
        int leaveFrame;
        std::vector<WPARAM> sounds;
    };
    const Case cases[] = {
        {"banner, pressed too early", 1, 0, 50, -1, {}},
        {"banner, pressed after it", 1, 0, 51, 51, {1}},
        {"no banner", 0, 0, 1, -1, {}},
        {"no banner, second frame", 0, 0, 2, 2, {1}},
        {"no wait with banner", 1, 1, 200, 51, {}},
        {"no wait without banner", 0, 1, 200, 2, {}},
    };
    // Rankings are off, so no registration step comes between the banner and the confirmation.
    SceneManager.rankingsOn = 0;
    for (const Case& c : cases) {
        // The case's flags are copied into LoadedStage as well, before Start builds the scene.
        CurrentStage.m_bBannerClear = c.banner;
        CurrentStage.m_bNoClearWait = c.noWait;
        LoadedStage = CurrentStage;
        Start();
        ClearByCommand(3);
        EXPECT_EQ(g_sounds, std::vector<WPARAM>{14}) << c.name;
        g_sounds.clear();
        EXPECT_EQ(FramesToLeave(c.pressFrom), c.leaveFrame) << c.name;
        EXPECT_EQ(g_sounds, c.sounds) << c.name;
        // A screen that was never left has no next scene to check.
        if (c.leaveFrame == -1) continue;
        EXPECT_EQ(SceneManager.next, kSceneStageSelect) << c.name;
        EXPECT_EQ(scene->m_nBannerCount, 0) << c.name;
        EXPECT_EQ(scene->m_nSubState, 0) << c.name;
    }
}

// Modes 0 and 1 register on F3 and the others wait for the confirmation. Modes 0 and 2 ask for a
// name entry, which answers "abc"; modes 1 and 3 use the option name "fix". Confirming asks for
// sound 1 when F3 already registered, and for sound 16 when the confirmation does the registering.
TEST_P(ClearScreenTest, RegistrationByKeyOrOnConfirmation) {
    struct Case {
        int mode;
        int registeredByF3;
        std::string name;
        int nameEntries;
        std::vector<WPARAM> confirmSounds;
    };
    const Case cases[] = {
        {0, 1, "abc", 1, {1}},
        {1, 1, "fix", 0, {1}},
        {2, 0, "abc", 1, {16}},
        {3, 0, "fix", 0, {16}},
    };
    for (const Case& c : cases) {
        // Removing the file lets the existence check below tell whether F3 wrote this case's file.
        fs::remove("user_data/challenge/w.rkg");
        OptionData.m_nRankingMode = c.mode;
        g_nameEntries = 0;
        Start();
        ClearByCommand(3);
        ASSERT_EQ(scene->m_bNewRankingPlace, 1) << c.mode;

        // F3 held over several frames registers once, in modes 0 and 1.
        platform::SetKeyDown(VK_F3, true);
        // Five frames with F3 held, to show that holding it does not register more than once.
        for (int frame = 0; frame < 5; ++frame) scene->Frame();
        platform::SetKeyDown(VK_F3, false);
        EXPECT_EQ(scene->m_bRankingRegistered, c.registeredByF3) << c.mode;
        EXPECT_EQ(g_nameEntries, c.registeredByF3 ? c.nameEntries : 0) << c.mode;
        EXPECT_EQ(fs::exists("user_data/challenge/w.rkg"), c.registeredByF3 == 1) << c.mode;

        g_sounds.clear();
        // The first press comes at frame 50, with the button up before it, and the screen is left
        // on that same frame.
        EXPECT_EQ(FramesToLeave(50), 50) << c.mode;
        EXPECT_EQ(g_sounds, c.confirmSounds) << c.mode;
        EXPECT_EQ(g_nameEntries, c.nameEntries) << c.mode;
        EXPECT_EQ(scene->m_bRankingRegistered, 1) << c.mode;

        cRankingFile read;
        ASSERT_TRUE(LoadRankingFile(read, 1, "data\\brek\\w.", 0, 0, 0)) << c.mode;
        // The clear is the only entry in each of the five tables: row 0 holds the name, and row 1
        // is unused.
        for (int table = 0; table < 5; ++table) {
            EXPECT_EQ(read.m_vTables[static_cast<std::size_t>(table)].m_vEntries[0].m_strName, c.name) << c.mode;
            EXPECT_EQ(read.m_vTables[static_cast<std::size_t>(table)].m_vEntries[1].m_bUsed, 0) << c.mode;
        }
    }
}

// The world is w-1 and w-2. Area 2 has a 90-second time limit, which shows up later in the scene's
// time and in the ranking values.
TEST_P(ClearScreenTest, AWorldOfTwoStageFilesIsPlayedThrough) {
    cStageData stage;
    MakeWorldStage(stage, "one");
    ASSERT_TRUE(stage.Save("data/brek/w-1.brek_921"));
    MakeWorldStage(stage, "two");
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = 90;
    ASSERT_TRUE(stage.Save("data/brek/w-2.brek_921"));
    // Loading w-1 fills CurrentStage, which is then copied to LoadedStage so the scene starts from
    // the file's stage.
    ASSERT_EQ(LoadStageFile("data\\brek\\w-1.brek_921", 0, nullptr, &LoadedStagePlayer), 1);
    LoadedStage = CurrentStage;
    // Mode 3 registers on confirmation, with the option name "fix" and no name entry.
    OptionData.m_nRankingMode = 3;

    // Area 1: the command asks for the next stage, which exists.
    Start();
    EXPECT_EQ(SaveData.m_nLives, 2);  // starting the world took a life
    SaveData.m_nScore = 150;
    // Command 0 asks for the next stage. The stage score of 150 moves into the world score, and
    // area 1 is not the last, so no table takes a place.
    ClearByCommand(0);
    EXPECT_EQ(SaveData.m_nWorldScore, 150);
    EXPECT_EQ(scene->m_bNewRankingPlace, 0);
    EXPECT_EQ(scene->m_vRankingPlaces, (std::vector<int>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(FramesToLeave(51), 51);
    EXPECT_EQ(SceneManager.next, kSceneStage);
    // The next area is already loaded into both stage copies before the scene fades.
    EXPECT_EQ(SaveData.m_nArea, 2);
    EXPECT_EQ(CurrentStage.m_strName, "two");
    EXPECT_EQ(LoadedStage.m_strName, "two");
    EXPECT_FALSE(fs::exists("user_data/challenge/w.rkg"));

    // The same scene object plays area 2 after the fade.
    cStageScene* same = scene.get();
    // State -1 is reached once the fade has run. The scene manager then counts both its current
    // and previous scene as the stage.
    EXPECT_GT(FramesUntil(-1), 0);
    EXPECT_EQ(SceneManager.current, kSceneStage);
    EXPECT_EQ(SceneManager.previous, kSceneStage);
    EXPECT_GT(FramesUntil(cStageScene::kStatePlay), 0);
    EXPECT_EQ(scene.get(), same);
    EXPECT_EQ(SaveData.m_nLives, 2);
    EXPECT_EQ(SaveData.m_nWorldScore, 150);
    // Area 2's time starts at its 90-second limit. Lives and world score carry over unchanged.
    EXPECT_EQ(scene->m_nTime, 90);

    // Area 2 is the last: its clear takes the rankings.
    SaveData.m_nScore = 250;
    g_sounds.clear();
    ClearByCommand(0);
    // 150 + 250 gives a world score of 400. Area 2 is the last area, so the empty ranking file
    // gives place 0 in all five tables, with score 400 and remaining time 90.
    EXPECT_EQ(SaveData.m_nWorldScore, 400);
    EXPECT_EQ(scene->m_bNewRankingPlace, 1);
    EXPECT_EQ(scene->m_vRankingPlaces, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(scene->m_vRankingValues[0], 400);
    EXPECT_EQ(scene->m_vRankingValues[1], 90);
    g_sounds.clear();
    EXPECT_EQ(FramesToLeave(51), 51);
    // Sound 16 is the registration on confirmation in mode 3.
    EXPECT_EQ(g_sounds, std::vector<WPARAM>{16});
    EXPECT_EQ(SceneManager.next, kSceneStageSelect);
    // No area follows area 2, so the area stays 2 and the game goes back to stage select.
    EXPECT_EQ(SaveData.m_nArea, 2);

    cRankingFile read;
    ASSERT_TRUE(LoadRankingFile(read, 1, "data\\brek\\w.", 0, 0, 0));
    EXPECT_EQ(read.m_vTables[0].m_vEntries[0].m_strName, "fix");
    EXPECT_EQ(read.m_vTables[0].m_vEntries[0].m_nValue, 400);
    cSaveData challenge;
    // The challenge record marks stage 1 cleared with a best of 400 and opens a second stage.
    ASSERT_TRUE(challenge.Load("user_data/challenge/Challenge.dat"));
    EXPECT_EQ(challenge.m_vStages[0].m_bCleared, 1);
    EXPECT_EQ(challenge.m_vStages[0].m_nStageBest, 400);
    EXPECT_EQ(challenge.m_nOpenStages, 2);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_P(ClearScreenTest, TheClearBannerSplitsThenStands) {
    SceneManager.rankingsOn = 0;
    Start();
    // Over the stage's pictures: the word picture with its "CLEAR！" cell
    // (0, 64, 128 x 32) in one colour.
    constexpr std::uint32_t kWord = 0x00C040;
    // The picture is replaced by a 128 by 96 surface whose lower 32 rows are opaque kWord, so any
    // kWord pixel in the back buffer comes from that cell.
    DDReleaseSurface(&UserSurfaces[52]);
    ASSERT_TRUE(DDCreateSurface(&UserSurfaces[52], 128, 96, 1, 0, 0, nullptr, 0));
    {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&UserSurfaces[52]));
        ASSERT_EQ(lock.Bpp(), 32);
        for (int y = 64; y < 96; ++y)
            for (int x = 0; x < 128; ++x) lock.Bits32()[y * lock.Pitch() + x] = 0xFF000000u | kWord;
    }
    ClearByCommand(3);
    // The back buffer's colour at (x, y), with alpha masked off.
    const auto back = [](int x, int y) { return render_test::PixelAt(&BackBuffer, x, y) & 0xFFFFFF; };

    // Frame 1: counter 4, strips of 4 rows moved 96 dots, the first forward,
    // the second back.
    scene->Frame();
    // Frame 1: counter 4. Row 193 lies in the first 4-row strip, shifted right by 96, so the word
    // shows at 256 + 96 + 5 and not at 256 + 5. Row 197 lies in the second strip, shifted left by
    // 96.
    EXPECT_EQ(back(256 + 96 + 5, 193), kWord);
    EXPECT_NE(back(256 + 5, 193), kWord);
    EXPECT_EQ(back(256 - 96 + 5, 197), kWord);
    EXPECT_NE(back(256 + 100, 197), kWord);

    // Frame 25: counter 100, the banner stands at (256, 192).
    for (int frame = 2; frame <= 25; ++frame) scene->Frame();
    // 25 frames at 4 per frame bring the counter to 100. The banner then covers x 256 to 383 and y
    // 192 to 223, and the four checks below test just outside each edge.
    EXPECT_EQ(scene->m_nBannerCount, 100);
    for (int y : {192, 197, 223})
        for (int x : {256, 300, 383}) EXPECT_EQ(back(x, y), kWord) << x << "," << y;
    EXPECT_NE(back(255, 200), kWord);
    EXPECT_NE(back(384, 200), kWord);
    EXPECT_NE(back(300, 191), kWord);
    EXPECT_NE(back(300, 224), kWord);
}

// Instantiates every ClearScreenTest test once with the value 1 and once with 0; gtest uses
// BackEnd to name each instance.
INSTANTIATE_TEST_SUITE_P(BackEnds, ClearScreenTest, ::testing::Values(1, 0), BackEnd);
