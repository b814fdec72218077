/*
 * Drives cStageEditorWindow through the StageWindowTest fixture, which builds a window with
 * MakeWindow, opens a stage with OpenStage, sends commands and keys, and reads menu and toolbar
 * states. Tests set the global editor state (StageEditState, CurrentStage, EditConfig, the
 * placements) before MakeWindow, and call window_.reset() between cases, so every case gets a new
 * window built from that state. Seams stand in for outside parts: a recorded message box and beep
 * count, a record sheet opener, stage view tools and a palette window factory. The cases cover
 * enabling and layout, accelerators, a command table run with and without a stage, scrolling,
 * undo, hooks and view drawing.
 */
#include <functional>

#include "editor/app/record_sheet_seam.h"
#include "platform/win/status_bar.h"
#include "editor/app/test_play.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

// Menu items: grayed without a stage, and with one.
TEST_F(StageWindowTest, MenuItemsAndButtonsFollowTheOpenStage) {
    // For each menu id: whether it is grayed with no stage open, and whether it is grayed with
    // one.
    struct Row {
        WORD id;
        bool grayedWithout;
        bool grayedWith;
    };
    const Row menu[] = {
        {40079, false, false}, {40074, false, false}, {40129, false, false}, {40063, false, false},
        {40064, false, false}, {40122, false, false}, {40062, false, false}, {40131, false, false},
        {40061, false, false}, {40130, true, false},  {40076, true, false},  {40077, true, false},
        {40054, true, false},  {40055, true, false},  {40056, true, false},  {40057, true, false},
        {40058, true, false},  {40059, true, false},  {40013, true, false},  {40083, true, false},
        {40084, true, false},  {40085, true, false},  {40060, true, false},
        // Never grayed.
        {40161, false, false}, {40148, false, false}, {40149, false, false}, {40150, false, false},
        // Undo and redo follow the history, which is empty here.
        {40052, true, true},   {40053, true, true},
    };
    struct Button {
        WORD id;
        int without;
        int with;
    };
    const Button buttons[] = {
        {40079, TBSTATE_ENABLED, TBSTATE_ENABLED},
        {40074, TBSTATE_ENABLED, TBSTATE_ENABLED},
        {40134, TBSTATE_ENABLED, TBSTATE_ENABLED},
        {40077, 0, TBSTATE_ENABLED},
        {40081, 0, TBSTATE_ENABLED},
        // The layer buttons: the current layer pressed.
        {40048, 0, TBSTATE_ENABLED | TBSTATE_CHECKED},
        {40049, 0, TBSTATE_ENABLED},
        {40050, 0, TBSTATE_ENABLED},
        {40052, 0, 0},
        {40053, 0, 0},
    };
    // Runs the no-stage pass first, since a stage opened for the second pass is never closed here.
    // The reset at the end makes the next pass build its own window.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "stage open" : "no stage");
        if (open) OpenStage(20, 15);
        MakeWindow();
        // The id is streamed with each failure, so a failing row can be found.
        for (const Row& r : menu) EXPECT_EQ(MenuGrayed(r.id), open ? r.grayedWith : r.grayedWithout) << r.id;
        for (const Button& b : buttons) EXPECT_EQ(ButtonState(b.id), open ? b.with : b.without) << b.id;
        window_.reset();
    }
}

TEST_F(StageWindowTest, MenuBarHoldsSevenMenusWithTheirItemsInOrder) {
    MakeWindow();
    HMENU bar = GetMenu(Wnd());
    auto items = platform::MenuItems(bar);
    // A 0 below is an entry with no command id, such as the edit menu's two sub-menus at positions
    // 3 and 4.
    ASSERT_EQ(items.size(), 7u);
    const char* titles[] = {"ファイル(&F)", "編集(&E)", "表示(&V)", "ステージ(&S)", "プロジェクト(&P)", "テストプレイ(&T)", "その他(&O)"};
    const std::vector<std::vector<UINT>> ids = {
        {40079, 40074, 40130, 0, 40077, 40076, 40129},
        {40052, 40053, 0, 0, 0},
        {40148, 40149, 40150},
        {40013, 0, 40083, 40084, 0, 40085},
        {40063, 40064, 40122, 0, 40062},
        {40060, 40131},
        {40061},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(platform::Cp932ToUtf8(items[i].text), titles[i]);
        std::vector<UINT> got;
        for (const auto& item : platform::MenuItems(items[i].sub)) got.push_back(static_cast<UINT>(item.id));
        EXPECT_EQ(got, ids[i]) << titles[i];
    }
    // The edit menu's two sub-menus: layer change and the clear items.
    auto edit = platform::MenuItems(items[1].sub);
    std::vector<UINT> layers, clears;
    for (const auto& item : platform::MenuItems(edit[3].sub)) layers.push_back(static_cast<UINT>(item.id));
    for (const auto& item : platform::MenuItems(edit[4].sub)) clears.push_back(static_cast<UINT>(item.id));
    EXPECT_EQ(layers, (std::vector<UINT>{40054, 40055, 40056}));
    EXPECT_EQ(clears, (std::vector<UINT>{40161, 40057, 40058, 40059}));
    EXPECT_EQ(platform::Cp932ToUtf8(edit[4].text), "配置データのクリア(&C)");
}

TEST_F(StageWindowTest, MenuBarCommandsReachTheWindowUnlessGrayed) {
    MakeWindow();
    // Returns false because the close item is grayed with no stage open, so nothing reaches the
    // window.
    EXPECT_FALSE(platform::UserMenuCommand(Wnd(), 40130));  // no stage to close
    EXPECT_TRUE(platform::UserMenuCommand(Wnd(), 40148));
    Pump();
    window_.reset();
    OpenStage(20, 15);
    MakeWindow();
    EXPECT_TRUE(platform::UserMenuCommand(Wnd(), 40130));
    Pump();
    EXPECT_EQ(StageEditState.m_bStageOpen, 0);
    // Closing the stage posts one request to the application, with wParam 1, which is seen only
    // after Pump.
    EXPECT_EQ(AppRequests(), std::vector<WPARAM>{1});
}

