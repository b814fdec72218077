// The stage-play scene (scene type 4): the world of one stage, its states
// (fade-in, start banner, play, pause, clear, miss menu, game over, leave),
// set-up, the block grid and the per-force lists. It is the world's stage
// (cWorldStage): the scroll controllers, sub-step values, stage variables and
// time limit are the ones declared there.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node_pool.h"
#include "game/records/ed_block.h"
#include "game/records/stage_data.h"
#include "game/records/system_sub_records.h"
#include "game/scenes/scene.h"
#include "game/world/chara.h"
#include "game/world/effect_state.h"
#include "game/world/item.h"
#include "game/world/player.h"
#include "game/world/shot.h"
#include "game/world/world_stage.h"

struct DDSURFACEDATA;
class cColourEffect;
class cPaletteData;
class cSaveData;

// The characters of a stage, their nodes in creation order in memory.
using CharaListType = std::list<cChara, cPoolAllocator<cChara>>;

// Frees the colour-effect state (defined with the colour effect).
struct ColourEffectDeleter {
    void operator()(cColourEffect* effect) const;
};

// Screen positions of the pause menu, the miss menu and the ranking window.
struct ScenePosition {
    std::int32_t x;
    std::int32_t y;
    std::int32_t unused0;
    std::int32_t unused1;
};

class cStageScene : public cScene, public cWorldStage {
public:
    static constexpr int kForces = 8;
    static constexpr int kStates = 8;
    static constexpr int kMargin = 10;  // cells of margin around the stage
    static constexpr int kIdFlags = 60;
    static constexpr int kRankingTables = 5;

    enum State : int {
        kStateFadeIn = 0,
        kStateStartBanner = 1,
        kStatePlay = 2,
        kStatePause = 3,
        kStateClear = 4,
        kStateMissMenu = 5,
        kStateGameOver = 6,
        kStateLeave = 7,
    };
    using StateFn = int (cStageScene::*)();

    // The scene's own members (the state index and sub-state are cScene's;
    // the scroll controllers, the current sub-step, the time limit, the
    // stage variables and the command flag are cWorldStage's).
    std::vector<StateFn> m_vStates;  // the state table, kStates entries
    std::int32_t m_nSavedState = 0;     // state to return to from the pause menu
    std::int32_t m_nSavedSubState = 0;
    std::int32_t m_nPlayResult = 0;     // 0 none, 1 stage clear, 2 miss (set by flow commands)
    cShotList m_Shots;                  // the shot list with its per-force lists
    // One list per force 0 to 7 of the characters of that force, the player
    // included.
    std::vector<std::list<cCharaBase*>> m_vGroupIndex;
    cScrEffectState m_ScrEffect;
    std::unique_ptr<cColourEffect, ColourEffectDeleter> m_pColourEffect;
    // The overlay control is cWorldStage's m_Overlay, shared with the
    // pausing commands of the world.
    std::int32_t m_nPlayerCount = 1;
    std::int32_t m_nTotalSubSteps = 0;
    std::vector<std::int32_t> m_vSubStepFlags;  // sub-steps that test shots against characters
    std::int32_t m_nPlayFrames = 0;
    std::int32_t m_nPlayTime = 0;  // hundredths of a second, 0..599999
    std::int32_t m_nBannerCount = 0;
    std::int32_t m_nBannerCount2 = 0;
    std::uint32_t m_nSeed = 0;
    std::int32_t m_bButtonLatch = 0;  // buttons ignored until all are released
    std::vector<std::uint8_t> m_vIdFlags;  // per-frame activation of character IDs
    std::int32_t m_nCharaNumber = 0;       // next character object number
    std::int32_t m_nItemNumber = 0;        // next item object number
    std::int32_t m_bRangeChara = 0;        // the out-of-range rules in use
    std::int32_t m_bRangeBlockChara = 0;
    std::int32_t m_bRangeItem = 0;
    std::vector<std::int32_t> m_vToggledCells;  // cells changed by a toggling block summon
    std::int32_t m_nFrameCount = 0;             // frames of play since set-up
    std::int32_t m_bAutoSaveAfterClear = 0;
    std::int32_t m_bNewRankingPlace = 0;
    std::vector<std::int32_t> m_vRankingPlaces;  // -1 none
    std::vector<std::int32_t> m_vRankingValues;
    std::string m_strRankingName;
    std::int32_t m_bRankingRegistered = 0;
    std::int32_t m_bStatusWindow = 0;
    std::int32_t m_bAttackPass = 0;
    // Attack code has run since the shots marked for removal were last
    // erased: some may be marked.
    bool m_bShotsMayBeMarked = true;
    std::vector<cEdMenuItem> m_vMenuItems;  // the pause menu
    std::unique_ptr<cPaletteData> m_pStagePalette;  // the working stage's palette lists

