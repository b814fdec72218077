// Our reader of Windows bitmap files, in place of the system's image loader:
// 1, 4 and 8 bits with a colour table (8 and 4 also run-length coded), 16
// bits (5-5-5 or colour masks), 24 and 32 bits (also with colour masks),
// stored bottom-up or top-down, with any of the usual header sizes. A bitmap
// is kept as a device-independent section would hold it: rows bottom-up,
// each padded to 4 bytes; pictures with a colour table as 8-bit indices,
// 16-bit and masked pictures as 32 bits (blue, green, red, unused).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace platform::gfx {

struct BitmapImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;            // 8, 24 or 32
    int stride = 0;                  // bytes per row
    std::vector<std::uint8_t> bits;  // row 0 is the bottom row of the picture
    std::vector<RGBQUAD> colors;     // 256 entries for 8-bit pictures, else empty

    // Row y of the picture counted from the top.
    const std::uint8_t* TopRow(int y) const { return bits.data() + static_cast<std::size_t>(height - 1 - y) * stride; }
    // The pixel (x, y from the top) as 0xFFRRGGBB.
    std::uint32_t Argb(int x, int y) const;
};

// False for a missing, unreadable, damaged or truncated file, for a kind of
// bitmap we do not read and for a run-length coded picture past 8192 x 8192
// pixels; never reads outside the data.
bool LoadBitmapFile(std::string_view path, BitmapImage& out);
bool ParseBitmap(const std::uint8_t* data, std::size_t size, BitmapImage& out);

// The bytes of a bottom-up bitmap file of 8, 24 or 32 bits (for tests and tools).
std::vector<std::uint8_t> EncodeBitmap(const BitmapImage& image);

}  // namespace platform::gfx
