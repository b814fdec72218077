/*
 * Checks the command-kind table lookup and the per-kind part flags for the command lists chosen by
 * the item flag. FindCommandKind gives an entry with a name and a parameter count, or null for a
 * kind or list outside the tables. CommandKindUses reports which editable parts a kind carries:
 * move, shot, condition list or flows.
 */
#include "editor/model/command_kinds.h"

#include <gtest/gtest.h>

#include <string>

TEST(CommandKinds, LookupByListFlag) {
    struct Case {
        int itemFlag, kind;
        const char* name;  // null: no entry
        int params;
    };
    // Each row is item flag, kind, expected name and parameter count. Kind 0 has an entry with an
    // empty name, while kinds 40 and -1 in list 0, kind 25 in list 1 and any kind in list 2 have
    // no entry.
    const Case cases[] = {
        {0, 0, "", 0},
        {0, 19, "メッセージ", 19},
        {0, 37, "コードの実行", 0},
        {0, 39, "ループ", 2},
        {0, 40, nullptr, 0},
        {0, -1, nullptr, 0},
        {1, 0, "", 0},
        {1, 1, "フローの変更", 2},
        {1, 4, "メッセージ", 19},
        {1, 24, "ループ", 2},
        {1, 25, nullptr, 0},
        {2, 1, nullptr, 0},
    };
    for (const Case& t : cases) {
        const KindEntry* e = FindCommandKind(t.itemFlag, t.kind);
        SCOPED_TRACE(testing::Message() << t.itemFlag << "/" << t.kind);
        if (!t.name) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, t.name);
        EXPECT_EQ(e->params, t.params);
    }
}

TEST(CommandKinds, PartsByKind) {
    std::string move, shot, cond, flows;
    // Builds one character per kind from 0 to 39, so a single string comparison shows which kinds
    // use each part and a mismatch prints the whole map.
    for (int k = 0; k < 40; ++k) {
        move += CommandKindUses(0, k, CmdPart::Move) ? 'M' : '.';
        shot += CommandKindUses(0, k, CmdPart::Shot) ? 'S' : '.';
        cond += CommandKindUses(0, k, CmdPart::CondList) ? 'C' : '.';
        flows += CommandKindUses(0, k, CmdPart::Flows) ? 'F' : '.';
    }
    EXPECT_EQ(move, "..MMMMMMM...........M...................");
    EXPECT_EQ(shot, "...........SSSSS........................");
    EXPECT_EQ(cond, "................C.......................");
    EXPECT_EQ(flows, "........................................");

    std::string item;
    for (int k = 0; k < 25; ++k) {
        char c = '.';
        if (CommandKindUses(1, k, CmdPart::Flows)) c = 'F';
        if (CommandKindUses(1, k, CmdPart::Move)) c = 'M';
        // Shot or condition-list use in list 1 is marked '?', so the expected string proves no
        // list-1 kind carries either. The checks after the loop show that kinds past each table
        // report no parts.
        if (CommandKindUses(1, k, CmdPart::Shot) || CommandKindUses(1, k, CmdPart::CondList)) c = '?';
        item += c;
    }
    EXPECT_EQ(item, ".F...M...................");
    EXPECT_FALSE(CommandKindUses(0, 40, CmdPart::Move));
    EXPECT_FALSE(CommandKindUses(1, 30, CmdPart::Move));
}
