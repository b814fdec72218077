/*
 * Checks cObject's placement and geometry rules on a 1000 by 1000 stage that the fixture installs
 * as the world stage. The rules cover clamping to the scroll, limit and stage ranges, scaling
 * about the centre, screen and draw rectangles, visibility and vanish ranges, overlap, block-grid
 * lookup, range spans, the speed cap, deceleration and setup, plus cChara's centring and body hit
 * area. Body builds a plain object whose m_dRight and m_dBottom are the last dot covered, so a
 * 20-dot body spans x to x + 19. TearDown restores the previous world stage and m_bCompat732.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/records/ed_block.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/object.h"
#include "game/world/world_stage.h"

namespace {

// A block is solid when its type is 1, unless its exception kind is the
// object's kind.
class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock& block, int probe) const override {
        return block.m_cBlockType == 1 && block.m_cIgnoreForce != probe;
    }
};

// Records the calls that the scale change makes on the subclass.
class ScaleProbe : public cObject {
public:
    std::vector<int> hitScales;
    std::vector<int> yScales;
    void ScaleHitAreas(int scale) override { hitScales.push_back(scale); }
    void AdjustYForScale(int newScale, int, int) override { yScales.push_back(newScale); }
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 1000 by 1000 stage; scroll range [100, 740) x [100, 580), limit
        // area [50, 900) on both axes.
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMin = 100;
            s->m_nLimitMin = 50;
            s->m_nLimitMax = 900;
            s->m_nStageSize = 1000;
            s->m_nBlockOrigin = 10;
        }
        stage.m_ScrollX.m_nScrollMax = 740;
        stage.m_ScrollY.m_nScrollMax = 580;
        stage.m_dMaxSpeed = 4.0;
        before = SetWorldStage(&stage);
        // Saved because the range-containment test changes m_bCompat732.
        savedCompat = SystemData.m_bCompat732;
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData.m_bCompat732 = savedCompat;
    }

    // The edges are set by hand because m_dX and m_dY are written directly after Setup.
    static cObject Body(double x, double y, int w, int h) {
        cObject o;
        o.Setup(1, 0, 0, 0, 0, nullptr, 0, 0, 0, w, h, w, h, 1, 0, 1);
        o.m_dX = x;
        o.m_dY = y;
        o.m_dRight = x + w - 1;
        o.m_dBottom = y + h - 1;
        return o;
    }

    TestStage stage;
    cWorldStage* before = nullptr;
    std::int32_t savedCompat = 0;
};

}  // namespace

// Mode 0 keeps the 20-dot body inside the scroll range, mode 1 inside the limit area and mode 2
// inside the whole stage. So 90 becomes 100, 730 becomes 720, and -0.5 becomes 0. Positions near a
// bound can return a nonzero code without moving, and mode 7 clamps nothing. The columns fit
// 32-dot cells: 730 to 749 covers columns 22 and 23, and -5 falls in column -1.
TEST_F(ObjectTest, ClampXKeepsTheBodyInsideItsRangeAndReportsWhere) {
    struct Case {
        int mode;
        double x, wantX;
        int want, leftCol, rightCol;
    };
    const Case cases[] = {
        {0, 90, 100, 0, 3, 3},      {0, 730, 720, 0, 22, 23},  {0, 300, 300, 0, 9, 9},
        {1, 40, 50, 0, 1, 2},       {1, 890, 880, 0, 27, 28},  {1, 60, 60, 1, 1, 2},
        {1, 200, 200, 0, 6, 6},     {2, -0.5, 0, 3, 0, 0},     {2, 0, 0, 2, 0, 0},
        {2, 985, 980, 3, 30, 31},   {2, 60, 60, 1, 1, 2},      {2, 890, 890, 2, 27, 28},
        {2, 200, 200, 0, 6, 6},     {7, -5, -5, 0, -1, 0},
    };
    for (const Case& c : cases) {
        cObject o = Body(c.x, 200, 20, 20);
        EXPECT_EQ(o.ClampX(c.mode), c.want) << c.mode << " " << c.x;
        EXPECT_EQ(o.m_dX, c.wantX) << c.mode << " " << c.x;
        EXPECT_EQ(o.m_dRight, c.wantX + 19) << c.mode << " " << c.x;
        EXPECT_EQ(o.m_nLeftCol, c.leftCol) << c.mode << " " << c.x;
        EXPECT_EQ(o.m_nRightCol, c.rightCol) << c.mode << " " << c.x;
    }
}

// Unlike X, the bottom side has its own codes, 4 to 6, mirroring the top side's 1 to 3. For
// example, 985 clamps to 980 with 6, while 890 stays put with 5.
TEST_F(ObjectTest, ClampYReportsEachSideApartAndSparesTallBodies) {
    struct Case {
        int mode, h;
        double y, wantY;
        int want, topRow, bottomRow;
    };
    const Case cases[] = {
        {1, 20, 60, 60, 1, 1, 2},      {1, 20, 570, 570, 4, 17, 18},  {1, 20, 40, 50, 0, 1, 2},
        {2, 20, -3, 0, 3, 0, 0},       {2, 20, 985, 980, 6, 30, 31},  {2, 20, 10, 10, 2, 0, 0},
        {2, 20, 890, 890, 5, 27, 28},  {2, 20, 60, 60, 1, 1, 2},      {2, 20, 570, 570, 4, 17, 18},
        {2, 20, 200, 200, 0, 6, 6},
        // 320 dots is 32 times the block origin 10: no clamp at the stage edges.
        {2, 320, -3, -3, 0, -1, 9},    {2, 320, 990, 990, 0, 30, 40}, {2, 319, -3, 0, 3, 0, 9},
    };
    for (const Case& c : cases) {
        cObject o = Body(200, c.y, 20, c.h);
        EXPECT_EQ(o.ClampY(c.mode), c.want) << c.mode << " " << c.y << " " << c.h;
        EXPECT_EQ(o.m_dY, c.wantY) << c.mode << " " << c.y;
        EXPECT_EQ(o.m_dBottom, c.wantY + c.h - 1) << c.mode << " " << c.y;
        EXPECT_EQ(o.m_nTopRow, c.topRow) << c.mode << " " << c.y;
        EXPECT_EQ(o.m_nBottomRow, c.bottomRow) << c.mode << " " << c.y;
    }
}

// SetScale(1, 1, 0) changes nothing and makes no callback. Doubling the scale moves X from 100 to
// 90 so the centre stays at 110, and doubles the size, draw offsets and draw size. The base width
// stays 20, and each subclass hook is called once with 2.
TEST_F(ObjectTest, SetScaleKeepsTheCentreAndScalesEverySize) {
    ScaleProbe o;
    o.Setup(1, 0, 0, 0, 0, nullptr, 0, 6, 4, 20, 10, 32, 30, 1, 0, 1);
    o.m_dX = 100;
    o.SetScale(1, 1, 0);
    EXPECT_EQ(o.m_dX, 100);
    EXPECT_EQ(o.m_nWidth, 20);
    EXPECT_TRUE(o.hitScales.empty());

    o.SetScale(2, 1, 0);
    EXPECT_EQ(o.m_dX, 90);
    EXPECT_EQ(o.m_dRight, 129);
    EXPECT_EQ(o.m_nWidth, 40);
    EXPECT_EQ(o.m_nHeight, 20);
    EXPECT_EQ(o.m_nDrawOffsetX, 12);
    EXPECT_EQ(o.m_nDrawOffsetY, 8);
    EXPECT_EQ(o.m_nDrawWidth, 64);
    EXPECT_EQ(o.m_nDrawHeight, 60);
    EXPECT_EQ(o.m_nBaseWidth, 20);
    EXPECT_EQ(o.hitScales, std::vector<int>{2});
    EXPECT_EQ(o.yScales, std::vector<int>{2});

    // Back to 1: the centre moves back by the same half width.
    o.SetScale(1, 2, 0);
    EXPECT_EQ(o.m_dX, 100);
    EXPECT_EQ(o.m_nWidth, 20);
}

// For the first position, 94 equals 200 - 100 - 6, from the whole parts of position and scroll. A
// flyer synced to a moving horizontal auto-scroll gets 93 instead, the truncated 93.75 of the
// exact difference. The far corner always lies 31 and 29 dots past the near one, from the 32 by 30
// drawing.
TEST_F(ObjectTest, ScreenRectFollowsFlyingAndAutoScrollRules) {
    struct Case {
        int flying, sync;
        double autoX, autoY;
        int heldY;
        double x, y, scrollX, scrollY;
        int left, top;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 200.25, 300, 100.5, 50, 94, 246},
        {1, 0, 0, 0, 0, 200.25, 300, 100.5, 50, 94, 246},
        {1, 1, 1.0, 0, 0, 200.25, 300, 100.5, 50, 93, 246},
        {1, 0, 1.0, 0, 0, 200.25, 300, 100.5, 50, 94, 246},
        // Whole positions under a moving vertical auto-scroll: one dot lower.
        {1, 0, 0, 1.0, 0, 200.25, 300, 100.5, 50, 94, 247},
        {1, 0, 0, 1.0, 1, 200.25, 300, 100.5, 50, 94, 246},
        {0, 0, 0, 1.0, 0, 200.25, 300, 100.5, 50, 94, 246},
        // Truncation toward zero on the left of the screen.
        {0, 0, 0, 0, 0, 50.5, 30.5, 100.75, 50, -55, -23},
        {1, 0, 0, 0, 0, 50.5, 30.5, 100.75, 50, -56, -24},
    };
    for (const Case& c : cases) {
        cObject o = Body(c.x, c.y, 20, 20);
        o.m_nDrawOffsetX = 6;
        o.m_nDrawOffsetY = 4;
        o.m_nDrawWidth = 32;
        o.m_nDrawHeight = 30;
        o.m_bFlying = c.flying;
        o.m_bScrollSync = c.sync;
        stage.m_ScrollX.m_dPos = c.scrollX;
        stage.m_ScrollY.m_dPos = c.scrollY;
        stage.m_ScrollX.m_dAutoSpeed = c.autoX;
        stage.m_ScrollY.m_dAutoSpeed = c.autoY;
        stage.m_ScrollY.m_bHeld = c.heldY;
        o.UpdateScreenRect();
        EXPECT_EQ(o.m_rcScreen[0], c.left) << c.x << " " << c.flying << c.sync << c.autoX << c.autoY;
        EXPECT_EQ(o.m_rcScreen[1], c.top) << c.y << " " << c.flying << c.sync << c.autoX << c.autoY;
        EXPECT_EQ(o.m_rcScreen[2], c.left + 31);
        EXPECT_EQ(o.m_rcScreen[3], c.top + 29);
    }
}

// Once m_bAuto is set on both scroll axes, the rectangle comes from whole parts instead of
// truncated exact differences, one dot lower here on each axis. The far edges add the draw size
// less one: -56 + 31 = -25 and 16 + 29 = 45.
TEST_F(ObjectTest, DrawRectTruncatesByTheAutoScrollSwitch) {
    cObject o = Body(50.5, 30.25, 20, 20);
    o.m_nDrawOffsetX = 6;
    o.m_nDrawOffsetY = 4;
    o.m_nDrawWidth = 32;
    o.m_nDrawHeight = 30;
    stage.m_ScrollX.m_dPos = 100.25;
    stage.m_ScrollY.m_dPos = 10.75;
    o.UpdateDrawRect();
    EXPECT_EQ(o.m_rcScreen[0], -55);  // trunc(50.5 - 100.25 - 6)
    EXPECT_EQ(o.m_rcScreen[1], 15);   // trunc(30.25 - 10.75 - 4)
    stage.m_ScrollX.m_bAuto = 1;
    stage.m_ScrollY.m_bAuto = 1;
    o.UpdateDrawRect();
    EXPECT_EQ(o.m_rcScreen[0], -56);  // 50 - 100 - 6
    EXPECT_EQ(o.m_rcScreen[1], 16);   // 30 - 10 - 4
    EXPECT_EQ(o.m_rcScreen[2], -25);
    EXPECT_EQ(o.m_rcScreen[3], 45);
}

// With the scroll at (100, 0), the cases fit a visible area of [100, 740) by [0, 480). A body
// counts as on screen while any dot is inside, so 81 (right edge 100) counts and 80 does not.
// IsOnScreenAxes(1, 0) drops the X test and (1, 1) drops both. IsInsideArea(1) needs the whole
// body inside the 1000-dot stage, and IsInsideArea(0) inside the limit area.
TEST_F(ObjectTest, ScreenAndAreaTests) {
    stage.m_ScrollX.m_dPos = 100;
    stage.m_ScrollY.m_dPos = 0;
    struct Case {
        double x, y;
        int onScreen, ignoreXOnly, inStage, inLimit;
    };
    const Case cases[] = {
        {740, 100, 0, 1, 1, 1}, {739, 100, 1, 1, 1, 1}, {80, 100, 0, 1, 1, 1},
        {81, 100, 1, 1, 1, 1},  {200, 480, 0, 0, 1, 1}, {200, 460, 1, 1, 1, 1},
        {40, 100, 0, 1, 1, 0},  {981, 100, 0, 1, 0, 0}, {200, -1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        cObject o = Body(c.x, c.y, 20, 20);
        EXPECT_EQ(o.IsOnScreen(), c.onScreen) << c.x << " " << c.y;
        EXPECT_EQ(o.IsOnScreenAxes(1, 0), c.ignoreXOnly) << c.x << " " << c.y;
        EXPECT_EQ(o.IsOnScreenAxes(1, 1), 1);
        EXPECT_EQ(o.IsInsideArea(1), c.inStage) << c.x << " " << c.y;
        EXPECT_EQ(o.IsInsideArea(0), c.inLimit) << c.x << " " << c.y;
    }
}

// With no side switched on, only an off-screen body touching a stage edge is out of range: X 0 or
// 980, Y 980. A switched side counts its distance in 32-dot cells past that screen edge. Side 3
// with distance 2 needs the top at 580 + 64 = 644, and side 0 with distance 1 needs the right edge
// below 100 - 32 = 68.
TEST_F(ObjectTest, OutOfRangeBySideSwitchesAndStageEdges) {
    stage.m_ScrollX.m_dPos = 100;
    stage.m_ScrollY.m_dPos = 100;
    struct Case {
        int side, distance;  // -1: no switch on
        double x, y;
        int onScreen, want;
    };
    const Case cases[] = {
        {-1, 0, 0, 200, 0, 1},   {-1, 0, 0.5, 200, 0, 0}, {-1, 0, 0, 200, 1, 0},
        {-1, 0, 980, 200, 0, 1}, {-1, 0, 200, 980, 0, 1}, {-1, 0, 200, 979, 0, 0},
        {0, 1, 40, 200, 0, 1},   {0, 1, 60, 200, 0, 0},   {1, 0, 740, 200, 0, 1},
        {1, 0, 739, 200, 0, 0},  {3, 2, 200, 644, 0, 1},  {3, 2, 200, 643, 0, 0},
        {2, 0, 200, 80, 0, 1},   {2, 0, 200, 82, 0, 0},
    };
    for (const Case& c : cases) {
        cEdVanishRange range;
        if (c.side >= 0) {
            range.m_bOn[c.side] = 1;
            range.m_nDistance[c.side] = c.distance;
        }
        cObject o = Body(c.x, c.y, 20, 20);
        o.m_bOnScreen = c.onScreen;
        EXPECT_EQ(o.IsOutOfRange(range), c.want) << c.side << " " << c.x << " " << c.y;
    }
}

// Edges are inclusive: a touching edge or corner overlaps, but a half-dot gap does not.
TEST_F(ObjectTest, RectanglesOverlapWhenTheyShareAnEdge) {
    cObject o = Body(10, 20, 10, 10);  // [10, 19] x [20, 29]
    EXPECT_EQ(o.OverlapsRect(19, 29, 40, 40), 1);
    EXPECT_EQ(o.OverlapsRect(19.5, 20, 40, 40), 0);
    EXPECT_EQ(o.OverlapsRect(0, 0, 10, 20), 1);
    EXPECT_EQ(o.OverlapsRect(0, 0, 9.5, 20), 0);
    const double a[4] = {0, 0, 10, 10};
    const double b[4] = {10, 10, 20, 20};
    const double c[4] = {10.5, 0, 20, 20};
    EXPECT_EQ(cObject::RectOverlap(a, b), 1);
    EXPECT_EQ(cObject::RectOverlap(a, c), 0);
}

// Each 32-dot cell maps to the flat index row x 4 + column. Cell (1, 1) is index 5, (2, 1) is
// index 6, and (0, 2) is index 8. At (130, 40) the column is 4, whose flat index 1 x 4 + 4 = 8
// would land on the solid cell (0, 2), so the expected 0 shows the column is checked before
// indexing.
TEST_F(ObjectTest, BlockTestLooksAtTheFourCornerCellsOfTheGrid) {
    // Four columns (row shift 2), three rows; solid at (1,1) and (0,2); at
    // (2,1) a block that lets kind 5 through.
    std::vector<cEdBlock> grid(12);
    for (cEdBlock& b : grid) b.m_cBlockType = 0;
    grid[5].m_cBlockType = 1;
    grid[6].m_cBlockType = 1;
    grid[6].m_cIgnoreForce = 5;
    grid[8].m_cBlockType = 1;
    stage.m_ScrollX.m_nRowShift = 2;
    stage.m_pBlocks = &grid;
    struct Case {
        double x, y;
        int probe, want;
    };
    const Case cases[] = {
        {40, 40, 0, 1},   {25, 25, 0, 1},  {0, 0, 0, 0},     {70, 40, 0, 1},
        {70, 40, 5, 0},   {100, 40, 0, 0},
        // Outside the grid nothing is solid: no wrap into the next row, no
        // cell before the first.
        {130, 40, 0, 0},  {-20, 40, 0, 0}, {40, 100, 0, 0},
    };
    for (const Case& c : cases) {
        cObject o = Body(c.x, c.y, 10, 10);
        o.m_nBlockProbe = c.probe;
        // Mode 7 clamps nothing, so these calls only refresh the columns and rows that the block
        // test reads.
        o.ClampX(7);
        o.ClampY(7);
        EXPECT_EQ(o.IsRectInBlock(), c.want) << c.x << " " << c.y << " " << c.probe;
    }
    // Cleared before the local grid goes out of scope.
    stage.m_pBlocks = nullptr;
}

// A nonzero before extends that many dots past the near edge (100 - 5 = 95), and a nonzero after
// extends past the far edge (120 + 7 = 127). A zero side stops at the centre 110. The own flag
// widens the span to the whole body only when both sides are zero.
TEST_F(ObjectTest, RangeSpanAndContainment) {
    struct SpanCase {
        double pos;
        int size, before, after, own;
        double low, high;
    };
    const SpanCase spans[] = {
        {100, 21, 0, 0, 1, 100, 120}, {100, 21, 0, 0, 0, 110, 110},
        {100, 21, 5, 0, 0, 95, 110},  {100, 21, 0, 7, 1, 110, 127},
        {100, 21, 5, 7, 0, 95, 127},
    };
    for (const SpanCase& c : spans) {
        const cRangeSpan s = cObject::RangeSpan(c.pos, c.size, c.before, c.after, c.own);
        EXPECT_EQ(s.low, c.low) << c.before << " " << c.after << " " << c.own;
        EXPECT_EQ(s.high, c.high) << c.before << " " << c.after << " " << c.own;
    }
    // Span [100, 120].
    EXPECT_EQ(cObject::RangeContains(100, 20, 90, 130, 10, 0, 0, 1, 0, nullptr), 1);
    EXPECT_EQ(cObject::RangeContains(100, 20, 90, 130, 11, 0, 0, 1, 0, nullptr), 0);

    cObject other = Body(0, 0, 10, 30);
    other.m_dBottom = 29.5;  // trunc(29.5) + 11 + 1 = 41
    struct HeightCase {
        int drawHeight, compat, want;
    };
    // A draw height of 48 fails, while 41, the sum noted above, passes unless m_bCompat732 is set.
    const HeightCase heights[] = {{48, 0, 0}, {41, 0, 1}, {41, 1, 0}};
    for (const HeightCase& c : heights) {
        other.m_nDrawHeight = c.drawHeight;
        SystemData.m_bCompat732 = c.compat;
        EXPECT_EQ(cObject::RangeContains(100, 20, 80, 130, 11, 0, 0, 1, 1, &other), c.want)
            << c.drawHeight << " " << c.compat;
    }
}

// SetUp's m_dMaxSpeed of 4 caps each axis: 10 moves 4 dots, -10 moves -4, and 2.5 passes
// unchanged. m_dRight follows the new X.
TEST_F(ObjectTest, MovesAreHeldToTheMaximumSpeed) {
    struct Case {
        double speed, wantX;
    };
    const Case cases[] = {{10, 204}, {-10, 196}, {2.5, 202.5}, {-4, 196}};
    for (const Case& c : cases) {
        cObject o = Body(200, 200, 20, 20);
        o.m_dSpeedX = c.speed;
        o.m_dSpeedY = c.speed;
        EXPECT_EQ(o.ApplyMoveX(2), 0);
        EXPECT_EQ(o.ApplyMoveY(2), 0);
        EXPECT_EQ(o.m_dX, c.wantX) << c.speed;
        EXPECT_EQ(o.m_dY, c.wantX) << c.speed;
        EXPECT_EQ(o.m_dRight, c.wantX + 19) << c.speed;
    }
}

// Deceleration of 0.5 moves the speed toward zero without crossing it: 2 becomes 1.5, and 0.3 or
// -0.3 stop at 0. With the switch off, the speed is left as it was.
TEST_F(ObjectTest, DecelerationStopsAtZero) {
    struct Case {
        double speed;
        int on;
        double want;
    };
    const Case cases[] = {{2, 1, 1.5}, {0.3, 1, 0}, {-0.3, 1, 0}, {-2, 1, -1.5}, {0, 1, 0}, {2, 0, 2}};
    cObject o;
    o.m_dDecel = 0.5;
    for (const Case& c : cases) {
        double speed = c.speed;
        o.Decelerate(speed, c.on);
        EXPECT_EQ(speed, c.want) << c.speed << " " << c.on;
    }
}

// Types 0 to 3 set the flying flag and block mode as listed, and types 4 and -1 leave the preset 5
// and 9 untouched. Every case resets speed, visibility and life time. The argument after the table
// selects sequence 1, whose first frame is 7.
TEST_F(ObjectTest, SetupTakesTheMovementTypeAndResetsState) {
    struct Case {
        int type, flying, blockMode;
    };
    const Case cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {4, 5, 9}, {-1, 5, 9}};
    const AnimeSequenceTable table = {{{3, 2, 0}, {kAnimeLoop, 0, 0}}, {{7, 1, 0}, {kAnimeHold, 0, 0}}};
    for (const Case& c : cases) {
        cObject o;
        o.m_bFlying = 5;
        o.m_cBlockMode = 9;
        o.m_dSpeedX = 3;
        o.m_bOnScreen = 1;
        o.Setup(4, 1, 2, 3, 8, &table, 1, 6, 4, 20, 10, 32, 30, 0, c.type, 2);
        EXPECT_EQ(o.m_bFlying, c.flying) << c.type;
        EXPECT_EQ(o.m_cBlockMode, c.blockMode) << c.type;
        EXPECT_EQ(o.m_nLifeTime, 2147483647);
        EXPECT_EQ(o.m_dSpeedX, 0);
        EXPECT_EQ(o.m_bOnScreen, 0);
        EXPECT_EQ(o.m_nBaseDrawOffsetX, 6);
        EXPECT_EQ(o.m_nDrawHeight, 30);
        EXPECT_EQ(o.m_sLevel, 2);
        EXPECT_EQ(o.m_AnimeSeq.Sequence(), 1);
        EXPECT_EQ(o.m_AnimeSeq.GetFrame(), 7);
    }
}

TEST_F(ObjectTest, CharacterCentringAndBodyHitArea) {
    cChara c;
    c.Setup(1, 0, 0, 0, 0, nullptr, 0, 8, 12, 16, 20, 33, 40, 1, 0, 1);
    c.m_dX = 50;
    c.m_dY = 60;
    c.m_rcScreen[0] = 100;  // centre 100 + 33 / 2 = 116
    c.m_rcScreen[1] = 30;   // centre 30 + 20 = 50
    // The target (120, 45) is 4 dots right of and 5 above the centre (116, 50), so X goes from 50
    // to 54 and Y from 60 to 55.
    c.SetCenter(120, 45);
    EXPECT_EQ(c.m_dX, 54);
    EXPECT_EQ(c.m_dY, 55);

    struct Case {
        int bottom, width, height, offX, offY;
    };
    // With bottom 1 both offsets are 0. With bottom 0 the Y offset is -6 for heights 20 and 21,
    // and narrowing the width from 16 to 15 gives an X offset of 1.
    const Case cases[] = {{1, 16, 20, 0, 0}, {0, 16, 20, 0, -6}, {0, 15, 21, 1, -6}};
    for (const Case& k : cases) {
        c.SetBodyHitArea(k.bottom, k.width, k.height);
        EXPECT_EQ(c.m_HitArea1.m_nOffsetX, k.offX) << k.width;
        EXPECT_EQ(c.m_HitArea1.m_nOffsetY, k.offY) << k.height;
        EXPECT_EQ(c.m_HitArea1.m_nBaseOffsetY, k.offY);
        EXPECT_EQ(c.m_HitArea1.m_nWidth, k.width);
        EXPECT_EQ(c.m_HitArea1.m_nBaseHeight, k.height);
    }
}
