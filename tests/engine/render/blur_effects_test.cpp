/*
 * Tests the blur, mosaic and lens effects by filling small surfaces with values built from their
 * coordinates and comparing each target pixel with a value the test computes itself.
 * NeighbourhoodTest runs its cases at 32 bits on DirectDraw and on two kinds of Direct3D surface,
 * with magenta as the transmit colour; Opaque and Hidden give each back end's visible and
 * transparent pixel. DepthEffectsTest starts its own back end in each test to cover 16-bit and
 * 8-bit packing, tints and very large rectangles.
 */
#include "engine/render/blur_effects.h"

#include "effects_fixture.h"

using namespace render_test;

namespace {

// 32-bit pixels on DirectDraw and on both kinds of Direct3D surface.
class NeighbourhoodTest : public EffectsTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        ASSERT_TRUE(Start(GetParam()));
        DDSetTransmit(255, 0, 255);
    }
    bool D3D() const { return GetParam().useD3D != 0; }
    // An opaque pixel (Direct3D alpha 255; DirectDraw fourth byte 0x11).
    std::uint32_t Opaque(std::uint32_t rgb) const { return (D3D() ? 0xFF000000u : 0x11000000u) | rgb; }
    // The transparent pixel: magenta with alpha 0 under Direct3D, TransmitPixel under DirectDraw.
    std::uint32_t Hidden() const { return D3D() ? 0x00FF00FFu : TransmitPixel; }
};

// Radius 1 averages each pixel with the ones up to one step up and left: (1, 1) = (10 + 20 + 30 +
// 41) / 4 = 25, truncated.
TEST_P(NeighbourhoodTest, BlurAveragesTheWindowReachingUpAndLeft) {
    DDSURFACEDATA* src = Make(2, 2);
    DDSURFACEDATA* dst = Make(2, 2);
    const std::uint32_t red[4] = {10, 20, 30, 41};
    // Red varies per pixel; green 2 and blue 3 are the same everywhere, so their means stay
    // unchanged.
    Fill(src, [&](int x, int y) { return Opaque(red[y * 2 + x] << 16 | 0x0203); });
    ASSERT_TRUE(DDBltBlur(dst, 0, 0, 2, 2, 1, 1, src, 0, 0, 0));
    const std::vector<std::uint32_t> got = Pixels(dst);
    // (0,0) itself; (1,0) with its left; (0,1) with its upper; (1,1) all four.
    const std::uint32_t want[4] = {10, 15, 20, 25};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(got[k] & 0xFFFFFF, want[k] << 16 | 0x0203) << k;
        // Direct3D results are opaque. DirectDraw results read 0 in that byte, though the source
        // held 0x11.
        EXPECT_EQ(got[k] >> 24, D3D() ? 0xFFu : 0u) << "DirectDraw keeps the fourth byte";
    }
}

