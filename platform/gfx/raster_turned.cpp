// Textured quads at any angle for the Direct3D-like device.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/raster.h"

namespace platform::gfx {

namespace {

// What a turned quad's pixels need to find their texels.
struct TurnedQuad {
    float v0x, v0y;  // pixel offsets from vertex 0 are taken in floats
    double ax, ay, bx, by, det, u0, v0, du_a, du_b, dv_a, dv_b;
    int tw, th;
    bool wrapU, wrapV;
};

__attribute__((always_inline)) inline int TexelOf(double t, int size, bool wrap) {
    int k = static_cast<int>(std::floor(t * size + 1e-9));
    if (wrap) {
        k %= size;
        if (k < 0) k += size;
        return k;
    }
    return std::clamp(k, 0, size - 1);
}

// The texels of pixels x0 .. x0 + n - 1 of row y (tx -1 outside the quad):
// the quad coordinates of the whole row first, in lanes, then the texels.
__attribute__((always_inline)) inline void RowTexels(const TurnedQuad& q, int y, int x0, int n, double* a, double* b,
                                                     int* tx, int* ty) {
    const double py = y - q.v0y;
    for (int i = 0; i < n; ++i) {
        const double px = (x0 + i) - q.v0x;
        a[i] = (px * q.by - py * q.bx) / q.det;
        b[i] = (q.ax * py - q.ay * px) / q.det;
    }
    for (int i = 0; i < n; ++i) {
        if (a[i] < 0.0 || a[i] >= 1.0 || b[i] < 0.0 || b[i] >= 1.0) {
            tx[i] = -1;
            continue;
        }
        tx[i] = TexelOf(q.u0 + a[i] * q.du_a + b[i] * q.du_b, q.tw, q.wrapU);
        ty[i] = TexelOf(q.v0 + a[i] * q.dv_a + b[i] * q.dv_b, q.th, q.wrapV);
    }
}

void RowTexelsPlain(const TurnedQuad& q, int y, int x0, int n, double* a, double* b, int* tx, int* ty) {
    RowTexels(q, y, x0, n, a, b, tx, ty);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void RowTexelsWide(const TurnedQuad& q, int y, int x0, int n, double* a, double* b,
                                                   int* tx, int* ty) {
    RowTexels(q, y, x0, n, a, b, tx, ty);
}
#endif

}  // namespace

bool DrawTurnedQuad(PixelBuffer& target, const PixelBuffer* texture, const QuadVertex* v, const PixelPipeline& p) {
    // Edges from vertex 0: a towards vertex 2, b towards vertex 1.
    const double ax = v[2].x - v[0].x, ay = v[2].y - v[0].y;
    const double bx = v[1].x - v[0].x, by = v[1].y - v[0].y;
    const double det = ax * by - ay * bx;
    if (det == 0.0) return true;
    const double minX = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), maxX = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
    const double minY = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), maxY = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX))), x1 = std::min(target.Width(), static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY))), y1 = std::min(target.Height(), static_cast<int>(std::ceil(maxY)));
    const bool textured = texture && texture->Bits() && texture->Width() > 0 && texture->Height() > 0;
    const int tw = textured ? texture->Width() : 1, th = textured ? texture->Height() : 1;
    const double du_a = v[2].u - v[0].u, du_b = v[1].u - v[0].u, dv_a = v[2].v - v[0].v, dv_b = v[1].v - v[0].v;
    auto texel = [](double t, int size, bool wrap) {
        int k = static_cast<int>(std::floor(t * size + 1e-9));
        if (wrap) {
            k %= size;
            if (k < 0) k += size;
            return k;
        }
        return std::clamp(k, 0, size - 1);
    };
    const D3DCOLOR diffuse = v[0].diffuse;
    const D3DFORMAT tf = textured ? texture->Format() : D3DFMT_UNKNOWN, df = target.Format();
    // A stage of the texture with constants: the texels of a row first, then
    // the row shaded in one pass.
    // Asked with no pixels, the row path tells whether it takes the pipeline.
    if (textured && x0 < x1 && y0 < y1 && ShadeTexelRow(target, y0, x0, 0, nullptr, nullptr, *texture, p, diffuse)) {
        const int n = x1 - x0;
        std::vector<int> tx(static_cast<std::size_t>(n)), ty(static_cast<std::size_t>(n));
        std::vector<double> qa(static_cast<std::size_t>(n)), qb(static_cast<std::size_t>(n));
        const TurnedQuad q{v[0].x, v[0].y, ax, ay, bx, by, det, v[0].u, v[0].v, du_a, du_b, dv_a, dv_b,
                           tw, th, p.wrapU, p.wrapV};
        auto rowTexels = RowTexelsPlain;
#if defined(__x86_64__)
        if (WideVectors()) rowTexels = RowTexelsWide;
#endif
        for (int y = y0; y < y1; ++y) {
            rowTexels(q, y, x0, n, qa.data(), qb.data(), tx.data(), ty.data());
            ShadeTexelRow(target, y, x0, n, tx.data(), ty.data(), *texture, p, diffuse);
        }
        return true;
    }
    for (int y = y0; y < y1; ++y) {
        const double py = y - v[0].y;
        for (int x = x0; x < x1; ++x) {
            const double px = x - v[0].x;
            const double a = (px * by - py * bx) / det, b = (ax * py - ay * px) / det;
            if (a < 0.0 || a >= 1.0 || b < 0.0 || b >= 1.0) continue;
            std::uint32_t t = 0xFFFFFFFFu;
            if (textured) {
                const int tx = texel(v[0].u + a * du_a + b * du_b, tw, p.wrapU);
                const int ty = texel(v[0].v + a * dv_a + b * dv_b, th, p.wrapV);
                t = ToArgb(tf, texture->Get(tx, ty));
            }
            const std::uint32_t out = ShadePixel(p, t, diffuse, p.blend ? ToArgb(df, target.Get(x, y)) : 0);
            target.Set(x, y, FromArgb(df, out));
        }
    }
    return true;
}

}  // namespace platform::gfx
