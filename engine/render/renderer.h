// The renderer's global state, the set-up and release of its two back ends
// (Direct3D 9 and DirectDraw 7), the virtual back buffer, the Direct3D frame
// end, the per-blit options and the recovery after a device loss.
#pragma once

#include <list>
#include <string>

#include "engine/render/channels.h"
#include "engine/render/surface.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/ddraw.h"

// Direct3D state; lpDTCon is set while Direct3D draws.
struct DTCONDATA {
    D3DFORMAT BackFormat = D3DFMT_UNKNOWN;
    D3DFORMAT TextureFormat = D3DFMT_UNKNOWN;
    D3DPRESENT_PARAMETERS Params;
    int nAdapter = 0;
    D3DDEVTYPE DevType = 0;
    D3DFORMAT ParamBackFormat = D3DFMT_UNKNOWN;
    D3DCAPS9 Caps;
    int bPow2 = 0;
    int bSquareOnly = 0;
    int bDynamic = 0;
    int bVirtual = 0;
    DDSURFACEDATA* lpRestTarget = nullptr;   // made the render target again after every draw
    int bCopyingVirtual = 0;
    RGBTRIPLE rgbTransmit;
    RGBTRIPLE FileTransmit;                  // transparent colour of bitmap files at 16 bits
    int nTextureClear = 0;
    int nTransmitColor = 0;                  // D3DCOLOR of the transmit colour
    WORD wClear_16 = 0;
    WORD wTransmit_16 = 0;
    int bInScene = 0;
    D3DCOLOR Diffuse = 0xFFFFFFFFu;
    D3DTEXTUREOP ColorOp = D3DTOP_MODULATE;
    D3DTEXTUREOP AlphaOp = D3DTOP_MODULATE;
    int nNextSurface = 0;
    int nNextFont = 0;
    std::string TextureErrorMessage;         // shown before the program stops on a texture failure
};

// DirectDraw state; lpDDCon is set while DirectDraw draws.
struct DDCONDATA {
    RGBTRIPLE Transmit;
    RGBTRIPLE FileTransmit;                  // 24/32-bit bitmap colour that becomes TransmitPixel at 16 bits
    int nNextFont = 0;
};

// Settings stored by DDInit.
struct DDSETTINGS {
    int bUseD3D = 0;
    HWND hWnd = nullptr;
    int nWidth = 0, nHeight = 0;
    int nBpp = 0, nBytesPerPixel = 0;
    int nWindowMode = 0;                     // 0 full screen, 1 window
    int nBackBufferMode = 0;                 // 1: one back buffer in the flip chain, else two
    int bVSync = 0;
    int nRefreshRate = 0;
    int bUseRefreshRate = 0;
    DDSURFACEDATA* lpSurfaces = nullptr;
    DDSURFACEPARAM* lpParams = nullptr;
    int nSurfaces = 0;
    int nReserved = 0;
    int bInitialized = 0;
    BYTE bReinit = 0;
    int nDesktopBpp = 0;
};

extern DDSETTINGS DDSet;
extern DTCONDATA* lpDTCon;
extern DDCONDATA* lpDDCon;
extern IDirect3D9* lpD3D;
extern IDirect3DDevice9* lpDevice;
extern IDirectDraw7* lpDD;
extern IDirectDrawClipper* lpDDClipper;
extern IDirectDrawPalette* lpDDPalette;
extern RECT ClientScreenRect;
extern DDSURFACEDATA BackBuffer, VirBackBuffer, WorkSD, Primary, FadeSD;
extern std::list<DDSURFACEDATA*> TextureList;

// Result codes of the DirectDraw set-up.
constexpr int CREATEEX_ERR = 1, SETCOOPLEVEL_ERR = 2, SETDISPLAYMODE_ERR = 3, GETATTACHEDSURFACE_ERR = 5,
              CREATEPALETTE_ERR = 6, SETPALETTE_ERR = 7, CLIPPER_ERR = 10, SETHWND_ERR = 11, SETCLIPPER_ERR = 12;

bool DDInit(int useD3D, HWND window, int width, int height, int bpp, int vsync, int windowMode, int backBufferMode,
            int refreshRate, int useRefreshRate, DDSURFACEDATA* surfaces, DDSURFACEPARAM* params, int count,
            int reserved);
int DDInitD3D(HWND window, int width, int height, int bpp, int backBufferMode);
int DDInitFullscreen(HWND window, int width, int height, int bpp, int backBufferMode);
int DDInitWindow(HWND window);
bool DDLogInitError(int code);
void DDSetDefaultStates();
void DDRelease();

void DDSetVirBackBuffer(int on);
int DDRedirectBackBuffer(DDSURFACEDATA*& sd);
void DDCopyVirBackBuffer(DDSURFACEDATA* back, DDSURFACEDATA* virtualBuffer);
int DDFlip(unsigned frameRate, int showRate, DDSURFACEDATA* sheet);
void DDResolveAlias(DDSURFACEDATA*& sd);

void DDSetDiffuse(D3DCOLOR color);
void DDResetDiffuse();
void DDSetColorOp(D3DTEXTUREOP op);
void DDResetColorOp();
void DDSetAlphaOp(D3DTEXTUREOP op);
void DDResetAlphaOp();

int DDRestoreSurface();
bool DDRestore();

// Hides the mouse cursor (its display count below zero) and shows it again.
void DDHideCursor();
void DDShowCursor();

// Creates a surface's four-vertex buffer (write-only, managed).
HRESULT DDCreateQuadBuffer(IDirect3DVertexBuffer9** vb);

namespace engine {

// What the fonts do around a device loss; the font library installs it.
struct FontLossHooks {
    void (*lostDevice)() = nullptr;  // tells every font's Direct3D objects of the loss
    void (*restore)() = nullptr;     // Font::Restore on every registered font
};
void SetFontLossHooks(const FontLossHooks& hooks);

// Installs the renderer's hooks into the core (message boxes in full screen,
// the Direct3D frame pacer) and into the window system's file dialogs.
// DDInit calls it.
void InstallRendererHooks();

// Back to the state at program start (tests): releases both back ends.
void ResetRendererForTest();

}  // namespace engine
