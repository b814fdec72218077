#include "engine/render/blur_wide_kernel.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

#if defined(__x86_64__)

#define WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2")))
#define WIDE_INLINE WIDE_TARGET __attribute__((always_inline)) inline

namespace {

// Multiplier and shift of each count n (entry n - 1): floor(s / n) is
// (s * mul >> 16) >> shift for every s <= 255 n. The shift is the largest
// that keeps mul = ceil(2^(16 + shift) / n) within 16 bits, so
// 2^(16 + shift) > 32767 n and the multiplier's excess mul n - 2^(16 + shift)
// is below n: s times the excess stays below 2^(16 + shift) for s <= 255 n
// and n <= 128, which keeps every quotient exact. Count 1 would need a
// 17-bit multiplier: the kernel takes the sum itself there (mul 0).
struct DivideTable {
    std::uint16_t mul[kBlurWideMaxWindow] = {}, shift[kBlurWideMaxWindow] = {};
    DivideTable() {
        for (int n = 2; n <= kBlurWideMaxWindow; ++n) {
            const auto up = [n](int k) { return ((std::uint64_t{1} << k) + static_cast<std::uint64_t>(n) - 1) / n; };
            int k = 16;
            while (up(k + 1) <= 0xFFFF) ++k;
            mul[n - 1] = static_cast<std::uint16_t>(up(k));
            shift[n - 1] = static_cast<std::uint16_t>(k - 16);
        }
    }
};

const DivideTable& Divisors() {
    static const DivideTable table;
    return table;
}

constexpr int kLanes = 32;

WIDE_INLINE __mmask32 Tail(int left) { return left >= kLanes ? ~__mmask32{0} : (__mmask32{1} << left) - 1; }

WIDE_INLINE __m512i Load(const std::uint16_t* p) { return _mm512_loadu_si512(p); }

WIDE_INLINE void Store(std::uint16_t* p, __m512i v) { _mm512_storeu_si512(p, v); }

WIDE_INLINE __m512i Words(const std::uint16_t (&v)[kLanes]) { return _mm512_loadu_si512(v); }

WIDE_INLINE __m512i Bytes(const std::uint8_t (&v)[64]) { return _mm512_loadu_si512(v); }

// The quotient's multiplier and shift for 32 counts, in registers: entries
// 0..63 in the first two, 64..127 in the last two.
struct Divide {
    __m512i mul[4], shift[4];
    bool big;  // counts above 64 occur
};

WIDE_INLINE Divide LoadDivide(int maxWindow) {
    const DivideTable& t = Divisors();
    Divide d;
    for (int r = 0; r < 4; ++r) {
        d.mul[r] = _mm512_loadu_si512(t.mul + r * kLanes);
        d.shift[r] = _mm512_loadu_si512(t.shift + r * kLanes);
    }
    d.big = maxWindow > 64;
    return d;
}

// floor(s / cnt) per lane for cnt in 1..128 and s <= 255 cnt.
struct Quotients {
    __m512i mul, shift;
    __mmask32 one;

    // big: counts above 64 may occur.
    WIDE_INLINE Quotients(__m512i cnt, const Divide& d, bool big) {
        const __m512i idx = _mm512_sub_epi16(cnt, _mm512_set1_epi16(1));
        mul = _mm512_permutex2var_epi16(d.mul[0], idx, d.mul[1]);
        shift = _mm512_permutex2var_epi16(d.shift[0], idx, d.shift[1]);
        if (big) {
            const __mmask32 high = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(64));
            mul = _mm512_mask_mov_epi16(mul, high, _mm512_permutex2var_epi16(d.mul[2], idx, d.mul[3]));
            shift = _mm512_mask_mov_epi16(shift, high, _mm512_permutex2var_epi16(d.shift[2], idx, d.shift[3]));
        }
        one = _mm512_cmpeq_epi16_mask(cnt, _mm512_set1_epi16(1));
    }

    WIDE_INLINE __m512i Of(__m512i s) const {
        const __m512i q = _mm512_srlv_epi16(_mm512_mulhi_epu16(s, mul), shift);
        return _mm512_mask_mov_epi16(q, one, s);
    }
};

