/*
 * Tests for cFlowRun that replace some entries of CommandExecutorTable with executors appending
 * letters to the shared Trace string. Each test builds a flow definition and its run state, then
 * drives Start, Step, Pause, Resume, Finish and StopForever. The checks cover the letters each
 * sub-step wrote, what Step returned, and the group flags left on the character. SetUp saves the
 * executor table and the 8.73 compatibility switch, and TearDown restores them along with
 * FlowContext, so no other test sees the replaced executors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/records/command.h"
#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"

namespace {

// Test executors write a letter per run: kinds 2, 3, 4 are A, B, C; kinds
// 20 to 22 are D, E, F; kind 5 writes X and ends the step at once.
std::string Trace;

// Kinds below 20 count from 'A' at kind 2, so 4 gives 'C' and 19 gives 'R'. Kinds from 20 count
// from 'D', so 21 gives 'E'.
void Letter(cCharaBase&, cCmdRun& run) {
    const int kind = run.m_lpCmd->m_cCmdKind;
    Trace += kind < 20 ? static_cast<char>('A' + kind - 2) : static_cast<char>('D' + kind - 20);
}

// Needs FlowContext.flow to point at the running flow; the first test checks that Step leaves it
// at &run.
void Abort(cCharaBase&, cCmdRun&) {
    Trace += 'X';
    FlowContext.flow->m_bAbort = 1;
}

// useTime becomes the run entry's m_nUseTime, and parallel becomes the command's m_cParallel.
struct CmdSpec {
    int kind, parallel, useTime;
};

class FlowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole table is copied before any entry is overwritten, so TearDown can put every
        // kind back.
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
        for (int k : {2, 3, 4, 19, 20, 21, 22}) CommandExecutorTable[k] = Letter;
        CommandExecutorTable[5] = Abort;
        savedCompat = SystemData.m_bCompat873;
        // Each group vector gets 27 slots, so groups 3 and 4 used below are in range.
        chara.m_vbGroupRunning.assign(27, 0);
        chara.m_vbGroupFinished.assign(27, 0);
        chara.m_vbGroupStarted.assign(27, 0);
        // No flow is set here; the run under test fills it in.
        FlowContext = {&chara, nullptr, nullptr};
        Trace.clear();
    }
    void TearDown() override {
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        SystemData.m_bCompat873 = savedCompat;
        FlowContext = {};
    }

    // Builds the flow definition and its running state.
    void Build(const std::vector<CmdSpec>& cmds, int trigger = 1, int group = 0) {
        def = cEdFlow();
        def.m_cTrigger = static_cast<std::int8_t>(trigger);
        def.m_cGroup = static_cast<std::int8_t>(group);
        for (const CmdSpec& c : cmds) {
            cEdCmd cmd;
            cmd.m_cCmdKind = static_cast<std::int8_t>(c.kind);
            cmd.m_cParallel = static_cast<std::int8_t>(c.parallel);
            def.m_vCmd.push_back(cmd);
        }
        run = cFlowRun();
        run.m_lpDef = &def;
        // The run entries take addresses inside def.m_vCmd only after every push_back, since a
        // later push could reallocate and leave them dangling.
        for (std::size_t i = 0; i < cmds.size(); ++i) {
            cCmdRun c;
            c.m_lpCmd = &def.m_vCmd[i];
            c.m_nUseTime = cmds[i].useTime;
            run.m_vCmds.push_back(c);
        }
    }

    CommandExecutor savedTable[kCommandKinds] = {};
    std::int32_t savedCompat = 0;
    cChara chara;
    cEdFlow def;
    cFlowRun run;
};

}  // namespace

TEST_F(FlowRunTest, ParallelAndWaitingCommandsRunInOrder) {
    struct Case {
        std::vector<CmdSpec> cmds;
        std::vector<std::string> traces;  // per sub-step
        std::vector<int> results;
        int frames;  // sub-steps that ended neither the flow nor by abort
    };
    // In the first case, A is parallel with use time 3 and B waits for 2 sub-steps. So A and B run
    // together twice, then C runs beside A's last sub-step, and that sub-step ends the flow with
    // 1.
    const Case cases[] = {
        {{{2, 1, 3}, {3, 0, 2}, {4, 0, 0}}, {"AB", "AB", "AC"}, {0, 0, 1}, 2},
        {{{2, 0, 0}, {3, 0, 0}}, {"A", "B"}, {0, 1}, 1},
        {{{2, 1, 1}, {3, 1, 1}, {4, 0, 2}}, {"ABC", "C"}, {0, 1}, 1},
        {{{2, 0, 2}, {3, 1, 0}}, {"A", "A", "B"}, {0, 0, 1}, 2},
        // A waiting command holds back the ones after it until it ends.
        {{{2, 0, 3}, {3, 1, 1}, {4, 0, 1}}, {"A", "A", "A", "BC"}, {0, 0, 0, 1}, 3},
        // An executor that aborts ends the step before the commands after it.
        {{{5, 1, 2}, {3, 1, 1}}, {"X", "X", "B"}, {0, 0, 1}, 0},
        // Kinds outside the executor table run nothing.
        {{{45, 0, 0}, {-3, 0, 0}, {2, 0, 0}}, {"", "", "A"}, {0, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        Build(c.cmds);
        run.Start();
        for (std::size_t s = 0; s < c.traces.size(); ++s) {
            Trace.clear();
            // Step returns 1 on the sub-step that ends the flow and 0 otherwise.
            EXPECT_EQ(run.Step(), c.results[s]) << c.cmds.size() << " sub-step " << s;
            EXPECT_EQ(Trace, c.traces[s]) << c.cmds.size() << " sub-step " << s;
            EXPECT_EQ(FlowContext.flow, &run);
        }
        EXPECT_EQ(run.m_nFrames, c.frames) << c.cmds.size();
    }
}

TEST_F(FlowRunTest, PauseKeepsTheCommandsWhereTheyAre) {
    Build({{2, 0, 3}, {3, 0, 1}});
    run.Start();
    EXPECT_EQ(run.Step(), 0);
    run.Pause();
    EXPECT_EQ(run.m_bPaused, 1);
    // One step of a use time of 3 leaves 2, and pausing does not change it.
    EXPECT_EQ(run.m_vCmds[0].m_nRemain, 2);
    run.Resume();
    EXPECT_EQ(run.m_bPaused, 0);
    Trace.clear();
    EXPECT_EQ(run.Step(), 0);
    EXPECT_EQ(run.Step(), 0);
    EXPECT_EQ(run.Step(), 1);
    // The two remaining sub-steps of A run, then B, whose use time of 1 ends the flow.
    EXPECT_EQ(Trace, "AAB");
}

TEST_F(FlowRunTest, FinishAndStopResetTheCommandsAndMarkTheGroup) {
    struct Case {
        int trigger, group, compat, stop;
        int wantKeyHeld, wantGroupFinished, wantRunning;
    };
    // Key-held survives in three cases: with compat 1, with trigger 0, or when stopped. Group 0
    // marks no group finished, and only StopForever leaves m_bRunning set.
    const Case cases[] = {
        {1, 3, 0, 0, 0, 1, 0}, {1, 3, 1, 0, 1, 1, 0}, {0, 3, 0, 0, 1, 1, 0},
        {1, 0, 0, 0, 0, 0, 0}, {1, 3, 0, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat873 = c.compat;
        chara.m_vbGroupFinished.assign(27, 0);
        chara.m_bGroupFinished = 0;
        Build({{2, 0, 5}}, c.trigger, c.group);
        run.Start();
        run.Step();
        run.m_bKeyHeld = 1;
        // ASSERT stops this test if one step did not count 5 down to 4, since the later checks
        // depend on it.
        ASSERT_EQ(run.m_vCmds[0].m_nRemain, 4);
        if (c.stop) run.StopForever(chara);
        else run.Finish(chara);
        EXPECT_EQ(run.m_vCmds[0].m_nRemain, 0);
        EXPECT_EQ(run.m_bRunning, c.wantRunning) << c.trigger << c.group << c.compat << c.stop;
        EXPECT_EQ(run.m_bStopped, c.stop);
        EXPECT_EQ(run.m_bKeyHeld, c.wantKeyHeld) << c.trigger << c.group << c.compat << c.stop;
        EXPECT_EQ(chara.m_vbGroupFinished[3], c.wantGroupFinished) << c.trigger << c.group;
        EXPECT_EQ(chara.m_bGroupFinished, c.wantGroupFinished);
    }
    // Finishing an idle flow changes nothing.
    Build({{2, 0, 5}}, 1, 3);
    // Build replaced run with a fresh, never-started cFlowRun.
    chara.m_vbGroupFinished.assign(27, 0);
    run.Finish(chara);
    EXPECT_EQ(chara.m_vbGroupFinished[3], 0);
}

TEST_F(FlowRunTest, StartMarksAlwaysGroupsAndRunsBeforeStageFlowsAtOnce) {
    // With trigger 0 and group 4, Start marks the group running and started but executes nothing.
    Build({{2, 0, 3}}, 0, 4);
    run.Start();
    EXPECT_EQ(run.m_bRunning, 1);
    EXPECT_EQ(run.m_bStartedThisFrame, 1);
    EXPECT_EQ(chara.m_vbGroupRunning[4], 1);
    EXPECT_EQ(chara.m_vbGroupStarted[4], 1);
    EXPECT_EQ(Trace, "");

    // Only instant commands (kind 16 and up, parallel) run, then the flow ends.
    Build({{2, 1, 0}, {20, 1, 0}, {21, 0, 0}, {22, 1, 0}}, 25, 0);
    run.Start();
    EXPECT_EQ(Trace, "DF");
    EXPECT_EQ(run.m_bRunning, 0);
    const int done[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(run.m_vCmds[static_cast<std::size_t>(i)].m_bDone, done[i]) << i;
}

TEST_F(FlowRunTest, APlainMessageLeavesTheWaitMarkUntilTheNextWaitingCommand) {
    struct Case {
        int param6;
        int afterMessage, afterNext;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        Build({{19, 0, 0}, {2, 0, 2}});
        // The parameter vector is sized so that index 6 exists. A value of 0 there keeps
        // m_bMessageWait at 1 until the next waiting command steps.
        def.m_vCmd[0].m_vnParam.assign(19, 0);
        def.m_vCmd[0].m_vnParam[6] = c.param6;
        run.Start();
        run.Step();
        EXPECT_EQ(run.m_bMessageWait, c.afterMessage) << c.param6;
        run.Step();
        EXPECT_EQ(run.m_bMessageWait, c.afterNext) << c.param6;
    }
}
