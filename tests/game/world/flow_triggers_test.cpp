#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/effect_state.h"
#include "game/world/flow_triggers.h"
#include "game/world/shot.h"
#include "tests/game/world/flow_fixture.h"

using namespace flowtest;

namespace {

class FlowTriggersTest : public FlowFixture {};

}  // namespace

TEST_F(FlowTriggersTest, OnlyFlowsOfTheFiredKindStart) {
    cChara chara;
    Build(chara, {Flow(kTrigAlways), Flow(kTrigBlock), Flow(kTrigBlockBelow), Flow(kTrigBlock), Flow(kTrigNone)});
    chara.Trigger(kTrigBlock);
    EXPECT_EQ(Running(chara), "01010");
    // The flow context is cleared afterwards.
    EXPECT_EQ(FlowContext.object, nullptr);
    EXPECT_EQ(FlowContext.flow, nullptr);
}

// A flow whose condition fails at the first trigger of a frame and holds at
// the second, and a flow that is running at the first trigger and finished
// before the second: which switches let the second trigger start it.
TEST_F(FlowTriggersTest, TestedMarkFollowsTheSwitches) {
    struct Case {
        int compat523, compat734, compat860;
        bool failedFirst;  // else: running at the first trigger
        const char* want;
    };
    const Case cases[] = {
        {0, 0, 0, true, "1"},   // a failed test is not marked
        {0, 0, 1, true, "0"},   // 8.60: marked before the conditions
        {0, 1, 0, true, "0"},   // 7.34: marked before the running check
        {1, 0, 0, true, "1"},   // 5.23: no mark at all
        {1, 1, 0, true, "1"},
        {1, 0, 1, true, "1"},
        {0, 0, 0, false, "1"},  // the running flow was skipped unmarked
        {0, 0, 1, false, "1"},
        {0, 1, 0, false, "0"},  // marked although it was running
        {1, 1, 0, false, "1"},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat523 = c.compat523;
        SystemData.m_bCompat734 = c.compat734;
        SystemData.m_bCompat860 = c.compat860;
        cChara chara;
        cEdFlow flow = Flow(kTrigTouchChara);
        flow.m_vCond = {VarCond(1, 0, 1)};
        Build(chara, {flow});
        cFlowRun& run = chara.m_aFlowRun[0];
        if (c.failedFirst) {
            chara.Trigger(kTrigTouchChara);
            ASSERT_EQ(Running(chara), "0");
        } else {
            chara.m_anVar[1] = 1;
            chara.Trigger(kTrigTouchChara);
            ASSERT_EQ(Running(chara), "1");
            chara.ResetTriggerFlags();  // next frame: still running
            chara.Trigger(kTrigTouchChara);
            run.Finish(chara);
        }
        chara.m_anVar[1] = 1;
        chara.Trigger(kTrigTouchChara);
        EXPECT_EQ(Running(chara), c.want) << c.compat523 << c.compat734 << c.compat860 << c.failedFirst;
        // The next frame tests it afresh.
        run.Finish(chara);
        chara.ResetTriggerFlags();
        chara.Trigger(kTrigTouchChara);
        EXPECT_EQ(Running(chara), "1") << c.compat523 << c.compat734 << c.compat860 << c.failedFirst;
    }
}

TEST_F(FlowTriggersTest, AFlowStartsAtMostOncePerFrame) {
    cChara chara;
    Build(chara, {Flow(kTrigBlockBelow)});
    cFlowRun& run = chara.m_aFlowRun[0];
    chara.Trigger(kTrigBlockBelow);
    run.Finish(chara);
    chara.Trigger(kTrigBlockBelow);
    EXPECT_EQ(Running(chara), "0");
    // Paused and stopped flows never start.
    chara.ResetTriggerFlags();
    run.m_bPaused = 1;
    chara.Trigger(kTrigBlockBelow);
    EXPECT_EQ(Running(chara), "0");
    run.m_bPaused = 0;
    run.m_bStopped = 1;
    chara.Trigger(kTrigBlockBelow);
    EXPECT_EQ(Running(chara), "0");
}

