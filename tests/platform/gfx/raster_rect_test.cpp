#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/gfx/pixels.h"
#include "platform/gfx/raster.h"
#include "random_pixels.h"

using namespace platform::gfx;
using platform::gfx::testing::FillRandom;

namespace {

// Restores the rectangle kernels and the vector width whatever a test set.
class RectKernelTest : public ::testing::Test {
protected:
    void TearDown() override {
        UseRectKernels(true);
        UseWideVectors(true);
    }
};

// One quad from (x0, y0) to (x1, y1) over texels (tx0, ty0)-(tx1, ty1).
bool Draw(PixelBuffer& target, const PixelBuffer& tex, float x0, float y0, float x1, float y1, float tx0, float ty0,
          float tx1, float ty1, bool keyed) {
    const float u0 = tx0 / static_cast<float>(tex.Width()), u1 = tx1 / static_cast<float>(tex.Width());
    const float v0 = ty0 / static_cast<float>(tex.Height()), v1 = ty1 / static_cast<float>(tex.Height());
    QuadVertex v[4];
    v[0] = {x0, y0, 0, 1, 0xFFFFFFFFu, u0, v0};
    v[1] = {x0, y1, 0, 1, 0xFFFFFFFFu, u0, v1};
    v[2] = {x1, y0, 0, 1, 0xFFFFFFFFu, u1, v0};
    v[3] = {x1, y1, 0, 1, 0xFFFFFFFFu, u1, v1};
    PixelPipeline p;
    p.blend = keyed;
    p.srcBlend = 5;
    p.destBlend = 6;
    return DrawQuad(target, &tex, v, p);
}

// Unscaled quads drawn a rectangle at a time give the row-by-row pixels:
// every texture and target format used, keyed (transparent, opaque and partial
// alpha) and plain, at whole and half-pixel positions, clipped at each edge,
// mirrored either way, with both vector widths.
TEST_F(RectKernelTest, UnscaledQuadsDrawTheSamePixelsAsTheRowPath) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                 D3DFMT_A1R5G5B5};
    std::mt19937 rng(2917);
    int drawn = 0;
    for (D3DFORMAT tf : formats)
        for (D3DFORMAT df : formats)
            for (int round = 0; round < 40; ++round) {
                const bool partial = round % 2 == 0;
                PixelBuffer tex(16 + static_cast<int>(rng() % 50), 8 + static_cast<int>(rng() % 40), tf);
                FillRandom(tex, rng, partial);
                PixelBuffer base(40 + static_cast<int>(rng() % 40), 30 + static_cast<int>(rng() % 20), df);
                FillRandom(base, rng, true);
                const int w = 1 + static_cast<int>(rng() % static_cast<unsigned>(tex.Width()));
                const int h = 1 + static_cast<int>(rng() % static_cast<unsigned>(tex.Height()));
                const float tx = static_cast<float>(rng() % static_cast<unsigned>(tex.Width() - w + 1));
                const float ty = static_cast<float>(rng() % static_cast<unsigned>(tex.Height() - h + 1));
                // Positions from well off the left/top to past the right/bottom.
                const float offsets[] = {0.0f, -0.5f, 0.25f};
                const float x = static_cast<float>(static_cast<int>(rng() % 70) - 20) + offsets[rng() % 3];
                const float y = static_cast<float>(static_cast<int>(rng() % 50) - 15) + offsets[rng() % 3];
                const bool flipX = rng() % 5 == 0, flipY = rng() % 5 == 0;
                const float tx0 = flipX ? tx + w : tx, tx1 = flipX ? tx : tx + w;
                const float ty0 = flipY ? ty + h : ty, ty1 = flipY ? ty : ty + h;
                for (bool keyed : {true, false})
                    for (bool wide : {false, true}) {
                        UseWideVectors(wide);
                        PixelBuffer rows(base.Width(), base.Height(), df), rect(base.Width(), base.Height(), df);
                        std::memcpy(rows.Bits(), base.Bits(), base.Bytes());
                        std::memcpy(rect.Bits(), base.Bits(), base.Bytes());
                        UseRectKernels(false);
                        ASSERT_TRUE(Draw(rows, tex, x, y, x + w, y + h, tx0, ty0, tx1, ty1, keyed));
                        UseRectKernels(true);
                        ASSERT_TRUE(Draw(rect, tex, x, y, x + w, y + h, tx0, ty0, tx1, ty1, keyed));
                        ASSERT_EQ(std::memcmp(rows.Bits(), rect.Bits(), rect.Bytes()), 0)
                            << tf << " onto " << df << " round " << round << " keyed " << keyed << " wide " << wide
                            << " at " << x << "," << y << " " << w << "x" << h;
                        drawn += std::memcmp(rect.Bits(), base.Bits(), base.Bytes()) != 0;
                    }
            }
    // The cases are not all off the target or all transparent.
    EXPECT_GT(drawn, 1000);
}

