/*
 * Draws small 8-bit indexed pictures and writes them as BMP files sharing one 256-colour table. A
 * Picture keeps one palette index per pixel, row by row from the top. At and Set ignore
 * coordinates outside the picture, and Fill, Frame, Disc, Pattern and Text all draw through Set,
 * so any shape may run past the edges. BmpBytes pairs the pixels with DemoPalette, which is built
 * once on first use.
 */
#include "tools/demo_builder/pixel_art.h"

#include <cstring>

namespace demo {

namespace {

// Entries 0..16 come from the named list. Entries 17..232 are a six-level colour cube with red
// changing slowest: cube index 0 gives entry 17 = (0,0,0) and index 215 gives entry 232 =
// (255,255,255). Entries 233..239 are greys from 32 to 224, 240 is black, 241 is white, and
// 242..255 are greys from 17 to 238.
std::array<Rgb, 256> MakePalette() {
    std::array<Rgb, 256> p{};
    const Rgb named[17] = {{255, 0, 255},   {128, 0, 0},     {224, 32, 32},  {248, 144, 32},  {248, 224, 64},
                           {144, 224, 96},  {48, 168, 48},   {16, 96, 32},   {64, 208, 224},  {48, 96, 232},
                           {16, 32, 128},   {136, 56, 176},  {248, 152, 184}, {136, 80, 32},  {208, 168, 104},
                           {248, 200, 160}, {120, 184, 248}};
    for (int i = 0; i < 17; ++i) p[i] = named[i];
    static const std::uint8_t steps[6] = {0, 51, 102, 153, 204, 255};
    for (int i = 0; i < 216; ++i)
        p[17 + i] = {steps[i / 36], steps[(i / 6) % 6], steps[i % 6]};
    for (int i = 233; i < 240; ++i) {
        const auto v = static_cast<std::uint8_t>((i - 232) * 32);
        p[i] = {v, v, v};
    }
    p[240] = {0, 0, 0};
    p[241] = {255, 255, 255};
    for (int i = 242; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>((i - 241) * 17);
        p[i] = {v, v, v};
    }
    return p;
}

// 3 x 5 glyphs, rows top to bottom, bit 2 the left column.
struct Glyph {
    char c;
    std::uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 7}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}}, {'Q', {7, 5, 5, 7, 1}}, {'R', {7, 5, 6, 5, 5}},
    {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'!', {2, 2, 2, 0, 2}}, {'-', {0, 0, 7, 0, 0}},
};

}  // namespace

const std::array<Rgb, 256>& DemoPalette() {
    static const std::array<Rgb, 256> palette = MakePalette();
    return palette;
}

Picture::Picture(int width, int height, std::uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

// Reads outside the picture return kClear instead of failing.
std::uint8_t Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClear;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Picture::Set(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

// A zero or negative w or h draws nothing.
void Picture::Fill(int x, int y, int w, int h, std::uint8_t colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, colour);
}

// Draws four one-pixel edges, so corners are set twice. A w or h of 1 makes opposite edges
// coincide.
void Picture::Frame(int x, int y, int w, int h, std::uint8_t colour) {
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
}

// Sets every pixel with i² + j² ≤ radius². A radius of 6 is at most 13 pixels across, and a radius
// of 0 sets only the centre.
void Picture::Disc(int cx, int cy, int radius, std::uint8_t colour) {
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i)
            if (i * i + j * j <= radius * radius) Set(cx + i, cy + j, colour);
}

// Each character's position in keys selects its colour. Characters missing from keys, or whose
// position has no colour, leave pixels as they were. With scale 2, the character in column 3, row
// 1 fills x+6..x+7 and y+2..y+3.
void Picture::Pattern(int x, int y, const std::vector<std::string>& rows, const std::string& keys,
                      const std::vector<std::uint8_t>& colours, int scale) {
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size(); ++i) {
            const std::size_t k = keys.find(rows[j][i]);
            if (k == std::string::npos || k >= colours.size()) continue;
            Fill(x + static_cast<int>(i) * scale, y + static_cast<int>(j) * scale, scale, scale, colours[k]);
        }
}

// The pen advances 4·scale for every character, found or not, so an unlisted character such as a
// space or a lowercase letter leaves a blank gap. The test 4 >> i reads column 0 from bit 2 and
// column 2 from bit 0.
void Picture::Text(int x, int y, const std::string& text, std::uint8_t colour, int scale) {
    int pen = x;
    for (char c : text) {
        for (const Glyph& g : kGlyphs) {
            if (g.c != c) continue;
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 3; ++i)
                    if (g.rows[j] & (4 >> i)) Fill(pen + i * scale, y + j * scale, scale, scale, colour);
        }
        pen += 4 * scale;
    }
}

std::vector<std::uint8_t> Picture::BmpBytes() const {
    // BMP rows are padded to a multiple of 4 bytes: width 16 stays 16 and width 13 becomes 16.
    const int stride = (width_ + 3) & ~3;
    // A 14-byte file header, a 40-byte info header and 256 four-byte colour entries put the pixels
    // at offset 1078. A 16 × 15 picture gives 1078 + 240 = 1318 bytes.
    const std::uint32_t offset = 14 + 40 + 1024;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(height_);
    std::vector<std::uint8_t> b;
    b.reserve(offset + imageBytes);
    // Values are written little-endian, as the BMP headers store them.
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    b.push_back('B');
    b.push_back('M');
    u32(offset + imageBytes);
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(width_));
    u32(static_cast<std::uint32_t>(height_));
    // One plane, 8 bits per pixel, no compression, the image size, horizontal and vertical
    // resolution, 256 colours used and 0 important colours.
    u16(1);
    u16(8);
    u32(0);
    u32(imageBytes);
    u32(2835);
    u32(2835);
    u32(256);
    u32(0);
    // Each colour entry is written as blue, green, red and a zero byte, the order BMP colour
    // tables use.
    for (const Rgb& c : DemoPalette()) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    // A positive height means the rows are stored bottom-up, so the last row is written first.
    // Padding bytes past the width are 0.
    for (int y = height_ - 1; y >= 0; --y)
        for (int x = 0; x < stride; ++x) b.push_back(x < width_ ? At(x, y) : 0);
    return b;
}

}  // namespace demo
