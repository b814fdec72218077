// What the character-effect handlers share: the frame they draw from, the
// work surfaces, the colour options and the advance of the running effect.
#include "game/world/chara_effect.h"

#include <cmath>

#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"

// The single set of capabilities that the handlers consult; it starts with the struct's defaults
// (every direct flag 1, no Direct3D detour, rotation margin 1.5).
cCharaEffectCaps CharaEffectCaps;

namespace chara_effect {

namespace {

// NaN fails both comparisons, so it reaches the first return and gives 0. Values at or below -2^31
// give INT32_MIN and values at or above 2^31 give INT32_MAX. Anything else truncates toward zero,
// so -3.7 gives -3 and 1e10 gives INT32_MAX.
int TruncToInt(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483648.0)) return INT32_MAX;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

// Gives 0 when the running effect has no record or the index lies outside 0 to kEffectParamCount -
// 1.
int cFrame::Param(int i) const {
    const cEdCharaEffect* rec = state.m_pRecord;
    return rec && i >= 0 && i < kEffectParamCount ? rec->m_nParam[i] : 0;
}

int cFrame::Value() const { return TruncToInt(v); }

// A scale of 0 or less counts as 1. A sized cell counts as scaled only when its cell size differs
// from the scale: cellSize 2 at scale 2 is drawn as is, while a plain cell at scale 2 is scaled.
cFrame MakeFrame(cCharaBase& chara, const cGraphicSource& src) {
    const int s = chara.m_Chara.m_cScale > 0 ? chara.m_Chara.m_cScale : 1;
    const bool scaled = src.sized ? src.cellSize != s : s > 1;
    return cFrame{chara,
                  src,
                  chara.m_CharaEffect,
                  chara.m_rcScreen[0],
                  chara.m_rcScreen[1],
                  chara.m_nDrawWidth,
                  chara.m_nDrawHeight,
                  s,
                  src.sized ? src.cellSize : 1,
                  scaled,
                  chara.m_CharaEffect.m_dCurrent};
}

// When lpDTCon is set the fill value is 0, otherwise TransmitPixel; nothing is filled for a
// missing surface or an empty size.
void ClearWork(DDSURFACEDATA* work, int w, int h) {
    // The transparent value, so that what the cell leaves stays unseen.
    if (work && w > 0 && h > 0) DDFillRectRGB(work, 0, 0, w, h, lpDTCon ? 0u : TransmitPixel);
}

DDTINT TintOf(const cGraphicSource& src) {
    DDTINT tint;
    // Only the low 24 bits of the diffuse colour are kept; the top byte is dropped.
    tint.Color = src.colour.Diffuse & 0xFFFFFFu;
    tint.Op = src.colour.ColorOp;
    return tint;
}

bool SpeedPriority() { return lpDTCon && SystemData.m_nDrawType == 0; }

DDSURFACEDATA* SecondWork() { return CharaDrawTargets.effectWork2; }

// With noAdvance set this returns 0, so a frame drawn without advancing never ends the effect.
int Finish(cFrame& f, int noAdvance) { return noAdvance ? 0 : f.state.Advance(); }

// The threshold check runs before the increment, so with parameter 1 equal to 3 the counter goes
// 1, 2, 3 and the fourth call resets it and flips the phase. The phase therefore flips every 3
// advancing calls, and with a parameter of 0 or less it flips on every call. While noAdvance is
// set the counter stays where it is.
int CountBlink(cFrame& f, int noAdvance) {
    cCharaEffectState& st = f.state;
    if (st.m_nPhase >= f.Param(1)) {
        st.m_nPhase = 0;
        st.m_nBlink = 1 - st.m_nBlink;
    }
    if (noAdvance) return 0;
    ++st.m_nPhase;
    return st.Advance();
}

// The diffuse colour and colour op are set only when colourOn is set; the destructor resets them
// under the same flag, so the two always pair up.
cColourScope::cColourScope(const cGraphicSource& src) : m_bOn(src.colourOn != 0) {
    if (!m_bOn) return;
    DDSetDiffuse(src.colour.Diffuse);
    DDSetColorOp(src.colour.ColorOp);
}

cColourScope::~cColourScope() {
    if (!m_bOn) return;
    DDResetDiffuse();
    DDResetColorOp();
}

}  // namespace chara_effect
