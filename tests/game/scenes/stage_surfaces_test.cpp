/*
 * Checks how the stage scene builds its off-screen surfaces: sword pictures, effect pictures and
 * the sight mask, with every test run once per back-end value given to the suite. The fixture
 * copies the database's sword and effect lists before each test and writes them back afterwards,
 * so tests may replace them freely. It also writes two plain 24-bit pictures, 64x32 and 48x16,
 * whose sizes and colours the tests check. Teardown releases every surface the loaders and the
 * mask builder made before the base fixture ends.
 */
#include "game/scenes/stage_surfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/database.h"
#include "game/records/graphic_records.h"
#include "stage_draw_fixture.h"

using namespace stage_draw_test;
using render_test::Picture;
using render_test::WritePicture;

namespace {

// The pixel count is taken in size_t, so w * h is not computed in int.
Picture Plain(int w, int h, std::uint32_t colour) {
    return Picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour)};
}

class StageSurfacesTest : public StageRenderTest {
protected:
    // The base SetUp runs first so the database exists before its lists are copied and the
    // pictures written.
    void SetUp() override {
        StageRenderTest::SetUp();
        swords = Database.m_vSwordType;
        effects = Database.m_vEffect;
        WritePicture("left.bmp", Plain(64, 32, 0x204060), 24);
        WritePicture("right.bmp", Plain(48, 16, 0x608020), 24);
    }
    // Surfaces are released before their vectors are cleared, the saved lists are written back,
    // and the base TearDown comes last.
    void TearDown() override {
        DDReleaseSurfaces(Off_Sword);
        Off_Sword.clear();
        Off_SwordParam.clear();
        DDReleaseSurfaces(Off_Effect);
        Off_Effect.clear();
        Off_EffectParam.clear();
        DDReleaseSurface(&mask);
        DDReleaseSurface(&hole);
        Database.m_vSwordType = swords;
        Database.m_vEffect = effects;
        StageRenderTest::TearDown();
    }
    // Either back-end pointer being set counts as loaded, so one check serves both instantiations.
    static bool Loaded(const DDSURFACEDATA& sd) { return sd.lpDT || sd.lpDD; }
    // The pixel value of palette colour n as a fill leaves it.
    static std::uint32_t FillValue(DWORD n) {
        // A fill of palette index n is read back from a small probe, so the mask is compared with
        // what a fill really writes on this back end rather than with a fixed number.
        DDSURFACEDATA probe;
        DDCreateSurface(&probe, 4, 4, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0);
        DDFillRect(&probe, 0, 0, 4, 4, n);
        const std::uint32_t v = PixelAt(&probe, 1, 1);
        DDReleaseSurface(&probe);
        return v;
    }

    // Copies taken in SetUp and restored in TearDown.
    std::vector<cEdSwordType> swords;
    std::vector<cEdEffect> effects;
    // Output surfaces of BuildSightMask, released only in TearDown.
    DDSURFACEDATA mask, hole;
};

TEST_P(StageSurfacesTest, SwordTypesGetFourSurfacesEachWithMirrorLinks) {
    Database.m_vSwordType.assign(2, cEdSwordType());
    Database.m_vSwordType[0].m_strBmpLeft = "left.bmp";
    Database.m_vSwordType[0].m_strBmpRight = "right.bmp";
    Database.m_vSwordType[1].m_strBmpLeft = "left.bmp";
    Database.m_vSwordType[1].m_strBmpRight = "";
    LoadSwordBitmaps();
    ASSERT_EQ(Off_Sword.size(), 8u);
    EXPECT_EQ(Off_SwordParam.size(), 4u);
    struct Case {
        std::size_t index;
        bool loaded;
        int width;
        const DDSURFACEDATA* link;
    };
    // Each type takes four slots: left, right, then two entries whose lpAlias points at its left
    // and its right. Type 1's empty right name leaves slots 5 and 7 unloaded, yet slot 7 still
    // points at slot 5.
    const Case cases[] = {
        {0, true, 64, nullptr},      {1, true, 48, nullptr},  {2, true, 64, &Off_Sword[0]},
        {3, true, 48, &Off_Sword[1]}, {4, true, 64, nullptr},  {5, false, 0, nullptr},
        {6, true, 64, &Off_Sword[4]}, {7, false, 0, &Off_Sword[5]},
    };
    for (const Case& c : cases) {
        const DDSURFACEDATA& sd = Off_Sword[c.index];
        EXPECT_EQ(Loaded(sd), c.loaded) << c.index;
        if (c.loaded) {
            EXPECT_EQ(sd.nWidth, c.width) << c.index;
        }
        EXPECT_EQ(sd.lpAlias, c.link) << c.index;
    }
    // The mask drops any top byte the back end adds, leaving the right picture's 0x608020 fill.
    EXPECT_EQ(PixelAt(&Off_Sword[1], 3, 3) & 0xFFFFFF, 0x608020u);
    // A type without a second picture is no failure to report.
    EXPECT_EQ(Report().find("読み込み失敗"), std::string::npos) << Report();
}

