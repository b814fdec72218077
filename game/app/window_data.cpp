/*
 * Holds the main window's saved placement as a save record of five integers, clamped after
 * loading.
 */
#include "game/app/window_data.h"

#include <algorithm>

#include "platform/win/window_core.h"

cWindowData WindowData;

void cWindowData::RegisterFields(std::uint32_t) {
    // Clears earlier fields, then registers these in this order.
    ClearFields();
    AddInt(&x);
    AddInt(&y);
    AddInt(&width);
    AddInt(&height);
    AddInt(&maximized);
}

void cWindowData::Set(int nx, int ny, int w, int h, int max) {
    x = nx;
    y = ny;
    width = w;
    height = h;
    maximized = max;
}

int cWindowData::Read(const char* path) {
    if (!Load(path)) return 0;
    const int right = GetSystemMetrics(SM_CXFULLSCREEN);
    const int bottom = GetSystemMetrics(SM_CYFULLSCREEN);
    if (x < 0) x = 0;
    if (x > right) x = right;
    if (y < 0) y = 0;
    if (y > bottom) y = bottom;
    // The client area asked for at start-up fits the work area.
    width = std::clamp(width, 1, std::max(right, 1));
    height = std::clamp(height, 1, std::max(bottom, 1));
    return 1;
}
