// The player's item side: item command lists and the queued flow changes.
#include "engine/core/log.h"
#include "game/records/command.h"
#include "game/world/item_commands.h"
#include "game/world/message_window.h"
#include "game/world/param_apply.h"
#include "game/world/player.h"
#include "game/world/world_stage.h"

namespace {

// The arrangement command kind; it neither applies bindings nor clears m_lArrangements, so the
// parameters it gathers reach the next command.
constexpr std::int8_t kItemArrangeKind = 23;

// Item command lists running now, one inside the other.
int ItemNesting = 0;

// Raises the depth for its lifetime, so every return after the guard lowers it again.
struct NestingGuard {
    NestingGuard() { ++ItemNesting; }
    ~NestingGuard() { --ItemNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace

int cPlayer::RunItemCommands(std::vector<cEdCmd>& commands) {
    // At depth 16 the list is skipped with a report; the result is still 2 for a dead player.
    if (ItemNesting >= kMaxItemNesting) {
        Report("An item command list was not run: item lists are nested more than %d deep.\n", kMaxItemNesting);
        return m_nHp <= 0 ? 2 : 0;
    }
    NestingGuard guard;
    // Commands may take further items: the list is indexed afresh each time.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        cEdCmd& cmd = commands[i];
        // For any other command, bindings are applied and only then are the gathered arrangements
        // cleared, before the command runs.
        if (cmd.m_cCmdKind != kItemArrangeKind) {
            ApplyParamBindingsForItem(cmd, *this);
            m_lArrangements.clear();
        }
        const int result = RunItemCommand(*this, cmd);
        // Death is checked before the command's result, so a command that kills the player yields
        // 2.
        if (m_nHp <= 0) return 2;
        if (result != 0) return result;
    }
    return m_nHp <= 0 ? 2 : 0;
}

void cPlayer::RunQueuedFlowChanges() {
    std::vector<cEdCmd> queue;
    // Swapped out first, so flow changes queued while these run wait in a fresh queue for the next
    // call.
    queue.swap(m_vFlowChanges);
    for (const cEdCmd& cmd : queue) DoChangeFlow(*this, cmd, 1);
}

void cPlayer::ShowItemMessage(int graphicKind, int graphicNo, int cell) {
    cWorldStage* stage = WorldStage();
    if (!stage) return;
    constexpr int kAbovePlayer = 4;
    constexpr int kItemMessageFrames = 30;
    cMessageWindow window;
    // Placement kAbovePlayer, timed for 30 frames, tied to the player's key.
    window.Set(cMessageWindow::kGraphic, nullptr, graphicKind, graphicNo, cell, kAbovePlayer, 0, 0, 0, 0, 0, 0, 1,
               cMessageWindow::kTimed, kItemMessageFrames, 0, m_nKey, 0, 0, 0, 0, 0, 0, 0, 0);
    stage->m_MessageWindows.push_back(window);
}
