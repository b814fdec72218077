#include "engine/render/mosaic_kernel.h"

// First: it brings in the vector helpers.
#include "engine/render/lanes512.h"

#include <algorithm>
#include <cstring>

#include "engine/render/avx2_region.h"
#include "engine/render/lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Vectors only pass between always-inlined helpers.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

using lanes::U32x8;

template <typename T>
[[gnu::always_inline]] inline void SumRowsBody(const T* first, std::ptrdiff_t pitch, int rows, int n,
                                               const WideChannels& channels, const ColumnSums& columns) {
    // Local copies: the sums' stores cannot change them.
    const WideChannels wc = channels;
    const ColumnSums cols = columns;
    // Eight columns at a time, summed down the band in registers and stored
    // once (whole vectors: the sums have room for 8 past n).
    for (int i = 0; i < n; i += 8) {
        const int k = std::min(8, n - i);
        U32x8 lanesKept = lanes::Splat(0xFFFFFFFFu);
        if (k < 8)
            for (int l = k; l < 8; ++l) lanesKept[l] = 0;
        U32x8 red{}, green{}, blue{}, count{};
        const T* at = first + i;
        for (int j = 0; j < rows; ++j, at += pitch) {
            const U32x8 p = lanes::Load(at, k);
            U32x8 keep = lanesKept;
            if (wc.skip) keep &= ~reinterpret_cast<U32x8>(p == wc.transmit);
            red += ((((p >> wc.shift[0]) & wc.max[0]) * wc.mul[0]) >> wc.mulShift[0]) & keep;
            green += ((((p >> wc.shift[1]) & wc.max[1]) * wc.mul[1]) >> wc.mulShift[1]) & keep;
            blue += ((((p >> wc.shift[2]) & wc.max[2]) * wc.mul[2]) >> wc.mulShift[2]) & keep;
            count += keep & 1u;
        }
        lanes::Store32(cols.sum[0] + i, red);
        lanes::Store32(cols.sum[1] + i, green);
        lanes::Store32(cols.sum[2] + i, blue);
        lanes::Store32(cols.sum[3] + i, count);
    }
}

#if defined(__x86_64__)
// 16-bit lanes: 16 of them in a function built for AVX2, 8 elsewhere.
namespace narrow_path {
struct Lanes16Narrow {
    typedef std::uint16_t V __attribute__((vector_size(16)));
    static constexpr int kN = 8;
    [[gnu::always_inline]] static inline V MulHigh(V a, V b) {
        return reinterpret_cast<V>(_mm_mulhi_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
    }
};
using Lanes = Lanes16Narrow;
#include "engine/render/mosaic_rows16_body.h"
}  // namespace narrow_path

TESSALY_AVX2_BEGIN
namespace wide_path {
struct Lanes16Wide {
    typedef std::uint16_t V __attribute__((vector_size(32)));
    static constexpr int kN = 16;
    [[gnu::always_inline]] static inline V MulHigh(V a, V b) {
        return reinterpret_cast<V>(_mm256_mulhi_epu16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
    }
};
using Lanes = Lanes16Wide;
#include "engine/render/mosaic_rows16_body.h"
}  // namespace wide_path
TESSALY_AVX2_END

// Whether every channel of the 16-bit layout widens by a table of 64
// entries: at most 6 bits wide, at a shift inside the pixel.
bool TablesFit(const WideChannels& wc) {
    for (int c = 0; c < 3; ++c)
        if (wc.max[c] < 1 || wc.max[c] > 63 || wc.shift[c] < 0 || wc.shift[c] > 15) return false;
    return true;
}

// Entry i (the low 6 bits, or 5 without six) of the table lo:hi for each lane.
TESSALY_AVX512 inline __m512i Widen(__m512i lo, __m512i hi, __m512i i, bool six) {
    return six ? _mm512_permutex2var_epi16(lo, i, hi) : _mm512_permutexvar_epi16(i, lo);
}

// The column sums of 16-bit pixels by AVX-512, 32 columns at a time in
// 16-bit lanes (bands of up to 257 rows): each channel widened by a lane
// permute from a table of its 64 values, indexed by the pixel shifted down
// (the permute reads the index's low 6 bits).
TESSALY_AVX512 void SumRows16Wide(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n,
                                  const WideChannels& wc, const ColumnSums& cols) {
    alignas(64) std::uint16_t table[3][64];
    for (int c = 0; c < 3; ++c)
        for (std::uint32_t i = 0; i < 64; ++i)
            table[c][i] = static_cast<std::uint16_t>(((i & wc.max[c]) * wc.mul[c]) >> wc.mulShift[c]);
    const __m512i redLo = _mm512_load_si512(table[0]), redHi = _mm512_load_si512(table[0] + 32);
    const __m512i greenLo = _mm512_load_si512(table[1]), greenHi = _mm512_load_si512(table[1] + 32);
    const __m512i blueLo = _mm512_load_si512(table[2]), blueHi = _mm512_load_si512(table[2] + 32);
    const __m128i shiftR = _mm_cvtsi32_si128(wc.shift[0]), shiftG = _mm_cvtsi32_si128(wc.shift[1]),
                  shiftB = _mm_cvtsi32_si128(wc.shift[2]);
    // Channels of up to 5 bits take the one-table permute.
    const bool sixR = wc.max[0] > 31, sixG = wc.max[1] > 31, sixB = wc.max[2] > 31;
    // A transmit value above 16 bits matches no pixel.
    const bool skip = wc.skip && wc.transmit <= 0xFFFF;
    const __m512i key = _mm512_set1_epi16(static_cast<short>(wc.transmit)), one = _mm512_set1_epi16(1);
    for (int i = 0; i < n; i += 32) {
        const int k = std::min(32, n - i);
        const __mmask32 lanes = k == 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << k) - 1);
        __m512i red = _mm512_setzero_si512(), green = red, blue = red, count = red;
        const std::uint16_t* at = first + i;
        for (int j = 0; j < rows; ++j, at += pitch) {
            const __m512i p = _mm512_maskz_loadu_epi16(lanes, at);
            const __mmask32 keep = skip ? _mm512_mask_cmpneq_epi16_mask(lanes, p, key) : lanes;
            red = _mm512_mask_add_epi16(red, keep, red, Widen(redLo, redHi, _mm512_srl_epi16(p, shiftR), sixR));
            green =
                _mm512_mask_add_epi16(green, keep, green, Widen(greenLo, greenHi, _mm512_srl_epi16(p, shiftG), sixG));
            blue = _mm512_mask_add_epi16(blue, keep, blue, Widen(blueLo, blueHi, _mm512_srl_epi16(p, shiftB), sixB));
            count = _mm512_mask_add_epi16(count, keep, count, one);
        }
        const __m512i sums[4] = {red, green, blue, count};
        for (int c = 0; c < 4; ++c) {
            std::uint32_t* out = cols.sum[c] + i;
            const __m512i lo = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(sums[c]));
            _mm512_mask_storeu_epi32(out, static_cast<__mmask16>(lanes), lo);
            _mm512_mask_storeu_epi32(out + 16, static_cast<__mmask16>(lanes >> 16),
                                     _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(sums[c], 1)));
        }
    }
}
#endif

