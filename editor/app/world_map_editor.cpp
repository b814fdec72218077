/*
 * Runs the world-map editor window and controls its lifetime. One global instance exists at a
 * time: OpenWorldMapEditor resets the shared edit state and creates it, and DeleteWorldMapEditor
 * or the destructor clears the global pointer. The constructor restores the stored placement, and
 * OnInitDialog builds the status bar, menu, toolbar and drawing surface before it shows the
 * palette of the current mode. MsgProc sends mouse messages through UpdateCursorCell to
 * OnViewMouse and repaints after each handled message. Refresh polls the right button so it can
 * follow a range drag that leaves the view. Closing goes through ConfirmSave, and WM_DESTROY saves
 * the placement and frees the undo history.
 */
#include "editor/app/world_map_editor.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "editor/app/editor_app_window.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/world_event_dialog.h"
#include "editor/app/world_map_draw.h"
#include "editor/app/world_map_palettes.h"
#include "editor/app/world_map_resources.h"
#include "editor/app/world_map_settings.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/project_paths.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/win/menu_bar.h"
#include "platform/win/message_box.h"
#include "platform/win/status_bar.h"

using namespace world_map;

namespace {

// Smallest client size the view may take. A stored placement is clamped between this and
// kWorldViewMaxWidth/Height.
constexpr int kMinViewWidth = 192;
constexpr int kMinViewHeight = 160;
// Height of the toolbar window created in CreateBars.
constexpr int kToolBarHeight = platform::kToolButtonHeight + 6;

// The open editor, or null when none is open.
cWorldMapEditor* g_editor = nullptr;

}  // namespace

cWorldMapEditor* WorldMapEditor() { return g_editor; }

// The global is cleared before delete, so the destructor's `g_editor == this` test finds nothing
// to clear and WorldMapEditor() never hands out an object that is being destroyed.
void DeleteWorldMapEditor() {
    cWorldMapEditor* editor = g_editor;
    g_editor = nullptr;
    delete editor;
}

void OpenWorldMapEditor(cStageEditorWindow& stageWindow) {
    WorldMapEditState.Reset(WorldMap);
    DeleteWorldMapEditor();
    // Nothrow allocation: a failed allocation leaves g_editor null and ends through
    // MemoryErrorQuit instead of throwing.
    g_editor = new (std::nothrow) cWorldMapEditor(&stageWindow, stageWindow.Group());
    if (!g_editor) {
        MemoryErrorQuit();
        return;
    }
    AppWindow.editMode = 1;
    g_editor->Create();
}

cWorldMapEditor::cWorldMapEditor(cStageEditorWindow* stageWindow, cWindowGroup* group) : stageWindow_(stageWindow) {
    DialogClass<cWorldMapEditor>::Attach(this);
    RegisterResources();
    SetScrollBarIds(kHScrollId, kVScrollId);
    Setup(kEditorDialogId, stageWindow, 1, group);
    const cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kWorldMap];
    int width = kWorldViewMaxWidth, height = kWorldViewMaxHeight;
    // A stored placement restores both position and size. For example, a stored width of 100
    // becomes 192, and one above the maximum becomes kWorldViewMaxWidth. Without a stored
    // placement the view opens at full size at the stage window's position. If that window has no
    // handle either, savedX/savedY keep their defaults.
    if (place.m_nStored) {
        savedX = place.m_nX;
        savedY = place.m_nY;
        width = std::clamp<int>(place.m_nWidth, kMinViewWidth, kWorldViewMaxWidth);
        height = std::clamp<int>(place.m_nHeight, kMinViewHeight, kWorldViewMaxHeight);
    } else if (stageWindow && stageWindow->hWnd) {
        const POINT at = stageWindow->GetPos();
        savedX = at.x;
        savedY = at.y;
    }
    SetClientLayout(width, height, kMinViewWidth, kMinViewHeight, kWorldViewMaxWidth, kWorldViewMaxHeight,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 1, 1, 1, 3);
    // A newly opened editor starts unmodified, so ConfirmSave asks nothing until a press or an
    // edit sets the flag.
    StageEditState.m_bWorldMapModified = 0;
    // Installs this object as the state's hooks, so SetMode and ToggleMode on the state reach
    // ShowPaletteMode here.
    WorldMapEditState.SetHooks(this);
}

cWorldMapEditor::~cWorldMapEditor() {
    // The hooks are removed first, so no state change made during teardown calls into this object.
    WorldMapEditState.SetHooks(nullptr);
    DestroyChildWindows();
    SafeDelete(settingsDialog);
    SafeDelete(eventDialog);
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    if (popupRoot_) DestroyMenu(popupRoot_);
    // Only clears the global when it still points here. DeleteWorldMapEditor has already cleared
    // it on that path.
    if (g_editor == this) g_editor = nullptr;
    DialogClass<cWorldMapEditor>::Detach(this);
}

