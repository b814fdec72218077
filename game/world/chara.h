// Characters of stage play: the player and the placed and summoned
// characters. Held here so far: the character's copy of its definition, the
// animation queue and the links between characters and to the shots they own.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/anime/anime_seq.h"
#include "game/records/command.h"
#include "game/records/ed_chara.h"
#include "game/world/flow_run.h"
#include "game/world/object.h"

class cCond;
class cEdBlock;
class cEdKeyCond;
class cItem;
class cShot;
struct cKeyCursors;

// A gauge animation of HP or SP: the change runs down over 120 frames.
class cGauge {
public:
    std::int32_t m_nFrames = 0;     // frames left
    double m_dChange = 0.0;         // dots, signed
    double m_dChangePerFrame = 0.0;
    std::int32_t m_nBarLength = 0;  // dots before the change, 0 to 50

    // Starts the gauge for a change of delta on a value out of max.
    void Start(std::int32_t value, std::int32_t max, std::int32_t delta);
};

// An attacker that cannot hit again yet.
struct cImmunity {
    std::int32_t key = 0;
    std::int32_t subSteps = 0;
};

// One entry of a character's animation queue.
class cAnimeEntry {
public:
    static constexpr int kValues = 6;

    cAnimeSeq m_Anime;
    std::int32_t m_nValue[kValues] = {};
};

class cCharaBase : public cObject {
public:
    cCharaBase() = default;
    // Links point at this very object: a character is never copied whole.
    cCharaBase(const cCharaBase&) = delete;
    cCharaBase& operator=(const cCharaBase&) = delete;
    virtual ~cCharaBase();

    cEdChara m_Chara;  // the character's own copy of its definition
    cHitArea m_HitArea1;  // the body, against characters and blocks
    cHitArea m_HitArea2;  // against shots

    // Movement and collision state.
    double m_dImpactX = 0.0;  // knock-back speed, dots per sub-step
    double m_dImpactY = 0.0;
    std::int32_t m_bKnockedBack = 0;
    double m_dPrevImpactY = 0.0;  // knock-back already inside m_dSpeedY
    std::int32_t m_bGravityOff = 0;
    std::int32_t m_nLastSideHit = -1;
    std::int32_t m_bAirborne = 0;
    std::int32_t m_bJumped = 0;
    std::int32_t m_bJumping = 0;
    std::int32_t m_bCeilingHit = 0;
    std::int32_t m_nAirCount = 0;
    const cEdBlock* m_pGroundBlock = nullptr;
    std::int32_t m_bPushLeft = 0;
    std::int32_t m_bPushRight = 0;
    std::int32_t m_bPushTop = 0;
    std::int32_t m_bPushBottom = 0;
    double m_dPushLeft = 0.0;
    double m_dPushRight = 0.0;
    double m_dPushTop = 0.0;
    double m_dPushBottom = 0.0;
    std::int32_t m_bLandedOnChara = 0;
    std::int32_t m_bRiding = 0;
    double m_dSavedX = 0.0;
    double m_dSavedY = 0.0;
    double m_dSavedRight = 0.0;
    double m_dSavedBottom = 0.0;
    std::int32_t m_nHoldCount = 0;  // sub-steps the player is spared from crushing

    // The animation asked for in this sub-step by the commands: sequence
    // and rank (a higher rank wins).
    std::int32_t m_bAnimeRequest = 0;
    std::int32_t m_nAnimeRequestSeq = 0;
    std::int32_t m_nAnimeRequestRank = 0;

    // The largest command list that loop expansion makes.
    static constexpr std::size_t kMaxExpandedCommands = 65536;
    // Expands the loop commands of a list in place: a loop repeats the
    // commands after it as often as its count says. A loop with fewer than
    // two parameters, or one whose expansion would pass the largest list, is
    // dropped unexpanded with a report line; false then.
    static bool ExpandLoops(std::vector<cEdCmd>& commands);

    double m_dPlaceX = 0.0;  // placement centre
    double m_dPlaceY = 0.0;
    std::vector<std::int32_t> m_anVar;  // character variables
    std::int32_t m_bRemove = 0;         // stage play removes the character
    std::int32_t m_bHidden = 0;         // hide switch of the commands
    std::int32_t m_nSightRange = 0;     // dots
    std::int32_t m_bAttackToParent = 0;
    std::int8_t m_cParentFlowId = 0;

