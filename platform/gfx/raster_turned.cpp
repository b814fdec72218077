// Textured quads at any angle for the Direct3D-like device.
#if defined(__x86_64__)
// The compiler's AVX-512 helpers start some results from an undefined
// register, which its flow analysis takes for a read of an unset value.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/gfx/raster.h"

namespace platform::gfx {

namespace {

// What a turned quad's pixels need to find their texels.
struct TurnedQuad {
    float v0x, v0y;  // pixel offsets from vertex 0 are taken in floats
    double ax, ay, bx, by, det, u0, v0, du_a, du_b, dv_a, dv_b;
    int tw, th;
    bool wrapU, wrapV;
};

__attribute__((always_inline)) inline int TexelOf(double t, int size, bool wrap) {
    int k = static_cast<int>(std::floor(t * size + 1e-9));
    if (wrap) {
        k %= size;
        if (k < 0) k += size;
        return k;
    }
    return std::clamp(k, 0, size - 1);
}

// The texels of pixels x0 .. x0 + n - 1 of row y (tx -1 outside the quad):
// the quad coordinates of the whole row first, in lanes, then the texels.
__attribute__((always_inline)) inline void RowTexels(const TurnedQuad& q, int y, int x0, int n, double* a, double* b,
                                                     int* tx, int* ty) {
    const double py = y - q.v0y;
    for (int i = 0; i < n; ++i) {
        const double px = (x0 + i) - q.v0x;
        a[i] = (px * q.by - py * q.bx) / q.det;
        b[i] = (q.ax * py - q.ay * px) / q.det;
    }
    for (int i = 0; i < n; ++i) {
        if (a[i] < 0.0 || a[i] >= 1.0 || b[i] < 0.0 || b[i] >= 1.0) {
            tx[i] = -1;
            continue;
        }
        tx[i] = TexelOf(q.u0 + a[i] * q.du_a + b[i] * q.du_b, q.tw, q.wrapU);
        ty[i] = TexelOf(q.v0 + a[i] * q.dv_a + b[i] * q.dv_b, q.th, q.wrapV);
    }
}

void RowTexelsPlain(const TurnedQuad& q, int y, int x0, int n, double* a, double* b, int* tx, int* ty) {
    RowTexels(q, y, x0, n, a, b, tx, ty);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void RowTexelsWide(const TurnedQuad& q, int y, int x0, int n, double* a, double* b,
                                                   int* tx, int* ty) {
    RowTexels(q, y, x0, n, a, b, tx, ty);
}
#endif

// The quad coordinates and texel positions (before the floor) of pixel
// (x, y), worked out as RowTexels works them out.
__attribute__((always_inline)) inline void Coords(const TurnedQuad& q, int x, int y, double& a, double& b, double& su,
                                                  double& sv) {
    const double py = y - q.v0y, px = x - q.v0x;
    a = (px * q.by - py * q.bx) / q.det;
    b = (q.ax * py - q.ay * px) / q.det;
    su = (q.u0 + a * q.du_a + b * q.du_b) * q.tw + 1e-9;
    sv = (q.v0 + a * q.dv_a + b * q.dv_b) * q.th + 1e-9;
}

// Pixel (x, y)'s texel as RowTexels gives it; false outside the quad.
__attribute__((always_inline)) inline bool ExactTexel(const TurnedQuad& q, int x, int y, int& tx, int& ty) {
    double a, b, su, sv;
    Coords(q, x, y, a, b, su, sv);
    if (a < 0.0 || a >= 1.0 || b < 0.0 || b >= 1.0) return false;
    tx = TexelOf(q.u0 + a * q.du_a + b * q.du_b, q.tw, q.wrapU);
    ty = TexelOf(q.v0 + a * q.dv_a + b * q.dv_b, q.th, q.wrapV);
    return true;
}

#if defined(__x86_64__)

// Functions built for the processor's 512-bit vectors, and for AVX2's 256.
#define TURNED_WIDEST __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))
#define TURNED_WIDE __attribute__((target("avx2")))

// Rows by steps: along a row every quantity Coords gives is affine in x but
// for rounding (the pixel offsets are floats). Each is taken as its value at
// the row's first pixel plus i steps, and a bound on how far that can lie
// from Coords' value decides the pixels whose outcome it settles: inside or
// outside the quad, and the texel, when no whole number lies within the bound
// of the texel position. The rest go through ExactTexel, so the texels are
// RowTexels' own.
struct Steps {
    double da, db, dsu, dsv;  // per pixel along a row
    double perA, perB;        // 1 / da, 1 / db (0 for a step of 0)
    double ea, eb, esu, esv;  // bounds on the distance from Coords' values
    // Inside a group of sixteen (or eight) pixels the texel positions go in
    // fixed point from the first one's fraction: bits of fraction, lane k's k
    // steps, and the margin a fraction needs from either whole number for its
    // floor to be certain (the bound plus the fixed point's own error).
    int fracU, fracV;
    double oneU, oneV;  // 2 to the power fracU, fracV
    std::int32_t stepsU[16], stepsV[16];
    std::int32_t marginU, marginV;
    std::int32_t groupU, groupV;  // sixteen steps (eight are stepsU[8], stepsV[8])
};

constexpr double kUnit = 0x1p-53, kUnitFloat = 0x1p-24;

// The steps and bounds for rows of n pixels from x0 over rows y0 .. y1 - 1;
// false when the quad's numbers are too large for them.
bool MakeSteps(const TurnedQuad& q, int x0, int x1, int y0, int y1, Steps& s) {
    const double n = x1 - x0 + 16.0;  // the last group of lanes reaches past the row
    s.da = q.by / q.det;
    s.db = -q.ay / q.det;
    s.dsu = q.tw * (q.du_a * s.da + q.du_b * s.db);
    s.dsv = q.th * (q.dv_a * s.da + q.dv_b * s.db);
    s.perA = s.da != 0 ? 1 / s.da : 0;
    s.perB = s.db != 0 ? 1 / s.db : 0;
    // |x - v0x| and |y - v0y| over the rows, and |a|, |b| there (plus one).
    const double mx = std::max(std::fabs(x0 - double{q.v0x}), std::fabs(x1 - double{q.v0x})) + 17.0;
    const double my = std::max(std::fabs(y0 - double{q.v0y}), std::fabs(y1 - double{q.v0y})) + 1.0;
    const double det = std::fabs(q.det);
    const double ka = (mx * std::fabs(q.by) + my * std::fabs(q.bx)) / det + 1.0;
    const double kb = (my * std::fabs(q.ax) + mx * std::fabs(q.ay)) / det + 1.0;
    // Coords' a and b: the float offsets, then four roundings.
    const double ea1 = 1.01 * (kUnitFloat + 4 * kUnit) * ka, eb1 = 1.01 * (kUnitFloat + 4 * kUnit) * kb;
    // Between Coords at pixel i and the first pixel's plus i steps: Coords'
    // error at both, the step's own error times n, the step sum's rounding.
    // Four times that is the bound taken.
    s.ea = 4 * (2 * ea1 + kUnit * (2 * n * std::fabs(s.da) + 2 * ka + 2));
    s.eb = 4 * (2 * eb1 + kUnit * (2 * n * std::fabs(s.db) + 2 * kb + 2));
    auto bound = [&](int size, double t0, double ta, double tb, double step) {
        const double t = std::fabs(t0) + ka * std::fabs(ta) + kb * std::fabs(tb);
        const double e1 = size * (5.1 * kUnit * t + std::fabs(ta) * ea1 + std::fabs(tb) * eb1) + kUnit;
        const double stepError = 4.1 * kUnit * size * (std::fabs(ta * s.da) + std::fabs(tb * s.db));
        const double most = size * t + n * std::fabs(step) + 1.0;
        return most < 0x1p30 ? 4 * (2 * e1 + n * stepError + 2 * kUnit * most) : 1.0;
    };
    s.esu = bound(q.tw, q.u0, q.du_a, q.du_b, s.dsu);
    s.esv = bound(q.th, q.v0, q.dv_a, q.dv_b, s.dsv);
    for (double e : {s.ea, s.eb, s.esu, s.esv, s.da, s.db, s.dsu, s.dsv})
        if (!std::isfinite(e)) return false;
    if (!(s.ea < 0.125 && s.eb < 0.125 && s.esu < 0.125 && s.esv < 0.125)) return false;
    // A fraction below 1 plus fifteen steps, with room to spare, fits in the
    // lanes' 31 bits; the bits of a lane's error: a half from each rounding.
    auto fixed = [](double step, double bound, int& frac, double& one, std::int32_t* steps, std::int32_t& group,
                    std::int32_t& margin) {
        const unsigned reach = static_cast<unsigned>(std::ceil(15 * std::fabs(step))) + 1u;
        frac = std::min(24, 29 - static_cast<int>(std::bit_width(reach)));
        if (frac < 12) return false;
        one = std::ldexp(1.0, frac);
        for (int k = 0; k < 16; ++k) steps[k] = static_cast<std::int32_t>(std::llround(k * step * one));
        group = static_cast<std::int32_t>(std::llround(16 * step * one));
        margin = static_cast<std::int32_t>(std::ceil(bound * one)) + 3;
        return margin < (1 << (frac - 2));
    };
    return std::fabs(s.dsu) < 0x1p20 && std::fabs(s.dsv) < 0x1p20 &&
           fixed(s.dsu, s.esu, s.fracU, s.oneU, s.stepsU, s.groupU, s.marginU) &&
           fixed(s.dsv, s.esv, s.fracV, s.oneV, s.stepsV, s.groupV, s.marginV);
}

// The pixels i of [0, n) whose value v0 + i * d (rounded as written) is at
// least t: a run from the first such pixel to the end for d > 0, from the
// start for d < 0 (d is not 0). Returns where the run starts (d > 0) or ends
// (d < 0).
__attribute__((always_inline)) inline int RunEdge(double v0, double d, double per, double t, int n) {
    auto at = [&](int i) { return v0 + i * d; };
    const double guess = (t - v0) * per;
    int i = !(guess > 0) ? 0 : guess >= n ? n : static_cast<int>(std::ceil(guess));
    if (d > 0) {
        while (i > 0 && at(i - 1) >= t) --i;
        while (i < n && at(i) < t) ++i;
    } else {
        // The first pixel below t.
        while (i > 0 && at(i - 1) < t) --i;
        while (i < n && at(i) >= t) ++i;
    }
    return i;
}

// The pixels where v0 + i * d lies in [lo, hi), a run [first, last).
__attribute__((always_inline)) inline void Run(double v0, double d, double per, double lo, double hi, int n, int& first, int& last) {
    if (d == 0) {
        const bool in = v0 >= lo && v0 < hi;
        first = 0, last = in ? n : 0;
        return;
    }
    if (d > 0) first = RunEdge(v0, d, per, lo, n), last = RunEdge(v0, d, per, hi, n);
    else first = RunEdge(v0, d, per, hi, n), last = RunEdge(v0, d, per, lo, n);
    if (last < first) last = first;
}

// Where a row's texels go: onto the target through (texel & keep) | set, or
// into tx and ty for ShadeTexelRow.
struct RowSink {
    std::uint8_t* row;  // the target row at the quad's first column
    const std::uint8_t* texels;
    int pitch;  // texels a texture row
    std::uint32_t keep, set;
    int* tx;
    int* ty;
};

template <int Bytes, bool Masked>
inline void PutExact(const TurnedQuad& q, const RowSink& k, int i, int x, int y) {
    int tx = -1, ty = 0;
    const bool in = ExactTexel(q, x, y, tx, ty);
    if constexpr (Masked) {
        if (!in) return;
        using T = std::conditional_t<Bytes == 2, std::uint16_t, std::uint32_t>;
        T t;
        std::memcpy(&t, k.texels + (static_cast<std::ptrdiff_t>(ty) * k.pitch + tx) * Bytes, Bytes);
        t = static_cast<T>((t & k.keep) | k.set);
        std::memcpy(k.row + static_cast<std::ptrdiff_t>(i) * Bytes, &t, Bytes);
    } else {
        k.tx[i] = in ? tx : -1;
        k.ty[i] = ty;
    }
}

// Eight 16-bit texels, or four 32-bit ones, at offsets o, read one by one:
// for a whole group quicker than a gather.
TURNED_WIDE __attribute__((always_inline)) inline __m128i Read16x8(const std::uint16_t* tex, const std::int32_t* o) {
    __m128i p = _mm_cvtsi32_si128(tex[o[0]]);
    p = _mm_insert_epi16(p, tex[o[1]], 1);
    p = _mm_insert_epi16(p, tex[o[2]], 2);
    p = _mm_insert_epi16(p, tex[o[3]], 3);
    p = _mm_insert_epi16(p, tex[o[4]], 4);
    p = _mm_insert_epi16(p, tex[o[5]], 5);
    p = _mm_insert_epi16(p, tex[o[6]], 6);
    return _mm_insert_epi16(p, tex[o[7]], 7);
}

TURNED_WIDE __attribute__((always_inline)) inline __m128i Read32x4(const int* tex, const std::int32_t* o) {
    __m128i p = _mm_cvtsi32_si128(tex[o[0]]);
    p = _mm_insert_epi32(p, tex[o[1]], 1);
    p = _mm_insert_epi32(p, tex[o[2]], 2);
    return _mm_insert_epi32(p, tex[o[3]], 3);
}

// Whether the texel positions of a run of n pixels, p0 stepped by d, lie
// inside [0, size) by more than their bound e at both ends (positions are
// affine along the run): every floor the lanes settle is then a texel of the
// texture, which no address mode changes.
inline bool RunWithin(double p0, double d, int n, double e, int size) {
    const double p1 = p0 + (n - 1) * d, slack = 2 * e + 1e-6;
    return std::min(p0, p1) >= slack && std::max(p0, p1) <= size - slack;
}

// One axis of sixteen pixels in fixed point: each lane's floor (whole) and
// fraction (part, frac bits), stepped sixteen pixels at a time.
struct Axis {
    __m512i whole, part, mask, stepWhole, stepPart, margin, span, size, sizeLast;
    __m128i frac;
    bool wrap, pow2, inside;
};

// The lanes from position p of the first of them: p's floor, and its
// fraction plus each lane's steps carried into the floor.
TURNED_WIDEST __attribute__((always_inline)) inline Axis StartAxis(double p, int frac, double one,
                                                                   const std::int32_t* steps, std::int32_t group,
                                                                   std::int32_t margin, int size, bool wrap,
                                                                   bool inside) {
    Axis a;
    const double f = std::floor(p);
    a.frac = _mm_cvtsi32_si128(frac);
    a.mask = _mm512_set1_epi32((1 << frac) - 1);
    const __m512i fixed =
        _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>((p - f) * one)), _mm512_loadu_si512(steps));
    a.whole = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(f)), _mm512_sra_epi32(fixed, a.frac));
    a.part = _mm512_and_si512(fixed, a.mask);
    a.stepWhole = _mm512_set1_epi32(group >> frac);
    a.stepPart = _mm512_set1_epi32(group & ((1 << frac) - 1));
    a.margin = _mm512_set1_epi32(margin);
    a.span = _mm512_set1_epi32((1 << frac) - 2 * margin);
    a.size = _mm512_set1_epi32(size);
    a.sizeLast = _mm512_set1_epi32(size - 1);
    a.wrap = wrap;
    a.pow2 = (size & (size - 1)) == 0;
    a.inside = inside;
    return a;
}

