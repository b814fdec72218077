/*
 * Wraps the system's version and memory queries, and steps the line tool toward a target cell with
 * an integer error walk over the longer axis.
 */
#include "editor/dialogs/editor_utils.h"

#include <cstdlib>

#include "engine/core/env_report.h"

int IsWindowsVersion(int major, int minor) {
    int ma = 0, mi = 0;
    GetOSName(nullptr, &ma, &mi);
    return ma == major && mi == minor ? 1 : 0;
}

unsigned GetFreePhysMemory() {
    MemoryStatus status;
    GetMemoryStatus(&status);
    // availPhys is 64-bit, so any amount above 0xFFFFFFFF bytes is reported as exactly 0xFFFFFFFF.
    return status.availPhys > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(status.availPhys);
}

bool LineToolStep(double* x, double* y, int targetX, int targetY, double step) {
    if (!x || !y) return true;
    int cx = static_cast<int>(*x), cy = static_cast<int>(*y);
    int dx = std::abs(targetX - cx), dy = std::abs(targetY - cy);
    double sx = (targetX >= cx ? 0.1 : -0.1) * step;
    double sy = (targetY >= cy ? 0.1 : -0.1) * step;
    auto arrived = [&] { return static_cast<int>(*x) == targetX && static_cast<int>(*y) == targetY; };
    // Example from (0,0) to (10,3): dx is 10 and dy is 3, so x moves each sub-step. The error
    // starts at 5 and becomes 8, then 11; at 11 it reaches 10, so y moves once and the error drops
    // to 1.
    if (dy < dx) {
        int error = dx / 2;
        for (int i = 0; i < 10; ++i) {
            error += dy;
            if (error >= dx) {
                *y += sy;
                error -= dx;
            }
            *x += sx;
            if (arrived()) return true;
        }
    } else {
        int error = dy / 2;
        for (int i = 0; i < 10; ++i) {
            if (dx + error >= dy) {
                *x += sx;
                error = dx + error - dy;
            } else {
                error = dx + error;
            }
            *y += sy;
            if (arrived()) return true;
        }
    }
    // Null x or y counts as arrived and returns true. Otherwise the function returns false after
    // ten sub-steps that did not land in the target cell.
    return false;
}
