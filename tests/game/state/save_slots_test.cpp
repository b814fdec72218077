/*
 * Covers story save slots and the challenge file: slot file names, new-game values from Reset, and
 * the exact version-921 bytes with their round trip. It also checks upgrades from older versions,
 * clamping into the current project, lives on load by play mode, and refusal of cut, newer,
 * oversized or missing files. Saving updates SaveSlots and reports failures, and the slot list is
 * read back from disk. The fixture runs in a temporary folder, creates the user_data folders,
 * empties SaveSlots and restores the globals afterwards. TearDown also clears StopFlag, which some
 * tests set to make saving fail.
 */
#include "game/state/save_slots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "game/records/world_map.h"
#include "game/state/game_objects.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// A folder of its own, a 10 x 10 world map, a stage list of stageCount and
// the play-mode lives; all put back afterwards.
class SaveSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_ = SystemData;
        map_ = WorldMap;
        slots_ = SaveSlots;
        WorldMap.SetSize(10, 10);
        WorldMap.m_nStartX = 4;
        WorldMap.m_nStartY = 6;
        // Normalize cuts the stage list to this count of two.
        SystemData.m_nChallengeWorlds = 2;
        // Index 0 belongs to story play and index 1 to challenge play, as the lives test shows by
        // switching them.
        SystemData.m_vLives = {3, 4, 5};
        SystemData.m_vInfiniteLives = {0, 0, 0};
        for (auto& slot : SaveSlots) slot = cSaveSlotInfo();
        std::filesystem::create_directories("user_data/story");
        std::filesystem::create_directories("user_data/challenge");
    }
    void TearDown() override {
        SystemData = system_;
        WorldMap = map_;
        SaveSlots = slots_;
        StopFlag = 0;
    }
    TempDir dir_;
    cSystemData system_;
    cWorldMapData map_;
    std::vector<cSaveSlotInfo> slots_;
};

TEST(SlotFileNameTest, NumbersFrom01To99) {
    struct Case {
        int slot;
        const char* name;
    } cases[] = {{0, "user_data\\story\\Story01.dat"},
                 {8, "user_data\\story\\Story09.dat"},
                 {9, "user_data\\story\\Story10.dat"},
                 {98, "user_data\\story\\Story99.dat"}};
    for (const Case& c : cases) {
        char buffer[260];
        // Slot i becomes number i + 1 padded to two digits, so 8 gives Story09 and 98 gives
        // Story99. The buffer form and the string form must agree.
        SlotFileName(buffer, c.slot);
        EXPECT_STREQ(buffer, c.name);
        EXPECT_EQ(SlotFileName(c.slot), c.name);
    }
}

TEST_F(SaveSlotTest, ResetGivesNewGameValues) {
    cSaveData d;
    d.m_nScore = 9;
    d.m_vBest.resize(2);
    // The score and the two best entries set before Reset must not survive it; the 3 is the number
    // of stage records.
    d.Reset(3);
    EXPECT_EQ(d.m_nScore, 0);
    EXPECT_EQ(d.m_vStockFlags, std::vector<std::int32_t>(25, 0));
    EXPECT_EQ(d.m_vStock.size(), 1u);
    ASSERT_EQ(d.m_vSwitches.size(), 1000u);
    EXPECT_EQ(d.m_vSwitches[0], 1);
    EXPECT_EQ(d.m_vSwitches[1], 0);
    EXPECT_EQ(d.m_vCommon.size(), 1001u);
    EXPECT_TRUE(d.m_vBest.empty());
    EXPECT_EQ(d.m_vStages.size(), 3u);
    EXPECT_EQ(d.m_nOpenStages, 1);
    EXPECT_EQ(d.m_nSlot, -1);
    EXPECT_EQ(d.m_sRankName, "aaa");
}

