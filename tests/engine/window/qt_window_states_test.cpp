/*
 * Exercises the Qt window system on Qt's offscreen platform through the Win32-style calls. A
 * "QtStates" window procedure records each wheel and system-command message as a line in g_seen.
 * The tests raise Qt-side events such as SendWheel or UserMinimize, pump the queue, then compare
 * g_seen and the state of the windows and their widgets. The fixture starts the window system,
 * registers the class that MakeTopLevel needs and clears g_seen, and each test destroys its own
 * windows before TearDown stops the system.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/window/window_system.h"
#include "fixtures.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/status_bar.h"
#include "platform/win/user_input.h"

namespace {

// Written only by Recording and cleared by the tests just before each check, so it holds what one
// step delivered.
std::vector<std::string> g_seen;

LRESULT Recording(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The delta is the signed high word of wParam and the key flags are its low word, so -240 with
    // control down reads "wheel -240 keys 8".
    if (m == WM_MOUSEWHEEL)
        g_seen.push_back("wheel " + std::to_string(static_cast<short>(HIWORD(w))) + " keys " +
                         std::to_string(LOWORD(w)));
    if (m == WM_SYSCOMMAND) g_seen.push_back("sys " + std::to_string(w));
    return DefWindowProc(h, m, w, l);
}

// Each round drains the queue and then waits up to 5 ms for more.
void Pump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(5);
    }
}

// Needs the "QtStates" class registered in SetUp; extra adds styles such as WS_VISIBLE.
HWND MakeTopLevel(const char* title, DWORD extra) {
    return CreateWindowExA(0, "QtStates", title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | extra, 10, 10,
                           200, 150, nullptr, nullptr, nullptr, nullptr);
}

class QtWindowStates : public ::testing::Test {
protected:
    void SetUp() override {
        // An overwrite argument of 0 keeps a QT_QPA_PLATFORM value that is already set.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &Recording;
        wc.lpszClassName = "QtStates";
        RegisterClassExA(&wc);
        g_seen.clear();
    }
    void TearDown() override { engine::StopWindowSystem(); }
};

// Qt reports 120 per notch; finer steps add up to whole notches.
TEST_F(QtWindowStates, WheelEventsBecomeWholeNotches) {
    HWND h = MakeTopLevel("wheel", WS_VISIBLE);
    Pump(2);
    struct Case {
        int angle;
        bool ctrl;
        std::vector<std::string> seen;
    } cases[] = {
        {120, false, {"wheel 120 keys 0"}},
        {-240, true, {"wheel -240 keys 8"}},
        {60, false, {}},
        {60, false, {"wheel 120 keys 0"}},
    };
    // Cases run in order and share the window. The first 60 gives no message and the second makes
    // a whole 120 with it, so reordering the cases would change what is seen.
    for (const auto& c : cases) {
        g_seen.clear();
        platform::qt::SendWheel(h, c.angle, c.ctrl);
        Pump(2);
        EXPECT_EQ(g_seen, c.seen) << c.angle;
    }
    DestroyWindow(h);
}

TEST_F(QtWindowStates, StatusBarShowsItsSimpleText) {
    HWND h = MakeTopLevel("status", WS_VISIBLE);
    HWND bar = CreateStatusWindowA(WS_VISIBLE, "", h, 1);
    // Simple mode puts the text in the simple part, which StatusBarText reads back.
    SendMessage(bar, SB_SIMPLE, TRUE, 0);
    SendMessage(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("(1,2)"));
    Pump(2);
    EXPECT_TRUE(platform::qt::WidgetShown(bar));
    EXPECT_EQ(platform::StatusBarText(bar), "(1,2)");
    DestroyWindow(h);
}

// A hidden application window never shows; its minimise shows on the
// carrier, and the user's restore of the carrier restores it.
TEST_F(QtWindowStates, HiddenWindowMinimisesAndRestoresThroughItsCarrier) {
    HWND app = MakeTopLevel("app", WS_VISIBLE);
    HWND stage = MakeTopLevel("stage", WS_VISIBLE);
    // Though created visible, app's widget never shows once stage carries it.
    platform::SetTaskbarCarrier(app, stage);
    Pump(2);
    EXPECT_FALSE(platform::qt::WidgetShown(app));
    EXPECT_TRUE(platform::qt::WidgetShown(stage));

    ShowWindow(stage, SW_HIDE);
    ShowWindow(app, SW_MINIMIZE);
    Pump(2);
    // Hiding the carrier and then minimising app shows as the carrier's widget being minimised.
    EXPECT_TRUE(platform::qt::WidgetMinimized(stage));
    EXPECT_FALSE(platform::qt::WidgetShown(app));

    g_seen.clear();
    platform::qt::UserMinimize(stage, false);
    Pump(4);
    // g_seen gathers messages from every window of the class, so this asserts that a single system
    // command reached app or stage.
    EXPECT_EQ(g_seen, std::vector<std::string>{"sys 61728"});
    EXPECT_FALSE(IsIconic(app));
    EXPECT_FALSE(platform::qt::WidgetMinimized(stage));

    // The user's minimise of a plain window comes as SC_MINIMIZE.
    ShowWindow(stage, SW_SHOW);
    Pump(2);
    g_seen.clear();
    platform::qt::UserMinimize(stage, true);
    Pump(4);
    EXPECT_EQ(g_seen, std::vector<std::string>{"sys 61472"});
    EXPECT_TRUE(IsIconic(stage));
    DestroyWindow(stage);
    DestroyWindow(app);
}

// The window manager minimises a modal dialog together with the windows it
// belongs to (or them together with it), restores some, and the dialog is
// ended: the disabled owner and its palette take no system command
// meanwhile, and come back shown, not minimised and enabled.
TEST_F(QtWindowStates, ModalDialogEndsWithItsGroupShownWhateverTheWindowManagerDid) {
    fixtures::RegisterTestDialog();
    cWindow owner;
    cWindow palette;
    owner.hWnd = MakeTopLevel("owner", WS_VISIBLE);
    palette.hWnd = CreateWindowExA(0, "QtStates", "palette", WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE,
                                   260, 10, 120, 80, owner.hWnd, nullptr, nullptr, nullptr);
    cWindowGroup group;
    // The group lists owner and palette, and the dialog's Setup takes it along with the owner.
    group.windows = {&owner, &palette};
    Pump(2);

    // Who the window manager minimises (true) or restores (false), in order.
    enum Who { kDialog, kOwner, kPalette };
    struct Step {
        Who who;
        bool minimize;
    };
    enum End { kCancelClicked, kClosed };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool dialogMinimized;
        End end;
    } cases[] = {
        {"dialog minimised with its group, then Cancel",
         {{kDialog, true}, {kOwner, true}, {kPalette, true}},
         true,
         kCancelClicked},
        {"dialog minimised and restored with its group, then closed",
         {{kDialog, true}, {kOwner, true}, {kPalette, true}, {kDialog, false}, {kOwner, false}, {kPalette, false}},
         false,
         kClosed},
        {"owner minimised with the dialog, the dialog restored alone, then Cancel",
         {{kOwner, true}, {kPalette, true}, {kDialog, true}, {kDialog, false}},
         false,
         kCancelClicked},
        {"dialog minimised alone, then closed", {{kDialog, true}}, true, kClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_seen.clear();
        fixtures::TestDialog dialog;
        dialog.Setup(fixtures::kDialogId, &owner, 1, &group);
        bool ran = false;
        // The script runs inside DoModal's loop with the dialog's handle, before the dialog ends.
        platform::AddDialogScript([&](HWND d) {
            ran = true;
            const HWND windows[] = {d, owner.hWnd, palette.hWnd};
            for (const Step& s : c.steps) {
                platform::qt::UserMinimize(windows[s.who], s.minimize);
                Pump(2);
            }
            // Whatever the steps did, the owner and palette are expected not to be iconic; only
            // the dialog's state follows the case.
            EXPECT_EQ(IsIconic(d) != 0, c.dialogMinimized);
            EXPECT_FALSE(IsIconic(owner.hWnd));
            EXPECT_FALSE(IsIconic(palette.hWnd));
            if (c.end == kCancelClicked)
                platform::UserClick(GetDlgItem(d, IDCANCEL));
            else
                PostMessage(d, WM_CLOSE, 0, 0);
        });
        // Both Cancel and WM_CLOSE end the dialog with IDCANCEL.
        EXPECT_EQ(dialog.DoModal(4), IDCANCEL);
        EXPECT_TRUE(ran);
        Pump(2);
        // Each check is made on both the Win32 state and the Qt widget.
        for (HWND h : {owner.hWnd, palette.hWnd}) {
            EXPECT_TRUE(IsWindowVisible(h));
            EXPECT_FALSE(IsIconic(h));
            EXPECT_TRUE(IsWindowEnabled(h));
            EXPECT_TRUE(platform::qt::WidgetShown(h));
            EXPECT_FALSE(platform::qt::WidgetMinimized(h));
            EXPECT_TRUE(platform::qt::WidgetEnabled(h));
        }
        // Nothing was recorded: no wheel or system command reached a recording window during the
        // case.
        EXPECT_EQ(g_seen, std::vector<std::string>{});
    }
    // The palette, owned by owner, is destroyed first.
    DestroyWindow(palette.hWnd);
    DestroyWindow(owner.hWnd);
}

}  // namespace
