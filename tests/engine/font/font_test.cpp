/*
 * Tests drawing Font text under the Direct3D and DirectDraw back ends with and without glyph
 * caches, the layout and measuring of text, windows drawn around text, release and re-creation,
 * and the face name a font keeps. FontTest sets a 320 by 256 screen and a face name converted to
 * code page 932; Start initialises the renderer for the chosen back end, makes palette entry 1
 * white and 2 blue and creates the target surface, and Stop releases the target and renderer so
 * the next Start begins afresh. Lit returns the set of white pixels, which is what the
 * expectations compare.
 */
#include <set>

#include "../render/render_fixture.h"
#include "engine/font/font.h"
#include "platform/font/glyph_face.h"
#include "platform/sys/text.h"

using namespace render_test;

namespace {

// Font takes code page 932 text, so every literal passes through this conversion from UTF-8.
std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

class FontTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 320;
        H = 256;  // the half-width cache of pitch 16 is drawn through a screen-sized surface
        face = Sjis("ＭＳ ゴシック");
    }
    bool Start(int useD3D) {
        if (!Init(useD3D, 32, 1)) return false;
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        PaletteTable[2] = PALETTEENTRY{0, 0, 255, 0};
        return DDCreateSurface(&target, W, H, 1, 0, 0, nullptr, 0);
    }
    void Stop() {
        DDReleaseSurface(&target);
        DDRelease();
        engine::ResetRendererForTest();
    }
    // The pixels of the text colour.
    std::set<std::pair<int, int>> Lit() {
        std::set<std::pair<int, int>> lit;
        cSurfaceLock lock;
        EXPECT_TRUE(lock.Lock(&target));
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x)
                if ((lock.Bits32()[y * lock.Pitch() + x] & 0xFFFFFF) == 0xFFFFFF) lit.insert({x, y});
        return lit;
    }
    void TearDown() override {
        DDReleaseSurface(&target);
        RenderTest::TearDown();
    }
    std::string face;
    DDSURFACEDATA target;
};

TEST_F(FontTest, TheSameTextLandsInTheSameCellsUnderBothBackEndsWithAndWithoutCaches) {
    const std::string text = "A" + Sjis("あ") + "B\n(" + Sjis("漢");
    std::vector<std::set<std::pair<int, int>>> results;
    for (int useD3D : {1, 0}) {
        for (int cache : {0, 1}) {
            ASSERT_TRUE(Start(useD3D));
            {
                Font font;
                // The last argument is the cache setting, varied here between 0 and 1.
                font.Create(face.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, cache);
                DDClearSurface(&target, 0);
                font.Draw(&target, 0, 0, text.c_str());
                results.push_back(Lit());
            }
            Stop();
        }
    }
    ASSERT_FALSE(results[0].empty());
    // All four runs (two back ends, each with and without caches) must light exactly the same
    // pixels.
    for (std::size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << "case " << i;
    // The glyphs of the face, where the layout puts them: 'A' two dots in (an
    // eighth of the pitch), the full-width character in the next pitch cell.
    platform::font::EnsureFontEngine();
    auto glyphs = platform::font::GlyphFace::Open(face, -16);
    auto expect = [&](const std::string& s, int x, int y, std::set<std::pair<int, int>>& out) {
        auto m = glyphs->Render(s);
        for (int j = 0; j < m.height; ++j)
            for (int i = 0; i < m.width; ++i)
                if (m.At(i, j) && x + i < W && y + j < H) out.insert({x + i, y + j});
    };
    std::set<std::pair<int, int>> want;
    // Each character advances one pitch of 16: 'A' at 0 + 2, the full-width one at 16, 'B' at 32 +
    // 2; after the newline the second line starts 16 lower.
    expect("A", 2, 0, want);
    expect(Sjis("あ"), 16, 0, want);
    expect("B", 34, 0, want);
    expect("(", 2, 16, want);
    expect(Sjis("漢"), 16, 16, want);
    EXPECT_EQ(results[0], want);
}

TEST_F(FontTest, FullWidthCacheGrowsOncePerNewCharacterAndSurvivesADeviceLoss) {
    ASSERT_TRUE(Start(1));
    Font font;
    font.Create(face.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 2);
    ASSERT_NE(font.m_lpFastFont_Full, nullptr);
    // The renderer is released by the fixture after the font.
    const int fixed = font.m_lpFastFont_Full->m_nCount;
    // 258 entries are already filled at Create, before any text is drawn.
    EXPECT_EQ(fixed, 258);
    const std::string kanji = Sjis("漢");
    font.Draw(&target, 0, 0, kanji.c_str());
    EXPECT_EQ(font.m_lpFastFont_Full->m_nCount, fixed + 1);
    font.Draw(&target, 0, 0, kanji.c_str());
    // Drawing the same character again reuses its cell, so the count grows once.
    EXPECT_EQ(font.m_lpFastFont_Full->m_nCount, fixed + 1);
    DDSURFACEDATA* sheet = &font.m_lpFastFont_Full->m_Sheet;
    const auto& cell = font.m_lpFastFont_Full->m_Entries.back();
    std::vector<std::uint32_t> before;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) before.push_back(PixelAt(sheet, cell.x + x, cell.y + y));
    lpDevice->ForceLoss();
    ASSERT_EQ(DDRestoreSurface(), 1);
    // DDRestoreSurface brings back the sheet, and the font redraws its cells so the pixels match
    // the ones read before the loss.
    EXPECT_EQ(sheet->bLost, 0) << "restored by the font";
    std::vector<std::uint32_t> after;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) after.push_back(PixelAt(sheet, cell.x + x, cell.y + y));
    EXPECT_EQ(after, before);
    // The restored cell still holds white glyph pixels, not an empty surface.
    EXPECT_NE(std::count(after.begin(), after.end(), 0xFFFFFFFFu), 0);
}

