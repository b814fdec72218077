/*
 * Creates, moves and removes the stage's shots and sword swings, and keeps each shot's links to
 * its shooter and target consistent. CreateShot fills a local shot through Setup, which scales
 * speeds, life and range by the stage's sub-step count; AddShot copies that shot into the list and
 * records a pointer to it under its force, and EraseShot removes both entries. On each update,
 * Update (or UpdateSword for swords) rebuilds m_dSpeedX and m_dSpeedY from the trajectory,
 * acceleration and auto-scroll, and MoveX, MoveY and ApplyGravity then apply those speeds with
 * clamping to the stage. Copying, assigning and destroying a shot register or release its links
 * with the shooter and target characters. cHitList records the objects a shot has hit and indexes
 * the first of them in an open-addressed table.
 */
#include "game/world/shot.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "game/records/database.h"
#include "game/records/graphic_records.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

// Sequence 0: frames 0, 1, 2 for 7 ticks, then the end code; sequence 1:
// frames 0 and 1 for 8 ticks, looping.
const AnimeSequenceTable& ShotAnimeTable() {
    static const AnimeSequenceTable table = {
        {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {kAnimeEnd, 0, 0}},
        {{0, 8, 0}, {1, 8, 0}, {kAnimeLoop, 0, 0}},
    };
    return table;
}

// With no stage there is one sub-step; speeds and counts are divided or multiplied by this value.
int SubSteps() {
    const cWorldStage* stage = WorldStage();
    return stage ? stage->SubSteps() : 1;
}

const cScroll& ScrollOf(bool x) {
    // Without a stage, a default-constructed scroll is returned, so readers get its default
    // position and sizes.
    static const cScroll none;
    const cWorldStage* stage = WorldStage();
    if (!stage) return none;
    return x ? stage->m_ScrollX : stage->m_ScrollY;
}

// The auto-scroll speed of an axis, 0 while it is held.
double AutoSpeed(bool x) {
    const cScroll& s = ScrollOf(x);
    return s.m_bHeld ? 0.0 : s.m_dAutoSpeed;
}

// A sword type's frame; none when the type or frame is outside its table.
const cEdSwordPos* SwordFrame(int type, int frame) {
    if (type < 0 || static_cast<std::size_t>(type) >= Database.m_vSwordType.size()) return nullptr;
    const auto& pos = Database.m_vSwordType[static_cast<std::size_t>(type)].m_vPos;
    if (frame < 0 || static_cast<std::size_t>(frame) >= pos.size()) return nullptr;
    return &pos[static_cast<std::size_t>(frame)];
}

}  // namespace

cShot::cShot() {
    m_Shot.m_cForceAsUser = 1;
    m_Shot.m_cMirrorRot = 1;
    m_Shot.m_cFlipX = 1;
    m_Shot.m_cFlipY = 0;
    m_Shot.m_cGiant = 1;
    m_Shot.m_cAimTargetNo = 0;
    m_Shot.m_cMoveTarget = 0;
}

// The copy registers itself with the same shooter and target, so each of them also lists the copy.
cShot::cShot(const cShot& other) : cObject(other) {
    CopyShotFields(other);
    if (other.m_pShooter) other.m_pShooter->AddShot(this);
    if (other.m_pTarget) other.m_pTarget->AddLaunched(this, kLinkTarget);
}

cShot& cShot::operator=(const cShot& other) {
    if (this == &other) return *this;
    cObject::operator=(other);
    CopyShotFields(other);
    // Links are only swapped when they differ, so assigning a shot that has the same shooter does
    // not remove it and add it again.
    if (m_pShooter != other.m_pShooter) {
        DetachShooter();
        if (other.m_pShooter) other.m_pShooter->AddShot(this);
    }
    if (m_pTarget != other.m_pTarget) {
        DetachTarget();
        if (other.m_pTarget) other.m_pTarget->AddLaunched(this, kLinkTarget);
    }
    return *this;
}

cShot::~cShot() { ReleaseLinks(); }

