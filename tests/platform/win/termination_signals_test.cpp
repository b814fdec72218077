/*
 * Tests the termination watch, which makes SIGTERM and SIGINT close a watched window the way its
 * close button would. StartTerminationWatch(window) takes over both signals, and a raised signal
 * then reaches that window as one WM_CLOSE through its message queue while TerminationRequested
 * turns true. StopTerminationWatch puts back the handlers that were there before and clears the
 * flag. Record logs every message and each closed window into globals that SetUp clears, and
 * CloseArrives serves the queue until a close shows up. The cases cover each signal, repeated
 * signals, moving the watch, a destroyed window, a running modal dialog and a handler that was
 * already installed.
 */
#include "platform/win/termination_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/window_core.h"

namespace {

// Every message the bare windows get, in order of arrival; Closes counts the WM_CLOSE entries
// here.
std::vector<UINT> g_messages;
std::vector<HWND> g_closed;  // the windows that were sent WM_CLOSE
HWND g_dialog = nullptr;     // a modal dialog that runs
int g_closesInDialog = 0;

// Window procedure of every bare window here; it returns 0 for all messages without DefWindowProc,
// so WM_CLOSE never destroys the window and the tests can count closes and keep using it.
LRESULT Record(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    g_messages.push_back(msg);
    if (msg == WM_CLOSE) g_closed.push_back(hwnd);
    // IsWindow is true only while the dialog EndOnCommand saw is still alive; g_dialog itself
    // stays set until TearDown.
    if (msg == WM_CLOSE && IsWindow(g_dialog)) {
        // A close inside the dialog's loop: the window would go while the
        // dialog it owns still runs. The dialog is ended so the test goes on.
        ++g_closesInDialog;
        EndDialog(g_dialog, 77);
    }
    return 0;
}

// Dialog procedure: keeps the dialog handle on WM_INITDIALOG for Record, and ends the dialog with
// the command id of any WM_COMMAND, so IDOK makes DialogBoxParamA return IDOK.
INT_PTR EndOnCommand(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) g_dialog = dialog;
    if (msg == WM_COMMAND) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Returns a count rather than a yes/no so tests can tell one close from two.
long Closes() { return std::count(g_messages.begin(), g_messages.end(), WM_CLOSE); }

// Serves this thread's messages until a WM_CLOSE has been dispatched or two
// seconds have passed.
bool CloseArrives() {
    // The two-second deadline keeps a close that never comes from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    MSG msg;
    while (std::chrono::steady_clock::now() < deadline) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        // Counted only after the queue is drained, so a posted close has been dispatched to Record
        // first; any earlier close in g_messages also makes this true.
        if (Closes() > 0) return true;
        MsgWaitForMessage(20);
    }
    return false;
}

// Atomic because it is changed from inside a signal handler.
std::atomic<int> g_ownHandlerCalls{0};
void OwnHandler(int) { ++g_ownHandlerCalls; }

class TerminationSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        g_closed.clear();
        window = platform::CreateBareWindow(&Record);
    }
    // Stops the watch before the window goes, so the next test starts with the signal handlers it
    // had before.
    void TearDown() override {
        platform::ClearDialogScripts();
        g_dialog = nullptr;
        g_closesInDialog = 0;
        platform::StopTerminationWatch();
        DestroyWindow(window);
    }
    HWND window = nullptr;
};

TEST_F(TerminationSignalTest, TermAndIntCloseTheWatchedWindowLikeItsCloseButton) {
    // Start and stop run in each round, and the logs are cleared first, so the second round checks
    // only its own close.
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        g_messages.clear();
        g_closed.clear();
        platform::StartTerminationWatch(window);
        EXPECT_FALSE(platform::TerminationRequested());
        ASSERT_EQ(raise(sig), 0);
        ASSERT_TRUE(CloseArrives());
        EXPECT_EQ(Closes(), 1);
        // The log holding only WM_CLOSE shows the signal sent the window nothing else.
        EXPECT_EQ(g_messages, std::vector<UINT>{WM_CLOSE});
        EXPECT_EQ(g_closed, std::vector<HWND>{window});
        EXPECT_TRUE(platform::TerminationRequested());
        platform::StopTerminationWatch();
        EXPECT_FALSE(platform::TerminationRequested());
        // A null new action makes sigaction only read the current handler; SIG_DFL shows Stop put
        // back what was there before Start.
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "the default is back";
    }
}

