/*
 * Checks character drawing on both render back ends. It covers which picture and cell each graphic
 * kind copies, hidden characters, the warp override, graphic rows, icons, gauges, dying, distance
 * ranges, effect handlers and draw-target selection. The CharaDrawTest fixture fills every source
 * surface with CellColour values, so one pixel read back from the 96 by 80 target names the
 * picture and cell drawn. It also points CharaDrawTargets at those surfaces. CharaDrawD3DTest
 * reruns the same fixture with UseD3D returning 1, which changes both the back end given to Init
 * and how Sheet marks transparent dots.
 */
#include "chara_fixture.h"
#include "engine/core/app_flags.h"
#include "engine/render/render_fixture.h"
#include "game/world/chara_draw.h"

using namespace chara_test;
using namespace render_test;

namespace {

// The colour ClearTarget fills the target with, so reading kBack means nothing was drawn at that
// dot.
constexpr std::uint32_t kBack = 0x777777;
// Written by Sheet at each cell's transparent dot under DirectDraw; it shows in a read only where
// a copy keeps that dot as it is.
constexpr std::uint32_t kKey = 0xFF00FF;

// Picture `id`: every 32 by 32 cell in one colour that names the picture and
// the cell, (id << 16) | (column << 8) | row, with the transparent colour at
// (5, 5) of each cell.
std::uint32_t CellColour(int id, int col, int row) {
    // Picture 24, column 2, row 4 gives 0x180204. Ids here reach at most 31, columns 15 and rows
    // 5, so the three fields never overlap.
    return static_cast<std::uint32_t>(id << 16 | col << 8 | row);
}

class CharaDrawTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The back end comes from UseD3D, so the Direct3D fixture reruns every test through this
        // same SetUp.
        ASSERT_TRUE(Init(UseD3D(), 32, 1));
        DDSetTransmit(255, 0, 255);
        SetWorldStage(&stage);
        // CharaDrawTargets is global; the saved copy goes back in TearDown.
        savedTargets = CharaDrawTargets;
        cEdAnimeSet set;
        set.m_vAnime.assign(4, Anime({{1, 100}}));  // frame 1 for ten seconds
        // Graphic-row shifts for flying, block and invincible characters, as powers of ten so a
        // row number shows which were added.
        set.m_nShiftFly = 10;
        set.m_nShiftBlock = 100;
        set.m_nShiftInvincible = 1000;
        Database.m_vAnimeSet = {set};
        // Entry k describes exchange bitmap k: 0 is not used, 1 has no size, 2 has 2-block cells,
        // and 3 asks for size 0, which draws as 1 block.
        cEdCharaExcBmp unused, unsized, sized, badSize;
        sized.m_nGiant = 1;
        sized.m_nGiantSize = 2;
        badSize.m_nGiant = 1;
        badSize.m_nGiantSize = 0;
        Database.m_vCharaExcBmp = {unused, unsized, sized, badSize};

