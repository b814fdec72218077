/*
 * Checks menu resources, window menu bars and lookup of menu items. BuildBar makes a bar whose
 * first item, "file", holds open (10), a separator and a sub-menu "more" with deep (30), and whose
 * second item is top (20); each test builds its own. The tests load a registered builder by id,
 * show how SetMenu and DestroyWindow decide who owns a bar, and reach items with EnableMenuItem
 * and CheckMenuItem by command at any depth.
 */
#include <gtest/gtest.h>

#include "platform/win/menu_bar.h"

namespace {

HMENU BuildBar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 10, "open");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    HMENU deeper = CreatePopupMenu();
    AppendMenuA(deeper, MF_STRING, 30, "deep");
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(deeper), "more");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "file");
    AppendMenuA(bar, MF_STRING, 20, "top");
    return bar;
}

TEST(MenuBar, ResourcesBuildANewMenuEachTimeAndWindowsCarryIt) {
    // Loading this id calls BuildBar, so each load gives a separate menu; 7301 has no builder.
    platform::RegisterMenuResource(7300, &BuildBar);
    HMENU a = LoadMenuA(nullptr, MAKEINTRESOURCEA(7300));
    HMENU b = LoadMenuA(nullptr, MAKEINTRESOURCEA(7300));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(7301)), nullptr);

    HWND w = platform::CreateBareWindow(&DefWindowProc);
    EXPECT_EQ(GetMenu(w), nullptr);
    EXPECT_TRUE(SetMenu(w, a));
    EXPECT_EQ(GetMenu(w), a);
    // HWND here points to the window's own record, whose hasMenu flag follows SetMenu.
    EXPECT_TRUE(w->hasMenu);
    EXPECT_TRUE(SetMenu(w, nullptr));
    EXPECT_EQ(GetMenu(w), nullptr);
    EXPECT_FALSE(w->hasMenu);
    DestroyWindow(w);
    // A destroyed window takes no menu.
    EXPECT_FALSE(SetMenu(w, a));
    DestroyMenu(a);
    DestroyMenu(b);
}

// A window's menu bar goes with the window, its sub-menus with it; a bar
// taken off before stays the caller's.
TEST(MenuBar, ADestroyedWindowTakesItsBarAlong) {
    HMENU bar = BuildBar();
    HMENU file = GetSubMenu(bar, 0);
    HMENU deeper = GetSubMenu(file, 2);
    ASSERT_NE(deeper, nullptr);
    HWND w = platform::CreateBareWindow(&DefWindowProc);
    ASSERT_TRUE(SetMenu(w, bar));
    DestroyWindow(w);
    // -1 from GetMenuItemCount marks a destroyed menu; both sub-menu levels went with the bar.
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_EQ(GetMenuItemCount(deeper), -1);

    HMENU kept = BuildBar();
    HWND v = platform::CreateBareWindow(&DefWindowProc);
    ASSERT_TRUE(SetMenu(v, kept));
    ASSERT_TRUE(SetMenu(v, nullptr));
    DestroyWindow(v);
    // Taken off before the window went, the bar keeps its two items and "file" its three.
    EXPECT_EQ(GetMenuItemCount(kept), 2);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(kept, 0)), 3);
    DestroyMenu(kept);
}

// By command, items of sub-menus at any depth are found; by position only
// the menu's own.
TEST(MenuBar, CommandItemsAreFoundInSubMenus) {
    HMENU bar = BuildBar();
    struct Row {
        UINT id;
        int before;
    };
    for (const Row& r : {Row{10, 0}, Row{30, 0}, Row{20, 0}}) {
        // Returns the previous state, 0 for enabled on the first pass; CheckMenuItem likewise
        // returns the previous unchecked 0.
        EXPECT_EQ(EnableMenuItem(bar, r.id, MF_BYCOMMAND | MF_GRAYED), r.before) << r.id;
        EXPECT_EQ(platform::MenuItemState(bar, r.id) & MF_GRAYED, MF_GRAYED) << r.id;
        EXPECT_EQ(CheckMenuItem(bar, r.id, MF_BYCOMMAND | MF_CHECKED), 0) << r.id;
        EXPECT_EQ(platform::MenuItemState(bar, r.id) & MF_CHECKED, MF_CHECKED) << r.id;
    }
    // Deep (30) was grayed in the loop, so enabling it returns MF_GRAYED.
    EXPECT_EQ(EnableMenuItem(bar, 30, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, 99, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(platform::MenuItemState(bar, 99), -1);
    // Position 1 of the bar is "top" (20), not an item of a sub-menu.
    EXPECT_EQ(EnableMenuItem(bar, 1, MF_BYPOSITION | MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(platform::MenuItemState(bar, 20) & MF_GRAYED, 0);
    DestroyMenu(bar);
}

}  // namespace
