/*
 * Tests the movement and shot parts of a command as stored records: field counts and byte sizes
 * per file version, byte-exact round trips at 921, migration of values read from older versions,
 * normalisation on write, and constructor defaults. Each test builds bytes with StoredAs at a
 * version and reads them back with ReadRecordBytes, so a read follows the field list that
 * RegisterFields builds for that version.
 */
#include "game/records/command_parts.h"

#include <gtest/gtest.h>

#include "game/records/record_io.h"

using records_test::ReadRecordBytes;
using records_test::StoredAs;
using records_test::WriteRecordBytes;

namespace {

class CommandPartsTest : public records_test::RecordTest {};

// Sums count * size over the registered fields. For both parts, the output of WriteRecordBytes is
// 8 bytes longer than this sum (63 against 55, 105 against 97).
int StoredBytes(cSaveRecord& r) {
    int n = 0;
    for (const FieldEntry& f : r.Fields()) n += f.count * f.size;
    return n;
}

}  // namespace

// Each row is a version at which the field list changes, and its counts hold until the next row.
// For moves, each new field adds one byte; for shots, the 3 fields added at 213 add 5 bytes.
TEST_F(CommandPartsTest, FieldCountsAndSizesPerVersion) {
    struct Size {
        std::uint32_t version;
        int fields, bytes;
    };
    const Size moves[] = {{157, 28, 48}, {158, 29, 49}, {159, 30, 50}, {162, 32, 52},
                          {767, 33, 53}, {891, 34, 54}, {892, 35, 55}, {921, 35, 55}};
    const Size shots[] = {{157, 52, 83}, {158, 53, 84}, {197, 54, 85}, {211, 55, 86}, {213, 58, 91},
                          {636, 59, 92}, {671, 60, 93}, {762, 62, 95}, {767, 64, 97}, {921, 64, 97}};
    // RegisterFields is called again on the same object for each version. The counts do not add up
    // across calls, so each call rebuilds the list.
    auto check = [](cSaveRecord& r, const auto& sizes) {
        for (const Size& s : sizes) {
            r.RegisterFields(s.version);
            EXPECT_EQ(static_cast<int>(r.Fields().size()), s.fields) << s.version;
            EXPECT_EQ(StoredBytes(r), s.bytes) << s.version;
        }
    };
    cEdMove m;
    check(m, moves);
    cEdShot sh;
    check(sh, shots);
    // The places where the stored order differs from the memory order.
    EXPECT_EQ(sh.Fields()[36].address, &sh.m_nRange);
    EXPECT_EQ(sh.Fields()[37].address, &sh.m_cRangeOn);
    EXPECT_EQ(sh.Fields()[55].address, &sh.m_cFailOnPlayer);
    EXPECT_EQ(sh.Fields()[56].address, &sh.m_cFailOnEnemy);
    EXPECT_EQ(sh.Fields()[57].address, &sh.m_cSummonPalette);
    EXPECT_EQ(sh.Fields()[63].address, &sh.m_cValidFlowId);
}

TEST_F(CommandPartsTest, CurrentPartsRoundTripByteForByte) {
    // The effect table gets 10 entries, so m_nEffect 9 survives the write. With 4 entries, an
    // effect of 4 is reset to 0.
    UseTables([](DbTable t) { return t == DbTable::Effect ? 10 : 0; });
    cEdMove m;
    m.m_cDirMode = 5, m.m_nAngle = -7200, m.m_nTargetX = 16383, m.m_cWarpPos = 2;
    m.m_dTurnFactor = 0.3, m.m_cAnimeMode = 2, m.m_cTarget = 3;
    auto mb = WriteRecordBytes(m);
    ASSERT_EQ(mb.size(), 63u);
    cEdMove mr;
    ASSERT_TRUE(ReadRecordBytes(mr, 921, mb));
    // The records are compared through their MoveFields part, which holds the stored values.
    EXPECT_EQ(static_cast<MoveFields&>(mr), static_cast<MoveFields&>(m));
    // Writing the read copy must give the same bytes, so a read at 921 changes nothing.
    EXPECT_EQ(WriteRecordBytes(mr), mb);

    cEdShot s;
    s.m_cCount = 127, s.m_nFormParam[2] = 999, s.m_nRange = 64, s.m_cRangeOn = 1, s.m_nPower = -999999;
    s.m_nEffect = 9, s.m_cFailOnEnemy = 1, s.m_cSummonPalette = 1, s.m_cValidFlowId = 26, s.m_cUnknown2 = 7;
    auto sb = WriteRecordBytes(s);
    ASSERT_EQ(sb.size(), 105u);
    cEdShot sr;
    ASSERT_TRUE(ReadRecordBytes(sr, 921, sb));
    EXPECT_EQ(static_cast<ShotFields&>(sr), static_cast<ShotFields&>(s));
    EXPECT_EQ(WriteRecordBytes(sr), sb);
}

