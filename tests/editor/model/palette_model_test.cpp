/*
 * Tests the block, character and item palette records: their new-record defaults, SetDefaults, the
 * equality rules, deep copying of nested command data, the VectorInsert and EraseAt list helpers,
 * and the group-name and choice-text tables. Records are built by helpers that set only the
 * graphic number. A graphic number of 0 gives an empty cell, whose other fields the equality
 * operators ignore. Equality is checked in both argument orders, and together with !=, so that the
 * operators stay consistent with each other.
 */
#include "editor/model/palette_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/model/model_fixture.h"
#include "game/records/action_tables.h"
#include "game/records/option_vocabularies.h"

namespace {

class PaletteModelTest : public ModelTest {};

// Only the graphic number differs from a new block; Block(0) stands for an empty cell and any
// other number for a present one.
cEdBlock Block(std::int16_t graphic) {
    cEdBlock b;
    b.m_nGraphicNo = graphic;
    return b;
}

cEdChara Chara(std::int16_t graphic) {
    cEdChara c;
    c.m_nGraphicNo = graphic;
    return c;
}

cEdItem Item(std::int16_t graphic) {
    cEdItem i;
    i.m_nGraphicNo = graphic;
    return i;
}

// A flow with exactly one command of the given kind, so flows can differ by kind and commands can
// be reached at m_vCmd[0].
cEdFlow FlowWith(int kind) {
    cEdFlow f;
    f.m_vCmd.resize(1);
    f.m_vCmd[0].m_cCmdKind = static_cast<std::int8_t>(kind);
    return f;
}

}  // namespace

// Besides the per-type defaults, each inheritance flag vector is sized to its type's group count:
// 11 for blocks, 37 for characters and 13 for items, the same counts the group-name tables have
// below.
TEST_F(PaletteModelTest, NewRecords) {
    cEdBlock b;
    EXPECT_FALSE(IsPresent(b));
    EXPECT_EQ(b.m_cBlockType, 1);
    EXPECT_EQ(b.m_cIgnoreForce, 255);
    EXPECT_EQ(b.m_cGraphicSrc, 0);
    EXPECT_EQ(b.m_bbInherit, std::vector<std::uint8_t>(11, 0));

    cEdChara c;
    EXPECT_FALSE(IsPresent(c));
    EXPECT_EQ(c.m_cControl, 1);
    EXPECT_EQ(c.m_cForce, 1);
    EXPECT_EQ(c.m_cDepth, 3);
    EXPECT_EQ(c.m_cStartEffectLoop, 1);
    EXPECT_EQ(c.m_cGraphicSrc, 1);
    EXPECT_EQ(c.m_cScale, 1);
    EXPECT_EQ(c.m_cFixedFacing, 1);
    EXPECT_EQ(c.m_nHP, 10);
    EXPECT_EQ(c.m_nDefence, 0);
    EXPECT_EQ(c.m_nStopping, 10);
    EXPECT_EQ(c.m_cCarriesItem, 1);
    EXPECT_EQ(c.m_nCarriedItem, 0);
    EXPECT_EQ(c.m_bbInherit, std::vector<std::uint8_t>(37, 0));

    cEdItem i;
    EXPECT_FALSE(IsPresent(i));
    EXPECT_EQ(i.m_cGraphicSrc, 2);
    EXPECT_EQ(i.m_cDepth, 6);
    EXPECT_EQ(i.m_cScale, 1);
    EXPECT_EQ(i.m_cAboveHead, 1);
    EXPECT_EQ(i.m_bbInherit, std::vector<std::uint8_t>(13, 0));

    // SetDefaults returns a used record to the new state, inheritance included.
    cEdBlock used = Block(4);
    // Inheritance fields and the name are set as well as the graphic, so the checks show
    // SetDefaults clears more than what makes a cell present.
    used.m_cInheritPalette = 2;
    used.m_nInheritNo = 3;
    used.m_bbInherit.assign(11, 1);
    used.m_strName = "x";
    used.SetDefaults();
    EXPECT_EQ(used.m_nGraphicNo, 0);
    EXPECT_EQ(used.m_cInheritPalette, 0);
    EXPECT_EQ(used.m_nInheritNo, 0);
    EXPECT_EQ(used.m_bbInherit, std::vector<std::uint8_t>(11, 0));
    EXPECT_TRUE(used.m_strName.empty());
}

