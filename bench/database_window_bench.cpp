// The database window over a full database (999 anime sets; 999 animations
// of 99 patterns; 128 sword types; 999 effects of 99 frames; 9,999 pictures
// and sounds), headless and in the Qt back end offscreen: opening the window,
// the first showing of the picture page, a keystroke in its name, Apply, a
// preview tick on the first page, and the idle loop's share of a core while
// the first page is shown. Each checks the work it names; the targets are
// 200 ms, 100 ms, 16 ms, 500 ms, 0.2 ms and 5 %.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/database/anime_set_page.h"
#include "editor/database/database_window.h"
#include "editor/database/file_pages.h"
#include "editor/listctrl/ctrl_list_base.h"
#include "editor/dialogs/editor_project.h"
#include "engine/window/window_system.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

#include "editor_bench_project.h"
#include "list_rows.h"

namespace {

namespace fs = std::filesystem;

// Entries from 1 up get numbered names such as "picture1" to "picture9999"; entry 0 keeps what
// SetDefaults and resize leave in it. The picture list is later checked for all 10,000 entries,
// entry 0 included.
void FillDatabase() {
    Database.SetDefaults();
    Database.m_vAnimeSet.resize(999);
    Database.m_vAnime.resize(1000);
    for (auto& a : Database.m_vAnime) a.m_vPattern.resize(99);
    Database.m_vSwordType.resize(128);
    Database.m_vEffect.resize(1000);
    for (auto& e : Database.m_vEffect) e.m_vFrame.resize(99);
    Database.m_vPicture.resize(10000);
    Database.m_vSound.resize(10000);
    for (int i = 1; i < 10000; ++i) {
        Database.m_vPicture[static_cast<std::size_t>(i)].m_strName = "picture" + std::to_string(i);
        Database.m_vSound[static_cast<std::size_t>(i)].m_strName = "sound" + std::to_string(i);
    }
}

// A project folder of its own, and the database filled once.
BenchProject& TheProject() {
    // The static builds the folder and fills the database on the first call only; every later
    // benchmark in the run, in either back end, shares them.
    static BenchProject p("tessaly_db_bench", FillDatabase);
    return p;
}

// The project comes first, so the folder and database exist before any window is made; callers
// return at once on false.
bool StartBackEnd(benchmark::State& state, bool qt) {
    TheProject();
    return StartEditorBackEnd(state, qt);
}

// The window is stored in *slot before CreatePages runs, and it is also given the slot's address.
cDatabaseWindow* OpenWindow(cDatabaseWindow** slot) {
    *slot = new cDatabaseWindow(1, nullptr, &WindowManager, slot);
    (*slot)->CreatePages();
    return *slot;
}

// Nulling the pointer and clearing the manager's sheets means the next OpenWindow finds no entry
// left by the deleted window.
void Close(cDatabaseWindow*& w) {
    delete w;
    w = nullptr;
    WindowManager.sheets.clear();
}

// Dispatches only what is already queued and never waits; used after Close so that teardown
// messages do not land in the next timed run.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

int PictureTab() { return 7; }

// Only construction and CreatePages are timed; closing and pumping run with the clock paused.
void Opening(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cDatabaseWindow* w = nullptr;
    for (auto _ : state) {
        OpenWindow(&w);
        if (!w->hSheet || !IsWindow(w->animeSetPage->hWnd)) state.SkipWithError("the window did not open");
        state.PauseTiming();
        Close(w);
        Pump();
        state.ResumeTiming();
    }
}

// Only the switch to the picture tab is timed, so the count is the page's first show and not the
// window's opening.
void PictureFirstShow(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cDatabaseWindow* w = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        OpenWindow(&w);
        state.ResumeTiming();
        SendMessage(w->hSheet, PSM_SETCURSEL, PictureTab(), 0);
        state.PauseTiming();
        HWND list = GetDlgItem(w->picturePage->hWnd, 1232);
        if (SendMessage(list, LB_GETCOUNT, 0, 0) != 10000) state.SkipWithError("the rows were not filled");
        Close(w);
        Pump();
        state.ResumeTiming();
    }
}

