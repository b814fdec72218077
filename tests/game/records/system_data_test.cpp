/*
 * Tests the system data record as a whole: its defaults for a new project, the per-version table
 * of registered fields, and reading files of old and current versions. It also covers the clean-up
 * of music entries, the small queries the record answers, and how loading and saving react to
 * damaged, newer, missing or refused files. Expected files come from the fixture's SystemFile,
 * which takes a version, the lists, a function that gives each field row's value, and a title.
 * Loads go through LoadSystemData or Load, and saves through Save or SaveFile, all on relative
 * paths in the fixture's temporary directory.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/records/record_lists.h"
#include "game/records/setting_names.h"
#include "game/records/system_data.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"
#include "system_data_fixture.h"

using namespace sysdata_fixture;
using testing_support::Bytes;
using testing_support::TempDir;

namespace {

class SystemDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
        // Clearing the recorded message boxes lets each test count only the ones it causes.
        platform::ClearShownMessageBoxes();
        // The global database's music list is saved here and restored in TearDown, because the
        // music test resizes it.
        bgm_ = Database.m_vBgm;
    }
    void TearDown() override { Database.m_vBgm = bgm_; }

    static std::vector<unsigned char> Written(cSystemData& d) {
        // Unlike the sub-record helper, this keeps the whole file, version header included.
        EXPECT_EQ(d.Save("out.dat"), 1);
        return testing_support::ReadBytes("out.dat");
    }
    // Passed to SystemFile as the value function, so every field carries its row's default.
    static std::int32_t Default(std::size_t row) { return Fields()[row].def; }

    TempDir dir;
    std::vector<cEdBgm> bgm_;
};

// Comparing one list at a time makes a failure name the list that differs.
void ExpectLists(const Lists& got, const Lists& want) {
    EXPECT_EQ(got.stock, want.stock);
    EXPECT_EQ(got.stockReset, want.stockReset);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.lives, want.lives);
    EXPECT_EQ(got.infiniteLives, want.infiniteLives);
    EXPECT_EQ(got.modes, want.modes);
    EXPECT_EQ(got.terms, want.terms);
    EXPECT_EQ(got.sounds, want.sounds);
    EXPECT_EQ(got.bgm, want.bgm);
    EXPECT_EQ(got.bgmLoop, want.bgmLoop);
    EXPECT_EQ(got.titleMenu, want.titleMenu);
    EXPECT_EQ(got.worldMapMenu, want.worldMapMenu);
    EXPECT_EQ(got.optionMenu, want.optionMenu);
    EXPECT_EQ(got.rankingKinds, want.rankingKinds);
    EXPECT_EQ(got.options, want.options);
}

}  // namespace

TEST_F(SystemDataTest, NewProjectHasTheDefaults) {
    cSystemData d;
    EXPECT_EQ(d.m_strTitle, "");
    // Rows with neither a member nor a colour index are read into the scratch field and not kept,
    // so there is nothing to compare for them.
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        if (Fields()[i].member || Fields()[i].rgb >= 0) {
            EXPECT_EQ(Get(d, Fields()[i]), Fields()[i].def) << "field " << i;
        }
    }
    ExpectLists(ListsOf(d), DefaultLists());
    // The one text option keeps a number default of 0.
    EXPECT_EQ(d.m_vIniOptions[8].m_nKind, cSysOption::kText);
    EXPECT_EQ(d.m_vIniOptions[8].m_nDefault, 0);
}

TEST_F(SystemDataTest, NewRecordWritesTheCurrentLayout) {
    cSystemData d;
    auto bytes = Written(d);
    // The whole file must equal the fixture's default layout. The header and the position of the
    // title block are then checked by hand.
    EXPECT_EQ(bytes, SystemFile(921, DefaultLists(), Default));
    // Version, 89 fields of 347 bytes, then one string: the empty title.
    ASSERT_GT(bytes.size(), 8u + 347u + 8u);
    Bytes head;
    head.I32(921).I32(89);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8), head.data);
    // The title block starts at offset 8 + 347 = 355, straight after the field bytes.
    Bytes title;
    title.I32(1).I32(1);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 8 + 347, bytes.begin() + 8 + 347 + 8), title.data);
}

// Every version registers exactly the fields it stores, in file order.
TEST_F(SystemDataTest, FieldsOfEveryVersion) {
    cSystemData d;
    // RegisterFields rebuilds the table on the same record for each version in turn, so each pass
    // also proves that the previous registration leaves no entries behind.
    for (std::uint32_t v = 0; v <= 921; ++v) {
        d.RegisterFields(v);
        std::vector<const void*> want;
        for (const FieldRow& row : Fields()) {
            // Rows a version lacks are skipped. A stored row the record does not keep must point
            // at the scratch field, so its bytes are consumed without landing in a member.
            if (!Stored(row, v)) continue;
            if (row.member)
                want.push_back(&(d.*row.member));
            else if (row.rgb >= 0)
                want.push_back(&d.m_rgbTransparent[row.rgb]);
            else
                want.push_back(ScratchField());
        }
        std::vector<const void*> got;
        for (const FieldEntry& e : d.Fields()) got.push_back(e.address);
        ASSERT_EQ(got, want) << "version " << v;
        ASSERT_EQ(d.Strings().size(), 1u);
        EXPECT_EQ(d.Strings()[0].address, &d.m_strTitle);
    }
    // After the loop the table is the one for 921: 89 entries whose count times size adds up to
    // 347 bytes, the figure the layout test relies on.
    std::size_t bytes = 0;
    for (const FieldEntry& e : d.Fields()) bytes += static_cast<std::size_t>(e.count * e.size);
    EXPECT_EQ(d.Fields().size(), 89u);
    EXPECT_EQ(bytes, 347u);
}

TEST_F(SystemDataTest, CurrentFileReadsIntoItsMembersAndWritesBackByteForByte) {
    // Every field a different value, lists unlike the defaults, a CR in a
    // term (string lists keep it).
    Lists l = DefaultLists();
    l.stock.assign(25, 3);
    l.stockReset.assign(2, 1);
    l.status.resize(2);
    l.status[1] = {0, 1, 9, 1, 250, 1, "HP"};
    l.lives = {1, 2, 3, 4, 5};
    l.modes = {{1, {1, 0, 1}}, {0, {1}}};
    l.terms = {"a\r\nb", ""};
    l.sounds = {"se\\a.wav"};
    l.bgm = {1, 0, 1, 0};
    l.bgmLoop = {0, 1};
    l.titleMenu = {{0, "t"}};
    l.worldMapMenu = {};
    l.rankingKinds = {"x", "y", "z", "w", "v"};
    l.options = {{1, "Key", 7, "text"}};
    // Row i holds 1000 + i, so no two fields are equal and any field read into the wrong member
    // shows up.
    auto value = [](std::size_t row) { return static_cast<std::int32_t>(1000 + row); };
    auto file = SystemFile(921, l, value, "My Game");
    testing_support::WriteBytes("in.dat", file);

    cSystemData d;
    ASSERT_EQ(LoadSystemData(d, "in.dat"), 1);
    EXPECT_EQ(d.m_strTitle, "My Game");
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        const FieldRow& row = Fields()[i];
        // Colour components keep only the low byte: row 0 would give 1000 & 0xFF = 232.
        if (row.rgb >= 0) {
            EXPECT_EQ(Get(d, row), value(i) & 0xFF) << "field " << i;
        } else if (row.member) {
            EXPECT_EQ(Get(d, row), value(i)) << "field " << i;
        }
    }
    ExpectLists(ListsOf(d), l);
    // Writing back must reproduce the input exactly, lists and title included.
    EXPECT_EQ(Written(d), file);
}

TEST_F(SystemDataTest, ListsAnOlderFileLacksKeepTheirDefaults) {
    // 673: no ranking kinds; written back, the file carries them.
    testing_support::WriteBytes("673.dat", SystemFile(673, ListsOfVersion(673), Default));
    cSystemData d;
    d.m_vRankingKinds = {"kept"};
    ASSERT_EQ(d.Load("673.dat"), 1);
    EXPECT_EQ(d.m_vRankingKinds, std::vector<std::string>{"kept"});
    // A fresh record keeps the default kinds, and Save writes them, so rereading the saved file
    // finds them.
    cSystemData fresh;
    ASSERT_EQ(fresh.Load("673.dat"), 1);
    EXPECT_EQ(fresh.m_vRankingKinds, DefaultLists().rankingKinds);
    cSystemData reread;
    fresh.Save("again.dat");
    ASSERT_EQ(reread.Load("again.dat"), 1);
    EXPECT_EQ(reread.m_vRankingKinds, DefaultLists().rankingKinds);

    // 185: no mode records, the four defaults stay (their last two items
    // are switched off only for files older than 181).
    Lists l185 = ListsOfVersion(185);
    // With the modes cleared, the 185 file carries no mode records, so the record's defaults must
    // come through untouched.
    l185.modes.clear();
    testing_support::WriteBytes("185.dat", SystemFile(185, l185, Default));
    cSystemData old;
    ASSERT_EQ(old.Load("185.dat"), 1);
    EXPECT_EQ(ListsOf(old).modes, DefaultLists().modes);
}

TEST_F(SystemDataTest, DroppedFieldOfVersions221To259IsConsumed) {
    auto value = [](std::size_t row) { return static_cast<std::int32_t>(500 + row); };
    // The row of m_bCompat212 is found by scanning the table, so the test does not depend on where
    // it sits.
    std::size_t compat212 = 0;
    while (Fields()[compat212].member != &cSystemData::m_bCompat212) ++compat212;
    // 220 and 260 lie on either side of the range, and 221, 230 and 259 fall inside it. In every
    // case the compat field, the title and the terms must land where they belong.
    for (std::uint32_t v : {220u, 221u, 230u, 259u, 260u}) {
        auto file = SystemFile(v, ListsOfVersion(v), value, "T");
        testing_support::WriteBytes("old.dat", file);
        cSystemData d;
        ASSERT_EQ(d.Load("old.dat"), 1) << v;
        EXPECT_EQ(d.m_bCompat212, value(compat212)) << v;
        EXPECT_EQ(d.m_strTitle, "T") << v;
        EXPECT_EQ(d.m_vTerms, DefaultLists().terms) << v;
    }
}

TEST_F(SystemDataTest, NormalizeDropsMusicTheDatabaseDoesNotHave) {
    // With n music entries in the database, only indices 0 to n-1 survive. Negative values and
    // values of n or more become 0, so with three entries 3 turns into 0, and with one entry 1
    // does too.
    struct Case {
        std::size_t entries;
        std::vector<std::int32_t> bgm, want;
    } cases[] = {
        {3, {0, 1, 2, 3}, {0, 1, 2, 0}},
        {3, {-1, 2, -5, 1}, {0, 2, 0, 1}},
        {1, {0, 1, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The global database decides how many music entries exist; TearDown puts the original
        // list back.
        Database.m_vBgm.resize(c.entries);
        Lists l = DefaultLists();
        l.bgm = c.bgm;
        testing_support::WriteBytes("bgm.dat", SystemFile(921, l, Default));
        cSystemData d;
        ASSERT_EQ(d.Load("bgm.dat"), 1);
        EXPECT_EQ(d.m_vSysBgm, c.want);
        // Before writing too.
        cSystemData w;
        // Save applies the same clean-up to the record itself before writing, not only to the
        // bytes.
        w.m_vSysBgm = c.bgm;
        Written(w);
        EXPECT_EQ(w.m_vSysBgm, c.want);
    }
}

TEST_F(SystemDataTest, RankingColumnsAndWarningLevels) {
    cSystemData d;
    d.m_vModes[0].m_bbRankItems = {1, 0, 2, 0, 1};
    d.m_vModes[1].m_bRanking = 0;
    d.m_vModes[3].m_bbRankItems = {1, 1, 1, 1, 1};
    // CountSetFlags counts nonzero rank items, a 2 included. A mode whose ranking is switched off
    // gives 0 whatever its items hold.
    EXPECT_EQ(d.CountSetFlags(kModeStory), 3);
    EXPECT_EQ(d.CountSetFlags(kModeChallenge), 0);
    EXPECT_EQ(d.CountSetFlags(kModeFree), 5);
    EXPECT_EQ(d.CountSetFlags(kModeReplay), 0);

    // With unit 1 the level is a percentage of the maximum: 33% of 100 warns at 33 but not at 34,
    // 50% of 99 (49.5) warns at 49 but not at 50, and a maximum of 0 never warns. With unit 0 the
    // value is compared with the level directly, warning at or below it whatever the maximum,
    // negative levels included.
    struct Case {
        std::int32_t level, unit;
        int value, maximum, want;
    } cases[] = {
        {33, 1, 33, 100, 1}, {33, 1, 34, 100, 0}, {33, 1, 1, 0, 0},   {33, 1, 0, 0, 0},   {50, 1, 49, 99, 1},
        {50, 1, 50, 99, 0},  {10, 0, 10, 0, 1},   {10, 0, 11, 100, 0}, {-1, 0, -2, 5, 1}, {0, 0, 0, 5, 1},
    };
    for (const Case& c : cases) {
        d.m_vStatusItems[2].m_nWarnLevel = c.level;
        d.m_vStatusItems[2].m_nWarnUnit = c.unit;
        EXPECT_EQ(d.CheckThreshold(2, c.value, c.maximum), c.want)
            << c.level << " " << c.unit << " " << c.value << "/" << c.maximum;
    }
}

TEST_F(SystemDataTest, CenteredTermsLeaveRoomForTheCursor) {
    cSystemData d;
    d.m_vTerms[3] = SystemText("あいうえ");   // 4 characters
    d.m_vTerms[4] = SystemText("ab\nかきく");  // the line feed does not count: 5
    d.m_vTerms[5] = SystemText("さしすせそた");  // 6
    // Terms 3 to 5 hold 4, 5 and 6 characters. The expected shifts are 8 per character of the
    // longest term covered (6 gives 48, 5 gives 40, none gives 0), plus 8 when the last argument
    // is 1.
    EXPECT_EQ(d.CenterTextX(320, 3, 3, 1), 320 - 56);
    EXPECT_EQ(d.CenterTextX(320, 3, 3, 0), 320 - 48);
    EXPECT_EQ(d.CenterTextX(320, 3, 2, 0), 320 - 40);
    EXPECT_EQ(d.CenterTextX(100, 3, 0, 1), 100 - 8);
}

TEST_F(SystemDataTest, BadIndexStopsTheProgram) {
    cSystemData d;
    // Index 4 is past the four modes; the call must raise the stop flag.
    d.CountSetFlags(4);
    EXPECT_EQ(StopFlag.load(), 1);
}

TEST_F(SystemDataTest, DamagedOrNewerFilesAreRefusedAndChangeNothing) {
    // Failed loads are reported, so a report file is set up first; ResetLogsForTest at the end of
    // the test pairs with it.
    ReportInit("report.txt");
    cSystemData d;
    d.m_strTitle = "Before";
    d.m_vTerms[0] = "kept";
    d.m_vLives = {1};
    // These are the record's bytes before any failed load; every refused load must leave them
    // unchanged.
    auto before = Written(d);

    const auto good = SystemFile(921, DefaultLists(), Default, "After");
    std::vector<std::vector<unsigned char>> bad;
    // Cut anywhere (the last option ends the file, so every cut is short);
    // every seventh place and the last byte keep the test fast.
    for (std::size_t n = 0; n < good.size(); n += 7) bad.emplace_back(good.begin(), good.begin() + static_cast<long>(n));
    bad.emplace_back(good.begin(), good.end() - 1);
    // Counts the rest of the file cannot hold.
    for (std::int32_t count : {-1, 0x7FFFFFFF, 100000}) {
        Lists l = DefaultLists();
        l.termsCount = count;
        bad.push_back(SystemFile(921, l, Default));
        l = DefaultLists();
        l.optionsCount = count;
        bad.push_back(SystemFile(921, l, Default));
    }
    // More fields than the version has.
    auto extra = good;
    // Byte 4 is the low byte of the little-endian field count, so 89 becomes 90.
    extra[4] = 90;
    bad.push_back(extra);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        testing_support::WriteBytes("bad.dat", bad[i]);
        platform::ClearShownMessageBoxes();
        // Each case starts with the stop flag and the message list cleared, so exactly one failure
        // message can be counted for it.
        StopFlag = 0;
        EXPECT_EQ(LoadSystemData(d, "bad.dat"), 0) << i;
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << i;
        EXPECT_EQ(boxes[0].text, "bad.dat の読み込みに失敗しました！") << i;
    }
    StopFlag = 0;
    EXPECT_EQ(Written(d), before);

    // Newer, and missing.
    auto newer = good;
    // 921 is 0x399, so raising the low byte from 153 to 154 gives 922.
    newer[0] = 154;  // 922
    testing_support::WriteBytes("new.dat", newer);
    platform::ClearShownMessageBoxes();
    EXPECT_EQ(LoadSystemData(d, "new.dat"), 0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text,
              "new.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。");
    // A missing file also fails, and neither failure changes the record.
    EXPECT_EQ(LoadSystemData(d, "none.dat"), 0);
    EXPECT_EQ(Written(d), before);

    // The good file loads.
    testing_support::WriteBytes("good.dat", good);
    EXPECT_EQ(LoadSystemData(d, "good.dat"), 1);
    EXPECT_EQ(d.m_strTitle, "After");
    engine::ResetLogsForTest();
}

TEST_F(SystemDataTest, SaveFileWritesAllOrOnlyAnOutdatedFile) {
    std::filesystem::create_directories("data");
    cSystemData sys;
    sys.m_strTitle = "first";
    ASSERT_EQ(sys.SaveFile(false), 1);
    const auto first = testing_support::ReadBytes("data/System.dat");
    ASSERT_GE(first.size(), 4u);
    // The version is stored little-endian: 3 * 256 + 0x99 = 921.
    EXPECT_EQ(std::vector<unsigned char>(first.begin(), first.begin() + 4), (std::vector<unsigned char>{0x99, 3, 0, 0}));

    // Current file: only-outdated leaves it.
    sys.m_strTitle = "second";
    // With true, a file that already has the current version is left alone, so the new title is
    // not written.
    EXPECT_EQ(sys.SaveFile(true), 1);
    EXPECT_EQ(testing_support::ReadBytes("data/System.dat"), first);

    // A file of 900 is rewritten.
    auto old = first;
    // 0x384 is 900, an older version, so the same call rewrites the file with the current title.
    old[0] = 0x84;
    testing_support::WriteBytes("data/System.dat", old);
    EXPECT_EQ(sys.SaveFile(true), 1);
    cSystemData back;
    ASSERT_EQ(back.Load("data/System.dat"), 1);
    EXPECT_EQ(back.m_strTitle, "second");

    // A missing file is not created by the upgrade.
    std::filesystem::remove("data/System.dat");
    // The only-outdated mode reports success but creates nothing when there is no file.
    EXPECT_EQ(sys.SaveFile(true), 1);
    EXPECT_FALSE(std::filesystem::exists("data/System.dat"));

    // A refused write is reported and keeps the old file.
    ASSERT_EQ(sys.SaveFile(false), 1);
    const auto kept = testing_support::ReadBytes("data/System.dat");
    sys.m_strTitle = "third";
    // A raised stop flag makes the save refuse: SaveFile returns 0 and the previous bytes stay.
    StopFlag = 1;
    EXPECT_EQ(sys.SaveFile(false), 0);
    StopFlag = 0;
    EXPECT_EQ(testing_support::ReadBytes("data/System.dat"), kept);
}

TEST_F(SystemDataTest, ChoiceListsNameTheNewProjectsSettings) {
    cSystemData d;
    EXPECT_STREQ(SystemFontNames[d.m_nFont], "ＭＳ Ｐゴシック");
    EXPECT_STREQ(CharaDrawTypeNames[d.m_nDrawType], "速度重視");
    EXPECT_STREQ(BitmapColourNames[d.m_nBmpColors], "256色(8bit) カラーパレットあり");
    EXPECT_STREQ(D3DFullScreenDepthNames[d.m_nD3DAutoBpp], "32bit(1677万色)");
    EXPECT_STREQ(DDFullScreenDepthNames[d.m_nDDAutoBpp], "8bit(256色)");

    struct Case {
        const char* const* list;
        std::vector<std::string> texts;
    } cases[] = {
        {CharaDrawTypeNames, {"速度重視", "互換性重視"}},
        {BitmapColourNames, {"256色(8bit) カラーパレットあり", "1677万色(24bit) カラーパレットなし"}},
        {D3DFullScreenDepthNames, {"32bit(1677万色)", "16bit(32768色)"}},
        {DDFullScreenDepthNames, {"32bit(1677万色)", "16bit(32768色)", "8bit(256色)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Each name list ends with an empty string, which the loop uses to find its length.
        for (int i = 0; c.list[i][0] != '\0'; ++i) got.push_back(c.list[i]);
        EXPECT_EQ(got, c.texts);
    }
    // Sample indices spread across the font list, each with the face name it must give.
    const std::pair<int, const char*> fonts[] = {
        {0, "System"}, {18, "Arial"}, {59, "ＭＳ ゴシック"}, {61, "MS UI Gothic"}, {99, "Vrinda"}, {100, "メイリオ"}, {120, "OCRB"}};
    for (auto [index, face] : fonts) EXPECT_STREQ(SystemFontNames[index], face) << index;
}
