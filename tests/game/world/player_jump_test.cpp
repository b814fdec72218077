#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/records/command.h"
#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 1; }
};

constexpr int kJumpKind = 10;

// The jump command's executor as the movement commands run it.
void Jump(cCharaBase& c, cCmdRun& run) {
    c.StartJump(run);
    ++run.m_nStep;
}

// What happened in a run of sub-steps.
struct Trace {
    std::vector<int> starts;  // sub-steps in which a jump began
    std::vector<int> lands;   // sub-steps that ended on the floor
    double peak = 0;          // highest rise above the floor, dots
};

// A walking player (body 16x24) standing on a floor whose top is y 416, with
// one running flow holding one jump command.
class PlayerJumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = 4000;
            s->m_nLimitMax = 4000;
            s->m_nStageSize = 4000;
        }
        stage.m_dGravity = 0.5;
        stage.m_dMaxSpeed = 32;
        before = SetWorldStage(&stage);
        savedSystem = SystemData;
        savedInput = InputVec;
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
        CommandExecutorTable[kJumpKind] = Jump;
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData = savedSystem;
        InputVec = savedInput;
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        FlowContext = cFlowContext();
    }

    // Sets the player up with a jump command of the given parameters; the
    // use time is replaced when useTime is not negative.
    void Make(std::vector<std::int32_t> params, int keyConds, int useTime = -1) {
        cEdChara e;
        e.m_cControl = 0;
        cEdFlow f;
        cEdCmd cmd;
        cmd.m_cCmdKind = kJumpKind;
        cmd.m_vnParam = std::move(params);
        f.m_vCmd.push_back(cmd);
        // Each key condition asks for button 1 (key 11) to be held.
        for (int i = 0; i < keyConds; ++i) {
            f.m_vKeyCond.emplace_back();
            f.m_vKeyCond.back().m_vcKey[11] = 1;
        }
        e.m_vFlow = {f};
        p.Setup(0, e, 0, 0);
        p.m_dX = 1000;
        p.m_dY = 392;
        p.OnMovedX();
        p.OnMovedY();
        p.m_pGroundBlock = &floor;
        p.m_bAirborne = 0;
        cCmdRun& run = Run();
        if (useTime >= 0) run.m_nUseTime = useTime;
        FlowContext.object = &p;
        p.m_aFlowRun[0].Start();
        FlowContext = cFlowContext();
    }
    cCmdRun& Run() { return p.m_aFlowRun[0].m_vCmds[0]; }

    // One sub-step as stage play runs it: the update (which steps the jump
    // command), gravity, the vertical move and the floor.
    void SubStep(int index) {
        stage.m_nSubStep = index % stage.SubSteps() + 1;
        const double speedBefore = p.m_dSpeedY;
        p.Update(0);
        if (p.m_dSpeedY < 0 && speedBefore >= 0) trace.starts.push_back(index);
        if (!p.IsOnGround() || p.m_dSpeedY < 0) p.ApplyGravity();
        p.MoveY();
        if (p.m_dBottom >= 416) {
            p.m_dY = 392;
            p.OnMovedY();
            p.m_dSpeedY = 0;
            p.m_bAirborne = p.m_bJumping = p.m_bJumped = p.m_bKnockedBack = p.m_bCeilingHit = 0;
            p.m_pGroundBlock = &floor;
            trace.lands.push_back(index);
        } else if (p.m_dBottom < 415) {
            p.m_pGroundBlock = nullptr;
            p.m_bAirborne = 1;
        }
        trace.peak = std::max(trace.peak, 392 - p.m_dY);
    }
    void Run(int from, int to) {
        for (int i = from; i < to; ++i) SubStep(i);
    }

    TestStage stage;
    cWorldStage* before = nullptr;
    cSystemData savedSystem;
    std::vector<cInput> savedInput;
    CommandExecutor savedTable[kCommandKinds] = {};
    cEdBlock floor;
    cPlayer p;
    Trace trace;
};

}  // namespace

TEST_F(PlayerJumpTest, FixedJumpReachesItsHeightAndJumpsAgainAfterLanding) {
    // Height 4 half blocks: initial speed -8.2539; 16 sub-steps of rise make
    // 64.06 dots; the player is back on the floor in sub-step 32 and, the
    // command still running, jumps again two sub-steps later.
    Make({0, 0, 4, 0, 0}, 0, 60);
    EXPECT_NEAR(Run().m_dSpeed, -8.2539053, 1e-6);
    Run(0, 60);
    EXPECT_EQ(trace.starts, std::vector<int>({0, 34}));
    EXPECT_EQ(trace.lands, std::vector<int>({32}));
    EXPECT_NEAR(trace.peak, 64.0625, 1e-3);
}

