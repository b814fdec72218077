// Full-screen bitmap copies and pixel passes, each beside a memcpy of the
// same number of surface bytes.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstring>
#include <vector>

#include "engine/render/bitmap_copy.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "platform/gfx/display.h"

namespace {

// Times full-screen passes at 16 and 32 bits per pixel. A memcpy of the surface's byte count is
// the baseline; beside it, a 24-bit picture is copied onto a renderer surface, and every pixel of
// a locked surface is exclusive-ored in place. Each benchmark builds its own Screen, so the
// renderer is started and reset once per benchmark run. Bytes processed are width times height
// times depth over eight.
constexpr int kWidth = 640, kHeight = 480;

// A DirectDraw renderer in a window of the given depth with one screen-sized
// surface; released when the benchmark ends.
struct Screen {
    DDSURFACEDATA surface;
    explicit Screen(int bpp) {
        StartRenderer(0, bpp, kWidth, kHeight);
        DDCreateSurface(&surface, kWidth, kHeight, 1, 1, 0, nullptr, 0);
    }
    ~Screen() {
        DDReleaseSurface(&surface);
        engine::ResetRendererForTest();
    }
};

platform::gfx::BitmapImage Picture(int bpp) {
    platform::gfx::BitmapImage img;
    img.width = kWidth;
    img.height = kHeight;
    img.bitsPerPixel = bpp;
    // Rows are padded to a multiple of four bytes: 640 × 24 = 15,360 bits, plus 31 and divided by
    // 32 gives 480 words, times 4 gives 1,920 bytes a row.
    img.stride = ((kWidth * bpp + 31) / 32) * 4;
    img.bits.resize(static_cast<std::size_t>(img.stride) * kHeight);
    // The bytes vary from one to the next, so the copy is not of one repeated value.
    for (std::size_t i = 0; i < img.bits.size(); ++i) img.bits[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
    return img;
}

void Memcpy(benchmark::State& state) { MemcpyBaseline(state, static_cast<std::size_t>(kWidth) * kHeight * state.range(0) / 8); }

void BitmapCopy(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    Screen screen(depth);
    const platform::gfx::BitmapImage img = Picture(24);
    // FileTransmit is set only when lpDDCon exists; the value is the same whichever way round the
    // channels are read.
    if (lpDDCon) lpDDCon->FileTransmit = RGBTRIPLE{255, 0, 255};
    for (auto _ : state) {
        CopyBitmapPixels(&screen.surface, img, "bench.bmp", depth, 0, 0);
        benchmark::ClobberMemory();
    }
    // The count is at the screen's depth, not the picture's: at 16 bits, 640 × 480 × 16 / 8 =
    // 614,400 bytes an iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * depth / 8);
}

void LockReadWrite(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    Screen screen(depth);
    for (auto _ : state) {
        cSurfaceLock lock;
        lock.Lock(&screen.surface);
        const int w = lock.Width(), h = lock.Height(), pitch = lock.Pitch();
        // Any depth other than 16 takes the 32-bit path.
        if (depth == 16) {
            std::uint16_t* bits = lock.Bits16();
            for (int y = 0; y < h; ++y) {
                // The row is found by adding y × Pitch() to a 16-bit pointer, so the pitch is
                // counted in pixels here, not bytes.
                std::uint16_t* row = bits + y * pitch;
                for (int x = 0; x < w; ++x) row[x] = static_cast<std::uint16_t>(row[x] ^ 0x7BEF);
            }
        } else {
            std::uint32_t* bits = lock.Bits32();
            for (int y = 0; y < h; ++y) {
                std::uint32_t* row = bits + y * pitch;
                for (int x = 0; x < w; ++x) row[x] ^= 0x00FF00FFu;
            }
        }
        lock.Unlock();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * depth / 8);
}

}  // namespace

BENCHMARK(Memcpy)->Arg(16)->Arg(32);
BENCHMARK(BitmapCopy)->Arg(16)->Arg(32);
BENCHMARK(LockReadWrite)->Arg(16)->Arg(32);
BENCHMARK_MAIN();
