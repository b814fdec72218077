#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/bitmap_file.h"

using namespace platform::gfx;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The header fields of a test picture.
struct Head {
    std::uint32_t size = 40;  // 12, 40, 52, 56, 108 or 124
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bpp = 8;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks = {};  // written inside headers of 52 bytes and more
    std::int64_t offBits = -1;         // -1: right after the table
    int planes = 1;
};

// A bitmap file: file header, info header, then table (masks of a 40-byte
// header and/or colours) and pixels as given.
Bytes File(const Head& h, const Bytes& table, const Bytes& pixels) {
    Bytes b{'B', 'M'};
    const std::uint32_t off =
        h.offBits >= 0 ? static_cast<std::uint32_t>(h.offBits) : 14 + h.size + static_cast<std::uint32_t>(table.size());
    Put(b, off + static_cast<std::uint32_t>(pixels.size()), 4);
    Put(b, 0, 4);
    Put(b, off, 4);
    Put(b, h.size, 4);
    if (h.size == 12) {
        Put(b, static_cast<std::uint32_t>(h.width), 2);
        Put(b, static_cast<std::uint32_t>(h.height), 2);
        Put(b, static_cast<std::uint32_t>(h.planes), 2);
        Put(b, static_cast<std::uint32_t>(h.bpp), 2);
    } else {
        Put(b, static_cast<std::uint32_t>(h.width), 4);
        Put(b, static_cast<std::uint32_t>(h.height), 4);
        Put(b, static_cast<std::uint32_t>(h.planes), 2);
        Put(b, static_cast<std::uint32_t>(h.bpp), 2);
        Put(b, h.compression, 4);
        Put(b, static_cast<std::uint32_t>(pixels.size()), 4);
        Put(b, 2835, 4);
        Put(b, 2835, 4);
        Put(b, h.colorsUsed, 4);
        Put(b, 0, 4);
        for (std::uint32_t m : h.masks) Put(b, m, 4);
        while (b.size() < 14 + h.size) b.push_back(0);
    }
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Four colours as a 4-byte table (blue, green, red, unused) and as they read.
const Bytes kTable4 = {0x00, 0x00, 0x10, 0, 0x00, 0x20, 0x00, 0, 0x30, 0x00, 0x00, 0, 0x40, 0x40, 0x40, 0};
constexpr std::uint32_t kC0 = 0xFF100000, kC1 = 0xFF002000, kC2 = 0xFF000030, kC3 = 0xFF404040;

// Sixteen table entries: the four colours above, then zeros.
Bytes Table16() {
    Bytes t = kTable4;
    t.resize(16 * 4, 0);
    return t;
}

// Each picture's pixels as 0xAARRGGBB, top row first.
std::vector<std::vector<std::uint32_t>> Pixels(const BitmapImage& img) {
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) rows[static_cast<std::size_t>(y)].push_back(img.Argb(x, y));
    return rows;
}

// Palette indices of an indexed picture, top row first.
std::vector<std::vector<int>> Indices(const BitmapImage& img) {
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) rows[static_cast<std::size_t>(y)].push_back(img.TopRow(y)[x]);
    return rows;
}

TEST(BitmapFile, PicturesWithAColourTableReadAsIndices) {
    struct Case {
        std::string what;
        Bytes file;
        std::vector<std::vector<int>> indices;  // top row first
    };
    const Case cases[] = {
        // 10 x 2, rows padded to 4 bytes, the bottom row first.
        {"1 bit",
         File({.width = 10, .height = 2, .bpp = 1, .colorsUsed = 2}, Bytes(kTable4.begin(), kTable4.begin() + 8),
              {0x41, 0x40, 0, 0, 0xB0, 0xC0, 0, 0}),
         {{1, 0, 1, 1, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 0, 0, 0, 0, 1, 0, 1}}},
        {"4 bits, 12-byte header",
         File({.size = 12, .width = 3, .height = 2, .bpp = 4}, Bytes(48, 0), {0x12, 0xF0, 0, 0, 0x30, 0x10, 0, 0}),
         {{3, 0, 1}, {1, 2, 15}}},
        {"4 bits, top-down",
         File({.width = 3, .height = -2, .bpp = 4}, Table16(), {0x12, 0xF0, 0, 0, 0x30, 0x10, 0, 0}),
         {{1, 2, 15}, {3, 0, 1}}},
        {"8 bits, 108-byte header",
         File({.size = 108, .width = 5, .height = 1, .bpp = 8, .colorsUsed = 4}, kTable4, {2, 0, 3, 1, 200, 0, 0, 0}),
         {{2, 0, 3, 1, 200}}},
        // The offset names the start of the colour table: the pixels follow it.
        {"offset at the colour table",
         File({.width = 2, .height = 1, .bpp = 4, .offBits = 54}, Table16(), {0x31, 0, 0, 0}), {{3, 1}}},
    };
    for (const Case& c : cases) {
        BitmapImage img;
        ASSERT_TRUE(ParseBitmap(c.file.data(), c.file.size(), img)) << c.what;
        EXPECT_EQ(img.bitsPerPixel, 8) << c.what;
        EXPECT_EQ(Indices(img), c.indices) << c.what;
    }
}

