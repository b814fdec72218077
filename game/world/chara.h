// Characters of stage play: the player and the placed and summoned
// characters. Held here so far: the character's copy of its definition, the
// animation queue and the links between characters and to the shots they own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/anime/anime_seq.h"
#include "game/records/command.h"
#include "game/records/ed_chara.h"
#include "game/world/effect_state.h"
#include "game/world/flow_run.h"
#include "game/world/object.h"

class cCond;
class cEdBlock;
class cEdKeyCond;
class cInput;
class cItem;
class cShot;
struct cKeyCursors;

// The block finder's last result on each edge line of a character (left,
// right, bottom and top), with the grid epoch it was found in: a line probed
// again at the same place over the same grid finds the same cell. Only
// searches that met no cell with appearance conditions are kept.
struct cProbeMemo {
    enum Edge : int { kLeft, kRight, kBottom, kTop, kEdges };
    struct Entry {
        std::uint64_t epoch = 0;  // 0: nothing kept
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the line as asked
        std::int32_t count = 0, width = 0, height = 0, force = 0;  // points, base size, probe force
        std::int32_t index = 0, value = -1;
    };
    Entry entries[kEdges];
};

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

// One entry of a character's animation queue: an animation started by a flow
// or a command on top of the base animation.
class cAnimeEntry {
public:
    static constexpr int kValues = 6;
    // The values, in order.
    enum : int { kAnimeNo, kPriority, kFramesLeft, kUseFrames, kFlowKey, kPaused };

    cAnimeSeq m_Anime;
    std::int32_t m_nValue[kValues] = {};
};

class cCharaBase;

// A link that another character holds on this one: kind 0 to 3 is its
// target slot, kind 4 its parent link.
struct cCharaLink {
    cCharaBase* chara = nullptr;
    std::int32_t kind = 0;
    bool operator==(const cCharaLink&) const = default;
};

// A shot or sword that refers to this character: kind 0 as its target,
// kind 4 as its owner.
struct cShotLink {
    cShot* shot = nullptr;
    std::int32_t kind = 0;
    bool operator==(const cShotLink&) const = default;
};

constexpr std::int32_t kLinkTarget = 0;
constexpr std::int32_t kLinkParent = 4;
constexpr std::int32_t kLinkOwner = 4;
constexpr int kTargetSlots = 4;

// The links of a character. A copy starts with none: links always name the
// very object that holds them, so they are made again once a copy is in
// place, never copied with it.
class cCharaLinks {
public:
    cCharaLinks() = default;
    cCharaLinks(const cCharaLinks&) : cCharaLinks() {}
    cCharaLinks& operator=(const cCharaLinks&) { return *this; }

    std::vector<cCharaBase*> m_apTarget = std::vector<cCharaBase*>(kTargetSlots, nullptr);
    cCharaBase* m_pParent = nullptr;
    std::vector<cCharaLink> m_aBackRef;
    std::vector<cShotLink> m_aLaunched;
};

struct cGraphicSource;
struct DDSURFACEDATA;

// The last member of a character. Copied after every other member, it makes
// the copy whole: the copy's running flows point into its own definitions,
// and a character assigned over undoes the links it held (a copy starts
// with none, see cCharaLinks).
class cCharaCopyHook {
public:
    explicit cCharaCopyHook(cCharaBase* owner);
    cCharaCopyHook(const cCharaCopyHook& other);
    cCharaCopyHook& operator=(const cCharaCopyHook& other);

private:
    cCharaBase* Owner();
    std::ptrdiff_t m_nOffset;  // of this member in its character
};

class cCharaBase : public cObject {
public:
    cCharaBase() = default;
    // Copies hold every field but no link (see cCharaCopyHook).
    cCharaBase(const cCharaBase&) = default;
    cCharaBase& operator=(const cCharaBase&) = default;
    virtual ~cCharaBase();

    // Copies the whole character but no link: this character's own links
    // are undone first, and its running flows point into its own
    // definitions. Links are made again once the copy is in its list
    // (LinkDefaultTarget, SetTarget).
    void CopyFrom(const cObject& other) override;

