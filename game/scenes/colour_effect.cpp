/*
 * Runs a timed screen tint. Start records the new colour and mode and keeps the previous colour
 * and level for a restore; ApplyColourEffect then advances the effect by one frame per call. When
 * lpDTCon is set, it blends a colour over the 640×480 back buffer; otherwise it mixes the
 * 256-entry palette, which works only at 8 bpp. A flash repeats the fade flashCount times, a
 * restore fades from the saved level back to 255 (no tint), and a plain tint fades towards percent
 * and holds. cStageScene owns the effect and creates it on first use.
 */
#include "game/scenes/colour_effect.h"

#include "game/scenes/stage_scene.h"
#include "game/world/presentation_params.h"

#include "engine/render/blit.h"
#include "engine/render/colour_blits.h"
#include "engine/render/fill.h"
#include "engine/render/pixel_access.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "game/state/game_objects.h"

void cColourEffect::Start(int red, int green, int blue, int percent, int restore, int tenths, int flash,
                          int flashCount) {
    // A restore with nothing to undo is ignored: on the lpDTCon path this means no active effect,
    // otherwise a tint that was never applied.
    if (restore) {
        const bool nothing = lpDTCon ? !m_bActive : !m_bApplied;
        if (nothing) return;
    }
    m_cSavedRed = m_cRed;
    m_cSavedGreen = m_cGreen;
    m_cSavedBlue = m_cBlue;
    m_nSavedPercent = m_nPercent;
    m_nSavedLevel = m_nLevel;
    m_cRed = static_cast<BYTE>(red);
    m_cGreen = static_cast<BYTE>(green);
    m_cBlue = static_cast<BYTE>(blue);
    m_nPercent = percent;
    m_bRestore = restore;
    // The duration is counted in frames, 6 per tenth; for example, tenths 5 gives 30 frames.
    m_nDuration = 6 * tenths;
    m_bFlash = flash;
    m_nFlashCount = flashCount;
    m_bActive = 1;
    m_nCounter = 0;
    m_nFlashIndex = 0;
    if (!restore) {
        m_nLevel = 0;
        m_bApplied = 1;
    } else {
        m_cRed = m_cSavedRed;
        m_cGreen = m_cSavedGreen;
        m_cBlue = m_cSavedBlue;
        m_nPercent = m_nSavedPercent;
        m_nLevel = m_nSavedLevel;
    }
}

int cColourEffect::TintLevel() const {
    // With percent 40 and 15 of 30 frames done, the level is 255 - 0.5*40*2.55 = 204, and it ends
    // at 153; a zero duration jumps straight to the final level.
    const double t = m_nDuration > 0 ? static_cast<double>(m_nCounter) / m_nDuration : 1.0;
    return static_cast<int>(255 - t * m_nPercent * 2.55);
}

int cColourEffect::RestoreLevel() const {
    if (m_nDuration <= 0) return 255;
    const double t = static_cast<double>(m_nCounter) / m_nDuration;
    // Interpolates linearly from the saved level to 255; with a saved level of 153, halfway gives
    // 0.5*102 + 153 = 204.
    return static_cast<int>(t * (255 - m_nSavedLevel) + m_nSavedLevel);
}

