/*
 * Tests the game's record database: its factory contents, loading and saving its ten table files
 * under data/database, the refusal of unreadable or too-new files, and the conversion of
 * animations and effects into the timed sequences a cAnimeSeq player steps through. Each test runs
 * in a DatabaseTest fixture that clears the stop flag and shown message boxes, sets data version
 * 921 and opens report.txt, so a failed load can be checked both as a message box and in the
 * report. ChangedDatabase and WriteAll put a known, non-factory set of tables on disk, and Native
 * turns a table path into one the byte helpers can open; most tests start from these before
 * calling Load or Save. Load reads the tables in the order WriteAll writes them, and the refusal
 * test relies on that order to tell which tables a failed load has already filled.
 */
#include <array>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "database_test_support.h"
#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/records/project_paths.h"
#include "platform/sys/text.h"
#include "platform/win/message_box.h"
#include "support/program_path.h"

namespace fs = std::filesystem;
using database_test::TableFile;
using testing_support::Bytes;
using testing_support::TempDir;

namespace {

// Copies a ProjectPathTable entry with each backslash turned into a slash, so
// data\database\Effect.dat becomes data/database/Effect.dat for std::filesystem and the byte
// helpers; WriteTableFile and Load are given the entry as it stands.
std::string Native(int pathIndex) {
    std::string p = ProjectPathTable[pathIndex];
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// A database that differs from the factory one in every table.
cDatabase ChangedDatabase() {
    cDatabase db;
    // Entry 0 of the two effect tables gets a nonzero kind (5 and 3) so tests can see Load and
    // Save turn it to 0; the other values are ones tests read back: 3 animations, 4 pictures, kind
    // 7, volume 70.
    db.m_vAnimeSet[0].m_strName = "set";
    db.m_vAnime.resize(3);
    db.m_vAnime[2].m_vPattern.resize(2);
    db.m_vAnime[2].m_vPattern[1].m_nExecCmd = 1;
    db.m_vCharaExcBmp[1].m_nGiant = 1;
    db.m_vSwordType[0].m_strBmpLeft = "l.bmp";
    db.m_vEffect[1].m_nWidth = 64;
    db.m_vCharaEffect[0].m_nKind = 5;
    db.m_vCharaEffect[1].m_nKind = 7;
    db.m_vScrEffect[0].m_nKind = 3;
    db.m_vPicture.resize(4);
    db.m_vSound[1].m_strFile = "wave\\a.wav";
    db.m_vBgm[1].m_nVolume = 70;
    return db;
}

// data/database is created first because every path handed to WriteTableFile lies inside it. A
// failed ASSERT here only returns from this function, so the calling test carries on, but the
// failure is still recorded.
void WriteAll(cDatabase& db) {
    fs::create_directories("data/database");
    ASSERT_TRUE(WriteTableFile(db.m_vAnimeSet, ProjectPathTable[kPathAnimeSet]));
    ASSERT_TRUE(WriteTableFile(db.m_vAnime, ProjectPathTable[kPathAnime]));
    ASSERT_TRUE(WriteTableFile(db.m_vCharaExcBmp, ProjectPathTable[kPathBmpCharaExc]));
    ASSERT_TRUE(WriteTableFile(db.m_vSwordType, ProjectPathTable[kPathSwordType]));
    ASSERT_TRUE(WriteTableFile(db.m_vEffect, ProjectPathTable[kPathEffect]));
    ASSERT_TRUE(WriteTableFile(db.m_vCharaEffect, ProjectPathTable[kPathCharaEffect]));
    ASSERT_TRUE(WriteTableFile(db.m_vScrEffect, ProjectPathTable[kPathScrEffect]));
    ASSERT_TRUE(WriteTableFile(db.m_vPicture, ProjectPathTable[kPathPicture]));
    ASSERT_TRUE(WriteTableFile(db.m_vSound, ProjectPathTable[kPathSound]));
    ASSERT_TRUE(WriteTableFile(db.m_vBgm, ProjectPathTable[kPathBgm]));
}

// The factory animation table holds exactly two entries whose names are stored as CP932, so the
// expected names are converted from UTF-8 before comparing.
void ExpectFactoryAnime(const cDatabase& db) {
    ASSERT_EQ(db.m_vAnime.size(), 2u);
    EXPECT_EQ(db.m_vAnime[0].m_strName, platform::Utf8ToCp932("なし"));
    EXPECT_EQ(db.m_vAnime[1].m_strName, platform::Utf8ToCp932("アクションA"));
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // StopFlag and the data version are globals; resetting them here keeps a test that changed
        // them from affecting the next one.
        StopFlag = 0;
        // 921 is the version the tables are written with; a file marked 922 is refused as too new.
        SetDataVersion(921, 1);
        platform::ClearShownMessageBoxes();
        // Failed loads are also written to report.txt, which the refusal test reads back.
        ReportInit("report.txt");
    }
    void TearDown() override { engine::ResetLogsForTest(); }
    // Texts of the message boxes shown since the last clear, in the order shown, so a test can
    // compare the whole list at once.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : platform::ShownMessageBoxes()) texts.push_back(b.text);
        return texts;
    }
    // Constructed with the fixture before SetUp runs and destroyed after TearDown.
    TempDir dir;
};

}  // namespace

