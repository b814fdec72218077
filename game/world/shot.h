// Shots and swords: the flying object of the shot command and the sword
// placed beside its owner, with set-up, per-sub-step update and movement,
// the block test, and the stage's shot list with its per-force lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/node_pool.h"
#include "game/records/command_parts.h"
#include "game/world/object.h"

class cCharaBase;
struct DDSURFACEDATA;

// Where and how one object of a pattern is made.
struct ShotSpawnParams {
    std::int16_t nClone = 0;
    double dSpeed = 0.0;  // dots per frame
    std::int32_t nAngle = 0;
    std::int32_t nRange = 0;  // half blocks
    std::int32_t nLife = 0;   // tenths of a second
    double dVelX = 0.0;       // dots per frame
    double dVelY = 0.0;
    std::int32_t nX = 0;
    std::int32_t nY = 0;
    std::int32_t nStartX = 0;
    std::int32_t nStartY = 0;
    std::int32_t nStepX = 0;
    std::int32_t nStepY = 0;
    std::int32_t nStepX2 = 0;
    std::int32_t nStepY2 = 0;
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nOffsetX = 0;
    std::int32_t nOffsetY = 0;
    std::int32_t nDir = 0;
};

// An object a shot has hit. The key is kept beside the address, so an object
// made later at the same address is not taken for the one that was hit.
struct cHitRef {
    const cObject* object = nullptr;
    std::int32_t key = 0;
    bool operator==(const cHitRef&) const = default;
};

// The objects a shot has hit, as a set: the objects in the order hit, and an
// open-addressed index into them (linear probing, at most half full), so that
// asking about one object reads one or two neighbouring index slots and one
// object however many were hit. The list stays as compact as a plain one.
class cHitList {
public:
    cHitList() : m_nGeneration(NextGeneration()) {}
    cHitList(const cHitList& other);
    cHitList& operator=(const cHitList& other);

    bool Has(const cObject* object, std::int32_t key) const {
        if (m_vIndex.empty()) return false;
        const std::size_t mask = m_vIndex.size() - 1;
        for (std::size_t k = Home(object, key, m_nShift);; k = (k + 1) & mask) {
            const std::uint16_t at = m_vIndex[k];
            if (at == 0) break;
            const cHitRef& ref = m_vRefs[at - 1u];
            if (ref.object == object && ref.key == key) return true;
        }
        return m_vRefs.size() > kIndexed && HasUnindexed(object, key);
    }
    // Adds the object; nothing when it is there already.
    void Add(const cObject* object, std::int32_t key);
    std::size_t size() const { return m_vRefs.size(); }
    bool empty() const { return m_vRefs.empty(); }
    void clear() {
        m_vRefs.clear();
        m_vIndex.clear();
        m_nShift = 64;
        m_nGeneration = NextGeneration();
    }
    // The set only grows while its generation stays: a number no other set
    // has had, taken anew by clear(), by a copy and by an assignment. An
    // object known to be in the set of a generation is in it still.
    std::uint64_t Generation() const { return m_nGeneration; }

private:
    // The objects the index can name; any further ones are looked at in turn.
    static constexpr std::size_t kIndexed = 65535;

    // The first slot to look in: the top bits of the address and key mixed
    // (Fibonacci hashing), `shift` 64 less the bits of the index's size.
    static std::size_t Home(const cObject* object, std::int32_t key, unsigned shift) {
        const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) ^
                                   static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) << 32;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift);
    }
    bool HasUnindexed(const cObject* object, std::int32_t key) const;
    void Index(std::size_t place);
    static std::uint64_t NextGeneration();

    // First: the attack pass reads it for every shot in every sub-step, the
    // rest only for a shot that meets a character it has not hit.
    std::uint64_t m_nGeneration;
    std::vector<cHitRef> m_vRefs;         // in the order hit
    std::vector<std::uint16_t> m_vIndex;  // a power of two of slots: 1 + a place in m_vRefs, or 0
    unsigned m_nShift = 64;
};

constexpr int kShotObjectKind = 11;
constexpr int kSwordObjectKind = 12;
constexpr int kBlockSummonKind = 13;
constexpr int kCharaSummonKind = 14;
constexpr int kItemSummonKind = 15;
constexpr int kForceCount = 8;

// The owner and target links are kept on both sides: the character lists the
// shot, and a shot that goes away first takes itself out of those lists.
class cShot : public cObject {
public:
    cShot();
    // A copy has the same owner and target, which list it too.
    cShot(const cShot& other);
    cShot& operator=(const cShot& other);
    ~cShot() override;

    // Makes a shot (kind 11) or a sword (kind 12) from the record; the
    // record's enlargement 0 is made 1 in the record itself.
    void Setup(int key, cCharaBase* owner, int kind, cEdShot& shot, const ShotSpawnParams& spawn);
    // One sub-step; 1 when the object is to be removed.
    int Update();
    void ApplyGravity();
    int MoveY();
    int MoveX();
    // 1 when the shot touches a solid block.
    int IsInBlock() const;
    // Keeps the object inside the stage horizontally; 3 when it clamped.
    int ClampXToStage();
    // A sword's placement beside its owner; 1 after its last frame or when
    // the owner is gone.
    int UpdateSword();
    void SplitAccel(double& outX, double& outY, double dirX, double dirY) const;
    // Draws the shot or sword; the shot's animation advances unless frozen
    // (shot_draw.cpp).
    void Draw(DDSURFACEDATA* target, int frozen);

