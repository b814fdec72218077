// The pictures the scenes cut from: each cut region holds its word, digit,
// mark or icon, read back from the pixels, and nothing lies outside them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/demo_builder/demo_pictures.h"
#include "tools/demo_builder/pixel_art.h"
#include "tools/demo_builder/scene_pictures.h"

namespace {

using demo::Picture;

// A region of a picture; InkOutside treats it as half-open, covering x to x + w - 1 and y to y + h
// - 1.
struct Rect {
    int x, y, w, h;
};

// The 3 x 5 dot letters, written out row by row ('#' a dot).
struct Letter {
    char c;
    const char* rows[5];
};
// ReadText matches each sampled letter against these patterns; with no break in its loop, a later
// entry would win if two patterns were equal.
const Letter kLetters[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'J', {"..#", "..#", "..#", "#.#", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'Q', {"###", "#.#", "#.#", "###", "..#"}},
    {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}}, {'E', {"###", "#..", "##.", "#..", "###"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}}, {'G', {"###", "#..", "#.#", "#.#", "###"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'P', {"###", "#.#", "###", "#..", "#.."}}, {'R', {"###", "#.#", "##.", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'!', {".#.", ".#.", ".#.", "...", ".#."}},
};
// Kept apart from the letters because '0' has the same dots as 'O'; ReadText's digits flag chooses
// which table to search.
const Letter kDigits[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", "###", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", "..#", "..#"}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
};

// Joins the five rows into one 15-character string, row by row, in the same order that ReadText
// samples the dots.
std::string Dots(const Letter& l) {
    std::string dots;
    for (const char* row : l.rows) dots += row;
    return dots;
}

// Reads the dot text of one colour in a region: the letters start at the
// left of the ink, 4 x scale apart; each is matched against the table.
std::string ReadText(const Picture& p, Rect r, std::uint8_t colour, int scale, bool digits = false) {
    // The ink's bounding box starts past the region's far edges so the first inked pixel sets it;
    // right = -1 marks that none was found.
    int left = r.x + r.w, top = r.y + r.h, right = -1;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (p.At(x, y) == colour) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
            }
    // A region with no pixel of the colour reads as the empty string.
    if (right < 0) return "";
    std::string text;
    // Each letter is 3 dots wide plus a 1-dot gap, so letters start 4 x scale pixels apart; at
    // scale 5 they start 20 pixels apart. Every letter is read from the ink's overall top row, so
    // letters must share one baseline.
    for (int pen = left; pen <= right; pen += 4 * scale) {
        std::string dots;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 3; ++i) dots += p.At(pen + i * scale, top + j * scale) == colour ? '#' : '.';
        // A pattern in neither table stays '?', so the comparison with the expected word fails.
        char found = '?';
        // An empty cell between words reads as a space, which is how "NEW GAME" keeps its gap.
        if (dots == "...............") found = ' ';
        for (const Letter& l : digits ? std::vector<Letter>(std::begin(kDigits), std::end(kDigits))
                                      : std::vector<Letter>(std::begin(kLetters), std::end(kLetters)))
            if (dots == Dots(l)) found = l.c;
        text += found;
    }
    return text;
}

// Every pixel outside the regions is transparent.
int InkOutside(const Picture& p, const std::vector<Rect>& regions) {
    // Counts the pixels that lie in no region and are not kClear; zero means the picture holds
    // nothing outside its cut regions.
    int ink = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            bool inside = false;
            for (const Rect& r : regions) inside |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            ink += !inside && p.At(x, y) != demo::kClear;
        }
    return ink;
}

// Returns a copy of the named picture. If it is missing, the test records a failure and gets a 1 x
// 1 picture, so the rest of the test still runs.
Picture Named(const std::string& path) {
    for (const demo::NamedPicture& n : demo::DemoPictures())
        if (n.path == path) return n.picture;
    ADD_FAILURE() << path << " missing";
    return Picture(1, 1);
}

