/*
 * Measures and paces frames with timeGetTime milliseconds. All state lives in one ClockState, so
 * ResetFrameClock can restore it by a single assignment. GetTime sets the stamp that WaitTime and
 * GetElapsed measure from. IsFrameTime paces by a next due time, and DDFrameReady paces by
 * counting frames within a one-second window. DDFrameReady also averages elapsed time and FPS over
 * 16 shown frames for its FPS text.
 */
#include "engine/core/frame_clock.h"

#include <cstdio>

#include "platform/sys/clock.h"

namespace {

struct ClockState {
    DWORD stamp = 0;
    // What the last GetElapsed(1) measured; GetElapsed(0) returns it without reading the clock.
    DWORD lastElapsed = 0;
    int skipCounter = 0;
    bool fpsStarted = false;
    DWORD fpsWindowStart = 0;
    DWORD fpsCount = 0;
    DWORD fpsLast = 0;
    bool ddStarted = false;
    DWORD ddNextDue = 0;
    bool d3dStarted = false;
    DWORD d3dWindowStart = 0;
    int d3dFrame = 0;
    DWORD fpsRing[16] = {};
    DWORD timeRing[16] = {};
    int ringIndex = 0;
    DWORD fpsAverage = 0;
    DWORD timeAverage = 0;
    // 1 once the FPS text was drawn; DDFrameReady takes its next sample only then.
    int redraw = 1;
};

ClockState g;
engine::FrameReadyHooks g_hooks;

}  // namespace

DWORD GetTime() {
    g.stamp = timeGetTime();
    return g.stamp;
}

DWORD WaitTime(int restart) {
    DWORD now = timeGetTime();
    DWORD elapsed = now - g.stamp;
    if (restart) g.stamp = now;
    return elapsed;
}

DWORD GetElapsed(int measure) {
    if (measure) g.lastElapsed = timeGetTime() - g.stamp;
    return g.lastElapsed;
}

int CountFrameSkip(int mode, int n) {
    if (mode == 0) {
        g.skipCounter = 0;
        return 0;
    }
    // Mode 2 only asks whether the counter is at zero, without counting.
    if (mode == 2) return g.skipCounter == 0 ? 1 : 0;
    // With n 3 the counting calls return 0, 0, 1, then start over.
    if (++g.skipCounter >= n) {
        g.skipCounter = 0;
        return 1;
    }
    return 0;
}

DWORD CountFps(int count) {
    DWORD now = timeGetTime();
    if (!g.fpsStarted) {
        g.fpsStarted = true;
        g.fpsWindowStart = now;
    }
    if (count) {
        // The call that closes a one-second window keeps the count but is not counted itself.
        if (now - g.fpsWindowStart >= 1000) {
            g.fpsLast = g.fpsCount;
            g.fpsWindowStart = now;
            g.fpsCount = 0;
        } else {
            ++g.fpsCount;
        }
    }
    return g.fpsLast;
}

int IsFrameTime(int fps) {
    if (fps == 0) return 1;
    DWORD now = timeGetTime();
    if (!g.ddStarted) {
        g.ddStarted = true;
        g.ddNextDue = now;
    }
    // The signed difference stays right when timeGetTime wraps around, about every 49.7 days.
    if (static_cast<std::int32_t>(now - g.ddNextDue) < 0) return 0;
    // The next due time counts from now, so a late frame shifts later frames instead of catching
    // up. At 60 fps the step is 16 ms.
    g.ddNextDue = now + static_cast<DWORD>(1000 / fps);
    return 1;
}

int DDFrameReady(int fps, int show, DDSURFACEDATA* sheet) {
    // Without Direct3D, or with fps 0, every frame is ready.
    if (!g_hooks.direct3DInUse || !g_hooks.direct3DInUse() || fps == 0) return 1;
    DWORD now = timeGetTime();
    if (!g.d3dStarted) {
        g.d3dStarted = true;
        g.d3dWindowStart = now;
    }
    if (show && sheet && g.redraw == 1) {
        g.redraw = 0;
        g.timeRing[g.ringIndex] = GetElapsed(0);
        g.fpsRing[g.ringIndex] = CountFps(0);
        // The averages change only when the ring fills, once every 16 samples.
        if (++g.ringIndex >= 16) {
            g.ringIndex = 0;
            DWORD sumT = 0, sumF = 0;
            for (int i = 0; i < 16; ++i) {
                sumT += g.timeRing[i];
                sumF += g.fpsRing[i];
            }
            g.timeAverage = sumT / 16;
            g.fpsAverage = sumF / 16;
        }
    }
    // Frame k of the window is due k * 1000 / fps ms after its start; at 60 fps frame 30 is due
    // 500 ms in.
    double due = static_cast<double>(g.d3dWindowStart) + (1000.0 / fps) * g.d3dFrame;
    if (static_cast<double>(now) < due) return 0;
    // After fps frames the window restarts at now, so lateness carries over at most one second.
    if (++g.d3dFrame >= fps) {
        g.d3dFrame = 0;
        g.d3dWindowStart = now;
    }
    if (show && sheet) {
        char text[160];
        std::snprintf(text, sizeof text, "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u", g.fpsAverage,
                      g.timeAverage, g.d3dWindowStart, static_cast<unsigned>(g.d3dFrame));
        if (g_hooks.drawFpsText) g_hooks.drawFpsText(sheet, text);
        g.redraw = 1;
    }
    return 1;
}

namespace engine {

void SetFrameReadyHooks(const FrameReadyHooks& hooks) { g_hooks = hooks; }

void ResetFrameClock() { g = ClockState(); }

}  // namespace engine
