#include "engine/render/lens_kernel.h"

// First: it brings in the vector helpers.
#include "engine/render/lanes512.h"

#include <algorithm>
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

using lanes512::Splat16;
using lanes512::Splat16x16;

// The least of the lanes of v (signed 16-bit).
TESSALY_AVX512 inline int Least16(__m256i v) {
    __m128i m = _mm_min_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_minpos_epu16(_mm_xor_si128(m, _mm_set1_epi16(static_cast<short>(0x8000))));
    return static_cast<std::int16_t>(_mm_extract_epi16(m, 0) ^ 0x8000);
}

TESSALY_AVX512 inline int Least16(__m512i v) {
    return Least16(_mm256_min_epi16(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1)));
}

// The greatest: ~v orders the lanes the other way round.
template <typename V>
TESSALY_AVX512 inline int Greatest16(V v) {
    return ~Least16(~v);
}

// A load of kN pixels of a source row from column x0 on, masked to the
// columns inside the source: lanes lo <= k < hi.
template <int kN>
struct Window {
    long long x0;
    int lo, hi;
    std::uint64_t span;
    Window(long long at, int sw)
        : x0(at),
          lo(static_cast<int>(std::clamp<long long>(-at, 0, kN))),
          hi(static_cast<int>(std::clamp<long long>(sw - at, 0, kN))),
          span(((std::uint64_t{1} << hi) - 1) & ~((std::uint64_t{1} << lo) - 1)) {}
    // Row y (inside the source) from x0 on; the address is only formed, and
    // the load reads no column outside the span.
    template <typename T>
    const void* At(const T* src, long long y, std::ptrdiff_t sp) const {
        return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(src + y * sp) +
                                             static_cast<std::uintptr_t>(x0 * static_cast<long long>(sizeof(T))));
    }
};

// The lens by groups of 32 (16-bit) or 16 (32-bit) pixels, the run's last
// group masked to its length; a group that meets a large cell stops before
// it. A group whose offsets lie within one vector's width of columns and two
// rows (most of them: the lens magnifies) takes each row by one load and a
// lane permute. Others take a few rows the same way, or the pixels by gathers
// masked to the source.
constexpr int kRowsByLoad = 12;

// A group's offsets widened for the gathers, with the lanes inside the source.
struct Gathered {
    __m512i at;
    __mmask16 inside;
};

TESSALY_AVX512 inline Gathered Offsets512(__m256i su, __m256i sv, __mmask16 lanes, const LensRunJob& j) {
    const __m512i fx = _mm512_add_epi32(_mm512_set1_epi32(j.scx), _mm512_cvtepi16_epi32(su));
    const __m512i fy = _mm512_add_epi32(_mm512_set1_epi32(j.scy), _mm512_cvtepi16_epi32(sv));
    // Unsigned: negative offsets compare above the last column or row.
    const __mmask16 in = _mm512_cmplt_epu32_mask(fx, _mm512_set1_epi32(j.sw)) &
                         _mm512_cmplt_epu32_mask(fy, _mm512_set1_epi32(j.sh)) & lanes;
    return {_mm512_add_epi32(_mm512_mullo_epi32(fy, _mm512_set1_epi32(static_cast<int>(j.sp))), fx), in};
}