TEST_F(StageWindowTest, ToolBarHasThreeGroupsWithTooltips) {
    MakeWindow();
    std::vector<int> ids;
    // Separators are recorded as 0, so the three groups of buttons show as runs split by zeros.
    for (const TBBUTTON& b : platform::ToolbarButtons(window_->hToolBar))
        ids.push_back(b.fsStyle & TBSTYLE_SEP ? 0 : b.idCommand);
    EXPECT_EQ(ids, (std::vector<int>{40079, 40074, 40077, 0, 40052, 40053, 0, 40048, 40049, 40050, 0, 40081, 40134}));
    const auto& file = FileButtons();
    ASSERT_EQ(file.size(), 7u);
    EXPECT_EQ(platform::Cp932ToUtf8(file[2].tooltip), "上書き保存");
    EXPECT_EQ(platform::Cp932ToUtf8(LayerButtons()[1].tooltip), "キャラパレット");
    EXPECT_EQ(LayerButtons()[1].button.fsStyle, TBSTYLE_CHECK | TBSTYLE_GROUP);
    EXPECT_EQ(platform::Cp932ToUtf8(TestPlayButtons()[1].tooltip), "ゲーム全体のテストプレイ");
}

TEST_F(StageWindowTest, AcceleratorTableMapsTheEditorKeys) {
    MakeWindow();
    struct Row {
        int vk;
        bool ctrl;
        WORD command;
    };
    const Row rows[] = {{'N', true, 40003}, {'O', true, 40004}, {'S', true, 40005}, {'T', true, 40006},
                        {'G', true, 40133}, {'Z', true, 40011}, {'Y', true, 40010}, {VK_F5, false, 40165},
                        {VK_SPACE, false, 40163}, {VK_DELETE, false, 40008}, {'D', true, 40162}};
    // Resource 105 is loaded from the running module, the same table the editor uses.
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(105));
    ASSERT_NE(table, nullptr);
    // A window that only records the commands it gets.
    static std::vector<WORD> got;
    got.clear();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND) got.push_back(LOWORD(w));
        return DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = "AccelRecorder";
    RegisterClassExA(&wc);
    HWND rec = CreateWindowExA(0, "AccelRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const Row& r : rows) {
        // Ctrl is held or released through the platform's key-state seam for each row.
        platform::SetKeyDown(VK_CONTROL, r.ctrl);
        MSG msg{};
        msg.hwnd = rec;
        msg.message = WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(r.vk);
        EXPECT_EQ(TranslateAcceleratorA(rec, table, &msg), 1) << r.vk;
    }
    // Ctrl is released so later tests do not find it held.
    platform::SetKeyDown(VK_CONTROL, false);
    std::vector<WORD> expected;
    for (const Row& r : rows) expected.push_back(r.command);
    EXPECT_EQ(got, expected);
    DestroyWindow(rec);
}

