/*
 * Tests reading whole commands from the bytes that CmdBytes lays out for a given file version. Old
 * kind numbers and parameter lists are renumbered, padded or cut to the current layout. Old
 * movement, shot and condition parts are rewritten. Damaged or impossible data makes the read
 * fail, and flows nested too deeply are refused. UseRefs sets the sizes of the reference tables
 * for the migration cases.
 */
#include "game/records/command.h"

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "game/records/flow.h"

#include "command_fixture.h"

using namespace command_test;
using records_test::ReadRecordBytes;
using records_test::StoredAs;
using records_test::WriteRecordBytes;
using testing_support::Bytes;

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
    // Each case stores a command at an old version and gives the kind and parameters the reader
    // must produce. For example, stage clear (kind 17) read at 144 pads 8 parameters to 10 with
    // zeros and cuts 12 down to the first 10.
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
        // The bytes hold the base record, the part flags and parts, an empty flow count and the
        // parameter list, laid out as that version writes them.
        ASSERT_TRUE(ReadRecordBytes(r, t.version, CmdBytes(t.version, src).data));
        EXPECT_EQ(r.m_cCmdKind, t.expectedKind);
        EXPECT_EQ(r.m_vnParam, t.expected);
    }
}

TEST_F(CommandTest, OldPartsMigrate) {
    // warp, kind 20, read at 766 with direction mode 2 comes back as mode 5 with target X on and
    // warp position 2.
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
    // charge, kind 5, read at 513 loses its angle of 30 and gets mirrored rotation switched on.
    ASSERT_TRUE(ReadRecordBytes(r, 513, CmdBytes(513, charge).data));
    EXPECT_EQ(r.m_pMove->m_nAngle, 0);
    EXPECT_EQ(r.m_pMove->m_cMirrorRot, 1);

    cEdCmd shot = Cmd(11);
    shot.m_pShot = std::make_shared<cEdShot>();
    // At 219 a stored shot graphic of 5 becomes 6, while 119 stays 119.
    for (auto [stored, expected] : {std::pair{5, 6}, std::pair{119, 119}}) {
        shot.m_pShot->m_nGraphic = static_cast<std::int16_t>(stored);
        ASSERT_TRUE(ReadRecordBytes(r, 219, CmdBytes(219, shot).data));
        EXPECT_EQ(r.m_pShot->m_nGraphic, expected);
    }

    cEdCmd flowOp = Cmd(16, {1, 2, 3, 4});
    // flowOp, kind 16, read at 759 gains a condition list with conditions off, and its fourth
    // parameter becomes 0.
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
    // A read fails when the kind lies outside its table: too high, negative, or pushed out by
    // renumbering (39 read at 733 becomes 40). It also fails when a kind that needs a movement or
    // shot part arrives without it.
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
    // The hand-built tails follow the order move flag, shot flag, condition flag, flow count,
    // parameter count. Here 1000 parameters are claimed and only one follows.
    params.I32(0).I32(0).I32(0).I32(0).I32(1000).I32(1);
    cEdCmd r;
    EXPECT_FALSE(ReadRecordBytes(r, 921, params.data));
    Bytes flows = StoredAs(plain, 921);
    // 70000 flows are claimed, followed only by a zero parameter count.
    flows.I32(0).I32(0).I32(0).I32(70000).I32(0);
    EXPECT_FALSE(ReadRecordBytes(r, 921, flows.data));
    Bytes part = StoredAs(plain, 921);
    part.I32(1);  // a movement part that is not there
    EXPECT_FALSE(ReadRecordBytes(r, 921, part.data));
}

TEST_F(CommandTest, FlowsNestedBeyondAnyRealDataAreRefused) {
    // Each level: an item command carrying one flow that holds the next.
    auto nested = [](int levels) {
        // Starting from the innermost command, each pass wraps c as the only command in the single
        // flow of a new outer item command.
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
    // Ten levels read successfully and 200 are refused, so the depth limit lies between the two.
    EXPECT_TRUE(ReadRecordBytes(r, 921, nested(10)));
    EXPECT_FALSE(ReadRecordBytes(r, 921, nested(200)));
}
