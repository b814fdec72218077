#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/world/effect_state.h"

namespace {

template <class Record>
Record Effect(int kind, std::initializer_list<int> params) {
    Record r;
    r.m_nKind = kind;
    int i = 0;
    for (int p : params) r.m_nParam[i++] = p;
    return r;
}

class EffectStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        Database.SetDefaults();
        Database.m_vCharaEffectRev.clear();
        Database.m_vScrEffectRev.clear();
    }
    void TearDown() override { EXPECT_EQ(StopFlag.load(), 0); }
};

}  // namespace

TEST_F(EffectStateTest, CharaEffectsCanRunBackwards) {
    Database.m_vCharaEffect = {
        Effect<cEdCharaEffect>(0, {1, 2, 3, 4, 5}),   Effect<cEdCharaEffect>(1, {5, 0, 32}),
        Effect<cEdCharaEffect>(6, {10, 2, 7}),        Effect<cEdCharaEffect>(13, {10, 1, 1, 16}),
        Effect<cEdCharaEffect>(14, {10, 9999, 3}),    Effect<cEdCharaEffect>(4, {5, 0, 32, 2, 2}),
    };
    Database.FillReverseEffectTables();
    std::vector<cCharaEffectState> forward, reverse;
    PrepareCharaEffectStates(forward, reverse);
    ASSERT_EQ(forward.size(), 6u);
    ASSERT_EQ(reverse.size(), 6u);

    // The reverse table differs only in the swapped start and end values.
    for (std::size_t i = 0; i < 6; ++i) {
        const cEdCharaEffect& f = Database.m_vCharaEffect[i];
        const cEdCharaEffect& r = Database.m_vCharaEffectRev[i];
        bool swapped = f.m_nKind != 6 && f.m_nKind != 14;
        EXPECT_EQ(r.m_nKind, f.m_nKind);
        EXPECT_EQ(r.m_nParam[0], f.m_nParam[0]);
        EXPECT_EQ(r.m_nParam[1], swapped ? f.m_nParam[2] : f.m_nParam[1]) << i;
        EXPECT_EQ(r.m_nParam[2], swapped ? f.m_nParam[1] : f.m_nParam[2]) << i;
        EXPECT_EQ(r.m_nParam[3], f.m_nParam[3]);
        EXPECT_EQ(r.m_nParam[4], f.m_nParam[4]);
        EXPECT_EQ(forward[i].m_nNumber, static_cast<int>(i));
        EXPECT_EQ(forward[i].m_pRecord, &f);
        EXPECT_EQ(reverse[i].m_pRecord, &r);
    }
    EXPECT_EQ(forward[1].m_nStart, 0);
    EXPECT_EQ(forward[1].m_nEnd, 32);
    EXPECT_EQ(forward[1].m_nDuration, 5);
    EXPECT_DOUBLE_EQ(forward[1].m_dStep, 32.0 / 30.0);
    EXPECT_EQ(reverse[1].m_nStart, 32);
    EXPECT_EQ(reverse[1].m_nEnd, 0);
    EXPECT_DOUBLE_EQ(reverse[1].m_dCurrent, 32.0);
    // Blinking counts time: 0 up to its run time.
    EXPECT_EQ(forward[2].m_nEnd, 10);
    EXPECT_EQ(forward[2].m_nDuration, 10);
    EXPECT_DOUBLE_EQ(forward[2].m_dStep, 1.0 / 6.0);
    // Equal start and end: the pass runs for its time.
    EXPECT_DOUBLE_EQ(forward[3].m_dStep, 1.0 / 6.0);
    EXPECT_EQ(forward[0].m_nDuration, 0);  // no effect: nothing prepared
    EXPECT_DOUBLE_EQ(forward[0].m_dStep, 0.0);
}

TEST_F(EffectStateTest, ScreenEffectsCanRunBackwards) {
    Database.m_vScrEffect = {
        Effect<cEdScrEffect>(0, {1, 2, 3}),           Effect<cEdScrEffect>(1, {10, 1, 2, 3, 4}),
        Effect<cEdScrEffect>(2, {10, 4, 5}),          Effect<cEdScrEffect>(8, {10, 10, 3}),
        Effect<cEdScrEffect>(9, {10, 0, 1440}),       Effect<cEdScrEffect>(7, {10, 50, 50, 4, 10}),
    };
    Database.FillReverseEffectTables();
    std::vector<cScrEffectState> forward, reverse;
    PrepareScrEffectStates(forward, reverse);
    ASSERT_EQ(reverse.size(), 6u);
    auto params = [](const cEdScrEffect& e) { return std::vector<int>(e.m_nParam, e.m_nParam + 5); };
    const auto& rev = Database.m_vScrEffectRev;
    EXPECT_EQ(params(rev[0]), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_EQ(params(rev[1]), (std::vector<int>{10, 3, 4, 1, 2}));
    EXPECT_EQ(params(rev[2]), (std::vector<int>{10, 4, 5, 0, 0}));
    EXPECT_EQ(params(rev[3]), (std::vector<int>{10, 10, 3, 0, 0}));
    EXPECT_EQ(params(rev[4]), (std::vector<int>{10, 1440, 0, 0, 0}));
    EXPECT_EQ(params(rev[5]), (std::vector<int>{10, 50, 50, 4, 10}));
    EXPECT_EQ(params(Database.m_vScrEffect[1]), (std::vector<int>{10, 1, 2, 3, 4}));  // the table itself stays

    EXPECT_EQ(forward[1].m_nCounterA, 1);
    EXPECT_EQ(reverse[1].m_nCounterA, 3);
    EXPECT_EQ(reverse[1].m_nCounterB, 4);
    EXPECT_DOUBLE_EQ(forward[4].m_dCurrent, 0.0);
    EXPECT_DOUBLE_EQ(reverse[4].m_dCurrent, 1440.0);
    EXPECT_DOUBLE_EQ(reverse[4].m_dStep, 1440.0 / 60.0);
    EXPECT_EQ(forward[4].m_nTimed, 0);
    EXPECT_EQ(forward[5].m_nTimed, 1);
    EXPECT_EQ(forward[5].m_nDuration, 10);
    EXPECT_DOUBLE_EQ(forward[5].m_dStep, 1.0 / 6.0);
    EXPECT_EQ(reverse[2].m_pRecord, &rev[2]);
}
