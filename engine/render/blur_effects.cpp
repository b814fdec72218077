#include "engine/render/blur_effects.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/render/blur_kernel.h"
#include "engine/render/blur_narrow_kernel.h"
#include "engine/render/colour_kernels.h"
#include "engine/render/lens_kernel.h"
#include "engine/render/mosaic_kernel.h"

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

// Divider's quotients for counts that vary from block to block (blocks cut by
// transparent pixels): a factor kept per count up to 4096.
class Divisors {
public:
    std::uint32_t operator()(std::uint32_t s, std::uint32_t c) {
        if (c >= kCounts) return m_Other(s, c);
        std::uint64_t& f = m_Factor[c];
        if (f == 0) f = (std::uint64_t{1} << 40) / c + 1;
        return static_cast<std::uint32_t>((s * f) >> 40);
    }

private:
    static constexpr std::uint32_t kCounts = 4097;
    std::vector<std::uint64_t> m_Factor = std::vector<std::uint64_t>(kCounts, 0);
    Divider m_Other;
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
        if (engine::BlurNarrowFits(rx, ry))
            engine::BlurRowsNarrow(job);
        else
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

// Sets n values from at to v by whole 16-byte stores, which may write up to
// 15 bytes past the run: the caller has that room, and runs are written left
// to right.
template <typename T>
[[gnu::always_inline]] inline void SplatRun(T* at, int n, T v) {
    typedef T V __attribute__((vector_size(16)));
    const V splat = V{} + v;
    for (int k = 0; k < n; k += static_cast<int>(16 / sizeof(T))) std::memcpy(at + k, &splat, sizeof splat);
}

template <typename T>
void WriteBlock(T* dst, int dp, int i0, int i1, int j0, int j1, T value) {
    for (int j = j0; j < j1; ++j) {
        T* row = dst + static_cast<std::ptrdiff_t>(j) * dp;
        for (int i = i0; i < i1; ++i) row[i] = value;
    }
}

// What one mosaic block := the average of its n widened samples stores: at
// 16 bits the pixel; at 32 bits the colour under each pixel's own alpha byte.
// False for a block that comes out as the transmit colour when those are
// skipped.
template <typename T>
[[gnu::always_inline]] inline bool PackAverage(int r, int g, int b, const EffectPixels& px,
                                               const engine::ChannelScale& scale, bool skip, std::uint32_t transmit,
                                               std::uint32_t& value) {
    if constexpr (sizeof(T) == 2) {
        r = scale.Narrow(0, r), g = scale.Narrow(1, g), b = scale.Narrow(2, b);
        value = px.Pack(r, g, b, 0);
    } else {
        value = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    }
    return !(skip && value == transmit);
}

template <typename T>
[[gnu::always_inline]] inline bool AverageValue(std::uint32_t sr, std::uint32_t sg, std::uint32_t sb, std::uint32_t n,
                                                const EffectPixels& px, const engine::ChannelScale& scale, bool skip,
                                                std::uint32_t transmit, Divisors* divide, std::uint32_t& value) {
    int r, g, b;
    // Channel sums are at most 255 n: below 2^24 while n <= 2^16.
    if (divide && n <= 65536) {
        r = static_cast<int>((*divide)(sr, n)), g = static_cast<int>((*divide)(sg, n));
        b = static_cast<int>((*divide)(sb, n));
    } else {
        r = static_cast<int>(sr / n), g = static_cast<int>(sg / n), b = static_cast<int>(sb / n);
    }
    return PackAverage<T>(r, g, b, px, scale, skip, transmit, value);
}

template <typename T>
void WriteAverage(T* dst, int dp, int wi0, int wi1, int wj0, int wj1, std::uint32_t sr, std::uint32_t sg,
                  std::uint32_t sb, std::uint32_t n, const EffectPixels& px, const engine::ChannelScale& scale,
                  bool skip, std::uint32_t transmit) {
    std::uint32_t value;
    if (!AverageValue<T>(sr, sg, sb, n, px, scale, skip, transmit, nullptr, value)) return;
    if constexpr (sizeof(T) == 2) {
        WriteBlock<T>(dst, dp, wi0, wi1, wj0, wj1, static_cast<T>(value));
    } else {
        for (int j = wj0; j < wj1; ++j) {
            T* row = dst + static_cast<std::ptrdiff_t>(j) * dp;
            for (int i = wi0; i < wi1; ++i) row[i] = (row[i] & 0xFF000000u) | value;
        }
    }
}

// The channel reading and widening of the mosaic's sums; false where the
// kernel does not take the layout.
bool WideChannelsOf(const EffectPixels& px, bool skip, engine::WideChannels& wc) {
    wc.skip = skip;
    wc.transmit = px.Transmit();
    if (px.Bpp() != 16) {
        for (int c = 0; c < 3; ++c) wc.shift[c] = 16 - 8 * c, wc.max[c] = 255, wc.mul[c] = 1, wc.mulShift[c] = 0;
        return true;
    }
    const CHANNELDATA& cd = px.Channels();
    const int shift[3] = {cd.nRShift, cd.nGShift, cd.nBShift}, max[3] = {cd.nRMax, cd.nGMax, cd.nBMax};
    for (int c = 0; c < 3; ++c) {
        if (max[c] < 1 || max[c] > 255) return false;
        wc.shift[c] = shift[c], wc.max[c] = static_cast<std::uint32_t>(max[c]);
        if (!engine::WideMultiplier(wc.max[c], wc.mul[c], wc.mulShift[c])) return false;
    }
    engine::FindLanes16(wc);
    return true;
}

// The DirectDraw mosaic at 16 and 32 bits: each band of block rows sums its
// columns' widened channels once, each block adds its columns, and the band's
// rows are written from one row of block values.
template <typename T>
void MosaicAverage(cSurfaceLock& dl, const T* src, T* dst, int sp, int dp, const EffectPixels& px, const Ranges& cols,
                   const Ranges& rows, int x, int y, int w, int h, int jEnd, int iEnd, int size, bool skip,
                   const engine::WideChannels& wc) {
    const engine::ChannelScale scale(px);
    const std::uint32_t transmit = TransmitPixel;
    const int iFirst = std::max(0, -x) / size * size;
    if (iFirst >= iEnd) return;
    const long long lastBlock = iFirst + static_cast<long long>(iEnd - 1 - iFirst) / size * size;
    const int cA = std::max(cols.readFirst, iFirst);
    const int cB = static_cast<int>(std::min<long long>(cols.readLast, std::min<long long>(lastBlock + size, w)));
    const int span = std::max(0, cB - cA);
    const std::size_t stride = static_cast<std::size_t>(span) + 8;
    std::vector<std::uint32_t> store(4 * stride);
    const engine::ColumnSums sums{{store.data(), store.data() + stride, store.data() + 2 * stride, store.data() + 3 * stride}};
    // For the blocks cut by the edges; made on first use.
    std::optional<Divisors> divide;
    // Blocks [bLo, bHi) lie wholly inside the summed columns: the kernel
    // averages them.
    const int bLo = (cA - iFirst + size - 1) / size;
    const int bHi = std::max(bLo, cB >= iFirst ? (cB - iFirst) / size : bLo);
    std::vector<std::uint32_t> averages(static_cast<std::size_t>(bHi - bLo));
    // One band's row as written: each column (from lo) keeps the bits of
    // keep and gets those of value (a block not drawn keeps everything).
    const int lo = std::max(0, -x);
    if (lo >= iEnd) return;
    const std::size_t columns = static_cast<std::size_t>(iEnd - lo);
    // Block runs are written in whole vectors: room for one past the row.
    std::vector<T> keep(columns), value(columns + 16 / sizeof(T));
    const T kept = sizeof(T) == 2 ? T{0} : static_cast<T>(0xFF000000u);
    std::vector<std::uint8_t> drawnAt(static_cast<std::size_t>((iEnd - iFirst + size - 1) / size));
    for (int j0 = std::max(0, -y) / size * size; j0 < jEnd; j0 += size) {
        const int j1 = std::min(j0 + size, h);
        const int wj0 = std::max(j0, std::max(0, -y)), wj1 = std::min(j1, dl.Height() - y);
        if (wj0 >= wj1) continue;
        bool whole = true;
        const int rj0 = std::max(j0, rows.readFirst), rj1 = std::min(j1, rows.readLast);
        if (span > 0 && rj0 < rj1)
            engine::SumRows(src + static_cast<std::ptrdiff_t>(rj0) * sp + cA, sp, rj1 - rj0, span, wc, sums);
        else
            std::fill(store.begin(), store.end(), 0u);
        if (bLo < bHi) engine::AverageBlocks(sums, iFirst + bLo * size - cA, size, bHi - bLo, averages.data());
        for (int i0 = iFirst, b = 0; i0 < iEnd; i0 += size, ++b) {
            const int i1 = std::min(i0 + size, w);
            const int wi0 = std::max(i0, std::max(0, -x)), wi1 = std::min(i1, dl.Width() - x);
            if (wi0 >= wi1) continue;
            std::uint32_t v = 0;
            bool drawn;
            if (b >= bLo && b < bHi) {
                const std::uint32_t a = averages[static_cast<std::size_t>(b - bLo)];
                drawn = a != engine::kNoAverage &&
                        PackAverage<T>(static_cast<int>(a >> 16), static_cast<int>(a >> 8 & 0xFF),
                                       static_cast<int>(a & 0xFF), px, scale, skip, transmit, v);
            } else {
                const int ri0 = std::max(i0, cols.readFirst), ri1 = std::min(i1, cols.readLast);
                std::uint32_t sr = 0, sg = 0, sb = 0, n = 0;
                for (int i = ri0; i < ri1; ++i) {
                    const std::size_t k = static_cast<std::size_t>(i - cA);
                    sr += sums.sum[0][k], sg += sums.sum[1][k], sb += sums.sum[2][k], n += sums.sum[3][k];
                }
                if (!divide) divide.emplace();
                drawn = n != 0 && AverageValue<T>(sr, sg, sb, n, px, scale, skip, transmit, &*divide, v);
            }
            whole = whole && drawn;
            drawnAt[static_cast<std::size_t>(b)] = drawn;
            SplatRun(value.data() + (wi0 - lo), wi1 - wi0, drawn ? static_cast<T>(v) : T{0});
        }
        const T* k = keep.data();
        const T* v = value.data();
        const int count = static_cast<int>(columns);
        if (whole) {
            // Every pixel of the band's rows is replaced (at 32 bits, all but its top byte).
            for (int j = wj0; j < wj1; ++j) {
                T* row = dst + static_cast<std::ptrdiff_t>(j) * dp + lo;
                if constexpr (sizeof(T) == 2)
                    std::memcpy(row, v, columns * sizeof(T));
                else
                    for (int i = 0; i < count; ++i) row[i] = (row[i] & kept) | v[i];
            }
            continue;
        }
        for (int i0 = iFirst, b = 0; i0 < iEnd; i0 += size, ++b) {
            const int wi0 = std::max(i0, lo), wi1 = std::min(std::min(i0 + size, w), dl.Width() - x);
            if (wi0 < wi1)
                std::fill(keep.begin() + (wi0 - lo), keep.begin() + (wi1 - lo),
                          drawnAt[static_cast<std::size_t>(b)] ? kept : static_cast<T>(~T{0}));
        }
        for (int j = wj0; j < wj1; ++j) {
            T* row = dst + static_cast<std::ptrdiff_t>(j) * dp + lo;
            for (int i = 0; i < count; ++i) row[i] = static_cast<T>((row[i] & k[i]) | v[i]);
        }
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
    if constexpr (sizeof(T) > 1) {
        engine::WideChannels wc;
        if (average && engine::EffectKernels() && size <= 4096 && WideChannelsOf(px, skip, wc)) {
            MosaicAverage<T>(dl, src, dst, sp, dp, px, cols, rows, x, y, w, h, jEnd, iEnd, size, skip, wc);
            return;
        }
    }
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
            WriteAverage<T>(dst, dp, wi0, wi1, wj0, wj1, sr, sg, sb, n, px, scale, skip, transmit);
        }
    }
}

