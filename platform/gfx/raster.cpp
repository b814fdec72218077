#include "platform/gfx/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The lane helpers pass 256-bit vectors between inlined functions only.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace platform::gfx {

namespace {

constexpr std::uint32_t kOpDisable = 1, kOpSelect1 = 2, kOpSelect2 = 3, kOpModulate = 4, kOpModulate2x = 5,
                        kOpModulate4x = 6, kOpAdd = 7, kOpAddSigned = 8, kOpSubtract = 10,
                        kOpBlendFactorAlpha = 14;
constexpr std::uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2, kArgFactor = 3;
constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4,
                        kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8,
                        kBlendDestColor = 9, kBlendInvDestColor = 10;

inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

inline std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// std::ceil and std::floor to int without the library calls; exact for
// values inside the int range, the library's result elsewhere.
inline int CeilToInt(double v) {
    if (!(v > -2e9 && v < 2e9)) return static_cast<int>(std::ceil(v));
    const int i = static_cast<int>(v);
    return static_cast<double>(i) < v ? i + 1 : i;
}

inline int FloorToInt(double v) {
    if (!(v > -2e9 && v < 2e9)) return static_cast<int>(std::floor(v));
    const int i = static_cast<int>(v);
    return static_cast<double>(i) > v ? i - 1 : i;
}

// Whether the shortcuts for unscaled quads are taken (see UseRectKernels).
bool g_rectKernels = true;

using RectKernel = QuadDrawer::RectKernel;

// Texel or pixel indices for each target column (or row) of a quad side.
// Returns false when the side covers no pixel of the target.
struct Span {
    int first = 0, count = 0;
    bool linear = false;  // texels start, start + step, ... (step 1 or -1)
    int start = 0, step = 1;
    std::vector<int> texel;
    int At(int i) const { return linear ? start + step * i : texel[static_cast<std::size_t>(i)]; }
};

__attribute__((always_inline)) inline bool BuildSpan(double p0, double p1, double t0, double t1, int targetSize, int texSize, bool wrap, Span& s) {
    double lo = std::min(p0, p1), hi = std::max(p0, p1);
    int a = CeilToInt(lo), b = CeilToInt(hi);
    a = std::max(a, 0);
    b = std::min(b, targetSize);
    if (a >= b || p0 == p1) return false;
    s.first = a;
    s.count = b - a;
    s.linear = false;
    const double scale = (t1 - t0) / (p1 - p0);
    auto texel = [&](int i) {
        double t = (t0 + (a + i - p0) * scale) * texSize;
        return FloorToInt(t + 1e-9);
    };
    auto wrapped = [&](int k) {
        if (texSize <= 0) return k;
        if (!wrap) return std::clamp(k, 0, texSize - 1);
        k %= texSize;
        return k < 0 ? k + texSize : k;
    };
    // A side drawn texel by texel (the unscaled copy) is filled as a run.
    const int first = texel(0), last = texel(s.count - 1);
    const int step = last >= first ? 1 : -1;
    if (texSize > 0 && std::abs(last - first) == s.count - 1 && first >= 0 && first < texSize && last >= 0 &&
        last < texSize) {
        // Texture sizes that are not powers of two leave the scale a little
        // off 1; the side is still a run when every texel follows on.
        bool run = std::fabs(std::fabs(scale * texSize) - 1.0) < 1e-6;
        if (!run && g_rectKernels) {
            // The texel coordinate is linear along the side: when it lies well
            // inside its texel at both ends (far beyond the rounding of the
            // sums), it does at every pixel between, and the side is a run.
            auto at = [&](int i) { return (t0 + (a + i - p0) * scale) * texSize + 1e-9; };
            const double in0 = at(0) - first, in1 = at(s.count - 1) - last;
            constexpr double kMargin = 1e-6;
            run = in0 > kMargin && in0 < 1.0 - kMargin && in1 > kMargin && in1 < 1.0 - kMargin;
        }
        if (!run) {
            run = true;
            for (int i = 1; run && i < s.count - 1; ++i) run = texel(i) == first + step * i;
        }
        if (run) {
            s.linear = true;
            s.start = first;
            s.step = step;
            return true;
        }
    }
    s.texel.resize(static_cast<std::size_t>(s.count));
    for (int i = 0; i < s.count; ++i) s.texel[i] = wrapped(texel(i));
    return true;
}

// The pixels and texels of a side that is a run: pixels first .. first +
// count - 1 take texels start, start + 1, ...
struct Run {
    int first = 0, count = 0, start = 0;
};

// The side of an unscaled copy: its ends half a pixel before whole pixels X0
// < X1, its texture coordinates within a thousandth of whole texels SX and SX
// + X1 - X0. BuildSpan's texel for pixel X0 + k is then SX + k + 0.5 within
// 0.003, floored to SX + k, so the side is a run found here with integers.
// Returns 1 with the run found, 0 when the side covers no pixel, -1 when the
// side is not such a side or its texels leave the texture (BuildSpan then).
__attribute__((always_inline)) inline int UnscaledRun(float p0, float p1, float t0, float t1, int targetSize, int texSize, Run& s) {
    // The checks are combined without branches between them, so that they
    // overlap; each conversion to int is guarded first.
    if (!((p0 > -4e6f) & (p0 < 4e6f) & (p1 > -4e6f) & (p1 < 4e6f) & (texSize > 0) & (texSize <= (1 << 20))))
        return -1;
    const int e0 = static_cast<int>(p0 + 0.5f), e1 = static_cast<int>(p1 + 0.5f);
    // A float times a texture size below 2^20 is exact in a double.
    const double u0 = static_cast<double>(t0) * texSize, u1 = static_cast<double>(t1) * texSize;
    if (!((u0 > -0.5) & (u0 < 1e8))) return -1;
    const int sx = static_cast<int>(u0 + 0.5);
    const double d0 = u0 - sx, d1 = u1 - (static_cast<double>(sx) + (e1 - e0));
    // Whole pixels less a half, exactly (floats hold them exactly up to 2^22).
    if (!((static_cast<float>(e0) - 0.5f == p0) & (static_cast<float>(e1) - 0.5f == p1) & (e1 > e0) &
          (std::fabs(d0) < 1e-3) & (std::fabs(d1) < 1e-3)))
        return -1;
    const int a = std::max(e0, 0), b = std::min(e1, targetSize);
    if (a >= b) return 0;
    const int first = sx + (a - e0), last = sx + (b - 1 - e0);
    if ((first < 0) | (last >= texSize)) return -1;
    s.first = a;
    s.count = b - a;
    s.start = first;
    return 1;
}

// Both sides of an axis-aligned quad in strip order at once, with UnscaledRun's
// tests in vector lanes (x first, then y); the result is the one UnscaledRun
// gives for x, and for y when x gives 1.
__attribute__((always_inline)) inline int UnscaledRuns(const QuadVertex* v, int targetW, int targetH, int texW,
                                                       int texH, Run& cols, Run& rows) {
    const __m128 p = _mm_setr_ps(v[0].x, v[2].x, v[0].y, v[1].y);
    const __m128 inRange = _mm_and_ps(_mm_cmpgt_ps(p, _mm_set1_ps(-4e6f)), _mm_cmplt_ps(p, _mm_set1_ps(4e6f)));
    // Out-of-range lanes convert to anything; their mask bits are clear.
    const __m128i e = _mm_cvttps_epi32(_mm_add_ps(p, _mm_set1_ps(0.5f)));
    const __m128 whole = _mm_cmpeq_ps(_mm_sub_ps(_mm_cvtepi32_ps(e), _mm_set1_ps(0.5f)), p);
    const int ends = _mm_movemask_ps(_mm_and_ps(inRange, whole));
    // Texel coordinates in doubles, exact for sizes up to 2^20.
    const __m128d size = _mm_cvtepi32_pd(_mm_setr_epi32(texW, texH, 0, 0));
    const __m128d u0 = _mm_mul_pd(_mm_cvtps_pd(_mm_setr_ps(v[0].u, v[0].v, 0, 0)), size);
    const __m128d u1 = _mm_mul_pd(_mm_cvtps_pd(_mm_setr_ps(v[2].u, v[1].v, 0, 0)), size);
    const __m128d uRange = _mm_and_pd(_mm_cmpgt_pd(u0, _mm_set1_pd(-0.5)), _mm_cmplt_pd(u0, _mm_set1_pd(1e8)));
    const __m128i sx = _mm_cvttpd_epi32(_mm_add_pd(u0, _mm_set1_pd(0.5)));
    const __m128d sxd = _mm_cvtepi32_pd(sx);
    // e1 - e0 of each side in the low two lanes.
    const __m128i span = _mm_sub_epi32(_mm_shuffle_epi32(e, _MM_SHUFFLE(3, 3, 3, 1)),
                                       _mm_shuffle_epi32(e, _MM_SHUFFLE(2, 2, 2, 0)));
    const __m128d sign = _mm_set1_pd(-0.0), tol = _mm_set1_pd(1e-3);
    const __m128d d0 = _mm_andnot_pd(sign, _mm_sub_pd(u0, sxd));
    const __m128d d1 = _mm_andnot_pd(sign, _mm_sub_pd(u1, _mm_add_pd(sxd, _mm_cvtepi32_pd(span))));
    const int near = _mm_movemask_pd(_mm_and_pd(uRange, _mm_and_pd(_mm_cmplt_pd(d0, tol), _mm_cmplt_pd(d1, tol))));
    alignas(16) int ev[4], sv[4], dv[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(ev), e);
    _mm_store_si128(reinterpret_cast<__m128i*>(sv), sx);
    _mm_store_si128(reinterpret_cast<__m128i*>(dv), span);
    auto side = [&](int k, int targetSize, int texSize, Run& s) {
        const int mask = 3 << (2 * k);
        if (!(((ends & mask) == mask) & ((near >> k) & 1) & (dv[k] > 0) & (texSize > 0) & (texSize <= (1 << 20))))
            return -1;
        const int e0 = ev[2 * k], e1 = ev[2 * k + 1];
        const int a = std::max(e0, 0), b = std::min(e1, targetSize);
        if (a >= b) return 0;
        const int first = sv[k] + (a - e0), last = sv[k] + (b - 1 - e0);
        if ((first < 0) | (last >= texSize)) return -1;
        s.first = a;
        s.count = b - a;
        s.start = first;
        return 1;
    };
    const int c = side(0, targetW, texW, cols);
    return c <= 0 ? c : side(1, targetH, texH, rows);
}

__attribute__((always_inline)) inline int UnscaledSpan(float p0, float p1, float t0, float t1, int targetSize, int texSize, Span& s) {
    Run run;
    const int built = UnscaledRun(p0, p1, t0, t1, targetSize, texSize, run);
    if (built != 1) return built;
    s.first = run.first;
    s.count = run.count;
    s.linear = true;
    s.start = run.start;
    s.step = 1;
    return 1;
}

// A side of a quad: the unscaled copy with integers, any other with doubles.
__attribute__((always_inline)) inline bool QuadSpan(float p0, float p1, float t0, float t1, int targetSize, int texSize, bool wrap, Span& s) {
    if (g_rectKernels) {
        const int built = UnscaledSpan(p0, p1, t0, t1, targetSize, texSize, s);
        if (built >= 0) return built == 1;
    }
    return BuildSpan(p0, p1, t0, t1, targetSize, texSize, wrap, s);
}

inline bool Contiguous(const Span& s) {
    if (s.linear) return s.step == 1 || s.count == 1;
    for (int i = 1; i < s.count; ++i)
        if (s.texel[i] != s.texel[0] + i) return false;
    return true;
}

template <D3DFORMAT F>
struct Fmt;
template <>
struct Fmt<D3DFMT_A8R8G8B8> { using T = std::uint32_t; };
template <>
struct Fmt<D3DFMT_X8R8G8B8> { using T = std::uint32_t; };
template <>
struct Fmt<D3DFMT_R5G6B5> { using T = std::uint16_t; };
template <>
struct Fmt<D3DFMT_X1R5G5B5> { using T = std::uint16_t; };
template <>
struct Fmt<D3DFMT_A1R5G5B5> { using T = std::uint16_t; };

template <D3DFORMAT S, D3DFORMAT D>
inline typename Fmt<D>::T Convert(typename Fmt<S>::T p) {
    if constexpr (S == D) {
        return p;
    } else if constexpr (S == D3DFMT_A1R5G5B5 && D == D3DFMT_X1R5G5B5) {
        return p & 0x7FFF;
    } else if constexpr ((S == D3DFMT_A1R5G5B5 || S == D3DFMT_X1R5G5B5) && D == D3DFMT_R5G6B5) {
        return static_cast<std::uint16_t>((p & 0x7FE0) << 1 | (p & 0x1F) | (p >> 4 & 0x20));
    } else if constexpr ((S == D3DFMT_A8R8G8B8 || S == D3DFMT_X8R8G8B8) &&
                         (D == D3DFMT_X8R8G8B8 || D == D3DFMT_A8R8G8B8)) {
        return p | 0xFF000000u;
    } else if constexpr (S == D3DFMT_X1R5G5B5 && D == D3DFMT_A1R5G5B5) {
        return static_cast<std::uint16_t>(p | 0x8000u);
    } else if constexpr (S == D3DFMT_R5G6B5 && D == D3DFMT_X1R5G5B5) {
        // Green widened to eight bits and cut to five is its top five bits.
        return static_cast<std::uint16_t>((p >> 1 & 0x7FE0u) | (p & 0x1Fu));
    } else if constexpr (S == D3DFMT_R5G6B5 && D == D3DFMT_A1R5G5B5) {
        return static_cast<std::uint16_t>(0x8000u | (p >> 1 & 0x7FE0u) | (p & 0x1Fu));
    } else {
        return static_cast<typename Fmt<D>::T>(FromArgb(D, ToArgb(S, p)));
    }
}

template <D3DFORMAT S>
inline std::uint32_t AlphaOf(typename Fmt<S>::T p) {
    if constexpr (S == D3DFMT_A8R8G8B8) return p >> 24;
    else if constexpr (S == D3DFMT_A1R5G5B5) return (p & 0x8000) ? 255 : 0;
    else return 255;
}

// Texture colour straight onto the target: with keyed set, texels of alpha 0
// are skipped, opaque ones stored and the rest blended by their alpha.
// One row of texels over the target by their alpha: opaque texels are
// stored and transparent ones skipped in a first, branch-free pass; texels of
// partial alpha are blended in a second pass where there are any.
template <D3DFORMAT S, D3DFORMAT D>
__attribute__((always_inline)) inline void KeyedRow(typename Fmt<D>::T* __restrict dst, const typename Fmt<S>::T* __restrict src, int n) {
    std::uint32_t partial = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = AlphaOf<S>(src[i]);
        const typename Fmt<D>::T c = Convert<S, D>(src[i]);
        dst[i] = a == 255 ? c : dst[i];
        partial |= static_cast<std::uint32_t>(a - 1u < 254u);
    }
    if (!partial) return;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = AlphaOf<S>(src[i]);
        if (a == 0 || a == 255) continue;
        std::uint32_t s = ToArgb(S, src[i]), d = ToArgb(D, dst[i]), out = 0;
        for (int sh = 0; sh < 32; sh += 8) out |= Div255(Channel(s, sh) * a + Channel(d, sh) * (255 - a)) << sh;
        dst[i] = static_cast<typename Fmt<D>::T>(FromArgb(D, out));
    }
}