TEST(ScenePictureTest, WordSheetHoldsEachBannerAndDigitWhereTheStageSceneCutsIt) {
    const Picture p = Named("bmp/Word.bmp");
    struct Banner {
        Rect cut;
        std::uint8_t colour;
        int scale;
        const char* word;
    };
    // Each banner is read inside the rectangle the stage scene cuts, in its own colour and dot
    // size.
    const Banner banners[] = {
        {{0, 0, 128, 32}, demo::kWhite, 5, "STAGE"},    {{160, 0, 80, 32}, demo::kWhite, 3, "READY"},
        {{0, 32, 128, 32}, demo::kCyan, 5, "REPLAY"},   {{0, 64, 128, 32}, demo::kYellow, 5, "CLEAR!"},
        {{0, 96, 144, 32}, demo::kRed, 4, "GAMEOVER"},
    };
    std::vector<Rect> regions;
    for (const Banner& b : banners) {
        SCOPED_TRACE(b.word);
        EXPECT_EQ(ReadText(p, b.cut, b.colour, b.scale), b.word);
        regions.push_back(b.cut);
    }
    // Area digits from (0, 128), time digits from (0, 160), 32 x 32 each.
    for (int row : {128, 160})
        for (int d = 0; d < 10; ++d) {
            // The trace joins row and digit into one number, so time digit 7 shows as 16007.
            SCOPED_TRACE(row * 100 + d);
            const Rect cut{d * 32, row, 32, 32};
            // Area digits are drawn in white and time digits in yellow.
            EXPECT_EQ(ReadText(p, cut, row == 128 ? demo::kWhite : demo::kYellow, 5, true), std::to_string(d));
            regions.push_back(cut);
        }
    // Only the banners and the twenty digit cells may hold ink.
    EXPECT_EQ(InkOutside(p, regions), 0);
    // "CLEAR!" is centred: its C starts 6 dots in, its top row 3 dots down.
    EXPECT_EQ(p.At(6, 67), demo::kYellow);
    EXPECT_EQ(p.At(5, 67), demo::kClear);
    EXPECT_EQ(p.At(6, 66), demo::kClear);
}

TEST(ScenePictureTest, GameModeStripsNameTheTitleModesAtThirtyTwoDotsEach) {
    const Picture p = Named("bmp/GameMode.bmp");
    const char* modes[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE", "REPLAY", "OPTION", "EXIT"};
    // 224 is seven strips of 32 dots, one for each mode.
    ASSERT_EQ(p.Height(), 224);
    std::vector<Rect> regions;
    for (int m = 0; m < 7; ++m) {
        SCOPED_TRACE(m);
        const Rect strip{0, 32 * m, p.Width(), 32};
        // At scale 4 the letters start 16 pixels apart, so "CHALLENGE" needs 9 x 16 - 4 = 140
        // pixels of the strip's width.
        EXPECT_EQ(ReadText(p, strip, demo::kWhite, 4), modes[m]);
    }
}

TEST(ScenePictureTest, AccessorySheetHoldsCursorsIconsMarkerAndGauges) {
    const Picture p = Named("bmp/Accessory.bmp");
    ASSERT_GE(p.Width(), 128);
    ASSERT_GE(p.Height(), 176);
    struct Pixel {
        const char* what;
        int x, y;
        std::uint8_t colour;
    };
    const Pixel pixels[] = {
        {"large cursor tip", 4, 0, demo::kYellow},
        {"small cursor", 64, 0, demo::kYellow},
        {"edit mark", 86, 0, demo::kCyan},
        {"clear mark", 101, 16, demo::kYellow},
        {"world score icon", 8, 36, demo::kYellow},
        {"score icon", 24, 40, demo::kOrange},
        {"HP heart", 34, 36, demo::kRed},
        {"SP star", 55, 33, demo::kCyan},
        {"lives head", 68, 38, demo::kSkin},
        {"map lives head", 6, 56, demo::kBlack},
        {"new record", 17, 51, demo::kRed},
        {"marker down: eyes", 12, 72, demo::kBlack},
        {"marker down, second step", 44, 72, demo::kBlack},
        {"marker up: no eyes", 76, 72, demo::kRed},
        {"marker right: one eye right", 18, 104, demo::kBlack},
        {"marker right: none left", 12, 104, demo::kSkin},
        {"marker left: one eye left", 76, 104, demo::kBlack},
        {"marker left: none right", 82, 104, demo::kSkin},
        {"HP gauge frame", 0, 128, demo::kWhite},
        {"HP gauge inside", 25, 136, demo::kBlack},
        {"SP gauge frame", 113, 143, demo::kWhite},
        {"HP fill", 49, 150, demo::kGreen},
        {"SP fill", 64, 150, demo::kCyan},
        {"HP low fill", 10, 170, demo::kRed},
        {"SP low fill", 100, 170, demo::kOrange},
    };
    // Each pixel is labelled with what it belongs to, so a failure names the cell.
    for (const Pixel& px : pixels) EXPECT_EQ(p.At(px.x, px.y), px.colour) << px.what;
    // Cells are apart: nothing between the 16-dot icons and the cells beside.
    EXPECT_EQ(p.At(114, 150), demo::kClear);  // right of the SP fill (64 + 50)
    EXPECT_EQ(p.At(40, 56), demo::kClear);    // right of the new-record mark
    // The steps differ in the feet.
    int differ = 0;
    // Compares the bottom seven rows of the first marker-down cell with those of the one 32 pixels
    // to its right.
    for (int y = 89; y < 96; ++y)
        for (int x = 0; x < 32; ++x) differ += p.At(x, y) != p.At(x + 32, y);
    EXPECT_GT(differ, 0);
}

TEST(ScenePictureTest, StatusBarIsTheFullWidthTwentyDotsHighAndOpaque) {
    const Picture p = Named("bmp/StatusWindow.bmp");
    EXPECT_EQ(p.Width(), 640);
    EXPECT_EQ(p.Height(), 20);
    // Any keyed pixel would let the scene behind show through the bar.
    int clear = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 640; ++x) clear += p.At(x, y) == demo::kClear;
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(p.At(0, 19), demo::kWhite);
    EXPECT_EQ(p.At(320, 10), demo::kDarkBlue);
}

