/*
 * Checks cPicture: how the constructor scales the bitmap size, where ScreenPosition puts the
 * picture for each placement and unit as the stage scrolls, how Draw counts down timed pictures
 * and reports their end, how a picture placed on a character tracks it, and what Draw puts on a
 * real surface. PictureStage is installed as the world stage and hands ForEachChara its charas
 * list, so each test decides which characters exist. The fixture clears the compatibility switch
 * in SystemData and restores it, with the previous stage, after each test. The draw test uses the
 * render fixture's surfaces instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/render_fixture.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/picture.h"
#include "game/world/world_stage.h"

using namespace render_test;

namespace {

class PictureStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    // Visits the pointers in charas in order; clearing the vector leaves nothing for a picture to
    // find.
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override {
        for (cCharaBase* c : charas) visit(*c);
    }
    std::vector<cCharaBase*> charas;
};

// A picture of a 40 by 20 bitmap at 100 %.
cPicture At(int placement, int unit, int x, int y, int offsetX, int offsetY, int screenFollow = 0) {
    // The arguments after the size fix the scale at 100 and the kind at kShowUntilKey, so these
    // pictures never end by time.
    return cPicture(1, placement, unit, x, y, offsetX, offsetY, 40, 20, screenFollow, 1, 100, kShowUntilKey, 0, 0,
                    0, 0, 0);
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedCompat = SystemData.m_bCompat817To832;
        SystemData.m_bCompat817To832 = 0;
        before = SetWorldStage(&stage);
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData.m_bCompat817To832 = savedCompat;
    }
    // Only the scroll positions change here; each test sets the block origins itself.
    void Scroll(double x, double y) {
        stage.m_ScrollX.m_dPos = x;
        stage.m_ScrollY.m_dPos = y;
    }
    // Returns both axes as a pair so one expectation compares them together.
    static std::pair<int, int> Position(cPicture& p) {
        std::int32_t x = 0, y = 0;
        p.ScreenPosition(x, y);
        return {x, y};
    }

    PictureStage stage;
    cWorldStage* before = nullptr;
    std::int32_t savedCompat = 0;
};

}  // namespace

TEST_F(PictureTest, DrawnSizeRoundsHalvesAwayFromZero) {
    struct Case {
        int w, h, scale, wantW, wantH, scaled;
    };
    // For example, 33 * 150 / 100 = 49.5 becomes 50. m_bScaled is 1 for every scale here other
    // than 100, including 0, which gives a 0 by 0 picture.
    const Case cases[] = {
        {33, 20, 100, 33, 20, 0},
        {33, 21, 150, 50, 32, 1},  // 49.5 and 31.5 round up
        {33, 20, 50, 17, 10, 1},   // 16.5
        {10, 10, 25, 3, 3, 1},     // 2.5
        {10, 10, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const cPicture p(1, 0, 0, 0, 0, 0, 0, c.w, c.h, 0, 0, c.scale, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(p.m_nWidth, c.wantW) << c.w << " " << c.scale;
        EXPECT_EQ(p.m_nHeight, c.wantH) << c.h << " " << c.scale;
        EXPECT_EQ(p.m_bScaled, c.scaled);
        EXPECT_EQ(p.m_bFixed, 0);
    }
}

TEST_F(PictureTest, FirstFramePositionByPlacementAndUnit) {
    Scroll(100.7, 50.2);
    // Blocks are 32 dots, as (2, 1) becomes (64, 32), so an origin of 10 adds 320 dots to
    // placements 5 and 6 in either unit.
    stage.m_ScrollX.m_nBlockOrigin = 10;
    stage.m_ScrollY.m_nBlockOrigin = 10;
    struct Case {
        int placement, unit, x, y, wantX, wantY;
    };
    // Offsets (3, -2); the bitmap is 40 by 20.
    const Case cases[] = {
        {0, 0, 9, 9, 320 + 3 - 20, 240 - 2 - 10},
        {3, 0, 2, 1, 64 + 3, 32 - 2},
        {3, 1, 5, 7, 8, 5},
        {4, 0, 2, 1, 64 - 20 + 3 + 16, 32 - 10 - 2 + 16},
        {4, 1, 50, 40, 50 + 3 - 20, 40 - 2 - 10},
        {5, 0, 2, 1, 286, 299},  // trunc(384 + 3 - 100.7), trunc(352 - 2 - 50.2)
        {5, 1, 50, 40, 272, 307},  // trunc(320 + 3 + 50 - 100.7), trunc(320 - 2 + 40 - 50.2)
        {6, 0, 2, 1, 282, 305},  // trunc(384 - 20 + 3 + 16 - 100.7), trunc(352 - 10 - 2 + 16 - 50.2)
        {6, 1, 50, 40, 252, 297},  // trunc(320 - 20 + 3 + 50 - 100.7), trunc(320 - 10 - 2 + 40 - 50.2)
    };
    for (const Case& c : cases) {
        // On the first frame the screen-follow option makes no difference.
        for (int follow : {0, 1}) {
            cPicture p = At(c.placement, c.unit, c.x, c.y, 3, -2, follow);
            EXPECT_EQ(Position(p), std::make_pair(c.wantX, c.wantY)) << c.placement << " " << c.unit << " " << follow;
        }
    }
}

TEST_F(PictureTest, ScreenFollowOptionKeepsOrScrollsThePicture) {
    stage.m_ScrollX.m_nBlockOrigin = 0;
    stage.m_ScrollY.m_nBlockOrigin = 0;
    struct Case {
        int placement, follow;
        std::pair<int, int> second;
    };
    // Shown at (100, 50) with the scroll at 0; then the stage scrolls to
    // (10.7, 3.2).
    const Case cases[] = {
        // Screen placement without the option: stays in the stage,
        // trunc(100 - (10.7 - 0.5)), trunc(50 - (3.2 - 0.5)).
        {3, 0, {89, 47}},
        {3, 1, {100, 50}},
        // Stage placement: worked out every frame, or kept on the screen.
        {5, 0, {89, 46}},
        {5, 1, {100, 50}},
    };
    // Each case shows the picture at scroll 0, moves the scroll, then returns it to 0 and expects
    // the first position again, so the shift is not accumulated.
    for (const Case& c : cases) {
        Scroll(0, 0);
        cPicture p = At(c.placement, 1, 100, 50, 0, 0, c.follow);
        EXPECT_EQ(Position(p), std::make_pair(100, 50));
        Scroll(10.7, 3.2);
        EXPECT_EQ(Position(p), c.second) << c.placement << " " << c.follow;
        Scroll(0, 0);
        EXPECT_EQ(Position(p), std::make_pair(100, 50)) << c.placement << " " << c.follow;
    }
}

TEST_F(PictureTest, TimeRunsOnlyForTimedPicturesAndWhenNotFrozen) {
    struct Case {
        int kind, pause;
        std::vector<int> frozen;  // per draw
        std::vector<int> want;
    };
    // Each entry of frozen is the third argument to one Draw call, and want is what that call
    // returns; 1 means the picture has ended.
    const Case cases[] = {
        // Three frames: drawn three times, ended on the fourth.
        {kShowForTime, 0, {0, 0, 0, 0}, {0, 0, 0, 1}},
        // Frozen frames do not count without the pause option...
        {kShowForTime, 0, {0, 1, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1}},
        // ...and do with it.
        {kShowForTime, 1, {0, 1, 1, 1}, {0, 0, 0, 1}},
        // Key and stage-end pictures never end by themselves.
        {kShowUntilKey, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {kShowUntilStageEnd, 1, {1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Every timed picture gets 3 frames. In the second case the unfrozen draws are the first,
        // fifth and sixth, so the seventh returns 1.
        cPicture p(1, 0, 0, 0, 0, 0, 0, 8, 8, 0, 0, 100, c.kind, 3, c.pause, 0, 0, 0);
        std::vector<int> got;
        for (int f : c.frozen) got.push_back(p.Draw(nullptr, nullptr, f));
        EXPECT_EQ(got, c.want) << c.kind << " " << c.pause;
    }
    // A negative time (from a negative number of tenths) ends at once.
    for (std::int32_t frames : {-1, INT32_MIN}) {
        cPicture p(1, 0, 0, 0, 0, 0, 0, 8, 8, 0, 0, 100, kShowForTime, frames, 0, 0, 0, 0);
        EXPECT_EQ(p.Draw(nullptr, nullptr, 0), 1) << frames;
        // m_nFrames keeps the negative count as given, INT32_MIN included.
        EXPECT_EQ(p.m_nFrames, frames);
    }
}

TEST_F(PictureTest, FollowedCharacterLastPositionIsKept) {
    cChara chara;
    chara.m_nKey = 7;
    chara.m_dX = 200;
    chara.m_dY = 100;
    chara.m_nWidth = 32;
    chara.m_nHeight = 48;
    stage.charas = {&chara};
    Scroll(50.5, 10.5);
    // Centre (216, 124); the 40 by 20 bitmap's top-left (196, 114), offset (3, -2).
    cPicture p(1, kPlaceChara, 0, 0, 0, 3, -2, 40, 20, 0, 1, 100, kShowUntilKey, 0, 0, 7, 0, 0);
    std::int32_t x = 0, y = 0;
    // GetPosition gives the top-left plus the offset: 196 + 3 = 199 and 114 - 2 = 112. The test
    // stores this in m_nX and m_nY.
    p.GetPosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(199, 112));
    p.m_nX = x;
    p.m_nY = y;

    // Without the compatibility switch the position of the command is kept.
    chara.m_dX = 300;
    // With the scroll at (50.5, 10.5), the stored position shows at (149, 102) even though the
    // character has moved to x 300.
    EXPECT_EQ(Position(p), std::make_pair(199 - 50, 112 - 10));

    // With it the picture follows, and keeps the last centre once the
    // character is gone.
    SystemData.m_bCompat817To832 = 1;
    // The centre x is now 300 + 16 = 316, so 316 - 20 + 3 = 299.
    EXPECT_EQ(Position(p), std::make_pair(299 - 50, 112 - 10));
    chara.m_dY = 0;
    // After clearing, no character has key 7, and the y of 0 set just before is not picked up; the
    // last centre seen is used.
    stage.charas.clear();
    EXPECT_EQ(Position(p), std::make_pair(299 - 50, 112 - 10));
}

class PictureDrawTest : public RenderTest {};

TEST_F(PictureDrawTest, DrawsWholeBitmapPlainOrStretched) {
    W = 64;
    H = 48;
    ASSERT_TRUE(Init(0, 32, 1));
    DDSURFACEDATA bitmap, target;
    ASSERT_TRUE(DDCreateSurface(&bitmap, 4, 2, 1, 0, 0, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&target, 64, 48, 1, 0, 0, nullptr, 0));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) SetPixelAt(&bitmap, x, y, 0x102030u + static_cast<std::uint32_t>(x));
    struct Case {
        int scale;
        int lastX, lastY;  // the last pixel drawn
    };
    // Screen top-left placement in dots at (10, 20), shown on the screen.
    const Case cases[] = {{100, 13, 21}, {300, 21, 25}};
    for (const Case& c : cases) {
        // The target is refilled with 0x777777 before each case, so pixels left by the previous
        // draw cannot pass the checks.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) SetPixelAt(&target, x, y, 0x777777);
        cPicture p(1, kPlaceScreenTopLeft, 1, 10, 20, 0, 0, 4, 2, 1, 1, c.scale, kShowUntilKey, 0, 0, 0, 0, 0);
        ASSERT_EQ(p.Draw(&target, &bitmap, 0), 0);
        // The top byte is masked off, so only the colour channels are compared.
        EXPECT_EQ(PixelAt(&target, 10, 20) & 0xFFFFFF, 0x102030u) << c.scale;
        EXPECT_EQ(PixelAt(&target, c.lastX, c.lastY) & 0xFFFFFF, 0x102033u) << c.scale;
        EXPECT_EQ(PixelAt(&target, c.lastX + 1, c.lastY) & 0xFFFFFF, 0x777777u) << c.scale;
        EXPECT_EQ(PixelAt(&target, c.lastX, c.lastY + 1) & 0xFFFFFF, 0x777777u) << c.scale;
        // The pixel left of the start is still background, so the picture begins exactly at x 10.
        EXPECT_EQ(PixelAt(&target, 9, 20) & 0xFFFFFF, 0x777777u) << c.scale;
    }
    DDReleaseSurface(&bitmap);
    DDReleaseSurface(&target);
}
