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

// Ranking tables 0 to 4; the cursor wraps between the ends.
constexpr int kRankingTables = 5;

// The stem of a stage file name ending in "."; sets areaFile when the name
// carries the area marker "-1". Empty when it has neither "-1" nor ".".
std::string StageStem(const std::string& name, int* areaFile) {
    if (areaFile) *areaFile = 0;
    // The scan runs from the end, so the last "-1" counts, and only the one character after '-' is
    // checked: "Forest-12.stg" gives "Forest." with areaFile 1, while "Cave.stg" gives "Cave.".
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

// Indices outside the vector count as off, negative ones included through the size_t cast.
bool FlagSet(const std::vector<std::uint8_t>& flags, int g) {
    return static_cast<std::size_t>(g) < flags.size() && flags[static_cast<std::size_t>(g)] != 0;
}

// A group counts only when the system data enables it and this save has stored it.
bool StockGroupKept(const cSaveData& save, int g) {
    return FlagSet(SystemData.m_bbStock, g) && static_cast<std::size_t>(g) < save.m_vStockFlags.size() &&
           save.m_vStockFlags[static_cast<std::size_t>(g)] != 0;
}

}  // namespace

void AppendEntranceSuffix(std::string& key, int entrySwitch, int value1, int value2) {
    (void)entrySwitch;
    // The suffix goes before a trailing dot, which is then put back: "Cave." with 5 and 2 becomes
    // "Cave_c005_2.".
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
    // The key differs from the base only when there is an entry switch, so each entrance variation
    // keeps its own best result under the same stage stem.
    m_sStageKey = m_sStageBase;
    if (entrySwitch != 0) AppendEntranceSuffix(m_sStageKey, entrySwitch, value1, value2);
}

