/*
 * The stage editor's main window. The constructor places and sizes it from the stored config; on
 * init it builds the menu, status bar and tool bar and fits a scrollable view of 32-pixel cells.
 * Keys, mouse, wheel and scroll messages are routed and the view repainted after each handled
 * message. It owns seven palette slots and shows them by the current layer, and it keeps menu and
 * button states in step with the open flag, the layer and the undo counts. Stage view tools and
 * the palette factory are installed through globals; without them mouse editing is ignored and no
 * palettes are made.
 */
#include "editor/app/stage_editor_window.h"
#include "editor/app/system_settings.h"

#include <algorithm>
#include <cstdio>

#include "editor/app/editor_app_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/app/palette_window_resources.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/project_options_sheet.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/app/stage_view_draw.h"
#include "editor/app/world_map_editor.h"
#include "game/records/project_paths.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/win/menu_bar.h"
#include "platform/win/status_bar.h"

using namespace stage_editor;

// 0 makes the plain wheel scroll vertically and Ctrl+wheel horizontally; any other value swaps
// them.
int StageWheelDirection = 0;

namespace {

// While null, Refresh, the range keys and mouse editing do nothing.
StageViewTools* g_tools = nullptr;
// While null, CreatePaletteWindows leaves every slot empty.
PaletteWindowFactory g_paletteFactory = nullptr;
// The window whose layer display the edit state calls.
cStageEditorWindow* g_hooked = nullptr;

// One cell is 32 pixels square: the cursor cell is the scroll position plus the mouse pixel
// divided by this, and a scroll page is the view size divided by it.
constexpr int kCell = 32;
// These bounds limit the client size and also give the size of the drawing surface.
constexpr int kMinViewWidth = 384;
constexpr int kMinViewHeight = 160;
constexpr int kMaxViewWidth = 640;
constexpr int kMaxViewHeight = 480;
// A row of 16 x 15 images on their buttons, with the bar's margins.
constexpr int kToolBarHeight = platform::kToolButtonHeight + 6;

// The placement record of each palette slot.
constexpr int kSlotPlacement[cStageEditorWindow::kPaletteSlots] = {
    cEditConfig::kCommonBlocks, cEditConfig::kStageBlocks, cEditConfig::kCommonCharas, cEditConfig::kStageCharas,
    cEditConfig::kCharaGroups,  cEditConfig::kCommonItems, cEditConfig::kStageItems,
};
// The layer each slot belongs to.
constexpr int kSlotLayer[cStageEditorWindow::kPaletteSlots] = {0, 0, 1, 1, 1, 2, 2};

// Slot visibility comes from the slot's placement record; for example slot 4 reads kCharaGroups.
bool SlotVisible(int slot) { return EditConfig.m_Placement[kSlotPlacement[slot]].m_nVisible != 0; }

bool StageOpen() { return StageEditState.m_bStageOpen != 0; }

}  // namespace

// With nothing stored it returns false and leaves the window's saved position alone.
bool UseStoredPlacement(const cEditConfigSub& place, cWindow& window) {
    if (!place.m_nStored) return false;
    window.savedX = place.m_nX;
    window.savedY = place.m_nY;
    return true;
}

// The position comes from the window itself; width and height come from the caller, which passes
// the view size.
void StorePlacement(cEditConfigSub& place, cWindow& window, int width, int height) {
    const POINT at = window.GetPos();
    place.m_nStored = 1;
    place.m_nX = at.x;
    place.m_nY = at.y;
    place.m_nWidth = width;
    place.m_nHeight = height;
}

void InstallStageViewTools(StageViewTools* tools) { g_tools = tools; }
void InstallPaletteWindowFactory(PaletteWindowFactory factory) { g_paletteFactory = factory; }

