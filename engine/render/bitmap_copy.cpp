/*
 * Loads bitmap files into renderer surfaces and sets up the colour data tied to them: pixel copies
 * with optional per-cell mirroring, a byte map from pixels back to palette indices, palettes and
 * the transparent colour. CopyBitmap loads the file and hands its pixels to CopyBitmapPixels. It
 * then records the size, mirror cells and file name on the surface, which DDReloadBitmap later
 * reuses, and rebuilds or drops the index map. CopyBitmapPixels picks a path by depth: an 8-bit
 * byte copy, a 16-bit conversion that keeps the transmit colour distinct, or a mask-driven copy
 * for the rest. Row converters come in a plain and an AVX2 build, each picked once into a
 * function-local static; the 16-bit conversion reads TransmitPixel, which the DDSetTransmit
 * overloads write.
 */
#include "engine/render/bitmap_copy.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/blit.h"
#include "engine/render/lanes.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "platform/gfx/bitmap_file.h"
#include "platform/sys/text.h"

namespace {

// Only used to turn file names into UTF-8 for log lines; a null name logs as empty text.
std::string Utf8(const char* cp932) { return platform::Cp932ToUtf8(cp932 ? cp932 : ""); }

// Target column (or row) of a source column in mirrored cells; the same
// index without cells.
inline int Mirrored(int i, int cell) { return cell ? cell * (i / cell + 1) - (i % cell) - 1 : i; }

// c * maximum / 255 for a byte c, without a division.
inline std::uint32_t Scale(std::uint32_t c, std::uint32_t max) { return (c * max * 257 + 257) >> 16; }

// One row of 24- or 32-bit bitmap pixels as 16-bit pixels: the file transmit
// colour becomes TransmitPixel, and any other colour that would land on it is
// moved by one so that it stays visible. Branch-free so that it vectorises.
struct Convert16 {
    // Channel maxima and shifts of the 16-bit surface; Scale maps a byte onto a field, e.g. c =
    // 128 with max 31 gives (128*31*257+257)>>16 = 15, the same as 128*31/255 truncated.
    std::uint32_t rMax, gMax, bMax, rShift, gShift, bShift;
    // key is the file's transmit colour packed as blue | green<<8 | red<<16, matching how Pixel
    // combines the raw bytes; transmit is the 16-bit transparent pixel; blueMask is the blue field
    // at its place.
    std::uint32_t key, transmit, blueMask;

    // Mirrored columns: a column mapped outside the surface ends the row.
    template <int Step>
    void MirroredRow(std::uint16_t* dst, const std::uint8_t* src, int n, const int* columns, int surfaceWidth) const {
        for (int x = 0; x < n; ++x) {
            // columns[x] comes from Mirrored, e.g. cell 4 sends columns 4..7 to 7..4.
            if (columns[x] >= surfaceWidth) break;
            dst[columns[x]] = Pixel(src + x * Step);
        }
    }
    std::uint16_t Pixel(const std::uint8_t* p) const {
        // Bitmap bytes come in blue, green, red order.
        const std::uint32_t b = p[0], g = p[1], r = p[2];
        std::uint32_t v = Scale(b, bMax) << bShift | Scale(g, gMax) << gShift | Scale(r, rMax) << rShift;
        // When blue sits in the lowest bits (shift 0), adding one raises blue without carrying
        // into green; a full blue field is lowered instead so no carry can occur.
        const std::uint32_t nudged = (v & blueMask) == blueMask ? v - 1 : v + 1;
        // Only a colour that converts exactly onto the transparent pixel is shifted, so ordinary
        // colours keep their value.
        v = v == transmit ? nudged : v;
        // The key test comes last so that the file's own transmit colour always ends up
        // transparent, even after a nudge.
        v = (b | g << 8 | r << 16) == key ? transmit : v;
        return static_cast<std::uint16_t>(v);
    }
};

// Whole rows: one loop, built plain and for AVX2; the build is chosen once
// through a function pointer.
template <int Step>
[[gnu::always_inline]] inline void ConvertRowBody(const Convert16& c, std::uint16_t* __restrict dst,
                                                  const std::uint8_t* __restrict src, int n) {
    // __restrict on both rows tells the compiler they do not overlap, which lets it vectorise this
    // loop.
    for (int x = 0; x < n; ++x) dst[x] = c.Pixel(src + x * Step);
}

using ConvertRowFn = void (*)(const Convert16&, std::uint16_t* __restrict, const std::uint8_t* __restrict, int);

// Plain builds for CPUs without AVX2; step 3 reads 24-bit pixels, step 4 skips the fourth byte of
// 32-bit pixels.
void ConvertRow24Plain(const Convert16& c, std::uint16_t* __restrict dst, const std::uint8_t* __restrict src, int n) {
    ConvertRowBody<3>(c, dst, src, n);
}
void ConvertRow32Plain(const Convert16& c, std::uint16_t* __restrict dst, const std::uint8_t* __restrict src, int n) {
    ConvertRowBody<4>(c, dst, src, n);
}

#if defined(__x86_64__)
// Per 32-bit lane the same sum as Scale: mul holds max*257 and round holds 257, so c = 255, max =
// 31 gives 31 in each lane.
__attribute__((target("avx2"))) inline __m256i ScaleAvx2(__m256i v, __m256i mul, __m256i round) {
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(v, mul), round), 16);
}

