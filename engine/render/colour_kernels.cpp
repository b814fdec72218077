/*
 * Implements the row kernels of the DirectDraw translucency and colour change: half-and-half
 * blends at 16 and 32 bits, table mapping, and halving towards a colour. Each public entry picks
 * its build once, in a function-local static, from lanes::Wide(): an AVX2 build or a plain build
 * of the same always-inlined body. On x86-64 the 16-bit entries first try a 16-bit-lane form in
 * SSE2 or AVX2, made by including colour_lanes16_body.h once per namespace. The bool entries first
 * check that the channel maxima or tables match what the kernel computes. If they do not, they
 * return false before touching any pixel, and the caller must draw some other way.
 */
#include "engine/render/colour_kernels.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/render/avx2_region.h"
#include "engine/render/lanes.h"

// Vectors only pass between always-inlined helpers.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

using lanes::F32x8;
using lanes::I32x8;
using lanes::U32x8;

// The 32-bit-lane form of one 16-bit channel: widening uses the exact multiply and shift from
// WideMultiplier, and narrowing uses narrow = max * 0x8081.
struct HalfChannel {
    int shift;
    std::uint32_t mask;
    std::uint32_t wide, wideShift;  // c * 255 / max == (c * wide) >> wideShift for c <= max
    // Products stay below 2^32: v * max * 0x8081 <= 65025 * 32897. Example with max 31 and v 255:
    // 255 * 31 * 32897 >> 23 = 31, the same as 255 * 31 / 255.
    std::uint32_t narrow;           // v * max / 255 == (v * narrow) >> 23 for v <= 255
};

// Per channel, both pixels are widened exactly to 0..255, averaged with the floor, and narrowed
// back. n is 8 except on the last vector of a row, where it is w - i.
[[gnu::always_inline]] inline void HalfRows16Body(const RowsJob<std::uint16_t>& rows, const HalfChannel (&channels)[3]) {
    // Local copies: the rows' stores cannot change them.
    const RowsJob<std::uint16_t> job = rows;
    const HalfChannel ch[3] = {channels[0], channels[1], channels[2]};
    for (int j = 0; j < job.h; ++j) {
        std::uint16_t* d = job.dst + j * job.dp;
        const std::uint16_t* s = job.src + j * job.sp;
        for (int i = 0; i < job.w; i += 8) {
            const int n = std::min(8, job.w - i);
            const U32x8 sv = lanes::Load(s + i, n), dv = lanes::Load(d + i, n);
            U32x8 out = {};
            for (const HalfChannel& c : ch) {
                // Example with a 5-bit channel (max 31), a = 31 and b = 0: the widened values are
                // 255 and 0, half is 127, and narrowing gives 127 * 31 / 255 = 15.
                const U32x8 a = (sv >> c.shift) & c.mask, b = (dv >> c.shift) & c.mask;
                const U32x8 half = (((a * c.wide) >> c.wideShift) + ((b * c.wide) >> c.wideShift)) >> 1;
                out |= ((half * c.narrow) >> 23) << c.shift;
            }
            // Lanes where the comparison holds are all ones, so the mask picks the source for them
            // and the blend elsewhere.
            const U32x8 dKey = reinterpret_cast<U32x8>(dv == job.transmit);
            out = (sv & dKey) | (out & ~dKey);
            // This runs after the destination rule, so a transmit source always leaves the
            // destination as it was.
            if (job.skip) {
                const U32x8 sKey = reinterpret_cast<U32x8>(sv == job.transmit);
                out = (dv & sKey) | (out & ~sKey);
            }
            lanes::Store(d + i, out, n);
        }
    }
}

