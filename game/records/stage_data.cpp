/*
 * Defines how a stage is stored and repaired: the field lists per file version for the stage, its
 * vanishing ranges, backgrounds and variable names, plus reading, writing and normalizing of the
 * whole stage. Read takes the registered settings, then the ranking, vanish ranges, three
 * palettes, three placed layers, backgrounds and variable names, returning early once the file is
 * damaged, then migrates old versions and calls Normalize. Writing normalizes first and emits the
 * same sequence through WriteBody, ending with kStageEndMarker. A StagePaletteScope is held across
 * reading, writing and normalizing so stage-palette references name this stage.
 */
#include "game/records/stage_data.h"

#include <algorithm>
#include <climits>

#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/definition_common.h"
#include "game/records/record_lists.h"
#include "platform/sys/text.h"

cStageData CurrentStage;
std::atomic<bool> StageReadCancel{false};
// Null means the reader runs each cell without pausing.
std::atomic<void (*)()> StageReadPause{nullptr};

void cEdVanishRange::RegisterFields(std::uint32_t version) {
    ClearFields();
    AddInt(&m_bOn[0]);
    // Files before 125 store only the left flag; the other three sides keep the values they had
    // before the read. All four distances are stored in every version.
    if (version >= 125) {
        AddInt(&m_bOn[1]);
        AddInt(&m_bOn[2]);
        AddInt(&m_bOn[3]);
    }
    for (auto& d : m_nDistance) AddInt(&d);
}

void cEdBackground::RegisterFields(std::uint32_t version) {
    ClearFields();
    // Before 62 the show-at-start flag is absent and keeps its default of 1.
    if (version >= 62) AddInt(&m_bShowAtStart);
    AddInt(&m_bByColour);
    AddInt(&m_nColour);
    AddInt(&m_bFront);
    if (version >= 61) {
        AddDouble(&m_dScrollRatioX);
        AddDouble(&m_dScrollRatioY);
        AddInt(&m_bAutoScrollX);
        AddInt(&m_bAutoScrollY);
    } else {
        // Whole-number ratios of the oldest files are dropped.
        AddRaw(ScratchField(), 1, 4);
        AddRaw(ScratchField(), 1, 4);
    }
    // Before 876 the auto-scroll speeds are not stored; Read then derives them from the scroll
    // ratios.
    if (version >= 876) {
        AddDouble(&m_dAutoSpeedX);
        AddDouble(&m_dAutoSpeedY);
    }
    AddString(&m_strImage);
    if (version >= 62) {
        AddDouble(&m_dAutoOffsetX);
        AddDouble(&m_dAutoOffsetY);
    } else if (version == 61) {
        AddRaw(ScratchField(), 1, 4);
        AddRaw(ScratchField(), 1, 4);
    }
}

void cEdBackground::SetDefaults() {
    Reset();
    m_bShowAtStart = 1;
    m_nColour = 16;
    m_dScrollRatioX = 0.1;
    m_dScrollRatioY = 0.1;
}

void cEdValInfo::RegisterFields(std::uint32_t) {
    ClearFields();
    AddString(&m_strName);
}

// CopyFrom takes a non-const reference, hence the cast; only the registered fields are copied.
void CopyRecordElement(cEdBackground& target, const cEdBackground& source) {
    target.CopyFrom(const_cast<cEdBackground&>(source));
}

cStageData::cStageData() {
    Clear();
}

cStageData::cStageData(const cStageData&) = default;
cStageData::cStageData(cStageData&&) noexcept = default;
cStageData& cStageData::operator=(const cStageData&) = default;
cStageData& cStageData::operator=(cStageData&&) noexcept = default;
cStageData::~cStageData() = default;


