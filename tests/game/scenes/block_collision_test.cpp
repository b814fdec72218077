#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/scenes/block_collision.h"
#include "game/world/flow_triggers.h"
#include "game/world/world_math.h"
#include "grid_fixture.h"

namespace {

using gridtest::GridFixture;

class BlockCollisionTest : public GridFixture {};

TEST_F(BlockCollisionTest, VerticalProbeLineTakesTheMostSolidOfScalePlusOnePoints) {
    struct Case {
        int scale, x, y1;
        std::vector<std::pair<int, int>> cells;  // (col, row) and hit type, by row
        std::vector<int> types;
        int want;
    };
    // Base height 24: the points are y1, y1 + 23, y1 + 46, ... (rows of 32).
    const Case cases[] = {
        {1, 100, 50, {{3, 2}}, {1}, Cell(3, 2)},                  // points rows 1 and 2
        {1, 100, 50, {{3, 1}, {3, 2}}, {1, 2}, Cell(3, 2)},       // the more solid wins
        {1, 100, 50, {{3, 1}, {3, 2}}, {1, 1}, Cell(3, 1)},       // the first of equals
        {1, 100, 50, {{3, 3}}, {1}, Cell(3, 1)},                  // row 3 is not probed
        {3, 100, 50, {{3, 3}}, {1}, Cell(3, 3)},                  // four points: rows 1, 2, 3, 3
        {1, -20, 40, {{0, 1}}, {1}, Cell(0, 1)},                  // X held at 0
        {1, 600, 40, {{15, 1}}, {1}, Cell(15, 1)},                // X held at 511
        {1, 100, 370, {{3, 11}}, {2}, Cell(3, 11)},               // 393 held at 383
        {-1, 100, 50, {{3, 2}}, {1}, 0},                          // no points: cell 0
    };
    for (const Case& c : cases) {
        ClearGrid();
        for (std::size_t i = 0; i < c.cells.size(); ++i) Put(c.cells[i].first, c.cells[i].second, c.types[i]);
        cChara chara;
        Body(chara, 16, 24, 0, 0);
        chara.m_Chara.m_cScale = static_cast<std::int8_t>(c.scale);
        EXPECT_EQ(FindBlockOnLine(stage, chara, c.x, c.y1, c.x, c.y1 + 23), c.want) << c.scale << " " << c.x;
    }
}

TEST_F(BlockCollisionTest, HorizontalProbeLinePrefersEqualCellsNearerTheMiddle) {
    // Scale 2 with base width 40: points 50, 89, 128 (columns 1, 2, 4) on row
    // 1; the middle of 50 .. 129 is 89.
    struct Case {
        int type1, type2, type4;
        int want;
    };
    const Case cases[] = {
        {1, 1, 1, Cell(2, 1)},  // the middle point is nearest
        {1, 0, 1, Cell(1, 1)},  // equally far: the first stays
        {1, 1, 2, Cell(4, 1)},  // more solid beats nearer
        {0, 0, 0, Cell(2, 1)},  // nothing solid: still the nearest
    };
    for (const Case& c : cases) {
        ClearGrid();
        Put(1, 1, c.type1);
        Put(2, 1, c.type2);
        Put(4, 1, c.type4);
        cChara chara;
        Body(chara, 40, 24, 0, 0);
        chara.m_Chara.m_cScale = 2;
        EXPECT_EQ(FindBlockOnLine(stage, chara, 50, 40, 129, 40), c.want) << c.type1 << c.type2 << c.type4;
    }
    cChara chara;
    Body(chara, 16, 24, 0, 0);
    EXPECT_EQ(FindBlockOnLine(stage, chara, 10, 10, 50, 60), 0);  // not an axis line
}

TEST_F(BlockCollisionTest, StandingCellIsTheSolidCellNearestTheCentre) {
    Put(1, 2);
    Put(2, 2);
    cChara chara;
    // Width 48 from X 40: the feet points are 40, 64 and 87 (the right edge)
    // on row 2; the centre is 63.
    Body(chara, 48, 24, 40, 40);
    EXPECT_EQ(chara.m_dBottom, 63);
    chara.m_dBottom = 70;
    EXPECT_EQ(FindStandingCell(stage, chara), Cell(2, 2));
    // The line finder probes only the two ends and keeps the first.
    EXPECT_EQ(FindBlockOnLine(stage, chara, 40, 70, 87, 70), Cell(1, 2));
}

TEST_F(BlockCollisionTest, ProbesOutsideTheGridReadAsEmptyAndNegativeXAsTheFirstColumn) {
    EXPECT_EQ(BlockCellIndex(stage, -1, 40), -1);
    EXPECT_EQ(BlockCellIndex(stage, 40, -1), -1);
    EXPECT_EQ(BlockCellIndex(stage, 16 * 32, 0), -1);  // past the row stride
    EXPECT_EQ(BlockCellIndex(stage, 100, 12 * 32), -1);  // past the last row
    EXPECT_EQ(BlockSolidity(stage, -1, 1), 0);
    EXPECT_EQ(BlockCell(stage, 16 * 12), nullptr);

    // A character standing partly left of the world probes column 0.
    Put(0, 1);
    cChara chara;
    Body(chara, 16, 24, 0, 40);
    chara.m_dX = -10;
    chara.m_dRight = 5;
    chara.m_dBottom = 63;
    EXPECT_EQ(FindStandingCell(stage, chara), Cell(0, 1));

    // A grid shorter than the stage: the rows it lacks are not solid and no
    // probe reads past its end.
    blocks.resize(16 * 6);
    Body(chara, 16, 24, 100, 290);
    chara.m_dSpeedY = 3;
    EXPECT_EQ(FindBlockOnLine(stage, chara, 100, 313, 115, 313), -1);
    EXPECT_EQ(CollideBlocksY(stage, chara), 0);
    EXPECT_EQ(chara.m_dY, 290);
    EXPECT_EQ(chara.m_pGroundBlock, nullptr);
    EXPECT_EQ(IsPlaceBlocked(stage, chara), 0);
}

TEST_F(BlockCollisionTest, ProbeLinesReadNoCellWithoutAUsableGrid) {
    // Column 17 is solid as far as the stage is concerned, but lies past the
    // row stride of 16 when the stage is wider than the grid's rows.
    struct Case {
        const char* what;
        int shift;
        bool grid;
        int x;
        int want;
    };
    const Case cases[] = {
        {"inside the stride", 4, true, 100, Cell(3, 2)},
        {"past the stride", 4, true, 17 * 32 + 5, -1},
        {"row shift too large", 31, true, 100, -1},
        {"negative row shift", -1, true, 100, -1},
        {"no grid", 4, false, 100, -1},
    };
    Put(3, 2, 2);
    stage.m_ScrollX.m_nStageSize = 20 * 32;
    for (const Case& c : cases) {
        stage.m_ScrollX.m_nRowShift = c.shift;
        stage.m_pBlocks = c.grid ? &blocks : nullptr;
        cChara chara;
        Body(chara, 16, 24, 0, 0);
        EXPECT_EQ(FindBlockOnLine(stage, chara, c.x, 70, c.x, 93), c.want) << c.what;
        EXPECT_EQ(FindBlockOnLine(stage, chara, c.x, 70, c.x + 15, 70), c.want) << c.what;
    }
}

TEST_F(BlockCollisionTest, ProbeLinesAgreeWithTheCellPrimitivesOverTheGrid) {
    // Types 0 to 2 in a pattern, one ignored force; every vertical and
    // horizontal line of a scale-2 body over the grid and past its edges is
    // answered as the most solid of its points read one by one, the first
    // of equals (vertical) or the one nearest the middle (horizontal).
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            const int type = (col * 7 + row * 3) % 4;
            if (type < 3) Put(col, row, type).m_cIgnoreForce = static_cast<std::int8_t>((col + row) % 5 == 0 ? 1 : 0);
        }
    cChara chara;
    Body(chara, 40, 24, 0, 0);
    chara.m_Chara.m_cScale = 2;
    chara.m_nBlockProbe = 1;
    const int width = kCols * 32, height = kRows * 32;
    const auto hold = [](int v, int size) { return std::max(0, std::min(v, size - 1)); };
    // Vertical: points y, y + 23, y + 46 held inside.
    const auto vertical = [&](int x, int y) {
        int best = -1, bestIndex = 0;
        for (int i = 0, py = hold(y, height); i < 3; ++i, py = hold(py + 23, height)) {
            const int index = BlockCellIndex(stage, hold(x, width), py);
            const int value = BlockSolidity(stage, index, 1);
            if (value > best) best = value, bestIndex = index;
        }
        return bestIndex;
    };
    int checked = 0;
    for (int y = -40; y < height + 40; y += 13)
        for (int x = -40; x < width + 40; x += 11) {
            ASSERT_EQ(FindBlockOnLine(stage, chara, x, y, x, y + 40), vertical(x, y)) << x << " " << y;
            // Horizontal from x to x + 60: points x, x + 39, x + 78 held; a
            // line held to one dot is probed as a vertical one.
            const int x1 = hold(x, width), mid = (x1 + hold(x + 60, width)) >> 1;
            if (x1 == hold(x + 60, width)) {
                ASSERT_EQ(FindBlockOnLine(stage, chara, x, y, x + 60, y), vertical(x, y)) << x << " " << y;
                ++checked;
                continue;
            }
            int best = -1, bestIndex = 0;
            int bestX = 0;
            for (int i = 0, px = x1; i < 3; ++i, px = hold(px + 39, width)) {
                const int index = BlockCellIndex(stage, px, hold(y, height));
                const int value = BlockSolidity(stage, index, 1);
                if (value > best || (value == best && std::abs(px - mid) < std::abs(bestX - mid)))
                    best = value, bestIndex = index, bestX = px;
            }
            ASSERT_EQ(FindBlockOnLine(stage, chara, x, y, x + 60, y), bestIndex) << x << " " << y;
            ++checked;
        }
    EXPECT_EQ(checked, 36 * 54);
}

