/*
 * Gives the CPU access to surface pixels under either back end and builds pixel-level helpers on
 * top of it. cSurfaceLock::Lock picks the Direct3D surface, its system-memory twin for render
 * targets, or the DirectDraw surface. It records the pitch in pixels and a size clipped to the
 * surface record. Unlock, which the destructor also runs, undoes only a lock that succeeded. The
 * palette reader and the DirectDraw fade work through such locks using the channel layout in
 * SurfaceChannels, while the tint goes through the Direct3D pipeline instead of the pixels.
 */
#include "engine/render/pixel_access.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/blit.h"
#include "engine/render/renderer.h"
#include "platform/gfx/raster.h"
#include "platform/sys/files.h"

// Any earlier lock is released first, so one object can be reused for another surface. m_lpSD is
// set only at the very end, so on every failure path Unlock later has nothing to undo.
bool cSurfaceLock::Lock(DDSURFACEDATA* sd, bool substitute) {
    Unlock();
    if (!sd) return false;
    if (lpDTCon && substitute) {
        // Alias and virtual back buffer are followed only under Direct3D, since DirectDraw has
        // neither.
        DDResolveAlias(sd);
        DDRedirectBackBuffer(sd);
    }
    // The depth comes from DDSet.nBpp, not from the surface's own format. A depth below 8 gives 0
    // bytes per pixel, and Lock fails here before anything is locked.
    m_nBpp = DDSet.nBpp;
    m_nBytes = DDSet.nBpp / 8;
    m_lpPixels = nullptr;
    if (m_nBytes <= 0) return false;
    int pitchBytes = 0;
    int width = 0, height = 0;
    if (lpDTCon) {
        DTDATA* dt = sd->lpDT;
        if (!dt) return false;
        D3DLOCKED_RECT lock;
        // A render target other than the back buffer is copied from video memory into its
        // system-memory twin, and that twin is locked; Unlock copies the twin back. The back
        // buffer itself is locked in place, which works because DDInitD3D asks for a lockable back
        // buffer.
        if (dt->bRenderTarget && sd != &BackBuffer) {
            if (!lpDevice || FAILED(lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface))) {
                EcLog("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
                return false;
            }
            if (FAILED(dt->lpSystemSurface->LockRect(&lock, nullptr, 0))) {
                EcLog("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
                return false;
            }
            D3DSURFACE_DESC d;
            dt->lpSystemSurface->GetDesc(&d);
            width = static_cast<int>(d.Width);
            height = static_cast<int>(d.Height);
        } else {
            if (!dt->lpSurface) return false;
            if (FAILED(dt->lpSurface->LockRect(&lock, nullptr, 0))) {
                DebugErrBoxF("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
                return false;
            }
            D3DSURFACE_DESC d;
            dt->lpSurface->GetDesc(&d);
            width = static_cast<int>(d.Width);
            height = static_cast<int>(d.Height);
        }
        m_lpPixels = lock.pBits;
        pitchBytes = lock.Pitch;
    } else {
        DDSURFACEDESC2 desc;
        void* bits = nullptr;
        if (!DDLock(sd, &desc, &bits, DDSet.nBpp) || !bits) return false;
        m_lpPixels = bits;
        pitchBytes = desc.lPitch;
        width = static_cast<int>(desc.dwWidth);
        height = static_cast<int>(desc.dwHeight);
    }
    m_lpSD = sd;
    // Pitch turns from bytes into pixels: 2560 bytes at 4 bytes per pixel gives 640. This matches
    // the [row * Pitch() + column] indexing of Bits16 and Bits32.
    m_nPitch = pitchBytes / m_nBytes;
    // Width and height are the smaller of the locked memory and the record's nWidth/nHeight, so
    // the padding of a larger texture is never addressed.
    m_nWidth = std::min(width, sd->nWidth);
    m_nHeight = std::min(height, sd->nHeight);
    return true;
}

// Clearing m_lpSD before unlocking makes a second call, and the destructor after it, do nothing.
void cSurfaceLock::Unlock() {
    if (!m_lpSD) return;
    DDSURFACEDATA* sd = m_lpSD;
    m_lpSD = nullptr;
    m_lpPixels = nullptr;
    if (lpDTCon && sd->lpDT) {
        DTDATA* dt = sd->lpDT;
        // Which object is unlocked mirrors the choice made in Lock: the back buffer's own surface,
        // the system twin of a render target, or the plain surface.
        if (sd == &BackBuffer) {
            if (FAILED(dt->lpSurface->UnlockRect())) EcLog("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
        } else if (dt->bRenderTarget) {
            if (FAILED(dt->lpSystemSurface->UnlockRect())) {
                EcLog("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
            } else if (FAILED(lpDevice->UpdateSurface(dt->lpSystemSurface, nullptr, dt->lpSurface, nullptr))) {
                DebugErrBoxF(
                    "FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, "
                    "NULL)");
            }
        } else if (dt->lpSurface) {
            if (FAILED(dt->lpSurface->UnlockRect())) EcLog("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
        }
    } else if (sd->lpDD && sd->lpDD->lpSurface) {
        sd->lpDD->lpSurface->Unlock(nullptr);
    }
}

void DDGetChannelShift(CHANNELDATA& c) {
    // Only under DirectDraw with a primary surface; otherwise the fields are left as they are.
    if (lpDTCon || !Primary.lpDD || !Primary.lpDD->lpSurface) return;
    DDPIXELFORMAT pf;
    pf.dwSize = 32;
    Primary.lpDD->lpSurface->GetPixelFormat(&pf);
    // For each mask, the zero bits below the lowest set bit are counted into shift, and max
    // becomes the mask moved down by that count. A 565 red mask 0xF800 gives shift 11 and max 31.
    // shift is incremented from its current value, so it must start at 0. An empty mask leaves max
    // unchanged.
    auto scan = [&](DWORD mask, int& shift, int& max) {
        for (DWORD i = 0; i < pf.dwRGBBitCount && i < 32; ++i) {
            if (!(mask >> i & 1)) {
                ++shift;
                continue;
            }
            max = static_cast<int>(mask >> i);
            break;
        }
    };
    scan(pf.dwRBitMask, c.nRShift, c.nRMax);
    scan(pf.dwGBitMask, c.nGShift, c.nGMax);
    scan(pf.dwBBitMask, c.nBShift, c.nBMax);
}

// Each 8-bit channel is masked by its max, not scaled, then moved into place: with a max of 31, a
// red of 200 keeps 200 & 31 = 8. Direct3D is refused with 0.
WORD DDPalToRGB16(const PALETTEENTRY& e) {
    if (lpDTCon) {
        EcLog("DDPalToRGB16はDirect3Dでは未対応");
        return 0;
    }
    const CHANNELDATA& c = SurfaceChannels;
    return static_cast<WORD>(((e.peBlue & c.nBMax) << c.nBShift) | ((e.peGreen & c.nGMax) << c.nGShift) |
                             ((e.peRed & c.nRMax) << c.nRShift));
}

bool DDIsFullscreenBack(const DDSURFACEDATA* sd) { return sd == &BackBuffer && DDSet.nWindowMode == 0; }

// The palette index is (y - 8) * 16 + x, so pixel (3, 10) fills entry 35. The return value is 1
// both when the lock fails and on success.
int DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* picture) {
    cSurfaceLock lock;
    if (!lock.Lock(picture)) {
        EcLog("DDSetPalette_UnPal Lock Err");
        return 1;
    }
    const CHANNELDATA& c = SurfaceChannels;
    // Pixels beyond a picture smaller than 16 x 24 are not read.
    const int rows = std::min(24, lock.Height()), cols = std::min(16, lock.Width());
    // Rows 8 to 23 and columns 0 to 15 hold the colours, and any entry not read is left unchanged.
    for (int y = 8; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            PALETTEENTRY& e = palette[(y - 8) * 16 + x];
            if (lock.Bpp() == 16) {
                std::uint32_t p = lock.Bits16()[y * lock.Pitch() + x];
                int r = (p >> c.nRShift) & c.nRMax, g = (p >> c.nGShift) & c.nGMax, b = (p >> c.nBShift) & c.nBMax;
                // Under Direct3D, a pixel whose alpha bit is clear is skipped, and channels are
                // widened to 8 bits: a 5-bit 16 becomes 16 * 255 / 31 = 131. Under DirectDraw the
                // raw channel value is stored.
                if (lpDTCon) {
                    if (!((p >> c.nAShift) & 1)) continue;
                    e.peRed = static_cast<BYTE>(r * 255 / c.nRMax);
                    e.peGreen = static_cast<BYTE>(g * 255 / c.nGMax);
                    e.peBlue = static_cast<BYTE>(b * 255 / c.nBMax);
                } else {
                    e.peRed = static_cast<BYTE>(r);
                    e.peGreen = static_cast<BYTE>(g);
                    e.peBlue = static_cast<BYTE>(b);
                }
            } else if (lock.Bpp() == 32) {
                // A 32-bit pixel is read as alpha, red, green and blue from the high byte down.
                // Under Direct3D a zero alpha skips the entry; alpha itself goes to peFlags.
                std::uint32_t p = lock.Bits32()[y * lock.Pitch() + x];
                BYTE a = static_cast<BYTE>(p >> 24);
                if (lpDTCon && a == 0) continue;
                e.peRed = static_cast<BYTE>(p >> 16);
                e.peGreen = static_cast<BYTE>(p >> 8);
                e.peBlue = static_cast<BYTE>(p);
                e.peFlags = a;
            }
        }
    }
    return 1;
}

// Reads up to 65536 bytes, 256 by 256 entries. A shorter file leaves the rest of the table
// unchanged and still returns true. Under Direct3D nothing is read.
bool DDLoadTableFile(BYTE* table, const char* path) {
    if (lpDTCon) return true;
    std::FILE* f = platform::OpenFile(path, "rb");
    if (!f) return false;
    std::size_t got = std::fread(table, 1, 65536, f);
    (void)got;
    std::fclose(f);
    return true;
}

// Each channel becomes (colour * (256 - level) + source * level) >> 8. Level 256 copies the saved
// picture and 0 gives the colour; with blue 0, a source of 200 and level 128, the result is 100.
int DDFade_UnPal(DDSURFACEDATA* dst, int level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* saved) {
    if (lpDTCon) {
        EcLog("D3DではDDFade_UnPalは未対応");
        return 1;
    }
    cSurfaceLock d, s;
    if (!d.Lock(dst)) return 0;
    // If this lock fails, d is released by its destructor.
    if (!s.Lock(saved)) return 0;
    const int u = 256 - level;
    // Only where both pictures have pixels.
    const int w = std::min(d.Width(), s.Width()), h = std::min(d.Height(), s.Height());
    if (d.Bpp() == 32) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* dp = reinterpret_cast<std::uint8_t*>(d.Bits32() + y * d.Pitch());
            const std::uint8_t* sp = reinterpret_cast<const std::uint8_t*>(s.Bits32() + y * s.Pitch());
            for (int x = 0; x < w; ++x) {
                // Bytes 0, 1 and 2 of a 32-bit pixel are blue, green and red; byte 3 is left as it
                // was.
                dp[x * 4 + 0] = static_cast<std::uint8_t>((blue * u + level * sp[x * 4 + 0]) >> 8);
                dp[x * 4 + 1] = static_cast<std::uint8_t>((green * u + level * sp[x * 4 + 1]) >> 8);
                dp[x * 4 + 2] = static_cast<std::uint8_t>((red * u + level * sp[x * 4 + 2]) >> 8);
            }
        }
    } else if (d.Bpp() == 16) {
        const CHANNELDATA& c = SurfaceChannels;
        // 16-bit channels are widened to 8 bits, mixed, and narrowed back. A 5-bit 31 becomes 255;
        // mixed with colour 0 at level 128 it gives 127, and 127 * 31 / 255 = 15.
        auto mix = [&](int colour, std::uint32_t p, int shift, int max) {
            int s8 = static_cast<int>((p >> shift) & max) * 255 / max;
            int m = (colour * u + level * s8) >> 8;
            return static_cast<std::uint32_t>(m * max / 255) << shift;
        };
        for (int y = 0; y < h; ++y) {
            std::uint16_t* dp = d.Bits16() + y * d.Pitch();
            const std::uint16_t* sp = s.Bits16() + y * s.Pitch();
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = sp[x];
                dp[x] = static_cast<std::uint16_t>(mix(red, p, c.nRShift, c.nRMax) | mix(green, p, c.nGShift, c.nGMax) |
                                                   mix(blue, p, c.nBShift, c.nBMax));
            }
        }
    }
    return 1;
}

