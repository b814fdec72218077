// A small stage for the status and code tests: the acting character, a
// target in slot 1, a player, the progress variables and a warp worker that
// records the warps asked for. Every global it changes is put back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/records/command.h"
#include "game/records/command_parts.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/status_ops.h"
#include "game/world/world_stage.h"

// Stage double for the status tests. No block is ever solid. Player() returns whatever the fixture
// stored in player. Each BuildSightMask call only increments sightMasks, so a test can see whether
// a sight change rebuilt the mask.
class StatusTestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    cCharaBase* Player() const override { return player; }
    void BuildSightMask() override { ++sightMasks; }

    // Not owned; SetUp points it at the fixture's pl.
    cCharaBase* player = nullptr;
    int sightMasks = 0;
};

// One warp that a coordinate write asked for.
struct RecordedWarp {
    // Only the address is kept, to compare with the character the test expects to move.
    const cCharaBase* chara = nullptr;
    MoveFields move;
    int fromStatus = 0;
};

class StatusFixture : public ::testing::Test {
protected:
    // Every global is saved before it is overwritten. The stage is installed before the characters
    // are set up, so anything Setup or SetTarget reads from the world sees this stage.
    void SetUp() override {
        StopFlag = 0;
        savedCommon = SaveData.m_vCommon;
        savedLives = SaveData.m_nLives;
        savedScore = SaveData.m_nScore;
        savedSystem = {SystemData.m_bCompat818, SystemData.m_bCompat890a, SystemData.m_bCompat890b,
                       SystemData.m_bCompat751};
        // The compatibility flags start cleared, so each test runs under the current rules unless
        // a row turns one on.
        SystemData.m_bCompat818 = SystemData.m_bCompat890a = SystemData.m_bCompat890b = 0;
        SystemData.m_bCompat751 = 0;
        SaveData.m_vCommon.assign(kCommonCount, 0);
        SaveData.m_nLives = 3;
        SaveData.m_nScore = 0;
        savedWarp = WarpWorker;
        warps.clear();
        // The worker moves nothing. It records the character, a copy of the command's move fields
        // (default fields when the command has none) and the status it came from, then reports 1.
        WarpWorker = [](cCharaBase& chara, const cEdCmd& cmd, int fromStatus) {
            warps.push_back({&chara, cmd.m_pMove ? static_cast<MoveFields>(*cmd.m_pMove) : MoveFields{}, fromStatus});
            return 1;
        };
        // 1000 stage variables, so indexes such as 7 and 9 used by the tests are in range.
        stage.m_vStageVars.assign(1000, 0);
        stage.m_nTime = 300;
        stage.player = &pl;
        stage.m_ScrollX.m_dPos = 1000.7;
        stage.m_ScrollX.m_nBlockOrigin = 10;
        stage.m_ScrollY.m_dPos = 200.2;
        stage.m_ScrollY.m_nBlockOrigin = 10;
        // SetWorldStage returns the previous stage, which TearDown puts back.
        before = SetWorldStage(&stage);

        Setup(me, 100, 60, 1);
        Setup(tg, 200, 100, 1);
        Setup(pl, 320, 240, 0);
        // The status tests address slot 0 of me as object 1.
        me.SetTarget(0, &tg);
    }

    void TearDown() override {
        SetWorldStage(before);
        WarpWorker = savedWarp;
        SaveData.m_vCommon = savedCommon;
        SaveData.m_nLives = savedLives;
        SaveData.m_nScore = savedScore;
        SystemData.m_bCompat818 = savedSystem[0];
        SystemData.m_bCompat890a = savedSystem[1];
        SystemData.m_bCompat890b = savedSystem[2];
        SystemData.m_bCompat751 = savedSystem[3];
        // A bad index reported anywhere in the test fails it here. The flag is then cleared so it
        // cannot leak into the next test.
        EXPECT_EQ(StopFlag.load(), 0) << "a bad index was reported";
        StopFlag = 0;
    }

    // A 32 by 48 character drawn with its top-left corner at (left, top):
    // HP 50 of 100, SP 5 of 10.
    static void Setup(cCharaBase& c, int left, int top, int controlledBy) {
        // A default entry is used each time, so no field carries over when a row sets up the same
        // character again.
        const cEdChara fresh;
        c.SetupFromEntry(&fresh, 0, 0, 0);
        c.m_bFlying = 0;
        c.m_rcScreen[0] = left;
        c.m_rcScreen[1] = top;
        // The rectangle is inclusive: left + 31 and top + 47 span 32 by 48 pixels, matching the
        // draw size.
        c.m_rcScreen[2] = left + 31;
        c.m_rcScreen[3] = top + 47;
        c.m_nDrawWidth = 32;
        c.m_nDrawHeight = 48;
        c.m_nControlledBy = controlledBy;
        // The maxima (100, 10) differ from the current values (50, 5), so a percent of maximum and
        // a percent of current give different results.
        c.m_Chara.m_nHP = 100;
        c.m_Chara.m_nSP = 10;
        c.m_nHp = 50;
        c.m_nSp = 5;
    }

    // A status command with the parameters given as (position, value).
    static cEdCmd StatusCmd(std::initializer_list<std::pair<int, int>> params) {
        // Twenty-two parameters, so every position of the tests' parameter enum is addressable;
        // positions not listed stay 0.
        cEdCmd cmd;
        cmd.m_cCmdKind = 22;
        cmd.m_vnParam.assign(22, 0);
        for (const auto& [pos, value] : params) cmd.m_vnParam[static_cast<std::size_t>(pos)] = value;
        return cmd;
    }

public:
    // Static because the worker lambda has no captures and cannot reach a fixture member
    // otherwise.
    static inline std::vector<RecordedWarp> warps;

    StatusTestStage stage;
    cWorldStage* before = nullptr;
    cChara me;
    cChara tg;
    cPlayer pl;

private:
    std::vector<std::int32_t> savedCommon;
    std::int32_t savedLives = 0;
    std::int32_t savedScore = 0;
    std::vector<std::int32_t> savedSystem;
    // The worker installed before SetUp, put back by TearDown.
    WarpWorkerFn savedWarp = nullptr;
};
