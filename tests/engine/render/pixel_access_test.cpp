/*
 * Tests of pixel access, palette and colour conversion, fades and tints, and the display report,
 * each test starting the renderer through RenderTest's Init with a back end, depth and window
 * mode. A test that starts again calls DDRelease and then engine::ResetRendererForTest before the
 * next Init. Pixels are written and read with SetPixelAt and PixelAt, and what reaches the screen
 * is read from platform::gfx::LastFrame after DDFlip. Pictures written by WritePicture and bytes
 * written by testing_support::WriteBytes feed the loaders under test.
 */
#include "engine/render/display_report.h"
#include "render_fixture.h"

using namespace render_test;

namespace {

TEST_F(RenderTest, LockedRenderTargetPixelsAreWrittenBackAndDrawn) {
    ASSERT_TRUE(Init(1, 32, 1));
    DDSURFACEDATA target;
    ASSERT_TRUE(DDCreateSurface(&target, 4, 4, 0, 0, 0, nullptr, 0));
    SetPixelAt(&target, 2, 3, 0xFF102030);
    EXPECT_EQ(PixelAt(&target, 2, 3), 0xFF102030u) << "read again through the system-memory twin";
    // The 4x4 target goes to (5,1) of the back buffer, so its pixel (2,3) lands at (7,4); the
    // frame holds it without the alpha byte.
    DDBlt(&BackBuffer, 5, 1, 4, 4, &target, 0, 0, 0);
    DDFlip(0, 0, nullptr);
    EXPECT_EQ(platform::gfx::LastFrame().At(7, 4), 0x102030u);
    // The alias of a surface is what is locked.
    DDSURFACEDATA alias;
    DDCreateSurface(&alias, 4, 4, 0, 0, 0, &target, 0);
    // The alias is made from the target and points at it, so PixelAt on the alias reads the value
    // written to the target.
    alias.lpAlias = &target;
    EXPECT_EQ(PixelAt(&alias, 2, 3), 0xFF102030u);
    DDReleaseSurface(&alias);
    DDReleaseSurface(&target);
}

TEST_F(RenderTest, ChannelLayoutsAndSixteenBitPaletteColours) {
    // Green bits 6 give red shift 11 and green max 63, green bits 5 give red shift 10 and green
    // max 31; neither layout has alpha.
    for (int green : {6, 5}) {
        platform::gfx::Options().desktop.depth = 16;
        platform::gfx::Options().sixteenBitGreenBits = green;
        ASSERT_TRUE(Init(0, 16, 1));
        EXPECT_EQ(SurfaceChannels.nRShift, green == 6 ? 11 : 10);
        EXPECT_EQ(SurfaceChannels.nGMax, green == 6 ? 63 : 31);
        EXPECT_EQ(SurfaceChannels.nAMax, 0);
        if (green == 6) {
            EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{31, 63, 31, 0}), 0xFFFF);
            // Channels of 255 give the same 0xFFFF as 31, 63, 31, so values are cut to the channel
            // width, not scaled down.
            EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{255, 255, 255, 0}), 0xFFFF) << "masked, not scaled";
        }
        EXPECT_FALSE(DDIsFullscreenBack(&BackBuffer));
        DDRelease();
        engine::ResetRendererForTest();
    }
    // Direct3D at 16 bits in window mode 0: DDPalToRGB16 gives 0 and leaves a message in Ec, and
    // only BackBuffer counts as the full-screen back.
    ASSERT_TRUE(Init(1, 16, 0));
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{1, 2, 3, 0}), 0);
    EXPECT_TRUE(DDIsFullscreenBack(&BackBuffer));
    EXPECT_FALSE(DDIsFullscreenBack(&VirBackBuffer));
    EXPECT_FALSE(DDIsFullscreenBack(&WorkSD));
    EXPECT_NE(Ec().find("DDPalToRGB16はDirect3Dでは未対応"), std::string::npos);
}

