/*
 * Checks the shots a formation record spawns around a shooter: their starting positions and
 * velocities, the direction choice behind them and the aim angle toward a target. Each test builds
 * a cEdShot with Record, spawns it with Fire into a fresh cShotList, and compares the shots in
 * list order against expected values with Expect. The fixture installs a stage with no solid
 * blocks and a 32 by 32 shooter facing right at screen (100, 100). Afterwards it restores the
 * previous stage and the compatibility switch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/shot.h"
#include "game/world/shot_patterns.h"
#include "game/world/world_stage.h"

namespace {

class PatternStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

// Position and velocity of one spawned shot, copied out of the list.
struct Made {
    double x, y, vx, vy;
};

class ShotPatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
        }
        // Far above the 2 dots a frame the records fly at.
        stage.m_dMaxSpeed = 100.0;
        before = SetWorldStage(&stage);
        // Saved because LightningFromTheScreenEdge turns the switch on.
        compat = SystemData.m_bCompat554;
        // A 32 by 32 shooter at (100, 100) on the screen, facing right.
        shooter.m_nDrawWidth = shooter.m_nDrawHeight = 32;
        // The rectangle is inclusive: left and top 100 with right and bottom 131 span 32 dots.
        shooter.m_rcScreen[0] = shooter.m_rcScreen[1] = 100;
        shooter.m_rcScreen[2] = shooter.m_rcScreen[3] = 131;
        shooter.m_nDirection = 1;
        shooter.m_nControlledBy = 0;
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData.m_bCompat554 = compat;
    }

    // Speed 2 dots a frame, force 0, no mirrored angle.
    static cEdShot Record(int formation, int dir, int count, int p1 = 0) {
        cEdShot r;
        r.m_cForceAsUser = 0;
        r.m_cForce = 0;
        r.m_cGiant = 1;
        r.m_cMirrorRot = 0;
        r.m_cFlipX = 0;
        // Tenths of a dot, so 20 is 2 dots a frame. That is the length of every expected velocity
        // below except the clone's 3.
        r.m_nSpeed = 20;
        r.m_cFormation = static_cast<std::int8_t>(formation);
        r.m_cDir = static_cast<std::int8_t>(dir);
        r.m_cCount = static_cast<std::int8_t>(count);
        // The straight and lightning rows read this as the gap in hbl, and the spread reads it as
        // its angle in degrees.
        r.m_nFormParam[0] = static_cast<std::int16_t>(p1);
        return r;
    }
    std::vector<Made> Fire(cEdShot r) {
        cShotList list;
        SpawnShots(list, shooter, kShotObjectKind, r, 0);
        std::vector<Made> made;
        for (const cShot& s : list.m_lShots) made.push_back({s.m_dX, s.m_dY, s.m_dVelX, s.m_dVelY});
        return made;
    }
    static void Expect(const std::vector<Made>& got, const std::vector<Made>& want, const char* name) {
        // An ASSERT returns only from Expect, so a wrong count skips that call's element checks
        // while the test goes on.
        ASSERT_EQ(got.size(), want.size()) << name;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << name << " #" << i;
            EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << name << " #" << i;
            // Velocities come from trigonometry and get a tolerance, while positions are compared
            // exactly.
            EXPECT_NEAR(got[i].vx, want[i].vx, 1e-6) << name << " #" << i;
            EXPECT_NEAR(got[i].vy, want[i].vy, 1e-6) << name << " #" << i;
        }
    }

    PatternStage stage;
    cWorldStage* before = nullptr;
    std::int32_t compat = 0;
    cCharaBase shooter;
};

}  // namespace

TEST_F(ShotPatternTest, DirectionChoice) {
    struct Case {
        int choice, facing, input, want;
    };
    // Choice 0 is the front (3 facing right, 2 facing left) and 1 the back. Choices 4 and 5 pick 7
    // or 6 by facing, 8 facing right gives 8, and 12 returns a non-zero input, else the front.
    const Case cases[] = {
        {0, 1, 0, 3},  {0, 0, 0, 2},  {1, 1, 0, 2},   {1, 0, 0, 3},  {4, 1, 0, 7}, {4, 0, 0, 6},
        {5, 1, 0, 6},  {5, 0, 0, 7},  {8, 1, 0, 8},   {12, 1, 9, 9}, {12, 0, 0, 2},
        {40, 1, 0, 3},  // outside the table: the front
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShotDirection(c.choice, c.facing, c.input), c.want) << c.choice << " " << c.facing;
}

TEST_F(ShotPatternTest, StraightRowsBesideTheShooter) {
    const double k2 = 1.4142135623730951;  // 2 / sqrt 2
    struct Case {
        const char* name;
        int dir, count, gapHbl;
        std::vector<Made> want;
    };
    // With 16-dot shots, a gap of 1 hbl spaces the rightward row 32 apart (76, 108, 140), while no
    // gap spaces them 16 apart (100, 116). x 132 is one dot past the shooter's right edge 131.
    const std::vector<Case> cases = {
        {"right, 3 with a gap", 3, 3, 1, {{132, 76, 2, 0}, {132, 108, 2, 0}, {132, 140, 2, 0}}},
        {"left, one", 2, 1, 0, {{85, 108, -2, 0}}},
        {"up, two", 6, 2, 0, {{100, 84, 0, -2}, {116, 84, 0, -2}}},
        {"up-right", 10, 1, 0, {{124, 91, k2, -k2}}},
    };
    for (const Case& c : cases) Expect(Fire(Record(0, c.dir, c.count, c.gapHbl)), c.want, c.name);
}

TEST_F(ShotPatternTest, RowBStandsOnTheShootersBottom) {
    // Bottom row 131: the first shot's top is 116, the next one 32 above.
    Expect(Fire(Record(1, 3, 2, 1)), {{132, 116, 2, 0}, {132, 84, 2, 0}}, "right");
    Expect(Fire(Record(1, 2, 1, 0)), {{85, 116, -2, 0}}, "left");
}

TEST_F(ShotPatternTest, SpreadExplosionAndRing) {
    // Param 30 turns the outer shots 30 degrees: 2 cos 30 = 1.732 and 2 sin 30 = 1, with the
    // upward one first.
    Expect(Fire(Record(2, 3, 3, 30)),
           {{132, 108, 1.7320508, -1.0}, {132, 108, 2, 0}, {132, 108, 1.7320508, 1.0}}, "spread");
    // Four explosion shots share one spot and each turns a further quarter, starting rightward.
    Expect(Fire(Record(4, 3, 4)), {{108, 108, 2, 0}, {108, 108, 0, 2}, {108, 108, -2, 0}, {108, 108, 0, -2}},
           "explosion");
    cEdShot ring = Record(5, 2, 4, 2);
    ring.m_cDirRef = 2;  // around the shooter itself
    // Each ring shot sits a quarter turn further round the shooter (32 right, 32 below, 31 left,
    // 31 above of 108) and flies back toward the middle.
    Expect(Fire(ring), {{140, 108, -2, 0}, {108, 140, 0, -2}, {77, 108, 2, 0}, {108, 77, 0, 2}}, "ring");
}

TEST_F(ShotPatternTest, LightningFromTheScreenEdge) {
    cEdShot r = Record(3, 7, 2, 1);
    r.m_cDirRef = 2;
    r.m_nFormParam[1] = 1;
    // Direction 7 starts each shot at the top edge, y 0. With gap 1 the second is 32 lower: 16 for
    // the shot and 16 for the gap.
    Expect(Fire(r), {{108, 0, 0, 2}, {108, 32, 0, 2}}, "one column");
    r.m_nFormParam[1] = 2;
    r.m_nFormParam[2] = 2;
    // Two columns 32 apart, at 92 and 124, each holding two rows.
    Expect(Fire(r), {{92, 0, 0, 2}, {124, 0, 0, 2}, {92, 32, 0, 2}, {124, 32, 0, 2}}, "two columns");
    // Up-left: from the bottom edge, the nearer one behind the travel.
    cEdShot diag = Record(3, 8, 2, 0);
    diag.m_cDirRef = 2;
    diag.m_nFormParam[1] = 1;
    Expect(Fire(diag), {{464, 464, -1.41421356, -1.41421356}, {453, 453, -1.41421356, -1.41421356}}, "up-left");
    // The compatibility switch leaves the gap out.
    SystemData.m_bCompat554 = 1;
    r.m_nFormParam[1] = 1;
    // Without the gap, the second shot is only its own 16 dots lower.
    Expect(Fire(r), {{108, 0, 0, 2}, {108, 16, 0, 2}}, "no gap");
}

TEST_F(ShotPatternTest, ClonesAndBadValues) {
    cEdShot r = Record(4, 3, 1);
    r.m_cCloneCount = 1;
    r.m_nSpeedClone = 10;
    r.m_nOffsetX = 5;
    r.m_cFlipX = 1;  // facing right: the offset is mirrored
    // The clone keeps the position and adds m_nSpeedClone 10, one dot a frame, so speed 2 becomes
    // 3. The mirrored offset 5 is taken off x: 108 - 5 = 103.
    Expect(Fire(r), {{103, 108, 2, 0}, {103, 108, 3, 0}}, "clones");

    // Count 0, formation 9 and a ring whose target slot is empty each spawn nothing.
    EXPECT_TRUE(Fire(Record(0, 3, 0)).empty());  // no shots
    EXPECT_TRUE(Fire(Record(4, 3, 0)).empty());
    EXPECT_TRUE(Fire(Record(9, 3, 2)).empty());  // formation outside the table
    cEdShot lone = Record(5, 3, 2, 2);
    lone.m_cDirRef = 0;  // empty target slot
    EXPECT_TRUE(Fire(lone).empty());
}

TEST_F(ShotPatternTest, AimAngleAtTheTargetOrForward) {
    cEdShot r = Record(0, 3, 1);
    ShotSpawnParams spawn;
    EXPECT_EQ(AimAngle(108, 108, shooter, r, spawn), 180);  // no target, facing right
    cCharaBase target;
    target.m_nDrawWidth = target.m_nDrawHeight = 32;
    struct Case {
        int left, top, want;
    };
    // Target centres relative to (108, 108): right, below, left, above-left.
    const Case cases[] = {{200, 92, 180}, {92, 300, 270}, {0, 92, 360}, {0, 0, 45}};
    shooter.SetTarget(0, &target);
    for (const Case& c : cases) {
        target.m_rcScreen[0] = c.left;
        target.m_rcScreen[1] = c.top;
        // Only left and top change; with 32-dot sizes the centre is 16 in. For example, left 200
        // and top 92 give (216, 108), straight right of (108, 108), so the angle is 180.
        EXPECT_EQ(AimAngle(108, 108, shooter, r, spawn), c.want) << c.left << " " << c.top;
    }
    // Cleared so the fixture's shooter keeps no pointer to this local target once it is destroyed.
    shooter.SetTarget(0, nullptr);
}
