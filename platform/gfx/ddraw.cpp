/*
 * Emulates the DirectDraw 7 objects on top of in-memory pixel buffers. The DirectDraw object
 * creates surfaces, palettes and clippers, each of which holds a reference to it, and it tracks
 * every live surface, the primary and how much emulated video memory is charged. Surfaces draw
 * into their PixelBuffer through Lock, Blt, BltFast and Flip, and PresentIfPrimary pushes any
 * change to the primary to the window. A blit that exactly covers the clipped window may instead
 * be shown straight from its source, holding the returned frame until Settle writes it into the
 * primary's pixels. LoseSurfaces marks surfaces lost until Restore clears them.
 */
#include "platform/gfx/ddraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/display.h"

namespace {

// The most recently created DirectDraw object, returned by CurrentDirectDraw and cleared when that
// object is destroyed.
IDirectDraw7* g_current = nullptr;

// True only for a non-empty rectangle lying wholly within the buffer; right and bottom are
// exclusive.
bool Inside(const RECT& r, const platform::gfx::PixelBuffer& b) {
    return r.left >= 0 && r.top >= 0 && r.right <= b.Width() && r.bottom <= b.Height() && r.left < r.right &&
           r.top < r.bottom;
}

// Builds a pixel format description from the buffer format. An 8-bit palette format reports no
// channel masks.
void DescribeFormat(D3DFORMAT f, DDPIXELFORMAT* pf) {
    *pf = DDPIXELFORMAT{};
    pf->dwRGBBitCount = static_cast<DWORD>(platform::gfx::BytesPerPixel(f) * 8);
    if (f == D3DFMT_P8) {
        pf->dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
        return;
    }
    pf->dwFlags = DDPF_RGB;
    platform::gfx::ChannelMasks m = platform::gfx::MasksOf(f);
    pf->dwRBitMask = m.red;
    pf->dwGBitMask = m.green;
    pf->dwBBitMask = m.blue;
    pf->dwRGBAlphaBitMask = m.alpha;
}

}  // namespace

// ---- palette and clipper --------------------------------------------------

IDirectDrawPalette::IDirectDrawPalette(IDirectDraw7* owner, const PALETTEENTRY* entries) : owner_(owner) {
    owner_->AddRef();
    // A null table gives 256 zeroed entries.
    for (int i = 0; i < 256; ++i) entries_[i] = entries ? entries[i] : PALETTEENTRY{};
}

IDirectDrawPalette::~IDirectDrawPalette() { owner_->Release(); }

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
    // Comparing count against 256 - start rather than start + count avoids unsigned wraparound.
    // For example, start 250 with count 10 is rejected.
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy(entries_ + start, entries_ + start + count, entries);
    return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy(entries, entries + count, entries_ + start);
    return DD_OK;
}

IDirectDrawClipper::IDirectDrawClipper(IDirectDraw7* owner) : owner_(owner) { owner_->AddRef(); }
IDirectDrawClipper::~IDirectDrawClipper() { owner_->Release(); }

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window) {
    if (platform::gfx::ShouldFail("SetHWnd")) return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* window) {
    if (!window) return DDERR_INVALIDPARAMS;
    *window = window_;
    return DD_OK;
}

// ---- surfaces -------------------------------------------------------------

IDirectDrawSurface7::IDirectDrawSurface7(IDirectDraw7* owner, DWORD caps) : owner_(owner), caps_(caps) {
    owner_->AddRef();
    // Registering in the owner's list lets LoseSurfaces reach every live surface.
    owner_->surfaces_.push_back(this);
}

