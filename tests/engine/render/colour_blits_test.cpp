/*
 * Checks the colour-change, translucency and rotation blits against pixel values worked out by
 * hand, on the DirectDraw and Direct3D back ends at 8, 16 and 32 bits. ColourBlitTest gives each
 * test a palette whose entry i has red i and whose entry 7 is pure blue. One builds a one-pixel
 * surface and Only reads it back. Most tests Start a back end themselves, and some do so in a loop
 * that calls Stop before the next case. RotationTest starts its parameter back end and fills a 5 x
 * 5 source whose red and green hold x + 1 and y + 1, so each target pixel names the source pixel
 * it came from.
 */
#include "engine/render/colour_blits.h"

#include <cstdlib>

#include "effects_fixture.h"

using namespace render_test;

namespace {

class ColourBlitTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
        palette[7] = PALETTEENTRY{0, 0, 255, 0};
    }
    DDSURFACEDATA* One(std::uint32_t v) {
        DDSURFACEDATA* sd = Make(1, 1);
        Fill(sd, [v](int, int) { return v; });
        return sd;
    }
    // Reads the single pixel; at() throws rather than reading past an empty result.
    std::uint32_t Only(DDSURFACEDATA* sd) { return Pixels(sd).at(0); }
    PALETTEENTRY palette[256];
};

TEST_F(ColourBlitTest, ColourChangeStrengthsPerPath) {
    struct Case {
        Backend backend;
        int level;
        std::uint32_t source, want;
    };
    // Worked case, level 1 of colour 7 (blue 255) on 0xFFC86400: red 200 -> 100, green 100 -> 50
    // and blue 0 -> 127, giving 0xFF64327F.
    const Case cases[] = {
        // Direct3D software: level 1 halves once, others keep f / 255 of the source.
        {{"Direct3DSystem", 1, 32, 1}, 1, 0xFFC86400, 0xFF64327F},
        {{"Direct3DSystem", 1, 32, 1}, 2, 0xFFC86400, 0xFF3219BF},
        {{"Direct3DSystem", 1, 32, 1}, 4, 0xFFFF0000, 0xFF1000EF},
        // DirectDraw: every level halves the distance once; the fourth byte stays.
        {{"DirectDraw", 0, 32, 0}, 4, 0x00FF0000, 0x440F00EF},
        {{"DirectDraw", 0, 32, 0}, 1, 0x00C86400, 0x4464327F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.backend.name << " level " << c.level);
        ASSERT_TRUE(Start(c.backend));
        DDSURFACEDATA* src = One(c.source);
        DDSURFACEDATA* dst = One(0x44111111);
        EXPECT_TRUE(DDBltColor(dst, 0, 0, 1, 1, src, 0, 0, 0, palette, ColorTable, 7, c.level));
        EXPECT_EQ(Only(dst), c.want);
        EXPECT_TRUE(DDBltColor(dst, 0, 0, 1, 1, src, 0, 0, 0, palette, ColorTable, 7, 0));
        EXPECT_EQ(Only(dst), c.want) << "level 0 draws nothing";
        // Stop comes before the next case's Start, which may pick another back end.
        Stop();
    }
}

TEST_F(ColourBlitTest, ColourChangeOnTheGpuKeepsTheFactorOfTheSource) {
    ASSERT_TRUE(Start(Backend{"Direct3DTarget", 1, 32, 0}));
    DDSURFACEDATA* src = One(0xFFC86400);
    DDSURFACEDATA* dst = One(0xFF000000);
    EXPECT_TRUE(DDBltColor(dst, 0, 0, 1, 1, src, 0, 0, 0, palette, ColorTable, 7, 2));
    // 80 / 255 of the source, 175 / 255 of the colour.
    const std::uint32_t got = Only(dst);
    // Red should be 200 * 80 / 255 = 62; the GPU may round either way, hence the tolerance of 1.
    // Green is not checked.
    EXPECT_NEAR(static_cast<int>(got >> 16 & 0xFF), 200 * 80 / 255, 1);
    EXPECT_NEAR(static_cast<int>(got & 0xFF), 175, 1);
}

