// Activation under the window managers of the desktops (openbox, xfwm4,
// fluxbox, metacity), each on an X display of the test's own (Xvfb) with a
// window of another program open: the window the window system has active
// has the display's keyboard once the display settles, whatever window the
// window manager chose to give it to, and the window manager is always asked
// as an application asks, at a real time of the server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = a ? a->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(a);
    return atom;
}

using Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

// Another program on the display: a window named "other" that has the
// keyboard when the test starts; and a watch on the root window that keeps
// every activation request sent to the window manager.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr), &xcb_disconnect) {}
    bool Open() {
        xcb_connection_t* c = c_.get();
        if (xcb_connection_has_error(c)) return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        root_ = screen->root;
        activeAtom_ = Atom(c, "_NET_ACTIVE_WINDOW");
        const uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &watch);
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, root_, 900, 600, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        const char kName[] = "other";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, Atom(c, "_NET_WM_NAME"), XCB_ATOM_STRING, 8,
                            sizeof kName - 1, kName);
        xcb_map_window(c, window_);
        xcb_flush(c);
        // Mapped (in the window manager's frame), then given the keyboard as
        // the program would take it. A window manager that has just started
        // may drop a map request: asked again each second.
        const auto deadline = Clock::now() + testing_support::Scaled(std::chrono::seconds(10));
        bool viewable = false;
        for (int polls = 1; !viewable && Clock::now() < deadline; ++polls) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window_), nullptr);
            viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            if (viewable) break;
            usleep(20 * 1000);
            if (polls % 50 == 0) {
                xcb_map_window(c, window_);
                xcb_flush(c);
            }
        }
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
        xcb_flush(c);
        return viewable;
    }
    // Asks the window manager to activate a window as a pager or a task bar
    // does (the window manager's own choice, not the program's).
    // False when no window has the name.
    bool AskAsPager(const std::string& name) {
        const xcb_window_t window = Named(root_, name);
        if (window == XCB_WINDOW_NONE) return false;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = activeAtom_;
        e.data.data32[0] = 2;
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_.get(), 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c_.get());
        return true;
    }
    struct Request {
        uint32_t source, time;
    };
    // The activation requests seen on the root window since the last call.
    std::vector<Request> Requests() {
        std::vector<Request> seen;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_.get())) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (m->type == activeAtom_) seen.push_back({m->data.data32[0], m->data.data32[1]});
            }
            free(e);
        }
        return seen;
    }

private:
    // The window under `parent` (at any depth) whose _NET_WM_NAME is `name`.
    xcb_window_t Named(xcb_window_t parent, const std::string& name) {
        xcb_connection_t* c = c_.get();
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
        if (!tree) return XCB_WINDOW_NONE;
        std::vector<xcb_window_t> children(xcb_query_tree_children(tree),
                                           xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
        free(tree);
        const xcb_atom_t atom = Atom(c, "_NET_WM_NAME");
        for (xcb_window_t w : children) {
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
            const bool match =
                p && std::string(static_cast<const char*>(xcb_get_property_value(p)),
                                 static_cast<std::size_t>(xcb_get_property_value_length(p))) == name;
            free(p);
            if (match) return w;
            if (const xcb_window_t below = Named(w, name); below != XCB_WINDOW_NONE) return below;
        }
        return XCB_WINDOW_NONE;
    }

    Connection c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
};

// The title of the window with the display's keyboard (empty where no
// program's window has it), and the window named for a message.
std::string KeyboardWith() { return testing_support::KeyboardHolderOn(getenv("DISPLAY")).title; }
std::string KeyboardHolder() { return testing_support::KeyboardHolderOn(getenv("DISPLAY")).description; }

bool KeyboardWithWithin(const std::string& title, int ms) {
    const auto deadline = Clock::now() + testing_support::Scaled(std::chrono::milliseconds(ms));
    while (KeyboardWith() != title && Clock::now() < deadline) PumpFor(20);
    return KeyboardWith() == title;
}

class QtActivationUnderWindowManager : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        display_ = std::make_unique<testing_support::OwnDisplay>(std::string(GetParam()), "1280x1024x24");
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start or its display did not answer";
        ASSERT_TRUE(display_->WindowManagerUp()) << GetParam() << " did not start";
        setenv("DISPLAY", display_->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        other_ = std::make_unique<OtherProgram>(display_->Name());
        ASSERT_TRUE(other_->Open()) << "the other program's window was not mapped";
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        started_ = true;
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "QtActivationWm";
        RegisterClassExA(&wc);
    }
    void TearDown() override {
        // The desktop held only what the test put there.
        if (display_ && !display_->Name().empty())
            EXPECT_EQ(testing_support::OthersWindowsOn(display_->Name().c_str(), {"other"}), "")
                << "windows the test did not open on the display";
        if (started_) {
            for (HWND w : made_)
                if (IsWindow(w)) DestroyWindow(w);
            UnregisterClassA("QtActivationWm", nullptr);
            engine::StopWindowSystem();
        }
        other_.reset();
        display_.reset();
    }

    HWND Make(const char* title, int x, DWORD extra, HWND owner = nullptr) {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | extra;
        HWND w = CreateWindowExA(0, "QtActivationWm", title, style, x, 60, 220, 160, owner, nullptr, nullptr, nullptr);
        made_.push_back(w);
        return w;
    }

    // A click in the middle of a window, through XTest.
    bool ClickOn(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        // The pointer first leaves the place (a move waited for to where the
        // pointer already is never ends).
        pid_t xdotool = testing_support::StartProgram(
            {"xdotool", "mousemove", "--sync", "1", "1", "mousemove", "--sync", std::to_string((r.left + r.right) / 2),
             std::to_string((r.top + r.bottom) / 2), "mousedown", "1", "sleep", "0.1", "mouseup", "1"},
            {{"DISPLAY", display_->Name()}});
        int status = -1;
        const auto deadline = Clock::now() + testing_support::Scaled(std::chrono::seconds(10));
        while (waitpid(xdotool, &status, WNOHANG) == 0 && Clock::now() < deadline) PumpFor(20);
        if (status == -1) testing_support::EndProgram(xdotool);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::unique_ptr<testing_support::OwnDisplay> display_;
    std::unique_ptr<OtherProgram> other_;
    testing_support::SavedVariable savedDisplay_{"DISPLAY"};
    testing_support::SavedVariable savedPlatform_{"QT_QPA_PLATFORM"};
    bool started_ = false;
    std::vector<HWND> made_;
};