// Each command: what it does with a stage open, and that a stage-only one
// does nothing without a stage.
TEST_F(StageWindowTest, CommandTable) {
    // ids lists commands that must behave the same, such as undo item 40052 and 40011, which
    // Ctrl+Z gives in the accelerator table. stageOnly rows are also run without a stage.
    struct Row {
        std::vector<WORD> ids;
        bool stageOnly;
        std::function<void(StageWindowTest&)> arrange;
        std::function<void(StageWindowTest&)> check;
    };
    // Records an undo entry, then puts block 9 at (1, 1), so an undo must bring back 0.
    auto undoable = [](StageWindowTest& t) {
        t.window_->RecordUndo(kMaskBlock);
        t.PutBlock(1, 1, 9);
    };
    // Taken once before the loop; the database row captures it by reference and expects more beeps
    // than this.
    const int beepsAtStart = platform::MessageBeepCount();
    std::vector<Row> rows = {
        {{40052, 40011}, true, undoable,
         [](StageWindowTest& t) {
             EXPECT_EQ(t.BlockAt(1, 1), 0);
             EXPECT_EQ(StageEditState.m_nRedoCount, 1);
             EXPECT_EQ(t.ButtonState(40053), TBSTATE_ENABLED);
             EXPECT_FALSE(t.MenuGrayed(40053));
             EXPECT_TRUE(t.MenuGrayed(40052));
             EXPECT_EQ(StageEditState.m_bStageModified, 1);
         }},
        {{40053, 40010}, true,
         [&](StageWindowTest& t) {
             undoable(t);
             t.Command(40052);
             // Cleared after the undo, so the check proves that redo itself marks the stage
             // modified.
             StageEditState.m_bStageModified = 0;
         },
         [](StageWindowTest& t) {
             EXPECT_EQ(t.BlockAt(1, 1), 9);
             EXPECT_EQ(StageEditState.m_nUndoCount, 1);
             EXPECT_EQ(t.ButtonState(40053), 0);
             EXPECT_EQ(StageEditState.m_bStageModified, 1);
         }},
        {{40055, 40049}, true, nullptr,
         [](StageWindowTest& t) {
             EXPECT_EQ(StageEditState.m_nLayer, 1);
             EXPECT_EQ(StageEditState.m_nReturnLayer, 1);
             EXPECT_TRUE(t.MenuChecked(40055));
             EXPECT_FALSE(t.MenuChecked(40054));
             EXPECT_EQ(t.ButtonState(40049), TBSTATE_ENABLED | TBSTATE_CHECKED);
             EXPECT_EQ(t.ButtonState(40048), TBSTATE_ENABLED);
         }},
        {{40056, 40050}, true, nullptr, [](StageWindowTest&) { EXPECT_EQ(StageEditState.m_nLayer, 2); }},
        {{40054, 40048}, true, [](StageWindowTest&) { StageEditState.SetLayer(2); },
         [](StageWindowTest&) { EXPECT_EQ(StageEditState.m_nLayer, 0); }},
        {{40130}, true, [](StageWindowTest&) { StageEditState.m_bStageModified = 0; },
         [](StageWindowTest& t) {
             EXPECT_EQ(StageEditState.m_bStageOpen, 0);
             EXPECT_EQ(StageEditState.m_strPath, "");
             EXPECT_EQ(CurrentStage.m_nWidth, 20);  // the new-stage defaults
             t.Pump();
             EXPECT_EQ(AppRequests(), std::vector<WPARAM>{1});
         }},
        {{40148}, true, nullptr,
         [](StageWindowTest& t) {
             EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kCommonBlocks].m_nVisible, 0);
             EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kCommonCharas].m_nVisible, 0);
             EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kCommonItems].m_nVisible, 0);
             EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kStageBlocks].m_nVisible, 1);
             EXPECT_FALSE(t.MenuChecked(40148));
             EXPECT_TRUE(t.MenuChecked(40149));
             EXPECT_TRUE(fs::exists("e_data/EditConfig.dat"));
         }},
        {{40149}, true, nullptr,
         [](StageWindowTest& t) {
             EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kStageItems].m_nVisible, 0);
             EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kCommonItems].m_nVisible, 1);
             EXPECT_FALSE(t.MenuChecked(40149));
         }},
        {{40150}, true, nullptr,
         [](StageWindowTest& t) {
             EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kCharaGroups].m_nVisible, 0);
             EXPECT_FALSE(t.MenuChecked(40150));
         }},
        {{40129}, false, [](StageWindowTest&) { StageEditState.m_bPaletteModified = 1; },
         [](StageWindowTest&) {
             EXPECT_TRUE(fs::exists("data/CommonPalette.vazed"));
             EXPECT_EQ(StageEditState.m_bPaletteModified, 0);
         }},
        // Without an opener installed the database beeps.
        {{40063}, false, [](StageWindowTest&) { InstallRecordSheetOpener(nullptr); },
         [&](StageWindowTest&) { EXPECT_GT(platform::MessageBeepCount(), beepsAtStart); }},
    };
    for (const Row& row : rows) {
        for (WORD id : row.ids) {
            for (bool open : {true, false}) {
                // Rows that are not stage-only are run with a stage only.
                if (!open && !row.stageOnly) continue;
                SCOPED_TRACE(std::to_string(id) + (open ? " with a stage" : " without a stage"));
                AppRequests().clear();
                // The config, state, undo history and stage are all rebuilt for each pass, so no
                // row sees what an earlier one left.
                EditConfig = cEditConfig();
                StageEditState.Reset();
                StageEditState.FreeUndo();
                CurrentStage.SetDefaults();
                if (open) OpenStage(20, 15);
                MakeWindow();
                // The arrange step runs only with a stage, since every arrange here works on an
                // open stage.
                if (open && row.arrange) row.arrange(*this);
                const int layer = StageEditState.m_nLayer;
                const std::size_t boxes = platform::ShownMessageBoxes().size();
                Command(id);
                if (open) {
                    row.check(*this);
                } else {
                    // Nothing at all happens without a stage.
                    EXPECT_EQ(StageEditState.m_nLayer, layer);
                    EXPECT_EQ(StageEditState.m_bStageModified, 0);
                    // A new cEditConfig must show these panels (1), so a toggle command that ran
                    // without a stage would show up here.
                    EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kCommonBlocks].m_nVisible, 1);
                    EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kCharaGroups].m_nVisible, 1);
                    EXPECT_EQ(platform::ShownMessageBoxes().size(), boxes);
                    Pump();
                    EXPECT_TRUE(AppRequests().empty());
                }
                window_.reset();
            }
        }
    }
}

TEST_F(StageWindowTest, StageOnlyKeysDoNothingWithoutAStage) {
    MakeWindow();
    const int beeps = platform::MessageBeepCount();
    // Covers the stage-only command ids, which must not even beep without a stage, unlike the
    // database command.
    for (WORD id : {40005, 40011, 40010, 40006, 40165, 40081, 40060, 40077}) Command(id);
    EXPECT_EQ(platform::MessageBeepCount(), beeps);  // not even the test-play beep
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_FALSE(fs::exists("data/CommonPalette.vazed"));
}

