/*
 * Tests cPrjOption, the project options record: its defaults, the byte layout of a current save,
 * migration of older files whose inheritance flag lists were shorter, the backup timer, and
 * refusal of unreadable files. Defaults and inheritance flags are indexed first by context
 * (kCtxStage, kCtxCommonPlaced, kCtxStagePlaced) and then by type (block, character, item).
 * Expected files are built with testing_support::Bytes. Older layouts are either written by hand
 * or produced by Save after SetDataVersion has lowered the global data version. Load always runs
 * at the current version.
 */
#include "editor/model/prj_option.h"

#include "model_fixture.h"
#include "support/temp_dir.h"

using testing_support::Bytes;
using testing_support::TempDir;
using Flags = std::vector<std::uint8_t>;

namespace {

class PrjOptionTest : public ModelTest {
protected:
    // Some tests lower the global data version so that Save writes an older layout; restoring it
    // here keeps a failing test from leaving later tests at that version.
    void TearDown() override {
        SetDataVersion(kCurrentDataVersion, 1);
        ModelTest::TearDown();
    }
    TempDir dir;
};

// first, first + 1, ..., last
Flags Span(int first, int last) {
    Flags f;
    // Each value is narrowed to a byte, so the spans used here stay below 256 to remain distinct.
    for (int v = first; v <= last; ++v) f.push_back(static_cast<std::uint8_t>(v));
    return f;
}

// Joins lists in order; the tests use it to build expected flag vectors around the flags that
// migration inserts.
Flags Cat(std::initializer_list<Flags> parts) {
    Flags f;
    for (const Flags& p : parts) f.insert(f.end(), p.begin(), p.end());
    return f;
}

// A flag list as the option file holds it: a 32-bit count followed by one byte per flag.
void PutFlags(Bytes& b, const Flags& f) {
    b.I32(static_cast<std::int32_t>(f.size()));
    for (auto x : f) b.U8(x);
}

}  // namespace

TEST_F(PrjOptionTest, NewRecordDefaults) {
    cPrjOption o;
    // A new record's default kind for every type equals its context's index: 0, 1 and 2.
    const std::int32_t kinds[3][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    for (int c = 0; c < 3; ++c)
        for (int t = 0; t < 3; ++t) EXPECT_EQ(o.m_nDefKind[c][t], kinds[c][t]);
    EXPECT_EQ(o.m_bbDefInherit[kCtxStage][kInheritBlock], Flags(11, 0));
    EXPECT_EQ(o.m_bbDefInherit[kCtxStage][kInheritChara], Flags(37, 0));
    EXPECT_EQ(o.m_bbDefInherit[kCtxStage][kInheritItem], Flags(13, 0));
    // In both placed contexts nearly every group inherits. For blocks and items only index 1 does
    // not; for characters indices 4, 5, 33 and 35 do not.
    const Flags block = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const Flags chara = {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1};
    const Flags item = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int ctx : {kCtxCommonPlaced, kCtxStagePlaced}) {
        EXPECT_EQ(o.m_bbDefInherit[ctx][kInheritBlock], block);
        EXPECT_EQ(o.m_bbDefInherit[ctx][kInheritChara], chara);
        EXPECT_EQ(o.m_bbDefInherit[ctx][kInheritItem], item);
    }
    EXPECT_EQ(o.m_DefBlock.m_nGraphicNo, 1);
    EXPECT_EQ(o.m_DefChara.m_nGraphicNo, 1);
    EXPECT_EQ(o.m_DefItem.m_nGraphicNo, 1);
    EXPECT_EQ(o.m_nAutoGamePath, 1);
    EXPECT_EQ(o.m_nOldStage, 2);
    EXPECT_EQ(o.m_nBackupOnStart, 1);
    EXPECT_EQ(o.m_nBackupInterval, 0);
    EXPECT_STREQ(OldStageHandlingNames[1], "旧バージョンのステージファイルをそのまま残す");
    EXPECT_STREQ(OldStageHandlingNames[3], "");
}

