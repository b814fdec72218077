/*
 * Drives cMessageWindow through the fixture's Open and Draw on a 640 by 480 target, once per back
 * end, and judges each draw only by the colours it leaves. Covers text windows keyed onto the
 * screen, the rising graphic and extra-life cells, when timed windows count and close, the
 * position modes and their latching, clamping to the screen and the growing frame of an opening
 * window. Each text window holds an entry in the global Off_Msg list until it closes, so every
 * loop case ends with RemoveSurface and the next one's surface count starts from zero.
 */
#include <map>

#include "message_window_fixture.h"

using namespace message_test;

namespace {

// The name generator makes failures read DirectDraw or Direct3D instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(BackEnds, MessageWindowTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Direct3D" : "DirectDraw";
                         });

// "AB" is two 16-dot cells plus a dot on each side, 34 by 18, so the framed window covers x 10 to
// 43 and y 30 to 47; the unframed window's fill is keyed out and only its glyphs reach the target.
TEST_P(MessageWindowTest, TextWindowsCopyTheirSurfaceWithTheColourKey) {
    cMessageWindow framed, plain;
    WindowSpec spec;
    spec.text = "AB";
    spec.x = 10;
    spec.y = 30;
    Open(framed, spec);
    spec.framed = 0;
    spec.x = 100;
    spec.y = 100;
    Open(plain, spec);
    ASSERT_EQ(Off_Msg.size(), 2u);
    EXPECT_EQ(framed.m_nWidth, 34);
    EXPECT_EQ(framed.m_nHeight, 18);
    EXPECT_EQ(framed.Draw(&target, 0), 0);
    EXPECT_EQ(plain.Draw(&target, 0), 0);
    // The text sits one dot inside the window, the frame on its edge.
    auto text = Glyphs("AB", 11, 31);
    const auto plainText = Glyphs("AB", 101, 101);
    text.insert(plainText.begin(), plainText.end());
    const auto screen = Screen();
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Text wins over frame, frame over window fill, and every other dot must still be
            // background.
            const bool inWindow = x >= 10 && x <= 43 && y >= 30 && y <= 47;
            const bool edge = inWindow && (x == 10 || x == 43 || y == 30 || y == 47);
            std::uint32_t want = kBackColour;
            if (text.count({x, y})) want = kTextColour;
            else if (edge) want = kFrameColour;
            else if (inWindow) want = kWindowColour;
            ASSERT_EQ(screen[static_cast<std::size_t>(y) * kW + x], want) << "at " << x << "," << y;
        }
    }
}

// Both rising kinds show a 16 by 16 cell without an Off_Msg surface; draw 4 is one dot up, draw 28
// seven, and the 31st call returns 1 with nothing drawn.
TEST_P(MessageWindowTest, RisingCellsClimbSevenDotsOverThirtyFrames) {
    for (int kind : {cMessageWindow::kGraphic, cMessageWindow::kExtraLife}) {
        SCOPED_TRACE(kind);
        cMessageWindow w;
        WindowSpec spec;
        spec.kind = kind;
        spec.graphicKind = 2;  // small item picture, cell 1
        spec.graphicCell = 1;
        spec.x = 200;
        spec.y = 100;
        spec.display = cMessageWindow::kTimed;
        spec.frames = 30;
        Open(w, spec);
        EXPECT_EQ(w.m_nWidth, 16);
        EXPECT_EQ(w.m_nHeight, 16);
        EXPECT_TRUE(Off_Msg.empty());
        // Draw n leaves 30 - n frames: the cell is n / 4 dots up.
        const std::map<int, int> tops = {{1, 100}, {3, 100}, {4, 99}, {8, 98}, {27, 94}, {28, 93}, {30, 93}};
        for (int n = 1; n <= 30; ++n) {
            ClearTarget();
            ASSERT_EQ(w.Draw(&target, 0), 0) << n;
            auto it = tops.find(n);
            if (it == tops.end()) continue;
            // The whole 16 by 16 cell and nothing else.
            EXPECT_EQ(BoxOf(kCellColour), (Box{200, it->second, 215, it->second + 15})) << "draw " << n;
            // The two counts pin the cell to exactly 256 dots and rule out any dot of the other
            // colour around the cell in its picture.
            EXPECT_EQ(CountOf(kCellColour), 256) << "draw " << n;
            EXPECT_EQ(CountOf(kBackColour), kW * kH - 256) << "draw " << n;
        }
        ClearTarget();
        EXPECT_EQ(w.Draw(&target, 0), 1);
        EXPECT_EQ(BoxOf(kCellColour), Box{});
    }
}

