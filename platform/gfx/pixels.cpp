/*
 * Stores pixels in byte rows and implements per-pixel access, format lookups and the rectangle
 * operations the software devices use. PixelBuffer holds zeroed rows whose pitch is rounded up to
 * four bytes. Get and Set read and write one pixel of 1 to 4 bytes without bounds checks, so
 * callers clip first, usually through ClipToBuffer. For each call, the keyed-copy, fill and
 * 16-to-32-bit conversion loops choose either an AVX2 build or a plain one through g_wideVectors,
 * which starts from the processor check and can be changed by UseWideVectors.
 */
#include "platform/gfx/pixels.h"

#include <algorithm>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::gfx {

// 0 marks a format these buffers cannot hold, and Allocate rejects it.
int BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 2;
    case D3DFMT_P8: return 1;
    default: return 0;
    }
}

bool HasAlpha(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5; }

// R8G8B8 shares X8R8G8B8's masks; P8 and other formats without masks give all zeros.
ChannelMasks MasksOf(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8: return {0xFF0000, 0xFF00, 0xFF, 0};
    case D3DFMT_R5G6B5: return {0xF800, 0x07E0, 0x001F, 0};
    case D3DFMT_X1R5G5B5: return {0x7C00, 0x03E0, 0x001F, 0};
    case D3DFMT_A1R5G5B5: return {0x7C00, 0x03E0, 0x001F, 0x8000};
    default: return {};
    }
}

// Any 8-bit depth is P8, whatever the masks. The alpha mask is not compared and the list is
// checked in order, so 16-bit 5-5-5 masks give X1R5G5B5 and 32-bit 8-8-8 masks give X8R8G8B8
// before their alpha forms are reached. Unmatched depths or masks give D3DFMT_UNKNOWN.
D3DFORMAT FormatFromMasks(int bits, const ChannelMasks& m) {
    if (bits == 8) return D3DFMT_P8;
    for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8,
                        D3DFMT_A8R8G8B8}) {
        ChannelMasks k = MasksOf(f);
        if (BytesPerPixel(f) * 8 == bits && k.red == m.red && k.green == m.green && k.blue == m.blue) return f;
    }
    return D3DFMT_UNKNOWN;
}

bool PixelBuffer::Allocate(int width, int height, D3DFORMAT format) {
    int bpp = BytesPerPixel(format);
    if (width <= 0 || height <= 0 || bpp == 0 || width > 16384 || height > 16384) return false;
    // Rows are rounded up to a multiple of four bytes: width 3 in R8G8B8 needs 9 bytes, so the
    // pitch is 12.
    int pitch = (width * bpp + 3) & ~3;
    std::size_t bytes = static_cast<std::size_t>(pitch) * height;
    // The () zero-fills the rows. With nothrow, a failed allocation returns false and leaves the
    // previous rows and sizes untouched.
    std::unique_ptr<std::uint8_t[]> bits(new (std::nothrow) std::uint8_t[bytes]());
    if (!bits) return false;
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    bpp_ = bpp;
    format_ = format;
    return true;
}

std::uint32_t PixelBuffer::Get(int x, int y) const {
    const std::uint8_t* p = Row(y) + x * bpp_;
    switch (bpp_) {
    case 1: return p[0];
    case 2: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
    // memcpy reads pixels at any alignment. A 3-byte pixel is assembled with byte 0 lowest, so the
    // result's top byte is 0.
    case 3: return p[0] | p[1] << 8 | p[2] << 16;
    default: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
    }
}

void PixelBuffer::Set(int x, int y, std::uint32_t pixel) {
    std::uint8_t* p = Row(y) + x * bpp_;
    switch (bpp_) {
    case 1: p[0] = static_cast<std::uint8_t>(pixel); break;
    // Bits above the pixel's size are dropped.
    case 2: { std::uint16_t v = static_cast<std::uint16_t>(pixel); std::memcpy(p, &v, 2); break; }
    case 3: p[0] = pixel & 0xFF; p[1] = (pixel >> 8) & 0xFF; p[2] = (pixel >> 16) & 0xFF; break;
    default: std::memcpy(p, &pixel, 4); break;
    }
}