TEST_F(PrjOptionTest, CurrentFileRoundTripsAndKeepsTheGamePath) {
    cPrjOption o;
    o.m_strGamePath = "C:\\Games\\x.exe --flag \"y\"";
    o.m_nAutoGamePath = 0;
    o.m_nDefKind[kCtxStage][kInheritItem] = 1;
    o.m_nOldStage = 1;
    o.m_nBackupInterval = 12;
    o.m_nLastBackup = 28000000;
    o.m_bbDefInherit[kCtxStagePlaced][kInheritBlock] = {0, 0, 0};
    ASSERT_EQ(o.Save("PrjOption.dat"), 1);
    const auto bytes = testing_support::ReadBytes("PrjOption.dat");

    Bytes head;
    // The header holds the version 921 and a 14, then the 3x3 kinds by context: 0,0,1 for stage,
    // because the stage item kind was set to 1, then 1,1,1 and 2,2,2.
    head.I32(921).I32(14).I32(0).I32(0).I32(1).I32(1).I32(1).I32(1).I32(2).I32(2).I32(2);
    // After the kinds come the auto game path flag 0, the old-stage handling 1, backup on start 1,
    // interval 12 and last backup 28000000. A count of 1 follows, then the path, which is stored
    // unchanged with its spaces, quotes and backslashes.
    head.I32(0).I32(1).I32(1).I32(12).I32(28000000).I32(1).Str("C:\\Games\\x.exe --flag \"y\"");
    // The bytes between this header and the tail are not checked here.
    ASSERT_GT(bytes.size(), head.data.size());
    EXPECT_EQ(Flags(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.data.size())), head.data);

    // The file ends with nine flag lists in context-major order. The stage-placed block list was
    // set to 3 flags and is written at that short length.
    Bytes tail;
    PutFlags(tail, Flags(11, 0));
    PutFlags(tail, Flags(37, 0));
    PutFlags(tail, Flags(13, 0));
    PutFlags(tail, o.m_bbDefInherit[1][0]);
    PutFlags(tail, o.m_bbDefInherit[1][1]);
    PutFlags(tail, o.m_bbDefInherit[1][2]);
    PutFlags(tail, {0, 0, 0});
    PutFlags(tail, o.m_bbDefInherit[2][1]);
    PutFlags(tail, o.m_bbDefInherit[2][2]);
    EXPECT_EQ(Flags(bytes.end() - static_cast<std::ptrdiff_t>(tail.data.size()), bytes.end()), tail.data);

    cPrjOption back;
    ASSERT_EQ(back.Load("PrjOption.dat"), 1);
    EXPECT_EQ(back.m_strGamePath, "C:\\Games\\x.exe --flag \"y\"");
    EXPECT_EQ(back.m_nOldStage, 1);
    EXPECT_EQ(back.m_nLastBackup, 28000000);
    // A short flag list is read padded to the type's groups, and written so.
    EXPECT_EQ(back.m_bbDefInherit[kCtxStagePlaced][kInheritBlock], Flags(11, 0));
    EXPECT_EQ(back.m_DefBlock.m_bbInherit, Flags(11, 0));
    ASSERT_EQ(back.Save("again.dat"), 1);
    // The same file but for its last three lists, of which the first is now
    // 11 flags long.
    const auto lastThree = static_cast<std::ptrdiff_t>((4 + 3) + (4 + o.m_bbDefInherit[2][1].size()) +
                                                       (4 + o.m_bbDefInherit[2][2].size()));
    Flags padded(bytes.begin(), bytes.end() - lastThree);
    Bytes lists;
    PutFlags(lists, Flags(11, 0));
    PutFlags(lists, o.m_bbDefInherit[2][1]);
    PutFlags(lists, o.m_bbDefInherit[2][2]);
    padded.insert(padded.end(), lists.data.begin(), lists.data.end());
    EXPECT_EQ(testing_support::ReadBytes("again.dat"), padded);

    // The default records never inherit, whatever the file holds.
    o.m_DefBlock.m_bbInherit.assign(11, 1);
    o.m_DefChara.m_bbInherit.assign(37, 1);
    o.m_DefItem.m_bbInherit.assign(13, 1);
    ASSERT_EQ(o.Save("inherit.dat"), 1);
    ASSERT_EQ(back.Load("inherit.dat"), 1);
    EXPECT_EQ(back.m_DefBlock.m_bbInherit, Flags(11, 0));
    EXPECT_EQ(back.m_DefChara.m_bbInherit, Flags(37, 0));
    EXPECT_EQ(back.m_DefItem.m_bbInherit, Flags(13, 0));
}

