/*
 * Exercises the renderer's surface layer through the RenderTest fixture. It covers texture sizing
 * against device limits, surface lists kept in step with their parameter records, and bitmap
 * loading under Direct3D and DirectDraw with transmit-colour keying and mirrored cells. It also
 * covers restoring a lost device and refusing damaged bitmaps. Each test sets the fake graphics
 * platform through platform::gfx::Options() before Init, then reads results back with PixelAt,
 * Report() and Ec(). A test that switches back end or depth part-way calls DDRelease and
 * engine::ResetRendererForTest first, so the next Init starts from a fresh renderer.
 */
#include <list>

#include "render_fixture.h"

using namespace render_test;

namespace {

// Substring search used to find expected lines in the report and error logs.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds the expected 16-bit Direct3D texel from 0xRRGGBB by keeping the top five bits of each
// channel and setting the alpha bit; 0xFF8040 gives 0x8000 | 31<<10 | 16<<5 | 8 = 0xFE08.
std::uint32_t Argb1555(std::uint32_t rgb) {
    return 0x8000u | ((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31);
}

TEST_F(RenderTest, TexturesFollowTheDeviceSizeRulesAndFallBackToSystemMemory) {
    // Power-of-two, square-only textures at most 64 texels wide, so a 100x50 request cannot keep
    // its natural texture size.
    platform::gfx::Options().textureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
    platform::gfx::Options().maxTextureWidth = 64;
    ASSERT_TRUE(Init(1, 32, 1));
    DDSURFACEDATA blank;
    // The record keeps the requested 100x50 size while the texture width is clamped; the
    // DTMEMORYTYPE_VIDEO_NORT request comes back as DTMEMORYTYPE_VIDEO_RT, and both warnings reach
    // the report.
    ASSERT_TRUE(DDCreateSurface(&blank, 100, 50, 1, 0, DTMEMORYTYPE_VIDEO_NORT, nullptr, 0));
    EXPECT_EQ(blank.nWidth, 100);
    EXPECT_EQ(blank.nHeight, 50);
    EXPECT_EQ(blank.nTexWidth, 64) << "the device's maximum";
    EXPECT_EQ(blank.lpDT->nMemoryKind, DTMEMORYTYPE_VIDEO_RT);
    EXPECT_TRUE(Contains(Report(), "このビデオカードでは横幅64を超える画像はサポートされていません！"));
    EXPECT_TRUE(Contains(Report(), "上記の理由でテクスチャの描画が失敗する可能性があります。(空)"));
    DDReleaseSurface(&blank);

    // With the width limit raised, 100 rounds up to the power of two 128, and the square-only cap
    // lifts the height of 50 to 128 as well.
    platform::gfx::Options().maxTextureWidth = 4096;
    DDSURFACEDATA sized;
    ASSERT_TRUE(DDCreateSurface(&sized, 100, 50, 1, 0, 0, nullptr, 0));
    EXPECT_EQ(sized.nTexWidth, 128);
    EXPECT_EQ(sized.nTexHeight, 128);

    // Making the video-memory allocation fail moves the texture to system memory, with no render
    // target and no separate system surface.
    platform::gfx::Options().failCalls = {"OutOfVideoMemory"};
    DDSURFACEDATA fallback;
    ASSERT_TRUE(DDCreateSurface(&fallback, 8, 8, 1, 0, 0, nullptr, 0));
    EXPECT_EQ(fallback.lpDT->nMemoryKind, DTMEMORYTYPE_SYSTEM);
    EXPECT_EQ(fallback.lpDT->bRenderTarget, 0);
    EXPECT_EQ(fallback.lpDT->lpSystemSurface, nullptr);
    EXPECT_TRUE(Contains(Report(), "VRAM不足のためシステムメモリにテクスチャを作成します。(空)"));

    // An alias record owns only its part.
    DDSURFACEDATA alias;
    // Passing &sized gives the alias no vertex buffer of its own; with lpAlias set, release clears
    // only the alias's lpDT and leaves sized's texture in place.
    ASSERT_TRUE(DDCreateSurface(&alias, 8, 8, 1, 0, 0, &sized, 0));
    EXPECT_EQ(alias.lpDT->lpVB, nullptr);
    alias.lpAlias = &sized;
    DDReleaseSurface(&alias);
    EXPECT_EQ(alias.lpDT, nullptr);
    EXPECT_NE(sized.lpDT->lpTexture, nullptr);
    DDReleaseSurface(&sized);
    DDReleaseSurface(&fallback);
    // Once the three surfaces made here are released, TextureList is back to its two remaining
    // entries.
    EXPECT_EQ(TextureList.size(), 2u);
}

TEST_F(RenderTest, SurfaceListsInsertAppendAndRemoveTogetherWithTheirParameters) {
    ASSERT_TRUE(Init(1, 32, 1));
    std::list<DDSURFACEDATA> list;
    std::list<DDSURFACEPARAM> params;
    ASSERT_TRUE(DDAddSurface(list, params, 4, 4, 1, 0, 0, nullptr));
    // Index -3 lands at the front and index 2 at the back, so the widths read 5, 4, 6. The params
    // list moves in step: its front carries memory type 1 from the first insert and its back
    // memory kind 1 from the second.
    ASSERT_TRUE(DDInsertSurface(list, params, -3, 5, 5, 1, 1, 0, nullptr));
    ASSERT_TRUE(DDInsertSurface(list, params, 2, 6, 6, 0, 0, 1, nullptr));
    std::vector<int> widths;
    for (auto& s : list) widths.push_back(s.nWidth);
    EXPECT_EQ(widths, (std::vector<int>{5, 4, 6}));
    EXPECT_EQ(params.front().nMemoryType, 1);
    EXPECT_EQ(params.back().nMemoryKind, 1);
    DDSURFACEDATA stranger;
    // A record not held by the list is refused and the list keeps all three entries.
    EXPECT_FALSE(DDRemoveSurface(list, params, &stranger));
    EXPECT_EQ(list.size(), 3u);
    // Removing the middle record (width 4) also drops its parameter entry, so the back parameter
    // still belongs to the width-6 surface.
    EXPECT_TRUE(DDRemoveSurface(list, params, &*std::next(list.begin())));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(params.size(), 2u);
    EXPECT_EQ(params.back().nMemoryKind, 1);
    DDReleaseSurfaceList(list);
    EXPECT_EQ(TextureList.size(), 2u);

    // Records that move when their vector grows stay reachable for restores.
    std::vector<DDSURFACEDATA> vec;
    std::vector<DDSURFACEPARAM> vparams;
    // Five appends make the vector reallocate, so its records move. Every registered pointer apart
    // from VirBackBuffer and WorkSD must then lie inside the vector's current storage.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(DDAddSurface(vec, vparams, 2, 2, 0, 0, 0, nullptr));
    for (DDSURFACEDATA* p : TextureList) {
        if (p != &VirBackBuffer && p != &WorkSD) {
            EXPECT_TRUE(p >= vec.data() && p < vec.data() + vec.size());
        }
    }
    DDReleaseSurfaces(vec);
    EXPECT_EQ(TextureList.size(), 2u);
}

// Runs the same checks on 32-bit and 16-bit Direct3D surfaces, and on 24-bit and 32-bit source
// files, with magenta placed in two corners as the transmit colour.
TEST_F(RenderTest, Direct3DPicturesCarryTheTransmitColourAsTransparentBlack) {
    Picture pic = Gradient(5, 3);
    pic.At(0, 0) = 0xFF00FF;
    pic.At(4, 2) = 0xFF00FF;
    WritePicture("trans.bmp", pic, 24);
    WritePicture("pic24.bmp", pic, 24);
    WritePicture("pic32.bmp", pic, 32);
    for (int bpp : {32, 16}) {
        SCOPED_TRACE(bpp);
        ASSERT_TRUE(Init(1, bpp, 1));
        // At 16 bits FileTransmit is set to magenta by hand before trans.bmp is read; at 32 bits
        // the colour read from the file fills rgbTransmit and nTransmitColor.
        if (bpp == 16) lpDTCon->FileTransmit = RGBTRIPLE{0xFF, 0x00, 0xFF};
        ASSERT_EQ(DDSetTransmit("trans.bmp"), 1);
        if (bpp == 32) {
            EXPECT_EQ(lpDTCon->rgbTransmit.rgbtRed, 0xFF);
            EXPECT_EQ(lpDTCon->rgbTransmit.rgbtGreen, 0x00);
            EXPECT_EQ(lpDTCon->nTransmitColor, static_cast<int>(0xFFFF00FFu));
        } else {
            EXPECT_EQ(TransmitPixel, 0u) << "the keyed pixel of the 16-bit texture";
        }
        for (const char* file : {"pic24.bmp", "pic32.bmp"}) {
            DDSURFACEDATA sd;
            ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file, 1, bpp, 0, 0, nullptr, 0, 0, 0, 0), 0) << file;
            EXPECT_STREQ(sd.szName, "OffScreenFromFile");
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    std::uint32_t c = pic.At(x, y);
                    // Magenta becomes 0, which is transparent black, at both depths. At 32 bits
                    // other pixels get full alpha over the same RGB; at 16 bits they go through
                    // Argb1555.
                    std::uint32_t want = c == 0xFF00FF ? 0u : bpp == 32 ? 0xFF000000u | c : Argb1555(c);
                    EXPECT_EQ(PixelAt(&sd, x, y), want) << file << " " << x << "," << y;
                }
            }
            DDReleaseSurface(&sd);
        }
        // The renderer is torn down so the 16-bit pass initialises from scratch.
        DDRelease();
        engine::ResetRendererForTest();
    }
}

