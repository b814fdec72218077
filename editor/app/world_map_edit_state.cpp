/*
 * Keeps the world-map editor's brush, palette mode and undo history. Each of the two modes has a
 * saved brush that SetMode swaps in and out, so the chip and event palettes keep separate pens and
 * selections. Undo and redo hold whole copies of grid and events in parallel deques; each push
 * checks free memory against an estimate and drops all history when short. BeginRange and EndRange
 * copy picked cells into the brush, which PaintBrush stamps onto the map.
 */
#include "editor/app/world_map_edit_state.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/checked_access.h"
#include "engine/core/env_report.h"

namespace {

std::uint64_t PhysicalMemoryFree() {
    MemoryStatus status;
    GetMemoryStatus(&status);
    return status.availPhys;
}

// Fixed per-event and per-page allowances used only by EstimateSnapshotSize.
constexpr std::uint64_t kEventBytes = 76;
constexpr std::uint64_t kPageBytes = 16;

}  // namespace

cWorldMapEditState WorldMapEditState;

// The brush buffer always holds kBrushWidth by kBrushHeight cells, starting as chip 0.
cWorldMapEditState::cWorldMapEditState()
    : m_vBrush(static_cast<std::size_t>(kBrushWidth) * kBrushHeight, 0), freeMemory_(PhysicalMemoryFree) {}

void cWorldMapEditState::SetFreeMemoryQuery(FreeMemoryQuery query) {
    // Null restores the default, so Push always has a query to call.
    freeMemory_ = query ? query : PhysicalMemoryFree;
}

void cWorldMapEditState::Reset(const cWorldMapData& map) {
    m_pEventUnderCursor = nullptr;
    m_nPaletteMode = 0;
    m_nPen = 0;
    m_nRangeMode = 0;
    m_nSelection = 0;
    m_nPaletteRow = 0;
    m_nBrushWidth = 1;
    m_nBrushHeight = 1;
    m_nAnchorX = -1;
    m_nAnchorY = -1;
    m_bDragging = 0;
    m_bCopied = 0;
    m_SavedBrush[0] = WorldBrush{};
    WorldBrush& events = m_SavedBrush[1];
    events = WorldBrush{};
    // Without templates the event brush is marked empty (selection and row -1, size 0); history is
    // freed so no step of the previous map applies here.
    if (!map.m_vTemplates.empty()) {
        m_EventToPlace = map.m_vTemplates.front();
    } else {
        events.selection = -1;
        events.paletteRow = -1;
        events.width = 0;
        events.height = 0;
    }
    FreeUndo();
}

void cWorldMapEditState::SetMode(int mode) {
    // Any mode but 1 counts as 0; the brush is saved into its mode's slot before the other slot
    // loads, and the hook hears even an unchanged mode.
    mode = mode == 1 ? 1 : 0;
    if (mode != m_nPaletteMode) {
        m_SavedBrush[static_cast<std::size_t>(m_nPaletteMode)] =
            WorldBrush{m_nPen, m_nRangeMode, m_nSelection, m_nPaletteRow, m_nBrushWidth, m_nBrushHeight};
        const WorldBrush& b = m_SavedBrush[static_cast<std::size_t>(mode)];
        m_nPen = b.pen;
        m_nRangeMode = b.rangeMode;
        m_nSelection = b.selection;
        m_nPaletteRow = b.paletteRow;
        m_nBrushWidth = b.width;
        m_nBrushHeight = b.height;
    }
    m_nPaletteMode = mode;
    if (hooks_) hooks_->ShowPaletteMode(mode);
}

void cWorldMapEditState::ToggleMode() { SetMode(m_nPaletteMode == 1 ? 0 : m_nPaletteMode + 1); }

void cWorldMapEditState::SetPen(int pen) {
    m_nPen = pen;
    if (pen == 0) m_nRangeMode = 0;
}

std::uint64_t cWorldMapEditState::EstimateSnapshotSize(const cWorldMapData& map) {
    // Four bytes per cell plus allowances: a 64-cell grid with one two-page event gives 256 + 76 +
    // 32 = 364.
    std::uint64_t bytes = 4 * static_cast<std::uint64_t>(map.m_vGrid.size());
    for (const cEdWorldEvent& e : map.m_vEvents) bytes += kEventBytes + kPageBytes * e.m_vPages.size();
    return bytes;
}

bool cWorldMapEditState::Push(const cWorldMapData& map, Grids& grids, Events& events) {
    if (freeMemory_() <= EstimateSnapshotSize(map)) {
        FreeUndo();
        return false;
    }
    // The oldest step goes first; both deques move together so their indices match.
    if (grids.size() >= static_cast<std::size_t>(kUndoSteps)) {
        grids.pop_front();
        events.pop_front();
    }
    grids.push_back(map.m_vGrid);
    events.push_back(map.m_vEvents);
    return true;
}

