// A Direct3D-9-like device that draws in software: textures and render
// targets in the 16- and 32-bit formats, lockable surfaces, textured quads
// with texture stage 0 and alpha blending, Clear, Present to the window
// system, and device loss with Reset (tests can force a loss).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "platform/gfx/pixels.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/unknown.h"

using D3DPOOL = std::uint32_t;
constexpr D3DPOOL D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3;
using D3DRESOURCETYPE = std::uint32_t;
constexpr D3DRESOURCETYPE D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3, D3DRTYPE_VERTEXBUFFER = 6,
                          D3DRTYPE_INDEXBUFFER = 7;
using D3DDEVTYPE = std::uint32_t;
constexpr D3DDEVTYPE D3DDEVTYPE_HAL = 1;
using D3DMULTISAMPLE_TYPE = std::uint32_t;
constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_NONE = 0;
using D3DSWAPEFFECT = std::uint32_t;
constexpr D3DSWAPEFFECT D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3;
using D3DPRIMITIVETYPE = std::uint32_t;
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5;
using D3DBACKBUFFER_TYPE = std::uint32_t;
constexpr D3DBACKBUFFER_TYPE D3DBACKBUFFER_TYPE_MONO = 0;

constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1, D3DUSAGE_DEPTHSTENCIL = 0x2, D3DUSAGE_WRITEONLY = 0x8,
                D3DUSAGE_SOFTWAREPROCESSING = 0x10, D3DUSAGE_DONOTCLIP = 0x20, D3DUSAGE_POINTS = 0x40,
                D3DUSAGE_RTPATCHES = 0x80, D3DUSAGE_NPATCHES = 0x100, D3DUSAGE_DYNAMIC = 0x200,
                D3DUSAGE_AUTOGENMIPMAP = 0x400, D3DUSAGE_DMAP = 0x4000;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20, D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0, D3DPRESENT_INTERVAL_ONE = 1,
               D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DFVF_XYZRHW = 0x4, D3DFVF_DIFFUSE = 0x40, D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DLOCK_DISCARD = 0x2000, D3DLOCK_READONLY = 0x10;

constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2, D3DPTEXTURECAPS_SQUAREONLY = 0x20;
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000u;
constexpr DWORD D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD = 0x20;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

// Render states.
using D3DRENDERSTATETYPE = std::uint32_t;
constexpr D3DRENDERSTATETYPE D3DRS_ZENABLE = 7, D3DRS_SRCBLEND = 19, D3DRS_DESTBLEND = 20, D3DRS_CULLMODE = 22,
                             D3DRS_ALPHABLENDENABLE = 27, D3DRS_TEXTUREFACTOR = 60, D3DRS_COLORVERTEX = 141,
                             D3DRS_DIFFUSEMATERIALSOURCE = 145;
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DMCS_COLOR1 = 1;
constexpr DWORD D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4,
                D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6;
// Texture stage states.
using D3DTEXTURESTAGESTATETYPE = std::uint32_t;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLOROP = 1, D3DTSS_COLORARG1 = 2, D3DTSS_COLORARG2 = 3,
                                   D3DTSS_ALPHAOP = 4, D3DTSS_ALPHAARG1 = 5, D3DTSS_ALPHAARG2 = 6;
using D3DTEXTUREOP = std::uint32_t;
constexpr D3DTEXTUREOP D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
                       D3DTOP_MODULATE2X = 5, D3DTOP_MODULATE4X = 6, D3DTOP_ADD = 7, D3DTOP_ADDSIGNED = 8,
                       D3DTOP_SUBTRACT = 10, D3DTOP_BLENDFACTORALPHA = 14;
constexpr DWORD D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_TFACTOR = 3;
// Sampler states.
using D3DSAMPLERSTATETYPE = std::uint32_t;
constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSU = 1, D3DSAMP_ADDRESSV = 2, D3DSAMP_MAGFILTER = 5,
                              D3DSAMP_MINFILTER = 6;
constexpr DWORD D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2;

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    UINT Width = 0;
    UINT Height = 0;
};

struct D3DLOCKED_RECT {
    int Pitch = 0;
    void* pBits = nullptr;
};

