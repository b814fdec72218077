/*
 * Tests the stage and palette records against the shared globals that the fixture resets before
 * and after each test: CommonPalette, CurrentStage, PrjOption and Database. They cover how loading
 * a short common palette fills in missing entries, how Normalize fills a cleared stage's palettes
 * according to the stage inheritance options, the values SetDefaults gives a stage, and how
 * ValidateAll clears references that point past the common palette. Files are saved and loaded by
 * relative name.
 */
#include "editor/model/palette_model.h"
#include "stage_fixture.h"
#include "support/temp_dir.h"

namespace {

class StageDataModelTest : public StageModelTest {};

}  // namespace

// The palette is saved with one character and three blocks. It reads back with two characters and
// two items, so lists shorter than two entries are padded with a copy of the project's default
// record. That copy carries the name and HP set here and graphic 1. The three-entry block list is
// left as it was saved.
TEST_F(StageDataModelTest, AShortCommonPaletteTakesTheProjectDefaultRecords) {
    PrjOption.m_DefChara.m_strName = "default hero";
    PrjOption.m_DefChara.m_nHP = 30;
    PrjOption.m_DefBlock.m_strName = "default block";
    cPaletteData palette;
    ASSERT_EQ(palette.m_vChara.size(), 1u);
    palette.m_vBlock.resize(3);
    palette.m_vBlock[1].m_strName = "own";
    ASSERT_EQ(palette.Save("pal.vazed"), 1);

    cPaletteData read;
    ASSERT_EQ(read.Load("pal.vazed"), 1);
    ASSERT_EQ(read.m_vChara.size(), 2u);
    EXPECT_EQ(read.m_vChara[1].m_strName, "default hero");
    EXPECT_EQ(read.m_vChara[1].m_nHP, 30);
    EXPECT_EQ(read.m_vChara[1].m_nGraphicNo, 1);
    // A list that was long enough keeps its entries.
    ASSERT_EQ(read.m_vBlock.size(), 3u);
    EXPECT_EQ(read.m_vBlock[1].m_strName, "own");
    EXPECT_EQ(read.m_vItem.size(), 2u);
    EXPECT_EQ(read.m_vItem[1].m_nGraphicNo, 1);
}

// Each case normalizes a cleared stage with only the name group flagged for block inheritance.
// With kind 0, entry 1 stays the project default with no palette link. With kind 1, it links to
// common block 1 and takes only that block's name, so its graphic stays 1 rather than 4.
TEST_F(StageDataModelTest, AShortStagePaletteTakesTheStageInheritanceDefaults) {
    CommonPalette.m_vBlock.resize(2);
    CommonPalette.m_vBlock[1].m_strName = "common block";
    CommonPalette.m_vBlock[1].m_nGraphicNo = 4;

    struct Case {
        int kind;
        int wantKind, wantIndex;
        const char* wantName;
    } cases[] = {
        {0, 0, 1, "default"},       // factory defaults: no inheritance
        {1, 1, 1, "common block"},  // 「ステージ」 blocks inherit from the common palette
    };
    for (const Case& c : cases) {
        // Resetting here stops the previous case's inheritance kind from carrying into this one.
        PrjOption.SetDefaults();
        PrjOption.m_DefBlock.m_strName = "default";
        PrjOption.m_nDefKind[kCtxStage][kInheritBlock] = c.kind;
        PrjOption.m_bbDefInherit[kCtxStage][kInheritBlock][0] = 1;  // name
        CurrentStage.Clear();
        // Normalize pads the cleared stage's palettes to two entries, which is why index 1 exists
        // below.
        CurrentStage.Normalize();
        ASSERT_EQ(CurrentStage.m_vPaletteBlock.size(), 2u);
        const cEdBlock& entry = CurrentStage.m_vPaletteBlock[1];
        EXPECT_EQ(entry.m_cInheritPalette, c.wantKind) << c.kind;
        EXPECT_EQ(entry.m_nInheritNo, c.wantIndex) << c.kind;
        EXPECT_EQ(entry.m_strName, c.wantName) << c.kind;
        EXPECT_EQ(entry.m_bbInherit, PrjOption.m_bbDefInherit[kCtxStage][kInheritBlock]) << c.kind;
        // Only the flagged group is taken.
        EXPECT_EQ(entry.m_nGraphicNo, 1) << c.kind;
        // The block inheritance options leave the character palette alone: its entry keeps graphic
        // 1 and no link.
        EXPECT_EQ(CurrentStage.m_vPaletteChara[1].m_nGraphicNo, 1) << c.kind;
        EXPECT_EQ(CurrentStage.m_vPaletteChara[1].m_cInheritPalette, 0) << c.kind;
    }
}

