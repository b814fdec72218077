// Activation on an X display of the test's own (Xvfb), without a window
// manager and under openbox: the window the window system has active is the
// one that has the display's keyboard once the display has settled, whatever
// order windows were shown and activated in before they were mapped, when
// the active window goes, after a window of another program took the
// keyboard and went, and when the program reads the display's news of the
// keyboard late. The keyboard is read from the display itself (the name
// of the window with the X focus), not from Qt's idea of it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

void PumpFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    } while (Clock::now() < end);
}

std::string Title(HWND hwnd) {
    char text[64] = {};
    if (!hwnd) return "none";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The title of the window with the display's keyboard (empty where no
// program's window has it), and the window named for a message.
std::string KeyboardWith() { return testing_support::KeyboardHolderOn(getenv("DISPLAY")).title; }
std::string KeyboardHolder() { return testing_support::KeyboardHolderOn(getenv("DISPLAY")).description; }

// The viewable window named `title` under `parent`, or none.
xcb_window_t WindowNamed(xcb_connection_t* c, xcb_window_t parent, xcb_atom_t name, const std::string& title) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree) return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    xcb_window_t found = XCB_WINDOW_NONE;
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        const bool named = p && std::string(static_cast<const char*>(xcb_get_property_value(p)),
                                            xcb_get_property_value_length(p)) == title;
        free(p);
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        if (!viewable) continue;
        found = named ? children[i] : WindowNamed(c, children[i], name, title);
    }
    free(tree);
    return found;
}

// The keyboard given to the window named `title` from outside the program,
// as a window manager gives it to a window of its own choice (no pointer
// button down).
void GiveKeyboardTo(const std::string& title) {
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(xcb_connect(getenv("DISPLAY"), nullptr),
                                                                             &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    ASSERT_FALSE(xcb_connection_has_error(c));
    const char kAtom[] = "_NET_WM_NAME";
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kAtom - 1, kAtom), nullptr);
    ASSERT_TRUE(a);
    const xcb_window_t window = WindowNamed(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, a->atom, title);
    free(a);
    ASSERT_NE(window, xcb_window_t{XCB_WINDOW_NONE}) << "no window named " << title << " on the display";
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    // A round trip: the focus has moved before the connection closes.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool KeyboardWithWithin(const std::string& title, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (KeyboardWith() != title && Clock::now() < deadline) PumpFor(20);
    return KeyboardWith() == title;
}

// A window that shows another as it is destroyed (an owner's palettes
// brought back as the window that hid them closes).
HWND g_showOnDestroy = nullptr;
LRESULT ShowsOnDestroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY && IsWindow(g_showOnDestroy)) ShowWindow(g_showOnDestroy, SW_SHOW);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class QtActivationX11 : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        display_ = std::make_unique<testing_support::OwnDisplay>(GetParam());
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start or its display did not answer";
        ASSERT_TRUE(!GetParam() || display_->WindowManagerUp()) << "openbox did not start";
        setenv("DISPLAY", display_->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        started_ = true;
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "QtActivation";
        RegisterClassExA(&wc);
        wc.lpfnWndProc = &ShowsOnDestroy;
        wc.lpszClassName = "QtActivationShows";
        RegisterClassExA(&wc);
    }
    void TearDown() override {
        // The desktop held only what the test put there.
        if (display_ && !display_->Name().empty())
            EXPECT_EQ(testing_support::OthersWindowsOn(display_->Name().c_str(), {}), "")
                << "windows the test did not open on the display";
        if (started_) {
            for (HWND w : made_)
                if (IsWindow(w)) DestroyWindow(w);
            UnregisterClassA("QtActivation", nullptr);
            UnregisterClassA("QtActivationShows", nullptr);
            engine::StopWindowSystem();
        }
        display_.reset();
    }

    HWND Make(const char* title, int x, DWORD extra, HWND owner = nullptr, const char* cls = "QtActivation") {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | extra;
        HWND w = CreateWindowExA(0, cls, title, style, x, 40 + (x > 600 ? 260 : 0), 200, 150, owner, nullptr, nullptr,
                                 nullptr);
        made_.push_back(w);
        return w;
    }

    std::unique_ptr<testing_support::OwnDisplay> display_;
    testing_support::SavedVariable savedDisplay_{"DISPLAY"};
    testing_support::SavedVariable savedPlatform_{"QT_QPA_PLATFORM"};
    bool started_ = false;
    std::vector<HWND> made_;
};

