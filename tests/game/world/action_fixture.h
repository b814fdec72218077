// The fixture of the action command tests: a stage with a block grid and a
// list of characters, each character started on one flow of commands and
// run sub-step by sub-step as stage play runs it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "game/records/command.h"
#include "game/records/database.h"
#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/state/scene_manager.h"
#include "game/world/action_commands.h"
#include "game/world/chara.h"
#include "game/world/command_executors.h"
#include "game/world/shot.h"
#include "game/world/status_ops.h"
#include "game/world/world_stage.h"

namespace actiontest {

// One summon call as ActionStage records it: kind is 13 for a block, 14 for a character and 15 for
// an item, plus the position passed. The defaulted == lets tests compare whole vectors of them.
struct Summoned {
    int kind, x, y;
    bool operator==(const Summoned&) const = default;
};

// One RunOverlay call: the overlay mode and frames, how many message windows were open, and the
// kind and frames of the last window. Both of those are -1 when no window was open.
struct Overlay {
    int mode, frames, windows, windowKind, windowFrames;
    bool operator==(const Overlay&) const = default;
};

// A stage whose hooks record what commands ask for instead of acting on it. Both solidity checks
// treat only block type 1 in the fixture's grid as solid.
class ActionStage : public cWorldStage {
public:
    // The int argument is ignored; any block type other than 1 counts as open.
    int TestSolid(const cEdBlock& block, int) const override { return block.m_cBlockType == 1; }
    cCharaBase* Player() const override { return player; }
    // The player, when set, is visited before the characters, which follow in the order Add
    // created them.
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override {
        if (player) visit(*player);
        for (cChara& c : charas) visit(c);
    }
    // Blocked when a solid cell lies under the body.
    int CanPlaceAt(const cCharaBase& c) override {
        // The body's dot edges become 32-dot cells by integer division, so a body spanning dots 96
        // to 127 covers only column 3. A cell for which BlockAt gives no block counts as open.
        const int col0 = static_cast<int>(c.m_dX) / 32, col1 = static_cast<int>(c.m_dRight) / 32;
        const int row0 = static_cast<int>(c.m_dY) / 32, row1 = static_cast<int>(c.m_dBottom) / 32;
        for (int row = row0; row <= row1; ++row)
            for (int col = col0; col <= col1; ++col)
                if (const cEdBlock* b = BlockAt(col, row); b && b->m_cBlockType == 1) return 1;
        return 0;
    }
    // Records the overlay asked for and the windows shown during it.
    void RunOverlay() override {
        overlays.push_back({m_Overlay.m_nMode, m_Overlay.m_nFrames, static_cast<int>(m_MessageWindows.size()),
                            m_MessageWindows.empty() ? -1 : m_MessageWindows.back().m_nKind,
                            m_MessageWindows.empty() ? -1 : m_MessageWindows.back().m_nFrames});
    }
    // Every summon gets this one palette, whatever the int argument asks for.
    const cPaletteData* SummonPalette(int) const override { return &palette; }
    void SummonBlock(const cEdBlock&, int x, int y, int, const cEdShot&) override { summoned.push_back({13, x, y}); }
    void SummonChara(const cEdChara&, int x, int y, int, int, cCharaBase&, const cEdShot&) override {
        summoned.push_back({14, x, y});
    }
    void SummonItem(const cEdItem&, int x, int y, int, const cEdShot&) override { summoned.push_back({15, x, y}); }