// trunc(t + 0.5) for t = u * distance / q as extended precision gives it:
// computed in double, and again in long double only where the double result
// lies next to a whole number.
inline int RoundOffset(double t, int u, int distance, long long q2) {
    const double h = t + 0.5;
    const int k = static_cast<int>(h);
    const double frac = std::fabs(h - k);
    if (frac > 1e-9 && frac < 1.0 - 1e-9) return k;
    const long double ql = std::sqrt(static_cast<long double>(q2));
    return static_cast<int>(static_cast<long double>(u) * distance / ql + 0.5L);
}

inline int LensOffset(int u, int distance, double q, long long q2) {
    return RoundOffset(static_cast<double>(u) * distance / q, u, distance, q2);
}

// The source offsets of the lens for one quadrant of offsets a, b >= 0 with
// a^2 + b^2 <= radius^2, each for +a and -a (+b and -b): the image of an
// offset depends only on it and on the distance from the centre. Kept for the
// last lens drawn on the thread; offsets too large for the table are
// computed where they are used. Each of the four offsets u+, u-, v+, v- has
// its own plane, rows by b, so a row's offsets of one kind lie together.
class LensTable {
public:
    static constexpr std::int16_t kLarge = INT16_MIN;

    // Offset kind (0 u+, 1 u-, 2 v+, 3 v-) of (a, b) for a = 0, 1, ...
    const std::int16_t* Row(int kind, int b) const {
        return &m_Cells[(static_cast<std::size_t>(kind) * m_Side + static_cast<std::size_t>(b)) * m_Side];
    }

