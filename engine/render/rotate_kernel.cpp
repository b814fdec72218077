#include "engine/render/rotate_kernel.h"

// First: it brings in the vector helpers.
#include "engine/render/lanes512.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/render/lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

constexpr long long kFits = 1LL << 30;

// Whether the gathers' 32-bit arithmetic holds over the row: a, b and the
// row offsets stay well inside int, and the pixels read lie in [low, high).
template <typename T>
bool GathersFit(const T* base, std::ptrdiff_t pitch, long long a, long long b, int da, int db, long long count,
                const T* low, const T* high) {
    if (count < 16 || pitch <= 0) return false;
    const long long aEnd = a + (count - 1) * da, bEnd = b + (count - 1) * db;
    for (long long v : {a, b, aEnd, bEnd})
        if (v <= -kFits || v >= kFits) return false;
    const long long rowLo = std::min(b, bEnd) >> 10, rowHi = std::max(b, bEnd) >> 10;
    const long long colLo = std::min(a, aEnd) >> 10, colHi = std::max(a, aEnd) >> 10;
    if ((std::llabs(rowLo) + 1) * pitch >= kFits || (std::llabs(rowHi) + 1) * pitch >= kFits) return false;
    const long long first = rowLo * pitch + colLo, last = rowHi * pitch + colHi;
    return first >= low - base && last < high - base;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i Offsets(__m256i a, __m256i b, __m256i pitch) {
    return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(b, 10), pitch), _mm256_srai_epi32(a, 10));
}

__attribute__((target("avx2"))) long long Row32(std::uint32_t* dst, const std::uint32_t* base, int pitch, int a,
                                                int b, int da, int db, long long count, bool skip,
                                                std::uint32_t transmit) {
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i va = _mm256_add_epi32(_mm256_set1_epi32(a), _mm256_mullo_epi32(step, _mm256_set1_epi32(da)));
    __m256i vb = _mm256_add_epi32(_mm256_set1_epi32(b), _mm256_mullo_epi32(step, _mm256_set1_epi32(db)));
    const __m256i da8 = _mm256_set1_epi32(8 * da), db8 = _mm256_set1_epi32(8 * db);
    const __m256i vp = _mm256_set1_epi32(pitch), key = _mm256_set1_epi32(static_cast<int>(transmit));
    const int* from = reinterpret_cast<const int*>(base);
    long long k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i p = _mm256_i32gather_epi32(from, Offsets(va, vb, vp), 4);
        __m256i* at = reinterpret_cast<__m256i*>(dst + k);
        if (skip) p = _mm256_blendv_epi8(p, _mm256_loadu_si256(at), _mm256_cmpeq_epi32(p, key));
        _mm256_storeu_si256(at, p);
        va = _mm256_add_epi32(va, da8);
        vb = _mm256_add_epi32(vb, db8);
    }
    return k;
}

