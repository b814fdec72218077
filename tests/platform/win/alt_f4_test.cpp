// Alt+F4 without a window manager: the window system's own close of the
// top-level window that has the key (WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE),
// only for a window with a system menu whose close item is not greyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/menus.h"
#include "platform/win/user_input.h"

namespace {

// Strings recorded by `TopProc` in arrival order; cleared at the start of each case so the
// comparison covers that case alone.
std::vector<std::string> g_seen;

// Records what the top-level window gets; WM_CLOSE is only recorded, so the
// window stays for the next look.
LRESULT TopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The low four bits of a system command's `wParam` are masked off, so `SC_CLOSE` is recorded
    // as 61536.
    if (m == WM_SYSCOMMAND) g_seen.push_back("syscommand " + std::to_string(w & 0xFFF0));
    // `WM_CLOSE` is not passed on to `DefWindowProc`, so the window is not destroyed by it and the
    // loop destroys it itself.
    if (m == WM_CLOSE) {
        g_seen.push_back("close");
        return 0;
    }
    if (m == WM_KEYDOWN && w == VK_F4) g_seen.push_back("F4 down");
    return DefWindowProc(h, m, w, l);
}

HHOOK g_hook = nullptr;
// A `WH_KEYBOARD` hook that returns nonzero discards the keystroke, so neither "F4 down" nor the
// close sequence is recorded.
LRESULT SwallowF4(int code, WPARAM w, LPARAM l) {
    if (w == VK_F4) return 1;
    return CallNextHookEx(g_hook, code, w, l);
}

TEST(AltF4, ClosesTheTopLevelWindowThatHasTheKeyWhenItHasASystemMenu) {
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &TopProc;
    wc.lpszClassName = "AltF4Top";
    RegisterClassExA(&wc);
    struct Case {
        const char* what;
        DWORD style;
        bool focusInChild;
        bool greyClose;
        bool alt, ctrl;
        bool hookSwallows;
        std::vector<std::string> seen;
    };
    const DWORD framed = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    // The full close: `SC_CLOSE` first, then `WM_CLOSE`.
    const std::vector<std::string> closed = {"syscommand 61536", "close"};
    const Case cases[] = {
        {"system menu, focus on the window", framed | WS_SYSMENU, false, false, true, false, false, closed},
        {"system menu, focus in a child edit", framed | WS_SYSMENU, true, false, true, false, false, closed},
        {"no system menu (no close box)", framed, false, false, true, false, false, {"F4 down"}},
        {"close item greyed", framed | WS_SYSMENU, false, true, true, false, false, {"F4 down"}},
        {"F4 without Alt", framed | WS_SYSMENU, false, false, false, false, false, {"F4 down"}},
        {"Ctrl+Alt+F4", framed | WS_SYSMENU, false, false, true, true, false, {"F4 down"}},
        {"a hook swallows F4", framed | WS_SYSMENU, false, false, true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_seen.clear();
        HWND top = CreateWindowExA(0, "AltF4Top", "top", c.style, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
        // The child edit lets a case put the focus below the top-level window; the close must
        // still reach the top-level window.
        HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, top, nullptr, nullptr, nullptr);
        if (c.greyClose) EnableMenuItem(GetSystemMenu(top, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        if (c.hookSwallows) g_hook = SetWindowsHookExA(WH_KEYBOARD, &SwallowF4, nullptr, 0);
        SetActiveWindow(top);
        SetFocus(c.focusInChild ? edit : top);
        // Modifiers go down before F4 and come up after it, in reverse order.
        if (c.ctrl) platform::UserKeyDown(VK_CONTROL);
        if (c.alt) platform::UserKeyDown(VK_MENU);
        platform::UserKey(VK_F4);
        if (c.alt) platform::UserKeyUp(VK_MENU);
        if (c.ctrl) platform::UserKeyUp(VK_CONTROL);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        EXPECT_EQ(g_seen, c.seen);
        // The hook is removed and the keys released after each case, so a failed case leaves no
        // hook or held modifier for the next one.
        if (g_hook) UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        DestroyWindow(top);
        platform::ReleaseAllKeys();
    }
    UnregisterClassA("AltF4Top", nullptr);
}

}  // namespace
