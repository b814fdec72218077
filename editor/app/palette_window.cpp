/*
 * Implements the six palette windows, common and stage for blocks, characters and items, and the
 * factory that fills the stage window's slots with them and with the group strip. Each window
 * shows one entry list as a grid of graphic cells, with a tool bar, menus, a status bar and a
 * vertical scroll bar. Selection, pattern, copy buffer, pen and right-click modes live in the
 * shared StageEditState, so each window reads and writes that state and reaches its twin of the
 * same kind through OfSlot. Entry commands change a list, then ReapplyAll re-runs inheritance and
 * validation over every palette and placed layer before windows are resized and repainted. OnPaint
 * redraws only when a key of view, selection and visible entries changes.
 */
#include "editor/app/palette_window.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "editor/app/data_move.h"
#include "editor/app/group_strip.h"
#include "editor/app/palette_window_resources.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/window_places.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_cell.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/model/palette_inherit.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"
#include "platform/win/menu_bar.h"
#include "platform/win/status_bar.h"
#include "platform/win/window_backend.h"

using namespace palette_window;

namespace {

// Width is fixed to the column count; height runs from one row to the rows the picture can draw.
constexpr int kClientWidth = kPaletteColumns * kPaletteCell;
constexpr int kMinClientHeight = kPaletteCell;
constexpr int kMaxClientHeight = kPaletteDrawnRows * kPaletteCell;
constexpr int kToolBarHeight = platform::kToolButtonHeight + 6;
constexpr COLORREF kFrameColour = RGB(255, 255, 255);

// Indexed [isStage][kind]; converted from UTF-8 when set as the caption.
const char* const kTitles[2][3] = {
    {"[コモン]ブロックパレット", "[コモン]キャラパレット", "[コモン]アイテムパレット"},
    {"[ステージ]ブロックパレット", "[ステージ]キャラパレット", "[ステージ]アイテムパレット"},
};

// Which EditConfig placement record each window stores its position and size in, indexed like
// kTitles.
constexpr int kPlacement[2][3] = {
    {cEditConfig::kCommonBlocks, cEditConfig::kCommonCharas, cEditConfig::kCommonItems},
    {cEditConfig::kStageBlocks, cEditConfig::kStageCharas, cEditConfig::kStageItems},
};

int SlotOf(int isStage, int kind) {
    static const int kSlots[2][3] = {
        {cStageEditorWindow::kCommonBlockPalette, cStageEditorWindow::kCommonCharaPalette,
         cStageEditorWindow::kCommonItemPalette},
        {cStageEditorWindow::kStageBlockPalette, cStageEditorWindow::kStageCharaPalette,
         cStageEditorWindow::kStageItemPalette},
    };
    // kind is clamped, so a kind below 0 maps to the block slot and one above 2 to the item slot.
    return kSlots[isStage ? 1 : 0][std::clamp(kind, 0, 2)];
}

// Calls f with the entry list of the window's kind and the edit state's
// parts of that kind: pattern, copy buffer, project default record,
// edited-record pointer and the record sheet that edits it.
template <class F>
decltype(auto) Visit(const PaletteLists& lists, int kind, F&& f) {
    cStageEditState& s = StageEditState;
    // The default branch serves kind 0 and any other value. Because decltype(auto) deduces from
    // every return, each generic lambda passed in must return the same type for all three record
    // types, such as int for Count.
    switch (kind) {
        case 1:
            return f(*lists.charas, s.m_vPatternChara, s.m_pCopyChara, PrjOption.m_DefChara, s.m_pEditChara,
                     RecordSheet::kCharaData);
        case 2:
            return f(*lists.items, s.m_vPatternItem, s.m_pCopyItem, PrjOption.m_DefItem, s.m_pEditItem,
                     RecordSheet::kItemData);
        default:
            return f(*lists.blocks, s.m_vPatternBlock, s.m_pCopyBlock, PrjOption.m_DefBlock, s.m_pEditBlock,
                     RecordSheet::kBlockData);
    }
}

// These overloads let the generic lambdas paint and key an entry without knowing its record type.
void PaintEntry(cMemDC& dc, int x, int y, const cEdBlock& r) { PaintBlockGraphic(dc, x, y, r, false); }
void PaintEntry(cMemDC& dc, int x, int y, const cEdChara& r) { PaintCharaGraphic(dc, x, y, r, false); }
void PaintEntry(cMemDC& dc, int x, int y, const cEdItem& r) { PaintItemGraphic(dc, x, y, r, false); }
void AppendKey(GraphicKey& key, const cEdBlock& r) { AppendBlockGraphicKey(key, r); }
void AppendKey(GraphicKey& key, const cEdChara& r) { AppendCharaGraphicKey(key, r); }
void AppendKey(GraphicKey& key, const cEdItem& r) { AppendItemGraphicKey(key, r); }

// Entries from 1 on take their inherited fields again and are validated.
template <class T>
void ReapplyList(std::vector<T>& list) {
    // Entry 0 is left as it is.
    for (std::size_t i = 1; i < list.size(); ++i) {
        list[i].ApplyInherit();
        ValidateDefinition(list[i]);
    }
}

template <class T>
void ReapplyLayer(StageLayer<T>& layer) {
    layer.ForEachRecord([](T& r) {
        // Placed records whose graphic number is 0 are only validated, not given their inherited
        // fields.
        if (r.m_nGraphicNo != 0) r.ApplyInherit();
        ValidateDefinition(r);
    });
}

}  // namespace