// Eight 24-bit pixels at a time: each pixel's three bytes into a 32-bit lane,
// then the same arithmetic as Convert16::Pixel. Reads stay inside the row.
__attribute__((target("avx2"))) void ConvertRow24Avx2(const Convert16& c, std::uint16_t* __restrict dst,
                                                       const std::uint8_t* __restrict src, int n) {
    // Within each 128-bit half, bytes 0..11 (four pixels) go to four lanes; index -1 makes shuffle
    // write zero, so each lane's top byte is clear.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                            -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i byteMask = _mm256_set1_epi32(0xFF), round = _mm256_set1_epi32(257), one = _mm256_set1_epi32(1);
    const __m256i rMul = _mm256_set1_epi32(static_cast<int>(c.rMax * 257));
    const __m256i gMul = _mm256_set1_epi32(static_cast<int>(c.gMax * 257));
    const __m256i bMul = _mm256_set1_epi32(static_cast<int>(c.bMax * 257));
    const __m128i rShift = _mm_cvtsi32_si128(static_cast<int>(c.rShift));
    const __m128i gShift = _mm_cvtsi32_si128(static_cast<int>(c.gShift));
    const __m128i bShift = _mm_cvtsi32_si128(static_cast<int>(c.bShift));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(c.key));
    const __m256i transmit = _mm256_set1_epi32(static_cast<int>(c.transmit));
    const __m256i blueMask = _mm256_set1_epi32(static_cast<int>(c.blueMask));
    int x = 0;
    // The two loads read bytes 3x up to 3x+28, so this keeps them inside a row of 3n bytes: with n
    // = 10 pixels 0..7 go here and 8..9 to the tail; with n = 9 all go to the tail.
    for (; 3 * x + 28 <= 3 * n; x += 8) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        // The shuffle cannot cross halves, so the high half is loaded from byte 12 to start
        // exactly at pixel 4.
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x + 12));
        const __m256i bgr = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), spread);
        const __m256i b = _mm256_and_si256(bgr, byteMask);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(bgr, 8), byteMask);
        // Red needs no mask because the shuffle already zeroed the top byte.
        const __m256i r = _mm256_srli_epi32(bgr, 16);
        __m256i v = _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi32(ScaleAvx2(b, bMul, round), bShift),
                                                    _mm256_sll_epi32(ScaleAvx2(g, gMul, round), gShift)),
                                    _mm256_sll_epi32(ScaleAvx2(r, rMul, round), rShift));
        // cmpeq yields all-ones lanes, which blendv uses as a per-lane select, replacing the
        // branch in Pixel.
        const __m256i blueFull = _mm256_cmpeq_epi32(_mm256_and_si256(v, blueMask), blueMask);
        const __m256i nudged = _mm256_blendv_epi8(_mm256_add_epi32(v, one), _mm256_sub_epi32(v, one), blueFull);
        v = _mm256_blendv_epi8(v, nudged, _mm256_cmpeq_epi32(v, transmit));
        // bgr holds blue | green<<8 | red<<16 per lane, the same packing as key.
        v = _mm256_blendv_epi8(v, transmit, _mm256_cmpeq_epi32(bgr, key));
        // packus packs within each half, so the 64-bit quads are pixels 0..3, 0..3, 4..7, 4..7;
        // 0x08 selects quads 0 and 2 into the low half, giving pixels 0..7 in order. Values
        // already fit 16 bits, so saturation changes nothing.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm256_castsi256_si128(packed));
    }
    // Leftover pixels use the scalar conversion, giving identical results.
    for (; x < n; ++x) dst[x] = c.Pixel(src + x * 3);
}
#endif

