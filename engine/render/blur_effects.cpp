#include "engine/render/blur_effects.h"

#include <cmath>
#include <vector>

#include "engine/render/blur_kernel.h"

namespace {

using engine::EffectPixels;

// floor(s / c) by a multiplication, exact for s < 2^24 and c <= 2^16.
struct Divider {
    std::uint32_t count = 0;
    std::uint64_t factor = 0;
    std::uint32_t operator()(std::uint32_t s, std::uint32_t c) {
        if (c != count) {
            count = c;
            factor = (std::uint64_t{1} << 40) / c + 1;
        }
        return static_cast<std::uint32_t>((s * factor) >> 40);
    }
};

// Channel sums and the number of pixels counted.
struct Sums {
    std::uint32_t r = 0, g = 0, b = 0, n = 0;
};

// The range [first, last) of the rectangle's columns (or rows) that may be
// read from the source and written to the destination.
struct Ranges {
    int readFirst, readLast, writeFirst, writeLast;
    Ranges(int d, int s, int n, int dstSize, int srcSize)
        : readFirst(std::max(0, -s)), readLast(std::min(n, srcSize - s)) {
        writeFirst = std::max({readFirst, -d});
        writeLast = std::min(readLast, dstSize - d);
    }
};

engine::BlurFormat BlurFormatOf(const EffectPixels& px, bool skip) {
    engine::BlurFormat f;
    f.d3d = px.D3D();
    f.skip = skip;
    f.transmit = px.Transmit();
    if (px.Bpp() == 16) {
        const CHANNELDATA& c = px.Channels();
        f.rShift = c.nRShift, f.gShift = c.nGShift, f.bShift = c.nBShift;
        f.rMax = static_cast<std::uint32_t>(c.nRMax), f.gMax = static_cast<std::uint32_t>(c.nGMax);
        f.bMax = static_cast<std::uint32_t>(c.nBMax);
        if (px.D3D()) f.alphaBit = static_cast<std::uint32_t>((c.nAMax & 1) << c.nAShift);
    }
    if (px.Tinted()) {
        f.tint = true;
        f.tintR = static_cast<std::uint32_t>(px.TintR()), f.tintG = static_cast<std::uint32_t>(px.TintG());
        f.tintB = static_cast<std::uint32_t>(px.TintB());
    }
    return f;
}

template <typename T>
void BlurPixels(cSurfaceLock& dl, cSurfaceLock& sl, const EffectPixels px, int x, int y, int w, int h, int rx,
                int ry, int sx, int sy, bool skip) {
    const Ranges cols(x, sx, w, dl.Width(), sl.Width()), rows(y, sy, h, dl.Height(), sl.Height());
    if (cols.writeFirst >= cols.writeLast || rows.writeFirst >= rows.writeLast) return;
    const T* src = static_cast<const T*>(sl.Bits()) + static_cast<std::ptrdiff_t>(sy) * sl.Pitch() + sx;
    T* dst = static_cast<T*>(dl.Bits()) + static_cast<std::ptrdiff_t>(y) * dl.Pitch() + x;
    const int sp = sl.Pitch(), dp = dl.Pitch();
    const std::uint32_t maxWindow = static_cast<std::uint32_t>(std::min<long long>(4LL * rx * ry, 0x7FFFFFFF));
    const bool fastDivide = maxWindow <= 65536;
    if (engine::EffectKernels() && !px.FullscreenBack() && engine::BlurKernelFits(maxWindow)) {
        engine::BlurJob<T> job{src, dst, sp, dp, cols.readFirst, cols.readLast, cols.writeFirst, cols.writeLast,
                               rows.readFirst, rows.readLast, rows.writeFirst, rows.writeLast, rx, ry, BlurFormatOf(px, skip)};
        engine::BlurRows(job);
        return;
    }
    // Column sums over the window's rows, and their prefix sums along the row.
    std::vector<Sums> column(static_cast<std::size_t>(cols.readLast)), prefix(static_cast<std::size_t>(cols.readLast) + 1);
    auto addRow = [&](int j, int sign) {
        const T* row = src + static_cast<std::ptrdiff_t>(j) * sp;
        for (int i = cols.readFirst; i < cols.readLast; ++i) {
            const std::uint32_t p = row[i];
            if (skip && px.Transparent(p)) continue;
            int r, g, b;
            px.Split(p, r, g, b);
            Sums& s = column[static_cast<std::size_t>(i)];
            s.r += static_cast<std::uint32_t>(sign * r);
            s.g += static_cast<std::uint32_t>(sign * g);
            s.b += static_cast<std::uint32_t>(sign * b);
            s.n += static_cast<std::uint32_t>(sign);
        }
    };
    Divider divide;
    auto div = [&](std::uint32_t s, std::uint32_t n) { return static_cast<int>(fastDivide ? divide(s, n) : s / n); };
    int lo = std::max(rows.writeFirst - ry, rows.readFirst), hi = lo;
    for (int j = rows.writeFirst; j < rows.writeLast; ++j) {
        const int newLo = std::max(j - ry, rows.readFirst), newHi = std::min(j + ry, rows.readLast);
        for (; hi < newHi; ++hi) addRow(hi, 1);
        for (; lo < newLo; ++lo) addRow(lo, -1);
        Sums run;
        prefix[static_cast<std::size_t>(cols.readFirst)] = run;
        for (int i = cols.readFirst; i < cols.readLast; ++i) {
            const Sums& c = column[static_cast<std::size_t>(i)];
            run.r += c.r, run.g += c.g, run.b += c.b, run.n += c.n;
            prefix[static_cast<std::size_t>(i) + 1] = run;
        }
        const T* srow = src + static_cast<std::ptrdiff_t>(j) * sp;
        T* drow = dst + static_cast<std::ptrdiff_t>(j) * dp;
        for (int i = cols.writeFirst; i < cols.writeLast; ++i) {
            if (skip && px.Transparent(srow[i])) continue;
            const Sums& a = prefix[static_cast<std::size_t>(std::max(i - rx, cols.readFirst))];
            const Sums& b = prefix[static_cast<std::size_t>(std::min(i + rx, cols.readLast))];
            const std::uint32_t n = b.n - a.n;
            if (n == 0) continue;
            int r = div(b.r - a.r, n), g = div(b.g - a.g, n), bl = div(b.b - a.b, n);
            px.Tint(r, g, bl);
            drow[i] = static_cast<T>(px.Pack(r, g, bl, drow[i]));
        }
    }
}

template <typename T>
void WriteBlock(T* dst, int dp, int i0, int i1, int j0, int j1, T value) {
    for (int j = j0; j < j1; ++j) {
        T* row = dst + static_cast<std::ptrdiff_t>(j) * dp;
        for (int i = i0; i < i1; ++i) row[i] = value;
    }
}

// Under Direct3D and DirectDraw 8 bits each block takes its top-left source
// pixel; DirectDraw 16 and 32 bits average the block.
template <typename T>
void MosaicPixels(cSurfaceLock& dl, cSurfaceLock& sl, const EffectPixels px, int x, int y, int w, int h, int size,
                  int sx, int sy, bool skip) {
    const Ranges cols(x, sx, w, dl.Width(), sl.Width()), rows(y, sy, h, dl.Height(), sl.Height());
    const T* src = static_cast<const T*>(sl.Bits()) + static_cast<std::ptrdiff_t>(sy) * sl.Pitch() + sx;
    T* dst = static_cast<T*>(dl.Bits()) + static_cast<std::ptrdiff_t>(y) * dl.Pitch() + x;
    const int sp = sl.Pitch(), dp = dl.Pitch();
    const bool average = !px.D3D() && sizeof(T) > 1;
    const engine::ChannelScale scale(px);
    const std::uint32_t transmit = TransmitPixel;
    // Only the blocks that reach into the destination.
    const int jEnd = std::min(h, dl.Height() - y), iEnd = std::min(w, dl.Width() - x);
    for (int j0 = std::max(0, -y) / size * size; j0 < jEnd; j0 += size) {
        const int j1 = std::min(j0 + size, h);
        const int wj0 = std::max(j0, std::max(0, -y)), wj1 = std::min(j1, dl.Height() - y);
        for (int i0 = std::max(0, -x) / size * size; i0 < iEnd; i0 += size) {
            const int i1 = std::min(i0 + size, w);
            const int wi0 = std::max(i0, std::max(0, -x)), wi1 = std::min(i1, dl.Width() - x);
            if (wi0 >= wi1 || wj0 >= wj1) continue;
            if (!average) {
                if (i0 < cols.readFirst || i0 >= cols.readLast || j0 < rows.readFirst || j0 >= rows.readLast)
                    continue;
                const std::uint32_t p = src[static_cast<std::ptrdiff_t>(j0) * sp + i0];
                if (skip && px.Transparent(p)) continue;
                std::uint32_t value = px.Copy(p);
                if (px.D3D() && sizeof(T) == 4) value |= 0xFF000000u;
                WriteBlock<T>(dst, dp, wi0, wi1, wj0, wj1, static_cast<T>(value));
                continue;
            }
            std::uint32_t sr = 0, sg = 0, sb = 0, n = 0;
            const int ri0 = std::max(i0, cols.readFirst), ri1 = std::min(i1, cols.readLast);
            const int rj0 = std::max(j0, rows.readFirst), rj1 = std::min(j1, rows.readLast);
            for (int j = rj0; j < rj1; ++j) {
                const T* row = src + static_cast<std::ptrdiff_t>(j) * sp;
                for (int i = ri0; i < ri1; ++i) {
                    const std::uint32_t p = row[i];
                    if (skip && p == transmit) continue;
                    int r, g, b;
                    px.Split(p, r, g, b);
                    r = scale.Wide(0, r), g = scale.Wide(1, g), b = scale.Wide(2, b);
                    sr += static_cast<std::uint32_t>(r), sg += static_cast<std::uint32_t>(g);
                    sb += static_cast<std::uint32_t>(b), ++n;
                }
            }
            if (n == 0) continue;
            int r = static_cast<int>(sr / n), g = static_cast<int>(sg / n), b = static_cast<int>(sb / n);
            if constexpr (sizeof(T) == 2) {
                r = scale.Narrow(0, r), g = scale.Narrow(1, g), b = scale.Narrow(2, b);
                const std::uint32_t value = px.Pack(r, g, b, 0);
                if (skip && value == transmit) continue;
                WriteBlock<T>(dst, dp, wi0, wi1, wj0, wj1, static_cast<T>(value));
            } else {
                const std::uint32_t rgb = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
                if (skip && rgb == transmit) continue;
                for (int j = wj0; j < wj1; ++j) {
                    T* row = dst + static_cast<std::ptrdiff_t>(j) * dp;
                    for (int i = wi0; i < wi1; ++i) row[i] = (row[i] & 0xFF000000u) | rgb;
                }
            }
        }
    }
}

// trunc(u * distance / q + 0.5) as extended precision gives it: computed in
// double, and again in long double only where the double result lies next to
// a whole number.
inline int LensOffset(int u, int distance, double q, long long q2) {
    const double t = static_cast<double>(u) * distance / q + 0.5;
    const int k = static_cast<int>(t);
    const double frac = std::fabs(t - k);
    if (frac > 1e-9 && frac < 1.0 - 1e-9) return k;
    const long double ql = std::sqrt(static_cast<long double>(q2));
    return static_cast<int>(static_cast<long double>(u) * distance / ql + 0.5L);
}

template <typename T>
void LensPixels(cSurfaceLock& dl, cSurfaceLock& sl, const EffectPixels px, int cx, int cy, int radius,
                int distance, int L, int scx, int scy, bool skip, bool clear) {
    T* dst = static_cast<T*>(dl.Bits());
    const T* src = static_cast<const T*>(sl.Bits());
    const int dp = dl.Pitch(), sp = sl.Pitch(), dw = dl.Width(), dh = dl.Height(), sw = sl.Width(), sh = sl.Height();
    const long long r2 = static_cast<long long>(radius) * radius, l2 = static_cast<long long>(L) * L;
    const bool d3d = px.D3D();
    // Offsets whose destination lies inside dst.
    const int v0 = static_cast<int>(std::max<long long>(-radius, -static_cast<long long>(cy)));
    const int v1 = static_cast<int>(std::min<long long>(radius, static_cast<long long>(dh) - 1 - cy));
    const int u0 = static_cast<int>(std::max<long long>(-radius, -static_cast<long long>(cx)));
    const int u1 = static_cast<int>(std::min<long long>(radius, static_cast<long long>(dw) - 1 - cx));
    for (int v = v0; v <= v1; ++v) {
        const int ty = cy + v;
        T* drow = dst + static_cast<std::ptrdiff_t>(ty) * dp;
        const long long v2 = static_cast<long long>(v) * v;
        for (int u = u0; u <= u1; ++u) {
            const int tx = cx + u;
            const long long e2 = v2 + static_cast<long long>(u) * u;
            if (e2 > r2) {
                if (clear) drow[tx] = 0;
                continue;
            }
            int su = u, sv = v;
            if (l2 != e2) {
                const double q = std::sqrt(static_cast<double>(l2 - e2));
                su = LensOffset(u, distance, q, l2 - e2);
                sv = LensOffset(v, distance, q, l2 - e2);
            }
            const int fx = scx + su, fy = scy + sv;
            if (fx < 0 || fx >= sw || fy < 0 || fy >= sh) {
                if (clear) drow[tx] = 0;
                continue;
            }
            const std::uint32_t p = src[static_cast<std::ptrdiff_t>(fy) * sp + fx];
            if ((skip || !d3d) && px.Transparent(p)) {
                if (clear) drow[tx] = 0;
                continue;
            }
            drow[tx] = static_cast<T>(px.Copy(p));
        }
    }
}

// Both locks at a depth the effect draws; depth 0 when there is nothing to draw.
bool Drawable(const cSurfaceLock& dl, bool eightBits) {
    const int bpp = dl.Bpp();
    return bpp == 16 || bpp == 32 || (bpp == 8 && eightBits && !lpDTCon);
}

}  // namespace

