// The player's block actions and block items on a small stage.
#include <gtest/gtest.h>

#include <memory>

#include "game/records/palette_data.h"
#include "game/world/world_math.h"
#include "platform/win/window_core.h"
#include "small_stage_fixture.h"

using namespace stage_test;

namespace {

class BlockActionsTest : public SmallStageTest {
protected:
    void SetUp() override {
        SmallStageTest::SetUp();
        if (HasFatalFailure()) return;
        scene->m_nSubSteps = 4;
        scene->m_dSubStepFactor = 4.0;
        // A free cell of the grid, used as the cell under the player's feet.
        cell = &GridCell(12, 5);
        *cell = Block(3, 1);
        Player().m_pGroundBlock = cell;
        Player().m_bAirborne = 0;
    }
    void SetAction(int action, int x) {
        cell->m_cAction = static_cast<std::int8_t>(action);
        cell->m_nActionX = x;
    }

    cEdBlock* cell = nullptr;
};

TEST_F(BlockActionsTest, OneSubStepOnEachActionChangesTheSpeedsAndFlags) {
    struct Case {
        int action, x, ignoreForce;
        double speedX, ownSpeedX;
        double wantSpeedX, wantOwnSpeedX;
        int wantKind, wantRemain, wantForbidden;
    };
    // N = 4: a running action counts N sub-steps, this one included.
    const Case cases[] = {
        {0, 0, 255, 3.0, 1.0, 3.0, 1.0, 0, 0, 0},      // none
        {3, 50, 255, 3.0, 1.0, 1.5, 1.0, 3, 3, 0},     // speed 50 %
        {3, 200, 255, -2.0, 0.0, -4.0, 0.0, 3, 3, 0},  // speed 200 %
        {4, 20, 255, 0.0, 1.0, -0.5, 0.0, 4, 3, 0},    // left conveyor stops a rightward own speed
        {4, 20, 255, 0.0, -1.0, -0.5, -1.0, 4, 3, 0},  // ... but not a leftward one
        {5, 20, 255, 1.0, -1.0, 1.5, 0.0, 5, 3, 0},    // right conveyor
        {5, 20, 255, 1.0, 2.0, 1.5, 2.0, 5, 3, 0},
        {2, 0, 255, 3.0, 0.0, 3.0, 0.0, 0, 0, 1},      // no jump
        {5, 20, 0, 1.0, -1.0, 1.0, -1.0, 0, 0, 0},     // the player's force passes through it
        {2, 0, 0, 3.0, 0.0, 3.0, 0.0, 0, 0, 0},
        {9, 20, 255, 3.0, 1.0, 3.0, 1.0, 0, 0, 0},     // unknown action
    };
    for (const Case& c : cases) {
        SetAction(c.action, c.x);
        cell->m_cIgnoreForce = static_cast<std::uint8_t>(c.ignoreForce);
        cPlayer& p = Player();
        p.m_nBlockAction = 0;
        p.m_nBlockRemain = 0;
        p.m_bJumpForbidden = 0;
        p.m_dSpeedX = c.speedX;
        p.m_dOwnSpeedX = c.ownSpeedX;
        EXPECT_EQ(scene->ApplyBlockAction(p), 0);
        EXPECT_DOUBLE_EQ(p.m_dSpeedX, c.wantSpeedX) << c.action << " " << c.x;
        EXPECT_DOUBLE_EQ(p.m_dOwnSpeedX, c.wantOwnSpeedX) << c.action << " " << c.x;
        EXPECT_EQ(p.m_nBlockAction, c.wantKind) << c.action;
        EXPECT_EQ(p.m_nBlockRemain, c.wantRemain) << c.action;
        EXPECT_EQ(p.m_bJumpForbidden, c.wantForbidden) << c.action << " " << c.ignoreForce;
    }
}

TEST_F(BlockActionsTest, ConveyorPushesTwoDotsAFrameAndLastsTheFrameAfterSteppingOff) {
    SetAction(5, 20);
    cPlayer& p = Player();
    double pushed = 0;
    // Two frames on the block: 0.5 dots per sub-step.
    for (int i = 0; i < 8; ++i) {
        p.m_dSpeedX = 0;
        scene->ApplyBlockAction(p);
        pushed += p.m_dSpeedX;
    }
    EXPECT_DOUBLE_EQ(pushed, 4.0);
    EXPECT_EQ(p.m_nBlockRemain, 0);

    // Stepping off after two sub-steps of the next frame: the push runs to
    // the end of that frame and then stops.
    const double counts[] = {0.5, 0.5, 0.5, 0.5, 0.0, 0.0};
    for (int i = 0; i < 6; ++i) {
        if (i == 2) p.m_pGroundBlock = nullptr;
        p.m_dSpeedX = 0;
        scene->ApplyBlockAction(p);
        EXPECT_DOUBLE_EQ(p.m_dSpeedX, counts[i]) << i;
    }

    // A flying player feels nothing.
    p.m_pGroundBlock = cell;
    p.m_bFlying = 1;
    p.m_dSpeedX = 0;
    scene->ApplyBlockAction(p);
    EXPECT_EQ(p.m_dSpeedX, 0.0);
    EXPECT_EQ(p.m_nBlockRemain, 0);
}

TEST_F(BlockActionsTest, NoJumpHoldsThroughAFallUntilAnotherSolidBlock) {
    cPlayer& p = Player();
    SetAction(2, 0);
    scene->ApplyBlockAction(p);
    EXPECT_EQ(p.m_bJumpForbidden, 1);
    p.m_pGroundBlock = nullptr;  // falling
    scene->ApplyBlockAction(p);
    EXPECT_EQ(p.m_bJumpForbidden, 1);
    // A block the player's force passes through does not clear it.
    cEdBlock other = Block(3, 1);
    other.m_cIgnoreForce = 0;
    p.m_pGroundBlock = &other;
    scene->ApplyBlockAction(p);
    EXPECT_EQ(p.m_bJumpForbidden, 1);
    other.m_cIgnoreForce = 255;
    scene->ApplyBlockAction(p);
    EXPECT_EQ(p.m_bJumpForbidden, 0);
}

TEST_F(BlockActionsTest, JumpPadLaunchesThePlayerWithTheLowByteOfItsHeight) {
    cPlayer& p = Player();
    // 0x104: the low byte 4 is the height in half blocks.
    SetAction(1, 0x104);
    p.m_dSpeedY = 0;
    p.m_bJumped = p.m_bJumping = 0;
    EXPECT_EQ(scene->ApplyBlockAction(p), 0);
    EXPECT_DOUBLE_EQ(p.m_dSpeedY, p.CalcJumpSpeed(4));
    EXPECT_LT(p.m_dSpeedY, 0.0);
    EXPECT_EQ(p.m_bJumped, 1);
    EXPECT_EQ(p.m_bJumping, 1);
    EXPECT_EQ(p.m_nBlockRemain, 0);
}

TEST_F(BlockActionsTest, BlockItemCoolDownLastsASecondOfSubStepsOrUntilAJumpOrAnotherBlock) {
    cEdItem item = Item(1);
    CommonPalette.m_vItem = {item};
    cell->m_cItemPalette = 1;
    cell->m_nItemNo = 0;
    cPlayer& p = Player();
    p.m_pLandedBlock = cell;
    p.m_pPrevGroundBlock = cell;
    EXPECT_EQ(scene->ApplyBlockItem(p), 0);
    // Given in this call: 4 x 60 sub-steps, less this one.
    EXPECT_EQ(p.m_nBlockItemState, 239);
    scene->ApplyBlockItem(p);
    EXPECT_EQ(p.m_nBlockItemState, 238);

    // Landing on another block ends it.
    cEdBlock other = Block(3, 1);
    p.m_pGroundBlock = &other;
    p.m_pLandedBlock = &other;
    scene->ApplyBlockItem(p);
    EXPECT_EQ(p.m_nBlockItemState, 0);

    // Back on the item block it is given again; a jump ends the cool-down.
    p.m_pGroundBlock = cell;
    p.m_pLandedBlock = cell;
    scene->ApplyBlockItem(p);
    ASSERT_EQ(p.m_nBlockItemState, 239);
    p.m_bAirborne = 1;
    p.m_pGroundBlock = nullptr;
    scene->ApplyBlockItem(p);
    EXPECT_EQ(p.m_nBlockItemState, 0);

    // An item number past the palette gives nothing and starts no cool-down.
    p.m_bAirborne = 0;
    p.m_pGroundBlock = cell;
    cell->m_nItemNo = 5;
    scene->ApplyBlockItem(p);
    EXPECT_EQ(p.m_nBlockItemState, 0);
}

}  // namespace
