/*
 * Checks what cStageScene::SetupStage builds from LoadedStage: the block grid with its ten-cell
 * margin, the two scroll controllers and where they start, characters with clones and carried
 * items, counters, sub-steps and damage times, the music on entry or retry, the replay seed, and
 * the empty scene left when a replay cannot be read. The fixture makes a 40 × 30 stage in
 * CurrentStage and copies it to LoadedStage. Each test edits LoadedStage and then calls
 * SetupStage, whose second argument is 1 for a new entry and 0 for a retry. GridRowShift and
 * BuildSubStepFlags are tested on their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "stage_fixture.h"

using namespace stage_test;

namespace {

class StageSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager.gameMode = 2;
        SceneManager.saveMode = 1;
        MakeStage(CurrentStage, 40, 30);
        LoadedStage = CurrentStage;
    }

    const cEdBlock& GridCell(int col, int row) const {
        // Row-major lookup with a stride of 1 << m_nRowShift: (10, 10) at shift 6 is index 650.
        // at() throws on a bad index instead of reading past the grid.
        return scene->m_vBlocks.at((static_cast<std::size_t>(row) << scene->m_ScrollX.m_nRowShift) + col);
    }

    SavedGlobals saved;
    std::unique_ptr<cStageScene> scene = std::make_unique<cStageScene>();
};

}  // namespace

TEST(StageGridTest, RowShiftIsTheBitLengthOfWidthPlus19) {
    struct Case {
        int width, shift;
    };
    // The shift is the bit length of width + 19. Width 12 gives 31, five bits; 13 gives 32, six;
    // 45 gives 64, seven; 512 gives 531, ten.
    const Case cases[] = {{1, 5}, {12, 5}, {13, 6}, {20, 6}, {44, 6}, {45, 7}, {108, 7}, {109, 8}, {512, 10}};
    for (const Case& c : cases) EXPECT_EQ(cStageScene::GridRowShift(c.width), c.shift) << c.width;
}

TEST(StageGridTest, SubStepFlagsSpreadThePrecisionOverTheSubSteps) {
    struct Case {
        int n, m;
        std::vector<std::int32_t> flags;
    };
    // The expected flags mark sub-step floor(k × N / M) for k from 0 to M − 1. N 10, M 3 marks 0,
    // 3 and 6; N 6, M 4 marks 0, 1, 3 and 4. An M of zero or less, or of at least N, marks every
    // sub-step.
    const Case cases[] = {
        {5, 2, {1, 0, 1, 0, 0}},
        {3, 2, {1, 1, 0}},
        {10, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
        {2, 3, {1, 1}},  // sub-step 0 counted twice: no extra flag
        {4, 0, {1, 1, 1, 1}},
        {6, 4, {1, 1, 0, 1, 1, 0}},
        {4, 4, {1, 1, 1, 1}},
        {1, 1, {1}},
        {3, 7, {1, 1, 1}},
        {3, -1, {1, 1, 1}},           // damaged: every sub-step
        {2, 2147483647, {1, 1}},      // no 2^31 iterations
    };
    for (const Case& c : cases)
        EXPECT_EQ(cStageScene::BuildSubStepFlags(c.n, c.m), c.flags) << "N " << c.n << " M " << c.m;
}

TEST_F(StageSetupTest, GridHasTheMarginAndThePlacedBlocks) {
    // Stage cell (c, r) lands at grid (c + 10, r + 10): (0, 0) at (10, 10), and the ground cell
    // (39, 29) at (49, 39). Columns 50 to 63 only pad each row to its stride.
    LoadedStage.m_vBlock.Set(Cell(LoadedStage, 0, 0), Block(7, 2));
    scene->SetupStage(1, 1);
    ASSERT_EQ(StopFlag.load(), 0);
    // 40 wide: W + 19 = 59, six bits, a stride of 64; 50 rows.
    EXPECT_EQ(scene->m_ScrollX.m_nRowShift, 6);
    EXPECT_EQ(scene->m_vBlocks.size(), 64u * 50u);
    EXPECT_EQ(GridCell(10, 10).m_nGraphicNo, 7);  // stage block (0, 0)
    EXPECT_EQ(GridCell(10, 10).m_cBlockType, 2);
    EXPECT_EQ(GridCell(49, 39).m_nGraphicNo, 3);  // stage block (39, 29), the ground
    EXPECT_EQ(GridCell(49, 39).m_cBlockType, 1);
    // Margins and the cells past the stage's last column are empty.
    for (auto [col, row] : std::vector<std::pair<int, int>>{{9, 39}, {50, 39}, {63, 39}, {10, 9}, {10, 40}, {0, 0}}) {
        EXPECT_EQ(GridCell(col, row).m_nGraphicNo, 0) << col << "," << row;
        EXPECT_EQ(GridCell(col, row).m_cBlockType, 0) << col << "," << row;
        EXPECT_EQ(GridCell(col, row).m_cNoSummon, 0) << col << "," << row;
    }
    EXPECT_EQ(scene->m_pBlocks, &scene->m_vBlocks);
}

TEST_F(StageSetupTest, ScrollControllersAndPlayerStart) {
    scene->SetupStage(1, 1);
    const cScroll& x = scene->m_ScrollX;
    const cScroll& y = scene->m_ScrollY;
    // Each scroll limit lies ten cells in from the world's edge: 320 = 10 × 32 and 1600 = 1920 −
    // 320, and for y, 1280 = 1600 − 320. The y axis has row shift 0, and its stride equals its 50
    // cells.
    EXPECT_EQ(x.m_nAxis, 0);
    EXPECT_EQ(x.m_nViewSize, 640);
    EXPECT_EQ(x.m_nLimitMin, 320);
    EXPECT_EQ(x.m_nLimitMax, 1600);
    EXPECT_EQ(x.m_nStageSize, 1920);
    EXPECT_EQ(x.m_nCells, 60);
    EXPECT_EQ(x.m_nStride, 64);
    EXPECT_EQ(y.m_nAxis, 1);
    EXPECT_EQ(y.m_nViewSize, 480);
    EXPECT_EQ(y.m_nLimitMax, 1280);
    EXPECT_EQ(y.m_nStageSize, 1600);
    EXPECT_EQ(y.m_nCells, 50);
    EXPECT_EQ(y.m_nStride, 50);
    EXPECT_EQ(y.m_nRowShift, 0);

    // The player of cell (2, 27): its 16 x 24 body stands in the cell
    // (12 + 10 margin cells, 37 rows down).
    cPlayer* player = scene->PlayerObj();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(scene->m_vPlayers.size(), 1u);
    EXPECT_DOUBLE_EQ(player->m_dX, 12 * 32 + 8 + 0.5);
    EXPECT_DOUBLE_EQ(player->m_dY, 37 * 32 + 8);
    // Scroll to the player: x 392.5 + 8 - 320 is below the minimum; y
    // 1192 + 12 - 240 = 964 is past 1280 - 480.
    EXPECT_DOUBLE_EQ(x.m_dPos, 320.0);
    EXPECT_EQ(x.m_bHeld, 1);
    EXPECT_DOUBLE_EQ(y.m_dPos, 800.0);
    EXPECT_EQ(y.m_bHeld, 1);
    // Only the player has been numbered so far, and the stage registers itself as the world's
    // stage.
    EXPECT_EQ(scene->m_nCharaNumber, 1);
    EXPECT_EQ(WorldStage(), scene.get());
}

TEST_F(StageSetupTest, ScrollFollowsAPlayerInsideTheLimits) {
    // The empty entry removes the fixture's player from (2, 27). Chara(0, 0), of force 0 like the
    // player in the group test below, goes to (20, 10), which is grid (30, 20). There both scroll
    // targets fall inside the limits, so neither axis is held.
    LoadedStage.m_vChara.Set(Cell(LoadedStage, 2, 27), cEdChara());
    LoadedStage.m_vChara.Set(Cell(LoadedStage, 20, 10), Chara(0, 0));
    scene->SetupStage(1, 1);
    // x: 30 * 32 + 8.5 + 8 - 320 = 656.5; y: 20 * 32 + 8 + 12 - 240 = 420 (below 320 + ... limits: kept).
    EXPECT_DOUBLE_EQ(scene->m_ScrollX.m_dPos, 656.5);
    EXPECT_EQ(scene->m_ScrollX.m_bHeld, 0);
    EXPECT_DOUBLE_EQ(scene->m_ScrollY.m_dPos, 420.0);
    EXPECT_EQ(scene->m_ScrollY.m_bHeld, 0);
}

TEST_F(StageSetupTest, CopiesAreOffsetAndCharactersOutsideTheStageAreDropped) {
    cEdChara trio = Chara(1, 1);
    trio.m_cClones = 2;
    trio.m_nOffsetXPerClone = 40;
    LoadedStage.m_vChara.Set(Cell(LoadedStage, 10, 27), trio);
    cEdChara outside = Chara(1, 2);
    outside.m_nOffsetX = -400;  // left of the whole world
    LoadedStage.m_vChara.Set(Cell(LoadedStage, 0, 27), outside);
    // The trio starts at grid x 20 × 32 + 8.5 = 648.5, and each clone adds 40. The outside
    // character would stand 400 dots left of grid column 10, outside the world. It is dropped
    // without taking a key, so the keys run 1 to 3 and the next number is 4.
    const std::uint64_t epoch = scene->GroupEpoch();
    scene->SetupStage(1, 1);

    ASSERT_EQ(scene->m_lCharas.size(), 3u);
    // The force lists made anew renew their epoch.
    EXPECT_NE(scene->GroupEpoch(), epoch);
    std::vector<double> xs;
    std::vector<int> keys;
    for (const cChara& c : scene->m_lCharas) {
        xs.push_back(c.m_dX);
        keys.push_back(c.m_nKey);
    }
    EXPECT_EQ(xs, (std::vector<double>{648.5, 688.5, 728.5}));
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scene->m_nCharaNumber, 4);
    // The per-force lists: the player under force 0, the three under 1.
    EXPECT_EQ(scene->m_vGroupIndex[0].size(), 1u);
    EXPECT_EQ(scene->m_vGroupIndex[1].size(), 3u);
    EXPECT_TRUE(scene->m_vGroupIndex[2].empty());
}

TEST_F(StageSetupTest, CarriedItemsAreTakenFromTheItemLayer) {
    LoadedStage.m_vItem.Set(Cell(LoadedStage, 5, 27), Item(4));
    LoadedStage.m_vItem.Set(Cell(LoadedStage, 6, 27), Item(9));
    cEdChara carrier = Chara(1, 1);
    // The carrier names its item by the stage cell index. That item goes into the carrier instead
    // of being placed, and m_nItemNumber ends at 2 with one item placed and one carried.
    carrier.m_nCarriedItem = static_cast<std::int32_t>(Cell(LoadedStage, 5, 27));
    LoadedStage.m_vChara.Set(Cell(LoadedStage, 10, 27), carrier);
    scene->SetupStage(1, 1);
    ASSERT_EQ(scene->m_lCharas.size(), 1u);
    EXPECT_EQ(scene->m_lCharas.front().CarriesItem(), 1);
    EXPECT_EQ(scene->m_lCharas.front().m_Item.m_Entry.m_nGraphicNo, 4);
    // Only the item that no one carries is placed.
    ASSERT_EQ(scene->m_lItems.size(), 1u);
    EXPECT_EQ(scene->m_lItems.front().m_Entry.m_nGraphicNo, 9);
    EXPECT_EQ(scene->m_nItemNumber, 2);
}

TEST_F(StageSetupTest, CountersTimeLimitAndRangeRules) {
    LoadedStage.m_bTimeLimit = 1;
    LoadedStage.m_nTimeLimit = 120;
    LoadedStage.m_nCollisionLevel = 5;
    LoadedStage.m_nShotPrecision = 2;
    LoadedStage.m_Vanish[cStageData::kVanishItem].m_bOn[2] = 1;
    LoadedStage.m_nFrameRate = 50;
    scene->m_nPlayResult = 2;
    scene->m_nBannerCount = 9;
    scene->m_bAttackPass = 1;
    // Collision level 5 gives 5 sub-steps, and precision 2 spreads flags over them as
    // BuildSubStepFlags(5, 2) does. The vanish flag at index 2 of the item rule turns on only the
    // item range. Play result, banner count and attack pass from an earlier run are cleared, and
    // the stage's frame rate goes to SceneManager.
    scene->SetupStage(1, 1);
    EXPECT_EQ(scene->m_nTime, 120);
    EXPECT_EQ(scene->m_bNoTimeLimit, 0);
    EXPECT_EQ(scene->m_nSubSteps, 5);
    EXPECT_EQ(scene->m_vSubStepFlags, (std::vector<std::int32_t>{1, 0, 1, 0, 0}));
    EXPECT_EQ(scene->m_bRangeChara, 0);
    EXPECT_EQ(scene->m_bRangeBlockChara, 0);
    EXPECT_EQ(scene->m_bRangeItem, 1);
    EXPECT_EQ(scene->m_nPlayResult, 0);
    EXPECT_EQ(scene->m_nBannerCount, 0);
    EXPECT_EQ(scene->m_bAttackPass, 0);
    EXPECT_EQ(scene->m_vIdFlags, std::vector<std::uint8_t>(60, 0));
    EXPECT_EQ(scene->m_vStageVars, std::vector<std::int32_t>(1000, 0));
    EXPECT_EQ(SceneManager.frameRate, 50);

    LoadedStage.m_bTimeLimit = 0;
    // Without a time limit the clock shows 999 and the no-limit flag is set, here on a retry.
    scene->SetupStage(1, 0);
    EXPECT_EQ(scene->m_nTime, 999);
    EXPECT_EQ(scene->m_bNoTimeLimit, 1);
}

// The values the world reads of the stage: the speed unit N², the landing
// grace of 8N sub-steps, the times after damage in frames and the on-screen
// aim, from the hit-test level and the stage's own settings.
TEST_F(StageSetupTest, WorldValuesFromTheLevelAndTheDamageSettings) {
    struct Case {
        int level;
        double speedUnit;
        int landingGrace;
        int offScreen;
    };
    // Level 5 gives N 5, so unit 25 and grace 40; level 20 gives 400 and 160; level 15 yields the
    // same as 5. The off-screen damage flag goes to the aim flag, and the four repeat settings go
    // to the frame counts unchanged.
    const Case cases[] = {{1, 1.0, 8, 1}, {5, 25.0, 40, 0}, {15, 25.0, 40, 1}, {20, 400.0, 160, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LoadedStage.m_nCollisionLevel = c.level;
        LoadedStage.m_bNoDamageOffScreen = c.offScreen;
        LoadedStage.m_nPlayerRepeatSame = 11;
        LoadedStage.m_nPlayerRepeat = 12;
        LoadedStage.m_nEnemyRepeatSame = 13;
        LoadedStage.m_nEnemyRepeat = 14;
        scene->SetupStage(1, 1);
        EXPECT_DOUBLE_EQ(scene->m_dSpeedUnit, c.speedUnit);
        EXPECT_EQ(scene->m_nLandingGrace, c.landingGrace);
        EXPECT_EQ(scene->m_bOnScreenTargets, c.offScreen);
        EXPECT_EQ(scene->m_nPlayerImmunityFrames, 11);
        EXPECT_EQ(scene->m_nPlayerInvincibleFrames, 12);
        EXPECT_EQ(scene->m_nCharaImmunityFrames, 13);
        EXPECT_EQ(scene->m_nCharaInvincibleFrames, 14);
    }

    // A player hit at level 5 is invincible for 12 frames of 5 sub-steps,
    // and immune to the same attacker for 11.
    LoadedStage.m_nCollisionLevel = 5;
    scene->SetupStage(1, 0);
    cPlayer& player = *scene->PlayerObj();
    // Hit by key 77, the player's frame counts are multiplied by the 5 sub-steps: 12 × 5 = 60
    // invincible and 11 × 5 = 55 immune.
    player.AddImmunityTo(77);
    EXPECT_EQ(player.m_nInvincible, 60);
    ASSERT_EQ(player.m_Immunity.size(), 1u);
    EXPECT_EQ(player.m_Immunity.front().key, 77);
    EXPECT_EQ(player.m_Immunity.front().subSteps, 55);
}

TEST_F(StageSetupTest, RetryKeepsTheMusicThatIsPlaying) {
    struct Case {
        int newEntry, keep, stageBgm, playing;
        bool requested;
    };
    // A restart shows as SaveData.m_bBgmLoop changing from 5 to the stage's 1. A retry restarts
    // only music that differs from what plays. A new entry restarts unless the stage keeps its
    // music and the same nonzero music plays. lastBgm is cleared every time.
    const Case cases[] = {
        {0, 0, 3, 3, false},  // retry, same music: not restarted
        {0, 0, 3, 2, true},
        {1, 0, 3, 3, true},   // a new entry restarts it unless kept
        {1, 1, 3, 3, false},
        {1, 1, 0, 0, true},   // kept and silent: the stop is sent again
        {1, 1, 4, 3, true},
    };
    for (const Case& c : cases) {
        LoadedStage.m_nBgm = c.stageBgm;
        LoadedStage.m_bKeepBgm = c.keep;
        LoadedStage.m_bBgmLoop = 1;
        SaveData.m_nBgm = c.playing;
        SaveData.m_bBgmLoop = 5;  // PlayStageBgm writes the stage's loop value
        SceneManager.lastBgm = 8;
        scene->SetupStage(1, c.newEntry);
        EXPECT_EQ(SaveData.m_bBgmLoop == 1, c.requested) << c.newEntry << c.keep << c.stageBgm << c.playing;
        EXPECT_EQ(SceneManager.lastBgm, 0);
    }
}

TEST_F(StageSetupTest, ReplayUsesTheSeedOfItsLog) {
    // Replay mode reads the log through the stubbed loader. The scene takes the log's seed, resets
    // m_nDirIndex to 0 and seeds the generator, so the first number drawn matches a fresh
    // SeedRandom(4242).
    SceneManager.gameMode = 4;
    ReplayLog.Reset();
    ReplayLog.m_nSeed = 4242;
    ReplayLog.Record(2, 0);
    ReplayLog.m_nDirIndex = 1;
    game::Services().loadReplay = [](const std::string&) { return true; };
    scene->SetupStage(1, 1);
    EXPECT_EQ(scene->m_nSeed, 4242u);
    EXPECT_EQ(ReplayLog.m_nDirIndex, 0);
    const int first = NextRandom();
    SeedRandom(4242);
    EXPECT_EQ(first, NextRandom());
}

TEST_F(StageSetupTest, AnUnreadableReplaySetsNothingUp) {
    scene->SetupStage(1, 1);
    ASSERT_NE(scene->PlayerObj(), nullptr);
    // A first setup fills the scene, so the emptiness checked after the failed load shows it was
    // torn down, with StopFlag raised.
    SceneManager.gameMode = 4;
    game::Services().loadReplay = [](const std::string&) { return false; };
    scene->SetupStage(1, 1);
    EXPECT_NE(StopFlag.load(), 0);
    EXPECT_EQ(scene->PlayerObj(), nullptr);
    EXPECT_TRUE(scene->m_lCharas.empty());
    EXPECT_TRUE(scene->m_vBlocks.empty());
}

TEST_F(StageSetupTest, RetryRefreshesTheWorkingStage) {
    scene->SetupStage(1, 1);
    // The block goes into the working copy as if summoned in play. The retry copies LoadedStage
    // back, so neither that copy nor grid (13, 13) keeps it.
    CurrentStage.m_vBlock.Set(Cell(CurrentStage, 3, 3), Block(5, 1));  // summoned during play
    scene->SetupStage(1, 0);
    EXPECT_EQ(CurrentStage.m_vBlock.At(static_cast<long long>(Cell(CurrentStage, 3, 3))).m_nGraphicNo, 0);
    EXPECT_EQ(GridCell(13, 13).m_nGraphicNo, 0);
}
