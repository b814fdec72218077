/*
 * Holds the project palette and the choice of transparent and mask indices, and covers the
 * lifetime and pixel reading of cMemDC images. The pixels of an image live in pixels_ and those of
 * its mask in maskPixels_, with bits and maskBits pointing into them; the GDI context and bitmap
 * made beside them are only selected and released here. Create releases the pen and the old image
 * first, so it can be called on a live image, and Destroy also deletes the font. Reads go through
 * GetRaw with info.stride and info.bitCount. 8-bit pixels become colours through the image's own
 * copy of the palette, which Create takes from ProjectPalette.
 */
#include "engine/window/mem_dc.h"

#include "engine/window/mem_dc_pixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Each Create copies this table, so a later change does not recolour images that already exist.
RGBQUAD ProjectPalette[256];

namespace {

int g_transparentIndex = 0;
int g_maskIndex = 0;

// present guards against releasing twice. The old bitmap is selected back before the bitmap is
// deleted, and the handles are nulled so that a second call returns at once.
void ReleaseContext(HDC& dc, HBITMAP& bitmap, HGDIOBJ& old, int& present) {
    if (!present) return;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    dc = nullptr;
    bitmap = nullptr;
    old = nullptr;
    present = 0;
}

// The first exact match of red, green and blue wins and the reserved byte is ignored; a null
// colour or no match keeps the previous index. A colour found at 3 and at 200 gives 3.
int FirstMatch(const RGBQUAD* colour, int unchanged) {
    if (!colour) return unchanged;
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& e = ProjectPalette[i];
        if (e.rgbRed == colour->rgbRed && e.rgbGreen == colour->rgbGreen && e.rgbBlue == colour->rgbBlue) return i;
    }
    return unchanged;
}

}  // namespace

std::uint32_t TransparentColourValue = 0;

void SetTransparentIndex(const RGBQUAD* colour) { g_transparentIndex = FirstMatch(colour, g_transparentIndex); }
void SetMaskIndex(const RGBQUAD* colour) { g_maskIndex = FirstMatch(colour, g_maskIndex); }
// Only the low 24 bits are kept: 0x12FF00FF is stored as 0xFF00FF.
void SetTransparentColour(std::uint32_t blueGreenRed) { TransparentColourValue = blueGreenRed & 0xFFFFFFu; }
int TransparentIndex() { return g_transparentIndex; }
int MaskIndex() { return g_maskIndex; }

int LoadImagePalette(const char* path) { return ReadBmpColourTable(ProjectPalette, path); }

void cMemDC::ReleaseObject() {
    // The context's own pen is back: solid, black, one pixel.
    penStyle_ = PS_SOLID;
    penWidth_ = 1;
    penColour_ = 0;
    // Without a pen object nothing was selected, so there is nothing to undo.
    if (!hObject) return;
    SelectObject(hDC, hOldObject);
    DeleteObject(hObject);
    hObject = nullptr;
    hOldObject = nullptr;
}

void cMemDC::Touch() {
    // One counter for the whole process, so no two states of any images share a version. Relaxed
    // order is enough because only uniqueness matters, and the + 1 means a touched image never
    // shows the initial 0.
    static std::atomic<std::uint64_t> next{0};
    version_ = next.fetch_add(1, std::memory_order_relaxed) + 1;
}

void cMemDC::Release() {
    Touch();
    ReleaseContext(hDC, hBitmap, hOldBitmap, imagePresent);
    ReleaseContext(hMaskDC, hMaskBitmap, hOldMaskBitmap, maskPresent);
    // shrink_to_fit gives the memory back instead of keeping the capacity for the next Create.
    pixels_.clear();
    pixels_.shrink_to_fit();
    maskPixels_.clear();
    maskPixels_.shrink_to_fit();
    bits = nullptr;
    maskBits = nullptr;
    width = height = 0;
    // Resetting info makes Bits() return 0 and makes ToRgb see no image.
    info = ImageInfo{};
}

void cMemDC::Destroy() {
    ReleaseObject();
    Release();
    // Only Destroy deletes the font; Release keeps it, so it survives a new Create.
    if (hFont) DeleteObject(hFont);
    hFont = nullptr;
}