cPaletteWindow::cPaletteWindow(cStageEditorWindow& owner, cWindowGroup* group, PaletteLists lists, int isStage,
                               int kind)
    : owner_(owner), lists_(lists), isStage_(isStage ? 1 : 0), kind_(std::clamp(kind, 0, 2)) {
    // Common windows get 0 to 2 and stage windows 3 to 5, so the stage character palette is 1*3+1
    // = 4; each combination attaches to its own DialogClass instantiation.
    instance_ = isStage_ * 3 + kind_;
    switch (instance_) {
        case 0: DialogClass<cPaletteWindow, 0>::Attach(this); break;
        case 1: DialogClass<cPaletteWindow, 1>::Attach(this); break;
        case 2: DialogClass<cPaletteWindow, 2>::Attach(this); break;
        case 3: DialogClass<cPaletteWindow, 3>::Attach(this); break;
        case 4: DialogClass<cPaletteWindow, 4>::Attach(this); break;
        default: DialogClass<cPaletteWindow, 5>::Attach(this); break;
    }
    RegisterResources();
    Setup(kPaletteDialogId, &owner, 1, group);
    const cEditConfigSub& place = EditConfig.m_Placement[kPlacement[isStage_][kind_]];
    int width = kClientWidth;
    // Without a stored size the height fits the rows below the first; for Count() of 1 it is 0,
    // which the clamp below raises to one cell.
    int height = (Count() - 1) / kPaletteColumns * kPaletteCell;
    if (place.m_nStored) {
        width = place.m_nWidth;
        height = place.m_nHeight;
    }
    // Both bounds are kClientWidth, so a stored width is always replaced by the fixed width.
    width = std::clamp(width, kClientWidth, kClientWidth);
    height = std::clamp(height, kMinClientHeight, kMaxClientHeight);
    SetClientLayout(width, height, kClientWidth, kMinClientHeight, kClientWidth, kMaxClientHeight,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 1, 1, 1, 2);
    // With no stored placement, the common window goes beside the stage window, and the stage
    // window is placed relative to both the stage window and its common twin.
    if (!UseStoredPlacement(place, *this)) {
        // From the windows as the user sees them, frames included.
        RECT r{};
        if (owner.hWnd) r = platform::OuterWindowRect(owner.hWnd);
        POINT at = window_places::CommonPalette(r);
        if (isStage_) {
            RECT c{};
            cPaletteWindow* common = OfSlot(owner, 0, kind_);
            if (common && common->hWnd) {
                // Its first layout (tool bar and status bar counted) is
                // done on its next message.
                SendMessage(common->hWnd, WM_NULL, 0, 0);
                c = platform::OuterWindowRect(common->hWnd);
            }
            at = window_places::StagePalette(r, c);
        }
        savedX = at.x;
        savedY = at.y;
    }
}

cPaletteWindow::~cPaletteWindow() {
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    if (entryMenu_) DestroyMenu(entryMenu_);
    // Detach is called on all six instantiations, not only on the one this window attached to.
    DialogClass<cPaletteWindow, 0>::Detach(this);
    DialogClass<cPaletteWindow, 1>::Detach(this);
    DialogClass<cPaletteWindow, 2>::Detach(this);
    DialogClass<cPaletteWindow, 3>::Detach(this);
    DialogClass<cPaletteWindow, 4>::Detach(this);
    DialogClass<cPaletteWindow, 5>::Detach(this);
}

cPaletteWindow* cPaletteWindow::OfSlot(cStageEditorWindow& owner, int isStage, int kind) {
    // The slot may hold nothing or a non-palette dialog such as the group strip; dynamic_cast then
    // gives null, which callers check.
    return dynamic_cast<cPaletteWindow*>(owner.Palette(SlotOf(isStage, kind)));
}

int cPaletteWindow::Count() const {
    return Visit(lists_, kind_, [](auto& list, auto&&...) { return static_cast<int>(list.size()); });
}

int cPaletteWindow::EntryAt(int x, int y) const {
    // Only x is bounded, so a point below the last entry can yield an index past the list, which
    // callers check against Count. With scrollTop_ 2, a point 1.5 cells right and 0.5 cells down
    // gives 1 + 2*kPaletteColumns.
    if (x < 0 || y < 0 || x >= kClientWidth) return -1;
    return x / kPaletteCell + (y / kPaletteCell + scrollTop_) * kPaletteColumns;
}

