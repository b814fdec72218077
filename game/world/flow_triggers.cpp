// Firing triggers: the per-frame marks, the start decision of each flow of
// the fired kind, and the attack triggers on both sides.
#include "game/world/flow_triggers.h"

#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/flow_conditions.h"
#include "game/world/flow_run.h"
#include "game/world/shot.h"

namespace {

// Number of target slots to which a flow can bind the other character.
constexpr int kSlotCount = 4;

// Group 0 and groups past the end of the vector count as unmarked.
bool GroupMarked(const std::vector<std::int8_t>& marks, int group) {
    return group > 0 && static_cast<std::size_t>(group) < marks.size() && marks[static_cast<std::size_t>(group)];
}

}  // namespace

// Only the first ten direction histories are checked, and entry 0 of each is its newest run.
int StartDirection(const cCharaBase& chara) {
    const cInput& input = CharaInput(chara);
    for (std::size_t d = 0; d < input.m_vDirEvents.size() && d < 10; ++d)
        if (input.m_vDirEvents[d][0].on) return static_cast<int>(d);
    return 0;
}

// Clears every flow's tested and started marks for this frame, and the group-started marks. The
// group-running marks are left unchanged.
void cCharaBase::ResetTriggerFlags() {
    for (cFlowRun& r : m_aFlowRun) r.m_bTestedThisFrame = r.m_bStartedThisFrame = 0;
    std::fill(m_vbGroupStarted.begin(), m_vbGroupStarted.end(), 0);
}

void cCharaBase::Trigger(int kind) { TriggerFlows(kind, nullptr, 0); }

// For a kind from 0 to 31 whose bit is clear in m_nFlowTriggers, the scan is skipped. Kinds
// outside 0 to 31 are always scanned. The flow context is cleared on both ways out.
void cCharaBase::TriggerFlows(int kind, cCharaBase* other, int id) {
    const bool compat523 = SystemData.m_bCompat523 != 0;
    const bool compat734 = SystemData.m_bCompat734 != 0;
    const bool compat860 = SystemData.m_bCompat860 != 0;
    if (kind >= 0 && kind < 32 && !(m_nFlowTriggers >> kind & 1)) {
        FlowContext = cFlowContext();
        return;
    }
    // By index: a flow that starts may run commands that change the list.
    for (std::size_t i = 0; i < m_aFlowRun.size(); ++i) {
        // Set again for each flow, because Start rewrites the context's flow.
        FlowContext.object = this;
        cFlowRun& r = m_aFlowRun[i];
        const cEdFlow* def = r.m_lpDef;
        if (!def || r.TriggerKind() != kind) continue;
        // The compatibility settings decide how the tested mark works. With 734 but not 523, the
        // mark is checked and set on the first look, before the running checks. With neither, it
        // is checked after the running, group and id checks, and set there when 860 is on;
        // otherwise it is set only when the flow starts. With 523, the mark is never checked.
        if (compat734 && !compat523) {
            if (r.m_bTestedThisFrame) continue;
            r.m_bTestedThisFrame = 1;
        }
        if (r.m_bRunning || r.m_bPaused || r.m_bStopped || r.m_bStartedThisFrame) continue;
        // An always-triggered flow waits while its group is running or has already started this
        // frame.
        if (kind == kTrigAlways &&
            (GroupMarked(m_vbGroupRunning, def->m_cGroup) || GroupMarked(m_vbGroupStarted, def->m_cGroup)))
            continue;
        // An id of 1 or more starts only flows with that flow id; an id of 0 or less tests them
        // all.
        if (id >= 1 && id != def->m_cFlowId) continue;
        if (!compat734 && !compat523) {
            if (r.m_bTestedThisFrame) continue;
            if (compat860) r.m_bTestedThisFrame = 1;
        }
        // When the flow names an involved target slot and another character is given, that
        // character is placed in the slot for the tests. It stays there if the flow starts; if a
        // test fails, the previous target is put back.
        const int slot = def->m_cInvolvedTargetNo;
        if (def->m_cInvolvedTarget && other && slot >= 0 && slot < kSlotCount) {
            const std::size_t s = static_cast<std::size_t>(slot);
            cCharaBase* kept = Target(s);
            SetTarget(s, other);
            if (!TestFlowConditions(r, *this) || !TestKeyConditions(r)) {
                SetTarget(s, kept);
                continue;
            }
        } else if (!TestFlowConditions(r, *this) || !TestKeyConditions(r)) {
            continue;
        }
        if (!compat860) r.m_bTestedThisFrame = 1;
        r.m_nStartDir = StartDirection(*this);
        r.Start();
    }
    FlowContext = cFlowContext();
}

// Fires the taken triggers on this character. When the attacker attacks on behalf of its parent,
// the parent is the other character, and the dealt triggers also fire on the parent, limited to
// the attacker's parent flow id. With no parent, no dealt triggers fire. In each pair, the setting
// trigger fires whenever the attacker has body power or impact; the plain trigger fires only when
// damage is above 0 or impact was given.
void cCharaBase::FireBodyAttackTriggers(cCharaBase& attacker, int damage, int impactGiven) {
    cCharaBase* parent = attacker.m_bAttackToParent ? attacker.Parent() : nullptr;
    const int parentId = attacker.m_cParentFlowId;
    const auto fire = [&](int taken, int takenGiven, int dealt, int dealtGiven, bool given) {
        if (parent) {
            TriggerFlows(taken, parent, 0);
            if (given) TriggerFlows(takenGiven, parent, 0);
            parent->TriggerFlows(dealt, this, parentId);
            if (given) parent->TriggerFlows(dealtGiven, this, parentId);
        } else {
            TriggerFlows(taken, &attacker, 0);
            if (given) TriggerFlows(takenGiven, &attacker, 0);
        }
    };
    if (attacker.m_Chara.m_nBodyPower != 0)
        fire(kTrigDamagedPower, kTrigDamaged, kTrigDealtDamagePower, kTrigDealtDamage, damage > 0);
    if (attacker.m_Chara.m_cBodyImpact != 0)
        fire(kTrigImpactedSetting, kTrigImpacted, kTrigDealtImpactSetting, kTrigDealtImpact, impactGiven != 0);
}

// The shooter is always the other character for the taken triggers; a null shooter still fires
// them, with no other character. The dealt triggers fire on the shooter only when the shot's
// attack flag is set, limited to the shot's valid flow id.
void cCharaBase::FireShotAttackTriggers(cShot& shot, int damage, int impactGiven) {
    cCharaBase* shooter = shot.m_pShooter;
    cCharaBase* credited = shot.m_bAttack ? shooter : nullptr;
    const int id = shot.m_cValidFlowId;
    const auto fire = [&](int taken, int takenGiven, int dealt, int dealtGiven, bool given) {
        TriggerFlows(taken, shooter, 0);
        if (given) TriggerFlows(takenGiven, shooter, 0);
        if (credited) {
            credited->TriggerFlows(dealt, this, id);
            if (given) credited->TriggerFlows(dealtGiven, this, id);
        }
    };
    if (shot.m_Shot.m_nPower != 0)
        fire(kTrigDamagedPower, kTrigDamaged, kTrigDealtDamagePower, kTrigDealtDamage, damage > 0);
    if (shot.m_Shot.m_cImpact != 0)
        fire(kTrigImpactedSetting, kTrigImpacted, kTrigDealtImpactSetting, kTrigDealtImpact, impactGiven != 0);
}