// A fixed case with the pixels written out: an A8R8G8B8 texture of
// transparent, opaque and half-transparent texels keyed onto X8R8G8B8.
TEST_F(RectKernelTest, KeyedTexelsOfEachAlphaLandAsWritten) {
    PixelBuffer tex(3, 2, D3DFMT_A8R8G8B8);
    const std::uint32_t texels[2][3] = {{0x00FFFFFFu, 0xFF102030u, 0x80FF0000u},
                                        {0xFF0000FFu, 0x00000000u, 0xFF00FF00u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) tex.Set(x, y, texels[y][x]);
    // Red 0xFF at alpha 0x80 over 0x40: (255 * 128 + 64 * 127) / 255 = 159.9, cut
    // to 0x9F; green and blue 64 * 127 / 255 = 31.9, cut to 0x1F.
    const std::uint32_t want[2][3] = {{0xFF404040u, 0xFF102030u, 0xFF9F1F1Fu},
                                      {0xFF0000FFu, 0xFF404040u, 0xFF00FF00u}};
    for (bool rect : {false, true}) {
        UseRectKernels(rect);
        PixelBuffer target(5, 4, D3DFMT_X8R8G8B8);
        target.Fill(0xFF404040u);
        ASSERT_TRUE(Draw(target, tex, 1, 1, 4, 3, 0, 0, 3, 2, true));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(target.Get(x, y), inside ? want[y - 1][x - 1] : 0xFF404040u) << rect << " " << x << "," << y;
            }
    }
}

// Unscaled quads placed as the engine places them (corners half a pixel up and
// left, coordinates as float fractions of the texture size) from textures whose
// sizes are not powers of two: each target pixel is the texel at the same
// offset (the mirrored case counts back from the far edge), nothing else moves.
TEST_F(RectKernelTest, UnscaledQuadsFromUnevenTextureSizesCopyTexelForTexel) {
    struct Case {
        int texW, texH;
        D3DFORMAT format;
        int x, y, w, h, sx, sy;
        bool mirrored;
    };
    const Case cases[] = {
        {640, 48, D3DFMT_X8R8G8B8, 3, 2, 8, 16, 632, 32, false},  // last cell of a glyph sheet
        {640, 48, D3DFMT_R5G6B5, 0, 0, 8, 16, 472, 16, false},
        {24, 20, D3DFMT_X8R8G8B8, 5, 1, 7, 9, 5, 11, false},
        {100, 3, D3DFMT_R5G6B5, 1, 0, 33, 3, 67, 0, false},
        {24, 20, D3DFMT_X8R8G8B8, 2, 3, 6, 5, 13, 7, true},
        {1000, 7, D3DFMT_X8R8G8B8, 0, 1, 40, 6, 960, 1, false},
    };
    for (const Case& c : cases)
        for (bool rect : {false, true}) {
            UseRectKernels(rect);
            PixelBuffer tex(c.texW, c.texH, c.format);
            const std::uint32_t mask = c.format == D3DFMT_R5G6B5 ? 0xFFFFu : 0xFFFFFFu;
            auto texel = [&](int x, int y) { return (static_cast<std::uint32_t>(y) * 1009u + x) & mask; };
            for (int y = 0; y < c.texH; ++y)
                for (int x = 0; x < c.texW; ++x) tex.Set(x, y, texel(x, y));
            PixelBuffer target(48, 24, c.format);
            const std::uint32_t background = c.format == D3DFMT_R5G6B5 ? 0xABCDu : 0x00ABCDEFu;
            target.Fill(background);
            const float tw = static_cast<float>(c.texW), th = static_cast<float>(c.texH);
            const float x0 = static_cast<float>(c.x) - 0.5f, x1 = static_cast<float>(c.x + c.w) - 0.5f;
            const float y0 = static_cast<float>(c.y) - 0.5f, y1 = static_cast<float>(c.y + c.h) - 0.5f;
            const float ua = static_cast<float>(c.sx) / tw, ub = static_cast<float>(c.sx + c.w) / tw;
            const float u0 = c.mirrored ? ub : ua, u1 = c.mirrored ? ua : ub;
            const float v0 = static_cast<float>(c.sy) / th, v1 = static_cast<float>(c.sy + c.h) / th;
            QuadVertex v[4];
            v[0] = {x0, y0, 0, 1, 0xFFFFFFFFu, u0, v0};
            v[1] = {x0, y1, 0, 1, 0xFFFFFFFFu, u0, v1};
            v[2] = {x1, y0, 0, 1, 0xFFFFFFFFu, u1, v0};
            v[3] = {x1, y1, 0, 1, 0xFFFFFFFFu, u1, v1};
            ASSERT_TRUE(DrawQuad(target, &tex, v, PixelPipeline{}));
            for (int y = 0; y < target.Height(); ++y)
                for (int x = 0; x < target.Width(); ++x) {
                    const int i = x - c.x, j = y - c.y;
                    const bool inside = i >= 0 && i < c.w && j >= 0 && j < c.h;
                    const int tx = c.mirrored ? c.sx + c.w - 1 - i : c.sx + i;
                    ASSERT_EQ(target.Get(x, y), inside ? texel(tx, c.sy + j) : background)
                        << c.texW << "x" << c.texH << " from " << c.sx << "," << c.sy << " rect " << rect << " at "
                        << x << "," << y;
                }
        }
}