TEST_F(DatabaseTest, FactoryContents) {
    cDatabase db;
    EXPECT_EQ(db.m_vAnimeSet.size(), 1u);
    EXPECT_EQ(db.m_vAnimeSet[0].m_vAnime.size(), 4u);
    ExpectFactoryAnime(db);
    EXPECT_EQ(db.m_vCharaExcBmp.size(), 2u);
    EXPECT_EQ(db.m_vSwordType.size(), 1u);
    EXPECT_EQ(db.m_vEffect.size(), 2u);
    EXPECT_EQ(db.m_vCharaEffect.size(), 2u);
    // Unlike after a load, entry 0 of the chara effect table starts with kind 1.
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 1);
    EXPECT_EQ(db.m_vScrEffect.size(), 2u);
    EXPECT_EQ(db.m_vPicture.size(), 2u);
    EXPECT_EQ(db.m_vSound.size(), 2u);
    ASSERT_EQ(db.m_vBgm.size(), 2u);
    EXPECT_EQ(db.m_vBgm[1].m_nVolume, 100);
    EXPECT_TRUE(db.m_vCharaEffectRev.empty());
    EXPECT_TRUE(db.m_vScrEffectRev.empty());
    // Changed and reset: the factory contents again.
    db.m_vAnime.resize(5);
    // SetDefaults brings back the factory tables after a change, here shrinking 5 animations back
    // to the 2 factory ones.
    db.SetDefaults();
    ExpectFactoryAnime(db);
}

TEST_F(DatabaseTest, LoadsAllTenTablesAndMarksEntryZeroAsNoEffect) {
    cDatabase saved = ChangedDatabase();
    WriteAll(saved);
    cDatabase db;
    // Load returns 1 after reading all ten files and shows no message box.
    ASSERT_EQ(db.Load(), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(db.m_vAnime.size(), 3u);
    EXPECT_EQ(db.m_vPicture.size(), 4u);
    // Saved with kind 5, entry 0 comes back as 0 while entry 1 keeps its 7; the screen effect
    // table's entry 0 goes from 3 to 0 the same way.
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vCharaEffect[1].m_nKind, 7);
    EXPECT_EQ(db.m_vScrEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vBgm[1].m_nVolume, 70);
    // Written again, every table file is byte for byte the same (entry 0's
    // kinds aside, which the load set to 0).
    saved.AfterLoad();
    // After AfterLoad, saved has the same entry 0 kinds a load leaves, so these files are the
    // reference bytes for both comparisons below.
    WriteAll(saved);
    std::vector<std::vector<unsigned char>> before;
    // Table paths are taken at every second index from kPathAnimeSet to kPathBgm, giving one byte
    // vector per table in WriteAll's order.
    for (int i = kPathAnimeSet; i <= kPathBgm; i += 2) before.push_back(testing_support::ReadBytes(Native(i)));
    WriteAll(db);
    for (int i = kPathAnimeSet, k = 0; i <= kPathBgm; i += 2, ++k)
        EXPECT_EQ(testing_support::ReadBytes(Native(i)), before[k]) << ProjectPathTable[i];
    cDatabase again;
    WriteAll(saved);
    // A fresh database loads the reference files themselves, so data that came from these files
    // must write them back unchanged.
    ASSERT_EQ(again.Load(), 1);
    WriteAll(again);
    for (int i = kPathAnimeSet, k = 0; i <= kPathBgm; i += 2, ++k)
        EXPECT_EQ(testing_support::ReadBytes(Native(i)), before[k]) << ProjectPathTable[i];
}