TEST_F(PrjOptionTest, Version80FileGoesThroughEveryVectorMigration) {
    const Flags chara = Span(100, 129);
    Bytes b;
    // Version 80 layout: the version, 11 and an obsolete number, nine kinds, the auto-detect flag,
    // four strings ending with the game path, eleven rows of seven ints, and then 3x3 flag lists
    // of old lengths 9, 30 and 10.
    b.I32(80);
    b.I32(11).I32(7);                                   // obsolete number
    for (int k : {1, 0, 1, 0, 0, 0, 2, 0, 2}) b.I32(k);  // kinds
    b.I32(0);                                           // auto-detect
    b.I32(4).Str("a").Str("b").Str("c").Str("game.exe");
    for (int i = 0; i < 11; ++i) b.I32(5).I32(1).I32(2).I32(3).I32(4).I32(5).I32(0);
    for (int ctx = 0; ctx < 3; ++ctx) {
        PutFlags(b, Span(50, 58));
        PutFlags(b, chara);
        PutFlags(b, Span(70, 79));
    }
    testing_support::WriteBytes("p80.dat", b.data);
    cPrjOption o;
    ASSERT_EQ(o.Load("p80.dat"), 1);
    EXPECT_EQ(o.m_strGamePath, "game.exe");
    // The file's auto-detect value of 0 is kept; it does not fall back to the default of 1.
    EXPECT_EQ(o.m_nAutoGamePath, 0);
    EXPECT_EQ(o.m_nDefKind[0][0], 1);
    EXPECT_EQ(o.m_nDefKind[0][2], 1);
    EXPECT_EQ(o.m_nDefKind[1][0], 0);
    EXPECT_EQ(o.m_nDefKind[2][1], 0);
    // A version 80 file loads with old-stage handling 0, not the new-record default of 2.
    EXPECT_EQ(o.m_nOldStage, 0);
    // Each migration step inserts one flag per new group: 0 in the stage context and 1 in both
    // placed contexts. Lists are then zero-padded to full length: blocks 9+1+1=11, items
    // 10+1+2=13, characters 30+5+2=37.
    const std::uint8_t inserted[3] = {0, 1, 1};
    for (int ctx = 0; ctx < 3; ++ctx) {
        const Flags x = {inserted[ctx]};
        SCOPED_TRACE(ctx);
        EXPECT_EQ(o.m_bbDefInherit[ctx][kInheritBlock], Cat({Span(50, 54), x, Span(55, 58), {0}}));
        EXPECT_EQ(o.m_bbDefInherit[ctx][kInheritItem], Cat({Span(70, 76), x, Span(77, 79), {0, 0}}));
        EXPECT_EQ(o.m_bbDefInherit[ctx][kInheritChara],
                  Cat({Span(100, 102), x, Span(103, 113), x, Span(114, 118), x, Span(119, 121), x, Span(122, 124), x,
                       Span(125, 129), {0, 0}}));
    }
}