    // The set-up that all characters share, from a palette entry (none keeps
    // the entry copy) placed with its centre at (placeX, placeY). Links the
    // character held before are undone first.
    void SetupFromEntry(const cEdChara* entry, double placeX, double placeY, int level);
    // A deceleration percentage as dots per sub-step.
    static double DecelFromPercent(std::int16_t value);

    std::int32_t m_nNextFlowKey = 0;  // key of the next running flow
    // Builds running flows for flow definitions: with insert clear they
    // become the entry's whole flow list; with insert set they go before
    // position (appended when position is no index of the list). Loop
    // commands are expanded. The number of flows built.
    int SetupFlows(std::vector<cEdFlow> flows, int insert, int position);
    // Points every running flow at its definition and commands again.
    void RebuildFlowIndex();

    // Running flows, and per flow group (27 entries): a 常時 flow of the
    // group runs, a flow of the group finished, a 常時 flow of the group
    // started in this frame.
    std::vector<cFlowRun> m_aFlowRun;
    std::vector<std::int8_t> m_vbGroupRunning;
    std::vector<std::int8_t> m_vbGroupFinished;
    std::vector<std::int8_t> m_vbGroupStarted;
    std::int32_t m_bGroupFinished = 0;

    // HP, SP and invincibility.
    std::int32_t m_bDying = 0;
    std::int32_t m_nDyingFrames = 0;
    std::int32_t m_nHp = 0;
    cGauge m_HpGauge;
    std::int32_t m_nSp = 0;
    cGauge m_SpGauge;
    std::int32_t m_nInvincible = 0;  // sub-steps left
    std::list<cImmunity> m_Immunity;

    // 1 when HP has reached 0.
    int ChangeHp(std::int32_t delta, int force, int showGauge);
    void StartHpGauge(std::int32_t delta);
    // 1 when the maximum SP is 0 or less.
    int ChangeSp(std::int32_t delta, int showGauge);
    void StartSpGauge(std::int32_t delta);
    void StartInvincibility();
    void AddImmunityTo(std::int32_t key);
    void TickInvincibility();
    int IsInvincible() const { return m_nInvincible > 0; }
    int IsImmuneTo(std::int32_t key) const;
    // Damage and knock-back from another character's body; 1 when HP
    // reached 0.
    int TakeBodyAttack(const cCharaBase& attacker, int* outDamage, int* outImpact);

    // The status condition (kind 4) for this character as the acting one;
    // the right-hand value is kept in the condition's constant. 1 when it
    // holds.
    int TestStatusCondition(cCond& cond);

    // Jumps. Heights in half blocks (CalcJumpSpeed) or dots.
    double CalcJumpSpeed(std::int8_t height) const;
    double JumpSpeedForHeight(double h) const;
    static int FramesToApex(double v);
    int CalcJumpFrames(std::int8_t height) const;

    // Placing at a block cell and keeping the feet when growing.
    void SetBlockPosition(int col, int row, int flag);
    void SetBlockX(int col);
    void SetBlockY(int row, int flag);
    void AdjustYForScale(int newScale, int oldScale, int flag) override;

    void ClearContacts();
    void SavePosition();
    void RestorePosition();
    void ApplyGravity();
    int IsOnGround() const;
    void LandOnBlock();
    void HitBlockAbove();
    void EndFall(int landed);

    void SetPushLeft(const cObject& pusher);
    void SetPushRight(const cObject& pusher);
    void SetPushTop(const cObject& pusher);
    void SetPushBottom(const cObject& pusher);
    int IsCrushedX() const;
    int IsCrushedY() const;

    // Knock-back; out receives the impact after resistance.
    void ApplyImpact(int impact, double dirX, double dirY, int* out);
    void ApplyBodyImpact(const cCharaBase& attacker, int* out);
    static void CalcImpactSpeeds(double& outX, double& outY, int impact, double dirX, double dirY,
                                 double* prev);
    void ApplyImpactY();
    void ClearImpactY();
    void DecayImpactX();
    void DecayImpactY();
    std::list<cAnimeEntry> m_lAnimeQueue;

