// Database records read into records made for reading (without the lists
// that reading replaces), into copies of default records and into records
// that keep their registrations: all three end alike for whole records, for
// every cut of them and at older versions; tables of records of every list
// size and of long strings read as written; list elements stored in every
// shape read as their record reads them, damaged ones refused; a table's
// room taken once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "database_test_support.h"
#include "heap_counter.h"
#include "engine/core/log.h"
#include "game/records/anime_records.h"
#include "game/records/database.h"
#include "game/records/effect_records.h"
#include "game/records/graphic_records.h"
#include "game/records/media_records.h"

using testing_support::Bytes;
using testing_support::TempDir;

namespace {

class RecordReadPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
    }
    void TearDown() override { SetDataVersion(921, 1); }
    TempDir dir;
};

struct Outcome {
    bool damaged = false;
    std::size_t left = 0;
    std::vector<unsigned char> written;
};

// Reads the record from the file's bytes and writes it to `out` (one file
// collects every record written for a comparison).
template <class T>
Outcome ReadFrom(T& record, const std::vector<unsigned char>& file, DataFile* out) {
    DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(file.begin(), file.end()), "mem");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    record.Read(f);
    Outcome result{f->Damaged(), f->Remaining(), {}};
    CloseDataFile(f);
    const std::size_t from = out->Bytes().size();
    record.Write(out);
    result.written.assign(out->Bytes().begin() + static_cast<std::ptrdiff_t>(from), out->Bytes().end());
    return result;
}

// Reads every cut of `body` (a file of `version`) three ways and compares.
template <class T>
void ExpectAlikeAtEveryCut(std::uint32_t version, const Bytes& body, const char* what) {
    Bytes whole;
    whole.I32(static_cast<std::int32_t>(version)).Raw(body.data);
    DataFile* out = CreateDataFile("written.tmp");
    ASSERT_NE(out, nullptr);
    for (std::size_t cut = 4; cut <= whole.data.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << what << " at " << version << " cut " << cut << " of " << whole.data.size());
        const std::vector<unsigned char> file(whole.data.begin(), whole.data.begin() + static_cast<std::ptrdiff_t>(cut));
        T forReading = MakeReadTarget<T>();
        const T def = MakeDefaultRecord<T>();
        T copy(def);
        T registered;
        registered.RegisterFields(DataVersion);
        const Outcome a = ReadFrom(forReading, file, out);
        const Outcome b = ReadFrom(copy, file, out);
        const Outcome c = ReadFrom(registered, file, out);
        EXPECT_EQ(a.damaged, cut < whole.data.size());
        EXPECT_EQ(a.damaged, b.damaged);
        EXPECT_EQ(a.damaged, c.damaged);
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.left, c.left);
        EXPECT_FALSE(a.written.empty());
        EXPECT_EQ(a.written, b.written);
        EXPECT_EQ(a.written, c.written);
    }
    CloseDataFile(out);
}

Bytes& Pattern(Bytes& b, int cell) { return b.I32(3).I32(cell).I32(cell + 1).I32(cell & 1).I32(0); }

Bytes& Anime921(Bytes& b, const std::string& name, int patterns) {
    b.I32(3).I16(-7).U8(2).I16(300).I32(1).Str(name).I32(patterns);
    for (int i = 0; i < patterns; ++i) Pattern(b, 10 * i + 1);
    return b;
}

Bytes& SwordPos921(Bytes& b, int base) {
    b.I32(10);
    for (int i = 0; i < 10; ++i) b.I32(base + i);
    return b.I32(0);
}

}  // namespace

