/*
 * Checks cEdFlow and cEdKeyCond records with the records_test helpers: WriteRecordBytes stores a
 * record in the current layout, ReadRecordBytes parses bytes as a given file version and StoredAs
 * yields the fields a version writes. The tests cover exact layouts, older layouts and trigger
 * migrations, refusal of list counts that run past the data, memo handling in the game player,
 * removal of test-play flows and deep copying of command parts.
 */
#include "game/records/flow.h"

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "game/records/record_io.h"

using records_test::ReadRecordBytes;
using records_test::StoredAs;
using records_test::WriteRecordBytes;
using testing_support::Bytes;

namespace {

class FlowTest : public records_test::RecordTest {};

// A flow with empty lists as a file of the given version stores it.
Bytes EmptyFlowBytes(cEdFlow& f, std::uint32_t v) {
    // Three zero list counts follow the stored fields, completing a flow with no conditions, key
    // conditions or commands.
    Bytes b = StoredAs(f, v);
    b.I32(0).I32(0).I32(0);
    return b;
}

}  // namespace

TEST_F(FlowTest, EmptyCurrentFlowLayout) {
    cEdFlow f;
    f.m_sMemo = "memo";
    f.m_cFlowId = 26, f.m_cGroup = 1, f.m_cTrigger = 26, f.m_cInvolvedTargetNo = 3;
    Bytes expected;
    // Ten one-byte fields follow the count 10; the ninth, 3, is the key tolerance the flow holds
    // by default.
    expected.I32(10).U8(26).U8(1).U8(0).U8(0).U8(0).U8(26).U8(0).U8(3).U8(3).U8(0);
    expected.I32(1).Str("memo").I32(0).I32(0).I32(0);
    EXPECT_EQ(WriteRecordBytes(f), expected.data);
    cEdFlow r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, expected.data));
    EXPECT_EQ(r.m_sMemo, "memo");  // the editor keeps the memo
    EXPECT_EQ(r.m_cKeyTolerance, 3);
    EXPECT_EQ(WriteRecordBytes(r), expected.data);
}

TEST_F(FlowTest, FullFlowRoundTripsByteForByte) {
    cEdFlow f;
    f.m_vCond.resize(2);
    f.m_vCond[1].m_cKind = kCondDistance;
    f.m_vCond[1].m_nValue = 40;
    f.m_vKeyCond.resize(1);
    f.m_vKeyCond[0].m_vcKey[11] = 1;
    f.m_vKeyCond[0].m_nTimeMax = 999;
    f.m_vCmd.resize(2);
    f.m_vCmd[0].m_cCmdKind = 19;
    f.m_vCmd[0].m_sText = "\x82\xa0";  // kept as stored
    f.m_vCmd[1].m_cCmdKind = 11;
    // Creates the kind-specific part for kind 11 so m_pShot exists to hold the power.
    f.m_vCmd[1].CreateKindParts();
    f.m_vCmd[1].m_pShot->m_nPower = 50;

    auto bytes = WriteRecordBytes(f);
    cEdFlow r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, bytes));
    ASSERT_EQ(r.m_vCmd.size(), 2u);
    // A command of kind 19 comes back with 19 parameters.
    EXPECT_EQ(r.m_vCmd[0].m_vnParam.size(), 19u);
    ASSERT_TRUE(r.m_vCmd[1].m_pShot);
    EXPECT_EQ(r.m_vCmd[1].m_pShot->m_nPower, 50);
    EXPECT_EQ(r.m_vKeyCond[0].m_vcKey[11], 1);
    EXPECT_EQ(WriteRecordBytes(r), bytes);
}