typedef std::uint32_t U32x8 __attribute__((vector_size(32)));
typedef std::int32_t I32x8 __attribute__((vector_size(32)));
typedef std::uint16_t U16x16 __attribute__((vector_size(32)));
typedef std::int16_t I16x16 __attribute__((vector_size(32)));
typedef std::uint16_t U16x8 __attribute__((vector_size(16)));
typedef std::int16_t I16x8 __attribute__((vector_size(16)));

// The texel row step of a side whose texels are consecutive, upward or
// downward (1 or -1); 0 otherwise.
inline int RowStep(const Span& s) {
    if (s.count == 1) return 1;
    if (s.linear) return s.step;
    const int step = s.texel[1] - s.texel[0];
    if (step != 1 && step != -1) return 0;
    for (int i = 2; i < s.count; ++i)
        if (s.texel[i] != s.texel[0] + step * i) return 0;
    return step;
}

// The second pass of keyed 8-bit alpha texels: those of partial alpha
// blended over the target.
template <D3DFORMAT D>
void BlendPartialTexels(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s, std::ptrdiff_t sPitch, int w,
                        int h) {
    using DT = typename Fmt<D>::T;
    for (int j = 0; j < h; ++j) {
        DT* dst = reinterpret_cast<DT*>(d + j * dPitch);
        const std::uint32_t* src = reinterpret_cast<const std::uint32_t*>(s + j * sPitch);
        for (int i = 0; i < w; ++i) {
            const std::uint32_t a = src[i] >> 24;
            if (a == 0 || a == 255) continue;
            std::uint32_t sc = src[i], dc = ToArgb(D, dst[i]), out = 0;
            for (int sh = 0; sh < 32; sh += 8) out |= Div255(Channel(sc, sh) * a + Channel(dc, sh) * (255 - a)) << sh;
            dst[i] = static_cast<DT>(FromArgb(D, out));
        }
    }
}

// An unscaled rectangle of texels onto the target, row after row with the
// rows' pitches, with the same per-pixel rule as KeyedRow. Only 8-bit alpha
// can be partial; its blended texels are done in a second pass over the
// rectangle when there are any.
template <D3DFORMAT S, D3DFORMAT D>
__attribute__((always_inline)) inline void TexelRect(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                                     std::ptrdiff_t sPitch, int w, int h, bool keyed) {
    using ST = typename Fmt<S>::T;
    using DT = typename Fmt<D>::T;
    if (!keyed) {
        for (int j = 0; j < h; ++j) {
            DT* __restrict dst = reinterpret_cast<DT*>(d + j * dPitch);
            const ST* __restrict src = reinterpret_cast<const ST*>(s + j * sPitch);
            if constexpr (S == D) {
                std::memcpy(dst, src, sizeof(DT) * static_cast<std::size_t>(w));
            } else {
                for (int i = 0; i < w; ++i) dst[i] = Convert<S, D>(src[i]);
            }
        }
        return;
    }
    std::uint32_t partial = 0;
    constexpr bool wide32 = S == D3DFMT_A8R8G8B8 && sizeof(DT) == 4;
    constexpr bool wide16 = S == D3DFMT_A1R5G5B5 && sizeof(DT) == 2;
    [[maybe_unused]] U32x8 partialLanes{};
    for (int j = 0; j < h; ++j) {
        DT* __restrict dst = reinterpret_cast<DT*>(d + j * dPitch);
        const ST* __restrict src = reinterpret_cast<const ST*>(s + j * sPitch);
        int i = 0;
        if constexpr (wide32) {
            for (; i + 8 <= w; i += 8) {
                U32x8 p, q;
                std::memcpy(&p, src + i, sizeof p);
                std::memcpy(&q, dst + i, sizeof q);
                // Only opaque texels are stored here, and they are the same in either format.
                const U32x8 out = reinterpret_cast<I32x8>(p) >> 24 == -1 ? p : q;
                std::memcpy(dst + i, &out, sizeof out);
                partialLanes |= (p + 0x01000000u) & 0xFE000000u;
            }
        } else if constexpr (wide16) {
            for (; i + 16 <= w; i += 16) {
                U16x16 p, q;
                std::memcpy(&p, src + i, sizeof p);
                std::memcpy(&q, dst + i, sizeof q);
                U16x16 c = p;
                if constexpr (D == D3DFMT_R5G6B5) c = (p & 0x7FE0) << 1 | (p & 0x1F) | (p >> 4 & 0x20);
                else if constexpr (D == D3DFMT_X1R5G5B5) c = p & 0x7FFF;
                const U16x16 out = reinterpret_cast<I16x16>(p) < 0 ? c : q;
                std::memcpy(dst + i, &out, sizeof out);
            }
            // Glyph rows are often 8 wide.
            for (; i + 8 <= w; i += 8) {
                U16x8 p, q;
                std::memcpy(&p, src + i, sizeof p);
                std::memcpy(&q, dst + i, sizeof q);
                U16x8 c = p;
                if constexpr (D == D3DFMT_R5G6B5) c = (p & 0x7FE0) << 1 | (p & 0x1F) | (p >> 4 & 0x20);
                else if constexpr (D == D3DFMT_X1R5G5B5) c = p & 0x7FFF;
                const U16x8 out = reinterpret_cast<I16x8>(p) < 0 ? c : q;
                std::memcpy(dst + i, &out, sizeof out);
            }
        }
        for (; i < w; ++i) {
            const ST p = src[i];
            const DT c = Convert<S, D>(p);
            if constexpr (S == D3DFMT_A8R8G8B8) {
                dst[i] = p >= 0xFF000000u ? c : dst[i];
                // Non-zero unless the alpha is 0 or 255.
                partial |= (p + 0x01000000u) & 0xFE000000u;
            } else if constexpr (S == D3DFMT_A1R5G5B5) {
                dst[i] = (p & 0x8000) ? c : dst[i];
            } else {
                dst[i] = c;
            }
        }
    }
    if constexpr (S == D3DFMT_A8R8G8B8) {
        if constexpr (wide32)
            for (int k = 0; k < 8; ++k) partial |= partialLanes[k];
        if (!partial) return;
        BlendPartialTexels<D>(d, dPitch, s, sPitch, w, h);
    }
}

template <D3DFORMAT S, D3DFORMAT D>
__attribute__((always_inline)) inline void TexturedRows(PixelBuffer& target, const PixelBuffer& tex, const Span& cols, const Span& rows, bool keyed) {
    using ST = typename Fmt<S>::T;
    using DT = typename Fmt<D>::T;
    const bool contiguous = Contiguous(cols);
    if (g_rectKernels && contiguous && tex.Bits() != target.Bits()) {
        if (const int step = RowStep(rows)) {
            TexelRect<S, D>(target.Row(rows.first) + static_cast<std::ptrdiff_t>(cols.first) * sizeof(DT),
                            target.Pitch(),
                            tex.Row(rows.At(0)) + static_cast<std::ptrdiff_t>(cols.At(0)) * sizeof(ST),
                            static_cast<std::ptrdiff_t>(step) * tex.Pitch(), cols.count, rows.count, keyed);
            return;
        }
    }
    std::vector<ST> row;
    if (!contiguous) row.resize(static_cast<std::size_t>(cols.count));
    for (int j = 0; j < rows.count; ++j) {
        const ST* src = reinterpret_cast<const ST*>(tex.Row(rows.At(j)));
        DT* dst = reinterpret_cast<DT*>(target.Row(rows.first + j)) + cols.first;
        if (!keyed) {
            if (contiguous) {
                const ST* s = src + cols.At(0);
                if constexpr (S == D) {
                    std::memcpy(dst, s, sizeof(DT) * cols.count);
                } else {
                    for (int i = 0; i < cols.count; ++i) dst[i] = Convert<S, D>(s[i]);
                }
            } else {
                for (int i = 0; i < cols.count; ++i) dst[i] = Convert<S, D>(src[cols.At(i)]);
            }
            continue;
        }
        if (contiguous) {
            KeyedRow<S, D>(dst, src + cols.At(0), cols.count);
        } else {
            for (int i = 0; i < cols.count; ++i) row[i] = src[cols.At(i)];
            KeyedRow<S, D>(dst, row.data(), cols.count);
        }
    }
}

// The rows of one pair of formats, built for the processor's widest vectors
// where it has them and they are in use; the results are the same.
template <D3DFORMAT S, D3DFORMAT D>
void TexturedRowsPlain(PixelBuffer& target, const PixelBuffer& tex, const Span& cols, const Span& rows, bool keyed) {
    TexturedRows<S, D>(target, tex, cols, rows, keyed);
}

#if defined(__x86_64__)
template <D3DFORMAT S, D3DFORMAT D>
__attribute__((target("avx2"))) void TexturedRowsWide(PixelBuffer& target, const PixelBuffer& tex, const Span& cols,
                                                      const Span& rows, bool keyed) {
    TexturedRows<S, D>(target, tex, cols, rows, keyed);
}
#endif

template <D3DFORMAT S, D3DFORMAT D>
void TexturedRowsAny(PixelBuffer& target, const PixelBuffer& tex, const Span& cols, const Span& rows, bool keyed) {
#if defined(__x86_64__)
    if (WideVectors()) return TexturedRowsWide<S, D>(target, tex, cols, rows, keyed);
#endif
    TexturedRowsPlain<S, D>(target, tex, cols, rows, keyed);
}

template <D3DFORMAT S>
bool TexturedBySource(D3DFORMAT d, PixelBuffer& t, const PixelBuffer& tex, const Span& c, const Span& r, bool k) {
    switch (d) {
    case D3DFMT_A8R8G8B8: TexturedRowsAny<S, D3DFMT_A8R8G8B8>(t, tex, c, r, k); return true;
    case D3DFMT_X8R8G8B8: TexturedRowsAny<S, D3DFMT_X8R8G8B8>(t, tex, c, r, k); return true;
    case D3DFMT_R5G6B5: TexturedRowsAny<S, D3DFMT_R5G6B5>(t, tex, c, r, k); return true;
    case D3DFMT_X1R5G5B5: TexturedRowsAny<S, D3DFMT_X1R5G5B5>(t, tex, c, r, k); return true;
    case D3DFMT_A1R5G5B5: TexturedRowsAny<S, D3DFMT_A1R5G5B5>(t, tex, c, r, k); return true;
    default: return false;
    }
}

bool Textured(PixelBuffer& t, const PixelBuffer& tex, const Span& c, const Span& r, bool keyed) {
    switch (tex.Format()) {
    case D3DFMT_A8R8G8B8: return TexturedBySource<D3DFMT_A8R8G8B8>(t.Format(), t, tex, c, r, keyed);
    case D3DFMT_X8R8G8B8: return TexturedBySource<D3DFMT_X8R8G8B8>(t.Format(), t, tex, c, r, keyed);
    case D3DFMT_R5G6B5: return TexturedBySource<D3DFMT_R5G6B5>(t.Format(), t, tex, c, r, keyed);
    case D3DFMT_X1R5G5B5: return TexturedBySource<D3DFMT_X1R5G5B5>(t.Format(), t, tex, c, r, keyed);
    case D3DFMT_A1R5G5B5: return TexturedBySource<D3DFMT_A1R5G5B5>(t.Format(), t, tex, c, r, keyed);
    default: return false;
    }
}

