// The commands of the stage editor window: menu items, tool bar buttons and
// accelerators that do the same share one action.
#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "editor/dialogs/editor_project.h"
#include "editor/app/new_stage_dialog.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/bitmap_convert_tool.h"
#include "editor/app/project_options_sheet.h"
#include "editor/app/stage_options.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/app/system_settings.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/test_play.h"
#include "game/records/project_paths.h"
#include "platform/win/menu_bar.h"
#include "platform/win/message_box.h"

using namespace stage_editor;

namespace {

// Nonzero in the shared edit state's open flag counts as an open stage.
bool StageOpen() { return StageEditState.m_bStageOpen != 0; }

// Commands that do nothing while no stage is open.
bool StageOnly(WORD id) {
    // The accelerator ids for save, undo, redo and test play are not in the menu item or button
    // lists, so they are listed here to be blocked with no stage as well.
    static const WORD kKeys[] = {kCmdSaveKey, kCmdUndoKey, kCmdRedoKey, kCmdTestPlayKey, kCmdTestPlayF5};
    // True for ids in the stage-only menu items, the stage-only buttons, those keys, or one of the
    // three view toggles; for example kCmdGameTestPlayKey is in none of them and still runs with
    // no stage.
    return std::find(kStageMenuItems.begin(), kStageMenuItems.end(), id) != kStageMenuItems.end() ||
           std::find(kStageButtons.begin(), kStageButtons.end(), id) != kStageButtons.end() ||
           std::find(std::begin(kKeys), std::end(kKeys), id) != std::end(kKeys) || id == kCmdShowCommonPalettes ||
           id == kCmdShowStagePalettes || id == kCmdShowGroupStrip;
}

}  // namespace

// The base dialog sees the command first, then the id from the low word picks the action. Menu
// items, tool bar buttons and accelerators that do the same fall through to one case, so each
// action has a single call.
void cStageEditorWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    const WORD id = LOWORD(wParam);
    // Stage-only commands are dropped here while no stage is open, before any handler can touch
    // the empty stage.
    if (StageOnly(id) && !StageOpen()) return;
    switch (id) {
        case kCmdNew:
        case kCmdNewKey:
            NewStage();
            break;
        case kCmdOpen:
        case kCmdOpenKey:
            OpenStageCommand();
            break;
        case kCmdCloseStage:
            CloseStage();
            break;
        case kCmdSave:
        case kCmdSaveKey:
            // Overwrite save passes 1 and save-as passes 0 to SaveCommand, which hands the flag to
            // SaveStage; only the flag-1 path gives activation back to this window afterwards.
            SaveCommand(1);
            break;
        case kCmdSaveAs:
            SaveCommand(0);
            break;
        case kCmdSaveCommonPalette:
            SaveCommonPalette();
            break;
        case kCmdUndo:
        case kCmdUndoKey:
            UndoCommand(false);
            break;
        case kCmdRedo:
        case kCmdRedoKey:
            UndoCommand(true);
            break;
        case kCmdBlockLayer:
        case kCmdBlockLayerButton:
            LayerCommand(kLayerBlock);
            break;
        case kCmdCharaLayer:
        case kCmdCharaLayerButton:
            LayerCommand(kLayerChara);
            break;
        case kCmdItemLayer:
        case kCmdItemLayerButton:
            LayerCommand(kLayerItem);
            break;
        case kCmdClearAll:
            ClearCommand(kMaskAll);
            break;
        case kCmdClearBlocks:
            ClearCommand(kMaskBlock);
            break;
        case kCmdClearCharas:
            ClearCommand(kMaskChara);
            break;
        case kCmdClearItems:
            ClearCommand(kMaskItem);
            break;
        case kCmdShowCommonPalettes:
            // Parameter 0 flips the three common palettes and 1 the three stage palettes.
            ToggleCommonPalettes(0);
            break;
        case kCmdShowStagePalettes:
            ToggleCommonPalettes(1);
            break;
        case kCmdShowGroupStrip:
            ToggleGroupStrip();
            break;
        case kCmdLoadStagePalette:
            LoadStagePaletteCommand();
            break;
        case kCmdSaveStagePalette:
            // The window group is disabled for the whole save and enabled again once
            // SaveStagePalette returns.
            EnableGroup(0);
            SaveStagePalette();
            EnableGroup(1);
            break;
        case kCmdDatabase:
            // The database sheet needs a window group; with none, this command opens nothing.
            if (Group()) OpenRecordSheet(RecordSheet::kDatabase, *this, *Group());
            break;
        case kCmdTestPlay:
        case kCmdTestPlayKey:
        case kCmdTestPlayButton:
        case kCmdTestPlayF5:
            // All four stage test-play ids pass 0; the whole-game ids below pass 1.
            LaunchTestPlay(0);
            break;
        case kCmdGameTestPlay:
        case kCmdGameTestPlayKey:
        case kCmdGameTestPlayButton:
            LaunchTestPlay(1);
            break;
        // The settings windows and tools of the stage editor.
        case kCmdStageOptions:
            // These handlers get the group pointer as it is, which can be null.
            RunStageOptions(this, Group());
            break;
        case kCmdEditOptions:
            RunEditOptions(this, Group());
            break;
        case kCmdBitmapTool:
            RunBitmapConvertTool(this, Group());
            break;
        case kCmdStageSettings:
            OpenStageSettings();
            break;
        case kCmdProjectOptions:
            OpenProjectOptions();
            break;
        case kCmdSystemSettings:
            if (Group()) OpenSystemSettings(*this, *Group());
            break;
        case kCmdWorldMap:
            OpenWorldMapEditor(*this);
            break;
        default:
            break;
    }
}