// Converts into a 16-bit 5-6-5 DirectDraw surface, where magenta packs to 31<<11 | 0<<5 | 31 =
// 0xF81F.
TEST_F(RenderTest, DirectDrawSixteenBitCopyConvertsAndKeepsLookalikesVisible) {
    platform::gfx::Options().desktop.depth = 16;  // a 16-bit desktop gives the window's format
    ASSERT_TRUE(Init(0, 16, 1));
    DDSetTransmit(255, 0, 255);
    EXPECT_EQ(TransmitPixel, 0xF81Fu);
    // Ec() records a message containing this text during the 16-bit setup.
    EXPECT_TRUE(Contains(Ec(), "は未対応！"));
    lpDDCon->FileTransmit = RGBTRIPLE{0xFF, 0x00, 0xFF};
    Picture pic = Gradient(37, 2);  // rows padded to a multiple of 4 bytes; wide enough for whole vectors
    pic.At(0, 0) = 0xFF00FF;        // the file transmit colour
    pic.At(1, 0) = 0xFF02FF;        // converts onto TransmitPixel: blue at its maximum, one less
    pic.At(2, 0) = 0xFF00F0;        // blue below its maximum would be one more; it does not collide
    pic.At(30, 1) = 0xFF00FF;       // and again inside a vectorised stretch
    pic.At(20, 1) = 0xFF02FF;
    WritePicture("p24.bmp", pic, 24);
    WritePicture("p32.bmp", pic, 32);
    for (const char* file : {"p24.bmp", "p32.bmp"}) {
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file, 1, 16, 0, 0, nullptr, 0, 0, 0, 0), 0);
        // 0xFF02FF would convert to 0xF81F, since green 2*63/255 truncates to 0, so it is stored
        // one lower as 0xF81E. 0xFF00F0 gives blue 240*31/255 = 29 (0xF81D) and is left as
        // converted.
        EXPECT_EQ(PixelAt(&sd, 0, 0), 0xF81Fu);
        EXPECT_EQ(PixelAt(&sd, 1, 0), 0xF81Eu);
        EXPECT_EQ(PixelAt(&sd, 2, 0), static_cast<std::uint32_t>(31 << 11 | 0 << 5 | (0xF0 * 31 / 255)));
        for (int x = 3; x < 37; ++x) {
            std::uint32_t c = pic.At(x, 1);
            // Each channel is scaled with truncation; 0x808080 gives 15<<11 | 31<<5 | 15 = 0x7BEF.
            std::uint32_t want = ((c >> 16) * 31 / 255) << 11 | (((c >> 8) & 0xFF) * 63 / 255) << 5 | ((c & 0xFF) * 31 / 255);
            if (x == 30) want = 0xF81F;
            if (x == 20) want = 0xF81E;
            EXPECT_EQ(PixelAt(&sd, x, 1), want) << file << " " << x;
        }
        DDReleaseSurface(&sd);
    }
}

