#include "game/state/system_colours.h"

#include "../../engine/render/render_fixture.h"

using namespace render_test;

namespace {

class SystemColours : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        game::ResetSystemColorCycle();
    }
    void TearDown() override {
        game::ResetSystemColorCycle();
        RenderTest::TearDown();
    }
    // Entry i of the work palette marked with red = i.
    static void Mark() {
        for (int i = 0; i < 256; ++i) WorkPalette[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
    }
};

}  // namespace

TEST_F(SystemColours, EightBitScreenTurnsEachGroupOfFourEverySixFrames) {
    ASSERT_TRUE(Init(0, 8, 0));
    Mark();
    for (int frame = 1; frame <= 5; ++frame) CycleSystemColors();
    EXPECT_EQ(WorkPalette[208].peRed, 208);
    CycleSystemColors();
    // Each group of four moves up by one; its last entry comes round.
    const int afterOne[8] = {211, 208, 209, 210, 215, 212, 213, 214};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(WorkPalette[208 + i].peRed, afterOne[i]) << i;
    EXPECT_EQ(WorkPalette[236].peRed, 239);
    EXPECT_EQ(WorkPalette[239].peRed, 238);
    // Entries outside 208..239 stay.
    EXPECT_EQ(WorkPalette[207].peRed, 207);
    EXPECT_EQ(WorkPalette[240].peRed, 240);
    // The screen shows the turned entries.
    PALETTEENTRY shown[256];
    lpDDPalette->GetEntries(0, 0, 256, shown);
    EXPECT_EQ(shown[208].peRed, 211);
    EXPECT_EQ(shown[239].peRed, 238);
    for (int frame = 1; frame <= 18; ++frame) CycleSystemColors();
    // Four steps bring every group back.
    for (int i = 208; i < 240; ++i) EXPECT_EQ(WorkPalette[i].peRed, i) << i;
}

TEST_F(SystemColours, OtherScreensKeepThePalette) {
    for (int d3d : {0, 1}) {
        ASSERT_TRUE(Init(d3d, 32, 1));
        Mark();
        for (int frame = 1; frame <= 12; ++frame) CycleSystemColors();
        for (int i = 208; i < 240; ++i) EXPECT_EQ(WorkPalette[i].peRed, i) << d3d << " " << i;
        DDRelease();
        engine::ResetRendererForTest();
    }
}
