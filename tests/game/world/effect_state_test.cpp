/*
 * Checks how effect records become run states that advance frame by frame.
 * Database.FillReverseEffectTables builds a reversed copy of each effect table.
 * PrepareCharaEffectStates and PrepareScrEffectStates then derive one forward and one backward
 * state per record, and Start, Advance and Restart step such a state. The reverse tables must be
 * filled before preparing, because each backward state points into them. The fixtures reset the
 * database and StopFlag for every test, and the run tests save and restore the global A and B
 * tables around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/world/effect_state.h"

namespace {

// Builds a record of the given kind with m_nParam filled in order from index 0. Parameters not
// given keep the record's defaults, which the screen-table checks read as 0. Callers pass at most
// five values, the count the checks read back.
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
        // Each test starts with StopFlag cleared and both reverse tables empty, so TearDown and
        // the size checks see only what that test produced.
        StopFlag = 0;
        Database.SetDefaults();
        Database.m_vCharaEffectRev.clear();
        Database.m_vScrEffectRev.clear();
    }
    // Every test must finish without anything having raised StopFlag.
    void TearDown() override { EXPECT_EQ(StopFlag.load(), 0); }
};

}  // namespace

TEST_F(EffectStateTest, CharaEffectsCanRunBackwards) {
    Database.m_vCharaEffect = {
        Effect<cEdCharaEffect>(0, {1, 2, 3, 4, 5}),   Effect<cEdCharaEffect>(1, {5, 0, 32}),
        Effect<cEdCharaEffect>(6, {10, 2, 7}),        Effect<cEdCharaEffect>(13, {10, 1, 1, 16}),
        Effect<cEdCharaEffect>(14, {10, 9999, 3}),    Effect<cEdCharaEffect>(4, {5, 0, 32, 2, 2}),
    };
    // The reverse table must be filled first: the backward states prepared next keep pointers into
    // m_vCharaEffectRev.
    Database.FillReverseEffectTables();
    std::vector<cCharaEffectState> forward, reverse;
    PrepareCharaEffectStates(forward, reverse);
    ASSERT_EQ(forward.size(), 6u);
    ASSERT_EQ(reverse.size(), 6u);

    // The reverse table differs only in the swapped start and end values.
    for (std::size_t i = 0; i < 6; ++i) {
        const cEdCharaEffect& f = Database.m_vCharaEffect[i];
        const cEdCharaEffect& r = Database.m_vCharaEffectRev[i];
        // Kinds 6 and 14 keep their parameter order in the reverse table. Every other kind here
        // swaps parameters 1 and 2.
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
    // Record 1 moves from 0 to 32 over 5 tenths. At 6 frames a tenth that is 30 frames, so the
    // step is 32/30, and the backward state starts at 32.
    EXPECT_EQ(forward[1].m_nStart, 0);
    EXPECT_EQ(forward[1].m_nEnd, 32);
    EXPECT_EQ(forward[1].m_nDuration, 5);
    EXPECT_DOUBLE_EQ(forward[1].m_dStep, 32.0 / 30.0);
    EXPECT_EQ(reverse[1].m_nStart, 32);
    EXPECT_EQ(reverse[1].m_nEnd, 0);
    EXPECT_DOUBLE_EQ(reverse[1].m_dCurrent, 32.0);
    // Blinking counts time: 0 up to its run time.
    EXPECT_EQ(forward[2].m_nEnd, 10);
    // Record 2 runs 10 tenths, so its counter reaches 10 after 60 frames of 1/6.
    EXPECT_EQ(forward[2].m_nDuration, 10);
    EXPECT_DOUBLE_EQ(forward[2].m_dStep, 1.0 / 6.0);
    // Equal start and end: the pass runs for its time.
    EXPECT_DOUBLE_EQ(forward[3].m_dStep, 1.0 / 6.0);
    EXPECT_EQ(forward[0].m_nDuration, 0);  // no effect: nothing prepared
    EXPECT_DOUBLE_EQ(forward[0].m_dStep, 0.0);
}

TEST_F(EffectStateTest, ScreenEffectsCanRunBackwards) {
    // Screen record 1 holds two point pairs, in parameters 1-2 and 3-4, and record 4 holds a range
    // in parameters 1-2. The checks below show that the other kinds keep their order when
    // reversed.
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
    // For the move, the reverse swaps the pair in parameters 1-2 with the pair in parameters 3-4,
    // not single values.
    EXPECT_EQ(params(rev[1]), (std::vector<int>{10, 3, 4, 1, 2}));
    EXPECT_EQ(params(rev[2]), (std::vector<int>{10, 4, 5, 0, 0}));
    EXPECT_EQ(params(rev[3]), (std::vector<int>{10, 10, 3, 0, 0}));
    // Kind 9 swaps its range 0..1440, so the backward state below starts at 1440.
    EXPECT_EQ(params(rev[4]), (std::vector<int>{10, 1440, 0, 0, 0}));
    EXPECT_EQ(params(rev[5]), (std::vector<int>{10, 50, 50, 4, 10}));
    EXPECT_EQ(params(Database.m_vScrEffect[1]), (std::vector<int>{10, 1, 2, 3, 4}));  // the table itself stays

    EXPECT_EQ(forward[1].m_nCounterA, 1);
    EXPECT_EQ(reverse[1].m_nCounterA, 3);
    EXPECT_EQ(reverse[1].m_nCounterB, 4);
    EXPECT_DOUBLE_EQ(forward[4].m_dCurrent, 0.0);
    EXPECT_DOUBLE_EQ(reverse[4].m_dCurrent, 1440.0);
    // 1440 spread over 10 tenths of 6 frames gives 24 per frame.
    EXPECT_DOUBLE_EQ(reverse[4].m_dStep, 1440.0 / 60.0);
    // Only record 5 is marked timed; record 4 is not, although both have run time 10.
    EXPECT_EQ(forward[4].m_nTimed, 0);
    EXPECT_EQ(forward[5].m_nTimed, 1);
    EXPECT_EQ(forward[5].m_nDuration, 10);
    EXPECT_DOUBLE_EQ(forward[5].m_dStep, 1.0 / 6.0);
    EXPECT_EQ(reverse[2].m_pRecord, &rev[2]);
}

namespace {

// Prepares the global tables from the given records and restores the
// previous tables afterwards.
class EffectRunTest : public EffectStateTest {
protected:
    void SetUp() override {
        EffectStateTest::SetUp();
        // The global tables are copied here so that TearDown can put them back. Each test
        // overwrites them through UseCharaEffects or UseScrEffects.
        savedCharaA = CharaEffectTableA;
        savedCharaB = CharaEffectTableB;
        savedScrA = ScrEffectTableA;
        savedScrB = ScrEffectTableB;
    }
    void TearDown() override {
        CharaEffectTableA = savedCharaA;
        CharaEffectTableB = savedCharaB;
        ScrEffectTableA = savedScrA;
        ScrEffectTableB = savedScrB;
        EffectStateTest::TearDown();
    }
    // Replaces the chara records, rebuilds the reverse tables and prepares table A as the forward
    // states and B as the backward ones. The states point into the database vectors, so states
    // from an earlier call point into records that this call replaces.
    void UseCharaEffects(std::vector<cEdCharaEffect> records) {
        Database.m_vCharaEffect = std::move(records);
        Database.FillReverseEffectTables();
        PrepareCharaEffectStates(CharaEffectTableA, CharaEffectTableB);
    }
    void UseScrEffects(std::vector<cEdScrEffect> records) {
        Database.m_vScrEffect = std::move(records);
        Database.FillReverseEffectTables();
        PrepareScrEffectStates(ScrEffectTableA, ScrEffectTableB);
    }

    std::vector<cCharaEffectState> savedCharaA, savedCharaB;
    std::vector<cScrEffectState> savedScrA, savedScrB;
};

}  // namespace

TEST_F(EffectRunTest, CharaEffectPassesRunForwardBackwardAndBoth) {
    UseCharaEffects({
        Effect<cEdCharaEffect>(0, {}),
        Effect<cEdCharaEffect>(1, {1, 0, 6}),   // 0 to 6 by 1 a frame
        Effect<cEdCharaEffect>(11, {1, 3, 3}),  // equal values: one tenth of time
        Effect<cEdCharaEffect>(1, {0, 0, 6}),   // run time 0 runs as 1 tenth
        Effect<cEdCharaEffect>(6, {2, 1}),      // blinking counts 0 to 2 by 1/6
        Effect<cEdCharaEffect>(15, {1, 3, 0}),  // falling by 0.5
        Effect<cEdCharaEffect>(6, {0, 1}),      // blinking for 0 tenths: as 1 tenth
    });
    // Each case starts record number in a mode (0 forward, 1 backward, 2 forward then backward),
    // with looping on or off.
    struct Case {
        const char* name;
        int number, mode, loop;
        int endsAt;  // the call of Advance that returns 1 (0: none within 40)
        // The current value before each of the first calls.
        std::vector<double> values;
    };
    // Record 1 goes from 0 to 6 in one tenth, 6 frames of step 1. So the seventh call, made at 6,
    // ends a one-way pass, and the fourteenth ends a there-and-back pass, with 6 met twice at the
    // turn.
    const Case cases[] = {
        {"forward once", 1, 0, 0, 7, {0, 1, 2, 3, 4, 5, 6}},
        {"backward once: parameter 2 to parameter 1", 1, 1, 0, 7, {6, 5, 4, 3, 2, 1, 0}},
        {"forward then backward", 1, 2, 0, 14, {0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0}},
        {"forward then backward, looping", 1, 2, 1, 0, {0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 0, 1}},
        {"forward, looping", 1, 0, 1, 0, {0, 1, 2, 3, 4, 5, 6, 0, 1}},
        {"backward, looping", 1, 1, 1, 0, {6, 5, 4, 3, 2, 1, 0, 6, 5}},
        {"equal values run one tenth of a second", 2, 0, 0, 7, {3, 3, 3, 3, 3, 3, 3}},
        {"equal values, both ways: two tenths", 2, 2, 0, 14, {}},
        {"run time 0 runs as one tenth", 3, 0, 0, 7, {0, 1, 2, 3, 4, 5, 6}},
        {"blinking for two tenths", 4, 0, 0, 13, {0}},
        {"falling compares the unrounded value", 5, 0, 0, 7, {3, 2.5, 2, 1.5, 1, 0.5, 0}},
        {"blinking for 0 tenths runs as one tenth", 6, 0, 0, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cCharaEffectState st;
        st.Start(c.number, c.mode, c.loop);
        EXPECT_EQ(st.m_nNumber, c.number);
        EXPECT_EQ(st.m_nReversed, c.mode == 1 ? 1 : 0);
        int endedAt = 0;
        // At most 40 calls are made. A looping case never returns 1 within them, and endsAt 0
        // records exactly that.
        for (int call = 1; call <= 40 && !endedAt; ++call) {
            if (static_cast<std::size_t>(call) <= c.values.size()) {
                EXPECT_DOUBLE_EQ(st.m_dCurrent, c.values[static_cast<std::size_t>(call - 1)]) << "call " << call;
            }
            if (st.Advance()) endedAt = call;
            // Every Advance is expected to leave m_nFrame at 0.
            EXPECT_EQ(st.m_nFrame, 0);
        }
        EXPECT_EQ(endedAt, c.endsAt);
    }
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(EffectRunTest, CharaEffectRestartTurnsOnlyInModeTwo) {
    // Record 1 is kind 9 with start 10 and end 40, so the value after Restart shows which table
    // the state now reads.
    UseCharaEffects({Effect<cEdCharaEffect>(0, {}), Effect<cEdCharaEffect>(9, {1, 10, 40})});
    struct Case {
        int mode, reversedBefore, reversedAfter;
        double current;
    };
    // Mode 2 flips direction on Restart from either side. Modes 0 and 1 keep their direction and
    // reload the start of their own table.
    const Case cases[] = {{0, 0, 0, 10}, {1, 1, 1, 40}, {2, 0, 1, 40}, {2, 1, 0, 10}};
    for (const Case& c : cases) {
        cCharaEffectState st;
        st.Start(1, c.mode, 0);
        // Direction, value and frame are set by hand so that Restart's reset of each one can be
        // seen.
        st.m_nReversed = c.reversedBefore;
        st.m_dCurrent = 25;
        st.m_nFrame = 9;
        st.Restart();
        EXPECT_EQ(st.m_nReversed, c.reversedAfter) << c.mode << c.reversedBefore;
        EXPECT_DOUBLE_EQ(st.m_dCurrent, c.current) << c.mode << c.reversedBefore;
        EXPECT_EQ(st.m_nFrame, 0);
        EXPECT_EQ(st.m_pRecord, c.reversedAfter ? &Database.m_vCharaEffectRev[1] : &Database.m_vCharaEffect[1]);
    }
}

TEST_F(EffectRunTest, ScreenEffectStartTakesTheTableOfItsMode) {
    // The move record runs from (-5, 7) to (300, -40), so the counters show which table Start
    // picked.
    UseScrEffects({Effect<cEdScrEffect>(0, {}), Effect<cEdScrEffect>(1, {10, -5, 7, 300, -40})});
    struct Case {
        int mode, loop;
        int counterA, counterB, reversed;
    };
    // Backward, the move runs from the end point to the start point.
    const Case cases[] = {{0, 0, -5, 7, 0}, {1, 0, 300, -40, 1}, {2, 1, -5, 7, 0}};
    for (const Case& c : cases) {
        cScrEffectState st;
        // A nonzero frame before Start checks that Start resets it to 0.
        st.m_nFrame = 4;
        st.Start(1, c.mode, c.loop);
        EXPECT_EQ(st.m_nNumber, 1);
        EXPECT_EQ(st.m_nMode, c.mode);
        EXPECT_EQ(st.m_nLoop, c.loop);
        EXPECT_EQ(st.m_nReversed, c.reversed);
        EXPECT_EQ(st.m_nFrame, 0);
        EXPECT_EQ(st.m_nCounterA, c.counterA);
        EXPECT_EQ(st.m_nCounterB, c.counterB);
        // A screen state starts at 0 with step 1/6 in every mode, counting tenths.
        EXPECT_DOUBLE_EQ(st.m_dCurrent, 0.0);
        EXPECT_DOUBLE_EQ(st.m_dStep, 1.0 / 6.0);
        const cEdScrEffect& rec = *st.m_pRecord;
        EXPECT_EQ(rec.m_nParam[1], c.counterA);
        EXPECT_EQ(rec.m_nParam[2], c.counterB);
    }
}

TEST_F(EffectRunTest, ScreenEffectPassesCompareTheTruncatedValue) {
    UseScrEffects({
        Effect<cEdScrEffect>(0, {}),
        Effect<cEdScrEffect>(9, {1, 0, 12}),       // 0 to 12 by 2
        Effect<cEdScrEffect>(13, {1, 3, 0}),       // 3 to 0 by 0.5
        Effect<cEdScrEffect>(12, {1, 50, 50}),     // equal: one tenth of time
        Effect<cEdScrEffect>(1, {1, 0, 0, 64, 0}), // move: current counts tenths up to parameter 0
        Effect<cEdScrEffect>(9, {0, 0, 12}),       // run time 0 runs as 1 tenth
        Effect<cEdScrEffect>(11, {0, 640, 640}),   // equal values, run time 0: one tenth
    });
    // The dispatcher's arguments: the record's start and end values and the
    // state's step, or for the move 0, parameter 0 and the step.
    auto args = [](const cScrEffectState& st, double& a, double& b) {
        const cEdScrEffect& r = *st.m_pRecord;
        // The move is the one kind whose range comes from parameter 0 instead of parameters 1 and
        // 2.
        if (r.m_nKind == 1) {
            a = 0;
            b = r.m_nParam[0];
        } else {
            a = r.m_nParam[1];
            b = r.m_nParam[2];
        }
    };
    struct Case {
        const char* name;
        int number, mode, loop;
        int endsAt;
        std::vector<double> values;
    };
    // Record 1 rises from 0 to 12 in one tenth, 2 per frame, and ends at the seventh call. Record
    // 2 moves by 0.5, and its pass needs an eighth call, made at -0.5 going down or at 3.5 going
    // up, before it ends.
    const Case cases[] = {
        {"rising", 1, 0, 0, 7, {0, 2, 4, 6, 8, 10, 12}},
        {"backward", 1, 1, 0, 7, {12, 10, 8, 6, 4, 2, 0}},
        {"forward then backward", 1, 2, 0, 14, {0, 2, 4, 6, 8, 10, 12, 12, 10}},
        {"forward then backward, looping", 1, 2, 1, 0, {0, 2, 4, 6, 8, 10, 12, 12, 10, 8, 6, 4, 2, 0, 0, 2}},
        // -0.5 truncates to 0, which is not below the end value yet.
        {"falling ends below the end value", 2, 0, 0, 8, {3, 2.5, 2, 1.5, 1, 0.5, 0, -0.5}},
        {"rising ends past the end value", 2, 1, 0, 8, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}},
        {"equal values run one tenth", 3, 0, 0, 7, {50, 50, 50, 50, 50, 50, 50}},
        {"move over one tenth", 4, 0, 0, 12, {0}},
        {"run time 0", 5, 0, 0, 7, {0, 2, 4, 6, 8, 10, 12}},
        {"equal values, run time 0", 6, 0, 0, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cScrEffectState st;
        st.Start(c.number, c.mode, c.loop);
        int endedAt = 0;
        for (int call = 1; call <= 40 && !endedAt; ++call) {
            if (static_cast<std::size_t>(call) <= c.values.size()) {
                EXPECT_DOUBLE_EQ(st.m_dCurrent, c.values[static_cast<std::size_t>(call - 1)]) << "call " << call;
            }
            // The arguments are read again from the state's record on every call, as the
            // dispatcher would pass them.
            double a = 0, b = 0;
            args(st, a, b);
            if (st.Advance(a, b, st.m_dStep)) endedAt = call;
        }
        EXPECT_EQ(endedAt, c.endsAt);
    }
}

TEST_F(EffectRunTest, RunTimeZeroGivesFiniteSteps) {
    UseCharaEffects({Effect<cEdCharaEffect>(0, {}), Effect<cEdCharaEffect>(12, {0, 100, 5}),
                     Effect<cEdCharaEffect>(14, {-3, 9999})});
    // A run time of 0 is prepared as 1 tenth, so record 1 covers 95 units (100 down to 5) in 6
    // frames. The step is +95/6 in both tables, even though the forward pass falls.
    EXPECT_EQ(CharaEffectTableA[1].m_nDuration, 1);
    EXPECT_DOUBLE_EQ(CharaEffectTableA[1].m_dStep, 95.0 / 6.0);
    EXPECT_DOUBLE_EQ(CharaEffectTableB[1].m_dStep, 95.0 / 6.0);
    // Blinking with a negative run time counts up to 1, its duration.
    EXPECT_EQ(CharaEffectTableA[2].m_nDuration, 1);
    EXPECT_EQ(CharaEffectTableA[2].m_nEnd, 1);
    UseScrEffects({Effect<cEdScrEffect>(0, {}), Effect<cEdScrEffect>(10, {0, 640, 0, 8}),
                   Effect<cEdScrEffect>(13, {-1, 8, 8})});
    // Screen kind 10 spans 0 to 640 in 6 frames.
    EXPECT_DOUBLE_EQ(ScrEffectTableA[1].m_dStep, 640.0 / 6.0);
    // A negative run time on a timed record also becomes 1 tenth.
    EXPECT_EQ(ScrEffectTableA[2].m_nTimed, 1);
    EXPECT_EQ(ScrEffectTableA[2].m_nDuration, 1);
}
