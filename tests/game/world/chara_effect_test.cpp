#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/effect_pixels.h"
#include "engine/render/render_fixture.h"
#include "game/records/database.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/chara_effect.h"

using namespace render_test;

namespace {

// The cell: four 16 by 16 quarters, with a transparent pixel at (5, 5).
constexpr std::uint32_t A = 0xC00000, B = 0x00C000, C = 0x0000C0, D = 0xC0C000;
// The same cell in the mirrored picture.
constexpr std::uint32_t A2 = 0x800080, B2 = 0x008080, C2 = 0x808000, D2 = 0x808080;
constexpr std::uint32_t K = 0x404040;       // the screen
constexpr std::uint32_t Filler = 0x202020;  // the picture beside the cell
constexpr int X0 = 48, Y0 = 40;             // the cell on screen

struct Pixel {
    int dx, dy;  // from the cell's top left corner on screen
    std::uint32_t rgb;
};

struct EffectCase {
    const char* name;
    int kind;
    std::vector<int> params;
    int mode;
    int calls;  // the checks follow the last of these draws
    std::vector<Pixel> pixels;
    int scale = 1;
};

class CharaEffectTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(Init(UseD3D(), 32, 1));
        DDSetTransmit(255, 0, 255);
        savedTargets = CharaDrawTargets;
        savedCaps = CharaEffectCaps;
        savedA = CharaEffectTableA;
        savedB = CharaEffectTableB;
        savedEffects = Database.m_vCharaEffect;
        savedDrawType = SystemData.m_nDrawType;
        savedPalette16 = PaletteTable[16];
        SystemData.m_nDrawType = 1;
        PaletteTable[16] = PALETTEENTRY{0, 0, 0, 0};
        Quarters(picture, A, B, C, D);
        Quarters(mirror, A2, B2, C2, D2);
        ASSERT_TRUE(DDCreateSurface(&target, 160, 144, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&work, 256, 256, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&work2, 256, 256, 1, 0, 0, nullptr, 0));
        CharaDrawTargets = cCharaDrawTargets();
        CharaDrawTargets.effectWork = &work;
        CharaDrawTargets.effectWork2 = &work2;
        CharaEffectCaps = cCharaEffectCaps();
    }
    void TearDown() override {
        CharaDrawTargets = savedTargets;
        CharaEffectCaps = savedCaps;
        CharaEffectTableA = savedA;
        CharaEffectTableB = savedB;
        Database.m_vCharaEffect = savedEffects;
        Database.FillReverseEffectTables();
        SystemData.m_nDrawType = savedDrawType;
        PaletteTable[16] = savedPalette16;
        for (DDSURFACEDATA* sd : {&picture, &mirror, &target, &work, &work2}) DDReleaseSurface(sd);
        RenderTest::TearDown();
    }

    virtual int UseD3D() const { return 0; }

    std::uint32_t Opaque() const { return UseD3D() ? 0xFF000000u : 0u; }
    std::uint32_t Transparent() const { return UseD3D() ? 0u : 0xFF00FFu; }

    // A 64 by 32 picture: the filler, then the cell at (32, 0).
    void Quarters(DDSURFACEDATA& sd, std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br) {
        ASSERT_TRUE(DDCreateSurface(&sd, 64, 32, 1, 0, 0, nullptr, 0));
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&sd));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const int i = x - 32;
                std::uint32_t c = Filler;
                if (i >= 0) c = y < 16 ? (i < 16 ? tl : tr) : (i < 16 ? bl : br);
                lock.Bits32()[y * lock.Pitch() + x] = i == 5 && y == 5 ? Transparent() : Opaque() | c;
            }
    }
    void ClearTarget() { DDFillRectRGB(&target, 0, 0, 160, 144, Opaque() | K); }
    std::uint32_t At(int dx, int dy) { return PixelAt(&target, X0 + dx, Y0 + dy) & 0xFFFFFF; }

    // Effect 1 of the database is the given one; the character draws the cell
    // at (X0, Y0) at the given scale.
    void UseEffect(int kind, const std::vector<int>& params) {
        cEdCharaEffect none, rec;
        none.m_nKind = 0;
        rec.m_nKind = kind;
        for (std::size_t i = 0; i < params.size() && i < 5; ++i) rec.m_nParam[i] = params[i];
        Database.m_vCharaEffect = {none, rec};
        Database.FillReverseEffectTables();
        PrepareCharaEffectStates(CharaEffectTableA, CharaEffectTableB);
    }
    void Place(cChara& ch, int scale) {
        ch.m_Chara.m_cScale = static_cast<std::int8_t>(scale);
        ch.m_nBaseDrawWidth = ch.m_nBaseDrawHeight = 32;
        ch.m_nDrawWidth = ch.m_nDrawHeight = 32 * scale;
        ch.m_rcScreen[0] = X0;
        ch.m_rcScreen[1] = Y0;
        ch.m_rcScreen[2] = X0 + 32 * scale - 1;
        ch.m_rcScreen[3] = Y0 + 32 * scale - 1;
    }
    cGraphicSource Cell() {
        cGraphicSource src;
        src.surface[0] = &picture;
        src.surface[1] = &mirror;
        src.sx = 32;
        src.sy = 0;
        return src;
    }
    // Draws the effect `calls` times, the screen cleared before each; the
    // result of the last call.
    int Run(cChara& ch, const cGraphicSource& src, int calls) {
        int ended = 0;
        for (int i = 0; i < calls; ++i) {
            ClearTarget();
            ended = RunEffect(ch, src, 0, 1);
        }
        return ended;
    }
    int RunEffect(cChara& ch, const cGraphicSource& src, int noAdvance, int draw) {
        const int kind = ch.m_CharaEffect.m_pRecord ? ch.m_CharaEffect.m_pRecord->m_nKind : 0;
        return CharaEffectHandlers[kind](ch, draw ? &target : nullptr, src, noAdvance, draw);
    }
    void CheckCases(const std::vector<EffectCase>& cases) {
        for (const EffectCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (c.mode ? ", backward" : ", forward"));
            UseEffect(c.kind, c.params);
            cChara ch;
            Place(ch, c.scale);
            ch.m_CharaEffect.Start(1, c.mode, 0);
            Run(ch, Cell(), c.calls);
            for (const Pixel& p : c.pixels)
                EXPECT_EQ(At(p.dx, p.dy), p.rgb) << "at " << p.dx << ", " << p.dy << " after " << c.calls;
        }
    }

    DDSURFACEDATA picture, mirror, target, work, work2;
    cCharaDrawTargets savedTargets;
    cCharaEffectCaps savedCaps;
    std::vector<cCharaEffectState> savedA, savedB;
    std::vector<cEdCharaEffect> savedEffects;
    std::int32_t savedDrawType = 0;
    PALETTEENTRY savedPalette16{};
};

