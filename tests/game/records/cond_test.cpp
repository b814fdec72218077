/*
 * Tests cCond and cCondList as records: the 21-field layout at version 921, how conditions from
 * older versions are read and migrated, and lists with their change at version 766. It also tests
 * the logic of Holds and CompareHolds, and copying. CondBytes builds the bytes that a condition of
 * a given version has, so the migration cases read old layouts and compare the resulting
 * CondFields. Status builds a status condition from its left side. The copy checks look at
 * Fields(), whose entries must point at the copy itself.
 */
#include "game/records/cond.h"

#include <gtest/gtest.h>

#include "game/records/record_io.h"
#include "game/records/record_lists.h"
#include "support/temp_dir.h"

using records_test::ReadRecordBytes;
using records_test::WriteRecordBytes;
using testing_support::Bytes;

namespace {

class CondTest : public records_test::RecordTest {};

// A condition as a file of the given version stores it.
Bytes CondBytes(std::uint32_t v, const CondFields& c) {
    // The field count grows with the version. It is 6 before 43, 7 once the percent byte is added,
    // and 17 from 110 with the range and both sides. It rises to 19 from 883 with coordinates and
    // to 21 from 893 with giant positions.
    int n = v < 43 ? 6 : v < 110 ? 7 : v < 883 ? 17 : v < 893 ? 19 : 21;
    Bytes b;
    b.I32(n).U8(static_cast<std::uint8_t>(c.m_cKind)).I32(c.m_nValue);
    if (v < 110) {
        // Before 110, two 16-bit values stand where the range and side fields go, and the test
        // writes fixed values there.
        b.I16(0x1234).I16(0x5678);
    } else {
        b.I32(c.m_nRandMin).I32(c.m_nRandMax);
        b.U8(c.m_cLeftWho).U8(c.m_cLeftItem).U8(c.m_cLeftType).U8(c.m_cLeftVarType).I16(c.m_nLeftVarNo);
        b.U8(c.m_cRightType).U8(c.m_cRightWho).U8(c.m_cRightItem).U8(c.m_cRightVarType).I16(c.m_nRightVarNo);
    }
    b.U8(c.m_cCompare);
    if (v >= 43) b.U8(c.m_cPercent);
    if (v >= 883) b.U8(c.m_cLeftCoord).U8(c.m_cRightCoord);
    if (v >= 893) b.U8(c.m_cLeftGiantPos).U8(c.m_cRightGiantPos);
    b.U8(c.m_cShape);
    // A 4-byte value follows the fields in every version.
    b.I32(0);
    return b;
}

CondFields Status(std::int8_t leftWho, std::int8_t leftItem) {
    CondFields c;
    c.m_cKind = kCondStatus;
    c.m_cLeftWho = leftWho;
    c.m_cLeftItem = leftItem;
    return c;
}

}  // namespace

TEST_F(CondTest, CurrentConditionRoundTripsByteForByte) {
    cCond c;
    CondFields f;
    f.m_cKind = 4, f.m_nValue = -123456, f.m_nRandMin = -7, f.m_nRandMax = 99;
    f.m_cLeftWho = 1, f.m_cLeftItem = 2, f.m_cLeftType = 1, f.m_cLeftVarType = 1, f.m_nLeftVarNo = 300;
    f.m_cRightType = 3, f.m_cRightWho = 5, f.m_cRightItem = 16, f.m_cRightVarType = 1, f.m_nRightVarNo = -2;
    f.m_cCompare = 6, f.m_cPercent = 1, f.m_cLeftCoord = 2, f.m_cRightCoord = 1;
    f.m_cLeftGiantPos = 2, f.m_cRightGiantPos = 1, f.m_cShape = 6;
    // Assigns only the CondFields part of the record.
    static_cast<CondFields&>(c) = f;

    auto bytes = WriteRecordBytes(c);
    EXPECT_EQ(bytes, CondBytes(921, f).data);
    // The 4-byte count, 32 bytes of fields and the trailing 4-byte value make 40 bytes.
    ASSERT_EQ(bytes.size(), 40u);

    cCond r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, bytes));
    EXPECT_EQ(static_cast<CondFields&>(r), f);
    EXPECT_EQ(WriteRecordBytes(r), bytes);
}

