// The placement tools of the stage view, driven through the stage window's
// mouse and key messages with the cursor and the buttons set as the window
// system would report them.
#include <algorithm>
#include <functional>
#include <map>

#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_view_tools.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

inline cEdItem Item(int graphic) {
    cEdItem i;
    i.m_nGraphicNo = static_cast<std::int16_t>(graphic);
    return i;
}

class StageToolsTest : public StageWindowTest {
public:
    void SetUp() override {
        StageWindowTest::SetUp();
        tools().SetVisitedAllocator(nullptr);
        InstallStageViewTools(&tools());
    }
    void TearDown() override {
        tools().SetVisitedAllocator(nullptr);
        InstallRecordSheetOpener(nullptr);
        StageWindowTest::TearDown();
    }
    static cStageViewTools& tools() { return StageViewToolsInstance(); }

    // An open stage and its window with the pen, the layer and a pattern of
    // blocks, characters or items given by graphic numbers.
    void Open(int width, int height, int pen = 0, int layer = 0) {
        OpenStage(width, height);
        MakeWindow();
        StageEditState.SetLayer(layer);
        StageEditState.SetPenMode(pen);
    }
    static void BlockPattern(int width, int height, std::vector<int> graphics) {
        StageEditState.m_nPatternWidth = width;
        StageEditState.m_nPatternHeight = height;
        StageEditState.m_vPatternBlock.clear();
        for (int g : graphics) StageEditState.m_vPatternBlock.push_back(Block(g));
    }
    // The cursor over a cell of the view (scrolled to 0, 0), then the message
    // with the buttons held as wParam says.
    void Mouse(UINT msg, int column, int row, WPARAM buttons) {
        MoveCursor(column * 32 + 8, row * 32 + 8);
        SetButtons(buttons);
        SendMessage(Wnd(), msg, buttons, MAKELPARAM(column * 32 + 8, row * 32 + 8));
    }
    // The cursor at a position in view coordinates (may lie outside).
    void MoveCursor(int x, int y) {
        POINT p{window_->view.left + x, window_->view.top + y};
        ClientToScreen(Wnd(), &p);
        platform::SetCursorScreenPos(p.x, p.y);
    }
    static void SetButtons(WPARAM buttons) {
        platform::SetKeyDown(VK_LBUTTON, (buttons & MK_LBUTTON) != 0);
        platform::SetKeyDown(VK_RBUTTON, (buttons & MK_RBUTTON) != 0);
    }
    static void Shift(bool down) { platform::SetKeyDown(VK_SHIFT, down); }
    // The block graphics of a rectangle of cells, row by row.
    std::vector<int> Blocks(int left, int top, int width, int height) const {
        std::vector<int> out;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) out.push_back(BlockAt(x, y));
        return out;
    }
    static int CharaAt(int x, int y) {
        return CurrentStage.m_vChara[static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x)].m_nGraphicNo;
    }
    static int ItemAt(int x, int y) {
        return CurrentStage.m_vItem[static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x)].m_nGraphicNo;
    }
    static void PutItem(int x, int y, int graphic) {
        CurrentStage.m_vItem.Set(static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x), Item(graphic));
    }
    static int CountBlocks(int graphic) {
        int n = 0;
        for (std::size_t i = 0; i < CurrentStage.m_vBlock.size(); ++i) n += CurrentStage.m_vBlock[i].m_nGraphicNo == graphic;
        return n;
    }
    // The cells holding a player character.
    static std::vector<std::pair<int, int>> Players() {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < CurrentStage.m_nHeight; ++y)
            for (int x = 0; x < CurrentStage.m_nWidth; ++x) {
                const cEdChara& c = CurrentStage.m_vChara[static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x)];
                if (c.m_nGraphicNo != 0 && c.m_cControl == 0) out.emplace_back(x, y);
            }
        return out;
    }
};

