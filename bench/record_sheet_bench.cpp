// The character data sheet on a common palette of 1,000 characters, each
// with 10 flows of 50 commands (the opened one with a first flow of 999
// commands), over a stage of 10,000 placed characters that inherit every
// group from the common palette; headless and in the Qt back end offscreen.
// Opening the sheet in mode 2, a step with "→", and OK with the refresh of
// everything that inherits from the common palette. Each checks the work it
// names; the targets are 150 ms, 16 ms and 100 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/database/chara_page1.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/editor_project.h"
#include "engine/window/window_system.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "platform/win/property_sheet.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCharas = 1000;
constexpr int kFlows = 10;
constexpr int kCommands = 50;
constexpr int kLongFlow = 999;
constexpr int kOpened = 500;
constexpr int kStageSide = 100;  // 10,000 cells

cEdFlow FlowOf(int commands, int seed) {
    cEdFlow flow;
    flow.m_vCmd.resize(static_cast<std::size_t>(commands));
    for (int i = 0; i < commands; ++i) flow.m_vCmd[static_cast<std::size_t>(i)].m_cCmdKind = static_cast<std::int8_t>(1 + (i + seed) % 8);
    return flow;
}

void FillProject() {
    CommonPalette.SetDefaults();
    CommonPalette.m_vChara.assign(kCharas + 1, cEdChara());
    for (int c = 1; c <= kCharas; ++c) {
        cEdChara& chara = CommonPalette.m_vChara[static_cast<std::size_t>(c)];
        chara.m_strName = "chara" + std::to_string(c);
        chara.m_nGraphicNo = static_cast<std::int16_t>(1 + c % 119);
        chara.m_vFlow.clear();
        for (int f = 0; f < kFlows; ++f) chara.m_vFlow.push_back(FlowOf(kCommands, c + f));
    }
    CommonPalette.m_vChara[kOpened].m_vFlow[0] = FlowOf(kLongFlow, 0);
    cStageData& stage = CurrentStage;
    stage.SetDefaults();
    stage.SetSize(kStageSide, kStageSide, 0, 0);
    for (int y = 0; y < kStageSide; ++y)
        for (int x = 0; x < kStageSide; ++x) {
            cEdChara placed;
            placed.m_cInheritPalette = 1;
            placed.m_nInheritNo = static_cast<std::int16_t>(1 + (y * kStageSide + x) % kCharas);
            placed.m_bbInherit.assign(cEdChara::kInheritGroups, 1);
            placed.ApplyInherit();
            stage.PlaceChara((static_cast<long long>(y) << stage.m_nPitchShift) + x, placed);
        }
}

struct Project {
    Project() {
        folder = fs::temp_directory_path() / ("tessaly_sheet_bench_" + std::to_string(getpid()));
        fs::create_directories(folder / "data");
        old = fs::current_path();
        fs::current_path(folder);
        FillProject();
    }
    ~Project() {
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder, old;
};

Project& TheProject() {
    static Project p;
    return p;
}

bool StartBackEnd(benchmark::State& state, bool qt) {
    TheProject();
    if (!qt) return true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static bool started = engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) == 1;
    if (!started) state.SkipWithError("no Qt");
    return started;
}

cCharaDataSheet* g_slot = nullptr;
int g_paletteModified = 0;

cCharaDataSheet* Open() {
    RecordSheetTarget<cEdChara> target;
    target.mode = 2;
    target.palette = &CommonPalette.m_vChara;
    target.entry = kOpened;
    target.record = &CommonPalette.m_vChara[kOpened];
    target.stage = &CurrentStage;
    target.layer = kRecordChara;
    RecordSheetLinks links;
    links.paletteModified = [] { g_paletteModified = 1; };
    g_slot = new cCharaDataSheet(nullptr, &WindowManager, target, std::move(links), &g_slot);
    g_slot->CreatePages();
    return g_slot;
}

void Close() {
    delete g_slot;
    g_slot = nullptr;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

cCharaPage1* FirstPage() { return static_cast<cCharaPage1*>(g_slot->Page(0)); }

void Opening(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    for (auto _ : state) {
        Open();
        cCharaPage1* page = FirstPage();
        if (!g_slot->hSheet || !IsWindow(page->hWnd) || page->work.m_vFlow.size() != kFlows ||
            !g_slot->EditedEntries().empty())
            state.SkipWithError("the sheet did not open on the entry");
        state.PauseTiming();
        Close();
        state.ResumeTiming();
    }
}

void Step(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    Open();
    cCharaPage1* page = FirstPage();
    int expected = kOpened;
    for (auto _ : state) {
        SendMessage(page->hWnd, WM_COMMAND, MAKEWPARAM(cRecordPageBase::kNext, BN_CLICKED), 0);
        expected = expected == kCharas ? 1 : expected + 1;
        if (g_slot->Entry() != expected || page->work.m_strName != "chara" + std::to_string(expected))
            state.SkipWithError("the step did not load the next entry");
    }
    Close();
}

void OkWithRefresh(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    int hp = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Open();
        // An inherited group changes: every placed character of the entry
        // takes it in the refresh.
        FirstPage()->work.m_nHP = ++hp;
        g_paletteModified = 0;
        state.ResumeTiming();
        SendMessage(g_slot->hSheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        state.PauseTiming();
        // The cell (99, 4) inherits from the entry.
        const cEdChara& placed = CurrentStage.m_vChara[(4u << CurrentStage.m_nPitchShift) + 99u];
        if (CommonPalette.m_vChara[kOpened].m_nHP != hp || placed.m_nHP != hp || !g_paletteModified)
            state.SkipWithError("OK did not write the entry and refresh the stage");
        Close();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK_CAPTURE(Opening, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Opening, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Step, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Step, qt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OkWithRefresh, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(OkWithRefresh, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