TEST_F(RenderTest, DirectDrawThirtyTwoBitAndEightBitCopies) {
    ASSERT_TRUE(Init(0, 32, 1));
    // At 32 bits the transmit pixel is plain 0x0000FF with no alpha byte, and 24-bit pixels are
    // copied unchanged.
    DDSetTransmit(0, 0, 255);
    EXPECT_EQ(TransmitPixel, 255u);
    EXPECT_EQ(lpDDCon->Transmit.rgbtBlue, 255);
    Picture pic = Gradient(4, 2);
    WritePicture("p.bmp", pic, 24);
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "p.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(&sd, x, 1), pic.At(x, 1));
    DDReleaseSurface(&sd);
    DDRelease();
    engine::ResetRendererForTest();

    // Palette i is red i and blue 255-i, so entry 128 shows red 128 and blue 127 once loaded into
    // the device palette.
    ASSERT_TRUE(Init(0, 8, 0));
    std::vector<std::uint32_t> colors(256);
    for (int i = 0; i < 256; ++i) colors[i] = static_cast<std::uint32_t>(i << 16 | (255 - i));
    WriteIndexed("pal.bmp", 3, 2, {1, 2, 3, 200, 201, 202}, colors);
    ASSERT_TRUE(DDLoadPaletteFromFile(PaletteTable, "pal.bmp", 0));
    // Loading marks the two end entries PC_EXPLICIT and the inner ones PC_RESERVED.
    EXPECT_EQ(PaletteTable[0].peFlags, PC_EXPLICIT);
    EXPECT_EQ(PaletteTable[255].peFlags, PC_EXPLICIT);
    EXPECT_EQ(PaletteTable[128].peFlags, PC_RESERVED);
    EXPECT_EQ(PaletteTable[128].peRed, 128);
    PALETTEENTRY shown[256];
    lpDDPalette->GetEntries(0, 0, 256, shown);
    EXPECT_EQ(shown[128].peBlue, 127);
    // An indexed bitmap on an 8-bit surface keeps its palette indices as pixel values.
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "pal.bmp", 0, 8, 0, 0, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(PixelAt(&sd, 2, 0), 3u);
    EXPECT_EQ(PixelAt(&sd, 0, 1), 200u);
    DDReleaseSurface(&sd);
}

