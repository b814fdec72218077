#include "engine/render/lens_kernel.h"

#include <cstddef>
#include <cstdint>

#include "engine/render/lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

#if defined(__x86_64__)
// Eight 16-bit pixels that all read one source row at columns x0..x0 + 7
// (where the lens shrinks, most groups do): one load and a byte shuffle in
// place of a gather. su and sv are the groups' offsets in 16-bit lanes. False,
// with nothing drawn, for any other group.
__attribute__((target("avx2"))) inline bool Near16(std::uint16_t* out, const std::uint16_t* src, __m128i su,
                                                   __m128i sv, const LensRunJob& j) {
    const int u0 = static_cast<std::int16_t>(_mm_cvtsi128_si32(su)), v0 = static_cast<std::int16_t>(_mm_cvtsi128_si32(sv));
    // rel = su - u0 in [0, 7] and every sv equal to v0 (so none is large);
    // with u0 well below the largest offset no large su wraps into [0, 7].
    const __m128i rel = _mm_sub_epi16(su, _mm_set1_epi16(static_cast<short>(u0)));
    const __m128i off = _mm_or_si128(_mm_xor_si128(sv, _mm_set1_epi16(static_cast<short>(v0))),
                                     _mm_andnot_si128(_mm_set1_epi16(7), rel));
    if (!_mm_testz_si128(off, off) || u0 == j.large || v0 == j.large || u0 > INT16_MAX - 8) return false;
    const long long x0 = static_cast<long long>(j.scx) + u0, y0 = static_cast<long long>(j.scy) + v0;
    if (x0 < 0 || x0 > j.sw - 8 || y0 < 0 || y0 >= j.sh) return false;
    const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + y0 * j.sp + x0));
    // Column c is bytes 2c and 2c + 1 of the row.
    const __m128i bytes = _mm_add_epi16(_mm_mullo_epi16(rel, _mm_set1_epi16(0x0202)), _mm_set1_epi16(0x0100));
    const __m128i p = _mm_shuffle_epi8(row, bytes);
    __m128i hidden = _mm_setzero_si128();
    // A transmit value wider than the pixel matches none.
    if (j.key == 1 && j.transmit <= 0xFFFF)
        hidden = _mm_cmpeq_epi16(p, _mm_set1_epi16(static_cast<short>(j.transmit)));
    else if (j.key == 2)
        hidden = _mm_cmpeq_epi16(_mm_and_si128(p, _mm_set1_epi16(static_cast<short>(0xA000))), _mm_setzero_si128());
    __m128i* where = reinterpret_cast<__m128i*>(out);
    const __m128i old = j.clear ? _mm_setzero_si128() : _mm_loadu_si128(where);
    _mm_storeu_si128(where, _mm_blendv_epi8(p, old, hidden));
    return true;
}

