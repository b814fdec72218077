/*
 * Holds one process-wide composition string, one result string and an availability flag, all under
 * a mutex. Every window's ImmGetContext returns the same static context, and the read function
 * copies from whichever string the index names.
 */
#include "platform/win/ime.h"

#include <algorithm>
#include <cstring>
#include <mutex>

struct ImeContextTag {};

namespace {

std::mutex g_mutex;
std::string g_composition;
std::string g_result;
bool g_unavailable = false;
ImeContextTag g_context;

}  // namespace

HIMC ImmGetContext(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A null window stands for a window of the toolkit's own (a message box).
    if (g_unavailable || (hwnd && !IsWindow(hwnd))) return nullptr;
    return &g_context;
}

BOOL ImmReleaseContext(HWND, HIMC context) { return context ? TRUE : FALSE; }

LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD size) {
    if (!context || (index != GCS_COMPSTR && index != GCS_RESULTSTR)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string& text = index == GCS_COMPSTR ? g_composition : g_result;
    auto n = static_cast<DWORD>(text.size());
    // Without a buffer, or with a size of 0, the full byte length is returned, so a caller can
    // size its buffer first.
    if (!buffer || size == 0) return static_cast<LONG>(n);
    // A short buffer gets a truncated copy with no terminator: "abcd" into 2 bytes yields "ab" and
    // returns 2.
    n = std::min(n, size);
    std::memcpy(buffer, text.data(), n);
    return static_cast<LONG>(n);
}

namespace platform {

void SetImeComposition(const std::string& cp932) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_composition = cp932;
}

void SetImeResult(const std::string& cp932) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_result = cp932;
}

void SetImeUnavailable(bool unavailable) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_unavailable = unavailable;
}

}  // namespace platform
