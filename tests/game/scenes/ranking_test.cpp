/*
 * Tests ranking tables, ranking file paths, the ranking file's byte layout, number and time
 * formatting, and the drawn stage-results window. The RankingFiles fixture moves the working
 * directory into a fresh temporary folder with the three user_data mode folders, so relative paths
 * used by SaveRankingFile and LoadRankingFile land there and are removed afterwards. PutInt builds
 * expected byte streams that are compared with written files or written out as old, short or
 * damaged files to load. FullTable gives a filled table for placement tests. The drawing fixture
 * renders results onto a cleared back buffer and measures the box of changed pixels.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../engine/render/render_fixture.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/font/font.h"
#include "game/records/system_data.h"
#include "game/records/system_texts.h"
#include "game/scenes/ranking.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "platform/sys/text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs in a fresh folder with user_data\{story,challenge,free}.
class RankingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared first because the table-count test checks that a load which only logs leaves
        // this flag at 0.
        StopFlag = 0;
        // The byte layout test expects 921 as the file's first int, the version set here.
        SetDataVersion(921, 1);
        before = fs::current_path();
        // The process id in the folder name keeps concurrent test processes out of each other's
        // folders.
        root = fs::temp_directory_path() / ("tessaly_ranking_" + std::to_string(::getpid()));
        // Removes leftovers of a run that ended before TearDown, so every test starts from empty
        // folders.
        fs::remove_all(root);
        for (const char* d : {"story", "challenge", "free"}) fs::create_directories(root / "user_data" / d);
        // Changed last, once the folders exist, so paths like user_data/free/s.rkg resolve inside
        // root.
        fs::current_path(root);
    }
    void TearDown() override {
        // The process leaves root before it is deleted, so later tests do not run in a removed
        // directory.
        fs::current_path(before);
        fs::remove_all(root);
    }
    // Reads the whole file as raw bytes; a missing file gives an empty vector.
    static std::vector<unsigned char> Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path before, root;
};

// Appends v as four bytes, least significant first; the unsigned cast makes shifting a negative
// value well defined. Example: 921 = 0x399 gives 0x99, 0x03, 0x00, 0x00.
void PutInt(std::vector<unsigned char>& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// Fills every entry: value first + step * i and name "N" + i, so (1, 100, -1) gives 100 down to
// 81.
cRankingTable FullTable(int higherBetter, int first, int step) {
    cRankingTable t;
    t.m_bHigherBetter = higherBetter;
    for (int i = 0; i < kRankingEntries; ++i) {
        cRankingEntry& e = t.m_vEntries[static_cast<std::size_t>(i)];
        e.m_bUsed = 1;
        e.m_nValue = first + step * i;
        e.m_strName = "N" + std::to_string(i);
    }
    return t;
}

}  // namespace

TEST(Ranking, PlacesAreTakenOnlyByBetterValues) {
    cRankingTable score = FullTable(1, 100, -1);  // 100 down to 81
    // 81 only ties the last entry, and a tie never displaces, so it gets no place.
    EXPECT_EQ(score.FindPlace(81), -1);
    // 82 equals entry 18 (100 - 18), so the new value goes just after it, at 19.
    EXPECT_EQ(score.FindPlace(82), 19);
    EXPECT_EQ(score.FindPlace(100), 1);
    EXPECT_EQ(score.FindPlace(101), 0);
    // The insert pushes the old last entry (81) off, so the table keeps its 20 entries.
    score.Insert("NEW", 82);
    ASSERT_EQ(score.m_vEntries.size(), 20u);
    EXPECT_EQ(score.m_vEntries[19].m_nValue, 82);
    EXPECT_EQ(score.m_vEntries[19].m_strName, "NEW");
    EXPECT_EQ(score.m_vEntries[18].m_strName, "N18");  // the equal value keeps its place
    score.Insert("LOW", 50);  // takes no place and is not kept
    EXPECT_EQ(score.m_vEntries[19].m_strName, "NEW");

    // A default table has no used entries, so any value takes place 0.
    cRankingTable clear;  // flag 0: smaller is better
    EXPECT_EQ(clear.FindPlace(5000), 0);
    clear.Insert("A", 5000);
    clear.Insert("B", 4000);
    // C ties B at 4000 and lands after it, matching the tie rule of the score table.
    clear.Insert("C", 4000);
    EXPECT_EQ(clear.m_vEntries[0].m_strName, "B");
    EXPECT_EQ(clear.m_vEntries[1].m_strName, "C");
    EXPECT_EQ(clear.m_vEntries[2].m_strName, "A");
    // 4500 falls after the two 4000s and before 5000.
    EXPECT_EQ(clear.FindPlace(4500), 2);
    EXPECT_EQ(clear.m_vEntries.size(), 20u);
}

TEST(Ranking, NewFilesAndDefaults) {
    cRankingFile f;
    ASSERT_EQ(f.m_vTables.size(), 5u);
    const int flags[] = {1, 1, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.m_vTables[static_cast<std::size_t>(i)].m_bHigherBetter, flags[i]);
        EXPECT_EQ(f.m_vTables[static_cast<std::size_t>(i)].m_vEntries.size(), 20u);
    }
    // 25 entries with flag 1, to show that SetDefault trims the list and resets only the flag.
    cRankingTable t = FullTable(1, 5, 1);
    t.m_vEntries.resize(25);
    t.SetDefault();
    EXPECT_EQ(t.m_bHigherBetter, 0);
    ASSERT_EQ(t.m_vEntries.size(), 20u);
    // Entry 3 keeps 5 + 1 * 3 = 8.
    EXPECT_EQ(t.m_vEntries[3].m_nValue, 8);  // kept entries stay
}

TEST(Ranking, PathsStayInTheirModeFolder) {
    struct Case {
        int mode;
        const char* stage;
        int vs, vn, vv;
        const char* want;  // null: no path
    };
    // Mode 0 is story, 1 challenge, 2 free; the name is cut to what follows the last / or \, and
    // its trailing dot becomes ".rkg". A story path with vs set gains "_c", vn in three digits,
    // "_" and vv.
    const Case cases[] = {
        {1, "data\\brek\\c03.", 0, 0, 0, "user_data\\challenge\\c03.rkg"},
        {0, "data\\brek\\stage.", 1, 5, 2, "user_data\\story\\stage_c005_2.rkg"},
        {0, "data\\brek\\stage.", 0, 5, 2, "user_data\\story\\stage.rkg"},
        {2, "data\\brek\\stage.", 1, 5, 2, "user_data\\free\\stage.rkg"},  // only story takes the suffix
        {2, "../../etc/passwd.", 0, 0, 0, "user_data\\free\\passwd.rkg"},
        {0, "..\\..\\x.", 0, 0, 0, "user_data\\story\\x.rkg"},
        {3, "data\\brek\\stage.", 0, 0, 0, nullptr},
        {-1, "stage.", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string path = "unchanged";
        const bool ok = MakeRankingPath(path, c.mode, c.stage, c.vs, c.vn, c.vv);
        EXPECT_EQ(ok, c.want != nullptr) << c.stage;
        if (c.want) {
            EXPECT_EQ(path, c.want);
        }
    }
}

TEST_F(RankingFiles, FilesRoundTripByteForByte) {
    cRankingFile f;
    f.m_vTables[0].Insert("AB", 1234);
    f.m_vTables[2].Insert("", 6123);
    ASSERT_TRUE(SaveRankingFile(f, 2, "data\\brek\\s.", 0, 0, 0));
    const std::vector<unsigned char> written = Bytes("user_data/free/s.rkg");

    // Expected file: version, an empty file record, the table count, then per table 1, its flag, 0
    // and the entry count, and per entry 2, used, value, 1 and the name.
    std::vector<unsigned char> want;
    PutInt(want, 921);
    PutInt(want, 0);  // the file record: no fields
    PutInt(want, 0);  // and no strings
    PutInt(want, 5);
    const int flags[] = {1, 1, 0, 1, 1};
    for (int t = 0; t < 5; ++t) {
        PutInt(want, 1);
        PutInt(want, flags[t]);
        PutInt(want, 0);
        PutInt(want, 20);
        for (int e = 0; e < 20; ++e) {
            // Only entry 0 of tables 0 and 2 was filled, by the two inserts above.
            const bool used = e == 0 && (t == 0 || t == 2);
            PutInt(want, 2);
            PutInt(want, used ? 1 : 0);
            PutInt(want, !used ? 0 : t == 0 ? 1234 : 6123);
            PutInt(want, 1);
            if (used && t == 0) {
                PutInt(want, 3);
                for (unsigned char ch : {'A', 'B', '\0'}) want.push_back(ch);
            } else {
                // Unused entries and the empty name of table 2 are written as this single int,
                // with no bytes after it.
                PutInt(want, 1);
            }
        }
    }
    EXPECT_EQ(written, want);

    cRankingFile back;
    ASSERT_TRUE(LoadRankingFile(back, 2, "data\\brek\\s.", 0, 0, 0));
    EXPECT_EQ(back.m_vTables[0].m_vEntries[0].m_strName, "AB");
    EXPECT_EQ(back.m_vTables[2].m_vEntries[0].m_nValue, 6123);
    // Saving what was loaded writes the same bytes again, so load and save lose nothing.
    ASSERT_TRUE(SaveRankingFile(back, 2, "data\\brek\\s.", 0, 0, 0));
    EXPECT_EQ(Bytes("user_data/free/s.rkg"), written);
}

TEST_F(RankingFiles, OldFilesGetFiveTablesAndMissingOnesReset) {
    std::vector<unsigned char> old;
    // A version-150 file with three tables, each holding one used entry of value 10 + t.
    PutInt(old, 150);
    PutInt(old, 0);
    PutInt(old, 0);
    PutInt(old, 3);
    for (int t = 0; t < 3; ++t) {
        PutInt(old, 1);
        PutInt(old, 1);
        PutInt(old, 0);
        PutInt(old, 1);  // one entry
        PutInt(old, 2);
        PutInt(old, 1);
        PutInt(old, 10 + t);
        PutInt(old, 1);
        PutInt(old, 1);
    }
    {
        std::ofstream out("user_data/challenge/w1.rkg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    }
    cRankingFile f;
    ASSERT_TRUE(LoadRankingFile(f, 1, "w1.", 0, 0, 0));
    ASSERT_EQ(f.m_vTables.size(), 5u);
    EXPECT_EQ(f.m_vTables[2].m_vEntries.size(), 1u);
    // Table 2 keeps the one entry it was read with, 10 + 2.
    EXPECT_EQ(f.m_vTables[2].m_vEntries[0].m_nValue, 12);
    for (int t : {3, 4}) {
        EXPECT_EQ(f.m_vTables[static_cast<std::size_t>(t)].m_bHigherBetter, 1);
        EXPECT_EQ(f.m_vTables[static_cast<std::size_t>(t)].m_vEntries.size(), 20u);
        EXPECT_EQ(f.m_vTables[static_cast<std::size_t>(t)].m_vEntries[0].m_bUsed, 0);
    }

    // A missing or damaged file leaves five empty default tables.
    f.m_vTables[0].Insert("X", 5);
    EXPECT_FALSE(LoadRankingFile(f, 1, "missing.", 0, 0, 0));
    EXPECT_EQ(f.m_vTables[0].m_vEntries[0].m_bUsed, 0);
    // Cutting 6 bytes breaks the last entry, so this load fails too.
    old.resize(old.size() - 6);
    {
        std::ofstream out("user_data/challenge/cut.rkg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    }
    EXPECT_FALSE(LoadRankingFile(f, 1, "cut.", 0, 0, 0));
    EXPECT_EQ(f.m_vTables.size(), 5u);
    // After the failed load table 2 has the new-file flag 0, not the 1 from the file.
    EXPECT_EQ(f.m_vTables[2].m_bHigherBetter, 0);
    // Replays keep no rankings.
    EXPECT_FALSE(SaveRankingFile(f, 3, "w1.", 0, 0, 0));
}

TEST_F(RankingFiles, NewerFilesWithFewerTablesGetTheMissingOnes) {
    // Version 921, the file record (no fields, no strings) and the tables
    // given; table 0 keeps its flag 0 and its one entry (77, "AB").
    auto file = [](int tables) {
        std::vector<unsigned char> b;
        for (int v : {921, 0, 0, tables}) PutInt(b, v);
        for (int t = 0; t < tables; ++t) {
            // Each table is written with flag 0; its entry count (1 or 0, not 20) tells read
            // tables from added ones.
            for (int v : {1, 0, 0}) PutInt(b, v);
            if (t == 0) {
                for (int v : {1, 2, 1, 77, 1, 3}) PutInt(b, v);
                for (unsigned char ch : {'A', 'B', '\0'}) b.push_back(ch);
            } else {
                PutInt(b, 0);  // no entries
            }
        }
        return b;
    };
    struct Case {
        int tables;
        std::size_t read;
        const char* logged;
    } cases[] = {
        {0, 5, "damaged ranking file user_data\\challenge\\few.rkg: 0 tables, the missing ones added empty\n"},
        {2, 5, "damaged ranking file user_data\\challenge\\few.rkg: 2 tables, the missing ones added empty\n"},
        {4, 5, "damaged ranking file user_data\\challenge\\few.rkg: 4 tables, the missing ones added empty\n"},
        {6, 6, ""},  // more than five are taken as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tables);
        const std::vector<unsigned char> bytes = file(c.tables);
        {
            std::ofstream out("user_data/challenge/few.rkg", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // The old report is removed before ReportInit so each case reads only its own log line.
        std::remove("report.txt");
        ReportInit("report.txt");
        cRankingFile f;
        // Emptied so the table count after loading comes only from the file and what the load
        // adds.
        f.m_vTables.clear();
        ASSERT_TRUE(LoadRankingFile(f, 1, "data\\brek\\few.", 0, 0, 0));
        ASSERT_EQ(f.m_vTables.size(), c.read);
        const int newFlags[] = {1, 1, 0, 1, 1};
        for (std::size_t t = 0; t < 5; ++t) {
            const cRankingTable& table = f.m_vTables[t];
            if (t < static_cast<std::size_t>(c.tables)) {
                EXPECT_EQ(table.m_bHigherBetter, 0) << t;
                EXPECT_EQ(table.m_vEntries.size(), t == 0 ? 1u : 0u) << t;
            } else {
                EXPECT_EQ(table.m_bHigherBetter, newFlags[t]) << t;
                EXPECT_EQ(table.m_vEntries.size(), 20u) << t;
                EXPECT_EQ(table.m_vEntries[0].m_bUsed, 0) << t;
            }
        }
        if (c.tables > 0) {
            EXPECT_EQ(f.m_vTables[0].m_vEntries[0].m_nValue, 77);
            EXPECT_EQ(f.m_vTables[0].m_vEntries[0].m_strName, "AB");
        }
        EXPECT_EQ(testing_support::ReadText("report.txt"), c.logged);
        EXPECT_EQ(StopFlag.load(), 0);
    }
    // Resets the logging set up by ReportInit for the tests that follow.
    engine::ResetLogsForTest();
}

TEST(Ranking, NumbersAndTimes) {
    struct Case {
        std::int32_t value;
        int width;
        bool zero, plus;
        const char* want;
    };
    const Case cases[] = {
        {7, 3, false, false, "  7"},  {7, 3, true, false, "007"},     {-7, 3, false, false, "-  7"},
        {12, 0, false, true, "+12"},  {0, 2, false, false, " 0"},     {123, 2, true, false, "123"},
        {0, 0, false, true, "+0"},    {-2147483647 - 1, 0, false, false, "-2147483648"},
    };
    // A negative number puts its minus before the padding ("-  7"), a width smaller than the
    // digits never cuts, and the lowest int is printed in full.
    for (const Case& c : cases) EXPECT_EQ(FormatPadded(c.value, c.width, c.zero, c.plus), c.want) << c.value;
    // 6123 hundredths is 61 s and 23: one minute, one second; minutes above 99 keep all their
    // digits, as 600000 gives 100.
    EXPECT_EQ(FormatTime(6123), "01:01.23");
    EXPECT_EQ(FormatTime(600000), "100:00.00");
    EXPECT_EQ(FormatTime(5), "00:00.05");
    // Zero has one digit; the sign is not counted.
    EXPECT_EQ(CountDigits(0), 1);
    EXPECT_EQ(CountDigits(-99), 2);
    EXPECT_EQ(CountDigits(2147483647), 10);
}

namespace {

using namespace render_test;

class StageResultsDrawing : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 400;
        H = 120;
        ASSERT_TRUE(Init(0, 32, 1));
        // Entry 2 is blue and 3 red; the window picture is cleared to 2 and the font draws in 3.
        PaletteTable[2] = PALETTEENTRY{0, 0, 255, 0};
        PaletteTable[3] = PALETTEENTRY{255, 0, 0, 0};
        ASSERT_TRUE(DDCreateSurface(&windowPic, 400, 120, 1, 0, 0, nullptr, 0));
        DDClearSurface(&windowPic, 2);
        face = platform::Utf8ToCp932("ＭＳ ゴシック");
        font = std::make_unique<Font>();
        font->Create(face.c_str(), 0, -16, 16, 16, 1, &windowPic, 1, 3, nullptr, 0);
        GameFonts[1] = font.get();
        savedTerms = SystemData.m_vTerms;
        // 29 empty terms so indexes 5 to 9 exist for the five result labels.
        SystemData.m_vTerms.assign(29, "");
        const char* labels[] = {"スコア", "残り時間", "クリア時間", "残りHP", "残りSP"};
        for (int i = 0; i < 5; ++i) SystemData.m_vTerms[static_cast<std::size_t>(5 + i)] = SystemText(labels[i]);
    }
    void TearDown() override {
        SystemData.m_vTerms = savedTerms;
        GameFonts[1] = nullptr;
        font.reset();
        DDReleaseSurface(&windowPic);
        RenderTest::TearDown();
    }
    // The box of pixels that differ from the cleared screen.
    void Box(int& x0, int& y0, int& x1, int& y1) {
        // Starts inverted, so a screen with nothing drawn leaves x1 at -1, which the empty case
        // checks.
        x0 = y0 = 1 << 30;
        x1 = y1 = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((PixelAt(&BackBuffer, x, y) & 0xFFFFFF) != 0) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
    }
    std::string face;
    DDSURFACEDATA windowPic;
    std::unique_ptr<Font> font;
    std::vector<std::string> savedTerms;
};

}  // namespace

TEST_F(StageResultsDrawing, TheWindowFitsTheShownRows) {
    struct Case {
        const char* what;
        std::vector<int> shown;
        std::int32_t values[5];
        int width, height;  // dots; 0: nothing drawn
    };
    // Width is (widest value + longest label + 3) * 16 and height 16 per row; 6123 prints as
    // "01:01.23", 8 characters.
    const Case cases[] = {
        // "クリア時間": 5 characters, at least 8 digits.
        {"clear time only", {2}, {0, 0, 6123, 0, 0}, (8 + 5 + 3) * 16, 16},
        // "残り時間" 4 characters, the score of 6 digits.
        {"score and time", {0, 1}, {123456, 99, 0, 0, 0}, (6 + 4 + 3) * 16, 32},
        {"nothing", {}, {1, 1, 1, 1, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        DDClearSurface(&BackBuffer, 0);
        cStageResults r;
        for (int k : c.shown) r.shown[k] = true;
        for (int k = 0; k < 5; ++k) r.values[k] = c.values[k];
        DrawStageResults(&BackBuffer, 8, 8, r);
        int x0, y0, x1, y1;
        Box(x0, y0, x1, y1);
        if (c.width == 0) {
            EXPECT_EQ(x1, -1) << c.what;
            continue;
        }
        // The window's one-dot frame lies around it.
        EXPECT_EQ(x0, 7) << c.what;
        EXPECT_EQ(y0, 7) << c.what;
        EXPECT_EQ(x1 - x0 + 1, c.width + 2) << c.what;
        EXPECT_EQ(y1 - y0 + 1, c.height + 2) << c.what;
    }
}

TEST(Ranking, ResultRowsFollowTheStageAndThePlayMode) {
    const auto saved = SystemData.m_vModes;
    SystemData.m_vModes.assign(4, cSysModeFlags());
    SystemData.m_vModes[1].m_bRanking = 1;
    SystemData.m_vModes[1].m_bbRankItems = {1, 0, 1, 0, 0};
    const std::vector<std::int32_t> stage = {1, 1, 0, 0, 1};
    cStageResults r;
    // Outside a stage file a row shows only where the stage switch and the mode's rank item are
    // both set: {1,1,0,0,1} with {1,0,1,0,0} leaves row 0.
    ChooseResultRows(r, stage, false, 1);
    EXPECT_EQ(std::vector<bool>(r.shown, r.shown + 5), (std::vector<bool>{true, false, false, false, false}));
    ChooseResultRows(r, stage, true, 1);  // a stage file shows every switch of the stage
    EXPECT_EQ(std::vector<bool>(r.shown, r.shown + 5), (std::vector<bool>{true, true, false, false, true}));
    // With the mode's ranking off and no stage file, no row is shown.
    SystemData.m_vModes[1].m_bRanking = 0;
    ChooseResultRows(r, stage, false, 1);
    EXPECT_EQ(std::vector<bool>(r.shown, r.shown + 5), (std::vector<bool>(5, false)));
    SystemData.m_vModes = saved;
}
