/*
 * Turns mouse messages on the stage view into edits of the stage held by StageEditState.
 * OnStageMouse first maps the mouse to a cursor cell with CellFromPoint. It then dispatches by
 * m_nPenTool to the pen, line, rectangle, fill or parameter tool, unless cursor mode 5 is on, and
 * after that passes the message either to RangeTool or, on a right double-click, to
 * EditCellRecord. The line and rectangle tools record a start on the left press and write on the
 * release. The range tool sizes a selection while the right button drags and copies it into the
 * pattern vectors that the writing tools read. TrackDrag is polled apart from messages: it carries
 * a drag on while the mouse is outside the view and shares leftWasDown_ and rightWasDown_ with
 * OnStageMouse to tell new presses from held ones.
 */
#include "editor/app/stage_view_tools.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "editor/app/record_sheet_seam.h"
#include "editor/dialogs/editor_utils.h"
#include "editor/model/palette_model.h"
#include "engine/core/log.h"
#include "game/records/stage_data.h"
#include "platform/input/keyboard_state.h"

namespace {

constexpr int kCell = 32;

cStageEditState& State() { return StageEditState; }
cStageData& Stage() { return StageEditState.Stage(); }

// Uses the same pitch layout as the view drawing: row y starts at y << m_nPitchShift, not at y *
// m_nWidth.
std::size_t CellIndex(int x, int y) { return (static_cast<std::size_t>(y) << Stage().m_nPitchShift) + static_cast<std::size_t>(x); }

bool InStage(int x, int y) { return x >= 0 && y >= 0 && x < Stage().m_nWidth && y < Stage().m_nHeight; }

// The placed layer and the pattern vector of a record type.
template <class T>
StageLayer<T>& LayerOf();
template <>
StageLayer<cEdBlock>& LayerOf<cEdBlock>() { return Stage().m_vBlock; }
template <>
StageLayer<cEdChara>& LayerOf<cEdChara>() { return Stage().m_vChara; }
template <>
StageLayer<cEdItem>& LayerOf<cEdItem>() { return Stage().m_vItem; }

template <class T>
std::vector<T>& PatternOf();
template <>
std::vector<cEdBlock>& PatternOf<cEdBlock>() { return State().m_vPatternBlock; }
template <>
std::vector<cEdChara>& PatternOf<cEdChara>() { return State().m_vPatternChara; }
template <>
std::vector<cEdItem>& PatternOf<cEdItem>() { return State().m_vPatternItem; }

// Calls f with a null pointer of the record type of a layer.
template <class F>
void ForLayer(int layer, F f) {
    // A layer number outside the three cases calls nothing.
    switch (layer) {
        case kLayerBlock: f(static_cast<cEdBlock*>(nullptr)); break;
        case kLayerChara: f(static_cast<cEdChara*>(nullptr)); break;
        case kLayerItem: f(static_cast<cEdItem*>(nullptr)); break;
        default: break;
    }
}

// The layers an edit acts on: all three while Shift is held.
template <class F>
void ForEditLayers(bool all, F f) {
    // Walks layer numbers 0 to 2 in order; a number that ForLayer does not map is passed over.
    for (int layer = 0; layer < 3; ++layer)
        if (all || layer == State().m_nLayer) ForLayer(layer, f);
}

template <class T>
void PutCell(std::size_t cell, std::size_t patternIndex) {
    const std::vector<T>& pattern = PatternOf<T>();
    // Does nothing when the pattern has no entry at that index or the cell lies past the layer, so
    // a short pattern leaves those cells as they were.
    if (patternIndex >= pattern.size() || cell >= LayerOf<T>().size()) return;
    // Characters are placed through the stage's PlaceChara instead of a plain Set on the layer.
    if constexpr (std::is_same_v<T, cEdChara>)
        Stage().PlaceChara(static_cast<long long>(cell), pattern[patternIndex]);
    else
        LayerOf<T>().Set(cell, pattern[patternIndex]);
}

// The flood fill of one layer, with the visiting order and depth cap of a
// recursion that looks at the left, right, upper and lower neighbour in
// turn, each one level deeper; the explicit stack stands for the calls.
template <class T>
std::size_t FloodFill(int startX, int startY, std::uint8_t* visited) {
    StageLayer<T>& layer = LayerOf<T>();
    const std::vector<T>& pattern = PatternOf<T>();
    const cStageData& stage = Stage();
    // Both pattern sizes are raised to at least 1, so the wrap arithmetic below never works with
    // 0.
    const int pw = std::max(1, State().m_nPatternWidth);
    const int ph = std::max(1, State().m_nPatternHeight);
    // The clicked record as it was: filled cells share new records.
    const T clicked = layer[CellIndex(startX, startY)];
    // Any cell that still shares this record index matches at once, without comparing fields.
    const std::uint32_t clickedDef = layer.RecordIndex(CellIndex(startX, startY));
    // Whether each record held before the fill equals the clicked one (the
    // palette entries' equality: every stored field, and any two empty
    // cells): 0 not asked yet, 1 equal, 2 different.
    std::vector<std::uint8_t> same(layer.DistinctRecords(), 0);
    auto matches = [&](std::size_t cell) {
        const std::uint32_t d = layer.RecordIndex(cell);
        if (d == clickedDef) return true;
        if (d >= same.size()) return !(layer[cell] != clicked);
        if (same[d] == 0) same[d] = layer[cell] != clicked ? 2 : 1;
        return same[d] == 1;
    };
    // Each pattern cell is added once and shared by the cells it fills.
    std::vector<std::uint32_t> patternDefs(pattern.size(), UINT32_MAX);
    std::size_t filled = 0;

    struct Frame {
        int x, y, px, py, next;
    };
    std::vector<Frame> stack;
    // Reserving room for the cap means pushes never reallocate, because enter refuses to push once
    // the stack holds kFillDepth frames.
    stack.reserve(static_cast<std::size_t>(cStageViewTools::kFillDepth));
    auto enter = [&](int x, int y, int px, int py) {
        const std::size_t cell = CellIndex(x, y);
        // A cell is entered only once, only while the stack is below the cap and only if it still
        // matches. A cell turned away by the cap stays unvisited, so another path can enter it
        // later.
        if (visited[cell] || static_cast<int>(stack.size()) >= cStageViewTools::kFillDepth || !matches(cell)) return;
        // (px, py) is the pattern position carried along the path, and the index is py * pw + px:
        // px 1, py 2 with pw 3 gives 7. A cell whose index lies past the pattern is still marked
        // and counted as filled, but it keeps its record.
        const std::size_t p = static_cast<std::size_t>(py) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(px);
        if (p < pattern.size()) {
            if (patternDefs[p] == UINT32_MAX) patternDefs[p] = layer.AddRecord(pattern[p]);
            layer.Share(cell, patternDefs[p]);
        }
        visited[cell] = 1;
        ++filled;
        stack.push_back({x, y, px, py, 0});
    };
    enter(startX, startY, 0, 0);
    while (!stack.empty()) {
        // f is copied before the ++ on the stack top, so the switch sees the direction about to be
        // tried, while the stored frame already points at the next one.
        const Frame f = stack.back();
        // Once all four neighbours have been tried, the frame is dropped, like a call returning.
        if (f.next == 4) {
            stack.pop_back();
            continue;
        }
        ++stack.back().next;
        switch (f.next) {
            case 0:
                // Moving left steps the pattern column back and wraps 0 to pw - 1, so with pw 3
                // the neighbour of pattern column 0 gets column 2. The other three directions wrap
                // the same way.
                if (f.x - 1 >= 0) enter(f.x - 1, f.y, f.px - 1 < 0 ? pw - 1 : f.px - 1, f.py);
                break;
            case 1:
                if (f.x + 1 < stage.m_nWidth) enter(f.x + 1, f.y, f.px + 1 >= pw ? 0 : f.px + 1, f.py);
                break;
            case 2:
                if (f.y - 1 >= 0) enter(f.x, f.y - 1, f.px, f.py - 1 < 0 ? ph - 1 : f.py - 1);
                break;
            default:
                if (f.y + 1 < stage.m_nHeight) enter(f.x, f.y + 1, f.px, f.py + 1 >= ph ? 0 : f.py + 1);
                break;
        }
    }
    // Compact runs once, after the walk, when the record indices held in same and patternDefs are
    // no longer used.
    layer.Compact();
    return filled;
}

// Returns a zero-filled array, or null on failure instead of throwing, which FillTool checks.
std::uint8_t* HeapVisited(std::size_t cells) { return new (std::nothrow) std::uint8_t[cells](); }

template <class T>
bool Present(std::size_t cell) {
    return cell < LayerOf<T>().size() && LayerOf<T>()[cell].m_nGraphicNo != 0;
}

// Returns false for a layer number that ForLayer does not map.
bool PresentIn(int layer, std::size_t cell) {
    bool present = false;
    ForLayer(layer, [&](auto* type) { present = Present<std::remove_pointer_t<decltype(type)>>(cell); });
    return present;
}

}  // namespace