// Registration order is the file layout, so a field must never be moved. A gated field is absent
// from older files and keeps its prior value; for example, a version 150 file lacks the fly sizes
// and hit positions, which Read fills in afterwards.
void cStageData::RegisterFields(std::uint32_t version) {
    ClearFields();
    AddString(&m_strName);
    AddInt(&m_nWidth);
    AddInt(&m_nPitch);
    AddInt(&m_nPitchShift);
    AddInt(&m_nHeight);
    for (auto& on : m_bScrollLimit) AddInt(&on);
    for (auto& limit : m_nScrollLimit) AddInt(&limit);
    AddInt(&m_nFrameRate);
    AddInt(&m_bTimeLimit);
    AddInt(&m_nTimeLimit);
    AddInt(&m_nWarningTime);
    AddInt(&m_nScrollKindX);
    AddInt(&m_nScrollKindY);
    AddInt(&m_nAutoScrollSpeedX);
    AddInt(&m_nAutoScrollSpeedY);
    AddDouble(&m_dGravity);
    AddInt(&m_nCollisionLevel);
    AddInt(&m_nShotPrecision);
    AddInt(&m_nBgm);
    if (version >= 166) AddInt(&m_bBgmLoop);
    if (version >= 199) AddInt(&m_bKeepBgm);
    AddInt(&m_bDepth);
    AddInt(&m_bStockLoad);
    AddInt(&m_bStockStore);
    if (version >= 183) AddInt(&m_bStatusWindow);
    if (version >= 184) AddInt(&m_bNoClearWait);
    AddInt(&m_bBannerStage);
    if (version >= 225) AddInt(&m_bBannerReady);
    AddInt(&m_bBannerClear);
    AddInt(&m_bBannerGameOver);
    if (version >= 200) {
        AddSize(m_PlayerWalkBlock);
        AddSize(m_PlayerFlyBlock);
    }
    AddSize(m_PlayerWalkChara);
    if (version >= 155) AddSize(m_PlayerFlyChara);
    AddSize(m_PlayerShot);
    AddSize(m_PlayerItem);
    if (version >= 200) {
        AddInt(&m_nPosPlayerWalkBlock);
        AddInt(&m_nPosPlayerFlyBlock);
    }
    if (version >= 155) {
        AddInt(&m_nPosPlayerWalkChara);
        AddInt(&m_nPosPlayerFlyChara);
    }
    // Only the vs-blocks entry (index 0) is new in 200; the three others are stored in every
    // version.
    if (version >= 200) AddInt(&m_nHitDisplay[0]);
    AddInt(&m_nHitDisplay[1]);
    AddInt(&m_nHitDisplay[2]);
    AddInt(&m_nHitDisplay[3]);
    if (version >= 200) AddInt(&m_nHitColour[0]);
    AddInt(&m_nHitColour[1]);
    AddInt(&m_nHitColour[2]);
    AddInt(&m_nHitColour[3]);
    if (version >= 200) {
        AddSize(m_EnemyWalkBlock);
        AddSize(m_EnemyFlyBlock);
    }
    AddSize(m_EnemyWalkChara);
    if (version >= 155) AddSize(m_EnemyFlyChara);
    AddSize(m_EnemyShot);
    if (version >= 200) {
        AddInt(&m_nPosEnemyWalkBlock);
        AddInt(&m_nPosEnemyFlyBlock);
    }
    if (version >= 155) {
        AddInt(&m_nPosEnemyWalkChara);
        AddInt(&m_nPosEnemyFlyChara);
    }
    AddSize(m_ItemChara);
    AddSize(m_PlayerShotChara);
    AddSize(m_PlayerShotShot);
    AddSize(m_EnemyShotChara);
    AddSize(m_EnemyShotShot);
    AddInt(&m_nUndoDepth);
    AddInt(&m_nScrollExtraX);
    AddInt(&m_nScrollExtraY);
    AddInt(&m_nSubSteps);
    AddDouble(&m_dSubSteps);
    AddDouble(&m_dSubStepsSq);
    AddDouble(&m_dSpeedLimit);
    AddDouble(&m_dSubGravity);
    AddDouble(&m_dSubSpeedLimit);
    AddInt(&m_nSubSteps8);
    AddInt(&m_bNoDamageOffScreen);
    AddInt(&m_nPlayerRepeatSame);
    AddInt(&m_nPlayerRepeat);
    AddInt(&m_nEnemyRepeatSame);
    AddInt(&m_nEnemyRepeat);
}

