#include "platform/win/window_core.h"

#include <mutex>
#include <set>

#include "platform/thread/thread.h"

namespace {

std::mutex g_windowsMutex;
std::set<HWND> g_windows;

LRESULT DispatchToWindow(const MSG& m) {
    if (!m.hwnd || !IsWindow(m.hwnd) || !m.hwnd->proc) return 0;
    return m.hwnd->proc(m.hwnd, m.message, m.wParam, m.lParam);
}

struct DispatchInstaller {
    DispatchInstaller() { platform::SetDispatchHook(&DispatchToWindow); }
} g_dispatchInstaller;

}  // namespace

namespace platform {

HWND CreateBareWindow(WNDPROC proc) {
    EnsureMessageQueue();
    auto* w = new WindowObject;
    w->ownerThread = GetCurrentThreadId();
    w->proc = proc;
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    g_windows.insert(w);
    return w;
}

}  // namespace platform

BOOL IsWindow(HWND hwnd) {
    if (!hwnd) return FALSE;
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    return g_windows.count(hwnd) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    if (g_windows.erase(hwnd)) delete hwnd;
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), msg, wParam, lParam);
    DWORD owner;
    {
        std::lock_guard<std::mutex> lock(g_windowsMutex);
        if (!g_windows.count(hwnd)) return FALSE;
        owner = hwnd->ownerThread;
    }
    return platform::PostToThread(owner, hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD owner;
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> lock(g_windowsMutex);
        if (!hwnd || !g_windows.count(hwnd)) return 0;
        owner = hwnd->ownerThread;
        proc = hwnd->proc;
    }
    if (!proc) return 0;
    return platform::SendToThread(owner, [=] { return IsWindow(hwnd) ? proc(hwnd, msg, wParam, lParam) : 0; });
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (processId) *processId = 1;
    if (!IsWindow(hwnd)) return 0;
    return hwnd->ownerThread;
}
