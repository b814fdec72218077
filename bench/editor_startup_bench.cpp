// The editor on the demo project, headless and then in the Qt back end
// (offscreen): its start up to the first idle tick (the project, its
// pictures and the stage window, and the messages the start left), target
// under 1 s; and opening each of the demo's six stages through the open
// command up to the next idle tick, the stage window built again on the
// stage, target under 100 ms headless and 150 ms in Qt. Headless the file
// dialog is answered by script; in Qt the user's pick in Qt's own dialog is
// answered as soon as the dialog shows, and its time counts. The Qt rows
// report their mean over the headless row's in the same run (x_headless,
// target 3). Each run checks that the project or the stage was really
// loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editor/app/app_startup.h"
#include "editor/app/stage_editor_window.h"

#include "editor_bench_project.h"
#include "editor_demo.h"
#include "qt_file_dialog.h"

// Qt's headers last: their keywords are macros.
#include <QApplication>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

DemoProject& TheDemo() {
    static DemoProject project;
    return project;
}

// The headless rows' means, for the Qt rows' ratios.
double g_headlessStartMs = 0;
double g_headlessOpenMs[6] = {};

bool StartEditor(benchmark::State& state, bool qt) {
    if (!TheDemo().ok) {
        state.SkipWithError("the demo project could not be written");
        return false;
    }
    if (!StartEditorBackEnd(state, qt)) return false;
    std::filesystem::current_path(TheDemo().root);
    ReportInit((TheDemo().root / "Report_Editor.txt").c_str());
    cEditorAppWindow::RegisterWindowClass(nullptr);
    return true;
}

// The open command as the user gives it: the file picked in the back end's
// dialog.
void GiveOpenCommand(const DemoStage& stage, bool qt) {
    if (qt) {
        std::string file = stage.path;
        for (char& c : file)
            if (c == '\\') c = '/';
        AnswerNextQtFileDialog(TheDemo().root / file);
    } else {
        platform::ScriptFileDialog({stage.path});
    }
    SendMessage(StageWindow->hWnd, WM_COMMAND, MAKEWPARAM(stage_editor::kCmdOpen, 0), 0);
}

void ReportRatio(benchmark::State& state, bool qt, double meanMs, double& headlessMs) {
    if (!qt) {
        headlessMs = meanMs;
        return;
    }
    if (headlessMs > 0) state.counters["x_headless"] = meanMs / headlessMs;
}

void BM_EditorStartToFirstIdleTick(benchmark::State& state, bool qt) {
    if (!StartEditor(state, qt)) return;
    double totalMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool started = AppStartup();
        PumpEditorMessages();
        const bool ticked = started && EditorIdleTickNow();
        totalMs += Ms(t0, Clock::now());
        state.PauseTiming();
        const bool loaded = started && ticked && IdleTickCount == 1 && GValInfo.size() == 1000 &&
                            StdPictures[kPicBlock].Valid() && StdPictures[kPicCharaStrip].Valid() &&
                            StageWindow != nullptr && StageEditState.m_bStageOpen == 1 && CurrentStage.m_nWidth == 64 &&
                            CurrentStage.m_nHeight == 15 && Database.m_vAnime.size() > 1;
        state.counters["stage_cells"] = static_cast<double>(CurrentStage.m_nWidth) * CurrentStage.m_nHeight;
        TearDownEditor();
        PumpEditorMessages();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the editor did not load the demo project");
            break;
        }
    }
    const double mean = totalMs / static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["start_ms"] = mean;
    state.counters["target_ms"] = 1000;
    ReportRatio(state, qt, mean, g_headlessStartMs);
    UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
}
BENCHMARK_CAPTURE(BM_EditorStartToFirstIdleTick, headless, false)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenDemoStage(benchmark::State& state, bool qt) {
    const int index = static_cast<int>(state.range(0));
    const DemoStage& stage = kDemoStages[index];
    // The one before it (the last for the first) is open when each run starts.
    const DemoStage& before = kDemoStages[(index + 5) % 6];
    state.SetLabel(stage.path);
    if (!StartEditor(state, qt)) return;
    if (!AppStartup() || !EditorIdleTickNow()) {
        state.SkipWithError("the editor did not start");
        TearDownEditor();
        return;
    }
    double commandMs = 0, rebuildMs = 0, tickMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GiveOpenCommand(before, qt);
        PumpEditorMessages();
        const bool reset = EditorIdleTickNow() && StageShown(before);
        const int ticks = IdleTickCount;
        state.ResumeTiming();
        // The phases timed apart too: the command (the dialog and the load),
        // the stage window built again, the idle tick.
        const auto t0 = Clock::now();
        GiveOpenCommand(stage, qt);
        const auto t1 = Clock::now();
        PumpEditorMessages();
        const auto t2 = Clock::now();
        const bool ticked = EditorIdleTickNow();
        const auto t3 = Clock::now();
        state.PauseTiming();
        commandMs += Ms(t0, t1);
        rebuildMs += Ms(t1, t2);
        tickMs += Ms(t2, t3);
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
    state.counters["open_ms"] = (commandMs + rebuildMs + tickMs) / runs;
    state.counters["target_ms"] = qt ? 150 : 100;
    ReportRatio(state, qt, (commandMs + rebuildMs + tickMs) / runs, g_headlessOpenMs[index]);
    TearDownEditor();
    PumpEditorMessages();
    UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
}
BENCHMARK_CAPTURE(BM_OpenDemoStage, headless, false)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);
// The Qt rows after every headless one: once started, Qt stays.
BENCHMARK_CAPTURE(BM_EditorStartToFirstIdleTick, qt, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_OpenDemoStage, qt, true)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
