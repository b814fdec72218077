/*
 * Checks the stored layouts of animations, animation sets, character bitmaps, sword types,
 * effects, character and screen effects, pictures, sounds and Bgm entries. Each is checked as
 * written at version 921 and as read from older versions. Each record shown starts with a count of
 * its fixed fields and then a count of strings, so older and shorter layouts still read, with the
 * fields they lack taking default values in the cases shown. RecordBytes gives the written bytes,
 * ReadRecord reads a given version's bytes, and ExpectRoundTrip checks a write-read cycle. The
 * fixture clears StopFlag and sets version 921 before each test.
 */
#include <gtest/gtest.h>

#include "database_test_support.h"
#include "engine/core/log.h"
#include "game/records/anime_records.h"
#include "game/records/effect_records.h"
#include "game/records/graphic_records.h"
#include "game/records/media_records.h"
#include "platform/sys/text.h"

using database_test::ExpectRoundTrip;
using database_test::ReadRecord;
using database_test::RecordBytes;
using testing_support::Bytes;
using testing_support::TempDir;

namespace {

// Expected names go through platform::Utf8ToCp932 before they are compared with what the records
// hold.
std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

class DatabaseRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // StopFlag is global, so each test starts with it cleared.
        StopFlag = 0;
        SetDataVersion(921, 1);
    }
    TempDir dir;
};

// Bytes of a pattern / an animation as stored at 921 or before 55.
Bytes& Pattern(Bytes& b, int cell, int time, int exec) { return b.I32(3).I32(cell).I32(time).I32(exec).I32(0); }

// Before 55 an animation has an empty field section (count 0) and one string. Pattern i gets cell
// 10 + i and time 2.
Bytes& AnimeV54(Bytes& b, const std::string& name, int patterns) {
    b.I32(0).I32(1).Str(name).I32(patterns);
    for (int i = 0; i < patterns; ++i) Pattern(b, 10 + i, 2, 0);
    return b;
}

// An animation set before 128 holds three shifts 4, 8 and 6, the name, then the given number of
// one-pattern animations named a0, a1 and so on.
Bytes AnimeSetV127(int animes) {
    Bytes b;
    b.I32(3).I32(4).I32(8).I32(6).I32(1).Str("set").I32(animes);
    for (int i = 0; i < animes; ++i) AnimeV54(b, "a" + std::to_string(i), 1);
    return b;
}

}  // namespace

TEST_F(DatabaseRecordTest, AnimeRecordsWriteTheirCurrentLayout) {
    cEdAnimeSet set;
    set.m_strName = "S";
    set.m_nShiftInvincible = 1;
    set.m_nShiftBlock = 2;
    set.m_nShiftFly = 3;
    set.m_vAnime.resize(1);
    cEdAnime& a = set.m_vAnime[0];
    a.m_strName = "A";
    a.m_nSampleNo = -2;
    a.m_cSampleKind = 4;
    a.m_nSampleCell = 300;
    a.m_vPattern[0].m_nCell = 7;
    a.m_vPattern[0].m_nExecCmd = 1;
    Bytes expect;
    // The set's count of 3 covers its three shifts. The animation's count of 3 covers a 16-bit
    // sample number, an 8-bit kind and a 16-bit cell.
    expect.I32(3).I32(1).I32(2).I32(3).I32(1).Str("S").I32(1);
    expect.I32(3).I16(-2).U8(4).I16(300).I32(1).Str("A").I32(1);  // 5-byte field section
    // The pattern time of 1 is the default, not a value set above.
    Pattern(expect, 7, 1, 1);
    EXPECT_EQ(RecordBytes(set), expect.data);
    ExpectRoundTrip(set);
}

TEST_F(DatabaseRecordTest, AnimeDefaults) {
    cEdAnimeSet set;
    EXPECT_EQ(set.m_nShiftInvincible, 4);
    EXPECT_EQ(set.m_nShiftBlock, 8);
    EXPECT_EQ(set.m_nShiftFly, 0);
    EXPECT_EQ(set.m_strName, "");
    // A new set holds four animations with these names, each with one pattern of time 1 and sample
    // kind 1.
    ASSERT_EQ(set.m_vAnime.size(), 4u);
    const char* names[] = {"立ち", "立ち移動", "飛行", "飛行移動"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set.m_vAnime[i].m_strName, Sjis(names[i]));
        ASSERT_EQ(set.m_vAnime[i].m_vPattern.size(), 1u);
        EXPECT_EQ(set.m_vAnime[i].m_vPattern[0].m_nTime, 1);
        EXPECT_EQ(set.m_vAnime[i].m_cSampleKind, 1);
    }
}