// SetDefaults overwrites every field set beforehand, including the resized block palette. Each
// layer holds pitch × height cells, 32 × 15 = 480, not width × height (300).
TEST_F(StageDataModelTest, ANewStageHasTheEditorsValues) {
    cStageData s;
    s.m_vPaletteBlock.resize(4);
    s.m_strName = "old";
    s.m_nUndoDepth = 9;
    s.SetDefaults();
    EXPECT_EQ(s.m_nWidth, 20);
    EXPECT_EQ(s.m_nHeight, 15);
    EXPECT_EQ(s.m_nPitch, 32);
    EXPECT_EQ(s.m_vBlock.size(), 480u);
    EXPECT_EQ(s.m_vChara.size(), 480u);
    EXPECT_EQ(s.m_vItem.size(), 480u);
    EXPECT_EQ(s.m_vChara[0].m_cControl, 1);
    EXPECT_EQ(s.m_vChara[479].m_nGraphicNo, 0);
    EXPECT_EQ(s.m_vPaletteBlock.size(), 1u);
    EXPECT_EQ(s.m_vPaletteChara.size(), 1u);
    EXPECT_EQ(s.m_vPaletteItem.size(), 1u);
    EXPECT_EQ(s.m_strName, "");
    EXPECT_EQ(s.m_nTimeLimit, 200);
    EXPECT_EQ(s.m_nWarningTime, 20);
    EXPECT_EQ(s.m_dGravity, 0.4);
    EXPECT_EQ(s.m_nFrameRate, 60);
    EXPECT_EQ(s.m_nCollisionLevel, 10);
    EXPECT_EQ(s.m_nUndoDepth, 1);
    EXPECT_EQ(s.m_vRanking, (std::vector<std::int32_t>{1, 1, 1, 1, 1}));
    ASSERT_EQ(s.m_vBackground.size(), 1u);
    EXPECT_EQ(s.m_vBackground[0].m_bShowAtStart, 1);
    EXPECT_EQ(s.m_vBackground[0].m_bByColour, 1);
    EXPECT_EQ(s.m_vBackground[0].m_nColour, 16);
    EXPECT_EQ(s.m_vBackground[0].m_dScrollRatioX, 0.1);
    ASSERT_EQ(s.m_vValInfo.size(), 1000u);
    EXPECT_EQ(s.m_vValInfo[999].m_strName, "");
    EXPECT_EQ(s.m_Vanish[cStageData::kVanishEnemyShot].m_nDistance, (std::array<std::int32_t, 4>{10, 10, 10, 10}));
    EXPECT_EQ(s.m_Vanish[cStageData::kVanishPlayerShot].m_bOn, (std::array<std::int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(s.m_Vanish[cStageData::kVanishItem].m_bOn, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

// The bad block refers to common block 40 and common item 40, while each list holds only two
// entries. It is checked in the common palette, the stage palette and on cell 5. The block
// reference is reset to 0 in both passes, but the item reference is reset only when deep is true.
TEST_F(StageDataModelTest, ValidateAllChecksReferencesOnlyWhenDeep) {
    CommonPalette.m_vItem.resize(2);
    for (bool deep : {false, true}) {
        cEdBlock bad;
        bad.m_nGraphicNo = 2;
        bad.m_cInheritPalette = 1;
        bad.m_nInheritNo = 40;  // past the common blocks
        bad.m_cItemPalette = 1;
        bad.m_nItemNo = 40;  // past the common items
        // The block list is rebuilt on each pass because the previous ValidateAll has already
        // changed entry 1.
        CommonPalette.m_vBlock.assign(2, cEdBlock());
        CommonPalette.m_vBlock[1] = bad;
        // SetDefaults leaves the stage's block palette with a single entry, so push_back puts the
        // bad block at index 1.
        CurrentStage.SetDefaults();
        CurrentStage.m_vPaletteBlock.push_back(bad);
        CurrentStage.m_vBlock.Set(5, bad);

        CommonPalette.ValidateAll(deep);
        CurrentStage.ValidateAll(deep);
        for (const cEdBlock* b : std::initializer_list<const cEdBlock*>{&CommonPalette.m_vBlock[1], &CurrentStage.m_vPaletteBlock[1], &CurrentStage.m_vBlock[5]}) {
            EXPECT_EQ(b->m_cInheritPalette, 0) << deep;
            EXPECT_EQ(b->m_nInheritNo, 0) << deep;
            EXPECT_EQ(b->m_cItemPalette, deep ? 0 : 1) << deep;
            EXPECT_EQ(b->m_nItemNo, deep ? 0 : 40) << deep;
        }
    }
}