TEST_F(DatabaseTest, NonPositiveCountsKeepTheTableAndPresentEntriesAreReadOver) {
    cDatabase factory;
    WriteAll(factory);
    // A count of 0 leaves the factory animation table as it was, and a count of -3 leaves the
    // sound table at the three entries set below instead of clearing it.
    testing_support::WriteBytes(Native(kPathAnime), TableFile(921, 0, Bytes()).data);
    testing_support::WriteBytes(Native(kPathSound), TableFile(921, -3, Bytes()).data);
    // Three music entries of 813, without a volume: the two present entries
    // keep theirs, the appended one has the default.
    Bytes bgm;
    // Each record is written as a number-field count of 1, that field (0), a string count of 2 and
    // two strings, the first of them m0, m1 or m2.
    for (int i = 0; i < 3; ++i) bgm.I32(1).I32(0).I32(2).Str("m" + std::to_string(i)).Str("");
    testing_support::WriteBytes(Native(kPathBgm), TableFile(813, 3, bgm).data);
    cDatabase db;
    // Set before Load to show which values the file overrides: sound grows to 3 entries, music
    // entry 1 gets volume 55.
    db.m_vSound.resize(3);
    db.m_vBgm[1].m_nVolume = 55;
    ASSERT_EQ(db.Load(), 1);
    ExpectFactoryAnime(db);
    EXPECT_EQ(db.m_vSound.size(), 3u);
    ASSERT_EQ(db.m_vBgm.size(), 3u);
    // Entry 1's name comes from the file while its volume, absent there, stays 55; entry 2 did not
    // exist before and gets the default 100.
    EXPECT_EQ(db.m_vBgm[1].m_nVolume, 55);
    EXPECT_EQ(db.m_vBgm[1].m_strName, "m1");
    EXPECT_EQ(db.m_vBgm[2].m_nVolume, 100);
}

TEST_F(DatabaseTest, OldSwordTypeTablesAreCutTo128) {
    cDatabase factory;
    WriteAll(factory);
    Bytes swords;
    // 130 identical records, two more than the 128 a file older than 828 keeps.
    for (int i = 0; i < 130; ++i) swords.I32(1).I32(0).I32(3).Str("").Str("").Str("").I32(0);
    for (std::uint32_t version : {827u, 828u}) {
        testing_support::WriteBytes(Native(kPathSwordType), TableFile(static_cast<std::int32_t>(version), 130, swords).data);
        cDatabase db;
        ASSERT_EQ(db.Load(), 1);
        EXPECT_EQ(db.m_vSwordType.size(), version < 828 ? 128u : 130u);
    }
}

TEST_F(DatabaseTest, RefusedFilesStopTheLoad) {
    cDatabase saved = ChangedDatabase();
    struct Case {
        const char* name;
        int path;
        std::vector<unsigned char> bytes;  // empty: the file is missing
        // Set for the file marked 922, above the current 921, whose message gets a second line.
        bool tooNew;
    } cases[] = {
        {"missing first", kPathAnimeSet, {}, false},
        {"missing last", kPathBgm, {}, false},
        {"newer", kPathEffect, TableFile(922, 1, Bytes()).data, true},
        {"truncated", kPathEffect, TableFile(921, 1, Bytes().I32(4).I32(0).I32(32)).data, false},
        {"count beyond the file", kPathEffect, TableFile(921, 1000, Bytes().I32(0).I32(0)).data, false},
        {"string beyond the file", kPathPicture, TableFile(921, 1, Bytes().I32(1).I32(0).I32(2).I32(99)).data, false},
        {"more fields than the record has", kPathEffect, TableFile(921, 1, Bytes().I32(1000).I32(0)).data, false},
        {"more strings than the record has", kPathPicture, TableFile(921, 1, Bytes().I32(0).I32(1000).I32(1)).data, false},
    };
    // Refused bodies: truncated declares 4 fields and holds 2; count beyond declares 1000 records
    // and holds 1; string beyond gives a string length of 99 with no bytes after it; the last two
    // declare 1000 fields or strings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty data folder, so a file removed or overwritten by the
        // previous case cannot affect this one.
        fs::remove_all("data");
        WriteAll(saved);
        std::string path = Native(c.path);
        if (c.bytes.empty())
            fs::remove(path);
        else
            testing_support::WriteBytes(path, c.bytes);
        platform::ClearShownMessageBoxes();
        cDatabase db;
        EXPECT_EQ(db.Load(), 0);
        // The message is the path as ProjectPathTable holds it followed by a fixed failure text;
        // the same text must appear in report.txt.
        std::string shown = std::string(ProjectPathTable[c.path]) + " の読み込みに失敗しました！";
        if (c.tooNew) shown += "\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。";
        EXPECT_EQ(Boxes(), std::vector<std::string>{shown});
        EXPECT_NE(testing_support::ReadText("report.txt").find(shown), std::string::npos);
        // A refused file never stops the program.
        EXPECT_EQ(StopFlag.load(), 0);
        // Tables before the failing one are loaded; it and the later ones keep
        // their factory contents; entry 0 of the effect tables is untouched.
        cDatabase factory;
        // For the truncated Effect file: the set name is set and 3 animations were read, but
        // effect 1 keeps width 32 and chara effect entry 0 keeps kind 1; when Picture fails
        // instead, that entry reads 5, since no entry 0 reset follows a failed load.
        EXPECT_EQ(db.m_vAnimeSet[0].m_strName, c.path > kPathAnimeSet ? "set" : "");
        EXPECT_EQ(db.m_vAnime.size(), c.path > kPathAnime ? 3u : 2u);
        EXPECT_EQ(db.m_vEffect[1].m_nWidth, c.path > kPathEffect ? 64 : 32);
        EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, c.path > kPathCharaEffect ? 5 : 1);
        EXPECT_EQ(db.m_vPicture.size(), c.path > kPathPicture ? 4u : 2u);
        // Music is the last table and every case fails at or before it, so its volume stays at the
        // factory 100 rather than the saved 70.
        EXPECT_EQ(db.m_vBgm[1].m_nVolume, 100);
        // The refusal writes nothing.
        if (!c.bytes.empty()) {
            EXPECT_EQ(testing_support::ReadBytes(path), c.bytes);
        }
    }
}