TEST_F(DatabaseRecordTest, OldAnimationSetsGetTheirFlyingAnimations) {
    struct Case {
        std::uint32_t version;
        int stored;
        std::size_t expected;
    } cases[] = {{127, 2, 4}, {127, 6, 4}, {128, 6, 6}};
    for (const auto& c : cases) {
        // The trace reads as version × 100 + count, for example 12702.
        SCOPED_TRACE(c.version * 100 + c.stored);
        auto set = ReadRecord<cEdAnimeSet>(c.version, AnimeSetV127(c.stored));
        EXPECT_EQ(set.m_nShiftFly, 6);
        ASSERT_EQ(set.m_vAnime.size(), c.expected);
        EXPECT_EQ(set.m_vAnime[0].m_strName, "a0");
        EXPECT_EQ(set.m_vAnime[1].m_strName, "a1");
        for (std::size_t i = 2; i < c.expected; ++i) {
            bool stored = static_cast<int>(i) < c.stored;
            const char* migrated = i == 2 ? "飛行" : "飛行移動";
            std::string name = c.version < 128 ? Sjis(migrated) : "a" + std::to_string(i);
            EXPECT_EQ(set.m_vAnime[i].m_strName, name);
            // Stored entries keep their patterns; appended ones are defaults.
            EXPECT_EQ(set.m_vAnime[i].m_vPattern[0].m_nCell, stored ? static_cast<int>(10) : 0);
        }
    }
}

TEST_F(DatabaseRecordTest, SetsBeforeTheFlyOffsetReadItAsZero) {
    Bytes b;
    // This set is stored before the fly shift: two fixed fields, an empty name and no animations.
    // The reader still gives four default animations.
    b.I32(2).I32(5).I32(9).I32(1).Str("").I32(0);
    auto set = ReadRecord<cEdAnimeSet>(118, b);
    EXPECT_EQ(set.m_nShiftInvincible, 5);
    EXPECT_EQ(set.m_nShiftBlock, 9);
    EXPECT_EQ(set.m_nShiftFly, 0);
    EXPECT_EQ(set.m_vAnime.size(), 4u);
}

TEST_F(DatabaseRecordTest, AnimationsBeforeSampleFieldsAndEmptyPatternLists) {
    Bytes b;
    AnimeV54(b, "old", 2);
    // Version 54 stores no sample fields, so the kind keeps its default of 1, and the number and
    // cell read as 0.
    auto a = ReadRecord<cEdAnime>(54, b);
    EXPECT_EQ(a.m_strName, "old");
    EXPECT_EQ(a.m_cSampleKind, 1);
    EXPECT_EQ(a.m_nSampleNo, 0);
    EXPECT_EQ(a.m_nSampleCell, 0);
    EXPECT_EQ(a.m_vPattern.size(), 2u);

    Bytes none;
    // At 921 a stored pattern count of 0 stays 0, unlike a new animation, which has one pattern.
    none.I32(3).I16(1).U8(2).I16(3).I32(1).Str("").I32(0);
    auto e = ReadRecord<cEdAnime>(921, none);
    EXPECT_TRUE(e.m_vPattern.empty());
    EXPECT_EQ(e.m_cSampleKind, 2);
    ExpectRoundTrip(e);
}

