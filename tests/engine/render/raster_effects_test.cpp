/*
 * Tests the blit-composed raster effects (wave, split, flip, burst, circle) by working out which
 * source rectangles each call must have copied into a 12x12 target and comparing every pixel, on
 * both back ends at 32 bits. It then tests palette mixing and rotation on plain arrays, and the
 * fade-out and fade-in steps on the back buffer. Each source pixel carries its own coordinates and
 * a tag byte, so a wrong offset or a wrong source shows up as a wrong colour. Expect clears the
 * target after each comparison, so consecutive calls in one test are checked separately. The fade
 * tests reset the fade angles before and after each test because the fade calls carry their
 * progress from one call to the next.
 */
#include "engine/render/raster_effects.h"

#include <cmath>

#include "effects_fixture.h"

using namespace render_test;

namespace {

// Blit-composed effects at 32 bits on both back ends: every test lists the
// rectangles the effect must have copied and compares the whole target.
class StripEffectsTest : public EffectsTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The destination rectangle (x, y, w, h) and the source corner (sx, sy) whose pixels a copy
    // must have taken.
    struct Copied {
        int x, y, w, h, sx, sy;
    };
    void SetUp() override {
        EffectsTest::SetUp();
        ASSERT_TRUE(Start(GetParam()));
        src = Make(10, 10);
        srcB = Make(10, 10);
        // Expect and the Flip checks hard-code a 12-wide, 12-high target, so they must change
        // together with this size.
        dst = Make(12, 12);
        // srcB differs from src only in the tag byte, which lets the Flip test tell from the blue
        // channel which source a pixel came from.
        Fill(src, [](int x, int y) { return Colour(x, y, 0x40); });
        Fill(srcB, [](int x, int y) { return Colour(x, y, 0x80); });
        Clear();
    }
    // Red holds x+1, green holds y+1, blue holds the tag, and alpha is opaque. The +1 keeps source
    // pixel (0,0) distinct from the black the target is cleared to. For example, (2, 3, 0x40)
    // gives 0xFF030440.
    static std::uint32_t Colour(int x, int y, int tag) {
        return 0xFF000000u | static_cast<std::uint32_t>((x + 1) << 16 | (y + 1) << 8 | tag);
    }
    // Opaque black, which reads as 0 once Expect masks off alpha, meaning "not drawn".
    void Clear() { Fill(dst, [](int, int) { return 0xFF000000u; }); }
    // Target pixels as RGB next to what the copies (in order) give.
    void Expect(const std::vector<Copied>& copies, int tag = 0x40) {
        // Starts all zero (black). Copies are applied in list order, so a later copy wins where
        // two overlap.
        std::vector<std::uint32_t> want(12 * 12, 0);
        for (const Copied& p : copies)
            for (int j = 0; j < p.h; ++j)
                for (int i = 0; i < p.w; ++i) {
                    const int x = p.x + i, y = p.y + j;
                    // Any part of an expected copy that falls outside the 12x12 target is clipped
                    // away.
                    if (x >= 0 && y >= 0 && x < 12 && y < 12)
                        want[static_cast<std::size_t>(y * 12 + x)] = Colour(p.sx + i, p.sy + j, tag) & 0xFFFFFF;
                }
        std::vector<std::uint32_t> got = Pixels(dst);
        for (auto& p : got) p &= 0xFFFFFF;
        EXPECT_EQ(got, want);
        // Every effect call must leave no batch open.
        EXPECT_EQ(engine::OpenBatchCount(), 0);
        // Cleared here so the next call in the same test is checked on its own.
        Clear();
    }
    DDSURFACEDATA *src = nullptr, *srcB = nullptr, *dst = nullptr;
};

