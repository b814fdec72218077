// The player's settings: 8-bit colour table, music on or off, sound-effect
// volume step, how cleared stages enter the rankings and the fixed ranking
// name. One object for the whole run, kept in user_data\Option.dat.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/save_record.h"

constexpr std::int32_t kColourTables = 24;     // 0..23
constexpr std::int32_t kVolumeSteps = 11;      // 0..10
constexpr std::int32_t kRankingModes = 4;      // 0..3

class cOptionData : public cSaveRecord {
public:
    std::int32_t m_nColourTable = 0;
    std::int32_t m_bBgmOn = 1;
    std::int32_t m_nSeVolume = 7;
    // 0 manual with name entry, 1 manual with the fixed name, 2 automatic
    // with name entry, 3 automatic with the fixed name.
    std::int32_t m_nRankingMode = 0;
    std::string m_strRankName = "aaa";

    cOptionData();
    void RegisterFields(std::uint32_t version) override;
    void SetDefaults();

    // The values as they are used: the stored numbers brought into their
    // ranges. The numbers themselves stay as read, so a file written back
    // is the file read.
    std::int32_t ColourTable() const;
    bool BgmOn() const { return m_bBgmOn != 0; }
    std::int32_t SeVolume() const;
    std::int32_t RankingMode() const;
};

// The attenuation in 1/100 dB of a volume step; steps outside 0..10 take
// the nearest end.
int VolumeOfStep(int step);

// Reads Option.dat into option; a missing or damaged file leaves it as it
// was. 1 when the file was read.
int LoadOptionData(cOptionData& option, const char* path);

extern cOptionData OptionData;
