// Loading a stage with full layers and 500 placed characters, beside
// reading the same file into the same kind of buffer the loader reads into
// (the yardstick: a read goes before each load, and each load row reports
// its median time as a multiple of the median read, "x_read"), warm (the
// file in the page cache) and cold (its pages dropped before each read and
// each load), and the memory a load holds at its peak
// beside the file's size. Warm rows are timed in the process's CPU time, the
// read and the load alike, so that a shared machine's other work does not
// count; cold rows on the wall clock. Every load is checked cell by cell
// against the stage as it was made.
//
// Two stages of 512 by 512 cells: every placed block a different definition
// (worst case: every block is read), and blocks drawn from 50 definitions (a
// usual stage). The distinct stage is also loaded at 128, 256 and 512 cells
// a side, for its growth with the cell count (x_read stays flat when the
// load grows as the file does), and the three sizes in turns for a growth
// figure that the machine's changing load moves less (x_growth). Targets: usual under 2 x_read, distinct
// under 5, and a 4 times larger stage at most 4.5 times the time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/data_file.h"
#include "game/records/stage_loader.h"
#include "platform/sys/file_buffer.h"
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

std::string StageFile(const std::string& folder, bool distinctBlocks, int side) {
    return folder + (distinctBlocks ? "/distinct" : "/usual") + std::to_string(side) + ".brek_921";
}

