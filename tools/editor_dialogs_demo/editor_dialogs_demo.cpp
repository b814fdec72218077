// Shows the editor's dialog services on the real window system and saves
// screenshots: <out>_toolbar.png (a tool bar with a tooltip shown),
// <out>_sheet.png (a property sheet), <out>_value.png, <out>_text.png (the
// input dialogs) and <out>_wait.png (the wait window). Meant to run under
// Xvfb (tools/editor_dialogs_screenshot.sh).
#include <cstdio>
#include <functional>
#include <string>

#include "editor/dialogs/input_dialogs.h"
#include "engine/core/log.h"
#include "engine/window/sheet.h"
#include "engine/window/window_system.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

// Pumps the queue for thirty rounds: each round dispatches every waiting message, then calls
// MsgWaitForMessage(10). A window that was just shown gets time to lay out and paint before its
// screenshot is taken.
void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

// The window procedure hands every message to the live object's DefProc and throws that result
// away. The value returned is always DefWindowProc's.
class MainObject : public cAppWindow {
public:
    // Null until main points it at its MainObject. Until then, messages reach only DefWindowProc.
    static inline MainObject* live = nullptr;
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (live) live->DefProc(h, m, w, l);
        return DefWindowProc(h, m, w, l);
    }
};

// N only makes DemoPage<1>, <2> and <3> three distinct types, so each page has its own DialogClass
// registration. A page attaches in its constructor and detaches in its destructor.
template <int N>
class DemoPage : public cDialog {
public:
    DemoPage() { DialogClass<DemoPage>::Attach(this); }
    ~DemoPage() override { DialogClass<DemoPage>::Detach(this); }
};

class DemoSheet : public cSheet {
public:
    // The pages are set up with ids 9001 to 9003, which must match the templates RegisterPages
    // installs. AddPage order fixes the page indices: a, then b, then c.
    DemoSheet(cWindowGroup* group, DemoSheet** slot) : cSheet(2, nullptr, group) {
        identity = this;
        group->AddSheet(this, slot);
        a.Setup(9001, nullptr, 2, group);
        b.Setup(9002, nullptr, 2, group);
        c.Setup(9003, nullptr, 2, group);
        AddPage(&a);
        AddPage(&b);
        AddPage(&c);
    }
    DemoPage<1> a;
    DemoPage<2> b;
    DemoPage<3> c;
};

