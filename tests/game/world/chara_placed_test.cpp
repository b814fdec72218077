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

class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 1; }
};

class CharaPlacedTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = 2000;
            s->m_nLimitMax = 2000;
            s->m_nStageSize = 2000;
        }
        stage.m_dGravity = 0.5;
        stage.m_dMaxSpeed = 16;
        before = SetWorldStage(&stage);
        savedSystem = SystemData;
        savedStage = CurrentStage;
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData = savedSystem;
        CurrentStage = savedStage;
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        FlowContext = cFlowContext();
    }

    // A walking computer character at block cell (3, 2), the block origin
    // being 10: body 16 by 24 at (424.5, 392).
    void Place(cChara& c, cEdChara& e) {
        c.Setup(7, e, nullptr, 0, 0, 0);
        c.SetBlockPosition(3, 2);
    }

    TestStage stage;
    cWorldStage* before = nullptr;
    cSystemData savedSystem;
    cStageData savedStage;
    CommandExecutor savedTable[kCommandKinds] = {};
};

}  // namespace

TEST_F(CharaPlacedTest, SetupSizesBodyAndHitAreas) {
    struct Case {
        int flying, block, hitKind;
        int offX, offY, w, h;                 // body and picture offsets
        int a1x, a1y, a1w, a1h;               // against characters
        int a2x, a2y, a2w, a2h;               // against shots
    };
    // Stage defaults: walking body 16x24 at the bottom, flying 16x16
    // centred; walking area 12x24 at the bottom, flying 12x16 centred; shots
    // 30x30; enemy shots against characters 16x16.
    const Case cases[] = {
        {0, 0, 0, 8, 8, 16, 24, 2, 0, 12, 24, -7, -7, 30, 30},
        {1, 0, 0, 8, 8, 16, 16, 2, 0, 12, 16, -7, -7, 30, 30},
        {0, 0, 1, 8, 8, 16, 24, -7, -7, 30, 30, -7, -7, 30, 30},
        {0, 0, 2, 8, 8, 16, 24, 0, 0, 16, 16, -7, -7, 30, 30},
        {0, 0, 3, 8, 8, 16, 24, -8, -8, 32, 32, -7, -7, 30, 30},
        // A block character: one block, whatever the settings.
        {0, 1, 0, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 32, 32},
        {1, 1, 3, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 32, 32},
    };
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(k.flying);
        e.m_cBlock = static_cast<std::int8_t>(k.block);
        e.m_cBodyHitArea = static_cast<std::int8_t>(k.hitKind);
        cChara c;
        c.Setup(3, e, nullptr, 100, 200, 2);
        SCOPED_TRACE(testing::Message() << k.flying << k.block << k.hitKind);
        EXPECT_EQ(c.m_nKey, 3);
        EXPECT_EQ(c.m_sLevel, 2);
        EXPECT_EQ(c.m_dPlaceX, 100);
        EXPECT_EQ(c.m_dPlaceY, 200);
        EXPECT_EQ(c.m_bFlying, k.flying);
        EXPECT_EQ(c.m_nDrawOffsetX, k.offX);
        EXPECT_EQ(c.m_nDrawOffsetY, k.offY);
        EXPECT_EQ(c.m_nWidth, k.w);
        EXPECT_EQ(c.m_nHeight, k.h);
        EXPECT_EQ(c.m_nDrawWidth, 32);
        const cHitArea& a1 = c.m_HitArea1;
        EXPECT_EQ(std::vector<int>({a1.m_nOffsetX, a1.m_nOffsetY, a1.m_nWidth, a1.m_nHeight}),
                  std::vector<int>({k.a1x, k.a1y, k.a1w, k.a1h}));
        const cHitArea& a2 = c.m_HitArea2;
        EXPECT_EQ(std::vector<int>({a2.m_nOffsetX, a2.m_nOffsetY, a2.m_nWidth, a2.m_nHeight}),
                  std::vector<int>({k.a2x, k.a2y, k.a2w, k.a2h}));
        EXPECT_EQ(c.m_AnimeSeq.Sequence(), k.flying ? 2 : 0);
        EXPECT_EQ(c.CarriesItem(), 0);
    }
}