// The lanes' texels through the address mode. Lanes whose floor the margin
// leaves in doubt, or that wrap by a size not a power of two, are taken out
// of ok.
TURNED_WIDEST __attribute__((always_inline)) inline __m512i AxisTexels(const Axis& a, __mmask16& ok) {
    ok = _mm512_mask_cmplt_epu32_mask(ok, _mm512_sub_epi32(a.part, a.margin), a.span);
    if (a.inside) return a.whole;
    const __m512i zero = _mm512_setzero_si512();
    if (!a.wrap) return _mm512_min_epi32(_mm512_max_epi32(a.whole, zero), a.sizeLast);
    if (a.pow2) return _mm512_and_si512(a.whole, a.sizeLast);
    ok = _mm512_mask_cmpge_epi32_mask(ok, a.whole, zero) & _mm512_cmplt_epi32_mask(a.whole, a.size);
    return a.whole;
}

TURNED_WIDEST __attribute__((always_inline)) inline void NextGroup(Axis& a) {
    const __m512i part = _mm512_add_epi32(a.part, a.stepPart);
    a.whole = _mm512_add_epi32(_mm512_add_epi32(a.whole, a.stepWhole), _mm512_sra_epi32(part, a.frac));
    a.part = _mm512_and_si512(part, a.mask);
}

