/*
 * Implements the world-map editor's two floating palettes. The chip palette draws the world map's
 * chip types five per row on a picture surface and takes its scroll row from its vertical scroll
 * bar. A click writes the chip into the shared world-map edit state as the selection and the 1 x 1
 * brush, then asks the editor to repaint. The event palette wraps the template list in a list
 * dialog; list edits and selection changes go through TakeSelection, which puts the chosen
 * template into the edit state and flags the world map modified. Both windows reuse a stored
 * placement when one applies, otherwise they open beside the editor, and they store their
 * placement again on WM_DESTROY.
 */
#include "editor/app/world_map_palettes.h"

#include <algorithm>
#include <cstdio>

#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/world_map_resources.h"
#include "editor/app/window_places.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/listctrl/list_instances.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/project_paths.h"
#include "platform/win/status_bar.h"
#include "platform/win/window_backend.h"

using namespace world_map;

namespace {

// Chips are drawn in 32 x 32 cells, so the view is 5 x 32 = 160 wide and 32 to 15 x 32 = 480 high.
constexpr int kCell = 32;
constexpr int kViewWidth = kChipPaletteColumns * kCell;
constexpr int kMinViewHeight = kCell;
constexpr int kMaxViewHeight = kChipPaletteDrawnRows * kCell;
// Passed to both SetInstanceDesc and SetupInstanceCommands, so the list's description and its
// commands use the same number.
constexpr int kTemplateListNumber = 25;

// Right of the map window as the user sees it, 10 dots below its top.
void PlaceBeside(cWindow& window, cWindow& map) {
    // With no editor window there is nothing to place against, so the saved position is left as it
    // is.
    if (!map.hWnd) return;
    const POINT at = window_places::MapPalette(platform::OuterWindowRect(map.hWnd));
    window.savedX = at.x;
    window.savedY = at.y;
}

}  // namespace

// The map-chip palette.

cMapChipPalette::cMapChipPalette(cWorldMapEditor& editor, cWindowGroup* group) : editor_(editor) {
    DialogClass<cMapChipPalette>::Attach(this);
    // RegisterResources runs before Setup, so the palette's dialog template is registered before
    // the window is built from it.
    RegisterResources();
    Setup(kChipPaletteDialogId, &editor, 1, group);
    const cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kMapChips];
    int height = kMaxViewHeight;
    // A stored height is clamped into 32..480: a stored 600 opens at 480 and a stored 10 at 32.
    // Without a stored placement the palette opens at the full 480.
    if (place.m_nStored) height = std::clamp<int>(place.m_nHeight, kMinViewHeight, kMaxViewHeight);
    // The width is given as 160 for the current, minimum and maximum size, so only the height can
    // change.
    SetClientLayout(kViewWidth, height, kViewWidth, kMinViewHeight, kViewWidth, kMaxViewHeight,
                    WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 1, 2);
    // Falls back to the spot beside the editor when no stored placement is applied.
    if (!UseStoredPlacement(place, *this)) PlaceBeside(*this, editor);
}

cMapChipPalette::~cMapChipPalette() {
    // IsWindow guards against a handle the system has already destroyed.
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    DialogClass<cMapChipPalette>::Detach(this);
}

int cMapChipPalette::Rows() const {
    // Ceiling division of the chip count by 5: 11 chips give (11 - 1) / 5 + 1 = 3 rows. With no
    // chips it gives -1 / 5 + 1 = 1, because integer division truncates toward zero.
    return (static_cast<int>(WorldMap.m_vChips.size()) - 1) / kChipPaletteColumns + 1;
}

int cMapChipPalette::ChipAt(int x, int y) const {
    // Adds the scroll row to the cell row: with scrollTop_ 2, a point (70, 40) gives (1 + 2) * 5 +
    // 2 = 17. When the last row is only partly filled, the result can be past the last chip.
    return (y / kCell + scrollTop_) * kChipPaletteColumns + x / kCell;
}

void cMapChipPalette::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    SetScrollBarIds(kHScrollId, kVScrollId);
    cDialog::OnInitDialog(wParam, lParam);
    // A simple-mode status bar that shows StatusText. OnPaint sends it text only if it was
    // created.
    hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hWnd,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kStatusBarId)), hInstance,
                                 nullptr);
    if (hStatusBar) SendMessage(hStatusBar, SB_SIMPLE, TRUE, 0);
    // The surface is made at the full 160 x 480, so every height the window can take fits in it.
    cCtrlPicture::AttachSurface(this, kDrawAreaId, kViewWidth, kMaxViewHeight);
    // ready gates OnPaint. It is set only once the surface exists, and it is cleared on
    // WM_DESTROY.
    ready = 1;
    FitHeight();
}

