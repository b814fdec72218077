#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "platform/gfx/pixels.h"
#include "platform/gfx/raster.h"

using namespace platform::gfx;

namespace {

class TurnedQuadTest : public ::testing::Test {
protected:
    void TearDown() override {
        UseRectKernels(true);
        UseWideVectors(true);
        UseWidestVectors(true);
    }
};

// A full-screen effect's stage: the texture as it is, the alpha operation
// off (so every pixel is opaque) and source-alpha blending on.
PixelPipeline ScreenEffect() {
    PixelPipeline p;
    p.alphaOp = 1;
    p.blend = true, p.srcBlend = 5, p.destBlend = 6;
    return p;
}

PixelPipeline Translucent() {
    PixelPipeline p;
    p.colorOp = 4, p.colorArg1 = 2, p.colorArg2 = 0;
    p.alphaOp = 4, p.alphaArg1 = 2, p.alphaArg2 = 0;
    p.blend = true, p.srcBlend = 5, p.destBlend = 6;
    return p;
}

void FillRandom(PixelBuffer& b, std::mt19937& rng) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const std::uint32_t v = rng();
            b.Set(x, y, b.Bpp() == 2 ? v & 0xFFFF : v);
        }
}

// The quad of a w x h texture region turned by angle degrees about (cx, cy)
// and scaled, in strip order, texture coordinates u0 .. u1 and v0 .. v1.
void TurnedQuad(QuadVertex* v, double angle, double scale, float cx, float cy, float w, float h, float u0, float u1,
                float v0, float v1) {
    const double r = angle * 3.14159265358979 / 180.0;
    const float c = static_cast<float>(std::cos(r) * scale), s = static_cast<float>(std::sin(r) * scale);
    const float cu[4] = {-w / 2, -w / 2, w / 2, w / 2}, cv[4] = {-h / 2, h / 2, -h / 2, h / 2};
    const float tu[4] = {u0, u0, u1, u1}, tv[4] = {v0, v1, v0, v1};
    for (int k = 0; k < 4; ++k) v[k] = {cx + cu[k] * c - cv[k] * s, cy + cu[k] * s + cv[k] * c, 0, 1, 0xFFFFFFFFu, tu[k], tv[k]};
}

// Draws the quad on copies of base by the row path, with each width of
// vectors the processor has (512 and 256 bits, and none), and by the pixel
// path (every pixel worked out alone), and compares them; returns how many
// pixels the quad changed.
int DrawBothWays(const PixelBuffer& base, const PixelBuffer& tex, const QuadVertex* v, const PixelPipeline& p,
                 bool turnedOnly) {
    auto draw = [&](PixelBuffer& b) {
        std::memcpy(b.Bits(), base.Bits(), base.Bytes());
        EXPECT_TRUE(turnedOnly ? DrawTurnedQuad(b, &tex, v, p) : DrawQuad(b, &tex, v, p));
    };
    PixelBuffer fast(base.Width(), base.Height(), base.Format()), slow(base.Width(), base.Height(), base.Format());
    UseRectKernels(false);
    draw(slow);
    UseRectKernels(true);
    for (int width : {2, 1, 0}) {
        // A width the processor lacks is left out.
        if (UseWideVectors(width > 0) != (width > 0) || UseWidestVectors(width > 1) != (width > 1)) continue;
        draw(fast);
        int wrong = 0;
        for (int y = 0; y < base.Height(); ++y)
            for (int x = 0; x < base.Width(); ++x)
                if (fast.Get(x, y) != slow.Get(x, y)) ++wrong;
        EXPECT_EQ(wrong, 0) << "vector width " << width;
    }
    UseWideVectors(true);
    UseWidestVectors(true);
    int changed = 0;
    for (int y = 0; y < base.Height(); ++y)
        for (int x = 0; x < base.Width(); ++x)
            if (slow.Get(x, y) != base.Get(x, y)) ++changed;
    return changed;
}

