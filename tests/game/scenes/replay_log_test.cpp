/*
 * Checks cReplayLog's recording and playback. Record keeps directions and buttons as separate
 * lists of values with run lengths. Play walks both lists with index and run-position counters and
 * returns 1 at the end, and Reset empties the lists and rewinds the counters. Each test also
 * checks that StopFlag is still 0 afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/scenes/replay_log.h"

namespace {

struct Frame {
    std::int16_t dir, buttons;
};

}  // namespace

TEST(ReplayLogTest, RecordedFramesPlayBackInOrderAndThenEnd) {
    StopFlag = 0;
    // Directions 0,0,1,1,1,1,8,0 give values 0,1,8,0 with runs 2,4,1,1; the final 0 opens a new
    // run because only a frame equal to the one before it extends a run.
    const std::vector<Frame> frames = {{0, 0}, {0, 0}, {1, 0}, {1, 4}, {1, 4}, {1, 4}, {8, 4}, {0, 1}};
    cReplayLog log;
    for (const Frame& f : frames) log.Record(f.dir, f.buttons);
    EXPECT_EQ(log.m_vDirValues, (std::vector<std::int16_t>{0, 1, 8, 0}));
    EXPECT_EQ(log.m_vDirRuns, (std::vector<std::int32_t>{2, 4, 1, 1}));
    EXPECT_EQ(log.m_vButtonValues, (std::vector<std::int16_t>{0, 4, 1}));
    EXPECT_EQ(log.m_vButtonRuns, (std::vector<std::int32_t>{3, 4, 1}));

    cReplayLog copy = log;
    for (const Frame& f : frames) {
        std::int16_t dir = -1, buttons = -1;
        ASSERT_EQ(copy.Play(dir, buttons), 0);
        EXPECT_EQ(dir, f.dir);
        EXPECT_EQ(buttons, f.buttons);
    }
    std::int16_t dir = -1, buttons = -1;
    // Past the last frame Play returns 1 and sets both outputs to 0.
    EXPECT_EQ(copy.Play(dir, buttons), 1);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST(ReplayLogTest, ResetEmptiesTheLogAndRewindsPlayback) {
    StopFlag = 0;
    cReplayLog log;
    log.m_nSeed = 1234;
    for (int i = 0; i < 5; ++i) log.Record(static_cast<std::int16_t>(i), 2);
    std::int16_t dir, buttons;
    log.Play(dir, buttons);
    log.Play(dir, buttons);
    log.Reset();
    EXPECT_EQ(log.m_nSeed, 0);
    EXPECT_TRUE(log.m_vDirValues.empty());
    EXPECT_TRUE(log.m_vButtonValues.empty());
    EXPECT_TRUE(log.m_vDirRuns.empty());
    EXPECT_TRUE(log.m_vButtonRuns.empty());
    EXPECT_EQ(log.m_nDirIndex, 0);
    EXPECT_EQ(log.m_nButtonIndex, 0);
    EXPECT_EQ(log.m_nDirRunPos, 0);
    EXPECT_EQ(log.m_nButtonRunPos, 0);
    EXPECT_EQ(log.Play(dir, buttons), 1);

    // A log whose runs are missing ends instead of reading past them.
    log.m_vDirValues = {3};
    log.m_vButtonValues = {0};
    log.m_vButtonRuns = {1};
    EXPECT_EQ(log.Play(dir, buttons), 1);
    EXPECT_EQ(StopFlag.load(), 0);
}