void cStageData::Clear() {
    Reset();
    m_vBlock.clear();
    m_vChara.clear();
    m_vItem.clear();
    // Every palette keeps one entry and every layer is emptied, while the grid fields keep what
    // Reset gives them.
    ResizeRecordVector(m_vPaletteBlock, 1);
    ResizeRecordVector(m_vPaletteChara, 1);
    ResizeRecordVector(m_vPaletteItem, 1);
    m_nFrameRate = 60;
    m_nTimeLimit = 200;
    m_nWarningTime = 20;
    m_dGravity = 0.4;
    m_nCollisionLevel = 10;
    m_bDepth = 1;
    m_bStatusWindow = 1;
    m_bBannerReady = 1;
    m_bBannerClear = 1;
    m_bBannerGameOver = 1;
    m_PlayerWalkBlock = {16, 24};
    m_PlayerFlyBlock = {16, 16};
    m_PlayerWalkChara = {16, 24};
    m_PlayerFlyChara = {16, 16};
    m_PlayerShot = {12, 8};
    m_PlayerItem = {16, 16};
    m_nPosPlayerWalkBlock = 1;
    m_nPosPlayerWalkChara = 1;
    m_EnemyWalkBlock = {16, 24};
    m_EnemyFlyBlock = {16, 16};
    m_EnemyWalkChara = {12, 24};
    m_EnemyFlyChara = {12, 16};
    m_EnemyShot = {30, 30};
    m_nPosEnemyWalkBlock = 1;
    m_nPosEnemyWalkChara = 1;
    m_ItemChara = {28, 28};
    m_PlayerShotChara = {16, 16};
    m_PlayerShotShot = {16, 16};
    m_EnemyShotChara = {16, 16};
    m_EnemyShotShot = {16, 16};
    m_nUndoDepth = 1;
    m_bNoDamageOffScreen = 1;
    m_nPlayerRepeatSame = 30;
    m_nEnemyRepeatSame = 30;
    ResizeRecordVector(m_vBackground, 1);
    // The ranking starts as five entries of 1.
    m_vRanking.assign(5, 1);
    for (auto& v : m_Vanish) {
        v.m_bOn.fill(0);
        v.m_nDistance.fill(0);
    }
    // Player and enemy shots vanish on all four sides; enemy shots do so only at distance 10,
    // every other class never.
    m_Vanish[kVanishPlayerShot].m_bOn.fill(1);
    m_Vanish[kVanishEnemyShot].m_bOn.fill(1);
    m_Vanish[kVanishEnemyShot].m_nDistance.fill(10);
}

void cStageData::SetDefaults() {
    Clear();
    // The background is rebuilt from a default record, so values set on it by Clear are replaced.
    m_vBackground.assign(1, MakeDefaultRecord<cEdBackground>());
    VectorAt(m_vBackground, 0).m_bByColour = 1;
    m_vBlock.clear();
    m_vChara.clear();
    m_vItem.clear();
    // SetSize gives the 20 x 15 grid (pitch 32, shift 5) that Clear leaves out.
    SetSize(20, 15, 0, 0);
    ResizeRecordVector(m_vValInfo, kStageVariables);
}

void cStageData::ValidateAll(bool deep) {
    for (auto& b : m_vPaletteBlock) ValidateRecord(b);
    for (auto& c : m_vPaletteChara) ValidateRecord(c);
    for (auto& i : m_vPaletteItem) ValidateRecord(i);
    // Cells that share a record share its checks.
    m_vBlock.ForEachRecord([](cEdBlock& b) { ValidateRecord(b); });
    m_vChara.ForEachRecord([](cEdChara& c) { ValidateRecord(c); });
    m_vItem.ForEachRecord([](cEdItem& i) { ValidateRecord(i); });
    // Reference checks run only after every record has passed validation.
    if (!deep) return;
    for (auto& b : m_vPaletteBlock) CheckReferences(b);
    for (auto& c : m_vPaletteChara) CheckReferences(c);
    for (auto& i : m_vPaletteItem) CheckReferences(i);
    m_vBlock.ForEachRecord([](cEdBlock& b) { CheckReferences(b); });
    m_vChara.ForEachRecord([](cEdChara& c) { CheckReferences(c); });
    m_vItem.ForEachRecord([](cEdItem& i) { CheckReferences(i); });
}