TEST_F(RecordReadPathsTest, RecordsMadeForReadingEndAsDefaultRecordsAtEveryCut) {
    for (int patterns : {0, 1, 3}) {
        Bytes anime;
        Anime921(anime, "walk\r\n", patterns);
        ExpectAlikeAtEveryCut<cEdAnime>(921, anime, "anime");
        Bytes old;
        old.I32(0).I32(1).Str("old").I32(patterns);
        for (int i = 0; i < patterns; ++i) Pattern(old, i);
        ExpectAlikeAtEveryCut<cEdAnime>(54, old, "anime before its sample fields");
    }
    for (int animes : {0, 2, 4}) {
        Bytes set;
        set.I32(3).I32(5).I32(6).I32(7).I32(1).Str("set").I32(animes);
        for (int i = 0; i < animes; ++i) Anime921(set, "a" + std::to_string(i), i);
        ExpectAlikeAtEveryCut<cEdAnimeSet>(921, set, "set");
        Bytes old;
        old.I32(2).I32(5).I32(6).I32(1).Str("old set").I32(animes);
        for (int i = 0; i < animes; ++i) old.I32(0).I32(1).Str("o").I32(0);
        ExpectAlikeAtEveryCut<cEdAnimeSet>(127, old, "set of two base animations");
    }
    for (int positions : {0, 1, 2}) {
        Bytes sword;
        sword.I32(1).I32(1).I32(3).Str("sword").Str("left.bmp").Str("right.bmp").I32(positions);
        for (int i = 0; i < positions; ++i) SwordPos921(sword, 100 * i);
        ExpectAlikeAtEveryCut<cEdSwordType>(921, sword, "sword");
        Bytes old;
        old.I32(0).I32(3).Str("s").Str("").Str("r").I32(positions);
        for (int i = 0; i < positions; ++i) {
            old.I32(8);
            for (int k = 0; k < 8; ++k) old.I32(i + k);
            old.I32(0);
        }
        ExpectAlikeAtEveryCut<cEdSwordType>(137, old, "sword before the flips");
    }
    for (int frames : {0, 1, 3}) {
        Bytes effect;
        effect.I32(4).I32(1).I32(48).I32(16).I32(1).I32(2).Str("fx").Str("fx.bmp").I32(frames);
        for (int i = 0; i < frames; ++i) effect.I32(2).I32(i).I32(i + 5).I32(0);
        ExpectAlikeAtEveryCut<cEdEffect>(921, effect, "effect");
    }
    Bytes bmp;
    bmp.I32(3).I32(1).I32(1).I32(3).I32(2).Str("giant").Str("giant.bmp");
    ExpectAlikeAtEveryCut<cEdCharaExcBmp>(921, bmp, "bitmap");
    Bytes oldBmp;
    oldBmp.I32(0).I32(2).Str("b").Str("b.bmp");
    ExpectAlikeAtEveryCut<cEdCharaExcBmp>(151, oldBmp, "bitmap before the name flag");
    Bytes entry;
    entry.I32(1).I32(1).I32(2).Str("name").Str("bmp\\picture\\a long file name.bmp");
    ExpectAlikeAtEveryCut<cEdPicture>(921, entry, "picture");
    ExpectAlikeAtEveryCut<cEdSound>(921, entry, "sound");
    Bytes bgm;
    bgm.I32(2).I32(1).I32(40).I32(2).Str("bgm").Str("bgm\\b.ogg");
    ExpectAlikeAtEveryCut<cEdBgm>(921, bgm, "music");
    ExpectAlikeAtEveryCut<cEdBgm>(813, entry, "music before its volume");
    Bytes fx;
    fx.I32(2).I32(4).I32(1).I32(2).I32(3).I32(4).I32(5).I32(1).Str("shake");
    ExpectAlikeAtEveryCut<cEdCharaEffect>(921, fx, "chara effect");
    ExpectAlikeAtEveryCut<cEdScrEffect>(921, fx, "screen effect");
    ExpectAlikeAtEveryCut<cEdCharaEffect>(500, fx, "chara effect before roughness");
    ExpectAlikeAtEveryCut<cEdScrEffect>(500, fx, "screen effect before roughness");
    // Nothing stored: every member keeps the default it was made with.
    Bytes none;
    none.I32(0).I32(0);
    Bytes noneWithList = none;
    noneWithList.I32(0);
    ExpectAlikeAtEveryCut<cEdAnime>(921, noneWithList, "empty anime");
    ExpectAlikeAtEveryCut<cEdAnimeSet>(921, noneWithList, "empty set");
    ExpectAlikeAtEveryCut<cEdSwordType>(921, noneWithList, "empty sword");
    ExpectAlikeAtEveryCut<cEdEffect>(921, noneWithList, "empty effect");
    ExpectAlikeAtEveryCut<cEdAnimePattern>(921, none, "empty pattern");
    ExpectAlikeAtEveryCut<cEdSwordPos>(921, none, "empty sword position");
    ExpectAlikeAtEveryCut<cEdEffectFrame>(921, none, "empty frame");
    ExpectAlikeAtEveryCut<cEdCharaExcBmp>(921, none, "empty bitmap");
    ExpectAlikeAtEveryCut<cEdPicture>(921, none, "empty picture");
    ExpectAlikeAtEveryCut<cEdBgm>(921, none, "empty music");
    ExpectAlikeAtEveryCut<cEdCharaEffect>(921, none, "empty chara effect");
    ExpectAlikeAtEveryCut<cEdScrEffect>(921, none, "empty screen effect");
    // The defaults by hand: shifts 4 and 8, a volume of 100, flip x on.
    cEdAnimeSet set = MakeReadTarget<cEdAnimeSet>();
    EXPECT_EQ(set.m_nShiftInvincible, 4);
    EXPECT_EQ(set.m_nShiftBlock, 8);
    EXPECT_TRUE(set.m_vAnime.empty());
    EXPECT_EQ(MakeReadTarget<cEdBgm>().m_nVolume, 100);
    EXPECT_EQ(MakeReadTarget<cEdSwordPos>().m_nFlipX, 1);
    EXPECT_EQ(MakeReadTarget<cEdEffect>().m_nWidth, 32);
    EXPECT_EQ(MakeReadTarget<cEdCharaExcBmp>().m_nGiantSize, 2);
    EXPECT_EQ(MakeReadTarget<cEdCharaEffect>().m_nKind, 1);
}

