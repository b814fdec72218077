#include "tools/demo_builder/editor_pictures.h"

namespace demo {

namespace {

// Every colour once, index n at (n % 16, n / 16).
Picture ConversionPalettePicture() {
    Picture p(16, 16);
    for (int n = 0; n < 256; ++n) p.Set(n % 16, n / 16, static_cast<std::uint8_t>(n));
    return p;
}

Picture ToolStrip(int images) { return Picture(images * kToolImageWidth, kToolImageHeight, kLightGrey); }

// A brick block, a little figure and a coin.
Picture PaletteToolImages() {
    Picture p = ToolStrip(3);
    p.Fill(1, 2, 14, 11, kOrange);
    p.Frame(1, 2, 14, 11, kDarkRed);
    p.Fill(1, 7, 14, 1, kDarkRed);
    p.Fill(7, 2, 1, 5, kDarkRed);
    p.Fill(4, 8, 1, 5, kDarkRed);
    p.Fill(11, 8, 1, 5, kDarkRed);

    const int c = kToolImageWidth;
    p.Fill(c + 5, 1, 6, 2, kRed);
    p.Fill(c + 5, 3, 6, 4, kSkin);
    p.Set(c + 6, 4, kBlack);
    p.Set(c + 9, 4, kBlack);
    p.Fill(c + 4, 7, 8, 5, kBlue);
    p.Fill(c + 4, 12, 3, 3, kDarkBlue);
    p.Fill(c + 9, 12, 3, 3, kDarkBlue);

    const int i = 2 * kToolImageWidth;
    p.Disc(i + 8, 7, 6, kYellow);
    p.Fill(i + 7, 3, 2, 9, kOrange);
    return p;
}

// A play mark; for the whole game the mark stands on a little map.
Picture TestPlayToolImages() {
    Picture p = ToolStrip(2);
    for (int image = 0; image < 2; ++image) {
        const int x = image * kToolImageWidth;
        if (image == 1) {
            p.Fill(x + 1, 1, 14, 13, kBlue);
            p.Fill(x + 3, 3, 10, 9, kGreen);
        }
        for (int row = 0; row < 9; ++row) {
            const int half = row < 5 ? row : 8 - row;
            p.Fill(x + 5, 3 + row, half + 1, 1, image == 1 ? kYellow : kDarkGreen);
        }
    }
    return p;
}

}  // namespace

std::vector<NamedPicture> EditorPictures() {
    return {{"bmp/plt/Palette2.bmp", ConversionPalettePicture()},
            {"e_bmp/ToolBar_Palette.bmp", PaletteToolImages()},
            {"e_bmp/ToolBar_TestPlay.bmp", TestPlayToolImages()}};
}

}  // namespace demo
