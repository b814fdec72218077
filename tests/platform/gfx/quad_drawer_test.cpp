/*
 * Checks that a QuadDrawer, prepared once for a target, texture and pipeline and then fed quads
 * one at a time, leaves the same bytes as DrawQuad drawing each quad alone with the rectangle
 * kernels off. Its Covers call must report the exact pixel rectangle of an unscaled copy, or
 * refuse, and Matches must hold only for what Prepare was given. The kernel and vector-width
 * switches are global and persist between tests, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/gfx/pixels.h"
#include "platform/gfx/raster.h"
#include "random_pixels.h"

using namespace platform::gfx;
using platform::gfx::testing::FillRandom;

namespace {

// Restores the rectangle kernels and the vector widths whatever a test set.
class QuadDrawerTest : public ::testing::Test {
protected:
    // The switches persist between tests, so a test that ends with kernels off or narrow vectors
    // would otherwise hand that path to the next test.
    void TearDown() override {
        UseRectKernels(true);
        UseWideVectors(true);
        UseWidestVectors(true);
    }
};

// Quad k of a run, in strip order: most unscaled at whole pixels as the
// engine places them (some off an edge, some mirrored), others scaled, off
// the half pixel, turned or with another diffuse colour.
void RandomQuad(QuadVertex* v, std::mt19937& rng, const PixelBuffer& target, const PixelBuffer& tex) {
    // Kinds 0 to 4, half of all quads, are plain unscaled copies; 5 to 9 each alter one thing.
    const int kind = static_cast<int>(rng() % 10);
    const float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
    // w lies in 1..tex width, and sx is chosen so the texel span fits: width 8 and w 3 give sx in
    // 0..5.
    const int w = 1 + static_cast<int>(rng() % static_cast<unsigned>(tex.Width()));
    const int h = 1 + static_cast<int>(rng() % static_cast<unsigned>(tex.Height()));
    const int sx = static_cast<int>(rng() % static_cast<unsigned>(tex.Width() - w + 1));
    const int sy = static_cast<int>(rng() % static_cast<unsigned>(tex.Height() - h + 1));
    // x runs from -w to target width + w - 1, so a quad can sit wholly off either side. A 50-wide
    // target and w 3 give rng() % 56 - 3, that is -3..52.
    const int x = static_cast<int>(rng() % static_cast<unsigned>(target.Width() + 2 * w)) - w;
    const int y = static_cast<int>(rng() % static_cast<unsigned>(target.Height() + 2 * h)) - h;
    // Half a pixel up and left of x, so the quad covers pixel columns x .. x + w - 1.
    float x0 = static_cast<float>(x) - 0.5f, x1 = static_cast<float>(x + w) - 0.5f;
    float y0 = static_cast<float>(y) - 0.5f, y1 = static_cast<float>(y + h) - 0.5f;
    // Texel column over texture width: sx 2, w 3 and width 8 give u0 0.25 and u1 0.625.
    float u0 = static_cast<float>(sx) / tw, u1 = static_cast<float>(sx + w) / tw;
    const float v0 = static_cast<float>(sy) / th, v1 = static_cast<float>(sy + h) / th;
    D3DCOLOR diffuse = 0xFFFFFFFFu;
    if (kind == 5) std::swap(u0, u1);                    // mirrored
    // w texels spread over 2w pixels.
    if (kind == 6) x1 += static_cast<float>(w);          // stretched
    if (kind == 7) x0 += 0.25f, y1 -= 0.25f;             // off the half pixel
    if (kind == 8) diffuse = 0x80FFFFFFu | (rng() & 0xFF);  // another diffuse
    // Strip order: top-left, bottom-left, top-right, bottom-right.
    v[0] = {x0, y0, 0, 1, diffuse, u0, v0};
    v[1] = {x0, y1, 0, 1, diffuse, u0, v1};
    v[2] = {x1, y0, 0, 1, diffuse, u1, v0};
    v[3] = {x1, y1, 0, 1, diffuse, u1, v1};
    if (kind == 9) {
        // Turned a little: not axis-aligned.
        v[1].x += 1.0f;
        // Only the bottom corners move, so the left and right sides slant.
        v[3].x += 1.0f;
    }
}

// The name only labels failure messages.
struct Stage {
    const char* name;
    PixelPipeline p;
};

// Each entry differs from keyed in one respect, except plain, which keeps every default.
std::vector<Stage> Stages() {
    PixelPipeline keyed;
    keyed.blend = true;
    keyed.srcBlend = 5;
    keyed.destBlend = 6;
    PixelPipeline plain;
    PixelPipeline alphaOff = keyed;
    alphaOff.alphaOp = 1;
    PixelPipeline fill = keyed;
    fill.colorOp = fill.alphaOp = 3;
    fill.colorArg2 = fill.alphaArg2 = 0;
    PixelPipeline added = keyed;
    added.destBlend = 2;
    return {{"keyed", keyed}, {"plain", plain}, {"alpha off", alphaOff}, {"diffuse fill", fill}, {"added", added}};
}

// Runs of quads through one drawer leave the pixels DrawQuad leaves drawing
// them one by one, on the pixel-by-pixel path and the kernel path alike: every
// pair of formats of both depths, each pipeline the engine sets, with plain,
// 256-bit and 512-bit vectors (where the processor has them).
TEST_F(QuadDrawerTest, RunsDrawThePixelsOfSingleQuads) {
    // Both 32-bit and 16-bit formats, tried as texture and as target in all 25 pairs.
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                 D3DFMT_A1R5G5B5};
    // A fixed seed makes any failing case repeat exactly.
    std::mt19937 rng(7331);
    // Counts comparisons where the run changed the target, so the test cannot pass with every quad
    // off target or transparent.
    int changed = 0;
    for (D3DFORMAT tf : formats)
        for (D3DFORMAT df : formats)
            for (const Stage& stage : Stages())
                for (int round = 0; round < 3; ++round) {
                    // Texture sizes fall in 8..47 by 4..33, and targets in 50..79 by 30..49.
                    PixelBuffer tex(8 + static_cast<int>(rng() % 40), 4 + static_cast<int>(rng() % 30), tf);
                    FillRandom(tex, rng);
                    PixelBuffer base(50 + static_cast<int>(rng() % 30), 30 + static_cast<int>(rng() % 20), df);
                    FillRandom(base, rng);
                    // Forty quads drawn in order into one target, so where they overlap the later
                    // quad's pixels must win on both paths.
                    std::vector<QuadVertex> quads(4 * 40);
                    for (std::size_t k = 0; k < 40; ++k) RandomQuad(&quads[4 * k], rng, base, tex);
                    // Width 0 is plain vectors, 1 allows 256-bit, 2 also allows 512-bit. Each of
                    // the 375 rounds is compared three times.
                    for (int width : {0, 1, 2}) {
                        UseWideVectors(width > 0);
                        UseWidestVectors(width > 1);
                        // Both copies start from the same base bytes, so any difference comes from
                        // the drawing.
                        PixelBuffer single(base.Width(), base.Height(), df), run(base.Width(), base.Height(), df);
                        std::memcpy(single.Bits(), base.Bits(), base.Bytes());
                        std::memcpy(run.Bits(), base.Bits(), base.Bytes());
                        // The reference is DrawQuad with kernels off, drawing pixel by pixel.
                        UseRectKernels(false);
                        for (std::size_t k = 0; k < 40; ++k) ASSERT_TRUE(DrawQuad(single, &tex, &quads[4 * k], stage.p));
                        UseRectKernels(true);
                        QuadDrawer drawer;
                        // Prepare is called once, and all 40 Draw calls reuse it. Draw is expected
                        // to succeed even for turned, stretched or off-target quads.
                        drawer.Prepare(run, &tex, stage.p);
                        for (std::size_t k = 0; k < 40; ++k) ASSERT_TRUE(drawer.Draw(&quads[4 * k]));
                        ASSERT_EQ(std::memcmp(single.Bits(), run.Bits(), run.Bytes()), 0)
                            << tf << " onto " << df << " " << stage.name << " round " << round << " width " << width;
                        // Adds 1 when the run left the target different from base.
                        changed += std::memcmp(run.Bits(), base.Bits(), base.Bytes()) != 0;
                    }
                }
    // Over 200 of the 1125 comparisons must have drawn something.
    EXPECT_GT(changed, 200);
}

// A small run written out: A1R5G5B5 texels keyed onto R5G6B5, the second
// quad mirrored and cut by the right edge, the third cut by the top.
TEST_F(QuadDrawerTest, KeyedRunLandsAsWritten) {
    // The row traced through p: quad 1 writes red, skips the transparent texel, then blue and
    // green at row 0, x 0..3. Quad 2, mirrored from x 3, would write green, blue, skip, red, but
    // red falls at x 6, past the 6-wide target. Quad 3 covers only row -1.
    PixelBuffer tex(4, 1, D3DFMT_A1R5G5B5);
    // Opaque red, transparent white, opaque blue, opaque green.
    const std::uint16_t texels[4] = {0xFC00, 0x7FFF, 0x801F, 0x83E0};
    for (int x = 0; x < 4; ++x) tex.Set(x, 0, texels[x]);
    PixelBuffer target(6, 3, D3DFMT_R5G6B5);
    // 0x1234 marks pixels that no quad wrote.
    target.Fill(0x1234);
    PixelPipeline p;
    p.blend = true;
    p.srcBlend = 5;
    p.destBlend = 6;
    // Each quad is 4 pixels wide and 1 tall, from column x, with texture u from u0 to u1.
    auto quad = [](QuadVertex* v, float x, float y, float u0, float u1) {
        v[0] = {x - 0.5f, y - 0.5f, 0, 1, 0xFFFFFFFFu, u0, 0};
        v[1] = {x - 0.5f, y + 0.5f, 0, 1, 0xFFFFFFFFu, u0, 1};
        v[2] = {x + 3.5f, y - 0.5f, 0, 1, 0xFFFFFFFFu, u1, 0};
        v[3] = {x + 3.5f, y + 0.5f, 0, 1, 0xFFFFFFFFu, u1, 1};
    };
    QuadVertex v[12];
    quad(v, 0, 0, 0, 1);
    quad(v + 4, 3, 1, 1, 0);
    quad(v + 8, 1, -1, 0, 1);
    // Both the pixel path and the kernel path must give the same written-out pixels.
    for (bool rect : {false, true}) {
        UseRectKernels(rect);
        // The target is reused, so it is refilled for each path.
        target.Fill(0x1234);
        QuadDrawer drawer;
        drawer.Prepare(target, &tex, p);
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(drawer.Draw(v + 4 * k));
        const std::uint32_t want[3][6] = {{0xF800, 0x1234, 0x001F, 0x07E0, 0x1234, 0x1234},
                                          {0x1234, 0x1234, 0x1234, 0x07E0, 0x001F, 0x1234},
                                          {0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(target.Get(x, y), want[y][x]) << rect << " " << x << "," << y;
    }
}

// Single quads at and near the edge of the straight copy: the rectangle the
// drawer takes (or its refusal) as written, and the pixels DrawQuad leaves
// on its pixel-by-pixel path, at both depths. Texture 5 x 4, target 7 x 5.
TEST_F(QuadDrawerTest, UnscaledQuadsAreFoundExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // covers and r are what Covers is expected to return. r is left and top inclusive, right and
    // bottom exclusive.
    struct Case {
        const char* name;
        float x0, x1, y0, y1, u0, u1, v0, v1;
        bool covers;
        RECT r;
    };
    // Cases traced: "cut right and bottom" spans columns 5..9, clipped to 5..7, and rows 3..6,
    // clipped to 3..5. A u0 of 0.0001 is 0.0005 texel and is accepted, while 0.0004 is 0.002 texel
    // and is refused. Quads wholly off the target are covered with an empty rectangle.
    const Case cases[] = {
        {"whole", -0.5f, 4.5f, -0.5f, 3.5f, 0, 1, 0, 1, true, {0, 0, 5, 4}},
        {"cut left and top", -2.5f, 2.5f, -1.5f, 2.5f, 0, 1, 0, 1, true, {0, 0, 3, 3}},
        {"cut right and bottom", 4.5f, 9.5f, 2.5f, 6.5f, 0, 1, 0, 1, true, {5, 3, 7, 5}},
        {"inner texels", 1.5f, 3.5f, 0.5f, 1.5f, 0.4f, 0.8f, 0.5f, 0.75f, true, {2, 1, 4, 2}},
        {"corners on whole pixels", 0, 5, 0, 4, 0, 1, 0, 1, false, {}},
        {"half-pixel rows", -0.5f, 4.5f, 0, 4, 0, 1, 0, 1, false, {}},
        {"texels a little off", -0.5f, 4.5f, -0.5f, 3.5f, 0.0001f, 1, 0, 1, true, {0, 0, 5, 4}},
        {"texels too far off", -0.5f, 4.5f, -0.5f, 3.5f, 0.0004f, 1, 0, 1, false, {}},
        {"past the texture's end", -0.5f, 5.5f, -0.5f, 3.5f, 0, 1.2f, 0, 1, false, {}},
        {"before the texture", -0.5f, 4.5f, -0.5f, 4.5f, 0, 1, -0.25f, 1, false, {}},
        {"mirrored", 4.5f, -0.5f, -0.5f, 3.5f, 1, 0, 0, 1, false, {}},
        {"off the left", -9.5f, -4.5f, -0.5f, 3.5f, 0, 1, 0, 1, true, {0, 0, 0, 0}},
        {"off the left, rows off the half pixel", -9.5f, -4.5f, 0, 4, 0, 1, 0, 1, true, {0, 0, 0, 0}},
        {"off the bottom", -0.5f, 4.5f, 5.5f, 9.5f, 0, 1, 0, 1, true, {0, 0, 0, 0}},
        {"not a number", -0.5f, 4.5f, nan, 3.5f, 0, 1, 0, 1, false, {}},
        {"far away", 5e6f - 0.5f, 5e6f + 4.5f, -0.5f, 3.5f, 0, 1, 0, 1, false, {}},
    };
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        PixelBuffer tex(5, 4, f);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                tex.Set(x, y, (f == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0) | 0x0101u * static_cast<std::uint32_t>(1 + x + 5 * y) | 0x80u);
        const PixelPipeline p;
        for (const Case& c : cases) {
            QuadVertex v[4];
            v[0] = {c.x0, c.y0, 0, 1, 0xFFFFFFFFu, c.u0, c.v0};
            v[1] = {c.x0, c.y1, 0, 1, 0xFFFFFFFFu, c.u0, c.v1};
            v[2] = {c.x1, c.y0, 0, 1, 0xFFFFFFFFu, c.u1, c.v0};
            v[3] = {c.x1, c.y1, 0, 1, 0xFFFFFFFFu, c.u1, c.v1};
            PixelBuffer single(7, 5, f), run(7, 5, f);
            single.Fill(0x4321);
            run.Fill(0x4321);
            UseRectKernels(false);
            ASSERT_TRUE(DrawQuad(single, &tex, v, p));
            UseRectKernels(true);
            QuadDrawer drawer;
            drawer.Prepare(run, &tex, p);
            // Set to -1 so a Covers that writes nothing is caught.
            RECT r{-1, -1, -1, -1};
            // Covers is asked after Prepare and before Draw. Refused cases must still draw what
            // DrawQuad draws.
            EXPECT_EQ(drawer.Covers(v, r), c.covers) << c.name << " " << f;
            if (c.covers) {
                EXPECT_TRUE(r.left == c.r.left && r.top == c.r.top && r.right == c.r.right && r.bottom == c.r.bottom)
                    << c.name << " " << f << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
            }
            // Draw is expected to return true even for refused, NaN and far-away quads.
            ASSERT_TRUE(drawer.Draw(v));
            EXPECT_EQ(std::memcmp(single.Bits(), run.Bits(), run.Bytes()), 0) << c.name << " " << f;
        }
        // One copy written out: the inner texels (2, 2) .. (3, 2) land at (2, 1) .. (3, 1).
        PixelBuffer target(7, 5, f);
        target.Fill(0x4321);
        QuadDrawer drawer;
        drawer.Prepare(target, &tex, p);
        // u from 0.4 to 0.8 times width 5 gives texels 2..4, and v from 0.5 to 0.75 times height 4
        // gives row 2. Pixels 2..3 of row 1 receive them.
        QuadVertex v[4] = {{1.5f, 0.5f, 0, 1, 0xFFFFFFFFu, 0.4f, 0.5f},
                           {1.5f, 1.5f, 0, 1, 0xFFFFFFFFu, 0.4f, 0.75f},
                           {3.5f, 0.5f, 0, 1, 0xFFFFFFFFu, 0.8f, 0.5f},
                           {3.5f, 1.5f, 0, 1, 0xFFFFFFFFu, 0.8f, 0.75f}};
        ASSERT_TRUE(drawer.Draw(v));
        const std::uint32_t opaque = f == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0;  // the texel's own top byte
        EXPECT_EQ(target.Get(2, 1), opaque | 0x0D8Du) << f;
        EXPECT_EQ(target.Get(3, 1), opaque | 0x0E8Eu) << f;
        // The pixels around the copy must keep the fill.
        EXPECT_EQ(target.Get(1, 1), 0x4321u) << f;
        EXPECT_EQ(target.Get(4, 1), 0x4321u) << f;
        EXPECT_EQ(target.Get(2, 0), 0x4321u) << f;
        EXPECT_EQ(target.Get(2, 2), 0x4321u) << f;
    }
}

// The drawer is prepared for one target, texture and pipeline; any change
// of them, or of a buffer's format, needs preparing again.
TEST_F(QuadDrawerTest, MatchesOnlyWhatItWasPreparedFor) {
    // other has the same size and format as target, so Matches must be telling buffers apart by
    // more than their shape.
    PixelBuffer target(4, 4, D3DFMT_X8R8G8B8), other(4, 4, D3DFMT_X8R8G8B8), tex(4, 4, D3DFMT_A8R8G8B8);
    PixelPipeline p;
    QuadDrawer drawer;
    // A drawer that was never prepared matches nothing.
    EXPECT_FALSE(drawer.Matches(target, &tex, p));
    drawer.Prepare(target, &tex, p);
    EXPECT_TRUE(drawer.Matches(target, &tex, p));
    EXPECT_FALSE(drawer.Matches(other, &tex, p));
    EXPECT_FALSE(drawer.Matches(target, nullptr, p));
    EXPECT_FALSE(drawer.Matches(target, &other, p));
    // Each copy of p changes one field, so every one of these nine fields must take part in
    // Matches.
    PixelPipeline changed[9];
    for (PixelPipeline& c : changed) c = p;
    changed[0].colorOp = 2;
    changed[1].colorArg1 = 0;
    changed[2].alphaOp = 1;
    changed[3].alphaArg2 = 2;
    changed[4].textureFactor = 0x80FFFFFFu;
    changed[5].blend = true;
    changed[6].srcBlend = 5;
    changed[7].destBlend = 6;
    changed[8].wrapU = false;
    for (const PixelPipeline& c : changed) EXPECT_FALSE(drawer.Matches(target, &tex, c));
    // Allocate changes the format of the same texture object in place, so Matches is expected to
    // see the new format and not only the pointer.
    ASSERT_TRUE(tex.Allocate(4, 4, D3DFMT_A1R5G5B5));
    EXPECT_FALSE(drawer.Matches(target, &tex, p)) << "texture format changed";
}

}  // namespace
