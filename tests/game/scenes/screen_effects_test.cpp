#include "game/scenes/screen_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/records/database.h"
#include "stage_draw_fixture.h"

using namespace stage_draw_test;

namespace {

class ScreenEffectTest : public StageRenderTest {
protected:
    void SetUp() override {
        StageRenderTest::SetUp();
        savedEffects = Database.m_vScrEffect;
        Database.m_vScrEffect.assign(2, cEdScrEffect());
        view.state = &state;
        // Stage drawing draws into the virtual back buffer while an effect runs.
        DDSetVirBackBuffer(1);
    }
    void TearDown() override {
        Database.m_vScrEffect = savedEffects;
        StageRenderTest::TearDown();
    }
    // Effect 1 of the given kind and parameters P0 to P4, started forwards.
    void Start(int kind, std::vector<int> p) {
        cEdScrEffect& rec = Database.m_vScrEffect[1];
        rec.m_nKind = kind;
        for (std::size_t i = 0; i < 5; ++i) rec.m_nParam[i] = i < p.size() ? p[i] : 0;
        state = cScrEffectState();
        state.Init(1, 0);
    }

    std::vector<cEdScrEffect> savedEffects;
    cScrEffectState state;
    cScreenEffectView view;
};

TEST_P(ScreenEffectTest, MoveDrawsEachFrameWithTheOffsetsOfThePreviousOne) {
    Start(1, {10, 0, 0, 640, 0});
    // Frame 1 and 2 at (0, 0): the offsets of frame 2 come from progress 0.
    for (int frame = 0; frame < 2; ++frame) {
        PaintGradient();
        DrawScreenEffect(view, 0);
        EXPECT_EQ(Back(5, 5), Frame(5, 5)) << frame;
    }
    // Frame 3: progress 1/6 tenth gave x = 64 * 1/6 = 10.
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(9, 5), kColour16);
    EXPECT_EQ(Back(10, 5), Frame(0, 5));
    EXPECT_EQ(Back(639, 479), Frame(629, 479));
    EXPECT_EQ(state.m_nNumber, 1);
}

TEST_P(ScreenEffectTest, FrozenFramesKeepTheTransformWithoutAdvancing) {
    Start(1, {10, 20, 30, 640, 0});
    for (int i = 0; i < 3; ++i) {
        PaintGradient();
        DrawScreenEffect(view, 1);
        EXPECT_EQ(Back(20, 30), Frame(0, 0));
        EXPECT_EQ(Back(19, 30), kColour16);
    }
    EXPECT_EQ(state.m_dCurrent, 0.0);
    EXPECT_EQ(state.m_nCounterA, 20);
    // The run ends only when advanced: the progress counts sixths of a
    // tenth and goes on while its whole part is within the 10 tenths.
    for (int i = 0; i < 65; ++i) DrawScreenEffect(view, 0);
    EXPECT_EQ(state.m_nNumber, 1);
    DrawScreenEffect(view, 0);
    DrawScreenEffect(view, 0);
    EXPECT_EQ(state.m_nNumber, 0);
}

TEST_P(ScreenEffectTest, HorizontalShakeClearsOnlyTheUncoveredStrip) {
    // Amplitude 4, 4 swings in 1 tenth: 4 * 4 * 4 / 60 dots a frame.
    Start(2, {10, 4, 4});
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(0, 7), Frame(0, 7));
    EXPECT_DOUBLE_EQ(state.m_dSecond, 64.0 / 60.0);
    // Offset 1: the strip 0..1 is cleared, then the frame drawn at x = 1.
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(0, 7), kColour16);
    EXPECT_EQ(Back(1, 7), Frame(0, 7));
    EXPECT_EQ(Back(639, 7), Frame(638, 7));
    // Going left at -3: the strip from 637 is cleared.
    state.m_dSecond = -3.5;
    state.m_nCounterB = 1;
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(0, 7), Frame(3, 7));
    EXPECT_EQ(Back(636, 7), Frame(639, 7));
    EXPECT_EQ(Back(637, 7), kColour16);
    EXPECT_EQ(Back(639, 7), kColour16);
    // Past the amplitude the offset is held at -4 and turns.
    state.m_dSecond = -3.5;
    state.m_nCounterB = 1;
    DrawScreenEffect(view, 0);
    EXPECT_EQ(state.m_dSecond, -4.0);
    EXPECT_EQ(state.m_nCounterB, 0);
}

TEST_P(ScreenEffectTest, VerticalShakeClearsTheWholeScreen) {
    Start(3, {10, 4, 4});
    state.m_dSecond = 2.5;
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(30, 0), kColour16);
    EXPECT_EQ(Back(30, 1), kColour16);
    EXPECT_EQ(Back(30, 2), Frame(30, 0));
    EXPECT_EQ(Back(30, 479), Frame(30, 477));
}

TEST_P(ScreenEffectTest, SplitMovesAlternateBands) {
    struct Case {
        int kind, bands;
        int x, y;
        std::uint32_t expected;
    };
    // Shift 10; rows of 2 dots (480 / 240) or columns of 2 dots (640 / 320);
    // even bands move forwards, odd ones back.
    const Case cases[] = {
        {4, 240, 15, 0, Frame(5, 0)},    {4, 240, 5, 0, kColour16},     {4, 240, 5, 2, Frame(15, 2)},
        {4, 240, 635, 3, kColour16},     {5, 320, 0, 15, Frame(0, 5)},  {5, 320, 2, 5, Frame(2, 15)},
        {5, 320, 1, 5, kColour16},       {5, 161, 4, 20, Frame(4, 30)},  // ceil(640 / 161) = 4
    };
    for (const Case& c : cases) {
        Start(c.kind, {10, 10, 20, c.bands});
        PaintGradient();
        DrawScreenEffect(view, 0);
        EXPECT_EQ(Back(c.x, c.y), c.expected) << c.kind << " at " << c.x << "," << c.y;
    }
    EXPECT_DOUBLE_EQ(state.m_dCurrent, 10 + 10.0 / 60.0);
}

