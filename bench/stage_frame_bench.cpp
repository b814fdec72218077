// The heavy stage frame, step half: a stage of 100 by 20 blocks with every
// cell holding a block (the air not solid, the two ground rows solid), 500
// walking characters whose flows run every sub-step, 1,000 shots and the
// player, played through the play state at 4 sub-steps a frame. The play
// state also calls the stage drawing: under each back end the renderer is
// started so that the frame is whole in builds that draw. Beside it, in the
// same run, a memcpy of one 640 by 480 frame at 32 bits.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "game/records/command.h"
#include "game/records/stage_data.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/world/command_executors.h"
#include "game/world/flow_triggers.h"

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 20;
constexpr int kCharas = 500;
constexpr int kShots = 1000;
constexpr std::size_t kFrameBytes = 640 * 480 * 4;

std::size_t CellOf(const cStageData& stage, int x, int y) {
    return static_cast<std::size_t>((y << stage.m_nPitchShift) + x);
}

cEdBlock Block(int type) {
    cEdBlock b;
    b.SetDefaults();
    b.m_nGraphicNo = 3;
    b.m_cBlockType = static_cast<std::int8_t>(type);
    return b;
}

cEdChara Chara(int control, int force) {
    cEdChara c;
    c.SetDefaults();
    c.m_nGraphicNo = 1;
    c.m_cControl = static_cast<std::int8_t>(control);
    c.m_cForce = static_cast<std::int8_t>(force);
    c.m_nHP = 5;
    c.m_nCarriedItem = -1;
    return c;
}

// Walks one way at 1 dot a frame for a second, then again.
cEdFlow Walk(int dir) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 2;
    cmd.m_nTime = 10;
    cmd.SizeParams();
    cmd.NewMove();
    cmd.m_pMove->m_cDir = static_cast<std::int8_t>(dir);
    cmd.m_pMove->m_nSpeed = 10;
    cEdFlow flow;
    flow.m_cTrigger = kTrigAlways;
    flow.m_vCmd = {cmd};
    return flow;
}

void MakeHeavyStage(cStageData& stage) {
    stage.SetDefaults();
    stage.SetSize(kWidth, kHeight, 0, 0);
    stage.ResetBlocks(stage.CellCount());
    stage.ResetCharas(stage.CellCount());
    stage.ResetItems(stage.CellCount());
    stage.m_nCollisionLevel = 4;
    // The shots stay for good: no out-of-range rule for them.
    stage.m_Vanish[cStageData::kVanishEnemyShot].m_bOn = {};
    stage.m_Vanish[cStageData::kVanishPlayerShot].m_bOn = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) stage.m_vBlock.Set(CellOf(stage, x, y), Block(y >= kHeight - 2 ? 1 : 0));
    stage.m_vChara.Set(CellOf(stage, 2, kHeight - 3), Chara(0, 0));
    for (int i = 0; i < kCharas; ++i) {
        cEdChara e = Chara(1, 2);
        e.m_cActionRange = 3;  // runs wherever it is
        e.m_vFlow = {Walk(i % 2 ? 2 : 3)};
        stage.m_vChara.Set(CellOf(stage, (i * 3) % kWidth, 1 + (i * 3) / kWidth), e);
    }
}

// A scene set up on the heavy stage with its shots; play state.
std::unique_ptr<cStageScene> StartHeavyStage() {
    InitCommandExecutors();
    InputVec.assign(1, cInput());
    SceneManager.gameMode = 2;
    SceneManager.saveMode = 2;
    MakeHeavyStage(CurrentStage);
    LoadedStage = CurrentStage;
    auto scene = std::make_unique<cStageScene>();
    scene->SetupStage(1, 1);
    cEdShot record;
    record.m_cForce = 1;
    record.m_nPower = 1;
    for (int i = 0; i < kShots; ++i) {
        ShotSpawnParams spawn;
        spawn.nX = 320 + (i * 37) % (kWidth * 32);
        spawn.nY = 320 + (i % 8) * 8;
        spawn.dVelX = i % 2 ? 0.5 : -0.5;
        cShot shot;
        shot.Setup(++scene->m_Shots.m_nNextKey, nullptr, kShotObjectKind, record, spawn);
        AddShot(scene->m_Shots, shot);
    }
    scene->m_nState = cStageScene::kStatePlay;
    return scene;
}

void BM_HeavyStageFrame(benchmark::State& state) {
    StartRenderer(static_cast<int>(state.range(0)), 32);
    auto scene = StartHeavyStage();
    // The world settles first: the characters fall onto the ground.
    for (int i = 0; i < 60; ++i) scene->StatePlay();
    Yardstick yardstick(state, kFrameBytes);
    for (auto _ : state) {
        scene->StatePlay();
        if (scene->m_nState != cStageScene::kStatePlay) {
            state.PauseTiming();
            scene = StartHeavyStage();
            state.ResumeTiming();
        }
    }
    state.counters["charas"] = static_cast<double>(scene->m_lCharas.size());
    state.counters["shots"] = static_cast<double>(scene->m_Shots.m_lShots.size());
}
BENCHMARK(BM_HeavyStageFrame)->Arg(0)->Arg(1)->ArgName("d3d")->Unit(benchmark::kMicrosecond);

void BM_Memcpy640x480(benchmark::State& state) { MemcpyBaseline(state, kFrameBytes); }
BENCHMARK(BM_Memcpy640x480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