    // The members are ordered for the step: the rarely used ones first,
    // next to the cold end of the root part, then the definition copy (its
    // head, name and inheritance, is cold too; its flags and flow list are
    // not), then those the step reads in every sub-step, so that each pass
    // reads few cache lines of a character.
    cGauge m_HpGauge;
    cGauge m_SpGauge;
    cCharaEffectState m_CharaEffect;
    double m_dPlaceX = 0.0;  // placement centre
    double m_dPlaceY = 0.0;
    // The block character ridden (its key) and its X and Y as last seen.
    double m_dRideX = 0.0;
    double m_dRideY = 0.0;
    std::int32_t m_nRideKey = 0;
    // The positions of m_bFixScreenX and m_bOverrideX (below).
    std::int32_t m_nFixScreenX = 0;
    std::int32_t m_nFixScreenY = 0;
    std::int32_t m_nOverrideX = 0;
    std::int32_t m_nOverrideY = 0;
    std::int32_t m_nSightRange = 0;     // dots
    std::int32_t m_bAttackToParent = 0;
    std::int32_t m_nDyingFrames = 0;
    std::int32_t m_nSp = 0;
    std::int8_t m_cParentFlowId = 0;

    cEdChara m_Chara;  // the character's own copy of its definition
    cHitArea m_HitArea1;  // the body, against characters and blocks

    // The attack pass reads these with the area against shots for every
    // character of a force in every sub-step: together they span 48 bytes.
    std::int32_t m_bDying = 0;
    std::int32_t m_nInvincible = 0;  // sub-steps left
    // m_Chara.m_cInvincible as it stands: whatever changes that calls
    // CopyInvincibleAttr.
    std::int8_t m_cInvincibleAttr = 0;
    // Stage play processes the character in this sub-step (it is present and
    // its activation admits it).
    std::int32_t m_bRunning = 0;
    cHitArea m_HitArea2;  // against shots

    // Bit k set when a running flow's definition has trigger kind k (0 to
    // 31): a trigger of another kind starts nothing. Made again whenever the
    // flows are set up or re-pointed (FlowTriggerMask).
    std::uint32_t m_nFlowTriggers = 0;
    std::int32_t m_nHp = 0;
    std::int32_t m_bRemove = 0;         // stage play removes the character
    std::int32_t m_bAirborne = 0;
    std::int32_t m_bJumping = 0;

    // Movement and collision state.
    std::int32_t m_bPushLeft = 0;
    std::int32_t m_bPushRight = 0;
    std::int32_t m_bPushTop = 0;
    std::int32_t m_bPushBottom = 0;
    double m_dPushLeft = 0.0;
    double m_dPushRight = 0.0;
    double m_dPushTop = 0.0;
    double m_dPushBottom = 0.0;
    double m_dSavedX = 0.0;
    double m_dSavedY = 0.0;
    double m_dSavedRight = 0.0;
    double m_dSavedBottom = 0.0;
    double m_dImpactX = 0.0;  // knock-back speed, dots per sub-step
    double m_dImpactY = 0.0;
    double m_dPrevImpactY = 0.0;  // knock-back already inside m_dSpeedY
    const cEdBlock* m_pGroundBlock = nullptr;
    // The block last landed on (block collision; the player's block item
    // compares it with its value before).
    const cEdBlock* m_pLandedBlock = nullptr;
    std::int32_t m_bGravityOff = 0;
    std::int32_t m_bHidden = 0;         // hide switch of the commands
    std::int32_t m_bKnockedBack = 0;
    std::int32_t m_nLastSideHit = -1;
    std::int32_t m_bJumped = 0;
    std::int32_t m_bCeilingHit = 0;
    std::int32_t m_nAirCount = 0;
    std::int32_t m_nHoldCount = 0;  // sub-steps the player is spared from crushing
    std::int32_t m_bLandedOnChara = 0;
    std::int32_t m_bRiding = 0;

    // The animation asked for in this sub-step by the commands: sequence
    // and rank (a higher rank wins).
    std::int32_t m_bAnimeRequest = 0;
    std::int32_t m_nAnimeRequestSeq = 0;
    std::int32_t m_nAnimeRequestRank = 0;