// Runs after a stage is made, opened, closed or a palette loaded. The undo buffers are reallocated
// from the current stage's undo depth, pitch and height, and the undo controls are refreshed to
// match. WM_USER with wParam 1 is posted to the app window when it exists. With enable true the
// group is enabled first; callers passing false enable it themselves or leave it as it is.
void cStageEditorWindow::ReopenSequence(bool enable) {
    if (enable) EnableGroup(1);
    cStageData& stage = CurrentStage;
    StageEditState.AllocUndo(stage.m_nUndoDepth, stage.m_nPitch, stage.m_nHeight);
    UpdateUndoButtons();
    UpdateUndoMenu();
    if (AppWindowHandle) PostMessage(AppWindowHandle, WM_USER, 1, 0);
    // Cleared last, so a stage that was just made, opened or closed starts unmodified;
    // LoadStagePaletteCommand sets the mark again after this.
    StageEditState.m_bStageModified = 0;
}

void cStageEditorWindow::NewStage() {
    EnableGroup(0);
    // A nothrow allocation lets a failed allocation end in MemoryErrorQuit instead of an
    // exception; on that path the group stays disabled.
    std::unique_ptr<cNewStageDialog> dialog(new (std::nothrow) cNewStageDialog(this, Group()));
    if (!dialog) {
        MemoryErrorQuit();
        return;
    }
    const int made = dialog->Run();
    // The dialog is destroyed before ReopenSequence, so the new stage's undo and controls are set
    // up with the dialog already gone.
    dialog.reset();
    if (made) ReopenSequence(false);
    EnableGroup(1);
}

void cStageEditorWindow::OpenStageCommand() {
    EnableGroup(0);
    // Nothing is reset when OpenStage reports failure; the group is enabled either way.
    if (OpenStage()) ReopenSequence(true);
    EnableGroup(1);
}

void cStageEditorWindow::CloseStage() {
    // A false answer from the save prompt cancels the close with the stage untouched.
    if (!ConfirmStageSave()) return;
    BeginWaitCursor();
    // The open flag is cleared and the stage reset to defaults before ReopenSequence, so the undo
    // buffers get sized from the default stage.
    StageEditState.m_bStageOpen = 0;
    StageEditState.m_strPath.clear();
    CurrentStage.SetDefaults();
    ReopenSequence(false);
    EndWaitCursor();
}

void cStageEditorWindow::SaveCommand(int flag) {
    EnableGroup(0);
    // The common palette is saved on every save command, before the stage and whatever SaveStage
    // returns; the modified mark is cleared only when SaveStage succeeds.
    SaveCommonPalette();
    if (SaveStage(flag)) StageEditState.m_bStageModified = 0;
    EnableGroup(1);
    UpdateTitle();
    // Only the overwrite save (flag 1) reactivates the editor window.
    if (flag && hWnd) SetActiveWindow(hWnd);
}

void cStageEditorWindow::UndoCommand(bool redo) {
    cStageData& stage = StageEditState.Stage();
    // The count is read before and after, so an undo or redo with nothing left to restore does not
    // mark the stage modified.
    const int before = redo ? StageEditState.m_nRedoCount : StageEditState.m_nUndoCount;
    if (redo)
        StageEditState.Redo(stage.m_vBlock, stage.m_vChara, stage.m_vItem);
    else
        StageEditState.Undo(stage.m_vBlock, stage.m_vChara, stage.m_vItem);
    const int after = redo ? StageEditState.m_nRedoCount : StageEditState.m_nUndoCount;
    UpdateUndoButtons();
    UpdateUndoMenu();
    RedrawPalettes();
    // Nothing to restore changes nothing.
    if (after != before) StageEditState.m_bStageModified = 1;
}

// Focus goes back to the editor window after the switch, so its key handling (space, range keys)
// keeps working after a menu or button click.
void cStageEditorWindow::LayerCommand(int layer) {
    StageEditState.SetLayer(layer);
    if (hWnd) SetFocus(hWnd);
}