// Read from the cases: six frames close on call 7, zero frames on the first call, and a frozen
// game stops the count unless the window pauses it, for text, wait, graphic and extra-life windows
// alike.
TEST_P(MessageWindowTest, TimedWindowsCountOnlyWhileTheGameAdvancesOrTheyPauseIt) {
    struct Case {
        int kind, frames, frozen, pauses;
        int closesOn;  // the call that returns 1; 0 none within 20
    } cases[] = {
        {cMessageWindow::kText, 6, 0, 0, 7},  {cMessageWindow::kText, 6, 1, 0, 0},
        {cMessageWindow::kText, 6, 1, 1, 7},  {cMessageWindow::kText, 0, 0, 0, 1},
        {cMessageWindow::kWait, 6, 0, 1, 7},  {cMessageWindow::kWait, 6, 1, 1, 7},
        {cMessageWindow::kWait, 6, 1, 0, 0},  {cMessageWindow::kGraphic, 6, 1, 0, 0},
        {cMessageWindow::kExtraLife, 6, 1, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " frames " << c.frames << " frozen " << c.frozen
                                        << " pauses " << c.pauses);
        cMessageWindow w;
        WindowSpec spec;
        spec.kind = c.kind;
        spec.text = "AB";
        spec.x = 10;
        spec.y = 30;
        spec.display = cMessageWindow::kTimed;
        spec.frames = c.frames;
        spec.pauses = c.pauses;
        Open(w, spec);
        const std::size_t surfaces = c.kind == cMessageWindow::kText ? 1 : 0;
        ASSERT_EQ(Off_Msg.size(), surfaces);
        int closed = 0;
        // closed stays 0 when no call within 20 returns 1.
        for (int call = 1; call <= 20 && !closed; ++call) {
            ClearTarget();
            if (w.Draw(&target, c.frozen)) {
                closed = call;
                break;
            }
            // Every draw before the close shows the window; a wait draws nothing.
            if (c.kind == cMessageWindow::kText) {
                EXPECT_EQ(BoxOf(kFrameColour), (Box{10, 30, 43, 47}));
            }
            if (c.kind == cMessageWindow::kWait) {
                EXPECT_EQ(BoxOf(kBackColour), (Box{0, 0, kW - 1, kH - 1}));
            }
        }
        EXPECT_EQ(closed, c.closesOn);
        // A closed text window has given its surface back.
        EXPECT_EQ(Off_Msg.size(), closed ? 0u : surfaces);
        EXPECT_EQ(Off_MsgParam.size(), Off_Msg.size());
        // Releases the surface of a window still open, so the next case starts from an empty
        // Off_Msg.
        w.RemoveSurface();
    }
}

// Modes 7 and 8 take a screen point, unit 0 in 32-dot blocks and unit 1 in dots. Mode 7 puts the
// top left there, (3, 2) giving 3 × 32 + 5 = 101 and 2 × 32 - 4 = 60; mode 8 centres the window,
// (100, 50) giving 100 - 17 + 5 = 88 and 50 - 9 - 4 = 37, a block counting from its centre. Modes
// 1 to 3 follow the character and 4 to 6 the player, each trio sharing a left edge.
TEST_P(MessageWindowTest, EachPositionModePlacesTheWindow) {
    // "AB" makes a window of 34 by 18; the scroll is (100.7, 50.2); the
    // character (key 5) is at (300.9, 200.4), the player (key 1) at
    // (400.5, 260.0), both drawn 20 by 24 at offset (2, 3); the offsets are
    // (5, -4).
    struct Case {
        int mode, unit, x, y;
        std::int32_t anchor;
        int left, top;
    } cases[] = {
        {0, 0, 0, 0, 0, 308, 227},
        {1, 0, 0, 0, kCharaKey, 196, 125},
        {2, 0, 0, 0, kCharaKey, 196, 168},
        {3, 0, 0, 0, kCharaKey, 196, 146},
        {4, 0, 0, 0, kPlayerKey, 296, 185},
        {5, 0, 0, 0, kPlayerKey, 296, 228},
        {6, 0, 0, 0, kPlayerKey, 296, 206},
        {7, 0, 3, 2, 0, 101, 60},
        {7, 1, 30, 40, 0, 35, 36},
        {8, 0, 3, 2, 0, 100, 67},
        {8, 1, 100, 50, 0, 88, 37},
        {9, 0, 3, 2, 0, 320, 329},
        {9, 1, 40, 30, 0, 264, 295},
        {10, 0, 3, 2, 0, 319, 336},
        {10, 1, 40, 30, 0, 247, 286},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " unit " << c.unit);
        cMessageWindow w;
        WindowSpec spec;
        spec.text = "AB";
        spec.mode = c.mode;
        spec.unit = c.unit;
        spec.x = c.x;
        spec.y = c.y;
        spec.offsetX = 5;
        spec.offsetY = -4;
        spec.anchor = c.anchor;
        // Each as computed on its first draw.
        spec.fixedOnScreen = c.mode == 0 || c.mode == 7 || c.mode == 8 ? 1 : 0;
        Open(w, spec);
        EXPECT_EQ(DrawnBox(w), (Box{c.left, c.top, c.left + 33, c.top + 17}));
        w.RemoveSurface();
    }
}

