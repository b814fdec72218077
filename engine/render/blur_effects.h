// Software effects that compute each pixel from a neighbourhood of source
// pixels: box blur, mosaic and lens. mode 1 skips transparent source pixels;
// the tint is used under Direct3D only.
#pragma once

#include "engine/render/effect_pixels.h"

// Each pixel the mean of the rows j - ry .. j + ry - 1 and columns
// i - rx .. i + rx - 1 of the rectangle.
bool DDBltBlur(DDSURFACEDATA* dst, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* src, int sx, int sy,
               int mode, const DDTINT* tint = nullptr);
// Blocks of size x size pixels of one value each.
bool DDBltMosaic(DDSURFACEDATA* dst, int x, int y, int w, int h, int size, DDSURFACEDATA* src, int sx, int sy,
                 int mode, const DDTINT* tint = nullptr);
// A disc around (cx, cy) showing the source around (scx, scy) magnified
// towards its centre; clear (Direct3D, 32 bits) zeroes what the lens leaves.
bool DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int radius, int distance, DDSURFACEDATA* src, int scx, int scy,
               int mode, int clear, const DDTINT* tint = nullptr);
