// A stage (data\brek\<name>.brek_NNN): settings, vanishing areas, stage
// palettes, the three placed layers, backgrounds and variable names.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "platform/base/win_types.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/stage_layer.h"

// The end marker of stage files.
constexpr std::int32_t kStageEndMarker = 123456789;
// Named stage variables of a new stage.
constexpr std::size_t kStageVariables = 1000;
// The largest width and height of a stage, in blocks.
constexpr std::int32_t kStageMaxSize = 512;
// The collision levels a stage may store: 1 to 10 run that many sub-steps a
// frame, 11 to 19 run 1 to 9. A file with any other level is damaged.
constexpr std::int32_t kCollisionLevelMin = 1;
constexpr std::int32_t kCollisionLevelMax = 19;
// The editor's undo depths a stage may store. A stage read with a depth
// beyond them keeps the nearest one.
constexpr std::int32_t kUndoDepthMin = 0;
constexpr std::int32_t kUndoDepthMax = 9;

// Where objects of one class vanish beyond the screen edges.
class cEdVanishRange : public cSaveRecord {
public:
    cEdVanishRange() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;

    // Left, right, top, bottom.
    std::array<std::int32_t, 4> m_bOn{};
    std::array<std::int32_t, 4> m_nDistance{};
};

// One background layer of a stage. It has no class data.
class cEdBackground : public cSaveRecord {
public:
    cEdBackground() { SetDefaults(); }
    void RegisterFields(std::uint32_t version) override;
    void SetDefaults();

    std::int32_t m_bShowAtStart = 1;
    std::int32_t m_bByColour = 0;
    std::int32_t m_nColour = 16;
    std::int32_t m_bFront = 0;
    double m_dScrollRatioX = 0.1;
    double m_dScrollRatioY = 0.1;
    std::int32_t m_bAutoScrollX = 0;
    std::int32_t m_bAutoScrollY = 0;
    double m_dAutoSpeedX = 0;
    double m_dAutoSpeedY = 0;
    std::string m_strImage;
    double m_dAutoOffsetX = 0;
    double m_dAutoOffsetY = 0;
};

// The name of a stage variable.
class cEdValInfo : public cSaveRecord {
public:
    cEdValInfo() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;

    std::string m_strName;
};

// Backgrounds copy only their registered data.
void CopyRecordElement(cEdBackground& target, const cEdBackground& source);

// A hit area in dots.
struct HitSize {
    std::int32_t w;
    std::int32_t h;
};

class cStageData : public cSaveRecord {
public:
    enum Vanish { kVanishEnemy, kVanishEnemyBlock, kVanishItem, kVanishPlayerShot, kVanishEnemyShot, kVanishClasses };

    cStageData();
    // Copied and destroyed out of line: the members are many, and every
    // file that copies a cStageData would otherwise make its own copy code.
    cStageData(const cStageData&);
    cStageData(cStageData&&) noexcept;
    cStageData& operator=(const cStageData&);
    cStageData& operator=(cStageData&&) noexcept;
    ~cStageData() override;

    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    // Writes this stage's palettes and layers with the settings of the copy
    // taken when the stage was loaded.
    void WriteForReplay(DataFile* file, cStageData& settings);

    // The settings of a stage as a reset before reading leaves them: no grid.
    void Clear();
    // A new stage: 20 x 15 empty blocks, one palette entry each, one
    // background drawn in a colour, 1000 unnamed variables.
    void SetDefaults();
    void Normalize();
    // Validate on the palettes, then on the placed layers; with deep, then
    // the reference checks in the same order.
    void ValidateAll(bool deep);
    void UpdateSubSteps(std::int32_t level);
    // Apply inheritance again after an entry of the common palette of a type
    // (0 block, 1 character, 2 item) changed: stage-palette entries and
    // placed cells that inherit from the common palette, then placed cells
    // that inherit from the stage palette. Empty records are skipped.
    void RefreshCommonInherit(int type);
    // The same after a stage-palette entry changed: placed cells that
    // inherit from the stage palette.
    void RefreshStageInherit(int type);
    // The same for the records that inherit from the given entries only
    // (through stage-palette entries too): after those entries changed.
    void RefreshCommonInherit(int type, const std::vector<int>& entries);
    void RefreshStageInherit(int type, const std::vector<int>& entries);
    // The first placed player character, or -1.
    int FindPlayer() const;
    // Its column and row, (-1, -1) when there is none.
    void FindPlayer(int& x, int& y) const;
    bool GetPlayerPos(POINT& point) const;

