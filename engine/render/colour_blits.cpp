/*
 * Implements three blits between surfaces: a tint towards a palette colour, a translucent blend,
 * and a rotation about a pivot. With a Direct3D context each entry point first tries to draw one
 * textured quad through HardwarePath, PlainQuad and DrawQuad. Otherwise it locks both surfaces and
 * picks a routine by destination depth. Those routines clip through engine::Overlap and either
 * walk pixels in ForEachPixel or give clipped rows to the engine kernels built by RowsOf, running
 * the scalar loop whenever a kernel returns false. Colour changes build 256-entry tables per
 * channel first; rotation maps each destination pixel back into the source with 10-bit fixed
 * point.
 */
#include "engine/render/colour_blits.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/blit.h"
#include "engine/render/colour_kernels.h"
#include "engine/render/rotate_kernel.h"
#include "platform/gfx/raster.h"

namespace {

using engine::EffectPixels;
using platform::gfx::QuadVertex;

// Not the closest double to pi / 180; rotations use this one.
constexpr double kRotationDegree = 0.017453292519943278;

// The surfaces a Direct3D quad would draw with; true when the destination is
// a render target and the source texture is not in system memory.
bool HardwarePath(DDSURFACEDATA*& dst, DDSURFACEDATA*& src) {
    // Both pointers are replaced in place, so callers pass the copies qd and qs and keep dst and
    // src for the software lock that follows a refusal.
    DDResolveAlias(dst);
    DDRedirectBackBuffer(dst);
    DDResolveAlias(src);
    DDRedirectBackBuffer(src);
    return dst->lpDT && src->lpDT && dst->lpDT->bRenderTarget && src->lpDT->nMemoryKind != DTMEMORYTYPE_SYSTEM;
}

// The quad (x - 0.5, y - 0.5) .. (x + w - 0.5, y + h - 0.5) over the source
// rectangle (sx, sy, sw, sh) of the texture.
void PlainQuad(QuadVertex* v, const DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
               D3DCOLOR diffuse) {
    // A texture size of zero divides by 1, so the coordinates stay finite. For example, sx 16, sw
    // 32 and nTexWidth 64 give uL 0.25 and uR 0.75.
    const float tw = src->nTexWidth ? static_cast<float>(src->nTexWidth) : 1.0f;
    const float th = src->nTexHeight ? static_cast<float>(src->nTexHeight) : 1.0f;
    const float uL = static_cast<float>(sx) / tw, uR = static_cast<float>(sx + sw) / tw;
    const float vT = static_cast<float>(sy) / th, vB = static_cast<float>(sy + sh) / th;
    // The half-pixel shift puts texel centres on pixel centres under Direct3D 9's rasterisation
    // rules.
    const float x0 = static_cast<float>(x) - 0.5f, x1 = static_cast<float>(x + w) - 0.5f;
    const float y0 = static_cast<float>(y) - 0.5f, y1 = static_cast<float>(y + h) - 0.5f;
    // The order top-left, bottom-left, top-right, bottom-right makes the two triangles of the
    // strip drawn in DrawQuad.
    v[0] = {x0, y0, 0, 1, diffuse, uL, vT};
    v[1] = {x0, y1, 0, 1, diffuse, uL, vB};
    v[2] = {x1, y0, 0, 1, diffuse, uR, vT};
    v[3] = {x1, y1, 0, 1, diffuse, uR, vB};
}

// Draws four vertices from the source's own vertex buffer onto dst with the
// stage settings of setStage; quietly nothing when a step fails.
template <typename Stage>
void DrawQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const QuadVertex* quad, Stage setStage) {
    // The vertex buffer belongs to the source texture. A missing buffer or a failed lock returns
    // before any device state is touched.
    IDirect3DVertexBuffer9* vb = src->lpDT->lpVB;
    void* data = nullptr;
    if (!vb || FAILED(vb->Lock(0, DDQUAD_BYTES, &data, 0))) return;
    std::memcpy(data, quad, DDQUAD_BYTES);
    vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return;
    setStage();
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    // 28 is the stride of one QuadVertex: the seven four-byte fields that PlainQuad fills.
    lpDevice->SetStreamSource(0, vb, 0, 28);
    lpDevice->SetFVF(DDFVF_QUAD);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // This puts the context's rest target back, so later drawing does not land on dst.
    DDSetRenderTarget(0, lpDTCon->lpRestTarget);
}

