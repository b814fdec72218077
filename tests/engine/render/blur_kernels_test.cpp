// The box blur's row kernels at every vector width the processor runs give
// the general path's pixels, and the 512-bit kernel's division is exact for
// every count and sum it meets.
#include <random>
#include <vector>

#include "effects_fixture.h"
#include "engine/render/blur_effects.h"
#include "engine/render/blur_kernel.h"
#include "engine/render/blur_wide_kernel.h"
#include "engine/render/effect_pixels.h"
#include "engine/render/lanes.h"
#include "engine/render/lanes512.h"

using namespace render_test;

namespace {

// Each quotient is sum / count rounded down; for example 4096 / 63 = 65.01 gives 65, and 126 / 127
// gives 0. The pairs sit on both sides of exact multiples, so a division that rounds up or falls
// one short fails.
TEST(BlurWideDivision, HandPickedQuotients) {
    if (!engine::BlurWideRuns()) GTEST_SKIP() << "no AVX-512 here";
    struct Case {
        std::uint16_t sum, count, quotient;
    };
    const Case cases[] = {
        {0, 1, 0},       {255, 1, 255},   {254, 2, 127},   {255, 2, 127},   {100, 3, 33},    {12, 5, 2},
        {764, 3, 254},   {765, 3, 255},   {16320, 64, 255}, {16319, 64, 254}, {4095, 63, 65},  {4096, 63, 65},
        {16575, 65, 255}, {16574, 65, 254}, {32640, 128, 255}, {32639, 128, 254}, {127, 127, 1}, {126, 127, 0},
    };
    std::vector<std::uint16_t> sums, counts;
    for (const Case& c : cases) sums.push_back(c.sum), counts.push_back(c.count);
    // Every output starts as 0xFFFF, a value no quotient here reaches, so a lane the kernel never
    // writes shows up as wrong.
    std::vector<std::uint16_t> got(sums.size(), 0xFFFF);
    engine::BlurWideQuotients(sums.data(), counts.data(), got.data(), static_cast<int>(sums.size()));
    for (std::size_t k = 0; k < sums.size(); ++k)
        EXPECT_EQ(got[k], cases[k].quotient) << cases[k].sum << " / " << cases[k].count;
}

TEST(BlurWideDivision, EveryCountAndEverySumUpTo255Times) {
    if (!engine::BlurWideRuns()) GTEST_SKIP() << "no AVX-512 here";
    // For each window count n up to kBlurWideMaxWindow, sums run from 0 to 255 n. For n = 3 that
    // is 766 entries, and the last one, 765, must give 255.
    for (int n = 1; n <= engine::kBlurWideMaxWindow; ++n) {
        // Every sum 0..255 n, in a run whose length is no multiple of the vector.
        const int len = 255 * n + 1;
        std::vector<std::uint16_t> sums(static_cast<std::size_t>(len)), counts(sums.size(), static_cast<std::uint16_t>(n));
        for (int s = 0; s < len; ++s) sums[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(s);
        std::vector<std::uint16_t> got(sums.size(), 0xFFFF);
        engine::BlurWideQuotients(sums.data(), counts.data(), got.data(), len);
        // Only the first three wrong quotients per count are reported. The ASSERT below stops the
        // loop at the first failing count.
        int wrong = 0;
        for (int s = 0; s < len; ++s)
            if (got[static_cast<std::size_t>(s)] != s / n && ++wrong <= 3)
                ADD_FAILURE() << s << " / " << n << " gave " << got[static_cast<std::size_t>(s)];
        ASSERT_EQ(wrong, 0) << "count " << n;
    }
}

// Restores the widest kernels the effects may take.
class PathGuard {
public:
    // Saves the current limit, read with load(), so the path the process ran with before the test
    // is put back.
    PathGuard() : m_Before(static_cast<engine::lanes512::Path>(engine::lanes512::PathLimit().load())) {}
    // Runs on every exit from ExpectEveryWidthSame, including an ASSERT failure inside the loop,
    // so later tests never stay limited to a narrower path.
    ~PathGuard() { engine::lanes512::LimitPath(m_Before); }

private:
    engine::lanes512::Path m_Before;
};

struct BlurCase {
    Backend backend;
    int greenBits;  // DirectDraw 16 bits: 6 = R5G6B5, 5 = X1R5G5B5
};

// Lets gtest print a parameter as, for example, DirectDraw16g5 in failure messages.
void PrintTo(const BlurCase& c, std::ostream* os) { *os << c.backend.name << c.backend.bpp << "g" << c.greenBits; }

class BlurLanesTest : public EffectsTest, public ::testing::WithParamInterface<BlurCase> {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        platform::gfx::Options().sixteenBitGreenBits = GetParam().greenBits;
        ASSERT_TRUE(Start(GetParam().backend));
        DDSetTransmit(255, 0, 255);
    }
    // Turns the kernels back on and restores green width 6 even when a test stopped midway;
    // ExpectEveryWidthSame switches the kernels off for its reference draw.
    void TearDown() override {
        engine::UseEffectKernels(true);
        platform::gfx::Options().sixteenBitGreenBits = 6;
        EffectsTest::TearDown();
    }

    bool D3D() const { return GetParam().backend.useD3D != 0; }
    bool Sixteen() const { return GetParam().backend.bpp == 16; }

    // The vector widths this processor runs, widest first.
    static std::vector<engine::lanes512::Path> Widths() {
        using engine::lanes512::Path;
        std::vector<Path> out;
        // The 512-bit path is listed only when both the wide blur and the 512-bit lanes run here.
        // Plain is always last, so every processor checks at least that path.
        if (engine::BlurWideRuns() && engine::lanes512::Supported()) out.push_back(Path::Avx512);
        if (engine::lanes::Wide()) out.push_back(Path::Avx2);
        out.push_back(Path::Plain);
        return out;
    }

    // Random pixels, about one in six transparent for the back end.
    std::uint32_t RandomPixel(std::mt19937& rng) const {
        const std::uint32_t v = rng();
        // Under Direct3D a transparent pixel is made by masking the random value; under DirectDraw
        // it is the transmit colour itself. The other pixels keep the random bits, cut to 16 at
        // that depth.
        if (v % 6 == 0) return D3D() ? (Sixteen() ? v & 0x5FFFu : v & 0x00FFFFFFu) : TransmitPixel;
        return Sixteen() ? v & 0xFFFFu : v;
    }

    // Draws with the general path, then with the kernels at each width, onto
    // copies of one random target, and expects the same pixels every time.
    void ExpectEveryWidthSame(const std::function<bool(DDSURFACEDATA*, DDSURFACEDATA*)>& draw, int dw, int dh,
                              DDSURFACEDATA* src, std::mt19937& rng) {
        std::vector<std::uint32_t> before(static_cast<std::size_t>(dw * dh));
        // One random target is built once and reused, so the general path and every width start
        // from identical pixels.
        for (std::uint32_t& p : before) p = RandomPixel(rng);
        const auto fill = [&](DDSURFACEDATA* d) {
            Fill(d, [&](int x, int y) { return before[static_cast<std::size_t>(y * dw + x)]; });
        };
        DDSURFACEDATA* plain = Make(dw, dh);
        fill(plain);
        // The reference is drawn with the kernels off. They are turned back on at once so the loop
        // below runs them.
        engine::UseEffectKernels(false);
        const bool a = draw(plain, src);
        engine::UseEffectKernels(true);
        const std::vector<std::uint32_t> want = Pixels(plain);
        // A blur that left the target untouched would make every width match trivially, so that
        // case counts as a failure.
        EXPECT_NE(want, before) << "the blur drew nothing to compare";
        // Created just before the loop that calls LimitPath, so its destructor restores the limit
        // however the loop ends.
        const PathGuard guard;
        for (engine::lanes512::Path width : Widths()) {
            SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(width));
            engine::lanes512::LimitPath(width);
            // Each width gets a fresh surface, so no width sees another's output.
            DDSURFACEDATA* fast = Make(dw, dh);
            fill(fast);
            EXPECT_EQ(draw(fast, src), a);
            const std::vector<std::uint32_t> got = Pixels(fast);
            ASSERT_EQ(got.size(), want.size());
            // At most three differing pixels are reported per width, at x = k % dw and y = k / dw.
            int differ = 0;
            for (std::size_t k = 0; k < want.size(); ++k)
                if (want[k] != got[k] && ++differ <= 3)
                    ADD_FAILURE() << "pixel (" << k % dw << "," << k / dw << "): " << std::hex << got[k] << " not "
                                  << want[k];
            EXPECT_EQ(differ, 0);
        }
    }

