// "ターゲットの設定", "消滅" and the links they walk: target slots, summoned
// children and the shots a character owns.
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/checked_access.h"
#include "game/records/command.h"
#include "game/world/action_commands.h"
#include "game/world/aim.h"
#include "game/world/chara.h"
#include "game/world/shot.h"
#include "game/world/world_stage.h"

namespace {

std::int32_t Param(const cEdCmd& cmd, int index) { return VectorAt(cmd.m_vnParam, index); }

// Depth cap of VanishDescendants: calls at depths 0 to 1000 walk their children and one at 1001
// returns at once, so a loop of parent links ends after at most 1001 nested calls.
constexpr int kMaxVanishDepth = 1000;

// The living characters of stage play in force `force`.
std::list<cCharaBase*> ForceList(int force) {
    std::list<cCharaBase*> list;
    if (cWorldStage* stage = WorldStage())
        stage->ForEachChara([&](cCharaBase& c) {
            if (c.Force() == force) list.push_back(&c);
        });
    return list;
}

// The search filters of parameters 5 to 14.
cCharaFilter FilterOf(const cCharaBase& chara, const cEdCmd& cmd) {
    cCharaFilter f;
    f.excludeKey = Param(cmd, 5);
    // key is the acting character's own, so a nonzero parameter 5 skips every candidate that
    // shares the actor's m_nKey, the actor included.
    f.key = chara.m_nKey;
    f.excludeAttr1 = Param(cmd, 6);
    f.excludeAttr2 = Param(cmd, 7);
    f.excludeBlockChara = Param(cmd, 8);
    f.byGroup = Param(cmd, 9);
    f.group = Param(cmd, 10);
    f.byVariable = Param(cmd, 11);
    f.varIndex = Param(cmd, 12);
    f.value = Param(cmd, 13);
    f.op = Param(cmd, 14);
    return f;
}

// Parameter 1 picks the source: 0 the player, 1 the actor, 2 the nearest filtered character, 3 the
// first filtered one, 4 the parent, 5 the newest child, 6 a filtered child, 7 to 10 a target slot.
// Parameter 2 is a force and a nonzero parameter 3 searches all forces; unknown codes give null.
cCharaBase* FindTarget(cCharaBase& chara, const cEdCmd& cmd) {
    const int what = Param(cmd, 1);
    const int force = Param(cmd, 2);
    const bool allForces = Param(cmd, 3) != 0;
    switch (what) {
        case 0: {
            cWorldStage* stage = WorldStage();
            return stage ? stage->Player() : nullptr;
        }
        case 1: return &chara;
        case 2: {
            const cCharaFilter filter = FilterOf(chara, cmd);
            const int range = Param(cmd, 4);
            const double x = chara.ScreenCenterX();
            const double y = chara.ScreenCenterY();
            if (!allForces) return FindNearestFiltered(x, y, ForceList(force), range, filter);
            // Each force's winner comes first, then the nearest of the winners. In mode 0 the
            // final pass again prefers on-screen ones, so force 0's best off screen at 10 loses to
            // force 1's on screen at 50. On equal distance the lower force wins.
            std::list<cCharaBase*> nearest;
            for (int f = 0; f < kForceCount; ++f)
                if (cCharaBase* c = FindNearestFiltered(x, y, ForceList(f), range, filter)) nearest.push_back(c);
            return FindNearestFiltered(x, y, nearest, range, filter);
        }
        case 3: {
            const cCharaFilter filter = FilterOf(chara, cmd);
            if (!allForces) return FindInList(ForceList(force), filter);
            for (int f = 0; f < kForceCount; ++f)
                if (cCharaBase* c = FindInList(ForceList(f), filter)) return c;
            return nullptr;
        }
        case 4: return chara.Parent();
        case 5: {
            // The newest child: links are appended as children are summoned.
            const std::vector<cCharaLink>& links = chara.BackReferences();
            for (auto it = links.rbegin(); it != links.rend(); ++it)
                if (it->kind == kLinkParent) return it->chara;
            return nullptr;
        }
        case 6: {
            std::vector<cCharaIdPair> pairs;
            // Each back-reference becomes a pair with its link kind as id, so FindInIdList keeps
            // parent links only, newest first; m_nBlockProbe must equal parameter 2 unless
            // parameter 3 is set.
            for (const cCharaLink& link : chara.BackReferences()) pairs.push_back({link.chara, link.kind});
            return FindInIdList(pairs, kLinkParent, force, allForces ? 1 : 0, FilterOf(chara, cmd));
        }
        case 7: case 8: case 9: case 10: return chara.Target(static_cast<std::size_t>(what - 7));
        default: return nullptr;
    }
}

// Vanishing of one character, as the vanish command does it.
void VanishChara(cCharaBase& c, const cCharaBase& acting) {
    // A character with m_nControlledBy 0 vanishes by getting m_nHp 0, and any other gets
    // m_bRemove; VanishDescendants checks these same two states to skip characters already gone.
    if (c.m_nControlledBy == 0) c.m_nHp = 0;
    else c.m_bRemove = 1;
    if (&c != &acting)
        if (cWorldStage* stage = WorldStage()) stage->m_bOtherVanished = 1;
}

// Takes a shot out of the stage's lists; while the stage ends it is only
// marked.
void TakeOutShot(cShot* shot) {
    cWorldStage* stage = WorldStage();
    if (!stage || !shot) return;
    if (stage->m_bEnding || !stage->m_pShots) {
        shot->m_bRemoved = 1;
        return;
    }
    ShotListType& shots = stage->m_pShots->m_lShots;
    for (auto it = shots.begin(); it != shots.end(); ++it) {
        if (&*it != shot) continue;
        EraseShot(*stage->m_pShots, it);
        return;
    }
    // A shot outside the stage's list only leaves its owner.
    shot->ReleaseLinks();
}

}  // namespace