namespace {

// Draws the frame tinted with level (255 none) and colour.
void Tint(int level, BYTE red, BYTE green, BYTE blue) {
    // Fills a cover surface with the colour and alpha-blends it over the back buffer with level as
    // the weight; the other branch changes the back buffer's colours in place.
    if (lpDTCon->bVirtual) {
        DDSURFACEDATA* cover = &UserSurfaces[68];
        DDFillRectRGB(cover, 0, 0, 640, 480, D3DCOLOR_ARGB(255, red, green, blue));
        DDBltAlpha(&BackBuffer, 0, 0, 640, 480, cover, 0, 0, 0, nullptr, level);
    } else {
        DDChangeColor(&BackBuffer, 0, 0, 640, 480, level, red, green, blue);
    }
}

// While frozen, the current level is still drawn but no counter moves, so the effect holds.
void ApplyDirect3D(cColourEffect& e, int frozen) {
    if (e.m_bFlash) {
        // At the end of each flash cycle an untinted frame is drawn, the counter restarts, and the
        // effect ends once flashCount cycles are done.
        if (e.m_nCounter >= e.m_nDuration) {
            Tint(255, e.m_cRed, e.m_cGreen, e.m_cBlue);
            if (!frozen) {
                e.m_nCounter = 0;
                if (++e.m_nFlashIndex >= e.m_nFlashCount) e.m_bActive = 0;
            }
        } else {
            e.m_nLevel = e.TintLevel();
            Tint(e.m_nLevel, e.m_cRed, e.m_cGreen, e.m_cBlue);
            if (!frozen) ++e.m_nCounter;
        }
    } else if (e.m_bRestore) {
        e.m_nLevel = e.RestoreLevel();
        Tint(e.m_nLevel, e.m_cSavedRed, e.m_cSavedGreen, e.m_cSavedBlue);
        if (!frozen) {
            if (e.m_nCounter >= e.m_nDuration) e.m_bActive = 0;
            else ++e.m_nCounter;
        }
    } else {
        e.m_nLevel = e.TintLevel();
        Tint(e.m_nLevel, e.m_cRed, e.m_cGreen, e.m_cBlue);
        if (!frozen) {
            // A finished tint stays at its last level; only a tint of 0 % ends.
            if (e.m_nCounter >= e.m_nDuration) {
                if (e.m_nPercent == 0) e.m_bActive = 0;
            } else {
                ++e.m_nCounter;
            }
        }
    }
}

void SetScreenPalette(const PALETTEENTRY* entries) {
    if (lpDDPalette) lpDDPalette->SetEntries(0, 0, 256, entries);
}

void ApplyDirectDraw(cColourEffect& e, int frozen) {
    // While frozen, the palette is left as last set.
    if (frozen) return;
    // Other bit depths have no palette to mix, so the effect ends at once.
    if (DDSet.nBpp != 8) {
        e.m_bActive = 0;
        return;
    }
    PALETTEENTRY mixed[256];
    if (e.m_bFlash) {
        e.m_nLevel = e.TintLevel();
        DDMixPalette(mixed, 0, 255, e.m_nLevel, e.m_cRed, e.m_cGreen, e.m_cBlue, PaletteTable);
        SetScreenPalette(mixed);
        if (e.m_nCounter >= e.m_nDuration) {
            // Ending a flash cycle puts the unmixed palette back.
            SetScreenPalette(PaletteTable);
            e.m_nCounter = 0;
            if (++e.m_nFlashIndex >= e.m_nFlashCount) e.m_bActive = 0;
            return;
        }
    } else if (e.m_bRestore) {
        e.m_nLevel = e.RestoreLevel();
        DDMixPalette(mixed, 0, 255, e.m_nLevel, e.m_cSavedRed, e.m_cSavedGreen, e.m_cSavedBlue, PaletteTable);
        SetScreenPalette(mixed);
        if (e.m_nCounter >= e.m_nDuration) {
            e.m_bActive = 0;
            return;
        }
    } else {
        e.m_nLevel = e.TintLevel();
        DDMixPalette(mixed, 0, 255, e.m_nLevel, e.m_cRed, e.m_cGreen, e.m_cBlue, PaletteTable);
        SetScreenPalette(mixed);
        if (e.m_nCounter >= e.m_nDuration) {
            e.m_bActive = 0;
            return;
        }
    }
    // Only frames that did not end the effect or a cycle advance the counter.
    ++e.m_nCounter;
}

}  // namespace

void ApplyColourEffect(cColourEffect& effect, int frozen) {
    if (!effect.m_bActive) return;
    if (lpDTCon) ApplyDirect3D(effect, frozen);
    else ApplyDirectDraw(effect, frozen);
}

void ColourEffectDeleter::operator()(cColourEffect* effect) const { delete effect; }

void cStageScene::ResetColourEffect() {
    // Made once and then reset to defaults; the saved level of 255 means a restore before any tint
    // fades from no tint.
    if (!m_pColourEffect) m_pColourEffect.reset(new cColourEffect());
    *m_pColourEffect = cColourEffect();
    m_pColourEffect->m_nSavedLevel = 255;
}

void cStageScene::StartColourEffect(const cEdCmd& cmd) {
    if (!m_pColourEffect) ResetColourEffect();
    int p[8];
    // The eight command parameters are passed to Start in order.
    for (int i = 0; i < 8; ++i) p[i] = PresentationParam(cmd, i);
    m_pColourEffect->Start(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}