// The constants of one call.
struct Form {
    bool keyed, d3d, tint;
    // A pixel counts where its bits under keyMask differ from keyValue (in
    // lanes of the pixel's size): never equal when nothing is skipped.
    __m512i keyMask, keyValue;
    __m512i max[3], tintBy[3], alpha;
    __m128i shift[3];
    // 32 bits: byte picks of each channel into words; word picks of 16 pixels.
    __m512i pick[3], lowHalf, highHalf;
    __m512i next;  // word i + 1 for each word i
    Divide divide;
};

template <typename T>
WIDE_INLINE Form MakeForm(const BlurFormat& f, int maxWindow) {
    Form c;
    c.d3d = f.d3d, c.tint = f.tint;
    // A transmit value wider than a 16-bit pixel matches none.
    c.keyed = f.skip && (sizeof(T) == 4 || f.d3d || f.transmit <= 0xFFFF);
    const std::uint32_t keyMask = !c.keyed ? 0u : !f.d3d ? 0xFFFFFFFFu : sizeof(T) == 2 ? 0xA000u : 0xFF000000u;
    const std::uint32_t keyValue = !c.keyed ? 1u : !f.d3d ? f.transmit : 0u;
    if constexpr (sizeof(T) == 2)
        c.keyMask = _mm512_set1_epi16(static_cast<short>(keyMask)), c.keyValue = _mm512_set1_epi16(static_cast<short>(keyValue));
    else
        c.keyMask = _mm512_set1_epi32(static_cast<int>(keyMask)), c.keyValue = _mm512_set1_epi32(static_cast<int>(keyValue));
    const std::uint32_t max[3] = {f.rMax, f.gMax, f.bMax}, tint[3] = {f.tintR, f.tintG, f.tintB};
    const int shift[3] = {f.rShift, f.gShift, f.bShift};
    for (int ch = 0; ch < 3; ++ch) {
        c.max[ch] = _mm512_set1_epi16(static_cast<short>(max[ch]));
        c.tintBy[ch] = _mm512_set1_epi16(static_cast<short>(std::min(tint[ch], max[ch])));
        c.shift[ch] = _mm_cvtsi32_si128(shift[ch]);
    }
    if constexpr (sizeof(T) == 2)
        c.alpha = _mm512_set1_epi16(static_cast<short>(f.alphaBit));
    else
        c.alpha = _mm512_set1_epi16(f.d3d ? static_cast<short>(0xFF00) : 0);
    // Pixel i of 32 is byte 4i of the first register (i < 16) or of the second.
    std::uint8_t pick[3][64] = {};
    std::uint16_t low[kLanes], high[kLanes], next[kLanes];
    for (int i = 0; i < kLanes; ++i) {
        next[i] = static_cast<std::uint16_t>(i + 1);
        for (int ch = 0; ch < 3; ++ch)
            pick[ch][2 * i] = static_cast<std::uint8_t>((i < 16 ? 0 : 64) + 4 * (i % 16) + (2 - ch));
        // Word 2i of a pixel pair is the low word of pixel i, 2i + 1 its high word.
        low[i] = static_cast<std::uint16_t>(i % 2 == 0 ? i / 2 : 32 + i / 2);
        high[i] = static_cast<std::uint16_t>(low[i] + 16);
    }
    for (int ch = 0; ch < 3; ++ch) c.pick[ch] = Bytes(pick[ch]);
    c.lowHalf = Words(low), c.highHalf = Words(high), c.next = Words(next);
    c.divide = LoadDivide(maxWindow);
    return c;
}

// 32 pixels' red, green and blue (0 where a pixel does not count) and the
// pixels that count.
struct Pixels {
    __m512i c[3];
    __mmask32 keep;
};

WIDE_INLINE __mmask32 Keep16(__m512i p, __mmask32 tail, const Form& c) {
    return _mm512_mask_cmpneq_epi16_mask(tail, _mm512_and_si512(p, c.keyMask), c.keyValue);
}

