// The effects' row kernels give the same pixels as the general path on random
// surfaces of both depths and back ends, with rectangles cut by either surface.
#include <random>

#include "effects_fixture.h"
#include "engine/render/blur_effects.h"
#include "engine/render/colour_blits.h"
#include "engine/render/effect_pixels.h"

using namespace render_test;

namespace {

// One parameter set, printed by PrintTo below as back-end name, depth, then g and the green width.
struct KernelCase {
    Backend backend;
    int greenBits;  // DirectDraw 16 bits: 6 = R5G6B5, 5 = X1R5G5B5
};

void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.backend.name << c.backend.bpp << "g" << c.greenBits; }

class EffectKernelsTest : public EffectsTest, public ::testing::WithParamInterface<KernelCase> {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        W = 64, H = 48;
        platform::gfx::Options().sixteenBitGreenBits = GetParam().greenBits;
        ASSERT_TRUE(Start(GetParam().backend));
        DDSetTransmit(255, 0, 255);
    }
    // Restores the kernels and green width 6 even after a failure; ExpectSame turns the kernels
    // off for its reference draw, and SetUp changes the width.
    void TearDown() override {
        engine::UseEffectKernels(true);
        platform::gfx::Options().sixteenBitGreenBits = 6;
        EffectsTest::TearDown();
    }

    // Random pixels of the depth, about one in six transparent for the back end.
    void Randomise(DDSURFACEDATA* sd, std::mt19937& rng) {
        const bool d3d = GetParam().backend.useD3D != 0, sixteen = GetParam().backend.bpp == 16;
        Fill(sd, [&](int, int) -> std::uint32_t {
            const std::uint32_t v = rng();
            // Under Direct3D a transparent value is made by masking the random word; under
            // DirectDraw it is the transmit colour. The other pixels keep the random bits, cut to
            // 16 at that depth.
            if (v % 6 == 0) return d3d ? (sixteen ? v & 0x5FFFu : v & 0x00FFFFFFu) : TransmitPixel;
            return sixteen ? v & 0xFFFFu : v;
        });
    }

    // Draws with the general path and with the kernels onto copies of the
    // same target and expects the same pixels. The source is random unless
    // a source pattern is given.
    void ExpectSame(const std::function<bool(DDSURFACEDATA* dst, DDSURFACEDATA* src)>& draw, int dw, int dh, int sw,
                    int sh, std::uint32_t seed, const std::function<std::uint32_t(int, int)>& source = {}) {
        // Each call gets its own seed, so a failing case reproduces alone, whatever ran before it.
        std::mt19937 rng(seed);
        DDSURFACEDATA* src = Make(sw, sh);
        DDSURFACEDATA* plain = Make(dw, dh);
        DDSURFACEDATA* fast = Make(dw, dh);
        // The source is randomised before the target from the same stream, so a given seed always
        // gives the same pair.
        if (source)
            Fill(src, source);
        else
            Randomise(src, rng);
        Randomise(plain, rng);
        const std::vector<std::uint32_t> before = Pixels(plain);
        // fast starts as an exact copy of plain's random pixels.
        Fill(fast, [&](int x, int y) { return before[static_cast<std::size_t>(y * dw + x)]; });
        engine::UseEffectKernels(false);
        const bool a = draw(plain, src);
        engine::UseEffectKernels(true);
        const bool b = draw(fast, src);
        EXPECT_EQ(a, b);
        const std::vector<std::uint32_t> want = Pixels(plain), got = Pixels(fast);
        ASSERT_EQ(want.size(), got.size());
        // At most three differing pixels are reported, at x = k % dw and y = k / dw.
        int differ = 0;
        for (std::size_t k = 0; k < want.size(); ++k)
            if (want[k] != got[k] && ++differ <= 3)
                ADD_FAILURE() << "pixel (" << k % dw << "," << k / dw << "): " << std::hex << got[k] << " not "
                              << want[k];
        EXPECT_EQ(differ, 0);
        // An effect that changed nothing would pass the comparison trivially, so it counts as a
        // failure.
        EXPECT_NE(want, before) << "the effect drew nothing to compare";
    }
};

// Rectangles inside, across the edges of and past either surface.
struct Place {
    // Destination rectangle x, y, w, h and source corner sx, sy; negative values start outside a
    // surface.
    int x, y, w, h, sx, sy;
};
// The tests below use a 37 x 29 target and a 35 x 31 source. {20, 10, 40, 40} runs past the
// target, and source corner 30, 24 with width 9 reaches past the source's right edge.
constexpr Place kPlaces[] = {
    {0, 0, 37, 29, 0, 0}, {3, 2, 33, 21, 1, 4}, {-5, -3, 41, 30, 2, 1}, {20, 10, 40, 40, -3, -6}, {1, 1, 9, 3, 30, 24},
};