struct D3DRECT {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth = 0;
    UINT BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    UINT BackBufferCount = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    D3DSWAPEFFECT SwapEffect = 0;
    HWND hDeviceWindow = nullptr;
    BOOL Windowed = FALSE;
    BOOL EnableAutoDepthStencil = FALSE;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    DWORD Flags = 0;
    UINT FullScreen_RefreshRateInHz = 0;
    UINT PresentationInterval = 0;
};

struct D3DCAPS9 {
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    UINT AdapterOrdinal = 0;
    DWORD Caps = 0;
    DWORD Caps2 = 0;
    DWORD Caps3 = 0;
    DWORD PresentationIntervals = 0;
    DWORD DevCaps = 0;
    DWORD TextureCaps = 0;
    DWORD MaxTextureWidth = 0;
    DWORD MaxTextureHeight = 0;
    DWORD MaxTextureBlendStages = 0;
    DWORD MaxSimultaneousTextures = 0;
    DWORD MaxPrimitiveCount = 0;
    DWORD MaxVertexIndex = 0;
    DWORD MaxStreams = 0;
};

struct D3DDISPLAYMODE {
    UINT Width = 0;
    UINT Height = 0;
    UINT RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512] = {};
    char Description[512] = {};
    char DeviceName[32] = {};
    std::int64_t DriverVersion = 0;
};

class IDirect3DDevice9;
class IDirect3DTexture9;

// Something the device created; default-pool resources must be released
// before the device can be reset.
class IDirect3DResource9 : public GfxUnknown {
public:
    IDirect3DDevice9* Device() const { return device_; }
    D3DPOOL Pool() const { return pool_; }

protected:
    // A counted resource holds a reference on its device and its memory;
    // texture levels and the back buffer belong to their owner instead.
    IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool, std::uint64_t bytes, bool counted);
    ~IDirect3DResource9() override;

private:
    IDirect3DDevice9* device_;
    D3DPOOL pool_;
    std::uint64_t bytes_;
    bool counted_;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    // A level of a texture counts its references on the texture.
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    // The pixels, with any clear of them the device holds back written first.
    platform::gfx::PixelBuffer& Pixels() {
        if (clearPending_) WriteClears();
        return pixels_;
    }
    bool Lockable() const;
    bool IsLocked() const { return locked_; }

private:
    friend class IDirect3DDevice9;
    friend class IDirect3DTexture9;
    IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, IDirect3DTexture9* container,
                      bool lockable, bool counted);
    void WriteClears();

    D3DSURFACE_DESC desc_;
    IDirect3DTexture9* container_;
    bool lockable_;
    bool locked_ = false;
    bool clearPending_ = false;
    platform::gfx::PixelBuffer pixels_;
};

class IDirect3DTexture9 : public IDirect3DResource9 {
public:
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    DWORD GetLevelCount() const { return 1; }

    IDirect3DSurface9* Level0() { return level_; }

private:
    friend class IDirect3DDevice9;
    friend class IDirect3DSurface9;
    IDirect3DTexture9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc);
    ~IDirect3DTexture9() override;

    IDirect3DSurface9* level_ = nullptr;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    const std::uint8_t* Data() const { return data_.get(); }
    UINT Size() const { return size_; }

private:
    friend class IDirect3DDevice9;
    IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, D3DPOOL pool);
    std::unique_ptr<std::uint8_t[]> data_;  // contents undefined until written, as on a card
    UINT size_;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    const std::uint8_t* Data() const { return data_.get(); }
    UINT Size() const { return size_; }

private:
    friend class IDirect3DDevice9;
    IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, D3DPOOL pool);
    std::unique_ptr<std::uint8_t[]> data_;
    UINT size_;
};

class IDirect3D9;

