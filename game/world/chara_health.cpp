// HP and SP with their gauges, invincibility and immunity, body attacks.
#include <algorithm>
#include <cstdint>

#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/flow_triggers.h"
#include "game/world/item.h"
#include "game/world/shot.h"
#include "game/world/world_stage.h"

namespace {

std::int32_t Clamp64(std::int64_t v, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::clamp(v, low, high));
}

// New value after a change of delta within 0 .. max; a gain is first cut to
// what is missing. The change actually made goes to delta.
std::int32_t ApplyChange(std::int32_t value, std::int32_t max, std::int32_t& delta) {
    if (delta > 0) delta = static_cast<std::int32_t>(std::min<std::int64_t>(delta, std::int64_t{max} - value));
    return Clamp64(std::int64_t{value} + delta, 0, std::max(max, 0));
}

}  // namespace

void cGauge::Start(std::int32_t value, std::int32_t max, std::int32_t delta) {
    // A maximum of 0 or less has no bar to animate.
    if (delta == 0 || max <= 0) return;
    m_nFrames = 120;
    m_nBarLength = static_cast<std::int32_t>(std::int64_t{value} * 50 / max);
    m_dChange = static_cast<double>(std::int64_t{delta} * 50) / max;
    m_dChangePerFrame = m_dChange / 60;
}

int cCharaBase::ChangeHp(std::int32_t delta, int force, int showGauge) {
    if (!force && delta <= 0 && m_Chara.m_cInvincible) return 0;
    m_nHp = ApplyChange(m_nHp, m_Chara.m_nHP, delta);
    if (m_nHp <= 0) {
        m_nHp = 0;
        return 1;
    }
    if (showGauge) StartHpGauge(delta);
    return 0;
}

void cCharaBase::StartHpGauge(std::int32_t delta) { m_HpGauge.Start(m_nHp, m_Chara.m_nHP, delta); }

int cCharaBase::ChangeSp(std::int32_t delta, int showGauge) {
    m_nSp = ApplyChange(m_nSp, m_Chara.m_nSP, delta);
    if (m_Chara.m_nSP <= 0) return 1;
    if (showGauge) StartSpGauge(delta);
    return 0;
}

void cCharaBase::StartSpGauge(std::int32_t delta) { m_SpGauge.Start(m_nSp, m_Chara.m_nSP, delta); }

void cCharaBase::StartInvincibility() {
    const cWorldStage* stage = WorldStage();
    if (!stage) return;
    const std::int32_t frames =
        m_nControlledBy == 0 ? stage->m_nPlayerInvincibleFrames : stage->m_nCharaInvincibleFrames;
    m_nInvincible = Clamp64(std::int64_t{frames} * stage->SubSteps(), INT32_MIN, INT32_MAX);
    NoteObjectChange(this);
}

void cCharaBase::AddImmunityTo(std::int32_t key) {
    StartInvincibility();
    const cWorldStage* stage = WorldStage();
    if (!stage) return;
    const std::int32_t frames = m_nControlledBy == 0 ? stage->m_nPlayerImmunityFrames : stage->m_nCharaImmunityFrames;
    m_Immunity.push_back({key, Clamp64(std::int64_t{frames} * stage->SubSteps(), INT32_MIN, INT32_MAX)});
}

void cCharaBase::TickInvincibility() {
    if (m_nInvincible > 0 && --m_nInvincible == 0) NoteObjectChange(this);
    for (auto it = m_Immunity.begin(); it != m_Immunity.end();) {
        if (--it->subSteps <= 0) it = m_Immunity.erase(it);
        else ++it;
    }
}

int cCharaBase::IsImmuneTo(std::int32_t key) const {
    if (IsInvincible()) return 1;
    for (const cImmunity& entry : m_Immunity)
        if (entry.key == key) return 1;
    return 0;
}

int cCharaBase::TakeBodyAttack(const cCharaBase& attacker, int* outDamage, int* outImpact) {
    std::int32_t a = attacker.m_Chara.m_nBodyPower;
    if (a > 0) a = Clamp64(std::int64_t{a} - m_Chara.m_nDefence, 0, 999999);
    if (outDamage) *outDamage = m_Chara.m_cInvincible ? 0 : a;
    const int result = ChangeHp(a == INT32_MIN ? INT32_MAX : -a, 0, 1);
    ApplyBodyImpact(attacker, outImpact);
    return result;
}