// The pixels (j, i) of a w x h rectangle inside both surfaces, row by row:
// visit(dstPixel, srcPixel).
template <typename T, typename Visit>
void ForEachPixel(cSurfaceLock& dl, cSurfaceLock& sl, int x, int y, int w, int h, int sx, int sy, Visit visit) {
    // The loops use the offsets from first up to, but not including, last. Both surfaces share
    // these offsets, added to x and sx, and to y and sy.
    const engine::Overlap cols(x, sx, w, dl.Width(), sl.Width()), rows(y, sy, h, dl.Height(), sl.Height());
    if (cols.Empty() || rows.Empty()) return;
    for (int j = rows.first; j < rows.last; ++j) {
        // Pitch is counted in elements of T here, because it is added to a T pointer.
        T* d = static_cast<T*>(dl.Bits()) + static_cast<std::ptrdiff_t>(y + j) * dl.Pitch() + x;
        const T* s = static_cast<const T*>(sl.Bits()) + static_cast<std::ptrdiff_t>(sy + j) * sl.Pitch() + sx;
        for (int i = cols.first; i < cols.last; ++i) visit(d[i], s[i]);
    }
}

// The rows of a w x h rectangle inside both surfaces as a kernel takes them;
// false when none.
template <typename T>
bool RowsOf(engine::RowsJob<T>& job, cSurfaceLock& dl, cSurfaceLock& sl, int x, int y, int w, int h, int sx, int sy,
            bool skip) {
    const engine::Overlap cols(x, sx, w, dl.Width(), sl.Width()), rows(y, sy, h, dl.Height(), sl.Height());
    if (cols.Empty() || rows.Empty()) return false;
    // Both pointers start at the first clipped pixel, and w and h become the clipped sizes.
    // Kernels therefore always start at offset 0.
    job.dst = static_cast<T*>(dl.Bits()) + static_cast<std::ptrdiff_t>(y + rows.first) * dl.Pitch() + x + cols.first;
    job.src = static_cast<const T*>(sl.Bits()) + static_cast<std::ptrdiff_t>(sy + rows.first) * sl.Pitch() + sx +
              cols.first;
    job.dp = dl.Pitch(), job.sp = sl.Pitch();
    job.w = cols.last - cols.first, job.h = rows.last - rows.first;
    job.skip = skip;
    job.transmit = TransmitPixel;
    return true;
}

// What a channel value becomes, per channel (0 red, 1 green, 2 blue), as a
// table over the values 0..255.
struct ChannelMap {
    // Indexed [channel][value]. PixelMap compares all 768 bytes, so every entry must be written
    // before a map is used.
    std::uint8_t out[3][256];
};