template <typename T>
__attribute__((target("avx2"))) int RunAvx2(T* drow, const T* src, int from, int to, const LensRunJob& j) {
    const int* pixels = reinterpret_cast<const int*>(src);
    const __m256i large = _mm256_set1_epi32(j.large);
    const __m256i scx = _mm256_set1_epi32(j.scx), scy = _mm256_set1_epi32(j.scy);
    const __m256i lastX = _mm256_set1_epi32(j.sw - 1), lastY = _mm256_set1_epi32(j.sh - 1);
    const __m256i pitch = _mm256_set1_epi32(static_cast<int>(j.sp));
    // A 16-bit gather reads the pixel after the one it takes: not past the last.
    const __m256i lastRead = _mm256_set1_epi32(static_cast<int>((j.sh - 1) * j.sp + j.sw - 1 - (j.sp == j.sw)));
    const __m256i transmit = _mm256_set1_epi32(static_cast<int>(j.transmit));
    const __m256i zero = _mm256_setzero_si256();
    int u = from;
    // Eight offsets backwards: the lanes' 16-bit entries in reverse order.
    const __m128i reverse = _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    for (; u + 7 <= to; u += 8) {
        // The offsets of u..u+7 lie together (backwards left of the centre).
        const int first = j.sign > 0 ? u : -(u + 7);
        __m128i us = _mm_loadu_si128(reinterpret_cast<const __m128i*>(j.us + first));
        __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(j.vs + first));
        if (j.sign < 0) {
            us = _mm_shuffle_epi8(us, reverse);
            vs = _mm_shuffle_epi8(vs, reverse);
        }
        if constexpr (sizeof(T) == 2) {
            if (Near16(drow + u, src, us, vs, j)) continue;
        }
        const __m256i su = _mm256_cvtepi16_epi32(us), sv = _mm256_cvtepi16_epi32(vs);
        if (!_mm256_testz_si256(_mm256_or_si256(_mm256_cmpeq_epi32(su, large), _mm256_cmpeq_epi32(sv, large)),
                                _mm256_set1_epi32(-1)))
            break;
        const __m256i fx = _mm256_add_epi32(scx, su), fy = _mm256_add_epi32(scy, sv);
        // Unsigned: negative offsets compare above the last column or row.
        const __m256i inside = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(fx, lastX), fx),
                                                _mm256_cmpeq_epi32(_mm256_min_epu32(fy, lastY), fy));
        const __m256i at = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(fy, pitch), fx), inside);
        __m256i p;
        if constexpr (sizeof(T) == 2) {
            if (!_mm256_testz_si256(_mm256_cmpgt_epi32(at, lastRead), _mm256_set1_epi32(-1))) break;
            p = _mm256_and_si256(_mm256_i32gather_epi32(pixels, at, 2), _mm256_set1_epi32(0xFFFF));
        } else {
            p = _mm256_i32gather_epi32(pixels, at, 4);
        }
        __m256i hidden = zero;
        if (j.key == 1) hidden = _mm256_cmpeq_epi32(p, transmit);
        else if (j.key == 2) hidden = _mm256_cmpeq_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0xA000)), zero);
        else if (j.key == 3) hidden = _mm256_cmpeq_epi32(_mm256_srli_epi32(p, 24), zero);
        const __m256i show = _mm256_andnot_si256(hidden, inside);
        if constexpr (sizeof(T) == 2) {
            __m128i* where = reinterpret_cast<__m128i*>(drow + u);
            const __m256i old = _mm256_cvtepu16_epi32(_mm_loadu_si128(where));
            const __m256i out = _mm256_blendv_epi8(j.clear ? zero : old, p, show);
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(out, out), 0x08);
            _mm_storeu_si128(where, _mm256_castsi256_si128(packed));
        } else {
            __m256i* where = reinterpret_cast<__m256i*>(drow + u);
            const __m256i old = _mm256_loadu_si256(where);
            _mm256_storeu_si256(where, _mm256_blendv_epi8(j.clear ? zero : old, p, show));
        }
    }
    return u;
}
#endif

template <typename T>
int Run(T* drow, const T* src, int from, int to, const LensRunJob& job) {
#if defined(__x86_64__)
    // Offsets and reads in 32 bits.
    const long long last = static_cast<long long>(job.sh - 1) * job.sp + job.sw;
    if (lanes::Wide() && job.sw > 0 && job.sh > 0 && last < (1LL << 31) && job.sp > 0) return RunAvx2(drow, src, from, to, job);
#endif
    (void)drow, (void)src, (void)to, (void)job;
    return from;
}

}  // namespace

int LensRunWide(std::uint16_t* drow, const std::uint16_t* src, int from, int to, const LensRunJob& job) {
    return Run(drow, src, from, to, job);
}

int LensRunWide(std::uint32_t* drow, const std::uint32_t* src, int from, int to, const LensRunJob& job) {
    return Run(drow, src, from, to, job);
}

}  // namespace engine
