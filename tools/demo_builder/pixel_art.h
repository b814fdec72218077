// 8-bit pictures drawn in code with the demo's 256-colour palette, and their
// writing as uncompressed bottom-up BMP files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    std::uint8_t r, g, b;
};

// Named palette indexes. Index 0 is the transparent colour: it is the first
// pixel of the palette picture.
enum Colour : std::uint8_t {
    kClear = 0,
    kDarkRed = 1,
    kRed = 2,
    kOrange = 3,
    kYellow = 4,
    kLightGreen = 5,
    kGreen = 6,
    kDarkGreen = 7,
    kCyan = 8,
    kBlue = 9,
    kDarkBlue = 10,
    kPurple = 11,
    kPink = 12,
    kBrown = 13,
    kTan = 14,
    kSkin = 15,
    kSky = 16,
    // The sea of the world map: a colour of the cube, which a world map's
    // background (16 to 207) may name.
    kSea = 70,
    kGrey = 236,
    kLightGrey = 238,
    kBlack = 240,
    kWhite = 241,
};

// The demo palette: the named colours, a 6 x 6 x 6 colour cube at 17..232,
// greys at 233..239, black 240, white 241 and greys up to 255.
const std::array<Rgb, 256>& DemoPalette();

class Picture {
public:
    Picture(int width, int height, std::uint8_t fill = kClear);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t At(int x, int y) const;
    // Drawing is clipped to the picture.
    void Set(int x, int y, std::uint8_t colour);
    void Fill(int x, int y, int w, int h, std::uint8_t colour);
    void Frame(int x, int y, int w, int h, std::uint8_t colour);
    void Disc(int cx, int cy, int radius, std::uint8_t colour);
    // Rows of characters, one colour per character through the key ('.'
    // and any character without a colour stay untouched).
    void Pattern(int x, int y, const std::vector<std::string>& rows, const std::string& keys,
                 const std::vector<std::uint8_t>& colours, int scale = 1);
    // Digits 0-9 and capital letters in a 3 x 5 dot font, each dot scale x
    // scale, 4 dots apart.
    void Text(int x, int y, const std::string& text, std::uint8_t colour, int scale = 1);

    // The BMP file bytes: 8 bits per pixel with the demo palette.
    std::vector<std::uint8_t> BmpBytes() const;

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace demo
