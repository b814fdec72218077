// Shut-down releases nothing while a thread that was let go of still runs.
#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "game/app/game_startup.h"
#include "game/state/game_objects.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"

namespace {

TEST(GameShutdown, WaitsForThreadsLetGoOfBeforeReleasing) {
    struct Case {
        const char* name;
        bool sendsToShutdown;  // waits on a call to the shutting-down thread first
    };
    const Case cases[] = {{"slow to end", false}, {"waits on a sent call", true}};
    platform::EnsureMessageQueue();
    const DWORD shuttingDown = GetCurrentThreadId();
    for (const Case& c : cases) {
        std::atomic<bool> ended{false};
        std::atomic<bool> served{false};
        platform::ThreadHandle t = platform::StartThread([&] {
            Sleep(300);
            if (c.sendsToShutdown) platform::SendToThread(shuttingDown, [&]() -> LRESULT { return served = true, 1; });
            ended = true;
        });
        t.Abandon();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(GameShutdown()) << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(ended.load()) << c.name;
        EXPECT_EQ(served.load(), c.sendsToShutdown) << c.name;
        // Served at once, not after the whole wait had run out.
        EXPECT_LT(took, std::chrono::seconds(4)) << c.name;
    }
    EXPECT_TRUE(platform::WaitForAbandonedThreads(0));
}

// A quit that came without the window's close leaves the game loop held by
// thGame; the shut-down ends it, however slow its frames, before anything it
// uses is released and before the exit handlers run.
TEST(GameShutdown, EndsAGameLoopTheCloseDidNotStop) {
    static std::atomic<bool> ended{false};
    static std::atomic<int> frames{0};
    ended = false;
    frames = 0;
    platform::EnsureMessageQueue();
    ASSERT_TRUE(thGame.Start(
        [](void*) -> unsigned {
            MSG msg;
            for (;;) {
                if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) break;
                // A frame longer than the 200 ms that the stop waits.
                Sleep(300);
                ++frames;
            }
            ended = true;
            return 1;
        },
        nullptr));
    thGame.WaitForQueue();
    EXPECT_TRUE(GameShutdown());
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(thGame.Running());
    EXPECT_TRUE(platform::WaitForAbandonedThreads(0));
}

// A thread that still runs when the wait is over: nothing is released (the
// process then ends without its exit handlers).
TEST(GameShutdown, ReleasesNothingWhileAThreadLetGoOfStillRuns) {
    std::atomic<bool> release{false};
    platform::ThreadHandle t = platform::StartThread([&] {
        while (!release.load()) Sleep(5);
    });
    t.Abandon();
    Sounds.clear();
    Sounds.resize(3);
    EXPECT_FALSE(GameShutdown());
    EXPECT_EQ(Sounds.size(), 3u);
    release = true;
    EXPECT_TRUE(platform::WaitForAbandonedThreads(10000));
    Sounds.clear();
}

}  // namespace