WIDE_INLINE __mmask16 Keep32(__m512i p, __mmask16 tail, const Form& c) {
    return _mm512_mask_cmpneq_epi32_mask(tail, _mm512_and_si512(p, c.keyMask), c.keyValue);
}

// The pixels of row[0..32) that count, of the first `tail` ones.
template <typename T>
WIDE_INLINE __mmask32 KeepOf(const T* row, __mmask32 tail, const Form& c) {
    if (!c.keyed) return tail;
    if constexpr (sizeof(T) == 2) {
        return Keep16(_mm512_maskz_loadu_epi16(tail, row), tail, c);
    } else {
        const __mmask16 ta = static_cast<__mmask16>(tail), tb = static_cast<__mmask16>(tail >> 16);
        const __mmask16 ka = Keep32(_mm512_maskz_loadu_epi32(ta, row), ta, c);
        const __mmask16 kb = Keep32(_mm512_maskz_loadu_epi32(tb, row + 16), tb, c);
        return static_cast<__mmask32>(ka) | static_cast<__mmask32>(kb) << 16;
    }
}

template <typename T>
WIDE_INLINE Pixels Read(const T* row, __mmask32 tail, const Form& c) {
    Pixels out;
    if constexpr (sizeof(T) == 2) {
        const __m512i raw = _mm512_maskz_loadu_epi16(tail, row);
        out.keep = Keep16(raw, tail, c);
        const __m512i p = _mm512_maskz_mov_epi16(out.keep, raw);
        for (int ch = 0; ch < 3; ++ch) out.c[ch] = _mm512_and_si512(_mm512_srl_epi16(p, c.shift[ch]), c.max[ch]);
    } else {
        const __mmask16 ta = static_cast<__mmask16>(tail), tb = static_cast<__mmask16>(tail >> 16);
        const __m512i a = _mm512_maskz_loadu_epi32(ta, row), b = _mm512_maskz_loadu_epi32(tb, row + 16);
        const __mmask16 ka = Keep32(a, ta, c), kb = Keep32(b, tb, c);
        out.keep = static_cast<__mmask32>(ka) | static_cast<__mmask32>(kb) << 16;
        // The low byte of each word from the pixel's channel byte, if it counts.
        const __mmask64 bytes = _pdep_u64(out.keep, 0x5555555555555555ull);
        for (int ch = 0; ch < 3; ++ch) out.c[ch] = _mm512_maskz_permutex2var_epi8(bytes, a, c.pick[ch], b);
    }
    return out;
}

// Lanes l of 32 with first <= l < last.
WIDE_INLINE __mmask32 Between(int first, int last) {
    first = std::max(first, 0), last = std::min(last, kLanes);
    if (first >= last) return 0;
    return static_cast<__mmask32>(((std::uint64_t{1} << last) - 1) & ~((std::uint64_t{1} << first) - 1));
}

// row + k for a k that may lie before or past the row: only lanes inside
// are read (or lines asked for).
template <typename T>
WIDE_INLINE const T* At(const T* row, std::ptrdiff_t k) {
    return reinterpret_cast<const T*>(reinterpret_cast<std::uintptr_t>(row) +
                                      static_cast<std::uintptr_t>(k * static_cast<std::ptrdiff_t>(sizeof(T))));
}

// Adds row `in` to the column sums and takes row `out` from them (either may
// be null); rows start at the first column read, whose sums are at entry
// `zero` of each plane. The planes are walked in whole aligned vectors.
template <typename T>
WIDE_INLINE void Update(const T* in, const T* out, int span, int zero, std::uint16_t* const col[4], const Form& c) {
    const __m512i one = _mm512_set1_epi16(1);
    for (int q = zero / kLanes * kLanes; q < zero + span; q += kLanes) {
        const int k = q - zero;
        const __mmask32 inside = Between(-k, span - k);
        __m512i s[4] = {Load(col[0] + q), Load(col[1] + q), Load(col[2] + q), Load(col[3] + q)};
        if (in) {
            const Pixels p = Read(At(in, k), inside, c);
            for (int ch = 0; ch < 3; ++ch) s[ch] = _mm512_add_epi16(s[ch], p.c[ch]);
            s[3] = _mm512_mask_add_epi16(s[3], p.keep, s[3], one);
        }
        if (out) {
            const Pixels p = Read(At(out, k), inside, c);
            for (int ch = 0; ch < 3; ++ch) s[ch] = _mm512_sub_epi16(s[ch], p.c[ch]);
            s[3] = _mm512_mask_sub_epi16(s[3], p.keep, s[3], one);
        }
        for (int ch = 0; ch < 4; ++ch) Store(col[ch] + q, s[ch]);
    }
}

