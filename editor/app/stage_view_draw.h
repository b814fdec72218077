// The stage editor's view: the three placed layers, the grid, the screen
// centre and scroll-limit guides, the cursor with the line and rectangle
// previews and the range frame. Everything is drawn into the window's
// off-screen image, which the window then shows.
#pragma once

#include <functional>

#include "engine/window/mem_dc.h"

class cStageData;
class cStageEditState;

constexpr int kViewCell = 32;
// The largest view: a 640 x 480 screen.
constexpr int kViewMaxWidth = 640;
constexpr int kViewMaxHeight = 480;

constexpr COLORREF kViewBackColour = RGB(0, 0, 0);
constexpr COLORREF kViewGridColour = RGB(255, 255, 255);
constexpr COLORREF kViewCentreColour = RGB(255, 64, 32);
constexpr COLORREF kViewLimitColour = RGB(32, 255, 64);
constexpr COLORREF kViewCursorColour = RGB(128, 0, 255);
constexpr COLORREF kViewRangeColour = RGB(255, 0, 128);

// Where the view looks and what the mouse and keyboard hold.
struct StageViewPosition {
    int scrollColumn = 0;
    int scrollRow = 0;
    int cursorColumn = 0;  // the cursor cell in the stage
    int cursorRow = 0;
    bool leftHeld = false;
    bool shiftHeld = false;
};

// The cells of the visible part (one more row and column than fit whole)
// that lie in the stage and hold a record: blocks and characters at full
// size, items at half size.
void DrawBlockLayer(cMemDC& dc, const cStageData& stage, int viewWidth, int viewHeight, int scrollColumn, int scrollRow);
void DrawCharaLayer(cMemDC& dc, const cStageData& stage, int viewWidth, int viewHeight, int scrollColumn, int scrollRow);
void DrawItemLayer(cMemDC& dc, const cStageData& stage, int viewWidth, int viewHeight, int scrollColumn, int scrollRow);
void DrawGrid(cMemDC& dc, int width, int height);
// Lines framing the middle block of a 640 x 480 screen, fixed in the view.
void DrawScreenCentre(cMemDC& dc);
// The enabled scroll limits of the stage, moving with the view.
void DrawScrollLimits(cMemDC& dc, const cStageData& stage, int scrollColumn, int scrollRow);

// The cursor by cursor mode, in a pen of width 2; the pen is given back.
void DrawCursor(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view);
// Pattern cell `index` at view position (x, y): all three layers' records
// while Shift is held, else the current layer's.
void DrawPatternCell(cMemDC& dc, const cStageEditState& state, int x, int y, int index, bool shift);
void DrawLinePreview(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view);
void DrawRectPreview(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view);
void DrawRangeFrame(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view);

// The whole view in paint order; black alone when no stage is open.
void DrawStageView(cMemDC& dc, const cStageEditState& state, int viewWidth, int viewHeight,
                   const StageViewPosition& view);

// The cells the line tool visits from the start cell towards the target:
// the point starts at the start cell's centre and moves one cell a step
// along the main axis, at most 200 steps, ending one step after it reaches
// the target. visit gets each cell and the step number.
void WalkLine(int startColumn, int startRow, int targetColumn, int targetRow,
              const std::function<void(int column, int row, int step)>& visit);