    // Flow triggers and start conditions.
    // Once per frame before any trigger: the per-frame tested and started
    // marks of every flow and group.
    void ResetTriggerFlags();
    void Trigger(int kind);
    // Starts the flows of the trigger kind whose conditions hold. other is
    // the object handed to the flows' target-slot option; an id of 1 or more
    // selects only the flows with that ID.
    void TriggerFlows(int kind, cCharaBase* other, int id);
    int TestKeyConditions(cFlowRun& flowRun);
    int TestStatusCondition2(const cCond& cond);
    int TestStatusCondition3(const cCond& cond);
    int TestDistanceCondition(const cCond& cond);
    int MatchKeySequence(cFlowRun& flowRun, const std::vector<const cEdKeyCond*>& keyConds, int slack);
    // 1 when the key condition holds at the cursors; the matched run length
    // goes to length.
    int MatchKeyCond(const cEdKeyCond& keyCond, const cKeyCursors& cursors, int* length) const;
    // Attack triggers on both sides, the victim being this character.
    void FireBodyAttackTriggers(cCharaBase& attacker, int damage, int impactGiven);
    void FireShotAttackTriggers(cShot& shot, int damage, int impactGiven);
    void ApplyShotImpact(const cShot& shot, int* out);
    // Death: the death flows run at once, the score and the carried item are
    // given; 1 when the death ends the stage (cleared).
    int Die();

    // Moves the character so that its screen rectangle's centre is at the
    // screen coordinate.
    void SetCenter(double x, double y) override;
    void SetCenterX(double x) override;
    void SetCenterY(double y) override;
    virtual int OnMovedX() { return 0; }
    virtual int OnMovedY() { return 0; }
    // The item the character carries; none for characters without one.
    virtual cItem* GetCarriedItem() { return nullptr; }
    // One sub-step's move on each axis; the clamp result.
    virtual int MoveX() { return 0; }
    virtual int MoveY() { return 0; }
    // One sub-step of flows and animation; 1 when the character is finished.
    virtual int Update(int /*onlyDeathFlows*/) { return 0; }
    // One sub-step of a running jump command.
    virtual void StartJump(cCmdRun& /*run*/) {}

    // Sets hit area 1 around a 32 by 32 cell: centred, or standing on the
    // cell's bottom when bottomAligned is set.
    void SetBodyHitArea(int bottomAligned, int width, int height);
    // Half blocks to dots.
    static int ConvertHbl(int value) { return value * 16; }

    // The force the character belongs to, 0 to 7.
    std::int8_t Force() const { return m_Chara.m_cForce; }

    // Makes the animation queue a copy of the source's, overwriting the
    // entries and sequences already present; the queue afterwards.
    std::list<cAnimeEntry>& CopyTables(const cCharaBase& source);

    // Target slot `slot` refers to chara (none to clear it).
    void SetTarget(std::size_t slot, cCharaBase* chara);
    cCharaBase* Target(std::size_t slot) const;
    // The character that summoned this one (none to clear it).
    void SetParent(cCharaBase* parent);
    cCharaBase* Parent() const { return m_pParent; }
    // A shot or sword that this character owns; a shot owned by another
    // character leaves that one's list.
    void AddShot(cShot* shot);
    // Takes the shot out of this character's list and clears its owner link.
    void RemoveShot(cShot* shot);
    // Removes every link between this character and other objects.
    void UnlinkReferences();

    // The characters that refer to this one as target or parent.
    const std::list<cCharaBase*>& BackReferences() const { return m_lBackRefs; }
    const std::list<cShot*>& Shots() const { return m_lShots; }

private:
    void DropBackReference(cCharaBase* from);

    std::vector<cCharaBase*> m_vTargets;
    cCharaBase* m_pParent = nullptr;
    std::list<cCharaBase*> m_lBackRefs;
    std::list<cShot*> m_lShots;
};

// The two kinds of character.
#include "game/world/chara_placed.h"

// The player character.
class cPlayer : public cCharaBase {};