// Direct3D software colour change at 16 and 32 bits.
template <typename T>
void ColourD3D(cSurfaceLock& dl, cSurfaceLock& sl, const EffectPixels px, int x, int y, int w, int h, int sx,
               int sy, bool skip, const PALETTEENTRY& c, int level) {
    // The factor is the weight of the source value out of 255. Level 1 takes its own averaging
    // path, and any level outside 1..4 gives k 0, which leaves only the colour. Example at level
    // 2: k is 64/255 ≈ 0.251, so v 200 with colour 40 gives 50.2 + 29.96, which truncates to 80.
    static constexpr int kFactor[5] = {0, 128, 64, 32, 16};
    const int f = level >= 1 && level <= 4 ? kFactor[level] : 0;
    const float k = static_cast<float>(f) * 0.003921569f;
    // The palette colour is scaled into the channel's range. For a maximum of 31, 255 becomes 31
    // and 128 becomes 15.
    const int colour[3] = {c.peRed * px.MaxR() / 255, c.peGreen * px.MaxG() / 255, c.peBlue * px.MaxB() / 255};
    // Tinted channel value -> result; green2: green as the fullscreen back buffer takes it.
    ChannelMap map;
    // green2 keeps twice the mapped green. At level 1 it keeps v + colour without the halving,
    // which is the value packed at the back buffer's green shift.
    int green2[256];
    for (int ch = 0; ch < 3; ++ch) {
        const float rest = (1.0f - k) * static_cast<float>(colour[ch]);
        for (int v = 0; v < 256; ++v) {
            // Level 1 averages with rounding down, so v 20 with colour 10 gives 15.
            const int o = level == 1 ? (v + colour[ch]) >> 1 : static_cast<int>(static_cast<float>(v) * k + rest);
            map.out[ch][v] = static_cast<std::uint8_t>(o);
            if (ch == 1) green2[v] = level == 1 ? v + colour[1] : o * 2;
        }
    }
    const CHANNELDATA& cd = px.Channels();
    // This is a copy, so the lambda packs with one fixed layout for the whole blit.
    const CHANNELDATA back = BackChannels;
    const bool full = px.FullscreenBack();
    ForEachPixel<T>(dl, sl, x, y, w, h, sx, sy, [&](T& d, T s) {
        if (skip && px.Transparent(s)) return;
        int r, g, b;
        px.Split(s, r, g, b);
        // The maps are indexed by the tinted values, and their 256-entry rows need those values to
        // stay within 0..255.
        px.Tint(r, g, b);
        if constexpr (sizeof(T) == 2) {
            if (full) {
                // The fullscreen back buffer packs without masking the channels and sets no alpha
                // bit.
                d = static_cast<T>(map.out[0][r] << back.nRShift | green2[g] << back.nGShift |
                                   map.out[2][b] << back.nBShift);
                return;
            }
            // Each mapped value is masked to its channel. nAMax & 1 sets only the lowest alpha
            // bit, and only for an odd nAMax; a format with no alpha (nAMax 0) gets nothing.
            d = static_cast<T>((map.out[0][r] & cd.nRMax) << cd.nRShift | (map.out[1][g] & cd.nGMax) << cd.nGShift |
                               (map.out[2][b] & cd.nBMax) << cd.nBShift | (cd.nAMax & 1) << cd.nAShift);
        } else {
            // The 32-bit output is always 8:8:8 with alpha 0xFF, whatever the channel data says.
            d = 0xFF000000u | static_cast<std::uint32_t>(map.out[0][r] << 16 | map.out[1][g] << 8 | map.out[2][b]);
        }
    });
}

// Every 16-bit DirectDraw pixel value through the channel maps, kept for
// the last maps used on the thread.
const std::uint16_t* PixelMap(const EffectPixels& px, const ChannelMap& map) {
    // The cache is keyed bytewise on the channel layout and the whole map. A change in either
    // rebuilds all 65536 entries; repeated blits with the same tint reuse the table.
    struct Cache {
        bool made = false;
        CHANNELDATA channels;
        ChannelMap map;
        std::vector<std::uint16_t> table;
    };
    // thread_local gives each thread its own table. The returned pointer reads this cache, so its
    // contents change when the same thread calls again with other channels or maps.
    thread_local Cache cache;
    const CHANNELDATA& c = px.Channels();
    if (!cache.made || std::memcmp(&cache.channels, &c, sizeof c) != 0 ||
        std::memcmp(&cache.map, &map, sizeof map) != 0) {
        cache.made = true;
        cache.channels = c;
        cache.map = map;
        cache.table.assign(65536, 0);
        // Every 16-bit value gets an entry, including bits outside the channels, so a kernel can
        // index by the raw pixel.
        for (std::uint32_t p = 0; p < 65536; ++p) {
            int r, g, b;
            px.Split(p, r, g, b);
            cache.table[p] = static_cast<std::uint16_t>(px.Pack(map.out[0][r], map.out[1][g], map.out[2][b], 0));
        }
    }
    return cache.table.data();
}

