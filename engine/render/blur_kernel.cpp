/*
 * Computes a box blur over rows of 16- or 32-bit pixels. For each output row, per-column sums of
 * red, green, blue and pixel count cover a vertical window of source rows: rows entering are added
 * and rows leaving are subtracted. A padded prefix along the row then gives each pixel's
 * horizontal window sum as the difference of two entries. The mean is written where the count is
 * nonzero and, with skip on, the source pixel is not transparent; elsewhere the destination keeps
 * its old value.
 */
#include "engine/render/blur_kernel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/lanes.h"
#include "engine/render/lanes512.h"

// Vectors only pass between always-inlined helpers.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

using lanes::F32x8;
using lanes::I32x8;
using lanes::U32x8;

struct Channels8 {
    U32x8 r, g, b;
};

[[gnu::always_inline]] inline Channels8 Split(U32x8 p, const BlurFormat& f) {
    return {(p >> f.rShift) & f.rMax, (p >> f.gShift) & f.gMax, (p >> f.bShift) & f.bMax};
}

// All ones where a source pixel is transparent.
template <typename T>
[[gnu::always_inline]] inline U32x8 Transparent(U32x8 p, const BlurFormat& f) {
    // Without Direct3D, transparent means equal to the transmit value; under Direct3D, a 16-bit
    // pixel is transparent when both bits of 0xA000 are clear, and a 32-bit pixel when its top
    // byte is 0.
    if (!f.d3d) return reinterpret_cast<U32x8>(p == f.transmit);
    if constexpr (sizeof(T) == 2) return reinterpret_cast<U32x8>((p & 0xA000u) == 0u);
    return reinterpret_cast<U32x8>((p >> 24) == 0u);
}

// floor(s / n) for s < 2^24 and 0 < n < 2^16: a single-precision quotient,
// then corrected by its remainder.
[[gnu::always_inline]] inline U32x8 Quotient(U32x8 s, U32x8 n, F32x8 rcp) {
    const I32x8 si = reinterpret_cast<I32x8>(s), ni = reinterpret_cast<I32x8>(n);
    // The truncated float estimate can be off by one either way; the remainder corrects it. For
    // example, s = 9, n = 3 with an estimate of 2 gives rem = 3 >= 3, so q becomes 3.
    I32x8 q = __builtin_convertvector(__builtin_convertvector(si, F32x8) * rcp, I32x8);
    const I32x8 rem = si - q * ni;
    q -= (rem >= ni);
    q += (rem < 0);
    return reinterpret_cast<U32x8>(q);
}

