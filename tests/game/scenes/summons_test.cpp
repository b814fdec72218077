// Summoned characters, items and blocks on a small stage.
#include <gtest/gtest.h>

#include <memory>

#include "game/records/palette_data.h"
#include "game/scenes/block_chara_collision.h"
#include "game/world/summon.h"
#include "platform/win/window_core.h"
#include "small_stage_fixture.h"

using namespace stage_test;

namespace {

class SummonsTest : public SmallStageTest {
protected:
    void SetUp() override {
        SmallStageTest::SetUp();
        if (HasFatalFailure()) return;
        scene->m_nSubSteps = 2;
        scene->m_dSubStepFactor = 2.0;
    }
    // A summon at the top-left corner of grid cell (column, row).
    void Summon(const cEdBlock& entry, int column, int row, int type) {
        shot.m_cBlockSummonType = static_cast<std::int8_t>(type);
        scene->SummonBlock(entry, column * 32, row * 32, 1, shot);
    }

    cEdShot shot;
};

TEST_F(SummonsTest, BlockSummonTypesPutEraseAndToggleOnce) {
    const cEdBlock brick = Block(7, 1);
    // The cell is found from the summon's point plus 16.5 dots: 15 dots left
    // of a cell's corner still rounds into it, 16 does not.
    shot.m_cBlockSummonType = 0;
    scene->SummonBlock(brick, 15 * 32 - 16, 12 * 32 - 16, 1, shot);
    EXPECT_EQ(GridCell(15, 12).m_nGraphicNo, 7);
    scene->SummonBlock(brick, 14 * 32 - 17, 12 * 32, 1, shot);
    EXPECT_EQ(GridCell(13, 12).m_nGraphicNo, 7);
    EXPECT_EQ(GridCell(14, 12).m_nGraphicNo, 0);

    Summon(brick, 15, 12, 1);
    EXPECT_EQ(GridCell(15, 12).m_nGraphicNo, 0);
    EXPECT_EQ(GridCell(15, 12).m_cAppeared, 0);

    // Two toggles on one cell: the first puts the block, the second is
    // kept from taking it away again until the list is emptied.
    Summon(brick, 16, 12, 2);
    EXPECT_EQ(GridCell(16, 12).m_nGraphicNo, 7);
    Summon(brick, 16, 12, 2);
    EXPECT_EQ(GridCell(16, 12).m_nGraphicNo, 7);
    EXPECT_EQ(scene->m_vToggledCells.size(), 1u);
    scene->ClearSummonToggles();
    EXPECT_TRUE(scene->m_vToggledCells.empty());
    Summon(brick, 16, 12, 2);
    EXPECT_EQ(GridCell(16, 12).m_nGraphicNo, 0);

    // A new attempt starts with an empty list.
    ASSERT_EQ(scene->m_vToggledCells.size(), 1u);
    scene->SetupStage(1, 0);
    EXPECT_TRUE(scene->m_vToggledCells.empty());

    // Unknown types and points off the grid change nothing.
    Summon(brick, 17, 12, 3);
    EXPECT_EQ(GridCell(17, 12).m_nGraphicNo, 0);
    const auto shown = [this] {
        int count = 0;
        for (const cEdBlock& b : scene->m_vBlocks) count += b.m_nGraphicNo == 7;
        return count;
    };
    const int before = shown();
    scene->SummonBlock(brick, -100, 40, 1, shot);
    scene->SummonBlock(brick, 40, 1 << 20, 1, shot);
    EXPECT_EQ(shown(), before);
}

TEST_F(SummonsTest, RefusingBlocksKeepTheirCellByTheOldRuleSwitch) {
    struct Case {
        int graphic, noSummon, compat616;
        bool refused;
    };
    const Case cases[] = {
        {3, 1, 0, true},    // a shown refusing block
        {3, 1, 1, true},
        {0, 1, 0, false},   // an empty cell marked refusing: only the old rule refuses
        {0, 1, 1, true},
        {3, 0, 0, false},
        {3, 0, 1, false},
    };
    const cEdBlock brick = Block(7, 1);
    for (const Case& c : cases) {
        cEdBlock old = Block(c.graphic, 1);
        old.m_cNoSummon = static_cast<std::int8_t>(c.noSummon);
        GridCell(15, 12) = old;
        SystemData.m_bCompat616 = c.compat616;
        Summon(brick, 15, 12, 0);
        EXPECT_EQ(GridCell(15, 12).m_nGraphicNo, c.refused ? c.graphic : 7)
            << c.graphic << " " << c.noSummon << " " << c.compat616;
    }
}

TEST_F(SummonsTest, FailSwitchRestoresTheCellButStillHoldsThePlayer) {
    for (int f = 0; f < 60; ++f) {
        InputVec[0].m_nDirections = 0;
        InputVec[0].m_nButtons = 0;
        scene->StatePlay();
    }
    cPlayer& p = Player();
    const int column = static_cast<int>(p.m_dX + 1) >> 5;
    const int row = static_cast<int>(p.m_dY + 1) >> 5;
    const cEdBlock brick = Block(7, 1);
    struct Case {
        int failOnPlayer, failOnEnemy, blockType;
        int wantGraphic, wantHold;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 2},  // refused by the player's presence
        {0, 1, 1, 7, 2},  // only enemies make it fail
        {0, 0, 1, 7, 2},
        {1, 0, 0, 7, 0},  // not solid: nobody is covered
    };
    for (const Case& c : cases) {
        GridCell(column, row) = cEdBlock();
        p.m_nHoldCount = 0;
        shot.m_cFailOnPlayer = static_cast<std::int8_t>(c.failOnPlayer);
        shot.m_cFailOnEnemy = static_cast<std::int8_t>(c.failOnEnemy);
        cEdBlock entry = brick;
        entry.m_cBlockType = static_cast<std::int8_t>(c.blockType);
        Summon(entry, column, row, 0);
        EXPECT_EQ(GridCell(column, row).m_nGraphicNo, c.wantGraphic) << c.failOnPlayer << c.failOnEnemy;
        EXPECT_EQ(p.m_nHoldCount, c.wantHold) << c.failOnPlayer << c.failOnEnemy << c.blockType;
    }
}

