/*
 * Checks the fixed tables of command kinds and their parameter counts, the item kinds that mirror
 * character kinds at kItemKindOffset, the trigger, status, flag and name lists, the key names, and
 * FillFlagEntry's copying into a FlagEntry.
 */
#include "game/records/action_tables.h"

#include <gtest/gtest.h>

#include <string>

TEST(ActionTables, CommandKindsAndTheirParameterCounts) {
    // Entry 0 is an empty kind with no parameters. Every later kind must have a name, and the
    // counts of kinds 1 onward add up to 145.
    EXPECT_STREQ(CommandKindTable[0].name, "");
    EXPECT_EQ(CommandKindTable[0].params, 0);
    EXPECT_STREQ(CommandKindTable[19].name, "メッセージ");
    EXPECT_EQ(CommandKindTable[19].params, 19);
    int sum = 0;
    for (int k = 1; k < kCommandKindCount; ++k) {
        EXPECT_STRNE(CommandKindTable[k].name, "") << k;
        sum += CommandKindTable[k].params;
    }
    EXPECT_EQ(sum, 145);
}

// Item kind 1 is its own entry. From 2 on, item kind k matches character kind k + kItemKindOffset
// in both name and parameter count.
TEST(ActionTables, ItemKindsFollowTheCharacterKindsFrom17) {
    EXPECT_STREQ(ItemCommandKindTable[1].name, "フローの変更");
    EXPECT_EQ(ItemCommandKindTable[1].params, 2);
    for (int k = 2; k < kItemCommandKindCount; ++k) {
        EXPECT_STREQ(ItemCommandKindTable[k].name, CommandKindTable[k + kItemKindOffset].name) << k;
        EXPECT_EQ(ItemCommandKindTable[k].params, CommandKindTable[k + kItemKindOffset].params) << k;
    }
}

TEST(ActionTables, TriggersStatusesFlagsAndLists) {
    // NameListCount of each list must equal its stated count, for example 27 entries in
    // FlowIdNames, ending at index 26.
    EXPECT_EQ(NameListCount(FlowTriggerTable), kFlowTriggerCount);
    EXPECT_STREQ(FlowTriggerTable[25], "ステージ開始前");

    EXPECT_STREQ(CharaStatusTable[5].name, "キャラID");
    EXPECT_EQ(CharaStatusTable[9].operandMin, -121);
    // Of all status entries, only HP and SP have switch1 set, and fourth is zero for every entry.
    for (const StatusEntry& e : CharaStatusTable) {
        bool hpSp = std::string(e.name) == "HP" || std::string(e.name) == "SP";
        EXPECT_EQ(e.switch1, hpSp ? 1 : 0) << e.name;
        EXPECT_EQ(e.fourth, 0);
    }

    ASSERT_EQ(CharaFlagTable.size(), 7u);
    const FlagEntry& giant = CharaFlagTable[5];
    EXPECT_EQ(giant.firstValue, 1);
    // A flag's value names cover its whole range: max - min + 1 names.
    EXPECT_EQ(static_cast<int>(giant.valueNames.size()), giant.max - giant.min + 1);
    EXPECT_EQ(SpareFlagTable.size(), 2u);
    EXPECT_TRUE(SpareFlagTable[0].name.empty());

    EXPECT_EQ(NameListCount(FlowIdNames), 27);
    EXPECT_STREQ(FlowIdNames[26], "Z");
    EXPECT_STREQ(FlowGroupNames[1], "a");
    EXPECT_EQ(NameListCount(FacingChoiceNames), 12);
    EXPECT_EQ(NameListCount(DirectionNames), 13);
    EXPECT_EQ(NameListCount(TargetChoiceNames), 11);
    EXPECT_EQ(NameListCount(FlowDeleteNames), 27);
}

TEST(ActionTables, KeyNamesFollowTheKeyStates) {
    EXPECT_EQ(NameListCount(KeyNames), 19);
    EXPECT_STREQ(KeyNames[0], "方向キーニュートラル");
    EXPECT_STREQ(KeyNames[8], "→↓");
    EXPECT_STREQ(KeyNames[10], "アクションキーニュートラル");
    EXPECT_STREQ(KeyNames[18], "F");
}

// FillFlagEntry replaces every field of the entry. The value names stop at the empty string, so
// the old "x" is gone and "" is not copied.
TEST(ActionTables, FillFlagEntryCopiesTheTexts) {
    const char* const names[] = {"one", "two", "three", ""};
    FlagEntry e("old", 5, 6, 5, {"x"});
    FillFlagEntry(e, "new", 0, 2, 0, names);
    EXPECT_EQ(e.name, "new");
    EXPECT_EQ(e.min, 0);
    EXPECT_EQ(e.max, 2);
    EXPECT_EQ(e.firstValue, 0);
    EXPECT_EQ(e.valueNames, (std::vector<std::string>{"one", "two", "three"}));
}
