#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <random>

#include "platform/gfx/pixels.h"
#include "platform/gfx/raster.h"
#include "random_pixels.h"

using namespace platform::gfx;
using platform::gfx::testing::FillRandom;

namespace {

class AffineStageTest : public ::testing::Test {
protected:
    void TearDown() override {
        UseRectKernels(true);
        UseWideVectors(true);
        UseWidestVectors(true);
    }
};

// An unscaled quad of w x h from texel (0, 0) to pixel (x, y).
void Draw(PixelBuffer& target, const PixelBuffer& tex, int x, int y, int w, int h, D3DCOLOR diffuse,
          const PixelPipeline& p) {
    const float x0 = static_cast<float>(x) - 0.5f, y0 = static_cast<float>(y) - 0.5f;
    const float u1 = static_cast<float>(w) / static_cast<float>(tex.Width());
    const float v1 = static_cast<float>(h) / static_cast<float>(tex.Height());
    QuadVertex v[4];
    v[0] = {x0, y0, 0, 1, diffuse, 0, 0};
    v[1] = {x0, y0 + static_cast<float>(h), 0, 1, diffuse, 0, v1};
    v[2] = {x0 + static_cast<float>(w), y0, 0, 1, diffuse, u1, 0};
    v[3] = {x0 + static_cast<float>(w), y0 + static_cast<float>(h), 0, 1, diffuse, u1, v1};
    ASSERT_TRUE(DrawQuad(target, &tex, v, p));
}

PixelPipeline Translucent() {
    PixelPipeline p;
    p.colorOp = 4, p.colorArg1 = 2, p.colorArg2 = 0;  // texture x diffuse
    p.alphaOp = 4, p.alphaArg1 = 2, p.alphaArg2 = 0;
    p.blend = true, p.srcBlend = 5, p.destBlend = 6;
    return p;
}

// Half the source over the target at 32 and 16 bits, worked out by hand:
// the texel's alpha times 127 / 255 blends it; a texel of alpha 0 leaves
// the target as it was.
TEST_F(AffineStageTest, TranslucentQuadBlendsByHand) {
    struct Case {
        D3DFORMAT tf, df;
        std::uint32_t texel, hole, under, expected;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, 0xFF204060u, 0x00204060u, 0xFF808080u, 0xFF4F5F6Fu},
        {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, 0x8000u | 4u << 10 | 8u << 5 | 12u, 4u << 10 | 8u << 5 | 12u,
         0x8000u | 16u << 10 | 16u << 5 | 16u, 0xA98Eu},
    };
    for (const Case& c : cases)
        for (bool kernels : {true, false}) {
            UseRectKernels(kernels);
            PixelBuffer tex(4, 2, c.tf), target(4, 2, c.df);
            target.Fill(c.under);
            tex.Fill(c.texel);
            tex.Set(1, 0, c.hole);
            Draw(target, tex, 0, 0, 3, 1, 0x7FFFFFFFu, Translucent());
            EXPECT_EQ(target.Get(0, 0), c.expected) << kernels;
            EXPECT_EQ(target.Get(1, 0), c.under) << kernels;
            EXPECT_EQ(target.Get(2, 0), c.expected) << kernels;
            EXPECT_EQ(target.Get(3, 0), c.under) << kernels;
            EXPECT_EQ(target.Get(0, 1), c.under) << kernels;
        }
}

PixelPipeline ColourChange(D3DCOLOR factor) {
    PixelPipeline p;
    p.colorOp = 14, p.colorArg1 = 2, p.colorArg2 = 3;  // texture and factor by the factor's alpha
    p.alphaOp = 2, p.alphaArg1 = 2;
    p.textureFactor = factor;
    p.blend = true, p.srcBlend = 5, p.destBlend = 6;
    return p;
}

