// The stage view's placement tools on a 512 x 512 stage whose three layers
// are full (every block a record of its own, a character and an item on
// every cell), in a headless stage window with an undo ring of depth 9
// that is already full:
// - BM_PenPress: a normal-pen press, the snapshot of all three layers and
//   a 3 x 3 stamp. Checked: the stamp is on the stage and the newest undo
//   slot holds the cells from before it. Target: under 50 ms.
// - BM_Fill: a fill of the block layer from its centre, snapshot of the
//   layer included, on a layer of one shared record restored before each
//   run. Checked: the cells filled (counter filled), the same every run.
//   Target: under 16 ms.
// Yardstick: x_memcpy of a layer's cell table (1 MiB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "bench/full_stage.h"
#include "editor/app/editor_app_window.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/stage_view_tools.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/input_dialogs.h"
#include "game/records/stage_data.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t PlentyOfMemory() { return ~0ull; }

// A project folder of its own, an application window and the stage window.
class ToolsBench {
public:
    ToolsBench() : root_(fs::temp_directory_path() / ("tessaly_tools_bench_" + std::to_string(getpid()))) {
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "e_data");
        oldCwd_ = fs::current_path();
        fs::current_path(root_);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "ToolsBenchApp";
        RegisterClassExA(&wc);
        app_ = CreateWindowExA(0, "ToolsBenchApp", "Tessaly", WS_POPUP | WS_CAPTION, 9999, 9999, 100, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        AppWindowHandle = app_;
        appObject_.hWnd = app_;
        RegisterInputDialogs();
        StageEditState.Reset();
        StageEditState.SetFreeMemoryQuery(PlentyOfMemory);
        StageEditState.m_bStageOpen = 1;
        window_ = std::make_unique<cStageEditorWindow>(&appObject_, &WindowManager);
        window_->Create();
    }
    ~ToolsBench() {
        window_.reset();
        if (IsWindow(app_)) DestroyWindow(app_);
        AppWindowHandle = nullptr;
        StageEditState.FreeUndo();
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        fs::current_path(oldCwd_);
        fs::remove_all(root_);
    }
    cStageEditorWindow& Window() { return *window_; }

private:
    fs::path root_, oldCwd_;
    HWND app_ = nullptr;
    cWindow appObject_;
    std::unique_ptr<cStageEditorWindow> window_;
};

void FullStage(int depth) {
    FillFullStage(CurrentStage);
    CurrentStage.m_nUndoDepth = depth;
    StageEditState.AllocUndo(depth, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
}

std::size_t Cell(int x, int y) { return (static_cast<std::size_t>(y) << CurrentStage.m_nPitchShift) + static_cast<std::size_t>(x); }

// The block layer current with the pen and a pattern of width x height
// blocks numbered from first; the undo ring of depth 9 made full.
void ArmPen(cStageEditorWindow& window, int pen, int width, int height, int first) {
    StageEditState.SetLayer(kLayerBlock);
    StageEditState.SetPenMode(pen);
    StageEditState.m_nPatternWidth = width;
    StageEditState.m_nPatternHeight = height;
    StageEditState.m_vPatternBlock.clear();
    for (int k = 0; k < width * height; ++k) {
        cEdBlock b;
        b.m_nGraphicNo = static_cast<std::int16_t>(first + k);
        StageEditState.m_vPatternBlock.push_back(b);
    }
    for (int k = 0; k < 9; ++k) window.RecordUndo(kMaskAll);
}

void BM_PenPress(benchmark::State& state) {
    ToolsBench bench;
    FullStage(9);
    cStageEditorWindow& window = bench.Window();
    cStageViewTools& tools = StageViewToolsInstance();
    ArmPen(window, 0, 3, 3, 200);
    int run = 0;
    std::int16_t before = 0;
    {
        Yardstick yardstick(state, CurrentStage.CellCount() * sizeof(std::uint32_t));
        for (auto _ : state) {
            state.PauseTiming();
            tools.cursorX = 7 * (run % 70);
            tools.cursorY = 5 * (run % 100);
            before = CurrentStage.m_vBlock[Cell(tools.cursorX + 2, tools.cursorY + 2)].m_nGraphicNo;
            ++run;
            state.ResumeTiming();
            tools.PenTool(window, WM_LBUTTONDOWN, MK_LBUTTON);
        }
    }
    const std::size_t last = Cell(tools.cursorX + 2, tools.cursorY + 2);
    if (CurrentStage.m_vBlock[last].m_nGraphicNo != 208)
        state.SkipWithError("the stamp is not on the stage");
    else if (StageEditState.m_nUndoCount != 9 || StageEditState.m_Undo.blocks[0][last].m_nGraphicNo != before)
        state.SkipWithError("the newest undo slot does not hold the stage before the press");
}
BENCHMARK(BM_PenPress)->Unit(benchmark::kMillisecond);

void BM_Fill(benchmark::State& state) {
    ToolsBench bench;
    FullStage(9);
    cStageEditorWindow& window = bench.Window();
    cStageViewTools& tools = StageViewToolsInstance();
    ArmPen(window, 3, 2, 1, 7);
    tools.cursorX = 256;
    tools.cursorY = 256;
    cEdBlock ground;
    ground.m_nGraphicNo = 3;
    std::size_t filled = 0;
    bool steady = true;
    {
        Yardstick yardstick(state, CurrentStage.CellCount() * sizeof(std::uint32_t));
        for (auto _ : state) {
            state.PauseTiming();
            CurrentStage.m_vBlock.assign(CurrentStage.CellCount(), ground);
            state.ResumeTiming();
            tools.FillTool(window, WM_LBUTTONDOWN, MK_LBUTTON);
            state.PauseTiming();
            if (filled != 0 && tools.filledCells != filled) steady = false;
            filled = tools.filledCells;
            state.ResumeTiming();
        }
    }
    state.counters["filled"] = static_cast<double>(filled);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < CurrentStage.m_vBlock.size(); ++i) {
        const int g = CurrentStage.m_vBlock[i].m_nGraphicNo;
        seen += g == 7 || g == 8;
    }
    if (filled == 0 || seen != filled || !steady) state.SkipWithError("the fill did not change the cells it counts");
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
