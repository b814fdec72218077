/*
 * Exercises the movement commands through the fixture's Start and Frame helpers. Most cases build
 * one command, start it on a character placed at cell (3, 2), so X begins at 104.5 and Y at 72,
 * then run whole frames and check the position, the facing or the run record. ResolveSpeedOrTime,
 * TargetVelocity and ResolveDirCode are instead called directly with hand-built records. The
 * fixture restores the SystemData flags only after the whole test. So inside a loop, each case
 * must set every flag and the sub-step count it relies on, or it inherits the previous case's
 * value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/records/command.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/world/chara.h"
#include "game/world/move_commands.h"
#include "move_test_fixture.h"

// Speed 20 moves 2 dots a frame at one sub-step, and a diagonal splits that into kDiag on each
// axis. A walker keeps only the horizontal part of a diagonal and gets no motion from straight up.
// A placement facing right mirrors the front/back codes and a turned angle. Each case is checked
// after frames 1, 2 and 3 as the start plus frame times the per-frame step.
TEST_F(MoveCommandTest, StraightMoveByDirection) {
    struct Case {
        const char* name;
        int flying, facingRight, dir, angle, speed;
        double dx, dy;  // per frame
    };
    const Case cases[] = {
        {"right", 0, 0, 3, 0, 20, 2, 0},
        {"right, negative speed", 0, 0, 3, 0, -20, -2, 0},
        {"up-left walking: only left", 0, 0, 8, 0, 20, -kDiag, 0},
        {"up-left flying", 1, 0, 8, 0, 20, -kDiag, -kDiag},
        {"up walking: nothing", 0, 0, 6, 0, 20, 0, 0},
        {"down flying", 1, 0, 7, 0, 20, 0, 2},
        {"front facing right", 0, 1, 0, 0, 20, 2, 0},
        {"back facing right", 0, 1, 1, 0, 20, -2, 0},
        {"front Y facing right", 1, 1, 4, 0, 20, 0, 2},
        {"left turned 90", 1, 0, 2, 90, 20, 0, -2},
        {"left turned 90, placed facing right: mirrored", 1, 1, 2, 90, 20, 0, 2},
        {"right turned 45 walking", 0, 0, 3, 45, 20, kDiag, 0},
        {"input direction, none held, facing left", 0, 0, 12, 0, 20, -2, 0},
        {"input direction, none held, facing right", 0, 1, 12, 0, 20, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Kind 2 with 10 tenths outlasts the three frames checked: the next test shows 3 tenths
        // giving 18 frames, so 10 tenths give 60.
        cEdCmd cmd = Cmd(2, 10);
        cmd.m_pMove->m_cDir = static_cast<std::int8_t>(k.dir);
        cmd.m_pMove->m_nAngle = static_cast<std::int16_t>(k.angle);
        cmd.m_pMove->m_nSpeed = static_cast<std::int16_t>(k.speed);
        cEdChara e = Entry(k.flying, k.facingRight);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        for (int f = 1; f <= 3; ++f) {
            Frame(c);
            // The 1e-6 tolerance absorbs kDiag being rounded to eight decimals. Three frames add
            // only about 1e-8 of error.
            EXPECT_NEAR(c.m_dX, 104.5 + f * k.dx, 1e-6) << "frame " << f;
            EXPECT_NEAR(c.m_dY, 72 + f * k.dy, 1e-6) << "frame " << f;
        }
    }
}

// At one sub-step, 3 tenths give 18 frames of 2 dots: 104.5 + 36 = 140.5. At two sub-steps each
// sub-step moves 1 dot, so both the per-frame step and the end point stay the same. Use time 0
// still runs one sub-step, which gives the 2 dots of 106.5.
TEST_F(MoveCommandTest, StraightMoveLastsItsUseTimeAtEveryPrecision) {
    struct Case {
        int subSteps, tenths, frames;
        double x;
    };
    const Case cases[] = {
        {1, 3, 2, 108.5},
        {1, 3, 30, 140.5},  // 18 frames of 2 dots
        {2, 3, 2, 108.5},   // 1 dot a sub-step, 2 a frame
        {2, 3, 30, 140.5},
        {1, 0, 5, 106.5},   // use time 0: one sub-step
    };
    for (const Case& k : cases) {
        // Set on every case, because the stage keeps the previous case's sub-step count.
        SetSubSteps(k.subSteps);
        cEdCmd cmd = Cmd(2, k.tenths);
        cmd.m_pMove->m_cDir = 3;
        cmd.m_pMove->m_nSpeed = 20;
        cEdChara e = Entry(0, 0);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        for (int f = 0; f < k.frames; ++f) Frame(c);
        EXPECT_NEAR(c.m_dX, k.x, 1e-9) << k.subSteps << " " << k.tenths << " " << k.frames;
    }
}

TEST_F(MoveCommandTest, StraightMoveUntilTheTargetPoint) {
    // 30 dots to the right at 1.5 dots a step: 20 steps.
    cEdCmd cmd = Cmd(2, 100);
    cEdMove& m = *cmd.m_pMove;
    m.m_cDirMode = 1;
    m.m_cTargetCoord = 1;
    m.m_cTargetUnit = 1;
    m.m_nTargetX = 30;
    m.m_nSpeed = 15;
    cEdChara e = Entry(0, 0);
    cChara c;
    Start(c, e, {cmd}, 3, 2);
    // Each position is read before its frame runs, so these are the values after 0, 1 and 2
    // frames.
    const double want[] = {104.5, 106, 107.5};
    for (double x : want) {
        EXPECT_NEAR(c.m_dX, x, 1e-9);
        Frame(c);
    }
    // After this loop, 19 frames have run: 104.5 + 19 x 1.5 = 133, one step short of the target.
    for (int f = 3; f < 19; ++f) Frame(c);
    EXPECT_NEAR(c.m_dX, 133, 1e-9);
    Frame(c);
    EXPECT_NEAR(c.m_dX, 134.5, 1e-9);
    // Five more frames leave X at 134.5, so the move does not overshoot. The flow has also
    // stopped, well before its 100-tenth use time.
    for (int f = 0; f < 5; ++f) Frame(c);
    EXPECT_NEAR(c.m_dX, 134.5, 1e-9);
    EXPECT_EQ(c.m_aFlowRun[0].m_bRunning, 0);
}

// A free facing turns toward the motion, while m_cKeepFacing or a locked facing keeps it at 0.
// When a locked character is turned between frames, a direction-mode move reverses (2 dots left a
// frame). A target-point move keeps heading right unless m_bCompat782 is set, in which case it
// reverses too.
TEST_F(MoveCommandTest, StraightMoveFacingRules) {
    struct Case {
        const char* name;
        int locked, keepFacing, dirMode, compat782, turnAt2;
        double x1, x2, x3;
        int facing1;
    };
    const Case cases[] = {
        {"free facing turns right", 0, 0, 0, 0, 0, 106.5, 108.5, 110.5, 1},
        {"keep facing", 0, 1, 0, 0, 0, 106.5, 108.5, 110.5, 0},
        {"locked", 1, 0, 0, 0, 0, 106.5, 108.5, 110.5, 0},
        // Locked and turned by something else: the move reverses.
        {"locked, turned", 1, 0, 0, 0, 1, 106.5, 104.5, 102.5, 0},
        {"locked, turned, by target point", 1, 0, 1, 0, 1, 106.5, 108.5, 110.5, 0},
        {"locked, turned, by target point, old rule", 1, 0, 1, 1, 1, 106.5, 104.5, 102.5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Set on every case, since otherwise the previous case's value carries over.
        SystemData.m_bCompat782 = k.compat782;
        cEdCmd cmd = Cmd(2, 10);
        cEdMove& m = *cmd.m_pMove;
        m.m_cDir = 3;
        m.m_nSpeed = 20;
        m.m_cKeepFacing = static_cast<std::int8_t>(k.keepFacing);
        m.m_cDirMode = static_cast<std::int8_t>(k.dirMode);
        m.m_cTargetCoord = 1;
        m.m_cTargetUnit = 1;
        // A target 1000 dots away, with m_cUntilTarget cleared, keeps the target-point cases
        // moving right for all three frames without stopping. This makes them comparable with the
        // direction cases.
        m.m_nTargetX = 1000;
        m.m_cUseTargetY = 0;
        m.m_cUntilTarget = 0;
        cEdChara e = Entry(0, 0);
        e.m_cFixedFacing = static_cast<std::int8_t>(k.locked);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x1, 1e-9);
        EXPECT_EQ(c.m_nDirection, k.facing1);
        // The facing is changed by hand between the first and second frames, as a turn from
        // outside the command.
        if (k.turnAt2) c.m_nDirection = 1;
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x2, 1e-9);
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x3, 1e-9);
    }
}

// m_cNoMoveX and m_cNoMoveY each zero their own axis of the flyer's diagonal. Under m_bCompat772,
// a case with both set still moves kDiag on both axes.
TEST_F(MoveCommandTest, StraightMoveAxisDisables) {
    struct Case {
        int noX, noY, compat772;
        double dx, dy;
    };
    const Case cases[] = {
        {0, 0, 0, kDiag, kDiag}, {1, 0, 0, 0, kDiag}, {0, 1, 0, kDiag, 0}, {1, 1, 1, kDiag, kDiag},
    };
    for (const Case& k : cases) {
        SystemData.m_bCompat772 = k.compat772;
        cEdCmd cmd = Cmd(2, 10);
        cmd.m_pMove->m_cDir = 11;
        cmd.m_pMove->m_nSpeed = 20;
        cmd.m_pMove->m_cNoMoveX = static_cast<std::int8_t>(k.noX);
        cmd.m_pMove->m_cNoMoveY = static_cast<std::int8_t>(k.noY);
        cEdChara e = Entry(1, 0);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        Frame(c);
        Frame(c);
        EXPECT_NEAR(c.m_dX, 104.5 + 2 * k.dx, 1e-6) << k.noX << k.noY << k.compat772;
        EXPECT_NEAR(c.m_dY, 72 + 2 * k.dy, 1e-6) << k.noX << k.noY << k.compat772;
    }
}

// Mode 1 derives speed from distance over use time: 4 half blocks are 64 dots, so over 32
// sub-steps that is 2. The clone case adds m_nDistanceClone x clone, giving (1 x 2 + 4) = 6 half
// blocks, which is 96 dots over 48. Mode 2 derives use time from distance over speed: 64 / 2 = 32,
// and 5 dots / 2 truncates to 2. A negative time is made positive unless m_bCompat694 is set. Mode
// 0 leaves both values unchanged.
TEST_F(MoveCommandTest, SpeedOrTimeFromTheDistance) {
    struct Case {
        int mode, distance, unit, clone, distanceClone;
        std::int32_t useTime;
        double speed;
        int compat694;
        std::int32_t wantTime;
        double wantSpeed;
    };
    const Case cases[] = {
        {1, 4, 0, 0, 0, 32, 9, 0, 32, 2},       // 64 dots over 32 sub-steps
        {1, 4, 1, 0, 0, 2, 9, 0, 2, 2},         // dots
        {1, 4, 0, 2, 1, 48, 9, 0, 48, 2},       // (1 x 2 + 4) half blocks
        {1, 4, 0, 0, 0, 0, 9, 0, 0, 64},        // use time 0: the whole distance in one sub-step
        {2, 4, 0, 0, 0, 99, 2, 0, 32, 2},
        {2, 5, 1, 0, 0, 99, 2, 0, 2, 2},        // truncated
        {2, 4, 0, 0, 0, 99, -2, 0, 32, -2},     // made positive
        {2, 4, 0, 0, 0, 99, -2, 1, -32, -2},    // old rule keeps it negative
        {2, 4, 0, 0, 0, 99, 0, 0, 0, 0},        // speed 0: use time 0
        {0, 4, 0, 0, 0, 99, 3, 0, 99, 3},
    };
    for (const Case& k : cases) {
        SystemData.m_bCompat694 = k.compat694;
        cEdMove m;
        m.m_cTimeMode = static_cast<std::int8_t>(k.mode);
        m.m_nDistance = static_cast<std::int16_t>(k.distance);
        m.m_nDistanceClone = static_cast<std::int16_t>(k.distanceClone);
        m.m_cDistanceUnit = static_cast<std::int8_t>(k.unit);
        cCmdRun run;
        run.m_nUseTime = k.useTime;
        run.m_dSpeed = k.speed;
        // The third argument is the clone count used only by the clone case.
        ResolveSpeedOrTime(run, m, k.clone);
        EXPECT_EQ(run.m_nUseTime, k.wantTime) << k.mode << " " << k.distance << " " << k.useTime << " " << k.speed;
        EXPECT_DOUBLE_EQ(run.m_dSpeed, k.wantSpeed) << k.mode << " " << k.distance << " " << k.useTime;
    }
}

// The velocity points at the target with length 2, the step passed in. A relative offset of (-30,
// 40) has length 50, so scaled it gives (-1.2, 1.6). Turning m_cUseTargetX off keeps only the Y
// part, (0, 40), which gives (0, 2). An unknown type, or an offset of zero, leaves no motion.
TEST_F(MoveCommandTest, TargetVelocityByTargetType) {
    struct Case {
        const char* name;
        int type, unit, useX, locked;
        std::int32_t offX, offY;
        double dx, dy;
        int request;
    };
    const Case cases[] = {
        {"from the placement", 0, 1, 1, 0, 0, 0, 2, 0, 2},
        {"relative", 1, 1, 1, 0, -30, 40, -1.2, 1.6, 1},
        {"relative, X off", 1, 1, 0, 0, -30, 40, 0, 2, 0},
        {"relative, locked", 1, 1, 1, 1, -30, 40, -1.2, 1.6, 0},
        {"absolute cell centre", 2, 0, 1, 0, 160, 0, kDiag, -kDiag, 2},
        {"screen dots", 3, 1, 1, 0, 112, 180, 0, 2, 0},
        {"unknown type", 9, 1, 1, 0, 50, 50, 0, 0, 0},
        {"already there", 1, 1, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        cEdMove m;
        m.m_cTargetCoord = static_cast<std::int8_t>(k.type);
        m.m_cTargetUnit = static_cast<std::int8_t>(k.unit);
        m.m_cUseTargetX = static_cast<std::int8_t>(k.useX);
        m.m_cUseTargetY = 1;
        cChara c;
        c.m_Chara.m_cFixedFacing = static_cast<std::int8_t>(k.locked);
        // A 32 by 32 drawing at screen (96, 64) puts the centre at (112, 80). The screen-dot
        // target (112, 180) therefore lies 100 dots straight down, giving (0, 2).
        c.m_nDrawWidth = c.m_nDrawHeight = 32;
        c.m_rcScreen[0] = 96;
        c.m_rcScreen[1] = 64;
        c.m_dPlaceX = 200;
        c.m_dPlaceY = 80;
        cCmdRun run;
        run.m_nOffsetX = k.offX;
        run.m_nOffsetY = k.offY;
        // All three outputs start at 9, so every case shows they are overwritten, zeros included.
        double dx = 9, dy = 9;
        std::int32_t request = 9;
        TargetVelocity(c, dx, dy, request, 2, run, m);
        EXPECT_NEAR(dx, k.dx, 1e-6) << k.name;
        EXPECT_NEAR(dy, k.dy, 1e-6) << k.name;
        EXPECT_EQ(request, k.request) << k.name;
    }
}

// A walker facing right starts at 104.5 and steps 2 dots a frame. Frame 38 reaches 104.5 + 76 =
// 180.5 at the edge of cell 5, where it turns. Sixty frames later it is at 60.5, the edge of cell
// 2, and turns again. Walking backwards (speed -20), it reaches 60.5 at frame 22 and turns about,
// unless m_bCompat804 is set, in which case it walks on off the edge.
TEST_F(MoveCommandTest, GroundTurnOnAPlatform) {
    // Platform cells 2 to 5 of row 3, under a walker standing in row 2.
    for (int col = 2; col <= 5; ++col) Solid(col, 3);
    struct Case {
        int locked, speed, compat804, platform;
        std::vector<std::pair<int, double>> positions;  // frame, X
        std::vector<std::pair<int, int>> facings;      // frame, facing
    };
    const Case cases[] = {
        // Right to the edge of cell 5, back to the edge of cell 2, right again.
        {0, 20, 0, 1, {{37, 178.5}, {38, 180.5}, {39, 178.5}, {97, 62.5}, {98, 60.5}, {99, 62.5}}, {{38, 0}, {98, 1}}},
        {1, 20, 0, 1, {{37, 178.5}, {38, 180.5}, {39, 178.5}, {97, 62.5}, {98, 60.5}, {99, 62.5}}, {{38, 0}, {98, 1}}},
        // Backwards: facing right, walking left, turned about at the left end.
        {1, -20, 0, 1, {{21, 62.5}, {22, 60.5}, {23, 62.5}}, {{21, 1}, {22, 0}}},
        {1, -20, 1, 1, {{21, 62.5}, {22, 60.5}, {23, 58.5}}, {{22, 1}}},
        // In the air nothing turns it.
        {1, 20, 0, 0, {{50, 204.5}}, {{50, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.locked << " " << k.speed << " " << k.compat804 << " " << k.platform);
        SystemData.m_bCompat804 = k.compat804;
        // The platform is rewritten on every case so that the last case can clear it. The Solid
        // calls above run only once.
        for (int col = 2; col <= 5; ++col) blocks[static_cast<std::size_t>(3 * 32 + col)].m_cBlockType = k.platform ? 1 : 0;
        cEdCmd cmd = Cmd(3, 300);
        cmd.m_pMove->m_nSpeed = static_cast<std::int16_t>(k.speed);
        cEdChara e = Entry(0, 1);
        e.m_cFixedFacing = static_cast<std::int8_t>(k.locked);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        int frame = 0;
        std::size_t p = 0, q = 0;
        // Runs until both expectation lists are used up. The frames in each list must be in
        // increasing order, or an entry is never matched and the loop does not end.
        while (p < k.positions.size() || q < k.facings.size()) {
            Frame(c);
            ++frame;
            if (p < k.positions.size() && k.positions[p].first == frame) {
                EXPECT_NEAR(c.m_dX, k.positions[p].second, 1e-9) << "frame " << frame;
                ++p;
            }
            if (q < k.facings.size() && k.facings[q].first == frame) {
                EXPECT_EQ(c.m_nDirection, k.facings[q].second) << "frame " << frame;
                ++q;
            }
        }
    }
}

// The first frame turns the walker left, 104.5 - 2 = 102.5. While it still rides key 5, it then
// also gets the ridden character's shift from m_dRideX to that character's X of 50, as the case
// comments describe. After that frame m_bLandedOnChara is cleared, and the second frame is a plain
// 2-dot step left.
TEST_F(MoveCommandTest, GroundTurnAtABlockCharacterEdge) {
    for (int col = 2; col <= 5; ++col) Solid(col, 3);
    cChara ridden;
    ridden.m_dX = 50;
    stage.ride = &ridden;
    stage.rideKey = 5;
    struct Case {
        int key;
        double rememberedX;
        double x1;
    };
    const Case cases[] = {
        {5, 49, 103.5},   // the ridden character moved 1 dot away from the turn: added once
        {5, 51, 100.5},   // 1 dot toward the turn: added twice
        {6, 49, 102.5},   // no longer in the stage: only the turn
    };
    for (const Case& k : cases) {
        cEdCmd cmd = Cmd(3, 100);
        cmd.m_pMove->m_nSpeed = 20;
        cEdChara e = Entry(0, 1);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        // The ride fields are set after Start, so they are what the first frame sees.
        c.m_bLandedOnChara = 1;
        c.m_nRideKey = k.key;
        c.m_dRideX = k.rememberedX;
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x1, 1e-9) << k.key << " " << k.rememberedX;
        EXPECT_EQ(c.m_nDirection, 0);
        EXPECT_EQ(c.m_bLandedOnChara, 0);
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x1 - 2, 1e-9) << k.key << " " << k.rememberedX;
    }
}

TEST_F(MoveCommandTest, GroundTurnNeedsTheGround) {
    // At the right end of the platform: a walker on the ground turns about.
    for (int col = 2; col <= 5; ++col) Solid(col, 3);
    // One command serves every case: Start copies the command vector into the entry's flow.
    cEdCmd cmd = Cmd(3, 100);
    cmd.m_pMove->m_nSpeed = 20;
    struct Case {
        int flying;
        double impact;
        double x1, x2;
        int facing1;
    };
    const Case cases[] = {
        {0, 0, 180.5, 178.5, 0},
        {1, 0, 178.5, 178.5, 1},    // flying: nothing
        {0, 0.5, 180.5, 182.5, 1},  // knock-back: facing times speed, no turning
    };
    for (const Case& k : cases) {
        cEdChara e = Entry(k.flying, 1);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        // m_dX is written directly, so OnMovedX is called to bring the rest of the character up to
        // the new X before the frame.
        c.m_dX = 178.5;
        c.OnMovedX();
        c.m_dImpactY = k.impact;
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x1, 1e-9) << k.flying << " " << k.impact;
        EXPECT_EQ(c.m_nDirection, k.facing1) << k.flying << " " << k.impact;
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x2, 1e-9) << k.flying << " " << k.impact;
    }
}

// Turn codes 0 and 2 end half a turn above the start, and 1 and 3 end below it. Twenty-four frames
// close the circle back at (104.5, 72) at either sub-step count. At two sub-steps each step turns
// 7.5 degrees, hence the second pair of constants.
TEST_F(MoveCommandTest, CircleMove) {
    // Radius 2 half blocks (32 dots), a full turn over 4 tenths. At N = 1:
    // 15 degrees a frame; after half the turn the character has gone from
    // the top of its circle to the bottom (counter-clockwise, to the left
    // first) or from the bottom to the top (clockwise).
    struct Case {
        int subSteps, turn, frames;
        double x, y;
    };
    const double half1 = 8.37758041;       // pi/180 x 32 x 15
    const double down1 = 8.37758041 * 7.59575411;  // ... x cot 7.5
    const double half2 = 4.18879020;       // pi/180 x 32 x 7.5
    const double down2 = 4.18879020 * 15.25705137;  // ... x cot 3.75
    const Case cases[] = {
        {1, 1, 12, 104.5 - half1, 72 + down1},
        {1, 1, 24, 104.5, 72},
        {1, 0, 12, 104.5 - half1, 72 - down1},
        {1, 2, 12, 104.5 - half1, 72 - down1},  // facing left: clockwise
        {1, 3, 12, 104.5 - half1, 72 + down1},
        {2, 1, 12, 104.5 - half2, 72 + down2},
        {2, 1, 24, 104.5, 72},
    };
    for (const Case& k : cases) {
        SetSubSteps(k.subSteps);
        // Four tenths give the 24 steps of a full turn: start angle 0, end angle 360. A radius of
        // 2 gives 32 dots, at the 16 dots per unit that the next test checks.
        cEdCmd cmd = Cmd(4, 4);
        cEdMove& m = *cmd.m_pMove;
        m.m_nRadius = 2;
        m.m_nAngle = 0;
        m.m_nDistance = 360;
        m.m_cDir = static_cast<std::int8_t>(k.turn);
        cEdChara e = Entry(1, 0);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        for (int f = 0; f < k.frames; ++f) Frame(c);
        EXPECT_NEAR(c.m_dX, k.x, 1e-5) << k.subSteps << " " << k.turn << " " << k.frames;
        EXPECT_NEAR(c.m_dY, k.y, 1e-5) << k.subSteps << " " << k.turn << " " << k.frames;
    }
}

// Facing right with m_cFlipX adds 180 to both angles (10 and 100 become 190 and 280) and swaps
// turn 0 for 1. Adding m_cFlipY swaps it back, and turn 3 is left alone. In time mode 0, 4 tenths
// give 24 steps over a 90-degree sweep, 90 / 24 degrees a step. In mode 1, speed 30 gives 3
// degrees a step, and use time becomes 90 / 3 = 30. A zero speed or zero use time zeroes the other
// value.
TEST_F(MoveCommandTest, CircleSetupByFacingAndSpeed) {
    struct Case {
        int facingRight, flipX, flipY, turn, mode, speed, tenths;
        int wantTurn;
        double wantStart, wantEnd, wantOmega;
        std::int32_t wantTime;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, 4, 0, 10, 100, 90.0 / 24, 24},
        {1, 1, 0, 0, 0, 0, 4, 1, 190, 280, 90.0 / 24, 24},
        {1, 1, 1, 0, 0, 0, 4, 0, 190, 280, 90.0 / 24, 24},
        {1, 0, 1, 3, 0, 0, 4, 3, 10, 100, 90.0 / 24, 24},  // only 0 and 1 swap
        {0, 0, 0, 0, 1, 30, 4, 0, 10, 100, 3, 30},           // 90 degrees at 3 a step
        {0, 0, 0, 0, 1, 0, 4, 0, 10, 100, 0, 0},             // no angular speed: use time 0
        {0, 0, 0, 0, 0, 0, 0, 0, 10, 100, 0, 0},             // no use time: no angular speed
    };
    for (const Case& k : cases) {
        cEdCmd cmd = Cmd(4, k.tenths);
        cEdMove& m = *cmd.m_pMove;
        m.m_nRadius = 1;
        m.m_nAngle = 10;
        m.m_nDistance = 100;
        m.m_cFlipX = static_cast<std::int8_t>(k.flipX);
        m.m_cFlipY = static_cast<std::int8_t>(k.flipY);
        m.m_cDir = static_cast<std::int8_t>(k.turn);
        m.m_cTimeMode = static_cast<std::int8_t>(k.mode);
        m.m_nSpeed = static_cast<std::int16_t>(k.speed);
        cEdChara e = Entry(1, k.facingRight);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        // Read right after Start with no frame run, so every field checked here is set when the
        // flow starts.
        const cCmdRun& run = c.m_aFlowRun[0].m_vCmds[0];
        SCOPED_TRACE(testing::Message() << k.facingRight << k.flipX << k.flipY << k.turn << k.mode);
        EXPECT_EQ(run.m_nTurn, k.wantTurn);
        EXPECT_DOUBLE_EQ(run.m_dStartAngle, k.wantStart);
        EXPECT_DOUBLE_EQ(run.m_dEndAngle, k.wantEnd);
        EXPECT_NEAR(run.m_dSpeed, k.wantOmega, 1e-12);
        EXPECT_EQ(run.m_nUseTime, k.wantTime);
        EXPECT_DOUBLE_EQ(run.m_dRadius, 16);
    }
}

TEST_F(MoveCommandTest, DirectionCodeOfTheInputDirection) {
    // States 1 to 8 are left, right, up, down, up-left, down-left, up-right,
    // down-right; 9 any direction.
    struct Case {
        int useNow, state, flag, flying, facingRight;
        int want;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0, 2},   // none held: the facing
        {1, 0, 1, 0, 1, 3},
        {1, 3, 1, 1, 0, 6},
        {1, 5, 1, 1, 0, 8},
        {1, 5, 1, 0, 0, 2},   // a walker takes only the side of a diagonal
        {1, 8, 1, 0, 0, 3},
        {1, 9, 1, 0, 1, 0},   // any direction: no motion
        {1, 9, 0, 0, 1, 3},
        {0, 2, 1, 0, 0, 3},   // the state kept when the flow started
        {0, 7, 1, 1, 0, 10},
    };
    struct ReplayCase {
        int version, state, flag, want;
    };
    // While a replay plays back, its data version decides what any
    // direction means: up to 777 no motion, 778 and 779 the facing.
    const ReplayCase replays[] = {{700, 9, 0, 0}, {778, 9, 1, 3}, {779, 9, 1, 3}, {780, 9, 1, 0}};
    // InputVec is global and the fixture does not restore it, so it is saved here and put back at
    // the end.
    const std::vector<cInput> saved = InputVec;
    InputVec.assign(1, cInput());
    cFlowRun flow;
    for (const Case& k : cases) {
        cInput& in = InputVec[0];
        // Every direction entry is switched off first, so only the case's state is on. Entry 0 is
        // the none-held case.
        for (EventRunList& runs : in.m_vDirEvents) runs[0].on = 0;
        in.m_vDirEvents[static_cast<std::size_t>(k.state)][0].on = 1;
        // A nonzero start direction is read from the flow instead of live input, as in the useNow
        // 0 cases.
        flow.m_nStartDir = k.useNow ? 0 : k.state;
        FlowContext.flow = &flow;
        cChara c;
        c.m_nDirection = k.facingRight;
        EXPECT_EQ(ResolveDirCode(c, 12, k.useNow, k.flag, k.flying), k.want)
            << k.useNow << " " << k.state << " " << k.flag << " " << k.flying;
    }
    for (const ReplayCase& r : replays) {
        // These calls pass useNow 0, so the flow's start direction (state 9) is what is resolved.
        // Facing right makes the facing result 3.
        stage.m_nReplayVersion = r.version;
        flow.m_nStartDir = r.state;
        FlowContext.flow = &flow;
        cChara c;
        c.m_nDirection = 1;
        EXPECT_EQ(ResolveDirCode(c, 12, 0, r.flag, 0), r.want) << r.version;
    }
    InputVec = saved;
}