// lastAt is the offset of the source's last pixel, which the 4-byte reads of
// the gathers must not take: groups of sixteen that read it go pixel by pixel.
__attribute__((target("avx2"))) long long Row16(std::uint16_t* dst, const std::uint16_t* base, int pitch, int a,
                                                int b, int da, int db, long long count, bool skip,
                                                std::uint32_t transmit, int lastAt) {
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i va = _mm256_add_epi32(_mm256_set1_epi32(a), _mm256_mullo_epi32(step, _mm256_set1_epi32(da)));
    __m256i vb = _mm256_add_epi32(_mm256_set1_epi32(b), _mm256_mullo_epi32(step, _mm256_set1_epi32(db)));
    const __m256i da8 = _mm256_set1_epi32(8 * da), db8 = _mm256_set1_epi32(8 * db);
    const __m256i vp = _mm256_set1_epi32(pitch), low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i key = _mm256_set1_epi16(static_cast<short>(transmit));
    // Each gather reads the pixel and the one after it; the low halves are kept.
    const int* from = reinterpret_cast<const int*>(base);
    long long k = 0;
    const __m256i last = _mm256_set1_epi32(lastAt);
    for (; k + 16 <= count; k += 16) {
        const __m256i o0 = Offsets(va, vb, vp);
        va = _mm256_add_epi32(va, da8);
        vb = _mm256_add_epi32(vb, db8);
        const __m256i o1 = Offsets(va, vb, vp);
        va = _mm256_add_epi32(va, da8);
        vb = _mm256_add_epi32(vb, db8);
        const __m256i atLast = _mm256_or_si256(_mm256_cmpeq_epi32(o0, last), _mm256_cmpeq_epi32(o1, last));
        if (!_mm256_testz_si256(atLast, atLast)) [[unlikely]] {
            for (long long i = k; i < k + 16; ++i) {
                const long long ai = a + i * da, bi = b + i * db;
                const std::uint16_t p = base[(bi >> 10) * pitch + (ai >> 10)];
                if (!(skip && p == transmit)) dst[i] = p;
            }
            continue;
        }
        const __m256i p0 = _mm256_and_si256(_mm256_i32gather_epi32(from, o0, 2), low16);
        const __m256i p1 = _mm256_and_si256(_mm256_i32gather_epi32(from, o1, 2), low16);
        __m256i p = _mm256_permute4x64_epi64(_mm256_packus_epi32(p0, p1), 0xD8);
        __m256i* at = reinterpret_cast<__m256i*>(dst + k);
        if (skip) p = _mm256_blendv_epi8(p, _mm256_loadu_si256(at), _mm256_cmpeq_epi16(p, key));
        _mm256_storeu_si256(at, p);
    }
    return k;
}

using lanes512::Splat16;

// The largest row step (|db|) the row loads take: a group of 32 then spans
// at most 15 rows, eight pairs.
constexpr int kPairsUpTo = 462;