// A keystroke in the picture page's name: the 9,999 rows are built again
// with the new name in the first. x_format: its thread CPU time over the
// same rows' texts formatted alone (target 3).
void NameKeystroke(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cDatabaseWindow* w = nullptr;
    OpenWindow(&w);
    SendMessage(w->hSheet, PSM_SETCURSEL, PictureTab(), 0);
    HWND edit = GetDlgItem(w->picturePage->hWnd, cPicturePage::kName);
    HWND list = w->picturePage->entries.hWnd;
    platform::UserFocus(edit);
    int n = 0;
    double cpu = 0;
    for (auto _ : state) {
        // The letter cycles 'a' to 'z', so each keystroke differs from the one before it.
        // Selecting all first makes the name exactly that one letter.
        const char typed = static_cast<char>('a' + n++ % 26);
        // Only the keystroke's thread CPU time is summed; the checks below it stay out of cpu.
        const double t0 = ThreadSeconds();
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, std::string(1, typed));
        cpu += ThreadSeconds() - t0;
        char first[64] = {};
        // The name must land in work entry 1 and show in the list's first row.
        if (w->picturePage->work[1].m_strName != std::string(1, typed) || SendMessage(list, LB_GETCOUNT, 0, 0) != 10000 ||
            SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first)) <= 0 ||
            std::string(first).find(typed) == std::string::npos)
            state.SkipWithError("the name was not stored and shown");
    }
    // Formatting is measured once, after the loop. With 6 ms per keystroke against 2 ms of
    // formatting, x_format is 3.
    const double format = FormatRowsSeconds(w->picturePage->entries);
    state.counters["rows"] = static_cast<double>(SendMessage(list, LB_GETCOUNT, 0, 0));
    if (state.iterations() > 0 && format > 0) {
        state.counters["format_ms"] = 1e3 * format;
        state.counters["x_format"] = cpu / static_cast<double>(state.iterations()) / format;
    }
    Close(w);
    Pump();
}

void Apply(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cDatabaseWindow* w = nullptr;
    OpenWindow(&w);
    SendMessage(w->hSheet, PSM_SETCURSEL, PictureTab(), 0);
    for (auto _ : state) {
        // Deleting the file before each Apply means that finding it afterwards shows this Apply
        // wrote it.
        fs::remove("data/database/Picture.dat");
        if (!w->Apply() || !fs::exists("data/database/Picture.dat")) state.SkipWithError("nothing was written");
    }
    Close(w);
    Pump();
}

void PreviewTick(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cDatabaseWindow* w = nullptr;
    OpenWindow(&w);
    // Without animation the ticks would measure nothing, so the row reports an error but still
    // runs.
    if (!w->Animating()) state.SkipWithError("the first page does not animate");
    for (auto _ : state) w->Tick(1);
    Close(w);
    Pump();
}

// Counts user and system time of the whole process, not just this thread, so the idle share
// includes work on other threads.
double CpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One second of the idle loop's 60 Hz wait and tick with the first page
// shown; the share of a core it took.
void IdleShare(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    cDatabaseWindow* w = nullptr;
    OpenWindow(&w);
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        int ticks = 0;
        // Deadlines step from the previous deadline rather than from now, so ticks do not drift:
        // about 60 fit in the second.
        double next = timeGetTime();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(1)) {
            const double now = timeGetTime();
            // Adding 0.999 rounds a partial millisecond up, so a wait never ends before the
            // deadline: now 100.0 and next 116.7 give a 17 ms wait. When a message arrives, it is
            // pumped and the deadline checked again; a timeout falls through to the tick.
            if (now < next && MsgWaitForMessage(static_cast<DWORD>(next - now + 0.999))) {
                Pump();
                continue;
            }
            next += 1000.0 / 60.0;
            w->Tick(1);
            ++ticks;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // With 0.03 s of CPU over 1.0 s of wall time, the share is 3 %.
        state.counters["core_share_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
        state.counters["ticks"] = ticks;
        // Allows five ticks either side of 60.
        if (ticks < 55 || ticks > 65) state.SkipWithError("the preview did not tick at 60 Hz");
    }
    Close(w);
    Pump();
}

// Fixed iteration counts keep the slow rows short; IdleShare runs once, for its one second.
BENCHMARK_CAPTURE(Opening, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PictureFirstShow, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(NameKeystroke, headless, false)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(Apply, headless, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PreviewTick, headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IdleShare, headless, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Opening, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PictureFirstShow, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(NameKeystroke, qt, true)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(Apply, qt, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PreviewTick, qt, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IdleShare, qt, true)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