// A missing or negative side yields 0 cells. For example, pitch 32 and height 15 give 480 cells,
// of which 20 per row are used.
std::size_t cStageData::CellCount() const {
    if (m_nPitch <= 0 || m_nHeight <= 0) return 0;
    return static_cast<std::size_t>(m_nPitch) * static_cast<std::size_t>(m_nHeight);
}

namespace {

// A stage's grid: the row pitch is a power of two that holds the width, and
// neither side exceeds the largest stage.
bool GridConsistent(const cStageData& s) {
    if (s.m_nWidth <= 0 || s.m_nHeight <= 0 || s.m_nWidth > kStageMaxSize || s.m_nHeight > kStageMaxSize) return false;
    // The shift is bounded before the shift operation is evaluated; 9 gives pitch 512, the largest
    // stage width.
    if (s.m_nPitchShift < 0 || s.m_nPitchShift > 9) return false;
    // Width 20 needs pitch 32 with shift 5; width 33 with pitch 32 fails.
    return s.m_nPitch == (1 << s.m_nPitchShift) && s.m_nWidth <= s.m_nPitch;
}

}  // namespace

bool cStageData::ReadLayers(DataFile* file) {
    // A stage with width, pitch and height all 0 keeps 0 cells, so each layer reads no cells.
    std::size_t cells = 0;
    if (GridConsistent(*this)) {
        cells = CellCount();
    } else if (m_nPitch != 0 || m_nHeight != 0 || m_nWidth != 0) {
        // Only a stage without a grid may store empty layers.
        file->MarkDamaged();
        return false;
    }
    // A block's checks look at the lengths of the block and item palettes;
    // Normalize fills only palettes shorter than two entries. With none such,
    // each block read is checked now, while it is in the cache, as Normalize
    // would check it after the read.
    const bool checkBlocks = m_vPaletteBlock.size() >= 2 && m_vPaletteItem.size() >= 2;
    if (checkBlocks)
        m_vBlock.Read(cells, file, StageReadCancel, StageReadPause, [](cEdBlock& b) { ValidateDefinition(b); });
    else
        m_vBlock.Read(cells, file, StageReadCancel, StageReadPause);
    m_vChara.Read(cells, file, StageReadCancel, StageReadPause);
    m_vItem.Read(cells, file, StageReadCancel, StageReadPause);
    // Read passes this on to Normalize so the blocks are not validated twice.
    return checkBlocks;
}