#if defined(__x86_64__)
// The 32-bit row keeps the generic body, built here for AVX2 so the compiler can vectorise it with
// wider registers.
__attribute__((target("avx2"))) void ConvertRow32Avx2(const Convert16& c, std::uint16_t* __restrict dst,
                                                       const std::uint8_t* __restrict src, int n) {
    ConvertRowBody<4>(c, dst, src, n);
}
#endif

ConvertRowFn PickConvertRow24() {
#if defined(__x86_64__)
    // The AVX2 build is returned only when engine::lanes::Wide() reports true; non-x86-64 builds
    // always get the plain one.
    if (engine::lanes::Wide()) return ConvertRow24Avx2;
#endif
    return ConvertRow24Plain;
}

ConvertRowFn PickConvertRow32() {
#if defined(__x86_64__)
    if (engine::lanes::Wide()) return ConvertRow32Avx2;
#endif
    return ConvertRow32Plain;
}

// The pixel value that a GDI copy writes for a colour, by the surface's masks.
struct GdiPacker {
    DWORD masks[3];
    int shifts[3], bits[3];
    explicit GdiPacker(const DDPIXELFORMAT& pf) : masks{pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask} {
        for (int i = 0; i < 3; ++i) {
            // A field's shift is the position of its lowest set bit; an absent field gets shift 0
            // and 0 bits, so Pack leaves it out.
            shifts[i] = masks[i] ? __builtin_ctz(masks[i]) : 0;
            bits[i] = __builtin_popcount(masks[i]);
        }
    }
    std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) const {
        std::uint32_t c[3] = {r, g, b}, v = 0;
        for (int i = 0; i < 3; ++i)
            if (bits[i]) v |= ((c[i] >> (8 - std::min(bits[i], 8))) << shifts[i]) & masks[i];
        return v;
    }
};

// Bitmap pixels (blue, green, red bytes) as 32-bit pixels of the surface.
struct RowShifts {
    std::uint32_t r, g, b;
};

template <int Step>
[[gnu::always_inline]] inline void ExpandRowBody(const RowShifts& s, std::uint32_t* __restrict dst,
                                                 const std::uint8_t* __restrict src, int n) {
    // Writes red, green and blue bytes to their surface shifts; any other bits of the pixel stay
    // zero.
    for (int x = 0; x < n; ++x)
        dst[x] = std::uint32_t{src[x * Step + 2]} << s.r | std::uint32_t{src[x * Step + 1]} << s.g |
                 std::uint32_t{src[x * Step]} << s.b;
}

using ExpandRowFn = void (*)(const RowShifts&, std::uint32_t* __restrict, const std::uint8_t* __restrict, int);

template <int Step>
void ExpandRowPlain(const RowShifts& s, std::uint32_t* __restrict dst, const std::uint8_t* __restrict src, int n) {
    ExpandRowBody<Step>(s, dst, src, n);
}

#if defined(__x86_64__)
template <int Step>
__attribute__((target("avx2"))) void ExpandRowAvx2(const RowShifts& s, std::uint32_t* __restrict dst,
                                                    const std::uint8_t* __restrict src, int n) {
    ExpandRowBody<Step>(s, dst, src, n);
}
#endif

template <int Step>
ExpandRowFn PickExpandRow() {
#if defined(__x86_64__)
    // Same choice as the 16-bit converters, one function per step width.
    if (engine::lanes::Wide()) return ExpandRowAvx2<Step>;
#endif
    return ExpandRowPlain<Step>;
}

