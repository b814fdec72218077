// A DirectDraw-7-like device that draws in software: cooperative level and
// display mode (recorded, the desktop is never changed), a primary surface
// with a flip chain or a clipper for a window, off-screen surfaces in video
// or system memory, 8/16/24/32-bit formats, Lock, Blt/BltFast with the source
// colour key and colour fills, an 8-bit palette, and lost surfaces (tests can
// make every video-memory surface lost). A windowed primary's copy that
// covers exactly the window's client area goes straight from the source to
// the window; the primary's own rows take those pixels only once something
// reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/frame.h"
#include "platform/gfx/gfx_types.h"
#include "platform/gfx/pixels.h"
#include "platform/gfx/unknown.h"

constexpr DWORD DDSCL_FULLSCREEN = 0x1, DDSCL_ALLOWREBOOT = 0x2, DDSCL_NORMAL = 0x8, DDSCL_EXCLUSIVE = 0x10;
constexpr DWORD DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                DDSD_BACKBUFFERCOUNT = 0x20, DDSD_LPSURFACE = 0x800, DDSD_PIXELFORMAT = 0x1000,
                DDSD_CKSRCBLT = 0x10000;
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4, DDSCAPS_COMPLEX = 0x8, DDSCAPS_FLIP = 0x10, DDSCAPS_FRONTBUFFER = 0x20,
                DDSCAPS_OFFSCREENPLAIN = 0x40, DDSCAPS_PALETTE = 0x100, DDSCAPS_PRIMARYSURFACE = 0x200,
                DDSCAPS_SYSTEMMEMORY = 0x800, DDSCAPS_VIDEOMEMORY = 0x4000, DDSCAPS_LOCALVIDMEM = 0x10000000;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20, DDPF_RGB = 0x40;
constexpr DWORD DDCKEY_SRCBLT = 0x8;
constexpr DWORD DDBLT_COLORFILL = 0x400, DDBLT_KEYSRC = 0x8000, DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0, DDBLTFAST_SRCCOLORKEY = 0x1, DDBLTFAST_WAIT = 0x10;
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDPCAPS_8BIT = 0x4, DDPCAPS_ALLOW256 = 0x40;

struct DDPIXELFORMAT {
    DWORD dwSize = sizeof(DDPIXELFORMAT);
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};

struct DDSCAPS2 {
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
    DWORD dwCaps3 = 0;
    DWORD dwCaps4 = 0;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSURFACEDESC2 {
    DWORD dwSize = sizeof(DDSURFACEDESC2);
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize = sizeof(DDBLTFX);
    DWORD dwFillColor = 0;
};

struct IID_t {
    int value;
};
inline constexpr IID_t IID_IDirectDraw7{7};

class IDirectDraw7;

class IDirectDrawPalette : public GfxUnknown {
public:
    HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries);
    HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
    const PALETTEENTRY* Entries() const { return entries_; }

private:
    friend class IDirectDraw7;
    IDirectDrawPalette(IDirectDraw7* owner, const PALETTEENTRY* entries);
    ~IDirectDrawPalette() override;
    IDirectDraw7* owner_;
    PALETTEENTRY entries_[256];
};

class IDirectDrawClipper : public GfxUnknown {
public:
    HRESULT SetHWnd(DWORD flags, HWND window);
    HRESULT GetHWnd(HWND* window);

private:
    friend class IDirectDraw7;
    explicit IDirectDrawClipper(IDirectDraw7* owner);
    ~IDirectDrawClipper() override;
    IDirectDraw7* owner_;
    HWND window_ = nullptr;
};

class IDirectDrawSurface7 : public GfxUnknown {
public:
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
    HRESULT Unlock(RECT* rect);
    HRESULT Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags);
    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface);
    HRESULT IsLost();
    HRESULT Restore();
    HRESULT SetPalette(IDirectDrawPalette* palette);
    HRESULT SetClipper(IDirectDrawClipper* clipper);
    HRESULT GetPixelFormat(DDPIXELFORMAT* format);
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);

    platform::gfx::PixelBuffer& Pixels() {
        if (held_) Settle();
        return pixels_;
    }
    DWORD Caps() const { return caps_; }
    // The palette the surface is shown with: its own, else the primary's.
    const PALETTEENTRY* Palette() const;
    bool HasSourceKey() const { return hasKey_; }

private:
    friend class IDirectDraw7;
    IDirectDrawSurface7(IDirectDraw7* owner, DWORD caps);
    ~IDirectDrawSurface7() override;
    void PresentIfPrimary();
    // A windowed primary: shows the source's rectangle sr in the window
    // without writing the rows when dr is the client area; false when it
    // is not (the copy is then the caller's).
    bool ShowDirect(const RECT& dr, IDirectDrawSurface7& src, const RECT& sr);
    // Writes a frame shown by ShowDirect into the rows.
    void Settle();

    IDirectDraw7* owner_;
    DWORD caps_;
    platform::gfx::PixelBuffer pixels_;
    bool locked_ = false;
    bool lost_ = false;
    bool hasKey_ = false;
    DDCOLORKEY key_;
    IDirectDrawPalette* palette_ = nullptr;
    IDirectDrawClipper* clipper_ = nullptr;
    std::vector<IDirectDrawSurface7*> chain_;  // back buffers of a primary flip chain
    std::uint64_t videoBytes_ = 0;
    // The frame the window shows of heldRect_, whose pixels the rows do
    // not hold yet.
    std::shared_ptr<const platform::Frame> held_;
    RECT heldRect_{};
};

class IDirectDraw7 : public GfxUnknown {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags);
    HRESULT RestoreDisplayMode();
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void* outer);
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer);
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer);
    HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free);
    HRESULT GetMonitorFrequency(DWORD* frequency);
    HRESULT FlipToGDISurface();

    // For tests and the platform.
    void LoseSurfaces();
    HWND Window() const { return window_; }
    DWORD CooperativeFlags() const { return coop_; }
    int ModeBpp() const { return modeBpp_; }
    D3DFORMAT DisplayFormat() const;
    IDirectDrawSurface7* PrimarySurface() const { return primary_; }
    int FlipToGdiCount() const { return flipToGdi_; }

private:
    friend HRESULT DirectDrawCreateEx(void*, void**, const IID_t&, void*);
    friend class IDirectDrawSurface7;
    IDirectDraw7() = default;
    ~IDirectDraw7() override;

    HWND window_ = nullptr;
    DWORD coop_ = 0;
    int modeWidth_ = 0, modeHeight_ = 0, modeBpp_ = 0;
    IDirectDrawSurface7* primary_ = nullptr;
    std::vector<IDirectDrawSurface7*> surfaces_;
    std::uint64_t videoUsed_ = 0;
    int flipToGdi_ = 0;
};

HRESULT DirectDrawCreateEx(void* guid, void** directDraw, const IID_t& iid, void* outer);

namespace platform::gfx {
// The DirectDraw object created last, or null.
IDirectDraw7* CurrentDirectDraw();
}  // namespace platform::gfx