// DirectDraw colour change at 16 and 32 bits: level halvings towards the colour.
template <typename T>
void ColourDD(cSurfaceLock& dl, cSurfaceLock& sl, const EffectPixels px, int x, int y, int w, int h, int sx,
              int sy, bool skip, const PALETTEENTRY& c, int level) {
    const std::uint32_t transmit = TransmitPixel;
    const engine::ChannelScale scale(px);
    const int colour[3] = {c.peRed * 255 / px.MaxR(), c.peGreen * 255 / px.MaxG(), c.peBlue * 255 / px.MaxB()};
    ChannelMap map;
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v) {
            // The halvings run in the wider scale given by ChannelScale and narrow only once at
            // the end.
            int o = scale.Wide(ch, v);
            // The halvings settle after a few steps.
            for (int n = 0; n < level; ++n) {
                const int next = (o + colour[ch]) >> 1;
                // Once the average equals o, further steps change nothing, so the loop stops
                // early. Example: o 200 and colour 40 give 120, 80, 60 at level 3; o 41 gives 40
                // and then stops.
                if (next == o) break;
                o = next;
            }
            map.out[ch][v] = static_cast<std::uint8_t>(scale.Narrow(ch, o));
        }
    if (engine::EffectKernels()) {
        engine::RowsJob<T> job;
        if (!RowsOf(job, dl, sl, x, y, w, h, sx, sy, skip)) return;
        if constexpr (sizeof(T) == 2) {
            const CHANNELDATA& cd = px.Channels();
            const engine::Channel16 channels[3] = {{cd.nRShift, static_cast<std::uint32_t>(cd.nRMax)},
                                                   {cd.nGShift, static_cast<std::uint32_t>(cd.nGMax)},
                                                   {cd.nBShift, static_cast<std::uint32_t>(cd.nBMax)}};
            // A false return from TowardsRows means it did not take the job. The rows are then
            // mapped per whole pixel through the 65536-entry table, or through the per-channel
            // maps at 32 bits.
            if (!engine::TowardsRows(job, channels, map.out, colour, level)) engine::MapRows(job, PixelMap(px, map));
        } else if (!engine::TowardsRows(job, map.out, colour, level))
            engine::MapRows(job, map.out);
        return;
    }
    ForEachPixel<T>(dl, sl, x, y, w, h, sx, sy, [&](T& d, T s) {
        // Skipping compares the raw pixel with TransmitPixel, unlike the Direct3D path, which asks
        // px.Transparent.
        if (skip && s == transmit) return;
        int r, g, b;
        px.Split(s, r, g, b);
        d = static_cast<T>(px.Pack(map.out[0][r], map.out[1][g], map.out[2][b], d));
    });
}

// Direct3D software translucency: half and half.
template <typename T>
void HalfD3D(cSurfaceLock& dl, cSurfaceLock& sl, const EffectPixels px, int x, int y, int w, int h, int sx, int sy,
             bool skip) {
    const CHANNELDATA& back = BackChannels;
    const bool full = px.FullscreenBack();
    ForEachPixel<T>(dl, sl, x, y, w, h, sx, sy, [&](T& d, T s) {
        if (skip && px.Transparent(s)) return;
        if constexpr (sizeof(T) == 4) {
            // This averages each byte with rounding down and no carry between channels. Example:
            // bytes 0x81 and 0x03 give 0x40 + 0x01 + 0x01 = 0x42, which is 66, or (129 + 3) / 2.
            const std::uint32_t half = ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F) + (s & d & 0x010101);
            d = 0xFF000000u | half;
        } else {
            int r, g, b;
            px.Split(s, r, g, b);
            if (full) {
                const int dr = (d >> back.nRShift) & back.nRMax, dg = (d >> back.nGShift) & back.nGMax,
                          db = (d >> back.nBShift) & back.nBMax;
                // The destination is read in the back-buffer layout, and the source green is
                // doubled before the average. Example: g 10 and dg 30 give (20 + 30) >> 1 = 25.
                d = static_cast<T>(((r + dr) >> 1) << back.nRShift | ((2 * g + dg) >> 1) << back.nGShift |
                                   ((b + db) >> 1) << back.nBShift);
                return;
            }
            int dr, dg, db;
            px.Split(d, dr, dg, db);
            // Off the back buffer, both pixels split in the same layout and each channel is
            // averaged with rounding down.
            d = static_cast<T>(px.Pack((r + dr) >> 1, (g + dg) >> 1, (b + db) >> 1, d));
        }
    });
}