std::string MakeStage(const std::string& folder, bool distinctBlocks, int side) {
    std::string file = StageFile(folder, distinctBlocks, side);
    SetDataVersion(921, 1);
    cStageData& s = CurrentStage;
    s.Clear();
    s.m_strName = "big";
    s.m_nWidth = side;
    s.m_nPitch = side;
    s.m_nPitchShift = side == 128 ? 7 : side == 256 ? 8 : 9;
    s.m_nHeight = side;
    std::size_t cells = s.CellCount();
    s.m_vBlock.assign(cells, cEdBlock());
    s.m_vChara.assign(cells, cEdChara());
    s.m_vItem.assign(cells, cEdItem());
    for (std::size_t i = 0; i < cells; ++i) {
        cEdBlock& b = s.m_vBlock.Edit(i);
        b.m_nGraphicNo = static_cast<std::int16_t>(1 + i % 50);
        b.m_nCellX = static_cast<std::int16_t>(distinctBlocks ? i % static_cast<std::size_t>(side) : i % 50 % 16);
        b.m_nCellY = static_cast<std::int16_t>(distinctBlocks ? i / static_cast<std::size_t>(side) : i % 50 / 16);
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
std::string MakeStageApart(const std::string& folder, bool distinctBlocks, int side) {
    pid_t child = fork();
    if (child == 0) {
        MakeStage(folder, distinctBlocks, side);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return StageFile(folder, distinctBlocks, side);
}

const std::string& StagePath(bool distinctBlocks, int side = 512) {
    static BenchFolder dir;
    static std::string distinct = MakeStageApart(dir.path, true, 512);
    static std::string usual = MakeStageApart(dir.path, false, 512);
    static std::string distinct128 = MakeStageApart(dir.path, true, 128);
    static std::string distinct256 = MakeStageApart(dir.path, true, 256);
    if (!distinctBlocks) return usual;
    return side == 128 ? distinct128 : side == 256 ? distinct256 : distinct;
}

// Whether the current stage holds what MakeStage placed, cell by cell, and
// shares the blocks it should: every block its own record on the distinct
// stage, 50 on the usual one (the empty block of the generator is never
// placed).
bool LoadedAsMade(bool distinctBlocks, int side, const cStageData& s = CurrentStage) {
    const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    if (s.CellCount() != cells || s.m_vBlock.size() != cells || s.m_vChara.size() != cells || s.m_vItem.size() != cells)
        return false;
    if (s.m_vBlock.DistinctRecords() != (distinctBlocks ? cells : 50)) return false;
    std::size_t charas = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const cEdBlock& b = s.m_vBlock[i];
        const auto x = static_cast<std::int16_t>(distinctBlocks ? i % static_cast<std::size_t>(side) : i % 50 % 16);
        const auto y = static_cast<std::int16_t>(distinctBlocks ? i / static_cast<std::size_t>(side) : i % 50 / 16);
        if (b.m_nGraphicNo != static_cast<std::int16_t>(1 + i % 50) || b.m_nCellX != x || b.m_nCellY != y) return false;
        if (s.m_vItem[i].m_nGraphicNo != (i % 7 == 0 ? 3 : 0)) return false;
        if (s.m_vChara[i].m_nGraphicNo == 2) ++charas;
    }
    return charas == 500;
}

// Drops the file's pages from the page cache, so that the next read comes
// from the disk.
void DropCached(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// Seconds on the clock a measurement uses: warm ones the CPU time of the
// process (every thread of a load counted, a shared machine's other work
// not), cold ones the wall clock, which includes the wait for the disk.
double Now(bool cold) {
    timespec t{};
    clock_gettime(cold ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The page faults the process has taken so far.
double MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// The fastest of a few whole reads of the file into the loader's kind of
// buffer, in seconds; cold drops the file's pages before each.
double RawReadSeconds(const std::string& path, bool cold) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        if (cold) DropCached(path);
        const double t0 = Now(cold);
        platform::FileBuffer buffer;
        if (!buffer.Load(path)) return 0;
        benchmark::DoNotOptimize(buffer.Data());
        best = std::min(best, Now(cold) - t0);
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

// The middle value of v (v is reordered).
double Median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// range(1): 1 cold. A raw read goes before each load, timed the same way
// (outside the row's own time), so that both see the same load of the
// machine; x_read is the median load over the median read.
template <class Load>
void TimeLoads(benchmark::State& state, const std::string& path, Load load) {
    const bool distinct = state.range(0) != 0;
    const bool cold = state.range(1) != 0;
    std::vector<double> reads, loads;
    double rawFaults = 0, faults = 0;
    bool readFailed = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) DropCached(path);
        const double readFaults0 = MinorFaults();
        const double r0 = Now(cold);
        {
            platform::FileBuffer buffer;
            readFailed = !buffer.Load(path) || readFailed;
            benchmark::DoNotOptimize(buffer.Data());
        }
        reads.push_back(Now(cold) - r0);
        rawFaults += MinorFaults() - readFaults0;
        if (cold) DropCached(path);
        state.ResumeTiming();
        const double faults0 = MinorFaults();
        const double t0 = Now(cold);
        if (!load()) state.SkipWithError("load failed");
        loads.push_back(Now(cold) - t0);
        faults += MinorFaults() - faults0;
    }
    const double n = static_cast<double>(state.iterations());
    if (readFailed) {
        state.SkipWithError("the raw read failed");
        return;
    }
    if (!LoadedAsMade(distinct, 512)) {
        state.SkipWithError("the loaded stage is not the one made");
        return;
    }
    const double read = Median(reads);
    state.counters["read_ms"] = read * 1e3;
    state.counters["x_read"] = Median(loads) / read;
    state.counters["cells"] = static_cast<double>(CurrentStage.CellCount());
    state.counters["faults"] = faults / n;
    state.counters["read_faults"] = rawFaults / n;
    state.SetLabel(cold ? "cold" : "warm");
}

void BM_ReadStageBytes(benchmark::State& state) {
    const std::string& path = StagePath(state.range(0) != 0);
    for (auto _ : state) {
        if (state.range(1)) {
            state.PauseTiming();
            DropCached(path);
            state.ResumeTiming();
        }
        platform::FileBuffer buffer;
        if (!buffer.Load(path)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.Data());
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadStageBytes)->ArgNames({"distinct", "cold"})->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_LoadStageFile(benchmark::State& state) {
    const std::string& path = StagePath(state.range(0) != 0);
    cStageData settings;
    cEdChara player;
    TimeLoads(state, path, [&] { return LoadStageFile(path.c_str(), 0, &settings, &player) == 1; });
}
BENCHMARK(BM_LoadStageFile)->ArgNames({"distinct", "cold"})->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same read without the worker thread and the message pump.
void BM_LoadDirect(benchmark::State& state) {
    const std::string& path = StagePath(state.range(0) != 0);
    TimeLoads(state, path, [&] { return CurrentStage.Load(path.c_str()) == 1; });
}
BENCHMARK(BM_LoadDirect)->ArgNames({"distinct", "cold"})->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The distinct stage at 128, 256 and 512 cells a side, warm; each row's
// ms_per_Mcell is its time per million cells (flat when the load is linear).
void BM_LoadDistinctBySize(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string& path = StagePath(true, side);
    double total = 0;
    for (auto _ : state) {
        const double t0 = Now(false);
        if (CurrentStage.Load(path.c_str()) != 1) state.SkipWithError("load failed");
        total += Now(false) - t0;
    }
    const double cells = static_cast<double>(side) * side;
    if (!LoadedAsMade(true, side)) state.SkipWithError("the loaded stage is not the one made");
    const double read = RawReadSeconds(path, false);
    state.counters["ms_per_Mcell"] = total / static_cast<double>(state.iterations()) * 1e3 / (cells / 1e6);
    state.counters["read_ms"] = read * 1e3;
    state.counters["x_read"] = total / static_cast<double>(state.iterations()) / read;
}
BENCHMARK(BM_LoadDistinctBySize)->ArgName("side")->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

// The growth with the cell count, robust on a shared machine: the three
// sizes loaded in turns, each into a stage of its own (so each load reads
// over the same size's last load, as a row above does), the median of each
// size's loads compared. x_growth is the larger time ratio of the two steps,
// each to 4 times the cells (target: at most 4.5).
void BM_LoadDistinctGrowth(benchmark::State& state) {
    constexpr int kSides[3] = {128, 256, 512};
    constexpr int kRounds = 15;
    std::vector<double> seconds[3];
    static cStageData stages[3];
    bool loaded = true;
    for (auto _ : state) {
        // The first load of each size, which makes the records the others
        // read over, is not timed.
        for (int k = 0; k < 3; ++k) loaded = stages[k].Load(StagePath(true, kSides[k]).c_str()) == 1 && loaded;
        for (int r = 0; r < kRounds; ++r)
            for (int k = 0; k < 3; ++k) {
                const std::string& path = StagePath(true, kSides[k]);
                const double t0 = Now(false);
                loaded = stages[k].Load(path.c_str()) == 1 && loaded;
                seconds[k].push_back(Now(false) - t0);
            }
    }
    if (!loaded) {
        state.SkipWithError("load failed");
        return;
    }
    for (int k = 0; k < 3; ++k)
        if (!LoadedAsMade(true, kSides[k], stages[k])) {
            state.SkipWithError("the loaded stage is not the one made");
            return;
        }
    double median[3];
    for (int k = 0; k < 3; ++k) {
        median[k] = Median(seconds[k]);
        state.counters["ms_" + std::to_string(kSides[k])] = median[k] * 1e3;
    }
    state.counters["x_growth_256"] = median[1] / median[0];
    state.counters["x_growth_512"] = median[2] / median[1];
    state.counters["x_growth"] = std::max(median[1] / median[0], median[2] / median[1]);
}
BENCHMARK(BM_LoadDistinctGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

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