// Pixels [first, last) of a row, all certainly inside the quad, sixteen at a
// time: texel positions stepped in fixed point from su0, sv0, their floors
// where the margin allows, the address modes, and the texels gathered and
// written (or their positions kept).
template <int Bytes, bool Masked>
TURNED_WIDEST void InsideRun(const TurnedQuad& q, const Steps& s, const RowSink& k, int first, int last, int x0, int y,
                             double su0, double sv0) {
    if (first >= last) return;
    // The margins grow by the rounding of a group's step, half a unit a group.
    const std::int32_t drift = (last - first) / 32 + 1;
    // A run whose positions stay inside the texture at both ends, by more
    // than their bound, needs no address mode (its lanes run from one end to
    // the other).
    const double pu = su0 + first * s.dsu, pv = sv0 + first * s.dsv;
    Axis u = StartAxis(pu, s.fracU, s.oneU, s.stepsU, s.groupU, s.marginU + drift, q.tw, q.wrapU,
                       RunWithin(pu, s.dsu, last - first, s.esu, q.tw));
    Axis v = StartAxis(pv, s.fracV, s.oneV, s.stepsV, s.groupV, s.marginV + drift, q.th, q.wrapV,
                       RunWithin(pv, s.dsv, last - first, s.esv, q.th));
    const __m512i pitch = _mm512_set1_epi32(k.pitch);
    const __m512i keep = _mm512_set1_epi32(static_cast<int>(k.keep)), set = _mm512_set1_epi32(static_cast<int>(k.set));
    const __m512i zero = _mm512_setzero_si512();
    const __m256i keep16 = _mm256_set1_epi16(static_cast<short>(k.keep)), set16 = _mm256_set1_epi16(static_cast<short>(k.set));
    using T = std::conditional_t<Bytes == 2, std::uint16_t, std::uint32_t>;
    T* dst = reinterpret_cast<T*>(k.row);
    for (int i = first; i < last; i += 16, NextGroup(u), NextGroup(v)) {
        const __mmask16 live = last - i >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (last - i)) - 1);
        __mmask16 ok = live;
        const __m512i tx = AxisTexels(u, ok), ty = AxisTexels(v, ok);
        if constexpr (Masked) {
            const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(ty, pitch), tx);
            if (ok == 0xFFFF) {
                alignas(64) std::int32_t o[16];
                _mm512_store_si512(o, at);
                if constexpr (Bytes == 2) {
                    const std::uint16_t* tex = reinterpret_cast<const std::uint16_t*>(k.texels);
                    const __m256i t = _mm256_inserti128_si256(_mm256_castsi128_si256(Read16x8(tex, o)),
                                                              Read16x8(tex, o + 8), 1);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                        _mm256_or_si256(_mm256_and_si256(t, keep16), set16));
                } else {
                    const int* tex = reinterpret_cast<const int*>(k.texels);
                    __m512i t = _mm512_castsi128_si512(Read32x4(tex, o));
                    t = _mm512_inserti32x4(t, Read32x4(tex, o + 4), 1);
                    t = _mm512_inserti32x4(t, Read32x4(tex, o + 8), 2);
                    t = _mm512_inserti32x4(t, Read32x4(tex, o + 12), 3);
                    _mm512_storeu_si512(dst + i, _mm512_or_si512(_mm512_and_si512(t, keep), set));
                }
                continue;  // no lane left in doubt
            }
            __m512i t;
            if constexpr (Bytes == 2) {
                // The 4-byte word holding the texel (rows start on 4-byte
                // boundaries), its half shifted down.
                t = _mm512_mask_i32gather_epi32(zero, ok, _mm512_srli_epi32(at, 1), k.texels, 4);
                t = _mm512_srlv_epi32(t, _mm512_slli_epi32(_mm512_and_si512(at, _mm512_set1_epi32(1)), 4));
            } else {
                t = _mm512_mask_i32gather_epi32(zero, ok, at, k.texels, 4);
            }
            t = _mm512_or_si512(_mm512_and_si512(t, keep), set);
            if constexpr (Bytes == 2) _mm256_mask_storeu_epi16(dst + i, ok, _mm512_cvtepi32_epi16(t));
            else _mm512_mask_storeu_epi32(dst + i, ok, t);
        } else {
            _mm512_mask_storeu_epi32(k.tx + i, ok, tx);
            _mm512_mask_storeu_epi32(k.ty + i, ok, ty);
        }
        for (unsigned rest = live & ~ok; rest; rest &= rest - 1) {
            const int j = i + std::countr_zero(rest);
            PutExact<Bytes, Masked>(q, k, j, x0 + j, y);
        }
    }
}

