// One frame of world stepping: 500 characters standing and walking on a
// block floor, each with three running flows (one of them animated), moved
// through 4 sub-steps: gravity, moves with the stage clamps, the floor test
// and landing, invincibility, the animation schedule and the flow step; the
// animation once a frame. Reported per frame and per character.
#include <benchmark/benchmark.h>

#include <list>
#include <vector>

#include "engine/core/log.h"
#include "game/records/anime_records.h"
#include "game/records/command.h"
#include "game/records/database.h"
#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/world_stage.h"

namespace {

constexpr int kCharas = 500;
constexpr int kSubSteps = 4;
constexpr int kCols = 256;  // 8192 dots wide
constexpr int kRows = 16;

class FloorStage : public cWorldStage {
public:
    FloorStage() {
        m_nSubSteps = kSubSteps;
        m_dSubStepFactor = kSubSteps;
        m_dGravity = 0.5 / (kSubSteps * kSubSteps);
        m_dMaxSpeed = 60.0 / kSubSteps;
        m_ScrollX.m_nStageSize = kCols * 32;
        m_ScrollX.m_nScrollMax = m_ScrollX.m_nLimitMax = kCols * 32;
        m_ScrollX.m_nRowShift = 8;
        m_ScrollY.m_nStageSize = kRows * 32;
        m_ScrollY.m_nScrollMax = m_ScrollY.m_nLimitMax = kRows * 32;
        // Row 12 is solid.
        blocks.resize(static_cast<std::size_t>(kRows) << 8);
        for (int c = 0; c < kCols; ++c) blocks[(12u << 8) + static_cast<unsigned>(c)].m_nGraphicNo = 1;
        m_pBlocks = &blocks;
    }
    int TestSolid(const cEdBlock& block, int) const override { return block.m_nGraphicNo != 0; }

    std::vector<cEdBlock> blocks;
};

cEdCmd Command(int tenths, int anime, int parallel) {
    cEdCmd c;
    c.m_cCmdKind = 1;
    c.m_nTime = static_cast<std::int16_t>(tenths);
    c.m_nAnime = static_cast<std::int16_t>(anime);
    c.m_cParallel = static_cast<std::int8_t>(parallel);
    return c;
}

cEdFlow Flow(std::vector<cEdCmd> cmds) {
    cEdFlow f;
    f.m_cTrigger = 0;
    f.m_vCmd = std::move(cmds);
    return f;
}

// The sub-step of one character.
void StepChara(cCharaBase& c, const cWorldStage& stage) {
    c.SavePosition();
    c.ApplyGravity();
    c.m_dSpeedX = c.m_dOwnSpeedX;
    c.ApplyMoveX(2);
    if (c.m_dX <= 0 || c.m_dRight >= stage.m_ScrollX.m_nStageSize - 1) c.m_dOwnSpeedX = -c.m_dOwnSpeedX;
    c.ApplyMoveY(2);
    const cEdBlock* below = stage.BlockAt(static_cast<int>(c.m_dX + 16) >> 5, static_cast<int>(c.m_dBottom) >> 5);
    if (below && stage.TestSolid(*below, 0) && c.m_dSpeedY >= 0) {
        c.m_pGroundBlock = below;
        c.LandOnBlock();
    }
    c.TickInvincibility();
    c.DecayImpactX();
    c.RunAnimeQueue();
    FlowContext.object = &c;
    for (cFlowRun& run : c.m_aFlowRun) {
        if (!run.m_bRunning) {
            run.Start();
            continue;
        }
        if (run.m_bPaused) continue;
        if (run.Step()) run.Finish(c);
    }
    FlowContext = cFlowContext();
}

void WorldStep(benchmark::State& state) {
    StopFlag = 0;
    FloorStage stage;
    cWorldStage* before = SetWorldStage(&stage);
    const std::vector<cEdAnime> savedAnimes = Database.m_vAnime;
    cEdAnime walk;
    walk.m_vPattern.resize(4);
    for (int i = 0; i < 4; ++i) {
        walk.m_vPattern[static_cast<std::size_t>(i)].m_nCell = i;
        walk.m_vPattern[static_cast<std::size_t>(i)].m_nExecCmd = i == 3 ? 1 : 0;
    }
    Database.m_vAnime = {cEdAnime(), walk};
    Database.BuildAnimeSequences(AnimeFrameTable);

    std::list<cChara> charas;
    cEdChara entry;
    entry.m_vFlow = {Flow({Command(5, 0, 0), Command(3, 1, 0), Command(4, 0, 0)}),
                     Flow({Command(2, 0, 1), Command(6, 0, 0)}), Flow({Command(20, 0, 0)})};
    for (int i = 0; i < kCharas; ++i) {
        charas.emplace_back();
        cChara& c = charas.back();
        c.Setup(i, 1, 0, 0, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, i % 2, 0, 0);
        c.SetupFromEntry(&entry, 0, 0, 0);
        c.SetupFlows(c.m_Chara.m_vFlow, 0, 0);
        c.m_dX = (i * 16) % (kCols * 32 - 64) + 16;
        c.m_dY = 300 + (i % 7) * 8;
        c.m_dOwnSpeedX = (i % 3 - 1) * 0.25;
        c.ClampX(2);
        c.ClampY(2);
    }

    for (auto _ : state) {
        for (int s = 0; s < kSubSteps; ++s)
            for (cChara& c : charas) StepChara(c, stage);
        for (cChara& c : charas) benchmark::DoNotOptimize(c.UpdateAnimation(0));
    }
    // Seconds per frame and per character (shown with SI prefixes).
    state.counters["per_frame"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_chara"] =
        benchmark::Counter(kCharas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    charas.clear();
    Database.m_vAnime = savedAnimes;
    Database.BuildAnimeSequences(AnimeFrameTable);
    SetWorldStage(before);
}

}  // namespace

BENCHMARK(WorldStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
