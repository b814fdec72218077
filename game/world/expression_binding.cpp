/*
 * Connects the language front end to the world. Each variable, character member or system member
 * that a token names gets a Slot, which holds a cStatusField over the stored value together with
 * its allowed range, and the token keeps that slot's index. Assign clamps into the range, stores
 * the value, then applies side effects such as re-applying auto-scroll, flagging a pending death
 * or warping a character. BeginPass clears the slots, so a token's slot index is only meaningful
 * within the pass that bound it.
 */
#include "game/world/expression_binding.h"

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

// The statuses behind the members from "cid" on, in member order; -1 for
// the coordinates.
constexpr int kMemberStatus[] = {kStatusCharaId, -1, -1, -1, -1, -1, -1, kStatusZ, kStatusMark, kStatusSight,
                                 kStatusBodyPower, kStatusBodyImpact, kStatusDefence, kStatusImpactResist,
                                 kStatusStopping, kStatusScore};

// Prefix 0 selects the save data's common variables. Any other prefix selects the current stage's
// variables.
std::vector<std::int32_t>& Variables(int prefix) {
    return prefix == 0 ? SaveData.m_vCommon : StatusStage().m_vStageVars;
}

}  // namespace

void cWorldExprBinding::ShowError(const std::string& message) { ErrBoxF("%s", message.c_str()); }

std::int32_t cWorldExprBinding::Random(std::int32_t a, std::int32_t b) { return GetRandom(a, b); }

bool cWorldExprBinding::KeepsRightOperand() const { return SystemData.m_bCompat751 != 0; }

// Maps an object code to a character: my is the acting character, tg and tg1 both read target slot
// 0, tg2 to tg4 read slots 1 to 3, and pl is the stage's player. sys and any other code give null.
cCharaBase* cWorldExprBinding::Object(int object) const {
    if (object == kExprMy) return &m_Acting;
    if (object == kExprTg) return m_Acting.Target(0);
    if (object >= kExprTg1 && object <= kExprTg4) return m_Acting.Target(static_cast<std::size_t>(object - kExprTg1));
    if (object == kExprPl) return StatusStage().Player();
    return nullptr;
}

// An empty target slot, or no player, ends the evaluation.
bool cWorldExprBinding::HasObject(int object) { return object == kExprSys || Object(object) != nullptr; }

std::int32_t cWorldExprBinding::VariableCount(int prefix) {
    return static_cast<std::int32_t>(Variables(prefix).size());
}

// Appends a slot and records its index in the token. The deque keeps earlier slots at their
// addresses while later ones are appended.
cWorldExprBinding::Slot& cWorldExprBinding::NewSlot(cExprToken& t) {
    t.slot = static_cast<int>(m_Slots.size());
    return m_Slots.emplace_back();
}

void cWorldExprBinding::BindVariable(int prefix, std::int32_t number, cExprToken& t) {
    Slot& s = NewSlot(t);
    // Expects number to be below VariableCount(prefix). The stored range is ±kValueLimit for both
    // variable lists.
    s.target = cStatusField(&Variables(prefix)[static_cast<std::size_t>(number)], -kValueLimit, kValueLimit);
    t.value = s.target.Get();
}

void cWorldExprBinding::BindMember(int member, int object, cExprToken& t) {
    Slot& s = NewSlot(t);
    // The object must exist here; HasObject is the check that makes a missing target slot or
    // player end the evaluation before binding.
    cCharaBase& obj = *Object(object);
    s.object = &obj;
    cEdChara& e = obj.m_Chara;
    if (member <= kExprV8) {
        // Members v1 to v8 are codes 0 to 7 and read entries 1 to 8 of m_anVar. For example, v1 is
        // index 1.
        s.target = cStatusField(&VectorAt(obj.m_anVar, member + 1), -kValueLimit, kValueLimit);
    } else if (member == kExprHp) {
        // Current HP may range from 0 to the current maximum, while a maximum itself is kept
        // within 1 to kValueLimit.
        s.target = cStatusField(&obj.m_nHp, 0, e.m_nHP);
    } else if (member == kExprSp) {
        s.target = cStatusField(&obj.m_nSp, 0, e.m_nSP);
    } else if (member == kExprMhp) {
        s.target = cStatusField(&e.m_nHP, 1, kValueLimit);
    } else if (member == kExprMsp) {
        s.target = cStatusField(&e.m_nSP, 1, kValueLimit);
    } else if (IsExprCoordMember(member)) {
        // The coordinate is computed into the slot's own coord, as one of the three forms per axis
        // (offset from the first coordinate member), relative to the acting character. An
        // assignment writes coord, and AfterAssignment then moves the character there.
        if (member <= kExprXScr) GetCoordX(s.coord, &obj, member - kExprXRel, &m_Acting);
        else GetCoordY(s.coord, &obj, member - kExprYRel, 0, &m_Acting);
        s.target = cStatusField(&s.coord, -kCoordLimit, kCoordLimit);
    } else {
        // The remaining members index kMemberStatus by member - kExprCid, so that table's order
        // has to follow the member list.
        s.target = CharaStatusField(obj, kMemberStatus[member - kExprCid], 0);
    }
    t.value = s.target.Get();
    if (!s.target.HasValue()) t.slot = -1;  // "=" has nowhere to store
}

