#include "definition_fixture.h"

namespace {

class InheritTest : public DefinitionTest {};

// A placed block inheriting groups 2 (graphic) and 6 (block type).
cEdBlock PlacedBlock(std::int8_t palette, std::int16_t number) {
    cEdBlock b;
    b.m_cInheritPalette = palette;
    b.m_nInheritNo = number;
    b.m_bbInherit[2] = 1;
    b.m_bbInherit[6] = 1;
    b.m_nGraphicNo = 1;
    b.m_cGraphicSrc = 0;
    b.m_nFrame = 0;
    b.m_cBlockType = 1;
    b.m_strName = "own";
    b.m_cTransparent = 1;
    return b;
}

TEST_F(InheritTest, BlocksTakeTheFlaggedGroupsOfTheStagePalette) {
    CurrentStage.m_vPaletteBlock.resize(5);
    cEdBlock& src = CurrentStage.m_vPaletteBlock[3];
    src.m_nGraphicNo = 40;
    src.m_cGraphicSrc = 4;
    src.m_nFrame = 9;
    src.m_cBlockType = 2;
    src.m_strName = "palette";
    src.m_cTransparent = 0;
    src.m_cAction = 3;

    cEdBlock b = PlacedBlock(2, 3);
    std::vector<std::uint8_t> bytes = WriteAs(b, 921);
    cEdBlock r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    EXPECT_EQ(r.m_nGraphicNo, 40);
    EXPECT_EQ(r.m_cGraphicSrc, 4);
    EXPECT_EQ(r.m_nFrame, 9);
    EXPECT_EQ(r.m_cBlockType, 2);
    EXPECT_EQ(r.m_strName, "own");
    EXPECT_EQ(r.m_cTransparent, 1);
    EXPECT_EQ(r.m_cAction, 0);
    EXPECT_EQ(r.m_cInheritPalette, 2);

    // The same block against a palette of three entries keeps its own values.
    CurrentStage.m_vPaletteBlock.resize(3);
    cEdBlock stored = PlacedBlock(2, 3);
    stored.ApplyInherit();
    stored.Validate();
    EXPECT_EQ(stored.m_cInheritPalette, 0);
    EXPECT_EQ(stored.m_nInheritNo, 3);
    EXPECT_EQ(stored.m_nGraphicNo, 1);
    EXPECT_EQ(stored.m_cBlockType, 1);
}

TEST_F(InheritTest, NoReferenceCopiesNothing) {
    CommonPalette.m_vBlock.resize(4);
    CommonPalette.m_vBlock[2].m_nGraphicNo = 77;
    CommonPalette.m_vBlock[0].m_nGraphicNo = 66;
    struct Case {
        std::int8_t palette;
        std::int16_t number;
        std::int8_t keptPalette;
    } cases[] = {{1, 0, 1}, {0, 2, 0}, {5, 2, 5}};
    for (const Case& c : cases) {
        cEdBlock b = PlacedBlock(c.palette, c.number);
        std::fill(b.m_bbInherit.begin(), b.m_bbInherit.end(), 1);
        b.ApplyInherit();
        EXPECT_EQ(b.m_nGraphicNo, 1) << int(c.palette);
        EXPECT_EQ(b.m_strName, "own");
        EXPECT_EQ(b.m_cInheritPalette, c.keptPalette);
    }
}

TEST_F(InheritTest, CharacterGroupsCopyTheirFields) {
    CommonPalette.m_vChara.resize(2);
    cEdChara& src = CommonPalette.m_vChara[1];
    src.m_nHP = 500;
    src.m_nSP = 7;
    src.m_nOffsetX = 10;
    src.m_nOffsetXPerClone = 4;
    src.m_cFlipX = 1;
    src.m_nGroupNo = 12;
    src.m_cInGroup = 1;
    src.m_cControl = 0;
    src.m_cPlayerNo = 1;

    cEdChara ch;
    ch.m_cInheritPalette = 1;
    ch.m_nInheritNo = 1;
    ch.m_bbInherit[23] = 1;  // HP
    ch.m_bbInherit[7] = 1;   // offset X
    ch.m_bbInherit[33] = 1;  // group
    ch.ApplyInherit();
    EXPECT_EQ(ch.m_nHP, 500);
    EXPECT_EQ(ch.m_nSP, 0);
    EXPECT_EQ(ch.ScaledX(1, 1), -14);
    EXPECT_EQ(ch.m_nGroupNo, 12);
    EXPECT_EQ(ch.m_cInGroup, 1);
    EXPECT_EQ(ch.m_cControl, 1);

    ch.m_bbInherit[1] = 1;  // control
    ch.ApplyInherit();
    EXPECT_EQ(ch.m_cControl, 0);
    EXPECT_EQ(ch.m_cPlayerNo, 1);
}

TEST_F(InheritTest, ItemGroupsFollowTheirTable) {
    CurrentStage.m_vPaletteItem.resize(2);
    cEdItem& src = CurrentStage.m_vPaletteItem[1];
    src.m_cTakeType = 2;
    src.m_cAboveHead = 0;
    src.m_nSound = 3;
    src.m_nOffsetY = 9;
    src.m_nOffsetX = 8;

    cEdItem item;
    item.m_cInheritPalette = 2;
    item.m_nInheritNo = 1;
    item.m_bbInherit[9] = 1;
    item.m_bbInherit[3] = 1;
    item.ApplyInherit();
    EXPECT_EQ(item.m_cTakeType, 2);
    EXPECT_EQ(item.m_cAboveHead, 1);
    EXPECT_EQ(item.m_nOffsetY, 9);
    EXPECT_EQ(item.m_nOffsetX, 0);
    item.m_bbInherit[10] = 1;
    item.m_bbInherit[11] = 1;
    item.ApplyInherit();
    EXPECT_EQ(item.m_cAboveHead, 0);
    EXPECT_EQ(item.m_nSound, 3);
}

// Inheritance in its three places: entries of the common palette (from the
// palette being read), stage palette entries (from the common palette) and
// placed objects (from the stage palette of the same file).
TEST_F(InheritTest, AppliedInTheCommonPaletteTheStagePaletteAndThePlacedLayer) {
    CommonPalette.m_vItem.resize(3);
    CommonPalette.m_vItem[1].m_nSound = 1;
    CommonPalette.m_vItem[1].m_cTakeType = 1;
    CommonPalette.m_vItem[2].m_cInheritPalette = 1;
    CommonPalette.m_vItem[2].m_nInheritNo = 1;
    CommonPalette.m_vItem[2].m_bbInherit[9] = 1;
    ASSERT_EQ(CommonPalette.Save("CommonPalette.vazed"), 1);
    CommonPalette = cPaletteData();
    ASSERT_EQ(CommonPalette.Load("CommonPalette.vazed"), 1);
    EXPECT_EQ(CommonPalette.m_vItem[2].m_cTakeType, 1);
    EXPECT_EQ(CommonPalette.m_vItem[2].m_bbInherit[9], 0);

    cStageData& s = CurrentStage;
    s.m_nWidth = 20;
    s.m_nPitch = 32;
    s.m_nPitchShift = 5;
    s.m_nHeight = 15;
    s.m_vPaletteItem.resize(2);
    s.m_vPaletteItem[1].m_cInheritPalette = 1;
    s.m_vPaletteItem[1].m_nInheritNo = 2;
    s.m_vPaletteItem[1].m_bbInherit[9] = 1;
    s.m_vPaletteItem[1].m_bbInherit[11] = 1;
    s.m_vBlock.assign(s.CellCount(), cEdBlock());
    s.m_vChara.assign(s.CellCount(), cEdChara());
    s.m_vItem.assign(s.CellCount(), cEdItem());
    cEdItem& placed = s.m_vItem.Edit(40);
    placed.m_nGraphicNo = 1;
    placed.m_cInheritPalette = 2;
    placed.m_nInheritNo = 1;
    placed.m_bbInherit[9] = 1;
    std::vector<std::uint8_t> bytes = WriteAs(s, 921);
    // The stored values differ from what inheritance gives.
    CommonPalette.m_vItem[2].m_cTakeType = 2;
    s.Clear();
    ASSERT_TRUE(ReadFrom(s, bytes));
    EXPECT_EQ(s.m_vPaletteItem[1].m_cTakeType, 2);
    EXPECT_EQ(s.m_vPaletteItem[1].m_nSound, 0);  // the common entry 2 has sound 0
    EXPECT_EQ(s.m_vPaletteItem[1].m_bbInherit[9], 1);
    EXPECT_EQ(s.m_vItem[40].m_cTakeType, 2);
}

TEST_F(InheritTest, LongFlagListsActOnTheTypesGroupsOnly) {
    CommonPalette.m_vItem.resize(2);
    CommonPalette.m_vItem[1].m_strName = "x";
    cEdItem item;
    item.m_cInheritPalette = 1;
    item.m_nInheritNo = 1;
    item.m_bbInherit.assign(200, 1);
    std::vector<std::uint8_t> bytes = WriteAs(item, 921);
    cEdItem r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    EXPECT_EQ(r.m_strName, "x");
    EXPECT_EQ(r.m_bbInherit.size(), 200u);
}

}  // namespace