TEST_P(NeighbourhoodTest, BlurMatchesTheWindowSumEverywhere) {
    // A brute-force mean over a picture with transparent pixels, both modes,
    // a rectangle partly outside the source and the target.
    constexpr int SW = 13, SH = 9;
    DDSURFACEDATA* src = Make(SW, SH);
    DDSURFACEDATA* dst = Make(12, 10);
    auto value = [&](int x, int y) -> std::uint32_t {
        // Every pixel where 7x + 3y is a multiple of 5 is transparent, for example (0, 0) and (1,
        // 1).
        if ((x * 7 + y * 3) % 5 == 0) return Hidden();
        return Opaque(static_cast<std::uint32_t>((x * 37 + y * 11) % 256 << 16 | (x * y * 5) % 256 << 8 | (x + 9 * y)));
    };
    Fill(src, value);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // dst is refilled for each mode, so pixels left alone compare equal to back.
        const std::uint32_t back = Opaque(0x123456);
        Fill(dst, [&](int, int) { return back; });
        // Target (i, j) is rectangle cell (i + 1, j - 2) and source pixel (3 + i, j - 1). The
        // rectangle's first column falls left of the target, its last row below it, and its column
        // at i 10 reads source x 13, past the source.
        const int x = -1, y = 2, w = 12, h = 9, rx = 2, ry = 3, sx = 2, sy = 1;
        ASSERT_TRUE(DDBltBlur(dst, x, y, w, h, rx, ry, src, sx, sy, mode));
        const std::vector<std::uint32_t> got = Pixels(dst);
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 12; ++i) {
                std::uint32_t want = back;
                const int ci = i - x, cj = j - y;
                const bool inSource = sx + ci < SW && sy + cj < SH;
                // In mode 1 a transparent centre pixel is left alone, so want stays back.
                if (ci >= 0 && cj >= 0 && ci < w && cj < h && inSource &&
                    !(mode == 1 && value(sx + ci, sy + cj) == Hidden())) {
                    unsigned sum[3] = {}, n = 0;
                    // The window spans [c - r, c + r) on each axis, clipped to both the rectangle
                    // and the source.
                    for (int b = cj - ry; b < cj + ry; ++b)
                        for (int a = ci - rx; a < ci + rx; ++a) {
                            if (a < 0 || b < 0 || a >= w || b >= h || sx + a >= SW || sy + b >= SH) continue;
                            const std::uint32_t p = value(sx + a, sy + b);
                            // Mode 1 also leaves transparent neighbours out of the mean; mode 0
                            // averages their colour bytes like any other pixel.
                            if (mode == 1 && p == Hidden()) continue;
                            for (int c = 0; c < 3; ++c) sum[c] += (p >> (16 - 8 * c)) & 0xFF;
                            ++n;
                        }
                    // The fourth byte is 0xFF on Direct3D and back's own byte on DirectDraw.
                    if (n) want = (D3D() ? 0xFF000000u : back & 0xFF000000u) | (sum[0] / n) << 16 |
                                  (sum[1] / n) << 8 | sum[2] / n;
                }
                EXPECT_EQ(got[static_cast<std::size_t>(j * 12 + i)], want) << i << "," << j;
            }
    }
    // Only the return value is checked for radius 0.
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, 4, 4, 0, 2, src, 0, 0, 0)) << "radius 0 draws nothing";
}

// With block 4 on a 10-wide rectangle, the last blocks are 2 wide. Direct3D fills a block with its
// top-left pixel; DirectDraw uses the mean of the block inside the rectangle. Thus x 9 lies in
// block 8..9 with mean (8 + 9) / 2 = 8, and x 5 in block 4..7 with mean 22 / 4 = 5.
TEST_P(NeighbourhoodTest, MosaicBlocksAreCutAtTheRectangleEdge) {
    DDSURFACEDATA* src = Make(10, 10);
    DDSURFACEDATA* dst = Make(10, 10);
    Fill(src, [&](int x, int y) { return Opaque(static_cast<std::uint32_t>(x << 16 | y << 8 | 0x80)); });
    ASSERT_TRUE(DDBltMosaic(dst, 0, 0, 10, 10, 4, src, 0, 0, 0));
    const std::vector<std::uint32_t> got = Pixels(dst);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int x0 = x / 4 * 4, y0 = y / 4 * 4;
            std::uint32_t want;
            if (D3D()) {
                want = 0xFF000000u | static_cast<std::uint32_t>(x0 << 16 | y0 << 8 | 0x80);
            } else {
                // The mean of the block inside the rectangle.
                const int x1 = std::min(x0 + 4, 10), y1 = std::min(y0 + 4, 10);
                int sr = 0, sg = 0;
                for (int a = x0; a < x1; ++a) sr += a;
                for (int b = y0; b < y1; ++b) sg += b;
                want = static_cast<std::uint32_t>(sr / (x1 - x0) << 16 | sg / (y1 - y0) << 8 | 0x80);
            }
            EXPECT_EQ(got[static_cast<std::size_t>(y * 10 + x)], want) << x << "," << y;
        }
}

