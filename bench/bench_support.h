// What the drawing benchmarks share: a headless renderer of a given back end
// and depth, and the yardstick beside every result, a plain memcpy of a given
// number of bytes in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/render/renderer.h"
#include "platform/gfx/display.h"

// A renderer in a window of width x height on a desktop of the given depth.
inline void StartRenderer(int useD3D, int depth, int width = 640, int height = 480) {
    platform::gfx::ResetDevices();
    engine::ResetRendererForTest();
    platform::gfx::Options().desktop.depth = depth;
    DDInit(useD3D, nullptr, width, height, depth, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0);
}

inline void MemcpyBaseline(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
