// Shows the game player's 640 by 480 main window on the real window system
// with a test frame, opens a modal dialog over it, types a name into it and
// saves screenshots: <out>_dialog.png while the dialog is up, <out>_main.png
// after it closed. Meant to run under Xvfb (tools/window_screenshot.sh).
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/window/dialog.h"
#include "engine/window/window_system.h"
#include "platform/gfx/display.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

// The dialog template id and the id of its edit control; kNameEdit must match both the template
// item and the CtrlTextParam bound in OnInitDialog.
constexpr WORD kNameDialog = 200;
constexpr WORD kNameEdit = 1002;

class MainWindowObject : public cAppWindow {
public:
    static inline MainWindowObject* live = nullptr;
    // When `live` is set, every message first goes to its DefProc, whose result is dropped; the
    // value returned is always DefWindowProc's.
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (live) live->DefProc(h, m, w, l);
        return DefWindowProc(h, m, w, l);
    }
};

class NameDialog : public cDialog {
public:
    // Attach in the constructor is paired with Detach in the destructor, so the dialog is attached
    // for its whole lifetime.
    NameDialog() { DialogClass<NameDialog>::Attach(this); }
    ~NameDialog() override { DialogClass<NameDialog>::Detach(this); }
    // The base class runs first, then the edit is bound to `name` with a limit of 8. LoadControls
    // copies `name` into the edit before `ready` is set.
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cDialog::OnInitDialog(w, l);
        CtrlTextParam p;
        p.id = kNameEdit;
        p.text = &name;
        p.maxLength = 8;
        p.countChars = 1;
        p.maxLineLength = -1;
        p.maxLines = -1;
        edit.Init(this, p);
        AddControl(&edit);
        LoadControls();
        ready = 1;
    }
    // Only IDOK saves the edit back into `name`, so a cancel leaves the preset text. The button id
    // passed to End becomes what DoModal returns.
    void OnCommand(WPARAM w, LPARAM l) override {
        cDialog::OnCommand(w, l);
        if (LOWORD(w) == IDOK) SaveControls();
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) End(LOWORD(w));
    }
    std::string name;
    cCtrlText edit;
};

// A back buffer as the renderer hands it over: colour bars over a checker.
void PresentTestFrame(HWND h) {
    // The top 320 rows hold eight bars, each 80 pixels wide (x / 80 gives 0 to 7). The rest is a
    // 40-pixel checker: at x 45, y 330, (1 + 8) % 2 = 1 gives 0x303030.
    platform::gfx::PixelBuffer back(640, 480, D3DFMT_X8R8G8B8);
    const std::uint32_t bars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            back.Set(x, y, y < 320 ? bars[x / 80] : (((x / 40) + (y / 40)) % 2 ? 0x303030 : 0xC0C0C0));
    platform::gfx::PresentFrame(h, back, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "window_demo";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    platform::DialogTemplate t;
    t.id = kNameDialog;
    t.caption = "名前入力";
    t.cx = 160;
    t.items = {{"STATIC", "名前 (Name)", 1000, 0},
               {"EDIT", "", kNameEdit, WS_TABSTOP},
               {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON},
               {"BUTTON", "キャンセル", IDCANCEL, WS_TABSTOP}};
    platform::RegisterDialogTemplate(t);

    // The class name must be registered before CreateWindowExA below names it.
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &MainWindowObject::Proc;
    wc.lpszClassName = "Tessaly";
    RegisterClassExA(&wc);
    MainWindowObject main;
    // `live` is set before the window is created, so messages sent during creation already reach
    // `main`.
    MainWindowObject::live = &main;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    main.SetClientLayout(640, 480, 100, 100, 640, 480, style, 0, 0, 0, 0);
    HWND h = CreateWindowExA(0, "Tessaly", "Tessaly_Game", style | WS_VISIBLE, 20, 20, 100, 100, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    MainWindow = h;
    main.Init(0, nullptr, nullptr);
    main.Resize(640, 480);
    // The frame is presented from a thread of its own; the wait is limited to 5000 and the thread
    // handle is then closed.
    auto presenter = platform::StartThread([h] { PresentTestFrame(h); });
    presenter.Wait(5000);
    presenter.Close();

    NameDialog dlg;
    dlg.Setup(kNameDialog, &main, 1, nullptr);
    dlg.owner = &main;
    dlg.center = 1;
    // The preset name is stored in CP932, like the rest of the dialog's text, and is shown by
    // LoadControls.
    dlg.name = platform::Utf8ToCp932("あいう");
    bool shot = false;
    // The script is queued before DoModal so that it is in place when the dialog comes up, and it
    // receives the dialog's handle.
    platform::AddDialogScript([&](HWND d) {
        HWND edit = GetDlgItem(d, kNameEdit);
        // Selecting the whole text (0 to -1) makes the typed text replace the preset name rather
        // than join it.
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, platform::Utf8ToCp932("テスト1"));
        for (int i = 0; i < 20; ++i) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            MsgWaitForMessage(10);
        }
        shot = platform::qt::SaveScreenshot(nullptr, out + "_dialog.png");
        // Clicking OK goes through OnCommand, so `name` takes the typed text and DoModal returns
        // IDOK.
        platform::UserClick(GetDlgItem(d, IDOK));
    });
    INT_PTR result = dlg.DoModal(0);
    // Messages are handled for a while after the dialog closed, so the main window repaints before
    // its screenshot.
    for (int i = 0; i < 20; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
    bool mainShot = platform::qt::SaveScreenshot(h, out + "_main.png");
    std::printf("dialog result %d, name \"%s\", screenshots %s %s\n", static_cast<int>(result),
                platform::Cp932ToUtf8(dlg.name).c_str(), shot ? "saved" : "failed", mainShot ? "saved" : "failed");
    // MainWindow is cleared before the window it names is destroyed.
    MainWindow = nullptr;
    DestroyWindow(h);
    UnhookKeyboard();
    engine::StopWindowSystem();
    // The exit code depends only on the two screenshots; the dialog result and the name are just
    // printed.
    return shot && mainShot ? 0 : 1;
}
