// A full screen of cached text (80 x 30 characters of 8 x 16), beside a
// memcpy of the screen's bytes (the ScreenMemcpy rows, and each row's
// x_memcpy counter measured in the same run).
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "platform/gfx/display.h"
#include "platform/sys/text.h"

namespace {

void ScreenMemcpy(benchmark::State& state) { MemcpyBaseline(state, static_cast<std::size_t>(640) * 480 * state.range(0) / 8); }

void ScreenOfText(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int useD3D = static_cast<int>(state.range(1));
    StartRenderer(useD3D, depth);
    PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
    {
        const std::string face = platform::Utf8ToCp932("ＭＳ ゴシック");
        Font font;
        font.Create(face.c_str(), 0, -16, 8, 16, 1, nullptr, 0, 0, nullptr, 2);
        // Half-width text with a few full-width characters on every line.
        std::string line;
        const std::string wide = platform::Utf8ToCp932("あいう");
        for (int i = 0; line.size() < 74; ++i) line.push_back(static_cast<char>('!' + i % 90));
        line += wide + "\n";
        std::string text;
        for (int r = 0; r < 30; ++r) text += line;
        const Yardstick yardstick(state, static_cast<std::size_t>(640) * 480 * depth / 8);
        for (auto _ : state) {
            font.Draw(&BackBuffer, 0, 0, text.c_str());
            benchmark::ClobberMemory();
        }
    }
    engine::ResetRendererForTest();
}

}  // namespace

BENCHMARK(ScreenMemcpy)->Arg(16)->Arg(32);
BENCHMARK(ScreenOfText)->Args({16, 1})->Args({16, 0})->Args({32, 1})->Args({32, 0})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