IDirectDrawSurface7::~IDirectDrawSurface7() {
    for (auto* s : chain_) s->Release();
    SafeRelease(palette_);
    SafeRelease(clipper_);
    auto& list = owner_->surfaces_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (owner_->primary_ == this) owner_->primary_ = nullptr;
    // The min stops the owner's counter from wrapping below zero. Surfaces held in system memory
    // have videoBytes_ of 0.
    owner_->videoUsed_ -= std::min(videoBytes_, owner_->videoUsed_);
    // Released last because owner_ is still used by the lines above.
    owner_->Release();
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) {
    if (!desc) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (locked_) return DDERR_SURFACEBUSY;
    if (platform::gfx::ShouldFail("Surface::Lock")) return DDERR_SURFACEBUSY;
    // Settles first so the caller sees any held frame in the bits.
    Settle();
    std::uint8_t* bits = pixels_.Bits();
    if (rect) {
        if (!Inside(*rect, pixels_)) return DDERR_INVALIDRECT;
        // With a rect, the pointer addresses its top-left pixel, while the pitch stays the full
        // row width.
        bits = pixels_.Row(rect->top) + rect->left * pixels_.Bpp();
    }
    // GetSurfaceDesc resets the whole description, so the pointer and its flag are set after it.
    GetSurfaceDesc(desc);
    desc->lpSurface = bits;
    desc->dwFlags |= DDSD_LPSURFACE;
    // While locked, Blt and BltFast return busy for this surface as either target or source.
    locked_ = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*) {
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    // Presents after the caller's direct writes, so a locked primary updates the window only on
    // unlock.
    PresentIfPrimary();
    return DD_OK;
}

void IDirectDrawSurface7::PresentIfPrimary() {
    if (!(caps_ & DDSCAPS_PRIMARYSURFACE)) return;
    Settle();
    const PALETTEENTRY* pal = palette_ ? palette_->Entries() : nullptr;
    // With a clipper the frame goes to the clipper window's client area on screen; otherwise the
    // whole buffer goes to the cooperative-level window.
    if (clipper_) {
        HWND w = nullptr;
        clipper_->GetHWnd(&w);
        RECT r{};
        platform::gfx::ClientRectOnScreen(w, &r);
        platform::gfx::PresentFrame(w, pixels_, &r, pal);
    } else {
        platform::gfx::PresentFrame(owner_->window_, pixels_, nullptr, pal);
    }
}

// held_ is a frame that ShowDirect presented straight from a source without copying it here. This
// writes it into pixels_ at heldRect_'s corner, so every path that reads or changes the pixels
// calls this first.
void IDirectDrawSurface7::Settle() {
    if (!held_) return;
    const std::shared_ptr<const platform::Frame> frame = std::move(held_);
    held_.reset();
    platform::gfx::WriteFrame(pixels_, heldRect_.left, heldRect_.top, *frame);
}

// Shows the source straight to the window instead of copying, but only when it would give the same
// picture. The conditions are an unkeyed same-size blit into the clipped primary, in matching
// non-palette formats, whose destination equals the window's client rect on screen. Returning
// false makes Blt copy instead.
bool IDirectDrawSurface7::ShowDirect(const RECT& dr, IDirectDrawSurface7& src, const RECT& sr) {
    if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || !clipper_ || &src == this) return false;
    // 8-bit frames are shown through the palette and cannot be written back.
    const D3DFORMAT format = pixels_.Format();
    if (format == D3DFMT_P8 || src.pixels_.Format() != format) return false;
    if (dr.right - dr.left != sr.right - sr.left || dr.bottom - dr.top != sr.bottom - sr.top || !Inside(dr, pixels_))
        return false;
    HWND window = nullptr;
    clipper_->GetHWnd(&window);
    RECT client{};
    if (!platform::gfx::ClientRectOnScreen(window, &client) || client.left != dr.left || client.top != dr.top ||
        client.right != dr.right || client.bottom != dr.bottom)
        return false;
    // A frame held for another rectangle keeps what it shows outside this one.
    if (held_ && (heldRect_.left != dr.left || heldRect_.top != dr.top || heldRect_.right != dr.right ||
                  heldRect_.bottom != dr.bottom))
        Settle();
    // A frame held for this same rectangle is fully covered by the new one, so it is dropped
    // without writing it back.
    held_.reset();
    held_ = platform::gfx::PresentFrame(window, src.pixels_, &sr, nullptr);
    heldRect_ = dr;
    return true;
}