TEST_F(SummonsTest, SummonedCharactersGetLifetimeForceAndAttackBytesOrAreRefused) {
    cEdChara entry = Chara(1, 2);
    entry.m_nScore = 50;
    shot.m_cLifeOn = 1;
    shot.m_nLife = 25;  // 2.5 s
    shot.m_cAttack = 1;
    shot.m_cValidFlowId = 3;
    shot.m_cNoScore = 1;
    const std::size_t charas = scene->m_lCharas.size();
    const int number = scene->m_nCharaNumber;
    // In the open air of the stage (grid cell 15, 12).
    const std::uint64_t epoch = scene->GroupEpoch();
    scene->SummonChara(entry, 15 * 32, 12 * 32, 4, 1, Player(), shot);
    ASSERT_EQ(scene->m_lCharas.size(), charas + 1);
    // Joining a force list renews the lists' epoch.
    EXPECT_NE(scene->GroupEpoch(), epoch);
    const cChara& c = scene->m_lCharas.back();
    EXPECT_EQ(c.m_nLifeTime, 300);  // 25 x N(2) x 6 sub-steps
    EXPECT_EQ(c.Force(), 4);
    EXPECT_EQ(c.m_Chara.m_cFacingRight, 1);
    EXPECT_EQ(c.m_Chara.m_nScore, 0);
    EXPECT_EQ(c.m_bAttackToParent, 1);
    EXPECT_EQ(c.m_cParentFlowId, 3);
    EXPECT_EQ(c.m_nKey, number);
    EXPECT_EQ(scene->m_nCharaNumber, number + 1);
    EXPECT_EQ(scene->m_vGroupIndex[4].back(), &c);
    EXPECT_DOUBLE_EQ(c.m_dX, 15 * 32 + c.m_nDrawOffsetX);
    EXPECT_DOUBLE_EQ(c.m_dBottom, 12 * 32 + c.m_nDrawOffsetY + c.m_nHeight - 1);

    // Feet one dot into a floor: nudged one dot up. One dot into a wall on
    // the right: up, then left.
    const cChara probe = c;
    for (int col = 10; col <= 29; ++col) GridCell(col, 20) = Block(3, 1);
    const int feetY = 20 * 32 - probe.m_nDrawOffsetY - probe.m_nHeight + 1;
    scene->SummonChara(entry, 15 * 32, feetY, 4, 1, Player(), shot);
    ASSERT_EQ(scene->m_lCharas.size(), charas + 2);
    EXPECT_DOUBLE_EQ(scene->m_lCharas.back().m_dBottom, 20 * 32 - 1);
    EXPECT_DOUBLE_EQ(scene->m_lCharas.back().m_dX, 15 * 32 + probe.m_nDrawOffsetX);
    GridCell(22, 10) = Block(3, 1);
    const int sideX = 22 * 32 - probe.m_nDrawOffsetX - probe.m_nWidth + 1;
    scene->SummonChara(entry, sideX, 10 * 32, 4, 1, Player(), shot);
    ASSERT_EQ(scene->m_lCharas.size(), charas + 3);
    EXPECT_DOUBLE_EQ(scene->m_lCharas.back().m_dRight, 22 * 32 - 1);
    EXPECT_DOUBLE_EQ(scene->m_lCharas.back().m_dY, 10 * 32 + probe.m_nDrawOffsetY);
    const std::size_t placed = scene->m_lCharas.size();
    const int next = scene->m_nCharaNumber;

    // Inside a wall of solid blocks every nudged place is blocked; outside
    // the stage nothing is made; neither uses an object number.
    for (int col = 13; col <= 18; ++col)
        for (int row = 3; row <= 8; ++row) GridCell(col, row) = Block(3, 1);
    scene->SummonChara(entry, 15 * 32, 5 * 32, 4, 1, Player(), shot);
    scene->SummonChara(entry, -400, -400, 4, 1, Player(), shot);
    EXPECT_EQ(scene->m_lCharas.size(), placed);
    EXPECT_EQ(scene->m_nCharaNumber, next);
    EXPECT_EQ(scene->m_vGroupIndex[4].size(), 3u);
}

