// The character effects that change the cell's colours: colour change,
// translucency, mosaic and blur, with their own routing of the cell through
// the two work surfaces.
#include "engine/render/blur_effects.h"
#include "engine/render/colour_blits.h"
#include "engine/render/renderer.h"
#include "game/world/chara.h"
#include "game/world/chara_effect.h"

using namespace chara_effect;

namespace {

// The kind numbers of the four colour effects, which RouteColour compares to choose its route.
constexpr int kColourChange = 13, kTranslucent = 14, kMosaic = 15, kBlur = 16;
// The palette colour that blur tints towards on an 8-bit screen.
constexpr int kBlurColour8 = 31;

// effect(target, x, y, from, sx, sy, tint) draws the w by h cell read at
// (sx, sy) of from.
template <class Effect>
void RouteColour(const cFrame& f, DDSURFACEDATA* target, int kind, Effect effect) {
    const cGraphicSource& src = f.src;
    DDSURFACEDATA* work = CharaDrawTargets.effectWork;
    if (!src.surface[0] || !work) return;
    // Under speed priority the cell always goes through BlitCell into the corner of the work
    // surface, and the effect reads it from (0, 0). Only colour change and translucency clear the
    // work area first. The tint is passed only when colour options are on, and never for
    // translucency, whose blit ignores it.
    if (SpeedPriority()) {
        if (kind == kTranslucent) DDPauseBatch();
        if (kind == kColourChange || kind == kTranslucent) ClearWork(work, f.w, f.h);
        f.chara.BlitCell(work, src);
        const DDTINT tint = TintOf(src);
        effect(target, f.x, f.y, work, 0, 0, kind != kTranslucent && src.colourOn ? &tint : nullptr);
        if (kind == kTranslucent) DDResumeBatch();
        return;
    }
    // Otherwise the effect reads straight from the picture. A scaled cell is first rendered with
    // BlitCell. An unscaled cell is copied through BlitCellPlain only when colour options are on,
    // for colour change, or for translucency when lpDTCon is set.
    DDSURFACEDATA* from = src.surface[0];
    int sx = src.sx, sy = src.sy;
    auto toWork = [&](bool plain) {
        if (plain) f.chara.BlitCellPlain(work, src);
        else f.chara.BlitCell(work, src);
        from = work;
        sx = sy = 0;
    };
    if (f.scaled) toWork(false);
    else if (src.colourOn && (kind == kColourChange || (kind == kTranslucent && lpDTCon))) toWork(true);
    // An 8-bit screen blurs by colouring toward palette colour 31 with strength Value(), and it
    // never takes the detour.
    if (kind == kBlur && DDSet.nBpp == 8) {
        DDBltColor(target, f.x, f.y, f.w, f.h, from, sx, sy, 1, PaletteTable, ColorTable, kBlurColour8, f.Value());
        return;
    }
    // Only mosaic and blur can detour. A scaled cell detours under lpDTCon when colour options are
    // on or detourD3D is set. An unscaled cell detours when the renderer does not apply that
    // effect directly.
    bool detour = false;
    if (kind == kMosaic || kind == kBlur) {
        const int direct = kind == kMosaic ? CharaEffectCaps.mosaicDirect : CharaEffectCaps.blurDirect;
        detour = f.scaled ? lpDTCon && (src.colourOn || CharaEffectCaps.detourD3D) : !direct;
    }
    DDSURFACEDATA* second = SecondWork();
    // Without a detour, or with no second work surface, the effect draws onto the target without a
    // tint.
    if (!detour || !second) {
        effect(target, f.x, f.y, from, sx, sy, nullptr);
        return;
    }
    // The detour puts the cell in the work surface if it is not already there and clears twice the
    // drawn size of the second surface. It then applies the effect at (0, 0) and copies the w by h
    // result to the screen, adding the colour options through DDBltEx when they are on.
    if (from != work) toWork(true);
    ClearWork(second, 2 * f.w, 2 * f.h);
    effect(second, 0, 0, from, sx, sy, nullptr);
    if (src.colourOn) DDBltEx(target, f.x, f.y, f.w, f.h, second, 0, 0, 1, src.colour);
    else DDBlt(target, f.x, f.y, f.w, f.h, second, 0, 0, 1);
}

}  // namespace

// Colours the cell toward the palette colour in parameter 3, with Value() as the amount.
int DrawCharaEffectColorChange(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src,
                               int noAdvance, int draw) {
    cFrame f = MakeFrame(chara, src);
    if (draw)
        RouteColour(f, surface, kColourChange,
                    [&](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* from, int sx, int sy, const DDTINT* tint) {
                        DDBltColor(dst, x, y, f.w, f.h, from, sx, sy, 1, PaletteTable, ColorTable, f.Param(3),
                                   f.Value(), tint);
                    });
    return Finish(f, noAdvance);
}

// The cell is drawn half-transparent only while the blink phase is 0, so the effect alternates
// between a translucent cell and no cell at the interval set by parameter 1.
int DrawCharaEffectTranslucent(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src,
                               int noAdvance, int draw) {
    cFrame f = MakeFrame(chara, src);
    if (draw && f.state.m_nBlink == 0)
        RouteColour(f, surface, kTranslucent,
                    [&](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* from, int sx, int sy, const DDTINT*) {
                        DDBltHalf(dst, x, y, f.w, f.h, from, sx, sy, 1, ColorTable);
                    });
    return CountBlink(f, noAdvance);
}

// The animated value is truncated and passed as the mosaic's size argument.
int DrawCharaEffectMosaic(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw) {
    cFrame f = MakeFrame(chara, src);
    if (draw)
        RouteColour(f, surface, kMosaic,
                    [&](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* from, int sx, int sy, const DDTINT* tint) {
                        DDBltMosaic(dst, x, y, f.w, f.h, f.Value(), from, sx, sy, 1, tint);
                    });
    return Finish(f, noAdvance);
}

// The same truncated value serves both blur arguments.
int DrawCharaEffectBlur(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                        int draw) {
    cFrame f = MakeFrame(chara, src);
    if (draw)
        RouteColour(f, surface, kBlur,
                    [&](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* from, int sx, int sy, const DDTINT* tint) {
                        DDBltBlur(dst, x, y, f.w, f.h, f.Value(), f.Value(), from, sx, sy, 1, tint);
                    });
    return Finish(f, noAdvance);
}
