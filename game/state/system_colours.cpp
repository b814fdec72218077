#include "game/state/system_colours.h"

#include "engine/render/renderer.h"
#include "engine/render/surface.h"

namespace {

constexpr int kFirst = 208;
constexpr int kGroups = 8;
constexpr int kGroupSize = 4;
constexpr int kFramesPerStep = 6;

int g_frames = 0;

}  // namespace

void CycleSystemColors() {
    if (!lpDDCon || !lpDDPalette || DDSet.nBpp != 8) return;
    if (++g_frames < kFramesPerStep) return;
    g_frames = 0;
    for (int g = 0; g < kGroups; ++g) {
        PALETTEENTRY* group = WorkPalette + kFirst + g * kGroupSize;
        const PALETTEENTRY last = group[kGroupSize - 1];
        for (int i = kGroupSize - 1; i > 0; --i) group[i] = group[i - 1];
        group[0] = last;
    }
    lpDDPalette->SetEntries(0, kFirst, kGroups * kGroupSize, WorkPalette + kFirst);
}

namespace game {
void ResetSystemColorCycle() { g_frames = 0; }
}  // namespace game
