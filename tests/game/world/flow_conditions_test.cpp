#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/flow_conditions.h"
#include "game/world/flow_triggers.h"
#include "tests/game/world/flow_fixture.h"

using namespace flowtest;

namespace {

class FlowConditionsTest : public FlowFixture {};

cCond Cond(int kind, int who, int item, int op, int shortValue = 0, int value = 0) {
    cCond c;
    c.m_cKind = static_cast<std::int8_t>(kind);
    c.m_cLeftWho = static_cast<std::int8_t>(who);
    c.m_cLeftItem = static_cast<std::int8_t>(item);
    c.m_cCompare = static_cast<std::int8_t>(op);
    c.m_nLeftVarNo = static_cast<std::int16_t>(shortValue);
    c.m_nValue = value;
    return c;
}

}  // namespace

TEST_F(FlowConditionsTest, VariablesComparedByOperator) {
    struct Case {
        int kind, op, value, constant, want;
    };
    const Case cases[] = {
        {kCondCommonVar, 0, 5, 5, 1}, {kCondCommonVar, 0, 5, 6, 0}, {kCondCommonVar, 1, 5, 6, 1},
        {kCondStageVar, 2, 5, 5, 1},  {kCondStageVar, 2, 4, 5, 0},  {kCondStageVar, 3, 5, 5, 1},
        {kCondCharaVar, 4, 5, 5, 0},  {kCondCharaVar, 4, 6, 5, 1},  {kCondCharaVar, 5, 4, 5, 1},
        {kCondCharaVar, 6, -6, 3, 1}, {kCondCharaVar, 6, 7, 0, 1},  {kCondCharaVar, 6, 7, 3, 0},
        {kCondCharaVar, 7, 7, 0, 0},  {kCondCharaVar, 7, 7, -3, 1}, {kCondCharaVar, 7, -9, 3, 0},
        {kCondCharaVar, 8, 5, 5, 0},  // no such operator
        {0, 0, 5, 5, 0},              // no such kind
        {8, 0, 5, 5, 0},
    };
    cChara chara;
    Build(chara, {});
    SaveData.m_vCommon.assign(1001, 0);
    stage.m_vStageVars.assign(1000, 0);
    for (const Case& c : cases) {
        SaveData.m_vCommon[12] = stage.m_vStageVars[12] = chara.m_anVar[3] = c.value;
        cCond cond = Cond(c.kind, 0, 0, c.op, c.kind == kCondCharaVar ? 3 : 12, c.constant);
        EXPECT_EQ(TestCond(cond, chara), c.want) << c.kind << " " << c.op << " " << c.value << " " << c.constant;
    }
    // Without a stage there are no stage variables.
    SetWorldStage(nullptr);
    cCond cond = Cond(kCondStageVar, 0, 0, 0, 12, 0);
    EXPECT_EQ(TestCond(cond, chara), 0);
}

TEST_F(FlowConditionsTest, ListJudgeTypes) {
    struct Case {
        int judge;
        std::vector<int> holds;
        int want;
    };
    const Case cases[] = {
        {0, {}, 1},     {0, {1, 1}, 1}, {0, {1, 0}, 0}, {1, {}, 0}, {1, {0, 0}, 0},
        {1, {0, 1}, 1}, {2, {1}, 0},    {-1, {1}, 0},
    };
    cChara chara;
    Build(chara, {});
    for (const Case& c : cases) {
        std::vector<cCond> conds;
        for (int h : c.holds) conds.push_back(VarCond(1, h ? 0 : 1, 0));
        EXPECT_EQ(TestCondList(conds, c.judge, chara), c.want) << c.judge << " " << c.holds.size();
    }
}

TEST_F(FlowConditionsTest, FlowConditionsOncePassedHoldForGood) {
    for (int once : {0, 1}) {
        cChara chara;
        cEdFlow flow = Flow(kTrigBlock);
        flow.m_vCond = {VarCond(1, 0, 1)};
        flow.m_cCondOnce = static_cast<std::int8_t>(once);
        Build(chara, {flow, Flow(kTrigBlock)});
        cFlowRun& run = chara.m_aFlowRun[0];
        EXPECT_EQ(TestFlowConditions(run, chara), 0);
        EXPECT_EQ(run.m_bPassedOnce, 0);
        chara.m_anVar[1] = 1;
        EXPECT_EQ(TestFlowConditions(run, chara), 1);
        EXPECT_EQ(run.m_bPassedOnce, 1);
        chara.m_anVar[1] = 0;
        EXPECT_EQ(TestFlowConditions(run, chara), once) << once;
        // No conditions: holds.
        EXPECT_EQ(TestFlowConditions(chara.m_aFlowRun[1], chara), 1);
    }
}

TEST_F(FlowConditionsTest, StatusCondition2ReadsFlagsAndScrollSwitches) {
    struct Case {
        int who, item, op, compared, want;
    };
    const Case cases[] = {
        {0, 1, 0, 1, 1},  // 透明
        {0, 2, 0, 0, 1},  // 向き固定
        {0, 3, 0, 2, 1},  // 飛行
        {0, 4, 2, 1, 1},  // 無敵
        {0, 5, 4, 2, 1},  // 巨大化 3 > 2
        {0, 6, 1, 1, 0},  // オートスクロールとシンクロ
        {0, 0, 0, 0, 0},  // no such item
        {0, 7, 0, 0, 0},
        {2, 5, 0, 4, 1},  // target 2
        {3, 5, 0, 0, 0},  // empty slot
        {5, 0, 0, 1, 1},  // horizontal auto-scroll
        {5, 1, 0, 0, 1},  // vertical auto-scroll
        {5, 2, 0, 0, 0},
    };
    cChara chara, target;
    Build(chara, {});
    chara.m_Chara.m_cTransparent = 1;
    chara.m_Chara.m_cFixedFacing = 0;
    chara.m_Chara.m_cFlying = 2;
    chara.m_Chara.m_cInvincible = 2;
    chara.m_Chara.m_cScale = 3;
    chara.m_Chara.m_cScrollSync = 1;
    target.m_Chara.m_cScale = 4;
    chara.SetTarget(1, &target);
    stage.m_bAutoScrollX = 1;
    for (const Case& c : cases) {
        const cCond cond = Cond(kCondStatus2, c.who, c.item, c.op, c.compared);
        EXPECT_EQ(chara.TestStatusCondition2(cond), c.want) << c.who << " " << c.item;
    }
}

TEST_F(FlowConditionsTest, StatusCondition3States) {
    struct Case {
        int who, state, negate, want;
    };
    const Case cases[] = {
        {0, 0, 0, 0},  {0, 1, 0, 1}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 1},
        // An empty slot is false for states 0 to 3, negated or not.
        {2, 1, 0, 0},  {2, 1, 1, 0}, {2, 2, 1, 0},
        // 存在している: an empty slot does not exist; a dying one neither.
        {2, 4, 0, 0},  {2, 4, 1, 1}, {1, 4, 0, 1}, {3, 4, 0, 0}, {0, 4, 0, 1}, {0, 4, 1, 0},
        {0, 5, 0, 0},  {0, 5, 1, 0},  // no such state
    };
    cChara chara, left, dying;
    Build(chara, {});
    left.m_nDirection = 0;
    dying.m_bDying = 1;
    chara.SetTarget(0, &left);
    chara.SetTarget(2, &dying);
    for (const Case& c : cases) {
        const cCond cond = Cond(kCondStatus3, c.who, c.state, c.negate);
        EXPECT_EQ(chara.TestStatusCondition3(cond), c.want) << c.who << " " << c.state << " " << c.negate;
    }
}

