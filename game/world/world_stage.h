// What the world objects read of stage play: the two scroll controllers, the
// stage's maximum speed and the block grid. Stage play installs its own
// derived object through SetWorldStage; the world never includes the scenes.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "game/world/effect_obj.h"
#include "game/world/message_window.h"
#include "game/world/picture.h"

class cCharaBase;
class cEdBlock;
class cEdChara;
class cEdCmd;
class cEdItem;
class cEdShot;
class cPaletteData;
class cShotList;
class cItem;
class cObject;
class cScrEffectState;
struct DDSURFACEDATA;

// What the overlay thread shows and how long, for a pausing command and for
// stage play alike.
struct cOverlayControl {
    std::int32_t m_nMode = 0;   // 0 game wait, 1 message, 2 effect, 3 picture, 4 extra-life notice
    std::int32_t m_nDelay = 0;  // frames before the frames count or the key is taken
    std::int32_t m_bWaitKey = 0;  // 1: ends when button 1 is pressed anew
    std::int32_t m_nFrames = 0;   // frames shown when not waiting for the key
    std::int32_t m_nSpare = 0;
};

// Fills the whole control; a message that waits for the key ignores the key
// for its first 10 frames unless noDelay is set.
void SetOverlay(cOverlayControl& overlay, int mode, int waitForKey, int frames, int noDelay);

// One scroll controller of the stage (horizontal or vertical).
class cScroll {
public:
    double m_dPos = 0.0;            // scroll position, dots
    std::int32_t m_bHeld = 0;       // held at a scroll limit
    std::int32_t m_nViewSize = 0;   // 640 or 480
    std::int32_t m_nScrollMin = 0;  // scroll range [min, max), dots
    std::int32_t m_nScrollMax = 0;
    std::int32_t m_nLimitMin = 0;   // limit area [min, max), dots
    std::int32_t m_nLimitMax = 0;
    std::int32_t m_nBlockOrigin = 10;  // blocks
    std::int32_t m_nStageSize = 0;     // dots
    double m_dAutoSpeed = 0.0;         // dots per sub-step
    std::int32_t m_bAuto = 0;          // auto-scroll switched on
    std::int32_t m_nRowShift = 0;      // block grid row shift (horizontal only)

    // The auto-scroll is moving: a non-zero speed not held at a limit.
    bool AutoMoving() const { return m_dAutoSpeed != 0.0 && !m_bHeld; }
    // Switch 0 stops the auto-scroll; otherwise it runs at speed (tenths of
    // a dot per frame) divided by the sub-step factor.
    void SetAutoScroll(int on, int speed, double subStepFactor);

    // The stage scene's controller values: the axis (0 horizontal), the
    // base limits (the stage without its margins), the margin and cell
    // count and the row stride of the block grid. m_nScrollMin/Max are the
    // current limits, m_nLimitMin/Max the base ones, m_nStageSize the world
    // extent (stage dots plus both margins).
    std::int32_t m_nAxis = 0;
    std::int32_t m_nCells = 0;
    std::int32_t m_nStride = 0;
    // One sub-step of auto-scroll: the position moves by the speed, then Clamp.
    void Step();
    // Keeps the position within [minimum, maximum - view]; a world smaller
    // than the view shows its minimum edge. Sets the at-edge flag.
    void Clamp();
    // Current limits from the base ones and the stage's limit switches
    // (values in blocks).
    void SetLimits(int minimumBlock, int maximumBlock, int minimumOn, int maximumOn);
};

class cWorldStage {
public:
    virtual ~cWorldStage() = default;