// Modes 11 and -1 and units 2 and -1 give no place: Draw returns 0 and draws nothing, and a text
// window keeps its surface. Anchor 99 matches no character: a text window then closes with 1 and
// gives its surface back, while the rising kinds return 0.
TEST_P(MessageWindowTest, WindowsWithoutAPlaceAreNotDrawnAndALostAnchorClosesText) {
    struct Case {
        int kind, mode, unit;
        std::int32_t anchor;
        int result;
    } cases[] = {
        {cMessageWindow::kText, 11, 0, 0, 0},
        {cMessageWindow::kText, -1, 0, 0, 0},
        {cMessageWindow::kText, 7, 2, 0, 0},
        {cMessageWindow::kText, 10, -1, 0, 0},
        {cMessageWindow::kText, 1, 0, 99, 1},
        {cMessageWindow::kText, 6, 0, 99, 1},
        {cMessageWindow::kExtraLife, 4, 0, 99, 0},
        {cMessageWindow::kGraphic, 4, 0, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode << " unit " << c.unit);
        cMessageWindow w;
        WindowSpec spec;
        spec.kind = c.kind;
        spec.text = "AB";
        spec.graphicKind = 2;
        spec.graphicCell = 1;
        spec.mode = c.mode;
        spec.unit = c.unit;
        spec.anchor = c.anchor;
        Open(w, spec);
        ClearTarget();
        EXPECT_EQ(w.Draw(&target, 0), c.result);
        EXPECT_EQ(BoxOf(kBackColour), (Box{0, 0, kW - 1, kH - 1}));
        EXPECT_EQ(BoxOf(kFrameColour), Box{});
        EXPECT_EQ(BoxOf(kCellColour), Box{});
        EXPECT_EQ(Off_Msg.size(), c.kind == cMessageWindow::kText && !c.result ? 1u : 0u);
        w.RemoveSurface();
    }
}

// Without fixedOnScreen, modes 0, 7 and 9 keep their stage point and move against the scroll, mode
// 7 from (35, 36) to (6, 46), and mode 4 keeps following the player, 50 dots right less the
// scroll; with it, the first draw's screen place is kept.
TEST_P(MessageWindowTest, ScreenAndStagePositionsLatchOnTheirFirstDraw) {
    // First draw at scroll (100.7, 50.2); the second after the screen
    // scrolled to (130.2, 40.0) and the player moved 50 dots right.
    struct Case {
        int mode, unit, fixed;
        std::int32_t anchor;
        int firstLeft, firstTop, secondLeft, secondTop;
    } cases[] = {
        // Stays at its place in the stage: stored at (409, 277).
        {0, 0, 0, 0, 308, 227, 279, 237},
        {0, 0, 1, 0, 308, 227, 308, 227},
        {7, 1, 0, 0, 35, 36, 6, 46},
        {4, 0, 1, kPlayerKey, 296, 185, 296, 185},
        {4, 0, 0, kPlayerKey, 296, 185, 316, 195},
        {9, 0, 1, 0, 320, 329, 320, 329},
        {9, 0, 0, 0, 320, 329, 290, 340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " fixed " << c.fixed);
        // The previous case moved the scroll and the player, so each case resets them before its
        // first draw.
        stage.m_ScrollX.m_dPos = 100.7;
        stage.m_ScrollY.m_dPos = 50.2;
        player.m_dX = 400.5;
        cMessageWindow w;
        WindowSpec spec;
        spec.text = "AB";
        spec.mode = c.mode;
        spec.unit = c.unit;
        spec.x = c.mode == 7 ? 30 : 3;
        spec.y = c.mode == 7 ? 40 : 2;
        spec.offsetX = 5;
        spec.offsetY = -4;
        spec.fixedOnScreen = c.fixed;
        spec.anchor = c.anchor;
        Open(w, spec);
        EXPECT_EQ(DrawnBox(w), (Box{c.firstLeft, c.firstTop, c.firstLeft + 33, c.firstTop + 17}));
        stage.m_ScrollX.m_dPos = 130.2;
        stage.m_ScrollY.m_dPos = 40.0;
        player.m_dX = 450.5;
        EXPECT_EQ(DrawnBox(w), (Box{c.secondLeft, c.secondTop, c.secondLeft + 33, c.secondTop + 17}));
        w.RemoveSurface();
    }
}

