#include <gtest/gtest.h>

#include "engine/anime/anime_seq.h"
#include "engine/core/log.h"

namespace {

std::vector<std::int32_t> Steps(cAnimeSeq& seq, int steps) {
    std::vector<std::int32_t> frames;
    for (int i = 0; i < steps; ++i) frames.push_back(seq.Step());
    return frames;
}

class AnimeSeqTest : public ::testing::Test {
protected:
    void SetUp() override { StopFlag = 0; }
    void TearDown() override { EXPECT_EQ(StopFlag.load(), 0) << "an index went out of range"; }
};

}  // namespace

TEST_F(AnimeSeqTest, ControlCodes) {
    const std::int32_t loop[] = {3, 5, 0, 4, 5, 0, -2, 0, 0};
    const std::int32_t hold[] = {7, 2, 0, -1, 0, 0};
    const std::int32_t jump[] = {1, 1, 0, -3, 3, 0};
    const std::int32_t target[] = {9, 2, 0, 8, 1, 0, -1, 0, 0};
    const std::int32_t* source[] = {loop, hold, jump, target, nullptr};
    cAnimeSeq seq;
    seq.Build(source);
    ASSERT_EQ(seq.Sequences().size(), 4u);
    EXPECT_EQ(seq.Sequences()[0].size(), 3u);

    EXPECT_EQ(Steps(seq, 10), (std::vector<std::int32_t>{3, 3, 3, 3, 4, 4, 4, 4, 4, 3}));
    ASSERT_EQ(seq.Set(1, 0), 1);
    EXPECT_EQ(Steps(seq, 9), std::vector<std::int32_t>(9, 7));
    EXPECT_EQ(seq.Entry(), 0);
    ASSERT_EQ(seq.Set(2, 0), 1);
    // The jump lands on the target's first step at once; its hold keeps the last real frame.
    EXPECT_EQ(Steps(seq, 6), (std::vector<std::int32_t>{9, 9, 8, 8, 8, 8}));
    EXPECT_EQ(seq.Sequence(), 3);
}

TEST_F(AnimeSeqTest, ZeroDurationsAndEndMarkersStayInsideTheSequence) {
    const std::int32_t zero[] = {5, 0, 0, 6, 0, 0, -2, 0, 0};
    const std::int32_t ends[] = {5, 1, 0, -4, 0, 0};
    const std::int32_t only[] = {-1, 0, 0};
    const std::int32_t* source[] = {zero, ends, only, nullptr};
    cAnimeSeq seq;
    seq.Build(source);
    // A duration of 0 is reached on the first tick: one step per tick.
    EXPECT_EQ(Steps(seq, 4), (std::vector<std::int32_t>{6, 5, 6, 5}));
    seq.Set(1, 1);
    EXPECT_EQ(Steps(seq, 5), std::vector<std::int32_t>(5, -4));
    EXPECT_EQ(seq.Entry(), 1);
    seq.Set(2, 1);
    EXPECT_EQ(Steps(seq, 3), std::vector<std::int32_t>(3, -1));
    EXPECT_EQ(seq.Sequences()[2].size(), 1u);
}

TEST_F(AnimeSeqTest, SetChangeAndNoInterrupt) {
    const std::int32_t guarded[] = {1, 3, 1, 2, 3, 0, -2, 0, 0};
    const std::int32_t other[] = {4, 3, 0, -2, 0, 0};
    const std::int32_t* source[] = {guarded, other, nullptr};
    cAnimeSeq seq;
    EXPECT_EQ(seq.Step(), 0);  // no sequence yet
    seq.Build(source);
    EXPECT_EQ(seq.Set(1, 0), 0);  // step 0 of sequence 0 may not be interrupted
    EXPECT_EQ(seq.Sequence(), 0);
    EXPECT_EQ(seq.Set(1, 1), 1);
    EXPECT_EQ(seq.Step(), 4);
    EXPECT_EQ(seq.Step(), 4);
    EXPECT_EQ(seq.Change(1, 0), 1);  // running: not restarted
    EXPECT_EQ(seq.Step(), 4);
    EXPECT_EQ(seq.Step(), 4);  // tick 1 of the loop's restart
    EXPECT_EQ(seq.Change(0, 0), 1);
    EXPECT_EQ(seq.Entry(), 0);
    EXPECT_EQ(seq.GetFrame(), 1);
}

TEST_F(AnimeSeqTest, AssignReplacesTheTableAndStartsOver) {
    const std::int32_t a[] = {1, 3, 0, 2, 3, 0, -2, 0, 0};
    const std::int32_t b[] = {5, 1, 0, -1, 0, 0};
    const std::int32_t* source[] = {a, b, nullptr};
    cAnimeSeq seq;
    seq.Build(source);
    seq.Set(1, 1);
    Steps(seq, 2);
    AnimeSequenceTable preview = {{{6, 2, 0}, {7, 1, 0}, {-2, 0, 0}}};
    seq.Assign(preview);
    EXPECT_EQ(seq.Sequence(), 0);
    EXPECT_EQ(seq.Entry(), 0);
    ASSERT_EQ(seq.Sequences().size(), 1u);
    // The first tick counts towards the first step, as after Build.
    EXPECT_EQ(Steps(seq, 7), (std::vector<std::int32_t>{6, 7, 6, 6, 7, 6, 6}));
    preview[0][0].frame = 99;  // the sequencer keeps its own copy
    EXPECT_EQ(seq.Sequences()[0][0].frame, 6);
}