TEST_F(StageWindowTest, ClearItemsAskFirstAndClearOnlyTheirLayers) {
    struct Row {
        WORD id;
        const char* question;
        int answer;
        int block, chara, item;  // graphic left in (2, 2) of each layer
    };
    const Row rows[] = {
        {40161, "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？", IDYES, 0, 0, 0},
        {40161, "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？", IDNO, 4, 5, 6},
        {40057, "全てのブロックをクリアしますか？", IDYES, 0, 5, 6},
        {40058, "全てのキャラをクリアしますか？", IDYES, 4, 0, 6},
        {40059, "全てのアイテムをクリアしますか？", IDYES, 4, 5, 0},
        {40059, "全てのアイテムをクリアしますか？", IDNO, 4, 5, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + (r.answer == IDYES ? " yes" : " no"));
        StageEditState.Reset();
        StageEditState.FreeUndo();
        OpenStage(10, 8);
        MakeWindow();
        // The cell index is row 2 times the row stride (1 << m_nPitchShift), plus column 2; with a
        // shift of 4 it would be (2 << 4) + 2 = 34.
        const std::size_t cell = (2u << CurrentStage.m_nPitchShift) + 2u;
        PutBlock(2, 2, 4);
        PutChara(2, 2, 5, 1);
        cEdItem item;
        item.m_nGraphicNo = 6;
        CurrentStage.m_vItem.Set(cell, item);
        platform::ClearShownMessageBoxes();
        // Exactly one answer is scripted, and exactly one box must be shown for it.
        platform::ScriptMessageBoxAnswers({r.answer});
        Command(r.id);
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, r.question);
        EXPECT_EQ(boxes[0].caption, "データクリアの確認");
        EXPECT_EQ(CurrentStage.m_vBlock[cell].m_nGraphicNo, r.block);
        EXPECT_EQ(CurrentStage.m_vChara[cell].m_nGraphicNo, r.chara);
        EXPECT_EQ(CurrentStage.m_vItem[cell].m_nGraphicNo, r.item);
        // Clearing empties the cells but keeps the layer's size.
        EXPECT_EQ(CurrentStage.m_vBlock.size(), CurrentStage.CellCount());
        EXPECT_EQ(StageEditState.m_bStageModified, r.answer == IDYES ? 1 : 0);
        // A "no" answer changes nothing and records no undo entry; a "yes" records one entry, even
        // for the all-layers clear.
        EXPECT_EQ(StageEditState.m_nUndoCount, r.answer == IDYES ? 1 : 0);
        EXPECT_TRUE(IsWindowEnabled(Wnd()));
        if (r.answer == IDYES) {
            // One undo brings the cleared layers back.
            Command(40052);
            EXPECT_EQ(CurrentStage.m_vBlock[cell].m_nGraphicNo, 4);
            EXPECT_EQ(CurrentStage.m_vChara[cell].m_nGraphicNo, 5);
            EXPECT_EQ(CurrentStage.m_vItem[cell].m_nGraphicNo, 6);
        }
        window_.reset();
    }
}

TEST_F(StageWindowTest, SpaceCyclesTheLayersAndRangeKeysNeedARange) {
    OpenStage(20, 15);
    MakeWindow();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Key(VK_SPACE);
        seen.push_back(StageEditState.m_nLayer);
    }
    // Four presses from layer 0 give 1, 2, 0, 1, so the run ends on layer 1, whose menu item and
    // button are checked.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_TRUE(MenuChecked(40055));
    EXPECT_EQ(ButtonState(40049), TBSTATE_ENABLED | TBSTATE_CHECKED);

    // A view-tools stub that records the name of each call, so the order of the range operations
    // can be compared.
    struct Tools : StageViewTools {
        std::vector<std::string> calls;
        void OnStageMouse(cStageEditorWindow&, UINT, WPARAM, LPARAM) override { calls.push_back("mouse"); }
        void TrackDrag(cStageEditorWindow&) override { calls.push_back("drag"); }
        void RecordUndoForEdit(cStageEditorWindow&) override { calls.push_back("undo"); }
        void CopyRange(cStageEditorWindow&) override { calls.push_back("copy"); }
        void ClearRange(cStageEditorWindow&) override { calls.push_back("clear"); }
        void FlipRangeCharas(cStageEditorWindow&) override { calls.push_back("flip"); }
    } tools;
    InstallStageViewTools(&tools);
    struct Row {
        int key;
        int cursorMode;
        std::vector<std::string> calls;
        int modified;
        int cursorAfter;
    };
    const Row rows[] = {
        {'D', 5, {"undo", "copy", "clear"}, 1, 2},  // back to the rectangle pen's cursor
        {'Q', 5, {"undo", "clear"}, 1, 5},
        {'R', 5, {"undo", "flip"}, 1, 5},
        {'D', 0, {}, 0, 0},
        {'Q', 2, {}, 0, 2},
        {'R', 3, {}, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(1, static_cast<char>(r.key)) + " in cursor mode " + std::to_string(r.cursorMode));
        tools.calls.clear();
        // Pen tool 2 sets the cursor mode that D falls back to.
        StageEditState.m_nPenTool = 2;
        StageEditState.m_nCursorMode = r.cursorMode;
        StageEditState.m_bStageModified = 0;
        Key(r.key);
        EXPECT_EQ(tools.calls, r.calls);
        EXPECT_EQ(StageEditState.m_bStageModified, r.modified);
        EXPECT_EQ(StageEditState.m_nCursorMode, r.cursorAfter);
    }
    tools.calls.clear();
    SendMessage(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    // The click gives "mouse" at once, and the refresh adds "drag".
    window_->Refresh();
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"mouse", "drag"}));
}

TEST_F(StageWindowTest, F5AndF7AskForTestPlay) {
    OpenStage(20, 15);
    MakeWindow();
    // The request reaches test play, which looks for the player in a folder
    // without one.
    TestPlayLink.programFolder = root_.string();
    for (int key : {VK_F5, VK_F7}) {
        platform::ClearShownMessageBoxes();
        Key(key);
        EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"エラー"})) << key;
        EXPECT_EQ(LastBoxText(), "ゲームプログラムが見つかりません！") << key;
    }
    // Cleared so that later tests do not look in this folder.
    TestPlayLink.programFolder.clear();
}

