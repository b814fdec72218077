#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/copy_data.h"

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

TEST(CopyData, OnlyTheSameUserIsAccepted) {
    struct Case {
        unsigned sender, own;
        bool allowed;
    };
    const Case cases[] = {{1000, 1000, true}, {0, 1000, false}, {1001, 1000, false}, {0, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(platform::CopyDataSenderAllowed(c.sender, c.own), c.allowed);
}

}  // namespace
