#include "engine/render/blur_narrow_kernel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/blur_wide_kernel.h"
#include "engine/render/lanes.h"
#include "engine/render/lanes512.h"

// Vectors only pass between always-inlined helpers.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

using lanes::F32x8;
using lanes::I32x8;
using lanes::U16x8;
using lanes::U32x8;

typedef std::uint16_t U16x16 __attribute__((vector_size(32)));

constexpr int kLanes = 16;
// The widest window summed column by column where it is used.
constexpr int kDirect = 8;

[[gnu::always_inline]] inline U16x16 Load16(const std::uint16_t* p) {
    U16x16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void Store16(std::uint16_t* p, U16x16 v) { std::memcpy(p, &v, sizeof v); }

[[gnu::always_inline]] inline U16x16 Join(U16x8 a, U16x8 b) {
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

[[gnu::always_inline]] inline U16x8 Narrow(U32x8 v) { return __builtin_convertvector(v, U16x8); }

[[gnu::always_inline]] inline U32x8 Low(U16x16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7), U32x8);
}

[[gnu::always_inline]] inline U32x8 High(U16x16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15), U32x8);
}

// All ones where a 32-bit pixel counts (is not transparent, or skip is off).
[[gnu::always_inline]] inline U32x8 Counts32(U32x8 p, const BlurFormat& f) {
    if (!f.skip) return lanes::Splat(0xFFFFFFFFu);
    if (!f.d3d) return reinterpret_cast<U32x8>(p != f.transmit);
    return reinterpret_cast<U32x8>((p >> 24) != 0u);
}

[[gnu::always_inline]] inline U16x16 Counts16(U16x16 p, const BlurFormat& f) {
    if (!f.skip) return U16x16{} == U16x16{};
    // A transmit value wider than the pixel matches none.
    if (!f.d3d && f.transmit > 0xFFFF) return reinterpret_cast<U16x16>(U16x16{} == U16x16{});
    if (!f.d3d) return reinterpret_cast<U16x16>(p != static_cast<std::uint16_t>(f.transmit));
    return reinterpret_cast<U16x16>((p & std::uint16_t{0xA000}) != std::uint16_t{0});
}

// The red, green and blue of 16 pixels and all ones where each counts;
// channels of pixels that do not count are 0.
struct Pixels16 {
    U16x16 c[3], keep;
};

template <typename T>
[[gnu::always_inline]] inline Pixels16 Read16(const T* row, const BlurFormat& f) {
    Pixels16 out;
    if constexpr (sizeof(T) == 2) {
        const U16x16 p = Load16(row);
        out.keep = Counts16(p, f);
        out.c[0] = (p >> f.rShift) & static_cast<std::uint16_t>(f.rMax) & out.keep;
        out.c[1] = (p >> f.gShift) & static_cast<std::uint16_t>(f.gMax) & out.keep;
        out.c[2] = (p >> f.bShift) & static_cast<std::uint16_t>(f.bMax) & out.keep;
    } else {
        const U32x8 a = lanes::Load32(row), b = lanes::Load32(row + 8);
        const U32x8 ka = Counts32(a, f), kb = Counts32(b, f);
        out.keep = Join(Narrow(ka), Narrow(kb));
        out.c[0] = Join(Narrow((a >> 16) & 255u), Narrow((b >> 16) & 255u)) & out.keep;
        out.c[1] = Join(Narrow((a >> 8) & 255u), Narrow((b >> 8) & 255u)) & out.keep;
        out.c[2] = Join(Narrow(a & 255u), Narrow(b & 255u)) & out.keep;
    }
    return out;
}

// floor(s / n) for n in 1..256 and s <= 255 n: a product with the next float
// above 1 / n, truncated, is exact there.
[[gnu::always_inline]] inline U32x8 Quotient(U32x8 s, F32x8 rcp) {
    return reinterpret_cast<U32x8>(
        __builtin_convertvector(__builtin_convertvector(reinterpret_cast<I32x8>(s), F32x8) * rcp, I32x8));
}

[[gnu::always_inline]] inline F32x8 ReciprocalUp(U32x8 n) {
    const F32x8 r = 1.0f / __builtin_convertvector(reinterpret_cast<I32x8>(n), F32x8);
    return reinterpret_cast<F32x8>(reinterpret_cast<U32x8>(r) + 1u);
}

// Eight output pixels from their window sums and counts (count 0 gives
// nothing: the caller keeps the old pixel there).
[[gnu::always_inline]] inline U32x8 Average8(const U32x8 s[3], U32x8 cnt, const BlurFormat& f) {
    const F32x8 rcp = ReciprocalUp(cnt | (reinterpret_cast<U32x8>(cnt == 0u) & 1u));
    U32x8 out[3];
    for (int c = 0; c < 3; ++c) out[c] = Quotient(s[c], rcp);
    if (f.tint) {
        out[0] += f.tintR, out[1] += f.tintG, out[2] += f.tintB;
        out[0] = out[0] < f.rMax ? out[0] : f.rMax;
        out[1] = out[1] < f.gMax ? out[1] : f.gMax;
        out[2] = out[2] < f.bMax ? out[2] : f.bMax;
    }
    return out[0] << f.rShift | out[1] << f.gShift | out[2] << f.bShift;
}

