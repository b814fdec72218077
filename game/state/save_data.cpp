/*
 * Saves and restores a player's progress through cSaveRecord. RegisterFields hands the base record
 * its integers and strings, choosing by file version which ones a file holds. Write and Read then
 * put the stamp, the number lists and the record vectors after them. Read fills defaults for what
 * older files lack. Write calls Normalize before storing and Read calls it after loading, so
 * positions and the stage list fit the loaded world map and system data. Reset gives new-game
 * values. Three global records hold the live progress and two attempt copies.
 */
#include "game/state/save_data.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "game/records/record_lists.h"
#include "game/records/world_map.h"
#include "game/state/game_objects.h"
#include "platform/sys/files.h"

cSaveData::cSaveData(const cSaveData&) = default;
cSaveData::cSaveData(cSaveData&&) noexcept = default;
cSaveData& cSaveData::operator=(const cSaveData&) = default;
cSaveData& cSaveData::operator=(cSaveData&&) noexcept = default;
cSaveData::~cSaveData() = default;

namespace {

// Eight WORDs in SYSTEMTIME's field order; WriteStamp must keep exactly this order, or every later
// value of the file shifts.
void ReadStamp(SYSTEMTIME& stamp, DataFile* file) {
    for (WORD* part : {&stamp.wYear, &stamp.wMonth, &stamp.wDayOfWeek, &stamp.wDay, &stamp.wHour, &stamp.wMinute,
                       &stamp.wSecond, &stamp.wMilliseconds})
        *part = file->ReadValue<WORD>();
}

void WriteStamp(const SYSTEMTIME& stamp, DataFile* file) {
    for (WORD part : {stamp.wYear, stamp.wMonth, stamp.wDayOfWeek, stamp.wDay, stamp.wHour, stamp.wMinute,
                      stamp.wSecond, stamp.wMilliseconds})
        file->WriteValue<WORD>(part);
}

// A negative challenge-world count counts as zero, so sizes cast from it to size_t cannot wrap to
// huge values.
int StageListCount() { return SystemData.m_nChallengeWorlds > 0 ? SystemData.m_nChallengeWorlds : 0; }

}  // namespace

void cSaveStage::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_bCleared);
    AddInt(&m_nStageBest);
}

void cSaveData::RegisterFields(std::uint32_t v) {
    ClearFields();
    AddInt(&m_bStockSaved);
    AddInt(&m_nMapX);
    AddInt(&m_nMapY);
    // The stored order is fixed, so each version test must match the files that version wrote.
    // Before 916 the fourth integer lands in m_nOldClearAction and m_nClearAction keeps its value.
    AddInt(v >= 916 ? &m_nClearAction : &m_nOldClearAction);
    AddInt(&m_nWorld);
    if (v >= 915) AddInt(&m_bInStage);
    if (v >= 758) {
        AddInt(&m_nEntrySwitch);
        AddInt(&m_nEntryValue1);
        AddInt(&m_nEntryValue2);
    }
    AddInt(&m_nStage);
    AddInt(&m_nArea);
    AddInt(&m_nStartLives);
    AddInt(&m_nLives);
    AddInt(&m_nScore);
    AddInt(&m_nWorldScore);
    AddInt(&m_nBestTotal);
    AddInt(&m_nTotalTime);
    AddInt(&m_nTotalClearTime);
    if (v >= 182) {
        AddInt(&m_nTotalHp);
        AddInt(&m_nTotalSp);
    }
    AddInt(&m_bAreaFile);
    if (v >= 915) AddInt(&m_nNextArea);
    AddInt(&m_nBgm);
    if (v >= 166) AddInt(&m_bBgmLoop);
    if (v >= 194) AddInt(&m_nEventPage);
    if (v >= 190) AddInt(&m_bBackToMap);
    if (v >= 191) {
        AddInt(&m_nCursorX);
        AddInt(&m_nCursorY);
    }
    AddInt(&m_nOpenStages);
    if (v >= 915) {
        AddInt(&m_nKeptLives);
        AddInt(&m_nKeptWorldScore);
    }
    AddInt(&m_nSlot);
    if (v >= 169) AddInt(&m_bAutoSave);
    AddInt(&m_bShowRanking);
    AddInt(&m_nRankingTable);
    if (v >= 678) {
        AddInt(&m_bNextPos);
        AddInt(&m_nNextPosX);
        AddInt(&m_nNextPosY);
    }
    if (v >= 679) AddInt(&m_nNextDir);
    AddString(&m_sStageBase);
    if (v >= 724) AddString(&m_sStageKey);
    if (v >= 915) AddString(&m_sNextStage);
    AddString(&m_sRankName);
}

