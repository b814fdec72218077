/*
 * Runs a character's flows one sub-step at a time. Start resets a flow, and for a before-stage
 * flow it also runs the flow's instant parallel commands at once. Step walks the commands up to
 * the furthest one reached: parallel commands run alongside the rest, and the walk stops at a
 * sequential command that is still running. Each command begins through Reset, which applies and
 * then clears the flow's pending arrangement bindings, and runs through RunFrame, which calls the
 * executor-table entry for its kind. The global FlowContext passes the character, flow and command
 * to the executors, so callers must set its object before calling Start or Step.
 */
#include "game/world/flow_run.h"

#include "engine/core/log.h"
#include "game/records/command.h"
#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/param_apply.h"

namespace {

constexpr std::int8_t kTriggerAlways = 0;
constexpr std::int8_t kTriggerBeforeStage = 25;
constexpr std::int8_t kMessageKind = 19;
// Command kinds from 16 up are the ones a before-stage flow runs during Start.
constexpr std::int8_t kFirstInstantKind = 16;

// A command without a definition is never parallel; one with a definition is parallel only when
// its parallel setting is 1.
bool Parallel(const cCmdRun& run) { return run.m_lpCmd && run.m_lpCmd->m_cParallel == 1; }

}  // namespace

cFlowContext FlowContext;

CommandExecutor CommandExecutorTable[kCommandKinds] = {};

// Commands without a definition, kinds outside 0 to kCommandKinds-1, and kinds with an empty table
// entry are skipped silently.
void RunCommandExecutor(cCharaBase& chara, cCmdRun& run) {
    if (!run.m_lpCmd) return;
    const int kind = run.m_lpCmd->m_cCmdKind;
    if (kind < 0 || kind >= kCommandKinds) return;
    if (CommandExecutor executor = CommandExecutorTable[kind]) executor(chara, run);
}

// A message command with fewer than 16 parameters is never plain; otherwise it is plain when
// parameters 6 and 15 are both 0.
bool IsPlainMessage(const cEdCmd& cmd) {
    if (cmd.m_cCmdKind != kMessageKind) return false;
    const std::vector<std::int32_t>& p = cmd.m_vnParam;
    return p.size() > 15 && p[6] == 0 && p[15] == 0;
}

// Restores the remaining time to the use time and clears the per-run state. When a flow is current
// and this command is not an arrangement, the bindings collected from earlier arrangement commands
// are applied to this command (if the context has an object) and then cleared. So each set of
// bindings reaches only the next non-arrangement command to begin.
void cCmdRun::Reset() {
    m_nRemain = m_nUseTime;
    m_bDone = 0;
    m_bBegun = 0;
    m_nStep = 0;
    m_dMoveX = m_dMoveY = 0.0;
    m_nSide = 0;
    cFlowRun* flow = FlowContext.flow;
    if (flow && m_lpCmd && m_lpCmd->m_cCmdKind != kArrangeKind) {
        // The commands are the character's own copies, so arrangements may
        // change them.
        if (FlowContext.object) ApplyParamBindings(const_cast<cEdCmd&>(*m_lpCmd), *FlowContext.object, flow);
        flow->m_lBindings.clear();
    }
}

// Example: a use time of 3 returns 0, 0, then 1 over three calls. A use time of 0 or less still
// runs the executor once and returns 1 at once. The remaining time is held at 0, which Step reads
// as "not begun".
int cCmdRun::RunFrame() {
    FlowContext.command = this;
    if (FlowContext.object) RunCommandExecutor(*FlowContext.object, *this);
    if (--m_nRemain <= 0) {
        m_nRemain = 0;
        return 1;
    }
    return 0;
}

// For an always-triggered flow in group g, where g is above 0 and inside both group vectors, the
// group is marked running and started; TriggerFlows reads these marks to keep other always flows
// of that group from starting.
void cFlowRun::Start() {
    m_bRunning = 1;
    ++m_nStarts;
    m_nCurrent = m_nFrames = m_bMessageWait = 0;
    for (cCmdRun& cmd : m_vCmds) cmd.m_bDone = 0;
    m_bStartedThisFrame = 1;
    cCharaBase* chara = FlowContext.object;
    if (!m_lpDef || !chara) return;
    const int group = m_lpDef->m_cGroup;
    if (m_lpDef->m_cTrigger == kTriggerAlways && group > 0 &&
        group < static_cast<int>(chara->m_vbGroupRunning.size()) &&
        group < static_cast<int>(chara->m_vbGroupStarted.size())) {
        chara->m_vbGroupRunning[static_cast<std::size_t>(group)] = 1;
        chara->m_vbGroupStarted[static_cast<std::size_t>(group)] = 1;
    }
    // The flow runs here and now. Each parallel command of an instant kind runs one sub-step, all
    // other commands are skipped, and the flow finishes at once. An abort stops the loop before
    // that command is marked done.
    if (m_lpDef->m_cTrigger == kTriggerBeforeStage && !m_vCmds.empty()) {
        FlowContext.flow = this;
        m_bAbort = 0;
        for (cCmdRun& cmd : m_vCmds) {
            if (!cmd.m_lpCmd || cmd.m_lpCmd->m_cCmdKind < kFirstInstantKind || !Parallel(cmd)) continue;
            cmd.Reset();
            // An instant command is expected to end on its one sub-step; if it does not, a debug
            // error box is shown and the loop continues.
            if (!cmd.RunFrame()) DebugErrBoxF("使用時間0なので、ここにくることはあり得ないはず！");
            if (m_bAbort) break;
            cmd.m_bDone = 1;
        }
        Finish(*chara);
    }
}

