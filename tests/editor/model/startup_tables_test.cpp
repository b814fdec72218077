/*
 * Tests the editor's start-up tables. InitEditorTables fills the spare flag entries and rebuilds
 * the parameter bindings, and a set of fixed name and status tables is also checked. The fixture
 * copies SpareFlagTable and ParamBindingTable before each test and restores them afterwards,
 * because InitEditorTables writes both globals.
 */
#include "editor/model/startup_tables.h"

#include <gtest/gtest.h>

#include "game/records/action_tables.h"
#include "game/records/param_binding.h"

namespace {

class StartupTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags_ = SpareFlagTable;
        savedBindings_ = ParamBindingTable;
    }
    void TearDown() override {
        SpareFlagTable = savedFlags_;
        ParamBindingTable = savedBindings_;
    }
    std::vector<FlagEntry> savedFlags_;
    std::vector<std::vector<ParamDescriptor>> savedBindings_;
};

}  // namespace

// The two spare flags start blank and the bindings empty. After InitEditorTables, both flags share
// the same range 0 to 1, a first value of 0 and two value names, and the binding table holds 40
// lists.
TEST_F(StartupTablesTest, ScrollStatusesAreFilledAtStartUp) {
    SpareFlagTable.assign(2, FlagEntry());
    ParamBindingTable.clear();
    EXPECT_TRUE(SpareFlagTable[0].name.empty());
    EXPECT_TRUE(SpareFlagTable[1].valueNames.empty());

    InitEditorTables();
    EXPECT_EQ(ParamBindingTable.size(), 40u);
    const char* names[2] = {"横スクロール", "縦スクロール"};
    for (int i = 0; i < 2; ++i) {
        const FlagEntry& e = SpareFlagTable[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.name, names[i]);
        EXPECT_EQ(e.min, 0);
        EXPECT_EQ(e.max, 1);
        EXPECT_EQ(e.firstValue, 0);
        EXPECT_EQ(e.valueNames, (std::vector<std::string>{"主人公の位置に合わせてスクロール", "オートスクロール"}));
    }
}

TEST_F(StartupTablesTest, VocabularyOfFlowsAndStatuses) {
    // NameListCount stops at the first empty string, so the list has 27 names and index 27 is its
    // terminator.
    EXPECT_EQ(NameListCount(FlowTriggerTable), 27);
    EXPECT_STREQ(FlowTriggerTable[27], "");
    EXPECT_STREQ(FlowTriggerTable[26], "なし（フローの操作コマンドで実行）");
    const FlagEntry& vanish = CharaFlagTable[0];
    EXPECT_EQ(vanish.name, "消滅");
    EXPECT_EQ(vanish.valueNames, std::vector<std::string>{"ON"});
    const FlagEntry& giant = CharaFlagTable[5];
    EXPECT_EQ(giant.valueNames.size(), 10u);
    EXPECT_EQ(giant.firstValue, 1);
    EXPECT_EQ(giant.valueNames[0], "しない");
    EXPECT_EQ(CharaStatusTable[9].operandMin, -121);
    // "％で指定" in a condition / in an operation.
    EXPECT_EQ(CharaStatusTable[1].switch1, 1);
    EXPECT_EQ(CharaStatusTable[2].switch1, 1);
    EXPECT_EQ(CharaStatusTable[3].switch1, 0);
    EXPECT_EQ(CharaStatusTable[3].switch2, 1);
    EXPECT_EQ(CharaStatusTable[5].switch1, 0);
    EXPECT_EQ(CharaStatusTable[5].switch2, 0);
    EXPECT_STREQ(KeyLogicNames[2], "1つだけキーが真なら成立");
    EXPECT_STREQ(VarKindCharaNames[2], "キャラ変数");
}