TEST_F(CharaPlacedTest, RangeFlagsAndCarriedItem) {
    struct Case {
        int range, offX, offY;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}};
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cActionRange = static_cast<std::int8_t>(k.range);
        cItem item;
        item.m_bCarried = 1;
        item.m_Entry.m_nMarkNo = 17;
        cChara c;
        c.Setup(1, e, &item, 0, 0, 0);
        EXPECT_EQ(c.m_bRangeOffX, k.offX) << k.range;
        EXPECT_EQ(c.m_bRangeOffY, k.offY) << k.range;
        EXPECT_EQ(c.CarriesItem(), 1);
        EXPECT_EQ(c.GetCarriedItem()->m_Entry.m_nMarkNo, 17);
    }
}

TEST_F(CharaPlacedTest, ScaleZeroIsStoredAsOneAndScaleKeepsTheFeet) {
    cEdChara e;
    e.m_cScale = 0;
    cChara c;
    Place(c, e);
    EXPECT_EQ(e.m_cScale, 1);
    EXPECT_EQ(c.m_Chara.m_cScale, 1);
    EXPECT_DOUBLE_EQ(c.m_dX, 424.5);
    EXPECT_DOUBLE_EQ(c.m_dY, 392);
    EXPECT_EQ(std::vector<double>({c.m_HitArea1.m_dLeft, c.m_HitArea1.m_dTop, c.m_HitArea1.m_dRight,
                                   c.m_HitArea1.m_dBottom}),
              std::vector<double>({426, 392, 437, 415}));
    EXPECT_EQ(std::vector<double>({c.m_HitArea2.m_dLeft, c.m_HitArea2.m_dTop, c.m_HitArea2.m_dRight,
                                   c.m_HitArea2.m_dBottom}),
              std::vector<double>({417, 385, 446, 414}));

    cEdChara big;
    big.m_cScale = 2;
    cChara g;
    Place(g, big);
    EXPECT_EQ(g.m_nWidth, 32);
    EXPECT_EQ(g.m_nHeight, 48);
    EXPECT_DOUBLE_EQ(g.m_dX, 416.5);
    EXPECT_DOUBLE_EQ(g.m_dY, 368);
    // Area 1 doubled (offset 4, 0; 24 by 48): its bottom stays at 415.
    EXPECT_EQ(std::vector<double>({g.m_HitArea1.m_dLeft, g.m_HitArea1.m_dTop, g.m_HitArea1.m_dRight,
                                   g.m_HitArea1.m_dBottom}),
              std::vector<double>({420, 368, 443, 415}));
}

TEST_F(CharaPlacedTest, ActivationFollowsTheScrollFrameByFrame) {
    // The body spans x 424.5 to 439.5 and y 392 to 415. The scroll moves
    // right by 8 dots a frame from -232; the screen's right end passes the
    // body's left at -208 and its left end passes the body's right at 440.
    struct Step {
        double scrollX, scrollY;
        int screen, onlyX, onlyY, whole;
    };
    const Step steps[] = {
        {-232, 0, 0, 0, 1, 1},
        {-216, 0, 0, 0, 1, 1},
        {-208, 0, 1, 1, 1, 1},
        {439, 0, 1, 1, 1, 1},
        {440, 0, 0, 0, 1, 1},
        {0, 416, 0, 1, 0, 1},
        {0, 415, 1, 1, 1, 1},
        {0, -88, 0, 1, 0, 1},
        {0, -87, 1, 1, 1, 1},
    };
    const int ranges[] = {0, 1, 2, 3};
    for (int range : ranges) {
        cEdChara e;
        e.m_cActionRange = static_cast<std::int8_t>(range);
        cChara c;
        Place(c, e);
        c.m_bAirborne = 0;  // standing
        for (const Step& s : steps) {
            stage.m_ScrollX.m_dPos = s.scrollX;
            stage.m_ScrollY.m_dPos = s.scrollY;
            std::vector<std::uint8_t> ids(60, 0);
            const int want = range == 0 ? s.screen : range == 1 ? s.onlyX : range == 2 ? s.onlyY : s.whole;
            EXPECT_EQ(c.UpdateActivation(ids), want) << range << " " << s.scrollX << "," << s.scrollY;
            EXPECT_EQ(c.ShouldUpdate(ids), want) << range << " " << s.scrollX << "," << s.scrollY;
        }
    }
}

