// The lens, mosaic and rotation give the same pixels on every kernel path
// the processor runs (plain code, AVX2, AVX-512) as the general per-pixel
// path, on random surfaces of both depths and back ends, with the effect cut
// by either surface, transparency on and off.
#include <random>

#include "effects_fixture.h"
#include "engine/render/blur_effects.h"
#include "engine/render/colour_blits.h"
#include "engine/render/effect_pixels.h"
#include "engine/render/lanes512.h"
#include "engine/render/rotate_kernel.h"

using namespace render_test;
using engine::lanes512::Path;

namespace {

struct PathCase {
    Backend backend;
    int greenBits;  // DirectDraw 16 bits: 6 = R5G6B5, 5 = X1R5G5B5
    Path path;
};

const char* PathName(Path p) { return p == Path::Plain ? "Plain" : p == Path::Avx2 ? "Avx2" : "Avx512"; }

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.backend.name << c.backend.bpp << "g" << c.greenBits << PathName(c.path);
}

class KernelPathsTest : public EffectsTest, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        if (static_cast<int>(GetParam().path) > static_cast<int>(engine::lanes512::Widest()))
            GTEST_SKIP() << "the processor does not run " << PathName(GetParam().path);
        W = 128, H = 96;
        platform::gfx::Options().sixteenBitGreenBits = GetParam().greenBits;
        ASSERT_TRUE(Start(GetParam().backend));
        DDSetTransmit(255, 0, 255);
    }
    void TearDown() override {
        engine::UseEffectKernels(true);
        engine::lanes512::LimitPath(Path::Avx512);
        platform::gfx::Options().sixteenBitGreenBits = 6;
        EffectsTest::TearDown();
    }

    bool D3D() const { return GetParam().backend.useD3D != 0; }
    bool Sixteen() const { return GetParam().backend.bpp == 16; }

    // Random pixels of the depth, about one in six transparent for the back end.
    void Randomise(DDSURFACEDATA* sd, std::mt19937& rng) {
        Fill(sd, [&](int, int) -> std::uint32_t {
            const std::uint32_t v = rng();
            if (v % 6 == 0) return D3D() ? (Sixteen() ? v & 0x5FFFu : v & 0x00FFFFFFu) : TransmitPixel;
            return Sixteen() ? v & 0xFFFFu : v;
        });
    }

    // Draws with the general path and with the kernels of the case's path
    // onto copies of the same random target and expects the same pixels.
    void ExpectSame(const std::function<bool(DDSURFACEDATA* dst, DDSURFACEDATA* src)>& draw, int dw, int dh, int sw,
                    int sh, std::uint32_t seed) {
        std::mt19937 rng(seed);
        DDSURFACEDATA* src = Make(sw, sh);
        DDSURFACEDATA* plain = Make(dw, dh);
        DDSURFACEDATA* fast = Make(dw, dh);
        Randomise(src, rng);
        Randomise(plain, rng);
        const std::vector<std::uint32_t> before = Pixels(plain);
        Fill(fast, [&](int x, int y) { return before[static_cast<std::size_t>(y * dw + x)]; });
        engine::UseEffectKernels(false);
        const bool a = draw(plain, src);
        engine::UseEffectKernels(true);
        engine::lanes512::LimitPath(GetParam().path);
        const bool b = draw(fast, src);
        engine::lanes512::LimitPath(Path::Avx512);
        EXPECT_EQ(a, b);
        const std::vector<std::uint32_t> want = Pixels(plain), got = Pixels(fast);
        ASSERT_EQ(want.size(), got.size());
        int differ = 0;
        for (std::size_t k = 0; k < want.size(); ++k)
            if (want[k] != got[k] && ++differ <= 3)
                ADD_FAILURE() << "pixel (" << k % dw << "," << k / dw << "): " << std::hex << got[k] << " not "
                              << want[k];
        EXPECT_EQ(differ, 0);
        EXPECT_NE(want, before) << "the effect drew nothing to compare";
    }
};