// Columns 0 and 1 are transparent, so with block 2 the left block keeps dst's colour. The right
// block holds red 0x10 and 0x30.
TEST_P(NeighbourhoodTest, MosaicModeOneLeavesTransparentBlocks) {
    DDSURFACEDATA* src = Make(4, 2);
    DDSURFACEDATA* dst = Make(4, 2);
    Fill(src, [&](int x, int) { return x < 2 ? Hidden() : Opaque(x == 2 ? 0x100000u : 0x300000u); });
    Fill(dst, [&](int, int) { return Opaque(0x0000AA); });
    ASSERT_TRUE(DDBltMosaic(dst, 0, 0, 4, 2, 2, src, 0, 0, 1));
    const std::vector<std::uint32_t> got = Pixels(dst);
    EXPECT_EQ(got[0] & 0xFFFFFF, 0x0000AAu);
    // got[5] is (1, 1), in the transparent block.
    EXPECT_EQ(got[5] & 0xFFFFFF, 0x0000AAu);
    // got[7] is (3, 1), in the right block: Direct3D takes its top-left 0x100000, DirectDraw the
    // mean 0x200000.
    EXPECT_EQ(got[7] & 0xFFFFFF, D3D() ? 0x100000u : 0x200000u) << "top-left pixel or the block's mean";
}

TEST_P(NeighbourhoodTest, LensMagnifiesTowardsTheCentre) {
    DDSURFACEDATA* src = Make(12, 12);
    DDSURFACEDATA* dst = Make(12, 12);
    Fill(src, [&](int x, int y) { return Opaque(static_cast<std::uint32_t>(x << 16 | y << 8)); });
    const std::uint32_t back = Opaque(0x0000EE);
    Fill(dst, [&](int, int) { return back; });
    // Both refused calls return false and, as checked next, leave every pixel of dst at back.
    EXPECT_FALSE(DDBltLens(dst, 6, 6, 10, 100, src, 6, 6, 0, 0)) << "L = distance: nothing";
    EXPECT_FALSE(DDBltLens(dst, 6, 6, -1, 3, src, 6, 6, 0, 0));
    EXPECT_EQ(Pixels(dst), std::vector<std::uint32_t>(144, back));
    // Distance 3, radius 4: L = 5. Offsets 4 -> 4, 3 -> 2, -3 -> -1 (rounding
    // by + 0.5 and truncation towards zero), 0 -> 0.
    ASSERT_TRUE(DDBltLens(dst, 6, 6, 4, 3, src, 5, 5, 0, 0));
    // Reads the whole surface again on each call.
    auto at = [&](int x, int y) { return Pixels(dst)[static_cast<std::size_t>(y * 12 + x)] & 0xFFFFFF; };
    // Target offsets are measured from (6, 6) and source offsets from (5, 5): offset 4 at target x
    // 10 reads source x 9.
    EXPECT_EQ(at(10, 6), 0x090500u);
    EXPECT_EQ(at(9, 6), 0x070500u);
    EXPECT_EQ(at(3, 6), 0x040500u);
    EXPECT_EQ(at(6, 3), 0x050400u);
    EXPECT_EQ(at(6, 6), 0x050500u);
    EXPECT_EQ(at(10, 7), 0x0000EEu) << "outside the disc";
    // Distance 0: every pixel shows the centre except the rim (q = 0).
    Fill(dst, [&](int, int) { return back; });
    ASSERT_TRUE(DDBltLens(dst, 6, 6, 3, 0, src, 6, 6, 0, 0));
    // With distance 0 the same centre is used on both surfaces. (8, 7) lies inside and reads
    // 0x060600; rim pixels (9, 6) and (6, 3) read their own source pixels.
    EXPECT_EQ(at(8, 7), 0x060600u);
    EXPECT_EQ(at(9, 6), 0x090600u);
    EXPECT_EQ(at(6, 3), 0x060300u);
}