HRESULT IDirectDrawSurface7::Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
    if (lost_ || (src && src->lost_)) return DDERR_SURFACELOST;
    if (locked_ || (src && src->locked_)) return DDERR_SURFACEBUSY;
    RECT dr = dstRect ? *dstRect : RECT{0, 0, pixels_.Width(), pixels_.Height()};
    // A colour fill ignores any source and uses only fx's fill colour.
    if (flags & DDBLT_COLORFILL) {
        if (!fx) return DDERR_INVALIDPARAMS;
        Settle();
        platform::gfx::FillRect(pixels_, dr, fx->dwFillColor);
        PresentIfPrimary();
        return DD_OK;
    }
    if (!src) return DDERR_INVALIDPARAMS;
    RECT sr = srcRect ? *srcRect : RECT{0, 0, src->pixels_.Width(), src->pixels_.Height()};
    if (!Inside(sr, src->pixels_)) return DDERR_INVALIDRECT;
    // With a clipper, the destination may reach outside the buffer. Such a rectangle always takes
    // the StretchRect path, because CopyRect is used only when dr is inside.
    if (dr.left >= dr.right || dr.top >= dr.bottom) return DDERR_INVALIDRECT;
    if (!clipper_ && !Inside(dr, pixels_)) return DDERR_INVALIDRECT;
    // Unlike BltFast, asking for a key from a source without one is not an error; the blit simply
    // runs unkeyed.
    const bool keyed = (flags & DDBLT_KEYSRC) && src->hasKey_;
    const std::uint32_t key = src->key_.dwColorSpaceLowValue;
    if (!keyed && ShowDirect(dr, *src, sr)) return DD_OK;
    Settle();
    src->Settle();
    // Equal sizes copy directly. For example, a 640x480 source into a 320x240 destination is
    // stretched instead.
    if (dr.right - dr.left == sr.right - sr.left && dr.bottom - dr.top == sr.bottom - sr.top && Inside(dr, pixels_))
        platform::gfx::CopyRect(pixels_, dr.left, dr.top, src->pixels_, sr, keyed, key);
    else
        platform::gfx::StretchRect(pixels_, dr, src->pixels_, sr, keyed, key);
    PresentIfPrimary();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags) {
    if (!src) return DDERR_INVALIDPARAMS;
    if (lost_ || src->lost_) return DDERR_SURFACELOST;
    if (locked_ || src->locked_) return DDERR_SURFACEBUSY;
    // Clipped surfaces are refused here.
    if (clipper_) return DDERR_INVALIDPARAMS;
    RECT sr = srcRect ? *srcRect : RECT{0, 0, src->pixels_.Width(), src->pixels_.Height()};
    if (!Inside(sr, src->pixels_)) return DDERR_INVALIDRECT;
    // The destination takes the source's size at x, y. For example, x 10, y 20 with source
    // 0,0,32,16 gives 10,20,42,36.
    RECT dr{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (sr.right - sr.left),
            static_cast<LONG>(y) + (sr.bottom - sr.top)};
    if (!Inside(dr, pixels_)) return DDERR_INVALIDRECT;
    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0;
    if (keyed && !src->hasKey_) return DDERR_NOCOLORKEY;
    Settle();
    src->Settle();
    platform::gfx::CopyRect(pixels_, dr.left, dr.top, src->pixels_, sr, keyed, src->key_.dwColorSpaceLowValue);
    PresentIfPrimary();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7*, DWORD) {
    if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || chain_.empty()) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    // Settling first puts a held frame into the old front buffer before it moves into the chain.
    // Only a primary can hold one, since ShowDirect requires that cap.
    Settle();
    // The front buffer takes the first back buffer's pixels; the buffers rotate.
    platform::gfx::PixelBuffer front = std::move(pixels_);
    pixels_ = std::move(chain_[0]->pixels_);
    // Only pixel buffers move, so the surface objects keep their identities. With chain [B1, B2],
    // the front gets B1's pixels, B1 gets B2's and B2 gets the old front's.
    for (std::size_t i = 0; i + 1 < chain_.size(); ++i) chain_[i]->pixels_ = std::move(chain_[i + 1]->pixels_);
    chain_.back()->pixels_ = std::move(front);
    PresentIfPrimary();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (platform::gfx::ShouldFail("SetColorKey")) return DDERR_INVALIDPARAMS;
    // Passing a null key removes the key.
    if (!key) {
        hasKey_ = false;
        return DD_OK;
    }
    key_ = *key;
    hasKey_ = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
    if (!hasKey_) return DDERR_NOCOLORKEY;
    *key = key_;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) {
    if (!caps || !surface) return DDERR_INVALIDPARAMS;
    if (platform::gfx::ShouldFail("GetAttachedSurface")) return DDERR_NOTFOUND;
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || chain_.empty()) return DDERR_NOTFOUND;
    // Only the first back buffer is returned, with a reference the caller must release.
    chain_[0]->AddRef();
    *surface = chain_[0];
    return DD_OK;
}