class CharaEffectD3DTest : public CharaEffectTest {
protected:
    int UseD3D() const override { return 1; }
};

// The effects that move pixels about; the same on both back ends. With run
// time 1 (six frames) and a range of 6 the value moves 1 a frame: the n-th
// draw shows start + n - 1 forward, end - n + 1 backward.
std::vector<EffectCase> MovingCases() {
    return {
        // Quarters moved apart by 3: the top left one spans -3..12.
        {"burst", 1, {1, 0, 6}, 0, 4, {{-3, -3, A}, {12, 12, A}, {13, -3, K}, {19, -3, B}, {34, 12, B}, {-3, 19, C},
                                       {19, 19, D}, {-4, -3, K}}},
        {"burst", 1, {1, 0, 6}, 1, 1, {{-6, -6, A}, {-7, -6, K}, {22, -6, B}, {21, -6, K}}},
        // Four strips of 8 rows: rows 0..7 moved right, rows 8..15 left.
        {"horizontal split", 2, {1, 0, 6, 4}, 0, 4, {{3, 0, A}, {2, 0, K}, {34, 0, B}, {35, 0, K}, {-3, 8, A},
                                                     {-4, 8, K}, {28, 8, B}}},
        {"horizontal split", 2, {1, 0, 6, 4}, 1, 1, {{6, 0, A}, {5, 0, K}, {-6, 8, A}}},
        {"vertical split", 3, {1, 0, 6, 4}, 0, 4, {{0, 3, A}, {0, 2, K}, {8, -3, A}, {8, -4, K}, {8, 28, C}}},
        {"vertical split", 3, {1, 0, 6, 4}, 1, 1, {{0, 6, A}, {0, 5, K}, {8, -6, A}}},
        // Two waves over 8 strips of 4 rows: strip i moves by
        // trunc(v sin((phase + 45 (i + 1)) * 2 degrees)); the 4th draw has
        // v 3, phase 3: +2, 0, -2 for strips 0, 1, 2.
        {"horizontal wave", 4, {1, 0, 6, 2, 4}, 0, 4, {{2, 0, A}, {1, 0, K}, {0, 4, A}, {-1, 4, K}, {-2, 8, A},
                                                      {-3, 8, K}}},
        // Backward, the first draw has v 6, phase 0: +6, 0, -6.
        {"horizontal wave", 4, {1, 0, 6, 2, 4}, 1, 1, {{6, 0, A}, {5, 0, K}, {0, 4, A}, {-6, 8, A}, {-7, 8, K}}},
        {"vertical wave", 5, {1, 0, 6, 2, 4}, 0, 4, {{0, 2, A}, {0, 1, K}, {4, 0, A}, {4, -1, K}, {8, -2, A},
                                                    {8, -3, K}}},
        {"vertical wave", 5, {1, 0, 6, 2, 4}, 1, 1, {{0, 6, A}, {0, 5, K}, {8, -6, A}}},
        // 0 to 180 degrees by 30 a frame: the 7th draw is upside down.
        {"rotation A", 7, {1, 0, 180}, 0, 1, {{2, 2, A}, {29, 2, B}, {29, 29, D}, {5, 5, K}}},
        {"rotation A", 7, {1, 0, 180}, 0, 7, {{2, 2, D}, {29, 2, C}, {2, 29, B}, {29, 29, A}}},
        {"rotation A", 7, {1, 0, 180}, 1, 1, {{2, 2, D}, {29, 29, A}}},
        {"rotation B", 8, {1, 0, 180}, 0, 7, {{2, 2, D}, {29, 2, C}, {2, 29, B}, {29, 29, A}}},
        {"rotation B", 8, {1, 0, 180}, 1, 7, {{2, 2, A}, {29, 29, D}, {5, 5, K}}},
        // Turned by 3 of 16: squeezed by 3 on each side.
        {"depth rotation", 9, {1, 0, 6}, 0, 4, {{2, 0, K}, {3, 0, A}, {28, 0, B}, {29, 0, K}}},
        {"depth rotation", 9, {1, 0, 6}, 1, 1, {{5, 0, K}, {6, 0, A}, {25, 0, B}, {26, 0, K}}},
        // 20: the second quarter turn, of the mirrored picture, squeezed by
        // 16 - 4 - 1 = 11.
        {"depth rotation, mirrored side", 9, {1, 20, 20}, 0, 1, {{10, 0, K}, {11, 0, A2}, {20, 0, B2}, {21, 0, K}}},
        // Radius 12 then 6 about the centre (16, 16).
        {"circle", 10, {1, 12, 6, 1}, 0, 1, {{16, 16, D}, {8, 16, C}, {16, 6, B}, {0, 0, K}}},
        {"circle", 10, {1, 12, 6, 1}, 0, 7, {{16, 16, D}, {11, 16, C}, {8, 16, K}, {16, 6, K}, {0, 0, K}}},
        {"circle", 10, {1, 12, 6, 1}, 1, 1, {{16, 16, D}, {11, 16, C}, {8, 16, K}, {16, 6, K}}},
        // Width 32 (as drawn) to 38: 3 dots more on each side.
        {"zoom", 11, {1, 32, 38}, 0, 1, {{0, 0, A}, {-1, 0, K}, {31, 31, D}, {32, 31, K}}},
        {"zoom", 11, {1, 32, 38}, 0, 7, {{-3, -3, A}, {-4, -3, K}, {34, 34, D}, {35, 34, K}}},
        {"zoom", 11, {1, 32, 38}, 1, 1, {{-3, -3, A}, {-4, -3, K}, {34, 34, D}, {35, 34, K}}},
        {"zoom to 64", 11, {1, 64, 64}, 0, 1, {{-16, -16, A}, {-17, -16, K}, {47, 47, D}, {48, 47, K}}},
        // A lens of radius trunc(1.5 * 16) = 24 about the centre: pixel
        // (u, v) from it reads the cell at (16, 16) + round((u, v) * distance
        // / sqrt(L^2 - u^2 - v^2)), L = trunc(sqrt(distance^2 + 24^2)); what
        // lies beyond the disc is left as it was. Distance 100 shows the
        // transparent pixel (5, 5) at (4, 4), distance 40 at (3, 3).
        {"lens", 12, {1, 100, 40}, 0, 1, {{16, 16, D}, {2, 2, A}, {3, 3, A}, {4, 4, K}, {27, 4, B}, {4, 27, C},
                                          {-12, 16, K}, {16, 44, K}}},
        {"lens", 12, {1, 100, 40}, 1, 1, {{16, 16, D}, {3, 3, K}, {4, 4, A}, {-12, 16, K}, {16, 44, K}}},
        // Radius trunc(1.5 * (4 + 16)) = 30 about (20, 16).
        {"lens shifted right by 4", 12, {1, 100, 100, 4, 0}, 0, 1, {{20, 16, D}, {2, 2, A}, {4, 4, K}, {-16, 16, K}}},
    };
}

