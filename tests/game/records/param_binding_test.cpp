/*
 * Checks the table that maps each command kind to the descriptors of its parameters: the list
 * length for every one of the 40 kinds, the name and range at chosen positions, the unchecked
 * lookup that answers null outside the table, and the checked accessors that raise StopFlag
 * instead. Each test starts from a freshly built table and puts the program's own table back
 * afterwards, so a test that edits or truncates it cannot affect the next one.
 */
#include "game/records/param_binding.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace {

class ParamBindingTest : public ::testing::Test {
protected:
    // StopFlag is cleared before building so that any report raised while InitParamTable runs
    // would still show in a test's final check.
    void SetUp() override {
        StopFlag = 0;
        // The table is a global, so it is copied here and restored in TearDown.
        saved_ = ParamBindingTable;
        InitParamTable();
    }
    void TearDown() override {
        ParamBindingTable = saved_;
        StopFlag = 0;
    }
    std::vector<std::vector<ParamDescriptor>> saved_;
};

}  // namespace

TEST_F(ParamBindingTest, ListLengthsByKind) {
    ASSERT_EQ(ParamBindingTable.size(), 40u);
    // A zero means that kind has no bindable parameters; kind 11, with 32, is the longest list.
    const std::size_t lengths[40] = {0, 0, 6, 0, 0, 6, 6, 0, 0, 1, 1, 32, 7, 8, 10, 9, 0, 5, 0, 5,
                                     6, 3, 5, 0, 1, 1, 2, 0, 0, 6, 1, 1, 7, 4, 1, 1, 1, 0, 0, 0};
    for (int k = 0; k < 40; ++k) EXPECT_EQ(ParamBindingTable[static_cast<std::size_t>(k)].size(), lengths[k]) << k;
}

TEST_F(ParamBindingTest, DescriptorsByKindAndPosition) {
    struct Case {
        int kind, position;
        const char* name;
        std::int32_t min, max;
    };
    const Case cases[] = {
        {2, 0, "目標X", -16383, 16383},
        {5, 0, "目標のズレX(bl)", -640, 640},
        {6, 1, "分身値による増加誘導性能の悪さ", 0, 10},
        {9, 0, "効果音", 1, 9999},
        {10, 0, "効果音", 1, 9999},
        {11, 2, "フォーメーション固有1", 0, 2147483647},
        {11, 14, "効果音", 1, 9999},
        {11, 26, "分身値よる増加存在時間", -99, 99},
        {11, 31, "取得アイテム", 1, 9999},
        {12, 6, "効果音", 1, 9999},
        {13, 4, "数", 1, 127},
        {14, 1, "存在時間(1/10s)", 1, 9999},
        {15, 8, "効果音", 1, 9999},
        {17, 4, "クリア後のワールドマップの位置Y", 0, 999},
        {19, 0, "メッセージID", 0, 999},
        {20, 1, "分身値による増加距離(hbl)", -40, 40},
        {21, 2, "キャラ変数と比較する数値", -999999, 999999},
        {22, 4, "変数（右辺）", 1, 999},
        {26, 1, "ズレ", -999, 999},
        {29, 5, "表示倍率(%)", 1, 1000},
        {32, 1, "ピクチャーID", 0, 999},
        {33, 3, "%", 0, 100},
        {34, 0, "背景番号", 1, 8},
        {36, 0, "BGM", 1, 999},
    };
    for (const Case& t : cases) {
        const ParamDescriptor& d = ParamBindingAt(t.kind, t.position);
        EXPECT_EQ(d.name, t.name) << t.kind << "/" << t.position;
        EXPECT_EQ(d.min, t.min) << t.kind << "/" << t.position;
        EXPECT_EQ(d.max, t.max) << t.kind << "/" << t.position;
    }
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(ParamBindingTest, LookupsOutsideTheTable) {
    // Kind 38 exists in the table but its list is empty, so position 0 is already out of range.
    EXPECT_EQ(FindParamBinding(38, 0), nullptr);  // an arrangement cannot bind another one
    EXPECT_EQ(FindParamBinding(40, 0), nullptr);
    EXPECT_EQ(FindParamBinding(-1, 0), nullptr);
    // Kind 12 has 7 descriptors, so position 6 is its last and 7 is one past the end.
    EXPECT_EQ(FindParamBinding(12, 7), nullptr);
    ASSERT_NE(FindParamBinding(12, 6), nullptr);
    EXPECT_EQ(FindParamBinding(12, 6)->name, "効果音");
    EXPECT_EQ(StopFlag.load(), 0);

    // The checked access reports the bad index and stops the program.
    ParamBindingEntry(40);
    EXPECT_NE(StopFlag.load(), 0);
    // Cleared so the next EXPECT_NE can only pass if the second access raises its own report.
    StopFlag = 0;
    // Kind 22 has 5 descriptors, so position 5 is one past its end.
    ParamBindingAt(22, 5);
    EXPECT_NE(StopFlag.load(), 0);
}

TEST_F(ParamBindingTest, BuildingAgainGivesTheSameTable) {
    // The entry is edited and the table shortened to 3 kinds, so the checks after the rebuild show
    // that InitParamTable replaces the whole table rather than only filling in missing kinds.
    ParamBindingTable[11][0].name = "changed";
    ParamBindingTable.resize(3);
    InitParamTable();
    ASSERT_EQ(ParamBindingTable.size(), 40u);
    EXPECT_EQ(ParamBindingTable[11][0].name, "グラフィック");
    EXPECT_EQ(ParamBindingTable[11].size(), 32u);
}