void cMapChipPalette::FitHeight() {
    if (!hWnd) return;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT r{};
    GetWindowRect(hWnd, &r);
    // room is the client height that fits between the window's top and the bottom of the work
    // area, after subtracting the frame and extra heights.
    const int room = work.bottom - r.top - metrics.frameHeight - metrics.extraHeight;
    // The cap is the smaller of all rows and the room, kept within 32..480. For example, 23 chips
    // make 5 rows = 160, so with a room of 400 the cap is 160. 100 chips make 20 rows = 640,
    // capped at 480.
    maxClient.cy = std::clamp(std::min(Rows() * kCell, room), kMinViewHeight, kMaxViewHeight);
    // The window is only shrunk, when it already exceeds the new cap; it is never grown here.
    if (view.height > maxClient.cy) Resize(view.width, maxClient.cy);
    // A window whose top is above the screen is moved to y = 8, keeping its left edge.
    if (GetWindowRect(hWnd, &r) && r.top < 0) Move(r.left, 8);
    if (picture && picture->hWnd)
        SetWindowPos(picture->hWnd, nullptr, view.left, view.top, view.width, view.height, SWP_NOZORDER);
    UpdateScrollBar();
}

void cMapChipPalette::UpdateScrollBar() {
    if (!vScroll.hWnd) return;
    SCROLLINFO si;
    // Only the range and the page are set. The position is then read back as the scroll row.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = std::max(0, Rows() - 1);
    // The page is the number of whole rows visible: a height of 150 gives 4.
    si.nPage = static_cast<UINT>(std::max(0, view.height / kCell));
    SetScrollInfo(vScroll.hWnd, SB_CTL, &si, TRUE);
    // Reading the position back picks up any clamping SetScrollInfo applied after the range or
    // page shrank.
    scrollTop_ = GetScrollPos(vScroll.hWnd, SB_CTL);
}

// Writes the selection, the single brush cell and a 1 x 1 brush size, then calls SetPen again with
// the pen already in use.
void cMapChipPalette::Select(int chip) {
    cWorldMapEditState& s = WorldMapEditState;
    s.m_nSelection = chip;
    s.BrushAt(0, 0) = chip;
    s.m_nBrushWidth = 1;
    s.m_nBrushHeight = 1;
    s.SetPen(s.m_nPen);
}

void cMapChipPalette::OnLButtonDown(WPARAM, LPARAM) {
    // Clicks outside the client view are ignored. Inside it, the chip number under the point is
    // selected even past the last chip.
    if (mouse.x < 0 || mouse.y < 0 || mouse.x >= view.width || mouse.y >= view.height) return;
    Select(ChipAt(mouse.x, mouse.y));
    // The palette repaints itself afterwards in MsgProc, which marks WM_LBUTTONDOWN as handled.
    editor_.OnPaint();
}

std::string cMapChipPalette::StatusText() const {
    const int n = WorldMapEditState.m_nSelection;
    // An out-of-range selection, including -1 for none, gives empty text.
    if (n < 0 || n >= static_cast<int>(WorldMap.m_vChips.size())) return std::string();
    char number[32];
    // The number is shown one-based: selection 0 reads "1 : " followed by the chip's name.
    std::snprintf(number, sizeof number, "%d : ", n + 1);
    return number + WorldMap.m_vChips[static_cast<std::size_t>(n)].m_strName;
}

