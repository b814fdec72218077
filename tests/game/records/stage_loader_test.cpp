/*
 * Tests LoadStageFile, which reads a stage file into the global CurrentStage, and
 * ReadOnLoadThread, which runs work on another thread while this thread keeps serving its message
 * queue. With a search flag of 1 the loader picks the newest versioned file of a name. Files
 * refused as newer, damaged inside or missing show a message box naming them and leave
 * CurrentStage without cells, while a stage without a player also sets StopFlag. Stage files are
 * written by WriteAs at a chosen version and named with a _version suffix; hooks for message
 * dispatch and read pausing let tests serve messages and hold the reader mid-read.
 */
#include "game/records/stage_loader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "definition_fixture.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"

namespace {

class StageLoaderTest : public DefinitionTest {
protected:
    // Stage files are saved under data/brek, and this thread needs a message queue before the
    // tests post messages to it.
    void SetUp() override {
        DefinitionTest::SetUp();
        std::filesystem::create_directories("data/brek");
        platform::EnsureMessageQueue();
    }
    // Clears both hooks and drains this thread's queue, so a message or quit posted in one test
    // cannot reach the next.
    void TearDown() override {
        StageReadPause = nullptr;
        platform::SetDispatchHook(nullptr);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        DefinitionTest::TearDown();
    }

    // A stage of the given size with a player at column 2 of the last row
    // but one, unless without player.
    static void Make(cStageData& s, const char* name, int width, int shift, int height, bool player = true) {
        // Clearing first leaves nothing of an earlier Make; the size fields and three layers are
        // then set directly rather than through SetSize, so any width, pitch shift and height can
        // be written.
        s.Clear();
        s.m_strName = name;
        s.m_nWidth = width;
        s.m_nPitch = 1 << shift;
        s.m_nPitchShift = shift;
        s.m_nHeight = height;
        s.m_vBlock.assign(s.CellCount(), cEdBlock());
        s.m_vChara.assign(s.CellCount(), cEdChara());
        s.m_vItem.assign(s.CellCount(), cEdItem());
        // Row height - 2, column 2: with shift 5 and height 15 this is index (13 << 5) + 2 = 418.
        cEdChara& c = s.m_vChara.Edit(static_cast<std::size_t>(((height - 2) << shift) + 2));
        c.m_nGraphicNo = 1;
        // Control 1 makes the character a computer, so the stage has no player.
        c.m_cControl = player ? 0 : 1;
        c.m_strName = "hero";
        c.m_nHP = 77;
    }