    // Screen position held for this frame (set by warps, cleared by the
    // movement commands and by stage play).
    std::int32_t m_bFixScreenX = 0;
    std::int32_t m_bFixScreenY = 0;
    // The warp command's screen position override for this frame.
    std::int32_t m_bOverrideX = 0;
    std::int32_t m_bOverrideY = 0;
    std::int32_t m_bGroupFinished = 0;  // a flow group finished (m_vbGroupFinished)
    std::int32_t m_nNextFlowKey = 0;  // key of the next running flow

    mutable cProbeMemo m_ProbeMemo;

    // Running flows, and per flow group (27 entries): a 常時 flow of the
    // group runs, a flow of the group finished, a 常時 flow of the group
    // started in this frame.
    std::vector<cFlowRun> m_aFlowRun;
    std::vector<std::int8_t> m_vbGroupRunning;
    std::vector<std::int8_t> m_vbGroupFinished;
    std::vector<std::int8_t> m_vbGroupStarted;
    std::list<cAnimeEntry> m_lAnimeQueue;
    std::list<cImmunity> m_Immunity;
    std::vector<std::int32_t> m_anVar;  // character variables

    // The largest command list that loop expansion makes.
    static constexpr std::size_t kMaxExpandedCommands = 65536;
    // Expands the loop commands of a list in place: a loop repeats the
    // commands after it as often as its count says. A loop with fewer than
    // two parameters, or one whose expansion would pass the largest list, is
    // dropped unexpanded with a report line; false then.
    static bool ExpandLoops(std::vector<cEdCmd>& commands);

    // The set-up that all characters share, from a palette entry (none keeps
    // the entry copy) placed with its centre at (placeX, placeY). Links the
    // character held before are undone first.
    void SetupFromEntry(const cEdChara* entry, double placeX, double placeY, int level);
    // A deceleration percentage as dots per sub-step.
    static double DecelFromPercent(std::int16_t value);

    // Builds running flows for flow definitions: with insert clear they
    // become the entry's whole flow list; with insert set they go before
    // position (appended when position is no index of the list). Loop
    // commands are expanded. The number of flows built.
    int SetupFlows(std::vector<cEdFlow> flows, int insert, int position);
    // Points every running flow at its definition and commands again.
    void RebuildFlowIndex();
    // The trigger kinds 0 to 31 of the running flows' definitions, a bit each.
    std::uint32_t FlowTriggerMask() const;
    // Lines the animations of the commands of running flows start to
    // start + count - 1 up with their commands.
    void BuildAnimeSchedule(std::size_t start, std::size_t count);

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
    // Takes m_Chara's invincible attribute into its copy.
    void CopyInvincibleAttr() {
        m_cInvincibleAttr = m_Chara.m_cInvincible;
        NoteObjectChange(this);
    }
    int IsImmuneTo(std::int32_t key) const;
    // Damage and knock-back from another character's body; 1 when HP
    // reached 0.
    int TakeBodyAttack(const cCharaBase& attacker, int* outDamage, int* outImpact);
    // The same from a shot or sword: its power and its knock-back.
    int TakeShotAttack(const cShot& shot, int* outDamage, int* outImpact);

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
    // The same, then the command state's velocity is zeroed (aim.cpp).
    void SetCenterAndStop(double x, double y, cCmdRun& run) override;
    void SetCenterXAndStop(double x, cCmdRun& run) override;
    void SetCenterYAndStop(double y, cCmdRun& run) override;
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

    // Target slot `slot` (0 to 3) refers to chara (none to clear it); other
    // slots are refused.
    void SetTarget(std::size_t slot, cCharaBase* chara);
    cCharaBase* Target(std::size_t slot) const;
    // The character that summoned this one (none to clear it).
    void SetParent(cCharaBase* parent);
    cCharaBase* Parent() const { return m_Links.m_pParent; }
    // Target slot 1 becomes the player (stage play's first character), the
    // parent link becomes parent; both sides are recorded.
    void LinkDefaultTarget(cCharaBase* parent);
    // A shot or sword that this character owns; a shot owned by another
    // character leaves that one's list.
    void AddShot(cShot* shot) { AddLaunched(shot, kLinkOwner); }
    // Takes the shot out of this character's list and clears its owner link.
    void RemoveShot(cShot* shot) { RemoveLaunched(shot, kLinkOwner); }
    // A shot that refers to this character as owner (kind 4) or as target
    // (kind 0); the shot leaves the list of the character it referred to
    // before in that role.
    void AddLaunched(cShot* shot, std::int32_t kind);
    void RemoveLaunched(cShot* shot, std::int32_t kind);
    // Removes every link between this character and other objects.
    void UnlinkReferences();
    static int PairEquals(const cCharaLink& a, const cCharaLink& b) { return a == b ? 1 : 0; }