// Texture colour with the alpha made opaque: the texture read as its format
// without alpha, copied with no key.
bool TexturedOpaque(PixelBuffer& t, const PixelBuffer& tex, const Span& c, const Span& r) {
    switch (tex.Format()) {
    case D3DFMT_A8R8G8B8: return TexturedBySource<D3DFMT_X8R8G8B8>(t.Format(), t, tex, c, r, false);
    case D3DFMT_A1R5G5B5: return TexturedBySource<D3DFMT_X1R5G5B5>(t.Format(), t, tex, c, r, false);
    default: return Textured(t, tex, c, r, false);
    }
}

// Rectangle kernels of one pair of formats, chosen once for a run of quads.
template <D3DFORMAT S, D3DFORMAT D, bool Keyed>
void RectPlain(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s, std::ptrdiff_t sPitch, int w, int h) {
    TexelRect<S, D>(d, dPitch, s, sPitch, w, h, Keyed);
}

#if defined(__x86_64__)
template <D3DFORMAT S, D3DFORMAT D, bool Keyed>
__attribute__((target("avx2"))) void RectWide(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                              std::ptrdiff_t sPitch, int w, int h) {
    TexelRect<S, D>(d, dPitch, s, sPitch, w, h, Keyed);
}
#endif

#if defined(__x86_64__)
// Keyed texel rectangles with 512-bit vectors and masked stores: only the
// opaque texels are written, so the target is not read first. 8-bit alpha
// onto 32-bit targets (the opaque texel is the same in either), 1-bit alpha
// onto 16-bit ones. The last vector of a row loads and stores under a mask,
// so nothing beyond the row is touched.
// 1-bit alpha texels in the 16-bit target format (Convert's rule).
template <D3DFORMAT D>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512i Convert16Widest(__m512i p) {
    if constexpr (D == D3DFMT_R5G6B5) {
        const __m512i rg = _mm512_slli_epi16(_mm512_and_si512(p, _mm512_set1_epi16(0x7FE0)), 1);
        const __m512i b = _mm512_and_si512(p, _mm512_set1_epi16(0x1F));
        const __m512i g0 = _mm512_and_si512(_mm512_srli_epi16(p, 4), _mm512_set1_epi16(0x20));
        return _mm512_or_si512(_mm512_or_si512(rg, b), g0);
    } else if constexpr (D == D3DFMT_X1R5G5B5) {
        return _mm512_and_si512(p, _mm512_set1_epi16(0x7FFF));
    } else {
        return p;
    }
}

template <D3DFORMAT S, D3DFORMAT D>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void KeyedRectWidest(std::uint8_t* d, std::ptrdiff_t dPitch,
                                                                          const std::uint8_t* s, std::ptrdiff_t sPitch,
                                                                          int w, int h) {
    if constexpr (S == D3DFMT_A8R8G8B8) {
        static_assert(sizeof(typename Fmt<D>::T) == 4);
        const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
        const __m512i one = _mm512_set1_epi32(0x01000000);
        const __m512i high = _mm512_set1_epi32(static_cast<int>(0xFE000000u));
        // Lanes non-zero where a texel's alpha is neither 0 nor 255.
        __m512i partial = _mm512_setzero_si512();
        for (int j = 0; j < h; ++j) {
            const std::uint8_t* src = s + j * sPitch;
            std::uint8_t* dst = d + j * dPitch;
            int i = 0;
            for (; i + 16 <= w; i += 16) {
                const __m512i p = _mm512_loadu_si512(src + 4 * i);
                _mm512_mask_storeu_epi32(dst + 4 * i, _mm512_cmpge_epu32_mask(p, opaque), p);
                partial = _mm512_or_si512(partial, _mm512_and_si512(_mm512_add_epi32(p, one), high));
            }
            if (i < w) {
                const __mmask16 tail = static_cast<__mmask16>((1u << (w - i)) - 1);
                const __m512i p = _mm512_maskz_loadu_epi32(tail, src + 4 * i);
                _mm512_mask_storeu_epi32(dst + 4 * i, _mm512_mask_cmpge_epu32_mask(tail, p, opaque), p);
                partial = _mm512_or_si512(partial, _mm512_and_si512(_mm512_add_epi32(p, one), high));
            }
        }
        if (_mm512_test_epi32_mask(partial, partial)) BlendPartialTexels<D>(d, dPitch, s, sPitch, w, h);
    } else {
        static_assert(S == D3DFMT_A1R5G5B5 && sizeof(typename Fmt<D>::T) == 2);
        for (int j = 0; j < h; ++j) {
            const std::uint8_t* src = s + j * sPitch;
            std::uint8_t* dst = d + j * dPitch;
            int i = 0;
            for (; i + 32 <= w; i += 32) {
                const __m512i p = _mm512_loadu_si512(src + 2 * i);
                _mm512_mask_storeu_epi16(dst + 2 * i, _mm512_movepi16_mask(p), Convert16Widest<D>(p));
            }
            if (i < w) {
                const __mmask32 tail = static_cast<__mmask32>((1u << (w - i)) - 1);
                const __m512i p = _mm512_maskz_loadu_epi16(tail, src + 2 * i);
                _mm512_mask_storeu_epi16(dst + 2 * i, _mm512_movepi16_mask(p) & tail, Convert16Widest<D>(p));
            }
        }
    }
}

// Texels copied with their alpha made opaque (the only change the formats'
// conversion makes), 64 bytes at a time; the end of a row under a mask.
template <typename T, std::uint32_t Opaque>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void OpaqueRectWidest(std::uint8_t* d, std::ptrdiff_t dPitch,
                                                                           const std::uint8_t* s,
                                                                           std::ptrdiff_t sPitch, int w, int h) {
    const __m512i bits = sizeof(T) == 2 ? _mm512_set1_epi16(static_cast<short>(Opaque))
                                        : _mm512_set1_epi32(static_cast<int>(Opaque));
    const int bytes = w * static_cast<int>(sizeof(T));
    for (int j = 0; j < h; ++j) {
        std::uint8_t* dst = d + j * dPitch;
        const std::uint8_t* src = s + j * sPitch;
        int i = 0;
        for (; i + 64 <= bytes; i += 64)
            _mm512_storeu_si512(dst + i, _mm512_or_si512(_mm512_loadu_si512(src + i), bits));
        if (i < bytes) {
            const __mmask64 rest = (std::uint64_t{1} << (bytes - i)) - 1;
            _mm512_mask_storeu_epi8(dst + i, rest, _mm512_or_si512(_mm512_maskz_loadu_epi8(rest, src + i), bits));
        }
    }
}

// Texels copied with their alpha made opaque (the only change the formats'
// conversion makes), 32 bytes at a time; the end of a row as TexelRect
// copies it.
template <typename T, std::uint32_t Opaque>
__attribute__((target("avx2"))) void OpaqueRectAvx2(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                 std::ptrdiff_t sPitch, int w, int h) {
    const __m256i bits = sizeof(T) == 2 ? _mm256_set1_epi16(static_cast<short>(Opaque))
                                        : _mm256_set1_epi32(static_cast<int>(Opaque));
    const int bytes = w * static_cast<int>(sizeof(T));
    for (int j = 0; j < h; ++j) {
        std::uint8_t* dst = d + j * dPitch;
        const std::uint8_t* src = s + j * sPitch;
        int i = 0;
        for (; i + 32 <= bytes; i += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), bits));
        for (; i < bytes; i += static_cast<int>(sizeof(T))) {
            T v;
            std::memcpy(&v, src + i, sizeof v);
            v = static_cast<T>(v | Opaque);
            std::memcpy(dst + i, &v, sizeof v);
        }
    }
}

bool g_widest = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                __builtin_cpu_supports("avx512vl");
#else
bool g_widest = false;
#endif

template <D3DFORMAT S, D3DFORMAT D, bool Keyed>
RectKernel RectOf(bool wide) {
#if defined(__x86_64__)
    if (wide) return RectWide<S, D, Keyed>;
#else
    (void)wide;
#endif
    return RectPlain<S, D, Keyed>;
}

template <D3DFORMAT S, bool Keyed>
RectKernel RectBySource(D3DFORMAT d, bool wide) {
    switch (d) {
    case D3DFMT_A8R8G8B8: return RectOf<S, D3DFMT_A8R8G8B8, Keyed>(wide);
    case D3DFMT_X8R8G8B8: return RectOf<S, D3DFMT_X8R8G8B8, Keyed>(wide);
    case D3DFMT_R5G6B5: return RectOf<S, D3DFMT_R5G6B5, Keyed>(wide);
    case D3DFMT_X1R5G5B5: return RectOf<S, D3DFMT_X1R5G5B5, Keyed>(wide);
    case D3DFMT_A1R5G5B5: return RectOf<S, D3DFMT_A1R5G5B5, Keyed>(wide);
    default: return nullptr;
    }
}

// The kernel TexelRect is for these formats, or null where Textured draws
// nothing. Sources without alpha copy the same keyed or not.
RectKernel RectKernelFor(D3DFORMAT s, D3DFORMAT d, bool keyed, bool wide, bool widest) {
#if defined(__x86_64__)
    if (keyed && wide && widest) {
        if (s == D3DFMT_A8R8G8B8 && d == D3DFMT_A8R8G8B8) return KeyedRectWidest<D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8>;
        if (s == D3DFMT_A8R8G8B8 && d == D3DFMT_X8R8G8B8) return KeyedRectWidest<D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8>;
        if (s == D3DFMT_A1R5G5B5 && d == D3DFMT_R5G6B5) return KeyedRectWidest<D3DFMT_A1R5G5B5, D3DFMT_R5G6B5>;
        if (s == D3DFMT_A1R5G5B5 && d == D3DFMT_X1R5G5B5) return KeyedRectWidest<D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5>;
        if (s == D3DFMT_A1R5G5B5 && d == D3DFMT_A1R5G5B5) return KeyedRectWidest<D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5>;
    }
    if (!keyed && wide) {
        if (s == D3DFMT_X1R5G5B5 && d == D3DFMT_A1R5G5B5)
            return widest ? OpaqueRectWidest<std::uint16_t, 0x8000u> : OpaqueRectAvx2<std::uint16_t, 0x8000u>;
        if ((s == D3DFMT_A8R8G8B8 && d == D3DFMT_X8R8G8B8) || (s == D3DFMT_X8R8G8B8 && d == D3DFMT_A8R8G8B8))
            return widest ? OpaqueRectWidest<std::uint32_t, 0xFF000000u> : OpaqueRectAvx2<std::uint32_t, 0xFF000000u>;
    }
#else
    (void)widest;
#endif
    switch (s) {
    case D3DFMT_A8R8G8B8:
        return keyed ? RectBySource<D3DFMT_A8R8G8B8, true>(d, wide) : RectBySource<D3DFMT_A8R8G8B8, false>(d, wide);
    case D3DFMT_A1R5G5B5:
        return keyed ? RectBySource<D3DFMT_A1R5G5B5, true>(d, wide) : RectBySource<D3DFMT_A1R5G5B5, false>(d, wide);
    case D3DFMT_X8R8G8B8: return RectBySource<D3DFMT_X8R8G8B8, false>(d, wide);
    case D3DFMT_R5G6B5: return RectBySource<D3DFMT_R5G6B5, false>(d, wide);
    case D3DFMT_X1R5G5B5: return RectBySource<D3DFMT_X1R5G5B5, false>(d, wide);
    default: return nullptr;
    }
}

std::uint32_t Arg(std::uint32_t arg, std::uint32_t texel, D3DCOLOR diffuse, D3DCOLOR factor) {
    switch (arg & 0xF) {
    case kArgTexture: return texel;
    case kArgFactor: return factor;
    case kArgDiffuse:
    case kArgCurrent:
    default: return diffuse;
    }
}

std::uint32_t Combine(std::uint32_t op, std::uint32_t a1, std::uint32_t a2, std::uint32_t disabled, int shift,
                      std::uint32_t factorAlpha) {
    std::uint32_t x = Channel(a1, shift), y = Channel(a2, shift);
    int v;
    switch (op) {
    case kOpBlendFactorAlpha: v = static_cast<int>(Div255(x * factorAlpha + y * (255 - factorAlpha))); break;
    case kOpSelect1: v = static_cast<int>(x); break;
    case kOpSelect2: v = static_cast<int>(y); break;
    case kOpModulate: v = static_cast<int>(Div255(x * y)); break;
    case kOpModulate2x: v = static_cast<int>(Div255(x * y) * 2); break;
    case kOpModulate4x: v = static_cast<int>(Div255(x * y) * 4); break;
    case kOpAdd: v = static_cast<int>(x + y); break;
    case kOpAddSigned: v = static_cast<int>(x + y) - 128; break;
    case kOpSubtract: v = static_cast<int>(x) - static_cast<int>(y); break;
    case kOpDisable:
    default: v = static_cast<int>(Channel(disabled, shift)); break;
    }
    return static_cast<std::uint32_t>(std::clamp(v, 0, 255));
}

std::uint32_t Factor(std::uint32_t f, std::uint32_t src, std::uint32_t dst, int shift) {
    std::uint32_t sa = src >> 24, da = dst >> 24;
    switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 255;
    case kBlendSrcColor: return Channel(src, shift);
    case kBlendInvSrcColor: return 255 - Channel(src, shift);
    case kBlendSrcAlpha: return sa;
    case kBlendInvSrcAlpha: return 255 - sa;
    case kBlendDestAlpha: return da;
    case kBlendInvDestAlpha: return 255 - da;
    case kBlendDestColor: return Channel(dst, shift);
    case kBlendInvDestColor: return 255 - Channel(dst, shift);
    default: return 255;
    }
}

