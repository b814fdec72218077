// The play state's step alone (activation, probes on four sides, block
// collision, flows, shots, attacks, items; 4 sub-steps), without the
// drawing, on the heavy stage at 100, 500 and 2,000 characters with two
// shots a character. Reported per frame and per character; the spread bench
// plays the three sizes in turns and gives the largest cost per character
// over the smallest (x_spread). It puts the characters in crowds of 100 side
// by side (crowd:100), so that at every count a character meets as many
// shots and neighbours and the cost per character shows how the step grows
// with the count alone; crowd:2000 puts them all in one crowd, where a
// quarter of the 100 case's shots lie beyond the crowd's ends. Each run
// checks that every character and shot is alive at the end and that every
// character was hit (charas_hit). Targets: 500 (one crowd) under 1 ms a
// frame; x_spread (crowds of 100) within 1.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/heavy_stage.h"
#include "game/scenes/attack_resolution.h"

namespace {

using namespace heavy_stage;

// The stage after the characters have fallen onto the ground and walked
// into the shots round them (every character is hit by then).
struct SteppedStage : HeavyFrame {
    explicit SteppedStage(int count, int crowd = 0) : HeavyFrame(-1, 32, 0, count, crowd) {
        for (int i = 0; i < kSettleFrames; ++i) Step();
    }
    void Step() { scene->PlayStep(); }
    // Empty when the run did its work, else what went wrong.
    std::string Fault() const {
        const std::string counts = ": " + std::to_string(Alive()) + " characters, " + std::to_string(Hit()) + " hit, " +
                                   std::to_string(scene->m_Shots.m_lShots.size()) + " shots";
        if (!Playing() || Alive() != charas || scene->m_Shots.m_lShots.size() != static_cast<std::size_t>(shots))
            return "the population did not stay steady" + counts;
        if (Hit() != charas) return "the shots did not hit every character" + counts;
        return {};
    }
};

void BM_Step(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SteppedStage stage(count);
    const AttackSnapshotCounts before = AttackSnapshotCount();
    for (auto _ : state) stage.Step();
    const AttackSnapshotCounts& after = AttackSnapshotCount();
    const double frames = std::max<double>(1, static_cast<double>(state.iterations()));
    // The attack pass's snapshot entries written a frame, a character.
    state.counters["copied_per_chara"] =
        static_cast<double>(after.entriesCopied - before.entriesCopied) / frames / count;
    state.counters["builds_per_frame"] = static_cast<double>(after.builds - before.builds) / frames;
    state.counters["charas"] = stage.Alive();
    state.counters["charas_hit"] = stage.Hit();
    state.counters["hits_per_chara"] = stage.HitsPerChara();
    state.counters["shots"] = static_cast<double>(stage.scene->m_Shots.m_lShots.size());
    // Seconds per frame and per character (shown with SI prefixes).
    state.counters["per_frame"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_chara"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    static std::string fault;
    fault = stage.Fault();
    if (!fault.empty()) state.SkipWithError(fault.c_str());
}
BENCHMARK(BM_Step)->Arg(100)->Arg(500)->Arg(2000)->ArgName("charas")->Unit(benchmark::kMicrosecond);

// The three sizes in turns, a block of frames each, so that all see the same
// load; per size the median CPU time per character over the rounds. The
// blocks are of as many characters' frames at each size (400, 80 and 20
// frames), so that each times about as long. The argument is the most
// characters a crowd.
void BM_StepSpread(benchmark::State& state) {
    const int sizes[3] = {100, 500, 2000};
    const int crowd = static_cast<int>(state.range(0));
    const int rounds = 7, charaFrames = 40000;
    std::vector<double> perChara[3];
    double hits[3] = {};
    // The attack pass's snapshot entries written in the timed frames, and
    // the frames, by size.
    double copied[3] = {}, timedFrames[3] = {};
    static std::string fault;
    fault.clear();
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r)
            for (int k = 0; k < 3; ++k) {
                SteppedStage stage(sizes[k], crowd);
                const std::uint64_t copiedBefore = AttackSnapshotCount().entriesCopied;
                const double start = ThreadSeconds();
                const int frames = charaFrames / sizes[k];
                for (int i = 0; i < frames; ++i) stage.Step();
                perChara[k].push_back((ThreadSeconds() - start) / frames / sizes[k]);
                copied[k] += static_cast<double>(AttackSnapshotCount().entriesCopied - copiedBefore);
                timedFrames[k] += frames;
                hits[k] = stage.HitsPerChara();
                if (fault.empty()) fault = stage.Fault();
            }
    }
    double median[3];
    for (int k = 0; k < 3; ++k) {
        std::vector<double>& v = perChara[k];
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        median[k] = v[v.size() / 2];
    }
    state.counters["us_per_chara_100"] = median[0] * 1e6;
    state.counters["us_per_chara_500"] = median[1] * 1e6;
    state.counters["us_per_chara_2000"] = median[2] * 1e6;
    state.counters["hits_per_chara_100"] = hits[0];
    state.counters["hits_per_chara_500"] = hits[1];
    state.counters["hits_per_chara_2000"] = hits[2];
    state.counters["x_spread"] = *std::max_element(median, median + 3) / *std::min_element(median, median + 3);
    // Snapshot entries written a frame, a character; x_copied: 2,000
    // characters' over 100's.
    double copiedPerChara[3];
    for (int k = 0; k < 3; ++k) copiedPerChara[k] = copied[k] / std::max(1.0, timedFrames[k]) / sizes[k];
    state.counters["copied_per_chara_100"] = copiedPerChara[0];
    state.counters["copied_per_chara_2000"] = copiedPerChara[2];
    state.counters["x_copied"] = copiedPerChara[0] > 0 ? copiedPerChara[2] / copiedPerChara[0] : 0;
    if (!fault.empty()) state.SkipWithError(fault.c_str());
}
BENCHMARK(BM_StepSpread)->Arg(100)->Arg(2000)->ArgName("crowd")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
