// What the stage editor knows about the open stage besides the stage data:
// the file, the modified flags, the current layer and pen, the pattern the
// pen paints, the palette selection and copy buffer, the tool drag state,
// the record-sheet context, and the undo and redo history of the three
// placed layers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/stage_layer.h"

class cStageData;

// Layer numbers and the bits of a snapshot's layer mask.
enum StageLayerKind { kLayerBlock = 0, kLayerChara = 1, kLayerItem = 2 };
constexpr int kMaskBlock = 1;
constexpr int kMaskChara = 2;
constexpr int kMaskItem = 4;
constexpr int kMaskAll = 7;

// Bytes a stage cell is counted at by the undo memory rule: a block, a
// character and an item record.
constexpr std::uint64_t kSnapshotCellBytes = 2325;

// What a layer switch asks of the windows. The stage editor window installs
// it; without it a switch changes only the state.
class StageEditHooks {
public:
    virtual ~StageEditHooks() = default;
    // Show the layer in the stage window and the layer's palette windows.
    virtual void ShowLayer(int layer) = 0;
    // Press the pen-tool button of the layer's stage and common palette
    // windows.
    virtual void PressPenButton(int layer, int penTool) = 0;
    // Press the right-click button of the same two palette windows.
    virtual void PressRightClickButton(int layer, int mode) = 0;
};

// One direction of the history: depth slots of each layer kind.
struct UndoRing {
    std::vector<StageLayer<cEdBlock>> blocks;
    std::vector<StageLayer<cEdChara>> charas;
    std::vector<StageLayer<cEdItem>> items;
};

// The pattern choice kept per layer across layer switches.
struct SavedSelection {
    int entry = 0;
    int width = 1;
    int height = 1;
};

class cStageEditState {
public:
    cStageEditState();

    void Reset();

    // Layers: Space cycles block, character, item.
    void NextLayer();
    void SetLayer(int layer);
    void SwitchLayerFromCell(int layer);
    void SwitchLayer(int layer);
    void SetPenMode(int mode);
    void SetRightClickMode(int mode);
    void ClearPaletteSelection();

    // Undo history.
    static std::uint64_t EstimateSnapshotSize(int pitch, int height);
    // What one snapshot of a stage takes in the history at most: the
    // estimate above, or more where the layers' record blocks hold more
    // (small stages). AllocUndo sizes the history by it.
    static std::uint64_t SlotSize(int pitch, int height);
    void AllocUndo(int depth, int pitch, int height);
    void FreeUndo();
    // Pushes the layers named in mask onto a ring (the newest snapshot is
    // slot 0; a full ring drops its oldest). Always true.
    bool PushSnapshot(int mask, UndoRing& ring, StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas,
                      StageLayer<cEdItem>& items, int& count, std::vector<int>& masks);
    void Undo(StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas, StageLayer<cEdItem>& items);
    void Redo(StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas, StageLayer<cEdItem>& items);

    // The stage whose layers the history holds (the open stage unless set).
    void SetStage(cStageData* stage) { stage_ = stage; }
    cStageData& Stage() const { return *stage_; }
    void SetHooks(StageEditHooks* hooks) { hooks_ = hooks; }
    // Free physical memory in bytes, asked by AllocUndo (tests set their own).
    using FreeMemoryQuery = std::uint64_t (*)();
    void SetFreeMemoryQuery(FreeMemoryQuery query);
    std::uint64_t FreeMemory() const { return freeMemory_(); }

    // File.
    std::string m_strPath;
    int m_bStageOpen = 0;
    // Modified flags.
    int m_bStageModified = 0;
    int m_bPaletteModified = 0;
    int m_bWorldMapModified = 0;
    // Layer: 0 block, 1 character, 2 item.
    int m_nLayer = 0;
    int m_nReturnLayer = 0;
    // Pen: tool 0 pen, 1 line, 2 rectangle, 3 fill, 4 parameter edit;
    // cursor mode 0 to 3 by tool, 5 while a range is selected.
    int m_nPenTool = 0;
    int m_nCursorMode = 0;
    int m_nRightClickMode = 0;  // 0 open the entry's sheet, 1 entry menu
    // The records the pen paints, one per pattern cell.
    std::vector<cEdBlock> m_vPatternBlock;
    std::vector<cEdChara> m_vPatternChara;
    std::vector<cEdItem> m_vPatternItem;
    // Record-sheet context.
    cEdBlock* m_pEditBlock = nullptr;
    cEdChara* m_pEditChara = nullptr;
    cEdItem* m_pEditItem = nullptr;
    // 0 a placed cell, 1 a stage palette entry, 2 a common palette entry,
    // 3 a default record of the project options.
    int m_nSheetEditMode = 0;
    std::array<int, 3> m_nSheetContext{};
    // Palette copy buffer: the entry last cut or copied, or a placed object
    // picked from the stage.
    std::shared_ptr<cEdBlock> m_pCopyBlock;
    std::shared_ptr<cEdChara> m_pCopyChara;
    std::shared_ptr<cEdItem> m_pCopyItem;
    int m_bCopyHeld = 0;
    int m_nCopiedEntry = 0;
    int m_nCopiedPalette = 0;  // 0 common, 1 stage
    int m_bCutPending = 0;
    int m_nSelectedPalette = 0;  // 0 common, 1 stage
    int m_nSelectedEntry = 0;
    // Range start corner, -1 when no range is selected.
    int m_nRangeX = -1;
    int m_nRangeY = -1;
    // Pattern size in cells.
    int m_nPatternWidth = 1;
    int m_nPatternHeight = 1;
    // Drag state of the line, rectangle and range tools.
    int m_bDragging = 0;
    int m_nLineStartX = 0;
    int m_nLineStartY = 0;
    int m_nRectStartX = 0;
    int m_nRectStartY = 0;
    int m_nRectWidth = 0;
    int m_nRectHeight = 0;
    std::array<SavedSelection, 3> m_SavedSelection{};
    // History: slot 0 is the newest snapshot of each ring.
    UndoRing m_Undo;
    UndoRing m_Redo;
    std::vector<int> m_vUndoMask;
    std::vector<int> m_vRedoMask;
    int m_nUndoCount = 0;
    int m_nRedoCount = 0;

private:
    void Restore(int& count, UndoRing& from, std::vector<int>& fromMasks, UndoRing& to, int& toCount,
                 std::vector<int>& toMasks, StageLayer<cEdBlock>& blocks, StageLayer<cEdChara>& charas,
                 StageLayer<cEdItem>& items);
    int Depth() const;

    cStageData* stage_;
    StageEditHooks* hooks_ = nullptr;
    FreeMemoryQuery freeMemory_;
};

// The stage editor's one edit state.
extern cStageEditState StageEditState;
