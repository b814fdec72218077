// A window's menu bar on the real window system (Qt, off screen) when the
// program sets another menu, as the stage editor does on each stage opened:
// the bar shows the new menu's items, and it is the bar the window had, its
// earlier menus gone.
#define QT_NO_KEYWORDS
#include <QAction>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "platform/win/menu_bar.h"
#include "platform/thread/thread.h"
#include "platform/win/menus.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace {

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// The window system started off screen with one window class, whose popup
// windows Popup makes; the class and the system undone by Stop, at the latest
// at the end.
class QtWindows {
public:
    QtWindows(WNDPROC proc, const char* className) : className_(className) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        started_ = engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) == 1;
        WNDCLASSEXA wc;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = className;
        RegisterClassExA(&wc);
    }
    ~QtWindows() { Stop(); }
    QtWindows(const QtWindows&) = delete;
    QtWindows& operator=(const QtWindows&) = delete;

    bool Started() const { return started_; }
    HWND Popup(const char* title) const {
        return CreateWindowExA(0, className_, title, WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    }
    void Stop() {
        if (!started_) return;
        UnregisterClassA(className_, nullptr);
        engine::StopWindowSystem();
        started_ = false;
    }

private:
    const char* className_;
    bool started_ = false;
};

QStringList Texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << a->text();
    return out;
}

TEST(MenuBarReuseQt, AnotherMenuFillsTheBarTheWindowHas) {
    QtWindows windows(&Plain, "MenuOwner");
    ASSERT_TRUE(windows.Started());
    HWND w = windows.Popup("m");

    HMENU first = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 10, "open");
    AppendMenuA(first, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "file");
    AppendMenuA(first, MF_STRING, 11, "help");
    SetMenu(w, first);
    QMenuBar* bar = platform::qt::WidgetOf(w)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Texts(bar->actions()), QStringList({"file", "help"}));
    QPointer<QMenu> fileMenu = bar->actions().front()->menu();
    ASSERT_FALSE(fileMenu.isNull());
    QPointer<QMenuBar> kept = bar;

    HMENU second = CreateMenu();
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING | MF_GRAYED, 20, "undo");
    AppendMenuA(second, MF_STRING, 21, "new");
    AppendMenuA(second, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "edit");
    SetMenu(w, second);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(platform::qt::WidgetOf(w)->findChild<QMenuBar*>(), kept.data());
    EXPECT_EQ(Texts(kept->actions()), QStringList({"new", "edit"}));
    EXPECT_TRUE(fileMenu.isNull());
    QMenu* editMenu = kept->actions().back()->menu();
    ASSERT_NE(editMenu, nullptr);
    ASSERT_EQ(editMenu->actions().size(), 1);
    EXPECT_EQ(editMenu->actions().front()->text(), QStringLiteral("undo"));
    EXPECT_FALSE(editMenu->actions().front()->isEnabled());
    EXPECT_EQ(platform::qt::WidgetOf(w)->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size() +
                  kept->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(),
              1);

    // No menu: no bar.
    SetMenu(w, nullptr);
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(platform::qt::MenuBarHeightOf(w), 0);
    DestroyWindow(w);
    DestroyMenu(first);
    DestroyMenu(second);
}

// The commands that reached windows, and the menu let go as a window goes,
// as the stage editor and its palettes do.
std::vector<std::pair<HWND, UINT>> g_commands;

LRESULT LettingMenuGo(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) g_commands.emplace_back(h, LOWORD(w));
    if (m == WM_DESTROY && GetMenu(h)) {
        HMENU menu = GetMenu(h);
        SetMenu(h, nullptr);
        DestroyMenu(menu);
    }
    return DefWindowProc(h, m, w, l);
}

HMENU OneLevelMenu(std::initializer_list<std::pair<UINT, const char*>> items) {
    HMENU menu = CreateMenu();
    for (const auto& [id, text] : items) AppendMenuA(menu, MF_STRING, id, text);
    return menu;
}

// The bar of a window destroyed with its menu taken away serves the next
// window's menu: only that menu's items, its commands going to that window.
TEST(MenuBarReuseQt, ADestroyedWindowsBarServesTheNextWindow) {
    QtWindows windows(&LettingMenuGo, "MenuLetGo");
    ASSERT_TRUE(windows.Started());
    g_commands.clear();
    HWND first = windows.Popup("a");
    SetMenu(first, OneLevelMenu({{1, "one"}, {2, "two"}}));
    QPointer<QMenuBar> kept = platform::qt::WidgetOf(first)->findChild<QMenuBar*>();
    ASSERT_FALSE(kept.isNull());
    DestroyWindow(first);
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(kept->isVisible());
    EXPECT_TRUE(kept->actions().isEmpty());

    HWND second = windows.Popup("b");
    SetMenu(second, OneLevelMenu({{7, "seven"}}));
    QMenuBar* bar = platform::qt::WidgetOf(second)->findChild<QMenuBar*>();
    ASSERT_EQ(bar, kept.data());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(platform::qt::MenuBarHeightOf(second), 0);
    ASSERT_EQ(Texts(bar->actions()), QStringList({"seven"}));
    // It shows as a bar made anew for that menu does.
    HWND third = windows.Popup("c");
    SetMenu(third, OneLevelMenu({{7, "seven"}}));
    ASSERT_NE(platform::qt::WidgetOf(third)->findChild<QMenuBar*>(), kept.data());
    EXPECT_EQ(platform::qt::WidgetOf(second)->grab().toImage(), platform::qt::WidgetOf(third)->grab().toImage());
    DestroyWindow(third);
    bar->actions().front()->trigger();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands.front(), (std::pair<HWND, UINT>(second, 7)));

    DestroyWindow(second);
    windows.Stop();
    EXPECT_TRUE(kept.isNull());
}

// The items that leave a bar, and whether it was shown as each went.
class Removals : public QObject {
public:
    int whileShown = 0;
    int whileHidden = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ActionRemoved) ++(static_cast<QWidget*>(o)->isVisible() ? whileShown : whileHidden);
        return false;
    }
};

// A destroyed window's bar is hidden before its items go, so that it does not
// lay out the ones left as each goes.
TEST(MenuBarReuseQt, ABarIsHiddenBeforeItsItemsGo) {
    QtWindows windows(&LettingMenuGo, "MenuLetGo");
    ASSERT_TRUE(windows.Started());
    HWND w = windows.Popup("a");
    SetMenu(w, OneLevelMenu({{1, "one"}, {2, "two"}, {3, "three"}}));
    QPointer<QMenuBar> kept = platform::qt::WidgetOf(w)->findChild<QMenuBar*>();
    ASSERT_FALSE(kept.isNull());
    ASSERT_TRUE(kept->isVisible());
    Removals removals;
    kept->installEventFilter(&removals);
    DestroyWindow(w);
    ASSERT_FALSE(kept.isNull());
    kept->removeEventFilter(&removals);
    EXPECT_EQ(removals.whileShown, 0);
    EXPECT_EQ(removals.whileHidden, 3);
    EXPECT_TRUE(kept->actions().isEmpty());
    windows.Stop();
    EXPECT_TRUE(kept.isNull());
}

}  // namespace