TEST_F(CommandPartsTest, OldMovementPartsMigrate) {
    cEdMove old;
    // The source has these four options set, yet a read at 157 gives 0 for each: the reader resets
    // them instead of keeping stored or default values. The speed is stored, so it survives.
    old.m_cMirrorRot = 1, old.m_cKeepFacing = 1, old.m_cAnimeMode = 1, old.m_cDistanceUnit = 1;
    old.m_nSpeed = -33;
    cEdMove m;
    m.m_cWarpPos = 2, m.m_cTargetUnit = 1, m.m_cTarget = 3;  // not stored before 767
    ASSERT_TRUE(ReadRecordBytes(m, 157, StoredAs(old, 157).data));
    EXPECT_EQ(m.m_nSpeed, -33);
    EXPECT_EQ(m.m_cMirrorRot, 0);
    EXPECT_EQ(m.m_cDistanceUnit, 0);
    EXPECT_EQ(m.m_cKeepFacing, 0);
    EXPECT_EQ(m.m_cAnimeMode, 0);
    auto back = WriteRecordBytes(m);
    EXPECT_EQ(back[0], 35);

    struct Anime {
        std::uint32_t version;
        std::int8_t stored, expected;
    };
    // A stored anime mode of 1 becomes 2 when read at 162 or 829 and stays 1 at 830. A stored 0
    // stays 0.
    for (Anime a : {Anime{829, 1, 2}, Anime{829, 0, 0}, Anime{830, 1, 1}, Anime{162, 1, 2}}) {
        cEdMove src, r;
        src.m_cAnimeMode = a.stored;
        ASSERT_TRUE(ReadRecordBytes(r, a.version, StoredAs(src, a.version).data));
        EXPECT_EQ(r.m_cAnimeMode, a.expected) << a.version;
    }
}

TEST_F(CommandPartsTest, OldShotPartsMigrate) {
    // The effect table gets 4 entries, so the last valid effect is 3 and an effect of 4 is
    // cleared.
    UseTables([](DbTable t) { return t == DbTable::Effect ? 4 : 0; });
    struct Case {
        const char* what;
        std::uint32_t version;
        void (*store)(cEdShot&);
        void (*expect)(const cEdShot&);
    };
    const Case cases[] = {
        {"fail on enemy copied", 196, [](cEdShot& s) { s.m_cFailOnPlayer = 1; },
         [](const cEdShot& s) { EXPECT_EQ(s.m_cFailOnEnemy, 1); }},
        {"sync cleared for straight shots", 211, [](cEdShot& s) { s.m_cScrollSync = 1; },
         [](const cEdShot& s) { EXPECT_EQ(s.m_cScrollSync, 0); }},
        {"sync kept from 212", 212, [](cEdShot& s) { s.m_cScrollSync = 1; },
         [](const cEdShot& s) { EXPECT_EQ(s.m_cScrollSync, 1); }},
        {"sync set for homing shots", 157, [](cEdShot& s) { s.m_cMoveType = 7; },
         [](const cEdShot& s) { EXPECT_EQ(s.m_cScrollSync, 1); }},
        {"acceleration cleared", 212, [](cEdShot&) {},
         [](const cEdShot& s) { EXPECT_EQ(s.m_cAccelOn + s.m_nAccel + s.m_nAccelClone, 0); }},
        {"block characters passed like characters", 635, [](cEdShot& s) { s.m_cPassChara = 1; },
         [](const cEdShot& s) { EXPECT_EQ(s.m_cPassBlockChara, 1); }},
        {"mirrored rotation off before 158", 157, [](cEdShot& s) { s.m_nSpeed = 5; },
         [](const cEdShot& s) {
             EXPECT_EQ(s.m_cMirrorRot, 0);
             EXPECT_EQ(s.m_nSpeed, 5);
         }},
        {"range stored before its switch", 921, [](cEdShot& s) { s.m_nRange = 300, s.m_cRangeOn = 1; },
         [](const cEdShot& s) {
             EXPECT_EQ(s.m_nRange, 300);
             EXPECT_EQ(s.m_cRangeOn, 1);
         }},
        {"no enlargement is 1, an effect beyond the table 0", 921, [](cEdShot& s) { s.m_cGiant = -3, s.m_nEffect = 4; },
         [](const cEdShot& s) {
             EXPECT_EQ(s.m_cGiant, 1);
             EXPECT_EQ(s.m_nEffect, 0);
         }},
        {"the last effect is kept", 921, [](cEdShot& s) { s.m_nEffect = 3; },
         [](const cEdShot& s) { EXPECT_EQ(s.m_nEffect, 3); }},
    };
    // Every source starts with mirrored rotation and acceleration set, so each case shows whether
    // its version's read clears them. A case then changes only its own fields.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cEdShot src;
        src.m_cMirrorRot = 1;
        src.m_cAccelOn = 1, src.m_nAccel = 3, src.m_nAccelClone = 4;
        c.store(src);
        cEdShot r;
        ASSERT_TRUE(ReadRecordBytes(r, c.version, StoredAs(src, c.version).data));
        c.expect(r);
    }
}

// Writing changes the object itself: giant 0 becomes 1 and the out-of-table effect 4 becomes 0
// before any bytes are produced.
TEST_F(CommandPartsTest, WritingNormalisesTheShotPart) {
    UseTables([](DbTable t) { return t == DbTable::Effect ? 4 : 0; });
    cEdShot s;
    s.m_cGiant = 0;
    s.m_nEffect = 4;
    WriteRecordBytes(s);
    EXPECT_EQ(s.m_cGiant, 1);
    EXPECT_EQ(s.m_nEffect, 0);
}

// A new movement part starts with speed 10, turn factor 1.0 and all six listed switches on. A new
// shot part has its four listed switches on and vertical flip off.
TEST_F(CommandPartsTest, NewPartsHoldTheirDefaults) {
    cEdMove m;
    EXPECT_EQ(m.m_nSpeed, 10);
    EXPECT_EQ(m.m_dTurnFactor, 1.0);
    EXPECT_EQ(m.m_cUseTargetX + m.m_cUseTargetY + m.m_cUntilTarget + m.m_cMirrorRot + m.m_cFlipX + m.m_cTurnReverse, 6);
    cEdShot s;
    EXPECT_EQ(s.m_cForceAsUser + s.m_cMirrorRot + s.m_cFlipX + s.m_cGiant, 4);
    EXPECT_EQ(s.m_cFlipY, 0);
}
