// Commands by key route (modal key-down, modeless accelerator tables), the
// popup menus, and the focus rule: only the focused list runs a command.
#include "editor/listctrl/list_commands.h"
#include "engine/window/sheet.h"
#include "list_fixture.h"
#include "platform/sys/text.h"

namespace {

using namespace lt;

struct Keys {
    int vk;
    bool ctrl, shift;
};

// The keys go down and up one by one, each handled before the next, as a
// user types them.
template <class PumpFn>
void Press(const Keys& k, PumpFn pump) {
    auto step = [&](void (*event)(int), int vk) {
        event(vk);
        pump();
    };
    if (k.ctrl) step(platform::UserKeyDown, VK_CONTROL);
    if (k.shift) step(platform::UserKeyDown, VK_SHIFT);
    step(platform::UserKeyDown, k.vk);
    step(platform::UserKeyUp, k.vk);
    if (k.shift) step(platform::UserKeyUp, VK_SHIFT);
    if (k.ctrl) step(platform::UserKeyUp, VK_CONTROL);
}

enum CmdSetup { kConstructorIds, kMode1Group1 };

void SetUpCommands(ListOwner& d, CmdSetup s) {
    if (s == kConstructorIds) {
        d.multi.SetAccel(105, kDefaultAccelIds);
        d.multi.SetMenu(112, kDefaultMenuIds);
    } else {
        d.multi.SetupCommands(108, 115, 1, 1);
    }
}

struct KeyCase {
    const char* what;
    CmdSetup setup;
    Keys keys;
    std::vector<std::string> names;  // after, from a, b, c with b selected
};

// In a modal dialog every key goes to every list's key-down handler with the
// state of Ctrl alone.
TEST_F(ListTest, ModalDialogKeysReachTheListThroughTheKeyboardHook) {
    const KeyCase cases[] = {
        {"constructor ids: Ctrl+I appends, then inserts", kConstructorIds, {'I', true, false},
         {"a", "b", "c", "", ""}},
        {"constructor ids: Delete clears, then deletes", kConstructorIds, {VK_DELETE, false, false}, {"a", "c"}},
        {"mode 1: Ctrl+I inserts", kMode1Group1, {'I', true, false}, {"a", "", "b", "c"}},
        {"mode 1: Delete deletes", kMode1Group1, {VK_DELETE, false, false}, {"a", "c"}},
        {"mode 1: Ctrl+Delete deletes", kMode1Group1, {VK_DELETE, true, false}, {"a", "c"}},
        {"mode 1: X without Ctrl", kMode1Group1, {'X', false, false}, {"a", "b", "c"}},
        {"mode 1: I without Ctrl", kMode1Group1, {'I', false, false}, {"a", "b", "c"}},
        {"mode 1: Ctrl+Shift+X cuts", kMode1Group1, {'X', true, true}, {"a", "c"}},
        {"mode 1: Ctrl+C then Ctrl+V", kMode1Group1, {'C', true, false}, {"a", "b", "c"}},
    };
    for (const KeyCase& c : cases) {
        ListOwner dlg;
        dlg.source = Items({"a", "b", "c"});
        dlg.BindMulti(0, 1, 9, 0, 1);
        CmdSetup setup = c.setup;
        dlg.setup = [setup](ListOwner& d) { SetUpCommands(d, setup); };
        std::vector<std::string> names;
        platform::AddDialogScript([&](HWND h) {
            platform::UserFocus(dlg.multi.hWnd);
            platform::UserClickRow(dlg.multi.hWnd, 1);
            Press(c.keys, PumpModal);
            names = Names(dlg.work);
            platform::UserClick(GetDlgItem(h, kIdEdCancel));
        });
        dlg.DoModal(0);
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(dlg.source, Items({"a", "b", "c"})) << c.what;
    }
}

// In a modeless window the accelerator table registered for the list works
// while the list has the focus, and an entry matches only its exact keys.
TEST_F(ListTest, ModelessWindowKeysGoThroughTheAcceleratorTable) {
    const KeyCase cases[] = {
        {"Delete deletes", kMode1Group1, {VK_DELETE, false, false}, {"a", "c"}},
        {"Ctrl+Delete does nothing", kMode1Group1, {VK_DELETE, true, false}, {"a", "b", "c"}},
        {"Shift+Delete does nothing", kMode1Group1, {VK_DELETE, false, true}, {"a", "b", "c"}},
        {"Ctrl+Shift+X does not cut", kMode1Group1, {'X', true, true}, {"a", "b", "c"}},
        {"Ctrl+X cuts", kMode1Group1, {'X', true, false}, {"a", "c"}},
        {"Ctrl+I inserts", kMode1Group1, {'I', true, false}, {"a", "", "b", "c"}},
        {"mode 0: Ctrl+I appends", kConstructorIds, {'I', true, false}, {"a", "b", "c", ""}},
        {"mode 0: Delete clears", kConstructorIds, {VK_DELETE, false, false}, {"a", "", "c"}},
    };
    for (const KeyCase& c : cases) {
        ListOwner dlg(&group_);
        dlg.source = Items({"a", "b", "c"});
        dlg.BindMulti(0, 1, 9, 0, 1);
        CmdSetup setup = c.setup;
        dlg.setup = [setup](ListOwner& d) { SetUpCommands(d, setup); };
        Open(dlg);
        platform::UserClickRow(dlg.multi.hWnd, 1);
        Press(c.keys, [this] { Pump(); });
        EXPECT_EQ(Names(dlg.work), c.names) << c.what;
        dlg.End(0);
    }
}

// A page of a modeless property sheet: its table works while the sheet is
// active, the page is the current one and the list has the focus.
class ListSheet : public cSheet {
public:
    ListSheet(cWindowGroup* group, ListSheet** slot) : cSheet(2, nullptr, group), page(group, true) {
        identity = this;
        group->AddSheet(this, slot);
        AddPage(&page);
    }
    ListOwner page;
};

TEST_F(ListTest, SheetPageKeysGoThroughTheAcceleratorTable) {
    const KeyCase cases[] = {
        {"Delete deletes", kMode1Group1, {VK_DELETE, false, false}, {"a", "c"}},
        {"Ctrl+Delete does nothing", kMode1Group1, {VK_DELETE, true, false}, {"a", "b", "c"}},
        {"Ctrl+Shift+X does not cut", kMode1Group1, {'X', true, true}, {"a", "b", "c"}},
        {"Ctrl+C, Ctrl+V", kMode1Group1, {'V', true, false}, {"a", "b", "b", "c"}},
    };
    for (const KeyCase& c : cases) {
        ListSheet* sheet = nullptr;
        sheet = new ListSheet(&group_, &sheet);
        ListOwner& page = sheet->page;
        page.source = Items({"a", "b", "c"});
        page.BindMulti(0, 1, 9, 0, 1);
        CmdSetup setup = c.setup;
        page.setup = [setup](ListOwner& d) { SetUpCommands(d, setup); };
        ASSERT_EQ(sheet->Create(), 1);
        SetActiveWindow(sheet->hSheet);
        platform::UserClickRow(page.multi.hWnd, 1);
        if (c.keys.vk == 'V') Press({'C', true, false}, [this] { Pump(); });
        Press(c.keys, [this] { Pump(); });
        EXPECT_EQ(Names(page.work), c.names) << c.what;
        // Another window active: the table is not used.
        SetActiveWindow(nullptr);
        Press({VK_DELETE, false, false}, [this] { Pump(); });
        EXPECT_EQ(Names(page.work), c.names) << c.what;
        sheet->DestroyWindow();
        delete sheet;
        group_.sheets.clear();
    }
}

TEST_F(ListTest, UndoAndOtherWindowCommandsReachTheOwnerButNoList) {
    ListOwner dlg(&group_);
    dlg.source = Items({"a", "b", "c"});
    dlg.BindMulti(0, 1, 9, 0, 1);
    dlg.setup = [](ListOwner& d) { SetUpCommands(d, kMode1Group1); };
    Open(dlg);
    platform::UserClickRow(dlg.multi.hWnd, 1);
    const struct {
        int vk;
        WORD id;
    } keys[] = {{'Z', 40011}, {'Y', 40010}, {'S', 40005}, {'N', 40003}, {'O', 40004}};
    for (const auto& k : keys) {
        dlg.seen.clear();
        dlg.changedLists.clear();
        Press({k.vk, true, false}, [this] { Pump(); });
        EXPECT_EQ(dlg.seen, std::vector<WPARAM>{MAKEWPARAM(k.id, 1)}) << k.id;
        EXPECT_TRUE(dlg.changedLists.empty()) << k.id;
    }
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"a", "b", "c"}));
    dlg.End(0);
}