void cPaletteWindow::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    // Scroll bar ids are set before the base initialization.
    SetScrollBarIds(kHScrollId, kVScrollId);
    cDialog::OnInitDialog(wParam, lParam);
    SetWindowTextA(hWnd, platform::Utf8ToCp932(kTitles[isStage_][kind_]).c_str());
    hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "DLG_PLT", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hWnd,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kStatusBarId)), hInstance,
                                 nullptr);
    // SB_SIMPLE keeps the status bar to one text part.
    if (hStatusBar) SendMessage(hStatusBar, SB_SIMPLE, TRUE, 0);
    SetMenu(hWnd, LoadMenuA(hInstance, MAKEINTRESOURCEA(kPaletteMenuId)));
    hToolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0,
                               0, kClientWidth, kToolBarHeight, hWnd,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kToolBarId)), hInstance, nullptr);
    if (hToolBar) {
        SendMessage(hToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        // The tool bar holds the pen buttons, a separator, then the right-click buttons.
        AddToolbarBitmap(PenButtons().data(), static_cast<int>(PenButtons().size()), kPenButtonBitmap);
        TBBUTTON separator;
        separator.fsStyle = TBSTYLE_SEP;
        SendMessage(hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&separator));
        AddToolbarBitmap(RightClickButtons().data(), static_cast<int>(RightClickButtons().size()),
                         kRightClickButtonBitmap);
        SendMessage(hToolBar, TB_AUTOSIZE, 0, 0);
    }
    // The pressed buttons start from the modes already in the edit state.
    PressButtons(kPenButtons, 5, StageEditState.m_nPenTool);
    PressButtons(kRightClickButtons, 2, StageEditState.m_nRightClickMode);
    // The drawing surface is sized for the tallest client area, so resizing never needs a larger
    // one.
    cCtrlPicture::AttachSurface(this, kDrawAreaId, kClientWidth, kMaxClientHeight);
    FitHeight();
    AddAccelerator(hWnd, kAccelId);
    // The entry menu is loaded afresh, and any menu from an earlier initialization is destroyed.
    HMENU entries = LoadMenuA(hInstance, MAKEINTRESOURCEA(kEntryMenuId));
    if (entryMenu_) DestroyMenu(entryMenu_);
    entryMenu_ = entries;
    // ready is set before OnSize, so the picture and scroll bar are laid out once the window is
    // marked usable.
    ready = 1;
    OnSize();
}

void cPaletteWindow::PressButtons(const WORD* buttons, int count, int mode) {
    PressToolButtons(hToolBar, buttons, count, mode);
}

void cPaletteWindow::SyncPenButtons(int mode) {
    PressButtons(kPenButtons, 5, mode);
    // The modes are shared state, so the twin palette of the same kind is pressed alike; windows
    // of other kinds are not updated here.
    if (cPaletteWindow* other = OfSlot(owner_, !isStage_, kind_)) other->PressButtons(kPenButtons, 5, mode);
}

void cPaletteWindow::SyncRightClickButtons(int mode) {
    PressButtons(kRightClickButtons, 2, mode);
    if (cPaletteWindow* other = OfSlot(owner_, !isStage_, kind_)) other->PressButtons(kRightClickButtons, 2, mode);
}

void cPaletteWindow::UpdateScrollBar() {
    if (!vScroll.hWnd) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // nMax is the last row index and nPage the whole rows in view; reading the position back lets
    // the scroll bar's clamped value replace scrollTop_.
    si.nMax = std::max(0, (Count() - 1) / kPaletteColumns);
    si.nPage = static_cast<UINT>(std::max(0, view.height / kPaletteCell));
    si.nPos = scrollTop_;
    SetScrollInfo(vScroll.hWnd, SB_CTL, &si, TRUE);
    scrollTop_ = GetScrollPos(vScroll.hWnd, SB_CTL);
}

void cPaletteWindow::FitHeight() {
    if (!hWnd) return;
    // Rows needed for all entries: with Count() equal to kPaletteColumns this is 1, with one more
    // entry it is 2.
    const int rows = (Count() - 1) / kPaletteColumns + 1;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int room = (work.bottom - work.top) - metrics.frameHeight - metrics.extraHeight;
    // The tallest client area is the rows needed or the work-area room, whichever is less, kept
    // within one cell and the drawn rows; a taller view is shrunk to it.
    maxClient.cy = std::clamp(std::min(rows * kPaletteCell, room), kMinClientHeight, kMaxClientHeight);
    if (view.height > maxClient.cy) Resize(view.width, maxClient.cy);
    RECT r{};
    // A window whose top is above the screen is moved down to y 8.
    if (GetWindowRect(hWnd, &r) && r.top < 0) Move(r.left, 8);
    OnSize();
}

void cPaletteWindow::OnSize() {
    if (picture && picture->hWnd)
        SetWindowPos(picture->hWnd, nullptr, view.left, view.top, view.width, view.height, SWP_NOZORDER);
    const int rows = (Count() - 1) / kPaletteColumns + 1;
    const int content = rows * kPaletteCell;
    // The scroll position is pulled back so the last row sits at the bottom: with content of 10
    // cells, a 4-cell view and scrollTop_ 8, it becomes 6.
    if (scrollTop_ * kPaletteCell + view.height > content)
        scrollTop_ = std::max(0, (content - view.height) / kPaletteCell);
    UpdateScrollBar();
}