// Scaled twice: drawn 64 by 64 through the effect work surface.
std::vector<EffectCase> ScaledCases() {
    return {
        {"burst", 1, {1, 0, 6}, 0, 4, {{-6, -6, A}, {-7, -6, K}, {38, -6, B}, {37, -6, K}}, 2},
        {"horizontal split", 2, {1, 0, 6, 4}, 1, 1, {{12, 0, A}, {11, 0, K}, {-12, 16, A}}, 2},
        {"rotation A, upside down", 7, {1, 180, 180}, 0, 1, {{4, 4, D}, {59, 4, C}, {59, 59, A}, {-10, -10, K},
                                                           {70, 70, K}}, 2},
        {"rotation B, upside down", 8, {1, 180, 180}, 0, 1, {{4, 4, D}, {59, 59, A}, {-1, -1, K}}, 2},
        {"depth rotation", 9, {1, 0, 6}, 0, 4, {{2, 0, K}, {3, 0, A}, {60, 0, B}, {61, 0, K}}, 2},
        // Radius 2 * 6 about (32, 32).
        {"circle", 10, {1, 6, 6, 1}, 0, 1, {{32, 32, D}, {21, 32, C}, {19, 32, K}, {32, 19, K}}, 2},
        // Width 64 at scale 2: e = (32 * 2) >> 1 = 32, 96 dots, 16 more on
        // each side.
        {"zoom to 64", 11, {1, 64, 64}, 0, 1, {{-16, -16, A}, {-17, -16, K}, {79, 79, D}, {80, 79, K}}, 2},
        // Width 31 at scale 3: e = -3 >> 1 = -2 (the shift rounds down), 94
        // dots from 1 (e / 2 = -1 rounds toward zero).
        {"zoom to 31", 11, {1, 31, 31}, 0, 1, {{1, 1, A}, {0, 1, K}, {1, 0, K}, {94, 94, D}, {95, 94, K}}, 3},
        {"mosaic of 8", 15, {1, 8, 8}, 0, 1, {{10, 10, A}, {0, 0, A}, {63, 63, D}, {64, 63, K}}, 2},
    };
}