// A table of animations whose pattern lists have every length from 0 to 5
// and whose names straddle the short-string buffer, with CRs and an early
// NUL, read into an empty table and over a longer one.
TEST_F(RecordReadPathsTest, TablesOfEveryListSizeAndLongNamesReadAsWritten) {
    struct Entry {
        std::string stored;  // without the NUL that ends it
        std::string name;    // as read: up to the first NUL, no CRs
        int patterns;
    };
    const std::vector<Entry> entries = {
        {"", "", 0},
        {"a", "a", 1},
        {"seven77", "seven77", 2},
        {"fifteen chars15", "fifteen chars15", 3},
        {"sixteen chars 16", "sixteen chars 16", 4},
        {"line one\r\nline two\r\n", "line one\nline two\n", 5},
        {std::string("cut\0after the NUL", 18), "cut", 0},
        {std::string(300, 'x') + "\r", std::string(300, 'x'), 1},
    };
    Bytes records;
    for (const Entry& e : entries) {
        records.I32(3).I16(1).U8(0).I16(2).I32(1).Str(e.stored).I32(e.patterns);
        for (int i = 0; i < e.patterns; ++i) Pattern(records, 100 + i);
    }
    const Bytes file = database_test::TableFile(921, static_cast<std::int32_t>(entries.size()), records);
    testing_support::WriteBytes("anime.dat", file.data);
    for (std::size_t before : {std::size_t{0}, std::size_t{3}, std::size_t{12}}) {
        std::vector<cEdAnime> table(before);
        for (auto& a : table) {
            a.m_strName = "old name longer than the short buffer";
            a.m_vPattern.resize(6);
        }
        ASSERT_EQ(ReadTableFile(table, "anime.dat"), 1) << before;
        ASSERT_EQ(table.size(), entries.size()) << before;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const cEdAnime& a = table[i];
            EXPECT_EQ(a.m_strName, entries[i].name) << before << " entry " << i;
            EXPECT_EQ(a.m_nSampleNo, 1);
            EXPECT_EQ(a.m_cSampleKind, 0);
            EXPECT_EQ(a.m_nSampleCell, 2);
            ASSERT_EQ(a.m_vPattern.size(), static_cast<std::size_t>(entries[i].patterns)) << before << " entry " << i;
            for (int k = 0; k < entries[i].patterns; ++k) {
                EXPECT_EQ(a.m_vPattern[k].m_nCell, 100 + k);
                EXPECT_EQ(a.m_vPattern[k].m_nTime, 101 + k);
                EXPECT_EQ(a.m_vPattern[k].m_nExecCmd, k & 1);
            }
        }
    }
}