TEST_F(StageWindowTest, WheelScrollsByDirectionAndCtrl) {
    struct Row {
        int direction;
        bool ctrl;
        // Each step: direction 0 without Ctrl moves columns, +120 one column back, +240 two
        // columns back, and -120 or -480 one column forward. Ctrl or direction 1 switches the move
        // to rows, and both together switch it back to columns. Deltas of 60 and 119 do not move
        // at all.
        int delta;  // signed notches of 120
        int column, row;
    };
    // From column 5, row 5 of a 40 x 30 stage.
    const Row rows[] = {
        {0, false, 120, 4, 5},  {0, false, 240, 3, 5},  {0, false, -120, 6, 5}, {0, false, -480, 6, 5},
        {0, true, 120, 5, 4},   {0, true, -120, 5, 6},  {1, false, 120, 5, 4},  {1, false, -120, 5, 6},
        {1, true, 120, 4, 5},   {1, true, -240, 6, 5},  {0, false, 60, 5, 5},   {1, false, 119, 5, 5},
        {0, false, 1200, 6, 5},  // ten notches count as a backward turn
    };
    OpenStage(40, 30);
    MakeWindow();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.direction) + (r.ctrl ? " ctrl " : " ") + std::to_string(r.delta));
        SetScrollPos(window_->hScroll.hWnd, SB_CTL, 5, TRUE);
        SetScrollPos(window_->vScroll.hWnd, SB_CTL, 5, TRUE);
        // SB_ENDSCROLL makes the window take the new bar positions, which the asserts then
        // confirm.
        SendMessage(Wnd(), WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(window_->hScroll.hWnd));
        ASSERT_EQ(window_->ScrollColumn(), 5);
        ASSERT_EQ(window_->ScrollRow(), 5);
        StageWheelDirection = r.direction;
        const WORD keys = r.ctrl ? MK_CONTROL : 0;
        SendMessage(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(r.delta))),
                    MAKELPARAM(100, 100));
        EXPECT_EQ(window_->ScrollColumn(), r.column);
        EXPECT_EQ(window_->ScrollRow(), r.row);
    }
}

TEST_F(StageWindowTest, KeysScrollByCellsAndPages) {
    struct Row {
        int key;
        int column, row;
    };
    // From column 10, row 10 of a 60 x 50 stage; the view is 640 x 480: a
    // page is 20 columns or 15 rows.
    const Row rows[] = {{VK_LEFT, 9, 10}, {VK_RIGHT, 11, 10}, {VK_UP, 10, 9},  {VK_DOWN, 10, 11},
                        {VK_PRIOR, 10, 0}, {VK_NEXT, 10, 25}, {VK_HOME, 0, 10}, {VK_END, 30, 10}};
    OpenStage(60, 50);
    MakeWindow();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        SetScrollPos(window_->hScroll.hWnd, SB_CTL, 10, TRUE);
        SetScrollPos(window_->vScroll.hWnd, SB_CTL, 10, TRUE);
        SendMessage(Wnd(), WM_VSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(window_->vScroll.hWnd));
        Key(r.key);
        Pump();
        EXPECT_EQ(window_->ScrollColumn(), r.column);
        EXPECT_EQ(window_->ScrollRow(), r.row);
    }
}

TEST_F(StageWindowTest, OpensScrolledToThePlayer) {
    struct Row {
        int width, height;
        int px, py;  // -1: no player
        int column, row;
    };
    const Row rows[] = {
        {30, 20, 3, 2, 0, 0}, {30, 20, 29, 19, 10, 5}, {30, 20, 15, 10, 5, 3}, {30, 20, -1, -1, 0, 0},
        {16, 10, 15, 9, 0, 0},  // smaller than a screen
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.px) + "," + std::to_string(r.py));
        CurrentStage.SetDefaults();
        OpenStage(r.width, r.height);
        // The character at (0, 0) has control 1; where no player is placed, the view must still
        // open at 0, 0.
        PutChara(0, 0, 3, 1);  // a computer character is no player
        if (r.px >= 0) PutChara(r.px, r.py, 2, 0);
        MakeWindow();
        EXPECT_EQ(window_->ScrollColumn(), r.column);
        EXPECT_EQ(window_->ScrollRow(), r.row);
        EXPECT_EQ(GetScrollPos(window_->hScroll.hWnd, SB_CTL), r.column);
        EXPECT_EQ(GetScrollPos(window_->vScroll.hWnd, SB_CTL), r.row);
        window_.reset();
    }
}

TEST_F(StageWindowTest, RecordUndoEmptiesRedoAndFreeUndoDisablesBoth) {
    OpenStage(10, 8);
    MakeWindow();
    struct Step {
        std::function<void()> act;
        int undo, redo;
    };
    const Step steps[] = {
        {[&] { window_->RecordUndoForLayer(kLayerBlock); }, 1, 0},
        {[&] { window_->RecordUndoForLayer(kLayerItem); }, 2, 0},
        {[&] { Command(40011); }, 1, 1},
        {[&] { window_->RecordUndo(kMaskAll); }, 2, 0},
        {[&] { window_->FreeUndo(); }, 0, 0},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(StageEditState.m_nUndoCount, s.undo);
        EXPECT_EQ(StageEditState.m_nRedoCount, s.redo);
        EXPECT_EQ(ButtonState(40052), s.undo ? TBSTATE_ENABLED : 0);
        EXPECT_EQ(ButtonState(40053), s.redo ? TBSTATE_ENABLED : 0);
        EXPECT_EQ(MenuGrayed(40052), s.undo == 0);
        EXPECT_EQ(MenuGrayed(40053), s.redo == 0);
    }
    EXPECT_EQ(StageEditState.m_vUndoMask.size(), 0u);
}

