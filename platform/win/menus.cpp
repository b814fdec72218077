/*
 * Emulates Win32 menus, accelerator tables and cursors, where each handle is a pointer to one of
 * the tag structs above. Live menus and created accelerator tables are tracked in sets under one
 * mutex, so a stale or destroyed handle is refused. TrackPopupMenu asks the back end for a choice
 * (the default TrackPopup answers from the scripted queue), keeps it only if it names an enabled
 * command of the menu tree, then posts it or returns it. A window's system menu is made lazily by
 * GetSystemMenu with one Close item, opened by ShowSystemMenu, and freed by ReleaseSystemMenu.
 */
#include "platform/win/menus.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/input/keyboard_state.h"
#include "platform/win/window_backend.h"
#include "platform/sys/text.h"

// Entries of one table; a registered resource and a table made by CreateAcceleratorTableA are both
// this type, told apart only by which container holds them.
struct AccelTag {
    std::vector<ACCEL> entries;
};

// popup is false only for menus made by CreateMenu; sub-menus are reached through each item's sub
// handle.
struct MenuTag {
    bool popup = true;
    std::vector<platform::MenuItemInfo> items;
};

struct CursorTag {
    int id = 0;
};

namespace platform {
namespace {

// Guards every container and global below.
std::mutex g_mutex;
// Resource tables live as long as the program; their handles stay valid.
std::map<WORD, std::unique_ptr<AccelTag>> g_accelResources;
// Tables made at run time, owned here until DestroyAcceleratorTable deletes them.
std::set<AccelTag*> g_accelTables;
// Every menu that has been created and not yet destroyed.
std::set<MenuTag*> g_menus;
// Commands for the coming popups, taken from the front one per popup.
std::deque<UINT> g_popupScript;
// The request most recently passed to NextScriptedPopupChoice, whether or not a scripted answer
// was left.
PopupRequest g_lastPopup;
CursorTag g_arrow{32512};
CursorTag g_wait{32514};
// The arrow is current until SetCursor changes it.
HCURSOR g_cursor = &g_arrow;

bool LiveMenu(HMENU menu) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return menu && g_menus.count(menu);
}

// By command, the sub-menus are searched too, depth first.
MenuItemInfo* FindItem(HMENU menu, UINT item, UINT flags) {
    // A popup or separator item never matches by command, and only a sub-menu that is the menu
    // itself is skipped during the descent.
    if (!LiveMenu(menu)) return nullptr;
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (auto& i : menu->items) {
        if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) return &i;
        if (i.sub && i.sub != menu)
            if (MenuItemInfo* found = FindItem(i.sub, item, flags)) return found;
    }
    return nullptr;
}

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

MenuItemInfo MakeItem(UINT flags, UINT_PTR id, const char* text) {
    MenuItemInfo item;
    // MF_BYPOSITION only says where to place the item, so it is not kept in the stored flags.
    item.flags = flags & ~MF_BYPOSITION;
    // For a popup item the id argument carries the sub-menu handle instead of a command.
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(id);
    else
        item.id = id;
    if (!(flags & MF_SEPARATOR) && text) item.text = text;
    platform::CheckCp932Text(item.text);
    return item;
}

}  // namespace

void RegisterAcceleratorTable(WORD id, std::vector<ACCEL> entries) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An id registered again keeps its AccelTag and only swaps the entries, so a handle already
    // returned by LoadAcceleratorsA stays valid and sees the new entries.
    std::unique_ptr<AccelTag>& slot = g_accelResources[id];
    if (!slot) slot = std::make_unique<AccelTag>();
    slot->entries = std::move(entries);
}

std::vector<MenuItemInfo> MenuItems(HMENU menu) { return LiveMenu(menu) ? menu->items : std::vector<MenuItemInfo>{}; }

void ScriptPopupMenu(std::deque<UINT> commands) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_popupScript = std::move(commands);
}

PopupRequest LastPopupMenu() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastPopup;
}