// The GDI copy: the bitmap drawn whole, or cell by cell mirrored (cells that
// do not fit completely are left out).
void GdiCopy(const DDSURFACEDESC2& desc, std::uint8_t* bits, const platform::gfx::BitmapImage& img, int cw, int ch) {
    const int bpp = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
    const int sw = static_cast<int>(desc.dwWidth), sh = static_cast<int>(desc.dwHeight);
    const GdiPacker pack(desc.ddpfPixelFormat);
    // Writes one pixel, dropping any outside the surface; depths other than 8, 16, 24 and 32 write
    // nothing.
    auto put = [&](int x, int y, std::uint32_t v) {
        if (x < 0 || y < 0 || x >= sw || y >= sh) return;
        std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(y) * desc.lPitch + x * (bpp / 8);
        if (bpp == 32) std::memcpy(p, &v, 4);
        else if (bpp == 16) { std::uint16_t s = static_cast<std::uint16_t>(v); std::memcpy(p, &s, 2); }
        else if (bpp == 24) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; p[2] = (v >> 16) & 0xFF; }
        else if (bpp == 8) p[0] = static_cast<std::uint8_t>(v);
    };
    // A zero cell size makes the whole image one cell, so that axis is copied unflipped.
    const int cellW = cw ? cw : img.width, cellH = ch ? ch : img.height;
    // Integer division drops partial cells, e.g. width 100 with cells of 32 copies three cells and
    // leaves 4 columns unwritten.
    const int cellsX = img.width / cellW, cellsY = img.height / cellH;
    const bool flipX = cw != 0, flipY = ch != 0;
    // The fast path needs a 32-bit surface, no mirroring and a direct-colour source, since the
    // expanders read raw bytes rather than palette colours.
    if (bpp == 32 && !flipX && !flipY && img.bitsPerPixel != 8) {
        // The common whole copy, row by row.
        const int w = std::min(img.width, sw), h = std::min(img.height, sh);
        const RowShifts shifts{static_cast<std::uint32_t>(pack.shifts[0]), static_cast<std::uint32_t>(pack.shifts[1]),
                               static_cast<std::uint32_t>(pack.shifts[2])};
        // Statics pick the builds on the first call only.
        static const ExpandRowFn expand24 = PickExpandRow<3>(), expand32 = PickExpandRow<4>();
        const ExpandRowFn expand = img.bitsPerPixel == 24 ? expand24 : expand32;
        for (int y = 0; y < h; ++y) {
            auto* d = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(y) * desc.lPitch);
            // Rows are taken top down through TopRow, so surface row y gets image row y.
            expand(shifts, d, img.TopRow(y), w);
        }
        return;
    }
    for (int cy = 0; cy < cellsY; ++cy) {
        for (int cx = 0; cx < cellsX; ++cx) {
            const int x0 = cx * cellW, y0 = cy * cellH;
            for (int j = 0; j < cellH; ++j) {
                for (int i = 0; i < cellW; ++i) {
                    // Argb gives red in bits 16..23, green in 8..15 and blue in 0..7, unpacked
                    // here for Pack.
                    std::uint32_t c = img.Argb(x0 + i, y0 + j);
                    std::uint32_t v = pack.Pack((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
                    // Flipping inside a cell matches Mirrored: with cellW 4, i = 0 lands on x0 +
                    // 3.
                    put(x0 + (flipX ? cellW - 1 - i : i), y0 + (flipY ? cellH - 1 - j : j), v);
                }
            }
        }
    }
}

}  // namespace

bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int depth, int indexMap, int mirrorWidth, int mirrorHeight) {
    // Returns true without work when lpDTCon is set or there is no file name.
    if (lpDTCon || !file || !file[0]) return true;
    if (!sd || !sd->lpDD) return false;
    platform::gfx::BitmapImage img;
    if (!platform::gfx::LoadBitmapFile(file, img)) return false;
    // Copies before the size fields are updated: the 8-bit path compares the surface's recorded
    // size with the bitmap and copies nothing on a mismatch.
    CopyBitmapPixels(sd, img, file, depth, mirrorWidth, mirrorHeight);
    sd->nWidth = img.width;
    sd->nHeight = img.height;
    sd->nMirrorWidth = mirrorWidth;
    sd->nMirrorHeight = mirrorHeight;
    // The stored name and mirror sizes let DDReloadBitmap repeat this call later.
    DDCopyName(sd->szFileName, file);
    // An 8-bit copy or no request means no index map, and any old one is freed.
    if (!indexMap || depth == 8) {
        delete[] sd->lpDD->lpIndexMap;
        sd->lpDD->lpIndexMap = nullptr;
        return true;
    }
    return DDBuildIndexMap(&sd->lpDD->lpIndexMap, sd) != 0;
}