// Resources are registered before Setup, which uses dialog kDialogId. A stored size is clamped to
// the view bounds, e.g. width 800 becomes 640 and height 100 becomes 160; a stored position is
// used unclamped.
cStageEditorWindow::cStageEditorWindow(cWindow* appWindow, cWindowGroup* group) {
    DialogClass<cStageEditorWindow>::Attach(this);
    RegisterResources();
    SetScrollBarIds(kHScrollId, kVScrollId);
    Setup(kDialogId, appWindow, 1, group);
    AppWindow.editMode = 0;
    const cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kStageWindow];
    int x = kDefaultStageWindowX, y = kDefaultStageWindowY;
    int width = kDefaultStageWindowWidth, height = kDefaultStageWindowHeight;
    if (place.m_nStored) {
        x = place.m_nX;
        y = place.m_nY;
        width = std::clamp<int>(place.m_nWidth, kMinViewWidth, kMaxViewWidth);
        height = std::clamp<int>(place.m_nHeight, kMinViewHeight, kMaxViewHeight);
    }
    SetClientLayout(width, height, kMinViewWidth, kMinViewHeight, kMaxViewWidth, kMaxViewHeight,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 1, 1, 1, 3);
    savedX = x;
    savedY = y;
    // g_hooked records which window the edit state calls, so only the same window unhooks it in
    // its destructor.
    StageEditState.SetHooks(this);
    g_hooked = this;
}

// Owned sheets, palettes, the world map editor and the system settings window are torn down before
// this window's own handle is destroyed. The StageWindow pointer is cleared if it still refers to
// this window.
cStageEditorWindow::~cStageEditorWindow() {
    DeleteWorldMapEditor();
    if (g_hooked == this) {
        StageEditState.SetHooks(nullptr);
        g_hooked = nullptr;
    }
    delete stageSettings;
    stageSettings = nullptr;
    delete projectOptions;
    projectOptions = nullptr;
    for (cDialog*& p : palettes) {
        delete p;
        p = nullptr;
    }
    CloseSystemSettings();
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    if (StageWindow == this) StageWindow = nullptr;
    DialogClass<cStageEditorWindow>::Detach(this);
}

void cStageEditorWindow::Create() { CreateModeless(0, 1); }

void cStageEditorWindow::Refresh() {
    // Drag tracking is skipped until init has finished and tools are installed.
    if (g_tools && ready) g_tools->TrackDrag(*this);
}

// Bars are created before the menu and tool bar updates, which need the menu and tool bar handles.
// ready is set last, so OnPaint and Refresh do nothing during init.
void cStageEditorWindow::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    UpdateTitle();
    CreateBars();
    UpdateMenuStates();
    UpdateToolbarStates();
    UpdateViewMenu();
    UpdateLayerMenu();
    UpdateLayerButtons();
    UpdateUndoMenu();
    UpdateUndoButtons();
    // The drawing surface is created at the largest view size, so any client size the limits allow
    // fits in it.
    cCtrlPicture::AttachSurface(this, kDrawAreaId, kMaxViewWidth, kMaxViewHeight);
    OnSizeView();
    ScrollToPlayer();
    AddAccelerator(hWnd, kAccelId);
    ready = 1;
}

void cStageEditorWindow::CreateBars() {
    hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hWnd,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kStatusBarId)), hInstance, nullptr);
    if (hStatusBar) {
        SendMessage(hStatusBar, SB_SIMPLE, TRUE, 0);
        // Simple mode shows one pane of text, which OnPaint later fills with the cursor position.
        SendMessage(hStatusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(""));
    }
    SetMenu(hWnd, LoadMenuA(hInstance, MAKEINTRESOURCEA(kMenuId)));
    hToolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0, 0,
                               kMaxViewWidth, kToolBarHeight, hWnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kToolBarId)),
                               hInstance, nullptr);
    if (!hToolBar) return;
    SendMessage(hToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Buttons go in the order file, layer, separator, test play; each bitmap group's image indices
    // count from 0 in its own bitmap.
    AddToolbarButtons(FileButtons().data(), static_cast<int>(FileButtons().size()));
    AddToolbarBitmap(LayerButtons().data(), static_cast<int>(LayerButtons().size()), kLayerButtonBitmap);
    TBBUTTON separator;
    separator.fsStyle = TBSTYLE_SEP;
    SendMessage(hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&separator));
    AddToolbarBitmap(TestPlayButtons().data(), static_cast<int>(TestPlayButtons().size()), kTestPlayButtonBitmap);
    SendMessage(hToolBar, TB_AUTOSIZE, 0, 0);
}