// The pixels of a 16-bit group whose offsets spread wider; returns the lanes
// inside the source.
TESSALY_AVX512 __mmask32 Scattered(const std::uint16_t* src, __m512i su, __m512i sv, __mmask32 lanes,
                                   const LensRunJob& j, __m512i& p) {
    // Lanes left out take the first lane's offsets for the extremes.
    const int first = __builtin_ctz(lanes);
    alignas(64) std::int16_t cells[2][32];
    _mm512_store_si512(cells[0], su);
    _mm512_store_si512(cells[1], sv);
    su = _mm512_mask_mov_epi16(_mm512_set1_epi16(cells[0][first]), lanes, su);
    sv = _mm512_mask_mov_epi16(_mm512_set1_epi16(cells[1][first]), lanes, sv);
    const int uLo = Least16(su), uHi = Greatest16(su), vLo = Least16(sv), vHi = Greatest16(sv);
    p = _mm512_setzero_si512();
    __mmask32 inside = 0;
    if (uHi - uLo < 32 && vHi - vLo < kRowsByLoad) {
        const Window<32> w(static_cast<long long>(j.scx) + uLo, j.sw);
        const __m512i rel = _mm512_sub_epi16(su, _mm512_set1_epi16(static_cast<short>(uLo)));
        const __mmask32 columns = _mm512_cmpge_epu16_mask(rel, _mm512_set1_epi16(static_cast<short>(w.lo))) &
                                  _mm512_cmplt_epu16_mask(rel, _mm512_set1_epi16(static_cast<short>(w.hi))) & lanes;
        for (int r = vLo; r <= vHi; ++r) {
            const long long y = static_cast<long long>(j.scy) + r;
            if (y < 0 || y >= j.sh) continue;
            const __mmask32 here = _mm512_cmpeq_epi16_mask(sv, _mm512_set1_epi16(static_cast<short>(r))) & columns;
            const __m512i row = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(w.span), w.At(src, y, j.sp));
            p = _mm512_mask_permutexvar_epi16(p, here, rel, row);
            inside |= here;
        }
        return inside;
    }
    const int* pixels = reinterpret_cast<const int*>(src);
    const __m512i lastAt = _mm512_set1_epi32(static_cast<int>((j.sh - 1) * j.sp + j.sw - 1));
    __m512i half[2];
    for (int h = 0; h < 2; ++h) {
        // The half's index must be a constant.
        const __m256i u = h == 0 ? _mm512_extracti64x4_epi64(su, 0) : _mm512_extracti64x4_epi64(su, 1);
        const __m256i v = h == 0 ? _mm512_extracti64x4_epi64(sv, 0) : _mm512_extracti64x4_epi64(sv, 1);
        Gathered g = Offsets512(u, v, static_cast<__mmask16>(lanes >> (16 * h)), j);
        // Each read takes the pixel and the one after it: the last pixel is
        // read as the high half of the read before it.
        const __mmask16 atLast = _mm512_mask_cmpeq_epi32_mask(g.inside, g.at, lastAt);
        g.at = _mm512_mask_sub_epi32(g.at, atLast, g.at, _mm512_set1_epi32(1));
        const __m512i read = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), g.inside, g.at, pixels, 2);
        half[h] = _mm512_mask_srli_epi32(read, atLast, read, 16);
        inside |= static_cast<__mmask32>(g.inside) << (16 * h);
    }
    const __m512i iota = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                          12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    p = _mm512_permutex2var_epi16(half[0], _mm512_add_epi16(iota, iota), half[1]);
    return inside;
}

// The same for a 32-bit group of 16.
TESSALY_AVX512 __mmask16 Scattered(const std::uint32_t* src, __m256i su, __m256i sv, __mmask16 lanes,
                                   const LensRunJob& j, __m512i& p) {
    const int first = __builtin_ctz(lanes);
    alignas(32) std::int16_t cells[2][16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells[0]), su);
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells[1]), sv);
    su = _mm256_mask_mov_epi16(_mm256_set1_epi16(cells[0][first]), lanes, su);
    sv = _mm256_mask_mov_epi16(_mm256_set1_epi16(cells[1][first]), lanes, sv);
    const int uLo = Least16(su), uHi = Greatest16(su), vLo = Least16(sv), vHi = Greatest16(sv);
    if (uHi - uLo < 16 && vHi - vLo < kRowsByLoad) {
        p = _mm512_setzero_si512();
        __mmask16 inside = 0;
        const Window<16> w(static_cast<long long>(j.scx) + uLo, j.sw);
        const __m512i rel = _mm512_cvtepi16_epi32(_mm256_sub_epi16(su, _mm256_set1_epi16(static_cast<short>(uLo))));
        const __mmask16 columns = _mm512_cmpge_epu32_mask(rel, _mm512_set1_epi32(w.lo)) &
                                  _mm512_cmplt_epu32_mask(rel, _mm512_set1_epi32(w.hi)) & lanes;
        for (int r = vLo; r <= vHi; ++r) {
            const long long y = static_cast<long long>(j.scy) + r;
            if (y < 0 || y >= j.sh) continue;
            const __mmask16 here = _mm256_cmpeq_epi16_mask(sv, _mm256_set1_epi16(static_cast<short>(r))) & columns;
            const __m512i row = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(w.span), w.At(src, y, j.sp));
            p = _mm512_mask_permutexvar_epi32(p, here, rel, row);
            inside |= here;
        }
        return inside;
    }
    const Gathered g = Offsets512(su, sv, lanes, j);
    p = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), g.inside, g.at, reinterpret_cast<const int*>(src), 4);
    return g.inside;
}

