/*
 * Tests the stage editor's palette windows through the PaletteTest fixture. It covers window
 * titles, tool bars and menus; choosing entries by click as the drawing pattern; the frames around
 * selected and copied entries; the right-click entry menu and what its commands do to the common
 * and stage lists and to the copy state; the count dialog, pen buttons, scrolling, repaint
 * skipping and stored placements; and opening record sheets through an installed opener. Most
 * table tests run TearDown and SetUp between cases, so each case starts from freshly filled
 * palettes: common entries 0, 101 .. 106 and stage entries 0, 201 .. 204.
 */
#include "palette_fixture.h"

#include <functional>

#include "editor/app/record_sheet_seam.h"
#include "editor/model/prj_option.h"
#include "platform/win/frame_view.h"
#include "platform/win/status_bar.h"

namespace palette_test {
namespace {

// Gives a brace list a type, so it can stand as one argument in EXPECT_EQ and in the table rows.
std::vector<int> Seq(std::initializer_list<int> v) { return v; }

TEST_F(PaletteTest, SevenWindowsWithTheirTitlesToolBarsAndMenus) {
    OpenWithPalettes();
    // Slot order: common and stage block, common and stage character, the group strip, then common
    // and stage item.
    const char* const titles[] = {"[コモン]ブロックパレット", "[ステージ]ブロックパレット", "[コモン]キャラパレット",
                                  "[ステージ]キャラパレット", "キャラのグループ情報",         "[コモン]アイテムパレット",
                                  "[ステージ]アイテムパレット"};
    for (int slot = 0; slot < cStageEditorWindow::kPaletteSlots; ++slot) {
        cDialog* p = window_->Palette(slot);
        ASSERT_NE(p, nullptr) << slot;
        ASSERT_TRUE(IsWindow(p->hWnd)) << slot;
        char text[256] = {};
        GetWindowTextA(p->hWnd, text, sizeof text);
        EXPECT_EQ(platform::Cp932ToUtf8(text), titles[slot]) << slot;
    }
    // Block layer: the two block palettes show.
    EXPECT_TRUE(IsWindowVisible(Pal(0)->hWnd));
    EXPECT_TRUE(IsWindowVisible(Pal(1)->hWnd));
    EXPECT_FALSE(IsWindowVisible(Pal(0, 1)->hWnd));
    std::vector<int> ids;
    std::vector<std::string> tips;
    // Separators are recorded as 0, so their place in the bar is checked too.
    for (const TBBUTTON& b : platform::ToolbarButtons(Pal(1)->hToolBar)) ids.push_back(b.fsStyle & TBSTYLE_SEP ? 0 : b.idCommand);
    EXPECT_EQ(ids, Seq({40044, 40045, 40046, 40047, 40087, 0, 40139, 40140}));
    auto items = platform::MenuItems(GetMenu(Pal(0)->hWnd));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(platform::Cp932ToUtf8(items[0].text), "編集(&E)");
    auto edit = platform::MenuItems(items[0].sub);
    ASSERT_EQ(edit.size(), 2u);
    EXPECT_EQ(edit[0].id, 40088u);
    EXPECT_EQ(platform::Cp932ToUtf8(edit[0].text), "データ数の変更(&C)");
    EXPECT_EQ(edit[1].id, 40089u);
    EXPECT_EQ(platform::Cp932ToUtf8(edit[1].text), "データの移動(&M)");
    // Each window gets its own messages although all share one class.
    Click(Pal(1), 3);
    EXPECT_EQ(StageEditState.m_nSelectedPalette, 1);
    EXPECT_EQ(StageEditState.m_nSelectedEntry, 3);
    Click(Pal(0), 2);
    EXPECT_EQ(StageEditState.m_nSelectedPalette, 0);
    EXPECT_EQ(StageEditState.m_nSelectedEntry, 2);
}

TEST_F(PaletteTest, ClickMakesTheEntryThePatternWithTheProjectsInheritance) {
    OpenWithPalettes();
    // Inheritance for placed patterns comes from the project defaults on layer 0: kind 2 for stage
    // entries and 1 for common ones.
    PrjOption.m_nDefKind[kCtxStagePlaced][0] = 2;
    PrjOption.m_nDefKind[kCtxCommonPlaced][0] = 1;
    // A 3-wide pattern becomes 1 x 1 once an entry is clicked.
    StageEditState.m_nPatternWidth = 3;
    Click(Pal(1), 4);
    ASSERT_FALSE(StageEditState.m_vPatternBlock.empty());
    // Stage entry 4 has graphic 204 and becomes the pattern inheriting entry 4 with kind 2.
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nGraphicNo, 204);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_cInheritPalette, 2);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nInheritNo, 4);
    EXPECT_EQ(StageEditState.m_nPatternWidth, 1);
    EXPECT_EQ(StageEditState.m_nPatternHeight, 1);
    Click(Pal(0), 6);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nGraphicNo, 106);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_cInheritPalette, 1);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nInheritNo, 6);
    // Past the last entry nothing is chosen.
    Click(Pal(0), 7);
    // With the default count of 7, entries run 0 .. 6, so 7 is empty space and the selection stays
    // on 6.
    EXPECT_EQ(StageEditState.m_nSelectedEntry, 6);
    // The status bar names the chosen entry; the other window shows nothing
    // from its next repaint on.
    window_->RedrawPalettes();
    // The status bar shows the entry number and its name, E followed by graphic 106.
    EXPECT_EQ(platform::StatusBarText(Pal(0)->hStatusBar), "6 : E106");
    EXPECT_EQ(platform::StatusBarText(Pal(1)->hStatusBar), "");
}