TEST_F(FlowTriggersTest, AlwaysFlowsOfOneGroupExcludeEachOther) {
    cChara chara;
    Build(chara, {Flow(kTrigAlways, 0, 3), Flow(kTrigAlways, 0, 3), Flow(kTrigAlways), Flow(kTrigAlways, 0, 4)});
    chara.Trigger(kTrigAlways);
    EXPECT_EQ(Running(chara), "1011");
    EXPECT_EQ(chara.m_vbGroupRunning[3], 1);
    EXPECT_EQ(chara.m_vbGroupStarted[3], 1);
    // The first ends in the same frame: the group started in this frame.
    chara.m_aFlowRun[0].Finish(chara);
    chara.m_vbGroupRunning[3] = 0;
    chara.Trigger(kTrigAlways);
    EXPECT_EQ(Running(chara), "0011");
    // Next frame the group is free again.
    chara.ResetTriggerFlags();
    EXPECT_EQ(chara.m_vbGroupStarted[3], 0);
    chara.Trigger(kTrigAlways);
    EXPECT_EQ(Running(chara), "1011");
    // Groups bind only 常時 flows.
    cChara other;
    Build(other, {Flow(kTrigBlock, 0, 3), Flow(kTrigBlock, 0, 3)});
    other.m_vbGroupRunning[3] = 1;
    other.Trigger(kTrigBlock);
    EXPECT_EQ(Running(other), "11");
}

TEST_F(FlowTriggersTest, IdFilterSelectsFlows) {
    struct Case {
        int id;
        const char* want;
    };
    const Case cases[] = {{0, "111"}, {-1, "111"}, {2, "010"}, {3, "001"}, {5, "000"}};
    for (const Case& c : cases) {
        cChara chara;
        Build(chara, {Flow(kTrigAttackHit, 0), Flow(kTrigAttackHit, 2), Flow(kTrigAttackHit, 3)});
        chara.TriggerFlows(kTrigAttackHit, nullptr, c.id);
        EXPECT_EQ(Running(chara), c.want) << c.id;
    }
}

TEST_F(FlowTriggersTest, TargetOptionPutsTheOtherIntoTheSlot) {
    struct Case {
        int otherFacing;  // the condition asks for target 2 facing right
        bool giveOther;
        const char* want;
        int slotHoldsOther;
    };
    const Case cases[] = {{1, true, "1", 1}, {0, true, "0", 0}, {1, false, "0", 0}};
    for (const Case& c : cases) {
        cChara chara, kept, other;
        kept.m_nDirection = 0;
        other.m_nDirection = c.otherFacing;
        cEdFlow flow = Flow(kTrigTouchChara);
        flow.m_cInvolvedTarget = 1;
        flow.m_cInvolvedTargetNo = 1;
        cCond cond;
        cond.m_cKind = kCondStatus3;
        cond.m_cLeftWho = 2;
        cond.m_cLeftItem = 1;
        flow.m_vCond = {cond};
        Build(chara, {flow});
        chara.SetTarget(1, &kept);
        chara.TriggerFlows(kTrigTouchChara, c.giveOther ? &other : nullptr, 0);
        EXPECT_EQ(Running(chara), c.want) << c.otherFacing << c.giveOther;
        EXPECT_EQ(chara.Target(1), c.slotHoldsOther ? &other : &kept) << c.otherFacing << c.giveOther;
    }
}

TEST_F(FlowTriggersTest, StartDirectionFromTheInput) {
    struct Case {
        const char* script;
        int controlledBy, inputNo;
        int want;
    };
    const Case cases[] = {
        {"..d", 1, 0, 4},
        {"..l", 1, 0, 1},
        {"d..", 1, 0, 0},
        {"..Z", 1, 0, 0},
        // A player-operated character reads its own input; input 1 holds →.
        {"..d", 0, 1, 2},
        // A computer character reads input 0 whatever its number.
        {"..d", 1, 1, 4},
        // An input number without an input reads input 0.
        {"..d", 0, 7, 4},
    };
    for (const Case& c : cases) {
        InputVec.assign(2, cInput());
        for (cInput& input : InputVec) input.ResetCommandMatch();
        Feed(InputVec[0], c.script);
        Feed(InputVec[1], "rrr");
        cChara chara;
        Build(chara, {Flow(kTrigBlock)}, c.controlledBy);
        chara.m_nInputNo = c.inputNo;
        chara.Trigger(kTrigBlock);
        EXPECT_EQ(chara.m_aFlowRun[0].m_nStartDir, c.want) << c.script << " " << c.controlledBy << c.inputNo;
    }
}