// a, b, c in the multi list (group 1 ids) and x, y in the single list
// (group 2 ids).
class TwoListTest : public ListTest {
protected:
    void OpenTwoLists(ListOwner& dlg) {
        dlg.source = Items({"a", "b", "c"});
        dlg.source2 = Items({"x", "y"});
        dlg.BindMulti(0, 1, 9, 0, 1);
        dlg.BindSingle(0, 1, 9, 0, 1);
        dlg.setup = [](ListOwner& d) {
            d.multi.SetupCommands(108, 115, 1, 1);
            d.single.SetupCommands(110, 116, 1, 2);
        };
        Open(dlg);
    }
};

// Commands run only in the list with the focus; low word 0 is nobody's.
TEST_F(TwoListTest, OnlyTheFocusedListRunsACommand) {
    ListOwner dlg(&group_);
    OpenTwoLists(dlg);
    // The same delete ids arrive; the focus decides.
    platform::UserFocus(GetDlgItem(dlg.hWnd, kName));
    Command(dlg, 40032, 1);
    Command(dlg, 40043, 0);
    EXPECT_EQ(dlg.work.size(), 3u);
    EXPECT_EQ(dlg.multi.OnAccelCommand(MAKEWPARAM(40032, 1)), 0);
    platform::UserFocus(dlg.multi.hWnd);
    EXPECT_EQ(dlg.multi.OnAccelCommand(MAKEWPARAM(0, 1)), 0);
    EXPECT_EQ(dlg.multi.OnMenuCommand(MAKEWPARAM(0, 0)), 0);
    // The second list's group-2 ids mean nothing to the first.
    EXPECT_EQ(dlg.multi.OnAccelCommand(MAKEWPARAM(40035, 1)), 0);
    Command(dlg, 40043, 0);
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(dlg.changedLists, std::vector<cCtrlListBase*>{&dlg.multi});
    platform::UserFocus(dlg.single.hWnd);
    Command(dlg, 40035, 1);
    EXPECT_EQ(Names(dlg.work2), (std::vector<std::string>{"y"}));
    // A refused operation reports 0: the owner refreshes nothing.
    ResetBeeps();
    EXPECT_EQ(dlg.single.OnAccelCommand(MAKEWPARAM(40035, 1)), 0);
    EXPECT_EQ(Beeps(), 1);
    dlg.End(0);
}