    static const LensTable& For(int radius, int distance, int L, int side) {
        thread_local LensTable table;
        if (table.m_Radius != radius || table.m_Distance != distance || table.m_L != L ||
            table.m_Side < static_cast<std::size_t>(side))
            table.Make(radius, distance, L, side);
        return table;
    }

private:
    static std::int16_t Narrow(int v) { return v > INT16_MIN && v <= INT16_MAX ? static_cast<std::int16_t>(v) : kLarge; }

    void Make(int radius, int distance, int L, int side) {
        m_Radius = radius, m_Distance = distance, m_L = L, m_Side = static_cast<std::size_t>(side);
        m_Cells.assign(4 * m_Side * m_Side, 0);
        const std::size_t plane = m_Side * m_Side;
        const long long r2 = static_cast<long long>(radius) * radius, l2 = static_cast<long long>(L) * L;
        for (int b = 0; b < side; ++b)
            for (int a = 0; a < side; ++a) {
                const long long e2 = static_cast<long long>(a) * a + static_cast<long long>(b) * b;
                if (e2 > r2) break;
                std::int16_t* c = &m_Cells[static_cast<std::size_t>(b) * m_Side + static_cast<std::size_t>(a)];
                if (l2 == e2) {
                    c[0] = Narrow(a), c[plane] = Narrow(-a), c[2 * plane] = Narrow(b), c[3 * plane] = Narrow(-b);
                    continue;
                }
                const double q = std::sqrt(static_cast<double>(l2 - e2));
                const double tu = static_cast<double>(a) * distance / q, tv = static_cast<double>(b) * distance / q;
                c[0] = Narrow(RoundOffset(tu, a, distance, l2 - e2));
                c[plane] = Narrow(RoundOffset(-tu, -a, distance, l2 - e2));
                c[2 * plane] = Narrow(RoundOffset(tv, b, distance, l2 - e2));
                c[3 * plane] = Narrow(RoundOffset(-tv, -b, distance, l2 - e2));
            }
    }