void cStageData::Read(DataFile* file) {
    // Palette references made while reading name this stage, not CurrentStage.
    const StagePaletteScope ownPalette(*this);
    cSaveRecord::Read(file);
    // The range is tested only on an undamaged read, because a damaged one may stop partway
    // through the fields.
    if (!file->Damaged() && (m_nCollisionLevel < kCollisionLevelMin || m_nCollisionLevel > kCollisionLevelMax)) {
        // Play runs one sub-step per level a frame: a level no stage can have
        // would freeze it.
        Report("damaged data file %s: collision level %d, not %d to %d", platform::Cp932ToUtf8(file->Path()).c_str(),
               m_nCollisionLevel, kCollisionLevelMin, kCollisionLevelMax);
        file->MarkDamaged();
        return;
    }
    // Only the editor reads the undo depth, and sizes its whole history by
    // it at once: a damaged depth must not cost the memory it names.
    m_nUndoDepth = std::clamp(m_nUndoDepth, kUndoDepthMin, kUndoDepthMax);
    ReadNumberList(m_vRanking, file);
    for (auto& v : m_Vanish) v.Read(file);
    ReadRecordVector(m_vPaletteBlock, file);
    ReadRecordVector(m_vPaletteChara, file);
    ReadRecordVector(m_vPaletteItem, file);
    ResetReservedEntries(m_vPaletteBlock, m_vPaletteChara, m_vPaletteItem);
    // Without sound palettes the layer records cannot be checked, so reading stops here.
    if (file->Damaged()) return;
    const bool blocksChecked = ReadLayers(file);
    if (file->Damaged()) return;
    ReadRecordVector(m_vBackground, file);
    ReadRecordVector(m_vValInfo, file);
    // From 173 the stage ends with the marker WriteBody writes; it is consumed and its value is
    // not compared.
    if (FileVersion >= 173) file->ReadInt32();
    if (file->Damaged()) return;

    // Each step restores what the stored version lacked, in version order; files from 921 on need
    // none.
    if (FileVersion < 921) {
        if (FileVersion < 155) {
            m_PlayerFlyChara = m_PlayerWalkChara;
            m_EnemyFlyChara = m_EnemyWalkChara;
            m_nPosPlayerWalkChara = 0;
            m_nPosPlayerFlyChara = 0;
            m_nPosEnemyWalkChara = 0;
            m_nPosEnemyFlyChara = 0;
        }
        if (FileVersion < 166) m_bBgmLoop = 1;
        if (FileVersion < 181) {
            m_vRanking.resize(5, 0);
            // Files before 181 hold fewer ranking entries; the list grows to five and the last two
            // entries are zeroed.
            VectorAt(m_vRanking, 3) = 0;
            VectorAt(m_vRanking, 4) = 0;
        }
        if (FileVersion < 183) m_bStatusWindow = 1;
        if (FileVersion < 184) m_bNoClearWait = 0;
        if (FileVersion < 199) m_bKeepBgm = 0;
        if (FileVersion < 200) {
            m_PlayerWalkBlock = {16, 24};
            m_PlayerFlyBlock = {16, 16};
            m_nPosPlayerWalkBlock = 1;
            m_nPosPlayerFlyBlock = 0;
            m_nHitDisplay[0] = 0;
            m_nHitColour[0] = 5;
            m_EnemyWalkBlock = {16, 30};
            m_EnemyFlyBlock = {16, 30};
            m_nPosEnemyWalkBlock = 1;
            m_nPosEnemyFlyBlock = 1;
        }
        if (FileVersion < 225) m_bBannerReady = 0;
        // Older files carry fewer variable names; the list is grown to 1000 entries.
        if (FileVersion < 754) m_vValInfo.resize(1000);
        if (FileVersion < 876) {
            for (auto& bg : m_vBackground) {
                if (bg.m_bAutoScrollX) {
                    // Before 876 an auto-scrolling axis kept its speed in the ratio field; the
                    // value moves to the speed, and the ratio becomes 1.0 so the layer follows the
                    // screen.
                    bg.m_dAutoSpeedX = bg.m_dScrollRatioX;
                    bg.m_dScrollRatioX = 1.0;
                }
                if (bg.m_bAutoScrollY) {
                    bg.m_dAutoSpeedY = bg.m_dScrollRatioY;
                    bg.m_dScrollRatioY = 1.0;
                }
            }
        }
    }
    Normalize(blocksChecked);
}

void cStageData::Write(DataFile* file) {
    const StagePaletteScope ownPalette(*this);
    // Normalizing first keeps the scroll limits, sub-steps and music number in the file consistent
    // with the grid and the database.
    Normalize();
    WriteBody(file, *this);
}

void cStageData::WriteForReplay(DataFile* file, cStageData& settings) {
    const StagePaletteScope ownPalette(*this);
    Normalize();
    WriteBody(file, settings);
}

