// The full-screen effects drawn from a 640 x 480 work surface onto the back
// buffer as the game draws them (translucent, colour change and blur with the
// transmit colour skipped; wave, mosaic, lens and rotate as screen effects),
// under Direct3D and under DirectDraw at 16 and 32 bits. Each Direct3D row's
// x_ddraw counter is its time over the DirectDraw path's at the same depth,
// measured in turns; every row checks the pixels it drew (hash).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "engine/render/blit.h"
#include "engine/render/blur_effects.h"
#include "engine/render/colour_blits.h"
#include "engine/render/lanes512.h"
#include "engine/render/pixel_access.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "platform/gfx/raster.h"

namespace {

constexpr int kW = 640, kH = 480;

enum Kind { kTranslucent, kColour, kWave, kMosaic, kBlur, kLens, kRotate };

// The source pattern: varied colours with a sprinkling of transmit pixels.
bool Hole(int x, int y) { return (x * 7 + y * 13) % 97 == 0; }
std::uint32_t Colour(int x, int y) { return (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u); }

void Fill(DDSURFACEDATA* sd, int depth, bool d3d, int salt) {
    cSurfaceLock lock;
    if (!lock.Lock(sd)) return;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool hole = salt == 0 && Hole(x, y);
            const std::uint32_t c = Colour(x + salt, y);
            if (depth == 16) {
                std::uint16_t v = static_cast<std::uint16_t>(c);
                if (d3d) v = hole ? 0 : static_cast<std::uint16_t>(0x8000u | (v & 0x7FFFu));
                else if (hole) v = static_cast<std::uint16_t>(TransmitPixel);
                else if (v == TransmitPixel) v ^= 1;
                lock.Bits16()[y * lock.Pitch() + x] = v;
            } else {
                std::uint32_t v = c & 0x00FFFFFFu;
                if (d3d) v = hole ? 0 : 0xFF000000u | v;
                else if (hole) v = TransmitPixel;
                else if (v == TransmitPixel) v ^= 1;
                lock.Bits32()[y * lock.Pitch() + x] = v;
            }
        }
}

// FNV-1a of the back buffer's 640 x 480 pixels, and how many distinct values
// they hold.
std::uint64_t Hash(int& distinct) {
    cSurfaceLock lock;
    if (!lock.Lock(&BackBuffer)) return 0;
    std::uint64_t h = 1469598103934665603ull;
    std::vector<std::uint32_t> seen;
    seen.reserve(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t v = lock.Bpp() == 16 ? lock.Bits16()[y * lock.Pitch() + x] : lock.Bits32()[y * lock.Pitch() + x];
            seen.push_back(v);
            h = (h ^ v) * 1099511628211ull;
        }
    std::sort(seen.begin(), seen.end());
    distinct = static_cast<int>(std::unique(seen.begin(), seen.end()) - seen.begin());
    return h;
}

// A renderer of one back end and depth with the game's work surface (a
// render-target texture under Direct3D) holding the pattern and the back
// buffer holding another; Frame draws the effect once.
template <int K>
class EffectScene {
public:
    EffectScene(int depth, int useD3D) {
        StartRenderer(useD3D, depth);
        PaletteTable[5] = PALETTEENTRY{200, 40, 120, 0};
        DDCreateSurface(&m_Work, kW, kH, 1, 0, 0, nullptr, 0);
        Fill(&m_Work, depth, useD3D != 0, 0);
        Fill(&BackBuffer, depth, useD3D != 0, 77);
    }
    EffectScene(const EffectScene&) = delete;
    EffectScene& operator=(const EffectScene&) = delete;
    ~EffectScene() {
        DDReleaseSurface(&m_Work);
        engine::ResetRendererForTest();
    }

    void Frame() {
        DDSURFACEDATA* back = &BackBuffer;
        DDSURFACEDATA* work = &m_Work;
        switch (K) {
        case kTranslucent: DDBltHalf(back, 0, 0, kW, kH, work, 0, 0, 1, ColorTable); break;
        case kColour: DDBltColor(back, 0, 0, kW, kH, work, 0, 0, 1, PaletteTable, ColorTable, 5, 2); break;
        case kBlur: DDBltBlur(back, 0, 0, kW, kH, 4, 4, work, 0, 0, 1); break;
        default:
            // Screen effects draw with the alpha operation off.
            DDSetAlphaOp(D3DTOP_DISABLE);
            if (K == kWave) DDBltWave(back, 0, 0, kW, kH, 8, 6.0, 30, 2, work, 0, 0, 0, 0);
            if (K == kMosaic) DDBltMosaic(back, 0, 0, kW, kH, 8, work, 0, 0, 0);
            if (K == kLens) DDBltLens(back, 320, 240, 453, 50, work, 320, 240, 0, 0);
            if (K == kRotate) DDBltRotate(back, 320, 240, kW, kH, 320, 240, 30.0, work, 0, 0, 0);
            DDResetAlphaOp();
        }
    }

private:
    DDSURFACEDATA m_Work;
};

