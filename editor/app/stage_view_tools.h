// The placement tools of the stage view: the five pens that place the
// pattern (normal, line, rectangle, fill, parameter edit), the range that a
// right drag selects and copies into the pattern, the range keys (cut,
// clear, flip), the record sheet of a placed object and the tracking of
// drags that leave the view. Every change is preceded by an undo snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/app/stage_editor_window.h"

class cStageViewTools : public StageViewTools {
public:
    // The fill's visited map: cells bytes, zeroed; null when it cannot be had.
    using VisitedAllocator = std::uint8_t* (*)(std::size_t cells);
    // Nested cells a fill goes at most.
    static constexpr int kFillDepth = 5000;
    // Cells a line places at most.
    static constexpr int kLineSteps = 200;

    void OnStageMouse(cStageEditorWindow& window, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The idle-tick slot: drags that left the view.
    void TrackDrag(cStageEditorWindow& window) override;
    void RecordUndoForEdit(cStageEditorWindow& window) override;
    void CopyRange(cStageEditorWindow& window) override;
    void ClearRange(cStageEditorWindow& window) override;
    void FlipRangeCharas(cStageEditorWindow& window) override;

    // The cursor cell from the polled mouse position; outside the view it is
    // clamped to the view and the stage.
    void CellFromPoint(cStageEditorWindow& window);
    void PenTool(cStageEditorWindow& window, UINT msg, WPARAM wParam);
    void LineTool(cStageEditorWindow& window, UINT msg, WPARAM wParam);
    void RectTool(cStageEditorWindow& window, UINT msg, WPARAM wParam);
    void FillTool(cStageEditorWindow& window, UINT msg, WPARAM wParam);
    void ParamTool(cStageEditorWindow& window, UINT msg, WPARAM wParam);
    void RangeTool(cStageEditorWindow& window, UINT msg, WPARAM wParam);
    // Places pattern cell patternIndex into stage cell cell (all three
    // layers while Shift is held).
    void PutPatternCell(std::size_t cell, std::size_t patternIndex);
    // Opens the record sheet of the object under the cursor.
    void EditCellRecord(cStageEditorWindow& window);
    void PickCellToPaletteCopy(int column, int row);
    static bool IsShiftDown();

    // The visited map's source (null: the heap).
    void SetVisitedAllocator(VisitedAllocator allocator) { allocator_ = allocator; }

    // The cursor cell and its place in the view (multiples of 32).
    int cursorX = 0;
    int cursorY = 0;
    int cursorViewX = 0;
    int cursorViewY = 0;
    // Cells the last fill changed.
    std::size_t filledCells = 0;

private:
    // True while the polled cursor lies inside the view.
    bool CursorInView(cStageEditorWindow& window) const;
    // True while it lies on one of the stage's cells in the view.
    bool CursorOnCell(cStageEditorWindow& window) const;
    // The range rectangle from the range start and the cursor.
    void RangeRect(int& left, int& top, int& width, int& height) const;
    // Calls f with each cell of the selected range inside the stage, only
    // while a range is selected.
    template <class F>
    void ForRangeCells(F f);

    VisitedAllocator allocator_ = nullptr;
    // Buttons at the last drag poll, for press edges.
    bool leftWasDown_ = false;
    bool rightWasDown_ = false;
    // A press beside the cells, until its button comes up.
    bool leftIgnored_ = false;
    bool rightIgnored_ = false;
};

// The tools of the editor, installed at start-up.
cStageViewTools& StageViewToolsInstance();
