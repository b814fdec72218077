// Windows of the program's own classes on the real window system (Qt, off
// screen), as the stage editor's windows are disabled and enabled around
// each command that opens a dialog: nothing of theirs is repainted for it and
// their size limits are not asked for then, but before they can matter; a
// repaint beneath a child alone is no paint of the window.
#define QT_NO_KEYWORDS
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/menu_bar.h"
#include "platform/win/menus.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace {

int g_paints = 0;
int g_limitQueries = 0;
POINT g_maxTrack{300, 200};

LRESULT Counting(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) ++g_paints;
    // The menu let go as the window goes, as the stage editor does.
    if (m == WM_DESTROY && GetMenu(h)) {
        HMENU menu = GetMenu(h);
        SetMenu(h, nullptr);
        DestroyMenu(menu);
    }
    if (m == WM_GETMINMAXINFO) {
        ++g_limitQueries;
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize = POINT{50, 40};
        info->ptMaxTrackSize = g_maxTrack;
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class WindowRepaintQt : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &Counting;
        wc.lpszClassName = "RepaintCounting";
        RegisterClassExA(&wc);
        g_maxTrack = POINT{300, 200};
        // No frame: the widget's limits are the tracking sizes themselves.
        window_ = CreateWindowExA(0, "RepaintCounting", "w", WS_POPUP | WS_VISIBLE, 10, 10, 240, 160, nullptr,
                                  nullptr, nullptr, nullptr);
        button_ = CreateWindowExA(0, "BUTTON", "one", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, window_,
                                  nullptr, nullptr, nullptr);
        Settle();
        g_paints = 0;
        g_limitQueries = 0;
    }
    void TearDown() override {
        DestroyWindow(window_);
        UnregisterClassA("RepaintCounting", nullptr);
        engine::StopWindowSystem();
    }

    static void Settle() {
        for (int i = 0; i < 10; ++i) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            MsgWaitForMessage(5);
        }
    }
    QSize MaximumSize() const { return platform::qt::WidgetOf(window_)->maximumSize(); }

    HWND window_ = nullptr;
    HWND button_ = nullptr;
};

TEST_F(WindowRepaintQt, DisablingAndEnablingPaintsAndAsksNothing) {
    ASSERT_EQ(MaximumSize(), QSize(300, 200));
    for (int round = 0; round < 2; ++round) {
        EnableWindow(window_, FALSE);
        Settle();
        EXPECT_FALSE(platform::qt::WidgetEnabled(window_));
        EnableWindow(window_, TRUE);
        Settle();
        EXPECT_TRUE(platform::qt::WidgetEnabled(window_));
    }
    EXPECT_EQ(g_paints, 0);
    EXPECT_EQ(g_limitQueries, 0);
    // The window's own update still paints it.
    InvalidateRect(window_, nullptr, FALSE);
    Settle();
    EXPECT_GE(g_paints, 1);
}

TEST_F(WindowRepaintQt, AChildRepaintedAloneIsNoPaintOfTheWindow) {
    SetWindowTextA(button_, "two");
    platform::qt::WidgetOf(button_)->repaint();
    Settle();
    EXPECT_EQ(g_paints, 0);
    // Moved off a part of the window's own surface, the child uncovers it.
    SetWindowPos(button_, nullptr, 100, 100, 80, 24, SWP_NOZORDER);
    Settle();
    EXPECT_GE(g_paints, 1);
}

// The focus going to a child and coming back paints nothing of the window
// (the program draws any mark of it itself).
TEST_F(WindowRepaintQt, TheFocusComingAndGoingPaintsNothing) {
    QWidget* window = platform::qt::WidgetOf(window_);
    QWidget* button = platform::qt::WidgetOf(button_);
    button->setFocusPolicy(Qt::StrongFocus);
    SetFocus(window_);
    Settle();
    ASSERT_TRUE(window->hasFocus());
    g_paints = 0;
    for (int round = 0; round < 2; ++round) {
        SetFocus(button_);
        Settle();
        EXPECT_TRUE(button->hasFocus());
        SetFocus(window_);
        Settle();
        EXPECT_TRUE(window->hasFocus());
    }
    EXPECT_EQ(g_paints, 0);
}

