/*
 * Holds the command ids of the list controls, keyed by mode (0 or 1) and group (1 to 4), and
 * builds the Windows resources that send them. ListAccelIds and ListMenuIds copy one row out by
 * linear search. RegisterListAccelerators turns the per-key table into eight accelerator tables,
 * 105 to 112, and registers them through the platform layer a single time. LoadListMenu builds a
 * menu bar with one popup, whose layout depends on whether the menu has a clear entry.
 */
#include "editor/listctrl/list_commands.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/text.h"

namespace {

// Mode-1 rows leave the fourth and sixth ids 0 and fill the fifth and seventh; mode-0 rows leave
// the fifth and seventh 0.
struct IdRow {
    int mode;
    int group;
    ListCmdIds ids;
};

// Column t of kAccelKeys repeats these rows as table 105+t: 105 to 107 are mode 0 groups 1 to 3,
// 108 is mode 1 group 1, 109 mode 1 group 3, 110 mode 1 group 2, 111 mode 0 group 4 and 112 mode 1
// group 4.
const IdRow kAccelRows[] = {
    {0, 1, {40009, 40001, 40007, 40002, 0, 40008, 0}}, {0, 2, {40019, 40012, 40017, 40013, 0, 40018, 0}},
    {0, 3, {40029, 40022, 40027, 40023, 0, 40028, 0}}, {0, 4, {40098, 40091, 40096, 40092, 0, 40097, 0}},
    {1, 1, {40009, 40001, 40007, 0, 40033, 0, 40032}}, {1, 2, {40019, 40012, 40017, 0, 40034, 0, 40035}},
    {1, 3, {40029, 40022, 40027, 0, 40036, 0, 40037}}, {1, 4, {40098, 40091, 40096, 0, 40101, 0, 40102}},
};

const IdRow kMenuRows[] = {
    {0, 1, {40038, 40039, 40040, 0, 0, 40041, 0}}, {0, 2, {40103, 40104, 40105, 0, 0, 40113, 0}},
    {0, 3, {40108, 40109, 40110, 0, 0, 40114, 0}}, {0, 4, {40115, 40116, 40117, 0, 0, 40118, 0}},
    {1, 1, {40038, 40039, 40040, 0, 40042, 0, 40043}}, {1, 2, {40103, 40104, 40105, 0, 40106, 0, 40107}},
    {1, 3, {40108, 40109, 40110, 0, 40111, 0, 40112}}, {1, 4, {40115, 40116, 40117, 0, 40119, 0, 40120}},
};

// Accepts only arrays of exactly 8 rows and returns the first match; for a pair such as group 0 or
// 5 it returns false and leaves *ids as it was.
bool Find(const IdRow (&rows)[8], int mode, int group, ListCmdIds* ids) {
    for (const IdRow& r : rows)
        if (r.mode == mode && r.group == group) {
            *ids = r.ids;
            return true;
        }
    return false;
}

// One key of the accelerator tables: its key, whether it needs Ctrl, and
// the command of each of the tables 105 to 112 (0: no entry).
struct AccelKey {
    WORD key;
    bool ctrl;
    WORD cmd[8];
};

const AccelKey kAccelKeys[] = {
    {'X', true, {40009, 40019, 40029, 40009, 40029, 40019, 40098, 40098}},
    {'C', true, {40001, 40012, 40022, 40001, 40022, 40012, 40091, 40091}},
    {'V', true, {40007, 40017, 40027, 40007, 40027, 40017, 40096, 40096}},
    {'I', true, {40002, 40013, 40023, 40033, 40036, 40034, 40092, 40101}},
    {VK_DELETE, false, {40008, 40018, 40028, 40032, 40037, 40035, 40097, 40102}},
    {'N', true, {40003, 40014, 40024, 40003, 40024, 40014, 40093, 40093}},
    {'O', true, {40004, 40015, 40025, 40004, 40025, 40015, 40094, 40094}},
    {'S', true, {40005, 40016, 40026, 40005, 40026, 40016, 40095, 40095}},
    {'T', true, {40006, 40154, 40156, 40006, 0, 0, 40157, 0}},
    {'G', true, {40133, 40153, 40155, 40133, 0, 0, 40158, 0}},
    {'D', true, {40162, 0, 0, 0, 0, 0, 0, 0}},
    {'Y', true, {40010, 40020, 40030, 40010, 40030, 40020, 40099, 40099}},
    {'Z', true, {40011, 40021, 40031, 40011, 40031, 40021, 40100, 40100}},
    {VK_F5, false, {40165, 0, 0, 0, 0, 0, 0, 0}},
    {VK_SPACE, false, {40163, 0, 0, 0, 0, 0, 0, 0}},
};

// A popup menu: cut, copy, paste, a bar, then clear, or insert, a bar and
// delete.
struct MenuResource {
    int id;
    WORD cut, copy, paste;
    WORD clear;   // mode-0 menus
    WORD insert;  // mode-1 menus
    WORD del;
};

const MenuResource kMenus[] = {
    {112, 40038, 40039, 40040, 40041, 0, 0},     {113, 40103, 40104, 40105, 40113, 0, 0},
    {114, 40108, 40109, 40110, 40114, 0, 0},     {176, 40115, 40116, 40117, 40118, 0, 0},
    {115, 40038, 40039, 40040, 0, 40042, 40043}, {116, 40103, 40104, 40105, 0, 40106, 40107},
    {117, 40108, 40109, 40110, 0, 40111, 40112}, {177, 40115, 40116, 40117, 0, 40119, 40120},
};

// AppendMenuA takes a narrow string, so the UTF-8 label goes through platform::Utf8ToCp932 first;
// the temporary string lives until the call returns.
void Item(HMENU menu, WORD id, const char* utf8) {
    AppendMenuA(menu, MF_STRING, id, platform::Utf8ToCp932(utf8).c_str());
}

}  // namespace