        // Each sheet has its own id, so a read colour tells which sheet was copied: block 1,
        // charas 2 and 3, item 4, shots 5 and 6, fallback 13 and small items 14.
        Sheet(block, 1, 64, 96);
        Sheet(chara[0], 2, 128, 96);
        Sheet(chara[1], 3, 128, 96);
        Sheet(item, 4, 128, 96);
        Sheet(shot[0], 5, 128, 96);
        Sheet(shot[1], 6, 128, 96);
        // Bitmaps 1 to 3, four pictures each (surface k of bitmap b is picture 20 + 4 (b - 1) + k).
        exchange.resize(12);
        for (int i = 0; i < 12; ++i) Sheet(exchange[static_cast<std::size_t>(i)], 20 + i, 512, 192);
        Sheet(fallback, 13, 32, 32);
        Sheet(mini, 14, 64, 48);
        ASSERT_TRUE(DDCreateSurface(&target, 96, 80, 1, 0, 0, nullptr, 0));
        // Reset first so no target from another test is left in the table.
        CharaDrawTargets = cCharaDrawTargets();
        CharaDrawTargets.block = &block;
        CharaDrawTargets.chara[0][0] = &chara[0];
        CharaDrawTargets.chara[0][1] = &chara[1];
        CharaDrawTargets.item = &item;
        CharaDrawTargets.itemMini = &mini;
        CharaDrawTargets.shot[0] = &shot[0];
        CharaDrawTargets.shot[1] = &shot[1];
        CharaDrawTargets.fallback = &fallback;
        CharaDrawTargets.exchange = &exchange;
        ClearTarget();
    }
    void TearDown() override {
        CharaDrawTargets = savedTargets;
        for (DDSURFACEDATA* sd : {&block, &chara[0], &chara[1], &item, &shot[0], &shot[1], &fallback, &mini, &gauge,
                                  &target})
            DDReleaseSurface(sd);
        DDReleaseSurfaces(exchange);
        RenderTest::TearDown();
    }

    // The back end: 0 DirectDraw, 1 Direct3D.
    virtual int UseD3D() const { return 0; }

    // Under Direct3D the pictures hold opaque colours and a transparent
    // black where DirectDraw holds the transparent colour.
    void Sheet(DDSURFACEDATA& sd, int id, int w, int h) {
        ASSERT_TRUE(DDCreateSurface(&sd, w, h, 1, 0, 0, nullptr, 0));
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&sd));
        const std::uint32_t key = UseD3D() ? 0u : kKey;
        const std::uint32_t opaque = UseD3D() ? 0xFF000000u : 0u;
        // The transparent dot is at 5 of every 32 in both directions, so (5, 5), (37, 5) and so
        // on.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                lock.Bits32()[y * lock.Pitch() + x] =
                    x % 32 == 5 && y % 32 == 5 ? key : opaque | CellColour(id, x / 32, y / 32);
    }
    void ClearTarget() {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&target));
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) lock.Bits32()[y * lock.Pitch() + x] = 0xFF000000u | kBack;
    }
    void CheckEachGraphicKind();
    // Alpha is masked off, so reads compare with CellColour and kBack alike on either back end.
    std::uint32_t At(int x, int y) { return PixelAt(&target, x, y) & 0xFFFFFF; }

    // A 32 by 32 character at (x, y) on screen showing graphic `kind`.
    void Place(cChara& c, int kind, int cell, int rowBase, int direction, int scale, int x, int y) {
        c.m_Chara.m_cGraphicSrc = static_cast<std::int8_t>(kind);
        c.m_Chara.m_nGraphicOffset = static_cast<std::int16_t>(rowBase);
        c.m_Chara.m_cScale = static_cast<std::int8_t>(scale);
        c.m_nGraphicNo = cell;
        c.m_nDirection = direction;
        c.m_nBaseDrawWidth = c.m_nBaseDrawHeight = 32;
        // The base size stays 32 while the drawn size is scaled, and that difference stretches the
        // cell.
        c.m_nDrawWidth = c.m_nDrawHeight = 32 * scale;
        c.m_dX = x;
        c.m_dY = y;
        // Builds the base animation from set 0, so Draw shows frame 1.
        c.SetAnimeSet(0, 1);
    }

    SavedWorld saved;
    Stage stage;
    cCharaDrawTargets savedTargets;
    DDSURFACEDATA block, chara[2], item, shot[2], fallback, mini, gauge, target;
    std::vector<DDSURFACEDATA> exchange;
};

// Under Direct3D.
class CharaDrawD3DTest : public CharaDrawTest {
protected:
    int UseD3D() const override { return 1; }
};

}  // namespace

// Both back ends must give the same colours for every case of CheckEachGraphicKind.
TEST_F(CharaDrawTest, EachGraphicKindDrawsItsCell) { CheckEachGraphicKind(); }

TEST_F(CharaDrawD3DTest, EachGraphicKindDrawsItsCell) { CheckEachGraphicKind(); }

