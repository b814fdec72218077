// Building the running flows of a character: loop expansion, running
// states, use times and speeds.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/core/log.h"
#include "game/records/command_parts.h"
#include "game/records/flow.h"
#include "game/world/chara.h"
#include "game/world/move_commands.h"
#include "game/world/world_stage.h"

namespace {

constexpr std::int8_t kCharaLoopKind = 39;
constexpr std::int8_t kItemLoopKind = 24;
constexpr std::int8_t kJumpKind = 10;

// A time in tenths of a second as sub-steps, held to the int32 range.
std::int32_t SubStepTime(std::int64_t tenths, std::int64_t subSteps) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(tenths * subSteps * 6, INT32_MIN, INT32_MAX));
}

bool IsLoop(const cEdCmd& cmd) {
    return cmd.m_cCmdKind == (cmd.IsItemCmd() ? kItemLoopKind : kCharaLoopKind);
}

}  // namespace

bool cCharaBase::ExpandLoops(std::vector<cEdCmd>& commands) {
    // Everything before the first loop command is final, so the list is
    // worked from the front: `pending` holds the rest in reverse order, and a
    // loop puts its repeated run back on top of it.
    std::vector<cEdCmd> pending;
    pending.reserve(commands.size());
    for (auto it = commands.rbegin(); it != commands.rend(); ++it) pending.push_back(std::move(*it));
    std::vector<cEdCmd> out;
    out.reserve(commands.size());
    bool ok = true;
    while (!pending.empty()) {
        cEdCmd cmd = std::move(pending.back());
        pending.pop_back();
        if (!IsLoop(cmd)) {
            out.push_back(std::move(cmd));
            continue;
        }
        if (cmd.m_vnParam.size() < 2) {
            Report("A loop command with %d parameters was left out (it needs 2).\n",
                   static_cast<int>(cmd.m_vnParam.size()));
            ok = false;
            continue;
        }
        const std::int64_t repeat = cmd.m_vnParam[0];
        std::int64_t count = cmd.m_vnParam[1];
        if (count > static_cast<std::int64_t>(pending.size())) count = static_cast<std::int64_t>(pending.size());
        if (count <= 0 || repeat <= 1) continue;
        const std::int64_t added = (repeat - 1) * count;
        const std::int64_t room = static_cast<std::int64_t>(kMaxExpandedCommands) -
                                  static_cast<std::int64_t>(out.size() + pending.size());
        if (added > room) {
            Report("A loop command repeating %d commands %d times was left out (too many commands).\n",
                   static_cast<int>(count), static_cast<int>(repeat));
            ok = false;
            continue;
        }
        const std::size_t base = pending.size() - static_cast<std::size_t>(count);
        pending.reserve(pending.size() + static_cast<std::size_t>(added));
        for (std::int64_t i = 1; i < repeat; ++i)
            for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) pending.push_back(pending[base + j]);
    }
    commands = std::move(out);
    return ok;
}

