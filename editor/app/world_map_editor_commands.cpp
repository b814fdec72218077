// The world-map editor's commands, its mouse tools and the event popup menu.
#include <memory>
#include <new>

#include "editor/app/stage_edit_state.h"
#include "editor/app/world_event_dialog.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/world_map_palettes.h"
#include "editor/app/world_map_resources.h"
#include "editor/app/world_map_settings.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"

using namespace world_map;

namespace {

// These switches are read from the config on each call, so a settings change takes effect on the
// next placement.
cEditConfig& Config() { return EditConfig; }
bool EditWhenPlaced() { return Config().m_nEventSwitch[0] != 0; }
bool EditBeforePlacing() { return Config().m_nEventSwitch[1] != 0; }
bool AutoNumbering() { return Config().m_nEventSwitch[2] != 0; }

// A cell inside the current map size. Negative coordinates are rejected too.
bool OnMap(int x, int y) { return x >= 0 && y >= 0 && x < WorldMap.m_nWidth && y < WorldMap.m_nHeight; }

void SetModified() { StageEditState.m_bWorldMapModified = 1; }

}  // namespace

void cWorldMapEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Accelerator keys and their menu or toolbar ids share one handler each. Every command except
    // Exit ends with a repaint.
    cDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
        case kCmdSaveKey:
        case kCmdSave:
            if (Save()) StageEditState.m_bWorldMapModified = 0;
            break;
        case kCmdUndoKey:
        case kCmdUndo:
            UndoCommand(false);
            break;
        case kCmdRedoKey:
        case kCmdRedo:
            UndoCommand(true);
            break;
        case kCmdChipButton:
        case kCmdChipMode:
            SetModeCommand(0);
            break;
        case kCmdEventButton:
        case kCmdEventMode:
            SetModeCommand(1);
            break;
        case kCmdSpaceKey:
            WorldMapEditState.ToggleMode();
            if (hWnd) SetFocus(hWnd);
            break;
        case kCmdExit:
            if (hWnd) SendMessage(hWnd, WM_CLOSE, 0, 0);
            // Returns without repainting, because WM_CLOSE may already have destroyed the window.
            return;
        case kCmdClearChips:
            ClearChips();
            break;
        case kCmdClearEvents:
            ClearEvents();
            break;
        case kCmdSettings:
            RunSettings();
            break;
        case kCmdEdit:
            EditEventCommand();
            break;
        case kCmdCut:
            CutCopyEvent(true);
            break;
        case kCmdCopy:
            CutCopyEvent(false);
            break;
        case kCmdPaste:
            PasteEvent();
            break;
        case kCmdNewEvent:
            NewEvent();
            break;
        case kCmdDelete:
            DeleteEvent();
            break;
        default:
            break;
    }
    OnPaint();
}

void cWorldMapEditor::UndoCommand(bool redo) {
    if (redo)
        WorldMapEditState.Redo(WorldMap);
    else
        WorldMapEditState.Undo(WorldMap);
    UpdateUndoStates();
    // The map is marked modified and the palette resynced even when the list had no step, since a
    // restored step can change the events the palette shows.
    SetModified();
    RedrawPalette();
}

void cWorldMapEditor::SetModeCommand(int mode) {
    // The palette swap and the check marks happen through the state's hook, ShowPaletteMode.
    WorldMapEditState.SetMode(mode);
    if (hWnd) SetFocus(hWnd);
}

// Mouse tools.

void cWorldMapEditor::AutoNumber(cEdWorldEvent& event, int x, int y) const {
    // With auto-numbering on, the event's pages are updated from the event already at the cell.
    // FindEvent gives null when the cell is empty.
    if (AutoNumbering()) WorldMap.UpdateEventPages(event, WorldMap.FindEvent(x, y));
}

void cWorldMapEditor::PlaceAt(cEdWorldEvent& event, int x, int y) {
    WorldMap.AddEventAt(event, x, y);
    // The event under the cursor may be one of those replaced, so the pointer is dropped rather
    // than kept.
    WorldMapEditState.m_pEventUnderCursor = nullptr;
}

void cWorldMapEditor::PlaceEventAt(int x, int y) {
    cWorldMapEditState& s = WorldMapEditState;
    // With edit-when-placed on, a cell that already has an event opens that event's dialog and
    // places nothing.
    if (EditWhenPlaced()) {
        if (cEdWorldEvent* placed = WorldMap.FindEvent(x, y)) {
            EditEvent(*placed, 0);
            return;
        }
    }
    // The template is copied, so placing never changes m_EventToPlace itself. When
    // edit-before-placing is on, cancelling the dialog places nothing.
    editBuffer = s.m_EventToPlace;
    AutoNumber(editBuffer, x, y);
    if (EditBeforePlacing()) {
        if (EditEvent(editBuffer, 1) == IDOK) PlaceAt(editBuffer, x, y);
        return;
    }
    PlaceAt(editBuffer, x, y);
}