bool DDBltBlur(DDSURFACEDATA* dst, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* src, int sx, int sy,
               int mode, const DDTINT* tint) {
    if (rx == 0 || ry == 0) return true;
    cSurfaceLock dl, sl;
    if (!engine::LockPair(dl, dst, sl, src)) return false;
    // Negative radii give empty windows.
    if (rx < 0 || ry < 0 || w <= 0 || h <= 0 || !Drawable(dl, false)) return true;
    const EffectPixels px(dl, tint);
    if (dl.Bpp() == 16)
        BlurPixels<std::uint16_t>(dl, sl, px, x, y, w, h, rx, ry, sx, sy, mode == 1);
    else
        BlurPixels<std::uint32_t>(dl, sl, px, x, y, w, h, rx, ry, sx, sy, mode == 1);
    return true;
}

bool DDBltMosaic(DDSURFACEDATA* dst, int x, int y, int w, int h, int size, DDSURFACEDATA* src, int sx, int sy,
                 int mode, const DDTINT* tint) {
    if (size == 0) return true;
    cSurfaceLock dl, sl;
    if (!engine::LockPair(dl, dst, sl, src)) return false;
    // A negative size would never advance.
    if (size < 0 || w <= 0 || h <= 0 || !Drawable(dl, true)) return true;
    const EffectPixels px(dl, tint);
    if (dl.Bpp() == 8)
        MosaicPixels<std::uint8_t>(dl, sl, px, x, y, w, h, size, sx, sy, mode == 1);
    else if (dl.Bpp() == 16)
        MosaicPixels<std::uint16_t>(dl, sl, px, x, y, w, h, size, sx, sy, mode == 1);
    else
        MosaicPixels<std::uint32_t>(dl, sl, px, x, y, w, h, size, sx, sy, mode == 1);
    return true;
}

bool DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int radius, int distance, DDSURFACEDATA* src, int scx, int scy,
               int mode, int clear, const DDTINT* tint) {
    if (radius < 0 || distance < 0) return false;
    const int L = static_cast<int>(std::sqrt(static_cast<double>(distance) * distance +
                                             static_cast<double>(radius) * radius));
    if (L <= distance) return false;
    cSurfaceLock dl, sl;
    if (!engine::LockPair(dl, dst, sl, src)) return false;
    if (!Drawable(dl, true)) return true;
    const EffectPixels px(dl, tint);
    const bool zero = clear != 0 && px.D3D() && dl.Bpp() == 32;
    if (dl.Bpp() == 8)
        LensPixels<std::uint8_t>(dl, sl, px, cx, cy, radius, distance, L, scx, scy, mode == 1, false);
    else if (dl.Bpp() == 16)
        LensPixels<std::uint16_t>(dl, sl, px, cx, cy, radius, distance, L, scx, scy, mode == 1, false);
    else
        LensPixels<std::uint32_t>(dl, sl, px, cx, cy, radius, distance, L, scx, scy, mode == 1, zero);
    return true;
}
