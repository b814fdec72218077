#include "game/records/command.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/app_flags.h"
#include "game/records/database.h"
#include "game/records/flow.h"
#include "game/records/record_io.h"
#include "game/records/system_data.h"

using records_test::ReadRecordBytes;
using records_test::StoredAs;
using records_test::WriteRecordBytes;
using testing_support::Bytes;

namespace {

using Params = std::vector<std::int32_t>;

class CommandTest : public records_test::RecordTest {
protected:
    // Database tables and palettes of the given sizes; sword type i has the
    // positions' times swords[i].
    static void UseRefs(std::map<DbTable, int> tables, std::map<PaletteList, int> common = {},
                        std::map<PaletteList, int> stage = {}, std::vector<std::vector<std::int32_t>> swords = {}) {
        CommandRefSource src;
        src.tableSize = [tables](DbTable t) {
            auto it = tables.find(t);
            return it == tables.end() ? 0 : it->second;
        };
        src.paletteSize = [common, stage](int pal, PaletteList l) {
            const auto& m = pal == kCommonPalette ? common : stage;
            auto it = m.find(l);
            return it == m.end() ? 0 : it->second;
        };
        src.swordTimes = [swords](int i) { return swords.at(static_cast<std::size_t>(i)); };
        SetCommandRefSource(src);
    }
};

// A command as a file of the given version stores it.
Bytes CmdBytes(std::uint32_t v, cEdCmd& c) {
    Bytes b = StoredAs(c, v);
    b.I32(c.m_pMove ? 1 : 0);
    if (c.m_pMove) b.Raw(StoredAs(*c.m_pMove, v).data);
    b.I32(c.m_pShot ? 1 : 0);
    if (c.m_pShot) b.Raw(StoredAs(*c.m_pShot, v).data);
    if (v >= 764) {
        b.I32(c.m_pCondList ? 1 : 0);
        if (c.m_pCondList) {
            b.Raw(StoredAs(*c.m_pCondList, v).data);
            if (v >= 766) b.I32(0);
        }
    }
    b.I32(0);  // flows
    b.I32(static_cast<std::int32_t>(c.m_vnParam.size()));
    for (std::int32_t p : c.m_vnParam) b.I32(p);
    return b;
}

cEdCmd Cmd(int kind, Params params = {}, bool item = false) {
    cEdCmd c;
    c.m_cItemCmd = item ? 1 : 0;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_vnParam = std::move(params);
    return c;
}

Params Iota(int from, int n) {
    Params p;
    for (int i = 0; i < n; ++i) p.push_back(from + i);
    return p;
}

}  // namespace

TEST_F(CommandTest, NewCommandLayout) {
    cEdCmd c;
    c.m_cCmdKind = 19;
    Bytes expected;
    expected.I32(8).U8(0).U8(19).I16(0).I16(0).U8(0).I16(0).U8(1).I16(0);
    expected.I32(1).Str("").I32(0).I32(0).I32(0).I32(0).I32(19);
    for (int i = 0; i < 19; ++i) expected.I32(0);
    EXPECT_EQ(WriteRecordBytes(c), expected.data);
}

TEST_F(CommandTest, FullCommandRoundTripsByteForByte) {
    UseRefs({{DbTable::Anime, 5}, {DbTable::Sound, 5}});
    cEdCmd c = Cmd(1, {}, true);  // "フローの変更"
    c.m_vnParam = {1, 3};
    c.m_sText = "text";
    c.m_nTime = 9999, c.m_nTimeClone = -500, c.m_cParallel = 1, c.m_nSound = 4, c.m_nAnime = 3;
    c.m_cSoundOnScreen = 0;
    c.m_pMove = std::make_shared<cEdMove>();
    c.m_pShot = std::make_shared<cEdShot>();
    c.m_pCondList = std::make_shared<cCondList>();
    c.m_pCondList->m_vCond.resize(2);
    c.m_vFlow.resize(2);
    c.m_vFlow[1].m_vCmd.push_back(Cmd(36, {0, 1}));
    auto bytes = WriteRecordBytes(c);

    cEdCmd r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, bytes));
    EXPECT_EQ(r.m_sText, "text");
    EXPECT_EQ(r.m_nTimeClone, -500);
    ASSERT_TRUE(r.m_pMove && r.m_pShot && r.m_pCondList);
    EXPECT_EQ(r.m_pCondList->m_vCond.size(), 2u);
    ASSERT_EQ(r.m_vFlow.size(), 2u);
    EXPECT_EQ(r.m_vFlow[1].m_vCmd[0].m_cCmdKind, 36);
    EXPECT_EQ(WriteRecordBytes(r), bytes);
}