// A surface without its own palette uses the primary's palette, if there is one.
const PALETTEENTRY* IDirectDrawSurface7::Palette() const {
    if (palette_) return palette_->Entries();
    IDirectDrawSurface7* primary = owner_->primary_;
    return primary && primary->palette_ ? primary->palette_->Entries() : nullptr;
}

HRESULT IDirectDrawSurface7::IsLost() { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface7::Restore() {
    if (!lost_) return DD_OK;
    lost_ = false;
    // Restoring does not keep contents: a held frame is discarded and the pixels are zeroed. Back
    // buffers are restored along with the primary.
    held_.reset();
    std::memset(pixels_.Bits(), 0, pixels_.Bytes());
    for (auto* s : chain_) s->Restore();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette) {
    if (platform::gfx::ShouldFail("SetPalette")) return DDERR_INVALIDPARAMS;
    // The AddRef comes before the release, so setting the palette already in use does not free it.
    if (palette) palette->AddRef();
    SafeRelease(palette_);
    palette_ = palette;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* clipper) {
    if (platform::gfx::ShouldFail("SetClipper")) return DDERR_INVALIDPARAMS;
    // Same order as SetPalette, so re-setting the current clipper keeps it alive.
    if (clipper) clipper->AddRef();
    SafeRelease(clipper_);
    clipper_ = clipper;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format) {
    if (!format) return DDERR_INVALIDPARAMS;
    DescribeFormat(pixels_.Format(), format);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc) return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC2{};
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(pixels_.Width());
    desc->dwHeight = static_cast<DWORD>(pixels_.Height());
    desc->lPitch = pixels_.Pitch();
    // The back buffer count is the chain length, which only a flipping primary has.
    desc->dwBackBufferCount = static_cast<DWORD>(chain_.size());
    desc->ddsCaps.dwCaps = caps_;
    if (hasKey_) {
        desc->dwFlags |= DDSD_CKSRCBLT;
        desc->ddckCKSrcBlt = key_;
    }
    DescribeFormat(pixels_.Format(), &desc->ddpfPixelFormat);
    return DD_OK;
}

// ---- DirectDraw object ----------------------------------------------------

IDirectDraw7::~IDirectDraw7() {
    if (g_current == this) g_current = nullptr;
}