// Colour change towards palette colour 16 (black): level 1 halves the
// colour, level 4 leaves a sixteenth. Mosaic blocks of 8 fill the
// transparent pixel from its block; blur of 1 mixes the quarters' edge
// columns, blur of 4 also the columns two further.
std::vector<EffectCase> ColourCases() {
    return {
        {"colour change", 13, {1, 1, 4, 16}, 0, 1, {{0, 0, 0x600000}, {31, 31, 0x606000}, {5, 5, K}, {-1, 0, K}}},
        {"colour change", 13, {1, 1, 4, 16}, 0, 7, {{0, 0, 0x0C0000}, {31, 31, 0x0C0C00}, {5, 5, K}}},
        {"colour change", 13, {1, 1, 4, 16}, 1, 1, {{0, 0, 0x0C0000}, {20, 4, 0x000C00}}},
        {"colour change", 13, {1, 1, 4, 16}, 1, 7, {{0, 0, 0x600000}}},
        {"mosaic", 15, {1, 1, 8}, 0, 1, {{0, 0, A}, {5, 5, K}, {16, 0, B}}},
        {"mosaic", 15, {1, 1, 8}, 1, 1, {{0, 0, A}, {5, 5, A}, {16, 0, B}, {32, 0, K}}},
        {"blur", 16, {1, 1, 4}, 0, 1, {{16, 8, 0x606000}, {18, 8, B}, {8, 24, C}}},
        {"blur", 16, {1, 1, 4}, 1, 1, {{16, 8, 0x606000}, {18, 8, 0x309000}, {8, 24, C}}},
    };
}

}  // namespace

TEST_F(CharaEffectTest, MovingEffectsDrawTheirFrames) { CheckCases(MovingCases()); }
TEST_F(CharaEffectD3DTest, MovingEffectsDrawTheirFrames) { CheckCases(MovingCases()); }
TEST_F(CharaEffectTest, ScaledCellsGoThroughTheWorkSurface) { CheckCases(ScaledCases()); }
TEST_F(CharaEffectD3DTest, ScaledCellsGoThroughTheWorkSurface) { CheckCases(ScaledCases()); }
TEST_F(CharaEffectTest, ColourEffectsDrawTheirFrames) { CheckCases(ColourCases()); }
TEST_F(CharaEffectD3DTest, ColourEffectsDrawTheirFrames) { CheckCases(ColourCases()); }