TEST_F(RenderTest, PalettePictureGivesTheSixteenBySixteenColours) {
    // Rows 8..23 hold the colours; colour n at row 8 + n / 16, column n % 16.
    Picture pal{16, 24, std::vector<std::uint32_t>(16 * 24, 0x010203)};
    // Colour n has red n, green 255 - n, blue 8; for example n = 0x5A sits at column 10, row 13.
    for (int n = 0; n < 256; ++n) pal.At(n % 16, 8 + n / 16) = static_cast<std::uint32_t>(n << 16 | (255 - n) << 8 | 8);
    pal.At(0, 8) = 0;  // black: the transmit colour below, transparent in Direct3D pictures
    WritePicture("pal.bmp", pal, 24);
    struct Case {
        int useD3D, bpp;
    };
    for (Case c : {Case{1, 32}, Case{1, 16}, Case{0, 32}, Case{0, 16}}) {
        SCOPED_TRACE(c.useD3D * 100 + c.bpp);
        platform::gfx::Options().desktop.depth = c.bpp;
        ASSERT_TRUE(Init(c.useD3D, c.bpp, 1));
        // Every entry starts at 9, so an entry the loader skips still shows 9.
        for (auto& e : PaletteTable) e = PALETTEENTRY{9, 9, 9, 0};
        ASSERT_TRUE(DDLoadPaletteFromFile(PaletteTable, "pal.bmp", 0));
        const PALETTEENTRY& e = PaletteTable[0x5A];
        if (c.bpp == 32) {
            EXPECT_EQ(e.peRed, 0x5A);
            EXPECT_EQ(e.peGreen, 255 - 0x5A);
            EXPECT_EQ(e.peBlue, 8);
        } else if (c.useD3D) {
            // Direct3D at 16 bits gives the 5-bit channel scaled back up: 0x5A >> 3 = 11, 11 * 255
            // / 31 = 90.
            EXPECT_EQ(e.peRed, (0x5A >> 3) * 255 / 31);
            EXPECT_EQ(e.peGreen, ((255 - 0x5A) >> 3) * 255 / 31);
        } else {
            // DirectDraw at 16 bits gives display channel values: red 90 * 31 / 255 = 10, green
            // 165 * 63 / 255 = 40.
            EXPECT_EQ(e.peRed, 0x5A * 31 / 255) << "channel values of the display";
            EXPECT_EQ(e.peGreen, (255 - 0x5A) * 63 / 255);
        }
        // Entry 0's pixel is transparent in a Direct3D picture: kept.
        if (c.useD3D) {
            EXPECT_EQ(PaletteTable[0].peRed, 9);
        } else {
            EXPECT_EQ(PaletteTable[0].peRed, 0);
        }
        DDRelease();
        engine::ResetRendererForTest();
    }
}

TEST_F(RenderTest, ColourTableFileAndFade) {
    ASSERT_TRUE(Init(0, 32, 1));
    std::vector<BYTE> table(65536, 0xAB);
    // A missing file fails; a three-byte file succeeds and fills only its three bytes, leaving the
    // rest at 0xAB.
    EXPECT_FALSE(DDLoadTableFile(table.data(), "missing.dat"));
    testing_support::WriteBytes("short.dat", {1, 2, 3});
    EXPECT_TRUE(DDLoadTableFile(table.data(), "short.dat"));
    EXPECT_EQ(table[2], 3);
    EXPECT_EQ(table[3], 0xAB);

    DDSURFACEDATA dst, saved;
    ASSERT_TRUE(DDCreateSurface(&dst, 3, 2, 0, 1, 0, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&saved, 3, 2, 0, 1, 0, nullptr, 0));
    SetPixelAt(&saved, 1, 1, 0x00FF7F03);
    // Fade 128 takes each channel of the saved pixel down by half, rounding down: 0xFF to 0x7F,
    // 0x7F to 0x3F, 0x03 to 0x01; fade 0 gives the colour 10, 20, 30 itself.
    EXPECT_EQ(DDFade_UnPal(&dst, 128, 0, 0, 0, &saved), 1);
    EXPECT_EQ(PixelAt(&dst, 1, 1), 0x007F3F01u);
    EXPECT_EQ(DDFade_UnPal(&dst, 0, 10, 20, 30, &saved), 1);
    EXPECT_EQ(PixelAt(&dst, 1, 1), 0x000A141Eu);
    DDReleaseSurface(&dst);
    DDReleaseSurface(&saved);
    DDRelease();
    engine::ResetRendererForTest();
    ASSERT_TRUE(Init(1, 32, 1));
    // On Direct3D the loader returns true for a file never written, and the fade returns 1.
    EXPECT_TRUE(DDLoadTableFile(table.data(), "anything"));
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, 1, 0, 0, 0, &BackBuffer), 1);
}

