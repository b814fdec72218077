// What the world-map editor knows besides the map: the palette mode, the
// chip brush, the event to place and the copied event, the range pick, the
// brush kept per palette mode, and three steps of undo and redo (a copy of
// the grid and of the placed events per step).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "game/records/world_map.h"

// What a palette-mode change asks of the windows; the world-map editor
// installs it. Without it a change touches only the state.
class WorldMapEditHooks {
public:
    virtual ~WorldMapEditHooks() = default;
    // Check marks and buttons of the mode, and the palette window of it.
    virtual void ShowPaletteMode(int mode) = 0;
};

// The brush of one palette mode, kept while the other mode is active.
struct WorldBrush {
    int pen = 0;
    int rangeMode = 0;
    int selection = 0;
    int paletteRow = 0;
    int width = 1;
    int height = 1;
};

class cWorldMapEditState {
public:
    static constexpr int kBrushWidth = 200;
    static constexpr int kBrushHeight = 150;
    static constexpr int kUndoSteps = 3;

    cWorldMapEditState();

    // The start state for the map; the history is released.
    void Reset(const cWorldMapData& map);
    void SetMode(int mode);
    void ToggleMode();
    void SetPen(int pen);

    // History. The map whose grid and events a step holds is the one given.
    // Pushes onto the undo (redo false) or redo lists; false, with the
    // whole history released, when memory is short.
    bool PushSnapshot(const cWorldMapData& map, bool redo);
    void Undo(cWorldMapData& map);
    void Redo(cWorldMapData& map);
    void FreeUndo();
    void ClearRedo();
    int UndoCount() const { return static_cast<int>(undoGrids_.size()); }
    int RedoCount() const { return static_cast<int>(redoGrids_.size()); }
    // Bytes one snapshot of the map is counted at.
    static std::uint64_t EstimateSnapshotSize(const cWorldMapData& map);

    // Chip tools. Paints the brush with its corner at the cell (mode 0):
    // cells off the map and brush values that are no chip type are left.
    // The number of cells written.
    int PaintBrush(cWorldMapData& map, int x, int y) const;
    // The right-button range pick: pressed at a cell, released at a cell
    // (the brush is filled from the map, at most kBrushWidth x kBrushHeight
    // cells), or cancelled by a second press.
    void BeginRange(int x, int y);
    void EndRange(const cWorldMapData& map, int x, int y);
    void CancelRange();
    // Brush cell (row i, column j).
    std::int32_t& BrushAt(int i, int j);
    std::int32_t BrushAt(int i, int j) const;

    void SetHooks(WorldMapEditHooks* hooks) { hooks_ = hooks; }
    using FreeMemoryQuery = std::uint64_t (*)();
    void SetFreeMemoryQuery(FreeMemoryQuery query);

    int m_nPaletteMode = 0;  // 0 map chips, 1 events
    int m_nPen = 0;
    int m_nRangeMode = 0;
    std::vector<std::int32_t> m_vBrush;  // kBrushHeight rows of kBrushWidth
    cEdWorldEvent m_EventToPlace;
    cEdWorldEvent* m_pEventUnderCursor = nullptr;
    int m_bCopied = 0;
    cEdWorldEvent m_CopiedEvent;
    int m_nSelection = 0;
    int m_nPaletteRow = 0;
    int m_nAnchorX = -1;
    int m_nAnchorY = -1;
    int m_nBrushWidth = 1;
    int m_nBrushHeight = 1;
    int m_bDragging = 0;
    std::array<WorldBrush, 2> m_SavedBrush{};

private:
    using Grids = std::deque<std::vector<std::int32_t>>;
    using Events = std::deque<std::vector<cEdWorldEvent>>;
    bool Push(const cWorldMapData& map, Grids& grids, Events& events);
    void Restore(cWorldMapData& map, Grids& fromGrids, Events& fromEvents, bool pushRedo);

    Grids undoGrids_, redoGrids_;
    Events undoEvents_, redoEvents_;
    WorldMapEditHooks* hooks_ = nullptr;
    FreeMemoryQuery freeMemory_;
};

// The world-map editor's one edit state.
extern cWorldMapEditState WorldMapEditState;
