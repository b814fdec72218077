/*
 * Checks the stage view's drawing functions on a 30 x 20 stage, using a fixture whose helpers tell
 * which sheet and source pixel each view pixel came from. Layer functions draw the cells visible
 * from a scroll position at 32 dots a cell: characters over blocks, and items over both at half
 * size. Guide, grid and cursor functions overlay lines in fixed colours, and line and rectangle
 * drags preview the pattern's blocks. DrawStageView paints all of these in order, or leaves the
 * view black when no stage is open.
 */
#include "editor/app/stage_view_draw.h"

#include <utility>
#include <vector>

#include "editor/app/stage_edit_state.h"
#include "game/records/stage_data.h"
#include "graphic_sheets_fixture.h"

namespace {

// Colours the tests expect for the cursor frame, a range frame, the screen-centre guides, the
// scroll-limit guides and grid lines.
constexpr std::uint32_t kCursor = 0x8000FF;
constexpr std::uint32_t kRange = 0xFF0080;
constexpr std::uint32_t kCentre = 0xFF4020;
constexpr std::uint32_t kLimit = 0x20FF40;
constexpr std::uint32_t kWhite = 0xFFFFFF;

class StageViewTest : public GraphicSheetsTest {
protected:
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        stage_.SetDefaults();
        ASSERT_TRUE(stage_.SetSize(30, 20, 0, 0));
        state_.SetStage(&stage_);
        state_.m_bStageOpen = 1;
    }
    // Rows of cells are m_nPitch records apart.
    std::size_t Cell(int column, int row) const { return static_cast<std::size_t>(column + row * stage_.m_nPitch); }
    void PutBlock(int column, int row, int graphic) {
        cEdBlock b;
        b.m_nGraphicNo = static_cast<std::int16_t>(graphic);
        stage_.m_vBlock.Set(Cell(column, row), b);
    }
    void PutItem(int column, int row, int graphic) {
        cEdItem i;
        i.m_nGraphicNo = static_cast<std::int16_t>(graphic);
        stage_.m_vItem.Set(Cell(column, row), i);
    }
    // Pattern records showing block graphics g (0: empty) on one layer.
    void BlockPattern(int width, int height, std::vector<int> graphics) {
        state_.m_nPatternWidth = width;
        state_.m_nPatternHeight = height;
        state_.m_vPatternBlock.assign(graphics.size(), cEdBlock());
        for (std::size_t k = 0; k < graphics.size(); ++k)
            state_.m_vPatternBlock[k].m_nGraphicNo = static_cast<std::int16_t>(graphics[k]);
    }
    // The block graphic a view cell shows, read at its pixel (8, 8); 0 for none.
    static int BlockAt(const cMemDC& view, int column, int row) {
        // Block images sit on their sheet in columns of 15, 32 dots each. So source (32, 32), less
        // the 8-dot offset, reads back as graphic 1 x 15 + 1 = 16, and (0, 160) as 5.
        SourcePixel p = At(view, 32 * column + 8, 32 * row + 8);
        if (p.sheet != kPicBlock) return 0;
        return (p.x - 8) / 32 * 15 + (p.y - 8) / 32;
    }

    // The block graphic of each view cell, rows of six cells.
    template <std::size_t Rows>
    static void ExpectBlocks(const cMemDC& view, const int (&expected)[Rows][6]) {
        for (int row = 0; row < static_cast<int>(Rows); ++row)
            for (int column = 0; column < 6; ++column)
                EXPECT_EQ(BlockAt(view, column, row), expected[row][column]) << column << "," << row;
    }
    // A cursor drawn while the left button drags from start to the cursor.
    void DragCursor(cMemDC& view, int mode, const StageViewPosition& at) {
        state_.m_nCursorMode = mode;
        state_.m_bDragging = 1;
        MakeView(view, 200, 160);
        DrawCursor(view, state_, at);
    }

    cStageData stage_;
    cStageEditState state_;
};