TEST_F(CharaPlacedTest, ProcessedOutOfRangeOnlyByIdJumpOrAirborneWalk) {
    struct Case {
        int flying, jumping, airborne, runBefore, shareId;
        int want;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 1, 0, 0, 0, 1},  // a walker in a jump follows its arc
        {1, 1, 0, 0, 0, 0},  // a flyer stops at once
        {0, 0, 1, 1, 0, 1},  // airborne after having run
        {0, 0, 1, 0, 0, 0},  // airborne but never run
        {1, 0, 1, 1, 0, 0},
        {1, 0, 0, 0, 1, 1},  // another character with its ID is in range
    };
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(k.flying);
        e.m_cInGroup = 1;
        e.m_nGroupNo = 5;
        cChara c;
        Place(c, e);
        stage.m_ScrollX.m_dPos = 1000;  // far right of the character
        std::vector<std::uint8_t> ids(60, 0);
        EXPECT_EQ(c.UpdateActivation(ids), 0);
        if (k.shareId) {
            cEdChara other = e;
            cChara o;
            o.Setup(8, other, nullptr, 0, 0, 0);
            o.SetBlockPosition(35, 2);  // x 1448.5, inside the screen
            EXPECT_EQ(o.UpdateActivation(ids), 1);
            EXPECT_EQ(ids[5], 1);
        }
        c.m_bJumping = k.jumping;
        c.m_bAirborne = k.airborne;
        c.m_bRunBefore = k.runBefore;
        EXPECT_EQ(c.ShouldUpdate(ids), k.want)
            << k.flying << k.jumping << k.airborne << k.runBefore << k.shareId;
        EXPECT_EQ(c.m_bRunBefore, k.want || k.runBefore);
    }
}

TEST_F(CharaPlacedTest, ActivationToldTheScreenTestAgreesWithItsOwnRangeTest) {
    // The body 16 by 24 at (424.5, 392); the screen 640 by 480 from the scroll.
    struct Place {
        double scrollX, scrollY;
        bool xOk, yOk;
    };
    const Place places[] = {
        {0, 0, true, true},        {1000, 0, false, true},  // the screen right of it
        {-700, 0, false, true},    {0, 1000, true, false},  // left of it; below it
        {0, -500, true, false},    {1000, 1000, false, false},
    };
    for (const Place& p : places)
        for (int flags = 0; flags < 4; ++flags) {
            stage.m_ScrollX.m_dPos = p.scrollX;
            stage.m_ScrollY.m_dPos = p.scrollY;
            cEdChara e;
            e.m_cInGroup = 1;
            e.m_nGroupNo = 3;
            cChara told, own;
            for (cChara* c : {&told, &own}) {
                this->Place(*c, e);
                c->m_bRangeOffX = flags & 1;
                c->m_bRangeOffY = flags >> 1;
            }
            const int want = ((flags & 1) || p.xOk) && ((flags >> 1) || p.yOk) ? 1 : 0;
            std::vector<std::uint8_t> toldIds(10, 0), ownIds(10, 0);
            EXPECT_EQ(told.IsOnScreen(), p.xOk && p.yOk ? 1 : 0);
            EXPECT_EQ(told.UpdateActivation(toldIds, told.IsOnScreen()), want) << p.scrollX << " " << p.scrollY << " " << flags;
            EXPECT_EQ(own.UpdateActivation(ownIds), want) << p.scrollX << " " << p.scrollY << " " << flags;
            EXPECT_EQ(told.m_bInRange, want);
            EXPECT_EQ(own.m_bInRange, want);
            EXPECT_EQ(toldIds[3], want);
            EXPECT_EQ(toldIds, ownIds);
        }
}

