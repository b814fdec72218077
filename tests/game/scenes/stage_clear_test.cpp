/*
 * Tests the bookkeeping of a stage clear by calling a cStageScene's steps directly instead of
 * playing frames. TallyScore adds the stage into the world score, the ranking totals and extra
 * lives. OnStageClear finds ranking places, RegisterRanking writes the ranking file, StageFileName
 * and IsLastArea name a world's areas, and FinishStageClear picks the next scene, saves records,
 * loads the next area and auto-saves. The main window's procedure records sound requests and
 * answers name entries with a scripted name. ScriptedOverlays presses button 1, so the notices and
 * the ranking table that these calls wait on close by themselves. Fixture members save the globals
 * and put them back, in a fresh folder per test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anime/menu_cursor.h"
#include "game/scenes/ranking.h"
#include "game/scenes/scene.h"
#include "game/state/option_data.h"
#include "game/state/requests.h"
#include "game/state/save_slots.h"
#include "game/world/action_commands.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/window_core.h"
#include "scripted_overlays.h"
#include "stage_fixture.h"
#include "support/temp_dir.h"

using namespace stage_test;
namespace fs = std::filesystem;

namespace {

// What the main window was asked for: sounds, and name entries answered
// with the scripted name.
struct Requests {
    // Sound numbers in the order they were requested.
    std::vector<WPARAM> sounds;
    int nameEntries = 0;
    // The name given to every name entry; tests read it back from ranking files and from the save
    // data.
    std::string name = "xyz";
    // Number of times the sound was requested, for example the count of extra-life notices (sound
    // 15).
    int Count(WPARAM sound) const {
        int n = 0;
        for (WPARAM s : sounds) n += s == sound ? 1 : 0;
        return n;
    }
};
Requests g_requests;

// Records sounds and answers a name entry at once with g_requests.name, raising NameEntryDoneFlag
// so the waiting scene goes on. It returns 0 for every message.
LRESULT RecordRequests(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_GAME_PLAYSE) g_requests.sounds.push_back(wParam);
    if (msg == WM_GAME_NAMEENTRY) {
        ++g_requests.nameEntries;
        if (CurrentStageScene) CurrentStageScene->m_strRankingName = g_requests.name;
        NameEntryDoneFlag = 1;
    }
    return 0;
}

// A ranking file with hand-made tables: score (higher better) 1000 and 400
// used; remaining time full of 999; clear time (lower better) empty; HP 5
// used in the first row; SP empty.
cRankingFile MadeRankings() {
    cRankingFile file;
    file.SetDefault();
    // Marks a row as used, with the value and the name "old".
    auto use = [&](int table, int row, int value) {
        cRankingEntry& e = file.m_vTables[static_cast<std::size_t>(table)].m_vEntries[static_cast<std::size_t>(row)];
        e.m_bUsed = 1;
        e.m_nValue = value;
        e.m_strName = "old";
    };
    use(0, 0, 1000);
    use(0, 1, 400);
    // The remaining-time table is full of 999, a value a remaining time of 37 cannot beat, so that
    // table never takes a place.
    for (int r = 0; r < kRankingEntries; ++r) use(1, r, 999);
    use(3, 0, 5);
    return file;
}

// The globals of the clear besides those of stage play, put back afterwards.
class SavedClearGlobals {
public:
    // Copies the globals on construction and writes them back on destruction. The destructor also
    // resets the menu cursor, clears MainWindow and releases F3.
    SavedClearGlobals()
        : option(OptionData), rankings(RankingFile), slots(SaveSlots), rankingsOn(SceneManager.rankingsOn),
          active(ActiveFlag.load()), quit(StageQuitFlag.load()) {}
    ~SavedClearGlobals() {
        OptionData = option;
        RankingFile = rankings;
        SaveSlots = slots;
        SceneManager.rankingsOn = rankingsOn;
        ActiveFlag = active;
        StageQuitFlag = quit;
        ResetMenuCursor(MenuCursor);
        MainWindow = nullptr;
        platform::SetKeyDown(VK_F3, false);
    }

private:
    cOptionData option;
    cRankingFile rankings;
    std::vector<cSaveSlotInfo> slots;
    int rankingsOn;
    int active, quit;
};

// A stage scene with a player but no stage set up, in a fresh folder with
// user_data\{story,challenge,free}; the main window records the requests.
class StageClearTest : public ::testing::Test {
protected:
    // The scene member already exists when SetUp runs, so SetUp gives it a player with HP 5 and SP
    // 2, time 37 and play time 6123. These become the ranking values {500, 37, 6123, 5, 2} once
    // the world score reaches 500.
    void SetUp() override {
        g_requests = Requests();
        window = platform::CreateBareWindow(&RecordRequests);
        MainWindow = window;
        ActiveFlag = 1;
        StageQuitFlag = 0;
        ResetMenuCursor(MenuCursor);
        for (const char* d : {"story", "challenge", "free"}) fs::create_directories(fs::path("user_data") / d);
        fs::create_directories("data/brek");
        MakeStage(CurrentStage, 20, 15);
        CurrentStage.m_vRanking.assign(5, 1);
        LoadedStage = CurrentStage;
        SystemData.m_vModes.resize(4);
        for (cSysModeFlags& mode : SystemData.m_vModes) {
            mode.m_bRanking = 1;
            mode.m_bbRankItems.assign(5, 1);
        }
        SystemData.m_b1UpAtClear = 0;
        SystemData.m_nChallengeWorlds = 3;
        SceneManager.gameMode = 2;
        SceneManager.saveMode = 1;
        SceneManager.rankingsOn = 1;
        // Starts from the hand-made tables, so each place found can be checked against the rows
        // that are already used.
        RankingFile = MadeRankings();
        OptionData.SetDefaults();
        SaveData.Reset(3);
        SaveData.SetStageFile("data\\brek\\w-1.brek_921", 0, 0, 0);
        SaveData.m_nArea = 1;
        SaveData.m_nStage = 1;
        SaveData.m_nLives = 3;
        scene->m_vPlayers.push_back(std::make_unique<cPlayer>());
        player().m_nHp = 5;
        player().m_nSp = 2;
        scene->m_nTime = 37;
        // The time limit is on, so the remaining time is added to the totals.
        scene->m_bNoTimeLimit = 0;
        scene->m_nPlayTime = 6123;
    }
    void TearDown() override {
        // The scene is destroyed while MainWindow still names the recording window; only then is
        // the window destroyed.
        scene.reset();
        MainWindow = nullptr;
        DestroyWindow(window);
    }
    cPlayer& player() { return *scene->PlayerObj(); }
    static void WriteStage(const std::string& path, const char* name) {
        cStageData stage;
        MakeStage(stage, 20, 15);
        stage.m_strName = name;
        ASSERT_TRUE(stage.Save(path.c_str()));
    }
    // The texts of the message boxes shown so far, in order.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    testing_support::TempDir dir;
    SavedGlobals saved;
    SavedClearGlobals savedClear;
    // Declared after savedClear, so its destructor runs first and takes the input poll and manual
    // clock away before the other globals are restored.
    ScriptedOverlays overlays;
    std::unique_ptr<cStageScene> scene = std::make_unique<cStageScene>();
    HWND window = nullptr;
};

}  // namespace

// The stage score always joins the world score. One life is given for each multiple of perLife
// crossed: 1900 to 2100 crosses 2000, so lives go from 3 to 4. 900 to 3100 crosses 1000, 2000 and
// 3000, so lives reach 6. Starting at 2000 and ending at 2999 crosses nothing. Lives stop at 99,
// 999999 stays unchanged, and a zero perLife or the switch off gives none. Each life given asks
// for sound 15 and nothing else.
TEST_F(StageClearTest, TallyAddsTheAttemptAndGivesALifePerCrossing) {
    struct Case {
        const char* name;
        int scoreBefore, stageScore, lives, extraLifeSwitch, perLife;
        int livesAfter, notices;
    };
    const Case cases[] = {
        {"1900 to 2100", 1900, 200, 3, 1, 1000, 4, 1},
        {"900 to 3100", 900, 2200, 3, 1, 1000, 6, 3},
        {"no crossing", 2000, 999, 3, 1, 1000, 3, 0},
        {"lives at 99", 900, 2200, 99, 1, 1000, 99, 0},
        {"one short of 99", 900, 2200, 98, 1, 1000, 99, 1},
        {"infinite lives", 900, 2200, 999999, 1, 1000, 999999, 0},
        {"switch off", 900, 2200, 3, 0, 1000, 3, 0},
        {"no points per life", 900, 2200, 3, 1, 0, 3, 0},
    };
    for (const Case& c : cases) {
        g_requests.sounds.clear();
        SaveData.m_nWorldScore = c.scoreBefore;
        SaveData.m_nScore = c.stageScore;
        SaveData.m_nLives = c.lives;
        SystemData.m_b1UpAtClear = c.extraLifeSwitch;
        SystemData.m_nScorePer1Up = c.perLife;
        scene->TallyScore();
        EXPECT_EQ(SaveData.m_nWorldScore, c.scoreBefore + c.stageScore) << c.name;
        EXPECT_EQ(SaveData.m_nLives, c.livesAfter) << c.name;
        EXPECT_EQ(g_requests.Count(15), c.notices) << c.name;
        EXPECT_EQ(g_requests.sounds.size(), static_cast<std::size_t>(c.notices)) << c.name;
        // Each notice is gone once its overlay has run.
        EXPECT_TRUE(scene->m_MessageWindows.empty()) << c.name;
    }
}

// With the time limit on, the remaining 37 is added: 10 + 37 = 47. Without it, the total time
// stays 10. Clear time 100 + 6123, HP 1 + 5 and SP 1 + 2 are added in both cases.
TEST_F(StageClearTest, TallyAddsTheRankingTotals) {
    struct Case {
        int noTimeLimit;
        int time, clearTime, hp, sp;
    };
    // Totals before: time 10, clear time 100, HP 1, SP 1.
    const Case cases[] = {{0, 47, 6223, 6, 3}, {1, 10, 6223, 6, 3}};
    for (const Case& c : cases) {
        SaveData.m_nTotalTime = 10;
        SaveData.m_nTotalClearTime = 100;
        SaveData.m_nTotalHp = 1;
        SaveData.m_nTotalSp = 1;
        scene->m_bNoTimeLimit = c.noTimeLimit;
        scene->TallyScore();
        EXPECT_EQ(SaveData.m_nTotalTime, c.time) << c.noTimeLimit;
        EXPECT_EQ(SaveData.m_nTotalClearTime, c.clearTime) << c.noTimeLimit;
        EXPECT_EQ(SaveData.m_nTotalHp, c.hp) << c.noTimeLimit;
        EXPECT_EQ(SaveData.m_nTotalSp, c.sp) << c.noTimeLimit;
    }
}

// Three crossings are due, but the quit flag is already set. After the first notice the lives stop
// at 4, and a WM_CLOSE is left waiting in the window's queue.
TEST_F(StageClearTest, AQuitDuringTheNoticesStopsGivingLives) {
    SystemData.m_b1UpAtClear = 1;
    SystemData.m_nScorePer1Up = 1000;
    SaveData.m_nWorldScore = 900;
    SaveData.m_nScore = 2200;
    StageQuitFlag = 1;
    scene->TallyScore();
    EXPECT_EQ(SaveData.m_nLives, 4);
    EXPECT_EQ(g_requests.Count(15), 1);
    EXPECT_TRUE(scene->m_MessageWindows.empty());
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

// Values and places come from the player set up in each case. Score 500 goes after 1000, taking
// place 1. Time 37 finds the table full of 999 and gets -1. Clear time 6123 and SP 2 take place 0
// in empty tables. HP 5 goes after the old 5, taking place 1. The w-2 file makes next area 2 an
// area that follows, while area 3 is missing. A stage from a file takes places even with rankings
// off and an area following. Test play fills the values but finds no place.
TEST_F(StageClearTest, PlacesAreFoundAtTheLastAreaOfAWorld) {
    WriteStage("data/brek/w-2.brek_921", "two");
    struct Case {
        const char* name;
        int fromFile, testPlay, rankingsOn, nextArea;
        std::vector<int> stageSwitches, modeItems;
        std::vector<int> places;
        int newPlace;
        std::vector<int> values;
    };
    const std::vector<int> all{1, 1, 1, 1, 1};
    const std::vector<int> results{500, 37, 6123, 5, 2};
    const std::vector<int> none{-1, -1, -1, -1, -1};
    const std::vector<int> untouched{0, 0, 0, 0, 0};
    const Case cases[] = {
        {"every table", 0, 0, 1, 0, all, all, {1, -1, 0, 1, 0}, 1, results},
        {"stage switches", 0, 0, 1, 0, {0, 1, 0, 1, 1}, all, {-1, -1, -1, 1, 0}, 1, results},
        {"mode flags", 0, 0, 1, 0, all, {1, 1, 1, 0, 1}, {1, -1, 0, -1, 0}, 1, results},
        {"no place anywhere", 0, 0, 1, 0, {0, 1, 0, 0, 0}, all, none, 0, results},
        {"rankings off", 0, 0, 0, 0, all, all, none, 0, untouched},
        {"another area follows", 0, 0, 1, 2, all, all, none, 0, untouched},
        {"next area missing", 0, 0, 1, 3, all, all, {1, -1, 0, 1, 0}, 1, results},
        {"from a file", 1, 0, 0, 2, all, all, {1, -1, 0, 1, 0}, 1, results},
        {"test play", 1, 1, 0, 0, all, all, none, 0, results},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so no place or registration carries over from the case
        // before.
        scene = std::make_unique<cStageScene>();
        scene->m_vPlayers.push_back(std::make_unique<cPlayer>());
        player().m_nHp = 5;
        player().m_nSp = 2;
        scene->m_nTime = 37;
        scene->m_nPlayTime = 6123;
        scene->m_nNextStageNo = c.nextArea;
        SaveData.ClearRankingTotals();
        SaveData.m_nWorldScore = 300;
        SaveData.m_nScore = 200;
        StageFromFileFlag = c.fromFile;
        TestPlayFlag = c.testPlay;
        SceneManager.rankingsOn = c.rankingsOn;
        CurrentStage.m_vRanking.assign(c.stageSwitches.begin(), c.stageSwitches.end());
        // Game mode is 2 here, and the "mode flags" case shows that entry 1 of the mode list is
        // the one whose items count.
        SystemData.m_vModes[1].m_bbRankItems.assign(c.modeItems.begin(), c.modeItems.end());
        g_requests.sounds.clear();

        scene->OnStageClear();
        EXPECT_EQ(scene->m_vRankingPlaces, c.places) << c.name;
        EXPECT_EQ(scene->m_bNewRankingPlace, c.newPlace) << c.name;
        EXPECT_EQ(scene->m_vRankingValues, c.values) << c.name;
        EXPECT_EQ(scene->m_bRankingRegistered, 0) << c.name;
        EXPECT_EQ(g_requests.sounds, std::vector<WPARAM>{14}) << c.name;
        EXPECT_EQ(SaveData.m_nWorldScore, 500) << c.name;
    }
}

TEST_F(StageClearTest, TheClearCommandsRequestReachesTheGameProgress) {
    cEdCmd cmd;
    // Command parameters. The 4 reaches the next area and the 12 and 3 reach the next position;
    // the test checks what OnStageClear leaves in the save data and in the scene's auto-save flag.
    cmd.m_vnParam = {1, 4, 1, 7, 8, 1, 12, 3, 1, 1};
    SceneManager.gameMode = 0;
    scene->m_nStageNo = 1;
    DoStageClear(player(), cmd);
    scene->OnStageClear();
    EXPECT_EQ(SaveData.m_nNextArea, 4);
    EXPECT_EQ(SaveData.m_bNextPos, 1);
    EXPECT_EQ(SaveData.m_nNextPosX, 12);
    EXPECT_EQ(SaveData.m_nNextPosY, 3);
    EXPECT_EQ(SaveData.m_nNextDir, 1);
    EXPECT_EQ(scene->m_bAutoSaveAfterClear, 1);
}

// Modes 0 and 2 ask for a name entry, which answers "xyz", and the answer becomes the save data's
// last rank name. Modes 1 and 3 register under the option name "fix" and leave "bbb" untouched.
// The sounds are 14 for the clear, 16 for registering, and 1 when the overlay's button 1 closes
// the ranking table.
TEST_F(StageClearTest, RegistrationByMode) {
    struct Case {
        int mode;
        const char* name;
        int nameEntries;
        const char* lastName;
    };
    const Case cases[] = {
        {0, "xyz", 1, "xyz"},
        {1, "fix", 0, "bbb"},
        {2, "xyz", 1, "xyz"},
        {3, "fix", 0, "bbb"},
    };
    for (const Case& c : cases) {
        fs::remove("user_data/challenge/w.rkg");
        RankingFile = MadeRankings();
        OptionData.m_nRankingMode = c.mode;
        OptionData.m_strRankName = "fix";
        SaveData.m_sRankName = "bbb";
        g_requests = Requests();
        SaveData.ClearRankingTotals();
        SaveData.m_nWorldScore = 300;
        SaveData.m_nScore = 200;
        scene->OnStageClear();
        // The ranking table shown here waits for input, and ScriptedOverlays presses button 1 to
        // close it.
        scene->RegisterRanking();
        EXPECT_EQ(g_requests.nameEntries, c.nameEntries) << c.mode;
        EXPECT_EQ(SaveData.m_sRankName, c.lastName) << c.mode;
        EXPECT_EQ(scene->m_bRankingRegistered, 1) << c.mode;
        // Clear, registration, and the ranking table closed with button 1.
        EXPECT_EQ(g_requests.sounds, (std::vector<WPARAM>{14, 16, 1})) << c.mode;

        // Registered once per clear.
        scene->RegisterRanking();
        EXPECT_EQ(g_requests.nameEntries, c.nameEntries) << c.mode;
        EXPECT_EQ(g_requests.Count(16), 1) << c.mode;

        cRankingFile read;
        ASSERT_TRUE(LoadRankingFile(read, 1, SaveData.m_sStageBase, 0, 0, 0)) << c.mode;
        const auto& score = read.m_vTables[0].m_vEntries;
        // 500 goes in at row 1, pushing 400 down to row 2. Clear time takes row 0, HP 5 goes after
        // the old 5, and SP 2 takes row 0 with row 1 still unused.
        EXPECT_EQ(score[0].m_nValue, 1000);
        EXPECT_EQ(score[1].m_nValue, 500);
        EXPECT_EQ(score[1].m_strName, c.name);
        EXPECT_EQ(score[2].m_nValue, 400);
        EXPECT_EQ(read.m_vTables[1].m_vEntries[19].m_nValue, 999);  // no place: unchanged
        EXPECT_EQ(read.m_vTables[2].m_vEntries[0].m_nValue, 6123);
        EXPECT_EQ(read.m_vTables[2].m_vEntries[0].m_strName, c.name);
        EXPECT_EQ(read.m_vTables[3].m_vEntries[1].m_nValue, 5);
        EXPECT_EQ(read.m_vTables[4].m_vEntries[0].m_nValue, 2);
        EXPECT_EQ(read.m_vTables[4].m_vEntries[1].m_bUsed, 0);
    }
}

// The tables read from the file keep their entry counts of 1 and 0, so score 500, which is below
// 1000, and time 37 find no room and get -1. The three tables added to reach five take the clear
// at place 0. Saving keeps those counts.
TEST_F(StageClearTest, ARankingFileWithTwoTablesStillTakesAClear) {
    // Version 921, the file record, 2 tables: score (higher better) with one
    // entry 1000 "old", remaining time (higher better) without entries.
    testing_support::Bytes b;
    b.I32(921).I32(0).I32(0).I32(2);
    b.I32(1).I32(1).I32(0).I32(1).I32(2).I32(1).I32(1000).I32(1).Str("old");
    b.I32(1).I32(1).I32(0).I32(0);
    testing_support::WriteBytes("user_data/challenge/w.rkg", b.data);
    RankingFile = cRankingFile();
    SaveData.m_sStageBase = "data\\brek\\w.";
    scene->ResetForNewStage();
    ASSERT_EQ(RankingFile.m_vTables.size(), 5u);

    OptionData.m_nRankingMode = 3;
    SaveData.ClearRankingTotals();
    SaveData.m_nWorldScore = 300;
    SaveData.m_nScore = 200;
    scene->OnStageClear();
    EXPECT_EQ(scene->m_vRankingPlaces, (std::vector<int>{-1, -1, 0, 0, 0}));
    scene->RegisterRanking();
    // Neither loading the short file nor registering into it raises the stop flag.
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_EQ(scene->m_bRankingRegistered, 1);

    cRankingFile read;
    ASSERT_TRUE(LoadRankingFile(read, 1, "data\\brek\\w.", 0, 0, 0));
    ASSERT_EQ(read.m_vTables.size(), 5u);
    EXPECT_EQ(read.m_vTables[0].m_vEntries.size(), 1u);
    EXPECT_EQ(read.m_vTables[0].m_vEntries[0].m_nValue, 1000);
    EXPECT_TRUE(read.m_vTables[1].m_vEntries.empty());
    EXPECT_EQ(read.m_vTables[2].m_vEntries[0].m_nValue, 6123);
    EXPECT_EQ(read.m_vTables[3].m_vEntries[0].m_nValue, 5);
    EXPECT_EQ(read.m_vTables[4].m_vEntries[0].m_nValue, 2);
}

TEST_F(StageClearTest, NothingIsRegisteredWithoutAPlaceOrWithRankingsOff) {
    OptionData.m_nRankingMode = 0;
    struct Case {
        int rankingsOn, newPlace;
    };
    // OnStageClear runs with rankings on from SetUp. The case's flags are forced afterwards, so
    // RegisterRanking alone sees a missing place or rankings off.
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        scene->OnStageClear();
        scene->m_bNewRankingPlace = c.newPlace;
        SceneManager.rankingsOn = c.rankingsOn;
        g_requests = Requests();
        scene->RegisterRanking();
        EXPECT_EQ(g_requests.nameEntries, 0);
        EXPECT_TRUE(g_requests.sounds.empty());
        EXPECT_EQ(scene->m_bRankingRegistered, 0);
        EXPECT_FALSE(fs::exists("user_data/challenge/w.rkg"));
    }
}

TEST_F(StageClearTest, AFailedRankingSaveIsReported) {
    // A plain file where the challenge folder should be makes writing the ranking file fail. The
    // failure is shown as one message box, without stopping the game.
    fs::remove_all("user_data/challenge");
    testing_support::WriteBytes("user_data/challenge", {1});
    OptionData.m_nRankingMode = 3;
    scene->OnStageClear();
    scene->RegisterRanking();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"user_data\\challenge\\w.rkg の保存に失敗しました！"});
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(StageClearTest, RankingNamesFromTheStageStayInsideUserData) {
    struct Case {
        const char* stageBase;
        const char* path;
    };
    const Case cases[] = {
        {"..\\..\\up.", "user_data\\challenge\\up.rkg"},
        {"../../etc/x.", "user_data\\challenge\\x.rkg"},
        {"data/brek\\..", "user_data\\challenge\\..rkg"},
    };
    OptionData.m_nRankingMode = 3;
    for (const Case& c : cases) {
        SaveData.m_sStageBase = c.stageBase;
        std::string path;
        ASSERT_TRUE(MakeRankingPath(path, 1, SaveData.m_sStageBase, 0, 0, 0));
        EXPECT_EQ(path, c.path);
        scene = std::make_unique<cStageScene>();
        scene->OnStageClear();
        scene->RegisterRanking();
        EXPECT_TRUE(Boxes().empty()) << c.stageBase;
    }
    EXPECT_TRUE(fs::exists("user_data/challenge/up.rkg"));
    EXPECT_TRUE(fs::exists("user_data/challenge/x.rkg"));
    EXPECT_FALSE(fs::exists("../up.rkg"));
    EXPECT_FALSE(fs::exists("../../up.rkg"));
}

// For a numbered world, area 2 is named after the _921 file of the two w-2 files, and a target
// path replaces the "w-" base. A missing area gives 0 and an empty name, unless keep is set, which
// gives the base, the area and ".brek". With areas not numbered, or a target of 0, the result is 0
// and the name is empty even with keep. IsLastArea is the reverse of the result, and "stale" is
// always overwritten.
TEST_F(StageClearTest, StageFileNamesOfAWorld) {
    WriteStage("data/brek/w-2.brek_915", "old two");
    WriteStage("data/brek/w-2.brek_921", "two");
    WriteStage("data/brek/alt.brek_900", "alt");
    struct Case {
        int numbered, target;
        const char* targetPath;
        int area, keep;
        int result;
        const char* out;
    };
    const Case cases[] = {
        {1, 2, "", 2, 0, 1, "data\\brek\\w-2.brek_921"},
        {1, 3, "", 3, 0, 0, ""},
        {1, 3, "", 3, 1, 0, "data\\brek\\w-3.brek"},
        {1, 2, "data\\brek\\alt.", 2, 0, 1, "data\\brek\\alt.brek_900"},
        {1, 2, "data\\brek\\none.", 2, 1, 0, "data\\brek\\none.brek"},
        {0, 2, "", 2, 1, 0, ""},
        {1, 0, "", 2, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SaveData.m_bAreaFile = c.numbered;
        SaveData.m_nNextArea = c.target;
        SaveData.m_sNextStage = c.targetPath;
        std::string out = "stale";
        EXPECT_EQ(StageFileName(out, c.area, c.keep), c.result) << c.out;
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(IsLastArea(c.area), c.result ? 0 : 1) << c.out;
    }
}

// Story modes mark switch 2 unless the clear action is 1, and record 700 as the world's best.
// Clear action 1 moves on to world 1, and action 2 goes to the title with the menu cursor on the
// game mode. No w-2 exists here, so a numbered free world ends at the title. Free mode going back
// to a stage clears the next-position flag, and replay keeps common value 5.
TEST_F(StageClearTest, FinishChoosesTheNextSceneByGameMode) {
    struct Case {
        const char* name;
        int gameMode, numbered, fromFile, clearAction;
        int scene;
    };
    const Case cases[] = {
        {"challenge", 2, 0, 0, 0, kSceneStageSelect},
        {"free stage", 3, 0, 0, 0, kSceneStage},
        {"free stage from a file", 3, 1, 1, 0, kSceneStage},
        {"free world ends", 3, 1, 0, 0, kSceneTitle},
        {"replay", 4, 0, 0, 0, kSceneStage},
        {"options", 5, 0, 0, 0, kSceneStageSelect},
        {"story", 0, 0, 0, 0, kSceneWorldMap},
        {"story next world", 1, 0, 0, 1, kSceneWorldMap},
        {"story to the title", 0, 0, 0, 2, kSceneTitle},
    };
    for (const Case& c : cases) {
        SaveData.Reset(3);
        SaveData.SetStageFile("data\\brek\\w-1.brek_921", 0, 0, 0);
        SaveData.m_bAreaFile = c.numbered;
        SaveData.m_nArea = 1;
        SaveData.m_nStage = 2;
        SaveData.m_nWorld = 0;
        SaveData.m_bNextPos = 1;
        SaveData.m_nClearAction = c.clearAction;
        SaveData.m_nWorldScore = 700;
        SaveData.m_vCommon[5] = 9;
        SaveData.m_vKeptCommon.assign(kCommonCount, 0);
        StageFromFileFlag = c.fromFile;
        SceneManager.gameMode = c.gameMode;
        MenuCursor.Current()->row = 0;
        EXPECT_EQ(scene->FinishStageClear(), c.scene) << c.name;
        EXPECT_EQ(SaveData.m_nArea, 1) << c.name;
        const bool story = c.gameMode <= 1;
        EXPECT_EQ(SaveData.m_vSwitches[2], story && c.clearAction != 1 ? 1 : 0) << c.name;
        EXPECT_EQ(SaveData.GetBest("data\\brek\\w."), story ? 700 : 0) << c.name;
        EXPECT_EQ(SaveData.m_nWorld, c.clearAction == 1 ? 1 : 0) << c.name;
        EXPECT_EQ(MenuCursor.Current()->row, c.clearAction == 2 ? c.gameMode : 0) << c.name;
        EXPECT_EQ(SaveData.m_bNextPos, c.gameMode == 3 && c.scene == kSceneStage ? 0 : 1) << c.name;
        // A replay keeps what the stage reached for its next start.
        EXPECT_EQ(SaveData.m_vKeptCommon[5], c.gameMode == 4 ? 9 : 0) << c.name;
    }
    EXPECT_TRUE(Boxes().empty());
}

// The stage best keeps the higher value, and the best total moves by the gain: 300 to 500 adds
// 200, giving 1200, while 800 is kept and the total stays 1000. Clearing stage s when s stages are
// open opens one more, up to the 3 challenge worlds. The record is also written to Challenge.dat.
TEST_F(StageClearTest, AChallengeClearKeepsTheBestAndOpensTheNextWorld) {
    struct Case {
        int stage, best, open, score;
        int bestAfter, totalAfter, openAfter;
    };
    // Best total before: 1000.
    const Case cases[] = {
        {1, 300, 1, 500, 500, 1200, 2},
        {1, 800, 1, 500, 800, 1000, 2},
        {2, 0, 3, 500, 500, 1500, 3},
        {3, 0, 3, 500, 500, 1500, 3},  // the last world opens nothing more
    };
    for (const Case& c : cases) {
        fs::remove("user_data/challenge/Challenge.dat");
        SaveData.Reset(3);
        SaveData.m_nStage = c.stage;
        SaveData.m_nOpenStages = c.open;
        SaveData.m_nBestTotal = 1000;
        SaveData.m_nWorldScore = c.score;
        SaveData.m_vStages[static_cast<std::size_t>(c.stage - 1)].m_nStageBest = c.best;
        SceneManager.gameMode = 2;
        EXPECT_EQ(scene->FinishStageClear(), kSceneStageSelect);
        const cSaveStage& record = SaveData.m_vStages[static_cast<std::size_t>(c.stage - 1)];
        EXPECT_EQ(record.m_bCleared, 1) << c.stage;
        EXPECT_EQ(record.m_nStageBest, c.bestAfter) << c.stage;
        EXPECT_EQ(SaveData.m_nBestTotal, c.totalAfter) << c.stage;
        EXPECT_EQ(SaveData.m_nOpenStages, c.openAfter) << c.stage;
        cSaveData read;
        ASSERT_TRUE(read.Load("user_data/challenge/Challenge.dat")) << c.stage;
        EXPECT_EQ(read.m_nOpenStages, c.openAfter);
        EXPECT_EQ(read.m_vStages[static_cast<std::size_t>(c.stage - 1)].m_nStageBest, c.bestAfter);
    }
    EXPECT_TRUE(Boxes().empty());
}

// Saving fails because a file stands in place of the folder. A message box names the file, the
// next scene is still stage select, and the stage is still marked cleared in memory.
TEST_F(StageClearTest, AFailedChallengeSaveIsReported) {
    fs::remove_all("user_data/challenge");
    testing_support::WriteBytes("user_data/challenge", {1});
    SaveData.m_nStage = 1;
    SceneManager.gameMode = 2;
    EXPECT_EQ(scene->FinishStageClear(), kSceneStageSelect);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"user_data\\challenge\\Challenge.dat の保存に失敗しました！"});
    EXPECT_EQ(SaveData.m_vStages[0].m_bCleared, 1);
}

// In each mode tried, the next area is loaded into both stage copies with its path, and both
// replay logs are emptied.
TEST_F(StageClearTest, TheNextAreaIsLoadedIntoBothStages) {
    WriteStage("data/brek/w-2.brek_921", "two");
    for (int mode : {0, 2, 3}) {
        SaveData.m_bAreaFile = 1;
        SaveData.m_nArea = 1;
        SaveData.m_nNextArea = 2;
        CurrentStage.m_strName = "one";
        LoadedStage = CurrentStage;
        ReplayLog.Record(1, 1);
        PrevReplayLog.Record(1, 1);
        SceneManager.gameMode = mode;
        EXPECT_EQ(scene->FinishStageClear(), kSceneStage) << mode;
        EXPECT_EQ(SaveData.m_nArea, 2) << mode;
        EXPECT_EQ(CurrentStage.m_strName, "two") << mode;
        EXPECT_EQ(LoadedStage.m_strName, "two") << mode;
        EXPECT_EQ(CurrentStage.m_strPath, "data\\brek\\w-2.brek_921") << mode;
        EXPECT_TRUE(ReplayLog.m_vDirValues.empty()) << mode;
        EXPECT_TRUE(PrevReplayLog.m_vDirValues.empty()) << mode;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(StageClearTest, AMissingNextAreaEndsTheWorld) {
    // A file named by the clear command is shown as missing; a numbered area
    // that does not follow is the normal end of a world.
    struct Case {
        const char* targetPath;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"data\\brek\\gone.", {"ステージファイル data\\brek\\gone.brek が見つかりません！"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        platform::ClearShownMessageBoxes();
        SaveData.m_bAreaFile = 1;
        SaveData.m_nArea = 1;
        SaveData.m_nNextArea = 2;
        SaveData.m_sNextStage = c.targetPath;
        SaveData.m_vSwitches[1] = 0;
        SceneManager.gameMode = 0;
        CurrentStage.m_strName = "one";
        EXPECT_EQ(scene->FinishStageClear(), kSceneWorldMap) << c.targetPath;
        EXPECT_EQ(Boxes(), c.boxes) << c.targetPath;
        EXPECT_EQ(SaveData.m_nArea, 1);
        EXPECT_EQ(CurrentStage.m_strName, "one");
        // Both ways of ending the world set switch 1 and keep area 1 and stage "one".
        EXPECT_EQ(SaveData.m_vSwitches[1], 1);
    }
}

TEST_F(StageClearTest, AnUnreadableNextAreaKeepsTheStageAndEndsTheWorld) {
    // Bytes that do not load as a stage.
    testing_support::WriteBytes("data/brek/w-2.brek_921", {0x99, 0x03, 0, 0, 1, 2});
    SaveData.m_bAreaFile = 1;
    SaveData.m_nArea = 1;
    SaveData.m_nNextArea = 2;
    SceneManager.gameMode = 3;
    CurrentStage.m_strName = "one";
    LoadedStage = CurrentStage;
    // In free mode the unreadable area ends the world at the title with one message box. The
    // current stage keeps its name and characters, and the area stays 1.
    EXPECT_EQ(scene->FinishStageClear(), kSceneTitle);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(CurrentStage.m_strName, "one");
    EXPECT_FALSE(CurrentStage.m_vChara.empty());
    EXPECT_EQ(SaveData.m_nArea, 1);
}

// The save is written only when the stage asked for it, auto-save is on and a slot is chosen. Slot
// 4 is written as Story05.dat. When the story folder is a file, a message box names it, yet the
// next area still loads.
TEST_F(StageClearTest, TheStoryAutoSaveAfterTheNextArea) {
    WriteStage("data/brek/w-2.brek_921", "two");
    struct Case {
        const char* name;
        int sceneFlag, gameFlag, slot;
        bool blocked;
        bool written;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"saved", 1, 1, 4, false, true, {}},
        {"not asked by the stage", 0, 1, 4, false, false, {}},
        {"auto-save off", 1, 0, 4, false, false, {}},
        {"no slot", 1, 1, -1, false, false, {}},
        {"cannot write", 1, 1, 4, true, false, {"user_data\\story\\Story05.dat の保存に失敗しました！"}},
    };
    for (const Case& c : cases) {
        platform::ClearShownMessageBoxes();
        fs::remove_all("user_data/story");
        if (c.blocked)
            testing_support::WriteBytes("user_data/story", {1});
        else
            fs::create_directories("user_data/story");
        SaveData.m_bAreaFile = 1;
        SaveData.m_nArea = 1;
        SaveData.m_nNextArea = 2;
        SaveData.m_bAutoSave = c.gameFlag;
        SaveData.m_nSlot = c.slot;
        scene->m_bAutoSaveAfterClear = c.sceneFlag;
        SceneManager.gameMode = 0;
        EXPECT_EQ(scene->FinishStageClear(), kSceneStage) << c.name;
        EXPECT_EQ(fs::exists("user_data/story/Story05.dat"), c.written) << c.name;
        EXPECT_EQ(Boxes(), c.boxes) << c.name;
        fs::remove_all("user_data/story");
    }
}

// The stage's store flag decides whether HP, time and lives are kept. Here they are 42, 77 and 6,
// with the stock switches for HP, time and lives on.
TEST_F(StageClearTest, TheStockKeepsThePlayerAfterAClear) {
    SystemData.m_bbStock.assign(25, 0);
    SystemData.m_bbStock[11] = 1;  // HP
    SystemData.m_bbStock[22] = 1;  // time
    SystemData.m_bbStock[23] = 1;  // lives
    SaveData.m_vStock.resize(1);
    SaveData.m_nLives = 6;
    player().m_nHp = 42;
    scene->m_nTime = 77;
    SceneManager.gameMode = 4;
    for (int on : {0, 1}) {
        SaveData.m_bStockSaved = 0;
        CurrentStage.m_bStockStore = on;
        scene->FinishStageClear();
        EXPECT_EQ(SaveData.m_bStockSaved, on);
        if (!on) continue;
        EXPECT_EQ(SaveData.m_vStock[0].m_nStockHp, 42);
        EXPECT_EQ(SaveData.m_vStock[0].m_nStockTime, 77);
        EXPECT_EQ(SaveData.m_vStock[0].m_nStockLives, 6);
    }
}
