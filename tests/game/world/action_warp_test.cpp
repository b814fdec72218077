/*
 * Checks the warp command, kind 20, whose settings live in the command's move record. WarpCmd
 * fills that record from a WarpSpec, and the command is either passed to DoWarp directly or run as
 * a flow command through RunOnce. Cases cover a step in a direction, a step beside a target, and a
 * jump to a point in blocks, dots or screen coordinates, judged by the character's screen
 * rectangle afterwards. The last test writes coordinates through WarpToX and WarpToY.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/world/action_fixture.h"

using namespace actiontest;

namespace {

// Fields are in the order the test tables list them. useX and useY default to 1, so both axes move
// unless a case turns one off.
struct WarpSpec {
    int type = 0, dir = 0, distance = 0;
    int targetX = 0, targetY = 0, targetXDot = 0, targetYDot = 0;
    int useX = 1, useY = 1, unit = 0, coord = 0, warpPos = 0, flipX = 0;
};

// The move record exists only after NewMove; every field is narrowed to the record's 8- or 16-bit
// type.
cEdCmd WarpCmd(const WarpSpec& w) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 20;
    cmd.m_cSoundOnScreen = 0;
    cmd.SizeParams();
    cmd.NewMove();
    cEdMove& m = *cmd.m_pMove;
    m.m_cDirMode = static_cast<std::int8_t>(w.type);
    m.m_cDir = static_cast<std::int8_t>(w.dir);
    m.m_nDistance = static_cast<std::int16_t>(w.distance);
    m.m_nTargetX = static_cast<std::int16_t>(w.targetX);
    m.m_nTargetY = static_cast<std::int16_t>(w.targetY);
    m.m_nTargetXDot = static_cast<std::int16_t>(w.targetXDot);
    m.m_nTargetYDot = static_cast<std::int16_t>(w.targetYDot);
    m.m_cUseTargetX = static_cast<std::int8_t>(w.useX);
    m.m_cUseTargetY = static_cast<std::int8_t>(w.useY);
    m.m_cTargetUnit = static_cast<std::int8_t>(w.unit);
    m.m_cTargetCoord = static_cast<std::int8_t>(w.coord);
    m.m_cWarpPos = static_cast<std::int8_t>(w.warpPos);
    m.m_cFlipX = static_cast<std::int8_t>(w.flipX);
    return cmd;
}

}  // namespace

// The character stands in cell (3, 3): screen centre (112, 112).
TEST_F(ActionTest, WarpByDirectionAndDistance) {
    // The allowed area starts 64 dots into the stage; a wall at (3, 6).
    stage.m_ScrollX.m_nLimitMin = 64;
    Solid(3, 6);
    struct Case {
        WarpSpec warp;
        int result, centreX, centreY;
    };
    // Distance counts 16 dots: distance 2 moves the centre from 112 to 144, and distance 1 to the
    // left gives 96. Direction 10 goes 32 dots diagonally, 32 / sqrt 2 = 22.6 per axis, rounded to
    // 112 + 22.6 = 135 and 112 - 22.6 = 89. Distance 6 downward puts the body on dots 192 to 223,
    // which is row 6 where the wall stands.
    const Case cases[] = {
        {{0, 3, 2}, 1, 144, 112},
        {{0, 0, 2}, 1, 144, 112},  // the front of a character facing right
        {{0, 1, 1}, 1, 96, 112},
        {{0, 7, 2}, 1, 112, 144},
        {{0, 10, 2}, 1, 135, 89},  // 32 dots on the diagonal: 22.6 per axis
        {{0, 3, 0}, 1, 112, 112},
        {{0, 7, 6}, 0, 112, 112},   // into the wall
        {{0, 2, 20}, 0, 112, 112},  // out of the allowed area
    };
    for (const Case& k : cases) {
        stage.charas.clear();
        cChara& c = Add(3, 3, 1);
        // A failed warp must leave the position exactly as it was.
        const double x = c.m_dX, y = c.m_dY;
        EXPECT_EQ(DoWarp(c, WarpCmd(k.warp), 0), k.result) << k.warp.dir << " " << k.warp.distance;
        c.UpdateScreenRect();
        EXPECT_EQ(c.ScreenCenterX(), k.centreX) << k.warp.dir << " " << k.warp.distance;
        EXPECT_EQ(c.ScreenCenterY(), k.centreY) << k.warp.dir << " " << k.warp.distance;
        if (!k.result) {
            EXPECT_EQ(c.m_dX, x);
            EXPECT_EQ(c.m_dY, y);
        }
    }
}

TEST_F(ActionTest, WarpBesideATarget) {
    struct Case {
        int slot, targetFacing, dir, distance;
        int result, centreX, centreY;
    };
    // The target stands in cell (10, 5), centre (336, 176), so its front lies 32 dots away at 304
    // or 368, and direction 6 at distance 1 lands 16 dots above it. Type 1 uses target slot 0,
    // filled below, while type 2 finds an empty slot.
    const Case cases[] = {
        {1, 0, 0, 2, 1, 304, 176},  // in front of a target facing left
        {1, 1, 0, 2, 1, 368, 176},
        {1, 1, 6, 1, 1, 336, 160},
        {2, 1, 0, 2, 0, 112, 112},  // target slot 2 is empty
    };
    for (const Case& k : cases) {
        stage.charas.clear();
        cChara& t = Add(10, 5, 2);
        t.m_nDirection = k.targetFacing;
        cChara& c = Add(3, 3, 1);
        c.SetTarget(0, &t);
        WarpSpec w;
        w.type = k.slot;
        w.dir = k.dir;
        w.distance = k.distance;
        // The command runs once through a flow; DoWarp is then called again from the new position
        // only to read the result.
        RunOnce(c, WarpCmd(w));
        c.UpdateScreenRect();
        EXPECT_EQ(c.ScreenCenterX(), k.centreX) << k.slot << " " << k.dir;
        EXPECT_EQ(c.ScreenCenterY(), k.centreY) << k.slot << " " << k.dir;
        EXPECT_EQ(DoWarp(c, WarpCmd(w), 0), k.result);
        // The slot is emptied before the next case clears the list.
        c.SetTarget(0, nullptr);
    }
}

TEST_F(ActionTest, WarpToAPoint) {
    struct Case {
        WarpSpec warp;
        double scrollX;
        int scale;
        int left, top;  // screen rectangle after the warp
        int pinned;
    };
    // The character starts with its rectangle at (96, 96). In blocks, 2 and -1 give (160, 64), and
    // mirrored 96 - 64 = 32; in dots with use Y off, only X moves, by 5. With absolute dots at
    // scroll 64, the centre at stage (300, 200) has left edge 284, which is 220 on screen. At
    // scale 2 the 64-dot body's top is 200 - 32 = 168 by its centre, or 215 - 63 = 152 with its
    // bottom at 200 + 15.
    const Case cases[] = {
        // Relative, in blocks and dots; mirrored for a character facing right.
        {{5, 0, 0, 2, -1}, 0, 1, 160, 64, 0},
        {{5, 0, 0, 2, -1, 0, 0, 1, 1, 0, 0, 0, 1}, 0, 1, 32, 64, 0},
        {{5, 0, 0, 0, 0, 5, 3, 1, 0, 1}, 0, 1, 101, 96, 0},
        // Absolute: a block value aims at the cell's centre.
        {{5, 0, 0, 5, 2, 0, 0, 1, 1, 0, 1}, 0, 1, 160, 64, 0},
        {{5, 0, 0, 300, 200, 0, 0, 1, 1, 1, 1}, 64, 1, 220, 184, 0},
        // A character twice as big, by its centre or 15 dots above its bottom.
        {{5, 0, 0, 300, 200, 0, 0, 1, 1, 1, 1, 0}, 0, 2, 268, 168, 0},
        {{5, 0, 0, 300, 200, 0, 0, 1, 1, 1, 1, 1}, 0, 2, 268, 152, 0},
        // Screen coordinates hold the character on the screen point.
        {{5, 0, 0, 200, 150, 0, 0, 1, 1, 1, 2}, 64, 1, 184, 134, 1},
    };
    for (const Case& k : cases) {
        stage.charas.clear();
        // The character is placed at scroll 0; the case's scroll then applies only to its screen
        // rectangle.
        stage.m_ScrollX.m_dPos = 0;
        cChara& c = Add(3, 3, 1);
        if (k.scale != 1) {
            c.m_Chara.m_cScale = static_cast<std::int8_t>(k.scale);
            c.SetScale(k.scale, 1, 0);
        }
        stage.m_ScrollX.m_dPos = k.scrollX;
        c.UpdateScreenRect();
        EXPECT_EQ(DoWarp(c, WarpCmd(k.warp), 0), 1);
        c.UpdateScreenRect();
        EXPECT_EQ(c.m_rcScreen[0], k.left) << k.warp.targetX << " " << k.warp.coord;
        EXPECT_EQ(c.m_rcScreen[1], k.top) << k.warp.targetX << " " << k.warp.coord;
        EXPECT_EQ(c.m_bFixScreenX, k.pinned);
        EXPECT_EQ(c.m_bFixScreenY, k.pinned);
        // Screen coordinates pin the character: both fix flags are set and the fixed position
        // equals the rectangle's corner, 200 - 16 and 150 - 16.
        if (k.pinned) {
            EXPECT_EQ(c.m_nFixScreenX, k.left);
            EXPECT_EQ(c.m_nFixScreenY, k.top);
        }
    }
    // Restores the scroll for later tests.
    stage.m_ScrollX.m_dPos = 0;
}

TEST_F(ActionTest, CoordinateWritesWarpThroughTheWarpCommand) {
    // The centre lands on the values written, 300 on X and 40 on Y.
    cChara& c = Add(3, 3, 1);
    WarpToX(300, &c, 1);
    WarpToY(40, &c, 2, 0);
    c.UpdateScreenRect();
    EXPECT_EQ(c.ScreenCenterX(), 300);
    EXPECT_EQ(c.ScreenCenterY(), 40);
}