TEST_F(BlockCollisionTest, LeftAndRightProbesSnapOutOfTheBlock) {
    struct Case {
        int right;  // probe the right edge, else the left
        double x;
        int type, crushSwitch;
        double wantX;
    };
    // Row 1, a block at column 2 (64..95) for the left probe and at column 4
    // (128..159) for the right one; the body is 16 by 24 at Y 40.
    const Case cases[] = {
        // Next boundary plus one 0.1 step (the cells are tested before the
        // snap is noticed); the fraction stays.
        {0, 70.5, 1, 0, 96.6},
        {0, 64.0, 1, 0, 96.1},  // on a boundary: a full 32 dots
        {0, 70.5, 1, 1, 96.5},
        {0, 70.5, 2, 0, 96.5},  // a character against a deadly block: no steps
        // Right edge 130.25 onto column 128.25, then 0.1 steps out to 127.95.
        {1, 115.25, 1, 0, 112.95},
        {1, 115.25, 1, 1, 112.25},  // one dot left of the block at once
        {1, 115.25, 2, 0, 112.25},
    };
    for (const Case& c : cases) {
        ClearGrid();
        Put(c.right ? 4 : 2, 1, c.type);
        SystemData.m_bCompat911 = c.crushSwitch;
        cChara chara;
        Body(chara, 16, 24, c.x, 40, {kTrigBlock, kTrigBlockSide, kTrigBlockLeft, kTrigBlockRight});
        chara.m_dOwnSpeedX = 3;
        const int r = c.right ? ProbeBlockRight(stage, chara) : ProbeBlockLeft(stage, chara);
        EXPECT_EQ(r, 0);
        EXPECT_NEAR(chara.m_dX, c.wantX, 1e-9) << c.right << " " << c.x << " " << c.type << c.crushSwitch;
        EXPECT_DOUBLE_EQ(chara.m_dRight, chara.m_dX + 15);
        EXPECT_EQ(chara.m_dOwnSpeedX, 0.0);
        EXPECT_EQ(chara.m_nLastSideHit, c.right);
        EXPECT_EQ(c.right ? chara.m_bPushRight : chara.m_bPushLeft, 1);
        EXPECT_EQ(Running(chara), c.right ? "1101" : "1110");
    }
}

