// The stage editor window: the open stage as a scrollable grid of 32-dot
// blocks with the main menu, the accelerator table, a tool bar and a status
// bar. It owns the palette windows, opens every other editor window, keeps
// menu items and buttons in step with the stage edit state, and opens and
// saves the stage and its palette files.
#pragma once

#include <array>
#include <string>

#include "editor/app/stage_edit_state.h"
#include "engine/window/ctrl_picture.h"
#include "engine/window/dialog.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

class cStageEditorWindow;
class cStageSettingsSheet;
class cProjectOptionSheet;

// The direction the mouse wheel scrolls the view: 0 across, 1 up and down;
// Ctrl held turns it. Kept in memory only.
extern int StageWheelDirection;

// What the placement tools of the view do for the window. Until they are
// installed the view takes no mouse input and the range keys do nothing.
class StageViewTools {
public:
    virtual ~StageViewTools() = default;
    // Mouse messages over the window.
    virtual void OnStageMouse(cStageEditorWindow& window, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Drag tracking outside the view, on every idle tick.
    virtual void TrackDrag(cStageEditorWindow& window) = 0;
    // The range operations of the selected range.
    virtual void RecordUndoForEdit(cStageEditorWindow& window) = 0;
    virtual void CopyRange(cStageEditorWindow& window) = 0;
    virtual void ClearRange(cStageEditorWindow& window) = 0;
    virtual void FlipRangeCharas(cStageEditorWindow& window) = 0;
};
void InstallStageViewTools(StageViewTools* tools);

class cEditConfigSub;

// A window's placement record: the stored corner becomes where the window
// opens (false, nothing changed, when the record holds none); and the
// window's corner with the given size, marked stored.
bool UseStoredPlacement(const cEditConfigSub& place, cWindow& window);
void StorePlacement(cEditConfigSub& place, cWindow& window, int width, int height);

// Places a window's drawing area on its view and ranges its scroll bars
// over a grid of columns x rows cells of the given size (a page is the
// view's whole cells).
void FitCellView(cDialog& window, int columns, int rows, int cell);

// Makes the palette window of a slot (null when it cannot); the palette
// windows install it. Without it the slots stay empty.
using PaletteWindowFactory = cDialog* (*)(int slot, cStageEditorWindow& owner);
void InstallPaletteWindowFactory(PaletteWindowFactory factory);

class cStageEditorWindow : public cDialog, public StageEditHooks {
public:
    // The palette windows and the group strip, in the order they are made.
    enum PaletteSlot {
        kCommonBlockPalette = 0,
        kStageBlockPalette,
        kCommonCharaPalette,
        kStageCharaPalette,
        kGroupStrip,
        kCommonItemPalette,
        kStageItemPalette,
        kPaletteSlots,
    };

    // Made with the application window as parent and the window manager.
    cStageEditorWindow(cWindow* appWindow, cWindowGroup* group);
    ~cStageEditorWindow() override;

    // Creates the window, modeless and shown.
    void Create();

    void Refresh() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Layer switches of the edit state.
    void ShowLayer(int layer) override;
    void PressPenButton(int layer, int penTool) override;
    void PressRightClickButton(int layer, int mode) override;

    // Window group.
    void ShowEditorWindows();
    void HideEditorWindows();
    void MinimizeEditor();
    // A layer's palettes shown (ShowWindow's command), the others hidden.
    void ShowBlockPalettes(int showCommand = SW_SHOW);
    void ShowCharaPalettes(int showCommand = SW_SHOW);
    void ShowItemPalettes(int showCommand = SW_SHOW);
    void RedrawPalettes();
    void CreatePaletteWindows();

    // Menu items and buttons.
    void UpdateMenuStates();
    void UpdateToolbarStates();
    void UpdateViewMenu();
    void UpdateLayerButtons();
    void UpdateLayerMenu();
    void UpdateUndoButtons();
    void UpdateUndoMenu();

    // Undo history.
    void RecordUndo(int mask);
    void RecordUndoForLayer(int layer);
    void FreeUndo();

    // After-edit hooks of the windows this one opens.
    void OnBlockDataEdited();
    void OnCharaDataEdited();
    void OnItemDataEdited();
    void OnStageSettingsChanged();
    void OnWorldMapEditorClosed();
    void OnAnimeSetChanged();
    void OnSystemSettingsChanged();
    void OnProjectOptionChanged();

    // Stage files; 1 done, 0 not done.
    int OpenStage();
    int SaveStage(int flag);
    int LoadStagePalette();
    int SaveStagePalette();
    int ConfirmSave();
    int CheckStagePath();
    void UpdateTitle();
    // Writes the common palette; false, told, when it could not be written.
    bool SaveCommonPalette();

    // The view.
    int ScrollColumn() const { return scrollX; }
    int ScrollRow() const { return scrollY; }
    // The drawing area (made by the initialisation).
    cCtrlPicture& DrawArea() { return *static_cast<cCtrlPicture*>(picture); }
    cDialog* Palette(int slot) const { return slot >= 0 && slot < kPaletteSlots ? palettes[slot] : nullptr; }

    // Scratch records of the fill tool.
    cEdBlock fillBlock;
    cEdChara fillChara;
    cEdItem fillItem;
    // Set when the window minimised the editor; the application window
    // clears it when it restores the editor.
    int minimized = 0;
    // The modeless sheets the window owns; the window manager deletes a
    // closed one through its slot.
    cStageSettingsSheet* stageSettings = nullptr;
    cProjectOptionSheet* projectOptions = nullptr;

private:
    void OnKey(int vk);
    void OnWheel(WPARAM wParam);
    void OnSizeView();
    void ReadScrollPositions();
    void ScrollToPlayer();
    void CreateBars();

    // Commands.
    void ReopenSequence(bool enable);
    void NewStage();
    void OpenStageCommand();
    void CloseStage();
    void SaveCommand(int flag);
    void UndoCommand(bool redo);
    void LayerCommand(int layer);
    void ClearCommand(int mask);
    void ToggleCommonPalettes(int stageSide);
    void ToggleGroupStrip();
    void LoadStagePaletteCommand();
    void OpenDatabase();
    void OpenStageSettings();
    void OpenProjectOptions();
    void LaunchTestPlay(int wholeGame);
    // Asks to save a modified stage before it is replaced; false on Cancel or
    // a failed save.
    bool ConfirmStageSave();
    // The after-edit steps of the record sheets.
    void AfterRecordSheet(int layer, bool returnFirst);
    void ShowPaletteSlots(std::initializer_list<int> shown, int showCommand);
    void ShowSlot(int slot, bool show, int showCommand = SW_SHOW);
    void EnableGroup(int flag);
    void SetButtonState(WORD command, BYTE state);
    // Presses the button of mode among the layer's two palette windows' buttons.
    void PressPaletteButtons(int layer, const WORD* buttons, int count, int mode);

    std::array<cDialog*, kPaletteSlots> palettes{};
    int scrollX = 0;
    int scrollY = 0;
};
