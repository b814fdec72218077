#include <gtest/gtest.h>

#include "game/world/world_stage.h"

namespace {

// A controller with base limits [320, baseMax) and the view size given.
cScroll Controller(int view, int baseMax) {
    cScroll s;
    s.m_nViewSize = view;
    s.m_nLimitMin = 320;
    s.m_nLimitMax = baseMax;
    s.m_nScrollMin = 320;
    s.m_nScrollMax = baseMax;
    return s;
}

}  // namespace

TEST(ScrollTest, ClampHoldsThePositionBetweenTheLimits) {
    struct Case {
        int view, min, max;
        double pos;
        double expectPos;
        int expectHeld;
    };
    const Case cases[] = {
        // A world exactly one view wide (a stage of 20 blocks) stays at 320.
        {640, 320, 960, 500.0, 320.0, 1},
        {640, 320, 960, 0.0, 320.0, 1},
        // Inside: kept, not at an edge.
        {640, 320, 2000, 700.5, 700.5, 0},
        // Exactly at a limit counts as the edge.
        {640, 320, 2000, 320.0, 320.0, 1},
        {640, 320, 2000, 1360.0, 1360.0, 1},
        {640, 320, 2000, 1359.5, 1359.5, 0},
        // Past the maximum: held at maximum - view.
        {640, 320, 2000, 1800.0, 1360.0, 1},
        // A world smaller than the view shows its minimum edge.
        {480, 320, 600, 400.0, 320.0, 1},
    };
    for (const Case& c : cases) {
        cScroll s = Controller(c.view, c.max);
        s.m_nScrollMin = c.min;
        s.m_dPos = c.pos;
        s.m_bHeld = 7;
        s.Clamp();
        EXPECT_DOUBLE_EQ(s.m_dPos, c.expectPos) << "pos " << c.pos << " max " << c.max;
        EXPECT_EQ(s.m_bHeld, c.expectHeld) << "pos " << c.pos << " max " << c.max;
    }
}

TEST(ScrollTest, SetLimitsFromTheStageSwitches) {
    struct Case {
        int minBlock, maxBlock, minOn, maxOn;
        int expectMin, expectMax;
    };
    const Case cases[] = {
        {5, 29, 0, 0, 320, 3000},      // both off: the base limits
        {0, 29, 0, 1, 320, 1280},      // maximum block 29: 320 + 960
        {4, 29, 1, 1, 448, 1280},      // minimum block 4: 320 + 128
        {10, 3, 1, 1, 640, 640},       // a maximum below the minimum is held at it
        {2, 0, 1, 0, 384, 3000},       // only the minimum
    };
    for (const Case& c : cases) {
        cScroll s = Controller(640, 3000);
        s.SetLimits(c.minBlock, c.maxBlock, c.minOn, c.maxOn);
        EXPECT_EQ(s.m_nScrollMin, c.expectMin) << c.minBlock << "," << c.maxBlock;
        EXPECT_EQ(s.m_nScrollMax, c.expectMax) << c.minBlock << "," << c.maxBlock;
    }
}

TEST(ScrollTest, AutoScrollMovesATenthOfTheParameterPerFrame) {
    // SetAutoScroll(1, 10) with 2 sub-steps: 0.5 dots a sub-step.
    cScroll s = Controller(640, 1300);
    s.m_dPos = 320.0;
    s.SetAutoScroll(1, 10, 2.0);
    const double expected[] = {320.5, 321.0, 321.5, 322.0};
    for (double e : expected) {
        s.Step();
        EXPECT_DOUBLE_EQ(s.m_dPos, e);
        EXPECT_EQ(s.m_bHeld, 0);
    }
}

TEST(ScrollTest, AutoScrollStopsAtTheMaximumAndStaysOn) {
    cScroll s = Controller(640, 964);  // positions up to 324
    s.m_dPos = 322.0;
    s.SetAutoScroll(1, 10, 1.0);  // 1 dot a sub-step
    const double expected[] = {323.0, 324.0, 324.0};
    const int held[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        s.Step();
        EXPECT_DOUBLE_EQ(s.m_dPos, expected[i]) << i;
        EXPECT_EQ(s.m_bHeld, held[i]) << i;
    }
    EXPECT_EQ(s.m_bAuto, 1);
    EXPECT_FALSE(s.AutoMoving());
}