TEST_F(DatabaseRecordTest, CharaBitmapLayoutAndMigrations) {
    cEdCharaExcBmp bmp;
    // Giant size starts at 2.
    EXPECT_EQ(bmp.m_nGiantSize, 2);
    bmp.m_strName = "n";
    bmp.m_strFile = "bmp\\chara_sp\\x.bmp";
    bmp.m_nNameFromFile = 1;
    bmp.m_nGiant = 1;
    bmp.m_nGiantSize = 5;
    Bytes expect;
    // Three fields in the order name flag, giant and giant size, then two strings, name and file.
    expect.I32(3).I32(1).I32(1).I32(5).I32(2).Str("n").Str("bmp\\chara_sp\\x.bmp");
    EXPECT_EQ(RecordBytes(bmp), expect.data);
    ExpectRoundTrip(bmp);

    Bytes v171;
    // There is only one field. The name flag is read at 171 but ignored at 152, and giant and
    // giant size read as 0 and 2.
    v171.I32(1).I32(1).I32(2).Str("n").Str("f");
    auto old = ReadRecord<cEdCharaExcBmp>(171, v171);
    EXPECT_EQ(old.m_nGiant, 0);
    EXPECT_EQ(old.m_nGiantSize, 2);
    EXPECT_EQ(old.m_nNameFromFile, 1);
    EXPECT_EQ(ReadRecord<cEdCharaExcBmp>(152, v171).m_nNameFromFile, 0);
    Bytes v151;
    // There are no fields at 151, yet the strings are still read.
    v151.I32(0).I32(2).Str("n").Str("f");
    EXPECT_EQ(ReadRecord<cEdCharaExcBmp>(151, v151).m_strFile, "f");
}

TEST_F(DatabaseRecordTest, SwordTypeLayoutAndMigrations) {
    cEdSwordType sword;
    ASSERT_EQ(sword.m_vPos.size(), 1u);
    EXPECT_EQ(sword.m_vPos[0].m_nTime, 1);
    EXPECT_EQ(sword.m_vPos[0].m_nFlipX, 1);
    sword.m_nNameFromFile = 1;
    sword.m_strBmpRight = "r";
    cEdSwordPos& pos = sword.m_vPos[0];
    int* members[] = {&pos.m_nOffsetX, &pos.m_nOffsetY, &pos.m_nFlipX, &pos.m_nFlipY, &pos.m_nDir,
                      &pos.m_nSrcX,    &pos.m_nSrcY,    &pos.m_nWidth, &pos.m_nHeight, &pos.m_nTime};
    for (int i = 0; i < 10; ++i) *members[i] = i + 1;
    Bytes expect;
    // Name flag, three strings with the right bitmap third, one position of ten fields, and a
    // final 4-byte value.
    expect.I32(1).I32(1).I32(3).Str("").Str("").Str("r").I32(1).I32(10);
    for (int i = 1; i <= 10; ++i) expect.I32(i);
    expect.I32(0);
    EXPECT_EQ(RecordBytes(sword), expect.data);
    ExpectRoundTrip(sword);

    // Name flag stored at 152 and 153; positions without flip flags at 137.
    Bytes flagged;
    // Zero positions are stored, and the read leaves the list empty instead of adding the default
    // position.
    flagged.I32(1).I32(1).I32(3).Str("s").Str("").Str("").I32(0);
    EXPECT_EQ(ReadRecord<cEdSwordType>(152, flagged).m_nNameFromFile, 0);
    auto kept = ReadRecord<cEdSwordType>(153, flagged);
    EXPECT_EQ(kept.m_nNameFromFile, 1);
    EXPECT_TRUE(kept.m_vPos.empty());

    Bytes v137;
    // At 137 a position has eight fields. The offsets take 10 and 20, the direction 30 and the
    // time the last value, 80. The flips are not stored and read as 1 and 0.
    v137.I32(0).I32(3).Str("s").Str("").Str("").I32(1).I32(8);
    for (int i = 1; i <= 8; ++i) v137.I32(i * 10);
    v137.I32(0);
    auto old = ReadRecord<cEdSwordType>(137, v137);
    ASSERT_EQ(old.m_vPos.size(), 1u);
    const cEdSwordPos& p = old.m_vPos[0];
    EXPECT_EQ(p.m_nOffsetX, 10);
    EXPECT_EQ(p.m_nOffsetY, 20);
    EXPECT_EQ(p.m_nFlipX, 1);
    EXPECT_EQ(p.m_nFlipY, 0);
    EXPECT_EQ(p.m_nDir, 30);
    EXPECT_EQ(p.m_nTime, 80);
}

