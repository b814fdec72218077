#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/render_fixture.h"
#include "game/records/database.h"
#include "game/records/graphic_records.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/world/effect_obj.h"
#include "game/world/world_stage.h"

using namespace render_test;

namespace {

constexpr std::uint32_t kBack = 0x777777;

class EffectStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

cEdEffect Effect(int w, int h, std::vector<std::pair<int, int>> frames, int grow = 0) {
    cEdEffect e;
    e.m_nWidth = w;
    e.m_nHeight = h;
    e.m_nAllowGiant = grow;
    e.m_vFrame.clear();
    for (auto [cell, tenths] : frames) {
        cEdEffectFrame f;
        f.m_nCell = cell;
        f.m_nTime = tenths;
        e.m_vFrame.push_back(f);
    }
    return e;
}

// Effects 1 to 3 and their frame sequences; the database, the frame table,
// the effect pictures and the stage are put back afterwards.
class EffectObjTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        savedEffects = Database.m_vEffect;
        savedFrames = EffectFrameTable;
        savedPictures.swap(Off_Effect);
        savedStretch = IniData.DD_VideoStretch;
        IniData.DD_VideoStretch = 0;
        Database.m_vEffect = {Effect(32, 32, {}),
                              Effect(8, 4, {{2, 1}, {0, 2}}),  // 6 then 12 ticks
                              Effect(32, 32, {{0, 1}}, 1),     // grows with the attacker
                              Effect(16, 16, {})};             // no frames
        Database.BuildEffectSequences(EffectFrameTable);
        before = SetWorldStage(&stage);
    }
    void TearDown() override {
        SetWorldStage(before);
        DDReleaseSurfaces(Off_Effect);
        Off_Effect.swap(savedPictures);
        IniData.DD_VideoStretch = savedStretch;
        Database.m_vEffect = savedEffects;
        EffectFrameTable = savedFrames;
        EXPECT_EQ(StopFlag.load(), 0);
        RenderTest::TearDown();
    }

    EffectStage stage;
    cWorldStage* before = nullptr;
    std::vector<cEdEffect> savedEffects;
    AnimeSequenceTable savedFrames;
    std::vector<DDSURFACEDATA> savedPictures;
    std::int32_t savedStretch = 0;
};

}  // namespace

TEST_F(EffectObjTest, CommandFormKeepsPlaceAndMarksScaling) {
    const cEffectObj plain(1, 10.5, -3.25, 8, 6, 1);
    EXPECT_EQ(plain.m_nEffect, 1);
    EXPECT_DOUBLE_EQ(plain.m_dX, 10.5);
    EXPECT_DOUBLE_EQ(plain.m_dY, -3.25);
    EXPECT_EQ(plain.m_nWidth, 8);
    EXPECT_EQ(plain.m_nHeight, 6);
    EXPECT_EQ(plain.m_bScaled, 0);  // only the width is compared with the frame
    EXPECT_EQ(plain.m_bPause, 1);
    EXPECT_EQ(cEffectObj(1, 0, 0, 12, 4, 0).m_bScaled, 1);
}

TEST_F(EffectObjTest, HitEffectCentredOnOverlapWithRandomShift) {
    struct Case {
        int effect;
        double a[4], b[4];
        int scale;
        double x, y;
        int w, h, scaled;
    };
    // Seed 1: the first two draws are 41 and 18467, so the shifts are
    // (+1, +4) in [-4, 4] and (-1, -3) in [-8, 8].
    const Case cases[] = {
        // Overlap (30, 40)-(41, 51): 12 by 12, centre 30 + 6, 40 + 6.
        {2, {10, 20, 41, 51}, {30, 40, 80, 90}, 1, 30 + 6 - 16 + 1, 40 + 6 - 16 + 4, 32, 32, 0},
        // Apart: the overlap is all 0 and the effect is centred on (0, 0).
        {2, {0, 0, 10, 10}, {20, 20, 30, 30}, 1, 0 - 16 + 1, 0 - 16 + 4, 32, 32, 0},
        // Grows twice with a scaled attacker.
        {2, {10, 20, 41, 51}, {30, 40, 80, 90}, 2, 30 + 6 - 32 - 1, 40 + 6 - 32 - 3, 64, 64, 1},
        // Without the grow switch the frame size is kept; the shift still scales.
        {1, {10, 20, 41, 51}, {30, 40, 80, 90}, 2, 30 + 6 - 4 - 1, 40 + 6 - 2 - 3, 8, 4, 0},
    };
    for (const Case& c : cases) {
        SeedRandom(1);
        const cEffectObj e(c.effect, c.a, c.b, c.scale);
        EXPECT_DOUBLE_EQ(e.m_dX, c.x) << c.effect << " " << c.scale;
        EXPECT_DOUBLE_EQ(e.m_dY, c.y) << c.effect << " " << c.scale;
        EXPECT_EQ(e.m_nWidth, c.w);
        EXPECT_EQ(e.m_nHeight, c.h);
        EXPECT_EQ(e.m_bScaled, c.scaled);
    }
}

