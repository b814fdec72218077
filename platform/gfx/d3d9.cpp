/*
 * Implements in software the part of the Direct3D 9 interfaces the program uses: the factory
 * object, a device, single-level textures, surfaces, and vertex and index buffers, all held as
 * pixel buffers or byte arrays in memory. Capabilities, video memory, reset blocking and injected
 * failures come from platform::gfx::Options and ShouldFail, so tests can steer each path. Counted
 * resources hold a reference on the device and charge its video memory, and every resource unbinds
 * itself on destruction so the device keeps no pointer to it. Clears are held as rectangles and
 * written only when a lock, present, differing clear or overlapping quad needs them, so a quad
 * covering a cleared rectangle can replace it. Drawing takes only 28-byte vertices grouped four to
 * a quad, handed to drawer_ once its pipeline matches the stage-0 state.
 */
#include "platform/gfx/d3d9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/display.h"
#include "platform/sys/clock.h"

namespace {

// The device last created by CreateDevice, cleared when that device is destroyed; CurrentDevice
// returns it.
IDirect3DDevice9* g_current = nullptr;

// Only these pools count against video memory; system memory costs nothing.
bool InVideoMemory(D3DPOOL pool) { return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED; }

bool SupportedTextureFormat(D3DFORMAT f) {
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
           f == D3DFMT_A1R5G5B5;
}

// Zero is not a power of two.
bool PowerOfTwo(UINT v) { return v && !(v & (v - 1)); }

// What the device offers: the values of a current card unless tests set others.
void FillCaps(D3DCAPS9* caps) {
    // Every field not set below stays zero.
    const auto& o = platform::gfx::Options();
    *caps = D3DCAPS9{};
    caps->Caps2 = o.caps2;
    caps->Caps3 = o.caps3;
    caps->TextureCaps = o.textureCaps;
    caps->MaxTextureWidth = o.maxTextureWidth;
    caps->MaxTextureHeight = o.maxTextureHeight;
    caps->MaxTextureBlendStages = 8;
    caps->MaxSimultaneousTextures = 8;
    caps->DevCaps = o.hardwareVertexProcessing ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFF;
    caps->MaxStreams = 16;
}

}  // namespace

// ---- resources ------------------------------------------------------------

IDirect3DResource9::IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool, std::uint64_t bytes, bool counted)
    : device_(device), pool_(pool), bytes_(bytes), counted_(counted) {
    // Uncounted resources, the texture level and the back buffer, neither hold the device nor
    // count as default-pool resources; their owner stands for them.
    if (!counted_) return;
    device_->AddRef();
    // Reset refuses while this count is above zero.
    if (pool_ == D3DPOOL_DEFAULT) device_->CountDefault(1);
}

IDirect3DResource9::~IDirect3DResource9() {
    // Runs for counted and uncounted resources alike, so the device drops every pointer to this
    // one before it goes.
    if (device_) device_->Unbind(this);
    if (!counted_) return;
    // Returns the bytes reserved at creation; since the texture level is uncounted, a texture's
    // bytes are freed once, by the texture.
    device_->Free(bytes_, pool_);
    if (pool_ == D3DPOOL_DEFAULT) device_->CountDefault(-1);
    device_->Release();
}

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc,
                                     IDirect3DTexture9* container, bool lockable, bool counted)
    : IDirect3DResource9(device, desc.Pool,
                         InVideoMemory(desc.Pool) ? std::uint64_t(desc.Width) * desc.Height *
                                                        platform::gfx::BytesPerPixel(desc.Format)
                                                  : 0,
                         counted),
      desc_(desc),
      container_(container),
      lockable_(lockable) {
    // Allocation can fail; creators check Bits() for null before handing the surface out.
    pixels_.Allocate(static_cast<int>(desc.Width), static_cast<int>(desc.Height), desc.Format);
}

// A texture level shares its texture's count, so holding the level keeps the texture alive.
ULONG IDirect3DSurface9::AddRef() { return container_ ? container_->AddRef() : GfxUnknown::AddRef(); }
ULONG IDirect3DSurface9::Release() { return container_ ? container_->Release() : GfxUnknown::Release(); }

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

bool IDirect3DSurface9::Lockable() const { return lockable_; }

