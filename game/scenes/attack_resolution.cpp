#include "game/scenes/attack_resolution.h"

#include <cstddef>

#include "game/records/ed_item.h"
#include "game/state/game_objects.h"
#include "game/state/requests.h"
#include "game/world/flow_triggers.h"

namespace {

// System sounds of hits and deaths.
constexpr int kSeDamage = 7;
constexpr int kSePlayerDeath = 8;
constexpr int kSeEnemyDeath = 9;

cCharaWalk* ActiveWalk = nullptr;

bool IsPlayer(const cCharaBase& c) { return dynamic_cast<const cPlayer*>(&c) != nullptr; }

void ShotRect(const cShot& s, double out[4]) {
    out[0] = s.m_HitArea.m_dLeft;
    out[1] = s.m_HitArea.m_dTop;
    out[2] = s.m_HitArea.m_dRight;
    out[3] = s.m_HitArea.m_dBottom;
}

void AreaRect(const cHitArea& a, double out[4]) {
    out[0] = a.m_dLeft;
    out[1] = a.m_dTop;
    out[2] = a.m_dRight;
    out[3] = a.m_dBottom;
}

void BlockRect(const cObject& o, double out[4]) {
    out[0] = o.m_dX;
    out[1] = o.m_dY;
    out[2] = o.m_dRight;
    out[3] = o.m_dBottom;
}

// Holds the attack-pass flag (and the world's side of it, under which the
// commands only mark the shots they remove) for the length of the pass,
// whichever way it ends.
class AttackPass {
public:
    explicit AttackPass(cStageScene& scene) : m_Scene(scene) { m_Scene.m_bAttackPass = m_Scene.m_bEnding = 1; }
    ~AttackPass() { m_Scene.m_bAttackPass = m_Scene.m_bEnding = 0; }
    AttackPass(const AttackPass&) = delete;
    AttackPass& operator=(const AttackPass&) = delete;

private:
    cStageScene& m_Scene;
};

bool ShotHasEffect(const cShot& k) {
    return k.m_Shot.m_nPower != 0 || k.m_Shot.m_cImpact != 0 || k.m_Shot.m_cItemPalette != 0;
}

// Takes part in the on-screen phases: with the off-screen setting only what
// is on the screen.
bool InPlay(const cObject& o, bool onScreenOnly) { return !onScreenOnly || o.m_bOnScreen; }

bool ShotTestRuns(const cStageScene& scene) {
    if (CurrentStage.m_nShotPrecision == 0) return true;
    const int index = scene.m_nSubStep - 1;
    if (index < 0 || index >= static_cast<int>(scene.m_vSubStepFlags.size())) return false;
    return scene.m_vSubStepFlags[static_cast<std::size_t>(index)] != 0;
}

// The item a shot carries, given to the player; its result.
int GiveShotItem(cStageScene& scene, const cShot& k) {
    const cEdItem* entry = GetPaletteItem(k.m_Shot.m_cItemPalette, k.m_Shot.m_nItem);
    cPlayer* player = scene.PlayerObj();
    if (!entry || !player) return 0;
    cItem item;
    item.m_Entry = *entry;
    item.m_bActive = 1;
    return scene.ApplyItem(item, *player);
}

// Phase 1: shots and swords of force i against the characters of force j.
int ShotsAgainstCharacters(cStageScene& scene, int i, int j, bool onScreenOnly) {
    std::vector<cShot*>& shots = scene.m_Shots.m_aForce[i];
    for (std::size_t k = 0; k < shots.size();) {
        cShot* shot = shots[k];
        if (shot->m_bRemoved || !InPlay(*shot, onScreenOnly)) {
            ++k;
            continue;
        }
        bool ends = false;
        double shotRect[4];
        ShotRect(*shot, shotRect);
        for (cCharaBase* target : scene.m_vGroupIndex[static_cast<std::size_t>(j)]) {
            cCharaBase& l = *target;
            if (!InPlay(l, onScreenOnly) || !l.m_bActive || l.m_bDying || l.m_Chara.m_cInvincible == 2) continue;
            double rect[4];
            AreaRect(l.m_HitArea2, rect);
            if (!RectsTouch(rect, shotRect) || shot->HasHit(l)) continue;
            const bool effect = ShotHasEffect(*shot);
            bool hit = true;
            if (effect) {
                if (l.IsInvincible()) continue;
            } else {
                hit = !SystemData.m_bCompat759b;
            }
            l.TriggerFlows(kTrigHitByShot, shot->m_pShooter, 0);
            if (shot->m_pShooter && shot->m_bAttack)
                shot->m_pShooter->TriggerFlows(kTrigAttackHit, &l, shot->m_cValidFlowId);
            if (!hit) continue;
            int damage = 0;
            int impact = 0;
            if (l.TakeShotAttack(*shot, &damage, &impact)) {
                l.FireShotAttackTriggers(*shot, damage, impact);
                if (!IsPlayer(l)) PlaySe(kSeEnemyDeath);
                const int r = scene.KillCharacter(l);
                if (r == 1 || r == 2) return r;
            } else {
                l.FireShotAttackTriggers(*shot, damage, impact);
                PlaySe(kSeDamage);
                if (effect) l.StartInvincibility();
            }
            const bool pierces = !shot->m_bShot || (l.m_Chara.m_cBlock ? shot->m_Shot.m_cPassBlockChara != 0
                                                                          : shot->m_Shot.m_cPassChara != 0);
            if (pierces) shot->AddHit(l);
            else ends = true;
            if (shot->m_Shot.m_cItemPalette != 0) {
                if (const int r = GiveShotItem(scene, *shot)) return r;
            }
        }
        if (ends && !shot->m_bRemoved) {
            RemoveShot(scene.m_Shots, shot);
            // The shot at k is the next one now, unless the list was changed
            // in another way by the flows.
            if (k < shots.size() && shots[k] == shot) ++k;
        } else {
            ++k;
        }
    }
    return 0;
}

// Phase 3: the bodies of characters P of force i and R of force j.
int BodiesTouching(cStageScene& scene, cCharaBase& p, cCharaBase& r) {
    const bool pImmune = p.IsImmuneTo(r.m_nKey) != 0;
    const bool rImmune = r.IsImmuneTo(p.m_nKey) != 0;
    const auto touch = [](cCharaBase& victim, cCharaBase& attacker) {
        cCharaBase* owner = attacker.m_bAttackToParent ? attacker.Parent() : nullptr;
        if (owner) {
            victim.TriggerFlows(kTrigTouchChara, owner, 0);
            owner->TriggerFlows(kTrigAttackHit, &victim, attacker.m_cParentFlowId);
        } else {
            victim.TriggerFlows(kTrigTouchChara, &attacker, 0);
        }
    };
    if (!pImmune) touch(p, r);
    if (!rImmune) touch(r, p);

    const bool oldOrder = SystemData.m_bCompat759a != 0;
    const auto attacks = [](const cCharaBase& c) { return c.m_Chara.m_nBodyPower != 0 || c.m_Chara.m_cBodyImpact != 0; };
    bool pDamaged = false, rDamaged = false;
    int pDied = 0, rDied = 0;
    int pDamage = 0, pImpact = 0, rDamage = 0, rImpact = 0;
    if (!pImmune && attacks(r)) {
        pDamaged = true;
        pDied = p.TakeBodyAttack(r, &pDamage, &pImpact);
        if (oldOrder) p.FireBodyAttackTriggers(r, pDamage, pImpact);
    }
    if (!rImmune && attacks(p)) {
        rDamaged = true;
        rDied = r.TakeBodyAttack(p, &rDamage, &rImpact);
        if (oldOrder) r.FireBodyAttackTriggers(p, rDamage, rImpact);
    }
    if (!oldOrder) {
        if (pDamaged) p.FireBodyAttackTriggers(r, pDamage, pImpact);
        if (rDamaged) r.FireBodyAttackTriggers(p, rDamage, rImpact);
    }
    if (pDamaged || rDamaged) PlaySe(kSeDamage);
    const auto settle = [&](cCharaBase& victim, cCharaBase& attacker, bool damaged, int died) {
        if (!damaged) return 0;
        if (!died) {
            victim.AddImmunityTo(attacker.m_nKey);
            return 0;
        }
        if (!IsPlayer(victim)) PlaySe(kSeEnemyDeath);
        const int result = scene.KillCharacter(victim);
        return result == 1 || result == 2 ? result : 0;
    };
    if (const int result = settle(p, r, pDamaged, pDied)) return result;
    return settle(r, p, rDamaged, rDied);
}

bool TakesBodyPart(const cCharaBase& c, bool onScreenOnly) {
    return InPlay(c, onScreenOnly) && !c.m_Chara.m_cBlock && c.m_bActive && !c.m_bDying;
}

int Bodies(cStageScene& scene, bool onScreenOnly) {
    for (int i = 0; i < cStageScene::kForces; ++i) {
        for (int j = i + 1; j < cStageScene::kForces; ++j) {
            for (cCharaBase* p : scene.m_vGroupIndex[static_cast<std::size_t>(i)]) {
                for (cCharaBase* r : scene.m_vGroupIndex[static_cast<std::size_t>(j)]) {
                    if (!TakesBodyPart(*p, onScreenOnly) || !TakesBodyPart(*r, onScreenOnly)) continue;
                    double a[4], b[4];
                    AreaRect(p->m_HitArea1, a);
                    AreaRect(r->m_HitArea1, b);
                    if (!RectsTouch(a, b)) continue;
                    if (const int result = BodiesTouching(scene, *p, *r)) return result;
                }
            }
        }
    }
    return 0;
}

// Phase 4: shots of force i against shots of force j.
void ShotsAgainstShots(cShotList& list, int i, int j) {
    std::vector<cShot*>& fs = list.m_aForce[i];
    std::vector<cShot*>& gs = list.m_aForce[j];
    for (std::size_t f = 0; f < fs.size();) {
        cShot* first = fs[f];
        bool doomed = false;
        double a[4];
        BlockRect(*first, a);
        for (std::size_t g = 0; g < gs.size();) {
            cShot* second = gs[g];
            const bool fv = first->m_Shot.m_cVanishOnShot != 0;
            const bool gv = second->m_Shot.m_cVanishOnShot != 0;
            double b[4];
            BlockRect(*second, b);
            if (!(fv || gv) || !RectsTouch(a, b)) {
                ++g;
                continue;
            }
            bool removeSecond = false;
            if (fv && gv) {
                const int fValue = first->m_Shot.m_cVanishValue;
                const int gValue = second->m_Shot.m_cVanishValue;
                if (gValue >= fValue) doomed = true;
                if (gValue <= fValue) removeSecond = true;
            } else if (fv) {
                doomed = true;
            } else {
                removeSecond = true;
            }
            if (removeSecond) RemoveShot(list, second);
            else ++g;
        }
        if (doomed) RemoveShot(list, first);
        else ++f;
    }
}

}  // namespace