TESSALY_AVX512 int Run512(std::uint16_t* drow, const std::uint16_t* src, int from, int to, const LensRunJob& job) {
    // A copy the stores cannot change.
    const LensRunJob j = job;
    const __m512i iota = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                          12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i large = _mm512_set1_epi16(j.large), widest = _mm512_set1_epi16(31);
    // A transmit value wider than the pixel matches none.
    const int key = j.key == 1 && j.transmit > 0xFFFF ? 0 : j.key;
    const __m512i transmit = _mm512_set1_epi16(static_cast<short>(j.transmit));
    int u = from;
    while (u <= to) {
        const int n = std::min(32, to - u + 1);
        __mmask32 lanes = n == 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << n) - 1);
        __m512i su, sv;
        if (j.sign > 0) {
            su = _mm512_maskz_loadu_epi16(lanes, j.us + u);
            sv = _mm512_maskz_loadu_epi16(lanes, j.vs + u);
        } else {
            // Entries -(u + n - 1) .. -u, backwards.
            const int first = -(u + n - 1);
            const __m512i back = _mm512_sub_epi16(_mm512_set1_epi16(static_cast<short>(n - 1)), iota);
            su = _mm512_permutexvar_epi16(back, _mm512_maskz_loadu_epi16(lanes, j.us + first));
            sv = _mm512_permutexvar_epi16(back, _mm512_maskz_loadu_epi16(lanes, j.vs + first));
        }
        const __mmask32 big = (_mm512_cmpeq_epi16_mask(su, large) | _mm512_cmpeq_epi16_mask(sv, large)) & lanes;
        int done = n;
        if (big) {
            done = __builtin_ctz(big);
            if (done == 0) return u;
            lanes = static_cast<__mmask32>((1u << done) - 1);
        }
        // The offsets of the group's end pixels; where the offsets run one
        // way, the least of them and the group's rows from it.
        const int e0 = j.sign * u, e1 = j.sign * (u + done - 1);
        const int uLo = std::min(j.us[e0], j.us[e1]), vLo = std::min(j.vs[e0], j.vs[e1]);
        const int rows = std::max(j.vs[e0], j.vs[e1]) - vLo + 1;
        const __m512i least = Splat16(uLo), top = Splat16(vLo);
        const __m512i rel = _mm512_sub_epi16(su, least), below = _mm512_sub_epi16(sv, top);
        const long long x0 = static_cast<long long>(j.scx) + uLo, y = static_cast<long long>(j.scy) + vLo;
        // Lanes that lie outside the window of 32 columns and the rows.
        const __mmask32 outside = (_mm512_cmplt_epi16_mask(su, least) | _mm512_cmplt_epi16_mask(sv, top) |
                                   _mm512_cmpgt_epu16_mask(rel, widest) |
                                   _mm512_cmpgt_epu16_mask(below, _mm512_set1_epi16(static_cast<short>(rows - 1)))) &
                                  lanes;
        __m512i p;
        __mmask32 inside;
        if (outside == 0 && rows <= 2 && x0 >= 0 && x0 <= j.sw - 32 && y >= 0 && y + 1 < j.sh) {
            // Both rows' 32 columns lie inside the source.
            const std::uint16_t* at = src + y * j.sp + x0;
            const __m512i a = _mm512_loadu_si512(at), b = _mm512_loadu_si512(at + j.sp);
            p = _mm512_mask_permutexvar_epi16(_mm512_permutexvar_epi16(rel, a), _mm512_test_epi16_mask(below, below),
                                              rel, b);
            inside = lanes;
        } else if (outside == 0 && rows <= 4 && x0 >= 0 && x0 <= j.sw - 32 && y >= 0 && y + 3 < j.sh) {
            // The same for up to four rows.
            const std::uint16_t* at = src + y * j.sp + x0;
            p = _mm512_permutexvar_epi16(rel, _mm512_loadu_si512(at));
            for (int r = 1; r < 4; ++r)
                p = _mm512_mask_permutexvar_epi16(p, _mm512_cmpeq_epi16_mask(below, Splat16(r)),
                                                  rel, _mm512_loadu_si512(at + r * j.sp));
            inside = lanes;
        } else if (outside == 0 && rows <= kRowsByLoad) {
            const Window<32> w(x0, j.sw);
            const __mmask32 columns = _mm512_cmpge_epu16_mask(rel, _mm512_set1_epi16(static_cast<short>(w.lo))) &
                                      _mm512_cmplt_epu16_mask(rel, _mm512_set1_epi16(static_cast<short>(w.hi))) & lanes;
            p = _mm512_setzero_si512();
            inside = 0;
            for (int r = 0; r < rows; ++r) {
                if (y + r < 0 || y + r >= j.sh) continue;
                const __mmask32 here = _mm512_cmpeq_epi16_mask(below, Splat16(r)) & columns;
                const __m512i row = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(w.span), w.At(src, y + r, j.sp));
                p = _mm512_mask_permutexvar_epi16(p, here, rel, row);
                inside |= here;
            }
        } else {
            inside = Scattered(src, su, sv, lanes, j, p);
        }
        __mmask32 hidden = 0;
        if (key == 1)
            hidden = _mm512_cmpeq_epi16_mask(p, transmit);
        else if (key == 2)
            hidden = _mm512_testn_epi16_mask(p, _mm512_set1_epi16(static_cast<short>(0xA000)));
        const __mmask32 show = inside & ~hidden;
        if (j.clear)
            _mm512_mask_storeu_epi16(drow + u, lanes, _mm512_maskz_mov_epi16(show, p));
        else
            _mm512_mask_storeu_epi16(drow + u, show, p);
        u += done;
        if (done < n) return u;
    }
    return u;
}