// The back buffer's hash after one frame from the start; the same from a
// second set-up, changed by the effect and many-coloured, or 0.
template <int K>
std::uint64_t CheckedHash(int depth, int useD3D) {
    std::uint64_t first = 0;
    for (int run = 0; run < 2; ++run) {
        EffectScene<K> scene(depth, useD3D);
        int before = 0, after = 0;
        const std::uint64_t start = Hash(before);
        scene.Frame();
        const std::uint64_t h = Hash(after);
        if (h == start || after < 64) return 0;
        if (run == 1 && h != first) return 0;
        first = h;
    }
    return first;
}

template <int K>
void Effect(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int useD3D = static_cast<int>(state.range(1));
    const std::uint64_t hash = CheckedHash<K>(depth, useD3D);
    if (hash == 0) {
        state.SkipWithError("the effect drew nothing, or not the same pixels twice");
        return;
    }
    {
        EffectScene<K> scene(depth, useD3D);
        const Yardstick yardstick(state, static_cast<std::size_t>(kW) * kH * depth / 8);
        for (auto _ : state) {
            scene.Frame();
            benchmark::ClobberMemory();
        }
    }
    state.counters["hash"] = static_cast<double>(hash % 1000000007ull);
    if (useD3D) state.counters["x_ddraw"] = PathRatio<EffectScene<K>>(depth);
}

// The effect with both paths held to AVX2, as on a processor without
// AVX-512; the pixels must be those of the widest path.
template <int K>
void EffectAvx2(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int useD3D = static_cast<int>(state.range(1));
    const std::uint64_t widest = CheckedHash<K>(depth, useD3D);
    const bool wasWidest = platform::gfx::WidestVectors();
    platform::gfx::UseWidestVectors(false);
    const engine::lanes512::Path was = engine::lanes512::LimitPath(engine::lanes512::Path::Avx2);
    if (CheckedHash<K>(depth, useD3D) != widest) state.SkipWithError("AVX2 drew other pixels than the widest path");
    else Effect<K>(state);
    engine::lanes512::LimitPath(was);
    platform::gfx::UseWidestVectors(wasWidest);
}

void ScreenMemcpy(benchmark::State& state) {
    MemcpyBaseline(state, static_cast<std::size_t>(kW) * kH * state.range(0) / 8);
}

}  // namespace

BENCHMARK(ScreenMemcpy)->Arg(16)->Arg(32);
#define EFFECT_ROWS(F, K, name)                                                                                  \
    BENCHMARK_TEMPLATE(F, K)                                                                                     \
        ->Name(name)                                                                                             \
        ->Args({16, 1})                                                                                          \
        ->Args({16, 0})                                                                                          \
        ->Args({32, 1})                                                                                          \
        ->Args({32, 0})                                                                                          \
        ->Unit(benchmark::kMicrosecond)
EFFECT_ROWS(Effect, kTranslucent, "Translucent");
EFFECT_ROWS(Effect, kColour, "ColourChange");
EFFECT_ROWS(Effect, kWave, "Wave");
EFFECT_ROWS(Effect, kMosaic, "Mosaic");
EFFECT_ROWS(Effect, kBlur, "Blur");
EFFECT_ROWS(Effect, kLens, "Lens");
EFFECT_ROWS(Effect, kRotate, "Rotate");
EFFECT_ROWS(EffectAvx2, kTranslucent, "TranslucentAvx2");
EFFECT_ROWS(EffectAvx2, kColour, "ColourChangeAvx2");
EFFECT_ROWS(EffectAvx2, kRotate, "RotateAvx2");

// --no_avx512 runs both paths on the kernels a processor without 512-bit
// vectors takes.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no_avx512") == 0) {
            platform::gfx::UseWidestVectors(false);
            engine::lanes512::LimitPath(engine::lanes512::Path::Avx2);
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