TEST_P(QtActivationX11, TheActiveWindowHasTheKeyboardOnceTheDisplaySettles) {
    enum Act {
        kShow,
        kShowNoActivate,
        kHide,
        kActivate,
        kFocus,
        kDisable,
        kEnable,
        kDestroy,
        kKeyboardFromOutside,
        // Given from outside, and read only after the steps that follow (a
        // busy program reads its events late).
        kKeyboardFromOutsideReadLate
    };
    struct Step {
        Act act;
        const char* window;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* active;
        // Without a window manager only a program moves the keyboard, and
        // the window system follows it.
        bool underWindowManagerOnly = false;
    } cases[] = {
        {"a window shown", {{kShow, "second"}}, "second"},
        {"a window shown without activation", {{kShowNoActivate, "second"}}, "first"},
        {"a window shown, then the first activated before it is mapped",
         {{kShow, "second"}, {kActivate, "first"}},
         "first"},
        {"two windows shown, then the first activated", {{kShow, "second"}, {kShow, "third"}, {kActivate, "first"}},
         "first"},
        {"a window shown, then the focus to a child of the first",
         {{kShow, "second"}, {kFocus, "child"}},
         "first"},
        {"the active window hidden: its owner", {{kShow, "second"}, {kHide, "second"}}, "first"},
        {"the active window destroyed: its owner", {{kShow, "second"}, {kDestroy, "second"}}, "first"},
        {"the active window without an owner destroyed: the window active before it",
         {{kShow, "loose"}, {kDestroy, "loose"}},
         "first"},
        // A modal dialog's way: its owner disabled while it runs, enabled
        // again before it goes.
        {"a window over its disabled owner, the owner enabled, the window destroyed",
         {{kDisable, "first"}, {kShow, "second"}, {kEnable, "first"}, {kDestroy, "second"}},
         "first"},
        {"a palette shown, a window over its disabled owner, the owner enabled, the window destroyed",
         {{kShowNoActivate, "third"}, {kDisable, "first"}, {kShow, "second"}, {kEnable, "first"}, {kDestroy, "second"}},
         "first"},
        // A progress window's way: the others disabled while it shows, enabled
        // after it went.
        {"a window without an owner over the disabled first, destroyed, the first enabled",
         {{kDisable, "first"}, {kShow, "loose"}, {kDestroy, "loose"}, {kEnable, "first"}},
         "first"},
        {"a palette the going window shows takes nothing from the window active before it",
         {{kShow, "shows"}, {kDestroy, "shows"}},
         "first"},
        {"a window shown after a palette had the keyboard, destroyed: its owner, not the palette",
         {{kShow, "third"}, {kShow, "second"}, {kDestroy, "second"}},
         "first"},
        // The window manager's own choice of a window for the keyboard may
        // come after the owner had it back.
        {"a window shown after a palette had the keyboard, destroyed, then the keyboard given to the palette from "
         "outside: its owner",
         {{kShow, "third"}, {kShow, "second"}, {kDestroy, "second"}, {kKeyboardFromOutside, "third"}},
         "first",
         true},
        {"a palette shown disabled takes nothing", {{kDisable, "third"}, {kShow, "third"}}, "first"},
        {"the keyboard given to a palette from outside, read only after the palette was hidden: the window active",
         {{kShow, "third"}, {kShow, "second"}, {kKeyboardFromOutsideReadLate, "third"}, {kHide, "third"}},
         "second"},
        {"the keyboard given to a palette from outside, read only after the palette was disabled and hidden: the "
         "window active",
         {{kShow, "third"}, {kShow, "second"}, {kKeyboardFromOutsideReadLate, "third"}, {kDisable, "third"},
          {kHide, "third"}},
         "second"},
    };
    for (const Case& c : cases) {
        if (c.underWindowManagerOnly && !GetParam()) continue;
        HWND first = Make("first", 20, WS_VISIBLE);
        HWND child = CreateWindowExA(0, "QtActivation", "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, first, nullptr,
                                     nullptr, nullptr);
        HWND second = Make("second", 260, 0, first);
        HWND third = Make("third", 500, 0, first);
        HWND loose = Make("loose", 740, 0);
        HWND shows = Make("shows", 980, 0, nullptr, "QtActivationShows");
        g_showOnDestroy = third;
        auto named = [&](const std::string& name) {
            return name == "first"    ? first
                   : name == "second" ? second
                   : name == "third"  ? third
                   : name == "loose"  ? loose
                   : name == "shows"  ? shows
                                      : child;
        };
        PumpFor(300);
        ASSERT_EQ(GetActiveWindow(), first) << c.what;
        // The first window on the display before the case starts.
        ASSERT_TRUE(KeyboardWithWithin("first", 5000)) << c.what << ": the keyboard is with " << KeyboardHolder();

        for (const Step& s : c.steps) {
            HWND w = named(s.window);
            switch (s.act) {
                case kShow: ShowWindow(w, SW_SHOW); break;
                case kShowNoActivate: ShowWindow(w, SW_SHOWNA); break;
                case kHide: ShowWindow(w, SW_HIDE); break;
                case kActivate: SetActiveWindow(w); break;
                case kFocus: SetFocus(w); break;
                case kDisable: EnableWindow(w, FALSE); break;
                case kEnable: EnableWindow(w, TRUE); break;
                case kDestroy: DestroyWindow(w); break;
                case kKeyboardFromOutside:
                case kKeyboardFromOutsideReadLate: GiveKeyboardTo(s.window); break;
            }
            if (s.act == kKeyboardFromOutsideReadLate) continue;
            // The display takes each step as it comes (a window closed by a
            // key pressed a moment after it was shown).
            PumpFor(300);
        }
        // Mapped, and any activation the display still had to carry out
        // carried out.
        PumpFor(1000);
        EXPECT_EQ(Title(GetActiveWindow()), c.active) << c.what;
        EXPECT_TRUE(KeyboardWithWithin(c.active, 2000)) << c.what << ": the keyboard is with " << KeyboardHolder();
        g_showOnDestroy = nullptr;
        for (HWND w : {shows, loose, third, second, first})
            if (IsWindow(w)) DestroyWindow(w);
        made_.clear();
        PumpFor(100);
    }
}