TEST_F(PlayerJumpTest, TheUseTimeIsTheTimeToTheApex) {
    // CalcJumpFrames: apex after 17 sub-steps, 17 / 6 + 1 = 3 tenths = 18 sub-steps.
    Make({0, 0, 4, 0, 0}, 0);
    EXPECT_EQ(Run().m_nUseTime, 18);
    Run(0, 40);
    EXPECT_EQ(trace.starts, std::vector<int>({0}));
    EXPECT_EQ(trace.lands, std::vector<int>({32}));
    EXPECT_EQ(p.m_aFlowRun[0].m_bRunning, 0);
}

TEST_F(PlayerJumpTest, StartRules) {
    struct Case {
        int subSteps, riding, forbidden, airborne, knockedBack, jumping, compat;
        std::vector<int> starts;
        double speed;  // speed of the first start, 0 none
    };
    const double v1 = -8.2539053;  // height 4 at N = 1
    const double v2 = -8.2539053;  // gravity per sub-step is the stage's: the same
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0, {0}, v1},
        {2, 0, 0, 0, 0, 0, 0, {0}, v2},
        {2, 1, 0, 0, 0, 0, 0, {1}, v2},           // off a block character: the frame's last sub-step
        {1, 1, 0, 0, 0, 0, 0, {0}, v1},
        {2, 0, 1, 0, 0, 0, 0, {}, 0},              // "ジャンプ禁止" under the player
        {2, 0, 0, 1, 0, 0, 0, {}, 0},              // in the air
        {2, 0, 0, 0, 1, 0, 0, {1}, v2},            // knocked back: standing clears it first
        {2, 0, 0, 0, 0, 1, 0, {}, 0},              // a jump is under way
        {2, 0, 0, 0, 0, 1, 1, {0}, v2},            // with the 8.44 switch the jump flag does not stop it
        {2, 1, 0, 0, 0, 0, 1, {1}, v2 * 1.0199999809265137},
    };
    for (const Case& k : cases) {
        stage.m_nSubSteps = k.subSteps;
        SystemData.m_bCompat844a = 0;
        Make({0, 0, 4, 0, 0}, 0, 60);
        SystemData.m_bCompat844a = k.compat;
        p.m_bRiding = k.riding;
        if (k.riding) p.m_pGroundBlock = nullptr;
        p.m_bJumpForbidden = k.forbidden;
        p.m_bAirborne = k.airborne;
        p.m_bKnockedBack = k.knockedBack;
        p.m_bJumping = k.jumping;
        trace = Trace();
        double first = 0;
        for (int i = 0; i < 8; ++i) {
            stage.m_nSubStep = i % k.subSteps + 1;
            const double before = p.m_dSpeedY;
            p.Update(0);
            if (first == 0 && p.m_dSpeedY < 0 && before >= 0) {
                first = p.m_dSpeedY;
                trace.starts.push_back(i);
            }
            if (k.forbidden) {
                EXPECT_EQ(p.m_nJumpHold, 0);
            }
        }
        SCOPED_TRACE(testing::Message() << k.subSteps << k.riding << k.forbidden << k.airborne << k.knockedBack
                                        << k.jumping << k.compat);
        EXPECT_EQ(trace.starts, k.starts);
        EXPECT_NEAR(first, k.speed, 1e-6);
        if (!k.starts.empty()) {
            EXPECT_EQ(p.m_bRiding, 0);
        }
        // The 8.44 switch marks a jump under way even when none begins.
        if (k.compat) {
            EXPECT_EQ(p.m_bJumping, 1);
        }
    }
}

namespace {

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

// Button 1, the jump key of the flow's key condition, pressed or not.
void PressJump(bool down) { InputVec[0].m_nButtons = down ? 1 : 0; }

}  // namespace

