/*
 * Exercises cEdCmd both as a stored record and as a value. It checks the exact bytes of a new
 * command, a byte-for-byte round trip at version 921, and the condition-list part that files carry
 * from version 764. It also checks deep copies of the move, shot and condition-list parts, the
 * codes of ToDirCode, and moves. Byte checks go through WriteRecordBytes and ReadRecordBytes, and
 * CmdBytes builds the bytes a given version stores. Several checks compare Fields() addresses,
 * which must point into the object that owns them after a copy or move.
 */
#include "game/records/command.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/app_flags.h"
#include "game/records/flow.h"

#include "command_fixture.h"

using namespace command_test;
using records_test::ReadRecordBytes;
using records_test::StoredAs;
using records_test::WriteRecordBytes;
using testing_support::Bytes;

TEST_F(CommandTest, NewCommandLayout) {
    cEdCmd c;
    c.m_cCmdKind = 19;
    Bytes expected;
    // No parameters are set, yet the expected bytes end with a count of 19 and nineteen zeros. The
    // written list therefore follows the size of kind 19.
    expected.I32(8).U8(0).U8(19).I16(0).I16(0).U8(0).I16(0).U8(1).I16(0);
    expected.I32(1).Str("").I32(0).I32(0).I32(0).I32(0).I32(19);
    for (int i = 0; i < 19; ++i) expected.I32(0);
    EXPECT_EQ(WriteRecordBytes(c), expected.data);
}

TEST_F(CommandTest, FullCommandRoundTripsByteForByte) {
    // Five animations and five sounds keep sound 4 and animation 3 through the read, which
    // validates them.
    UseRefs({{DbTable::Anime, 5}, {DbTable::Sound, 5}});
    cEdCmd c = Cmd(1, {}, true);  // "フローの変更"
    c.m_vnParam = {1, 3};
    c.m_sText = "text";
    c.m_nTime = 9999, c.m_nTimeClone = -500, c.m_cParallel = 1, c.m_nSound = 4, c.m_nAnime = 3;
    c.m_cSoundOnScreen = 0;
    c.m_pMove = std::make_shared<cEdMove>();
    c.m_pShot = std::make_shared<cEdShot>();
    c.m_pCondList = std::make_shared<cCondList>();
    c.m_pCondList->m_vCond.resize(2);
    c.m_vFlow.resize(2);
    c.m_vFlow[1].m_vCmd.push_back(Cmd(36, {0, 1}));
    auto bytes = WriteRecordBytes(c);

    cEdCmd r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, bytes));
    EXPECT_EQ(r.m_sText, "text");
    EXPECT_EQ(r.m_nTimeClone, -500);
    ASSERT_TRUE(r.m_pMove && r.m_pShot && r.m_pCondList);
    EXPECT_EQ(r.m_pCondList->m_vCond.size(), 2u);
    ASSERT_EQ(r.m_vFlow.size(), 2u);
    EXPECT_EQ(r.m_vFlow[1].m_vCmd[0].m_cCmdKind, 36);
    // Writing the read command again must give the same bytes, so the read loses and reorders
    // nothing.
    EXPECT_EQ(WriteRecordBytes(r), bytes);
}

TEST_F(CommandTest, ConditionListFlagFrom764) {
    cEdCmd c = Cmd(1);
    c.m_pCondList = std::make_shared<cCondList>();  // not stored before 764
    Bytes v763 = CmdBytes(763, c);
    Bytes v764 = CmdBytes(764, c);
    // The 14 extra bytes are a 4-byte field plus a list as stored before 766. That list is a count
    // of 2, two 8-bit fields and a 4-byte value, with no condition count.
    EXPECT_EQ(v764.data.size(), v763.data.size() + 4 + 10);
    cEdCmd a, b;
    ASSERT_TRUE(ReadRecordBytes(a, 763, v763.data));
    EXPECT_FALSE(a.m_pCondList);
    ASSERT_TRUE(ReadRecordBytes(b, 764, v764.data));
    EXPECT_TRUE(b.m_pCondList);

    // A part stored as absent is released.
    cEdCmd held = Cmd(1);
    held.m_pShot = std::make_shared<cEdShot>();
    cEdCmd plain = Cmd(1);
    ASSERT_TRUE(ReadRecordBytes(held, 921, CmdBytes(921, plain).data));
    EXPECT_FALSE(held.m_pShot);
}