// Eight 16-bit or 32-bit texels at the offsets of a vector's lanes (each at
// least 0), read one by one; the offsets taken out of the lanes two at a time.
TURNED_WIDE __attribute__((always_inline)) inline void Offsets8(__m256i at, std::uint64_t (&o)[4]) {
    const __m128i lo = _mm256_castsi256_si128(at), hi = _mm256_extracti128_si256(at, 1);
    o[0] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(lo));
    o[1] = static_cast<std::uint64_t>(_mm_extract_epi64(lo, 1));
    o[2] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(hi));
    o[3] = static_cast<std::uint64_t>(_mm_extract_epi64(hi, 1));
}

TURNED_WIDE __attribute__((always_inline)) inline __m128i Read16x8(const std::uint16_t* tex, __m256i at) {
    std::uint64_t o[4];
    Offsets8(at, o);
    __m128i p = _mm_cvtsi32_si128(tex[static_cast<std::uint32_t>(o[0])]);
    p = _mm_insert_epi16(p, tex[o[0] >> 32], 1);
    p = _mm_insert_epi16(p, tex[static_cast<std::uint32_t>(o[1])], 2);
    p = _mm_insert_epi16(p, tex[o[1] >> 32], 3);
    p = _mm_insert_epi16(p, tex[static_cast<std::uint32_t>(o[2])], 4);
    p = _mm_insert_epi16(p, tex[o[2] >> 32], 5);
    p = _mm_insert_epi16(p, tex[static_cast<std::uint32_t>(o[3])], 6);
    return _mm_insert_epi16(p, tex[o[3] >> 32], 7);
}

