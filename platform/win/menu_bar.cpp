/*
 * Registers menu builders by resource id, stores a window's menu bar as a window property, and
 * answers whether a command in that bar can be used. LoadMenuA copies the builder out under the
 * lock and calls it after unlocking, so a builder may itself register or load menus without
 * blocking. Command lookups search sub-menus depth first and take the first matching item.
 */
#include "platform/win/menu_bar.h"

#include <map>
#include <mutex>

#include "platform/win/window_backend.h"

namespace platform {
namespace {

constexpr const char* kMenuProp = "MENU_BAR";

std::mutex g_mutex;
std::map<WORD, std::function<HMENU()>> g_resources;

}  // namespace

void RegisterMenuResource(WORD id, std::function<HMENU()> build) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_resources[id] = std::move(build);
}

int MenuItemState(HMENU menu, UINT command) {
    for (const MenuItemInfo& i : MenuItems(menu)) {
        if (i.sub) {
            int state = MenuItemState(i.sub, command);
            if (state != -1) return state;
        } else if (!(i.flags & MF_SEPARATOR) && i.id == command) {
            // The flags are returned as they stand on the item, ignoring the state of the menus
            // that hold it.
            return static_cast<int>(i.flags);
        }
    }
    return -1;
}

namespace {

// The state of the item with its menus' states folded in; -1 when missing.
int ReachableState(HMENU menu, UINT command, UINT inherited) {
    for (const MenuItemInfo& i : MenuItems(menu)) {
        if (i.sub) {
            // The grayed or disabled bits of each enclosing popup are carried down, so an enabled
            // item inside a grayed popup reports grayed.
            int state = ReachableState(i.sub, command, inherited | (i.flags & (MF_GRAYED | MF_DISABLED)));
            if (state != -1) return state;
        } else if (!(i.flags & MF_SEPARATOR) && i.id == command) {
            return static_cast<int>(i.flags | inherited);
        }
    }
    return -1;
}

}  // namespace

bool MenuBarCommandEnabled(HWND hwnd, UINT command) {
    int state = ReachableState(GetMenu(hwnd), command, 0);
    // A missing command counts as disabled.
    return state != -1 && !(state & (MF_GRAYED | MF_DISABLED));
}

bool UserMenuCommand(HWND hwnd, UINT command) { return Backend().UserMenuCommand(hwnd, command); }

bool WindowBackend::UserMenuCommand(HWND hwnd, UINT command) {
    if (!MenuBarCommandEnabled(hwnd, command)) return false;
    return PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0), 0) != 0;
}

}  // namespace platform

HMENU LoadMenuA(HINSTANCE, const char* name) {
    // The resource id travels in the low word of the name pointer, as with MAKEINTRESOURCE.
    auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    std::function<HMENU()> build;
    {
        std::lock_guard<std::mutex> lock(platform::g_mutex);
        auto it = platform::g_resources.find(id);
        if (it == platform::g_resources.end()) return nullptr;
        build = it->second;
    }
    return build ? build() : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd)) return FALSE;
    if (menu)
        SetPropA(hwnd, platform::kMenuProp, menu);
    else
        RemovePropA(hwnd, platform::kMenuProp);
    hwnd->hasMenu = menu != nullptr;
    platform::Backend().MenuChanged(hwnd);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    return static_cast<HMENU>(GetPropA(hwnd, platform::kMenuProp));
}

BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }
