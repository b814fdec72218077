// Recording an undo snapshot of one 512 x 512 layer, as the stage window
// does before each edit, with histories of depth 1 and 9 that are already
// full (each recording drops the oldest snapshot). Two block layers: one
// from 50 definitions, as a stage is after loading, and one painted cell by
// cell, where every cell holds a record of its own. Beside a memcpy of the
// layer's cell table (1 MiB) in the same run (counter x_memcpy). Each run
// checks that slot 0 holds the layer recorded last. Target: under 16 ms at
// any depth.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "editor/app/stage_edit_state.h"
#include "game/records/stage_data.h"

namespace {

std::uint64_t PlentyOfMemory() { return ~0ull; }

void BM_RecordUndo(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const bool painted = state.range(1) != 0;
    cStageData& s = CurrentStage;
    s.SetDefaults();
    s.SetSize(512, 512, 0, 0);
    s.m_nUndoDepth = depth;
    cEdBlock block;
    if (painted) {
        for (std::size_t i = 0; i < s.CellCount(); ++i) {
            block.m_nGraphicNo = static_cast<std::int16_t>(1 + i % 50);
            s.m_vBlock.Set(i, block);
        }
    } else {
        // Cells sharing 50 definitions, as the reader leaves them.
        s.m_vBlock.assign(50, block);
        for (std::size_t k = 0; k < 50; ++k) {
            block.m_nGraphicNo = static_cast<std::int16_t>(1 + k);
            s.m_vBlock.Set(k, block);
        }
        s.m_vBlock.Remap(s.CellCount(), cEdBlock(), [](std::size_t i) { return static_cast<long long>(i % 50); });
    }
    cStageEditState edit;
    edit.SetFreeMemoryQuery(PlentyOfMemory);
    edit.AllocUndo(depth, s.m_nPitch, s.m_nHeight);
    auto record = [&] {
        edit.PushSnapshot(kMaskBlock, edit.m_Undo, s.m_vBlock, s.m_vChara, s.m_vItem, edit.m_nUndoCount, edit.m_vUndoMask);
        edit.m_nRedoCount = 0;
    };
    for (int k = 0; k < depth; ++k) record();  // a full ring
    int marker = 0;
    {
        Yardstick yardstick(state, s.CellCount() * sizeof(std::uint32_t));
        for (auto _ : state) {
            state.PauseTiming();
            // The edit that follows each recording.
            s.m_vBlock.Edit(static_cast<std::size_t>(marker) * 97 % s.CellCount()).m_nGraphicNo = static_cast<std::int16_t>(100 + marker % 50);
            ++marker;
            state.ResumeTiming();
            record();
        }
    }
    const std::size_t last = static_cast<std::size_t>(marker - 1) * 97 % s.CellCount();
    state.counters["distinct"] = static_cast<double>(s.m_vBlock.DistinctRecords());
    if (edit.m_nUndoCount != depth || edit.m_Undo.blocks[0][last].m_nGraphicNo != s.m_vBlock[last].m_nGraphicNo)
        state.SkipWithError("slot 0 does not hold the last recording");
}
BENCHMARK(BM_RecordUndo)->Args({1, 0})->Args({9, 0})->Args({1, 1})->Args({9, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
