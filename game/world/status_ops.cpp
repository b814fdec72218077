/*
 * Reads and writes the statuses that conditions and the change-status command name: common and
 * stage variables, the system statuses kept by the stage and the save data, and character
 * statuses. TestStatusCondition and DoChangeStatus both first resolve the right-hand operand
 * through ReadOperand, then dispatch on the left side to a variable, a system status or a
 * character picked by StatusObject. Coordinates are read from screen rectangles and written back
 * by building a one-axis warp command that is handed to WarpWorker. RegisterStatusCommands puts
 * the command runner into executor slot 22.
 */
#include "game/world/status_ops.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/checked_access.h"
#include "engine/core/data_file.h"
#include "engine/core/random.h"
#include "game/records/command.h"
#include "game/records/command_parts.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/command_executors.h"
#include "game/world/status_fields.h"
#include "game/world/world_stage.h"

// Stays null until assigned elsewhere; while it is null, X and Y writes build their warp and drop
// it.
WarpWorkerFn WarpWorker = nullptr;

namespace {

constexpr int kObjectSelf = 0;
constexpr int kMoveTargetCoords = 5;  // warp setting "目標座標で指定"
constexpr std::int8_t kUnitDot = 1;

// Keeps 64-bit sums and differences from wrapping when stored as 32 bits, e.g. 3,000,000,000
// becomes 2147483647.
std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Halves rounded toward minus infinity.
std::int64_t Half(std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Left edge plus half the drawn size; left 10 and width 33 give 10 + 16 = 26.
std::int64_t CentreX(const cObject& o) { return std::int64_t{o.m_rcScreen[0]} + Half(o.m_nDrawWidth); }
std::int64_t CentreY(const cObject& o) { return std::int64_t{o.m_rcScreen[1]} + Half(o.m_nDrawHeight); }

// The stage position of screen coordinate 0 on an axis.
std::int64_t StageOrigin(const cScroll& scroll) {
    // The scroll position is clamped into 32-bit range and truncated toward zero, then 32 per
    // block origin is taken off: position 100.7 with block origin 2 gives 100 - 64 = 36.
    return std::int64_t{static_cast<std::int32_t>(std::trunc(std::clamp(scroll.m_dPos, -2147483648.0, 2147483647.0)))} -
           32 * std::int64_t{scroll.m_nBlockOrigin};
}

// Goes through the checked vector access, so an index past the parameters does not read raw
// memory.
std::int32_t CmdParam(const cEdCmd& cmd, int index) { return VectorAt(cmd.m_vnParam, index); }

// The system status as a write target with its range.
struct SysTarget {
    std::int32_t* value = nullptr;
    std::int32_t min = 0;
    std::int32_t max = 0;
};

// Time 0 to 999, scroll speeds -480 to 480, score 0 to kValueLimit, lives 0 to 99; any other
// number gives an empty target.
SysTarget SysStatusTarget(int status) {
    cWorldStage& stage = StatusStage();
    switch (status) {
    case kSysTime: return {&stage.m_nTime, 0, 999};
    case kSysScrollX: return {&stage.m_nAutoScrollSpeedX, -480, 480};
    case kSysScrollY: return {&stage.m_nAutoScrollSpeedY, -480, 480};
    case kSysScore: return {&SaveData.m_nScore, 0, kValueLimit};
    case kSysLives: return {&SaveData.m_nLives, 0, 99};
    default: return {};
    }
}

}  // namespace

// Without a running stage, reads and writes go to one function-local static stage whose TestSolid
// reports 0, so values written there persist between calls.
cWorldStage& StatusStage() {
    struct NoStage : cWorldStage {
        int TestSolid(const cEdBlock&, int) const override { return 0; }
    };
    static NoStage none;
    cWorldStage* stage = WorldStage();
    return stage ? *stage : none;
}

// The product is formed in 64 bits, scaled by 0.01 and rounded half away from zero, then
// saturated: 7 and 50 give 3.5, so 4; -7 and 50 give -4.
std::int32_t PercentOf64(std::int64_t a, std::int64_t b) {
    const double p = static_cast<double>(a * b) * 0.01;
    const double r = p >= 0 ? std::trunc(p + 0.5) : std::trunc(p - 0.5);
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

// Division and modulo by zero leave v unchanged, as does an unknown operator; no range clamp
// happens here. The percent operator rounds like PercentOf64: 30 and 25 give 7.5, so 8.
std::int64_t ApplyOp64(std::int64_t v, std::int64_t x, int op) {
    switch (op) {
    case kAssignSet: return x;
    case kAssignAdd: return v + x;
    case kAssignSub: return v - x;
    case kAssignMul: return v * x;
    case kAssignDiv: return x == 0 ? v : v / x;
    case kAssignMod: return x == 0 ? v : v % x;
    case kAssignPercent: {
        const double p = static_cast<double>(v * x) * 0.01;
        return static_cast<std::int64_t>(p >= 0 ? std::trunc(p + 0.5) : std::trunc(p - 0.5));
    }
    default: return v;
    }
}

int CompareValues64(std::int64_t a, std::int64_t b, int op) {
    switch (op) {
    case kCompareEqual: return a == b;
    case kCompareNotEqual: return a != b;
    case kCompareAtLeast: return a >= b;
    case kCompareAtMost: return a <= b;
    case kCompareAbove: return a > b;
    case kCompareBelow: return a < b;
    // The multiple tests use |a|, so -9 is a multiple of 3; a zero divisor counts as dividing
    // everything, making the not-multiple test false.
    case kCompareMultiple: return b == 0 || std::llabs(a) % b == 0;
    case kCompareNotMultiple: return b != 0 && std::llabs(a) % b != 0;
    default: return 0;
    }
}

// Type 0 is relative to the origin's centre and fails without an origin, 1 adds the stage origin
// to the screen centre, 2 is the screen centre; an unknown type succeeds and leaves out untouched.
// A null object fails.
int GetCoordX(std::int32_t& out, const cObject* object, int type, const cObject* origin) {
    if (!object) return 0;
    switch (type) {
    case 0:
        if (!origin) return 0;
        out = Saturate(CentreX(*object) - CentreX(*origin));
        return 1;
    case 1: out = Saturate(StageOrigin(StatusStage().m_ScrollX) + CentreX(*object)); return 1;
    case 2: out = Saturate(CentreX(*object)); return 1;
    default: return 1;
    }
}

int GetCoordY(std::int32_t& out, const cObject* object, int type, int giantPos, const cObject* origin) {
    if (!object) return 0;
    // Giant position 1 always measures from 15 above the bottom edge, 2 only for a character that
    // is not flying; a bottom of 200 gives 185. The relative type 0 ignores this and compares
    // centres.
    const bool bottom = giantPos == 1 || (giantPos == 2 && !object->m_bFlying);
    const std::int64_t y = bottom ? std::int64_t{object->m_rcScreen[3]} - 15 : CentreY(*object);
    switch (type) {
    case 0:
        if (!origin) return 0;
        out = Saturate(CentreY(*object) - CentreY(*origin));
        return 1;
    case 1: out = Saturate(StageOrigin(StatusStage().m_ScrollY) + y); return 1;
    case 2: out = Saturate(y); return 1;
    default: return 1;
    }
}

namespace {

// Builds the warp that puts one axis of the character on the value.
void Warp(std::int32_t value, cCharaBase* chara, int type, int giantPos, bool xAxis) {
    if (!chara) return;
    // The clamped value is then stored in 16-bit move fields.
    value = std::clamp(value, -kCoordLimit, kCoordLimit);
    cEdCmd cmd;
    cmd.RegisterFields(kCurrentDataVersion);
    cmd.SetDefaults();
    cmd.m_pMove = std::make_shared<cEdMove>();
    cEdMove& move = *cmd.m_pMove;
    move.RegisterFields(kCurrentDataVersion);
    move.m_cDirMode = kMoveTargetCoords;
    move.m_cUseTargetX = xAxis ? 1 : 0;
    move.m_cUseTargetY = xAxis ? 0 : 1;
    move.m_cFlipX = 0;
    move.m_cFlipY = 0;
    move.m_cTargetCoord = static_cast<std::int8_t>(type);
    std::int16_t& target = xAxis ? move.m_nTargetX : move.m_nTargetY;
    std::int16_t& dots = xAxis ? move.m_nTargetXDot : move.m_nTargetYDot;
    // Normally the value goes into the target field in dots, with the giant position used as warp
    // position on Y. Under the compatibility switch the target is 0 and the value goes into the
    // dot field, 16 less for stage and screen types (value 100, type 2 gives 84); on Y the unit
    // and warp position keep their defaults.
    if (!SystemData.m_bCompat890a) {
        target = static_cast<std::int16_t>(value);
        dots = 0;
        move.m_cTargetUnit = kUnitDot;
        move.m_cWarpPos = static_cast<std::int8_t>(xAxis ? 0 : giantPos);
    } else {
        target = 0;
        dots = static_cast<std::int16_t>(type == 1 || type == 2 ? value - 16 : value);
        if (xAxis) {
            move.m_cTargetUnit = kUnitDot;
            move.m_cWarpPos = 0;
        }
    }
    if (WarpWorker) WarpWorker(*chara, cmd, 1);
}

}  // namespace

void WarpToX(std::int32_t value, cCharaBase* chara, int type) { Warp(value, chara, type, 0, true); }

void WarpToY(std::int32_t value, cCharaBase* chara, int type, int giantPos) {
    Warp(value, chara, type, giantPos, false);
}

// 0 is the acting character, 1 to kTargetSlots the target slot one lower; anything else, including
// the system object, gives null, so callers test for the system object first.
cCharaBase* StatusObject(cCharaBase& acting, int object) {
    if (object == kObjectSelf) return &acting;
    if (object >= 1 && object <= kTargetSlots) return acting.Target(static_cast<std::size_t>(object - 1));
    return nullptr;
}

// Unlimited lives read as 100, or as 0 under the compatibility switch.
std::int32_t LivesAsValue() {
    if (SaveData.m_nLives != kInfiniteLives) return SaveData.m_nLives;
    return SystemData.m_bCompat818 ? 0 : 100;
}

double StageSubStepFactor() {
    const cWorldStage* stage = WorldStage();
    return stage ? stage->SubStepFactor() : 1.0;
}

// The usable range is derived from the stored record value and the stage's sight mask rebuilt, so
// it must follow every write to the sight status.
void ApplySightRange(cCharaBase& chara) {
    chara.m_nSightRange = cCharaBase::ConvertHbl(chara.m_Chara.m_cSightRange);
    StatusStage().BuildSightMask();
}

std::int32_t& CommonVar(int n) { return VectorAt(SaveData.m_vCommon, n); }
std::int32_t& StageVar(int n) { return VectorAt(StatusStage().m_vStageVars, n); }

std::int32_t ReadVariable(int kind, int n) {
    if (kind == 0) return CommonVar(n);
    if (kind == 1) return StageVar(n);
    return 0;
}

int ReadSysStatus(int status, int asValue, std::int32_t& out) {
    const cWorldStage& stage = StatusStage();
    switch (status) {
    case kSysTime: out = asValue && stage.m_bNoTimeLimit ? 0 : stage.m_nTime; return 1;
    case kSysScrollX: out = stage.m_nAutoScrollSpeedX; return 1;
    case kSysScrollY: out = stage.m_nAutoScrollSpeedY; return 1;
    case kSysScore: out = SaveData.m_nScore; return 1;
    case kSysLives:
        if (SaveData.m_nLives == kInfiniteLives && !asValue && SystemData.m_bCompat818) return 0;
        out = LivesAsValue();
        return 1;
    default:
        out = 0;
        return asValue;
    }
}

// The member's type picks the constructor overload and so the field's width; the range given here
// is what later writes keep, e.g. depth 0 to 7, mark 0 to 119.
cStatusField CharaStatusField(cCharaBase& c, int status, int varNo) {
    cEdChara& e = c.m_Chara;
    switch (status) {
    case kStatusCharaVar: return {&VectorAt(c.m_anVar, varNo), -kValueLimit, kValueLimit};
    case kStatusMaxHp: return {&e.m_nHP, 0, kValueLimit};
    case kStatusMaxSp: return {&e.m_nSP, 0, kValueLimit};
    case kStatusCharaId: return {&e.m_cCharaId, 0, 99};
    case kStatusZ: return {&e.m_cDepth, 0, 7};
    case kStatusMark: return {&e.m_nMarkNo, 0, 119};
    case kStatusSight: return {&e.m_cSightRange, 0, 40};
    case kStatusBodyPower: return {&e.m_nBodyPower, -kValueLimit, kValueLimit};
    case kStatusBodyImpact: return {&e.m_cBodyImpact, -20, 20};
    case kStatusDefence: return {&e.m_nDefence, 0, kValueLimit};
    case kStatusImpactResist: return {&e.m_cImpactResist, 0, 20};
    case kStatusStopping: return {&e.m_nStopping, 0, 200};
    case kStatusScore: return {&e.m_nScore, -kValueLimit, kValueLimit};
    default: return {};
    }
}

int ReadCharaStatus(cCharaBase& c, int status, int varNo, int coordType, int giantPos, cCharaBase& acting,
                    int leftSide, std::int32_t& out) {
    out = 0;
    switch (status) {
    case kStatusHp: out = c.m_nHp; return 1;
    case kStatusSp: out = c.m_nSp; return 1;
    case kStatusX: return GetCoordX(out, &c, coordType, &acting);
    case kStatusY: return GetCoordY(out, &c, coordType, giantPos, &acting);
    case kStatusSight:
        if (!leftSide && c.m_nControlledBy != 0) return 0;
        break;
    // Reading the stopping status also recomputes the character's deceleration from its stored
    // percentage, so this read changes c.
    case kStatusStopping: c.m_dDecel = cCharaBase::DecelFromPercent(c.m_Chara.m_nStopping); break;
    default: break;
    }
    const cStatusField field = CharaStatusField(c, status, varNo);
    // A status number with no field still succeeds and reads 0.
    if (field.HasValue()) out = field.Get();
    return 1;
}

namespace {

// The right-hand value of a condition or the value of a command.
struct OperandSpec {
    // Both callers fill this positionally, so the member order must match their initialiser lists:
    // kind 0 constant, 1 random between rand1 and rand2, 2 status of an object, 3 variable.
    int kind;
    std::int32_t constant, rand1, rand2;
    int varKind, varNo, object, status, coordType, giantPos;
};

int ReadOperand(cCharaBase& acting, const OperandSpec& s, std::int32_t& out) {
    out = 0;
    switch (s.kind) {
    case 0: out = s.constant; return 1;
    case 1: out = GetRandom(s.rand1, s.rand2); return 1;
    case 2: {
        // Read as a value: time without a limit reads 0 and an unknown system status reads 0
        // successfully.
        if (s.object == kObjectSystem) return ReadSysStatus(s.status, 1, out);
        cCharaBase* c = StatusObject(acting, s.object);
        if (!c) return 0;
        // leftSide 0, so the sight range of a character not operated by the player fails the whole
        // read; a missing object also fails.
        return ReadCharaStatus(*c, s.status, s.varNo, s.coordType, s.giantPos, acting, 0, out);
    }
    case 3: out = ReadVariable(s.varKind, s.varNo); return 1;
    default: return 1;
    }
}

// Statuses stored in fewer than 32 bits compare at their width.
int CompareAtWidth(const cStatusField& f, std::int32_t l, std::int32_t c, int op) {
    // An empty field keeps the default width 4 and compares at 32 bits.
    if (f.width == 1) return CompareValues<std::int8_t>(l, c, op);
    if (f.width == 2) return CompareValues<std::int16_t>(l, c, op);
    return CompareValues(l, c, op);
}

void PendingDeathCheck(const cCharaBase& changed, const cCharaBase& acting) {
    // Only a character other than the acting one raises the stage's pending-death flag here.
    if (&changed != &acting && changed.m_nHp <= 0) StatusStage().m_bPendingDeath = 1;
}

}  // namespace

int cCharaBase::TestStatusCondition(cCond& cond) {
    std::int32_t r = 0;
    const OperandSpec value{cond.m_cRightType, cond.m_nValue, cond.m_nRandMin, cond.m_nRandMax,
                            cond.m_cRightVarType, cond.m_nRightVarNo, cond.m_cRightWho, cond.m_cRightItem,
                            cond.m_cRightCoord, cond.m_cRightGiantPos};
    if (!ReadOperand(*this, value, r)) return 0;
    // The resolved operand is written back into the record, so a random right side stays fixed
    // there until the next test.
    cond.m_nValue = r;
    const int op = cond.m_cCompare;
    if (cond.m_cLeftType == 1) {
        const std::int32_t l = ReadVariable(cond.m_cLeftVarType, cond.m_nLeftVarNo);
        // With the percent flag set, a variable or system status is compared with 0 rather than
        // with the operand.
        return CompareValues(l, cond.m_cPercent ? 0 : cond.m_nValue, op);
    }
    if (cond.m_cLeftType != 0) return 0;
    const int status = cond.m_cLeftItem;
    if (cond.m_cLeftWho == kObjectSystem) {
        std::int32_t l = 0;
        // Only system statuses 0 to kSysLives pass; read as a left side, unlimited lives under the
        // compatibility switch fail.
        if (status < 0 || status > kSysLives || !ReadSysStatus(status, 0, l)) return 0;
        return CompareValues(l, cond.m_cPercent ? 0 : cond.m_nValue, op);
    }
    cCharaBase* c = StatusObject(*this, cond.m_cLeftWho);
    if (!c) return 0;
    // Status numbers past the score make the condition hold for any existing object.
    if (status > kStatusScore) return 1;
    std::int32_t l = 0;
    if (!ReadCharaStatus(*c, status, cond.m_nLeftVarNo, cond.m_cLeftCoord, cond.m_cLeftGiantPos, *this, 1, l))
        return 0;
    if (status == kStatusStopping) return CompareWithPercent<std::int16_t>(l, 0, cond, 0, 200);
    if (status == kStatusScore) return CompareWithPercent(l, 0, cond, -kValueLimit, kValueLimit);
    const cStatusField field = CharaStatusField(*c, status, cond.m_nLeftVarNo);
    // Percent comparisons use a percentage of the maximum for HP and SP: maximum 80 and value 25
    // compare against 20. Other statuses compare against 0.
    if (!cond.m_cPercent) return CompareAtWidth(field, l, cond.m_nValue, op);
    std::int32_t cmp = 0;
    if (status == kStatusHp) cmp = PercentOf(c->m_Chara.m_nHP, cond.m_nValue);
    if (status == kStatusSp) cmp = PercentOf(c->m_Chara.m_nSP, cond.m_nValue);
    cmp = std::clamp(cmp, 0, kValueLimit);
    return CompareValues(l, cmp, op);
}

int DoChangeStatus(cCharaBase& chara, const cEdCmd& cmd) {
    // Parameters: 0 left kind, 1 variable kind, 2 variable number, 3 object, 4 status, 5 operator,
    // 6 to 13 and 19, 21 the operand, 14 percent, 15 HP and SP base, 16 bar display, 17 skip
    // invincible, 18 coordinate type, 20 giant position.
    const OperandSpec value{CmdParam(cmd, 6),  CmdParam(cmd, 7),  CmdParam(cmd, 8),  CmdParam(cmd, 9),
                            CmdParam(cmd, 10), CmdParam(cmd, 11), CmdParam(cmd, 12), CmdParam(cmd, 13),
                            CmdParam(cmd, 19), CmdParam(cmd, 21)};
    std::int32_t x = 0;
    if (!ReadOperand(chara, value, x)) return 0;
    const int leftKind = CmdParam(cmd, 0);
    const int op = CmdParam(cmd, 5);
    const bool percent = CmdParam(cmd, 14) != 0;

    if (leftKind == 1) {
        const int varKind = CmdParam(cmd, 1);
        if (varKind != 0 && varKind != 1) return 0;
        std::int32_t& v = varKind == 0 ? CommonVar(CmdParam(cmd, 2)) : StageVar(CmdParam(cmd, 2));
        ApplyVariableOp(v, percent ? PercentOf(v, x) : x, op, -kValueLimit, kValueLimit);
        return 1;
    }
    if (leftKind != 0) return 0;

    const int object = CmdParam(cmd, 3);
    const int status = CmdParam(cmd, 4);
    if (object == kObjectSystem) {
        const SysTarget t = SysStatusTarget(status);
        if (!t.value) return 0;
        // Unlimited lives are never changed.
        if (status == kSysLives && *t.value == kInfiniteLives) return 0;
        ApplyVariableOp(*t.value, percent ? PercentOf(*t.value, x) : x, op, t.min, t.max);
        cWorldStage& stage = StatusStage();
        // A new auto-scroll speed takes effect only once it is passed to the scroll, scaled by the
        // stage's sub-step factor.
        if (status == kSysScrollX)
            stage.m_ScrollX.SetAutoScroll(stage.m_bAutoScrollX, stage.m_nAutoScrollSpeedX, StageSubStepFactor());
        if (status == kSysScrollY)
            stage.m_ScrollY.SetAutoScroll(stage.m_bAutoScrollY, stage.m_nAutoScrollSpeedY, StageSubStepFactor());
        return 1;
    }

    cCharaBase* c = StatusObject(chara, object);
    if (!c) return 0;
    if (CmdParam(cmd, 17) && c->m_Chara.m_cInvincible != 0) return 0;
    const int showBar = CmdParam(cmd, 16);

    switch (status) {
    case kStatusHp:
    case kStatusSp: {
        const bool hp = status == kStatusHp;
        const std::int32_t current = hp ? c->m_nHp : c->m_nSp;
        const std::int32_t maximum = hp ? c->m_Chara.m_nHP : c->m_Chara.m_nSP;
        // HP and SP are changed on a clamped copy and applied as a difference through ChangeHp or
        // ChangeSp. Base 0 is plain, 1 a percentage of the maximum, 2 of the current value;
        // another base gives a difference of 0. Current 40, maximum 100, base 1, add 10 gives a
        // difference of +10.
        std::int32_t copy = current;
        switch (CmdParam(cmd, 15)) {
        case 0: ApplyVariableOp(copy, x, op, 0, kValueLimit); break;
        case 1: ApplyVariableOp(copy, PercentOf(maximum, x), op, 0, kValueLimit); break;
        case 2: ApplyVariableOp(copy, PercentOf(current, x), op, 0, kValueLimit); break;
        default: break;
        }
        const std::int32_t delta = Saturate(std::int64_t{copy} - current);
        if (hp) {
            c->ChangeHp(delta, 1, showBar);
            PendingDeathCheck(*c, chara);
        } else {
            c->ChangeSp(delta, showBar);
        }
        return 1;
    }
    case kStatusMaxHp:
    case kStatusMaxSp: {
        std::int32_t& maximum = status == kStatusMaxHp ? c->m_Chara.m_nHP : c->m_Chara.m_nSP;
        std::int32_t& current = status == kStatusMaxHp ? c->m_nHp : c->m_nSp;
        ApplyVariableOp(maximum, percent ? PercentOf(maximum, x) : x, op, 0, kValueLimit);
        // Lowering a maximum below the current value pulls the current value down: maximum 50 with
        // HP 70 leaves HP 50.
        if (current > maximum) current = maximum;
        if (status == kStatusMaxHp) PendingDeathCheck(*c, chara);
        return 1;
    }
    case kStatusX:
    case kStatusY: {
        const bool xAxis = status == kStatusX;
        // The change starts from the screen centre; parameter 18 only tells the warp how to read
        // the result.
        std::int32_t current = Saturate(xAxis ? CentreX(*c) : CentreY(*c));
        ApplyVariableOp(current, percent ? PercentOf(current, x) : x, op, -kCoordLimit, kCoordLimit);
        if (xAxis) WarpToX(current, c, CmdParam(cmd, 18));
        else WarpToY(current, c, CmdParam(cmd, 18), CmdParam(cmd, 20));
        return 1;
    }
    default: break;
    }

    // Like a read on the right, the sight range of a character not operated by the player cannot
    // be written.
    if (status == kStatusSight && c->m_nControlledBy != 0) return 0;
    cStatusField field = CharaStatusField(*c, status, CmdParam(cmd, 2));
    if (!field.HasValue()) return 0;
    field.Apply(x, op, percent);
    // The derived sight range and deceleration are refreshed after writes to their statuses.
    if (status == kStatusSight) ApplySightRange(*c);
    if (status == kStatusStopping) c->m_dDecel = cCharaBase::DecelFromPercent(c->m_Chara.m_nStopping);
    return 1;
}

void CmdChangeStatus(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoChangeStatus(chara, *run.m_lpCmd);
}

// Slot 22 of the executor table runs the change-status command; a run without a command record
// does nothing.
void RegisterStatusCommands() { CommandExecutorTable[22] = CmdChangeStatus; }
