/*
 * Keeps the state of the 256 virtual-key codes in three atomic arrays, so event feeding and
 * polling can run on different threads without a lock. The cursor position, its source and its
 * failure switch sit behind one mutex. SetKeyDown sets the down flag and latches a fresh press.
 * GetAsyncKeyState reports that press once and then clears it. HoldKeysUntilReleased masks keys
 * that are down until the toolkit sends a non-repeat event for them.
 */
#include "platform/input/keyboard_state.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

std::array<std::atomic<bool>, 256> g_down{};
// Set when a key goes from up to down and cleared by the first GetAsyncKeyState that reads it, so
// each press is reported once.
std::array<std::atomic<bool>, 256> g_pressedSince{};
// Down keys that read as up until their next event.
std::array<std::atomic<bool>, 256> g_held{};
std::mutex g_cursorMutex;
platform::CursorSource g_cursorSource;
POINT g_cursor;
bool g_cursorFails = false;

bool ValidKey(int vk) { return vk >= 0 && vk < 256; }

}  // namespace

SHORT GetAsyncKeyState(int vk) {
    if (!ValidKey(vk)) return 0;
    // A held key also drops its latch, so a press made before the hold never shows up later.
    if (g_held[vk].load()) {
        g_pressedSince[vk] = false;
        return 0;
    }
    int value = g_down[vk].load() ? 0x8000 : 0;
    if (g_pressedSince[vk].exchange(false)) value |= 1;
    return static_cast<SHORT>(value);
}

SHORT GetKeyState(int vk) {
    return ValidKey(vk) && g_down[vk].load() && !g_held[vk].load() ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    // The source is copied under the lock and called after the lock is released. A source can
    // therefore call SetCursorScreenPos or SetCursorFails itself without blocking on this
    // non-recursive mutex.
    platform::CursorSource source;
    {
        std::lock_guard<std::mutex> lock(g_cursorMutex);
        if (g_cursorFails) return FALSE;
        source = g_cursorSource;
        if (!source) {
            *point = g_cursor;
            return TRUE;
        }
    }
    return source(point) ? TRUE : FALSE;
}

BOOL SetCursorPos(int x, int y) {
    platform::SetCursorScreenPos(x, y);
    return TRUE;
}

namespace platform {

void SetKeyDown(int vk, bool down, bool repeat) {
    if (!ValidKey(vk)) return;
    // Auto-repeat leaves a hold in place. A real event ends it, and a real press then counts as
    // fresh even though the key already reads as down.
    if (!repeat && g_held[vk].exchange(false) && down) g_pressedSince[vk] = true;
    // Only a change from up to down latches a press, so repeats of a key that is already down add
    // none.
    if (down && !g_down[vk].load()) g_pressedSince[vk] = true;
    g_down[vk] = down;
}

void HoldKeysUntilReleased() {
    for (int i = 0; i < 256; ++i)
        if (g_down[i].load()) g_held[i] = true;
}

bool IsKeyDown(int vk) { return ValidKey(vk) && g_down[vk].load(); }

void ReleaseAllKeys() {
    for (int i = 0; i < 256; ++i) {
        g_down[i] = false;
        g_pressedSince[i] = false;
        g_held[i] = false;
    }
}

void MatchKeyboard(const std::bitset<256>& known, const std::bitset<256>& down) {
    for (int i = 0; i < 256; ++i) {
        // Keys outside `known` keep their current state.
        if (!known[i]) continue;
        if (!down[i]) {
            g_down[i] = false;
            g_pressedSince[i] = false;
            g_held[i] = false;
        } else if (!g_down[i].load()) {
            g_pressedSince[i] = false;
            g_down[i] = true;
        }
    }
}

void SetCursorSource(CursorSource source) {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    g_cursorSource = std::move(source);
}

void SetCursorScreenPos(int x, int y) {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    g_cursor.x = x;
    g_cursor.y = y;
}

void SetCursorFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    g_cursorFails = fails;
}

}  // namespace platform
