/*
 * Draws the save-slot list into a 348 x 176 back buffer and checks every pixel. The list is a
 * 320-wide window of 16-dot rows with a one-dot frame outside it. Each row shows a slot number
 * and, for a used slot, its date, with a rule on the last dot row of some rows. The fixture sets
 * palette entries 1, 2, 3 and 240 to white, blue, red and green, fills a window picture with blue,
 * builds a 16-dot font and puts it in GameFonts[1]. Expected text pixels come from rendering the
 * same face through GlyphFace.
 */
#include <set>

#include "../../engine/render/render_fixture.h"
#include "engine/font/font.h"
#include "game/state/game_fonts.h"
#include "game/state/save_slots.h"
#include "platform/font/glyph_face.h"
#include "platform/sys/text.h"

using namespace render_test;

namespace {

// Colours as PixelAt gives them once masked to 24 bits, one for each palette entry set in SetUp.
constexpr std::uint32_t kText = 0xFFFFFF, kWindow = 0x0000FF, kFrame = 0xFF0000, kRule = 0x00FF00;

class SaveSlotListDrawing : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 348;
        H = 176;
        // The face name is converted to CP932 before it reaches Font::Create and GlyphFace::Open.
        face = platform::Utf8ToCp932("ＭＳ ゴシック");
        ASSERT_TRUE(Init(0, 32, 1));
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        PaletteTable[2] = PALETTEENTRY{0, 0, 255, 0};
        PaletteTable[3] = PALETTEENTRY{255, 0, 0, 0};
        PaletteTable[240] = PALETTEENTRY{0, 255, 0, 0};
        // The window picture is copied, not stretched: it covers the largest list.
        ASSERT_TRUE(DDCreateSurface(&windowPic, 320, 160, 1, 0, 0, nullptr, 0));
        DDClearSurface(&windowPic, 2);
        font = std::make_unique<Font>();
        font->Create(face.c_str(), 0, -16, 16, 16, 1, &windowPic, 1, 3, nullptr, 0);
        GameFonts[1] = font.get();
    }
    void TearDown() override {
        // The global is cleared before the font is destroyed, so no drawing is left pointing at a
        // freed font.
        GameFonts[1] = nullptr;
        font.reset();
        DDReleaseSurface(&windowPic);
        RenderTest::TearDown();
    }
    // Half-width characters one a 16-dot cell, each two dots into its cell;
    // blanks leave nothing.
    void Text(const std::string& s, int x, int y, std::set<std::pair<int, int>>& out) {
        platform::font::EnsureFontEngine();
        auto glyphs = platform::font::GlyphFace::Open(face, -16);
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == ' ') continue;
            // Each character is rendered on its own, so cell i starts at x + 16 * i.
            auto m = glyphs->Render(s.substr(i, 1));
            for (int j = 0; j < m.height; ++j)
                for (int k = 0; k < m.width; ++k)
                    if (m.At(k, j)) out.insert({x + 16 * static_cast<int>(i) + 2 + k, y + j});
        }
    }

    std::string face;
    DDSURFACEDATA windowPic;
    std::unique_ptr<Font> font;
};

TEST_F(SaveSlotListDrawing, RowsShowNumbersAndDatesUpToTheEndOfTheTable) {
    struct Row {
        int row;
        const char* number;
        const char* date;  // null: unused slot
    };
    struct Case {
        const char* what;
        std::size_t slots;
        int used;  // slot index with a date, -1 none
        SYSTEMTIME stamp;
        int first, rows;
        std::vector<Row> text;
        std::vector<int> rules;  // rows with the line under them
    };
    const Case cases[] = {
        {"the last four slots", 99, 96, {2026, 12, 1, 14, 20, 5, 9, 0}, 95, 10,
         {{0, "96", nullptr}, {1, "97", "2026/12/14 20:05"}, {2, "98", nullptr}, {3, "99", nullptr}},
         {0, 1, 2, 3, 4}},
        {"the first three slots", 99, 0, {2027, 1, 6, 2, 3, 4, 0, 0}, 0, 3,
         {{0, "1", "2027/01/02 03:04"}, {1, "2", nullptr}, {2, "3", nullptr}}, {0, 1}},
        {"no slots", 0, -1, {}, 0, 2, {}, {0}},
    };
    const int x = 20, y = 10;
    for (const Case& c : cases) {
        std::vector<cSaveSlotInfo> slots(c.slots);
        if (c.used >= 0) {
            slots[static_cast<std::size_t>(c.used)].m_bUsed = 1;
            slots[static_cast<std::size_t>(c.used)].m_SlotStamp = c.stamp;
        }
        DDClearSurface(&BackBuffer, 0);
        DrawSaveSlotList(&BackBuffer, x, y, slots, c.first, c.rows);

        std::set<std::pair<int, int>> text;
        for (const Row& r : c.text) {
            // Numbers start one cell in (x + 16) and dates four cells in (x + 64).
            Text(r.number, x + 16, y + 16 * r.row, text);
            if (r.date) Text(r.date, x + 64, y + 16 * r.row, text);
        }
        std::set<int> ruleLines;
        for (int r : c.rules) ruleLines.insert(y + 16 * r + 15);
        const int w = 320, h = 16 * c.rows;
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) {
                const bool inside = px >= x && px < x + w && py >= y && py < y + h;
                // The frame is the one-dot ring from x - 1 to x + w and from y - 1 to y + h.
                const bool frame = !inside && px >= x - 1 && px <= x + w && py >= y - 1 && py <= y + h;
                std::uint32_t want = 0;
                // Inside the window, glyph pixels win over the rule and the rule over the blue
                // background. Outside window and frame everything must stay black.
                if (inside) want = text.count({px, py}) ? kText : ruleLines.count(py) ? kRule : kWindow;
                else if (frame) want = kFrame;
                ASSERT_EQ(PixelAt(&BackBuffer, px, py) & 0xFFFFFF, want) << c.what << " at " << px << "," << py;
            }
        }
    }
}

TEST_F(SaveSlotListDrawing, NothingIsDrawnBeforeTheFontsExist) {
    GameFonts[1] = nullptr;
    std::vector<cSaveSlotInfo> slots(3);
    slots[0].m_bUsed = 1;
    DDClearSurface(&BackBuffer, 0);
    // With GameFonts[1] null, neither the list nor DrawDate touches the buffer, even for a used
    // slot.
    DrawSaveSlotList(&BackBuffer, 20, 10, slots, 0, 3);
    slots[0].DrawDate(&BackBuffer, 20, 10);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) ASSERT_EQ(PixelAt(&BackBuffer, px, py) & 0xFFFFFF, 0u) << px << "," << py;
}

}  // namespace
