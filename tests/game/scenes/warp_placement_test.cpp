// Warps in stage play: a place inside a solid block or a block character is
// refused and the character stays where it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/records/command.h"
#include "game/world/action_commands.h"
#include "game/world/command_executors.h"
#include "game/world/flow_run.h"
#include "small_stage_fixture.h"

using namespace stage_test;

namespace {

// A warp command (flow kind 20, item kind 5) that moves by whole blocks,
// relative to the character.
cEdCmd RelativeWarp(int kind, int dx, int dy) {
    cEdCmd cmd;
    cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
    cmd.m_cSoundOnScreen = 0;
    cmd.SizeParams();
    cmd.NewMove();
    cEdMove& m = *cmd.m_pMove;
    m.m_cDirMode = 5;
    m.m_nTargetX = static_cast<std::int16_t>(dx);
    m.m_nTargetY = static_cast<std::int16_t>(dy);
    m.m_cUseTargetX = 1;
    m.m_cUseTargetY = 1;
    m.m_cTargetUnit = 0;
    m.m_cTargetCoord = 0;
    return cmd;
}

class WarpPlacementTest : public SmallStageTest {
protected:
    void SetUp() override {
        SmallStageTest::SetUp();
        if (HasFatalFailure()) return;
        InitCommandExecutors();
    }
    // Runs one warp path on the player: by blocks (dx, dy); the code
    // command moves along one axis only.
    void Warp(int path, int dx, int dy) {
        cPlayer& p = Player();
        switch (path) {
            case 0: {  // the flow command "ワープ"
                const cEdCmd cmd = RelativeWarp(20, dx, dy);
                cCmdRun run;
                run.m_lpCmd = &cmd;
                CommandExecutorTable[20](p, run);
                break;
            }
            case 1: {  // the item command "ワープ"
                std::vector<cEdCmd> list{RelativeWarp(5, dx, dy)};
                p.RunItemCommands(list);
                break;
            }
            default: {  // a position write of the code command
                cEdCmd cmd;
                cmd.m_cCmdKind = 37;
                cmd.SizeParams();
                cmd.m_sText = dx != 0 ? "x_rel = " + std::to_string(dx * 32) : "y_rel = " + std::to_string(dy * 32);
                DoRunCode(p, cmd);
                break;
            }
        }
    }
};

TEST_F(WarpPlacementTest, AWarpIntoAWallIsUndoneOnEveryPath) {
    // The player stands on the ground (rows 13 and 14) in cell (2, 12);
    // a solid block hangs three cells above it.
    const int col = 2 + scene->m_ScrollX.m_nBlockOrigin;
    const int row = 9 + scene->m_ScrollY.m_nBlockOrigin;
    GridCell(col, row) = Block(3, 1);
    struct Case {
        int dx, dy;    // blocks
        double mx, my;  // how far the player moved, in dots
    };
    const double x0 = Player().m_dX, y0 = Player().m_dY;
    const Case cases[] = {
        {0, 1, 0, 0},    // into the ground: stays
        {0, -3, 0, 0},   // into the hanging block: stays
        {0, -2, 0, -64},  // under it: moves
        {3, 0, 96, 0},   // along the ground: moves
    };
    for (int path = 0; path < 3; ++path) {
        for (const Case& k : cases) {
            cPlayer& p = Player();
            p.m_dX = x0;
            p.m_dY = y0;
            p.OnMovedX();
            p.OnMovedY();
            p.UpdateScreenRect();
            Warp(path, k.dx, k.dy);
            EXPECT_EQ(p.m_dX - x0, k.mx) << "path " << path << " by " << k.dx << "," << k.dy;
            EXPECT_EQ(p.m_dY - y0, k.my) << "path " << path << " by " << k.dx << "," << k.dy;
        }
    }
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(WarpPlacementTest, ABlockCharacterInTheWayUndoesTheWarp) {
    // A block character standing two blocks right of the player.
    cEdChara wall = Chara(1, 1);
    wall.m_cBlock = 1;
    CurrentStage.m_vChara.Set(Cell(CurrentStage, 4, 12), wall);
    LoadedStage = CurrentStage;
    scene.reset();
    scene = std::make_unique<cStageScene>();
    scene->SetupStage(1, 1);
    InitCommandExecutors();
    for (cChara& c : scene->m_lCharas) c.m_bActive = 1;
    cPlayer& p = Player();
    p.UpdateScreenRect();
    const double x0 = p.m_dX;
    Warp(0, 2, 0);
    EXPECT_EQ(p.m_dX, x0);
    Warp(0, 4, 0);
    EXPECT_EQ(p.m_dX, x0 + 128);
}

}  // namespace