TEST_F(RenderTest, MirroredCellsUnderBothBackEnds) {
    Picture pic = Gradient(6, 2);
    WritePicture("m.bmp", pic, 24);
    // Direct3D: horizontal cells of 3 drawn from their far edge.
    ASSERT_TRUE(Init(1, 32, 1));
    DDSURFACEDATA d3d;
    ASSERT_EQ(DDCreateSurfaceFromFile(&d3d, "m.bmp", 0, 32, 0, 0, nullptr, 0, 3, 0, 0), 0);
    // Each 3-pixel cell is read from its far edge: x maps to 3*(x/3+1) - x%3 - 1, so 0,1,2 take
    // 2,1,0 and 3 takes 5.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(&d3d, x, 1), 0xFF000000u | pic.At(3 * (x / 3 + 1) - x % 3 - 1, 1)) << x;
    DDSURFACEDATA both;
    // A cell count in the second direction as well turns mirroring off, so pixel (0,0) stays as in
    // the file.
    ASSERT_EQ(DDCreateSurfaceFromFile(&both, "m.bmp", 0, 32, 0, 0, nullptr, 0, 3, 1, 0), 0);
    EXPECT_EQ(PixelAt(&both, 0, 0), 0xFF000000u | pic.At(0, 0)) << "cells in both directions are not mirrored";
    DDReleaseSurface(&d3d);
    DDReleaseSurface(&both);
    DDRelease();
    engine::ResetRendererForTest();

    // DirectDraw at 16 bits: converted pixels into mirrored columns and rows.
    platform::gfx::Options().desktop.depth = 16;
    ASSERT_TRUE(Init(0, 16, 1));
    DDSURFACEDATA dd;
    // Here columns and rows both flip within their cells: (0,0) takes (2,1), and (4,1) takes (4,0)
    // because 4 is the middle of its cell.
    ASSERT_EQ(DDCreateSurfaceFromFile(&dd, "m.bmp", 0, 16, 0, 0, nullptr, 0, 3, 2, 0), 0);
    auto to565 = [](std::uint32_t c) {
        return ((c >> 16) * 31 / 255) << 11 | (((c >> 8) & 0xFF) * 63 / 255) << 5 | ((c & 0xFF) * 31 / 255);
    };
    EXPECT_EQ(PixelAt(&dd, 0, 0), to565(pic.At(2, 1)));
    EXPECT_EQ(PixelAt(&dd, 4, 1), to565(pic.At(4, 0)));
    DDReleaseSurface(&dd);
    DDRelease();
    engine::ResetRendererForTest();

    // DirectDraw at 32 bits (the plain copy): only whole cells are drawn.
    platform::gfx::Options().desktop.depth = 32;
    ASSERT_TRUE(Init(0, 32, 1));
    Picture wide = Gradient(10, 1);
    WritePicture("w.bmp", wide, 24);
    ASSERT_EQ(DDCreateSurfaceFromFile(&dd, "w.bmp", 0, 32, 0, 0, nullptr, 0, 3, 0, 0), 0);
    // Ten pixels make three whole 3-wide cells and one partial cell; x = 9 falls in the partial
    // cell and stays 0.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(PixelAt(&dd, x, 0), wide.At(3 * (x / 3 + 1) - x % 3 - 1, 0)) << x;
    EXPECT_EQ(PixelAt(&dd, 9, 0), 0u) << "the last, partial cell is not drawn";
    DDReleaseSurface(&dd);
}