// Sums of windows of width w along a row of n + w entries: entry k of the
// result (k in [0, n)) is the sum of entries k..k+w-1. The sums of widths
// 2, 4, 8... go to cur in turn, in place; where w is not a power of two the
// result gathers in acc.
WIDE_INLINE const std::uint16_t* WindowSums(const std::uint16_t* row, std::uint16_t* cur, std::uint16_t* acc, int n,
                                            int w) {
    const std::uint16_t* from = row;
    int off = 0, width = 1;
    bool started = false;
    const int bits = 32 - __builtin_clz(static_cast<unsigned>(w));
    const bool single = __builtin_popcount(static_cast<unsigned>(w)) == 1;
    for (int bit = 0; bit < bits; ++bit) {
        if (w >> bit & 1) {
            if (single) return from + off;
            for (int k = 0; k < n; k += kLanes) {
                const __m512i v = Load(from + k + off);
                Store(acc + k, started ? _mm512_add_epi16(Load(acc + k), v) : v);
            }
            started = true;
            off += width;
        }
        if (bit + 1 < bits) {
            // Every sum still needed starts before n + w - 2 width.
            const int m = n + w - width;
            for (int k = 0; k < m; k += kLanes)
                Store(cur + k, _mm512_add_epi16(Load(from + k), Load(from + k + width)));
            from = cur;
            width *= 2;
        }
    }
    return acc;
}

// Output pixels k..k+31 (those in tail) from their window sums h (red, green,
// blue, count); pixels whose window counts nothing, or (skipping) that are
// transparent in the source, stay. Simple: no tint and no count above 64.
template <bool Simple, typename T>
WIDE_INLINE void Emit(const T* srow, T* drow, int k, __mmask32 tail, __m512i hr, __m512i hg, __m512i hb, __m512i hn,
                      const Form& c) {
    const __mmask32 valid = _mm512_mask_test_epi16_mask(KeepOf(srow + k, tail, c), hn, hn);
    const Quotients q(hn, c.divide, !Simple && c.divide.big);
    // Each channel in its own variable: an array here ends up on the stack.
    __m512i r = q.Of(hr), g = q.Of(hg), b = q.Of(hb);
    if (!Simple && c.tint) {
        r = _mm512_min_epu16(_mm512_add_epi16(r, c.tintBy[0]), c.max[0]);
        g = _mm512_min_epu16(_mm512_add_epi16(g, c.tintBy[1]), c.max[1]);
        b = _mm512_min_epu16(_mm512_add_epi16(b, c.tintBy[2]), c.max[2]);
    }
    if constexpr (sizeof(T) == 2) {
        __m512i p = _mm512_or_si512(_mm512_sll_epi16(r, c.shift[0]), _mm512_sll_epi16(g, c.shift[1]));
        p = _mm512_ternarylogic_epi32(p, _mm512_sll_epi16(b, c.shift[2]), c.alpha, 0xFE);
        _mm512_mask_storeu_epi16(drow + k, valid, p);
    } else {
        // Low words green and blue, high words alpha and red.
        const __m512i gb = _mm512_or_si512(_mm512_slli_epi16(g, 8), b);
        const __m512i ar = _mm512_or_si512(r, c.alpha);
        __m512i lo = _mm512_permutex2var_epi16(gb, c.lowHalf, ar), hi = _mm512_permutex2var_epi16(gb, c.highHalf, ar);
        const __mmask16 va = static_cast<__mmask16>(valid), vb = static_cast<__mmask16>(valid >> 16);
        if (!c.d3d) {
            // The old fourth byte stays.
            const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
            lo = _mm512_ternarylogic_epi32(lo, _mm512_maskz_loadu_epi32(va, drow + k), top, 0xF8);
            hi = _mm512_ternarylogic_epi32(hi, _mm512_maskz_loadu_epi32(vb, drow + k + 16), top, 0xF8);
        }
        _mm512_mask_storeu_epi32(drow + k, va, lo);
        _mm512_mask_storeu_epi32(drow + k + 16, vb, hi);
    }
}