// A 32-dot character falls from y = 0 under gravity 1 onto a solid row 3
// (y 96 to 127), frame by frame, one sub-step per frame. Its flows of the
// block triggers show when they fire.
TEST_F(FlowTriggersTest, FallingCharacterLandsAndFiresTheBlockTriggers) {
    std::vector<cEdBlock> blocks(8 * 8);
    for (cEdBlock& b : blocks) b.m_cBlockType = 0;
    for (int col = 0; col < 8; ++col) blocks[static_cast<std::size_t>((3 << 3) + col)].m_cBlockType = 1;
    stage.m_pBlocks = &blocks;
    stage.m_ScrollX.m_nRowShift = 3;
    stage.m_dGravity = 1;
    stage.m_dMaxSpeed = 16;

    cChara chara;
    Build(chara, {Flow(kTrigBlock), Flow(kTrigBlockAboveBelow), Flow(kTrigBlockAbove), Flow(kTrigBlockBelow)});
    chara.Setup(1, 1, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
    chara.m_dX = 40;
    chara.m_dY = 0;
    chara.m_bAirborne = 1;
    // y after each frame; the flows running after it.
    const double wantY[] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 64, 64};
    const char* wantFlows[] = {"0000", "0000", "0000", "0000", "0000", "0000",
                               "0000", "0000", "0000", "0000", "1101", "1101"};
    for (int frame = 0; frame < 12; ++frame) {
        chara.ResetTriggerFlags();
        chara.ApplyGravity();
        chara.ApplyMoveY(2);
        const cEdBlock* under = stage.BlockAt(static_cast<int>(chara.m_dX) >> 5, chara.m_nBottomRow);
        if (under && stage.TestSolid(*under, 0)) chara.LandOnBlock();
        EXPECT_DOUBLE_EQ(chara.m_dY, wantY[frame]) << frame + 1;
        EXPECT_EQ(Running(chara), wantFlows[frame]) << frame + 1;
        if (frame == 10) {
            EXPECT_EQ(chara.m_dBottom, 95);
            EXPECT_EQ(chara.m_bAirborne, 0);
        }
    }
}

TEST_F(FlowTriggersTest, HeadHitFiresTheUpperTriggers) {
    cChara chara;
    Build(chara, {Flow(kTrigBlock), Flow(kTrigBlockAboveBelow), Flow(kTrigBlockAbove), Flow(kTrigBlockBelow)});
    chara.m_dY = 70;
    chara.m_dSpeedY = -5;
    chara.HitBlockAbove();
    EXPECT_EQ(chara.m_dY, 96);
    EXPECT_EQ(Running(chara), "1110");
}