TEST(ScenePictureTest, MarkSheetNumbersEachThirtyTwoDotCellDownTheColumns) {
    const Picture p = Named("bmp/Mark.bmp");
    struct Cell {
        int mark, x, y;
    };
    // Mark m sits at (32 x (m / 15), 32 x (m % 15)), fifteen cells to a column. For example, mark
    // 29 gives (32, 448).
    const Cell cells[] = {{1, 0, 32}, {7, 0, 224}, {14, 0, 448}, {15, 32, 0}, {29, 32, 448}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.mark);
        // Two-digit marks read as two digits, 12 pixels apart at scale 3.
        EXPECT_EQ(ReadText(p, {c.x, c.y, 32, 32}, demo::kWhite, 3, true), std::to_string(c.mark));
    }
    EXPECT_EQ(p.At(16, 16), demo::kClear);  // mark 0 is none
}

TEST(ScenePictureTest, SymbolSheetHoldsTheLettersInSixteenDotCellsAlongTheTop) {
    // The 16-dot font cuts letter k from (16 k, 0).
    const Picture p = Named("bmp/Symbol.bmp");
    std::vector<Rect> regions;
    for (int k = 0; k < 26; ++k) {
        SCOPED_TRACE(k);
        // At scale 2 a letter covers 6 x 10 pixels inside its 16-pixel cell.
        const Rect cell{16 * k, 0, 16, 16};
        const std::string letter(1, static_cast<char>('A' + k));
        EXPECT_EQ(ReadText(p, cell, demo::kWhite, 2), letter);
        regions.push_back(cell);
    }
    // Centred: the A's top left dot 5 dots in and 3 down.
    EXPECT_EQ(p.At(7, 3), demo::kWhite);
    EXPECT_EQ(p.At(5, 5), demo::kWhite);
    EXPECT_EQ(p.At(5, 4), demo::kClear);
    EXPECT_EQ(InkOutside(p, regions), 0);
}

TEST(ScenePictureTest, WorldMapCellsSitWhereTheMapCutsThem) {
    // Chip g at (g % 5 x 32, g / 5 x 32); entrance g at row g, cleared in the
    // second column.
    const Picture chips = Named("bmp/WorldMapChip.bmp");
    const std::uint8_t chipColours[5] = {demo::kGreen, demo::kSea, demo::kTan, demo::kDarkGreen, demo::kGrey};
    // Samples 2 pixels into each chip, away from the cell's edge.
    for (int g = 0; g < 5; ++g) EXPECT_EQ(chips.At(g * 32 + 2, 2), chipColours[g]) << g;
    const Picture events = Named("bmp/WorldEvent.bmp");
    for (int g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        // Column 0 (x = 16) holds the entrance before it is cleared, in orange; column 1 (x = 48)
        // holds it cleared, in green. Each is sampled 5 pixels into row g.
        EXPECT_EQ(events.At(16, g * 32 + 5), demo::kOrange);
        EXPECT_EQ(events.At(48, g * 32 + 5), demo::kGreen);
    }
}

}  // namespace
