// Pixel memory shared by both software devices, the pixel formats they
// store, and the conversions between a format and 8-bit A, R, G, B.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gfx/gfx_types.h"

namespace platform::gfx {

// Bytes of one pixel; 0 for a format the devices do not store.
int BytesPerPixel(D3DFORMAT format);
bool HasAlpha(D3DFORMAT format);

struct ChannelMasks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};
ChannelMasks MasksOf(D3DFORMAT format);
// The format with these masks and bits, or D3DFMT_UNKNOWN.
D3DFORMAT FormatFromMasks(int bits, const ChannelMasks& masks);

// A pixel of the format as 0xAARRGGBB (formats without alpha give 255), and
// back (channels are cut to the format's bits).
inline std::uint32_t Expand5(std::uint32_t c) { return (c << 3) | (c >> 2); }
inline std::uint32_t Expand6(std::uint32_t c) { return (c << 2) | (c >> 4); }

inline std::uint32_t ToArgb(D3DFORMAT format, std::uint32_t p) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return p;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8: return p | 0xFF000000u;
    case D3DFMT_R5G6B5:
        return 0xFF000000u | Expand5((p >> 11) & 31) << 16 | Expand6((p >> 5) & 63) << 8 | Expand5(p & 31);
    case D3DFMT_X1R5G5B5:
        return 0xFF000000u | Expand5((p >> 10) & 31) << 16 | Expand5((p >> 5) & 31) << 8 | Expand5(p & 31);
    case D3DFMT_A1R5G5B5:
        return ((p & 0x8000) ? 0xFF000000u : 0u) | Expand5((p >> 10) & 31) << 16 |
               Expand5((p >> 5) & 31) << 8 | Expand5(p & 31);
    default: return p;
    }
}

inline std::uint32_t FromArgb(D3DFORMAT format, std::uint32_t c) {
    std::uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (format) {
    case D3DFMT_A8R8G8B8: return c;
    case D3DFMT_X8R8G8B8: return c | 0xFF000000u;
    case D3DFMT_R8G8B8: return c & 0x00FFFFFFu;
    case D3DFMT_R5G6B5: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    case D3DFMT_X1R5G5B5: return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case D3DFMT_A1R5G5B5: return (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    default: return c;
    }
}

// count 16-bit pixels (5-6-5, or x-5-5-5 when green5) as 32-bit ones,
// 0xFFRRGGBB, each channel's top bits repeated into its low ones.
void Rgb16ToRgb32(const std::uint16_t* in, std::uint32_t* out, std::size_t count, bool green5);

// Pixel rows of one surface. Rows start on 4-byte boundaries.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, D3DFORMAT format) { Allocate(width, height, format); }

    // False when the size or format cannot be stored.
    bool Allocate(int width, int height, D3DFORMAT format);

    int Width() const { return width_; }
    int Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    int Pitch() const { return pitch_; }
    int Bpp() const { return bpp_; }
    std::uint8_t* Bits() { return bits_.get(); }
    const std::uint8_t* Bits() const { return bits_.get(); }
    std::uint8_t* Row(int y) { return bits_.get() + static_cast<std::ptrdiff_t>(y) * pitch_; }
    const std::uint8_t* Row(int y) const { return bits_.get() + static_cast<std::ptrdiff_t>(y) * pitch_; }
    std::size_t Bytes() const { return static_cast<std::size_t>(pitch_) * height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    std::uint32_t Get(int x, int y) const;
    void Set(int x, int y, std::uint32_t pixel);
    void Fill(std::uint32_t pixel);

private:
    int width_ = 0, height_ = 0, pitch_ = 0, bpp_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    std::unique_ptr<std::uint8_t[]> bits_;
};

// Clips r to the buffer; false when nothing is left.
bool ClipToBuffer(const PixelBuffer& buffer, RECT& r);

// Same-format copy of a source rectangle to (dx, dy). With keyed set, pixels
// equal to key are left out. Both rectangles must lie inside their buffers.
void CopyRect(PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, const RECT& srcRect, bool keyed,
              std::uint32_t key);
// Whether keyed copies, textured rows and 16-to-32-bit conversions use the
// processor's 256-bit vectors (on by default where it has them; the results
// are the same either way). Returns the setting in force.
bool UseWideVectors(bool on);
bool WideVectors();
// Nearest-pixel scaled same-format copy; a rectangle whose right < left (or
// bottom < top) is mirrored in that direction. Parts outside either buffer
// are skipped pixel by pixel.
void StretchRect(PixelBuffer& dst, const RECT& dstRect, const PixelBuffer& src, const RECT& srcRect, bool keyed,
                 std::uint32_t key);
// Fills a rectangle (clipped) with a pixel value of the buffer's format.
void FillRect(PixelBuffer& dst, RECT r, std::uint32_t pixel);

}  // namespace platform::gfx
