// Shut-down releases nothing while a thread that was let go of still runs.
#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "game/app/game_startup.h"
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

}  // namespace
