/*
 * Implements the texture helpers on top of the device. D3DXCheckTextureRequirements fits a
 * requested size to the device's texture caps. Both creation functions pass their sizes through it
 * and then create a texture with a single level. The file loader decodes a bitmap and copies it
 * pixel by pixel into that level, converting ARGB to the texture's format and applying an optional
 * colour key.
 */
#include "platform/gfx/d3dx9.h"

#include <algorithm>

#include "platform/gfx/bitmap_file.h"
#include "platform/gfx/display.h"

namespace {

// Doubles from 1 until it reaches v, so 300 gives 512, 256 stays 256 and 0 gives 1. The cap at
// 0x80000000 stops the shift from overflowing to 0 for values above it.
UINT NextPowerOfTwo(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

}  // namespace

HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* levels, DWORD,
                                     D3DFORMAT*, D3DPOOL) {
    if (!device) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    UINT w = width && *width && *width != D3DX_DEFAULT ? *width : 256;
    UINT h = height && *height && *height != D3DX_DEFAULT ? *height : 256;
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        w = NextPowerOfTwo(w);
        h = NextPowerOfTwo(h);
    }
    // Taking the larger side before clamping keeps either side from shrinking below the request.
    // For example, 300x100 becomes 512x128 under POW2, then 512x512 here.
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);
    w = std::min<UINT>(w, caps.MaxTextureWidth);
    h = std::min<UINT>(h, caps.MaxTextureHeight);
    // The width and height limits are clamped separately, so a square texture must take the
    // smaller result. With limits 256x512, the 512x512 above becomes 256x512 and then 256x256.
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::min(w, h);
    if (width) *width = w;
    if (height) *height = h;
    // The usage, format and pool are left unchanged, and one mip level is always reported.
    if (levels) *levels = 1;
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    // The result is not checked because the only failure, a null device, is excluded above. The
    // requested level count is dropped.
    D3DXCheckTextureRequirements(device, &width, &height, nullptr, usage, &format, pool);
    return device->CreateTexture(width, height, 1, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height, UINT,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey,
                                     void*, PALETTEENTRY*, IDirect3DTexture9** texture) {
    if (!device || !texture || !file) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    platform::gfx::BitmapImage image;
    if (!platform::gfx::LoadBitmapFile(file, image)) return D3DXERR_INVALIDDATA;
    if (width == 0 || width == D3DX_DEFAULT) width = static_cast<UINT>(image.width);
    if (height == 0 || height == D3DX_DEFAULT) height = static_cast<UINT>(image.height);
    D3DXCheckTextureRequirements(device, &width, &height, nullptr, usage, &format, pool);
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(width, height, 1, usage, format, pool, &t, nullptr);
    // On failure *texture is left null, as it was set above.
    if (FAILED(hr)) return hr;
    platform::gfx::PixelBuffer& px = t->Level0()->Pixels();
    // Only the overlap is copied. Rounding can make the texture larger than the picture, or the
    // device maximum can crop the picture.
    const int w = std::min<int>(image.width, px.Width()), h = std::min<int>(image.height, px.Height());
    // A key whose alpha byte is zero turns keying off. Otherwise a pixel is replaced only when its
    // full 32-bit ARGB value equals colorKey.
    const bool keyed = (colorKey >> 24) != 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = image.Argb(x, y);
            if (keyed && c == colorKey) c = 0;
            px.Set(x, y, platform::gfx::FromArgb(format, c));
        }
    }
    *texture = t;
    return D3D_OK;
}