TEST_F(ColourBlitTest, ColourChangeSixteenBits) {
    // DirectDraw R5G6B5 with a palette of channel values: red 31 towards 0
    // at level 2: 255 -> 127 -> 63, narrowed to 7.
    platform::gfx::Options().sixteenBitGreenBits = 6;
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 16, 0}));
    palette[7] = PALETTEENTRY{0, 63, 0, 0};
    // Red 31 sits at bit 11 of R5G6B5, with green and blue 0.
    DDSURFACEDATA* src = One(31u << 11);
    DDSURFACEDATA* dst = One(0);
    EXPECT_TRUE(DDBltColor(dst, 0, 0, 1, 1, src, 0, 0, 0, palette, ColorTable, 7, 2));
    EXPECT_EQ(Only(dst), 7u << 11 | 47u << 5);
    // Translucency widens too: red (255 + 0) / 2 = 127 -> 15; a destination of
    // the transmit colour takes the source.
    DDSetTransmit(255, 0, 255);
    DDSURFACEDATA* two = Make(2, 1);
    Fill(two, [](int x, int) { return x == 0 ? 0u : TransmitPixel; });
    Fill(src, [](int, int) { return 31u << 11 | 9u; });
    // Pixel 0 mixes with 0. Blue 9 widens to 9 * 255 / 31 = 74, halves to 37 and narrows to 37 *
    // 31 / 255 = 4.
    EXPECT_TRUE(DDBltHalf(two, 0, 0, 1, 1, src, 0, 0, 0, ColorTable));
    EXPECT_TRUE(DDBltHalf(two, 1, 0, 1, 1, src, 0, 0, 0, ColorTable));
    EXPECT_EQ(Pixels(two), (std::vector<std::uint32_t>{15u << 11 | 4u, 31u << 11 | 9u}));
}

TEST_F(ColourBlitTest, FullscreenBackBufferTakesTheSixtyFiveThousandColourLayout) {
    ASSERT_TRUE(Start(Backend{"Direct3DSystem", 1, 16, 1}, 0));
    // The expected values put red at bit 11 and green in six bits, so the back buffer holds R5G6B5
    // while the source is written as A1R5G5B5.
    ASSERT_TRUE(DDIsFullscreenBack(&BackBuffer));
    palette[7] = PALETTEENTRY{0, 255, 0, 0};
    DDSURFACEDATA* src = Make(2, 1);
    // A1R5G5B5 red 20, green 9.
    Fill(src, [](int, int) { return 0x8000u | 20u << 10 | 9u << 5; });
    EXPECT_TRUE(DDBltColor(&BackBuffer, 0, 0, 2, 1, src, 0, 0, 0, palette, ColorTable, 7, 1));
    // Red (20 + 0) / 2 = 10; green 9 + 31 = 40 as the six-bit value.
    EXPECT_EQ(PixelAt(&BackBuffer, 1, 0), 10u << 11 | 40u << 5);
    Fill(&BackBuffer, [](int, int) { return 4u << 11 | 30u << 5 | 2u; });
    EXPECT_TRUE(DDBltHalf(&BackBuffer, 0, 0, 2, 1, src, 0, 0, 0, ColorTable));
    // Against a back of 4, 30, 2: red is (20 + 4) / 2 = 12 and blue is (0 + 2) / 2 = 1.
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0), 12u << 11 | 24u << 5 | 1u);
}

