// The world-map editor, headless, opened from the stage editor window in a
// project folder of its own, with small hand-made world-map pictures and
// helpers that drive the view with the cursor and buttons as the window
// system reports them.
#pragma once

#include "editor/app/world_event_dialog.h"
#include "editor/app/world_map_draw.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/world_map_palettes.h"
#include "editor/app/world_map_resources.h"
#include "editor/app/world_map_settings.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace world_map_test {

using namespace stage_window_test;
namespace wm = world_map;

// An 8-bit sheet of 32 x 32 cells: cell (column c, row r) in colour
// 20 + r * 5 + c, opaque.
inline void CellSheet(cMemDC& dc, int columns, int rows) {
    dc.Create(columns * 32, rows * 32, 8, 1);
    for (int y = 0; y < rows * 32; ++y)
        for (int x = 0; x < columns * 32; ++x)
            dc.bits[static_cast<std::size_t>(y) * dc.info.stride + x] = static_cast<BYTE>(20 + (y / 32) * 5 + x / 32);
}

class WorldMapTest : public StageWindowTest {
public:
    void SetUp() override {
        StageWindowTest::SetUp();
        for (int i = 0; i < 256; ++i)
            ProjectPalette[i] = RGBQUAD{static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
        WriteBitmap(root_ / "e_bmp/ToolBar_WorldPalette.bmp", 32, 15);
        CellSheet(StdPictures[kPicWorldMapChip], 5, 3);
        CellSheet(StdPictures[kPicWorldEvent], 2, 3);
        StdPictures[kPicWorldBack].Destroy();
        EditConfig = cEditConfig();
        GValInfo.assign(1000, cEdValInfo());
        WorldMap = cWorldMapData();
        Chips(12);
        WorldMapEditState.SetFreeMemoryQuery(nullptr);
    }

    void TearDown() override {
        DeleteWorldMapEditor();
        WorldMapEditState.SetFreeMemoryQuery(nullptr);
        WorldMapEditState.Reset(WorldMap);
        WorldMap = cWorldMapData();
        for (int slot : {kPicWorldMapChip, kPicWorldEvent, kPicWorldBack}) StdPictures[slot].Destroy();
        StageWindowTest::TearDown();
    }

    // n chip types, chip k showing picture k and named "c<k>".
    static void Chips(int n) {
        WorldMap.m_vChips.assign(static_cast<std::size_t>(n), cEdWorldChip());
        for (int k = 0; k < n; ++k) {
            WorldMap.m_vChips[static_cast<std::size_t>(k)].m_nGraphic = k;
            WorldMap.m_vChips[static_cast<std::size_t>(k)].m_strName = "c" + std::to_string(k);
        }
    }

    // The stage window, then the world-map editor through its command.
    void Open() {
        MakeWindow();
        Command(stage_editor::kCmdWorldMap);
        ASSERT_NE(WorldMapEditor(), nullptr);
        ASSERT_TRUE(IsWindow(Editor().hWnd));
    }
    static cWorldMapEditor& Editor() { return *WorldMapEditor(); }
    static HWND EditorWnd() {
        return WorldMapEditor() && IsWindow(WorldMapEditor()->hWnd) ? WorldMapEditor()->hWnd : nullptr;
    }
    static void EditorCommand(WORD id) { SendMessage(EditorWnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // The cursor over a cell of the view (scrolled to 0, 0), then the
    // message with the buttons held as wParam says.
    static void Mouse(UINT msg, int column, int row, WPARAM buttons) {
        MoveCursor(column * 32 + 8, row * 32 + 8);
        platform::SetKeyDown(VK_LBUTTON, (buttons & MK_LBUTTON) != 0);
        platform::SetKeyDown(VK_RBUTTON, (buttons & MK_RBUTTON) != 0);
        SendMessage(EditorWnd(), msg, buttons, MAKELPARAM(column * 32 + 8, row * 32 + 8));
    }
    static void Click(int column, int row) {
        Mouse(WM_LBUTTONDOWN, column, row, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, column, row, 0);
    }
    static void RightDrag(int fromColumn, int fromRow, int toColumn, int toRow) {
        Mouse(WM_RBUTTONDOWN, fromColumn, fromRow, MK_RBUTTON);
        Mouse(WM_MOUSEMOVE, toColumn, toRow, MK_RBUTTON);
        Mouse(WM_RBUTTONUP, toColumn, toRow, 0);
    }
    static void MoveCursor(int x, int y) {
        cWorldMapEditor& e = Editor();
        POINT p{e.view.left + x, e.view.top + y};
        ClientToScreen(e.hWnd, &p);
        platform::SetCursorScreenPos(p.x, p.y);
    }
    // The placing options: edit when placed, edit before placing, numbers.
    static void Options(int whenPlaced, int beforePlacing, int numbers) {
        EditConfig.m_nEventSwitch = {whenPlaced, beforePlacing, numbers};
    }
    // A world event (type 0) numbered n, or a road.
    static cEdWorldEvent World(int number, const char* name = "w") {
        cEdWorldEvent e;
        e.m_strName = name;
        e.m_vPages.front().m_nWorldNumber = number;
        return e;
    }
    static void Put(const cEdWorldEvent& event, int x, int y) {
        cEdWorldEvent copy = event;
        WorldMap.AddEventAt(copy, x, y);
    }
    static int NumberAt(int x, int y) {
        const cEdWorldEvent* e = WorldMap.FindEvent(x, y);
        return e ? e->m_vPages.front().m_nWorldNumber : -1;
    }
    static int ChipAt(int x, int y) { return WorldMap.Cell(x, y); }
    static int PopupState(WORD id) {
        for (const auto& item : platform::LastPopupMenu().items)
            if (item.id == id) return static_cast<int>(item.flags);
        return -1;
    }
    static bool PopupEnabled(WORD id) { return (PopupState(id) & MF_GRAYED) == 0; }
    static int EditorMenuState(WORD id) { return platform::MenuItemState(GetMenu(EditorWnd()), id); }
    static int EditorButtonState(WORD id) {
        for (const TBBUTTON& b : platform::ToolbarButtons(Editor().hToolBar))
            if (!(b.fsStyle & TBSTYLE_SEP) && b.idCommand == id) return b.fsState;
        return -1;
    }
    // Answers the next event dialog with OK or cancel after f ran on it.
    static void AnswerEventDialog(WORD button, std::function<void(HWND)> f = nullptr) {
        platform::AddDialogScript([=](HWND h) {
            if (f) f(h);
            platform::UserClick(GetDlgItem(h, button));
        });
    }
};

}  // namespace world_map_test
