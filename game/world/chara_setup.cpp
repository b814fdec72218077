// The rest of the character base: copying, the links between characters and
// to shots, the removal of flows and the animation schedule of new flows.
#include <algorithm>
#include <cstdint>

#include "engine/core/checked_access.h"
#include "game/records/anime_records.h"
#include "game/records/database.h"
#include "game/records/flow.h"
#include "game/state/input.h"
#include "game/world/chara.h"
#include "game/world/shot.h"
#include "game/world/world_stage.h"

namespace {

// Command kinds whose animation request gets m_bHoldPose 0; every other kind holds the pose.
constexpr std::int8_t kJumpKind = 10;
constexpr std::int8_t kSwordKind = 12;
constexpr std::int8_t kAnimeCommandMode = 2;

// Appends only when no equal pair is present, so a link is recorded once however often it is set.
template <class Pair>
void AddUnique(std::vector<Pair>& pairs, const Pair& pair) {
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
}

template <class Pair>
void EraseAll(std::vector<Pair>& pairs, const Pair& pair) {
    pairs.erase(std::remove(pairs.begin(), pairs.end(), pair), pairs.end());
}

// These saturate instead of wrapping: 40000 becomes 32767 as a short.
std::int16_t ClampShort(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX)); }
std::int32_t ClampInt(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Only the hook's byte offset inside its character is kept, so Owner() finds whichever character
// the hook lies in, a copy included.
cCharaCopyHook::cCharaCopyHook(cCharaBase* owner)
    : m_nOffset(reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(owner)) {}

// The copy rebuilds its flow index for its own flows.
cCharaCopyHook::cCharaCopyHook(const cCharaCopyHook& other) : m_nOffset(other.m_nOffset) {
    Owner()->RebuildFlowIndex();
}

// Assignment keeps the offset, removes the assigned-to character from every link it had and
// rebuilds its flow index.
cCharaCopyHook& cCharaCopyHook::operator=(const cCharaCopyHook& other) {
    if (&other == this) return *this;
    cCharaBase* owner = Owner();
    owner->UnlinkReferences();
    owner->RebuildFlowIndex();
    return *this;
}

cCharaBase* cCharaCopyHook::Owner() { return reinterpret_cast<cCharaBase*>(reinterpret_cast<char*>(this) - m_nOffset); }

void cCharaBase::CopyFrom(const cObject& other) {
    if (&other == this) return;
    // Another character is copied through the character assignment; any other object only in its
    // object part.
    if (const auto* chara = dynamic_cast<const cCharaBase*>(&other)) cCharaBase::operator=(*chara);
    else cObject::CopyFrom(other);
}

// Links are two-sided: the old target drops its back reference and the new one records {this,
// slot}, which UnlinkReferences uses later. A slot past kTargetSlots or an unchanged target does
// nothing.
void cCharaBase::SetTarget(std::size_t slot, cCharaBase* chara) {
    if (slot >= static_cast<std::size_t>(kTargetSlots)) return;
    cCharaBase*& current = m_Links.m_apTarget[slot];
    if (current == chara) return;
    const auto kind = static_cast<std::int32_t>(slot);
    if (current) current->DropBackReference(this, kind);
    current = chara;
    if (chara) AddUnique(chara->m_Links.m_aBackRef, cCharaLink{this, kind});
}

cCharaBase* cCharaBase::Target(std::size_t slot) const {
    return slot < m_Links.m_apTarget.size() ? m_Links.m_apTarget[slot] : nullptr;
}

void cCharaBase::SetParent(cCharaBase* parent) {
    cCharaBase*& current = m_Links.m_pParent;
    if (current == parent) return;
    if (current) current->DropBackReference(this, kLinkParent);
    current = parent;
    if (parent) AddUnique(parent->m_Links.m_aBackRef, cCharaLink{this, kLinkParent});
}

void cCharaBase::LinkDefaultTarget(cCharaBase* parent) {
    const cWorldStage* stage = WorldStage();
    SetTarget(0, stage ? stage->Player() : nullptr);
    SetParent(parent);
}

void cCharaBase::AddLaunched(cShot* shot, std::int32_t kind) {
    // A shot has only the owner and target roles; any other kind or a null shot is ignored.
    if (!shot || (kind != kLinkOwner && kind != kLinkTarget)) return;
    cCharaBase*& role = kind == kLinkOwner ? shot->m_pShooter : shot->m_pTarget;
    if (role == this) return;
    if (role) role->RemoveLaunched(shot, kind);
    role = this;
    AddUnique(m_Links.m_aLaunched, cShotLink{shot, kind});
}

void cCharaBase::RemoveLaunched(cShot* shot, std::int32_t kind) {
    if (!shot) return;
    EraseAll(m_Links.m_aLaunched, cShotLink{shot, kind});
    cCharaBase*& role = kind == kLinkOwner ? shot->m_pShooter : shot->m_pTarget;
    // The role is cleared only while it still names this character, so a role another character
    // has taken stays.
    if ((kind == kLinkOwner || kind == kLinkTarget) && role == this) role = nullptr;
}

std::vector<cShot*> cCharaBase::Shots() const {
    std::vector<cShot*> shots;
    for (const cShotLink& link : m_Links.m_aLaunched)
        if (link.kind == kLinkOwner) shots.push_back(link.shot);
    return shots;
}

void cCharaBase::DropBackReference(cCharaBase* from, std::int32_t kind) {
    EraseAll(m_Links.m_aBackRef, cCharaLink{from, kind});
}

void cCharaBase::UnlinkReferences() {
    // Links that others hold on this character. Only a slot that still names
    // this character is cleared.
    std::vector<cCharaLink> backRefs;
    // Taking the list out empties it for good and lets the loop clear the others' slots directly.
    backRefs.swap(m_Links.m_aBackRef);
    for (const cCharaLink& link : backRefs) {
        cCharaLinks& other = link.chara->m_Links;
        if (link.kind >= 0 && link.kind < kTargetSlots) {
            cCharaBase*& slot = other.m_apTarget[static_cast<std::size_t>(link.kind)];
            if (slot == this) slot = nullptr;
        } else if (link.kind == kLinkParent && other.m_pParent == this) {
            other.m_pParent = nullptr;
        }
    }
    // Links this character holds on others.
    for (std::size_t j = 0; j < m_Links.m_apTarget.size(); ++j) {
        cCharaBase*& slot = m_Links.m_apTarget[j];
        if (slot) slot->DropBackReference(this, static_cast<std::int32_t>(j));
        slot = nullptr;
    }
    if (m_Links.m_pParent) m_Links.m_pParent->DropBackReference(this, kLinkParent);
    m_Links.m_pParent = nullptr;
    // Shots and swords that refer to it.
    std::vector<cShotLink> launched;
    launched.swap(m_Links.m_aLaunched);
    for (const cShotLink& link : launched) {
        // AddLaunched records only the owner and target kinds, so the role is either the shooter
        // or the shot's target.
        cCharaBase*& role = link.kind == kLinkOwner ? link.shot->m_pShooter : link.shot->m_pTarget;
        if (role == this) role = nullptr;
    }
}

namespace {

// Keys 0 to 9 are directions, 10 means no button, and 11 to 18 are button bits 0 to 7.
constexpr int kDirectionKeys = 10;
constexpr int kKeys = 19;

// Whether key `key` (key-condition order) holds in the words of this frame.
bool KeyOn(const cInput& input, int key) {
    // Directions 0 to 8 are exact direction words, 9 any direction.
    static constexpr std::int16_t kDirWords[9] = {0, kDirLeft, kDirRight, kDirUp, kDirDown,
                                                  kDirLeft | kDirUp, kDirLeft | kDirDown, kDirRight | kDirUp,
                                                  kDirRight | kDirDown};
    const std::int16_t dirs = static_cast<std::int16_t>(input.m_nDirections & 15);
    // Exact: key 5 (left and up) fails when right is also held, and key 0 holds only with no
    // direction.
    if (key < 9) return dirs == kDirWords[key];
    if (key == 9) return dirs != 0;
    if (key == 10) return input.m_nButtons == 0;
    return (input.m_nButtons & (1 << (key - 11))) != 0;
}

}  // namespace

// Key 0 holds with no direction and key 9 with any, so the result is 0, an exact direction 1 to 8,
// or 9 for other combinations such as left and right.
int cCharaBase::FirstPressedKey(const cInput& input) {
    for (int key = 0; key < kDirectionKeys; ++key)
        if (KeyOn(input, key)) return key;
    return 0;
}

// Setting 1 wants the key on, 2 wants it off, and others ignore it; keys past the list are unset.
// Logic 1 needs any setting met, 2 exactly one, and the others none failed. Example: left set 1
// and key 11 set 2, with left and button 0 held: met 1, failed 1, so logic 1 and 2 pass and the
// rest fail. With nothing set, only the default logic passes.
int cCharaBase::TestJumpKeyConditions(const cInput& input, const cEdKeyCond& keyCond) {
    int met = 0;
    int failed = 0;
    const int keys = std::min(kKeys, static_cast<int>(keyCond.m_vcKey.size()));
    for (int key = 0; key < keys; ++key) {
        const int setting = keyCond.m_vcKey[static_cast<std::size_t>(key)];
        if (setting != 1 && setting != 2) continue;
        if (KeyOn(input, key) == (setting == 1)) {
            ++met;
            if (keyCond.m_cKeyLogic == 1) break;
        } else {
            ++failed;
        }
    }
    switch (keyCond.m_cKeyLogic) {
        case 1: return met > 0 ? 1 : 0;
        case 2: return met == 1 ? 1 : 0;
        default: return failed == 0 ? 1 : 0;
    }
}

// A bad index is only reported. The run finishes and RemoveFlowAnimes gets its serial before the
// definition at the same index, when present, and the run are erased; the index is rebuilt because
// later runs shift down.
void cCharaBase::RemoveFlow(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_aFlowRun.size()) {
        VectorAt(m_aFlowRun, index);  // reports the bad index
        return;
    }
    cFlowRun& run = m_aFlowRun[static_cast<std::size_t>(index)];
    run.Finish(*this);
    RemoveFlowAnimes(run.m_nSerial);
    std::vector<cEdFlow>& defs = m_Chara.m_vFlow;
    if (static_cast<std::size_t>(index) < defs.size()) defs.erase(defs.begin() + index);
    m_aFlowRun.erase(m_aFlowRun.begin() + index);
    RebuildFlowIndex();
}

