/*
 * Checks cItem: the defaults of a new item, how Setup sizes and flags it from a palette entry and
 * the stage's item hit size, loop expansion of its commands, block placement and clamping, the Y
 * shift on a scale change, the two-frame animation, copying, and Draw onto a 32-bit back buffer.
 * ItemTest installs an open stage through SetWorldStage and pins CurrentStage.m_ItemChara to 16 by
 * 16, while ItemDrawTest points CharaDrawTargets at its own pictures. Both save every global they
 * touch in SetUp and restore it in TearDown, and the hit size must be set before Setup, which
 * reads it.
 */
#include <gtest/gtest.h>

#include "../../engine/render/render_fixture.h"
#include "game/records/stage_data.h"
#include "game/world/chara.h"
#include "game/world/chara_draw.h"
#include "game/world/item.h"
#include "game/world/world_stage.h"

using namespace render_test;

namespace {

// Every block test returns 0, so nothing is solid and placement is bounded only by the scroll
// values; single tests lower m_nStageSize or move m_nBlockOrigin.
class OpenStage : public cWorldStage {
public:
    OpenStage() {
        for (cScroll* s : {&m_ScrollX, &m_ScrollY}) {
            s->m_nBlockOrigin = 0;
            s->m_nStageSize = 4000;
            s->m_nScrollMax = s->m_nLimitMax = 4000;
        }
    }
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

// A stage without blocks and an item hit size of 16 by 16 while a test runs.
class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHit = CurrentStage.m_ItemChara;
        CurrentStage.m_ItemChara = {16, 16};
        before = SetWorldStage(&stage);
    }
    void TearDown() override {
        SetWorldStage(before);
        CurrentStage.m_ItemChara = savedHit;
    }
    // The kind is narrowed to int8_t, so kinds used here must fit in -128 to 127.
    static cEdCmd Cmd(int kind, std::vector<std::int32_t> params = {}) {
        cEdCmd c;
        c.m_cItemCmd = 1;
        c.m_cCmdKind = static_cast<std::int8_t>(kind);
        c.m_vnParam = std::move(params);
        return c;
    }

    OpenStage stage;
    cWorldStage* before = nullptr;
    HitSize savedHit;
};

}  // namespace

TEST_F(ItemTest, NewItemHoldsTheItemDefaults) {
    const cItem item;
    EXPECT_EQ(item.m_Entry.m_cGraphicSrc, 2);
    EXPECT_EQ(item.m_Entry.m_nGraphicNo, 0);
    EXPECT_EQ(item.m_Entry.m_cAboveHead, 1);
    EXPECT_EQ(item.m_Entry.m_cScale, 1);
    EXPECT_EQ(item.m_Entry.m_cDepth, 6);
    EXPECT_EQ(item.m_Entry.m_bbInherit, std::vector<std::uint8_t>(13, 0));
    EXPECT_EQ(item.m_bCarried, 0);
}

// Width and height are the 16-dot hit size times the scale, the draw width 32 times the scale, and
// the X offset half their difference: scale 3 gives 48, 96 and (96 - 48) / 2 = 24. Scale 0 acts as
// 1, a carried item ignores the scale and starts active, a free one starts inactive.
TEST_F(ItemTest, SetupSizesTheBodyByScaleAndCarriedFlag) {
    struct Case {
        int scale, carried;
        int width, drawWidth, drawOffset, active;
    };
    // A 16 by 16 body centred in its 32 by 32 picture, times the scale when
    // the item lies free; a carried item stays at scale 1.
    const Case cases[] = {
        {1, 0, 16, 32, 8, 0},
        {0, 0, 16, 32, 8, 0},
        {3, 0, 48, 96, 24, 0},
        {3, 1, 16, 32, 8, 1},
    };
    for (const Case& k : cases) {
        cEdItem entry;
        entry.m_cScale = static_cast<std::int8_t>(k.scale);
        entry.m_nGraphicNo = 17;
        cItem item;
        item.Setup(5, entry, k.carried);
        EXPECT_EQ(item.m_nKey, 5);
        EXPECT_EQ(item.m_nGraphicNo, 17);
        EXPECT_EQ(item.m_nWidth, k.width) << k.scale << k.carried;
        EXPECT_EQ(item.m_nHeight, k.width);
        EXPECT_EQ(item.m_nDrawWidth, k.drawWidth);
        EXPECT_EQ(item.m_nDrawOffsetX, k.drawOffset);
        EXPECT_EQ(item.m_nBaseDrawOffsetY, 8);
        EXPECT_EQ(item.m_bActive, k.active);
        EXPECT_EQ(item.m_bCarried, k.carried);
        EXPECT_EQ(item.m_nDirection, 0);
        EXPECT_EQ(item.m_bFlying, 1);
        EXPECT_EQ(item.m_cBlockMode, 0);
        EXPECT_EQ(item.m_bScrollSync, 0);
        // Setup's own copy of the entry has scale 0 raised to 1.
        EXPECT_EQ(item.m_Entry.m_cScale, k.scale == 0 ? 1 : k.scale);
        // The palette entry the item was made from keeps its value.
        EXPECT_EQ(entry.m_cScale, k.scale);
    }
}

