// Replay files, their names and the hot keys that save them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/data_file.h"
#include "engine/core/paths.h"
#include "game/scenes/replay_file.h"
#include "game/state/requests.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/files.h"
#include "platform/win/window_core.h"
#include "stage_fixture.h"
#include "support/temp_dir.h"

using namespace stage_test;
using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// 3 frames right without a button, then 2 frames right with button word 5.
cReplayLog SmallLog() {
    cReplayLog log;
    // The seed travels with the streams: it is the one field in the stored record block that
    // SmallLogBytes begins with.
    log.m_nSeed = 77;
    // Directions and buttons are run-length coded separately, so direction 2 held for all five
    // frames becomes one run of 5, while the buttons split into runs of 3 and 2.
    for (int i = 0; i < 3; ++i) log.Record(2, 0);
    for (int i = 0; i < 2; ++i) log.Record(2, 5);
    return log;
}

// The log above as stored.
std::vector<unsigned char> SmallLogBytes() {
    // Each list is an int32 count followed by that many entries, int16 for values and int32 for
    // runs, in the order direction values, button values, direction runs, button runs.
    return Bytes()
        .I32(1).I32(77).I32(0)       // record: one field (the seed), no strings
        .I32(1).I16(2)               // direction values
        .I32(2).I16(0).I16(5)        // button values
        .I32(1).I32(5)               // direction runs
        .I32(2).I32(3).I32(2)        // button runs
        .data;
}

// Writes the record through a DataFile named bytes.dat in the current folder, closes it and reads
// the file back, so the result is exactly what Write produced minus the leading version; if the
// create fails it returns an empty vector after the expectation fails.
std::vector<unsigned char> WrittenBytes(cSaveRecord& record) {
    DataFile* file = CreateDataFile("bytes.dat");
    EXPECT_NE(file, nullptr);
    if (!file) return {};
    record.Write(file);
    EXPECT_TRUE(CloseDataFile(file));
    std::vector<unsigned char> bytes = ReadBytes("bytes.dat");
    return std::vector<unsigned char>(bytes.begin() + 4, bytes.end());  // after the data version
}

// Returns the offset of the first occurrence of needle, or npos when it is absent; an empty needle
// matches at offset 0, since std::search then returns the start.
std::size_t Find(const std::vector<unsigned char>& hay, const std::vector<unsigned char>& needle) {
    auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    return it == hay.end() ? std::string::npos : static_cast<std::size_t>(it - hay.begin());
}

// Only the date, hour and minute are set; they are the fields that appear in the expected replay
// names below.
SYSTEMTIME Time(int year, int month, int day, int hour, int minute) {
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    return t;
}

class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CurrentStage is the 20 by 15 working stage and LoadedStage the stage as read from disk;
        // the name "settings" lets the round trip show which of the two supplied the settings.
        MakeStage(CurrentStage, 20, 15);
        LoadedStage = CurrentStage;
        LoadedStage.m_strName = "settings";
        // As a stage read from its file is.
        LoadedStage.Normalize();
        // Distinct nonzero lives and score make it visible whether the snapshot at the end of the
        // file was read back.
        SaveData.m_nLives = 4;
        SaveData.m_nScore = 1200;
    }
    TempDir dir;
    SavedGlobals saved;
};

}  // namespace