// 16-bit rows by AVX-512, 32 pixels at a time with the row's last group
// masked to its length. A group's reads span at most 32 columns (|da| is at
// most 1024) and a few rows: each pair of those rows is read by two loads,
// and its pixels are picked by one two-table lane permute. The loads stay
// inside [low, high): where a group's rows and 32 columns reach past it, they
// are masked to the box of the pixels read, which the caller has cut to the
// source. a and b stay inside +-2^30 over the row.
TESSALY_AVX512 void Row16Wide(std::uint16_t* dst, const std::uint16_t* base, std::ptrdiff_t pitch, long long a,
                              long long b, int da, int db, long long count, bool skip, std::uint32_t transmit,
                              const std::uint16_t* high) {
    const __m512i iota = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                          12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i key = _mm512_set1_epi16(static_cast<short>(transmit));
    // k * da for the lanes k: |31 * da| <= 31744, and a fraction (< 1024) added
    // stays inside 16 bits, where an arithmetic shift floors.
    const __m512i stepA = _mm512_mullo_epi16(iota, _mm512_set1_epi16(static_cast<short>(da)));
    const __m512i stepB = _mm512_mullo_epi16(iota, _mm512_set1_epi16(static_cast<short>(db)));
    const __m512i one = _mm512_set1_epi16(1);
    const int pairs = (((31 * std::abs(db)) >> 10) + 3) >> 1;
    for (long long k = 0; k < count; k += 32, a += 32LL * da, b += 32LL * db) {
        const int n = static_cast<int>(std::min<long long>(32, count - k));
        const __mmask32 lanes = n == 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << n) - 1);
        // Columns and rows from the first lane's: 0 there, the last lane's at the other end.
        const int fa = static_cast<int>(a & 1023), fb = static_cast<int>(b & 1023);
        const int endA = (fa + (n - 1) * da) >> 10, endB = (fb + (n - 1) * db) >> 10;
        const int left = std::min(endA, 0), top = std::min(endB, 0);
        const int span = std::max(endA, 0) - left + 1, rows = std::max(endB, 0) - top + 1;
        // Relative to the box of the pixels read.
        const __m512i col =
            _mm512_sub_epi16(_mm512_srai_epi16(_mm512_add_epi16(stepA, Splat16(fa)), 10), Splat16(left));
        const __m512i row =
            _mm512_sub_epi16(_mm512_srai_epi16(_mm512_add_epi16(stepB, Splat16(fb)), 10), Splat16(top));
        const std::uint16_t* at = base + ((b >> 10) + top) * pitch + (a >> 10) + left;
        // Rows 2m and 2m + 1 are pair m: the odd one is the permute's second table.
        const __m512i pair = _mm512_srli_epi16(row, 1);
        const __m512i index = _mm512_or_si512(col, _mm512_slli_epi16(_mm512_and_si512(row, one), 5));
        __m512i p = _mm512_setzero_si512(), m = _mm512_setzero_si512();
        // As many pairs for every group as the most rows one can span: the
        // loop's count stays the same from group to group.
        if (rows <= 2 * pairs && high - at > (2 * pairs - 1) * pitch + 32) {
            for (int r = 0; r < pairs; ++r, at += 2 * pitch) {
                const __m512i even = _mm512_loadu_si512(at), odd = _mm512_loadu_si512(at + pitch);
                const __m512i picked = _mm512_permutex2var_epi16(even, index, odd);
                p = _mm512_mask_mov_epi16(p, _mm512_cmpeq_epi16_mask(pair, m), picked);
                m = _mm512_add_epi16(m, one);
            }
        } else {
            const __mmask32 columns = span >= 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << span) - 1);
            for (int r = 0; r < rows; r += 2) {
                const __m512i even = _mm512_maskz_loadu_epi16(columns, at + r * pitch);
                const __m512i odd = _mm512_maskz_loadu_epi16(r + 1 < rows ? columns : 0,
                                                             at + std::min(r + 1, rows - 1) * pitch);
                const __m512i picked = _mm512_permutex2var_epi16(even, index, odd);
                p = _mm512_mask_mov_epi16(p, _mm512_cmpeq_epi16_mask(pair, m), picked);
                m = _mm512_add_epi16(m, one);
            }
        }
        const __mmask32 write = skip ? lanes & ~_mm512_cmpeq_epi16_mask(p, key) : lanes;
        _mm512_mask_storeu_epi16(dst + k, write, p);
    }
}

// Whether every pixel of the row's box, with one more before it and two more
// after it, lies in [low, high): the reads of four pixels around each even
// pixel stay inside the source buffer.
bool QuadsFit(const std::uint16_t* base, std::ptrdiff_t pitch, long long a, long long b, int da, int db,
              long long count, const std::uint16_t* low, const std::uint16_t* high) {
    const long long aEnd = a + (count - 1) * da, bEnd = b + (count - 1) * db;
    const long long first = (std::min(b, bEnd) >> 10) * pitch + (std::min(a, aEnd) >> 10);
    const long long last = (std::max(b, bEnd) >> 10) * pitch + (std::max(a, aEnd) >> 10);
    return first - 1 >= low - base && last + 2 < high - base;
}