// A 4 x 2 texture turned a quarter clockwise with its top row off the
// target: texel column u lands on pixel row u - 1 and texel row v on pixel
// column 2 - v; the screen stage makes every pixel opaque.
TEST_F(TurnedQuadTest, QuarterTurnClippedAtTheTopPlacesTexelsByHand) {
    struct Case {
        D3DFORMAT format;
        std::uint32_t (*texel)(int x, int y);
        std::uint32_t opaque, under;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, [](int x, int y) { return static_cast<std::uint32_t>((x + 1) * 0x10 << 16 | (y + 1) * 0x22); },
         0xFF000000u, 0xFF777777u},
        {D3DFMT_A1R5G5B5, [](int x, int y) { return static_cast<std::uint32_t>((x + 1) << 10 | (y + 1)); }, 0x8000u,
         0x5294u},
    };
    for (const Case& c : cases)
        for (bool kernels : {true, false}) {
            UseRectKernels(kernels);
            PixelBuffer tex(4, 2, c.format), target(4, 4, c.format);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x) tex.Set(x, y, c.texel(x, y));
            target.Fill(c.under);
            QuadVertex v[4];
            v[0] = {2.5f, -1.5f, 0, 1, 0xFFFFFFFFu, 0, 0};
            v[1] = {0.5f, -1.5f, 0, 1, 0xFFFFFFFFu, 0, 1};
            v[2] = {2.5f, 2.5f, 0, 1, 0xFFFFFFFFu, 1, 0};
            v[3] = {0.5f, 2.5f, 0, 1, 0xFFFFFFFFu, 1, 1};
            ASSERT_TRUE(DrawQuad(target, &tex, v, ScreenEffect()));
            const std::uint32_t u = c.under, o = c.opaque;
            const std::uint32_t want[4][4] = {
                {u, o | c.texel(1, 1), o | c.texel(1, 0), u},
                {u, o | c.texel(2, 1), o | c.texel(2, 0), u},
                {u, o | c.texel(3, 1), o | c.texel(3, 0), u},
                {u, u, u, u},
            };
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(target.Get(x, y), want[y][x]) << c.format << " " << kernels << " " << x << "," << y;
        }
}

