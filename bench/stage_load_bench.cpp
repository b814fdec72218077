// Loading a 512 by 512 stage with full layers and 500 placed characters,
// beside reading the bytes of the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/data_file.h"
#include "game/records/stage_loader.h"
#include "platform/sys/files.h"

namespace {

// The folder of the stage file, removed at exit.
struct BenchFolder {
    std::string path;
    BenchFolder() {
        char tmpl[] = "/tmp/tessaly_bench_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& StagePath() {
    static BenchFolder dir;
    static std::string path = [] {
        std::string folder = dir.path;
        std::string file = folder + "/big.brek_921";
        SetDataVersion(921, 1);
        cStageData& s = CurrentStage;
        s.Clear();
        s.m_strName = "big";
        s.m_nWidth = 512;
        s.m_nPitch = 512;
        s.m_nPitchShift = 9;
        s.m_nHeight = 512;
        std::size_t cells = s.CellCount();
        s.m_vBlock.assign(cells, cEdBlock());
        s.m_vChara.assign(cells, cEdChara());
        s.m_vItem.assign(cells, cEdItem());
        for (std::size_t i = 0; i < cells; ++i) {
            cEdBlock& b = s.m_vBlock.Edit(i);
            b.m_nGraphicNo = static_cast<std::int16_t>(1 + i % 50);
            b.m_nCellX = static_cast<std::int16_t>(i % 512);
            b.m_nCellY = static_cast<std::int16_t>(i / 512);
            if (i % 7 == 0) s.m_vItem.Edit(i).m_nGraphicNo = 3;
        }
        for (int k = 0; k < 500; ++k) {
            cEdChara& c = s.m_vChara.Edit(static_cast<std::size_t>(k) * 521 % cells);
            c.m_nGraphicNo = 2;
            c.m_strName = "enemy";
            c.m_cControl = k == 0 ? 0 : 1;
        }
        s.m_vValInfo.resize(1000);
        DataFile* out = CreateDataFile(file.c_str());
        s.Write(out);
        CloseDataFile(out);
        s.Clear();
        return file;
    }();
    return path;
}

void BM_ReadStageBytes(benchmark::State& state) {
    const std::string& path = StagePath();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        platform::ReadWholeFile(path, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadStageBytes)->Unit(benchmark::kMillisecond);

void BM_LoadStageFile(benchmark::State& state) {
    const std::string& path = StagePath();
    cStageData settings;
    cEdChara player;
    for (auto _ : state) {
        if (!LoadStageFile(path.c_str(), 0, &settings, &player)) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadStageFile)->Unit(benchmark::kMillisecond);

// The same read without the worker thread and the message pump.
void BM_LoadDirect(benchmark::State& state) {
    const std::string& path = StagePath();
    for (auto _ : state) CurrentStage.Load(path.c_str());
}
BENCHMARK(BM_LoadDirect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