TEST_P(KernelPathsTest, Lens) {
    struct Lens {
        int cx, cy, radius, distance, scx, scy;
    };
    const Lens lenses[] = {
        // Magnifying lenses: groups read one to a few source rows.
        {60, 45, 70, 20, 50, 40},
        {64, 48, 90, 8, 64, 48},
        {30, 60, 45, 3, 90, 10},
        // Against the source's edges and last pixel, and past them.
        {60, 45, 80, 10, 95, 71},
        {60, 45, 80, 10, 0, 0},
        {60, 45, 50, 6, -3, 75},
        {60, 45, 50, 6, 99, -2},
        // Cut by the target on every side.
        {-20, 10, 60, 15, 40, 30},
        {120, 90, 70, 12, 20, 60},
        // Offsets that spread wide (reads by gathers), and a lens whose rim
        // outgrows the table's cells.
        {60, 45, 40, 60, 50, 36},
        {60, 45, 50, 0, 50, 36},
        {-880, 40, 900, 40, -170, 35},
        // Short runs: fewer pixels than a group.
        {60, 45, 5, 2, 50, 30},
        {2, 2, 9, 1, 7, 7},
    };
    std::uint32_t seed = 1000;
    for (const Lens& l : lenses)
        for (int mode : {0, 1})
            for (int clear : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "lens " << l.cx << "," << l.cy << " r" << l.radius << " d"
                                                << l.distance << " source " << l.scx << "," << l.scy << " mode "
                                                << mode << " clear " << clear);
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltLens(d, l.cx, l.cy, l.radius, l.distance, s, l.scx, l.scy, mode, clear);
                }, 121, 91, 100, 76, seed++);
            }
}

TEST_P(KernelPathsTest, Mosaic) {
    if (D3D()) GTEST_SKIP() << "Direct3D takes one pixel per block, without the band sums";
    struct Place {
        int x, y, w, h, sx, sy;
    };
    // Widths around whole groups of 32 and 16, cut by either surface.
    const Place places[] = {{0, 0, 100, 70, 0, 0},   {3, 2, 95, 61, 1, 4},   {-5, -3, 110, 80, 2, 1},
                            {20, 10, 90, 70, -3, -6}, {1, 1, 31, 9, 60, 40},  {0, 0, 33, 17, 0, 0},
                            {7, 5, 64, 20, 5, 3},     {0, 0, 1, 5, 99, 65}};
    std::uint32_t seed = 2000;
    for (const Place& p : places)
        for (int size : {1, 2, 5, 8, 16, 37})
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h << " size " << size
                                                << " mode " << mode);
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltMosaic(d, p.x, p.y, p.w, p.h, size, s, p.sx, p.sy, mode);
                }, 105, 75, 100, 70, seed++);
            }
}

TEST_P(KernelPathsTest, Rotation) {
    struct Turn {
        int X, Y, w, h, px, py, sx, sy;
    };
    const Turn turns[] = {{60, 45, 100, 76, 50, 38, 0, 0},
                          {20, 70, 90, 40, 10, 30, 6, 4},
                          {100, 5, 120, 100, 60, 50, -3, -5},
                          // Rows whose reads reach the source's last pixel.
                          {50, 38, 100, 76, 50, 38, 0, 0}};
    std::uint32_t seed = 3000;
    for (const Turn& t : turns)
        for (double angle : {0.0, 3.0, -7.5, 12.0, 25.0, 28.0, 30.0, -29.0, 90.0, 152.0, 160.0, 180.0, 183.0, 200.0,
                             208.0, 331.0, -100.0})
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << t.X << "," << t.Y << " " << t.w << "x" << t.h << " angle " << angle
                                                << " mode " << mode);
                ExpectSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltRotate(d, t.X, t.Y, t.w, t.h, t.px, t.py, angle, s, t.sx, t.sy, mode);
                }, 110, 80, 100, 76, seed++);
            }
}

