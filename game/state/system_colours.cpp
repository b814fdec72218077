/*
 * Animates the system colours once per drawn frame. CycleSystemColors takes the Direct3D path
 * whenever lpDTCon is set: nine oscillators step between 0 and 255 at the invincible speed and
 * rewrite CharaColourTable. Otherwise, only on an 8-bit DirectDraw palette with the 8-bit option
 * on, every sixth call rotates each of 8 groups of 4 palette entries from entry 208 and uploads
 * them. All animation state is file-scope and shared between calls; ResetSystemColorCycle returns
 * it and the table to their start.
 */
#include "game/state/system_colours.h"

#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "game/state/game_objects.h"
#include "game/state/scene_manager.h"

namespace {

constexpr int kFirst = 208;
constexpr int kGroups = 8;
constexpr int kGroupSize = 4;
constexpr int kFramesPerStep = 6;
constexpr int kOscillators = 9;

// The colours before the first animated frame.
constexpr DDBLTOPTION kStartColours[kOscillators] = {
    {0xFFFFFFFFu, D3DTOP_ADD},      {0xFF000000u, D3DTOP_MODULATE}, {0xFFFF0000u, D3DTOP_ADD},
    {0xFF00FF00u, D3DTOP_ADD},      {0xFF0000FFu, D3DTOP_ADD},      {0xFFFFFF00u, D3DTOP_ADD},
    {0xFFFF00FFu, D3DTOP_ADD},      {0xFF8000FFu, D3DTOP_ADD},      {0xFF808080u, D3DTOP_ADD},
};

// g_frames counts calls since the last palette step; g_value and g_falling hold each oscillator's
// level and direction; g_phase picks kind 9's colour mask.
int g_frames = 0;
int g_value[kOscillators] = {};
int g_falling[kOscillators] = {};
int g_phase = 0;

// The channels are not masked, so callers keep them in 0 to 255; Argb(255, 0, 64) gives
// 0xFFFF0040.
D3DCOLOR Argb(int r, int g, int b) {
    return 0xFF000000u | static_cast<D3DCOLOR>(r) << 16 | static_cast<D3DCOLOR>(g) << 8 | static_cast<D3DCOLOR>(b);
}

// The colour of kind k (1 to 9) for oscillator value v.
D3DCOLOR KindColour(int k, int v) {
    switch (k) {
        case 1:
        case 2: return Argb(v, v, v);
        case 3: return Argb(v, 0, 0);
        case 4: return Argb(0, v, 0);
        case 5: return Argb(0, 0, v);
        case 6: return Argb(v, v, 0);
        case 7: return Argb(v, 0, v / 4);
        case 8: return Argb(v / 4, 0, v);
        default: break;
    }
    // Kind 9 steps through red, green, blue and yellow; at phase 3 with v 200 it gives Argb(200,
    // 200, 0).
    static constexpr int kPhaseMask[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    const int* m = kPhaseMask[g_phase & 3];
    return Argb(v * m[0], v * m[1], v * m[2]);
}

void CycleDirect3D() {
    const int speed = SystemData.m_nInvincibleSpeed;
    for (int i = 0; i < kOscillators; ++i) {
        const int kind = i + 1;
        // The colour is taken from the value before this frame's step, so the table trails the
        // oscillator by one step; kind 2 subtracts, every other kind adds.
        CharaColourTable[i] = {KindColour(kind, g_value[i]), kind == 2 ? D3DTOP_SUBTRACT : D3DTOP_ADD};
        const int downEnd = StepPulse(g_value[i], g_falling[i], speed, 0, 255);
        // Kind 9's phase advances only as its own oscillator ends a downward run, and the mask
        // keeps it in 0 to 3.
        if (kind == kOscillators && downEnd) g_phase = (g_phase + 1) & 3;
    }
}

void CyclePalette() {
    // Calls 1 to 5 only count; the sixth rotates and restarts the count.
    if (++g_frames < kFramesPerStep) return;
    g_frames = 0;
    for (int g = 0; g < kGroups; ++g) {
        PALETTEENTRY* group = WorkPalette + kFirst + g * kGroupSize;
        const PALETTEENTRY first = group[0];
        // Each entry takes its successor's colour and the last takes the old first, so the colours
        // move down one entry inside the group.
        for (int i = 0; i < kGroupSize - 1; ++i) group[i] = group[i + 1];
        group[kGroupSize - 1] = first;
    }
    // Only the 32 animated entries are uploaded, starting at entry 208.
    lpDDPalette->SetEntries(0, kFirst, kGroups * kGroupSize, WorkPalette + kFirst);
}

}  // namespace

DDBLTOPTION CharaColourTable[kOscillators] = {
    kStartColours[0], kStartColours[1], kStartColours[2], kStartColours[3], kStartColours[4],
    kStartColours[5], kStartColours[6], kStartColours[7], kStartColours[8],
};

void CycleSystemColors() {
    // Direct3D wins: the palette conditions are never checked when it is present.
    if (lpDTCon) {
        CycleDirect3D();
        return;
    }
    if (!SystemData.m_bColorAnim8Bit || !lpDDCon || !lpDDPalette || DDSet.nBpp != 8) return;
    CyclePalette();
}

namespace game {
// Clears the counters, the phase and all nine oscillators, and copies the start colours back into
// the table.
void ResetSystemColorCycle() {
    g_frames = 0;
    g_phase = 0;
    for (int i = 0; i < kOscillators; ++i) {
        g_value[i] = 0;
        g_falling[i] = 0;
        CharaColourTable[i] = kStartColours[i];
    }
}
}  // namespace game
