#include "platform/input/joystick.h"

#include <SDL.h>

#include <array>
#include <mutex>

namespace {

// SDL would take SIGINT and SIGTERM for itself when its events start (with
// the joystick or audio subsystem) and turn them into an SDL_QUIT event that
// nothing here reads: the program would not end on them. They stay with the
// program (platform/win's termination watch).
[[maybe_unused]] const bool g_sdlLeavesSignals = SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

std::mutex g_mutex;
platform::JoystickSource g_source;
bool g_sdlReady = false;
bool g_sdlFailed = false;
std::array<SDL_Joystick*, kJoystickCount> g_open{};

// Closes the joysticks and SDL's joystick subsystem when the program ends.
struct SdlJoystickRelease {
    ~SdlJoystickRelease() {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (SDL_Joystick*& stick : g_open) {
            if (stick) SDL_JoystickClose(stick);
            stick = nullptr;
        }
        if (g_sdlReady) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        g_sdlReady = false;
    }
} g_release;

// SDL keeps per-thread data (its error text) for every thread that calls it;
// a thread that polled frees it when it ends.
struct SdlThreadRelease {
    bool used = false;
    ~SdlThreadRelease() {
        if (used) SDL_TLSCleanup();
    }
};
thread_local SdlThreadRelease t_release;

// Opens the device that has joystick index id, reopening it after an unplug.
bool SdlRead(UINT id, platform::JoystickReading* reading) {
    t_release.used = true;
    if (!g_sdlReady) {
        if (g_sdlFailed) return false;
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            g_sdlFailed = true;
            return false;
        }
        g_sdlReady = true;
    }
    SDL_JoystickUpdate();
    SDL_Joystick*& stick = g_open[id];
    if (stick && !SDL_JoystickGetAttached(stick)) {
        SDL_JoystickClose(stick);
        stick = nullptr;
    }
    if (!stick) {
        if (static_cast<int>(id) >= SDL_NumJoysticks()) return false;
        stick = SDL_JoystickOpen(static_cast<int>(id));
        if (!stick) return false;
        SDL_JoystickUpdate();
    }
    reading->x = platform::ScaleJoystickAxis(SDL_JoystickNumAxes(stick) > 0 ? SDL_JoystickGetAxis(stick, 0) : 0);
    reading->y = platform::ScaleJoystickAxis(SDL_JoystickNumAxes(stick) > 1 ? SDL_JoystickGetAxis(stick, 1) : 0);
    DWORD buttons = 0;
    int count = SDL_JoystickNumButtons(stick);
    for (int b = 0; b < count && b < 32; ++b)
        if (SDL_JoystickGetButton(stick, b)) buttons |= DWORD{1} << b;
    reading->buttons = buttons;
    return true;
}

}  // namespace

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
    if (!info || info->dwSize != sizeof(JOYINFOEX) || id >= kJoystickCount) return JOYERR_PARMS;
    platform::JoystickReading reading;
    bool ok;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ok = g_source ? g_source(id, &reading) : SdlRead(id, &reading);
    }
    if (!ok) return JOYERR_UNPLUGGED;
    if (info->dwFlags & JOY_RETURNX) info->dwXpos = reading.x;
    if (info->dwFlags & JOY_RETURNY) info->dwYpos = reading.y;
    if (info->dwFlags & JOY_RETURNBUTTONS) info->dwButtons = reading.buttons;
    return JOYERR_NOERROR;
}

namespace platform {

void SetJoystickSource(JoystickSource source) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = std::move(source);
}

DWORD ScaleJoystickAxis(int sdlValue) {
    if (sdlValue < -32768) sdlValue = -32768;
    if (sdlValue > 32767) sdlValue = 32767;
    return static_cast<DWORD>(sdlValue + 32768);
}

}  // namespace platform
