/*
 * Reads Windows bitmap files from memory into BitmapImage's bottom-up, 4-byte-padded layout, and
 * writes such images back out. ParseBitmap checks the file and info headers, builds a Layout and
 * the colour channels, reads the colour table, then sends the pixel data one of four ways:
 * DecodeRle for run-length data, UnpackIndexed for 1 and 4 bits, UnpackMasked for 16-bit and
 * masked pixels, or a row copy for 8, 24 and plain 32 bits. Offsets and sizes are compared with
 * the data size before anything is read, and out is assigned only when parsing succeeds.
 * EncodeBitmap writes a 40-byte header, a full 256-entry table for 8-bit images and the rows as
 * stored.
 */
#include "platform/gfx/bitmap_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/sys/files.h"

namespace platform::gfx {

namespace {

// Little-endian reads; the top byte is widened before its shift so a set high bit never passes
// through a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
// Bounds the width and the absolute height, which keeps width times bits per pixel small enough
// for the int stride arithmetic.
constexpr int kMaxSide = 32768;
// A few bytes of run-length data can describe any size of picture (an end
// of bitmap leaves the rest blank): such pictures are held to 8192 x 8192.
constexpr std::int64_t kMaxRunLengthPixels = std::int64_t{1} << 26;

// One colour channel of a packed pixel: where its bits are and how many.
struct Channel {
    // Masks with no bits set leave max at 0, and Scale then gives 0.
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;  // the largest value of the channel, 0 for none

    // False for a mask whose bits are not one block.
    bool Set(std::uint32_t m) {
        mask = m;
        if (!m) return true;
        // Example: mask 0x3E0 gives shift 5 and 5 bits, so max is 31 and 0x3E0 >> 5 is 31, one
        // block; mask 0x5 gives shift 0 and max 3, but 0x5 is not 3, so it is refused.
        shift = std::countr_zero(m);
        const int bits = std::popcount(m);
        max = (std::uint64_t{1} << bits) - 1;
        return (m >> shift) == max;
    }
    // The channel widened to 8 bits, v * 255 / max rounded down.
    std::uint8_t Scale(std::uint32_t pixel) const {
        if (!max) return 0;
        // Example: a 5-bit value of 31 gives 31 * 255 / 31 = 255, and 16 gives 4080 / 31 = 131.
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
    }
};

// The picture as its header describes it: height already positive, its sign kept in topDown, and
// bpp the file's own depth.
struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = kRgb;
};

// Where row r of the file goes in img (rows bottom-up): row r of the file is
// picture row r from the bottom, or from the top when the file is top-down.
std::uint8_t* StoredRow(BitmapImage& img, const Layout& l, int r) {
    // Example: with height 10, row 0 of a top-down file is stored at row 9, the top of the
    // picture.
    const int bottomUp = l.topDown ? img.height - 1 - r : r;
    return img.bits.data() + static_cast<std::size_t>(bottomUp) * img.stride;
}

void UnpackIndexed(const std::uint8_t* src, std::size_t srcStride, const Layout& l, BitmapImage& img) {
    // Pixels are packed from the high bits down. Example: at 4 bits, x = 3 lies in byte 1 with
    // shift 8 - 4 * 2 = 0, the low nibble.
    const int perByte = 8 / l.bpp;
    const int mask = (1 << l.bpp) - 1;
    for (int r = 0; r < l.height; ++r) {
        const std::uint8_t* in = src + static_cast<std::size_t>(r) * srcStride;
        std::uint8_t* out = StoredRow(img, l, r);
        for (int x = 0; x < l.width; ++x) {
            const int shift = 8 - l.bpp * (x % perByte + 1);
            out[x] = static_cast<std::uint8_t>((in[x / perByte] >> shift) & mask);
        }
    }
}

void UnpackMasked(const std::uint8_t* src, std::size_t srcStride, const Layout& l, const Channel (&c)[3],
                  BitmapImage& img) {
    // The 16, 24 or 32 bits of a pixel are read little-endian into v; c[0], c[1], c[2] are red,
    // green and blue and are written as blue, green, red and a zero byte.
    const int bytes = l.bpp / 8;
    for (int r = 0; r < l.height; ++r) {
        const std::uint8_t* in = src + static_cast<std::size_t>(r) * srcStride;
        std::uint8_t* out = StoredRow(img, l, r);
        for (int x = 0; x < l.width; ++x, in += bytes) {
            std::uint32_t v = 0;
            for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
            out[x * 4] = c[2].Scale(v);
            out[x * 4 + 1] = c[1].Scale(v);
            out[x * 4 + 2] = c[0].Scale(v);
            out[x * 4 + 3] = 0;
        }
    }
}

// Run-length coded indices: pairs of (count, index) or, after a zero count,
// an escape: 0 end of line, 1 end of bitmap, 2 a move right and down by the
// next two bytes, else that many indices stored as they are (padded to an
// even byte count). Pixels past a row's end are dropped; pixels never
// drawn keep index 0. False when the data ends before the picture does.
bool DecodeRle(const std::uint8_t* data, std::size_t size, bool rle4, const Layout& l, BitmapImage& img) {
    std::size_t p = 0;
    int x = 0, y = 0;
    auto put = [&](int index) {
        if (x >= l.width) return;
        StoredRow(img, l, y)[x] = static_cast<std::uint8_t>(index);
        ++x;
    };
    while (y < l.height) {
        // Out of data: success only when the last row is already full, so data may end at the
        // picture's end without an end-of-bitmap escape.
        if (size - p < 2) return y == l.height - 1 && x >= l.width;
        const int count = data[p], value = data[p + 1];
        p += 2;
        if (count) {
            // In 4-bit runs the two nibbles of value alternate, high first. Example: count 3 with
            // value 0x12 gives 1, 2, 1.
            for (int i = 0; i < count && x < l.width; ++i) put(rle4 ? (i & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (size - p < 2) return false;
            // A move right stops at the row end; a move down past the last row ends the loop with
            // success.
            x = std::min(x + data[p], l.width);
            y += data[p + 1];
            p += 2;
        } else {
            // A literal run of value indices takes half as many bytes at 4 bits, rounded up, and
            // is padded to an even byte count.
            const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
            if (size - p < bytes) return false;
            for (int i = 0; i < value; ++i) put(rle4 ? (i & 1 ? data[p + i / 2] & 15 : data[p + i / 2] >> 4) : data[p + i]);
            p += bytes + (bytes & 1);
            // Clamped so a missing pad byte at the end leaves p at size, where the next pass stops
            // on the length check.
            p = std::min(p, size);
        }
    }
    return true;
}

}  // namespace

// Reads through TopRow without checking x or y; alpha is always 0xFF. Eight-bit pixels go through
// the table, and stored 24 and 32 bits are blue, green, red in memory.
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
    // Too short for the file header and the smallest info header, or not starting with BM.
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
    const std::uint32_t offBits = U32(data + 10);
    const std::uint32_t infoSize = U32(data + 14);
    // The 12-byte core header has 16-bit sizes and 3-byte colour entries; every other size
    // accepted here shares the 40-byte layout for the fields read.
    const bool core = infoSize == 12;
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
        infoSize != 124)
        return false;
    // The whole info header must lie inside the data.
    if (infoSize > size - 14) return false;