// A table file cut at every byte is refused and the table keeps what it held.
TEST_F(RecordReadPathsTest, TablesCutAtEveryByteAreRefusedAndKeptAsTheyWere) {
    Bytes records;
    records.I32(2).I32(1).I32(80).I32(2).Str("first").Str("bgm\\first.ogg");
    records.I32(2).I32(0).I32(60).I32(2).Str("").Str("bgm\\a name past the short buffer.ogg");
    const Bytes whole = database_test::TableFile(921, 2, records);
    for (std::size_t cut = 0; cut < whole.data.size(); ++cut) {
        testing_support::WriteBytes("bgm.dat",
                                    std::vector<unsigned char>(whole.data.begin(), whole.data.begin() + static_cast<std::ptrdiff_t>(cut)));
        std::vector<cEdBgm> table(1);
        table[0].m_strName = "kept";
        table[0].m_nVolume = 33;
        EXPECT_EQ(ReadTableFile(table, "bgm.dat"), 0) << cut;
        ASSERT_EQ(table.size(), 1u) << cut;
        EXPECT_EQ(table[0].m_strName, "kept") << cut;
        EXPECT_EQ(table[0].m_nVolume, 33) << cut;
    }
    testing_support::WriteBytes("bgm.dat", whole.data);
    std::vector<cEdBgm> table;
    ASSERT_EQ(ReadTableFile(table, "bgm.dat"), 1);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].m_nNameFromFile, 1);
    EXPECT_EQ(table[0].m_nVolume, 80);
    EXPECT_EQ(table[0].m_strFile, "bgm\\first.ogg");
    EXPECT_EQ(table[1].m_nVolume, 60);
    EXPECT_EQ(table[1].m_strFile, "bgm\\a name past the short buffer.ogg");
}

namespace {

// The ten fields of a sword position as read, in file order.
std::vector<std::int32_t> PositionFields(const cEdSwordPos& p) {
    return {p.m_nOffsetX, p.m_nOffsetY, p.m_nFlipX, p.m_nFlipY, p.m_nDir,
            p.m_nSrcX,    p.m_nSrcY,    p.m_nWidth, p.m_nHeight, p.m_nTime};
}

// A sword type of the current version with the positions given as bytes.
Bytes SwordWithPositions(int count, const Bytes& positions) {
    Bytes sword;
    sword.I32(1).I32(0).I32(3).Str("sword").Str("").Str("").I32(count).Raw(positions.data);
    return sword;
}

}  // namespace

// Positions of a list stored every way a record may be: all fields, fewer
// fields than known, a string count below zero; read into new elements and
// over elements that keep their registrations, each as its record reads it.
TEST_F(RecordReadPathsTest, ListElementsOfEveryStoredShapeReadAsTheirRecordHasThem) {
    Bytes positions;
    positions.I32(10);
    for (int k = 1; k <= 10; ++k) positions.I32(k);
    positions.I32(0);
    positions.I32(3).I32(21).I32(22).I32(23).I32(0);
    positions.I32(10);
    for (int k = 31; k <= 40; ++k) positions.I32(k);
    positions.I32(-1);
    positions.I32(10);
    for (int k = 41; k <= 50; ++k) positions.I32(k);
    positions.I32(0);
    // A second sword type after it, with a long name: the file is long enough
    // for the list's room to be taken whole.
    Bytes swords = SwordWithPositions(4, positions);
    swords.I32(1).I32(0).I32(3).Str(std::string(4096, 'n')).Str("").Str("").I32(0);
    testing_support::WriteBytes("sword.dat", database_test::TableFile(921, 2, swords).data);
    const std::vector<std::vector<std::int32_t>> expected = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {21, 22, 23, 0, 0, 0, 0, 0, 0, 0},
        {31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
        {41, 42, 43, 44, 45, 46, 47, 48, 49, 50},
    };
    // The second read into new elements finds the positions' offsets the
    // first one left: a list not stored as plain records alone is still read
    // element by element.
    for (bool over : {false, false, true}) {
        std::vector<cEdSwordType> table;
        if (over) {
            table.resize(1);
            table[0].m_vPos.resize(6);
            for (auto& p : table[0].m_vPos) {
                p.m_nSrcX = 99;
                p.RegisterFields(DataVersion);
            }
        }
        ASSERT_EQ(ReadTableFile(table, "sword.dat"), 1) << over;
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[0].m_strName, "sword");
        EXPECT_EQ(table[1].m_strName, std::string(4096, 'n'));
        EXPECT_TRUE(table[1].m_vPos.empty());
        ASSERT_EQ(table[0].m_vPos.size(), expected.size()) << over;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(PositionFields(table[0].m_vPos[i]), expected[i]) << over << " position " << i;
    }
}