TEST_F(CondTest, OldConditionsMigrate) {
    struct Case {
        const char* what;
        std::uint32_t version;
        CondFields stored;
        CondFields expected;
    };
    auto with = [](CondFields c, auto change) {
        change(c);
        return c;
    };
    CondFields distance;
    distance.m_cKind = 5, distance.m_nValue = 12, distance.m_cCompare = 1, distance.m_cShape = 3;
    distance.m_cLeftWho = 2, distance.m_cLeftType = 1, distance.m_nRightVarNo = -4;
    CondFields state;
    state.m_cKind = kCondStatus3, state.m_cLeftItem = 2;
    CondFields flag2;
    flag2.m_cKind = kCondStatus2, flag2.m_cLeftItem = 6, flag2.m_nLeftVarNo = 1;

    // Each case stores fields in the given version's layout and expects migrated fields. Kinds
    // from 5 move up by two at 159, and status items shift by version. Who 2 becomes 5 when read
    // before 767, and negative items are left alone.
    const Case cases[] = {
        {"distance moves from 5 to 7; shown range fields set", 159, distance,
         with(distance, [](CondFields& c) { c.m_cKind = 7, c.m_cLeftWho = 0, c.m_cLeftType = 0, c.m_cRightType = 1, c.m_cRightWho = 1; })},
        {"status stays 4 from 159", 159, Status(1, 1), Status(1, 1)},
        {"state 2 negation toggled", 160, state, with(state, [](CondFields& c) { c.m_cCompare = 1; })},
        {"state 2 negation kept", 161, state, state},
        {"character status item 10 moves three times", 167, Status(0, 10), Status(0, 14)},
        {"system (who 2) status item stays, becomes who 5", 167, Status(2, 10), Status(5, 10)},
        {"right status side follows the left rules", 167,
         with(Status(0, 0), [](CondFields& c) { c.m_cRightType = 2, c.m_cRightItem = 10; }),
         with(Status(0, 0), [](CondFields& c) { c.m_cRightType = 2, c.m_cRightItem = 14; })},
        {"variable left side is not a status", 167,
         with(Status(0, 10), [](CondFields& c) { c.m_cLeftType = 1; }),
         with(Status(0, 10), [](CondFields& c) { c.m_cLeftType = 1; })},
        {"flag 6 and above moved at 210", 209, flag2, with(flag2, [](CondFields& c) { c.m_cLeftItem = 7; })},
        {"system who 2 moves to 5", 766, Status(2, 0), Status(5, 0)},
        {"who 2 is target 2 from 767", 767, Status(2, 0), Status(2, 0)},
        {"coordinates cleared, items 6+ moved by 2", 882, Status(3, 6), Status(3, 8)},
        {"current items stay from 883", 883,
         with(Status(3, 6), [](CondFields& c) { c.m_cLeftCoord = 2; }),
         with(Status(3, 6), [](CondFields& c) { c.m_cLeftCoord = 2; })},
        {"the system's items are not moved at 883", 882, Status(5, 3), Status(5, 3)},
        {"negative items never move", 160, Status(0, -3), Status(0, -3)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cCond c;
        ASSERT_TRUE(ReadRecordBytes(c, t.version, CondBytes(t.version, t.stored).data));
        EXPECT_EQ(static_cast<CondFields&>(c), t.expected);
    }
}

TEST_F(CondTest, AVersion42ConditionReadsItsSixFieldsAndWritesTheCurrentLayout) {
    CondFields f;
    f.m_cKind = 1, f.m_nValue = 77, f.m_cCompare = 3, f.m_cShape = 2;
    cCond c;
    c.m_nRandMax = 5;  // not in the file: a fresh list element would hold 0
    ASSERT_TRUE(ReadRecordBytes(c, 42, CondBytes(42, f).data));
    EXPECT_EQ(c.m_nValue, 77);
    EXPECT_EQ(c.m_cCompare, 3);
    EXPECT_EQ(c.m_cShape, 2);
    // Percent is not stored before 43 and reads as 0.
    EXPECT_EQ(c.m_cPercent, 0);
    auto bytes = WriteRecordBytes(c);
    ASSERT_EQ(bytes.size(), 40u);
    // The current layout is written whatever version was read, so the count of 21 fields leads the
    // 40 bytes.
    EXPECT_EQ(bytes[0], 21);
}

TEST_F(CondTest, KindsOutsideTheTableAreKeptAsStored) {
    // Kinds 8, -1 and 100 are not migrated at 921, and each writes back unchanged.
    for (std::int8_t kind : {std::int8_t{8}, std::int8_t{-1}, std::int8_t{100}}) {
        CondFields f;
        f.m_cKind = kind;
        auto bytes = CondBytes(921, f).data;
        cCond c;
        ASSERT_TRUE(ReadRecordBytes(c, 921, bytes)) << int(kind);
        EXPECT_EQ(c.m_cKind, kind);
        EXPECT_EQ(WriteRecordBytes(c), bytes);
    }
    CondFields old;
    old.m_cKind = 6;  // becomes 8 when the two status conditions are inserted
    cCond c;
    ASSERT_TRUE(ReadRecordBytes(c, 159, CondBytes(159, old).data));
    EXPECT_EQ(c.m_cKind, 8);
}

TEST_F(CondTest, ListsReadTheirConditionsFrom766) {
    CondFields f = Status(1, 3);
    Bytes list;
    // A list at 921 holds a field count of 2, the use flag, the logic, a 4-byte value, the
    // condition count, then 40 bytes for each condition.
    list.I32(2).U8(1).U8(1).I32(0).I32(2).Raw(CondBytes(921, f).data).Raw(CondBytes(921, Status(0, 1)).data);

    cCondList l;
    ASSERT_TRUE(ReadRecordBytes(l, 921, list.data));
    EXPECT_EQ(l.m_cUseCond, 1);
    EXPECT_EQ(l.m_cLogic, 1);
    ASSERT_EQ(l.m_vCond.size(), 2u);
    EXPECT_EQ(static_cast<CondFields&>(l.m_vCond[0]), f);
    auto written = WriteRecordBytes(l);
    EXPECT_EQ(written, list.data);
    EXPECT_EQ(written.size(), 14u + 40u * 2);

    Bytes old;
    // Before 766 a list has no condition count or conditions, so the read leaves the vector empty.
    old.I32(2).U8(1).U8(0).I32(0);
    cCondList o;
    ASSERT_TRUE(ReadRecordBytes(o, 765, old.data));
    EXPECT_TRUE(o.m_vCond.empty());

    Bytes damaged;
    // A count of 1000 with only one condition behind it must make the read fail.
    damaged.I32(2).U8(1).U8(0).I32(0).I32(1000).Raw(CondBytes(921, f).data);
    cCondList d;
    EXPECT_FALSE(ReadRecordBytes(d, 921, damaged.data));
}

TEST_F(CondTest, ListLogicAndComparisons) {
    int calls = 0;
    // Returns a callback with a fixed result that counts how often Holds calls it.
    auto counting = [&calls](bool result) {
        return [&calls, result](const cCond&) {
            ++calls;
            return result;
        };
    };
    cCondList l;
    l.m_cUseCond = 1;
    l.m_cLogic = 0;
    // With no conditions, logic 0 holds and logics 1 and 2 do not, whatever the callback returns.
    EXPECT_TRUE(l.Holds(counting(false)));
    l.m_cLogic = 1;
    EXPECT_FALSE(l.Holds(counting(true)));
    l.m_cLogic = 2;
    EXPECT_FALSE(l.Holds(counting(true)));

    l.m_vCond.resize(3);
    l.m_cLogic = 1;
    // Logic 1 holds at the first true condition and logic 0 fails at the first false one, each
    // after one call. calls is not reset before this check, so the empty-list checks made no
    // calls.
    EXPECT_TRUE(l.Holds(counting(true)));
    EXPECT_EQ(calls, 1);
    l.m_cLogic = 0;
    calls = 0;
    EXPECT_FALSE(l.Holds(counting(false)));
    EXPECT_EQ(calls, 1);
    l.m_cUseCond = 0;
    // With m_cUseCond at 0, the list holds even though every condition fails.
    EXPECT_TRUE(l.Holds(counting(false)));

    struct Cmp {
        int code, value, constant;
        bool holds;
    };
    // Codes 0 to 7 each decide from value and constant, and codes 8 and -1 never hold. Code 6 is
    // also checked with the lowest int value.
    const Cmp cmps[] = {
        {0, 3, 3, true},   {1, 3, 3, false},  {2, 3, 3, true},   {3, 2, 3, true},  {4, 3, 3, false},
        {5, 2, 3, true},   {6, -9, 3, true},  {6, 7, 0, true},   {6, 7, 3, false}, {7, 7, 3, true},
        {7, 7, 0, false},  {6, -2147483647 - 1, 2, true},        {8, 0, 0, false}, {-1, 0, 0, false},
    };
    for (const Cmp& c : cmps)
        EXPECT_EQ(CompareHolds(c.code, c.value, c.constant), c.holds) << c.code << " " << c.value << " " << c.constant;
}

TEST_F(CondTest, CopyingAListGivesEqualConditionsRegisteredOnThemselves) {
    std::vector<cCond> source(3), target(5);
    for (int i = 0; i < 3; ++i) {
        source[i].m_cKind = static_cast<std::int8_t>(i + 1);
        source[i].m_nValue = 100 + i;
    }
    target[4].m_nValue = 9;
    // The target has five elements and is cut to three, so the extra element holding 9 goes.
    CopyRecordVector(target, source);
    ASSERT_EQ(target.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<CondFields&>(target[i]), static_cast<CondFields&>(source[i]));
        // Each copied element's field table must name its own m_cKind and itself as owner, not the
        // source element.
        ASSERT_FALSE(target[i].Fields().empty());
        EXPECT_EQ(target[i].Fields()[0].address, &target[i].m_cKind);
        EXPECT_EQ(target[i].Fields()[0].owner, &target[i]);
    }

    cCondList part;
    part.m_cUseCond = 1;
    part.m_vCond = source;
    // The list's copy constructor gives the same result for its conditions and writes the same
    // bytes.
    cCondList copy(part);
    EXPECT_EQ(copy.m_cUseCond, 1);
    ASSERT_EQ(copy.m_vCond.size(), 3u);
    EXPECT_EQ(copy.m_vCond[2].Fields()[0].address, &copy.m_vCond[2].m_cKind);
    EXPECT_EQ(WriteRecordBytes(copy), WriteRecordBytes(part));
}