// What adding row `in` (In) and taking row `out` (Out) changes in the sums
// of red, green, blue and count of the 32 columns from column k of the rows;
// columns outside 0..span-1 change nothing. Full: all 32 lie inside.
template <bool In, bool Out, bool Full, typename T>
WIDE_INLINE void Change(const T* in, const T* out, int k, int span, const Form& c, __m512i d[4]) {
    const __mmask32 inside = Full ? ~__mmask32{0} : Between(-k, span - k);
    const __m512i one = _mm512_set1_epi16(1);
    if constexpr (In) {
        const Pixels p = Read(At(in, k), inside, c);
        for (int ch = 0; ch < 3; ++ch) d[ch] = p.c[ch];
        d[3] = _mm512_maskz_mov_epi16(p.keep, one);
    } else {
        for (int ch = 0; ch < 4; ++ch) d[ch] = _mm512_setzero_si512();
    }
    if constexpr (Out) {
        const Pixels p = Read(At(out, k), inside, c);
        for (int ch = 0; ch < 3; ++ch) d[ch] = _mm512_sub_epi16(d[ch], p.c[ch]);
        d[3] = _mm512_mask_sub_epi16(d[3], p.keep, d[3], one);
    }
}

// Entry i plus entry i + 1 of the 64 entries of a then b, for i in 0..31.
WIDE_INLINE __m512i Pairs(__m512i a, __m512i b, const Form& c) {
    return _mm512_add_epi16(a, _mm512_permutex2var_epi16(a, c.next, b));
}

// What a pass carries from one vector of columns to the next: the last
// change d, the last pairs p and (windows of eight) the last fours f, each
// for red, green, blue and count.
struct Carry {
    __m512i d[4], p[4], f[4];
};

// Plane ch of one vector of a pass: the pairs (and fours) of the change that
// entered `now`, the window sums of vector k taking the window's change.
template <int W>
WIDE_INLINE __m512i Advance(int ch, std::uint16_t* const h[4], int k, const Form& c, const Carry& was, Carry& now) {
    now.p[ch] = Pairs(was.d[ch], now.d[ch], c);
    __m512i window;
    if constexpr (W == 2) {
        window = now.p[ch];
    } else if constexpr (W == 4 || W == 6) {
        window = _mm512_add_epi16(was.p[ch], _mm512_maskz_alignr_epi32(0xFFFF, now.p[ch], was.p[ch], 1));
        if constexpr (W == 6)
            window = _mm512_add_epi16(window, _mm512_maskz_alignr_epi32(0xFFFF, now.p[ch], was.p[ch], 2));
    } else {
        now.f[ch] = _mm512_add_epi16(was.p[ch], _mm512_maskz_alignr_epi32(0xFFFF, now.p[ch], was.p[ch], 1));
        window = _mm512_add_epi16(was.f[ch], _mm512_maskz_alignr_epi32(0xFFFF, now.f[ch], was.f[ch], 2));
    }
    const __m512i v = _mm512_add_epi16(Load(h[ch] + k), window);
    Store(h[ch] + k, v);
    return v;
}