TEST_F(PaletteTest, SelectedAndCopiedEntriesAreFramed) {
    OpenWithPalettes(20, 5);
    // Right-click mode 1 opens the entry menu, whose copy command marks entry 9.
    StageEditState.m_nRightClickMode = 1;
    RightClick(Pal(0), 9, kCmdEntryCopy);
    Click(Pal(0), 2);
    Pal(0)->OnPaint();
    // Entries are 32-pixel squares, eight to a row.
    const cMemDC& dc = static_cast<cCtrlPicture*>(Pal(0)->picture)->image;
    // Entry 2: column 2, row 0, a solid frame; entry 9: column 1, row 1,
    // dotted; entry 4 unframed (no picture sheets: black).
    EXPECT_EQ(dc.ColourAt(64, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dc.ColourAt(70, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dc.ColourAt(80, 16) & 0xFFFFFF, 0u);
    int white = 0;
    // Along entry 9's left edge (x 32, y 32 .. 63), more than 4 but fewer than all 32 pixels are
    // white.
    for (int y = 32; y < 64; ++y) white += (dc.ColourAt(32, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 4);
    EXPECT_LT(white, 32);  // dotted
    // Entry 4 starts at x 128, column 4.
    EXPECT_EQ(dc.ColourAt(128, 10) & 0xFFFFFF, 0u);
}

// The entry menu: command x common or stage x copy state.
TEST_F(PaletteTest, EntryMenuCommands) {
    // srcCmd runs first on srcEntry of palette srcStage, then cmd runs on entry of palette stage.
    // held and copied are the copy state afterwards; copied -2 means it is not checked.
    struct Case {
        const char* name;
        int srcStage, srcEntry;
        WORD srcCmd;  // 0: no copy made first
        int stage, entry;
        WORD cmd;
        std::vector<int> common, stagePalette;
        int held, copied;
    } cases[] = {
        {"copy then new before it", 0, 5, kCmdEntryCopy, 0, 3, kCmdEntryNew,
         Seq({0, 101, 102, kDefaultGraphic, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 1, 6},
        {"copy then new after it", 0, 2, kCmdEntryCopy, 0, 4, kCmdEntryNew,
         Seq({0, 101, 102, 103, kDefaultGraphic, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 1, 2},
        {"copy, insert into the stage palette", 0, 5, kCmdEntryCopy, 1, 2, kCmdEntryInsertCopy,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 201, 105, 202, 203, 204}), 1, 5},
        {"cut common, insert into the stage palette", 0, 2, kCmdEntryCut, 1, 1, kCmdEntryInsertCopy,
         Seq({0, 101, 103, 104, 105, 106}), Seq({0, 102, 201, 202, 203, 204}), 0, -2},
        {"cut, insert later in the same palette", 0, 2, kCmdEntryCut, 0, 5, kCmdEntryInsertCopy,
         Seq({0, 101, 103, 104, 102, 105, 106}), Seq({0, 201, 202, 203, 204}), 0, -2},
        {"cut, insert earlier in the same palette", 0, 5, kCmdEntryCut, 0, 2, kCmdEntryInsertCopy,
         Seq({0, 101, 105, 102, 103, 104, 106}), Seq({0, 201, 202, 203, 204}), 0, -2},
        {"copy stage, paste into common", 1, 3, kCmdEntryCopy, 0, 1, kCmdEntryPaste,
         Seq({0, 203, 102, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 1, 3},
        {"paste of a cut is not offered", 1, 3, kCmdEntryCut, 0, 1, kCmdEntryPaste,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 1, 3},
        {"paste without a copy is not offered", 0, 0, 0, 0, 1, kCmdEntryPaste,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 0, -2},
        {"delete the copied entry", 0, 5, kCmdEntryCopy, 0, 5, kCmdEntryDelete,
         Seq({0, 101, 102, 103, 104, 106}), Seq({0, 201, 202, 203, 204}), 0, -2},
        {"delete before the copied entry", 0, 5, kCmdEntryCopy, 0, 2, kCmdEntryDelete,
         Seq({0, 101, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 1, 4},
        {"delete in the other palette", 0, 3, kCmdEntryCopy, 1, 1, kCmdEntryDelete,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 202, 203, 204}), 1, 3},
        {"copy to the end", 0, 5, kCmdEntryCopy, 1, 2, kCmdEntryCopyAtEnd,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204, 105}), 1, 5},
        {"new at the end", 0, 0, 0, 1, 2, kCmdEntryNewAtEnd,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204, kDefaultGraphic}), 0, -2},
        {"new at the end from entry 0", 0, 0, 0, 0, 0, kCmdEntryNewAtEnd,
         Seq({0, 101, 102, 103, 104, 105, 106, kDefaultGraphic}), Seq({0, 201, 202, 203, 204}), 0, -2},
        {"entry 0 is never deleted", 0, 0, 0, 0, 0, kCmdEntryDelete,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 0, -2},
        {"entry 0 is never copied", 0, 0, 0, 0, 0, kCmdEntryCopy,
         Seq({0, 101, 102, 103, 104, 105, 106}), Seq({0, 201, 202, 203, 204}), 0, -2},
    };
    // Worked example, "cut, insert later in the same palette": cutting 102 from 0, 101 .. 106 and
    // inserting at 5 gives 0, 101, 103, 104, 102, 105, 106, and the cut is used up (held 0). The
    // copied index follows edits: a new entry at 3 moves a copied 5 to 6, and deleting entry 2
    // moves it to 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithPalettes();
        // Menu mode, so right clicks open the entry menu; switching to it also drops any held
        // copy.
        Cmd(Pal(0), kCmdRightMenu);
        if (c.srcCmd) RightClick(Pal(c.srcStage), c.srcEntry, c.srcCmd);
        RightClick(Pal(c.stage), c.entry, c.cmd);
        EXPECT_EQ(Graphics(CommonPalette.m_vBlock), c.common);
        EXPECT_EQ(Graphics(CurrentStage.m_vPaletteBlock), c.stagePalette);
        EXPECT_EQ(StageEditState.m_bCopyHeld, c.held);
        if (c.copied != -2) {
            EXPECT_EQ(StageEditState.m_nCopiedEntry, c.copied);
        }
        TearDown();
        SetUp();
    }
}

// enabled lists the ids of the menu's nine items that are left enabled, in menu order.
TEST_F(PaletteTest, EntryMenuOffersByEntryAndCopyState) {
    struct Case {
        int entry;
        WORD copyFirst;
        std::vector<int> enabled;
    } cases[] = {
        {0, 0, Seq({40152})},
        {0, kCmdEntryCopy, Seq({40151, 40152})},
        {3, 0, Seq({40141, 40142, 40143, 40146, 40145, 40152})},
        {3, kCmdEntryCopy, Seq({40141, 40142, 40143, 40144, 40147, 40146, 40145, 40151, 40152})},
        {3, kCmdEntryCut, Seq({40141, 40142, 40143, 40147, 40146, 40145, 40151, 40152})},
    };
    OpenWithPalettes();
    for (const Case& c : cases) {
        // entry and copyFirst folded into one trace number.
        SCOPED_TRACE(c.entry * 100000 + c.copyFirst);
        // Going back to menu mode drops the copy left by the previous case, so only copyFirst
        // decides the copy state.
        Cmd(Pal(1), kCmdRightMenu);
        if (c.copyFirst) RightClick(Pal(0), 2, c.copyFirst);
        // Choice 0 dismisses the menu; it is opened here only to be read.
        RightClick(Pal(1), c.entry, 0);
        std::vector<int> enabled;
        for (const auto& item : platform::LastPopupMenu().items)
            if (!(item.flags & MF_GRAYED)) enabled.push_back(static_cast<int>(item.id));
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(platform::LastPopupMenu().items.size(), 9u);
    }
    auto items = platform::LastPopupMenu().items;
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(platform::Cp932ToUtf8(items[4].text), "コピーしたデータを挿入");
    EXPECT_EQ(platform::Cp932ToUtf8(items[8].text), "末尾へ新規作成");
}

TEST_F(PaletteTest, PastedEntryDropsInheritanceFromItsOwnKindOfPalette) {
    // Stage entry 3 (graphic 203) gets inheritance kind from entry 2, is copied, and is pasted
    // over entry 1 of the chosen palette. expected is the pasted entry's kind: into the stage
    // palette, kind 2 is dropped and kind 1 kept; into the common palette, both are dropped.
    struct Case {
        int into;  // 0 common, 1 stage
        int kind, expected;
    } cases[] = {{1, 2, 0}, {1, 1, 1}, {0, 1, 0}, {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.into * 10 + c.kind);
        OpenWithPalettes();
        CurrentStage.m_vPaletteBlock[3].m_cInheritPalette = static_cast<std::int8_t>(c.kind);
        CurrentStage.m_vPaletteBlock[3].m_nInheritNo = 2;
        Cmd(Pal(0), kCmdRightMenu);
        RightClick(Pal(1), 3, kCmdEntryCopy);
        RightClick(Pal(c.into), 1, kCmdEntryPaste);
        const cEdBlock& pasted = c.into ? CurrentStage.m_vPaletteBlock[1] : CommonPalette.m_vBlock[1];
        EXPECT_EQ(pasted.m_nGraphicNo, 203);
        EXPECT_EQ(pasted.m_cInheritPalette, c.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(PaletteTest, DeletingTheSelectedEntryMakesEntryZeroThePattern) {
    OpenWithPalettes();
    Cmd(Pal(0), kCmdRightMenu);
    // Deleting entry 4 leaves entry 0, graphic 0, both selected and as the pattern.
    RightClick(Pal(0), 4, kCmdEntryDelete);
    EXPECT_EQ(StageEditState.m_nSelectedEntry, 0);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nGraphicNo, 0);
    // A selected entry after the deleted one moves down with its record.
    Click(Pal(0), 5);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nGraphicNo, 106);
    RightClick(Pal(0), 1, kCmdEntryDelete);
    EXPECT_EQ(StageEditState.m_nSelectedEntry, 0);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nGraphicNo, 0);
}

TEST_F(PaletteTest, NewStagePaletteEntriesInheritByTheProjectDefault) {
    // 12 common entries, so common entry 2 exists with the name E102.
    OpenWithPalettes(12, 5);
    PrjOption.m_nDefKind[kCtxStage][0] = 1;
    // Only inheritance group 0 is on by default for new stage entries.
    PrjOption.m_bbDefInherit[kCtxStage][0].assign(cEdBlock::kInheritGroups, 0);
    PrjOption.m_bbDefInherit[kCtxStage][0][0] = 1;  // the name
    Cmd(Pal(1), kCmdRightMenu);
    // The new stage entry 2 inherits kind 1 from entry 2. Its name E102 comes through the
    // inherited group from common entry 2, while its graphic, not inherited, is the project
    // default 999.
    RightClick(Pal(1), 2, kCmdEntryNew);
    const cEdBlock& made = CurrentStage.m_vPaletteBlock[2];
    EXPECT_EQ(made.m_cInheritPalette, 1);
    EXPECT_EQ(made.m_nInheritNo, 2);
    EXPECT_EQ(made.m_strName, "E102");
    EXPECT_EQ(made.m_nGraphicNo, kDefaultGraphic);
    // A common palette entry inherits nothing.
    RightClick(Pal(0), 2, kCmdEntryNew);
    EXPECT_EQ(CommonPalette.m_vBlock[2].m_cInheritPalette, 0);
}

TEST_F(PaletteTest, ChangingTheCountResizesAndRefreshesInheritance) {
    // typed is the new count without entry 0; Cancel (ok false) leaves the list alone.
    struct Case {
        int isStage;
        const char* typed;
        bool ok;
        int size;
        int stageModified, paletteModified;
    } cases[] = {
        {1, "11", true, 12, 1, 0}, {1, "4", true, 5, 1, 0}, {1, "30", false, 10, 0, 0}, {0, "2", true, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A stage list of 10 and a common list of 14, so the dialog opens showing 9 or 13, the
        // count without entry 0.
        OpenWithPalettes(14, 10);
        PrjOption.m_nDefKind[kCtxStage][0] = 1;
        PrjOption.m_bbDefInherit[kCtxStage][0].assign(cEdBlock::kInheritGroups, 0);
        PrjOption.m_bbDefInherit[kCtxStage][0][0] = 1;
        StageEditState.m_bStageModified = 0;
        StageEditState.m_bPaletteModified = 0;
        StageEditState.m_bCopyHeld = 1;
        int shown = -1;
        platform::AddDialogScript([&](HWND h) {
            char text[32] = {};
            GetDlgItemTextA(h, kIdInputEdit, text, sizeof text);
            shown = std::atoi(text);
            HWND edit = GetDlgItem(h, kIdInputEdit);
            SendMessage(edit, EM_SETSEL, 0, -1);
            platform::UserTypeText(edit, c.typed);
            platform::UserClick(GetDlgItem(h, c.ok ? kIdEdOk : kIdEdCancel));
        });
        Cmd(Pal(c.isStage), kCmdChangeCount);
        EXPECT_EQ(shown, c.isStage ? 9 : 13);
        const auto& list = c.isStage ? CurrentStage.m_vPaletteBlock : CommonPalette.m_vBlock;
        EXPECT_EQ(static_cast<int>(list.size()), c.size);
        // A change to the stage list marks the stage modified; a change to the common list marks
        // the palette.
        EXPECT_EQ(StageEditState.m_bStageModified, c.stageModified);
        EXPECT_EQ(StageEditState.m_bPaletteModified, c.paletteModified);
        // OK drops the held copy; Cancel keeps it.
        EXPECT_EQ(StageEditState.m_bCopyHeld, c.ok ? 0 : 1);
        // Grown stage list: new entries 10 and 11 get the default graphic and, by the project
        // default, inherit from common entries 10 and 11, named E110 and E111. Entry 9 keeps 209.
        if (c.isStage && c.size == 12) {
            for (int i : {10, 11}) {
                EXPECT_EQ(list[static_cast<std::size_t>(i)].m_nGraphicNo, kDefaultGraphic);
                EXPECT_EQ(list[static_cast<std::size_t>(i)].m_cInheritPalette, 1);
                EXPECT_EQ(list[static_cast<std::size_t>(i)].m_nInheritNo, i);
                EXPECT_EQ(list[static_cast<std::size_t>(i)].m_strName, "E" + std::to_string(100 + i));
            }
            EXPECT_EQ(list[9].m_nGraphicNo, 209);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PaletteTest, ToolButtonsSetThePenAndFollowInBothWindowsOfTheKind) {
    OpenWithPalettes();
    auto checked = [](cPaletteWindow* p, WORD id) {
        return (SendMessage(p->hToolBar, TB_GETSTATE, id, 0) & TBSTATE_CHECKED) != 0;
    };
    EXPECT_TRUE(checked(Pal(0), kCmdPenNormal));
    Cmd(Pal(0), kCmdPenFill);
    // The fill button sets pen tool 3 and shows as checked in both block windows.
    EXPECT_EQ(StageEditState.m_nPenTool, 3);
    EXPECT_TRUE(checked(Pal(0), kCmdPenFill));
    EXPECT_TRUE(checked(Pal(1), kCmdPenFill));
    EXPECT_FALSE(checked(Pal(1), kCmdPenNormal));
    StageEditState.m_bCopyHeld = 1;
    // Right-menu mode also drops the held copy.
    Cmd(Pal(1), kCmdRightMenu);
    EXPECT_EQ(StageEditState.m_nRightClickMode, 1);
    EXPECT_EQ(StageEditState.m_bCopyHeld, 0);
    EXPECT_TRUE(checked(Pal(0), kCmdRightMenu));
    EXPECT_FALSE(checked(Pal(0), kCmdRightEdit));
    // A layer switch presses the new layer's buttons.
    Key(VK_SPACE);
    // Space moves to layer 1, whose character windows already show the fill pen and menu mode.
    EXPECT_TRUE(checked(Pal(0, 1), kCmdPenFill));
    EXPECT_TRUE(checked(Pal(1, 1), kCmdRightMenu));
    EXPECT_FALSE(checked(Pal(1, 1), kCmdPenNormal));
}

TEST_F(PaletteTest, KeysAndCommandsReachTheStageWindow) {
    OpenWithPalettes();
    // One undo step, so the undo and redo commands have something to move.
    window_->RecordUndo(kMaskAll);
    ASSERT_EQ(StageEditState.m_nUndoCount, 1);
    Cmd(Pal(1), 40011);  // undo
    EXPECT_EQ(StageEditState.m_nUndoCount, 0);
    EXPECT_EQ(StageEditState.m_nRedoCount, 1);
    Cmd(Pal(0), 40010);  // redo
    EXPECT_EQ(StageEditState.m_nRedoCount, 0);
    // Space in a palette or in the strip steps the layer as in the stage window: 0 to 1, then 1 to
    // 2.
    SendMessage(Pal(0)->hWnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(StageEditState.m_nLayer, 1);
    SendMessage(Strip()->hWnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(StageEditState.m_nLayer, 2);
    // The strip cannot be closed.
    SendMessage(Strip()->hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(Strip()->hWnd));
}

TEST_F(PaletteTest, WheelAndResizeKeepTheScrollInTheContent) {
    // 100 entries in rows of 8 make 13 rows, so a 4-row view can scroll its top row down to 13 - 4
    // = 9.
    OpenWithPalettes(100, 5);  // 13 rows
    cPaletteWindow* p = Pal(0);
    p->Resize(256, 4 * 32);
    SendMessage(p->hWnd, WM_SIZE, 0, 0);
    EXPECT_EQ(p->ScrollTop(), 0);
    auto wheel = [&](int delta) {
        // -120 is one notch down, which moves the top row by one.
        SendMessage(p->hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
    };
    wheel(-120);
    EXPECT_EQ(p->ScrollTop(), 1);
    wheel(-120);
    EXPECT_EQ(p->ScrollTop(), 2);
    wheel(120);
    EXPECT_EQ(p->ScrollTop(), 1);
    wheel(-120);
    wheel(-120);
    wheel(-120);
    // With the top row at 4, point (40, 10) is column 1 of the first visible row: entry 4 * 8 + 1
    // = 33.
    EXPECT_EQ(p->ScrollTop(), 4);
    // The entry under the cursor counts the scrolled rows.
    EXPECT_EQ(p->EntryAt(40, 10), 33);
    // Taller than the rest of the content: the top row comes back.
    p->Resize(256, 12 * 32);
    // A 12-row view leaves 13 - 12 = 1 row to scroll, so top row 4 is held to 1.
    SendMessage(p->hWnd, WM_SIZE, 0, 0);
    EXPECT_EQ(p->ScrollTop(), 1);
}

// The idle tick repaints every palette; a repaint that would draw what the
// window shows already hands no frame over, and each thing the picture
// depends on, changed, shows at once.
TEST_F(PaletteTest, RepaintsShowEveryChangeAndSkipTheSamePicture) {
    OpenWithPalettes(20, 5);
    cPaletteWindow* p = Pal(0);
    auto* area = static_cast<cCtrlPicture*>(p->picture);
    cStageEditState& s = StageEditState;
    const std::uint32_t blue = 0x0000C8, green = 0x00C800, white = 0xFFFFFF;
    // Common block entries 1 .. 19 show graphics 101 .. 119 from a blue sheet;
    // entry 4 is selected.
    auto baseline = [&] {
        Fill(CommonPalette.m_vBlock, 20, 100);
        ASSERT_EQ(StdPictures[kPicBlock].Create(256, 480, 32, 0), 1);
        StdPictures[kPicBlock].Fill(RGB(0, 0, 200));
        s.m_nLayer = 0;
        s.m_nSelectedPalette = 0;
        s.m_nSelectedEntry = 4;
        s.m_bCopyHeld = 0;
        p->OnPaint();
    };
    // centre is the middle of an entry; top is the middle of its top edge, where a frame is drawn.
    auto centre = [](int entry) { return POINT{entry % 8 * 32 + 16, entry / 8 * 32 + 16}; };
    auto top = [](int entry) { return POINT{entry % 8 * 32 + 16, entry / 8 * 32}; };
    struct Case {
        const char* what;
        std::function<void()> change;
        POINT at;
        std::uint32_t colour;
        bool repainted;
    } cases[] = {
        {"nothing", [] {}, centre(2), blue, false},
        {"an entry's graphic", [] { CommonPalette.m_vBlock[3].m_nGraphicNo = 0; }, centre(3), 0, true},
        {"the sheet's pixels", [] { StdPictures[kPicBlock].Fill(RGB(0, 200, 0)); }, centre(2), green, true},
        {"the selected entry", [&] { s.m_nSelectedEntry = 6; }, top(6), white, true},
        {"the layer", [&] { s.m_nLayer = 1; }, top(4), blue, true},
        {"the copied entry",
         [&] {
             s.m_bCopyHeld = 1;
             s.m_nCopiedPalette = 0;
             s.m_nCopiedEntry = 5;
         },
         POINT{5 * 32, 0}, white, true},
        {"the entry count", [] { CommonPalette.m_vBlock.resize(3); }, centre(7), 0, true},
    };
    // Each case starts from the same painted picture, so the "nothing" case presents no frame.
    for (const Case& c : cases) {
        baseline();
        const int frames = platform::PresentedFrameCount(area->hWnd);
        // In "the layer" case, on layer 1 the selected entry 4 of this block palette is drawn
        // without a frame, so its top edge shows blue.
        c.change();
        p->OnPaint();
        EXPECT_EQ(platform::PresentedFrameCount(area->hWnd) - frames, c.repainted ? 1 : 0) << c.what;
        const auto shown = platform::LatestFrame(area->hWnd);
        ASSERT_TRUE(shown) << c.what;
        // Frames are 256 pixels wide, so pixel (x, y) sits at y * 256 + x.
        EXPECT_EQ(shown->pixels[static_cast<std::size_t>(c.at.y) * 256 + c.at.x], c.colour) << c.what;
        // What the window shows is what a full repaint draws.
        area->image.Touch();
        p->OnPaint();
        EXPECT_EQ(area->image.ToRgb(), platform::LatestFrame(area->hWnd)->pixels) << c.what;
        EXPECT_EQ(area->image.ToRgb(), shown->pixels) << c.what;
    }
    // The blue sheet made by baseline is destroyed before the test ends.
    StdPictures[kPicBlock].Destroy();
}

TEST_F(PaletteTest, PlacementsAreStoredAndUsedAgain) {
    OpenWithPalettes(40, 5);
    // Without a placement: (40 - 1) / 8 rows; a stage palette of one row
    // is held to it.
    EXPECT_EQ(Pal(0)->view.height, 128);
    // (40 - 1) / 8 = 4 rows of 32 pixels gives 128; (5 - 1) / 8 = 0 is raised to one row, 32.
    EXPECT_EQ(Pal(1)->view.height, 32);
    cPaletteWindow* p = Pal(0);
    p->Move(300, 200);
    p->Resize(256, 96);
    window_->CreatePaletteWindows();  // the old ones go, storing their places
    const cEditConfigSub& place = EditConfig.m_Placement[cEditConfig::kCommonBlocks];
    EXPECT_EQ(place.m_nStored, 1);
    EXPECT_EQ(place.m_nX, 300);
    EXPECT_EQ(place.m_nY, 200);
    EXPECT_EQ(place.m_nHeight, 96);
    // The new window opens at the stored place and with the stored height.
    POINT at = Pal(0)->GetPos();
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(at.y, 200);
    EXPECT_EQ(Pal(0)->view.height, 96);
}

TEST_F(PaletteTest, EntriesOpenTheirRecordSheetThroughTheSeam) {
    // Records each sheet asked for instead of opening one, and reports success.
    struct Opener : RecordSheetOpener {
        std::vector<RecordSheet> opened;
        bool Open(RecordSheet sheet, cStageEditorWindow&, cWindowGroup&) override {
            opened.push_back(sheet);
            return true;
        }
    } opener;
    // Installed for this test and removed at its end, before the local opener goes out of scope.
    InstallRecordSheetOpener(&opener);
    struct Case {
        int isStage, kind, mode, entry;
        WORD choice;
        std::vector<RecordSheet> opened;
        // sheetMode is the state's sheet edit mode afterwards: 1 from a stage palette, 2 from a
        // common one, 0 when nothing opened.
        int sheetMode, stageModified, paletteModified, held;
    } cases[] = {
        // Right click in edit mode: the sheet of the entry's kind.
        {1, 0, 0, 3, 0, {RecordSheet::kBlockData}, 1, 1, 0, 1},
        {0, 1, 0, 2, 0, {RecordSheet::kCharaData}, 2, 1, 0, 1},
        {0, 2, 0, 0, 0, {}, 0, 1, 0, 1},  // entry 0 is never edited
        // "編集" of the entry menu; the copy state goes.
        {0, 2, 1, 4, kCmdEntryEdit, {RecordSheet::kItemData}, 2, 0, 1, 0},
        {1, 1, 1, 1, kCmdEntryEdit, {RecordSheet::kCharaData}, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isStage * 100 + c.kind * 10 + c.mode);
        OpenWithPalettes();
        opener.opened.clear();
        // The layer is set to the palette's kind before the mode command and the click.
        StageEditState.SetLayer(c.kind);
        Cmd(Pal(c.isStage, c.kind), c.mode ? kCmdRightMenu : kCmdRightEdit);
        StageEditState.m_nSheetEditMode = 0;
        StageEditState.m_bStageModified = 0;
        StageEditState.m_bPaletteModified = 0;
        // Flags are reset and a copy is held, so the case's values show what the click alone
        // changed.
        StageEditState.m_bCopyHeld = 1;
        RightClick(Pal(c.isStage, c.kind), c.entry, c.choice);
        EXPECT_EQ(opener.opened, c.opened);
        EXPECT_EQ(StageEditState.m_nSheetEditMode, c.sheetMode);
        EXPECT_EQ(StageEditState.m_bStageModified, c.stageModified);
        EXPECT_EQ(StageEditState.m_bPaletteModified, c.paletteModified);
        EXPECT_EQ(StageEditState.m_bCopyHeld, c.held);
        if (!c.opened.empty()) {
            EXPECT_EQ(StageEditState.m_nSelectedEntry, c.entry);
            const std::size_t at = static_cast<std::size_t>(c.entry);
            const PaletteLists lists =
                c.isStage ? PaletteLists{&CurrentStage.m_vPaletteBlock, &CurrentStage.m_vPaletteChara,
                                         &CurrentStage.m_vPaletteItem}
                          : PaletteLists{&CommonPalette.m_vBlock, &CommonPalette.m_vChara, &CommonPalette.m_vItem};
            const void* edited = c.kind == 0   ? static_cast<const void*>(StageEditState.m_pEditBlock)
                                 : c.kind == 1 ? static_cast<const void*>(StageEditState.m_pEditChara)
                                               : static_cast<const void*>(StageEditState.m_pEditItem);
            const void* entry = c.kind == 0   ? static_cast<const void*>(&(*lists.blocks)[at])
                                : c.kind == 1 ? static_cast<const void*>(&(*lists.charas)[at])
                                              : static_cast<const void*>(&(*lists.items)[at]);
            // The sheet edits the palette element in place: the state's edit pointer is that
            // element's address.
            EXPECT_EQ(edited, entry);
        }
        TearDown();
        SetUp();
    }
    InstallRecordSheetOpener(nullptr);
}

}  // namespace
}  // namespace palette_test