// Names come from Backend::name. The two Direct3D instances differ only in the last field.
INSTANTIATE_TEST_SUITE_P(Backends, NeighbourhoodTest,
                         ::testing::Values(Backend{"DirectDraw", 0, 32, 0}, Backend{"Direct3DTarget", 1, 32, 0},
                                           Backend{"Direct3DSystem", 1, 32, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Empty fixture: each test starts its own back end with Start.
class DepthEffectsTest : public EffectsTest {};

TEST_F(DepthEffectsTest, SixteenBitsPackPerBackEnd) {
    // DirectDraw R5G6B5: the mosaic averages in 8-bit precision, red 31 and 0
    // give (255 + 0) / 2 = 127, narrowed to 15; no alpha bit anywhere.
    platform::gfx::Options().sixteenBitGreenBits = 6;
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 16, 0}));
    DDSURFACEDATA* src = Make(2, 1);
    DDSURFACEDATA* dst = Make(2, 1);
    Fill(src, [](int x, int) { return x == 0 ? 31u << 11 : 0u; });
    ASSERT_TRUE(DDBltMosaic(dst, 0, 0, 2, 1, 2, src, 0, 0, 0));
    EXPECT_EQ(Pixels(dst), (std::vector<std::uint32_t>{15u << 11, 15u << 11}));
    // Blur radius 1: pixel 1 averages itself with pixel 0, giving the same 127 narrowed to 15.
    ASSERT_TRUE(DDBltBlur(dst, 0, 0, 2, 1, 1, 1, src, 0, 0, 0));
    EXPECT_EQ(Pixels(dst)[1], 15u << 11);
}

TEST_F(DepthEffectsTest, Direct3DSixteenBitsTintAndTransparency) {
    ASSERT_TRUE(Start(Backend{"Direct3D", 1, 16, 1}));
    DDSURFACEDATA* src = Make(3, 1);
    DDSURFACEDATA* dst = Make(3, 1);
    // A1R5G5B5; bit 13 alone keeps a pixel visible (mask 0xA000).
    Fill(src, [](int x, int) { return x == 0 ? 0x8000u | 10u << 10 : x == 1 ? 0x2000u | 1u : 0x1F00u; });
    Fill(dst, [](int, int) { return 0x7777u; });
    // The second field selects the operation. With 7 the checks below show 31 added to red and 7
    // to green; with 4 in other, pixels are left as they were.
    const DDTINT tint{0x00FF4000, 7};
    ASSERT_TRUE(DDBltMosaic(dst, 0, 0, 3, 1, 1, src, 0, 0, 1, &tint));
    const std::vector<std::uint32_t> got = Pixels(dst);
    // Red + 31 clamps at 31, green + 0x40 * 31 / 255 = 7, alpha bit set.
    EXPECT_EQ(got[0], 0x8000u | 31u << 10 | 7u << 5);
    // Pixel 1 keeps blue 1 and comes out with bit 15 set in place of bit 13.
    EXPECT_EQ(got[1], 0x8000u | 31u << 10 | 7u << 5 | 1u);
    EXPECT_EQ(got[2], 0x7777u) << "bits 15 and 13 clear: transparent";
    // Without the add operation the tint does nothing.
    const DDTINT other{0x00FF4000, 4};
    ASSERT_TRUE(DDBltMosaic(dst, 0, 0, 3, 1, 1, src, 0, 0, 1, &other));
    // Pixel 1 is copied bit for bit, bit 13 included.
    EXPECT_EQ(Pixels(dst)[1], 0x2000u | 1u);
}