// Places the player about 10 columns and 7 rows in from the top left of a 20 by 15 cell window,
// clamped to the stage. For example, a player at (3,30) on a 100 by 40 stage gives x = max(0,
// min(-7, 80)) = 0 and y = max(0, min(23, 25)) = 23.
void cStageEditorWindow::ScrollToPlayer() {
    const cStageData& stage = CurrentStage;
    int px = -1, py = -1;
    if (stage.CellCount() > 0) stage.FindPlayer(px, py);
    // An empty stage or one with no player leaves the scroll position unchanged.
    if (px < 0) return;
    scrollX = std::max(0, std::min(px - 10, stage.m_nWidth - 20));
    scrollY = std::max(0, std::min(py - 7, stage.m_nHeight - 15));
    if (hScroll.hWnd) SetScrollPos(hScroll.hWnd, SB_CTL, scrollX, TRUE);
    if (vScroll.hWnd) SetScrollPos(vScroll.hWnd, SB_CTL, scrollY, TRUE);
    // The positions are read back because the scroll bars keep them within their own ranges.
    ReadScrollPositions();
}

// Moves the picture control to the view rectangle and sets each scroll range to 0..cells-1, with a
// page of whole visible cells; e.g. a 400-pixel-wide view with 32-pixel cells has a page of 12
// columns.
void FitCellView(cDialog& window, int columns, int rows, int cell) {
    const cWindow::View& view = window.view;
    if (window.picture && window.picture->hWnd)
        SetWindowPos(window.picture->hWnd, nullptr, view.left, view.top, view.width, view.height, SWP_NOZORDER);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // A stage with no columns or rows still gets the range 0..0, not a negative maximum.
    si.nMax = std::max(0, columns - 1);
    si.nPage = static_cast<UINT>(std::max(0, view.width / cell));
    if (window.hScroll.hWnd) SetScrollInfo(window.hScroll.hWnd, SB_CTL, &si, TRUE);
    si.nMax = std::max(0, rows - 1);
    si.nPage = static_cast<UINT>(std::max(0, view.height / cell));
    if (window.vScroll.hWnd) SetScrollInfo(window.vScroll.hWnd, SB_CTL, &si, TRUE);
}

void cStageEditorWindow::OnSizeView() {
    FitCellView(*this, CurrentStage.m_nWidth, CurrentStage.m_nHeight, kCell);
    ReadScrollPositions();
}

void cStageEditorWindow::ReadScrollPositions() {
    if (hScroll.hWnd) scrollX = GetScrollPos(hScroll.hWnd, SB_CTL);
    if (vScroll.hWnd) scrollY = GetScrollPos(vScroll.hWnd, SB_CTL);
}

void cStageEditorWindow::OnWheel(WPARAM wParam) {
    // The delta read unsigned: a backward turn is a large number.
    const unsigned n = static_cast<unsigned>(HIWORD(wParam)) / 120u;
    // One forward notch (120) gives n 1 and step -1, and two notches give -2. A backward notch
    // reads as 65416, so n is 545 and the step is 1; any backward turn moves one line. A delta
    // under 120 gives step 0 and no scroll.
    const int step = n <= 9 ? -static_cast<int>(n) : 1;
    const bool ctrl = (LOWORD(wParam) & MK_CONTROL) != 0;
    // Vertical when the direction setting is 0 and Ctrl is up, or when the setting is nonzero and
    // Ctrl is down.
    const bool vertical = (StageWheelDirection == 0) == ctrl;
    cCtrlScroll& bar = vertical ? vScroll : hScroll;
    if (step != 0 && bar.hWnd) bar.Scroll(step);
    ReadScrollPositions();
}