// Sums of windows of width w along a row of n + w entries: entry k of the
// result (k in [0, n)) is the sum of entries k..k+w-1. The sums of widths
// 2, 4, 8... go to cur in turn, in place; where w is not a power of two the
// result gathers in acc.
[[gnu::always_inline]] inline const std::uint16_t* WindowSums(const std::uint16_t* row, std::uint16_t* cur,
                                                              std::uint16_t* acc, int n, int w) {
    const std::uint16_t* from = row;
    int off = 0, width = 1;
    bool started = false;
    const int bits = 32 - __builtin_clz(static_cast<unsigned>(w));
    const bool single = __builtin_popcount(static_cast<unsigned>(w)) == 1;
    for (int bit = 0; bit < bits; ++bit) {
        if (w >> bit & 1) {
            if (single) return from + off;
            if (!started) {
                for (int k = 0; k < n; k += kLanes) Store16(acc + k, Load16(from + k + off));
                started = true;
            } else {
                for (int k = 0; k < n; k += kLanes) Store16(acc + k, Load16(acc + k) + Load16(from + k + off));
            }
            off += width;
        }
        if (bit + 1 < bits) {
            // Every sum still needed starts before n + w - 2 width.
            const int m = n + w - width;
            for (int k = 0; k < m; k += kLanes) Store16(cur + k, Load16(from + k) + Load16(from + k + width));
            from = cur;
            width *= 2;
        }
    }
    return acc;
}

