// Event mode of the world-map editor: placing with the three options and
// automatic numbers, the popup menu, the event palette, the event dialog,
// the map-chip palette and the settings dialog.
#include "platform/win/status_bar.h"
#include "world_map_fixture.h"

namespace world_map_test {
namespace {

class WorldEventsTest : public WorldMapTest {
public:
    // The editor in event mode with the first template ("デフォルト", one
    // world page) to place.
    void OpenEventMode(int whenPlaced, int beforePlacing, int numbers) {
        Options(whenPlaced, beforePlacing, numbers);
        Open();
        EditorCommand(wm::kCmdEventMode);
        ASSERT_NE(Editor().eventPalette, nullptr);
        ASSERT_EQ(WorldMapEditState.m_nSelection, 0);
    }
    // The popup menu over a cell, choosing command (0 dismisses it).
    static void Popup(int column, int row, WORD command) {
        MoveCursor(column * 32 + 8, row * 32 + 8);
        platform::ScriptPopupMenu({command});
        Editor().ShowEventMenu();
        Pump();
    }
    static cEventPalette& Palette() { return *Editor().eventPalette; }
    static void PaletteCommand(WORD id) { SendMessage(Palette().hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    static std::vector<std::string> TemplateNames() {
        std::vector<std::string> names;
        for (const cEdWorldEvent& e : WorldMap.m_vTemplates) names.push_back(e.m_strName);
        return names;
    }
};

TEST_F(WorldEventsTest, DirectPlacingNumbersWorldsAndReplacesTheEventOnTheCell) {
    ASSERT_TRUE(WorldMap.SetSize(16, 12));
    Put(World(1), 0, 0);
    Put(World(2), 1, 0);
    Put(World(4), 2, 0);
    OpenEventMode(0, 0, 1);
    Click(5, 5);
    EXPECT_EQ(NumberAt(5, 5), 3);
    EXPECT_EQ(WorldMap.FindEvent(5, 5)->m_strName, platform::Utf8ToCp932("デフォルト"));
    EXPECT_EQ(WorldMapEditState.UndoCount(), 1);
    // Replacing the event that holds 2 on its own cell gives the new one 2.
    Click(1, 0);
    EXPECT_EQ(NumberAt(1, 0), 2);
    EXPECT_EQ(WorldMap.m_vEvents.size(), 4u);
    // Without automatic numbers the template's number is kept.
    Options(0, 0, 0);
    Click(6, 6);
    EXPECT_EQ(NumberAt(6, 6), 0);
    // A drag places a copy on every cell it passes, as one undo step.
    const int steps = WorldMapEditState.UndoCount();
    Mouse(WM_LBUTTONDOWN, 0, 10, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 1, 10, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 2, 10, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 2, 10, 0);
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(WorldMap.HasEventAt(x, 10)) << x;
    EXPECT_EQ(WorldMapEditState.UndoCount(), std::min(steps + 1, 3));
    EditorCommand(wm::kCmdUndo);
    EXPECT_FALSE(WorldMap.HasEventAt(1, 10));
    // A click beyond the map, or with no template selected, places nothing
    // and records no step.
    const int left = WorldMapEditState.UndoCount();
    const std::size_t events = WorldMap.m_vEvents.size();
    Click(17, 3);
    WorldMapEditState.m_nSelection = -1;
    Click(7, 7);
    EXPECT_EQ(WorldMap.m_vEvents.size(), events);
    EXPECT_EQ(WorldMapEditState.UndoCount(), left);
}

TEST_F(WorldEventsTest, EditBeforePlacingAndEditWhenPlacedOpenTheEventDialog) {
    struct Case {
        const char* name;
        int whenPlaced, beforePlacing;
        bool occupied;     // an event "old" on the cell first
        WORD button;       // the dialog's answer; 0: no dialog expected
        const char* after; // name on the cell afterwards; null: none
        int undoSteps;
    } cases[] = {
        {"before placing, OK", 0, 1, false, kIdEdOk, "new", 1},
        {"before placing, cancel", 0, 1, false, kIdEdCancel, nullptr, 0},
        {"when placed, on an event", 1, 0, true, kIdEdOk, "new", 1},
        {"when placed, cancelled", 1, 0, true, kIdEdCancel, "old", 0},
        {"when placed, on an empty cell places directly", 1, 0, false, 0, "デフォルト", 1},
        {"neither replaces the event", 0, 0, true, 0, "デフォルト", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldMap.m_vEvents.clear();
        if (c.occupied) Put(World(7, "old"), 4, 4);
        OpenEventMode(c.whenPlaced, c.beforePlacing, 0);
        bool shown = false;
        if (c.button)
            AnswerEventDialog(c.button, [&](HWND h) {
                shown = true;
                char text[64] = {};
                GetWindowTextA(h, text, sizeof text);
                EXPECT_EQ(platform::Cp932ToUtf8(text), "イベント");
                SetDlgItemTextA(h, wm::kIdEventName, "new");
            });
        Click(4, 4);
        EXPECT_EQ(shown, c.button != 0);
        const cEdWorldEvent* e = WorldMap.FindEvent(4, 4);
        if (c.after) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->m_strName, platform::Utf8ToCp932(c.after));
        } else {
            EXPECT_EQ(e, nullptr);
        }
        EXPECT_EQ(WorldMapEditState.UndoCount(), c.undoSteps);
        EXPECT_EQ(WorldMap.m_vEvents.size(), c.after ? 1u : 0u);
        platform::ClearDialogScripts();
        DeleteWorldMapEditor();
        window_.reset();
    }
}

TEST_F(WorldEventsTest, PopupMenuEnablesByEventAndCopyAndCutThenPasteMoveAnEvent) {
    Put(World(5, "moved"), 3, 3);
    OpenEventMode(0, 0, 0);
    Popup(8, 8, 0);
    for (WORD id : {wm::kCmdEdit, wm::kCmdCut, wm::kCmdCopy, wm::kCmdDelete, wm::kCmdPaste})
        EXPECT_FALSE(PopupEnabled(id)) << id;
    EXPECT_TRUE(PopupEnabled(wm::kCmdNewEvent));
    Popup(3, 3, wm::kCmdCut);
    EXPECT_FALSE(WorldMap.HasEventAt(3, 3));
    EXPECT_TRUE(PopupEnabled(wm::kCmdEdit));
    Popup(9, 2, wm::kCmdPaste);
    EXPECT_TRUE(PopupEnabled(wm::kCmdPaste));
    EXPECT_EQ(NumberAt(9, 2), 5);
    EXPECT_EQ(WorldMapEditState.UndoCount(), 2);
    // Paste stays enabled for later pastes.
    Popup(10, 2, wm::kCmdPaste);
    EXPECT_EQ(NumberAt(10, 2), 5);
    // Two undo steps back give the event its old cell.
    EditorCommand(wm::kCmdUndo);
    EditorCommand(wm::kCmdUndo);
    EditorCommand(wm::kCmdUndo);
    EXPECT_EQ(NumberAt(3, 3), 5);
    EXPECT_FALSE(WorldMap.HasEventAt(9, 2));
    // Copy keeps the event; delete removes it.
    Popup(3, 3, wm::kCmdCopy);
    EXPECT_TRUE(WorldMap.HasEventAt(3, 3));
    Popup(3, 3, wm::kCmdDelete);
    EXPECT_FALSE(WorldMap.HasEventAt(3, 3));
    // "新規作成" opens the dialog on a new event and places it on OK.
    AnswerEventDialog(kIdEdOk);
    Popup(0, 1, wm::kCmdNewEvent);
    ASSERT_TRUE(WorldMap.HasEventAt(0, 1));
    EXPECT_EQ(WorldMap.FindEvent(0, 1)->m_vPages.size(), 1u);
    // "編集" edits the event under the cursor.
    AnswerEventDialog(kIdEdOk, [](HWND h) { SetDlgItemTextA(h, wm::kIdEventName, "edited"); });
    Popup(0, 1, wm::kCmdEdit);
    EXPECT_EQ(WorldMap.FindEvent(0, 1)->m_strName, "edited");
}

TEST_F(WorldEventsTest, ARightClickSeenByTheIdleTickOpensThePopupMenu) {
    Put(World(5), 2, 2);
    OpenEventMode(0, 0, 0);
    SetActiveWindow(EditorWnd());
    platform::ScriptPopupMenu({wm::kCmdDelete});
    MoveCursor(2 * 32 + 8, 2 * 32 + 8);
    for (bool right : {false, true, false}) {
        platform::SetKeyDown(VK_RBUTTON, right);
        Editor().Refresh();
    }
    Pump();
    EXPECT_TRUE(PopupEnabled(wm::kCmdDelete));
    EXPECT_FALSE(WorldMap.HasEventAt(2, 2));
    // In chip mode a right click picks a range instead.
    EditorCommand(wm::kCmdChipMode);
    const HMENU before = platform::LastPopupMenu().menu;
    for (bool right : {false, true, false}) {
        platform::SetKeyDown(VK_RBUTTON, right);
        Editor().Refresh();
    }
    Pump();
    EXPECT_EQ(platform::LastPopupMenu().menu, before);
}

TEST_F(WorldEventsTest, TemplatesMoveBetweenThePaletteAndTheMap) {
    OpenEventMode(0, 0, 0);
    // Inserting a template and cancelling its dialog leaves the list as it was.
    const std::vector<std::string> before = TemplateNames();
    AnswerEventDialog(kIdEdCancel);
    PaletteCommand(wm::kIdInsert);
    EXPECT_EQ(TemplateNames(), before);
    // Inserted and confirmed, it stands before the current row.
    AnswerEventDialog(kIdEdOk, [](HWND h) { SetDlgItemTextA(h, wm::kIdEventName, "first"); });
    PaletteCommand(wm::kIdInsert);
    ASSERT_EQ(WorldMap.m_vTemplates.size(), 2u);
    EXPECT_EQ(WorldMap.m_vTemplates[0].m_strName, "first");

    // Copying a template enables paste on the map.
    platform::UserClickRow(GetDlgItem(Palette().hWnd, wm::kIdTemplateList), 0);
    EXPECT_EQ(WorldMapEditState.m_nSelection, 0);
    EXPECT_EQ(WorldMapEditState.m_EventToPlace.m_strName, "first");
    PaletteCommand(40001);
    EXPECT_EQ(WorldMapEditState.m_bCopied, 1);
    Popup(2, 2, wm::kCmdPaste);
    ASSERT_TRUE(WorldMap.HasEventAt(2, 2));
    EXPECT_EQ(WorldMap.FindEvent(2, 2)->m_strName, "first");

    // An event cut on the map pastes into the template list as a template.
    Put(World(8, "onmap"), 6, 6);
    Popup(6, 6, wm::kCmdCut);
    PaletteCommand(40007);
    ASSERT_EQ(WorldMap.m_vTemplates.size(), 3u);
    EXPECT_EQ(WorldMap.m_vTemplates[0].m_strName, "onmap");

    // The count and deleting keep at least one template.
    platform::AddDialogScript([](HWND h) {
        HWND edit = GetDlgItem(h, kIdInputEdit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, "1");
        platform::UserClick(GetDlgItem(h, kIdEdOk));
    });
    PaletteCommand(wm::kIdTemplateCount);
    EXPECT_EQ(WorldMap.m_vTemplates.size(), 1u);
    const int beeps = platform::MessageBeepCount();
    PaletteCommand(wm::kIdDelete);
    EXPECT_EQ(WorldMap.m_vTemplates.size(), 1u);
    EXPECT_GT(platform::MessageBeepCount(), beeps);
}

TEST_F(WorldEventsTest, EventDialogRoadsAndWallsLoseTheWorldControlsAndNumber) {
    Put(World(12, "w"), 1, 1);
    OpenEventMode(0, 0, 0);
    cEdWorldEvent& placed = *WorldMap.FindEvent(1, 1);
    struct Seen {
        bool numberEnabled, nameEnabled, variationVarEnabled, condValueEnabled, variationValueEnabled;
        std::string number;
    };
    std::vector<Seen> seen;
    auto look = [&](HWND h) {
        char text[32] = {};
        GetDlgItemTextA(h, wm::kIdWorldNumber, text, sizeof text);
        const bool value = IsWindowEnabled(GetDlgItem(h, wm::kIdVariationValue)) != 0;
        // The spin follows its edit.
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, wm::kIdVariationValueSpin)) != 0, value);
        seen.push_back({IsWindowEnabled(GetDlgItem(h, wm::kIdWorldNumber)) != 0,
                        IsWindowEnabled(GetDlgItem(h, wm::kIdWorldName)) != 0,
                        IsWindowEnabled(GetDlgItem(h, wm::kIdVariationVar)) != 0,
                        IsWindowEnabled(GetDlgItem(h, wm::kIdCondValue)) != 0, value, text});
    };
    AnswerEventDialog(kIdEdOk, [&](HWND h) {
        look(h);
        platform::UserSelect(GetDlgItem(h, wm::kIdType), 1);  // 道
        look(h);
        platform::UserSelect(GetDlgItem(h, wm::kIdType), 0);  // ワールド again
        platform::UserClick(GetDlgItem(h, wm::kIdVariation));
        platform::UserSelect(GetDlgItem(h, wm::kIdCondVar), 3);
        look(h);
        // A second page, a wall.
        platform::UserClick(GetDlgItem(h, wm::kIdPageInsert));
        platform::UserSelect(GetDlgItem(h, wm::kIdType), 2);
        look(h);
        // A world page again, "バリエーション" checked and then cleared.
        platform::UserSelect(GetDlgItem(h, wm::kIdType), 0);
        look(h);
        platform::UserClick(GetDlgItem(h, wm::kIdVariation));
        look(h);
        platform::UserClick(GetDlgItem(h, wm::kIdVariation));
        look(h);
        platform::UserSelect(GetDlgItem(h, wm::kIdType), 2);
    });
    Editor().EditEvent(placed, 0);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_TRUE(seen[0].numberEnabled && seen[0].nameEnabled);
    EXPECT_FALSE(seen[0].variationVarEnabled);
    EXPECT_FALSE(seen[0].condValueEnabled);
    EXPECT_EQ(seen[0].number, "12");
    EXPECT_FALSE(seen[1].numberEnabled || seen[1].nameEnabled);
    EXPECT_EQ(seen[1].number, "0");
    EXPECT_TRUE(seen[2].numberEnabled && seen[2].variationVarEnabled && seen[2].condValueEnabled);
    EXPECT_EQ(seen[2].number, "0");
    // The variation value follows the variation variable: only on a world
    // page with "バリエーション" checked.
    const bool valueEnabled[] = {false, false, true, false, false, true, false};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].variationValueEnabled, valueEnabled[i]) << i;
        EXPECT_EQ(seen[i].variationValueEnabled, seen[i].variationVarEnabled) << i;
    }
    const cEdWorldEvent& e = *WorldMap.FindEvent(1, 1);
    ASSERT_EQ(e.m_vPages.size(), 2u);
    EXPECT_EQ(e.m_vPages[0].m_nType, cEdWorldEventPage::kWall);
    EXPECT_EQ(e.m_vPages[1].m_nType, cEdWorldEventPage::kWorld);
    EXPECT_EQ(e.m_vPages[1].m_nWorldNumber, 0);
    EXPECT_EQ(e.m_vPages[1].m_bVariation, 1);
    EXPECT_EQ(e.m_vPages[1].m_nCondVar, 3);
    EXPECT_EQ(WorldMapEditState.UndoCount(), 1);
    EXPECT_EQ(StageEditState.m_bWorldMapModified, 1);
}

