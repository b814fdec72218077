// A small block grid for the collision tests: 16 columns by 12 rows of
// 32-dot cells (row shift 4, 512 by 384 dots), all empty at first, and
// characters of a given body placed on it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace gridtest {

// Solidity: no graphic is no block; the ignored force passes; else the hit
// type.
class GridStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock& block, int force) const override {
        if (block.m_nGraphicNo == 0) return 0;
        if (block.m_cIgnoreForce == force) return 0;
        return block.m_cBlockType;
    }
    cCharaBase* Player() const override { return player; }
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override {
        for (cCharaBase* c : charas) visit(*c);
    }

    cCharaBase* player = nullptr;
    std::vector<cCharaBase*> charas;
};

class GridFixture : public ::testing::Test {
protected:
    static constexpr int kCols = 16;
    static constexpr int kRows = 12;

    void SetUp() override {
        savedSystem = SystemData;
        ClearGrid();
        stage.m_pBlocks = &blocks;
        stage.m_ScrollX.m_nRowShift = 4;
        stage.m_ScrollX.m_nStageSize = stage.m_ScrollX.m_nScrollMax = stage.m_ScrollX.m_nLimitMax = kCols * 32;
        stage.m_ScrollY.m_nStageSize = stage.m_ScrollY.m_nScrollMax = stage.m_ScrollY.m_nLimitMax = kRows * 32;
        stage.m_ScrollX.m_nBlockOrigin = stage.m_ScrollY.m_nBlockOrigin = 0;
        stage.m_dMaxSpeed = 32;
        before = SetWorldStage(&stage);
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData = savedSystem;
        FlowContext = cFlowContext();
    }

    // Every cell empty and the system data as before the test.
    void ClearGrid() {
        blocks.assign(kCols * kRows, cEdBlock());
        SystemData = savedSystem;
    }

    // A block of the hit type at the cell.
    cEdBlock& Put(int col, int row, int type = 1) {
        cEdBlock& b = blocks[static_cast<std::size_t>((row << 4) + col)];
        b.m_nGraphicNo = 1;
        b.m_cBlockType = static_cast<std::int8_t>(type);
        return b;
    }
    static int Cell(int col, int row) { return (row << 4) + col; }

    // A body of w by h at (x, y), force 1, scale 1; flows of the given
    // trigger kinds, none running.
    static void Body(cCharaBase& c, int w, int h, double x, double y, std::vector<int> triggers = {}) {
        std::vector<cEdFlow> flows;
        for (int t : triggers) {
            cEdFlow f;
            f.m_cTrigger = static_cast<std::int8_t>(t);
            flows.push_back(f);
        }
        c.SetupFromEntry(nullptr, 0, 0, 0);
        c.SetupFlows(flows, 0, 0);
        c.m_nControlledBy = 1;
        c.m_Chara.m_cScale = 1;
        c.m_nWidth = c.m_nBaseWidth = w;
        c.m_nHeight = c.m_nBaseHeight = h;
        c.m_nDrawWidth = c.m_nBaseDrawWidth = w;
        c.m_nDrawHeight = c.m_nBaseDrawHeight = h;
        c.m_nBlockProbe = 1;
        c.m_bFlying = 0;
        c.m_bAirborne = 0;
        MoveTo(c, x, y);
    }
    static void MoveTo(cCharaBase& c, double x, double y) {
        c.m_dX = x;
        c.m_dY = y;
        c.OnMovedX();
        c.OnMovedY();
    }
    // "1" for each running flow, "0" for the others.
    static std::string Running(const cCharaBase& c) {
        std::string s;
        for (const cFlowRun& r : c.m_aFlowRun) s += r.m_bRunning ? '1' : '0';
        return s;
    }

    GridStage stage;
    std::vector<cEdBlock> blocks;
    cWorldStage* before = nullptr;
    cSystemData savedSystem;
};

}  // namespace gridtest
