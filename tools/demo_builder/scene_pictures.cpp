/*
 * Draws each scene's source picture in code and returns it by value: every function makes one
 * fixed-size canvas and places labels with CentredText and icons with Fill, Disc and Pattern at
 * the spots the scenes cut them from. DrawWalker and DrawGauge draw the cells that repeat in the
 * accessory picture. All positions are whole dots on a 32-dot grid unless a cut is smaller.
 */
#include "tools/demo_builder/scene_pictures.h"

#include <vector>

namespace demo {

namespace {

// The grid step: one cut cell is 32 x 32 dots.
constexpr int kCell = 32;

// The world-map walker seen from the front (down), the back (up) or the
// side; step moves the feet.
void DrawWalker(Picture& p, int x, int y, int facing, int step) {
    // The order gives the facing values 0 to 3 that AccessoryPicture passes: down, up, right,
    // left.
    enum { kDown, kUp, kRight, kLeft };
    p.Fill(x + 10, y + 4, 12, 10, kSkin);
    p.Fill(x + 9, y + 2, 14, 4, kRed);
    if (facing == kUp) p.Fill(x + 10, y + 6, 12, 6, kRed);  // the back of the cap
    if (facing == kDown) {
        p.Fill(x + 12, y + 8, 2, 3, kBlack);
        p.Fill(x + 18, y + 8, 2, 3, kBlack);
    }
    // Seen from the side, only the eye on the facing side shows.
    if (facing == kRight) p.Fill(x + 18, y + 8, 2, 3, kBlack);
    if (facing == kLeft) p.Fill(x + 12, y + 8, 2, 3, kBlack);
    p.Fill(x + 8, y + 14, 16, 11, kBlue);
    // Step 0 puts the feet at x + 9 and x + 18, and step 1 at x + 11 and x + 16, so the two frames
    // alternate as a walk.
    p.Fill(x + 9 + step * 2, y + 25, 5, 7, kDarkBlue);
    p.Fill(x + 18 - step * 2, y + 25, 5, 7, kDarkBlue);
}

// A 50 x 16 gauge: frame, or filled in one colour.
void DrawGauge(Picture& p, int x, int y, std::uint8_t fill) {
    // kClear asks for the empty gauge, a black box in a white frame; any other colour fills rows 1
    // to 14 and leaves the top and bottom rows clear.
    if (fill == kClear) {
        p.Fill(x, y, 50, 16, kBlack);
        p.Frame(x, y, 50, 16, kWhite);
    } else {
        p.Fill(x, y + 1, 50, 14, fill);
        p.Fill(x, y + 1, 50, 3, kWhite);  // a shine along the top
    }
}

}  // namespace

void CentredText(Picture& p, int x, int y, int w, int h, const std::string& text, std::uint8_t colour, int scale) {
    // Glyphs are 3 dots wide and 4 dots apart, so the last gap is dropped: "STAGE" at scale 5 is 5
    // * 20 - 5 = 95 wide, which in a 128 box starts at (128 - 95) / 2 = 16, and 25 dots of height
    // in 32 start at 3.
    const int width = static_cast<int>(text.size()) * 4 * scale - scale;
    p.Text(x + (w - width) / 2, y + (h - 5 * scale) / 2, text, colour, scale);
}

Picture WordPicture() {
    Picture p(320, 192);
    CentredText(p, 0, 0, 128, 32, "STAGE", kWhite, 5);
    CentredText(p, 160, 0, 80, 32, "READY", kWhite, 3);
    CentredText(p, 0, 32, 128, 32, "REPLAY", kCyan, 5);
    CentredText(p, 0, 64, 128, 32, "CLEAR!", kYellow, 5);
    CentredText(p, 0, 96, 144, 32, "GAMEOVER", kRed, 4);
    // Digit d sits in column d, 32 dots apart, white in the upper row and yellow in the lower.
    for (int d = 0; d < 10; ++d) {
        CentredText(p, d * kCell, 128, kCell, kCell, std::to_string(d), kWhite, 5);
        CentredText(p, d * kCell, 160, kCell, kCell, std::to_string(d), kYellow, 5);
    }
    return p;
}

Picture GameModePicture() {
    // Mode m is the m-th entry here and goes in the strip at y = 32 m.
    const char* modes[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE", "REPLAY", "OPTION", "EXIT"};
    Picture p(192, 7 * kCell);
    for (int m = 0; m < 7; ++m) CentredText(p, 0, m * kCell, 192, kCell, modes[m], kWhite, 4);
    return p;
}

Picture AccessoryPicture() {
    Picture p(128, 176);
    const std::vector<std::string> arrow = {"#.......", "##......", "###.....", "####....",
                                            "####....", "###.....", "##......", "#......."};
    // The 8 x 8 arrow makes the 32-dot cursor at scale 4 and the 16-dot one at scale 2.
    p.Pattern(4, 0, arrow, "#", {kYellow}, 4);
    p.Pattern(64, 0, arrow, "#", {kYellow}, 2);
    p.Pattern(80, 0, {"...##...", "..####..", ".######.", "########", ".######.", "..####..", "...##..."}, "#",
              {kCyan}, 2);
    // The clear mark is a yellow disc of radius 13 in the cell from x 96, with the 7-dot-wide "OK"
    // at its middle.
    p.Disc(112, 16, 13, kYellow);
    p.Text(106, 12, "OK", kBlack, 1);

    // Status icons: a coin stack (world score), a coin (score), a heart
    // (HP), a star (SP), the hero's head (lives).
    p.Disc(8, 36, 4, kYellow);
    // Two overlapping discs make the coin stack.
    p.Disc(8, 42, 4, kOrange);
    p.Disc(24, 40, 6, kYellow);
    p.Fill(23, 37, 2, 7, kOrange);
    // The heart is 7 x 6 pattern dots, 14 x 12 at scale 2.
    p.Pattern(32, 34, {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."}, "#", {kRed}, 2);
    p.Pattern(49, 33, {"...#...", "...#...", "#######", ".#####.", "..###..", ".##.##.", "#.....#"}, "#",
              {kCyan}, 2);
    // The head fills a 16 x 16 cell: cap, face and two eyes.
    auto head = [&](int x, int y) {
        p.Fill(x + 3, y + 1, 10, 4, kRed);
        p.Fill(x + 3, y + 5, 10, 9, kSkin);
        p.Fill(x + 5, y + 8, 2, 2, kBlack);
        p.Fill(x + 9, y + 8, 2, 2, kBlack);
    };
    // The same head serves as the lives status icon and the lives icon.
    head(64, 32);
    head(0, 48);
    // New record: "NEW" on red.
    p.Fill(16, 50, 16, 12, kRed);
    p.Text(18, 54, "NEW", kWhite, 1);

    // Step 0 goes in the left cell of each pair, step 1 in the cell 32 dots to its right.
    for (int step = 0; step < 2; ++step) {
        DrawWalker(p, step * kCell, 64, 0, step);
        DrawWalker(p, 64 + step * kCell, 64, 1, step);
        DrawWalker(p, step * kCell, 96, 2, step);
        DrawWalker(p, 64 + step * kCell, 96, 3, step);
    }

    for (int x : {0, 64}) DrawGauge(p, x, 128, kClear);
    DrawGauge(p, 0, 144, kGreen);
    DrawGauge(p, 64, 144, kCyan);
    DrawGauge(p, 0, 160, kRed);
    DrawGauge(p, 64, 160, kOrange);
    return p;
}

Picture StatusWindowPicture() {
    // The whole bar is dark blue with a one-dot white line along its bottom row.
    Picture p(640, 20, kDarkBlue);
    p.Fill(0, 19, 640, 1, kWhite);
    return p;
}

Picture MarkPicture() {
    Picture p(512, 480);
    // Mark n goes to column n / 15 and row n % 15: n = 1 is at (0, 32), n = 15 at (32, 0), n = 29
    // at (32, 448); the cell at (0, 0) stays clear.
    for (int n = 1; n < 30; ++n) {
        const int x = n / 15 * kCell, y = n % 15 * kCell;
        // The disc colour cycles through the 12 indexes from kRed: n = 1 gives kRed, n = 12
        // kBrown, n = 13 kRed again.
        p.Disc(x + 16, y + 16, 13, static_cast<std::uint8_t>(kRed + (n - 1) % 12));
        // Two digits at scale 3 are 2 * 12 - 3 = 21 dots wide, so they start 5 dots into the cell.
        CentredText(p, x, y, kCell, kCell, std::to_string(n), kWhite, 3);
    }
    return p;
}

}  // namespace demo