// Must run before the sheet is created, so the templates with ids 9001 to 9003 already exist. The
// three templates hold the same four controls and differ only in caption.
void RegisterPages() {
    const char* captions[] = {"基本設定", "ゲーム画面", "サウンド"};
    for (WORD i = 0; i < 3; ++i) {
        platform::DialogTemplate t;
        t.id = static_cast<WORD>(9001 + i);
        t.caption = captions[i];
        t.style = WS_CHILD;
        t.cx = 220;
        t.cy = 110;
        t.items = {{"STATIC", "タイトル", 1100, 0, 10, 12, 50, 10},
                   {"EDIT", "", 1101, WS_TABSTOP | WS_BORDER, 65, 10, 140, 12},
                   {"BUTTON", "ウインドウモードで起動", 1102, WS_TABSTOP | BS_AUTOCHECKBOX, 10, 32, 150, 10},
                   {"BUTTON", "速度", 1103, BS_GROUPBOX, 10, 50, 195, 50}};
        platform::RegisterDialogTemplate(t);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The screenshot prefix: "editor_dialogs" makes editor_dialogs_toolbar.png and so on in the
    // current folder.
    std::string out = argc > 1 ? argv[1] : "editor_dialogs";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    // wanted counts every attempted screenshot and saved counts the ones written. The exit code is
    // 0 only when the two are equal.
    int saved = 0, wanted = 0;
    auto shot = [&](HWND h, const std::string& name) {
        // Counted before the save, so a failed save still raises wanted.
        ++wanted;
        Settle();
        if (platform::qt::SaveScreenshot(h, out + "_" + name + ".png")) ++saved;
    };

    WNDCLASSEXA wc;
    wc.lpfnWndProc = &MainObject::Proc;
    wc.lpszClassName = "Tessaly_Editor";
    RegisterClassExA(&wc);
    MainObject main;
    MainObject::live = &main;
    DWORD style = WS_OVERLAPPEDWINDOW;
    HWND h = CreateWindowExA(0, "Tessaly_Editor", "Tessaly", style | WS_VISIBLE, 20, 20, 520, 360, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    // Set before Init and cleared again before DestroyWindow at the end.
    MainWindow = h;
    main.Init(0, nullptr, nullptr);
    main.hWnd = h;
    // TBSTYLE_TOOLTIPS gives the buttons tooltips, which ShowToolButtonTip shows below.
    main.hToolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT,
                                    0, 0, 520, 24, h, nullptr, nullptr, nullptr);
    // The buttons keep c_str pointers into these CP932 strings, so the array stays alive until
    // main returns.
    std::string tips[] = {platform::Utf8ToCp932("新規作成"), platform::Utf8ToCp932("開く"),
                          platform::Utf8ToCp932("上書き保存"), platform::Utf8ToCp932("切り取り"),
                          platform::Utf8ToCp932("コピー")};
    // Six entries, matching the count passed to AddToolbarButtons: three push buttons, a
    // separator, and a check group whose second member starts checked.
    ToolbarButton buttons[] = {
        {{6, 100, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}, tips[0].c_str()},
        {{7, 101, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}, tips[1].c_str()},
        {{8, 102, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}, tips[2].c_str()},
        {{0, 0, 0, TBSTYLE_SEP, 0, 0}, nullptr},
        {{0, 103, TBSTATE_ENABLED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0}, tips[3].c_str()},
        {{1, 104, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0}, tips[4].c_str()},
    };
    main.AddToolbarButtons(buttons, 6);
    // The editor's own tool bar pictures, when the project has them.
    ToolbarButton pens[] = {{{0, 110, TBSTATE_ENABLED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0}, tips[0].c_str()},
                            {{1, 111, TBSTATE_ENABLED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0}, tips[1].c_str()}};
    main.AddToolbarBitmap(pens, 2, "e_bmp\\ToolBar_PltEdit.bmp");
    Settle();
    // Shows the tooltip of button 1 so the toolbar screenshot includes one.
    platform::qt::ShowToolButtonTip(main.hToolBar, 1);
    shot(nullptr, "toolbar");

    RegisterPages();
    cWindowGroup group;
    group.windows.push_back(&main);
    DemoSheet* sheet = nullptr;
    sheet = new DemoSheet(&group, &sheet);
    // If Create fails, no sheet shot is attempted and wanted does not grow, so the exit code is
    // unaffected.
    if (sheet->Create()) {
        SetWindowTextA(sheet->hSheet, platform::Utf8ToCp932("システムの設定").c_str());
        sheet->SetCurPage(1);
        shot(nullptr, "sheet");
        // Cancels the sheet as a user would, then lets the close run through Settle.
        platform::UserClick(GetDlgItem(sheet->hSheet, IDCANCEL));
        Settle();
        MSG m{};
        m.hwnd = h;
        group.PreTranslate(&m);
    }

    // The script runs when the dialog opens: it takes the screenshot and presses OK, which lets
    // the modal call below return.
    int value = 120;
    platform::AddDialogScript([&](HWND d) {
        shot(nullptr, "value");
        platform::UserClick(GetDlgItem(d, kIdEdOk));
    });
    ValueInputDialogAt(&main, &group, &value, 1, 9999, "データ数", 120, 120);

    // The default text, converted to CP932 like every string handed to the dialogs.
    std::string name = platform::Utf8ToCp932("ｽｲｯﾁ01");
    platform::AddDialogScript([&](HWND d) {
        shot(nullptr, "text");
        platform::UserClick(GetDlgItem(d, kIdEdOk));
    });
    TextInputDialog(&main, &group, &name, 12, 1, "変数名の入力", nullptr, 0);

    // The wait window is not modal, so it is shot right away and closed again.
    ProgressWindow(&main, &group, "ステージを読み込んでいます...", "ステージの読み込み", &main, 1, 1);
    shot(nullptr, "wait");
    CloseProgressWindow();

    std::printf("screenshots saved: %d of %d\n", saved, wanted);
    // MainWindow and main.hWnd are cleared before the window is destroyed.
    main.hWnd = nullptr;
    MainWindow = nullptr;
    DestroyWindow(h);
    UnhookKeyboard();
    engine::StopWindowSystem();
    // Exit code 1 when even one attempted screenshot was not saved.
    return saved == wanted ? 0 : 1;
}