template <typename T>
__attribute__((target("avx2"))) void SumRowsAvx2(const T* first, std::ptrdiff_t pitch, int rows, int n,
                                                 const WideChannels& wc, const ColumnSums& cols) {
    SumRowsBody(first, pitch, rows, n, wc, cols);
}

template <typename T>
void SumRowsPlain(const T* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
                  const ColumnSums& cols) {
    SumRowsBody(first, pitch, rows, n, wc, cols);
}


// One block's average from its columns of the sums.
std::uint32_t AverageOf(const ColumnSums& cols, int at, int size) {
    std::uint32_t s[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < size; ++k) s[c] += cols.sum[c][at + k];
    if (s[3] == 0) return kNoAverage;
    return (s[0] / s[3]) << 16 | (s[1] / s[3]) << 8 | s[2] / s[3];
}

#if defined(__x86_64__)
// The eight blocks' sums of one vector of columns each, in one vector.
__attribute__((target("avx2"))) inline __m256i Fold(const __m256i (&v)[8]) {
    // Lanes 0-3: blocks 0-3's low halves, 4-7 their high halves (and
    // likewise for blocks 4-7).
    const __m256i lo = _mm256_hadd_epi32(_mm256_hadd_epi32(v[0], v[1]), _mm256_hadd_epi32(v[2], v[3]));
    const __m256i hi = _mm256_hadd_epi32(_mm256_hadd_epi32(v[4], v[5]), _mm256_hadd_epi32(v[6], v[7]));
    return _mm256_add_epi32(_mm256_permute2x128_si256(lo, hi, 0x20), _mm256_permute2x128_si256(lo, hi, 0x31));
}

// Block b + l's columns of sum, added eight at a time.
__attribute__((target("avx2"))) inline __m256i BlockColumns(const std::uint32_t* sum, int at, int chunks,
                                                            __m256i tailKept) {
    const std::uint32_t* p = sum + at;
    __m256i acc = _mm256_setzero_si256();
    for (int q = 0; q + 1 < chunks; ++q, p += 8)
        acc = _mm256_add_epi32(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    return _mm256_add_epi32(acc, _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), tailKept));
}

