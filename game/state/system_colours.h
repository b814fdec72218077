// The flashing system colours: on an 8-bit DirectDraw screen the palette
// entries 208 to 239 turn in 8 groups of 4, one step every 6 drawn frames.
#pragma once

// One drawn frame of the animation; nothing on other screens.
void CycleSystemColors();

namespace game {
// The frame count of the animation back to 0 (tests).
void ResetSystemColorCycle();
}  // namespace game