void cStageEditorWindow::ClearCommand(int mask) {
    // The question is chosen by mask; any mask that is not exactly one layer's, such as kMaskAll,
    // keeps the all-data text.
    const char* question = "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？";
    if (mask == kMaskBlock) question = "全てのブロックをクリアしますか？";
    if (mask == kMaskChara) question = "全てのキャラをクリアしますか？";
    if (mask == kMaskItem) question = "全てのアイテムをクリアしますか？";
    EnableGroup(0);
    // The group is disabled while the prompt is up; answering no changes nothing and only
    // re-enables it.
    if (MessageBoxA(hWnd, question, "データクリアの確認", MB_YESNO) == IDYES) {
        EnableGroup(1);
        // The snapshot is taken before the reset, so the clear itself can be undone.
        RecordUndo(mask);
        cStageData& stage = StageEditState.Stage();
        const std::size_t cells = stage.CellCount();
        // Each layer whose bit is set in mask is reset to the stage's full cell count.
        if (mask & kMaskBlock) stage.ResetBlocks(cells);
        if (mask & kMaskChara) stage.ResetCharas(cells);
        if (mask & kMaskItem) stage.ResetItems(cells);
        StageEditState.m_bStageModified = 1;
    }
    EnableGroup(1);
}

// The set of three placements flips together, and its new state is taken from the first (block)
// entry. For example, if the block palette is visible and the chara palette already hidden, all
// three end hidden. The config is saved at once. After that only the current layer's palette
// window is shown or hidden; a layer outside 0..2 changes no window.
void cStageEditorWindow::ToggleCommonPalettes(int stageSide) {
    static const int kCommon[3] = {cEditConfig::kCommonBlocks, cEditConfig::kCommonCharas, cEditConfig::kCommonItems};
    static const int kStage[3] = {cEditConfig::kStageBlocks, cEditConfig::kStageCharas, cEditConfig::kStageItems};
    const int* placements = stageSide ? kStage : kCommon;
    const int visible = EditConfig.m_Placement[placements[0]].m_nVisible ? 0 : 1;
    for (int i = 0; i < 3; ++i) EditConfig.m_Placement[placements[i]].m_nVisible = visible;
    EditConfig.Save(ProjectPathTable[kPathEditConfig]);
    UpdateViewMenu();
    const int layer = StageEditState.m_nLayer;
    if (layer < 0 || layer > 2) return;
    static const int kCommonSlot[3] = {kCommonBlockPalette, kCommonCharaPalette, kCommonItemPalette};
    static const int kStageSlot[3] = {kStageBlockPalette, kStageCharaPalette, kStageItemPalette};
    ShowSlot(stageSide ? kStageSlot[layer] : kCommonSlot[layer], visible != 0);
}

// The group strip belongs to the chara layer, so its window is shown or hidden only while that
// layer is current; on other layers only the config and view menu change.
void cStageEditorWindow::ToggleGroupStrip() {
    cEditConfigSub& strip = EditConfig.m_Placement[cEditConfig::kCharaGroups];
    strip.m_nVisible = strip.m_nVisible ? 0 : 1;
    EditConfig.Save(ProjectPathTable[kPathEditConfig]);
    UpdateViewMenu();
    if (StageEditState.m_nLayer == kLayerChara) ShowSlot(kGroupStrip, strip.m_nVisible != 0);
}

void cStageEditorWindow::LoadStagePaletteCommand() {
    EnableGroup(0);
    // ReopenSequence clears the modified mark, which is why the load sets it again afterwards.
    if (LoadStagePalette()) {
        ReopenSequence(true);
        // The mark outlives the window's recreation.
        StageEditState.m_bStageModified = 1;
    }
    EnableGroup(1);
}

// The global scope operator calls the free function of the same name instead of recursing into
// this member.
void cStageEditorWindow::LaunchTestPlay(int wholeGame) { ::LaunchTestPlay(wholeGame); }

namespace {

// Hides and disables the window group, deletes the sheet still held and
// makes a new one into the slot; after runs when it closes, or at once when
// it could not be made.
template <class Sheet>
void OpenOwnedSheet(cStageEditorWindow& window, Sheet*& slot, const std::function<void()>& after) {
    // The group is hidden and disabled while the sheet is open; the after callback is where it
    // comes back.
    if (cWindowGroup* group = window.Group()) {
        group->Show(0);
        group->Enable(0);
    }
    // Any sheet still held in the slot is deleted before the new one replaces it; the sheet gets
    // the slot's address as well.
    delete slot;
    slot = new (std::nothrow) Sheet(&window, window.Group(), &slot);
    if (!slot) {
        MemoryErrorQuit();
        return;
    }
    slot->afterEdit = after;
    // When the pages cannot be created, the sheet is dropped and after runs at once, so the editor
    // windows and group are restored as if the sheet had closed.
    if (!slot->CreatePages()) {
        delete slot;
        slot = nullptr;
        after();
    }
}

}  // namespace

void cStageEditorWindow::OpenStageSettings() {
    // OnStageSettingsChanged runs when this sheet closes, or at once if it fails to build.
    OpenOwnedSheet(*this, stageSettings, [this] { OnStageSettingsChanged(); });
}

void cStageEditorWindow::OpenProjectOptions() {
    OpenOwnedSheet(*this, projectOptions, [this] { OnProjectOptionChanged(); });
}
