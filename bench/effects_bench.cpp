// The heaviest software effects over a full 640 x 480 screen at 16 and 32
// bits (DirectDraw surfaces in system memory), beside a memcpy of the same
// number of surface bytes (the Memcpy rows, and each row's x_memcpy counter:
// its CPU time over a memcpy's measured in the same run).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "engine/render/blur_effects.h"
#include "engine/render/colour_blits.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "platform/gfx/display.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A DirectDraw renderer of the given depth with a screen-sized source
// filled with a pattern (a few transmit pixels) and a target.
struct Screen {
    DDSURFACEDATA src, dst;
    explicit Screen(int bpp) {
        StartRenderer(0, bpp, kWidth, kHeight);
        DDCreateSurface(&src, kWidth, kHeight, 1, 1, 0, nullptr, 0);
        DDCreateSurface(&dst, kWidth, kHeight, 1, 1, 0, nullptr, 0);
        cSurfaceLock lock;
        if (!lock.Lock(&src)) return;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t v = (x * 7 + y * 13) % 97 == 0 ? TransmitPixel
                                                                    : static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
                if (bpp == 16)
                    lock.Bits16()[y * lock.Pitch() + x] = static_cast<std::uint16_t>(v);
                else
                    lock.Bits32()[y * lock.Pitch() + x] = v & 0x00FFFFFFu;
            }
    }
    ~Screen() {
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
        engine::ResetRendererForTest();
    }
};

void Bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * state.range(0) / 8);
}

void Memcpy(benchmark::State& state) {
    MemcpyBaseline(state, static_cast<std::size_t>(kWidth) * kHeight * state.range(0) / 8);
}

template <typename Effect>
void Run(benchmark::State& state, Effect effect) {
    Screen screen(static_cast<int>(state.range(0)));
    {
        const Yardstick yardstick(state, static_cast<std::size_t>(kWidth) * kHeight * state.range(0) / 8);
        for (auto _ : state) {
            effect(screen);
            benchmark::ClobberMemory();
        }
    }
    Bytes(state);
}

void Blur(benchmark::State& state) {
    Run(state, [](Screen& s) { DDBltBlur(&s.dst, 0, 0, kWidth, kHeight, 4, 4, &s.src, 0, 0, 1); });
}
void Mosaic(benchmark::State& state) {
    Run(state, [](Screen& s) { DDBltMosaic(&s.dst, 0, 0, kWidth, kHeight, 8, &s.src, 0, 0, 1); });
}
void Lens(benchmark::State& state) {
    // The screen effect's radius: the square root of 2 times half the screen.
    Run(state, [](Screen& s) { DDBltLens(&s.dst, 320, 240, 453, 50, &s.src, 320, 240, 1, 0); });
}
void Rotate(benchmark::State& state) {
    Run(state, [](Screen& s) { DDBltRotate(&s.dst, 320, 240, kWidth, kHeight, 320, 240, 30.0, &s.src, 0, 0, 1); });
}
void ColourChange(benchmark::State& state) {
    static PALETTEENTRY palette[256];
    Run(state, [](Screen& s) {
        DDBltColor(&s.dst, 0, 0, kWidth, kHeight, &s.src, 0, 0, 1, palette, ColorTable, 3, 4);
    });
}
void Translucent(benchmark::State& state) {
    Run(state, [](Screen& s) { DDBltHalf(&s.dst, 0, 0, kWidth, kHeight, &s.src, 0, 0, 1, ColorTable); });
}
void Wave(benchmark::State& state) {
    Run(state, [](Screen& s) { DDBltWave(&s.dst, 0, 0, kWidth, kHeight, 8, 6.0, 30, 2, &s.src, 0, 0, 1, 0); });
}

}  // namespace

BENCHMARK(Memcpy)->Arg(16)->Arg(32);
BENCHMARK(Blur)->Arg(16)->Arg(32);
BENCHMARK(Mosaic)->Arg(16)->Arg(32);
BENCHMARK(Lens)->Arg(16)->Arg(32);
BENCHMARK(Rotate)->Arg(16)->Arg(32);
BENCHMARK(ColourChange)->Arg(16)->Arg(32);
BENCHMARK(Translucent)->Arg(16)->Arg(32);
BENCHMARK(Wave)->Arg(16)->Arg(32);
BENCHMARK_MAIN();