// One vector of a pass (see Pass): the change of the vector L ahead enters
// the carry (from `was` into `now`), the window sums of vector k take their
// change and (write) make the output pixels. Full: every lane reads and
// writes; Whole: every lane writes.
template <int W, int L, bool In, bool Out, bool Full, bool Whole, bool Simple, typename T>
WIDE_INLINE void Step(const T* in, const T* out, int k0, int span, std::uint16_t* const h[4], int k, int n,
                      const T* srow, T* drow, std::ptrdiff_t dp, bool write, const Form& c, const Carry& was,
                      Carry& now) {
    Change<In, Out, Full>(in, out, k0 + k + L * kLanes, span, c, now.d);
    // One call per plane: sums kept in arrays indexed in a loop end up on
    // the stack.
    const __m512i vr = Advance<W>(0, h, k, c, was, now), vg = Advance<W>(1, h, k, c, was, now);
    const __m512i vb = Advance<W>(2, h, k, c, was, now), vn = Advance<W>(3, h, k, c, was, now);
    if (write) {
        // The lines of the row below are asked for writing now: stores that
        // wait for their lines hold up the stores behind them.
        if constexpr (Whole) {
            const char* below = reinterpret_cast<const char*>(At(static_cast<const T*>(drow), k + dp));
            _mm_prefetch(below, _MM_HINT_ET0);
            if constexpr (sizeof(T) == 4) _mm_prefetch(below + 64, _MM_HINT_ET0);
        }
        Emit<Simple>(srow, drow, k, Whole ? ~__mmask32{0} : Tail(n - k), vr, vg, vb, vn, c);
    }
}

// One pass along a row for windows of W columns: the window sums h of the n
// columns written (one plane each of red, green, blue, count) take the
// change of row in and row out, whose columns from k0 on line up with the
// windows; then (write) the output row is made from them. Along the row the
// changes are summed in registers: pairs of neighbours, then (W 8) pairs of
// pairs, then the window, each from its own vector and the next.
template <int W, bool In, bool Out, bool Simple, typename T>
WIDE_INLINE void Pass(const T* in, const T* out, int k0, int span, std::uint16_t* const h[4], int n, const T* srow,
                      T* drow, std::ptrdiff_t dp, bool write, const Form& c) {
    if constexpr (!In && !Out) {
        __m512i v[4];
        for (int k = 0; k < n && write; k += kLanes) {
            for (int ch = 0; ch < 4; ++ch) v[ch] = Load(h[ch] + k);
            Emit<Simple>(srow, drow, k, Tail(n - k), v[0], v[1], v[2], v[3], c);
        }
    } else {
        // Vector q's window needs the changes up to vector q + L.
        constexpr int L = W == 2 ? 1 : W == 8 ? 3 : 2;
        Carry a, b;
        Change<In, Out, false>(in, out, k0, span, c, a.d);
        for (int q = 1; q < L; ++q) {
            Change<In, Out, false>(in, out, k0 + q * kLanes, span, c, b.d);
            for (int ch = 0; ch < 4; ++ch) {
                b.p[ch] = Pairs(a.d[ch], b.d[ch], c);
                if (q == 2) b.f[ch] = _mm512_add_epi16(a.p[ch], _mm512_maskz_alignr_epi32(0xFFFF, b.p[ch], a.p[ch], 1));
            }
            a = b;
        }
        // Vectors read and written whole two at a time, the carry passed back
        // and forth; then the rest one at a time.
        const auto full = [&](int k) {
            return k + kLanes <= n && k0 + k + L * kLanes >= 0 && k0 + k + (L + 1) * kLanes <= span;
        };
        int k = 0;
        for (; full(k + kLanes); k += 2 * kLanes) {
            Step<W, L, In, Out, true, true, Simple>(in, out, k0, span, h, k, n, srow, drow, dp, write, c, a, b);
            Step<W, L, In, Out, true, true, Simple>(in, out, k0, span, h, k + kLanes, n, srow, drow, dp, write, c, b, a);
        }
        for (; k + kLanes <= n; k += kLanes) {
            Step<W, L, In, Out, false, true, Simple>(in, out, k0, span, h, k, n, srow, drow, dp, write, c, a, b);
            a = b;
        }
        for (; k < n; k += kLanes) {
            Step<W, L, In, Out, false, false, Simple>(in, out, k0, span, h, k, n, srow, drow, dp, write, c, a, b);
            a = b;
        }
    }
}

