// Types, result codes and constants of the drawing interfaces the renderer
// talks to, with the values callers rely on.
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using D3DCOLOR = std::uint32_t;
using HANDLE = void*;

// Any code with its top bit set is negative as a signed 32-bit value and counts as a failure; S_OK
// and other non-negative codes succeed.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Reinterprets the bit pattern as signed, so 0x80004005 becomes a negative HRESULT that FAILED
// reports.
constexpr HRESULT MakeHResult(std::uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeHResult(0x8876017C);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeHResult(0x88760818);
constexpr HRESULT D3DERR_NOTFOUND = MakeHResult(0x88760866);
constexpr HRESULT D3DERR_DEVICELOST = MakeHResult(0x88760868);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeHResult(0x88760869);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeHResult(0x8876086A);
constexpr HRESULT D3DERR_INVALIDCALL = MakeHResult(0x8876086C);
constexpr HRESULT D3DXERR_INVALIDDATA = MakeHResult(0x88760B59);

constexpr HRESULT DD_OK = 0;
// These reuse the E_* values, so a DirectDraw failure compares equal to the matching generic code.
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDRECT = MakeHResult(0x88760096);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeHResult(0x887600CD);
constexpr HRESULT DDERR_NOCOLORKEY = MakeHResult(0x887600D7);
constexpr HRESULT DDERR_NOTFOUND = MakeHResult(0x887600FF);
// Same value as D3DERR_OUTOFVIDEOMEMORY, so a check against either name matches both.
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeHResult(0x8876017C);
constexpr HRESULT DDERR_SURFACEBUSY = MakeHResult(0x887601AE);
constexpr HRESULT DDERR_SURFACELOST = MakeHResult(0x887601C2);
constexpr HRESULT DDERR_NOTLOCKED = MakeHResult(0x887602E6);
constexpr HRESULT DDERR_WRONGMODE = MakeHResult(0x8876024B);

// Pixel formats.
enum D3DFORMAT : std::uint32_t {
    // Code compares and switches on these numbers directly; 0 is also what FormatFromMasks returns
    // when nothing matches.
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_P8 = 41,
    D3DFMT_INDEX16 = 101,
};

// Bytes run red, green, blue, flags, unlike RGBQUAD's blue-first order below, so the two cannot be
// copied into each other byte for byte.
struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct RGBTRIPLE {
    BYTE rgbtBlue = 0;
    BYTE rgbtGreen = 0;
    BYTE rgbtRed = 0;
};

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;

// Each argument is cut to its low 8 bits. D3DCOLOR_ARGB(255, 0x12, 0x34, 0x56) gives 0xFF123456,
// and a red of 0x1FF still gives a red byte of 0xFF.
constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