TURNED_WIDE __attribute__((always_inline)) inline __m256i Read32x8(const int* tex, __m256i at) {
    std::uint64_t o[4];
    Offsets8(at, o);
    __m128i lo = _mm_cvtsi32_si128(tex[static_cast<std::uint32_t>(o[0])]);
    __m128i hi = _mm_cvtsi32_si128(tex[static_cast<std::uint32_t>(o[2])]);
    lo = _mm_insert_epi32(lo, tex[o[0] >> 32], 1);
    hi = _mm_insert_epi32(hi, tex[o[2] >> 32], 1);
    lo = _mm_insert_epi32(lo, tex[static_cast<std::uint32_t>(o[1])], 2);
    hi = _mm_insert_epi32(hi, tex[static_cast<std::uint32_t>(o[3])], 2);
    lo = _mm_insert_epi32(lo, tex[o[1] >> 32], 3);
    hi = _mm_insert_epi32(hi, tex[o[3] >> 32], 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// One axis of eight pixels in fixed point, as Axis for AVX2: the margin as
// the bounds a lane's fraction must lie strictly between.
struct Axis8 {
    __m256i whole, part, mask, stepWhole, stepPart, low, high, size, sizeLast;
    __m128i frac;
    bool wrap, pow2, inside;
};

TURNED_WIDE __attribute__((always_inline)) inline Axis8 StartAxis8(double p, int frac, double one,
                                                                  const std::int32_t* steps, std::int32_t group,
                                                                  std::int32_t margin, int size, bool wrap,
                                                                  bool inside) {
    Axis8 a;
    const double f = std::floor(p);
    a.frac = _mm_cvtsi32_si128(frac);
    a.mask = _mm256_set1_epi32((1 << frac) - 1);
    const __m256i fixed = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>((p - f) * one)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps)));
    a.whole = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(f)), _mm256_sra_epi32(fixed, a.frac));
    a.part = _mm256_and_si256(fixed, a.mask);
    a.stepWhole = _mm256_set1_epi32(group >> frac);
    a.stepPart = _mm256_set1_epi32(group & ((1 << frac) - 1));
    a.low = _mm256_set1_epi32(margin - 1);
    a.high = _mm256_set1_epi32((1 << frac) - margin);
    a.size = _mm256_set1_epi32(size);
    a.sizeLast = _mm256_set1_epi32(size - 1);
    a.wrap = wrap;
    a.pow2 = (size & (size - 1)) == 0;
    a.inside = inside;
    return a;
}

// How an axis's floors become texels, fixed for a run: as they are (a run
// inside the texture), by a mask (a power-of-two size wrapped), clamped (not
// wrapped), or any way (decided lane group by lane group).
enum AxisMode { kAxisAny, kAxisNone, kAxisMask, kAxisClamp };

inline AxisMode ModeOf(const Axis8& a) {
    if (a.inside) return kAxisNone;
    if (!a.wrap) return kAxisClamp;
    return a.pow2 ? kAxisMask : kAxisAny;
}

// As AxisTexels, ok a lane mask of all ones or zeros.
template <AxisMode Mode>
TURNED_WIDE __attribute__((always_inline)) inline __m256i AxisTexels8(const Axis8& a, __m256i& ok) {
    ok = _mm256_and_si256(ok, _mm256_and_si256(_mm256_cmpgt_epi32(a.part, a.low), _mm256_cmpgt_epi32(a.high, a.part)));
    if constexpr (Mode == kAxisNone) return a.whole;
    if constexpr (Mode == kAxisMask) return _mm256_and_si256(a.whole, a.sizeLast);
    if constexpr (Mode == kAxisClamp) return _mm256_min_epi32(_mm256_max_epi32(a.whole, _mm256_setzero_si256()), a.sizeLast);
    if (a.inside) return a.whole;
    const __m256i zero = _mm256_setzero_si256();
    if (!a.wrap) return _mm256_min_epi32(_mm256_max_epi32(a.whole, zero), a.sizeLast);
    if (a.pow2) return _mm256_and_si256(a.whole, a.sizeLast);
    ok = _mm256_and_si256(ok, _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, a.whole), _mm256_cmpgt_epi32(a.size, a.whole)));
    return a.whole;
}