// Read from the cases: with keepOnScreen a left edge past 540 becomes 640 - 98 = 542, a negative
// one 0, a top above 20 becomes 20, and a top past 460 becomes 480 - 18 = 462; without it the
// window stays where it was put.
TEST_P(MessageWindowTest, KeepOnScreenPushesTheWindowBackInside) {
    // "ABCDEF" makes a window of 98 by 18.
    struct Case {
        int keep, x, y, left, top;
    } cases[] = {
        {1, 541, 100, 542, 100}, {1, 540, 100, 540, 100}, {1, -3, 100, 0, 100},
        {1, 100, 5, 100, 20},    {1, 100, 19, 100, 20},   {1, 100, 20, 100, 20},
        {1, 100, 461, 100, 462}, {1, 100, 460, 100, 460}, {0, 541, 19, 541, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep " << c.keep << " at " << c.x << "," << c.y);
        cMessageWindow w;
        WindowSpec spec;
        spec.text = "ABCDEF";
        spec.x = c.x;
        spec.y = c.y;
        spec.keepOnScreen = c.keep;
        Open(w, spec);
        ASSERT_EQ(w.m_nWidth, 98);
        const Box b = DrawnBox(w);
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.top, c.top);
        EXPECT_EQ(b.bottom, c.top + 17);
        w.RemoveSurface();
    }
}

// kUntilKey starts the framed window opening; the text stays hidden on draws 1 to 9, and from draw
// 10 the full frame stands at (100, 100) to (133, 117).
TEST_P(MessageWindowTest, FramedWindowsOpenWithAGrowingFrame) {
    // 34 by 18 at (100, 100): draw n shows only the frame around a window
    // of (34 x n/10, 18 x n/10) about the centre (117, 109).
    const std::map<int, Box> frames = {
        {1, {114, 107, 118, 109}}, {3, {110, 105, 121, 111}}, {5, {107, 103, 125, 113}},
        {9, {100, 99, 131, 116}},  {10, {100, 100, 133, 117}}, {11, {100, 100, 133, 117}},
    };
    cMessageWindow w;
    WindowSpec spec;
    spec.text = "AB";
    spec.x = 100;
    spec.y = 100;
    spec.display = cMessageWindow::kUntilKey;
    Open(w, spec);
    ASSERT_EQ(w.m_bOpening, 1);
    for (int n = 1; n <= 11; ++n) {
        ClearTarget();
        EXPECT_EQ(w.Draw(&target, 0), 0);
        EXPECT_EQ(BoxOf(kTextColour) == Box{}, n < 10) << "draw " << n;
        auto it = frames.find(n);
        if (it != frames.end()) {
            EXPECT_EQ(BoxOf(kFrameColour), it->second) << "draw " << n;
        }
    }
}

// Only kUntilKey without noOpening holds the text back to draw 10, framed or not; noOpening,
// kUntilStageEnd and kTimed show it on draw 1, and 100 frames keep the timed case from closing
// first.
TEST_P(MessageWindowTest, TheTextWaitsForTheOpeningOnlyUntilTheKeyWithoutTheNoOpeningFlag) {
    struct Case {
        int framed, display, noOpening;
        int firstText;  // the first draw that shows the text
    } cases[] = {
        {1, cMessageWindow::kUntilKey, 0, 10},      {0, cMessageWindow::kUntilKey, 0, 10},
        {1, cMessageWindow::kUntilKey, 1, 1},       {0, cMessageWindow::kUntilKey, 1, 1},
        {1, cMessageWindow::kUntilStageEnd, 0, 1},  {1, cMessageWindow::kTimed, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "framed " << c.framed << " display " << c.display << " no opening "
                                        << c.noOpening);
        cMessageWindow w;
        WindowSpec spec;
        spec.text = "AB";
        spec.x = 100;
        spec.y = 100;
        spec.framed = c.framed;
        spec.display = c.display;
        spec.frames = 100;
        spec.noOpening = c.noOpening;
        Open(w, spec);
        for (int n = 1; n <= c.firstText; ++n) {
            ClearTarget();
            EXPECT_EQ(w.Draw(&target, 0), 0);
            EXPECT_EQ(BoxOf(kTextColour) == Box{}, n < c.firstText) << "draw " << n;
            // An unframed window shows nothing while it opens.
            if (!c.framed && n < c.firstText) {
                EXPECT_EQ(BoxOf(kBackColour), (Box{0, 0, kW - 1, kH - 1}));
            }
        }
        w.RemoveSurface();
    }
}

}  // namespace
