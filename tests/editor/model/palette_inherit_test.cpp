/*
 * Checks SetInherit, which points a block, character or item record (type 0, 1 or 2) at an entry
 * of the common palette (kind 1) or the stage palette (kind 2) and copies in the fields of the
 * flagged groups, and the stage's RefreshCommonInherit and RefreshStageInherit, which carry
 * changed palette fields into the records that inherit them. The fixture gives each palette a
 * short block list in which only entry 1 has a name and a graphic, and Own makes a record whose
 * own values show whether anything was copied. A common refresh reaches a placed block through a
 * stage entry that inherits from the common one.
 */
#include "editor/model/palette_inherit.h"

#include "stage_fixture.h"

namespace {

class PaletteInheritTest : public StageModelTest {
protected:
    // Common blocks 0..2, stage blocks 0..1; entry 1 of each named and drawn.
    void SetUp() override {
        // The base set-up runs first, then the entries below are added.
        StageModelTest::SetUp();
        CommonPalette.m_vBlock.resize(3);
        CommonPalette.m_vBlock[1].m_strName = "common";
        CommonPalette.m_vBlock[1].m_nGraphicNo = 7;
        CurrentStage.m_vPaletteBlock.resize(2);
        CurrentStage.m_vPaletteBlock[1].m_strName = "stage";
        CurrentStage.m_vPaletteBlock[1].m_nGraphicNo = 9;
    }

    static cEdBlock Own() {
        cEdBlock b;
        b.m_strName = "own";
        b.m_nGraphicNo = 3;
        // Every flag set and own values in name and graphic, so a case can see whether SetInherit
        // replaced them.
        b.m_bbInherit.assign(11, 1);
        return b;
    }
};

// Name (group 0) and graphic (group 2) inherited.
std::vector<std::uint8_t> NameAndGraphic() {
    // Eleven flags, the group count of a block.
    std::vector<std::uint8_t> flags(11, 0);
    flags[0] = flags[2] = 1;
    return flags;
}

}  // namespace

TEST_F(PaletteInheritTest, SetInheritStoresTheReferenceOrDropsOneOutsideThePalette) {
    struct Case {
        const char* what;
        int type, kind, index;
        std::vector<std::uint8_t> defaults;
        std::size_t flagsBefore;
        int wantKind, wantIndex;
        std::vector<std::uint8_t> wantFlags;
        const char* wantName;
        int wantGraphic;
    };
    const std::vector<std::uint8_t> zeros(11, 0);
    // Indexes are taken at 16 bits: 0x8001 turns negative and is refused, 0x10001 becomes 1. A
    // refused reference leaves kind 0 and index 0, while kind 0 itself keeps any index; entry 0
    // and all-zero flags store the reference but copy nothing.
    const Case cases[] = {
        {"common index = length", 0, 1, 3, NameAndGraphic(), 11, 0, 0, zeros, "own", 3},
        {"negative common index", 0, 1, -1, NameAndGraphic(), 11, 0, 0, zeros, "own", 3},
        {"16-bit wrap to a negative", 0, 1, 0x8001, NameAndGraphic(), 11, 0, 0, zeros, "own", 3},
        {"stage index = length", 0, 2, 2, NameAndGraphic(), 9, 0, 0, std::vector<std::uint8_t>(9, 0), "own", 3},
        {"type picks the character list", 1, 1, 2, NameAndGraphic(), 11, 0, 0, zeros, "own", 3},
        {"kind 0 keeps any index", 0, 0, 5, NameAndGraphic(), 11, 0, 5, NameAndGraphic(), "own", 3},
        {"common entry", 0, 1, 1, NameAndGraphic(), 11, 1, 1, NameAndGraphic(), "common", 7},
        {"16-bit wrap to 1", 0, 1, 0x10001, NameAndGraphic(), 11, 1, 1, NameAndGraphic(), "common", 7},
        {"stage entry, short flag vector", 0, 2, 1, NameAndGraphic(), 10, 2, 1, NameAndGraphic(), "stage", 9},
        {"no default flag", 0, 2, 1, zeros, 11, 2, 1, zeros, "own", 3},
        {"entry 0 is never a source", 0, 1, 0, NameAndGraphic(), 11, 1, 0, NameAndGraphic(), "own", 3},
    };
    for (const Case& c : cases) {
        cEdBlock b = Own();
        // A refused reference zeroes the flags at their length before the call (9 stays 9); an
        // accepted one takes the given vector (10 becomes 11).
        b.m_bbInherit.assign(c.flagsBefore, 1);
        SetInherit(&b, c.type, c.kind, c.index, c.defaults);
        EXPECT_EQ(b.m_cInheritPalette, c.wantKind) << c.what;
        EXPECT_EQ(b.m_nInheritNo, c.wantIndex) << c.what;
        EXPECT_EQ(b.m_bbInherit, c.wantFlags) << c.what;
        EXPECT_EQ(b.m_strName, c.wantName) << c.what;
        EXPECT_EQ(b.m_nGraphicNo, c.wantGraphic) << c.what;
    }
}

TEST_F(PaletteInheritTest, CharactersAndItemsTakeTheirOwnGroupCounts) {
    CommonPalette.m_vChara.resize(2);
    CommonPalette.m_vChara[1].m_strName = "hero";
    cEdChara c;
    c.m_bbInherit.resize(36);
    std::vector<std::uint8_t> flags(37, 0);
    flags[0] = 1;
    // The character's 36 flags give way to the 37 given, and group 0 brings the name.
    SetInherit(&c, 1, 1, 1, flags);
    EXPECT_EQ(c.m_bbInherit.size(), 37u);
    EXPECT_EQ(c.m_strName, "hero");

    CurrentStage.m_vPaletteItem.resize(2);
    CurrentStage.m_vPaletteItem[1].m_nOffsetX = 12;
    cEdItem i;
    std::vector<std::uint8_t> itemFlags(13, 0);
    itemFlags[2] = 1;
    // Group 2 of an item brings the x offset 12 from stage entry 1.
    SetInherit(&i, 2, 2, 1, itemFlags);
    EXPECT_EQ(i.m_cInheritPalette, 2);
    EXPECT_EQ(i.m_nOffsetX, 12);
}

