// The flashing system colours. On an 8-bit DirectDraw screen the palette
// entries 208 to 239 turn in 8 groups of 4, one step every 6 drawn frames;
// under Direct3D nine oscillators animate the colours that characters of
// colour kinds 1 to 9 are drawn with.
#pragma once

#include "engine/render/blit.h"

// Diffuse colour and colour operation of the character colour kinds 1 to 9
// (entry kind - 1), read by character drawing.
extern DDBLTOPTION CharaColourTable[9];

// One drawn frame of the animation.
void CycleSystemColors();

namespace game {
// The animation and the colour table back to their start (tests).
void ResetSystemColorCycle();
}  // namespace game
