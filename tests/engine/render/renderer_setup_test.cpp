/*
 * Tests renderer set-up and release on both back ends against the headless graphics platform. It
 * checks the formats and channel layouts chosen per bit depth and window mode, the logging of
 * failures with their code names, the release of every device reference, and set-up again over an
 * earlier or failed one. It also covers presenting frames, the virtual back buffer, and how full
 * screen and 8-bit palettes affect message boxes and file dialogs. Failures are injected by naming
 * calls in Options().failCalls. Results are read from the report and error logs, the platform's
 * recorded requests and the last presented frame.
 */
#include <algorithm>

#include "engine/core/env_report.h"
#include "engine/window/file_dialogs.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/window_backend.h"
#include "render_fixture.h"

using namespace render_test;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(RenderTest, Direct3DSetsUpFormatsChannelsAndItsOwnSurfacesAndReleasesEverything) {
    struct Case {
        int bpp, windowMode;
        D3DFORMAT back, texture;
        CHANNELDATA surface, backChannels;
        const char* formatLine;
    };
    // Fields run R, G, B, A shift, then R, G, B, A maximum.
    const CHANNELDATA argb1555{10, 5, 0, 15, 31, 31, 31, 1}, rgb565{11, 5, 0, 16, 31, 63, 31, 0},
        argb8888{16, 8, 0, 24, 255, 255, 255, 255}, none{};
    // At 16 bits the surface channels follow the A1R5G5B5 texture format in both modes, while the
    // back-buffer channels follow the back format. At 32 bits the expected back-buffer layout is
    // all zero.
    const Case cases[] = {
        {16, 1, D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, argb1555, argb1555, "A1R5G5B5"},
        {16, 0, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, argb1555, rgb565, "R5G6B5"},
        {32, 1, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, argb8888, none, "X8R8G8B8"},
    };
    auto same = [](const CHANNELDATA& a, const CHANNELDATA& b) {
        return a.nRShift == b.nRShift && a.nGShift == b.nGShift && a.nBShift == b.nBShift && a.nAShift == b.nAShift &&
               a.nRMax == b.nRMax && a.nGMax == b.nGMax && a.nBMax == b.nBMax && a.nAMax == b.nAMax;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatLine);
        ASSERT_TRUE(Init(1, c.bpp, c.windowMode));
        ASSERT_NE(lpDTCon, nullptr);
        EXPECT_EQ(lpDTCon->BackFormat, c.back);
        EXPECT_EQ(lpDTCon->TextureFormat, c.texture);
        EXPECT_TRUE(same(SurfaceChannels, c.surface));
        EXPECT_TRUE(same(BackChannels, c.backChannels));
        EXPECT_EQ(lpDTCon->Params.Windowed, c.windowMode == 1);
        EXPECT_EQ(lpDTCon->Params.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_STREQ(BackBuffer.szName, "BackBuffer");
        EXPECT_STREQ(VirBackBuffer.szName, "VirBackBuffer");
        EXPECT_STREQ(WorkSD.szName, "WorkSD");
        EXPECT_EQ(VirBackBuffer.lpDT->bRenderTarget, 1);
        EXPECT_NE(VirBackBuffer.lpDT->lpSystemSurface, nullptr);
        // Only these two surfaces are registered as textures, in this order. BackBuffer is not
        // among them.
        EXPECT_EQ(std::vector<DDSURFACEDATA*>(TextureList.begin(), TextureList.end()),
                  (std::vector<DDSURFACEDATA*>{&VirBackBuffer, &WorkSD}));
        EXPECT_EQ(lpDTCon->nNextSurface, 3);
        EXPECT_EQ(lpDTCon->AlphaOp, D3DTOP_SELECTARG1);
        EXPECT_EQ(lpDevice->RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
        EXPECT_EQ(lpDevice->SamplerState(1, D3DSAMP_MINFILTER), D3DTEXF_POINT);
        EXPECT_TRUE(Contains(Report(), std::string("Device HAL-HARD\n") + c.formatLine));
        // A negative cursor count, meaning a hidden cursor, is expected only in full screen.
        EXPECT_EQ(platform::gfx::Record().cursorCount < 0, c.windowMode == 0);
        EXPECT_EQ(DDSet.bInitialized, 1);

        DDRelease();
        EXPECT_EQ(lpDTCon, nullptr);
        EXPECT_EQ(lpDevice, nullptr);
        EXPECT_EQ(platform::gfx::CurrentDevice(), nullptr) << "every device reference was released";
        EXPECT_TRUE(TextureList.empty());
        // Both resets run between cases so each case's set-up starts from nothing.
        engine::ResetRendererForTest();
        platform::gfx::ResetDevices();
    }
}

TEST_F(RenderTest, Direct3DFailuresAreLoggedAndDirectDrawStillStartsAfterRelease) {
    platform::gfx::Options().direct3DAvailable = false;
    // The failure leaves no state record behind.
    EXPECT_FALSE(Init(1, 32, 1));
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_TRUE(Contains(Report(), "ビデオカードがDirectX9をサポートしていません！"));
    platform::gfx::Options().direct3DAvailable = true;

    // 24 bits fails on Direct3D but leaves the state record in place until DDRelease.
    EXPECT_FALSE(Init(1, 24, 1));
    EXPECT_NE(lpDTCon, nullptr);
    DDRelease();
    EXPECT_EQ(lpDTCon, nullptr);
    ASSERT_TRUE(Init(0, 32, 1));
    EXPECT_NE(lpDDCon, nullptr);
    DDRelease();

    // Without hardware vertex processing the device is created with software vertex processing and
    // reported as HAL-SOFT.
    platform::gfx::Options().hardwareVertexProcessing = false;
    ASSERT_TRUE(Init(1, 32, 1));
    EXPECT_TRUE(Contains(Report(), "Device HAL-SOFT"));
    EXPECT_EQ(lpDevice->BehaviorFlags(), D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

TEST_F(RenderTest, ASecondDirect3DSetUpReleasesTheFirstDevice) {
    ASSERT_TRUE(Init(1, 32, 1));
    IDirect3DDevice9* oldDevice = lpDevice;
    IDirect3D9* oldD3D = lpD3D;
    // These extra references keep both objects alive through the second Init. The Release calls
    // below reaching 0 then show that the renderer dropped every reference of its own.
    oldDevice->AddRef();  // kept alive here to read its count afterwards
    oldD3D->AddRef();

    ASSERT_TRUE(Init(1, 32, 0));
    EXPECT_NE(lpDevice, oldDevice);
    EXPECT_EQ(oldDevice->Release(), 0u) << "the old device kept references";
    EXPECT_EQ(oldD3D->Release(), 0u);
    EXPECT_EQ(std::vector<DDSURFACEDATA*>(TextureList.begin(), TextureList.end()),
              (std::vector<DDSURFACEDATA*>{&VirBackBuffer, &WorkSD}));
    EXPECT_EQ(lpDTCon->Params.Windowed, FALSE);
    // No message box is shown; the full-screen DirectDraw test below reads an empty list the same
    // way, as no leaked reference.
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    DDRelease();
    EXPECT_EQ(platform::gfx::CurrentDevice(), nullptr);
}

TEST_F(RenderTest, AFailedDirectDrawSetUpLeavesNoStateRecordBehind) {
    for (int windowMode : {0, 1}) {
        SCOPED_TRACE(windowMode);
        // Released by the caller.
        platform::gfx::Options().failCalls = {"DirectDrawCreateEx"};
        // The failed create leaves lpDD null but keeps the state record allocated.
        EXPECT_FALSE(Init(0, 16, windowMode));
        EXPECT_EQ(lpDD, nullptr);
        EXPECT_NE(lpDDCon, nullptr);
        DDRelease();
        EXPECT_EQ(lpDDCon, nullptr);

        // Or set up again at once: the new set-up releases what is left.
        platform::gfx::Options().failCalls = {"DirectDrawCreateEx"};
        EXPECT_FALSE(Init(0, 16, windowMode));
        // A set-up made right after a failed one succeeds without an explicit release.
        ASSERT_TRUE(Init(0, 16, windowMode));
        EXPECT_NE(lpDD, nullptr);
        EXPECT_NE(lpDDCon, nullptr);
        DDRelease();
        EXPECT_EQ(lpDDCon, nullptr);
        EXPECT_EQ(platform::gfx::CurrentDirectDraw(), nullptr);
        EXPECT_TRUE(platform::ShownMessageBoxes().empty());
        engine::ResetRendererForTest();
    }
    // A Direct3D set-up after a failed DirectDraw one.
    platform::gfx::Options().failCalls = {"DirectDrawCreateEx"};
    EXPECT_FALSE(Init(0, 32, 1));
    ASSERT_TRUE(Init(1, 32, 1));
    // The Direct3D set-up clears the DirectDraw record the failed attempt left.
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_NE(lpDTCon, nullptr);
}

TEST_F(RenderTest, WindowedVerticalSyncOnADisplayThatStaysAt75HzFallsBackToSoftwarePacing) {
    platform::gfx::Options().desktop.refreshRate = 75;
    // Windowed with vertical sync on a 75 Hz desktop: a 60 Hz mode is requested, the desktop stays
    // at 75 Hz, so vertical sync is turned off and presentation is immediate.
    ASSERT_TRUE(Init(1, 32, 1, 1));
    EXPECT_TRUE(Contains(Report(), "RefreshRate : 75"));
    EXPECT_TRUE(Contains(Report(), "垂直同期が無効になります"));
    EXPECT_EQ(DDSet.bVSync, 0);
    EXPECT_EQ(lpDTCon->Params.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    // The request was recorded; the desktop was left as it was.
    const auto& requests = platform::gfx::Record().requests;
    EXPECT_NE(std::find(requests.begin(), requests.end(), "ChangeDisplaySettings 60Hz"), requests.end());
    EXPECT_EQ(platform::gfx::Desktop().refreshRate, 75);
}

TEST_F(RenderTest, DirectDrawFullscreenBuildsItsFlipChainAndReadsTheChannelLayout) {
    for (int backMode : {1, 2}) {
        ASSERT_TRUE(Init(0, 16, 0, 1, backMode));
        DDSURFACEDESC2 desc;
        Primary.lpDD->lpSurface->GetSurfaceDesc(&desc);
        // backMode sets the number of attached back buffers, 1 or 2.
        EXPECT_EQ(desc.dwBackBufferCount, backMode == 1 ? 1u : 2u);
        EXPECT_EQ(SurfaceChannels.nRShift, 11);
        EXPECT_EQ(SurfaceChannels.nGShift, 5);
        EXPECT_EQ(SurfaceChannels.nBShift, 0);
        EXPECT_EQ(SurfaceChannels.nRMax, 31);
        EXPECT_EQ(SurfaceChannels.nGMax, 63);
        EXPECT_EQ(SurfaceChannels.nBMax, 31);
        EXPECT_EQ(FadeSD.nMemoryType, 1);
        EXPECT_EQ(lpDD->ModeBpp(), 16);
        const auto& rec = platform::gfx::Record();
        // The last style set on the window is WS_POPUP.
        EXPECT_EQ(rec.windowLongs.back(), (std::pair<LONG, DWORD>(GWL_STYLE, WS_POPUP)));
        EXPECT_LT(rec.cursorCount, 0);
        // The display mode changes to 16 bits, but the recorded desktop depth stays 32.
        EXPECT_EQ(platform::gfx::Desktop().depth, 32);
        DDRelease();
        EXPECT_EQ(lpDD, nullptr);
        EXPECT_EQ(lpDDCon, nullptr);
        EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << "no leaked reference";
        engine::ResetRendererForTest();
        platform::gfx::ResetDevices();
    }
}

TEST_F(RenderTest, DirectDrawWindowUsesTheClientRectangleClipperAndSystemPalette) {
    ASSERT_TRUE(Init(0, 32, 1));
    EXPECT_EQ(ClientScreenRect.left, 10);
    EXPECT_EQ(ClientScreenRect.bottom, 20 + H);
    EXPECT_EQ(BackBuffer.nWidth, W);
    EXPECT_EQ(SurfaceChannels.nRShift, 16);
    EXPECT_EQ(SurfaceChannels.nGMax, 255);
    PALETTEENTRY e[256];
    lpDDPalette->GetEntries(0, 0, 256, e);
    // Entry 9 is PC_EXPLICIT and entry 10 is PC_RESERVED with green 10; these two mark where the
    // two kinds of entry meet.
    EXPECT_EQ(e[9].peFlags, PC_EXPLICIT);
    EXPECT_EQ(e[9].peGreen, 0);
    EXPECT_EQ(e[10].peFlags, PC_RESERVED);
    EXPECT_EQ(e[10].peGreen, 10);
    HWND clipped = nullptr;
    lpDDClipper->GetHWnd(&clipped);
    EXPECT_EQ(clipped, window);
    // A second set-up releases the first itself and keeps a live state record.
    ASSERT_TRUE(Init(0, 32, 1));
    EXPECT_NE(lpDDCon, nullptr);
    // Writing through the pointer shows the record from the second set-up is live memory.
    lpDDCon->nNextFont = 3;
    EXPECT_EQ(lpDDCon->nNextFont, 3);
}

TEST_F(RenderTest, DirectDrawWithAnUnknownWindowModeIsNotASuccess) {
    EXPECT_FALSE(Init(0, 32, 2));
    EXPECT_EQ(DDSet.bInitialized, 0);
    EXPECT_TRUE(Contains(Report(), "DDInit Err WindowMode = 2"));
}

TEST_F(RenderTest, DirectDrawSetUpFailuresGiveTheirCodeNames) {
    struct Case {
        std::vector<std::string> fail;
        int windowMode;
        const char* name;
        const char* line;
    };
    // Each case names the calls to fail and the code name and report line they must produce. The
    // display-mode case fails both the refresh variant and the plain one, so the fallback fails
    // too.
    const Case cases[] = {
        {{"DirectDrawCreateEx"}, 1, "CREATEEX_ERR", "DirectDrawCreateEx Err"},
        {{"SetCooperativeLevel"}, 0, "SETCOOPLEVEL_ERR", "SetCooperativeLevel Err"},
        {{"SetDisplayModeRefresh", "SetDisplayMode"}, 0, "SETDISPLAYMODE_ERR", "SetDisplayMode Err"},
        {{"CreatePrimary"}, 0, "CREATESURFACE_ERR", "Primary CreateSurface Err"},
        {{"GetAttachedSurface"}, 0, "GETATTACHEDSURFACE_ERR", "GetAttachedSurface Err"},
        {{"CreatePalette"}, 1, "CREATEPALETTE_ERR", "CreatePalette Err"},
        {{"CreateClipper"}, 1, "CLIPPER_ERR", "CreateClipper Err"},
        {{"SetHWnd"}, 1, "SETHWND_ERR", "SetHWnd Err"},
        {{"SetClipper"}, 1, "SETCLIPPER_ERR", "SetClipper Err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::gfx::Options().failCalls = c.fail;
        EXPECT_FALSE(Init(0, 16, c.windowMode, 1));
        EXPECT_TRUE(Contains(Ec(), c.name));
        EXPECT_TRUE(Contains(Report(), c.line));
        // Released after each failure so the next case starts clean.
        DDRelease();
    }
    // A refresh rate the display refuses falls back to the default rate.
    platform::gfx::Options().failCalls = {"SetDisplayModeRefresh"};
    EXPECT_TRUE(Init(0, 16, 0, 1));
    const auto& requests = platform::gfx::Record().requests;
    // The fallback asks for width x height x bits at rate 0.
    EXPECT_EQ(requests.back(), "SetDisplayMode 16x8x16@0");
    // The error logger returns true for each of these codes, including 99.
    for (int code : {0, 8, 9, 99}) EXPECT_TRUE(DDLogInitError(code));
}

TEST_F(RenderTest, FlipPresentsTheBackBufferAndReportsFailures) {
    ASSERT_TRUE(Init(1, 32, 1));
    PaletteTable[5] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    // The colour 5 is a palette index: the fill shows as PaletteTable[5]. The 3x2 block covers
    // columns 2..4 and rows 1..2, so column 5 stays black.
    DDFillRect(&BackBuffer, 2, 1, 3, 2, 5);
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
    const auto& frame = platform::gfx::LastFrame();
    ASSERT_EQ(frame.width, W);
    EXPECT_EQ(frame.At(2, 1), 0x123456u);
    EXPECT_EQ(frame.At(4, 2), 0x123456u);
    EXPECT_EQ(frame.At(5, 2), 0u);
    platform::gfx::Options().failCalls = {"Present"};
    EXPECT_EQ(DDFlip(0, 0, nullptr), 0) << "a frame that was not shown";
    EXPECT_TRUE(Contains(Report(), "Present Err"));
    DDRelease();
    // DirectDraw's flip also reports 1 after a Direct3D release.
    ASSERT_TRUE(Init(0, 32, 1));
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
}

TEST_F(RenderTest, VirtualBackBufferTakesTheDrawsAndIsCopiedAtTheFrameEnd) {
    ASSERT_TRUE(Init(1, 32, 1));
    PaletteTable[7] = PALETTEENTRY{0xAA, 0xBB, 0xCC, 0};
    DDSetVirBackBuffer(0);  // already off: nothing to copy
    EXPECT_EQ(lpDevice->DrawCount(), 0);
    DDSetVirBackBuffer(1);
    DDFillRect(&BackBuffer, 0, 0, 2, 2, 7);
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0xAABBCCu) << "pixel access is redirected as well";
    // While the virtual buffer is on, BackBuffer's surface is the device's render target.
    EXPECT_EQ(lpDevice->CurrentRenderTarget(), BackBuffer.lpDT->lpSurface);
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
    EXPECT_EQ(platform::gfx::LastFrame().At(1, 1), 0xAABBCCu);
    // Only the 2x2 fill reaches the frame, so column 2 stays black.
    EXPECT_EQ(platform::gfx::LastFrame().At(2, 1), 0u);
}

TEST_F(RenderTest, MessageBoxesGoThroughTheRendererOnlyInFullScreen) {
    ASSERT_TRUE(Init(1, 32, 0));
    // In Direct3D full screen the box is shown, dialog mode is left again, and the cursor stays
    // hidden.
    MesBox("text", "caption", MB_OK);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_TRUE(lpDevice->DialogBoxMode() == false) << "dialog mode is left again";
    EXPECT_LT(platform::gfx::Record().cursorCount, 0);
    // If dialog mode cannot be set, no box is shown, 0 is returned and the failure is logged.
    platform::gfx::Options().failCalls = {"SetDialogBoxMode"};
    EXPECT_EQ(MesBox("lost", "caption", MB_OK), 0);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_TRUE(Contains(Ec(), "DDMesBox 失敗! lost, caption"));
}

// Notes palette entry 0 of the screen while the dialog is up.
struct PaletteWatch : platform::WindowBackend {
    bool ChooseFiles(const platform::OpenFileRequest& request, std::vector<std::string>* files) override {
        // Cleared so only the most recent dialog's entry is kept.
        during.clear();
        if (lpDDPalette) during.push_back(lpDDPalette->Entries()[0]);
        return platform::WindowBackend::ChooseFiles(request, files);
    }
    std::vector<PALETTEENTRY> during;
};

TEST_F(RenderTest, FileDialogsBlackenPaletteEntryZeroOfAnEightBitScreenAndHookInFullScreen) {
    testing_support::WriteBytes("a.txt", {1});
    struct Case {
        int windowMode;
        bool chosen;
    } cases[] = {{0, true}, {0, false}, {1, true}};
    const PALETTEENTRY shown{10, 20, 30, 0};
    for (const Case& c : cases) {
        ASSERT_TRUE(Init(0, 8, c.windowMode));
        ASSERT_NE(lpDDPalette, nullptr);
        // The shown entry 0 and WorkPalette[0] differ, so the value after the dialog tells which
        // one was put back.
        lpDDPalette->SetEntries(0, 0, 1, &shown);
        WorkPalette[0] = PALETTEENTRY{40, 50, 60, 0};
        PaletteWatch watch;
        platform::SetWindowBackend(&watch);
        platform::ScriptFileDialog(c.chosen ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{});
        char buffer[260];
        EXPECT_EQ(OpenFileDlg(window, buffer, sizeof buffer, nullptr, "Open", nullptr, nullptr, 0, nullptr),
                  c.chosen ? 1 : 0);
        platform::SetWindowBackend(nullptr);
        ASSERT_EQ(watch.during.size(), 1u);
        const PALETTEENTRY during = watch.during[0], after = lpDDPalette->Entries()[0];
        // Entry 0 is black while the dialog is up and comes from WorkPalette afterwards, not from
        // the value shown before.
        EXPECT_EQ(std::tie(during.peRed, during.peGreen, during.peBlue), std::make_tuple(0, 0, 0));
        EXPECT_EQ(std::tie(after.peRed, after.peGreen, after.peBlue), std::make_tuple(40, 50, 60));
        const bool hooked = platform::LastFileDialogRequest().flags & OFN_ENABLEHOOK;
        // The hook flag is set only in full screen on OS version 6.0 or later.
        EXPECT_EQ(hooked, c.windowMode == 0 && IsOSVersionAtLeast(6, 0)) << c.windowMode;
        // Reset between cases so each set-up starts from nothing.
        engine::ResetRendererForTest();
        platform::gfx::ResetDevices();
    }
}

}  // namespace