// The offset is 16 minus half the hit size rounded down: 15 / 2 = 7 gives 9, and 9 / 2 = 4 gives
// 12.
TEST_F(ItemTest, OddHitSizeHalvesTheOffsetDownward) {
    CurrentStage.m_ItemChara = {15, 9};
    cItem item;
    item.Setup(1, cEdItem(), 0);
    EXPECT_EQ(item.m_nDrawOffsetX, 16 - 7);
    EXPECT_EQ(item.m_nDrawOffsetY, 16 - 4);
    EXPECT_EQ(item.m_nWidth, 15);
    EXPECT_EQ(item.m_nHeight, 9);
}

// The loop command itself is replaced by its expansion, so no kind 24 is left, and only the item's
// copy of the entry is expanded.
TEST_F(ItemTest, SetupExpandsLoopsOfItsOwnCommandList) {
    cEdItem entry;
    // A loop repeating the next two commands three times, then one more.
    entry.m_vCmd = {Cmd(24, {3, 2}), Cmd(7), Cmd(20), Cmd(3)};
    cItem item;
    item.Setup(1, entry, 0);
    std::vector<int> kinds;
    for (const cEdCmd& c : item.m_Entry.m_vCmd) kinds.push_back(c.m_cCmdKind);
    EXPECT_EQ(kinds, (std::vector<int>{7, 20, 7, 20, 7, 20, 3}));
    EXPECT_EQ(entry.m_vCmd.size(), 4u);
}

// Column 3 at origin 0 gives x = 3 × 32 + 8 + 0.5 = 104.5 and row 2 gives y = 2 × 32 + 8 = 72; a
// block origin of (10, 4) shifts the cell to column 13 and row 6.
TEST_F(ItemTest, SetBlockPositionPutsTheBodyIntoTheCell) {
    struct Case {
        int scale, originX, originY, column, row;
        double x, y;
    };
    const Case cases[] = {
        {1, 0, 0, 3, 2, 3 * 32 + 8 + 0.5, 8 + 64},
        {1, 10, 4, 3, 2, 13 * 32 + 8 + 0.5, 8 + 6 * 32},
        // Twice the size: the centre stays (x - 8) and the body keeps
        // standing on the cell's bottom (y - (16 + 8)).
        {2, 0, 0, 3, 2, 3 * 32 + 8 + 0.5 - 8, 8 + 64 - 24},
    };
    for (const Case& k : cases) {
        stage.m_ScrollX.m_nBlockOrigin = k.originX;
        stage.m_ScrollY.m_nBlockOrigin = k.originY;
        cEdItem entry;
        entry.m_cScale = static_cast<std::int8_t>(k.scale);
        cItem item;
        item.Setup(1, entry, 0);
        item.SetBlockPosition(k.column, k.row, 0);
        EXPECT_DOUBLE_EQ(item.m_dX, k.x) << k.scale << " " << k.originX;
        EXPECT_DOUBLE_EQ(item.m_dY, k.y) << k.scale << " " << k.originY;
    }
}

// Column 20 would give x = 648.5 and row 20 with origin 10 y = 30 × 32 + 8 = 968; both are pulled
// back to the stage size minus the 16-dot body, 304 and 584.
TEST_F(ItemTest, SetBlockPositionKeepsTheItemInsideTheStage) {
    stage.m_ScrollX.m_nStageSize = 320;
    stage.m_ScrollY.m_nStageSize = 600;
    // Vertically only a body lower than the block origin is held.
    stage.m_ScrollY.m_nBlockOrigin = 10;
    cItem item;
    item.Setup(1, cEdItem(), 0);
    item.SetBlockPosition(20, 20, 0);
    EXPECT_DOUBLE_EQ(item.m_dX, 320 - 16);
    EXPECT_DOUBLE_EQ(item.m_dY, 600 - 16);
}

// Y moves by the second argument minus the first times 24, the 16-dot body plus its 8-dot offset:
// (3, 1) lifts the item by 48 to 152 and (1, 3) lowers it by 48 back to 200.
TEST_F(ItemTest, AdjustYForScaleMovesByTheBodyAndOffset) {
    cItem item;
    item.Setup(1, cEdItem(), 0);
    item.m_dY = 200;
    item.AdjustYForScale(1, 1, 0);
    EXPECT_DOUBLE_EQ(item.m_dY, 200);
    item.AdjustYForScale(3, 1, 0);
    EXPECT_DOUBLE_EQ(item.m_dY, 200 - 24 * 2);
    item.AdjustYForScale(1, 3, 1);
    EXPECT_DOUBLE_EQ(item.m_dY, 200);
}