TEST_F(PaletteInheritTest, RefreshCarriesACommonChangeThroughTheStagePalette) {
    cEdBlock& stageEntry = CurrentStage.m_vPaletteBlock[1];
    // The stage entry now inherits its name and graphic from common entry 1.
    SetInherit(&stageEntry, 0, 1, 1, NameAndGraphic());
    ASSERT_EQ(stageEntry.m_strName, "common");

    CurrentStage.m_vBlock.assign(4, cEdBlock());
    cEdBlock fromStage = Own();
    SetInherit(&fromStage, 0, 2, 1, NameAndGraphic());
    cEdBlock fromCommon = Own();
    SetInherit(&fromCommon, 0, 1, 1, NameAndGraphic());
    // Given its reference by hand, so nothing has been copied into it.
    cEdBlock emptyFromCommon;
    emptyFromCommon.m_cInheritPalette = 1;
    emptyFromCommon.m_nInheritNo = 1;
    emptyFromCommon.m_bbInherit = NameAndGraphic();
    CurrentStage.m_vBlock.Set(0, fromStage);
    CurrentStage.m_vBlock.Set(1, fromCommon);
    CurrentStage.m_vBlock.Set(2, emptyFromCommon);

    CommonPalette.m_vBlock[1].m_strName = "renamed";
    // A stage refresh does not reach into the common palette, so all three names stay.
    CurrentStage.RefreshStageInherit(0);
    EXPECT_EQ(CurrentStage.m_vPaletteBlock[1].m_strName, "common");
    EXPECT_EQ(CurrentStage.m_vBlock[0].m_strName, "common");
    EXPECT_EQ(CurrentStage.m_vBlock[1].m_strName, "common");

    // The common refresh updates the stage entry and, through it, block 0 as well as block 1.
    CurrentStage.RefreshCommonInherit(0);
    EXPECT_EQ(CurrentStage.m_vPaletteBlock[1].m_strName, "renamed");
    EXPECT_EQ(CurrentStage.m_vBlock[0].m_strName, "renamed");
    EXPECT_EQ(CurrentStage.m_vBlock[1].m_strName, "renamed");
    // An empty cell is left as it is.
    EXPECT_EQ(CurrentStage.m_vBlock[2].m_strName, "");
    EXPECT_EQ(CurrentStage.m_vBlock[2].m_nGraphicNo, 0);
    EXPECT_EQ(CurrentStage.m_vBlock[3].m_strName, "");

    CurrentStage.m_vPaletteBlock[1].m_strName = "stage again";
    // A stage refresh now changes only block 0; block 1 inherits straight from the common palette
    // and keeps its name.
    CurrentStage.RefreshStageInherit(0);
    EXPECT_EQ(CurrentStage.m_vBlock[0].m_strName, "stage again");
    EXPECT_EQ(CurrentStage.m_vBlock[1].m_strName, "renamed");
}

// After some entries changed, the records that inherit from them are
// refreshed (through stage-palette entries too) and no other.
TEST_F(PaletteInheritTest, RefreshOfChosenEntriesLeavesTheOthers) {
    CommonPalette.m_vBlock[2].m_strName = "second";
    CommonPalette.m_vBlock[2].m_nGraphicNo = 8;
    CurrentStage.m_vPaletteBlock.resize(3);
    SetInherit(&CurrentStage.m_vPaletteBlock[1], 0, 1, 1, NameAndGraphic());
    SetInherit(&CurrentStage.m_vPaletteBlock[2], 0, 1, 2, NameAndGraphic());
    CurrentStage.m_vBlock.assign(4, cEdBlock());
    const struct {
        int kind, entry;
    } placed[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    // Blocks 0 and 1 inherit from common entries 1 and 2, blocks 2 and 3 from stage entries 1 and
    // 2, which in turn inherit from those same common entries.
    for (std::size_t i = 0; i < 4; ++i) {
        cEdBlock b = Own();
        SetInherit(&b, 0, placed[i].kind, placed[i].entry, NameAndGraphic());
        CurrentStage.m_vBlock.Set(i, b);
    }
    CommonPalette.m_vBlock[1].m_strName = "one";
    CommonPalette.m_vBlock[2].m_strName = "two";
    // Only common entry 1 is named, so blocks 1 and 3, which depend on entry 2, keep "second"
    // although that entry now reads "two".
    CurrentStage.RefreshCommonInherit(0, {1});
    EXPECT_EQ(CurrentStage.m_vPaletteBlock[1].m_strName, "one");
    EXPECT_EQ(CurrentStage.m_vPaletteBlock[2].m_strName, "second");
    const char* const afterCommon[] = {"one", "second", "one", "second"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(CurrentStage.m_vBlock[i].m_strName, afterCommon[i]) << i;

    CurrentStage.m_vPaletteBlock[2].m_strName = "stage two";
    // Only stage entry 2 is refreshed, and block 3 is the one block that depends on it.
    CurrentStage.RefreshStageInherit(0, {2});
    EXPECT_EQ(CurrentStage.m_vBlock[3].m_strName, "stage two");
    EXPECT_EQ(CurrentStage.m_vBlock[2].m_strName, "one");
    EXPECT_EQ(CurrentStage.m_vBlock[1].m_strName, "second");
}