namespace {

// A over K, half and half; the Direct3D quad blends by 127 / 255 of the
// source and 128 / 255 of the screen: trunc(192 * 127 / 255 + 64 * 128 / 255).
constexpr std::uint32_t HalfDD = 0x802020, HalfD3D = 0x7F2020;

struct BlinkCase {
    const char* name;
    int kind;
    std::vector<int> params;
    int mode;
    // (0, 0) after each draw; the last draw ends the effect.
    std::vector<std::uint32_t> shown;
};

}  // namespace

class CharaEffectBlinkTest : public CharaEffectTest {
protected:
    void CheckBlinking() {
        const std::uint32_t Half = UseD3D() ? HalfD3D : HalfDD;
        // Interval 1: the phase flips every frame from the second on, and the
        // character starts hidden; translucency starts translucent.
        const BlinkCase cases[] = {
            {"blink every frame", 6, {1, 1}, 0, {K, K, A, K, A, K, A}},
            {"blink every frame, backward", 6, {1, 1}, 1, {K, K, A, K, A, K, A}},
            {"blink every second frame", 6, {1, 2}, 0, {K, K, K, A, A, K, K}},
            {"translucent for the whole run", 14, {1, 9999}, 0, {Half, Half, Half, Half, Half, Half, Half}},
            {"translucent, then hidden", 14, {1, 2}, 0, {Half, Half, Half, K, K, Half, Half}},
        };
        for (const BlinkCase& c : cases) {
            SCOPED_TRACE(c.name);
            UseEffect(c.kind, c.params);
            cChara ch;
            Place(ch, 1);
            ch.m_CharaEffect.Start(1, c.mode, 0);
            for (std::size_t i = 0; i < c.shown.size(); ++i) {
                ClearTarget();
                const int ended = RunEffect(ch, Cell(), 0, 1);
                EXPECT_EQ(At(0, 0), c.shown[i]) << "draw " << i + 1;
                EXPECT_EQ(At(5, 5), K) << "draw " << i + 1;
                EXPECT_EQ(ended, i + 1 == c.shown.size() ? 1 : 0) << "draw " << i + 1;
            }
        }
    }
};

class CharaEffectBlinkD3DTest : public CharaEffectBlinkTest {
protected:
    int UseD3D() const override { return 1; }
};

TEST_F(CharaEffectBlinkTest, BlinkingAndTranslucencyAlternate) { CheckBlinking(); }
TEST_F(CharaEffectBlinkD3DTest, BlinkingAndTranslucencyAlternate) { CheckBlinking(); }

TEST_F(CharaEffectTest, WavePhaseMovesOnlyWhenTheEffectAdvances) {
    UseEffect(4, {1, 0, 6, 2, 4});
    cChara ch;
    Place(ch, 1);
    ch.m_CharaEffect.Start(1, 0, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RunEffect(ch, Cell(), 1, 1), 0);
    EXPECT_EQ(ch.m_CharaEffect.m_nPhase, 0);
    EXPECT_DOUBLE_EQ(ch.m_CharaEffect.m_dCurrent, 0.0);
    // Not drawn (a hidden character) but advancing.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RunEffect(ch, Cell(), 0, 0), 0);
    EXPECT_EQ(ch.m_CharaEffect.m_nPhase, 3);
    EXPECT_DOUBLE_EQ(ch.m_CharaEffect.m_dCurrent, 3.0);
    // v 3, phase 3: strips 0 and 2 moved by +2 and -2.
    ClearTarget();
    RunEffect(ch, Cell(), 1, 1);
    EXPECT_EQ(At(2, 0), A);
    EXPECT_EQ(At(1, 0), K);
    EXPECT_EQ(At(-2, 8), A);
    // The phase turns over at 360.
    ch.m_CharaEffect.m_nPhase = 359;
    RunEffect(ch, Cell(), 0, 0);
    EXPECT_EQ(ch.m_CharaEffect.m_nPhase, 0);
}