// 16-bit rows that step at most half a row per pixel (|db| <= 512), by
// AVX-512, 32 pixels at a time: the row changes at most once over three
// pixels, so each odd pixel shares its row with the pixel before or after it
// and lies within a column of it. One 64-bit read per even pixel takes that
// pixel and the one before and the two after it in its row (sixteen reads by
// two gathers), and a lane permute picks each pixel from them; the last odd
// pixel, where it shares the row of the pixel after the group, is read by
// itself. Groups stop where fewer than 33 pixels are left; returns the pixels
// drawn. The caller has checked the
// reads with QuadsFit and the 32-bit arithmetic with GathersFit.
TESSALY_AVX512 long long Row16Quads(std::uint16_t* dst, const std::uint16_t* base, std::ptrdiff_t pitch, long long a,
                                    long long b, int da, int db, long long count, bool skip, std::uint32_t transmit) {
    const __m512i iota = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                          12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i evenSteps = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i key = _mm512_set1_epi16(static_cast<short>(transmit));
    // k * da for the lanes k (|31 * da| <= 31744): with a fraction below 1024
    // added the sums stay inside 16 bits, where an arithmetic shift floors.
    const __m512i stepA = _mm512_mullo_epi16(iota, _mm512_set1_epi16(static_cast<short>(da)));
    const __m512i stepB = _mm512_mullo_epi16(iota, _mm512_set1_epi16(static_cast<short>(db)));
    const __m512i da16 = _mm512_set1_epi16(static_cast<short>(da)), db16 = _mm512_set1_epi16(static_cast<short>(db));
    const __m512i evenA = _mm512_mullo_epi32(evenSteps, _mm512_set1_epi32(da));
    const __m512i evenB = _mm512_mullo_epi32(evenSteps, _mm512_set1_epi32(db));
    const __m512i vp = _mm512_set1_epi32(static_cast<int>(pitch)), one32 = _mm512_set1_epi32(1);
    // Word 2k + 1 is lane k's pixel for an even k (word 1 of read k / 2).
    const __m512i twice = _mm512_add_epi16(iota, iota);
    const __mmask32 odd = 0xAAAAAAAAu;
    long long k = 0;
    for (; k + 33 <= count; k += 32, a += 32LL * da, b += 32LL * db) {
        const int fa = static_cast<int>(a & 1023), fb = static_cast<int>(b & 1023);
        // The even pixels' reads start one pixel before them.
        const __m512i rows = _mm512_srai_epi32(_mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(b)), evenB), 10);
        const __m512i cols = _mm512_srai_epi32(_mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(a)), evenA), 10);
        const __m512i at = _mm512_sub_epi32(_mm512_add_epi32(_mm512_mullo_epi32(rows, vp), cols), one32);
        const __m512i low = _mm512_i32gather_epi64(_mm512_castsi512_si256(at), base, 2);
        const __m512i high = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(at, 1), base, 2);
        // Columns and rows from lane 0's, of each lane and of its neighbours.
        const __m512i fa16 = Splat16(fa), fb16 = Splat16(fb);
        const __m512i col = _mm512_srai_epi16(_mm512_add_epi16(stepA, fa16), 10);
        const __m512i colBefore = _mm512_srai_epi16(_mm512_sub_epi16(_mm512_add_epi16(stepA, fa16), da16), 10);
        const __m512i colAfter = _mm512_srai_epi16(_mm512_add_epi16(_mm512_add_epi16(stepA, fa16), da16), 10);
        const __m512i row = _mm512_srai_epi16(_mm512_add_epi16(stepB, fb16), 10);
        const __m512i rowBefore = _mm512_srai_epi16(_mm512_sub_epi16(_mm512_add_epi16(stepB, fb16), db16), 10);
        const __mmask32 withBefore = _mm512_mask_cmpeq_epi16_mask(odd, row, rowBefore);
        // An odd lane k: word 2k - 1 + (col - colBefore) of the read before it,
        // or 2k + 3 + (col - colAfter) of the read after it.
        __m512i index = _mm512_mask_add_epi16(twice, withBefore, twice,
                                              _mm512_sub_epi16(_mm512_sub_epi16(col, colBefore), _mm512_set1_epi16(1)));
        index = _mm512_mask_add_epi16(index, odd & ~withBefore, twice,
                                      _mm512_add_epi16(_mm512_sub_epi16(col, colAfter), _mm512_set1_epi16(3)));
        index = _mm512_mask_add_epi16(index, ~odd, twice, _mm512_set1_epi16(1));
        __m512i p = _mm512_permutex2var_epi16(low, index, high);
        // (Lane 31's index reads past 16 bits there: its pixel is set here.)
        if (!(withBefore >> 31)) {
            // Lane 31 shares the row of the pixel after the group.
            const long long a32 = a + 32LL * da, b32 = b + 32LL * db;
            const int c31 = (fa + 31 * da) >> 10, c32 = static_cast<int>((fa + 32LL * da) >> 10);
            const std::uint16_t pixel = base[(b32 >> 10) * pitch + (a32 >> 10) + (c31 - c32)];
            p = _mm512_mask_mov_epi16(p, __mmask32{1} << 31, _mm512_set1_epi16(static_cast<short>(pixel)));
        }
        const __mmask32 write = skip ? ~_mm512_cmpeq_epi16_mask(p, key) : ~__mmask32{0};
        _mm512_mask_storeu_epi16(dst + k, write, p);
    }
    return k;
}
#endif

