// Keys on the real window system (Qt, off screen, no window manager).
// Escape in a message box: while
// the keyboard hook is installed the box is a window without a hook object,
// so Escape does nothing, even when Qt activates the hooked window behind
// it late; without the hook the box answers Escape as the system's boxes do
// (Cancel where it has one, OK where OK is its only button, else nothing).
#define QT_NO_KEYWORDS
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/window/hook.h"
#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/message_box.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace {

int g_closes = 0;
LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CLOSE) {
        ++g_closes;
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(5);
    }
}

class WindowKeysQt : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &Plain;
        wc.lpszClassName = "EscapeOwner";
        RegisterClassExA(&wc);
        owner_ = CreateWindowExA(0, "EscapeOwner", "owner", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10,
                                 240, 160, nullptr, nullptr, nullptr, nullptr);
        Pump(2);
    }
    void TearDown() override {
        UnhookKeyboard();
        DestroyWindow(owner_);
        UnregisterClassA("EscapeOwner", nullptr);
        engine::StopWindowSystem();
    }
    HWND owner_ = nullptr;
};

constexpr int kOpen = 0;  // Escape left the box open

TEST_F(WindowKeysQt, EscapeAnswersAsTheSystemsBoxesOnlyWithoutTheHook) {
    struct Case {
        const char* what;
        UINT type;
        int withoutHook;  // the answer to Escape, or kOpen
    };
    const Case cases[] = {
        {"OK", MB_OK, IDOK},
        {"OK, Cancel", MB_OKCANCEL, IDCANCEL},
        {"Yes, No", MB_YESNO, kOpen},
        {"Yes, No, Cancel", MB_YESNOCANCEL, IDCANCEL},
        {"Retry, Cancel", MB_RETRYCANCEL, IDCANCEL},
        {"Abort, Retry, Ignore", MB_ABORTRETRYIGNORE, kOpen},
    };
    enum Hook { kNoHook, kHook, kHookAndLateActivation };
    cHook hookObject;
    for (Hook hook : {kNoHook, kHook, kHookAndLateActivation}) {
        if (hook == kNoHook) {
            UnhookKeyboard();
        } else {
            ASSERT_EQ(hookObject.KeyboardHook(owner_, 0), 1);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (hook == kNoHook ? ", no hook" : hook == kHook ? ", hook" : ", hook, late activation"));
            SetActiveWindow(owner_);
            Pump(1);
            int step = 0;
            bool leftOpen = false;
            // Escape, then (a tick later) a button when the box is still up.
            QTimer ticks;
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                if (step == 0) {
                    // The hooked window behind the box told late that it is active.
                    if (hook == kHookAndLateActivation) {
                        for (QWidget* w : QApplication::topLevelWidgets()) {
                            if (w->windowTitle() != QStringLiteral("owner")) continue;
                            QEvent activate(QEvent::WindowActivate);
                            QApplication::sendEvent(w, &activate);
                        }
                    }
                    QWidget* to = box->focusWidget() ? box->focusWidget() : box;
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(to, &press);
                    QApplication::sendEvent(to, &release);
                    ++step;
                    return;
                }
                leftOpen = true;
                box->buttons().front()->click();
            });
            ticks.start(20);
            const int answer = MessageBoxA(owner_, "text", "caption", c.type);
            ticks.stop();
            const int expected = hook == kNoHook ? c.withoutHook : kOpen;
            if (expected == kOpen) {
                EXPECT_TRUE(leftOpen) << "answered " << answer;
            } else {
                EXPECT_FALSE(leftOpen);
                EXPECT_EQ(answer, expected);
            }
            EXPECT_EQ(GetActiveWindow(), owner_);
        }
    }
}

// Alt+F4 as the display delivers it (to the native window first) closes the
// window with a system menu; a message box up over it is left alone.
TEST_F(WindowKeysQt, AltF4ClosesTheWindowOfOursThatHasTheKey) {
    auto altF4 = [](QObject* to) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F4, Qt::AltModifier);
        QApplication::sendEvent(to, &press);
        QApplication::sendEvent(to, &release);
    };
    QWidget* widget = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("owner")) widget = w;
    ASSERT_NE(widget, nullptr);
    widget->winId();
    ASSERT_NE(widget->windowHandle(), nullptr);
    g_closes = 0;
    altF4(widget->windowHandle());
    Pump(3);
    EXPECT_EQ(g_closes, 1);

    // Over a box: the box stays, answered afterwards by its button.
    g_closes = 0;
    bool leftOpen = false;
    int step = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (step++ == 0) {
            box->winId();
            altF4(box->windowHandle());
            return;
        }
        leftOpen = true;
        box->button(QMessageBox::No)->click();
    });
    ticks.start(20);
    EXPECT_EQ(MessageBoxA(owner_, "text", "caption", MB_YESNO), IDNO);
    ticks.stop();
    Pump(3);
    EXPECT_TRUE(leftOpen);
    EXPECT_EQ(g_closes, 0);
}

}  // namespace