void PixelBuffer::Fill(std::uint32_t pixel) {
    RECT r{0, 0, width_, height_};
    FillRect(*this, r, pixel);
}

bool ClipToBuffer(const PixelBuffer& buffer, RECT& r) {
    // Each edge is clamped on its own, so a rectangle starting at x = -5 loses those five columns
    // with no matching shift of any source rectangle. r is changed even when false is returned.
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, buffer.Width());
    r.bottom = std::min<LONG>(r.bottom, buffer.Height());
    return r.left < r.right && r.top < r.bottom;
}

namespace {

// Keyed row copies, written branch-free so that they vectorise.
template <typename T>
void CopyKeyed(std::uint8_t* d, const std::uint8_t* s, int n, T key) {
    T* dp = reinterpret_cast<T*>(d);
    const T* sp = reinterpret_cast<const T*>(s);
    for (int i = 0; i < n; ++i) {
        T v = sp[i];
        // A source pixel equal to key leaves the destination pixel as it was.
        dp[i] = v == key ? dp[i] : v;
    }
}

// Keyed copies of whole rectangles (rows bottom up when asked), one
// processor dispatch per rectangle. Rows of different buffers go 32 and 16
// bytes at a time; rows of one buffer may overlap and go pixel by pixel in
// order.
template <typename T, int Bytes>
__attribute__((always_inline)) inline void KeyedChunk(std::uint8_t* d, const std::uint8_t* s, T key) {
    // With the GCC vector extension, == sets all bits of each lane where the source equals the
    // key, and the blend keeps the old destination in those lanes. Both chunks are loaded before
    // the store, so this path only serves rows of two different buffers.
    typedef T V __attribute__((vector_size(Bytes)));
    V v, o;
    std::memcpy(&v, s, Bytes);
    std::memcpy(&o, d, Bytes);
    const V keep = v == key;
    o = (o & keep) | (v & ~keep);
    std::memcpy(d, &o, Bytes);
}

template <typename T>
__attribute__((always_inline)) inline void CopyKeyedApart(std::uint8_t* d, const std::uint8_t* s, int n, T key) {
    std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T), i = 0;
    // Example with 2-byte pixels and n = 27 (54 bytes): one 32-byte chunk, one 16-byte chunk, then
    // three single pixels.
    for (; i + 32 <= bytes; i += 32) KeyedChunk<T, 32>(d + i, s + i, key);
    if (i + 16 <= bytes) {
        KeyedChunk<T, 16>(d + i, s + i, key);
        i += 16;
    }
    for (; i < bytes; i += sizeof(T)) {
        T v, o;
        std::memcpy(&v, s + i, sizeof(T));
        std::memcpy(&o, d + i, sizeof(T));
        o = v == key ? o : v;
        std::memcpy(d + i, &o, sizeof(T));
    }
}

template <typename T>
__attribute__((always_inline)) inline void CopyKeyedRows(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s, std::ptrdiff_t sPitch, int w,
                   int h, bool sameBuffer, bool bottomUp, T key) {
    for (int j = 0; j < h; ++j) {
        // Bottom-up order is requested when the destination lies below the source in the same
        // buffer; it makes each source row get read before the copy writes over it.
        const int row = bottomUp ? h - 1 - j : j;
        if (sameBuffer)
            CopyKeyed<T>(d + row * dPitch, s + row * sPitch, w, key);
        else
            CopyKeyedApart<T>(d + row * dPitch, s + row * sPitch, w, key);
    }
}

#if defined(__x86_64__)
template <typename T>
__attribute__((target("avx2"))) void CopyKeyedRowsAvx2(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s,
                                                       std::ptrdiff_t sPitch, int w, int h, bool sameBuffer,
                                                       bool bottomUp, T key) {
    // Same body as CopyKeyedRows, inlined under the avx2 target, which lets the always_inline
    // helpers' loops compile to 256-bit instructions.
    CopyKeyedRows<T>(d, dPitch, s, sPitch, w, h, sameBuffer, bottomUp, key);
}