// Body attacks: the victim hears 1 to 4 with the attacker, or with the parent
// that the attacker credits; the parent hears 20 to 23 with the victim and
// only in its flows of the attacker's flow ID.
TEST_F(FlowTriggersTest, BodyAttackTriggersOnBothSides) {
    struct Case {
        int power, impact, damage, impactGiven, credit;
        const char* victim;  // flows of kinds 1, 2, 3, 4
        const char* parent;  // kinds 20, 21, 22, 23 with ID 2, then kind 20 with ID 3
    };
    const Case cases[] = {
        {5, 0, 3, 0, 0, "1100", "00000"},
        {5, 0, 0, 0, 0, "1000", "00000"},  // no damage taken: trigger 2 stays
        {5, 2, 3, 1, 0, "1111", "00000"},
        {0, 2, 0, 0, 0, "0010", "00000"},
        {5, 2, 3, 1, 1, "1111", "11110"},
        {-5, 0, 0, 0, 1, "1000", "10000"},
        {0, -2, 0, 1, 1, "0011", "00110"},
    };
    for (const Case& c : cases) {
        cChara victim, attacker, parent;
        std::vector<cEdFlow> flows;
        for (int kind = 1; kind <= 4; ++kind) {
            flows.push_back(Flow(kind));
            flows.back().m_cInvolvedTarget = 1;
            flows.back().m_cInvolvedTargetNo = static_cast<std::int8_t>(kind - 1);
        }
        Build(victim, flows);
        Build(parent, {Flow(kTrigDealtDamagePower, 2), Flow(kTrigDealtDamage, 2), Flow(kTrigDealtImpactSetting, 2),
                       Flow(kTrigDealtImpact, 2), Flow(kTrigDealtDamagePower, 3)});
        parent.m_Chara.m_vFlow[0].m_cInvolvedTarget = 1;
        attacker.m_Chara.m_nBodyPower = c.power;
        attacker.m_Chara.m_cBodyImpact = static_cast<std::int8_t>(c.impact);
        attacker.SetParent(&parent);
        attacker.m_bAttackToParent = c.credit;
        attacker.m_cParentFlowId = 2;
        victim.FireBodyAttackTriggers(attacker, c.damage, c.impactGiven);
        EXPECT_EQ(Running(victim), c.victim) << c.power << " " << c.impact << " " << c.credit;
        EXPECT_EQ(Running(parent), c.parent) << c.power << " " << c.impact << " " << c.credit;
        cCharaBase* other = c.credit ? static_cast<cCharaBase*>(&parent) : &attacker;
        for (int slot = 0; slot < 4; ++slot) {
            if (c.victim[slot] == '1') {
                EXPECT_EQ(victim.Target(static_cast<std::size_t>(slot)), other) << slot;
            }
        }
        if (c.parent[0] == '1') {
            EXPECT_EQ(parent.Target(0), &victim);
        }
    }
}

TEST_F(FlowTriggersTest, ShotAttackTriggersOnBothSides) {
    struct Case {
        int power, impact, damage, impactGiven, attack;
        const char* victim;   // kinds 1, 2, 3, 4
        const char* shooter;  // kinds 20, 21, 22, 23 with ID 2, then kind 20 with ID 3
    };
    const Case cases[] = {
        {4, 0, 4, 0, 0, "1100", "00000"},
        {4, 0, 4, 0, 1, "1100", "11000"},
        {4, 0, 0, 0, 1, "1000", "10000"},
        {0, 3, 0, 1, 1, "0011", "00110"},
        {0, 3, 0, 0, 1, "0010", "00100"},
        {0, 0, 0, 0, 1, "0000", "00000"},
    };
    for (const Case& c : cases) {
        cChara victim, shooter;
        Build(victim, {Flow(1), Flow(2), Flow(3), Flow(4)});
        Build(shooter, {Flow(kTrigDealtDamagePower, 2), Flow(kTrigDealtDamage, 2), Flow(kTrigDealtImpactSetting, 2),
                        Flow(kTrigDealtImpact, 2), Flow(kTrigDealtDamagePower, 3)});
        cShot shot;
        shooter.AddShot(&shot);
        shot.m_Shot.m_nPower = c.power;
        shot.m_Shot.m_cImpact = static_cast<std::int8_t>(c.impact);
        shot.m_bAttack = c.attack;
        shot.m_cValidFlowId = 2;
        victim.FireShotAttackTriggers(shot, c.damage, c.impactGiven);
        EXPECT_EQ(Running(victim), c.victim) << c.power << " " << c.impact << " " << c.attack;
        EXPECT_EQ(Running(shooter), c.shooter) << c.power << " " << c.impact << " " << c.attack;
        shooter.RemoveShot(&shot);
    }
}

TEST_F(FlowTriggersTest, ShotImpactFollowsFacingOrDisplacement) {
    struct Case {
        int direction, directed;
        double speedX, speedY;
        double wantX, wantY;
    };
    // Impact 4 with D = 1: (sqrt(513) - 1) / 2 = 10.82475166.
    const Case cases[] = {
        {0, 0, 5, 5, -10.82475166, 0},
        {1, 0, -5, 0, 10.82475166, 0},
        {0, 1, 0, 3, 0, 10.82475166},
        // Half of the impact on each axis: (sqrt(257) - 1) / 2 = 7.51560977.
        {1, 1, -2, -2, -7.51560977, -7.51560977},
    };
    for (const Case& c : cases) {
        cChara victim;
        victim.SetupFromEntry(nullptr, 0, 0, 0);
        cShot shot;
        shot.m_nDirection = c.direction;
        shot.m_bDirectedImpact = c.directed;
        shot.m_dSpeedX = c.speedX;
        shot.m_dSpeedY = c.speedY;
        shot.m_Shot.m_cImpact = 4;
        int out = -1;
        victim.ApplyShotImpact(shot, &out);
        EXPECT_EQ(out, 4);
        EXPECT_NEAR(victim.m_dImpactX, c.wantX, 1e-7) << c.direction << c.directed;
        EXPECT_NEAR(victim.m_dImpactY, c.wantY, 1e-7) << c.direction << c.directed;
        EXPECT_EQ(victim.m_bKnockedBack, 1);
    }
}