class IDirect3DDevice9 : public GfxUnknown {
public:
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT Present(const RECT* src, const RECT* dst, HWND window, const void* dirty);
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
    HRESULT GetDeviceCaps(D3DCAPS9* caps);
    UINT GetAvailableTextureMem();
    HRESULT SetDialogBoxMode(BOOL enable);

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                               HANDLE* shared);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** ib,
                              HANDLE* shared);

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination);
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destPoint);

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* ib);
    HRESULT SetFVF(DWORD fvf);

    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    // Indexed draws are quads: a strip of two triangles, or a list of
    // triangles in pairs (a, b, c) (c, b, d) naming the quad a, b, c, d.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount);

    // For tests and the platform: the device's state.
    void ForceLoss() { lost_ = true; }
    bool IsLost() const { return lost_; }
    DWORD BehaviorFlags() const { return behavior_; }
    const D3DPRESENT_PARAMETERS& Parameters() const { return params_; }
    DWORD RenderState(D3DRENDERSTATETYPE s) const { return s < 256 ? renderStates_[s] : 0; }
    DWORD SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE s) const {
        return sampler < 4 && s < 16 ? samplerStates_[sampler][s] : 0;
    }
    DWORD TextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s) const {
        return stage < 4 && s < 33 ? stageStates_[stage][s] : 0;
    }
    IDirect3DSurface9* CurrentRenderTarget() const { return renderTarget_; }
    int DrawCount() const { return draws_; }
    bool InScene() const { return inScene_; }
    bool DialogBoxMode() const { return dialogBoxMode_; }

    // Video memory bookkeeping of the resources.
    bool Reserve(std::uint64_t bytes);
    void Free(std::uint64_t bytes, D3DPOOL pool);
    void CountDefault(int delta) { defaultResources_ += delta; }
    // A resource that goes away is no longer drawn from or into.
    void Unbind(const IDirect3DResource9* resource);
    // Writes the clears held back (see clears_).
    void WriteClears();
    // How many cleared rectangles are held back, for tests.
    std::size_t HeldClears() const { return clearsLive_; }

private:
    friend class IDirect3D9;
    IDirect3DDevice9(HWND window, DWORD behavior, const D3DPRESENT_PARAMETERS& params);
    ~IDirect3DDevice9() override;
    bool CreateBackBuffer();
    HRESULT DrawQuadAt(const std::uint8_t* vertices);
    // The drawer set for the current state; false when it cannot draw.
    bool PrepareDrawer();
    // One quad (four vertices in strip order) with the prepared drawer.
    HRESULT DrawPrepared(const std::uint8_t* vertices);
    // Quads side by side in the stream with the prepared drawer.
    HRESULT DrawPreparedRun(const std::uint8_t* vertices, std::size_t quads);
    HRESULT DrawIndexedQuadList(int base, UINT startIndex, UINT count);
    // One quad with the prepared drawer, after the clears it touches.
    bool DrawOne(const platform::gfx::QuadVertex* v);
    void SettleClears(const platform::gfx::QuadVertex* v);
    void DropClear(std::size_t i);
    void WaitForRefresh();

    HWND window_;
    DWORD behavior_;
    D3DPRESENT_PARAMETERS params_;
    IDirect3DSurface9* backBuffer_ = nullptr;
    IDirect3DSurface9* renderTarget_ = nullptr;
    IDirect3DTexture9* textures_[4] = {};
    IDirect3DVertexBuffer9* stream_ = nullptr;
    UINT streamOffset_ = 0, streamStride_ = 0;
    IDirect3DIndexBuffer9* indices_ = nullptr;
    DWORD fvf_ = 0;
    DWORD renderStates_[256] = {};
    DWORD stageStates_[4][33] = {};
    DWORD samplerStates_[4][16] = {};
    bool inScene_ = false;
    bool lost_ = false;
    bool dialogBoxMode_ = false;
    int draws_ = 0;
    int defaultResources_ = 0;
    std::uint64_t videoUsed_ = 0;
    double nextRefresh_ = 0.0;
    // What the last draws' state asks, kept while the state stays.
    platform::gfx::QuadDrawer drawer_;
    // Clears of one surface in one colour not yet written: a quad that then
    // covers one whole with pixels of its own makes it unneeded. Anything
    // else that touches the surface (a draw it meets, a lock, a read, a
    // present) writes them first. clearRows_ counts per row the rectangles
    // held; clearsNext_ is where the next quad's rectangle usually is.
    IDirect3DSurface9* clearTarget_ = nullptr;
    std::uint32_t clearPixel_ = 0;
    std::vector<RECT> clears_;
    std::vector<int> clearRows_;
    std::size_t clearsLive_ = 0, clearsNext_ = 0;
};

class IDirect3D9 : public GfxUnknown {
public:
    UINT GetAdapterCount() { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id);
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device);

private:
    friend IDirect3D9* Direct3DCreate9(UINT sdk);
    IDirect3D9() = default;
};

// Null when the machine offers no Direct3D 9.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

namespace platform::gfx {
// The device created last (tests force losses on it), or null.
IDirect3DDevice9* CurrentDevice();
}  // namespace platform::gfx