TEST_F(TerminationSignalTest, EachSignalIsOneClose) {
    platform::StartTerminationWatch(window);
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(CloseArrives());
    ASSERT_EQ(raise(SIGINT), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    MSG msg;
    // CloseArrives cannot be reused here, as the first close already makes it return true; this
    // waits for the count to reach 2.
    while (Closes() < 2 && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        MsgWaitForMessage(20);
    }
    EXPECT_EQ(Closes(), 2);
}

TEST_F(TerminationSignalTest, StartingAgainMovesTheWatchToAnotherWindow) {
    HWND other = platform::CreateBareWindow(&Record);
    platform::StartTerminationWatch(window);
    // The second start replaces the first, so only other is closed.
    platform::StartTerminationWatch(other);
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(CloseArrives());
    EXPECT_EQ(g_closed, std::vector<HWND>{other});
    platform::StopTerminationWatch();
    DestroyWindow(other);
}

// Once the window is gone the program is ending: a signal then does nothing
// and does not end the program half-way.
TEST_F(TerminationSignalTest, ASignalAfterTheWindowIsGoneDoesNothing) {
    platform::StartTerminationWatch(window);
    DestroyWindow(window);
    // Cleared so TearDown's DestroyWindow gets null rather than the destroyed handle.
    window = nullptr;
    g_messages.clear();
    ASSERT_EQ(raise(SIGTERM), 0);
    // Gives anything the signal posts time to arrive before the queue is drained once.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(Closes(), 0);
    EXPECT_FALSE(platform::TerminationRequested());
}

// A signal while a modal dialog owned by the window runs: the dialog ends as
// if cancelled, and the window gets its close after the dialog, not inside
// the dialog's loop.
TEST_F(TerminationSignalTest, ADialogEndsAsCancelledAndTheCloseComesAfterIt) {
    platform::DialogTemplate ask;
    ask.id = 310;
    ask.caption = "Ask";
    ask.items = {{"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON}};
    // Registered under id 310, which MAKEINTRESOURCEA(310) loads below.
    platform::RegisterDialogTemplate(ask);
    platform::StartTerminationWatch(window);
    // The script raises SIGTERM while the dialog's modal loop is running.
    platform::AddDialogScript([](HWND) { raise(SIGTERM); });
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(310), window, &EndOnCommand, 0);
    EXPECT_EQ(result, IDCANCEL);
    // A zero count, and a result other than 77, show Record's own EndDialog never ran, so no close
    // came inside the dialog loop.
    EXPECT_EQ(g_closesInDialog, 0);
    EXPECT_TRUE(g_closed.empty()) << "no close while the dialog ran";
    ASSERT_TRUE(CloseArrives());
    EXPECT_EQ(g_closed, std::vector<HWND>{window});
    // The owner is disabled during a modal dialog; this checks it is enabled again once the dialog
    // ends.
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(TerminationSignalTest, StoppingPutsBackTheHandlerThatWasThere) {
    // previous keeps whatever handled SIGINT before the test, and the last line restores it.
    struct sigaction own {}, previous {};
    own.sa_handler = &OwnHandler;
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &own, &previous), 0);
    g_ownHandlerCalls = 0;
    platform::StartTerminationWatch(window);
    platform::StopTerminationWatch();
    ASSERT_EQ(raise(SIGINT), 0);
    // One call shows the raise went straight to OwnHandler after Stop.
    EXPECT_EQ(g_ownHandlerCalls.load(), 1);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(Closes(), 0);
    sigaction(SIGINT, &previous, nullptr);
}

}  // namespace