TEST_F(ColourBlitTest, EightBitsWalkTheColourTable) {
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 8, 0}, 0));
    // Index 0 becomes the transmit value, so mode 1 below skips source index 0.
    TransmitPixel = 0;
    // ColorTable[d * 256 + s] is the average of the two indices, which keeps each step of the
    // colour change easy to trace.
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) ColorTable[d * 256 + s] = static_cast<BYTE>((d + s) / 2);
    DDSURFACEDATA* src = Make(4, 1);
    DDSURFACEDATA* dst = Make(4, 1);
    Fill(src, [](int x, int) { return x == 0 ? 0u : 100u; });
    Fill(dst, [](int x, int) { return x == 1 ? 0u : 50u; });
    // Colour 200 at level 2: 100 -> table[100 * 256 + 200] = 150 -> table[150 * 256 + 200] = 175.
    EXPECT_TRUE(DDBltColor(dst, 2, 0, 2, 1, src, 0, 0, 1, palette, nullptr, 200, 2));
    EXPECT_EQ(Pixels(dst), (std::vector<std::uint32_t>{50, 0, 50, 175}));
    // Translucency: a source index 0 is left out (mode 1), a destination
    // index 0 takes the source, otherwise table[d * 256 + s].
    BYTE table[65536];
    // Values of i % 251 differ from the averaging ColorTable, so the result shows that DDBltHalf
    // read the table it was given.
    for (int i = 0; i < 65536; ++i) table[i] = static_cast<BYTE>(i % 251);
    // The target is refilled because the colour change above wrote 175 at x 3.
    Fill(dst, [](int x, int) { return x == 1 ? 0u : 50u; });
    EXPECT_TRUE(DDBltHalf(dst, 0, 0, 4, 1, src, 0, 0, 1, table));
    EXPECT_EQ(Pixels(dst), (std::vector<std::uint32_t>{50, 100, (50 * 256 + 100) % 251, (50 * 256 + 100) % 251}));
}

TEST_F(ColourBlitTest, TranslucencyMixesHalfAndHalfInSoftware) {
    struct Case {
        Backend backend;
        std::uint32_t source, back, want;
    };
    // Worked case, 0xFF804020 over 0x00204081: red (0x80 + 0x20) / 2 = 0x50, green 0x40, blue
    // (0x20 + 0x81) / 2 = 0x50. Direct3D's top byte is 0xFF, while DirectDraw keeps the back's
    // 0x33.
    const Case cases[] = {
        {{"Direct3DSystem", 1, 32, 1}, 0xFF804020, 0x00204081, 0xFF504050},
        {{"DirectDraw", 0, 32, 0}, 0x00804020, 0x33204081, 0x33504050},
        {{"DirectDraw", 0, 32, 0}, 0x00804020, 0x00FF00FF, 0x00804020},  // over the transmit colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backend.name);
        ASSERT_TRUE(Start(c.backend));
        DDSetTransmit(255, 0, 255);
        DDSURFACEDATA* src = One(c.source);
        DDSURFACEDATA* dst = One(c.back);
        // In software, levels 0 and 255 must give the same half-and-half mix, unlike the GPU test
        // below.
        for (int level : {0, 255}) {
            // The target is refilled on each pass so the second level starts from the original
            // back.
            Fill(dst, [&](int, int) { return c.back; });
            EXPECT_TRUE(DDBltAlpha(dst, 0, 0, 1, 1, src, 0, 0, 0, ColorTable, level));
            EXPECT_EQ(Only(dst), c.want) << level;
        }
        Stop();
    }
}

TEST_F(ColourBlitTest, TranslucencyOnTheGpuFollowsTheLevel) {
    ASSERT_TRUE(Start(Backend{"Direct3DTarget", 1, 32, 0}));
    DDSURFACEDATA* src = One(0xFF804020);
    DDSURFACEDATA* dst = One(0xFF000000);
    EXPECT_TRUE(DDBltAlpha(dst, 0, 0, 1, 1, src, 0, 0, 0, ColorTable, 0));
    EXPECT_EQ(Only(dst) & 0xFFFFFF, 0x804020u) << "level 0: opaque";
    Fill(dst, [](int, int) { return 0xFF000000u; });
    EXPECT_TRUE(DDBltAlpha(dst, 0, 0, 1, 1, src, 0, 0, 0, ColorTable, 255));
    EXPECT_EQ(Only(dst) & 0xFFFFFF, 0u) << "level 255: invisible";
    // After the translucency draw, stage 0's alpha operation must select its first argument.
    EXPECT_EQ(lpDevice->TextureStageState(0, D3DTSS_ALPHAOP), D3DTOP_SELECTARG1);
}