int cFlowRun::DefinitionTrigger() const { return m_lpDef ? m_lpDef->m_cTrigger : -1; }

// m_nCurrent is the furthest command reached. A parallel command that is at that frontier moves it
// on, so the next command also begins in the same sub-step. A sequential command holds the
// frontier until it ends, then moves it by one and ends the sub-step. Example: A is parallel with
// 2 sub-steps and B is sequential with 1. In the first sub-step A runs, then B runs and ends; B is
// last, so Step returns 1 even though A has not ended.
int cFlowRun::Step() {
    FlowContext.flow = this;
    m_bAbort = 0;
    const int last = static_cast<int>(m_vCmds.size()) - 1;
    for (int i = 0; i <= m_nCurrent; ++i) {
        if (i > last) break;
        cCmdRun& cmd = m_vCmds[static_cast<std::size_t>(i)];
        if (cmd.m_bDone) continue;
        const bool plain = cmd.m_lpCmd && IsPlainMessage(*cmd.m_lpCmd);
        if (cmd.m_nRemain == 0) {
            cmd.Reset();
            // Beginning any command other than a plain message or a parallel command clears the
            // message wait.
            if (!plain && !Parallel(cmd)) m_bMessageWait = 0;
        }
        const std::int32_t starts = m_nStarts;
        if (Parallel(cmd)) {
            const int ended = cmd.RunFrame();
            if (m_nStarts != starts) return 0;
            if (ended) {
                cmd.m_bDone = 1;
                if (i == last) return 1;
            }
            if (i == m_nCurrent) ++m_nCurrent;
            if (m_bAbort) return 0;
        } else {
            const int ended = cmd.RunFrame();
            if (m_nStarts != starts) return 0;
            if (!ended) {
                if (m_bAbort) return 0;
                continue;
            }
            cmd.m_bDone = 1;
            if (plain) m_bMessageWait = 1;
            if (i == last) return 1;
            ++m_nCurrent;
            break;
        }
    }
    // Also reports the end when the last command was already done before this call; otherwise the
    // flow's frame count advances.
    if (last >= 0 && m_vCmds[static_cast<std::size_t>(last)].m_bDone) return 1;
    ++m_nFrames;
    return 0;
}

// Group 0 and groups past the end of the finished vector are not marked. Otherwise both the
// group's entry and the character's summary flag are set.
void cFlowRun::MarkGroupFinished(cCharaBase& chara) const {
    if (!m_lpDef) return;
    const int group = m_lpDef->m_cGroup;
    if (group <= 0 || group >= static_cast<int>(chara.m_vbGroupFinished.size())) return;
    chara.m_vbGroupFinished[static_cast<std::size_t>(group)] = 1;
    chara.m_bGroupFinished = 1;
}

// Has no effect on a flow that is not running. Zeroing the remaining times makes each command
// reset when it next begins. Unless m_bCompat873 is set, a flow whose trigger is not "always" also
// drops its held-key mark.
void cFlowRun::Finish(cCharaBase& chara) {
    if (!m_bRunning) return;
    m_bRunning = 0;
    m_lBindings.clear();
    for (cCmdRun& cmd : m_vCmds) cmd.m_nRemain = 0;
    MarkGroupFinished(chara);
    if (!SystemData.m_bCompat873 && m_lpDef && m_lpDef->m_cTrigger != kTriggerAlways) m_bKeyHeld = 0;
}

// Sets the stopped mark even when the flow is not running, and TriggerFlows then skips the flow. A
// running flow has its command times zeroed and its group marked finished, but it stays marked
// running.
void cFlowRun::StopForever(cCharaBase& chara) {
    m_bStopped = 1;
    if (!m_bRunning) return;
    for (cCmdRun& cmd : m_vCmds) cmd.m_nRemain = 0;
    MarkGroupFinished(chara);
}