// The request is recorded before the script is checked; an empty script answers 0, which dismisses
// the menu.
UINT NextScriptedPopupChoice(const PopupRequest& request) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lastPopup = request;
    if (g_popupScript.empty()) return 0;
    UINT choice = g_popupScript.front();
    g_popupScript.pop_front();
    return choice;
}

int CurrentCursorId() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A null cursor reads as id 0.
    return g_cursor ? g_cursor->id : 0;
}

UINT WindowBackend::TrackPopup(const PopupRequest& request) { return NextScriptedPopupChoice(request); }

bool ShowSystemMenu(HWND hwnd, POINT at) {
    if (!IsWindow(hwnd) || !LiveMenu(hwnd->systemMenu)) return false;
    // TPM_RETURNCMD makes the choice come back here, so it reaches the window as WM_SYSCOMMAND
    // rather than WM_COMMAND; a dismissed menu still returns true.
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(hwnd->systemMenu, TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr));
    if (chosen) PostMessage(hwnd, WM_SYSCOMMAND, chosen, MAKELPARAM(at.x, at.y));
    return true;
}

// Climbs from a child window through its parents to the top-level window before any check.
bool CloseByAltF4(HWND hwnd) {
    while (IsWindow(hwnd) && (hwnd->style & WS_CHILD) && IsWindow(hwnd->parent)) hwnd = hwnd->parent;
    if (!IsWindow(hwnd) || !(hwnd->style & WS_SYSMENU) || !IsWindowEnabled(hwnd)) return false;
    // A close item greyed in the system menu closes nothing.
    if (const MenuItemInfo* close = FindItem(hwnd->systemMenu, SC_CLOSE, MF_BYCOMMAND))
        if (close->flags & (MF_GRAYED | MF_DISABLED)) return false;
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

void ReleaseSystemMenu(HWND hwnd) {
    if (!hwnd || !hwnd->systemMenu) return;
    DestroyMenu(hwnd->systemMenu);
    // Clearing the field lets a later GetSystemMenu build a fresh menu.
    hwnd->systemMenu = nullptr;
}

}  // namespace platform

using namespace platform;

HACCEL LoadAcceleratorsA(HINSTANCE, const char* name) {
    // The name is an integer resource id in a pointer; only its low 16 bits are used.
    auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_accelResources.find(id);
    // The handle is owned by g_accelResources, so DestroyAcceleratorTable refuses it.
    return it == g_accelResources.end() ? nullptr : it->second.get();
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
    // A null array or a count of zero or less makes no table.
    if (!entries || count <= 0) return nullptr;
    auto* table = new AccelTag{std::vector<ACCEL>(entries, entries + count)};
    std::lock_guard<std::mutex> lock(g_mutex);
    g_accelTables.insert(table);
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_accelTables.erase(table)) return FALSE;
    delete table;
    return TRUE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg) {
    if (!table || !msg || !IsWindow(hwnd)) return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR;
    if (!key && !chr) return 0;
    // The entries are copied so the mutex is no longer held when WM_COMMAND is sent.
    std::vector<ACCEL> entries;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // A destroyed table is never read.
        bool live = g_accelTables.count(table) != 0;
        for (const auto& entry : g_accelResources) live = live || entry.second.get() == table;
        if (!live) return 0;
        entries = table->entries;
    }
    for (const ACCEL& a : entries) {
        bool virt = (a.fVirt & FVIRTKEY) != 0;
        // Virtual-key entries match only WM_KEYDOWN or WM_SYSKEYDOWN and character entries only
        // WM_CHAR, compared on the low 16 bits of wParam.
        if (virt != key || a.key != static_cast<WORD>(msg->wParam)) continue;
        // Shift, Ctrl and Alt must match the entry exactly: an entry for Ctrl+S does not fire on
        // Ctrl+Shift+S. Character entries skip this check.
        if (virt && (Held(VK_SHIFT) != ((a.fVirt & FSHIFT) != 0) || Held(VK_CONTROL) != ((a.fVirt & FCONTROL) != 0) ||
                     Held(VK_MENU) != ((a.fVirt & FALT) != 0)))
            continue;
        // The high word 1 marks the command as coming from an accelerator; TrackPopupMenu posts 0
        // there.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

HMENU CreatePopupMenu() {
    auto* m = new MenuTag{true, {}};
    std::lock_guard<std::mutex> lock(g_mutex);
    g_menus.insert(m);
    return m;
}

HMENU CreateMenu() {
    HMENU m = CreatePopupMenu();
    m->popup = false;
    return m;
}

BOOL DestroyMenu(HMENU menu) {
    if (!LiveMenu(menu)) return FALSE;
    // Sub-menu handles are collected before the menu is deleted; a sub-menu shared or already
    // destroyed fails the LiveMenu check and returns FALSE.
    std::vector<HMENU> subs;
    for (auto& i : menu->items)
        if (i.sub) subs.push_back(i.sub);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_menus.erase(menu);
        delete menu;
    }
    for (HMENU s : subs) DestroyMenu(s);
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
    if (!LiveMenu(menu)) return FALSE;
    menu->items.push_back(MakeItem(flags, id, text));
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text) {
    if (!LiveMenu(menu)) return FALSE;
    std::size_t at = menu->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: position 9 in a 3-item menu inserts at 3.
        at = std::min<std::size_t>(position, menu->items.size());
    } else {
        MenuItemInfo* before = FindItem(menu, position, MF_BYCOMMAND);
        if (!before) return FALSE;
        at = static_cast<std::size_t>(before - menu->items.data());
    }
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, id, text));
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) return nullptr;
    if (revert) {
        // Reverting destroys the menu; the next call without revert rebuilds it with only the
        // Close item.
        ReleaseSystemMenu(hwnd);
        return nullptr;
    }
    if (!LiveMenu(hwnd->systemMenu)) {
        hwnd->systemMenu = CreatePopupMenu();
        AppendMenuA(hwnd->systemMenu, MF_STRING, SC_CLOSE, "Close");
    }
    return hwnd->systemMenu;
}