TEST(ReplayLogTest, FramesOfOneButtonChangeMakeIndependentRuns) {
    const cReplayLog log = SmallLog();
    EXPECT_EQ(log.m_vDirValues, (std::vector<std::int16_t>{2}));
    EXPECT_EQ(log.m_vDirRuns, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(log.m_vButtonValues, (std::vector<std::int16_t>{0, 5}));
    EXPECT_EQ(log.m_vButtonRuns, (std::vector<std::int32_t>{3, 2}));

    cReplayLog play = log;
    const std::int16_t buttons[5] = {0, 0, 0, 5, 5};
    for (std::int16_t expected : buttons) {
        std::int16_t d = -1, b = -1;
        // Play returns 0 while frames remain, filling in the direction and buttons of the next
        // frame from the current run of each stream.
        ASSERT_EQ(play.Play(d, b), 0);
        EXPECT_EQ(d, 2);
        EXPECT_EQ(b, expected);
    }
    std::int16_t d, b;
    // After the fifth frame both streams are used up, and Play reports the end with 1.
    EXPECT_EQ(play.Play(d, b), 1);

    // A button stream shorter than the direction stream ends the replay.
    cReplayLog shorter = log;
    shorter.m_vButtonValues = {0};
    shorter.m_vButtonRuns = {2};
    // Two button frames against five direction frames: the third call returns 1, so whichever
    // stream runs out first ends playback.
    EXPECT_EQ(shorter.Play(d, b), 0);
    EXPECT_EQ(shorter.Play(d, b), 0);
    EXPECT_EQ(shorter.Play(d, b), 1);
}

TEST(ReplayLogTest, ACopyTakesTheStreamsButNotThePlayPosition) {
    cReplayLog played = SmallLog();
    std::int16_t d, b;
    // Four frames in, the button stream is inside its second run (index 1), while the direction
    // stream is still in its only run.
    for (int i = 0; i < 4; ++i) played.Play(d, b);
    ASSERT_EQ(played.m_nButtonIndex, 1);

    const cReplayLog constructed(played);
    EXPECT_EQ(constructed.m_nSeed, 77);
    EXPECT_EQ(constructed.m_vButtonRuns, played.m_vButtonRuns);
    // The copy constructor and assignment both copy the seed and streams but restart playback at
    // the first frame, so a copy of a half-played log plays from the start.
    EXPECT_EQ(constructed.m_nDirRunPos, 0);
    EXPECT_EQ(constructed.m_nButtonIndex, 0);

    cReplayLog assigned;
    assigned = played;
    EXPECT_EQ(assigned.m_vDirValues, played.m_vDirValues);
    EXPECT_EQ(assigned.m_nButtonIndex, 0);
    EXPECT_EQ(assigned.m_nDirRunPos, 0);
}

TEST(ReplayLogTest, WritesAndReadsTheStoredLayout) {
    TempDir dir;
    cReplayLog log = SmallLog();
    EXPECT_EQ(WrittenBytes(log), SmallLogBytes());

    // The leading 921 fills the place of the data version that WrittenBytes strips; OpenDataFile
    // reads it before the record.
    WriteBytes("log.dat", Bytes().I32(921).Raw(SmallLogBytes()).data);
    DataFile* file = OpenDataFile("log.dat");
    ASSERT_NE(file, nullptr);
    cReplayLog read;
    read.Read(file);
    // Damaged stays false when every count matches the bytes present.
    EXPECT_FALSE(file->Damaged());
    CloseDataFile(file);
    EXPECT_EQ(read.m_nSeed, 77);
    EXPECT_EQ(read.m_vDirValues, log.m_vDirValues);
    EXPECT_EQ(read.m_vButtonValues, log.m_vButtonValues);
    EXPECT_EQ(read.m_vDirRuns, log.m_vDirRuns);
    EXPECT_EQ(read.m_vButtonRuns, log.m_vButtonRuns);
}

TEST(ReplayLogTest, CountsAreBoundedByTheFile) {
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<unsigned char> streams;
        bool damaged;
        std::vector<std::int16_t> dirValues;
    };
    const Case cases[] = {
        // A count of 0 or less keeps what the log held.
        {"empty counts", Bytes().I32(0).I32(0).I32(0).I32(0).data, false, {9}},
        {"count larger than the file", Bytes().I32(0x7fffffff).I16(1).data, true, {9}},
        {"negative count", Bytes().I32(-3).data, true, {9}},
        {"values cut short", Bytes().I32(3).I16(1).I16(2).data, true, {9}},
    };
    for (const Case& c : cases) {
        // Each file holds the version, then a record of one field (seed 5) with no strings, then
        // the case's stream bytes.
        WriteBytes("log.dat", Bytes().I32(921).I32(1).I32(5).I32(0).Raw(c.streams).data);
        DataFile* file = OpenDataFile("log.dat");
        ASSERT_NE(file, nullptr) << c.what;
        cReplayLog log;
        // The marker value 9 shows whether Read replaced the direction values; in none of the
        // cases, damaged or not, does it change.
        log.m_vDirValues = {9};
        log.Read(file);
        // A count above the bytes left, a negative count, or fewer values than counted mark the
        // file damaged; four zero counts do not.
        EXPECT_EQ(file->Damaged(), c.damaged) << c.what;
        EXPECT_EQ(log.m_vDirValues, c.dirValues) << c.what;
        CloseDataFile(file);
    }
}