// A single tools object for the program, built on the first call.
cStageViewTools& StageViewToolsInstance() {
    static cStageViewTools tools;
    return tools;
}

// Reads the live key state at the time of the call, not at the time of the message; bit 0x8000
// means the key is down now.
bool cStageViewTools::IsShiftDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

bool cStageViewTools::CursorInView(cStageEditorWindow& window) const {
    window.GetCursorPos(1, 0);
    const int x = window.mouse.x, y = window.mouse.y;
    // This checks only the view's pixel bounds; whether a stage cell lies under the point is
    // CursorOnCell's test.
    return x >= 0 && y >= 0 && x < window.view.width && y < window.view.height;
}

bool cStageViewTools::CursorOnCell(cStageEditorWindow& window) const {
    if (!CursorInView(window)) return false;
    // The cell under the mouse must also lie inside the stage, so the blank area past the last row
    // or column counts as off the cells.
    return window.ScrollColumn() + window.mouse.x / kCell < Stage().m_nWidth &&
           window.ScrollRow() + window.mouse.y / kCell < Stage().m_nHeight;
}

void cStageViewTools::CellFromPoint(cStageEditorWindow& window) {
    const bool inside = CursorInView(window);
    const int width = Stage().m_nWidth, height = Stage().m_nHeight;
    int x = window.mouse.x, y = window.mouse.y;
    // Inside the view, the cursor moves only onto a cell that exists, so over the area past the
    // stage it keeps its last cell. Outside the view, the point is clamped to the view edge and
    // the cell to the stage, which lets a drag outside follow the edge: x = -50 becomes 0 and
    // gives the scroll column.
    if (inside) {
        const int column = window.ScrollColumn() + x / kCell;
        const int row = window.ScrollRow() + y / kCell;
        if (column < width && row < height) {
            cursorX = column;
            cursorY = row;
        }
    } else {
        x = std::clamp(x, 0, std::max(0, window.view.width - 1));
        y = std::clamp(y, 0, std::max(0, window.view.height - 1));
        cursorX = std::clamp(window.ScrollColumn() + x / kCell, 0, std::max(0, width - 1));
        cursorY = std::clamp(window.ScrollRow() + y / kCell, 0, std::max(0, height - 1));
    }
    // The top-left pixel of the cell under the point, clamped when outside the view; x 70 gives
    // 64. These values update even when the cursor cell does not.
    cursorViewX = x / kCell * kCell;
    cursorViewY = y / kCell * kCell;
}