// The device holds clears for one surface at a time, and a surface marked pending is that one.
void IDirect3DSurface9::WriteClears() {
    if (Device()) Device()->WriteClears();
    clearPending_ = false;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    // One lock at a time; render targets and default-pool textures without dynamic usage refuse
    // locking.
    if (!locked || locked_ || !lockable_ || !pixels_.Bits()) return D3DERR_INVALIDCALL;
    // Held clears are written first so the caller sees cleared pixels.
    if (clearPending_) WriteClears();
    if (platform::gfx::ShouldFail("LockRect")) return D3DERR_INVALIDCALL;
    std::uint8_t* bits = pixels_.Bits();
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > pixels_.Width() || rect->bottom > pixels_.Height() ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // The rectangle must be non-empty and inside the surface; pBits then points at its
        // top-left pixel, with the surface's full pitch.
        bits = pixels_.Row(rect->top) + rect->left * pixels_.Bpp();
    }
    locked->pBits = bits;
    locked->Pitch = pixels_.Pitch();
    locked_ = true;
    return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
    // Unlocking is bookkeeping only, since the caller wrote straight into the pixels.
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc)
    : IDirect3DResource9(device, desc.Pool,
                         InVideoMemory(desc.Pool) ? std::uint64_t(desc.Width) * desc.Height *
                                                        platform::gfx::BytesPerPixel(desc.Format)
                                                  : 0,
                         true) {
    // A texture has exactly one level, a surface it owns outright.
    D3DSURFACE_DESC level = desc;
    level.Type = D3DRTYPE_SURFACE;
    // Lockable in the managed and system-memory pools, in the default pool only with dynamic
    // usage, and never as a render target.
    bool lockable = desc.Pool != D3DPOOL_DEFAULT || (desc.Usage & D3DUSAGE_DYNAMIC);
    if (desc.Usage & D3DUSAGE_RENDERTARGET) lockable = false;
    // Uncounted, and with the texture as container so its AddRef and Release go to the texture.
    level_ = new IDirect3DSurface9(device, level, this, lockable, false);
}

IDirect3DTexture9::~IDirect3DTexture9() {
    // The level is owned here; its references were the texture's.
    level_->container_ = nullptr;
    level_->GfxUnknown::Release();
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (level != 0 || !surface) return D3DERR_INVALIDCALL;
    // The reference goes to the texture, which is where the surface's Release sends it back.
    AddRef();
    *surface = level_;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level_->GetDesc(desc);
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level_->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level_->UnlockRect();
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, D3DPOOL pool)
    : IDirect3DResource9(device, pool, 0, true), data_(new std::uint8_t[length]), size_(length) {}

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
    // Written so nothing overflows: offset inside the buffer and size no larger than what is left
    // after it. A size of 0 passes.
    if (!data || offset > size_ || size > size_ - offset) return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("VertexBuffer::Lock")) return D3DERR_INVALIDCALL;
    *data = data_.get() + offset;
    return D3D_OK;
}

// Lock hands out the buffer itself, so unlocking has nothing to copy.
HRESULT IDirect3DVertexBuffer9::Unlock() { return D3D_OK; }

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, D3DPOOL pool)
    : IDirect3DResource9(device, pool, 0, true), data_(new std::uint8_t[length]), size_(length) {}

HRESULT IDirect3DIndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
    if (!data || offset > size_ || size > size_ - offset) return D3DERR_INVALIDCALL;
    *data = data_.get() + offset;
    return D3D_OK;
}

HRESULT IDirect3DIndexBuffer9::Unlock() { return D3D_OK; }

// ---- device ---------------------------------------------------------------

