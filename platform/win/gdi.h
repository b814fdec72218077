// Drawing objects as far as the window layer keeps them: memory device
// contexts, bitmaps, fonts, pens and brushes, selected into contexts and
// deleted. Drawing on them is the editor's business.
#pragma once

#include "platform/base/win_types.h"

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
BOOL DeleteDC(HDC dc);
// A window's own context; given back with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

namespace platform {

// Objects made and not yet deleted (stock objects not counted).
int LiveGdiObjects();

}  // namespace platform