    // The links that others hold on this one, and the shots that refer to it.
    const std::vector<cCharaLink>& BackReferences() const { return m_Links.m_aBackRef; }
    const std::vector<cShotLink>& Launched() const { return m_Links.m_aLaunched; }
    // The shots and swords this character owns, in the order they came.
    std::vector<cShot*> Shots() const;

    // Key operations on an input state, in the key order of key conditions:
    // 0 no direction, 1 to 8 the directions (left, right, up, down, then
    // up-left, down-left, up-right, down-right), 9 any direction, 10 no
    // button, 11 to 18 buttons 1 to 8. The first of keys 0 to 9 that holds
    // now (0 when none does).
    static int FirstPressedKey(const cInput& input);
    // The key settings of a key condition (1 held, 2 not held) against the
    // input of this frame, combined by its judge type: 0 all, 1 at least one,
    // 2 exactly one.
    static int TestJumpKeyConditions(const cInput& input, const cEdKeyCond& keyCond);

    // Flows removed and replaced.
    void RemoveFlow(int index);
    int RemoveFlowsById(int id);
    void SetFlows(const cCharaBase& other);

    // Animation (chara_anime.cpp).
    // Rebuilds the base animation from animation set setNo of the database
    // (nothing when it is already the set and force is 0).
    void SetAnimeSet(int setNo, int force);
    // Starts the scheduled animations of the running flows; once a sub-step.
    void RunAnimeQueue();
    // Steps the animations (unless paused); the frame to show.
    std::int32_t UpdateAnimation(int paused);
    void RemoveFlowAnimes(std::int32_t key);
    void RemoveAnimesOfNumber(std::int32_t animeNo);
    void PauseFlowAnimes(std::int32_t key);
    void ResumeFlowAnimes(std::int32_t key);

    // Drawing (chara_draw.cpp).
    // The animation column base; sets or clears the colour option of out.
    std::int32_t GetGraphicRow(cGraphicSource& out) const;
    void Draw(DDSURFACEDATA* surface, int paused);
    // 1 when the dying character may be removed.
    int DrawDying(DDSURFACEDATA* surface, int paused);
    int AdvanceEffectOnly(int paused);
    void BlitCellPlain(DDSURFACEDATA* surface, const cGraphicSource& src) const;
    void BlitCell(DDSURFACEDATA* surface, const cGraphicSource& src) const;
    void DrawHpGauge(DDSURFACEDATA* surface);
    void DrawSpGauge(DDSURFACEDATA* surface);
    void DrawGauge(DDSURFACEDATA* surface, cGauge& gauge, int isSp);
    // Action commands (action_commands*.cpp).
    // Target slot 0 to 3 takes object (none empties it with replace set;
    // without replace, none changes nothing).
    void SetTargetSlot(int slot, cCharaBase* object, int replace);
    // Makes every living descendant vanish, with their shots when withShots
    // is set; nothing past depth 1000.
    void VanishDescendants(int depth, int withShots);
    // Takes every living shot and sword this character owns out of the stage.
    void RemoveOwnShots();
private:
    // Runs the handler of the current character effect on the cell; 1 when
    // the effect ended.
    int RunEffectHandler(DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance, int draw);
    void DropBackReference(cCharaBase* from, std::int32_t kind);

    cCharaLinks m_Links;
    // Last of all members.
    cCharaCopyHook m_CopyHook{this};
};

// The two kinds of character.
#include "game/world/chara_placed.h"
#include "game/world/player.h"
