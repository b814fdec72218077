// A window's menu bar on the real window system (Qt, off screen) when the
// program sets another menu, as the stage editor does on each stage opened:
// the bar shows the new menu's items, and it is the bar the window had, its
// earlier menus gone.
#define QT_NO_KEYWORDS
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "platform/win/menu_bar.h"
#include "platform/win/menus.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace {

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

QStringList Texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << a->text();
    return out;
}

TEST(MenuBarReuseQt, AnotherMenuFillsTheBarTheWindowHas) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &Plain;
    wc.lpszClassName = "MenuOwner";
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "MenuOwner", "m", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);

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
    UnregisterClassA("MenuOwner", nullptr);
    engine::StopWindowSystem();
}

}  // namespace