TEST_F(FlowConditionsTest, StatusCondition3OnBlockAndOnScreen) {
    struct Case {
        int flying, riding, jumping, airborne, want;
    };
    const Case onBlock[] = {{0, 0, 0, 0, 1}, {1, 1, 0, 0, 0}, {0, 1, 1, 1, 1}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}};
    for (const Case& c : onBlock) {
        cChara chara;
        Build(chara, {});
        chara.m_bAirborne = c.airborne;
        chara.m_bFlying = c.flying;
        chara.m_bRiding = c.riding;
        chara.m_bJumping = c.jumping;
        EXPECT_EQ(chara.TestStatusCondition3(Cond(kCondStatus3, 0, 2, 0)), c.want)
            << c.flying << c.riding << c.jumping << c.airborne;
    }
    // On screen (scroll 0): a player-operated character tests its position,
    // a computer character the flag that stage play keeps.
    struct ScreenCase {
        int controlledBy, onScreenFlag, x, want;
    };
    const ScreenCase onScreen[] = {{0, 0, 100, 1}, {0, 1, 700, 0}, {1, 1, 700, 1}, {1, 0, 100, 0}};
    for (const ScreenCase& c : onScreen) {
        cChara chara;
        Build(chara, {}, c.controlledBy);
        chara.m_dX = c.x;
        chara.m_dRight = c.x + 31;
        chara.m_dY = 100;
        chara.m_dBottom = 131;
        chara.m_bOnScreen = c.onScreenFlag;
        EXPECT_EQ(chara.TestStatusCondition3(Cond(kCondStatus3, 0, 3, 0)), c.want) << c.controlledBy << c.x;
    }
}

// This character: 32 by 32 at (100, 100), so its screen rectangle is 100 to
// 131 on both axes (scroll 0). The other: 32 by 32 at (x, y).
TEST_F(FlowConditionsTest, DistanceBandsAndCircle) {
    struct Case {
        int shape, facing, hbl, dots, op;
        double x, y;
        int want;
    };
    const Case cases[] = {
        // 横 2 hbl: band 68 to 164.
        {0, 1, 2, 0, 0, 164, 100, 1},
        {0, 1, 2, 0, 0, 165, 100, 0},
        {0, 1, 2, 0, 0, 37, 100, 1},
        {0, 1, 2, 0, 0, 36, 100, 0},
        {0, 1, 2, 0, 1, 36, 100, 1},
        {0, 1, 2, 0, 2, 36, 100, 0},
        // 2 hbl less 1 dot: band 69 to 163.
        {0, 1, 2, -1, 0, 164, 100, 0},
        // 横 0: the character's own width, 100 to 132.
        {0, 1, 0, 0, 0, 132, 100, 1},
        {0, 1, 0, 0, 0, 133, 100, 0},
        // 前 facing right: 116 to 164; facing left: 68 to 116.
        {1, 1, 2, 0, 0, 60, 100, 0},
        {1, 0, 2, 0, 0, 60, 100, 1},
        {1, 1, 2, 0, 0, 160, 100, 1},
        // 後 is the reverse.
        {2, 1, 2, 0, 0, 60, 100, 1},
        {2, 0, 2, 0, 0, 160, 100, 1},
        {2, 0, 2, 0, 0, 60, 100, 0},
        // 縦 and 前Y on the vertical axis.
        {3, 1, 2, 0, 0, 100, 164, 1},
        {3, 1, 2, 0, 0, 100, 165, 0},
        {4, 1, 2, 0, 0, 100, 40, 0},
        {4, 0, 2, 0, 0, 100, 40, 1},
        {5, 1, 2, 0, 0, 100, 40, 1},
        // 円 2 hbl: centre distance 32 holds, 33 does not.
        {6, 1, 2, 0, 0, 132, 100, 1},
        {6, 1, 2, 0, 0, 133, 100, 0},
        {6, 1, 2, 0, 0, 122, 124, 0},  // 22 and 24: 32.6
        {6, 1, 2, 0, 0, 119, 124, 1},  // 19 and 24: 30.6
        {6, 1, 0, -5, 0, 100, 100, 0},  // a negative range holds nothing
        {7, 1, 2, 0, 0, 100, 100, 0},   // no such shape: outside
        {7, 1, 2, 0, 1, 100, 100, 1},
    };
    for (const Case& c : cases) {
        cChara chara, other;
        Build(chara, {});
        chara.Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, c.facing, 0, 0);
        chara.m_dX = chara.m_dY = 100;
        other.Setup(2, 1, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
        other.m_dX = c.x;
        other.m_dY = c.y;
        other.m_dBottom = c.y + 31;
        stage.player = &other;
        cCond cond;
        cond.m_cKind = kCondDistance;
        cond.m_cShape = static_cast<std::int8_t>(c.shape);
        cond.m_nValue = c.hbl;
        cond.m_nRightVarNo = static_cast<std::int16_t>(c.dots);
        cond.m_cCompare = static_cast<std::int8_t>(c.op);
        EXPECT_EQ(TestCond(cond, chara), c.want) << c.shape << " " << c.facing << " " << c.x << "," << c.y;
    }
}