TEST_P(EffectKernelsTest, BlurRows) {
    const int radii[][2] = {{1, 1}, {4, 4}, {2, 5}, {7, 1}, {40, 3}};
    // Seeds 1 to 50 cover 5 places, 5 radii and 2 modes.
    std::uint32_t seed = 1;
    for (const Place& p : kPlaces)
        for (const auto& r : radii)
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h << " radius " << r[0]
                                                << "," << r[1] << " mode " << mode);
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltBlur(d, p.x, p.y, p.w, p.h, r[0], r[1], s, p.sx, p.sy, mode);
                }, 37, 29, 35, 31, seed++);
            }
}

// Small windows (up to 256 pixels) sum in 16-bit lanes: widths of one and of
// several powers of two, the largest windows, rows shorter than a vector.
TEST_P(EffectKernelsTest, BlurRowsSmallWindows) {
    const int radii[][2] = {{3, 3}, {8, 8}, {64, 1}, {1, 64}, {5, 12}, {9, 7}, {6, 1}, {8, 9}};
    const Place places[] = {{0, 0, 37, 29, 0, 0}, {-5, -3, 41, 30, 2, 1}, {4, 2, 15, 20, 3, 3}, {30, 5, 17, 9, 18, 20}};
    // Seeds start at 100, clear of BlurRows' 1 to 50, and run to 163.
    std::uint32_t seed = 100;
    for (const Place& p : places)
        for (const auto& r : radii)
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h << " radius " << r[0]
                                                << "," << r[1] << " mode " << mode);
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltBlur(d, p.x, p.y, p.w, p.h, r[0], r[1], s, p.sx, p.sy, mode);
                }, 37, 29, 35, 31, seed++);
            }
}

// Channels at their maximum give the largest sums and exact quotients (a
// sum of 255 per pixel over the window); a few pixels are transparent.
TEST_P(EffectKernelsTest, BlurRowsFullChannels) {
    const bool d3d = GetParam().backend.useD3D != 0, sixteen = GetParam().backend.bpp == 16;
    // full has every bit of the pixel set. gap matches the transparent value Randomise uses for
    // each back end.
    const std::uint32_t full = sixteen ? 0xFFFFu : 0xFFFFFFFFu, gap = d3d ? 0u : TransmitPixel;
    const int radii[][2] = {{8, 8}, {64, 1}, {3, 5}, {1, 1}};
    std::uint32_t seed = 200;
    for (const auto& r : radii)
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "radius " << r[0] << "," << r[1] << " mode " << mode);
            // The pattern replaces the random source; about one pixel in eleven, for example (0,
            // 0) and (2, 1), is gap.
            ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                return DDBltBlur(d, 0, 0, 37, 29, r[0], r[1], s, 0, 0, mode);
            }, 37, 29, 37, 29, seed++, [&](int x, int y) { return (x * 3 + y * 5) % 11 == 0 ? gap : full; });
        }
}

TEST_P(EffectKernelsTest, BlurRowsTinted) {
    // The tint goes in as DDBltBlur's last argument; the two modes use seeds 77 and 78.
    const DDTINT tint{0x00F08010, 7};
    for (int mode : {0, 1})
        ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
            return DDBltBlur(d, 2, 1, 30, 20, 3, 2, s, 1, 0, mode, &tint);
        }, 33, 22, 33, 22, 77u + static_cast<std::uint32_t>(mode));
}

TEST_P(EffectKernelsTest, MosaicBandSums) {
    std::uint32_t seed = 300;
    for (const Place& p : kPlaces)
        for (int size : {1, 3, 8, 13, 50})
            for (int mode : {0, 1}) {
                // Under Direct3D one block of 50 shows a single source pixel, often outside the source.
                if (size == 50 && GetParam().backend.useD3D) continue;
                SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h << " size " << size
                                                << " mode " << mode);
                // The seed advances only for cases that run, because the skip comes before
                // ExpectSame.
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltMosaic(d, p.x, p.y, p.w, p.h, size, s, p.sx, p.sy, mode);
                }, 37, 29, 35, 31, seed++);
            }
}

// Bands taller than a 16-bit lane's sum can hold (over 257 rows), and
// rows of every length up to two vectors past a whole number of them.
TEST_P(EffectKernelsTest, MosaicTallBandsAndRowTails) {
    if (GetParam().backend.useD3D) return;  // Direct3D takes one pixel per block
    std::uint32_t seed = 400;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "tall, mode " << mode);
        ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) { return DDBltMosaic(d, 0, 0, 21, 300, 290, s, 0, 0, mode); },
                   21, 300, 21, 300, seed++);
    }
    // Block size 3 on rows of 1 to 40 pixels, so every row length up to 40 is drawn with mode 1.
    for (int w = 1; w <= 40; ++w) {
        SCOPED_TRACE(testing::Message() << "width " << w);
        ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) { return DDBltMosaic(d, 0, 0, w, 7, 3, s, 0, 0, 1); }, 40, 7,
                   40, 7, seed++);
    }
}