// Counts the item changes that reach a menu bar.
class ItemChanges : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ActionChanged) ++count;
        return false;
    }
};

// Disabled and enabled, a window's menu bar greys its menus and shows them
// again as before, laid out once each time, not once a menu.
TEST_F(WindowRepaintQt, AMenuBarIsLaidOutOnceAsItsWindowIsDisabledOrEnabled) {
    HMENU menu = CreateMenu();
    const char* titles[] = {"file", "edit", "view", "tools"};
    for (int i = 0; i < 4; ++i) {
        HMENU sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 10 + i, "item");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), titles[i]);
    }
    AppendMenuA(menu, MF_STRING, 20, "help");
    SetMenu(window_, menu);
    Settle();
    QMenuBar* bar = platform::qt::WidgetOf(window_)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const QImage enabled = bar->grab().toImage();
    ItemChanges changes;
    bar->installEventFilter(&changes);
    EnableWindow(window_, FALSE);
    Settle();
    EXPECT_EQ(changes.count, 1);
    for (QAction* a : bar->actions()) {
        if (a->menu()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
    }
    EXPECT_NE(bar->grab().toImage(), enabled);
    EnableWindow(window_, TRUE);
    Settle();
    EXPECT_EQ(changes.count, 2);
    for (QAction* a : bar->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(bar->grab().toImage(), enabled);
    bar->removeEventFilter(&changes);
}

// Limits the program changed while the window was disabled reach the widget
// when the window is next sized; a window only enabled again keeps those it
// had.
TEST_F(WindowRepaintQt, SizeLimitsChangedMeanwhileComeWithTheNextSizing) {
    EnableWindow(window_, FALSE);
    g_maxTrack = POINT{250, 180};
    EnableWindow(window_, TRUE);
    Settle();
    EXPECT_EQ(MaximumSize(), QSize(300, 200));
    SetWindowPos(window_, nullptr, 0, 0, 220, 150, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(g_limitQueries, 1);
    EXPECT_EQ(MaximumSize(), QSize(250, 180));
    // A window hidden and shown again asks at once.
    g_maxTrack = POINT{260, 190};
    ShowWindow(window_, SW_HIDE);
    ShowWindow(window_, SW_SHOW);
    Settle();
    EXPECT_EQ(MaximumSize(), QSize(260, 190));
}

// A window that takes its menu away as it is destroyed is not asked for its
// size limits any more.
TEST_F(WindowRepaintQt, AWindowGoingAwayIsNotAskedForItsLimits) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "file");
    SetMenu(window_, menu);
    Settle();
    EXPECT_GT(platform::qt::MenuBarHeightOf(window_), 0);
    g_limitQueries = 0;
    DestroyWindow(window_);
    window_ = nullptr;
    EXPECT_EQ(g_limitQueries, 0);
}

// An owned window makes no native window of its own until it is shown (a
// tooltip window never is); shown, it stays over its owner.
TEST_F(WindowRepaintQt, AnOwnedWindowIsTiedToItsOwnerWhenFirstShown) {
    HWND owned = CreateWindowExA(0, "RepaintCounting", "o", WS_POPUP, 20, 20, 100, 60, window_, nullptr, nullptr,
                                 nullptr);
    Settle();
    QWidget* widget = platform::qt::WidgetOf(owned);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowHandle(), nullptr);
    ShowWindow(owned, SW_SHOW);
    Settle();
    ASSERT_NE(widget->windowHandle(), nullptr);
    EXPECT_EQ(widget->windowHandle()->transientParent(), platform::qt::WidgetOf(window_)->windowHandle());
    DestroyWindow(owned);
}

}  // namespace
