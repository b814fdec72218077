// The editor headless on the demo project: its start up to the first idle
// tick (the project, its pictures and the stage window), target under 1 s;
// and opening each of the demo's six stages through the open command (the
// file dialog answered at once) up to the next idle tick, the stage window
// built again on the stage, target under 100 ms each. Each run checks that
// the project or the stage was really loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editor/app/app_startup.h"
#include "editor/app/stage_editor_window.h"

#include "editor_demo.h"

namespace {

DemoProject& TheDemo() {
    static DemoProject project;
    return project;
}

bool StartEditor(benchmark::State& state) {
    if (!TheDemo().ok) {
        state.SkipWithError("the demo project could not be written");
        return false;
    }
    std::filesystem::current_path(TheDemo().root);
    ReportInit((TheDemo().root / "Report_Editor.txt").c_str());
    cEditorAppWindow::RegisterWindowClass(nullptr);
    return true;
}

void BM_EditorStartToFirstIdleTick(benchmark::State& state) {
    if (!StartEditor(state)) return;
    for (auto _ : state) {
        bool started = AppStartup();
        bool ticked = started && EditorIdleTickNow();
        state.PauseTiming();
        const bool loaded = started && ticked && IdleTickCount == 1 && GValInfo.size() == 1000 && StdPictures[kPicBlock].Valid() &&
                            StdPictures[kPicCharaStrip].Valid() && StageWindow != nullptr &&
                            StageEditState.m_bStageOpen == 1 && CurrentStage.m_nWidth == 64 &&
                            CurrentStage.m_nHeight == 15 && Database.m_vAnime.size() > 1;
        state.counters["stage_cells"] = static_cast<double>(CurrentStage.m_nWidth) * CurrentStage.m_nHeight;
        TearDownEditor();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the editor did not load the demo project");
            break;
        }
    }
    UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
}
BENCHMARK(BM_EditorStartToFirstIdleTick)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenDemoStage(benchmark::State& state) {
    const DemoStage& stage = kDemoStages[state.range(0)];
    // The one before it (the last for the first) is open when each run starts.
    const DemoStage& before = kDemoStages[(state.range(0) + 5) % 6];
    state.SetLabel(stage.path);
    if (!StartEditor(state)) return;
    if (!AppStartup() || !EditorIdleTickNow()) {
        state.SkipWithError("the editor did not start");
        TearDownEditor();
        return;
    }
    double commandMs = 0, rebuildMs = 0, tickMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool reset = OpenStageThroughCommand(before.path) && StageShown(before);
        const int ticks = IdleTickCount;
        state.ResumeTiming();
        // The phases timed apart too: the command (the load), the stage
        // window built again, the idle tick.
        const auto t0 = std::chrono::steady_clock::now();
        platform::ScriptFileDialog({stage.path});
        SendMessage(StageWindow->hWnd, WM_COMMAND, MAKEWPARAM(stage_editor::kCmdOpen, 0), 0);
        const auto t1 = std::chrono::steady_clock::now();
        PumpEditorMessages();
        const auto t2 = std::chrono::steady_clock::now();
        const bool ticked = EditorIdleTickNow();
        const auto t3 = std::chrono::steady_clock::now();
        state.PauseTiming();
        commandMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        rebuildMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        tickMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
        const bool shown = reset && ticked && IdleTickCount == ticks + 1 && StageShown(stage);
        state.counters["cells"] = static_cast<double>(CurrentStage.m_nWidth) * CurrentStage.m_nHeight;
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the stage was not opened and shown");
            break;
        }
    }
    const double runs = static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["command_ms"] = commandMs / runs;
    state.counters["rebuild_ms"] = rebuildMs / runs;
    state.counters["tick_ms"] = tickMs / runs;
    TearDownEditor();
    UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
}
BENCHMARK(BM_OpenDemoStage)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