void CopyBitmapPixels(DDSURFACEDATA* sd, const platform::gfx::BitmapImage& img, const char* file, int depth,
                      int mirrorWidth, int mirrorHeight) {
    DDSURFACEDESC2 desc;
    void* bits = nullptr;
    if (depth == 8) {
        // For 8 bits the pitch is in bytes, one byte per pixel.
        if (DDLock(sd, &desc, &bits, depth)) {
            if (sd->nWidth != img.width || sd->nHeight != img.height) {
                EcLogF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", Utf8(file).c_str(), sd->nWidth, sd->nHeight,
                       img.width, img.height);
            } else {
                std::uint8_t* out = static_cast<std::uint8_t*>(bits);
                // Rows are cut at the image's stride.
                const int w = std::min(img.width, img.stride);
                for (int y = 0; y < img.height; ++y) {
                    int ty = Mirrored(y, mirrorHeight);
                    // Rows mapped past the surface end the copy; columns are cut the same way at
                    // 437.
                    if (ty >= sd->nHeight) break;
                    const std::uint8_t* src = img.TopRow(y);
                    for (int x = 0; x < w; ++x) {
                        int tx = Mirrored(x, mirrorWidth);
                        if (tx >= sd->nWidth) break;
                        out[tx + ty * desc.lPitch] = src[x];
                    }
                }
            }
            sd->lpDD->lpSurface->Unlock(nullptr);
        }
    } else if (depth == 16 && (img.bitsPerPixel == 24 || img.bitsPerPixel == 32)) {
        if (DDLock(sd, &desc, &bits, depth)) {
            const CHANNELDATA& c = SurfaceChannels;
            // The file's transmit colour comes from lpDDCon, or a zero triple without it.
            const RGBTRIPLE& ft = lpDDCon ? lpDDCon->FileTransmit : RGBTRIPLE{};
            auto u = [](int v) { return static_cast<std::uint32_t>(v); };
            // The key is packed in the same byte order that Pixel compares against; blueMask is
            // nBMax << nBShift.
            const Convert16 convert{u(c.nRMax), u(c.nGMax), u(c.nBMax), u(c.nRShift), u(c.nGShift), u(c.nBShift),
                                    u(ft.rgbtBlue | ft.rgbtGreen << 8 | ft.rgbtRed << 16), TransmitPixel & 0xFFFF,
                                    u(c.nBMax << c.nBShift)};
            // lPitch counts bytes, so halving it gives a pitch in 16-bit pixels.
            const int pitch = desc.lPitch / 2;
            const int sw = static_cast<int>(desc.dwWidth), sh = static_cast<int>(desc.dwHeight);
            const int w = std::min(img.width, sw);
            std::vector<int> columns;
            // Mirrored columns are worked out once per image rather than once per row.
            if (mirrorWidth) {
                columns.resize(img.width);
                for (int x = 0; x < img.width; ++x) columns[x] = Mirrored(x, mirrorWidth);
            }
            static const ConvertRowFn convert24 = PickConvertRow24(), convert32 = PickConvertRow32();
            for (int y = 0; y < img.height; ++y) {
                int ty = Mirrored(y, mirrorHeight);
                if (ty >= sh) break;
                std::uint16_t* dst = static_cast<std::uint16_t*>(bits) + ty * pitch;
                const std::uint8_t* src = img.TopRow(y);
                // Mirrored rows take the whole image width and rely on MirroredRow to stop at the
                // surface edge; unmirrored rows are cut to w in advance.
                if (mirrorWidth && img.bitsPerPixel == 24)
                    convert.MirroredRow<3>(dst, src, img.width, columns.data(), sw);
                else if (mirrorWidth)
                    convert.MirroredRow<4>(dst, src, img.width, columns.data(), sw);
                else
                    (img.bitsPerPixel == 24 ? convert24 : convert32)(convert, dst, src, w);
            }
            sd->lpDD->lpSurface->Unlock(nullptr);
        }
    } else {
        // Every other depth, and 16-bit surfaces fed by 8-bit bitmaps, go through the mask-driven
        // copy on a direct lock.
        IDirectDrawSurface7* surface = sd->lpDD->lpSurface;
        if (surface && SUCCEEDED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
            GdiCopy(desc, static_cast<std::uint8_t*>(desc.lpSurface), img, mirrorWidth, mirrorHeight);
            surface->Unlock(nullptr);
        }
    }
}