TESSALY_AVX512 int Run512(std::uint32_t* drow, const std::uint32_t* src, int from, int to, const LensRunJob& job) {
    // A copy the stores cannot change.
    const LensRunJob j = job;
    const __m256i iota = _mm256_set_epi16(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i large = _mm256_set1_epi16(j.large), widest = _mm256_set1_epi16(15);
    const __m512i transmit = _mm512_set1_epi32(static_cast<int>(j.transmit));
    int u = from;
    while (u <= to) {
        const int n = std::min(16, to - u + 1);
        __mmask16 lanes = static_cast<__mmask16>((1u << n) - 1);
        __m256i su, sv;
        if (j.sign > 0) {
            su = _mm256_maskz_loadu_epi16(lanes, j.us + u);
            sv = _mm256_maskz_loadu_epi16(lanes, j.vs + u);
        } else {
            const int first = -(u + n - 1);
            const __m256i back = _mm256_sub_epi16(_mm256_set1_epi16(static_cast<short>(n - 1)), iota);
            su = _mm256_permutexvar_epi16(back, _mm256_maskz_loadu_epi16(lanes, j.us + first));
            sv = _mm256_permutexvar_epi16(back, _mm256_maskz_loadu_epi16(lanes, j.vs + first));
        }
        const __mmask16 big = (_mm256_cmpeq_epi16_mask(su, large) | _mm256_cmpeq_epi16_mask(sv, large)) & lanes;
        int done = n;
        if (big) {
            done = __builtin_ctz(big);
            if (done == 0) return u;
            lanes = static_cast<__mmask16>((1u << done) - 1);
        }
        const int e0 = j.sign * u, e1 = j.sign * (u + done - 1);
        const int uLo = std::min(j.us[e0], j.us[e1]), vLo = std::min(j.vs[e0], j.vs[e1]);
        const int rows = std::max(j.vs[e0], j.vs[e1]) - vLo + 1;
        const __m256i least = Splat16x16(uLo), top = Splat16x16(vLo);
        const __m256i rel = _mm256_sub_epi16(su, least), below = _mm256_sub_epi16(sv, top);
        const long long x0 = static_cast<long long>(j.scx) + uLo, y = static_cast<long long>(j.scy) + vLo;
        // Lanes that lie outside the window of 16 columns and the rows.
        const __mmask16 outside = (_mm256_cmplt_epi16_mask(su, least) | _mm256_cmplt_epi16_mask(sv, top) |
                                   _mm256_cmpgt_epu16_mask(rel, widest) |
                                   _mm256_cmpgt_epu16_mask(below, _mm256_set1_epi16(static_cast<short>(rows - 1)))) &
                                  lanes;
        const __m512i rel32 = _mm512_cvtepu16_epi32(rel);
        __m512i p;
        __mmask16 inside;
        if (outside == 0 && rows <= 2 && x0 >= 0 && x0 <= j.sw - 16 && y >= 0 && y + 1 < j.sh) {
            // Both rows' 16 columns lie inside the source.
            const std::uint32_t* at = src + y * j.sp + x0;
            const __m512i a = _mm512_loadu_si512(at), b = _mm512_loadu_si512(at + j.sp);
            p = _mm512_mask_permutexvar_epi32(_mm512_permutexvar_epi32(rel32, a), _mm256_test_epi16_mask(below, below),
                                              rel32, b);
            inside = lanes;
        } else if (outside == 0 && rows <= kRowsByLoad) {
            const Window<16> w(x0, j.sw);
            const __mmask16 columns = _mm256_cmpge_epu16_mask(rel, _mm256_set1_epi16(static_cast<short>(w.lo))) &
                                      _mm256_cmplt_epu16_mask(rel, _mm256_set1_epi16(static_cast<short>(w.hi))) & lanes;
            p = _mm512_setzero_si512();
            inside = 0;
            for (int r = 0; r < rows; ++r) {
                if (y + r < 0 || y + r >= j.sh) continue;
                const __mmask16 here = _mm256_cmpeq_epi16_mask(below, Splat16x16(r)) & columns;
                const __m512i row = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(w.span), w.At(src, y + r, j.sp));
                p = _mm512_mask_permutexvar_epi32(p, here, rel32, row);
                inside |= here;
            }
        } else {
            inside = Scattered(src, su, sv, lanes, j, p);
        }
        __mmask16 hidden = 0;
        if (j.key == 1)
            hidden = _mm512_cmpeq_epi32_mask(p, transmit);
        else if (j.key == 3)
            hidden = _mm512_testn_epi32_mask(p, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
        const __mmask16 show = inside & ~hidden;
        if (j.clear)
            _mm512_mask_storeu_epi32(drow + u, lanes, _mm512_maskz_mov_epi32(show, p));
        else
            _mm512_mask_storeu_epi32(drow + u, show, p);
        u += done;
        if (done < n) return u;
    }
    return u;
}
#endif

template <typename T>
int Run(T* drow, const T* src, int from, int to, const LensRunJob& job) {
#if defined(__x86_64__)
    // Offsets and reads in 32 bits.
    const long long last = static_cast<long long>(job.sh - 1) * job.sp + job.sw;
    if (job.sw > 0 && job.sh > 0 && last < (1LL << 31) && job.sp > 0) {
        const lanes512::Path path = lanes512::Widest();
        // The 16-bit gathers take the last pixel from a read that ends at it.
        if (path == lanes512::Path::Avx512 && last >= 2) return Run512(drow, src, from, to, job);
        if (path >= lanes512::Path::Avx2) return RunAvx2(drow, src, from, to, job);
    }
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