// Same rules as the 16-bit body, but each byte is averaged in place, with no widening.
[[gnu::always_inline]] inline void HalfRows32Body(const RowsJob<std::uint32_t>& rows) {
    const RowsJob<std::uint32_t> job = rows;
    for (int j = 0; j < job.h; ++j) {
        std::uint32_t* d = job.dst + j * job.dp;
        const std::uint32_t* s = job.src + j * job.sp;
        for (int i = 0; i < job.w; i += 8) {
            const int n = std::min(8, job.w - i);
            const U32x8 sv = lanes::Load(s + i, n), dv = lanes::Load(d + i, n);
            // The floor of (s + d) / 2 per byte, without carries crossing bytes. Example with
            // bytes s = 3 and d = 6: 1 + 3 + (3 & 6 & 1 = 0) = 4.
            const U32x8 half = ((sv >> 1) & 0x7F7F7Fu) + ((dv >> 1) & 0x7F7F7Fu) + (sv & dv & 0x010101u);
            const U32x8 dKey = reinterpret_cast<U32x8>(dv == job.transmit);
            // The fourth byte always comes from the destination, even where a transmit destination
            // takes the source's colour bytes.
            U32x8 out = (dv & 0xFF000000u) | (((sv & 0x00FFFFFFu) & dKey) | (half & ~dKey));
            if (job.skip) {
                const U32x8 sKey = reinterpret_cast<U32x8>(sv == job.transmit);
                out = (dv & sKey) | (out & ~sKey);
            }
            lanes::Store(d + i, out, n);
        }
    }
}

// The same body compiled for AVX2 and for the baseline. Calls reach these two only through the
// statics chosen from lanes::Wide().
__attribute__((target("avx2"))) void HalfRows16Avx2(const RowsJob<std::uint16_t>& job, const HalfChannel (&ch)[3]) {
    HalfRows16Body(job, ch);
}
void HalfRows16Plain(const RowsJob<std::uint16_t>& job, const HalfChannel (&ch)[3]) { HalfRows16Body(job, ch); }
__attribute__((target("avx2"))) void HalfRows32Avx2(const RowsJob<std::uint32_t>& job) { HalfRows32Body(job); }
void HalfRows32Plain(const RowsJob<std::uint32_t>& job) { HalfRows32Body(job); }

#if defined(__x86_64__)
// The same in sixteen 16-bit lanes where each step fits them: widening is
// mulhi(c << pre, mul), narrowing mulhi(v * max, 0x8081) >> 7.
struct HalfChannel16 {
    int shift;
    // Lanes16 fills mask and max with the same channel maximum. pre and mul together make mulhi(c
    // << pre, mul) equal c * 255 / max.
    std::uint16_t mask, max, mul;
    int pre;
};