// Windows of up to eight columns: the rows entering and leaving go straight
// into the window sums of the columns written, summed along the row in
// registers, and each row's last change writes the row as it goes.
template <int W, bool Simple, typename T>
WIDE_INLINE void BlurPairs(const BlurJob<T>& job, const Form& c) {
    const int first = job.colReadFirst, span = job.colReadLast - job.colReadFirst;
    const int a = job.colWriteFirst - first, n = job.colWriteLast - job.colWriteFirst;
    const std::size_t stride = (static_cast<std::size_t>(n) + kLanes - 1) / kLanes * kLanes;
    std::vector<std::uint16_t> store(4 * stride + kLanes, 0);
    std::uint16_t* const base = store.data() + (kLanes - reinterpret_cast<std::uintptr_t>(store.data()) / 2 % kLanes) % kLanes;
    std::uint16_t* h[4];
    for (int ch = 0; ch < 4; ++ch) h[ch] = base + ch * stride;
    const int rowFirst = job.rowReadFirst, rowLast = job.rowReadLast;
    int lo = std::max(job.rowWriteFirst - job.ry, rowFirst), hi = lo;
    const auto row = [&job, first](int j) { return job.src + static_cast<std::ptrdiff_t>(j) * job.sp + first; };
    for (int j = job.rowWriteFirst; j < job.rowWriteLast; ++j) {
        const int newLo = std::max(j - job.ry, rowFirst), newHi = std::min(j + job.ry, rowLast);
        const T* srow = job.src + static_cast<std::ptrdiff_t>(j) * job.sp + job.colWriteFirst;
        T* drow = job.dst + static_cast<std::ptrdiff_t>(j) * job.dp + job.colWriteFirst;
        // A row in with a row out while both are due, then the rest.
        for (;;) {
            const T* in = hi < newHi ? row(hi++) : nullptr;
            const T* out = lo < newLo ? row(lo++) : nullptr;
            const bool last = hi >= newHi && lo >= newLo;
            if (in && out)
                Pass<W, true, true, Simple>(in, out, a - job.rx, span, h, n, srow, drow, job.dp, last, c);
            else if (in)
                Pass<W, true, false, Simple>(in, out, a - job.rx, span, h, n, srow, drow, job.dp, last, c);
            else if (out)
                Pass<W, false, true, Simple>(in, out, a - job.rx, span, h, n, srow, drow, job.dp, last, c);
            else
                Pass<W, false, false, Simple>(in, out, a - job.rx, span, h, n, srow, drow, job.dp, last, c);
            if (last) break;
        }
    }
}

// Wider windows: column sums kept in planes, window sums along the row by
// doubling widths.
template <typename T>
WIDE_INLINE void BlurColumns(const BlurJob<T>& job, const Form& c) {
    const int first = job.colReadFirst, span = job.colReadLast - job.colReadFirst;
    const int w = 2 * job.rx;
    const int a = job.colWriteFirst - first, n = job.colWriteLast - job.colWriteFirst;
    // Planes: column sums of red, green, blue and counts with rx zeros on
    // either side and room for whole vectors past the end, then the window
    // sums. Each plane is aligned and starts `lead` entries early so that the
    // sums of the first column written start a vector.
    const int lead = (kLanes - a % kLanes) % kLanes;
    const std::size_t stride =
        (static_cast<std::size_t>(lead + span) + 2 * static_cast<std::size_t>(w) + 5 * kLanes) / kLanes * kLanes;
    std::vector<std::uint16_t> store(12 * stride + kLanes, 0);
    std::uint16_t* const base = store.data() + (kLanes - reinterpret_cast<std::uintptr_t>(store.data()) / 2 % kLanes) % kLanes;
    std::uint16_t* col[4];
    for (int ch = 0; ch < 4; ++ch) col[ch] = base + ch * stride;
    const int zero = lead + job.rx;
    const int rowFirst = job.rowReadFirst, rowLast = job.rowReadLast;
    int lo = std::max(job.rowWriteFirst - job.ry, rowFirst), hi = lo;
    const auto row = [&job, first](int j) { return job.src + static_cast<std::ptrdiff_t>(j) * job.sp + first; };
    for (int j = job.rowWriteFirst; j < job.rowWriteLast; ++j) {
        const int newLo = std::max(j - job.ry, rowFirst), newHi = std::min(j + job.ry, rowLast);
        for (; hi < newHi && lo < newLo; ++hi, ++lo) Update<T>(row(hi), row(lo), span, zero, col, c);
        for (; hi < newHi; ++hi) Update<T>(row(hi), nullptr, span, zero, col, c);
        for (; lo < newLo; ++lo) Update<T>(nullptr, row(lo), span, zero, col, c);
        // The window sums of the columns written: entry k is column a + k.
        const std::uint16_t* sums[4];
        for (int ch = 0; ch < 4; ++ch)
            sums[ch] = WindowSums(col[ch] + lead + a, base + (4 + ch) * stride, base + (8 + ch) * stride, n, w);
        const T* srow = job.src + static_cast<std::ptrdiff_t>(j) * job.sp + job.colWriteFirst;
        T* drow = job.dst + static_cast<std::ptrdiff_t>(j) * job.dp + job.colWriteFirst;
        for (int k = 0; k < n; k += kLanes) {
            const __m512i v[4] = {Load(sums[0] + k), Load(sums[1] + k), Load(sums[2] + k), Load(sums[3] + k)};
            Emit<false>(srow, drow, k, Tail(n - k), v[0], v[1], v[2], v[3], c);
        }
    }
}