D3DFORMAT IDirectDraw7::DisplayFormat() const {
    // A mode set through SetDisplayMode overrides the desktop depth. Unlisted depths, such as 32,
    // map to X8R8G8B8.
    int bpp = modeBpp_ ? modeBpp_ : platform::gfx::Desktop().depth;
    switch (bpp) {
    case 8: return D3DFMT_P8;
    case 16: return platform::gfx::Options().sixteenBitGreenBits == 5 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    case 24: return D3DFMT_R8G8B8;
    default: return D3DFMT_X8R8G8B8;
    }
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags) {
    if (platform::gfx::ShouldFail("SetCooperativeLevel")) return DDERR_INVALIDPARAMS;
    // Exclusive mode requires fullscreen.
    if ((flags & DDSCL_EXCLUSIVE) && !(flags & DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
    window_ = window;
    coop_ = flags;
    if (flags & DDSCL_EXCLUSIVE) platform::gfx::Record().requests.push_back("DirectDraw exclusive fullscreen");
    return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD) {
    // The mode is only stored. It shapes primaries and formats of surfaces created later, not
    // existing buffers.
    if (!(coop_ & DDSCL_EXCLUSIVE)) return DDERR_WRONGMODE;
    // A nonzero refresh rate has its own failure check, tested before the general one.
    if (refreshRate != 0 && platform::gfx::ShouldFail("SetDisplayModeRefresh")) return DDERR_INVALIDPARAMS;
    if (platform::gfx::ShouldFail("SetDisplayMode")) return DDERR_INVALIDPARAMS;
    if (width == 0 || height == 0 || (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) return DDERR_INVALIDPARAMS;
    char text[96];
    std::snprintf(text, sizeof text, "SetDisplayMode %ux%ux%u@%u", width, height, bpp, refreshRate);
    platform::gfx::Record().requests.push_back(text);
    modeWidth_ = static_cast<int>(width);
    modeHeight_ = static_cast<int>(height);
    modeBpp_ = static_cast<int>(bpp);
    return DD_OK;
}

HRESULT IDirectDraw7::RestoreDisplayMode() {
    // Zeros make DisplayFormat and CreateSurface fall back to the desktop values.
    modeWidth_ = modeHeight_ = modeBpp_ = 0;
    return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void*) {
    if (!desc || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    const D3DFORMAT format = DisplayFormat();
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // Only one primary may exist at a time; the destructor clears primary_ to allow another.
        if (primary_ || platform::gfx::ShouldFail("CreatePrimary")) return DDERR_INVALIDPARAMS;
        const bool exclusive = (coop_ & DDSCL_EXCLUSIVE) != 0;
        // The display mode sets the size only in exclusive mode and only once a mode is set;
        // otherwise the desktop size is used.
        int w = exclusive && modeWidth_ ? modeWidth_ : platform::gfx::Desktop().width;
        int h = exclusive && modeHeight_ ? modeHeight_ : platform::gfx::Desktop().height;
        DWORD backs = (caps & DDSCAPS_FLIP) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT) ? desc->dwBackBufferCount : 0;
        // A flipping primary needs exclusive mode and a back buffer count of at least 1.
        if ((caps & DDSCAPS_FLIP) && (!exclusive || backs == 0)) return DDERR_INVALIDPARAMS;
        // Primaries and back buffers are marked as video memory but never charged against
        // videoUsed_.
        auto* p = new IDirectDrawSurface7(this, caps | DDSCAPS_VIDEOMEMORY | (backs ? DDSCAPS_FRONTBUFFER : 0));
        if (!p->pixels_.Allocate(w, h, format)) {
            p->Release();
            return DDERR_OUTOFMEMORY;
        }
        for (DWORD i = 0; i < backs; ++i) {
            auto* b = new IDirectDrawSurface7(this, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                                                        DDSCAPS_VIDEOMEMORY);
            b->pixels_.Allocate(w, h, format);
            p->chain_.push_back(b);
        }
        primary_ = p;
        *surface = p;
        return DD_OK;
    }
    if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 ||
        desc->dwHeight == 0)
        return DDERR_INVALIDPARAMS;
    const bool system = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
    const bool video = (caps & DDSCAPS_VIDEOMEMORY) != 0;
    // The size is computed in 64 bits so large sizes cannot wrap. For example, 640x480 at 2 bytes
    // gives 614400, and formats reporting 0 bytes count as 1.
    const std::uint64_t bytes =
        std::uint64_t(desc->dwWidth) * desc->dwHeight * std::max(1, platform::gfx::BytesPerPixel(format));
    bool inVideo = !system;
    if (inVideo && (platform::gfx::ShouldFail("OutOfVideoMemory") ||
                    videoUsed_ + bytes > platform::gfx::Options().videoMemoryBytes)) {
        // An explicit video or plain offscreen request fails when video memory runs out. Other
        // requests fall back to system memory.
        if (video || (caps & DDSCAPS_OFFSCREENPLAIN)) return DDERR_OUTOFVIDEOMEMORY;
        inVideo = false;
    }
    if (platform::gfx::ShouldFail(system ? "CreateSystemSurface" : "CreateSurface")) return DDERR_OUTOFMEMORY;
    // The memory caps given by the caller are replaced by where the surface actually ended up.
    auto* s = new IDirectDrawSurface7(this, (caps & ~(DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY)) |
                                                (inVideo ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY));
    if (!s->pixels_.Allocate(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), format)) {
        s->Release();
        return DDERR_OUTOFMEMORY;
    }
    // Charged only after allocation succeeds; the destructor refunds it.
    if (inVideo) {
        s->videoBytes_ = bytes;
        videoUsed_ += bytes;
    }
    *surface = s;
    return DD_OK;
}

