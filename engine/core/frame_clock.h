// The frame clock: stamps, work time, frames per second and the two frame
// pacers of the game player. All times are timeGetTime milliseconds.
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

struct DDSURFACEDATA;

DWORD GetTime();
DWORD WaitTime(int restart);
DWORD GetElapsed(int measure);
int CountFrameSkip(int mode, int n);
DWORD CountFps(int count);
int IsFrameTime(int fps);
int DDFrameReady(int fps, int show, DDSURFACEDATA* sheet);

namespace engine {

// The renderer tells the Direct3D pacer whether Direct3D draws, and draws its
// FPS text with the given character sheet (8 by 16 cells at 0, 16).
struct FrameReadyHooks {
    bool (*direct3DInUse)() = nullptr;
    void (*drawFpsText)(DDSURFACEDATA* sheet, const char* text) = nullptr;
};
void SetFrameReadyHooks(const FrameReadyHooks& hooks);

// Back to the state at program start (tests).
void ResetFrameClock();

}  // namespace engine
