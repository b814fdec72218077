#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/window/mem_dc.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

namespace {

// A BMP file: pixels given top row first, as 0x00RRGGBB (24/32 bits) or
// indices (8 bits); rows written bottom-up with their padding.
struct Bmp {
    int width = 0;
    int height = 0;
    int bits = 24;
    std::vector<std::uint32_t> pixels;
    std::uint32_t colorsUsed = 0;
    int tableEntries = 0;  // written after the header
    std::uint32_t compression = 0;
};

void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

std::vector<unsigned char> Encode(const Bmp& m) {
    int stride = (m.width * m.bits + 31) / 32 * 4;
    std::vector<unsigned char> b = {'B', 'M'};
    std::uint32_t offset = 54 + 4 * m.tableEntries;
    Put32(b, offset + stride * m.height);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(m.width));
    Put32(b, static_cast<std::uint32_t>(m.height));
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(m.bits));
    Put32(b, m.compression);
    Put32(b, 0);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, m.colorsUsed);
    Put32(b, 0);
    // A colour table that the loader must ignore: every entry grey 0x80.
    for (int i = 0; i < m.tableEntries; ++i) Put32(b, 0x808080u + static_cast<std::uint32_t>(i));
    for (int row = m.height - 1; row >= 0; --row) {
        std::size_t start = b.size();
        for (int x = 0; x < m.width; ++x) {
            std::uint32_t p = m.pixels.empty() ? 0 : m.pixels[static_cast<std::size_t>(row) * m.width + x];
            if (m.bits == 8) {
                b.push_back(static_cast<unsigned char>(p));
            } else {
                b.push_back(static_cast<unsigned char>(p));        // blue
                b.push_back(static_cast<unsigned char>(p >> 8));   // green
                b.push_back(static_cast<unsigned char>(p >> 16));  // red
                if (m.bits == 32) b.push_back(0xAA);
            }
        }
        while (b.size() - start < static_cast<std::size_t>(stride)) b.push_back(0xEE);  // padding
    }
    return b;
}

class MemDCTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedPalette_, ProjectPalette, sizeof savedPalette_);
        for (int i = 0; i < 256; ++i)
            ProjectPalette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
        // Entries 0 and 255 of the images are black and white whatever the
        // palette holds.
        ProjectPalette[0] = RGBQUAD{0, 0, 255, 0};
        ProjectPalette[255] = RGBQUAD{255, 0, 0, 0};
        RGBQUAD zero = ProjectPalette[0];
        SetTransparentIndex(&zero);
        RGBQUAD fifteen = ProjectPalette[15];
        SetMaskIndex(&fifteen);
        SetTransparentColour(0xFF00FFu);  // magenta
        platform::ClearShownMessageBoxes();
    }
    void TearDown() override {
        std::memcpy(ProjectPalette, savedPalette_, sizeof savedPalette_);
        RGBQUAD black{};
        SetTransparentIndex(&black);
        SetMaskIndex(&black);
        SetTransparentColour(0);
    }
    static std::string Write(const Bmp& m, const char* name = "p.bmp") {
        testing_support::WriteBytes(name, Encode(m));
        return name;
    }
    testing_support::TempDir dir_;
    RGBQUAD savedPalette_[256];
};

TEST_F(MemDCTest, TrueColourPicturesOfOddWidthsReadByExactPixels) {
    for (int bits : {24, 32}) {
        Bmp m{3, 2, bits, {0xFF0000, 0xFF00FF, 0x0000FF, 0x00FF00, 0xFFFFFF, 0x123456}};
        Write(m);
        cMemDC dc;
        ASSERT_EQ(dc.Load("p.bmp", 8, 1, 0, 0, 1, 0, 0), 1) << bits;
        EXPECT_EQ(dc.Width(), 3);
        EXPECT_EQ(dc.Height(), 2);
        EXPECT_EQ(dc.Bits(), bits);
        // The transparent magenta turns black in the image, white in the mask.
        std::uint32_t image[] = {0xFF0000, 0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF, 0x123456};
        std::uint32_t mask[] = {0, 0xFFFFFF, 0, 0, 0, 0};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(dc.ColourAt(i % 3, i / 3), image[i]) << bits << " " << i;
            EXPECT_EQ(dc.MaskColourAt(i % 3, i / 3), mask[i]) << bits << " " << i;
        }
        // The whole picture as shown on a window, top row first.
        EXPECT_EQ(dc.ToRgb(), std::vector<std::uint32_t>(std::begin(image), std::end(image))) << bits;
    }
}