namespace {

// Counts the command runs of death flows in character variable 1 and of
// other flows in variable 2.
void CountRun(cCharaBase& chara, cCmdRun&) {
    ++chara.m_anVar[FlowContext.flow->m_lpDef->m_cTrigger == kTrigDeath ? 1 : 2];
}

class DeathStage : public TestStage {
public:
    int ApplyItem(cItem& item, cCharaBase& to) override {
        given = &item;
        receiver = &to;
        return itemResult;
    }
    cItem* given = nullptr;
    cCharaBase* receiver = nullptr;
    int itemResult = 0;
};

}  // namespace

TEST_F(FlowTriggersTest, DeathRunsTheDeathFlowsAndGivesScoreAndItem) {
    struct Case {
        int score, entryScore, stageClear, carried, itemResult;
        int want, wantScore;
        int effect, mode, wantEffect, wantStart;  // the vanish effect started
    };
    const Case cases[] = {
        {100, 50, 0, 0, 0, 0, 150, 2, 0, 2, 5},
        {999990, 50, 0, 0, 0, 0, 999999, 2, 1, 2, 9},  // reversed
        {10, -50, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {10, 5, 1, 0, 0, 1, 15, 2, 0, 1, 1},  // the stage is being cleared
        {10, 5, 0, 1, 1, 1, 15, 2, 0, 1, 1},  // the carried item clears it
        {10, 5, 0, 1, 0, 0, 15, 2, 0, 2, 5},
    };
    const std::vector<cCharaEffectState> savedA = CharaEffectTableA, savedB = CharaEffectTableB;
    CharaEffectTableA.assign(3, cCharaEffectState());
    CharaEffectTableB.assign(3, cCharaEffectState());
    CharaEffectTableA[1].m_nStart = 1;
    CharaEffectTableA[2].m_nStart = 5;
    CharaEffectTableB[2].m_nStart = 9;
    CommandExecutor saved = CommandExecutorTable[2];
    CommandExecutorTable[2] = CountRun;
    const int savedScore = SaveData.m_nScore;
    for (const Case& c : cases) {
        DeathStage deathStage;
        deathStage.m_ScrollX = stage.m_ScrollX;
        deathStage.m_ScrollY = stage.m_ScrollY;
        SetWorldStage(&deathStage);
        cChara player;
        deathStage.player = &player;
        deathStage.m_bStageClear = c.stageClear;
        deathStage.itemResult = c.itemResult;
        SaveData.m_nScore = c.score;

        cEdCmd count;
        count.m_cCmdKind = 2;
        count.m_nTime = 1;
        cEdFlow death = Flow(kTrigDeath);
        death.m_vCmd = {count};
        cEdFlow always = Flow(kTrigAlways);
        always.m_vCmd = {count};
        cChara chara, other;
        Build(chara, {death, always});
        chara.m_Chara.m_nScore = c.entryScore;
        chara.m_Item.m_bCarried = c.carried;
        chara.m_Chara.m_nDeathEffect = static_cast<std::int16_t>(c.effect);
        chara.m_Chara.m_cDeathEffectMode = static_cast<std::int8_t>(c.mode);
        chara.m_CharaEffect.Start(1, 0, 1);  // an effect that was running
        chara.Trigger(kTrigAlways);
        chara.SetTarget(0, &other);

        EXPECT_EQ(chara.Die(), c.want) << c.score << " " << c.stageClear << c.carried << c.itemResult;
        EXPECT_EQ(chara.m_anVar[1], 1);  // stepped once at once
        EXPECT_EQ(chara.m_anVar[2], 0);  // other flows wait
        EXPECT_EQ(SaveData.m_nScore, c.wantScore);
        EXPECT_EQ(deathStage.given, c.carried ? &chara.m_Item : nullptr);
        EXPECT_EQ(deathStage.receiver, c.carried ? &player : nullptr);
        EXPECT_EQ(chara.m_bDying, c.want ? 0 : 1);
        EXPECT_EQ(chara.Target(0), c.want ? &other : nullptr);
        EXPECT_EQ(chara.m_CharaEffect.m_nNumber, c.wantEffect);
        EXPECT_EQ(chara.m_CharaEffect.m_nStart, c.wantStart);
        EXPECT_EQ(chara.m_CharaEffect.m_nLoop, c.want ? 1 : 0);
        SetWorldStage(&stage);
    }
    CharaEffectTableA = savedA;
    CharaEffectTableB = savedB;
    SaveData.m_nScore = savedScore;
    CommandExecutorTable[2] = saved;
}

namespace {

void Mark(cCharaBase& chara, cCmdRun&) { ++chara.m_anVar[5]; }

}  // namespace

// One flow of every kind, each taking the other object into target slot 1:
// a trigger starts its own flow only. Flows of 25 run their instant commands
// at once and are finished when the trigger returns.
TEST_F(FlowTriggersTest, EachTriggerKindStartsItsOwnFlows) {
    CommandExecutor saved = CommandExecutorTable[22];
    CommandExecutorTable[22] = Mark;
    for (int kind = 0; kind <= 25; ++kind) {
        std::vector<cEdFlow> flows;
        for (int k = 0; k <= 26; ++k) {
            flows.push_back(Flow(k));
            flows.back().m_cInvolvedTarget = 1;
        }
        cEdCmd instant;
        instant.m_cCmdKind = 22;
        instant.m_cParallel = 1;
        flows[kTrigBeforeStage].m_vCmd = {instant};
        cChara chara, other;
        Build(chara, flows);
        chara.TriggerFlows(kind, &other, 0);
        std::string want(27, '0');
        if (kind != kTrigBeforeStage) want[static_cast<std::size_t>(kind)] = '1';
        EXPECT_EQ(Running(chara), want) << kind;
        EXPECT_EQ(chara.Target(0), &other) << kind;
        EXPECT_EQ(chara.m_anVar[5], kind == kTrigBeforeStage ? 1 : 0) << kind;
    }
    CommandExecutorTable[22] = saved;
}

// The kinds a character's flows answer follow its flow list through set-up,
// insertion, removal, copies and flows taken from another character; a
// trigger of a kind none answers starts nothing and still clears the
// context.
TEST_F(FlowTriggersTest, AnsweredKindsFollowTheFlowList) {
    const auto bit = [](int kind) { return std::uint32_t{1} << kind; };
    cChara chara;
    Build(chara, {Flow(kTrigBlock, 3), Flow(kTrigBlockBelow)});
    EXPECT_EQ(chara.m_nFlowTriggers, bit(kTrigBlock) | bit(kTrigBlockBelow));
    FlowContext.object = &chara;
    chara.Trigger(kTrigAttackHit);
    EXPECT_EQ(Running(chara), "00");
    EXPECT_EQ(FlowContext.object, nullptr);

    chara.SetupFlows({Flow(kTrigAttackHit)}, 1, -1);
    EXPECT_EQ(chara.m_nFlowTriggers, bit(kTrigBlock) | bit(kTrigBlockBelow) | bit(kTrigAttackHit));
    chara.Trigger(kTrigAttackHit);
    EXPECT_EQ(Running(chara), "001");

    chara.RemoveFlowsById(3);
    EXPECT_EQ(chara.m_nFlowTriggers, bit(kTrigBlockBelow) | bit(kTrigAttackHit));
    const cChara copy = chara;
    EXPECT_EQ(copy.m_nFlowTriggers, copy.FlowTriggerMask());
    EXPECT_EQ(copy.m_nFlowTriggers, bit(kTrigBlockBelow) | bit(kTrigAttackHit));

    cChara other;
    Build(other, {Flow(kTrigAlways)});
    other.SetFlows(chara);
    EXPECT_EQ(other.m_nFlowTriggers, other.FlowTriggerMask());
    chara.RemoveFlowsById(0);
    EXPECT_EQ(chara.m_nFlowTriggers, 0u);
}
