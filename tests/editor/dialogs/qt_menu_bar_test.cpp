/*
 * Tests the Qt back end's menu bar on Qt's offscreen platform. A window class records every
 * `WM_COMMAND` id in `g_picked`. The test builds a bar of two popups, one of them grayed, attaches
 * it with `SetMenu`, and checks that the bar pushes child widgets down by its height. It then
 * checks that only enabled commands in enabled popups are delivered, including a command enabled
 * after the bar was built. Removing the bar must restore the child's position.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/menu_bar.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

std::vector<int> g_picked;
LRESULT BarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Only the low word of wParam holds the command id, so that is what is recorded.
    if (m == WM_COMMAND) g_picked.push_back(LOWORD(w));
    return DefWindowProc(h, m, w, l);
}

// Dispatches everything queued, so every command the window has been sent is in `g_picked` before
// it is checked.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// On Qt's offscreen platform: the bar sits over the client area, its
// commands reach the window, and grayed ones (or ones in a grayed menu) do
// not; states changed after the bar was made count.
TEST(QtMenuBar, CommandsReachTheWindowAndTheClientAreaMovesDown) {
    // The last argument 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    g_picked.clear();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &BarProc;
    wc.lpszClassName = "QtMenuBarMain";
    RegisterClassExA(&wc);
    HWND main = CreateWindowExA(0, "QtMenuBarMain", "bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 7, 50, 20, main, nullptr, nullptr, nullptr);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 501, "open");
    AppendMenuA(file, MF_STRING | MF_GRAYED, 502, "close");
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, 601, "grid");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "file");
    AppendMenuA(bar, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(view), "view");
    ASSERT_TRUE(SetMenu(main, bar));

    const int height = platform::qt::MenuBarHeightOf(main);
    EXPECT_GT(height, 0);
    EXPECT_EQ(platform::qt::WidgetPos(child).x, 5);
    // The child was created at 5,7 in client coordinates, so its widget sits lower by exactly the
    // bar's height.
    EXPECT_EQ(platform::qt::WidgetPos(child).y, 7 + height);

    EXPECT_TRUE(platform::UserMenuCommand(main, 501));
    EXPECT_FALSE(platform::UserMenuCommand(main, 502));
    // 601 is enabled itself but is refused because its popup "view" is grayed; 999 is in no menu.
    EXPECT_FALSE(platform::UserMenuCommand(main, 601));
    EXPECT_FALSE(platform::UserMenuCommand(main, 999));
    // The state is changed on the menu after `SetMenu`, and the bar must follow it.
    EnableMenuItem(bar, 502, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_TRUE(platform::UserMenuCommand(main, 502));
    Pump();
    // Refused commands must reach nothing, so only 501 and the later enabled 502 appear, in that
    // order.
    EXPECT_EQ(g_picked, (std::vector<int>{501, 502}));

    // Without the bar the client area is the whole widget again.
    SetMenu(main, nullptr);
    EXPECT_EQ(platform::qt::MenuBarHeightOf(main), 0);
    EXPECT_EQ(platform::qt::WidgetPos(child).y, 7);
    DestroyMenu(bar);
    DestroyWindow(main);
    engine::StopWindowSystem();
}

}  // namespace
