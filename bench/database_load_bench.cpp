// Loading a database of 1,000 records in each table, beside reading the same
// files with one fread each. The load row reports its time as a multiple of
// the raw read measured alongside it in the same run (counter x_read).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/records/project_paths.h"

namespace {

constexpr std::size_t kRecords = 1000;

std::string NativePath(int index) {
    std::string p = ProjectPathTable[index];
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// A project folder with a full database, made once.
struct Project {
    std::filesystem::path root;
    Project() {
        root = std::filesystem::temp_directory_path() / ("tessaly_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "data" / "database");
        std::filesystem::current_path(root);
        SetDataVersion(921, 1);
        cDatabase db;
        db.m_vAnimeSet.resize(kRecords);
        db.m_vAnime.resize(kRecords);
        for (auto& a : db.m_vAnime) a.m_vPattern.resize(4);
        db.m_vCharaExcBmp.resize(kRecords);
        db.m_vSwordType.resize(kRecords);
        for (auto& s : db.m_vSwordType) s.m_vPos.resize(4);
        db.m_vEffect.resize(kRecords);
        for (auto& e : db.m_vEffect) e.m_vFrame.resize(4);
        db.m_vCharaEffect.resize(kRecords);
        db.m_vScrEffect.resize(kRecords);
        db.m_vPicture.resize(kRecords);
        db.m_vSound.resize(kRecords);
        db.m_vBgm.resize(kRecords);
        for (std::size_t i = 0; i < kRecords; ++i) {
            db.m_vAnime[i].m_strName = "anime" + std::to_string(i);
            db.m_vPicture[i].m_strFile = "bmp\\picture\\p" + std::to_string(i) + ".bmp";
            db.m_vSound[i].m_strFile = "wave\\s" + std::to_string(i) + ".wav";
            db.m_vBgm[i].m_strFile = "bgm\\b" + std::to_string(i) + ".ogg";
        }
        bool ok = WriteTableFile(db.m_vAnimeSet, ProjectPathTable[kPathAnimeSet]) &&
                  WriteTableFile(db.m_vAnime, ProjectPathTable[kPathAnime]) &&
                  WriteTableFile(db.m_vCharaExcBmp, ProjectPathTable[kPathBmpCharaExc]) &&
                  WriteTableFile(db.m_vSwordType, ProjectPathTable[kPathSwordType]) &&
                  WriteTableFile(db.m_vEffect, ProjectPathTable[kPathEffect]) &&
                  WriteTableFile(db.m_vCharaEffect, ProjectPathTable[kPathCharaEffect]) &&
                  WriteTableFile(db.m_vScrEffect, ProjectPathTable[kPathScrEffect]) &&
                  WriteTableFile(db.m_vPicture, ProjectPathTable[kPathPicture]) &&
                  WriteTableFile(db.m_vSound, ProjectPathTable[kPathSound]) &&
                  WriteTableFile(db.m_vBgm, ProjectPathTable[kPathBgm]);
        if (!ok) std::abort();
    }
    ~Project() {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(root, ec);
    }
};

Project& TheProject() {
    static Project project;
    return project;
}

// True when db holds the records the project was made with: every table
// 1,000 long, the lists of four and the names and files written.
bool HoldsTheRecords(const cDatabase& db) {
    const std::size_t sizes[] = {db.m_vAnimeSet.size(),    db.m_vAnime.size(),       db.m_vCharaExcBmp.size(),
                                 db.m_vSwordType.size(),   db.m_vEffect.size(),      db.m_vCharaEffect.size(),
                                 db.m_vScrEffect.size(),   db.m_vPicture.size(),     db.m_vSound.size(),
                                 db.m_vBgm.size()};
    for (std::size_t n : sizes)
        if (n != kRecords) return false;
    for (std::size_t i = 0; i < kRecords; ++i) {
        if (db.m_vAnime[i].m_strName != "anime" + std::to_string(i) || db.m_vAnime[i].m_vPattern.size() != 4 ||
            db.m_vSwordType[i].m_vPos.size() != 4 || db.m_vEffect[i].m_vFrame.size() != 4 ||
            db.m_vAnimeSet[i].m_vAnime.size() != 4 ||
            db.m_vPicture[i].m_strFile != "bmp\\picture\\p" + std::to_string(i) + ".bmp" ||
            db.m_vSound[i].m_strFile != "wave\\s" + std::to_string(i) + ".wav" ||
            db.m_vBgm[i].m_strFile != "bgm\\b" + std::to_string(i) + ".ogg")
            return false;
    }
    return true;
}

// CPU seconds of this thread.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Reads the ten table files with one fread each into buf; the bytes read, or
// 0 when a file would not open. buf keeps the room of the largest file, as the
// loader's buffer does: neither side clears memory before reading into it.
std::size_t FreadTables(std::vector<char>& buf) {
    std::size_t total = 0;
    for (int i = kPathAnimeSet; i <= kPathBgm; i += 2) {
        std::FILE* f = std::fopen(NativePath(i).c_str(), "rb");
        if (!f) return 0;
        std::fseek(f, 0, SEEK_END);
        const long end = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        if (end < 0) {
            std::fclose(f);
            return 0;
        }
        const auto size = static_cast<std::size_t>(end);
        if (buf.size() < size) buf.resize(size);
        total += std::fread(buf.data(), 1, size, f);
        std::fclose(f);
        benchmark::DoNotOptimize(buf.data());
    }
    return total;
}

void BM_DatabaseLoad(benchmark::State& state) {
    TheProject();
    std::vector<char> buf;
    double loading = 0;
    double reading = 0;
    for (auto _ : state) {
        // Only the load is timed: not the factory database, nor freeing it.
        // Beside each load, untimed, the raw read of the same files, so that
        // both see the machine as busy as it is.
        state.PauseTiming();
        auto* db = new cDatabase;
        double start = ThreadSeconds();
        if (FreadTables(buf) == 0) state.SkipWithError("open failed");
        reading += ThreadSeconds() - start;
        state.ResumeTiming();
        start = ThreadSeconds();
        if (!db->Load()) state.SkipWithError("load failed");
        loading += ThreadSeconds() - start;
        benchmark::DoNotOptimize(db->m_vBgm.data());
        state.PauseTiming();
        if (!HoldsTheRecords(*db)) state.SkipWithError("the records read are not the ones written");
        delete db;
        state.ResumeTiming();
    }
    if (reading > 0) state.counters["x_read"] = loading / reading;
}
BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond);

// The same bytes, one fread per file.
void BM_FreadSameFiles(benchmark::State& state) {
    TheProject();
    std::vector<char> buf;
    std::size_t total = 0;
    for (auto _ : state) {
        total = FreadTables(buf);
        if (total == 0) state.SkipWithError("open failed");
    }
    state.counters["bytes"] = static_cast<double>(total);
}
BENCHMARK(BM_FreadSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
