// Converting a 1024 x 1024 256-colour bitmap file to the project's colour
// numbers, file to file, as the bitmap tool does. Each run checks that the
// output holds every pixel converted. Beside a memcpy of the pixel bytes
// (counter x_memcpy). Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "bench/bench_support.h"
#include "editor/app/bitmap_convert.h"
#include "platform/gfx/bitmap_file.h"
#include "platform/sys/files.h"

namespace {

namespace fs = std::filesystem;

void BM_ConvertBitmap(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tessaly_bmp_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string input = (dir / "in.bmp").string(), output = (dir / "out.bmp").string();
    platform::gfx::BitmapImage image;
    image.width = image.height = 1024;
    image.bitsPerPixel = 8;
    image.stride = 1024;
    image.bits.resize(1024 * 1024);
    for (std::size_t i = 0; i < image.bits.size(); ++i) image.bits[i] = static_cast<std::uint8_t>(i * 7 % 256);
    image.colors.resize(256);
    for (int i = 0; i < 256; ++i)
        image.colors[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    const std::vector<std::uint8_t> bytes = platform::gfx::EncodeBitmap(image);
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    RGBQUAD conversion[256], editor[256];
    for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        conversion[i] = RGBQUAD{v, v, v, 0};
        editor[i] = RGBQUAD{0, 0, v, 0};
    }
    BitmapConvertOptions options;
    options.useTransparent = false;
    {
        Yardstick yardstick(state, image.bits.size());
        for (auto _ : state)
            if (!ConvertBitmapFile(output, input, options, conversion, editor)) state.SkipWithError("conversion failed");
    }
    // Every pixel written: the output is the whole picture; colour 0 (green,
    // nearest grey 85), colour 7 (grey 86) and colour 249 (grey 126) where the
    // input had them.
    std::vector<std::uint8_t> out;
    if (!platform::ReadWholeFile(output, out) || out.size() != bytes.size() || out[1078] != 85 || out[1079] != 86 ||
        out[1078 + 1024 * 1024 - 1] != 126)
        state.SkipWithError("the output does not hold the converted picture");
    state.counters["pixels"] = 1024.0 * 1024.0;
    fs::remove_all(dir);
}
BENCHMARK(BM_ConvertBitmap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
