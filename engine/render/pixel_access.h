// Pixel access to surfaces under either back end, channel layouts, palette
// pictures, the colour table file, the DirectDraw fade and the Direct3D tint.
#pragma once

#include <cstdint>

#include "engine/render/channels.h"
#include "engine/render/surface.h"

// Scoped access to the pixels of one surface: Direct3D locks the surface (or
// its system-memory twin, written back at Unlock), DirectDraw locks its
// off-screen surface. Pixels are at [row * Pitch() + column].
class cSurfaceLock {
public:
    cSurfaceLock() = default;
    cSurfaceLock(const cSurfaceLock&) = delete;
    cSurfaceLock& operator=(const cSurfaceLock&) = delete;
    ~cSurfaceLock() { Unlock(); }

    // With substitute set (the rule), Direct3D locks the surface's alias and
    // the virtual back buffer in place of the back buffer.
    bool Lock(DDSURFACEDATA* sd, bool substitute = true);
    void Unlock();

    DDSURFACEDATA* Surface() const { return m_lpSD; }
    void* Bits() const { return m_lpPixels; }
    std::uint8_t* Bits8() const { return static_cast<std::uint8_t*>(m_lpPixels); }
    std::uint16_t* Bits16() const { return static_cast<std::uint16_t*>(m_lpPixels); }
    std::uint32_t* Bits32() const { return static_cast<std::uint32_t*>(m_lpPixels); }
    int Pitch() const { return m_nPitch; }
    int Bpp() const { return m_nBpp; }
    int BytesPerPixel() const { return m_nBytes; }
    // Pixels that may be addressed: the surface's size within the locked memory.
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    DDSURFACEDATA* m_lpSD = nullptr;
    void* m_lpPixels = nullptr;
    int m_nPitch = 0;
    int m_nBpp = 32;
    int m_nBytes = 4;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

void DDGetChannelShift(CHANNELDATA& channels);
WORD DDPalToRGB16(const PALETTEENTRY& entry);
bool DDIsFullscreenBack(const DDSURFACEDATA* sd);

// Reads the 256 colours of a palette picture (16 x 16 pixels from row 8).
int DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* picture);
// The 256 x 256 colour table of the DirectDraw 8-bit mode.
bool DDLoadTableFile(BYTE* table, const char* path);
// DirectDraw fade of a whole surface from the saved picture towards a colour.
int DDFade_UnPal(DDSURFACEDATA* dst, int level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* saved);
// Direct3D tint of a whole surface with a colour and alpha.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue);
