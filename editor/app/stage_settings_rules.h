// What the stage settings sheet works out without a window: the memory a
// stage size asks of the undo history, the widths the scroll limits hide,
// and the resize of the open stage.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class cStageData;

// The directions a resize grows or cuts: across 0 at the right, 1 at the
// left; down 0 at the bottom, 1 at the top. Kept while the editor runs,
// never saved.
extern int StageResizeDirectionX;
extern int StageResizeDirectionY;

struct StageMemoryEstimate {
    std::uint64_t snapshot = 0;  // one snapshot of the typed size
    std::uint64_t need = 0;      // two of them
    std::uint64_t limit = 0;     // one of the stage's size plus the free memory
    std::uint64_t possible = 0;  // undo steps that fit beside the need
};

// The estimate for a typed width and height of the stage.
StageMemoryEstimate EstimateStageMemory(int width, int height, const cStageData& stage, std::uint64_t freeMemory);
// "need KB" and "limit KB" on two lines (UTF-8).
std::string MemoryText(const StageMemoryEstimate& estimate);
// "※元に戻せる回数 depth → possible" when fewer steps fit than the stage's
// depth, else empty (UTF-8).
std::string UndoLimitText(const StageMemoryEstimate& estimate, int depth);

// The blocks hidden at the left, right, top and bottom by the four scroll
// limits of a width x height stage (each limit held inside the stage first).
std::array<int, 4> HiddenWidths(int width, int height, int left, int right, int top, int bottom);

// Resizes the stage's grid in a copy and takes the copy only when the whole
// resize went through; false leaves the stage as it was.
bool ResizeStageInCopy(cStageData& stage, int width, int height, int directionX, int directionY);

// How the sheet resizes the stage (tests put in one that fails); null
// puts ResizeStageInCopy back.
using StageResizer = bool (*)(cStageData& stage, int width, int height, int directionX, int directionY);
void SetStageResizer(StageResizer resizer);
StageResizer CurrentStageResizer();
