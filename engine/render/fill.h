// Colour numbers, fills and the small drawing services built on fills and
// blits; message boxes over a full-screen display.
#pragma once

#include "engine/render/surface.h"

// A colour number (index into PaletteTable) as a colour value of the back end.
DWORD PalNumToRGB(DWORD dwPalNum);

int DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD palNum);
int DDClearSurface(DDSURFACEDATA* sd, DWORD palNum);
int DDFillRectRGB(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD color);
int DDClearSurfaceRGB(DDSURFACEDATA* sd, DWORD color);

void DDBeginFillBatch();
void DDFlushFillBatch();

void DDSetPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum);
void DDDrawCircle(DDSURFACEDATA* sd, int cx, int cy, int radius, DWORD palNum);
int DDDrawFrame(DDSURFACEDATA* sd, int x, int y, int w, int h, int thickness, DWORD palNum);
void DDDrawWindow(DDSURFACEDATA* sd, int x, int y, int w, int h, DDSURFACEDATA* window, int thickness,
                  DWORD palNum);
void DDDrawNumber(DDSURFACEDATA* sd, int x, int y, int digitWidth, int digitHeight, DDSURFACEDATA* digits,
                  int digitX, int digitY, int flag, unsigned value, int minDigits, int centre);
int DDSheetText(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                const char* text);
int DDSheetTextF(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                 const char* format, ...) __attribute__((format(printf, 7, 8)));

int DDMesBox(const char* text, const char* caption, UINT type);
int DDSetDialogMode(int on);