TEST_F(StageWindowTest, StatusBarShowsTheCellUnderTheCursor) {
    OpenStage(60, 50);
    MakeWindow();
    SetScrollPos(window_->hScroll.hWnd, SB_CTL, 10, TRUE);
    SetScrollPos(window_->vScroll.hWnd, SB_CTL, 2, TRUE);
    // The view's (70, 40) is column 2, row 1 of the view.
    POINT origin{window_->view.left + 70, window_->view.top + 40};
    ClientToScreen(Wnd(), &origin);
    platform::SetCursorScreenPos(origin.x, origin.y);
    SendMessage(Wnd(), WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(window_->hScroll.hWnd));
    // Scroll positions 10 and 2 plus view cell (2, 1) give cell (10 + 2, 2 + 1) = (12, 3).
    EXPECT_EQ(platform::Cp932ToUtf8(platform::StatusBarText(window_->hStatusBar)), "座標 (12,3)");
}

// Palette windows made by a factory of plain dialogs, each window served by
// its own object.
class PaletteStub : public cDialog {
public:
    explicit PaletteStub(cStageEditorWindow& owner) {
        // Set before Setup creates the window, so Proc can attach this object to the first
        // messages, which arrive before the property exists.
        creating = this;
        classProc = &Proc;
        Setup(stage_editor::kDialogId, &owner, 1, owner.Group());
    }
    ~PaletteStub() override {
        if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    }
    void OnPaint() override { ++paints; }
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        // Finds the object through a window property, set from creating on the first message;
        // until an object is attached, messages get 0.
        auto* self = static_cast<PaletteStub*>(GetPropA(h, "PALETTE_STUB"));
        if (!self && creating) {
            self = creating;
            SetPropA(h, "PALETTE_STUB", self);
        }
        return self ? self->MsgProc(h, m, w, l) : 0;
    }
    static inline PaletteStub* creating = nullptr;
    int paints = 0;
};

TEST_F(StageWindowTest, PaletteWindowsShowByLayerAndVisibilityFlags) {
    OpenStage(20, 15);
    MakeWindow();
    // The factory ignores the slot index and makes a stub for every slot.
    InstallPaletteWindowFactory([](int, cStageEditorWindow& owner) -> cDialog* { return new PaletteStub(owner); });
    EditConfig.m_Placement[cEditConfig::kCharaGroups].m_nVisible = 0;
    window_->CreatePaletteWindows();
    auto visible = [&] {
        std::vector<int> out;
        for (int s = 0; s < cStageEditorWindow::kPaletteSlots; ++s)
            out.push_back(window_->Palette(s) && IsWindowVisible(window_->Palette(s)->hWnd) ? 1 : 0);
        return out;
    };
    // Slots 0 and 1 show on layer 0 while the group strip is off; after Space, slots 2 and 3 show
    // on layer 1, and turning on the group strip adds slot 4.
    EXPECT_EQ(visible(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0}));
    Key(VK_SPACE);
    EXPECT_EQ(visible(), (std::vector<int>{0, 0, 1, 1, 0, 0, 0}));
    Command(40150);  // the group strip on
    EXPECT_EQ(visible(), (std::vector<int>{0, 0, 1, 1, 1, 0, 0}));
    Key(VK_SPACE);
    // On layer 2, slots 5 and 6 show; turning the common palettes off then hides slot 5 and keeps
    // slot 6.
    EXPECT_EQ(visible(), (std::vector<int>{0, 0, 0, 0, 0, 1, 1}));
    window_->RedrawPalettes();
    // Only visible palettes are painted: slot 5 once, and slot 0, which is hidden, never.
    EXPECT_EQ(static_cast<PaletteStub*>(window_->Palette(5))->paints, 1);
    EXPECT_EQ(static_cast<PaletteStub*>(window_->Palette(0))->paints, 0);
    Command(40148);  // the common palettes off
    EXPECT_EQ(visible(), (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    window_->HideEditorWindows();
    EXPECT_EQ(visible(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    window_->ShowEditorWindows();
    EXPECT_EQ(visible(), (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    // Without a stage every palette stays hidden.
    StageEditState.m_bStageOpen = 0;
    window_->ShowEditorWindows();
    EXPECT_EQ(visible(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(StageWindowTest, MinimiseHidesTheEditorAndMinimisesTheApplication) {
    OpenStage(20, 15);
    MakeWindow();
    SendMessage(Wnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(window_->minimized, 1);
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsIconic(app_));
}

TEST_F(StageWindowTest, CloseAsksFirstAndEndsTheEditor) {
    struct Row {
        int answer;
        bool closed;
    };
    for (const Row& r : {Row{IDCANCEL, false}, Row{IDNO, true}}) {
        SCOPED_TRACE(r.answer);
        // The IDNO row needs the application window again, so it is rebuilt when an earlier row
        // destroyed it.
        if (!IsWindow(app_))
            app_ = AppWindowHandle = CreateWindowExA(0, "StageWindowTestApp", "Tessaly", WS_POPUP, 9999, 9999, 100,
                                                     100, nullptr, nullptr, nullptr, nullptr);
        appObject_.hWnd = app_;
        OpenStage(20, 15);
        StageEditState.m_bStageModified = 1;
        MakeWindow();
        HWND wnd = Wnd();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({r.answer});
        SendMessage(wnd, WM_CLOSE, 0, 0);
        // The stage is marked modified, so closing asks first. Cancel keeps both windows open,
        // while No closes the editor and the application window.
        EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"保存確認"});
        EXPECT_EQ(IsWindow(wnd) != 0, !r.closed);
        EXPECT_EQ(IsWindow(app_) != 0, !r.closed);
        if (r.closed) {
            // The placement is kept and the project options are written.
            EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kStageWindow].m_nStored, 1);
            EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kStageWindow].m_nWidth, 640);
            EXPECT_EQ(EditConfig.m_Placement[cEditConfig::kStageWindow].m_nHeight, 480);
            EXPECT_TRUE(fs::exists("data/PrjOption.dat"));
            EXPECT_EQ(StageWindow, nullptr);
        }
        window_.reset();
    }
}

TEST_F(StageWindowTest, ReopensAtTheStoredPlacement) {
    cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kStageWindow];
    place.m_nStored = 1;
    place.m_nX = 120;
    place.m_nY = 90;
    place.m_nWidth = 400;
    place.m_nHeight = 200;
    MakeWindow();
    // The stored 400 x 200 sets the view's size, and (120, 90) sets its position.
    EXPECT_EQ(window_->view.width, 400);
    EXPECT_EQ(window_->view.height, 200);
    POINT at = window_->GetPos();
    EXPECT_EQ(at.x, 120);
    EXPECT_EQ(at.y, 90);
}

// The record sheets open through the installed opener.
TEST_F(StageWindowTest, DatabaseOpensThroughTheSeamOrBeeps) {
    InstallRecordSheetOpener(nullptr);  // the editor's start-up may have installed its own
    OpenStage(20, 15);
    MakeWindow();
    int beeps = platform::MessageBeepCount();
    Command(40063);
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));

    struct Opener : RecordSheetOpener {
        std::vector<RecordSheet> opened;
        bool succeed = true;
        // Records which sheet was asked for and whether the owner window was already hidden during
        // the call; succeed decides what Open returns.
        bool Open(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup&) override {
            opened.push_back(sheet);
            hiddenWhileOpening = !IsWindowVisible(owner.hWnd);
            return succeed;
        }
        bool hiddenWhileOpening = false;
    } opener;
    InstallRecordSheetOpener(&opener);
    beeps = platform::MessageBeepCount();
    Command(40063);
    EXPECT_EQ(opener.opened, std::vector<RecordSheet>{RecordSheet::kDatabase});
    EXPECT_TRUE(opener.hiddenWhileOpening);
    // After a successful open the editor stays hidden until the sheet's hook calls
    // OnAnimeSetChanged below.
    EXPECT_FALSE(IsWindowVisible(Wnd()));  // until the database window's hook
    EXPECT_EQ(platform::MessageBeepCount(), beeps);
    window_->OnAnimeSetChanged();
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    // A sheet that cannot open gives the group back at once.
    opener.succeed = false;
    Command(40063);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    // The opener is a local object, so it is removed before its address outlives it.
    InstallRecordSheetOpener(nullptr);
}