int cCharaBase::TakeShotAttack(const cShot& shot, int* outDamage, int* outImpact) {
    std::int32_t a = shot.m_Shot.m_nPower;
    if (a > 0) a = Clamp64(std::int64_t{a} - m_Chara.m_nDefence, 0, 999999);
    if (outDamage) *outDamage = m_Chara.m_cInvincible ? 0 : a;
    const int result = ChangeHp(a == INT32_MIN ? INT32_MAX : -a, 0, 1);
    ApplyShotImpact(shot, outImpact);
    return result;
}

int cCharaBase::Die() {
    Trigger(kTrigDeath);
    Update(1);
    SaveData.m_nScore = Clamp64(std::int64_t{SaveData.m_nScore} + m_Chara.m_nScore, 0, 999999);
    cWorldStage* stage = WorldStage();
    int itemResult = 0;
    cItem* item = GetCarriedItem();
    if (item && item->m_bCarried && stage && stage->Player()) itemResult = stage->ApplyItem(*item, *stage->Player());
    if ((stage && stage->m_bStageClear == 1) || itemResult == 1) return 1;
    UnlinkReferences();
    m_bDying = 1;
    NoteObjectChange(this);
    // Effect 0 is none: the character is then simply idle while dying.
    if (m_Chara.m_nDeathEffect) m_CharaEffect.Start(m_Chara.m_nDeathEffect, m_Chara.m_cDeathEffectMode, 0);
    else m_CharaEffect = cCharaEffectState();
    return 0;
}

double cCharaBase::DecelFromPercent(std::int16_t value) {
    const cWorldStage* stage = WorldStage();
    // A speed unit of 0 or less divides as 1.
    const double unit = stage && stage->m_dSpeedUnit > 0.0 ? stage->m_dSpeedUnit : 1.0;
    return value * 0.01 / unit;
}

void cCharaBase::SetupFromEntry(const cEdChara* entry, double placeX, double placeY, int level) {
    m_sLevel = static_cast<std::int16_t>(level);
    UnlinkReferences();
    m_nNextFlowKey = 0;
    m_vbGroupRunning.assign(27, 0);
    m_vbGroupFinished.assign(27, 0);
    m_vbGroupStarted.assign(27, 0);
    m_bGroupFinished = 0;
    m_dPlaceX = placeX;
    m_dPlaceY = placeY;

    m_dImpactX = m_dImpactY = m_dPrevImpactY = 0;
    m_bKnockedBack = m_bGravityOff = 0;
    m_bJumped = m_bJumping = m_bCeilingHit = 0;
    m_nAirCount = 0;
    m_pGroundBlock = nullptr;
    m_pLandedBlock = nullptr;
    ClearContacts();
    m_bLandedOnChara = m_bRiding = 0;
    m_dSavedX = m_dSavedY = m_dSavedRight = m_dSavedBottom = 0;
    m_bDying = m_nDyingFrames = 0;
    m_nHp = m_nSp = 0;
    m_HpGauge = cGauge();
    m_SpGauge = cGauge();
    m_bAirborne = 1;
    m_nLastSideHit = -1;
    m_bRemove = 0;
    m_bHidden = 0;

    m_anVar.assign(9, 0);
    if (entry) {
        if (entry != &m_Chara) m_Chara = *entry;
        m_nHp = m_Chara.m_nHP;
        m_nSp = m_Chara.m_nSP;
    }
    CopyInvincibleAttr();
    m_bScrollSync = m_Chara.m_cScrollSync ? 1 : 0;
    m_nSightRange = ConvertHbl(m_Chara.m_cSightRange);
    m_dDecel = DecelFromPercent(m_Chara.m_nStopping);

    m_CharaEffect = cCharaEffectState();
    if (m_Chara.m_nStartEffect)
        m_CharaEffect.Start(m_Chara.m_nStartEffect, m_Chara.m_cStartEffectMode, m_Chara.m_cStartEffectLoop);

    m_nInvincible = 0;
    m_Immunity.clear();
    SetAnimeSet(m_Chara.m_nAnimeSet, 1);
    m_lAnimeQueue.clear();
    m_bAttackToParent = 0;
    m_cParentFlowId = 0;
    NoteObjectChange(this);
}