// DirectDraw translucency at 16 and 32 bits; a destination of the transmit
// colour takes the source.
template <typename T>
void HalfDD(cSurfaceLock& dl, cSurfaceLock& sl, const EffectPixels px, int x, int y, int w, int h, int sx, int sy,
            bool skip) {
    const std::uint32_t transmit = TransmitPixel;
    if (engine::EffectKernels()) {
        engine::RowsJob<T> job;
        if (!RowsOf(job, dl, sl, x, y, w, h, sx, sy, skip)) return;
        if constexpr (sizeof(T) == 2) {
            const CHANNELDATA& c = px.Channels();
            const engine::Channel16 channels[3] = {{c.nRShift, static_cast<std::uint32_t>(c.nRMax)},
                                                   {c.nGShift, static_cast<std::uint32_t>(c.nGMax)},
                                                   {c.nBShift, static_cast<std::uint32_t>(c.nBMax)}};
            // At 16 bits HalfRows may decline and fall through to the scalar loop. At 32 bits the
            // kernel always finishes the blit.
            if (engine::HalfRows(job, channels)) return;
        } else {
            engine::HalfRows(job);
            return;
        }
    }
    const engine::ChannelScale scale(px);
    ForEachPixel<T>(dl, sl, x, y, w, h, sx, sy, [&](T& d, T s) {
        if (skip && s == transmit) return;
        if constexpr (sizeof(T) == 4) {
            // A destination holding the transmit colour takes the source's low 24 bits whole and
            // keeps its own top byte.
            if (d == transmit) {
                d = (d & 0xFF000000u) | (s & 0x00FFFFFFu);
                return;
            }
            const std::uint32_t half = ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F) + (s & d & 0x010101);
            // Unlike HalfD3D, the destination's top byte is kept rather than forced to 0xFF.
            d = (d & 0xFF000000u) | half;
        } else {
            if (d == transmit) {
                d = s;
                return;
            }
            int r, g, b, dr, dg, db;
            px.Split(s, r, g, b);
            px.Split(d, dr, dg, db);
            // The averages are taken in the wide scale and narrowed afterwards, so the rounding
            // down happens at the wider precision.
            r = scale.Narrow(0, (scale.Wide(0, r) + scale.Wide(0, dr)) >> 1);
            g = scale.Narrow(1, (scale.Wide(1, g) + scale.Wide(1, dg)) >> 1);
            b = scale.Narrow(2, (scale.Wide(2, b) + scale.Wide(2, db)) >> 1);
            d = static_cast<T>(px.Pack(r, g, b, d));
        }
    });
}

// C++ division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ. Example: -7 / 2 gives q -3 with remainder -1, so the result is -4. b must not be zero;
// StepsInside checks d first.
long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Narrows [k0, k1] to the steps k with lo <= (a0 + k * d) >> 10 < hi, that is
// lo * 1024 <= a0 + k * d < hi * 1024; false when none are left.
bool StepsInside(long long a0, long long d, long long lo, long long hi, long long& k0, long long& k1) {
    const long long L = lo * 1024 - a0, H = hi * 1024 - a0;  // L <= k * d < H
    // With no step every k gives a0, so either the whole range stays or none of it does.
    if (d == 0) return L <= 0 && 0 < H && k0 <= k1;
    long long first, last;
    if (d > 0) {
        // Example: L -300, H 2048 and d 1000 give first 0 and last 2, and the steps 0, 1000 and
        // 2000 all lie in [-300, 2048).
        first = -FloorDiv(-L, d);      // ceil(L / d)
        last = FloorDiv(H - 1, d);     // k * d <= H - 1
    } else {
        // For a negative d the roles of the bounds swap. With d -1000 and the same L and H, first
        // is -2 and last is 0.
        first = -FloorDiv(H - 1, -d);  // k * (-d) >= -(H - 1)
        last = FloorDiv(-L, -d);       // k * (-d) <= -L
    }
    k0 = std::max(k0, first);
    k1 = std::min(k1, last);
    return k0 <= k1;
}

