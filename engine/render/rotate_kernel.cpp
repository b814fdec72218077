#include "engine/render/rotate_kernel.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

constexpr long long kFits = 1LL << 30;

// Whether the gathers' 32-bit arithmetic holds over the row: a, b and the
// row offsets stay well inside int, and the reads stay in [low, high) with
// one pixel to spare for 16-bit pixels (each gather reads 4 bytes).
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
    const long long first = rowLo * pitch + colLo, last = rowHi * pitch + colHi + (sizeof(T) == 2 ? 1 : 0);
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

__attribute__((target("avx2"))) long long Row16(std::uint16_t* dst, const std::uint16_t* base, int pitch, int a,
                                                int b, int da, int db, long long count, bool skip,
                                                std::uint32_t transmit) {
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i va = _mm256_add_epi32(_mm256_set1_epi32(a), _mm256_mullo_epi32(step, _mm256_set1_epi32(da)));
    __m256i vb = _mm256_add_epi32(_mm256_set1_epi32(b), _mm256_mullo_epi32(step, _mm256_set1_epi32(db)));
    const __m256i da8 = _mm256_set1_epi32(8 * da), db8 = _mm256_set1_epi32(8 * db);
    const __m256i vp = _mm256_set1_epi32(pitch), low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i key = _mm256_set1_epi16(static_cast<short>(transmit));
    // Each gather reads the pixel and the one after it; the low halves are kept.
    const int* from = reinterpret_cast<const int*>(base);
    long long k = 0;
    for (; k + 16 <= count; k += 16) {
        const __m256i p0 = _mm256_and_si256(_mm256_i32gather_epi32(from, Offsets(va, vb, vp), 2), low16);
        va = _mm256_add_epi32(va, da8);
        vb = _mm256_add_epi32(vb, db8);
        const __m256i p1 = _mm256_and_si256(_mm256_i32gather_epi32(from, Offsets(va, vb, vp), 2), low16);
        va = _mm256_add_epi32(va, da8);
        vb = _mm256_add_epi32(vb, db8);
        __m256i p = _mm256_permute4x64_epi64(_mm256_packus_epi32(p0, p1), 0xD8);
        __m256i* at = reinterpret_cast<__m256i*>(dst + k);
        if (skip) p = _mm256_blendv_epi8(p, _mm256_loadu_si256(at), _mm256_cmpeq_epi16(p, key));
        _mm256_storeu_si256(at, p);
    }
    return k;
}
#endif

template <typename T>
bool Row(T* dst, const T* base, std::ptrdiff_t pitch, long long a, long long b, int da, int db, long long count,
         bool skip, std::uint32_t transmit, const T* low, const T* high) {
#if defined(__x86_64__)
    if (!lanes::Wide() || !GathersFit(base, pitch, a, b, da, db, count, low, high)) return false;
    // A transmit value above the pixel's bits matches none.
    if (sizeof(T) == 2 && transmit > 0xFFFF) skip = false;
    long long k;
    if constexpr (sizeof(T) == 2)
        k = Row16(dst, base, static_cast<int>(pitch), static_cast<int>(a), static_cast<int>(b), da, db, count, skip,
                  transmit);
    else
        k = Row32(dst, base, static_cast<int>(pitch), static_cast<int>(a), static_cast<int>(b), da, db, count, skip,
                  transmit);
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