int cCharaBase::SetupFlows(std::vector<cEdFlow> flows, int insert, int position) {
    for (cEdFlow& flow : flows) ExpandLoops(flow.m_vCmd);
    std::vector<cEdFlow>& defs = m_Chara.m_vFlow;
    const std::size_t count = flows.size();
    std::size_t start = 0;
    if (insert) {
        if (position >= 0 && static_cast<std::size_t>(position) < defs.size() &&
            static_cast<std::size_t>(position) <= m_aFlowRun.size()) {
            start = static_cast<std::size_t>(position);
        } else {
            start = defs.size();
        }
        defs.insert(defs.begin() + static_cast<std::ptrdiff_t>(start), std::make_move_iterator(flows.begin()),
                    std::make_move_iterator(flows.end()));
        m_aFlowRun.insert(m_aFlowRun.begin() + static_cast<std::ptrdiff_t>(std::min(start, m_aFlowRun.size())),
                          count, cFlowRun());
    } else {
        defs = std::move(flows);
        m_aFlowRun.assign(count, cFlowRun());
    }
    const cWorldStage* stage = WorldStage();
    const std::int64_t subSteps = stage ? stage->SubSteps() : 1;
    const double factor = stage ? stage->SubStepFactor() : 1.0;
    for (std::size_t k = 0; k < count; ++k) {
        cFlowRun& r = m_aFlowRun[start + k];
        cEdFlow& def = defs[start + k];
        r.m_nIndex = static_cast<std::int32_t>(start + k);
        r.m_lpDef = &def;
        r.m_cTrigger = def.m_cTrigger;
        r.m_nSerial = m_nNextFlowKey++;
        r.m_vKeyConds.clear();
        for (const cEdKeyCond& key : def.m_vKeyCond) r.m_vKeyConds.push_back(&key);
        r.m_vCmds.assign(def.m_vCmd.size(), cCmdRun());
        for (std::size_t i = 0; i < def.m_vCmd.size(); ++i) {
            cEdCmd& c = def.m_vCmd[i];
            cCmdRun& s = r.m_vCmds[i];
            s.m_lpCmd = &c;
            s.m_nUseTime = SubStepTime(std::int64_t{c.m_nTimeClone} * m_sLevel + c.m_nTime, subSteps);
            if (c.m_pMove)
                s.m_dSpeed = (c.m_pMove->m_nSpeedClone * m_sLevel + c.m_pMove->m_nSpeed) * 0.1 / factor;
            SetupMoveCommand(*this, c, s);
            if (c.m_cCmdKind == kJumpKind && !c.IsItemCmd()) {
                const std::int8_t height = c.m_vnParam.size() > 2 ? static_cast<std::int8_t>(c.m_vnParam[2]) : 0;
                // The jump lasts until its apex: that becomes its use time.
                const int useTime = CalcJumpFrames(height);
                c.m_nTime = static_cast<std::int16_t>(std::clamp(useTime, 0, 32767));
                s.m_dSpeed = CalcJumpSpeed(height);
                s.m_nUseTime = SubStepTime(c.m_nTime, subSteps);
            }
        }
        if (insert) r.m_bKeyHeld = def.m_cKeyRepeat == 0 ? 1 : 0;
    }
    if (insert) RebuildFlowIndex();
    m_nFlowTriggers = FlowTriggerMask();
    BuildAnimeSchedule(start, count);
    return static_cast<int>(count);
}

std::uint32_t cCharaBase::FlowTriggerMask() const {
    std::uint32_t mask = 0;
    for (const cFlowRun& r : m_aFlowRun)
        if (r.m_lpDef && r.m_lpDef->m_cTrigger >= 0 && r.m_lpDef->m_cTrigger < 32)
            mask |= std::uint32_t{1} << r.m_lpDef->m_cTrigger;
    return mask;
}

void cCharaBase::RebuildFlowIndex() {
    const std::vector<cEdFlow>& defs = m_Chara.m_vFlow;
    for (std::size_t i = 0; i < m_aFlowRun.size(); ++i) {
        cFlowRun& r = m_aFlowRun[i];
        r.m_nIndex = static_cast<std::int32_t>(i);
        if (i >= defs.size()) {
            r.m_lpDef = nullptr;
            r.m_cTrigger = -1;
            r.m_vKeyConds.clear();
            for (cCmdRun& s : r.m_vCmds) s.m_lpCmd = nullptr;
            continue;
        }
        const cEdFlow& def = defs[i];
        r.m_lpDef = &def;
        r.m_cTrigger = def.m_cTrigger;
        r.m_vKeyConds.clear();
        for (const cEdKeyCond& key : def.m_vKeyCond) r.m_vKeyConds.push_back(&key);
        for (std::size_t c = 0; c < r.m_vCmds.size(); ++c)
            r.m_vCmds[c].m_lpCmd = c < def.m_vCmd.size() ? &def.m_vCmd[c] : nullptr;
    }
    m_nFlowTriggers = FlowTriggerMask();
}