void cCharaBase::SetTargetSlot(int slot, cCharaBase* object, int replace) {
    // Slots outside 0 to kTargetSlots - 1 are ignored. With replace 0 a null object leaves the
    // slot untouched; with replace set, null is passed on to SetTarget.
    if (slot < 0 || slot >= kTargetSlots) return;
    if (!replace && !object) return;
    SetTarget(static_cast<std::size_t>(slot), object);
}

void DoSetTarget(cCharaBase& chara, const cEdCmd& cmd) {
    cCharaBase* found = FindTarget(chara, cmd);
    const int slot = Param(cmd, 0);
    // Parameter 15: 0 writes the result into slot parameter 0 even when nothing was found, 1
    // writes only a found character, and other values leave the slot; the search runs in every
    // case.
    switch (Param(cmd, 15)) {
        case 0: chara.SetTargetSlot(slot, found, 1); break;
        case 1: chara.SetTargetSlot(slot, found, 0); break;
        default: break;
    }
}

void CmdSetTarget(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoSetTarget(chara, *run.m_lpCmd);
}

void cCharaBase::RemoveOwnShots() {
    // Erasing a shot takes it out of this list: collect first.
    std::vector<cShot*> owned;
    for (const cShotLink& link : m_Links.m_aLaunched)
        if (link.kind == kLinkOwner && link.shot && !link.shot->m_bRemoved) owned.push_back(link.shot);
    for (cShot* shot : owned) {
        RemoveShot(shot);
        TakeOutShot(shot);
    }
}

void cCharaBase::VanishDescendants(int depth, int withShots) {
    if (depth > kMaxVanishDepth) return;
    // Parent links that lead round in a circle stop at the depth limit; a
    // character that has vanished already is not walked again.
    std::vector<cCharaBase*> children;
    for (const cCharaLink& link : m_Links.m_aBackRef)
        if (link.kind == kLinkParent && link.chara && link.chara != this && !link.chara->m_bDying)
            children.push_back(link.chara);
    // For each child, its own shots go first (when withShots is set), then its descendants, and
    // only then the child itself, so a family vanishes from the leaves upward.
    for (cCharaBase* child : children) {
        if (child->m_bRemove || (child->m_nControlledBy == 0 && child->m_nHp <= 0)) continue;
        if (withShots) child->RemoveOwnShots();
        child->VanishDescendants(depth + 1, withShots);
        // this is the acting character here, and children never include this, so every vanished
        // child raises the stage's m_bOtherVanished.
        VanishChara(*child, *this);
    }
}

void VanishChildCharas(cCharaBase& chara) { chara.VanishDescendants(0, 0); }
void VanishOwnShots(cCharaBase& chara) { chara.RemoveOwnShots(); }
void VanishOwnShotsAndDescendants(cCharaBase& chara) {
    chara.RemoveOwnShots();
    chara.VanishDescendants(0, 1);
}
void VanishDescendantsWithShots(cCharaBase& chara) { chara.VanishDescendants(0, 1); }

// Parameter 0 picks what vanishes, parameter 1 is the force for codes 0 and 1, and parameter 2
// equal to 0 limits codes 0 and 1 to what is on screen.
void DoVanish(cCharaBase& chara, const cEdCmd& cmd) {
    const int what = Param(cmd, 0);
    const int force = Param(cmd, 1);
    const bool onScreenOnly = Param(cmd, 2) == 0;
    cWorldStage* stage = WorldStage();
    switch (what) {
        case 0:
            if (!stage) return;
            stage->ForEachChara([&](cCharaBase& c) {
                if (c.Force() != force || c.m_bDying || (onScreenOnly && !c.IsOnScreen())) return;
                VanishChara(c, chara);
            });
            break;
        case 1: {
            if (!stage || !stage->m_pShots || force < 0 || force >= kForceCount) return;
            // The loop runs over a copy of the force's shot list, so it is unaffected by whatever
            // taking shots out does to that list.
            const std::vector<cShot*> shots = stage->m_pShots->m_aForce[force];
            for (cShot* shot : shots)
                if (!shot->m_bRemoved && (!onScreenOnly || shot->IsOnScreen())) TakeOutShot(shot);
            break;
        }
        case 2: VanishChildCharas(chara); break;
        case 3: VanishOwnShots(chara); break;
        case 4: VanishOwnShotsAndDescendants(chara); break;
        case 5: VanishDescendantsWithShots(chara); break;
        default: break;
    }
}

void CmdVanish(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoVanish(chara, *run.m_lpCmd);
}
