#include <gtest/gtest.h>

#include <atomic>

#include "platform/sys/clock.h"
#include "platform/thread/thread.h"
#include "platform/win/window_core.h"

namespace {

std::atomic<DWORD> g_procThread{0};

LRESULT EchoProc(HWND, UINT msg, WPARAM w, LPARAM) {
    g_procThread = GetCurrentThreadId();
    return msg == WM_USER ? static_cast<LRESULT>(w * 2) : 0;
}

}  // namespace

TEST(ThreadQueue, PostedMessagesArriveInOrderAndQuitEnds) {
    std::vector<UINT> got;
    std::atomic<bool> ready{false};
    auto t = platform::StartThread([&] {
        MSG m;
        PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
        ready = true;
        while (GetMessage(&m, nullptr, 0, 0)) got.push_back(m.message);
    });
    // Posting fails until the thread has a queue.
    while (!PostThreadMessage(t.Id(), WM_APP, 0, 0)) Sleep(1);
    PostThreadMessage(t.Id(), WM_USER + 1, 0, 0);
    PostThreadMessage(t.Id(), WM_QUIT, 0, 0);
    ASSERT_TRUE(t.Wait(5000));
    t.Close();
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP, WM_USER + 1}));
    // An ended thread takes no more messages.
    EXPECT_FALSE(PostThreadMessage(t.Id(), WM_APP, 0, 0));
}

TEST(ThreadQueue, SentMessageRunsOnTheOwnerWhileItWaits) {
    HWND wnd = platform::CreateBareWindow(&EchoProc);
    std::atomic<LRESULT> result{0};
    DWORD self = GetCurrentThreadId();
    auto t = platform::StartThread([&] { result = SendMessage(wnd, WM_USER, 21, 0); });
    // Serve until the sent message has run.
    while (result == 0) {
        MSG m;
        MsgWaitForMessage(10);
        PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    }
    t.Wait(5000);
    t.Close();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(g_procThread.load(), self);
    DestroyWindow(wnd);
}

TEST(ThreadQueue, MessagesPostedToADestroyedWindowAreDropped) {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    HWND gone = platform::CreateBareWindow(&EchoProc);
    HWND kept = platform::CreateBareWindow(&EchoProc);
    ASSERT_TRUE(PostMessage(gone, WM_CLOSE, 0, 0));
    ASSERT_TRUE(PostMessage(kept, WM_USER, 5, 0));
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_APP, 0, 0));
    ASSERT_TRUE(PostMessage(gone, WM_USER + 1, 0, 0));
    DestroyWindow(gone);
    // The other window's message and the thread's own stay, in order.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, kept);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(kept);
}

TEST(ThreadSuspend, SuspendReturnsOnceParkedAndResumeContinues) {
    std::atomic<int> counter{0};
    std::atomic<bool> stop{false};
    auto t = platform::StartThread([&] {
        while (!stop) {
            ++counter;
            Sleep(1);
        }
    });
    while (counter < 3) Sleep(1);
    EXPECT_EQ(SuspendThread(t), 0u);
    int frozen = counter;
    Sleep(30);
    EXPECT_EQ(counter.load(), frozen);
    EXPECT_EQ(ResumeThread(t), 1u);
    while (counter < frozen + 3) Sleep(1);
    stop = true;
    ASSERT_TRUE(t.Wait(5000));
    t.Close();
}

// A thread let go of while still running is waited for later: not within a
// short wait while it runs, then once it has ended; its writes are seen.
TEST(Thread, AbandonedThreadsAreWaitedForAtShutdown) {
    std::atomic<bool> release{false};
    int written = 0;
    platform::ThreadHandle t = platform::StartThread([&] {
        while (!release) Sleep(1);
        written = 7;
    });
    t.Abandon();
    EXPECT_FALSE(t);
    EXPECT_FALSE(platform::WaitForAbandonedThreads(20));
    release = true;
    ASSERT_TRUE(platform::WaitForAbandonedThreads(5000));
    EXPECT_EQ(written, 7);
    // Nothing is left to wait for.
    EXPECT_TRUE(platform::WaitForAbandonedThreads(0));
}