TEST_F(BlockCollisionTest, SideProbesReportDeathAndIgnoreEmptyCells) {
    struct Case {
        bool player;
        int flying, mode, type;
        int want;
        bool moved;
    };
    const Case cases[] = {
        {true, 0, 0, 2, 2, false},   // the player touching a deadly block
        {false, 0, 0, 2, 0, true},   // another character: solid
        {false, 1, 2, 1, 2, false},  // dies on any block
        {false, 1, 0, 1, 0, false},  // passes through
        {false, 0, 0, 0, 0, false},  // no block
        {true, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        ClearGrid();
        Put(2, 1, c.type);
        cPlayer player;
        cChara other;
        cCharaBase& chara = c.player ? static_cast<cCharaBase&>(player) : other;
        Body(chara, 16, 24, 70.5, 40);
        chara.m_bFlying = c.flying;
        chara.m_cBlockMode = static_cast<std::int8_t>(c.mode);
        EXPECT_EQ(ProbeBlockLeft(stage, chara), c.want) << c.player << c.flying << c.mode << c.type;
        EXPECT_EQ(chara.m_dX != 70.5, c.moved);
        EXPECT_EQ(chara.m_bPushLeft, c.moved ? 1 : 0);
    }
}

// Answers for a block with appearance conditions change from ask to ask: the
// first ask finds it solid, later ones do not. Every ask is counted.
class AskCountingStage : public gridtest::GridStage {
public:
    int TestSolid(const cEdBlock& block, int force) const override {
        ++asks;
        if (!block.m_vCond.empty()) return ++conditionalAsks == 1 ? 1 : 0;
        return GridStage::TestSolid(block, force);
    }
    mutable int asks = 0;
    mutable int conditionalAsks = 0;
};

// A side probe takes the found cell's solidity from the search unless the
// cell has appearance conditions, which are asked again after the search.
TEST_F(BlockCollisionTest, SideProbeAsksAConditionalCellAgainAfterTheSearch) {
    for (bool conditional : {false, true}) {
        ClearGrid();
        cEdBlock& block = Put(2, 1, 1);
        if (conditional) block.m_vCond.resize(1);
        AskCountingStage counting;
        counting.m_pBlocks = &blocks;
        counting.m_ScrollX = stage.m_ScrollX;
        counting.m_ScrollY = stage.m_ScrollY;
        counting.m_dMaxSpeed = stage.m_dMaxSpeed;
        SetWorldStage(&counting);
        cChara chara;
        // Scale 1: two probe points, Y 40 and 63, both in the block's row; a
        // flyer that dies on any block, so nothing asks after the probe.
        Body(chara, 16, 24, 70.5, 40);
        chara.m_bFlying = 1;
        chara.m_cBlockMode = 2;
        // Unconditioned: two asks in the search, solid, death. Conditional:
        // solid at the first ask only, so the third ask after the search
        // finds it empty.
        EXPECT_EQ(ProbeBlockLeft(counting, chara), conditional ? 0 : 2);
        EXPECT_EQ(counting.asks, conditional ? 3 : 2) << conditional;
        SetWorldStage(&stage);
    }
}

// Cells with appearance conditions are solid while `hold` is set.
class SwitchStage : public gridtest::GridStage {
public:
    int TestSolid(const cEdBlock& block, int force) const override {
        if (!block.m_vCond.empty() && !hold) return 0;
        return GridStage::TestSolid(block, force);
    }
    bool hold = true;
};

// An edge search the character keeps finds what a fresh search of the same
// line finds, as the character moves, cells change under a new grid epoch
// and appearance conditions change their answer.
TEST_F(BlockCollisionTest, KeptEdgeSearchesMatchFreshSearches) {
    SwitchStage sw;
    sw.m_pBlocks = &blocks;
    sw.m_ScrollX = stage.m_ScrollX;
    sw.m_ScrollY = stage.m_ScrollY;
    sw.m_nGridEpoch = NewGridEpoch();
    SetWorldStage(&sw);
    enum Change { kNone, kPut, kErase, kConditional, kRelease, kPutRight };
    struct Step {
        double x;
        Change change;
        int wantLeft;  // the left edge's cell
        bool kept;     // the left edge's search is kept
    };
    // Body 16 by 24 at Y 20, scale 1: the left edge probes rows 0 and 1 of
    // its column (Y 20 and 43).
    const Step steps[] = {
        {70.5, kNone, Cell(2, 0), true},           // all empty: the first point
        {70.5, kPut, Cell(2, 1), true},            // a block below, new epoch
        {70.5, kNone, Cell(2, 1), true},           // asked again: the kept cell
        {70.5, kErase, Cell(2, 0), true},          // gone again, new epoch
        {70.5, kConditional, Cell(2, 1), false},   // conditional and holding
        {70.5, kRelease, Cell(2, 0), false},       // same epoch, no longer holding
        {102.5, kPutRight, Cell(3, 0), true},      // moved to column 3
    };
    cChara chara;
    Body(chara, 16, 24, 70.5, 20);
    for (const Step& st : steps) {
        MoveTo(chara, st.x, 20);
        switch (st.change) {
            case kNone: break;
            case kPut: Put(2, 1); break;
            case kErase: blocks[static_cast<std::size_t>(Cell(2, 1))] = cEdBlock(); break;
            case kConditional: Put(2, 1).m_vCond.resize(1); break;
            case kRelease: sw.hold = false; break;
            case kPutRight: Put(3, 0, 2); break;
        }
        if (st.change != kNone && st.change != kRelease) sw.m_nGridEpoch = NewGridEpoch();
        const int l = TruncInt(chara.m_dX), t = TruncInt(chara.m_dY);
        const int r = TruncInt(chara.m_dRight), b = TruncInt(chara.m_dBottom);
        const int lines[cProbeMemo::kEdges][4] = {{l, t, l, b}, {r, t, r, b}, {l, b, r, b}, {l, t, r, t}};
        // Twice each: the second answer may come from what the first kept.
        for (int pass = 0; pass < 2; ++pass)
            for (int edge = 0; edge < cProbeMemo::kEdges; ++edge) {
                const int* line = lines[edge];
                EXPECT_EQ(FindEdgeCell(sw, chara, edge), FindBlockOnLine(sw, chara, line[0], line[1], line[2], line[3]))
                    << st.x << " " << st.change << " edge " << edge;
            }
        EXPECT_EQ(FindEdgeCell(sw, chara, cProbeMemo::kLeft), st.wantLeft) << st.change;
        EXPECT_EQ(chara.m_ProbeMemo.entries[cProbeMemo::kLeft].epoch == sw.m_nGridEpoch, st.kept) << st.change;
    }
    // A stage without a grid epoch keeps nothing.
    sw.m_nGridEpoch = 0;
    cChara other;
    Body(other, 16, 24, 70.5, 20);
    FindEdgeCell(sw, other, cProbeMemo::kLeft);
    EXPECT_EQ(other.m_ProbeMemo.entries[cProbeMemo::kLeft].epoch, 0u);
    SetWorldStage(&stage);
}

TEST_F(BlockCollisionTest, LandingNeedsAFallUnlessTheOldRidingRuleIsOn) {
    struct Case {
        bool player;
        int flying, mode, type, ridingSwitch;
        double speedY;
        int want;
        double wantY;
        bool landed;
    };
    // Feet at 73, in row 2 where the block lies: landing puts them at 63.
    const Case cases[] = {
        {false, 0, 0, 1, 0, 2, 0, 40, true},
        {false, 0, 0, 1, 0, -2, 0, 50, false},  // jumping up into the block
        {false, 0, 0, 1, 1, -2, 0, 40, true},
        {false, 1, 1, 1, 0, -2, 0, 40, true},   // a flyer lands moving up
        {false, 1, 2, 1, 0, 2, 2, 50, false},
        {false, 0, 0, 2, 0, 2, 0, 40, true},    // deadly only to the player
        {true, 0, 0, 2, 0, 2, 2, 50, false},
        {true, 0, 0, 1, 0, 2, 0, 40, true},
    };
    for (const Case& c : cases) {
        ClearGrid();
        Put(3, 2, c.type);
        SystemData.m_bCompat676 = c.ridingSwitch;
        cPlayer player;
        cChara other;
        cCharaBase& chara = c.player ? static_cast<cCharaBase&>(player) : other;
        Body(chara, 16, 24, 100, 50, {kTrigBlock, kTrigBlockAboveBelow, kTrigBlockAbove, kTrigBlockBelow});
        chara.m_bFlying = c.flying;
        chara.m_cBlockMode = static_cast<std::int8_t>(c.mode);
        chara.m_bAirborne = 1;
        chara.m_dSpeedY = c.speedY;
        EXPECT_EQ(ProbeBlockBelow(stage, chara), c.want) << c.player << c.flying << c.type << c.speedY;
        EXPECT_EQ(chara.m_dY, c.wantY);
        EXPECT_EQ(chara.m_bPushBottom, c.landed ? 1 : 0);
        EXPECT_EQ(chara.m_bAirborne, c.landed ? 0 : 1);
        EXPECT_EQ(chara.m_pGroundBlock, &blocks[Cell(3, 2)]);
        EXPECT_EQ(chara.m_pLandedBlock, c.landed || c.type == 2 ? &blocks[Cell(3, 2)] : nullptr);
        EXPECT_EQ(Running(chara), c.landed ? "1101" : "0000");
    }
}

TEST_F(BlockCollisionTest, AirCounterMakesTheCharacterAirborneAtTheLimit) {
    stage.m_nSubSteps = 2;  // limit 16 sub-steps
    struct Case {
        bool player;
        int riding, count;
        int wantAirborne, wantLeftGround;
    };
    const Case cases[] = {
        {false, 0, 14, 0, 0},
        {false, 0, 15, 1, 0},
        {true, 0, 15, 1, 1},
        {true, 1, 15, 0, 0},  // riding a block character: nothing changes
    };
    for (const Case& c : cases) {
        cPlayer player;
        cChara other;
        cCharaBase& chara = c.player ? static_cast<cCharaBase&>(player) : other;
        Body(chara, 16, 24, 100, 50);
        chara.m_bRiding = c.riding;
        chara.m_nAirCount = c.count;
        chara.m_pGroundBlock = &blocks[0];
        EXPECT_EQ(ProbeBlockBelow(stage, chara), 0);
        EXPECT_EQ(chara.m_nAirCount, c.count + 1);
        EXPECT_EQ(chara.m_pGroundBlock, nullptr);
        EXPECT_EQ(chara.m_bAirborne, c.wantAirborne) << c.player << c.riding << c.count;
        EXPECT_EQ(player.m_bLeftGround, c.wantLeftGround);
    }
}

TEST_F(BlockCollisionTest, HeadHitSnapsDownToTheNextRow) {
    Put(3, 1);
    Put(5, 1, 2);
    cChara chara;
    Body(chara, 16, 24, 100, 60);
    chara.m_dSpeedY = -4;
    EXPECT_EQ(ProbeBlockAbove(stage, chara), 0);
    EXPECT_EQ(chara.m_dY, 64);
    EXPECT_EQ(chara.m_dSpeedY, 0);
    EXPECT_EQ(chara.m_bPushTop, 1);

    cPlayer player;
    Body(player, 16, 24, 165, 60);
    EXPECT_EQ(ProbeBlockAbove(stage, player), 2);
    EXPECT_EQ(player.m_dY, 60);
}

TEST_F(BlockCollisionTest, HorizontalPassOrderFollowsTheSpeedAndSqueezesAtMostFifteenSteps) {
    // Blocks at columns 2 and 4 of row 1 and a body 40 wide at X 90 that
    // touches both: each probe snaps out of one block into the other and
    // stops after its fifteen 0.1 steps.
    struct Case {
        int flying;
        double speedX;
        double wantX;
        int wantSide;
    };
    const Case cases[] = {
        {0, 1, 98.0, 0},    // right (89, then 87.5), then left (96.5, then 98)
        {0, -1, 88.0, 1},   // left (96, then 97.5), then right (89.5, then 88)
        {1, -1, 98.0, 0},   // a flyer that hits blocks probes right first
    };
    for (const Case& c : cases) {
        ClearGrid();
        Put(2, 1);
        Put(4, 1);
        cChara chara;
        Body(chara, 40, 24, 90, 40);
        chara.m_bFlying = c.flying;
        chara.m_cBlockMode = 1;
        chara.m_dSpeedX = c.speedX;
        EXPECT_EQ(CollideBlocksX(stage, chara), 0);
        EXPECT_NEAR(chara.m_dX, c.wantX, 1e-9) << c.flying << " " << c.speedX;
        EXPECT_EQ(chara.m_nLastSideHit, c.wantSide);
        EXPECT_EQ(chara.m_bPushLeft + chara.m_bPushRight, 2);
    }
}

TEST_F(BlockCollisionTest, PassesReturnTheFirstDeathAtOnce) {
    // The player moving right into a deadly block on its right and a solid
    // one on its left: the right probe reports death before the left runs.
    Put(2, 1);
    Put(4, 1, 2);
    cPlayer player;
    Body(player, 40, 24, 90, 40);
    player.m_dSpeedX = 1;
    EXPECT_EQ(CollideBlocksX(stage, player), 2);
    EXPECT_EQ(player.m_dX, 90);
    EXPECT_EQ(player.m_bPushLeft, 0);
    // Moving left the left probe runs first and moves it; then the right one
    // reports death.
    player.m_dSpeedX = -1;
    EXPECT_EQ(CollideBlocksX(stage, player), 2);
    EXPECT_EQ(player.m_bPushLeft, 1);
    EXPECT_EQ(RecheckBlocksX(stage, player), 2);

    // A flyer passing through blocks is left alone by every pass.
    cChara ghost;
    Body(ghost, 40, 24, 90, 40);
    ghost.m_bFlying = 1;
    ghost.m_cBlockMode = 0;
    ghost.m_pGroundBlock = &blocks[0];
    EXPECT_EQ(CollideBlocksX(stage, ghost), 0);
    EXPECT_EQ(CollideBlocksY(stage, ghost), 0);
    EXPECT_EQ(RecheckBlocksX(stage, ghost), 0);
    EXPECT_EQ(RecheckBlocksY(stage, ghost), 0);
    EXPECT_EQ(ghost.m_dX, 90);
    EXPECT_EQ(ghost.m_pGroundBlock, &blocks[0]);
}

TEST_F(BlockCollisionTest, VerticalRecheckLandsWithoutCountingAir) {
    Put(3, 2);
    cChara chara;
    Body(chara, 16, 24, 100, 50);
    chara.m_dSpeedY = 1;
    chara.m_bAirborne = 1;
    EXPECT_EQ(RecheckBlocksY(stage, chara), 0);
    EXPECT_EQ(chara.m_dY, 40);
    EXPECT_EQ(chara.m_pGroundBlock, &blocks[Cell(3, 2)]);
    EXPECT_EQ(chara.m_bAirborne, 0);

    // Nothing under the feet: the air counter stays.
    Body(chara, 16, 24, 200, 50);
    chara.m_nAirCount = 3;
    EXPECT_EQ(RecheckBlocksY(stage, chara), 0);
    EXPECT_EQ(chara.m_nAirCount, 3);
    EXPECT_EQ(chara.m_dY, 50);

    // A walker moving up skips the top line too.
    Put(3, 1);
    Body(chara, 16, 24, 100, 50);
    chara.m_dSpeedY = -1;
    EXPECT_EQ(RecheckBlocksY(stage, chara), 0);
    EXPECT_EQ(chara.m_dY, 50);
    EXPECT_EQ(chara.m_bPushTop, 0);
}

TEST_F(BlockCollisionTest, ScreenClampsHoldThePlayerInsideTheScrolledScreen) {
    for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY})
        s->m_nStageSize = s->m_nScrollMax = s->m_nLimitMax = 2000;
    stage.m_ScrollX.m_dPos = 100;
    stage.m_ScrollY.m_dPos = 0;
    struct Case {
        int autoX, autoY, flying;
        double x, y;
        double wantX, wantY;
        int wantResult;
    };
    const Case cases[] = {
        {1, 0, 0, 90, 200, 100, 200, 0},    // left of the screen
        {1, 0, 0, 740, 200, 723, 200, 0},   // 100 + 640 - 16 - 1
        {1, 0, 0, 400, 200, 400, 200, 0},
        {0, 0, 0, 90, 200, 90, 200, 0},     // no auto-scroll, walking: no clamp
        {0, 0, 1, 90, 200, 100, 200, 0},    // flying: clamped
        {0, 1, 0, 400, 470, 400, 463, 2},   // pushed out at the bottom: crushed
        {0, 1, 1, 400, 470, 400, 463, 0},
        {0, 1, 0, 400, -5, 400, 0, 0},
    };
    for (const Case& c : cases) {
        stage.m_ScrollX.m_bAuto = c.autoX;
        stage.m_ScrollY.m_bAuto = c.autoY;
        cChara chara;
        Body(chara, 16, 16, c.x, c.y);
        chara.m_bFlying = c.flying;
        chara.m_dY = c.y;  // above the stage top for the last case
        chara.m_dBottom = c.y + 15;
        KeepInScreenX(stage, chara);
        EXPECT_EQ(KeepInScreenY(stage, chara), c.wantResult);
        EXPECT_EQ(chara.m_dX, c.wantX) << c.x << " " << c.y;
        EXPECT_EQ(chara.m_dY, c.wantY) << c.x << " " << c.y;
    }
}