int GetMenuItemCount(HMENU menu) { return LiveMenu(menu) ? static_cast<int>(menu->items.size()) : -1; }

HMENU GetSubMenu(HMENU menu, int position) {
    if (!LiveMenu(menu) || position < 0 || position >= static_cast<int>(menu->items.size())) return nullptr;
    return menu->items[position].sub;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItemInfo* i = FindItem(menu, item, flags);
    if (!i) return -1;
    // The previous grey/disabled bits: an item that was MF_GRAYED returns 1, and a call with
    // MF_ENABLED then clears both bits.
    int before = static_cast<int>(i->flags & (MF_GRAYED | MF_DISABLED));
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return before;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItemInfo* i = FindItem(menu, item, flags);
    if (!i) return -1;
    // Returns MF_CHECKED (8) when the item was checked, else 0.
    int before = static_cast<int>(i->flags & MF_CHECKED);
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return before;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!LiveMenu(menu) || !IsWindow(owner)) return FALSE;
    PopupRequest request{menu, menu->items, POINT{x, y}, owner};
    UINT chosen = Backend().TrackPopup(request);
    // Only an enabled command of this menu or its sub-menus counts.
    bool valid = false;
    std::vector<HMENU> todo{menu};
    // Depth-first walk over copies of each menu's items; a choice of 0 skips the loop and leaves
    // valid false.
    while (chosen && !todo.empty() && !valid) {
        HMENU m = todo.back();
        todo.pop_back();
        for (auto& i : MenuItems(m)) {
            if (i.sub) todo.push_back(i.sub);
            if (!(i.flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) && i.id == chosen) valid = true;
        }
    }
    if (!valid) return FALSE;
    // With TPM_RETURNCMD the command id itself is the return value.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE, const char* name) {
    auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    if (id == 32512) return &g_arrow;
    if (id == 32514) return &g_wait;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR before;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        before = g_cursor;
        g_cursor = cursor;
    }
    // The back end is told outside the lock, with id 0 for a null cursor.
    Backend().CursorChanged(cursor ? cursor->id : 0);
    return before;
}