// Quads near the unscaled copy: corners a hair off the half pixel, texture
// coordinates a little off whole texels (inside and beyond the thousandth the
// integer sides allow), sides that run off the texture and wrap or clamp.
// The integer sides must give the pixels the sides in doubles give.
TEST_F(RectKernelTest, NearlyUnscaledQuadsDrawAsTheDoublePathDraws) {
    struct Nudge {
        float dx0, dx1;  // pixels added to the left and right corners
        float du0, du1;  // texels added to the left and right coordinates
        int sx;          // first texel column
    };
    const Nudge nudges[] = {
        {0, 0, 0, 0, 5},          {0, 0, 4e-4f, -4e-4f, 5},   {0, 0, 2e-3f, 2e-3f, 5},
        {0, 0, -2e-3f, 0, 5},     {0, 0, 0.5f, 0.5f, 5},      {0, 0, 0.4999f, 0.4999f, 5},
        {1e-4f, 0, 0, 0, 5},      {0, -1e-4f, 0, 0, 5},       {0.5f, 0.5f, 0, 0, 5},
        {0, 0, 0, 0, -3},         {0, 0, 0, 0, 50},           {0, 0, 0, 1, 5},
        {0, 0, -0.6f, -0.6f, 0},  {0, 0, 9e-4f, 9e-4f, 0},
    };
    PixelBuffer tex(53, 7, D3DFMT_X8R8G8B8);
    for (int y = 0; y < tex.Height(); ++y)
        for (int x = 0; x < tex.Width(); ++x) tex.Set(x, y, 0xFF000000u | static_cast<std::uint32_t>(y << 8 | x));
    for (const Nudge& n : nudges)
        for (bool wrap : {true, false})
            for (int x : {-4, 0, 31}) {
                const int w = 12, h = 5;
                const float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
                const float x0 = static_cast<float>(x) - 0.5f + n.dx0, x1 = static_cast<float>(x + w) - 0.5f + n.dx1;
                const float u0 = (static_cast<float>(n.sx) + n.du0) / tw, u1 = (static_cast<float>(n.sx + w) + n.du1) / tw;
                const float v0 = 1.0f / th, v1 = static_cast<float>(1 + h) / th;
                QuadVertex v[4];
                v[0] = {x0, 1.5f, 0, 1, 0xFFFFFFFFu, u0, v0};
                v[1] = {x0, 1.5f + h, 0, 1, 0xFFFFFFFFu, u0, v1};
                v[2] = {x1, 1.5f, 0, 1, 0xFFFFFFFFu, u1, v0};
                v[3] = {x1, 1.5f + h, 0, 1, 0xFFFFFFFFu, u1, v1};
                PixelPipeline p;
                p.wrapU = p.wrapV = wrap;
                PixelBuffer doubles(40, 10, D3DFMT_X8R8G8B8), integers(40, 10, D3DFMT_X8R8G8B8);
                doubles.Fill(0xFF123456u);
                integers.Fill(0xFF123456u);
                UseRectKernels(false);
                ASSERT_TRUE(DrawQuad(doubles, &tex, v, p));
                UseRectKernels(true);
                ASSERT_TRUE(DrawQuad(integers, &tex, v, p));
                for (int y = 0; y < 10; ++y)
                    for (int i = 0; i < 40; ++i)
                        ASSERT_EQ(integers.Get(i, y), doubles.Get(i, y))
                            << "nudge " << n.dx0 << "," << n.dx1 << " " << n.du0 << "," << n.du1 << " sx " << n.sx
                            << " at x " << x << " wrap " << wrap << " pixel " << i << "," << y;
            }
    // One case written out: texels 5.. from pixel 0, rows 1.. from row 2.
    PixelBuffer target(40, 10, D3DFMT_X8R8G8B8);
    target.Fill(0xFF123456u);
    QuadVertex v[4];
    const float u0 = 5.0f / 53.0f, u1 = 17.0f / 53.0f, v0 = 1.0f / 7.0f, v1 = 6.0f / 7.0f;
    v[0] = {-0.5f, 1.5f, 0, 1, 0xFFFFFFFFu, u0, v0};
    v[1] = {-0.5f, 6.5f, 0, 1, 0xFFFFFFFFu, u0, v1};
    v[2] = {11.5f, 1.5f, 0, 1, 0xFFFFFFFFu, u1, v0};
    v[3] = {11.5f, 6.5f, 0, 1, 0xFFFFFFFFu, u1, v1};
    ASSERT_TRUE(DrawQuad(target, &tex, v, PixelPipeline{}));
    EXPECT_EQ(target.Get(0, 2), 0xFF000105u);
    EXPECT_EQ(target.Get(11, 6), 0xFF000510u);
    EXPECT_EQ(target.Get(12, 2), 0xFF123456u);
    EXPECT_EQ(target.Get(0, 1), 0xFF123456u);
    EXPECT_EQ(target.Get(0, 7), 0xFF123456u);
}

}  // namespace