    DDSURFACEDATA* RandomSource(int w, int h, std::mt19937& rng) {
        DDSURFACEDATA* src = Make(w, h);
        Fill(src, [&](int, int) { return RandomPixel(rng); });
        return src;
    }
};

// Rectangles whose rows are one pixel, just under or over a 32-pixel vector,
// several vectors, cut by either surface's edges or reaching past them.
struct Place {
    // Destination rectangle x, y, w, h and source corner sx, sy, as passed to DDBltBlur.
    int x, y, w, h, sx, sy;
};
constexpr Place kPlaces[] = {
    {0, 0, 70, 21, 0, 0}, {-5, -3, 75, 26, 2, 1}, {3, 2, 33, 15, 1, 4}, {10, 4, 31, 9, -3, -6},
    {0, 0, 1, 5, 0, 0},   {40, 1, 64, 20, 3, 2},  {6, 0, 65, 21, 0, 2},
};

// Windows of two to sixty-four columns, up to 128 pixels (the largest the
// 512-bit kernel takes), and past it.
constexpr int kRadii[][2] = {{1, 1}, {2, 1}, {3, 2}, {4, 4}, {1, 4}, {4, 1},  {3, 5},
                             {4, 8}, {8, 4}, {5, 6}, {1, 32}, {32, 1}, {6, 6}, {40, 3}};