TEST_F(DatabaseRecordTest, EffectLayoutAndMigrations) {
    cEdEffect effect;
    EXPECT_EQ(effect.m_nWidth, 32);
    EXPECT_EQ(effect.m_nHeight, 32);
    ASSERT_EQ(effect.m_vFrame.size(), 1u);
    EXPECT_EQ(effect.m_vFrame[0].m_nTime, 1);
    effect.m_nNameFromFile = 1;
    effect.m_nAllowGiant = 1;
    effect.m_vFrame[0].m_nCell = 3;
    Bytes expect;
    // Four fields with width and height 32 in the middle, two strings, then one frame of two
    // fields (cell 3, time 1) and a final 4-byte value.
    expect.I32(4).I32(1).I32(32).I32(32).I32(1).I32(2).Str("").Str("").I32(1).I32(2).I32(3).I32(1).I32(0);
    EXPECT_EQ(RecordBytes(effect), expect.data);
    ExpectRoundTrip(effect);

    Bytes v150;
    // Three fields at 150, read as width 16 and height 24, then two frames, the second with time
    // 5.
    v150.I32(3).I32(16).I32(24).I32(0).I32(2).Str("e").Str("f").I32(2);
    v150.I32(2).I32(1).I32(4).I32(0).I32(2).I32(2).I32(5).I32(0);
    auto old = ReadRecord<cEdEffect>(150, v150);
    EXPECT_EQ(old.m_nWidth, 16);
    EXPECT_EQ(old.m_nHeight, 24);
    EXPECT_EQ(old.m_nNameFromFile, 0);
    ASSERT_EQ(old.m_vFrame.size(), 2u);
    EXPECT_EQ(old.m_vFrame[1].m_nTime, 5);
    Bytes v152;
    // At 152 the name flag is ignored here too.
    v152.I32(4).I32(1).I32(8).I32(8).I32(0).I32(2).Str("").Str("").I32(0);
    EXPECT_EQ(ReadRecord<cEdEffect>(152, v152).m_nNameFromFile, 0);
}

TEST_F(DatabaseRecordTest, EffectRecordsLayoutAndRoughnessMigration) {
    cEdCharaEffect chara;
    EXPECT_EQ(chara.m_nKind, 1);
    chara.m_nKind = 12;
    for (int i = 0; i < 5; ++i) chara.m_nParam[i] = -i;
    chara.m_strName = "c";
    Bytes expect;
    expect.I32(2).I32(12).I32(0).I32(-1).I32(-2).I32(-3).I32(-4).I32(1).Str("c");  // 24-byte field section
    EXPECT_EQ(RecordBytes(chara), expect.data);
    ExpectRoundTrip(chara);
    cEdScrEffect screen;
    EXPECT_EQ(screen.m_nKind, 1);
    // A screen effect also starts with kind 1.
    ExpectRoundTrip(screen);

    struct Case {
        bool screen;
        int kind;
        std::uint32_t version;
        // The cases pin which kinds get parameters 4 and 5 filled when read at 300 or 510. Screen
        // kinds 6, 7 and 10 and character kinds 4, 5 and 10 change, while screen kind 1 and
        // character kind 6 do not. At 511 nothing changes.
        int p4, p5;  // expected parameters 4 and 5
    } cases[] = {
        {true, 7, 510, 0, 10}, {true, 7, 511, 0, 0}, {true, 6, 300, 0, 8}, {true, 10, 300, 8, 0},
        {true, 1, 300, 0, 0},  {false, 10, 300, 2, 0}, {false, 4, 510, 0, 2}, {false, 5, 510, 0, 2},
        {false, 6, 300, 0, 0}, {false, 4, 511, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " kind " + std::to_string(c.kind) + " v" + std::to_string(c.version));
        Bytes b;
        // Stored parameters are 10, 20, 30, 0 and 0; parameters 0 and 2 must come through
        // unchanged.
        b.I32(2).I32(c.kind).I32(10).I32(20).I32(30).I32(0).I32(0).I32(1).Str("x");
        cEdScrEffect s;
        cEdCharaEffect ch;
        if (c.screen)
            s = ReadRecord<cEdScrEffect>(c.version, b);
        else
            ch = ReadRecord<cEdCharaEffect>(c.version, b);
        // Both records share cEdEffectBase, so one set of checks serves either.
        const cEdEffectBase* read = c.screen ? static_cast<const cEdEffectBase*>(&s) : &ch;
        EXPECT_EQ(read->m_nParam[0], 10);
        EXPECT_EQ(read->m_nParam[2], 30);
        EXPECT_EQ(read->m_nParam[3], c.p4);
        EXPECT_EQ(read->m_nParam[4], c.p5);
    }
}