TEST_F(CharaPlacedTest, OnceProcessedStaysActiveForGood) {
    for (int once : {0, 1}) {
        cEdChara e;
        e.m_cActionCond = static_cast<std::int8_t>(once);
        cChara c;
        Place(c, e);
        c.m_bAirborne = 0;  // standing
        std::vector<std::uint8_t> ids(60, 0);
        ASSERT_EQ(c.UpdateActivation(ids), 1);
        ASSERT_EQ(c.ShouldUpdate(ids), 1);
        stage.m_ScrollX.m_dPos = 1500;
        stage.m_ScrollY.m_dPos = 1500;
        EXPECT_EQ(c.UpdateActivation(ids), once);
        EXPECT_EQ(c.ShouldUpdate(ids), once);
        stage.m_ScrollX.m_dPos = stage.m_ScrollY.m_dPos = 0;
    }
}

TEST_F(CharaPlacedTest, UpdateCarriesWithTheAutoScroll) {
    struct Case {
        int compat, sync, flying, held;
        double wantX, wantY;
    };
    // Speeds before the update: 5 and 6; auto-scroll 1.5 and -2.
    const Case cases[] = {
        {0, 1, 0, 0, 1.5, 6},   // a walker keeps its falling speed
        {0, 1, 1, 0, 1.5, -2},
        {0, 1, 1, 1, 0, 0},     // scrolls held at their limits carry nothing
        {0, 0, 0, 0, 0, 6},
        {0, 0, 1, 0, 0, 0},
        {1, 1, 1, 0, 0, 0},
        {1, 1, 0, 0, 0, 6},
    };
    for (const Case& k : cases) {
        SystemData.m_bCompat212 = k.compat;
        stage.m_ScrollX.m_dAutoSpeed = 1.5;
        stage.m_ScrollY.m_dAutoSpeed = -2;
        stage.m_ScrollX.m_bHeld = stage.m_ScrollY.m_bHeld = k.held;
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(k.flying);
        e.m_cScrollSync = static_cast<std::int8_t>(k.sync);
        cChara c;
        Place(c, e);
        c.m_dSpeedX = 5;
        c.m_dSpeedY = 6;
        c.m_bDecelX = c.m_bDecelY = 0;
        c.m_bGravityOff = c.m_bHidden = 1;
        c.m_bAnimeRequest = 1;
        c.m_nHoldCount = 2;
        EXPECT_EQ(c.Update(0), 0);
        EXPECT_EQ(c.m_dSpeedX, k.wantX) << k.compat << k.sync << k.flying << k.held;
        EXPECT_EQ(c.m_dSpeedY, k.wantY) << k.compat << k.sync << k.flying << k.held;
        EXPECT_EQ(c.m_bDecelX + c.m_bDecelY, 2);
        EXPECT_EQ(c.m_bGravityOff + c.m_bHidden + c.m_bAnimeRequest, 0);
        EXPECT_EQ(c.m_nHoldCount, 1);
    }
}

namespace {

int Runs = 0;
int RemoveCalls = 0;
// Kind 2 counts its runs; kind 3 asks for the character's removal on its
// second run; kind 4 takes the character's HP.
void Count(cCharaBase&, cCmdRun&) { ++Runs; }
void RemoveOnSecond(cCharaBase& c, cCmdRun&) {
    ++Runs;
    if (++RemoveCalls == 2) c.m_bRemove = 1;
}
void Kill(cCharaBase& c, cCmdRun&) {
    ++Runs;
    c.m_nHp = 0;
}

cEdFlow Flow(int trigger, int kind, int time) {
    cEdFlow f;
    f.m_cTrigger = static_cast<std::int8_t>(trigger);
    cEdCmd cmd;
    cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
    cmd.m_nTime = static_cast<std::int16_t>(time);
    f.m_vCmd.push_back(cmd);
    return f;
}

}  // namespace