// Gives the 39 int fields the values 1 to 39 in save order, so any shifted field shows in the
// bytes. Then it sets map position, open stages, strings, stamp and lists to values that a load
// keeps unchanged, so Load followed by Save can reproduce the file exactly.
cSaveData NumberedRecord() {
    cSaveData d;
    d.Reset(2);
    std::int32_t* fields[] = {
        &d.m_bStockSaved, &d.m_nMapX, &d.m_nMapY, &d.m_nClearAction, &d.m_nWorld, &d.m_bInStage,
        &d.m_nEntrySwitch, &d.m_nEntryValue1, &d.m_nEntryValue2, &d.m_nStage, &d.m_nArea, &d.m_nStartLives,
        &d.m_nLives, &d.m_nScore, &d.m_nWorldScore, &d.m_nBestTotal, &d.m_nTotalTime, &d.m_nTotalClearTime,
        &d.m_nTotalHp, &d.m_nTotalSp, &d.m_bAreaFile, &d.m_nNextArea, &d.m_nBgm, &d.m_bBgmLoop,
        &d.m_nEventPage, &d.m_bBackToMap, &d.m_nCursorX, &d.m_nCursorY, &d.m_nOpenStages, &d.m_nKeptLives,
        &d.m_nKeptWorldScore, &d.m_nSlot, &d.m_bAutoSave, &d.m_bShowRanking, &d.m_nRankingTable, &d.m_bNextPos,
        &d.m_nNextPosX, &d.m_nNextPosY, &d.m_nNextDir};
    static_assert(std::size(fields) == 39);
    for (int i = 0; i < 39; ++i) *fields[i] = i + 1;
    d.m_nMapX = 2;
    d.m_nMapY = 3;
    d.m_nOpenStages = 2;  // within the two stages
    d.m_sStageBase = "w1.";
    d.m_sStageKey = "w1_c005_2.";
    d.m_sNextStage = "w2-1.x";
    d.m_sRankName = "bob";
    d.m_Stamp = {2026, 12, 1, 14, 19, 30, 5, 250};
    d.m_vStockFlags.assign(25, 0);
    d.m_vStockFlags[3] = 1;
    d.m_vStock.clear();
    cSaveResult best;
    best.m_strStage = "w1.";
    best.m_strKey = "w1_c005_2.";
    best.m_nWithVariation = 1;
    best.m_nVarNo = 5;
    best.m_nVarValue = 2;
    best.m_nScore = 800;
    d.m_vBest = {best};
    d.m_vStages[0].m_bCleared = 1;
    d.m_vStages[0].m_nStageBest = 300;
    d.m_vSwitches = {1, 0, 1};
    d.m_vCommon = {7, -1};
    d.m_vKeptCommon.clear();
    return d;
}

TEST_F(SaveSlotTest, Version921BytesAndRoundTrip) {
    cSaveData d = NumberedRecord();
    ASSERT_EQ(d.Save("a.dat"), 1);
    Bytes expected;
    expected.I32(921).I32(39);
    // The 29th value is 2 instead of 29 because that field is m_nOpenStages, which was set to 2.
    // Map X and Y, the 2nd and 3rd fields, already hold 2 and 3.
    const std::int32_t values[39] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                     21, 22, 23, 24, 25, 26, 27, 28, 2,  30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    for (std::int32_t v : values) expected.I32(v);
    // A count of four strings: stage base, key, next stage, rank name. Each is a 4-byte length,
    // which counts a closing zero, then the characters.
    expected.I32(4).Str("w1.").Str("w1_c005_2.").Str("w2-1.x").Str("bob");
    // The stamp as eight 16-bit SYSTEMTIME fields.
    expected.I16(2026).I16(12).I16(1).I16(14).I16(19).I16(30).I16(5).I16(250);
    // A count of 25 stock flags, with only group 3 set.
    expected.I32(25);
    for (int g = 0; g < 25; ++g) expected.I32(g == 3 ? 1 : 0);
    expected.I32(0);                                                   // stock
    // One best result: a count of 4 ints (with-variation, variable, value, score), then a count of
    // 2 strings (stage and key).
    expected.I32(1).I32(4).I32(1).I32(5).I32(2).I32(800).I32(2).Str("w1.").Str("w1_c005_2.");
    // A count of two stages, each with a count of 2 ints, cleared and best, then a string count of
    // 0.
    expected.I32(2).I32(2).I32(1).I32(300).I32(0).I32(2).I32(0).I32(0).I32(0);  // stages
    expected.I32(3).I32(1).I32(0).I32(1);                              // switches
    expected.I32(2).I32(7).I32(-1);                                    // common
    expected.I32(0);                                                   // kept common
    EXPECT_EQ(ReadBytes("a.dat"), expected.data);

    cSaveData loaded;
    // Reset with no stages, so the stage list must come wholly from the file.
    loaded.Reset(0);
    ASSERT_EQ(loaded.Load("a.dat"), 1);
    ASSERT_EQ(loaded.Save("b.dat"), 1);
    EXPECT_EQ(ReadBytes("b.dat"), expected.data);
}

