// What the drawing benchmarks share: a headless renderer of a given back end
// and depth, and the yardstick beside every result, a plain memcpy of a given
// number of bytes in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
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

// CPU seconds of this thread.
inline double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Mean CPU seconds of one memcpy of the given number of bytes, measured now.
inline double MemcpySeconds(std::size_t bytes) {
    std::vector<std::uint8_t> a(bytes, 1), b(bytes);
    std::memcpy(b.data(), a.data(), bytes);
    const int runs = 500;
    const double start = ThreadSeconds();
    for (int i = 0; i < runs; ++i) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    return (ThreadSeconds() - start) / runs;
}

// Times the benchmark's loop in thread CPU time and reports it as a multiple
// of a memcpy of the given bytes measured in the same run (counter x_memcpy).
class Yardstick {
public:
    Yardstick(benchmark::State& state, std::size_t bytes) : m_State(state), m_Bytes(bytes), m_Start(ThreadSeconds()) {}
    ~Yardstick() {
        const double spent = ThreadSeconds() - m_Start;
        if (m_State.iterations() == 0) return;
        const double copy = MemcpySeconds(m_Bytes);
        if (copy > 0) m_State.counters["x_memcpy"] = spent / static_cast<double>(m_State.iterations()) / copy;
    }

private:
    benchmark::State& m_State;
    std::size_t m_Bytes;
    double m_Start;
};

// The Direct3D path's time per frame as a multiple of the DirectDraw path's
// at the same depth (counter x_ddraw). Scene(depth, useD3D) sets up a
// renderer and what it draws, Frame() draws one frame, and its destructor
// lets go of the renderer. The two paths take turns, a block of frames each,
// so that both see the same load; the result is the median over the rounds
// of the ratio of neighbouring blocks.
template <typename Scene>
double PathRatio(int depth, int rounds = 15, int frames = 12) {
    auto block = [&](int useD3D) {
        Scene scene(depth, useD3D);
        scene.Frame();  // caches and buffers made before the clock starts
        const double start = ThreadSeconds();
        for (int i = 0; i < frames; ++i) {
            scene.Frame();
            benchmark::ClobberMemory();
        }
        return ThreadSeconds() - start;
    };
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        // Which path goes first alternates too.
        double d3d, ddraw;
        if (r % 2 == 0) {
            d3d = block(1);
            ddraw = block(0);
        } else {
            ddraw = block(0);
            d3d = block(1);
        }
        if (ddraw > 0) ratios.push_back(d3d / ddraw);
    }
    if (ratios.empty()) return 0;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}
