// The screen effects that transform the finished stage frame (move, shake,
// split, wave, blink, rotate, circle, zoom, lens, mosaic), drawn from the
// work surfaces 68 and 69 and the zoom work surface.
#pragma once

#include <functional>

#include "game/world/effect_state.h"

// What a screen effect reads of the stage besides its state.
struct cScreenEffectView {
    cScrEffectState* state = nullptr;
    // The player's centre on the screen.
    int playerX = 320;
    int playerY = 240;
    // Draws both background sides over the frame (the blink).
    std::function<void()> drawBackgrounds;
};

// Kinds of screen effect.
constexpr int kScreenEffectKinds = 14;

// One handler per kind: draws the effect over the back buffer and, unless
// frozen, advances it; 1 when the effect has ended.
using ScreenEffectHandler = int (*)(cScreenEffectView& view, int frozen);
extern const ScreenEffectHandler ScreenEffectHandlers[kScreenEffectKinds];

// Runs the handler of the active effect; when it ends, the state's number
// becomes 0 and the virtual back buffer is switched off. Nothing without an
// effect.
void DrawScreenEffect(cScreenEffectView& view, int frozen);

