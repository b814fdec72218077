// The character effects that move the cell's pixels about: burst, split,
// wave, blink, the three rotations, circle, zoom and lens.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/colour_blits.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "game/world/chara.h"
#include "game/world/chara_effect.h"

using namespace chara_effect;

namespace {

// The effect blit reads the cell straight from its picture (with the cell's
// colour options), or, for a scaled cell, from the cell rendered into the
// effect work surface; blit(from, sx, sy, factor) gets the scale as the
// factor of its size values then.
template <class Blit>
void Route(const cFrame& f, bool pauseBatch, Blit blit) {
    // An unscaled cell is read from its picture at factor 1, with the colour options held for that
    // blit. A scaled cell is rendered by BlitCell into the corner of the work surface and read at
    // factor s; the batch is paused around those two steps when pauseBatch is set. Nothing is
    // drawn without a picture, or without a work surface for a scaled cell.
    if (!f.src.surface[0]) return;
    if (!f.scaled) {
        cColourScope scope(f.src);
        blit(f.src.surface[0], f.src.sx, f.src.sy, 1);
        return;
    }
    DDSURFACEDATA* work = CharaDrawTargets.effectWork;
    if (!work) return;
    if (pauseBatch) DDPauseBatch();
    f.chara.BlitCell(work, f.src);
    blit(work, 0, 0, f.s);
    if (pauseBatch) DDResumeBatch();
}

// Strip sizes and counts of at least 1, whatever the record holds.
int AtLeastOne(int v) { return v < 1 ? 1 : v; }

// Parameter 3 gives the number of strips, at least 1. The strip size is the ceiling of h over
// parts, so h 32 with 3 parts gives strips of 11. The offset is Value() times the factor, and
// columns is 0 for SplitH and 1 for SplitV.
int SplitDraw(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance, int draw,
              int columns) {
    cFrame f = MakeFrame(chara, src);
    if (draw) {
        const int parts = AtLeastOne(f.Param(3));
        const int strip = (f.h + parts - 1) / parts;
        Route(f, true, [&](DDSURFACEDATA* from, int sx, int sy, int k) {
            DDBltSplit(surface, f.x, f.y, f.w, f.h, strip, f.Value() * k, from, sx, sy, 1, columns);
        });
    }
    return Finish(f, noAdvance);
}

// Parameter 3 gives the number of waves and parameter 4 the roughness, at least 1. The amplitude v
// and the roughness are multiplied by the factor, and the phase that is drawn is the one from
// before this call's step.
int WaveDraw(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance, int draw,
             int columns) {
    cFrame f = MakeFrame(chara, src);
    if (draw) {
        const int waves = f.Param(3), rough = AtLeastOne(f.Param(4));
        const int phase = f.state.m_nPhase;
        Route(f, true, [&](DDSURFACEDATA* from, int sx, int sy, int k) {
            DDBltWave(surface, f.x, f.y, f.w, f.h, waves, f.v * k, phase, rough * k, from, sx, sy, 1, columns);
        });
    }
    if (noAdvance) return 0;
    // The wave phase steps once per advancing call and wraps from 359 back to 0.
    if (++f.state.m_nPhase >= 360) f.state.m_nPhase = 0;
    return f.state.Advance();
}

}  // namespace

// The batch is paused around the work-surface render only under speed priority; the spread is
// Value() times the factor.
int DrawCharaEffectBurst(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw) {
    cFrame f = MakeFrame(chara, src);
    if (draw)
        Route(f, SpeedPriority(), [&](DDSURFACEDATA* from, int sx, int sy, int k) {
            DDBltBurst(surface, f.x, f.y, f.w, f.h, from, sx, sy, f.Value() * k, 1);
        });
    return Finish(f, noAdvance);
}

int DrawCharaEffectSplitH(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw) {
    return SplitDraw(chara, surface, src, noAdvance, draw, 0);
}

int DrawCharaEffectSplitV(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw) {
    return SplitDraw(chara, surface, src, noAdvance, draw, 1);
}

int DrawCharaEffectWaveH(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw) {
    return WaveDraw(chara, surface, src, noAdvance, draw, 0);
}