TEST_F(WorldEventsTest, ChipPaletteRowsClicksAndScrolling) {
    Open();
    cMapChipPalette& p = *Editor().chipPalette;
    EXPECT_EQ(p.Rows(), 3);
    auto clickPalette = [&](int x, int y) {
        POINT at{p.view.left + x, p.view.top + y};
        ClientToScreen(p.hWnd, &at);
        platform::SetCursorScreenPos(at.x, at.y);
        SendMessage(p.hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    };
    clickPalette(32 + 5, 64 + 5);  // third row, second column
    EXPECT_EQ(WorldMapEditState.m_nSelection, 11);
    EXPECT_EQ(platform::StatusBarText(p.hStatusBar), "12 : c11");
    EXPECT_EQ(WorldMapEditState.BrushAt(0, 0), 11);
    // Past the last chip type: selected, framed, no text, never painted.
    clickPalette(128 + 5, 64 + 5);
    EXPECT_EQ(WorldMapEditState.m_nSelection, 14);
    EXPECT_EQ(platform::StatusBarText(p.hStatusBar), "");
    // A small view scrolled down a row: the top row is the second.
    ASSERT_NE(p.vScroll.hWnd, nullptr);
    p.Resize(160, 64);
    SendMessage(p.hWnd, WM_SIZE, 0, 0);
    SendMessage(p.hWnd, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(p.vScroll.hWnd));
    EXPECT_EQ(p.ScrollTop(), 1);
    clickPalette(5, 5);
    EXPECT_EQ(WorldMapEditState.m_nSelection, 5);
}

TEST_F(WorldEventsTest, SettingsDialogResizesAndNormalizesOrCancelsWithoutATrace) {
    Put(World(1), 15, 10);
    Put(World(2), 30, 20);
    WorldMap.SetSize(40, 30);
    Put(World(2), 30, 20);
    Open();
    Editor().chipPalette->Select(1);
    Click(0, 0);
    auto type = [](HWND h, WORD id, const char* text) { SetDlgItemTextA(h, id, text); };
    // Cancel stores nothing.
    platform::AddDialogScript([&](HWND h) {
        type(h, wm::kIdWidth, "25");
        type(h, wm::kIdStartX, "3");
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    EditorCommand(wm::kCmdSettings);
    EXPECT_EQ(WorldMap.m_nWidth, 40);
    EXPECT_EQ(WorldMap.m_nStartX, 9);
    EXPECT_EQ(WorldMapEditState.UndoCount(), 1);
    EXPECT_TRUE(IsWindowVisible(EditorWnd()));
    // OK shrinks the map: events outside it go, the start cell comes in,
    // the history is released.
    std::string caption;
    platform::AddDialogScript([&](HWND h) {
        char text[64] = {};
        GetWindowTextA(h, text, sizeof text);
        caption = platform::Cp932ToUtf8(text);
        type(h, wm::kIdWidth, "20");
        type(h, wm::kIdHeight, "15");
        type(h, wm::kIdStartX, "199");
        platform::UserClick(GetDlgItem(h, kIdEdOk));
    });
    EditorCommand(wm::kCmdSettings);
    EXPECT_EQ(caption, "ワールドマップの設定");
    EXPECT_EQ(WorldMap.m_nWidth, 20);
    EXPECT_EQ(WorldMap.m_nHeight, 15);
    EXPECT_EQ(WorldMap.m_nStartX, 19);
    EXPECT_EQ(WorldMap.Cell(0, 0), 1);
    EXPECT_TRUE(WorldMap.HasEventAt(15, 10));
    EXPECT_FALSE(WorldMap.HasEventAt(30, 20));
    EXPECT_EQ(WorldMapEditState.UndoCount(), 0);
    EXPECT_EQ(WorldMapEditState.RedoCount(), 0);
    EXPECT_TRUE(EditorMenuState(wm::kCmdUndo) & MF_GRAYED);
    EXPECT_TRUE(IsWindowVisible(EditorWnd()));
    EXPECT_TRUE(IsWindowEnabled(EditorWnd()));
}

}  // namespace
}  // namespace world_map_test