bool CreateMirror(DDSURFACEDATA* target, DDSURFACEDATA* source, int cellWidth, int cellHeight) {
    // Only works with lpDTCon set, and only for horizontal cells; any other case returns true
    // untouched.
    if (!lpDTCon || cellWidth == 0 || cellHeight != 0) return true;
    // The target is cleared to the texture clear colour, then the previous render target is put
    // back.
    if (DDSetRenderTarget(0, target)) {
        lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, static_cast<D3DCOLOR>(lpDTCon->nTextureClear), 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    }
    // Each whole cell is blitted from its right edge with a negative width, e.g. cellWidth 32, k =
    // 1 writes x 32..63 from source x 64 with width -32.
    for (int k = 0; k < source->nWidth / cellWidth; ++k)
        DDStretchBlt(target, k * cellWidth, 0, cellWidth, source->nHeight, source, (k + 1) * cellWidth, 0, -cellWidth,
                     source->nHeight, 0);
    return true;
}

bool DDReloadBitmap(DDSURFACEDATA* sd, int depth) {
    if (lpDTCon) return true;
    // The reload rebuilds an index map only if the surface had one.
    const int hadMap = sd->lpDD && sd->lpDD->lpIndexMap ? 1 : 0;
    return CopyBitmap(sd, sd->szFileName, depth, hadMap, sd->nMirrorWidth, sd->nMirrorHeight);
}

int DDBuildIndexMap(BYTE** map, DDSURFACEDATA* sd) {
    cSurfaceLock lock;
    // A failed lock calls MemoryErrorQuit and reports 0.
    if (!lock.Lock(sd)) {
        MemoryErrorQuit();
        return 0;
    }
    const DDSURFACEDATA* locked = lock.Surface();
    const int pitch = lock.Pitch(), w = lock.Width(), h = lock.Height();
    delete[] *map;
    *map = new BYTE[static_cast<std::size_t>(std::max(locked->nHeight, h)) * pitch]();
    BYTE* out = *map;
    const CHANNELDATA& c = SurfaceChannels;
    if (lock.Bpp() == 16) {
        // Each pixel value is looked up once: -1 = no entry, -2 = not yet known.
        std::vector<std::int16_t> known(65536, -2);
        // With colour keying, a zero pixel gets index 0 and skips the palette search.
        const bool keyed = lpDTCon && locked->lpDT && locked->lpDT->bColorKey;
        for (int y = 0; y < h; ++y) {
            const std::uint16_t* row = lock.Bits16() + y * pitch;
            for (int x = 0; x < w; ++x) {
                std::uint16_t p = row[x];
                if (keyed && p == 0) {
                    out[y * pitch + x] = 0;
                    continue;
                }
                // The memo covers every 16-bit value, so each distinct pixel searches the palette
                // at most once.
                std::int16_t& k = known[p];
                if (k == -2) {
                    k = -1;
                    // The first matching palette index wins.
                    for (int i = 0; i < 256; ++i) {
                        const PALETTEENTRY& e = PaletteTable[i];
                        bool match;
                        if (lpDTCon) {
                            // Each field is widened to 0..255 and compared exactly, e.g. a 5-bit
                            // red of 16 gives 16*255/31 = 131.
                            match = e.peRed == ((p >> c.nRShift) & c.nRMax) * 255 / c.nRMax &&
                                    e.peGreen == ((p >> c.nGShift) & c.nGMax) * 255 / c.nGMax &&
                                    e.peBlue == ((p >> c.nBShift) & c.nBMax) * 255 / c.nBMax;
                        } else {
                            match = DDPalToRGB16(e) == p;
                        }
                        if (match) {
                            k = static_cast<std::int16_t>(i);
                            break;
                        }
                    }
                }
                if (k >= 0) out[y * pitch + x] = static_cast<BYTE>(k);
            }
        }
    } else if (lock.Bpp() == 32) {
        std::unordered_map<std::uint32_t, int> first;
        // Filled from 255 down so a lower index overwrites a higher one, making duplicate colours
        // resolve to the lowest index as in the 16-bit search.
        for (int i = 255; i >= 0; --i) {
            const PALETTEENTRY& e = PaletteTable[i];
            first[static_cast<std::uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue] = i;
        }
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = lock.Bits32() + y * pitch;
            for (int x = 0; x < w; ++x) {
                // The top byte of a 32-bit pixel is ignored.
                auto it = first.find(row[x] & 0xFFFFFF);
                if (it != first.end()) out[y * pitch + x] = static_cast<BYTE>(it->second);
            }
        }
    }
    return 1;
}