TEST_F(FlowConditionsTest, DistanceSwitchesAndSubjects) {
    struct Case {
        int compat732, compat781, replay, who;
        int want;
    };
    // The other stands above with its picture 8 dots higher than its body
    // (offset 8, body 24 high): its screen bottom is 84, the band of 縦 1 hbl
    // starts at 84. Its stale screen rectangle says it is far away.
    const Case cases[] = {
        {0, 0, 0, 0, 1},
        {1, 0, 0, 0, 0},    // plain span: its far end is 76
        {0, 1, 0, 0, 0},    // stale rectangle
        {0, 0, 781, 0, 0},  // a replay of 7.81 keeps the stale rectangle
        {0, 0, 782, 0, 1},
        {0, 0, 0, 1, 1},    // target slot 1 holds it too
        {0, 0, 0, 2, 0},    // an empty slot
        {0, 0, 0, 5, 0},    // no such subject
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat732 = c.compat732;
        SystemData.m_bCompat781 = c.compat781;
        stage.m_nReplayVersion = c.replay;
        cChara chara, other;
        Build(chara, {});
        chara.Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
        chara.m_dX = chara.m_dY = 100;
        other.Setup(2, 1, 0, 0, 0, nullptr, 0, 0, 8, 32, 24, 32, 32, 1, 0, 0);
        other.m_dX = 100;
        other.m_dY = 61;
        other.m_dBottom = 84;
        other.m_rcScreen[1] = 400;
        other.m_rcScreen[3] = 431;
        stage.player = &other;
        chara.SetTarget(0, &other);
        cCond cond;
        cond.m_cKind = kCondDistance;
        cond.m_cLeftWho = static_cast<std::int8_t>(c.who);
        cond.m_cShape = 3;
        cond.m_nValue = 1;
        EXPECT_EQ(TestCond(cond, chara), c.want) << c.compat732 << c.compat781 << " " << c.replay << " " << c.who;
    }
}

TEST_F(FlowConditionsTest, KeyCursorsWalkTheRuns) {
    // Z history after "..ZZZ.": released 1, held 3, released 2.
    Feed(InputVec[0], "..ZZZ.");
    cKeyCursors cursors(InputVec[0]);
    cKeyCursor& z = cursors.cursor[kZ];
    EXPECT_EQ(z.index, 0);
    EXPECT_EQ(z.length, 1);
    struct Step {
        int n, index, length;
        bool moved;
    };
    const Step steps[] = {
        {-1, 1, 3, true},   // ends at 0: the whole older run
        {-2, 1, 1, true},
        {-3, 2, 0, true},   // the start of the oldest stored run
        {-1, 31, 0, true},  // the empty runs lead to the 32nd, no further
        {-1, 31, 0, false},
        {2, 2, 2, true},
        {1, 1, 1, true},    // toward the present into the newer run
        {9, 0, 1, true},    // never past the newest
        {1, 0, 1, false},
    };
    for (const Step& s : steps) {
        const bool moved = ShiftKeyCursors(cursors, s.n);
        EXPECT_EQ(z.index, s.index) << s.n;
        EXPECT_EQ(z.length, s.length) << s.n;
        EXPECT_EQ(moved, s.moved) << s.n;
    }
}

