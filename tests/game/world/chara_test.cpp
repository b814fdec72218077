/*
 * Tests copying of the animation queue, link removal on unlink and on destruction, the two-way
 * bookkeeping between characters and their shots, and cScrEffectState::Clear. Entry builds
 * distinct queue entries from sequence lengths and a seed. ExpectSameEntry compares entries field
 * by field and then by stepping copies, so the hidden tick state counts too. The fixture zeroes
 * the global StopFlag before each test and expects it still 0 after, so any error report fails the
 * test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "game/world/chara.h"
#include "game/world/effect_state.h"
#include "game/world/shot.h"

namespace {

// A queue entry with `lengths[i]` steps in sequence i, positioned and valued
// from `seed` so that entries differ.
cAnimeEntry Entry(std::vector<int> lengths, int seed) {
    AnimeSequenceTable table;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        AnimeSequence seq;
        // Frames start at seed and durations at 2, both rising per step, and the no-interrupt flag
        // alternates, so different seeds give different entries.
        for (int e = 0; e < lengths[s]; ++e) seq.push_back({seed + e, 2 + e, (seed + e) % 2});
        table.push_back(seq);
    }
    cAnimeEntry entry;
    entry.m_Anime.Build(table);
    // An empty table is left as built. Otherwise the last sequence is selected and stepped once,
    // so position and tick count differ from a fresh entry.
    if (!lengths.empty()) {
        entry.m_Anime.Set(static_cast<int>(lengths.size()) - 1, 1);
        entry.m_Anime.Step();
    }
    // Values are seed * 10 + i, so seed 3 gives 30, 31 and so on.
    for (int i = 0; i < cAnimeEntry::kValues; ++i) entry.m_nValue[i] = seed * 10 + i;
    return entry;
}

void ExpectSameEntry(const cAnimeEntry& got, const cAnimeEntry& want) {
    const AnimeSequenceTable& a = got.m_Anime.Sequences();
    const AnimeSequenceTable& b = want.m_Anime.Sequences();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t s = 0; s < a.size(); ++s) {
        ASSERT_EQ(a[s].size(), b[s].size()) << s;
        for (std::size_t e = 0; e < a[s].size(); ++e) {
            EXPECT_EQ(a[s][e].frame, b[s][e].frame);
            EXPECT_EQ(a[s][e].duration, b[s][e].duration);
            EXPECT_EQ(a[s][e].noInterrupt, b[s][e].noInterrupt);
        }
    }
    EXPECT_EQ(got.m_Anime.Sequence(), want.m_Anime.Sequence());
    EXPECT_EQ(got.m_Anime.Entry(), want.m_Anime.Entry());
    for (int i = 0; i < cAnimeEntry::kValues; ++i) EXPECT_EQ(got.m_nValue[i], want.m_nValue[i]);
    // The tick count shows in the steps that follow.
    cAnimeSeq x = got.m_Anime, y = want.m_Anime;
    // Stepping copies six times compares the tick state without changing the entries themselves.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(x.Step(), y.Step()) << i;
}

class CharaTest : public ::testing::Test {
protected:
    void SetUp() override { StopFlag = 0; }
    void TearDown() override { EXPECT_EQ(StopFlag.load(), 0); }
};

}  // namespace

// CopyTables must make the target queue match the source in length and content, whether the target
// starts shorter, longer or empty, and must return the target's own queue.
TEST_F(CharaTest, CopyTablesMakesTheQueueACopyOfTheSource) {
    struct Case {
        std::vector<std::vector<int>> source, target;  // sequence lengths per entry
    };
    const Case cases[] = {
        {{}, {{3}, {1, 1}}},
        {{{4, 1}, {2}, {}}, {{1}, {5, 5, 5}, {2}, {1}, {3}}},
        {{{4, 1}}, {{1, 1, 1, 7}}},
        {{{4, 1}}, {{}}},
        {{{2}, {3, 3}}, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cChara source, target;
        int seed = 1;
        for (const auto& lengths : cases[i].source) source.m_lAnimeQueue.push_back(Entry(lengths, seed++));
        // Target seeds start above 50, so none equals a source seed and any entry left uncopied
        // fails the comparison.
        for (const auto& lengths : cases[i].target) target.m_lAnimeQueue.push_back(Entry(lengths, 50 + seed++));
        // Address of the target's first node before the copy, for the reuse check below.
        const cAnimeEntry* first = target.m_lAnimeQueue.empty() ? nullptr : &target.m_lAnimeQueue.front();

        std::list<cAnimeEntry>& queue = target.CopyTables(source);
        EXPECT_EQ(&queue, &target.m_lAnimeQueue);
        ASSERT_EQ(queue.size(), source.m_lAnimeQueue.size()) << i;
        auto want = source.m_lAnimeQueue.begin();
        for (const cAnimeEntry& got : queue) {
            SCOPED_TRACE(i);
            ExpectSameEntry(got, *want++);
        }
        // Entries present stay where they were.
        if (first && !queue.empty()) {
            EXPECT_EQ(&queue.front(), first) << i;
        }
    }
}

TEST_F(CharaTest, UnlinkReferencesRemovesEveryLink) {
    cChara a, b, c, d, e;
    cShot shot, sword, foreign;
    a.SetTarget(0, &b);
    a.SetTarget(3, &b);
    c.SetParent(&b);
    b.SetTarget(1, &d);
    b.SetParent(&e);
    b.AddShot(&shot);
    b.AddShot(&sword);
    d.AddShot(&foreign);
    // Three pairs name b: a's slots 0 and 3 and c's parent pair.
    ASSERT_EQ(b.BackReferences().size(), 3u);

    b.UnlinkReferences();
    EXPECT_EQ(a.Target(0), nullptr);
    EXPECT_EQ(a.Target(3), nullptr);
    EXPECT_EQ(c.Parent(), nullptr);
    EXPECT_EQ(b.Target(1), nullptr);
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_TRUE(b.BackReferences().empty());
    EXPECT_TRUE(d.BackReferences().empty());
    EXPECT_TRUE(e.BackReferences().empty());
    EXPECT_EQ(shot.m_pShooter, nullptr);
    EXPECT_EQ(sword.m_pShooter, nullptr);
    EXPECT_TRUE(b.Shots().empty());
    EXPECT_EQ(foreign.m_pShooter, &d);

    // A destroyed character leaves no link behind either.
    {
        // Leaving the block runs gone's destructor, which must clear a's slot 0 and remove gone's
        // pair from d.
        cChara gone;
        a.SetTarget(0, &gone);
        gone.SetTarget(0, &d);
    }
    EXPECT_EQ(a.Target(0), nullptr);
    EXPECT_TRUE(d.BackReferences().empty());
}

TEST_F(CharaTest, ShotsAndShootersGoAwayInEitherOrder) {
    // Shots go first: each leaves its owner's list, the others stay.
    {
        auto owner = std::make_unique<cChara>();
        auto first = std::make_unique<cShot>();
        auto second = std::make_unique<cShot>();
        owner->AddShot(first.get());
        owner->AddShot(second.get());
        first.reset();
        ASSERT_EQ(owner->Shots().size(), 1u);
        EXPECT_EQ(owner->Shots().front(), second.get());
        second.reset();
        EXPECT_TRUE(owner->Shots().empty());
        owner.reset();  // must not touch the shots freed above
    }
    // The owner goes first: its shots lose their link and go away quietly.
    {
        auto owner = std::make_unique<cChara>();
        auto shot = std::make_unique<cShot>();
        owner->AddShot(shot.get());
        owner.reset();
        EXPECT_EQ(shot->m_pShooter, nullptr);
        shot.reset();
    }
    // A shot handed to another character is listed by that one only.
    {
        cChara a, b;
        auto shot = std::make_unique<cShot>();
        a.AddShot(shot.get());
        // Adding to b takes the shot out of a's list, and adding it twice keeps a single entry.
        b.AddShot(shot.get());
        b.AddShot(shot.get());
        EXPECT_TRUE(a.Shots().empty());
        ASSERT_EQ(b.Shots().size(), 1u);
        EXPECT_EQ(shot->m_pShooter, &b);
        shot.reset();
        EXPECT_TRUE(b.Shots().empty());
    }
}

// A copied shot takes its source's owner and is listed by it. Assigning another shot moves it to
// that shot's owner, and assigning a default shot leaves it unowned.
TEST_F(CharaTest, CopiedShotsAreListedByTheirOwner) {
    cChara a, b;
    cShot original;
    a.AddShot(&original);
    auto copy = std::make_unique<cShot>(original);
    EXPECT_EQ(copy->m_pShooter, &a);
    EXPECT_EQ(a.Shots().size(), 2u);

    cShot other;
    b.AddShot(&other);
    *copy = other;  // now owned by b
    EXPECT_EQ(copy->m_pShooter, &b);
    ASSERT_EQ(a.Shots().size(), 1u);
    EXPECT_EQ(a.Shots().front(), &original);
    EXPECT_EQ(b.Shots().size(), 2u);

    *copy = cShot();  // owned by none
    EXPECT_EQ(copy->m_pShooter, nullptr);
    EXPECT_EQ(b.Shots().size(), 1u);
    // Destroying the unowned copy leaves b's list at its one entry for other.
    copy.reset();
    EXPECT_EQ(b.Shots().size(), 1u);
    // The shots declared after the characters go first here.
}

// Clear resets number, record, loop, reversed and timed, and must leave mode, current position and
// duration as they were.
TEST_F(CharaTest, ClearStopsTheScreenEffectOnly) {
    cScrEffectState state;
    cEdScrEffect record;
    state.m_nNumber = 4;
    state.m_pRecord = &record;
    state.m_nMode = 2;
    state.m_nLoop = 1;
    state.m_nReversed = 1;
    state.m_nTimed = 1;
    state.m_dCurrent = 3.5;
    state.m_nDuration = 30;
    state.Clear();
    EXPECT_EQ(state.m_nNumber, 0);
    EXPECT_EQ(state.m_pRecord, nullptr);
    EXPECT_EQ(state.m_nLoop, 0);
    EXPECT_EQ(state.m_nReversed, 0);
    EXPECT_EQ(state.m_nTimed, 0);
    EXPECT_EQ(state.m_nMode, 2);
    EXPECT_EQ(state.m_dCurrent, 3.5);
    EXPECT_EQ(state.m_nDuration, 30);
}
