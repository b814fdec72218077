/*
 * Tests move commands that depend on a target or on the screen: charge, homing, off-screen
 * avoidance, holding, changing direction and jumping. It also tests ApplyMove, the shared step
 * that sets speed, inertia, animation requests and facing. Most tests build a command with the
 * fixture's Cmd, start a character on it with Start, and step it with Frame. Targets are placed
 * with PlaceTarget, moved with MoveTo and attached through SetTarget. The expected positions start
 * from (104.5, 72), and a speed field of 20 or 30 moves 2 or 3 dots a frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/records/command.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/move_commands.h"
#include "move_test_fixture.h"

TEST_F(MoveCommandTest, ChargeFixesItsDirectionAtTheStart) {
    struct Case {
        const char* name;
        int flying, slot, dying, angle;
        double tx, ty;  // target X and Y
        double dx, dy;  // per frame
    };
    // Walking charges move only along x: right for a target on the right, and left for a target
    // below and to the left. A flying charge follows the 54 by 72 offset, a 3-4-5 triangle scaled
    // to 90, giving 3 * 54/90 = 1.8 and 3 * 72/90 = 2.4 a frame. Angle 180 reverses the move,
    // while an empty slot or a dying target gives no move.
    const Case cases[] = {
        {"walking toward the right", 0, 0, 0, 0, 264.5, 72, 3, 0},
        {"walking, target below and left", 0, 0, 0, 0, 40.5, 300, -3, 0},
        {"flying: 3-4-5", 1, 0, 0, 0, 104.5 + 54, 72 + 72, 1.8, 2.4},
        {"turned 180: away", 0, 0, 0, 180, 264.5, 72, -3, 0},
        {"empty slot", 0, 1, 0, 0, 264.5, 72, 0, 0},
        {"dying target", 0, 0, 1, 0, 264.5, 72, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cEdCmd cmd = Cmd(5, 10);
        cmd.m_pMove->m_nSpeed = 30;
        cmd.m_pMove->m_nAngle = static_cast<std::int16_t>(k.angle);
        cmd.m_pMove->m_cTarget = static_cast<std::int8_t>(k.slot);
        cEdChara e = Entry(k.flying, 0);
        cChara c, target;
        Start(c, e, {cmd}, 3, 2);
        PlaceTarget(target, k.tx, k.ty);
        target.m_bDying = k.dying;
        c.SetTarget(0, &target);
        // The direction is taken on this first frame; later moves of the target do not change it.
        Frame(c);
        // The target moves to the other side: the charge goes on.
        MoveTo(target, 400 - k.tx, 400 - k.ty);
        Frame(c);
        Frame(c);
        // Three frames at the fixed step, so the first frame moves the character as well.
        EXPECT_NEAR(c.m_dX, 104.5 + 3 * k.dx, 1e-6);
        EXPECT_NEAR(c.m_dY, 72 + 3 * k.dy, 1e-6);
    }
}

TEST_F(MoveCommandTest, HomingArrivesWithOrWithoutJitter) {
    // The target's centre is 31 dots to the right; 2 dots a frame.
    struct Case {
        int noJitter;
        double x15, x16, x17;
    };
    const Case cases[] = {
        {0, 134.5, 136.5, 134.5},  // overshoots and comes back
        {1, 134.5, 135.5, 135.5},  // put on the point and stopped
    };
    for (const Case& k : cases) {
        cEdCmd cmd = Cmd(6, 100);
        cmd.m_pMove->m_nSpeed = 20;
        // With jitter the character overshoots by one step and turns back; without it, the
        // character is set on the point.
        cmd.m_pMove->m_cNoJitter = static_cast<std::int8_t>(k.noJitter);
        cEdChara e = Entry(1, 0);
        cChara c, target;
        Start(c, e, {cmd}, 3, 2);
        PlaceTarget(target, 135.5, 72);
        c.SetTarget(0, &target);
        for (int f = 0; f < 14; ++f) Frame(c);
        // After 14 frames at 2 dots: 104.5 + 28 = 132.5, which is 3 dots short of the centre.
        EXPECT_NEAR(c.m_dX, 132.5, 1e-9);
        Frame(c);
        // On frame 15 the character is 1 dot short, so frame 16 shows the difference: 136.5 with
        // jitter, and 135.5 held without it.
        EXPECT_NEAR(c.m_dX, k.x15, 1e-9) << k.noJitter;
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x16, 1e-9) << k.noJitter;
        Frame(c);
        EXPECT_NEAR(c.m_dX, k.x17, 1e-9) << k.noJitter;
        EXPECT_NEAR(c.m_dY, 72, 1e-9);
    }
}

TEST_F(MoveCommandTest, HomingSteersWhereTheTargetWas) {
    // The target starts 40 dots to the right and jumps 40 dots to the left
    // after the first frame.
    struct Case {
        int flying, delay;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {1, 0, {106.5, 104.5, 102.5}},
        {1, 2, {106.5, 108.5, 110.5, 112.5, 110.5}},
        {0, 0, {106.5, 104.5, 102.5}},
        {0, 2, {106.5, 108.5, 110.5, 112.5, 110.5}},
    };
    for (const Case& k : cases) {
        cEdCmd cmd = Cmd(6, 100);
        cmd.m_pMove->m_nSpeed = 20;
        // m_nRadius sets the lag. At 0 the character turns left on frame 2. At 2 it keeps heading
        // right through frame 4 and first turns on frame 5. Flying and walking behave alike here.
        cmd.m_pMove->m_nRadius = static_cast<std::int16_t>(k.delay);
        cEdChara e = Entry(k.flying, 0);
        cChara c, target;
        Start(c, e, {cmd}, 3, 2);
        PlaceTarget(target, 144.5, 72);
        c.SetTarget(0, &target);
        int frame = 0;
        for (double x : k.xs) {
            Frame(c);
            ++frame;
            if (frame == 1) MoveTo(target, 64.5, 72);
            EXPECT_NEAR(c.m_dX, x, 1e-9) << k.flying << " " << k.delay << " frame " << frame;
        }
    }
}

TEST_F(MoveCommandTest, HomingWaitsForATarget) {
    cEdCmd cmd = Cmd(6, 100);
    cmd.m_pMove->m_nSpeed = 20;
    cmd.m_pMove->m_nRadius = 2;
    cEdChara e = Entry(1, 0);
    cChara c, target;
    Start(c, e, {cmd}, 3, 2);
    Frame(c);
    Frame(c);
    const cCmdRun& run = c.m_aFlowRun[0].m_vCmds[0];
    // With no target, the step stays 0 and the character stays at 104.5 over two frames.
    EXPECT_EQ(run.m_nStep, 0);
    EXPECT_NEAR(c.m_dX, 104.5, 1e-9);
    PlaceTarget(target, 144.5, 72);
    c.SetTarget(0, &target);
    Frame(c);
    // Once a target is set, the next frame advances to step 1 and moves 2 dots toward the target.
    EXPECT_EQ(run.m_nStep, 1);
    EXPECT_NEAR(c.m_dX, 106.5, 1e-9);
}

TEST_F(MoveCommandTest, OffscreenAvoid) {
    struct Case {
        const char* name;
        int dir;
        double startX, scroll, autoSpeed;
        std::vector<double> xs;
    };
    // Direction 2 (left) moves 2 dots a frame from 628.5 and stops at 616.5. Direction 3 (right),
    // with the scroll at 600, stops at 610.5. Direction 0 counts as left when facing left, and
    // direction 12 does nothing. With auto speed 1 the move is 1 dot instead of 2.
    const Case cases[] = {
        {"left, from beyond the right edge", 2, 628.5, 0, 0, {626.5, 624.5, 622.5, 620.5, 618.5, 616.5, 616.5}},
        {"left, on screen: nothing", 2, 300.5, 0, 0, {300.5, 300.5}},
        {"right, from beyond the left edge", 3, 590.5, 600, 0,
         {592.5, 594.5, 596.5, 598.5, 600.5, 602.5, 604.5, 606.5, 608.5, 610.5, 610.5}},
        {"front, facing left, is left", 0, 628.5, 0, 0, {626.5}},
        {"input direction: nothing", 12, 628.5, 0, 0, {628.5}},
        {"left under auto-scroll", 2, 728.5, 100, 1, {727.5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Scroll position and auto speed are set before each case starts.
        stage.m_ScrollX.m_dPos = k.scroll;
        stage.m_ScrollX.m_dAutoSpeed = k.autoSpeed;
        cEdCmd cmd = Cmd(7, 100);
        cmd.m_pMove->m_nSpeed = 20;
        cmd.m_pMove->m_cDir = static_cast<std::int8_t>(k.dir);
        cEdChara e = Entry(0, 0);
        cChara c;
        Start(c, e, {cmd}, 3, 2);
        c.m_dX = k.startX;
        int frame = 0;
        for (double x : k.xs) {
            Frame(c);
            EXPECT_NEAR(c.m_dX, x, 1e-9) << "frame " << ++frame;
        }
    }
}

TEST_F(MoveCommandTest, DisableMoveHoldsTheCharacter) {
    cEdCmd straight = Cmd(2, 10);
    straight.m_pMove->m_cDir = 3;
    straight.m_pMove->m_nSpeed = 20;
    // The straight move, direction 3 at 2 dots, runs in parallel with the hold, so the test can
    // show the hold suppressing it.
    straight.m_cParallel = 1;
    cEdCmd hold = Cmd(8, 1);
    cEdChara e = Entry(1, 0);
    cChara c;
    Start(c, e, {straight, hold, Cmd(1, 10)}, 3, 2);
    c.m_dOwnSpeedX = 3;
    c.m_dImpactX = 2;
    c.m_dImpactY = -1;
    // During the hold, the character stays at 104.5, its own speed and impacts are zeroed, and
    // gravity is switched off.
    Frame(c);
    EXPECT_NEAR(c.m_dX, 104.5, 1e-9);
    EXPECT_NEAR(c.m_dY, 72, 1e-9);
    EXPECT_EQ(c.m_dOwnSpeedX, 0);
    EXPECT_EQ(c.m_dImpactX, 0);
    EXPECT_EQ(c.m_dImpactY, 0);
    EXPECT_EQ(c.m_bGravityOff, 1);
    // Flags set during the hold are cleared by it within 5 frames.
    c.m_bFixScreenX = c.m_bFixScreenY = 1;
    for (int f = 0; f < 5; ++f) Frame(c);
    EXPECT_EQ(c.m_bFixScreenX, 0);
    EXPECT_EQ(c.m_bFixScreenY, 0);
    // After the hold the straight move goes on alone.
    Frame(c);
    // The straight move resumes at 2 dots a frame: 104.5 to 106.5.
    EXPECT_NEAR(c.m_dX, 106.5, 1e-9);
}

TEST_F(MoveCommandTest, ChangeDirectionOnlyWhileLocked) {
    struct Case {
        const char* name;
        int locked, param, targetSide, lastSide, start;
        int want, wantStep;
    };
    // Direction 1 is right and 0 is left. Parameter 0 and 1 set left and right, 2 and 3 face
    // toward or away from target 1, and 4 uses target 2. Parameters 10 and 11 face toward or away
    // from the side of the last block hit. An unlocked facing or an empty target leaves step 0.
    // With no block hit yet (-1), the step ends with the direction unchanged.
    const Case cases[] = {
        {"unlocked: nothing", 0, 1, 0, -1, 0, 0, 0},
        {"right", 1, 1, 0, -1, 0, 1, 1},
        {"left", 1, 0, 0, -1, 1, 0, 1},
        {"toward target 1 on the right", 1, 2, 1, -1, 0, 1, 1},
        {"away from target 1 on the right", 1, 3, 1, -1, 1, 0, 1},
        {"toward target 1 on the left", 1, 2, -1, -1, 1, 0, 1},
        {"target 2 empty", 1, 4, 1, -1, 0, 0, 0},
        {"toward the last block hit", 1, 10, 0, 1, 0, 1, 1},
        {"away from the last block hit", 1, 11, 0, 1, 1, 0, 1},
        {"no block hit yet", 1, 10, 0, -1, 0, 0, 1},
    };
    for (const Case& k : cases) {
        cEdCmd cmd = Cmd(9, 1);
        cmd.m_vnParam[0] = k.param;
        cChara c, target;
        c.m_Chara.m_cFixedFacing = static_cast<std::int8_t>(k.locked);
        c.m_nDirection = k.start;
        c.m_nLastSideHit = k.lastSide;
        c.m_nDrawWidth = target.m_nDrawWidth = 32;
        c.m_rcScreen[0] = 100;
        // The target sits 50 dots left or right of the character's screen x of 100; both are 32
        // wide.
        target.m_rcScreen[0] = 100 + 50 * k.targetSide;
        if (k.targetSide) c.SetTarget(0, &target);
        cCmdRun run;
        run.m_lpCmd = &cmd;
        CmdChangeDirection(c, run);
        EXPECT_EQ(c.m_nDirection, k.want) << k.name;
        EXPECT_EQ(run.m_nStep, k.wantStep) << k.name;
    }
}

TEST_F(MoveCommandTest, ChangeDirectionActsOncePerTenth) {
    cEdCmd cmd = Cmd(9, 20);
    cmd.m_vnParam[0] = 2;
    cEdChara e = Entry(1, 0);
    e.m_cFixedFacing = 1;
    cChara c, target;
    Start(c, e, {cmd}, 3, 2);
    PlaceTarget(target, 300, 72);
    c.SetTarget(0, &target);
    const int want[] = {1, 1, 1, 1, 1, 1, 0, 0};
    int frame = 0;
    for (int w : want) {
        Frame(c);
        // The target moves left after frame 1, but facing follows only on frame 7, so frames 2 to
        // 6 still face right.
        if (++frame == 1) MoveTo(target, 10, 72);
        EXPECT_EQ(c.m_nDirection, w) << "frame " << frame;
    }
}

TEST_F(MoveCommandTest, JumpStartsTheCharactersJumpAndCounts) {
    stage.m_dGravity = 0.5;
    cEdCmd cmd = Cmd(10, 0);
    cmd.m_vnParam[2] = 4;  // 4 half blocks
    cEdChara e = Entry(0, 0);
    cChara c;
    Start(c, e, {cmd}, 3, 2);
    c.m_bFixScreenX = 1;
    Frame(c);
    // The jump speed for 64 dots under gravity 0.5; the test moves no gravity.
    EXPECT_NEAR(c.m_dY, 72 - 8.2539053, 1e-6);
    EXPECT_EQ(c.m_bJumping, 1);
    // Starting the jump clears m_bFixScreenX, and the command advances a step on each frame.
    EXPECT_EQ(c.m_bFixScreenX, 0);
    EXPECT_EQ(c.m_aFlowRun[0].m_vCmds[0].m_nStep, 1);
    Frame(c);
    EXPECT_EQ(c.m_aFlowRun[0].m_vCmds[0].m_nStep, 2);
}

TEST_F(MoveCommandTest, SharedMoverInertiaAndAnimation) {
    struct Case {
        const char* name;
        int inertia, animeMode, flying;
        double push, own, turnFactor, max;
        double wantOwn, wantSpeed;
        int wantDecel;
        int priorRank, wantSeq, wantRank;
    };
    // Inertia changes the character's own speed by 0.05 a frame, scaled by the turn factor when
    // pushing against the motion. From -1 with factor 2, this gives -1 + 0.1 = -0.9. From 0.98,
    // adding 0.05 would pass the maximum in m_dSpeed2, so the result is held at 1. Without inertia
    // the push goes straight into m_dSpeedX.
    const Case cases[] = {
        {"plain push", 0, 0, 0, 2, 0, 1, 0, 0, 2, 1, 0, 1, 2},
        {"inertia from rest", 1, 0, 0, 3, 0, 1, 1, 0.05, 0, 0, 0, 1, 2},
        {"inertia against the motion", 1, 0, 1, 3, -1, 2, 1, -0.9, 0, 1, 0, 3, 2},
        {"inertia held to the maximum", 1, 1, 0, 3, 0.98, 1, 1, 1, 0, 0, 0, 0, 1},
        {"standing request, flying", 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 2, 1},
        {"standing under a moving request", 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 7, 2},
        {"other animation", 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 7, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cEdMove m;
        m.m_cInertia = static_cast<std::int8_t>(k.inertia);
        m.m_cAnimeMode = static_cast<std::int8_t>(k.animeMode);
        m.m_dTurnFactor = k.turnFactor;
        cCmdRun run;
        run.m_dSpeed2 = k.max;
        cChara c;
        c.m_bFlying = k.flying;
        c.m_dOwnSpeedX = k.own;
        // Starts at 1 to show where ApplyMove clears it: inertia from rest and the capped case
        // clear it, while the others leave it set.
        c.m_bDecelX = 1;
        c.m_nAnimeRequestSeq = 7;
        c.m_nAnimeRequestRank = k.priorRank;
        // A moving request takes sequence 1 (3 when flying) at rank 2. A standing request takes 0
        // (2 when flying) at rank 1, but does not replace a prior rank-2 request. Animation mode 2
        // makes no request.
        ApplyMove(c, k.push, 0, 0, run, m, 0);
        EXPECT_NEAR(c.m_dOwnSpeedX, k.wantOwn, 1e-12);
        EXPECT_NEAR(c.m_dSpeedX, k.wantSpeed, 1e-12);
        EXPECT_EQ(c.m_bDecelX, k.wantDecel);
        EXPECT_EQ(c.m_nAnimeRequestSeq, k.wantSeq);
        EXPECT_EQ(c.m_nAnimeRequestRank, k.wantRank);
        EXPECT_EQ(c.m_bAnimeRequest, k.animeMode == 2 ? 0 : 1);
    }
}

TEST_F(MoveCommandTest, SharedMoverFacingRequest) {
    struct Case {
        int keepFacing, locked, forceTurn, request, start, want;
    };
    // A request of 2 sets direction 1, a request of 1 sets direction 0, and 0 leaves the direction
    // as it is. Keep-facing always blocks a turn. A locked facing blocks it unless the turn is
    // forced, and keep-facing wins even over a force.
    const Case cases[] = {
        {0, 0, 0, 2, 0, 1}, {0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 1, 1},
        {1, 0, 0, 2, 0, 0},  // keep facing
        {0, 1, 0, 2, 0, 0},  // locked
        {0, 1, 1, 2, 0, 1},  // locked, forced
        {1, 1, 1, 2, 0, 0},  // keep facing wins over force
    };
    for (const Case& k : cases) {
        cEdMove m;
        m.m_cKeepFacing = static_cast<std::int8_t>(k.keepFacing);
        cCmdRun run;
        cChara c;
        c.m_Chara.m_cFixedFacing = static_cast<std::int8_t>(k.locked);
        c.m_nDirection = k.start;
        ApplyMove(c, 0, 0, k.request, run, m, k.forceTurn);
        EXPECT_EQ(c.m_nDirection, k.want) << k.keepFacing << k.locked << k.forceTurn << k.request << k.start;
    }
}