TEST_F(StageWindowTest, RecordSheetHooksTakeTheEditedEntryAndReturnTheLayer) {
    OpenStage(20, 15);
    CurrentStage.m_vPaletteChara.resize(4);
    CurrentStage.m_vPaletteChara[3].m_nGraphicNo = 7;
    CurrentStage.m_vPaletteChara[3].m_nHP = 55;
    CommonPalette.m_vBlock.resize(3);
    CommonPalette.m_vBlock[2].m_nGraphicNo = 12;
    PrjOption.m_nDefKind[kCtxStagePlaced][1] = 2;
    PrjOption.m_nDefKind[kCtxCommonPlaced][0] = 1;
    MakeWindow();
    struct Row {
        std::function<void()> hook;
        int mode;
        int layerBefore, returnLayer;
        int layerAfter;
        std::function<void()> check;
    };
    const Row rows[] = {
        // A stage palette entry of the character layer.
        {[&] { window_->OnCharaDataEdited(); }, 1, 1, 1, 1,
         [] {
             EXPECT_EQ(StageEditState.m_vPatternChara[0].m_nGraphicNo, 7);
             EXPECT_EQ(StageEditState.m_vPatternChara[0].m_nHP, 55);
             EXPECT_EQ(StageEditState.m_vPatternChara[0].m_cInheritPalette, 2);
             EXPECT_EQ(StageEditState.m_vPatternChara[0].m_nInheritNo, 3);
         }},
        // A common palette entry of the block layer.
        {[&] { window_->OnBlockDataEdited(); }, 2, 0, 0, 0,
         [] {
             EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nGraphicNo, 12);
             EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_cInheritPalette, 1);
             EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nInheritNo, 2);
         }},
        // A placed cell edited from the item layer: back to the item layer.
        {[&] { window_->OnBlockDataEdited(); }, 0, 0, 2, 2, [] {}},
        {[&] { window_->OnItemDataEdited(); }, 0, 1, 2, 2, [] {}},
        // A default record: the layer stays.
        {[&] { window_->OnCharaDataEdited(); }, 3, 1, 0, 1, [] {}},
    };
    for (const Row& r : rows) {
        StageEditState.m_nSheetEditMode = r.mode;
        StageEditState.m_pEditChara = &CurrentStage.m_vPaletteChara[3];
        StageEditState.m_pEditBlock = &CommonPalette.m_vBlock[2];
        StageEditState.m_vPatternBlock.assign(1, cEdBlock());
        StageEditState.m_vPatternChara.assign(1, cEdChara());
        StageEditState.SwitchLayer(r.layerBefore);
        StageEditState.m_nReturnLayer = r.returnLayer;
        // Disables the group before each hook, so the enabled check proves the hook gives the
        // window back.
        WindowManager.Enable(0);
        r.hook();
        EXPECT_EQ(StageEditState.m_nLayer, r.layerAfter) << r.mode;
        EXPECT_TRUE(IsWindowEnabled(Wnd()));
        r.check();
    }
}