// Set during static initialisation from the processor's AVX2 support.
bool g_wideVectors = __builtin_cpu_supports("avx2");
#else
bool g_wideVectors = false;
#endif

template <typename T>
void CopyKeyedRect(std::uint8_t* d, std::ptrdiff_t dPitch, const std::uint8_t* s, std::ptrdiff_t sPitch, int w, int h,
                   bool sameBuffer, bool bottomUp, T key) {
#if defined(__x86_64__)
    if (g_wideVectors) return CopyKeyedRowsAvx2<T>(d, dPitch, s, sPitch, w, h, sameBuffer, bottomUp, key);
#endif
    CopyKeyedRows<T>(d, dPitch, s, sPitch, w, h, sameBuffer, bottomUp, key);
}

// Fills of whole rectangles, one processor dispatch per rectangle.
template <typename T>
__attribute__((always_inline)) inline void FillRows(std::uint8_t* d, std::ptrdiff_t pitch, int w, int h, T v) {
    for (int j = 0; j < h; ++j) {
        T* dp = reinterpret_cast<T*>(d + j * pitch);
        for (int i = 0; i < w; ++i) dp[i] = v;
    }
}

#if defined(__x86_64__)
template <typename T>
__attribute__((target("avx2"))) void FillRowsAvx2(std::uint8_t* d, std::ptrdiff_t pitch, int w, int h, T v) {
    FillRows<T>(d, pitch, w, h, v);
}
#endif

template <typename T>
void FillRectRows(std::uint8_t* d, std::ptrdiff_t pitch, int w, int h, T v) {
#if defined(__x86_64__)
    if (g_wideVectors) return FillRowsAvx2<T>(d, pitch, w, h, v);
#endif
    FillRows<T>(d, pitch, w, h, v);
}

}  // namespace

namespace {

// Each channel taken in place by a mask and widened to 8 bits by one high
// multiply: (c << s) * k >> 16 == c << 3 | c >> 2 (5 bits), c << 2 | c >> 4
// (6 bits). Blue is shifted to the top first, as red is in 5-6-5.
struct Widen16 {
    std::uint16_t redMask, redMul, greenMask, greenMul;
};
// For 5-6-5, red c<<11 times 264 shifted down 16 equals 8.25c, so c = 31 gives 255. Green c<<5
// times 8320 equals 4.0625c, so 63 gives 255. The 5-5-5 multipliers 528 and 16896 give 8.25c for
// red and green.
constexpr Widen16 kWiden565{0xF800, 264, 0x07E0, 8320};
constexpr Widen16 kWiden555{0x7C00, 528, 0x03E0, 16896};
constexpr std::uint16_t kBlueMul = 264;

// Converts the pixels left over by the vector loops, one at a time through ToArgb in the matching
// 16-bit format.
void Rgb16ToRgb32Tail(const std::uint16_t* in, std::uint32_t* out, std::size_t count, bool green5) {
    for (std::size_t i = 0; i < count; ++i) out[i] = ToArgb(green5 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5, in[i]);
}

#if defined(__x86_64__)
// 8 pixels a step; returns how many were converted.
std::size_t Rgb16ToRgb32Sse2(const std::uint16_t* in, std::uint32_t* out, std::size_t count, const Widen16& w) {
    const __m128i redMask = _mm_set1_epi16(static_cast<short>(w.redMask));
    const __m128i redMul = _mm_set1_epi16(static_cast<short>(w.redMul));
    const __m128i greenMask = _mm_set1_epi16(static_cast<short>(w.greenMask));
    const __m128i greenMul = _mm_set1_epi16(static_cast<short>(w.greenMul));
    const __m128i blueMul = _mm_set1_epi16(static_cast<short>(kBlueMul));
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redMask), redMul);
        const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, greenMask), greenMul);
        // Shifting left by 11 moves blue to bits 11-15 and drops the rest, so blue is widened with
        // the same 264 as 5-6-5 red.
        const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), blueMul);
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
        const __m128i ar = _mm_or_si128(r, alpha);
        // Interleaving the words puts G<<8|B in the low half and 0xFF00|R in the high half, so
        // each output pixel is 0xFFRRGGBB.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
    return i;
}