TEST_F(ReplayFileTest, FileHoldsTheStageTheLogAndTheSnapshotAndRoundTrips) {
    cReplayLog log = SmallLog();
    // SaveReplayFile returns 1 on success, and the file starts with its version 921 as an int32.
    ASSERT_EQ(SaveReplayFile(log, "first.yolm_921", CurrentStage, LoadedStage, SaveData), 1);
    const std::vector<unsigned char> bytes = ReadBytes("first.yolm_921");
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), Bytes().I32(921).data);

    // The log follows the stage's end marker; the snapshot ends the file.
    const std::vector<unsigned char> marked = Bytes().I32(123456789).Raw(SmallLogBytes()).data;
    // Searching for the end marker together with the log bytes pins where the stage part stops,
    // without parsing it.
    const std::size_t at = Find(bytes, marked);
    ASSERT_NE(at, std::string::npos);
    const std::vector<unsigned char> snapshot = WrittenBytes(SaveData);
    // Everything after the log must be exactly SaveData as its own Write produces it, with nothing
    // appended.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + static_cast<long>(at + marked.size()), bytes.end()), snapshot);

    cReplayLog readLog;
    cStageData working, loaded;
    cSaveData progress;
    ASSERT_EQ(LoadReplayFile(readLog, "first.yolm_921", working, loaded, progress), 1);
    EXPECT_EQ(readLog.m_nSeed, 77);
    EXPECT_EQ(readLog.m_vButtonRuns, (std::vector<std::int32_t>{3, 2}));
    EXPECT_EQ(progress.m_nLives, 4);
    EXPECT_EQ(progress.m_nScore, 1200);
    // The settings came from the loaded stage; the loaded copy keeps no grid.
    EXPECT_EQ(working.m_strName, "settings");
    EXPECT_EQ(loaded.m_strName, "settings");
    EXPECT_EQ(working.m_nWidth, 20);
    EXPECT_EQ(loaded.m_nWidth, 20);
    // The working stage keeps the grid, so the player is found at the same place as in
    // CurrentStage, while the loaded copy has no charas or palette blocks.
    EXPECT_EQ(working.FindPlayer(), CurrentStage.FindPlayer());
    EXPECT_EQ(loaded.m_vChara.size(), 0u);
    EXPECT_TRUE(loaded.m_vPaletteBlock.empty());
    // LoadReplayFile stores the replay's own path in the working stage.
    EXPECT_EQ(working.m_strPath, "first.yolm_921");

    // Saving what was just loaded must rebuild the file byte for byte, which holds only if every
    // part that is read is also written back unchanged.
    ASSERT_EQ(SaveReplayFile(readLog, "second.yolm_921", working, loaded, progress), 1);
    const std::vector<unsigned char> again = ReadBytes("second.yolm_921");
    // The sizes are checked first because the three-iterator std::mismatch reads bytes as far as
    // again reaches.
    ASSERT_EQ(again.size(), bytes.size());
    const auto diff = std::mismatch(again.begin(), again.end(), bytes.begin());
    EXPECT_EQ(diff.first, again.end()) << "first difference at " << (diff.first - again.begin()) << " of " << again.size();
}

TEST_F(ReplayFileTest, BadFilesAreRefusedAndChangeNothing) {
    cReplayLog log = SmallLog();
    ASSERT_EQ(SaveReplayFile(log, "good.yolm_921", CurrentStage, LoadedStage, SaveData), 1);
    std::vector<unsigned char> good = ReadBytes("good.yolm_921");
    // Dropping the last 20 bytes cuts off the end of the file, so the load runs out of data.
    std::vector<unsigned char> cut(good.begin(), good.end() - 20);
    WriteBytes("cut.yolm_921", cut);
    std::vector<unsigned char> newer = good;
    // The version 921 is 0x399 stored little-endian, so byte 0 becomes 0xA0 and byte 1 stays 0x03,
    // giving 0x3A0 = 928.
    newer[0] = 0xA0;  // version 928
    newer[1] = 0x03;
    WriteBytes("newer.yolm_921", newer);

    for (const char* path : {"missing.yolm_921", "cut.yolm_921", "newer.yolm_921"}) {
        cReplayLog target;
        target.m_nSeed = 5;
        cStageData working, loaded;
        working.m_strName = "kept";
        cSaveData progress;
        progress.m_nLives = 9;
        // Each bad file returns 0 and leaves every output as it was: the seed stays 5, the streams
        // stay empty, the stage name stays "kept" and lives stay 9.
        EXPECT_EQ(LoadReplayFile(target, path, working, loaded, progress), 0) << path;
        EXPECT_EQ(target.m_nSeed, 5) << path;
        EXPECT_TRUE(target.m_vDirValues.empty()) << path;
        EXPECT_EQ(working.m_strName, "kept") << path;
        EXPECT_EQ(progress.m_nLives, 9) << path;
    }

    // A file that cannot be created is a failed save; nothing is left behind.
    EXPECT_EQ(SaveReplayFile(log, "no_folder/x.yolm_921", CurrentStage, LoadedStage, SaveData), 0);
    // The failed save does not create the missing folder.
    EXPECT_FALSE(platform::FileExists("no_folder"));
    // With StopFlag raised the save reports failure, and the existing good.yolm_921 keeps its
    // earlier bytes.
    StopFlag = 1;
    EXPECT_EQ(SaveReplayFile(log, "good.yolm_921", CurrentStage, LoadedStage, SaveData), 0);
    StopFlag = 0;
    EXPECT_EQ(ReadBytes("good.yolm_921"), good);
}