TEST_F(DatabaseRecordTest, FileEntriesLayoutAndMigrations) {
    cEdPicture pic;
    pic.m_nNameFromFile = 1;
    pic.m_strName = "p";
    pic.m_strFile = "bmp\\picture\\p.bmp";
    Bytes expect;
    // One field, the name flag, then the name and the file.
    expect.I32(1).I32(1).I32(2).Str("p").Str("bmp\\picture\\p.bmp");
    EXPECT_EQ(RecordBytes(pic), expect.data);
    ExpectRoundTrip(pic);
    cEdSound sound;
    sound.m_strFile = "wave\\a.wav";
    ExpectRoundTrip(sound);

    Bytes flagged;
    flagged.I32(1).I32(1).I32(2).Str("p").Str("f");
    // The same one-field bytes give flag 0 at 152 and 1 at 153.
    EXPECT_EQ(ReadRecord<cEdPicture>(152, flagged).m_nNameFromFile, 0);
    EXPECT_EQ(ReadRecord<cEdSound>(152, flagged).m_nNameFromFile, 0);
    EXPECT_EQ(ReadRecord<cEdSound>(153, flagged).m_nNameFromFile, 1);
    Bytes v150;
    // There are no fields at 150, yet the file string is still read.
    v150.I32(0).I32(2).Str("p").Str("f");
    EXPECT_EQ(ReadRecord<cEdPicture>(150, v150).m_strFile, "f");

    cEdBgm bgm;
    EXPECT_EQ(bgm.m_nVolume, 100);
    bgm.m_nVolume = 0;
    bgm.m_strFile = "bgm\\a.ogg";
    Bytes bgmExpect;
    // Two fields, both 0 here because volume is set to 0, then name and file.
    bgmExpect.I32(2).I32(0).I32(0).I32(2).Str("").Str("bgm\\a.ogg");
    EXPECT_EQ(RecordBytes(bgm), bgmExpect.data);
    ExpectRoundTrip(bgm);
    Bytes v813;
    v813.I32(1).I32(1).I32(2).Str("b").Str("f");
    // At 813 the single field is the name flag; volume is not stored and keeps 100. At 814 two
    // fields are read, so the stored 0 replaces 100.
    auto old = ReadRecord<cEdBgm>(813, v813);
    EXPECT_EQ(old.m_nVolume, 100);
    EXPECT_EQ(old.m_nNameFromFile, 1);
    Bytes v814;
    v814.I32(2).I32(0).I32(0).I32(2).Str("b").Str("f");
    EXPECT_EQ(ReadRecord<cEdBgm>(814, v814).m_nVolume, 0);
    EXPECT_EQ(ReadRecord<cEdBgm>(152, v813).m_nNameFromFile, 0);
}

TEST(AnimeSetDefaults, ResetKeepsTheFirstFourEntriesAndRenamesThem) {
    cEdAnimeSet set;
    set.m_nShiftBlock = 3;
    set.m_vAnime.resize(6);
    set.m_vAnime[1].m_vPattern.resize(3);
    set.m_vAnime[1].m_strName = "walk";
    // SetDefaults resets the shifts, cuts the set to four entries and renames them, but entry 1
    // keeps its three patterns.
    set.SetDefaults();
    EXPECT_EQ(set.m_nShiftBlock, 8);
    ASSERT_EQ(set.m_vAnime.size(), 4u);
    EXPECT_EQ(set.m_vAnime[1].m_vPattern.size(), 3u);
    EXPECT_EQ(set.m_vAnime[1].m_strName, platform::Utf8ToCp932("立ち移動"));
    EXPECT_EQ(set.m_vAnime[3].m_strName, platform::Utf8ToCp932("飛行移動"));

    cEdAnimeSet shortSet;
    shortSet.m_vAnime.resize(1);
    // A one-entry set grows to four. The new entries have one pattern, sample kind 1 and the
    // default names.
    shortSet.SetDefaults();
    ASSERT_EQ(shortSet.m_vAnime.size(), 4u);
    EXPECT_EQ(shortSet.m_vAnime[2].m_vPattern.size(), 1u);
    EXPECT_EQ(shortSet.m_vAnime[2].m_cSampleKind, 1);
    EXPECT_EQ(shortSet.m_vAnime[2].m_strName, platform::Utf8ToCp932("飛行"));
}