// Normalize runs first, so a position or stage list outside the loaded project is never stored.
// The lists follow in the order Read expects.
void cSaveData::Write(DataFile* file) {
    Normalize();
    cSaveRecord::Write(file);
    WriteStamp(m_Stamp, file);
    WriteNumberList(m_vStockFlags, file);
    WriteRecordVector(m_vStock, file);
    WriteRecordVector(m_vBest, file);
    WriteRecordVector(m_vStages, file);
    WriteNumberList(m_vSwitches, file);
    WriteNumberList(m_vCommon, file);
    WriteNumberList(m_vKeptCommon, file);
}

void cSaveData::Read(DataFile* file) {
    // v gates both the optional lists and the defaults below.
    const std::uint32_t v = FileVersion;
    cSaveRecord::Read(file);
    ReadStamp(m_Stamp, file);
    if (v >= 501) ReadNumberList(m_vStockFlags, file);
    ReadRecordVector(m_vStock, file);
    ReadRecordVector(m_vBest, file);
    ReadRecordVector(m_vStages, file);
    ReadNumberList(m_vSwitches, file);
    ReadNumberList(m_vCommon, file);
    if (v >= 915) ReadNumberList(m_vKeptCommon, file);
    // Defaults for fields the file's version did not hold. For example, a version-170 file keeps
    // its read m_bAutoSave but gets zero HP and SP totals, back-to-map flag, cursor and event
    // page.
    if (v < 166) m_bBgmLoop = 1;
    if (v < 169) m_bAutoSave = 0;
    if (v < 182) m_nTotalHp = m_nTotalSp = 0;
    if (v < 190) m_bBackToMap = 0;
    if (v < 191) m_nCursorX = m_nCursorY = 0;
    if (v < 194) m_nEventPage = 0;
    // Files before 501 have no stock flags, so all 25 groups count as stocked.
    if (v < 501) m_vStockFlags.assign(kStockGroups, 1);
    if (v < 754) {
        // Pads both common lists to 1000 zeros; longer lists keep their read length.
        m_vCommon.resize(1000, 0);
        m_vKeptCommon.resize(1000, 0);
    }
    if (v < 804) {
        // Element 0 must exist before switch 0 is forced on.
        if (m_vSwitches.empty()) m_vSwitches.resize(1, 0);
        m_vSwitches[0] = 1;
    }
    // Clamps the loaded values to the current project.
    Normalize();
}

// A negative stageCount gives an empty stage list. Switch 0 starts on, one stock record exists, no
// slot is chosen (-1) and the rank name starts as "aaa".
void cSaveData::Reset(int stageCount) {
    cSaveRecord::Reset();
    m_Stamp = SYSTEMTIME{};
    m_vStockFlags.assign(kStockGroups, 0);
    ResizeRecordVector(m_vStock, 1);
    m_vSwitches.assign(kSwitchCount, 0);
    m_vSwitches[0] = 1;
    m_vCommon.assign(kCommonCount, 0);
    m_vBest.clear();
    ResizeRecordVector(m_vStages, static_cast<std::size_t>(stageCount > 0 ? stageCount : 0));
    m_nOpenStages = 1;
    m_bFromStageSelect = 0;
    m_nSlot = -1;
    m_sRankName = "aaa";
}

void cSaveData::Normalize() {
    // A position at or past the map's edge falls back to the map's start.
    if (m_nMapX >= WorldMap.m_nWidth) m_nMapX = WorldMap.StartX();
    if (m_nMapY >= WorldMap.m_nHeight) m_nMapY = WorldMap.StartY();
    const std::size_t stages = static_cast<std::size_t>(StageListCount());
    // resize keeps the existing entries. Example: 3 stored and 5 worlds gives 2 new default
    // stages; 7 stored is cut to 5.
    if (m_vStages.size() != stages) {
        cSaveStage def;
        m_vStages.resize(stages, def);
    }
    // With no stage list this caps the open count at 0.
    if (m_nOpenStages > StageListCount()) m_nOpenStages = StageListCount();
}

// m_nBestTotal stays as it is.
void cSaveData::ClearRankingTotals() {
    m_nWorldScore = 0;
    m_nTotalTime = 0;
    m_nTotalClearTime = 0;
    m_nTotalHp = 0;
    m_nTotalSp = 0;
}

// Live progress, the copy from the stage start, and the copy before that.
cSaveData SaveData;
cSaveData AttemptSaveData;
cSaveData PrevAttemptSaveData;