// Rows long enough for the vector paths, worked out by hand: translucency
// and the colour change at 32 and 16 bits over 45 pixels (clipped to the
// target's 43), holes here and there leaving the target; at 32 bits a texel
// of partial alpha in one run, drawn as the pixel path draws it. The same
// with plain, 256-bit and 512-bit vectors (where the processor has them),
// with and without the rectangle kernels.
TEST_F(AffineStageTest, LongRowsBlendByHandOnEveryPath) {
    struct Case {
        D3DFORMAT tf, df;
        PixelPipeline p;
        D3DCOLOR diffuse;
        std::uint32_t texel, hole, under, expected;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, Translucent(), 0x7FFFFFFFu, 0xFF204060u, 0x00204060u, 0xFF808080u,
         0xFF4F5F6Fu},
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, ColourChange(0x80C82878u), 0xFFFFFFFFu, 0xFF204060u, 0x00204060u,
         0x80808080u, 0xFF73346Bu},
        {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, Translucent(), 0x7FFFFFFFu, 0x8000u | 4u << 10 | 8u << 5 | 12u,
         4u << 10 | 8u << 5 | 12u, 0x8000u | 16u << 10 | 16u << 5 | 16u, 0xA98Eu},
        {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, ColourChange(0x80C82878u), 0xFFFFFFFFu, 0x8000u | 4u << 10 | 8u << 5 | 12u,
         4u << 10 | 8u << 5 | 12u, 16u << 10 | 16u << 5 | 16u, 0xB8CDu},
    };
    auto hole = [](int x, int y) { return (x * 5 + y * 3) % 7 == 0; };
    for (const Case& c : cases)
        for (int width : {0, 1, 2})
            for (bool kernels : {true, false}) {
                if (UseWideVectors(width > 0) != (width > 0) || UseWidestVectors(width > 1) != (width > 1)) continue;
                UseRectKernels(kernels);
                PixelBuffer tex(48, 3, c.tf), target(43, 4, c.df), alone(1, 1, c.df);
                target.Fill(c.under);
                alone.Fill(c.under);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 48; ++x) tex.Set(x, y, hole(x, y) ? c.hole : c.texel);
                const bool partial = c.tf == D3DFMT_A8R8G8B8;
                if (partial) tex.Set(21, 1, 0x80204060u);
                Draw(target, tex, -2, 1, 45, 3, c.diffuse, c.p);
                if (partial) {
                    PixelBuffer one(1, 1, c.tf);
                    one.Set(0, 0, 0x80204060u);
                    UseRectKernels(false);
                    Draw(alone, one, 0, 0, 1, 1, c.diffuse, c.p);
                }
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 43; ++x) {
                        std::uint32_t want = c.under;
                        if (y >= 1 && !hole(x + 2, y - 1)) want = c.expected;
                        if (partial && x + 2 == 21 && y == 2) want = alone.Get(0, 0);
                        ASSERT_EQ(target.Get(x, y), want) << x << ", " << y << " width " << width << " kernels "
                                                          << kernels << " format " << c.df;
                    }
            }
}