// Sets up four surfaces: a colour-keyed bitmap, a 5x2 blank named "E", a bitmap in system memory,
// and an optional missing file. It then checks what a lost device does to each, first with the
// reset refused and then allowed.
TEST_F(RenderTest, ALostDirect3DDeviceIsRestoredWithEverySurfaceReloaded) {
    Picture pic = Gradient(4, 3);
    WritePicture("a.bmp", pic, 24);
    std::strcpy(params[0].szFileName, "a.bmp");
    params[0].nColorKey = 1;
    std::strcpy(params[1].szFileName, "E");
    params[1].nWidth = 5;
    params[1].nHeight = 2;
    std::strcpy(params[2].szFileName, "a.bmp");
    params[2].nMemoryKind = DTMEMORYTYPE_SYSTEM;
    std::strcpy(params[3].szFileName, "missing.bmp");
    params[3].nOptional = 1;
    ASSERT_TRUE(Init(1, 32, 0));
    const int all[] = {0, 1, 2, 3};
    ASSERT_TRUE(DDLoadSurfaces(surfaces, all, 4));
    EXPECT_EQ(surfaces[3].lpDT->lpTexture, nullptr) << "optional and missing";
    // The blank surface is marked so the check after restore can show its old content is gone.
    SetPixelAt(&surfaces[1], 4, 1, 0xFF123456);
    IDirect3DTexture9* systemTexture = surfaces[2].lpDT->lpTexture;
    const std::size_t listed = TextureList.size();

    lpDevice->ForceLoss();
    // Presenting on a lost device fails and minimises the window without activating it.
    EXPECT_EQ(DDFlip(0, 0, nullptr), 0);
    EXPECT_EQ(platform::gfx::Record().showCommands.back(), SW_SHOWMINNOACTIVE);
    platform::gfx::Options().direct3DResetBlocked = true;
    // With the reset refused, restore fails without changing TextureList's size: video textures
    // are dropped and the system-memory texture keeps its pointer.
    EXPECT_EQ(DDRestoreSurface(), 0);
    EXPECT_EQ(TextureList.size(), listed);
    EXPECT_EQ(surfaces[0].lpDT->lpTexture, nullptr);
    EXPECT_EQ(surfaces[2].lpDT->lpTexture, systemTexture) << "system memory survives";
    EXPECT_TRUE(Contains(Ec(), "復旧失敗"));

    platform::gfx::Options().direct3DResetBlocked = false;
    // After a successful reset, file surfaces are reloaded and cleared of bLost, while blank
    // surfaces and VirBackBuffer stay marked lost with their size kept. The window is shown
    // normally again and presenting works.
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(TextureList.size(), listed);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(&surfaces[0], x, 2), 0xFF000000u | pic.At(x, 2));
    EXPECT_EQ(surfaces[0].bLost, 0);
    EXPECT_EQ(surfaces[1].bLost, 1) << "blank surfaces are drawn again by their owner";
    EXPECT_NE(PixelAt(&surfaces[1], 4, 1), 0xFF123456u);
    EXPECT_EQ(surfaces[1].nWidth, 5);
    EXPECT_EQ(VirBackBuffer.bLost, 1);
    EXPECT_EQ(platform::gfx::Record().showCommands.back(), SW_SHOWNORMAL);
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
    EXPECT_TRUE(Contains(Ec(), "Restore Out"));
}

