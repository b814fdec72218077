/*
 * ClearRankingTotals zeroes the world score, total time, total clear time and total HP and SP, but
 * leaves the best total as it was.
 */
#include <gtest/gtest.h>

#include "game/state/save_data.h"

TEST(SaveDataTest, ClearRankingTotalsKeepsTheBestTotal) {
    cSaveData d;
    d.m_nWorldScore = 1;
    d.m_nBestTotal = 2;
    d.m_nTotalTime = 3;
    d.m_nTotalClearTime = 4;
    d.m_nTotalHp = 5;
    d.m_nTotalSp = 6;
    d.ClearRankingTotals();
    EXPECT_EQ(d.m_nWorldScore, 0);
    EXPECT_EQ(d.m_nBestTotal, 2);
    EXPECT_EQ(d.m_nTotalTime, 0);
    EXPECT_EQ(d.m_nTotalClearTime, 0);
    EXPECT_EQ(d.m_nTotalHp, 0);
    EXPECT_EQ(d.m_nTotalSp, 0);
}