namespace {

// The tint drawn from a source texture onto a target surface.
int ChangeColorFrom(DDSURFACEDATA* dst, DDSURFACEDATA* src, int nAlpha, BYTE r, BYTE g, BYTE b) {
    // Both records follow their alias and the virtual back buffer before drawing, so the quad
    // reaches the surface actually in use.
    DDResolveAlias(dst);
    DDRedirectBackBuffer(dst);
    DDResolveAlias(src);
    DDRedirectBackBuffer(src);
    if (!dst->lpDT || !dst->lpDT->lpVB) return 1;
    const float w = static_cast<float>(dst->nWidth), h = static_cast<float>(dst->nHeight);
    // Texture coordinates reach only w / nTexWidth of the texture, so a texture padded beyond the
    // picture is sampled over its used part. A zero texture size gives 0.
    const float tu = src->nTexWidth ? w / src->nTexWidth : 0.0f, tv = src->nTexHeight ? h / src->nTexHeight : 0.0f;
    // Alpha is 255 - nAlpha: 0 draws the modulated texture opaque, and 255 leaves it fully
    // transparent under the default source-alpha blending.
    const D3DCOLOR colour = D3DCOLOR_ARGB(static_cast<unsigned>(255 - nAlpha), r, g, b);
    void* data = nullptr;
    if (FAILED(dst->lpDT->lpVB->Lock(0, DDQUAD_BYTES, &data, 0))) return 1;
    platform::gfx::QuadVertex* v = static_cast<platform::gfx::QuadVertex*>(data);
    // The half-pixel offset lines texel centres up with pixel centres under Direct3D 9
    // rasterisation rules.
    v[0] = {-0.5f, -0.5f, 0, 1, colour, 0, 0};
    v[1] = {-0.5f, h - 0.5f, 0, 1, colour, 0, tv};
    v[2] = {w - 0.5f, -0.5f, 0, 1, colour, tu, 0};
    v[3] = {w - 0.5f, h - 0.5f, 0, 1, colour, tu, tv};
    dst->lpDT->lpVB->Unlock();
    if (!DDBeginScene()) return 1;
    if (!DDSetRenderTarget(0, dst)) return 1;
    // Colour and alpha are each the texture times the diffuse tint.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, src->lpDT ? src->lpDT->lpTexture : nullptr);
    lpDevice->SetStreamSource(0, dst->lpDT->lpVB, 0, 28);
    lpDevice->SetFVF(DDFVF_QUAD);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // The rest target is put back as the render target after drawing. Every path returns 1,
    // failures included.
    DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    return 1;
}

}  // namespace

// Direct3D only. The position and size arguments are ignored, and the whole surface is tinted,
// drawn from itself.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int, int, int, int, int nAlpha, BYTE bRed, BYTE bGreen, BYTE bBlue) {
    if (!lpDTCon) {
        EcLog("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE "
              "bRed,BYTE bGreen,BYTE bBlue) は未対応");
        return 1;
    }
    if (!lpDstSD) return 1;
    return ChangeColorFrom(lpDstSD, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}