void cStageViewTools::OnStageMouse(cStageEditorWindow& window, UINT msg, WPARAM wParam, LPARAM) {
    // A press that came as a message is no new press for the drag tracking.
    leftWasDown_ = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    rightWasDown_ = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
    cStageEditState& state = State();
    if (!state.m_bStageOpen) return;
    // A press beside the cells (status bar, scroll bars, tool bar, past the
    // stage's last row or column) does nothing, nor does its drag.
    const bool leftMsg = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_LBUTTONUP;
    // The left and right buttons keep separate flags, so each button's ignored drag ends only with
    // its own release.
    bool& ignored = leftMsg ? leftIgnored_ : rightIgnored_;
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            // A press off the cells sets the flag. That button's moves are then dropped, and its
            // release is swallowed and clears the flag.
            ignored = !CursorOnCell(window);
            if (ignored) return;
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (ignored) {
                ignored = false;
                return;
            }
            break;
        case WM_MOUSEMOVE:
            if ((leftIgnored_ && (wParam & MK_LBUTTON)) || (rightIgnored_ && (wParam & MK_RBUTTON))) return;
            break;
        default:
            break;
    }
    // Every message that gets this far, moves included, updates the cursor cell before any tool
    // runs.
    CellFromPoint(window);
    // Any left press marks the stage modified, even when the tool then changes nothing.
    if (msg == WM_LBUTTONDOWN) state.m_bStageModified = 1;
    // No pen tool runs in range mode, so a range drag cannot also paint.
    if (state.m_nCursorMode != 5) {
        switch (state.m_nPenTool) {
            case 0: PenTool(window, msg, wParam); break;
            case 1: LineTool(window, msg, wParam); break;
            case 2: RectTool(window, msg, wParam); break;
            case 3: FillTool(window, msg, wParam); break;
            case 4: ParamTool(window, msg, wParam); break;
            default: break;
        }
    }
    // A right double-click opens the cell's record instead of going to the range tool.
    if (msg == WM_RBUTTONDBLCLK)
        EditCellRecord(window);
    else
        RangeTool(window, msg, wParam);
    if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) && window.hWnd) SetFocus(window.hWnd);
}

