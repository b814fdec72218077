/*
 * Checks cEdBlock's record layout through the DefinitionTest helpers: WriteAs serializes a block
 * under a given file version, ReadFrom parses the bytes back and RoundTrip combines the two. The
 * tests pin the exact byte order at version 921 and the migration of shot graphics for files
 * before 219. They also cover the clearing of block type and summon protection on empty cells, the
 * repair of palette references and the default length of the inheritance flag list. Writing
 * validates the block in place, so some tests inspect the source object after WriteAs.
 */
#include "game/records/ed_block.h"

#include "definition_fixture.h"

using testing_support::Bytes;

namespace {

class BlockTest : public DefinitionTest {};

TEST_F(BlockTest, WritesTheStoredLayoutAndReadsItBack) {
    cEdBlock b;
    b.m_nCellX = 5;
    b.m_nCellY = 6;
    b.m_strName = "ab";
    b.m_cCondType = 1;
    b.m_cCondOnce = 1;
    b.m_nGraphicNo = 7;
    b.m_cGraphicSrc = 4;
    b.m_nFrame = 300;
    b.m_cFront = 1;
    b.m_cTransparent = 1;
    b.m_cMarkDisp = 2;
    b.m_nMarkNo = 100;
    b.m_cBlockType = 2;
    b.m_cIgnoreForce = 3;
    b.m_cAction = 4;
    b.m_nActionX = -999;
    b.m_cNoSummon = 1;
    b.m_bbInherit[10] = 1;

    Bytes expect;
    // The header is the file version and then 18, the count of fixed-width fields that follow:
    // eleven on the next line and seven on the one after.
    expect.I32(921).I32(18);
    expect.U8(0).I16(0).U8(1).U8(1).I16(7).U8(4).I16(300).U8(1).U8(1).U8(2).I16(100);
    expect.U8(2).U8(3).U8(4).I32(-999).U8(0).I16(0).U8(1);
    // One string (the name), the cell coordinates, then the inheritance flag count 11 and its
    // flags; the block set flag 10, the last of the eleven.
    expect.I32(1).Str("ab").I16(5).I16(6).I32(11);
    for (int i = 0; i < 10; ++i) expect.U8(0);
    expect.U8(1);
    expect.I32(0);  // no conditions
    std::vector<std::uint8_t> bytes = WriteAs(b, 921);
    EXPECT_EQ(bytes, expect.data);

    cEdBlock r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    // Writing the read block again must reproduce the bytes, so any field the reader drops or
    // changes shows up as a mismatch.
    EXPECT_EQ(WriteAs(r, 921), bytes);
    EXPECT_EQ(r.m_nActionX, -999);
    EXPECT_EQ(r.m_cIgnoreForce, 3);
}

TEST_F(BlockTest, ConditionsFollowTheFlags) {
    cEdBlock b;
    b.m_nGraphicNo = 2;
    b.m_vCond.resize(2);
    b.m_vCond[0].m_cKind = kCondCommonVar;
    b.m_vCond[0].m_nValue = 5;
    b.m_vCond[1].m_cKind = kCondStageVar;
    b.m_bbInherit[4] = 1;
    std::vector<std::uint8_t> bytes = WriteAs(b, 921);
    cEdBlock r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    ASSERT_EQ(r.m_vCond.size(), 2u);
    EXPECT_EQ(r.m_vCond[0].m_nValue, 5);
    EXPECT_EQ(r.m_vCond[1].m_cKind, kCondStageVar);
    EXPECT_EQ(r.m_bbInherit[4], 1);
    EXPECT_EQ(WriteAs(r, 921), bytes);
}

// At version 218 with source 3, number 5 reads as 6 while 119 stays 119, and version 100 turns 118
// into 119; version 219 or source 1 leaves the number alone.
TEST_F(BlockTest, ShotGraphicsOfOldFilesMoveUpOne) {
    struct Case {
        std::uint32_t version;
        std::int8_t source;
        std::int16_t stored;
        std::int16_t read;
    } cases[] = {
        {218, 3, 119, 119}, {218, 3, 5, 6}, {219, 3, 5, 5}, {218, 1, 5, 5}, {100, 3, 118, 119},
    };
    for (const Case& c : cases) {
        cEdBlock b;
        b.m_cGraphicSrc = c.source;
        b.m_nGraphicNo = c.stored;
        EXPECT_EQ(RoundTrip(b, c.version).m_nGraphicNo, c.read) << c.version << " " << c.stored;
    }
}

TEST_F(BlockTest, EmptyCellsAreNeitherSolidNorProtected) {
    cEdBlock b;
    b.m_nGraphicNo = 0;
    b.m_cBlockType = 2;
    b.m_cNoSummon = 1;
    std::vector<std::uint8_t> bytes = WriteAs(b, 921);
    EXPECT_EQ(b.m_cBlockType, 0);  // validated before writing
    EXPECT_EQ(b.m_cNoSummon, 0);

    // A stored empty cell with a type reads as type 0 too.
    bytes[4 + 4 + 1 + 2 + 1 + 1 + 2 + 1 + 2 + 1 + 1 + 1 + 2] = 1;
    // The patched index sums to 23: the eight header bytes plus the fields up to the mark number,
    // so it lands on the block type byte, set to 1 before reading.
    cEdBlock r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    EXPECT_EQ(r.m_cBlockType, 0);
}

TEST_F(BlockTest, ReferencesBeyondTheirPaletteAreDropped) {
    // The stage palette holds three blocks and the common palette four items; the inherit number 3
    // and item number 4 below each equal those sizes.
    CurrentStage.m_vPaletteBlock.resize(3);
    CommonPalette.m_vItem.resize(4);

    cEdBlock b;
    b.m_nGraphicNo = 1;
    b.m_cInheritPalette = 2;
    b.m_nInheritNo = 3;
    b.m_cItemPalette = 1;
    b.m_nItemNo = 4;
    // Read: inheritance gives up the palette first and keeps the number.
    cEdBlock r = RoundTrip(b, 921);
    EXPECT_EQ(r.m_cInheritPalette, 0);
    EXPECT_EQ(r.m_nInheritNo, 0);  // written as palette 0 number 0 already
    cEdBlock stored;
    stored.m_cInheritPalette = 2;
    stored.m_nInheritNo = 3;
    // Validate after ApplyInherit, with no write in between, drops only the palette and keeps
    // number 3.
    stored.ApplyInherit();
    stored.Validate();
    EXPECT_EQ(stored.m_cInheritPalette, 0);
    EXPECT_EQ(stored.m_nInheritNo, 3);

    // The item reference is repaired only when asked for.
    EXPECT_EQ(r.m_cItemPalette, 1);
    r.ValidateItemRef();
    EXPECT_EQ(r.m_cItemPalette, 0);
    EXPECT_EQ(r.m_nItemNo, 0);
    // Number 3 of four items is in range, so this reference survives.
    r.m_cItemPalette = 1;
    r.m_nItemNo = 3;
    r.ValidateItemRef();
    EXPECT_EQ(r.m_nItemNo, 3);
    // Negative numbers count as beyond, other palette numbers stay.
    r.m_cInheritPalette = 1;
    r.m_nInheritNo = -1;
    r.Validate();
    EXPECT_EQ(r.m_cInheritPalette, 0);
    // With palette 7 neither the palette nor number 40 is changed by Validate.
    r.m_cInheritPalette = 7;
    r.m_nInheritNo = 40;
    r.Validate();
    EXPECT_EQ(r.m_cInheritPalette, 7);
}

TEST_F(BlockTest, FlagListsStoredEmptyKeepTheDefaults) {
    cEdBlock b;
    b.m_nGraphicNo = 3;
    // An empty flag list is written with count 0; the reader then keeps its own default list of
    // eleven zeros.
    b.m_bbInherit.clear();
    cEdBlock r = RoundTrip(b, 921);
    EXPECT_EQ(r.m_bbInherit, std::vector<std::uint8_t>(11, 0));
}

}  // namespace
