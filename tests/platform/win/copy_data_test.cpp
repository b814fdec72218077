#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/copy_data.h"
#include "support/slow_build.h"

namespace {

TEST(CopyData, ReachesTheListenerAndWaitsForIt) {
    std::mutex m;
    std::vector<platform::CopyDataNotice> got;
    platform::CopyDataListener listener;
    ASSERT_TRUE(listener.Start("CopyDataTest_Receiver", [&](const platform::CopyDataNotice& n) {
        std::lock_guard<std::mutex> lock(m);
        got.push_back(n);
    }));
    std::int32_t value = 1;
    COPYDATASTRUCT cds;
    cds.dwData = 7;
    cds.cbData = 4;
    cds.lpData = &value;
    EXPECT_EQ(platform::SendCopyData("CopyDataTest_Receiver", 0x1234, cds), 1);
    // The send returns after the handler ran: nothing to wait for.
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, 0x1234u);
    EXPECT_EQ(got[0].dwData, 7u);
    EXPECT_EQ(got[0].pid, static_cast<int>(getpid()));
    EXPECT_EQ(got[0].bytes, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST(CopyData, NoReceiverIsNotAnError) {
    std::int32_t value = 0;
    COPYDATASTRUCT cds;
    cds.cbData = 4;
    cds.lpData = &value;
    EXPECT_EQ(platform::SendCopyData("CopyDataTest_Nobody", 0, cds), 0);
    cds.cbData = 8;
    cds.lpData = nullptr;  // a block that is not there is not sent
    EXPECT_EQ(platform::SendCopyData("CopyDataTest_Nobody", 0, cds), 0);
}

TEST(CopyData, OneListenerPerName) {
    platform::CopyDataListener a, b;
    ASSERT_TRUE(a.Start("CopyDataTest_Twice", nullptr));
    EXPECT_FALSE(b.Start("CopyDataTest_Twice", nullptr));
    a.Stop();
    EXPECT_TRUE(b.Start("CopyDataTest_Twice", nullptr));
}

// The socket address of a class, as the senders and the listener use it.
socklen_t Address(const char* className, sockaddr_un* addr) {
    const std::string name = platform::CopyDataAddress(className);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    std::memcpy(addr->sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// What a sender puts on the wire is what it was given, and nothing else:
// from, dwData and the byte count little-endian, then the bytes.
TEST(CopyData, TheSenderSendsOnlyTheFieldsItWasGiven) {
    sockaddr_un addr;
    const socklen_t len = Address("CopyDataTest_Wire", &addr);
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), len), 0);
    ASSERT_EQ(listen(server, 1), 0);
    std::vector<std::uint8_t> got;
    std::thread receiver([&] {
        const int c = accept(server, nullptr, nullptr);
        if (c < 0) return;
        auto take = [&](std::size_t n) {
            std::vector<std::uint8_t> part(n);
            std::size_t have = 0;
            while (have < n) {
                const ssize_t r = recv(c, part.data() + have, n - have, 0);
                if (r <= 0) break;
                have += static_cast<std::size_t>(r);
            }
            part.resize(have);
            got.insert(got.end(), part.begin(), part.end());
            return have == n;
        };
        // The header, the count of bytes it names, the answer; then what
        // comes until the sender closes.
        if (take(20)) {
            take(got[16] | got[17] << 8 | got[18] << 16 | static_cast<std::size_t>(got[19]) << 24);
            const char reply = 1;
            send(c, &reply, 1, MSG_NOSIGNAL);
            std::uint8_t rest[64];
            for (ssize_t r; (r = recv(c, rest, sizeof rest, 0)) > 0;) got.insert(got.end(), rest, rest + r);
        }
        close(c);
    });
    const std::uint8_t value[3] = {0xAB, 0xCD, 0xEF};
    COPYDATASTRUCT cds;
    cds.dwData = 0x0102030405060708u;
    cds.cbData = 3;
    cds.lpData = value;
    EXPECT_EQ(platform::SendCopyData("CopyDataTest_Wire", 0x1122334455667788u, cds, 20000), 1);
    receiver.join();
    close(server);
    EXPECT_EQ(got, (std::vector<std::uint8_t>{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // from
                                              0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // dwData
                                              0x03, 0x00, 0x00, 0x00,                          // count
                                              0xAB, 0xCD, 0xEF}));
}

// Another process of the user that trickles a byte every 1.5 s holds no
// notice back: the sender is answered at once, and the trickling
// connection is closed when its block is not whole in time.
TEST(CopyData, ASlowSenderHoldsNoOtherBack) {
    std::mutex m;
    std::vector<platform::CopyDataNotice> got;
    platform::CopyDataListener listener;
    ASSERT_TRUE(listener.Start("CopyDataTest_Slow", [&](const platform::CopyDataNotice& n) {
        std::lock_guard<std::mutex> lock(m);
        got.push_back(n);
    }));
    sockaddr_un addr;
    const socklen_t len = Address("CopyDataTest_Slow", &addr);
    const int slow = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(slow, 0);
    ASSERT_EQ(connect(slow, reinterpret_cast<sockaddr*>(&addr), len), 0);
    std::atomic<bool> stop{false};
    std::atomic<bool> firstSent{false};
    std::thread trickle([&] {
        // The 20 bytes of a header would take 30 s.
        for (int i = 0; i < 20 && !stop; ++i) {
            const char byte = static_cast<char>(0xFF);
            if (send(slow, &byte, 1, MSG_NOSIGNAL) != 1) return;
            firstSent = true;
            for (int t = 0; t < 15 && !stop; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    while (!firstSent) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::int32_t value = 5;
    COPYDATASTRUCT cds;
    cds.dwData = 1;
    cds.cbData = 4;
    cds.lpData = &value;
    // A generous wait, shorter than the trickle's header would take.
    EXPECT_EQ(platform::SendCopyData("CopyDataTest_Slow", 9, cds, 20000), 1);
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(got.size(), 1u);
        if (!got.empty()) {
            EXPECT_EQ(got[0].from, 9u);
            EXPECT_EQ(got[0].bytes, (std::vector<std::uint8_t>{5, 0, 0, 0}));
        }
    }
    // The listener ends the trickle: a read on it sees the end.
    char c = 0;
    pollfd p{slow, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 30000), 1);
    EXPECT_EQ(recv(slow, &c, 1, MSG_DONTWAIT), 0);
    stop = true;
    trickle.join();
    close(slow);
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(got.size(), 1u);
}

// The whole send keeps its one deadline, whatever the receiver does: a
// listen queue that stays full, a connection never read, a slot that frees
// late. A queue that frees in time is waited for and the block goes through.
TEST(CopyData, TheWholeSendKeepsItsDeadline) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        bool fillQueue;      // the listen queue is full when the send starts
        int acceptAfterMs;   // when the receiver starts to accept; -1 never
        bool read, answer;   // whether it reads the block, and answers it
        std::size_t bytes;   // the block's size
        LRESULT expected;
    };
    constexpr unsigned kDeadlineMs = 500;
    const Case cases[] = {
        {"queue full, never accepted", true, -1, false, false, 4, 0},
        {"queue full, freed in time, answered", true, 150, true, true, 4, 1},
        {"queue full, freed late, never answered", true, 300, true, false, 4, 0},
        {"accepted at once, never read, 1 MiB", false, 0, false, false, 1u << 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sockaddr_un addr;
        const socklen_t len = Address("CopyDataTest_Deadline", &addr);
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(server, 0);
        ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), len), 0);
        ASSERT_EQ(listen(server, 0), 0);
        // Connections that fill the queue and send nothing.
        std::vector<int> fillers;
        for (int i = 0; c.fillQueue && i < 64; ++i) {
            const int f = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ASSERT_GE(f, 0);
            if (connect(f, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
                ASSERT_EQ(errno, EAGAIN);
                close(f);
                break;
            }
            fillers.push_back(f);
        }
        ASSERT_EQ(fillers.empty(), !c.fillQueue);

        std::atomic<bool> stop{false};
        std::vector<int> accepted;
        std::mutex acceptedLock;
        std::thread receiver([&] {
            if (c.acceptAfterMs < 0) return;
            std::this_thread::sleep_for(milliseconds(c.acceptAfterMs));
            for (int f : fillers) close(f);
            fillers.clear();
            // The fillers come first and end at once; the sender's
            // connection brings its header.
            while (!stop) {
                pollfd p{server, POLLIN, 0};
                if (poll(&p, 1, 20) != 1) continue;
                const int a = accept(server, nullptr, nullptr);
                if (a < 0) return;
                {
                    std::lock_guard<std::mutex> lock(acceptedLock);
                    accepted.push_back(a);
                }
                if (!c.read) continue;
                std::vector<std::uint8_t> block(20 + c.bytes);
                std::size_t have = 0;
                while (have < block.size()) {
                    const ssize_t r = recv(a, block.data() + have, block.size() - have, 0);
                    if (r <= 0) break;
                    have += static_cast<std::size_t>(r);
                }
                if (have < block.size()) continue;
                if (c.answer) {
                    const char reply = 1;
                    send(a, &reply, 1, MSG_NOSIGNAL);
                }
            }
        });

        std::vector<std::uint8_t> data(c.bytes, 0x5A);
        COPYDATASTRUCT cds;
        cds.cbData = static_cast<DWORD>(data.size());
        cds.lpData = data.data();
        std::atomic<bool> done{false};
        std::atomic<LRESULT> result{-1};
        std::atomic<long long> tookMs{-1};
        std::thread sender([&] {
            const auto start = Clock::now();
            result = platform::SendCopyData("CopyDataTest_Deadline", 3, cds, kDeadlineMs);
            tookMs = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
            done = true;
        });
        // A send that does not keep its deadline is freed after 3 s by
        // closing every socket of the receiver.
        const auto giveUp = Clock::now() + milliseconds(kDeadlineMs) + testing_support::Scaled(milliseconds(3000));
        while (!done && Clock::now() < giveUp) std::this_thread::sleep_for(milliseconds(5));
        stop = true;
        receiver.join();
        for (int f : fillers) close(f);
        for (int a : accepted) close(a);
        close(server);
        sender.join();
        EXPECT_EQ(result.load(), c.expected);
        EXPECT_LE(tookMs.load(), static_cast<long long>(kDeadlineMs + testing_support::Scaled(milliseconds(150)).count()));
    }
}

TEST(CopyData, OnlyTheSameUserIsAccepted) {
    struct Case {
        unsigned sender, own;
        bool allowed;
    };
    const Case cases[] = {{1000, 1000, true}, {0, 1000, false}, {1001, 1000, false}, {0, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(platform::CopyDataSenderAllowed(c.sender, c.own), c.allowed);
}

}  // namespace
