// Editor idle ticks with the stage window, all six palette windows and the
// character group strip open and shown, on a 512 x 512 stage whose
// character layer is full (every cell a character of one of 60 groups),
// each palette holding 240 entries drawn from 8-bit sheets; headless and in
// the Qt back end offscreen. Each iteration times two ticks: one after a
// change of an entry shown in every palette (all six repaint) and one with
// nothing changed; x_unchanged is the second's time over the first's
// (target 0.1). The strip looks at the characters once; later ticks find
// them unchanged. Checked after the run: every drawn palette cell shows its
// picture (counter cells: 6 x 240), every group box is checked (groups: 60),
// and after a changed and after an unchanged tick each palette shows the
// pixels a full repaint draws.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/editor_bench_project.h"
#include "editor/app/app_startup.h"
#include "editor/app/group_strip.h"
#include "editor/app/palette_window.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "game/records/database.h"
#include "game/records/stage_data.h"
#include "platform/win/frame_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 240;

void Sheet(cMemDC& dc, int width, int height, int colour) {
    dc.Create(width, height, 8, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            dc.bits[static_cast<std::size_t>(y) * dc.info.stride + x] = static_cast<BYTE>(colour + (x / 32 + y / 32) % 3);
            dc.maskBits[static_cast<std::size_t>(y) * dc.info.stride + x] = 0;
        }
}

template <class T>
void FillPalette(std::vector<T>& list) {
    list.assign(kEntries, T{});
    for (int i = 1; i < kEntries; ++i) list[static_cast<std::size_t>(i)].m_nGraphicNo = static_cast<std::int16_t>(1 + i % 14);
}

void FullStage() {
    // A grey ramp as the project palette, so that drawn cells are not black.
    for (int i = 0; i < 256; ++i)
        ProjectPalette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    cStageData& s = CurrentStage;
    s.SetDefaults();
    s.SetSize(512, 512, 0, 0);
    cEdChara chara;
    chara.m_nGraphicNo = 4;
    chara.m_cInGroup = 1;
    // Sixty records, one per group, shared by the cells as a stage read
    // from a file shares equal records.
    s.m_vChara.assign(60, chara);
    for (std::size_t g = 0; g < 60; ++g) {
        chara.m_nGroupNo = static_cast<std::int16_t>(g);
        s.m_vChara.Set(g, chara);
    }
    s.m_vChara.Remap(s.CellCount(), cEdChara{}, [](std::size_t i) { return static_cast<long long>(i % 60); });
    FillPalette(CommonPalette.m_vBlock);
    FillPalette(CommonPalette.m_vChara);
    FillPalette(CommonPalette.m_vItem);
    FillPalette(s.m_vPaletteBlock);
    FillPalette(s.m_vPaletteChara);
    FillPalette(s.m_vPaletteItem);
    Database.m_vAnimeSet.resize(1);
    Sheet(StdPictures[kPicBlock], 256, 480, 10);
    for (int k = 0; k < 16; ++k) Sheet(StdPictures[kPicChara1 + k], 320, 480, 40);
    Sheet(StdPictures[kPicItem], 256, 480, 70);
    Sheet(StdPictures[kPicItemMini], 128, 240, 100);
    Sheet(StdPictures[kPicMark], 256, 480, 130);
}

LRESULT AppProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Palette cells that are not black in their window's picture.
int CheckCells() {
    int good = 0;
    for (int slot = 0; slot < cStageEditorWindow::kPaletteSlots; ++slot) {
        auto* p = dynamic_cast<cPaletteWindow*>(StageWindow->Palette(slot));
        if (!p || !p->picture) continue;
        const cMemDC& dc = static_cast<cCtrlPicture*>(p->picture)->image;
        for (int i = 1; i < kEntries; ++i)
            good += (dc.ColourAt((i % 8) * 32 + 16, (i / 8) * 32 + 16) & 0xFFFFFF) != 0;
        ++good;  // entry 0 is empty
    }
    return good;
}

// Entry 1 of every palette shows another picture.
void ChangeEveryPalette(int turn) {
    const auto graphic = static_cast<std::int16_t>(turn % 2 ? 7 : 2);
    CommonPalette.m_vBlock[1].m_nGraphicNo = graphic;
    CommonPalette.m_vChara[1].m_nGraphicNo = graphic;
    CommonPalette.m_vItem[1].m_nGraphicNo = graphic;
    CurrentStage.m_vPaletteBlock[1].m_nGraphicNo = graphic;
    CurrentStage.m_vPaletteChara[1].m_nGraphicNo = graphic;
    CurrentStage.m_vPaletteItem[1].m_nGraphicNo = graphic;
}