int DrawCharaEffectWaveV(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw) {
    return WaveDraw(chara, surface, src, noAdvance, draw, 1);
}

int DrawCharaEffectBlink(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw) {
    cFrame f = MakeFrame(chara, src);
    // The cell is drawn through the kind 0 handler with noAdvance set, so the plain draw cannot
    // step the state. It shows while the phase is 1, the opposite of translucency.
    if (draw && f.state.m_nBlink == 1) DrawCharaEffectNone(chara, surface, src, 1, 1);
    return CountBlink(f, noAdvance);
}

// The drawn rectangle turns about its centre by Value(), at the factor-free size of the drawn
// cell.
int DrawCharaEffectRotateB(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                           int draw) {
    cFrame f = MakeFrame(chara, src);
    if (draw)
        Route(f, true, [&](DDSURFACEDATA* from, int sx, int sy, int) {
            DDBltRotate(surface, f.x + f.w / 2, f.y + f.h / 2, f.w, f.h, f.w / 2, f.h / 2, f.Value(), from, sx, sy,
                        1);
        });
    return Finish(f, noAdvance);
}

int DrawCharaEffectRotateA(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                           int draw) {
    cFrame f = MakeFrame(chara, src);
    // Under lpDTCon, or for an unscaled cell, this is the same as RotateB.
    if (lpDTCon || !f.scaled) return DrawCharaEffectRotateB(chara, surface, src, noAdvance, draw);
    DDSURFACEDATA* work = CharaDrawTargets.effectWork;
    if (draw && work && src.surface[0]) {
        // The unscaled cell turns inside a square with room for its corners,
        // which is then stretched to the drawn size.
        const double k = CharaEffectCaps.rotationMargin;
        // The square's side comes from the width alone: margin 1.5, c 1 and base width 32 give 48.
        // The square is then stretched to 1.5 times the drawn width, so 64 gives 96, centred on
        // the cell.
        const int sw = chara.m_nBaseDrawWidth * f.c, sh = chara.m_nBaseDrawHeight * f.c;
        const int side = static_cast<int>(k * f.c * chara.m_nBaseDrawWidth);
        ClearWork(work, side, side);
        DDBltRotate(work, side / 2, side / 2, sw, sh, sw / 2, sh / 2, f.Value(), src.surface[0], src.sx, src.sy, 1);
        const int out = static_cast<int>(k * f.w);
        const int cx = f.x + f.w / 2, cy = f.y + f.h / 2;
        DDStretchBlt(surface, cx - out / 2, cy - out / 2, out, out, work, 0, 0, side, side, 1);
    }
    return Finish(f, noAdvance);
}

int DrawCharaEffectRotateDepth(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src,
                               int noAdvance, int draw) {
    cFrame f = MakeFrame(chara, src);
    // Both facings are needed. The flip blends between them at source size base times c, with
    // Value() as its progress.
    if (draw && src.surface[0] && src.surface[1])
        DDBltFlip(surface, f.x, f.y, f.w, f.h, src.surface[0], src.sx, src.sy, src.surface[1], src.sx, src.sy,
                  chara.m_nBaseDrawWidth * f.c, chara.m_nBaseDrawHeight * f.c, 1, f.Value(), 0);
    return Finish(f, noAdvance);
}

int DrawCharaEffectCircle(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw) {
    cFrame f = MakeFrame(chara, src);
    DDSURFACEDATA* work = CharaDrawTargets.effectWork;
    if (draw && src.surface[0]) {
        const int cx = f.x + f.w / 2, cy = f.y + f.h / 2;
        const int rough = AtLeastOne(f.Param(3));
        // Centre and radius halves come from the drawn size, and parameter 3 gives the roughness,
        // at least 1. The direct path reads the unscaled picture around the source point offset by
        // half the cell.
        if (!f.scaled && CharaEffectCaps.circleDirect) {
            cColourScope scope(src);
            DDBltCircle(surface, cx, cy, f.w / 2, f.h / 2, f.Value(), rough, src.surface[0], src.sx + f.w / 2,
                        src.sy + f.h / 2, 1);
        } else if (work) {
            // Otherwise the cell goes into the work surface with the batch paused: through
            // BlitCell when scaled and BlitCellPlain when not. A scaled cell multiplies the radius
            // (trunc of s times v) and the roughness by s.
            DDPauseBatch();
            if (f.scaled) chara.BlitCell(work, src);
            else chara.BlitCellPlain(work, src);
            const int radius = f.scaled ? static_cast<int>(std::trunc(f.s * f.v)) : f.Value();
            DDBltCircle(surface, cx, cy, f.w / 2, f.h / 2, radius, f.scaled ? f.s * rough : rough, work, f.w / 2,
                        f.h / 2, 1);
            DDResumeBatch();
        }
    }
    return Finish(f, noAdvance);
}