// 16 pixels a step.
__attribute__((target("avx2"))) std::size_t Rgb16ToRgb32Avx2(const std::uint16_t* in, std::uint32_t* out,
                                                              std::size_t count, const Widen16& w) {
    const __m256i redMask = _mm256_set1_epi16(static_cast<short>(w.redMask));
    const __m256i redMul = _mm256_set1_epi16(static_cast<short>(w.redMul));
    const __m256i greenMask = _mm256_set1_epi16(static_cast<short>(w.greenMask));
    const __m256i greenMul = _mm256_set1_epi16(static_cast<short>(w.greenMul));
    const __m256i blueMul = _mm256_set1_epi16(static_cast<short>(kBlueMul));
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xFF00));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        // Quarters 0, 2, 1, 3, so that the in-lane interleaves below write
        // pixels 0-7 and 8-15.
        const __m256i p =
            _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), 0xD8);
        const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), redMul);
        const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, greenMask), greenMul);
        const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), blueMul);
        const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
        const __m256i ar = _mm256_or_si256(r, alpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_unpacklo_epi16(gb, ar));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_unpackhi_epi16(gb, ar));
    }
    return i;
}
#endif

}  // namespace

// AVX2 converts whole groups of 16, SSE2 whole groups of 8 from the rest, and the tail the last
// few; a count of 45 splits as 32, 8 and 5. Off x86-64, every pixel goes through the tail.
void Rgb16ToRgb32(const std::uint16_t* in, std::uint32_t* out, std::size_t count, bool green5) {
    std::size_t done = 0;
#if defined(__x86_64__)
    const Widen16& w = green5 ? kWiden555 : kWiden565;
    if (g_wideVectors) done = Rgb16ToRgb32Avx2(in, out, count, w);
    done += Rgb16ToRgb32Sse2(in + done, out + done, count - done, w);
#endif
    Rgb16ToRgb32Tail(in + done, out + done, count - done, green5);
}

bool UseWideVectors(bool on) {
#if defined(__x86_64__)
    // AVX2 is switched on only if the processor has it. The return value is the resulting setting,
    // which is always false off x86-64.
    g_wideVectors = on && __builtin_cpu_supports("avx2");
#else
    (void)on;
#endif
    return g_wideVectors;
}

bool WideVectors() { return g_wideVectors; }

void CopyRect(PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, const RECT& sr, bool keyed,
              std::uint32_t key) {
    const int bpp = src.Bpp();
    const int w = sr.right - sr.left, h = sr.bottom - sr.top;
    // Empty rectangles, or buffers with different pixel sizes, copy nothing. Neither rectangle is
    // clipped, so the caller must keep both inside their buffers.
    if (w <= 0 || h <= 0 || bpp != dst.Bpp()) return;
    // Bottom-up row order applies only within one buffer, when the destination starts lower than
    // the source.
    const bool overlap = &dst == &src && dy > sr.top;
    // Keyed 2- and 4-byte copies take the whole-rectangle vector path; keyed 1- and 3-byte copies
    // and all plain copies go row by row below.
    if (keyed && (bpp == 2 || bpp == 4)) {
        std::uint8_t* d = dst.Row(dy) + dx * bpp;
        const std::uint8_t* s = src.Row(sr.top) + sr.left * bpp;
        if (bpp == 2)
            CopyKeyedRect<std::uint16_t>(d, dst.Pitch(), s, src.Pitch(), w, h, &dst == &src, overlap,
                                         static_cast<std::uint16_t>(key));
        else
            CopyKeyedRect<std::uint32_t>(d, dst.Pitch(), s, src.Pitch(), w, h, &dst == &src, overlap, key);
        return;
    }
    for (int j = 0; j < h; ++j) {
        int row = overlap ? h - 1 - j : j;
        std::uint8_t* d = dst.Row(dy + row) + dx * bpp;
        const std::uint8_t* s = src.Row(sr.top + row) + sr.left * bpp;
        if (!keyed) {
            // memmove allows source and destination to overlap within a row.
            std::memmove(d, s, static_cast<std::size_t>(w) * bpp);
            continue;
        }
        switch (bpp) {
        case 1: CopyKeyed<std::uint8_t>(d, s, w, static_cast<std::uint8_t>(key)); break;
        default:
            for (int i = 0; i < w; ++i) {
                std::uint32_t v = src.Get(sr.left + i, sr.top + row);
                // Get returns a 3-byte pixel as 24 bits, so only the key's low 24 bits are
                // compared.
                if (v != (key & 0xFFFFFF)) dst.Set(dx + i, dy + row, v);
            }
        }
    }
}