TEST_F(FontTest, MeasuringLayoutAndTheRegistry) {
    ASSERT_TRUE(Start(0));
    {
        Font font;
        font.Create(face.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
        int w = 0, h = 0;
        font.MeasureText(("AB\n" + Sjis("あいう")).c_str(), &w, &h);
        // Width 48 is three full-width characters of pitch 16; height 32 is two lines of 16.
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 32);
        font.MeasureText("AB", &w, &h);
        EXPECT_EQ(h, 16);
        EXPECT_EQ(engine::FontRegistry().size(), 1u);
        font.Create(face.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
        // Creating again replaces the font's registry entry rather than adding one.
        EXPECT_EQ(engine::FontRegistry().size(), 1u) << "created twice, listed once";
        EXPECT_EQ(lpDDCon->nNextFont, 2);
        // A caching font without pitches works without caches.
        Font loose;
        // Pitch 0 with cache setting 2 leaves the font without its half-width cache and logs an
        // error line.
        loose.Create(face.c_str(), 0, -16, 0, 16, 1, nullptr, 0, 0, nullptr, 2);
        EXPECT_EQ(loose.m_lpFastFont_Half, nullptr);
        EXPECT_NE(Ec().find("※フォントクラスで文字間が未設定！"), std::string::npos);
    }
    EXPECT_TRUE(engine::FontRegistry().empty()) << "no dangling entry";
    Stop();
}

TEST_F(FontTest, WindowsAroundTextAreCentredOnTheWindowPicture) {
    ASSERT_TRUE(Start(1));
    DDSURFACEDATA windowPic;
    ASSERT_TRUE(DDCreateSurface(&windowPic, 60, 20, 0, 0, 0, nullptr, 0));
    DDClearSurface(&windowPic, 2);
    Font font;
    font.Create(face.c_str(), 0, -16, 8, 16, 1, &windowPic, 1, 1, nullptr, 0);
    DDClearSurface(&target, 0);
    font.DrawWindow(&target, 10000, 2, 20, 10);  // x = 60 / 2 - 20 / 2 = 20
    EXPECT_EQ(PixelAt(&target, 20, 5) & 0xFFFFFF, 0x0000FFu);
    // The target was cleared to palette 0, which reads back as white here, so white at x 19 and x
    // 40 shows the window spans x 20 to 39 only.
    EXPECT_EQ(PixelAt(&target, 19, 5) & 0xFFFFFF, 0xFFFFFFu) << "the frame lies outside";
    EXPECT_EQ(PixelAt(&target, 40, 5) & 0xFFFFFF, 0xFFFFFFu);
    DDClearSurface(&target, 0);
    font.DrawInWindow(&target, 2, 2, 0, 0, "AAA", 4);  // 4 + 3 x 8 wide, 16 high
    // 4 + 3 × 8 = 28 wide from x 2: x 29 is the last window pixel and x 30 is outside.
    EXPECT_EQ(PixelAt(&target, 2 + 27, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PixelAt(&target, 2 + 28, 10) & 0xFFFFFF, 0xFFFFFFu);
    DDReleaseSurface(&windowPic);
}

}  // namespace

namespace {

TEST_F(FontTest, ReleaseGivesBackTheGlyphSourceAndTheFontCanBeMadeAgain) {
    ASSERT_TRUE(Start(0));
    Font font;
    font.Create(face.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 2);
    ASSERT_NE(font.m_GdiFont, nullptr);
    // Release clears the glyph source, the font, the half-width cache and the height.
    font.Release();
    EXPECT_EQ(font.m_GdiFont, nullptr);
    EXPECT_EQ(font.m_lpFont, nullptr);
    EXPECT_EQ(font.m_lpFastFont_Half, nullptr);
    EXPECT_EQ(font.m_nHeight, 0);
    font.Release();  // twice is harmless
    // A released font can be created again without any other reset.
    font.Create(face.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
    EXPECT_NE(font.m_GdiFont, nullptr);
    EXPECT_EQ(font.m_nHeight, -16);
    Stop();
}

}  // namespace

namespace {

// The caller's face name may go once Create returns: the font keeps its own
// copy, and the proportional face still kerns its brackets.
TEST_F(FontTest, TheFaceNameIsTheFontsOwnCopy) {
    const std::string pgothic = Sjis("ＭＳ Ｐゴシック");
    const std::string gothic = Sjis("ＭＳ ゴシック");
    const std::string text = "(A)" + Sjis("（");
    for (int useD3D : {1, 0}) {
        SCOPED_TRACE(useD3D ? "Direct3D" : "DirectDraw");
        ASSERT_TRUE(Start(useD3D));
        std::set<std::pair<int, int>> kept, reference;
        {
            std::vector<char> buffer(pgothic.begin(), pgothic.end());
            buffer.push_back('\0');
            Font font;
            font.Create(buffer.data(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
            // The caller reuses its buffer for another name.
            std::fill(buffer.begin(), buffer.end(), '\0');
            std::copy(gothic.begin(), gothic.end(), buffer.begin());
            ASSERT_NE(font.m_lpFace, nullptr);
            EXPECT_EQ(std::string(font.m_lpFace), pgothic);
            DDClearSurface(&target, 0);
            font.Draw(&target, 0, 0, text.c_str());
            kept = Lit();
            // Made again from its own name, it keeps that name.
            font.Create(font.m_lpFace, 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
            ASSERT_NE(font.m_lpFace, nullptr);
            EXPECT_EQ(std::string(font.m_lpFace), pgothic);
        }
        {
            Font font;
            font.Create(pgothic.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
            DDClearSurface(&target, 0);
            font.Draw(&target, 0, 0, text.c_str());
            reference = Lit();
        }
        EXPECT_FALSE(reference.empty());
        EXPECT_EQ(kept, reference);
        // Brackets are moved a quarter pitch right: nothing lit in the first
        // four columns of the '(' cell or of the full-width bracket's cell.
        std::set<std::pair<int, int>> left;
        for (const auto& [x, y] : kept)
            if (x < 4 || (x >= 48 && x < 52)) left.insert({x, y});
        EXPECT_TRUE(left.empty()) << left.size() << " pixels left of the moved brackets";
        Stop();
    }
}

// A font made without a face name has none.
TEST_F(FontTest, AFontWithoutAFaceNameHasNone) {
    ASSERT_TRUE(Start(0));
    {
        Font font;
        // A null face name is accepted, and the font keeps no name.
        font.Create(nullptr, 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
        EXPECT_EQ(font.m_lpFace, nullptr);
    }
    Stop();
}

}  // namespace
