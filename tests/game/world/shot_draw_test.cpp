/*
 * Checks where shots and swords land and which picture cell they show, by drawing into a 128 by 96
 * target and reading single pixels back. SetUp installs a stage with no solid blocks, fills
 * pictures 20 and 21 and four swapped-in sword pictures with cell-coded colours, and paints the
 * target grey. TearDown releases them and puts back the sword surfaces, sword types and earlier
 * stage it saved. A drawn pixel's colour therefore names the picture, column and row it came from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/render_fixture.h"
#include "game/records/database.h"
#include "game/records/graphic_records.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/shot.h"
#include "game/world/world_stage.h"

using namespace render_test;

namespace {

// Grey that the target starts in, so a pixel still this colour was not drawn. No CellColour used
// here can equal it, since every picture id stays below 0x77.
constexpr std::uint32_t kBack = 0x777777;

// Picture `id`: each 16 by 16 cell in one colour naming the picture and the
// cell, (id << 16) | (column << 8) | row.
std::uint32_t CellColour(int id, int col, int row) { return static_cast<std::uint32_t>(id << 16 | col << 8 | row); }

class DrawStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

class ShotDrawTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(Init(0, 32, 1));
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
        before = SetWorldStage(&stage);
        swords = Database.m_vSwordType;
        // Pictures 20 and 21 get ids 5 and 6, six columns by four rows of 16-dot cells. The first
        // test expects a right-facing shot to come from id 6.
        Sheet(UserSurfaces[20], 5, 96, 64);
        Sheet(UserSurfaces[21], 6, 96, 64);
        // Moves the existing sword surfaces aside so TearDown can release the four test ones and
        // swap the originals back.
        savedSword.swap(Off_Sword);
        Off_Sword.resize(4);
        for (int i = 0; i < 4; ++i) Sheet(Off_Sword[static_cast<std::size_t>(i)], 10 + i, 64, 32);
        ASSERT_TRUE(DDCreateSurface(&target, 128, 96, 1, 0, 0, nullptr, 0));
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&target));
        // Pitch is used as the row stride of the 32-bit pointer, so here it counts pixels, not
        // bytes.
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) lock.Bits32()[y * lock.Pitch() + x] = kBack;
    }
    void TearDown() override {
        DDReleaseSurface(&UserSurfaces[20]);
        DDReleaseSurface(&UserSurfaces[21]);
        DDReleaseSurfaces(Off_Sword);
        Off_Sword.swap(savedSword);
        DDReleaseSurface(&target);
        Database.m_vSwordType = swords;
        SetWorldStage(before);
        RenderTest::TearDown();
    }
    // The ASSERTs here return only from Sheet, not from the SetUp that calls it.
    static void Sheet(DDSURFACEDATA& sd, int id, int w, int h) {
        ASSERT_TRUE(DDCreateSurface(&sd, w, h, 1, 0, 0, nullptr, 0));
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&sd));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) lock.Bits32()[y * lock.Pitch() + x] = CellColour(id, x / 16, y / 16);
    }
    // Drops the top byte so only the colour is compared.
    std::uint32_t At(int x, int y) { return PixelAt(&target, x, y) & 0xFFFFFF; }

    DrawStage stage;
    cWorldStage* before = nullptr;
    std::vector<cEdSwordType> swords;
    std::vector<DDSURFACEDATA> savedSword;
    DDSURFACEDATA target;
};

}  // namespace

TEST_F(ShotDrawTest, ShotCellByGraphicFacingAndFrame) {
    struct Case {
        int x, graphic;
        double velX;
        int transparent;
        std::uint32_t want;
    };
    // Graphic 31: second column pair (x 32), row 1; facing right takes the
    // mirrored picture.
    const Case cases[] = {
        {50, 31, 0, 0, CellColour(5, 2, 1)},
        {50, 2, 0, 0, CellColour(5, 0, 2)},
        {50, 31, 1, 0, CellColour(6, 2, 1)},
        {90, 31, 0, 1, kBack},
    };
    for (const Case& c : cases) {
        cEdShot r;
        r.m_cForceAsUser = 0;
        r.m_nGraphic = static_cast<std::int16_t>(c.graphic);
        r.m_cTransparent = static_cast<std::int8_t>(c.transparent);
        ShotSpawnParams p;
        p.nX = c.x;
        p.nY = 40;
        p.dVelX = c.velX;
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, p);
        s.UpdateScreenRect();
        // A second argument of 1 keeps the animation on its first frame, as
        // AnimationAdvancesUnlessFrozen shows.
        s.Draw(&target, 1);
        // The top-left and bottom-right pixels of one 16 by 16 cell must match, and the pixel just
        // right of it must stay grey, so exactly one cell width is drawn.
        EXPECT_EQ(At(c.x, 40), c.want) << c.graphic << " " << c.velX;
        EXPECT_EQ(At(c.x + 15, 55), c.want) << c.graphic << " " << c.velX;
        EXPECT_EQ(At(c.x + 16, 40), kBack);
    }
}

TEST_F(ShotDrawTest, AnimationAdvancesUnlessFrozen) {
    cEdShot r;
    r.m_cForceAsUser = 0;
    ShotSpawnParams p;
    p.nX = 10;
    p.nY = 10;
    cShot s;
    s.Setup(1, nullptr, kShotObjectKind, r, p);
    s.UpdateScreenRect();
    // Seven counted draws still show column 0, and the three frozen draws change nothing. The
    // eighth counted draw then moves to column 1.
    for (int i = 0; i < 7; ++i) s.Draw(&target, 0);
    EXPECT_EQ(At(10, 10), CellColour(5, 0, 0));
    for (int i = 0; i < 3; ++i) s.Draw(&target, 1);
    EXPECT_EQ(At(10, 10), CellColour(5, 0, 0));
    s.Draw(&target, 0);
    EXPECT_EQ(At(10, 10), CellColour(5, 1, 0));
}

TEST_F(ShotDrawTest, SwordDrawsItsFrameFromTheSwordPicture) {
    cEdSwordType type;
    cEdSwordPos fr;
    fr.m_nWidth = 20;
    fr.m_nHeight = 10;
    fr.m_nSrcX = 16;
    fr.m_nSrcY = 16;
    type.m_vPos = {fr};
    Database.m_vSwordType = {type};
    cCharaBase owner;
    owner.m_nDirection = 1;
    cEdShot r;
    r.m_cForceAsUser = 0;
    cShot sword;
    sword.Setup(1, &owner, kSwordObjectKind, r, ShotSpawnParams{});
    sword.m_dX = 30;
    sword.m_dY = 20;
    sword.UpdateScreenRect();
    sword.m_nDirection = 1;
    // The frame's size, as the sword's update sets it.
    sword.m_nDrawWidth = sword.m_nBaseDrawWidth = 20;
    sword.m_nDrawHeight = sword.m_nBaseDrawHeight = 10;
    sword.Draw(&target, 0);
    // The frame's source (16, 16) is cell (1, 1) of the second sword picture. Its far pixel (49,
    // 29) reads source (35, 25), cell (2, 1), and x 50 stays grey, so exactly 20 by 10 dots are
    // copied.
    EXPECT_EQ(At(30, 20), CellColour(11, 1, 1));
    EXPECT_EQ(At(49, 29), CellColour(11, 2, 1));
    EXPECT_EQ(At(50, 20), kBack);
}