TURNED_WIDE __attribute__((always_inline)) inline void NextGroup8(Axis8& a) {
    const __m256i part = _mm256_add_epi32(a.part, a.stepPart);
    a.whole = _mm256_add_epi32(_mm256_add_epi32(a.whole, a.stepWhole), _mm256_sra_epi32(part, a.frac));
    a.part = _mm256_and_si256(part, a.mask);
}

TURNED_WIDE __attribute__((always_inline)) inline unsigned LaneBits(__m256i m) {
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(m)));
}

// What every group of eight of a run shares.
struct GroupConsts {
    __m256i pitch, keep, set;
    __m128i keep16, set16;
};

// One group of eight pixels from i with its texels tx, ty, the lanes ok
// whose texels are certain and the lanes live inside the run: the texels
// written (or their positions kept), the doubtful lanes worked out alone.
template <int Bytes, bool Masked>
TURNED_WIDE __attribute__((always_inline)) inline void Group8(const TurnedQuad& q, const RowSink& k,
                                                              const GroupConsts& c, int i, int x0, int y,
                                                              __m256i tx, __m256i ty, __m256i ok, __m256i live) {
    const int* texels = reinterpret_cast<const int*>(k.texels);
    using T = std::conditional_t<Bytes == 2, std::uint16_t, std::uint32_t>;
    T* dst = reinterpret_cast<T*>(k.row);
    const unsigned okBits = LaneBits(ok);
    if constexpr (Masked) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(ty, c.pitch), tx);
        if (okBits == 0xFF) {
            if constexpr (Bytes == 2) {
                const __m128i p = Read16x8(reinterpret_cast<const std::uint16_t*>(k.texels), at);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_and_si128(p, c.keep16), c.set16));
            } else {
                const __m256i t = Read32x8(texels, at);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                    _mm256_or_si256(_mm256_and_si256(t, c.keep), c.set));
            }
            return;  // no lane left in doubt
        }
        if (okBits) {
            const __m256i zero = _mm256_setzero_si256();
            __m256i t;
            if constexpr (Bytes == 2) {
                // The 4-byte word holding the texel, its half shifted down.
                t = _mm256_mask_i32gather_epi32(zero, texels, _mm256_srli_epi32(at, 1), ok, 4);
                t = _mm256_srlv_epi32(t, _mm256_slli_epi32(_mm256_and_si256(at, _mm256_set1_epi32(1)), 4));
            } else {
                t = _mm256_mask_i32gather_epi32(zero, texels, at, ok, 4);
            }
            t = _mm256_or_si256(_mm256_and_si256(t, c.keep), c.set);
            if constexpr (Bytes == 2) {
                alignas(32) std::uint32_t lanes[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), t);
                for (unsigned b = okBits; b; b &= b - 1)
                    dst[i + std::countr_zero(b)] = static_cast<std::uint16_t>(lanes[std::countr_zero(b)]);
            } else {
                _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), ok, t);
            }
        }
    } else {
        _mm256_maskstore_epi32(k.tx + i, ok, tx);
        _mm256_maskstore_epi32(k.ty + i, ok, ty);
    }
    for (unsigned rest = LaneBits(live) & ~okBits; rest; rest &= rest - 1) {
        const int j = i + std::countr_zero(rest);
        PutExact<Bytes, Masked>(q, k, j, x0 + j, y);
    }
}

// InsideRun's groups of eight for AVX2 from the axes' first group, with
// each axis's mode fixed: whole groups, then the run's last few pixels.
template <int Bytes, bool Masked, AxisMode U, AxisMode V>
TURNED_WIDE __attribute__((always_inline)) inline void Groups8(const TurnedQuad& q, const RowSink& k, int first,
                                                               int last, int x0, int y, Axis8 u, Axis8 v) {
    GroupConsts c;
    c.pitch = _mm256_set1_epi32(k.pitch);
    c.keep = _mm256_set1_epi32(static_cast<int>(k.keep)), c.set = _mm256_set1_epi32(static_cast<int>(k.set));
    c.keep16 = _mm_set1_epi16(static_cast<short>(k.keep)), c.set16 = _mm_set1_epi16(static_cast<short>(k.set));
    const __m256i all = _mm256_set1_epi32(-1), lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int i = first;
    for (; i + 8 <= last; i += 8, NextGroup8(u), NextGroup8(v)) {
        __m256i ok = all;
        const __m256i tx = AxisTexels8<U>(u, ok), ty = AxisTexels8<V>(v, ok);
        Group8<Bytes, Masked>(q, k, c, i, x0, y, tx, ty, ok, all);
    }
    for (; i < last; i += 8, NextGroup8(u), NextGroup8(v)) {
        const __m256i live = last - i >= 8 ? all : _mm256_cmpgt_epi32(_mm256_set1_epi32(last - i), lane);
        __m256i ok = live;
        const __m256i tx = AxisTexels8<U>(u, ok), ty = AxisTexels8<V>(v, ok);
        Group8<Bytes, Masked>(q, k, c, i, x0, y, tx, ty, ok, live);
    }
}