    // The world of one attempt: the player vector, the characters, the
    // items and the block grid (stage plus a 10-cell margin on every side,
    // rows with a stride of 1 << m_ScrollX.m_nRowShift cells).
    std::vector<std::unique_ptr<cPlayer>> m_vPlayers;
    CharaListType m_lCharas;
    ItemListType m_lItems;
    std::vector<cEdBlock> m_vBlocks;

    static const ScenePosition kPositions[3];  // pause menu, miss menu, ranking window

    // The player's death animation ended while the frame was drawn; its
    // outcome is settled once the drawing is over.
    std::int32_t m_bPlayerDeathEnded = 0;

    cStageScene();
    ~cStageScene() override;
    cStageScene(const cStageScene&) = delete;
    cStageScene& operator=(const cStageScene&) = delete;

    // Scene protocol. Entries 0 and 7 of the state table are
    // cScene::CallFadeIn and cScene::CallLeave.
    void Frame() override;
    void Enter() override;
    void FadeIn() override;
    void Leave() override;
    // Runs Enter the first time, then the state of the state index; the
    // state's result (the stop flag when it is set).
    int RunFrame();

    // States.
    int StateStartBanner();
    int StatePlay();
    // The play state's frame without its drawing; false when the frame ends
    // early and is not drawn.
    bool PlayStep();
    int StatePause();
    int StateClear();
    int StateMissMenu();
    int StateGameOver();

    // The player (the first of the player vector), none when there is none.
    cPlayer* PlayerObj() const;

    // Drawing of the player and of one character with the end of a death;
    // DrawChara is 1 when a dying character's death has ended.
    void DrawPlayer(DDSURFACEDATA* target, int frozen);
    int DrawChara(cCharaBase& chara, DDSURFACEDATA* target, int frozen);
    // Takes one life; 0 when none was left.
    int LoseLife(cSaveData& gameState);
    // After the player's death animation: a replay starts over, no life
    // left is game over, otherwise the miss menu or a retry.
    void FinishPlayerDeath();
    // Degrees per frame of the screen fade over the scene manager's fade length.
    static double FadeSpeed();
    // Removes every message window.
    void RemoveMessageWindows();
    void ResetForNewStage();
    void PlayStageBgm(int bgmNumber, int loopValue) override;
    // Lists the player and every character of the list under their forces.
    void BuildGroupIndex(cCharaBase* player, CharaListType& charas);
    // A number that changes whenever any list of m_vGroupIndex may have
    // changed (a character added, removed, the lists made anew), never
    // taken twice by any scene: a walk of a list kept under one epoch
    // stands while it stays. Every writer of the lists renews it.
    std::uint64_t GroupEpoch() const { return m_nGroupEpoch; }
    void RenewGroupEpoch();

    // Set-up of one attempt.
    void SetupStage(int reload, int newEntry);
    void PlaceChara(CharaListType& list, int column, int row, std::int32_t& objectNumber, const cEdChara& placement,
                    const cItem* carriedItem);
    void PlaceItem(ItemListType& list, int column, int row, std::int32_t& objectNumber, const cEdItem& placement);
    // The flows of the trigger "before the start" on the player and the
    // characters; characters that vanished or died in them are removed.
    void RunStartFlows();
    // The sub-step flags for N sub-steps and precision M.
    static std::vector<std::int32_t> BuildSubStepFlags(int subSteps, int precision);
    // The row shift s of a stage W blocks wide: the smallest s with 1 << s >= W + 20.
    static int GridRowShift(int width);