    void Save(cStageData& s, const char* path, std::uint32_t version) {
        std::vector<std::uint8_t> bytes = WriteAs(s, version);
        testing_support::WriteBytes(path, bytes);
    }

    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

// With search on, s1.brek resolves to s1.brek_920, the highest version of that exact name;
// s10.brek_921 is not taken though its version is higher. The loaded path keeps the caller's
// backslashes.
TEST_F(StageLoaderTest, SearchReadsTheNewestVersionOfTheName) {
    cStageData s;
    Make(s, "old", 20, 5, 15);
    Save(s, "data/brek/s1.brek_915", 915);
    Make(s, "new", 20, 5, 15);
    Save(s, "data/brek/s1.brek_920", 920);
    Make(s, "other", 20, 5, 15);
    Save(s, "data/brek/s10.brek_921", 921);

    ASSERT_EQ(LoadStageFile("data\\brek\\s1.brek", 1, nullptr, nullptr), 1);
    EXPECT_EQ(CurrentStage.m_strName, "new");
    EXPECT_EQ(CurrentStage.m_strPath, "data\\brek\\s1.brek_920");
    EXPECT_EQ(CurrentStage.m_nSearch, 1);

    // A searched name with no file fails quietly: no box and no stop.
    EXPECT_EQ(LoadStageFile("data\\brek\\none.brek", 1, nullptr, nullptr), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(StopFlag.load(), 0);

    // Without search the name is the path.
    ASSERT_EQ(LoadStageFile("data\\brek\\s1.brek_915", 0, nullptr, nullptr), 1);
    EXPECT_EQ(CurrentStage.m_strName, "old");
    // The reservation of data files ended with the load.
    DataFile* file = OpenDataFile("data/brek/s1.brek_915");
    EXPECT_NE(file, nullptr);
    CloseDataFile(file);
}

// Names full of shell syntax must fail to load and must not run anything, which the absent file
// ran shows.
TEST_F(StageLoaderTest, StageNamesAreOnlyEverOpened) {
    for (const char* name : {"x;touch ran", "$(touch ran)", "`touch ran`|touch ran"}) {
        EXPECT_EQ(LoadStageFile(name, 1, nullptr, nullptr), 0);
        EXPECT_EQ(LoadStageFile(name, 0, nullptr, nullptr), 0);
    }
    EXPECT_FALSE(std::filesystem::exists("ran"));
}

TEST_F(StageLoaderTest, EndMarkerIsCheckedFromVersion174) {
    cStageData s;
    Make(s, "a", 20, 5, 15);
    for (std::uint32_t version : {173u, 174u}) {
        std::vector<std::uint8_t> bytes = WriteAs(s, version);
        // Flipping the last byte breaks the end marker; version 173 files still load, while 174 is
        // refused as damaged.
        bytes[bytes.size() - 1] ^= 0xFF;
        std::string path = "data/brek/m.brek_" + std::to_string(version);
        testing_support::WriteBytes(path, bytes);
    }
    EXPECT_EQ(LoadStageFile("data/brek/m.brek_173", 0, nullptr, nullptr), 1);
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_EQ(LoadStageFile("data/brek/m.brek_174", 0, nullptr, nullptr), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ステージファイル data/brek/m.brek_174 が破損しています！"});
    // A damaged stage is refused; the program is not stopped.
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(StageLoaderTest, FailedReadsAreReportedAndLeaveNoHalfStage) {
    cStageData s;
    Make(s, "a", 20, 5, 15);
    Save(s, "data/brek/good.brek_921", 921);
    std::vector<std::uint8_t> bytes = WriteAs(s, 921);
    // Bytes 0 and 1 hold the version little-endian: 0x039A is 922, one newer than 921.
    bytes[0] = 0x9A;  // version 922
    bytes[1] = 0x03;
    testing_support::WriteBytes("data/brek/newer.brek_922", bytes);
    // Damaged inside, with a good end marker: the height disagrees with the layers.
    bytes = WriteAs(s, 921);
    bytes[8 + 12] = 16;
    testing_support::WriteBytes("data/brek/inside.brek_921", bytes);

    const char* cases[] = {"data/brek/newer.brek_922", "data/brek/inside.brek_921", "data/brek/missing.brek_921"};
    for (const char* path : cases) {
        platform::ClearShownMessageBoxes();
        // Loading a good stage first means an empty m_vChara afterwards shows the failed load
        // emptied it rather than keeping the old stage or part of a new one.
        ASSERT_EQ(LoadStageFile("data/brek/good.brek_921", 0, nullptr, nullptr), 1);
        EXPECT_EQ(LoadStageFile(path, 0, nullptr, nullptr), 0) << path;
        EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("ステージファイル ") + path + " の読み込みに失敗しました！"});
        EXPECT_TRUE(CurrentStage.m_vChara.empty()) << path;
        EXPECT_EQ(StopFlag.load(), 0);
    }
}

TEST_F(StageLoaderTest, CollisionLevelsNoStageCanHaveAreRefused) {
    cStageData s;
    Make(s, "a", 20, 5, 15);
    const std::vector<std::uint8_t> good = WriteAs(s, 921);
    // The level follows the version, the field count, 20 int32 fields and
    // the gravity (a double): bytes 96 to 99.
    constexpr std::size_t kLevelAt = 96;
    // The written level is 10, which confirms the offset before the cases overwrite it.
    ASSERT_EQ(std::vector<std::uint8_t>(good.begin() + kLevelAt, good.begin() + kLevelAt + 4),
              (std::vector<std::uint8_t>{10, 0, 0, 0}));
    // Levels 1 and 19 are read, giving 1 and 9 sub-steps; 0, 20, -1 (four 0xFF bytes) and
    // 200000000 (0x0BEBC200) are refused and logged.
    struct Case {
        std::vector<std::uint8_t> level;
        bool read;
        int subSteps;
        const char* logged;
    } cases[] = {
        {{1, 0, 0, 0}, true, 1, nullptr},
        {{19, 0, 0, 0}, true, 9, nullptr},
        {{0, 0, 0, 0}, false, 0, "collision level 0, not 1 to 19"},
        {{20, 0, 0, 0}, false, 0, "collision level 20, not 1 to 19"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, 0, "collision level -1, not 1 to 19"},
        // 200,000,000 sub-steps a frame: 800 MB of flags and a frozen game.
        {{0x00, 0xC2, 0xEB, 0x0B}, false, 0, "collision level 200000000, not 1 to 19"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        std::copy(c.level.begin(), c.level.end(), bytes.begin() + kLevelAt);
        testing_support::WriteBytes("data/brek/level.brek_921", bytes);
        platform::ClearShownMessageBoxes();
        // The report file is removed and restarted so it holds only this case's lines.
        std::remove("report.txt");
        ReportInit("report.txt");
        // Reassembles the little-endian int32 so failures are traced by level, e.g. -1 for four
        // 0xFF bytes.
        const int level = c.level[0] | c.level[1] << 8 | c.level[2] << 16 | c.level[3] << 24;
        SCOPED_TRACE(level);
        if (c.read) {
            ASSERT_EQ(LoadStageFile("data/brek/level.brek_921", 0, nullptr, nullptr), 1);
            EXPECT_EQ(CurrentStage.m_nSubSteps, c.subSteps);
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(LoadStageFile("data/brek/level.brek_921", 0, nullptr, nullptr), 0);
            EXPECT_EQ(Boxes(), std::vector<std::string>{"ステージファイル data/brek/level.brek_921 の読み込みに失敗しました！"});
            EXPECT_TRUE(CurrentStage.m_vChara.empty());
            const std::string report = testing_support::ReadText("report.txt");
            // What was wrong, then the refusal the player is shown.
            EXPECT_EQ(report, std::string("damaged data file data/brek/level.brek_921: ") + c.logged +
                                  "\nステージファイル data/brek/level.brek_921 の読み込みに失敗しました！\n");
        }
        EXPECT_EQ(StopFlag.load(), 0);
    }
    engine::ResetLogsForTest();
}

// Unlike a damaged file, a stage without player also sets StopFlag to 1.
TEST_F(StageLoaderTest, StagesWithoutPlayerAreRefused) {
    cStageData s;
    Make(s, "a", 20, 5, 15, false);
    Save(s, "data/brek/np.brek_921", 921);
    EXPECT_EQ(LoadStageFile("data/brek/np.brek_921", 0, nullptr, nullptr), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"主人公が配置されていないのでプレイできません！"});
    EXPECT_EQ(StopFlag.load(), 1);
}

// Settings come back with the stage's fields but no cell layers or palettes, and player with the
// player character's name and HP.
TEST_F(StageLoaderTest, HandsBackTheSettingsAndThePlayer) {
    cStageData s;
    Make(s, "a", 20, 5, 15);
    s.m_nTimeLimit = 99;
    s.m_vBackground.resize(3);
    s.m_vValInfo.resize(1000);
    s.m_vValInfo[5].m_strName = "v";
    s.m_Vanish[cStageData::kVanishItem].m_nDistance[2] = 4;
    s.m_vRanking = {0, 0, 1, 1, 0};
    Save(s, "data/brek/p.brek_921", 921);

    cStageData settings;
    cEdChara player;
    ASSERT_EQ(LoadStageFile("data/brek/p.brek_921", 0, &settings, &player), 1);
    EXPECT_EQ(settings.m_nTimeLimit, 99);
    EXPECT_EQ(settings.m_strName, "a");
    EXPECT_EQ(settings.m_vBackground.size(), 3u);
    EXPECT_EQ(settings.m_vValInfo[5].m_strName, "v");
    EXPECT_EQ(settings.m_Vanish[cStageData::kVanishItem].m_nDistance[2], 4);
    EXPECT_EQ(settings.m_vRanking, s.m_vRanking);
    EXPECT_TRUE(settings.m_vChara.empty());
    EXPECT_TRUE(settings.m_vPaletteBlock.empty());
    EXPECT_EQ(player.m_strName, "hero");
    EXPECT_EQ(player.m_nHP, 77);

    // A replay written from the settings reads back as the stage.
    CurrentStage.m_nTimeLimit = 1;
    DataFile* file = CreateDataFile("replay.dat");
    ASSERT_NE(file, nullptr);
    CurrentStage.WriteForReplay(file, settings);
    std::vector<std::uint8_t> replay = file->Bytes();
    CloseDataFile(file);
    EXPECT_EQ(replay, WriteAs(s, 921));
}

// Messages that arrive while a stage is read are served, but may not read a
// data file; a quit stops the read and still reaches the program.
// The opens refused so far (each test that counts them starts it at 0).
std::atomic<int> g_refusedOpens{0};
// Dispatch hook: on WM_APP + 7 it tries to open the small stage file and counts a refusal when the
// open gives null.
LRESULT TryToOpenAFile(const MSG& msg) {
    if (msg.message == WM_APP + 7) {
        DataFile* file = OpenDataFile("data/brek/small.brek_921");
        if (!file) ++g_refusedOpens;
        CloseDataFile(file);
    }
    return g_refusedOpens.load();
}

// Holds the reader at its cell until the read is cancelled (at most 10 s).
std::atomic<int> g_pauses{0};
void HoldUntilCancelled() {
    ++g_pauses;
    // Polls StageReadCancel every millisecond, up to 10000 times.
    for (int i = 0; i < 10000 && !StageReadCancel.load(); ++i) Sleep(1);
}

// A test message and a quit with code 3 are queued before the load, and the pause hook holds the
// reader at its first cell. The quit must cancel the read, so the load returns 0 with no box and
// no stage, the cancel flag is cleared again, and the quit is posted back with its code as the
// only message left.
TEST_F(StageLoaderTest, QuitWhileLoadingStopsTheReaderAndIsPassedOn) {
    cStageData s;
    Make(s, "small", 8, 3, 4);
    Save(s, "data/brek/small.brek_921", 921);
    g_refusedOpens = 0;
    platform::SetDispatchHook(TryToOpenAFile);
    PostThreadMessage(GetCurrentThreadId(), WM_APP + 7, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 3, 0);
    g_pauses = 0;
    StageReadPause = &HoldUntilCancelled;

    EXPECT_EQ(LoadStageFile("data/brek/small.brek_921", 0, nullptr, nullptr), 0);
    StageReadPause = nullptr;
    // The reader stopped at the first cell it came to.
    EXPECT_EQ(g_pauses.load(), 1);
    EXPECT_TRUE(CurrentStage.m_vChara.empty());
    EXPECT_EQ(StageReadCancel.load(), false);
    EXPECT_TRUE(Boxes().empty());
    // The message was served during the read, and its open refused.
    EXPECT_EQ(g_refusedOpens.load(), 1);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

    // The next load runs as usual.
    EXPECT_EQ(LoadStageFile("data/brek/small.brek_921", 0, nullptr, nullptr), 1);
    // The pitch is 1 << 3 = 8 and the height 4, so 32 character cells.
    EXPECT_EQ(CurrentStage.m_vChara.size(), 8u * 4u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Messages seen by the dispatch hook, in order.
std::vector<UINT> g_dispatched;
LRESULT RecordMessage(const MSG& msg) {
    g_dispatched.push_back(msg.message);
    return 0;
}

// Messages posted before and during the work are served, at once or (held)
// after it, in order; the wait leaves nothing of its own in the queue.
TEST_F(StageLoaderTest, TheWaitServesMessagesAndLeavesNoneOfItsOwn) {
    // Runs once serving messages while the work runs and once holding them until it ends; the work
    // posts WM_APP + 2 halfway through.
    platform::SetDispatchHook(RecordMessage);
    const DWORD self = GetCurrentThreadId();
    for (bool hold : {false, true}) {
        g_dispatched.clear();
        PostThreadMessage(self, WM_APP + 1, 0, 0);
        // Starts true so the check below shows ReadOnLoadThread writes false when no quit arrived.
        bool quit = true;
        const bool ran = ReadOnLoadThread(
            [self] {
                Sleep(20);
                PostThreadMessage(self, WM_APP + 2, 0, 0);
                Sleep(20);
            },
            hold, quit);
        ASSERT_TRUE(ran) << hold;
        EXPECT_FALSE(quit) << hold;
        EXPECT_EQ(g_dispatched, (std::vector<UINT>{WM_APP + 1, WM_APP + 2})) << hold;
        MSG msg;
        EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << hold;
    }
}

}  // namespace