TEST_F(FlowConditionsTest, KeySequencesMatchTheInput) {
    using Keys = std::vector<std::pair<int, int>>;
    struct Case {
        const char* script;
        std::vector<cEdKeyCond> conds;
        int slack, compat668, facing;
        int want;
    };
    const cEdKeyCond down = KeyCond(Keys{{kDown, 1}}, 1, 10);
    const cEdKeyCond right = KeyCond(Keys{{kRight, 1}}, 1, 10);
    const cEdKeyCond z = KeyCond(Keys{{kZ, 1}}, 1, 10);
    const Case cases[] = {
        {"...dddrr", {down, right}, 0, 0, 1, 1},
        {"...ddd.rr", {down, right}, 0, 0, 1, 0},  // a gap needs slack
        {"...ddd.rr", {down, right}, 1, 0, 1, 1},
        {"...ddd..rr", {down, right}, 1, 0, 1, 0},
        {"...rrddd", {down, right}, 3, 0, 1, 0},  // wrong order
        {"...dddrr", {KeyCond(Keys{{kDown, 1}}, 5, 10), right}, 3, 0, 1, 0},  // pressed too briefly
        {"...dddrr", {KeyCond(Keys{{kDown, 1}}, 5, 10, 1), right}, 0, 0, 1, 1},  // 1～∞
        {"rrrrrrrrrrrr", {right}, 0, 0, 1, 0},  // held 12 frames, range 1 to 10
        // Double tap: a single press does not count twice unless 6.68.
        {"..ZZ.ZZ", {z, z}, 1, 0, 1, 1},
        {"..ZZZ", {z, z}, 2, 0, 1, 0},
        {"..ZZZ", {z, z}, 2, 1, 1, 1},
        {"..ZZZ", {z, z}, 0, 1, 1, 0},
        // Pressed then released.
        {"..ZZ..", {z, KeyCond(Keys{{kZ, 2}})}, 0, 0, 1, 1},
        {"..ZZ", {z, KeyCond(Keys{{kZ, 2}})}, 0, 0, 1, 0},
        // Judge types over ← and Z.
        {"..ll", {KeyCond(Keys{{kLeft, 1}, {kZ, 1}}, 1, 10, 0, 0)}, 0, 0, 1, 0},
        {"..ll", {KeyCond(Keys{{kLeft, 1}, {kZ, 1}}, 1, 10, 0, 1)}, 0, 0, 1, 1},
        {"..ll", {KeyCond(Keys{{kLeft, 1}, {kZ, 1}}, 1, 10, 0, 2)}, 0, 0, 1, 1},
        {"..YY", {KeyCond(Keys{{kLeft, 1}, {kZ, 1}}, 1, 10, 0, 0)}, 0, 0, 1, 1},
        {"..YY", {KeyCond(Keys{{kLeft, 1}, {kZ, 1}}, 1, 10, 0, 2)}, 0, 0, 1, 0},
        {"..YY", {KeyCond(Keys{{kLeft, 1}, {kZ, 1}}, 1, 10, 0, 3)}, 0, 0, 1, 0},
        // → read as front: a character facing left reads ←.
        {"..ll", {KeyCond(Keys{{kRight, 1}}, 1, 10, 0, 0, 1)}, 0, 0, 0, 1},
        {"..ll", {KeyCond(Keys{{kRight, 1}}, 1, 10, 0, 0, 1)}, 0, 0, 1, 0},
        {"..rr", {KeyCond(Keys{{kRight, 1}}, 1, 10, 0, 0, 0)}, 0, 0, 0, 1},
        // Neutral keys.
        {"dd..", {KeyCond(Keys{{kNeutral, 1}, {kButtonNeutral, 1}})}, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat668 = c.compat668;
        InputVec[0].ResetCommandMatch();
        Feed(InputVec[0], c.script);
        cChara chara;
        cEdFlow flow = Flow(kTrigBlock);
        flow.m_vKeyCond = c.conds;
        Build(chara, {flow});
        chara.m_nDirection = c.facing;
        cFlowRun& run = chara.m_aFlowRun[0];
        EXPECT_EQ(chara.MatchKeySequence(run, run.m_vKeyConds, c.slack), c.want)
            << c.script << " conds " << c.conds.size() << " slack " << c.slack << " compat " << c.compat668;
    }
}

// Frame by frame: the input of the frame, the trigger, and the flow ended at
// the end of the frame. "1" marks the frames in which the flow started.
TEST_F(FlowConditionsTest, HeldKeysRestartFlowsOnlyWhenAllowed) {
    struct Case {
        int trigger, keyRepeat, compat873;
        const char* want;
    };
    const char* script = ".ZZZ.Z";
    const Case cases[] = {
        {kTrigAlways, 0, 0, "010001"},
        {kTrigAlways, 1, 0, "011101"},
        // A flow of another kind forgets the held keys when it ends, unless 8.73.
        {kTrigBlock, 0, 0, "011101"},
        {kTrigBlock, 0, 1, "010001"},
        {kTrigBlock, 1, 1, "011101"},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat873 = c.compat873;
        InputVec[0].ResetCommandMatch();
        cChara chara;
        cEdFlow flow = Flow(c.trigger);
        flow.m_vKeyCond = {KeyCond({{kZ, 1}}, 1, 1, 1)};
        flow.m_cKeyRepeat = static_cast<std::int8_t>(c.keyRepeat);
        Build(chara, {flow});
        std::string started;
        for (const char* f = script; *f; ++f) {
            FeedFrame(InputVec[0], *f);
            chara.ResetTriggerFlags();
            chara.Trigger(c.trigger);
            started += chara.m_aFlowRun[0].m_bRunning ? '1' : '0';
            chara.m_aFlowRun[0].Finish(chara);
        }
        EXPECT_EQ(started, c.want) << c.trigger << c.keyRepeat << c.compat873;
    }
}

// While the keys of a 常時 flow stay held after its start, the other 常時
// flows of its group wait.
TEST_F(FlowConditionsTest, HeldKeysKeepTheGroupBlocked) {
    cChara chara;
    cEdFlow keyed = Flow(kTrigAlways, 0, 3);
    keyed.m_vKeyCond = {KeyCond({{kZ, 1}}, 1, 1, 1)};
    Build(chara, {keyed, Flow(kTrigAlways, 0, 3)});
    std::string trace;
    for (char f : std::string(".ZZ.")) {
        FeedFrame(InputVec[0], f);
        chara.ResetTriggerFlags();
        chara.Trigger(kTrigAlways);
        trace += Running(chara) + " ";
        for (cFlowRun& r : chara.m_aFlowRun) r.Finish(chara);
        // The end of the update frees the finished groups.
        for (std::size_t g = 0; g < chara.m_vbGroupFinished.size(); ++g)
            if (chara.m_vbGroupFinished[g]) chara.m_vbGroupRunning[g] = chara.m_vbGroupFinished[g] = 0;
    }
    EXPECT_EQ(trace, "01 10 00 01 ");
}

TEST_F(FlowConditionsTest, StatusConditionOfKind4) {
    cChara chara;
    Build(chara, {});
    chara.m_Chara.m_nHP = 20;
    chara.m_nHp = 7;
    struct Case {
        int op, value, want;
    };
    const Case cases[] = {{0, 7, 1}, {2, 8, 0}, {5, 8, 1}};
    for (const Case& c : cases) {
        cCond cond;
        cond.m_cKind = kCondStatus;
        cond.m_cLeftItem = 1;  // HP
        cond.m_cCompare = static_cast<std::int8_t>(c.op);
        cond.m_nValue = c.value;
        EXPECT_EQ(TestCond(cond, chara), c.want) << c.op << " " << c.value;
    }
}