TEST_F(BlockCollisionTest, PlaceIsBlockedByASolidCornerOrABlockCharacter) {
    Put(5, 5);
    cChara chara;
    Body(chara, 16, 16, 150, 150);  // cells (4, 4) to (5, 5)
    chara.m_nKey = 1;
    EXPECT_EQ(IsPlaceBlocked(stage, chara), 1);
    chara.m_bFlying = 1;
    chara.m_cBlockMode = 0;
    EXPECT_EQ(IsPlaceBlocked(stage, chara), 0);

    cChara block;
    Body(block, 32, 32, 300, 300);
    block.m_nKey = 2;
    block.m_Chara.m_cBlock = 1;
    block.m_bActive = 1;
    stage.charas = {&chara, &block};
    Body(chara, 16, 16, 285, 285);  // its corner (300, 300) touches the block
    chara.m_nKey = 1;
    EXPECT_EQ(IsPlaceBlocked(stage, chara), 1);
    block.m_bDying = 1;
    EXPECT_EQ(IsPlaceBlocked(stage, chara), 0);
    block.m_bDying = 0;
    block.m_bActive = 0;
    EXPECT_EQ(IsPlaceBlocked(stage, chara), 0);
    block.m_bActive = 1;
    EXPECT_EQ(IsPlaceBlocked(stage, block), 0);  // not blocked by itself
    Body(chara, 16, 16, 283, 283);
    EXPECT_EQ(IsPlaceBlocked(stage, chara), 0);
}

