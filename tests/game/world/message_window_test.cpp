/*
 * Tests the message window's off-screen text surfaces under both graphics back ends: parameter 0
 * for DirectDraw and 1 for Direct3D. The tests cover how text is measured, and how each text
 * window holds one entry in the shared Off_Msg and Off_MsgParam lists at a known index. They also
 * cover how that entry is rebuilt when expanded codes change the text's length, drawn again when
 * lost, and left out when creation fails. Most tests open windows through the fixture's Open and
 * WindowSpec, draw into the fixture's target, and read the result back with Screen, BoxOf,
 * DrawnBox and Glyphs. The tests remove the surfaces they make, so both lists can be checked for
 * size.
 */
#include <atomic>
#include <iterator>

#include "engine/core/thread.h"
#include "engine/render/display_report.h"
#include "engine/render/renderer.h"
#include "game/world/message_window_overlay.h"
#include "message_window_fixture.h"
#include "platform/gfx/display.h"

using namespace message_test;

namespace {

// An empty subclass, so that the shared fixture can be run once per back end through TEST_P.
class MessageWindowSurfaces : public MessageWindowTest {};

// Runs every test twice; the generator names the runs DirectDraw for 0 and Direct3D for 1, so a
// failure shows its back end.
INSTANTIATE_TEST_SUITE_P(BackEnds, MessageWindowSurfaces, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Direct3D" : "DirectDraw";
                         });

// Finds a surface's index in Off_Msg by comparing addresses while walking the list, and returns -1
// for null or a foreign pointer. The tests keep these pointers across insertions and expect them
// to stay valid, so list elements must not move when others are added.
int IndexOf(const DDSURFACEDATA* sd) {
    int i = 0;
    for (const DDSURFACEDATA& s : Off_Msg) {
        if (&s == sd) return i;
        ++i;
    }
    return -1;
}

