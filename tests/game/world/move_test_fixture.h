// The fixture of the movement command tests: a small stage with an empty
// block grid, characters started on one flow and run frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "game/records/command.h"
#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/command_executors.h"
#include "game/world/move_commands.h"
#include "game/world/world_stage.h"

class BlockStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock& block, int) const override { return block.m_cBlockType == 1; }
    const cObject* FindBlockChara(std::int32_t key) const override { return key == rideKey ? ride : nullptr; }

    const cObject* ride = nullptr;
    std::int32_t rideKey = -1;
};

constexpr double kDiag = 1.41421356;  // 2 / sqrt 2

class MoveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
            s->m_nBlockOrigin = 0;
        }
        stage.m_dMaxSpeed = 16;
        // A grid 32 cells wide and 10 high, all empty.
        stage.m_ScrollX.m_nRowShift = 5;
        blocks.assign(32 * 10, cEdBlock());
        for (cEdBlock& b : blocks) b.m_cBlockType = 0;
        stage.m_pBlocks = &blocks;
        before = SetWorldStage(&stage);
        savedSystem = SystemData;
        savedStage = CurrentStage;
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
        InitCommandExecutors();
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData = savedSystem;
        CurrentStage = savedStage;
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        FlowContext = cFlowContext();
    }

    void SetSubSteps(int n) {
        stage.m_nSubSteps = n;
        stage.m_dSubStepFactor = n;
    }

    void Solid(int col, int row) { blocks[static_cast<std::size_t>(row * 32 + col)].m_cBlockType = 1; }

    // Sets the character up with one flow of the commands, puts it into the
    // cell (col, row) and starts the flow. A walker's body is 16 by 24 and a
    // flyer's 16 by 16, both drawn from the cell: at (3, 2) X is 104.5, Y
    // 72 and the screen centre (112, 80).
    static void Start(cChara& c, cEdChara& e, const std::vector<cEdCmd>& cmds, int col, int row) {
        cEdFlow flow;
        flow.m_vCmd = cmds;
        e.m_vFlow = {flow};
        c.Setup(1, e, nullptr, 0, 0, 0);
        c.SetBlockPosition(col, row);
        c.m_bAirborne = 0;
        c.UpdateScreenRect();
        FlowContext.object = &c;
        c.m_aFlowRun[0].Start();
        FlowContext = cFlowContext();
    }

    // One frame: the sub-steps of stage play for one character.
    void Frame(cChara& c) {
        for (int i = 0; i < stage.SubSteps(); ++i) {
            c.UpdateScreenRect();
            c.Update(0);
            c.MoveX();
            c.MoveY();
        }
        c.UpdateScreenRect();
    }

    static cEdCmd Cmd(int kind, int tenths) {
        cEdCmd cmd;
        cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
        cmd.m_nTime = static_cast<std::int16_t>(tenths);
        cmd.SizeParams();
        if (KindUsesMove(kind)) cmd.NewMove();
        return cmd;
    }

    static cEdChara Entry(int flying, int facingRight) {
        cEdChara e;
        e.m_cFlying = static_cast<std::int8_t>(flying);
        e.m_cFacingRight = static_cast<std::int8_t>(facingRight);
        return e;
    }

    // A second character, standing still, as a target.
    static void PlaceTarget(cChara& t, double x, double y) {
        cEdChara e = Entry(1, 0);
        t.Setup(2, e, nullptr, 0, 0, 0);
        MoveTo(t, x, y);
    }
    static void MoveTo(cChara& t, double x, double y) {
        t.m_dX = x;
        t.m_dY = y;
        t.UpdateScreenRect();
    }

    BlockStage stage;
    std::vector<cEdBlock> blocks;
    cWorldStage* before = nullptr;
    cSystemData savedSystem;
    cStageData savedStage;
    CommandExecutor savedTable[kCommandKinds] = {};
};

