#include <gtest/gtest.h>

#include "platform/font/glyph_face.h"
#include "platform/sys/text.h"

using platform::font::GlyphFace;

namespace {

TEST(GlyphFaceTest, WindowsFacesMapToTheIpaFacesOfTheSameKind) {
    EXPECT_NE(platform::font::FontFileFor(platform::Utf8ToCp932("ＭＳ ゴシック")).find("ipag.ttf"), std::string::npos);
    EXPECT_NE(platform::font::FontFileFor(platform::Utf8ToCp932("ＭＳ Ｐゴシック")).find("ipagp.ttf"), std::string::npos);
    EXPECT_NE(platform::font::FontFileFor(platform::Utf8ToCp932("ＭＳ 明朝")).find("ipam.ttf"), std::string::npos);
    EXPECT_NE(platform::font::FontFileFor("Unknown Face").find("ipag"), std::string::npos);
}

TEST(GlyphFaceTest, FixedPitchTextRendersHalfAndFullWidthCells) {
    ASSERT_TRUE(platform::font::EnsureFontEngine());
    auto face = GlyphFace::Open(platform::Utf8ToCp932("ＭＳ ゴシック"), -16);
    ASSERT_NE(face, nullptr);
    // A half-width character takes 8 pixels and a full-width one 16.
    EXPECT_EQ(face->Extent("A"), 8);
    EXPECT_EQ(face->Extent(platform::Utf8ToCp932("あ")), 16);
    GlyphFace::Mask a = face->Render("I");
    int set = 0, minX = 99, maxX = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y)) {
                ++set;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(set, 5);
    EXPECT_GE(minX, 1);
    EXPECT_LE(maxX, 6) << "the stroke of I lies inside its cell";
    // A space renders with every mask byte zero.
    EXPECT_TRUE(face->Render(" ").bits == std::vector<std::uint8_t>(face->Render(" ").bits.size(), 0));
}

}  // namespace
