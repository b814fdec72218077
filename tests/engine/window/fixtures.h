// Small windows and dialogs for the window-layer tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/dialog.h"
#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/ime.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/message_box.h"

namespace fixtures {

// Identifier of the template that RegisterTestDialog registers; the item ids below are the control
// ids inside it.
constexpr WORD kDialogId = 100;
constexpr WORD kMemo = 1001;
constexpr WORD kName = 1002;
constexpr WORD kHBar = 1008;
constexpr WORD kVBar = 1009;

// Called from MainFixture::SetUp, so every test starts with this template registered.
inline void RegisterTestDialog() {
    platform::DialogTemplate t;
    t.id = kDialogId;
    t.caption = "テスト";
    t.cx = 200;
    t.cy = 120;
    // Both scrollbars sit at the origin at 10 by 10, and OK is the default button.
    t.items = {
        {"EDIT", "", kMemo, WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 5, 5, 150, 40},
        {"EDIT", "", kName, WS_TABSTOP, 5, 50, 100, 12},
        {"SCROLLBAR", "", kHBar, SBS_HORZ, 0, 0, 10, 10},
        {"SCROLLBAR", "", kVBar, SBS_VERT, 0, 0, 10, 10},
        {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 100, 40, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 150, 100, 40, 14},
    };
    platform::RegisterDialogTemplate(t);
}

// A dialog with a memo and a name bound to strings; OK saves them.
class TestDialog : public cDialog {
public:
    // Attach here pairs with Detach in the destructor, so the dialog stays registered with
    // DialogClass only while the object lives.
    TestDialog() { DialogClass<TestDialog>::Attach(this); }
    ~TestDialog() override { DialogClass<TestDialog>::Detach(this); }

    void OnInitDialog(WPARAM w, LPARAM l) override {
        cDialog::OnInitDialog(w, l);
        CtrlTextParam m;
        m.id = kMemo;
        m.text = &memo;
        // The memo's limits come from the fields below, so a test must set memoLineLength and
        // memoLines before the dialog initialises.
        m.maxLineLength = memoLineLength;
        m.maxLines = memoLines;
        memoCtrl.Init(this, m);
        AddControl(&memoCtrl);
        CtrlTextParam n;
        n.id = kName;
        n.text = &name;
        n.maxLength = 3;
        n.countChars = 1;
        n.maxLineLength = -1;
        n.maxLines = -1;
        nameCtrl.Init(this, n);
        AddControl(&nameCtrl);
        LoadControls();
        // The ready flag and the onInit hook come after LoadControls, so a hook already sees both
        // controls bound and filled.
        ready = 1;
        if (onInit) onInit(this);
    }
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) override {
        // Default processing runs first. Key-down codes are then recorded in order, and DefProc's
        // result is returned unchanged.
        LRESULT r = DefProc(hwnd, msg, w, l);
        if (msg == WM_KEYDOWN) keys.push_back(static_cast<int>(w));
        return r;
    }
    void OnCommand(WPARAM w, LPARAM l) override {
        cDialog::OnCommand(w, l);
        if (LOWORD(w) == IDOK) {
            // Only OK copies the controls back into memo and name before ending. Cancel ends and
            // leaves both strings as they were.
            SaveControls();
            End(IDOK);
        } else if (LOWORD(w) == IDCANCEL) {
            End(IDCANCEL);
        }
    }
    // Counts paints instead of calling the base, so nothing is drawn.
    void OnPaint() override { ++paints; }

    std::string memo;
    std::string name;
    int memoLineLength = 0;
    int memoLines = 0;
    cCtrlText memoCtrl;
    cCtrlText nameCtrl;
    std::vector<int> keys;
    int paints = 0;
    std::function<void(TestDialog*)> onInit;
};

// The program's main window, made the way the game player makes its own.
class MainFixture : public ::testing::Test {
protected:
    // Global keyboard, message-box, dialog-script and IME state is reset before the window exists,
    // so no test inherits another's leftovers.
    void SetUp() override {
        RegisterTestDialog();
        platform::ReleaseAllKeys();
        platform::ClearShownMessageBoxes();
        platform::ClearDialogScripts();
        platform::SetImeComposition("");
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "TestMain";
        RegisterClassExA(&wc);
        main_ = CreateWindowExA(0, "TestMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        MainWindow = main_;
    }
    void TearDown() override {
        // MainWindow is cleared before the window is destroyed, so nothing still reads a destroyed
        // handle through it.
        MainWindow = nullptr;
        DestroyWindow(main_);
        UnhookKeyboard();
        HookCtrlHeld = 0;
        platform::ClearDialogScripts();
    }
    // Runs the posted messages of this thread.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    HWND main_ = nullptr;
};

}  // namespace fixtures