// Mode 1 with a last argument of 1 clears the part of the 5 x 5 square outside the disc. (2, 2)
// becomes 0, rim pixel (4, 2) reads its own source value, and (4, 1), just outside the square, is
// left alone.
TEST_F(DepthEffectsTest, Direct3DLensClearsTheSquareAroundTheDisc) {
    ASSERT_TRUE(Start(Backend{"Direct3D", 1, 32, 1}));
    DDSURFACEDATA* src = Make(8, 8);
    DDSURFACEDATA* dst = Make(8, 8);
    // Source (4, 3) is the one transparent pixel; every other pixel is opaque, with x in red and y
    // in blue.
    Fill(src, [](int x, int y) { return x == 4 && y == 3 ? 0x00FFFFFFu : 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y); });
    Fill(dst, [](int, int) { return 0xFF0000EEu; });
    ASSERT_TRUE(DDBltLens(dst, 4, 4, 2, 0, src, 4, 4, 1, 1));
    const std::vector<std::uint32_t> got = Pixels(dst);
    EXPECT_EQ(got[2 * 8 + 2], 0u) << "corner of the square, outside the disc";
    EXPECT_EQ(got[2 * 8 + 4], 0xFF040002u) << "rim";
    EXPECT_EQ(got[4 * 8 + 4], 0xFF040004u);
    EXPECT_EQ(got[1 * 8 + 4], 0xFF0000EEu) << "outside the square";
}

TEST_F(DepthEffectsTest, DirectDrawEightBitsCopiesIndicesAndSkipsTheTransmitIndex) {
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 8, 0}, 0));
    // Set after Start so index 0 is the transmit value for this test.
    TransmitPixel = 0;
    DDSURFACEDATA* src = Make(6, 6);
    DDSURFACEDATA* dst = Make(6, 6);
    // Source index is 10 + x + 6y, except 0 at (3, 3).
    Fill(src, [](int x, int y) { return x == 3 && y == 3 ? 0u : static_cast<std::uint32_t>(10 + x + 6 * y); });
    Fill(dst, [](int, int) { return 99u; });
    ASSERT_TRUE(DDBltLens(dst, 3, 3, 2, 0, src, 3, 3, 0, 0));
    EXPECT_EQ(Pixels(dst)[3 * 6 + 3], 99u) << "the transmit index is skipped whatever the mode";
    // (5, 3) on the rim reads its own index, 10 + 5 + 18 = 33.
    EXPECT_EQ(Pixels(dst)[3 * 6 + 5], 10u + 5 + 18);
    // Block 3 in mode 1: the block at 3..5 has top-left (3, 3), index 0, so it stays 99; the block
    // at 0..2 takes index 10 from (0, 0).
    ASSERT_TRUE(DDBltMosaic(dst, 0, 0, 6, 6, 3, src, 0, 0, 1));
    EXPECT_EQ(Pixels(dst)[5 * 6 + 5], 99u) << "block whose top-left index is transmit";
    EXPECT_EQ(Pixels(dst)[2 * 6 + 2], 10u);
}

}  // namespace

namespace {

// Rectangles of 2e9 pixels are accepted and clipped to the 6 x 6 surfaces; x + w = 1e9 stays
// within int. Target (0, 0) lies 1e9 into the mosaic rectangle and reads source x (1 - 1e9) + 1e9
// = 1, giving 0x010001.
TEST_F(DepthEffectsTest, HugeRectanglesOnlyVisitTheSurfaces) {
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 32, 0}));
    DDSURFACEDATA* src = Make(6, 6);
    DDSURFACEDATA* dst = Make(6, 6);
    Fill(src, [](int x, int y) { return static_cast<std::uint32_t>(x << 16 | y << 8 | 1); });
    const int big = 2000000000;
    EXPECT_TRUE(DDBltMosaic(dst, -big / 2, 0, big, big, 1, src, 1 - big / 2, 0, 0));
    EXPECT_EQ(Pixels(dst)[0], 0x010001u);
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, big, big, 1, 1, src, 0, 0, 0));
    // Even with radius 1e6 and distance 5, the centre pixel shows source (3, 3): 0x030301.
    EXPECT_TRUE(DDBltLens(dst, 3, 3, 1000000, 5, src, 3, 3, 0, 0));
    EXPECT_EQ(Pixels(dst)[3 * 6 + 3], 0x030301u);
}

}  // namespace