// With scroll (2, 1), stage cell (c, r) lands at view ((c - 2) x 32, (r - 1) x 32). Graphic 5 at
// (2, 1) lands at the origin, and graphic 16 at (4, 2) at (64, 32), partly inside the 80-dot
// width. The count of drawn dots, two blocks and one 16 x 16 item, shows that column 5 and the
// last cell are left out.
TEST_F(StageViewTest, LayersDrawTheVisibleCellsFromTheScrollPosition) {
    PutBlock(2, 1, 5);
    PutBlock(4, 2, 16);   // one column past the whole cells of an 80-wide view
    PutBlock(5, 1, 6);    // two columns past: not drawn
    PutBlock(29, 19, 7);  // the stage's last cell
    PutItem(3, 1, 17);
    cMemDC view;
    MakeView(view, 100, 70);
    DrawBlockLayer(view, stage_, 80, 64, 2, 1);
    DrawItemLayer(view, stage_, 80, 64, 2, 1);
    EXPECT_EQ(At(view, 0, 0), (SourcePixel{kPicBlock, 0, 160}));
    EXPECT_EQ(At(view, 64, 32), (SourcePixel{kPicBlock, 32, 32}));
    EXPECT_EQ(At(view, 95, 63), (SourcePixel{kPicBlock, 60, 60}));
    // Items at half size in the upper right quarter.
    EXPECT_EQ(At(view, 48, 0), (SourcePixel{kPicItemMini, 32, 32}));
    // Dots left of 48 and from row 16 down stay clear, so the item fills just that quarter.
    EXPECT_EQ(view.PixelAt(47, 0), 0u);
    EXPECT_EQ(view.PixelAt(48, 16), 0u);
    EXPECT_EQ(Drawn(view), 2 * 32 * 32 + 16 * 16);

    cMemDC corner;
    MakeView(corner, 64, 64);
    DrawBlockLayer(corner, stage_, 64, 64, 28, 18);
    // Column 29, row 19 at (32, 32); cells past the stage stay empty.
    EXPECT_EQ(At(corner, 32, 32), (SourcePixel{kPicBlock, 0, 224}));
    EXPECT_EQ(Drawn(corner), 32 * 32);
}

// With the character's upper half made clear, the block shows through at (0, 0), the character at
// (0, 16), and the item at (16, 0) lies over both. Graphic 3's block comes from source y 3 x 32 =
// 96.
TEST_F(StageViewTest, CharactersDrawOverBlocksAndItemsOverBoth) {
    cEdChara c;
    c.m_nGraphicNo = 1;
    c.m_nAnimeSet = 1;
    stage_.m_vChara.Set(Cell(0, 0), c);
    PutBlock(0, 0, 3);
    PutItem(0, 0, 1);
    MakeClear(StdPictures[kPicChara1], 0, 32, 32, 16);  // the character's upper half is clear
    cMemDC view;
    MakeView(view, 32, 32);
    DrawBlockLayer(view, stage_, 32, 32, 0, 0);
    DrawCharaLayer(view, stage_, 32, 32, 0, 0);
    DrawItemLayer(view, stage_, 32, 32, 0, 0);
    EXPECT_EQ(At(view, 0, 0), (SourcePixel{kPicBlock, 0, 96}));
    EXPECT_EQ(At(view, 0, 16), (SourcePixel{kPicChara1, 0, 48}));
    EXPECT_EQ(At(view, 16, 0), (SourcePixel{kPicItemMini, 0, 16}));
}

