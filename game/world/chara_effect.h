// The draw handlers of the character effects (kinds 1 to 16) and what they
// need of the renderer: which effects it applies to a target directly, when
// Direct3D takes the detour through the second work surface, and the margin
// of the rotation and lens work surfaces.
#pragma once

#include "engine/render/blur_effects.h"
#include "game/world/chara_draw.h"
#include "game/world/effect_state.h"

struct cCharaEffectCaps {
    // The renderer applies these to any target directly.
    int lensDirect = 1;
    int mosaicDirect = 1;
    int blurDirect = 1;
    int circleDirect = 1;
    // Under Direct3D, mosaic, blur and lens of a scaled cell go through the
    // second work surface even without colour options.
    int detourD3D = 0;
    // Side of a rotation work surface per side of the cell (at least sqrt 2).
    double rotationMargin = 1.5;
};
extern cCharaEffectCaps CharaEffectCaps;

int DrawCharaEffectBurst(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw);
int DrawCharaEffectSplitH(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw);
int DrawCharaEffectSplitV(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw);
int DrawCharaEffectWaveH(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw);
int DrawCharaEffectWaveV(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw);
int DrawCharaEffectBlink(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                         int draw);
int DrawCharaEffectRotateA(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                           int draw);
int DrawCharaEffectRotateB(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                           int draw);
int DrawCharaEffectRotateDepth(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src,
                               int noAdvance, int draw);
int DrawCharaEffectCircle(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw);
int DrawCharaEffectZoom(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                        int draw);
int DrawCharaEffectLens(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                        int draw);
int DrawCharaEffectColorChange(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src,
                               int noAdvance, int draw);
int DrawCharaEffectTranslucent(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src,
                               int noAdvance, int draw);
int DrawCharaEffectMosaic(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                          int draw);
int DrawCharaEffectBlur(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                        int draw);

namespace chara_effect {

// What every handler works from: the cell as drawn on screen and the
// running effect.
struct cFrame {
    cCharaBase& chara;
    const cGraphicSource& src;
    cCharaEffectState& state;
    int x, y;        // screen position
    int w, h;        // drawn size (scaled)
    int s;           // the character's scale
    int c;           // cell size of a sized cell, else 1
    bool scaled;     // the cell is drawn at another size than its source
    double v;        // the animated value
    int Param(int i) const;
    int Value() const;  // trunc(v)
};
cFrame MakeFrame(cCharaBase& chara, const cGraphicSource& src);

// Fills w by h at the corner of a work surface with the transparent value of
// the back end in use.
void ClearWork(DDSURFACEDATA* work, int w, int h);
// The cell's colour options as the tint of the software effects.
DDTINT TintOf(const cGraphicSource& src);
// "キャラの描画タイプ" speed priority under Direct3D.
bool SpeedPriority();
// The second work surface, for effects that must not draw over their source.
DDSURFACEDATA* SecondWork();
// The state advances unless noAdvance; 1 when the effect ended.
int Finish(cFrame& f, int noAdvance);
// Blinking and translucency: at the record's interval (parameter 1) the
// frame counter returns to 0 and the phase flips; then, when advancing, the
// counter and the state advance.
int CountBlink(cFrame& f, int noAdvance);

// Sets the cell's colour options for the blits in its lifetime.
class cColourScope {
public:
    explicit cColourScope(const cGraphicSource& src);
    ~cColourScope();
    cColourScope(const cColourScope&) = delete;
    cColourScope& operator=(const cColourScope&) = delete;

private:
    bool m_bOn;
};

}  // namespace chara_effect