    // Resizes the stage to width x height blocks keeping the cells that
    // remain; fromLeft / fromTop grow or cut on the left / top side. The
    // player character is never lost: one in a cut strip is moved to the
    // nearest kept cell (the first empty one when that is taken). False for
    // a size below 1 or above kStageMaxSize, which changes nothing.
    bool SetSize(int width, int height, int fromLeft, int fromTop);
    // Writes a character into a cell keeping one player: a player placed
    // empties every other player cell; a computer placed on the player moves
    // the player to the first empty cell of the stage.
    void PlaceChara(long long cellIndex, cEdChara record);
    // Empties every player character but the last in row-major order.
    void KeepSinglePlayer();
    // A placed layer made of n new records.
    void ResetBlocks(std::size_t n);
    void ResetCharas(std::size_t n);
    void ResetItems(std::size_t n);
    bool HasPlayer() const { return FindPlayer() != -1; }
    // Number of cells of a placed layer: row pitch times height.
    std::size_t CellCount() const;

    // Loading (not stored).
    std::string m_strPath;
    std::int32_t m_nSearch = 0;
    std::int32_t m_bReadOk = 0;

    // Settings.
    std::string m_strName;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nPitch = 0;
    std::int32_t m_nPitchShift = 0;
    std::int32_t m_nHeight = 0;
    std::array<std::int32_t, 4> m_bScrollLimit{};  // min X, max X, min Y, max Y
    std::array<std::int32_t, 4> m_nScrollLimit{};
    std::int32_t m_nFrameRate = 60;
    std::int32_t m_bTimeLimit = 0;
    std::int32_t m_nTimeLimit = 200;
    std::int32_t m_nWarningTime = 20;
    std::int32_t m_nScrollKindX = 0;  // 0 follows the player, 1 automatic
    std::int32_t m_nScrollKindY = 0;
    std::int32_t m_nAutoScrollSpeedX = 0;
    std::int32_t m_nAutoScrollSpeedY = 0;
    double m_dGravity = 0.4;
    std::int32_t m_nCollisionLevel = 10;
    std::int32_t m_nShotPrecision = 0;
    std::int32_t m_nBgm = 0;
    std::int32_t m_bBgmLoop = 0;
    std::int32_t m_bKeepBgm = 0;
    std::int32_t m_bDepth = 1;
    std::int32_t m_bStockLoad = 0;
    std::int32_t m_bStockStore = 0;
    std::int32_t m_bStatusWindow = 1;
    std::int32_t m_bNoClearWait = 0;
    std::int32_t m_bBannerStage = 0;
    std::int32_t m_bBannerReady = 1;
    std::int32_t m_bBannerClear = 1;
    std::int32_t m_bBannerGameOver = 1;
    // Hit areas.
    HitSize m_PlayerWalkBlock{16, 24};
    HitSize m_PlayerFlyBlock{16, 16};
    HitSize m_PlayerWalkChara{16, 24};
    HitSize m_PlayerFlyChara{16, 16};
    HitSize m_PlayerShot{12, 8};
    HitSize m_PlayerItem{16, 16};
    std::int32_t m_nPosPlayerWalkBlock = 1;  // 0 centre, 1 bottom
    std::int32_t m_nPosPlayerFlyBlock = 0;
    std::int32_t m_nPosPlayerWalkChara = 1;
    std::int32_t m_nPosPlayerFlyChara = 0;
    // Display and colour of the player's areas vs blocks, characters, shots, items.
    std::array<std::int32_t, 4> m_nHitDisplay{};
    std::array<std::int32_t, 4> m_nHitColour{};
    HitSize m_EnemyWalkBlock{16, 24};
    HitSize m_EnemyFlyBlock{16, 16};
    HitSize m_EnemyWalkChara{12, 24};
    HitSize m_EnemyFlyChara{12, 16};
    HitSize m_EnemyShot{30, 30};
    std::int32_t m_nPosEnemyWalkBlock = 1;
    std::int32_t m_nPosEnemyFlyBlock = 0;
    std::int32_t m_nPosEnemyWalkChara = 1;
    std::int32_t m_nPosEnemyFlyChara = 0;
    HitSize m_ItemChara{28, 28};
    HitSize m_PlayerShotChara{16, 16};
    HitSize m_PlayerShotShot{16, 16};
    HitSize m_EnemyShotChara{16, 16};
    HitSize m_EnemyShotShot{16, 16};
    std::int32_t m_nUndoDepth = 1;
    std::int32_t m_nScrollExtraX = 0;
    std::int32_t m_nScrollExtraY = 0;
    // Derived by UpdateSubSteps.
    std::int32_t m_nSubSteps = 0;
    double m_dSubSteps = 0;
    double m_dSubStepsSq = 0;
    double m_dSpeedLimit = 0;
    double m_dSubGravity = 0;
    double m_dSubSpeedLimit = 0;
    std::int32_t m_nSubSteps8 = 0;
    std::int32_t m_nSubSteps6 = 0;  // not stored
    std::int32_t m_bNoDamageOffScreen = 1;
    std::int32_t m_nPlayerRepeatSame = 30;
    std::int32_t m_nPlayerRepeat = 0;
    std::int32_t m_nEnemyRepeatSame = 30;
    std::int32_t m_nEnemyRepeat = 0;

