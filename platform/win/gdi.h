// Drawing objects as far as the window layer keeps them: memory device
// contexts, bitmaps, fonts, pens, brushes and palettes, selected into contexts and
// deleted. Drawing on them is the editor's business.
#pragma once

#include "platform/base/win_types.h"
#include "platform/gfx/gfx_types.h"

using COLORREF = DWORD;
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }
constexpr UINT CLR_INVALID = 0xFFFFFFFFu;

using HPALETTE = HGDIOBJ;
// A logical palette of at most 256 colours.
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256];
};

HDC CreateCompatibleDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* face);
HPEN CreatePen(int style, int width, DWORD color);
HBRUSH CreateSolidBrush(DWORD color);
// Selects an object into a context; returns the object of the same kind it
// replaces (a context starts with stock objects of every kind).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// A palette of the logical palette's colours (null for none or more than 256).
HPALETTE CreatePalette(const LOGPALETTE* palette);
// The entry nearest to the colour by the squared distance of red, green and
// blue, the lowest index among equals; CLR_INVALID for no palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
BOOL DeleteDC(HDC dc);
// A window's own context; given back with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

namespace platform {

// Objects made and not yet deleted (stock objects not counted).
int LiveGdiObjects();

}  // namespace platform
