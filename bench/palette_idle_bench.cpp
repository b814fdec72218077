// One idle tick of the editor with the stage window, all six palette windows
// and the character group strip open and shown, on a 512 x 512 stage whose
// character layer is full (every cell a character of one of 60 groups),
// each palette holding 240 entries drawn from 8-bit sheets. The strip looks
// at the characters once; later ticks find them unchanged. After the run
// every drawn palette cell is checked to show its picture (counter cells:
// 6 x 240 expected) and every group box to be checked (counter groups: 60).
// Target: under 4 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "editor/app/app_startup.h"
#include "editor/app/group_strip.h"
#include "editor/app/palette_window.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "game/records/database.h"
#include "game/records/stage_data.h"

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

void BM_PaletteIdleTick(benchmark::State& state) {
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
    const cMemDC& image = static_cast<cCtrlPicture*>(window->Palette(0)->picture)->image;
    {
        // Against a memcpy of the six palette pictures' bytes.
        Yardstick yardstick(state, 6 * static_cast<std::size_t>(image.info.stride) * static_cast<std::size_t>(image.Height()));
        for (auto _ : state) {
            PostMessage(app, WM_NULL, 0, 0);
            IdleTick();
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        }
    }
    auto* strip = dynamic_cast<cCharaGroupInfo*>(window->Palette(cStageEditorWindow::kGroupStrip));
    int groups = 0;
    for (int g : strip->Groups()) groups += g;
    state.counters["cells"] = CheckCells();
    state.counters["groups"] = groups;
    state.counters["scans"] = strip->Scans();
    const int cells = CheckCells();
    if (cells != 6 * kEntries) state.SkipWithError("a palette does not show every entry");
    if (groups != 60) state.SkipWithError("the group strip does not show every group");
    if (strip->Scans() > 2) state.SkipWithError("the group strip looked at unchanged characters again");
    window.reset();
    StageWindow = nullptr;
    DestroyWindow(app);
    AppWindowHandle = nullptr;
    MainWindow = nullptr;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_PaletteIdleTick)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