// A list of positions stored as plain records alone, read into new elements
// with the positions' offsets unknown and then known: the same fields, and
// the record after the list read from where the list ends.
TEST_F(RecordReadPathsTest, PlainListsReadTheSameWithTheirOffsetsKnown) {
    Bytes positions;
    for (int e = 0; e < 3; ++e) {
        positions.I32(10);
        for (int k = 1; k <= 10; ++k) positions.I32(10 * e + k);
        positions.I32(e == 1 ? -1 : 0);
    }
    Bytes swords = SwordWithPositions(3, positions);
    swords.I32(1).I32(0).I32(3).Str(std::string(4096, 'n')).Str("").Str("").I32(0);
    testing_support::WriteBytes("sword.dat", database_test::TableFile(921, 2, swords).data);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<cEdSwordType> table;
        ASSERT_EQ(ReadTableFile(table, "sword.dat"), 1) << pass;
        ASSERT_EQ(table.size(), 2u) << pass;
        ASSERT_EQ(table[0].m_vPos.size(), 3u) << pass;
        EXPECT_EQ(PositionFields(table[0].m_vPos[0]), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(PositionFields(table[0].m_vPos[1]),
                  (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
        EXPECT_EQ(PositionFields(table[0].m_vPos[2]),
                  (std::vector<std::int32_t>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
        EXPECT_FALSE(table[0].m_vPos[0].Registered());
        EXPECT_EQ(table[1].m_strName, std::string(4096, 'n')) << pass;
    }
}

// A list element storing a string its record does not know, more fields than
// it knows, or cut short: the table is refused and kept, with the line that
// names the damage where there is one.
TEST_F(RecordReadPathsTest, DamagedListElementsAreRefusedWithTheirReportLine) {
    struct Case {
        const char* what;
        Bytes position;
        const char* logged;
    };
    std::vector<Case> cases;
    Bytes withString;
    withString.I32(10);
    for (int k = 0; k < 10; ++k) withString.I32(k);
    withString.I32(1).Str("x");
    cases.push_back({"a string", withString, "damaged data file sword.dat: a record stores 1 strings, 0 known"});
    Bytes moreFields;
    moreFields.I32(11);
    for (int k = 0; k < 11; ++k) moreFields.I32(k);
    moreFields.I32(0);
    cases.push_back({"eleven fields", moreFields, "damaged data file sword.dat: a record stores 11 fields, 10 known"});
    Bytes cut;
    cut.I32(10).I32(1).I32(2);
    cases.push_back({"cut in its fields", cut, nullptr});
    for (const Case& c : cases) {
        std::remove("report.txt");
        ReportInit("report.txt");
        Bytes positions;
        positions.I32(10);
        for (int k = 0; k < 10; ++k) positions.I32(7);
        positions.I32(0).Raw(c.position.data);
        testing_support::WriteBytes("sword.dat", database_test::TableFile(921, 1, SwordWithPositions(2, positions)).data);
        std::vector<cEdSwordType> table(1);
        table[0].m_strName = "kept";
        EXPECT_EQ(ReadTableFile(table, "sword.dat"), 0) << c.what;
        ASSERT_EQ(table.size(), 1u) << c.what;
        EXPECT_EQ(table[0].m_strName, "kept") << c.what;
        ASSERT_EQ(table[0].m_vPos.size(), 1u) << c.what;
        EXPECT_EQ(table[0].m_vPos[0].m_nTime, 1) << c.what;
        const std::string report = testing_support::ReadText("report.txt");
        if (c.logged) {
            EXPECT_NE(report.find(c.logged), std::string::npos) << c.what << ": " << report;
        }
        EXPECT_EQ(StopFlag.load(), 0) << c.what;
    }
    engine::ResetLogsForTest();
}

// A table of 1,000 sounds, each stored in fewer bytes than it takes in
// memory, is read into one block of room: at its peak the read holds no more
// than the table, the file's bytes and a little over (a table that grew from
// room for its bytes held two blocks of 686 and 1,372 records at once).
TEST_F(RecordReadPathsTest, TablesReadTheirRoomOnce) {
    constexpr int kCount = 1000;
    Bytes records;
    for (int i = 0; i < kCount; ++i) records.I32(1).I32(0).I32(2).Str("").Str("s" + std::to_string(i));
    const Bytes file = database_test::TableFile(921, kCount, records);
    testing_support::WriteBytes("sound.dat", file.data);
    std::vector<cEdSound> table;
    const std::size_t before = testing_support::HeapBytes();
    testing_support::ResetHeapPeak();
    ASSERT_EQ(ReadTableFile(table, "sound.dat"), 1);
    const std::size_t peak = testing_support::HeapPeak() - before;
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(table[0].m_strFile, "s0");
    EXPECT_EQ(table[999].m_strFile, "s999");
    EXPECT_LE(peak, kCount * sizeof(cEdSound) + file.data.size() + 4096) << "peak " << peak;
}