template <typename T>
[[gnu::always_inline]] inline void BlurRowsBody(const BlurJob<T>& blur) {
    // Local copies: the sums' stores cannot change them.
    const BlurJob<T> job = blur;
    const BlurFormat f = job.fmt;
    const int first = job.colReadFirst, span = job.colReadLast - job.colReadFirst;
    const int pad = std::min(job.rx, span);
    const std::size_t cn = static_cast<std::size_t>(span) + 8;
    // The prefix needs pad zeros before, pad totals after and room for an eight-lane load at the
    // highest index z.
    const std::size_t pn = static_cast<std::size_t>(span) + 2 * static_cast<std::size_t>(pad) + 9;
    // Column sums of red, green, blue and counts; then their prefixes, with
    // pad entries of 0 before and pad entries of the total after.
    std::vector<std::uint32_t> store(4 * cn + 4 * pn, 0);
    std::uint32_t* col[4];
    std::uint32_t* pre[4];
    for (int c = 0; c < 4; ++c) {
        col[c] = store.data() + c * cn;
        pre[c] = store.data() + 4 * cn + c * pn;
    }
    const U32x8 all = lanes::Splat(0xFFFFFFFFu);
    // Adds or subtracts one source row into the column sums; with skip on, transparent pixels add
    // nothing, not even to the count lane (keep & 1).
    auto update = [&](const T* row, bool add) __attribute__((always_inline)) {
        for (int k = 0; k < span; k += 8) {
            const U32x8 p = lanes::Load<T>(row + first + k, std::min(8, span - k));
            const U32x8 keep = f.skip ? ~Transparent<T>(p, f) : all;
            const Channels8 ch = Split(p, f);
            const U32x8 v[4] = {ch.r & keep, ch.g & keep, ch.b & keep, keep & 1u};
            for (int c = 0; c < 4; ++c) {
                U32x8 s = lanes::Load32(col[c] + k);
                s = add ? s + v[c] : s - v[c];
                lanes::Store32(col[c] + k, s);
            }
        }
    };
    const int rowFirst = job.rowReadFirst, rowLast = job.rowReadLast;
    // The rows [lo, hi) are the rows currently held in col; the range starts empty at the first
    // window's top.
    int lo = std::max(job.rowWriteFirst - job.ry, rowFirst), hi = lo;
    for (int j = job.rowWriteFirst; j < job.rowWriteLast; ++j) {
        // Rows j - ry .. j + ry - 1, clipped to the readable range. For example, ry = 2 and j = 10
        // give rows 8..11.
        const int newLo = std::max(j - job.ry, rowFirst), newHi = std::min(j + job.ry, rowLast);
        for (; hi < newHi; ++hi) update(job.src + hi * job.sp, true);
        for (; lo < newLo; ++lo) update(job.src + lo * job.sp, false);
        std::uint32_t r = 0, g = 0, b = 0, n = 0;
        // pre[c][pad] is never written and stays 0, so pre[m] holds the sum of the columns below m
        // - pad.
        std::uint32_t *pr = pre[0] + pad, *pg = pre[1] + pad, *pb = pre[2] + pad, *pc = pre[3] + pad;
        for (int k = 0; k < span; ++k) {
            r += col[0][k], g += col[1][k], b += col[2][k], n += col[3][k];
            pr[k + 1] = r, pg[k + 1] = g, pb[k + 1] = b, pc[k + 1] = n;
        }
        // Entries past the last column repeat the total, so windows running off the right edge are
        // clipped.
        for (int k = span + 1; k <= span + pad; ++k) pr[k] = r, pg[k] = g, pb[k] = b, pc[k] = n;
        const T* srow = job.src + j * job.sp;
        T* drow = job.dst + j * job.dp;
        for (int i = job.colWriteFirst; i < job.colWriteLast; i += 8) {
            const int lanesLeft = std::min(8, job.colWriteLast - i);
            // With pad = 2 and i = first + 5: a = 5 and z = 9, so pre[9] - pre[5] sums relative
            // columns 3..6, which is i - 2 .. i + 1.
            const std::size_t a = static_cast<std::size_t>(i - first), z = a + 2 * static_cast<std::size_t>(pad);
            const U32x8 cnt = lanes::Load32(pre[3] + z) - lanes::Load32(pre[3] + a);
            U32x8 valid = reinterpret_cast<U32x8>(cnt != 0u);
            if (f.skip) valid &= ~Transparent<T>(lanes::Load<T>(srow + i, lanesLeft), f);
            // A zero count becomes 1 so the division stays defined; those lanes are already
            // excluded by valid.
            const U32x8 nn = cnt - reinterpret_cast<U32x8>(cnt == 0u);
            const F32x8 rcp = 1.0f / __builtin_convertvector(reinterpret_cast<I32x8>(nn), F32x8);
            U32x8 out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = Quotient(lanes::Load32(pre[c] + z) - lanes::Load32(pre[c] + a), nn, rcp);
            // Adds the tint, then clamps each channel to its maximum.
            if (f.tint) {
                out[0] += f.tintR, out[1] += f.tintG, out[2] += f.tintB;
                out[0] = out[0] < f.rMax ? out[0] : f.rMax;
                out[1] = out[1] < f.gMax ? out[1] : f.gMax;
                out[2] = out[2] < f.bMax ? out[2] : f.bMax;
            }
            const U32x8 old = lanes::Load<T>(drow + i, lanesLeft);
            U32x8 p = out[0] << f.rShift | out[1] << f.gShift | out[2] << f.bShift;
            // 16-bit pixels get alphaBit; 32-bit pixels are opaque under Direct3D, otherwise they
            // keep the old alpha byte.
            if constexpr (sizeof(T) == 2)
                p |= f.alphaBit;
            else
                p |= f.d3d ? lanes::Splat(0xFF000000u) : old & 0xFF000000u;
            lanes::Store<T>(drow + i, (p & valid) | (old & ~valid), lanesLeft);
        }
    }
}

template <typename T>
__attribute__((target("avx2"))) void BlurRowsAvx2(const BlurJob<T>& job) {
    BlurRowsBody(job);
}

template <typename T>
void BlurRowsPlain(const BlurJob<T>& job) {
    BlurRowsBody(job);
}

template <typename T>
using BlurRowsFn = void (*)(const BlurJob<T>&);

template <typename T>
BlurRowsFn<T> PickBlurRows() {
    // The kernel is chosen again on each call.
    return lanes512::Widest() >= lanes512::Path::Avx2 ? BlurRowsAvx2<T> : BlurRowsPlain<T>;
}

}  // namespace

void BlurRows(const BlurJob<std::uint16_t>& job) { PickBlurRows<std::uint16_t>()(job); }

void BlurRows(const BlurJob<std::uint32_t>& job) { PickBlurRows<std::uint32_t>()(job); }

}  // namespace engine
