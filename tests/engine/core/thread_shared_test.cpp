// One thread object in the hands of two threads: the one that started it
// waits in Join while another asks it to quit with Exit, as the window
// thread does when the program closes during an overlay.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "engine/core/thread.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"

namespace {

TEST(CThreadShared, ExitFromAnotherThreadWhileTheStarterJoinsEndsTheThreadOnce) {
    struct Case {
        const char* name;
        bool exitAfterQueue;  // else Exit may come before the start, during it or after
        int bodyMs;           // the body ends on its own after this, quit or not
    };
    const Case cases[] = {
        {"exit while the body waits for messages", true, 2000},
        {"exit as the body ends on its own", true, 0},
        {"exit at any moment of the start", false, 30},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 40; ++round) {
            cThread th;
            std::atomic<int> runs{0};
            std::atomic<bool> go{false};
            std::atomic<bool> started{false};
            std::atomic<bool> joined{false};
            std::thread starter([&] {
                while (!go.load()) std::this_thread::yield();
                th.Start([&] {
                    ++runs;
                    const DWORD start = timeGetTime();
                    MSG m;
                    for (;;) {
                        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_QUIT) return;
                        const DWORD waited = timeGetTime() - start;
                        if (waited >= static_cast<DWORD>(c.bodyMs)) return;
                        MsgWaitForMessage(static_cast<DWORD>(c.bodyMs) - waited);
                    }
                });
                th.WaitForQueue();
                started = true;
                th.Join();
                joined = true;
            });
            go = true;
            if (c.exitAfterQueue)
                while (!started.load()) std::this_thread::yield();
            th.Exit();
            starter.join();
            EXPECT_TRUE(joined.load()) << c.name;
            EXPECT_EQ(runs.load(), 1) << c.name;
            EXPECT_FALSE(th.Running()) << c.name;
            EXPECT_EQ(th.Id(), 0u) << c.name;
        }
    }
}

TEST(CThreadShared, IfRunningRunsItsCallOnlyWhileTheThreadIsHeld) {
    cThread th;
    int calls = 0;
    DWORD seen = 0;
    auto look = [&] { return th.IfRunning([&](DWORD id) { ++calls, seen = id; }); };
    EXPECT_FALSE(look());
    ASSERT_EQ(th.Start([] {}), 1);
    const DWORD id = th.Id();
    ASSERT_NE(id, 0u);
    while (!th.Handle().Finished()) Sleep(1);
    // Ended but not joined: still held.
    EXPECT_TRUE(look());
    EXPECT_EQ(seen, id);
    th.Join();
    EXPECT_FALSE(look());
    EXPECT_EQ(calls, 1);
}

// The close's pattern: what the call of a look that found the thread held
// does is seen by the starter after its Join, wherever the look lands.
TEST(CThreadShared, WhatALookThatFoundTheThreadDidIsSeenAfterTheJoin) {
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        cThread th;
        std::atomic<bool> go{false};
        std::atomic<bool> told{false};
        bool toldAfterJoin = false;
        const int bodyUs = static_cast<int>(random() % 200);
        std::thread starter([&] {
            while (!go.load()) std::this_thread::yield();
            th.Start([bodyUs] { std::this_thread::sleep_for(std::chrono::microseconds(bodyUs)); });
            th.Join();
            toldAfterJoin = told.load();
        });
        go = true;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        const bool looked = th.IfRunning([&](DWORD) { told = true; });
        starter.join();
        EXPECT_EQ(toldAfterJoin, looked) << "round " << round << ", body " << bodyUs << " us";
    }
}

}  // namespace