void cStageEditorWindow::OnKey(int vk) {
    // The range keys work only in cursor mode 5 and with stage view tools installed.
    const bool range = StageEditState.m_nCursorMode == 5 && g_tools;
    switch (vk) {
        case VK_SPACE:
            StageEditState.NextLayer();
            SetFocus(hWnd);
            break;
        // Cut: undo is recorded first, then the range is copied and cleared, and the pen mode is
        // restored from the current pen tool.
        case 'D':
            if (!range) break;
            g_tools->RecordUndoForEdit(*this);
            g_tools->CopyRange(*this);
            g_tools->ClearRange(*this);
            StageEditState.SetPenMode(StageEditState.m_nPenTool);
            StageEditState.m_bStageModified = 1;
            break;
        case 'Q':
            if (!range) break;
            g_tools->RecordUndoForEdit(*this);
            g_tools->ClearRange(*this);
            StageEditState.m_bStageModified = 1;
            break;
        case 'R':
            if (!range) break;
            g_tools->RecordUndoForEdit(*this);
            g_tools->FlipRangeCharas(*this);
            StageEditState.m_bStageModified = 1;
            break;
        case VK_F5:
            // F5 and F7 are sent as the accelerator command ids, so they take the same path as
            // Ctrl+T and Ctrl+G, including the stage-only check for F5.
            SendMessage(hWnd, WM_COMMAND, kCmdTestPlayKey, 0);
            break;
        case VK_F7:
            SendMessage(hWnd, WM_COMMAND, kCmdGameTestPlayKey, 0);
            break;
        default:
            break;
    }
}

LRESULT cStageEditorWindow::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The default procedure runs first, and a nonzero return from it already counts as handled.
    bool handled = DefProc(hwnd, msg, wParam, lParam) != 0;
    switch (msg) {
        case WM_DESTROY: {
            // The window position and view size are stored and the project options saved. The menu
            // is detached before it is destroyed, so the window never holds a destroyed menu
            // handle.
            StorePlacement(EditConfig.m_Placement[cEditConfig::kStageWindow], *this, view.width, view.height);
            PrjOption.Save(ProjectPathTable[kPathPrjOption]);
            if (StageWindow == this) StageWindow = nullptr;
            if (HMENU menu = GetMenu(hwnd)) {
                SetMenu(hwnd, nullptr);
                DestroyMenu(menu);
            }
            handled = true;
            break;
        }
        case WM_SIZE:
            OnSizeView();
            handled = true;
            break;
        case WM_CLOSE:
            // If ConfirmSave returns false the window stays open. Otherwise both this window and
            // the app window are destroyed. It returns at once, skipping the repaint.
            if (ConfirmSave()) {
                HWND self = hWnd;
                if (self) DestroyWindow(self);
                if (AppWindowHandle && IsWindow(AppWindowHandle)) DestroyWindow(AppWindowHandle);
            }
            return 1;
        case WM_KEYDOWN:
            OnKey(static_cast<int>(wParam));
            handled = true;
            break;
        case WM_SYSCOMMAND:
            // The low four bits of the system command are masked off before the compare.
            // Minimizing hides the editor and its palettes and minimizes the app window instead;
            // every other system command returns 0 with no repaint.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                MinimizeEditor();
                return 1;
            }
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            if (g_tools) g_tools->OnStageMouse(*this, msg, wParam, lParam);
            handled = true;
            break;
        case WM_MOUSEWHEEL:
            OnWheel(wParam);
            handled = true;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            ReadScrollPositions();
            handled = true;
            break;
        default:
            break;
    }
    // The paint itself drew the view; a size-limits query changes nothing it
    // shows, and what follows it draws again.
    if (handled && hWnd && hwnd == hWnd && msg != WM_PAINT && msg != WM_GETMINMAXINFO) OnPaint();
    return handled ? 1 : 0;
}