TEST_F(ListTest, CommandSetsByModeAndGroup) {
    struct Case {
        int table, menu, mode, group, result;
        ListCmdIds accel, menuIds;
        std::vector<UINT> items;  // the popup's ids, 0 for a bar
    } cases[] = {
        {105, 112, 0, 1, 1, {40009, 40001, 40007, 40002, 0, 40008, 0}, {40038, 40039, 40040, 0, 0, 40041, 0},
         {40038, 40039, 40040, 0, 40041}},
        {109, 117, 1, 3, 1, {40029, 40022, 40027, 0, 40036, 0, 40037}, {40108, 40109, 40110, 0, 40111, 0, 40112},
         {40108, 40109, 40110, 0, 40111, 0, 40112}},
        {112, 177, 1, 4, 1, {40098, 40091, 40096, 0, 40101, 0, 40102}, {40115, 40116, 40117, 0, 40119, 0, 40120},
         {40115, 40116, 40117, 0, 40119, 0, 40120}},
        {111, 176, 0, 4, 1, {40098, 40091, 40096, 40092, 0, 40097, 0}, {40115, 40116, 40117, 0, 0, 40118, 0},
         {40115, 40116, 40117, 0, 40118}},
        // An unknown group: the ids stay, the table and the menu still come.
        {105, 112, 0, 5, 0, kDefaultAccelIds, kDefaultMenuIds, {40038, 40039, 40040, 0, 40041}},
        {108, 115, 2, 1, 0, kDefaultAccelIds, kDefaultMenuIds, {40038, 40039, 40040, 0, 40042, 0, 40043}},
    };
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        dlg.source = Items({"a"});
        dlg.BindMulti(0, 1, 9, 0, 1);
        Open(dlg);
        std::size_t tables = dlg.accelerators.size();
        EXPECT_EQ(dlg.multi.SetupCommands(c.table, c.menu, c.mode, c.group), c.result) << c.table;
        EXPECT_EQ(dlg.multi.accelIds, c.accel) << c.table;
        EXPECT_EQ(dlg.multi.menuIds, c.menuIds) << c.table;
        EXPECT_EQ(dlg.accelerators.size(), tables + 1) << c.table;
        EXPECT_EQ(dlg.accelerators.back()->target, dlg.multi.hWnd);
        EXPECT_NE(dlg.accelerators.back()->table, nullptr);
        std::vector<UINT> items;
        for (const auto& i : platform::MenuItems(dlg.multi.popupMenu))
            items.push_back((i.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(i.id));
        EXPECT_EQ(items, c.items) << c.menu;
        dlg.End(0);
    }
}