TEST_F(CommandTest, CopiesGetPartsOfTheirOwn) {
    cEdCmd src = Cmd(16, {1, 0, 2, 0});
    // The condition list used next is created by CreateKindParts for kind 16; no check guards it.
    src.CreateKindParts();
    src.m_pShot = std::make_shared<cEdShot>();
    src.m_pShot->m_nPower = 123;
    src.m_pCondList->m_vCond.resize(2);
    src.m_vFlow.resize(1);
    src.m_vFlow[0].m_vCmd.push_back(src);  // a carried command with parts

    cEdCmd copy(src);
    cEdCmd assigned = Cmd(2);
    assigned.CreateKindParts();
    // The old move is held here so the assignment can't free it. The command must still end with
    // no move, because src has none.
    std::shared_ptr<cEdMove> sharedMove = assigned.m_pMove;
    assigned = src;
    EXPECT_FALSE(assigned.m_pMove);
    for (cEdCmd* c : {&copy, &assigned}) {
        ASSERT_TRUE(c->m_pShot && c->m_pCondList);
        EXPECT_NE(c->m_pShot, src.m_pShot);
        EXPECT_NE(c->m_pCondList, src.m_pCondList);
        EXPECT_NE(c->m_vFlow[0].m_vCmd[0].m_pShot, src.m_vFlow[0].m_vCmd[0].m_pShot);
        EXPECT_EQ(WriteRecordBytes(*c), WriteRecordBytes(src));
    }
    // Emptying the source afterwards shows that the copies own their parts, down to the carried
    // command's shot.
    src.m_pShot.reset();
    src.m_vFlow.clear();
    EXPECT_EQ(copy.m_pShot->m_nPower, 123);
    EXPECT_EQ(copy.m_vFlow[0].m_vCmd[0].m_pShot->m_nPower, 123);

    // A part shared with another command is not written through.
    cEdCmd a = Cmd(11);
    a.CreateKindParts();
    cEdCmd b = Cmd(11);
    b.m_pShot = a.m_pShot;
    cEdCmd other = Cmd(11);
    other.CreateKindParts();
    other.m_pShot->m_nPower = 9;
    // b shares a's shot. The assignment gives b its own copy with power 9 and leaves a at 0.
    b = other;
    EXPECT_EQ(a.m_pShot->m_nPower, 0);
    EXPECT_EQ(b.m_pShot->m_nPower, 9);
}

TEST_F(CommandTest, DirectionCodes) {
    struct Case {
        int choice, sw, right;
        std::optional<std::uint32_t> replay;
        int code;
    };
    const Case cases[] = {
        {0, 1, 1, std::nullopt, 3}, {0, 0, 0, std::nullopt, 2}, {1, 0, 1, std::nullopt, 2},
        {4, 1, 0, std::nullopt, 7}, {8, 0, 0, std::nullopt, 11}, {9, 0, 1, std::nullopt, 3},
        {9, 1, 1, std::nullopt, 0}, {9, 1, 0, 778u, 2},           {9, 1, 1, 779u, 3},
        {9, 0, 1, 777u, 0},         {9, 1, 1, 780u, 0},           {9, 0, 1, 921u, 3},
        {0, 1, 0, 500u, 2},         {10, 0, 1, std::nullopt, 0},  {-1, 0, 1, std::nullopt, 0},
    };
    // Choices outside 0 to 9 give 0. For choice 9 with the switch on, versions 778 and 779 yield 2
    // or 3 by the right flag, where 780 or no version yields 0. With the switch off, 777 yields 0
    // where 921 or no version yields 3. A missing version prints as 0.
    for (const Case& c : cases)
        EXPECT_EQ(ToDirCode(c.choice, c.sw, c.right, c.replay), c.code)
            << c.choice << " " << c.sw << " " << c.right << " " << c.replay.value_or(0);
}

TEST_F(CommandTest, MovesKeepThePartsAndRegisterOnTheTarget) {
    cEdCmd src = Cmd(11);
    src.CreateKindParts();
    std::shared_ptr<cEdShot> part = src.m_pShot;
    // The moved-to command keeps the same shot object, and its field table points at its own
    // members.
    cEdCmd moved(std::move(src));
    EXPECT_EQ(moved.m_pShot, part);
    EXPECT_EQ(moved.Fields()[1].address, &moved.m_cCmdKind);

    // Assigned from a command it carries.
    cEdCmd outer = Cmd(1, {0, 0}, true);
    outer.m_vFlow.resize(1);
    outer.m_vFlow[0].m_vCmd.push_back(std::move(moved));
    // The source is an element of the target's own flows. The expected result is the carried
    // command, with its shot and its empty flows.
    outer = std::move(outer.m_vFlow[0].m_vCmd[0]);
    EXPECT_EQ(outer.m_cCmdKind, 11);
    EXPECT_EQ(outer.m_pShot, part);
    EXPECT_TRUE(outer.m_vFlow.empty());
    EXPECT_EQ(outer.Fields()[1].address, &outer.m_cCmdKind);
}