TEST_F(StageWindowTest, StageSettingsHookResizesTheScrollRangesAndTheHistory) {
    OpenStage(20, 15);
    MakeWindow();
    window_->RecordUndo(kMaskAll);
    ASSERT_TRUE(CurrentStage.SetSize(100, 40, 0, 0));
    // Depth 2 is read when the history is rebuilt, as the mask count checked below shows.
    CurrentStage.m_nUndoDepth = 2;
    WindowManager.Show(0);
    WindowManager.Enable(0);
    window_->OnStageSettingsChanged();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(window_->hScroll.hWnd, SB_CTL, &si);
    // A 100 x 40 stage gives ranges ending at 99 and 39; the pages stay at the 20 columns and 15
    // rows the view can show.
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 20u);
    GetScrollInfo(window_->vScroll.hWnd, SB_CTL, &si);
    EXPECT_EQ(si.nMax, 39);
    EXPECT_EQ(si.nPage, 15u);
    EXPECT_EQ(StageEditState.m_nUndoCount, 0);
    EXPECT_EQ(StageEditState.m_vUndoMask.size(), 2u);
    EXPECT_EQ(ButtonState(40052), 0);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

TEST_F(StageWindowTest, OtherHooksBringTheEditorBack) {
    OpenStage(20, 15);
    MakeWindow();
    // Emptied so the size check at the end can tell the hooks refilled it.
    CommonPalette.m_vBlock.clear();
    AppWindow.editMode = 1;
    const std::function<void()> hooks[] = {
        [&] { window_->OnWorldMapEditorClosed(); },
        [&] { window_->OnAnimeSetChanged(); },
        [&] { window_->OnSystemSettingsChanged(); },
        [&] { window_->OnProjectOptionChanged(); },
    };
    for (const auto& hook : hooks) {
        WindowManager.Show(0);
        WindowManager.Enable(0);
        hook();
        EXPECT_TRUE(IsWindowVisible(Wnd()));
        EXPECT_TRUE(IsWindowEnabled(Wnd()));
    }
    EXPECT_EQ(AppWindow.editMode, 0);  // the world map is no longer edited
    // The anime-set and system hooks normalise the common palette.
    EXPECT_GE(CommonPalette.m_vBlock.size(), 2u);
}

}  // namespace
}  // namespace stage_window_test

namespace stage_window_test {
namespace {

// Every handled message repaints the view: black without a stage, the grid
// and the screen-centre guides with one.
TEST_F(StageWindowTest, HandledMessagesRepaintTheView) {
    MakeWindow();
    auto& image = window_->DrawArea().image;
    ASSERT_EQ(image.Width(), 640);
    ASSERT_EQ(image.Height(), 480);
    // A marker fill whose pixels change only when the view is drawn. RGB(1, 2, 3) reads back as
    // 0x010203, so ColourAt puts red in the high byte.
    image.Fill(RGB(1, 2, 3));
    SendMessage(Wnd(), WM_KEYDOWN, 'X', 0);
    // Without a stage the whole view is black.
    EXPECT_EQ(image.ColourAt(304, 10), 0u);
    EXPECT_EQ(image.ColourAt(0, 0), 0u);

    OpenStage(20, 15);
    image.Fill(RGB(1, 2, 3));
    SendMessage(Wnd(), WM_KEYDOWN, 'X', 0);
    EXPECT_EQ(image.ColourAt(304, 10), 0xFF4020u);  // the screen-centre guide
    EXPECT_EQ(image.ColourAt(64, 10), 0xFFFFFFu);   // a grid line, clear of the cursor on cell (0, 0)
    // x = 40 falls between grid lines, so it stays black.
    EXPECT_EQ(image.ColourAt(40, 10), 0u);
    // A message the window leaves alone draws nothing.
    image.Fill(RGB(1, 2, 3));
    SendMessage(Wnd(), WM_USER + 77, 0, 0);
    EXPECT_EQ(image.ColourAt(304, 10), 0x010203u);
}

}  // namespace
}  // namespace stage_window_test

namespace stage_window_test {
namespace {

// The status bar's cell text, set once by every draw of the view.
int CountViewDraws(HWND statusBar, const std::function<void()>& action) {
    // Static, because the unary plus turns the captureless lambda into a plain window procedure,
    // which can reach only static storage. count is reset on each call.
    static int count = 0;
    static WNDPROC previous = nullptr;
    count = 0;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        statusBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == SB_SETTEXTA) ++count;
            return CallWindowProc(previous, h, m, w, l);
        })));
    action();
    // The original procedure is put back after the action, so later messages to the status bar are
    // not counted.
    SetWindowLongPtrA(statusBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    return count;
}

// A paint draws the view once, and a size-limits query leaves it as it is;
// other handled messages still draw it once.
TEST_F(StageWindowTest, PaintDrawsTheViewOnceAndALimitsQueryNotAtAll) {
    MakeWindow();
    OpenStage(20, 15);
    auto& image = window_->DrawArea().image;
    const HWND bar = window_->hStatusBar;
    ASSERT_NE(bar, nullptr);
    image.Fill(RGB(1, 2, 3));
    EXPECT_EQ(CountViewDraws(bar, [&] { SendMessage(Wnd(), WM_PAINT, 0, 0); }), 1);
    EXPECT_EQ(image.ColourAt(304, 10), 0xFF4020u);  // drawn: the screen-centre guide

    image.Fill(RGB(1, 2, 3));
    MINMAXINFO limits{};
    // A size-limits query must neither set the cell text nor touch the marker fill.
    EXPECT_EQ(CountViewDraws(bar, [&] { SendMessage(Wnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)); }),
              0);
    EXPECT_EQ(image.ColourAt(304, 10), 0x010203u);

    EXPECT_EQ(CountViewDraws(bar, [&] { SendMessage(Wnd(), WM_KEYDOWN, 'X', 0); }), 1);
    EXPECT_EQ(image.ColourAt(304, 10), 0xFF4020u);
}

}  // namespace
}  // namespace stage_window_test