void cStageViewTools::RecordUndoForEdit(cStageEditorWindow& window) {
    // Undo covers all layers when Shift is down, the same test PutPatternCell makes before writing
    // all three layers; otherwise it covers only the current layer.
    if (IsShiftDown())
        window.RecordUndo(kMaskAll);
    else
        window.RecordUndoForLayer(State().m_nLayer);
}

void cStageViewTools::PutPatternCell(std::size_t cell, std::size_t patternIndex) {
    // Shift is read on each call, so what counts is its state at write time.
    ForEditLayers(IsShiftDown(), [&](auto* type) { PutCell<std::remove_pointer_t<decltype(type)>>(cell, patternIndex); });
}

void cStageViewTools::PenTool(cStageEditorWindow& window, UINT msg, WPARAM wParam) {
    const bool press = msg == WM_LBUTTONDOWN;
    // Undo for all layers is recorded on the press whatever Shift does. Moves with the left button
    // held then paint without adding undo entries.
    if (press) window.RecordUndo(kMaskAll);
    if (!press && !(msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON))) return;
    const cStageEditState& state = State();
    const int pw = state.m_nPatternWidth, ph = state.m_nPatternHeight;
    // The pattern is laid from the cursor cell down and to the right, clipped at the stage's far
    // edges. Cell (i, j) takes index i * pw + j, so row 1, column 2 of a width-3 pattern is index
    // 5.
    for (int i = 0; i < ph && cursorY + i < Stage().m_nHeight; ++i)
        for (int j = 0; j < pw && cursorX + j < Stage().m_nWidth; ++j)
            PutPatternCell(CellIndex(cursorX + j, cursorY + i), static_cast<std::size_t>(i * pw + j));
    window.RedrawPalettes();
}