namespace {

// A quad over the whole of tex (or of a 1 x 1 texture space when there is
// none) from (x0, y0) to (x1, y1), one diffuse colour.
bool DrawWith(PixelBuffer& target, const PixelBuffer* tex, float x0, float y0, float x1, float y1, D3DCOLOR diffuse,
              const PixelPipeline& p) {
    QuadVertex v[4];
    v[0] = {x0, y0, 0, 1, diffuse, 0, 0};
    v[1] = {x0, y1, 0, 1, diffuse, 0, 1};
    v[2] = {x1, y0, 0, 1, diffuse, 1, 0};
    v[3] = {x1, y1, 0, 1, diffuse, 1, 1};
    return DrawQuad(target, tex, v, p);
}

// Quads with the alpha operation off (texture colour, opaque alpha) and quads
// without a texture (fills by diffuse or texture factor) under every blend
// pair: the whole-rectangle kernels give the pixel-by-pixel result, for every
// pair of formats and diffuse alphas of 0, 255 and between.
TEST_F(RectKernelTest, OpaqueTexturedAndUntexturedQuadsMatchThePixelPath) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                 D3DFMT_A1R5G5B5};
    struct Blend {
        bool on;
        std::uint32_t src, dst;
    };
    const Blend blends[] = {{false, 5, 6}, {true, 5, 6}, {true, 2, 1}, {true, 1, 2}, {true, 2, 2},
                            {true, 3, 4},  {true, 7, 8}, {true, 5, 9}, {true, 2, 6}};
    const D3DCOLOR diffuses[] = {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FFFFFFu, 0xFF336699u};
    std::mt19937 rng(4127);
    int changed = 0;
    for (D3DFORMAT tf : formats)
        for (D3DFORMAT df : formats)
            for (const Blend& b : blends)
                for (D3DCOLOR diffuse : diffuses)
                    for (int kind = 0; kind < 3; ++kind) {
                        // 0: texture colour, alpha off; 1: diffuse fill; 2: texture factor fill.
                        PixelPipeline p;
                        p.blend = b.on;
                        p.srcBlend = b.src;
                        p.destBlend = b.dst;
                        if (kind == 0) {
                            p.colorOp = 4;
                            p.colorArg1 = 2;
                            p.colorArg2 = 0;
                            p.alphaOp = 1;
                        } else {
                            p.colorOp = p.alphaOp = 3;
                            p.colorArg2 = p.alphaArg2 = kind == 1 ? 0 : 3;
                            p.textureFactor = rng();
                        }
                        PixelBuffer tex(8 + static_cast<int>(rng() % 9), 5 + static_cast<int>(rng() % 7), tf);
                        FillRandom(tex, rng, true);
                        PixelBuffer base(30, 20, df);
                        FillRandom(base, rng, true);
                        const float x = static_cast<float>(static_cast<int>(rng() % 30) - 8) - 0.5f;
                        const float y = static_cast<float>(static_cast<int>(rng() % 20) - 6) - 0.5f;
                        const float w = static_cast<float>(tex.Width()), h = static_cast<float>(tex.Height());
                        PixelBuffer pixels(30, 20, df), rect(30, 20, df);
                        std::memcpy(pixels.Bits(), base.Bits(), base.Bytes());
                        std::memcpy(rect.Bits(), base.Bits(), base.Bytes());
                        const PixelBuffer* t = kind == 0 ? &tex : nullptr;
                        UseRectKernels(false);
                        ASSERT_TRUE(DrawWith(pixels, t, x, y, x + w, y + h, diffuse, p));
                        UseRectKernels(true);
                        ASSERT_TRUE(DrawWith(rect, t, x, y, x + w, y + h, diffuse, p));
                        ASSERT_EQ(std::memcmp(pixels.Bits(), rect.Bits(), rect.Bytes()), 0)
                            << tf << " onto " << df << " kind " << kind << " blend " << b.on << " " << b.src << "/"
                            << b.dst << " diffuse " << std::hex << diffuse;
                        changed += std::memcmp(rect.Bits(), base.Bits(), base.Bytes()) != 0;
                    }
    EXPECT_GT(changed, 500);
}