// The numbers fit a 16-dot cell: each character counts one cell, single- or double-byte alike, and
// each line one row, with 2 added to both sides. For example, "A\nBCD" has 3 cells on its longest
// line and 2 lines, giving 3*16+2 = 50 by 2*16+2 = 34. Two trailing newlines make three rows (50),
// and an empty text still has one row (18).
TEST_P(MessageWindowSurfaces, TextIsMeasuredInFontOneCellsPlusTwo) {
    struct Case {
        std::string text;
        int width, height;
    } cases[] = {
        {"AB", 34, 18},
        {"A\nBCD", 50, 34},
        {Sjis("あい"), 34, 18},
        {"A" + Sjis("漢") + "\n\n", 34, 50},
        {"", 2, 18},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        MeasureMessageText(&w, &h, c.text.c_str());
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
    // Before the fonts exist a text has no extent.
    GameFonts[1] = nullptr;
    int w = 0, h = 0;
    MeasureMessageText(&w, &h, "AB");
    // With no font, only the added 2 remains on each side.
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
}

// Checks that a window's surface sits at its place in Off_Msg and is shared when a same-size text
// replaces it.
TEST_P(MessageWindowSurfaces, EachTextWindowOwnsOneSurfaceAtItsPlaceInTheList) {
    cMessageWindow a, b, c;
    WindowSpec spec;
    spec.text = "AB";
    Open(a, spec);
    spec.text = "CDE";
    Open(b, spec);
    // Each text window adds one entry to both lists, in the order the windows were opened.
    ASSERT_EQ(Off_Msg.size(), 2u);
    ASSERT_EQ(Off_MsgParam.size(), 2u);
    EXPECT_EQ(IndexOf(a.m_lpSurface), 0);
    EXPECT_EQ(IndexOf(b.m_lpSurface), 1);
    // These are the measured widths: 2 cells for "AB" gives 34, and 3 cells for "CDE" gives 50.
    EXPECT_EQ(a.m_lpSurface->nWidth, 34);
    EXPECT_EQ(b.m_lpSurface->nWidth, 50);
    EXPECT_EQ(a.m_lpSurfaceParam, &Off_MsgParam.front());
    EXPECT_EQ(a.m_lpSurfaceParam->nColorKey, 1);
    // The other kinds have none.
    spec.kind = cMessageWindow::kExtraLife;
    Open(c, spec);
    EXPECT_EQ(c.m_lpSurface, nullptr);
    EXPECT_EQ(Off_Msg.size(), 2u);

    // A replacing text of the same size is set into the window it replaces.
    DDSURFACEDATA* kept = a.m_lpSurface;
    // "XY" has the same width as "AB", so the existing surface is reused and no entry is added;
    // the last argument becomes m_nId.
    a.Reset(cMessageWindow::kText, "XY", 0, 0, 0, 7, 1, 20, 40, 0, 0, 0, 1, cMessageWindow::kUntilStageEnd, 0, 0, 0,
            0, 0, 0, 0, 1, 1, 3);
    EXPECT_EQ(a.m_lpSurface, kept);
    EXPECT_EQ(Off_Msg.size(), 2u);
    EXPECT_EQ(a.m_sText, "XY");
    EXPECT_EQ(a.m_nId, 3);
    ClearTarget();
    a.Draw(&target, 0);
    std::set<std::pair<int, int>> lit;
    const auto screen = Screen();
    // Scans the 34 by 18 box at (20,40) where Reset placed the window, and expects the new glyphs
    // one dot inside its corner.
    for (int y = 40; y < 58; ++y)
        for (int x = 20; x < 54; ++x)
            if (screen[static_cast<std::size_t>(y) * kW + x] == kTextColour) lit.insert({x, y});
    EXPECT_EQ(lit, Glyphs("XY", 21, 41));

    // A surface made at a position goes there; past the end it is appended.
    cMessageWindow d, e;
    spec.kind = cMessageWindow::kText;
    spec.text = "Q";
    Open(d, spec);
    // Frees d's entry so it can be made again at a chosen index; this brings the count back to 2
    // from 3.
    d.RemoveSurface();
    EXPECT_EQ(Off_Msg.size(), 2u);
    // Inserting at index 1 pushes b from index 1 to 2, and b's pointer remains usable.
    d.CreateSurfaceAt(1);
    EXPECT_EQ(IndexOf(d.m_lpSurface), 1);
    EXPECT_EQ(IndexOf(b.m_lpSurface), 2);
    // The parameter entry is inserted at the same index in Off_MsgParam, so the two lists stay
    // parallel.
    EXPECT_EQ(d.m_lpSurfaceParam, &*std::next(Off_MsgParam.begin(), 1));
    Open(e, spec);
    e.RemoveSurface();
    // Index 50 is past the end of the 3-entry list, so the surface is appended at index 3.
    e.CreateSurfaceAt(50);
    EXPECT_EQ(IndexOf(e.m_lpSurface), 3);
    // Removing every window's surface empties both lists.
    for (cMessageWindow* w : {&a, &b, &d, &e}) w->RemoveSurface();
    EXPECT_TRUE(Off_Msg.empty());
    EXPECT_TRUE(Off_MsgParam.empty());
}

TEST_P(MessageWindowSurfaces, CodesAreExpandedAgainAtTheIntervalAndTheSurfaceFollowsTheSize) {
    // Common variable 1 is the value that "#C1." expands to.
    SaveData.m_vCommon[1] = 7;
    cMessageWindow w, other;
    WindowSpec spec;
    spec.text = "#C1.";
    spec.x = 10;
    spec.y = 30;
    // With codes and auto update both on, the source text is expanded again only on frames that
    // are multiples of the interval, 3.
    spec.showCodes = 1;
    spec.autoUpdate = 1;
    spec.interval = 3;
    Open(w, spec);
    spec.text = "Z";
    spec.showCodes = 0;
    spec.y = 100;
    // A second window opened after w, so a rebuilt surface for w must go back to index 0 and not
    // be appended.
    Open(other, spec);
    EXPECT_EQ(w.m_sText, "7");
    EXPECT_EQ(w.m_sSourceText, "#C1.");
    struct Step {
        int frame;
        std::int32_t value;
        const char* shown;
        int right;  // of the frame
    } steps[] = {
        {4, 42, "7", 27},    // not a multiple of 3
        {6, 42, "42", 43},   // wider: a new surface at the same place
        {7, 43, "42", 43},
        {9, 43, "43", 43},   // same size: the surface is kept
        {12, 5, "5", 27},
        {0, -5, "-5", 43},
    };
    // Traced: on frame 6, "42" is two cells, so the frame's right edge moves from 27 (10+18-1) to
    // 43 (10+34-1) and the surface is replaced at index 0. On frame 7 the value 43 is not shown,
    // because 7 is not a multiple of 3. Frame 0 counts as a multiple, and "-5" is two cells.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        SaveData.m_vCommon[1] = s.value;
        stage.frame = s.frame;
        const DDSURFACEDATA* before = w.m_lpSurface;
        const std::string shownBefore = w.m_sText;
        ClearTarget();
        EXPECT_EQ(w.Draw(&target, 0), 0);
        EXPECT_EQ(w.m_sText, s.shown);
        EXPECT_EQ(BoxOf(kFrameColour), (Box{10, 30, s.right, 47}));
        EXPECT_EQ(IndexOf(w.m_lpSurface), 0);
        EXPECT_EQ(Off_Msg.size(), 2u);
        // The right edge minus 9 is the surface width: for example, 27 - 9 = 18 for one cell
        // starting at x = 10.
        EXPECT_EQ(w.m_lpSurface->nWidth, s.right - 9);
        // When the shown text keeps its length, the surface must be the same object.
        if (shownBefore.size() == w.m_sText.size()) {
            EXPECT_EQ(w.m_lpSurface, before);
        }
        std::set<std::pair<int, int>> lit;
        const auto screen = Screen();
        for (int y = 30; y < 48; ++y)
            for (int x = 10; x < 44; ++x)
                if (screen[static_cast<std::size_t>(y) * kW + x] == kTextColour) lit.insert({x, y});
        EXPECT_EQ(lit, Glyphs(s.shown, 11, 31));
    }
    // The other window stays at index 1 through every rebuild of w.
    EXPECT_EQ(IndexOf(other.m_lpSurface), 1);

    // Without auto update, or without codes, the text stays as set.
    for (int codes : {0, 1}) {
        cMessageWindow fixedText;
        spec.text = "#C1.";
        spec.showCodes = codes;
        spec.autoUpdate = 1 - codes;
        Open(fixedText, spec);
        const std::string shown = fixedText.m_sText;
        SaveData.m_vCommon[1] = 12345;
        stage.frame = 3;
        fixedText.Draw(&target, 0);
        EXPECT_EQ(fixedText.m_sText, shown);
        fixedText.RemoveSurface();
    }
    w.RemoveSurface();
    other.RemoveSurface();
}