void Tick(HWND app) {
    PostMessage(app, WM_NULL, 0, 0);
    IdleTick();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Palettes whose window shows the pixels that a full repaint draws now.
int PalettesAsRepainted() {
    int same = 0;
    for (int slot = 0; slot < cStageEditorWindow::kPaletteSlots; ++slot) {
        auto* p = dynamic_cast<cPaletteWindow*>(StageWindow->Palette(slot));
        if (!p || !p->picture) continue;
        auto* area = static_cast<cCtrlPicture*>(p->picture);
        const auto shown = platform::LatestFrame(area->hWnd);
        if (!shown) continue;
        const std::vector<std::uint32_t> before = shown->pixels;
        area->image.Touch();  // nothing the palette kept counts: all drawn again
        p->OnPaint();
        same += area->image.ToRgb() == before && platform::LatestFrame(area->hWnd)->pixels == before;
    }
    return same;
}

void BM_PaletteIdleTick(benchmark::State& state, bool qt) {
    if (!StartEditorBackEnd(state, qt)) return;
    const fs::path root = fs::temp_directory_path() / ("tessaly_palette_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "e_data");
    fs::current_path(root);
    FullStage();
    StageEditState.Reset();
    StageEditState.m_bStageOpen = 1;
    StageEditState.m_nLayer = kLayerChara;
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &AppProc;
    wc.lpszClassName = "PaletteBenchApp";
    RegisterClassExA(&wc);
    HWND app = CreateWindowExA(0, "PaletteBenchApp", "Tessaly", WS_POPUP, 9999, 9999, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    AppWindowHandle = app;
    MainWindow = app;
    cWindow appObject;
    appObject.hWnd = app;
    InstallPaletteWindows();
    auto window = std::make_unique<cStageEditorWindow>(&appObject, &WindowManager);
    StageWindow = window.get();
    window->Create();
    window->CreatePaletteWindows();
    for (int slot = 0; slot < cStageEditorWindow::kPaletteSlots; ++slot) ShowWindow(window->Palette(slot)->hWnd, SW_SHOW);
    Tick(app);
    const int scansBefore = dynamic_cast<cCharaGroupInfo*>(window->Palette(cStageEditorWindow::kGroupStrip))->Scans();
    double changed = 0, unchanged = 0;
    int turn = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        ChangeEveryPalette(++turn);
        Tick(app);
        const double t1 = ThreadSeconds();
        Tick(app);
        const double t2 = ThreadSeconds();
        changed += t1 - t0;
        unchanged += t2 - t1;
    }
    const double runs = static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["changed_ms"] = 1e3 * changed / runs;
    state.counters["unchanged_ms"] = 1e3 * unchanged / runs;
    if (changed > 0) state.counters["x_unchanged"] = unchanged / changed;
    auto* strip = dynamic_cast<cCharaGroupInfo*>(window->Palette(cStageEditorWindow::kGroupStrip));
    int groups = 0;
    for (int g : strip->Groups()) groups += g;
    const int cells = CheckCells();
    const int scansInTicks = strip->Scans() - scansBefore;
    ChangeEveryPalette(++turn);
    Tick(app);
    const int afterChange = PalettesAsRepainted();
    Tick(app);
    Tick(app);
    const int afterNothing = PalettesAsRepainted();
    state.counters["cells"] = cells;
    state.counters["groups"] = groups;
    state.counters["scans"] = strip->Scans();
    state.counters["scans_in_ticks"] = scansInTicks;
    state.counters["same_as_repaint"] = afterChange + afterNothing;
    if (cells != 6 * kEntries) state.SkipWithError("a palette does not show every entry");
    if (groups != 60) state.SkipWithError("the group strip does not show every group");
    // The window system's own repaints of the strip (Qt's first showing) look
    // at the characters; the ticks never do.
    if (scansInTicks != 0 || (!qt && strip->Scans() > 2))
        state.SkipWithError("the group strip looked at unchanged characters again");
    if (afterChange != 6 || afterNothing != 6) state.SkipWithError("a palette does not show what a repaint draws");
    window.reset();
    StageWindow = nullptr;
    DestroyWindow(app);
    AppWindowHandle = nullptr;
    MainWindow = nullptr;
    UnregisterClassA("PaletteBenchApp", nullptr);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
}

}  // namespace

BENCHMARK_CAPTURE(BM_PaletteIdleTick, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaletteIdleTick, qt, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