// A transmit value with bits above a 16-bit pixel's matches no pixel: the
// kernels compare it whole, as the general path does.
TEST_P(EffectKernelsTest, TransmitValueWiderThanThePixel) {
    if (GetParam().backend.useD3D || GetParam().backend.bpp != 16) return;
    // The old value is put back at the end. An ASSERT inside ExpectSame returns only from
    // ExpectSame, so the restore still runs.
    const std::uint32_t saved = TransmitPixel;
    // Adds bit 16, which no 16-bit pixel has, so nothing in the surfaces matches it.
    TransmitPixel = saved | 0x10000u;
    std::uint32_t seed = 600;
    ExpectSame([](DDSURFACEDATA* d, DDSURFACEDATA* s) { return DDBltMosaic(d, 0, 0, 37, 29, 4, s, 0, 0, 1); }, 37, 29,
               37, 29, seed++);
    // Rotation, blur at two radii and the lens follow mosaic, so each effect's kernel meets the
    // wide transmit value.
    ExpectSame([](DDSURFACEDATA* d, DDSURFACEDATA* s) { return DDBltRotate(d, 18, 14, 37, 29, 18, 14, 20.0, s, 0, 0, 1); },
               37, 29, 37, 29, seed++);
    for (int radius : {2, 9})
        ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) { return DDBltBlur(d, 0, 0, 37, 29, radius, 3, s, 0, 0, 1); },
                   37, 29, 37, 29, seed++);
    ExpectSame([](DDSURFACEDATA* d, DDSURFACEDATA* s) { return DDBltLens(d, 18, 14, 20, 9, s, 18, 14, 1, 0); }, 37, 29,
               37, 29, seed++);
    TransmitPixel = saved;
}

TEST_P(EffectKernelsTest, RotationRowsCutToTheSource) {
    struct Turn {
        // Target rectangle X, Y, w, h, pivot px, py and source corner sx, sy, in DDBltRotate's
        // argument order.
        int X, Y, w, h, px, py, sx, sy;
    };
    // {30, 2, 40, 40, 20, 20, -3, -5} reaches past both surfaces, and {2, 14, 16, 30, 0, 15, 19,
    // 1} puts the pivot on the rectangle's left edge.
    const Turn turns[] = {{18, 14, 35, 31, 17, 15, 0, 0}, {5, 20, 20, 12, 3, 9, 6, 4}, {30, 2, 40, 40, 20, 20, -3, -5},
                          {2, 14, 16, 30, 0, 15, 19, 1}};
    std::uint32_t seed = 700;
    for (const Turn& t : turns)
        for (double angle : {0.0, 30.0, -47.5, 90.0, 180.0, 271.0, 1000.0})
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << t.X << "," << t.Y << " " << t.w << "x" << t.h << " angle " << angle
                                                << " mode " << mode);
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltRotate(d, t.X, t.Y, t.w, t.h, t.px, t.py, angle, s, t.sx, t.sy, mode);
                }, 37, 29, 35, 31, seed++);
            }
}

TEST_P(EffectKernelsTest, LensOffsetsByTable) {
    struct Lens {
        // Fields are passed to DDBltLens in this order.
        int cx, cy, radius, distance, scx, scy;
    };
    // Includes a centre outside the target at (-4, 5), one near its top-right corner at (35, 0),
    // and a distance of 0.
    const Lens lenses[] = {{18, 14, 12, 20, 17, 15}, {18, 14, 30, 7, 10, 20}, {2, 27, 9, 0, 30, 3},
                           {-4, 5, 11, 3, 5, 5},     {20, 12, 6, 1, 20, 12}, {35, 0, 40, 100, 0, 30},
                           // Near the rim of a wide lens offsets outgrow the table.
                           {-880, 14, 900, 40, -170, 15}};
    std::uint32_t seed = 500;
    for (const Lens& l : lenses)
        for (int mode : {0, 1})
            for (int clear : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "lens " << l.cx << "," << l.cy << " r" << l.radius << " d"
                                                << l.distance << " mode " << mode << " clear " << clear);
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltLens(d, l.cx, l.cy, l.radius, l.distance, s, l.scx, l.scy, mode, clear);
                }, 37, 29, 35, 31, seed++);
            }
}