TEST_F(ListTest, PopupMenuTextsAreTheSystemsOwn) {
    HMENU bar = LoadListMenu(115);
    ASSERT_NE(bar, nullptr);
    auto top = platform::MenuItems(bar);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].text, platform::Utf8ToCp932("メニュー"));
    std::vector<std::string> texts;
    for (const auto& i : platform::MenuItems(top[0].sub)) texts.push_back(i.text);
    EXPECT_EQ(texts, (std::vector<std::string>{platform::Utf8ToCp932("切り取り"), platform::Utf8ToCp932("コピー"),
                                               platform::Utf8ToCp932("貼り付け"), "",
                                               platform::Utf8ToCp932("新規挿入"), "",
                                               platform::Utf8ToCp932("削除")}));
    DestroyMenu(bar);
    EXPECT_EQ(LoadListMenu(118), nullptr);
}

// The right button: the first list with a row under the pointer selects it,
// takes the focus and shows its menu; the chosen item runs in that list.
TEST_F(TwoListTest, PopupMenuRunsTheChosenCommandInTheClickedList) {
    ListOwner dlg(&group_);
    OpenTwoLists(dlg);
    RECT r;
    GetWindowRect(dlg.single.hWnd, &r);
    platform::ScriptPopupMenu({40107});  // "削除" of menu 116
    EXPECT_EQ(dlg.ShowListMenu(POINT{r.left + 5, r.top + 1 + 13 + 4}), &dlg.single);
    EXPECT_EQ(platform::LastPopupMenu().menu, dlg.single.popupMenu);
    EXPECT_EQ(GetFocus(), dlg.single.hWnd);
    EXPECT_EQ(dlg.edit2.m_strName, "y");
    Pump();
    EXPECT_EQ(Names(dlg.work2), std::vector<std::string>{"x"});
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"a", "b", "c"}));

    // Below the last row of every list: no menu.
    platform::ScriptPopupMenu({40043});
    EXPECT_EQ(dlg.ShowListMenu(POINT{r.left + 5, r.bottom - 3}), nullptr);
    Pump();
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"a", "b", "c"}));

    // The right button released over the owner opens the menu at the cursor.
    GetWindowRect(dlg.multi.hWnd, &r);
    platform::ScriptPopupMenu({40038});  // "切り取り"
    platform::SetCursorScreenPos(r.left + 5, r.top + 1 + 2 * 13 + 3);
    const bool rightButton[] = {false, true, false};
    for (bool down : rightButton) {
        platform::SetKeyDown(VK_RBUTTON, down);
        SendMessage(dlg.hWnd, down ? WM_MOUSEMOVE : WM_RBUTTONUP, 0, 0);
    }
    Pump();
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(dlg.multi.copyBuffer), std::vector<std::string>{"c"});
    MouseRightLatch = MouseLeftLatch = 0;
    dlg.End(0);
}

}  // namespace