void cWorldMapEditor::DestroyChildWindows() {
    SafeDelete(chipPalette);
    SafeDelete(eventPalette);
}

void cWorldMapEditor::Create() {
    CreateModeless(6, 1);
    if (hWnd) SetFocus(hWnd);
}

void cWorldMapEditor::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    CreateBars();
    cCtrlPicture::AttachSurface(this, kDrawAreaId, kWorldViewMaxWidth, kWorldViewMaxHeight);
    // ready must be set before ShowPaletteMode, which returns at once while ready is 0.
    ready = 1;
    ShowPaletteMode(WorldMapEditState.m_nPaletteMode);
    UpdateUndoStates();
    OnSizeView();
    AddAccelerator(hWnd, kAccelId);
    // Any earlier popup menu is destroyed, so a repeated init does not leave one behind.
    if (popupRoot_) DestroyMenu(popupRoot_);
    popupRoot_ = LoadMenuA(hInstance, MAKEINTRESOURCEA(kPopupMenuId));
}

void cWorldMapEditor::CreateBars() {
    hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hWnd,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kStatusBarId)), hInstance, nullptr);
    // Simple mode lets OnPaint write the whole status bar with SB_SIMPLEID.
    if (hStatusBar) SendMessage(hStatusBar, SB_SIMPLE, TRUE, 0);
    SetMenu(hWnd, LoadMenuA(hInstance, MAKEINTRESOURCEA(kMenuId)));
    hToolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0, 0,
                               kWorldViewMaxWidth, kToolBarHeight, hWnd,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kToolBarId)), hInstance, nullptr);
    // Without a toolbar the buttons are skipped. ShowPaletteMode and UpdateUndoStates also test
    // hToolBar before using it.
    if (!hToolBar) return;
    // Win32 requires the button structure size before any buttons are added.
    SendMessage(hToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    AddToolbarButtons(FileButtons().data(), static_cast<int>(FileButtons().size()));
    AddToolbarBitmap(PaletteButtons().data(), static_cast<int>(PaletteButtons().size()), kPaletteButtonBitmap);
    SendMessage(hToolBar, TB_AUTOSIZE, 0, 0);
}

// Palettes and modes.

