// A full screen of cached text (80 x 30 characters of 8 x 16), beside a
// memcpy of the screen's bytes (the ScreenMemcpy rows, and each row's
// x_memcpy counter measured in the same run); the Direct3D rows' x_ddraw
// counter is their time over the DirectDraw path's, measured in turns.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "platform/gfx/display.h"
#include "platform/sys/text.h"

namespace {

void ScreenMemcpy(benchmark::State& state) { MemcpyBaseline(state, static_cast<std::size_t>(640) * 480 * state.range(0) / 8); }

// Half-width text with a few full-width characters on every line, drawn
// through the font's glyph caches.
class TextScene {
public:
    TextScene(int depth, int useD3D) {
        StartRenderer(useD3D, depth);
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        const std::string face = platform::Utf8ToCp932("ＭＳ ゴシック");
        m_Font = std::make_unique<Font>();
        m_Font->Create(face.c_str(), 0, -16, 8, 16, 1, nullptr, 0, 0, nullptr, 2);
        std::string line;
        const std::string wide = platform::Utf8ToCp932("あいう");
        for (int i = 0; line.size() < 74; ++i) line.push_back(static_cast<char>('!' + i % 90));
        line += wide + "\n";
        for (int r = 0; r < 30; ++r) m_Text += line;
    }
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;
    ~TextScene() {
        m_Font.reset();
        engine::ResetRendererForTest();
    }

    void Frame() { m_Font->Draw(&BackBuffer, 0, 0, m_Text.c_str()); }

private:
    std::unique_ptr<Font> m_Font;
    std::string m_Text;
};

// Each row beside a memcpy of the screen; the Direct3D rows also beside the
// DirectDraw path at the same depth.
void ScreenOfText(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int useD3D = static_cast<int>(state.range(1));
    {
        TextScene scene(depth, useD3D);
        const Yardstick yardstick(state, static_cast<std::size_t>(640) * 480 * depth / 8);
        for (auto _ : state) {
            scene.Frame();
            benchmark::ClobberMemory();
        }
    }
    if (useD3D) state.counters["x_ddraw"] = PathRatio<TextScene>(depth);
}

}  // namespace

BENCHMARK(ScreenMemcpy)->Arg(16)->Arg(32);
BENCHMARK(ScreenOfText)->Args({16, 1})->Args({16, 0})->Args({32, 1})->Args({32, 0})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
