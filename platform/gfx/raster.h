// The software rasteriser of the Direct3D-like device: textured, axis-aligned
// quads given as four pre-transformed vertices, with texture stage 0 and
// source-alpha blending.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/pixels.h"

namespace platform::gfx {

// One vertex of the format XYZRHW | DIFFUSE | TEX1 (28 bytes).
struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 28);

// Texture stage 0 and the blend settings that a draw uses.
struct PixelPipeline {
    std::uint32_t colorOp = 4, colorArg1 = 2, colorArg2 = 1;
    std::uint32_t alphaOp = 2, alphaArg1 = 2, alphaArg2 = 1;
    D3DCOLOR textureFactor = 0xFFFFFFFFu;
    bool blend = false;
    std::uint32_t srcBlend = 2, destBlend = 1;
    bool wrapU = true, wrapV = true;

    bool operator==(const PixelPipeline&) const = default;
};

// Draws a quad whose vertices are in strip order (top left, bottom left, top
// right, bottom right, or the same rectangle mirrored). Pixels whose centre
// lies inside are drawn (top-left rule). False when the quad is not an
// axis-aligned rectangle.
bool DrawQuad(PixelBuffer& target, const PixelBuffer* texture, const QuadVertex* v, const PixelPipeline& p);

// Draws quads one at a time as DrawQuad does, with what the pipeline asks
// of the target and texture worked out once for all of them: an unscaled,
// axis-aligned quad then goes straight to its copy kernel. Prepare again
// whenever target, texture or pipeline change (Matches tells).
class QuadDrawer {
public:
    using RectKernel = void (*)(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s, std::ptrdiff_t sPitch,
                                int w, int h);

    bool Matches(const PixelBuffer& target, const PixelBuffer* texture, const PixelPipeline& p) const;
    void Prepare(PixelBuffer& target, const PixelBuffer* texture, const PixelPipeline& p);
    // DrawQuad's result for the prepared target, texture and pipeline.
    bool Draw(const QuadVertex* v);
    // Whether Draw(v) would write every pixel of one rectangle of the target
    // with what the texture alone gives (r: that rectangle, empty when it
    // draws nothing); false when it may draw otherwise.
    bool Covers(const QuadVertex* v, RECT& r);

private:
    void Analyse(D3DCOLOR diffuse);
    void Refresh(D3DCOLOR diffuse);
    // Whether the quad takes the rectangle kernel: 1 with the pixels and
    // texels found, 0 when it draws nothing, -1 for DrawQuad.
    int Plan(const QuadVertex* v);

    // The last plan, kept for the quad at planned_ until it is drawn.
    const QuadVertex* planned_ = nullptr;
    int plan_ = -1;
    int planFirstX_ = 0, planFirstY_ = 0, planW_ = 0, planH_ = 0, planU_ = 0, planV_ = 0;

    PixelBuffer* target_ = nullptr;
    const PixelBuffer* texture_ = nullptr;
    PixelPipeline pipeline_;
    D3DFORMAT targetFormat_ = D3DFMT_UNKNOWN, textureFormat_ = D3DFMT_UNKNOWN;
    bool prepared_ = false, analysed_ = false, rectKernels_ = true, wide_ = false, widest_ = false, opaque_ = false;
    D3DCOLOR diffuse_ = 0;
    RectKernel rect_ = nullptr;
    int sourceBytes_ = 0, targetBytes_ = 0;
};

// A quad turned by any angle (a parallelogram in strip order); texels are
// taken by the affine mapping of the pixel centre.
bool DrawTurnedQuad(PixelBuffer& target, const PixelBuffer* texture, const QuadVertex* v, const PixelPipeline& p);

// Pixels first .. first + count - 1 of row y take the texels (tx[i], ty[i])
// (tx[i] < 0 leaves the pixel) through stage 0 and the blend, as ShadePixel
// gives them, for a stage of the texture with constants and source-alpha
// blending or none; false, drawing nothing, for any other pipeline.
bool ShadeTexelRow(PixelBuffer& target, int y, int first, int count, const int* tx, const int* ty,
                   const PixelBuffer& texture, const PixelPipeline& p, D3DCOLOR diffuse);

// Whether ShadeTexelRow writes every texel t as (t & keep) | set whatever
// the target held: texture and target store their colours alike, and the
// stage passes each channel unchanged or fixes it, unblended or blended by an
// alpha of 255 whatever the texel.
bool ShadeTexelMask(const PixelBuffer& target, const PixelBuffer& texture, const PixelPipeline& p, D3DCOLOR diffuse,
                    std::uint32_t& keep, std::uint32_t& set);

// Whether unscaled quads whose texels follow the pixels one for one are drawn
// a rectangle at a time (on by default; the pixels are the same either way).
// Returns the setting in force.
bool UseRectKernels(bool on);

// Whether keyed texel rectangles of a run use the processor's 512-bit
// vectors where it has them and wide vectors are in use (on by default; the
// pixels are the same either way). Returns the setting in force.
bool UseWidestVectors(bool on);
bool WidestVectors();

// Stage 0 and blending for one pixel: texel, diffuse and the target pixel as
// 0xAARRGGBB; the result as 0xAARRGGBB.
std::uint32_t ShadePixel(const PixelPipeline& p, std::uint32_t texel, D3DCOLOR diffuse, std::uint32_t dst);

// Fills a rectangle with a colour given as 0xAARRGGBB (converted to the
// buffer's format).
void ClearRect(PixelBuffer& target, RECT r, D3DCOLOR color);

}  // namespace platform::gfx