TEST_F(CharaPlacedTest, UpdateStepsFlowsAndEndsOnRemovalOrDeath) {
    CommandExecutorTable[2] = Count;
    CommandExecutorTable[3] = RemoveOnSecond;
    CommandExecutorTable[4] = Kill;
    struct Case {
        int kind, trigger, onlyDeath;
        std::vector<int> results;  // Update's result sub-step by sub-step
        int runs;
    };
    // One flow; a time of 1 tenth is 6 sub-steps at N = 1. A second flow of
    // kind 2 after it shows whether the update went on.
    const Case cases[] = {
        {2, 0, 0, {0, 0, 0, 0, 0, 0, 0}, 12},   // both run 6 times, then end
        {3, 0, 0, {0, 1}, 3},                  // removal ends the update at once
        {4, 0, 0, {1}, 1},                     // death ends it at once
        {4, 5, 0, {1}, 2},                     // a death flow goes on to the next flow
        {4, 0, 1, {0}, 0},                     // only death flows: nothing runs
        {4, 5, 1, {1}, 1},
    };
    for (const Case& k : cases) {
        cEdChara e;
        e.m_nHP = 10;
        e.m_vFlow = {Flow(k.trigger, k.kind, 1), Flow(0, 2, 1)};
        cChara c;
        Place(c, e);
        FlowContext.object = &c;
        for (cFlowRun& f : c.m_aFlowRun) f.Start();
        Runs = RemoveCalls = 0;
        for (std::size_t i = 0; i < k.results.size(); ++i)
            EXPECT_EQ(c.Update(k.onlyDeath), k.results[i]) << k.kind << k.trigger << k.onlyDeath << " step " << i;
        EXPECT_EQ(Runs, k.runs) << k.kind << k.trigger << k.onlyDeath;
        EXPECT_EQ(FlowContext.object, nullptr);
        if (k.kind == 2) {
            EXPECT_EQ(c.m_aFlowRun[0].m_bRunning, 0);
        }
    }
}

namespace {
void RequestFive(cCharaBase& c, cCmdRun&) {
    c.m_bAnimeRequest = 1;
    c.m_nAnimeRequestSeq = 5;
}
}  // namespace

TEST_F(CharaPlacedTest, UpdateChoosesTheAnimation) {
    CommandExecutorTable[6] = RequestFive;
    struct Case {
        int flying, request;
        double ownX;
        int want;
    };
    // The sequence before the update is 3.
    const Case cases[] = {
        {0, 1, 1.5, 5},  // a command's request wins
        {0, 0, 0, 0},    // standing: walking or flying base sequence
        {1, 0, 0, 2},
        {0, 0, 1.5, 3},  // moving: the current animation continues
    };
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(k.flying);
        if (k.request) e.m_vFlow = {Flow(0, 6, 1)};
        cChara c;
        Place(c, e);
        FlowContext.object = &c;
        for (cFlowRun& f : c.m_aFlowRun) f.Start();
        c.m_AnimeSeq.Set(3, 1);
        c.m_dOwnSpeedX = k.ownX;
        c.Update(0);
        EXPECT_EQ(c.m_AnimeSeq.Sequence(), k.want) << k.flying << k.request << k.ownX;
    }
}