bool UsesTexture(const PixelPipeline& p) {
    auto tex = [](std::uint32_t a) { return (a & 0xF) == kArgTexture; };
    bool colour = (p.colorOp == kOpSelect1 && tex(p.colorArg1)) || (p.colorOp == kOpSelect2 && tex(p.colorArg2)) ||
                  (p.colorOp > kOpSelect2 && (tex(p.colorArg1) || tex(p.colorArg2)));
    bool alpha = (p.alphaOp == kOpSelect1 && tex(p.alphaArg1)) || (p.alphaOp == kOpSelect2 && tex(p.alphaArg2)) ||
                 (p.alphaOp > kOpSelect2 && (tex(p.alphaArg1) || tex(p.alphaArg2)));
    return colour || alpha;
}

// What stage 0 makes of one channel group when the texture passes unchanged:
// 1 = the texture, 2 = a constant 255 (alpha only), 0 = something else.
int ColourIsTexture(const PixelPipeline& p, D3DCOLOR diffuse) {
    auto tex = [](std::uint32_t a) { return (a & 0xF) == kArgTexture; };
    auto dif = [](std::uint32_t a) { return (a & 0xF) == kArgDiffuse || (a & 0xF) == kArgCurrent; };
    if (p.colorOp == kOpSelect1 && tex(p.colorArg1)) return 1;
    if (p.colorOp == kOpSelect2 && tex(p.colorArg2)) return 1;
    if (p.colorOp == kOpModulate && (diffuse & 0xFFFFFF) == 0xFFFFFF &&
        ((tex(p.colorArg1) && dif(p.colorArg2)) || (tex(p.colorArg2) && dif(p.colorArg1))))
        return 1;
    return 0;
}

int AlphaIsTexture(const PixelPipeline& p, D3DCOLOR diffuse) {
    auto tex = [](std::uint32_t a) { return (a & 0xF) == kArgTexture; };
    auto dif = [](std::uint32_t a) { return (a & 0xF) == kArgDiffuse || (a & 0xF) == kArgCurrent; };
    const bool opaque = (diffuse >> 24) == 255;
    if (p.alphaOp == kOpSelect1 && tex(p.alphaArg1)) return 1;
    if (p.alphaOp == kOpSelect2 && tex(p.alphaArg2)) return 1;
    if (p.alphaOp == kOpModulate && opaque &&
        ((tex(p.alphaArg1) && dif(p.alphaArg2)) || (tex(p.alphaArg2) && dif(p.alphaArg1))))
        return 1;
    if (opaque && (p.alphaOp == kOpDisable || (p.alphaOp == kOpSelect1 && dif(p.alphaArg1)) ||
                   (p.alphaOp == kOpSelect2 && dif(p.alphaArg2))))
        return 2;
    return 0;
}

// Whether the blend leaves nothing of the target whatever it holds: both
// factors come from the source alone and the target's is 0 in every channel.
bool IgnoresTarget(const PixelPipeline& p, std::uint32_t src) {
    if (!p.blend) return true;
    auto fromSource = [](std::uint32_t f) { return f >= kBlendZero && f <= kBlendInvSrcAlpha; };
    if (!fromSource(p.srcBlend) || !fromSource(p.destBlend)) return false;
    for (int sh = 0; sh < 32; sh += 8)
        if (Factor(p.destBlend, src, 0, sh) != 0) return false;
    return true;
}

// Stage 0 as, per channel of the texel, Div255(channel * mul + add): what
// the selections, modulations and factor blends of the texture with
// constants come to. Index 0 blue, 1 green, 2 red, 3 alpha.
struct AffineStage {
    std::uint32_t mul[4], add[4];
};

// Mul and add of one channel's operation; false when it is not of that form.
bool AffineChannel(std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2, D3DCOLOR diffuse, D3DCOLOR factor,
                   int shift, std::uint32_t fa, std::uint32_t& mul, std::uint32_t& add) {
    const bool t1 = (arg1 & 0xF) == kArgTexture, t2 = (arg2 & 0xF) == kArgTexture;
    const std::uint32_t c1 = Channel(Arg(arg1, 0, diffuse, factor), shift), c2 = Channel(Arg(arg2, 0, diffuse, factor), shift);
    auto constant = [&](std::uint32_t v) {
        mul = 0;
        add = 255 * v;
        return true;
    };
    switch (op) {
    case kOpSelect1:
        if (t1) return mul = 255, add = 0, true;
        return constant(c1);
    case kOpSelect2:
        if (t2) return mul = 255, add = 0, true;
        return constant(c2);
    case kOpModulate:
        if (t1 && t2) return false;
        if (t1) return mul = c2, add = 0, true;
        if (t2) return mul = c1, add = 0, true;
        return constant(Div255(c1 * c2));
    case kOpBlendFactorAlpha:
        if (t1 && t2) return mul = 255, add = 0, true;
        if (t1) return mul = fa, add = c2 * (255 - fa), true;
        if (t2) return mul = 255 - fa, add = c1 * fa, true;
        return constant(Div255(c1 * fa + c2 * (255 - fa)));
    case kOpDisable: return constant(Channel(diffuse, shift));
    default: return false;
    }
}

// The affine form of the stage for this diffuse colour, checked against
// ShadePixel for every channel value; false when the stage has none.
bool AffineStageOf(const PixelPipeline& p, D3DCOLOR diffuse, AffineStage& st) {
    const std::uint32_t fa = p.textureFactor >> 24;
    for (int k = 0; k < 4; ++k) {
        const bool alpha = k == 3;
        if (!AffineChannel(alpha ? p.alphaOp : p.colorOp, alpha ? p.alphaArg1 : p.colorArg1,
                           alpha ? p.alphaArg2 : p.colorArg2, diffuse, p.textureFactor, 8 * k, fa, st.mul[k],
                           st.add[k]))
            return false;
    }
    // The lanes hold every sum in 16 bits.
    for (int k = 0; k < 4; ++k)
        if (st.mul[k] > 255 || st.mul[k] * 255 + st.add[k] > 65025) return false;
    PixelPipeline stage = p;
    stage.blend = false;
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t out = ShadePixel(stage, v * 0x01010101u, diffuse, 0);
        for (int k = 0; k < 4; ++k)
            if (Div255(v * st.mul[k] + st.add[k]) != Channel(out, 8 * k)) return false;
    }
    return true;
}

// Texels through the affine stage onto the target, blended by the stage's
// alpha (source alpha over its inverse) when Blend is set; ShadePixel's
// arithmetic in lanes the compiler can widen.
template <D3DFORMAT S, D3DFORMAT D, bool Blend>
__attribute__((always_inline)) inline void AffinePixels(typename Fmt<D>::T* __restrict dst,
                                                        const typename Fmt<S>::T* __restrict src, int from, int to,
                                                        const AffineStage& st) {
    const std::uint32_t m0 = st.mul[0], m1 = st.mul[1], m2 = st.mul[2], m3 = st.mul[3];
    const std::uint32_t a0 = st.add[0], a1 = st.add[1], a2 = st.add[2], a3 = st.add[3];
    {
        for (int i = from; i < to; ++i) {
            const std::uint32_t t = ToArgb(S, src[i]);
            const std::uint32_t cb = Div255((t & 0xFF) * m0 + a0), cg = Div255((t >> 8 & 0xFF) * m1 + a1);
            const std::uint32_t cr = Div255((t >> 16 & 0xFF) * m2 + a2), ca = Div255((t >> 24) * m3 + a3);
            std::uint32_t out;
            if constexpr (Blend) {
                const std::uint32_t q = ToArgb(D, dst[i]), ia = 255 - ca;
                const std::uint32_t ob = std::min<std::uint32_t>(Div255(cb * ca) + Div255((q & 0xFF) * ia), 255);
                const std::uint32_t og = std::min<std::uint32_t>(Div255(cg * ca) + Div255((q >> 8 & 0xFF) * ia), 255);
                const std::uint32_t orr = std::min<std::uint32_t>(Div255(cr * ca) + Div255((q >> 16 & 0xFF) * ia), 255);
                const std::uint32_t oa = std::min<std::uint32_t>(Div255(ca * ca) + Div255((q >> 24) * ia), 255);
                out = oa << 24 | orr << 16 | og << 8 | ob;
            } else {
                out = ca << 24 | cr << 16 | cg << 8 | cb;
            }
            dst[i] = static_cast<typename Fmt<D>::T>(FromArgb(D, out));
        }
    }
}

typedef std::uint8_t U8x16 __attribute__((vector_size(16)));