TEST_F(RenderTest, ChangeColorTintsTheWholeSurface) {
    ASSERT_TRUE(Init(1, 32, 1));
    PaletteTable[3] = PALETTEENTRY{0, 0, 200, 0};
    DDFillRect(&BackBuffer, 0, 0, W, H, 3);
    // Alpha 255 leaves the pixel as it was; alpha 0 turns the pixels to 255, 0, 0, corners
    // included, well past the 1x1 rectangle.
    DDChangeColor(&BackBuffer, 5, 5, 1, 1, 255, 255, 0, 0);
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0x0000C8u) << "alpha 255 leaves the picture";
    DDChangeColor(&BackBuffer, 5, 5, 1, 1, 0, 255, 0, 0);
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0xFF0000u) << "the rectangle never limits it";
    EXPECT_EQ(PixelAt(&BackBuffer, W - 1, H - 1) & 0xFFFFFF, 0xFF0000u);
    DDRelease();
    engine::ResetRendererForTest();
    ASSERT_TRUE(Init(0, 32, 1));
    // DirectDraw returns 1 yet leaves a message in Ec.
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 1, 1, 0, 1, 2, 3), 1);
    EXPECT_NE(Ec().find("は未対応"), std::string::npos);
}

TEST_F(RenderTest, IndexMapsNameTheFirstPaletteEntryOfEachColour) {
    Picture pic{3, 1, {0x112233, 0x445566, 0x778899}};
    WritePicture("i.bmp", pic, 24);
    ASSERT_TRUE(Init(1, 32, 1));
    PaletteTable[4] = PALETTEENTRY{0x44, 0x55, 0x66, 0};
    // Entries 4 and 7 share a colour, and the map gives 4, the lower one.
    PaletteTable[7] = PALETTEENTRY{0x44, 0x55, 0x66, 0};
    PaletteTable[2] = PALETTEENTRY{0x11, 0x22, 0x33, 0};
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "i.bmp", 0, 32, 0, 0, nullptr, 1, 0, 0, 0), 0);
    ASSERT_NE(sd.lpDT->lpIndexMap, nullptr);
    EXPECT_EQ(sd.lpDT->lpIndexMap[0], 2);
    EXPECT_EQ(sd.lpDT->lpIndexMap[1], 4);
    DDReleaseSurface(&sd);
}

}  // namespace

namespace {

TEST_F(RenderTest, DisplayReportNamesWhatTheDevicesOffer) {
    ASSERT_TRUE(Init(1, 32, 1));
    ReportDisplayMode(1);
    const std::string r = Report();
    for (const char* line : {"Mode : Window\nBpp : 32\n", "---デバイス0\n", "TextureMaxSize : (16384,16384)\n",
                             "D3DCAPS2_DYNAMICTEXTURES\n", "AU-SU× AU-TE× \n", "RE-SU○ RE-TE○ \n", "WR-SU？ WR-TE？ \n"})
        EXPECT_NE(r.find(line), std::string::npos) << line;
    DWORD total = 1, free = 1;
    DDGetVideoMemory(&total, &free);
    // In a Direct3D window the total video memory reads 0; full-screen DirectDraw reports 512 MB,
    // with free no more than that.
    EXPECT_EQ(total, 0u);
    DDRelease();
    engine::ResetRendererForTest();
    ASSERT_TRUE(Init(0, 32, 0));
    EXPECT_EQ(ReportD3DCaps(1), 0);
    ReportDisplayMode(1);
    EXPECT_NE(Report().find("Mode : Fullscreen\nBpp : 32\nVRAM Total : 512.000MB\n"), std::string::npos);
    DDGetVideoMemory(&total, &free);
    EXPECT_EQ(total, 512u);
    EXPECT_LE(free, 512u);
}

}  // namespace
