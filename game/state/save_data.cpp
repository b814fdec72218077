#include "game/state/save_data.h"

void cSaveData::ClearRankingTotals() {
    m_nWorldScore = 0;
    m_nTotalTime = 0;
    m_nTotalClearTime = 0;
    m_nTotalHp = 0;
    m_nTotalSp = 0;
}
cSaveData SaveData;