void cPaletteWindow::OnWheel(WPARAM wParam) {
    // The delta read unsigned: a backward turn is a large number.
    const unsigned n = static_cast<unsigned>(HIWORD(wParam)) / 120u;
    // One forward notch of 120 gives n = 1 and a step of -1; a backward turn, whose unsigned value
    // divided by 120 is far above 10, gives a step of 1.
    const int step = n < 10 ? -static_cast<int>(n) : 1;
    if (step != 0 && vScroll.hWnd) vScroll.Scroll(step);
    if (vScroll.hWnd) scrollTop_ = GetScrollPos(vScroll.hWnd, SB_CTL);
}

// Selection and the pattern.

void cPaletteWindow::Select(int index) {
    // Indices outside the list, including -1 from EntryAt, are ignored.
    if (index < 0 || index >= Count()) return;
    StageEditState.m_nSelectedPalette = isStage_;
    StageEditState.m_nSelectedEntry = index;
    SetPattern();
}

void cPaletteWindow::SetPattern() {
    cStageEditState& s = StageEditState;
    // With no selection the pattern is left alone.
    if (s.m_nSelectedEntry == -1) return;
    // The selection lies in the other palette of the kind: that one copies it.
    if (s.m_nSelectedPalette != isStage_) {
        if (cPaletteWindow* other = OfSlot(owner_, s.m_nSelectedPalette, kind_)) other->SetPattern();
        return;
    }
    // The project's default inheritance is taken from the placed-record context of this palette.
    const int context = isStage_ ? kCtxStagePlaced : kCtxCommonPlaced;
    Visit(lists_, kind_, [&](auto& list, auto& pattern, auto&&...) {
        if (pattern.empty()) pattern.resize(1);
        const int count = static_cast<int>(list.size());
        // A stored selection outside the list is reset to 0, and entry 0 is copied without
        // SetInherit.
        if (s.m_nSelectedEntry < 0 || s.m_nSelectedEntry >= count) {
            s.m_nSelectedEntry = 0;
            if (!list.empty()) pattern[0] = list[0];
        } else {
            pattern[0] = list[static_cast<std::size_t>(s.m_nSelectedEntry)];
            SetInherit(&pattern[0], kind_, PrjOption.m_nDefKind[context][kind_], s.m_nSelectedEntry,
                       PrjOption.m_bbDefInherit[context][kind_]);
        }
    });
    // A palette pattern is always one cell.
    s.m_nPatternWidth = 1;
    s.m_nPatternHeight = 1;
}

// Mouse and keys.

void cPaletteWindow::OnLButtonDown(WPARAM, LPARAM) { Select(EntryAt(mouse.x, mouse.y)); }

void cPaletteWindow::OnRButtonDown(WPARAM, LPARAM) {
    cStageEditState& s = StageEditState;
    // In mode 0 an entry from 1 on under the mouse opens in its record sheet; the flag set depends
    // on the mode and on which palette this is. Mode 1's menu is shown from MsgProc.
    if (s.m_nRightClickMode == 0) {
        const int index = EntryAt(mouse.x, mouse.y);
        if (index > 0 && index < Count()) EditEntry(index);
        s.m_bStageModified = 1;
    } else if (isStage_) {
        s.m_bStageModified = 1;
    } else {
        s.m_bPaletteModified = 1;
    }
}

void cPaletteWindow::ShowEntryMenu() {
    const int index = EntryAt(mouse.x, mouse.y);
    if (index < 0 || index >= Count()) return;
    // The entry is selected and repainted before the menu opens, so its frame is visible while the
    // menu is up.
    Select(index);
    OnPaint();
    HMENU menu = entryMenu_ ? GetSubMenu(entryMenu_, 0) : nullptr;
    if (!menu) return;
    const cStageEditState& s = StageEditState;
    auto enable = [menu](WORD id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    const bool held = s.m_bCopyHeld != 0;
    // On entry 0 only the two append-at-end commands can be chosen; paste is greyed while a cut is
    // pending, as PasteEntry refuses it then.
    const bool entry = index != 0;
    enable(kCmdEntryEdit, entry);
    enable(kCmdEntryCut, entry);
    enable(kCmdEntryCopy, entry);
    enable(kCmdEntryPaste, entry && held && !s.m_bCutPending);
    enable(kCmdEntryInsertCopy, entry && held);
    enable(kCmdEntryNew, entry);
    enable(kCmdEntryDelete, entry);
    enable(kCmdEntryCopyAtEnd, held);
    enable(kCmdEntryNewAtEnd, true);
    PopupMenu(menu);
}

LRESULT cPaletteWindow::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // DefProc always runs first; the switch only adds handling on top of it.
    bool handled = DefProc(hwnd, msg, wParam, lParam) != 0;
    switch (msg) {
        case WM_DESTROY: {
            // The position and size are stored before the window goes, and clearing ready stops
            // OnPaint from drawing into it.
            StorePlacement(EditConfig.m_Placement[kPlacement[isStage_][kind_]], *this, view.width, view.height);
            if (HMENU bar = GetMenu(hwnd)) {
                SetMenu(hwnd, nullptr);
                DestroyMenu(bar);
            }
            ready = 0;
            return 1;
        }
        case WM_SIZE:
            OnSize();
            handled = true;
            break;
        case WM_KEYDOWN:
            // Space and F5 or F7 are passed on to the stage window, the latter two as the command
            // ids given here.
            if (wParam == VK_SPACE && owner_.hWnd) SendMessage(owner_.hWnd, WM_KEYDOWN, wParam, lParam);
            if (wParam == VK_F5 && owner_.hWnd) SendMessage(owner_.hWnd, WM_COMMAND, 40006, 0);
            if (wParam == VK_F7 && owner_.hWnd) SendMessage(owner_.hWnd, WM_COMMAND, 40133, 0);
            handled = true;
            break;
        case WM_MOUSEWHEEL:
            OnWheel(wParam);
            handled = true;
            break;
        case WM_VSCROLL:
            if (vScroll.hWnd) scrollTop_ = GetScrollPos(vScroll.hWnd, SB_CTL);
            handled = true;
            break;
        default:
            break;
    }
    // The right-click menu check runs after every message, not only mouse messages.
    if (StageEditState.m_nRightClickMode == 1 && RightClicked()) {
        ShowEntryMenu();
        handled = true;
    }
    // Only messages to this window's own handle repaint it.
    if (handled && hWnd && hwnd == hWnd) OnPaint();
    return handled ? 1 : 0;
}