TEST_P(StageSurfacesTest, MissingEffectBitmapIsReportedAndLoadingGoesOn) {
    Database.m_vEffect.assign(4, cEdEffect());
    Database.m_vEffect[1].m_strFile = "gone.bmp";
    Database.m_vEffect[2].m_strFile = "left.bmp";
    Database.m_vEffect[3].m_strFile = "right.bmp";
    LoadEffectBitmaps();
    // Asserted first, since the index checks below would otherwise read past the end.
    ASSERT_EQ(Off_Effect.size(), 6u);
    // The empty name and the missing file both leave their slots unloaded. Loading still goes on:
    // the left picture then takes a surface and a linked one, and the right picture takes the last
    // two.
    EXPECT_FALSE(Loaded(Off_Effect[0]));
    EXPECT_FALSE(Loaded(Off_Effect[1]));
    EXPECT_EQ(Off_Effect[2].nWidth, 64);
    EXPECT_EQ(Off_Effect[3].lpAlias, &Off_Effect[2]);
    EXPECT_EQ(Off_Effect[5].nWidth, 48);
    EXPECT_EQ(PixelAt(&Off_Effect[4], 0, 0) & 0xFFFFFF, 0x608020u);
    EXPECT_NE(Report().find("エフェクト gone.bmp 読み込み失敗！"), std::string::npos) << Report();
}

TEST_P(StageSurfacesTest, SightMaskWindows) {
    // Palette indexes 16 and 0 are the walled and open values; if they matched, the point checks
    // would prove nothing.
    const std::uint32_t wall = FillValue(16), open = FillValue(0);
    ASSERT_NE(wall, open);
    struct Case {
        const char* name;
        int range, shape;
        int width, height;
        std::vector<std::pair<int, int>> openAt, wallAt;
    };
    // A range r widens the mask by 2r each way, so 100 turns 1280x960 into 1480x1160. The square
    // opens a 200-dot window from (640,480) to (839,679), centred on (740,580). Range 0 walls the
    // whole mask. For the circle, points 95 dots from the centre along an axis are open, while
    // (820,660), about 113 dots away on a diagonal, is walled.
    const Case cases[] = {
        {"no limit", 0, 3, 1280, 960, {}, {{0, 0}, {640, 480}, {1279, 959}}},
        {"square 100", 100, 3, 1480, 1160, {{640, 480}, {839, 679}, {740, 580}}, {{639, 480}, {840, 580}, {740, 680}}},
        {"square ahead", 100, 4, 1480, 1160, {{640, 480}}, {{639, 479}}},
        {"circle 100", 100, 1, 1480, 1160, {{740, 580}, {835, 580}, {740, 485}}, {{820, 660}, {660, 500}, {640, 480}}},
    };
    for (const Case& c : cases) {
        BuildSightMask(&mask, &hole, c.range, c.shape);
        EXPECT_EQ(mask.nWidth, c.width) << c.name;
        EXPECT_EQ(mask.nHeight, c.height) << c.name;
        for (auto [x, y] : c.openAt) EXPECT_EQ(PixelAt(&mask, x, y), open) << c.name << " " << x << "," << y;
        for (auto [x, y] : c.wallAt) EXPECT_EQ(PixelAt(&mask, x, y), wall) << c.name << " " << x << "," << y;
    }
}

// Runs every test with back-end values 1 and 0, named by BackEndName.
INSTANTIATE_TEST_SUITE_P(BackEnds, StageSurfacesTest, ::testing::Values(1, 0), BackEndName);

}  // namespace