TEST_P(StripEffectsTest, WaveShiftsEachStripByTheSineOneStepAhead) {
    // 8 columns in strips of 2: steps of 90 degrees starting at 90, so the
    // offsets are 2, 0 (a tiny sine truncates to 0), -2, 0.
    DDBltWave(dst, 1, 3, 8, 6, 1, 2.0, 0, 2, src, 0, 0, 0, 1);
    // One entry per 2-column strip. x and sx advance by the strip width, and y is 3 plus the
    // offsets 2, 0, -2 and 0.
    Expect({{1, 5, 2, 6, 0, 0}, {3, 3, 2, 6, 2, 0}, {5, 1, 2, 6, 4, 0}, {7, 3, 2, 6, 6, 0}});
    // Rows, phase 90, steps of 120: 2.5 x sin of 210, 330, 450 truncate
    // towards zero to -1, -1, 2.
    DDBltWave(dst, 3, 1, 6, 9, 1, 2.5, 90, 3, src, 0, 0, 0, 0);
    // Strips of 3 rows shift sideways: x is 3 plus -1, -1 and 2, while y and sy advance by 3.
    Expect({{2, 1, 6, 3, 0, 0}, {2, 4, 6, 3, 0, 3}, {5, 7, 6, 3, 0, 6}});
    // A last strip narrower than the others; nothing beyond w.
    DDBltWave(dst, 0, 0, 7, 4, 3, 0.0, 0, 3, src, 1, 1, 0, 1);
    // With amplitude 0 the strips of 3, 3 and 1 columns tile the 7x4 area from source (1,1)
    // without offset, so one rectangle describes them all.
    Expect({{0, 0, 7, 4, 1, 1}});
    // A strip size of 0 or a negative one draws nothing, even with a nonzero amplitude.
    for (int strip : {0, -1}) {
        DDBltWave(dst, 0, 0, 7, 4, 3, 5.0, 0, strip, src, 1, 1, 0, 1);
        Expect({});
    }
}

TEST_P(StripEffectsTest, SplitMovesOddAndEvenStripsApartAndDropsTheRest) {
    // 7 columns in strips of 3: two strips, column 6 undrawn.
    DDBltSplit(dst, 2, 2, 7, 5, 3, 1, src, 0, 0, 0, 1);
    // Strip 0 moves down by 1 and strip 1 moves up by 1.
    Expect({{2, 3, 3, 5, 0, 0}, {5, 1, 3, 5, 3, 0}});
    DDBltSplit(dst, 2, 2, 5, 8, 4, 2, src, 1, 0, 0, 0);
    // The last argument 0 gives strips of 4 rows: the first shifts right by 2 and the second
    // shifts left by 2.
    Expect({{4, 2, 5, 4, 1, 0}, {0, 6, 5, 4, 1, 4}});
    // A strip size of 0 copies the whole area unsplit and unmoved.
    DDBltSplit(dst, 2, 2, 5, 3, 0, 2, src, 1, 0, 0, 0);
    Expect({{2, 2, 5, 3, 1, 0}});
}

TEST_P(StripEffectsTest, FlipNarrowsTowardsTheCentreAndChangesSourceAtTheNarrowestPoint) {
    struct Case {
        int counter, left, width, tag;
    };
    // For each counter, the span drawn on row 2 and the tag of its source. Counters 0 to 3 narrow
    // source A, counters 4 to 7 widen source B again, and counter 12 gives the same span and
    // source as counter 3.
    for (Case c : {Case{0, 0, 8, 0x40}, Case{3, 3, 2, 0x40}, Case{4, 3, 2, 0x80}, Case{7, 0, 8, 0x80},
                   Case{12, 3, 2, 0x40}}) {
        SCOPED_TRACE(c.counter);
        DDBltFlip(dst, 1, 1, 8, 4, src, 0, 0, srcB, 0, 0, 8, 4, 0, c.counter, 0);
        const std::vector<std::uint32_t> got = Pixels(dst);
        for (int x = 0; x < 12; ++x) {
            // Only row 2 is sampled, which lies inside the 4-row area starting at row 1.
            const std::uint32_t p = got[static_cast<std::size_t>(2 * 12 + x)] & 0xFFFFFF;
            // The expected span is offset by 1 because the area starts at column 1.
            const bool inside = x >= 1 + c.left && x < 1 + c.left + c.width;
            EXPECT_EQ(p != 0, inside) << x;
            if (inside) {
                EXPECT_EQ(p & 0xFF, static_cast<std::uint32_t>(c.tag)) << x;
            }
        }
        Clear();
    }
    // Vertical squash: rows 2 and 3 of source A.
    DDBltFlip(dst, 0, 0, 4, 6, src, 0, 0, srcB, 0, 0, 4, 6, 0, 2, 1);
    const std::vector<std::uint32_t> got = Pixels(dst);
    for (int y = 0; y < 12; ++y) {
        // Only column 1 is sampled.
        const std::uint32_t p = got[static_cast<std::size_t>(y * 12 + 1)] & 0xFFFFFF;
        EXPECT_EQ(p != 0, y == 2 || y == 3) << y;
        if (p) {
            EXPECT_EQ(p & 0xFF, 0x40u);
        }
    }
    Clear();
    // Sizes that would divide by zero, and other modes, draw nothing.
    DDBltFlip(dst, 0, 0, 1, 1, src, 0, 0, srcB, 0, 0, 1, 1, 0, 5, 0);
    DDBltFlip(dst, 0, 0, 4, 4, src, 0, 0, srcB, 0, 0, 4, 4, 0, 0, 2);
    Expect({});
}