void cStageViewTools::LineTool(cStageEditorWindow& window, UINT msg, WPARAM) {
    cStageEditState& state = State();
    // The press only records the start and sets m_bDragging. The write happens on the release, and
    // only if the drag is still on; TrackDrag clears it on a fresh press outside the view.
    if (msg == WM_LBUTTONDOWN) {
        state.m_nLineStartX = cursorX;
        state.m_nLineStartY = cursorY;
        state.m_bDragging = 1;
        return;
    }
    if (msg != WM_LBUTTONUP || !state.m_bDragging) return;
    BeginWaitCursor();
    RecordUndoForEdit(window);
    // Uses the same stepping as WalkLine: start at the cell centre, write, then step. One more
    // write follows the step that reports arrival, at most kLineSteps writes in all.
    double x = state.m_nLineStartX + 0.5, y = state.m_nLineStartY + 0.5;
    const int width = std::max(1, state.m_nPatternWidth);
    int column = 0;
    bool reached = false;
    for (int step = 0; step < kLineSteps; ++step) {
        const int cx = static_cast<int>(x), cy = static_cast<int>(y);
        if (InStage(cx, cy)) PutPatternCell(CellIndex(cx, cy), static_cast<std::size_t>(column));
        // column cycles through 0 to width - 1, advancing on off-stage steps too, which matches
        // step % width in the preview.
        column = column + 1 >= width ? 0 : column + 1;
        if (reached) break;
        reached = LineToolStep(&x, &y, cursorX, cursorY, 1.0);
    }
    window.RedrawPalettes();
    state.m_bDragging = 0;
    EndWaitCursor();
}

void cStageViewTools::RectTool(cStageEditorWindow& window, UINT msg, WPARAM wParam) {
    cStageEditState& state = State();
    // The press sets a 1 x 1 rectangle at the cursor. Moves with the button held update its size,
    // and the release writes it.
    if (msg == WM_LBUTTONDOWN) {
        state.m_nRectStartX = cursorX;
        state.m_nRectStartY = cursorY;
        state.m_nRectWidth = 1;
        state.m_nRectHeight = 1;
        state.m_bDragging = 1;
        return;
    }
    if (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && state.m_bDragging) {
        state.m_nRectWidth = std::abs(cursorX - state.m_nRectStartX) + 1;
        state.m_nRectHeight = std::abs(cursorY - state.m_nRectStartY) + 1;
        return;
    }
    if (msg != WM_LBUTTONUP || !state.m_bDragging) return;
    BeginWaitCursor();
    RecordUndoForEdit(window);
    // The size is taken again here because the cursor may have moved since the last move message.
    const int left = std::min(cursorX, state.m_nRectStartX), top = std::min(cursorY, state.m_nRectStartY);
    state.m_nRectWidth = std::abs(cursorX - state.m_nRectStartX) + 1;
    state.m_nRectHeight = std::abs(cursorY - state.m_nRectStartY) + 1;
    const int pw = std::max(1, state.m_nPatternWidth), ph = std::max(1, state.m_nPatternHeight);
    // The pattern tiles the rectangle from its top-left cell. With a 2 x 2 pattern, cell i=3, j=2
    // takes (3 % 2) * 2 + 2 % 2 = 2.
    for (int i = 0; i < state.m_nRectHeight && top + i < Stage().m_nHeight; ++i)
        for (int j = 0; j < state.m_nRectWidth && left + j < Stage().m_nWidth; ++j)
            PutPatternCell(CellIndex(left + j, top + i), static_cast<std::size_t>((i % ph) * pw + j % pw));
    window.RedrawPalettes();
    state.m_bDragging = 0;
    EndWaitCursor();
}