HRESULT IDirectDraw7::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void*) {
    // Only 8-bit palettes are accepted.
    if (!palette || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
    if (platform::gfx::ShouldFail("CreatePalette")) return DDERR_OUTOFMEMORY;
    *palette = new IDirectDrawPalette(this, entries);
    return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** clipper, void*) {
    if (!clipper) return DDERR_INVALIDPARAMS;
    if (platform::gfx::ShouldFail("CreateClipper")) return DDERR_OUTOFMEMORY;
    *clipper = new IDirectDrawClipper(this);
    return DD_OK;
}

HRESULT IDirectDraw7::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
    std::uint64_t all = platform::gfx::Options().videoMemoryBytes;
    std::uint64_t left = all > videoUsed_ ? all - videoUsed_ : 0;
    // Both values are clamped to 32 bits for the DWORD outputs.
    if (total) *total = static_cast<DWORD>(std::min<std::uint64_t>(all, 0xFFFFFFFFu));
    if (free) *free = static_cast<DWORD>(std::min<std::uint64_t>(left, 0xFFFFFFFFu));
    return DD_OK;
}

HRESULT IDirectDraw7::GetMonitorFrequency(DWORD* frequency) {
    if (!frequency) return DDERR_INVALIDPARAMS;
    *frequency = static_cast<DWORD>(platform::gfx::Desktop().refreshRate);
    return DD_OK;
}

HRESULT IDirectDraw7::FlipToGDISurface() {
    if (platform::gfx::ShouldFail("FlipToGDISurface")) return DDERR_GENERIC;
    // Only counts the calls; nothing is drawn.
    ++flipToGdi_;
    return DD_OK;
}

void IDirectDraw7::LoseSurfaces() {
    // Surfaces in system memory are left alone and keep their contents.
    for (auto* s : surfaces_)
        if (s->caps_ & (DDSCAPS_VIDEOMEMORY | DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER)) s->lost_ = true;
}

// Only the IDirectDraw7 interface id is accepted. Each new object replaces the current one
// reported by CurrentDirectDraw.
HRESULT DirectDrawCreateEx(void*, void** directDraw, const IID_t& iid, void*) {
    if (!directDraw || iid.value != IID_IDirectDraw7.value) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (platform::gfx::ShouldFail("DirectDrawCreateEx")) return DDERR_GENERIC;
    auto* dd = new IDirectDraw7();
    g_current = dd;
    *directDraw = dd;
    return DD_OK;
}

namespace platform::gfx {
IDirectDraw7* CurrentDirectDraw() { return g_current; }
}  // namespace platform::gfx
