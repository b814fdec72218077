// Effects composed of ordinary blits (wave, split, depth flip, burst, disc),
// arithmetic on 256-entry palettes, and the per-frame steps of full-screen
// fades.
#pragma once

#include "engine/render/surface.h"

// Strips displaced by a sine of their position; columns when columns != 0.
void DDBltWave(DDSURFACEDATA* dst, int x, int y, int w, int h, int frequency, double amplitude, int phase, int strip,
               DDSURFACEDATA* src, int sx, int sy, int flags, int columns);
// Odd strips moved back by shift, even ones forward.
void DDBltSplit(DDSURFACEDATA* dst, int x, int y, int w, int h, int strip, int shift, DDSURFACEDATA* src, int sx,
                int sy, int flags, int columns);
// A card turning about its centre line, showing srcA and srcB in turn.
void DDBltFlip(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* srcA, int sxA, int syA,
               DDSURFACEDATA* srcB, int sxB, int syB, int sw, int sh, int flags, int counter, int mode);
// The four quarters moved apart by distance.
void DDBltBurst(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int distance,
                int flags);
// The part of the source inside a disc, in rows of strip pixels.
int DDBltCircle(DDSURFACEDATA* dst, int cx, int cy, int hw, int hh, int radius, int strip, DDSURFACEDATA* src,
                int scx, int scy, int flags);

// Entries first..last of in mixed with a colour by level / 256 into out.
void DDMixPalette(PALETTEENTRY* out, int first, int last, int level, BYTE red, BYTE green, BYTE blue,
                  const PALETTEENTRY* in);
// Copies in to out and rotates first..last by n: direction 0 towards higher
// indices, 1 towards lower ones. out and in may be the same.
void DDRotatePalette(PALETTEENTRY* out, int first, int last, int n, int direction, const PALETTEENTRY* in);

// One step of a fade of the whole screen to (out) or from (in) a colour;
// true on the call that completes it.
bool DDFadeOut(PALETTEENTRY* work, int first, int last, BYTE red, BYTE green, BYTE blue, double speed,
               const PALETTEENTRY* source, bool finish);
bool DDFadeIn(PALETTEENTRY* work, int first, int last, BYTE red, BYTE green, BYTE blue, double speed,
              const PALETTEENTRY* source, bool finish);

namespace engine {
// Fade angles back to their start values (tests).
void ResetFadeAngles();
}  // namespace engine