// Step advances one tick and returns the frame; with 15 ticks a frame the cycle is 30, so steps 1
// to 14 give frame 0, 15 to 29 frame 1, and 30 frame 0 again.
TEST_F(ItemTest, AnimationShowsTwoFramesOfFifteenTicks) {
    cItem item;
    item.Setup(1, cEdItem(), 0);
    std::vector<int> frames;
    for (int t = 0; t < 62; ++t) frames.push_back(item.m_AnimeSeq.Step());
    std::vector<int> want;
    // The first step is tick 1 of frame 0.
    for (int t = 1; t <= 62; ++t) want.push_back(((t % 30) >= 15) ? 1 : 0);
    EXPECT_EQ(frames, want);
}

// After 20 ticks the sequence is in frame 1, so Entry() being 1 on the copy shows the animation
// position travels with it.
TEST_F(ItemTest, CopiesOwnTheirCommandsAndAnimation) {
    cEdItem entry;
    entry.m_vCmd = {Cmd(7, {1, 2})};
    entry.m_strName = "a";
    cItem item;
    item.Setup(4, entry, 0);
    item.m_dX = 77;
    for (int t = 0; t < 20; ++t) item.m_AnimeSeq.Step();
    cItem copy = item;
    EXPECT_EQ(copy.m_nKey, 4);
    EXPECT_DOUBLE_EQ(copy.m_dX, 77);
    EXPECT_EQ(copy.m_AnimeSeq.Entry(), 1);
    EXPECT_EQ(copy.m_Entry.m_strName, "a");
    // The original still reads 1, so the copy holds its own command vectors.
    copy.m_Entry.m_vCmd[0].m_vnParam[0] = 9;
    EXPECT_EQ(item.m_Entry.m_vCmd[0].m_vnParam[0], 1);

    cItem assigned;
    assigned.CopyFrom(item);
    EXPECT_EQ(assigned.m_Entry.m_vCmd.size(), 1u);
    EXPECT_EQ(assigned.m_AnimeSeq.Entry(), 1);
}

namespace {

constexpr std::uint32_t kFrame0 = 0x102030;
constexpr std::uint32_t kFrame1 = 0x405060;
constexpr std::uint32_t kMarkColour = 0xA0B0C0;

// A 32-bit screen of 96 by 80 with an item picture whose cell 1 shows
// kFrame0 in its first and kFrame1 in its second frame, and a mark picture
// whose mark 16 is a 4 by 4 square at its top left.
class ItemDrawTest : public RenderTest {
protected:
    // Cell 1's frame 0 fills the 32 by 32 block at (0, 32) of the item picture and frame 1 the
    // block at (32, 32); the mark square sits at (32, 32) of the mark picture.
    void SetUp() override {
        RenderTest::SetUp();
        W = 96;
        H = 80;
        ASSERT_TRUE(Init(0, 32, 1));
        ASSERT_TRUE(DDCreateSurface(&items, 128, 64, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&marks, 64, 64, 1, 0, 0, nullptr, 0));
        Fill(&items, 0, 32, 32, 32, kFrame0);
        Fill(&items, 32, 32, 32, 32, kFrame1);
        Fill(&marks, 32, 32, 4, 4, kMarkColour);
        savedTargets = CharaDrawTargets;
        CharaDrawTargets.item = &items;
        CharaDrawTargets.mark = &marks;
        savedHit = CurrentStage.m_ItemChara;
        CurrentStage.m_ItemChara = {16, 16};
    }
    void TearDown() override {
        CurrentStage.m_ItemChara = savedHit;
        CharaDrawTargets = savedTargets;
        DDReleaseSurface(&items);
        DDReleaseSurface(&marks);
        RenderTest::TearDown();
    }
    // Bits32 is indexed by row times Pitch, so Pitch counts 32-bit dots here.
    static void Fill(DDSURFACEDATA* s, int x0, int y0, int w, int h, std::uint32_t c) {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(s));
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) lock.Bits32()[y * lock.Pitch() + x] = c;
    }
    // Every drawn item starts at screen (10, 5), from which the pixel checks below count.
    cItem Make(const cEdItem& entry) {
        cItem item;
        item.Setup(1, entry, 0);
        item.m_rcScreen[0] = 10;
        item.m_rcScreen[1] = 5;
        return item;
    }
    std::uint32_t At(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    DDSURFACEDATA items, marks;
    cCharaDrawTargets savedTargets;
    HitSize savedHit;
};