void cWorldMapEditor::PlacingPen(UINT msg, WPARAM wParam) {
    cWorldMapEditState& s = WorldMapEditState;
    // Only a left press or a drag with the left button held acts here. Right-button handling is
    // left to RangeTool.
    const bool press = msg == WM_LBUTTONDOWN;
    const bool drag = msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON);
    if (!press && !drag) return;
    const int mode = s.m_nPaletteMode;
    const int x = cursorColumn_, y = cursorRow_;
    // A dialog's OK records its own step; only direct placing is recorded here.
    const bool dialogOpens = EditBeforePlacing() || (EditWhenPlaced() && WorldMap.HasEventAt(x, y));
    const bool placesDirectly = s.m_nSelection >= 0 && OnMap(x, y) && !dialogOpens;
    // Each press records one undo step, so a whole drag is undone with its press. Chip mode always
    // records a step. Event mode records one only when a template is selected (m_nSelection >= 0),
    // the cell is on the map and no dialog will open.
    if (press && (mode == 0 || placesDirectly)) RecordUndo();
    if (mode == 0) {
        s.PaintBrush(WorldMap, x, y);
    } else if (s.m_nSelection >= 0) {
        // In event mode the template is placed once per brush cell, and the loop stops at the
        // map's right and bottom edges. For example, a 3x2 brush at column 9 of a 10-wide map
        // places only in column 9.
        for (int i = 0; i < s.m_nBrushHeight && y + i < WorldMap.m_nHeight; ++i)
            for (int j = 0; j < s.m_nBrushWidth && x + j < WorldMap.m_nWidth; ++j) {
                // The loop bounds do not stop negative coordinates, so this test does.
                if (!OnMap(x + j, y + i)) continue;
                // A dialog opens only for a press: a drag places directly or
                // passes the cell.
                const bool opens = EditBeforePlacing() || (EditWhenPlaced() && WorldMap.HasEventAt(x + j, y + i));
                if (drag && opens) continue;
                PlaceEventAt(x + j, y + i);
            }
    }
    RedrawPalette();
}

void cWorldMapEditor::RangeTool(UINT msg) {
    cWorldMapEditState& s = WorldMapEditState;
    if (msg == WM_RBUTTONDOWN) {
        s.BeginRange(cursorColumn_, cursorRow_);
        RedrawPalette();
    } else if (msg == WM_RBUTTONUP && s.m_bDragging) {
        s.EndRange(WorldMap, cursorColumn_, cursorRow_);
        RedrawPalette();
    }
}

// The event popup menu and its commands.

