/*
 * Defines the single option record, its saved fields and defaults, and getters that clamp each
 * stored number into its range without changing the stored value.
 */
#include "game/state/option_data.h"

#include <algorithm>

cOptionData OptionData;

namespace {

// Indexed by step: step 7, the default, gives -150, and step 12 is clamped to 10, which gives 0.
constexpr int kVolumeTable[kVolumeSteps] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

std::int32_t Within(std::int32_t value, std::int32_t last) { return std::clamp<std::int32_t>(value, 0, last); }

}  // namespace

cOptionData::cOptionData() {
    RegisterFields(DataVersion);
    SetDefaults();
}

void cOptionData::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nColourTable);
    AddInt(&m_bBgmOn);
    AddInt(&m_nSeVolume);
    AddInt(&m_nRankingMode);
    AddString(&m_strRankName);
}

void cOptionData::SetDefaults() {
    Reset();
    m_nColourTable = 0;
    m_bBgmOn = 1;
    m_nSeVolume = 7;
    m_nRankingMode = 0;
    m_strRankName = "aaa";
}

std::int32_t cOptionData::ColourTable() const { return Within(m_nColourTable, kColourTables - 1); }

std::int32_t cOptionData::SeVolume() const { return Within(m_nSeVolume, kVolumeSteps - 1); }

std::int32_t cOptionData::RankingMode() const { return Within(m_nRankingMode, kRankingModes - 1); }

int VolumeOfStep(int step) { return kVolumeTable[Within(step, kVolumeSteps - 1)]; }

int LoadOptionData(cOptionData& option, const char* path) {
    cOptionData read;
    if (!read.Load(path)) return 0;
    option = read;
    return 1;
}