TEST_F(CharaPlacedTest, MoveXResults) {
    struct Case {
        double x, own, impact, carry;
        int decel, limitMax;
        double wantX;
        int want;
        int stageSize = 2000;
    };
    // Body 16 wide; stage 2000 wide; deceleration 0.1 a sub-step.
    const Case cases[] = {
        {100, 3, 0, 1, 1, 2000, 103.9, 0},    // decelerated own speed plus the carry
        {100, 5, -2, 1, 0, 2000, 98, 0},      // knock-back alone
        {100, 20, 0, 0, 0, 2000, 116, 0},     // at most the maximum speed
        {2, -5, 0, 0, 0, 2000, 0, 4},         // the stage's left edge
        {1980, 10, 0, 0, 0, 2000, 1984, 4},   // the right edge
        {1484, 2, 0, 0, 0, 1500, 1486, 2},    // past the limit area
        // A stage narrower than the body: held to the right edge (-6), then
        // the second clamp holds it to the left edge.
        {5, 0, 0, 0, 0, 10, 0, 4, 10},
    };
    for (const Case& k : cases) {
        stage.m_ScrollX.m_nLimitMax = k.limitMax;
        stage.m_ScrollX.m_nStageSize = k.stageSize;
        cEdChara e;
        cChara c;
        Place(c, e);
        c.m_dX = k.x;
        c.m_dOwnSpeedX = k.own;
        c.m_dImpactX = k.impact;
        c.m_dSpeedX = k.carry;
        c.m_bDecelX = k.decel;
        EXPECT_EQ(c.MoveX(), k.want) << k.x << " " << k.own;
        EXPECT_NEAR(c.m_dX, k.wantX, 1e-9) << k.x << " " << k.own;
        EXPECT_NEAR(c.m_dRight, k.wantX + 15, 1e-9);
        EXPECT_EQ(c.m_HitArea1.m_dLeft, static_cast<int>(k.wantX) + 2);
    }
}

TEST_F(CharaPlacedTest, MoveYResults) {
    struct Case {
        int flying;
        double y, speed, own;
        int limitMax;
        double wantY;
        int want;
        int stageSize = 2000;
    };
    // Walking body 24 high, flying 16; stage 2000 high.
    const Case cases[] = {
        {0, 100, 3, 0, 2000, 103, 0},
        {0, 100, 0, 5, 2000, 100, 0},      // a walker's own vertical speed does nothing
        {0, 1975, 5, 0, 2000, 1976, 7},    // fell out of the stage
        {0, 1470, 8, 0, 1500, 1478, 7},    // below the limit area
        {0, 2, -5, 0, 2000, 0, 3},         // a walker above the stage stays
        {1, 100, 0, 5, 2000, 105, 0},
        {1, 1980, 0, 5, 2000, 1984, 8},    // left the stage at the bottom
        {1, 2, 0, -5, 2000, 0, 8},         // and at the top
        {1, 1480, 0, 6, 1500, 1486, 5},
        // A stage lower than the body: held to the bottom (-14), then the
        // second clamp holds it to the top.
        {0, 5, 0, 0, 10, 0, 7, 10},
    };
    for (const Case& k : cases) {
        stage.m_ScrollY.m_nLimitMax = k.limitMax;
        stage.m_ScrollY.m_nStageSize = k.stageSize;
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(k.flying);
        cChara c;
        Place(c, e);
        c.m_dY = k.y;
        c.m_dSpeedY = k.speed;
        c.m_dOwnSpeedY = k.own;
        c.m_bDecelY = 0;
        EXPECT_EQ(c.MoveY(), k.want) << k.flying << " " << k.y;
        EXPECT_DOUBLE_EQ(c.m_dY, k.wantY) << k.flying << " " << k.y;
    }
}

TEST_F(CharaPlacedTest, JumpFrameByFrame) {
    stage.m_nSubSteps = 2;
    cEdBlock ground;
    struct Case {
        int airborne, jumping, airCount, compat747, compat844;
        int startStep;  // the sub-step the jump begins, -1 none
        int giveUpStep; // the sub-step the command gives up, -1 none
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, -1},
        {1, 0, 0, 0, 0, -1, 8},   // in the air: gives up after four frames
        {0, 1, 0, 0, 0, -1, 8},   // a jump still under way
        {0, 1, 0, 0, 1, 0, -1},   // with the 8.44 switch only the air count matters
        {0, 0, 3, 0, 1, -1, 8},
        {1, 0, 0, 1, 0, -1, -1},  // the 7.47 switch waits without end
    };
    for (const Case& k : cases) {
        SystemData.m_bCompat747 = k.compat747;
        SystemData.m_bCompat844b = k.compat844;
        cEdChara e;
        cChara c;
        Place(c, e);
        c.m_bAirborne = k.airborne;
        c.m_bJumping = k.jumping;
        c.m_nAirCount = k.airCount;
        cEdCmd cmd;
        cCmdRun run;
        run.m_lpCmd = &cmd;
        run.m_dSpeed = -4;
        run.m_nUseTime = 20;
        run.Reset();
        int started = -1, gaveUp = -1;
        for (int step = 0; step < 12; ++step) {
            c.StartJump(run);
            if (started < 0 && c.m_dSpeedY == -4) started = step;
            if (gaveUp < 0 && run.m_nRemain == 0) gaveUp = step;
            ++run.m_nStep;
        }
        SCOPED_TRACE(testing::Message() << k.airborne << k.jumping << k.airCount << k.compat747 << k.compat844);
        EXPECT_EQ(started, k.startStep);
        EXPECT_EQ(gaveUp, k.giveUpStep);
        if (k.startStep >= 0) {
            EXPECT_EQ(c.m_bJumping + c.m_bJumped + run.m_bBegun, 3);
            // Landing ends the command.
            c.m_pGroundBlock = &ground;
            c.m_bCeilingHit = c.m_bKnockedBack = 1;
            c.StartJump(run);
            EXPECT_EQ(run.m_nRemain, 0);
            EXPECT_EQ(c.m_bCeilingHit + c.m_bKnockedBack, 0);
        }
    }
}