TEST_P(MessageWindowSurfaces, ALostSurfaceIsDrawnAgainOnlyWhenFlagged) {
    cMessageWindow w;
    WindowSpec spec;
    spec.text = "AB";
    spec.x = 10;
    spec.y = 30;
    Open(w, spec);
    // Content gone: the whole surface in the other colour.
    DDClearSurface(w.m_lpSurface, 5);
    // Without the lost flag nothing is rendered again, so the cleared content shows as it is over
    // the whole box from 10,30 to 43,47.
    EXPECT_EQ(DrawnBox(w), Box{});
    EXPECT_EQ(BoxOf(kOtherColour), (Box{10, 30, 43, 47}));
    // Setting bLost makes Draw render the text again and then clear the flag.
    w.m_lpSurface->bLost = 1;
    EXPECT_EQ(DrawnBox(w), (Box{10, 30, 43, 47}));
    EXPECT_EQ(BoxOf(kOtherColour), Box{});
    EXPECT_EQ(w.m_lpSurface->bLost, 0);
    w.RemoveSurface();
}

TEST_P(MessageWindowSurfaces, AFailedSurfaceStopsTheGameAndLeavesNoEntry) {
    cMessageWindow before;
    WindowSpec spec;
    spec.text = "AB";
    spec.x = 10;
    spec.y = 30;
    Open(before, spec);
    // The failing calls differ by back end: one call for Direct3D, two listed calls for
    // DirectDraw.
    if (GetParam())
        platform::gfx::Options().failCalls = {"CreateOffscreenPlainSurface"};
    else
        platform::gfx::Options().failCalls = {"CreateSurface", "CreateSystemSurface"};
    cMessageWindow w;
    Open(w, spec);
    // The failure sets StopFlag to 1, leaves both of the window's pointers null, and adds no entry
    // to either list.
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_EQ(w.m_lpSurface, nullptr);
    EXPECT_EQ(w.m_lpSurfaceParam, nullptr);
    ASSERT_EQ(Off_Msg.size(), 1u);
    EXPECT_EQ(Off_MsgParam.size(), 1u);
    // The earlier window's entry is unchanged and still first.
    EXPECT_EQ(before.m_lpSurface, &Off_Msg.front());
    // The window without its surface draws nothing and still closes.
    EXPECT_EQ(DrawnBox(w), Box{});
    // A timed window with no frames left returns 1 from Draw, meaning it has ended, even without a
    // surface.
    w.m_nDisplayMode = cMessageWindow::kTimed;
    w.m_nFrames = 0;
    EXPECT_EQ(w.Draw(&target, 0), 1);
    EXPECT_EQ(Off_Msg.size(), 1u);
    before.RemoveSurface();
}

