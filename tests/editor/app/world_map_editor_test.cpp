// The world-map editor window: opening and closing from the stage editor,
// the chip tools, the three-step undo, saving and the save question.
#include "editor/app/app_startup.h"
#include "platform/win/status_bar.h"
#include "world_map_fixture.h"

namespace world_map_test {
namespace {

std::uint64_t g_free = 0;
std::uint64_t FreeMemory() { return g_free; }

TEST_F(WorldMapTest, CommandOpensTheEditorOverHiddenStageWindowsAndClosingBringsThemBack) {
    OpenStage(20, 15);
    StageEditState.m_bWorldMapModified = 1;
    Open();
    char title[64] = {};
    GetWindowTextA(EditorWnd(), title, sizeof title);
    EXPECT_EQ(platform::Cp932ToUtf8(title), "ワールドマップ");
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    EXPECT_TRUE(IsWindowVisible(EditorWnd()));
    EXPECT_EQ(StageEditState.m_bWorldMapModified, 0);
    EXPECT_EQ(AppWindow.editMode, 1);
    // Chip mode with its palette, checked in the menu and on the tool bar.
    ASSERT_NE(Editor().chipPalette, nullptr);
    EXPECT_EQ(Editor().eventPalette, nullptr);
    EXPECT_TRUE(EditorMenuState(wm::kCmdChipMode) & MF_CHECKED);
    EXPECT_FALSE(EditorMenuState(wm::kCmdEventMode) & MF_CHECKED);
    EXPECT_TRUE(EditorButtonState(wm::kCmdChipButton) & TBSTATE_CHECKED);
    EXPECT_TRUE(EditorMenuState(wm::kCmdUndo) & MF_GRAYED);
    EXPECT_EQ(EditorButtonState(wm::kCmdUndo) & TBSTATE_ENABLED, 0);

    // Space switches to event mode and back; each mode's palette alone.
    SendMessage(EditorWnd(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(WorldMapEditState.m_nPaletteMode, 1);
    EXPECT_EQ(Editor().chipPalette, nullptr);
    ASSERT_NE(Editor().eventPalette, nullptr);
    EXPECT_TRUE(EditorButtonState(wm::kCmdEventButton) & TBSTATE_CHECKED);
    EditorCommand(wm::kCmdChipButton);
    EXPECT_EQ(WorldMapEditState.m_nPaletteMode, 0);
    EXPECT_NE(Editor().chipPalette, nullptr);
    // Through the editor's message loop Space comes as the accelerator's
    // command, which switches the mode as well.
    SetActiveWindow(EditorWnd());
    SetFocus(EditorWnd());
    MSG space{};
    space.hwnd = EditorWnd();
    space.message = WM_KEYDOWN;
    space.wParam = VK_SPACE;
    if (!WindowManager.PreTranslate(&space)) DispatchMessage(&space);
    Pump();
    EXPECT_EQ(WorldMapEditState.m_nPaletteMode, 1);
    EditorCommand(wm::kCmdChipMode);

    // Unmodified, "終了" closes at once and the stage windows come back
    // (the event palette's selection marked the map modified).
    EXPECT_EQ(StageEditState.m_bWorldMapModified, 1);
    StageEditState.m_bWorldMapModified = 0;
    EditorCommand(wm::kCmdExit);
    EXPECT_EQ(EditorWnd(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    EXPECT_EQ(AppWindow.editMode, 0);
    EXPECT_TRUE(fs::exists("e_data/EditConfig.dat"));
    EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kWorldMap].m_nStored, 1);
    EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kMapChips].m_nStored, 1);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// In edit mode 1 the editor minimised as a whole hides and shows the
// world-map editor, and the idle tick after a restore gives it the focus
// (Space and Ctrl+S reach it without a click).
TEST_F(WorldMapTest, ARestoreBringsBackTheWorldMapEditorWithTheFocus) {
    Open();
    ASSERT_EQ(AppWindow.editMode, 1);
    AppWindow.hWnd = app_;
    AppWindow.stageWindow = window_.get();
    ActiveFlag = 1;
    FocusRestoreFlag = 0;
    const HWND palette = Editor().chipPalette->hWnd;
    ASSERT_TRUE(IsWindowVisible(palette));

    // Hidden with the minimised editor, another program is activated.
    Editor().minimized = 1;
    AppWindow.MsgProc(app_, WM_ACTIVATEAPP, 0, 77);
    EXPECT_FALSE(IsWindowVisible(EditorWnd()));
    EXPECT_FALSE(IsWindowVisible(palette));
    EXPECT_TRUE(IsIconic(app_));
    EXPECT_EQ(ActiveFlag, 0);

    // The editor is activated again: both come back, the focus follows at
    // the next idle tick.
    AppWindow.MsgProc(app_, WM_ACTIVATEAPP, 1, 77);
    EXPECT_TRUE(IsWindowVisible(EditorWnd()));
    EXPECT_TRUE(IsWindowVisible(palette));
    EXPECT_FALSE(IsIconic(app_));
    EXPECT_EQ(Editor().minimized, 0);
    EXPECT_EQ(FocusRestoreFlag, 1);
    SetFocus(palette);
    // The idle tick waits for a message.
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 9, 0, 0);
    EXPECT_TRUE(IdleTick());
    Pump();
    EXPECT_EQ(FocusRestoreFlag, 0);
    EXPECT_EQ(GetFocus(), EditorWnd());

    AppWindow.stageWindow = nullptr;
    AppWindow.hWnd = nullptr;
    ActiveFlag = 0;
}

TEST_F(WorldMapTest, ChipBrushPaintsInsideTheMapOnlyAndARightDragPicksABrushUp) {
    ASSERT_TRUE(WorldMap.SetSize(16, 10));
    Open();
    // A chip chosen in the palette paints one cell; every press marks the map.
    Editor().chipPalette->Select(7);
    Click(3, 2);
    EXPECT_EQ(ChipAt(3, 2), 7);
    EXPECT_EQ(StageEditState.m_bWorldMapModified, 1);
    // A chip number past the chip types is never written.
    Editor().chipPalette->Select(13);
    Click(4, 2);
    EXPECT_EQ(ChipAt(4, 2), 0);

    // A 3 x 2 pick makes a 3 x 2 brush; the palette frames nothing.
    for (int i = 0; i < 6; ++i) WorldMap.Cell(i % 3, 5 + i / 3) = i + 1;
    RightDrag(0, 5, 2, 6);
    EXPECT_EQ(WorldMapEditState.m_nBrushWidth, 3);
    EXPECT_EQ(WorldMapEditState.m_nBrushHeight, 2);
    EXPECT_EQ(WorldMapEditState.m_nSelection, -1);
    EXPECT_EQ(WorldMapEditState.m_nRangeMode, 0);
    EXPECT_EQ(Editor().chipPalette->StatusText(), "");
    // Painted at the lower right corner it is clipped at both edges.
    Click(14, 8);
    EXPECT_EQ(ChipAt(14, 8), 1);
    EXPECT_EQ(ChipAt(15, 8), 2);
    EXPECT_EQ(ChipAt(14, 9), 4);
    EXPECT_EQ(ChipAt(15, 9), 5);
    // A view larger than the map: clicks beyond it change nothing, and the
    // status bar may still name the cell.
    const std::vector<std::int32_t> before = WorldMap.m_vGrid;
    Click(17, 5);
    Click(3, 11);
    EXPECT_EQ(WorldMap.m_vGrid, before);
    EXPECT_EQ(platform::Cp932ToUtf8(platform::StatusBarText(Editor().hStatusBar)), "座標 (3,11)");
}

TEST_F(WorldMapTest, ARangePickReleasedOutsideTheViewEndsAtItsEdge) {
    Open();
    for (int x = 0; x < 20; ++x) WorldMap.Cell(x, 3) = x % 12;
    Mouse(WM_RBUTTONDOWN, 4, 3, MK_RBUTTON);
    ASSERT_EQ(WorldMapEditState.m_bDragging, 1);
    // Beyond the right edge with the button held, then released there.
    MoveCursor(Editor().view.width + 60, 3 * 32 + 8);
    Editor().Refresh();
    EXPECT_EQ(Editor().CursorColumn(), 19);
    EXPECT_EQ(WorldMapEditState.m_bDragging, 1);
    platform::SetKeyDown(VK_RBUTTON, false);
    Editor().Refresh();
    EXPECT_EQ(WorldMapEditState.m_bDragging, 0);
    EXPECT_EQ(WorldMapEditState.m_nBrushWidth, 16);
    EXPECT_EQ(WorldMapEditState.m_nBrushHeight, 1);
    EXPECT_EQ(WorldMapEditState.BrushAt(0, 15), 19 % 12);
}

TEST_F(WorldMapTest, RangePickIsHeldToTheBrushOnAWideMap) {
    // A map read from a file may be wider and higher than the brush.
    ASSERT_TRUE(WorldMap.SetSize(256, 160));
    WorldMap.Cell(199, 0) = 3;
    WorldMap.Cell(200, 0) = 4;
    WorldMapEditState.Reset(WorldMap);
    WorldMapEditState.BeginRange(0, 0);
    WorldMapEditState.EndRange(WorldMap, 250, 155);
    EXPECT_EQ(WorldMapEditState.m_nBrushWidth, 200);
    EXPECT_EQ(WorldMapEditState.m_nBrushHeight, 150);
    EXPECT_EQ(WorldMapEditState.BrushAt(0, 199), 3);
    // Painting the brush writes no cell of the pick past it.
    cWorldMapData target = WorldMap;
    target.ClearGrid();
    EXPECT_EQ(WorldMapEditState.PaintBrush(target, 0, 0), 200 * 150);
    EXPECT_EQ(target.Cell(200, 0), 0);
}

TEST_F(WorldMapTest, ThreeUndoStepsRedoIsEmptiedByANewChangeAndShortMemoryDropsTheHistory) {
    Open();
    Editor().chipPalette->Select(1);
    for (int x = 0; x < 4; ++x) Click(x, 0);  // four changes
    EXPECT_EQ(WorldMapEditState.UndoCount(), 3);
    EXPECT_FALSE(EditorMenuState(wm::kCmdUndo) & MF_GRAYED);
    for (int i = 0; i < 4; ++i) EditorCommand(i % 2 ? wm::kCmdUndo : wm::kCmdUndoKey);
    // Only the last three were undone.
    EXPECT_EQ(ChipAt(0, 0), 1);
    EXPECT_EQ(ChipAt(1, 0), 0);
    EXPECT_EQ(ChipAt(3, 0), 0);
    EXPECT_EQ(WorldMapEditState.RedoCount(), 3);
    EXPECT_TRUE(EditorMenuState(wm::kCmdUndo) & MF_GRAYED);
    EditorCommand(wm::kCmdRedoKey);
    EXPECT_EQ(ChipAt(1, 0), 1);
    EXPECT_EQ(WorldMapEditState.RedoCount(), 2);
    // A new change empties the redo lists.
    Click(5, 5);
    EXPECT_EQ(WorldMapEditState.RedoCount(), 0);
    EXPECT_EQ(EditorButtonState(wm::kCmdRedo) & TBSTATE_ENABLED, 0);

    // No memory beyond one snapshot: the whole history goes, nothing is stored.
    g_free = cWorldMapEditState::EstimateSnapshotSize(WorldMap);
    WorldMapEditState.SetFreeMemoryQuery(&FreeMemory);
    Click(6, 6);
    EXPECT_EQ(WorldMapEditState.UndoCount(), 0);
    EXPECT_EQ(ChipAt(6, 6), 1);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(WorldMapTest, SnapshotSizeCountsCellsEventsAndPages) {
    cWorldMapData map;  // 20 x 15 with pitch 32
    cEdWorldEvent two;
    two.m_vPages.resize(2);
    map.AddEventAt(two, 1, 1);
    EXPECT_EQ(cWorldMapEditState::EstimateSnapshotSize(map), 4u * 32 * 15 + 76 + 2 * 16);
}

TEST_F(WorldMapTest, ClearCommandsAskFirstAndCanBeUndone) {
    Open();
    WorldMap.Cell(2, 2) = 5;
    Put(World(1), 3, 3);
    struct Case {
        WORD command;
        int answer;
        const char* text;
        bool cleared;
    } cases[] = {
        {wm::kCmdClearChips, IDNO, "全てのマップチップをクリアしますか？", false},
        {wm::kCmdClearChips, IDYES, "全てのマップチップをクリアしますか？", true},
        {wm::kCmdClearEvents, IDNO, "全てのイベントをクリアしますか？", false},
        {wm::kCmdClearEvents, IDYES, "全てのイベントをクリアしますか？", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StageEditState.m_bWorldMapModified = 0;
        platform::ScriptMessageBoxAnswers({c.answer});
        EditorCommand(c.command);
        EXPECT_EQ(LastBoxText(), c.text);
        EXPECT_EQ(BoxCaptions().back(), "データクリアの確認");
        const bool gone = c.command == wm::kCmdClearChips ? ChipAt(2, 2) == 0 : WorldMap.m_vEvents.empty();
        EXPECT_EQ(gone, c.cleared);
        EXPECT_EQ(StageEditState.m_bWorldMapModified, c.cleared ? 1 : 0);
    }
    EditorCommand(wm::kCmdUndo);
    EXPECT_EQ(NumberAt(3, 3), 1);
    EditorCommand(wm::kCmdUndo);
    EXPECT_EQ(ChipAt(2, 2), 5);
}

TEST_F(WorldMapTest, SavingWritesTheFileAndAFailedWriteKeepsTheFlagAndNamesTheFile) {
    fs::create_directories("data");
    Open();
    WorldMap.Cell(1, 1) = 3;
    StageEditState.m_bWorldMapModified = 1;
    EditorCommand(wm::kCmdSaveKey);
    EXPECT_EQ(StageEditState.m_bWorldMapModified, 0);
    cWorldMapData read;
    ASSERT_EQ(read.Load("data/WorldMap.dat"), 1);
    EXPECT_EQ(read.Cell(1, 1), 3);

    // The file's place taken by a folder: the write fails.
    fs::remove("data/WorldMap.dat");
    fs::create_directories("data/WorldMap.dat");
    StageEditState.m_bWorldMapModified = 1;
    EditorCommand(wm::kCmdSave);
    EXPECT_EQ(StageEditState.m_bWorldMapModified, 1);
    EXPECT_NE(LastBoxText().find("WorldMap.dat"), std::string::npos);
    // "Yes" in the question with a failing write keeps the window open.
    platform::ScriptMessageBoxAnswers({IDYES});
    SendMessage(EditorWnd(), WM_CLOSE, 0, 0);
    EXPECT_NE(EditorWnd(), nullptr);
    EXPECT_EQ(StageEditState.m_bWorldMapModified, 1);
}

TEST_F(WorldMapTest, OpenedAndSavedUnchangedTheFileStaysByteIdentical) {
    fs::create_directories("data");
    WorldMap.Cell(4, 4) = 2;
    Put(World(3, "x"), 5, 6);
    WorldMap.m_vTemplates.push_back(World(0, "t"));
    ASSERT_EQ(WorldMap.Save("data/WorldMap.dat"), 1);
    const std::vector<std::uint8_t> before = Bytes("data/WorldMap.dat");
    Open();
    SendMessage(EditorWnd(), WM_KEYDOWN, VK_SPACE, 0);  // both palettes shown once
    EditorCommand(wm::kCmdSave);
    EXPECT_EQ(Bytes("data/WorldMap.dat"), before);
}

TEST_F(WorldMapTest, SaveQuestionCancelKeepsOpenYesSavesNoReloadsIntoACopy) {
    fs::create_directories("data");
    WorldMap.Cell(0, 0) = 1;
    ASSERT_EQ(WorldMap.Save("data/WorldMap.dat"), 1);
    struct Case {
        const char* name;
        int answer;
        bool damageFile;
        bool closes;
        int cellAfter;  // cell (0, 0) in memory afterwards
        int fileCell;   // in the file afterwards
    } cases[] = {
        {"cancel", IDCANCEL, false, false, 9, 1},
        {"yes", IDYES, false, true, 9, 9},
        {"no reloads the saved map", IDNO, false, true, 1, 1},
        {"no with a damaged file stays open", IDNO, true, false, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldMap.Cell(0, 0) = 1;
        ASSERT_EQ(WorldMap.Save("data/WorldMap.dat"), 1);
        if (c.damageFile) WriteBytes("data/WorldMap.dat", {1, 2, 3});
        platform::ClearShownMessageBoxes();
        Open();
        WorldMap.Cell(0, 0) = 9;
        StageEditState.m_bWorldMapModified = 1;
        platform::ScriptMessageBoxAnswers({c.answer});
        SendMessage(EditorWnd(), WM_CLOSE, 0, 0);
        ASSERT_FALSE(BoxCaptions().empty());
        EXPECT_EQ(BoxCaptions().front(), "保存確認");
        EXPECT_EQ(platform::ShownMessageBoxes().front().text, "ワールドマップが変更された可能性があります。\n保存しますか？");
        EXPECT_EQ(EditorWnd() == nullptr, c.closes);
        EXPECT_EQ(WorldMap.Cell(0, 0), c.cellAfter);
        if (c.fileCell >= 0) {
            cWorldMapData read;
            ASSERT_EQ(read.Load("data/WorldMap.dat"), 1);
            EXPECT_EQ(read.Cell(0, 0), c.fileCell);
        } else {
            EXPECT_NE(LastBoxText().find("読み込みに失敗"), std::string::npos);
        }
        DeleteWorldMapEditor();
        window_.reset();
    }
}

// The window opens again at the size it closed with: the first time at the
// largest view, then at what the user left it at, within the view's limits.
TEST_F(WorldMapTest, ReopenedTheWindowKeepsTheSizeItClosedWith) {
    OpenStage(20, 15);
    struct Case {
        const char* name;
        int askWidth, askHeight;  // the user's view size; 0: left as opened
        int width, height;        // the view then, and after a reopen
    };
    const Case cases[] = {
        {"first opening: the largest view", 0, 0, 640, 480},
        {"closed unchanged", 0, 0, 640, 480},
        {"made smaller by the user", 320, 224, 320, 224},
        {"kept after a second reopen", 0, 0, 320, 224},
        {"made larger again", 448, 384, 448, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (c.askWidth) {
            // The user drags the frame: the outer size changes by as much.
            RECT r;
            GetWindowRect(EditorWnd(), &r);
            const int dx = c.askWidth - Editor().view.width, dy = c.askHeight - Editor().view.height;
            SetWindowPos(EditorWnd(), nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                         SWP_NOMOVE | SWP_NOZORDER);
        }
        EXPECT_EQ(Editor().view.width, c.width);
        EXPECT_EQ(Editor().view.height, c.height);
        StageEditState.m_bWorldMapModified = 0;
        EditorCommand(wm::kCmdExit);
        ASSERT_EQ(EditorWnd(), nullptr);
        const cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kWorldMap];
        EXPECT_EQ(place.m_nWidth, c.width);
        EXPECT_EQ(place.m_nHeight, c.height);
        Open();
        EXPECT_EQ(Editor().view.width, c.width);
        EXPECT_EQ(Editor().view.height, c.height);
        StageEditState.m_bWorldMapModified = 0;
        EditorCommand(wm::kCmdExit);
        ASSERT_EQ(EditorWnd(), nullptr);
    }
    // A stored size beyond the limits opens within them.
    cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kWorldMap];
    place.m_nWidth = 1000;
    place.m_nHeight = 50;
    Open();
    EXPECT_EQ(Editor().view.width, 640);
    EXPECT_EQ(Editor().view.height, 160);
}

}  // namespace
}  // namespace world_map_test