TEST_F(FlowTest, OlderLayouts) {
    cEdFlow src;
    src.m_sMemo = "old";
    src.m_cInvolvedTarget = 1;
    src.m_cKeyRepeat = 1;
    Bytes v675 = EmptyFlowBytes(src, 675);
    // Version 675 stores eight fields, so the first byte of the little-endian count is 8; it has
    // no memo, so the read memo stays empty.
    EXPECT_EQ(v675.data[0], 8);
    cEdFlow a;
    ASSERT_TRUE(ReadRecordBytes(a, 675, v675.data));
    EXPECT_EQ(a.m_sMemo, "");
    EXPECT_EQ(a.m_cKeyRepeat, 1);

    cEdFlow b;
    // Version 761 stores the memo but not the involved target, which reads as 0; writing again
    // uses the current count 10.
    ASSERT_TRUE(ReadRecordBytes(b, 761, EmptyFlowBytes(src, 761).data));
    EXPECT_EQ(b.m_sMemo, "old");
    EXPECT_EQ(b.m_cInvolvedTarget, 0);
    EXPECT_EQ(WriteRecordBytes(b)[0], 10);
}

TEST_F(FlowTest, TriggersOfOlderFilesMigrate) {
    struct Case {
        std::uint32_t version;
        std::int8_t trigger, group;
        std::int8_t expectedTrigger, expectedGroup;
    };
    // Trigger 11 becomes 16 at 131 but 15 at 132; at 162 trigger 6 becomes 10 and group 3 is
    // cleared, while trigger 0 keeps group 3, as does 163; at 899 triggers 19, 20 and 3 become 22,
    // 24 and 5 and 1 stays; 761 maps 18 to 25; 900 and 921 keep theirs.
    const Case cases[] = {
        {131, 11, 0, 16, 0}, {132, 11, 0, 15, 0}, {162, 6, 3, 10, 0}, {162, 0, 3, 0, 3},  {163, 6, 3, 10, 3},
        {899, 19, 0, 22, 0}, {899, 20, 0, 24, 0}, {899, 3, 0, 5, 0},  {761, 18, 0, 25, 0}, {900, 19, 0, 19, 0},
        {921, 26, 0, 26, 0}, {899, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        cEdFlow src;
        src.m_cTrigger = c.trigger;
        src.m_cGroup = c.group;
        cEdFlow r;
        ASSERT_TRUE(ReadRecordBytes(r, c.version, EmptyFlowBytes(src, c.version).data)) << c.version;
        EXPECT_EQ(r.m_cTrigger, c.expectedTrigger) << c.version << " " << int(c.trigger);
        EXPECT_EQ(r.m_cGroup, c.expectedGroup) << c.version;
    }
}

TEST_F(FlowTest, TriggersOutsideTheTableAreKeptAndCountsPastTheEndRefused) {
    // Trigger values outside the migration table pass through unchanged and rewrite to the same
    // bytes.
    for (std::int8_t trigger : {std::int8_t{27}, std::int8_t{-1}}) {
        cEdFlow src;
        src.m_cTrigger = trigger;
        auto bytes = EmptyFlowBytes(src, 921).data;
        cEdFlow r;
        ASSERT_TRUE(ReadRecordBytes(r, 921, bytes)) << int(trigger);
        EXPECT_EQ(r.m_cTrigger, trigger);
        EXPECT_EQ(WriteRecordBytes(r), bytes);
    }
    // Lists whose counts run past the end.
    cEdFlow src;
    Bytes b = StoredAs(src, 921);
    // A count of 100000 promises far more data than follows, so the read fails.
    b.I32(0).I32(0).I32(100000);
    cEdFlow r;
    EXPECT_FALSE(ReadRecordBytes(r, 921, b.data));
}

TEST_F(FlowTest, KeyConditions) {
    cEdKeyCond k;
    EXPECT_EQ(k.m_vcKey.size(), 19u);
    k.m_cFrontBack = 1, k.m_nTimeMin = 2, k.m_nTimeMax = 999, k.m_cTimeOpen = 1, k.m_cKeyLogic = 2;
    k.m_vcKey[18] = 2;
    Bytes expected;
    // Field count 5, the fields, no strings and 19 key bytes: 4 + 1 + 2 + 2 + 1 + 1 + 4 + 4 + 19 =
    // 38 bytes.
    expected.I32(5).U8(1).I16(2).I16(999).U8(1).U8(2).I32(0).I32(19);
    for (int i = 0; i < 19; ++i) expected.U8(i == 18 ? 2 : 0);
    auto bytes = WriteRecordBytes(k);
    EXPECT_EQ(bytes, expected.data);
    EXPECT_EQ(bytes.size(), 38u);

    Bytes none;
    none.I32(5).U8(0).I16(1).I16(1).U8(0).U8(0).I32(0).I32(0);
    cEdKeyCond a;
    a.m_vcKey[3] = 1;  // a fresh element holds 19 "--"
    a.SetDefaults();
    // A stored key count of 0 leaves 19 zero keys rather than an empty list, while a count of 20
    // is taken at its length.
    ASSERT_TRUE(ReadRecordBytes(a, 921, none.data));
    EXPECT_EQ(a.m_vcKey, std::vector<std::uint8_t>(19, 0));

    Bytes twenty;
    twenty.I32(5).U8(0).I16(1).I16(1).U8(0).U8(0).I32(0).I32(20);
    for (int i = 0; i < 20; ++i) twenty.U8(1);
    cEdKeyCond b;
    ASSERT_TRUE(ReadRecordBytes(b, 921, twenty.data));
    EXPECT_EQ(b.m_vcKey, std::vector<std::uint8_t>(20, 1));
}

TEST_F(FlowTest, TheGamePlayerDropsMemos) {
    cEdFlow src;
    src.m_sMemo = "note";
    auto bytes = WriteRecordBytes(src);
    // Setting the flag before reading makes the reader drop the memo although it is in the bytes.
    GamePlayerFlag = 1;
    cEdFlow r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, bytes));
    EXPECT_EQ(r.m_sMemo, "");
}