// The centre guides sit at 304 and 336 across and at 224 and 256 down, whatever the scroll. Each
// limit line moves 32 dots left or up for each column or row scrolled: 95 becomes 63, and 63
// becomes -1, which is off the view, so that top line is not checked.
TEST_F(StageViewTest, CentreGuidesStayWhileLimitGuidesScroll) {
    stage_.m_bScrollLimit = {1, 1, 1, 1};
    stage_.m_nScrollLimit = {3, 5, 2, 4};
    struct Case {
        int scrollColumn, scrollRow;
        int left, right, top, bottom;
    };
    const Case cases[] = {
        {0, 0, 95, 193, 63, 161},
        {1, 2, 63, 161, -1, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << c.scrollColumn << "," << c.scrollRow);
        cMemDC view;
        MakeView(view, 640, 480);
        DrawScreenCentre(view);
        DrawScrollLimits(view, stage_, c.scrollColumn, c.scrollRow);
        for (int y : {0, 100, 479}) {
            EXPECT_EQ(view.PixelAt(304, y), kCentre);
            EXPECT_EQ(view.PixelAt(336, y), kCentre);
        }
        for (int x : {0, 320, 639}) {
            EXPECT_EQ(view.PixelAt(x, 224), kCentre);
            EXPECT_EQ(view.PixelAt(x, 256), kCentre);
        }
        for (int y : {10, 479}) {
            EXPECT_EQ(view.PixelAt(c.left, y), kLimit);
            EXPECT_EQ(view.PixelAt(c.right, y), kLimit);
        }
        if (c.top >= 0) {
            EXPECT_EQ(view.PixelAt(10, c.top), kLimit);
        }
        EXPECT_EQ(view.PixelAt(639, c.bottom), kLimit);
        // The lines are one dot wide: the dots just inside each side line are clear.
        EXPECT_EQ(view.PixelAt(c.left + 1, 10), 0u);
        EXPECT_EQ(view.PixelAt(c.right - 1, 10), 0u);
    }
    // A limit switched off draws nothing.
    stage_.m_bScrollLimit = {0, 0, 0, 0};
    cMemDC view;
    MakeView(view, 640, 480);
    DrawScrollLimits(view, stage_, 0, 0);
    EXPECT_EQ(Drawn(view), 0);
}

TEST_F(StageViewTest, GridLinesEvery32Dots) {
    cMemDC view;
    MakeView(view, 100, 70);
    DrawGrid(view, 100, 70);
    EXPECT_EQ(view.PixelAt(0, 5), kWhite);
    EXPECT_EQ(view.PixelAt(32, 5), kWhite);
    EXPECT_EQ(view.PixelAt(64, 40), kWhite);
    EXPECT_EQ(view.PixelAt(5, 32), kWhite);
    // (33, 33) sits just past both lines and (31, 5) just before one, so each line is one dot
    // wide.
    EXPECT_EQ(view.PixelAt(33, 33), 0u);
    EXPECT_EQ(view.PixelAt(31, 5), 0u);
}

// The cursor at stage cell (3, 3) with scroll (2, 1) sits at view (32, 64). The pen frames the
// whole 2 x 3 pattern as 64 x 96 dots, while line, rectangle and fill frame one cell whatever the
// pattern. A range dragged from (2, 2) frames columns and rows 2 to 3, from view (0, 32) over 64 x
// 64. A range not being dragged, and mode 4, draw nothing.
TEST_F(StageViewTest, CursorFramesByMode) {
    struct Case {
        const char* what;
        int mode, dragging, patternWidth, patternHeight;
        // The frame expected: corner and size in dots, colour; 0 size: none.
        int x, y, w, h;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"pen with a 2 x 3 pattern", 0, 0, 2, 3, 32, 64, 64, 96, kCursor},
        {"line, not dragging", 1, 0, 2, 1, 32, 64, 32, 32, kCursor},
        {"rectangle, not dragging", 2, 0, 2, 1, 32, 64, 32, 32, kCursor},
        {"fill", 3, 0, 2, 1, 32, 64, 32, 32, kCursor},
        {"range from (2, 2)", 5, 1, 1, 1, 0, 32, 64, 64, kRange},
        {"range, not dragging", 5, 0, 1, 1, 0, 0, 0, 0, 0},
        {"no such mode", 4, 0, 1, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_.m_nCursorMode = c.mode;
        state_.m_bDragging = c.dragging;
        state_.m_nPatternWidth = c.patternWidth;
        state_.m_nPatternHeight = c.patternHeight;
        state_.m_nRangeX = 2;
        state_.m_nRangeY = 2;
        StageViewPosition at;
        at.scrollColumn = 2;
        at.scrollRow = 1;
        at.cursorColumn = 3;
        at.cursorRow = 3;
        cMemDC view;
        MakeView(view, 200, 200);
        DrawCursor(view, state_, at);
        if (c.w == 0) {
            EXPECT_EQ(Drawn(view), 0);
            continue;
        }
        // Each side at its middle, and the inside left alone.
        EXPECT_EQ(view.PixelAt(c.x + c.w / 2, c.y), c.colour);
        EXPECT_EQ(view.PixelAt(c.x + c.w / 2, c.y + c.h), c.colour);
        EXPECT_EQ(view.PixelAt(c.x, c.y + c.h / 2), c.colour);
        EXPECT_EQ(view.PixelAt(c.x + c.w, c.y + c.h / 2), c.colour);
        EXPECT_EQ(view.PixelAt(c.x + c.w / 2, c.y + c.h / 2), 0u);
        EXPECT_EQ(view.PixelAt(c.x + c.w + 2, c.y + c.h / 2), 0u);
    }
}