TEST_F(MemDCTest, EightBitPicturesAreIndicesOfTheProjectPalette) {
    Bmp m{5, 3, 8, {0, 1, 2, 3, 4, 15, 255, 7, 8, 9, 10, 11, 12, 13, 0}, 256, 256};
    Write(m);
    cMemDC dc;
    ASSERT_EQ(dc.Load("p.bmp", 8, 1, 0, 0, 1, 0, 0), 1);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(dc.PixelAt(i % 5, i / 5), m.pixels[i]) << i;
    EXPECT_EQ(dc.ColourAt(0, 0), 0x000000u);  // entry 0 black
    EXPECT_EQ(dc.ColourAt(1, 1), 0xFFFFFFu);  // entry 255 white
    EXPECT_EQ(dc.ColourAt(2, 1), 0x03F807u);  // entry 7: red 3, green 248, blue 7
    const std::vector<std::uint32_t> rgb = dc.ToRgb();
    ASSERT_EQ(rgb.size(), 15u);
    EXPECT_EQ(rgb[0], 0x000000u);
    EXPECT_EQ(rgb[6], 0xFFFFFFu);
    EXPECT_EQ(rgb[7], 0x03F807u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(rgb[static_cast<std::size_t>(i)], dc.ColourAt(i % 5, i / 5)) << i;
    // Mask: white where index 0, the mask index (15) elsewhere.
    EXPECT_EQ(dc.MaskPixelAt(0, 0), 255u);
    EXPECT_EQ(dc.MaskPixelAt(4, 2), 255u);
    EXPECT_EQ(dc.MaskPixelAt(1, 0), 15u);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(MemDCTest, ReductionSamplesTheTopLeftOfThePicture) {
    Bmp m{100, 70, 24, {}};
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) m.pixels.push_back((static_cast<std::uint32_t>(x) << 16) | (y << 8));
    Write(m);
    cMemDC dc;
    ASSERT_EQ(dc.Load("p.bmp", 8, 0, 0, 0, 2, 64, 64), 1);
    EXPECT_EQ(dc.Width(), 32);
    EXPECT_EQ(dc.Height(), 32);
    // Pixel (x, y) comes from row 2y, column 2x + 1.
    EXPECT_EQ(dc.ColourAt(0, 0), 0x010000u);
    EXPECT_EQ(dc.ColourAt(31, 31), 0x3F3E00u);
    EXPECT_EQ(dc.ColourAt(10, 5), 0x150A00u);
}

TEST_F(MemDCTest, MirroringWorksCellByCell) {
    Bmp m{96, 4, 8, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 96; ++x) m.pixels.push_back(static_cast<std::uint32_t>(x + y * 100) & 0xFF);
    Write(m);
    struct Case {
        int cellW, cellH;
        int x, y;
        std::uint32_t index;  // what (x, y) holds afterwards
    } cases[] = {
        {32, 0, 0, 0, 31},  {32, 0, 33, 0, 62},  {32, 0, 95, 3, (64 + 300) & 0xFF},
        {0, 2, 5, 0, 105},  {0, 2, 5, 3, 205},   {32, 2, 0, 0, 131}, {32, 2, 40, 2, (55 + 300) & 0xFF},
    };
    for (const auto& c : cases) {
        cMemDC dc;
        ASSERT_EQ(dc.Load("p.bmp", 8, 0, c.cellW, c.cellH, 1, 0, 0), 1);
        EXPECT_EQ(dc.PixelAt(c.x, c.y), c.index) << c.cellW << "x" << c.cellH << " at " << c.x << "," << c.y;
    }
}

TEST_F(MemDCTest, UnsupportedAndDamagedFilesAreRefused) {
    const char* depth = "p.bmp の読み込みに失敗しました！\n対応していない色数です。";
    const char* unread = "p.bmp が読み込めません！";
    struct Case {
        Bmp bmp;
        std::size_t cut;  // bytes taken off the end
        const char* message;
    } cases[] = {
        {Bmp{8, 2, 4, {}, 0, 16}, 0, depth},
        {Bmp{8, 2, 16, {}}, 0, depth},
        {Bmp{8, 2, 24, {}}, 5, unread},   // pixel data cut short
        {Bmp{0, 2, 24, {}}, 0, unread},   // no width
        {Bmp{4, 4, 8, {}, 0, 0, 1}, 0, unread},  // run-length packed
        {Bmp{3, 1, 24, {}}, 40, unread},  // header cut short
    };
    for (const auto& c : cases) {
        auto bytes = Encode(c.bmp);
        bytes.resize(bytes.size() - c.cut);
        testing_support::WriteBytes("p.bmp", bytes);
        platform::ClearShownMessageBoxes();
        cMemDC dc;
        EXPECT_EQ(dc.Load("p.bmp", 8, 1, 0, 0, 1, 0, 0), 0) << c.bmp.bits;
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.bmp.bits;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "エラー");
    }
    platform::ClearShownMessageBoxes();
    cMemDC dc;
    EXPECT_EQ(dc.Load("missing.bmp", 8, 0, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(dc.Load("", 8, 0, 0, 0, 1, 0, 0), 0);  // no name: no message
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "missing.bmp が読み込めません！");
}

TEST_F(MemDCTest, ColourTableIsBoundedByTheFileAnd256) {
    Bmp m{4, 1, 8, {}, 300, 3};
    Write(m);
    RGBQUAD table[256];
    for (auto& e : table) e = RGBQUAD{1, 2, 3, 4};
    EXPECT_EQ(ReadBmpColourTable(table, "p.bmp"), 1);
    // Three entries follow the header; the fourth read would be pixel bytes
    // (4 of them, one row), so four entries are read, no more.
    EXPECT_EQ(table[0].rgbBlue, 0x80);
    EXPECT_EQ(table[2].rgbBlue, 0x82);
    EXPECT_EQ(table[2].rgbGreen, 0x80);
    EXPECT_EQ(table[4].rgbBlue, 1);
    EXPECT_EQ(table[255].rgbRed, 3);
    EXPECT_EQ(ReadBmpColourTable(table, "missing.bmp"), 0);
    EXPECT_EQ(LoadImagePalette("p.bmp"), 1);
    EXPECT_EQ(ProjectPalette[1].rgbBlue, 0x81);
}

TEST_F(MemDCTest, DrawingThroughTheMaskAndWithout) {
    Bmp m{2, 1, 24, {0xFF00FF, 0x00FF00}};
    Write(m);
    cMemDC sprite;
    ASSERT_EQ(sprite.Load("p.bmp", 8, 1, 0, 0, 1, 0, 0), 1);
    cMemDC target;
    ASSERT_EQ(target.Create(4, 2, 24, 0), 1);
    EXPECT_EQ(target.ColourAt(3, 1), 0xFFFFFFu);  // made white
    target.Fill(RGB(0, 0, 255));
    target.Draw(0, 0, 2, 1, sprite, 0, 0, 0);
    target.Draw(2, 1, 2, 1, sprite, 0, 0, 1);
    std::uint32_t expected[2][4] = {{0x0000FF, 0x00FF00, 0x0000FF, 0x0000FF},
                                    {0x0000FF, 0x0000FF, 0x000000, 0x00FF00}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target.ColourAt(x, y), expected[y][x]) << x << "," << y;
    // Stretched twice as wide, clipped at the edge.
    cMemDC wide;
    ASSERT_EQ(wide.Create(3, 1, 32, 0), 1);
    wide.DrawStretch(0, 0, 4, 1, sprite, 0, 0, 2, 1, 1);
    EXPECT_EQ(wide.ColourAt(0, 0), 0x000000u);
    EXPECT_EQ(wide.ColourAt(1, 0), 0x000000u);
    EXPECT_EQ(wide.ColourAt(2, 0), 0x00FF00u);
}

TEST_F(MemDCTest, EightBitCopiesClipAndConvertThroughTheMask) {
    // Index 0 is transparent: mask 255 there, the mask index (15) elsewhere.
    Bmp m{4, 2, 8, {16, 0, 32, 64, 0, 48, 0, 0}};
    m.tableEntries = 256;
    Write(m);
    cMemDC sprite;
    ASSERT_EQ(sprite.Load("p.bmp", 8, 1, 0, 0, 1, 0, 0), 1);
    cMemDC same;
    ASSERT_EQ(same.Create(3, 3, 8, 0), 1);  // index 255 throughout
    // One column and one row off the top-left edge; the source ends at x 4.
    same.Draw(-1, -1, 5, 2, sprite, 0, 0, 0);
    const std::uint32_t expected8[3][3] = {{15 | 48, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(same.PixelAt(x, y), expected8[y][x]) << x << "," << y;
    same.Draw(1, 1, 4, 1, sprite, 0, 0, 1);
    EXPECT_EQ(same.PixelAt(0, 1), 255u);
    EXPECT_EQ(same.PixelAt(1, 1), 16u);
    EXPECT_EQ(same.PixelAt(2, 1), 0u);

    // Halved into a true-colour image: the source's colours (entry 16 is
    // red 8, green 239, blue 16), ORed over white ANDed with entry 15's.
    cMemDC rgb;
    ASSERT_EQ(rgb.Create(3, 1, 32, 0), 1);
    rgb.DrawStretch(-1, 0, 2, 1, sprite, 0, 0, 4, 2, 0);  // source columns 0 (off) and 2
    rgb.DrawStretch(1, 0, 2, 1, sprite, 1, 0, 4, 2, 0);   // source columns 1 (clear) and 3
    EXPECT_EQ(rgb.ColourAt(0, 0), 0x07F00Fu | 0x10DF20u);  // entry 32
    EXPECT_EQ(rgb.ColourAt(1, 0), 0xFFFFFFu);
    EXPECT_EQ(rgb.ColourAt(2, 0), 0x07F00Fu | 0x20BF40u);  // entry 64
    rgb.Fill(RGB(1, 2, 3));
    EXPECT_EQ(rgb.ColourAt(2, 0), 0x010203u);
}

// Thin solid lines along a row or a column, either way round and partly
// outside: from the start up to, not including, the end, cut at the edges.
TEST_F(MemDCTest, ThinLinesAlongARowOrColumnStopBeforeTheirEnd) {
    const struct {
        int x1, y1, x2, y2;
        const char* pixels;  // the 5 pixels of the row (or column)
    } cases[] = {
        {0, 0, 3, 0, "RRR.."}, {3, 0, 0, 0, ".RRR."}, {-2, 0, 2, 0, "RR..."}, {4, 0, 9, 0, "....R"},
        {6, 0, 2, 0, "...RR"}, {2, 0, 2, 0, "....."}, {0, 1, 4, 1, "....."},
    };
    for (bool across : {true, false})
        for (const auto& c : cases) {
            cMemDC dc;
            ASSERT_EQ(dc.Create(across ? 5 : 1, across ? 1 : 5, 32, 0), 1);
            ASSERT_EQ(dc.SetPen(PS_SOLID, 1, RGB(255, 0, 0)), 1);
            if (across)
                dc.Line(c.x1, c.y1, c.x2, c.y2);
            else
                dc.Line(c.y1, c.x1, c.y2, c.x2);
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(across ? dc.ColourAt(k, 0) : dc.ColourAt(0, k), c.pixels[k] == 'R' ? 0xFF0000u : 0xFFFFFFu)
                    << across << " " << c.x1 << "," << c.x2 << " at " << k;
        }
}

TEST_F(MemDCTest, LinesRectanglesAndGrids) {
    cMemDC dc;
    ASSERT_EQ(dc.Create(9, 9, 32, 0), 1);
    dc.DrawGrid(0, 0, 9, 9, 4, 4, RGB(255, 0, 0));
    const char* rows[] = {
        "RRRRRRRRR", "R...R...R", "R...R...R", "R...R...R", "RRRRRRRRR",
        "R...R...R", "R...R...R", "R...R...R", "RRRRRRRRR",
    };
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(dc.ColourAt(x, y), rows[y][x] == 'R' ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
    ASSERT_EQ(dc.Create(6, 5, 24, 0), 1);
    ASSERT_EQ(dc.SetPen(PS_SOLID, 1, RGB(0, 0, 255)), 1);
    dc.DrawRect(1, 1, 3, 2);
    dc.SetPen(PS_DOT, 1, RGB(0, 255, 0));
    dc.Line(0, 4, 6, 4);
    const char* shape[] = {"......", ".BBBB.", ".B..B.", ".BBBB.", "G.G.G."};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            std::uint32_t want = shape[y][x] == 'B' ? 0x0000FFu : shape[y][x] == 'G' ? 0x00FF00u : 0xFFFFFFu;
            EXPECT_EQ(dc.ColourAt(x, y), want) << x << "," << y;
        }
    // "E" makes an empty image of the asked size.
    BitmapLoadParams p;
    std::strcpy(p.fileName, "E");
    p.emptyWidth = 7;
    p.emptyHeight = 3;
    p.emptyBits = 8;
    p.withMask = 1;
    ASSERT_EQ(dc.LoadBitmapFile(p), 1);
    EXPECT_EQ(dc.Width(), 7);
    EXPECT_EQ(dc.ColourAt(6, 2), 0xFFFFFFu);
    EXPECT_EQ(dc.MaskPixelAt(6, 2), 0u);
}

}  // namespace