TEST_F(ReplayFileTest, NamesStayInTheReplayFolder) {
    ASSERT_TRUE(platform::MakeDirectory("user_data"));
    ASSERT_TRUE(platform::MakeDirectory("user_data/yolm"));
    // Names are full paths under the current folder's user_data/yolm.
    const std::string folder = platform::CurrentFolder() + "/user_data/yolm/";
    const SYSTEMTIME now = Time(2026, 12, 13, 9, 5);
    struct Case {
        std::string stage;
        int variation, number, value;
        std::string name;  // inside user_data/yolm; empty: no name
    };
    // Only the last path component, split at either / or \, reaches the name, so the cases with ..
    // still land directly in the folder; an entry switch of 1 adds the number padded to three
    // digits and then the value, as in c03_c005_2.
    const Case cases[] = {
        {"data\\brek\\c03.", 0, 0, 0, "c03__2026__12_13__09_05.yolm_921"},
        {"data\\brek\\c03.", 1, 5, 2, "c03_c005_2__2026__12_13__09_05.yolm_921"},
        {"data/brek/stage.", 0, 0, 0, "stage__2026__12_13__09_05.yolm_921"},
        {"..\\..\\evil.", 0, 0, 0, "evil__2026__12_13__09_05.yolm_921"},
        {"../../../etc/evil.", 0, 0, 0, "evil__2026__12_13__09_05.yolm_921"},
        {"a/../", 0, 0, 0, ".__2026__12_13__09_05.yolm_921"},
        {"..", 0, 0, 0, ".__2026__12_13__09_05.yolm_921"},
        {"", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        cSaveData progress;
        progress.m_nEntrySwitch = c.variation;
        progress.m_nEntryValue1 = c.number;
        progress.m_nEntryValue2 = c.value;
        // Starting from "old" shows that the output is overwritten, and an empty stage path yields
        // an empty string rather than a name.
        std::string out = "old";
        MakeReplayName(out, c.stage, progress, now);
        EXPECT_EQ(out, c.name.empty() ? "" : folder + c.name) << c.stage;
    }
}

TEST_F(ReplayFileTest, ATakenNameGetsTheNextNumberUpTo999) {
    ASSERT_TRUE(platform::MakeDirectory("user_data"));
    ASSERT_TRUE(platform::MakeDirectory("user_data/yolm"));
    const std::string folder = platform::CurrentFolder() + "/user_data/yolm/";
    // January 2 at 23:59 checks the zero padding of the month and day in 01_02.
    const SYSTEMTIME now = Time(2026, 1, 2, 23, 59);
    const cSaveData progress;
    std::string name;
    MakeReplayName(name, "c01.", progress, now);
    EXPECT_EQ(name, folder + "c01__2026__01_02__23_59.yolm_921");

    // The second save within the minute.
    cReplayLog log = SmallLog();
    ASSERT_EQ(SaveReplayFile(log, name.c_str(), CurrentStage, LoadedStage, SaveData), 1);
    MakeReplayName(name, "c01.", progress, now);
    // A file at the plain name makes the next proposal add " (2)" before the extension.
    EXPECT_EQ(name, folder + "c01__2026__01_02__23_59 (2).yolm_921");

    // A single zero byte is enough: any existing file at the name counts as taken, whether or not
    // it is a replay.
    WriteBytes(name, {0});
    MakeReplayName(name, "c01.", progress, now);
    EXPECT_EQ(name, folder + "c01__2026__01_02__23_59 (3).yolm_921");

    // With every number taken the last one is proposed again.
    for (int n = 3; n <= 999; ++n)
        WriteBytes(folder + "c01__2026__01_02__23_59 (" + std::to_string(n) + ").yolm_921", {0});
    // With every name from (2) to (999) existing, the search stops at 999 and returns that name
    // even though it is taken.
    MakeReplayName(name, "c01.", progress, now);
    EXPECT_EQ(name, folder + "c01__2026__01_02__23_59 (999).yolm_921");
}

namespace {

// Messages that reach the test window: sound requests are stored by their wParam and replay-save
// requests as 100 plus their wParam, so 100 and 101 tell F1 from F2.
std::vector<WPARAM> g_requests;

LRESULT RecordRequests(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_GAME_PLAYSE) g_requests.push_back(wParam);
    if (msg == WM_GAME_SAVEREPLAY) {
        g_requests.push_back(100 + wParam);
        // Setting both flags hands the scene a finished, successful save for the request it just
        // sent.
        RequestResultFlag = 1;
        RequestDoneFlag = 1;
    }
    return 0;
}

class ReplayKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_requests.clear();
        // A bare window whose procedure is RecordRequests becomes MainWindow, so the scene's
        // requests land in g_requests.
        window = platform::CreateBareWindow(&RecordRequests);
        MainWindow = window;
        // Game mode 2 with replay keys on is the state in which the keys act; the current log
        // holds frames and the previous one is empty.
        SceneManager.gameMode = 2;
        SystemData.m_bReplayKeys = 1;
        ReplayRefusalWait = 0;
        ReplayLog = SmallLog();
        PrevReplayLog = cReplayLog();
    }
    // TearDown releases both keys and destroys the scene before it clears MainWindow and destroys
    // the window.
    void TearDown() override {
        platform::SetKeyDown(VK_F1, false);
        platform::SetKeyDown(VK_F2, false);
        ReplayRefusalWait = 0;
        scene.reset();
        MainWindow = nullptr;
        DestroyWindow(window);
    }
    // Holds the key for exactly one CheckReplayKeys call, then releases it and returns that call's
    // result.
    int Press(int vk) {
        platform::SetKeyDown(vk, true);
        const int result = scene->CheckReplayKeys();
        platform::SetKeyDown(vk, false);
        return result;
    }
    SavedGlobals saved;
    std::unique_ptr<cStageScene> scene = std::make_unique<cStageScene>();
    HWND window = nullptr;
};

}  // namespace