    // Play frame.
    void UpdateActivation() { UpdateActivation(true); }
    // With running clear, the characters' running flags are left to the
    // caller, which sets each with ShouldRun before anything else of the
    // sub-step touches it. With listBlockCharas the block characters are
    // listed for the sub-step in the same walk (the list stands once the
    // characters are done). With startFrame each character's per-frame
    // trigger marks and warp overrides are cleared first, as a frame starts
    // (nothing the activation reads depends on them).
    void UpdateActivation(bool running, bool listBlockCharas = false, bool startFrame = false);
    // A character's running flag as the activation sets it.
    int ShouldRun(cChara& chara) { return chara.m_bActive && chara.ShouldUpdate(m_vIdFlags) ? 1 : 0; }
    void TickPlayTime();
    int TickTimeLimit(int delta);
    int TestBlockConditions(cEdBlock& cell);
    int TestCharaAppearance(cCharaBase& chara);
    int TestItemAppearance(cItem& item);

    // Block grid probes and block collision.
    int FindBlockOnLine(cCharaBase& chara, int x1, int y1, int x2, int y2);
    int FindStandingCell(cCharaBase& chara);
    int FindBlockAtCorners(int left, int top, int right, int bottom, int force);
    int ProbeBlockLeft(cCharaBase& chara);
    int ProbeBlockRight(cCharaBase& chara);
    int ProbeBlockAbove(cCharaBase& chara);
    int ProbeBlockBelow(cCharaBase& chara);
    int CollideBlocksX(cCharaBase& chara);
    int CollideBlocksY(cCharaBase& chara);
    int RecheckBlocksX(cCharaBase& chara);
    int RecheckBlocksY(cCharaBase& chara);
    void KeepInScreenX(cCharaBase& chara);
    int KeepInScreenY(cCharaBase& chara);
    int IsPlaceBlocked(cCharaBase& chara);
    // A warp is undone where a solid block or a block character is in the way.
    int CanPlaceAt(const cCharaBase& chara) override;
    void SettleAfterBlockAction(cCharaBase& chara);

    // Collision with block characters.
    int MoveAndCollide(cCharaBase& chara);
    void ResolveOnOtherAxis(cCharaBase& chara, bool vertical);
    int RideBlockChara(cCharaBase& chara);
    int IsOnRiddenBlockChara(cCharaBase& chara);
    cCharaBase* FindBlockCharaUnderFeet(cCharaBase& chara);
    int IsEnclosedByBlockCharas(cCharaBase& chara, double left, double top, double right, double bottom);
    int OverlapsOtherBlockChara(double left, double top, double right, double bottom, const cCharaBase& owner,
                                std::int32_t skipId);

    // Attacks between the forces.
    int ResolveAttacks();
    int KillCharacter(cCharaBase& chara);
    int KillAndSettle(cCharaBase& chara);
    int SettleCommandDeaths();

    // Items and block actions.
    int CollectItems(cPlayer& player);
    int ApplyItem(cItem& item, cCharaBase& player) override;
    int ApplyBlockAction(cPlayer& player);
    int ApplyBlockItem(cPlayer& player);
    int TestSolid(const cEdBlock& block, int probe) const override;

    // Summons from the shot patterns.
    void SummonBlock(const cEdBlock& entry, int x, int y, int facing, const cEdShot& shot) override;
    void SummonChara(const cEdChara& entry, int x, int y, int force, int facing, cCharaBase& shooter,
                     const cEdShot& shot) override;
    void SummonItem(const cEdItem& entry, int x, int y, int facing, const cEdShot& shot) override;
    void ClearSummonToggles() override;
    // Palette 0 is the project's common palette, 1 the working stage's
    // (copied at set-up); none for other numbers.
    const cPaletteData* SummonPalette(int which) const override;
    // Marks the objects a summoned block covers; 1 when a fail switch refuses it.
    int CheckSummonedBlockOccupants(int index, int column, int row, const cEdShot& shot);

