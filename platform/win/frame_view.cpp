/*
 * Keeps, per window handle, the newest presented frame, a count of presentations and a scale, all
 * in one map under one mutex. PresentFrame updates the slot under the lock and calls the wake hook
 * only after releasing it, so a hook that reads the frame back does not block on the same mutex.
 */
#include "platform/win/frame_view.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace platform {
namespace {

struct FrameSlot {
    std::shared_ptr<const Frame> frame;
    int count = 0;
    int scale = 1;
};

std::mutex g_mutex;
std::map<HWND, FrameSlot> g_slots;
std::atomic<FrameWake> g_wake{nullptr};

}  // namespace

void PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame) {
    if (!IsWindow(hwnd)) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // operator[] creates a slot with scale 1 for a window seen for the first time.
        auto& slot = g_slots[hwnd];
        slot.frame = std::move(frame);
        ++slot.count;
    }
    if (auto wake = g_wake.load()) wake(hwnd);
}

std::shared_ptr<const Frame> LatestFrame(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_slots.find(hwnd);
    return it == g_slots.end() ? nullptr : it->second.frame;
}

int PresentedFrameCount(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_slots.find(hwnd);
    return it == g_slots.end() ? 0 : it->second.count;
}

void SetFrameScale(HWND hwnd, int scale) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Values outside 0 to 5 are pinned: 9 becomes 5 and -3 becomes 0.
    g_slots[hwnd].scale = std::clamp(scale, 0, 5);
}

int FrameScale(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_slots.find(hwnd);
    return it == g_slots.end() ? 1 : it->second.scale;
}

void ForgetFrames(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_slots.erase(hwnd);
}

void SetFrameWake(FrameWake wake) { g_wake = wake; }

}  // namespace platform
