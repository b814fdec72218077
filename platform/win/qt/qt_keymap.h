// The key table follows the display's keyboard: when one of the program's
// windows gets the keyboard or the program loses it, the keys are read from
// the X server (a key let go while another window had the keyboard is up),
// and while it has none, a key still down in the table is read now and then.
#pragma once

#include <bitset>
#include <cstdint>

class QApplication;

namespace platform::qt {

// The virtual key an X keysym stands for (as the back end names the keys of
// its key events), or 0.
int VkOfKeysym(std::uint32_t keysym);

struct KeyboardReading {
    std::bitset<256> known;  // the virtual keys some keycode stands for
    std::bitset<256> down;   // those of them with a keycode down
};

// The virtual keys down by an X key map (32 bytes, a bit per keycode) and
// the keyboard mapping: `perKeycode` keysyms for each keycode from
// `firstKeycode` on, `keycodes` of them. A keycode stands for the keys of
// its first two keysyms (the plain and the shifted one).
KeyboardReading ReadKeyboard(const std::uint8_t keys[32], const std::uint32_t* keysyms, int firstKeycode,
                             int keycodes, int perKeycode);

// Reads the display's keyboard now and brings the key table in line with it.
// False without an X display.
bool MatchKeyboardToDisplay();

// Watches the keyboard come to the program's windows and go.
void InstallKeyboardFollow(QApplication* app);

}  // namespace platform::qt
