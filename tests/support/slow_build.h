// Deadlines for waits on work a sanitized build does many times slower: a
// test waits for the event it checks, and only gives up after a time that a
// slow build also keeps to.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define TESSALY_TEST_TSAN 1
#elif defined(__SANITIZE_ADDRESS__)
#define TESSALY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESSALY_TEST_TSAN 1
#elif __has_feature(address_sanitizer)
#define TESSALY_TEST_ASAN 1
#endif
#endif

namespace testing_support {

// How many times longer than a plain build this build may take.
#if defined(TESSALY_TEST_TSAN)
constexpr int kSlowBuildFactor = 20;
#elif defined(TESSALY_TEST_ASAN)
constexpr int kSlowBuildFactor = 6;
#else
constexpr int kSlowBuildFactor = 1;
#endif

// A deadline of the given length in a plain build, scaled for this one.
inline std::chrono::milliseconds Scaled(std::chrono::milliseconds plain) { return plain * kSlowBuildFactor; }

// Waits on a program that logs a line a frame, calling step between looks,
// until done() holds: true then. False once frameLimit frames are logged
// without it, or when no new frame came for `stall` (scaled): the frames
// the check needs decide, not how fast this machine draws them.
inline bool WaitWhileFramesCome(const std::function<std::size_t()>& frames, std::size_t frameLimit,
                                const std::function<bool()>& done, const std::function<void()>& step,
                                std::chrono::milliseconds stall) {
    std::size_t seen = 0;
    auto lastNew = std::chrono::steady_clock::now();
    for (;;) {
        step();
        if (done()) return true;
        const std::size_t now = frames();
        if (now >= frameLimit) {
            step();
            return done();
        }
        if (now > seen) {
            seen = now;
            lastNew = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastNew > Scaled(stall)) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace testing_support