    // Not owned: tests point it at a local cPlayer.
    cCharaBase* player = nullptr;
    // A list, so the references Add returns stay valid while later characters are added.
    std::list<cChara> charas;
    std::vector<Overlay> overlays;
    cPaletteData palette;
    std::vector<Summoned> summoned;
};

class ActionTest : public ::testing::Test {
protected:
    // Builds a 1024 by 1024 dot stage seen through a 640 by 480 view, over a 32 by 32 grid of
    // 32-dot cells that starts all open.
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 1024;
            s->m_nBlockOrigin = 0;
        }
        stage.m_ScrollX.m_nViewSize = 640;
        stage.m_ScrollY.m_nViewSize = 480;
        stage.m_dMaxSpeed = 16;
        stage.m_ScrollX.m_nRowShift = 5;
        blocks.assign(32 * 32, cEdBlock());
        for (cEdBlock& b : blocks) b.m_cBlockType = 0;
        stage.m_pBlocks = &blocks;
        stage.m_vStageVars.assign(1000, 0);
        stage.m_pShots = &shots;
        // SetWorldStage hands back the stage it replaces, which TearDown puts back.
        before = SetWorldStage(&stage);
        // Globals that commands can write are saved here and restored in TearDown, so one test's
        // changes do not reach the next.
        savedSystem = SystemData;
        savedStage = CurrentStage;
        savedSwords = Database.m_vSwordType;
        savedMode = SceneManager.gameMode;
        savedWarp = WarpWorker;
        // The executor table is copied out before InitCommandExecutors refills it.
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
        InitCommandExecutors();
        FlowContext = cFlowContext();
    }
    void TearDown() override {
        // Shots are cleared before the characters, matching the order in which the members are
        // destroyed.
        shots = cShotList();
        stage.charas.clear();
        SetWorldStage(before);
        SystemData = savedSystem;
        CurrentStage = savedStage;
        Database.m_vSwordType = savedSwords;
        SceneManager.gameMode = savedMode;
        WarpWorker = savedWarp;
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        FlowContext = cFlowContext();
    }

    // The grid is row-major with index row * 32 + col, so both col and row must lie in 0 to 31.
    void Solid(int col, int row) { blocks[static_cast<std::size_t>(row * 32 + col)].m_cBlockType = 1; }

    // Kind and parallel are narrowed to 8 bits and tenths to 16. SizeParams runs after the
    // parameters are in place, and the move, shot and condition list are allocated only for kinds
    // that use them.
    static cEdCmd Cmd(int kind, std::vector<std::int32_t> params = {}, int tenths = 0, int parallel = 0) {
        cEdCmd cmd;
        cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
        cmd.m_nTime = static_cast<std::int16_t>(tenths);
        cmd.m_cParallel = static_cast<std::int8_t>(parallel);
        cmd.m_cSoundOnScreen = 0;
        cmd.m_vnParam = std::move(params);
        cmd.SizeParams();
        if (KindUsesMove(kind)) cmd.NewMove();
        if (KindUsesShot(kind)) cmd.NewShot();
        if (KindUsesCondList(kind)) cmd.NewCondList();
        return cmd;
    }

    // Trigger defaults to 1 and the flow ID to 0.
    static cEdFlow Flow(std::vector<cEdCmd> cmds, int id = 0, int trigger = 1) {
        cEdFlow f;
        f.m_cTrigger = static_cast<std::int8_t>(trigger);
        f.m_cFlowId = static_cast<std::int8_t>(id);
        f.m_vCmd = std::move(cmds);
        return f;
    }

    // An active flying computer character of the force in cell (col, row),
    // its screen centre at (col * 32 + 16, row * 32 + 16), facing right,
    // with the flows; none is started.
    cChara& Add(int col, int row, int force, std::vector<cEdFlow> flows = {}) {
        cChara& c = stage.charas.emplace_back();
        cEdChara e;
        e.m_cFlying = 1;
        e.m_cFacingRight = 1;
        e.m_cForce = static_cast<std::int8_t>(force);
        e.m_vFlow = std::move(flows);
        // The index passed is the new list size, so characters are numbered from 1 in the order
        // they are added.
        c.Setup(static_cast<int>(stage.charas.size()), e, nullptr, 0, 0, 0);
        c.SetBlockPosition(col, row);
        c.UpdateScreenRect();
        c.m_bActive = 1;
        // Set once from IsOnScreen, after the screen rectangle has been brought up to date.
        c.m_bOnScreen = c.IsOnScreen();
        return c;
    }

    static void StartFlow(cChara& c, std::size_t index) {
        // Start runs with the character as the flow context's object. The context is reset
        // afterwards so no later call sees it.
        FlowContext.object = &c;
        c.m_aFlowRun[index].Start();
        FlowContext = cFlowContext();
    }

    // One sub-step of the character as stage play runs it.
    static void SubStep(cChara& c) {
        // The rectangle is refreshed before the update so commands see the current position, and
        // again after the moves so tests read the new one.
        c.UpdateScreenRect();
        c.Update(0);
        c.MoveX();
        c.MoveY();
        c.UpdateScreenRect();
    }

    // Runs one command for the character as the current command of a flow.
    static void RunOnce(cChara& c, const cEdCmd& cmd) {
        // The runs are cleared before the flow vector they point into is replaced; the command
        // then runs during the single sub-step.
        c.m_aFlowRun.clear();
        c.m_Chara.m_vFlow = {Flow({cmd})};
        c.SetupFlows(c.m_Chara.m_vFlow, 0, 0);
        StartFlow(c, 0);
        SubStep(c);
    }

    // After the stage: shots go before the characters they refer to.
    ActionStage stage;
    cShotList shots;
    std::vector<cEdBlock> blocks;
    cWorldStage* before = nullptr;
    cSystemData savedSystem;
    cStageData savedStage;
    std::vector<cEdSwordType> savedSwords;
    int savedMode = 0;
    WarpWorkerFn savedWarp = nullptr;
    // One saved executor per command kind.
    CommandExecutor savedTable[kCommandKinds] = {};
};

}  // namespace actiontest
