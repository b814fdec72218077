/*
 * Reads milliseconds from a steady clock started at program load, or in manual mode from
 * g_manualNow, which only AdvanceClock and Sleep move. The performance counter counts nanoseconds
 * in both modes, so its frequency is always 1000000000. Sleep runs the park hook before sleeping
 * and again after a real sleep.
 */
#include "platform/sys/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point g_start = SteadyClock::now();
std::atomic<bool> g_manual{false};
std::atomic<DWORD> g_manualNow{0};
std::atomic<platform::ParkHook> g_parkHook{nullptr};

}  // namespace

DWORD timeGetTime() {
    if (g_manual.load(std::memory_order_acquire)) return g_manualNow.load();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - g_start).count();
    // Truncating to DWORD wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms));
}

DWORD GetTickCount() { return timeGetTime(); }

UINT timeBeginPeriod(UINT) { return 0; }
UINT timeEndPeriod(UINT) { return 0; }

void Sleep(DWORD ms) {
    platform::RunParkHook();
    if (g_manual.load(std::memory_order_acquire)) {
        g_manualNow.fetch_add(ms);
        std::this_thread::yield();
        return;
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    platform::RunParkHook();
}

BOOL QueryPerformanceCounter(std::int64_t* count) {
    if (!count) return FALSE;
    if (g_manual.load(std::memory_order_acquire)) {
        *count = static_cast<std::int64_t>(g_manualNow.load()) * 1000000;
        return TRUE;
    }
    *count = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - g_start).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(std::int64_t* freq) {
    if (!freq) return FALSE;
    *freq = 1000000000;
    return TRUE;
}

namespace platform {

void SetManualClock(bool on, DWORD start) {
    // The start is stored before the flag's release store, so a reader whose acquire load sees
    // manual mode also sees the start.
    g_manualNow.store(start);
    g_manual.store(on, std::memory_order_release);
}

bool IsManualClock() { return g_manual.load(); }

void AdvanceClock(DWORD ms) { g_manualNow.fetch_add(ms); }

void SetParkHook(ParkHook hook) { g_parkHook.store(hook); }

void RunParkHook() {
    if (auto hook = g_parkHook.load()) hook();
}

}  // namespace platform
