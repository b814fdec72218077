/*
 * Checks what cColourEffect does to a drawn frame through ApplyColourEffect on each renderer back
 * end: tint ramps, frozen frames, fade back, flash repeats, the effect dropped on DirectDraw above
 * 8 bits, the virtual back buffer, and mixing of the 8-bit screen palette. The first fixture
 * paints a white frame, applies the effect once and reads a single back-buffer pixel. The palette
 * fixture reads screen palette entry 1 after each application. Each test only calls Start and then
 * reads the fields the effect leaves behind.
 */
#include "game/scenes/colour_effect.h"

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "stage_draw_fixture.h"

using namespace stage_draw_test;

namespace {

// White shows a tint as a drop in the other channels: red at level 127 leaves green and blue at
// 0x7F.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Direct3D: the frame is tinted; 32-bit DirectDraw drops the effect.
class ColourEffectTest : public StageRenderTest {
protected:
    // One frame: a white screen, then the effect.
    std::uint32_t Apply(int frozen = 0) {
        // The lambda ignores its coordinates, so every pixel starts white and one sample stands
        // for the frame.
        PaintFrame([](int, int) { return kWhite; });
        // With frozen set to 1 the effect draws its current level without advancing its counter.
        ApplyColourEffect(effect, frozen);
        return Back(100, 100);
    }
    cColourEffect effect;
};
// Separate suites let each be instantiated with only its own back end at the bottom of the file.
class ColourEffectDirect3DTest : public ColourEffectTest {};
class ColourEffectDirectDrawTest : public ColourEffectTest {};

TEST_P(ColourEffectDirect3DTest, TintRampsToItsLevelAndStays) {
    // Red at 100 % over 1 tenth (6 frames): level 255 - t * 255.
    effect.Start(255, 0, 0, 100, 0, 1, 0, 0);
    std::vector<std::uint32_t> seen;
    // Eight frames: frame 0 is drawn before any step, frame 6 ends the 6-frame ramp, and frame 7
    // shows that the tint is held.
    for (int frame = 0; frame < 8; ++frame) seen.push_back(Apply());
    // Level 127 (frame 3): green and blue keep 127 of 255.
    EXPECT_EQ(seen[0], kWhite);
    EXPECT_EQ(seen[3], 0xFF7F7Fu);
    EXPECT_EQ(seen[6], 0xFF0000u);
    EXPECT_EQ(seen[7], 0xFF0000u);
    // After the ramp the tint stays active with its counter stopped at 6.
    EXPECT_EQ(effect.m_bActive, 1);
    EXPECT_EQ(effect.m_nCounter, 6);
}

TEST_P(ColourEffectDirect3DTest, TintMixesTheColourOverTheFrame) {
    // Level 127 over black: red 255 at alpha 128 of 255 gives 128.
    effect.Start(255, 0, 0, 100, 0, 1, 0, 0);
    // Counter 3 of 6 gives level 255 - 3 / 6 * 255 = 127.5, drawn as 127.
    effect.m_nCounter = 3;
    PaintFrame([](int, int) { return 0u; });
    ApplyColourEffect(effect, 1);
    EXPECT_EQ(Back(10, 10), 0x800000u);
}

TEST_P(ColourEffectDirect3DTest, TintOfNoTimeIsFullAtOnceAndFrozenFramesKeepIt) {
    // A duration of 0 tenths reaches the full level on the first frame: pure blue.
    effect.Start(0, 0, 255, 100, 0, 0, 0, 0);
    EXPECT_EQ(Apply(), 0x0000FFu);
    // Half way through a fade back, frozen frames keep the level.
    effect.Start(0, 0, 0, 0, 1, 1, 0, 0);
    effect.m_nCounter = 3;
    // Each frozen frame draws level 127 and leaves the counter at 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Apply(1), 0x7F7FFFu);
    EXPECT_EQ(effect.m_nCounter, 3);
    // The fade back ends after its time and draws nothing more.
    for (int i = 0; i < 4; ++i) Apply();
    EXPECT_EQ(effect.m_bActive, 0);
    EXPECT_EQ(Apply(), kWhite);
}

TEST_P(ColourEffectTest, RestoreWithoutATintIsIgnored) {
    // A restore with no tint running leaves the effect inactive and zeroes its duration and
    // percent. This runs on both back ends.
    effect.Start(10, 20, 30, 50, 1, 5, 0, 0);
    EXPECT_EQ(effect.m_bActive, 0);
    EXPECT_EQ(effect.m_nDuration, 0);
    EXPECT_EQ(effect.m_nPercent, 0);
}

TEST_P(ColourEffectDirect3DTest, FlashRunsItsCountOfRampsEachEndingClear) {
    // The last two arguments ask for a flash repeated 3 times.
    effect.Start(0, 255, 0, 100, 0, 1, 1, 3);
    std::vector<std::uint32_t> seen;
    // 21 frames are 3 ramps of 7 frames each, counters 0 to 6.
    for (int frame = 0; frame < 21; ++frame) seen.push_back(Apply());
    for (int ramp = 0; ramp < 3; ++ramp) {
        EXPECT_EQ(seen[static_cast<std::size_t>(7 * ramp)], kWhite) << ramp;
        EXPECT_EQ(seen[static_cast<std::size_t>(7 * ramp + 3)], 0x7FFF7Fu) << ramp;
        EXPECT_EQ(seen[static_cast<std::size_t>(7 * ramp + 6)], kWhite) << ramp;  // counter 6: level 255
    }
    EXPECT_EQ(effect.m_bActive, 0);
    // The flash index stops at the requested count.
    EXPECT_EQ(effect.m_nFlashIndex, 3);
}

TEST_P(ColourEffectDirectDrawTest, DirectDrawAbove8BitsEndsWithoutDrawing) {
    effect.Start(255, 0, 0, 100, 0, 0, 0, 0);
    // A frozen frame on 32-bit DirectDraw does nothing at all, not even ending the effect.
    EXPECT_EQ(Apply(1), kWhite);
    EXPECT_EQ(effect.m_bActive, 1);  // frozen: nothing at all
    // The first unfrozen frame ends the effect without drawing.
    EXPECT_EQ(Apply(), kWhite);
    EXPECT_EQ(effect.m_bActive, 0);
}

TEST_P(ColourEffectDirect3DTest, TintThroughTheVirtualBackBufferCoversTheFrame) {
    DDSetVirBackBuffer(1);
    effect.Start(255, 0, 0, 100, 0, 0, 0, 0);
    EXPECT_EQ(Apply(), 0xFF0000u);
}

// ColourEffectTest runs on both back ends, while the two derived suites get only their own.
INSTANTIATE_TEST_SUITE_P(BackEnds, ColourEffectTest, ::testing::Values(1, 0), BackEndName);
INSTANTIATE_TEST_SUITE_P(BackEnd, ColourEffectDirect3DTest, ::testing::Values(1), BackEndName);
INSTANTIATE_TEST_SUITE_P(BackEnd, ColourEffectDirectDrawTest, ::testing::Values(0), BackEndName);

// DirectDraw on an 8-bit screen: the screen palette is mixed.
class ColourEffectPaletteTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Entry 1 is set before Init so that the screen palette is built from (200, 100, 0).
        // TearDown restores it after the renderer is gone.
        saved = PaletteTable[1];
        PaletteTable[1] = PALETTEENTRY{200, 100, 0, 0};
        ASSERT_TRUE(Init(0, 8, 0));
        // Screen1 dereferences lpDDPalette, so the test stops here if the screen has no palette.
        ASSERT_NE(lpDDPalette, nullptr);
    }
    void TearDown() override {
        RenderTest::TearDown();
        PaletteTable[1] = saved;
    }
    static PALETTEENTRY Screen1() { return lpDDPalette->Entries()[1]; }
    PALETTEENTRY saved{};
    cColourEffect effect;
};