bool ListAccelIds(int mode, int group, ListCmdIds* ids) { return Find(kAccelRows, mode, group, ids); }
bool ListMenuIds(int mode, int group, ListCmdIds* ids) { return Find(kMenuRows, mode, group, ids); }

void RegisterListAccelerators() {
    // std::call_once makes repeated or concurrent calls build and register the tables a single
    // time.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int t = 0; t < 8; ++t) {
            std::vector<ACCEL> entries;
            for (const AccelKey& k : kAccelKeys) {
                if (!k.cmd[t]) continue;
                ACCEL a;
                // FVIRTKEY makes key a virtual-key code, which for the letters equals their
                // uppercase character; Delete, F5 and Space have no FCONTROL and fire without
                // Ctrl.
                a.fVirt = static_cast<BYTE>(FVIRTKEY | (k.ctrl ? FCONTROL : 0));
                a.key = k.key;
                a.cmd = k.cmd[t];
                entries.push_back(a);
            }
            platform::RegisterAcceleratorTable(static_cast<WORD>(105 + t), std::move(entries));
        }
    });
}

HMENU LoadListMenu(int menuId) {
    for (const MenuResource& m : kMenus) {
        if (m.id != menuId) continue;
        HMENU popup = CreatePopupMenu();
        Item(popup, m.cut, "切り取り");
        Item(popup, m.copy, "コピー");
        Item(popup, m.paste, "貼り付け");
        AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        // A nonzero clear selects the mode-0 layout; mode-1 entries have clear 0 and show insert
        // and delete instead.
        if (m.clear) {
            Item(popup, m.clear, "データのクリア");
        } else {
            Item(popup, m.insert, "新規挿入");
            AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
            Item(popup, m.del, "削除");
        }
        HMENU bar = CreateMenu();
        // The popup becomes a submenu of the bar, so DestroyMenu on the bar also frees the popup.
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), platform::Utf8ToCp932("メニュー").c_str());
        return bar;
    }
    return nullptr;
}