IDirect3DDevice9::IDirect3DDevice9(HWND window, DWORD behavior, const D3DPRESENT_PARAMETERS& params)
    : window_(window), behavior_(behavior), params_(params) {
    // Starting states: depth on, blending one and zero, the cull mode and texture factor shown;
    // stage 0 modulates colour and selects the first alpha argument, later stages are disabled;
    // every sampler wraps with point filtering.
    renderStates_[D3DRS_ZENABLE] = 1;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRS_CULLMODE] = 3;
    renderStates_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    for (auto& st : stageStates_) {
        st[D3DTSS_COLOROP] = D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    }
    stageStates_[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    stageStates_[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    for (auto& s : samplerStates_) {
        s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    }
}

IDirect3DDevice9::~IDirect3DDevice9() {
    // Only the back buffer is released here; counted resources each hold a reference on the
    // device, so none outlives it.
    if (g_current == this) g_current = nullptr;
    if (backBuffer_) backBuffer_->GfxUnknown::Release();
}

// Called from every resource's destructor. Losing the held clear target drops its pending clears,
// since its pixels are about to go.
void IDirect3DDevice9::Unbind(const IDirect3DResource9* resource) {
    if (clearTarget_ && static_cast<const IDirect3DResource9*>(clearTarget_) == resource) {
        clearTarget_ = nullptr;
        clears_.clear();
        clearsLive_ = clearsNext_ = 0;
    }
    if (renderTarget_ && static_cast<const IDirect3DResource9*>(renderTarget_) == resource) renderTarget_ = nullptr;
    for (auto& t : textures_)
        if (t && static_cast<const IDirect3DResource9*>(t) == resource) t = nullptr;
    if (stream_ && static_cast<const IDirect3DResource9*>(stream_) == resource) stream_ = nullptr;
    if (indices_ && static_cast<const IDirect3DResource9*>(indices_) == resource) indices_ = nullptr;
}

bool IDirect3DDevice9::CreateBackBuffer() {
    // A zero width or height comes from the client area of the device window, or of the focus
    // window when there is none.
    if (params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) {
        RECT r{};
        platform::gfx::ClientRectOnScreen(params_.hDeviceWindow ? params_.hDeviceWindow : window_, &r);
        if (params_.BackBufferWidth == 0) params_.BackBufferWidth = static_cast<UINT>(r.right - r.left);
        if (params_.BackBufferHeight == 0) params_.BackBufferHeight = static_cast<UINT>(r.bottom - r.top);
    }
    D3DSURFACE_DESC desc;
    desc.Format = params_.BackBufferFormat;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.Width = params_.BackBufferWidth;
    desc.Height = params_.BackBufferHeight;
    // Uncounted, so it neither holds the device nor blocks Reset; the device owns its one
    // reference.
    backBuffer_ = new IDirect3DSurface9(this, desc, nullptr,
                                        (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, false);
    // A null Bits() means the pixel allocation failed.
    if (!backBuffer_->pixels_.Bits()) {
        backBuffer_->GfxUnknown::Release();
        backBuffer_ = nullptr;
        return false;
    }
    renderTarget_ = backBuffer_;
    return true;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
    // A lost device reports lost while resets are blocked, and ready for reset otherwise.
    if (!lost_) return D3D_OK;
    return platform::gfx::Options().direct3DResetBlocked ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    // A blocked reset leaves everything as it was, still lost.
    if (lost_ && platform::gfx::Options().direct3DResetBlocked) return D3DERR_DEVICELOST;
    // Every default-pool resource and every outside reference to the back
    // buffer must be gone.
    if (defaultResources_ > 0 || (backBuffer_ && backBuffer_->RefCount() > 1) || platform::gfx::ShouldFail("Reset")) {
        lost_ = true;
        return D3DERR_INVALIDCALL;
    }
    // Every binding is dropped; render, stage and sampler states are kept.
    if (backBuffer_) backBuffer_->GfxUnknown::Release();
    backBuffer_ = nullptr;
    renderTarget_ = nullptr;
    for (auto& t : textures_) t = nullptr;
    stream_ = nullptr;
    indices_ = nullptr;
    params_ = *params;
    inScene_ = false;
    // On failure lost_ keeps its earlier value and there is no back buffer, so Present then fails.
    if (!CreateBackBuffer()) return D3DERR_OUTOFVIDEOMEMORY;
    *params = params_;
    lost_ = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND window, const void*) {
    if (lost_) return D3DERR_DEVICELOST;
    if (platform::gfx::ShouldFail("Present")) return D3DERR_INVALIDCALL;
    if (!backBuffer_) return D3DERR_INVALIDCALL;
    HWND target = window ? window : (params_.hDeviceWindow ? params_.hDeviceWindow : window_);
    // Clears held for the back buffer are written so the frame shows them.
    if (clearTarget_ == backBuffer_) WriteClears();
    platform::gfx::PresentFrame(target, backBuffer_->pixels_, nullptr, nullptr);
    // Every interval other than immediate paces the call to the display's refresh.
    if (params_.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) WaitForRefresh();
    return D3D_OK;
}

// Presentation with vertical sync returns at the display's next refresh.
void IDirect3DDevice9::WaitForRefresh() {
    // Example: 60 Hz gives a period of 16.67 ms. nextRefresh_ is the next due refresh; a caller
    // more than a period late restarts the schedule at now, so a stall is not followed by a burst
    // of immediate returns.
    const int rate = platform::gfx::Desktop().refreshRate > 0 ? platform::gfx::Desktop().refreshRate : 60;
    const double period = 1000.0 / rate;
    const double now = static_cast<double>(timeGetTime());
    if (nextRefresh_ == 0.0 || now - nextRefresh_ > period) nextRefresh_ = now;
    // Rounded up to whole milliseconds so the wait does not end early.
    if (now < nextRefresh_) Sleep(static_cast<DWORD>(nextRefresh_ - now + 0.999));
    nextRefresh_ += period;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** s) {
    if (swapChain != 0 || index != 0 || !s || !backBuffer_) return D3DERR_INVALIDCALL;
    // The reference is the back buffer's own, which Reset counts as an outside one.
    backBuffer_->GfxUnknown::AddRef();
    *s = backBuffer_;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    FillCaps(caps);
    return D3D_OK;
}

UINT IDirect3DDevice9::GetAvailableTextureMem() {
    std::uint64_t total = platform::gfx::Options().videoMemoryBytes;
    // Clamped to zero and to the largest UINT.
    std::uint64_t left = total > videoUsed_ ? total - videoUsed_ : 0;
    return left > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<UINT>(left);
}

HRESULT IDirect3DDevice9::SetDialogBoxMode(BOOL enable) {
    if (platform::gfx::ShouldFail("SetDialogBoxMode")) return D3DERR_INVALIDCALL;
    dialogBoxMode_ = enable != 0;
    return D3D_OK;
}

// Fails without reserving when the total would pass the configured video memory.
bool IDirect3DDevice9::Reserve(std::uint64_t bytes) {
    if (videoUsed_ + bytes > platform::gfx::Options().videoMemoryBytes) return false;
    videoUsed_ += bytes;
    return true;
}

void IDirect3DDevice9::Free(std::uint64_t bytes, D3DPOOL pool) {
    // Never drops below zero.
    if (InVideoMemory(pool)) videoUsed_ -= std::min(bytes, videoUsed_);
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const auto& o = platform::gfx::Options();
    // Levels 0 and 1 both give a single level; any more is refused.
    if (width == 0 || height == 0 || levels > 1 || !SupportedTextureFormat(format)) return D3DERR_INVALIDCALL;
    if (width > o.maxTextureWidth || height > o.maxTextureHeight) return D3DERR_INVALIDCALL;
    // The power-of-two and square-only limits apply only when the configured caps set them.
    if ((o.textureCaps & D3DPTEXTURECAPS_POW2) && (!PowerOfTwo(width) || !PowerOfTwo(height)))
        return D3DERR_INVALIDCALL;
    if ((o.textureCaps & D3DPTEXTURECAPS_SQUAREONLY) && width != height) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    const std::uint64_t bytes = std::uint64_t(width) * height * platform::gfx::BytesPerPixel(format);
    // Reserved before the texture exists; the texture returns the bytes when destroyed, including
    // by the Release just below.
    if (InVideoMemory(pool) && (platform::gfx::ShouldFail("OutOfVideoMemory") || !Reserve(bytes)))
        return D3DERR_OUTOFVIDEOMEMORY;
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Type = D3DRTYPE_TEXTURE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    auto* t = new IDirect3DTexture9(this, desc);
    if (!t->Level0()->Pixels().Bits()) {
        // Releasing destroys the texture, which frees the reserved bytes.
        t->Release();
        return E_OUTOFMEMORY;
    }
    *texture = t;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, HANDLE*) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Managed offscreen surfaces are refused.
    if (width == 0 || height == 0 || !SupportedTextureFormat(format) || pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("CreateOffscreenPlainSurface")) return E_OUTOFMEMORY;
    const std::uint64_t bytes = std::uint64_t(width) * height * platform::gfx::BytesPerPixel(format);
    if (InVideoMemory(pool) && !Reserve(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    // Counted, unlike a texture level, so it holds the device and is charged for itself.
    auto* s = new IDirect3DSurface9(this, desc, nullptr, true, true);
    if (!s->Pixels().Bits()) {
        s->Release();
        return E_OUTOFMEMORY;
    }
    *surface = s;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                                             HANDLE*) {
    if (!vb || length == 0) return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("CreateVertexBuffer")) return D3DERR_OUTOFVIDEOMEMORY;
    *vb = new IDirect3DVertexBuffer9(this, length, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** ib, HANDLE*) {
    // Only 16-bit indices are accepted, matching the two-byte reads in the indexed draws.
    if (!ib || length == 0 || format != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("CreateIndexBuffer")) return D3DERR_OUTOFVIDEOMEMORY;
    *ib = new IDirect3DIndexBuffer9(this, length, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC d;
    surface->GetDesc(&d);
    // Only default-pool render targets: the back buffer or the level of a render-target texture.
    if (!(d.Usage & D3DUSAGE_RENDERTARGET) || d.Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("SetRenderTarget")) return D3DERR_INVALIDCALL;
    // No reference is taken; Unbind clears the pointer when the surface is destroyed.
    renderTarget_ = surface;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* rt, IDirect3DSurface9* dst) {
    if (!rt || !dst) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC a, b;
    rt->GetDesc(&a);
    dst->GetDesc(&b);
    // Render target and system-memory copy must agree in size and format; rt's whole buffer is
    // then copied.
    if (!(a.Usage & D3DUSAGE_RENDERTARGET) || b.Pool != D3DPOOL_SYSTEMMEM || a.Format != b.Format ||
        a.Width != b.Width || a.Height != b.Height)
        return D3DERR_INVALIDCALL;
    if (lost_) return D3DERR_DEVICELOST;
    if (platform::gfx::ShouldFail("GetRenderTargetData")) return D3DERR_INVALIDCALL;
    std::memcpy(dst->Pixels().Bits(), rt->Pixels().Bits(), rt->Pixels().Bytes());
    return D3D_OK;
}

HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                                        const POINT* at) {
    if (!src || !dst) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC a, b;
    src->GetDesc(&a);
    dst->GetDesc(&b);
    if (a.Pool != D3DPOOL_SYSTEMMEM || b.Pool != D3DPOOL_DEFAULT || a.Format != b.Format) return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("UpdateSurface")) return D3DERR_INVALIDCALL;
    // No rectangle means the whole source, no point the destination's top-left corner.
    RECT r = srcRect ? *srcRect : RECT{0, 0, static_cast<LONG>(a.Width), static_cast<LONG>(a.Height)};
    POINT p = at ? *at : POINT{0, 0};
    // Both the source rectangle and its copy at p must lie inside their surfaces.
    if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(a.Width) || r.bottom > static_cast<LONG>(a.Height) ||
        p.x < 0 || p.y < 0 || p.x + (r.right - r.left) > static_cast<LONG>(b.Width) ||
        p.y + (r.bottom - r.top) > static_cast<LONG>(b.Height))
        return D3DERR_INVALIDCALL;
    platform::gfx::CopyRect(dst->Pixels(), p.x, p.y, src->Pixels(), r, false, 0);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // Render states live in a fixed table of 256; any higher state is refused rather than stored.
    if (state >= 256) return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= 256 || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Four stages of 33 states each; PrepareDrawer reads only stage 0.
    if (stage >= 4 || type >= 33) return D3DERR_INVALIDCALL;
    stageStates_[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Four samplers of 16 states each; PrepareDrawer reads only sampler 0's addressing.
    if (sampler >= 4 || type >= 16) return D3DERR_INVALIDCALL;
    samplerStates_[sampler][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    if (stage >= 4) return D3DERR_INVALIDCALL;
    // No reference is taken; Unbind clears the slot when the texture is destroyed.
    textures_[stage] = texture;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    // Offset and stride are only checked when drawing, which needs a stride of 28.
    stream_ = vb;
    streamOffset_ = offset;
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* ib) {
    indices_ = ib;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
    // Scenes do not nest, and the draw calls refuse to run outside one.
    if (inScene_) return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("BeginScene")) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// Only the target is cleared; depth and stencil values are ignored.
HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
    if (!renderTarget_) return D3DERR_INVALIDCALL;
    // A lost device, or a clear without the target flag, succeeds and changes nothing.
    if (lost_ || !(flags & D3DCLEAR_TARGET)) return D3D_OK;
    auto& px = renderTarget_->pixels_;
    const std::uint32_t pixel = platform::gfx::FromArgb(px.Format(), color);
    // Held clears all share one target and one pixel value, so a clear that differs writes them
    // out first.
    if (clearTarget_ && (clearTarget_ != renderTarget_ || clearPixel_ != pixel)) WriteClears();
    // Held back while few enough and while nobody holds the pixels locked.
    constexpr std::size_t kMostHeld = 4096;
    // A locked target is filled at once, since its holder is writing the pixels directly. A count
    // of 0 still adds one rectangle toward the limit.
    const bool hold = !renderTarget_->locked_ && clears_.size() + std::max<DWORD>(count, 1) <= kMostHeld;
    if (!hold) WriteClears();
    auto add = [&](RECT r) {
        // Rectangles clipped to nothing are skipped.
        if (!platform::gfx::ClipToBuffer(px, r)) return;
        if (!hold) {
            platform::gfx::FillRect(px, r, pixel);
            return;
        }
        // clearRows_ counts held rectangles per row of the target, letting SettleClears tell
        // quickly whether a quad's rows meet any clear.
        if (clearRows_.size() != static_cast<std::size_t>(px.Height())) clearRows_.assign(px.Height(), 0);
        for (LONG y = r.top; y < r.bottom; ++y) ++clearRows_[y];
        clears_.push_back(r);
        ++clearsLive_;
        clearTarget_ = renderTarget_;
        clearPixel_ = pixel;
        renderTarget_->clearPending_ = true;
    };
    // No rectangles means the whole target.
    if (count == 0 || !rects) {
        add(RECT{0, 0, px.Width(), px.Height()});
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) add(RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
    return D3D_OK;
}

void IDirect3DDevice9::WriteClears() {
    IDirect3DSurface9* target = clearTarget_;
    if (!target) return;
    for (const RECT& r : clears_)
        if (r.left < r.right) platform::gfx::FillRect(target->pixels_, r, clearPixel_);
    for (const RECT& r : clears_)
        for (LONG y = r.top; y < r.bottom && r.left < r.right; ++y) --clearRows_[y];
    clears_.clear();
    clearsLive_ = clearsNext_ = 0;
    clearTarget_ = nullptr;
    target->clearPending_ = false;
}

// Drops clear i by collapsing it to zero width, so the other indices stay valid.
void IDirect3DDevice9::DropClear(std::size_t i) {
    RECT& r = clears_[i];
    for (LONG y = r.top; y < r.bottom; ++y) --clearRows_[y];
    r.right = r.left;
    --clearsLive_;
}

// Before a quad is drawn into the surface whose clears are held: those it
// covers whole are dropped, and when it meets another, or may leave some of
// its pixels as they are, all are written.
void IDirect3DDevice9::SettleClears(const platform::gfx::QuadVertex* v) {
    RECT q;
    // When Covers gives no box, the quad cannot replace a clear and all are written before it
    // draws.
    if (!drawer_.Covers(v, q)) {
        WriteClears();
        return;
    }
    // An empty box changes no pixels, so the held clears stay.
    if (q.left >= q.right || q.top >= q.bottom) return;
    auto inside = [&](const RECT& r) {
        return r.left < r.right && r.left >= q.left && r.right <= q.right && r.top >= q.top && r.bottom <= q.bottom;
    };
    // Clears and quads usually come in the same order.
    while (clearsNext_ < clears_.size() && clears_[clearsNext_].left >= clears_[clearsNext_].right) ++clearsNext_;
    if (clearsNext_ < clears_.size() && inside(clears_[clearsNext_])) DropClear(clearsNext_++);
    bool rows = false;
    // Only when some row of the box has a held clear is the whole list searched.
    for (LONG y = q.top; y < q.bottom && !rows; ++y) rows = clearRows_[y] != 0;
    if (rows) {
        // Clears wholly inside are dropped first; any left that still overlap the box would be
        // painted over in part, so all are written to keep their order.
        for (std::size_t i = 0; i < clears_.size(); ++i)
            if (inside(clears_[i])) DropClear(i);
        for (const RECT& r : clears_)
            if (r.left < r.right && r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom) {
                WriteClears();
                return;
            }
    }
    // Once every clear is dropped, WriteClears resets the list and the target's pending flag.
    if (clearsLive_ == 0) WriteClears();
}

bool IDirect3DDevice9::DrawOne(const platform::gfx::QuadVertex* v) {
    // Clears held for another surface are left alone.
    if (clearTarget_ && clearTarget_ == renderTarget_) SettleClears(v);
    return drawer_.Draw(v);
}

bool IDirect3DDevice9::PrepareDrawer() {
    platform::gfx::PixelPipeline p;
    // The pipeline is built from stage 0 and sampler 0 alone.
    const DWORD* st = stageStates_[0];
    p.colorOp = st[D3DTSS_COLOROP];
    p.colorArg1 = st[D3DTSS_COLORARG1];
    p.colorArg2 = st[D3DTSS_COLORARG2];
    p.alphaOp = st[D3DTSS_ALPHAOP];
    p.alphaArg1 = st[D3DTSS_ALPHAARG1];
    p.alphaArg2 = st[D3DTSS_ALPHAARG2];
    p.textureFactor = renderStates_[D3DRS_TEXTUREFACTOR];
    p.blend = renderStates_[D3DRS_ALPHABLENDENABLE] != 0;
    p.srcBlend = renderStates_[D3DRS_SRCBLEND];
    p.destBlend = renderStates_[D3DRS_DESTBLEND];
    p.wrapU = samplerStates_[0][D3DSAMP_ADDRESSU] == D3DTADDRESS_WRAP;
    p.wrapV = samplerStates_[0][D3DSAMP_ADDRESSV] == D3DTADDRESS_WRAP;
    const platform::gfx::PixelBuffer* tex = nullptr;
    if (textures_[0]) {
        // A system-memory texture cannot be drawn from, and the draw fails.
        if (textures_[0]->Pool() == D3DPOOL_SYSTEMMEM) return false;
        tex = &textures_[0]->Level0()->Pixels();
    }
    // The target's held clears wait for the quads (DrawOne).
    platform::gfx::PixelBuffer& target = renderTarget_->pixels_;
    // Prepare runs only when target, texture or pipeline differ from the last draw.
    if (!drawer_.Matches(target, tex, p)) drawer_.Prepare(target, tex, p);
    return true;
}

HRESULT IDirect3DDevice9::DrawPrepared(const std::uint8_t* vertices) {
    platform::gfx::QuadVertex v[4];
    // Copied so the caller's bytes need no alignment.
    std::memcpy(v, vertices, sizeof v);
    ++draws_;
    return DrawOne(v) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::DrawPreparedRun(const std::uint8_t* vertices, std::size_t quads) {
    // The stride checks and the 28-byte steps in the draw calls rely on this size.
    static_assert(sizeof(platform::gfx::QuadVertex) == 28);
    // A stream offset that leaves the vertices unaligned: copied one by one.
    if (reinterpret_cast<std::uintptr_t>(vertices) % alignof(platform::gfx::QuadVertex) != 0) {
        for (std::size_t q = 0; q < quads; ++q)
            if (const HRESULT hr = DrawPrepared(vertices + 4 * 28 * q); FAILED(hr)) return hr;
        return D3D_OK;
    }
    // Aligned: the quads are drawn in place, four vertices each, stopping at the first failure.
    const auto* v = reinterpret_cast<const platform::gfx::QuadVertex*>(vertices);
    for (std::size_t q = 0; q < quads; ++q) {
        ++draws_;
        if (!DrawOne(v + 4 * q)) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawQuadAt(const std::uint8_t* vertices) {
    // Prepares for each quad, so states changed between draw calls are picked up.
    if (!PrepareDrawer()) return D3DERR_INVALIDCALL;
    return DrawPrepared(vertices);
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) {
    // Only strips of 28-byte vertices; each pair of triangles is one quad of four vertices, the
    // next starting two vertices on. Example: count 4 draws quads at start and start + 2; count 3
    // draws only the first.
    if (!inScene_ || !renderTarget_ || !stream_ || type != D3DPT_TRIANGLESTRIP || streamStride_ != 28)
        return D3DERR_INVALIDCALL;
    // A lost device accepts draws and draws nothing.
    if (lost_) return D3D_OK;
    for (UINT q = 0; q + 2 <= count; q += 2) {
        std::size_t at = streamOffset_ + std::size_t(start + q) * streamStride_;
        // Each quad's four vertices must lie inside the buffer.
        if (at + 4 * 28 > stream_->Size()) return D3DERR_INVALIDCALL;
        HRESULT hr = DrawQuadAt(stream_->Data() + at);
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int base, UINT, UINT, UINT startIndex,
                                               UINT count) {
    if (!inScene_ || !renderTarget_ || !stream_ || !indices_ || streamStride_ != 28) return D3DERR_INVALIDCALL;
    // Triangle lists go to DrawIndexedQuadList; a strip must be exactly one quad of two triangles.
    if (type == D3DPT_TRIANGLELIST) return DrawIndexedQuadList(base, startIndex, count);
    if (type != D3DPT_TRIANGLESTRIP || count != 2) return D3DERR_INVALIDCALL;
    if (lost_) return D3D_OK;
    if ((std::size_t(startIndex) + 4) * 2 > indices_->Size()) return D3DERR_INVALIDCALL;
    const std::uint8_t* first = indices_->Data() + startIndex * 2;
    // base is added to each little-endian 16-bit index.
    const long long index0 = base + (first[0] | first[1] << 8);
    // Four indices that follow on name four vertices side by side in the stream.
    bool consecutive = index0 >= 0;
    for (int k = 1; k < 4 && consecutive; ++k)
        consecutive = (first[2 * k] | first[2 * k + 1] << 8) == (first[0] | first[1] << 8) + k;
    // Example: indices 8, 9, 10, 11 with base 0 draw straight from vertex 8; any other four are
    // gathered one by one into quad.
    if (consecutive) {
        const std::size_t at = streamOffset_ + static_cast<std::size_t>(index0) * streamStride_;
        if (at + 4 * 28 > stream_->Size()) return D3DERR_INVALIDCALL;
        return DrawQuadAt(stream_->Data() + at);
    }
    std::uint8_t quad[4 * 28];
    for (int k = 0; k < 4; ++k) {
        const std::uint8_t* ip = indices_->Data() + (startIndex + k) * 2;
        long long index = base + (ip[0] | ip[1] << 8);
        std::size_t at = streamOffset_ + static_cast<std::size_t>(index) * streamStride_;
        if (index < 0 || at + 28 > stream_->Size()) return D3DERR_INVALIDCALL;
        std::memcpy(quad + k * 28, stream_->Data() + at, 28);
    }
    return DrawQuadAt(quad);
}

// Triangles in pairs (a, b, c) (c, b, d), each pair the quad a, b, c, d in
// strip order. The whole list is checked before anything is drawn.
HRESULT IDirect3DDevice9::DrawIndexedQuadList(int base, UINT startIndex, UINT count) {
    // Zero or an odd number of triangles is refused.
    if (count == 0 || count % 2 != 0) return D3DERR_INVALIDCALL;
    const std::size_t quads = count / 2;
    if ((std::size_t(startIndex) + 6 * quads) * 2 > indices_->Size()) return D3DERR_INVALIDCALL;
    const std::uint8_t* ip = indices_->Data() + std::size_t(startIndex) * 2;
    auto index = [&](std::size_t i) { return static_cast<long long>(base) + (ip[2 * i] | ip[2 * i + 1] << 8); };
    // Whole 28-byte vertices available after the stream offset.
    const std::size_t vertices = (stream_->Size() >= streamOffset_ ? stream_->Size() - streamOffset_ : 0) / 28;
    // Whether quad q names vertices 4q, 4q + 1, ... from the first one on.
    const long long first = index(0);
    bool straight = true;
    for (std::size_t q = 0; q < quads; ++q) {
        const std::size_t i = 6 * q;
        // Each pair must share its middle edge as (a, b, c) then (c, b, d). Example: 0 1 2 2 1 3.
        if (index(i + 3) != index(i + 2) || index(i + 4) != index(i + 1)) return D3DERR_INVALIDCALL;
        for (std::size_t k : {i, i + 1, i + 2, i + 5})
            if (index(k) < 0 || static_cast<std::size_t>(index(k)) >= vertices) return D3DERR_INVALIDCALL;
        const long long a = first + 4 * static_cast<long long>(q);
        // Example: with first index 4, two quads read 4 5 6 6 5 7 and 8 9 10 10 9 11, which lets
        // the whole list be drawn from the stream in one run.
        straight = straight && index(i) == a && index(i + 1) == a + 1 && index(i + 2) == a + 2 && index(i + 5) == a + 3;
    }
    // Checked after validation, so even a lost device refuses a bad list.
    if (lost_) return D3D_OK;
    if (!PrepareDrawer()) return D3DERR_INVALIDCALL;
    const std::uint8_t* data = stream_->Data() + streamOffset_;
    if (straight) return DrawPreparedRun(data + static_cast<std::size_t>(first) * 28, quads);
    for (std::size_t q = 0; q < quads; ++q) {
        const std::size_t i = 6 * q;
        const long long a = index(i);
        HRESULT hr;
        // A quad whose four vertices follow on is drawn in place; any other is gathered into a
        // local copy.
        if (index(i + 1) == a + 1 && index(i + 2) == a + 2 && index(i + 5) == a + 3) {
            hr = DrawPrepared(data + static_cast<std::size_t>(a) * 28);
        } else {
            std::uint8_t quad[4 * 28];
            int k = 0;
            for (std::size_t at : {i, i + 1, i + 2, i + 5})
                std::memcpy(quad + 28 * k++, data + static_cast<std::size_t>(index(at)) * 28, 28);
            hr = DrawPrepared(quad);
        }
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}

// ---- Direct3D object ------------------------------------------------------

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) {
    // Fixed identity strings, and only adapter 0 exists.
    if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
    *id = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(id->Driver, sizeof id->Driver, "tessaly_gfx");
    std::snprintf(id->Description, sizeof id->Description, "Tessaly software renderer");
    std::snprintf(id->DeviceName, sizeof id->DeviceName, "DISPLAY1");
    id->DriverVersion = 1;
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    const auto& d = platform::gfx::Desktop();
    mode->Width = static_cast<UINT>(d.width);
    mode->Height = static_cast<UINT>(d.height);
    mode->RefreshRate = static_cast<UINT>(d.refreshRate);
    // A depth of 16 is reported as 5-6-5, any other as 32 bits without alpha.
    mode->Format = d.depth == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
    if (platform::gfx::ShouldFail("GetDeviceCaps")) return D3DERR_NOTAVAILABLE;
    FillCaps(caps);
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE rtype,
                                      D3DFORMAT format) {
    // The adapter format argument is ignored; only resource type, format and usage are checked.
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (rtype != D3DRTYPE_SURFACE && rtype != D3DRTYPE_TEXTURE) return D3DERR_INVALIDCALL;
    if (!SupportedTextureFormat(format)) return D3DERR_NOTAVAILABLE;
    // Usages that do not apply to surfaces and textures are invalid; depth-stencil, displacement
    // maps and automatic mipmaps are unavailable; dynamic usage is for textures only.
    if (usage & (D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS |
                 D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES))
        return D3DERR_INVALIDCALL;
    if (usage & (D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DMAP | D3DUSAGE_AUTOGENMIPMAP)) return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DYNAMIC) && rtype != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
    if (!device || !params || adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    *device = nullptr;
    const auto& o = platform::gfx::Options();
    if ((behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) && !o.hardwareVertexProcessing) return D3DERR_NOTAVAILABLE;
    if (platform::gfx::ShouldFail("CreateDevice")) return D3DERR_NOTAVAILABLE;
    // A back buffer with alpha is refused even though textures may use that format.
    if (!SupportedTextureFormat(params->BackBufferFormat) || params->BackBufferFormat == D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    // Fullscreen is never entered; the request is only recorded as text in Record().
    if (!params->Windowed) {
        char text[96];
        std::snprintf(text, sizeof text, "Direct3D fullscreen %ux%u@%u", params->BackBufferWidth,
                      params->BackBufferHeight, params->FullScreen_RefreshRateInHz);
        platform::gfx::Record().requests.push_back(text);
    }
    auto* d = new IDirect3DDevice9(focus, behavior, *params);
    if (!d->CreateBackBuffer()) {
        // Releasing destroys the device, which has no back buffer to free.
        d->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *params = d->params_;
    g_current = d;
    *device = d;
    return D3D_OK;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // Null for any other SDK version or when the options turn Direct3D off.
    if (sdkVersion != D3D_SDK_VERSION || !platform::gfx::Options().direct3DAvailable) return nullptr;
    return new IDirect3D9();
}

namespace platform::gfx {
IDirect3DDevice9* CurrentDevice() { return g_current; }
}  // namespace platform::gfx
