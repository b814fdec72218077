// The world-map editor's view redrawn whole: a 640 x 480 view of a 200 x 150
// map whose every cell holds a chip, with 999 placed world events numbered
// 1 to 999, 300 of them on the visible cells (so 300 markers with their
// numbers are drawn), the grid and the brush frame, into a 32-bit view image
// from 8-bit sheets with masks, beside a memcpy of the view's bytes (counter
// x_memcpy). After the run every whole cell of the view is checked to show
// its chip (counter cells: 300) and its marker's yellow frame (counter
// markers: 300). Target: under 2 ms.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "editor/app/world_map_draw.h"
#include "editor/app/world_map_edit_state.h"
#include "editor/dialogs/editor_project.h"

namespace {

constexpr int kScrollColumn = 90;
constexpr int kScrollRow = 60;
constexpr std::uint32_t kYellow = 0xFFFF00;

// An 8-bit sheet of 32 x 32 cells, cell (c, r) in colour 20 + r * 5 + c.
void Sheet(cMemDC& dc, int columns, int rows) {
    dc.Create(columns * 32, rows * 32, 8, 1);
    for (int y = 0; y < rows * 32; ++y)
        for (int x = 0; x < columns * 32; ++x)
            dc.bits[static_cast<std::size_t>(y) * dc.info.stride + x] = static_cast<BYTE>(20 + (y / 32) * 5 + x / 32);
}

void HeavyMap(cWorldMapData& map) {
    for (int i = 0; i < 256; ++i)
        ProjectPalette[i] = RGBQUAD{static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
    map.SetSize(200, 150);
    map.m_vChips.assign(15, cEdWorldChip());
    for (int k = 0; k < 15; ++k) map.m_vChips[static_cast<std::size_t>(k)].m_nGraphic = k;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) map.Cell(x, y) = (x + y) % 15;
    map.m_vEvents.clear();
    int number = 1;
    auto place = [&](int x, int y) {
        cEdWorldEvent e;
        e.m_nX = x;
        e.m_nY = y;
        e.m_vPages.front().m_nWorldNumber = number;
        e.m_vPages.front().m_nGraphic = number % 3;
        map.m_vEvents.push_back(e);
        ++number;
    };
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j) place(kScrollColumn + j, kScrollRow + i);
    // The rest, row by row from the map's corner, up to number 999.
    for (int k = 0; static_cast<int>(map.m_vEvents.size()) < 999; ++k) place(k % 80, k / 80);
    Sheet(StdPictures[kPicWorldMapChip], 5, 3);
    Sheet(StdPictures[kPicWorldEvent], 2, 3);
}

// Whole cells of the view showing their chip, and their marker's frame.
void CheckView(const cMemDC& view, int& cells, int& markers) {
    cells = markers = 0;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j) {
            const int chip = (kScrollColumn + j + kScrollRow + i) % 15;
            const int x = 32 * j, y = 32 * i;
            cells += view.ColourAt(x + 6, y + 20) == StdPictures[kPicWorldMapChip].ColourAt(32 * (chip % 5) + 6, 32 * (chip / 5) + 20);
            markers += view.ColourAt(x + 15, y + 15) == kYellow && view.ColourAt(x + 23, y + 17) == kYellow;
        }
}

void BM_WorldMapRedraw(benchmark::State& state) {
    cWorldMapData map;
    HeavyMap(map);
    cWorldMapEditState edit;
    edit.Reset(map);
    cMemDC view;
    view.Create(kWorldViewMaxWidth, kWorldViewMaxHeight, 32, 0);
    WorldViewPosition at;
    at.scrollColumn = kScrollColumn;
    at.scrollRow = kScrollRow;
    at.cursorColumn = kScrollColumn + 3;
    at.cursorRow = kScrollRow + 3;
    const WorldPictures pictures = StdWorldPictures();
    DrawWorldMapView(view, map, edit, kWorldViewMaxWidth, kWorldViewMaxHeight, at, pictures);
    {
        Yardstick yardstick(state, static_cast<std::size_t>(view.info.stride) * kWorldViewMaxHeight);
        for (auto _ : state) {
            DrawWorldMapView(view, map, edit, kWorldViewMaxWidth, kWorldViewMaxHeight, at, pictures);
            benchmark::DoNotOptimize(view.bits);
            benchmark::ClobberMemory();
        }
    }
    int cells = 0, markers = 0;
    CheckView(view, cells, markers);
    state.counters["cells"] = cells;
    state.counters["markers"] = markers;
    state.counters["events"] = static_cast<double>(map.m_vEvents.size());
    if (cells != 300 || markers != 300 || map.m_vEvents.size() != 999)
        state.SkipWithError("the view does not show every chip and marker");
}
BENCHMARK(BM_WorldMapRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
