// The system settings sheet "システムの設定" over a database of 999 music
// entries (the system music choices), headless and in the Qt back end
// offscreen: opening the sheet, then opening it and showing every page in
// turn. Each checks that the pages it names were built and bound; the
// target is 200 ms for the sheet with all ten pages shown.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/app/system_page.h"
#include "editor/app/system_settings.h"
#include "editor/dialogs/editor_project.h"
#include "engine/window/window_system.h"
#include "platform/win/property_sheet.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

namespace fs = std::filesystem;

// Makes a temporary folder named with the process id, with a data subfolder, and makes it current.
// It resets the database with 1,000 music entries, entry 0 unnamed. The destructor restores the
// old folder and removes the temporary one, ignoring errors.
struct Project {
    Project() {
        folder = fs::temp_directory_path() / ("tessaly_system_bench_" + std::to_string(getpid()));
        fs::create_directories(folder / "data");
        old = fs::current_path();
        fs::current_path(folder);
        Database.SetDefaults();
        Database.m_vBgm.resize(1000);
        for (std::size_t i = 1; i < Database.m_vBgm.size(); ++i) Database.m_vBgm[i].m_strName = "music" + std::to_string(i);
        SystemData = cSystemData();
    }
    ~Project() {
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder, old;
};

bool StartBackEnd(benchmark::State& state, bool qt) {
    // Static: the project is set up once per process and shared by all four benchmarks.
    static Project project;
    if (!qt) return true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Started once; a failure is remembered, so every later Qt benchmark skips too.
    static bool started = engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) == 1;
    if (!started) state.SkipWithError("no Qt");
    return started;
}

// The new sheet is stored in *slot before CreatePages runs, and the sheet is also handed slot
// itself.
cSystemSettingsSheet* Open(cSystemSettingsSheet** slot) {
    *slot = new cSystemSettingsSheet(nullptr, &WindowManager, slot);
    (*slot)->CreatePages();
    return *slot;
}

// After the delete, the manager's sheet list is cleared and pending messages are dispatched, so
// nothing queued for this sheet is left for the next open.
void Close(cSystemSettingsSheet*& sheet) {
    delete sheet;
    sheet = nullptr;
    WindowManager.sheets.clear();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Pages built so far; page "3" holds the 1,000 music choices in each row.
int BuiltPages(const cSystemSettingsSheet& sheet) {
    int built = 0;
    for (int i = 0; i < cSystemSettingsSheet::kPageCount; ++i)
        if (sheet.Page(i)->Built() && IsWindow(sheet.Page(i)->hWnd)) ++built;
    return built;
}

void Opening(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cSystemSettingsSheet* sheet = nullptr;
    for (auto _ : state) {
        Open(&sheet);
        // The check and Close run with timing paused, so only the opening is timed.
        state.PauseTiming();
        // A freshly opened sheet has only its first page built.
        if (!sheet->hSheet || BuiltPages(*sheet) != 1) state.SkipWithError("the sheet did not open on page 1");
        Close(sheet);
        state.ResumeTiming();
    }
}

void OpeningAndShowingEveryPage(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cSystemSettingsSheet* sheet = nullptr;
    for (auto _ : state) {
        Open(&sheet);
        // Selection starts at 1: page 0 is the one shown on opening.
        for (int i = 1; i < cSystemSettingsSheet::kPageCount; ++i)
            SendMessage(sheet->hSheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
        state.PauseTiming();
        state.counters["pages"] = BuiltPages(*sheet);
        // Page(2) is the page the comment above calls "3"; its control 1349 must hold all 1,000
        // music entries, the unnamed one included.
        HWND music = GetDlgItem(sheet->Page(2)->hWnd, 1349);
        state.counters["music_choices"] = static_cast<double>(SendMessage(music, CB_GETCOUNT, 0, 0));
        if (BuiltPages(*sheet) != cSystemSettingsSheet::kPageCount) state.SkipWithError("a page was not built");
        if (SendMessage(music, CB_GETCOUNT, 0, 0) != 1000) state.SkipWithError("the music choices were not filled");
        Close(sheet);
        state.ResumeTiming();
    }
}

// Five iterations each, as every iteration builds and destroys a whole sheet.
BENCHMARK_CAPTURE(Opening, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(OpeningAndShowingEveryPage, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Opening, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(OpeningAndShowingEveryPage, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