void cStageViewTools::FillTool(cStageEditorWindow& window, UINT msg, WPARAM) {
    if (msg != WM_LBUTTONDOWN) return;
    const cStageEditState& state = State();
    const int layer = state.m_nLayer;
    // A fill always acts on one layer, and only when the layer is 0 to 2 and the cursor cell lies
    // in the stage; Shift plays no part.
    if (layer < 0 || layer > 2 || !InStage(cursorX, cursorY)) return;
    BeginWaitCursor();
    window.RecordUndoForLayer(layer);
    const std::size_t cell = CellIndex(cursorX, cursorY);
    switch (layer) {
        // The clicked record is copied into the window before the fill changes the cell.
        case kLayerBlock: window.fillBlock = Stage().m_vBlock[cell]; break;
        case kLayerChara: window.fillChara = Stage().m_vChara[cell]; break;
        default: window.fillItem = Stage().m_vItem[cell]; break;
    }
    // Reset here so a fill that stops early leaves filledCells at 0.
    filledCells = 0;
    if (layer == kLayerChara) {
        const std::vector<cEdChara>& pattern = state.m_vPatternChara;
        if (pattern.empty()) {
            EndWaitCursor();
            return;
        }
        // An empty character pattern returns without a message. A pattern with any entry whose
        // m_cControl is 0 returns with an error box. In both cases the undo entry is already
        // recorded.
        if (std::any_of(pattern.begin(), pattern.end(), [](const cEdChara& c) { return c.m_cControl == 0; })) {
            EndWaitCursor();
            ErrBox("プレイヤーキャラは塗りつぶしモードで配置できません！");
            return;
        }
    }
    // allocator_ is used instead of HeapVisited when it is set. The buffer has one zeroed byte for
    // each of the stage's CellCount cells.
    std::unique_ptr<std::uint8_t[]> visited((allocator_ ? allocator_ : HeapVisited)(Stage().CellCount()));
    if (!visited) {
        // The stage stays as it is; the editor goes on.
        EndWaitCursor();
        ErrBox("メモリが不足しています！");
        return;
    }
    ForLayer(layer, [&](auto* type) {
        filledCells = FloodFill<std::remove_pointer_t<decltype(type)>>(cursorX, cursorY, visited.get());
    });
    // KeepSinglePlayer runs only after a character fill.
    if (layer == kLayerChara) Stage().KeepSinglePlayer();
    visited.reset();
    window.RedrawPalettes();
    EndWaitCursor();
}

void cStageViewTools::ParamTool(cStageEditorWindow& window, UINT msg, WPARAM) {
    if (msg == WM_LBUTTONDOWN) EditCellRecord(window);
}

void cStageViewTools::RangeTool(cStageEditorWindow& window, UINT msg, WPARAM wParam) {
    cStageEditState& state = State();
    // The right press anchors the range at the cursor, switches to cursor mode 5, sets
    // m_nSelectedEntry to -1 and starts the drag.
    if (msg == WM_RBUTTONDOWN) {
        state.m_nRangeX = cursorX;
        state.m_nRangeY = cursorY;
        state.m_nCursorMode = 5;
        state.m_nSelectedEntry = -1;
        state.m_bDragging = 1;
    }
    const bool held = msg == WM_RBUTTONDOWN || (msg == WM_MOUSEMOVE && (wParam & MK_RBUTTON));
    if (held && state.m_nCursorMode == 5 && state.m_bDragging) {
        // While the right button is down, the range size goes straight into the pattern size:
        // anchor column 4 with cursor column 1 gives width |1 - 4| + 1 = 4.
        state.m_nPatternWidth = std::abs(cursorX - state.m_nRangeX) + 1;
        state.m_nPatternHeight = std::abs(cursorY - state.m_nRangeY) + 1;
        return;
    }
    // The release copies the range into the patterns. When m_nRightClickMode is 1 it also copies
    // the record under the cursor with PickCellToPaletteCopy, then calls SetPenMode with the
    // current pen tool.
    if (msg != WM_RBUTTONUP || !state.m_bDragging || state.m_nCursorMode != 5) return;
    CopyRange(window);
    if (state.m_nRightClickMode == 1) PickCellToPaletteCopy(cursorX, cursorY);
    state.SetPenMode(state.m_nPenTool);
    window.RedrawPalettes();
    state.m_bDragging = 0;
}

void cStageViewTools::RangeRect(int& left, int& top, int& width, int& height) const {
    const cStageEditState& state = State();
    left = std::min(state.m_nRangeX, cursorX);
    top = std::min(state.m_nRangeY, cursorY);
    width = std::abs(cursorX - state.m_nRangeX) + 1;
    height = std::abs(cursorY - state.m_nRangeY) + 1;
}