// The same stage seen without its block-character list: every character is
// looked through.
class UnlistedStage : public cWorldStage {
public:
    explicit UnlistedStage(cStageScene& scene) : s(scene) {}
    int TestSolid(const cEdBlock& block, int probe) const override { return s.TestSolid(block, probe); }
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override { s.ForEachChara(visit); }
    cStageScene& s;
};

// The list of one sub-step gives the block characters that looking through
// every character gives, in the same order, after summons and removals too.
TEST_F(SummonsTest, SubStepBlockCharacterListFollowsSummonsAndRemovals) {
    const auto add = [&](int key, bool block, bool dying, bool active) -> cChara& {
        scene->m_lCharas.emplace_back();
        cChara& c = scene->m_lCharas.back();
        c.m_nKey = key;
        c.m_Chara.m_cBlock = block ? 1 : 0;
        c.m_bDying = dying ? 1 : 0;
        c.m_bActive = active ? 1 : 0;
        return c;
    };
    scene->m_lCharas.clear();
    cChara& a = add(100, true, false, true);
    add(101, false, false, true);  // not a block character
    add(102, true, true, true);    // dying
    add(103, true, false, false);  // not shown
    cChara& e = add(104, true, false, true);
    cChara& self = add(105, true, false, true);  // the asking character itself
    UnlistedStage unlisted(*scene);
    using List = std::vector<cCharaBase*>;

    EXPECT_EQ(scene->BlockCharas(), nullptr);
    EXPECT_EQ(CollidingBlockCharas(*scene, self), (List{&a, &e}));
    scene->ListBlockCharas();
    ASSERT_NE(scene->BlockCharas(), nullptr);
    EXPECT_EQ(scene->BlockCharas()->size(), 5u);  // every block character, whatever its state
    EXPECT_EQ(CollidingBlockCharas(*scene, self), (List{&a, &e}));
    EXPECT_EQ(CollidingBlockCharas(*scene, a), (List{&e, &self}));

    // A block character summoned mid-step joins at the end; a plain one does not.
    cEdChara block = Chara(1, 2);
    block.m_cBlock = 1;
    scene->SummonChara(Chara(1, 2), 15 * 32, 12 * 32, 2, 1, Player(), shot);
    scene->SummonChara(block, 12 * 32, 12 * 32, 2, 1, Player(), shot);
    ASSERT_EQ(scene->m_lCharas.size(), 8u);
    cChara& summoned = scene->m_lCharas.back();
    summoned.m_bActive = 1;
    EXPECT_EQ(CollidingBlockCharas(*scene, self), (List{&a, &e, &summoned}));
    EXPECT_EQ(CollidingBlockCharas(*scene, self), CollidingBlockCharas(unlisted, self));

    // Removed characters leave it; a state change shows at once.
    EraseChara(scene->m_lCharas, scene->m_lCharas.begin());  // a
    e.m_bDying = 1;
    EXPECT_EQ(CollidingBlockCharas(*scene, self), (List{&summoned}));
    EXPECT_EQ(CollidingBlockCharas(*scene, self), CollidingBlockCharas(unlisted, self));

    // Set-up drops the list with the characters.
    scene->SetupStage(1, 0);
    EXPECT_EQ(scene->BlockCharas(), nullptr);
    scene->ListBlockCharas();
    scene->UnlistBlockCharas();
    EXPECT_EQ(scene->BlockCharas(), nullptr);
}