    int m_Radius = -1, m_Distance = -1, m_L = -1;
    std::size_t m_Side = 0;
    std::vector<std::int16_t> m_Cells;
};

// One pixel of the lens inside the disc with its offsets computed.
template <typename T>
void LensPixel(T& out, const T* src, int sp, int sw, int sh, const EffectPixels& px, int u, int v, int scx, int scy,
               int distance, long long l2, bool anyKey, bool clear) {
    const long long e2 = static_cast<long long>(u) * u + static_cast<long long>(v) * v;
    int su = u, sv = v;
    if (l2 != e2) {
        const double q = std::sqrt(static_cast<double>(l2 - e2));
        su = LensOffset(u, distance, q, l2 - e2);
        sv = LensOffset(v, distance, q, l2 - e2);
    }
    const int fx = scx + su, fy = scy + sv;
    if (fx < 0 || fx >= sw || fy < 0 || fy >= sh) {
        if (clear) out = 0;
        return;
    }
    const std::uint32_t p = src[static_cast<std::ptrdiff_t>(fy) * sp + fx];
    if (anyKey && px.Transparent(p)) {
        if (clear) out = 0;
        return;
    }
    out = static_cast<T>(px.Copy(p));
}

// The lens over the columns from..to of one row by table: us[|u|] and
// vs[|u|] are the offsets of (u, v).
template <typename T>
void LensRun(T* drow, const std::int16_t* us, const std::int16_t* vs, int from, int to, int sign, const T* src, int sp,
             int sw, int sh, const EffectPixels& px, int v, int scx, int scy, int distance, long long l2, bool anyKey,
             bool clear) {
    const std::uint32_t transmit = px.Transmit();
    // 0 none, 1 the transmit value, 2 Direct3D 16-bit alpha, 3 Direct3D 32-bit alpha.
    const int key = !anyKey ? 0 : !px.D3D() ? 1 : sizeof(T) == 2 ? 2 : 3;
    const engine::LensRunJob job{us, vs, sign, sp, sw, sh, scx, scy, key, transmit, clear, LensTable::kLarge};
    for (int u = from; u <= to; ++u) {
        // Groups of eight where they go whole; what they leave, pixel by pixel.
        if constexpr (sizeof(T) > 1) {
            u = engine::LensRunWide(drow, src, u, to, job);
            if (u > to) break;
        }
        const int su = us[u * sign], sv = vs[u * sign];
        if (su == LensTable::kLarge || sv == LensTable::kLarge) [[unlikely]] {
            LensPixel(drow[u], src, sp, sw, sh, px, u, v, scx, scy, distance, l2, anyKey, clear);
            continue;
        }
        const int fx = scx + su, fy = scy + sv;
        const bool inside = static_cast<unsigned>(fx) < static_cast<unsigned>(sw) &&
                            static_cast<unsigned>(fy) < static_cast<unsigned>(sh);
        const std::uint32_t p = src[inside ? static_cast<std::ptrdiff_t>(fy) * sp + fx : 0];
        const bool hidden = key == 1 ? p == transmit : key == 2 ? (p & 0xA000u) == 0 : key == 3 ? (p >> 24) == 0 : false;
        const T old = drow[u];
        drow[u] = inside && !hidden ? static_cast<T>(p) : clear ? T{0} : old;
    }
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
    // Offsets by table where the table stays small.
    const long long side = std::max({-static_cast<long long>(u0), static_cast<long long>(u1), -static_cast<long long>(v0),
                                     static_cast<long long>(v1)}) + 1;
    const LensTable* table = engine::EffectKernels() && u0 <= u1 && v0 <= v1 && side <= 1024
                                 ? &LensTable::For(radius, distance, L, static_cast<int>(side))
                                 : nullptr;
    if (sw <= 0 || sh <= 0) {
        // Nothing to show: what the lens covers is cleared or kept.
        if (clear)
            for (int v = v0; v <= v1; ++v)
                for (int u = u0; u <= u1; ++u) dst[static_cast<std::ptrdiff_t>(cy + v) * dp + cx + u] = 0;
        return;
    }
    if (table && !px.Tinted() && !px.FullscreenBack()) {
        // Copied pixels stay as they are; transparency is the transmit value
        // (DirectDraw) or the alpha (Direct3D, mode 1).
        const bool anyKey = skip || !d3d;
        for (int v = v0; v <= v1; ++v) {
            T* drow = dst + static_cast<std::ptrdiff_t>(cy + v) * dp + cx;
            const int b = v < 0 ? -v : v;
            const long long rest = r2 - static_cast<long long>(v) * v;
            // The disc's columns on this row: u^2 <= rest.
            int reach = static_cast<int>(std::sqrt(static_cast<double>(rest)));
            while (static_cast<long long>(reach) * reach > rest) --reach;
            while (static_cast<long long>(reach + 1) * (reach + 1) <= rest) ++reach;
            const int ua = std::max(u0, -reach), ub = std::min(u1, reach);
            if (clear)
                for (int u = u0; u <= u1; ++u)
                    if (u < ua || u > ub) drow[u] = 0;
            // Left of the centre the offsets of -a (kind 1), right of it of +a (kind 0).
            const std::int16_t* vs = table->Row(2 + (v < 0), b);
            const auto run = [&](int from, int to, int kind, int sign) {
                LensRun<T>(drow, table->Row(kind, b), vs, from, to, sign, src, sp, sw, sh, px, v, scx, scy, distance,
                           l2, anyKey, clear);
            };
            if (ua < 0) run(ua, std::min(ub, -1), 1, -1);
            if (ub >= 0) run(std::max(ua, 0), ub, 0, 1);
        }
        return;
    }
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
            const int a = u < 0 ? -u : u, b = v < 0 ? -v : v;
            const int tu = table ? table->Row(u < 0, b)[a] : LensTable::kLarge;
            const int tv = table ? table->Row(2 + (v < 0), b)[a] : LensTable::kLarge;
            if (tu != LensTable::kLarge && tv != LensTable::kLarge) {
                su = tu;
                sv = tv;
            } else if (l2 != e2) {
                const double q = std::sqrt(static_cast<double>(l2 - e2));
                su = LensOffset(u, distance, q, l2 - e2);
                sv = LensOffset(v, distance, q, l2 - e2);
            }
            const int fx = scx + su, fy = scy + sv;
            // Without branches: a pixel outside the source reads the first one.
            const bool inside = fx >= 0 && fx < sw && fy >= 0 && fy < sh;
            const std::uint32_t p = src[inside ? static_cast<std::ptrdiff_t>(fy) * sp + fx : 0];
            const bool show = inside && !((skip || !d3d) && px.Transparent(p));
            const T old = drow[tx];
            drow[tx] = show ? static_cast<T>(px.Copy(p)) : clear ? T{0} : old;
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