void cStageViewTools::CopyRange(cStageEditorWindow&) {
    cStageEditState& state = State();
    if (state.m_nCursorMode != 5) return;
    BeginWaitCursor();
    int left = 0, top = 0, width = 0, height = 0;
    RangeRect(left, top, width, height);
    // The cursor may have moved since the last size was taken (a release
    // outside the view while it scrolls): the pattern keeps the copied size.
    state.m_nPatternWidth = width;
    state.m_nPatternHeight = height;
    // With Shift, all three patterns are overwritten; otherwise only the current layer's is. The
    // other patterns keep their old contents, even though the pattern size has just changed.
    ForEditLayers(IsShiftDown(), [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        std::vector<T>& pattern = PatternOf<T>();
        // assign first resets every entry to a default record, so range cells outside the stage
        // stay empty records.
        pattern.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), T{});
        const StageLayer<T>& layer = LayerOf<T>();
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j)
                if (InStage(left + j, top + i))
                    pattern[static_cast<std::size_t>(i * width + j)] = layer[CellIndex(left + j, top + i)];
    });
    EndWaitCursor();
}

template <class F>
void cStageViewTools::ForRangeCells(F f) {
    cStageEditState& state = State();
    if (state.m_nCursorMode != 5) return;
    BeginWaitCursor();
    // The size the range selection gave the pattern.
    const int left = std::min(state.m_nRangeX, cursorX), top = std::min(state.m_nRangeY, cursorY);
    // The loop takes its size from the pattern but its corner from the current cursor. Range cells
    // outside the stage are skipped.
    for (int i = 0; i < state.m_nPatternHeight; ++i)
        for (int j = 0; j < state.m_nPatternWidth; ++j)
            if (InStage(left + j, top + i)) f(CellIndex(left + j, top + i));
    EndWaitCursor();
}

void cStageViewTools::ClearRange(cStageEditorWindow&) {
    ForRangeCells([](std::size_t cell) {
        ForEditLayers(IsShiftDown(), [&](auto* type) {
            using T = std::remove_pointer_t<decltype(type)>;
            // Each range cell of the edit layers becomes a default record. Shift is read again for
            // each cell.
            LayerOf<T>().Set(cell, T{});
        });
    });
}

void cStageViewTools::FlipRangeCharas(cStageEditorWindow&) {
    ForRangeCells([](std::size_t cell) {
        // Acts only when Shift is down or the character layer is current; Edit is called only
        // after that check passes.
        if (!IsShiftDown() && State().m_nLayer != kLayerChara) return;
        cEdChara& c = Stage().m_vChara.Edit(cell);
        // A facing inherited from the palette is left alone.
        if (c.m_bbInherit.size() > 5 && c.m_bbInherit[5] != 0) return;
        // Any non-zero facing becomes 0, and 0 becomes 1.
        c.m_cFacingRight = c.m_cFacingRight ? 0 : 1;
    });
}

void cStageViewTools::PickCellToPaletteCopy(int column, int row) {
    cStageEditState& state = State();
    // Needs range mode, a cell inside the stage and a record in the current layer; that record is
    // copied into a new shared object.
    if (state.m_nCursorMode != 5 || !InStage(column, row)) return;
    const std::size_t cell = CellIndex(column, row);
    if (!PresentIn(state.m_nLayer, cell)) return;
    switch (state.m_nLayer) {
        case kLayerBlock: state.m_pCopyBlock = std::make_shared<cEdBlock>(Stage().m_vBlock[cell]); break;
        case kLayerChara: state.m_pCopyChara = std::make_shared<cEdChara>(Stage().m_vChara[cell]); break;
        default: state.m_pCopyItem = std::make_shared<cEdItem>(Stage().m_vItem[cell]); break;
    }
    // Marks a copy as held, with m_nCopiedEntry at -1 and no pending cut.
    state.m_bCopyHeld = 1;
    state.m_nCopiedEntry = -1;
    state.m_bCutPending = 0;
}

