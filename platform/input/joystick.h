// Joystick position and buttons as the game polls them once per frame. The
// default back end reads SDL2 joysticks 0 to 7 (hot-plug included); tests and
// replays install a scripted source in its place.
#pragma once

#include <functional>

#include "platform/base/win_types.h"

using MMRESULT = UINT;

// 52 bytes, axes 0 to 65535 (centre 32767), buttons as a mask (bit i = button i + 1).
struct JOYINFOEX {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwXpos = 0;
    DWORD dwYpos = 0;
    DWORD dwZpos = 0;
    DWORD dwRpos = 0;
    DWORD dwUpos = 0;
    DWORD dwVpos = 0;
    DWORD dwButtons = 0;
    DWORD dwButtonNumber = 0;
    DWORD dwPOV = 0;
    DWORD dwReserved1 = 0;
    DWORD dwReserved2 = 0;
};
static_assert(sizeof(JOYINFOEX) == 52);

constexpr DWORD JOY_RETURNX = 0x00000001;
constexpr DWORD JOY_RETURNY = 0x00000002;
constexpr DWORD JOY_RETURNBUTTONS = 0x00000080;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;
constexpr UINT kJoystickCount = 8;

// Fills X, Y and the buttons of joystick id; JOYERR_UNPLUGGED when it is not
// there, JOYERR_PARMS for a bad id or structure.
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

namespace platform {

struct JoystickReading {
    DWORD x = 32767;
    DWORD y = 32767;
    DWORD buttons = 0;
};

// Returns false when joystick id is not connected.
using JoystickSource = std::function<bool(UINT id, JoystickReading* reading)>;
// An empty source restores the SDL2 back end.
void SetJoystickSource(JoystickSource source);

// Scales an SDL axis value (-32768 to 32767) to 0 to 65535.
DWORD ScaleJoystickAxis(int sdlValue);

}  // namespace platform
