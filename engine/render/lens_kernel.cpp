#include "engine/render/lens_kernel.h"

#include "engine/render/lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

#if defined(__x86_64__)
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
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    for (; u + 7 <= to; u += 8) {
        // The eight cells of u..u+7 lie together (backwards left of the
        // centre): four 16-bit entries each, as pairs (u+, u-) and (v+, v-).
        const int first = j.sign > 0 ? u : -(u + 7);
        const float* cellAt = reinterpret_cast<const float*>(j.cells + 4 * static_cast<std::ptrdiff_t>(first));
        const __m256 a = _mm256_loadu_ps(cellAt), b = _mm256_loadu_ps(cellAt + 8);
        __m256i us = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8);
        __m256i vs = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8);
        if (j.sign < 0) {
            us = _mm256_permutevar8x32_epi32(us, reverse);
            vs = _mm256_permutevar8x32_epi32(vs, reverse);
        }
        const __m256i su = j.slot == 0 ? _mm256_srai_epi32(_mm256_slli_epi32(us, 16), 16) : _mm256_srai_epi32(us, 16);
        const __m256i sv = j.vs == 2 ? _mm256_srai_epi32(_mm256_slli_epi32(vs, 16), 16) : _mm256_srai_epi32(vs, 16);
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