void cStageEditorWindow::OnPaint() {
    if (!ready || !picture) return;
    auto* area = static_cast<cCtrlPicture*>(picture);
    StageViewPosition at;
    at.scrollColumn = scrollX;
    at.scrollRow = scrollY;
    // For example, mouse at (70,40) with scroll (5,2) gives column 5 + 70/32 = 7 and row 2 + 40/32
    // = 3.
    at.cursorColumn = scrollX + mouse.x / kCell;
    at.cursorRow = scrollY + mouse.y / kCell;
    at.leftHeld = mouse.leftDown != 0;
    // The high bit of GetKeyState means the key is down now.
    at.shiftHeld = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    DrawStageView(area->image, StageEditState, view.width, view.height, at);
    area->Show();
    if (hStatusBar) {
        char text[64];
        // The text is formatted as UTF-8 and converted for the ANSI status bar message.
        std::snprintf(text, sizeof text, "座標 (%d,%d)", at.cursorColumn, at.cursorRow);
        SendMessage(hStatusBar, SB_SETTEXTA, SB_SIMPLEID,
                    reinterpret_cast<LPARAM>(platform::Utf8ToCp932(text).c_str()));
    }
}

// Palette windows and the window group.

void cStageEditorWindow::ShowSlot(int slot, bool show, int showCommand) {
    cDialog* p = Palette(slot);
    // A slot with no window, or one not yet created, is skipped.
    if (p && p->hWnd) ShowWindow(p->hWnd, show ? showCommand : SW_HIDE);
}

void cStageEditorWindow::ShowPaletteSlots(std::initializer_list<int> shown, int showCommand) {
    for (int slot = 0; slot < kPaletteSlots; ++slot) {
        // Slots not in the list are hidden; listed slots show only if their placement is set
        // visible.
        bool listed = std::find(shown.begin(), shown.end(), slot) != shown.end();
        ShowSlot(slot, listed && SlotVisible(slot), showCommand);
    }
}

void cStageEditorWindow::ShowBlockPalettes(int showCommand) {
    // These show nothing with no stage open, leaving every palette as it is.
    if (StageOpen()) ShowPaletteSlots({kCommonBlockPalette, kStageBlockPalette}, showCommand);
}

void cStageEditorWindow::ShowCharaPalettes(int showCommand) {
    if (StageOpen()) ShowPaletteSlots({kCommonCharaPalette, kStageCharaPalette, kGroupStrip}, showCommand);
}

void cStageEditorWindow::ShowItemPalettes(int showCommand) {
    if (StageOpen()) ShowPaletteSlots({kCommonItemPalette, kStageItemPalette}, showCommand);
}

void cStageEditorWindow::ShowEditorWindows() {
    if (hWnd) ShowWindow(hWnd, SW_SHOW);
    // With no stage every palette is hidden, whatever the current layer.
    if (!StageOpen()) {
        for (int slot = 0; slot < kPaletteSlots; ++slot) ShowSlot(slot, false);
        return;
    }
    switch (StageEditState.m_nLayer) {
        case kLayerBlock: ShowBlockPalettes(); break;
        case kLayerChara: ShowCharaPalettes(); break;
        case kLayerItem: ShowItemPalettes(); break;
        default: break;
    }
}

void cStageEditorWindow::HideEditorWindows() {
    if (hWnd) ShowWindow(hWnd, SW_HIDE);
    for (int slot = 0; slot < kPaletteSlots; ++slot) ShowSlot(slot, false);
}

void cStageEditorWindow::MinimizeEditor() {
    // Minimizing goes through this method both from the system menu and from any other caller, and
    // it sets the minimized flag as well.
    minimized = 1;
    HideEditorWindows();
    if (AppWindowHandle) ShowWindow(AppWindowHandle, SW_MINIMIZE);
}

