/*
 * Checks the status arithmetic and the status command and condition built on it. The helpers for
 * assignment, comparison, percent and comparison against a percent of a maximum are driven from
 * case tables. These tables include results past the int32 limits and operands narrowed to 8 or 16
 * bits. The fixture tests run DoChangeStatus with me as the actor on me, its target (object 1) or
 * the system (object 5), then read the changed value back. Coordinate writes are checked through
 * the recorded warp requests, since the fixture's worker moves nothing. The last group runs
 * TestStatusCondition, including the compared value it writes back into the condition.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "game/world/command_executors.h"
#include "status_fixture.h"

namespace {

constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;

}  // namespace

// The rows pin down each operator. 0 sets and 1 adds. 2 subtracts and 3 multiplies. 4 divides,
// truncating toward zero (-7 / 2 = -3). 5 keeps the dividend's sign (-7 % 2 = -1, 7 % -2 = 1). 6
// takes a percent rounded half away from zero (3 at 50 % = 1.5, giving 2). 7 and -1 change
// nothing. A zero divisor leaves the value as it was, and the result is clamped to [min, max] in
// every case.
TEST(StatusOps, AssignmentOperatorsApplyThenClamp) {
    struct Case {
        int v, x, op, min, max, want;
    };
    // kMin / -1 is 2147483648, which int32 cannot hold; the row expects kMax, and kMin % -1 is
    // expected to give 0.
    const Case cases[] = {
        {4, 9, 0, -999999, 999999, 9},
        {999999, 10, 1, -999999, 999999, 999999},
        {-999990, 20, 2, -999999, 999999, -999999},
        {999999, 1000, 3, -999999, 999999, 999999},
        {999999, -1000, 3, -999999, 999999, -999999},
        {kMax, kMax, 3, kMin, kMax, kMax},  // the product is exact before the clamp
        {-7, 2, 4, -999999, 999999, -3},
        {-7, 0, 4, -999999, 999999, -7},
        {kMin, -1, 4, kMin, kMax, kMax},  // 2147483648 held to the range
        {-7, 2, 5, -999999, 999999, -1},
        {7, -2, 5, -999999, 999999, 1},
        {-7, 0, 5, -999999, 999999, -7},
        {kMin, -1, 5, kMin, kMax, 0},
        {3, 50, 6, -999999, 999999, 2},
        {-3, 50, 6, -999999, 999999, -2},
        {kMax, kMax, 6, kMin, kMax, kMax},
        {5, 9, 7, -999999, 999999, 5},
        {5, 9, -1, 0, 3, 3},  // no operation, still clamped
    };
    for (const Case& c : cases) {
        // An int32 variable selects the int32 form of the template; the narrow forms are tested
        // separately.
        std::int32_t v = c.v;
        ApplyVariableOp(v, c.x, c.op, c.min, c.max);
        EXPECT_EQ(v, c.want) << c.v << " op " << c.op << " " << c.x;
    }
}

// The operand is cut to the target's width before the operator runs. In an int8, 300 becomes 44
// (300 - 256); setting 100 is clamped to 99; 261 becomes 5, so 99 - 5 = 94. In an int16, 65543
// becomes 7, so 10 + 7 = 17, and 70000 becomes 4464.
TEST(StatusOps, NarrowTargetsNarrowTheOperandFirst) {
    std::int8_t id = 0;
    ApplyVariableOp(id, 300, kAssignSet, 0, 99);
    EXPECT_EQ(id, 44);
    ApplyVariableOp(id, 100, kAssignSet, 0, 99);
    EXPECT_EQ(id, 99);
    ApplyVariableOp(id, 256 + 5, kAssignSub, 0, 99);
    EXPECT_EQ(id, 94);
    std::int16_t mark = 10;
    ApplyVariableOp(mark, 65536 + 7, kAssignAdd, 0, 119);
    EXPECT_EQ(mark, 17);
    ApplyVariableOp(mark, 70000, kAssignSet, -32768, 32767);
    EXPECT_EQ(mark, 4464);
}

// Codes as the rows expect: 0 equal, 1 not equal, 2 at least, 3 at most, 4 greater, 5 less. 6
// holds when a % b is 0, with b = 0 and kMin by -1 both counting as true. 7 is the opposite, with
// b = 0 false. Any other code gives 0. The narrow forms cut first: 300 as int8 is 44, and 65535 as
// int16 is -1, which is below 0.
TEST(StatusOps, ComparisonOperators) {
    struct Case {
        int a, b, op, want;
    };
    const Case cases[] = {
        {5, 5, 0, 1},   {5, 6, 0, 0},  {5, 6, 1, 1},   {5, 5, 1, 0},    {5, 5, 2, 1},     {4, 5, 2, 0},
        {5, 5, 3, 1},   {6, 5, 3, 0},  {6, 5, 4, 1},   {5, 5, 4, 0},    {4, 5, 5, 1},     {5, 5, 5, 0},
        {7, 0, 6, 1},   {-9, 3, 6, 1}, {10, 3, 6, 0},  {9, -3, 6, 1},   {kMin, -1, 6, 1}, {7, 0, 7, 0},
        {10, 3, 7, 1},  {-9, 3, 7, 0}, {5, 5, 8, 0},   {5, 5, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareValues(c.a, c.b, c.op), c.want) << c.a << " op " << c.op << " " << c.b;
    EXPECT_EQ(CompareValues<std::int8_t>(300, 44, kCompareEqual), 1);
    EXPECT_EQ(CompareValues<std::int16_t>(65535, 0, kCompareBelow), 1);
}

TEST(StatusOps, PercentRoundsHalfAwayAndHoldsTheRange) {
    struct Case {
        int a, b, want;
    };
    const Case cases[] = {
        {3, 50, 2}, {-3, 50, -2}, {200, 5, 10}, {1, 49, 0}, {300, 50, 150}, {0, 999, 0},
        {2000000000, 2000000000, kMax}, {kMin, 200, kMin}, {kMin, -1, 21474836},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentOf(c.a, c.b), c.want) << c.a << " " << c.b;
    EXPECT_EQ(PercentOf<std::int8_t>(300, 100), 44);
    EXPECT_EQ(PercentOf<std::int16_t>(65636, 50), 50);
}

// The value is compared with the constant. With the percent flag, it is compared with that percent
// of maximum instead, and the percentage is clamped to [min, max] first. 50 % of 200 is 100 and
// matches; 100 lowered to 10 matches 10; -100 raised to -5 matches -5.
TEST(StatusOps, CompareWithPercentHoldsThePercentageToItsRange) {
    struct Case {
        int value, maximum, constant, percent, op, min, max, want;
    };
    const Case cases[] = {
        {100, 200, 50, 1, kCompareEqual, 0, 999999, 1},    // 50 % of 200
        {100, 200, 50, 0, kCompareEqual, 0, 999999, 0},    // the constant itself
        {10, 200, 50, 1, kCompareEqual, 0, 10, 1},         // 100 lowered to 10
        {-5, -200, 50, 1, kCompareEqual, -5, 10, 1},       // -100 raised to -5
        {44, 0, 300, 0, kCompareEqual, 0, 200, 0},         // int32 compares whole
    };
    for (const Case& c : cases) {
        // A fresh cCond each row, so only the three fields set here differ from the defaults.
        cCond cond;
        cond.m_nValue = c.constant;
        cond.m_cPercent = static_cast<std::int8_t>(c.percent);
        cond.m_cCompare = static_cast<std::int8_t>(c.op);
        EXPECT_EQ(CompareWithPercent(c.value, c.maximum, cond, c.min, c.max), c.want) << c.value << " " << c.maximum;
    }
    cCond narrow;
    narrow.m_nValue = 65536 + 44;
    // As int16 the constant 65536 + 44 is cut to 44 and equals the value; the int32 row with 300
    // and 44 does not match.
    EXPECT_EQ(CompareWithPercent<std::int16_t>(44, 0, narrow, 0, 200), 1);
}

using StatusFixtureTest = StatusFixture;

TEST_F(StatusFixtureTest, CoordinatesInTheThreeTypes) {
    struct Case {
        const char* name;
        const cObject* object;
        int type, giant, flying;
        const cObject* origin;
        int ret, outX, outY;
    };
    // me is centred at (116, 84), the target at (216, 124) with its foot
    // point at 132; the stage shows x from 680 and y from -120.
    const Case cases[] = {
        {"relative", &tg, 0, 1, 0, &me, 1, 100, 40},
        {"stage", &tg, 1, 0, 0, &me, 1, 896, 4},
        {"stage foot", &tg, 1, 1, 1, &me, 1, 896, 12},
        {"screen walking", &tg, 2, 2, 0, nullptr, 1, 216, 132},
        {"screen flying", &tg, 2, 2, 1, nullptr, 1, 216, 124},
        {"no object", nullptr, 2, 0, 0, &me, 0, -77, -77},
        {"relative without origin", &tg, 0, 0, 0, nullptr, 0, -77, -77},
        {"unknown type", &tg, 3, 0, 0, &me, 1, -77, -77},
    };
    // Both outputs start at -77, so rows that fail (no object, or type 0 without an origin) show
    // them untouched. The unknown type 3 still returns 1 without writing. The screen rows show
    // that giant 2 uses the foot point only for a walking target.
    for (const Case& c : cases) {
        tg.m_bFlying = c.flying;
        std::int32_t x = -77, y = -77;
        EXPECT_EQ(GetCoordX(x, c.object, c.type, c.origin), c.ret) << c.name;
        EXPECT_EQ(GetCoordY(y, c.object, c.type, c.giant, c.origin), c.ret) << c.name;
        EXPECT_EQ(x, c.outX) << c.name;
        EXPECT_EQ(y, c.outY) << c.name;
    }
}

// The warp helpers only build a move for the worker. It has direction mode 5, from-status 1, only
// the one axis marked and no flips. Under the current rules the value goes to the target field,
// clamped to 16384 (20000 gives 16384), with unit 1. With m_bCompat890a set, the value lands in
// the dot field instead (100 gives 84 in these rows). The old y warp uses unit 0 and warp position
// 0, where the current y row with giant 2 expects 2.
TEST_F(StatusFixtureTest, WarpsPlaceOneAxisByTargetCoordinates) {
    struct Case {
        const char* name;
        int compat, yAxis, value, type, giant;
        int useX, useY, targetX, targetY, dotX, dotY, unit, warpPos;
    };
    const Case cases[] = {
        {"x", 0, 0, 100, 1, 2, 1, 0, 100, 0, 0, 0, 1, 0},
        {"y", 0, 1, -50, 2, 2, 0, 1, 0, -50, 0, 0, 1, 2},
        {"x clamped", 0, 0, 20000, 0, 0, 1, 0, 16384, 0, 0, 0, 1, 0},
        {"old x", 1, 0, 100, 1, 2, 1, 0, 0, 0, 84, 0, 1, 0},
        {"old x relative", 1, 0, 100, 0, 2, 1, 0, 0, 0, 100, 0, 1, 0},
        {"old y", 1, 1, 100, 2, 2, 0, 1, 0, 0, 0, 84, 0, 0},
    };
    for (const Case& c : cases) {
        warps.clear();
        SystemData.m_bCompat890a = c.compat;
        if (c.yAxis) WarpToY(c.value, &tg, c.type, c.giant);
        else WarpToX(c.value, &tg, c.type);
        ASSERT_EQ(warps.size(), 1u) << c.name;
        const RecordedWarp& w = warps[0];
        EXPECT_EQ(w.chara, &tg) << c.name;
        EXPECT_EQ(w.fromStatus, 1) << c.name;
        EXPECT_EQ(w.move.m_cDirMode, 5) << c.name;
        EXPECT_EQ(w.move.m_cUseTargetX, c.useX) << c.name;
        EXPECT_EQ(w.move.m_cUseTargetY, c.useY) << c.name;
        EXPECT_EQ(w.move.m_nTargetX, c.targetX) << c.name;
        EXPECT_EQ(w.move.m_nTargetY, c.targetY) << c.name;
        EXPECT_EQ(w.move.m_nTargetXDot, c.dotX) << c.name;
        EXPECT_EQ(w.move.m_nTargetYDot, c.dotY) << c.name;
        EXPECT_EQ(w.move.m_cTargetCoord, c.type) << c.name;
        EXPECT_EQ(w.move.m_cTargetUnit, c.unit) << c.name;
        EXPECT_EQ(w.move.m_cWarpPos, c.warpPos) << c.name;
        EXPECT_EQ(w.move.m_cFlipX, 0) << c.name;
        EXPECT_EQ(w.move.m_cFlipY, 0) << c.name;
    }
    warps.clear();
    // A null character produces no warp request.
    WarpToX(5, nullptr, 1);
    EXPECT_TRUE(warps.empty());
}

// One status command: the set-up, the parameters, what to read afterwards
// and the value it must hold.
struct ChangeCase {
    const char* name;
    // May be null; Run then skips it.
    std::function<void(StatusFixture&)> setup;
    std::initializer_list<std::pair<int, int>> params;
    // Called after the command; its result is compared with want.
    std::function<int(StatusFixture&)> read;
    int want;
};

class ChangeStatusTest : public StatusFixture {
protected:
    // Each row starts fresh: TearDown then SetUp restore and rebuild every global and character,
    // so one row's changes never reach the next. gtest's own SetUp and TearDown around the whole
    // test keep the calls paired, and the StopFlag check runs once per row.
    void Run(const ChangeCase& c) {
        TearDown();
        SetUp();
        if (c.setup) c.setup(*this);
        const cEdCmd cmd = StatusCmd(c.params);
        // me always runs the command; the object parameter picks whom it changes.
        DoChangeStatus(me, cmd);
        EXPECT_EQ(c.read(*this), c.want) << c.name;
    }
};

// Parameter positions of the status command.
enum { kLeft = 0, kVarKind, kVarNo, kObject, kStatus, kOp, kValKind, kConst, kRand1, kRand2,
       kValVarKind, kValVarNo, kValObject, kValStatus, kPercent, kHpMode, kBar, kSkipInvincible,
       kCoord, kValCoord, kGiant, kValGiant };

// kVarKind 0 writes a common variable in SaveData and 1 a stage variable; any other kind writes
// nothing. Values clamp to plus or minus 999999. With kPercent the constant is a percent of the
// variable itself: 200 + 50 % of 200 = 300. The value kinds used here are 0 for the constant, 1
// for random between kRand1 and kRand2, 2 for a status of an object and 3 for another variable.
TEST_F(ChangeStatusTest, VariablesOneRowPerOperatorAndDomain) {
    auto common5 = [](StatusFixture&) { return SaveData.m_vCommon[5]; };
    auto stage7 = [](StatusFixture& f) { return f.stage.m_vStageVars[7]; };
    auto common999999 = [](StatusFixture&) { SaveData.m_vCommon[5] = 999999; };
    const ChangeCase cases[] = {
        {"= common", nullptr, {{kLeft, 1}, {kVarNo, 5}, {kConst, 42}}, common5, 42},
        {"+ common at the top", common999999, {{kLeft, 1}, {kVarNo, 5}, {kOp, 1}, {kConst, 10}}, common5, 999999},
        {"- stage", nullptr, {{kLeft, 1}, {kVarKind, 1}, {kVarNo, 7}, {kOp, 2}, {kConst, 3}}, stage7, -3},
        {"x 1000", common999999, {{kLeft, 1}, {kVarNo, 5}, {kOp, 3}, {kConst, 1000}}, common5, 999999},
        {"x -1000", common999999, {{kLeft, 1}, {kVarNo, 5}, {kOp, 3}, {kConst, -1000}}, common5, -999999},
        {"/ 0", common999999, {{kLeft, 1}, {kVarNo, 5}, {kOp, 4}}, common5, 999999},
        {"% 0", common999999, {{kLeft, 1}, {kVarNo, 5}, {kOp, 5}}, common5, 999999},
        {"X %", [](StatusFixture& f) { f.stage.m_vStageVars[7] = 3; },
         {{kLeft, 1}, {kVarKind, 1}, {kVarNo, 7}, {kOp, 6}, {kConst, 50}}, stage7, 2},
        {"percent of the variable", [](StatusFixture&) { SaveData.m_vCommon[5] = 200; },
         {{kLeft, 1}, {kVarNo, 5}, {kOp, 1}, {kConst, 50}, {kPercent, 1}}, common5, 300},
        {"unknown variable kind", nullptr, {{kLeft, 1}, {kVarKind, 2}, {kVarNo, 5}, {kConst, 9}}, common5, 0},
        {"random value", nullptr, {{kLeft, 1}, {kVarNo, 5}, {kValKind, 1}, {kRand1, 8}, {kRand2, 8}}, common5, 8},
        {"value from a stage variable", [](StatusFixture& f) { f.stage.m_vStageVars[9] = -12; },
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 3}, {kValVarKind, 1}, {kValVarNo, 9}}, common5, -12},
        {"value from the target's HP", nullptr,
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 2}, {kValObject, 1}, {kValStatus, 1}}, common5, 50},
        {"value from an empty slot", [](StatusFixture&) { SaveData.m_vCommon[5] = 6; },
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 2}, {kValObject, 2}, {kValStatus, 1}}, common5, 6},
        {"value: time without a limit",
         [](StatusFixture& f) {
             // With no time limit the time reads as 0, even though 999 is stored.
             f.stage.m_nTime = 999;
             f.stage.m_bNoTimeLimit = 1;
         },
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 2}, {kValObject, 5}, {kValStatus, 0}}, common5, 0},
        {"value: unlimited lives", [](StatusFixture&) { SaveData.m_nLives = 999999; },
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 2}, {kValObject, 5}, {kValStatus, 4}}, common5, 100},
        {"value: unlimited lives, old rule",
         [](StatusFixture&) {
             // Under m_bCompat818 unlimited lives read as 0, where the current rule reads 100.
             SaveData.m_nLives = 999999;
             SaveData.m_vCommon[5] = 6;
             SystemData.m_bCompat818 = 1;
         },
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 2}, {kValObject, 5}, {kValStatus, 4}}, common5, 0},
        {"value: a computer's sight is not read", [](StatusFixture&) { SaveData.m_vCommon[5] = 6; },
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 2}, {kValObject, 0}, {kValStatus, 10}}, common5, 6},
        {"value: X relative", nullptr,
         {{kLeft, 1}, {kVarNo, 5}, {kValKind, 2}, {kValObject, 1}, {kValStatus, 6}}, common5, 100},
    };
    // Reading from an empty slot (object 2) or reading a computer's sight (status 10) writes
    // nothing, so those variables keep 6.
    for (const ChangeCase& c : cases) Run(c);
}

// HP mode 1 is a percent of maximum (5 % of 200 = 10), mode 2 a percent of current (50 - 50 % of
// 50 = 25), and mode 3 changes nothing. HP is capped at the maximum (500 gives 100). Lowering the
// maximum to 40 lowers HP 50 to 40. Maximum SP 10 - 50 % = 5 with SP 5 reads 505. The invincible
// attribute blocks the change only when kSkipInvincible is set.
TEST_F(ChangeStatusTest, CharacterStatusesOneRowEach) {
    auto tgHp = [](StatusFixture& f) { return f.tg.m_nHp; };
    const ChangeCase cases[] = {
        {"variable", nullptr, {{kObject, 1}, {kVarNo, 3}, {kConst, 1234567}},
         [](StatusFixture& f) { return f.tg.m_anVar[3]; }, 999999},
        {"HP % of maximum", [](StatusFixture& f) { f.tg.m_Chara.m_nHP = 200; },
         {{kObject, 1}, {kStatus, 1}, {kConst, 5}, {kHpMode, 1}}, tgHp, 10},
        {"HP % of current", nullptr, {{kObject, 1}, {kStatus, 1}, {kOp, 2}, {kConst, 50}, {kHpMode, 2}}, tgHp, 25},
        {"HP despite the invincible attribute", [](StatusFixture& f) { f.tg.m_Chara.m_cInvincible = 1; },
         {{kObject, 1}, {kStatus, 1}, {kOp, 2}, {kConst, 20}}, tgHp, 30},
        {"HP above the maximum", nullptr, {{kObject, 1}, {kStatus, 1}, {kOp, 1}, {kConst, 500}}, tgHp, 100},
        {"skipped for an invincible target", [](StatusFixture& f) { f.tg.m_Chara.m_cInvincible = 1; },
         {{kObject, 1}, {kStatus, 1}, {kConst, 1}, {kSkipInvincible, 1}}, tgHp, 50},
        {"unknown HP mode", nullptr, {{kObject, 1}, {kStatus, 1}, {kConst, 1}, {kHpMode, 3}}, tgHp, 50},
        {"SP", nullptr, {{kObject, 1}, {kStatus, 2}, {kOp, 1}, {kConst, 100}},
         [](StatusFixture& f) { return f.tg.m_nSp; }, 10},
        {"maximum HP lowers HP", nullptr, {{kObject, 1}, {kStatus, 3}, {kConst, 40}}, tgHp, 40},
        {"maximum SP", nullptr, {{kObject, 1}, {kStatus, 4}, {kOp, 2}, {kConst, 50}, {kPercent, 1}},
         [](StatusFixture& f) { return f.tg.m_Chara.m_nSP * 100 + f.tg.m_nSp; }, 505},
        {"ID narrowed", nullptr, {{kObject, 1}, {kStatus, 5}, {kConst, 300}},
         [](StatusFixture& f) { return int{f.tg.m_Chara.m_cCharaId}; }, 44},
        {"ID clamped", nullptr, {{kObject, 1}, {kStatus, 5}, {kConst, 100}},
         [](StatusFixture& f) { return int{f.tg.m_Chara.m_cCharaId}; }, 99},
        {"Z", nullptr, {{kStatus, 8}, {kConst, 9}}, [](StatusFixture& f) { return int{f.me.m_Chara.m_cDepth}; }, 7},
        {"mark", nullptr, {{kStatus, 9}, {kConst, 200}}, [](StatusFixture& f) { return int{f.me.m_Chara.m_nMarkNo}; },
         119},
        {"sight of a computer", nullptr, {{kStatus, 10}, {kConst, 5}},
         [](StatusFixture& f) { return f.me.m_Chara.m_cSightRange * 1000 + f.stage.sightMasks; }, 0},
        {"sight of the player", [](StatusFixture& f) { f.me.m_nControlledBy = 0; }, {{kStatus, 10}, {kConst, 50}},
         [](StatusFixture& f) { return f.me.m_nSightRange * 10 + f.stage.sightMasks; }, 6401},
        {"body power", nullptr, {{kStatus, 11}, {kConst, -2000000}},
         [](StatusFixture& f) { return f.me.m_Chara.m_nBodyPower; }, -999999},
        {"body impact narrowed", nullptr, {{kStatus, 12}, {kConst, 251}},
         [](StatusFixture& f) { return int{f.me.m_Chara.m_cBodyImpact}; }, -5},
        {"defence", [](StatusFixture& f) { f.me.m_Chara.m_nDefence = 5; }, {{kStatus, 13}, {kOp, 2}, {kConst, 10}},
         [](StatusFixture& f) { return f.me.m_Chara.m_nDefence; }, 0},
        {"impact resistance", nullptr, {{kStatus, 14}, {kConst, 25}},
         [](StatusFixture& f) { return int{f.me.m_Chara.m_cImpactResist}; }, 20},
        {"stopping sets the deceleration", nullptr, {{kStatus, 15}, {kConst, 300}},
         [](StatusFixture& f) { return static_cast<int>(std::lround(f.me.m_dDecel * 1000)) + f.me.m_Chara.m_nStopping; }, 2200},
        {"stopping percent narrowed", [](StatusFixture& f) { f.me.m_Chara.m_nStopping = 100; },
         {{kStatus, 15}, {kOp, 1}, {kConst, 65536 + 50}, {kPercent, 1}},
         [](StatusFixture& f) { return int{f.me.m_Chara.m_nStopping}; }, 150},
        {"score", nullptr, {{kStatus, 16}, {kConst, 77}}, [](StatusFixture& f) { return f.me.m_Chara.m_nScore; }, 77},
        {"unknown status", nullptr, {{kStatus, 17}, {kConst, 77}}, [](StatusFixture& f) { return f.me.m_nHp; }, 50},
        {"empty slot", [](StatusFixture& f) { f.me.SetTarget(0, nullptr); }, {{kObject, 1}, {kStatus, 1}},
         tgHp, 50},
    };
    // Narrow statuses cut, then clamp: ID 300 gives 44, body impact 251 gives -5 in an int8, and a
    // stopping constant of 65536 + 50 becomes 50, so 100 + 50 % = 150. Z 9 gives 7, mark 200 gives
    // 119, impact resistance 25 gives 20, and defence 5 - 10 gives 0. A computer's sight reads 0
    // with no mask rebuilt, while the player's becomes 640 with one rebuild.
    for (const ChangeCase& c : cases) Run(c);
}

// Taking another character's HP or maximum HP to 0 sets the stage's m_bPendingDeath. Doing the
// same to me does not, though HP reaches 0 either way.
TEST_F(ChangeStatusTest, HpAtZeroOfAnotherCharacterAsksForTheDeathCheck) {
    struct Case {
        int object, status;
        int want;
    };
    const Case cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 3, 1}, {0, 3, 0}};
    for (const Case& c : cases) {
        // This loop does not go through Run, so the flag and both characters are reset by hand;
        // the previous row left one of them at 0 HP.
        stage.m_bPendingDeath = 0;
        Setup(tg, 200, 100, 1);
        Setup(me, 100, 60, 1);
        me.SetTarget(0, &tg);
        DoChangeStatus(me, StatusCmd({{kObject, c.object}, {kStatus, c.status}, {kConst, 0}}));
        EXPECT_EQ(stage.m_bPendingDeath, c.want) << c.object << " " << c.status;
        EXPECT_EQ((c.object ? tg : me).m_nHp, 0);
    }
}

TEST_F(ChangeStatusTest, HpChangeShowsTheBarWhenAsked) {
    // With kBar set the HP gauge is shown for 120 frames, and a change from 50 to 60 is expected
    // to record m_dChange 5.0; without kBar the frames stay 0.
    DoChangeStatus(me, StatusCmd({{kStatus, 1}, {kConst, 60}, {kBar, 1}}));
    EXPECT_EQ(me.m_HpGauge.m_nFrames, 120);
    EXPECT_EQ(me.m_HpGauge.m_dChange, 5.0);
    DoChangeStatus(tg, StatusCmd({{kStatus, 1}, {kConst, 60}}));
    EXPECT_EQ(tg.m_HpGauge.m_nFrames, 0);
}

// Coordinate writes start from the screen centre (116, 84) whatever kCoord says. The operator is
// applied, then a warp goes to the worker carrying kCoord as the coordinate type. So 116 + 10 =
// 126, 84 - 4 = 80, 84 + 50 % of 84 = 126, and 99999 is clamped to 16384. kGiant 1 gives warp
// position 1.
TEST_F(ChangeStatusTest, CoordinatesStartFromTheScreenCentre) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int>> params;
        int yAxis, target, type, warpPos;
    };
    // me is centred at screen (116, 84).
    const Case cases[] = {
        {"= 100 on the stage", {{kStatus, 6}, {kConst, 100}, {kCoord, 1}}, 0, 100, 1, 0},
        {"+ 10 on the stage", {{kStatus, 6}, {kOp, 1}, {kConst, 10}, {kCoord, 1}}, 0, 126, 1, 0},
        {"y - 4 with foot point", {{kStatus, 7}, {kOp, 2}, {kConst, 4}, {kCoord, 2}, {kGiant, 1}}, 1, 80, 2, 1},
        {"y percent", {{kStatus, 7}, {kOp, 1}, {kConst, 50}, {kPercent, 1}}, 1, 126, 0, 0},
        {"x clamped", {{kStatus, 6}, {kConst, 99999}}, 0, 16384, 0, 0},
    };
    for (const Case& c : cases) {
        // Rows share one fixture. This works because the recording worker never moves me, so every
        // row starts from the same centre.
        warps.clear();
        DoChangeStatus(me, StatusCmd(c.params));
        ASSERT_EQ(warps.size(), 1u) << c.name;
        EXPECT_EQ(warps[0].chara, &me) << c.name;
        EXPECT_EQ(c.yAxis ? warps[0].move.m_nTargetY : warps[0].move.m_nTargetX, c.target) << c.name;
        EXPECT_EQ(warps[0].move.m_cTargetCoord, c.type) << c.name;
        EXPECT_EQ(warps[0].move.m_cWarpPos, c.warpPos) << c.name;
    }
}

// Object 5 statuses: time is capped at 999, and 300 - 10 % = 270. Score is capped at 999999. Lives
// are capped at 99, but unlimited lives (999999) stay as they are. Vertical auto-scroll speed -600
// gives -480. Status 5 changes nothing.
TEST_F(ChangeStatusTest, SystemStatusesOneRowEach) {
    const ChangeCase cases[] = {
        {"time", nullptr, {{kObject, 5}, {kStatus, 0}, {kConst, 1500}},
         [](StatusFixture& f) { return f.stage.m_nTime; }, 999},
        {"score", [](StatusFixture&) { SaveData.m_nScore = 999995; }, {{kObject, 5}, {kStatus, 3}, {kOp, 1}, {kConst, 10}},
         [](StatusFixture&) { return SaveData.m_nScore; }, 999999},
        {"lives", nullptr, {{kObject, 5}, {kStatus, 4}, {kConst, 120}}, [](StatusFixture&) { return SaveData.m_nLives; },
         99},
        {"unlimited lives stay", [](StatusFixture&) { SaveData.m_nLives = 999999; },
         {{kObject, 5}, {kStatus, 4}, {kConst, 5}}, [](StatusFixture&) { return SaveData.m_nLives; }, 999999},
        {"percent of the time", nullptr, {{kObject, 5}, {kStatus, 0}, {kOp, 2}, {kConst, 10}, {kPercent, 1}},
         [](StatusFixture& f) { return f.stage.m_nTime; }, 270},
        {"vertical speed", nullptr, {{kObject, 5}, {kStatus, 2}, {kConst, -600}},
         [](StatusFixture& f) { return f.stage.m_nAutoScrollSpeedY; }, -480},
        {"unknown", [](StatusFixture&) { SaveData.m_nScore = 4; }, {{kObject, 5}, {kStatus, 5}, {kConst, 10}},
         [](StatusFixture&) { return SaveData.m_nScore; }, 4},
    };
    for (const ChangeCase& c : cases) Run(c);
}

// The horizontal scroll speed (status 1) is always stored. With m_bAutoScrollX on, auto scrolling
// is armed with a speed that also depends on m_dSubStepFactor: 50 with factor 2.0 gives 2.5. With
// it off, m_dAutoSpeed is 0 and auto scrolling stays off.
TEST_F(ChangeStatusTest, ScrollSpeedRearmsTheAutoScroll) {
    stage.m_dSubStepFactor = 2.0;
    stage.m_bAutoScrollX = 1;
    DoChangeStatus(me, StatusCmd({{kObject, 5}, {kStatus, 1}, {kConst, 50}}));
    EXPECT_EQ(stage.m_nAutoScrollSpeedX, 50);
    EXPECT_EQ(stage.m_ScrollX.m_dAutoSpeed, 2.5);
    EXPECT_EQ(stage.m_ScrollX.m_bAuto, 1);
    stage.m_bAutoScrollX = 0;
    DoChangeStatus(me, StatusCmd({{kObject, 5}, {kStatus, 1}, {kConst, 30}}));
    EXPECT_EQ(stage.m_nAutoScrollSpeedX, 30);
    EXPECT_EQ(stage.m_ScrollX.m_dAutoSpeed, 0.0);
    EXPECT_EQ(stage.m_ScrollX.m_bAuto, 0);
}

TEST_F(ChangeStatusTest, TheCommandRunsThroughTheExecutorTable) {
    // Fills the table that RunCommandExecutor dispatches through, by the kind StatusCmd sets.
    InitCommandExecutors();
    const cEdCmd cmd = StatusCmd({{kLeft, 1}, {kVarNo, 2}, {kConst, 17}});
    cCmdRun run;
    run.m_lpCmd = &cmd;
    RunCommandExecutor(me, run);
    EXPECT_EQ(SaveData.m_vCommon[2], 17);
}

// A status condition: the set-up, the condition fields, the result and the
// constant field afterwards.
struct CondCase {
    const char* name;
    std::function<void(StatusFixture&)> setup;
    std::function<void(cCond&)> fields;
    int want;
    // m_nValue after the test. The condition writes the right-hand value it compared into it.
    int wantConst;
};

class StatusConditionTest : public StatusFixture {
protected:
    void Run(const CondCase& c) {
        TearDown();
        SetUp();
        if (c.setup) c.setup(*this);
        cCond cond;
        // The kind is set before the row's fields, so every row tests a status condition.
        cond.m_cKind = kCondStatus;
        c.fields(cond);
        EXPECT_EQ(me.TestStatusCondition(cond), c.want) << c.name;
        EXPECT_EQ(cond.m_nValue, c.wantConst) << c.name;
    }
};

// The right side is the constant unless m_cRightType is 1 (random between m_nRandMin and
// m_nRandMax) or 2 (a status). The compared value is written back to m_nValue, which is why the
// time row ends with 0 there. With m_cPercent the constant becomes a percent of the left's
// maximum: HP 150 of 300 is at least 50 % and 149 is not. Variables, defence, stopping and the
// system score compare with 0 instead.
TEST_F(StatusConditionTest, LeftAndRightSides) {
    const CondCase cases[] = {
        {"common variable at least", [](StatusFixture&) { SaveData.m_vCommon[3] = 10; },
         [](cCond& c) { c.m_cLeftType = 1; c.m_nLeftVarNo = 3; c.m_cCompare = 2; c.m_nValue = 5; }, 1, 5},
        {"variable with percent compares with 0", [](StatusFixture&) { SaveData.m_vCommon[3] = 10; },
         [](cCond& c) { c.m_cLeftType = 1; c.m_nLeftVarNo = 3; c.m_cCompare = 0; c.m_nValue = 10; c.m_cPercent = 1; },
         0, 10},
        {"stage variable against a random value", [](StatusFixture& f) { f.stage.m_vStageVars[4] = 7; },
         [](cCond& c) { c.m_cLeftType = 1; c.m_cLeftVarType = 1; c.m_nLeftVarNo = 4; c.m_cRightType = 1;
                        c.m_nRandMin = 7; c.m_nRandMax = 7; }, 1, 7},
        {"HP at least 50 percent of 300", [](StatusFixture& f) { f.me.m_Chara.m_nHP = 300; f.me.m_nHp = 150; },
         [](cCond& c) { c.m_cLeftItem = 1; c.m_cCompare = 2; c.m_nValue = 50; c.m_cPercent = 1; }, 1, 50},
        {"HP below 50 percent of 300", [](StatusFixture& f) { f.me.m_Chara.m_nHP = 300; f.me.m_nHp = 149; },
         [](cCond& c) { c.m_cLeftItem = 1; c.m_cCompare = 2; c.m_nValue = 50; c.m_cPercent = 1; }, 0, 50},
        {"SP percent", nullptr,
         [](cCond& c) { c.m_cLeftItem = 2; c.m_cCompare = 0; c.m_nValue = 50; c.m_cPercent = 1; }, 1, 50},
        {"defence percent compares with 0", [](StatusFixture& f) { f.me.m_Chara.m_nDefence = 1; },
         [](cCond& c) { c.m_cLeftItem = 13; c.m_cCompare = 3; c.m_nValue = 50; c.m_cPercent = 1; }, 0, 50},
        {"stopping percent compares with 0", [](StatusFixture& f) { f.me.m_Chara.m_nStopping = 0; },
         [](cCond& c) { c.m_cLeftItem = 15; c.m_cCompare = 0; c.m_nValue = 50; c.m_cPercent = 1; }, 1, 50},
        {"ID compares narrowed", [](StatusFixture& f) { f.tg.m_Chara.m_cCharaId = 44; },
         [](cCond& c) { c.m_cLeftWho = 1; c.m_cLeftItem = 5; c.m_nValue = 300; }, 1, 300},
        {"target variable from the value's object",
         [](StatusFixture& f) { f.tg.m_anVar[2] = 9; f.me.m_anVar[6] = 9; },
         [](cCond& c) { c.m_cLeftWho = 1; c.m_cLeftItem = 0; c.m_nLeftVarNo = 2; c.m_cRightType = 2;
                        c.m_cRightWho = 0; c.m_cRightItem = 0; c.m_nRightVarNo = 6; }, 1, 9},
        {"empty slot on the left", nullptr, [](cCond& c) { c.m_cLeftWho = 2; c.m_cLeftItem = 1; }, 0, 0},
        {"empty slot on the right", nullptr,
         [](cCond& c) { c.m_cLeftItem = 1; c.m_cRightType = 2; c.m_cRightWho = 3; c.m_cRightItem = 1;
                        c.m_nValue = 4; }, 0, 4},
        {"status above the table holds", nullptr, [](cCond& c) { c.m_cLeftItem = 17; c.m_nValue = 3; }, 1, 3},
        {"unknown left kind", nullptr, [](cCond& c) { c.m_cLeftType = 2; }, 0, 0},
        {"X relative to me", nullptr,
         [](cCond& c) { c.m_cLeftWho = 1; c.m_cLeftItem = 6; c.m_cLeftCoord = 0; c.m_nValue = 100; }, 1, 100},
        {"Y on the stage by the foot", nullptr,
         [](cCond& c) { c.m_cLeftWho = 1; c.m_cLeftItem = 7; c.m_cLeftCoord = 1; c.m_cLeftGiantPos = 1;
                        c.m_nValue = 12; }, 1, 12},
        {"a computer's sight on the left is read", [](StatusFixture& f) { f.me.m_Chara.m_cSightRange = 4; },
         [](cCond& c) { c.m_cLeftItem = 10; c.m_nValue = 4; }, 1, 4},
        {"a computer's sight on the right fails", [](StatusFixture& f) { f.me.m_Chara.m_cSightRange = 0; },
         [](cCond& c) { c.m_cLeftItem = 10; c.m_cRightType = 2; c.m_cRightItem = 10; c.m_nValue = 5; }, 0, 5},
        {"time on the left reads the stored time",
         [](StatusFixture& f) { f.stage.m_nTime = 999; f.stage.m_bNoTimeLimit = 1; },
         [](cCond& c) { c.m_cLeftWho = 5; c.m_cLeftItem = 0; c.m_nValue = 999; }, 1, 999},
        {"time on the right reads 0 without a limit",
         [](StatusFixture& f) { f.stage.m_nTime = 999; f.stage.m_bNoTimeLimit = 1; },
         [](cCond& c) { c.m_cLeftWho = 5; c.m_cLeftItem = 0; c.m_cRightType = 2; c.m_cRightWho = 5;
                        c.m_cRightItem = 0; c.m_nValue = 999; }, 0, 0},
        {"unlimited lives compare as 100", [](StatusFixture&) { SaveData.m_nLives = 999999; },
         [](cCond& c) { c.m_cLeftWho = 5; c.m_cLeftItem = 4; c.m_nValue = 100; }, 1, 100},
        {"unlimited lives fail under the old rule",
         [](StatusFixture&) { SaveData.m_nLives = 999999; SystemData.m_bCompat818 = 1; },
         [](cCond& c) { c.m_cLeftWho = 5; c.m_cLeftItem = 4; c.m_cCompare = 1; c.m_nValue = 5; }, 0, 5},
        {"system status above the table", nullptr,
         [](cCond& c) { c.m_cLeftWho = 5; c.m_cLeftItem = 5; c.m_cCompare = 1; c.m_nValue = 5; }, 0, 5},
        {"system score with percent compares with 0", [](StatusFixture&) { SaveData.m_nScore = 0; },
         [](cCond& c) { c.m_cLeftWho = 5; c.m_cLeftItem = 3; c.m_nValue = 50; c.m_cPercent = 1; }, 1, 50},
    };
    // An empty slot on either side fails, as does an unknown left kind or system status 5, yet
    // character status 17 holds. A computer's sight reads on the left but fails on the right. Time
    // reads as stored on the left but as 0 on the right with no limit. Unlimited lives compare as
    // 100 but fail under m_bCompat818. ID 300 is cut to 44.
    for (const CondCase& c : cases) Run(c);
}