TEST_F(CharaDrawD3DTest, InvincibleColoursAreAColourOptionUnderDirect3D) {
    const std::int32_t saved = SystemData.m_bInvincibleEffect;
    struct Case {
        int switchOn, invincible, colour;
        int wantOn;
        D3DCOLOR wantDiffuse;
    };
    // Rows: system switch, invincible attribute, colour number, then whether the colour option is
    // on and the diffuse colour. The option turns on only with the switch on, a nonzero attribute
    // and a colour number such as 1 or 3. Numbers 0 and 10 leave it off, with the diffuse at
    // 0xFFFFFFFF.
    const Case cases[] = {{1, 1, 3, 1, 0xFFFF0000u}, {1, 2, 1, 1, 0xFFFFFFFFu}, {0, 1, 3, 0, 0xFFFFFFFFu},
                          {1, 0, 3, 0, 0xFFFFFFFFu}, {1, 1, 0, 0, 0xFFFFFFFFu}, {1, 1, 10, 0, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SystemData.m_bInvincibleEffect = c.switchOn;
        cChara ch;
        ch.m_Chara.m_cInvincible = static_cast<std::int8_t>(c.invincible);
        ch.m_Chara.m_cInvincibleEffect = static_cast<std::int8_t>(c.colour);
        cGraphicSource src;
        ch.GetGraphicRow(src);
        EXPECT_EQ(src.colourOn, c.wantOn) << c.switchOn << c.invincible << c.colour;
        EXPECT_EQ(src.colour.Diffuse, c.wantDiffuse) << c.switchOn << c.invincible << c.colour;
    }
    SystemData.m_bInvincibleEffect = saved;
}

void CharaDrawTest::CheckEachGraphicKind() {
    struct Case {
        const char* name;
        int kind, cell, rowBase, direction, scale;
        // The colours expected at the drawn corners (top left, bottom right).
        std::uint32_t topLeft, bottomRight;
    };
    // For the exchange kind the cell picks the bitmap: cell 1 is bitmap 1, pictures 20 to 23, and
    // cell 2 is bitmap 2, from picture 24. Its 2-block cells put the drawn corners at columns 2 to
    // 3 and rows 4 to 5. Cell 0 and cell 4, past the four entries, draw nothing. Direction 0 takes
    // the second picture of a pair: 3, 6 and 21.
    const Case cases[] = {
        {"block cell 16", 0, 16, 0, 0, 1, CellColour(1, 1, 1), CellColour(1, 1, 1)},
        {"chara facing right: first picture", 1, 2, 1, 1, 1, CellColour(2, 2, 2), CellColour(2, 2, 2)},
        {"chara facing left: second picture", 1, 2, 1, 0, 1, CellColour(3, 2, 2), CellColour(3, 2, 2)},
        {"chara column past the bitmap: fallback", 1, 2, 3, 1, 1, CellColour(13, 0, 0), CellColour(13, 0, 0)},
        {"chara bitmap past the eight: fallback", 1, 17 * 15, 0, 1, 1, CellColour(13, 0, 0), CellColour(13, 0, 0)},
        {"item cell 16", 2, 16, 0, 0, 1, CellColour(4, 2, 1), CellColour(4, 2, 1)},
        {"shot cell 31 facing right", 3, 31, 0, 1, 1, CellColour(5, 2, 1), CellColour(5, 2, 1)},
        {"shot cell 31 facing left", 3, 31, 0, 0, 1, CellColour(6, 2, 1), CellColour(6, 2, 1)},
        {"exchange bitmap, 16 cells a row", 4, 1, 16, 1, 1, CellColour(20, 1, 1), CellColour(20, 1, 1)},
        {"exchange bitmap facing left", 4, 1, 16, 0, 1, CellColour(21, 1, 1), CellColour(21, 1, 1)},
        {"exchange bitmap of 2-block cells", 4, 2, 16, 1, 2, CellColour(24, 2, 4), CellColour(24, 3, 5)},
        {"a cell size of 0 counts as 1 block", 4, 3, 16, 1, 1, CellColour(28, 1, 1), CellColour(28, 1, 1)},
        {"exchange bitmap 0 is not used", 4, 0, 16, 1, 1, kBack, kBack},
        {"exchange bitmap past the table", 4, 4, 16, 1, 1, kBack, kBack},
        {"block cell stretched to scale 2", 0, 16, 0, 0, 2, CellColour(1, 1, 1), CellColour(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTarget();
        cChara ch;
        // Every case draws at (8, 4), so the border checks below are the same for all.
        Place(ch, c.kind, c.cell, c.rowBase, c.direction, c.scale, 8, 4);
        ch.Draw(&target, 0);  // the base animation shows frame 1
        const int size = 32 * c.scale;
        EXPECT_EQ(At(8, 4), c.topLeft);
        EXPECT_EQ(At(8 + size - 1, 4 + size - 1), c.bottomRight);
        // The dot just outside each edge stays kBack, so the draw covers exactly a square of 32 ×
        // scale.
        EXPECT_EQ(At(7, 4), kBack);
        EXPECT_EQ(At(8, 3), kBack);
        EXPECT_EQ(At(8 + size, 4 + size - 1), kBack);
        EXPECT_EQ(At(8 + size - 1, 4 + size), kBack);
        // The transparent colour of an unscaled cell leaves the screen as it was.
        if (c.scale == 1) {
            EXPECT_EQ(At(8 + 5, 4 + 5), kBack);
        }
    }
}

TEST_F(CharaDrawTest, HiddenOrTransparentCharactersDrawNothingButAnimate) {
    for (int hidden : {0, 1}) {
        ClearTarget();
        cChara ch;
        Place(ch, 0, 16, 0, 0, 1, 8, 4);
        ch.m_bHidden = hidden;
        // One pass hides the character without transparency, the other shows it with transparency
        // set.
        ch.m_Chara.m_cTransparent = static_cast<std::int8_t>(1 - hidden);
        cAnimeEntry e;
        // Frame 7 lasts one step, so frame 8 and 49 frames left after one Draw show the queue
        // advanced once while nothing was drawn.
        e.m_Anime.Build(AnimeSequenceTable{{{7, 1, 0}, {8, 1000, 0}, {kAnimeEnd, 0, 0}}});
        e.m_nValue[cAnimeEntry::kPriority] = 1;
        e.m_nValue[cAnimeEntry::kFramesLeft] = 50;
        ch.m_lAnimeQueue.push_back(e);
        ch.Draw(&target, 0);
        EXPECT_EQ(At(8, 4), kBack) << hidden;
        EXPECT_EQ(At(30, 30), kBack) << hidden;
        EXPECT_EQ(ch.m_lAnimeQueue.front().m_Anime.GetFrame(), 8) << hidden;
        EXPECT_EQ(ch.m_lAnimeQueue.front().m_nValue[cAnimeEntry::kFramesLeft], 49) << hidden;
    }
}

TEST_F(CharaDrawTest, TheWarpOverrideMovesTheDrawnCell) {
    cChara ch;
    Place(ch, 0, 16, 0, 0, 1, 8, 4);
    ch.m_bOverrideX = 1;
    ch.m_nOverrideX = 40;
    ch.Draw(&target, 0);
    EXPECT_EQ(At(40, 4), CellColour(1, 1, 1));
    EXPECT_EQ(At(8, 4), kBack);
    // The screen rectangle follows the override too: its inclusive right edge is 40 + 31.
    EXPECT_EQ(ch.m_rcScreen[2], 71);
}

TEST_F(CharaDrawTest, GraphicRowAddsTheOffsetsOfTheAnimationSet) {
    struct Case {
        int flying, block, invincible;
        int want;
    };
    // The offset 3, plus 10 for flying, 100 for block and 1000 for invincible, gives 3 + 10 + 100
    // + 1000 = 1113 in the last row. There flying 3 and attribute 1 count as set just as 1 and 2
    // do.
    const Case cases[] = {{0, 0, 0, 3}, {1, 0, 0, 13}, {0, 1, 0, 103}, {0, 0, 2, 1003}, {3, 1, 1, 1113}};
    for (const Case& c : cases) {
        cChara ch;
        ch.m_Chara.m_nGraphicOffset = 3;
        ch.m_Chara.m_cFlying = static_cast<std::int8_t>(c.flying);
        ch.m_Chara.m_cBlock = static_cast<std::int8_t>(c.block);
        ch.m_Chara.m_cInvincible = static_cast<std::int8_t>(c.invincible);
        ch.m_Chara.m_cInvincibleEffect = 1;
        cGraphicSource src;
        // Set on beforehand so the check below shows GetGraphicRow turning it off.
        src.colourOn = 1;
        EXPECT_EQ(ch.GetGraphicRow(src), c.want);
        EXPECT_EQ(src.colourOn, 0);  // DirectDraw has no colour option
    }
}

TEST_F(CharaDrawTest, IconsAreSixteenDotsSquare) {
    struct Case {
        int kind, cell, row;
        std::uint32_t topLeft, bottomRight;
    };
    // Every cell is drawn into a 16-dot square at (20, 10), covering (20, 10) to (35, 25). The
    // 2-block exchange cell shrinks, so its corners come from columns 2 to 3 and rows 2 to 3.
    const Case cases[] = {
        {0, 16, 0, CellColour(1, 1, 1), CellColour(1, 1, 1)},
        {1, 1, 3, CellColour(2, 3, 1), CellColour(2, 3, 1)},
        {3, 31, 0, CellColour(5, 2, 1), CellColour(5, 2, 1)},
        {4, 1, 17, CellColour(20, 1, 1), CellColour(20, 1, 1)},
        {4, 2, 9, CellColour(24, 2, 2), CellColour(24, 3, 3)},  // a 64 by 64 cell shrunk
    };
    for (const Case& c : cases) {
        ClearTarget();
        DrawGraphicCell(&target, 20, 10, c.kind, c.cell, c.row);
        EXPECT_EQ(At(20, 10), c.topLeft) << c.kind;
        EXPECT_EQ(At(35, 25), c.bottomRight) << c.kind;
        EXPECT_EQ(At(36, 25), kBack) << c.kind;
        EXPECT_EQ(At(35, 26), kBack) << c.kind;
    }
    // Small item pictures are 16 by 16 cells, copied as they are.
    ClearTarget();
    DrawGraphicCell(&target, 20, 10, 2, 16, 0);  // source (32, 16)
    // In the 32-dot CellColour grid of the mini sheet, (32, 16) lies in column 1, row 0.
    EXPECT_EQ(At(20, 10), CellColour(14, 1, 0));
    EXPECT_EQ(At(35, 25), CellColour(14, 1, 0));
    // Only 16 dots wide, so x 36 is outside it.
    EXPECT_EQ(At(36, 10), kBack);
}

TEST_F(CharaDrawTest, GaugeShowsTheChangeFor120Frames) {
    // Rows 128 + 16 k of the gauge picture hold band k; each dot's blue is
    // its column.
    ASSERT_TRUE(DDCreateSurface(&gauge, 128, 208, 1, 0, 0, nullptr, 0));
    {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&gauge));
        for (int y = 0; y < 208; ++y)
            for (int x = 0; x < 128; ++x)
                lock.Bits32()[y * lock.Pitch() + x] =
                    static_cast<std::uint32_t>(0x10000 * (y < 128 ? 99 : (y - 128) / 16 + 1) + x);
    }
    CharaDrawTargets.gauge = &gauge;
    // Five items so that index 2 exists; the HP gauge reads its warning level.
    SystemData.m_vStatusItems.resize(5);
    SystemData.m_vStatusItems[2].m_nWarnLevel = 10;  // HP 10 or less is low
    SystemData.m_vStatusItems[2].m_nWarnUnit = 0;
    // band(k, x) is the gauge picture's dot at column x of band k, matching the fill above.
    const auto band = [](int k, int x) { return static_cast<std::uint32_t>(0x10000 * (k + 1) + x); };

    // Healing 10 of 100: a full bar of 50 whose last 5 dots are the gain.
    cChara ch;
    Place(ch, 0, 16, 0, 0, 1, 30, 20);
    ch.UpdateScreenRect();
    ch.m_Chara.m_nHP = 100;
    ch.m_nHp = 90;
    ch.ChangeHp(10, 0, 1);
    struct Call {
        int n;       // the call, from 1
        int gain;    // dots of the gain drawn
        bool drawn;  // anything drawn
    };
    // The gain shrinks over the calls: 5 dots at call 1, 4 at call 7, and gone by 55. The bar
    // stays until call 120, and call 121 draws nothing.
    const Call calls[] = {{1, 5, true}, {7, 4, true}, {55, 0, true}, {61, 0, true}, {120, 0, true}, {121, 0, false}};
    int made = 0;
    for (const Call& c : calls) {
        // Calls before the checked one run without clearing, so only the checked call's output is
        // read.
        while (made < c.n - 1) {
            ch.DrawHpGauge(&target);
            ++made;
        }
        ClearTarget();
        ch.DrawHpGauge(&target);
        ++made;
        SCOPED_TRACE(c.n);
        // x = 30 + 16 - 25, y = 20 - 3.
        for (int y : {17, 18}) {
            // The bar is 2 dots high, rows 17 and 18, and 50 wide, x 21 to 70; the dots on each
            // side stay kBack.
            for (int i = 0; i < 50; ++i) {
                std::uint32_t want = kBack;
                if (c.drawn) want = i >= 50 - c.gain ? band(4, i) : band(1, i);
                ASSERT_EQ(At(21 + i, y), want) << i;
            }
            EXPECT_EQ(At(20, y), kBack);
            EXPECT_EQ(At(71, y), kBack);
        }
        EXPECT_EQ(At(21, 16), kBack);
        EXPECT_EQ(At(21, 19), kBack);
    }

    // A loss to a low value: the low bar, then the lost dots after it.
    cChara hurt;
    Place(hurt, 0, 16, 0, 0, 1, 30, 20);
    hurt.UpdateScreenRect();
    hurt.m_Chara.m_nHP = 100;
    // HP falls from 20 of 100 to 10, at the warning level. The 10 left fill 5 dots in the low band
    // 2, the 10 lost fill the next 5 in band 3, and band 0 is the empty rest.
    hurt.m_nHp = 20;
    hurt.ChangeHp(-10, 0, 1);
    ClearTarget();
    hurt.DrawHpGauge(&target);
    for (int i = 0; i < 50; ++i) {
        std::uint32_t want = band(0, i);  // background
        if (i < 5) want = band(2, i);
        else if (i < 10) want = band(3, i);
        EXPECT_EQ(At(21 + i, 17), want) << i;
    }
    // SP: column 64, four dots higher; nothing while dying.
    hurt.m_Chara.m_nSP = 10;
    hurt.m_nSp = 10;
    // SP falls from 10 of 10 by 5. That gives 25 dots of band 1 from x 21, then 25 lost dots in
    // band 3; x 46 reads column 64 + 25 = 89.
    hurt.ChangeSp(-5, 1);
    ClearTarget();
    hurt.DrawSpGauge(&target);
    EXPECT_EQ(At(21, 13), band(1, 64));
    EXPECT_EQ(At(46, 13), band(3, 89));
    // While dying, neither gauge is drawn.
    hurt.m_bDying = 1;
    ClearTarget();
    hurt.DrawSpGauge(&target);
    hurt.DrawHpGauge(&target);
    EXPECT_EQ(At(21, 13), kBack);
    EXPECT_EQ(At(21, 17), kBack);
}

TEST_F(CharaDrawTest, DyingCharactersAreRemovableByWhoControlsThem) {
    struct Case {
        int controlledBy, paused;
        int frameRate;
        int wantFirstRemovable;  // call number, 0 = never within 200
    };
    // Rows: controller, paused, frame rate, then the first call that reports the character
    // removable. Controlled by 1, it is removable at once; controlled by 0, after frame rate + 1
    // calls, 61 at 60 and 31 at 30. Paused, it never becomes removable.
    const Case cases[] = {{1, 0, 60, 1}, {0, 0, 60, 61}, {0, 0, 30, 31}, {0, 1, 60, 0}};
    for (const Case& c : cases) {
        stage.m_nFrameRate = c.frameRate;
        cChara ch;
        Place(ch, 0, 16, 0, 0, 1, 8, 4);
        ch.m_nControlledBy = c.controlledBy;
        int first = 0;
        // Stops at the first nonzero return.
        for (int n = 1; n <= 200 && !first; ++n)
            if (ch.DrawDying(&target, c.paused)) first = n;
        EXPECT_EQ(first, c.wantFirstRemovable) << c.controlledBy << " " << c.frameRate;
    }
}

TEST_F(CharaDrawTest, FootPointByModeAndFlying) {
    struct Case {
        int mode, flying, want;
    };
    // Modes 0 and 3 never use the foot point, mode 1 always does, and mode 2 only for a character
    // that is not flying.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 0}, {3, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(UsesFootPoint(c.mode, c.flying), c.want) << c.mode << c.flying;
}

TEST_F(CharaDrawTest, DistanceRangesMarkTheEndsOfEachRange) {
    // Palette entries 80 and 81 get known colours, and the blink counter and test-play flag are
    // kept; all four are put back after the table.
    const PALETTEENTRY saved80 = PaletteTable[80], saved81 = PaletteTable[81];
    const int savedBlink = DistanceRangeBlink, savedTestPlay = TestPlayFlag;
    PaletteTable[80] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    PaletteTable[81] = PALETTEENTRY{0x65, 0x43, 0x21, 0};
    constexpr std::uint32_t kGreen = 0x123456, kBlinked = 0x654321;
    struct Case {
        // Fields: shape, m_nValue, dots, show mode, active, hidden, the two show-anyway switches,
        // test play and the blink counter before the call. Then come the dots that must show the
        // colour, the dots that must stay kBack, and the expected colour.
        const char* name;
        int shape, hbl, dots, show, active, hidden, showInactive, showHidden, testPlay, blinkBefore;
        std::vector<std::pair<int, int>> marked;  // pixels in the range's colour
        std::vector<std::pair<int, int>> clear;
        std::uint32_t colour;
    };
    // The character: screen (40, 30), 32 by 32, facing right; centre (56, 46).
    const Case cases[] = {
        {"both sides", 0, 1, 2, 1, 1, 0, 0, 0, 0, 0, {{22, 0}, {22, 79}, {90, 5}}, {{23, 5}, {89, 5}, {56, 5}}, kGreen},
        {"in front", 1, 1, 2, 1, 1, 0, 0, 0, 0, 0, {{56, 5}, {90, 5}}, {{22, 5}, {40, 5}}, kGreen},
        {"behind", 2, 1, 2, 1, 1, 0, 0, 0, 0, 0, {{22, 5}, {56, 5}}, {{90, 5}}, kGreen},
        {"below when facing right", 4, 0, 10, 1, 1, 0, 0, 0, 0, 0, {{0, 46}, {95, 72}}, {{0, 20}, {0, 47}}, kGreen},
        {"vertical both sides", 3, 0, 10, 1, 1, 0, 0, 0, 0, 0, {{3, 20}, {3, 72}}, {{3, 46}}, kGreen},
        {"disc", 6, 0, 10, 1, 1, 0, 0, 0, 0, 0, {{56, 36}, {66, 46}, {56, 46}, {46, 46}}, {{67, 46}, {56, 35}}, kGreen},
        {"blinks every 8 calls", 0, 1, 2, 1, 1, 0, 0, 0, 0, 7, {{22, 0}}, {}, kBlinked},
        {"not shown", 0, 1, 2, 0, 1, 0, 0, 0, 1, 0, {}, {{22, 0}, {90, 5}}, kGreen},
        {"test play only, outside it", 0, 1, 2, 2, 1, 0, 0, 0, 0, 0, {}, {{22, 0}}, kGreen},
        {"test play only, in it", 0, 1, 2, 2, 1, 0, 0, 0, 1, 0, {{22, 0}}, {}, kGreen},
        {"inactive", 0, 1, 2, 1, 0, 0, 0, 0, 0, 0, {}, {{22, 0}}, kGreen},
        {"inactive but asked for", 0, 1, 2, 1, 0, 0, 1, 0, 0, 0, {{22, 0}}, {}, kGreen},
        {"hidden", 0, 1, 2, 1, 1, 1, 0, 0, 0, 0, {}, {{22, 0}}, kGreen},
        {"hidden but asked for", 0, 1, 2, 1, 1, 1, 0, 1, 0, 0, {{22, 0}}, {}, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTarget();
        cChara ch;
        // The centre (56, 46) puts the both-sides marks at 22 and 90, 34 dots either side. The
        // disc reaches 10 dots from it, so (66, 46) is inside and (67, 46) outside. With the
        // counter at 7 before the call, the marks come out in kBlinked.
        Place(ch, 0, 16, 0, 1, 1, 40, 30);
        ch.UpdateScreenRect();
        ch.m_bOnScreen = 1;
        ch.m_bActive = c.active;
        ch.m_bHidden = c.hidden;
        // The condition's fields carry the range: shape, m_nValue, dots in m_nRightVarNo and show
        // mode in m_cLeftType. The colour is in m_cLeftItem, and the show-inactive and show-hidden
        // switches are in m_cRightType and m_cRightWho.
        cCond cond;
        cond.m_cKind = 7;
        cond.m_cShape = static_cast<std::int8_t>(c.shape);
        cond.m_nValue = c.hbl;
        cond.m_nRightVarNo = static_cast<std::int16_t>(c.dots);
        cond.m_cLeftType = static_cast<std::int8_t>(c.show);
        cond.m_cLeftItem = 1;  // green
        cond.m_cRightType = static_cast<std::int8_t>(c.showInactive);
        cond.m_cRightWho = static_cast<std::int8_t>(c.showHidden);
        cEdFlow flow;
        flow.m_vCond = {cond};
        ch.m_Chara.m_vFlow = {flow};
        // The stage lists only this pass's character; the list is cleared after the table, since
        // ch does not outlive its pass.
        stage.charas = {&ch};
        // Show mode 0 hides the ranges, 1 shows them, and 2 shows them only while TestPlayFlag is
        // set.
        TestPlayFlag = c.testPlay;
        DistanceRangeBlink = c.blinkBefore;
        DrawDistanceRanges(&target);
        for (auto [x, y] : c.marked) EXPECT_EQ(At(x, y), c.colour) << x << "," << y;
        for (auto [x, y] : c.clear) EXPECT_EQ(At(x, y), kBack) << x << "," << y;
    }
    stage.charas.clear();
    PaletteTable[80] = saved80;
    PaletteTable[81] = saved81;
    DistanceRangeBlink = savedBlink;
    TestPlayFlag = savedTestPlay;
}

namespace {

// A handler that records its calls and ends the effect when told to.
struct Recorder {
    // Static members let the plain function pointer stored in CharaEffectHandlers record its
    // calls. calls is reset before use, and result sets what the handler returns.
    static inline int calls = 0, draw = -1, noAdvance = -1, result = 0;
    static inline DDSURFACEDATA* surface = nullptr;
    static int Handler(cCharaBase&, DDSURFACEDATA* s, const cGraphicSource&, int noAdv, int d) {
        ++calls;
        surface = s;
        noAdvance = noAdv;
        draw = d;
        return result;
    }
};

}  // namespace

TEST_F(CharaDrawTest, EffectsDrawThroughTheHandlerOfTheirKind) {
    // Slot 6 is replaced for this test and put back at its end.
    const CharaEffectHandler saved = CharaEffectHandlers[6];
    CharaEffectHandlers[6] = &Recorder::Handler;
    Recorder::calls = 0;
    cEdCharaEffect blink, unknown;
    blink.m_nKind = 6;
    unknown.m_nKind = 9;  // no handler: drawn plainly
    cChara ch;
    Place(ch, 0, 16, 0, 0, 1, 8, 4);
    ch.m_CharaEffect.m_nNumber = 3;
    ch.m_CharaEffect.m_pRecord = &blink;

    Recorder::result = 0;
    // Draw's second argument reaches the handler as its no-advance flag, and the handler gets the
    // target surface with a draw flag of 1.
    ch.Draw(&target, 1);
    EXPECT_EQ(Recorder::calls, 1);
    EXPECT_EQ(Recorder::surface, &target);
    EXPECT_EQ(Recorder::draw, 1);
    EXPECT_EQ(Recorder::noAdvance, 1);
    // The handler returned 0, so the effect is still on.
    EXPECT_EQ(ch.m_CharaEffect.m_nNumber, 3);
    EXPECT_EQ(At(8, 4), kBack);  // the handler drew nothing

    // A return of 1 ends the effect, and Draw clears m_nNumber.
    Recorder::result = 1;
    ch.Draw(&target, 0);
    EXPECT_EQ(Recorder::noAdvance, 0);
    EXPECT_EQ(ch.m_CharaEffect.m_nNumber, 0);
    ch.Draw(&target, 0);  // no effect: the plain draw
    EXPECT_EQ(Recorder::calls, 2);
    EXPECT_EQ(At(8, 4), CellColour(1, 1, 1));

    // Without drawing.
    ch.m_CharaEffect.m_nNumber = 3;
    // AdvanceEffectOnly passes no surface and a draw flag of 0, and returns the handler's 1.
    EXPECT_EQ(ch.AdvanceEffectOnly(0), 1);
    EXPECT_EQ(Recorder::surface, nullptr);
    EXPECT_EQ(Recorder::draw, 0);
    EXPECT_EQ(ch.m_CharaEffect.m_nNumber, 0);

    ClearTarget();
    ch.m_CharaEffect.m_nNumber = 4;
    ch.m_CharaEffect.m_pRecord = &unknown;
    ch.Draw(&target, 0);
    EXPECT_EQ(Recorder::calls, 3);
    EXPECT_EQ(At(8, 4), CellColour(1, 1, 1));
    // The handler count stayed at 3, and m_nNumber keeps 4 since nothing reported the effect
    // ended.
    EXPECT_EQ(ch.m_CharaEffect.m_nNumber, 4);
    CharaEffectHandlers[6] = saved;
}

TEST_F(CharaDrawTest, DyingWithAnEffectEndsWithTheEffect) {
    const CharaEffectHandler saved = CharaEffectHandlers[6];
    CharaEffectHandlers[6] = &Recorder::Handler;
    cEdCharaEffect vanish;
    vanish.m_nKind = 6;
    struct Case {
        int controlledBy, effectEnds;
        int want, wantNumber;
    };
    // Rows: controller, what the handler returns, then the expected return and effect number. The
    // effect's end clears m_nNumber either way, but only a character controlled by 1 is then
    // reported removable. m_nDyingFrames stays 0 in every row.
    const Case cases[] = {{1, 0, 0, 3}, {1, 1, 1, 0}, {0, 0, 0, 3}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        cChara ch;
        Place(ch, 0, 16, 0, 0, 1, 8, 4);
        ch.m_nControlledBy = c.controlledBy;
        ch.m_CharaEffect.m_nNumber = 3;
        ch.m_CharaEffect.m_pRecord = &vanish;
        Recorder::result = c.effectEnds;
        EXPECT_EQ(ch.DrawDying(&target, 0), c.want) << c.controlledBy << c.effectEnds;
        EXPECT_EQ(ch.m_CharaEffect.m_nNumber, c.wantNumber) << c.controlledBy << c.effectEnds;
        EXPECT_EQ(ch.m_nDyingFrames, 0);
    }
    CharaEffectHandlers[6] = saved;
}

TEST_F(CharaDrawTest, CellCopiesForTheEffectsGoToTheCorner) {
    // Unscaled: the cell as it is, transparent colour included.
    cChara plain;
    Place(plain, 0, 16, 0, 0, 1, 50, 50);
    cGraphicSource src;
    // src ends up on the same block cell 16 that Draw copies for this character.
    SelectGraphicCell(src, 1, 0, 16, 0, &plain, 0);
    plain.BlitCellPlain(&target, src);
    EXPECT_EQ(At(0, 0), CellColour(1, 1, 1));
    EXPECT_EQ(At(5, 5), kKey);
    EXPECT_EQ(At(31, 31), CellColour(1, 1, 1));
    EXPECT_EQ(At(32, 0), kBack);
    // Scale 2: stretched to 64 by 64.
    ClearTarget();
    cChara big;
    Place(big, 0, 16, 0, 0, 2, 50, 50);
    // BlitCell reuses src from the plain character, so only the scale of the drawing character
    // differs.
    big.BlitCell(&target, src);
    EXPECT_EQ(At(0, 0), CellColour(1, 1, 1));
    // Stretched to double size, the transparent dot at (5, 5) covers (10, 10), and it is copied as
    // it is here too.
    EXPECT_EQ(At(10, 10), kKey);
    EXPECT_EQ(At(63, 63), CellColour(1, 1, 1));
    EXPECT_EQ(At(64, 0), kBack);
}

TEST_F(CharaDrawTest, DrawTargetsUnderDirectDrawAreTheFirstSet) {
    // Overwrites the fixture's targets; TearDown restores them.
    UpdateDrawTargets();
    const cCharaDrawTargets& t = CharaDrawTargets;
    // Under DirectDraw the chara picture pairs run from slot 4 to 11, four pairs. Exchange bitmaps
    // come from Off_CharaBmp, and the second set is off.
    EXPECT_EQ(t.block, &UserSurfaces[2]);
    EXPECT_EQ(t.chara[0][0], &UserSurfaces[4]);
    EXPECT_EQ(t.chara[3][1], &UserSurfaces[11]);
    EXPECT_EQ(t.shot[0], &UserSurfaces[20]);
    EXPECT_EQ(t.shot[1], &UserSurfaces[21]);
    EXPECT_EQ(t.item, &UserSurfaces[40]);
    EXPECT_EQ(t.itemMini, &UserSurfaces[42]);
    EXPECT_EQ(t.fallback, &UserSurfaces[1]);
    EXPECT_EQ(t.gauge, &UserSurfaces[50]);
    EXPECT_EQ(t.effectWork, &UserSurfaces[71]);
    EXPECT_EQ(t.effectWork2, &UserSurfaces[70]);
    EXPECT_EQ(t.exchange, &Off_CharaBmp);
    EXPECT_EQ(t.secondExchange, 0);
}

// With the second set chosen, an exchange bitmap draws from its third
// picture, or its fourth facing left.
TEST_F(CharaDrawTest, SecondSetDrawsTheSecondPairOfAnExchangeBitmap) {
    // The third picture of bitmap 1 is 22 and its fourth 23; bitmap 3 starts at picture 28, so it
    // draws from 30.
    CharaDrawTargets.secondExchange = 1;
    const struct {
        int cell, direction;
        std::uint32_t colour;
    } cases[] = {{1, 1, CellColour(22, 1, 1)}, {1, 0, CellColour(23, 1, 1)}, {3, 1, CellColour(30, 1, 1)}};
    for (const auto& c : cases) {
        ClearTarget();
        cChara ch;
        Place(ch, 4, c.cell, 16, c.direction, 1, 8, 4);
        ch.Draw(&target, 0);
        EXPECT_EQ(At(8, 4), c.colour) << c.cell << " " << c.direction;
        EXPECT_EQ(At(39, 35), c.colour) << c.cell << " " << c.direction;
    }
}
