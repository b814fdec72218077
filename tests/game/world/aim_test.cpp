/*
 * Checks the aiming and targeting helpers of the world code against tables of cases. It covers
 * velocities toward a point, scroll correction, per-axis aims, target points, aim moves, wave
 * speeds, character filters, nearest-target searches and shot graphic numbers. The AimTest fixture
 * installs a TestStage and keeps both the previous stage and SystemData, so stage and compat
 * settings a test changes are put back in TearDown. Each case runs one call on fresh objects and
 * echoes its inputs in the failure message, so a failing row can be found in its table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "game/records/command.h"
#include "game/state/game_objects.h"
#include "game/world/aim.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/world_stage.h"

namespace {

// TestStage answers 0 from TestSolid for every block and argument, so terrain gives the same
// answer wherever a case puts a character.
class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

class AimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scroll maximum, limit and stage size are all 2000 on both axes, larger than any
        // coordinate the cases use.
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
        }
        // SetWorldStage hands back the stage it replaces, and the copy of SystemData lets cases
        // change compat switches freely.
        before = SetWorldStage(&stage);
        saved = SystemData;
    }
    // Restoring both here keeps a case's stage and compat settings from reaching later tests.
    void TearDown() override {
        SetWorldStage(before);
        SystemData = saved;
    }

    TestStage stage;
    cWorldStage* before = nullptr;
    cSystemData saved;
};

// A character whose drawn 32 by 32 cell has its screen centre at (cx, cy).
void PlaceAt(cCharaBase& c, int cx, int cy) {
    c.m_nDrawWidth = c.m_nDrawHeight = 32;
    // The rectangle is inclusive at both ends: a centre of (100, 60) gives 84 to 115 across and 44
    // to 75 down, 32 dots each way.
    c.m_rcScreen[0] = cx - 16;
    c.m_rcScreen[1] = cy - 16;
    c.m_rcScreen[2] = cx + 15;
    c.m_rcScreen[3] = cy + 15;
}

}  // namespace

TEST_F(AimTest, VelocityTowardAPointWithoutScroll) {
    // Fields in order: start point, target point, speed, axis mode and stop flag, then the
    // expected velocity, side and return value.
    struct Case {
        double fromX, fromY, toX, toY, speed;
        int axisMode, stop;
        double wantX, wantY;
        int wantSide, wantResult;
    };
    const double d = 1.41421356;  // 2 / sqrt 2
    // Speed 5 toward (3, 4), exactly 5 dots off, gives (3, 4), and with the stop flag set that
    // point is within one step, so the result is 1. Side follows the horizontal sign of the
    // velocity: 2 when X grows, 1 when it shrinks, 0 with no motion. A negative speed points away
    // from the target, so speed -2 toward (10, 10) gives (-d, -d).
    const Case cases[] = {
        {0, 0, 3, 4, 5, 0, 0, 3, 4, 2, 0},
        {0, 0, 3, 4, 5, 0, 1, 3, 4, 2, 1},
        {0, 0, -6, 8, 5, 0, 1, -3, 4, 1, 0},   // 6 dots away on X: not within one step
        {10, 10, 10, 10, 5, 0, 1, 0, 0, 0, 1},  // same point: no motion
        {0, 0, 10, 10, -2, 0, 0, -d, -d, 1, 0},  // escape, away on both axes
        {0, 0, -5, 0, -2, 0, 1, d, d, 2, 0},     // a level point counts as above
        {0, 0, 3, 4, -5, 1, 0, -3, -4, 1, 0},    // axis mode 1: plain negative speed
    };
    cChara chara;
    for (const Case& c : cases) {
        // x, y and side start at values no case expects, so a row whose output is never written
        // fails instead of passing by chance.
        double x = 99, y = 99;
        std::int32_t side = 7;
        const int r = chara.AimVelocity(x, y, side, nullptr, c.fromX, c.fromY, c.toX, c.toY, c.speed, 0, c.axisMode,
                                        c.stop);
        EXPECT_NEAR(x, c.wantX, 1e-6) << c.toX << "," << c.toY << " speed " << c.speed;
        EXPECT_NEAR(y, c.wantY, 1e-6) << c.toX << "," << c.toY << " speed " << c.speed;
        EXPECT_EQ(side, c.wantSide) << c.toX << "," << c.toY << " speed " << c.speed;
        EXPECT_EQ(r, c.wantResult) << c.toX << "," << c.toY << " speed " << c.speed;
    }
}

TEST_F(AimTest, ScrollCorrection) {
    // The screen scrolls 1 dot per sub-step to the right; the vertical axis
    // stands.
    stage.m_ScrollX.m_dAutoSpeed = 1;
    // Y also has an auto speed but is held, and no expected Y below carries it, so the held axis
    // adds no correction.
    stage.m_ScrollY.m_dAutoSpeed = 0.5;
    stage.m_ScrollY.m_bHeld = 1;
    // Fields: the compat switch, whether a target is passed, whether that target moves with the
    // scroll, the relative flag, the point and speed, then the expected velocity and side. Under
    // the old rule the 1-dot scroll is added, (3, 4) becoming (4, 4); with a fixed target it is
    // taken off, giving (2, 4).
    struct Case {
        int compat, hasTarget, targetSync, relative;
        double toX, toY, speed;
        double wantX, wantY;
        int wantSide;
    };
    // In the lead rows the target drifts 1 dot a step along X and the chaser runs 5. Aiming at (0,
    // 100) therefore keeps X at 1 and puts the rest in Y, sqrt(25 - 1) = 4.8989795. Toward (100,
    // 0) the drift lies on the line, and all 5 go to X.
    const Case cases[] = {
        {1, 0, 0, 0, 3, 4, 5, 4, 4, 2},        // old rule: the scroll is added
        {0, 0, 0, 0, 3, 4, 5, 3, 4, 2},        // no target: no correction
        {0, 1, 0, 0, 3, 4, 5, 2, 4, 2},        // fixed target: the scroll is taken off
        {0, 1, 1, 1, 3, 4, 5, 3, 4, 2},        // both move with the scroll
        {0, 1, 0, 1, 3, 4, 5, 2, 4, 2},
        // Lead: the target drifts 1 dot a step; the aim meets it.
        {0, 1, 1, 0, 0, 100, 5, 1, 4.8989795, 2},
        {0, 1, 1, 0, 100, 0, 5, 5, 0, 2},
        // Escape with a drifting target: the scroll is taken off.
        {0, 1, 1, 0, 10, 10, -2, -1.41421356 - 1, -1.41421356, 1},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat212 = c.compat;
        // Fresh characters for each case, so nothing from a previous call carries over.
        cChara target;
        target.m_bScrollSync = c.targetSync;
        cChara chara;
        double x = 0, y = 0;
        std::int32_t side = 7;
        chara.AimVelocity(x, y, side, c.hasTarget ? &target : nullptr, 0, 0, c.toX, c.toY, c.speed, c.relative, 0,
                          0);
        EXPECT_NEAR(x, c.wantX, 1e-6) << c.compat << c.hasTarget << c.targetSync << c.relative << " " << c.toX;
        EXPECT_NEAR(y, c.wantY, 1e-6) << c.compat << c.hasTarget << c.targetSync << c.relative << " " << c.toX;
        EXPECT_EQ(side, c.wantSide) << c.compat << c.hasTarget << c.targetSync << c.relative << " " << c.toX;
    }
}

TEST_F(AimTest, LeadWithoutSolutionKeepsTheDirectAimAndTheSide) {
    // A scroll of 10 dots a step against a chaser speed of 1 leaves no lead that can reach the
    // target.
    stage.m_ScrollX.m_dAutoSpeed = 10;
    cChara target;
    target.m_bScrollSync = 1;
    cChara chara;
    struct Case {
        double toX, toY, speed, wantX, wantY;
    };
    const Case cases[] = {
        {0, 100, 1, 0, 1},  // the target drifts faster than the chaser can run
        {0, 0, 1, 0, 0},    // on the point: no direction to lead
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        std::int32_t side = 7;
        // The stop flag is 1, yet both rows return 0 and leave side at its starting 7. The
        // velocity is the direct aim: (0, 1) toward (0, 100), and (0, 0) on the point.
        EXPECT_EQ(chara.AimVelocity(x, y, side, &target, 0, 0, c.toX, c.toY, c.speed, 0, 0, 1), 0);
        EXPECT_NEAR(x, c.wantX, 1e-9);
        EXPECT_NEAR(y, c.wantY, 1e-9);
        EXPECT_EQ(side, 7);
    }
}

TEST_F(AimTest, PerAxisAims) {
    // Both axes scroll and neither is held, so the compat rows can show the scroll added on either
    // axis.
    stage.m_ScrollX.m_dAutoSpeed = 1;
    stage.m_ScrollY.m_dAutoSpeed = 2;
    struct Case {
        int vertical, compat, noCorrection;
        double from, to, speed, stop;
        double wantX, wantY;
        int wantSide, wantResult;
    };
    // From 10 to 20 at speed 3 gives 3 with side 2, and 12 lies within the 3-dot step, so with
    // stop set the result is 1. The compat rule adds the scroll, 3 + 1 = 4 on X and -3 + 2 = -1 on
    // Y, unless noCorrection is set. Vertical aims leave side 0 in every row.
    const Case cases[] = {
        {0, 0, 0, 10, 20, 3, 1, 3, 0, 2, 0},
        {0, 0, 0, 10, 12, 3, 1, 3, 0, 2, 1},  // 2 dots left, the step is 3
        {0, 0, 0, 10, 10, 3, 0, -3, 0, 1, 0},  // on the point counts as to the left
        {0, 1, 0, 10, 20, 3, 0, 4, 0, 2, 0},
        {0, 1, 1, 10, 20, 3, 0, 3, 0, 2, 0},
        {1, 0, 0, 10, 5, 3, 0, 0, -3, 0, 0},
        {1, 1, 0, 10, 5, 3, 1, 0, -1, 0, 0},
        {1, 0, 0, 10, 8, 3, 1, 0, -3, 0, 1},
    };
    cChara target;
    target.m_bScrollSync = 1;
    cChara chara;
    for (const Case& c : cases) {
        SystemData.m_bCompat212 = c.compat;
        double x = 99, y = 99;
        std::int32_t side = 7;
        // stop is held as a double in Case, but both calls take an int.
        const int stop = static_cast<int>(c.stop);
        const int r = c.vertical ? chara.AimVelocityY(x, y, side, &target, c.from, c.to, c.speed, c.noCorrection, stop)
                                 : chara.AimVelocityX(x, y, side, &target, c.from, c.to, c.speed, c.noCorrection, stop);
        EXPECT_NEAR(x, c.wantX, 1e-9) << c.vertical << " " << c.from << "->" << c.to;
        EXPECT_NEAR(y, c.wantY, 1e-9) << c.vertical << " " << c.from << "->" << c.to;
        EXPECT_EQ(side, c.wantSide) << c.vertical << " " << c.from << "->" << c.to;
        EXPECT_EQ(r, c.wantResult) << c.vertical << " " << c.from << "->" << c.to;
    }
}

TEST_F(AimTest, TargetPointFollowsTheAxisSwitches) {
    struct Case {
        int noMoveX, noMoveY;
        double wantX, wantY;
    };
    // The target's centre (100, 60) plus the run's offsets (5, -2) gives (105, 58). A disabled
    // axis keeps its -1, except with both disabled, where X is still written and only Y is left.
    const Case cases[] = {
        {0, 0, 105, 58},
        {0, 1, 105, -1},  // vertical disabled: X only
        {1, 0, -1, 58},
        {1, 1, 105, -1},
    };
    cChara target;
    PlaceAt(target, 100, 60);
    for (const Case& c : cases) {
        cEdCmd cmd;
        // NewMove is called before m_pMove is used, since the switches are written through it.
        cmd.NewMove();
        cmd.m_pMove->m_cNoMoveX = static_cast<std::int8_t>(c.noMoveX);
        cmd.m_pMove->m_cNoMoveY = static_cast<std::int8_t>(c.noMoveY);
        cCmdRun run;
        run.m_lpCmd = &cmd;
        run.m_nOffsetX = 5;
        run.m_nOffsetY = -2;
        double x = -1, y = -1;
        target.TargetPoint(x, y, run);
        EXPECT_EQ(x, c.wantX) << c.noMoveX << c.noMoveY;
        EXPECT_EQ(y, c.wantY) << c.noMoveX << c.noMoveY;
    }
}

TEST_F(AimTest, AimMoveStopsOnThePointOnlyWithNoJitter) {
    struct Case {
        int axis;  // 0 both, 1 X, 2 Y
        int noJitter;
        double toX, toY;
        double wantX, wantY;  // position after the aim
        double wantVX, wantVY;
    };
    // The character's cell sits at (100, 50) and is 32 dots square, and the expected numbers put
    // its aim point at the centre (116, 66). (118, 66) lies 2 dots away, within one 5-dot step.
    // With no jitter the character is placed on the point, m_dX 102, and its move is zeroed; with
    // jitter it stays and m_dMoveX is 5. The X-only row moves 3 left to 97, and the Y-only row
    // moves 4 down to 54.
    const Case cases[] = {
        {0, 1, 118, 66, 102, 50, 0, 0},
        {0, 0, 118, 66, 100, 50, 5, 0},
        {0, 1, 130, 66, 100, 50, 5, 0},  // 14 dots away: not yet
        {1, 1, 113, 0, 97, 50, 0, 0},
        {2, 1, 0, 70, 100, 54, 0, 0},
        {2, 0, 0, 70, 100, 50, 0, 5},
    };
    for (const Case& c : cases) {
        cEdCmd cmd;
        cmd.NewMove();
        cmd.m_pMove->m_cNoJitter = static_cast<std::int8_t>(c.noJitter);
        cCmdRun run;
        run.m_lpCmd = &cmd;
        run.m_dSpeed = 5;
        cChara chara;
        chara.m_bFlying = 1;
        chara.m_dX = 100;
        chara.m_dY = 50;
        chara.m_nDrawWidth = chara.m_nDrawHeight = 32;
        chara.UpdateScreenRect();
        if (c.axis == 0) chara.AimMove(run, nullptr, c.toX, c.toY, 0, c.noJitter);
        if (c.axis == 1) chara.AimMoveX(run, nullptr, c.toX, 0, c.noJitter);
        if (c.axis == 2) chara.AimMoveY(run, nullptr, c.toY, 0, c.noJitter);
        EXPECT_EQ(chara.m_dX, c.wantX) << c.axis << c.noJitter << " " << c.toX;
        EXPECT_EQ(chara.m_dY, c.wantY) << c.axis << c.noJitter << " " << c.toX;
        EXPECT_EQ(run.m_dMoveX, c.wantVX) << c.axis << c.noJitter << " " << c.toX;
        EXPECT_EQ(run.m_dMoveY, c.wantVY) << c.axis << c.noJitter << " " << c.toX;
    }
}

TEST_F(AimTest, Waves) {
    struct Case {
        double factor;
        double amplitude;
        int frequency;
        double angle, step, phase;
        int change;
        double want, wantAngle;
    };
    // With factor 1, amplitude 10 and frequency 90, the speed at angle 0 is 15.7079633, or 10 ×
    // π/2, and the change is -24.6740110, or -10 × (π/2)²; factor 2 halves the first and quarters
    // the second. Each call adds the step to angle, which wraps at factor × 360, so 719 + 1 under
    // factor 2 becomes 0. At angle 1 the speed is 0 and the angle becomes 2.
    const Case cases[] = {
        {1, 10, 90, 0, 1, 0, 0, 15.7079633, 1},
        {1, 10, 90, 1, 1, 0, 0, 0, 2},
        {2, 10, 90, 0, 1, 0, 0, 7.8539816, 1},
        {2, 10, 90, 719, 1, 0, 0, 5.5536037, 0},  // reaches 720 = D x 360: wraps to 0
        {1, 10, 90, 1, 1, 0, 1, -24.6740110, 2},
        {2, 10, 90, 2, 1, 0, 1, -24.6740110 / 4, 3},
        {1, 10, 90, 0, 1, 1, 1, -24.6740110, 1},  // the phase counts in steps
    };
    for (const Case& c : cases) {
        // The fixture's stage is rebuilt for each test, so this need not be restored.
        stage.m_dSubStepFactor = c.factor;
        double angle = c.angle;
        // angle is passed by reference and checked after the call.
        const double v = c.change ? WaveSpeedChange(c.amplitude, c.frequency, angle, c.step, c.phase)
                                  : WaveSpeed(c.amplitude, c.frequency, angle, c.step, c.phase);
        EXPECT_NEAR(v, c.want, 1e-5) << c.factor << " " << c.angle << " " << c.change;
        EXPECT_DOUBLE_EQ(angle, c.wantAngle) << c.factor << " " << c.angle << " " << c.change;
    }
}

TEST_F(AimTest, FilterOperators) {
    struct Case {
        int op;
        std::int32_t var, value;
        int want;
    };
    // Operators as the rows show: 0 equal, 1 not equal, 2 at least, 3 at most, 4 greater, 5 less,
    // 6 the variable divisible by the value, 7 not divisible. -9 counts as divisible by 3, and
    // INT32_MIN by -2 passes too.
    const Case cases[] = {
        {0, 5, 5, 1}, {0, 5, 4, 0}, {1, 5, 4, 1}, {1, 5, 5, 0}, {2, 5, 5, 1}, {2, 4, 5, 0},
        {3, 5, 5, 1}, {3, 6, 5, 0}, {4, 6, 5, 1}, {4, 5, 5, 0}, {5, 4, 5, 1}, {5, 5, 5, 0},
        {6, 7, 0, 1},   // divisible by 0: every value
        {6, -9, 3, 1},  {6, 10, 3, 0}, {6, INT32_MIN, -2, 1},
        {7, 7, 0, 0},   // not divisible by 0: no value
        {7, 10, 3, 1},  {7, -9, 3, 0},
        {8, 5, 5, 0},   // unknown operator
    };
    for (const Case& c : cases) {
        cChara chara;
        // Nine variables, all 0 except index 4, which the filter reads through varIndex.
        chara.m_anVar.assign(9, 0);
        chara.m_anVar[4] = c.var;
        cCharaFilter f;
        // Only the variable test is switched on; the other filter fields keep their defaults.
        f.byVariable = 1;
        f.varIndex = 4;
        f.value = c.value;
        f.op = c.op;
        EXPECT_EQ(PassesFilter(chara, f), c.want) << c.op << " " << c.var << " " << c.value;
    }
}

TEST_F(AimTest, FilterFields) {
    struct Case {
        const char* name;
        int dying, force, key, invincible, block;
        cCharaFilter filter;
        int want;
    };
    // none keeps every default and passes a plain living character. Each other filter is a copy of
    // it with one switch turned on.
    cCharaFilter none;
    cCharaFilter group = none;
    group.byGroup = 1;
    group.group = 2;
    cCharaFilter key = none;
    key.excludeKey = 1;
    key.key = 30;
    cCharaFilter attr1 = none;
    attr1.excludeAttr1 = 1;
    cCharaFilter attr2 = none;
    attr2.excludeAttr2 = 1;
    cCharaFilter block = none;
    block.excludeBlockChara = 1;
    // The rows show the rules. A dying character never passes, and group compares the filter group
    // with m_cForce. excludeKey drops the character whose m_nKey equals the filter key.
    // excludeAttr1 drops invincible attribute 1 but keeps 2, and excludeAttr2 drops 2.
    // excludeBlockChara drops a character whose m_cBlock is set, which none keeps.
    const Case cases[] = {
        {"plain", 0, 1, 30, 0, 0, none, 1},
        {"dying", 1, 1, 30, 0, 0, none, 0},
        {"other force", 0, 1, 30, 0, 0, group, 0},
        {"same force", 0, 2, 30, 0, 0, group, 1},
        {"own key", 0, 1, 30, 0, 0, key, 0},
        {"other key", 0, 1, 31, 0, 0, key, 1},
        {"attr 1 skipped", 0, 1, 30, 1, 0, attr1, 0},
        {"attr 2 kept by attr1", 0, 1, 30, 2, 0, attr1, 1},
        {"attr 2 skipped", 0, 1, 30, 2, 0, attr2, 0},
        {"block", 0, 1, 30, 0, 1, block, 0},
        {"block kept", 0, 1, 30, 0, 1, none, 1},
    };
    for (const Case& c : cases) {
        cChara chara;
        chara.m_bDying = c.dying;
        chara.m_Chara.m_cForce = static_cast<std::int8_t>(c.force);
        chara.m_nKey = c.key;
        chara.m_Chara.m_cInvincible = static_cast<std::int8_t>(c.invincible);
        chara.m_Chara.m_cBlock = static_cast<std::int8_t>(c.block);
        EXPECT_EQ(PassesFilter(chara, c.filter), c.want) << c.name;
    }
}

TEST_F(AimTest, NearestByModeAndScreen) {
    // a: on screen, 60 dots away; b: off screen, 20 away; c: on screen, 60
    // away too (after a); d: inactive and on the point.
    cChara a, b, c, d;
    // Placed by centre: from (100, 100), a is 60 away, b 20, c 60 and d 0.
    PlaceAt(a, 160, 100);
    PlaceAt(b, 100, 120);
    PlaceAt(c, 100, 160);
    PlaceAt(d, 100, 100);
    a.m_nKey = 1;
    b.m_nKey = 2;
    c.m_nKey = 3;
    a.m_bActive = b.m_bActive = c.m_bActive = 1;
    a.m_bOnScreen = c.m_bOnScreen = d.m_bOnScreen = 1;
    // d comes first in the list and a before c, so list order settles equal distances.
    std::list<cCharaBase*> list = {&d, &a, &b, &c};
    cCharaFilter skipA;
    skipA.excludeKey = 1;
    skipA.key = 1;
    cCharaFilter skipOnScreen = skipA;
    skipOnScreen.byVariable = 1;  // a and c fail: their variable 0 is 0
    skipOnScreen.op = 1;
    skipOnScreen.value = 0;
    struct Case {
        int mode;
        const cCharaFilter* filter;
        cCharaBase* want;
    };
    cCharaFilter none;
    // Mode 0 takes the nearest on-screen character and falls back to off-screen ones. Mode 1 takes
    // the nearest of all, and mode 2 only on-screen ones. Modes 3 and -1 find nothing. d never
    // wins, though it sits on the point, since it is inactive.
    const Case cases[] = {
        {0, &none, &a},  // on screen first; a before c at the same distance
        {0, &skipA, &c},
        {1, &none, &b},
        {2, &none, &a},
        {3, &none, nullptr},
        {-1, &none, nullptr},
    };
    // Variables are sized before any search, since skipOnScreen reads variable 0 and only b's is
    // 1.
    for (cChara* ch : {&a, &b, &c, &d}) ch->m_anVar.assign(9, 0);
    b.m_anVar[0] = 1;
    for (const Case& cs : cases)
        EXPECT_EQ(FindNearestFiltered(100, 100, list, cs.mode, *cs.filter), cs.want) << cs.mode;
    // Off screen only when no character on screen passes.
    EXPECT_EQ(FindNearestFiltered(100, 100, list, 0, skipOnScreen), &b);
    // Mode 2 does not fall back, so with b the only passing character the search is empty.
    EXPECT_EQ(FindNearestFiltered(100, 100, list, 2, skipOnScreen), nullptr);
}

TEST_F(AimTest, NearestDefaultFollowsTheStageSetting) {
    // near is 10 dots from the shooter and far 200, and only far starts on screen.
    cChara near, far;
    PlaceAt(near, 110, 100);
    PlaceAt(far, 300, 100);
    near.m_bActive = far.m_bActive = 1;
    far.m_bOnScreen = 1;
    std::list<cCharaBase*> list = {&far, &near};
    cChara shooter;
    PlaceAt(shooter, 100, 100);
    struct Case {
        int onScreenOnly, nearOnScreen, nearInvincible;
        cCharaBase* want;
    };
    // Rows: stage setting, near on screen, near's invincible attribute. With the setting off, an
    // on-screen far still beats an off-screen near, the same order as mode 0. Attribute 2 removes
    // near from the search, while attribute 1 does not.
    const Case cases[] = {
        {0, 1, 0, &near}, {0, 0, 0, &far}, {1, 0, 0, &far},
        {0, 1, 2, &far},  // invincible attribute 2 is never a target
        {0, 1, 1, &near},
    };
    for (const Case& c : cases) {
        stage.m_bOnScreenTargets = c.onScreenOnly;
        near.m_bOnScreen = c.nearOnScreen;
        near.m_Chara.m_cInvincible = static_cast<std::int8_t>(c.nearInvincible);
        EXPECT_EQ(shooter.FindNearest(list), c.want) << c.onScreenOnly << c.nearOnScreen << c.nearInvincible;
    }
    // Off screen and the stage wants on-screen targets only: none.
    stage.m_bOnScreenTargets = 1;
    far.m_bOnScreen = 0;
    near.m_bOnScreen = 0;
    EXPECT_EQ(shooter.FindNearest(list), nullptr);
}

TEST_F(AimTest, FindInListAndIdList) {
    cChara a, b, c;
    a.m_Chara.m_cForce = 1;
    b.m_Chara.m_cForce = 2;
    c.m_Chara.m_cForce = 2;
    a.m_nBlockProbe = 4;
    b.m_nBlockProbe = 4;
    c.m_nBlockProbe = 5;
    cCharaFilter force2;
    force2.byGroup = 1;
    force2.group = 2;
    cCharaFilter none;
    std::list<cCharaBase*> list = {&a, &b, &c};
    // With no filter, the first character in list order passes. With force2, a is skipped for its
    // force and b is found before c.
    EXPECT_EQ(FindInList(list, none), &a);
    EXPECT_EQ(FindInList(list, force2), &b);
    c.m_bDying = 1;
    b.m_bDying = 1;
    // Both force-2 characters dying leaves no match.
    EXPECT_EQ(FindInList(list, force2), nullptr);
    // Cleared again so the id-list cases see all three alive.
    b.m_bDying = c.m_bDying = 0;

    // Each pair is a character and an id; the kind compared is the character's m_nBlockProbe, set
    // to 4, 4 and 5 above.
    const std::vector<cCharaIdPair> pairs = {{&a, 4}, {&b, 4}, {nullptr, 4}, {&c, 4}, {&a, 0}};
    struct Case {
        std::int32_t id, kind;
        int anyKind;
        const cCharaFilter* filter;
        cCharaBase* want;
    };
    // Fields: id, kind, whether any kind matches, the filter and the expected character. Id 4 with
    // any kind finds c, the last pair with that id. Id 0 finds a through the final pair, and id 3
    // has no pair.
    const Case cases[] = {
        {4, 0, 1, &none, &c},    // from the end; the empty pair is passed over
        {4, 4, 0, &none, &b},    // kind 4: c is kind 5
        {4, 4, 0, &force2, &b},
        {0, 4, 0, &none, &a},
        {4, 9, 0, &none, nullptr},
        {3, 0, 1, &none, nullptr},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(FindInIdList(pairs, cs.id, cs.kind, cs.anyKind, *cs.filter), cs.want) << cs.id << " " << cs.kind;
}

TEST_F(AimTest, ShotGraphicNumber) {
    DDRAWDATA* const loaded = reinterpret_cast<DDRAWDATA*>(&stage);  // only compared with null
    // The real entries for pictures 20 and 38 are kept and put back after the table, since
    // UserSurfaces is global.
    DDRAWDATA* const keep20 = UserSurfaces[20].lpDD;
    DDRAWDATA* const keep38 = UserSurfaces[38].lpDD;
    struct Case {
        int copies, video, sys, variant, want;
    };
    // Fields: copies, whether picture 20 and its copy 38 are loaded, the variant, then the
    // expected number. With copies 0 the number stays 20. With variant 0 the copy is chosen only
    // when 20 is missing and 38 is loaded; with variant 1 it is chosen whenever 38 is loaded.
    const Case cases[] = {
        {0, 0, 1, 0, 20}, {0, 0, 1, 1, 20},
        {1, 1, 1, 0, 20}, {1, 0, 1, 0, 38},  // variant 0: the copy stands in for a missing picture
        {1, 1, 1, 1, 38}, {1, 1, 0, 1, 20},  // other variants: the copy when it exists
    };
    for (const Case& c : cases) {
        UserSurfaces[20].lpDD = c.video ? loaded : nullptr;
        UserSurfaces[38].lpDD = c.sys ? loaded : nullptr;
        EXPECT_EQ(ShotGraphicNo(20, c.variant, c.copies), c.want) << c.copies << c.video << c.sys << c.variant;
    }
    UserSurfaces[20].lpDD = keep20;
    UserSurfaces[38].lpDD = keep38;
    // Numbers without a copy slot stay as they are.
    EXPECT_EQ(ShotGraphicNo(60, 0, 1), 60);
    EXPECT_EQ(ShotGraphicNo(-1, 0, 1), -1);
}
