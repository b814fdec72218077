// The world-map editor: the project's world map as a scrollable grid of
// 32-dot map chips with the events placed on it. Chip mode paints the chip
// brush (a right drag picks a brush up from the map); event mode places
// copies of the event palette's templates and offers the event popup menu.
// It owns the palettes and the event and settings dialogs, keeps three steps
// of undo, and saves "data\WorldMap.dat".
#pragma once

#include "editor/app/world_map_edit_state.h"
#include "engine/window/dialog.h"
#include "game/records/world_map.h"

class cStageEditorWindow;
class cMapChipPalette;
class cEventPalette;
class cWorldEventDialog;
class cWorldMapSettingsDialog;

class cWorldMapEditor : public cDialog, public WorldMapEditHooks {
public:
    cWorldMapEditor(cStageEditorWindow* stageWindow, cWindowGroup* group);
    ~cWorldMapEditor() override;

    // Creates the window modeless, hiding and disabling the other editor
    // windows, and gives it the focus.
    void Create();

    void Refresh() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void ShowPaletteMode(int mode) override;
    void ShowChipPalette();
    void ShowEventPalette();
    // The palette of the current mode shows the state again.
    void RedrawPalette();

    // Shows or hides the window and its palette.
    void ShowWorldWindows(int show);

    void RecordUndo();
    void UpdateUndoStates();
    // Writes "data\WorldMap.dat"; false, told with the file's name, when it
    // could not be written.
    bool Save();
    // Whether the window may close: asks to save a modified map. "No"
    // reads the saved map back; a file that cannot be read keeps the window
    // open with the map as it is.
    bool ConfirmSave();

    // The event dialog on an event, modal with the world-map windows
    // disabled; IDOK or 0.
    int EditEvent(cEdWorldEvent& event, int isNew);
    // The world-map settings dialog, modal; IDOK or 0.
    int RunSettings();
    // Looks up the event on the cursor cell and shows the popup menu (event
    // mode only).
    void ShowEventMenu();
    // The popup and edit commands.
    void EditEventCommand();
    void CutCopyEvent(bool cut);
    void PasteEvent();
    void NewEvent();
    void DeleteEvent();
    void ClearChips();
    void ClearEvents();

    // The cursor cell from the mouse position (clamped into the view).
    void UpdateCursorCell();
    // A mouse message of the view, after the cursor cell is known.
    void OnViewMouse(UINT msg, WPARAM wParam);

    int ScrollColumn() const { return scrollX_; }
    int ScrollRow() const { return scrollY_; }
    int CursorColumn() const { return cursorColumn_; }
    int CursorRow() const { return cursorRow_; }

    cMapChipPalette* chipPalette = nullptr;
    cEventPalette* eventPalette = nullptr;
    cWorldMapSettingsDialog* settingsDialog = nullptr;
    cWorldEventDialog* eventDialog = nullptr;
    // New events and events about to be placed are prepared here.
    cEdWorldEvent editBuffer;
    // Set while the window and its palette are hidden with the minimised
    // editor; the application window's restore shows them again.
    int minimized = 0;

private:
    void CreateBars();
    void OnSizeView();
    void ReadScrollPositions();
    void PlacingPen(UINT msg, WPARAM wParam);
    void RangeTool(UINT msg);
    // Places the event at the cell: every event there is replaced.
    void PlaceAt(cEdWorldEvent& event, int x, int y);
    // Numbers the worlds of an event about to be placed on the cell.
    void AutoNumber(cEdWorldEvent& event, int x, int y) const;
    void PlaceEventAt(int x, int y);
    void UndoCommand(bool redo);
    void SetModeCommand(int mode);
    void EnableWorldWindows(int enable);
    void DestroyChildWindows();

    cStageEditorWindow* stageWindow_;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    HMENU popupRoot_ = nullptr;
    int rightWasDown_ = 0;
};

// The stage editor's command: resets the edit state and opens a new
// world-map editor (the one before is deleted).
void OpenWorldMapEditor(cStageEditorWindow& stageWindow);
// The open world-map editor, or null.
cWorldMapEditor* WorldMapEditor();
// Deletes the world-map editor object (its window, when open, is destroyed).
void DeleteWorldMapEditor();
