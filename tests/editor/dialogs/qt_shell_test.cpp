/*
 * Tests three parts of the editor shell on the Qt back end with the offscreen platform: a tool bar
 * whose button texts become tooltips and whose clicks reach the main window as commands, a
 * two-page property sheet switched by its tab control, and the value input dialog. `MainProc`
 * records command ids in `g_commands`. The sheet registers itself in a window group through a slot
 * pointer, and the group clears that slot when the sheet closes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/dialogs/input_dialogs.h"
#include "engine/window/sheet.h"
#include "engine/window/window_system.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

std::vector<int> g_commands;
LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) g_commands.push_back(LOWORD(w));
    return DefWindowProc(h, m, w, l);
}

// The template argument makes each page a distinct type, so each has its own `DialogClass`
// registration.
template <int N>
class QtPage : public cDialog {
public:
    QtPage() { DialogClass<QtPage>::Attach(this); }
    ~QtPage() override { DialogClass<QtPage>::Detach(this); }
};

class QtSheet : public cSheet {
public:
    // `AddSheet` is given `slot` so the group can set the caller's pointer to null once the sheet
    // is gone.
    QtSheet(cWindowGroup* group, QtSheet** slot) : cSheet(2, nullptr, group) {
        identity = this;
        group->AddSheet(this, slot);
        // The pages name templates 7401 and 7402; those templates are registered in the test
        // before `Create` is called.
        a.Setup(7401, nullptr, 2, group);
        b.Setup(7402, nullptr, 2, group);
        AddPage(&a);
        AddPage(&b);
    }
    QtPage<1> a;
    QtPage<2> b;
};

// The real back end on Qt's offscreen platform: a tool bar with tooltips, a
// property sheet switched by its tabs and closed, and the value dialog.
TEST(QtShell, ToolbarSheetAndValueDialog) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    g_commands.clear();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &MainProc;
    wc.lpszClassName = "QtShellMain";
    RegisterClassExA(&wc);
    HWND main = CreateWindowExA(0, "QtShellMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
    MainWindow = main;

    cWindow frame;
    frame.hWnd = main;
    frame.hToolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 0, 0, 400, 24,
                                     main, nullptr, nullptr, nullptr);
    std::string pen = platform::Utf8ToCp932("ペン"), fill = platform::Utf8ToCp932("塗りつぶし");
    // Both buttons are check buttons in one group, and their texts are in CP932 because the
    // tooltips are compared as CP932.
    ToolbarButton buttons[] = {{{0, 500, TBSTATE_ENABLED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0}, pen.c_str()},
                               {{1, 501, TBSTATE_ENABLED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0}, fill.c_str()}};
    frame.AddToolbarButtons(buttons, 2);
    EXPECT_EQ(platform::qt::ToolButtonTip(frame.hToolBar, 0), pen);
    EXPECT_EQ(platform::qt::ToolButtonTip(frame.hToolBar, 1), fill);
    // Button index 1 is the one carrying command 501; clicking it both sends that command and
    // leaves it checked.
    platform::UserToolButton(frame.hToolBar, 1);
    EXPECT_EQ(g_commands, std::vector<int>{501});
    EXPECT_EQ(SendMessage(frame.hToolBar, TB_ISBUTTONCHECKED, 501, 0), TRUE);

    for (WORD id : {7401, 7402}) {
        platform::DialogTemplate t;
        t.id = id;
        t.caption = id == 7401 ? "一般" : "詳細";
        t.style = WS_CHILD;
        t.cx = 120;
        t.cy = 60;
        t.items = {{"EDIT", "", 1003, WS_TABSTOP, 5, 5, 60, 12}};
        platform::RegisterDialogTemplate(t);
    }
    cWindowGroup group;
    QtSheet* sheet = nullptr;
    sheet = new QtSheet(&group, &sheet);
    ASSERT_EQ(sheet->Create(), 1);
    // Tabs are switched through the sheet's own tab control, as a user would switch them.
    auto tab = reinterpret_cast<HWND>(SendMessage(sheet->hSheet, PSM_GETTABCONTROL, 0, 0));
    platform::UserSelect(tab, 1);
    EXPECT_EQ(sheet->GetCurPage(), 1);
    EXPECT_TRUE(platform::qt::WidgetShown(sheet->b.hWnd));
    EXPECT_FALSE(platform::qt::WidgetShown(sheet->a.hWnd));
    // Apply ("適用") comes alive with the first change a page reports.
    HWND apply = GetDlgItem(sheet->hSheet, ID_APPLY_NOW);
    EXPECT_FALSE(platform::qt::WidgetEnabled(apply));
    // A page reports a change by sending `PSM_CHANGED` with its own window handle.
    SendMessage(sheet->hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(sheet->b.hWnd), 0);
    EXPECT_TRUE(platform::qt::WidgetEnabled(apply));
    platform::UserClick(apply);
    EXPECT_FALSE(platform::qt::WidgetEnabled(apply));
    // Apply keeps the sheet open on the current page, unlike OK.
    EXPECT_EQ(sheet->GetCurPage(), 1);
    platform::UserClick(GetDlgItem(sheet->hSheet, IDOK));
    MSG m;
    // The OK click leaves a message queued; the group's `PreTranslate` handles it, closes the
    // sheet and sets `sheet` to null through the slot.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    group.PreTranslate(&m);
    EXPECT_EQ(sheet, nullptr);

    int value = 5;
    platform::AddDialogScript([](HWND d) {
        HWND edit = GetDlgItem(d, kIdInputEdit);
        platform::UserFocus(edit);
        platform::UserTypeText(edit, "5000");
        platform::UserClick(GetDlgItem(d, kIdEdOk));
    });
    EXPECT_EQ(ValueInputDialog(&frame, &group, &value, 1, 999, "データ数", nullptr, 0), 1);
    // With a frame window as owner, the value 5000 is still clamped to the maximum 999.
    EXPECT_EQ(value, 999);

    // `frame` is detached from `main` before the window is destroyed, so it does not keep the dead
    // handle.
    frame.hWnd = nullptr;
    MainWindow = nullptr;
    DestroyWindow(main);
    UnhookKeyboard();
    engine::StopWindowSystem();
}

}  // namespace