// Eight blocks at a time: each block's columns added eight at a time, the
// eight blocks' vectors folded into one by horizontal adds, the quotients
// by single-precision division, exact here: sums below 2^24, counts at most
// 65536 and quotients at most 255, so a quotient just under an integer never
// rounds up to it.
__attribute__((target("avx2"))) void AverageBlocksAvx2(const ColumnSums& cols, int first, int size, int count,
                                                       std::uint32_t* out) {
    const int chunks = (size + 7) / 8;
    const int tail = size - (chunks - 1) * 8;
    const __m256i tailKept = _mm256_cmpgt_epi32(_mm256_set1_epi32(tail), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    // Blocks of up to 16 columns and rows sum each channel below 2^16: red
    // and green share a lane, blue and the count another, halving the folds.
    const bool paired = size <= 16;
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    int b = 0;
    for (; b + 8 <= count; b += 8) {
        __m256i sums[4];
        if (paired) {
            __m256i rg[8], bn[8];
            for (int l = 0; l < 8; ++l) {
                const int at = first + (b + l) * size;
                rg[l] = _mm256_or_si256(BlockColumns(cols.sum[0], at, chunks, tailKept),
                                        _mm256_slli_epi32(BlockColumns(cols.sum[1], at, chunks, tailKept), 16));
                bn[l] = _mm256_or_si256(BlockColumns(cols.sum[2], at, chunks, tailKept),
                                        _mm256_slli_epi32(BlockColumns(cols.sum[3], at, chunks, tailKept), 16));
            }
            const __m256i foldRG = Fold(rg), foldBN = Fold(bn);
            sums[0] = _mm256_and_si256(foldRG, low16), sums[1] = _mm256_srli_epi32(foldRG, 16);
            sums[2] = _mm256_and_si256(foldBN, low16), sums[3] = _mm256_srli_epi32(foldBN, 16);
        } else {
            for (int c = 0; c < 4; ++c) {
                __m256i v[8];
                for (int l = 0; l < 8; ++l) v[l] = BlockColumns(cols.sum[c], first + (b + l) * size, chunks, tailKept);
                sums[c] = Fold(v);
            }
        }
        const __m256 n = _mm256_cvtepi32_ps(sums[3]);
        const __m256i none = _mm256_cmpeq_epi32(sums[3], _mm256_setzero_si256());
        __m256i q[3];
        for (int c = 0; c < 3; ++c) q[c] = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(sums[c]), n));
        const __m256i value =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(q[0], 16), _mm256_slli_epi32(q[1], 8)), q[2]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b), _mm256_or_si256(value, none));
    }
    for (; b < count; ++b) out[b] = AverageOf(cols, first + b * size, size);
}
#endif

}  // namespace

void FindLanes16(WideChannels& wc) {
    wc.lanes16 = false;
    // A transmit value above 16 bits matches no 16-bit pixel.
    if (wc.skip && wc.transmit > 0xFFFF) return;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t max = wc.max[c];
        if (max < 1 || max > 255 || wc.shift[c] < 0 || wc.shift[c] > 15) return;
        bool found = false;
        // (v << pre) * mul >> 16 is v * mul >> (16 - pre); v << pre must fit 16 bits.
        for (int pre = 16 - (32 - __builtin_clz(max)); pre >= 0 && !found; --pre) {
            const int k = 16 - pre;
            const std::uint32_t mul = ((255u << k) + max - 1) / max;
            if (mul > 0xFFFF) break;
            bool exact = true;
            for (std::uint32_t v = 0; v <= max && exact; ++v) exact = ((v << pre) * mul) >> 16 == v * 255 / max;
            if (exact) {
                wc.pre[c] = pre, wc.mul16[c] = static_cast<std::uint16_t>(mul);
                found = true;
            }
        }
        if (!found) return;
    }
    wc.lanes16 = true;
}

void SumRows(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols) {
    const lanes512::Path path = lanes512::Widest();
#if defined(__x86_64__)
    if (path == lanes512::Path::Avx512 && rows <= 257 && TablesFit(wc)) {
        SumRows16Wide(first, pitch, rows, n, wc, cols);
        return;
    }
    if (wc.lanes16 && rows <= 257) {
        (path >= lanes512::Path::Avx2 ? wide_path::SumRows16 : narrow_path::SumRows16)(first, pitch, rows, n, wc, cols);
        return;
    }
#endif
    (path >= lanes512::Path::Avx2 ? SumRowsAvx2<std::uint16_t> : SumRowsPlain<std::uint16_t>)(first, pitch, rows, n, wc,
                                                                                             cols);
}

void SumRows(const std::uint32_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols) {
    (lanes512::Widest() >= lanes512::Path::Avx2 ? SumRowsAvx2<std::uint32_t> : SumRowsPlain<std::uint32_t>)(
        first, pitch, rows, n, wc, cols);
}

void AverageBlocks(const ColumnSums& cols, int first, int size, int count, std::uint32_t* out) {
#if defined(__x86_64__)
    if (lanes512::Widest() >= lanes512::Path::Avx2 && size <= 256) {
        AverageBlocksAvx2(cols, first, size, count, out);
        return;
    }
#endif
    for (int b = 0; b < count; ++b) out[b] = AverageOf(cols, first + b * size, size);
}

}  // namespace engine
