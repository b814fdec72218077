// Blits that change what they copy: towards a palette colour, translucent
// over the destination, and turned about a pivot. Under Direct3D a render
// target drawn from a video-memory texture takes a textured quad; otherwise
// the pixels are computed in software. mode 1 skips transparent pixels.
#pragma once

#include "engine/render/effect_pixels.h"

// Pulls the source towards palette[colour & 0xFF] in levels 1 to 4.
bool DDBltColor(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int mode,
                const PALETTEENTRY* palette, const BYTE* table, int colour, int level, const DDTINT* tint = nullptr);
// The source over the destination; level (0 opaque .. 255 invisible) counts
// on the Direct3D quad only, software mixes half and half.
bool DDBltAlpha(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int mode,
                const BYTE* table, int level);
bool DDBltHalf(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int mode,
               const BYTE* table);
// The w x h source rectangle at (sx, sy) turned by angle degrees about its
// point (px, py), which lands on (X, Y).
bool DDBltRotate(DDSURFACEDATA* dst, int X, int Y, int w, int h, int px, int py, double angle, DDSURFACEDATA* src,
                 int sx, int sy, int mode);
