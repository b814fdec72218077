// The operations of stage play on the game progress: stage file and key,
// best values, the stage-start snapshot, the status stock flags, the next
// world and the ranking table shown.
#include <cstdio>

#include "engine/core/checked_access.h"
#include "game/records/record_lists.h"
#include "game/records/world_map.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"

namespace {

constexpr int kRankingTables = 5;

// The stem of a stage file name ending in "."; sets areaFile when the name
// carries the area marker "-1". Empty when it has neither "-1" nor ".".
std::string StageStem(const std::string& name, int* areaFile) {
    if (areaFile) *areaFile = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
        if (name[i] == '-' && i + 1 < name.size() && name[i + 1] == '1') {
            if (areaFile) *areaFile = 1;
            return name.substr(0, i) + ".";
        }
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::string();
    return name.substr(0, dot + 1);
}

bool FlagSet(const std::vector<std::uint8_t>& flags, int g) {
    return static_cast<std::size_t>(g) < flags.size() && flags[static_cast<std::size_t>(g)] != 0;
}

bool StockGroupKept(const cSaveData& save, int g) {
    return FlagSet(SystemData.m_bbStock, g) && static_cast<std::size_t>(g) < save.m_vStockFlags.size() &&
           save.m_vStockFlags[static_cast<std::size_t>(g)] != 0;
}

}  // namespace

void AppendEntranceSuffix(std::string& key, int entrySwitch, int value1, int value2) {
    (void)entrySwitch;
    const bool dot = !key.empty() && key.back() == '.';
    if (dot) key.pop_back();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "_c%03d_%d", value1, value2);
    key += suffix;
    if (dot) key += '.';
}

void cSaveData::SetStageFile(const std::string& name, int entrySwitch, int value1, int value2) {
    m_nEntrySwitch = entrySwitch;
    m_nEntryValue1 = value1;
    m_nEntryValue2 = value2;
    m_sStageBase = StageStem(name, &m_bAreaFile);
    m_sStageKey = m_sStageBase;
    if (entrySwitch != 0) AppendEntranceSuffix(m_sStageKey, entrySwitch, value1, value2);
}

void cSaveData::RecordBest(const std::string& base, const std::string& key, int entrySwitch, int value1,
                           int value2, int value) {
    for (cSaveResult& result : m_vBest) {
        if (result.m_strKey != key) continue;
        if (result.m_nScore >= value) return;
        m_nBestTotal += value - result.m_nScore;
        result.m_nScore = value;
        return;
    }
    cSaveResult result = MakeDefaultRecord<cSaveResult>();
    result.m_strStage = base;
    result.m_strKey = key;
    result.m_nWithVariation = entrySwitch;
    result.m_nVarNo = value1;
    result.m_nVarValue = value2;
    result.m_nScore = value;
    m_vBest.push_back(result);
    m_nBestTotal += value;
}

std::int32_t cSaveData::GetBest(const std::string& key) const {
    for (const cSaveResult& result : m_vBest)
        if (result.m_strKey == key) return result.m_nScore;
    return 0;
}

void cSaveData::RecountBestTotal() {
    std::int32_t total = 0;
    for (const cSaveResult& result : m_vBest) {
        bool found = false;
        for (const cEdWorldEvent& event : WorldMap.m_vEvents) {
            for (const cEdWorldEventPage& page : event.m_vPages) {
                if (page.m_nType != cEdWorldEventPage::kWorld) continue;
                if (StageStem(page.m_strStartStage, nullptr) != result.m_strStage) continue;
                found = result.m_nWithVariation != 0
                            ? page.m_bVariation != 0 && page.m_nVariationVar == result.m_nVarNo &&
                                  page.m_nVariationValue == result.m_nVarValue
                            : page.m_bVariation == 0;
                if (found) break;
            }
            if (found) break;
        }
        if (found) total += result.m_nScore;
    }
    m_nBestTotal = total;
}

void cSaveData::KeepStageStart() {
    m_vKeptCommon = m_vCommon;
    m_nKeptLives = m_nLives;
    m_nKeptWorldScore = m_nWorldScore;
}

std::int32_t cSaveData::RestoreStageStart(int retry) {
    if (retry) {
        m_vCommon = m_vKeptCommon;
        m_nWorldScore = m_nKeptWorldScore;
        m_nLives = m_nKeptLives;
        return m_nWorldScore;
    }
    int restore = 1;
    if (StageFromFileFlag.load()) {
        restore = SystemData.m_bTestRestoreVars;
    } else {
        switch (SceneManager.saveMode) {
        case 0: restore = SystemData.m_bStoryRestoreVarsOnMap; break;
        case 1: restore = SystemData.m_bChallengeRestoreVars; break;
        case 2: restore = SystemData.m_bFreeRestoreVars; break;
        default: break;
        }
    }
    if (restore) m_vCommon = m_vKeptCommon;
    m_nWorldScore = m_nKeptWorldScore;
    return m_nWorldScore;
}

void cSaveData::RestoreStockHpSp(int player, std::int32_t& hp, std::int32_t& sp) const {
    if (m_bStockSaved != 1) return;
    const cSaveChara& stock = VectorAt(m_vStock, player);
    if (StockGroupKept(*this, 11)) hp = stock.m_nStockHp;
    if (StockGroupKept(*this, 12)) sp = stock.m_nStockSp;
}

void cSaveData::ForgetStockAfterDeath() {
    for (int g = 0; g < kStockGroups; ++g)
        if (FlagSet(SystemData.m_bbStockReset, g) && static_cast<std::size_t>(g) < m_vStockFlags.size())
            m_vStockFlags[static_cast<std::size_t>(g)] = 0;
}

void cSaveData::NextWorld() {
    ++m_nWorld;
    for (auto& s : m_vSwitches) s = 0;
    if (!m_vSwitches.empty()) m_vSwitches[0] = 1;
    m_nMapX = WorldMap.StartX();
    m_nMapY = WorldMap.StartY();
}

void MoveCursorToEnabled(cSaveData& save, int mode, int steps) {
    if (mode < 0 || static_cast<std::size_t>(mode) >= SystemData.m_vModes.size()) return;
    const std::vector<std::uint8_t>& flags = SystemData.m_vModes[static_cast<std::size_t>(mode)].m_bbRankItems;
    bool any = false;
    for (int t = 0; t < kRankingTables; ++t) any = any || FlagSet(flags, t);
    if (!any) return;
    int& table = save.m_nRankingTable;
    auto forward = [&] { table = table + 1 > kRankingTables - 1 ? 0 : table + 1; };
    auto back = [&] { table = table - 1 < 0 ? kRankingTables - 1 : table - 1; };
    if (steps > 0) {
        for (int i = 0; i < steps; ++i) do forward(); while (!FlagSet(flags, table));
    } else if (steps == 0) {
        while (!FlagSet(flags, table)) forward();
    } else {
        for (int i = 0; i < -steps; ++i) do back(); while (!FlagSet(flags, table));
    }
}

void MoveCursorToEnabled(int mode, int steps) { MoveCursorToEnabled(SaveData, mode, steps); }