template <typename T>
[[gnu::always_inline]] inline void BlurNarrowBody(const BlurJob<T>& blur) {
    const BlurJob<T> job = blur;
    const BlurFormat f = job.fmt;
    const int first = job.colReadFirst, span = job.colReadLast - job.colReadFirst;
    const int w = 2 * job.rx;
    // Planes: column sums of red, green, blue and counts with rx zeros on
    // either side, room for whole vectors past the end; and the window sums.
    const int padded = span + w;
    const std::size_t stride = static_cast<std::size_t>(padded) + 2 * kLanes + static_cast<std::size_t>(w);
    std::vector<std::uint16_t> store(12 * stride, 0);
    std::uint16_t* col[4];
    std::uint16_t* work[4];
    std::uint16_t* acc[4];
    for (int c = 0; c < 4; ++c) {
        col[c] = store.data() + c * stride;
        work[c] = store.data() + (4 + c) * stride;
        acc[c] = store.data() + (8 + c) * stride;
    }
    // Source rows widened by whole vectors: a row's tail goes through a copy.
    T tail[kLanes], subTail[kLanes];
    auto read = [&](const T* row, int k, T* copy) __attribute__((always_inline)) {
        const T* at = row + first + k;
        if (span - k < kLanes) {
            std::fill(copy, copy + kLanes, T{0});
            std::memcpy(copy, at, static_cast<std::size_t>(span - k) * sizeof(T));
            at = copy;
        }
        Pixels16 px = Read16(at, f);
        if (span - k < kLanes)
            for (int l = span - k; l < kLanes; ++l) px.keep[l] = 0, px.c[0][l] = 0, px.c[1][l] = 0, px.c[2][l] = 0;
        return px;
    };
    auto addTo = [&](int k, U16x16 r, U16x16 g, U16x16 b, U16x16 n) __attribute__((always_inline)) {
        std::uint16_t* at[4] = {col[0] + job.rx + k, col[1] + job.rx + k, col[2] + job.rx + k, col[3] + job.rx + k};
        Store16(at[0], Load16(at[0]) + r);
        Store16(at[1], Load16(at[1]) + g);
        Store16(at[2], Load16(at[2]) + b);
        Store16(at[3], Load16(at[3]) + n);
    };
    // Sums wrap in 16 bits; every window's sum fits, so they come out exact.
    auto update = [&](const T* row, bool add) __attribute__((always_inline)) {
        for (int k = 0; k < span; k += kLanes) {
            const Pixels16 p = read(row, k, tail);
            const U16x16 n = p.keep & std::uint16_t{1};
            if (add)
                addTo(k, p.c[0], p.c[1], p.c[2], n);
            else
                addTo(k, -p.c[0], -p.c[1], -p.c[2], -n);
        }
    };
    // One row in and one out in a single pass over the sums.
    auto swap = [&](const T* in, const T* out) __attribute__((always_inline)) {
        for (int k = 0; k < span; k += kLanes) {
            const Pixels16 p = read(in, k, tail), q = read(out, k, subTail);
            addTo(k, p.c[0] - q.c[0], p.c[1] - q.c[1], p.c[2] - q.c[2],
                  (p.keep & std::uint16_t{1}) - (q.keep & std::uint16_t{1}));
        }
    };
    const int rowFirst = job.rowReadFirst, rowLast = job.rowReadLast;
    int lo = std::max(job.rowWriteFirst - job.ry, rowFirst), hi = lo;
    const int a = job.colWriteFirst - first, n = job.colWriteLast - job.colWriteFirst;
    T oldTail[kLanes];
    for (int j = job.rowWriteFirst; j < job.rowWriteLast; ++j) {
        const int newLo = std::max(j - job.ry, rowFirst), newHi = std::min(j + job.ry, rowLast);
        for (; hi < newHi && lo < newLo; ++hi, ++lo) swap(job.src + hi * job.sp, job.src + lo * job.sp);
        for (; hi < newHi; ++hi) update(job.src + hi * job.sp, true);
        for (; lo < newLo; ++lo) update(job.src + lo * job.sp, false);
        // The window sums of the columns written: entry k is column a + k.
        // Windows of up to eight columns are summed where they are used.
        const bool direct = w <= kDirect;
        const std::uint16_t* sums[4];
        for (int c = 0; c < 4; ++c) sums[c] = direct ? col[c] + a : WindowSums(col[c] + a, work[c], acc[c], n, w);
        const auto window = [&](int c, int k) __attribute__((always_inline)) {
            if (!direct) return Load16(sums[c] + k);
            const std::uint16_t* at = sums[c] + k;
            // Windows are 2 rx wide: two columns at a time.
            U16x16 sum = Load16(at) + Load16(at + 1);
            if (w >= 4) sum += Load16(at + 2) + Load16(at + 3);
            if (w >= 6) sum += Load16(at + 4) + Load16(at + 5);
            if (w >= 8) sum += Load16(at + 6) + Load16(at + 7);
            return sum;
        };
        const T* srow = job.src + j * job.sp + job.colWriteFirst;
        T* drow = job.dst + j * job.dp + job.colWriteFirst;
        for (int k = 0; k < n; k += kLanes) {
            const int left = std::min(kLanes, n - k);
            const T* sp = srow + k;
            T* dp = drow + k;
            if (left < kLanes) {
                std::fill(std::begin(tail), std::end(tail), T{0});
                std::memcpy(tail, sp, static_cast<std::size_t>(left) * sizeof(T));
                std::memcpy(oldTail, dp, static_cast<std::size_t>(left) * sizeof(T));
                sp = tail;
                dp = oldTail;
            }
            const U16x16 cnt = window(3, k);
            const U16x16 keep = Read16(sp, f).keep & reinterpret_cast<U16x16>(cnt != std::uint16_t{0});
            const U16x16 s[3] = {window(0, k), window(1, k), window(2, k)};
            const U32x8 sl[3] = {Low(s[0]), Low(s[1]), Low(s[2])}, sh[3] = {High(s[0]), High(s[1]), High(s[2])};
            const U32x8 pl = Average8(sl, Low(cnt), f), ph = Average8(sh, High(cnt), f);
            if constexpr (sizeof(T) == 2) {
                const U16x16 old = Load16(dp);
                const U16x16 p = Join(Narrow(pl), Narrow(ph)) | static_cast<std::uint16_t>(f.alphaBit);
                Store16(dp, (p & keep) | (old & ~keep));
            } else {
                const U32x8 kl = Low(keep) * 0x10001u, kh = High(keep) * 0x10001u;
                const U32x8 ol = lanes::Load32(dp), oh = lanes::Load32(dp + 8);
                const U32x8 al = f.d3d ? lanes::Splat(0xFF000000u) : ol & 0xFF000000u;
                const U32x8 ah = f.d3d ? lanes::Splat(0xFF000000u) : oh & 0xFF000000u;
                lanes::Store32(dp, ((pl | al) & kl) | (ol & ~kl));
                lanes::Store32(dp + 8, ((ph | ah) & kh) | (oh & ~kh));
            }
            if (left < kLanes) std::memcpy(drow + k, oldTail, static_cast<std::size_t>(left) * sizeof(T));
        }
    }
}

template <typename T>
__attribute__((target("avx2"))) void BlurNarrowAvx2(const BlurJob<T>& job) {
    BlurNarrowBody(job);
}

template <typename T>
void BlurNarrowPlain(const BlurJob<T>& job) {
    BlurNarrowBody(job);
}

// The 512-bit kernel where the processor runs it and it takes the window,
// else 256 or plain.
template <typename T>
void BlurNarrowPick(const BlurJob<T>& job) {
    const lanes512::Path widest = lanes512::Widest();
    if (widest == lanes512::Path::Avx512 && BlurWideRuns() && BlurWideFits(job.rx, job.ry, job.fmt, sizeof(T) == 2))
        BlurRowsWide(job);
    else if (widest >= lanes512::Path::Avx2)
        BlurNarrowAvx2(job);
    else
        BlurNarrowPlain(job);
}

}  // namespace

void BlurRowsNarrow(const BlurJob<std::uint16_t>& job) { BlurNarrowPick(job); }

void BlurRowsNarrow(const BlurJob<std::uint32_t>& job) { BlurNarrowPick(job); }

}  // namespace engine