void cStageViewTools::EditCellRecord(cStageEditorWindow& window) {
    cStageEditState& state = State();
    if (!InStage(cursorX, cursorY) || state.m_nLayer < 0 || state.m_nLayer > 2) return;
    const std::size_t cell = CellIndex(cursorX, cursorY);
    // The layers tried after the current one.
    static const int kOrder[3][2] = {{kLayerChara, kLayerItem}, {kLayerItem, kLayerBlock}, {kLayerChara, kLayerBlock}};
    int layer = state.m_nLayer;
    // When the current layer is empty at this cell, the first other layer that has a record is
    // chosen and the state switches to it; with no record anywhere, nothing happens. From current
    // layer 1, for example, kOrder tries kLayerItem, then kLayerBlock.
    if (!PresentIn(layer, cell)) {
        const int* others = kOrder[layer];
        if (PresentIn(others[0], cell))
            layer = others[0];
        else if (PresentIn(others[1], cell))
            layer = others[1];
        else
            return;
        state.SwitchLayerFromCell(layer);
    }
    state.m_nSheetEditMode = 0;
    // The sheet defaults to block data, and each of the other layers overrides it in the switch.
    RecordSheet sheet = RecordSheet::kBlockData;
    switch (layer) {
        case kLayerBlock: state.m_pEditBlock = &Stage().m_vBlock.Edit(cell); break;
        case kLayerChara:
            state.m_pEditChara = &Stage().m_vChara.Edit(cell);
            sheet = RecordSheet::kCharaData;
            break;
        default:
            state.m_pEditItem = &Stage().m_vItem.Edit(cell);
            sheet = RecordSheet::kItemData;
            break;
    }
    // A sheet that cannot be opened never calls the hook that returns to
    // the layer the user was on.
    if ((!window.Group() || !OpenRecordSheet(sheet, window, *window.Group())) && state.m_nReturnLayer != state.m_nLayer)
        state.SetLayer(state.m_nReturnLayer);
}

void cStageViewTools::TrackDrag(cStageEditorWindow& window) {
    // Polls the buttons directly. A press counts as new only if the button was up at the previous
    // poll or message, the flags OnStageMouse also sets.
    const bool left = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    const bool right = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
    const bool leftPressed = left && !leftWasDown_, rightPressed = right && !rightWasDown_;
    leftWasDown_ = left;
    rightWasDown_ = right;
    cStageEditState& state = State();
    // Acts only during a drag with the mouse outside the view; inside the view, the normal
    // messages drive the tools.
    if (!state.m_bStageOpen || !state.m_bDragging || CursorInView(window)) return;
    CellFromPoint(window);
    const WPARAM buttons = (left ? MK_LBUTTON : 0) | (right ? MK_RBUTTON : 0);
    // In range mode, a fresh right press abandons the drag. A held button is fed in as a move and
    // a released one as the release.
    if (state.m_nCursorMode == 5) {
        if (rightPressed)
            state.m_bDragging = 0;
        else
            RangeTool(window, right ? WM_MOUSEMOVE : WM_RBUTTONUP, buttons);
    } else if (state.m_nPenTool == 1 || state.m_nPenTool == 2) {
        // For the line and rectangle tools, a fresh left press abandons the drag; otherwise the
        // left button's state becomes a move or a release.
        if (leftPressed) {
            state.m_bDragging = 0;
        } else {
            const UINT msg = left ? WM_MOUSEMOVE : WM_LBUTTONUP;
            if (state.m_nPenTool == 1)
                LineTool(window, msg, buttons);
            else
                RectTool(window, msg, buttons);
        }
    }
    // While either button is down, the view scrolls toward the mouse; with both up it only
    // repaints.
    if (left || right) {
        int column = window.ScrollColumn(), row = window.ScrollRow();
        window.AutoScroll(&column, &row);
        // The window reads the bars' positions back and repaints.
        if (window.hWnd) SendMessage(window.hWnd, WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(window.hScroll.hWnd));
    } else {
        window.OnPaint();
    }
}