void cMapChipPalette::OnPaint() {
    if (!ready || !picture) return;
    auto* area = static_cast<cCtrlPicture*>(picture);
    cMemDC& dc = area->image;
    // The whole surface is cleared first, so cells past the last chip stay background.
    dc.FillRGB(&ProjectPalette[kChipPaletteBackColour]);
    const cMemDC& chips = StdPictures[kPicWorldMapChip];
    const int count = static_cast<int>(WorldMap.m_vChips.size());
    for (int row = 0; row < kChipPaletteDrawnRows; ++row)
        for (int column = 0; column < kChipPaletteColumns; ++column) {
            // k is the chip number shown in this cell. Once it reaches the count the inner loop
            // stops, and later rows, with larger k, stop at once.
            const int k = (scrollTop_ + row) * kChipPaletteColumns + column;
            if (k >= count) break;
            const int n = WorldMap.m_vChips[static_cast<std::size_t>(k)].m_nGraphic;
            if (chips.Valid())
                dc.Draw(column * kCell, row * kCell, kCell, kCell, chips, kCell * (n % 5), kCell * (n / 5), 1);
        }
    const int selected = WorldMapEditState.m_nSelection;
    if (selected != -1) {
        dc.SetPen(PS_SOLID, 2, kChipFrameColour);
        // The frame is drawn relative to the scroll row: selection 12 with scrollTop_ 1 goes to
        // column 2, row 12 / 5 - 1 = 1, which is (64, 32).
        dc.DrawRect(selected % kChipPaletteColumns * kCell, (selected / kChipPaletteColumns - scrollTop_) * kCell, kCell,
                    kCell);
        dc.ReleaseObject();
    }
    area->Show();
    if (hStatusBar) {
        const std::string text = StatusText();
        SendMessage(hStatusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

LRESULT cMapChipPalette::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Default processing runs first for every message, and its result is the starting value of
    // handled.
    bool handled = DefProc(hwnd, msg, wParam, lParam) != 0;
    switch (msg) {
        case WM_CLOSE:
            // WM_CLOSE and WM_DESTROY return before the repaint at the end.
            return 1;
        case WM_DESTROY:
            // The current client size is stored with the placement and the config is saved at
            // once; the constructor reads that height back next time.
            StorePlacement(EditConfig.m_Placement[cEditConfig::kMapChips], *this, view.width, view.height);
            EditConfig.Save(ProjectPathTable[kPathEditConfig]);
            ready = 0;
            return 1;
        case WM_SIZE:
            if (picture && picture->hWnd)
                SetWindowPos(picture->hWnd, nullptr, view.left, view.top, view.width, view.height, SWP_NOZORDER);
            // A resize changes how many rows fit, so the page and the scroll row are refreshed.
            UpdateScrollBar();
            handled = true;
            break;
        case WM_VSCROLL:
            // The new scroll row is drawn by the repaint below.
            if (vScroll.hWnd) scrollTop_ = GetScrollPos(vScroll.hWnd, SB_CTL);
            handled = true;
            break;
        case WM_LBUTTONDOWN:
            handled = true;
            break;
        default:
            break;
    }
    // Handled messages repaint the palette, but only when they are for its own window handle.
    if (handled && hWnd && hwnd == hWnd) OnPaint();
    return handled ? 1 : 0;
}

// The event palette.

cEventPalette::cEventPalette(cWorldMapEditor& editor, cWindowGroup* group)
    : cListDialog(kEventPaletteDialogId, &editor, 1, group), editor_(editor) {
    RegisterResources();
    DialogClass<cEventPalette>::Attach(this);
    storeOnChange = 1;
    SizeCtrls(checks, 3);
    // Each check box is bound by item id to one slot of EditConfig.m_nEventSwitch.
    checks[0].SetParam(kIdEditWhenPlaced, &EditConfig.m_nEventSwitch[0]);
    checks[1].SetParam(kIdEditBeforePlacing, &EditConfig.m_nEventSwitch[1]);
    checks[2].SetParam(kIdAutoNumber, &EditConfig.m_nEventSwitch[2]);
    // Binds the list to WorldMap.m_vTemplates, which the edit methods below index by the selected
    // data index.
    SetInstanceDesc(list, kTemplateListNumber, nullptr, &WorldMap.m_vTemplates, nullptr);
    const cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kEvents];
    if (!UseStoredPlacement(place, *this)) PlaceBeside(*this, editor);
}

cEventPalette::~cEventPalette() {
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    DialogClass<cEventPalette>::Detach(this);
}

void cEventPalette::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cListDialog::OnInitDialog(wParam, lParam);
    AddCtrls(checks);
    AddList(list);
    SetupInstanceCommands(list, kTemplateListNumber);
    LoadControls();
    const int row = WorldMapEditState.m_nPaletteRow;
    // The row that TakeSelection stored last time is restored only if it still exists in the list.
    if (row >= 0 && row < list.RowCount()) list.ResetSel(row, 0);
    ready = 1;
    // Runs even when nothing is selected, which clears the selection and the brush.
    TakeSelection();
}

void cEventPalette::TakeSelection() {
    cWorldMapEditState& s = WorldMapEditState;
    // Stores the list row, which can differ from the data index used below.
    s.m_nPaletteRow = list.GetSelIndex();
    const int data = list.GetSelDataIndex();
    // No valid template: the selection becomes -1 and the brush 0 x 0.
    if (data < 0 || data >= static_cast<int>(WorldMap.m_vTemplates.size())) {
        s.m_nSelection = -1;
        s.m_nBrushWidth = 0;
        s.m_nBrushHeight = 0;
    } else {
        s.m_nSelection = data;
        s.m_EventToPlace = WorldMap.m_vTemplates[static_cast<std::size_t>(data)];
        s.m_nBrushWidth = 1;
        s.m_nBrushHeight = 1;
    }
    // Every call flags the world map modified, even when the selection did not change.
    StageEditState.m_bWorldMapModified = 1;
}

