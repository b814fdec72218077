// What the stage editor window does when a sheet or window it opened closes:
// the stage and palettes are made consistent again, the editor's windows come
// back and the window group is enabled.
#include "editor/app/editor_app_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_editor_window.h"
#include "editor/model/palette_inherit.h"

namespace {

// The index of the entry a record sheet edited within its palette, -1 when
// the sheet's record is not in it.
template <class T>
int EntryIndex(const T* edited, const std::vector<T>& palette) {
    // Pointer arithmetic against the palette's storage gives the index. For example, with a
    // four-entry palette and edited at data()+2 the result is 2; a null pointer, an empty palette
    // or a pointer outside the storage gives -1.
    if (!edited || palette.empty() || edited < palette.data() || edited >= palette.data() + palette.size()) return -1;
    return static_cast<int>(edited - palette.data());
}

// The first pattern cell becomes the edited palette entry, inheriting from
// it with the project's defaults for a cell placed from that palette.
template <class T>
void TakeEntry(std::vector<T>& pattern, const T* edited, const std::vector<T>& palette, int layer, int context,
               int kind) {
    const int index = EntryIndex(edited, palette);
    // Nothing is taken when the pattern is empty or the edited record is not one of this palette's
    // entries.
    if (pattern.empty() || index < 0) return;
    pattern[0] = *edited;
    // The copied entry is set to inherit from palette index index, using the default kind and
    // default-inherit setting for this context and layer.
    SetInherit(&pattern[0], layer, kind, index, PrjOption.m_bbDefInherit[context][layer]);
}

}  // namespace

// Restores the editor after a record sheet closes. Mode 3 skips both the layer return and the
// window reshow. Mode 0 activates the editor window. Modes 1 and 2 activate the stage or common
// palette of the layer and copy the edited entry into the first pattern cell. returnFirst picks
// whether the layer switch back happens before or after that work.
void cStageEditorWindow::AfterRecordSheet(int layer, bool returnFirst) {
    cStageEditState& state = StageEditState;
    const int mode = state.m_nSheetEditMode;
    auto returnLayer = [&] {
        // The layer is switched back only outside mode 3 and only when it differs, which avoids a
        // needless layer display update.
        if (mode != 3 && state.m_nReturnLayer != state.m_nLayer) state.SetLayer(state.m_nReturnLayer);
    };
    if (returnFirst) returnLayer();
    EnableGroup(1);
    if (mode != 3) {
        ShowEditorWindows();
        RedrawPalettes();
    }
    static const int kStageSlot[3] = {kStageBlockPalette, kStageCharaPalette, kStageItemPalette};
    static const int kCommonSlot[3] = {kCommonBlockPalette, kCommonCharaPalette, kCommonItemPalette};
    if (mode == 0) {
        if (hWnd) SetActiveWindow(hWnd);
    } else if (mode == 1 || mode == 2) {
        // Mode 1 means the stage palette and mode 2 the common palette; both the window activated
        // and the palette searched follow this choice.
        cDialog* window = Palette(mode == 1 ? kStageSlot[layer] : kCommonSlot[layer]);
        if (window && window->hWnd) SetActiveWindow(window->hWnd);
        const int context = mode == 1 ? kCtxStagePlaced : kCtxCommonPlaced;
        const int kind = PrjOption.m_nDefKind[context][layer];
        cStageData& stage = CurrentStage;
        switch (layer) {
            case kLayerBlock:
                TakeEntry(state.m_vPatternBlock, state.m_pEditBlock,
                          mode == 1 ? stage.m_vPaletteBlock : CommonPalette.m_vBlock, layer, context, kind);
                break;
            case kLayerChara:
                TakeEntry(state.m_vPatternChara, state.m_pEditChara,
                          mode == 1 ? stage.m_vPaletteChara : CommonPalette.m_vChara, layer, context, kind);
                break;
            // Every layer other than block and chara takes the item path.
            default:
                TakeEntry(state.m_vPatternItem, state.m_pEditItem,
                          mode == 1 ? stage.m_vPaletteItem : CommonPalette.m_vItem, layer, context, kind);
                break;
        }
    }
    if (!returnFirst) returnLayer();
}

// Only the block sheet returns to the earlier layer before restoring the windows; the chara and
// item sheets return after.
void cStageEditorWindow::OnBlockDataEdited() { AfterRecordSheet(kLayerBlock, true); }
void cStageEditorWindow::OnCharaDataEdited() { AfterRecordSheet(kLayerChara, false); }
void cStageEditorWindow::OnItemDataEdited() { AfterRecordSheet(kLayerItem, false); }

void cStageEditorWindow::OnStageSettingsChanged() {
    CurrentStage.Normalize();
    // A zero-size WM_SIZE makes the editor and each palette window refit their views to the
    // normalized stage; the group strip is skipped.
    if (hWnd) SendMessage(hWnd, WM_SIZE, 0, 0);
    for (int slot = 0; slot < kPaletteSlots; ++slot)
        if (slot != kGroupStrip && palettes[slot] && palettes[slot]->hWnd)
            SendMessage(palettes[slot]->hWnd, WM_SIZE, 0, 0);
    RedrawPalettes();
    cStageData& stage = CurrentStage;
    // The undo buffers are reallocated from the stage's depth, pitch and height as the settings
    // left them.
    StageEditState.AllocUndo(stage.m_nUndoDepth, stage.m_nPitch, stage.m_nHeight);
    UpdateUndoButtons();
    UpdateUndoMenu();
    ShowEditorWindows();
    EnableGroup(1);
}

void cStageEditorWindow::OnWorldMapEditorClosed() {
    // The app window's edit mode is set back to 0 before the stage editor's windows are shown
    // again.
    AppWindow.editMode = 0;
    ShowEditorWindows();
    EnableGroup(1);
}

void cStageEditorWindow::OnAnimeSetChanged() {
    CommonPalette.Normalize();
    CurrentStage.Normalize();
    ShowEditorWindows();
    EnableGroup(1);
    RedrawPalettes();
}

// System settings changes get the same normalizing and redraw as an anime set change.
void cStageEditorWindow::OnSystemSettingsChanged() { OnAnimeSetChanged(); }

void cStageEditorWindow::OnProjectOptionChanged() {
    CurrentStage.Normalize();
    ShowEditorWindows();
    EnableGroup(1);
    RedrawPalettes();
}