    // Pause menu and overlays (pause_menu.cpp, overlay.cpp). CheckPauseKey
    // is 1 when Space pauses the game (the state to return to is saved).
    int CheckPauseKey();
    // Runs thPause with the overlay control as it stands, or as setup gives
    // it, and waits for it; then closes the program when it is quitting.
    void RunOverlay() override;
    void RunOverlay(const cOverlayControl& setup);
    void SetOverlay(int mode, int waitForKey, int frames, int noDelay);
    // Runs thRanking (the ranking table after an entry) and waits for it.
    void RunRankingOverlay();

    // Stage clear: results, extra lives and ranking places; the ranking
    // registration; the next scene type (0 title, 1 world map, 3 stage
    // select, 4 this scene again).
    void OnStageClear();
    void TallyScore();
    void RegisterRanking();
    int FinishStageClear();

    // Stage drawing.
    void Draw(int drawAll, int frozen, int warnSound, int showNotice);
    void ScrollBackgrounds();
    void DrawBackgrounds(DDSURFACEDATA* target, int front);
    void DrawBlocks(DDSURFACEDATA* target, int front);
    void DrawPictures(DDSURFACEDATA* target, int front, int frozen);
    void DrawStatus(DDSURFACEDATA* target);
    void DrawTimeLimit(DDSURFACEDATA* target, int warnSound);

    // Stage pictures and surfaces.
    int LoadStagePictures();
    void PrepareShotSheets();
    void LoadExclusiveBitmaps();
    void LoadSwordBitmaps();
    void LoadEffectBitmaps();
    void ClearPictures();
    void ClearMessageSurfaces();
    void BuildSightMask() override;
    void BuildSightMask(int mask, int hole);
    void ReleaseStageSurfaces();
    // Zeroes the colour-effect state with its saved level 255 (no tint).
    void ResetColourEffect();
    // The screen colour command: R, G, B, percent, restore, time in tenths,
    // flash, flash count.
    void StartColourEffect(const cEdCmd& cmd) override;
    // The shown flag of background number 1 to 8 of the working stage.
    std::int32_t* BackgroundShown(int number) override;

    // Replays.
    int CheckReplayKeys();

    // cWorldStage.
    cScrEffectState* ScreenEffect() override { return &m_ScrEffect; }
    const cObject* FindBlockChara(std::int32_t key) const override;
    std::int32_t PlayFrameCount() const override { return m_nFrameCount; }
    cCharaBase* Player() const override;
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override;
    const std::vector<cCharaBase*>* BlockCharas() const override {
        return m_bBlockCharasListed ? &m_vBlockCharas : nullptr;
    }

    // The block-character list of one sub-step: made from the character
    // list, kept up to date by summons and EraseChara, dropped at the end.
    void ListBlockCharas();
    void UnlistBlockCharas();
    // A character that joined the end of the character list, or one that is
    // about to leave it.
    void NoteCharaAdded(cChara& chara);
    void NoteCharaRemoved(const cCharaBase& chara);

private:
    std::vector<cCharaBase*> m_vBlockCharas;
    bool m_bBlockCharasListed = false;
    std::uint64_t m_nGroupEpoch = 0;
    cWorldStage* m_pPrevWorldStage = nullptr;  // the world stage before this scene installed itself
};

// Moves clone `clone` of a placed or summoned character by its offset; the
// place it returns to moves too unless the old-version switch is on.
void OffsetClone(cChara& chara, const cEdChara& definition, int clone, int facing);

// The stage scene being played; set when the stage scene is created.
extern cStageScene* CurrentStageScene;

// The stage as read from its file; the working stage (CurrentStage) is
// refreshed from it at every attempt, with the player placement that the
// loader kept.
extern cStageData LoadedStage;
extern cEdChara LoadedStagePlayer;

// The file of area n of the current world; 1 when it exists (out holds its
// path), 0 otherwise (out emptied unless keep).
int StageFileName(std::string& out, int area, int keep);
// 1 when area n of the current world has no file.
int IsLastArea(int area);

// Takes the character at pos out of the stage: its links, every reference
// to it in the current stage scene's group index and its node in the list,
// which destroys it. The position that followed it.
CharaListType::iterator EraseChara(CharaListType& charas, CharaListType::iterator pos);