class RotationTest : public EffectsTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        ASSERT_TRUE(Start(GetParam()));
        DDSetTransmit(255, 0, 255);
        src = Make(5, 5);
        dst = Make(9, 9);
        // The target is filled with blue 0xEE, which no source pixel contains, so uncovered pixels
        // stand out.
        Fill(src, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>((x + 1) << 16 | (y + 1) << 8); });
        Fill(dst, [](int, int) { return 0xFF0000EEu; });
    }
    // Drops the top byte, which the back ends may set differently.
    std::uint32_t At(int x, int y) { return Pixels(dst)[static_cast<std::size_t>(y * 9 + x)] & 0xFFFFFF; }
    static std::uint32_t Source(int x, int y) { return static_cast<std::uint32_t>((x + 1) << 16 | (y + 1) << 8); }
    DDSURFACEDATA *src = nullptr, *dst = nullptr;
};

TEST_P(RotationTest, TurnsAboutThePivot) {
    // Pivot (2, 2) of the 5 x 5 source lands on (4, 4).
    for (double angle : {0.0, 360.0}) {
        EXPECT_TRUE(DDBltRotate(dst, 4, 4, 5, 5, 2, 2, angle, src, 0, 0, 0));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(At(2 + x, 2 + y), Source(x, y)) << angle << ": " << x << "," << y;
        // (1, 4) lies just left of the covered 5 x 5 square, so it keeps the fill.
        EXPECT_EQ(At(1, 4), 0x0000EEu);
    }
    // 90 degrees: one to the right of the pivot lands one below it. The quad
    // keeps its half-pixel offset on the turned axes, so the GPU picture sits
    // one column to the left of the software one.
    EXPECT_TRUE(DDBltRotate(dst, 4, 4, 5, 5, 2, 2, 90.0, src, 0, 0, 0));
    const int shift = GetParam().useD3D && GetParam().memoryKind == 0 ? 1 : 0;
    for (int y = 2; y < 7; ++y)
        for (int x = 2 - shift; x < 7 - shift; ++x) EXPECT_EQ(At(x, y), Source(y - 2, 6 - x - shift)) << x << "," << y;
}

class SoftwareRotationTest : public RotationTest {};

TEST_P(SoftwareRotationTest, SkipsTheTransmitColourAndClipsAtTheTarget) {
    Fill(src, [](int x, int y) { return x == 1 && y == 1 ? TransmitPixel : 0xFF000000u | Source(x, y); });
    // With pivot (2, 2) placed on (1, 1), source (1, 1), the transmit pixel, lands on target (0,
    // 0), and mode 1 must skip it.
    EXPECT_TRUE(DDBltRotate(dst, 1, 1, 5, 5, 2, 2, 0.0, src, 0, 0, 1));
    EXPECT_EQ(At(0, 0), 0x0000EEu) << "transmit colour left out";
    EXPECT_EQ(At(1, 1), Source(2, 2));
    EXPECT_EQ(At(0, 1), Source(1, 2));
    // The pivot sits on the target's last pixel at 45 degrees. Most of the turned image falls
    // outside the 9 x 9 target, but the pivot pixel still lands at (8, 8).
    EXPECT_TRUE(DDBltRotate(dst, 8, 8, 5, 5, 2, 2, 45.0, src, 0, 0, 0));
    EXPECT_EQ(At(8, 8), Source(2, 2));
}

INSTANTIATE_TEST_SUITE_P(Backends, RotationTest,
                         ::testing::Values(Backend{"DirectDraw", 0, 32, 0}, Backend{"Direct3DTarget", 1, 32, 0},
                                           Backend{"Direct3DSystem", 1, 32, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Backends, SoftwareRotationTest,
                         ::testing::Values(Backend{"DirectDraw", 0, 32, 0}, Backend{"Direct3DSystem", 1, 32, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
