/*
 * Tests the graphic chooser: first the pure mapping between picture coordinates and cell numbers,
 * then the modal dialog driven by a dialog script. The fixture fills every picture slot with a 256
 * by 480 sheet whose pixels `Decode` turns back into sheet and coordinate, so a test can tell
 * which image the chooser drew. Each script runs while the dialog is open, moves or clicks the
 * mouse, and reads the live chooser's area image.
 */
#include <gtest/gtest.h>

#include "editor/app/graphic_sheets_fixture.h"
#include "editor/dialogs/graphic_chooser.h"
#include "platform/win/dialog.h"
#include "platform/win/user_input.h"

namespace {

class GraphicChooserTest : public GraphicSheetsTest {
protected:
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        // Scripts are cleared before and after each test so a script left unused cannot run inside
        // a later dialog.
        platform::ClearDialogScripts();
        for (int slot = kPicBlockStrip; slot <= kPicMarkStrip; ++slot) MakeSheet(StdPictures[slot], slot, 256, 480);
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        GraphicSheetsTest::TearDown();
    }
    static HWND Area(HWND dialog) { return GetDlgItem(dialog, kIdDrawArea); }
    // The client coordinates are packed into lParam as `MAKELPARAM(x, y)`, as mouse messages carry
    // them.
    static void Mouse(HWND target, UINT msg, int x, int y) { SendMessage(target, msg, 0, MAKELPARAM(x, y)); }
};

// Cells are 32 pixels square and counted down a column first, 15 rows per column: 40,70 is column
// 1, row 2, so 1*15+2 = 17; 255,479 is column 7, row 14, giving 119, the last of 120 cells.
TEST(GraphicCells, NumberedDownEachColumn) {
    struct Case {
        int x, y, cell;
    } cases[] = {{0, 0, 0}, {40, 70, 17}, {31, 479, 14}, {32, 0, 15}, {255, 479, 119}, {256, 0, -1}, {0, 480, -1}, {-1, 5, -1}};
    for (const Case& c : cases) EXPECT_EQ(GraphicCellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(GraphicCellOrigin(17).x, 32);
    EXPECT_EQ(GraphicCellOrigin(17).y, 64);
}

// The mouse over the picture frames its cell in white over the image of the
// kind; a click off the area is ignored; a click at 40,70 chooses cell 17.
TEST_F(GraphicChooserTest, FramesTheCellUnderTheMouseAndAClickChoosesIt) {
    // The sentinel -5 shows that a click outside the area leaves the result untouched.
    std::int16_t result = -5;
    std::uint32_t frame = 0, inside = 0, image = 0;
    platform::AddDialogScript([&](HWND d) {
        auto* chooser = DialogClass<cGraphicChooser>::live;
        Mouse(Area(d), WM_MOUSEMOVE, 40, 70);
        // 32,64 is the top-left corner of cell 17, which lies on the white frame.
        frame = chooser->area.image.ColourAt(32, 64);
        inside = chooser->area.image.ColourAt(40, 70);
        image = chooser->area.image.ColourAt(100, 300);
        Mouse(d, WM_LBUTTONDOWN, 300, 20);  // beside the area
        EXPECT_EQ(result, -5);
        Mouse(Area(d), WM_LBUTTONDOWN, 40, 70);
    });
    EXPECT_EQ(ChooseGraphic(&result, kGraphicItem, nullptr, nullptr), 1);
    EXPECT_EQ(result, 17);
    EXPECT_EQ(frame, 0xFFFFFFu);
    // The pixel inside the frame is expected to come from the item strip at 40,68, while a pixel
    // far from the frame, at 100,300, matches its own coordinate.
    EXPECT_EQ(Decode(inside), (SourcePixel{kPicItemStrip, 40, 68}));
    EXPECT_EQ(Decode(image), (SourcePixel{kPicItemStrip, 100, 300}));
}

// Closing returns 0 and leaves the value; a special bitmap never opens it;
// sources pick their images.
TEST_F(GraphicChooserTest, ClosingAndSources) {
    std::int16_t result = 9;
    platform::AddDialogScript([](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); });
    EXPECT_EQ(ChooseGraphic(&result, kGraphicBlock, nullptr, nullptr), 0);
    EXPECT_EQ(result, 9);
    // Source 4 returns 0 without needing a script, and the result keeps its 9.
    EXPECT_EQ(ChooseGraphicOfSource(&result, 4, nullptr, nullptr), 0);
    EXPECT_EQ(result, 9);

    struct Case {
        int source, picture;
    } cases[] = {{0, kPicBlockStrip}, {1, kPicCharaStrip}, {2, kPicItemStrip}, {3, kPicShotStrip}, {7, kPicBlockStrip}};
    for (const Case& c : cases) {
        std::uint32_t shown = 0;
        platform::AddDialogScript([&](HWND d) {
            shown = DialogClass<cGraphicChooser>::live->area.image.ColourAt(200, 200);
            // A click at 0,0 picks cell 0, which is why each case expects a result of 0.
            Mouse(Area(d), WM_LBUTTONDOWN, 0, 0);
        });
        EXPECT_EQ(ChooseGraphicOfSource(&result, c.source, nullptr, nullptr), 1);
        EXPECT_EQ(Decode(shown).sheet, c.picture) << c.source;
        EXPECT_EQ(result, 0);
    }
}

}  // namespace