TEST_F(SaveSlotTest, NewGameRecordWithItsStockRoundTrips) {
    cSaveData d;
    d.Reset(2);
    d.m_vStock[0].m_StockChara.m_strName = "hero";
    d.m_vStock[0].m_nStockHp = 12;
    ASSERT_EQ(d.Save("a.dat"), 1);
    cSaveData loaded;
    ASSERT_EQ(loaded.Load("a.dat"), 1);
    // A stock entry holds a whole character, so its name must survive along with the stored HP.
    EXPECT_EQ(loaded.m_vStock.at(0).m_StockChara.m_strName, "hero");
    EXPECT_EQ(loaded.m_vStock.at(0).m_nStockHp, 12);
    ASSERT_EQ(loaded.Save("b.dat"), 1);
    // The second save matching the first shows that no other part of the stock changed on the way.
    EXPECT_EQ(ReadBytes("b.dat"), ReadBytes("a.dat"));
}

// A file of an older version: its fields are 0 but the fourth (77); its
// strings "x" but the rank name last ("bob"); switches {0, 5}; common {4, 5, 6}.
std::vector<unsigned char> OldSave(std::int32_t version, int fields, int strings) {
    // The version decides the blocks after the stamp: stock flags from 501 on and kept common from
    // 915 on. In between come three empty lists, then the switches and the common values.
    Bytes b;
    b.I32(version).I32(fields);
    for (int i = 0; i < fields; ++i) b.I32(i == 3 ? 77 : 0);
    b.I32(strings);
    for (int i = 0; i < strings; ++i) b.Str(i == strings - 1 ? "bob" : "x");
    for (int i = 0; i < 8; ++i) b.I16(0);
    if (version >= 501) b.I32(0);
    b.I32(0).I32(0).I32(0);
    b.I32(2).I32(0).I32(5);
    b.I32(3).I32(4).I32(5).I32(6);
    if (version >= 915) b.I32(0);
    return b.data;
}

