/*
 * Tests CycleSystemColors, which is called once per frame. On an 8-bit screen with
 * SystemData.m_bColorAnim8Bit set, it rotates palette entries 208 to 239 in groups of four on
 * every sixth call and passes the result to the screen palette. With the switch off, or on other
 * screens, those entries stay as they are. When Init's first argument is 1, it instead fills
 * CharaColourTable with pulsing colours whose step is SystemData.m_nInvincibleSpeed. The fixture
 * resets the cycle before and after each test and restores SystemData from a copy taken before
 * SetUp changes it.
 */
#include "game/state/system_colours.h"

#include "../../engine/render/render_fixture.h"
#include "game/state/game_objects.h"

using namespace render_test;

namespace {

class SystemColours : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        game::ResetSystemColorCycle();
        SystemData.m_bColorAnim8Bit = 1;
        SystemData.m_nInvincibleSpeed = 100;
    }
    void TearDown() override {
        game::ResetSystemColorCycle();
        SystemData = saved;
        RenderTest::TearDown();
    }
    // Entry i of the work palette marked with red = i.
    static void Mark() {
        for (int i = 0; i < 256; ++i) WorkPalette[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
    }
    // The copy is taken when the fixture is constructed, before SetUp edits the switch and the
    // speed.
    cSystemData saved = SystemData;
};

}  // namespace

TEST_F(SystemColours, EightBitScreenTurnsEachGroupOfFourEverySixFrames) {
    ASSERT_TRUE(Init(0, 8, 0));
    Mark();
    // Five calls leave the palette as marked; the sixth performs the first turn.
    for (int frame = 1; frame <= 5; ++frame) CycleSystemColors();
    EXPECT_EQ(WorkPalette[208].peRed, 208);
    CycleSystemColors();
    // Each group of four moves towards its start; its first entry goes last.
    const int afterOne[8] = {209, 210, 211, 208, 213, 214, 215, 212};
    // Within each group every entry takes its successor's value and the first wraps to the end, so
    // 208 gets 209 and 211 gets 208.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(WorkPalette[208 + i].peRed, afterOne[i]) << i;
    EXPECT_EQ(WorkPalette[236].peRed, 237);
    EXPECT_EQ(WorkPalette[239].peRed, 236);
    // Entries outside 208..239 stay.
    EXPECT_EQ(WorkPalette[207].peRed, 207);
    EXPECT_EQ(WorkPalette[240].peRed, 240);
    // The screen shows the turned entries.
    PALETTEENTRY shown[256];
    // Reading back the device palette shows the turn was sent to the screen and not only kept in
    // WorkPalette.
    lpDDPalette->GetEntries(0, 0, 256, shown);
    EXPECT_EQ(shown[208].peRed, 209);
    EXPECT_EQ(shown[239].peRed, 236);
    for (int frame = 1; frame <= 6; ++frame) CycleSystemColors();
    const int afterTwo[4] = {210, 211, 208, 209};
    // After two turns the group at 232 holds the first group's two-step pattern shifted by 24,
    // since 232 is 208 + 24.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WorkPalette[232 + i].peRed, afterTwo[i] + 24) << i;
    // Twelve more calls make two more turns, four in all.
    for (int frame = 1; frame <= 12; ++frame) CycleSystemColors();
    // Four steps bring every group back.
    for (int i = 208; i < 240; ++i) EXPECT_EQ(WorkPalette[i].peRed, i) << i;
}

TEST_F(SystemColours, EightBitScreenKeepsItsPaletteWithTheSwitchOff) {
    SystemData.m_bColorAnim8Bit = 0;
    ASSERT_TRUE(Init(0, 8, 0));
    Mark();
    for (int frame = 1; frame <= 12; ++frame) CycleSystemColors();
    for (int i = 208; i < 240; ++i) EXPECT_EQ(WorkPalette[i].peRed, i) << i;
}

TEST_F(SystemColours, OtherScreensKeepThePalette) {
    // Both Direct3D settings are tried at 32 bits; the renderer is released and reset so that the
    // next Init starts fresh.
    for (int d3d : {0, 1}) {
        ASSERT_TRUE(Init(d3d, 32, 1));
        Mark();
        for (int frame = 1; frame <= 12; ++frame) CycleSystemColors();
        for (int i = 208; i < 240; ++i) EXPECT_EQ(WorkPalette[i].peRed, i) << d3d << " " << i;
        DDRelease();
        engine::ResetRendererForTest();
    }
}

TEST_F(SystemColours, Direct3DKindOneRunsBetweenTheBoundsAtTheSpeed) {
    ASSERT_TRUE(Init(1, 32, 1));
    // This is the same run as StepPulse with step 100 in 0..255; each value is packed into red,
    // green and blue under a full alpha.
    const int expected[] = {0, 100, 200, 200, 100, 100, 200, 200, 100, 100};
    for (int v : expected) {
        CycleSystemColors();
        EXPECT_EQ(CharaColourTable[0].Diffuse, 0xFF000000u | v << 16 | v << 8 | v) << v;
        EXPECT_EQ(CharaColourTable[0].ColorOp, D3DTOP_ADD);
    }
}

TEST_F(SystemColours, Direct3DKindsTakeTheirColoursAndOperations) {
    SystemData.m_nInvincibleSpeed = 40;
    ASSERT_TRUE(Init(1, 32, 1));
    // Three frames: the table shows the values before the third step, 80.
    for (int frame = 1; frame <= 3; ++frame) CycleSystemColors();
    // At 80, which is 0x50, kind 2 subtracts while the others add. Kinds 3 to 6 light only some
    // channels, and kinds 7 and 8 pair 0x50 with 0x14, a quarter of 80.
    const struct {
        D3DCOLOR colour;
        D3DTEXTUREOP op;
    } want[9] = {
        {0xFF505050u, D3DTOP_ADD}, {0xFF505050u, D3DTOP_SUBTRACT}, {0xFF500000u, D3DTOP_ADD},
        {0xFF005000u, D3DTOP_ADD}, {0xFF000050u, D3DTOP_ADD},      {0xFF505000u, D3DTOP_ADD},
        {0xFF500014u, D3DTOP_ADD}, {0xFF140050u, D3DTOP_ADD},      {0xFF500000u, D3DTOP_ADD},
    };
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(CharaColourTable[k].Diffuse, want[k].colour) << "kind " << k + 1;
        EXPECT_EQ(CharaColourTable[k].ColorOp, want[k].op) << "kind " << k + 1;
    }
}

TEST_F(SystemColours, Direct3DNinthColourChangesAtTheEndOfEachDownwardRun) {
    ASSERT_TRUE(Init(1, 32, 1));
    // At speed 100 a downward run ends on frames 5, 9, 13 and 17; the
    // table shows the phase from the frame after. Frame values: 0, 100,
    // 200, 200, 100 | 100, 200, 200, 100 | ...
    const D3DCOLOR want[] = {
        0xFF000000u, 0xFF640000u, 0xFFC80000u, 0xFFC80000u, 0xFF640000u,  // red
        0xFF006400u, 0xFF00C800u, 0xFF00C800u, 0xFF006400u,               // green
        0xFF000064u, 0xFF0000C8u, 0xFF0000C8u, 0xFF000064u,               // blue
        0xFF646400u, 0xFFC8C800u, 0xFFC8C800u, 0xFF646400u,               // yellow
        0xFF640000u,                                                      // red again
    };
    int frame = 0;
    for (D3DCOLOR w : want) {
        CycleSystemColors();
        EXPECT_EQ(CharaColourTable[8].Diffuse, w) << "frame " << ++frame;
    }
}
