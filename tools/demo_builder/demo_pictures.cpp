#include "tools/demo_builder/demo_pictures.h"

#include "tools/demo_builder/scene_pictures.h"

namespace demo {

namespace {

constexpr int kCell = 32;

// Block cell c sits in column c / 15, row c mod 15.
void DrawBlockSheet(Picture& p) {
    auto at = [](int cell) { return std::pair<int, int>{(cell / 15) * kCell, (cell % 15) * kCell}; };
    {
        auto [x, y] = at(kCellGround);
        p.Fill(x, y, kCell, kCell, kBrown);
        p.Fill(x, y, kCell, 6, kGreen);
        p.Fill(x, y + 6, kCell, 2, kDarkGreen);
        for (int i = 0; i < 6; ++i) p.Fill(x + 3 + i * 5, y + 12 + (i % 3) * 6, 2, 2, kTan);
    }
    {
        auto [x, y] = at(kCellBrick);
        p.Fill(x, y, kCell, kCell, kOrange);
        for (int row = 0; row < 4; ++row) {
            p.Fill(x, y + row * 8 + 7, kCell, 1, kDarkRed);
            const int shift = (row % 2) * 8;
            for (int col = 0; col < 2; ++col) p.Fill(x + shift + col * 16, y + row * 8, 1, 7, kDarkRed);
        }
    }
    {
        auto [x, y] = at(kCellQuestion);
        p.Fill(x, y, kCell, kCell, kYellow);
        p.Frame(x, y, kCell, kCell, kBrown);
        p.Pattern(x + 10, y + 6, {"####", "#..#", "...#", "..#.", ".#..", "....", ".#.."}, "#", {kBrown}, 3);
    }
    {
        auto [x, y] = at(kCellSpikes);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 16; ++j) p.Fill(x + i * 8 + j / 4, y + 16 + j, 8 - (j / 4) * 2, 1, kLightGrey);
        p.Fill(x, y + 28, kCell, 4, kGrey);
    }
    {
        auto [x, y] = at(kCellGoalFlag);
        p.Fill(x + 4, y, 3, kCell, kLightGrey);
        p.Fill(x + 7, y + 2, 20, 12, kRed);
        p.Fill(x + 12, y + 6, 6, 4, kWhite);
    }
    {
        auto [x, y] = at(kCellUsed);
        p.Fill(x, y, kCell, kCell, kTan);
        p.Frame(x, y, kCell, kCell, kBrown);
    }
}

// A character in four animation columns (standing and stepping) on its
// row, facing left.
void DrawFigure(Picture& p, int row, std::uint8_t body, std::uint8_t accent, bool round) {
    for (int frame = 0; frame < 4; ++frame) {
        const int x = frame * kCell, y = row * kCell;
        const int step = frame % 2;
        if (round) {
            p.Disc(x + 16, y + 18, 11, body);
            p.Fill(x + 6, y + 27, 20, 5, accent);
        } else {
            p.Fill(x + 10, y + 4, 12, 10, kSkin);
            p.Fill(x + 9, y + 2, 14, 4, accent);
            p.Fill(x + 8, y + 14, 16, 11, body);
            p.Fill(x + 9 + step * 2, y + 25, 5, 7, kDarkBlue);
            p.Fill(x + 18 - step * 2, y + 25, 5, 7, kDarkBlue);
        }
        p.Fill(x + 11, y + 8, 3, 3, kBlack);
        p.Fill(x + 17, y + 8, 3, 3, kBlack);
    }
}

Picture BlockSheet() {
    Picture p(512, 480);
    DrawBlockSheet(p);
    return p;
}

// Fifteen characters a sheet, one a row.
Picture CharacterSheet(int n) {
    Picture p(512, 480);
    if (n == 1) {
        DrawFigure(p, kRowHero, kBlue, kRed, false);
        DrawFigure(p, kRowWalker, kBrown, kTan, true);
        DrawFigure(p, kRowHopper, kGreen, kLightGreen, true);
        DrawFigure(p, kRowShooter, kPurple, kPink, true);
        for (int frame = 0; frame < 4; ++frame) {  // a sign post
            const int x = frame * kCell, y = kRowSign * kCell;
            p.Fill(x + 4, y + 4, 24, 16, kTan);
            p.Frame(x + 4, y + 4, 24, 16, kBrown);
            p.Fill(x + 14, y + 20, 4, 12, kBrown);
        }
    } else {
        DrawFigure(p, 1, static_cast<std::uint8_t>(16 + n * 20), kWhite, n % 2 == 0);
    }
    return p;
}

// Shot graphic g: 16 x 16 cells in row g mod 30, two frames side by side.
Picture ShotSheet() {
    Picture p(512, 480);
    for (int g = 1; g <= 2; ++g)
        for (int frame = 0; frame < 2; ++frame) {
            const std::uint8_t outer = g == 1 ? kOrange : kCyan;
            p.Disc(frame * 16 + 8, g * 16 + 8, 5 - frame, outer);
            p.Disc(frame * 16 + 8, g * 16 + 8, 2, frame ? kWhite : kYellow);
        }
    return p;
}

// Item c in row c mod 15 of column c / 15, two frames side by side (the
// second one a little brighter); cell is the cell size in dots.
Picture ItemSheet(int cell) {
    Picture p(cell * 16, cell * 15);
    const int h = cell / 2;
    for (int frame = 0; frame < 2; ++frame) {
        const int x = frame * cell;
        int y = kItemCoin * cell;
        p.Disc(x + h, y + h, cell * 3 / 8, frame ? kWhite : kYellow);
        p.Fill(x + h - 1, y + h - cell / 4, 2, cell / 2, kOrange);
        y = kItemHeart * cell;
        p.Disc(x + h - cell / 6, y + h - cell / 8, cell / 5, kRed);
        p.Disc(x + h + cell / 6, y + h - cell / 8, cell / 5, kRed);
        for (int j = 0; j < cell / 3; ++j) p.Fill(x + h - cell / 3 + j, y + h + j, (cell / 3 - j) * 2, 1, kRed);
        if (frame) p.Set(x + h - cell / 6, y + h - cell / 4, kWhite);
        y = kItemGoal * cell;
        p.Fill(x + cell / 8, y + cell / 8, cell * 3 / 4, cell * 3 / 4, kYellow);
        p.Frame(x + cell / 8, y + cell / 8, cell * 3 / 4, cell * 3 / 4, frame ? kWhite : kOrange);
        p.Disc(x + h, y + h, cell / 6, kWhite);
    }
    return p;
}

// The logo stays above the title menu, whose panel the game draws from
// (192, 240) down.
Picture TitlePicture() {
    Picture p(640, 480, kSky);
    for (int i = 0; i < 5; ++i) p.Disc(80 + i * 130, 420, 90, kGreen);
    p.Fill(0, 430, 640, 50, kBrown);
    p.Fill(0, 430, 640, 6, kDarkGreen);
    p.Disc(572, 48, 34, kYellow);
    for (int i = 0; i < 3; ++i) {
        p.Disc(40 + i * 24, 44, 18, kWhite);
        p.Disc(330 + i * 24, 34, 14, kWhite);
    }
    p.Fill(96, 92, 448, 110, kDarkBlue);
    p.Frame(96, 92, 448, 110, kWhite);
    p.Text(128, 112, "TESSALY", kYellow, 12);
    p.Text(236, 178, "DEMO", kWhite, 4);
    return p;
}

Picture LoadingPicture() {
    Picture p(640, 480, kBlack);
    p.Text(230, 224, "LOADING", kWhite, 6);
    return p;
}

// Windows of any size up to the screen are cut from the top-left corner of
// this picture (the game draws their frames around it), and centred ones
// are placed by its width: it is screen-sized and opaque throughout.
Picture WindowPicture() { return Picture(640, 480, kDarkBlue); }

// The fonts draw the letters a to z from this picture: letter k's cell of the
// 16-dot font at (16 k, 0). They are drawn as small capitals.
Picture SymbolPicture() {
    Picture p(26 * 16, 16);
    for (int k = 0; k < 26; ++k)
        CentredText(p, k * 16, 0, 16, 16, std::string(1, static_cast<char>('A' + k)), kWhite, 2);
    return p;
}

Picture WorldMapChipPicture() {
    Picture p(160, 480);
    const std::uint8_t colours[5] = {kGreen, kSea, kTan, kDarkGreen, kGrey};
    for (int n = 0; n < 5; ++n) {
        const int x = (n % 5) * kCell, y = (n / 5) * kCell;
        p.Fill(x, y, kCell, kCell, colours[n]);
        if (n == 3) p.Disc(x + 16, y + 14, 10, kGreen);  // a tree
        if (n == 4) p.Frame(x, y, kCell, kCell, kLightGrey);
        if (n == 2) p.Fill(x, y + 12, kCell, 8, kBrown);  // a path
    }
    return p;
}

// World-map entrances: event graphic g in row g, the open entrance in the
// first column, the cleared one in the second.
Picture WorldEventPicture() {
    Picture p(64, 128);
    for (int g = 0; g < 4; ++g) {
        const int y = g * kCell;
        for (int cleared = 0; cleared < 2; ++cleared) {
            const int x = cleared * kCell;
            p.Disc(x + 16, y + 16, 12, cleared ? kGreen : kOrange);
            p.Disc(x + 16, y + 16, 7, kWhite);
            p.Text(x + 14, y + 13, std::to_string(g), kBlack, 1);
        }
    }
    return p;
}

Picture DebugPicture() {
    Picture p(128, 32);
    p.Text(0, 0, "DEBUG", kWhite, 2);
    return p;
}

// The game reads the palette from this picture's pixels at 16 and 32 bits:
// entry n is the pixel at column n % 16, row 8 + n / 16. The top-left pixel
// is the transparent colour, so the eight rows above are left clear.
Picture PalettePicture() {
    Picture p(16, 24, kClear);
    for (int n = 0; n < 256; ++n) p.Set(n % 16, 8 + n / 16, static_cast<std::uint8_t>(n));
    return p;
}

Picture WorldBackPicture() {
    Picture p(640, 480, kBlue);
    for (int y = 0; y < 480; y += 32)
        for (int x = (y / 32 % 2) * 16; x < 640; x += 64) p.Fill(x, y + 12, 10, 2, kCyan);
    return p;
}

}  // namespace

