// The editor's peak memory on the demo project, in the Qt back end
// offscreen: started up to its first idle tick, each of the demo's six
// stages opened through the open command, then the database window opened
// through its command and one more idle tick. Reported: the peak resident
// size of the process (VmHWM), target under 200 MB, and the resident size
// before the start. The demo project is written by a child process, so that
// its making does not count. Each step is checked.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "editor/app/database_opener.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/database/database_window.h"

#include "editor_bench_project.h"
#include "editor_demo.h"
#include "qt_file_dialog.h"

// Qt's headers last: their keywords are macros.
#include <QApplication>

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when missing.
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

bool WriteDemoInChild(const std::filesystem::path& root) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) _exit(WriteEditorDemo(root) ? 0 : 1);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The open command as the user gives it in the Qt back end, the file picked
// in its dialog; then the messages it leaves and the next idle tick.
bool OpenStageInQt(const std::filesystem::path& root, const DemoStage& stage) {
    if (!StageWindow || !StageWindow->hWnd) return false;
    std::string file = stage.path;
    for (char& c : file)
        if (c == '\\') c = '/';
    AnswerNextQtFileDialog(root / file);
    SendMessage(StageWindow->hWnd, WM_COMMAND, MAKEWPARAM(stage_editor::kCmdOpen, 0), 0);
    PumpEditorMessages();
    return EditorIdleTickNow();
}

bool DatabaseWindowOpen() {
    auto* opener = dynamic_cast<cDatabaseOpener*>(InstalledRecordSheetOpener());
    return opener && opener->window && opener->window->hSheet && IsWindow(opener->window->hSheet);
}

void BM_EditorPeakMemoryOnDemo(benchmark::State& state) {
    const std::filesystem::path root = EditorDemoFolder();
    if (!WriteDemoInChild(root)) {
        state.SkipWithError("the demo project could not be written");
        return;
    }
    struct Cleanup {
        std::filesystem::path root;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
            std::filesystem::remove_all(root, ec);
        }
    } cleanup{root};
    const long rssBefore = StatusKb("VmRSS");
    if (!StartEditorBackEnd(state, true)) return;
    std::filesystem::current_path(root);
    ReportInit((root / "Report_Editor.txt").c_str());
    cEditorAppWindow::RegisterWindowClass(nullptr);
    const char* failed = nullptr;
    int stagesShown = 0;
    for (auto _ : state) {
        if (!AppStartup() || !EditorIdleTickNow()) {
            failed = "the editor did not start on the demo";
            break;
        }
        for (const DemoStage& stage : kDemoStages)
            if (OpenStageInQt(root, stage) && StageShown(stage)) ++stagesShown;
        if (stagesShown != 6) {
            failed = "a stage of the demo was not opened";
            break;
        }
        SendMessage(StageWindow->hWnd, WM_COMMAND, MAKEWPARAM(stage_editor::kCmdDatabase, 0), 0);
        PumpEditorMessages();
        if (!EditorIdleTickNow() || !DatabaseWindowOpen()) failed = "the database window did not open";
    }
    const long peak = StatusKb("VmHWM");
    if (auto* opener = InstalledRecordSheetOpener()) opener->CloseAll();
    TearDownEditor();
    UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
    if (failed) {
        state.SkipWithError(failed);
        return;
    }
    if (peak <= 0 || rssBefore <= 0) {
        state.SkipWithError("no VmHWM or VmRSS in /proc/self/status");
        return;
    }
    state.counters["stages"] = stagesShown;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["rss_before_MB"] = static_cast<double>(rssBefore) / 1024.0;
    state.counters["target_MB"] = 200;
}
BENCHMARK(BM_EditorPeakMemoryOnDemo)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