TEST(BitmapFile, ColourTablesHoldWhatTheIndicesReach) {
    struct Case {
        std::string what;
        Bytes file;
        std::vector<std::uint32_t> row;  // the one row of each picture
    };
    const Case cases[] = {
        {"4-byte entries", File({.width = 4, .height = 1, .bpp = 8, .colorsUsed = 4}, kTable4, {3, 2, 1, 0}),
         {kC3, kC2, kC1, kC0}},
        // 3-byte entries: blue, green, red.
        {"12-byte header", File({.size = 12, .width = 2, .height = 1, .bpp = 1}, {0x01, 0x02, 0x03, 0xA1, 0xA2, 0xA3},
                                {0x40, 0, 0, 0}),
         {0xFF030201, 0xFFA3A2A1}},
        // Indices past a short table are black.
        {"short table", File({.width = 2, .height = 1, .bpp = 8, .colorsUsed = 2}, Bytes(kTable4.begin(), kTable4.begin() + 8),
                             {1, 3, 0, 0}),
         {kC1, 0xFF000000}},
        // A count past what the bits can index reads only those entries.
        {"count too large",
         File({.width = 2, .height = 1, .bpp = 1, .colorsUsed = 0xFFFFFFFF}, Bytes(kTable4.begin(), kTable4.begin() + 8),
              {0x80, 0, 0, 0}),
         {kC1, kC0}},
    };
    for (const Case& c : cases) {
        BitmapImage img;
        ASSERT_TRUE(ParseBitmap(c.file.data(), c.file.size(), img)) << c.what;
        EXPECT_EQ(Pixels(img), std::vector<std::vector<std::uint32_t>>{c.row}) << c.what;
    }
}

