// Loading a 512 by 512 stage with full layers and 500 placed characters,
// beside reading the bytes of the same file (the yardstick: each load row
// reports its time as a multiple of it, "x_raw"), and the memory a load
// holds at its peak beside the file's size.
//
// Two stages: every placed block a different definition (worst case: every
// block is read), and blocks drawn from 50 definitions (a usual stage).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

std::string MakeStage(const std::string& folder, bool distinctBlocks) {
    std::string file = folder + (distinctBlocks ? "/distinct.brek_921" : "/usual.brek_921");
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
        b.m_nCellX = static_cast<std::int16_t>(distinctBlocks ? i % 512 : i % 50 % 16);
        b.m_nCellY = static_cast<std::int16_t>(distinctBlocks ? i / 512 : i % 50 / 16);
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
}

// The stages are made in a child process, so that the heap of this one is
// as a program's is before its first load (a heap left fragmented by making a
// stage slows the yardstick's allocation many times over).
std::string MakeStageApart(const std::string& folder, bool distinctBlocks) {
    pid_t child = fork();
    if (child == 0) {
        MakeStage(folder, distinctBlocks);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return folder + (distinctBlocks ? "/distinct.brek_921" : "/usual.brek_921");
}

const std::string& StagePath(bool distinctBlocks) {
    static BenchFolder dir;
    static std::string distinct = MakeStageApart(dir.path, true);
    static std::string usual = MakeStageApart(dir.path, false);
    return distinctBlocks ? distinct : usual;
}

// The fastest of a few whole reads of the file, in seconds.
double RawReadSeconds(const std::string& path) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<std::uint8_t> bytes;
        platform::ReadWholeFile(path, bytes);
        benchmark::DoNotOptimize(bytes.data());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// A value of /proc/self/status in kB ("VmRSS", "VmHWM").
double StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size());
    return 0;
}

template <class Load>
void TimeLoads(benchmark::State& state, const std::string& path, Load load) {
    double raw = RawReadSeconds(path);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!load()) state.SkipWithError("load failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["raw_ms"] = raw * 1e3;
    state.counters["x_raw"] = total / static_cast<double>(state.iterations()) / raw;
}

void BM_ReadStageBytes(benchmark::State& state) {
    const std::string& path = StagePath(state.range(0) != 0);
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        platform::ReadWholeFile(path, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadStageBytes)->ArgName("distinct")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoadStageFile(benchmark::State& state) {
    const std::string& path = StagePath(state.range(0) != 0);
    cStageData settings;
    cEdChara player;
    TimeLoads(state, path, [&] { return LoadStageFile(path.c_str(), 0, &settings, &player) == 1; });
}
BENCHMARK(BM_LoadStageFile)->ArgName("distinct")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same read without the worker thread and the message pump.
void BM_LoadDirect(benchmark::State& state) {
    const std::string& path = StagePath(state.range(0) != 0);
    TimeLoads(state, path, [&] { return CurrentStage.Load(path.c_str()) == 1; });
}
BENCHMARK(BM_LoadDirect)->ArgName("distinct")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The memory one load holds at its peak (resident set, the file's pages
// included), beside the file's size.
void BM_LoadPeakMemory(benchmark::State& state) {
    const std::string& path = StagePath(state.range(0) != 0);
    double peakMb = 0;
    for (auto _ : state) {
        CurrentStage.Clear();
        malloc_trim(0);
        double before = StatusKb("VmRSS");
        // Starts the peak from the present resident set.
        std::ofstream("/proc/self/clear_refs") << "5";
        if (CurrentStage.Load(path.c_str()) != 1) state.SkipWithError("load failed");
        peakMb = (StatusKb("VmHWM") - before) / 1024.0;
    }
    double fileMb = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peakMb;
    state.counters["file_MiB"] = fileMb;
    state.counters["x_file"] = peakMb / fileMb;
}
BENCHMARK(BM_LoadPeakMemory)->ArgName("distinct")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