int cMemDC::Create(int w, int h, int bitsPerPixel, int withMask) {
    ReleaseObject();
    Release();
    // The depth check comes after the release, so a refused Create still leaves the object empty.
    if (w <= 0 || h <= 0 || (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)) return 0;
    // Rows of a device-independent bitmap are padded to 4 bytes.
    long long stride = (static_cast<long long>(w) * bitsPerPixel + 31) / 32 * 4;
    // At 3 pixels wide and 24 bits, (72 + 31) / 32 * 4 gives 12 bytes per row, so a 3 x 2 image
    // takes 24 bytes.
    long long size = stride * h;
    // Images over 1 GiB are refused before allocating; the 64-bit arithmetic keeps the product
    // from overflowing for any int width and height.
    if (size > (1LL << 30)) return 0;
    std::memcpy(colours_, ProjectPalette, sizeof colours_);
    // Entries 0 and 255 are forced to black and white, whatever the project palette holds there.
    colours_[0] = RGBQUAD{0, 0, 0, 0};
    colours_[255] = RGBQUAD{255, 255, 255, 0};
    // A failed allocation returns 0 with both buffers empty instead of throwing, and no GDI
    // objects are made.
    try {
        pixels_.assign(static_cast<std::size_t>(size), 0);
        // The mask has the same stride and size as the image and stays zero-filled.
        if (withMask) maskPixels_.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        maskPixels_.clear();
        return 0;
    }
    hDC = CreateCompatibleDC(nullptr);
    hBitmap = CreateCompatibleBitmap(hDC, w, h);
    hOldBitmap = SelectObject(hDC, hBitmap);
    imagePresent = 1;
    // bits stays valid until pixels_ is assigned again or cleared; Release nulls it with the
    // buffer.
    bits = pixels_.data();
    if (withMask) {
        hMaskDC = CreateCompatibleDC(nullptr);
        hMaskBitmap = CreateCompatibleBitmap(hMaskDC, w, h);
        hOldMaskBitmap = SelectObject(hMaskDC, hMaskBitmap);
        maskPresent = 1;
        maskBits = maskPixels_.data();
    }
    width = w;
    height = h;
    info.width = w;
    info.height = h;
    info.bitCount = bitsPerPixel;
    info.stride = static_cast<int>(stride);
    rect = RECT{0, 0, w, h};
    // White: index 255 or every channel at 255.
    std::fill(pixels_.begin(), pixels_.end(), 0xFF);
    return 1;
}

std::uint32_t cMemDC::PixelAt(int x, int y) const {
    // Outside the image or with no image the result is 0, which at 8 bits reads as index 0.
    if (!imagePresent || x < 0 || y < 0 || x >= width || y >= height) return 0;
    return GetRaw(pixels_.data(), info.stride, info.bitCount, x, y);
}

std::uint32_t cMemDC::MaskPixelAt(int x, int y) const {
    if (!maskPresent || x < 0 || y < 0 || x >= width || y >= height) return 0;
    return GetRaw(maskPixels_.data(), info.stride, info.bitCount, x, y);
}

std::uint32_t cMemDC::ColourAt(int x, int y) const {
    std::uint32_t v = PixelAt(x, y);
    // At 24 and 32 bits GetRaw's value is already the colour.
    if (info.bitCount != 8) return v;
    const RGBQUAD& c = colours_[v & 0xFF];
    // RGBQUAD entries are read field by field and packed as 0x00RRGGBB, red in the top byte.
    return (static_cast<std::uint32_t>(c.rgbRed) << 16) | (c.rgbGreen << 8) | c.rgbBlue;
}

std::uint32_t cMemDC::MaskColourAt(int x, int y) const {
    std::uint32_t v = MaskPixelAt(x, y);
    if (info.bitCount != 8) return v;
    const RGBQUAD& c = colours_[v & 0xFF];
    return (static_cast<std::uint32_t>(c.rgbRed) << 16) | (c.rgbGreen << 8) | c.rgbBlue;
}

std::vector<std::uint32_t> cMemDC::ToRgb() const {
    std::vector<std::uint32_t> out;
    ToRgb(out);
    return out;
}

void cMemDC::ToRgb(std::vector<std::uint32_t>& out) const {
    // A zero or negative size gives an empty out.
    const std::size_t count = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
    out.resize(count);
    if (!imagePresent || count == 0) {
        std::fill(out.begin(), out.end(), 0u);
        return;
    }
    // Row by row, as ColourAt gives each pixel.
    std::uint32_t table[256];
    // The table is built once, so each 8-bit pixel costs one lookup: entry 255 gives 0xFFFFFF.
    if (info.bitCount == 8)
        for (int i = 0; i < 256; ++i)
            table[i] = (static_cast<std::uint32_t>(colours_[i].rgbRed) << 16) | (colours_[i].rgbGreen << 8) |
                       colours_[i].rgbBlue;
    // step is 3 for 24 bits and 4 for 32 bits.
    const int step = info.bitCount / 8;
    for (int y = 0; y < height; ++y) {
        // Rows start at multiples of the stride, because the padding bytes are not part of the
        // image.
        const BYTE* p = pixels_.data() + static_cast<std::size_t>(y) * info.stride;
        std::uint32_t* o = out.data() + static_cast<std::size_t>(y) * width;
        if (info.bitCount == 8) {
            for (int x = 0; x < width; ++x) o[x] = table[p[x]];
        } else if (step == 4) {
            // Blue, green, red and a fourth byte, read as one little-endian word.
            for (int x = 0; x < width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, p + static_cast<std::size_t>(x) * 4, 4);
                // Masking drops the fourth byte: the bytes 10 20 30 FF give 0x302010.
                o[x] = v & 0xFFFFFFu;
            }
        } else {
            // At 24 bits each pixel is blue, green, red, so p[0] goes to the low byte of
            // 0x00RRGGBB.
            for (int x = 0; x < width; ++x, p += step)
                o[x] = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                       (static_cast<std::uint32_t>(p[2]) << 16);
        }
    }
}