template <typename V>
__attribute__((always_inline)) inline V Div255Lanes(V x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// A 16-bit format's channels widened to eight bits as ToArgb widens them.
template <D3DFORMAT F>
__attribute__((always_inline)) inline void Unpack16(U16x16 p, U16x16& a, U16x16& r, U16x16& g, U16x16& b) {
    const U16x16 r5 = F == D3DFMT_R5G6B5 ? p >> 11 : (p >> 10) & 31;
    r = (r5 << 3) | (r5 >> 2);
    if constexpr (F == D3DFMT_R5G6B5) {
        const U16x16 g6 = (p >> 5) & 63;
        g = (g6 << 2) | (g6 >> 4);
    } else {
        const U16x16 g5 = (p >> 5) & 31;
        g = (g5 << 3) | (g5 >> 2);
    }
    const U16x16 b5 = p & 31;
    b = (b5 << 3) | (b5 >> 2);
    if constexpr (F == D3DFMT_A1R5G5B5) a = reinterpret_cast<U16x16>(reinterpret_cast<I16x16>(p) >> 15) & 255;
    else a = U16x16{} + 255;
}

// Eight-bit channels cut to a 16-bit format as FromArgb cuts them.
template <D3DFORMAT F>
__attribute__((always_inline)) inline U16x16 Pack16(U16x16 a, U16x16 r, U16x16 g, U16x16 b) {
    if constexpr (F == D3DFMT_R5G6B5) return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    U16x16 p = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    if constexpr (F == D3DFMT_A1R5G5B5) p |= (a >> 7) << 15;
    return p;
}

// AffinePixels over rectangles, with the channels of 16 or 4 pixels at a
// time in 16-bit lanes (every sum fits: see AffineStageOf) and the pixels
// left over one by one.
template <D3DFORMAT S, D3DFORMAT D, bool Blend>
__attribute__((always_inline)) inline void AffineRect(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                                      std::ptrdiff_t sPitch, int w, int h, const AffineStage& st) {
    using ST = typename Fmt<S>::T;
    using DT = typename Fmt<D>::T;
    constexpr bool lanes16 = sizeof(ST) == 2 && sizeof(DT) == 2;
    constexpr bool lanes32 = sizeof(ST) == 4 && sizeof(DT) == 4;
    U16x16 mul{}, add{};
    for (int l = 0; l < 16; ++l) {
        mul[l] = static_cast<std::uint16_t>(st.mul[lanes16 ? 0 : l % 4]);
        add[l] = static_cast<std::uint16_t>(st.add[lanes16 ? 0 : l % 4]);
    }
    U16x16 m[4], k[4];
    for (int c = 0; c < 4; ++c) {
        m[c] = U16x16{} + static_cast<std::uint16_t>(st.mul[c]);
        k[c] = U16x16{} + static_cast<std::uint16_t>(st.add[c]);
    }
    for (int j = 0; j < h; ++j) {
        DT* __restrict dst = reinterpret_cast<DT*>(d + j * dPitch);
        const ST* __restrict src = reinterpret_cast<const ST*>(s + j * sPitch);
        int i = 0;
        if constexpr (lanes16) {
            for (; i + 16 <= w; i += 16) {
                U16x16 p;
                std::memcpy(&p, src + i, sizeof p);
                U16x16 ta, tr, tg, tb;
                Unpack16<S>(p, ta, tr, tg, tb);
                U16x16 ca = Div255Lanes(ta * m[3] + k[3]), cr = Div255Lanes(tr * m[2] + k[2]);
                U16x16 cg = Div255Lanes(tg * m[1] + k[1]), cb = Div255Lanes(tb * m[0] + k[0]);
                if constexpr (Blend) {
                    U16x16 q, qa, qr, qg, qb;
                    std::memcpy(&q, dst + i, sizeof q);
                    Unpack16<D>(q, qa, qr, qg, qb);
                    const U16x16 ia = 255 - ca;
                    auto mix = [&](U16x16 c, U16x16 t) {
                        const U16x16 o = Div255Lanes(c * ca) + Div255Lanes(t * ia);
                        return o > 255 ? U16x16{} + 255 : o;
                    };
                    cr = mix(cr, qr), cg = mix(cg, qg), cb = mix(cb, qb), ca = mix(ca, qa);
                }
                const U16x16 out = Pack16<D>(ca, cr, cg, cb);
                std::memcpy(dst + i, &out, sizeof out);
            }
        } else if constexpr (lanes32) {
            U8x16 opaque{};
            for (int l = 3; l < 16; l += 4) opaque[l] = 255;
            for (; i + 4 <= w; i += 4) {
                U8x16 sb;
                std::memcpy(&sb, src + i, sizeof sb);
                if constexpr (S == D3DFMT_X8R8G8B8) sb |= opaque;
                U16x16 c = Div255Lanes(__builtin_convertvector(sb, U16x16) * mul + add);
                if constexpr (Blend) {
                    U8x16 db;
                    std::memcpy(&db, dst + i, sizeof db);
                    if constexpr (D == D3DFMT_X8R8G8B8) db |= opaque;
                    // Each pixel's alpha (lane 3 of its four) into all four of its lanes.
                    const U16x16 a = __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
                    const U16x16 o = Div255Lanes(c * a) + Div255Lanes(__builtin_convertvector(db, U16x16) * (255 - a));
                    c = o > 255 ? U16x16{} + 255 : o;
                }
                U8x16 out = __builtin_convertvector(c, U8x16);
                if constexpr (D == D3DFMT_X8R8G8B8) out |= opaque;
                std::memcpy(dst + i, &out, sizeof out);
            }
        }
        AffinePixels<S, D, Blend>(dst, src, i, w, st);
    }
}

using AffineKernel = void (*)(std::uint8_t*, std::ptrdiff_t, const std::uint8_t*, std::ptrdiff_t, int, int,
                              const AffineStage&);

template <D3DFORMAT S, D3DFORMAT D, bool Blend>
void AffinePlain(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s, std::ptrdiff_t sPitch, int w, int h,
                 const AffineStage& st) {
    AffineRect<S, D, Blend>(d, dPitch, s, sPitch, w, h, st);
}

#if defined(__x86_64__)
template <D3DFORMAT S, D3DFORMAT D, bool Blend>
__attribute__((target("avx2"))) void AffineWide(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                                std::ptrdiff_t sPitch, int w, int h, const AffineStage& st) {
    AffineRect<S, D, Blend>(d, dPitch, s, sPitch, w, h, st);
}
#endif

template <D3DFORMAT S, D3DFORMAT D>
AffineKernel AffineOf(bool blend, bool wide) {
#if defined(__x86_64__)
    if (wide) return blend ? AffineWide<S, D, true> : AffineWide<S, D, false>;
#else
    (void)wide;
#endif
    return blend ? AffinePlain<S, D, true> : AffinePlain<S, D, false>;
}

template <D3DFORMAT S>
AffineKernel AffineBySource(D3DFORMAT d, bool blend, bool wide) {
    switch (d) {
    case D3DFMT_A8R8G8B8: return AffineOf<S, D3DFMT_A8R8G8B8>(blend, wide);
    case D3DFMT_X8R8G8B8: return AffineOf<S, D3DFMT_X8R8G8B8>(blend, wide);
    case D3DFMT_R5G6B5: return AffineOf<S, D3DFMT_R5G6B5>(blend, wide);
    case D3DFMT_X1R5G5B5: return AffineOf<S, D3DFMT_X1R5G5B5>(blend, wide);
    case D3DFMT_A1R5G5B5: return AffineOf<S, D3DFMT_A1R5G5B5>(blend, wide);
    default: return nullptr;
    }
}

AffineKernel AffineKernelFor(D3DFORMAT s, D3DFORMAT d, bool blend, bool wide) {
    switch (s) {
    case D3DFMT_A8R8G8B8: return AffineBySource<D3DFMT_A8R8G8B8>(d, blend, wide);
    case D3DFMT_X8R8G8B8: return AffineBySource<D3DFMT_X8R8G8B8>(d, blend, wide);
    case D3DFMT_R5G6B5: return AffineBySource<D3DFMT_R5G6B5>(d, blend, wide);
    case D3DFMT_X1R5G5B5: return AffineBySource<D3DFMT_X1R5G5B5>(d, blend, wide);
    case D3DFMT_A1R5G5B5: return AffineBySource<D3DFMT_A1R5G5B5>(d, blend, wide);
    default: return nullptr;
    }
}

// Source-alpha blends through an affine stage, with 512-bit vectors (256-bit
// ones where the processor lacks them), for textures whose texels are opaque
// or transparent and a stage that takes a transparent texel's alpha to 0:
// such a texel leaves the target as the blend leaves it, an opaque one's
// channel c over the target's q comes to min(F(c) + G(q), 255), with F the
// stage and its alpha's share and G the target's share. A group of texels
// holding a partial alpha goes pixel by pixel, and so do the pixels left over
// at the end of a row.
struct KeyedStage {
    AffineStage st{};
    std::uint32_t ca = 0;            // the stage's alpha for an opaque texel
    bool identity = false, whole = false;
    bool colourPasses = false;  // the stage leaves the colour channels as they are
    // 16-bit formats: per channel (0 blue, 1 green, 2 red) F over the
    // texture's values and G over the target's; the target's alpha bit over
    // a target alpha bit of 0 and of 1.
    alignas(64) std::uint16_t f[3][64] = {}, g[3][64] = {};
    std::uint16_t alphaBit[2] = {};
};

// The bit position and width of channel k (0 blue, 1 green, 2 red) of a
// 16-bit format.
constexpr int ChannelAt(D3DFORMAT f, int k) { return k == 0 ? 0 : k == 1 ? 5 : f == D3DFMT_R5G6B5 ? 11 : 10; }
constexpr int ChannelBits(D3DFORMAT f, int k) { return k == 1 && f == D3DFMT_R5G6B5 ? 6 : 5; }

// False when the stage does not take a transparent texel's alpha to 0.
bool MakeKeyedStage(const AffineStage& st, D3DFORMAT s, D3DFORMAT d, KeyedStage& k) {
    if (Div255(st.add[3]) != 0) return false;
    k.st = st;
    k.ca = Div255(255 * st.mul[3] + st.add[3]);
    k.identity = true;
    for (int c = 0; c < 4; ++c) k.identity = k.identity && st.mul[c] == 255 && st.add[c] == 0;
    k.colourPasses = true;
    for (int c = 0; c < 3; ++c) k.colourPasses = k.colourPasses && st.mul[c] == 255 && st.add[c] == 0;
    k.whole = k.ca == 255;
    if (BytesPerPixel(s) != 2) return true;
    for (int c = 0; c < 3; ++c) {
        for (std::uint32_t v = 0; v < (1u << ChannelBits(s, c)); ++v) {
            const std::uint32_t t = Channel(ToArgb(s, v << ChannelAt(s, c)), 8 * c);
            k.f[c][v] = static_cast<std::uint16_t>(Div255(Div255(t * st.mul[c] + st.add[c]) * k.ca));
        }
        for (std::uint32_t v = 0; v < (1u << ChannelBits(d, c)); ++v) {
            const std::uint32_t q = Channel(ToArgb(d, v << ChannelAt(d, c)), 8 * c);
            k.g[c][v] = static_cast<std::uint16_t>(Div255(q * (255 - k.ca)));
        }
    }
    for (std::uint32_t bit = 0; bit < 2; ++bit) {
        const std::uint32_t a = std::min<std::uint32_t>(Div255(k.ca * k.ca) + Div255(bit * 255 * (255 - k.ca)), 255);
        k.alphaBit[bit] = static_cast<std::uint16_t>(FromArgb(d, a << 24) & 0x8000u);
    }
    return true;
}

#if defined(__x86_64__)
#define TESSALY_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// Div255(x) for x up to 65534 in 16-bit lanes: ((x + 1) * 257) >> 16.
TESSALY_AVX512 __attribute__((always_inline)) inline __m512i Div255x32(__m512i x) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(1)), _mm512_set1_epi16(257));
}

// Eight 32-bit pixels: the texels' channels through the stage, blended
// over the target's. A stage that passes the colour channels is left out;
// an opaque texel's stage alpha is then k.ca, put in the alpha lanes when
// the target keeps them (fixAlpha). The blend's sum needs no clamp:
// floor(c * ca / 255) + floor(q * (255 - ca) / 255) <= 255.
TESSALY_AVX512 __attribute__((always_inline)) inline __m256i KeyedHalf(__m256i t8, __m256i q8, __m512i vmul, __m512i vadd, __m512i vca,
                                        __m512i vinv, const KeyedStage& k, bool fixAlpha) {
    __m512i t = _mm512_cvtepu8_epi16(t8);
    if (!k.colourPasses) t = Div255x32(_mm512_add_epi16(_mm512_mullo_epi16(t, vmul), vadd));
    else if (fixAlpha) t = _mm512_mask_blend_epi16(0x88888888u, t, vca);
    if (!k.whole) {
        const __m512i f = Div255x32(_mm512_mullo_epi16(t, vca));
        const __m512i g = Div255x32(_mm512_mullo_epi16(_mm512_cvtepu8_epi16(q8), vinv));
        t = _mm512_add_epi16(f, g);
    }
    return _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, t);
}

template <D3DFORMAT S, D3DFORMAT D>
TESSALY_AVX512 void KeyedAffine32(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                  std::ptrdiff_t sPitch, int w, int h, const KeyedStage& k) {
    alignas(64) std::uint16_t mul[32], add[32];
    for (int l = 0; l < 32; ++l) {
        mul[l] = static_cast<std::uint16_t>(k.st.mul[l % 4]);
        add[l] = static_cast<std::uint16_t>(k.st.add[l % 4]);
    }
    const __m512i vmul = _mm512_load_si512(mul), vadd = _mm512_load_si512(add);
    const __m512i vca = _mm512_set1_epi16(static_cast<short>(k.ca)),
                  vinv = _mm512_set1_epi16(static_cast<short>(255 - k.ca));
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alpha8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const bool fixAlpha = k.colourPasses && D == D3DFMT_A8R8G8B8 && k.ca != 255;
    for (int j = 0; j < h; ++j) {
        auto* dst = reinterpret_cast<std::uint32_t*>(d + j * dPitch);
        const auto* src = reinterpret_cast<const std::uint32_t*>(s + j * sPitch);
        int i = 0;
        for (; i + 16 <= w; i += 16) {
            const __m512i sv = _mm512_loadu_si512(src + i);
            __mmask16 opaque = 0xFFFF;
            if constexpr (S != D3DFMT_X8R8G8B8) {
                const __m512i a = _mm512_and_si512(sv, alpha);
                opaque = _mm512_cmpeq_epi32_mask(a, alpha);
                const __mmask16 clear = _mm512_testn_epi32_mask(sv, alpha);
                if (static_cast<__mmask16>(opaque | clear) != 0xFFFF) {
                    AffinePixels<S, D, true>(dst, src, i, i + 16, k.st);
                    continue;
                }
            }
            // Eight pixels at a time: the opaque texels' results, the rest left.
            for (int part = 0; part < 2; ++part) {
                const auto* s8 = reinterpret_cast<const __m256i*>(src + i) + part;
                auto* q8 = reinterpret_cast<__m256i*>(dst + i) + part;
                const __mmask8 some = static_cast<__mmask8>(opaque >> (8 * part));
                __m256i out = _mm256_loadu_si256(q8);
                if (some) {
                    __m256i t8 = _mm256_loadu_si256(s8);
                    if constexpr (S == D3DFMT_X8R8G8B8) t8 = _mm256_or_si256(t8, alpha8);
                    const __m256i c = KeyedHalf(t8, out, vmul, vadd, vca, vinv, k, fixAlpha);
                    out = _mm256_mask_blend_epi32(some, out, c);
                }
                if constexpr (D == D3DFMT_X8R8G8B8) out = _mm256_or_si256(out, alpha8);
                _mm256_storeu_si256(q8, out);
            }
        }
        AffinePixels<S, D, true>(dst, src, i, w, k.st);
    }
}

// The channel lookup of a table of 32 or 64 entries.
template <int Bits>
TESSALY_AVX512 __attribute__((always_inline)) inline __m512i Lookup(const std::uint16_t* table, __m512i index) {
    if constexpr (Bits == 6)
        return _mm512_permutex2var_epi16(_mm512_load_si512(table), index, _mm512_load_si512(table + 32));
    else
        return _mm512_permutexvar_epi16(index, _mm512_load_si512(table));
}

template <D3DFORMAT S, D3DFORMAT D, int C>
TESSALY_AVX512 __attribute__((always_inline)) inline __m512i KeyedChannel(__m512i sv, __m512i qv, const KeyedStage& k) {
    constexpr int sAt = ChannelAt(S, C), dAt = ChannelAt(D, C), dBits = ChannelBits(D, C);
    const __m512i f = Lookup<ChannelBits(S, C)>(k.f[C], _mm512_srli_epi16(sv, sAt));
    const __m512i g = Lookup<dBits>(k.g[C], _mm512_srli_epi16(qv, dAt));
    const __m512i o = _mm512_min_epu16(_mm512_add_epi16(f, g), _mm512_set1_epi16(255));
    return _mm512_slli_epi16(_mm512_srli_epi16(o, 8 - dBits), dAt);
}