// Every stage of the texture with constants that the rectangle path takes
// draws what the pixel-by-pixel path draws: translucency, the colour change's
// factor blend, tinted modulation, selections, the alpha operation off; with
// and without the blend, in every pair of texture and target formats, over
// textures with some texels of partial alpha and with none (the keyed
// kernels' case), with plain, 256-bit and 512-bit vectors (where the
// processor has them).
TEST_F(AffineStageTest, RectanglePathMatchesThePixelPath) {
    struct Stage {
        std::uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        D3DCOLOR diffuse, factor;
    };
    const Stage stages[] = {
        {4, 2, 0, 4, 2, 0, 0x7FFFFFFFu, 0xFFFFFFFFu},  // half over
        {14, 2, 3, 2, 2, 0, 0xFFFFFFFFu, 0x50C82878u},  // colour change towards a colour
        {14, 3, 2, 2, 2, 0, 0xFFFFFFFFu, 0x10102030u},  // the same with the arguments swapped
        {4, 2, 0, 4, 2, 0, 0xC0FF8040u, 0xFFFFFFFFu},   // tinted and faded
        {4, 0, 2, 1, 2, 0, 0xFF30A0F0u, 0xFFFFFFFFu},   // the alpha operation off
        {3, 2, 3, 2, 2, 0, 0xFFFFFFFFu, 0x80402010u},   // the factor's colour with the texture's alpha
        {2, 2, 0, 3, 2, 3, 0xFFFFFFFFu, 0x9A000000u},   // the factor's alpha
    };
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                 D3DFMT_A1R5G5B5};
    std::mt19937 rng(4401);
    for (bool partial : {true, false})
        for (const Stage& s : stages)
            for (bool blend : {true, false})
                for (D3DFORMAT tf : formats)
                    for (D3DFORMAT df : formats)
                        for (int width : {0, 1, 2}) {
                            if (UseWideVectors(width > 0) != (width > 0) || UseWidestVectors(width > 1) != (width > 1))
                                continue;
                            PixelPipeline p;
                            p.colorOp = s.colorOp, p.colorArg1 = s.colorArg1, p.colorArg2 = s.colorArg2;
                            p.alphaOp = s.alphaOp, p.alphaArg1 = s.alphaArg1, p.alphaArg2 = s.alphaArg2;
                            p.textureFactor = s.factor;
                            p.blend = blend, p.srcBlend = 5, p.destBlend = 6;
                            PixelBuffer tex(37, 9, tf), base(45, 12, df);
                            FillRandom(tex, rng, partial);
                            FillRandom(base, rng);
                            PixelBuffer fast(45, 12, df), slow(45, 12, df);
                            std::memcpy(fast.Bits(), base.Bits(), base.Bytes());
                            std::memcpy(slow.Bits(), base.Bits(), base.Bytes());
                            UseRectKernels(true);
                            Draw(fast, tex, 3, 2, 35, 9, s.diffuse, p);
                            UseRectKernels(false);
                            Draw(slow, tex, 3, 2, 35, 9, s.diffuse, p);
                            ASSERT_EQ(std::memcmp(fast.Bits(), slow.Bits(), fast.Bytes()), 0)
                                << s.colorOp << " " << blend << " " << tf << " " << df << " " << partial << " width "
                                << width;
                            ASSERT_NE(std::memcmp(fast.Bits(), base.Bits(), fast.Bytes()), 0);
                        }
}

// Unscaled plain copies convert every texel value as the format rules say:
// all 65,536 values of each 16-bit texture format onto every target format
// (a copy within the format without alpha keeps the texel as it is).
TEST_F(AffineStageTest, PlainCopiesConvertEverySixteenBitValue) {
    const D3DFORMAT sources[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5};
    const D3DFORMAT targets[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                 D3DFMT_A1R5G5B5};
    for (D3DFORMAT sf : sources)
        for (D3DFORMAT df : targets)
            for (bool wide : {true, false}) {
                UseWideVectors(wide);
                PixelBuffer tex(256, 256, sf), target(256, 256, df);
                for (int y = 0; y < 256; ++y)
                    for (int x = 0; x < 256; ++x) tex.Set(x, y, static_cast<std::uint32_t>(y * 256 + x));
                PixelPipeline p;
                p.alphaOp = 1;  // the alpha operation off: texels opaque
                Draw(target, tex, 0, 0, 256, 256, 0xFFFFFFFFu, p);
                int wrong = 0;
                for (std::uint32_t v = 0; v < 65536; ++v) {
                    // The unused bit passes through a copy within its format.
                    const std::uint32_t want = sf == D3DFMT_X1R5G5B5 && df == sf ? v : FromArgb(df, ToArgb(sf, v) | 0xFF000000u);
                    if (target.Get(static_cast<int>(v % 256), static_cast<int>(v / 256)) != want) ++wrong;
                }
                EXPECT_EQ(wrong, 0) << sf << " " << df << " " << wide;
            }
}

