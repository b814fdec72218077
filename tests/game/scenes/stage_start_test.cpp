// Starting a stage from a file: what is loaded, the fresh progress, the
// lives, the stored path, the newest-version search, a replay file taken as
// a stage, and the paths that are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "game/scenes/replay_file.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_start.h"
#include "platform/thread/thread.h"
#include "stage_fixture.h"
#include "support/temp_dir.h"

using namespace stage_test;

namespace {

class StageStartTest : public ::testing::Test {
protected:
    // With three challenge worlds, a fresh progress holds three world entries. Index 2 of the
    // lives tables is the free mode that the lives test varies.
    void SetUp() override {
        platform::EnsureMessageQueue();
        std::filesystem::create_directories("data/brek");
        SystemData.m_nChallengeWorlds = 3;
        SystemData.m_vLives = {5, 6, 4, 9};
        SystemData.m_vInfiniteLives = {0, 0, 0, 0};
    }
    void TearDown() override {
        MSG msg;
        // Drains posted window messages with PM_REMOVE so none carry into the next test.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // A 20 x 15 stage named name saved at path.
    static void WriteStage(const std::string& path, const char* name) {
        cStageData s;
        MakeStage(s, 20, 15);
        s.m_strName = name;
        ASSERT_EQ(s.Save(path.c_str()), 1);
    }
    // Progress that a start must replace (or, when it fails, keep).
    static void DirtyProgress() {
        // These are values a successful start overwrites and a failed one must leave alone; the
        // stage base "old." shows whether a path was stored.
        SaveData.Reset(0);
        SaveData.m_nScore = 4321;
        SaveData.m_nStage = 7;
        SaveData.m_nLives = 2;
        SaveData.m_vSwitches[5] = 1;
        SaveData.m_sStageBase = "old.";
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    testing_support::TempDir dir;
    SavedGlobals saved;
};

}  // namespace

TEST_F(StageStartTest, LoadsTheStageWithFreshProgressAndKeepsItsRelativePath) {
    WriteStage("data/brek/one.brek_921", "first");
    DirtyProgress();
    const std::string absolute = dir.Path() + "/data/brek/one.brek_921";
    // The file is started by its absolute path inside the temporary folder. The stored base drops
    // everything after the last dot, version suffix included.
    ASSERT_EQ(StartStageFromFile(absolute, 0), 1);

    EXPECT_EQ(LoadedStage.m_strName, "first");
    EXPECT_EQ(CurrentStage.m_strName, "first");
    EXPECT_EQ(LoadedStage.FindPlayer(), CurrentStage.FindPlayer());
    EXPECT_EQ(LoadedStagePlayer.m_nGraphicNo, 1);
    // Fresh progress: nothing of the old one, three challenge worlds.
    EXPECT_EQ(SaveData.m_nScore, 0);
    EXPECT_EQ(SaveData.m_vSwitches.size(), 1000u);
    EXPECT_EQ(SaveData.m_vSwitches[0], 1);
    EXPECT_EQ(SaveData.m_vSwitches[5], 0);
    EXPECT_EQ(SaveData.m_vCommon.size(), 1001u);
    EXPECT_EQ(SaveData.m_vStages.size(), 3u);
    EXPECT_EQ(SaveData.m_nSlot, -1);
    EXPECT_EQ(SaveData.m_sRankName, "aaa");
    EXPECT_EQ(SaveData.m_nStage, 1);
    EXPECT_EQ(SaveData.m_nArea, 1);
    // The path relative to the current folder, as the progress keeps it.
    EXPECT_EQ(SaveData.m_sStageBase, ".\\data\\brek\\one.");
    EXPECT_EQ(SaveData.m_nEntrySwitch, 0);
}

TEST_F(StageStartTest, LivesFollowTheFreeModeUnlessTheStageWasStartedAtBoot) {
    struct Case {
        const char* name;
        int fromFile, infinite, initial;
        int startLives, lives;
    };
    // Lives come from index 2 of m_vLives and run one below the start value: 4 gives 3, and 1
    // gives 0. Infinite lives, or a stage started with StageFromFileFlag set, give 999999 to both.
    const Case cases[] = {
        {"finite", 0, 0, 4, 4, 3},
        {"one life", 0, 0, 1, 1, 0},
        {"infinite", 0, 1, 4, 999999, 999999},
        {"boot stage", 1, 0, 4, 999999, 999999},
    };
    WriteStage("s.brek", "s");
    for (const Case& c : cases) {
        StageFromFileFlag = c.fromFile;
        SystemData.m_vInfiniteLives = {0, 0, c.infinite, 0};
        SystemData.m_vLives = {7, 8, c.initial, 9};
        ASSERT_EQ(StartStageFromFile("s.brek", 0), 1) << c.name;
        EXPECT_EQ(SaveData.m_nStartLives, c.startLives) << c.name;
        EXPECT_EQ(SaveData.m_nLives, c.lives) << c.name;
    }
}

TEST_F(StageStartTest, NewestVersionIsSearchedOnlyWhenAsked) {
    WriteStage("data/brek/w.brek_100", "old");
    WriteStage("data/brek/w.brek_921", "new");
    WriteStage("data/brek/w.brek_9x1", "not a version");

    // With the search flag, the unversioned name finds w.brek_921 over w.brek_100, and w.brek_9x1
    // is not chosen. The base keeps the name up to its dot.
    ASSERT_EQ(StartStageFromFile("data\\brek\\w.brek", 1), 1);
    EXPECT_EQ(LoadedStage.m_strName, "new");
    EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\w.");

    // Named exactly, the older one is played.
    ASSERT_EQ(StartStageFromFile("data\\brek\\w.brek_100", 0), 1);
    EXPECT_EQ(LoadedStage.m_strName, "old");

    // Without a versioned file the search finds nothing.
    WriteStage("data/brek/plain.brek", "plain");
    DirtyProgress();
    // Only a plain .brek exists, so the search returns 0 and the dirty progress is kept.
    EXPECT_EQ(StartStageFromFile("data\\brek\\plain.brek", 1), 0);
    EXPECT_EQ(SaveData.m_nScore, 4321);
}

TEST_F(StageStartTest, AReplayFileIsPlayedAsTheStageItHolds) {
    cStageData working, settings;
    MakeStage(working, 24, 15);
    working.m_strName = "replayed";
    settings = working;
    cReplayLog log;
    log.m_nSeed = 5;
    log.Record(2, 1);
    cSaveData snapshot;
    snapshot.Reset(0);
    snapshot.m_nScore = 999;
    snapshot.m_nLives = 1;
    std::filesystem::create_directories("user_data/yolm");
    // The replay file carries a stage, a log, and a progress snapshot with score 999 and one life.
    ASSERT_EQ(SaveReplayFile(log, "user_data/yolm/r.yolm_921", working, settings, snapshot), 1);

    ASSERT_EQ(StartStageFromFile("user_data/yolm/r.yolm_921", 0), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(LoadedStage.m_strName, "replayed");
    EXPECT_EQ(LoadedStage.m_nWidth, 24);
    EXPECT_GE(LoadedStage.FindPlayer(), 0);
    // The replay's progress is not taken: a fresh one with the free lives.
    EXPECT_EQ(SaveData.m_nScore, 0);
    // The free mode's 4 lives apply as for any stage file. The base keeps the given forward
    // slashes, while the absolute path above was rewritten with backslashes.
    EXPECT_EQ(SaveData.m_nStartLives, 4);
    EXPECT_EQ(SaveData.m_nLives, 3);
    EXPECT_EQ(SaveData.m_sStageBase, "user_data/yolm/r.");
}

TEST_F(StageStartTest, PathsThatCannotBePlayedAreRefusedAndChangeNothing) {
    WriteStage("good.brek", "good");
    std::filesystem::create_directories("folder.brek");
    // A FIFO named like a stage file is refused with the same load-failure message as a missing
    // file.
    ASSERT_EQ(mkfifo("pipe.brek", 0600), 0);
    // A stage file cut short: no end marker.
    {
        std::vector<unsigned char> bytes = testing_support::ReadBytes("good.brek");
        bytes.resize(bytes.size() / 2);
        testing_support::WriteBytes("cut.brek", bytes);
    }
    // A name too long for the 260-byte buffer whose first 259 bytes name a
    // file that exists: it is refused, not cut to that name.
    const std::string folders = std::string(120, 'n') + "/" + std::string(120, 'm') + "/";
    std::filesystem::create_directories(folders);
    // The folders take 242 characters, and twelve s plus ".brek" bring the name to 259; adding
    // "_921" makes 263.
    const std::string fitting = folders + std::string(259 - folders.size() - 5, 's') + ".brek";
    ASSERT_EQ(fitting.size(), 259u);
    WriteStage(fitting, "cut name");
    const std::string longName = fitting + "_921";

    struct Case {
        const char* name;
        std::string path;
        const char* box;  // the start of the message shown
    };
    const Case cases[] = {
        {"missing", "gone.brek", "ステージファイル gone.brek の読み込みに失敗しました！"},
        {"folder", "folder.brek", "ステージファイル folder.brek の読み込みに失敗しました！"},
        {"pipe", "pipe.brek", "ステージファイル pipe.brek の読み込みに失敗しました！"},
        {"damaged", "cut.brek", "ステージファイル cut.brek が破損しています！"},
        {"too long", longName, "ステージファイル nnnn"},
        {"empty", "", "ステージファイル  の読み込みに失敗しました！"},
    };
    // A good start first puts "good" in LoadedStage, so each refusal can be shown to leave it in
    // place.
    ASSERT_EQ(StartStageFromFile("good.brek", 0), 1);
    for (const Case& c : cases) {
        platform::ClearShownMessageBoxes();
        DirtyProgress();
        EXPECT_EQ(StartStageFromFile(c.path, 0), 0) << c.name;
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        // rfind at position 0 is a prefix test: the message must begin with the expected text.
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << c.name << ": " << boxes[0];
        EXPECT_EQ(SaveData.m_nScore, 4321) << c.name;
        EXPECT_EQ(SaveData.m_sStageBase, "old.") << c.name;
        EXPECT_EQ(LoadedStage.m_strName, "good") << c.name;
        EXPECT_EQ(StopFlag.load(), 0) << c.name;
    }
}

// The installed service starts exactly the named file, so v.brek_100 loads although v.brek_200 is
// newer. "v.brek" fails because no version search is made.
TEST_F(StageStartTest, TheServiceStartsTheNamedFileWithoutSearching) {
    WriteStage("v.brek_100", "exact");
    WriteStage("v.brek_200", "newer");
    game::Services().startStage = nullptr;
    InstallStageStartService();
    ASSERT_TRUE(game::Services().startStage);
    EXPECT_TRUE(game::Services().startStage("v.brek_100"));
    EXPECT_EQ(LoadedStage.m_strName, "exact");
    EXPECT_FALSE(game::Services().startStage("v.brek"));
}