int DrawCharaEffectZoom(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                        int draw) {
    cFrame f = MakeFrame(chara, src);
    if (draw) {
        // v is the drawn width of an unscaled cell; a scaled cell grows by
        // half of the scaled growth.
        const int e = f.scaled ? static_cast<int>(std::trunc((f.v - 32) * f.s)) >> 1 : static_cast<int>(std::trunc(f.v - 32));
        Route(f, true, [&](DDSURFACEDATA* from, int sx, int sy, int) {
            DDStretchBlt(surface, f.x - e / 2, f.y - e / 2, f.w + e, f.h + e, from, sx, sy, f.w, f.h, 1);
        });
    }
    return Finish(f, noAdvance);
}

int DrawCharaEffectLens(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                        int draw) {
    cFrame f = MakeFrame(chara, src);
    DDSURFACEDATA* work = CharaDrawTargets.effectWork;
    if (draw && work && src.surface[0]) {
        const bool speed = SpeedPriority();
        // Parameters 3 and 4 place the lens centre away from the cell centre, times the scale. The
        // radius is the margin times the larger offset plus half the width: 1.5, offsets 4 and -6,
        // and w 32 give 33. The strength is multiplied by s for a scaled cell or under speed
        // priority.
        const int ox = f.Param(3) * f.s, oy = f.Param(4) * f.s;
        const int r = static_cast<int>(CharaEffectCaps.rotationMargin * (std::max(std::abs(ox), std::abs(oy)) + f.w / 2));
        const int strength = f.scaled || speed ? f.Value() * f.s : f.Value();
        const int cx = f.x + f.w / 2 + ox, cy = f.y + f.h / 2 + oy;
        // The work surface is cleared to 2r square only when the lens is applied directly, outside
        // speed priority and off 16-bit screens; otherwise it is cleared to 4r square.
        const bool small = !speed && CharaEffectCaps.lensDirect && DDSet.nBpp != 16;
        ClearWork(work, small ? 2 * r : 4 * r, small ? 2 * r : 4 * r);
        if (f.scaled) {
            chara.BlitCell(work, src);
        } else {
            cColourScope scope(src);
            DDBlt(work, 0, 0, f.w, f.h, src.surface[0], src.sx, src.sy, 0);
        }
        const int scx = f.w / 2 + ox, scy = f.h / 2 + oy;
        DDSURFACEDATA* second = SecondWork();
        // The detour lenses into the second surface around (r, r), then copies that 2r square onto
        // the screen centred on (cx, cy), with the colour options when they are on.
        if (lpDTCon && !speed && second && (src.colourOn || CharaEffectCaps.detourD3D)) {
            ClearWork(second, 4 * r, 4 * r);
            DDBltLens(second, r, r, r, strength, work, scx, scy, 1, 1);
            if (src.colourOn) DDBltEx(surface, cx - r, cy - r, 2 * r, 2 * r, second, 0, 0, 1, src.colour);
            else DDBlt(surface, cx - r, cy - r, 2 * r, 2 * r, second, 0, 0, 1);
        } else {
            const DDTINT tint = TintOf(src);
            // The direct lens draws straight onto the screen; the tint is passed only under speed
            // priority with colour options on.
            DDBltLens(surface, cx, cy, r, strength, work, scx, scy, 1, 0, speed && src.colourOn ? &tint : nullptr);
        }
    }
    return Finish(f, noAdvance);
}