std::vector<NamedPicture> DemoPictures() {
    std::vector<NamedPicture> list;
    list.push_back({"bmp/plt/Palette.bmp", PalettePicture()});
    list.push_back({"bmp/Debug.bmp", DebugPicture()});
    list.push_back({"bmp/Block.bmp", BlockSheet()});
    for (int n = 1; n <= 8; ++n) list.push_back({"bmp/Character" + std::to_string(n) + ".bmp", CharacterSheet(n)});
    list.push_back({"bmp/Shot.bmp", ShotSheet()});
    list.push_back({"bmp/Item.bmp", ItemSheet(32)});
    list.push_back({"bmp/Item_Mini.bmp", ItemSheet(16)});
    list.push_back({"bmp/Mark.bmp", MarkPicture()});
    list.push_back({"bmp/Loading.bmp", LoadingPicture()});
    list.push_back({"bmp/Window.bmp", WindowPicture()});
    list.push_back({"bmp/StatusWindow.bmp", StatusWindowPicture()});
    list.push_back({"bmp/Title.bmp", TitlePicture()});
    list.push_back({"bmp/GameMode.bmp", GameModePicture()});
    list.push_back({"bmp/Accessory.bmp", AccessoryPicture()});
    list.push_back({"bmp/Symbol.bmp", SymbolPicture()});
    list.push_back({"bmp/Word.bmp", WordPicture()});
    list.push_back({"bmp/WorldMapChip.bmp", WorldMapChipPicture()});
    list.push_back({"bmp/WorldEvent.bmp", WorldEventPicture()});
    list.push_back({"bmp/WorldBack.bmp", WorldBackPicture()});
    return list;
}

}  // namespace demo