    // Class data.
    std::vector<std::int32_t> m_vRanking;
    std::array<cEdVanishRange, kVanishClasses> m_Vanish;
    std::vector<cEdBlock> m_vPaletteBlock;
    std::vector<cEdChara> m_vPaletteChara;
    std::vector<cEdItem> m_vPaletteItem;
    // Placed layers: cell (y << pitch shift) + x.
    StageLayer<cEdBlock> m_vBlock;
    StageLayer<cEdChara> m_vChara;
    StageLayer<cEdItem> m_vItem;
    std::vector<cEdBackground> m_vBackground;
    std::vector<cEdValInfo> m_vValInfo;

private:
    void AddSize(HitSize& size) {
        AddInt(&size.w);
        AddInt(&size.h);
    }
    // Reads the three layers; true when each block record read was checked
    // as Normalize checks it.
    bool ReadLayers(DataFile* file);
    void Normalize(bool blocksChecked);
    void WriteBody(DataFile* file, cStageData& settings);
};

// Set to make a stage read in progress stop at its next placed cell; the
// file is then marked damaged.
extern std::atomic<bool> StageReadCancel;
// Called by the reader before each placed cell when set (tests hold the
// reader there until they let it go).
extern std::atomic<void (*)()> StageReadPause;

// The stage being played (and loaded): stage-palette references point here,
// except while another stage is read.
extern cStageData CurrentStage;

// The stage whose palette stage-palette references name: the stage being
// read on this thread, else CurrentStage.
cStageData& StagePaletteOwner();

// While it lives, stage-palette references on this thread name the given
// stage's palette (a stage read aside refers to its own palette).
class StagePaletteScope {
public:
    explicit StagePaletteScope(cStageData& stage);
    ~StagePaletteScope();
    StagePaletteScope(const StagePaletteScope&) = delete;
    StagePaletteScope& operator=(const StagePaletteScope&) = delete;

private:
    cStageData* m_pPrevious;
};