TEST_P(BlurLanesTest, RandomPicturesAtEveryWidth) {
    std::mt19937 rng(7);
    // The fixed seed keeps the pictures reproducible. A 67 x 23 source under a 70 x 21 target
    // means rectangles are cut by the source's width and the target's height.
    DDSURFACEDATA* src = RandomSource(67, 23, rng);
    // 7 places by 14 radii by 2 modes gives 196 comparisons, each drawing from the same source
    // onto a new random target.
    for (const Place& p : kPlaces)
        for (const auto& r : kRadii)
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h << " from " << p.sx
                                                << "," << p.sy << " radius " << r[0] << "," << r[1] << " mode " << mode);
                ExpectEveryWidthSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltBlur(d, p.x, p.y, p.w, p.h, r[0], r[1], s, p.sx, p.sy, mode);
                }, 70, 21, src, rng);
            }
}

// Rows of several hundred pixels, where the kernels read and write most
// vectors whole, two at a time.
TEST_P(BlurLanesTest, LongRowsAtEveryWidth) {
    std::mt19937 rng(17);
    DDSURFACEDATA* src = RandomSource(301, 12, rng);
    // Row widths of 260 to 310 on a 301 x 12 source give long rows; one place reaches past every
    // edge of the target.
    const Place places[] = {{0, 0, 300, 12, 0, 0}, {-7, -2, 310, 15, 3, 1}, {5, 1, 260, 10, 0, 0}, {0, 0, 297, 12, 1, 0}};
    const int radii[][2] = {{1, 1}, {2, 2}, {3, 1}, {4, 4}, {4, 8}, {8, 4}, {40, 3}};
    for (const Place& p : places)
        for (const auto& r : radii)
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h << " from " << p.sx
                                                << "," << p.sy << " radius " << r[0] << "," << r[1] << " mode " << mode);
                ExpectEveryWidthSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                    return DDBltBlur(d, p.x, p.y, p.w, p.h, r[0], r[1], s, p.sx, p.sy, mode);
                }, 300, 12, src, rng);
            }
}

// Every channel at its maximum gives the largest sums (255 or the channel's
// maximum times 128 pixels); a few pixels are transparent so counts vary.
TEST_P(BlurLanesTest, FullChannelsAtEveryWidth) {
    std::mt19937 rng(11);
    // Transparent pixels are 0 under Direct3D and the transmit colour under DirectDraw, matching
    // RandomPixel's two cases.
    const std::uint32_t full = Sixteen() ? 0xFFFFu : 0xFFFFFFFFu, gap = D3D() ? 0u : TransmitPixel;
    DDSURFACEDATA* src = Make(70, 21);
    // (x * 3 + y * 5) % 11 == 0 marks about one pixel in eleven, for example (0, 0) and (2, 1), so
    // windows hold different numbers of transparent pixels.
    Fill(src, [&](int x, int y) { return (x * 3 + y * 5) % 11 == 0 ? gap : full; });
    for (const auto& r : kRadii)
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "radius " << r[0] << "," << r[1] << " mode " << mode);
            ExpectEveryWidthSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                return DDBltBlur(d, 0, 0, 70, 21, r[0], r[1], s, 0, 0, mode);
            }, 70, 21, src, rng);
        }
}

TEST_P(BlurLanesTest, TintedAtEveryWidth) {
    std::mt19937 rng(13);
    DDSURFACEDATA* src = RandomSource(67, 23, rng);
    // The tint is passed as DDBltBlur's last argument, so the kernels' tinted output is compared
    // too.
    const DDTINT tint{0x00F08010, 7};
    for (const auto& r : kRadii)
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "radius " << r[0] << "," << r[1] << " mode " << mode);
            ExpectEveryWidthSame([&](DDSURFACEDATA* d, DDSURFACEDATA* s) {
                return DDBltBlur(d, 2, 1, 66, 19, r[0], r[1], s, 1, 0, mode, &tint);
            }, 70, 21, src, rng);
        }
}

// Five back-end setups. The two DirectDraw 16-bit ones differ only in green width, so the name
// generator appends g and greenBits to keep names unique, such as DirectDraw16g6 and
// DirectDraw16g5.
INSTANTIATE_TEST_SUITE_P(Depths, BlurLanesTest,
                         ::testing::Values(BlurCase{Backend{"DirectDraw", 0, 16, 0}, 6},
                                           BlurCase{Backend{"DirectDraw", 0, 16, 0}, 5},
                                           BlurCase{Backend{"DirectDraw", 0, 32, 0}, 6},
                                           BlurCase{Backend{"Direct3D", 1, 16, 1}, 6},
                                           BlurCase{Backend{"Direct3D", 1, 32, 1}, 6}),
                         [](const auto& info) {
                             return std::string(info.param.backend.name) + std::to_string(info.param.backend.bpp) +
                                    "g" + std::to_string(info.param.greenBits);
                         });

}  // namespace