TEST_P(MessageWindowSurfaces, DirectDrawPutsTextInSystemMemoryWhenVideoMemoryRunsShort) {
    DDSURFACEDATA filler;
    const bool direct3D = GetParam() != 0;
    DWORD total = 0, free = 0;
    DDGetVideoMemory(&total, &free);
    // Only DirectDraw gets the filler; Direct3D is expected to keep the text in memory type 0
    // regardless.
    if (!direct3D) {
        // 10 MB beside what is in use, of which a filler takes 8.6 MB.
        DWORD allBytes = 0, freeBytes = 0;
        DDSCAPS2 caps;
        lpDD->GetAvailableVidMem(&caps, &allBytes, &freeBytes);
        // Caps the emulated video memory at what is already in use plus 10 MB.
        platform::gfx::Options().videoMemoryBytes = (allBytes - freeBytes) + (10u << 20);
        ASSERT_TRUE(DDCreateSurface(&filler, 1024, 2200, 0, 0, 0, nullptr, 0));
        // Memory type 0 here, as for the plenty window later, marks video memory, and type 1 marks
        // system memory.
        ASSERT_EQ(filler.nMemoryType, 0);
        DDGetVideoMemory(&total, &free);
        // Confirms that less than a fifth of video memory is free before the short window is
        // opened.
        ASSERT_LT(free * 100 / total, 20u);
    }
    cMessageWindow shortOf, plenty;
    WindowSpec spec;
    spec.text = "AB";
    Open(shortOf, spec);
    ASSERT_NE(shortOf.m_lpSurface, nullptr);
    EXPECT_EQ(shortOf.m_lpSurfaceParam->nMemoryType, direct3D ? 0 : 1);
    // The recorded memory kind stays the video render target in both cases; only the memory type
    // changes.
    EXPECT_EQ(shortOf.m_lpSurfaceParam->nMemoryKind, DTMEMORYTYPE_VIDEO_RT);
    // Once the filler is released there is room again, so the next window gets video memory on
    // both back ends.
    DDReleaseSurface(&filler);
    Open(plenty, spec);
    EXPECT_EQ(plenty.m_lpSurfaceParam->nMemoryType, 0);
    EXPECT_EQ(plenty.m_lpSurface->nMemoryType, 0);
    shortOf.RemoveSurface();
    plenty.RemoveSurface();
}

TEST_P(MessageWindowSurfaces, TheOverlayThreadDrawsWhatTheGameThreadSetBeforeStartingIt) {
    // The game thread sets a pausing wait and a text window and the
    // overlay control, starts the overlay thread and waits for it; the
    // overlay draws the list frozen until the wait closes.
    WindowSpec spec;
    spec.kind = cMessageWindow::kWait;
    spec.display = cMessageWindow::kTimed;
    spec.frames = 6;
    spec.pauses = 1;
    // Windows are built in place in the stage's own list, so the overlay thread draws those same
    // objects.
    stage.m_MessageWindows.emplace_back();
    Open(stage.m_MessageWindows.back(), spec);
    spec.kind = cMessageWindow::kText;
    spec.text = "AB";
    spec.x = 10;
    spec.y = 30;
    spec.pauses = 0;
    stage.m_MessageWindows.emplace_back();
    Open(stage.m_MessageWindows.back(), spec);
    // Puts the pause control in wait mode, timed for 6 frames; the frame count checked after Join
    // is read from this control.
    SetPauseOverlay(stage.m_Overlay, kOverlayWait, cMessageWindow::kTimed, 6, 0);

    // Written only by the overlay thread and read by the test only after Join.
    int frames = 0;
    cThread overlay;
    ASSERT_TRUE(overlay.Start([&] {
        // The 100-frame cap ends the loop if the wait never closes.
        while (frames < 100) {
            ++frames;
            ClearTarget();
            bool waitClosed = false;
            for (auto it = stage.m_MessageWindows.begin(); it != stage.m_MessageWindows.end();) {
                if (it->Draw(&target, 1)) {
                    waitClosed = waitClosed || it->m_nKind == cMessageWindow::kWait;
                    // Ended windows are erased during the walk, so the iterator is taken from
                    // erase instead of being incremented.
                    it = stage.m_MessageWindows.erase(it);
                } else {
                    ++it;
                }
            }
            if (waitClosed) break;
        }
    }));
    overlay.Join();
    // The wait ends one frame after its count runs out, so the thread drew one more frame than
    // m_nFrames.
    EXPECT_EQ(frames, stage.m_Overlay.m_nFrames + 1);
    // Only the wait was erased; the text window is still in the list.
    ASSERT_EQ(stage.m_MessageWindows.size(), 1u);
    EXPECT_EQ(stage.m_MessageWindows.front().m_nKind, cMessageWindow::kText);
    // The last frame the overlay drew still shows the text window.
    EXPECT_EQ(BoxOf(kFrameColour), (Box{10, 30, 43, 47}));
    stage.m_MessageWindows.front().RemoveSurface();
    stage.m_MessageWindows.clear();
}

}  // namespace