TEST(BitmapFile, PackedAndMaskedPixelsWidenEachChannelTo8Bits) {
    struct Case {
        std::string what;
        Bytes file;
        int bitsPerPixel;  // as the picture is kept
        std::vector<std::vector<std::uint32_t>> pixels;
    };
    const Bytes k565 = {0x00, 0xF8, 0xE0, 0x07, 0x21, 0x08, 0, 0};
    const std::vector<std::vector<std::uint32_t>> want565 = {{0xFFFF0000, 0xFF00FF00, 0xFF080408}};
    const Case cases[] = {
        // 5-5-5: a channel v reads as v * 255 / 31; the top bit is unused.
        {"16 bits",
         File({.width = 3, .height = 2, .bpp = 16},
              {}, {0xFF, 0x7F, 0x00, 0x7C, 0x01, 0x00, 0, 0, 0x21, 0x04, 0x10, 0x42, 0x00, 0x80, 0, 0}),
         32,
         {{0xFF080808, 0xFF838383, 0xFF000000}, {0xFFFFFFFF, 0xFFFF0000, 0xFF000008}}},
        // 5-6-5 masks after a 40-byte header, or inside the longer headers.
        {"16 bits, masks after the header", File({.width = 3, .height = 1, .bpp = 16, .compression = 3}, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, k565),
         32, want565},
        {"16 bits, 52-byte header",
         File({.size = 52, .width = 3, .height = 1, .bpp = 16, .compression = 3, .masks = {0xF800, 0x7E0, 0x1F}}, {}, k565),
         32, want565},
        {"16 bits, 56-byte header",
         File({.size = 56, .width = 3, .height = 1, .bpp = 16, .compression = 3, .masks = {0xF800, 0x7E0, 0x1F, 0}}, {}, k565),
         32, want565},
        {"16 bits, 4-4-4",
         File({.size = 108, .width = 1, .height = 1, .bpp = 16, .compression = 3, .masks = {0xF00, 0xF0, 0xF}}, {},
              {0x80, 0x0F, 0, 0}),
         32, {{0xFFFF8800}}},
        {"24 bits, top-down", File({.width = 1, .height = -2, .bpp = 24}, {}, {0x01, 0x02, 0x03, 0, 0x0A, 0x0B, 0x0C, 0}),
         24, {{0xFF030201}, {0xFF0C0B0A}}},
        {"32 bits", File({.width = 1, .height = 1, .bpp = 32}, {}, {0x11, 0x22, 0x33, 0x44}), 32, {{0xFF332211}}},
        // Red in the low byte, blue in the third.
        {"32 bits, masks, 124-byte header",
         File({.size = 124, .width = 2, .height = 1, .bpp = 32, .compression = 3, .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
              {}, {0x11, 0x22, 0x33, 0x44, 0xFF, 0x00, 0x80, 0x00}),
         32, {{0xFF112233, 0xFFFF0080}}},
        {"32 bits, default masks after the header",
         File({.width = 1, .height = 1, .bpp = 32, .compression = 3}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0},
              {0x11, 0x22, 0x33, 0x44}),
         32, {{0xFF332211}}},
    };
    for (const Case& c : cases) {
        BitmapImage img;
        ASSERT_TRUE(ParseBitmap(c.file.data(), c.file.size(), img)) << c.what;
        EXPECT_EQ(img.bitsPerPixel, c.bitsPerPixel) << c.what;
        EXPECT_EQ(Pixels(img), c.pixels) << c.what;
    }
}

TEST(BitmapFile, RunLengthCodedPicturesFollowTheirEscapes) {
    struct Case {
        std::string what;
        Bytes file;
        std::vector<std::vector<int>> indices;  // top row first
    };
    const Case cases[] = {
        // Runs, end of line, a stored run padded to an even length, a move
        // right and the end of the bitmap; pixels never drawn are index 0.
        {"8 bits",
         File({.width = 4, .height = 3, .bpp = 8, .compression = 1, .colorsUsed = 4}, kTable4,
              {3, 1, 1, 2, 0, 0,  // bottom row
               0, 3, 3, 2, 1, 0, 0, 0,  // middle row
               0, 2, 1, 0, 2, 3, 0, 1}),
         {{0, 3, 3, 0}, {3, 2, 1, 0}, {1, 1, 1, 2}}},
        {"8 bits, a move up two rows",
         File({.width = 3, .height = 3, .bpp = 8, .compression = 1}, Bytes(1024, 0), {2, 1, 0, 2, 0, 2, 1, 2, 0, 1}),
         {{0, 0, 2}, {0, 0, 0}, {1, 1, 0}}},
        // Pixels past the row's end are dropped, in either kind of run.
        {"8 bits, runs past the row",
         File({.width = 2, .height = 2, .bpp = 8, .compression = 1}, Bytes(1024, 0),
              {0, 3, 1, 2, 3, 0, 0, 0, 5, 1, 0, 1}),
         {{1, 1}, {1, 2}}},
        // Two indices to a byte, high nibble first.
        {"4 bits",
         File({.width = 5, .height = 2, .bpp = 4, .compression = 2}, Table16(),
              {5, 0x12, 0, 0, 0, 4, 0xAB, 0xCD, 1, 0xE0, 0, 1}),
         {{10, 11, 12, 13, 14}, {1, 2, 1, 2, 1}}},
        // An odd stored run takes its bytes rounded up, then the padding.
        {"4 bits, odd stored runs",
         File({.width = 6, .height = 2, .bpp = 4, .compression = 2}, Table16(),
              {0, 5, 0x12, 0x34, 0x50, 0, 1, 0x70, 0, 0, 0, 3, 0x98, 0x70, 0, 1}),
         {{9, 8, 7, 0, 0, 0}, {1, 2, 3, 4, 5, 7}}},
        // A picture that is full needs no end marker.
        {"8 bits without an end marker",
         File({.width = 2, .height = 1, .bpp = 8, .compression = 1}, Bytes(1024, 0), {2, 7}), {{7, 7}}},
        {"8 bits, top-down",
         File({.width = 2, .height = -2, .bpp = 8, .compression = 1}, Bytes(1024, 0), {2, 7, 0, 0, 1, 9, 0, 1}),
         {{7, 7}, {9, 0}}},
    };
    for (const Case& c : cases) {
        BitmapImage img;
        ASSERT_TRUE(ParseBitmap(c.file.data(), c.file.size(), img)) << c.what;
        EXPECT_EQ(img.bitsPerPixel, 8) << c.what;
        EXPECT_EQ(Indices(img), c.indices) << c.what;
    }
    // The colours come from the table.
    BitmapImage img;
    const Bytes& file = cases[0].file;
    ASSERT_TRUE(ParseBitmap(file.data(), file.size(), img));
    EXPECT_EQ(Pixels(img)[1], (std::vector<std::uint32_t>{kC3, kC2, kC1, kC0}));
}

