/*
 * Checks how summons from an explosion record turn into placements. SummonStage stands in for the
 * world: it serves palette 0 as common and any other index as local. It records each placed block,
 * character or item as a Placed row, with kinds 13, 14 and 15 and force -1 for anything but a
 * character. SetUp fills the palettes and puts a 32 by 32 flying shooter at (100, 100) facing 1.
 * Each test compares the recorded rows, in order, with the expected list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/palette_data.h"
#include "game/world/chara.h"
#include "game/world/summon.h"
#include "game/world/world_stage.h"

namespace {

struct Placed {
    int kind, x, y, force, facing;
    // Defaulted equality lets EXPECT_EQ compare whole lists of placements.
    bool operator==(const Placed&) const = default;
};

// Records the summons handed to it; palette 0 and 1 are its own.
class SummonStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    // Any index other than 0 gives the local palette.
    const cPaletteData* SummonPalette(int which) const override { return which == 0 ? &common : &local; }
    void ClearSummonToggles() override { ++clears; }
    void SummonBlock(const cEdBlock&, int x, int y, int facing, const cEdShot&) override {
        placed.push_back({13, x, y, -1, facing});
    }
    void SummonChara(const cEdChara&, int x, int y, int force, int facing, cCharaBase&, const cEdShot&) override {
        placed.push_back({14, x, y, force, facing});
    }
    void SummonItem(const cEdItem&, int x, int y, int facing, const cEdShot&) override {
        placed.push_back({15, x, y, -1, facing});
    }
    cPaletteData common, local;
    std::vector<Placed> placed;
    int clears = 0;
};

class SummonTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
        before = SetWorldStage(&stage);
        stage.common.m_vChara.assign(2, cEdChara());
        // Entry 0 is a computer character with force 3.
        stage.common.m_vChara[0].m_cControl = 1;
        stage.common.m_vChara[0].m_cForce = 3;
        stage.common.m_vChara[1].m_cControl = 0;  // operated by the player
        stage.common.m_vBlock.assign(1, cEdBlock());
        stage.local.m_vItem.assign(1, cEdItem());
        // The common palette has no items, so an item summon from palette 0 places nothing.
        stage.common.m_vItem.clear();
        // A 32 by 32 shooter at (100, 100), facing right.
        shooter.m_nDrawWidth = shooter.m_nDrawHeight = 32;
        shooter.m_nWidth = shooter.m_nHeight = 32;
        shooter.m_dX = shooter.m_dY = 100;
        shooter.m_bFlying = 1;
        shooter.m_nDirection = 1;
    }
    void TearDown() override { SetWorldStage(before); }

    // An explosion of `count` at the shooter's centre.
    static cEdShot Record(int count, int entry) {
        cEdShot r;
        r.m_cFormation = 4;
        r.m_cCount = static_cast<std::int8_t>(count);
        r.m_nSummonEntry = static_cast<std::int16_t>(entry);
        r.m_cFlipX = 0;
        return r;
    }

    SummonStage stage;
    cWorldStage* before = nullptr;
    cCharaBase shooter;
};

}  // namespace

// Count 2 places two characters at the shooter's position. Force mode 0 takes the entry's force 3,
// mode 2 takes the record's 6, and the unknown mode 7 falls back to the entry's. m_cReverseFacing
// turns facing 1 into 0. A player-operated entry (1) or one beyond the palette (5) places nothing.
TEST_F(SummonTest, CharactersByEntryAndForceRule) {
    struct Case {
        int entry, forceMode, reverse;
        std::vector<Placed> want;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, {{14, 100, 100, 3, 1}, {14, 100, 100, 3, 1}}},  // the entry's force
        {0, 2, 1, {{14, 100, 100, 6, 0}, {14, 100, 100, 6, 0}}},  // the record's force, facing away
        {0, 7, 0, {{14, 100, 100, 3, 1}, {14, 100, 100, 3, 1}}},  // unknown rule: the entry's
        {1, 0, 0, {}},                                             // not a computer character
        {5, 0, 0, {}},                                             // outside the palette
    };
    for (const Case& c : cases) {
        stage.placed.clear();
        cEdShot r = Record(2, c.entry);
        r.m_cForceMode = static_cast<std::int8_t>(c.forceMode);
        // The record's force is 6 on every row, so only the force mode decides whether it is used.
        r.m_cForce = 6;
        r.m_cReverseFacing = static_cast<std::int8_t>(c.reverse);
        SpawnCharaSummons(shooter, r, 0);
        EXPECT_EQ(stage.placed, c.want) << c.entry << " " << c.forceMode;
    }
}

// A block from the common palette and an item from the local palette are placed, both at (100,
// 100) facing 1. The toggles are cleared once across the three calls.
TEST_F(SummonTest, BlocksAndItemsFromTheirPalettes) {
    cEdShot block = Record(1, 0);
    block.m_cBlockSummonType = 2;
    SpawnBlockSummons(shooter, block, 0);
    cEdShot item = Record(1, 0);
    item.m_cSummonPalette = 1;
    SpawnItemSummons(shooter, item, 0);
    item.m_cSummonPalette = 0;  // the common palette has no items
    SpawnItemSummons(shooter, item, 0);
    EXPECT_EQ(stage.placed, (std::vector<Placed>{{13, 100, 100, -1, 1}, {15, 100, 100, -1, 1}}));
    EXPECT_EQ(stage.clears, 1);
}