TEST_F(PlayerJumpTest, KeyHeldJumpFrameByFrame) {
    struct Case {
        int useTime;
        std::vector<int> keyDown;  // sub-steps in which the key is down
        std::vector<int> starts, lands;
        double peak;
        int remainAtEnd;  // the command's sub-steps left after the last sub-step
    };
    // Height 4: initial speed -8.2539, rising 16 sub-steps to 64.06 dots.
    const Case cases[] = {
        // Released after one sub-step: the rise goes on at 30 % of -7.7539;
        // on the floor with the key up the command ends.
        {18, {0}, {0}, {12}, 12.0586, 0},
        // Held past the apex: the full height; held on landing, no new jump
        // begins; let go while standing, the command ends.
        {80, Range(0, 40), {0}, {32}, 64.0625, 0},
        // Let go in the air and pressed again before landing: the press
        // does not carry over into a jump, and a held key keeps the command.
        {80, [] {
             std::vector<int> v = Range(5, 44);
             v.insert(v.begin(), 0);
             return v;
         }(),
         {0}, {12}, 12.0586, 36},
        // The key is not down: nothing, and standing with the key up ends
        // the command at once.
        {18, {}, {}, {}, 0, 0},
    };
    for (const Case& k : cases) {
        Make({1, 0, 4, 0, 0}, 1, k.useTime);
        trace = Trace();
        for (int i = 0; i < 44; ++i) {
            PressJump(std::find(k.keyDown.begin(), k.keyDown.end(), i) != k.keyDown.end());
            SubStep(i);
        }
        SCOPED_TRACE(testing::Message() << k.useTime << " " << k.keyDown.size());
        EXPECT_EQ(trace.starts, k.starts);
        EXPECT_EQ(trace.lands, k.lands);
        EXPECT_NEAR(trace.peak, k.peak, 1e-3);
        EXPECT_EQ(Run().m_nRemain, k.remainAtEnd);
    }
}

TEST_F(PlayerJumpTest, HoldingToTheUseTimeEndsTheKeyControl) {
    // A use time of 10 sub-steps ends the control while still rising
    // (speed -3.75): letting go later no longer cuts the rise.
    Make({1, 0, 4, 0, 0}, 1, 10);
    for (int i = 0; i < 12; ++i) {
        PressJump(true);
        SubStep(i);
        if (i == 9) {
            EXPECT_EQ(p.m_bJumped, 1);
            EXPECT_EQ(p.m_bJumpAllowed, 0);
        }
    }
    PressJump(false);
    Run(12, 40);
    EXPECT_NEAR(trace.peak, 64.0625, 1e-3);
    EXPECT_EQ(p.m_bJumpAllowed, 1);
}

TEST_F(PlayerJumpTest, SpeedJumpHeightFollowsTheRunningSpeed) {
    struct Case {
        double ownSpeed;
        double wantSpeed;  // the initial vertical speed chosen
    };
    // Maximum jump 6 half blocks at 40 tenths a frame or more, minimum 2 at
    // 10 or less; N = 1 so the thresholds are 4 and 1 dots per sub-step.
    const Case cases[] = {
        {5.0, -10.0511479},   // 96 dots
        {-4.0, -10.0511479},  // the speed counts either way
        {0.5, -5.9123758},    // 32 dots
        {1.0, -5.9123758},
        {2.5, -8.2539053},    // 2 + 4 x 2.5 / 4 = 4.5, truncated to 4: 64 dots
        {3.9, -9.1977651},    // 2 + 4 x 3.9 / 4 = 5.9, truncated to 5: 80 dots
    };
    for (const Case& k : cases) {
        Make({2, 40, 6, 10, 2}, 1, 60);
        trace = Trace();
        p.m_dOwnSpeedX = k.ownSpeed;
        PressJump(true);
        SubStep(0);
        EXPECT_NEAR(Run().m_dSpeed, k.wantSpeed, 1e-6) << k.ownSpeed;
        EXPECT_EQ(trace.starts, std::vector<int>({0})) << k.ownSpeed;
    }
}

TEST_F(PlayerJumpTest, OnlyTheFlowsKeyHoldsTheJump) {
    // Button 2 is down but the key condition asks for button 1.
    Make({1, 0, 4, 0, 0}, 1, 18);
    InputVec[0].m_nButtons = 2;
    Run(0, 4);
    EXPECT_TRUE(trace.starts.empty());
    EXPECT_EQ(Run().m_nRemain, 0);  // standing with the key up ends the command
    // A fixed jump does not look at the keys.
    Make({0, 0, 4, 0, 0}, 1, 18);
    trace = Trace();
    InputVec[0].m_nButtons = 0;
    Run(0, 4);
    EXPECT_EQ(trace.starts, std::vector<int>({0}));
}
