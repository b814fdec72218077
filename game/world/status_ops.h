// The value layer of flows: common, stage and character variables, the
// character and system statuses, the assignment and comparison operators
// with their clamps, coordinate reads and writes, the status condition and
// the "ステータスの操作" command.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "game/records/cond.h"

class cCharaBase;
class cCmdRun;
class cEdCmd;
class cObject;

// Assignment operators.
enum : int {
    kAssignSet = 0,
    kAssignAdd = 1,
    kAssignSub = 2,
    kAssignMul = 3,
    kAssignDiv = 4,
    kAssignMod = 5,
    kAssignPercent = 6,
};

// Comparison operators.
enum : int {
    kCompareEqual = 0,
    kCompareNotEqual = 1,
    kCompareAtLeast = 2,
    kCompareAtMost = 3,
    kCompareAbove = 4,
    kCompareBelow = 5,
    kCompareMultiple = 6,
    kCompareNotMultiple = 7,
};

// Statuses of a character.
enum : int {
    kStatusCharaVar = 0,
    kStatusHp = 1,
    kStatusSp = 2,
    kStatusMaxHp = 3,
    kStatusMaxSp = 4,
    kStatusCharaId = 5,
    kStatusX = 6,
    kStatusY = 7,
    kStatusZ = 8,
    kStatusMark = 9,
    kStatusSight = 10,
    kStatusBodyPower = 11,
    kStatusBodyImpact = 12,
    kStatusDefence = 13,
    kStatusImpactResist = 14,
    kStatusStopping = 15,
    kStatusScore = 16,
};

// Statuses of the system.
enum : int {
    kSysTime = 0,
    kSysScrollX = 1,
    kSysScrollY = 2,
    kSysScore = 3,
    kSysLives = 4,
};

// The object choice that names the system.
constexpr int kObjectSystem = 5;
constexpr std::int32_t kValueLimit = 999999;
constexpr std::int32_t kCoordLimit = 16384;

// Narrows to the width of T: its low bits, signed.
template <class T>
T Narrow(std::int64_t v) {
    return static_cast<T>(static_cast<std::uint64_t>(v) & std::numeric_limits<std::make_unsigned_t<T>>::max());
}

// a x b x 0.01 rounded half away from zero; the product is exact and a
// result beyond int32 is held to its range. The T instances narrow a first.
std::int32_t PercentOf64(std::int64_t a, std::int64_t b);
template <class T = std::int32_t>
std::int32_t PercentOf(std::int32_t a, std::int32_t b) {
    return PercentOf64(Narrow<T>(a), b);
}

// The operation on a 64-bit copy; the clamp is not applied.
std::int64_t ApplyOp64(std::int64_t v, std::int64_t x, int op);

// Applies the operator with the operand, then clamps the target into
// [min, max]. For int8 and int16 targets the operand is narrowed first. The
// value before the clamp.
template <class T>
std::int64_t ApplyVariableOp(T& target, std::int32_t operand, int op, std::int32_t min, std::int32_t max) {
    const std::int64_t x = sizeof(T) < 4 ? Narrow<T>(operand) : operand;
    const std::int64_t v = ApplyOp64(target, x, op);
    std::int64_t r = v < min ? min : v;
    if (r > max) r = max;
    r = std::clamp<std::int64_t>(r, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    target = static_cast<T>(r);
    return v;
}

// 1 when a op b holds. The T instances compare the narrowed values.
int CompareValues64(std::int64_t a, std::int64_t b, int op);
template <class T = std::int32_t>
int CompareValues(std::int32_t a, std::int32_t b, int op) {
    return CompareValues64(Narrow<T>(a), Narrow<T>(b), op);
}

template <class T>
T ClampValue(T& value, T min, T max) {
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

// The comparison of statuses without a maximum: with the condition's percent
// flag the comparison value is the percentage of maximum, held to
// [min, max]; without, the condition's value.
template <class T = std::int32_t>
int CompareWithPercent(std::int32_t value, std::int32_t maximum, const cCond& cond, std::int32_t min,
                       std::int32_t max) {
    std::int32_t c = cond.m_nValue;
    if (cond.m_cPercent) {
        c = PercentOf(maximum, cond.m_nValue);
        if (c < min) c = min;
        if (c > max) c = max;
    }
    return CompareValues<T>(value, c, cond.m_cCompare);
}

// The object's X in coordinate type 0 (relative to origin), 1 (stage) or 2
// (screen) into out; 0 when the object, or in type 0 the origin, is missing.
// Another type gives 1 and writes nothing.
int GetCoordX(std::int32_t& out, const cObject* object, int type, const cObject* origin);
// The same for Y; giant position 1, or 2 for a walking object, measures
// from 15 dots above the bottom in types 1 and 2.
int GetCoordY(std::int32_t& out, const cObject* object, int type, int giantPos, const cObject* origin);

// Moves the character so that its X (Y) in the coordinate type becomes the
// value, by running a warp. Nothing happens without a character.
void WarpToX(std::int32_t value, cCharaBase* chara, int type);
void WarpToY(std::int32_t value, cCharaBase* chara, int type, int giantPos);

// The warp worker that the coordinate writes run, installed with the warp
// command: (character, warp command, 1 for a warp from a status or code
// command). None installed: the write moves nothing.
using WarpWorkerFn = int (*)(cCharaBase& chara, const cEdCmd& cmd, int fromStatus);
extern WarpWorkerFn WarpWorker;

// Runs one "ステータスの操作" command for the acting character; 1 when a
// value was written.
int DoChangeStatus(cCharaBase& chara, const cEdCmd& cmd);
void CmdChangeStatus(cCharaBase& chara, cCmdRun& run);

// Helpers that the code commands share.
// The character of object 0 (the acting one) or target slots 1 to 4; none
// for an empty slot or another object.
cCharaBase* StatusObject(cCharaBase& acting, int object);
// Remaining lives as a value: 100 with unlimited lives (0 under the
// compatibility switch).
std::int32_t LivesAsValue();
// Stage play's sub-step factor, 1 without a stage.
double StageSubStepFactor();
// The sight range write of a player character: the dots and the overlay.
void ApplySightRange(cCharaBase& chara);
