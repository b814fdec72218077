/*
 * Checks the fixed word lists and value descriptors for shot formations and trajectories. The
 * descriptors are looked up by row and give a label, range and default for each value slot, or
 * null outside the table.
 */
#include "game/records/shot_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "game/records/action_tables.h"

TEST(ShotTables, WordLists) {
    EXPECT_EQ(NameListCount(FormationNames), 6);
    EXPECT_STREQ(FormationNames[5], "包囲");
    EXPECT_EQ(NameListCount(FormationAimNames), 3);
    EXPECT_EQ(NameListCount(TrajectoryNames), 10);
    EXPECT_STREQ(TrajectoryNames[7], "近いキャラへ誘導（対象死亡時、対象を変更）");
    // NameListCount gives 10 while index 10 holds an empty string, so the list ends with an
    // uncounted empty entry.
    EXPECT_STREQ(TrajectoryNames[10], "");
    EXPECT_STREQ(BlockSummonModeNames[2], "ブロックがなければ召喚、ブロックがあれば消す");
    EXPECT_STREQ(SummonForceNames[0], "パレットの設定に準ずる");
    EXPECT_EQ(NameListCount(SummonForceNames), 3);
}

TEST(ShotTables, ValueDescriptors) {
    struct Case {
        bool trajectory;
        int row, value;
        const char* label;
        int min, max, def;
    };
    // A row whose label is empty and whose range and default are all 0 marks a value slot that is
    // not used.
    const Case cases[] = {
        {false, 0, 0, "間隔(hbl)", 0, 40, 0},
        {false, 2, 0, "角度", 0, 180, 30},
        {false, 2, 1, "", 0, 0, 0},
        {false, 3, 1, "列の数", 1, 50, 1},
        {false, 3, 2, "列の間隔(hbl)", 0, 40, 0},
        {false, 4, 0, "", 0, 0, 0},
        {false, 5, 0, "距離(hbl)", 0, 40, 6},
        {false, 5, 1, "", 0, 0, 0},
        {true, 0, 0, "", 0, 0, 0},
        {true, 2, 1, "対象勢力", 0, 7, 0},
        {true, 4, 1, "誘導終了(hbl)", 0, 999, 999},
        {true, 5, 2, "対象勢力", 0, 7, 0},
        {true, 6, 2, "", 0, 0, 0},
        {true, 8, 0, "波の最大(hbl)", 0, 100, 4},
        {true, 8, 1, "波の速度", 0, 100, 4},
        {true, 8, 2, "開始角度", 0, 359, 0},
        {true, 9, 0, "軌道変更(hbl)", 0, 40, 0},
    };
    for (const Case& t : cases) {
        const ShotValueInfo* info = t.trajectory ? TrajectoryValues(t.row) : FormationValues(t.row);
        ASSERT_NE(info, nullptr);
        const EffectParamRange& d = info->value[t.value];
        // Values are reported one-based, while the table indexes them from zero.
        SCOPED_TRACE(testing::Message() << (t.trajectory ? "trajectory " : "formation ") << t.row << " value "
                                        << t.value + 1);
        EXPECT_STREQ(d.label, t.label);
        EXPECT_EQ(d.minimum, t.min);
        EXPECT_EQ(d.maximum, t.max);
        EXPECT_EQ(d.defaultValue, t.def);
    }
    // Formations have rows 0 to 5 and trajectories 0 to 9; any other row, negative ones included,
    // yields null.
    EXPECT_EQ(FormationValues(6), nullptr);
    EXPECT_EQ(FormationValues(-1), nullptr);
    EXPECT_EQ(TrajectoryValues(10), nullptr);
    // Of all trajectories, only 3 and 6 use a target.
    for (int t = 0; t < kTrajectoryCount; ++t) EXPECT_EQ(TrajectoryUsesTarget(t), t == 3 || t == 6) << t;
}