// Rotates the w x h source box by angle degrees about the pivot (px, py), which lands at (X, Y) in
// dst. The four corners are mapped forward to find a bounding box. Each destination pixel in that
// box is then mapped back with the negated angle in 10-bit fixed point. A source pixel is read
// only when it falls inside both the box and the source surface.
template <typename T>
void RotatePixels(cSurfaceLock& dl, cSurfaceLock& sl, int X, int Y, int w, int h, int px, int py, double angle,
                  int sx, int sy, bool skip) {
    // The cast truncates towards zero, so at 90 degrees S is 1024 and C is 0.
    const int S = static_cast<int>(std::sin(angle * kRotationDegree) * 1024);
    const int C = static_cast<int>(std::cos(angle * kRotationDegree) * 1024);
    long long xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // These are the corners as offsets from the pivot. The far edges are w - px - 1 and h - py -
    // 1, the last pixel inside the box.
    const long long cu[4] = {-px, w - px - 1LL, -px, w - px - 1LL}, cv[4] = {-py, -py, h - py - 1LL, h - py - 1LL};
    for (int k = 0; k < 4; ++k) {
        const long long tx = px + ((cu[k] * C - cv[k] * S) >> 10), ty = py + ((cu[k] * S + cv[k] * C) >> 10);
        if (k == 0 || tx < xmin) xmin = tx;
        if (k == 0 || tx > xmax) xmax = tx;
        if (k == 0 || ty < ymin) ymin = ty;
        if (k == 0 || ty > ymax) ymax = ty;
    }
    const int S2 = static_cast<int>(std::sin(-angle * kRotationDegree) * 1024);
    const int C2 = static_cast<int>(std::cos(-angle * kRotationDegree) * 1024);
    const std::uint32_t transmit = TransmitPixel;
    T* dst = static_cast<T*>(dl.Bits());
    const T* src = static_cast<const T*>(sl.Bits());
    const int dp = dl.Pitch(), sp = sl.Pitch();
    // The box's rows and columns whose destination lies inside dst.
    const int rx0 = static_cast<int>(std::max<long long>(xmin - 2, -static_cast<long long>(X) + px));
    const int rx1 = static_cast<int>(std::min<long long>(xmax + 1, dl.Width() - 1LL - X + px));
    const int ry0 = static_cast<int>(std::max<long long>(ymin - 2, -static_cast<long long>(Y) + py));
    const int ry1 = static_cast<int>(std::min<long long>(ymax + 1, dl.Height() - 1LL - Y + py));
    // The source offsets relative to sx and sy, kept inside both the w x h box and the source
    // surface. Example: sx -3 gives su0 3.
    const int su0 = std::max(0, -sx), su1 = std::min(w, sl.Width() - sx);
    const int sv0 = std::max(0, -sy), sv1 = std::min(h, sl.Height() - sy);
    if (engine::EffectKernels() && su0 < su1 && sv0 < sv1) {
        // Per row, the steps whose source lies inside: u and v are linear in
        // the step before the shift, so the bounds are two divisions.
        for (int ry = ry0; ry <= ry1; ++ry) {
            const long long dy = ry - py, dx = rx0 - px, last = rx1 - rx0;
            // a0 and b0 are the fixed-point source offsets from the pivot for column rx0. Each
            // step along the row adds C2 and S2.
            const long long a0 = dx * C2 - dy * S2, b0 = dx * S2 + dy * C2;
            long long k0 = 0, k1 = last;
            if (!StepsInside(a0, C2, su0 - px, su1 - px, k0, k1) || !StepsInside(b0, S2, sv0 - py, sv1 - py, k0, k1))
                continue;
            // base points at the pivot's source pixel, so the shifted a and b index it directly as
            // column and row offsets.
            T* drow = dst + static_cast<std::ptrdiff_t>(Y + dy) * dp + X - px + rx0;
            const T* base = src + static_cast<std::ptrdiff_t>(sy + py) * sp + sx + px;
            long long a = a0 + k0 * C2, b = b0 + k0 * S2;
            if constexpr (sizeof(T) > 1) {
                // RotateRow gets the source surface's first and past-the-end pointers along with
                // the row. A false return leaves the row to the scalar loop. 8-bit rows always use
                // the loop.
                if (engine::RotateRow(drow + k0, base, sp, a, b, C2, S2, k1 - k0 + 1, skip, transmit, src,
                                      src + static_cast<std::ptrdiff_t>(sl.Height()) * sp))
                    continue;
            }
            for (long long k = k0; k <= k1; ++k, a += C2, b += S2) {
                const T p = base[(b >> 10) * sp + (a >> 10)];
                const T old = drow[k];
                // Skipped pixels write back their old value, so the loop has no branch on the
                // store.
                drow[k] = skip && p == transmit ? old : p;
            }
        }
        return;
    }
    // Without kernels, or with an empty source range, each destination pixel is bounds-checked on
    // its own in int arithmetic.
    for (int ry = ry0; ry <= ry1; ++ry) {
        const int dy = ry - py, ty = Y + dy;
        T* drow = dst + static_cast<std::ptrdiff_t>(ty) * dp;
        int dx = rx0 - px;
        int a = dx * C2 - dy * S2, b = dx * S2 + dy * C2;
        for (int rx = rx0; rx <= rx1; ++rx, a += C2, b += S2) {
            const int u = px + (a >> 10), v = py + (b >> 10);
            if (u < su0 || u >= su1 || v < sv0 || v >= sv1) continue;
            const T p = src[static_cast<std::ptrdiff_t>(sy + v) * sp + sx + u];
            if (skip && p == transmit) continue;
            drow[X + rx - px] = p;
        }
    }
}

// 8-bit surfaces are rotated in software only when there is no Direct3D context.
bool DrawableDepth(int bpp) { return bpp == 16 || bpp == 32 || (bpp == 8 && !lpDTCon); }

}  // namespace