    cScroll m_ScrollX;
    cScroll m_ScrollY;
    double m_dMaxSpeed = 0.0;  // dots per sub-step
    std::int32_t m_nSubSteps = 1;     // N, sub-steps per frame
    std::int32_t m_nSubStep = 1;      // the sub-step being run, 1 to N
    std::int32_t m_bStatusChanged = 0;  // a status command ran in this update
    double m_dSubStepFactor = 1.0;    // D
    double m_dGravity = 0.0;          // g, dots per sub-step per sub-step
    double m_dJumpCorrection = 0.0;   // S
    std::int32_t m_nLandingGrace = 0; // k, sub-steps
    double m_dSpeedUnit = 1.0;        // divides the deceleration percentages
    // Invincible time after damage and per-attacker immunity, frames.
    std::int32_t m_nPlayerInvincibleFrames = 0;
    std::int32_t m_nCharaInvincibleFrames = 0;
    std::int32_t m_nPlayerImmunityFrames = 0;
    std::int32_t m_nCharaImmunityFrames = 0;
    // The default nearest search takes only characters on screen.
    std::int32_t m_bOnScreenTargets = 0;
    // The sight mask of the player's sight kind and range, the hole in its
    // centre; none when the whole screen is seen.
    DDSURFACEDATA* m_pSightMask = nullptr;
    // The block grid: cell (col, row) at (row << row shift) + col.
    std::vector<cEdBlock>* m_pBlocks = nullptr;
    // The grid's state, renewed (NewGridEpoch) whenever a cell changes or a
    // new grid (or stage size) is made: the block finder's results kept by a character
    // (cProbeMemo) hold only within the epoch they were found in. 0 keeps
    // none: a stage whose solidity depends on more than the cells and their
    // appearance conditions leaves it at 0.
    std::uint64_t m_nGridEpoch = 0;
    std::int32_t m_nReplayVersion = 0;  // data version of the replay playing, 0 none
    std::int32_t m_bStageClear = 0;     // 1 ends play with a stage clear
    // Gives an item's effect to the player; 1 when it ends the stage.
    virtual int ApplyItem(cItem& /*item*/, cCharaBase& /*player*/) { return 0; }

    // The block's solidity for an object of the given kind.
    virtual int TestSolid(const cEdBlock& block, int probe) const = 0;

    std::int32_t m_nFrameRate = 60;  // frames per second of play
    // Stage play's characters: the player (the first of its character
    // vector; none when there is none), and every character of its lists.
    virtual cCharaBase* Player() const { return nullptr; }
    virtual void ForEachChara(const std::function<void(cCharaBase&)>& /*visit*/) {}
    // The block characters in list order while stage play keeps them listed
    // (during a sub-step, with those summoned or removed since); none
    // otherwise, and the callers then look through ForEachChara.
    virtual const std::vector<cCharaBase*>* BlockCharas() const { return nullptr; }

    // N and D as divisors: values below 1 (N) or not above 0 (D) count as 1.
    std::int32_t SubSteps() const { return m_nSubSteps >= 1 ? m_nSubSteps : 1; }
    double SubStepFactor() const { return m_dSubStepFactor > 0.0 ? m_dSubStepFactor : 1.0; }

    // The block character of the stage with the key; none when it is gone.
    virtual const cObject* FindBlockChara(std::int32_t /*key*/) const { return nullptr; }

    // The block at a cell, none outside the grid.
    const cEdBlock* BlockAt(int col, int row) const;

    // Values that the status operations and code commands read and write.
    std::vector<std::int32_t> m_vStageVars;  // the stage variables, 1000
    std::int32_t m_nTime = 0;                // remaining time, 999 without limit
    std::int32_t m_bNoTimeLimit = 0;
    std::int32_t m_bPendingDeath = 0;        // stage play runs its death check
    // Auto-scroll switches and speeds as set up, tenths of a dot per frame.
    std::int32_t m_bAutoScrollX = 0;
    std::int32_t m_nAutoScrollSpeedX = 0;
    std::int32_t m_bAutoScrollY = 0;
    std::int32_t m_nAutoScrollSpeedY = 0;
    // Hit sizes of the player's shots and of other characters' shots.
    std::int32_t m_nPlayerShotHitW = 16;
    std::int32_t m_nPlayerShotHitH = 16;
    std::int32_t m_nOtherShotHitW = 16;
    std::int32_t m_nOtherShotHitH = 16;
    // Summons of the shot patterns. The palette 0 is the common one, 1 the
    // stage's; none when it is not loaded.
    virtual const cPaletteData* SummonPalette(int /*which*/) const { return nullptr; }
    // Empties the list of cells toggled by the current block summon.
    virtual void ClearSummonToggles() {}
    virtual void SummonBlock(const cEdBlock& /*entry*/, int /*x*/, int /*y*/, int /*facing*/,
                             const cEdShot& /*shot*/) {}
    virtual void SummonChara(const cEdChara& /*entry*/, int /*x*/, int /*y*/, int /*force*/, int /*facing*/,
                             cCharaBase& /*shooter*/, const cEdShot& /*shot*/) {}
    virtual void SummonItem(const cEdItem& /*entry*/, int /*x*/, int /*y*/, int /*facing*/,
                            const cEdShot& /*shot*/) {}
    // Rebuilds the player's sight overlay.
    virtual void BuildSightMask() {}