namespace {

TEST_P(MessageWindowSurfaces, AFontWithoutCellsIsMeasuredByItsGlyphExtents) {
    Font proportional;
    // Unlike the font at the end of this file, which passes 16 as its fourth argument, this font
    // passes 0.
    proportional.Create(face.c_str(), 0, -16, 0, 16, 1, &windowPic, 1, 3, nullptr, 0);
    GameFonts[1] = &proportional;
    struct Case {
        std::string text;
        int width, height;
    } cases[] = {
        {"AB", 18, 18},
        {"A\nBCD", 26, 34},
        {Sjis("あい"), 34, 18},
    };
    // Widths now come from glyph extents: "AB" is 16 dots of glyphs plus 2 (18), and "BCD" is 24
    // plus 2 (26). The double-byte "あい" still measures 34, and heights are unchanged.
    for (const Case& c : cases) {
        int w = 0, h = 0;
        MeasureMessageText(&w, &h, c.text.c_str());
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
    // Puts the fixture's font back into GameFonts[1].
    GameFonts[1] = font.get();
}

}  // namespace

namespace {

TEST_F(RenderTest, TextSurfacesAreClearedExceptUnderDirectDrawAtEightBits) {
    W = 640;
    H = 480;
    platform::gfx::Options().desktop.width = 1024;
    platform::gfx::Options().desktop.height = 768;
    struct Case {
        int bpp, windowMode;
        std::uint32_t corner;  // a pixel no glyph covers, after drawing over index 5
    } cases[] = {{8, 0, 5u}, {32, 1, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        ASSERT_TRUE(Init(0, c.bpp, c.windowMode));
        // Entry 1 is white and entry 5 is nearly black, so the two indices read differently.
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        PaletteTable[5] = PALETTEENTRY{1, 0, 0, 0};
        const std::string face = Sjis("ＭＳ ゴシック");
        {
            Font font;
            font.Create(face.c_str(), 0, -16, 16, 16, 1, nullptr, 0, 0, nullptr, 0);
            // GameFonts[1] is saved and restored around the scoped font, which is destroyed at the
            // closing brace.
            Font* saved = GameFonts[1];
            GameFonts[1] = &font;
            cMessageWindow w;
            w.Init(cMessageWindow::kText, "AB", 0, 0, 0, 7, 1, 0, 0, 0, 0, 0, 1, cMessageWindow::kUntilStageEnd, 0,
                   0, 0, 0, 0, 0, 0, 0, 0, 0);
            ASSERT_NE(w.m_lpSurface, nullptr);
            DDClearSurface(w.m_lpSurface, 5);
            w.RenderText(w.m_lpSurface);
            // Masks off the top byte so that only the colour channels are compared.
            EXPECT_EQ(PixelAt(w.m_lpSurface, 0, 0) & 0xFFFFFF, c.corner);
            w.RemoveSurface();
            GameFonts[1] = saved;
        }
        // Releases and resets the renderer, so the next case initializes with its own depth and
        // window mode.
        DDRelease();
        engine::ResetRendererForTest();
    }
}

}  // namespace