void cWorldExprBinding::BindSysMember(int member, cExprToken& t) {
    Slot& s = NewSlot(t);
    cWorldStage& stage = StatusStage();
    switch (member) {
    // The ranges are: time 0 to 999, auto-scroll speeds ±480, score 0 to kValueLimit.
    case kSysTime: s.target = cStatusField(&stage.m_nTime, 0, 999); break;
    case kSysScrollX: s.target = cStatusField(&stage.m_nAutoScrollSpeedX, -480, 480); break;
    case kSysScrollY: s.target = cStatusField(&stage.m_nAutoScrollSpeedY, -480, 480); break;
    case kSysScore: s.target = cStatusField(&SaveData.m_nScore, 0, kValueLimit); break;
    default:
        // Unlimited lives keep their value whatever is assigned.
        if (SaveData.m_nLives == kInfiniteLives) s.target = cStatusField(&SaveData.m_nLives, kInfiniteLives, kInfiniteLives);
        else s.target = cStatusField(&SaveData.m_nLives, 0, 99);
        // Lives read as LivesAsValue rather than the stored count, so this case returns before the
        // shared read below.
        t.value = LivesAsValue();
        return;
    }
    t.value = s.target.Get();
}

// Clamps before storing. For example, hp with a maximum of 50 assigned 80 stores 50, and the
// expression continues with 50 as the result.
std::int32_t cWorldExprBinding::Assign(const cExprToken& left, std::int32_t value) {
    Slot& s = m_Slots[static_cast<std::size_t>(left.slot)];
    std::int32_t v = value;
    if (v < s.target.min) v = s.target.min;
    if (v > s.target.max) v = s.target.max;
    s.target.Set(v);
    AfterAssignment(left, s);
    return v;
}

void cWorldExprBinding::AfterAssignment(const cExprToken& left, Slot& slot) {
    if (left.kind == cExprToken::kSysMember) {
        cWorldStage& stage = StatusStage();
        // Changing a speed variable alone does not move the scroll; SetAutoScroll has to be called
        // again with the new speed.
        if (left.member == kSysScrollX)
            stage.m_ScrollX.SetAutoScroll(stage.m_bAutoScrollX, stage.m_nAutoScrollSpeedX, StageSubStepFactor());
        if (left.member == kSysScrollY)
            stage.m_ScrollY.SetAutoScroll(stage.m_bAutoScrollY, stage.m_nAutoScrollSpeedY, StageSubStepFactor());
        return;
    }
    if (left.kind != cExprToken::kMember || !slot.object) return;
    cCharaBase& c = *slot.object;
    switch (left.member) {
    case kExprHp:
        // HP at 0 or below on any character other than the acting one sets the stage's
        // pending-death flag; the acting character is not flagged here.
        if (&c != &m_Acting && c.m_nHp <= 0) StatusStage().m_bPendingDeath = 1;
        break;
    case kExprMhp:
        // After a maximum changes, current HP is pulled back into 0 to the new maximum, and SP is
        // clamped the same way below.
        if (c.m_nHp < 0) c.m_nHp = 0;
        if (c.m_nHp > c.m_Chara.m_nHP) c.m_nHp = c.m_Chara.m_nHP;
        break;
    case kExprMsp: ClampValue(c.m_nSp, 0, c.m_Chara.m_nSP); break;
    case kExprSight:
        // The sight range is re-applied only for characters whose m_nControlledBy is 0.
        if (c.m_nControlledBy == 0) ApplySightRange(c);
        break;
    default:
        if (!IsExprCoordMember(left.member)) break;
        if (left.member <= kExprXScr) WarpToX(slot.coord, &c, left.member - kExprXRel);
        else WarpToY(slot.coord, &c, left.member - kExprYRel, SystemData.m_bCompat890b ? 0 : 2);
        break;
    }
}
