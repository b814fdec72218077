// Activation on an X display of the test's own (Xvfb), without a window
// manager and under openbox: the window the window system has active is the
// one that has the display's keyboard once the display has settled, whatever
// order windows were shown and activated in before they were mapped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"
#include "support/x_display.h"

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

// The top-level window that has the display's keyboard, by its title.
std::string KeyboardWith() { return Title(platform::qt::KeyboardWindow()); }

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
    }
    void TearDown() override {
        if (started_) {
            for (HWND w : made_)
                if (IsWindow(w)) DestroyWindow(w);
            UnregisterClassA("QtActivation", nullptr);
            engine::StopWindowSystem();
        }
        display_.reset();
    }

    HWND Make(const char* title, int x, DWORD extra, HWND owner = nullptr) {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | extra;
        HWND w = CreateWindowExA(0, "QtActivation", title, style, x, 40, 200, 150, owner, nullptr, nullptr, nullptr);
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
    enum Act { kShow, kShowNoActivate, kHide, kActivate, kFocus };
    struct Step {
        Act act;
        const char* window;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* active;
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
    };
    for (const Case& c : cases) {
        HWND first = Make("first", 20, WS_VISIBLE);
        HWND child = CreateWindowExA(0, "QtActivation", "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, first, nullptr,
                                     nullptr, nullptr);
        HWND second = Make("second", 260, 0, first);
        HWND third = Make("third", 500, 0, first);
        auto named = [&](const std::string& name) {
            return name == "first" ? first : name == "second" ? second : name == "third" ? third : child;
        };
        PumpFor(300);
        ASSERT_EQ(GetActiveWindow(), first) << c.what;
        // The first window on the display before the case starts.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (KeyboardWith() != "first" && Clock::now() < deadline) PumpFor(20);
        ASSERT_EQ(KeyboardWith(), "first") << c.what;

        for (const Step& s : c.steps) {
            HWND w = named(s.window);
            switch (s.act) {
                case kShow: ShowWindow(w, SW_SHOW); break;
                case kShowNoActivate: ShowWindow(w, SW_SHOWNA); break;
                case kHide: ShowWindow(w, SW_HIDE); break;
                case kActivate: SetActiveWindow(w); break;
                case kFocus: SetFocus(w); break;
            }
        }
        // Mapped, and any activation the display still had to carry out
        // carried out.
        PumpFor(1000);
        EXPECT_EQ(Title(GetActiveWindow()), c.active) << c.what;
        EXPECT_EQ(KeyboardWith(), c.active) << c.what;
        for (HWND w : {third, second, first})
            if (IsWindow(w)) DestroyWindow(w);
        made_.clear();
        PumpFor(100);
    }
}

INSTANTIATE_TEST_SUITE_P(Display, QtActivationX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("UnderOpenbox") : std::string("WithoutWindowManager");
                         });

}  // namespace
