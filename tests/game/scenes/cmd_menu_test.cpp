// The command menu: which entries show, where the window goes, how a bad row
// is reported, and the pixels of the window and its rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "engine/render/render_fixture.h"
#include "game/scenes/cmd_menu.h"
#include "game/state/game_fonts.h"
#include "platform/sys/text.h"

using render_test::PixelAt;

namespace {

std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

cCmd::List Menu(std::initializer_list<std::pair<int, std::string>> entries) {
    cCmd::List list;
    for (const auto& [flag, text] : entries) {
        cEdMenuItem e;
        e.m_bEnabled = flag;
        e.m_strText = text;
        list.push_back(e);
    }
    return list;
}

TEST(CmdMenu, RowsCountsAndCentring) {
    struct Case {
        const char* name;
        cCmd::List list;
        int enabled;
        std::vector<unsigned> rows;  // list index of each shown row
        int left;                    // Centre(320)
    };
    const unsigned none = cCmd::kNoEntry;
    const Case cases[] = {
        // Disabled entries between enabled ones are skipped; the longest
        // text is an enabled one ("AB", not the hidden "WXYZ").
        {"1 0 1", Menu({{1, "AB"}, {0, "WXYZ"}, {1, "C"}}), 2, {0, 2, none}, 320 - 3 * 16 / 2},
        {"all off", Menu({{0, "AB"}, {0, "C"}}), 0, {none}, 320},
        {"empty list", Menu({}), 0, {none}, 320},
        // An empty text still takes a row.
        {"empty text", Menu({{1, ""}, {1, "A"}}), 2, {0, 1, none}, 320 - 2 * 16 / 2},
        {"all texts empty", Menu({{1, ""}, {0, "ABC"}}), 1, {0, none}, 320},
        // A double-byte character counts once: six characters.
        {"double-byte", Menu({{0, "A"}, {1, Sjis("しゅうりょう")}, {5, Sjis("つづける")}}), 2, {1, 2, none},
         320 - 7 * 16 / 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cCmd::CountEnabled(c.list), c.enabled) << c.name;
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(cCmd::GetCmdNum(static_cast<int>(r), c.list), c.rows[r]) << c.name << " row " << r;
        EXPECT_EQ(cCmd::GetCmdNum(-1, c.list), none) << c.name;
        EXPECT_EQ(cCmd::Centre(320, c.list), c.left) << c.name;
    }
}

constexpr std::uint32_t kText = 0xFFFFFF, kWindow = 0x0000FF, kFrame = 0xFF0000;

class CmdMenuDrawing : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 160;
        H = 96;
        ASSERT_TRUE(Init(0, 32, 1));
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        PaletteTable[2] = PALETTEENTRY{0, 0, 255, 0};
        PaletteTable[3] = PALETTEENTRY{255, 0, 0, 0};
        ASSERT_TRUE(DDCreateSurface(&windowPic, 64, 48, 1, 0, 0, nullptr, 0));
        DDClearSurface(&windowPic, 2);
        font = std::make_unique<Font>();
        // The font keeps the face name's address: the name lives as long.
        font->Create(face.c_str(), 0, -16, 16, 16, 1, &windowPic, 1, 3, nullptr, 0);
        savedFont = GameFonts[1];
        GameFonts[1] = font.get();
    }
    void TearDown() override {
        GameFonts[1] = savedFont;
        font.reset();
        DDReleaseSurface(&windowPic);
        RenderTest::TearDown();
    }
    std::uint32_t At(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    std::string face = Sjis("ＭＳ ゴシック");
    DDSURFACEDATA windowPic;
    std::unique_ptr<Font> font;
    Font* savedFont = nullptr;
};

TEST_F(CmdMenuDrawing, WindowFitsTheEnabledRowsWithACursorColumn) {
    // Two rows shown ("AB" and "漢X"), the longest three characters wide
    // counted with the cursor cell: 48 by 32 dots at (20, 30).
    const cCmd::List list = Menu({{1, "AB"}, {0, "WWWWWW"}, {1, Sjis("漢X")}});
    const int x = 20, y = 30, w = 48, h = 32;
    DDClearSurface(&BackBuffer, 0);
    cCmd::Draw(&BackBuffer, x, y, list);
    int textRows[2] = {0, 0};
    for (int py = 0; py < H; ++py) {
        for (int px = 0; px < W; ++px) {
            const std::uint32_t got = At(px, py);
            const bool inside = px >= x && px < x + w && py >= y && py < y + h;
            const bool frame = !inside && px >= x - 1 && px <= x + w && py >= y - 1 && py <= y + h;
            if (!inside) {
                ASSERT_EQ(got, frame ? kFrame : 0u) << px << "," << py;
                continue;
            }
            if (got == kText) {
                // Text only right of the cursor cell.
                ASSERT_GE(px, x + 16) << px << "," << py;
                ++textRows[(py - y) / 16];
            } else {
                ASSERT_EQ(got, kWindow) << px << "," << py;
            }
        }
    }
    EXPECT_GT(textRows[0], 0);
    EXPECT_GT(textRows[1], 0);
}

TEST_F(CmdMenuDrawing, NothingIsDrawnWithoutAnEnabledText) {
    const cCmd::List lists[] = {Menu({{0, "AB"}}), Menu({{1, ""}, {1, ""}}), Menu({})};
    for (const cCmd::List& list : lists) {
        DDClearSurface(&BackBuffer, 0);
        cCmd::Draw(&BackBuffer, 20, 30, list);
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px) ASSERT_EQ(At(px, py), 0u) << px << "," << py;
    }
}

TEST_F(CmdMenuDrawing, ABadRowIsReported) {
    // The fixture runs with the debug log on: the debug box shows too.
    const cCmd::List list = Menu({{1, "A"}, {0, "B"}});
    EXPECT_EQ(cCmd::GetCmdNum(0, list), 0u);
    EXPECT_EQ(Report().find("GetCmdNum"), std::string::npos);
    EXPECT_EQ(cCmd::GetCmdNum(1, list), cCmd::kNoEntry);
    EXPECT_NE(Report().find("cCmd::GetCmdNum 番号が不正です！ (1 / 1)"), std::string::npos) << Report();
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "cCmd::GetCmdNum 番号が不正です！");
}

}  // namespace