TEST_F(EffectObjTest, FramesAdvanceUntilTheSequenceEnds) {
    cEffectObj e(1, 0, 0, 8, 4, 0);
    std::vector<int> results;
    std::vector<int> frames;
    for (int i = 0; i < 18; ++i) {
        results.push_back(e.Draw(nullptr, 0));
        frames.push_back(e.m_Anime.GetFrame());
    }
    // Cell 2 until its 6 ticks are reached, then cell 0 for 12 ticks; the
    // 18th draw reaches the end.
    const std::vector<int> wantFrames = {2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -4};
    EXPECT_EQ(frames, wantFrames);
    std::vector<int> wantResults(18, 0);
    wantResults[17] = 1;
    EXPECT_EQ(results, wantResults);
    EXPECT_EQ(cEffectObj(3, 0, 0, 16, 16, 0).Draw(nullptr, 0), 1) << "no frames";
}

TEST_F(EffectObjTest, FrozenFrameAdvancesOnlyWithPauseOption) {
    for (int pause : {0, 1}) {
        cEffectObj e(1, 0, 0, 8, 4, pause);
        for (int i = 0; i < 5; ++i) ASSERT_EQ(e.Draw(nullptr, 0), 0);
        EXPECT_EQ(e.m_Anime.GetFrame(), 2);
        // Ten frozen frames: without the option the frame stays on cell 2.
        for (int i = 0; i < 10; ++i) ASSERT_EQ(e.Draw(nullptr, 1), 0);
        EXPECT_EQ(e.m_Anime.GetFrame(), pause ? 0 : 2) << pause;
    }
}

TEST_F(EffectObjTest, BadNumberReportsAndUsesEntryZero) {
    const cEffectObj e(40, 0, 0, 8, 4, 0);
    EXPECT_EQ(e.m_nEffect, 0);
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_NE(Ec().find("err V[40] ( 4 , 100 )"), std::string::npos) << Ec();
    StopFlag = 0;
}

TEST_F(EffectObjTest, DrawsCellFromStoredOrScaledPicture) {
    W = 64;
    H = 48;
    ASSERT_TRUE(Init(0, 32, 1));
    // Pictures 0 (as stored) and 1 (for scaling) of effect 1: each 8 by 4
    // cell in its own colour.
    Off_Effect.resize(2);
    for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(DDCreateSurface(&Off_Effect[static_cast<std::size_t>(p)], 24, 4, 1, 0, 0, nullptr, 0));
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 4; ++y)
                SetPixelAt(&Off_Effect[static_cast<std::size_t>(p)], x, y, 0x100000u * (p + 1) + 0x10u * (x / 8 + 1));
    }
    DDSURFACEDATA target;
    ASSERT_TRUE(DDCreateSurface(&target, 64, 48, 1, 0, 0, nullptr, 0));
    const auto clear = [&] {
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) SetPixelAt(&target, x, y, kBack);
    };
    stage.m_ScrollX.m_dPos = 100.9;
    stage.m_ScrollY.m_dPos = 50.2;

    // Unscaled: cell 2 of picture 0 at (trunc(110 - 100.9), trunc(60 - 50.2)) = (9, 9).
    clear();
    cEffectObj plain(1, 110, 60, 8, 4, 0);
    ASSERT_EQ(plain.Draw(&target, 0), 0);
    EXPECT_EQ(PixelAt(&target, 9, 9) & 0xFFFFFF, 0x100030u);
    EXPECT_EQ(PixelAt(&target, 16, 12) & 0xFFFFFF, 0x100030u);
    EXPECT_EQ(PixelAt(&target, 17, 9) & 0xFFFFFF, kBack);
    EXPECT_EQ(PixelAt(&target, 8, 9) & 0xFFFFFF, kBack);

    // Scaled twice: cell 2 of picture 1 stretched to 16 by 8.
    clear();
    cEffectObj scaled(1, 110, 60, 16, 8, 0);
    ASSERT_EQ(scaled.Draw(&target, 0), 0);
    EXPECT_EQ(PixelAt(&target, 9, 9) & 0xFFFFFF, 0x200030u);
    EXPECT_EQ(PixelAt(&target, 24, 16) & 0xFFFFFF, 0x200030u);
    EXPECT_EQ(PixelAt(&target, 25, 9) & 0xFFFFFF, kBack);
    EXPECT_EQ(PixelAt(&target, 9, 17) & 0xFFFFFF, kBack);

    // DirectDraw stretching in video memory scales the stored picture.
    clear();
    IniData.DD_VideoStretch = 1;
    cEffectObj video(1, 110, 60, 16, 8, 0);
    ASSERT_EQ(video.Draw(&target, 0), 0);
    EXPECT_EQ(PixelAt(&target, 9, 9) & 0xFFFFFF, 0x100030u);
    DDReleaseSurface(&target);
}