bool DDBltColor(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int mode,
                const PALETTEENTRY* palette, const BYTE*, int colour, int level, const DDTINT* tint) {
    // A null palette gives an all-zero colour. The unnamed byte table is never read. Mode 1 is the
    // only mode that skips transparent pixels.
    const PALETTEENTRY c = palette ? palette[colour & 0xFF] : PALETTEENTRY{};
    const bool skip = mode == 1;
    if (lpDTCon) {
        if (level <= 0 || !dst || !src) return true;
        int sw = w, sh = h;
        // This may change sx, sy, sw and sh. The quad uses all four, and the software fallback
        // below uses the changed sx and sy.
        DDMirrorOffset(src, sx, sy, sw, sh);
        DDSURFACEDATA *qd = dst, *qs = src;
        if (HardwarePath(qd, qs)) {
            // D3DTOP_BLENDFACTORALPHA gives texture times factor alpha plus colour times one minus
            // it, so f 128 is half and half. Levels above 4 give f 0, which is pure colour. Levels
            // below 1 already returned.
            static constexpr int kFactor[5] = {0, 128, 80, 48, 16};
            const DWORD f = level <= 4 ? static_cast<DWORD>(kFactor[level]) : 0;
            QuadVertex quad[4];
            PlainQuad(quad, qs, x, y, w, h, sx, sy, sw, sh, 0xFFFFFFFFu);
            DrawQuad(qd, qs, quad, [&] {
                lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, f << 24 | DWORD{c.peRed} << 16 |
                                                                  DWORD{c.peGreen} << 8 | c.peBlue);
                lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
                lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
                lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
                lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            });
            return true;
        }
        cSurfaceLock dl, sl;
        // A failed lock reports success here, while the DirectDraw branch below reports false.
        // Depths other than 16 and 32 draw nothing.
        if (!engine::LockPair(dl, dst, sl, src)) return true;
        const EffectPixels px(dl, tint);
        if (dl.Bpp() == 16)
            ColourD3D<std::uint16_t>(dl, sl, px, x, y, w, h, sx, sy, skip, c, level);
        else if (dl.Bpp() == 32)
            ColourD3D<std::uint32_t>(dl, sl, px, x, y, w, h, sx, sy, skip, c, level);
        return true;
    }
    // Negative levels get past this check, and the halving loops then run zero times.
    if (level == 0) return true;
    cSurfaceLock dl, sl;
    if (!engine::LockPair(dl, dst, sl, src)) return false;
    const EffectPixels px(dl, nullptr);
    if (dl.Bpp() == 8) {
        const std::uint32_t transmit = TransmitPixel;
        const BYTE k = static_cast<BYTE>(colour);
        ForEachPixel<std::uint8_t>(dl, sl, x, y, w, h, sx, sy, [&](std::uint8_t& d, std::uint8_t s) {
            if (skip && s == transmit) return;
            // Each pass looks up the current index against palette index k in a 256 x 256 table,
            // level times.
            for (int n = 0; n < level; ++n) s = ColorTable[s * 256 + k];
            d = s;
        });
    } else if (dl.Bpp() == 16) {
        ColourDD<std::uint16_t>(dl, sl, px, x, y, w, h, sx, sy, skip, c, level);
    } else if (dl.Bpp() == 32) {
        ColourDD<std::uint32_t>(dl, sl, px, x, y, w, h, sx, sy, skip, c, level);
    }
    return true;
}

