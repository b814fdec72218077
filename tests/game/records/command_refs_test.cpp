/*
 * Checks how cEdCmd keeps its references into the game's tables in range. It covers Validate on
 * single commands, the read path at version 921, ValidateRefs through carried flows, and which
 * carried flows survive a read under the game-player and test-play flags. UseRefs from the fixture
 * sets the table sizes, palette sizes and sword position times for each test. One test instead
 * edits the global Database and restores it afterwards. The flags and the flow system data are
 * globals, so the last test clears the system data pointer when it is done.
 */
#include "game/records/command.h"

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "game/records/database.h"
#include "game/records/flow.h"
#include "game/records/system_data.h"

#include "command_fixture.h"

using namespace command_test;
using records_test::ReadRecordBytes;
using records_test::StoredAs;
using records_test::WriteRecordBytes;
using testing_support::Bytes;

TEST_F(CommandTest, ValidationClampsDatabaseReferences) {
    // Sizes used below: three animations, four sounds, two effects, five character bitmaps, two
    // animation sets, three Bgm entries and two sword types. The last argument lists the position
    // times of the two sword types.
    UseRefs({{DbTable::Anime, 3}, {DbTable::Sound, 4}, {DbTable::Effect, 2}, {DbTable::CharaBitmap, 5},
             {DbTable::AnimeSet, 2}, {DbTable::Bgm, 3}, {DbTable::SwordType, 2}},
            {}, {}, {{100, 200}, {5000, 4000, 3000, -2000, 0x10010}});
    struct Case {
        const char* what;
        cEdCmd cmd;
        Params expected;
    };
    // Out-of-range effect, sound and Bgm numbers come back as 1, while an animation set goes to 0.
    // A kind-26 graphic number is checked against the five bitmaps only when its source is 4. Each
    // command is also resized, kind 29 to nine parameters and kind 39 to two; that drops the 7 but
    // leaves -5 and 1000 untouched.
    const Case cases[] = {
        {"effect beyond the table", Cmd(29, {2, 1}), {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"effect in the table", Cmd(29, {1}), {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative sound", Cmd(35, {-1}), {1}},
        {"music beyond the table", Cmd(21, {3, 0}, true), {1, 0}},
        {"animation set", Cmd(27, {2}), {0}},
        {"character bitmap of source 4", Cmd(26, {4, 5, 9}), {4, 1, 9}},
        {"graphic of another source", Cmd(26, {3, 50, 0}), {3, 50, 0}},
        {"loop keeps its numbers", Cmd(39, {-5, 1000, 7}), {-5, 1000}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdCmd c = t.cmd;
        c.Validate();
        EXPECT_EQ(c.m_vnParam, t.expected);
    }

    // Reading also validates. With four sounds, sound 4 is out of range and reads back as 0, while
    // animation 2 of three is kept.
    cEdCmd c = Cmd(1);
    c.m_nSound = 4;
    c.m_nAnime = 2;
    cEdCmd r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, WriteRecordBytes(c)));
    EXPECT_EQ(r.m_nSound, 0);
    EXPECT_EQ(r.m_nAnime, 2);

    cEdCmd sword = Cmd(12);
    sword.CreateKindParts();
    // Move type 1 picks the second sword type. 5000 + 4000 + 3000 reaches 12000 and is held at
    // 9999, -2000 lowers it to 7999, and 0x10010 adds only 16, giving 8015.
    sword.m_pShot->m_cMoveType = 1;
    sword.Validate();
    EXPECT_EQ(sword.m_nTime, 9999 - 2000 + 16);  // held at 9999, then lowered, low 16 bits
    // Type 2 is past the two sword types, so the move type falls back to 0 and the time becomes
    // 100 + 200.
    sword.m_pShot->m_cMoveType = 2;
    sword.Validate();
    EXPECT_EQ(sword.m_pShot->m_cMoveType, 0);
    EXPECT_EQ(sword.m_nTime, 300);
}

TEST_F(CommandTest, ValidateRefsClampsPaletteReferencesDeeply) {
    // The second list gives three item and two character entries; the third gives one item entry.
    UseRefs({}, {{PaletteList::Item, 3}, {PaletteList::Chara, 2}}, {{PaletteList::Item, 1}});
    cEdCmd shot = Cmd(11);
    shot.CreateKindParts();
    // Scope 2 item 1 is checked against the one-entry list and dropped; summon entry 2 of two is
    // reset to 1.
    shot.m_pShot->m_cItemPalette = 2;
    shot.m_pShot->m_nItem = 1;
    cEdCmd summon = Cmd(14);
    summon.CreateKindParts();
    summon.m_pShot->m_nSummonEntry = 2;
    cEdCmd kept = Cmd(14);
    kept.CreateKindParts();
    kept.m_pShot->m_nSummonEntry = 1;
    // The second parameter of item kind 10, 3 here, is expected back as 1.
    cEdCmd get = Cmd(10, {0, 3}, true);

    cEdCmd outer = Cmd(1, {}, true);
    outer.m_vFlow.resize(1);
    outer.m_vFlow[0].m_vCmd = {shot, summon, kept, get};
    // Only the outer command is called; the expectations show that the checks reach the commands
    // inside its flows.
    outer.ValidateRefs();
    const auto& cmds = outer.m_vFlow[0].m_vCmd;
    EXPECT_EQ(cmds[0].m_pShot->m_cItemPalette, 0);
    EXPECT_EQ(cmds[0].m_pShot->m_nItem, 0);
    EXPECT_EQ(cmds[1].m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(cmds[2].m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(cmds[3].m_vnParam, (Params{0, 1}));

    // Scope 1 is checked against the three-entry item list, so item 2 stays.
    shot.m_pShot->m_cItemPalette = 1;
    shot.m_pShot->m_nItem = 2;
    shot.ValidateRefs();
    EXPECT_EQ(shot.m_pShot->m_cItemPalette, 1);
    EXPECT_EQ(shot.m_pShot->m_nItem, 2);
}

TEST_F(CommandTest, ValidationReadsTheGamesDatabaseByDefault) {
    // There is no UseRefs here, so the counts come from the global Database. It is copied first
    // and restored at the end so that other tests see it unchanged.
    cDatabase saved = Database;
    Database.m_vSound.resize(2);
    Database.m_vSwordType.resize(1);
    Database.m_vSwordType[0].m_vPos.resize(2);
    Database.m_vSwordType[0].m_vPos[0].m_nTime = 12;
    Database.m_vSwordType[0].m_vPos[1].m_nTime = 30;

    cEdCmd c = Cmd(12);
    c.CreateKindParts();
    c.m_pShot->m_cMoveType = 1;
    c.m_nSound = 2;
    // Two sounds make sound 2 invalid. One sword type makes move type 1 invalid, so type 0 is
    // used, and its times 12 + 30 give 42.
    c.Validate();
    EXPECT_EQ(c.m_nSound, 0);
    EXPECT_EQ(c.m_pShot->m_cMoveType, 0);
    EXPECT_EQ(c.m_nTime, 42);
    c.m_nSound = 1;
    c.Validate();
    EXPECT_EQ(c.m_nSound, 1);
    Database = saved;
}

TEST_F(CommandTest, TestPlayFlowsOfCarriedFlows) {
    cEdCmd c = Cmd(1, {0, 0}, true);
    c.m_vFlow.resize(3);
    // Flow 0 is test-play only. Flows 1 and 2 carry ids 2 and 3 so that the checks below find them
    // at the end whether or not flow 0 was dropped.
    c.m_vFlow[0].m_cTestPlayOnly = 1;
    c.m_vFlow[1].m_cFlowId = 2;
    c.m_vFlow[2].m_cFlowId = 3;
    auto bytes = WriteRecordBytes(c);

    struct Case {
        const char* what;
        int gamePlayer, testPlay;
        bool always;
        std::size_t kept;
    };
    // Only the game player outside test play and without the system switch drops the test-play
    // flow, keeping 2 flows instead of 3.
    const Case cases[] = {
        {"editor", 0, 0, false, 3},
        {"game player", 1, 0, false, 2},
        {"game player in test play", 1, 1, false, 3},
        {"game player with the system switch", 1, 0, true, 3},
    };
    cSystemData sys;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        GamePlayerFlag = t.gamePlayer;
        TestPlayFlag = t.testPlay;
        sys.m_bTestFlowsAlways = t.always ? 1 : 0;
        SetFlowSystemData(&sys);
        cEdCmd r;
        ASSERT_TRUE(ReadRecordBytes(r, 921, bytes));
        ASSERT_EQ(r.m_vFlow.size(), t.kept);
        EXPECT_EQ(r.m_vFlow[t.kept - 2].m_cFlowId, 2);
        EXPECT_EQ(r.m_vFlow[t.kept - 1].m_cFlowId, 3);
    }
    // The flow system data is global and points at the local sys, so it is cleared before sys goes
    // out of scope.
    SetFlowSystemData(nullptr);
}
