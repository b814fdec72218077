#include "platform/win/menu_bar.h"

#include <map>
#include <mutex>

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
            return static_cast<int>(i.flags);
        }
    }
    return -1;
}

}  // namespace platform

HMENU LoadMenuA(HINSTANCE, const char* name) {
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
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    return static_cast<HMENU>(GetPropA(hwnd, platform::kMenuProp));
}

BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }
