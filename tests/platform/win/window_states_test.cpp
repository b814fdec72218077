/*
 * Checks how the platform's window layer handles window state: status bar placement and text,
 * toolbar button states, minimise and restore, the mouse wheel, the headless screen size, and
 * activation and focus. RecordingProc writes WM_SIZE, WM_MOUSEWHEEL and WM_SYSCOMMAND as short
 * strings into g_seen and passes every message on to DefWindowProc, so a test can compare the log
 * with the strings it expects. The fixture releases all keys and makes a visible 300x200 popup
 * owner, then clears the log. TearDown destroys the owner, releases keys again, sets the headless
 * screen back to 1920x1080 and drains the queue. Most tests run a table of steps in order, each
 * one starting from the state the step before it left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/status_bar.h"
#include "platform/win/toolbar.h"
#include "platform/win/user_input.h"

namespace {

// Log lines such as "size 1 0x0" (a WM_SIZE with size type 1 and a 0x0 client area) or "wheel -120
// keys 8".
std::vector<std::string> g_seen;

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // wParam is the size type and lParam packs the client width in its low word and the height in
    // its high word, so the owner restored gives "size 0 300x200".
    if (m == WM_SIZE) g_seen.push_back("size " + std::to_string(w) + " " + std::to_string(LOWORD(l)) + "x" +
                                       std::to_string(HIWORD(l)));
    // The delta is the signed high word of wParam; the cast to short keeps -120 as -120 instead of
    // 65416, and the low word holds the key flags.
    if (m == WM_MOUSEWHEEL)
        g_seen.push_back("wheel " + std::to_string(static_cast<short>(HIWORD(w))) + " keys " +
                         std::to_string(LOWORD(w)));
    if (m == WM_SYSCOMMAND) g_seen.push_back("sys " + std::to_string(w));
    // Passing everything on is what makes DefWindowProc forward the wheel to the parent and carry
    // out system commands.
    return DefWindowProc(h, m, w, l);
}

class WindowStates : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        platform::ReleaseAllKeys();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "StatesOwner";
        RegisterClassExA(&wc);
        owner_ = CreateWindowExA(0, "StatesOwner", "o", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        // Cleared again to drop what creating the owner logged, so each test starts with an empty
        // log.
        g_seen.clear();
    }
    void TearDown() override {
        DestroyWindow(owner_);
        platform::ReleaseAllKeys();
        // DesktopSizeFollowsTheHeadlessScreen changes the screen size; this sets it back to
        // 1920x1080 for later tests.
        platform::SetHeadlessScreenSize(1920, 1080);
        // Dispatches messages still queued so they don't reach the next test's log.
        Pump();
    }
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    HWND owner_ = nullptr;
};

TEST_F(WindowStates, SimpleStatusBarSitsAtTheBottomAndShowsItsText) {
    // The owner is a popup at 0,0, so screen coordinates match its own: the bar should span all
    // 300 pixels and end at 200.
    HWND bar = CreateStatusWindowA(WS_VISIBLE, "", owner_, 1);
    ASSERT_NE(bar, nullptr);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 200 - platform::kStatusBarHeight);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 200);
    EXPECT_EQ(GetWindowLongPtrA(bar, GWLP_ID), 1);

    const char* coords = "\x8D\xC0\x95\x57 (3,4)";  // 座標 (3,4) in code page 932
    struct Step {
        UINT msg;
        WPARAM w;
        const char* text;
        LRESULT result;
        const char* shown;
    } steps[] = {
        {SB_SETTEXTA, 0, "part", TRUE, "part"},
        {SB_SIMPLE, TRUE, nullptr, 0, ""},  // simple mode shows the (empty) simple text
        {SB_SETTEXTA, SB_SIMPLEID, coords, TRUE, coords},
        {SB_SETTEXTA, 5, "no such part", FALSE, coords},
        {SB_SIMPLE, FALSE, nullptr, 0, "part"},
        {SB_SIMPLE, TRUE, nullptr, 0, coords},
    };
    // The steps set part 0 to "part", switch to simple mode, which shows the empty simple text,
    // and fill the simple text. Part 5 does not exist, so that step returns FALSE and the display
    // is unchanged. Leaving simple mode shows "part" again, and entering it once more shows the
    // kept simple text.
    for (const auto& s : steps) {
        EXPECT_EQ(SendMessage(bar, s.msg, s.w, reinterpret_cast<LPARAM>(s.text)), s.result) << s.msg << " " << s.w;
        EXPECT_EQ(platform::StatusBarText(bar), s.shown) << s.msg << " " << s.w;
    }
    EXPECT_EQ(SendMessage(bar, SB_ISSIMPLE, 0, 0), TRUE);
    char buffer[64] = {};
    // strlen counts bytes, so the bar reports the multibyte text's length in bytes.
    EXPECT_EQ(SendMessage(bar, SB_GETTEXTLENGTHA, SB_SIMPLEID, 0), static_cast<LRESULT>(std::strlen(coords)));
    SendMessage(bar, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, coords);

    // The parent grows: the bar follows when it is told of the new size.
    SetWindowPos(owner_, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
    // The bar moves only when sent WM_SIZE itself; for a 400x250 owner its top is 250 minus
    // kStatusBarHeight and its right edge is 400.
    SendMessage(bar, WM_SIZE, 0, 0);
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.top, 250 - platform::kStatusBarHeight);
    EXPECT_EQ(r.right, 400);
}

TEST_F(WindowStates, ToolbarButtonsAreEnabledAndSetByCommand) {
    HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 22, owner_, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(tb, nullptr);
    // Index 0 is command 40077, index 1 a separator, and index 2 the check button 40048, the one
    // ClickToolButton uses below.
    TBBUTTON buttons[3];
    buttons[0].idCommand = 40077;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].fsStyle = TBSTYLE_SEP;
    buttons[2].idCommand = 40048;
    buttons[2].fsState = TBSTATE_ENABLED;
    buttons[2].fsStyle = TBSTYLE_CHECK | TBSTYLE_GROUP;
    SendMessage(tb, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));

    struct Case {
        UINT msg;
        WPARAM id;
        LPARAM value;
        LRESULT result;
        LRESULT state40077, state40048;
    } cases[] = {
        {TB_ENABLEBUTTON, 40077, FALSE, TRUE, 0, TBSTATE_ENABLED},
        {TB_ENABLEBUTTON, 40077, TRUE, TRUE, TBSTATE_ENABLED, TBSTATE_ENABLED},
        {TB_SETSTATE, 40048, TBSTATE_ENABLED | TBSTATE_CHECKED, TRUE, TBSTATE_ENABLED, TBSTATE_ENABLED | TBSTATE_CHECKED},
        {TB_ENABLEBUTTON, 40048, FALSE, TRUE, TBSTATE_ENABLED, TBSTATE_CHECKED},
        {TB_SETSTATE, 40048, 0, TRUE, TBSTATE_ENABLED, 0},
        {TB_ENABLEBUTTON, 12345, TRUE, FALSE, TBSTATE_ENABLED, 0},  // no such button
    };
    // Disabling 40077 takes its state to 0. TB_SETSTATE makes 40048 enabled and checked, and
    // disabling it then leaves TBSTATE_CHECKED alone, so enabling touches only its own bit. State
    // 0 clears all bits, and the unknown id 12345 gives FALSE and changes nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(SendMessage(tb, c.msg, c.id, c.value), c.result) << c.msg << " " << c.id;
        EXPECT_EQ(SendMessage(tb, TB_GETSTATE, 40077, 0), c.state40077) << c.msg << " " << c.id;
        EXPECT_EQ(SendMessage(tb, TB_GETSTATE, 40048, 0), c.state40048) << c.msg << " " << c.id;
    }
    // TB_GETSTATE gives -1 for an id no button has.
    EXPECT_EQ(SendMessage(tb, TB_GETSTATE, 999, 0), -1);
    EXPECT_EQ(SendMessage(tb, TB_ISBUTTONENABLED, 40077, 0), TRUE);
    EXPECT_EQ(SendMessage(tb, TB_ISBUTTONENABLED, 40048, 0), FALSE);
    // A disabled button sends no command when clicked.
    platform::ClickToolButton(tb, 2);
    Pump();
    EXPECT_EQ(SendMessage(tb, TB_ISBUTTONCHECKED, 40048, 0), FALSE);
}

TEST_F(WindowStates, MinimiseAndRestoreThroughShowWindowAndSystemCommands) {
    struct Step {
        bool sysCommand;
        WPARAM what;  // show command or system command
        bool iconic, visible;
        std::vector<std::string> seen;
    } steps[] = {
        {false, SW_MINIMIZE, true, true, {"size 1 0x0"}},
        {false, SW_SHOW, true, true, {}},  // a plain show keeps it minimised
        {false, SW_RESTORE, false, true, {"size 0 300x200"}},
        {true, SC_MINIMIZE, true, true, {"sys 61472", "size 1 0x0"}},
        {false, SW_HIDE, true, false, {}},
        {true, SC_RESTORE, false, true, {"sys 61728", "size 0 300x200"}},
        {false, SW_SHOWMINNOACTIVE, true, true, {"size 1 0x0"}},
        {false, SW_SHOWNORMAL, false, true, {"size 0 300x200"}},
    };
    // SW_SHOW on a minimised window keeps it minimised and sends no WM_SIZE. The system commands
    // log their number (61472 for SC_MINIMIZE, 61728 for SC_RESTORE) before the WM_SIZE that
    // DefWindowProc's handling brings. SW_HIDE leaves the window minimised but invisible, and
    // SC_RESTORE makes it visible again.
    for (const auto& s : steps) {
        g_seen.clear();
        if (s.sysCommand)
            SendMessage(owner_, WM_SYSCOMMAND, s.what, 0);
        else
            ShowWindow(owner_, static_cast<int>(s.what));
        EXPECT_EQ(IsIconic(owner_), s.iconic ? TRUE : FALSE) << s.what;
        EXPECT_EQ(IsWindowVisible(owner_), s.visible ? TRUE : FALSE) << s.what;
        EXPECT_EQ(g_seen, s.seen) << s.what;
    }
}

TEST_F(WindowStates, WheelCarriesDeltaAndKeysAndClimbsFromChildToParent) {
    // A child of the same class, so RecordingProc logs what it gets too.
    HWND child = CreateWindowExA(0, "StatesOwner", "c", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner_, nullptr, nullptr,
                                 nullptr);
    struct Case {
        int delta;
        bool ctrl;
        const char* seen;
    } cases[] = {
        {120, false, "wheel 120 keys 0"},
        {-120, false, "wheel -120 keys 0"},
        {360, true, "wheel 360 keys 8"},
        {-240, true, "wheel -240 keys 8"},
    };
    for (const auto& c : cases) {
        g_seen.clear();
        // With Ctrl down the key flags carry MK_CONTROL, which is 8; SetUp and TearDown release
        // all keys so it never leaks between tests.
        platform::SetKeyDown(VK_CONTROL, c.ctrl);
        platform::UserWheel(child, c.delta);
        Pump();
        // The child sees it first, then its parent by the default handling.
        EXPECT_EQ(g_seen, (std::vector<std::string>{c.seen, c.seen})) << c.delta;
    }
}

TEST_F(WindowStates, DesktopSizeFollowsTheHeadlessScreen) {
    RECT r;
    // Two sizes in turn show the desktop rectangle follows each change, not just the first;
    // SM_CXSCREEN has to agree with it.
    platform::SetHeadlessScreenSize(640, 480);
    GetClientRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    platform::SetHeadlessScreenSize(1024, 768);
    GetClientRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
}

// Activation and focus as they come and go, by window name.
std::vector<std::string> g_focusLog;

// Logs by window title: WM_SETFOCUS as "focus name", WM_ACTIVATE with a nonzero low word as
// "activate name" and with zero as "deactivate name", for example "deactivate stage".
LRESULT FocusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_ACTIVATE || m == WM_SETFOCUS) {
        char name[32] = {};
        GetWindowTextA(h, name, sizeof name);
        const char* what = m == WM_SETFOCUS ? "focus " : LOWORD(w) ? "activate " : "deactivate ";
        g_focusLog.push_back(what + std::string(name));
    }
    return DefWindowProc(h, m, w, l);
}

// The focus comes with the activation of its top-level window; a window that
// takes no input, or lies in a minimised window, takes no focus; a window
// shown without activation leaves the active window as it was.
TEST_F(WindowStates, FocusComesWithItsTopLevelWindowsActivation) {
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &FocusProc;
    wc.lpszClassName = "FocusWindow";
    RegisterClassExA(&wc);
    auto make = [](const char* name, DWORD style, HWND parent) {
        return CreateWindowExA(0, "FocusWindow", name, style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
    };
    HWND stage = make("stage", WS_POPUP | WS_VISIBLE, nullptr);
    // The palette starts hidden and is owned by stage; tile is a child inside it.
    HWND palette = make("palette", WS_POPUP, stage);
    HWND tile = make("tile", WS_CHILD | WS_VISIBLE, palette);
    HWND off = make("off", WS_POPUP | WS_VISIBLE | WS_DISABLED, nullptr);
    HWND offChild = make("offChild", WS_CHILD | WS_VISIBLE, off);
    HWND small = make("small", WS_POPUP | WS_VISIBLE, nullptr);
    HWND smallChild = make("smallChild", WS_CHILD | WS_VISIBLE, small);
    // Minimised without activation before the steps, so smallChild lies inside a minimised window
    // while stage stays active.
    ShowWindow(small, SW_SHOWMINNOACTIVE);
    // The starting state, stage both active and focused; what these calls log is cleared by the
    // first step.
    SetActiveWindow(stage);
    SetFocus(stage);

    enum Act { kShowNoActivate, kShow, kHide, kFocus };
    struct Step {
        const char* what;
        Act act;
        HWND target;
        HWND returned;  // SetFocus's answer
        HWND active, focus;
        std::vector<std::string> log;
    } steps[] = {
        {"the palette shown without activation", kShowNoActivate, palette, nullptr, stage, stage, {}},
        {"the focus to the palette's tile", kFocus, tile, stage, palette, tile,
         {"deactivate stage", "activate palette", "focus tile"}},
        {"the focus back to the stage window", kFocus, stage, tile, stage, stage,
         {"deactivate palette", "activate stage", "focus stage"}},
        {"the focus to a disabled window", kFocus, off, nullptr, stage, stage, {}},
        {"the focus to a child of a disabled window", kFocus, offChild, nullptr, stage, stage, {}},
        {"the focus to a child of a minimised window", kFocus, smallChild, nullptr, stage, stage, {}},
        {"the palette hidden", kHide, palette, nullptr, stage, stage, {}},
        {"the palette shown", kShow, palette, nullptr, palette, stage, {"deactivate stage", "activate palette"}},
        {"the active palette hidden", kHide, palette, nullptr, stage, stage, {"deactivate palette", "activate stage"}},
    };
    // Focusing tile first moves activation from stage to the palette, then gives tile the focus
    // and returns stage. Focusing stage moves everything back. The disabled window, the disabled
    // window's child and the minimised window's child are refused with a null return and no
    // messages. SW_SHOW activates the palette yet leaves the focus on stage, and hiding the active
    // palette hands activation back to stage.
    for (const Step& s : steps) {
        g_focusLog.clear();
        HWND returned = nullptr;
        switch (s.act) {
            case kShowNoActivate: ShowWindow(s.target, SW_SHOWNA); break;
            case kShow: ShowWindow(s.target, SW_SHOW); break;
            case kHide: ShowWindow(s.target, SW_HIDE); break;
            // Only focus steps set returned; the other steps expect it to stay null.
            case kFocus: returned = SetFocus(s.target); break;
        }
        EXPECT_EQ(returned, s.returned) << s.what;
        EXPECT_EQ(GetActiveWindow(), s.active) << s.what;
        EXPECT_EQ(GetFocus(), s.focus) << s.what;
        EXPECT_EQ(g_focusLog, s.log) << s.what;
    }
    // Child windows go with their parents, so only the top-level windows are destroyed before the
    // class is unregistered.
    for (HWND w : {small, off, palette, stage}) DestroyWindow(w);
    UnregisterClassA("FocusWindow", nullptr);
}

}  // namespace
