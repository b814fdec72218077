/*
 * Checks cCond and cCondList equality, CondListsDiffer, and the word tables the condition texts
 * use. A condition's equality must cover every stored field, including bytes its kind ignores.
 * Lists compare their own bytes and then their conditions element by element, in order. Each
 * change test alters one field on a copy and checks that == and != agree with each other.
 */
#include "editor/model/cond_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/model/model_fixture.h"
#include "game/records/cond.h"

namespace {

class CondModelTest : public ModelTest {};

// Sets only kind and value; every other field keeps its default, which the first test pins at zero
// for value and random maximum.
cCond Cond(int kind, std::int32_t value) {
    cCond c;
    c.m_cKind = static_cast<std::int8_t>(kind);
    c.m_nValue = value;
    return c;
}

}  // namespace

TEST_F(CondModelTest, NewConditionHasNoKindAndEqualsAnotherNewOne) {
    cCond a, b;
    EXPECT_EQ(a.m_cKind, 0);
    EXPECT_EQ(a.m_nValue, 0);
    EXPECT_EQ(a.m_nRandMax, 0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
}

TEST_F(CondModelTest, ConditionsDifferInAnyRegisteredField) {
    struct Case {
        const char* what;
        std::function<void(cCond&)> change;
        bool equal;
    };
    // Starting from a common-variable condition with value 5, each row changes one field on the
    // copy; only the row that changes nothing keeps the two equal.
    const Case cases[] = {
        {"kind", [](cCond& c) { c.m_cKind = 7; }, false},
        {"constant", [](cCond& c) { c.m_nValue = -1; }, false},
        {"16-bit variable number", [](cCond& c) { c.m_nRightVarNo = 300; }, false},
        // A common-variable condition has no shape; the byte still counts.
        {"a byte its kind does not use", [](cCond& c) { c.m_cShape = 3; }, false},
        {"range display", [](cCond& c) { c.m_cRightGiantPos = 1; }, false},
        {"nothing", [](cCond&) {}, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cCond a = Cond(kCondCommonVar, 5);
        cCond b = a;
        t.change(b);
        EXPECT_EQ(a == b, t.equal);
        EXPECT_EQ(a != b, !t.equal);
    }
}

TEST_F(CondModelTest, ListsDifferInCountOrOrder) {
    cCond a = Cond(1, 1), b = Cond(2, 2);
    struct Case {
        const char* what;
        std::vector<cCond> x, y;
        bool differ;
    };
    // Both argument orders are checked, so the result must not depend on which list comes first or
    // is longer.
    const Case cases[] = {
        {"two empty lists", {}, {}, false},
        {"same conditions in the same order", {a, b}, {a, b}, false},
        {"swapped", {a, b}, {b, a}, true},
        {"one more", {a}, {a, a}, true},
        {"empty and one", {}, {a}, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(CondListsDiffer(t.x, t.y), t.differ);
        EXPECT_EQ(CondListsDiffer(t.y, t.x), t.differ);
    }
}

TEST_F(CondModelTest, ConditionListsCompareTheirBytesAndConditions) {
    cCondList base;
    base.m_cUseCond = 1;
    // The base has its use byte set and two conditions, so a changed value in the second condition
    // and a dropped condition must both count as a difference.
    base.m_vCond = {Cond(1, 3), Cond(7, 0)};
    struct Case {
        const char* what;
        std::function<void(cCondList&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"copy", [](cCondList&) {}, true},
        {"judgement type", [](cCondList& l) { l.m_cLogic = 1; }, false},
        {"has-conditions flag", [](cCondList& l) { l.m_cUseCond = 0; }, false},
        {"a condition's value", [](cCondList& l) { l.m_vCond[1].m_nValue = 1; }, false},
        {"a condition dropped", [](cCondList& l) { l.m_vCond.pop_back(); }, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cCondList other = base;
        t.change(other);
        EXPECT_EQ(base == other, t.equal);
        EXPECT_EQ(base != other, !t.equal);
    }
}

TEST_F(CondModelTest, WordListsOfConditions) {
    // The tables hold an empty string at 0 and just past the last used value, as CondKindNames[8]
    // and RangeDisplayNames[3] show.
    EXPECT_STREQ(CondKindNames[0], "");
    EXPECT_STREQ(CondKindNames[7], "距離条件");
    EXPECT_STREQ(CondKindNames[8], "");
    EXPECT_STREQ(CondLogicNames[1], "1つ以上の条件が真なら成立");
    EXPECT_STREQ(DistanceTargetNames[4], "ターゲット4");
    EXPECT_STREQ(DistanceShapeNames[6], "円");
    EXPECT_STREQ(DistanceSideNames[1], "外");
    EXPECT_STREQ(RangeDisplayNames[2], "テストプレイ時のみ表示");
    EXPECT_STREQ(RangeDisplayNames[3], "");
}