TEST_F(BlockCollisionTest, SettlingAfterABlockActionPullsDownOntoALowerBlock) {
    stage.m_dSubStepFactor = 4;
    Put(3, 2);
    struct Case {
        int fallSwitch, airborne;
        double x, speedY;
        double want;
    };
    // Body 16 by 24 at Y 40: feet at 63, the line 4 dots under them (67)
    // lies on row 2.
    const Case cases[] = {
        {0, 0, 100, 0, 1.75},    // 7 / 4
        {0, 0, 100, 0.25, 1.75},
        {0, 0, 100, 0.3, 0.3},   // above 1 / 4
        {0, 0, 100, -1, -1},
        {0, 1, 100, 0, 0},
        {0, 0, 200, 0, 0},       // no block under it
        {1, 0, 200, 0, 1},       // the old rule: one more dot of speed
        {1, 0, 200, -1, -1},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat792 = c.fallSwitch;
        cChara chara;
        Body(chara, 16, 24, c.x, 40);
        chara.m_bAirborne = c.airborne;
        chara.m_dSpeedY = c.speedY;
        SettleAfterBlockAction(stage, chara);
        EXPECT_DOUBLE_EQ(chara.m_dSpeedY, c.want) << c.fallSwitch << c.airborne << " " << c.x << " " << c.speedY;
    }
}

}  // namespace