// A window of another program takes the keyboard and goes: the keyboard comes
// back to the active window (the window manager gives it; without one the
// window system takes it back from the root window).
TEST_P(QtActivationX11, AnotherProgramsWindowThatTookTheKeyboardGivesItBack) {
    HWND first = Make("first", 20, WS_VISIBLE);
    ASSERT_TRUE(KeyboardWithWithin("first", 5000)) << "the keyboard is with " << KeyboardHolder();
    xcb_connection_t* other = xcb_connect(display_->Name().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 400, 300, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const char kName[] = "other";
    const char kAtom[] = "_NET_WM_NAME";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, sizeof kAtom - 1, kAtom), nullptr);
    ASSERT_TRUE(a);
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, a->atom, XCB_ATOM_STRING, 8, sizeof kName - 1, kName);
    free(a);
    xcb_map_window(other, window);
    xcb_flush(other);
    // Mapped (a window manager maps its frame first), then given the focus as
    // the other program would.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    bool viewable = false;
    while (!viewable && Clock::now() < deadline) {
        PumpFor(20);
        xcb_get_window_attributes_reply_t* at =
            xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, window), nullptr);
        viewable = at && at->map_state == XCB_MAP_STATE_VIEWABLE;
        free(at);
    }
    ASSERT_TRUE(viewable);
    xcb_set_input_focus(other, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(other);
    ASSERT_TRUE(KeyboardWithWithin("other", 5000)) << "the other program's window did not take the keyboard";
    xcb_destroy_window(other, window);
    xcb_disconnect(other);
    EXPECT_TRUE(KeyboardWithWithin("first", 5000)) << "the keyboard is with " << KeyboardHolder();
    EXPECT_EQ(GetActiveWindow(), first);
}

INSTANTIATE_TEST_SUITE_P(Display, QtActivationX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("UnderOpenbox") : std::string("WithoutWindowManager");
                         });

}  // namespace