TEST_P(StripEffectsTest, BurstMovesTheQuartersApart) {
    DDBltBurst(dst, 3, 3, 7, 4, src, 1, 2, 2, 0);
    // A 7x4 area gives 3x2 quarters because 7/2 truncates. The right quarters start at area column
    // 3, so column 6 is never drawn. Left quarters move 2 left, right quarters 2 right, top
    // quarters 2 up and bottom quarters 2 down, each keeping its source offset from (1,2).
    Expect({{1, 1, 3, 2, 1, 2}, {8, 1, 3, 2, 4, 2}, {1, 7, 3, 2, 1, 4}, {8, 7, 3, 2, 4, 4}});
}

TEST_P(StripEffectsTest, CircleDrawsTheRowsOfTheDiscInsideTheRectangle) {
    struct Case {
        int strip, hw, hh;
        int top, bottom;        // rows drawn, relative to the centre
        int left, right;        // columns drawn, relative to the centre
    };
    // Radius 3: half chords of 2 on every row (3 less 1 at the centre row).
    for (Case c : {Case{1, 4, 4, -2, 2, -2, 1}, Case{2, 4, 4, -3, 2, -2, 1}, Case{2, 4, 1, -1, 0, -2, 1},
                   Case{1, 1, 4, -2, 2, -1, 0}, Case{1, 4, 1, -1, 0, -2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.strip << " " << c.hw << " " << c.hh);
        DDBltCircle(dst, 6, 6, c.hw, c.hh, 3, c.strip, src, 5, 4, 0);
        // Each case draws one rectangle, which always has one column fewer right of the centre
        // than left of it. Its source corner shifts from (5,4) by the same offsets as its
        // destination corner shifts from (6,6).
        Expect({{6 + c.left, 6 + c.top, c.right - c.left + 1, c.bottom - c.top + 1, 5 + c.left, 4 + c.top}});
    }
    // A radius of 0 and a strip of 0 each draw nothing.
    DDBltCircle(dst, 6, 6, 4, 4, 0, 1, src, 5, 4, 0);
    DDBltCircle(dst, 6, 6, 4, 4, 3, 0, src, 5, 4, 0);
    Expect({});
}

// Each instance is named after its backend's name field.
INSTANTIATE_TEST_SUITE_P(Backends, StripEffectsTest,
                         ::testing::Values(Backend{"DirectDraw", 0, 32, 0}, Backend{"Direct3D", 1, 32, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Red is i, green is 255-i, blue is i*7 cut to a byte, and flags are 0, so each entry can be found
// by its red value.
PALETTEENTRY Entry(int i) {
    return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
}

TEST(PaletteEffects, MixPullsTheRangeTowardsTheColour) {
    PALETTEENTRY in[256], out[256];
    for (int i = 0; i < 256; ++i) in[i] = Entry(i), out[i] = PALETTEENTRY{9, 9, 9, 9};
    DDMixPalette(out, 10, 20, 128, 0, 0, 0, in);
    // Entries outside 10..20 keep what they held before the call.
    EXPECT_EQ(out[9].peRed, 9);
    EXPECT_EQ(out[21].peFlags, 9);
    // Weight 128 of 256 towards black: red is 15*128>>8 = 7 and green is 240*128>>8 = 120.
    EXPECT_EQ(out[15].peRed, 7);
    EXPECT_EQ(out[15].peGreen, 120);
    EXPECT_EQ(out[15].peBlue, (15 * 7 & 0xFF) / 2);
    // Mixed entries get PC_RESERVED flags.
    EXPECT_EQ(out[15].peFlags, PC_RESERVED);
    DDMixPalette(out, 0, 255, 256, 1, 2, 3, in);
    // Weight 256 keeps the source colour: green of entry 200 stays 255-200 = 55.
    EXPECT_EQ(out[200].peGreen, 55);
    DDMixPalette(out, 0, 255, 0, 1, 2, 3, in);
    // Weight 0 gives the target colour (1, 2, 3) outright.
    EXPECT_EQ(out[200].peRed, 1);
    EXPECT_EQ(out[200].peBlue, 3);
    DDMixPalette(out, 0, 255, 64, 200, 0, 0, in);
    // Weight 64 keeps a quarter of the source and takes 192/256 of the colour: (6400 + 38400) >> 8
    // = 175.
    EXPECT_EQ(out[100].peRed, (100 * 64 + 200 * 192) >> 8);
}

class PaletteRotation : public RenderTest {};

TEST_F(PaletteRotation, RotatesTheRangeEitherWayInPlaceOrIntoACopy) {
    // Rotation depends on the renderer's bit depth, so the renderer is started first.
    ASSERT_TRUE(Init(0, 32, 1));
    PALETTEENTRY in[256], out[256];
    for (int i = 0; i < 256; ++i) in[i] = Entry(i);
    auto reds = [&](int first, int count) {
        std::vector<int> v;
        for (int i = first; i < first + count; ++i) v.push_back(out[i].peRed);
        return v;
    };
    DDRotatePalette(out, 208, 211, 1, 1, in);
    // Direction 1: each entry takes the next entry's colour and the first wraps to the end. out
    // was never filled, yet 207 and 212 match in, so the entries outside the range are written
    // from in as well.
    EXPECT_EQ(reds(207, 6), (std::vector<int>{207, 209, 210, 211, 208, 212}));
    DDRotatePalette(out, 208, 211, 1, 0, in);
    EXPECT_EQ(reds(207, 6), (std::vector<int>{207, 211, 208, 209, 210, 212}));
    // A step of 48 over the 192 entries 16..207: entry 16 gets in[64], and entry 207 wraps round
    // to in[63].
    DDRotatePalette(out, 16, 207, 48, 1, in);
    EXPECT_EQ(reds(16, 1)[0], 64);
    EXPECT_EQ(reds(207, 1)[0], 63);
    // A step of 0 and a step equal to the range length 4 both leave the range as it was.
    for (int n : {0, 4}) {
        DDRotatePalette(out, 208, 211, n, 1, in);
        EXPECT_EQ(reds(208, 4), (std::vector<int>{208, 209, 210, 211})) << n;
    }
    std::copy(in, in + 256, out);
    // Source and destination are the same array: rotating 0..2 right by 2 must give {1, 2, 0}
    // without reading entries it has already overwritten.
    DDRotatePalette(out, 0, 2, 2, 0, out);
    EXPECT_EQ(reds(0, 3), (std::vector<int>{1, 2, 0}));
    // Nothing at all at 24 bits.
    DDSet.nBpp = 24;
    // Zeroed first so that any write would show.
    out[5] = PALETTEENTRY{};
    DDRotatePalette(out, 0, 10, 1, 1, in);
    EXPECT_EQ(out[5].peRed, 0);
}

class FadeTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        engine::ResetFadeAngles();
        for (int i = 0; i < 256; ++i) source[i] = Entry(i);
    }
    void TearDown() override {
        engine::ResetFadeAngles();
        EffectsTest::TearDown();
    }
    // Runs fade steps until one reports completion; the number of calls.
    template <typename Step>
    int CallsUntilDone(Step step, int limit = 40) {
        for (int n = 1; n <= limit; ++n)
            if (step()) return n;
        // -1 never equals an expected count, so running out of calls fails the comparison.
        return -1;
    }
    // Reads the RGB of back-buffer pixel (3,2).
    std::uint32_t Back() { return PixelAt(&BackBuffer, 3, 2) & 0xFFFFFF; }
    void Paint(std::uint32_t v) { Fill(&BackBuffer, [v](int, int) { return v; }); }
    // work is the palette the fades write, and source is the palette they read.
    PALETTEENTRY work[256], source[256];
};

TEST_F(FadeTest, DirectDrawFadeOutShowsTheSavedPictureDarkening) {
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 32, 0}));
    Paint(0x00C86420);
    auto out = [&] { return DDFadeOut(work, 0, 255, 0, 0, 0, 9.0, source, false); };
    EXPECT_FALSE(out());
    EXPECT_EQ(Back(), 0xC86420u) << "angle 90 keeps the picture";
    Paint(0x00FFFFFF);  // later frames are not what the fade shows
    EXPECT_FALSE(out());
    // The second call is at angle 81. Each channel is scaled by sin(81 degrees)*256 truncated
    // (252) and then shifted right by 8.
    const int level = static_cast<int>(std::sin(81 * 0.017453292519943295) * 256.0);
    EXPECT_EQ(Back(), static_cast<std::uint32_t>((0xC8 * level) >> 8 << 16 | (0x64 * level) >> 8 << 8 |
                                                 (0x20 * level) >> 8));
    // Ten calls false (90 .. 9), the eleventh draws angle 0 and completes.
    EXPECT_EQ(CallsUntilDone(out), 9);
    EXPECT_EQ(Back(), 0u);
    // Starts over at 90; finish completes at once with the full colour.
    Paint(0x00102030);
    EXPECT_TRUE(DDFadeOut(work, 0, 255, 0x40, 0x50, 0x60, 9.0, source, true));
    EXPECT_EQ(Back(), 0x405060u);
    // Fade in from the colour back to the picture saved at its first step.
    Paint(0x00102030);
    auto in = [&] { return DDFadeIn(work, 0, 255, 0, 0, 0, 30.0, source, false); };
    EXPECT_FALSE(in());
    EXPECT_EQ(Back(), 0u);
    EXPECT_EQ(CallsUntilDone(in), 3) << "30 and 60 drawn, then 90 completes";
    EXPECT_EQ(Back(), 0x102030u);
}