void cStageEditorWindow::RedrawPalettes() {
    for (int slot = 0; slot < kPaletteSlots; ++slot)
        if (palettes[slot] && kSlotLayer[slot] == StageEditState.m_nLayer) palettes[slot]->OnPaint();
}

void cStageEditorWindow::CreatePaletteWindows() {
    for (int slot = 0; slot < kPaletteSlots; ++slot) {
        // Each slot's old window is deleted before it is rebuilt, so calling this again replaces
        // all palettes.
        delete palettes[slot];
        palettes[slot] = nullptr;
        if (!g_paletteFactory) continue;
        palettes[slot] = g_paletteFactory(slot, *this);
        if (!palettes[slot]) {
            // A failed factory call quits, and the slots after it stay empty.
            MemoryErrorQuit();
            return;
        }
        // A new palette is shown only when a stage is open, its layer is current and its placement
        // is visible.
        bool show = StageOpen() && kSlotLayer[slot] == StageEditState.m_nLayer && SlotVisible(slot);
        palettes[slot]->CreateModeless(0, show ? 1 : 0);
    }
}

void cStageEditorWindow::ShowLayer(int layer) {
    // Buttons and menu checks are updated before the palettes change.
    UpdateLayerButtons();
    UpdateLayerMenu();
    // The palettes a layer switch shows leave the activation where it is:
    // the window the switch came from keeps it, or gives it on.
    switch (layer) {
        case kLayerBlock: ShowBlockPalettes(SW_SHOWNA); break;
        case kLayerChara: ShowCharaPalettes(SW_SHOWNA); break;
        case kLayerItem: ShowItemPalettes(SW_SHOWNA); break;
        default: break;
    }
}

void cStageEditorWindow::PressPaletteButtons(int layer, const WORD* buttons, int count, int mode) {
    static const int kCommonSlot[3] = {kCommonBlockPalette, kCommonCharaPalette, kCommonItemPalette};
    static const int kStageSlot[3] = {kStageBlockPalette, kStageCharaPalette, kStageItemPalette};
    // A layer outside 0..2 presses nothing; otherwise both the common and the stage palette of the
    // layer get the same buttons and mode.
    if (layer < 0 || layer > 2) return;
    for (int slot : {kCommonSlot[layer], kStageSlot[layer]}) {
        if (cDialog* p = Palette(slot)) palette_window::PressToolButtons(p->hToolBar, buttons, count, mode);
    }
}

void cStageEditorWindow::PressPenButton(int layer, int penTool) {
    // Passes the five pen buttons with the pen tool as the mode; the right-click variant passes
    // two buttons.
    PressPaletteButtons(layer, palette_window::kPenButtons, 5, penTool);
}

void cStageEditorWindow::PressRightClickButton(int layer, int mode) {
    PressPaletteButtons(layer, palette_window::kRightClickButtons, 2, mode);
}

void cStageEditorWindow::EnableGroup(int flag) {
    if (Group()) Group()->Enable(flag);
}

// Menu items and buttons.

void cStageEditorWindow::UpdateMenuStates() {
    HMENU menu = hWnd ? GetMenu(hWnd) : nullptr;
    if (!menu) return;
    // Every listed item is grayed first, then the always list is enabled, and the stage list only
    // while a stage is open.
    for (WORD id : kAlwaysMenuItems) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    for (WORD id : kStageMenuItems) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    for (WORD id : kAlwaysMenuItems) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED);
    if (StageOpen())
        for (WORD id : kStageMenuItems) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED);
}

void cStageEditorWindow::SetButtonState(WORD command, BYTE state) {
    if (hToolBar) SendMessage(hToolBar, TB_SETSTATE, command, MAKELPARAM(state, 0));
}

void cStageEditorWindow::UpdateToolbarStates() {
    for (WORD id : kAlwaysButtons) SetButtonState(id, TBSTATE_ENABLED);
    // State 0 leaves a stage button disabled while no stage is open.
    for (WORD id : kStageButtons) SetButtonState(id, StageOpen() ? TBSTATE_ENABLED : 0);
}

