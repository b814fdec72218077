/*
 * Tests DrawTextList against a pixel-exact model of the back buffer. SetUp builds a 64x48 window
 * picture filled with palette colour 2 and a Font that draws onto it, then registers the font as
 * GameFonts[1]. It also stores two terms in cSystemData: a half-width letter followed by a
 * full-width character, and a single full-width character. The expected screen is a window of
 * 16-dot cells at the given position with a one-dot frame around it. Its glyph pixels come from
 * rendering the same characters separately through GlyphFace with the same face and size.
 */
#include <set>

#include "../../engine/render/render_fixture.h"
#include "engine/font/font.h"
#include "game/records/system_data.h"
#include "game/state/game_fonts.h"
#include "game/state/term_list_drawing.h"
#include "platform/font/glyph_face.h"
#include "platform/sys/text.h"

using namespace render_test;

namespace {

// Term text and the face name are handled as code page 932 bytes, so UTF-8 literals are converted
// first.
std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// Expected 0xRRGGBB values of palette entries 1, 2 and 3 as set in SetUp.
constexpr std::uint32_t kText = 0xFFFFFF, kWindow = 0x0000FF, kFrame = 0xFF0000;

class TermListDrawing : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 128;
        H = 96;
        face = Sjis("ＭＳ ゴシック");
        ASSERT_TRUE(Init(0, 32, 1));
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        PaletteTable[2] = PALETTEENTRY{0, 0, 255, 0};
        PaletteTable[3] = PALETTEENTRY{255, 0, 0, 0};
        ASSERT_TRUE(DDCreateSurface(&windowPic, 64, 48, 1, 0, 0, nullptr, 0));
        DDClearSurface(&windowPic, 2);
        font = std::make_unique<Font>();
        font->Create(face.c_str(), 0, -16, 16, 16, 1, &windowPic, 1, 3, nullptr, 0);
        GameFonts[1] = font.get();
        data.m_vTerms[3] = "A" + Sjis("あ");
        data.m_vTerms[4] = Sjis("漢");
    }
    void TearDown() override {
        // GameFonts is global, so the pointer is cleared before the font it names is destroyed.
        GameFonts[1] = nullptr;
        font.reset();
        DDReleaseSurface(&windowPic);
        RenderTest::TearDown();
    }
    // The back buffer as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> Screen() {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) out.push_back(PixelAt(&BackBuffer, x, y) & 0xFFFFFF);
        return out;
    }
    // The glyph of one character with its top left corner at (x, y).
    void Glyph(const std::string& s, int x, int y, std::set<std::pair<int, int>>& out) {
        platform::font::EnsureFontEngine();
        auto glyphs = platform::font::GlyphFace::Open(face, -16);
        auto m = glyphs->Render(s);
        for (int j = 0; j < m.height; ++j)
            for (int i = 0; i < m.width; ++i)
                if (m.At(i, j)) out.insert({x + i, y + j});
    }

    std::string face;
    DDSURFACEDATA windowPic;
    std::unique_ptr<Font> font;
    cSystemData data;
};

TEST_F(TermListDrawing, TermsGoOneALineInAWindowSizedBySixteenDotCells) {
    struct Case {
        int cursor;
        int columns;  // the widest term, one more with the cursor
    } cases[] = {{1, 3}, {0, 2}};
    const int x = 20, y = 30;
    for (const Case& c : cases) {
        DDClearSurface(&BackBuffer, 0);
        // Arguments 3 and 2 select terms 3 and 4, the ones SetUp filled.
        DrawTextList(data, x, y, 3, 2, c.cursor);
        // With a cursor every term starts one cell in; a half-width
        // character sits two dots into its cell.
        const int left = x + 16 * c.cursor;
        std::set<std::pair<int, int>> text;
        Glyph("A", left + 2, y, text);
        Glyph(Sjis("あ"), left + 16, y, text);
        Glyph(Sjis("漢"), left, y + 16, text);
        const int w = c.columns * 16, h = 32;
        auto screen = Screen();
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) {
                const bool inside = px >= x && px < x + w && py >= y && py < y + h;
                // The frame is the ring one dot outside the window, drawn in palette colour 3.
                const bool frame = !inside && px >= x - 1 && px <= x + w && py >= y - 1 && py <= y + h;
                // Pixels outside both the window and the frame must stay 0 from the clear.
                std::uint32_t want = inside ? (text.count({px, py}) ? kText : kWindow) : frame ? kFrame : 0;
                ASSERT_EQ(screen[static_cast<std::size_t>(py) * W + px], want)
                    << "cursor " << c.cursor << " at " << px << "," << py;
            }
        }
    }
}

TEST_F(TermListDrawing, NothingIsDrawnWithoutTermsOrBeforeTheFontsExist) {
    DDClearSurface(&BackBuffer, 0);
    // A count of 0 draws nothing; after that, with the font unregistered, an ordinary request
    // draws nothing either.
    DrawTextList(data, 20, 30, 3, 0, 1);
    EXPECT_EQ(Screen(), std::vector<std::uint32_t>(static_cast<std::size_t>(W) * H, 0));
    GameFonts[1] = nullptr;
    DrawTextList(data, 20, 30, 3, 2, 1);
    EXPECT_EQ(Screen(), std::vector<std::uint32_t>(static_cast<std::size_t>(W) * H, 0));
    // A term past the list is reported and stops the program.
    DrawTextList(data, 20, 30, 28, 2, 0);
    EXPECT_EQ(StopFlag.load(), 1);
}

}  // namespace
