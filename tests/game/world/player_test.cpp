/*
 * Checks cPlayer on a stub stage installed through SetWorldStage: the hit areas and draw sizes set
 * by movement type and scale, the two-sub-step position hold after a type change, camera
 * scrolling, horizontal and vertical moves, carrying by the automatic scroll, the touched-item
 * list, the sorted hit rectangles, the sight-mask source and copying. The fixture gives one
 * TestStage a 2000-dot range on both axes, gravity 0.5 and maximum speed 16. It also keeps the
 * global SystemData and CurrentStage, so each test may change them. TearDown puts back the former
 * stage, both globals and an empty FlowContext.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/records/command.h"
#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

// Stage stub whose TestSolid answers 1 for every block and argument.
class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 1; }
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The same limits on both axes; the clamps seen in the camera and MoveY cases all come
        // from 2000.
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = 2000;
            s->m_nLimitMax = 2000;
            s->m_nStageSize = 2000;
        }
        stage.m_dGravity = 0.5;
        stage.m_dMaxSpeed = 16;
        // SetWorldStage returns the stage it replaces; TearDown hands it back so later tests do
        // not run against this fixture's stub.
        before = SetWorldStage(&stage);
        savedSystem = SystemData;
        savedStage = CurrentStage;
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData = savedSystem;
        CurrentStage = savedStage;
        FlowContext = cFlowContext();
    }

    TestStage stage;
    cWorldStage* before = nullptr;
    cSystemData savedSystem;
    cStageData savedStage;
};

// Flattens an area to offset X, offset Y, width and height, so whole areas compare in one
// EXPECT_EQ.
std::vector<int> Area(const cHitArea& a) { return {a.m_nOffsetX, a.m_nOffsetY, a.m_nWidth, a.m_nHeight}; }

}  // namespace

TEST_F(PlayerTest, HitAreasFollowTheMovementType) {
    // Player settings: walking body 16x24 at the bottom, flying 16x16
    // centred; against characters the same sizes; shots 12x8; items 16x16.
    struct Case {
        int type, hitKind;
        std::vector<int> body;  // draw offset X, Y, width, height
        std::vector<int> chara, shot, item;
    };
    // In these rows the body's draw offset is 8, 8 throughout. Kind 1 gives the area against
    // characters the shot area's values, kind 2 gives a 16x16 square even for a walker, and kind 3
    // gives a 32x32 square at -8, -8.
    const Case cases[] = {
        {0, 0, {8, 8, 16, 24}, {0, 0, 16, 24}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {1, 0, {8, 8, 16, 16}, {0, 0, 16, 16}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {0, 1, {8, 8, 16, 24}, {2, 4, 12, 8}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {0, 2, {8, 8, 16, 24}, {0, 0, 16, 16}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {0, 3, {8, 8, 16, 24}, {-8, -8, 32, 32}, {2, 4, 12, 8}, {0, 0, 16, 16}},
    };
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cControl = 0;
        e.m_cFlying = static_cast<std::int8_t>(k.type);
        e.m_cBodyHitArea = static_cast<std::int8_t>(k.hitKind);
        e.m_cFacingRight = 1;
        cPlayer p;
        p.Setup(0, e, 320, 240);
        SCOPED_TRACE(testing::Message() << k.type << " " << k.hitKind);
        EXPECT_EQ(std::vector<int>({p.m_nDrawOffsetX, p.m_nDrawOffsetY, p.m_nWidth, p.m_nHeight}), k.body);
        EXPECT_EQ(Area(p.m_HitArea1), k.chara);
        EXPECT_EQ(Area(p.m_HitArea2), k.shot);
        EXPECT_EQ(Area(p.m_HitArea3), k.item);
        EXPECT_EQ(p.m_bFlying, k.type ? 1 : 0);
        EXPECT_EQ(p.m_nDirection, 1);
        EXPECT_EQ(p.m_bJumpAllowed, 1);
        // Four hit rectangles are built whatever the movement type or kind.
        EXPECT_EQ(p.m_vHitRects.size(), 4u);
    }
}

TEST_F(PlayerTest, ScaleAppliesToEveryArea) {
    cEdChara e;
    e.m_cScale = 0;
    cPlayer p;
    p.Setup(0, e, 0, 0);
    // Setup writes back to the cEdChara it is given: a scale of 0 comes out as 1.
    EXPECT_EQ(e.m_cScale, 1);
    p.m_Chara.m_cScale = 2;
    // Only the player's own copy gets scale 2; SetMoveType recomputes every area from the unscaled
    // base values, so width 12 becomes 24 and offsets 2, 4 become 4, 8.
    p.SetMoveType(1, 1, 0, 0);
    // Flying: body 16x16 at (8, 8), doubled.
    EXPECT_EQ(std::vector<int>({p.m_nDrawOffsetX, p.m_nDrawOffsetY, p.m_nWidth, p.m_nHeight, p.m_nDrawWidth}),
              std::vector<int>({16, 16, 32, 32, 64}));
    EXPECT_EQ(Area(p.m_HitArea1), std::vector<int>({0, 0, 32, 32}));
    EXPECT_EQ(Area(p.m_HitArea2), std::vector<int>({4, 8, 24, 16}));
    EXPECT_EQ(Area(p.m_HitArea3), std::vector<int>({0, 0, 32, 32}));
    // The unscaled values stay.
    EXPECT_EQ(p.m_HitArea2.m_nBaseWidth, 12);
}

TEST_F(PlayerTest, FlyingToWalkingStopsAndTheCrushHoldLastsTwoSubSteps) {
    cEdChara e;
    e.m_cFlying = 1;
    cPlayer p;
    p.Setup(0, e, 0, 0);
    p.m_dX = 500;
    p.m_dY = 600;
    p.OnMovedX();
    p.OnMovedY();
    p.m_dSpeedX = p.m_dSpeedY = p.m_dOwnSpeedX = p.m_dOwnSpeedY = 3;
    // Cleared first so the 2 checked below can only come from the type change.
    p.m_nHoldCount = 0;
    p.SetMoveType(0, 0, 1, 1);
    EXPECT_EQ(std::vector<double>({p.m_dSpeedX, p.m_dSpeedY, p.m_dOwnSpeedX, p.m_dOwnSpeedY}),
              std::vector<double>({0, 0, 0, 0}));
    EXPECT_EQ(p.m_nHoldCount, 2);
    p.m_dX = 700;  // pushed away after the change
    // Sub-step 1: the hold puts the player back once.
    EXPECT_EQ(p.HoldPosition(), 1);
    EXPECT_EQ(p.m_dX, 500);
    p.m_dX = 710;
    EXPECT_EQ(p.HoldPosition(), 1);
    EXPECT_EQ(p.m_dX, 710);
    // Each Update uses up one sub-step of the hold; after the second one, HoldPosition returns 0.
    EXPECT_EQ(p.Update(0), 0);
    EXPECT_EQ(p.HoldPosition(), 1);  // sub-step 2
    EXPECT_EQ(p.Update(0), 0);
    EXPECT_EQ(p.HoldPosition(), 0);  // over
    // The same type again starts no hold.
    p.SetMoveType(0, 0, 0, 1);
    EXPECT_EQ(p.HoldPosition(), 0);
}

TEST_F(PlayerTest, RestoreIsDroppedWhenTheHoldRunsOut) {
    cEdChara e;
    cPlayer p;
    p.Setup(0, e, 0, 0);
    p.m_dX = 500;
    p.SetMoveType(1, 0, 1, 1);
    p.Update(0);
    p.Update(0);
    p.m_dX = 600;
    // The two Updates used up the hold without any HoldPosition call, so the saved restore is
    // discarded rather than applied late: x stays at 600 and m_bRestorePending is 0.
    EXPECT_EQ(p.HoldPosition(), 0);
    EXPECT_EQ(p.m_bRestorePending, 0);
    EXPECT_EQ(p.m_dX, 600);
}

TEST_F(PlayerTest, BecomingAFlyerIsAirborneAtOnce) {
    // With m_bCompat817 set, changing to a flyer leaves the airborne flag and counter as they
    // were; without it they become 1 and 16 at two sub-steps a frame.
    for (int compat : {0, 1}) {
        SystemData.m_bCompat817 = compat;
        stage.m_nSubSteps = 2;
        cEdChara e;
        cPlayer p;
        p.Setup(0, e, 0, 0);
        p.m_bAirborne = 0;
        p.m_nAirCount = 0;
        p.SetMoveType(1, 0, 0, 0);
        EXPECT_EQ(p.m_bAirborne, compat ? 0 : 1);
        EXPECT_EQ(p.m_nAirCount, compat ? 0 : 16);
    }
}

TEST_F(PlayerTest, CameraFollowsUnlessTheScrollIsAutomatic) {
    struct Case {
        int autoX, autoY;
        double x, y;
        double scrollX, scrollY;
    };
    // Walking body 16x24; scroll range 0 to 2000 on both axes; the scroll
    // stood at 50, 60 before.
    const Case cases[] = {
        {0, 0, 1000, 1000, 688, 772},
        {0, 0, 100, 100, 0, 0},
        {0, 0, 1900, 1900, 1360, 1520},
        {0, 0, 1671, 1000, 1359, 772},  // 1359 + 640 stays below 2000
        {1, 0, 1000, 1000, 50, 772},
        {0, 1, 1000, 1000, 688, 60},
    };
    // Worked case: for x 1000 the body spans 1000 to 1015, centre 1008, and 1008 - 320 = 688; for
    // y 1000 the centre is 1012, and 1012 - 240 = 772. At 1900 the scroll is clamped to 2000 - 640
    // = 1360 and 2000 - 480 = 1520, and at 100 it is clamped to 0. An automatic axis keeps its old
    // position of 50 or 60.
    for (const Case& k : cases) {
        cEdChara e;
        cPlayer p;
        p.Setup(0, e, 0, 0);
        stage.m_ScrollX.m_bAuto = k.autoX;
        stage.m_ScrollY.m_bAuto = k.autoY;
        stage.m_ScrollX.m_dPos = 50;
        stage.m_ScrollY.m_dPos = 60;
        p.m_dX = k.x;
        p.m_dY = k.y;
        p.OnMovedX();
        p.OnMovedY();
        EXPECT_EQ(stage.m_ScrollX.m_dPos, k.scrollX) << k.x;
        EXPECT_EQ(stage.m_ScrollY.m_dPos, k.scrollY) << k.y;
        // m_dRight is the last dot of the 16-wide body, x + 15.
        EXPECT_EQ(p.m_dRight, k.x + 15);
    }
}

TEST_F(PlayerTest, SpeedChangeBlockScalesTheOwnSpeed) {
    struct Case {
        double own, factor, decel;
        int remain;
        double wantOwn;
    };
    // N = 1: t = 4 / 1 / 60; d = t x (factor - 1).
    const Case cases[] = {
        {1.0, 1.0, 0, 5, 1.0},                     // factor 1 changes nothing
        {1.0, 0.5, 0, 5, 1.0 - 1.0 / 30},
        {-1.0, 0.5, 0, 5, -1.0 + 1.0 / 30},
        {0.02, 0.5, 0, 5, 0},                      // brakes to 0, never reverses
        {-0.02, 0.5, 0, 5, 0},
        {1.0, 2.0, 0, 5, 1.0 + 1.0 / 15},
        {1.0, 0.5, 0, 0, 1.0},                     // the block action has run out
        {0.05, 2.0, 0.1, 5, 0},                    // stopped by the deceleration: stays stopped
    };
    // Block action 3, with a factor and a remaining count, changes the size of the own speed by
    // (factor - 1) / 15: 1 - 1/30 at factor 0.5 and 1 + 1/15 at factor 2. A change that would pass
    // zero stops at 0. A count of 0 leaves the speed alone. A speed already stopped by the
    // deceleration of 0.1 stays at 0. With m_dSpeedX at 0, x moves by exactly the new own speed.
    for (const Case& k : cases) {
        cEdChara e;
        cPlayer p;
        p.Setup(0, e, 0, 0);
        p.m_dX = 1000;
        p.m_dSpeedX = 0;
        p.m_dOwnSpeedX = k.own;
        p.m_dDecel = k.decel;
        p.m_bDecelX = 1;
        p.m_nBlockAction = 3;
        p.m_dBlockFactor = k.factor;
        p.m_nBlockRemain = k.remain;
        EXPECT_EQ(p.MoveX(), 0);
        EXPECT_NEAR(p.m_dOwnSpeedX, k.wantOwn, 1e-12) << k.own << " " << k.factor;
        EXPECT_NEAR(p.m_dX, 1000 + k.wantOwn, 1e-12) << k.own << " " << k.factor;
    }
}

TEST_F(PlayerTest, MoveXKnockBackAndLimits) {
    cEdChara e;
    cPlayer p;
    p.Setup(0, e, 0, 0);
    p.m_dX = 1000;
    p.m_dSpeedX = 2;  // the carry is replaced by the knock-back
    p.m_dOwnSpeedX = 4;
    // The impact replaces the carried speed of 2 and is used instead of the own speed for this
    // move: x goes from 1000 to 997 while the own speed of 4 is kept.
    p.m_dImpactX = -3;
    p.MoveX();
    EXPECT_EQ(p.m_dX, 997);
    EXPECT_EQ(p.m_dOwnSpeedX, 4);
    p.m_dImpactX = 0;
    p.m_dSpeedX = 0;
    p.m_dOwnSpeedX = 40;
    p.m_bDecelX = 0;
    // With deceleration off, the own speed of 40 moves x by only the stage's maximum of 16.
    p.MoveX();
    EXPECT_EQ(p.m_dX, 1013);  // at most the maximum speed of 16
    // A walker stops at the limit area.
    stage.m_ScrollX.m_nLimitMax = 1020;
    p.m_dSpeedX = 0;
    // The right side stops at the limit: 1004 plus the width 16 is 1020.
    p.MoveX();
    EXPECT_EQ(p.m_dX, 1004);
}

TEST_F(PlayerTest, MoveYResults) {
    struct Case {
        int flying;
        double y, speed;
        double wantY;
        int want;
    };
    const Case cases[] = {
        {0, 100, 3, 103, 0},
        {0, 1975, 5, 1976, 7},   // fell out of the stage
        {1, 1980, 5, 1984, 0},   // a flyer is held inside the scroll range
        {1, 2, -5, 0, 0},
    };
    // Each row moves y once; a walker takes its speed from m_dSpeedY, a flyer from m_dOwnSpeedY.
    // From 1975 the walker's bottom would pass 2000, so y stops at 1976 (1976 + 24 = 2000) and
    // MoveY returns 7. A flyer of height 16 stops at 1984, or at 0 at the top, and MoveY returns
    // 0.
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(k.flying);
        cPlayer p;
        p.Setup(0, e, 0, 0);
        p.m_dY = k.y;
        p.m_dSpeedY = k.flying ? 0 : k.speed;
        p.m_dOwnSpeedY = k.flying ? k.speed : 0;
        p.m_bDecelY = 0;
        EXPECT_EQ(p.MoveY(), k.want) << k.flying << " " << k.y;
        EXPECT_DOUBLE_EQ(p.m_dY, k.wantY) << k.flying << " " << k.y;
    }
}

TEST_F(PlayerTest, UpdateCarriesWithTheAutoScroll) {
    struct Case {
        int compat, sync, flying;
        double wantX, wantY;
    };
    // Speeds before: 5 and 6; auto-scroll 1.5 and -2.
    const Case cases[] = {
        {1, 0, 1, 1.5, -2},  // a flyer is carried whatever its sync says
        {1, 0, 0, 0, 6},
        {0, 0, 1, 0, 0},
        {0, 1, 1, 1.5, -2},
        {0, 1, 0, 1.5, 6},
    };
    // Update replaces both speeds. With m_bCompat212 set, a flyer takes the auto-scroll speeds 1.5
    // and -2 whatever its sync, and a walker gets X 0 and keeps Y 6. Without it, a synced player
    // takes 1.5 on X and a synced flyer also takes -2 on Y, while an unsynced flyer gets 0 and 0.
    for (const Case& k : cases) {
        SystemData.m_bCompat212 = k.compat;
        stage.m_ScrollX.m_dAutoSpeed = 1.5;
        stage.m_ScrollY.m_dAutoSpeed = -2;
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(k.flying);
        e.m_cScrollSync = static_cast<std::int8_t>(k.sync);
        cPlayer p;
        p.Setup(0, e, 0, 0);
        p.m_dSpeedX = 5;
        p.m_dSpeedY = 6;
        // Jump state set away from its reset values so the check below shows Update clearing it.
        p.m_nJumpHold = 4;
        p.m_bJumpAllowed = 0;
        p.m_bCeilingHit = 1;
        EXPECT_EQ(p.Update(0), 0);
        EXPECT_EQ(p.m_dSpeedX, k.wantX) << k.compat << k.sync << k.flying;
        EXPECT_EQ(p.m_dSpeedY, k.wantY) << k.compat << k.sync << k.flying;
        // No jump command ran: the jump state is reset.
        EXPECT_EQ(std::vector<int>({p.m_nJumpHold, p.m_bJumpAllowed, p.m_bCeilingHit}),
                  std::vector<int>({0, 1, 0}));
    }
}

TEST_F(PlayerTest, TouchedItemsNeverHoldAnErasedItem) {
    cEdChara e;
    cPlayer p;
    p.Setup(0, e, 0, 0);
    ItemListType items(3);
    auto first = items.begin();
    auto second = std::next(first);
    p.Touch(&*first);
    p.Touch(&*second);
    p.Touch(&*first);
    // Touch records each call, so first is held twice; StopTouching below removes every entry for
    // it, leaving one.
    EXPECT_EQ(p.IsNotTouching(&*first), 0);
    EXPECT_EQ(p.IsNotTouching(&*std::next(second)), 1);
    p.StopTouching(&*first);  // every entry for it
    EXPECT_EQ(p.IsNotTouching(&*first), 1);
    EXPECT_EQ(p.TouchedItems().size(), 1u);
    const cItem* gone = &*second;
    // EraseItem, given the player, also drops the erased item from the player's touched list,
    // which is then empty.
    EraseItem(items, second, &p);
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(std::find(p.TouchedItems().begin(), p.TouchedItems().end(), gone), p.TouchedItems().end());
    EXPECT_TRUE(p.TouchedItems().empty());
    p.Touch(&*first);
    // Setup starts the touched list again from empty.
    p.Setup(0, e, 0, 0);
    EXPECT_TRUE(p.TouchedItems().empty());
}

TEST_F(PlayerTest, HitRectsSortedLargestFirst) {
    CurrentStage.m_PlayerWalkBlock = {10, 20};   // 200
    CurrentStage.m_PlayerWalkChara = {20, 30};   // 600
    CurrentStage.m_PlayerShot = {8, 8};          // 64
    CurrentStage.m_PlayerItem = {30, 30};        // 900
    CurrentStage.m_nHitDisplay = {1, 2, 0, 1};
    CurrentStage.m_nHitColour = {0, 1, 2, 7};
    cEdChara e;
    cPlayer p;
    p.Setup(0, e, 0, 0);
    std::vector<std::vector<int>> got;
    // By their sizes, kind 0 is the walk block, 1 the walk chara, 2 the item and 3 the shot. The
    // display and colour settings run block, chara, shot, item, so the shot takes display 0 and
    // colour 2. Each colour setting c becomes group 208 + 4c, so 7 gives 236. The order follows
    // the areas 900, 600, 200 and 64.
    for (const cPlayer::HitRect& r : p.m_vHitRects) got.push_back({r.kind, r.mode, r.colour, r.w, r.h});
    const std::vector<std::vector<int>> want = {
        {2, 1, 236, 30, 30}, {1, 2, 212, 20, 30}, {0, 1, 208, 10, 20}, {3, 0, 216, 8, 8}};
    EXPECT_EQ(got, want);

    // Equal areas come in either order.
    CurrentStage.m_PlayerWalkChara = {10, 20};
    // With two areas of 200 the order of kinds 0 and 1 is not fixed, so either is accepted.
    p.SortHitRects();
    EXPECT_EQ(p.m_vHitRects[0].kind, 2);
    const std::vector<int> middle = {p.m_vHitRects[1].kind, p.m_vHitRects[2].kind};
    EXPECT_TRUE(middle == std::vector<int>({0, 1}) || middle == std::vector<int>({1, 0}));
    EXPECT_EQ(p.m_vHitRects[3].kind, 3);
}

TEST_F(PlayerTest, SightMaskSourceKeepsTheHoleOnThePlayer) {
    struct Case {
        int maskW, maskH, sight, facing, left, top;
        int sx, sy;
    };
    // Drawn cell 32 by 32, sight range 4 half blocks = 64 dots.
    const Case cases[] = {
        {640, 480, 1, 1, 304, 224, 0, 0},
        {640, 480, 2, 0, 10, 400, 0, 0},
        {1280, 960, 1, 1, 304, 224, 320, 240},
        {1280, 960, 3, 0, 304, 224, 320, 240},
        {1280, 960, 2, 1, 304, 224, 272, 240},   // ahead to the right
        {1280, 960, 4, 0, 304, 224, 368, 240},   // ahead to the left
        {1280, 960, 1, 1, -100, -100, 640, 480}, // held inside the mask
        {1280, 960, 1, 1, 700, 600, 0, 0},
    };
    // With a 1280 by 960 mask and the cell at 304, 224, the cell centre 320, 240 lies under the
    // mask's centre when the source starts at 640 - 320 = 320 and 480 - 240 = 240. Shape 2 facing
    // right and shape 4 facing left shift it by 48 so the hole lies ahead. The source is held
    // between 0 and 1280 - 640 or 960 - 480, as the cases at -100 and 700 show, and a 640 by 480
    // mask always starts at 0, 0.
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cSightShape = static_cast<std::int8_t>(k.sight);
        e.m_cSightRange = 4;
        cPlayer p;
        p.Setup(0, e, 0, 0);
        p.m_nDirection = k.facing;
        p.m_rcScreen[0] = k.left;
        p.m_rcScreen[1] = k.top;
        // Started at -1 so an output left unwritten would fail the checks.
        int sx = -1, sy = -1;
        p.SightMaskSource(k.maskW, k.maskH, sx, sy);
        EXPECT_EQ(sx, k.sx) << k.maskW << " " << k.sight << " " << k.left;
        EXPECT_EQ(sy, k.sy) << k.maskW << " " << k.sight << " " << k.top;
    }
}

TEST_F(PlayerTest, CopyKeepsThePlayersOwnState) {
    cEdChara e;
    cPlayer a;
    a.Setup(0, e, 0, 0);
    ItemListType items(1);
    a.Touch(&items.front());
    a.m_nJumpHold = 3;
    a.m_bJumpAllowed = 0;
    a.m_nBlockAction = 3;
    a.m_dBlockFactor = 0.5;
    a.m_bPosSaved = 1;
    a.m_dPosSaved[2] = 77;
    // The copy constructor and copy assignment are both checked against the same source.
    cPlayer b(a);
    cPlayer c;
    c = a;
    for (const cPlayer* copy : {static_cast<const cPlayer*>(&b), static_cast<const cPlayer*>(&c)}) {
        EXPECT_EQ(copy->IsNotTouching(&items.front()), 0);
        EXPECT_EQ(copy->m_nJumpHold, 3);
        EXPECT_EQ(copy->m_bJumpAllowed, 0);
        EXPECT_EQ(copy->m_dBlockFactor, 0.5);
        EXPECT_EQ(copy->m_dPosSaved[2], 77);
        // The input pointer is compared by value with the source's.
        EXPECT_EQ(copy->m_pInput, a.m_pInput);
        EXPECT_EQ(Area(copy->m_HitArea3), Area(a.m_HitArea3));
        EXPECT_EQ(copy->m_vHitRects.size(), 4u);
    }
}
