/*
 * Holds the single process-wide edit state and the layer, pen and right-click switching. Switching
 * keeps the pattern selection per layer and asks the installed hooks to update the windows. Reset
 * returns each field to its empty-stage value. Free memory is read through a replaceable query
 * that defaults to the platform's available physical memory.
 */
#include "editor/app/stage_edit_state.h"

#include "engine/core/env_report.h"
#include "game/records/stage_data.h"

namespace {

std::uint64_t PhysicalMemoryFree() {
    MemoryStatus status;
    GetMemoryStatus(&status);
    return status.availPhys;
}

}  // namespace

cStageEditState StageEditState;

cStageEditState::cStageEditState() : stage_(&CurrentStage), freeMemory_(PhysicalMemoryFree) { Reset(); }

// A null query restores the physical-memory default rather than leaving no query.
void cStageEditState::SetFreeMemoryQuery(FreeMemoryQuery query) { freeMemory_ = query ? query : PhysicalMemoryFree; }

void cStageEditState::Reset() {
    m_strPath.clear();
    m_bStageOpen = 0;
    m_bStageModified = 0;
    m_bPaletteModified = 0;
    m_bWorldMapModified = 0;
    m_nLayer = 0;
    m_nReturnLayer = 0;
    m_nPenTool = 0;
    m_nCursorMode = 0;
    m_nRightClickMode = 0;
    m_pEditBlock = nullptr;
    m_pEditChara = nullptr;
    m_pEditItem = nullptr;
    m_nSheetContext = {};
    m_bCopyHeld = 0;
    m_bCutPending = 0;
    m_nSelectedPalette = 0;
    m_bDragging = 0;
    m_pCopyBlock.reset();
    m_pCopyChara.reset();
    m_pCopyItem.reset();
    m_nSelectedEntry = 0;
    m_nRangeX = -1;
    m_nRangeY = -1;
    m_nPatternWidth = 1;
    m_nPatternHeight = 1;
    m_vPatternBlock.assign(1, cEdBlock());
    m_vPatternChara.assign(1, cEdChara());
    m_vPatternItem.assign(1, cEdItem());
}

// Cycles 0, 1, 2, 0; a layer of 2 or more goes back to 0.
void cStageEditState::NextLayer() { SetLayer(m_nLayer >= 2 ? 0 : m_nLayer + 1); }

void cStageEditState::SetLayer(int layer) {
    // SetLayer makes the new layer the return layer too, whereas SwitchLayerFromCell remembers the
    // layer being left.
    m_nReturnLayer = layer;
    SwitchLayer(layer);
}

void cStageEditState::SwitchLayerFromCell(int layer) {
    m_nReturnLayer = m_nLayer;
    SwitchLayer(layer);
}

void cStageEditState::SwitchLayer(int layer) {
    // An out-of-range layer leaves the current layer as it is and only clears the copy selection.
    if (layer < 0 || layer > 2) {
        ClearPaletteSelection();
        return;
    }
    if (m_nLayer != layer) {
        // The current layer may hold any value a caller wrote: keep only a
        // valid one's selection.
        if (m_nLayer >= 0 && m_nLayer <= 2)
            m_SavedSelection[static_cast<std::size_t>(m_nLayer)] = {m_nSelectedEntry, m_nPatternWidth, m_nPatternHeight};
        const SavedSelection& saved = m_SavedSelection[static_cast<std::size_t>(layer)];
        m_nSelectedEntry = saved.entry;
        m_nPatternWidth = saved.width;
        m_nPatternHeight = saved.height;
    }
    m_nLayer = layer;
    if (hooks_) hooks_->ShowLayer(layer);
    // The pen and right-click modes are reapplied after every switch. SetRightClickMode also
    // clears the palette selection, so each switch drops the copy buffer.
    SetPenMode(m_nPenTool);
    if (hooks_) hooks_->PressPenButton(layer, m_nPenTool);
    SetRightClickMode(m_nRightClickMode);
    if (hooks_) hooks_->PressRightClickButton(layer, m_nRightClickMode);
}

void cStageEditState::SetPenMode(int mode) {
    // Tools 3 and 4 share cursor mode 3. A mode outside 0 to 4 is stored, but the cursor mode
    // keeps its previous value.
    static constexpr int kCursorByTool[] = {0, 1, 2, 3, 3};
    m_nPenTool = mode;
    if (mode >= 0 && mode <= 4) m_nCursorMode = kCursorByTool[mode];
}

void cStageEditState::SetRightClickMode(int mode) {
    m_nRightClickMode = mode;
    ClearPaletteSelection();
}

void cStageEditState::ClearPaletteSelection() {
    m_bCopyHeld = 0;
    m_bCutPending = 0;
    m_pCopyBlock.reset();
    m_pCopyChara.reset();
    m_pCopyItem.reset();
}