// Drawing.

std::string cPaletteWindow::StatusText() const {
    const cStageEditState& s = StageEditState;
    // The text is empty unless this window holds the selection and its kind is the current layer;
    // otherwise it reads like "12 : " and the entry's name.
    if (s.m_nSelectedPalette != isStage_ || s.m_nLayer != kind_) return std::string();
    const int index = s.m_nSelectedEntry;
    return Visit(lists_, kind_, [index](auto& list, auto&&...) {
        if (index < 0 || index >= static_cast<int>(list.size())) return std::string();
        char text[64];
        std::snprintf(text, sizeof text, "%d : ", index);
        return std::string(text) + list[static_cast<std::size_t>(index)].m_strName;
    });
}

void cPaletteWindow::BuildPaintKey(GraphicKey& key) const {
    key.clear();
    const auto* area = static_cast<const cCtrlPicture*>(picture);
    const cStageEditState& s = StageEditState;
    // The first element is the picture's version; OnPaint overwrites it after drawing.
    key.push_back(area->image.Version());
    key.push_back(static_cast<std::uint64_t>(scrollTop_));
    key.push_back(static_cast<std::uint64_t>(s.m_nLayer == kind_));
    if (s.m_nLayer == kind_) {
        // Selection and copy indices are stored plus one, so 0 means none in this window.
        key.push_back(s.m_nSelectedPalette == isStage_ ? static_cast<std::uint64_t>(s.m_nSelectedEntry) + 1 : 0);
        key.push_back(s.m_bCopyHeld && s.m_nCopiedPalette == isStage_ ? static_cast<std::uint64_t>(s.m_nCopiedEntry) + 1
                                                                      : 0);
    }
    AppendSharedGraphicKey(key);
    Visit(lists_, kind_, [&](auto& list, auto&&...) {
        const int count = static_cast<int>(list.size());
        key.push_back(static_cast<std::uint64_t>(count));
        const int first = scrollTop_ * kPaletteColumns;
        // Only the entries in view go into the key, so changes to entries scrolled out of sight do
        // not force a redraw.
        const int end = std::min(count, first + kPaletteDrawnRows * kPaletteColumns);
        for (int index = std::max(first, 0); index < end; ++index) AppendKey(key, list[static_cast<std::size_t>(index)]);
    });
}