TEST_F(PrjOptionTest, Version60KeepsThePlacingDefaultsOfTheCommonPaletteAndMigratesThem) {
    Bytes b;
    // Version 60 holds only two contexts: six kinds, and flag lists of lengths 10, 37 and 12
    // filled with 3s. They load into the stage and stage-placed contexts. The common-placed
    // context keeps its own defaults and goes through the same migration, which is why its
    // character list differs from the new-record one.
    b.I32(60);
    b.I32(8).I32(0);
    for (int k : {1, 1, 1, 0, 0, 0}) b.I32(k);
    b.I32(1);
    b.I32(4).Str("").Str("").Str("").Str("");
    for (int ctx = 0; ctx < 2; ++ctx) {
        PutFlags(b, Flags(10, 3));
        PutFlags(b, Flags(37, 3));
        PutFlags(b, Flags(12, 3));
    }
    testing_support::WriteBytes("p60.dat", b.data);
    cPrjOption o;
    ASSERT_EQ(o.Load("p60.dat"), 1);
    EXPECT_EQ(o.m_nDefKind[kCtxStage][0], 1);
    EXPECT_EQ(o.m_nDefKind[kCtxCommonPlaced][0], 1);
    EXPECT_EQ(o.m_nDefKind[kCtxCommonPlaced][2], 1);
    EXPECT_EQ(o.m_nDefKind[kCtxStagePlaced][1], 0);
    const Flags chara = {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(o.m_bbDefInherit[kCtxCommonPlaced][kInheritChara], chara);
    EXPECT_EQ(o.m_bbDefInherit[kCtxCommonPlaced][kInheritBlock], Flags({1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(o.m_bbDefInherit[kCtxCommonPlaced][kInheritItem], Flags({1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The 10 block flags get a 1 inserted at index 5, as the placed contexts do; the 12 item flags
    // of the stage context get a 0 inserted at index 7.
    EXPECT_EQ(o.m_bbDefInherit[kCtxStagePlaced][kInheritBlock], Flags({3, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3}));
    EXPECT_EQ(o.m_bbDefInherit[kCtxStage][kInheritItem], Flags({3, 3, 3, 3, 3, 3, 3, 0, 3, 3, 3, 3, 3}));
}

// Files of later versions, written in their own layout, with the character
// vectors 100..136; each row lists the groups inserted (0 / 1 / 1).
TEST_F(PrjOptionTest, LaterVersionsInsertOnlyTheirGroups) {
    struct Row {
        std::uint32_t version;
        std::int32_t oldStage;
        std::vector<Flags> pieces;  // x marks the inserted value
    };
    // The marker 255 lies outside 100..136, so it cannot be confused with a written value.
    const Flags x = {255};
    // Every row adds up to 37 values because the list is cut back to 37 after the inserts. For
    // version 209, 100..120, one inserted flag and 121..135 give 37 values, so the written 136
    // falls off. For version 100, four inserts push out 133..136.
    const Row rows[] = {
        {100, 0, {Span(100, 102), x, Span(103, 119), x, Span(120, 122), x, Span(123, 125), x, Span(126, 132)}},
        {141, 0, {Span(100, 120), x, Span(121, 123), x, Span(124, 126), x, Span(127, 133)}},
        {142, 1, {Span(100, 120), x, Span(121, 123), x, Span(124, 126), x, Span(127, 133)}},
        {200, 1, {Span(100, 120), x, Span(121, 123), x, Span(124, 134)}},
        {209, 1, {Span(100, 120), x, Span(121, 135)}},
        {210, 1, {Span(100, 136)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        cPrjOption o;
        o.m_nOldStage = 1;
        // Every context starts with the full list 100..136, so the loaded list shows exactly where
        // flags were inserted.
        for (auto& ctx : o.m_bbDefInherit) ctx[kInheritChara] = Span(100, 136);
        // Save writes the layout of the version set here.
        SetDataVersion(row.version, 1);
        if (row.version < 130) {
            // Hand-made: no default records before 120, window placements until 130.
            Bytes b;
            b.I32(static_cast<std::int32_t>(row.version));
            // The same header shape as the version 80 file: 11 and a zero, then nine kinds, the
            // auto flag and four empty strings.
            b.I32(11).I32(0);
            for (int k = 0; k < 9; ++k) b.I32(0);
            b.I32(1);
            b.I32(4).Str("").Str("").Str("").Str("");
            for (int i = 0; i < 11; ++i) b.I32(5).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
            for (auto& ctx : o.m_bbDefInherit)
                for (auto& f : ctx) PutFlags(b, f);
            testing_support::WriteBytes("p.dat", b.data);
        } else {
            ASSERT_EQ(o.Save("p.dat"), 1);
        }
        // The current version is restored before loading, so the file is read as the current
        // program would read it.
        SetDataVersion(kCurrentDataVersion, 1);
        cPrjOption back;
        // The load must set old-stage handling itself. Files from 142 on keep the saved 1, while
        // older ones give 0 whatever they held.
        back.m_nOldStage = 2;
        ASSERT_EQ(back.Load("p.dat"), 1);
        EXPECT_EQ(back.m_nOldStage, row.oldStage);
        // The value each inserted flag takes in each context.
        const std::uint8_t value[3] = {0, 1, 1};
        for (int ctx = 0; ctx < 3; ++ctx) {
            Flags want;
            for (const Flags& p : row.pieces) {
                if (p == x) want.push_back(value[ctx]);
                else want.insert(want.end(), p.begin(), p.end());
            }
            EXPECT_EQ(back.m_bbDefInherit[ctx][kInheritChara], want) << "context " << ctx;
        }
    }
}

// Times are in minutes and the interval is in hours. A turn is due when backup on start is set and
// either the interval is 0, the clock is behind the last backup, or at least interval*60 minutes
// have passed: 100 + 3*60 = 280 is due, 279 is not. A due turn stores now as the last backup. In
// the last row, last plus 999*60 would pass the 32-bit maximum; the row expects no turn rather
// than a wrapped sum.
TEST_F(PrjOptionTest, BackupTiming) {
    struct Case {
        std::int32_t onStart, interval, last, now;
        bool due;
    } cases[] = {
        {1, 3, 100, 250, false},
        {1, 3, 100, 280, true},
        {1, 3, 100, 279, false},
        {1, 3, 100, 50, true},  // the clock is behind the last backup
        {1, 0, 100, 100, true},
        {1, 0, 0, 0, true},
        {0, 0, 100, 500, false},
        {1, 999, 2147483000, 2147483600, false},  // no overflow near the top
    };
    for (const Case& c : cases) {
        cPrjOption o;
        o.m_nBackupOnStart = c.onStart;
        o.m_nBackupInterval = c.interval;
        o.m_nLastBackup = c.last;
        EXPECT_EQ(o.TakeBackupTurn(c.now), c.due) << c.now;
        // The last backup time changes only when a turn is taken.
        EXPECT_EQ(o.m_nLastBackup, c.due ? c.now : c.last);
    }
}

TEST_F(PrjOptionTest, BackupClockDoesNotRestartWithTheMachine) {
    // Minutes since 1970: well past 2020-01-01 (26297280).
    EXPECT_GT(BackupClockMinutes(), 26297280);
}

TEST_F(PrjOptionTest, TooNewOrDamagedFileFailsTheLoad) {
    // 922 is one above the version 921 that Save writes, so the file counts as too new. The short
    // file stops after three ints.
    testing_support::WriteBytes("new.dat", Bytes().I32(922).data);
    testing_support::WriteBytes("short.dat", Bytes().I32(921).I32(14).I32(0).data);
    cPrjOption o;
    EXPECT_EQ(o.Load("new.dat"), 0);
    EXPECT_EQ(o.Load("short.dat"), 0);
    EXPECT_EQ(o.Load("missing.dat"), 0);
}
