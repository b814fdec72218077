// Starting the editor headless on a demo-like project up to its first idle
// tick: the project, its pictures and the stage window. Target: under 1 s.
// Each run checks that the project was really loaded.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/editor_app_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/model/common_var_names.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/sys/files.h"
#include "platform/thread/thread.h"
#include "tools/demo_builder/demo_project.h"

namespace {

namespace fs = std::filesystem;

// The demo project with what the editor needs beside it, made once.
struct DemoProject {
    fs::path root;
    bool ok = false;
    DemoProject() {
        root = fs::temp_directory_path() / ("tessaly_editor_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        ok = demo::WriteDemoProject(root);
        fs::current_path(root);
        if (!fs::exists("data/GValInfo.dat")) {
            std::vector<cEdValInfo> names(1000);
            for (std::size_t i = 0; i < names.size(); ++i) names[i].m_strName = "var" + std::to_string(i);
            ok &= SaveGValInfo(names, "data/GValInfo.dat");
        }
        if (!fs::exists("data/PrjOption.dat")) ok &= cPrjOption().Save("data/PrjOption.dat") != 0;
        if (!fs::exists("bmp/plt/Palette2.bmp")) fs::copy_file("bmp/plt/Palette.bmp", "bmp/plt/Palette2.bmp");
        cEditConfig config;
        config.m_strLastStage = demo::DemoStagePaths().front();
        fs::create_directories("e_data");
        ok &= config.Save("e_data/EditConfig.dat") != 0;
    }
    ~DemoProject() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(root, ec);
    }
};

void TearDownEditor() {
    StopFlag.store(1);  // the shut-down writes nothing
    AppShutdown();
    AppWindow.DestroyStageWindow();
    if (AppWindowHandle && IsWindow(AppWindowHandle)) DestroyWindow(AppWindowHandle);
    AppWindowHandle = nullptr;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ResetEditorProject();
    StageEditState.FreeUndo();
    StageEditState.Reset();
    StopFlag.store(0);
}

void BM_EditorStartToFirstIdleTick(benchmark::State& state) {
    static DemoProject project;
    if (!project.ok) {
        state.SkipWithError("the demo project could not be written");
        return;
    }
    fs::current_path(project.root);
    ReportInit((project.root / "Report_Editor.txt").c_str());
    cEditorAppWindow::RegisterWindowClass(nullptr);
    for (auto _ : state) {
        bool started = AppStartup();
        // The first idle tick: a message waits, so it does not block.
        PostMessage(AppWindowHandle, WM_USER + 100, 0, 0);
        ActiveFlag = 1;
        bool ticked = started && IdleTick();
        state.PauseTiming();
        const bool loaded = started && ticked && IdleTickCount == 1 && GValInfo.size() == 1000 && StdPictures[kPicBlock].Valid() &&
                            StdPictures[kPicCharaStrip].Valid() && StageWindow != nullptr &&
                            StageEditState.m_bStageOpen == 1 && CurrentStage.m_nWidth > 32 &&
                            Database.m_vAnime.size() > 1;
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

}  // namespace

BENCHMARK_MAIN();