int cCharaBase::RemoveFlowsById(int id) {
    std::vector<cEdFlow>& defs = m_Chara.m_vFlow;
    // Id 0 removes every flow, clears the whole animation queue and returns 0.
    if (id == 0) {
        for (cFlowRun& run : m_aFlowRun) run.Finish(*this);
        defs.clear();
        m_aFlowRun.clear();
        m_lAnimeQueue.clear();
        RebuildFlowIndex();
        return 0;
    }
    int first = -1;
    for (std::size_t i = 0; i < m_aFlowRun.size();) {
        const cEdFlow* def = m_aFlowRun[i].m_lpDef;
        if (!def || def->m_cFlowId != id) {
            ++i;
            continue;
        }
        if (first < 0) first = static_cast<int>(i);
        // i stays as it is: the next run slides into place i. The result is the first removed
        // index, or -1 when none matched.
        RemoveFlow(static_cast<int>(i));
    }
    return first;
}

void cCharaBase::SetFlows(const cCharaBase& other) {
    if (&other == this) return;
    // Only the runs are copied; the flow definitions in m_Chara stay.
    m_aFlowRun = other.m_aFlowRun;
    RebuildFlowIndex();
}

void cCharaBase::BuildAnimeSchedule(std::size_t start, std::size_t count) {
    const cWorldStage* stage = WorldStage();
    // Sub-steps per frame, 1 without a stage; use times count sub-steps.
    const std::int64_t n = stage ? stage->SubSteps() : 1;
    for (std::size_t k = 0; k < count && start + k < m_aFlowRun.size(); ++k) {
        cFlowRun& r = m_aFlowRun[start + k];
        r.m_vAnimeSchedule.clear();
        std::int64_t o = 0;  // sub-step at which the current command begins
        for (std::size_t i = 0; i < r.m_vCmds.size(); ++i) {
            const cCmdRun& s = r.m_vCmds[i];
            const cEdCmd* c = s.m_lpCmd;
            if (!c) continue;
            // A command takes part when it has an animation and either no move or a move in the
            // command animation mode.
            const bool takesPart = c->m_nAnime != 0 && (!c->m_pMove || c->m_pMove->m_cAnimeMode == kAnimeCommandMode);
            if (takesPart) {
                // The animation's length up to the pattern at which the
                // command runs, in tenths of a second.
                std::int64_t tenths = 0;
                for (const cEdAnimePattern& p : VectorAt(Database.m_vAnime, c->m_nAnime).m_vPattern) {
                    if (p.m_nExecCmd) break;
                    tenths += p.m_nTime;
                }
                // Six frames per tenth; t is the lead in sub-steps that the earlier commands must
                // cover for the command's pattern to land when the command begins.
                const std::int64_t f = tenths * 6;
                std::int64_t t = f * n;
                bool fits = false;
                for (std::size_t j = i; j-- > 0;) {
                    const cCmdRun& earlier = r.m_vCmds[j];
                    // Parallel commands take no time of their own.
                    if (earlier.m_lpCmd && earlier.m_lpCmd->m_cParallel == 1) continue;
                    t -= earlier.m_nUseTime;
                    if (t <= 0) {
                        fits = true;
                        break;
                    }
                }
                cAnimeRequest req;
                req.m_nAnime = c->m_nAnime;
                req.m_nUseFrames = ClampShort(std::int64_t{c->m_nTime} * 6);
                req.m_bHoldPose = (c->m_cCmdKind == kJumpKind || c->m_cCmdKind == kSwordKind) ? 0 : 1;
                // Example with n 2 and 5 tenths: f 30, t 60. Earlier use times of 70 cover it, so
                // the animation starts at o - 60 at full length; 40 leave t 20, so 10 frames are
                // skipped and it starts at once with length 20.
                if (fits) {
                    req.m_nStart = ClampInt(o - f * n);
                    req.m_nSkip = 0;
                    req.m_nLength = ClampShort(f);
                } else {
                    const std::int64_t skip = std::min(t / n, f);
                    req.m_nStart = 0;
                    req.m_nSkip = ClampShort(skip);
                    req.m_nLength = ClampShort(f - skip);
                }
                req.m_nStartCopy = req.m_nStart;
                r.m_vAnimeSchedule.push_back(req);
            }
            if (c->m_cParallel != 1) o += s.m_nUseTime;
        }
    }
}