// SSE2 (every x86-64) and AVX2 forms of the few operations used.
struct Sse2 {
    using V = __m128i;
    // Eight 16-bit pixels per 128-bit register.
    static constexpr int kLanes = 8;
    static __m128i Load(const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static __m128i Set(std::uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static __m128i Srl(__m128i v, int n) { return _mm_srl_epi16(v, _mm_cvtsi32_si128(n)); }
    static __m128i Sll(__m128i v, int n) { return _mm_sll_epi16(v, _mm_cvtsi32_si128(n)); }
    static __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
    static __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
    static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
    static __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
    // Arithmetic shift: the towards kernel shifts differences that may be negative.
    static __m128i Sra(__m128i v, int n) { return _mm_sra_epi16(v, _mm_cvtsi32_si128(n)); }
    static __m128i MulLo(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
    // The unsigned high half of the 32-bit product, that is (a * b) >> 16.
    static __m128i MulHi(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
    static __m128i Eq(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
    // a where mask is set, else b.
    static __m128i Pick(__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
};

namespace sse2_path {
using Ops = Sse2;
#include "engine/render/colour_lanes16_body.h"
}  // namespace sse2_path

TESSALY_AVX2_BEGIN
namespace avx2_path {

// The same operations on sixteen 16-bit lanes. Pick uses a byte blend, which is correct because
// the masks from Eq are all ones or all zeros across both bytes of a lane.
struct Avx2 {
    using V = __m256i;
    static constexpr int kLanes = 16;
    static __m256i Load(const std::uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static __m256i Set(std::uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static __m256i Srl(__m256i v, int n) { return _mm256_srl_epi16(v, _mm_cvtsi32_si128(n)); }
    static __m256i Sll(__m256i v, int n) { return _mm256_sll_epi16(v, _mm_cvtsi32_si128(n)); }
    static __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
    static __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
    static __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
    static __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
    static __m256i Sra(__m256i v, int n) { return _mm256_sra_epi16(v, _mm_cvtsi32_si128(n)); }
    static __m256i MulLo(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
    static __m256i MulHi(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
    static __m256i Eq(__m256i a, __m256i b) { return _mm256_cmpeq_epi16(a, b); }
    static __m256i Pick(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }
};

using Ops = Avx2;
#include "engine/render/colour_lanes16_body.h"

}  // namespace avx2_path
TESSALY_AVX2_END

// The 16-bit lane form of a channel; false where a step would not fit.
bool Lanes16(const Channel16& c, HalfChannel16& out) {
    const std::uint32_t max = c.max;
    // The maximum must fit a byte and the channel must lie within a 16-bit word.
    if (max < 1 || max > 255 || c.shift < 0 || c.shift > 15) return false;
    // The search starts from the largest pre, so max << pre fills as much of 16 bits as it can.
    // Example for max 31: pre 12 would give 126976, so pre 11 (k 5, mul 264) is tried first, and
    // 31 << 11 times 264, shifted right by 16, gives 255.
    for (int pre = 16; pre >= 0; --pre) {
        // The shifted maximum would overflow a 16-bit lane.
        if ((max << pre) > 0xFFFF) continue;
        const int k = 16 - pre;  // mulhi(c << pre, mul) == (c * mul) >> k
        const std::uint64_t mul = ((std::uint64_t{255} << k) + max - 1) / max;
        // mul is about 255 * 2^k / max and grows as pre falls, so no smaller pre can fit either.
        if (mul > 0xFFFF) return false;
        bool exact = true;
        for (std::uint32_t v = 0; v <= max && exact; ++v)
            exact = ((((v << pre) & 0xFFFF) * mul) >> 16) == v * 255 / max;
        // A smaller pre means a larger k and a finer multiplier, which may be exact.
        if (!exact) continue;
        out = HalfChannel16{c.shift, static_cast<std::uint16_t>(max), static_cast<std::uint16_t>(max),
                            static_cast<std::uint16_t>(mul), pre};
        return true;
    }
    return false;
}
#endif

}  // namespace

bool WideMultiplier(std::uint32_t max, std::uint32_t& mul, std::uint32_t& shift) {
    if (max < 1 || max > 255) return false;
    for (std::uint32_t k = 0; k < 24; ++k) {
        // Rounding up makes v * m >> k never fall below v * 255 / max. The loop checks that it
        // never reaches the next integer either. Example for max 31 at k 0: m is 9, and 31 * 9 =
        // 279, not 255, so the search goes on.
        const std::uint64_t m = ((std::uint64_t{255} << k) + max - 1) / max;
        // c * m must fit a 32-bit lane for every c up to max.
        bool exact = std::uint64_t{max} * m < (std::uint64_t{1} << 32);
        for (std::uint32_t v = 0; v <= max && exact; ++v) exact = ((v * m) >> k) == v * 255 / max;
        if (exact) {
            mul = static_cast<std::uint32_t>(m), shift = k;
            return true;
        }
    }
    return false;
}

// Either every channel takes the 16-bit lanes, or the whole call falls back to the 32-bit-lane
// body; the two forms are never mixed.
bool HalfRows(const RowsJob<std::uint16_t>& job, const Channel16 (&channels)[3]) {
#if defined(__x86_64__)
    HalfChannel16 lanes16[3];
    if (Lanes16(channels[0], lanes16[0]) && Lanes16(channels[1], lanes16[1]) && Lanes16(channels[2], lanes16[2])) {
        // lanes::Wide() is read only on the first call; later calls reuse the chosen entry.
        static const auto wide = lanes::Wide() ? avx2_path::HalfRows16Lanes : sse2_path::HalfRows16Lanes;
        wide(job, lanes16);
        return true;
    }
#endif
    static const auto fn = lanes::Wide() ? HalfRows16Avx2 : HalfRows16Plain;
    HalfChannel ch[3];
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t max = channels[c].max;
        // A return here, or on a failed multiplier below, comes before fn runs, so nothing has
        // been drawn.
        if (max < 1 || max > 255) return false;
        // v / 255 is (v * 0x8081) >> 23 below 2^16.
        ch[c] = HalfChannel{channels[c].shift, max, 0, 0, max * 0x8081u};
        if (!WideMultiplier(max, ch[c].wide, ch[c].wideShift)) return false;
    }
    fn(job, ch);
    return true;
}

// Always draws, because the byte average needs no per-channel parameters.
void HalfRows(const RowsJob<std::uint32_t>& job) {
    static const auto fn = lanes::Wide() ? HalfRows32Avx2 : HalfRows32Plain;
    fn(job);
}

namespace {

// Map rows one pixel at a time; wide[c] holds table c shifted into place (32
// bits).
void MapRows16Plain(const RowsJob<std::uint16_t>& job, const std::uint16_t* table) {
    for (int j = 0; j < job.h; ++j) {
        std::uint16_t* d = job.dst + j * job.dp;
        const std::uint16_t* s = job.src + j * job.sp;
        for (int i = 0; i < job.w; ++i) {
            const std::uint16_t p = s[i], old = d[i];
            // The table is indexed by the whole 16-bit source pixel, so it needs all 65536
            // entries.
            d[i] = job.skip && p == job.transmit ? old : table[p];
        }
    }
}

// Each table is already shifted into its byte, so the three look-ups combine with OR and leave the
// fourth byte free for the destination's own.
void MapRows32Plain(const RowsJob<std::uint32_t>& job, const std::uint32_t (&wide)[3][256]) {
    for (int j = 0; j < job.h; ++j) {
        std::uint32_t* d = job.dst + j * job.dp;
        const std::uint32_t* s = job.src + j * job.sp;
        for (int i = 0; i < job.w; ++i) {
            const std::uint32_t p = s[i], old = d[i];
            const std::uint32_t out =
                (old & 0xFF000000u) | wide[0][(p >> 16) & 0xFF] | wide[1][(p >> 8) & 0xFF] | wide[2][p & 0xFF];
            d[i] = job.skip && p == job.transmit ? old : out;
        }
    }
}

// Halvings towards a colour: each channel c + ((v - c) >> n), eight pixels
// at a time.
[[gnu::always_inline]] inline void TowardsRows32Body(const RowsJob<std::uint32_t>& job, const int (&colour)[3], int n) {
    using lanes::I32x8;
    // The colour is broadcast to all eight lanes once per call.
    const I32x8 c[3] = {I32x8{} + colour[0], I32x8{} + colour[1], I32x8{} + colour[2]};
    for (int j = 0; j < job.h; ++j) {
        std::uint32_t* d = job.dst + j * job.dp;
        const std::uint32_t* s = job.src + j * job.sp;
        for (int i = 0; i < job.w; i += 8) {
            const int k = std::min(8, job.w - i);
            const U32x8 p = lanes::Load(s + i, k), old = lanes::Load(d + i, k);
            U32x8 out = old & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const int shift = 16 - 8 * ch;
                // v is signed, so a channel below the colour moves up towards it. Example with c
                // 200, v 100, n 1: 200 + (-100 >> 1) = 150. The result stays between v and c, so
                // it fits its byte without masking.
                const I32x8 v = reinterpret_cast<I32x8>((p >> shift) & 0xFFu);
                out |= reinterpret_cast<U32x8>(c[ch] + ((v - c[ch]) >> n)) << shift;
            }
            if (job.skip) {
                const U32x8 key = reinterpret_cast<U32x8>(p == job.transmit);
                out = (old & key) | (out & ~key);
            }
            lanes::Store(d + i, out, k);
        }
    }
}

__attribute__((target("avx2"))) void TowardsRows32Avx2(const RowsJob<std::uint32_t>& job, const int (&colour)[3], int n) {
    TowardsRows32Body(job, colour, n);
}
void TowardsRows32Plain(const RowsJob<std::uint32_t>& job, const int (&colour)[3], int n) {
    TowardsRows32Body(job, colour, n);
}


}  // namespace

// Only a plain per-pixel loop exists for this case.
void MapRows(const RowsJob<std::uint16_t>& rows, const std::uint16_t* table) {
    const RowsJob<std::uint16_t> job = rows;
    MapRows16Plain(job, table);
}

void MapRows(const RowsJob<std::uint32_t>& rows, const std::uint8_t (&tables)[3][256]) {
    const RowsJob<std::uint32_t> job = rows;
    // The three shifted tables, 3 KB, are rebuilt on the stack on every call.
    std::uint32_t wide[3][256];
    for (int v = 0; v < 256; ++v) {
        wide[0][v] = std::uint32_t{tables[0][v]} << 16;
        wide[1][v] = std::uint32_t{tables[1][v]} << 8;
        wide[2][v] = tables[2][v];
    }
    MapRows32Plain(job, wide);
}

bool TowardsRows(const RowsJob<std::uint32_t>& job, const std::uint8_t (&tables)[3][256], const int (&colour)[3],
                 int halvings) {
    // Halving counts outside 0..9 are clamped. Nine halvings already turn any difference within
    // -255..255 into 0 or -1.
    const int n = std::clamp(halvings, 0, 9);
    for (int c = 0; c < 3; ++c) {
        if (colour[c] < 0 || colour[c] > 255) return false;
        // The kernel computes its result instead of reading the tables, so it may run only when
        // every entry equals that result.
        for (int v = 0; v < 256; ++v)
            if (tables[c][v] != colour[c] + ((v - colour[c]) >> n)) return false;
    }
    // The build is chosen once on the first call.
    static const auto fn = lanes::Wide() ? TowardsRows32Avx2 : TowardsRows32Plain;
    fn(job, colour, n);
    return true;
}

bool TowardsRows(const RowsJob<std::uint16_t>& job, const Channel16 (&channels)[3],
                 const std::uint8_t (&tables)[3][256], const int (&colour)[3], int halvings) {
#if defined(__x86_64__)
    const int n = std::clamp(halvings, 0, 9);
    HalfChannel16 ch[3];
    for (int c = 0; c < 3; ++c) {
        // All three channels need a 16-bit-lane form; otherwise the call returns false.
        if (colour[c] < 0 || colour[c] > 255 || !Lanes16(channels[c], ch[c])) return false;
        const std::uint32_t max = channels[c].max;
        // Only indices 0..max are compared, since a channel value never exceeds max.
        for (std::uint32_t v = 0; v <= max; ++v) {
            const int t = colour[c] + ((static_cast<int>(v * 255 / max) - colour[c]) >> n);
            // Each entry must equal the narrowed form of the widened value moved towards the
            // colour. Example with max 31, colour 0, n 1: v 31 widens to 255, moves to 127, and
            // narrows to 15.
            if (t < 0 || t > 255 || tables[c][v] != static_cast<std::uint32_t>(t) * max / 255) return false;
        }
    }
    static const auto fn = lanes::Wide() ? avx2_path::TowardsRows16Lanes : sse2_path::TowardsRows16Lanes;
    fn(job, ch, colour, n);
    return true;
#else
    (void)job, (void)channels, (void)tables, (void)colour, (void)halvings;
    // Without x86-64 this form is never taken.
    return false;
#endif
}

}  // namespace engine