// InsideRun eight pixels at a time for AVX2.
template <int Bytes, bool Masked>
TURNED_WIDE void InsideRun8(const TurnedQuad& q, const Steps& s, const RowSink& k, int first, int last, int x0, int y,
                            double su0, double sv0) {
    if (first >= last) return;
    // Half a unit of drift a group of eight.
    const std::int32_t drift = (last - first) / 16 + 1;
    const double pu = su0 + first * s.dsu, pv = sv0 + first * s.dsv;
    const Axis8 u = StartAxis8(pu, s.fracU, s.oneU, s.stepsU, s.stepsU[8], s.marginU + drift, q.tw, q.wrapU,
                               RunWithin(pu, s.dsu, last - first, s.esu, q.tw));
    const Axis8 v = StartAxis8(pv, s.fracV, s.oneV, s.stepsV, s.stepsV[8], s.marginV + drift, q.th, q.wrapV,
                               RunWithin(pv, s.dsv, last - first, s.esv, q.th));
    // Both axes alike, or each decided in the lanes.
    const AxisMode mode = ModeOf(u) == ModeOf(v) ? ModeOf(u) : kAxisAny;
    switch (mode) {
    case kAxisNone: return Groups8<Bytes, Masked, kAxisNone, kAxisNone>(q, k, first, last, x0, y, u, v);
    case kAxisMask: return Groups8<Bytes, Masked, kAxisMask, kAxisMask>(q, k, first, last, x0, y, u, v);
    case kAxisClamp: return Groups8<Bytes, Masked, kAxisClamp, kAxisClamp>(q, k, first, last, x0, y, u, v);
    default: return Groups8<Bytes, Masked, kAxisAny, kAxisAny>(q, k, first, last, x0, y, u, v);
    }
}

// Row y's pixels x0 .. x0 + n - 1: the runs certainly outside are left (kept
// at -1 in tx), the pixels at either end that may be inside go by
// ExactTexel, and the run certainly inside, [in0, in1), is left for the
// caller to step from su, sv. Sets [from, to), the run that holds every
// pixel inside.
template <int Bytes, bool Masked>
__attribute__((always_inline)) inline void RowEnds(const TurnedQuad& q, const Steps& s, const RowSink& k, int x0,
                                                   int n, int y, int& from, int& to, int& in0, int& in1, double& su,
                                                   double& sv) {
    double a, b;
    Coords(q, x0, y, a, b, su, sv);
    // Where a and b may lie in [0, 1), and where they certainly do.
    int maybeA0, maybeA1, maybeB0, maybeB1, inA0, inA1, inB0, inB1;
    Run(a, s.da, s.perA, -s.ea, 1.0 + s.ea, n, maybeA0, maybeA1);
    Run(b, s.db, s.perB, -s.eb, 1.0 + s.eb, n, maybeB0, maybeB1);
    Run(a, s.da, s.perA, s.ea, 1.0 - s.ea, n, inA0, inA1);
    Run(b, s.db, s.perB, s.eb, 1.0 - s.eb, n, inB0, inB1);
    from = std::max(maybeA0, maybeB0), to = std::max(from, std::min(maybeA1, maybeB1));
    in0 = std::max({inA0, inB0, from}), in1 = std::min({inA1, inB1, to});
    if (in1 < in0) in0 = in1 = to;
    for (int i = from; i < in0; ++i) PutExact<Bytes, Masked>(q, k, i, x0 + i, y);
    for (int i = in1; i < to; ++i) PutExact<Bytes, Masked>(q, k, i, x0 + i, y);
}

// A row by steps, sixteen pixels at a time or eight.
template <int Bytes, bool Masked>
TURNED_WIDEST void StepRow(const TurnedQuad& q, const Steps& s, const RowSink& k, int x0, int n, int y, int& from,
                           int& to) {
    int in0, in1;
    double su, sv;
    RowEnds<Bytes, Masked>(q, s, k, x0, n, y, from, to, in0, in1, su, sv);
    InsideRun<Bytes, Masked>(q, s, k, in0, in1, x0, y, su, sv);
}

template <int Bytes, bool Masked>
TURNED_WIDE void StepRow8(const TurnedQuad& q, const Steps& s, const RowSink& k, int x0, int n, int y, int& from,
                          int& to) {
    int in0, in1;
    double su, sv;
    RowEnds<Bytes, Masked>(q, s, k, x0, n, y, from, to, in0, in1, su, sv);
    InsideRun8<Bytes, Masked>(q, s, k, in0, in1, x0, y, su, sv);
}

bool g_widestRows = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                    __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");

using StepRowFn = void (*)(const TurnedQuad&, const Steps&, const RowSink&, int, int, int, int&, int&);