TEST_F(CharaPlacedTest, MarkBlinksInTheLastThirdOfEachCycle) {
    cEdChara e;
    cChara c;
    Place(c, e);
    std::vector<int> shown;
    for (int frame = 0; frame < 200; ++frame)
        if (c.StepMarkBlink()) shown.push_back(frame);
    std::vector<int> want;
    for (int frame = 0; frame < 200; ++frame)
        if (frame % 96 >= 64) want.push_back(frame);
    EXPECT_EQ(shown.size(), 64u);
    EXPECT_EQ(shown, want);
    EXPECT_EQ(shown.front(), 64);
    EXPECT_EQ(shown[31], 95);
    EXPECT_EQ(shown[32], 160);
}

TEST_F(CharaPlacedTest, CopyKeepsTheCarriedItemAndRangeState) {
    cEdChara e;
    e.m_cActionRange = 2;
    cItem item;
    item.m_bCarried = 1;
    item.m_Entry.m_nMarkNo = 9;
    cChara a;
    a.Setup(4, e, &item, 0, 0, 3);
    a.m_bInRange = 1;
    a.m_bRunBefore = 1;
    a.m_nMarkBlink = 70;
    cChara other;
    a.SetTarget(0, &other);
    const cChara b(a);
    cChara c;
    c = a;
    for (const cChara* copy : {&b, static_cast<const cChara*>(&c)}) {
        EXPECT_EQ(copy->m_nKey, 4);
        EXPECT_EQ(copy->m_sLevel, 3);
        EXPECT_EQ(copy->CarriesItem(), 1);
        EXPECT_EQ(copy->m_Item.m_Entry.m_nMarkNo, 9);
        EXPECT_EQ(std::vector<int>({copy->m_bInRange, copy->m_bRunBefore, copy->m_nMarkBlink, copy->m_bRangeOffX,
                                    copy->m_bRangeOffY}),
                  std::vector<int>({1, 1, 70, 1, 0}));
        EXPECT_EQ(copy->Target(0), nullptr);  // no links come along
    }
}

TEST_F(CharaPlacedTest, UpdateRemovesFlowsMarkedForDeletion) {
    cEdChara e;
    e.m_vFlow = {Flow(0, 2, 1), Flow(0, 2, 1), Flow(0, 2, 1)};
    e.m_vFlow[1].m_cFlowId = 5;
    cChara c;
    Place(c, e);
    c.m_aFlowRun[0].m_bDeleteMark = 1;
    c.m_aFlowRun[2].m_bDeleteMark = 1;
    c.Update(0);
    ASSERT_EQ(c.m_aFlowRun.size(), 1u);
    EXPECT_EQ(c.m_Chara.m_vFlow.size(), 1u);
    EXPECT_EQ(c.m_Chara.m_vFlow[0].m_cFlowId, 5);
    EXPECT_EQ(c.m_aFlowRun[0].m_nIndex, 0);
}