TEST_F(SaveSlotTest, OlderVersionsUpgrade) {
    using Check = std::function<void(const cSaveData&)>;
    // Each row writes a file of that version with that many fields and strings. It loads the file
    // into a record whose later fields hold marker values and checks which fields the upgrade
    // fills in, which it reads and which it leaves alone.
    struct Row {
        std::int32_t version;
        int fields, strings;
        Check check;
    } rows[] = {
        {165, 20, 2, [](const cSaveData& d) { EXPECT_EQ(d.m_bBgmLoop, 1); }},
        {168, 21, 2, [](const cSaveData& d) {
             // Version 168 stores 21 fields, so auto-save and BGM loop both come from the file as
             // 0. At 165, with 20 fields, BGM loop is set to 1 instead.
             EXPECT_EQ(d.m_bAutoSave, 0);
             EXPECT_EQ(d.m_bBgmLoop, 0);
         }},
        {181, 22, 2, [](const cSaveData& d) {
             EXPECT_EQ(d.m_nTotalHp, 0);
             EXPECT_EQ(d.m_nTotalSp, 0);
         }},
        {189, 24, 2, [](const cSaveData& d) { EXPECT_EQ(d.m_bBackToMap, 0); }},
        {190, 25, 2, [](const cSaveData& d) {
             EXPECT_EQ(d.m_nCursorX, 0);
             EXPECT_EQ(d.m_nCursorY, 0);
         }},
        {193, 27, 2, [](const cSaveData& d) { EXPECT_EQ(d.m_nEventPage, 0); }},
        {500, 28, 2, [](const cSaveData& d) { EXPECT_EQ(d.m_vStockFlags, std::vector<std::int32_t>(25, 1)); }},
        {753, 32, 3, [](const cSaveData& d) {
             // Here the common list is padded to 1000 with zeros, and a kept list of 1000 zeros is
             // made. The empty stored flag list becomes 25 zeros, while at 500, which stores no
             // flags, all 25 become 1.
             ASSERT_EQ(d.m_vCommon.size(), 1000u);
             EXPECT_EQ(d.m_vCommon[2], 6);
             EXPECT_EQ(d.m_vCommon[3], 0);
             EXPECT_EQ(d.m_vKeptCommon, std::vector<std::int32_t>(1000, 0));
             EXPECT_EQ(d.m_vStockFlags, std::vector<std::int32_t>(25, 0));
         }},
        {803, 35, 3, [](const cSaveData& d) {
             // At 803 switch 0 is forced to 1, and the common values stay as stored, not padded.
             EXPECT_EQ(d.m_vSwitches, (std::vector<std::int32_t>{1, 5}));
             EXPECT_EQ(d.m_vCommon, (std::vector<std::int32_t>{4, 5, 6}));
         }},
        {914, 35, 3, [](const cSaveData& d) {
             // Version 914 stores neither in-stage nor next stage, so both keep their values from
             // before the load, and the third string is the rank name. The fourth field goes to
             // the old clear action while the current one keeps 5.
             EXPECT_EQ(d.m_bInStage, 6);
             EXPECT_EQ(d.m_sNextStage, "next.");
             EXPECT_EQ(d.m_sStageKey, "x");
             EXPECT_EQ(d.m_sRankName, "bob");
             EXPECT_EQ(d.m_nOldClearAction, 77);
             EXPECT_EQ(d.m_nClearAction, 5);
             EXPECT_EQ(d.m_vSwitches, (std::vector<std::int32_t>{0, 5}));
         }},
        {915, 39, 4, [](const cSaveData& d) {
             // From 915 on, in-stage and next stage are read from the file, but the fourth field
             // still goes to the old clear action.
             EXPECT_EQ(d.m_nOldClearAction, 77);
             EXPECT_EQ(d.m_nClearAction, 5);
             EXPECT_EQ(d.m_bInStage, 0);
             EXPECT_EQ(d.m_sNextStage, "x");
         }},
        {916, 39, 4, [](const cSaveData& d) {
             // From 916 on, the fourth field is the clear action itself, and stock and BGM loop
             // come from the file.
             EXPECT_EQ(d.m_nClearAction, 77);
             EXPECT_TRUE(d.m_vStock.empty());
             EXPECT_EQ(d.m_bBgmLoop, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        // LoadSlot(0) reads Story01.dat.
        WriteBytes("user_data/story/Story01.dat", OldSave(row.version, row.fields, row.strings));
        cSaveData d;
        d.Reset(2);
        d.m_bBgmLoop = 0;
        d.m_bAutoSave = 1;
        d.m_nTotalHp = 7;
        d.m_nTotalSp = 8;
        d.m_bBackToMap = 1;
        d.m_nCursorX = 3;
        d.m_nCursorY = 4;
        d.m_nEventPage = 2;
        d.m_nClearAction = 5;
        d.m_bInStage = 6;
        d.m_sNextStage = "next.";
        ASSERT_EQ(d.LoadSlot(0), 1);
        row.check(d);
    }
}

TEST_F(SaveSlotTest, NormalizeKeepsPositionsAndStagesInTheProject) {
    cSaveData d;
    d.Reset(5);
    d.m_nMapX = 10;
    d.m_nMapY = 9;
    d.m_nOpenStages = 4;
    // On the 10 x 10 map, X 10 lies outside 0..9 and takes start X 4, while Y 9 is inside and
    // stays. Five stages shrink to the project's two, and the open stages shrink with them.
    d.Normalize();
    EXPECT_EQ(d.m_nMapX, 4);
    EXPECT_EQ(d.m_nMapY, 9);
    EXPECT_EQ(d.m_vStages.size(), 2u);
    EXPECT_EQ(d.m_nOpenStages, 2);
}

TEST_F(SaveSlotTest, LivesOnLoadFollowThePlayMode) {
    struct Case {
        bool challenge;
        // 999999 is what infinite lives give, as the second row shows. Saved this way without
        // infinite lives, it turns into the mode's lives: 3 for story and 4 for challenge. With
        // infinite lives on, lives and start lives both become 999999. An ordinary 5 is kept.
        std::int32_t infinite, savedLives, lives, startLives;
    } cases[] = {
        {false, 0, 999999, 3, 2},
        {false, 1, 5, 999999, 999999},
        {false, 0, 5, 5, 2},
        {true, 0, 999999, 4, 2},
    };
    for (const Case& c : cases) {
        SystemData.m_vInfiniteLives = {c.challenge ? 0 : c.infinite, c.challenge ? c.infinite : 0, 0};
        cSaveData saved;
        saved.Reset(2);
        saved.m_nLives = c.savedLives;
        saved.m_nStartLives = 2;
        // Story records go to slot file 4 (Story05.dat) and challenge records to kChallengeFile.
        ASSERT_EQ(saved.Save(c.challenge ? kChallengeFile : SlotFileName(4).c_str()), 1);
        cSaveData d;
        d.Reset(2);
        ASSERT_EQ(c.challenge ? d.LoadChallenge() : d.LoadSlot(4), 1);
        EXPECT_EQ(d.m_nLives, c.lives) << c.savedLives;
        EXPECT_EQ(d.m_nStartLives, c.startLives) << c.savedLives;
    }
}

TEST_F(SaveSlotTest, RefusedSlotsLeaveTheRecordUnchanged) {
    cSaveData good = NumberedRecord();
    ASSERT_EQ(good.Save("good.dat"), 1);
    std::vector<unsigned char> bytes = ReadBytes("good.dat");
    std::vector<unsigned char> truncated(bytes.begin(), bytes.end() - 3);
    std::vector<unsigned char> tooNew = bytes;
    tooNew[0] = 0x9A;  // 922
    std::vector<unsigned char> hugeCount = bytes;
    // The stock-flag count after the field block, strings and stamp.
    const std::size_t stockCount = 4 + 4 + 39 * 4 + 4 + (4 + 4) + (4 + 11) + (4 + 7) + (4 + 4) + 16;
    // Sets the top byte of the little-endian stock-flag count to 0x40, so the count exceeds a
    // billion. The load must return 0.
    hugeCount[stockCount + 3] = 0x40;
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
    } cases[] = {{"truncated", truncated}, {"too new", tooNew}, {"huge count", hugeCount}, {"missing", {}}};
    for (const Case& c : cases) {
        std::filesystem::remove("user_data/story/Story03.dat");
        if (!c.file.empty()) WriteBytes("user_data/story/Story03.dat", c.file);
        cSaveData d;
        d.Reset(2);
        d.m_nScore = 4321;
        d.m_nLives = 999999;
        EXPECT_EQ(d.LoadSlot(2), 0) << c.name;
        // A refused load leaves every field as before, including lives, which a successful load
        // would rework.
        EXPECT_EQ(d.m_nScore, 4321) << c.name;
        EXPECT_EQ(d.m_nLives, 999999) << c.name;
        EXPECT_EQ(d.m_vBest.size(), 0u) << c.name;
        // The challenge file is never written in this test, so LoadChallenge finds nothing and
        // returns 0 as well.
        EXPECT_EQ(d.LoadChallenge(), 0) << c.name;
    }
}

TEST_F(SaveSlotTest, SaveSlotWritesTheFileAndMarksTheSlot) {
    cSaveData d;
    d.Reset(2);
    d.m_nScore = 55;
    // Writes Story02.dat and marks SaveSlots[1] used with the record's stamp, which is taken from
    // the clock at save time.
    ASSERT_EQ(d.SaveSlot(1), 1);
    EXPECT_TRUE(std::filesystem::exists("user_data/story/Story02.dat"));
    EXPECT_EQ(SaveSlots[1].m_bUsed, 1);
    EXPECT_GE(SaveSlots[1].m_SlotStamp.wYear, 2024);
    EXPECT_EQ(SaveSlots[1].m_SlotStamp.wYear, d.m_Stamp.wYear);
    EXPECT_EQ(SaveSlots[1].m_SlotStamp.wMilliseconds, d.m_Stamp.wMilliseconds);
    cSaveData loaded;
    loaded.Reset(2);
    ASSERT_EQ(loaded.LoadSlot(1), 1);
    EXPECT_EQ(loaded.m_nScore, 55);
}

TEST_F(SaveSlotTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    cSaveData d;
    d.Reset(2);
    d.m_nScore = 1;
    ASSERT_EQ(d.SaveSlot(0), 1);
    const std::vector<unsigned char> old = ReadBytes("user_data/story/Story01.dat");
    SaveSlots[0] = cSaveSlotInfo();
    d.m_nScore = 2;
    StopFlag = 1;
    // With StopFlag set, SaveSlot returns 0, writes nothing over the earlier file and leaves the
    // slot marked unused.
    EXPECT_EQ(d.SaveSlot(0), 0);
    StopFlag = 0;
    EXPECT_EQ(ReadBytes("user_data/story/Story01.dat"), old);
    EXPECT_EQ(SaveSlots[0].m_bUsed, 0);

    std::filesystem::remove_all("user_data/story");
    WriteBytes("user_data/story", {1});  // a file where the folder belongs
    // The file in the folder's place makes the write fail, and the slot stays unused.
    EXPECT_EQ(d.SaveSlot(5), 0);
    EXPECT_EQ(SaveSlots[5].m_bUsed, 0);
}

TEST_F(SaveSlotTest, AFailedSaveCanBeShownToThePlayer) {
    cSaveData d;
    d.Reset(2);
    platform::ClearShownMessageBoxes();
    // On success no message box is shown.
    ASSERT_EQ(SaveSlotReported(d, 3), 1);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    std::filesystem::remove_all("user_data/story");
    WriteBytes("user_data/story", {1});  // a file where the folder belongs
    EXPECT_EQ(SaveSlotReported(d, 3), 0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    // The message names the slot's file, Story04.dat for slot 3.
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "user_data\\story\\Story04.dat の保存に失敗しました！");

    // Stopping, the program saves nothing and shows nothing more.
    platform::ClearShownMessageBoxes();
    StopFlag = 1;
    EXPECT_EQ(SaveSlotReported(d, 3), 0);
    StopFlag = 0;
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(SaveSlotTest, SlotListShowsReadableSlotsOnly) {
    cSaveData d = NumberedRecord();
    // Slot 0 gets a good file and slot 2 a good file with another stamp. Slot 1 gets only the
    // first 40 bytes of a file and slot 3 a copy with version 922. Slot 5 is marked used but has
    // no file.
    ASSERT_EQ(d.Save(SlotFileName(0).c_str()), 1);
    d.m_Stamp = {2025, 3, 0, 9, 8, 7, 6, 5};
    ASSERT_EQ(d.Save(SlotFileName(2).c_str()), 1);
    std::vector<unsigned char> bytes = ReadBytes("user_data/story/Story03.dat");
    WriteBytes("user_data/story/Story02.dat", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 40));
    bytes[0] = 0x9A;
    WriteBytes("user_data/story/Story04.dat", bytes);
    SaveSlots[5].m_bUsed = 1;
    LoadSaveSlotList(SaveSlots);
    const std::int32_t used[] = {1, 0, 1, 0, 0, 0};
    // Only the readable files at 0 and 2 come out used, and slot 5's old mark is cleared.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SaveSlots[i].m_bUsed, used[i]) << i;
    EXPECT_EQ(SaveSlots[0].m_SlotStamp.wYear, 2026);
    EXPECT_EQ(SaveSlots[2].m_SlotStamp.wYear, 2025);
    // Day and minute come from the stamp's fourth and sixth fields, 9 and 7.
    EXPECT_EQ(SaveSlots[2].m_SlotStamp.wDay, 9);
    EXPECT_EQ(SaveSlots[2].m_SlotStamp.wMinute, 7);
}

}  // namespace