void cEventPalette::SyncList() {
    list.Refill();
    list.SyncSel();
    TakeSelection();
}

void cEventPalette::InsertTemplate() {
    // The callback edits the new row in the event dialog. It returns 1 only when the dialog ends
    // with IDOK, and 0 when no valid template is selected.
    const int confirmed = list.InsertThenEdit([this] {
        const int data = list.GetSelDataIndex();
        if (data < 0 || data >= static_cast<int>(WorldMap.m_vTemplates.size())) return 0;
        return editor_.EditEvent(WorldMap.m_vTemplates[static_cast<std::size_t>(data)], 1) == IDOK ? 1 : 0;
    });
    // The list is rebuilt only after a confirmed insert.
    if (confirmed) SyncList();
}

void cEventPalette::EditTemplate() {
    const int data = list.GetSelDataIndex();
    if (data < 0 || data >= static_cast<int>(WorldMap.m_vTemplates.size())) return;
    editor_.EditEvent(WorldMap.m_vTemplates[static_cast<std::size_t>(data)], 0);
    // The list is rebuilt whatever the dialog returned.
    SyncList();
}

void cEventPalette::DeleteTemplates() {
    list.Delete(-1, 0);
    // The selection is taken again, because the rows it pointed to may be gone.
    TakeSelection();
}

void cEventPalette::SetTemplateCount() {
    int value = static_cast<int>(WorldMap.m_vTemplates.size());
    // Asks for a count in 1..99, starting from the current template count. Cancelling leaves
    // everything unchanged.
    if (!ValueInputDialog(this, Group(), &value, 1, 99, "データ数", nullptr, 0)) return;
    list.SetCount(value);
    TakeSelection();
}

void cEventPalette::OnOwnerCommand(WPARAM wParam, LPARAM) {
    const WORD id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
        case kIdInsert:
            // Buttons act only on BN_CLICKED; the list's new-insert command needs no code check.
            if (code == BN_CLICKED) InsertTemplate();
            break;
        case kCmdListNewInsert:
            InsertTemplate();
            break;
        case kIdEditTemplate:
            if (code == BN_CLICKED) EditTemplate();
            break;
        case kIdDelete:
            if (code == BN_CLICKED) DeleteTemplates();
            break;
        case kIdTemplateCount:
            if (code == BN_CLICKED) SetTemplateCount();
            break;
        case kIdTemplateList:
            // Double-clicking a list row edits that template.
            if (code == LBN_DBLCLK) EditTemplate();
            break;
        default:
            break;
    }
}

// Selection changes are picked up in OnCommand instead.
void cEventPalette::OnListChanged(cCtrlListBase*) {}

void cEventPalette::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class handles the command first, so the checks below see the list after it has
    // acted.
    cListDialog::OnCommand(wParam, lParam);
    if (!ready) return;
    const WORD id = LOWORD(wParam);
    // Copy and cut hand the template to the map's paste.
    const bool copied = id == 40001 || id == 40009 || id == kCmdCut || id == kCmdCopy;
    // Only the first entry of the copy buffer is handed over.
    if (copied && list.GetSelDataIndex() >= 0 && !list.copyBuffer.empty()) {
        WorldMapEditState.m_bCopied = 1;
        WorldMapEditState.m_CopiedEvent = list.copyBuffer.front();
    }
    const WORD code = HIWORD(wParam);
    // List selection changes and double clicks, and commands in 40001..40043 other than
    // new-insert, take the selection again. New-insert is left to InsertTemplate.
    const bool listCommand = (id == kIdTemplateList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) ||
                             (id >= 40001 && id <= 40043 && id != kCmdListNewInsert);
    if (listCommand) TakeSelection();
}

LRESULT cEventPalette::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_CLOSE is swallowed before the base class sees it.
    if (msg == WM_CLOSE) return 1;
    if (msg == WM_DESTROY) {
        // The placement is saved, and WM_DESTROY then still goes on to the base class.
        StorePlacement(EditConfig.m_Placement[cEditConfig::kEvents], *this, view.width, view.height);
        EditConfig.Save(ProjectPathTable[kPathEditConfig]);
    }
    return cListDialog::MsgProc(hwnd, msg, wParam, lParam);
}