// A half turn of a strip of 40 pixels 1..40 about its centre, drawn by each
// path: the strip reversed, shifted by the turn's rounding.
TEST_P(KernelPathsTest, HalfTurnReversesAStrip) {
    if (D3D()) GTEST_SKIP() << "Direct3D turns by its own quads";
    DDSURFACEDATA* src = Make(40, 1);
    DDSURFACEDATA* dst = Make(40, 1);
    Fill(src, [](int x, int) { return static_cast<std::uint32_t>(x + 1); });
    Fill(dst, [](int, int) { return 0u; });
    engine::lanes512::LimitPath(GetParam().path);
    ASSERT_TRUE(DDBltRotate(dst, 20, 0, 40, 1, 20, 0, 180.0, src, 0, 0, 0));
    engine::lanes512::LimitPath(Path::Avx512);
    // Pixel x reads the source at 40 - x; x = 0 would read column 40, past the strip.
    std::vector<std::uint32_t> want(40, 0);
    for (int x = 1; x < 40; ++x) want[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(41 - x);
    EXPECT_EQ(Pixels(dst), want);
}

// The row kernel alone against its formula, pixel k of the row reading
// base[(b_k >> 10) * pitch + (a_k >> 10)], on every path: steps of turns (up
// to one column and row a pixel) and larger ones, rows of every length
// around the groups', the transmit value kept or drawn.
TEST(RotateRowTest, MatchesTheFormulaOnEveryPath) {
    constexpr int kW = 96, kH = 80;
    std::vector<std::uint16_t> src(kW * kH);
    std::mt19937 rng(77);
    for (std::uint16_t& p : src) p = rng() % 5 == 0 ? 0x1234 : static_cast<std::uint16_t>(rng());
    struct Step {
        int da, db;
    };
    const Step steps[] = {{1024, 0}, {1009, 177}, {887, -512}, {-887, 512}, {724, 724}, {-1024, -3}, {300, 980},
                          {1536, 700}, {-2100, -40}};
    for (Path path : {Path::Plain, Path::Avx2, Path::Avx512}) {
        if (static_cast<int>(path) > static_cast<int>(engine::lanes512::Widest())) continue;
        for (const Step& s : steps)
            for (int count : {16, 31, 32, 33, 40, 64, 65, 70})
                for (bool skip : {false, true}) {
                    SCOPED_TRACE(testing::Message() << PathName(path) << " step " << s.da << "," << s.db << " count "
                                                    << count << " skip " << skip);
                    // Start where the whole row stays inside the source.
                    const long long a = (s.da >= 0 ? 2 : kW - 3) * 1024LL + 517;
                    const long long b = (s.db >= 0 ? 2 : kH - 3) * 1024LL + 250;
                    const long long aEnd = a + (count - 1LL) * s.da, bEnd = b + (count - 1LL) * s.db;
                    if (aEnd < 0 || aEnd >= kW * 1024LL || bEnd < 0 || bEnd >= kH * 1024LL) continue;
                    std::vector<std::uint16_t> got(count, 0xBEEF), want(count, 0xBEEF);
                    for (int k = 0; k < count; ++k) {
                        const std::uint16_t p = src[((b + k * s.db) >> 10) * kW + ((a + k * s.da) >> 10)];
                        if (!(skip && p == 0x1234)) want[k] = p;
                    }
                    engine::lanes512::LimitPath(path);
                    const bool drawn = engine::RotateRow(got.data(), src.data(), kW, a, b, s.da, s.db, count, skip,
                                                         0x1234, src.data(), src.data() + src.size());
                    engine::lanes512::LimitPath(Path::Avx512);
                    EXPECT_EQ(drawn, path != Path::Plain);
                    if (drawn) {
                        EXPECT_EQ(got, want);
                    }
                }
    }
}

std::vector<PathCase> Cases() {
    struct Depth {
        Backend backend;
        int greenBits;
    };
    const Depth backends[] = {{Backend{"DirectDraw", 0, 16, 0}, 6}, {Backend{"DirectDraw", 0, 16, 0}, 5},
                                           {Backend{"DirectDraw", 0, 32, 0}, 6}, {Backend{"Direct3D", 1, 16, 1}, 6},
                                           {Backend{"Direct3D", 1, 32, 1}, 6}};
    std::vector<PathCase> out;
    for (const auto& b : backends)
        for (Path p : {Path::Plain, Path::Avx2, Path::Avx512}) out.push_back(PathCase{b.backend, b.greenBits, p});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Paths, KernelPathsTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.backend.name) + std::to_string(info.param.backend.bpp) + "g" +
           std::to_string(info.param.greenBits) + PathName(info.param.path);
});

}  // namespace
