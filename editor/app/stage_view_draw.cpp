/*
 * Renders the stage editor view into a memory DC in a fixed paint order: the background, the
 * block, character and item layers, the grid, the screen-centre guides, the scroll-limit guides
 * and finally the cursor, so each later part sits on top of the earlier ones. All three layers
 * walk the visible cells through the DrawLayer template, which turns a scroll position plus a view
 * offset into a stage cell. The cursor is drawn according to the edit state's cursor mode and the
 * mouse position. DrawPatternCell draws the line and rectangle previews, and WalkLine steps with
 * LineToolStep from a cell centre so the preview follows the same stepping as the line tool. The
 * guide and cursor functions each select a pen and release it before they return.
 */
#include "editor/app/stage_view_draw.h"

#include <algorithm>
#include <cstdlib>

#include "editor/dialogs/graphic_cell.h"
#include "editor/app/stage_edit_state.h"
#include "editor/dialogs/editor_utils.h"
#include "game/records/stage_data.h"

namespace {

// Caps the number of preview steps, so a walk still ends even when LineToolStep never reports
// arrival.
constexpr int kLineMaxSteps = 200;

bool InStage(const cStageData& stage, int column, int row) {
    return column >= 0 && row >= 0 && column < stage.m_nWidth && row < stage.m_nHeight;
}

// Rows are 1 << m_nPitchShift cells apart, not m_nWidth apart. With a shift of 7, cell (3, 2) is 3
// + (2 << 7) = 259.
std::size_t CellIndex(const cStageData& stage, int column, int row) {
    return static_cast<std::size_t>(column) + (static_cast<std::size_t>(row) << stage.m_nPitchShift);
}

template <class T, class Paint>
void DrawLayer(cMemDC& dc, const cStageData& stage, const StageLayer<T>& layer, int viewWidth, int viewHeight,
               int scrollColumn, int scrollRow, Paint paint) {
    // The bounds are inclusive, one row and one column past the whole cells, so a partly visible
    // edge cell is still drawn. A 640-wide view gives j from 0 to 20, which is 21 columns.
    for (int i = 0; i <= viewHeight / kViewCell; ++i)
        for (int j = 0; j <= viewWidth / kViewCell; ++j) {
            const int column = scrollColumn + j, row = scrollRow + i;
            if (!InStage(stage, column, row)) continue;
            const std::size_t cell = CellIndex(stage, column, row);
            // The index is checked against the layer's size as well as the stage bounds, so a
            // layer holding fewer records than the pitch layout can address is never read past its
            // end.
            if (cell >= layer.size()) continue;
            const T& record = layer[cell];
            // A graphic number of 0 is an empty cell and is not painted. The paint position comes
            // from the view offset (j, i), not from the stage column.
            if (record.m_nGraphicNo != 0) paint(dc, kViewCell * j, kViewCell * i, record);
        }
}

// The view position of a stage cell.
int ViewX(const StageViewPosition& view, int column) { return kViewCell * (column - view.scrollColumn); }
int ViewY(const StageViewPosition& view, int row) { return kViewCell * (row - view.scrollRow); }

void Frame(cMemDC& dc, int x, int y, int width, int height) { dc.DrawRect(x, y, width, height); }

template <class T>
const T* PatternAt(const std::vector<T>& pattern, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < pattern.size() ? &pattern[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

}  // namespace

void DrawBlockLayer(cMemDC& dc, const cStageData& stage, int viewWidth, int viewHeight, int scrollColumn, int scrollRow) {
    DrawLayer(dc, stage, stage.m_vBlock, viewWidth, viewHeight, scrollColumn, scrollRow,
              [](cMemDC& d, int x, int y, const cEdBlock& r) { PaintBlockGraphic(d, x, y, r, false); });
}

void DrawCharaLayer(cMemDC& dc, const cStageData& stage, int viewWidth, int viewHeight, int scrollColumn, int scrollRow) {
    DrawLayer(dc, stage, stage.m_vChara, viewWidth, viewHeight, scrollColumn, scrollRow,
              [](cMemDC& d, int x, int y, const cEdChara& r) { PaintCharaGraphic(d, x, y, r, false); });
}

void DrawItemLayer(cMemDC& dc, const cStageData& stage, int viewWidth, int viewHeight, int scrollColumn, int scrollRow) {
    // Items pass true as the last paint argument, while blocks and characters pass false; the
    // header gives items half size.
    DrawLayer(dc, stage, stage.m_vItem, viewWidth, viewHeight, scrollColumn, scrollRow,
              [](cMemDC& d, int x, int y, const cEdItem& r) { PaintItemGraphic(d, x, y, r, true); });
}

void DrawGrid(cMemDC& dc, int width, int height) {
    dc.DrawGrid(0, 0, width, height, kViewCell, kViewCell, kViewGridColour);
}

void DrawScreenCentre(cMemDC& dc) {
    dc.SetPen(PS_SOLID, 1, kViewCentreColour);
    // 304 and 336 are 320 - 16 and 320 + 16, half a cell on each side of the middle of the
    // 640-wide screen. 224 and 256 do the same around 240.
    for (int x : {304, 336}) dc.Line(x, 0, x, kViewMaxHeight);
    for (int y : {224, 256}) dc.Line(0, y, kViewMaxWidth, y);
    dc.ReleaseObject();
}

void DrawScrollLimits(cMemDC& dc, const cStageData& stage, int scrollColumn, int scrollRow) {
    dc.SetPen(PS_SOLID, 1, kViewLimitColour);
    const auto& on = stage.m_bScrollLimit;
    const auto& at = stage.m_nScrollLimit;
    auto vertical = [&](int x) { dc.Line(x, 0, x, kViewMaxHeight); };
    auto horizontal = [&](int y) { dc.Line(0, y, kViewMaxWidth, y); };
    // Limits 0 and 2 draw one pixel before their cell's left or top edge, and limits 1 and 3 draw
    // one pixel past its right or bottom edge, so the limit cell lies inside the lines. With
    // scroll 0 and m_nScrollLimit[1] = 9, the line falls at 32 * 10 + 1 = 321.
    if (on[0]) vertical(kViewCell * (at[0] - scrollColumn) - 1);
    if (on[1]) vertical(kViewCell * (at[1] - scrollColumn + 1) + 1);
    if (on[2]) horizontal(kViewCell * (at[2] - scrollRow) - 1);
    if (on[3]) horizontal(kViewCell * (at[3] - scrollRow + 1) + 1);
    dc.ReleaseObject();
}

// With shift held, every layer's record is painted at the same spot, blocks first, so characters
// and then items end up on top. A layer whose pattern is shorter than index is left out.
void DrawPatternCell(cMemDC& dc, const cStageEditState& state, int x, int y, int index, bool shift) {
    const int layer = state.m_nLayer;
    if (shift || layer == kLayerBlock)
        if (const cEdBlock* b = PatternAt(state.m_vPatternBlock, index)) PaintBlockGraphic(dc, x, y, *b, false);
    if (shift || layer == kLayerChara)
        if (const cEdChara* c = PatternAt(state.m_vPatternChara, index)) PaintCharaGraphic(dc, x, y, *c, false);
    if (shift || layer == kLayerItem)
        if (const cEdItem* i = PatternAt(state.m_vPatternItem, index)) PaintItemGraphic(dc, x, y, *i, true);
}

void WalkLine(int startColumn, int startRow, int targetColumn, int targetRow,
              const std::function<void(int column, int row, int step)>& visit) {
    // Starting at the cell centre means truncating x and y yields the cell. visit runs before each
    // step and once more after the arriving step, so the cell that step reaches is visited too.
    double x = startColumn + 0.5, y = startRow + 0.5;
    bool arrived = false;
    for (int step = 0; step < kLineMaxSteps; ++step) {
        visit(static_cast<int>(x), static_cast<int>(y), step);
        if (arrived) break;
        arrived = LineToolStep(&x, &y, targetColumn, targetRow, 1.0);
    }
}

void DrawLinePreview(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view) {
    const cStageData& stage = state.Stage();
    // Raising the width to at least 1 keeps step % width defined when the pattern width is 0.
    const int width = std::max(state.m_nPatternWidth, 1);
    WalkLine(state.m_nLineStartX, state.m_nLineStartY, view.cursorColumn, view.cursorRow,
             [&](int column, int row, int step) {
                 // A cell off the stage is skipped but its step still counts, so the cells after
                 // it keep the pattern's phase.
                 if (!InStage(stage, column, row)) return;
                 const int x = ViewX(view, column), y = ViewY(view, row);
                 // Line cells cycle through the pattern's first row. Step 5 with width 3 uses
                 // index 2.
                 DrawPatternCell(dc, state, x, y, step % width, view.shiftHeld);
                 Frame(dc, x, y, kViewCell, kViewCell);
             });
}

void DrawRectPreview(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view) {
    const cStageData& stage = state.Stage();
    const int left = std::min(state.m_nRectStartX, view.cursorColumn);
    const int top = std::min(state.m_nRectStartY, view.cursorRow);
    const int width = std::abs(view.cursorColumn - state.m_nRectStartX) + 1;
    const int height = std::abs(view.cursorRow - state.m_nRectStartY) + 1;
    const int patternWidth = std::max(state.m_nPatternWidth, 1), patternHeight = std::max(state.m_nPatternHeight, 1);
    // Only the far edges are clipped to the stage, yet the frame after the loop outlines the whole
    // dragged rectangle. Example: for a 2-wide, 3-high pattern, cell i=4, j=3 uses (4 % 3) * 2 + 3
    // % 2 = 3.
    for (int i = 0; i < height && top + i < stage.m_nHeight; ++i)
        for (int j = 0; j < width && left + j < stage.m_nWidth; ++j)
            DrawPatternCell(dc, state, ViewX(view, left + j), ViewY(view, top + i),
                            (i % patternHeight) * patternWidth + j % patternWidth, view.shiftHeld);
    Frame(dc, ViewX(view, left), ViewY(view, top), width * kViewCell, height * kViewCell);
}

void DrawRangeFrame(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view) {
    const int left = std::min(state.m_nRangeX, view.cursorColumn);
    const int top = std::min(state.m_nRangeY, view.cursorRow);
    Frame(dc, ViewX(view, left), ViewY(view, top), (std::abs(view.cursorColumn - state.m_nRangeX) + 1) * kViewCell,
          (std::abs(view.cursorRow - state.m_nRangeY) + 1) * kViewCell);
}

void DrawCursor(cMemDC& dc, const cStageEditState& state, const StageViewPosition& view) {
    // Cursor mode 5, which RangeTool sets on a right press, takes the range colour; every other
    // mode takes the cursor colour.
    dc.SetPen(PS_SOLID, 2, state.m_nCursorMode == 5 ? kViewRangeColour : kViewCursorColour);
    const int x = ViewX(view, view.cursorColumn), y = ViewY(view, view.cursorRow);
    const bool dragging = state.m_bDragging != 0;
    switch (state.m_nCursorMode) {
    case 0:
        // The frame covers the whole pattern size from the cursor cell and is not clipped to the
        // stage.
        Frame(dc, x, y, state.m_nPatternWidth * kViewCell, state.m_nPatternHeight * kViewCell);
        break;
    case 1:
    case 2:
        // The line and rectangle previews while the left button drags.
        if (view.leftHeld && dragging)
            (state.m_nCursorMode == 1 ? DrawLinePreview : DrawRectPreview)(dc, state, view);
        else
            Frame(dc, x, y, kViewCell, kViewCell);
        break;
    case 3:
        Frame(dc, x, y, kViewCell, kViewCell);
        break;
    // In mode 5 nothing is drawn unless a range drag is under way, so there is then no single-cell
    // cursor.
    case 5:
        if (dragging) DrawRangeFrame(dc, state, view);
        break;
    default:
        break;
    }
    dc.ReleaseObject();
}

void DrawStageView(cMemDC& dc, const cStageEditState& state, int viewWidth, int viewHeight,
                   const StageViewPosition& view) {
    dc.Fill(kViewBackColour);
    // With no stage open, only the background fill is left.
    if (!state.m_bStageOpen) return;
    const cStageData& stage = state.Stage();
    // Block, character and item order decides which records cover which, and the grid and guides
    // then go over all records.
    DrawBlockLayer(dc, stage, viewWidth, viewHeight, view.scrollColumn, view.scrollRow);
    DrawCharaLayer(dc, stage, viewWidth, viewHeight, view.scrollColumn, view.scrollRow);
    DrawItemLayer(dc, stage, viewWidth, viewHeight, view.scrollColumn, view.scrollRow);
    DrawGrid(dc, viewWidth, viewHeight);
    DrawScreenCentre(dc);
    DrawScrollLimits(dc, stage, view.scrollColumn, view.scrollRow);
    DrawCursor(dc, state, view);
}