TEST_F(ReplayKeysTest, F1SavesTheCurrentAttemptAndF2ThePreviousOne) {
    // With no key held, nothing is sent and the result is 0.
    EXPECT_EQ(scene->CheckReplayKeys(), 0);
    EXPECT_TRUE(g_requests.empty());

    EXPECT_EQ(Press(VK_F1), 1);
    // F1 plays sound 1 and sends a save request with wParam 0 for the current log; F2 sends wParam
    // 1 for the previous log once one exists.
    EXPECT_EQ(g_requests, (std::vector<WPARAM>{1, 100}));

    g_requests.clear();
    PrevReplayLog = SmallLog();
    EXPECT_EQ(Press(VK_F2), 1);
    EXPECT_EQ(g_requests, (std::vector<WPARAM>{1, 101}));
}

TEST_F(ReplayKeysTest, KeysDoNothingInPlaybackOrWhenSwitchedOff) {
    struct Case {
        int gameMode, keys;
    };
    // Mode 4 with the keys on, and mode 2 with the keys off: both keys return 0 and nothing is
    // sent.
    for (const Case c : {Case{4, 1}, Case{2, 0}}) {
        SceneManager.gameMode = c.gameMode;
        SystemData.m_bReplayKeys = c.keys;
        EXPECT_EQ(Press(VK_F1), 0) << c.gameMode;
        EXPECT_EQ(Press(VK_F2), 0) << c.gameMode;
    }
    EXPECT_TRUE(g_requests.empty());
}

TEST_F(ReplayKeysTest, AnEmptyLogIsRefusedWithASoundOnlyAfter60FramesWithoutARefusal) {
    // F2 with no previous attempt: held in frames 0-4 and 63 (59 frames
    // after the last refusal: silent), then 60 frames later at 124.
    std::vector<int> soundFrames;
    for (int frame = 0; frame < 125; ++frame) {
        // Every held frame with an empty log counts as a refusal, so the wait starts from frame 4,
        // not frame 0: frame 63 is only 59 frames on and stays silent, while frame 124 is more
        // than 60 frames after any earlier refusal and plays the sound.
        const bool held = frame <= 4 || frame == 63 || frame == 124;
        platform::SetKeyDown(VK_F2, held);
        const std::size_t before = g_requests.size();
        EXPECT_EQ(scene->CheckReplayKeys(), 0);
        if (g_requests.size() != before) soundFrames.push_back(frame);
    }
    platform::SetKeyDown(VK_F2, false);
    EXPECT_EQ(soundFrames, (std::vector<int>{0, 124}));
    // Both refusals use sound 3, and the result stays 0 on every frame.
    for (WPARAM sound : g_requests) EXPECT_EQ(sound, 3u);
}