template <D3DFORMAT S, D3DFORMAT D>
TESSALY_AVX512 void KeyedAffine16(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                  std::ptrdiff_t sPitch, int w, int h, const KeyedStage& k) {
    // What a transparent texel leaves of the target: its colour, and its
    // alpha bit where the format has one.
    const __m512i keep = _mm512_set1_epi16(static_cast<short>(D == D3DFMT_X1R5G5B5 ? 0x7FFF : 0xFFFF));
    const __m512i bit0 = _mm512_set1_epi16(static_cast<short>(k.alphaBit[0]));
    const __m512i bit1 = _mm512_set1_epi16(static_cast<short>(k.alphaBit[1]));
    for (int j = 0; j < h; ++j) {
        auto* dst = reinterpret_cast<std::uint16_t*>(d + j * dPitch);
        const auto* src = reinterpret_cast<const std::uint16_t*>(s + j * sPitch);
        int i = 0;
        for (; i + 32 <= w; i += 32) {
            const __m512i sv = _mm512_loadu_si512(src + i);
            const __m512i qv = _mm512_loadu_si512(dst + i);
            const __mmask32 opaque = S == D3DFMT_A1R5G5B5 ? _mm512_movepi16_mask(sv) : 0xFFFFFFFFu;
            __m512i out = _mm512_and_si512(qv, keep);
            if (opaque) {
                __m512i c = _mm512_or_si512(KeyedChannel<S, D, 0>(sv, qv, k), KeyedChannel<S, D, 1>(sv, qv, k));
                c = _mm512_or_si512(c, KeyedChannel<S, D, 2>(sv, qv, k));
                if constexpr (D == D3DFMT_A1R5G5B5)
                    c = _mm512_or_si512(c, _mm512_mask_blend_epi16(_mm512_movepi16_mask(qv), bit0, bit1));
                out = _mm512_mask_blend_epi16(opaque, out, c);
            }
            _mm512_storeu_si512(dst + i, out);
        }
        AffinePixels<S, D, true>(dst, src, i, w, k.st);
    }
}

using KeyedKernel = void (*)(std::uint8_t*, std::ptrdiff_t, const std::uint8_t*, std::ptrdiff_t, int, int,
                             const KeyedStage&);

template <D3DFORMAT S>
KeyedKernel KeyedBySource(D3DFORMAT d) {
    if constexpr (S == D3DFMT_A8R8G8B8 || S == D3DFMT_X8R8G8B8) {
        if (d == D3DFMT_A8R8G8B8) return KeyedAffine32<S, D3DFMT_A8R8G8B8>;
        if (d == D3DFMT_X8R8G8B8) return KeyedAffine32<S, D3DFMT_X8R8G8B8>;
    } else {
        if (d == D3DFMT_R5G6B5) return KeyedAffine16<S, D3DFMT_R5G6B5>;
        if (d == D3DFMT_X1R5G5B5) return KeyedAffine16<S, D3DFMT_X1R5G5B5>;
        if (d == D3DFMT_A1R5G5B5) return KeyedAffine16<S, D3DFMT_A1R5G5B5>;
    }
    return nullptr;
}

KeyedKernel KeyedKernelFor(D3DFORMAT s, D3DFORMAT d) {
    switch (s) {
    case D3DFMT_A8R8G8B8: return KeyedBySource<D3DFMT_A8R8G8B8>(d);
    case D3DFMT_X8R8G8B8: return KeyedBySource<D3DFMT_X8R8G8B8>(d);
    case D3DFMT_R5G6B5: return KeyedBySource<D3DFMT_R5G6B5>(d);
    case D3DFMT_X1R5G5B5: return KeyedBySource<D3DFMT_X1R5G5B5>(d);
    case D3DFMT_A1R5G5B5: return KeyedBySource<D3DFMT_A1R5G5B5>(d);
    default: return nullptr;
    }
}
#undef TESSALY_AVX512
#endif

#if defined(__x86_64__)
#define TESSALY_AVX2 __attribute__((target("avx2")))

// Div255(x) in 16-bit lanes given x + 1 (up to 65535): ((x + 1) * 257) >> 16.
TESSALY_AVX2 __attribute__((always_inline)) inline __m256i Div255Plus1x16(__m256i xPlus1) {
    return _mm256_mulhi_epu16(xPlus1, _mm256_set1_epi16(257));
}

// The constants of KeyedAffine32Avx2's lanes.
struct Shade32 {
    __m256i mul, add1, ca, inv;
    bool stage, fixAlpha, whole;
};

// Sixteen channels t of opaque texels through the stage and blended over the
// target's q.
TESSALY_AVX2 __attribute__((always_inline)) inline __m256i ShadeLanes(const Shade32& k, __m256i t, __m256i q) {
    const __m256i one = _mm256_set1_epi16(1);
    if (k.stage) t = Div255Plus1x16(_mm256_add_epi16(_mm256_mullo_epi16(t, k.mul), k.add1));
    if (k.fixAlpha) t = _mm256_blend_epi16(t, k.ca, 0x88);
    if (k.whole) return t;
    const __m256i f = Div255Plus1x16(_mm256_add_epi16(_mm256_mullo_epi16(t, k.ca), one));
    const __m256i g = Div255Plus1x16(_mm256_add_epi16(_mm256_mullo_epi16(q, k.inv), one));
    return _mm256_add_epi16(f, g);
}

// KeyedAffine32 with 256-bit vectors, eight pixels a group. The channels of
// four pixels sit in the 16-bit lanes of each half (bytes widened within
// their 128-bit lane, so packing puts them back in place). The stage is left
// out where it passes the colour channels unchanged: an opaque texel's
// stage alpha is then the constant k.ca. The blend's sum needs no clamp:
// floor(c * ca / 255) + floor(q * (255 - ca) / 255) <= 255.
template <D3DFORMAT S, D3DFORMAT D>
TESSALY_AVX2 void KeyedAffine32Avx2(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                    std::ptrdiff_t sPitch, int w, int h, const KeyedStage& k) {
    alignas(32) std::uint16_t mul[16], add1[16];
    for (int l = 0; l < 16; ++l) {
        mul[l] = static_cast<std::uint16_t>(k.st.mul[l % 4]);
        // t * mul + add <= 65025 (AffineStageOf), so the + 1 fits.
        add1[l] = static_cast<std::uint16_t>(k.st.add[l % 4] + 1);
    }
    const bool colourPasses = k.colourPasses, stage = !colourPasses;
    // Where the stage is left out, alpha lanes that the target keeps take k.ca.
    const bool fixAlpha = colourPasses && D == D3DFMT_A8R8G8B8 && k.ca != 255;
    const __m256i vmul = _mm256_load_si256(reinterpret_cast<const __m256i*>(mul));
    const __m256i vadd1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(add1));
    const __m256i vca = _mm256_set1_epi16(static_cast<short>(k.ca)),
                  vinv = _mm256_set1_epi16(static_cast<short>(255 - k.ca));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i oneAlpha = _mm256_set1_epi32(0x01000000), high = _mm256_set1_epi32(static_cast<int>(0xFE000000u));
    const Shade32 sh{vmul, vadd1, vca, vinv, stage, fixAlpha, k.whole};
    for (int j = 0; j < h; ++j) {
        auto* dst = reinterpret_cast<std::uint32_t*>(d + j * dPitch);
        const auto* src = reinterpret_cast<const std::uint32_t*>(s + j * sPitch);
        int i = 0;
        for (; i + 8 <= w; i += 8) {
            __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            if constexpr (S == D3DFMT_X8R8G8B8) {
                sv = _mm256_or_si256(sv, alpha);
            } else {
                // Any alpha but 0 and 255 takes the pixel path.
                const __m256i partial = _mm256_and_si256(_mm256_add_epi32(sv, oneAlpha), high);
                if (!_mm256_testz_si256(partial, partial)) {
                    AffinePixels<S, D, true>(dst, src, i, i + 8, k.st);
                    continue;
                }
            }
            const __m256i qv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            const __m256i lo = ShadeLanes(sh, _mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(qv, zero));
            const __m256i hi = ShadeLanes(sh, _mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(qv, zero));
            __m256i out = _mm256_packus_epi16(lo, hi);
            // Transparent texels (alpha's top bit clear) leave the target.
            if constexpr (S != D3DFMT_X8R8G8B8)
                out = _mm256_castps_si256(
                    _mm256_blendv_ps(_mm256_castsi256_ps(qv), _mm256_castsi256_ps(out), _mm256_castsi256_ps(sv)));
            if constexpr (D == D3DFMT_X8R8G8B8) out = _mm256_or_si256(out, alpha);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
        }
        AffinePixels<S, D, true>(dst, src, i, w, k.st);
    }
}

// A table of 32 bytes for byte lookups: entries 16..31, and entries 0..15
// xor 16..31, in both 128-bit lanes.
struct Table32 {
    __m256i hi, mix;
};

TESSALY_AVX2 __attribute__((always_inline)) inline Table32 MakeTable32(const std::uint16_t* v) {
    alignas(32) std::uint8_t hi[32], mix[32];
    for (int l = 0; l < 32; ++l) {
        hi[l] = static_cast<std::uint8_t>(v[16 + l % 16]);
        mix[l] = static_cast<std::uint8_t>(v[l % 16] ^ v[16 + l % 16]);
    }
    return {_mm256_load_si256(reinterpret_cast<const __m256i*>(hi)),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(mix))};
}

// The entries of the bytes 0..31 of index: the second shuffle gives 0 for
// indices 16..31 (0x80 and up), so the first's entry stands; below 16 the
// two xor to the low entry.
TESSALY_AVX2 __attribute__((always_inline)) inline __m256i Look32(const Table32& t, __m256i index) {
    return _mm256_xor_si256(_mm256_shuffle_epi8(t.hi, index),
                            _mm256_shuffle_epi8(t.mix, _mm256_add_epi8(index, _mm256_set1_epi8(0x70))));
}

// A channel's table of 32 or 64 entries.
template <int Bits>
struct ChannelTable {
    Table32 part[Bits == 6 ? 2 : 1];
};

template <int Bits>
TESSALY_AVX2 __attribute__((always_inline)) inline ChannelTable<Bits> MakeChannelTable(const std::uint16_t* v) {
    ChannelTable<Bits> t;
    t.part[0] = MakeTable32(v);
    if constexpr (Bits == 6) t.part[1] = MakeTable32(v + 32);
    return t;
}

template <int Bits>
TESSALY_AVX2 __attribute__((always_inline)) inline __m256i LookChannel(const ChannelTable<Bits>& t, __m256i index) {
    if constexpr (Bits == 6) {
        const __m256i low = Look32(t.part[0], index);
        const __m256i high = Look32(t.part[1], _mm256_sub_epi8(index, _mm256_set1_epi8(32)));
        return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi8(index, _mm256_set1_epi8(31)));
    } else {
        return Look32(t.part[0], index);
    }
}

// Channel k of 32 pixels (two vectors of 16) as bytes, in the order packing
// gives (the halves' 128-bit lanes interleaved; unpacking undoes it).
template <D3DFORMAT F, int C>
TESSALY_AVX2 __attribute__((always_inline)) inline __m256i ChannelBytes(__m256i a, __m256i b) {
    const __m256i mask = _mm256_set1_epi16(static_cast<short>((1 << ChannelBits(F, C)) - 1));
    constexpr int at = ChannelAt(F, C);
    return _mm256_packus_epi16(_mm256_and_si256(_mm256_srli_epi16(a, at), mask),
                               _mm256_and_si256(_mm256_srli_epi16(b, at), mask));
}

// Result bytes o of channel C cut to the target's bits and put in place in
// the pixels of both halves.
template <D3DFORMAT D, int C>
TESSALY_AVX2 __attribute__((always_inline)) inline void PlaceChannel(__m256i o, __m256i& a, __m256i& b) {
    constexpr int bits = ChannelBits(D, C), at = ChannelAt(D, C), shift = at - (8 - bits);
    o = _mm256_and_si256(o, _mm256_set1_epi8(static_cast<char>(0xFF << (8 - bits) & 0xFF)));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i oa = _mm256_unpacklo_epi8(o, zero), ob = _mm256_unpackhi_epi8(o, zero);
    if constexpr (shift >= 0) {
        a = _mm256_or_si256(a, _mm256_slli_epi16(oa, shift));
        b = _mm256_or_si256(b, _mm256_slli_epi16(ob, shift));
    } else {
        a = _mm256_or_si256(a, _mm256_srli_epi16(oa, -shift));
        b = _mm256_or_si256(b, _mm256_srli_epi16(ob, -shift));
    }
}

