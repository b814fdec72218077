// Characters against block characters on a small grid: pushing, landing and
// riding, carrying, squeezing and crushing, and the five compatibility
// switches on both sides.
#include "game/scenes/block_chara_collision.h"

#include <gtest/gtest.h>

#include "game/scenes/stage_scene.h"
#include "game/world/flow_triggers.h"
#include "grid_fixture.h"

using namespace gridtest;

namespace {

class BlockCharaCollisionTest : public GridFixture {
protected:
    // A block character of w by h at (x, y) that moved here from (prevX, prevY).
    void Block(cChara& o, int key, int w, int h, double x, double y, double prevX, double prevY,
               std::vector<int> triggers = {}) {
        Body(o, w, h, prevX, prevY, triggers);
        o.m_nKey = key;
        o.m_Chara.m_cBlock = 1;
        o.m_bActive = 1;
        o.SavePosition();
        MoveTo(o, x, y);
    }
    // A walking character of w by h at (x, y) that has not moved in this sub-step.
    void Walker(cChara& c, int w, int h, double x, double y) {
        Body(c, w, h, x, y);
        c.m_nKey = 1;
        c.SavePosition();
    }
};

// Sideways pushes: walking characters keep 1.5 dots off the block character,
// flying ones (mode 1) 1 dot; mode 2 dies, mode 0 passes through.
TEST_F(BlockCharaCollisionTest, SidePushesSnapWalkersAndFlyers) {
    struct Case {
        const char* name;
        int flying, mode;
        double blockX, blockPrevX, blockSpeedX;
        int result;
        double x;
        int pushLeft, pushRight;
    };
    const Case cases[] = {
        // Block at 110..141 coming from the right: right edge at 110 - 1.5.
        {"walker, block on the right", 0, 0, 110, 112, -2, 0, 93.5, 0, 1},
        // Block at 74..105 coming from the left: X = 105 + 1.5.
        {"walker, block on the left", 0, 0, 74, 72, 2, 0, 106.5, 1, 0},
        {"flyer, block on the right", 1, 1, 110, 112, -2, 0, 94, 0, 1},
        {"flyer, block on the left", 1, 1, 74, 72, 2, 0, 106, 1, 0},
        {"flyer dying on block characters", 1, 2, 110, 112, -2, 2, 100, 0, 1},
        {"flyer passing through", 1, 0, 110, 112, -2, 0, 100, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cChara c, o;
        Walker(c, 16, 16, 100, 100);
        c.m_bFlying = k.flying;
        c.m_cBlockMode = static_cast<std::int8_t>(k.mode);
        Block(o, 2, 32, 32, k.blockX, 96, k.blockPrevX, 96);
        o.m_dSpeedX = k.blockSpeedX;
        stage.charas = {&c, &o};
        EXPECT_EQ(MoveAndCollide(stage, c), k.result);
        EXPECT_DOUBLE_EQ(c.m_dX, k.x);
        EXPECT_DOUBLE_EQ(c.m_dY, 100);
        EXPECT_EQ(c.m_bPushLeft, k.pushLeft);
        EXPECT_EQ(c.m_bPushRight, k.pushRight);
        if (k.pushRight) {
            EXPECT_DOUBLE_EQ(c.m_dPushRight, k.blockSpeedX);
        }
        if (k.result == 0 && (k.pushLeft || k.pushRight)) {
            EXPECT_EQ(c.m_bLandedOnChara, 1);  // blocked
        }
    }
}

TEST_F(BlockCharaCollisionTest, WallOnOneSideAndABlockCharacterOnTheOtherCrushes) {
    cChara c, o;
    Walker(c, 16, 16, 100, 100);
    c.m_bPushLeft = 1;  // a wall cell on the left, from the block pass
    Block(o, 2, 32, 32, 110, 96, 112, 96);
    o.m_dSpeedX = -2;
    stage.charas = {&c, &o};
    EXPECT_EQ(MoveAndCollide(stage, c), 2);

    // Dead and hidden block characters and the character itself are ignored.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Walker(c, 16, 16, 100, 100);
        c.m_bPushLeft = 1;
        Block(o, 2, 32, 32, 110, 96, 112, 96);
        if (variant == 0) o.m_bDying = 1;
        if (variant == 1) o.m_bActive = 0;
        if (variant == 2) o.m_nKey = 1;
        EXPECT_EQ(MoveAndCollide(stage, c), 0);
        EXPECT_DOUBLE_EQ(c.m_dX, 100);
    }
}

// Landing from above: Y = the block's top - 16, riding with trigger 19 on the
// block character; a block character moving down does not take a character
// that stands in a solid cell. In a solid cell the landing candidate then
// steps the character down 15 times 0.1.
TEST_F(BlockCharaCollisionTest, LandingStartsRidingUnlessADescendingBlockMeetsASolidCell) {
    struct Case {
        const char* name;
        double blockSpeedY;
        bool solidCell;
        double y;
        int riding;
        const char* blockFlows;
    };
    const Case cases[] = {
        {"still block", 0, false, 80, 1, "1"},
        {"descending block", 1, false, 80, 1, "1"},
        {"descending block, solid cell", 1, true, 85.5, 0, "0"},
        {"still block, solid cell", 0, true, 81.5, 1, "1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClearGrid();
        if (k.solidCell) Put(3, 2);  // under the character's top-left corner (100, 84)
        cChara c, o;
        Walker(c, 16, 16, 100, 84);  // feet at 99, 4 dots into the block character
        c.m_dSpeedY = 1;
        c.m_nAirCount = 5;
        c.m_bAirborne = 1;
        Block(o, 7, 32, 32, 96, 96, 96, 96, {kTrigRidden});
        o.m_dSpeedY = k.blockSpeedY;
        stage.charas = {&c, &o};
        EXPECT_EQ(MoveAndCollide(stage, c), 0);
        EXPECT_NEAR(c.m_dY, k.y, 1e-9);
        EXPECT_EQ(c.m_bRiding, k.riding);
        EXPECT_EQ(Running(o), k.blockFlows);
        if (k.riding) {
            EXPECT_EQ(c.m_nRideKey, 7);
            EXPECT_DOUBLE_EQ(c.m_dRideX, 96);
            EXPECT_DOUBLE_EQ(c.m_dRideY, 96);
            EXPECT_DOUBLE_EQ(c.m_dSpeedY, 0);
            EXPECT_EQ(c.m_nAirCount, 0);
            EXPECT_EQ(c.m_bAirborne, 0);
        }
    }
}

// The carry before movement: the X move is added to the speed; the Y move
// replaces the vertical speed unless the old carrying rule holds a walking,
// grounded block character.
TEST_F(BlockCharaCollisionTest, RidersAreCarriedByTheRiddenBlockCharacter) {
    struct Case {
        const char* name;
        int carrySwitch;
        int blockFlying;
        double speedY;
    };
    const Case cases[] = {
        {"new rule", 0, 0, -2},
        {"old rule, walking block", 1, 0, 0.25},
        {"old rule, flying block", 1, 1, -2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SystemData.m_bCompat656To844 = k.carrySwitch;
        cChara c, o;
        Walker(c, 16, 16, 100, 80);
        c.m_bRiding = 1;
        c.m_nRideKey = 7;
        c.m_dRideX = 96;
        c.m_dRideY = 96;
        c.m_dSpeedX = 0.5;
        c.m_dSpeedY = 0.25;
        Block(o, 7, 32, 32, 99, 94, 96, 96, {kTrigRidden});
        o.m_bFlying = k.blockFlying;
        stage.charas = {&c, &o};
        EXPECT_EQ(RideBlockChara(stage, c), 0);
        EXPECT_DOUBLE_EQ(c.m_dSpeedX, 3.5);
        EXPECT_DOUBLE_EQ(c.m_dSpeedY, k.speedY);
        EXPECT_EQ(Running(o), "1");
    }
    SystemData.m_bCompat656To844 = 0;

    // A flying rider and a missing block character change nothing.
    cChara c, o;
    Walker(c, 16, 16, 100, 80);
    c.m_nRideKey = 7;
    c.m_dRideX = 96;
    Block(o, 7, 32, 32, 99, 96, 96, 96);
    stage.charas = {&c, &o};
    c.m_bFlying = 1;
    RideBlockChara(stage, c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, 0);
    c.m_bFlying = 0;
    c.m_nRideKey = 8;
    RideBlockChara(stage, c);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, 0);
}

// Riding kept by a block character under the feet (the ridden one or
// another), ended when none is within 5 dots or on an upward impact.
TEST_F(BlockCharaCollisionTest, RidingFollowsTheBlockUnderTheFeetAndEndsOnAnUpwardHit) {
    struct Case {
        const char* name;
        double blockY;
        int otherKey;
        double impactY;
        int riding, rideKey, blocked;
        double rideY;
    };
    const Case cases[] = {
        {"ridden block 3 dots below", 98, 7, 0, 1, 7, 0, 98},
        {"another block under the feet", 98, 9, 0, 1, 9, 0, 98},
        {"nothing within 5 dots", 101, 7, 0, 0, 7, 1, 96},
        {"hit upwards", 98, 7, -1, 0, 7, 1, 96},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cChara c, o;
        Walker(c, 16, 16, 100, 79);  // feet at 94
        c.m_bRiding = 1;
        c.m_nRideKey = 7;
        c.m_dRideY = 96;
        c.m_nAirCount = 3;
        c.m_dImpactY = k.impactY;
        Block(o, k.otherKey, 32, 32, 96, k.blockY, 96, k.blockY);
        stage.charas = {&c, &o};
        EXPECT_EQ(MoveAndCollide(stage, c), 0);
        EXPECT_EQ(c.m_bRiding, k.riding);
        EXPECT_EQ(c.m_nRideKey, k.rideKey);
        EXPECT_EQ(c.m_bLandedOnChara, k.blocked);
        EXPECT_DOUBLE_EQ(c.m_dRideY, k.rideY);
        EXPECT_EQ(c.m_nAirCount, k.riding ? 0 : 3);
    }
}

// Squeezed between two low block characters with nothing under it, the
// character drops under the first one; the head-bump switch keeps the
// vertical knock-back.
TEST_F(BlockCharaCollisionTest, SqueezedBetweenTwoBlocksDropsUnderTheFirst) {
    for (int headBumpSwitch : {0, 1}) {
        SCOPED_TRACE(headBumpSwitch);
        SystemData.m_bCompat807 = headBumpSwitch;
        cChara c, left, right;
        Walker(c, 16, 16, 100, 100);
        c.m_dImpactY = 3;
        Block(left, 2, 32, 8, 74, 100, 74, 100);  // 74..105 by 100..107
        left.m_dSpeedY = 0.5;
        Block(right, 3, 32, 8, 110, 100, 110, 100);  // 110..141 by 100..107
        stage.charas = {&c, &left, &right};
        EXPECT_EQ(MoveAndCollide(stage, c), 0);
        EXPECT_DOUBLE_EQ(c.m_dX, 100);
        EXPECT_DOUBLE_EQ(c.m_dY, 108);
        EXPECT_DOUBLE_EQ(c.m_dSpeedY, 0.5);
        EXPECT_EQ(c.m_bPushLeft, 0);
        EXPECT_EQ(c.m_bPushRight, 0);
        EXPECT_EQ(c.m_bCeilingHit, 1);
        EXPECT_DOUBLE_EQ(c.m_dImpactY, headBumpSwitch ? 3 : 0);
    }
}

// Contact-correction switch: a tall character whose previous feet were
// already past a thin platform's bottom only lands under the old rule;
// otherwise the platform pushes it aside.
TEST_F(BlockCharaCollisionTest, ContactCorrectionSwitchDecidesLandingOnAThinPlatform) {
    struct Case {
        int contactSwitch;
        double x, y;
        int riding;
    };
    const Case cases[] = {{0, 79.5, 80, 0}, {1, 100, 64, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.contactSwitch);
        SystemData.m_bCompat837 = k.contactSwitch;
        cChara c, o;
        Body(c, 16, 32, 100, 74);  // previous feet at 105, past the platform's 103
        c.m_nKey = 1;
        c.SavePosition();
        MoveTo(c, 100, 80);
        c.m_dSpeedY = 3;
        Block(o, 2, 32, 8, 96, 96, 96, 96);
        stage.charas = {&c, &o};
        EXPECT_EQ(MoveAndCollide(stage, c), 0);
        EXPECT_DOUBLE_EQ(c.m_dX, k.x);
        EXPECT_DOUBLE_EQ(c.m_dY, k.y);
        EXPECT_EQ(c.m_bRiding, k.riding);
    }
}

// Hit-correction switch: steps out of a solid cell follow the candidates
// (new rule) or the contact flags (old rule, which also acts on a floor
// contact left by the block pass).
TEST_F(BlockCharaCollisionTest, HitCorrectionSwitchChoosesWhatDrivesTheStepsOut) {
    struct Case {
        int hitSwitch;
        double y;
    };
    const Case cases[] = {{0, 100}, {1, 101.5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hitSwitch);
        ClearGrid();
        Put(2, 3);  // 64..95 by 96..127
        SystemData.m_bCompat816 = k.hitSwitch;
        cChara c, o;
        Walker(c, 16, 16, 100, 100);
        c.m_bPushBottom = 1;
        Block(o, 2, 32, 32, 110, 96, 112, 96);
        o.m_dSpeedX = -2;
        stage.charas = {&c, &o};
        EXPECT_EQ(MoveAndCollide(stage, c), 0);
        // Pushed to 93.5, then 15 steps of 0.1 right, still inside the cell.
        EXPECT_NEAR(c.m_dX, 95.0, 1e-9);
        EXPECT_NEAR(c.m_dY, k.y, 1e-9);
    }
}

// Crush-test switch: the right-hand corners are tested at right - 1 (new)
// or at right (old).
TEST_F(BlockCharaCollisionTest, CrushTestSwitchMovesTheRightCorners) {
    struct Case {
        int crushSwitch;
        int blockWidth;
        int enclosed;
    };
    const Case cases[] = {
        {0, 25, 1},  // block 90..114 covers 114
        {1, 25, 0},  // 115 is outside
        {1, 26, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.crushSwitch << " " << k.blockWidth);
        SystemData.m_bCompat911 = k.crushSwitch;
        cChara c, o;
        Walker(c, 16, 16, 100, 100);  // 100..115
        Block(o, 2, k.blockWidth, 41, 90, 90, 90, 90);
        stage.charas = {&c, &o};
        EXPECT_EQ(IsEnclosedByBlockCharas(stage, c, 100, 100, 115, 115), k.enclosed);
    }
    // The start rectangle counts as well: corners left behind are covered.
    SystemData.m_bCompat911 = 0;
    cChara c, o;
    Walker(c, 16, 16, 100, 140);
    Block(o, 2, 25, 41, 90, 90, 90, 90);
    stage.charas = {&c, &o};
    EXPECT_EQ(IsEnclosedByBlockCharas(stage, c, 100, 140, 115, 155), 0);
    EXPECT_EQ(IsEnclosedByBlockCharas(stage, c, 100, 100, 115, 115), 1);
    c.m_bFlying = 1;
    c.m_cBlockMode = 0;
    EXPECT_EQ(IsEnclosedByBlockCharas(stage, c, 100, 100, 115, 115), 0);
}

// Head against a descending block character: put under it with its speed;
// a rising one whose target place is taken by another block character (here
// one touching the lower right, which pushes it aside) leaves Y as it is.
TEST_F(BlockCharaCollisionTest, HeadBumpsTakeTheBlockSpeedUnlessTheRisingBlockIsHeld) {
    struct Case {
        const char* name;
        double blockSpeedY;
        bool otherBelow;
        double x, y, speedY;
    };
    const Case cases[] = {
        {"descending block", 1, false, 100, 104, 1},
        {"rising block", -1, false, 100, 104, -1},
        {"rising block, another at the lower right", -1, true, 97.5, 100, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cChara c, o, other;
        Body(c, 16, 16, 100, 110);  // came up from 110
        c.m_nKey = 1;
        c.SavePosition();
        MoveTo(c, 100, 100);
        Block(o, 2, 32, 8, 96, 96, 96, 90);  // 96..127 by 96..103, previous top 90
        o.m_dSpeedY = k.blockSpeedY;
        Block(other, 3, 32, 8, 96, 200, 96, 200);
        if (k.otherBelow) MoveTo(other, 114, 110);  // 114..145 by 110..117
        stage.charas = {&c, &o, &other};
        EXPECT_EQ(MoveAndCollide(stage, c), 0);
        EXPECT_DOUBLE_EQ(c.m_dX, k.x);
        EXPECT_DOUBLE_EQ(c.m_dY, k.y);
        EXPECT_DOUBLE_EQ(c.m_dSpeedY, k.speedY);
        EXPECT_EQ(c.m_bPushTop, k.blockSpeedY > 0 ? 1 : 0);
    }
}

}  // namespace

TEST(StageSceneBlockCharas, FoundByKeyOnlyWhileTheyAreOnTheStage) {
    cStageScene scene;
    scene.m_lCharas.emplace_back();
    scene.m_lCharas.back().m_Chara.m_cBlock = 1;
    scene.m_lCharas.back().m_nKey = 5;
    scene.m_lCharas.emplace_back();
    scene.m_lCharas.back().m_nKey = 6;  // not a block character
    const cObject* found = scene.FindBlockChara(5);
    EXPECT_EQ(found, &scene.m_lCharas.front());
    EXPECT_EQ(scene.FindBlockChara(6), nullptr);
    scene.m_lCharas.pop_front();
    EXPECT_EQ(scene.FindBlockChara(5), nullptr);
}

namespace {

// A grid stage that lists its block characters: none.
class ListingStage : public GridStage {
public:
    const std::vector<cCharaBase*>* BlockCharas() const override { return &none; }
    std::vector<cCharaBase*> none;
};

// With an empty listing, a character that does not ride ends as the full
// paths leave it on a stage without block characters that lists none.
TEST_F(BlockCharaCollisionTest, EmptyListingEndsAsTheFullPaths) {
    struct Case {
        const char* name;
        int flying, mode, oldStepOut;
        int left, right, top, bottom;  // push flags before
        int result;
        double x;
    };
    // A solid cell under the walker (column 3, row 3): the old rule steps
    // out on the pushed sides, 15 steps of 0.1 at most.
    const Case cases[] = {
        {"free walker", 0, 0, 0, 0, 0, 0, 0, 0, 100},
        {"squeezed sideways", 0, 0, 0, 1, 1, 0, 0, 2, 100},
        {"squeezed upright", 0, 0, 1, 0, 0, 1, 1, 2, 100},
        {"old rule, pushed left", 0, 0, 1, 1, 0, 0, 0, 0, 98.5},
        {"old rule, pushed right", 0, 0, 1, 0, 1, 0, 0, 0, 101.5},
        {"new rule, pushed left", 0, 0, 0, 1, 0, 0, 0, 0, 100},
        {"flyer", 1, 1, 1, 1, 1, 0, 0, 0, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Put(3, 3);
        SystemData.m_bCompat816 = k.oldStepOut;
        ListingStage listing;
        listing.m_pBlocks = stage.m_pBlocks;
        listing.m_ScrollX = stage.m_ScrollX;
        listing.m_ScrollY = stage.m_ScrollY;
        double x[2] = {}, y[2] = {};
        int result[2] = {}, flags[2] = {};
        for (int listed = 0; listed < 2; ++listed) {
            cWorldStage& on = listed ? static_cast<cWorldStage&>(listing) : stage;
            SetWorldStage(&on);
            cChara c;
            Walker(c, 16, 16, 100, 100);
            c.m_bFlying = k.flying;
            c.m_cBlockMode = static_cast<std::int8_t>(k.mode);
            c.m_bPushLeft = k.left;
            c.m_bPushRight = k.right;
            c.m_bPushTop = k.top;
            c.m_bPushBottom = k.bottom;
            result[listed] = MoveAndCollide(on, c);
            x[listed] = c.m_dX;
            y[listed] = c.m_dY;
            flags[listed] = c.m_bPushLeft | c.m_bPushRight << 1 | c.m_bPushTop << 2 | c.m_bPushBottom << 3 |
                            c.m_bRiding << 4 | c.m_bLandedOnChara << 5;
        }
        SetWorldStage(&stage);
        EXPECT_EQ(result[1], k.result);
        EXPECT_NEAR(x[1], k.x, 1e-9);
        EXPECT_EQ(result[1], result[0]);
        EXPECT_EQ(x[1], x[0]);
        EXPECT_EQ(y[1], y[0]);
        EXPECT_EQ(flags[1], flags[0]);
        ClearGrid();
    }
}

}  // namespace