template <bool Simple, typename T>
WIDE_INLINE void BlurByWidth(const BlurJob<T>& job, const Form& c) {
    switch (2 * job.rx) {
    case 2: BlurPairs<2, Simple, T>(job, c); break;
    case 4: BlurPairs<4, Simple, T>(job, c); break;
    case 6: BlurPairs<6, Simple, T>(job, c); break;
    case 8: BlurPairs<8, Simple, T>(job, c); break;
    default: BlurColumns<T>(job, c); break;
    }
}

template <typename T>
WIDE_TARGET void BlurWideBody(const BlurJob<T>& job) {
    const Form c = MakeForm<T>(job.fmt, 4 * job.rx * job.ry);
    if (!c.tint && !c.divide.big)
        BlurByWidth<true>(job, c);
    else
        BlurByWidth<false>(job, c);
}

WIDE_TARGET void QuotientsWide(const std::uint16_t* sums, const std::uint16_t* counts, std::uint16_t* out, int n) {
    const Divide d = LoadDivide(kBlurWideMaxWindow);
    for (int k = 0; k < n; k += kLanes) {
        const __mmask32 tail = Tail(n - k);
        const Quotients q(_mm512_maskz_loadu_epi16(tail, counts + k), d, true);
        _mm512_mask_storeu_epi16(out + k, tail, q.Of(_mm512_maskz_loadu_epi16(tail, sums + k)));
    }
}

}  // namespace

bool BlurWideRuns() {
    static const bool runs = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                             __builtin_cpu_supports("bmi2");
    return runs;
}

void BlurRowsWide(const BlurJob<std::uint16_t>& job) { BlurWideBody(job); }

void BlurRowsWide(const BlurJob<std::uint32_t>& job) { BlurWideBody(job); }

void BlurWideQuotients(const std::uint16_t* sums, const std::uint16_t* counts, std::uint16_t* out, int n) {
    QuotientsWide(sums, counts, out, n);
}

#undef WIDE_INLINE
#undef WIDE_TARGET

#else

bool BlurWideRuns() { return false; }
void BlurRowsWide(const BlurJob<std::uint16_t>&) {}
void BlurRowsWide(const BlurJob<std::uint32_t>&) {}
void BlurWideQuotients(const std::uint16_t*, const std::uint16_t*, std::uint16_t*, int) {}

#endif

bool BlurWideFits(int rx, int ry, const BlurFormat& f, bool sixteen) {
    if (rx <= 0 || ry <= 0 || rx > 64 || ry > 64 || 4 * rx * ry > kBlurWideMaxWindow) return false;
    const std::uint32_t max[3] = {f.rMax, f.gMax, f.bMax};
    const int shift[3] = {f.rShift, f.gShift, f.bShift};
    for (int ch = 0; ch < 3; ++ch)
        if (max[ch] > 255 || shift[ch] < 0 || shift[ch] > (sixteen ? 15 : 16)) return false;
    return true;
}

}  // namespace engine