// The walk from (1, 1) to (4, 2) visits four cells, which take the first pattern row, 5 then 6, in
// turn; the 9s of the second row never appear.
TEST_F(StageViewTest, LinePreviewCyclesThePatternsFirstRow) {
    BlockPattern(2, 2, {5, 6, 9, 9});
    state_.m_nLineStartX = 1;
    state_.m_nLineStartY = 1;
    StageViewPosition at;
    at.cursorColumn = 4;
    at.cursorRow = 2;
    at.leftHeld = true;
    cMemDC view;
    DragCursor(view, 1, at);
    const int expected[3][6] = {
        {0, 0, 0, 0, 0, 0},
        {0, 5, 6, 0, 0, 0},
        {0, 0, 0, 5, 6, 0},
    };
    ExpectBlocks(view, expected);
    EXPECT_EQ(view.PixelAt(32 + 16, 32), kCursor);  // a frame on each cell
    EXPECT_EQ(view.PixelAt(128 + 16, 64), kCursor);

    // Without the button held only the cursor's frame.
    at.leftHeld = false;
    cMemDC idle;
    MakeView(idle, 200, 120);
    DrawCursor(idle, state_, at);
    // No preview block at the line's start cell.
    EXPECT_EQ(BlockAt(idle, 1, 1), 0);
    EXPECT_EQ(idle.PixelAt(128 + 16, 64), kCursor);
}