TEST_F(FadeTest, DirectDrawEightBitsFadesThePalette) {
    ASSERT_TRUE(Start(Backend{"DirectDraw", 0, 8, 0}, 0));
    for (auto& e : work) e = PALETTEENTRY{1, 1, 1, 1};
    EXPECT_FALSE(DDFadeOut(work, 10, 20, 0, 0, 0, 30.0, source, false));
    const int level60 = static_cast<int>(std::sin(60 * 0.017453292519943295) * 256.0);
    EXPECT_FALSE(DDFadeOut(work, 10, 20, 0, 0, 0, 30.0, source, false));
    // The second call is at angle 60, which gives level 221, so green 240 of entry 15 becomes
    // 53040 >> 8 = 207.
    EXPECT_EQ(work[15].peGreen, (240 * level60) >> 8);
    EXPECT_EQ(work[21].peGreen, 1);
    PALETTEENTRY shown[256];
    lpDDPalette->GetEntries(0, 0, 256, shown);
    EXPECT_EQ(shown[15].peGreen, work[15].peGreen);
    EXPECT_NE(shown[21].peGreen, 1) << "only first .. last are given to the palette";
}

TEST_F(FadeTest, Direct3DFadeCoversTheBackBufferWithBlack) {
    ASSERT_TRUE(Start(Backend{"Direct3D", 1, 32, 0}));
    Paint(0xFF804020);
    // The colour arguments are white, but on Direct3D the fade still ends in black.
    auto out = [&] { return DDFadeOut(work, 0, 255, 0xFF, 0xFF, 0xFF, 45.0, source, false); };
    EXPECT_FALSE(out());
    EXPECT_EQ(Back(), 0x804020u);
    EXPECT_FALSE(out());
    // sin 45 * 255 = 180: cover alpha 75 over the picture.
    const std::uint32_t r = Back() >> 16;
    EXPECT_NEAR(static_cast<int>(r), 0x80 * 180 / 255, 1);
    // With steps of 45 the third call reaches angle 0 and completes.
    EXPECT_TRUE(out());
    EXPECT_EQ(Back(), 0u) << "black whatever the colour";
    Paint(0xFF804020);
    // Finishing a fade-in at once restores the picture as it was painted.
    EXPECT_TRUE(DDFadeIn(work, 0, 255, 0, 0, 0, 45.0, source, true));
    EXPECT_EQ(Back(), 0x804020u);
    // A render target that cannot be set leaves the angle where it was.
    platform::gfx::Options().failCalls.push_back("SetRenderTarget");
    EXPECT_FALSE(out());
    EXPECT_EQ(CallsUntilDone(out), 3) << "90 and 45 drawn, then 0 completes";
}

}  // namespace
