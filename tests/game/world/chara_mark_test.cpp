/*
 * Checks that a character carrying an item with the mark display on draws a 16 by 16 mark icon
 * above its picture, only during a blink window. SetUp builds a 48 by 32 screen, fills a 64 by 240
 * picture surface with one colour and points the item picture target at it. It also installs a
 * stage with nothing solid. TearDown restores the stage and draw targets in reverse order before
 * releasing the surface.
 */
#include "../../engine/render/render_fixture.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/chara_draw.h"
#include "game/world/world_stage.h"

using namespace render_test;

namespace {

// Reports every block as not solid, so drawing never depends on the map.
class NoBlocks : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

// Every pixel of the item picture gets this colour, so finding it on screen means the icon was
// drawn.
constexpr std::uint32_t kMark = 0x3399CC;

// A character carrying an item whose small picture is one colour, on a
// 32-bit screen of 48 by 32; its picture cell at (10, 20), 32 wide.
class CharaMarkTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 48;
        H = 32;
        ASSERT_TRUE(Init(0, 32, 1));
        ASSERT_TRUE(DDCreateSurface(&mini, 64, 240, 1, 0, 0, nullptr, 0));
        {
            cSurfaceLock lock;
            ASSERT_TRUE(lock.Lock(&mini));
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 64; ++x) lock.Bits32()[y * lock.Pitch() + x] = kMark;
        }
        // The global targets and stage are saved before being replaced, so TearDown can hand them
        // back unchanged to later tests.
        savedTargets = CharaDrawTargets;
        CharaDrawTargets.itemMini = &mini;
        before = SetWorldStage(&stage);
        item.m_bCarried = 1;
        item.m_nDrawWidth = item.m_nDrawHeight = 32;
        item.m_Entry.m_cGraphicSrc = 2;
        item.m_Entry.m_nGraphicNo = 3;
        item.m_Entry.m_cMarkDisp = 1;
    }
    void TearDown() override {
        SetWorldStage(before);
        CharaDrawTargets = savedTargets;
        DDReleaseSurface(&mini);
        RenderTest::TearDown();
    }
    void Make(cChara& c, const cEdChara& entry, const cItem* carried) {
        cEdChara e = entry;
        c.Setup(1, e, carried, 0, 0, 0);
        c.m_bOnScreen = 1;
        c.m_rcScreen[0] = 10;
        c.m_rcScreen[1] = 20;
    }
    // Drops the top byte so only the colour channels are compared with kMark.
    std::uint32_t At(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    NoBlocks stage;
    cWorldStage* before = nullptr;
    cCharaDrawTargets savedTargets;
    DDSURFACEDATA mini;
    cItem item;
};

}  // namespace

TEST_F(CharaMarkTest, MarkShowsInFramesSixtyFourToNinetyFive) {
    cChara c;
    Make(c, cEdChara(), &item);
    std::vector<int> shown;
    for (int frame = 0; frame < 192; ++frame) {
        DDClearSurface(&BackBuffer, 0);
        c.DrawMarkIcon(&BackBuffer);
        // A 16 by 16 icon at x 10 + 16 - 8 = 18, y 20 - 16 = 4.
        if (At(18, 4) == kMark) {
            shown.push_back(frame);
            // The icon spans x 18 to 33 and y 4 to 19, so (33, 19) is its last pixel. (34, 19),
            // (17, 4) and (18, 20) lie just right, left and below it.
            EXPECT_EQ(At(33, 19), kMark);
            EXPECT_EQ(At(34, 19), 0u);
            EXPECT_EQ(At(17, 4), 0u);
            EXPECT_EQ(At(18, 20), 0u);
        }
    }
    std::vector<int> want;
    for (int frame = 0; frame < 192; ++frame)
        if (frame % 96 >= 64) want.push_back(frame);
    EXPECT_EQ(shown, want);
}

TEST_F(CharaMarkTest, NoMarkWhenHiddenOrWithoutItem) {
    struct Case {
        int transparent, onScreen, carries, markDisp;
    };
    // Each case turns off one condition: transparent, off screen, carrying nothing, or the item's
    // mark display off.
    const Case cases[] = {{1, 1, 1, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 1, 0}};
    for (const Case& k : cases) {
        cEdChara e;
        e.m_cTransparent = static_cast<std::int8_t>(k.transparent);
        item.m_Entry.m_cMarkDisp = static_cast<std::int8_t>(k.markDisp);
        cChara c;
        Make(c, e, k.carries ? &item : nullptr);
        // Set after Make, which always puts the character on screen.
        c.m_bOnScreen = k.onScreen;
        int drawn = 0;
        for (int frame = 0; frame < 96; ++frame) {
            DDClearSurface(&BackBuffer, 0);
            c.DrawMarkIcon(&BackBuffer);
            drawn += At(18, 4) == kMark;
        }
        EXPECT_EQ(drawn, 0) << k.transparent << k.onScreen << k.carries << k.markDisp;
        // The blink does not run while the mark is not drawn.
        EXPECT_EQ(c.m_nMarkBlink, 0);
    }
}