cEdItem CellOne() {
    cEdItem e;
    e.m_cGraphicSrc = 2;
    e.m_nGraphicNo = 1;
    return e;
}

}  // namespace

// Each Draw with 0 advances the animation before drawing, so draws 1 to 14 (indices 0 to 13) show
// frame 0 and draw 15 frame 1; the first picture covers (10, 5) to (41, 36) and nothing beyond.
TEST_F(ItemDrawTest, DrawsTheCellOfTheCurrentFrame) {
    cItem item = Make(CellOne());
    std::vector<std::uint32_t> seen;
    for (int t = 0; t < 16; ++t) {
        DDClearSurface(&BackBuffer, 0);
        item.Draw(&BackBuffer, 0);
        seen.push_back(At(10, 5));
        if (t == 0) {
            EXPECT_EQ(At(41, 36), kFrame0);
            EXPECT_EQ(At(42, 36), 0u);
            EXPECT_EQ(At(41, 37), 0u);
            EXPECT_EQ(At(9, 5), 0u);
        }
    }
    EXPECT_EQ(seen[13], kFrame0);
    EXPECT_EQ(seen[14], kFrame1);
    EXPECT_EQ(seen[15], kFrame1);
}

// A second argument of 1 never advances the sequence, so it is still on frame 0 after 41 draws.
TEST_F(ItemDrawTest, FrozenItemKeepsItsFrame) {
    cItem item = Make(CellOne());
    for (int t = 0; t < 40; ++t) item.Draw(&BackBuffer, 1);
    DDClearSurface(&BackBuffer, 0);
    item.Draw(&BackBuffer, 1);
    EXPECT_EQ(At(10, 5), kFrame0);
    EXPECT_EQ(item.m_AnimeSeq.Entry(), 0);
}

// Transparency hides the picture and the enabled mark alike, checked on every third dot, and stops
// the animation on frame 0.
TEST_F(ItemDrawTest, TransparentItemDrawsNothingAndStandsStill) {
    cEdItem e = CellOne();
    e.m_cTransparent = 1;
    e.m_cMarkDisp = 1;
    cItem item = Make(e);
    DDClearSurface(&BackBuffer, 0);
    for (int t = 0; t < 20; ++t) item.Draw(&BackBuffer, 0);
    for (int y = 0; y < 80; y += 3)
        for (int x = 0; x < 96; x += 3) ASSERT_EQ(At(x, y), 0u) << x << "," << y;
    EXPECT_EQ(item.m_AnimeSeq.Entry(), 0);
}

// Scale 2 stretches the 32-dot frame to 64 by 64, ending at (73, 68).
TEST_F(ItemDrawTest, ScaledItemIsStretchedOntoItsDrawnSize) {
    cEdItem e = CellOne();
    e.m_cScale = 2;
    cItem item = Make(e);
    DDClearSurface(&BackBuffer, 0);
    item.Draw(&BackBuffer, 0);
    EXPECT_EQ(At(10, 5), kFrame0);
    EXPECT_EQ(At(73, 68), kFrame0);
    EXPECT_EQ(At(74, 68), 0u);
    EXPECT_EQ(At(73, 69), 0u);
}

// Only m_cMarkDisp 1 shows the mark. The square ends at (13, 8) at scale 1 and (17, 12) at scale
// 2, and the dots just right of and below it still show frame 0, so the mark lies on top of the
// item.
TEST_F(ItemDrawTest, MarkIsDrawnOverTheItem) {
    struct Case {
        int scale, markDisp;
        int x1, y1;  // last dot of the mark square; none when x1 < 0
    };
    // Mark 16 is column 1, row 1 of the mark picture: a 4 by 4 square at
    // its top left, twice as large on a doubled item.
    const Case cases[] = {{1, 1, 13, 8}, {2, 1, 17, 12}, {1, 0, -1, -1}, {1, 2, -1, -1}};
    for (const Case& k : cases) {
        cEdItem e = CellOne();
        e.m_cScale = static_cast<std::int8_t>(k.scale);
        e.m_cMarkDisp = static_cast<std::int8_t>(k.markDisp);
        e.m_nMarkNo = 16;
        cItem item = Make(e);
        DDClearSurface(&BackBuffer, 0);
        item.Draw(&BackBuffer, 0);
        if (k.x1 < 0) {
            EXPECT_EQ(At(10, 5), kFrame0) << k.markDisp;
            continue;
        }
        EXPECT_EQ(At(10, 5), kMarkColour) << k.scale;
        EXPECT_EQ(At(k.x1, k.y1), kMarkColour) << k.scale;
        EXPECT_EQ(At(k.x1 + 1, k.y1), kFrame0) << k.scale;
        EXPECT_EQ(At(k.x1, k.y1 + 1), kFrame0) << k.scale;
    }
}