// The same two kinds with the pixels written out: texels of any alpha come
// out opaque with their colour; a fill by the texture factor under source
// alpha blending stores the factor's colour where it is opaque and leaves the
// target where it is transparent.
TEST_F(RectKernelTest, OpaqueTexelsAndFillsLandAsWritten) {
    PixelPipeline alphaOff;
    alphaOff.alphaOp = 1;
    alphaOff.blend = true;
    alphaOff.srcBlend = 5;
    alphaOff.destBlend = 6;
    PixelBuffer tex(2, 1, D3DFMT_A8R8G8B8);
    tex.Set(0, 0, 0x00123456u);
    tex.Set(1, 0, 0x80ABCDEFu);
    PixelPipeline fill = alphaOff;
    fill.colorOp = fill.alphaOp = 3;
    fill.colorArg2 = fill.alphaArg2 = 3;
    struct Case {
        const PixelBuffer* tex;
        D3DCOLOR factor;
        std::uint32_t want[2];
    };
    const Case cases[] = {{&tex, 0, {0xFF123456u, 0xFFABCDEFu}},
                          {nullptr, 0xFF102030u, {0xFF102030u, 0xFF102030u}},
                          {nullptr, 0x00102030u, {0x11223344u, 0x11223344u}}};
    for (const Case& c : cases)
        for (bool rect : {false, true}) {
            UseRectKernels(rect);
            PixelBuffer target(4, 1, D3DFMT_A8R8G8B8);
            target.Fill(0x11223344u);
            PixelPipeline p = c.tex ? alphaOff : fill;
            p.textureFactor = c.factor;
            ASSERT_TRUE(DrawWith(target, c.tex, 0.5f, -0.5f, 2.5f, 0.5f, 0xFFFFFFFFu, p));
            const std::uint32_t want[4] = {0x11223344u, c.want[0], c.want[1], 0x11223344u};
            for (int x = 0; x < 4; ++x) EXPECT_EQ(target.Get(x, 0), want[x]) << rect << " " << x << " " << c.factor;
        }
}

}  // namespace