TEST_F(DatabaseTest, SequencesOfAnimationsAndEffects) {
    cDatabase db;
    db.m_vAnime[0].m_vPattern.resize(2);
    db.m_vAnime[0].m_vPattern[1].m_nCell = 9;
    cEdAnime& a = db.m_vAnime[1];
    a.m_vPattern.resize(4);
    int cells[] = {5, 6, 7, 8}, times[] = {1, 2, 3, 4}, exec[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        a.m_vPattern[i].m_nCell = cells[i];
        a.m_vPattern[i].m_nTime = times[i];
        a.m_vPattern[i].m_nExecCmd = exec[i];
    }
    db.m_vAnime.resize(3);
    db.m_vAnime[2].m_vPattern.clear();
    // Built into a table holding 7 sequences, it ends with one sequence per animation, so the
    // build replaces the contents.
    AnimeSequenceTable seqs(7);
    db.BuildAnimeSequences(seqs);
    auto same = [](const AnimeSequence& s, std::vector<std::array<int, 3>> want) {
        ASSERT_EQ(s.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(s[i].frame, want[i][0]) << i;
            EXPECT_EQ(s[i].duration, want[i][1]) << i;
            EXPECT_EQ(s[i].noInterrupt, want[i][2]) << i;
        }
    };
    ASSERT_EQ(seqs.size(), 3u);
    // Entry 0 comes out with zero durations, every step marked noInterrupt, and a closing -2
    // frame; other entries close with a -4 frame of 0 ticks.
    same(seqs[0], {{0, 0, 1}, {9, 0, 1}, {-2, 0, 1}});
    // Durations are 6 ticks per unit of time: times 1 to 4 give 6, 12, 18, 24. noInterrupt turns
    // on at the third pattern, whose command flag is 1, and stays on for the fourth although its
    // flag is 0.
    same(seqs[1], {{5, 6, 0}, {6, 12, 0}, {7, 18, 1}, {8, 24, 1}, {-4, 0, 0}});
    // An animation with no patterns is just its end marker.
    same(seqs[2], {{-4, 0, 0}});

    db.m_vEffect[1].m_vFrame.resize(2);
    db.m_vEffect[1].m_vFrame[1].m_nCell = 3;
    db.m_vEffect[1].m_vFrame[1].m_nTime = 2;
    // Rebuilding into the same table drops the 3 animation sequences and leaves one per effect;
    // effect frames use the same 6 ticks per unit, so frame 1's time 2 gives 12.
    db.BuildEffectSequences(seqs);
    ASSERT_EQ(seqs.size(), 2u);
    same(seqs[0], {{0, 0, 1}, {-2, 0, 1}});
    same(seqs[1], {{0, 6, 0}, {3, 12, 0}, {-4, 0, 0}});

    // The player runs the built form: the animation ends with its marker.
    cAnimeSeq player;
    // The table now holds effects, so the animations are built again before the player takes them.
    db.BuildAnimeSequences(seqs);
    player.Build(seqs);
    player.Set(1, 1);
    std::vector<std::int32_t> frames;
    // 62 steps cover the 60 ticks of animation 1 (6+12+18+24) and show the player staying on its
    // end marker.
    for (int i = 0; i < 62; ++i) frames.push_back(player.Step());
    // Cell 5 is shown through step 4 and cell 6 from step 5.
    EXPECT_EQ(frames[4], 5);
    EXPECT_EQ(frames[5], 6);
    EXPECT_EQ(frames[60], -4);
    EXPECT_EQ(frames[61], -4);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(DatabaseTest, DisplayTimesBeyondTheTickRangeAreHeldAtItsLimits) {
    struct Case {
        std::int32_t time, ticks;
    };
    // Each time is multiplied by 6 and held within the int32 range: 357913941 × 6 = 2147483646
    // fits, while 357913942 × 6 = 2147483652 is held at 2147483647, and -357913942 × 6 at
    // -2147483648.
    const Case cases[] = {
        {1, 6},
        {-1, -6},
        {357913941, 2147483646},
        {357913942, 2147483647},
        {2147483647, 2147483647},
        {-357913941, -2147483646},
        {-357913942, -2147483647 - 1},
        {-2147483647 - 1, -2147483647 - 1},
    };
    cDatabase db;
    db.m_vAnime.resize(2);
    db.m_vEffect.resize(2);
    db.m_vAnime[1].m_vPattern.resize(std::size(cases));
    db.m_vEffect[1].m_vFrame.resize(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        db.m_vAnime[1].m_vPattern[i].m_nTime = cases[i].time;
        db.m_vEffect[1].m_vFrame[i].m_nTime = cases[i].time;
    }
    AnimeSequenceTable anime, effects;
    db.BuildAnimeSequences(anime);
    db.BuildEffectSequences(effects);
    // One step per case plus the -4 end marker.
    ASSERT_EQ(anime[1].size(), std::size(cases) + 1);
    ASSERT_EQ(effects[1].size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(anime[1][i].duration, cases[i].ticks) << cases[i].time;
        EXPECT_EQ(effects[1][i].duration, cases[i].ticks) << cases[i].time;
    }

    // A table file whose second animation starts with a time of 738197505.
    const std::string path =
        testing_support::AsProgramPath(std::string(std::getenv("TESSALY_TEST_DATA")) + "/anime_huge_time.dat");
    ASSERT_EQ(ReadTableFile(db.m_vAnime, path.c_str()), 1);
    ASSERT_EQ(db.m_vAnime.size(), 3u);
    // 738197505 × 6 is beyond the int32 range, so the first step of animation 1 is held at
    // 2147483647 ticks; its other two steps last 6 ticks, and all three are noInterrupt.
    db.BuildAnimeSequences(anime);
    ASSERT_EQ(anime.size(), 3u);
    const std::vector<std::array<int, 3>> want = {{0, 2147483647, 1}, {0, 6, 1}, {0, 6, 1}, {-4, 0, 0}};
    ASSERT_EQ(anime[1].size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(anime[1][i].frame, want[i][0]) << i;
        EXPECT_EQ(anime[1][i].duration, want[i][1]) << i;
        EXPECT_EQ(anime[1][i].noInterrupt, want[i][2]) << i;
    }
    // The player waits on the long step.
    cAnimeSeq player;
    player.Build(anime);
    player.Set(1, 1);
    // Within 100 steps the player never leaves that first step: it keeps returning frame 0 and
    // Entry() reports 0.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(player.Step(), 0);
    EXPECT_EQ(player.Entry(), 0);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(DatabaseTest, IsFileOlderReadsTheStoredVersion) {
    struct Case {
        std::int32_t stored;  // 0: no file
        std::uint32_t against;
        bool older;
    } cases[] = {{900, 921, true}, {921, 921, false}, {920, 921, true}, {922, 923, false}, {0, 921, false}, {50, 50, false}};
    for (const Case& c : cases) {
        fs::remove("v.dat");
        // A version file is the stored version followed by a zero int32; for stored 0 no file is
        // written, and a missing file counts as not older, as does an equal version.
        if (c.stored) testing_support::WriteBytes("v.dat", Bytes().I32(c.stored).I32(0).data);
        EXPECT_EQ(IsFileOlder("v.dat", c.against), c.older) << c.stored << " " << c.against;
    }
}

TEST_F(DatabaseTest, SaveWritesAllOrOnlyOutdatedTables) {
    cDatabase factory;
    WriteAll(factory);
    auto contents = [] {
        std::vector<std::vector<unsigned char>> all;
        for (int i = kPathAnimeSet; i <= kPathBgm; i += 2) all.push_back(testing_support::ReadBytes(Native(i)));
        return all;
    };
    cDatabase db = ChangedDatabase();

    // All current: nothing is written.
    const auto current = contents();
    // With every file already at version 921, Save(true) writes none of them, even though db
    // differs from their contents.
    ASSERT_EQ(db.Save(true), 1);
    EXPECT_EQ(contents(), current);

    // Sound at 900 is rewritten alone; a missing music file is not created.
    std::vector<unsigned char> oldSound = testing_support::ReadBytes(Native(kPathSound));
    // The version is stored little-endian in the first four bytes: 0x84, 0x03 is 0x0384.
    oldSound[0] = 0x84;  // 900
    oldSound[1] = 0x03;
    testing_support::WriteBytes(Native(kPathSound), oldSound);
    fs::remove(Native(kPathBgm));
    ASSERT_EQ(db.Save(true), 1);
    EXPECT_FALSE(fs::exists(Native(kPathBgm)));
    const auto sound = testing_support::ReadBytes(Native(kPathSound));
    ASSERT_GE(sound.size(), 8u);
    // The rewritten header is 0x0399 = 921 followed by a count of 2 sound entries.
    EXPECT_EQ(std::vector<unsigned char>(sound.begin(), sound.begin() + 8),
              (std::vector<unsigned char>{0x99, 0x03, 0, 0, 2, 0, 0, 0}));
    // current[1] is the animation file, the second table; it keeps its factory bytes because its
    // version was current.
    EXPECT_EQ(testing_support::ReadBytes(Native(kPathAnime)), current[1]);

    // Flag clear: every file, entry 0 of both effect tables with kind 0.
    db.m_vCharaEffect[0].m_nKind = 5;
    db.m_vScrEffect[0].m_nKind = 3;
    ASSERT_EQ(db.Save(false), 1);
    EXPECT_TRUE(fs::exists(Native(kPathBgm)));
    cDatabase back;
    ASSERT_EQ(back.Load(), 1);
    EXPECT_EQ(back.m_vAnime.size(), 3u);
    EXPECT_EQ(back.m_vPicture.size(), 4u);
    EXPECT_EQ(back.m_vCharaEffect[1].m_nKind, 7);
    for (int path : {kPathCharaEffect, kPathScrEffect}) {
        // Entry 0 kinds start at 9 and the file is read with ReadTableRecords, not Load, which
        // would set them to 0 itself; reading 0 shows Save wrote 0 despite db's 5 and 3.
        cDatabase probe;
        probe.m_vCharaEffect[0].m_nKind = 9;
        probe.m_vScrEffect[0].m_nKind = 9;
        DataFile* f = OpenDataFile(ProjectPathTable[path]);
        ASSERT_NE(f, nullptr);
        if (path == kPathCharaEffect) ReadTableRecords(probe.m_vCharaEffect, f);
        else ReadTableRecords(probe.m_vScrEffect, f);
        CloseDataFile(f);
        EXPECT_EQ(path == kPathCharaEffect ? probe.m_vCharaEffect[0].m_nKind : probe.m_vScrEffect[0].m_nKind, 0);
    }

    // While stopped nothing is written and the failure is reported.
    const auto before = contents();
    // With StopFlag set, Save returns 0 and no file changes.
    StopFlag = 1;
    EXPECT_EQ(db.Save(false), 0);
    StopFlag = 0;
    EXPECT_EQ(contents(), before);
}

TEST_F(DatabaseTest, LoadReportsThroughTheGivenMessage) {
    // Static so the captureless lambda passed to Load can reach it; cleared so a repeated run of
    // the test starts empty.
    static std::vector<std::string> reported;
    reported.clear();
    cDatabase factory;
    WriteAll(factory);
    fs::remove(Native(kPathEffect));
    cDatabase db;
    db.m_vCharaEffect[0].m_nKind = 4;
    // With a callback, the failure goes to it with the backslash path and no message box is shown.
    EXPECT_EQ(db.Load([](const char* path) { reported.push_back(path); }), 0);
    EXPECT_EQ(reported, std::vector<std::string>{"data\\database\\Effect.dat"});
    EXPECT_TRUE(Boxes().empty());
    // The Effect file fails before the chara effect table is read, so its entry 0 keeps the 4 set
    // above.
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 4);
}
