// Bitmap pixels into surfaces (with colour conversion, the transmit colour and
// mirrored cells), palette index maps, the palette file and the transmit
// colour.
#pragma once

#include "engine/render/surface.h"
#include "platform/gfx/bitmap_file.h"

// DirectDraw: copies a bitmap file into the surface; true without doing
// anything under Direct3D or for an empty name.
bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int depth, int indexMap, int mirrorWidth, int mirrorHeight);
// Its pixel copy, of a bitmap already read (the file name is for the log).
void CopyBitmapPixels(DDSURFACEDATA* sd, const platform::gfx::BitmapImage& img, const char* file, int depth,
                      int mirrorWidth, int mirrorHeight);
// Direct3D: draws the source's cells mirrored (horizontally) into the target.
bool CreateMirror(DDSURFACEDATA* target, DDSURFACEDATA* source, int cellWidth, int cellHeight);
bool DDReloadBitmap(DDSURFACEDATA* sd, int depth);
// For each pixel the index of the first PaletteTable entry of its colour.
int DDBuildIndexMap(BYTE** map, DDSURFACEDATA* sd);
bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int ignored);
int DDSetTransmit(const char* file);
void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
