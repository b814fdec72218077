// What the software effects share: the tint record, the colour table of the
// DirectDraw 8-bit mode, and the pixel rules (transparency, tint, packing of
// computed pixels and the 16-bit fullscreen back buffer layout).
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"

// Optional tint of the software effects; operation 7 (D3DTOP_ADD) adds the
// colour (0x00RRGGBB) to every source pixel.
struct DDTINT {
    DWORD Color = 0;
    int Op = 0;
};

// 256 x 256 palette indices: [d * 256 + s] shows the half-and-half mix of s and d.
extern BYTE ColorTable[65536];

namespace engine {

// Whether the effects take their specialised row kernels where they apply
// (on by default); off, every pixel goes through the general path. Returns
// the previous setting.
bool UseEffectKernels(bool on);
bool EffectKernels();

// The pixel rules of one effect call, fixed from the locked destination.
class EffectPixels {
public:
    EffectPixels(const cSurfaceLock& dst, const DDTINT* tint)
        : m_bD3D(lpDTCon != nullptr),
          m_nBpp(dst.Bpp()),
          m_bFullscreenBack(lpDTCon && dst.Bpp() == 16 && DDIsFullscreenBack(dst.Surface())),
          m_C(SurfaceChannels),
          m_B(BackChannels),
          m_Transmit(TransmitPixel) {
        if (m_bD3D && tint && tint->Op == 7) {
            m_bTint = true;
            const int r = (tint->Color >> 16) & 0xFF, g = (tint->Color >> 8) & 0xFF, b = tint->Color & 0xFF;
            if (m_nBpp == 16) {
                m_TintR = r * m_C.nRMax / 255;
                m_TintG = g * m_C.nGMax / 255;
                m_TintB = b * m_C.nBMax / 255;
            } else {
                m_TintR = r, m_TintG = g, m_TintB = b;
            }
        }
    }

    bool D3D() const { return m_bD3D; }
    int Bpp() const { return m_nBpp; }
    bool FullscreenBack() const { return m_bFullscreenBack; }
    bool Tinted() const { return m_bTint; }
    int TintR() const { return m_TintR; }
    int TintG() const { return m_TintG; }
    int TintB() const { return m_TintB; }
    std::uint32_t Transmit() const { return m_Transmit; }
    const CHANNELDATA& Channels() const { return m_C; }
    int MaxR() const { return m_nBpp == 16 ? m_C.nRMax : 255; }
    int MaxG() const { return m_nBpp == 16 ? m_C.nGMax : 255; }
    int MaxB() const { return m_nBpp == 16 ? m_C.nBMax : 255; }

    // A transparent source pixel of the back end.
    bool Transparent(std::uint32_t p) const {
        if (!m_bD3D) return p == m_Transmit;
        if (m_nBpp == 16) return (p & 0xA000) == 0;
        return (p >> 24) == 0;
    }

    // Channels of a pixel: by SurfaceChannels at 16 bits, the bytes at 32.
    void Split(std::uint32_t p, int& r, int& g, int& b) const {
        if (m_nBpp == 16) {
            r = static_cast<int>((p >> m_C.nRShift) & m_C.nRMax);
            g = static_cast<int>((p >> m_C.nGShift) & m_C.nGMax);
            b = static_cast<int>((p >> m_C.nBShift) & m_C.nBMax);
        } else {
            r = static_cast<int>((p >> 16) & 0xFF);
            g = static_cast<int>((p >> 8) & 0xFF);
            b = static_cast<int>(p & 0xFF);
        }
    }

    void Tint(int& r, int& g, int& b) const {
        if (!m_bTint) return;
        r = std::min(r + m_TintR, MaxR());
        g = std::min(g + m_TintG, MaxG());
        b = std::min(b + m_TintB, MaxB());
    }

    // A computed pixel as written over old: Direct3D 16 bits with the alpha
    // bit or in the fullscreen back buffer layout, Direct3D 32 bits opaque;
    // DirectDraw without an alpha bit, its fourth byte kept at 32 bits.
    std::uint32_t Pack(int r, int g, int b, std::uint32_t old) const {
        if (m_nBpp == 16) {
            if (m_bFullscreenBack)
                return static_cast<std::uint32_t>(r << m_B.nRShift | (g * 2) << m_B.nGShift | b << m_B.nBShift);
            std::uint32_t p = static_cast<std::uint32_t>(r << m_C.nRShift | g << m_C.nGShift | b << m_C.nBShift);
            if (m_bD3D) p |= static_cast<std::uint32_t>((m_C.nAMax & 1) << m_C.nAShift);
            return p;
        }
        const std::uint32_t rgb = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
        return m_bD3D ? 0xFF000000u | rgb : (old & 0xFF000000u) | rgb;
    }

    // A copied source pixel under Direct3D: tinted (then opaque), and
    // rewritten for the 16-bit fullscreen back buffer.
    std::uint32_t Copy(std::uint32_t p) const {
        if (!m_bD3D || (!m_bTint && !m_bFullscreenBack)) return p;
        int r, g, b;
        Split(p, r, g, b);
        if (!m_bTint) return Pack(r, g, b, p);
        Tint(r, g, b);
        return Pack(r, g, b, p);
    }

private:
    bool m_bD3D;
    int m_nBpp;
    bool m_bFullscreenBack;
    CHANNELDATA m_C, m_B;
    std::uint32_t m_Transmit;
    bool m_bTint = false;
    int m_TintR = 0, m_TintG = 0, m_TintB = 0;
};

// Channel values of a 16-bit layout widened to 0..255 (c * 255 / maximum)
// and narrowed back (v * 255 / maximum), by table; 32-bit bytes pass as they are.
class ChannelScale {
public:
    explicit ChannelScale(const EffectPixels& px) : m_bIdentity(px.Bpp() != 16) {
        if (m_bIdentity) return;
        const int max[3] = {px.MaxR(), px.MaxG(), px.MaxB()};
        for (int c = 0; c < 3; ++c) {
            const int m = std::clamp(max[c], 1, 255);
            for (int v = 0; v < 256; ++v) {
                m_Wide[c][v] = static_cast<std::uint8_t>(std::min(v, m) * 255 / m);
                m_Narrow[c][v] = static_cast<std::uint8_t>(v * m / 255);
            }
        }
    }
    // c: 0 red, 1 green, 2 blue.
    int Wide(int c, int v) const { return m_bIdentity ? v : m_Wide[c][v & 0xFF]; }
    int Narrow(int c, int v) const { return m_bIdentity ? v : m_Narrow[c][v & 0xFF]; }

private:
    bool m_bIdentity;
    std::uint8_t m_Wide[3][256] = {};
    std::uint8_t m_Narrow[3][256] = {};
};

// Locks the destination, then the source; false when either fails.
inline bool LockPair(cSurfaceLock& dl, DDSURFACEDATA* dst, cSurfaceLock& sl, DDSURFACEDATA* src) {
    if (!dl.Lock(dst)) return false;
    if (!sl.Lock(src)) {
        dl.Unlock();
        return false;
    }
    return true;
}

inline void UnlockPair(cSurfaceLock& dl, cSurfaceLock& sl) {
    sl.Unlock();
    dl.Unlock();
}

// Columns (or rows) k of a run of n, starting at d in the destination and s in
// the source, that land inside both: [first, last).
struct Overlap {
    int first, last;
    Overlap(int d, int s, int n, int dstSize, int srcSize)
        : first(std::max({0, -d, -s})), last(std::min({n, dstSize - d, srcSize - s})) {}
    bool Empty() const { return first >= last; }
};

}  // namespace engine