    Layout l;
    std::int64_t rawHeight = 0;
    int planes = 0;
    std::uint32_t colorsUsed = 0;
    if (core) {
        l.width = U16(data + 18);
        rawHeight = U16(data + 20);
        planes = U16(data + 22);
        l.bpp = U16(data + 24);
    } else {
        l.width = static_cast<std::int32_t>(U32(data + 18));
        // The sign is kept: a negative height marks a top-down file. rawHeight is 64-bit, so
        // negating the most negative 32-bit value cannot overflow.
        rawHeight = static_cast<std::int32_t>(U32(data + 22));
        planes = U16(data + 26);
        l.bpp = U16(data + 28);
        l.compression = U32(data + 30);
        colorsUsed = U32(data + 46);
    }
    if (planes != 1) return false;
    if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32) return false;
    if (l.width <= 0 || l.width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide)
        return false;
    l.topDown = rawHeight < 0;
    l.height = static_cast<int>(l.topDown ? -rawHeight : rawHeight);

    const bool rle = l.compression == kRle8 || l.compression == kRle4;
    if (l.compression == kRle8 && l.bpp != 8) return false;
    if (l.compression == kRle4 && l.bpp != 4) return false;
    // Colour masks need at least 16 bits per pixel.
    if (l.compression == kBitfields && l.bpp < 16) return false;
    if (l.compression != kRgb && !rle && l.compression != kBitfields) return false;

    // The colour masks: in the header from 52 bytes on, else right after it.
    std::size_t tableAt = 14 + infoSize;
    Channel channels[3];
    if (l.compression == kBitfields) {
        // The masks sit at offset 54 either way: inside the longer headers, or just after a
        // 40-byte one, in which case a colour table moves 12 bytes on.
        const std::size_t masksAt = 14 + 40;
        if (masksAt + 12 > size) return false;
        std::uint32_t m[3] = {U32(data + masksAt), U32(data + masksAt + 4), U32(data + masksAt + 8)};
        // All-zero masks are read as the default 5-5-5 or 8-8-8 layout.
        if (!m[0] && !m[1] && !m[2]) {
            m[0] = l.bpp == 16 ? 0x7C00 : 0xFF0000;
            m[1] = l.bpp == 16 ? 0x3E0 : 0xFF00;
            m[2] = l.bpp == 16 ? 0x1F : 0xFF;
        }
        for (int i = 0; i < 3; ++i)
            if (!channels[i].Set(m[i])) return false;
        if (infoSize == 40) tableAt += 12;
    } else if (l.bpp == 16) {
        channels[0].Set(0x7C00);
        channels[1].Set(0x3E0);
        channels[2].Set(0x1F);
    }

    BitmapImage img;
    img.width = l.width;
    img.height = l.height;
    std::uint64_t dataAt = offBits;
    if (l.bpp <= 8) {
        // At most as many colours as the indices can reach are read.
        const std::uint32_t full = 1u << l.bpp;
        const std::uint32_t listed = colorsUsed ? colorsUsed : full;
        const std::uint32_t count = std::min(listed, full);
        const std::size_t entry = core ? 3 : 4;
        if (tableAt + count * entry > size) return false;
        // Always 256 entries so any 8-bit index finds one; entries past count stay zero.
        img.colors.assign(256, RGBQUAD{});
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* q = data + tableAt + i * entry;
            img.colors[i] = RGBQUAD{q[0], q[1], q[2], 0};
        }
        // An offset that points at the colour table means the pixels follow it.
        if (offBits == 14 + infoSize) dataAt += std::uint64_t{listed} * entry;
        img.bitsPerPixel = 8;
    } else if (l.bpp == 16 || l.compression == kBitfields) {
        img.bitsPerPixel = 32;
    } else {
        img.bitsPerPixel = l.bpp;
    }
    if (dataAt > size) return false;
    // Rows padded to 4 bytes. Example: 5 pixels at 24 bits are 15 bytes, stored in 16.
    img.stride = ((l.width * img.bitsPerPixel + 31) / 32) * 4;
    const std::uint8_t* pixels = data + dataAt;
    const std::size_t available = size - static_cast<std::size_t>(dataAt);

    if (rle) {
        // Checked before the buffer is allocated; exactly 8192 x 8192 still passes.
        if (std::int64_t{l.width} * l.height > kMaxRunLengthPixels) return false;
        // Zero-filled so skipped and undrawn pixels keep index 0.
        img.bits.assign(static_cast<std::size_t>(img.stride) * l.height, 0);
        if (!DecodeRle(pixels, available, l.compression == kRle4, l, img)) return false;
        out = std::move(img);
        return true;
    }

    const std::size_t srcStride = ((static_cast<std::size_t>(l.width) * l.bpp + 31) / 32) * 4;
    // A division, so the size check cannot overflow; srcStride is never 0 because width and bpp
    // are both at least 1.
    if (available / srcStride < static_cast<std::size_t>(l.height)) return false;
    img.bits.assign(static_cast<std::size_t>(img.stride) * l.height, 0);
    if (l.bpp < 8) {
        UnpackIndexed(pixels, srcStride, l, img);
    } else if (img.bitsPerPixel == 32 && (l.bpp != 32 || l.compression == kBitfields)) {
        UnpackMasked(pixels, srcStride, l, channels, img);
    } else {
        // File and stored rows have the same depth and stride here, so rows are copied whole and
        // only reordered for top-down files.
        for (int r = 0; r < l.height; ++r)
            std::memcpy(StoredRow(img, l, r), pixels + static_cast<std::size_t>(r) * srcStride, srcStride);
    }
    out = std::move(img);
    return true;
}

bool LoadBitmapFile(std::string_view path, BitmapImage& out) {
    // An empty path fails before any file is opened.
    if (path.empty()) return false;
    std::vector<std::uint8_t> data;
    if (!platform::ReadWholeFile(path, data)) return false;
    return ParseBitmap(data.data(), data.size(), out);
}

std::vector<std::uint8_t> EncodeBitmap(const BitmapImage& image) {
    std::vector<std::uint8_t> v;
    const std::uint32_t table = image.bitsPerPixel == 8 ? 256 * 4 : 0;
    const std::uint32_t off = 14 + 40 + table;
    // The image is written exactly as stored: bottom-up, at its own stride.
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
    // Horizontal and vertical resolution in pixels per metre.
    Put32(v, 2835);
    Put32(v, 2835);
    // Colours used is 256 for 8-bit images and 0 otherwise; the field after it is written as 0.
    Put32(v, image.bitsPerPixel == 8 ? 256 : 0);
    Put32(v, 0);
    if (table) {
        for (int i = 0; i < 256; ++i) {
            // Entries missing from colors are written as zero; the reserved byte is always zero.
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
