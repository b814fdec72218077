// The stage editor's view redrawn whole: a 640 x 480 view of a 512 x 512
// stage whose three layers are full (blocks from 50 definitions, a
// character and an item on every cell), with grid, guides and cursor, into
// an 8-bit and a 32-bit view image from 8-bit sheets with masks, beside a
// memcpy of the view's bytes in the same run (counter x_memcpy). After the
// run every whole cell of the view is checked to show its block, its
// character and its item (counter cells: 300 expected). Target: under 2 ms.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/full_stage.h"
#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_view_draw.h"
#include "game/records/database.h"
#include "game/records/stage_data.h"

namespace {

// An 8-bit sheet in index colour: opaque, or clear outside the lower right
// quarter of each 32 x 32 cell.
void Sheet(cMemDC& dc, int width, int height, int colour, bool lowerRightOnly) {
    dc.Create(width, height, 8, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool clear = lowerRightOnly && (x % 32 < 16 || y % 32 < 16);
            dc.bits[static_cast<std::size_t>(y) * dc.info.stride + x] = static_cast<BYTE>(clear ? 0 : colour + (x / 32 + y / 32) % 3);
            dc.maskBits[static_cast<std::size_t>(y) * dc.info.stride + x] = clear ? 255 : 0;
        }
}

void FullStage() {
    FillFullStage(CurrentStage);
    Database.m_vAnimeSet.resize(1);
    Sheet(StdPictures[kPicBlock], 256, 480, 10, false);
    for (int k = 0; k < 16; ++k) Sheet(StdPictures[kPicChara1 + k], 320, 480, 40, true);
    Sheet(StdPictures[kPicItem], 256, 480, 70, false);
    Sheet(StdPictures[kPicItemMini], 128, 240, 100, false);
    Sheet(StdPictures[kPicMark], 256, 480, 130, false);
}

// Whole cells whose three probes show the block, character and item drawn.
int CheckCells(const cMemDC& view, const StageViewPosition& at) {
    const cStageData& s = CurrentStage;
    int good = 0;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j) {
            const std::size_t cell = static_cast<std::size_t>(at.scrollColumn + j) + (static_cast<std::size_t>(at.scrollRow + i) << s.m_nPitchShift);
            const int n = s.m_vBlock[cell].m_nGraphicNo;
            const int x = 32 * j, y = 32 * i;
            bool ok = view.ColourAt(x + 8, y + 8) == StdPictures[kPicBlock].ColourAt(32 * (n / 15) + 8, 32 * (n % 15) + 8);
            ok = ok && view.ColourAt(x + 24, y + 24) == StdPictures[kPicChara1].ColourAt(24, 32 * 4 + 24);
            ok = ok && view.ColourAt(x + 24, y + 8) == StdPictures[kPicItemMini].ColourAt(8, 32 + 8);
            good += ok;
        }
    return good;
}

void BM_StageViewRedraw(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    FullStage();
    cStageEditState edit;
    edit.m_bStageOpen = 1;
    cMemDC view;
    view.Create(kViewMaxWidth, kViewMaxHeight, bits, 0);
    StageViewPosition at;
    at.scrollColumn = 100;
    at.scrollRow = 200;
    at.cursorColumn = 100;
    at.cursorRow = 200;
    {
        Yardstick yardstick(state, static_cast<std::size_t>(view.info.stride) * kViewMaxHeight);
        for (auto _ : state) {
            DrawStageView(view, edit, kViewMaxWidth, kViewMaxHeight, at);
            benchmark::DoNotOptimize(view.bits);
            benchmark::ClobberMemory();
        }
    }
    const int cells = CheckCells(view, at);
    state.counters["cells"] = cells;
    if (cells != 300) state.SkipWithError("the view does not show every cell");
}
BENCHMARK(BM_StageViewRedraw)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