void cPaletteWindow::OnPaint() {
    if (!ready || !picture) return;
    auto* area = static_cast<cCtrlPicture*>(picture);
    cMemDC& dc = area->image;
    BuildPaintKey(nextKey_);
    // A picture that is not showing is redrawn even when the key is unchanged.
    if (nextKey_ != paintKey_ || !area->Showing()) {
        dc.Fill(RGB(0, 0, 0));
        Visit(lists_, kind_, [&](auto& list, auto&&...) {
            const int count = static_cast<int>(list.size());
            for (int row = 0; row < kPaletteDrawnRows; ++row)
                for (int column = 0; column < kPaletteColumns; ++column) {
                    const int index = (scrollTop_ + row) * kPaletteColumns + column;
                    // Returning ends both loops at the end of the list, leaving the rest black.
                    if (index >= count) return;
                    PaintEntry(dc, column * kPaletteCell, row * kPaletteCell, list[static_cast<std::size_t>(index)]);
                }
        });
        const cStageEditState& s = StageEditState;
        auto frame = [&](int index) {
            const int column = index % kPaletteColumns;
            // Frames on rows scrolled out of view are skipped.
            const int row = index / kPaletteColumns - scrollTop_;
            if (row >= 0 && row < kPaletteDrawnRows)
                dc.DrawRect(column * kPaletteCell, row * kPaletteCell, kPaletteCell, kPaletteCell);
        };
        if (s.m_nLayer == kind_) {
            if (s.m_nSelectedPalette == isStage_ && s.m_nSelectedEntry >= 0) {
                dc.SetPen(PS_SOLID, 2, kFrameColour);
                frame(s.m_nSelectedEntry);
            }
            if (s.m_bCopyHeld && s.m_nCopiedPalette == isStage_ && s.m_nCopiedEntry >= 0) {
                dc.SetPen(PS_DOT, 1, kFrameColour);
                frame(s.m_nCopiedEntry);
            }
        }
        area->Show();
        // The key holds the picture's version after this drawing.
        nextKey_[0] = dc.Version();
        paintKey_.swap(nextKey_);
    }
    if (hStatusBar) {
        std::string text = StatusText();
        // The text is sent only when it changed or the status bar handle is new.
        if (statusBarSet_ != hStatusBar || text != statusShown_) {
            SendMessage(hStatusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
            statusShown_ = std::move(text);
            statusBarSet_ = hStatusBar;
        }
    }
}

// Commands.

void cPaletteWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    const WORD id = LOWORD(wParam);
    cStageEditState& s = StageEditState;
    // Forwarded commands go to the stage window and nothing else runs for them.
    for (WORD forwarded : kForwardedCommands)
        if (id == forwarded) {
            if (owner_.hWnd) SendMessage(owner_.hWnd, WM_COMMAND, wParam, lParam);
            return;
        }
    for (int mode = 0; mode < 5; ++mode)
        if (id == kPenButtons[mode]) {
            s.SetPenMode(mode);
            SyncPenButtons(mode);
        }
    for (int mode = 0; mode < 2; ++mode)
        if (id == kRightClickButtons[mode]) {
            s.SetRightClickMode(mode);
            SyncRightClickButtons(mode);
        }
    // The selection is read once, so every entry command acts on the entry selected when the
    // command arrived.
    const int selected = s.m_nSelectedEntry;
    switch (id) {
        case kCmdChangeCount: ChangeCount(); break;
        case kCmdMoveData: MoveData(); break;
        case kCmdEntryEdit:
            EditEntry(selected);
            ReapplyAll();
            s.ClearPaletteSelection();
            owner_.OnPaint();
            break;
        case kCmdEntryCut: CopyEntry(selected, true); break;
        case kCmdEntryCopy: CopyEntry(selected, false); break;
        case kCmdEntryPaste: PasteEntry(selected); break;
        case kCmdEntryDelete: DeleteEntry(selected); break;
        case kCmdEntryNew: InsertNewEntry(selected); break;
        case kCmdEntryInsertCopy: InsertCopiedEntry(selected); break;
        case kCmdEntryCopyAtEnd: InsertCopiedEntry(kPaletteEnd); break;
        case kCmdEntryNewAtEnd: InsertNewEntry(kPaletteEnd); break;
        default: break;
    }
    // Only the commands that change a list get the follow-up; edit does its own, and cut and copy
    // change only the edit state.
    switch (id) {
        case kCmdEntryPaste:
        case kCmdEntryDelete:
        case kCmdEntryNew:
        case kCmdEntryInsertCopy:
        case kCmdEntryCopyAtEnd:
        case kCmdEntryNewAtEnd: AfterEntryCommand(id); break;
        default: break;
    }
    OnPaint();
}

void cPaletteWindow::AfterEntryCommand(WORD command) {
    ReapplyAll();
    FitHeight();
    // The twin is fitted as well as this window.
    if (cPaletteWindow* other = OfSlot(owner_, !isStage_, kind_)) other->FitHeight();
    owner_.OnPaint();
    // After the two append-at-end commands the pattern is not reset.
    if (command != kCmdEntryCopyAtEnd && command != kCmdEntryNewAtEnd) SetPattern();
}

// Every palette and placed layer is redone, whatever the window's kind, since entries of either
// palette may inherit from others.
void cPaletteWindow::ReapplyAll() {
    ReapplyList(CommonPalette.m_vBlock);
    ReapplyList(CommonPalette.m_vChara);
    ReapplyList(CommonPalette.m_vItem);
    cStageData& stage = CurrentStage;
    ReapplyList(stage.m_vPaletteBlock);
    ReapplyList(stage.m_vPaletteChara);
    ReapplyList(stage.m_vPaletteItem);
    ReapplyLayer(stage.m_vBlock);
    ReapplyLayer(stage.m_vChara);
    ReapplyLayer(stage.m_vItem);
}