// KeyedAffine16 with 256-bit vectors, 32 pixels a group: each channel's
// F and G looked up 32 bytes at a time (their sum is at most 255), cut to the
// target's bits and put back in the pixels' 16-bit lanes.
template <D3DFORMAT S, D3DFORMAT D>
TESSALY_AVX2 void KeyedAffine16Avx2(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                    std::ptrdiff_t sPitch, int w, int h, const KeyedStage& k) {
    const ChannelTable<ChannelBits(S, 0)> f0 = MakeChannelTable<ChannelBits(S, 0)>(k.f[0]);
    const ChannelTable<ChannelBits(S, 1)> f1 = MakeChannelTable<ChannelBits(S, 1)>(k.f[1]);
    const ChannelTable<ChannelBits(S, 2)> f2 = MakeChannelTable<ChannelBits(S, 2)>(k.f[2]);
    const ChannelTable<ChannelBits(D, 0)> g0 = MakeChannelTable<ChannelBits(D, 0)>(k.g[0]);
    const ChannelTable<ChannelBits(D, 1)> g1 = MakeChannelTable<ChannelBits(D, 1)>(k.g[1]);
    const ChannelTable<ChannelBits(D, 2)> g2 = MakeChannelTable<ChannelBits(D, 2)>(k.g[2]);
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(D == D3DFMT_X1R5G5B5 ? 0x7FFF : 0xFFFF));
    const __m256i bit0 = _mm256_set1_epi16(static_cast<short>(k.alphaBit[0]));
    const __m256i bit1 = _mm256_set1_epi16(static_cast<short>(k.alphaBit[1]));
    const __m256i zero = _mm256_setzero_si256();
    for (int j = 0; j < h; ++j) {
        auto* dst = reinterpret_cast<std::uint16_t*>(d + j * dPitch);
        const auto* src = reinterpret_cast<const std::uint16_t*>(s + j * sPitch);
        int i = 0;
        for (; i + 32 <= w; i += 32) {
            const __m256i sa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i sb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
            const __m256i qa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            const __m256i qb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i + 16));
            __m256i ca = zero, cb = zero;
            PlaceChannel<D, 0>(_mm256_add_epi8(LookChannel(f0, ChannelBytes<S, 0>(sa, sb)),
                                                LookChannel(g0, ChannelBytes<D, 0>(qa, qb))),
                                ca, cb);
            PlaceChannel<D, 1>(_mm256_add_epi8(LookChannel(f1, ChannelBytes<S, 1>(sa, sb)),
                                                LookChannel(g1, ChannelBytes<D, 1>(qa, qb))),
                                ca, cb);
            PlaceChannel<D, 2>(_mm256_add_epi8(LookChannel(f2, ChannelBytes<S, 2>(sa, sb)),
                                                LookChannel(g2, ChannelBytes<D, 2>(qa, qb))),
                                ca, cb);
            if constexpr (D == D3DFMT_A1R5G5B5) {
                ca = _mm256_or_si256(ca, _mm256_blendv_epi8(bit0, bit1, _mm256_srai_epi16(qa, 15)));
                cb = _mm256_or_si256(cb, _mm256_blendv_epi8(bit0, bit1, _mm256_srai_epi16(qb, 15)));
            }
            __m256i outA = ca, outB = cb;
            if constexpr (S == D3DFMT_A1R5G5B5) {
                // Transparent texels leave the target.
                outA = _mm256_blendv_epi8(_mm256_and_si256(qa, keep), ca, _mm256_srai_epi16(sa, 15));
                outB = _mm256_blendv_epi8(_mm256_and_si256(qb, keep), cb, _mm256_srai_epi16(sb, 15));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), outA);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16), outB);
        }
        AffinePixels<S, D, true>(dst, src, i, w, k.st);
    }
}

template <D3DFORMAT S>
KeyedKernel KeyedAvx2BySource(D3DFORMAT d) {
    if constexpr (S == D3DFMT_A8R8G8B8 || S == D3DFMT_X8R8G8B8) {
        if (d == D3DFMT_A8R8G8B8) return KeyedAffine32Avx2<S, D3DFMT_A8R8G8B8>;
        if (d == D3DFMT_X8R8G8B8) return KeyedAffine32Avx2<S, D3DFMT_X8R8G8B8>;
    } else {
        if (d == D3DFMT_R5G6B5) return KeyedAffine16Avx2<S, D3DFMT_R5G6B5>;
        if (d == D3DFMT_X1R5G5B5) return KeyedAffine16Avx2<S, D3DFMT_X1R5G5B5>;
        if (d == D3DFMT_A1R5G5B5) return KeyedAffine16Avx2<S, D3DFMT_A1R5G5B5>;
    }
    return nullptr;
}

KeyedKernel KeyedAvx2KernelFor(D3DFORMAT s, D3DFORMAT d) {
    switch (s) {
    case D3DFMT_A8R8G8B8: return KeyedAvx2BySource<D3DFMT_A8R8G8B8>(d);
    case D3DFMT_X8R8G8B8: return KeyedAvx2BySource<D3DFMT_X8R8G8B8>(d);
    case D3DFMT_R5G6B5: return KeyedAvx2BySource<D3DFMT_R5G6B5>(d);
    case D3DFMT_X1R5G5B5: return KeyedAvx2BySource<D3DFMT_X1R5G5B5>(d);
    case D3DFMT_A1R5G5B5: return KeyedAvx2BySource<D3DFMT_A1R5G5B5>(d);
    default: return nullptr;
    }
}
#undef TESSALY_AVX2
#endif

// The keyed stage for a stage and pair of formats, kept for the last asked
// on the thread; null when there is none.
const KeyedStage* CachedKeyedStage(const AffineStage& st, D3DFORMAT s, D3DFORMAT d) {
    struct Cache {
        bool made = false, ok = false;
        D3DFORMAT s = D3DFMT_UNKNOWN, d = D3DFMT_UNKNOWN;
        KeyedStage k;
    };
    thread_local Cache cache;
    if (!cache.made || cache.s != s || cache.d != d || std::memcmp(&cache.k.st, &st, sizeof st) != 0) {
        cache.made = true;
        cache.s = s;
        cache.d = d;
        cache.ok = MakeKeyedStage(st, s, d, cache.k);
        cache.k.st = st;
    }
    return cache.ok ? &cache.k : nullptr;
}

// The affine form of the stage for a pipeline and diffuse colour, kept for
// the last pair asked on the thread; null when the stage has none.
const AffineStage* CachedAffineStage(const PixelPipeline& p, D3DCOLOR diffuse) {
    struct Cache {
        bool made = false, ok = false;
        PixelPipeline p;
        D3DCOLOR diffuse = 0;
        AffineStage st;
    };
    thread_local Cache cache;
    if (!cache.made || !(cache.p == p) || cache.diffuse != diffuse) {
        cache.made = true;
        cache.p = p;
        cache.diffuse = diffuse;
        cache.ok = AffineStageOf(p, diffuse, cache.st);
    }
    return cache.ok ? &cache.st : nullptr;
}

// Whether the blend is none (or one over zero): false with source alpha over
// its inverse; set ok false for any other blend.
bool AffineBlend(const PixelPipeline& p, bool& ok) {
    const bool blend = p.blend && !(p.srcBlend == kBlendOne && p.destBlend == kBlendZero);
    ok = !blend || (p.srcBlend == kBlendSrcAlpha && p.destBlend == kBlendInvSrcAlpha);
    return blend;
}

// The textured rectangle through an affine stage with no blend or the
// source-alpha blend, when the spans allow a rectangle; false to leave it
// to the pixel-by-pixel path. The stage of the last pipeline is kept.
bool AffineTextured(PixelBuffer& target, const PixelBuffer& tex, const Span& cols, const Span& rows,
                    const PixelPipeline& p, D3DCOLOR diffuse) {
    if (!g_rectKernels || !Contiguous(cols) || tex.Bits() == target.Bits()) return false;
    bool ok = false;
    const bool blend = AffineBlend(p, ok);
    if (!ok) return false;
    const int step = RowStep(rows);
    if (!step) return false;
    const AffineStage* st = CachedAffineStage(p, diffuse);
    if (!st) return false;
    const int sb = BytesPerPixel(tex.Format()), db = BytesPerPixel(target.Format());
#if defined(__x86_64__)
    if (blend && WideVectors()) {
        const KeyedKernel keyed =
            g_widest ? KeyedKernelFor(tex.Format(), target.Format()) : KeyedAvx2KernelFor(tex.Format(), target.Format());
        const KeyedStage* k = keyed ? CachedKeyedStage(*st, tex.Format(), target.Format()) : nullptr;
        if (k) {
            keyed(target.Row(rows.first) + static_cast<std::ptrdiff_t>(cols.first) * db, target.Pitch(),
                  tex.Row(rows.At(0)) + static_cast<std::ptrdiff_t>(cols.At(0)) * sb,
                  static_cast<std::ptrdiff_t>(step) * tex.Pitch(), cols.count, rows.count, *k);
            return true;
        }
    }
#endif
    const AffineKernel kernel = AffineKernelFor(tex.Format(), target.Format(), blend, WideVectors());
    if (!kernel) return false;
    kernel(target.Row(rows.first) + static_cast<std::ptrdiff_t>(cols.first) * db, target.Pitch(),
           tex.Row(rows.At(0)) + static_cast<std::ptrdiff_t>(cols.At(0)) * sb,
           static_cast<std::ptrdiff_t>(step) * tex.Pitch(), cols.count, rows.count, *st);
    return true;
}

// Texels picked one by one (tx < 0: the pixel is left) through the stage.
template <D3DFORMAT S, D3DFORMAT D, bool Blend>
void AffinePicked(std::uint8_t* row, const PixelBuffer& tex, int first, int count, const int* tx, const int* ty,
                  const AffineStage& st) {
    using ST = typename Fmt<S>::T;
    using DT = typename Fmt<D>::T;
    DT* dst = reinterpret_cast<DT*>(row) + first;
    for (int i = 0; i < count; ++i) {
        if (tx[i] < 0) continue;
        const ST* texel = reinterpret_cast<const ST*>(tex.Row(ty[i])) + tx[i];
        AffinePixels<S, D, Blend>(dst + i, texel, 0, 1, st);
    }
}

using PickedKernel = void (*)(std::uint8_t*, const PixelBuffer&, int, int, const int*, const int*,
                              const AffineStage&);

template <D3DFORMAT S>
PickedKernel PickedBySource(D3DFORMAT d, bool blend) {
    switch (d) {
    case D3DFMT_A8R8G8B8: return blend ? AffinePicked<S, D3DFMT_A8R8G8B8, true> : AffinePicked<S, D3DFMT_A8R8G8B8, false>;
    case D3DFMT_X8R8G8B8: return blend ? AffinePicked<S, D3DFMT_X8R8G8B8, true> : AffinePicked<S, D3DFMT_X8R8G8B8, false>;
    case D3DFMT_R5G6B5: return blend ? AffinePicked<S, D3DFMT_R5G6B5, true> : AffinePicked<S, D3DFMT_R5G6B5, false>;
    case D3DFMT_X1R5G5B5: return blend ? AffinePicked<S, D3DFMT_X1R5G5B5, true> : AffinePicked<S, D3DFMT_X1R5G5B5, false>;
    case D3DFMT_A1R5G5B5: return blend ? AffinePicked<S, D3DFMT_A1R5G5B5, true> : AffinePicked<S, D3DFMT_A1R5G5B5, false>;
    default: return nullptr;
    }
}

PickedKernel PickedKernelFor(D3DFORMAT s, D3DFORMAT d, bool blend) {
    switch (s) {
    case D3DFMT_A8R8G8B8: return PickedBySource<D3DFMT_A8R8G8B8>(d, blend);
    case D3DFMT_X8R8G8B8: return PickedBySource<D3DFMT_X8R8G8B8>(d, blend);
    case D3DFMT_R5G6B5: return PickedBySource<D3DFMT_R5G6B5>(d, blend);
    case D3DFMT_X1R5G5B5: return PickedBySource<D3DFMT_X1R5G5B5>(d, blend);
    case D3DFMT_A1R5G5B5: return PickedBySource<D3DFMT_A1R5G5B5>(d, blend);
    default: return nullptr;
    }
}

}  // namespace

bool UseWidestVectors(bool on) {
#if defined(__x86_64__)
    g_widest = on && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
#else
    (void)on;
#endif
    return g_widest;
}

bool WidestVectors() { return g_widest; }

bool ShadeTexelRow(PixelBuffer& target, int y, int first, int count, const int* tx, const int* ty,
                   const PixelBuffer& texture, const PixelPipeline& p, D3DCOLOR diffuse) {
    if (!g_rectKernels || !texture.Bits() || texture.Bits() == target.Bits() || !UsesTexture(p)) return false;
    bool ok = false;
    const bool blend = AffineBlend(p, ok);
    if (!ok) return false;
    const AffineStage* st = CachedAffineStage(p, diffuse);
    if (!st) return false;
    const PickedKernel kernel = PickedKernelFor(texture.Format(), target.Format(), blend);
    if (!kernel) return false;
    kernel(target.Row(y), texture, first, count, tx, ty, *st);
    return true;
}

namespace {

// Whether the kernel writes every texel t of sf onto df as (t & keep) | set
// (see ShadeTexelMask).
bool TexelMaskOf(D3DFORMAT sf, D3DFORMAT df, const PixelPipeline& p, D3DCOLOR diffuse, bool blend,
                 std::uint32_t& keep, std::uint32_t& set) {
    const AffineStage* st = CachedAffineStage(p, diffuse);
    const PickedKernel kernel = st ? PickedKernelFor(sf, df, blend) : nullptr;
    if (!kernel) return false;
    const int bytes = BytesPerPixel(sf);
    const ChannelMasks sm = MasksOf(sf);
    // Blended, only an alpha of 255 whatever the texel leaves nothing of the target.
    if (blend && !(st->mul[3] == 0 && Div255(st->add[3]) == 255)) return false;
    // Each channel passes unchanged or is fixed; a texture without alpha gives 255.
    std::uint32_t pass = 0, fixed = 0;
    for (int k = 0; k < 4; ++k) {
        auto stage = [&](std::uint32_t v) { return Div255(v * st->mul[k] + st->add[k]); };
        if (k == 3 && !sm.alpha) {
            fixed |= stage(255) << 24;
            continue;
        }
        bool same = true, unchanged = true;
        for (std::uint32_t v = 0; v < 256; ++v) {
            same = same && stage(v) == stage(0);
            unchanged = unchanged && stage(v) == v;
        }
        if (unchanged) pass |= 0xFFu << (8 * k);
        else if (same) fixed |= stage(0) << (8 * k);
        else return false;
    }
    set = FromArgb(df, fixed);
    keep = FromArgb(df, pass) & ~set;
    // The kernel itself over every value of each channel with the others 0,
    // and the bits of no channel, onto a target of all zeros and of all ones.
    std::vector<std::uint32_t> texels;
    std::uint32_t used = 0;
    for (std::uint32_t mask : {sm.blue, sm.green, sm.red, sm.alpha}) {
        if (!mask) continue;
        used |= mask;
        const int shift = std::countr_zero(mask);
        for (std::uint32_t v = 0; v <= mask >> shift; ++v) texels.push_back(v << shift);
    }
    texels.push_back(~used & (bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu));
    const int n = static_cast<int>(texels.size());
    PixelBuffer tex(n, 1, sf), out(n, 1, df);
    std::vector<int> tx(static_cast<std::size_t>(n)), ty(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) tex.Set(i, 0, texels[static_cast<std::size_t>(i)]), tx[static_cast<std::size_t>(i)] = i;
    for (std::uint32_t under : {0u, 0xFFFFFFFFu}) {
        out.Fill(under);
        kernel(out.Row(0), tex, 0, n, tx.data(), ty.data(), *st);
        for (int i = 0; i < n; ++i)
            if (out.Get(i, 0) != ((texels[static_cast<std::size_t>(i)] & keep) | set)) return false;
    }
    return true;
}

}  // namespace

