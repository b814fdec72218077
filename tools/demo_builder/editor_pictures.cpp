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

// The palettes' pens: free drawing (a wavy stroke), a straight line, a
// rectangle, a filled area and the parameter pen (a "P").
Picture PenToolImages() {
    Picture p = ToolStrip(5);
    const int w = kToolImageWidth;
    for (int x = 2; x < 14; ++x) p.Set(x, x < 6 ? 11 - x : x < 10 ? x - 1 : 17 - x, kBlack);
    for (int i = 0; i < 11; ++i) p.Set(w + 2 + i, 12 - i, kBlack);
    p.Frame(2 * w + 2, 3, 12, 9, kBlack);
    p.Fill(3 * w + 2, 3, 12, 9, kBlue);
    p.Frame(3 * w + 2, 3, 12, 9, kBlack);
    p.Fill(4 * w + 4, 2, 2, 11, kBlack);
    p.Fill(4 * w + 6, 2, 5, 2, kBlack);
    p.Fill(4 * w + 6, 7, 5, 2, kBlack);
    p.Fill(4 * w + 10, 4, 2, 3, kBlack);
    return p;
}

// What a right click on a palette entry does: edit the entry (a sheet with
// lines of text), or open the entry menu (a menu of three items).
Picture PaletteEditToolImages() {
    Picture p = ToolStrip(2);
    p.Fill(3, 1, 10, 13, kWhite);
    p.Frame(3, 1, 10, 13, kBlack);
    for (int y = 4; y < 12; y += 3) p.Fill(5, y, 6, 1, kBlue);
    const int m = kToolImageWidth;
    p.Fill(m + 2, 2, 12, 11, kWhite);
    p.Frame(m + 2, 2, 12, 11, kBlack);
    for (int y = 4; y < 12; y += 3) p.Fill(m + 4, y, 8, 2, kBlack);
    return p;
}

// The world map's palettes: map chips (a patch of land in the sea) and
// events (a flag).
Picture WorldPaletteToolImages() {
    Picture p = ToolStrip(2);
    p.Fill(1, 1, 14, 13, kBlue);
    p.Fill(4, 4, 8, 7, kGreen);
    const int e = kToolImageWidth;
    p.Fill(e + 4, 1, 1, 13, kBlack);
    p.Fill(e + 5, 1, 8, 6, kRed);
    return p;
}

}  // namespace

std::vector<NamedPicture> EditorPictures() {
    return {{"bmp/plt/Palette2.bmp", ConversionPalettePicture()},
            {"e_bmp/ToolBar_Palette.bmp", PaletteToolImages()},
            {"e_bmp/ToolBar_TestPlay.bmp", TestPlayToolImages()},
            {"e_bmp/ToolBar_Pen.bmp", PenToolImages()},
            {"e_bmp/ToolBar_PltEdit.bmp", PaletteEditToolImages()},
            {"e_bmp/ToolBar_WorldPalette.bmp", WorldPaletteToolImages()}};
}

}  // namespace demo