// The shooter and target pointers are not copied here; the link calls in the copy constructor and
// assignment deal with them.
void cShot::CopyShotFields(const cShot& other) {
    m_nOwnerKey = other.m_nOwnerKey;
    m_bShot = other.m_bShot;
    m_nRangeCount = other.m_nRangeCount;
    m_nLifeCount = other.m_nLifeCount;
    m_nStepCount = other.m_nStepCount;
    m_nSwordFrame = other.m_nSwordFrame;
    m_dAccel = other.m_dAccel;
    m_dTrajSpeed = other.m_dTrajSpeed;
    m_dVelX = other.m_dVelX;
    m_dVelY = other.m_dVelY;
    m_bAccel = other.m_bAccel;
    m_nChangeStep = other.m_nChangeStep;
    m_nHomingEnd = other.m_nHomingEnd;
    m_bTrajDone = other.m_bTrajDone;
    m_dWavePhase = other.m_dWavePhase;
    m_dWaveSin = other.m_dWaveSin;
    m_dWaveCos = other.m_dWaveCos;
    m_HitArea = other.m_HitArea;
    m_lHitObjects = other.m_lHitObjects;
    m_Shot = other.m_Shot;
    m_bSpent = other.m_bSpent;
    m_bAttack = other.m_bAttack;
    m_cValidFlowId = other.m_cValidFlowId;
    m_bDirectedImpact = other.m_bDirectedImpact;
}

void cShot::DetachShooter() {
    if (m_pShooter) m_pShooter->RemoveShot(this);
    m_pShooter = nullptr;
}

void cShot::DetachTarget() {
    if (m_pTarget) m_pTarget->RemoveLaunched(this, kLinkTarget);
    m_pTarget = nullptr;
}

void cShot::ReleaseLinks() {
    DetachTarget();
    DetachShooter();
}

// Duplicate entries are ignored. Only the first kIndexed entries enter the index, and later ones
// are found by HasUnindexed's linear search. The index stays at most half full: the 9th entry on a
// 16-slot index doubles it to 32 and re-indexes every entry. The first entry creates 16 slots.
void cHitList::Add(const cObject* object, std::int32_t key) {
    if (Has(object, key)) return;
    m_vRefs.push_back({object, key});
    const std::size_t count = m_vRefs.size();
    if (count > kIndexed) return;
    if (2 * count <= m_vIndex.size()) {
        Index(count - 1);
        return;
    }
    const std::size_t size = std::max<std::size_t>(16, 2 * m_vIndex.size());
    m_vIndex.assign(size, 0);
    m_nShift = 64;
    // m_nShift ends as 64 minus log2 of the size, so 16 slots give 60 and 32 slots give 59.
    for (std::size_t n = size; n > 1; n >>= 1) --m_nShift;
    for (std::size_t place = 0; place < count; ++place) Index(place);
}

bool cHitList::HasUnindexed(const cObject* object, std::int32_t key) const {
    const cHitRef ref{object, key};
    return std::find(m_vRefs.begin() + static_cast<std::ptrdiff_t>(kIndexed), m_vRefs.end(), ref) != m_vRefs.end();
}

// The copy takes a fresh generation number from the shared counter instead of its source's number.
cHitList::cHitList(const cHitList& other)
    : m_nGeneration(NextGeneration()), m_vRefs(other.m_vRefs), m_vIndex(other.m_vIndex), m_nShift(other.m_nShift) {}

cHitList& cHitList::operator=(const cHitList& other) {
    if (this != &other) {
        m_vRefs = other.m_vRefs;
        m_vIndex = other.m_vIndex;
        m_nShift = other.m_nShift;
    }
    // Every assignment takes a new generation, self-assignment included.
    m_nGeneration = NextGeneration();
    return *this;
}