bool ShadeTexelMask(const PixelBuffer& target, const PixelBuffer& texture, const PixelPipeline& p, D3DCOLOR diffuse,
                    std::uint32_t& keep, std::uint32_t& set) {
    if (!g_rectKernels || !texture.Bits() || texture.Bits() == target.Bits() || !UsesTexture(p)) return false;
    const D3DFORMAT sf = texture.Format(), df = target.Format();
    const int bytes = BytesPerPixel(sf);
    const ChannelMasks sm = MasksOf(sf), dm = MasksOf(df);
    if ((bytes != 2 && bytes != 4) || BytesPerPixel(df) != bytes || sm.red != dm.red || sm.green != dm.green ||
        sm.blue != dm.blue)
        return false;
    bool ok = false;
    const bool blend = AffineBlend(p, ok);
    if (!ok) return false;
    // The answer for the last formats, pipeline and diffuse colour asked on the thread.
    struct Cache {
        bool made = false, ok = false;
        D3DFORMAT sf, df;
        PixelPipeline p;
        D3DCOLOR diffuse;
        std::uint32_t keep, set;
    };
    thread_local Cache cache;
    if (!cache.made || cache.sf != sf || cache.df != df || !(cache.p == p) || cache.diffuse != diffuse) {
        cache = Cache{true, false, sf, df, p, diffuse, 0, 0};
        cache.ok = TexelMaskOf(sf, df, p, diffuse, blend, cache.keep, cache.set);
    }
    keep = cache.keep, set = cache.set;
    return cache.ok;
}

bool UseRectKernels(bool on) {
    g_rectKernels = on;
    return g_rectKernels;
}

std::uint32_t ShadePixel(const PixelPipeline& p, std::uint32_t texel, D3DCOLOR diffuse, std::uint32_t dst) {
    const std::uint32_t fa = p.textureFactor >> 24;
    std::uint32_t c1 = Arg(p.colorArg1, texel, diffuse, p.textureFactor);
    std::uint32_t c2 = Arg(p.colorArg2, texel, diffuse, p.textureFactor);
    std::uint32_t a1 = Arg(p.alphaArg1, texel, diffuse, p.textureFactor);
    std::uint32_t a2 = Arg(p.alphaArg2, texel, diffuse, p.textureFactor);
    std::uint32_t src = Combine(p.alphaOp, a1, a2, diffuse, 24, fa) << 24;
    for (int sh = 0; sh < 24; sh += 8) src |= Combine(p.colorOp, c1, c2, diffuse, sh, fa) << sh;
    if (!p.blend) return src;
    std::uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        std::uint32_t fs = Factor(p.srcBlend, src, dst, sh), fd = Factor(p.destBlend, src, dst, sh);
        std::uint32_t c = Div255(Channel(src, sh) * fs) + Div255(Channel(dst, sh) * fd);
        out |= std::min<std::uint32_t>(c, 255) << sh;
    }
    return out;
}

bool DrawQuad(PixelBuffer& target, const PixelBuffer* texture, const QuadVertex* v, const PixelPipeline& p) {
    // Strip order: 0 top left, 1 bottom left, 2 top right, 3 bottom right.
    if (v[0].x != v[1].x || v[2].x != v[3].x || v[0].y != v[2].y || v[1].y != v[3].y ||
        v[0].u != v[1].u || v[2].u != v[3].u || v[0].v != v[2].v || v[1].v != v[3].v)
        return DrawTurnedQuad(target, texture, v, p);
    const D3DCOLOR diffuse = v[0].diffuse;
    const bool useTexture = texture && texture->Bits() && UsesTexture(p);
    const int tw = useTexture ? texture->Width() : 0, th = useTexture ? texture->Height() : 0;
    Span cols, rows;
    if (!QuadSpan(v[0].x, v[2].x, v[0].u, v[2].u, target.Width(), tw, p.wrapU, cols)) return true;
    if (!QuadSpan(v[0].y, v[1].y, v[0].v, v[1].v, target.Height(), th, p.wrapV, rows)) return true;

    if (useTexture && ColourIsTexture(p, diffuse) == 1) {
        int alpha = AlphaIsTexture(p, diffuse);
        bool srcAlphaBlend = p.blend && p.srcBlend == kBlendSrcAlpha && p.destBlend == kBlendInvSrcAlpha;
        bool plain = !p.blend || (alpha == 2 && srcAlphaBlend) ||
                     (p.srcBlend == kBlendOne && p.destBlend == kBlendZero);
        if (alpha == 2 && plain && (!HasAlpha(texture->Format()) || !HasAlpha(target.Format()))) alpha = 1;
        if (alpha == 1 && plain && Textured(target, *texture, cols, rows, false)) return true;
        if (alpha == 1 && srcAlphaBlend && Textured(target, *texture, cols, rows, true)) return true;
        // Texture colour under a constant opaque alpha (the alpha operation off).
        if (alpha == 2 && plain && g_rectKernels && TexturedOpaque(target, *texture, cols, rows)) return true;
    }

    // Without a texture every pixel gets the same colour unless the blend
    // keeps some of the target: a fill.
    if (!useTexture && g_rectKernels) {
        PixelPipeline stage = p;
        stage.blend = false;
        if (IgnoresTarget(p, ShadePixel(stage, 0xFFFFFFFFu, diffuse, 0))) {
            const RECT r{cols.first, rows.first, cols.first + cols.count, rows.first + rows.count};
            FillRect(target, r, FromArgb(target.Format(), ShadePixel(p, 0xFFFFFFFFu, diffuse, 0)));
            return true;
        }
    }

    // Texture through an affine stage, onto the target or blended by alpha.
    if (useTexture && AffineTextured(target, *texture, cols, rows, p, diffuse)) return true;

    // Every other combination, pixel by pixel.
    const D3DFORMAT tf = useTexture ? texture->Format() : D3DFMT_UNKNOWN;
    const D3DFORMAT df = target.Format();
    for (int j = 0; j < rows.count; ++j) {
        const int y = rows.first + j;
        for (int i = 0; i < cols.count; ++i) {
            const int x = cols.first + i;
            std::uint32_t texel = useTexture ? ToArgb(tf, texture->Get(cols.At(i), rows.At(j))) : 0xFFFFFFFFu;
            std::uint32_t out = ShadePixel(p, texel, diffuse, p.blend ? ToArgb(df, target.Get(x, y)) : 0);
            target.Set(x, y, FromArgb(df, out));
        }
    }
    return true;
}

bool QuadDrawer::Matches(const PixelBuffer& target, const PixelBuffer* texture, const PixelPipeline& p) const {
    return prepared_ && target_ == &target && texture_ == texture && targetFormat_ == target.Format() &&
           (!texture || textureFormat_ == texture->Format()) && pipeline_ == p;
}

void QuadDrawer::Prepare(PixelBuffer& target, const PixelBuffer* texture, const PixelPipeline& p) {
    target_ = &target;
    texture_ = texture;
    pipeline_ = p;
    targetFormat_ = target.Format();
    textureFormat_ = texture ? texture->Format() : D3DFMT_UNKNOWN;
    prepared_ = true;
    analysed_ = false;
    rect_ = nullptr;
    planned_ = nullptr;
}

// The choices DrawQuad makes for a textured quad with this diffuse colour,
// down to the kernel it ends in; no kernel when it ends elsewhere.
void QuadDrawer::Analyse(D3DCOLOR diffuse) {
    analysed_ = true;
    diffuse_ = diffuse;
    rect_ = nullptr;
    opaque_ = false;
    rectKernels_ = g_rectKernels;
    wide_ = WideVectors();
    widest_ = g_widest;
    const PixelPipeline& p = pipeline_;
    if (!g_rectKernels || !texture_ || !UsesTexture(p) || ColourIsTexture(p, diffuse) != 1) return;
    int alpha = AlphaIsTexture(p, diffuse);
    const bool srcAlphaBlend = p.blend && p.srcBlend == kBlendSrcAlpha && p.destBlend == kBlendInvSrcAlpha;
    const bool plain = !p.blend || (alpha == 2 && srcAlphaBlend) || (p.srcBlend == kBlendOne && p.destBlend == kBlendZero);
    if (alpha == 2 && plain && (!HasAlpha(textureFormat_) || !HasAlpha(targetFormat_))) alpha = 1;
    opaque_ = plain;
    if (alpha == 1 && plain) {
        rect_ = RectKernelFor(textureFormat_, targetFormat_, false, wide_, widest_);
    } else if (alpha == 1 && srcAlphaBlend) {
        rect_ = RectKernelFor(textureFormat_, targetFormat_, true, wide_, widest_);
    } else if (alpha == 2 && plain) {
        // The texture read as its format without alpha.
        const D3DFORMAT opaque = textureFormat_ == D3DFMT_A8R8G8B8   ? D3DFMT_X8R8G8B8
                                 : textureFormat_ == D3DFMT_A1R5G5B5 ? D3DFMT_X1R5G5B5
                                                                     : textureFormat_;
        rect_ = RectKernelFor(opaque, targetFormat_, false, wide_, widest_);
    }
    sourceBytes_ = BytesPerPixel(textureFormat_);
    targetBytes_ = BytesPerPixel(targetFormat_);
}

void QuadDrawer::Refresh(D3DCOLOR diffuse) {
    if (!analysed_ || diffuse_ != diffuse || rectKernels_ != g_rectKernels || wide_ != WideVectors() ||
        widest_ != g_widest)
        Analyse(diffuse);
}

int QuadDrawer::Plan(const QuadVertex* v) {
    Refresh(v[0].diffuse);
    const PixelBuffer& target = *target_;
    const PixelBuffer* texture = texture_;
    // An unscaled, axis-aligned quad between two buffers goes straight to its
    // kernel; everything else as DrawQuad draws it. Equal bits are equal
    // floats or NaNs, which the runs refuse. The tests are and-ed as bits,
    // without a branch each.
    auto same = [](float a, float b) -> unsigned {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    const bool aligned = same(v[0].x, v[1].x) & same(v[2].x, v[3].x) & same(v[0].y, v[2].y) & same(v[1].y, v[3].y) &
                         same(v[0].u, v[1].u) & same(v[2].u, v[3].u) & same(v[0].v, v[2].v) & same(v[1].v, v[3].v);
    if (!rect_ || !aligned || !texture->Bits() || texture->Bits() == target.Bits()) return -1;
    Run cols, rows;
    const int r = UnscaledRuns(v, target.Width(), target.Height(), texture->Width(), texture->Height(), cols, rows);
    if (r <= 0) return r;
    planFirstX_ = cols.first, planFirstY_ = rows.first, planW_ = cols.count, planH_ = rows.count;
    planU_ = cols.start, planV_ = rows.start;
    return 1;
}

bool QuadDrawer::Covers(const QuadVertex* v, RECT& r) {
    if (!prepared_) return false;
    plan_ = Plan(v);
    planned_ = v;
    if (plan_ < 0 || (plan_ == 1 && !opaque_)) return false;
    r = plan_ == 0 ? RECT{0, 0, 0, 0} : RECT{planFirstX_, planFirstY_, planFirstX_ + planW_, planFirstY_ + planH_};
    return true;
}

bool QuadDrawer::Draw(const QuadVertex* v) {
    if (!prepared_) return false;
    PixelBuffer& target = *target_;
    // The plan Covers made for this very quad, or a new one.
    const int plan = planned_ == v ? plan_ : Plan(v);
    planned_ = nullptr;
    if (plan == 0) return true;
    if (plan < 0) return DrawQuad(target, texture_, v, pipeline_);
    rect_(target.Row(planFirstY_) + static_cast<std::ptrdiff_t>(planFirstX_) * targetBytes_, target.Pitch(),
          texture_->Row(planV_) + static_cast<std::ptrdiff_t>(planU_) * sourceBytes_, texture_->Pitch(), planW_,
          planH_);
    return true;
}

void ClearRect(PixelBuffer& target, RECT r, D3DCOLOR color) {
    FillRect(target, r, FromArgb(target.Format(), color));
}

}  // namespace platform::gfx
