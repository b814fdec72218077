/*
 * Exercises the progress part of the save record. It splits a stage file name into base, key and
 * area flag, keeps best scores and their total, and snapshots state at stage start to restore on
 * retry or miss. It also covers the stock of player state carried to the next stage, the move to
 * the next world and the ranking-table cursor. The fixture copies SystemData, WorldMap,
 * SceneManager.saveMode and StageFromFileFlag in SetUp and writes them back in TearDown, so tests
 * may change these globals freely. d_ starts each test reset with no stages.
 */
#include <gtest/gtest.h>

#include "game/records/world_map.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_ = SystemData;
        map_ = WorldMap;
        saveMode_ = SceneManager.saveMode;
        fromFile_ = StageFromFileFlag.load();
        d_.Reset(0);
    }
    void TearDown() override {
        SystemData = system_;
        WorldMap = map_;
        SceneManager.saveMode = saveMode_;
        StageFromFileFlag = fromFile_;
    }
    cSystemData system_;
    cWorldMapData map_;
    int saveMode_ = 0;
    int fromFile_ = 0;
    cSaveData d_;
};

TEST_F(ProgressTest, SetStageFileGivesBaseKeyAndAreaFlag) {
    // The extension goes and the base keeps its dot. A -digits ending before the extension is cut
    // off and sets the area flag. With the switch on, the key adds _c, the first value padded to
    // three digits (1234 stays as is), an underscore and the second value, even when there is no
    // base. a.b-2.x keeps its -2 and gets no area flag.
    struct Case {
        const char* name;
        int sw, v1, v2;
        const char *base, *key;
        int area;
    } cases[] = {
        {"w1-1.x", 0, 0, 0, "w1.", "w1.", 1},
        {"w1.x", 0, 0, 0, "w1.", "w1.", 0},
        {"w1-12.x", 0, 0, 0, "w1.", "w1.", 1},
        {"stage03-1.x", 1, 5, 2, "stage03.", "stage03_c005_2.", 1},
        {"stage03.x", 1, 1234, -1, "stage03.", "stage03_c1234_-1.", 0},
        {"a.b-2.x", 0, 0, 0, "a.b-2.", "a.b-2.", 0},
        {"noext", 1, 5, 2, "", "_c005_2", 0},
        {"", 0, 0, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        // Set to 7 first, so every row proves SetStageFile writes the flag instead of leaving it.
        d_.m_bAreaFile = 7;
        d_.SetStageFile(c.name, c.sw, c.v1, c.v2);
        EXPECT_EQ(d_.m_sStageBase, c.base) << c.name;
        EXPECT_EQ(d_.m_sStageKey, c.key) << c.name;
        EXPECT_EQ(d_.m_bAreaFile, c.area) << c.name;
        EXPECT_EQ(d_.m_nEntrySwitch, c.sw);
        EXPECT_EQ(d_.m_nEntryValue1, c.v1);
        EXPECT_EQ(d_.m_nEntryValue2, c.v2);
    }
}

TEST_F(ProgressTest, RecordBestKeepsTheHigherValueAndTheTotal) {
    struct Case {
        int first, second, best, total;
    } cases[] = {{500, 300, 500, 500}, {300, 500, 500, 500}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        cSaveData d;
        d.Reset(0);
        d.m_nBestTotal = 10;
        // Both calls use the same key, so the second one updates the entry instead of adding
        // another.
        d.RecordBest("w1.", "w1.", 0, 0, 0, c.first);
        d.RecordBest("w1.", "w1.", 0, 0, 0, c.second);
        ASSERT_EQ(d.m_vBest.size(), 1u);
        EXPECT_EQ(d.GetBest("w1."), c.best);
        // Whichever order the scores come in, the total grows only by the best: 10 + 500 = 510,
        // and a score of 0 adds nothing.
        EXPECT_EQ(d.m_nBestTotal, 10 + c.total);
    }
    // The entry is filed under the base w1. with its variation, but GetBest looks it up by key, so
    // asking for w1. alone finds nothing and gives 0.
    d_.RecordBest("w1.", "w1_c005_2.", 1, 5, 2, 40);
    EXPECT_EQ(d_.GetBest("w1."), 0);
    EXPECT_EQ(d_.GetBest("w1_c005_2."), 40);
    EXPECT_EQ(d_.m_vBest[0].m_strStage, "w1.");
    EXPECT_EQ(d_.m_vBest[0].m_nWithVariation, 1);
    EXPECT_EQ(d_.m_vBest[0].m_nVarNo, 5);
    EXPECT_EQ(d_.m_vBest[0].m_nVarValue, 2);
}

TEST_F(ProgressTest, RecountBestTotalCountsEntrancesStillOnTheMap) {
    cEdWorldEvent event;
    cEdWorldEventPage plain;
    plain.m_strStartStage = "w1-1.x";
    cEdWorldEventPage varied;
    varied.m_strStartStage = "w2.x";
    varied.m_bVariation = 1;
    varied.m_nVariationVar = 5;
    varied.m_nVariationValue = 2;
    cEdWorldEventPage road;
    road.m_nType = cEdWorldEventPage::kRoad;
    road.m_strStartStage = "w4.x";
    event.m_vPages = {plain, varied, road};
    WorldMap.m_vEvents = {event};
    d_.RecordBest("w1.", "w1.", 0, 0, 0, 100);
    d_.RecordBest("w2.", "w2_c005_2.", 1, 5, 2, 200);
    d_.RecordBest("w2.", "w2_c005_3.", 1, 5, 3, 400);
    d_.RecordBest("w1.", "w1_c005_2.", 1, 5, 2, 1000);
    d_.RecordBest("w3.", "w3.", 0, 0, 0, 800);
    d_.RecordBest("w4.", "w4.", 0, 0, 0, 1600);
    // Only records whose entrance is still on the map count: w1. plain (100) and w2. with variable
    // 5 at 2 (200) make 300. The w2 value-3 record, w1's varied record, w3 with no event page and
    // w4, whose page is a road, are left out.
    d_.RecountBestTotal();
    EXPECT_EQ(d_.m_nBestTotal, 300);
}

TEST_F(ProgressTest, StageStartSnapshotRestores) {
    SceneManager.saveMode = 0;
    StageFromFileFlag = 0;
    // KeepStageStart snapshots lives, world score and common values. RestoreStageStart always puts
    // back the world score and returns it. With retry 1 it also restores lives and common values;
    // with retry 0 in mode 0 only the story setting brings the common values back, and lives stay
    // 2.
    struct Case {
        int retry, storySetting;
        std::int32_t lives, common0;
    } cases[] = {{1, 0, 3, 11}, {0, 0, 2, 99}, {0, 1, 2, 11}};
    for (const Case& c : cases) {
        SystemData.m_bStoryRestoreVarsOnMap = c.storySetting;
        cSaveData d;
        d.Reset(0);
        d.m_nLives = 3;
        d.m_nWorldScore = 1000;
        d.m_vCommon[0] = 11;
        d.KeepStageStart();
        EXPECT_EQ(d.m_nKeptLives, 3);
        EXPECT_EQ(d.m_nKeptWorldScore, 1000);
        d.m_nLives = 2;
        d.m_nWorldScore = 1500;
        d.m_vCommon[0] = 99;
        EXPECT_EQ(d.RestoreStageStart(c.retry), 1000);
        EXPECT_EQ(d.m_nWorldScore, 1000);
        EXPECT_EQ(d.m_nLives, c.lives) << c.retry << c.storySetting;
        EXPECT_EQ(d.m_vCommon[0], c.common0) << c.retry << c.storySetting;
        // Restoring does not shrink or grow the common list, which stays at Reset's 1001 entries.
        EXPECT_EQ(d.m_vCommon.size(), 1001u);
    }
}

TEST_F(ProgressTest, MissRestoresCommonByTheModeSetting) {
    SystemData.m_bStoryRestoreVarsOnMap = 0;
    SystemData.m_bChallengeRestoreVars = 1;
    SystemData.m_bFreeRestoreVars = 0;
    SystemData.m_bTestRestoreVars = 1;
    struct Case {
        int saveMode, fromFile;
        std::int32_t common0;
    } cases[] = {{0, 0, 99}, {1, 0, 11}, {2, 0, 99}, {5, 0, 11}, {2, 1, 11}};
    // Under these settings, modes 0 and 2 with the file flag clear keep the changed 99. Mode 1,
    // mode 5 and mode 2 with StageFromFileFlag set put 11 back.
    for (const Case& c : cases) {
        SceneManager.saveMode = c.saveMode;
        StageFromFileFlag = c.fromFile;
        d_.m_vCommon[0] = 11;
        d_.KeepStageStart();
        d_.m_vCommon[0] = 99;
        d_.RestoreStageStart(0);
        EXPECT_EQ(d_.m_vCommon[0], c.common0) << c.saveMode << "," << c.fromFile;
    }
}

TEST_F(ProgressTest, StockHpSpAndForgetAfterDeath) {
    SystemData.m_bbStock.assign(25, 0);
    SystemData.m_bbStock[11] = 1;
    SystemData.m_bbStock[12] = 1;
    SystemData.m_bbStockReset.assign(25, 0);
    SystemData.m_bbStockReset[12] = 1;
    SystemData.m_bbStockReset[3] = 1;
    d_.m_vStock[0].m_nStockHp = 30;
    d_.m_vStock[0].m_nStockSp = 40;
    d_.m_vStockFlags.assign(25, 1);

    std::int32_t hp = 1, sp = 2;
    // m_bStockSaved is still 0 from Reset, so neither value is replaced.
    d_.RestoreStockHpSp(0, hp, sp);  // nothing stored yet
    EXPECT_EQ(hp, 1);
    EXPECT_EQ(sp, 2);

    d_.m_bStockSaved = 1;
    // Clears the stock flag of each group marked in m_bbStockReset, here 3 and 12, and leaves the
    // other flags as they were.
    d_.ForgetStockAfterDeath();
    std::vector<std::int32_t> flags(25, 1);
    flags[12] = 0;
    flags[3] = 0;
    EXPECT_EQ(d_.m_vStockFlags, flags);
    // Group 11 is still selected and flagged, so hp becomes 30. Group 12 lost its flag, so sp
    // stays 2.
    d_.RestoreStockHpSp(0, hp, sp);
    EXPECT_EQ(hp, 30);
    EXPECT_EQ(sp, 2);
}

TEST_F(ProgressTest, StockStoresSelectedGroupsAndRestoresThemAtTheNextStage) {
    // Selected: graphic (0), effect (4), flying (6), max HP (13), flows (21),
    // HP (11), time (22), lives (23); not selected: Z (2), music (24).
    SystemData.m_bbStock.assign(25, 0);
    for (int g : {0, 4, 6, 11, 13, 21, 22, 23}) SystemData.m_bbStock[static_cast<std::size_t>(g)] = 1;
    cEdChara played;
    played.m_nGraphicNo = 0;
    played.m_nGraphicOffset = 7;
    played.m_cDepth = 5;
    played.m_cFlying = 1;
    played.m_nHP = 250;
    played.m_vFlow.resize(2);
    played.m_vFlow[1].m_sMemo = "kept";
    // The checks below read these back as HP 120, start effect 12 with mode 2 and loop 0, time 345
    // and lives 4.
    d_.StoreStock(0, played, 120, 9, 12, 2, 0, 345, 4, 8);
    EXPECT_EQ(d_.m_bStockSaved, 1);
    std::vector<std::int32_t> flags(25, 0);
    for (int g : {0, 4, 6, 11, 13, 21, 22, 23}) flags[static_cast<std::size_t>(g)] = 1;
    // After storing, the flags are set for exactly the selected groups.
    EXPECT_EQ(d_.m_vStockFlags, flags);

    cEdChara next;
    next.m_nGraphicNo = 3;
    next.m_cDepth = 2;
    next.m_nHP = 10;
    d_.m_nLives = 9;
    std::int32_t time = 60, bgm = 3;
    // Time is replaced because group 22 is selected; bgm is not, because group 24 is not.
    d_.RestoreStock(0, next, &time, &bgm);
    EXPECT_EQ(next.m_nGraphicNo, 1);  // a stocked graphic number 0 comes back as 1
    EXPECT_EQ(next.m_nGraphicOffset, 7);
    EXPECT_EQ(next.m_cDepth, 2);      // Z not selected
    EXPECT_EQ(next.m_cFlying, 1);
    EXPECT_EQ(next.m_nHP, 250);
    EXPECT_EQ(next.m_nStartEffect, 12);
    EXPECT_EQ(next.m_cStartEffectMode, 2);
    EXPECT_EQ(next.m_cStartEffectLoop, 0);
    ASSERT_EQ(next.m_vFlow.size(), 2u);
    EXPECT_EQ(next.m_vFlow[1].m_sMemo, "kept");
    EXPECT_EQ(time, 345);
    EXPECT_EQ(bgm, 3);                // music not selected
    EXPECT_EQ(d_.m_nLives, 4);        // fewer lives than before, as stocked

    std::int32_t hp = 1, sp = 2;
    d_.RestoreStockHpSp(0, hp, sp);
    // The HP given to StoreStock comes back; sp stays 2 because group 12 is not selected.
    EXPECT_EQ(hp, 120);
    EXPECT_EQ(sp, 2);

    // A group forgotten after a death is not restored.
    SystemData.m_bbStockReset.assign(25, 0);
    SystemData.m_bbStockReset[6] = 1;
    d_.ForgetStockAfterDeath();
    cEdChara again;
    d_.RestoreStock(0, again);
    // With group 6 forgotten, a fresh character keeps flying 0, while HP, whose group is still
    // flagged, is restored.
    EXPECT_EQ(again.m_cFlying, 0);
    EXPECT_EQ(again.m_nHP, 250);
}

TEST_F(ProgressTest, NextWorldClearsSwitchesAndGoesToTheStart) {
    WorldMap.SetSize(20, 20);
    WorldMap.m_nStartX = 7;
    WorldMap.m_nStartY = 3;
    d_.m_nWorld = 2;
    d_.m_vSwitches[0] = 0;
    d_.m_vSwitches[5] = 1;
    d_.m_nMapX = 12;
    d_.m_nMapY = 13;
    // Adds one to the world, clears every switch except switch 0, which becomes 1, and moves the
    // map position to the map's start.
    d_.NextWorld();
    EXPECT_EQ(d_.m_nWorld, 3);
    std::vector<std::int32_t> switches(1000, 0);
    switches[0] = 1;
    EXPECT_EQ(d_.m_vSwitches, switches);
    EXPECT_EQ(d_.m_nMapX, 7);
    EXPECT_EQ(d_.m_nMapY, 3);
}

TEST_F(ProgressTest, RankingCursorStepsOverShownTables) {
    // Only mode 1 gets shown tables, 0 and 3. Mode 0 has none, and mode 7 is outside the three
    // modes, so in both the cursor stays put.
    SystemData.m_vModes.assign(3, cSysModeFlags());
    SystemData.m_vModes[1].m_bbRankItems = {1, 0, 0, 1, 0};
    struct Case {
        int mode, from, steps, to;
    } cases[] = {
        {1, 0, 1, 3}, {1, 3, 1, 0}, {1, 0, -1, 3}, {1, 3, -1, 0}, {1, 1, 0, 3},
        {1, 3, 0, 3}, {1, 0, 2, 0}, {1, 4, -2, 0}, {0, 2, 1, 2}, {7, 2, 1, 2},
    };
    // Each step moves to the next shown table and wraps both ways, so 2 steps from 0 come back to
    // 0. Zero steps move a cursor on a hidden table forward to a shown one, as 1 goes to 3.
    for (const Case& c : cases) {
        d_.m_nRankingTable = c.from;
        MoveCursorToEnabled(d_, c.mode, c.steps);
        EXPECT_EQ(d_.m_nRankingTable, c.to) << c.mode << " " << c.from << " " << c.steps;
    }
}

}  // namespace