TEST_F(CommandTest, ConditionListFlagFrom764) {
    cEdCmd c = Cmd(1);
    c.m_pCondList = std::make_shared<cCondList>();  // not stored before 764
    Bytes v763 = CmdBytes(763, c);
    Bytes v764 = CmdBytes(764, c);
    EXPECT_EQ(v764.data.size(), v763.data.size() + 4 + 10);
    cEdCmd a, b;
    ASSERT_TRUE(ReadRecordBytes(a, 763, v763.data));
    EXPECT_FALSE(a.m_pCondList);
    ASSERT_TRUE(ReadRecordBytes(b, 764, v764.data));
    EXPECT_TRUE(b.m_pCondList);

    // A part stored as absent is released.
    cEdCmd held = Cmd(1);
    held.m_pShot = std::make_shared<cEdShot>();
    cEdCmd plain = Cmd(1);
    ASSERT_TRUE(ReadRecordBytes(held, 921, CmdBytes(921, plain).data));
    EXPECT_FALSE(held.m_pShot);
}

TEST_F(CommandTest, OldKindsAndParametersMigrate) {
    struct Case {
        const char* what;
        std::uint32_t version;
        bool item;
        int kind;
        Params params;
        int expectedKind;
        Params expected;
    };
    const Case cases[] = {
        {"消滅 inserted before アイテムの取得", 733, false, 24, {1, 2}, 25, {1, 2}},
        {"the same for item kinds", 733, true, 9, {1, 2}, 10, {1, 2}},
        {"kinds below 24 keep their number", 733, false, 23, {0, 1, 2, 3, 4}, 23, {0, 1, 2, 3, 4}},
        {"short stage clear padded", 144, false, 17, Iota(1, 8), 17, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
        {"long stage clear cut", 144, false, 17, Iota(1, 12), 17, Iota(1, 10)},
        {"stage change 2+ moved at 722", 721, false, 17, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 17, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"target setting: a target number inserted", 766, false, 21, Iota(1, 16), 21, Iota(0, 16)},
        {"target setting through three rules", 188, false, 21, Iota(0, 15), 21,
         {0, 0, 1, 0, 2, 3, 4, 5, 6, 7, 8, 0, 1, 11, 12, 0}},
        {"item target setting", 766, true, 6, Iota(1, 16), 6, Iota(0, 16)},
        {"arrange settings moved, then renumbered", 726, false, 37, {11, 4}, 38, {11, 7, 0, 0, 0}},
        {"item arrange", 726, true, 22, {11, 4}, 23, {11, 7, 0, 0, 0}},
        {"arranged kind renumbered", 733, false, 37, {30, 0, 0, 0, 0}, 38, {31, 0, 0, 0, 0}},
        {"arrange of 22 moved twice", 898, false, 38, {22, 0, 0, 0, 0}, 38, {22, 2, 0, 0, 0}},
        {"arrange of 32 at 898", 897, false, 38, {32, 0, 0, 0, 0}, 38, {32, 1, 0, 0, 0}},
        {"arrange of 11 below 14 stays", 898, false, 38, {11, 13, 0, 0, 0}, 38, {11, 13, 0, 0, 0}},
        {"music loop added", 165, false, 35, {7}, 36, {7, 1}},
        {"status operation: system moves to 5", 766, false, 22, {0, 0, 0, 2, 7, 0, 2, 0, 0, 0, 0, 0, 1, 7}, 22,
         {0, 0, 0, 5, 7, 0, 2, 0, 0, 0, 0, 0, 1, 9, 0, 0, 0, 0, 0, 0, 2, 0}},
        {"status operation items moved at 168, 203 and 882", 167, false, 22, {0, 0, 0, 0, 10}, 22,
         {0, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
        {"flag after 6 moved at 210", 209, false, 23, {0, 6, 1}, 23, {0, 7, 1, 0, 0}},
        {"system flag owner moves to 5", 766, false, 23, {2, 6, 1, 0, 0}, 23, {5, 6, 1, 0, 0}},
        {"graphic number moved, at most 119", 218, false, 25, {3, 119, 0}, 26, {3, 119, 0}},
        {"facing choices for targets 2..4", 766, false, 9, {4}, 9, {10}},
        {"message settings", 544, false, 19, {7}, 19, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0}},
        {"picture position 4 becomes 5", 890, false, 32, {0, 4}, 32, {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"effect run direction inserted", 194, false, 29, {3, 1}, 30, {3, 0, 1}},
        {"animation end switch", 878, false, 28, {2, 9}, 28, {2, 0}},
    };
    UseRefs({{DbTable::Anime, 10}, {DbTable::Effect, 10}, {DbTable::Picture, 10}, {DbTable::Bgm, 10},
             {DbTable::CharaEffect, 10}});
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdCmd src = Cmd(t.kind, t.params, t.item);
        cEdCmd r;
        ASSERT_TRUE(ReadRecordBytes(r, t.version, CmdBytes(t.version, src).data));
        EXPECT_EQ(r.m_cCmdKind, t.expectedKind);
        EXPECT_EQ(r.m_vnParam, t.expected);
    }
}

TEST_F(CommandTest, OldPartsMigrate) {
    cEdCmd warp = Cmd(20);
    warp.m_pMove = std::make_shared<cEdMove>();
    warp.m_pMove->m_cDirMode = 2;
    warp.m_pMove->m_cUseTargetX = 0;
    cEdCmd r;
    ASSERT_TRUE(ReadRecordBytes(r, 766, CmdBytes(766, warp).data));
    EXPECT_EQ(r.m_pMove->m_cDirMode, 5);
    EXPECT_EQ(r.m_pMove->m_cUseTargetX, 1);
    EXPECT_EQ(r.m_pMove->m_cWarpPos, 2);

    cEdCmd charge = Cmd(5);
    charge.m_pMove = std::make_shared<cEdMove>();
    charge.m_pMove->m_nAngle = 30;
    charge.m_pMove->m_cMirrorRot = 0;
    ASSERT_TRUE(ReadRecordBytes(r, 513, CmdBytes(513, charge).data));
    EXPECT_EQ(r.m_pMove->m_nAngle, 0);
    EXPECT_EQ(r.m_pMove->m_cMirrorRot, 1);

    cEdCmd shot = Cmd(11);
    shot.m_pShot = std::make_shared<cEdShot>();
    for (auto [stored, expected] : {std::pair{5, 6}, std::pair{119, 119}}) {
        shot.m_pShot->m_nGraphic = static_cast<std::int16_t>(stored);
        ASSERT_TRUE(ReadRecordBytes(r, 219, CmdBytes(219, shot).data));
        EXPECT_EQ(r.m_pShot->m_nGraphic, expected);
    }

    cEdCmd flowOp = Cmd(16, {1, 2, 3, 4});
    ASSERT_TRUE(ReadRecordBytes(r, 759, CmdBytes(759, flowOp).data));
    ASSERT_TRUE(r.m_pCondList);
    EXPECT_EQ(r.m_pCondList->m_cUseCond, 0);
    EXPECT_EQ(r.m_vnParam, (Params{1, 2, 3, 0}));
}

TEST_F(CommandTest, DamagedCommandsAreRefused) {
    struct Case {
        const char* what;
        std::uint32_t version;
        cEdCmd cmd;
    };
    const Case cases[] = {
        {"character kind beyond the table", 921, Cmd(40)},
        {"negative kind", 921, Cmd(-3)},
        {"item kind beyond the table", 921, Cmd(25, {}, true)},
        {"kind renumbered out of the table", 733, Cmd(39)},
        {"charge without its movement part", 513, Cmd(5)},
        {"warp without its movement part", 891, Cmd(5, {}, true)},
        {"shot without its shot part", 219, Cmd(11)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdCmd src = t.cmd;
        cEdCmd r;
        EXPECT_FALSE(ReadRecordBytes(r, t.version, CmdBytes(t.version, src).data));
    }

    // Counts beyond the file.
    cEdCmd plain = Cmd(1);
    Bytes params = StoredAs(plain, 921);
    params.I32(0).I32(0).I32(0).I32(0).I32(1000).I32(1);
    cEdCmd r;
    EXPECT_FALSE(ReadRecordBytes(r, 921, params.data));
    Bytes flows = StoredAs(plain, 921);
    flows.I32(0).I32(0).I32(0).I32(70000).I32(0);
    EXPECT_FALSE(ReadRecordBytes(r, 921, flows.data));
    Bytes part = StoredAs(plain, 921);
    part.I32(1);  // a movement part that is not there
    EXPECT_FALSE(ReadRecordBytes(r, 921, part.data));
}

TEST_F(CommandTest, ValidationClampsDatabaseReferences) {
    UseRefs({{DbTable::Anime, 3}, {DbTable::Sound, 4}, {DbTable::Effect, 2}, {DbTable::CharaBitmap, 5},
             {DbTable::AnimeSet, 2}, {DbTable::Bgm, 3}, {DbTable::SwordType, 2}},
            {}, {}, {{100, 200}, {5000, 4000, 3000, -2000, 0x10010}});
    struct Case {
        const char* what;
        cEdCmd cmd;
        Params expected;
    };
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

    cEdCmd c = Cmd(1);
    c.m_nSound = 4;
    c.m_nAnime = 2;
    cEdCmd r;
    ASSERT_TRUE(ReadRecordBytes(r, 921, WriteRecordBytes(c)));
    EXPECT_EQ(r.m_nSound, 0);
    EXPECT_EQ(r.m_nAnime, 2);

    cEdCmd sword = Cmd(12);
    sword.CreateKindParts();
    sword.m_pShot->m_cMoveType = 1;
    sword.Validate();
    EXPECT_EQ(sword.m_nTime, 9999 - 2000 + 16);  // held at 9999, then lowered, low 16 bits
    sword.m_pShot->m_cMoveType = 2;
    sword.Validate();
    EXPECT_EQ(sword.m_pShot->m_cMoveType, 0);
    EXPECT_EQ(sword.m_nTime, 300);
}

TEST_F(CommandTest, ValidateRefsClampsPaletteReferencesDeeply) {
    UseRefs({}, {{PaletteList::Item, 3}, {PaletteList::Chara, 2}}, {{PaletteList::Item, 1}});
    cEdCmd shot = Cmd(11);
    shot.CreateKindParts();
    shot.m_pShot->m_cItemPalette = 2;
    shot.m_pShot->m_nItem = 1;
    cEdCmd summon = Cmd(14);
    summon.CreateKindParts();
    summon.m_pShot->m_nSummonEntry = 2;
    cEdCmd kept = Cmd(14);
    kept.CreateKindParts();
    kept.m_pShot->m_nSummonEntry = 1;
    cEdCmd get = Cmd(10, {0, 3}, true);

    cEdCmd outer = Cmd(1, {}, true);
    outer.m_vFlow.resize(1);
    outer.m_vFlow[0].m_vCmd = {shot, summon, kept, get};
    outer.ValidateRefs();
    const auto& cmds = outer.m_vFlow[0].m_vCmd;
    EXPECT_EQ(cmds[0].m_pShot->m_cItemPalette, 0);
    EXPECT_EQ(cmds[0].m_pShot->m_nItem, 0);
    EXPECT_EQ(cmds[1].m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(cmds[2].m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(cmds[3].m_vnParam, (Params{0, 1}));

    shot.m_pShot->m_cItemPalette = 1;
    shot.m_pShot->m_nItem = 2;
    shot.ValidateRefs();
    EXPECT_EQ(shot.m_pShot->m_cItemPalette, 1);
    EXPECT_EQ(shot.m_pShot->m_nItem, 2);
}

TEST_F(CommandTest, CopiesGetPartsOfTheirOwn) {
    cEdCmd src = Cmd(16, {1, 0, 2, 0});
    src.CreateKindParts();
    src.m_pShot = std::make_shared<cEdShot>();
    src.m_pShot->m_nPower = 123;
    src.m_pCondList->m_vCond.resize(2);
    src.m_vFlow.resize(1);
    src.m_vFlow[0].m_vCmd.push_back(src);  // a carried command with parts

    cEdCmd copy(src);
    cEdCmd assigned = Cmd(2);
    assigned.CreateKindParts();
    std::shared_ptr<cEdMove> sharedMove = assigned.m_pMove;
    assigned = src;
    EXPECT_FALSE(assigned.m_pMove);
    for (cEdCmd* c : {&copy, &assigned}) {
        ASSERT_TRUE(c->m_pShot && c->m_pCondList);
        EXPECT_NE(c->m_pShot, src.m_pShot);
        EXPECT_NE(c->m_pCondList, src.m_pCondList);
        EXPECT_NE(c->m_vFlow[0].m_vCmd[0].m_pShot, src.m_vFlow[0].m_vCmd[0].m_pShot);
        EXPECT_EQ(WriteRecordBytes(*c), WriteRecordBytes(src));
    }
    src.m_pShot.reset();
    src.m_vFlow.clear();
    EXPECT_EQ(copy.m_pShot->m_nPower, 123);
    EXPECT_EQ(copy.m_vFlow[0].m_vCmd[0].m_pShot->m_nPower, 123);

    // A part shared with another command is not written through.
    cEdCmd a = Cmd(11);
    a.CreateKindParts();
    cEdCmd b = Cmd(11);
    b.m_pShot = a.m_pShot;
    cEdCmd other = Cmd(11);
    other.CreateKindParts();
    other.m_pShot->m_nPower = 9;
    b = other;
    EXPECT_EQ(a.m_pShot->m_nPower, 0);
    EXPECT_EQ(b.m_pShot->m_nPower, 9);
}

TEST_F(CommandTest, TestPlayFlowsOfCarriedFlows) {
    cEdCmd c = Cmd(1, {0, 0}, true);
    c.m_vFlow.resize(3);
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
    SetFlowSystemData(nullptr);
}

TEST_F(CommandTest, DirectionCodes) {
    struct Case {
        int choice, sw, right;
        std::optional<std::uint32_t> replay;
        int code;
    };
    const Case cases[] = {
        {0, 1, 1, std::nullopt, 3}, {0, 0, 0, std::nullopt, 2}, {1, 0, 1, std::nullopt, 2},
        {4, 1, 0, std::nullopt, 7}, {8, 0, 0, std::nullopt, 11}, {9, 0, 1, std::nullopt, 3},
        {9, 1, 1, std::nullopt, 0}, {9, 1, 0, 778u, 2},           {9, 1, 1, 779u, 3},
        {9, 0, 1, 777u, 0},         {9, 1, 1, 780u, 0},           {9, 0, 1, 921u, 3},
        {0, 1, 0, 500u, 2},         {10, 0, 1, std::nullopt, 0},  {-1, 0, 1, std::nullopt, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToDirCode(c.choice, c.sw, c.right, c.replay), c.code)
            << c.choice << " " << c.sw << " " << c.right << " " << c.replay.value_or(0);
}

TEST_F(CommandTest, ValidationReadsTheGamesDatabaseByDefault) {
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
    c.Validate();
    EXPECT_EQ(c.m_nSound, 0);
    EXPECT_EQ(c.m_pShot->m_cMoveType, 0);
    EXPECT_EQ(c.m_nTime, 42);
    c.m_nSound = 1;
    c.Validate();
    EXPECT_EQ(c.m_nSound, 1);
    Database = saved;
}

TEST_F(CommandTest, FlowsNestedBeyondAnyRealDataAreRefused) {
    // Each level: an item command carrying one flow that holds the next.
    auto nested = [](int levels) {
        cEdCmd c = Cmd(1, {0, 0}, true);
        for (int i = 0; i < levels; ++i) {
            cEdCmd outer = Cmd(1, {0, 0}, true);
            outer.m_vFlow.resize(1);
            outer.m_vFlow[0].m_vCmd.push_back(c);
            c = outer;
        }
        return WriteRecordBytes(c);
    };
    cEdCmd r;
    EXPECT_TRUE(ReadRecordBytes(r, 921, nested(10)));
    EXPECT_FALSE(ReadRecordBytes(r, 921, nested(200)));
}

TEST_F(CommandTest, MovesKeepThePartsAndRegisterOnTheTarget) {
    cEdCmd src = Cmd(11);
    src.CreateKindParts();
    std::shared_ptr<cEdShot> part = src.m_pShot;
    cEdCmd moved(std::move(src));
    EXPECT_EQ(moved.m_pShot, part);
    EXPECT_EQ(moved.Fields()[1].address, &moved.m_cCmdKind);

    // Assigned from a command it carries.
    cEdCmd outer = Cmd(1, {0, 0}, true);
    outer.m_vFlow.resize(1);
    outer.m_vFlow[0].m_vCmd.push_back(std::move(moved));
    outer = std::move(outer.m_vFlow[0].m_vCmd[0]);
    EXPECT_EQ(outer.m_cCmdKind, 11);
    EXPECT_EQ(outer.m_pShot, part);
    EXPECT_TRUE(outer.m_vFlow.empty());
    EXPECT_EQ(outer.Fields()[1].address, &outer.m_cCmdKind);
}
