// The game progress of a player. Held here so far: the totals of the cleared
// stages that become the values of a stage's five rankings.
#pragma once

#include <cstdint>

class cSaveData {
public:
    std::int32_t m_nWorldScore = 0;     // score total, the first ranking value
    std::int32_t m_nBestTotal = 0;      // total of the stages' best values
    std::int32_t m_nTotalTime = 0;      // remaining time, seconds
    std::int32_t m_nTotalClearTime = 0; // clear time, hundredths of a second
    std::int32_t m_nTotalHp = 0;
    std::int32_t m_nTotalSp = 0;
    std::int32_t m_nBgm = 0;            // the stage music playing
    std::int32_t m_bBgmLoop = 0;        // its loop value

    // The five ranking totals := 0; the best total is not one of them.
    void ClearRankingTotals();
};

// The live game progress.
extern cSaveData SaveData;