void cStageEditorWindow::UpdateViewMenu() {
    HMENU menu = hWnd ? GetMenu(hWnd) : nullptr;
    if (!menu) return;
    auto check = [&](WORD id, int slot) {
        CheckMenuItem(menu, id, MF_BYCOMMAND | (SlotVisible(slot) ? MF_CHECKED : MF_UNCHECKED));
    };
    // Each set has one check, read from its block slot, matching ToggleCommonPalettes, which flips
    // a set's three placements together.
    check(kCmdShowCommonPalettes, kCommonBlockPalette);
    check(kCmdShowStagePalettes, kStageBlockPalette);
    check(kCmdShowGroupStrip, kGroupStrip);
}

void cStageEditorWindow::UpdateLayerButtons() {
    static const WORD kButtons[3] = {kCmdBlockLayerButton, kCmdCharaLayerButton, kCmdItemLayerButton};
    for (int layer = 0; layer < 3; ++layer) {
        BYTE state = 0;
        if (StageOpen())
            state = TBSTATE_ENABLED | (layer == StageEditState.m_nLayer ? TBSTATE_CHECKED : 0);
        SetButtonState(kButtons[layer], state);
    }
}

void cStageEditorWindow::UpdateLayerMenu() {
    HMENU menu = hWnd ? GetMenu(hWnd) : nullptr;
    if (!menu) return;
    static const WORD kItems[3] = {kCmdBlockLayer, kCmdCharaLayer, kCmdItemLayer};
    for (int layer = 0; layer < 3; ++layer)
        CheckMenuItem(menu, kItems[layer],
                      MF_BYCOMMAND | (layer == StageEditState.m_nLayer ? MF_CHECKED : MF_UNCHECKED));
}

void cStageEditorWindow::UpdateUndoButtons() {
    if (!hToolBar) return;
    SendMessage(hToolBar, TB_ENABLEBUTTON, kCmdUndo, StageEditState.m_nUndoCount > 0 ? TRUE : FALSE);
    SendMessage(hToolBar, TB_ENABLEBUTTON, kCmdRedo, StageEditState.m_nRedoCount > 0 ? TRUE : FALSE);
}

void cStageEditorWindow::UpdateUndoMenu() {
    HMENU menu = hWnd ? GetMenu(hWnd) : nullptr;
    if (!menu) return;
    // A zero count both disables and grays the item.
    auto state = [](int count) { return MF_BYCOMMAND | (count > 0 ? MF_ENABLED : MF_DISABLED | MF_GRAYED); };
    EnableMenuItem(menu, kCmdUndo, state(StageEditState.m_nUndoCount));
    EnableMenuItem(menu, kCmdRedo, state(StageEditState.m_nRedoCount));
}

// Undo history.

void cStageEditorWindow::RecordUndo(int mask) {
    cStageData& stage = StageEditState.Stage();
    // Snapshots the layers named by mask onto the undo history. The redo count is zeroed because a
    // new edit ends what could be redone.
    StageEditState.PushSnapshot(mask, StageEditState.m_Undo, stage.m_vBlock, stage.m_vChara, stage.m_vItem,
                                StageEditState.m_nUndoCount, StageEditState.m_vUndoMask);
    StageEditState.m_nRedoCount = 0;
    UpdateUndoButtons();
    UpdateUndoMenu();
}

void cStageEditorWindow::RecordUndoForLayer(int layer) {
    static const int kMasks[3] = {kMaskBlock, kMaskChara, kMaskItem};
    // A layer outside 0..2 records nothing.
    if (layer >= 0 && layer < 3) RecordUndo(kMasks[layer]);
}

void cStageEditorWindow::FreeUndo() {
    // After the history is freed, the undo and redo controls are refreshed to match the counts it
    // leaves.
    StageEditState.FreeUndo();
    UpdateUndoButtons();
    UpdateUndoMenu();
}
