/*
 * Tests frame pacing, frame and FPS counting, per-thread random numbers and the lifecycle of
 * cThread. ManualClock sets the platform clock to manual from 5000 ms, so only AdvanceClock moves
 * timeGetTime, and resets the frame clock; TearDown restores the real clock, clears the frame
 * hooks and resets the frame clock again. D3DOn and DrawFps are installed as frame hooks that
 * report Direct3D as on and record the FPS text drawn.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/thread.h"
#include "platform/sys/clock.h"
#include "support/temp_dir.h"

namespace {

class ManualClock : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetManualClock(true, 5000);
        engine::ResetFrameClock();
    }
    void TearDown() override {
        platform::SetManualClock(false);
        // Clearing the hooks returns DDFrameReady to its no-Direct3D path for later tests.
        engine::SetFrameReadyHooks({});
        engine::ResetFrameClock();
    }
};

bool D3DOn() { return true; }
std::string g_fpsText;
// Only the text is kept; the surface pointer is never read.
void DrawFps(DDSURFACEDATA*, const char* text) { g_fpsText = text; }

}  // namespace

TEST_F(ManualClock, FrameSkipCountsEveryNth) {
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(CountFrameSkip(1, 3));
    // With (1, 3) every third call returns 1.
    EXPECT_EQ(got, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    CountFrameSkip(1, 3);
    EXPECT_EQ(CountFrameSkip(2, 3), 0);
    CountFrameSkip(0, 3);
    // After a call with 0, the call with (2, 3) returns 1, where after a call with 1 it returned
    // 0.
    EXPECT_EQ(CountFrameSkip(2, 3), 1);
}

TEST_F(ManualClock, FpsWindowReportsTheLastFullSecond) {
    CountFps(0);  // the window starts
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(CountFps(1), 0u);
        platform::AdvanceClock(16);
    }
    platform::AdvanceClock(40);  // 1000 ms have passed
    // 60 frames of 16 ms are 960 ms, plus 40 makes 1000; the count stays at 60 until the next
    // window closes.
    EXPECT_EQ(CountFps(1), 60u);
    EXPECT_EQ(CountFps(1), 60u);
}

TEST_F(ManualClock, DirectDrawPacerAllowsAFrameEvery16ms) {
    EXPECT_EQ(IsFrameTime(0), 1);
    EXPECT_EQ(IsFrameTime(60), 1);
    platform::AdvanceClock(15);
    EXPECT_EQ(IsFrameTime(60), 0);
    platform::AdvanceClock(1);
    // A frame is allowed once 16 ms have passed since the last one: 15 is too early, 16 is due.
    EXPECT_EQ(IsFrameTime(60), 1);
    // Late frames push the next ones back.
    platform::AdvanceClock(40);
    EXPECT_EQ(IsFrameTime(60), 1);
    platform::AdvanceClock(15);
    // After the late frame 56 ms in, the next is due 16 ms after it, not at the old schedule, so
    // 15 ms later is refused.
    EXPECT_EQ(IsFrameTime(60), 0);
}

TEST_F(ManualClock, Direct3DPacerKeepsExactMultiplesAndRestartsEachWindow) {
    EXPECT_EQ(DDFrameReady(60, 0, nullptr), 1);  // no Direct3D: always
    // From here DDFrameReady uses the Direct3D pacer and draws the FPS text through DrawFps.
    engine::SetFrameReadyHooks({&D3DOn, &DrawFps});
    // Frame k of the window is due at start + k * 16.667 ms.
    int frames = 0;
    DWORD start = timeGetTime();
    std::vector<DWORD> due;
    for (int ms = 0; ms < 1010; ++ms) {
        if (DDFrameReady(60, 0, nullptr)) {
            due.push_back(timeGetTime() - start);
            ++frames;
        }
        platform::AdvanceClock(1);
    }
    ASSERT_GE(due.size(), 61u);
    EXPECT_EQ(due[0], 0u);
    // With 1 ms steps each frame lands on the first whole millisecond at or after its due time:
    // 16.667 gives 17, 3 × 16.667 gives 50, 59 × 16.667 gives 984.
    EXPECT_EQ(due[1], 17u);
    EXPECT_EQ(due[3], 50u);
    EXPECT_EQ(due[59], 984u);
    EXPECT_EQ(due[60], 985u);  // the window restarted at 984 with frame 60
    // DrawFps ignores the surface, so any non-null pointer serves as the sheet here.
    DDSURFACEDATA* sheet = reinterpret_cast<DDSURFACEDATA*>(&frames);
    platform::AdvanceClock(20);
    EXPECT_EQ(DDFrameReady(60, 1, sheet), 1);
    EXPECT_EQ(g_fpsText.rfind("FPS-Ave ", 0), 0u);
}

TEST(Random, FollowsTheRuntimeSequencePerThread) {
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
    int other = -1;
    std::thread t([&] { other = NextRandom(); });  // a new thread starts at 1
    t.join();
    EXPECT_EQ(other, 41);
    for (int i = 0; i < 200; ++i) {
        // The bounds are given in both orders, and each result must lie in 2 to 5 either way.
        int a = GetRandom(5, 2), b = GetRandom(2, 5);
        EXPECT_TRUE(a >= 2 && a <= 5);
        EXPECT_TRUE(b >= 2 && b <= 5);
    }
}

TEST(CThread, StartsSuspendsResumesAndStopsInOrder) {
    cThread th;
    std::atomic<int> loops{0};
    std::atomic<bool> quit{false};
    ASSERT_EQ(th.Start([&] {
        MSG m;
        for (;;) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                if (m.message == WM_QUIT) {
                    quit = true;
                    return;
                }
            ++loops;
            Sleep(1);
        }
    }), 1);
    th.WaitForQueue();
    while (loops < 2) Sleep(1);
    ASSERT_EQ(th.Suspend(), 1);
    int frozen = loops;
    Sleep(20);
    // While suspended, the body runs no loops, so the count stays frozen through 20 ms.
    EXPECT_EQ(loops.load(), frozen);
    ASSERT_EQ(th.Resume(), 1);
    while (loops < frozen + 2) Sleep(1);
    // Exit resumes a suspended thread and stops it with WM_QUIT.
    th.Suspend();
    // Exit resumes the suspended thread and posts WM_QUIT, so quit is set before Exit returns.
    th.Exit();
    EXPECT_TRUE(quit);
    EXPECT_FALSE(th.Running());
    EXPECT_EQ(th.Suspend(), 1);  // no thread: nothing to do
}

TEST(CThread, JoinWaitsForTheEnd) {
    cThread th;
    static int value = 0;
    // The function pointer form passes its void* to the body.
    ASSERT_EQ(th.Start([](void* p) -> unsigned {
        Sleep(5);
        *static_cast<int*>(p) = 9;
        return 0;
    }, &value), 1);
    th.Join();
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(th.Running());
}

TEST(CThread, AThreadThatIgnoresQuitIsGivenUp) {
    // The given-up thread outlives its handle: it shares its flags with the
    // test, which waits for it to end before it returns.
    struct Flags {
        std::atomic<bool> release{false};
        std::atomic<bool> ended{false};
    };
    // The flags are shared by pointer because the body outlives th's handle after Exit gives it
    // up.
    auto flags = std::make_shared<Flags>();
    testing_support::TempDir dir;
    engine::ResetLogsForTest();
    ASSERT_EQ(ReportInit("Report_Game.txt"), 1);
    cThread th;
    th.Start([flags] {
        while (!flags->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flags->ended = true;
    });
    const unsigned id = static_cast<unsigned>(th.Id());
    ASSERT_NE(id, 0u);
    // Exit gives up on a body that never reads WM_QUIT and logs its id to the report.
    th.Exit();
    EXPECT_FALSE(th.Running());
    // The report log names the thread left to end on its own.
    const std::string report = testing_support::ReadText("Report_Game.txt");
    EXPECT_NE(report.find("thread " + std::to_string(id) + " did not stop"), std::string::npos) << report;
    flags->release = true;
    while (!flags->ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::ResetLogsForTest();
}

TEST(CThread, JoinServesWhatTheThreadSendsMeanwhile) {
    // The worker asks the joining thread for something before it ends.
    DWORD joiner = GetCurrentThreadId();
    // The joining thread needs a message queue, since Join must serve the worker's send or both
    // wait forever.
    platform::EnsureMessageQueue();
    std::atomic<LRESULT> answer{0};
    cThread th;
    th.Start([&] { answer = platform::SendToThread(joiner, [] { return LRESULT{7}; }); });
    th.Join();
    EXPECT_EQ(answer.load(), 7);
}