// A list read from a file refers to its later entries as to default records
// and keeps the reference; earlier entries give their values as read.
TEST_F(InheritTest, ForwardAndBackwardReferencesInsideAList) {
    std::vector<cEdBlock>& b = CommonPalette.m_vBlock;
    b.resize(5);
    for (int i = 1; i < 5; ++i) b[i].m_nGraphicNo = static_cast<std::int16_t>(4 + i);
    b[1].m_cFront = 1;
    b[1].m_cBlockType = 2;
    // Block 2 from block 4 (later), block 4 from block 1 (earlier): front
    // and block type.
    b[2].m_cFront = 1;
    b[2].m_cBlockType = 2;
    b[2].m_cInheritPalette = 1;
    b[2].m_nInheritNo = 4;
    b[2].m_bbInherit[3] = b[2].m_bbInherit[6] = 1;
    b[4].m_cFront = 0;
    b[4].m_cBlockType = 0;
    b[4].m_cInheritPalette = 1;
    b[4].m_nInheritNo = 1;
    b[4].m_bbInherit[3] = b[4].m_bbInherit[6] = 1;
    const std::vector<std::uint8_t> bytes = WriteAs(CommonPalette, 921);
    CommonPalette = cPaletteData();
    ASSERT_TRUE(ReadFrom(CommonPalette, bytes));
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[2].m_cInheritPalette, 1);
    EXPECT_EQ(b[2].m_nInheritNo, 4);
    EXPECT_EQ(b[2].m_nGraphicNo, 6);
    EXPECT_EQ(b[2].m_cFront, 0);      // a default block's
    EXPECT_EQ(b[2].m_cBlockType, 1);  // a default block's
    EXPECT_EQ(b[4].m_cInheritPalette, 1);
    EXPECT_EQ(b[4].m_cFront, 1);  // block 1's
    EXPECT_EQ(b[4].m_cBlockType, 2);

    // A stage read aside: its own palette, not the current stage's, with
    // character 2 from character 4 and character 4 from character 1 (force).
    CurrentStage.m_vPaletteChara.assign(2, cEdChara());
    cStageData s;
    s.m_nWidth = 20;
    s.m_nPitch = 32;
    s.m_nPitchShift = 5;
    s.m_nHeight = 15;
    s.m_vBlock.assign(s.CellCount(), cEdBlock());
    s.m_vChara.assign(s.CellCount(), cEdChara());
    s.m_vItem.assign(s.CellCount(), cEdItem());
    std::vector<cEdChara>& c = s.m_vPaletteChara;
    c.resize(5);
    c[1].m_cForce = 5;
    c[2].m_cForce = 6;
    c[2].m_cInheritPalette = 2;
    c[2].m_nInheritNo = 4;
    c[2].m_bbInherit[2] = 1;
    c[4].m_cForce = 3;
    c[4].m_cInheritPalette = 2;
    c[4].m_nInheritNo = 1;
    c[4].m_bbInherit[2] = 1;
    // A placed character from character 4 of the stage's palette.
    cEdChara& placed = s.m_vChara.Edit(40);
    placed.m_nGraphicNo = 1;
    placed.m_cForce = 7;
    placed.m_cInheritPalette = 2;
    placed.m_nInheritNo = 4;
    placed.m_bbInherit[2] = 1;
    // The stored values are the ones before inheritance.
    const std::vector<std::uint8_t> stage = WriteAs(s, 921);
    cStageData read;
    ASSERT_TRUE(ReadFrom(read, stage));
    ASSERT_EQ(read.m_vPaletteChara.size(), 5u);
    EXPECT_EQ(read.m_vPaletteChara[2].m_cInheritPalette, 2);
    EXPECT_EQ(read.m_vPaletteChara[2].m_nInheritNo, 4);
    EXPECT_EQ(read.m_vPaletteChara[2].m_cForce, 1);  // a default character's
    EXPECT_EQ(read.m_vPaletteChara[4].m_cInheritPalette, 2);
    EXPECT_EQ(read.m_vPaletteChara[4].m_cForce, 5);  // character 1's
    EXPECT_EQ(read.m_vChara[40].m_cInheritPalette, 2);
    EXPECT_EQ(read.m_vChara[40].m_cForce, 5);  // character 4's, as read
    // The current stage was not consulted nor changed.
    EXPECT_EQ(CurrentStage.m_vPaletteChara.size(), 2u);
}