// The third parameter is ignored.
bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int) {
    platform::gfx::BitmapImage img;
    if (!platform::gfx::LoadBitmapFile(file ? file : "", img)) return false;
    // The palette is filled only from an 8-bit file, under lpDTCon or an 8-bit display; otherwise
    // the caller's entries are used as passed.
    if (img.bitsPerPixel == 8 && (lpDTCon || DDSet.nBpp == 8)) {
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD& q = img.colors[i];
            // Under lpDTCon every flag byte is 255; otherwise entries 10..245 get PC_RESERVED and
            // the rest PC_EXPLICIT.
            BYTE flags = lpDTCon ? 255 : (i >= 10 && i <= 245 ? PC_RESERVED : PC_EXPLICIT);
            palette[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, flags};
        }
    }
    if (DDSet.nBpp == 8) {
        if (lpDDCon && lpDDPalette) lpDDPalette->SetEntries(0, 0, 256, palette);
    } else if (DDSet.nBpp == 16 || DDSet.nBpp == 24 || DDSet.nBpp == 32) {
        DDSURFACEDATA picture;
        // At higher depths the file is loaded as a surface and handed with the palette to
        // DDSetPalette_UnPal; the surface is released whether or not it was created.
        if (DDCreateSurfaceFromFile(&picture, file, 0, DDSet.nBpp, 1, 1, nullptr, 0, 0, 0, 0) == DDRESULT_OK)
            DDSetPalette_UnPal(palette, &picture);
        DDReleaseSurface(&picture);
    }
    return true;
}

