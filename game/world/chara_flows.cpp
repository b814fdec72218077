// Building the running flows of a character: loop expansion.
#include <cstdint>

#include "engine/core/log.h"
#include "game/world/chara.h"

namespace {

constexpr std::int8_t kCharaLoopKind = 39;
constexpr std::int8_t kItemLoopKind = 24;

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
