// The heavy stage frame, whole: the play state's own frame (activation,
// probes, block collision, shots, attacks, items, 4 sub-steps) followed by
// the stage's own drawing, on a stage of 40 by 20 cells where every cell
// holds a block (the air not solid, the two ground rows solid), 500 walking
// characters, 1,000 shots that pierce them and the player. The pictures are
// the bench's own sheets of the sizes the game loads. The characters and the
// player have HP enough to outlast the run, so the population stays steady.
// Under both back ends at 16 and 32 bits, with and without a full-screen
// wave. Each run checks what it did: every character and shot alive at the
// end, every character hit, blits from the block, character and shot sheets in
// every frame, and the same pixels (hash) from two set-ups played alike.
// Beside it, in the same run, a memcpy of one 640 by 480 frame at 32 bits
// (x_memcpy). Target: under 2 ms a frame; the wave adds under 0.5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/heavy_stage.h"

namespace {

using namespace heavy_stage;

constexpr int kCharas = 500;
constexpr int kShots = 1000;
constexpr std::size_t kFrameBytes = 640 * 480 * 4;
constexpr int kWave = 6;

// FNV-1a over the back buffer.
std::uint32_t PixelHash() {
    cSurfaceLock lock;
    if (!lock.Lock(&BackBuffer)) return 0;
    std::uint32_t h = 2166136261u;
    const int bytes = lock.BytesPerPixel();
    for (int y = 0; y < lock.Height(); ++y) {
        const auto* row = lock.Bits8() + static_cast<std::ptrdiff_t>(y) * lock.Pitch() * bytes;
        for (int i = 0; i < lock.Width() * bytes; ++i) h = (h ^ row[i]) * 16777619u;
    }
    return h;
}

// The hash after a number of frames from a fresh set-up.
std::uint32_t HashAfter(int useD3D, int depth, int effectKind, int frames) {
    HeavyFrame f(useD3D, depth, effectKind);
    for (int i = 0; i < frames; ++i) f.Frame();
    return PixelHash();
}

// range(0): 1 Direct3D, 0 DirectDraw; range(1): depth; range(2): screen effect kind (0 none).
void BM_HeavyStageFrame(benchmark::State& state) {
    const int useD3D = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    const int effect = static_cast<int>(state.range(2));
    const std::uint32_t hash = HashAfter(useD3D, depth, effect, 30);
    if (hash != HashAfter(useD3D, depth, effect, 30)) {
        state.SkipWithError("two set-ups played alike drew different pixels");
        return;
    }
    HeavyFrame f(useD3D, depth, effect);
    for (int i = 0; i < kSettleFrames; ++i) f.Frame();
    SheetTally tally;
    engine::SetBlitTally(&tally);
    long long fewest[3] = {-1, -1, -1};
    double stepSeconds = 0, drawSeconds = 0;
    long long undrawn = 0;
    {
        const Yardstick yardstick(state, kFrameBytes);
        for (auto _ : state) {
            if (!f.SplitFrame(stepSeconds, drawSeconds)) ++undrawn;
            state.PauseTiming();
            const long long counts[3] = {tally.Of(2, 2), tally.Of(4, 19), tally.Of(20, 21)};
            for (int k = 0; k < 3; ++k)
                if (fewest[k] < 0 || counts[k] < fewest[k]) fewest[k] = counts[k];
            tally.Clear();
            state.ResumeTiming();
        }
    }
    engine::SetBlitTally(nullptr);
    const int alive = f.Alive();
    state.counters["charas"] = alive;
    state.counters["charas_hit"] = f.Hit();
    state.counters["shots"] = static_cast<double>(f.scene->m_Shots.m_lShots.size());
    state.counters["blits_blocks"] = static_cast<double>(fewest[0]);
    state.counters["blits_charas"] = static_cast<double>(fewest[1]);
    state.counters["blits_shots"] = static_cast<double>(fewest[2]);
    state.counters["hash"] = hash;
    // The step's and the drawing's wall-clock time per frame, for their shares.
    const double frames = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["step_us"] = 1e6 * stepSeconds / frames;
    state.counters["draw_us"] = 1e6 * drawSeconds / frames;
    state.SetLabel(std::string(useD3D ? "Direct3D" : "DirectDraw") + (effect ? " wave" : ""));
    if (!f.Playing() || alive != kCharas || f.scene->m_Shots.m_lShots.size() != static_cast<std::size_t>(kShots)) {
        static std::string why;
        why = "the population did not stay steady: " + std::to_string(alive) + " characters, " +
              std::to_string(f.scene->m_Shots.m_lShots.size()) + " shots, state " + std::to_string(f.scene->m_nState);
        state.SkipWithError(why.c_str());
    }
    else if (f.Hit() != kCharas)
        state.SkipWithError("the shots did not hit every character");
    else if (undrawn > 0)
        state.SkipWithError("a frame ended without being drawn");
    else if (effect && f.scene->m_ScrEffect.m_nNumber == 0)
        state.SkipWithError("the screen effect stopped");
    else if (fewest[0] < 300 || fewest[1] < 100 || fewest[2] < 50) {
        static std::string why;
        why = "a frame drew too few blocks, characters or shots: " + std::to_string(fewest[0]) + ", " +
              std::to_string(fewest[1]) + ", " + std::to_string(fewest[2]);
        state.SkipWithError(why.c_str());
    }
}
BENCHMARK(BM_HeavyStageFrame)
    ->ArgsProduct({{0, 1}, {16, 32}, {0, kWave}})
    ->ArgNames({"d3d", "bpp", "effect"})
    ->Unit(benchmark::kMicrosecond);

void BM_Memcpy640x480(benchmark::State& state) { MemcpyBaseline(state, kFrameBytes); }
BENCHMARK(BM_Memcpy640x480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
