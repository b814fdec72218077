#include "../../engine/render/render_fixture.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/state/shell_flags.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

using namespace render_test;

namespace {

class NoBlocks : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

// The hit-area display on a 32-bit screen of 16 by 12: the body 4 by 4
// filled in colour group 212, the area against characters 8 by 8 framed in
// group 216; the other two hidden.
class PlayerDrawTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 16;
        H = 12;
        ASSERT_TRUE(Init(0, 32, 1));
        for (int i = 0; i < 4; ++i) {
            PaletteTable[212 + i] = PALETTEENTRY{static_cast<BYTE>(0x10 * (i + 1)), 0, 0, 0};
            PaletteTable[216 + i] = PALETTEENTRY{0, static_cast<BYTE>(0x10 * (i + 1)), 0, 0};
        }
        savedStage = CurrentStage;
        savedSystem = SystemData;
        savedDepth = ColorDepth.load();
        before = SetWorldStage(&stage);
        CurrentStage.m_PlayerWalkBlock = {4, 4};
        CurrentStage.m_nPosPlayerWalkBlock = 0;
        CurrentStage.m_PlayerWalkChara = {8, 8};
        CurrentStage.m_nPosPlayerWalkChara = 0;
        CurrentStage.m_nHitDisplay = {1, 2, 0, 0};
        CurrentStage.m_nHitColour = {1, 2, 0, 0};
        cEdChara e;
        player.Setup(0, e, 0, 0);
        // Picture cell at (-10, -10): body at (4, 4), the area at (2, 2).
        player.m_rcScreen[0] = player.m_rcScreen[1] = -10;
    }
    void TearDown() override {
        SetWorldStage(before);
        CurrentStage = savedStage;
        SystemData = savedSystem;
        ColorDepth = savedDepth;
        RenderTest::TearDown();
    }
    std::uint32_t At(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    NoBlocks stage;
    cWorldStage* before = nullptr;
    cStageData savedStage;
    cSystemData savedSystem;
    int savedDepth = 0;
    cPlayer player;
};

}  // namespace

TEST_F(PlayerDrawTest, HitAreasDrawnLargestFirstWithCyclingColours) {
    struct Frame {
        int index;
        std::uint32_t body, frame;
    };
    // Each colour steps through its four palette entries, 8 frames each.
    const Frame frames[] = {{0, 0x100000, 0x001000}, {7, 0x100000, 0x001000}, {8, 0x200000, 0x002000},
                            {31, 0x400000, 0x004000}, {32, 0x100000, 0x001000}};
    int drawn = 0;
    for (const Frame& f : frames) {
        for (; drawn <= f.index; ++drawn) {
            DDClearSurface(&BackBuffer, 0);
            player.DrawHitRects(&BackBuffer);
        }
        SCOPED_TRACE(f.index);
        // The frame of the larger area: its corners and edges.
        EXPECT_EQ(At(2, 2), f.frame);
        EXPECT_EQ(At(9, 9), f.frame);
        EXPECT_EQ(At(9, 2), f.frame);
        EXPECT_EQ(At(3, 3), 0u);
        EXPECT_EQ(At(10, 10), 0u);
        // The smaller body on top of it, filled.
        EXPECT_EQ(At(4, 4), f.body);
        EXPECT_EQ(At(7, 7), f.body);
        EXPECT_EQ(At(8, 8), 0u);
        EXPECT_EQ(At(1, 1), 0u);
    }
}

TEST_F(PlayerDrawTest, EightBitScreenWithColourAnimationKeepsTheBaseColour) {
    ColorDepth = 8;
    SystemData.m_bColorAnim8Bit = 1;
    for (int i = 0; i < 10; ++i) player.DrawHitRects(&BackBuffer);
    EXPECT_EQ(At(4, 4), 0x100000u);
    EXPECT_EQ(At(2, 2), 0x001000u);
}