TEST_F(CharaEffectTest, EndedEffectIsClearedByTheCharacter) {
    UseEffect(1, {1, 0, 6});
    cChara ch;
    Place(ch, 1);
    ch.m_CharaEffect.Start(1, 2, 0);
    // Forward then backward: 14 frames, the last one ends it.
    for (int i = 1; i < 14; ++i) ASSERT_EQ(ch.AdvanceEffectOnly(0), 0) << i;
    EXPECT_EQ(ch.AdvanceEffectOnly(0), 1);
    EXPECT_EQ(ch.m_CharaEffect.m_nNumber, 0);
    // Paused, nothing moves.
    ch.m_CharaEffect.Start(1, 0, 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ch.AdvanceEffectOnly(1), 0);
    EXPECT_DOUBLE_EQ(ch.m_CharaEffect.m_dCurrent, 0.0);
}

// Mosaic and blur go through the second work surface when the renderer
// cannot apply them to the target; the result on screen is the same.
TEST_F(CharaEffectTest, MosaicAndBlurTakeTheSecondWorkSurfaceWhereTheRendererNeedsIt) {
    struct Case {
        const char* name;
        int kind;
        std::vector<int> params;
        int mosaicDirect, blurDirect;
        bool detour;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"mosaic, direct", 15, {1, 8, 8}, 1, 1, false, {{0, 0, A}, {5, 5, A}, {16, 0, B}, {32, 0, K}}},
        {"mosaic through the second surface", 15, {1, 8, 8}, 0, 1, true, {{0, 0, A}, {5, 5, A}, {16, 0, B}, {32, 0, K}}},
        {"blur, direct", 16, {1, 1, 1}, 1, 1, false, {{16, 8, 0x606000}, {18, 8, B}, {-1, 8, K}}},
        {"blur through the second surface", 16, {1, 1, 1}, 1, 0, true, {{16, 8, 0x606000}, {18, 8, B}, {-1, 8, K}}},
        {"blur direct when only mosaic detours", 16, {1, 1, 1}, 0, 1, false, {{16, 8, 0x606000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharaEffectCaps.mosaicDirect = c.mosaicDirect;
        CharaEffectCaps.blurDirect = c.blurDirect;
        DDFillRectRGB(&work2, 0, 0, 256, 256, 0x123456);
        UseEffect(c.kind, c.params);
        cChara ch;
        Place(ch, 1);
        ch.m_CharaEffect.Start(1, 0, 0);
        Run(ch, Cell(), 1);
        for (const Pixel& p : c.pixels) EXPECT_EQ(At(p.dx, p.dy), p.rgb) << p.dx << ", " << p.dy;
        // The detour leaves the effect in the corner of the second surface,
        // over a transparent clear of twice the cell.
        EXPECT_EQ(PixelAt(&work2, 20, 20) & 0xFFFFFF, c.detour ? D : 0x123456u);
        EXPECT_EQ(PixelAt(&work2, 40, 40) & 0xFFFFFF, c.detour ? 0xFF00FFu : 0x123456u);
    }
}

// Under Direct3D a cell with colour options (the invincible colours) keeps
// them through the effects that draw via a work surface.
TEST_F(CharaEffectD3DTest, ColourOptionsReachTheScreenThroughTheDetours) {
    struct Case {
        const char* name;
        int kind;
        std::vector<int> params;
        int scale;
        std::vector<Pixel> pixels;
        bool second;  // drawn through the second work surface
    };
    // Adding red: A stays 0xFF0000 after saturation, B becomes 0xFFC000.
    const Case cases[] = {
        {"scaled mosaic", 15, {1, 8, 8}, 2, {{0, 0, 0xFF0000}, {40, 0, 0xFFC000}, {64, 0, K}}, true},
        {"scaled blur", 16, {1, 1, 1}, 2, {{40, 8, 0xFFC000}, {64, 8, K}}, true},
        {"lens", 12, {1, 100, 100}, 1, {{16, 16, 0xFFC000}, {2, 2, 0xFF0000}, {-12, 16, K}}, true},
        // The cell with red added, then level 1 of the Direct3D quad: 128 / 255
        // of each channel.
        {"colour change towards black, level 1", 13, {1, 1, 1, 16}, 1, {{0, 0, 0x800000}, {20, 0, 0x806000}}, false},
        {"burst", 1, {1, 0, 6}, 1, {{0, 0, 0xFF0000}, {20, 0, 0xFFC000}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDFillRectRGB(&work2, 0, 0, 256, 256, 0xFF123456u);
        UseEffect(c.kind, c.params);
        cChara ch;
        Place(ch, c.scale);
        ch.m_CharaEffect.Start(1, 0, 0);
        cGraphicSource src = Cell();
        src.colourOn = 1;
        src.colour = DDBLTOPTION{0xFFFF0000u, D3DTOP_ADD};
        ClearTarget();
        RunEffect(ch, src, 0, 1);
        for (const Pixel& p : c.pixels) EXPECT_EQ(At(p.dx, p.dy), p.rgb) << p.dx << ", " << p.dy;
        EXPECT_EQ(PixelAt(&work2, 60, 60) == 0xFF123456u, !c.second);
    }
}

// Speed priority under Direct3D: the cell is first rendered into the effect
// work surface and read from there.
TEST_F(CharaEffectD3DTest, SpeedPriorityReadsTheCellFromTheWorkSurface) {
    SystemData.m_nDrawType = 0;
    const int kinds[] = {13, 14, 15, 16};
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        DDFillRectRGB(&work, 0, 0, 256, 256, 0xFF123456u);
        UseEffect(kind, kind == 14 ? std::vector<int>{1, 9999} : std::vector<int>{1, 1, 1, 16});
        cChara ch;
        Place(ch, 1);
        ch.m_CharaEffect.Start(1, 0, 0);
        Run(ch, Cell(), 1);
        EXPECT_EQ(PixelAt(&work, 0, 0) & 0xFFFFFF, A);
        EXPECT_EQ(PixelAt(&work, 20, 20) & 0xFFFFFF, D);
        EXPECT_NE(At(0, 0), K);
        EXPECT_EQ(At(-1, 0), K);
    }
    // Without speed priority the unscaled cell is read where it is.
    SystemData.m_nDrawType = 1;
    DDFillRectRGB(&work, 0, 0, 256, 256, 0xFF123456u);
    UseEffect(15, {1, 1, 1});
    cChara ch;
    Place(ch, 1);
    ch.m_CharaEffect.Start(1, 0, 0);
    Run(ch, Cell(), 1);
    EXPECT_EQ(PixelAt(&work, 0, 0), 0xFF123456u);
    EXPECT_EQ(At(0, 0), A);
}

// On an 8-bit screen blur tints towards palette colour 31 by the colour
// table instead.
class CharaEffect8BitTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(Init(0, 8, 0));
        savedTransmit = TransmitPixel;
        std::copy(std::begin(ColorTable), std::end(ColorTable), savedTable.begin());
        savedTargets = CharaDrawTargets;
        savedA = CharaEffectTableA;
        savedB = CharaEffectTableB;
        savedEffects = Database.m_vCharaEffect;
        TransmitPixel = 0;
    }
    void TearDown() override {
        TransmitPixel = savedTransmit;
        std::copy(savedTable.begin(), savedTable.end(), std::begin(ColorTable));
        CharaDrawTargets = savedTargets;
        CharaEffectTableA = savedA;
        CharaEffectTableB = savedB;
        Database.m_vCharaEffect = savedEffects;
        Database.FillReverseEffectTables();
        RenderTest::TearDown();
    }
    std::uint32_t savedTransmit = 0;
    std::vector<BYTE> savedTable = std::vector<BYTE>(65536);
    cCharaDrawTargets savedTargets;
    std::vector<cCharaEffectState> savedA, savedB;
    std::vector<cEdCharaEffect> savedEffects;
};

TEST_F(CharaEffect8BitTest, BlurTintsTowardsColour31) {
    DDSURFACEDATA picture, target, work, work2;
    ASSERT_TRUE(DDCreateSurface(&picture, 32, 32, 1, 0, 0, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&target, 64, 64, 1, 0, 0, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&work, 64, 64, 1, 0, 0, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&work2, 64, 64, 1, 0, 0, nullptr, 0));
    {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&picture));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) lock.Bits8()[y * lock.Pitch() + x] = x == 5 && y == 5 ? 0 : (x < 16 ? 10 : 11);
    }
    DDFillRectRGB(&target, 0, 0, 64, 64, 99);
    // Index 10 towards 31 becomes 50, then 60; 11 becomes 51, then 61.
    ColorTable[10 * 256 + 31] = 50;
    ColorTable[50 * 256 + 31] = 60;
    ColorTable[11 * 256 + 31] = 51;
    ColorTable[51 * 256 + 31] = 61;
    CharaDrawTargets = cCharaDrawTargets();
    CharaDrawTargets.effectWork = &work;
    CharaDrawTargets.effectWork2 = &work2;
    cEdCharaEffect none, blur;
    none.m_nKind = 0;
    blur.m_nKind = 16;
    blur.m_nParam[0] = 1;
    blur.m_nParam[1] = 1;
    blur.m_nParam[2] = 2;
    Database.m_vCharaEffect = {none, blur};
    Database.FillReverseEffectTables();
    PrepareCharaEffectStates(CharaEffectTableA, CharaEffectTableB);
    cChara ch;
    ch.m_Chara.m_cScale = 1;
    ch.m_nBaseDrawWidth = ch.m_nBaseDrawHeight = ch.m_nDrawWidth = ch.m_nDrawHeight = 32;
    ch.m_rcScreen[0] = 16;
    ch.m_rcScreen[1] = 8;
    cGraphicSource src;
    src.surface[0] = src.surface[1] = &picture;
    struct Case {
        int mode;
        std::uint32_t left, right;
    };
    // Forward the first frame is level 1, backward level 2.
    const Case cases[] = {{0, 50, 51}, {1, 60, 61}};
    for (const Case& c : cases) {
        ch.m_CharaEffect.Start(1, c.mode, 0);
        DDFillRectRGB(&target, 0, 0, 64, 64, 99);
        EXPECT_EQ(CharaEffectHandlers[16](ch, &target, src, 0, 1), 0);
        EXPECT_EQ(PixelAt(&target, 16, 8), c.left) << c.mode;
        EXPECT_EQ(PixelAt(&target, 40, 8), c.right) << c.mode;
        EXPECT_EQ(PixelAt(&target, 21, 13), 99u) << "the transparent index";
        EXPECT_EQ(PixelAt(&target, 15, 8), 99u);
    }
    for (DDSURFACEDATA* sd : {&picture, &target, &work, &work2}) DDReleaseSurface(sd);
}