// The quad's rows by steps, drawn through (texel & keep) | set or through
// ShadeTexelRow; false, drawing nothing, when the steps cannot be taken or
// wide vectors are off.
bool StepRows(PixelBuffer& target, const PixelBuffer& texture, const TurnedQuad& q, int x0, int x1, int y0, int y1,
              const PixelPipeline& p, D3DCOLOR diffuse) {
    if (!WideVectors()) return false;
    const bool widest = g_widestRows && WidestVectors();
    Steps s;
    if (!MakeSteps(q, x0, x1, y0, y1, s)) return false;
    const int bytes = texture.Bpp(), n = x1 - x0;
    RowSink k{};
    k.texels = texture.Bits();
    k.pitch = texture.Pitch() / bytes;
    const bool masked = ShadeTexelMask(target, texture, p, diffuse, k.keep, k.set) &&
                        texture.Pitch() % bytes == 0 && (bytes == 2 || bytes == 4);
    StepRowFn row = widest ? StepRow<4, false> : StepRow8<4, false>;
    if (masked && bytes == 2) row = widest ? StepRow<2, true> : StepRow8<2, true>;
    if (masked && bytes == 4) row = widest ? StepRow<4, true> : StepRow8<4, true>;
    std::vector<int> tx, ty;
    if (!masked) {
        tx.assign(static_cast<std::size_t>(n) + 16, -1);
        ty.assign(static_cast<std::size_t>(n) + 16, 0);
        k.tx = tx.data(), k.ty = ty.data();
    }
    for (int y = y0; y < y1; ++y) {
        int from = 0, to = 0;
        if (masked) {
            k.row = target.Row(y) + static_cast<std::ptrdiff_t>(x0) * bytes;
            row(q, s, k, x0, n, y, from, to);
            continue;
        }
        row(q, s, k, x0, n, y, from, to);
        if (from < to) ShadeTexelRow(target, y, x0 + from, to - from, tx.data() + from, ty.data() + from, texture, p,
                                     diffuse);
        std::fill(tx.begin() + from, tx.begin() + to, -1);
    }
    return true;
}

#endif

}  // namespace

bool DrawTurnedQuad(PixelBuffer& target, const PixelBuffer* texture, const QuadVertex* v, const PixelPipeline& p) {
    // Edges from vertex 0: a towards vertex 2, b towards vertex 1.
    const double ax = v[2].x - v[0].x, ay = v[2].y - v[0].y;
    const double bx = v[1].x - v[0].x, by = v[1].y - v[0].y;
    const double det = ax * by - ay * bx;
    if (det == 0.0) return true;
    const double minX = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), maxX = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
    const double minY = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), maxY = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX))), x1 = std::min(target.Width(), static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY))), y1 = std::min(target.Height(), static_cast<int>(std::ceil(maxY)));
    const bool textured = texture && texture->Bits() && texture->Width() > 0 && texture->Height() > 0;
    const int tw = textured ? texture->Width() : 1, th = textured ? texture->Height() : 1;
    const double du_a = v[2].u - v[0].u, du_b = v[1].u - v[0].u, dv_a = v[2].v - v[0].v, dv_b = v[1].v - v[0].v;
    auto texel = [](double t, int size, bool wrap) {
        int k = static_cast<int>(std::floor(t * size + 1e-9));
        if (wrap) {
            k %= size;
            if (k < 0) k += size;
            return k;
        }
        return std::clamp(k, 0, size - 1);
    };
    const D3DCOLOR diffuse = v[0].diffuse;
    const D3DFORMAT tf = textured ? texture->Format() : D3DFMT_UNKNOWN, df = target.Format();
    // A stage of the texture with constants: the texels of a row first, then
    // the row shaded in one pass.
    // Asked with no pixels, the row path tells whether it takes the pipeline.
    if (textured && x0 < x1 && y0 < y1 && ShadeTexelRow(target, y0, x0, 0, nullptr, nullptr, *texture, p, diffuse)) {
        const int n = x1 - x0;
        std::vector<int> tx(static_cast<std::size_t>(n)), ty(static_cast<std::size_t>(n));
        std::vector<double> qa(static_cast<std::size_t>(n)), qb(static_cast<std::size_t>(n));
        const TurnedQuad q{v[0].x, v[0].y, ax, ay, bx, by, det, v[0].u, v[0].v, du_a, du_b, dv_a, dv_b,
                           tw, th, p.wrapU, p.wrapV};
#if defined(__x86_64__)
        if (StepRows(target, *texture, q, x0, x1, y0, y1, p, diffuse)) return true;
#endif
        auto rowTexels = RowTexelsPlain;
#if defined(__x86_64__)
        if (WideVectors()) rowTexels = RowTexelsWide;
#endif
        for (int y = y0; y < y1; ++y) {
            rowTexels(q, y, x0, n, qa.data(), qb.data(), tx.data(), ty.data());
            ShadeTexelRow(target, y, x0, n, tx.data(), ty.data(), *texture, p, diffuse);
        }
        return true;
    }
    for (int y = y0; y < y1; ++y) {
        const double py = y - v[0].y;
        for (int x = x0; x < x1; ++x) {
            const double px = x - v[0].x;
            const double a = (px * by - py * bx) / det, b = (ax * py - ay * px) / det;
            if (a < 0.0 || a >= 1.0 || b < 0.0 || b >= 1.0) continue;
            std::uint32_t t = 0xFFFFFFFFu;
            if (textured) {
                const int tx = texel(v[0].u + a * du_a + b * du_b, tw, p.wrapU);
                const int ty = texel(v[0].v + a * dv_a + b * dv_b, th, p.wrapV);
                t = ToArgb(tf, texture->Get(tx, ty));
            }
            const std::uint32_t out = ShadePixel(p, t, diffuse, p.blend ? ToArgb(df, target.Get(x, y)) : 0);
            target.Set(x, y, FromArgb(df, out));
        }
    }
    return true;
}

}  // namespace platform::gfx