TEST(BitmapFile, DamagedFormsAreRefused) {
    const Bytes rle8Table(1024, 0);
    struct Case {
        std::string what;
        Bytes file;
    };
    const Case cases[] = {
        {"run-length data ending early", File({.width = 2, .height = 2, .bpp = 8, .compression = 1}, rle8Table, {2, 1, 0, 0, 1})},
        {"stored run past the file", File({.width = 4, .height = 1, .bpp = 8, .compression = 1}, rle8Table, {0, 4, 1, 2})},
        {"move past the file", File({.width = 4, .height = 2, .bpp = 8, .compression = 1}, rle8Table, {0, 2, 1})},
        {"8-bit runs in a 4-bit picture", File({.width = 2, .height = 1, .bpp = 4, .compression = 1}, Table16(), {2, 1, 0, 1})},
        {"4-bit runs in an 8-bit picture", File({.width = 2, .height = 1, .bpp = 8, .compression = 2}, rle8Table, {2, 1, 0, 1})},
        {"masks with gaps",
         File({.size = 56, .width = 1, .height = 1, .bpp = 16, .compression = 3, .masks = {0xF0F0, 0x0F00, 0x000F}}, {}, {0, 0, 0, 0})},
        {"masks of an indexed picture", File({.width = 1, .height = 1, .bpp = 8, .compression = 3}, rle8Table, {0, 0, 0, 0})},
        {"colour table past the file", File({.width = 1, .height = 1, .bpp = 8, .offBits = 54}, {}, {0, 0, 0, 0})},
        {"12-byte header with two planes", File({.size = 12, .width = 1, .height = 1, .bpp = 24, .planes = 2}, {}, {1, 2, 3, 0})},
        {"12-byte header of width 0", File({.size = 12, .width = 0, .height = 1, .bpp = 24}, {}, {1, 2, 3, 0})},
        {"header of 20 bytes", File({.size = 20, .width = 1, .height = 1, .bpp = 24}, {}, {1, 2, 3, 0})},
        {"2 bits per pixel", File({.width = 1, .height = 1, .bpp = 2}, Bytes(16, 0), {0, 0, 0, 0})},
        {"embedded JPEG", File({.width = 1, .height = 1, .bpp = 24, .compression = 4}, {}, {1, 2, 3, 0})},
        {"packed pixels past the file", File({.width = 3, .height = 2, .bpp = 16}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4})},
        {"1-bit rows past the file", File({.width = 33, .height = 1, .bpp = 1}, Bytes(8, 0), {0, 0, 0, 0})},
        {"run-length picture past 8192 x 8192", File({.width = 8192, .height = 8193, .bpp = 8, .compression = 1}, rle8Table, {0, 1})},
    };
    for (const Case& c : cases) {
        BitmapImage img;
        EXPECT_FALSE(ParseBitmap(c.file.data(), c.file.size(), img)) << c.what;
    }
}

}  // namespace