TEST_F(FlowTest, RemoveTestPlayFlowsKeepsTheOrderOfTheOthers) {
    std::vector<cEdFlow> flows(4);
    flows[0].m_cTestPlayOnly = 1;
    flows[1].m_cFlowId = 2;
    flows[2].m_cTestPlayOnly = -1;
    flows[3].m_cFlowId = 3;
    // Any nonzero mark, 1 or -1, removes a flow.
    RemoveTestPlayFlows(flows);
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_EQ(flows[0].m_cFlowId, 2);
    EXPECT_EQ(flows[1].m_cFlowId, 3);
}

TEST_F(FlowTest, CopiesShareNoCommandParts) {
    cEdFlow f;
    f.m_sMemo = "m";
    f.m_vCond.resize(1);
    f.m_vCmd.resize(1);
    f.m_vCmd[0].m_cCmdKind = 2;
    f.m_vCmd[0].CreateKindParts();
    f.m_vCmd[0].m_pMove->m_nSpeed = 77;
    cEdFlow copy(f);
    cEdFlow assigned;
    assigned = f;
    for (cEdFlow* c : {&copy, &assigned}) {
        ASSERT_TRUE(c->m_vCmd[0].m_pMove);
        // Each copy owns its move part, so clearing the source's commands leaves the copy's speed
        // readable.
        EXPECT_NE(c->m_vCmd[0].m_pMove, f.m_vCmd[0].m_pMove);
        EXPECT_EQ(c->m_vCmd[0].m_pMove->m_nSpeed, 77);
        EXPECT_EQ(WriteRecordBytes(*c), WriteRecordBytes(f));
    }
    f.m_vCmd.clear();
    EXPECT_EQ(copy.m_vCmd[0].m_pMove->m_nSpeed, 77);

    // A flow assigned from a flow it carries.
    cEdFlow outer;
    outer.m_vCmd.resize(1);
    outer.m_vCmd[0].m_vFlow.resize(1);
    outer.m_vCmd[0].m_vFlow[0].m_cFlowId = 9;
    // The source lives inside the target's own commands, so assignment must copy it before
    // replacing them; afterwards the flow has id 9 and no commands.
    outer = outer.m_vCmd[0].m_vFlow[0];
    EXPECT_EQ(outer.m_cFlowId, 9);
    EXPECT_TRUE(outer.m_vCmd.empty());
}