TEST_P(EffectKernelsTest, TranslucencyAndColourChangeRows) {
    // Entries default to zero; 3 and 9 hold full channels, and 5 only small ones.
    PALETTEENTRY palette[256] = {};
    palette[3] = PALETTEENTRY{200, 40, 255, 0};
    palette[9] = PALETTEENTRY{0, 255, 17, 0};
    // Small enough that at 16 bits the widened colour stays below 256.
    palette[5] = PALETTEENTRY{20, 7, 30, 0};
    std::uint32_t seed = 900;
    // For each place and mode: one DDBltHalf, then DDBltColor at 4 levels with 3 colours, giving
    // 13 comparisons, each with its own seed.
    for (const Place& p : kPlaces)
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h << " mode " << mode);
            ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                return DDBltHalf(d, p.x, p.y, p.w, p.h, s, p.sx, p.sy, mode, ColorTable);
            }, 37, 29, 35, 31, seed++);
            for (int level : {1, 2, 4, 9})
                for (int colour : {3, 5, 9})
                    ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                        return DDBltColor(d, p.x, p.y, p.w, p.h, s, p.sx, p.sy, mode, palette, ColorTable, colour,
                                          level);
                    }, 37, 29, 35, 31, seed++);
        }
}

// The same five setups as the blur tests; g and the green width keep the two DirectDraw 16-bit
// names apart.
INSTANTIATE_TEST_SUITE_P(Depths, EffectKernelsTest,
                         ::testing::Values(KernelCase{Backend{"DirectDraw", 0, 16, 0}, 6},
                                           KernelCase{Backend{"DirectDraw", 0, 16, 0}, 5},
                                           KernelCase{Backend{"DirectDraw", 0, 32, 0}, 6},
                                           KernelCase{Backend{"Direct3D", 1, 16, 1}, 6},
                                           KernelCase{Backend{"Direct3D", 1, 32, 1}, 6}),
                         [](const auto& info) {
                             return std::string(info.param.backend.name) + std::to_string(info.param.backend.bpp) +
                                    "g" + std::to_string(info.param.greenBits);
                         });

// DirectDraw 16-bit translucency against the formula for every pair of
// channel values: each channel widened (c * 255 / maximum), the two halved,
// then narrowed (v * maximum / 255).
class TranslucencyPairsTest : public EffectsTest, public ::testing::WithParamInterface<int> {
protected:
    // Restores green width 6, which each test sets from its parameter.
    void TearDown() override {
        platform::gfx::Options().sixteenBitGreenBits = 6;
        EffectsTest::TearDown();
    }
};

TEST_P(TranslucencyPairsTest, EveryPairOfChannelValues) {
    // 64 x 64, so each column value and row value from 0 to 63 appears once.
    W = 64, H = 64;
    platform::gfx::Options().sixteenBitGreenBits = GetParam();
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 16, 0}));
    DDSetTransmit(255, 0, 255);
    // gBits 6 gives R5G6B5, with red at bit 11 and green up to 63. gBits 5 puts red at bit 10,
    // with green up to 31.
    const int gBits = GetParam(), rShift = gBits + 5, gMax = (1 << gBits) - 1;
    auto pixel = [&](int v) {
        // v fills all three channels at once, cut to each channel's width; above 31, red and blue
        // wrap while 6-bit green keeps counting.
        return static_cast<std::uint32_t>((v & 31) << rShift | (v & gMax) << 5 | (v & 31));
    };
    DDSURFACEDATA* src = Make(64, 64);
    DDSURFACEDATA* dst = Make(64, 64);
    // The source varies by column and the target by row, so pixel (x, y) mixes values x and y, and
    // every pair of channel values occurs.
    Fill(src, [&](int x, int) { return pixel(x); });
    Fill(dst, [&](int, int y) { return pixel(y); });
    ASSERT_TRUE(DDBltHalf(dst, 0, 0, 64, 64, src, 0, 0, 0, ColorTable));
    // For example, mix(31, 0, 31): 31 * 255 / 31 = 255, then (255 + 0) >> 1 = 127, then 127 * 31 /
    // 255 = 15.
    auto mix = [](int a, int b, int max) { return ((a * 255 / max + b * 255 / max) >> 1) * max / 255; };
    const std::vector<std::uint32_t> got = Pixels(dst);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t want = static_cast<std::uint32_t>(mix(x & 31, y & 31, 31) << rShift |
                                                                  mix(x & gMax, y & gMax, gMax) << 5 |
                                                                  mix(x & 31, y & 31, 31));
            // Only the first three wrong pixels are reported.
            if (got[static_cast<std::size_t>(y * 64 + x)] != want && ++wrong <= 3)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << got[static_cast<std::size_t>(y * 64 + x)]
                              << " not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(GreenBits, TranslucencyPairsTest, ::testing::Values(6, 5));

}  // namespace
