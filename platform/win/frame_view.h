// Finished frames of the renderer shown in a window's client area. The
// game-loop thread hands a frame over; only the window thread shows it,
// scaled by 1 to 5 with nearest neighbours or filling the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/frame.h"
#include "platform/win/window_core.h"

namespace platform {

// Any thread: the frame replaces the window's previous one and the window is
// asked to repaint.
void PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame);
std::shared_ptr<const Frame> LatestFrame(HWND hwnd);
// How many frames a window has been given.
int PresentedFrameCount(HWND hwnd);
// 1 to 5, or 0 to fill the screen.
void SetFrameScale(HWND hwnd, int scale);
int FrameScale(HWND hwnd);
// Drops what is kept for a window (the window system calls it at destroy).
void ForgetFrames(HWND hwnd);

// The back end's wish to be told of a new frame; called on the presenting
// thread, so it must only wake the window thread.
using FrameWake = void (*)(HWND hwnd);
void SetFrameWake(FrameWake wake);

}  // namespace platform