TEST_P(QtActivationUnderWindowManager, TheActiveWindowHasTheKeyboardWhateverTheWindowManagerChose) {
    enum Act { kShow, kShowNoActivate, kHide, kDestroy, kPagerActivates, kClick };
    struct Step {
        Act act;
        const char* window;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* active;
    } cases[] = {
        {"palettes shown without activation", {{kShowNoActivate, "palette"}, {kShowNoActivate, "tools"}}, "main"},
        {"a dialog shown and destroyed (closed by a key)",
         {{kShowNoActivate, "palette"}, {kShow, "dialog"}, {kDestroy, "dialog"}},
         "main"},
        {"a dialog shown and destroyed twice",
         {{kShowNoActivate, "palette"}, {kShow, "dialog"}, {kDestroy, "dialog"}, {kShow, "dialog2"},
          {kDestroy, "dialog2"}},
         "main"},
        // The world map's way: the windows that had the keyboard withdrawn as
        // the dialog opens.
        {"a dialog shown as the window that had the keyboard and a palette are hidden",
         {{kShow, "editor"}, {kShowNoActivate, "tools"}, {kShow, "dialog"}, {kHide, "tools"}, {kHide, "editor"}},
         "dialog"},
        {"the window that had the keyboard hidden, the palettes it hid shown again",
         {{kShowNoActivate, "palette"}, {kShow, "editor"}, {kHide, "palette"}, {kHide, "editor"},
          {kShowNoActivate, "palette"}},
         "main"},
        {"the window manager gives a palette the keyboard without a click",
         {{kShowNoActivate, "palette"}, {kPagerActivates, "palette"}},
         "main"},
        {"a click on a palette activates it", {{kShowNoActivate, "palette"}, {kClick, "palette"}}, "palette"},
        {"a click on a palette, then a dialog shown and destroyed: the dialog's owner",
         {{kShowNoActivate, "palette"}, {kClick, "palette"}, {kShow, "dialog"}, {kDestroy, "dialog"}},
         "main"},
    };
    int asPager = 0, asApplication = 0;
    for (const Case& c : cases) {
        HWND main = Make("main", 20, WS_VISIBLE);
        HWND palette = Make("palette", 260, 0, main);
        HWND tools = Make("tools", 500, 0, main);
        HWND editor = Make("editor", 740, WS_VISIBLE, main);
        ShowWindow(editor, SW_HIDE);
        SetActiveWindow(main);
        HWND dialog = Make("dialog", 260, 0, main);
        HWND dialog2 = Make("dialog2", 500, 0, main);
        auto named = [&](const std::string& name) {
            return name == "palette" ? palette
                   : name == "tools" ? tools
                   : name == "editor" ? editor
                   : name == "dialog" ? dialog
                                       : dialog2;
        };
        PumpFor(300);
        ASSERT_EQ(GetActiveWindow(), main) << c.what;
        ASSERT_TRUE(KeyboardWithWithin("main", 5000)) << c.what << ": the keyboard is with " << KeyboardHolder();
        for (const Step& s : c.steps) {
            HWND w = named(s.window);
            switch (s.act) {
                case kShow: ShowWindow(w, SW_SHOW); break;
                case kShowNoActivate: ShowWindow(w, SW_SHOWNA); break;
                case kHide: ShowWindow(w, SW_HIDE); break;
                case kDestroy: DestroyWindow(w); break;
                case kPagerActivates:
                    ASSERT_TRUE(KeyboardWithWithin("main", 3000)) << c.what;
                    ASSERT_TRUE(other_->AskAsPager(s.window)) << c.what << ": no window named " << s.window;
                    break;
                case kClick: ASSERT_TRUE(ClickOn(w)) << c.what << ": xdotool failed"; break;
            }
            PumpFor(300);
        }
        PumpFor(1000);
        EXPECT_EQ(Title(GetActiveWindow()), c.active) << c.what;
        EXPECT_TRUE(KeyboardWithWithin(c.active, 3000)) << c.what << ": the keyboard is with " << KeyboardHolder();
        // Every request of ours came as an application's, at a time of the
        // server; the test's own requests as a pager are the others.
        for (const auto& r : other_->Requests()) {
            if (r.source == 2) {
                ++asPager;
                continue;
            }
            EXPECT_EQ(r.source, 1u) << c.what;
            EXPECT_NE(r.time, 0u) << c.what << ": an activation asked for at time 0";
            ++asApplication;
        }
        for (HWND w : {dialog2, dialog, editor, tools, palette, main})
            if (IsWindow(w)) DestroyWindow(w);
        made_.clear();
        PumpFor(100);
    }
    EXPECT_GT(asApplication, 10) << "the window manager was hardly ever asked";
    EXPECT_EQ(asPager, 1);
}

INSTANTIATE_TEST_SUITE_P(Desktops, QtActivationUnderWindowManager,
                         ::testing::Values("openbox", "xfwm4", "fluxbox", "metacity"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