void cPaletteWindow::EditEntry(int index) {
    // Entry 0 is never opened for editing.
    if (index < 1 || index >= Count()) return;
    cStageEditState& s = StageEditState;
    s.m_nSelectedPalette = isStage_;
    s.m_nSelectedEntry = index;
    s.m_nPatternWidth = 1;
    s.m_nPatternHeight = 1;
    // The sheet edit mode is 1 for a stage palette and 2 for a common one.
    s.m_nSheetEditMode = isStage_ ? 1 : 2;
    const RecordSheet sheet = Visit(lists_, kind_, [index](auto& list, auto& pattern, auto&, auto&, auto*& edit,
                                                          RecordSheet which) {
        if (pattern.empty()) pattern.resize(1);
        auto& entry = list[static_cast<std::size_t>(index)];
        pattern[0] = entry;
        // The edit-state pointer is aimed at the list entry itself, so the sheet edits the palette
        // in place.
        edit = &entry;
        return which;
    });
    // The seam hides and disables the window group while the sheet is open.
    if (Group()) OpenRecordSheet(sheet, owner_, *Group());
}

void cPaletteWindow::CopyEntry(int index, bool cut) {
    if (index < 1 || index >= Count()) return;
    cStageEditState& s = StageEditState;
    Visit(lists_, kind_, [index](auto& list, auto&, auto& copy, auto&&...) {
        using Record = std::decay_t<decltype(list[0])>;
        // The copy is a snapshot held in the edit state; later changes to the entry do not reach
        // it.
        copy = std::make_shared<Record>(list[static_cast<std::size_t>(index)]);
    });
    s.m_bCopyHeld = 1;
    s.m_nCopiedEntry = index;
    s.m_nCopiedPalette = isStage_;
    // A cut only marks the source; it is removed when the copy is inserted.
    s.m_bCutPending = cut ? 1 : 0;
}

namespace {

// A pasted entry stops inheriting from its own kind of palette: a stage
// palette entry from the stage palette, a common palette entry from any.
template <class T>
void DropOwnInheritance(T& entry, int isStage) {
    // A stage palette entry only loses inheritance set to 2; a common palette entry loses any.
    if (!isStage || entry.m_cInheritPalette == 2) entry.m_cInheritPalette = 0;
}

}  // namespace

void cPaletteWindow::PasteEntry(int index) {
    cStageEditState& s = StageEditState;
    if (!s.m_bCopyHeld || s.m_bCutPending) return;
    // The index is clamped to the last entry: with Count() 5, index 9 pastes over entry 4; entry 0
    // or an empty list is refused.
    const int at = std::min(index, Count() - 1);
    if (at < 1) return;
    const int stage = isStage_;
    Visit(lists_, kind_, [at, stage](auto& list, auto&, auto& copy, auto&&...) {
        if (!copy) return;
        auto& entry = list[static_cast<std::size_t>(at)];
        entry = *copy;
        DropOwnInheritance(entry, stage);
    });
}

int cPaletteWindow::InsertNewEntry(int index) {
    if (index < 1) return -1;
    // An index beyond the list appends at the end; the return is the index used, or -1 for an
    // index below 1.
    const int at = std::min(index, Count());
    const int stage = isStage_, kind = kind_;
    Visit(lists_, kind_, [at, stage, kind](auto& list, auto&, auto&, const auto& def, auto&&...) {
        list.insert(list.begin() + at, def);
        // Only stage palette entries get the project's stage default inheritance.
        if (stage)
            SetInherit(&list[static_cast<std::size_t>(at)], kind, PrjOption.m_nDefKind[kCtxStage][kind], at,
                       PrjOption.m_bbDefInherit[kCtxStage][kind]);
    });
    cStageEditState& s = StageEditState;
    // A held copy at or after the insertion point moves up one, so it keeps naming the same
    // record.
    if (s.m_bCopyHeld && s.m_nCopiedPalette == isStage_ && s.m_nCopiedEntry >= at) ++s.m_nCopiedEntry;
    return at;
}

void cPaletteWindow::InsertCopiedEntry(int index) {
    cStageEditState& s = StageEditState;
    if (!s.m_bCopyHeld) return;
    const bool present = Visit(lists_, kind_, [](auto&, auto&, auto& copy, auto&&...) { return copy != nullptr; });
    if (!present) return;
    // A default entry is inserted, then overwritten with the copy, so inheritance and copy-index
    // shifting follow InsertNewEntry's rules.
    const int at = InsertNewEntry(index);
    if (at < 0) return;
    const int stage = isStage_;
    Visit(lists_, kind_, [at, stage](auto& list, auto&, auto& copy, auto&&...) {
        auto& entry = list[static_cast<std::size_t>(at)];
        entry = *copy;
        DropOwnInheritance(entry, stage);
    });
    if (s.m_bCutPending) {
        // The cut source is deleted from this window or its twin. A source in this window was
        // already shifted: cutting entry 5 and inserting at 3 moves it to 6, and entry 6 is
        // deleted.
        cPaletteWindow* source = s.m_nCopiedPalette == isStage_ ? this : OfSlot(owner_, s.m_nCopiedPalette, kind_);
        if (source) source->DeleteEntry(s.m_nCopiedEntry);
        s.m_bCopyHeld = 0;
        s.m_bCutPending = 0;
    }
}

