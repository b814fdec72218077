/*
 * Exercises the character's motion rules with a stub stage whose scroll bounds are 2000, gravity
 * 0.5 and maximum speed 16. The rules covered are jump speed and timing, landing and head hits,
 * crushing, knock-back and its decay, gravity, placement at a cell, and the expansion of loop
 * commands. SetUp installs the stage and saves the global system switches. Each case flips compat
 * switches, and TearDown restores both.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/records/ed_block.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock& block, int probe) const override {
        // A block is solid only when its type is 1 and its ignore-force value differs from the
        // probe.
        return block.m_cBlockType == 1 && block.m_cIgnoreForce != probe;
    }
};

class CharaPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both axes get the same bounds, so positions up to 2000 stay inside the stage and limit
        // area.
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = 2000;
            s->m_nLimitMax = 2000;
            s->m_nStageSize = 2000;
        }
        stage.m_dGravity = 0.5;
        stage.m_dMaxSpeed = 16;
        before = SetWorldStage(&stage);
        // The compat switches in SystemData are changed by cases below, so the whole record is
        // saved.
        saved = SystemData;
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData = saved;
    }

    TestStage stage;
    cWorldStage* before = nullptr;
    cSystemData saved;
};

}  // namespace

TEST_F(CharaPhysicsTest, JumpSpeedReachesTheHeight) {
    struct Case {
        int controlledBy, compat;
        double correction;
        std::int8_t height;
        double want;
    };
    // The first three rows give the same speed, so the jump correction changes it only for
    // controller 0 under the 8.44 switch. A height of 0 still rises by one full gravity step,
    // -0.5.
    const Case cases[] = {
        {1, 0, 0, 4, -8.2539053},
        {0, 0, 2, 4, -8.2539053},
        {1, 1, 2, 4, -8.2539053},
        {0, 1, 2, 4, -7.7586710},  // times 0.99 - 2 x 0.025
        {1, 0, 0, 0, -0.5},
        // A negative height rises by nothing more than one sub-step of gravity.
        {1, 0, 0, -4, -0.25},
    };
    for (const Case& c : cases) {
        cChara chara;
        chara.m_nControlledBy = c.controlledBy;
        SystemData.m_bCompat844a = c.compat;
        stage.m_dJumpCorrection = c.correction;
        EXPECT_NEAR(chara.CalcJumpSpeed(c.height), c.want, 1e-6)
            << c.controlledBy << " " << c.compat << " " << int(c.height);
    }
}

TEST_F(CharaPhysicsTest, JumpFramesFromTheApex) {
    struct Case {
        double gravity, factor;
        int subSteps;
        int apex, frames;
    };
    const Case cases[] = {
        {0.5, 1, 1, 17, 3},
        {0.5, 1, 2, 17, 2},
        {0.5, 2, 1, 18, 4},
        // No gravity: the apex comes after D sub-steps instead of a division by 0.
        {0.0, 1, 1, 1, 1},
        // A sub-step count of 0 divides as 1.
        {0.5, 1, 0, 17, 3},
    };
    // One character serves all cases: only the stage fields read by CalcJumpSpeed and
    // CalcJumpFrames change.
    cChara chara;
    chara.m_nControlledBy = 1;
    for (const Case& c : cases) {
        stage.m_dGravity = c.gravity;
        stage.m_dSubStepFactor = c.factor;
        stage.m_nSubSteps = c.subSteps;
        EXPECT_EQ(cCharaBase::FramesToApex(chara.CalcJumpSpeed(4)), c.apex) << c.gravity << " " << c.factor;
        EXPECT_EQ(chara.CalcJumpFrames(4), c.frames) << c.gravity << " " << c.subSteps;
    }
}

TEST_F(CharaPhysicsTest, LandingAndHeadHitsSnapToTheCell) {
    struct Case {
        int controlledBy;
        double y;
        double wantY;
        int wantCeiling;
    };
    // Only a character with controller 0 keeps its ceiling-hit flag on landing; the rest of the
    // state is cleared the same way.
    const Case cases[] = {{1, 81.7, 76.7, 0}, {0, 81.7, 76.7, 1}, {1, 75.0, 44.0, 0}};
    for (const Case& c : cases) {
        cChara chara;
        chara.Setup(1, c.controlledBy, 0, 0, 0, nullptr, 0, 0, 0, 16, 20, 32, 32, 1, 0, 1);
        chara.m_dY = c.y;
        chara.m_dBottom = c.y + 19;
        chara.m_dSpeedY = 3;
        chara.m_dOwnSpeedY = 1;
        chara.m_bAirborne = chara.m_bJumping = chara.m_bJumped = chara.m_bKnockedBack = 1;
        chara.m_bCeilingHit = 1;
        chara.m_nAirCount = 9;
        chara.m_dPushBottom = 2;
        chara.LandOnBlock();
        EXPECT_DOUBLE_EQ(chara.m_dY, c.wantY) << c.y;
        EXPECT_EQ(chara.m_dSpeedY, 0);
        EXPECT_EQ(chara.m_dOwnSpeedY, 0);
        EXPECT_EQ(chara.m_bPushBottom, 1);
        EXPECT_EQ(chara.m_dPushBottom, 0);
        EXPECT_EQ(chara.m_bAirborne + chara.m_bJumping + chara.m_bJumped + chara.m_bKnockedBack, 0);
        EXPECT_EQ(chara.m_nAirCount, 0);
        EXPECT_EQ(chara.m_bCeilingHit, c.wantCeiling) << c.controlledBy;
    }

    struct HeadCase {
        double y;
        int compat;
        double wantY, wantImpactY;
    };
    // Only under the 7.80 switch does the vertical knock-back survive a head hit; otherwise it is
    // zeroed.
    const HeadCase heads[] = {{64.0, 0, 96.0, 0}, {70.5, 0, 96.5, 0}, {70.5, 1, 96.5, -2}};
    for (const HeadCase& c : heads) {
        SystemData.m_bCompat780 = c.compat;
        cChara chara;
        chara.m_dY = c.y;
        chara.m_dSpeedY = -4;
        chara.m_dImpactY = -2;
        chara.m_dPrevImpactY = -2;
        chara.HitBlockAbove();
        EXPECT_EQ(chara.m_dY, c.wantY) << c.y;
        EXPECT_EQ(chara.m_dImpactY, c.wantImpactY) << c.compat;
        EXPECT_EQ(chara.m_dSpeedY, 0);
        // A head hit sets all four flags at once.
        EXPECT_EQ(chara.m_bJumped + chara.m_bJumping + chara.m_bPushTop + chara.m_bCeilingHit, 4);
    }
}

TEST_F(CharaPhysicsTest, CrushNeedsPushersMovingIntoEachOther) {
    struct Case {
        int left, right;
        double dLeft, dRight;
        int want;
    };
    // Crushed when both sides are pushed and the first pusher's speed exceeds the second's. (1, 0)
    // and (0, -1) crush, while (1, 2) and equal speeds do not. A lead of 1e-9 is too small to
    // count.
    const Case cases[] = {
        {1, 1, 0, 0, 0},  {1, 1, 1, 0, 1},   {1, 1, 0, -1, 1}, {1, 1, 1, 2, 0},
        {1, 0, 1, 0, 0},  {1, 1, -1, -2, 1}, {1, 1, 1e-9, 0, 0},
    };
    for (const Case& c : cases) {
        cObject pl, pr;
        pl.m_dSpeedX = pl.m_dSpeedY = c.dLeft;
        pr.m_dSpeedX = pr.m_dSpeedY = c.dRight;
        cChara chara;
        if (c.left) chara.SetPushLeft(pl), chara.SetPushTop(pl);
        if (c.right) chara.SetPushRight(pr), chara.SetPushBottom(pr);
        EXPECT_EQ(chara.IsCrushedX(), c.want) << c.dLeft << " " << c.dRight;
        EXPECT_EQ(chara.IsCrushedY(), c.want) << c.dLeft << " " << c.dRight;
        // ClearContacts drops both the push flags and the recorded pusher speeds.
        chara.ClearContacts();
        EXPECT_EQ(chara.IsCrushedX(), 0);
        EXPECT_EQ(chara.m_dPushLeft, 0);
    }
    // With the old push rule the pushers' speeds are not recorded.
    SystemData.m_bCompat911 = 1;
    cObject pusher;
    pusher.m_dSpeedX = 3;
    cChara chara;
    chara.SetPushLeft(pusher);
    EXPECT_EQ(chara.m_bPushLeft, 1);
    EXPECT_EQ(chara.m_dPushLeft, 0);
}

TEST_F(CharaPhysicsTest, ImpactsAfterResistance) {
    struct Case {
        int impact, resist;
        double dirX, dirY, factor;
        int wantOut;
        double wantX, wantY;
        int knocked;
    };
    // The out value reports the impact limited to ±20 (30 gives 20), and 0 when the resistance of
    // 5 exceeds an impact of 3. An impact of 0 leaves out untouched at 99 and sets no knock-back.
    const Case cases[] = {
        {4, 0, 1, 0, 1, 4, 10.8247517, 0, 1},
        {4, 0, -1, -1, 1, 4, -7.5156098, -7.5156098, 1},
        {2, 0, 0, 1, 2, 2, 0, 5.4123758, 1},
        {3, 5, 1, 0, 1, 0, 9, 9, 1},  // resisted: the old speeds stay
        {-30, 0, 1, 0, 1, -20, -24.8031619, 0, 1},
        {30, 0, 1, 0, 1, 20, 24.8031619, 0, 1},
        {0, 0, 1, 0, 1, 99, 9, 9, 0},  // no impact: nothing at all
        {4, 0, 0, 0, 1, 4, 0, 0, 1},   // no direction
    };
    for (const Case& c : cases) {
        stage.m_dSubStepFactor = c.factor;
        cChara chara;
        chara.m_Chara.m_cImpactResist = static_cast<std::int8_t>(c.resist);
        chara.m_dImpactX = chara.m_dImpactY = 9;
        int out = 99;
        chara.ApplyImpact(c.impact, c.dirX, c.dirY, &out);
        EXPECT_EQ(out, c.wantOut) << c.impact;
        EXPECT_NEAR(chara.m_dImpactX, c.wantX, 1e-6) << c.impact << " " << c.dirX;
        EXPECT_NEAR(chara.m_dImpactY, c.wantY, 1e-6) << c.impact << " " << c.dirY;
        EXPECT_EQ(chara.m_bKnockedBack, c.knocked) << c.impact;
    }

    // Own speeds against the knock-back stop; the vertical share restarts.
    cChara chara;
    chara.m_dOwnSpeedX = 2;
    chara.m_dOwnSpeedY = -1;
    chara.m_dSpeedY = 1;
    chara.m_dPrevImpactY = 0.5;
    // The own speed of 2 opposes the direction -1, and -1 opposes +1, so both stop. The fall speed
    // is kept, and the previous vertical impact restarts from 0.
    chara.ApplyImpact(4, -1, 1, nullptr);
    EXPECT_EQ(chara.m_dOwnSpeedX, 0);
    EXPECT_EQ(chara.m_dOwnSpeedY, 0);
    EXPECT_EQ(chara.m_dSpeedY, 1);
    EXPECT_EQ(chara.m_dPrevImpactY, 0);
}

TEST_F(CharaPhysicsTest, BodyImpactOfAWalkerIgnoresSmallFalls) {
    stage.m_nLandingGrace = 2;  // 2 x 0.5 = 1
    struct Case {
        int flyingType;
        double speedY;
        bool vertical;
    };
    // A walker falling at 0.5 stays within the grace of 1 and gets no vertical impact; at 1.5 it
    // does. A flyer always does.
    const Case cases[] = {{0, 0.5, false}, {0, 1.5, true}, {1, 0.5, true}};
    for (const Case& c : cases) {
        cChara attacker;
        attacker.m_Chara.m_cFlying = static_cast<std::int8_t>(c.flyingType);
        attacker.m_Chara.m_cBodyImpact = 4;
        attacker.m_dSpeedX = 1;
        attacker.m_dSpeedY = c.speedY;
        cChara victim;
        int out = 0;
        victim.ApplyBodyImpact(attacker, &out);
        EXPECT_EQ(out, 4);
        EXPECT_EQ(victim.m_dImpactY != 0, c.vertical) << c.flyingType << " " << c.speedY;
    }
}

TEST_F(CharaPhysicsTest, GravityAndVerticalKnockBack) {
    struct GravityCase {
        int flying, riding, off;
        double impactY, want;
    };
    // Gravity adds 0.5 only when the character is not flying, not riding, has gravity on and has
    // no upward impact.
    const GravityCase gravity[] = {
        {0, 0, 0, 0, 1.5}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, -1, 1}, {0, 0, 0, 1, 1.5},
    };
    for (const GravityCase& c : gravity) {
        cChara chara;
        chara.m_bFlying = c.flying;
        chara.m_bRiding = c.riding;
        chara.m_bGravityOff = c.off;
        chara.m_dImpactY = c.impactY;
        chara.m_dSpeedY = 1;
        chara.ApplyGravity();
        EXPECT_EQ(chara.m_dSpeedY, c.want) << c.flying << c.riding << c.off << c.impactY;
    }

    // A type 1 block as the ground block is what makes IsOnGround true.
    cEdBlock ground;
    ground.m_cBlockType = 1;
    struct Case {
        int flying, onGround, compat896, compat840;
        double speedY, prev, impact;
        double wantSpeed, wantImpact, wantPrev;
    };
    // The speed gains the impact's change since the last step, and the previous impact takes the
    // new value. For example, 5 + (3 - 1) = 7. A grounded downward impact is cleared, but an
    // upward one applies: 1 + (-2 - 0.5) = -1.5. The 8.96 switch alone skips the speed change;
    // with 8.40 as well it applies: 1 + 2 - 3 = 0.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, 2, 3, 2, 2},
        {0, 1, 0, 0, 1, 0.5, 2, 1, 0, 0},
        {0, 1, 0, 0, 1, 0.5, -2, -1.5, -2, -2},
        {0, 0, 0, 0, 5, 1, 3, 7, 3, 3},
        {0, 0, 1, 0, 1, 3, 2, 1, 2, 2},
        {0, 0, 1, 1, 1, 3, 2, 0, 2, 2},
        {0, 0, 0, 0, 1, 3, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat896 = c.compat896;
        SystemData.m_bCompat840 = c.compat840;
        cChara chara;
        chara.m_bFlying = c.flying;
        chara.m_pGroundBlock = c.onGround ? &ground : nullptr;
        chara.m_dSpeedY = c.speedY;
        chara.m_dPrevImpactY = c.prev;
        chara.m_dImpactY = c.impact;
        EXPECT_EQ(chara.IsOnGround(), c.onGround);
        chara.ApplyImpactY();
        EXPECT_EQ(chara.m_dSpeedY, c.wantSpeed) << c.flying << c.onGround << c.compat896 << c.compat840;
        EXPECT_EQ(chara.m_dImpactY, c.wantImpact);
        EXPECT_EQ(chara.m_dPrevImpactY, c.wantPrev);
    }
}

TEST_F(CharaPhysicsTest, KnockBackDecaysToZero) {
    struct Case {
        double factor, start, wantX;
    };
    // Each decay step moves the impact 1 toward 0 at factor 1 (2.5 to 1.5) and 0.5 at factor 2 (-2
    // to -1.5). A factor of 0 acts as 1. The impact stops at 0 rather than crossing it, and
    // reaching 0 also clears the previous vertical impact.
    const Case cases[] = {{1, 2.5, 1.5}, {1, -0.5, 0}, {2, -2, -1.5}, {1, 0.01, 0}, {0, 2.5, 1.5}};
    for (const Case& c : cases) {
        stage.m_dSubStepFactor = c.factor;
        cChara chara;
        chara.m_dImpactX = c.start;
        chara.m_dImpactY = c.start;
        chara.m_dPrevImpactY = 0.75;
        chara.DecayImpactX();
        chara.DecayImpactY();
        EXPECT_EQ(chara.m_dImpactX, c.wantX) << c.start << " " << c.factor;
        EXPECT_EQ(chara.m_dImpactY, c.wantX) << c.start << " " << c.factor;
        EXPECT_EQ(chara.m_dPrevImpactY, c.wantX == 0 ? 0 : 0.75) << c.start;
    }
}

TEST_F(CharaPhysicsTest, PlacingAtACellKeepsTheFeetWhenGrown) {
    struct Case {
        int scale, flag, compat829, compat260;
        double wantX, wantY;
    };
    // Scale 2 shifts the body left and up from the scale 1 place. How far up depends on the flag
    // and on the 8.29 and 2.60 switches.
    const Case cases[] = {
        {1, 1, 0, 0, 390.5, 420}, {2, 1, 0, 0, 380.5, 392}, {2, 0, 0, 0, 380.5, 396},
        {2, 0, 1, 0, 380.5, 392}, {2, 1, 1, 1, 380.5, 396},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat829 = c.compat829;
        SystemData.m_bCompat260 = c.compat260;
        cChara chara;
        chara.Setup(1, 1, 0, 0, 0, nullptr, 0, 6, 4, 20, 24, 32, 32, 1, 0, 1);
        chara.m_Chara.m_cScale = static_cast<std::int8_t>(c.scale);
        chara.SetBlockPosition(2, 3, c.flag);
        EXPECT_EQ(chara.m_dX, c.wantX) << c.scale << c.flag << c.compat829 << c.compat260;
        EXPECT_EQ(chara.m_dY, c.wantY) << c.scale << c.flag << c.compat829 << c.compat260;
    }
    cChara chara;
    chara.m_dX = 5;
    chara.m_dY = 6;
    chara.m_dRight = 7;
    chara.m_dBottom = 8;
    chara.SavePosition();
    chara.m_dX = chara.m_dY = chara.m_dRight = chara.m_dBottom = 0;
    chara.RestorePosition();
    // Weighted so each field must come back to its own slot: 5 + 60 + 700 + 8000.
    EXPECT_EQ(chara.m_dX + chara.m_dY * 10 + chara.m_dRight * 100 + chara.m_dBottom * 1000, 8765);
}

namespace {

// Builds a command of the given kind, parameters and item flag for the loop tests.
cEdCmd Cmd(int kind, std::vector<std::int32_t> params = {}, int item = 0) {
    cEdCmd c;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_cItemCmd = static_cast<std::int8_t>(item);
    c.m_vnParam = std::move(params);
    return c;
}

// Reduces a command list to its kinds so expansions compare as plain numbers.
std::vector<int> Kinds(const std::vector<cEdCmd>& cmds) {
    std::vector<int> kinds;
    for (const cEdCmd& c : cmds) kinds.push_back(c.m_cCmdKind);
    return kinds;
}

}  // namespace

TEST(ExpandLoopsTest, RepeatsTheFollowingCommands) {
    struct Case {
        std::vector<cEdCmd> in;
        std::vector<int> want;
        bool ok;
    };
    // The loop parameters are a count and the number of following commands to repeat. A count of 0
    // or 1 leaves them once, and a length past the end takes what remains. Nested loops multiply:
    // 2 times 2 gives four. The loop command itself is always removed, including when it is the
    // last command.
    const Case cases[] = {
        {{Cmd(39, {3, 2}), Cmd(1), Cmd(2), Cmd(3)}, {1, 2, 1, 2, 1, 2, 3}, true},
        {{Cmd(39, {1, 2}), Cmd(1), Cmd(2), Cmd(3)}, {1, 2, 3}, true},
        {{Cmd(39, {0, 2}), Cmd(1), Cmd(2), Cmd(3)}, {1, 2, 3}, true},
        {{Cmd(39, {3, 5}), Cmd(1), Cmd(2)}, {1, 2, 1, 2, 1, 2}, true},
        {{Cmd(39, {2, 2}), Cmd(39, {2, 1}), Cmd(1)}, {1, 1, 1, 1}, true},
        {{Cmd(1), Cmd(39, {2, 1})}, {1}, true},
        // Item lists loop with kind 24; kind 24 of a character list is no loop.
        {{Cmd(24, {2, 1}, 1), Cmd(5, {}, 1)}, {5, 5}, true},
        {{Cmd(24, {2, 1}), Cmd(5)}, {24, 5}, true},
        // Short loops and oversized ones are dropped and reported.
        {{Cmd(39, {5}), Cmd(1)}, {1}, false},
        {{Cmd(39, {}), Cmd(1)}, {1}, false},
        {{Cmd(39, {100000, 1}), Cmd(1)}, {1}, false},
    };
    for (const Case& c : cases) {
        std::vector<cEdCmd> cmds = c.in;
        EXPECT_EQ(cCharaBase::ExpandLoops(cmds), c.ok) << c.in.size();
        EXPECT_EQ(Kinds(cmds), c.want) << c.in.size();
    }
}

TEST(ExpandLoopsTest, NestedLoopsStayWithinTheBound) {
    // Fully expanded this would be 2000000 commands. Expansion stops at kMaxExpandedCommands,
    // reports failure and still leaves at least 1000 copies of kind 1.
    std::vector<cEdCmd> cmds = {Cmd(39, {1000, 2}), Cmd(39, {1000, 1}), Cmd(1)};
    EXPECT_FALSE(cCharaBase::ExpandLoops(cmds));
    EXPECT_LE(cmds.size(), cCharaBase::kMaxExpandedCommands);
    EXPECT_GE(cmds.size(), 1000u);
    for (const cEdCmd& c : cmds) EXPECT_EQ(c.m_cCmdKind, 1);
}