    // Shown objects and presentation: the effect objects and pictures of
    // the stage, the ending flag (presentation commands then do nothing),
    // the overlay control and the stage-side effects.
    std::list<cEffectObj> m_lEffectObjs;
    std::list<cPicture> m_lPictures;
    std::int32_t m_bEnding = 0;
    cOverlayControl m_Overlay;
    // Starts the overlay thread with m_Overlay and waits until it ends.
    virtual void RunOverlay() {}
    // Hands the screen colour command to the stage's colour effect.
    virtual void StartColourEffect(const cEdCmd& /*cmd*/) {}
    // The visibility flag of background number 1 to the stage's count;
    // none for other numbers.
    virtual std::int32_t* BackgroundShown(int /*number*/) { return nullptr; }
    // Plays stage music; number 0 stops it.
    virtual void PlayStageBgm(int /*number*/, int /*loop*/) {}
    // The stage's screen-effect state; none outside stage play.
    virtual cScrEffectState* ScreenEffect() { return nullptr; }
    // Removes a picture and releases its bitmap.
    std::list<cPicture>::iterator RemovePicture(std::list<cPicture>::iterator it);
    void RemoveAllPictures();

    // The open message windows, drawn in list order by stage play; the
    // frame counter of play, which times the re-expansion of message codes.
    std::list<cMessageWindow> m_MessageWindows;
    virtual std::int32_t PlayFrameCount() const { return 0; }

    // The stage's shots and swords; none outside stage play.
    cShotList* m_pShots = nullptr;

    // What the action commands read and write of stage play.
    std::int32_t m_bOtherVanished = 0;  // a command made another character vanish
    std::int32_t m_bAutoSave = 0;       // the stage clear asks for the auto-save
    std::int32_t m_nStageNo = 0;        // number of the stage being played
    // The next stage, as the stage clear command sets it.
    std::int32_t m_nNextStageNo = 0;
    std::string m_sNextStagePath;       // without its extension, ending in "."
    std::int32_t m_bMapMoved = 0;       // the world-map position changed
    std::int32_t m_nMapX = 0;
    std::int32_t m_nMapY = 0;
    std::int32_t m_bForceStart = 0;     // the next stage starts at the given block
    std::int32_t m_nForceStartX = 0;
    std::int32_t m_nForceStartY = 0;
    std::int32_t m_nForceStartDir = 0;  // 0 left, 1 right
    // 1 when the character's rectangle is blocked where it stands.
    virtual int CanPlaceAt(const cCharaBase& /*chara*/) { return 0; }

    // Set by an item's message command: the item messages after it continue
    // that message; stage play resets it.
    std::int32_t m_bItemMessage = 0;
};

// A grid epoch never given before (never 0).
std::uint64_t NewGridEpoch();

// The stage being played; none outside stage play.
namespace world_stage_detail {
extern cWorldStage* current;
}
inline cWorldStage* WorldStage() { return world_stage_detail::current; }
// The stage being played, or a stage without blocks outside stage play.
const cWorldStage& StageOrEmpty();
// Installs the stage (none to remove it); the one installed before.
cWorldStage* SetWorldStage(cWorldStage* stage);