template <typename T>
bool Row(T* dst, const T* base, std::ptrdiff_t pitch, long long a, long long b, int da, int db, long long count,
         bool skip, std::uint32_t transmit, const T* low, const T* high) {
#if defined(__x86_64__)
    if (lanes512::Widest() == lanes512::Path::Plain || !GathersFit(base, pitch, a, b, da, db, count, low, high))
        return false;
    // A transmit value above the pixel's bits matches none.
    if (sizeof(T) == 2 && transmit > 0xFFFF) skip = false;
    long long k;
    if constexpr (sizeof(T) == 2) {
        // Steep turns read many rows per group, where the gathers do better.
        // A turn steps at most one column and one row per pixel.
        const bool turn = lanes512::Widest() == lanes512::Path::Avx512 && std::abs(da) <= 1024 && std::abs(db) <= 1024;
        if (turn && std::abs(db) <= kPairsUpTo) {
            Row16Wide(dst, base, pitch, a, b, da, db, count, skip, transmit, high);
            return true;
        }
        long long done = 0;
        if (turn && std::abs(db) <= 512 && QuadsFit(base, pitch, a, b, da, db, count, low, high))
            done = Row16Quads(dst, base, pitch, a, b, da, db, count, skip, transmit);
        // Offsets stay inside +-2^30: one beyond int's range is never met.
        const long long lastAt = high - base - 1;
        k = done + Row16(dst + done, base, static_cast<int>(pitch), static_cast<int>(a + done * da),
                         static_cast<int>(b + done * db), da, db, count - done, skip, transmit,
                         lastAt <= INT_MAX ? static_cast<int>(lastAt) : INT_MIN);
    } else {
        k = Row32(dst, base, static_cast<int>(pitch), static_cast<int>(a), static_cast<int>(b), da, db, count, skip,
                  transmit);
    }
    for (a += k * da, b += k * db; k < count; ++k, a += da, b += db) {
        const T p = base[(b >> 10) * pitch + (a >> 10)];
        if (!(skip && p == transmit)) dst[k] = p;
    }
    return true;
#else
    (void)dst, (void)base, (void)pitch, (void)a, (void)b, (void)da, (void)db, (void)count, (void)skip;
    (void)transmit, (void)low, (void)high;
    return false;
#endif
}

}  // namespace

bool RotateRow(std::uint16_t* dst, const std::uint16_t* base, std::ptrdiff_t pitch, long long a, long long b, int da,
               int db, long long count, bool skip, std::uint32_t transmit, const std::uint16_t* low,
               const std::uint16_t* high) {
    return Row(dst, base, pitch, a, b, da, db, count, skip, transmit, low, high);
}

bool RotateRow(std::uint32_t* dst, const std::uint32_t* base, std::ptrdiff_t pitch, long long a, long long b, int da,
               int db, long long count, bool skip, std::uint32_t transmit, const std::uint32_t* low,
               const std::uint32_t* high) {
    return Row(dst, base, pitch, a, b, da, db, count, skip, transmit, low, high);
}

}  // namespace engine