// Settings, ranking, vanish ranges, backgrounds and variable names come from settings, while the
// palettes and the three layers come from this stage; with Write both are the same stage.
void cStageData::WriteBody(DataFile* file, cStageData& settings) {
    settings.cSaveRecord::Write(file);
    WriteNumberList(settings.m_vRanking, file);
    for (auto& v : settings.m_Vanish) v.Write(file);
    WriteRecordVector(m_vPaletteBlock, file);
    WriteRecordVector(m_vPaletteChara, file);
    WriteRecordVector(m_vPaletteItem, file);
    m_vBlock.Write(file);
    m_vChara.Write(file);
    m_vItem.Write(file);
    WriteRecordVector(settings.m_vBackground, file);
    WriteRecordVector(settings.m_vValInfo, file);
    file->WriteInt32(kStageEndMarker);
}

void cStageData::Normalize() {
    Normalize(false);
}

void cStageData::Normalize(bool blocksChecked) {
    // Normalize is also called outside Read and Write, so it opens its own scope.
    const StagePaletteScope ownPalette(*this);
    auto lower = [](std::int32_t& value, std::int32_t limit) {
        if (value > limit) value = limit;
    };
    // Only upper bounds are applied, in the order min X, max X, min Y, max Y. A 20 x 15 stage caps
    // min X at 0, max X at 19, min Y at 0 and max Y at 14.
    lower(m_nScrollLimit[0], m_nWidth - 20);
    lower(m_nScrollLimit[1], m_nWidth - 1);
    lower(m_nScrollLimit[2], m_nHeight - 15);
    lower(m_nScrollLimit[3], m_nHeight - 1);
    // This runs after the fields are read, because sub-gravity depends on the gravity read with
    // them.
    UpdateSubSteps(m_nCollisionLevel);
    // A music number that IndexBeyond rejects against the database's music list falls back to 0.
    if (IndexBeyond(m_nBgm, Database.m_vBgm.size())) m_nBgm = 0;
    NormalizePaletteLists(m_vPaletteBlock, m_vPaletteChara, m_vPaletteItem, true);
    // Cells that share a record share its validation.
    if (!blocksChecked) m_vBlock.ForEachRecord([](cEdBlock& b) { ValidateDefinition(b); });
    m_vChara.ForEachRecord([](cEdChara& c) { ValidateDefinition(c); });
    m_vItem.ForEachRecord([](cEdItem& i) { ValidateDefinition(i); });
}

void cStageData::UpdateSubSteps(std::int32_t level) {
    // Levels 1 to 10, and 20 or more, run as many sub-steps as the level with a speed limit of 6
    // per step; levels 11 to 19 run level - 10 steps at a fixed limit of 60. Level 8 gives 8
    // steps, limit 48, 6 per step, and gravity 0.4 / 64. Level 15 gives 5 steps, limit 60, 12 per
    // step, and gravity 0.4 / 25 = 0.016.
    bool plain = level <= 10 || level >= 20;
    std::int32_t n = plain ? level : level - 10;
    // A level below 1 (damaged data) still runs one sub-step.
    if (n < 1) n = 1;
    m_nSubSteps = n;
    m_dSubSteps = n;
    m_dSubStepsSq = static_cast<double>(n) * n;
    m_dSpeedLimit = plain ? 6.0 * n : 60.0;
    m_dSubSpeedLimit = m_dSpeedLimit / n;
    // Levels set in memory beyond what a file holds saturate, never overflow.
    m_nSubSteps8 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{8} * n, INT32_MAX));
    m_dSubGravity = m_dGravity / (static_cast<double>(n) * n);
    // Not stored, but derived the same way as m_nSubSteps8.
    m_nSubSteps6 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{6} * n, INT32_MAX));
}

int cStageData::FindPlayer() const {
    // A player is a placed character with a graphic whose control value is 0. The first match is
    // returned as an int.
    return static_cast<int>(m_vChara.FindFirst([](const cEdChara& c) { return c.m_nGraphicNo != 0 && c.m_cControl == 0; }));
}