void cWorldMapEditor::ShowPaletteMode(int mode) {
    // Does nothing before OnInitDialog. OnInitDialog then applies the current mode itself.
    if (!ready) return;
    if (HMENU menu = GetMenu(hWnd)) {
        CheckMenuItem(menu, kCmdChipMode, MF_BYCOMMAND | (mode == 0 ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(menu, kCmdEventMode, MF_BYCOMMAND | (mode == 1 ? MF_CHECKED : MF_UNCHECKED));
    }
    if (hToolBar) {
        const BYTE checked = TBSTATE_ENABLED | TBSTATE_CHECKED;
        SendMessage(hToolBar, TB_SETSTATE, kCmdChipButton, MAKELPARAM(mode == 0 ? checked : TBSTATE_ENABLED, 0));
        SendMessage(hToolBar, TB_SETSTATE, kCmdEventButton, MAKELPARAM(mode == 1 ? checked : TBSTATE_ENABLED, 0));
    }
    // Only one palette exists at a time: each Show function deletes the other palette first.
    if (mode == 0)
        ShowChipPalette();
    else
        ShowEventPalette();
}

void cWorldMapEditor::ShowChipPalette() {
    SafeDelete(eventPalette);
    // An open palette is kept, so calling this again does not create a second one.
    if (chipPalette) return;
    chipPalette = new (std::nothrow) cMapChipPalette(*this, Group());
    if (!chipPalette) {
        MemoryErrorQuit();
        return;
    }
    chipPalette->CreateModeless(0, 1);
}

void cWorldMapEditor::ShowEventPalette() {
    SafeDelete(chipPalette);
    if (eventPalette) return;
    eventPalette = new (std::nothrow) cEventPalette(*this, Group());
    if (!eventPalette) {
        MemoryErrorQuit();
        return;
    }
    eventPalette->CreateModeless(0, 1);
}

void cWorldMapEditor::RedrawPalette() {
    // The chip palette repaints itself. The event palette instead resyncs its list with the state.
    if (WorldMapEditState.m_nPaletteMode == 0) {
        if (chipPalette) chipPalette->OnPaint();
    } else if (eventPalette) {
        eventPalette->SyncList();
    }
}

void cWorldMapEditor::EnableWorldWindows(int enable) {
    // Null palettes and windows without handles are skipped. The static_cast of a null pointer
    // stays null.
    for (cWindow* w : {static_cast<cWindow*>(this), static_cast<cWindow*>(chipPalette),
                       static_cast<cWindow*>(eventPalette)})
        if (w && w->hWnd) w->SetDisabled(!enable);
}

void cWorldMapEditor::ShowWorldWindows(int show) {
    for (cWindow* w : {static_cast<cWindow*>(this), static_cast<cWindow*>(chipPalette),
                       static_cast<cWindow*>(eventPalette)})
        if (w && w->hWnd) ShowWindow(w->hWnd, show ? SW_SHOW : SW_HIDE);
}

// Undo and redo.

void cWorldMapEditor::UpdateUndoStates() {
    // A toolbar state of 0 and a grayed menu item both mean there is no step to take.
    const int undo = WorldMapEditState.UndoCount(), redo = WorldMapEditState.RedoCount();
    if (hToolBar) {
        SendMessage(hToolBar, TB_SETSTATE, kCmdUndo, MAKELPARAM(undo > 0 ? TBSTATE_ENABLED : 0, 0));
        SendMessage(hToolBar, TB_SETSTATE, kCmdRedo, MAKELPARAM(redo > 0 ? TBSTATE_ENABLED : 0, 0));
    }
    if (HMENU menu = hWnd ? GetMenu(hWnd) : nullptr) {
        auto state = [](int count) { return MF_BYCOMMAND | (count > 0 ? MF_ENABLED : MF_DISABLED | MF_GRAYED); };
        EnableMenuItem(menu, kCmdUndo, state(undo));
        EnableMenuItem(menu, kCmdRedo, state(redo));
    }
}

// A new edit pushes the current map as an undo step and drops every redo step. If the push fails,
// the state releases the whole history, and the refresh below then shows both commands disabled.
void cWorldMapEditor::RecordUndo() {
    WorldMapEditState.PushSnapshot(WorldMap, false);
    WorldMapEditState.ClearRedo();
    UpdateUndoStates();
}

// The view.

void cWorldMapEditor::OnSizeView() {
    // Fits the scroll ranges to the map measured in kWorldCell cells. The positions are then read
    // back, because fitting can move them.
    FitCellView(*this, WorldMap.m_nWidth, WorldMap.m_nHeight, kWorldCell);
    ReadScrollPositions();
}

void cWorldMapEditor::ReadScrollPositions() {
    if (hScroll.hWnd) scrollX_ = GetScrollPos(hScroll.hWnd, SB_CTL);
    if (vScroll.hWnd) scrollY_ = GetScrollPos(vScroll.hWnd, SB_CTL);
}

void cWorldMapEditor::UpdateCursorCell() {
    GetCursorPos(1, 0);
    // Clamping maps a mouse outside the view to the nearest edge cell. For example, with 32-dot
    // cells, scroll column 5 and mouse x 70, the column is 5 + 70/32 = 7.
    const int x = std::clamp<int>(mouse.x, 0, std::max(0, view.width - 1));
    const int y = std::clamp<int>(mouse.y, 0, std::max(0, view.height - 1));
    cursorColumn_ = scrollX_ + x / kWorldCell;
    cursorRow_ = scrollY_ + y / kWorldCell;
}

void cWorldMapEditor::OnPaint() {
    // Draws the map into the picture control's image and then shows it. Before init, or without a
    // surface, it does nothing.
    if (!ready || !picture) return;
    auto* area = static_cast<cCtrlPicture*>(picture);
    WorldViewPosition at;
    at.scrollColumn = scrollX_;
    at.scrollRow = scrollY_;
    at.cursorColumn = cursorColumn_;
    at.cursorRow = cursorRow_;
    DrawWorldMapView(area->image, WorldMap, WorldMapEditState, view.width, view.height, at, StdWorldPictures());
    area->Show();
    if (hStatusBar) {
        char text[64];
        std::snprintf(text, sizeof text, "座標 (%d,%d)", cursorColumn_, cursorRow_);
        // The text is formatted as UTF-8 and converted to CP932 for the ANSI status-bar message.
        SendMessage(hStatusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(platform::Utf8ToCp932(text).c_str()));
    }
}

void cWorldMapEditor::Refresh() {
    if (!ready || !hWnd) return;
    cWorldMapEditState& s = WorldMapEditState;
    // rightPressed is true only on the poll where the button changes from up to down. OnViewMouse
    // keeps rightWasDown_ up to date from the view's own messages.
    const bool right = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
    const bool rightPressed = right && !rightWasDown_;
    rightWasDown_ = right;
    // Inside the view, the mouse messages drive the range drag. Only a drag whose cursor is
    // outside the view is handled here: a new press cancels it, a release finishes it as a
    // WM_RBUTTONUP would, and a held button scrolls the view before the cursor cell is recomputed.
    if (s.m_nPaletteMode == 0 && s.m_bDragging) {
        GetCursorPos(1, 0);
        const bool inside = mouse.x >= 0 && mouse.y >= 0 && mouse.x < view.width && mouse.y < view.height;
        if (!inside) {
            UpdateCursorCell();
            if (rightPressed) {
                s.CancelRange();
            } else if (!right) {
                RangeTool(WM_RBUTTONUP);
            } else {
                AutoScroll(&scrollX_, &scrollY_);
                ReadScrollPositions();
                UpdateCursorCell();
            }
            OnPaint();
        }
        return;
    }
    if (s.m_nPaletteMode == 1) {
        // In event mode a right click opens the event popup for the cursor cell.
        GetCursorPos(1, 7);
        if (RightClicked()) ShowEventMenu();
    }
}

LRESULT cWorldMapEditor::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // DefProc runs first, and its result sets the default for handled. Every handled message ends
    // with a repaint of this window.
    bool handled = DefProc(hwnd, msg, wParam, lParam) != 0;
    switch (msg) {
        case WM_DESTROY: {
            // The placement and the config are saved before the children go, and the undo
            // snapshots are released with the window.
            StorePlacement(EditConfig.m_Placement[cEditConfig::kWorldMap], *this, view.width, view.height);
            EditConfig.Save(ProjectPathTable[kPathEditConfig]);
            WorldMapEditState.FreeUndo();
            DestroyChildWindows();
            if (HMENU menu = GetMenu(hwnd)) {
                SetMenu(hwnd, nullptr);
                DestroyMenu(menu);
            }
            ready = 0;
            // Out of the window group before the stage editor's windows come back.
            if (Group()) Group()->windows.remove(this);
            if (stageWindow_) stageWindow_->OnWorldMapEditorClosed();
            // Returns without the repaint at the end, because ready is now 0 and the window is
            // going away.
            return 1;
        }
        case WM_SIZE:
            OnSizeView();
            handled = true;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            ReadScrollPositions();
            handled = true;
            break;
        case WM_CLOSE:
            // The window is destroyed only when ConfirmSave allows it. Cancel, a failed save or a
            // failed reload keeps it open.
            if (ConfirmSave() && hWnd) DestroyWindow(hWnd);
            return 1;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                WorldMapEditState.ToggleMode();
                if (hWnd) SetFocus(hWnd);
            }
            handled = true;
            break;
        case WM_SYSCOMMAND:
            // Minimising from the system menu is swallowed. Other system commands return 0 and
            // skip the repaint.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) return 1;
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            // Mouse messages that arrive before init only repaint. The cursor cell is computed
            // before the tools read it.
            if (ready) {
                UpdateCursorCell();
                OnViewMouse(msg, wParam);
            }
            handled = true;
            break;
        default:
            break;
    }
    if (handled && hWnd && hwnd == hWnd) OnPaint();
    return handled ? 1 : 0;
}