// The activation that starts a sub-step lists the block characters in its
// own walk: every one, whatever its state, in list order.
TEST_F(SummonsTest, TheActivationListsTheBlockCharactersAsTheListingDoes) {
    scene->m_lCharas.clear();
    std::vector<cCharaBase*> want;
    for (int k = 0; k < 6; ++k) {
        scene->m_lCharas.emplace_back();
        cChara& c = scene->m_lCharas.back();
        c.m_nKey = 200 + k;
        c.m_Chara.m_cBlock = k % 3 != 1 ? 1 : 0;  // 200, 202, 203 and 205
        c.m_bDying = k == 2 ? 1 : 0;
        if (c.m_Chara.m_cBlock) want.push_back(&c);
    }
    ASSERT_EQ(want.size(), 4u);
    scene->ListBlockCharas();
    ASSERT_NE(scene->BlockCharas(), nullptr);
    EXPECT_EQ(*scene->BlockCharas(), want);
    scene->UnlistBlockCharas();
    scene->UpdateActivation(true, true);
    ASSERT_NE(scene->BlockCharas(), nullptr);
    EXPECT_EQ(*scene->BlockCharas(), want);
    // Listed again, not added to.
    scene->UpdateActivation(false, true);
    EXPECT_EQ(*scene->BlockCharas(), want);
    scene->UnlistBlockCharas();
    scene->UpdateActivation(true);
    EXPECT_EQ(scene->BlockCharas(), nullptr);
}

// Summons read the common palette (0) and the working stage's (1), which
// set-up takes from the stage again at every attempt.
TEST_F(SummonsTest, SummonPalettesAreTheCommonOneAndTheStagesOwn) {
    struct Restore {
        cPaletteData saved = CommonPalette;
        ~Restore() { CommonPalette = saved; }
    } restore;
    CommonPalette.m_vChara.assign(2, Chara(1, 2));
    CommonPalette.m_vChara[1].m_nHP = 31;
    LoadedStage.m_vPaletteChara.assign(3, Chara(1, 2));
    LoadedStage.m_vPaletteChara[2].m_nHP = 42;
    LoadedStage.m_vPaletteItem.assign(2, Item(5));
    scene->SetupStage(1, 0);

    EXPECT_EQ(scene->SummonPalette(0), &CommonPalette);
    const cPaletteData* stagePalette = scene->SummonPalette(1);
    ASSERT_NE(stagePalette, nullptr);
    ASSERT_EQ(stagePalette->m_vChara.size(), 3u);
    EXPECT_EQ(stagePalette->m_vChara[2].m_nHP, 42);
    ASSERT_EQ(stagePalette->m_vItem.size(), 2u);
    EXPECT_EQ(stagePalette->m_vItem[1].m_nGraphicNo, 5);
    EXPECT_EQ(scene->SummonPalette(2), nullptr);
    EXPECT_EQ(scene->SummonPalette(-1), nullptr);

    // Through the world's summon: a character of the stage palette appears.
    cEdShot summon;
    summon.m_cFormation = 4;
    summon.m_cCount = 1;
    summon.m_cFlipX = 0;
    summon.m_cSummonPalette = 1;
    summon.m_nSummonEntry = 2;
    const std::size_t before = scene->m_lCharas.size();
    SpawnCharaSummons(Player(), summon, 0);
    ASSERT_EQ(scene->m_lCharas.size(), before + 1);
    EXPECT_EQ(scene->m_lCharas.back().m_Chara.m_nHP, 42);

    // A retry takes the stage's palette again.
    LoadedStage.m_vPaletteChara[2].m_nHP = 43;
    scene->SetupStage(1, 0);
    EXPECT_EQ(scene->SummonPalette(1)->m_vChara[2].m_nHP, 43);
}

TEST_F(SummonsTest, SummonedItemsInsideTheStageOnly) {
    cEdItem entry = Item(2);
    entry.m_nOffsetX = 4;
    entry.m_nOffsetY = -2;
    shot.m_cLifeOn = 1;
    shot.m_nLife = 10;
    const std::size_t items = scene->m_lItems.size();
    const int number = scene->m_nItemNumber;
    scene->SummonItem(entry, 15 * 32, 12 * 32, 1, shot);
    ASSERT_EQ(scene->m_lItems.size(), items + 1);
    const cItem& item = scene->m_lItems.back();
    EXPECT_EQ(item.m_nLifeTime, 120);  // 10 x 2 x 6
    EXPECT_EQ(item.m_nKey, number);
    EXPECT_DOUBLE_EQ(item.m_dX, 15 * 32 + item.m_nDrawOffsetX + 4);
    EXPECT_DOUBLE_EQ(item.m_dY, 12 * 32 + item.m_nDrawOffsetY - 2);
    EXPECT_DOUBLE_EQ(item.m_dRight - item.m_dX, item.m_nWidth - 1);
    scene->SummonItem(entry, -400, -400, 1, shot);
    EXPECT_EQ(scene->m_lItems.size(), items + 1);
    EXPECT_EQ(scene->m_nItemNumber, number + 1);
}

}  // namespace
