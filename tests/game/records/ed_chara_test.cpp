/*
 * Checks cEdChara's record through WriteAs, ReadFrom and RoundTrip of DefinitionTest: field
 * registration per file version, inserted inheritance flag groups and value migrations for old
 * files, and validation tied to control type, database table sizes and flows. It also covers deep
 * copies, Clear, inherited flows and clone offsets. Several tests set the global GamePlayerFlag
 * and TestPlayFlag, which reading and validation consult, and put them back to 0 so later tests
 * start from the editor state. Writing validates the source in place, so some checks look at the
 * object after WriteAs.
 */
#include "game/records/ed_chara.h"

#include "definition_fixture.h"
#include "engine/core/app_flags.h"

namespace {

class CharaTest : public DefinitionTest {};

// Sums count times size over the registered fields for any version; RegisterFields runs first
// because Fields() reports the last registration, as the size checks after Bytes(0) and Bytes(209)
// show.
struct FieldProbe : cEdChara {
    std::size_t Bytes(std::uint32_t version) {
        RegisterFields(version);
        std::size_t n = 0;
        for (const auto& f : Fields()) n += static_cast<std::size_t>(f.count * f.size);
        return n;
    }
};

TEST_F(CharaTest, FieldsPerVersion) {
    FieldProbe p;
    EXPECT_EQ(p.Bytes(921), 82u);
    EXPECT_EQ(p.Fields().size(), 53u);
    EXPECT_EQ(p.Strings().size(), 1u);
    p.Bytes(0);
    EXPECT_EQ(p.Fields().size(), 47u);
    p.Bytes(209);
    EXPECT_EQ(p.Fields().size(), 51u);
}

// Each case gives the flag count an old version stores and the positions where reading inserts a
// 1, in migration order; version 210 already stores all 37.
TEST_F(CharaTest, OldFilesGainTheLaterInheritanceGroups) {
    struct Case {
        std::uint32_t version;
        std::size_t stored;
        std::vector<int> inserted;  // in the order the migrations insert
    } cases[] = {
        {209, 36, {21}},
        {200, 35, {24, 21}},
        {167, 34, {27, 24, 21}},
        {210, 37, {}},
    };
    for (const Case& c : cases) {
        cEdChara ch;
        ch.m_bbInherit.resize(c.stored);
        // Flags at multiples of three stay 0 and the others hold their index, so a shift by one
        // position changes the compared vector.
        for (std::size_t i = 0; i < c.stored; ++i) ch.m_bbInherit[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i);
        std::vector<std::uint8_t> expect = ch.m_bbInherit;
        // The expected list pads to 37 with zeros, then each insertion shifts the tail right and
        // drops the last entry. For 209: 36 stored flags plus one pad, a 1 goes in at 21, old
        // flags 21 to 35 move to 22 to 36 and the pad is dropped.
        expect.resize(37, 0);
        for (int at : c.inserted) {
            expect.insert(expect.begin() + at, 1);
            expect.pop_back();
        }
        EXPECT_EQ(RoundTrip(ch, c.version).m_bbInherit, expect) << c.version;
    }
}

// Each row gives the values written and those read back after the reader preset hit area 1, start
// and death mode 2, defence 99, scroll sync 1 and invincible effect 4. Examples: a stored hit area
// 2 reads as 3 at 205 but stays 2 at 206; invincible effect reads as 1 below 285; start mode reads
// as 0 at 195 and 167; defence reads as 0 at 167; scroll sync reads as 0 up to 206 and is kept
// from 284.
TEST_F(CharaTest, MigrationsOfOlderVersions) {
    struct Case {
        std::uint32_t version;
        std::int8_t hitArea, invEffect, startMode;
        std::int32_t defence;
        std::int8_t scrollSync;
        std::int8_t readHitArea, readInvEffect, readStartMode;
        std::int32_t readDefence;
        std::int8_t readScrollSync;
    } cases[] = {
        {205, 2, 4, 2, 50, 1, 3, 1, 2, 50, 0},
        {206, 2, 4, 2, 50, 1, 2, 1, 2, 50, 0},
        {284, 3, 4, 2, 50, 1, 3, 1, 2, 50, 1},
        {285, 3, 4, 2, 50, 1, 3, 4, 2, 50, 1},
        {200, 2, 4, 2, 50, 1, 0, 1, 2, 50, 0},
        {195, 2, 4, 2, 50, 1, 0, 1, 0, 50, 0},
        {167, 2, 4, 2, 50, 1, 0, 1, 0, 0, 0},
        {921, 1, 0, 1, 7, 1, 1, 0, 1, 7, 1},
    };
    for (const Case& c : cases) {
        cEdChara ch;
        ch.m_cBodyHitArea = c.hitArea;
        ch.m_cInvincibleEffect = c.invEffect;
        ch.m_cStartEffectMode = c.startMode;
        ch.m_cDeathEffectMode = c.startMode;
        ch.m_nDefence = c.defence;
        ch.m_cScrollSync = c.scrollSync;
        std::vector<std::uint8_t> bytes = WriteAs(ch, c.version);
        // Fields the old version does not store keep what the reader held.
        cEdChara r;
        r.m_cBodyHitArea = 1;
        r.m_cStartEffectMode = 2;
        r.m_cDeathEffectMode = 2;
        r.m_nDefence = 99;
        r.m_cScrollSync = 1;
        r.m_cInvincibleEffect = 4;
        ASSERT_TRUE(ReadFrom(r, bytes));
        EXPECT_EQ(r.m_cBodyHitArea, c.readHitArea) << c.version;
        EXPECT_EQ(r.m_cInvincibleEffect, c.readInvEffect) << c.version;
        EXPECT_EQ(r.m_cStartEffectMode, c.readStartMode) << c.version;
        EXPECT_EQ(r.m_cDeathEffectMode, c.readStartMode) << c.version;
        EXPECT_EQ(r.m_nDefence, c.readDefence) << c.version;
        EXPECT_EQ(r.m_cScrollSync, c.readScrollSync) << c.version;
        // Written back in the current layout, it reads the same again.
        cEdChara again = RoundTrip(r, 921);
        EXPECT_EQ(WriteAs(again, 921), WriteAs(r, 921));
    }
}

TEST_F(CharaTest, PlayerDefinitionsHaveNoClonesAndAreNoBlocks) {
    // With control 0 validation zeroes clones and the block flag and lifts scale 0 to 1; control 1
    // keeps clones 5 and block 1, and carried item -1 is left as is.
    cEdChara ch;
    ch.m_cControl = 0;
    ch.m_cClones = 5;
    ch.m_cBlock = 1;
    ch.m_cScale = 0;
    ch.m_nCarriedItem = -1;
    cEdChara r = RoundTrip(ch, 921);
    EXPECT_EQ(r.m_cClones, 0);
    EXPECT_EQ(r.m_cBlock, 0);
    EXPECT_EQ(r.m_cScale, 1);
    EXPECT_EQ(r.m_nCarriedItem, -1);

    ch.m_cControl = 1;
    ch.m_cClones = 5;
    ch.m_cBlock = 1;
    r = RoundTrip(ch, 921);
    EXPECT_EQ(r.m_cClones, 5);
    EXPECT_EQ(r.m_cBlock, 1);
}

TEST_F(CharaTest, DatabaseReferencesBeyondTheirTablesAreRepaired) {
    // Each reference sits at or just past its table's end: bitmap 3 of three becomes 1, anime set
    // 2 of two becomes 0, a start effect of 3 stays, a death effect of 4 becomes 0 and a negative
    // body effect becomes 0.
    Database.m_vCharaExcBmp.resize(3);
    Database.m_vAnimeSet.resize(2);
    Database.m_vCharaEffect.resize(4);
    Database.m_vEffect.resize(5);
    cEdChara ch;
    ch.m_cGraphicSrc = 4;
    ch.m_nGraphicNo = 3;
    ch.m_nAnimeSet = 2;
    ch.m_nStartEffect = 3;
    ch.m_nDeathEffect = 4;
    ch.m_nBodyEffect = -2;
    ch.Validate();
    EXPECT_EQ(ch.m_nGraphicNo, 1);
    EXPECT_EQ(ch.m_nAnimeSet, 0);
    EXPECT_EQ(ch.m_nStartEffect, 3);
    EXPECT_EQ(ch.m_nDeathEffect, 0);
    EXPECT_EQ(ch.m_nBodyEffect, 0);
    // Graphic numbers of other sources are not bitmap indices.
    ch.m_cGraphicSrc = 1;
    ch.m_nGraphicNo = 30;
    ch.Validate();
    EXPECT_EQ(ch.m_nGraphicNo, 30);
}

// Builds a flow with one command of kind 1, enough for validation to keep it as non-empty;
// testOnly sets the test-play-only mark.
cEdFlow WaitFlow(std::int8_t id, std::int8_t testOnly = 0) {
    cEdFlow flow;
    flow.m_cFlowId = id;
    flow.m_cTestPlayOnly = testOnly;
    flow.m_vCmd.resize(1);
    flow.m_vCmd[0].m_cCmdKind = 1;
    return flow;
}

TEST_F(CharaTest, EmptyFlowsDisappearAndTestPlayFlowsOnlyInTheGamePlayer) {
    cEdChara ch;
    // The default-constructed flow has no commands and is dropped by validation, leaving three
    // flows, one of them test-play only.
    ch.m_vFlow = {WaitFlow(1), cEdFlow(), WaitFlow(2, 1), WaitFlow(0)};
    std::vector<std::uint8_t> bytes = WriteAs(ch, 921);
    ASSERT_EQ(ch.m_vFlow.size(), 3u);  // validated before writing

    struct Case {
        int gamePlayer, testPlay;
        std::size_t flows;
    } cases[] = {{0, 0, 3}, {1, 0, 2}, {1, 1, 3}};
    for (const Case& c : cases) {
        GamePlayerFlag = c.gamePlayer;
        TestPlayFlag = c.testPlay;
        cEdChara r;
        ASSERT_TRUE(ReadFrom(r, bytes));
        EXPECT_EQ(r.m_vFlow.size(), c.flows) << c.gamePlayer << c.testPlay;
        // The last flow, WaitFlow(0), survives in every case and keeps its one command.
        EXPECT_EQ(r.m_vFlow.back().m_vCmd.size(), 1u);
    }
    GamePlayerFlag = 0;
    TestPlayFlag = 0;
}

TEST_F(CharaTest, AFlowWithOnlyAMemoStaysInTheEditor) {
    cEdFlow memoOnly;
    memoOnly.m_sMemo = "note";
    struct Case {
        const char* what;
        int gamePlayer;
        std::string memo;
        std::size_t flows;
    };
    // A flow with no commands but a memo is kept by the editor; with an empty memo, or in the game
    // player, it is discarded and one flow remains.
    const Case cases[] = {
        {"editor, memo", 0, "note", 2},
        {"editor, empty memo", 0, "", 1},
        {"game player, memo", 1, "note", 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        GamePlayerFlag = t.gamePlayer;
        cEdChara ch;
        cEdFlow flow;
        flow.m_sMemo = t.memo;
        ch.m_vFlow = {flow, WaitFlow(1)};
        ch.Validate();
        ASSERT_EQ(ch.m_vFlow.size(), t.flows);
        EXPECT_EQ(ch.m_vFlow.back().m_cFlowId, 1);
        if (t.flows == 2) {
            EXPECT_EQ(ch.m_vFlow[0].m_sMemo, "note");
        }
    }
    GamePlayerFlag = 0;

    // Written by the editor, the flow is in the file.
    cEdChara ch;
    ch.m_vFlow = {memoOnly};
    cEdChara r = RoundTrip(ch, 921);
    ASSERT_EQ(r.m_vFlow.size(), 1u);
    EXPECT_EQ(r.m_vFlow[0].m_sMemo, "note");
}

TEST_F(CharaTest, ClearLeavesAnEmptyComputerCharacter) {
    cEdChara ch;
    ch.m_nGraphicNo = 12;
    ch.m_cControl = 0;
    ch.m_nHP = 1;
    ch.m_cInheritPalette = 1;
    ch.m_bbInherit.assign(37, 1);
    ch.Clear();
    EXPECT_EQ(ch.m_nGraphicNo, 0);
    EXPECT_EQ(ch.m_cControl, 1);
    EXPECT_EQ(ch.m_nHP, 10);
    EXPECT_EQ(ch.m_cFixedFacing, 1);
    EXPECT_EQ(ch.m_cInheritPalette, 0);
    EXPECT_EQ(ch.m_bbInherit, std::vector<std::uint8_t>(37, 0));
}

TEST_F(CharaTest, CopiesWriteTheSameBytes) {
    cEdChara ch;
    ch.m_strName = "c";
    ch.m_nCarriedItem = 4;
    ch.m_vFlow = {WaitFlow(1), WaitFlow(3)};
    ch.m_vCond.resize(1);
    ch.m_bbInherit[30] = 1;
    cEdChara copy(ch);
    cEdChara assigned;
    assigned = ch;
    std::vector<std::uint8_t> bytes = WriteAs(ch, 921);
    EXPECT_EQ(WriteAs(copy, 921), bytes);
    EXPECT_EQ(WriteAs(assigned, 921), bytes);
    // Assigning the object to itself through a const reference must leave the bytes unchanged.
    const cEdChara& itself = assigned;
    assigned = itself;
    EXPECT_EQ(WriteAs(assigned, 921), bytes);
}

TEST_F(CharaTest, InheritedFlowsAreCopiesOfTheirOwn) {
    CommonPalette.m_vChara.resize(2);
    CommonPalette.m_vChara[1].m_vFlow = {WaitFlow(5)};
    CommonPalette.m_vChara[1].m_vCond.resize(2);
    // Flags 36 and 4, with palette 1 entry 1, make ApplyInherit take the source's flow list and
    // its two conditions.
    cEdChara ch;
    ch.m_cInheritPalette = 1;
    ch.m_nInheritNo = 1;
    ch.m_bbInherit[36] = 1;
    ch.m_bbInherit[4] = 1;
    ch.ApplyInherit();
    ASSERT_EQ(ch.m_vFlow.size(), 1u);
    EXPECT_EQ(ch.m_vCond.size(), 2u);
    // Changing the copy's command time and flow id leaves the palette entry at 0 and 5, so the
    // commands were copied, not shared.
    ch.m_vFlow[0].m_vCmd[0].m_nTime = 30;
    ch.m_vFlow[0].m_cFlowId = 9;
    EXPECT_EQ(CommonPalette.m_vChara[1].m_vFlow[0].m_vCmd[0].m_nTime, 0);
    EXPECT_EQ(CommonPalette.m_vChara[1].m_vFlow[0].m_cFlowId, 5);
}

TEST_F(CharaTest, CloneOffsetsFlipWhenFacingRight) {
    // Offset 10 plus 3 clones at 4 each gives 22; with FlipX and a second argument of 1 the sign
    // turns to -22, with 0 it stays 22. Y gives -3 + 3*2 = 3 and changes sign only once FlipY is
    // set.
    cEdChara ch;
    ch.m_nOffsetX = 10;
    ch.m_nOffsetXPerClone = 4;
    ch.m_cFlipX = 1;
    ch.m_nOffsetY = -3;
    ch.m_nOffsetYPerClone = 2;
    EXPECT_EQ(ch.ScaledX(3, 1), -22);
    EXPECT_EQ(ch.ScaledX(3, 0), 22);
    EXPECT_EQ(ch.ScaledY(3, 1), 3);  // no flip for Y
    ch.m_cFlipY = 1;
    EXPECT_EQ(ch.ScaledY(3, 1), -3);
}

}  // namespace