TEST_F(StageToolsTest, NormalPenStampsThePatternCutAtTheStageEdge) {
    Open(20, 15);
    BlockPattern(3, 2, {1, 2, 3, 4, 5, 6});
    // At the last column only the first pattern column fits.
    Mouse(WM_LBUTTONDOWN, 19, 5, MK_LBUTTON);
    EXPECT_EQ(Blocks(17, 5, 3, 2), (std::vector<int>{0, 0, 1, 0, 0, 4}));
    EXPECT_EQ(StageEditState.m_nUndoCount, 1);
    EXPECT_EQ(StageEditState.m_vUndoMask[0], kMaskAll);
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
    // Moving with the button held stamps again; without it nothing happens.
    Mouse(WM_MOUSEMOVE, 2, 1, MK_LBUTTON);
    EXPECT_EQ(Blocks(2, 1, 3, 2), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Mouse(WM_LBUTTONUP, 2, 1, 0);
    Mouse(WM_MOUSEMOVE, 10, 10, 0);
    EXPECT_EQ(Blocks(10, 10, 3, 2), (std::vector<int>(6, 0)));
    // Only the press records undo.
    EXPECT_EQ(StageEditState.m_nUndoCount, 1);
    // The bottom row cuts the pattern's second row off.
    Mouse(WM_LBUTTONDOWN, 0, 14, MK_LBUTTON);
    EXPECT_EQ(Blocks(0, 14, 3, 1), (std::vector<int>{1, 2, 3}));
}

TEST_F(StageToolsTest, ShiftPlacesAllThreeLayersAndCharactersKeepOnePlayer) {
    Open(20, 15, 0, kLayerBlock);
    BlockPattern(1, 1, {7});
    StageEditState.m_vPatternChara = {Chara(5, 1)};
    StageEditState.m_vPatternItem = {Item(9)};
    Mouse(WM_LBUTTONDOWN, 4, 4, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 4, 4, 0);
    EXPECT_EQ(std::vector<int>({BlockAt(4, 4), CharaAt(4, 4), ItemAt(4, 4)}), (std::vector<int>{7, 0, 0}));
    Shift(true);
    Mouse(WM_LBUTTONDOWN, 6, 4, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 6, 4, 0);
    Shift(false);
    EXPECT_EQ(std::vector<int>({BlockAt(6, 4), CharaAt(6, 4), ItemAt(6, 4)}), (std::vector<int>{7, 5, 9}));

    // A computer character placed on the player moves the player to the
    // first empty character cell; a player placed empties the old one.
    PutChara(3, 3, 11, 0);
    ASSERT_EQ(Players(), (std::vector<std::pair<int, int>>{{3, 3}}));
    StageEditState.SetLayer(kLayerChara);
    StageEditState.m_vPatternChara = {Chara(5, 1)};
    Mouse(WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 3, 3, 0);
    EXPECT_EQ(CharaAt(3, 3), 5);
    EXPECT_EQ(Players(), (std::vector<std::pair<int, int>>{{0, 0}}));
    StageEditState.m_vPatternChara = {Chara(12, 0)};
    Mouse(WM_LBUTTONDOWN, 8, 8, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 8, 8, 0);
    EXPECT_EQ(Players(), (std::vector<std::pair<int, int>>{{8, 8}}));
    EXPECT_EQ(CharaAt(0, 0), 0);
}

TEST_F(StageToolsTest, LinePlacesOneCellPerStepCyclingTheFirstPatternRow) {
    Open(20, 15, 1);
    BlockPattern(2, 2, {1, 2, 3, 4});
    Mouse(WM_LBUTTONDOWN, 0, 0, MK_LBUTTON);
    EXPECT_EQ(StageEditState.m_bDragging, 1);
    Mouse(WM_MOUSEMOVE, 5, 2, MK_LBUTTON);
    EXPECT_EQ(CountBlocks(0), static_cast<int>(CurrentStage.CellCount()));
    Mouse(WM_LBUTTONUP, 5, 2, 0);
    EXPECT_EQ(StageEditState.m_bDragging, 0);
    EXPECT_EQ(Blocks(0, 0, 6, 3), (std::vector<int>{1, 2, 0, 0, 0, 0,  //
                                                    0, 0, 1, 2, 0, 0,  //
                                                    0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(StageEditState.m_nUndoCount, 1);
    EXPECT_EQ(StageEditState.m_vUndoMask[0], kMaskBlock);

    // A line longer than the walk stops after 200 cells.
    window_.reset();
    OpenStage(300, 4);
    MakeWindow();
    StageEditState.SetPenMode(1);
    BlockPattern(1, 1, {8});
    StageEditState.m_nLineStartX = 0;
    StageEditState.m_nLineStartY = 1;
    StageEditState.m_bDragging = 1;
    tools().cursorX = 280;
    tools().cursorY = 1;
    tools().LineTool(*window_, WM_LBUTTONUP, 0);
    EXPECT_EQ(CountBlocks(8), 200);
    EXPECT_EQ(BlockAt(199, 1), 8);
    EXPECT_EQ(BlockAt(200, 1), 0);
}

TEST_F(StageToolsTest, RectangleDraggedBackwardsTilesFromItsTopLeft) {
    Open(20, 15, 2);
    BlockPattern(2, 2, {1, 2, 3, 4});
    Mouse(WM_LBUTTONDOWN, 6, 5, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 2, 3, MK_LBUTTON);
    EXPECT_EQ(StageEditState.m_nRectWidth, 5);
    EXPECT_EQ(StageEditState.m_nRectHeight, 3);
    Mouse(WM_LBUTTONUP, 2, 3, 0);
    EXPECT_EQ(Blocks(1, 2, 7, 5), (std::vector<int>{0, 0, 0, 0, 0, 0, 0,  //
                                                    0, 1, 2, 1, 2, 1, 0,  //
                                                    0, 3, 4, 3, 4, 3, 0,  //
                                                    0, 1, 2, 1, 2, 1, 0,  //
                                                    0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(StageEditState.m_bDragging, 0);
    // At the stage corner the rectangle stops at the last row and column.
    Mouse(WM_LBUTTONDOWN, 18, 13, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 19, 14, 0);
    EXPECT_EQ(Blocks(18, 13, 2, 2), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(StageToolsTest, FillKeepsTheDepthCapOfTheNestedWalk) {
    struct Case {
        int width, height, x, y;
        int filled;
    } cases[] = {
        {100, 100, 0, 0, 5705},
        {100, 100, 50, 50, 10000},
        {20, 15, 0, 0, 300},
        {20, 15, 19, 14, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " from " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        window_.reset();
        CurrentStage.SetDefaults();
        Open(c.width, c.height, 3);
        BlockPattern(1, 1, {6});
        tools().cursorX = c.x;
        tools().cursorY = c.y;
        tools().FillTool(*window_, WM_LBUTTONDOWN, MK_LBUTTON);
        EXPECT_EQ(CountBlocks(6), c.filled);
        EXPECT_EQ(tools().filledCells, static_cast<std::size_t>(c.filled));
        EXPECT_EQ(StageEditState.m_nUndoCount, 1);
        // Filled cells share the pattern's record beside the empty one that
        // the rest (and the row padding) hold; none is left unused.
        EXPECT_EQ(CurrentStage.m_vBlock.DistinctRecords(), 2u);
    }
}

TEST_F(StageToolsTest, FillStopsAtOtherRecordsAndTilesThePattern) {
    Open(20, 15, 3);
    // Blocks 5 left of a wall at column 4, and a block 5 that differs only
    // in a field other than the graphic at (1, 1). (Empty cells are all
    // alike, whatever else they hold: the blocks here are placed ones.)
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 4; ++x) PutBlock(x, y, 5);
        PutBlock(4, y, 9);
    }
    cEdBlock odd = Block(5);
    odd.m_cBlockType = 3;
    CurrentStage.m_vBlock.Set(static_cast<std::size_t>((1 << CurrentStage.m_nPitchShift) + 1), odd);
    BlockPattern(2, 1, {1, 2});
    Mouse(WM_LBUTTONDOWN, 2, 0, MK_LBUTTON);
    EXPECT_EQ(Blocks(0, 0, 6, 3), (std::vector<int>{1, 2, 1, 2, 9, 0,  //
                                                    1, 5, 1, 2, 9, 0,  //
                                                    1, 2, 1, 2, 9, 0}));
    EXPECT_EQ(CurrentStage.m_vBlock[static_cast<std::size_t>((1 << CurrentStage.m_nPitchShift) + 1)].m_cBlockType, 3);
    EXPECT_EQ(CountBlocks(1) + CountBlocks(2), 4 * 15 - 1);
    // Undo brings the layer back.
    Command(40052);
    EXPECT_EQ(CountBlocks(1) + CountBlocks(2), 0);
    EXPECT_EQ(CountBlocks(5), 4 * 15);
}

// The fill takes a cell as the clicked one's when the palette entries would
// count it equal: a neighbour that differs in what only the entries compare
// (flows, commands, inheritance flags, appearance conditions) is left, and
// empty cells are all one whatever else they hold.
TEST_F(StageToolsTest, FillComparesCellsAsThePaletteEntriesDo) {
    auto cell = [](int x, int y) { return static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x); };
    cCond cond;
    cond.m_cKind = 1;
    cond.m_nValue = 7;
    struct Case {
        const char* what;
        int layer;
        // Puts the clicked record at (5, 5) and its neighbour at (6, 5).
        std::function<void()> place;
        int neighbourAfter;  // the neighbour's graphic after a fill from (5, 5)
    };
    const Case cases[] = {
        {"enemies that differ only in their flows", kLayerChara,
         [&] {
             cEdChara a = Chara(11, 1), b = Chara(11, 1);
             a.m_vFlow.resize(1);
             a.m_vFlow[0].m_cTrigger = 2;
             b.m_vFlow.resize(1);
             b.m_vFlow[0].m_cTrigger = 6;
             CurrentStage.PlaceChara(static_cast<long long>(cell(5, 5)), a);
             CurrentStage.PlaceChara(static_cast<long long>(cell(6, 5)), b);
         },
         11},
        {"items that differ only in their commands", kLayerItem,
         [&] {
             cEdItem a = Item(12), b = Item(12);
             b.m_vCmd.resize(1);
             b.m_vCmd[0].m_cItemCmd = 1;
             b.m_vCmd[0].m_cCmdKind = 2;
             CurrentStage.m_vItem.Set(cell(5, 5), a);
             CurrentStage.m_vItem.Set(cell(6, 5), b);
         },
         12},
        {"blocks that differ only in an inheritance flag", kLayerBlock,
         [&] {
             cEdBlock a = Block(13), b = Block(13);
             a.m_bbInherit.assign(12, 0);
             b.m_bbInherit.assign(12, 0);
             b.m_bbInherit[3] = 1;
             CurrentStage.m_vBlock.Set(cell(5, 5), a);
             CurrentStage.m_vBlock.Set(cell(6, 5), b);
         },
         13},
        {"blocks that differ only in their type", kLayerBlock,
         [&] {
             cEdBlock a = Block(13), b = Block(13);
             b.m_cBlockType = 3;
             CurrentStage.m_vBlock.Set(cell(5, 5), a);
             CurrentStage.m_vBlock.Set(cell(6, 5), b);
         },
         13},
        {"blocks that differ only in their appearance conditions", kLayerBlock,
         [&] {
             cEdBlock a = Block(13), b = Block(13);
             b.m_vCond = {cond};
             CurrentStage.m_vBlock.Set(cell(5, 5), a);
             CurrentStage.m_vBlock.Set(cell(6, 5), b);
         },
         13},
        {"an empty block beside an empty one that holds another type", kLayerBlock,
         [&] {
             cEdBlock b = Block(0);
             b.m_cBlockType = 3;
             CurrentStage.m_vBlock.Set(cell(6, 5), b);
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.reset();
        CurrentStage.SetDefaults();
        Open(20, 15, 3, c.layer);
        // The rest of the layer is empty: a fill from a placed cell stays
        // in the cells equal to it, one from an empty cell fills them all.
        BlockPattern(1, 1, {6});
        StageEditState.m_vPatternChara = {Chara(6, 1)};
        StageEditState.m_vPatternItem = {Item(6)};
        c.place();
        Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, 5, 5, 0);
        const int after = c.layer == kLayerBlock ? BlockAt(6, 5) : c.layer == kLayerChara ? CharaAt(6, 5) : ItemAt(6, 5);
        EXPECT_EQ(after, c.neighbourAfter);
        const int clicked = c.layer == kLayerBlock ? BlockAt(5, 5) : c.layer == kLayerChara ? CharaAt(5, 5) : ItemAt(5, 5);
        EXPECT_EQ(clicked, 6);
        // The enemy left keeps its own flow.
        if (c.layer == kLayerChara) {
            ASSERT_EQ(CurrentStage.m_vChara[cell(6, 5)].m_vFlow.size(), 1u);
            EXPECT_EQ(CurrentStage.m_vChara[cell(6, 5)].m_vFlow[0].m_cTrigger, 6);
        }
    }
}

TEST_F(StageToolsTest, FillRefusesPlayersAndAMissingVisitedMap) {
    Open(20, 15, 3, kLayerChara);
    StageEditState.m_vPatternChara = {Chara(4, 1), Chara(5, 0)};
    StageEditState.m_nPatternWidth = 2;
    Mouse(WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
    EXPECT_EQ(LastBoxText(), "プレイヤーキャラは塗りつぶしモードで配置できません！");
    EXPECT_EQ(CharaAt(3, 3), 0);
    EXPECT_EQ(StageEditState.m_nUndoCount, 1);
    Mouse(WM_LBUTTONUP, 3, 3, 0);

    // A fill of characters ends with one player left.
    PutChara(7, 7, 11, 0);
    StageEditState.m_vPatternChara = {Chara(4, 1)};
    StageEditState.m_nPatternWidth = 1;
    Mouse(WM_LBUTTONDOWN, 0, 0, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 0, 0, 0);
    EXPECT_EQ(Players(), (std::vector<std::pair<int, int>>{{7, 7}}));
    EXPECT_EQ(CharaAt(19, 14), 4);

    // No memory for the visited map: told, nothing changed, the editor goes on.
    StageEditState.SetLayer(kLayerBlock);
    BlockPattern(1, 1, {6});
    tools().SetVisitedAllocator([](std::size_t) -> std::uint8_t* { return nullptr; });
    const std::size_t boxes = platform::ShownMessageBoxes().size();
    Mouse(WM_LBUTTONDOWN, 0, 0, MK_LBUTTON);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(LastBoxText(), "メモリが不足しています！");
    EXPECT_EQ(CountBlocks(6), 0);
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_TRUE(IsWindow(Wnd()));
}

TEST_F(StageToolsTest, RightDragCopiesTheRangeIntoThePattern) {
    struct Case {
        bool shift;
        std::size_t blocks, charas, items;
    } cases[] = {{false, 6, 1, 1}, {true, 6, 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift ? "with Shift" : "without Shift");
        window_.reset();
        CurrentStage.SetDefaults();
        StageEditState.Reset();
        Open(20, 15, 2);
        for (int y = 3; y <= 4; ++y)
            for (int x = 2; x <= 4; ++x) {
                PutBlock(x, y, 10 * y + x);
                PutItem(x, y, 50 + x);
            }
        PutChara(3, 4, 21, 1);
        StageEditState.m_nSelectedEntry = 4;
        Shift(c.shift);
        Mouse(WM_RBUTTONDOWN, 4, 4, MK_RBUTTON);
        EXPECT_EQ(StageEditState.m_nCursorMode, 5);
        EXPECT_EQ(StageEditState.m_nSelectedEntry, -1);
        Mouse(WM_MOUSEMOVE, 2, 3, MK_RBUTTON);
        EXPECT_EQ(StageEditState.m_nPatternWidth, 3);
        EXPECT_EQ(StageEditState.m_nPatternHeight, 2);
        Mouse(WM_RBUTTONUP, 2, 3, 0);
        Shift(false);
        EXPECT_EQ(StageEditState.m_nCursorMode, 2);
        EXPECT_EQ(StageEditState.m_bDragging, 0);
        EXPECT_EQ(StageEditState.m_vPatternBlock.size(), c.blocks);
        EXPECT_EQ(StageEditState.m_vPatternChara.size(), c.charas);
        EXPECT_EQ(StageEditState.m_vPatternItem.size(), c.items);
        std::vector<int> blocks;
        for (const cEdBlock& b : StageEditState.m_vPatternBlock) blocks.push_back(b.m_nGraphicNo);
        EXPECT_EQ(blocks, (std::vector<int>{32, 33, 34, 42, 43, 44}));
        if (c.shift) {
            EXPECT_EQ(StageEditState.m_vPatternChara[4].m_nGraphicNo, 21);
            EXPECT_EQ(StageEditState.m_vPatternItem[2].m_nGraphicNo, 54);
        }
        // The stage is untouched and no undo was recorded.
        EXPECT_EQ(BlockAt(3, 3), 33);
        EXPECT_EQ(StageEditState.m_nUndoCount, 0);
    }
}

TEST_F(StageToolsTest, RangeKeysCutClearAndFlip) {
    Open(20, 15, 0, kLayerBlock);
    auto fillRange = [] {
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 2; ++x) {
                CurrentStage.m_vBlock.Set(static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x), Block(x + 2 * y));
                PutItem(x, y, 60);
            }
    };
    // D: the range goes into the pattern and is cleared; back to the pen.
    fillRange();
    Mouse(WM_RBUTTONDOWN, 1, 1, MK_RBUTTON);
    Mouse(WM_MOUSEMOVE, 2, 2, MK_RBUTTON);
    Key('D');
    EXPECT_EQ(StageEditState.m_nCursorMode, 0);
    EXPECT_EQ(Blocks(1, 1, 2, 2), (std::vector<int>(4, 0)));
    EXPECT_EQ(ItemAt(1, 1), 60);
    ASSERT_EQ(StageEditState.m_vPatternBlock.size(), 4u);
    EXPECT_EQ(StageEditState.m_vPatternBlock[3].m_nGraphicNo, 6);
    Mouse(WM_RBUTTONUP, 2, 2, 0);
    EXPECT_EQ(StageEditState.m_vPatternBlock[3].m_nGraphicNo, 6);
    Command(40052);
    EXPECT_EQ(Blocks(1, 1, 2, 2), (std::vector<int>{3, 4, 5, 6}));

    // Q with Shift clears all layers; the release copies the empty range.
    Shift(true);
    Mouse(WM_RBUTTONDOWN, 1, 1, MK_RBUTTON);
    Mouse(WM_MOUSEMOVE, 2, 2, MK_RBUTTON);
    Key('Q');
    EXPECT_EQ(StageEditState.m_nCursorMode, 5);
    EXPECT_EQ(StageEditState.m_vUndoMask[0], kMaskAll);
    Mouse(WM_RBUTTONUP, 2, 2, 0);
    Shift(false);
    EXPECT_EQ(Blocks(1, 1, 2, 2), (std::vector<int>(4, 0)));
    EXPECT_EQ(ItemAt(2, 2), 0);
    ASSERT_EQ(StageEditState.m_vPatternBlock.size(), 4u);
    EXPECT_EQ(StageEditState.m_vPatternBlock[0].m_nGraphicNo, 0);

    // R on the character layer toggles the facing of cells that do not
    // inherit it, empty cells too.
    StageEditState.SetLayer(kLayerChara);
    cEdChara inherits = Chara(3, 1);
    inherits.m_bbInherit.assign(cEdChara::kInheritGroups, 0);
    inherits.m_bbInherit[5] = 1;
    CurrentStage.m_vChara.Set(static_cast<std::size_t>((5 << CurrentStage.m_nPitchShift) + 5), inherits);
    PutChara(6, 5, 4, 1);
    Mouse(WM_RBUTTONDOWN, 5, 5, MK_RBUTTON);
    Mouse(WM_MOUSEMOVE, 7, 5, MK_RBUTTON);
    Key('R');
    Mouse(WM_RBUTTONUP, 7, 5, 0);
    auto facing = [](int x) {
        return static_cast<int>(CurrentStage.m_vChara[static_cast<std::size_t>((5 << CurrentStage.m_nPitchShift) + x)].m_cFacingRight);
    };
    EXPECT_EQ(std::vector<int>({facing(5), facing(6), facing(7), facing(8)}), (std::vector<int>{0, 1, 1, 0}));
    // Flip on the block layer without Shift changes nothing.
    StageEditState.SetLayer(kLayerBlock);
    Mouse(WM_RBUTTONDOWN, 5, 5, MK_RBUTTON);
    Mouse(WM_MOUSEMOVE, 7, 5, MK_RBUTTON);
    Key('R');
    Mouse(WM_RBUTTONUP, 7, 5, 0);
    EXPECT_EQ(std::vector<int>({facing(5), facing(6), facing(7)}), (std::vector<int>{0, 1, 1}));
}

TEST_F(StageToolsTest, RangeReleaseInMenuModePicksTheCellIntoTheCopyBuffer) {
    Open(20, 15, 0, kLayerBlock);
    PutBlock(3, 3, 14);
    StageEditState.SetRightClickMode(1);
    struct Case {
        int x, y;
        int held;
    } cases[] = {{3, 3, 1}, {4, 3, 0}};
    for (const Case& c : cases) {
        StageEditState.ClearPaletteSelection();
        Mouse(WM_RBUTTONDOWN, c.x, c.y, MK_RBUTTON);
        Mouse(WM_RBUTTONUP, c.x, c.y, 0);
        EXPECT_EQ(StageEditState.m_bCopyHeld, c.held) << c.x;
        if (c.held) {
            ASSERT_TRUE(StageEditState.m_pCopyBlock);
            EXPECT_EQ(StageEditState.m_pCopyBlock->m_nGraphicNo, 14);
            EXPECT_EQ(StageEditState.m_nCopiedEntry, -1);
            EXPECT_EQ(StageEditState.m_bCutPending, 0);
        }
    }
}

// A record sheet that edits the placed cell as the database's sheets do:
// undo for the layer, the record written through the cell pointer, then the
// after-edit hook.
struct FakeSheets : RecordSheetOpener {
    std::vector<RecordSheet> opened;
    std::vector<int> layersWhileOpen;
    bool Open(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup&) override {
        opened.push_back(sheet);
        layersWhileOpen.push_back(StageEditState.m_nLayer);
        EXPECT_EQ(StageEditState.m_nSheetEditMode, 0);
        switch (sheet) {
            case RecordSheet::kBlockData:
                owner.RecordUndoForLayer(kLayerBlock);
                StageEditState.m_pEditBlock->m_nGraphicNo = 77;
                owner.OnBlockDataEdited();
                break;
            case RecordSheet::kCharaData:
                owner.RecordUndoForLayer(kLayerChara);
                StageEditState.m_pEditChara->m_nGraphicNo = 77;
                owner.OnCharaDataEdited();
                break;
            default:
                owner.RecordUndoForLayer(kLayerItem);
                StageEditState.m_pEditItem->m_nGraphicNo = 77;
                owner.OnItemDataEdited();
                break;
        }
        return true;
    }
};

TEST_F(StageToolsTest, DoubleRightClickEditsThePlacedObjectThroughItsSheet) {
    struct Case {
        const char* name;
        int layer;
        int block, chara, item;
        std::vector<RecordSheet> opened;
        int layerWhileOpen;
        std::vector<int> after;  // block, chara, item graphics
    } cases[] = {
        {"item under an empty block", kLayerBlock, 0, 0, 8, {RecordSheet::kItemData}, kLayerItem, {0, 0, 77}},
        {"character before item", kLayerBlock, 0, 6, 8, {RecordSheet::kCharaData}, kLayerChara, {0, 77, 8}},
        {"block on its layer", kLayerBlock, 5, 6, 8, {RecordSheet::kBlockData}, kLayerBlock, {77, 6, 8}},
        {"item before block", kLayerChara, 5, 0, 8, {RecordSheet::kItemData}, kLayerItem, {5, 0, 77}},
        {"block last", kLayerItem, 5, 0, 0, {RecordSheet::kBlockData}, kLayerBlock, {77, 0, 0}},
        {"nothing placed", kLayerItem, 0, 0, 0, {}, -1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.reset();
        CurrentStage.SetDefaults();
        StageEditState.Reset();
        Open(20, 15, 0, c.layer);
        FakeSheets sheets;
        InstallRecordSheetOpener(&sheets);
        if (c.block) PutBlock(2, 2, c.block);
        if (c.chara) PutChara(2, 2, c.chara, 1);
        if (c.item) PutItem(2, 2, c.item);
        Mouse(WM_RBUTTONDBLCLK, 2, 2, MK_RBUTTON);
        SetButtons(0);
        EXPECT_EQ(sheets.opened, c.opened);
        if (!c.opened.empty()) {
            EXPECT_EQ(sheets.layersWhileOpen[0], c.layerWhileOpen);
            EXPECT_EQ(StageEditState.m_nUndoCount, 1);
        }
        EXPECT_EQ(std::vector<int>({BlockAt(2, 2), CharaAt(2, 2), ItemAt(2, 2)}), c.after);
        // The layer the user was on is current again.
        EXPECT_EQ(StageEditState.m_nLayer, c.layer);
        InstallRecordSheetOpener(nullptr);
    }
    // The parameter pen opens the sheet with a left press.
    FakeSheets sheets;
    InstallRecordSheetOpener(&sheets);
    StageEditState.SetPenMode(4);
    PutItem(5, 5, 3);
    Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 5, 5, 0);
    EXPECT_EQ(sheets.opened, (std::vector<RecordSheet>{RecordSheet::kItemData}));
    EXPECT_EQ(ItemAt(5, 5), 77);
    // Without a sheet to open the temporary layer switch is undone.
    InstallRecordSheetOpener(nullptr);
    StageEditState.SetLayer(kLayerBlock);
    Mouse(WM_RBUTTONDBLCLK, 5, 5, MK_RBUTTON);
    EXPECT_EQ(StageEditState.m_nLayer, kLayerBlock);
}

TEST_F(StageToolsTest, DragsGoOnOutsideTheViewThroughTheIdleTick) {
    Open(60, 40, 2);
    BlockPattern(1, 1, {5});
    // A rectangle pulled beyond the right edge: the cursor cell is clamped
    // to the view, which scrolls towards the cursor.
    Mouse(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    window_->Refresh();
    const int lastColumn = (window_->view.width - 1) / 32;
    MoveCursor(window_->view.width + 100, 2 * 32 + 8);
    window_->Refresh();
    EXPECT_EQ(tools().cursorX, lastColumn);
    EXPECT_EQ(tools().cursorY, 2);
    EXPECT_EQ(StageEditState.m_nRectWidth, lastColumn);
    EXPECT_EQ(window_->ScrollColumn(), 1);
    SetButtons(0);
    window_->Refresh();
    EXPECT_EQ(StageEditState.m_bDragging, 0);
    EXPECT_EQ(CountBlocks(5), (tools().cursorX - 1 + 1) * 2);
    EXPECT_EQ(BlockAt(1, 1), 5);
    EXPECT_EQ(BlockAt(tools().cursorX, 2), 5);

    // A new press outside the view ends the drag without placing.
    StageEditState.SetPenMode(1);
    Mouse(WM_LBUTTONDOWN, 3, 5, MK_LBUTTON);
    window_->Refresh();
    SetButtons(0);
    window_->Refresh();  // inside the view: nothing
    EXPECT_EQ(StageEditState.m_bDragging, 1);
    MoveCursor(10, window_->view.height + 50);
    SetButtons(MK_LBUTTON);
    window_->Refresh();
    EXPECT_EQ(StageEditState.m_bDragging, 0);
    EXPECT_EQ(BlockAt(3, 5), 0);
    SetButtons(0);

    // A range dragged out and released outside copies the clamped range.
    // The view scrolls left as the cursor stays beyond the edge, so the
    // release takes one column more than the last move did.
    SetScrollPos(window_->vScroll.hWnd, SB_CTL, 0, TRUE);
    SendMessage(Wnd(), WM_VSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(window_->vScroll.hWnd));
    SetScrollPos(window_->hScroll.hWnd, SB_CTL, 3, TRUE);
    SendMessage(Wnd(), WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(window_->hScroll.hWnd));
    ASSERT_EQ(window_->ScrollRow(), 0);
    ASSERT_EQ(window_->ScrollColumn(), 3);
    Mouse(WM_RBUTTONDOWN, 2, 2, MK_RBUTTON);  // stage cell (5, 2)
    MoveCursor(-40, 3 * 32 + 8);
    window_->Refresh();
    EXPECT_EQ(tools().cursorX, 3);
    EXPECT_EQ(tools().cursorY, 3);
    EXPECT_EQ(StageEditState.m_nPatternWidth, 3);
    EXPECT_EQ(StageEditState.m_nPatternHeight, 2);
    EXPECT_EQ(window_->ScrollColumn(), 2);
    SetButtons(0);
    window_->Refresh();
    EXPECT_EQ(StageEditState.m_bDragging, 0);
    EXPECT_EQ(StageEditState.m_nCursorMode, 1);
    EXPECT_EQ(tools().cursorX, 2);
    EXPECT_EQ(StageEditState.m_nPatternWidth, 4);
    EXPECT_EQ(StageEditState.m_vPatternBlock.size(), 8u);
}

TEST_F(StageToolsTest, NothingHappensWithoutAnOpenStage) {
    Open(20, 15);
    BlockPattern(1, 1, {5});
    StageEditState.m_bStageOpen = 0;
    Mouse(WM_LBUTTONDOWN, 2, 2, MK_LBUTTON);
    Mouse(WM_RBUTTONDOWN, 2, 2, MK_RBUTTON);
    SetButtons(0);
    EXPECT_EQ(BlockAt(2, 2), 0);
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
    EXPECT_EQ(StageEditState.m_nCursorMode, 0);
}


// Presses beside the view's cells, as the window system hands them on to
// the stage window (the status bar, the scroll bars and the tool bar pass
// their presses on to it; below and right of a small stage lies empty
// view): with any pen, left or right, and dragged into the view with the
// button held, they change nothing.
TEST_F(StageToolsTest, PressesBesideTheCellsChangeNothing) {
    enum Place { kStatusBar, kHorzBar, kVertBar, kToolBar, kRightOfStage, kBelowStage };
    struct Row {
        Place place;
        int width, height;  // the stage
        int pen;
        UINT down, up;
        WPARAM button;
    };
    const Row rows[] = {
        {kStatusBar, 60, 40, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kStatusBar, 60, 40, 3, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kStatusBar, 60, 40, 2, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kStatusBar, 60, 40, 0, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
        {kStatusBar, 60, 40, 0, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON},
        {kHorzBar, 60, 40, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kHorzBar, 60, 40, 1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kVertBar, 60, 40, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kVertBar, 60, 40, 0, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
        {kToolBar, 60, 40, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kRightOfStage, 8, 5, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kRightOfStage, 8, 5, 3, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kBelowStage, 8, 5, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {kBelowStage, 8, 5, 0, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
    };
    for (const Row& r : rows) {
        static const char* const kPlaceNames[] = {"status bar", "horizontal bar", "vertical bar",
                                                  "tool bar",   "right of stage", "below stage"};
        const std::string what = std::string(kPlaceNames[r.place]) + ", pen " + std::to_string(r.pen) +
                                 ", message " + std::to_string(r.down);
        Open(r.width, r.height, r.pen);
        BlockPattern(1, 1, {9});
        // Ground in row 14 (the view's last row of a tall stage) and in
        // the small stage's last row and column.
        for (int x = 0; x < r.width; ++x) PutBlock(x, std::min(14, r.height - 1), 1);
        for (int y = 0; y < r.height; ++y) PutBlock(r.width - 1, y, 1);
        ASSERT_EQ(window_->view.width, 640);
        ASSERT_EQ(window_->view.height, 480);
        const std::vector<int> before = Blocks(0, 0, r.width, r.height);
        StageEditState.m_nSelectedEntry = 2;

        // The point of the press, in screen coordinates.
        POINT at{};
        auto centre = [&](HWND child) {
            RECT rc{};
            ASSERT_TRUE(GetWindowRect(child, &rc)) << what;
            at = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        };
        switch (r.place) {
            case kStatusBar: centre(window_->hStatusBar); break;
            case kHorzBar: centre(window_->hScroll.hWnd); break;
            case kVertBar: centre(window_->vScroll.hWnd); break;
            case kToolBar: centre(window_->hToolBar); break;
            case kRightOfStage: at = POINT{window_->view.left + 8 * 32 + 8, window_->view.top + 2 * 32 + 8}; break;
            case kBelowStage: at = POINT{window_->view.left + 3 * 32 + 8, window_->view.top + 5 * 32 + 8}; break;
        }
        if (r.place == kRightOfStage || r.place == kBelowStage) ClientToScreen(Wnd(), &at);
        POINT client = at;
        ScreenToClient(Wnd(), &client);
        platform::SetCursorScreenPos(at.x, at.y);
        SetButtons(r.button);
        SendMessage(Wnd(), r.down, r.button, MAKELPARAM(client.x, client.y));
        window_->Refresh();
        // Dragged into the view (row 14, column 3 of the small stage's
        // last row) with the button still held, then let go there.
        Mouse(WM_MOUSEMOVE, 3, std::min(14, r.height - 1), r.button);
        window_->Refresh();
        Mouse(r.up, 3, std::min(14, r.height - 1), 0);
        window_->Refresh();

        EXPECT_EQ(Blocks(0, 0, r.width, r.height), before) << what;
        EXPECT_EQ(CountBlocks(9), 0) << what;
        EXPECT_EQ(StageEditState.m_bStageModified, 0) << what;
        EXPECT_EQ(StageEditState.m_nUndoCount, 0) << what;
        EXPECT_EQ(StageEditState.m_nCursorMode, r.pen) << what;  // pens 0 to 3: their own modes
        EXPECT_EQ(StageEditState.m_nSelectedEntry, 2) << what;
        EXPECT_EQ(StageEditState.m_bDragging, 0) << what;

        // A click on a cell still places, with every pen.
        Mouse(WM_LBUTTONDOWN, 2, 2, MK_LBUTTON);
        window_->Refresh();
        Mouse(WM_LBUTTONUP, 2, 2, 0);
        window_->Refresh();
        EXPECT_EQ(BlockAt(2, 2), 9) << what;
        window_.reset();
        StageEditState.Reset();
        StageEditState.FreeUndo();
        CurrentStage.SetDefaults();
    }
}

}  // namespace
}  // namespace stage_window_test
