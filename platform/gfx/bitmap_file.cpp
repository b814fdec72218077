#include "platform/gfx/bitmap_file.h"

#include <cstring>

#include "platform/sys/files.h"

namespace platform::gfx {

namespace {

std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

constexpr std::uint32_t kRgb = 0, kBitfields = 3;
constexpr int kMaxSide = 32768;

}  // namespace

std::uint32_t BitmapImage::Argb(int x, int y) const {
    const std::uint8_t* row = TopRow(y);
    switch (bitsPerPixel) {
    case 8: {
        const RGBQUAD& q = colors[row[x]];
        return 0xFF000000u | q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue;
    }
    case 24: return 0xFF000000u | row[x * 3 + 2] << 16 | row[x * 3 + 1] << 8 | row[x * 3];
    default: return 0xFF000000u | row[x * 4 + 2] << 16 | row[x * 4 + 1] << 8 | row[x * 4];
    }
}

bool ParseBitmap(const std::uint8_t* data, std::size_t size, BitmapImage& out) {
    if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
    const std::uint32_t offBits = U32(data + 10);
    const std::uint32_t infoSize = U32(data + 14);
    if (infoSize < 40 || infoSize > size - 14) return false;
    const std::int32_t width = static_cast<std::int32_t>(U32(data + 18));
    const std::int32_t rawHeight = static_cast<std::int32_t>(U32(data + 22));
    const int planes = U16(data + 26), bpp = U16(data + 28);
    const std::uint32_t compression = U32(data + 30);
    std::uint32_t colorsUsed = U32(data + 46);
    if (planes != 1 || (bpp != 8 && bpp != 24 && bpp != 32)) return false;
    if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide)
        return false;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    std::size_t tableAt = 14 + infoSize;
    if (compression == kBitfields) {
        if (bpp != 32) return false;
        std::size_t masksAt = infoSize >= 52 ? 14 + 40 : tableAt;
        if (masksAt + 12 > size) return false;
        if (U32(data + masksAt) != 0xFF0000 || U32(data + masksAt + 4) != 0xFF00 || U32(data + masksAt + 8) != 0xFF)
            return false;
        if (infoSize < 52) tableAt += 12;
    } else if (compression != kRgb) {
        return false;
    }

    BitmapImage img;
    img.width = width;
    img.height = height;
    img.bitsPerPixel = bpp;
    img.stride = ((width * bpp + 31) / 32) * 4;
    if (bpp == 8) {
        if (colorsUsed == 0 || colorsUsed > 256) colorsUsed = 256;
        if (tableAt + static_cast<std::size_t>(colorsUsed) * 4 > size) return false;
        img.colors.assign(256, RGBQUAD{});
        for (std::uint32_t i = 0; i < colorsUsed; ++i) {
            const std::uint8_t* q = data + tableAt + i * 4;
            img.colors[i] = RGBQUAD{q[0], q[1], q[2], 0};
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(img.stride) * height;
    if (offBits > size || size - offBits < bytes) return false;
    img.bits.resize(bytes);
    if (topDown) {
        for (int y = 0; y < height; ++y)
            std::memcpy(img.bits.data() + static_cast<std::size_t>(height - 1 - y) * img.stride,
                        data + offBits + static_cast<std::size_t>(y) * img.stride, img.stride);
    } else {
        std::memcpy(img.bits.data(), data + offBits, bytes);
    }
    out = std::move(img);
    return true;
}

bool LoadBitmapFile(std::string_view path, BitmapImage& out) {
    if (path.empty()) return false;
    std::vector<std::uint8_t> data;
    if (!platform::ReadWholeFile(path, data)) return false;
    return ParseBitmap(data.data(), data.size(), out);
}

std::vector<std::uint8_t> EncodeBitmap(const BitmapImage& image) {
    std::vector<std::uint8_t> v;
    const std::uint32_t table = image.bitsPerPixel == 8 ? 256 * 4 : 0;
    const std::uint32_t off = 14 + 40 + table;
    const std::uint32_t bytes = static_cast<std::uint32_t>(image.stride) * image.height;
    v.push_back('B');
    v.push_back('M');
    Put32(v, off + bytes);
    Put32(v, 0);
    Put32(v, off);
    Put32(v, 40);
    Put32(v, static_cast<std::uint32_t>(image.width));
    Put32(v, static_cast<std::uint32_t>(image.height));
    Put16(v, 1);
    Put16(v, static_cast<std::uint16_t>(image.bitsPerPixel));
    Put32(v, kRgb);
    Put32(v, bytes);
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, image.bitsPerPixel == 8 ? 256 : 0);
    Put32(v, 0);
    if (table) {
        for (int i = 0; i < 256; ++i) {
            RGBQUAD q = i < static_cast<int>(image.colors.size()) ? image.colors[i] : RGBQUAD{};
            v.push_back(q.rgbBlue);
            v.push_back(q.rgbGreen);
            v.push_back(q.rgbRed);
            v.push_back(0);
        }
    }
    v.insert(v.end(), image.bits.begin(), image.bits.end());
    return v;
}

}  // namespace platform::gfx