std::uint64_t cHitList::NextGeneration() {
    // Each call gets a distinct value from the counter, starting at 1.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Linear probing starts from the hashed home slot. A slot stores place + 1, so 0 marks an empty
// slot, and the half-full limit in Add guarantees the loop finds one.
void cHitList::Index(std::size_t place) {
    const cHitRef& ref = m_vRefs[place];
    const std::size_t mask = m_vIndex.size() - 1;
    std::size_t k = Home(ref.object, ref.key, m_nShift);
    while (m_vIndex[k]) k = (k + 1) & mask;
    m_vIndex[k] = static_cast<std::uint16_t>(place + 1);
}

void cShot::Setup(int key, cCharaBase* owner, int kind, cEdShot& shot, const ShotSpawnParams& spawn) {
    // A giant factor of 0 becomes 1, and this also writes back into the caller's record.
    if (shot.m_cGiant == 0) shot.m_cGiant = 1;
    m_Shot = shot;
    const int n = SubSteps();

    int facing = 0;
    // Positive X velocity faces right (1) and negative faces left (0). Zero velocity takes the
    // owner's facing, or 0 without an owner.
    if (spawn.dVelX > 0.0) facing = 1;
    else if (spawn.dVelX == 0.0) facing = owner ? owner->m_nDirection : 0;

    int width = 16, height = 16;
    // Swords take their size from frame 0 of their type, or 0 by 0 when the type has no frames.
    // m_bShot 0 makes Update hand them to UpdateSword.
    if (kind == kSwordObjectKind) {
        const cEdSwordPos* fr = SwordFrame(shot.m_cMoveType, 0);
        width = fr ? fr->m_nWidth : 0;
        height = fr ? fr->m_nHeight : 0;
        m_bShot = 0;
    } else {
        m_bShot = 1;
    }
    m_nOwnerKey = owner ? owner->m_nKey : 0;
    const int controlledBy = owner ? owner->m_nControlledBy : 0;
    cObject::Setup(key, controlledBy, owner ? owner->m_nInputNo : 0, m_Shot.m_cForce, m_Shot.m_nGraphic,
                   &ShotAnimeTable(), m_bShot, 0, 0, width, height, 16, 16, facing, 1, spawn.nClone);
    // With m_cForceAsUser set, the shot takes the owner's force, and block tests probe with that
    // force too.
    if (m_Shot.m_cForceAsUser && owner) {
        m_Shot.m_cForce = owner->Force();
        m_nBlockProbe = owner->Force();
    }

    m_HitArea.Clear();
    if (m_bShot) {
        // Shots centre a hit box set by the stage on their 16 by 16 body: a box 8 wide gets offset
        // 8 - 4 = 4. A controlledBy of 0 takes the player sizes, and without a stage the box is 16
        // by 16.
        int w = 16, h = 16;
        if (const cWorldStage* stage = WorldStage()) {
            w = controlledBy == 0 ? stage->m_nPlayerShotHitW : stage->m_nOtherShotHitW;
            h = controlledBy == 0 ? stage->m_nPlayerShotHitH : stage->m_nOtherShotHitH;
        }
        m_HitArea.m_nBaseOffsetX = m_HitArea.m_nOffsetX = 8 - w / 2;
        m_HitArea.m_nBaseOffsetY = m_HitArea.m_nOffsetY = 8 - h / 2;
        m_HitArea.m_nBaseWidth = m_HitArea.m_nWidth = w;
        m_HitArea.m_nBaseHeight = m_HitArea.m_nHeight = h;
    } else {
        m_HitArea.m_nBaseWidth = m_HitArea.m_nWidth = width;
        m_HitArea.m_nBaseHeight = m_HitArea.m_nHeight = height;
    }
    SetScale(m_Shot.m_cGiant, 1, 1);

    m_dX = spawn.nX;
    ClampXToStage();
    m_dY = spawn.nY;
    ClampY(2);

    // Speeds are per sub-step: 6 dots per frame at 2 sub-steps gives 3 per sub-step.
    m_dVelX = spawn.dVelX / n;
    m_dVelY = spawn.dVelY / n;
    if (m_Shot.m_cAccelOn) {
        m_bAccel = 1;
        // Acceleration is (m_nAccelClone × m_sLevel + m_nAccel) tenths, per sub-step: 2 × 3 + 4 =
        // 10 gives 1.0, or 0.5 at 2 sub-steps.
        m_dAccel = ((m_Shot.m_nAccelClone * m_sLevel + m_Shot.m_nAccel) * 0.1) / n;
        SplitAccel(m_dOwnSpeedX, m_dOwnSpeedY, spawn.dVelX, spawn.dVelY);
    } else {
        m_dAccel = m_dOwnSpeedX = m_dOwnSpeedY = 0.0;
        m_bAccel = 0;
    }
    m_dSpeedX = m_dSpeedY = 0.0;
    m_bScrollSync = m_Shot.m_cScrollSync;

    // The life count grows with sub-steps: nLife 10 at 2 sub-steps gives 120 updates.
    if (m_Shot.m_cLifeOn) m_nLifeCount = spawn.nLife * n * 6;
    if (m_Shot.m_cRangeOn) {
        // The range is half of nRange blocks minus the shot's width, covered at the speed per
        // sub-step. For example, nRange 4 with width 16 gives d = 64 - 16 = 48; speed 4 at 2
        // sub-steps gives s = 2, which means 24 steps.
        int d = (spawn.nRange * 32) / 2 - m_nWidth;
        if (d < 0) d = 0;
        const double s = std::fabs(spawn.dSpeed / n);
        if (d > 0 && s > 0.0) {
            m_nRangeCount = static_cast<std::int32_t>(d / s);
        } else {
            m_nRangeCount = n;
            if (static_cast<std::int64_t>(n * s) > m_nWidth)
                m_nRangeCount = static_cast<std::int32_t>(m_nWidth / s);
        }
        // A range shorter than one frame is stretched to n steps, with the velocity rescaled so
        // that the total travel over those steps is d, split by the share of each component in
        // |vx| + |vy|.
        if (m_nRangeCount < n) {
            const double sum = std::fabs(spawn.dVelX) + std::fabs(spawn.dVelY);
            // A shot without velocity has nothing to rescale.
            if (sum > 0.0) {
                m_dVelX = (static_cast<double>(d) / n) * spawn.dVelX / sum;
                m_dVelY = (static_cast<double>(d) / n) * spawn.dVelY / sum;
            }
            m_nRangeCount = n;
        }
    }
    m_nStepCount = m_nSwordFrame = m_nChangeStep = m_nHomingEnd = m_bTrajDone = 0;

    // Old links are dropped before new ones are made, so a reused shot is never listed twice by
    // the same character.
    DetachTarget();
    DetachShooter();
    if (owner) {
        const int slot = m_Shot.m_cMoveTarget;
        // A target slot outside 0 to kTargetSlots - 1 means no target.
        cCharaBase* target = slot >= 0 && slot < kTargetSlots ? owner->Target(static_cast<std::size_t>(slot))
                                                               : nullptr;
        if (target) target->AddLaunched(this, kLinkTarget);
        owner->AddShot(this);
    }
    m_bSpent = 0;
    m_bAttack = m_Shot.m_cAttack;
    m_cValidFlowId = m_Shot.m_cValidFlowId;
}

// Splits the acceleration along the direction and then divides by sub-steps and by 60. For
// example, a = 6 along (3, 4) gives 3.6 and 4.8 before the division; an axis-aligned direction
// takes all of a with its sign.
void cShot::SplitAccel(double& outX, double& outY, double dirX, double dirY) const {
    const double n = SubSteps();
    const auto conv = [n](double v) { return v / n / 60.0; };
    const double a = m_dAccel;
    if (dirX != 0.0 && dirY != 0.0) {
        const double len = std::sqrt(dirX * dirX + dirY * dirY);
        outX = conv(dirX / len * a);
        outY = conv(dirY / len * a);
    } else if (dirX != 0.0) {
        outX = dirX < 0.0 ? -conv(a) : conv(a);
        outY = 0.0;
    } else if (dirY != 0.0) {
        outX = 0.0;
        outY = dirY < 0.0 ? -conv(a) : conv(a);
    } else {
        outX = outY = 0.0;
    }
}

// Returns 1 when the shot should go: the sword ends, the life runs out, or the range runs out
// without m_cKeepAtEnd.
int cShot::Update() {
    if (!m_bShot) return UpdateSword();
    if (m_bScrollSync) {
        m_dSpeedX = AutoSpeed(true);
        if (m_bFlying) m_dSpeedY = AutoSpeed(false);
    } else {
        m_dSpeedX = 0.0;
        if (m_bFlying) m_dSpeedY = 0.0;
    }
    RunTrajectory();
    if (m_bAccel) {
        m_dVelX += m_dOwnSpeedX;
        if (m_bFlying) m_dVelY += m_dOwnSpeedY;
        else m_dSpeedY += m_dOwnSpeedY;
    }
    m_dSpeedX += m_dVelX;
    if (m_bFlying) m_dSpeedY += m_dVelY;
    if (m_Shot.m_cLifeOn) {
        // The count is tested before it is decremented, so a count of 120 allows 120 updates and
        // ends the shot on the 121st.
        if (m_nLifeCount < 1) return 1;
        --m_nLifeCount;
    }
    // A zero X speed keeps the current facing.
    if (m_dSpeedX != 0.0) m_nDirection = m_dSpeedX >= 0.0 ? 1 : 0;
    if (m_Shot.m_cRangeOn) {
        if (m_nRangeCount > 0) {
            --m_nRangeCount;
        } else {
            // With m_cKeepAtEnd the shot stops and its move type is cleared; when scroll-synced it
            // is then carried only by auto-scroll.
            if (!m_Shot.m_cKeepAtEnd) return 1;
            m_dVelX = m_dVelY = 0.0;
            m_Shot.m_cMoveType = 0;
            if (!m_bScrollSync) {
                m_dSpeedX = m_dSpeedY = 0.0;
            } else {
                m_dSpeedX = AutoSpeed(true);
                if (m_bFlying) m_dSpeedY = AutoSpeed(false);
            }
        }
    }
    return 0;
}

void cShot::ApplyGravity() {
    if (m_bFlying) return;
    // Gravity applies only to non-flying shots, and only while a stage exists.
    if (const cWorldStage* stage = WorldStage()) m_dSpeedY += stage->m_dGravity;
}

int cShot::MoveY() {
    if (m_dOwnSpeedY != 0.0) m_dSpeedY += m_dOwnSpeedY;
    if (m_dSpeedY != 0.0) {
        ApplyMoveY(2);
        ClampY(2);
    }
    return 0;
}

int cShot::MoveX() {
    if (m_dOwnSpeedX != 0.0) m_dSpeedX += m_dOwnSpeedX;
    if (m_dSpeedX != 0.0) {
        const cWorldStage* stage = WorldStage();
        const double limit = stage ? stage->m_dMaxSpeed : 0.0;
        // Without a stage the limit is 0, so the shot does not move in X.
        m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
        m_dX += m_dSpeedX;
        ClampXToStage();
    }
    return 0;
}

int cShot::ClampXToStage() {
    const cScroll& s = ScrollOf(true);
    const int w = m_nWidth;
    // Clamping applies only while the width is under 32 × m_nBlockOrigin; wider shots are not
    // pulled back onto the stage.
    const bool small = static_cast<std::int64_t>(w) < 32 * static_cast<std::int64_t>(s.m_nBlockOrigin);
    int result = 0;
    if (m_dX >= 0.0) {
        // The right edge is clamped to the stage: stage size 640, width 16 and x 630 give x 624.
        if (m_dX + w - 1 >= s.m_nStageSize && small) {
            m_dX = s.m_nStageSize - w;
            result = 3;
        }
    } else if (small) {
        m_dX = 0.0;
        result = 3;
    }
    m_dRight = w + m_dX - 1;
    UpdateHitRectX();
    // Columns are 32 dots wide, so x 70 is column 2.
    m_nLeftCol = static_cast<std::int32_t>(m_dX) >> 5;
    m_nRightCol = static_cast<std::int32_t>(m_dRight) >> 5;
    return result;
}

void cShot::UpdateHitRectX() {
    m_HitArea.m_dLeft = static_cast<std::int32_t>(m_dX) + m_HitArea.m_nOffsetX;
    m_HitArea.m_dRight = m_HitArea.m_dLeft + m_HitArea.m_nWidth - 1;
}

void cShot::UpdateHitRectY() {
    m_HitArea.m_dTop = static_cast<std::int32_t>(m_dY) + m_HitArea.m_nOffsetY;
    m_HitArea.m_dBottom = m_HitArea.m_dTop + m_HitArea.m_nHeight - 1;
}

void cShot::ScaleHitAreas(int scale) {
    // Scaling always starts from the base values, so repeated calls do not compound.
    m_HitArea.m_nOffsetX = m_HitArea.m_nBaseOffsetX * scale;
    m_HitArea.m_nOffsetY = m_HitArea.m_nBaseOffsetY * scale;
    m_HitArea.m_nWidth = m_HitArea.m_nBaseWidth * scale;
    m_HitArea.m_nHeight = m_HitArea.m_nBaseHeight * scale;
    ClampXToStage();
    ClampY(2);
}

void cShot::AdjustYForScale(int newScale, int oldScale, int /*flag*/) {
    if (newScale == oldScale) return;
    // The shot moves up by half the base height per step of scale, which keeps its vertical
    // centre: base height 32 going from scale 1 to 2 moves it up 16.
    m_dY -= static_cast<double>((m_nBaseHeight / 2) * (newScale - oldScale));
    ClampY(2);
}

int cShot::IsInBlock() const {
    // m_cPassBlock 1 ignores blocks entirely.
    if (m_Shot.m_cPassBlock == 1) return 0;
    const cWorldStage* stage = WorldStage();
    if (!stage) return 0;
    const auto solid = [&](int col, int row) {
        const cEdBlock* block = stage->BlockAt(col, row);
        return block && stage->TestSolid(*block, m_nBlockProbe);
    };
    // Narrow shots use IsRectInBlock. Wider ones probe every 32 dots on both axes plus the far
    // edge, so no block is skipped: width 70 probes x offsets 0, 32, 64 and 69.
    if (m_nWidth <= 32) return IsRectInBlock();
    const int x = static_cast<std::int32_t>(m_dX);
    const int y = static_cast<std::int32_t>(m_dY);
    for (int dy = 0;; dy += 32) {
        const int ey = std::min(dy, m_nHeight - 1);
        for (int dx = 0;; dx += 32) {
            const int ex = std::min(dx, m_nWidth - 1);
            if (solid((x + ex) >> 5, (y + ey) >> 5)) return 1;
            if (ex >= m_nWidth - 1) break;
        }
        if (ey >= m_nHeight - 1) break;
    }
    return 0;
}

int cShot::UpdateSword() {
    // A sword whose owner can no longer be found ends.
    cCharaBase* owner = FindCharaByKey(m_nOwnerKey);
    if (!owner) return 1;
    owner->UpdateScreenRect();
    m_nDirection = owner->m_nDirection;
    const cEdSwordPos* fr = SwordFrame(m_Shot.m_cMoveType, m_nSwordFrame);
    // A type or frame outside the table ends the sword.
    if (!fr) return 1;
    const int s = m_Shot.m_cGiant;
    // Sizes are set only at the first step of each frame, scaled by the giant factor.
    if (m_nStepCount == 0) {
        m_nBaseDrawWidth = m_nBaseWidth = m_HitArea.m_nBaseWidth = fr->m_nWidth;
        m_nBaseDrawHeight = m_nBaseHeight = m_HitArea.m_nBaseHeight = fr->m_nHeight;
        m_nDrawWidth = m_nWidth = m_HitArea.m_nWidth = fr->m_nWidth * s;
        m_nDrawHeight = m_nHeight = m_HitArea.m_nHeight = fr->m_nHeight * s;
    }
    const double sx = ScrollOf(true).m_dPos;
    const double sy = ScrollOf(false).m_dPos;
    const int* rc = owner->m_rcScreen;
    const int W = m_nDrawWidth, H = m_nDrawHeight;
    const bool right = owner->m_nDirection == 1;
    // rc holds left, top, right and bottom. Direction 0 places the sword in front of the owner, 1
    // behind with the facing turned around, 2 centred above and 3 centred below; scroll is added
    // to reach stage dots.
    switch (fr->m_nDir) {
    case 0:
        m_dX = right ? rc[2] + sx + 1 : rc[0] + sx - W;
        m_dY = rc[1] + owner->m_nDrawHeight / 2 + sy - H / 2;
        break;
    case 1:
        m_nDirection = right ? 0 : 1;
        m_dX = right ? rc[0] + sx - W : rc[2] + sx + 1;
        m_dY = rc[1] + owner->m_nDrawHeight / 2 + sy - H / 2;
        break;
    case 2:
        m_dX = rc[0] + owner->m_nDrawWidth / 2 + sx - W / 2;
        m_dY = rc[1] + sy - H;
        break;
    case 3:
        m_dX = rc[0] + owner->m_nDrawWidth / 2 + sx - W / 2;
        m_dY = rc[3] + sy + 1;
        break;
    default:
        break;
    }
    // Facing left, offsets apply as stored. Facing right, each set flip flag negates the offset on
    // its axis.
    if (!right) {
        m_dX += fr->m_nOffsetX * s;
        m_dY += fr->m_nOffsetY * s;
    } else {
        m_dX += fr->m_nFlipX ? -fr->m_nOffsetX * s : fr->m_nOffsetX * s;
        m_dY += fr->m_nFlipY ? -fr->m_nOffsetY * s : fr->m_nOffsetY * s;
    }
    ClampXToStage();
    ClampY(2);
    ++m_nStepCount;
    // A frame lasts m_nTime × sub-steps × 6 steps: time 5 with 1 sub-step advances on the 31st
    // step.
    if (m_nStepCount > fr->m_nTime * SubSteps() * 6) {
        m_nStepCount = 0;
        ++m_nSwordFrame;
        const auto& frames = Database.m_vSwordType[static_cast<std::size_t>(m_Shot.m_cMoveType)].m_vPos;
        // Running past the type's last frame ends the sword.
        if (static_cast<std::size_t>(m_nSwordFrame) >= frames.size()) return 1;
    }
    return 0;
}

cShot* AddShot(cShotList& list, const cShot& shot) {
    const int force = shot.m_Shot.m_cForce;
    // A shot with a force outside 0 to kForceCount - 1 is not added and gets nullptr.
    if (force < 0 || force >= kForceCount) return nullptr;
    list.m_lShots.push_back(shot);
    cShot* added = &list.m_lShots.back();
    list.m_aForce[force].push_back(added);
    return added;
}

ShotListType::iterator EraseShot(cShotList& list, ShotListType::iterator position) {
    const int force = position->m_Shot.m_cForce;
    if (force >= 0 && force < kForceCount) {
        auto& ptrs = list.m_aForce[force];
        // The force pointer is removed before the node is erased, so it is found by the shot's
        // address.
        const auto it = std::find(ptrs.begin(), ptrs.end(), &*position);
        if (it != ptrs.end()) ptrs.erase(it);
    }
    return list.m_lShots.erase(position);
}

cShot* CreateShot(cShotList& list, const ShotSpawnParams& spawn, cCharaBase* shooter, int kind, cEdShot& shot) {
    // Summon kinds place a summon for the shooter and never create a shot.
    if (kind == kBlockSummonKind || kind == kCharaSummonKind || kind == kItemSummonKind) {
        if (shooter) PlaceSummon(spawn, *shooter, kind, shot);
        return nullptr;
    }
    if (kind != kShotObjectKind) return nullptr;
    cShot made;
    // `made` is a local shot. AddShot copies it and the copy registers itself with the links, then
    // `made`'s destructor releases its own links.
    made.Setup(list.m_nNextKey, shooter, kShotObjectKind, shot, spawn);
    cShot* added = AddShot(list, made);
    if (!added) return nullptr;
    // Keys are used up only by shots that were actually added.
    ++list.m_nNextKey;
    const int type = added->m_Shot.m_cMoveType;
    // Only move types 3 and 6 keep the target link.
    if (type != 3 && type != 6) added->DetachTarget();
    return added;
}

cCharaBase* FindCharaByKey(std::int32_t key) {
    cWorldStage* stage = WorldStage();
    if (!stage) return nullptr;
    cCharaBase* player = stage->Player();
    // The player is checked first, then the first character with a matching key.
    if (player && player->m_nKey == key) return player;
    cCharaBase* found = nullptr;
    stage->ForEachChara([&](cCharaBase& c) {
        if (!found && c.m_nKey == key) found = &c;
    });
    return found;
}
