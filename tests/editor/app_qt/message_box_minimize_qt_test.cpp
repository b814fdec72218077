// A question the stage window asks in a message box (the save question when
// it is closed), on the real window system (Qt, off screen): the window
// manager minimises the box together with the windows it belongs to, or
// them together with it, and restores some; when the box is answered the
// owner and its palette are shown, not minimised and enabled, and neither
// took the window manager's minimise as the user's.
#define QT_NO_KEYWORDS
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/message_box.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace {

std::vector<std::string> g_commands;

LRESULT Recording(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SYSCOMMAND) g_commands.push_back("sys " + std::to_string(w));
    return DefWindowProc(h, m, w, l);
}

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(5);
    }
}

class MessageBoxMinimizeQt : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &Recording;
        wc.lpszClassName = "BoxOwner";
        RegisterClassExA(&wc);
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
        owner_ = CreateWindowExA(0, "BoxOwner", "owner", style, 10, 10, 240, 160, nullptr, nullptr, nullptr, nullptr);
        palette_ = CreateWindowExA(0, "BoxOwner", "palette", style, 270, 10, 120, 80, owner_, nullptr, nullptr,
                                   nullptr);
        Pump(2);
        g_commands.clear();
    }
    void TearDown() override {
        DestroyWindow(palette_);
        DestroyWindow(owner_);
        UnregisterClassA("BoxOwner", nullptr);
        engine::StopWindowSystem();
    }
    HWND owner_ = nullptr;
    HWND palette_ = nullptr;
};

TEST_F(MessageBoxMinimizeQt, AnsweredBoxLeavesItsOwnerShownWhateverTheWindowManagerDid) {
    // Who the window manager minimises (true) or restores (false), in order.
    enum Who { kBox, kOwner, kPalette };
    struct Step {
        Who who;
        bool minimize;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"box minimised with its owner and palette", {{kBox, true}, {kOwner, true}, {kPalette, true}}},
        {"owner minimised with the box, then all restored",
         {{kOwner, true}, {kPalette, true}, {kBox, true}, {kOwner, false}, {kPalette, false}, {kBox, false}}},
        {"owner minimised alone", {{kOwner, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_commands.clear();
        std::size_t next = 0;
        bool answered = false;
        // One step a tick while the box waits, then its No button.
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (next < c.steps.size()) {
                const Step& s = c.steps[next++];
                if (s.who == kBox)
                    box->setWindowState(s.minimize ? Qt::WindowMinimized : Qt::WindowNoState);
                else
                    platform::qt::UserMinimize(s.who == kOwner ? owner_ : palette_, s.minimize);
                return;
            }
            answered = true;
            box->button(QMessageBox::No)->click();
        });
        ticks.start(20);
        const int answer = MessageBoxA(owner_, "Save?", "Confirm", MB_YESNOCANCEL);
        ticks.stop();
        EXPECT_TRUE(answered);
        EXPECT_EQ(answer, IDNO);
        Pump(4);
        for (HWND h : {owner_, palette_}) {
            EXPECT_TRUE(IsWindowVisible(h));
            EXPECT_FALSE(IsIconic(h));
            EXPECT_TRUE(IsWindowEnabled(h));
            EXPECT_TRUE(platform::qt::WidgetShown(h));
            EXPECT_FALSE(platform::qt::WidgetMinimized(h));
        }
        EXPECT_EQ(g_commands, std::vector<std::string>{});
    }
}

}  // namespace