void cSaveData::RecordBest(const std::string& base, const std::string& key, int entrySwitch, int value1,
                           int value2, int value) {
    // An existing key keeps the higher score, and the total grows by the difference: raising 300
    // to 500 adds 200. A lower or equal score changes nothing.
    for (cSaveResult& result : m_vBest) {
        if (result.m_strKey != key) continue;
        if (result.m_nScore >= value) return;
        m_nBestTotal += value - result.m_nScore;
        result.m_nScore = value;
        return;
    }
    // A new key starts from the default record and adds its whole score to the total.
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

// Only results whose stage stem is the start stage of a world-type event page with matching
// variation settings are counted; other results stay in m_vBest but drop out of the total.
void cSaveData::RecountBestTotal() {
    std::int32_t total = 0;
    for (const cSaveResult& result : m_vBest) {
        bool found = false;
        for (const cEdWorldEvent& event : WorldMap.m_vEvents) {
            for (const cEdWorldEventPage& page : event.m_vPages) {
                if (page.m_nType != cEdWorldEventPage::kWorld) continue;
                if (StageStem(page.m_strStartStage, nullptr) != result.m_strStage) continue;
                // A result with a variation needs a page with variation on and the same variable
                // number and value; a result without one needs a page with variation off.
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
    // A retry restores the common variables, world score and lives. Any other restart always
    // restores the world score, restores the common variables only when the system data allows it,
    // and leaves lives as they are.
    if (retry) {
        m_vCommon = m_vKeptCommon;
        m_nWorldScore = m_nKeptWorldScore;
        m_nLives = m_nKeptLives;
        return m_nWorldScore;
    }
    int restore = 1;
    // Test play from a file uses its own setting; otherwise the save mode picks the setting, and
    // an unknown mode restores.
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

namespace {

// Copies the definition members of one stock group (0-10, 13-21).
void CopyStockGroup(int g, const cEdChara& from, cEdChara& to) {
    // Groups 11, 12 and 22 to 24 are not definition members, so the callers handle them.
    switch (g) {
        case 0:
            to.m_cGraphicSrc = from.m_cGraphicSrc;
            to.m_nGraphicNo = from.m_nGraphicNo;
            to.m_nGraphicOffset = from.m_nGraphicOffset;
            break;
        case 1: to.m_nAnimeSet = from.m_nAnimeSet; break;
        case 2: to.m_cDepth = from.m_cDepth; break;
        case 3: to.m_cTransparent = from.m_cTransparent; break;
        case 4:
            to.m_nStartEffect = from.m_nStartEffect;
            to.m_cStartEffectMode = from.m_cStartEffectMode;
            to.m_cStartEffectLoop = from.m_cStartEffectLoop;
            break;
        case 5: to.m_cFixedFacing = from.m_cFixedFacing; break;
        case 6: to.m_cFlying = from.m_cFlying; break;
        case 7: to.m_cInvincible = from.m_cInvincible; break;
        case 8: to.m_cScale = from.m_cScale; break;
        case 9: to.m_cScrollSync = from.m_cScrollSync; break;
        case 10:
            to.m_cSightShape = from.m_cSightShape;
            to.m_cSightRange = from.m_cSightRange;
            break;
        case 13: to.m_nHP = from.m_nHP; break;
        case 14: to.m_nSP = from.m_nSP; break;
        case 15: to.m_cBodyHitArea = from.m_cBodyHitArea; break;
        case 16: to.m_nBodyPower = from.m_nBodyPower; break;
        case 17: to.m_cBodyImpact = from.m_cBodyImpact; break;
        case 18: to.m_nDefence = from.m_nDefence; break;
        case 19: to.m_cImpactResist = from.m_cImpactResist; break;
        case 20: to.m_nStopping = from.m_nStopping; break;
        case 21: to.m_vFlow = from.m_vFlow; break;
        default: break;
    }
}

}  // namespace

void cSaveData::StoreStock(int player, const cEdChara& definition, std::int32_t hp, std::int32_t sp,
                           std::int16_t effect, std::int8_t effectValue, std::int8_t effectFlag, std::int32_t time,
                           std::int32_t lives, std::int32_t bgm) {
    m_bStockSaved = 1;
    cSaveChara& stock = VectorAt(m_vStock, player);
    // The flag vector only grows, to kStockGroups entries, so every group index below that can be
    // written.
    if (m_vStockFlags.size() < static_cast<std::size_t>(kStockGroups)) m_vStockFlags.resize(kStockGroups, 0);
    for (int g = 0; g < kStockGroups; ++g) {
        // Only groups the system data enables are stored and flagged. Group 4 takes the start
        // effect passed in rather than the definition's, and groups 11, 12 and 22 to 24 store the
        // passed values.
        if (!FlagSet(SystemData.m_bbStock, g)) continue;
        switch (g) {
            case 4:
                stock.m_StockChara.m_nStartEffect = effect;
                stock.m_StockChara.m_cStartEffectMode = effectValue;
                stock.m_StockChara.m_cStartEffectLoop = effectFlag;
                break;
            case 11: stock.m_nStockHp = hp; break;
            case 12: stock.m_nStockSp = sp; break;
            case 22: stock.m_nStockTime = time; break;
            case 23: stock.m_nStockLives = lives; break;
            case 24: stock.m_nStockBgm = bgm; break;
            default: CopyStockGroup(g, definition, stock.m_StockChara); break;
        }
        m_vStockFlags[static_cast<std::size_t>(g)] = 1;
    }
}

void cSaveData::RestoreStock(int player, cEdChara& definition, std::int32_t* time, std::int32_t* bgm) {
    if (m_bStockSaved == 0) return;
    const cSaveChara& stock = VectorAt(m_vStock, player);
    for (int g = 0; g < kStockGroups; ++g) {
        // A group is restored only when it is enabled and was stored, so groups cleared by
        // ForgetStockAfterDeath keep the definition's values.
        if (!StockGroupKept(*this, g)) continue;
        switch (g) {
            case 11:
            // HP and SP are restored separately, through RestoreStockHpSp.
            case 12: break;
            case 22:
                if (time) *time = stock.m_nStockTime;
                break;
            // Lives go straight into the save; time and music are written only when a pointer is
            // given.
            case 23: m_nLives = stock.m_nStockLives; break;
            case 24:
                if (bgm) *bgm = stock.m_nStockBgm;
                break;
            default:
                CopyStockGroup(g, stock.m_StockChara, definition);
                if (g == 0 && definition.m_nGraphicNo == 0) definition.m_nGraphicNo = 1;
                break;
        }
    }
}

void cSaveData::RestoreStockHpSp(int player, std::int32_t& hp, std::int32_t& sp) const {
    // hp and sp stay as passed unless the stock was saved and their group is kept.
    if (m_bStockSaved != 1) return;
    const cSaveChara& stock = VectorAt(m_vStock, player);
    if (StockGroupKept(*this, 11)) hp = stock.m_nStockHp;
    if (StockGroupKept(*this, 12)) sp = stock.m_nStockSp;
}

void cSaveData::ForgetStockAfterDeath() {
    // Only the kept flags are cleared; the stored values remain but are no longer restored.
    for (int g = 0; g < kStockGroups; ++g)
        if (FlagSet(SystemData.m_bbStockReset, g) && static_cast<std::size_t>(g) < m_vStockFlags.size())
            m_vStockFlags[static_cast<std::size_t>(g)] = 0;
}

void cSaveData::NextWorld() {
    ++m_nWorld;
    // All switches are cleared and then switch 0 is turned on; the map position goes to the world
    // map's start.
    for (auto& s : m_vSwitches) s = 0;
    if (!m_vSwitches.empty()) m_vSwitches[0] = 1;
    m_nMapX = WorldMap.StartX();
    m_nMapY = WorldMap.StartY();
}

void MoveCursorToEnabled(cSaveData& save, int mode, int steps) {
    if (mode < 0 || static_cast<std::size_t>(mode) >= SystemData.m_vModes.size()) return;
    const std::vector<std::uint8_t>& flags = SystemData.m_vModes[static_cast<std::size_t>(mode)].m_bbRankItems;
    bool any = false;
    // With no enabled table, the do-while loops below would never end, so the cursor is left
    // alone.
    for (int t = 0; t < kRankingTables; ++t) any = any || FlagSet(flags, t);
    if (!any) return;
    int& table = save.m_nRankingTable;
    auto forward = [&] { table = table + 1 > kRankingTables - 1 ? 0 : table + 1; };
    auto back = [&] { table = table - 1 < 0 ? kRankingTables - 1 : table - 1; };
    // Each positive step moves to the next enabled table and wraps: with tables 0 and 2 enabled
    // and the cursor on 0, one step passes 1 and lands on 2, and the next passes 3 and 4 and lands
    // on 0. Steps of 0 move to the first enabled table at or after the cursor; negative steps go
    // back the same way.
    if (steps > 0) {
        for (int i = 0; i < steps; ++i) do forward(); while (!FlagSet(flags, table));
    } else if (steps == 0) {
        while (!FlagSet(flags, table)) forward();
    } else {
        for (int i = 0; i < -steps; ++i) do back(); while (!FlagSet(flags, table));
    }
}

void MoveCursorToEnabled(int mode, int steps) { MoveCursorToEnabled(SaveData, mode, steps); }
