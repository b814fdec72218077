// "フローの操作": start, end, pause, resume, delete or stop flows of the
// acting character or of a target.
#include <cstddef>
#include <cstdint>

#include "engine/core/checked_access.h"
#include "game/records/command.h"
#include "game/records/flow.h"
#include "game/world/action_commands.h"
#include "game/world/chara.h"
#include "game/world/flow_conditions.h"
#include "game/world/flow_run.h"

namespace {

enum FlowOp { kOpStart = 0, kOpEnd = 1, kOpPause = 2, kOpResume = 3, kOpDelete = 4, kOpStopForever = 5 };
enum FlowWhich { kThisFlow = 0, kAllOthers = 1, kById = 2 };

// Applies the operation to one flow of owner. A deletion only marks the
// flow unless removeNow is set; the index of the flow to examine next.
std::size_t Apply(cCharaBase& owner, std::size_t index, int op, bool removeNow) {
    cFlowRun& f = owner.m_aFlowRun[index];
    switch (op) {
        case kOpStart: {
            f.Finish(owner);
            owner.RemoveFlowAnimes(f.m_nSerial);
            // A flow that runs at once on start changes the context; the
            // running command keeps its own.
            const cFlowContext saved = FlowContext;
            f.Start();
            FlowContext = saved;
            f.m_bAbort = 1;
            break;
        }
        case kOpEnd:
            f.Finish(owner);
            owner.RemoveFlowAnimes(f.m_nSerial);
            f.m_bAbort = 1;
            break;
        case kOpPause:
            f.Pause();
            owner.PauseFlowAnimes(f.m_nSerial);
            f.m_bAbort = 1;
            break;
        case kOpResume:
            f.Resume();
            owner.ResumeFlowAnimes(f.m_nSerial);
            break;
        case kOpDelete:
            f.m_bAbort = 1;
            if (!removeNow) {
                f.m_bDeleteMark = 1;
                break;
            }
            // The flow that takes its place is examined next.
            owner.RemoveFlow(static_cast<int>(index));
            return index;
        case kOpStopForever:
            f.StopForever(owner);
            owner.RemoveFlowAnimes(f.m_nSerial);
            f.m_bAbort = 1;
            break;
        default: break;
    }
    return index + 1;
}

}  // namespace

void CmdFlowControl(cCharaBase& chara, cCmdRun& run) {
    const cEdCmd* cmd = run.m_lpCmd;
    if (!cmd) return;
    if (cCondList* conds = cmd->m_pCondList.get(); conds && conds->m_cUseCond) {
        if (!TestCondList(conds->m_vCond, conds->m_cLogic, chara)) return;
    }
    const int op = VectorAt(cmd->m_vnParam, 0);
    const int which = VectorAt(cmd->m_vnParam, 1);
    const int id = VectorAt(cmd->m_vnParam, 2);
    const int whose = VectorAt(cmd->m_vnParam, 3);
    cFlowRun* current = FlowContext.flow;

    if (which == kThisFlow) {
        if (!current) return;
        for (std::size_t i = 0; i < chara.m_aFlowRun.size(); ++i) {
            if (&chara.m_aFlowRun[i] != current) continue;
            Apply(chara, i, op, false);
            return;
        }
        return;
    }
    if (which == kAllOthers) {
        // Indexed afresh: a flow started here may run commands at once.
        for (std::size_t i = 0; i < chara.m_aFlowRun.size();) {
            if (&chara.m_aFlowRun[i] == current) ++i;
            else i = Apply(chara, i, op, false);
        }
        return;
    }
    if (which != kById || id == 0) return;
    cCharaBase* owner = nullptr;
    if (whose == 0) owner = &chara;
    else if (whose >= 1 && whose <= kTargetSlots) owner = chara.Target(static_cast<std::size_t>(whose - 1));
    if (!owner) return;
    // The acting character's own list is never changed under its running
    // step: its flows are only marked for removal at the end of its update.
    const bool removeNow = owner != &chara && owner != FlowContext.object;
    for (std::size_t i = 0; i < owner->m_aFlowRun.size();) {
        const cEdFlow* def = owner->m_aFlowRun[i].m_lpDef;
        if (def && def->m_cFlowId == id) i = Apply(*owner, i, op, removeNow);
        else ++i;
    }
}