TEST_F(PaletteModelTest, BlockEquality) {
    struct Case {
        const char* what;
        cEdBlock a, b;
        std::function<void(cEdBlock&)> change;
        bool equal;
    };
    // The rows show that while both cells are empty, name, type and conditions are ignored; once a
    // cell is present, name, inheritance index, each flag and conditions all count, and the cell
    // position m_nCellX never does.
    const Case cases[] = {
        {"two empty cells that differ in name", Block(0), Block(0), [](cEdBlock& b) { b.m_strName = "n"; }, true},
        {"two empty cells that differ in type", Block(0), Block(0), [](cEdBlock& b) { b.m_cBlockType = 2; }, true},
        {"two empty cells that differ in conditions", Block(0), Block(0), [](cEdBlock& b) { b.m_vCond.resize(1); }, true},
        {"an empty and a present cell", Block(0), Block(3), [](cEdBlock&) {}, false},
        {"two equal present cells", Block(3), Block(3), [](cEdBlock&) {}, true},
        {"present cells of other names", Block(3), Block(3), [](cEdBlock& b) { b.m_strName = "n"; }, false},
        {"inheritance index", Block(3), Block(3), [](cEdBlock& b) { b.m_nInheritNo = 1; }, false},
        {"an inheritance flag", Block(3), Block(3), [](cEdBlock& b) { b.m_bbInherit[10] = 1; }, false},
        {"a condition", Block(3), Block(3), [](cEdBlock& b) { b.m_vCond.resize(1); }, false},
        {"the cell position takes no part", Block(3), Block(3), [](cEdBlock& b) { b.m_nCellX = 9; }, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdBlock a = t.a, b = t.b;
        // Only b is changed, so each row compares a changed record against an untouched one.
        t.change(b);
        // Both operand orders and != are checked, so an operator that compares one side's fields
        // only, or a != that is not the negation of ==, fails here.
        EXPECT_EQ(a == b, t.equal);
        EXPECT_EQ(b == a, t.equal);
        EXPECT_EQ(a != b, !t.equal);
    }
}

TEST_F(PaletteModelTest, CharacterAndItemEquality) {
    cEdChara a = Chara(5);
    a.m_vFlow = {FlowWith(1), FlowWith(2)};
    cEdChara b = a;
    EXPECT_TRUE(a == b);
    b.m_vFlow[1].m_vCmd[0].m_nTime = 1;  // one flow's command
    EXPECT_TRUE(a != b);
    b = a;
    b.m_vFlow.pop_back();
    EXPECT_TRUE(a != b);
    b = a;
    b.m_nCarriedItem = 4;  // stored beside the fields, not compared
    EXPECT_TRUE(a == b);
    // As with blocks, two empty characters compare equal even when their flows differ.
    cEdChara emptyA = Chara(0), emptyB = Chara(0);
    emptyB.m_vFlow = {FlowWith(3)};
    EXPECT_TRUE(emptyA == emptyB);

    cEdItem x = Item(2);
    x.m_vCmd.resize(2);
    cEdItem y = x;
    EXPECT_TRUE(x == y);
    // A parameter inside the second command is enough to make the items differ, so comparison
    // reaches into each command's parameter list.
    y.m_vCmd[1].m_vnParam = {1};
    EXPECT_TRUE(x != y);
    y = x;
    y.m_nSound = 3;
    EXPECT_TRUE(x != y);
    // The sound number counts for present items, as shown just above, but not between two empty
    // ones.
    cEdItem emptyX = Item(0), emptyY = Item(0);
    emptyY.m_nSound = 3;
    EXPECT_TRUE(emptyX == emptyY);
}

// Both the copy constructor and assignment are checked. Each must give the copy its own shot
// object behind m_pShot and its own condition vector, so that editing the copy leaves the source
// unchanged.
TEST_F(PaletteModelTest, CopiesShareNothing) {
    cEdChara a = Chara(5);
    a.m_vFlow = {FlowWith(11)};
    a.m_vFlow[0].m_vCmd[0].NewShot();
    a.m_vCond.resize(1);
    cEdChara b(a);
    cEdChara c;
    c = a;
    // The same checks run on the copy-constructed record and on the assigned one.
    for (cEdChara* copy : {&b, &c}) {
        EXPECT_TRUE(*copy == a);
        // The pointers differ, so the copy does not hold the source's shot object.
        EXPECT_NE(copy->m_vFlow[0].m_vCmd[0].m_pShot, a.m_vFlow[0].m_vCmd[0].m_pShot);
        copy->m_vFlow[0].m_vCmd[0].m_pShot->m_nPower = 8;
        copy->m_vCond[0].m_nValue = 2;
        EXPECT_EQ(a.m_vFlow[0].m_vCmd[0].m_pShot->m_nPower, 0);
        EXPECT_EQ(a.m_vCond[0].m_nValue, 0);
    }

    cEdItem item = Item(1);
    item.m_vCmd.resize(1);
    item.m_vCmd[0].m_cCmdKind = 5;
    item.m_vCmd[0].NewMove();
    cEdItem itemCopy = item;
    itemCopy.m_vCmd[0].m_pMove->m_nSpeed = 1;
    // The move part made by NewMove starts with speed 10; the source keeps it after the copy's
    // part is set to 1.
    EXPECT_EQ(item.m_vCmd[0].m_pMove->m_nSpeed, 10);
}

// VectorInsert appends when the index is outside the list, whether past the end or negative.
// Trace: [1], [1,2], [3,1,2], [3,4,1,2], then -1 appends to give [3,4,1,2,5].
TEST_F(PaletteModelTest, InsertAndErase) {
    std::vector<cEdItem> list;
    VectorInsert(list, 0, Item(1));  // empty list: appended
    VectorInsert(list, 5, Item(2));  // past the end: appended
    VectorInsert(list, 0, Item(3));
    VectorInsert(list, 1, Item(4));
    VectorInsert(list, -1, Item(5));
    std::vector<int> graphics;
    for (const cEdItem& i : list) graphics.push_back(i.m_nGraphicNo);
    EXPECT_EQ(graphics, (std::vector<int>{3, 4, 1, 2, 5}));

    struct Case {
        const char* what;
        long long index, count;
        int result;
        std::vector<int> left;
    };
    // EraseAt returns 1 only when the whole range lies inside the list; an empty count also gives
    // 1. A range that runs past the end is still erased up to the end but returns 0: from index 3
    // with count 5 it drops 2 and 5 and leaves {3,4,1}. An index at the end, or a negative one,
    // changes nothing and returns 0.
    const Case cases[] = {
        {"three from 3 of five", 3, 5, 0, {3, 4, 1}},
        {"two from 1", 1, 2, 1, {3, 2, 5}},
        {"nothing", 2, 0, 1, {3, 4, 1, 2, 5}},
        {"at the end", 5, 1, 0, {3, 4, 1, 2, 5}},
        {"negative index", -1, 1, 0, {3, 4, 1, 2, 5}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // Each row starts from its own copy of the five-item list, so the rows do not affect one
        // another.
        std::vector<cEdItem> l = list;
        EXPECT_EQ(EraseAt(l, t.index, t.count), t.result);
        std::vector<int> left;
        for (const cEdItem& i : l) left.push_back(i.m_nGraphicNo);
        EXPECT_EQ(left, t.left);
    }
}

TEST_F(PaletteModelTest, GroupNamesAndChoiceTexts) {
    // These counts must match the inheritance flag vector lengths checked in NewRecords.
    EXPECT_EQ(NameListCount(BlockGroupNames), 11);
    EXPECT_EQ(NameListCount(CharaGroupNames), 37);
    EXPECT_EQ(NameListCount(ItemGroupNames), 13);
    EXPECT_STREQ(BlockGroupNames[3], "キャラより手前に表示");
    EXPECT_STREQ(BlockGroupNames[10], "ブロック召喚を無効化");
    EXPECT_STREQ(CharaGroupNames[9], "グラフィック");
    EXPECT_STREQ(CharaGroupNames[31], "止まりやすさ");
    EXPECT_STREQ(CharaGroupNames[36], "行動");
    EXPECT_STREQ(ItemGroupNames[4], "グラフィック");
    EXPECT_STREQ(ItemGroupNames[12], "効果");

    // The option lists are read through index lookups; ForceIndexFromValue and ScaleIndexFromValue
    // turn a stored value into an index into their list before its text is read.
    EXPECT_EQ(options::TextAt(options::kInheritCommon, 1), "コモンパレット");
    EXPECT_EQ(options::Count(options::kInheritNone), 1u);
    EXPECT_EQ(options::TextAt(options::kForce, options::ForceIndexFromValue(255)), "なし");
    EXPECT_EQ(options::TextAt(options::kScale, options::ScaleIndexFromValue(10)), "×100");
    EXPECT_EQ(options::Count(options::kScaleWithoutNone), 9u);
}