int DDSetTransmit(const char* file) {
    DDSURFACEDATA picture;
    // The transparent colour is read from the first pixel of the loaded picture.
    int code = DDCreateSurfaceFromFile(&picture, file, 0, DDSet.nBpp, 1, 1, nullptr, 0, 0, 0, 0);
    if (!DDCheckError(code)) {
        EcLogF("%s 作成失敗！", Utf8(file).c_str());
        DDReleaseSurface(&picture);
        return 0;
    }
    int result = 1;
    {
        cSurfaceLock lock;
        if (!lock.Lock(&picture)) {
            EcLog("Lock 失敗！");
            DDReleaseSurface(&picture);
            return 0;
        }
        const CHANNELDATA& c = SurfaceChannels;
        if (lpDTCon && DDSet.nBpp == 16) {
            std::uint16_t p = lock.Bits16()[0];
            TransmitPixel = p;
            // The file is loaded again to take palette entry 0 of an 8-bit file as FileTransmit.
            platform::gfx::BitmapImage img;
            if (!platform::gfx::LoadBitmapFile(file, img)) {
                result = 0;
            } else {
                if (img.bitsPerPixel == 8)
                    lpDTCon->FileTransmit = RGBTRIPLE{img.colors[0].rgbBlue, img.colors[0].rgbGreen,
                                                      img.colors[0].rgbRed};
                // Raw field values are passed, not bytes; the channel overload masks and shifts
                // them back, so wTransmit_16 rebuilds the same field values.
                DDSetTransmit(static_cast<BYTE>((p >> c.nRShift) & c.nRMax), static_cast<BYTE>((p >> c.nGShift) & c.nGMax),
                              static_cast<BYTE>((p >> c.nBShift) & c.nBMax));
                EcLogF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
            }
        } else if (lpDTCon && DDSet.nBpp == 32) {
            std::uint32_t p = lock.Bits32()[0];
            // The 32-bit pixel splits into red, green and blue bytes from bit 16 down.
            DDSetTransmit(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
        } else if (!lpDTCon) {
            if (DDSet.nBpp == 8) {
                // Without lpDTCon the first pixel is taken as-is at each depth; 32 bits also
                // stores its bytes in lpDDCon->Transmit.
                TransmitPixel = lock.Bits8()[0];
            } else if (DDSet.nBpp == 16) {
                TransmitPixel = lock.Bits16()[0];
            } else if (DDSet.nBpp == 32) {
                std::uint32_t p = lock.Bits32()[0];
                TransmitPixel = p;
                if (lpDDCon)
                    lpDDCon->Transmit = RGBTRIPLE{static_cast<BYTE>(p), static_cast<BYTE>(p >> 8),
                                                  static_cast<BYTE>(p >> 16)};
            }
        }
    }
    DDReleaseSurface(&picture);
    return result;
}

void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue) {
    const CHANNELDATA& c = SurfaceChannels;
    if (lpDTCon) {
        DTCONDATA& dt = *lpDTCon;
        // RGBTRIPLE holds blue, green, red in that order.
        dt.rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
        EcLogF("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = "
               "%d,lpDTCon->rgbTransmit.rgbtBlue = %d",
               cbRed, cbGreen, cbBlue);
        if (DDSet.nBpp == 16) {
            dt.nTextureClear = 0;
            dt.nTransmitColor = static_cast<int>(D3DCOLOR_ARGB(255, cbRed, cbGreen, cbBlue));
            dt.wClear_16 = 0;
            // Inputs are masked, not scaled, and the alpha field's lowest bit is set when an alpha
            // field exists.
            dt.wTransmit_16 = static_cast<WORD>((cbBlue & c.nBMax) << c.nBShift | (cbGreen & c.nGMax) << c.nGShift |
                                                (cbRed & c.nRMax) << c.nRShift | (c.nAMax & 1) << c.nAShift);
        } else if (DDSet.nBpp == 32) {
            dt.nTransmitColor = static_cast<int>(D3DCOLOR_ARGB(255, cbRed, cbGreen, cbBlue));
            dt.nTextureClear = 0;
            dt.wClear_16 = 0;
            dt.wTransmit_16 = 0;
            TransmitPixel = static_cast<std::uint32_t>(dt.nTextureClear);
        }
        return;
    }
    if (DDSet.nBpp == 16) {
        // Each byte is scaled onto its field: with 5-6-5 fields at shifts 11, 5, 0, (255, 128, 0)
        // gives 31<<11 | 31<<5 = 64480.
        TransmitPixel = ((cbGreen * c.nGMax / 255) << c.nGShift | (cbBlue * c.nBMax / 255) << c.nBShift |
                         (cbRed * c.nRMax / 255) << c.nRShift) &
                        0xFFFF;
        EcLog("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
        // Widens each field back to 0..255 for the debug box; a zero maximum gives 0 instead of
        // dividing by zero.
        auto back = [&](int shift, int max) { return max ? static_cast<int>((TransmitPixel >> shift) & max) * 255 / max : 0; };
        DebugErrBoxF("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(TransmitPixel), cbRed, cbGreen,
                     cbBlue, back(c.nRShift, c.nRMax), back(c.nGShift, c.nGMax), back(c.nBShift, c.nBMax));
    } else if (DDSet.nBpp == 32) {
        // Packs as 0x00RRGGBB.
        TransmitPixel = static_cast<std::uint32_t>(cbRed) * 65536 + cbGreen * 256 + cbBlue;
        if (lpDDCon) lpDDCon->Transmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
    }
}