TEST_P(ScreenEffectTest, WaveShiftsStripsBySine) {
    // Two waves over 480 rows in strips of 120: phase 45 puts the strips at
    // sin(270), sin(450), ... = -1, 1, -1, 1.
    Start(6, {10, 20, 40, 2, 120});
    state.m_dCurrent = 20.5;
    state.m_nCounterA = 45;
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(0, 10), Frame(20, 10));
    EXPECT_EQ(Back(639, 10), kColour16);
    EXPECT_EQ(Back(20, 130), Frame(0, 130));
    EXPECT_EQ(Back(5, 130), kColour16);
    EXPECT_EQ(Back(0, 250), Frame(20, 250));
    EXPECT_EQ(state.m_nCounterA, 46);
    // The vertical wave moves columns.
    Start(7, {10, 20, 40, 2, 160});
    state.m_dCurrent = 20.5;
    state.m_nCounterA = 359;
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(state.m_nCounterA, 0);
}

TEST_P(ScreenEffectTest, BlinkHidesObjectsEveryOtherInterval) {
    Start(8, {10, 2});
    int drawn = 0;
    view.drawBackgrounds = [&] { ++drawn; };
    std::vector<int> shown;
    for (int frame = 0; frame < 8; ++frame) {
        const int before = drawn;
        DrawScreenEffect(view, 0);
        shown.push_back(drawn - before);
    }
    // Hidden for the frames counted 0..2, shown for the next two, and so on.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 0, 0, 1, 1, 0}));
}

TEST_P(ScreenEffectTest, RotateTurnsAboutTheCentre) {
    Start(9, {10, 180, 360});
    PaintQuadrants();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(100, 100), kQuad[3]);
    EXPECT_EQ(Back(540, 100), kQuad[2]);
    EXPECT_EQ(Back(100, 380), kQuad[1]);
    EXPECT_EQ(Back(540, 380), kQuad[0]);
}

TEST_P(ScreenEffectTest, CircleShowsADiscAroundThePlayer) {
    Start(10, {10, 100, 0, 1});
    view.playerX = 400;
    view.playerY = 200;
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(400, 200), Frame(400, 200));
    EXPECT_EQ(Back(460, 250), Frame(460, 250));
    EXPECT_EQ(Back(400, 101), Frame(400, 101));
    EXPECT_EQ(Back(480, 280), kColour16);  // 113 dots from the centre
    EXPECT_EQ(Back(5, 5), kColour16);
}

TEST_P(ScreenEffectTest, ZoomMagnifiesAroundThePlayerClampedToTheScreen) {
    // Twice: a 320 x 240 region from the player centre less half of it.
    Start(11, {10, 1280, 640});
    PaintQuadrants();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(100, 100), kQuad[0]);
    EXPECT_EQ(Back(500, 100), kQuad[1]);
    EXPECT_EQ(Back(100, 400), kQuad[2]);
    EXPECT_EQ(Back(500, 400), kQuad[3]);
    // Near the right top corner the region is held at x 320, y 0.
    Start(11, {10, 1280, 640});
    view.playerX = 600;
    view.playerY = 50;
    PaintGradient();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(0, 0), Frame(320, 0));
    EXPECT_EQ(Back(2, 2), Frame(321, 1));
}

TEST_P(ScreenEffectTest, ZoomBelowOneShrinksIntoTheCentre) {
    Start(11, {10, 320, 640});
    PaintQuadrants();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(100, 100), kColour16);
    EXPECT_EQ(Back(159, 240), kColour16);
    EXPECT_EQ(Back(480, 240), kColour16);
    EXPECT_EQ(Back(200, 150), kQuad[0]);
    EXPECT_EQ(Back(440, 150), kQuad[1]);
    EXPECT_EQ(Back(200, 330), kQuad[2]);
    EXPECT_EQ(Back(440, 330), kQuad[3]);
}

TEST_P(ScreenEffectTest, LensKeepsTheCentreAndTheQuadrants) {
    Start(12, {10, 1500, 5, 0, 0});
    PaintQuadrants();
    DrawScreenEffect(view, 0);
    EXPECT_EQ(Back(320, 240), kQuad[3]);
    EXPECT_EQ(Back(100, 100), kQuad[0]);
    EXPECT_EQ(Back(540, 380), kQuad[3]);
}

TEST_P(ScreenEffectTest, MosaicShowsBlocksOfOneValue) {
    // Stripes of 4 dots of red 100 and 200 in blocks of 8: the software
    // mosaic shows their mean, Direct3D the block's first pixel.
    Start(13, {10, 8, 60});
    PaintFrame([](int x, int) { return static_cast<std::uint32_t>((x / 4) % 2 ? 200 : 100) << 16; });
    DrawScreenEffect(view, 0);
    const std::uint32_t block = GetParam() ? 0x640000u : 0x960000u;
    for (int x : {0, 3, 4, 7, 8, 639}) EXPECT_EQ(Back(x, 5), block) << x;
    EXPECT_DOUBLE_EQ(state.m_dCurrent, 8 + 52.0 / 60.0);
}

TEST_P(ScreenEffectTest, KindZeroNeverEnds) {
    Start(0, {1});
    state.m_nNumber = 1;
    for (int i = 0; i < 200; ++i) DrawScreenEffect(view, 0);
    EXPECT_EQ(state.m_nNumber, 1);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ScreenEffectTest, ::testing::Values(1, 0), BackEndName);

}  // namespace
