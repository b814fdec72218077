#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/window/window_system.h"
#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/menu_bar.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/toolbar.h"

namespace {

// What a window saw of a button press: the message's point, and the
// cursor's screen position read and made a client point at that moment.
struct Press {
    HWND hwnd;
    POINT message;
    POINT cursor;
};
std::vector<Press> g_presses;

LRESULT RecordPresses(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) {
        POINT cursor{-1, -1};
        if (GetCursorPos(&cursor)) ScreenToClient(h, &cursor);
        g_presses.push_back({h, POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))}, cursor});
    }
    return DefWindowProc(h, m, w, l);
}

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// On Qt's offscreen platform, whose window frame is 2 pixels on every side
// (where the window's style would have a caption and a 4-pixel frame): a
// main window placed at (100, 80) with a menu bar, a 28-pixel tool bar and a
// view below it. A press of the pointer at a screen point arrives at the
// window under it as the client point under the pointer, in the message and
// through ScreenToClient(GetCursorPos) alike, and the client origins on the
// screen are where Qt shows the client areas.
TEST(QtPointer, APressArrivesAsTheClientPointUnderThePointer) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    g_presses.clear();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &RecordPresses;
    wc.lpszClassName = "QtPointerWindow";
    RegisterClassExA(&wc);
    HWND main = CreateWindowExA(0, "QtPointerWindow", "pointer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 420, 340,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 501, "open");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "file");
    ASSERT_TRUE(SetMenu(main, bar));
    HWND tools = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 28, main,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(tools, nullptr);
    HWND view = CreateWindowExA(0, "QtPointerWindow", "", WS_CHILD | WS_VISIBLE, 0, 28, 320, 200, main, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    Pump();

    const int menu = platform::qt::MenuBarHeightOf(main);
    ASSERT_GT(menu, 0);
    constexpr int kFrame = 2;
    const int left = 100 + kFrame;
    const int top = 80 + kFrame + menu;
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(origin.x, left);
    EXPECT_EQ(origin.y, top);
    origin = POINT{0, 0};
    ClientToScreen(view, &origin);
    EXPECT_EQ(origin.x, left);
    EXPECT_EQ(origin.y, top + 28);
    RECT r;
    GetWindowRect(view, &r);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top + 28);

    struct Case {
        HWND target;
        POINT screen;  // from the main window's client origin
        POINT client;
    };
    const Case cases[] = {
        {view, {37, 28 + 25}, {37, 25}},
        {view, {0, 28 + 0}, {0, 0}},
        {view, {319, 28 + 199}, {319, 199}},
        {main, {350, 250}, {350, 250}},
        {main, {5, 28 + 200 + 3}, {5, 231}},
    };
    for (const Case& c : cases) {
        g_presses.clear();
        const POINT at{left + c.screen.x, top + c.screen.y};
        ASSERT_TRUE(platform::qt::SendPointerButton(main, at, true)) << at.x << "," << at.y;
        Pump();
        ASSERT_TRUE(platform::qt::SendPointerButton(main, at, false));
        Pump();
        ASSERT_EQ(g_presses.size(), 1u) << at.x << "," << at.y;
        const Press& p = g_presses[0];
        EXPECT_EQ(p.hwnd, c.target) << at.x << "," << at.y;
        EXPECT_EQ(p.message.x, c.client.x) << at.x << "," << at.y;
        EXPECT_EQ(p.message.y, c.client.y) << at.x << "," << at.y;
        EXPECT_EQ(p.cursor.x, c.client.x) << at.x << "," << at.y;
        EXPECT_EQ(p.cursor.y, c.client.y) << at.x << "," << at.y;
    }

    // Moved by the program, the window takes its client origin along.
    SetWindowPos(main, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    g_presses.clear();
    const POINT moved{300 + kFrame + 37, 200 + kFrame + menu + 28 + 25};
    ASSERT_TRUE(platform::qt::SendPointerButton(main, moved, true));
    Pump();
    ASSERT_EQ(g_presses.size(), 1u);
    EXPECT_EQ(g_presses[0].hwnd, view);
    EXPECT_EQ(g_presses[0].cursor.x, 37);
    EXPECT_EQ(g_presses[0].cursor.y, 25);
    platform::qt::SendPointerButton(main, moved, false);
    Pump();

    DestroyWindow(main);
    Pump();
    platform::ReleaseAllKeys();
    engine::StopWindowSystem();
}

}  // namespace
