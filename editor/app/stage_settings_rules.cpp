/*
 * Works out, with no window involved, the figures the stage settings sheet shows and the resize it
 * applies. EstimateStageMemory produces the estimate that MemoryText and UndoLimitText format.
 * HiddenWidths holds the four scroll limits inside the stage before measuring. The resize goes
 * through a replaceable function pointer that starts as, and falls back to, ResizeStageInCopy.
 */
#include "editor/app/stage_settings_rules.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "editor/app/stage_edit_state.h"
#include "editor/dialogs/text_utils.h"
#include "game/records/stage_data.h"

int StageResizeDirectionX = 0;
int StageResizeDirectionY = 0;

namespace {

StageResizer g_resizer = &ResizeStageInCopy;

}  // namespace

// The current stage's own snapshot is counted as memory that comes free, so limit can exceed
// freeMemory. Example: snapshot 100 and limit 1000 give need 200 and possible (1000 - 200) / 100 =
// 8. A zero snapshot, or a limit below the need, leaves possible at 0.
StageMemoryEstimate EstimateStageMemory(int width, int height, const cStageData& stage, std::uint64_t freeMemory) {
    StageMemoryEstimate e;
    e.snapshot = cStageEditState::EstimateSnapshotSize(width, height);
    e.need = 2 * e.snapshot;
    e.limit = cStageEditState::EstimateSnapshotSize(stage.m_nPitch, stage.m_nHeight) + freeMemory;
    if (e.snapshot > 0 && e.limit >= e.need) e.possible = (e.limit - e.need) / e.snapshot;
    return e;
}

std::string MemoryText(const StageMemoryEstimate& estimate) {
    std::string text;
    FormatString(text, "%9llu KB\r\n%9llu KB\r\n", static_cast<unsigned long long>(estimate.need / 1024),
                 static_cast<unsigned long long>(estimate.limit / 1024));
    return text;
}

std::string UndoLimitText(const StageMemoryEstimate& estimate, int depth) {
    // A negative depth, or one that fits, gives empty text. Example: possible 8 with depth 5 gives
    // empty text; with depth 10 it gives "10 → 8".
    if (depth < 0 || estimate.possible >= static_cast<std::uint64_t>(depth)) return {};
    std::string text;
    FormatString(text, "※元に戻せる回数 %d → %d", depth, static_cast<int>(estimate.possible));
    return text;
}

// Example: width 100 with left 90 and right 120 gives left 80 (width - 20) and right 99, so the
// right width is 100 - 99 - 1 = 0.
std::array<int, 4> HiddenWidths(int width, int height, int left, int right, int top, int bottom) {
    left = std::min(left, width - 20);
    right = std::min(right, width - 1);
    top = std::min(top, height - 15);
    bottom = std::min(bottom, height - 1);
    return {left, width - right - 1, top, height - bottom - 1};
}

bool ResizeStageInCopy(cStageData& stage, int width, int height, int directionX, int directionY) {
    try {
        // Only what a resize touches goes into the copy; the stage's other
        // members stay where the sheet's controls point at them.
        cStageData grid;
        grid.m_nWidth = stage.m_nWidth;
        grid.m_nPitch = stage.m_nPitch;
        grid.m_nPitchShift = stage.m_nPitchShift;
        grid.m_nHeight = stage.m_nHeight;
        grid.m_nScrollLimit = stage.m_nScrollLimit;
        grid.m_vBlock = stage.m_vBlock;
        grid.m_vChara = stage.m_vChara;
        grid.m_vItem = stage.m_vItem;
        // A failed SetSize or a thrown bad_alloc returns before any stage member is written. On
        // success the swaps hand the old vectors to grid, which frees them on return.
        if (!grid.SetSize(width, height, directionX, directionY)) return false;
        stage.m_nWidth = grid.m_nWidth;
        stage.m_nPitch = grid.m_nPitch;
        stage.m_nPitchShift = grid.m_nPitchShift;
        stage.m_nHeight = grid.m_nHeight;
        stage.m_nScrollLimit = grid.m_nScrollLimit;
        std::swap(stage.m_vBlock, grid.m_vBlock);
        std::swap(stage.m_vChara, grid.m_vChara);
        std::swap(stage.m_vItem, grid.m_vItem);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void SetStageResizer(StageResizer resizer) { g_resizer = resizer ? resizer : &ResizeStageInCopy; }
StageResizer CurrentStageResizer() { return g_resizer; }