// A half turn drawn as a turned quad: pixel (x, y) shows texel (3 - x, 1 - y).
// Then quads whose edges pass through pixel centres or a float's step beside
// them, and whose texel edges meet pixel centres, which the row path must
// settle as the pixel path does.
TEST_F(TurnedQuadTest, HalfTurnAndEdgesThroughPixelCentres) {
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5}) {
        PixelBuffer tex(4, 2, f), target(5, 3, f);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) tex.Set(x, y, f == D3DFMT_A1R5G5B5 ? 0x8000u | (x + 1) << 5 | (y + 1) : 0xFF000000u | (x + 1) << 8 | (y + 1));
        target.Fill(0);
        QuadVertex v[4];
        v[0] = {3.5f, 1.5f, 0, 1, 0xFFFFFFFFu, 0, 0};
        v[1] = {3.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 1};
        v[2] = {-0.5f, 1.5f, 0, 1, 0xFFFFFFFFu, 1, 0};
        v[3] = {-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 1};
        ASSERT_TRUE(DrawTurnedQuad(target, &tex, v, PixelPipeline{}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(target.Get(x, y), x < 4 && y < 2 ? tex.Get(3 - x, 1 - y) : 0u) << f << " " << x << "," << y;
        // The same quads on whole and half pixels, scaled so that texel edges
        // meet pixel centres, against the pixel path.
        std::mt19937 rng(5);
        PixelBuffer big(8, 8, f), base(40, 24, f);
        FillRandom(big, rng);
        FillRandom(base, rng);
        // Edges on pixel centres, half way between them, and a float's step
        // either side of a centre.
        const float below = std::nextafter(3.0f, 0.0f) - 3.0f, above = std::nextafter(3.0f, 9.0f) - 3.0f;
        for (float shift : {0.0f, 0.5f, below, above})
            for (float scale : {1.0f, 2.0f, 4.0f}) {
                const float x0 = 3.0f + shift, y0 = 2.0f + shift, w = 8 * scale, h = 5 * scale;
                const QuadVertex plain[4] = {{x0, y0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                             {x0, y0 + h, 0, 1, 0xFFFFFFFFu, 0, 1},
                                             {x0 + w, y0, 0, 1, 0xFFFFFFFFu, 1, 0},
                                             {x0 + w, y0 + h, 0, 1, 0xFFFFFFFFu, 1, 1}};
                const QuadVertex turned[4] = {{x0 + h, y0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                              {x0, y0, 0, 1, 0xFFFFFFFFu, 0, 1},
                                              {x0 + h, y0 + w, 0, 1, 0xFFFFFFFFu, 1, 0},
                                              {x0, y0 + w, 0, 1, 0xFFFFFFFFu, 1, 1}};
                // An eighth turn whose edges run through pixel centres, or
                // with every x a float's step to one side; its texture edges
                // fall inside texels.
                const float d = 6 * scale, ex = 3, ey = 2;
                QuadVertex diamond[4] = {{ex + 2 * d, ey, 0, 1, 0xFFFFFFFFu, 0.05f, 0.07f},
                                         {ex + d, ey + d, 0, 1, 0xFFFFFFFFu, 0.05f, 0.9f},
                                         {ex + 3 * d, ey + d, 0, 1, 0xFFFFFFFFu, 0.95f, 0.07f},
                                         {ex + 2 * d, ey + 2 * d, 0, 1, 0xFFFFFFFFu, 0.95f, 0.9f}};
                if (shift != 0.0f && shift != 0.5f)
                    for (QuadVertex& q : diamond) q.x = std::nextafter(q.x, shift < 0 ? -1e9f : 1e9f);
                for (const PixelPipeline& p : {ScreenEffect(), Translucent()}) {
                    EXPECT_GT(DrawBothWays(base, big, plain, p, true), 0) << f << " " << shift << " " << scale;
                    EXPECT_GT(DrawBothWays(base, big, turned, p, true), 0) << f << " " << shift << " " << scale;
                    EXPECT_GT(DrawBothWays(base, big, diamond, p, true), 0) << f << " " << shift << " " << scale;
                }
            }
    }
}

// Quads turned by many angles, scaled up and down, clipped by every edge of
// the target, wrapping and clamping their texture coordinates (beyond 0 .. 1
// too, by far and by a fraction of a texel), over textures of powers of two and not, draw what the pixel path
// draws: through a copy of the texels (the screen stage, or none) and
// through the shaded rows (a translucent stage), at 16 and 32 bits.
TEST_F(TurnedQuadTest, RowsMatchThePixelPathAtAnyAngleScaleAndAddressMode) {
    struct Formats {
        D3DFORMAT tex, target;
    };
    const Formats formats[] = {{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
                               {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
                               {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5},
                               {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}};
    struct Place {
        double angle, scale;
        float cx, cy;
    };
    const Place places[] = {
        {7, 1, 40, 30},      {30, 1, 40, 30},    {-30, 1, 40, 30},  {45, 0.6, 40, 30},  {89.5, 1.3, 40, 30},
        {135, 2.5, 40, 30},  {200, 0.35, 40, 30}, {333, 1, 40, 30}, {30, 1, 2, 3},      {60, 1.5, 78, 58},
        {15, 1, 40, -10},    {250, 1.2, -12, 30}, {0.01, 3, 40, 30},
    };
    std::mt19937 rng(2024);
    for (const Formats& f : formats)
        for (const auto& [tw, th] : {std::pair{32, 16}, std::pair{37, 23}}) {
            PixelBuffer tex(tw, th, f.tex), base(80, 60, f.target);
            FillRandom(tex, rng);
            FillRandom(base, rng);
            for (const Place& pl : places)
                for (bool wrap : {true, false})
                    for (int beyond : {0, 1, 2}) {
                        // The whole texture, far beyond it, or a third of a
                        // texel or so beyond each edge.
                        QuadVertex v[4];
                        if (beyond == 1) TurnedQuad(v, pl.angle, pl.scale, pl.cx, pl.cy, 50, 34, -0.3f, 1.45f, 1.2f, -0.6f);
                        else if (beyond == 2) TurnedQuad(v, pl.angle, pl.scale, pl.cx, pl.cy, 50, 34, -0.01f, 1.01f, 1.015f, -0.015f);
                        else TurnedQuad(v, pl.angle, pl.scale, pl.cx, pl.cy, 50, 34, 0, 1, 0, 1);
                        for (PixelPipeline p : {ScreenEffect(), PixelPipeline{}, Translucent()}) {
                            p.wrapU = p.wrapV = wrap;
                            EXPECT_GT(DrawBothWays(base, tex, v, p, false), 0)
                                << f.tex << " " << f.target << " " << tw << " " << pl.angle << " " << pl.scale << " "
                                << wrap << " " << beyond;
                        }
                    }
        }
}

// Rows far longer than a group, where the steps carried from group to group
// have the most room to drift, and a full-screen turn as the game draws it.
TEST_F(TurnedQuadTest, LongRowsMatchThePixelPath) {
    std::mt19937 rng(99);
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5}) {
        PixelBuffer tex(640, 480, f), wide(1500, 40, f), screen(640, 480, f);
        FillRandom(tex, rng);
        FillRandom(wide, rng);
        FillRandom(screen, rng);
        QuadVertex v[4];
        TurnedQuad(v, 1.5, 2.3, 750, 20, 640, 20, 0, 1, 0, 20.0f / 480);
        EXPECT_GT(DrawBothWays(wide, tex, v, ScreenEffect(), false), 20000);
        EXPECT_GT(DrawBothWays(wide, tex, v, Translucent(), false), 10000);
        TurnedQuad(v, 30, 1, 319.5f, 239.5f, 640, 480, 0, 1, 0, 1);
        EXPECT_GT(DrawBothWays(screen, tex, v, ScreenEffect(), false), 200000);
    }
}

// Which stages write a texel as (texel & keep) | set, worked out by hand.
TEST_F(TurnedQuadTest, TexelMaskOfStagesByHand) {
    struct Case {
        D3DFORMAT tex, target;
        PixelPipeline p;
        D3DCOLOR diffuse;
        bool ok;
        std::uint32_t keep, set;
    };
    PixelPipeline select;
    select.colorOp = 2, select.alphaOp = 2;  // the texture as it is
    PixelPipeline halfRed = ScreenEffect();
    const Case cases[] = {
        {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, ScreenEffect(), 0xFFFFFFFFu, true, 0x7FFFu, 0x8000u},
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, ScreenEffect(), 0xFFFFFFFFu, true, 0x00FFFFFFu, 0xFF000000u},
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, select, 0xFFFFFFFFu, true, 0xFFFFFFFFu, 0},
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, select, 0xFFFFFFFFu, true, 0x00FFFFFFu, 0xFF000000u},
        {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, select, 0xFFFFFFFFu, true, 0x7FFFu, 0x8000u},
        {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, select, 0xFFFFFFFFu, true, 0x7FFFu, 0},
        // Modulated by a diffuse of no red: red is fixed at 0.
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, halfRed, 0xFF00FFFFu, true, 0x0000FFFFu, 0xFF000000u},
        // Modulated by half red: not a mask.
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, halfRed, 0xFF80FFFFu, false, 0, 0},
        // Blended by the texture's alpha, or an alpha below 255.
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, Translucent(), 0xFFFFFFFFu, false, 0, 0},
        {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, ScreenEffect(), 0xFEFFFFFFu, false, 0, 0},
        // Channels of other widths.
        {D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, select, 0xFFFFFFFFu, false, 0, 0},
        {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, select, 0xFFFFFFFFu, false, 0, 0},
    };
    for (const Case& c : cases) {
        PixelBuffer tex(4, 4, c.tex), target(4, 4, c.target);
        std::uint32_t keep = 1, set = 1;
        const bool ok = ShadeTexelMask(target, tex, c.p, c.diffuse, keep, set);
        EXPECT_EQ(ok, c.ok) << c.tex << " " << c.target << " " << std::hex << c.diffuse;
        if (ok && c.ok) {
            EXPECT_EQ(keep, c.keep) << c.tex << " " << c.target;
            EXPECT_EQ(set, c.set) << c.tex << " " << c.target;
        }
    }
    // Not for a texture drawn onto itself, nor with the row kernels off.
    PixelBuffer same(4, 4, D3DFMT_A8R8G8B8);
    std::uint32_t keep = 0, set = 0;
    EXPECT_FALSE(ShadeTexelMask(same, same, select, 0xFFFFFFFFu, keep, set));
    PixelBuffer other(4, 4, D3DFMT_A8R8G8B8);
    UseRectKernels(false);
    EXPECT_FALSE(ShadeTexelMask(other, same, select, 0xFFFFFFFFu, keep, set));
}

}  // namespace