void cWorldMapEditor::OnViewMouse(UINT msg, WPARAM wParam) {
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN;
    // Any press marks the map modified, even one that changes no cell.
    if (press) StageEditState.m_bWorldMapModified = 1;
    // Matching the message here stops Refresh's next poll from seeing this press as a new one.
    // Otherwise, with the button still held, that poll would cancel the range just begun.
    if (msg == WM_RBUTTONDOWN) rightWasDown_ = 1;
    if (msg == WM_RBUTTONUP) rightWasDown_ = 0;
    PlacingPen(msg, wParam);
    // The pen runs first. The right-button range tool exists only in chip mode.
    if (WorldMapEditState.m_nPaletteMode == 0) RangeTool(msg);
    if (press && hWnd) SetFocus(hWnd);
}

// Saving.

bool cWorldMapEditor::Save() {
    const char* path = ProjectPathTable[kPathWorldMap];
    if (WorldMap.Save(path)) return true;
    // The path is converted from CP932 to UTF-8 for the message.
    ErrBoxF("%s の保存に失敗しました！", platform::Cp932ToUtf8(path).c_str());
    return false;
}

bool cWorldMapEditor::ConfirmSave() {
    // An unmodified map closes without asking.
    if (!StageEditState.m_bWorldMapModified) return true;
    const int answer = MesBox("ワールドマップが変更された可能性があります。\n保存しますか？", "保存確認", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        // A map that could not be written keeps the window open.
        if (!Save()) return false;
        StageEditState.m_bWorldMapModified = 0;
        return true;
    }
    // Read into a copy: a file that cannot be read leaves the map whole and
    // the window open.
    const char* path = ProjectPathTable[kPathWorldMap];
    cWorldMapData loaded = WorldMap;
    if (!loaded.Load(path)) {
        ErrBoxF("%s の読み込みに失敗しました！", platform::Cp932ToUtf8(path).c_str());
        return false;
    }
    WorldMap = loaded;
    return true;
}