void cPaletteWindow::DeleteEntry(int index) {
    if (index < 1 || index >= Count()) return;
    Visit(lists_, kind_, [index](auto& list, auto&&...) { list.erase(list.begin() + index); });
    cStageEditState& s = StageEditState;
    // Deleting the copied entry calls ClearPaletteSelection; a copied entry after the deleted one
    // moves down.
    if (s.m_bCopyHeld && s.m_nCopiedPalette == isStage_ && s.m_nCopiedEntry >= 0) {
        if (s.m_nCopiedEntry == index)
            s.ClearPaletteSelection();
        else if (s.m_nCopiedEntry > index)
            --s.m_nCopiedEntry;
    }
    if (s.m_nSelectedPalette == isStage_ && s.m_nSelectedEntry > 0 && s.m_nSelectedEntry >= index) {
        // A deleted selected entry resets the selection to 0; a later one moves down one, and the
        // pattern is taken again.
        s.m_nSelectedEntry = s.m_nSelectedEntry == index ? 0 : s.m_nSelectedEntry - 1;
        SetPattern();
    }
}

void cPaletteWindow::ChangeCount() {
    // The count shown and entered excludes entry 0; the window group is disabled while the input
    // dialog is up.
    int value = Count() - 1;
    if (Group()) Group()->Enable(0);
    const int ok = ValueInputDialog(this, Group(), &value, 1, 9999, "データ数", nullptr, 0);
    if (Group()) Group()->Enable(1);
    if (!ok) return;
    const int stage = isStage_, kind = kind_;
    Visit(lists_, kind_, [value, stage, kind](auto& list, auto&, auto&, const auto& def, auto&&...) {
        // Entry 0 is added back: with 10 entries and 4 entered, the size is 5 and entries 5 to 9
        // are erased.
        const std::size_t size = static_cast<std::size_t>(value) + 1;
        if (size <= list.size()) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(size), list.end());
            return;
        }
        for (std::size_t i = list.size(); i < size; ++i) {
            list.push_back(def);
            if (stage)
                SetInherit(&list.back(), kind, PrjOption.m_nDefKind[kCtxStage][kind], static_cast<int>(i),
                           PrjOption.m_bbDefInherit[kCtxStage][kind]);
        }
    });
    cStageEditState& s = StageEditState;
    // The inheritance of the changed palette is refreshed on the current stage, and its modified
    // flag is set.
    if (isStage_) {
        CurrentStage.RefreshStageInherit(kind_);
        s.m_bStageModified = 1;
    } else {
        CurrentStage.RefreshCommonInherit(kind_);
        s.m_bPaletteModified = 1;
    }
    s.ClearPaletteSelection();
    ReapplyAll();
    FitHeight();
    owner_.OnPaint();
    SetPattern();
}

void cPaletteWindow::MoveData() {
    POINT at = GetPos();
    // The dialog gets all three lists, along with this window's kind and position.
    auto* dialog = new (std::nothrow) cDataMoveDialog(this, Group(), lists_.blocks, lists_.charas, lists_.items,
                                                      isStage_, kind_, at.x, at.y);
    // A failed allocation calls MemoryErrorQuit.
    if (!dialog) {
        MemoryErrorQuit();
        return;
    }
    // Common inheritance is refreshed before the dialog runs; afterwards everything is reapplied,
    // refitted and repainted.
    CurrentStage.RefreshCommonInherit(kind_);
    dialog->DoModal(4);
    delete dialog;
    ReapplyAll();
    FitHeight();
    owner_.OnPaint();
    SetPattern();
}

// The slots of the stage window.

cDialog* MakePaletteWindow(int slot, cStageEditorWindow& owner) {
    cWindowGroup* group = owner.Group();
    // Common windows get CommonPalette's lists, and stage windows get pointers into CurrentStage's
    // own palette lists.
    PaletteLists common{&CommonPalette.m_vBlock, &CommonPalette.m_vChara, &CommonPalette.m_vItem};
    cStageData& stage = CurrentStage;
    PaletteLists own{&stage.m_vPaletteBlock, &stage.m_vPaletteChara, &stage.m_vPaletteItem};
    switch (slot) {
        case cStageEditorWindow::kCommonBlockPalette: return new (std::nothrow) cPaletteWindow(owner, group, common, 0, 0);
        case cStageEditorWindow::kStageBlockPalette: return new (std::nothrow) cPaletteWindow(owner, group, own, 1, 0);
        case cStageEditorWindow::kCommonCharaPalette: return new (std::nothrow) cPaletteWindow(owner, group, common, 0, 1);
        case cStageEditorWindow::kStageCharaPalette: return new (std::nothrow) cPaletteWindow(owner, group, own, 1, 1);
        case cStageEditorWindow::kGroupStrip: return new (std::nothrow) cCharaGroupInfo(owner, group);
        case cStageEditorWindow::kCommonItemPalette: return new (std::nothrow) cPaletteWindow(owner, group, common, 0, 2);
        case cStageEditorWindow::kStageItemPalette: return new (std::nothrow) cPaletteWindow(owner, group, own, 1, 2);
        // An unknown slot gives null, as does a failed allocation.
        default: return nullptr;
    }
}

// Hands MakePaletteWindow to InstallPaletteWindowFactory.
void InstallPaletteWindows() { InstallPaletteWindowFactory(&MakePaletteWindow); }
