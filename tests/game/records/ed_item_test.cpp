/*
 * Checks cEdItem's record through WriteAs and ReadFrom: the exact byte layout at version 921,
 * commands and conditions carried with the item, read-side repairs of old shot graphics, scale and
 * sound numbers, and palette lookups through GetPaletteItem. Some tests patch single bytes of a
 * written record to imitate what another writer might have stored, relying on the offsets of the
 * layout pinned in the first test.
 */
#include "game/records/ed_item.h"

#include "definition_fixture.h"

using testing_support::Bytes;

namespace {

class ItemTest : public DefinitionTest {};

TEST_F(ItemTest, AboveHeadIsStoredBeforeTakeType) {
    cEdItem item;
    item.m_strName = "coin";
    item.m_nOffsetX = -640;
    item.m_nOffsetY = 640;
    item.m_nGraphicNo = 12;
    item.m_nFrame = 3;
    item.m_cDepth = 9;
    item.m_cMarkDisp = 1;
    item.m_nMarkNo = 119;
    item.m_cTakeType = 2;
    item.m_cAboveHead = 0;
    item.m_cScale = 10;
    item.m_nSound = 0;
    item.m_nCellX = 1;
    item.m_nCellY = 2;

    Bytes expect;
    // After version 921 comes 17, the count of fixed-width fields; counting from the eight header
    // bytes, scale sits at offset 29 and sound at 30 and 31, which later tests patch.
    expect.I32(921).I32(17).U8(0).I16(0).U8(0).U8(0).I16(-640).I16(640).I16(12).U8(2).I16(3);
    expect.U8(9).U8(0).U8(1).I16(119).U8(0).U8(2).U8(10).I16(0);
    // Then one string, the cell coordinates and 13 inheritance flags.
    expect.I32(1).Str("coin").I16(1).I16(2).I32(13);
    for (int i = 0; i < 13; ++i) expect.U8(0);
    expect.I32(0).I32(0);  // no conditions, no commands
    std::vector<std::uint8_t> bytes = WriteAs(item, 921);
    EXPECT_EQ(bytes, expect.data);

    cEdItem r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    EXPECT_EQ(r.m_cTakeType, 2);
    EXPECT_EQ(r.m_cAboveHead, 0);
    EXPECT_EQ(WriteAs(r, 921), bytes);
}

// An item command taking an item (item kind 10) from palette 0 (common).
cEdCmd TakeItem(std::int32_t number) {
    cEdCmd cmd;
    cmd.m_cItemCmd = 1;
    cmd.m_cCmdKind = 10;
    // Validate runs on the bare command; the palette and number are assigned afterwards, so they
    // reach the item as given.
    cmd.Validate();
    cmd.m_vnParam = {0, number};
    return cmd;
}

TEST_F(ItemTest, CommandsRoundTripAndTheirPaletteReferencesAreRepaired) {
    // With three common items, number 2 is in range and 3 is one past the end.
    CommonPalette.m_vItem.resize(3);
    cEdItem item;
    item.m_vCmd = {TakeItem(2), TakeItem(3)};
    item.m_vCmd[0].m_sText = "first";
    item.m_vCond.resize(1);
    item.m_vCond[0].m_cKind = kCondCommonVar;
    std::vector<std::uint8_t> bytes = WriteAs(item, 921);
    cEdItem r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    ASSERT_EQ(r.m_vCmd.size(), 2u);
    EXPECT_EQ(r.m_vCmd[0].m_sText, "first");
    EXPECT_EQ(r.m_vCond.size(), 1u);
    EXPECT_EQ(WriteAs(r, 921), bytes);

    // Palette references are checked once the palettes are there.
    EXPECT_EQ(r.m_vCmd[1].m_vnParam[1], 3);
    // Reading alone left number 3 as stored; ValidateCommands repairs it to 1 rather than 0 and
    // keeps 2.
    r.ValidateCommands();
    EXPECT_EQ(r.m_vCmd[0].m_vnParam[1], 2);
    EXPECT_EQ(r.m_vCmd[1].m_vnParam[1], 1);
}

TEST_F(ItemTest, ReadFixesOldShotGraphicsAndScale) {
    // At version 218 with source 3, number 40 reads as 41 and 119 stays; 219 keeps 40. A stored
    // scale of 0 or -3 reads as 1.
    struct Case {
        std::uint32_t version;
        std::int8_t source;
        std::int16_t stored;
        std::int8_t scale;
        std::int16_t readNo;
        std::int8_t readScale;
    } cases[] = {
        {218, 3, 119, 1, 119, 1}, {218, 3, 40, 1, 41, 1}, {219, 3, 40, 1, 40, 1}, {921, 2, 40, 0, 40, 1},
        {921, 2, 40, -3, 40, 1},
    };
    for (const Case& c : cases) {
        cEdItem item;
        item.m_cGraphicSrc = c.source;
        item.m_nGraphicNo = c.stored;
        std::vector<std::uint8_t> bytes = WriteAs(item, c.version);
        // The scale as stored, whatever the writer made of it.
        bytes[8 + 21] = static_cast<std::uint8_t>(c.scale);
        cEdItem r;
        ASSERT_TRUE(ReadFrom(r, bytes));
        EXPECT_EQ(r.m_nGraphicNo, c.readNo) << c.version;
        EXPECT_EQ(r.m_cScale, c.readScale) << c.version;
    }
}

TEST_F(ItemTest, SoundsBeyondTheDatabaseAreCleared) {
    // Four sounds make 0 to 3 valid: sound 3 is kept, while 4 and -1 are cleared by write-side
    // validation and again when patched into the bytes and read.
    Database.m_vSound.resize(4);
    cEdItem item;
    for (std::int16_t sound : {3, 4, -1}) {
        item.m_nSound = sound;
        std::vector<std::uint8_t> bytes = WriteAs(item, 921);
        EXPECT_EQ(item.m_nSound, sound == 3 ? 3 : 0);
        // As stored by a program with more sounds.
        bytes[8 + 22] = static_cast<std::uint8_t>(sound & 0xFF);
        // Offsets 30 and 31 are the low and high byte of the little-endian sound field; -1 puts
        // 0xFF in both.
        bytes[8 + 23] = static_cast<std::uint8_t>((sound >> 8) & 0xFF);
        cEdItem r;
        ASSERT_TRUE(ReadFrom(r, bytes));
        EXPECT_EQ(r.m_nSound, sound == 3 ? 3 : 0) << sound;
    }
}

// Palette 1 indexes the common items and palette 2 the stage items; numbers at or past a list's
// size, negative numbers and palettes 0 and 3 give nullptr.
TEST_F(ItemTest, GetPaletteItemFindsOnlyEntriesOfItsPalette) {
    CommonPalette.m_vItem.resize(3);
    CommonPalette.m_vItem[2].m_strName = "common";
    CurrentStage.m_vPaletteItem.resize(2);
    CurrentStage.m_vPaletteItem[1].m_strName = "stage";
    ASSERT_NE(GetPaletteItem(1, 2), nullptr);
    EXPECT_EQ(GetPaletteItem(1, 2)->m_strName, "common");
    ASSERT_NE(GetPaletteItem(2, 1), nullptr);
    EXPECT_EQ(GetPaletteItem(2, 1)->m_strName, "stage");
    EXPECT_EQ(GetPaletteItem(1, 3), nullptr);
    EXPECT_EQ(GetPaletteItem(1, -1), nullptr);
    EXPECT_EQ(GetPaletteItem(2, 2), nullptr);
    EXPECT_EQ(GetPaletteItem(3, 1), nullptr);
    EXPECT_EQ(GetPaletteItem(0, 1), nullptr);
}

}  // namespace