// Cells come in order from the start to the target inclusive, one per step along the longer axis,
// backwards and diagonally too. A 501-cell line stops after 200 calls.
TEST_F(StageViewTest, LineWalkVisitsEachCellToTheTarget) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {1, 1, 4, 2, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {3, 3, 1, 1, {{3, 3}, {2, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> visited;
        WalkLine(c.x0, c.y0, c.x1, c.y1, [&](int column, int row, int) { visited.emplace_back(column, row); });
        EXPECT_EQ(visited, c.cells) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
    int steps = 0;
    WalkLine(0, 0, 500, 0, [&](int, int, int) { ++steps; });
    EXPECT_EQ(steps, 200);
}

// The rectangle spans from its start (29, 3) to the cursor (26, 1) although the start is at the
// bottom right. The 2 x 2 pattern repeats from its top-left cell (26, 1), and with scroll column
// 25 those columns show at view columns 1 to 4.
TEST_F(StageViewTest, RectanglePreviewTilesFromTheTopLeftAndStopsAtTheStage) {
    BlockPattern(2, 2, {1, 2, 3, 0});
    state_.m_nRectStartX = 29;  // the stage's last column
    state_.m_nRectStartY = 3;
    StageViewPosition at;
    at.scrollColumn = 25;
    at.cursorColumn = 26;
    at.cursorRow = 1;
    at.leftHeld = true;
    cMemDC view;
    DragCursor(view, 2, at);
    // Columns 26 to 29 (view 1 to 4), rows 1 to 3; column 30 is past the stage.
    const int expected[5][6] = {
        {0, 0, 0, 0, 0, 0},
        {0, 1, 2, 1, 2, 0},
        {0, 3, 0, 3, 0, 0},
        {0, 1, 2, 1, 2, 0},
        {0, 0, 0, 0, 0, 0},
    };
    ExpectBlocks(view, expected);
    // One frame round the whole rectangle.
    EXPECT_EQ(view.PixelAt(32 + 64, 32), kCursor);
    EXPECT_EQ(view.PixelAt(32, 32 + 48), kCursor);
    EXPECT_EQ(view.PixelAt(32 + 128, 32 + 48), kCursor);
    EXPECT_EQ(view.PixelAt(32 + 64, 32 + 96), kCursor);
    EXPECT_EQ(view.PixelAt(64, 48), SourceCode(kPicBlock, 0, 64 + 16));  // no frame between cells
}

// The current layer is characters, so its pattern entry draws with or without Shift; with Shift
// held, the block and item entries of the same index draw too. The character's upper half is made
// clear so the block can be seen there.
TEST_F(StageViewTest, PatternCellsOfAllLayersWhileShiftIsHeld) {
    state_.m_nLayer = kLayerChara;
    state_.m_vPatternBlock.assign(1, cEdBlock());
    state_.m_vPatternBlock[0].m_nGraphicNo = 2;
    state_.m_vPatternChara.assign(1, cEdChara());
    state_.m_vPatternChara[0].m_nGraphicNo = 1;
    state_.m_vPatternChara[0].m_nAnimeSet = 1;
    MakeClear(StdPictures[kPicChara1], 0, 32, 32, 16);
    state_.m_vPatternItem.assign(2, cEdItem());
    state_.m_vPatternItem[0].m_nGraphicNo = 1;
    struct Case {
        bool shift;
        int index;
        SourcePixel top, bottom, quarter;
    };
    const SourcePixel none{0, 0, 0};
    const Case cases[] = {
        {true, 0, {kPicBlock, 0, 64}, {kPicChara1, 0, 48}, {kPicItemMini, 0, 16}},
        {false, 0, none, {kPicChara1, 0, 48}, none},
        {true, 1, none, none, none},  // only the item vector has entry 1, and it is empty
    };
    for (const Case& c : cases) {
        cMemDC view;
        MakeView(view, 32, 32);
        DrawPatternCell(view, state_, 0, 0, c.index, c.shift);
        EXPECT_EQ(At(view, 0, 0), c.top);
        EXPECT_EQ(At(view, 0, 16), c.bottom);
        EXPECT_EQ(At(view, 16, 0), c.quarter);
    }
}

// The grid is painted after the block, so (0, 0) is white while (8, 8) still shows the block, and
// the grey fill becomes black where nothing is drawn. After the stage is closed, the view is
// expected to hold nothing of the earlier drawing.
TEST_F(StageViewTest, WholeViewInPaintOrderOrBlackWithoutAStage) {
    PutBlock(0, 0, 1);
    StageViewPosition at;
    at.cursorColumn = 2;
    at.cursorRow = 2;
    cMemDC view;
    MakeView(view, 640, 480);
    view.Fill(RGB(9, 9, 9));
    DrawStageView(view, state_, 640, 480, at);
    EXPECT_EQ(view.PixelAt(0, 0), kWhite);                            // grid over the block
    EXPECT_EQ(At(view, 8, 8), (SourcePixel{kPicBlock, 8, 40}));
    EXPECT_EQ(view.PixelAt(304, 100), kCentre);
    // With no scroll, the frame of the cursor at cell (2, 2) starts at x 64; (64, 80) is its left
    // side, halfway down.
    EXPECT_EQ(view.PixelAt(64, 80), kCursor);
    EXPECT_EQ(view.PixelAt(100, 100), 0u);                            // background black

    state_.m_bStageOpen = 0;
    DrawStageView(view, state_, 640, 480, at);
    EXPECT_EQ(Drawn(view), 0);
}

}  // namespace