TEST_F(ColourEffectPaletteTest, PaletteMixesTowardsTheColour) {
    struct Case {
        const char* name;
        int percent, tenths, frames;
        BYTE r, g, b;
        int active;
    };
    // Entry 1 (200, 100, 0) towards blue: (s * L + c * (256 - L)) >> 8.
    const Case cases[] = {
        {"no time: full at once and ends", 100, 0, 1, 0, 0, 255, 0},
        {"half way: level 127", 100, 1, 4, 99, 49, 128, 1},
        {"frozen frames do nothing", 100, 1, 0, 200, 100, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case resets the screen palette, because mixing writes into it.
        lpDDPalette->SetEntries(0, 0, 256, PaletteTable);
        // A fresh effect keeps one case's counter and active flag out of the next.
        effect = cColourEffect();
        effect.Start(0, 0, 255, c.percent, 0, c.tenths, 0, 0);
        for (int f = 0; f < c.frames; ++f) ApplyColourEffect(effect, 0);
        // The closing frozen application shows the palette at the level reached.
        ApplyColourEffect(effect, 1);
        EXPECT_EQ(Screen1().peRed, c.r) << c.name;
        EXPECT_EQ(Screen1().peGreen, c.g) << c.name;
        EXPECT_EQ(Screen1().peBlue, c.b) << c.name;
        EXPECT_EQ(effect.m_bActive, c.active) << c.name;
    }
}

TEST_F(ColourEffectPaletteTest, FlashSetsTheNormalPaletteBackAtEachRampEnd) {
    effect.Start(0, 0, 255, 100, 0, 1, 1, 3);
    int normalFrames = 0;
    for (int frame = 0; frame < 21; ++frame) {
        ApplyColourEffect(effect, 0);
        if (Screen1().peRed == 200 && Screen1().peBlue == 0) ++normalFrames;
    }
    // Frames with counter 0 mix at level 255 ((200 * 255) >> 8 = 199), so
    // only the three ramp ends show the normal palette.
    EXPECT_EQ(normalFrames, 3);
    EXPECT_EQ(effect.m_bActive, 0);
}

}  // namespace