// The lens clears 2R by 2R of the effect work surface when the renderer
// applies it directly (and the screen is not 16-bit), else 4R by 4R; the
// circle reads an unscaled cell from the work surface when the renderer
// cannot draw it directly. The screen shows the same either way.
TEST_F(CharaEffectTest, LensAndCircleUseTheWorkSurfaceAsTheRendererNeeds) {
    struct Case {
        const char* name;
        int kind;
        std::vector<int> params;
        int lensDirect, circleDirect;
        // The effect work surface at (50, 50) and (10, 10) afterwards.
        std::uint32_t work50, work10;
        std::vector<Pixel> pixels;
    };
    const std::uint32_t fill = 0x123456, clear = 0xFF00FF;
    // Lens radius 24: 48 or 96 cleared; the cell copied whole at the corner.
    const Case cases[] = {
        {"lens applied directly", 12, {1, 100, 100}, 1, 1, fill, A, {{16, 16, D}, {2, 2, A}, {4, 4, K}}},
        {"lens not applied directly", 12, {1, 100, 100}, 0, 1, clear, A, {{16, 16, D}, {2, 2, A}, {4, 4, K}}},
        {"circle drawn directly", 10, {1, 12, 12, 1}, 1, 1, fill, fill, {{16, 16, D}, {8, 16, C}, {0, 0, K}}},
        {"circle read from the work surface", 10, {1, 12, 12, 1}, 1, 0, fill, A, {{16, 16, D}, {8, 16, C}, {0, 0, K}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharaEffectCaps.lensDirect = c.lensDirect;
        CharaEffectCaps.circleDirect = c.circleDirect;
        DDFillRectRGB(&work, 0, 0, 256, 256, fill);
        UseEffect(c.kind, c.params);
        cChara ch;
        Place(ch, 1);
        ch.m_CharaEffect.Start(1, 0, 0);
        Run(ch, Cell(), 1);
        for (const Pixel& p : c.pixels) EXPECT_EQ(At(p.dx, p.dy), p.rgb) << p.dx << ", " << p.dy;
        EXPECT_EQ(PixelAt(&work, 50, 50) & 0xFFFFFF, c.work50);
        EXPECT_EQ(PixelAt(&work, 10, 10) & 0xFFFFFF, c.work10);
    }
}

// Speed priority under Direct3D: the lens work surface is cleared over 4R
// and the strength is multiplied by the scale.
TEST_F(CharaEffectD3DTest, SpeedPriorityLensClearsTheLargerSquare) {
    SystemData.m_nDrawType = 0;
    DDFillRectRGB(&work, 0, 0, 256, 256, 0xFF123456u);
    UseEffect(12, {1, 100, 100});
    cChara ch;
    Place(ch, 1);
    ch.m_CharaEffect.Start(1, 0, 0);
    Run(ch, Cell(), 1);
    EXPECT_EQ(PixelAt(&work, 50, 50), 0u);
    EXPECT_EQ(PixelAt(&work, 100, 100), 0xFF123456u);
    EXPECT_EQ(At(16, 16), D);
    EXPECT_EQ(At(2, 2), A);
    EXPECT_EQ(At(4, 4), K);
}