void StretchRect(PixelBuffer& dst, const RECT& dr, const PixelBuffer& src, const RECT& sr, bool keyed,
                 std::uint32_t key) {
    // Sampling is nearest-neighbour. A reversed destination or source rectangle (right < left)
    // mirrors the image, and reversing both cancels out.
    const int dw = std::abs(dr.right - dr.left), dh = std::abs(dr.bottom - dr.top);
    const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    const int dx0 = std::min(dr.left, dr.right), dy0 = std::min(dr.top, dr.bottom);
    const bool flipX = (dr.right < dr.left) != (sw < 0), flipY = (dr.bottom < dr.top) != (sh < 0);
    const int sx0 = std::min(sr.left, sr.right), sy0 = std::min(sr.top, sr.bottom);
    const int asw = std::abs(sw), ash = std::abs(sh);
    for (int j = 0; j < dh; ++j) {
        int y = dy0 + j;
        // Pixels outside the destination or the source are skipped one by one; the rectangles
        // themselves are not clipped.
        if (y < 0 || y >= dst.Height()) continue;
        // Scaling is done in 64 bits so j * ash cannot overflow; with dh = 4 and ash = 2, rows 0,
        // 0, 1, 1 are sampled.
        int sj = static_cast<int>(static_cast<long long>(j) * ash / dh);
        int syy = sy0 + (flipY ? ash - 1 - sj : sj);
        if (syy < 0 || syy >= src.Height()) continue;
        for (int i = 0; i < dw; ++i) {
            int x = dx0 + i;
            if (x < 0 || x >= dst.Width()) continue;
            int si = static_cast<int>(static_cast<long long>(i) * asw / dw);
            int sxx = sx0 + (flipX ? asw - 1 - si : si);
            if (sxx < 0 || sxx >= src.Width()) continue;
            std::uint32_t v = src.Get(sxx, syy);
            if (keyed && v == key) continue;
            dst.Set(x, y, v);
        }
    }
}

// r is taken by value, so clipping does not change the caller's rectangle.
void FillRect(PixelBuffer& dst, RECT r, std::uint32_t pixel) {
    if (!ClipToBuffer(dst, r)) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::uint8_t* d = dst.Row(r.top) + r.left * dst.Bpp();
    switch (dst.Bpp()) {
    case 2: FillRectRows<std::uint16_t>(d, dst.Pitch(), w, h, static_cast<std::uint16_t>(pixel)); return;
    case 4: FillRectRows<std::uint32_t>(d, dst.Pitch(), w, h, pixel); return;
    default: break;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* row = dst.Row(y) + r.left * dst.Bpp();
        // 8-bit rows are filled with memset; 3-byte pixels go through Set one at a time.
        if (dst.Bpp() == 1) std::memset(row, static_cast<int>(pixel & 0xFF), w);
        else
            for (int i = 0; i < w; ++i) dst.Set(r.left + i, y, pixel);
    }
}

}  // namespace platform::gfx
