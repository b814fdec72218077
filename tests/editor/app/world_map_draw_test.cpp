// The world-map view and the map-chip palette drawn into 32-bit images,
// checked pixel by pixel.
#include "world_map_fixture.h"

namespace world_map_test {
namespace {

// The fixture's palette entry i as 0x00RRGGBB.
constexpr std::uint32_t Pal(int i) {
    return static_cast<std::uint32_t>(i) << 16 | static_cast<std::uint32_t>(255 - i) << 8 |
           static_cast<std::uint32_t>(i / 2);
}
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBrush = 0x8000FF;
constexpr std::uint32_t kRange = 0xFF0080;

class WorldDrawTest : public WorldMapTest {
public:
    void Draw(const WorldViewPosition& at, int width = 640, int height = 480) {
        view.Create(width, height, 32, 0);
        DrawWorldMapView(view, WorldMap, WorldMapEditState, width, height, at, StdWorldPictures());
    }
    cMemDC view;
};

TEST_F(WorldDrawTest, ChipsEventsGridAndBrushFrame) {
    WorldMap.m_nBackColor = 30;
    WorldMap.m_vChips[3].m_nGraphic = 7;  // sheet column 2, row 1
    WorldMap.Cell(1, 0) = 3;
    cEdWorldEvent road = World(0);
    road.m_vPages.front().m_nType = cEdWorldEventPage::kRoad;
    road.m_vPages.front().m_nGraphic = 1;
    Put(road, 2, 1);
    WorldMapEditState.Reset(WorldMap);
    WorldMapEditState.m_nBrushWidth = 2;
    WorldMapEditState.m_nBrushHeight = 1;
    WorldViewPosition at;
    at.cursorColumn = 5;
    at.cursorRow = 5;
    Draw(at);
    // Chip 0 shows sheet cell (0, 0), chip 3 its picture 7.
    EXPECT_EQ(view.ColourAt(10, 10), Pal(20));
    EXPECT_EQ(view.ColourAt(32 + 10, 10), Pal(27));
    // The event: its picture (column 1 without a number, row 1) shrunk to
    // 16 x 16 at (64 + 15, 32 + 1), framed in yellow.
    EXPECT_EQ(view.ColourAt(64 + 15 + 8, 32 + 1 + 8), Pal(26));
    EXPECT_EQ(view.ColourAt(64 + 15, 32 + 1 + 8), kYellow);
    EXPECT_EQ(view.ColourAt(64 + 15 + 16, 32 + 1 + 8), kYellow);
    EXPECT_EQ(view.ColourAt(64 + 15 + 18, 32 + 1 + 8), Pal(20));
    // The white grid of 32-dot cells.
    EXPECT_EQ(view.ColourAt(32, 20), kWhite);
    EXPECT_EQ(view.ColourAt(20, 64), kWhite);
    // The brush frame: 2 x 1 cells from the cursor cell, 2 dots wide on
    // the cell lines.
    EXPECT_EQ(view.ColourAt(5 * 32 - 1, 5 * 32 + 16), kBrush);
    EXPECT_EQ(view.ColourAt(5 * 32, 5 * 32 + 16), kBrush);
    EXPECT_EQ(view.ColourAt(7 * 32, 5 * 32 + 16), kBrush);
    EXPECT_EQ(view.ColourAt(6 * 32, 5 * 32 + 16), kWhite);
    EXPECT_EQ(view.ColourAt(6 * 32 + 16, 5 * 32 + 16), Pal(20));
}

TEST_F(WorldDrawTest, BackgroundScrollRangeFrameAndCellsPastTheMap) {
    ASSERT_TRUE(WorldMap.SetSize(20, 15));
    WorldMap.m_nBackColor = 40;
    WorldMap.Cell(3, 2) = 1;
    WorldMapEditState.Reset(WorldMap);
    WorldMapEditState.BeginRange(4, 3);
    WorldViewPosition at;
    at.scrollColumn = 3;
    at.scrollRow = 2;
    at.cursorColumn = 6;
    at.cursorRow = 4;
    Draw(at, 640, 480);
    // Scrolled: map cell (3, 2) at the view's corner.
    EXPECT_EQ(view.ColourAt(10, 10), Pal(21));
    // Past the map's right edge (column 20 is view column 17) only the
    // background colour.
    EXPECT_EQ(view.ColourAt(17 * 32 + 10, 10), Pal(40));
    // The range being picked: from (4, 3) to (6, 4), in its own colour.
    EXPECT_EQ(view.ColourAt(1 * 32, 1 * 32 + 20), kRange);
    EXPECT_EQ(view.ColourAt(4 * 32 - 1, 1 * 32 + 20), kRange);
    EXPECT_EQ(view.ColourAt(2 * 32 + 10, 3 * 32 - 1), kRange);

    // The background picture from the scrolled dot position.
    CellSheet(StdPictures[kPicWorldBack], 20, 15);
    WorldMap.m_bBackImage = 1;
    WorldMap.m_vGrid.assign(WorldMap.m_vGrid.size(), 99);  // no chip drawn
    WorldMapEditState.CancelRange();
    Draw(at, 640, 480);
    EXPECT_EQ(view.ColourAt(10, 10), Pal(20 + 2 * 5 + 3));
}

TEST_F(WorldDrawTest, WorldNumbersAreWrittenOverTheMarker) {
    cEdWorldEvent numbered = World(7);
    Put(numbered, 0, 0);
    Put(World(0), 1, 0);
    WorldMapEditState.Reset(WorldMap);
    WorldMapEditState.m_nBrushWidth = 0;
    WorldViewPosition at;
    at.cursorColumn = 10;
    at.cursorRow = 10;
    Draw(at);
    auto whiteIn = [&](int left) {
        int n = 0;
        for (int y = 2; y < 16; ++y)
            for (int x = left + 16; x < left + 30; ++x) n += view.ColourAt(x, y) == kWhite;
        return n;
    };
    EXPECT_GT(whiteIn(0), 0);
    EXPECT_EQ(whiteIn(32), 0);

    // Each width of number lands where the font engine writes it: one digit
    // at x + 4, two at x, three at x - 8 of the marker.
    struct Case {
        int number, textX;
    } cases[] = {{7, 15 + 4}, {42, 15}, {987, 15 - 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        WorldMap.m_vEvents.clear();
        Put(World(c.number), 0, 0);
        Draw(at, 64, 32);
        cMemDC written;
        written.Create(64, 32, 32, 0);
        written.Fill(RGB(0, 0, 0));
        written.PrintF(c.textX, 1, "%d", c.number);
        int ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                if (written.ColourAt(x, y) != kWhite) continue;
                ++ink;
                EXPECT_EQ(view.ColourAt(x, y), kWhite) << x << "," << y;
            }
        EXPECT_GT(ink, 0);
    }
}

TEST_F(WorldDrawTest, ChipPaletteFramesTheChipWhereItWasClicked) {
    Open();
    cMapChipPalette& p = *Editor().chipPalette;
    p.Resize(160, 64);
    SendMessage(p.hWnd, WM_SIZE, 0, 0);
    SendMessage(p.hWnd, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(p.vScroll.hWnd));
    p.Select(6);  // second row, second column
    p.OnPaint();
    const cMemDC& image = static_cast<cCtrlPicture*>(p.picture)->image;
    // Row 1 is at the top now: chip 6's frame at (32, 0).
    EXPECT_EQ(image.ColourAt(32, 16), 0x7F00FF);
    EXPECT_EQ(image.ColourAt(64, 16), 0x7F00FF);
    EXPECT_EQ(image.ColourAt(48, 16), Pal(26));
    // Under the last chip type only the palette's own colour.
    EXPECT_EQ(image.ColourAt(2 * 32 + 16, 32 + 16), Pal(53));
}

}  // namespace
}  // namespace world_map_test
