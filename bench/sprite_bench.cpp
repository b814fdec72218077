// A frame of 2,000 sprite blits of 32 x 32 with the transmit colour, beside a
// memcpy of the bytes the blits write (the SpriteMemcpy rows, and each row's
// x_memcpy counter measured in the same run); the Direct3D rows' x_ddraw
// counter is their time over the DirectDraw path's, measured in turns.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstring>
#include <vector>

#include "engine/render/bitmap_copy.h"
#include "engine/render/blit.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "platform/gfx/display.h"

namespace {

constexpr int kSprites = 2000, kSide = 32;

void SpriteMemcpy(benchmark::State& state) { MemcpyBaseline(state, static_cast<std::size_t>(kSprites) * kSide * kSide * state.range(0) / 8); }

// Sprites from a 256 x 256 sheet (a quarter of each cell transparent) all
// over a 640 x 480 back buffer, in one sorted batch as the game draws them.
class SpriteScene {
public:
    SpriteScene(int depth, int useD3D) {
        StartRenderer(useD3D, depth);
        DDCreateSurface(&m_Sheet, 256, 256, 1, 0, 0, nullptr, 0);
        DDSetTransmit(255, 0, 255);
        platform::gfx::BitmapImage img;
        img.width = img.height = 256;
        img.bitsPerPixel = 24;
        img.stride = 256 * 3;
        img.bits.resize(256 * 256 * 3);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                std::uint8_t* p = img.bits.data() + y * img.stride + x * 3;
                bool hole = (x % 32) < 16 && (y % 32) < 16;
                p[0] = hole ? 255 : static_cast<std::uint8_t>(x);
                p[1] = hole ? 0 : static_cast<std::uint8_t>(y);
                p[2] = hole ? 255 : 90;
            }
        if (useD3D) {
            // Texture pixels as a picture loads them: transparent black where keyed.
            cSurfaceLock lock;
            lock.Lock(&m_Sheet);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    bool hole = (x % 32) < 16 && (y % 32) < 16;
                    if (depth == 16)
                        lock.Bits16()[y * lock.Pitch() + x] = hole ? 0 : static_cast<std::uint16_t>(0x8000 | x << 2 | y);
                    else
                        lock.Bits32()[y * lock.Pitch() + x] = hole ? 0 : 0xFF000000u | x << 8 | y;
                }
        } else {
            lpDDCon->FileTransmit = RGBTRIPLE{255, 0, 255};
            CopyBitmapPixels(&m_Sheet, img, "sheet", depth, 0, 0);
        }
    }
    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;
    ~SpriteScene() {
        DDReleaseSurface(&m_Sheet);
        engine::ResetRendererForTest();
    }

    void Frame() {
        DDBeginBatch(1);
        for (int i = 0; i < kSprites; ++i) {
            int x = (i * 37) % (640 - kSide), y = (i * 53) % (480 - kSide);
            DDBlt(&BackBuffer, x, y, kSide, kSide, &m_Sheet, (i % 8) * kSide, ((i / 8) % 8) * kSide, 1);
        }
        DDEndBatch();
    }

private:
    DDSURFACEDATA m_Sheet;
};

// Each row beside a memcpy of the bytes it writes; the Direct3D rows also
// beside the DirectDraw path at the same depth.
void Sprites(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int useD3D = static_cast<int>(state.range(1));
    {
        SpriteScene scene(depth, useD3D);
        const Yardstick yardstick(state, static_cast<std::size_t>(kSprites) * kSide * kSide * depth / 8);
        for (auto _ : state) {
            scene.Frame();
            benchmark::ClobberMemory();
        }
    }
    if (useD3D) state.counters["x_ddraw"] = PathRatio<SpriteScene>(depth);
}

}  // namespace

BENCHMARK(SpriteMemcpy)->Arg(16)->Arg(32);
BENCHMARK(Sprites)->Args({16, 1})->Args({16, 0})->Args({32, 1})->Args({32, 0})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