bool cWorldMapEditState::PushSnapshot(const cWorldMapData& map, bool redo) {
    return redo ? Push(map, redoGrids_, redoEvents_) : Push(map, undoGrids_, undoEvents_);
}

void cWorldMapEditState::Restore(cWorldMapData& map, Grids& fromGrids, Events& fromEvents, bool pushRedo) {
    if (fromGrids.empty()) return;
    // The current map goes onto the opposite history first; if that fails the history was freed
    // and nothing is restored.
    if (!PushSnapshot(map, pushRedo)) return;
    // A step taken while the map had another size is dropped, never applied.
    if (fromGrids.back().size() == map.m_vGrid.size()) {
        map.m_vGrid = std::move(fromGrids.back());
        map.m_vEvents = std::move(fromEvents.back());
    }
    // The step is popped whether applied or dropped; the cursor pointer could point into a
    // replaced event list.
    fromGrids.pop_back();
    fromEvents.pop_back();
    m_pEventUnderCursor = nullptr;
}

void cWorldMapEditState::Undo(cWorldMapData& map) { Restore(map, undoGrids_, undoEvents_, true); }

void cWorldMapEditState::Redo(cWorldMapData& map) { Restore(map, redoGrids_, redoEvents_, false); }

void cWorldMapEditState::FreeUndo() {
    undoGrids_.clear();
    undoEvents_.clear();
    redoGrids_.clear();
    redoEvents_.clear();
}

void cWorldMapEditState::ClearRedo() {
    redoGrids_.clear();
    redoEvents_.clear();
}

std::int32_t& cWorldMapEditState::BrushAt(int i, int j) {
    // Row stride is kBrushWidth, not the current brush width.
    return VectorAt(m_vBrush, static_cast<long long>(i) * kBrushWidth + j);
}

std::int32_t cWorldMapEditState::BrushAt(int i, int j) const {
    return VectorAt(m_vBrush, static_cast<long long>(i) * kBrushWidth + j);
}

int cWorldMapEditState::PaintBrush(cWorldMapData& map, int x, int y) const {
    // Off-map cells and invalid chips are skipped; a 2x2 brush at (9, 0) on a 10-wide map writes
    // at most 2 cells.
    if (x < 0 || y < 0) return 0;
    const int chips = static_cast<int>(map.m_vChips.size());
    const int rows = std::min(m_nBrushHeight, kBrushHeight);
    const int columns = std::min(m_nBrushWidth, kBrushWidth);
    int written = 0;
    for (int i = 0; i < rows && y + i < map.m_nHeight; ++i)
        for (int j = 0; j < columns && x + j < map.m_nWidth; ++j) {
            const std::int32_t chip = BrushAt(i, j);
            if (chip < 0 || chip >= chips) continue;
            map.Cell(x + j, y + i) = chip;
            ++written;
        }
    return written;
}

void cWorldMapEditState::BeginRange(int x, int y) {
    m_nAnchorX = x;
    m_nAnchorY = y;
    m_nRangeMode = 1;
    m_nSelection = -1;
    m_bDragging = 1;
}

void cWorldMapEditState::CancelRange() { m_bDragging = 0; }

void cWorldMapEditState::EndRange(const cWorldMapData& map, int x, int y) {
    if (!m_bDragging) return;
    // A map read from a file may be larger than the brush: the pick is held
    // to the brush.
    m_nBrushWidth = std::min(std::abs(x - m_nAnchorX) + 1, kBrushWidth);
    m_nBrushHeight = std::min(std::abs(y - m_nAnchorY) + 1, kBrushHeight);
    const int left = std::min(x, m_nAnchorX);
    const int top = std::min(y, m_nAnchorY);
    for (int i = 0; i < m_nBrushHeight; ++i) {
        const int row = top + i;
        // Off-map rows and columns copy nothing, leaving those brush cells as they were.
        if (row < 0) continue;
        if (row >= map.m_nHeight) break;
        for (int j = 0; j < m_nBrushWidth; ++j) {
            const int column = left + j;
            if (column < 0) continue;
            if (column >= map.m_nWidth) break;
            BrushAt(i, j) = VectorAt(map.m_vGrid, column + (static_cast<long long>(row) << map.m_nPitchShift));
        }
    }
    // Re-applying the pen leaves range mode when the pen is 0.
    SetPen(m_nPen);
    m_bDragging = 0;
}