// A 2 x 2 texture turned a quarter clockwise: the top left pixel shows the
// bottom left texel, and so on round.
TEST_F(AffineStageTest, QuarterTurnedQuadPlacesTexelsByHand) {
    for (bool kernels : {true, false}) {
        UseRectKernels(kernels);
        PixelBuffer tex(2, 2, D3DFMT_A8R8G8B8), target(3, 3, D3DFMT_X8R8G8B8);
        tex.Set(0, 0, 0xFF000011u), tex.Set(1, 0, 0xFF000022u), tex.Set(0, 1, 0xFF000033u), tex.Set(1, 1, 0xFF000044u);
        target.Fill(0xFF777777u);
        QuadVertex v[4];
        v[0] = {1.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0};
        v[1] = {-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 1};
        v[2] = {1.5f, 1.5f, 0, 1, 0xFFFFFFFFu, 1, 0};
        v[3] = {-0.5f, 1.5f, 0, 1, 0xFFFFFFFFu, 1, 1};
        ASSERT_TRUE(DrawQuad(target, &tex, v, PixelPipeline{}));
        const std::uint32_t want[3][3] = {{0xFF000033u, 0xFF000011u, 0xFF777777u},
                                          {0xFF000044u, 0xFF000022u, 0xFF777777u},
                                          {0xFF777777u, 0xFF777777u, 0xFF777777u}};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(target.Get(x, y), want[y][x]) << x << "," << y << " " << kernels;
    }
}

// Quads turned by any angle draw through the row path what the pixel path
// draws, for the stages it takes and one it leaves (modulate twice), blended
// or not, between 32-bit and 16-bit formats.
TEST_F(AffineStageTest, TurnedQuadsMatchThePixelPath) {
    struct Stage {
        std::uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        D3DCOLOR diffuse, factor;
    };
    const Stage stages[] = {
        {4, 2, 0, 1, 2, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},   // the alpha operation off (a screen turned)
        {4, 2, 0, 4, 2, 0, 0x7FFFFFFFu, 0xFFFFFFFFu},   // half over
        {14, 2, 3, 2, 2, 0, 0xFFFFFFFFu, 0x50C82878u},  // factor blend
        {5, 2, 0, 2, 2, 0, 0xFF808080u, 0xFFFFFFFFu},   // modulate twice: the pixel path
    };
    const std::pair<D3DFORMAT, D3DFORMAT> pairs[] = {{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
                                                     {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
                                                     {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5},
                                                     {D3DFMT_A1R5G5B5, D3DFMT_R5G6B5}};
    std::mt19937 rng(771);
    for (const Stage& s : stages)
        for (bool blend : {true, false})
            for (const auto& [tf, df] : pairs)
                for (double angle : {13.0, 30.0, 90.0, 211.0}) {
                    PixelPipeline p;
                    p.colorOp = s.colorOp, p.colorArg1 = s.colorArg1, p.colorArg2 = s.colorArg2;
                    p.alphaOp = s.alphaOp, p.alphaArg1 = s.alphaArg1, p.alphaArg2 = s.alphaArg2;
                    p.textureFactor = s.factor;
                    p.blend = blend, p.srcBlend = 5, p.destBlend = 6;
                    PixelBuffer tex(32, 16, tf), base(48, 40, df);
                    FillRandom(tex, rng);
                    FillRandom(base, rng);
                    const double r = angle * 3.14159265358979 / 180.0;
                    const float c = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
                    const float cu[4] = {-12, -12, 12, 12}, cv[4] = {-9, 9, -9, 9};
                    const float tu[4] = {0, 0, 0.75f, 0.75f}, tv[4] = {0, 1, 0, 1};
                    QuadVertex v[4];
                    for (int k = 0; k < 4; ++k)
                        v[k] = {23.5f + cu[k] * c - cv[k] * sn, 19.5f + cu[k] * sn + cv[k] * c, 0, 1, s.diffuse,
                                tu[k], tv[k]};
                    PixelBuffer fast(48, 40, df), slow(48, 40, df);
                    std::memcpy(fast.Bits(), base.Bits(), base.Bytes());
                    std::memcpy(slow.Bits(), base.Bits(), base.Bytes());
                    UseRectKernels(true);
                    ASSERT_TRUE(DrawQuad(fast, &tex, v, p));
                    UseRectKernels(false);
                    ASSERT_TRUE(DrawQuad(slow, &tex, v, p));
                    ASSERT_EQ(std::memcmp(fast.Bits(), slow.Bits(), fast.Bytes()), 0)
                        << s.colorOp << " " << blend << " " << tf << " " << df << " " << angle;
                    ASSERT_NE(std::memcmp(fast.Bits(), base.Bits(), fast.Bytes()), 0);
                }
}

}  // namespace