TEST_F(RenderTest, LostDirectDrawSurfacesAreRestoredAndReloaded) {
    Picture pic = Gradient(4, 3);
    WritePicture("a.bmp", pic, 24);
    std::strcpy(params[0].szFileName, "a.bmp");
    // Asks for an index map on the bitmap surface. PaletteTable[9] is then given pixel (1,1)'s
    // colour, so the rebuilt map must hold 9 at that position.
    params[0].nIndexMap = 1;
    std::strcpy(params[1].szFileName, "E");
    params[1].nWidth = 3;
    params[1].nHeight = 3;
    std::strcpy(params[2].szFileName, "E");
    params[2].nWidth = 3;
    params[2].nHeight = 3;
    // nMemoryType 1 puts the second blank surface in system memory; after the loss it is the one
    // blank not marked lost.
    params[2].nMemoryType = 1;
    ASSERT_TRUE(Init(0, 32, 1));
    PaletteTable[9] = PALETTEENTRY{static_cast<BYTE>(pic.At(1, 1) >> 16), static_cast<BYTE>(pic.At(1, 1) >> 8),
                                   static_cast<BYTE>(pic.At(1, 1)), 0};
    const int three[] = {0, 1, 2};
    ASSERT_TRUE(DDLoadSurfaces(surfaces, three, 3));
    ASSERT_NE(surfaces[0].lpDD->lpIndexMap, nullptr);
    lpDD->LoseSurfaces();
    EXPECT_TRUE(DDRestore());
    EXPECT_EQ(PixelAt(&surfaces[0], 3, 2), pic.At(3, 2));
    EXPECT_EQ(surfaces[1].bLost, 1);
    EXPECT_EQ(surfaces[2].bLost, 0) << "system memory is never lost";
    ASSERT_NE(surfaces[0].lpDD->lpIndexMap, nullptr) << "a map that existed is built again";
    // Pitch is in bytes; dividing by 4 gives the row stride in 32-bit pixels for indexing
    // lpIndexMap.
    const int pitch = static_cast<int>(surfaces[0].lpDD->lpSurface->Pixels().Pitch() / 4);
    EXPECT_EQ(surfaces[0].lpDD->lpIndexMap[1 * pitch + 1], 9);
}

TEST_F(RenderTest, DamagedBitmapsAreRefusedWithTheRenderersErrors) {
    Picture pic = Gradient(4, 3);
    WritePicture("good.bmp", pic, 24);
    auto bytes = testing_support::ReadBytes("good.bmp");
    // Dropping the last five bytes cuts the pixel data short, giving a damaged file under the same
    // header.
    bytes.resize(bytes.size() - 5);
    testing_support::WriteBytes("cut.bmp", bytes);
    for (int useD3D : {1, 0}) {
        SCOPED_TRACE(useD3D);
        ASSERT_TRUE(Init(useD3D, 32, 1));
        DDSURFACEDATA sd;
        EXPECT_EQ(DDCreateSurfaceFromFile(&sd, "cut.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), LOADIMAGE_ERR);
        // DDCheckError returns false for LOADIMAGE_ERR; the failed record is still passed to
        // DDReleaseSurface.
        EXPECT_FALSE(DDCheckError(LOADIMAGE_ERR));
        DDReleaseSurface(&sd);
        std::strcpy(params[0].szFileName, "cut.bmp");
        const int first[] = {0};
        EXPECT_FALSE(DDLoadSurfaces(surfaces, first, 1));
        ASSERT_FALSE(platform::ShownMessageBoxes().empty());
        EXPECT_EQ(platform::ShownMessageBoxes().back().text, "cut.bmp の読み込みに失敗！");
        EXPECT_FALSE(DDLoadPaletteFromFile(PaletteTable, "cut.bmp", 0));
        EXPECT_EQ(DDSetTransmit("cut.bmp"), 0);
        // Starts at 7 so the checks show DDCheckBitmapSize writes 0 when it fails and 1 when it
        // succeeds.
        int flag = 7;
        if (!useD3D) {
            EXPECT_FALSE(DDCheckBitmapSize(&flag, "cut.bmp", 2, 2));
            EXPECT_EQ(flag, 0);
            EXPECT_TRUE(DDCheckBitmapSize(&flag, "good.bmp", 4, 2));
            EXPECT_EQ(flag, 1);
        }
        DDRelease();
        engine::ResetRendererForTest();
        platform::ClearShownMessageBoxes();
    }
    // The report is checked only after both back ends, so the load error line may come from either
    // pass.
    EXPECT_TRUE(Contains(Report(), "LoadImage Err cut.bmp"));
}

}  // namespace