bool DDBltAlpha(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int mode,
                const BYTE* table, int level) {
    // level reaches only the hardware quad. Every software path averages source and destination
    // equally.
    const bool skip = mode == 1;
    if (lpDTCon) {
        if (!dst || !src) return true;
        int sw = w, sh = h;
        DDMirrorOffset(src, sx, sy, sw, sh);
        DDSURFACEDATA *qd = dst, *qs = src;
        if (HardwarePath(qd, qs)) {
            QuadVertex quad[4];
            PlainQuad(quad, qs, x, y, w, h, sx, sy, sw, sh,
                      static_cast<D3DCOLOR>(255 - level) << 24 | 0xFFFFFFu);
            DrawQuad(qd, qs, quad, [] { engine::SetStage(D3DTOP_MODULATE, D3DTOP_MODULATE); });
            // This resets the alpha stage to the texture alone after the draw, so later quads are
            // not modulated by this diffuse.
            lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            return true;
        }
        cSurfaceLock dl, sl;
        if (!engine::LockPair(dl, dst, sl, src)) return true;
        const EffectPixels px(dl, nullptr);
        if (dl.Bpp() == 16)
            HalfD3D<std::uint16_t>(dl, sl, px, x, y, w, h, sx, sy, skip);
        else if (dl.Bpp() == 32)
            HalfD3D<std::uint32_t>(dl, sl, px, x, y, w, h, sx, sy, skip);
        return true;
    }
    cSurfaceLock dl, sl;
    if (!engine::LockPair(dl, dst, sl, src)) return false;
    const EffectPixels px(dl, nullptr);
    if (dl.Bpp() == 8) {
        const BYTE* t = table ? table : ColorTable;
        ForEachPixel<std::uint8_t>(dl, sl, x, y, w, h, sx, sy, [&](std::uint8_t& d, std::uint8_t s) {
            // At 8 bits the skipped source index is 0, not TransmitPixel. A destination index 0
            // takes the source; any other pair goes through the table.
            if (skip && s == 0) return;
            d = d == 0 ? s : t[d * 256 + s];
        });
    } else if (dl.Bpp() == 16) {
        HalfDD<std::uint16_t>(dl, sl, px, x, y, w, h, sx, sy, skip);
    } else if (dl.Bpp() == 32) {
        HalfDD<std::uint32_t>(dl, sl, px, x, y, w, h, sx, sy, skip);
    }
    return true;
}

bool DDBltHalf(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int mode,
               const BYTE* table) {
    // Level 128 gives a diffuse alpha of 127 on the hardware path; the software paths are already
    // half and half.
    return DDBltAlpha(dst, x, y, w, h, src, sx, sy, mode, table, 128);
}

bool DDBltRotate(DDSURFACEDATA* dst, int X, int Y, int w, int h, int px, int py, double angle, DDSURFACEDATA* src,
                 int sx, int sy, int mode) {
    if (lpDTCon) {
        if (!dst || !src) return true;
        // The mirror offset is applied to copies, so the software fallback still uses the caller's
        // sx and sy.
        int qx = sx, qy = sy, sw = w, sh = h;
        DDSURFACEDATA *qd = dst, *qs = src;
        DDMirrorOffset(src, qx, qy, sw, sh);
        if (HardwarePath(qd, qs)) {
            const float cs = static_cast<float>(std::cos(angle * kRotationDegree));
            const float sn = static_cast<float>(std::sin(angle * kRotationDegree));
            QuadVertex quad[4];
            // The positions from PlainQuad are overwritten below; only its texture coordinates and
            // diffuse are kept.
            PlainQuad(quad, qs, 0, 0, 0, 0, qx, qy, sw, sh, lpDTCon->Diffuse);
            // With angle 0, w 10 and px 5, the corners fall at X - 5.5 and X + 4.5.
            const float ox = static_cast<float>(X) - 0.5f + static_cast<float>(px - (w >> 1));
            const float oy = static_cast<float>(Y) - 0.5f + static_cast<float>(py - (h >> 1));
            // The corner order matches PlainQuad's strip order, so each position keeps its texture
            // coordinate.
            const int cu[4] = {-px, -px, w - px, w - px}, cv[4] = {-py, h - py, -py, h - py};
            for (int k = 0; k < 4; ++k) {
                const float u = static_cast<float>(cu[k]), v = static_cast<float>(cv[k]);
                quad[k].x = ox + u * cs - v * sn;
                quad[k].y = oy + u * sn + v * cs;
            }
            DrawQuad(qd, qs, quad, [] { engine::SetStage(lpDTCon->ColorOp, lpDTCon->AlphaOp); });
            return true;
        }
    }
    cSurfaceLock dl, sl;
    if (!engine::LockPair(dl, dst, sl, src)) return false;
    // An empty box draws nothing but still reports success once the lock has worked.
    if (!DrawableDepth(dl.Bpp()) || w <= 0 || h <= 0) return true;
    const bool skip = mode == 1;
    if (dl.Bpp() == 8)
        RotatePixels<std::uint8_t>(dl, sl, X, Y, w, h, px, py, angle, sx, sy, skip);
    else if (dl.Bpp() == 16)
        RotatePixels<std::uint16_t>(dl, sl, X, Y, w, h, px, py, angle, sx, sy, skip);
    else
        RotatePixels<std::uint32_t>(dl, sl, X, Y, w, h, px, py, angle, sx, sy, skip);
    return true;
}