bool RectsTouch(const double a[4], const double b[4]) {
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

cCharaWalk::cCharaWalk(CharaListType& list) : m_List(list), m_Pos(list.begin()), m_pOuter(ActiveWalk) {
    ActiveWalk = this;
}

cCharaWalk::~cCharaWalk() { ActiveWalk = m_pOuter; }

void cCharaWalk::RemoveCurrent() {
    if (!Done() && !m_bRemoved) RemoveChara(m_List, m_Pos);
}

void cCharaWalk::Advance() {
    if (m_bRemoved) m_bRemoved = false;
    else if (!Done()) ++m_Pos;
}

CharaListType::iterator RemoveChara(CharaListType& list, CharaListType::iterator pos) {
    // Walks standing on the character move on to the one after it.
    std::vector<cCharaWalk*> moved;
    for (cCharaWalk* w = ActiveWalk; w; w = w->m_pOuter)
        if (&w->m_List == &list && w->m_Pos == pos) moved.push_back(w);
    const CharaListType::iterator next = EraseChara(list, pos);
    for (cCharaWalk* w : moved) {
        w->m_Pos = next;
        w->m_bRemoved = true;
    }
    return next;
}

void RemoveShot(cShotList& shots, const cShot* shot) {
    for (auto it = shots.m_lShots.begin(); it != shots.m_lShots.end(); ++it) {
        if (&*it == shot) {
            EraseShot(shots, it);
            return;
        }
    }
}

int cStageScene::KillCharacter(cCharaBase& chara) {
    if (IsPlayer(chara)) return 2;
    if (!chara.m_bDying) return chara.Die();
    return 0;
}

int cStageScene::KillAndSettle(cCharaBase& chara) {
    const int r = KillCharacter(chara);
    if (r == 1) {
        OnStageClear();
        m_nState = kStateClear;
    } else if (r == 2) {
        PlaySe(kSePlayerDeath);
        if (chara.Die() == 1) {
            OnStageClear();
            m_nState = kStateClear;
        }
    }
    return r;
}

int cStageScene::ResolveAttacks() {
    AttackPass pass(*this);
    const bool onScreenOnly = CurrentStage.m_bNoDamageOffScreen != 0;

    if (ShotTestRuns(*this)) {
        for (int i = 0; i < kForces; ++i) {
            for (int j = 0; j < kForces; ++j) {
                if (i == j) continue;
                if (const int r = ShotsAgainstCharacters(*this, i, j, onScreenOnly)) return r;
            }
        }
    }

    for (auto it = m_Shots.m_lShots.begin(); it != m_Shots.m_lShots.end();) {
        if (it->m_bRemoved) it = EraseShot(m_Shots, it);
        else ++it;
    }

    if (const int r = Bodies(*this, onScreenOnly)) return r;

    for (int i = 0; i < kForces; ++i)
        for (int j = i + 1; j < kForces; ++j) ShotsAgainstShots(m_Shots, i, j);
    return 0;
}

int cStageScene::SettleCommandDeaths() {
    // The flags are answered here; a new command sets them again.
    m_bPendingDeath = 0;
    m_bOtherVanished = 0;
    cPlayer* player = PlayerObj();
    if (player && player->m_nHp <= 0) {
        PlaySe(kSePlayerDeath);
        if (player->Die() == 1) {
            OnStageClear();
            m_nState = kStateClear;
        }
        return 1;
    }
    const bool deathEffect = SystemData.m_bDeathEffectByCommand != 0;
    for (auto it = m_lCharas.begin(); it != m_lCharas.end();) {
        cChara& chara = *it;
        if (chara.m_bRemove) {
            it = RemoveChara(m_lCharas, it);
            continue;
        }
        // A character already dying was settled before.
        if (chara.m_nHp > 0 || chara.m_bDying) {
            ++it;
            continue;
        }
        const int r = KillAndSettle(chara);
        if (deathEffect && r != 1) {
            PlaySe(kSeEnemyDeath);
            ++it;
        } else {
            it = RemoveChara(m_lCharas, it);
        }
        if (r != 0) return 1;
    }
    return 0;
}