    void ScaleHitAreas(int scale) override;
    void AdjustYForScale(int newScale, int oldScale, int flag) override;
    void UpdateHitRectX() override;
    void UpdateHitRectY() override;

    // Trajectory steps, one per sub-step (shot_move.cpp).
    void RunTrajectory();
    void TrajectoryAimPlayer();
    void TrajectoryAimNearest();
    void TrajectoryAimTarget();
    void TrajectoryHomePlayer();
    void TrajectoryHomeNearest();
    void TrajectoryHomeTarget();
    void TrajectoryWave();
    void TrajectoryFall();
    void HomeOn(const cCharaBase& target);

    // The hit list: objects this shot has already hit.
    void AddHit(const cObject& object) { m_lHitObjects.Add(&object, object.m_nKey); }
    bool HasHit(const cObject& object) const { return m_lHitObjects.Has(&object, object.m_nKey); }

    // Takes the shot out of its owner's list and clears the link.
    void DetachShooter();
    // Takes the shot out of its target's list and clears the link.
    void DetachTarget();
    // Both of the above.
    void ReleaseLinks();

    // Ordered for the step: the record copy first (its head is cold and
    // lies next to the cold end of the root part; its movement, passing
    // and attack fields lie next to what follows), then what the attack
    // pass reads of a shot, then the movement state.
    cEdShot m_Shot;                     // the shot's own copy of the command's record
    std::int32_t m_bSpent = 0;          // takes part in no further hit
    std::int32_t m_bRemoved = 0;  // taken out while the stage ends; erased by stage play
    std::int32_t m_bAttack = 0;         // the shooter is credited with the attack
    std::int32_t m_bDirectedImpact = 0; // knock-back along the displacement, not the facing
    std::int8_t m_cValidFlowId = 0;     // only the shooter's flows with this ID answer
    cCharaBase* m_pShooter = nullptr;  // the character that owns it, or none
    cCharaBase* m_pTarget = nullptr;   // the character it aims at, or none
    cHitArea m_HitArea;
    cHitList m_lHitObjects;

    std::int32_t m_nOwnerKey = 0;
    std::int32_t m_bShot = 0;
    std::int32_t m_nRangeCount = 0;
    std::int32_t m_nLifeCount = 0;
    std::int32_t m_nStepCount = 0;
    std::int32_t m_nSwordFrame = 0;
    std::int32_t m_bAccel = 0;
    std::int32_t m_nChangeStep = 0;
    std::int32_t m_nHomingEnd = 0;
    std::int32_t m_bTrajDone = 0;
    double m_dAccel = 0.0;
    double m_dTrajSpeed = 0.0;
    double m_dVelX = 0.0;  // dots per sub-step
    double m_dVelY = 0.0;
    double m_dWavePhase = 0.0;
    double m_dWaveSin = 0.0;
    double m_dWaveCos = 0.0;

private:
    void CopyShotFields(const cShot& other);
    // The common start of the aiming, homing and falling steps.
    void StartTrajectory(bool homing);
    // The shared start of a homing sub-step: false once the homing has
    // ended (marked done) or before it turns; the caller counts the step.
    bool HomingStepBegins();
    const cCharaBase* LiveTarget() const;
    const cCharaBase* NearestOfForce(int force) const;
    void AimAt(const cCharaBase& target);
};

// The stage's shots and swords, their nodes in creation order in memory.
using ShotListType = std::list<cShot, cPoolAllocator<cShot>>;

// The stage's shots and swords, owned by value, with one list of pointers
// per force and the numbering of new shots.
class cShotList {
public:
    ShotListType m_lShots;
    std::vector<cShot*> m_aForce[kForceCount];
    std::int32_t m_nNextKey = 0;
};

// Appends a copy of the shot and lists it under its force; none (and nothing
// added) when the force is outside the table.
cShot* AddShot(cShotList& list, const cShot& shot);
// Removes the shot from its force's list and from the list; the next position.
ShotListType::iterator EraseShot(cShotList& list, ShotListType::iterator position);
// Makes one object of a pattern at (spawn nX, spawn nY) for a command of the
// given kind: a shot (11), put in the list, or a summoned block, character
// or item (13 to 15), handed to stage play. The new shot, or none.
cShot* CreateShot(cShotList& list, const ShotSpawnParams& spawn, cCharaBase* shooter, int kind,
                  cEdShot& shot);
// Hands one summon of a pattern to stage play (summon.cpp); an entry outside
// its palette places nothing.
void PlaceSummon(const ShotSpawnParams& spawn, cCharaBase& shooter, int kind, const cEdShot& shot);
// The character with the key: the player first, then the stage's others.
cCharaBase* FindCharaByKey(std::int32_t key);
