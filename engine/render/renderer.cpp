/*
 * Owns the renderer's global state and sets up, tears down and restores either back end. DDInit
 * records the settings in DDSet and installs hooks for message boxes, frame pacing and file
 * dialogs. It then builds a Direct3D 9 device or a full-screen or windowed DirectDraw set-up,
 * releasing any earlier one first. Both back ends share the BackBuffer, Primary and FadeSD
 * records, and a non-null lpDTCon steers most functions onto the Direct3D path. The virtual back
 * buffer, per-blit options, frame flip and recovery after a lost device or surface also live here.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/core/env_report.h"
#include "engine/core/file_dialog_hooks.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/render/bitmap_copy.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/pixel_access.h"
#include "platform/gfx/display.h"
#include "platform/sys/clock.h"
#include "platform/win/message_box.h"

// Settings of the current set-up, filled by DDInit before any back end reads them.
DDSETTINGS DDSet;
// Direct3D state record, made by DDInitD3D and deleted by DDRelease; most functions here take
// their Direct3D path while it is non-null.
DTCONDATA* lpDTCon = nullptr;
DDCONDATA* lpDDCon = nullptr;
IDirect3D9* lpD3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
IDirectDraw7* lpDD = nullptr;
IDirectDrawClipper* lpDDClipper = nullptr;
IDirectDrawPalette* lpDDPalette = nullptr;
RECT ClientScreenRect;
// Records shared by both back ends. VirBackBuffer and WorkSD are made only under Direct3D, Primary
// only under DirectDraw.
DDSURFACEDATA BackBuffer, VirBackBuffer, WorkSD, Primary, FadeSD;
// Texture records walked by DDRestoreSurface to free and rebuild textures around a device reset.
std::list<DDSURFACEDATA*> TextureList;
CHANNELDATA SurfaceChannels;
CHANNELDATA BackChannels;
std::uint32_t TransmitPixel = 0;

namespace {

// Font callbacks run around a device reset, set through SetFontLossHooks.
engine::FontLossHooks g_fontHooks;

// The state records still alive at exit go with the program.
struct StaticCleanup {
    // Only the records, batches and list are freed at static destruction; DirectX objects are
    // released by DDRelease alone.
    ~StaticCleanup() {
        delete lpDTCon;
        lpDTCon = nullptr;
        delete lpDDCon;
        lpDDCon = nullptr;
        engine::ClearBatches();
        TextureList.clear();
    }
} g_cleanup;

bool FullScreenUp() { return DDSet.bInitialized && DDSet.nWindowMode == 0; }

// In full-screen mode the box is drawn by DDMesBox and its answer returned through result.
// Otherwise false is returned and result is not written.
bool RouteFullscreenBox(const char* text, const char* caption, UINT type, int* result) {
    if (!FullScreenUp()) return false;
    *result = DDMesBox(text, caption, type);
    return true;
}

bool Direct3DInUse() { return lpDTCon != nullptr; }

// Something of an earlier set-up is still there, made whole or in part.
bool EarlierRendererLeft() { return lpDD || lpDDCon || lpD3D || lpDevice || lpDTCon; }

// The frame pacer's FPS text, from the character sheet of 8 by 16 cells.
void DrawFpsText(DDSURFACEDATA* sheet, const char* text) { DDSheetText(&BackBuffer, 0, 16, 8, 16, sheet, text); }

// An 8-bit DirectDraw screen shows palette entry 0 black while a file
// dialog is up, and takes it back from the work palette afterwards.
void BeforeFileDialog() {
    // A zero entry is black. Only entry 0 changes, and only at 8 bits under DirectDraw.
    static const PALETTEENTRY black{};
    if (lpDDCon && lpDDPalette && DDSet.nBpp == 8) lpDDPalette->SetEntries(0, 0, 1, &black);
}

void AfterFileDialog(bool chosen) {
    // Entry 0 comes back from WorkPalette when the dialog was cancelled, or when a file was chosen
    // at 8 bits. A chosen file at other depths leaves the entry as it is.
    if (!lpDDCon || !lpDDPalette || (chosen && DDSet.nBpp != 8)) return;
    lpDDPalette->SetEntries(0, 0, 1, WorkPalette);
}

}  // namespace

namespace engine {

void SetFontLossHooks(const FontLossHooks& hooks) { g_fontHooks = hooks; }

// Every DDInit calls this again.
void InstallRendererHooks() {
    SetFullscreenBoxRouter(&RouteFullscreenBox);
    FrameReadyHooks hooks;
    hooks.direct3DInUse = &Direct3DInUse;
    hooks.drawFpsText = &DrawFpsText;
    SetFrameReadyHooks(hooks);
    FileDialogRendererHooks dialogs;
    dialogs.fullScreen = &FullScreenUp;
    dialogs.beforeDialog = &BeforeFileDialog;
    dialogs.afterDialog = &AfterFileDialog;
    SetFileDialogRendererHooks(dialogs);
}

// DDRelease runs first, while lpDD, lpD3D and the records it walks are still set. Afterwards every
// global goes back to its default, so each test starts from an unset renderer.
void ResetRendererForTest() {
    DDRelease();
    delete lpDTCon;
    lpDTCon = nullptr;
    delete lpDDCon;
    lpDDCon = nullptr;
    ClearBatches();
    TextureList.clear();
    DDSet = DDSETTINGS();
    ClientScreenRect = RECT{};
    for (DDSURFACEDATA* sd : {&BackBuffer, &VirBackBuffer, &WorkSD, &Primary, &FadeSD}) *sd = DDSURFACEDATA();
    SurfaceChannels = CHANNELDATA();
    BackChannels = CHANNELDATA();
    TransmitPixel = 0;
    std::fill(std::begin(PaletteTable), std::end(PaletteTable), PALETTEENTRY{});
    std::fill(std::begin(WorkPalette), std::end(WorkPalette), PALETTEENTRY{});
    g_fontHooks = FontLossHooks();
}

}  // namespace engine

// ShowCursor keeps a display counter. Hiding repeats until the counter is below 0, and showing
// until it is 0 or more, whatever it was before.
void DDHideCursor() {
    while (ShowCursor(FALSE) >= 0) {
    }
}

void DDShowCursor() {
    while (ShowCursor(TRUE) < 0) {
    }
}

// Direct3D keeps a managed-pool buffer across Reset, so DDRestoreSurface rebuilds no quad buffers.
HRESULT DDCreateQuadBuffer(IDirect3DVertexBuffer9** vb) {
    return lpDevice->CreateVertexBuffer(DDQUAD_BYTES, D3DUSAGE_WRITEONLY, DDFVF_QUAD, D3DPOOL_MANAGED, vb, nullptr);
}

// All arguments go into DDSet first because the set-up functions read them from there, for example
// nWindowMode, bVSync and bUseRefreshRate. On failure false is returned and bInitialized is not
// set here. Objects made so far stay until the next DDInit or DDRelease.
bool DDInit(int useD3D, HWND window, int width, int height, int bpp, int vsync, int windowMode, int backBufferMode,
            int refreshRate, int useRefreshRate, DDSURFACEDATA* surfaces, DDSURFACEPARAM* params, int count,
            int reserved) {
    DDSet.bUseD3D = useD3D;
    DDSet.hWnd = window;
    DDSet.nWidth = width;
    DDSet.nHeight = height;
    DDSet.nBpp = bpp;
    DDSet.nBytesPerPixel = bpp / 8;
    DDSet.nWindowMode = windowMode;
    DDSet.nBackBufferMode = backBufferMode;
    DDSet.bVSync = vsync;
    DDSet.nRefreshRate = refreshRate;
    DDSet.bUseRefreshRate = useRefreshRate;
    DDSet.lpSurfaces = surfaces;
    DDSet.lpParams = params;
    DDSet.nSurfaces = count;
    DDSet.nReserved = reserved;
    ReportEc("VSync : %d", vsync);
    engine::InstallRendererHooks();

    if (useD3D) {
        // An earlier renderer, whole or left half made by a failed set-up,
        // goes first: its objects and records would be overwritten.
        if (EarlierRendererLeft()) DDRelease();
        if (!DDInitD3D(window, width, height, bpp, backBufferMode)) return false;
    } else if (windowMode == 0) {
        // An earlier renderer goes first, so that the new state record is
        // not released with it.
        if (DDSet.bReinit || EarlierRendererLeft()) DDRelease();
        // The record is made after the release, since DDRelease deletes lpDDCon.
        lpDDCon = new DDCONDATA();
        // The window becomes a top-most pop-up before exclusive full-screen mode is taken.
        platform::gfx::SetWindowLongRequest(window, GWL_EXSTYLE, WS_EX_TOPMOST);
        platform::gfx::SetWindowLongRequest(window, GWL_STYLE, WS_POPUP);
        if (!DDLogInitError(DDInitFullscreen(window, width, height, bpp, backBufferMode))) return false;
    } else if (windowMode == 1) {
        // When leaving full screen for a window, the desktop display mode is put back before the
        // old objects go.
        if (lpDD) lpDD->RestoreDisplayMode();
        if (DDSet.bReinit || EarlierRendererLeft()) DDRelease();
        lpDDCon = new DDCONDATA();
        if (!DDLogInitError(DDInitWindow(window))) return false;
    } else {
        // Nothing to set up: not a success.
        ReportEc("DDInit Err WindowMode = %d", windowMode);
        return false;
    }
    // Both flags are set only after a complete set-up.
    DDSet.bInitialized = 1;
    DDSet.bReinit = 1;
    return true;
}

int DDInitD3D(HWND window, int width, int height, int bpp, int) {
    // Versions below 9 fail before any object is made.
    int version = GetDirectXVersion();
    if (version < 9) {
        ReportEc("ビデオカードのドライバがDirectX9をサポートしていません！ %d", version);
        return 0;
    }
    lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!lpD3D) {
        ReportEc("ビデオカードがDirectX9をサポートしていません！");
        return 0;
    }
    // From here on, failures leave lpD3D and lpDTCon set, and the next DDInit releases them
    // through EarlierRendererLeft.
    lpDTCon = new DTCONDATA();
    DTCONDATA& dt = *lpDTCon;

    D3DPRESENT_PARAMETERS pp;
    UINT backWidth = 0, backHeight = 0, refresh = 0;
    BOOL windowed = DDSet.nWindowMode == 1;
    if (windowed) {
        // In a window with vsync, the display is asked for 60 Hz. If the adapter then reports
        // another rate, vsync is turned off, and DDFlip paces frames itself through DDFrameReady.
        if (DDSet.bVSync) {
            DEVMODEA mode;
            mode.dmFields = DM_DISPLAYFREQUENCY;
            mode.dmDisplayFrequency = 60;
            if (ChangeDisplaySettingsA(&mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) {
                ReportEc("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
            } else {
                LONG r = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
                if (r != 0) ReportEc("ChangeDisplaySettings Err = %x", static_cast<unsigned>(r));
            }
            D3DDISPLAYMODE dm;
            lpD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &dm);
            ReportEc("RefreshRate : %d", static_cast<int>(dm.RefreshRate));
            if (dm.RefreshRate != 60) {
                DDSet.bVSync = 0;
                ReportEc("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
            }
        }
    } else {
        // Full screen uses the requested size at 60 Hz. In a window, zero sizes let Direct3D take
        // the window's client area.
        backWidth = static_cast<UINT>(width);
        backHeight = static_cast<UINT>(height);
        refresh = 60;
    }
    UINT interval = DDSet.bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

    dt.nAdapter = 0;
    dt.DevType = D3DDEVTYPE_HAL;
    if (FAILED(lpD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &dt.Caps))) EcLog("GetDeviceCaps Err");
    // DISCARD is used only when the caps allow it; otherwise COPY.
    D3DSWAPEFFECT swap =
        (dt.Caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
    dt.bPow2 = (dt.Caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    dt.bSquareOnly = (dt.Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    dt.bDynamic = (dt.Caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;

    if (bpp == 16) {
        // At 16 bits, a window gets a back buffer with one alpha bit and full screen gets R5G6B5.
        // Textures always use A1R5G5B5, so in full screen SurfaceChannels differ from
        // BackChannels. At 32 bits BackChannels are not set here, and any other depth fails.
        dt.BackFormat = windowed ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
        dt.TextureFormat = D3DFMT_A1R5G5B5;
        BackChannels = windowed ? CHANNELDATA{10, 5, 0, 15, 31, 31, 31, 1} : CHANNELDATA{11, 5, 0, 16, 31, 63, 31, 0};
        SurfaceChannels = CHANNELDATA{10, 5, 0, 15, 31, 31, 31, 1};
    } else if (bpp == 32) {
        dt.BackFormat = D3DFMT_X8R8G8B8;
        dt.TextureFormat = D3DFMT_A8R8G8B8;
        SurfaceChannels = CHANNELDATA{16, 8, 0, 24, 255, 255, 255, 255};
    } else {
        return 0;
    }

    pp.BackBufferWidth = backWidth;
    pp.BackBufferHeight = backHeight;
    pp.BackBufferFormat = dt.BackFormat;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.SwapEffect = swap;
    pp.hDeviceWindow = nullptr;
    pp.Windowed = windowed;
    pp.EnableAutoDepthStencil = FALSE;
    pp.AutoDepthStencilFormat = dt.BackFormat;
    // A lockable back buffer lets cSurfaceLock lock BackBuffer in place.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.FullScreen_RefreshRateInHz = refresh;
    pp.PresentationInterval = interval;
    dt.ParamBackFormat = pp.BackBufferFormat;

    // CreateDevice gets a copy, so pp stays as requested and is kept in Params for Reset. Hardware
    // vertex processing is tried first, then software.
    D3DPRESENT_PARAMETERS tried = pp;
    HRESULT hr = lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &tried, &lpDevice);
    const char* kind = "Device HAL-HARD";
    if (FAILED(hr)) {
        tried = pp;
        hr = lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &tried, &lpDevice);
        kind = "Device HAL-SOFT";
    }
    dt.Params = pp;
    if (FAILED(hr)) {
        EcLog("CreateDevice Err");
        return 0;
    }
    ReportEc("%s", kind);
    ReportEc("%s", dt.BackFormat == D3DFMT_X8R8G8B8 ? "X8R8G8B8"
                   : dt.BackFormat == D3DFMT_R5G6B5 ? "R5G6B5"
                                                    : "A1R5G5B5");

    // Default render states and the per-blit diffuse, colour and alpha options are set once the
    // device exists.
    DDSetDefaultStates();
    DDResetDiffuse();
    DDResetColorOp();
    DDResetAlphaOp();

    // BackBuffer wraps the device's back buffer as a render target with no texture. It has its own
    // quad buffer for effects that draw onto it.
    DDAllocSurfacePart(&BackBuffer);
    BackBuffer.nWidth = BackBuffer.nTexWidth = width;
    BackBuffer.nHeight = BackBuffer.nTexHeight = height;
    BackBuffer.nMemoryType = 0;
    DTDATA& back = *BackBuffer.lpDT;
    back.nMemoryKind = 0;
    back.bColorKey = 0;
    back.bRenderTarget = 1;
    std::strcpy(BackBuffer.szName, "BackBuffer");
    back.nNumber = 0;
    back.lpTexture = nullptr;
    hr = DDCreateQuadBuffer(&back.lpVB);
    if (FAILED(hr)) {
        ReportEc("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back.lpSurface);
    if (back.lpSurface) back.lpSurface->GetDesc(&back.Desc);
    // The back buffer takes number 0, so later surfaces are numbered from 1.
    dt.nNextSurface = 1;
    dt.nNextFont = 0;

    DDAllocSurfacePart(&VirBackBuffer);
    // Virtual mode starts off. The render-target switch inside is skipped because VirBackBuffer
    // has no surface yet.
    DDSetVirBackBuffer(0);
    dt.bCopyingVirtual = 0;
    // VirBackBuffer and WorkSD are video-memory render targets the size of the back buffer.
    DDCreateSurface(&VirBackBuffer, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0);
    std::strcpy(VirBackBuffer.szName, "VirBackBuffer");
    DDCreateSurface(&WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0);
    std::strcpy(WorkSD.szName, "WorkSD");

    // The cursor is hidden only in full screen.
    if (!windowed) DDHideCursor();
    return 1;
}

// Reapplied after every Reset, which clears device states. It sets no culling or depth test,
// source-alpha blending, vertex colour as diffuse, and wrapped, point-sampled samplers 0 and 1.
void DDSetDefaultStates() {
    if (!lpDevice) return;
    lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    lpDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    for (DWORD s = 0; s < 2; ++s) {
        lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        lpDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        lpDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
}

// Returns 0 on success, or the code of the first step that failed, for DDLogInitError.
int DDInitFullscreen(HWND window, int width, int height, int bpp, int backBufferMode) {
    FadeSD.nMemoryType = 1;
    for (DDSURFACEDATA* sd : {&Primary, &BackBuffer, &FadeSD}) {
        sd->nWidth = sd->nTexWidth = width;
        sd->nHeight = sd->nTexHeight = height;
    }
    Primary.nMemoryType = 0;
    BackBuffer.nMemoryType = 0;

    void* dd = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7, nullptr))) {
        ReportEc("DirectDrawCreateEx Err");
        return CREATEEX_ERR;
    }
    lpDD = static_cast<IDirectDraw7*>(dd);
    if (FAILED(lpDD->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE))) {
        ReportEc("SetCooperativeLevel Err");
        return SETCOOPLEVEL_ERR;
    }
    HRESULT hr = E_FAIL;
    // The configured refresh rate is tried first, then the adapter's default.
    if (DDSet.bUseRefreshRate)
        hr = lpDD->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(bpp),
                                  static_cast<DWORD>(DDSet.nRefreshRate), 0);
    if (FAILED(hr))
        hr = lpDD->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(bpp), 0, 0);
    if (FAILED(hr)) {
        ReportEc("SetDisplayMode Err");
        return SETDISPLAYMODE_ERR;
    }

    DDAllocSurfacePart(&Primary);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    // Back-buffer mode 1 gives one back buffer in the flip chain; any other value gives two.
    desc.dwBackBufferCount = backBufferMode == 1 ? 1 : 2;
    if (FAILED(lpDD->CreateSurface(&desc, &Primary.lpDD->lpSurface, nullptr))) {
        ReportEc("Primary CreateSurface Err");
        return CREATESURFACE_ERR;
    }
    // BackBuffer is the surface attached to the primary, not one of its own.
    DDAllocSurfacePart(&BackBuffer);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (FAILED(Primary.lpDD->lpSurface->GetAttachedSurface(&caps, &BackBuffer.lpDD->lpSurface))) {
        ReportEc("GetAttachedSurface Err");
        return GETATTACHEDSURFACE_ERR;
    }
    if (!DDCreateSurface(&FadeSD, width, height, 0, 1, 0, nullptr, 0)) return CREATESURFACE_ERR;

    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i)
        entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
    entries[0].peBlue = 255;
    // The palette is always created but is attached to the primary only at 8 bits or fewer. Deeper
    // modes read their channel layout from the primary instead.
    if (FAILED(lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &lpDDPalette, nullptr))) {
        ReportEc("CreatePalette Err");
        return CREATEPALETTE_ERR;
    }
    if (bpp <= 8) {
        if (FAILED(Primary.lpDD->lpSurface->SetPalette(lpDDPalette))) {
            ReportEc("SetPalette Err");
            return SETPALETTE_ERR;
        }
    } else {
        DDGetChannelShift(SurfaceChannels);
    }
    DDHideCursor();
    return 0;
}

// Sizes come from the window's client area, not from a requested width and height.
// ClientScreenRect keeps that area in screen coordinates.
int DDInitWindow(HWND window) {
    RECT r{};
    platform::gfx::ClientRectOnScreen(window, &r);
    ClientScreenRect = r;
    const int w = r.right - r.left, h = r.bottom - r.top;
    for (DDSURFACEDATA* sd : {&Primary, &BackBuffer, &FadeSD}) {
        sd->nWidth = sd->nTexWidth = w;
        sd->nHeight = sd->nTexHeight = h;
    }
    Primary.nMemoryType = 0;
    BackBuffer.nMemoryType = 0;
    FadeSD.nMemoryType = 1;
    // The desktop depth, not the requested one, decides whether the palette is attached.
    DDSet.nDesktopBpp = platform::gfx::Desktop().depth;

    void* dd = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7, nullptr))) {
        ReportEc("DirectDrawCreateEx Err");
        return CREATEEX_ERR;
    }
    lpDD = static_cast<IDirectDraw7*>(dd);
    if (FAILED(lpDD->SetCooperativeLevel(window, DDSCL_NORMAL))) {
        ReportEc("SetCooperativeLevel Err");
        return SETCOOPLEVEL_ERR;
    }
    DDAllocSurfacePart(&Primary);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(lpDD->CreateSurface(&desc, &Primary.lpDD->lpSurface, nullptr))) {
        ReportEc("Primary CreateSurface Err");
        return CREATESURFACE_ERR;
    }
    // Unlike in full screen, the back buffer is a separate off-screen surface.
    if (!DDCreateSurface(&BackBuffer, w, h, 0, 0, 0, nullptr, 0)) return CREATESURFACE_ERR;
    if (!DDCreateSurface(&FadeSD, w, h, 0, 1, 0, nullptr, 0)) return CREATESURFACE_ERR;

    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
        // The first and last 10 entries are PC_EXPLICIT, naming system palette index i, so the
        // desktop colours stay. The rest are reserved for the program.
        bool system = i < 10 || i > 245;
        entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(system ? 0 : i), 0,
                                  system ? PC_EXPLICIT : PC_RESERVED};
    }
    if (FAILED(lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &lpDDPalette, nullptr))) {
        ReportEc("CreatePalette Err");
        return CREATEPALETTE_ERR;
    }
    if (DDSet.nDesktopBpp <= 8) {
        if (FAILED(Primary.lpDD->lpSurface->SetPalette(lpDDPalette))) {
            ReportEc("SetPalette Err");
            return SETPALETTE_ERR;
        }
    } else {
        DDGetChannelShift(SurfaceChannels);
    }
    // The clipper is bound to the window, keeping blits to the primary inside it.
    if (FAILED(lpDD->CreateClipper(0, &lpDDClipper, nullptr))) {
        ReportEc("CreateClipper Err");
        return CLIPPER_ERR;
    }
    if (FAILED(lpDDClipper->SetHWnd(0, window))) {
        ReportEc("SetHWnd Err");
        return SETHWND_ERR;
    }
    if (FAILED(Primary.lpDD->lpSurface->SetClipper(lpDDClipper))) {
        ReportEc("SetClipper Err");
        return SETCLIPPER_ERR;
    }
    DDShowCursor();
    return 0;
}

// Returns true for 0 or any unknown code, which counts as success. A known code is logged by name
// and gives false.
bool DDLogInitError(int code) {
    const char* name = nullptr;
    switch (code) {
    case CREATEEX_ERR: name = "CREATEEX_ERR"; break;
    case SETCOOPLEVEL_ERR: name = "SETCOOPLEVEL_ERR"; break;
    case SETDISPLAYMODE_ERR: name = "SETDISPLAYMODE_ERR"; break;
    case CREATESURFACE_ERR: name = "CREATESURFACE_ERR"; break;
    case GETATTACHEDSURFACE_ERR: name = "GETATTACHEDSURFACE_ERR"; break;
    case CREATEPALETTE_ERR: name = "CREATEPALETTE_ERR"; break;
    case SETPALETTE_ERR: name = "SETPALETTE_ERR"; break;
    case CLIPPER_ERR: name = "CLIPPER_ERR"; break;
    case SETHWND_ERR: name = "SETHWND_ERR"; break;
    case SETCLIPPER_ERR: name = "SETCLIPPER_ERR"; break;
    default: return true;
    }
    EcLog(name);
    return false;
}

// Each back end's objects go only if that back end's main object was made. Both state records are
// deleted in any case, so a half-made set-up is cleared too.
void DDRelease() {
    if (lpDD) {
        for (int i = 0; i < DDSet.nSurfaces && DDSet.lpSurfaces; ++i) DDReleaseSurface(&DDSet.lpSurfaces[i]);
        SafeRelease(lpDDClipper);
        SafeRelease(lpDDPalette);
        DDReleaseSurface(&BackBuffer);
        DDReleaseSurface(&Primary);
        DDReleaseSurface(&FadeSD);
        // A non-zero count after this release means objects made from it are still alive, and that
        // is shown in a message box.
        ULONG left = lpDD->Release();
        if (left != 0) MessageBoxA(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
        lpDD = nullptr;
    }
    // The state record goes even when the DirectDraw object was never made.
    delete lpDDCon;
    lpDDCon = nullptr;
    if (lpD3D) {
        for (int i = 0; i < DDSet.nSurfaces && DDSet.lpSurfaces; ++i) DDReleaseSurface(&DDSet.lpSurfaces[i]);
        DDReleaseSurface(&WorkSD);
        DDReleaseSurface(&VirBackBuffer);
        DDReleaseSurface(&BackBuffer);
        // Quad buffers and the device go before the Direct3D object.
        engine::ReleaseQuadBuffers();
        SafeRelease(lpDevice);
        SafeRelease(lpD3D);
    }
    delete lpDTCon;
    lpDTCon = nullptr;
}

// ---- virtual back buffer, frame end and per-blit options ------------------

void DDSetVirBackBuffer(int on) {
    if (!lpDTCon) return;
    // Switching off while on first copies the virtual buffer to the real one, so what was drawn
    // there is kept.
    if (lpDTCon->bVirtual && !on && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface)
        DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    lpDTCon->bVirtual = on;
    // lpRestTarget is the target that ChangeColorFrom and DrawFadeCover put back after drawing. It
    // is made the render target now only when its surface exists.
    lpDTCon->lpRestTarget = on ? &BackBuffer : &VirBackBuffer;
    if (lpDTCon->lpRestTarget->lpDT && lpDTCon->lpRestTarget->lpDT->lpSurface)
        DDSetRenderTarget(0, lpDTCon->lpRestTarget);
}

// Returns 1 when the record was swapped for VirBackBuffer, and 0 otherwise.
int DDRedirectBackBuffer(DDSURFACEDATA*& sd) {
    if (lpDTCon && lpDTCon->bVirtual && sd == &BackBuffer) {
        sd = &VirBackBuffer;
        return 1;
    }
    return 0;
}

void DDCopyVirBackBuffer(DDSURFACEDATA* back, DDSURFACEDATA* virtualBuffer) {
    if (!lpDTCon) return;
    // The flag is up only for this blit, and the alpha op is disabled for the copy and reset
    // afterwards.
    lpDTCon->bCopyingVirtual = 1;
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBlt(back, 0, 0, virtualBuffer->nWidth, virtualBuffer->nHeight, virtualBuffer, 0, 0, 0);
    DDResetAlphaOp();
    lpDTCon->bCopyingVirtual = 0;
}

// DirectDraw returns 1 at once. Under Direct3D, 1 means the frame was presented, and 0 means a
// lost device or another Present failure.
int DDFlip(unsigned frameRate, int showRate, DDSURFACEDATA* sheet) {
    if (!lpDTCon) return 1;
    // Virtual content goes onto the real back buffer before the frame is shown.
    if (lpDTCon->bVirtual) DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    // Without vsync, the frame waits, sleeping a millisecond at a time, until DDFrameReady allows
    // it for frameRate.
    if (!DDSet.bVSync) {
        while (!DDFrameReady(static_cast<int>(frameRate), showRate, sheet)) Sleep(1);
    }
    DDEndScene();
    HRESULT hr = lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        // A lost full-screen device minimises its window without activating it; DDRestoreSurface
        // shows it again.
        if (DDSet.nWindowMode == 0) platform::gfx::ShowWindowRequest(DDSet.hWnd, SW_SHOWMINNOACTIVE);
        return 0;
    }
    if (FAILED(hr)) {
        // A frame that was not shown is not reported as shown.
        ReportEc("Present Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    return 1;
}

void DDResolveAlias(DDSURFACEDATA*& sd) {
    // Follows only one alias step, and only under Direct3D.
    if (lpDTCon && sd && sd->lpAlias) sd = sd->lpAlias;
}

void DDSetDiffuse(D3DCOLOR color) {
    if (lpDTCon) lpDTCon->Diffuse = color;
}
void DDResetDiffuse() {
    // Opaque white, so modulation leaves the texture unchanged.
    if (lpDTCon) lpDTCon->Diffuse = 0xFFFFFFFFu;
}
void DDSetColorOp(D3DTEXTUREOP op) {
    if (lpDTCon) lpDTCon->ColorOp = op;
}
void DDResetColorOp() {
    if (lpDTCon) lpDTCon->ColorOp = D3DTOP_MODULATE;
}
void DDSetAlphaOp(D3DTEXTUREOP op) {
    if (lpDTCon) lpDTCon->AlphaOp = op;
}
void DDResetAlphaOp() {
    // SELECTARG1 takes alpha from the first argument alone.
    if (lpDTCon) lpDTCon->AlphaOp = D3DTOP_SELECTARG1;
}

// ---- device loss ----------------------------------------------------------

int DDRestoreSurface() {
    // Every video-memory texture, the fonts and the back-buffer reference are released before
    // Reset, which fails while such resources exist; system-memory textures survive and are kept.
    // Returns 1 after recovery, or 0 when the device cannot be reset yet, so the call can be
    // repeated.
    EcLog("Restore In");
    if (!lpDTCon) {
        EcLog("DDではDDRestoreSurfaceは未対応");
        return 1;
    }
    for (DDSURFACEDATA* sd : TextureList) {
        if (!sd->lpDT || sd->lpDT->nMemoryKind == DTMEMORYTYPE_SYSTEM) continue;
        SafeRelease(sd->lpDT->lpTexture);
        SafeRelease(sd->lpDT->lpSurface);
    }
    if (g_fontHooks.lostDevice) g_fontHooks.lostDevice();
    if (BackBuffer.lpDT) SafeRelease(BackBuffer.lpDT->lpSurface);
    // A device that is not lost at all (a failed Present) is reset as well.
    HRESULT state = lpDevice->TestCooperativeLevel();
    // D3DERR_DEVICELOST and other states leave the device as it is. Textures already freed are
    // rebuilt by a later successful call.
    if (state != D3DERR_DEVICENOTRESET && state != D3D_OK) {
        EcLog("復旧失敗…リセット可能な状態ではありません…");
        return 0;
    }
    // Reset gets a copy of the stored parameters.
    D3DPRESENT_PARAMETERS pp = lpDTCon->Params;
    if (FAILED(lpDevice->Reset(&pp))) return 0;
    DDSetDefaultStates();
    // The back-buffer surface is fetched again from the reset device. The scene flag is cleared
    // because no scene is open after Reset.
    if (BackBuffer.lpDT) lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &BackBuffer.lpDT->lpSurface);
    lpDTCon->bInScene = 0;
    for (DDSURFACEDATA* sd : TextureList) {
        DTDATA* dt = sd->lpDT;
        if (!dt) continue;
        // A texture with a file name other than "E" is reloaded from its file. Others are made
        // blank and flagged bLost, as their pixels are gone.
        if (sd->szFileName[0] && std::strcmp(sd->szFileName, "E") != 0) {
            if (DDCreateSurfaceFromFile(sd, sd->szFileName, dt->bColorKey, DDSet.nBpp, sd->nMemoryType,
                                        dt->nMemoryKind, sd->lpAlias, 0, sd->nMirrorWidth, sd->nMirrorHeight, 1) != 0)
                EcLog("Err");
        } else {
            if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bColorKey, sd->nMemoryType, dt->nMemoryKind,
                                 sd->lpAlias, 1))
                EcLog("Err");
            sd->bLost = 1;
        }
    }
    if (g_fontHooks.restore) g_fontHooks.restore();
    // In full screen, the window minimised by DDFlip is shown again.
    if (DDSet.nWindowMode == 0) platform::gfx::ShowWindowRequest(DDSet.hWnd, SW_SHOWNORMAL);
    EcLog("Restore Out");
    return 1;
}

// DirectDraw only, and it acts only when the primary is lost. Always returns true.
bool DDRestore() {
    if (lpDTCon) {
        EcLog("D3DではDDRestoreは未対応");
        return true;
    }
    if (!Primary.lpDD || !Primary.lpDD->lpSurface) return true;
    if (Primary.lpDD->lpSurface->IsLost() == DDERR_SURFACELOST) {
        Primary.lpDD->lpSurface->Restore();
        if (BackBuffer.lpDD && BackBuffer.lpDD->lpSurface &&
            BackBuffer.lpDD->lpSurface->IsLost() == DDERR_SURFACELOST)
            BackBuffer.lpDD->lpSurface->Restore();
        for (int i = 0; i < DDSet.nSurfaces && DDSet.lpSurfaces; ++i) {
            DDSURFACEDATA* sd = &DDSet.lpSurfaces[i];
            if (!sd->lpDD || !sd->lpDD->lpSurface || sd->lpDD->lpSurface->IsLost() != DDERR_SURFACELOST) continue;
            sd->lpDD->lpSurface->Restore();
            // Only surfaces of memory type 0 are reloaded from file or flagged bLost; others are
            // restored without reloading.
            if (sd->nMemoryType != 0) continue;
            if (sd->szFileName[0] && std::strcmp(sd->szFileName, "E") != 0)
                DDReloadBitmap(sd, DDSet.nBpp);
            else
                sd->bLost = 1;
        }
        // At 8 bits the palette is uploaded again from WorkPalette.
        if (DDSet.nBpp == 8 && lpDDPalette) lpDDPalette->SetEntries(0, 0, 256, WorkPalette);
        if (g_fontHooks.restore) g_fontHooks.restore();
    }
    return true;
}