void cWorldMapEditor::ShowEventMenu() {
    cWorldMapEditState& s = WorldMapEditState;
    if (s.m_nPaletteMode != 1) return;
    UpdateCursorCell();
    // The event pointer is looked up again at each popup. The popup commands then act on this
    // pointer, not on the cursor cell.
    s.m_pEventUnderCursor = OnMap(cursorColumn_, cursorRow_) ? WorldMap.FindEvent(cursorColumn_, cursorRow_) : nullptr;
    HMENU menu = popupRoot_ ? GetSubMenu(popupRoot_, 0) : nullptr;
    if (!menu) return;
    const bool event = s.m_pEventUnderCursor != nullptr;
    auto enable = [menu](WORD id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    // Edit, Cut, Copy and Delete need an event on the cell. Paste needs a copied event.
    for (WORD id : {kCmdEdit, kCmdCut, kCmdCopy, kCmdDelete}) enable(id, event);
    enable(kCmdPaste, s.m_bCopied != 0);
    PopupMenu(menu);
}

void cWorldMapEditor::EditEventCommand() {
    if (cEdWorldEvent* e = WorldMapEditState.m_pEventUnderCursor) EditEvent(*e, 0);
}

void cWorldMapEditor::CutCopyEvent(bool cut) {
    cWorldMapEditState& s = WorldMapEditState;
    s.m_bCopied = 1;
    cEdWorldEvent* e = s.m_pEventUnderCursor;
    if (!e) return;
    // A cut records its undo step before the event is erased. A copy records none.
    if (cut) RecordUndo();
    s.m_CopiedEvent = *e;
    // The event palette gets the same event for its own paste.
    if (eventPalette) eventPalette->list.SetCopyBuffer(*e);
    if (cut) {
        WorldMap.EraseEvent(e);
        s.m_pEventUnderCursor = nullptr;
        SetModified();
    }
}

void cWorldMapEditor::PasteEvent() {
    cWorldMapEditState& s = WorldMapEditState;
    if (!s.m_bCopied || !OnMap(cursorColumn_, cursorRow_)) return;
    RecordUndo();
    // A copy of the copied event is numbered for the cursor cell and replaces the events already
    // there, so the same event can be pasted many times.
    cEdWorldEvent event = s.m_CopiedEvent;
    AutoNumber(event, cursorColumn_, cursorRow_);
    PlaceAt(event, cursorColumn_, cursorRow_);
    SetModified();
}

void cWorldMapEditor::NewEvent() {
    if (!OnMap(cursorColumn_, cursorRow_)) return;
    // A blank event positioned at the cursor cell. It is placed only if the dialog ends with OK.
    editBuffer = cEdWorldEvent();
    editBuffer.m_nX = cursorColumn_;
    editBuffer.m_nY = cursorRow_;
    AutoNumber(editBuffer, cursorColumn_, cursorRow_);
    if (EditEvent(editBuffer, 1) == IDOK) PlaceAt(editBuffer, cursorColumn_, cursorRow_);
    SetModified();
}

void cWorldMapEditor::DeleteEvent() {
    cWorldMapEditState& s = WorldMapEditState;
    cEdWorldEvent* e = s.m_pEventUnderCursor;
    if (!e) return;
    // The cell is read before the erase, and every event on that cell is removed, not only the one
    // pointed to.
    const int x = e->m_nX, y = e->m_nY;
    RecordUndo();
    WorldMap.EraseEventsAt(x, y);
    s.m_pEventUnderCursor = nullptr;
    SetModified();
}

void cWorldMapEditor::ClearChips() {
    if (MesBox("全てのマップチップをクリアしますか？", "データクリアの確認", MB_YESNO) != IDYES) return;
    // The undo step is recorded after confirmation, so "No" leaves the history unchanged.
    RecordUndo();
    WorldMap.ClearGrid();
    SetModified();
}

void cWorldMapEditor::ClearEvents() {
    if (MesBox("全てのイベントをクリアしますか？", "データクリアの確認", MB_YESNO) != IDYES) return;
    RecordUndo();
    WorldMap.m_vEvents.clear();
    WorldMapEditState.m_pEventUnderCursor = nullptr;
    SetModified();
}

// Dialogs.

int cWorldMapEditor::EditEvent(cEdWorldEvent& event, int isNew) {
    // Any earlier dialog is deleted. The context passes the event by pointer, so the dialog edits
    // it in place.
    SafeDelete(eventDialog);
    WorldEventEditContext context{&event, isNew, this};
    eventDialog = new (std::nothrow) cWorldEventDialog(kEventDialogId, this, 1, &context, Group(), nullptr, 0);
    if (!eventDialog) {
        MemoryErrorQuit();
        return 0;
    }
    EnableWorldWindows(0);
    // The editor and its palettes stay disabled while the dialog runs modally. Any result other
    // than IDOK comes back as 0.
    const int result = eventDialog->DoModal(0) == IDOK ? IDOK : 0;
    SafeDelete(eventDialog);
    EnableWorldWindows(1);
    if (hWnd) SetFocus(hWnd);
    return result;
}

int cWorldMapEditor::RunSettings() {
    SafeDelete(settingsDialog);
    settingsDialog = new (std::nothrow) cWorldMapSettingsDialog(this, Group());
    if (!settingsDialog) {
        MemoryErrorQuit();
        return 0;
    }
    ShowWorldWindows(0);
    EnableWorldWindows(0);
    const int result = settingsDialog->DoModal(0) == IDOK ? IDOK : 0;
    // After OK the map is normalized and the cursor pointer dropped. WM_SIZE makes the view refit
    // its scroll ranges to the map's current size. The history is freed, so no step restores a
    // grid taken before the settings change.
    if (result) {
        WorldMap.Normalize();
        WorldMapEditState.m_pEventUnderCursor = nullptr;
        if (hWnd) SendMessage(hWnd, WM_SIZE, 0, 0);
        RedrawPalette();
        WorldMapEditState.FreeUndo();
        UpdateUndoStates();
        SetModified();
    }
    SafeDelete(settingsDialog);
    ShowWorldWindows(1);
    EnableWorldWindows(1);
    return result;
}
