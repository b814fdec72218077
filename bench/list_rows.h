// What the list benches share: the row texts of a list formatted alone, the
// yardstick a refill is measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench_support.h"
#include "editor/listctrl/ctrl_list_base.h"

// Thread CPU seconds for one pass over every row of the list, formatted as
// its rows are (the mean of several passes).
inline double FormatRowsSeconds(cCtrlListBase& list) {
    const int digits = list.RowDigits();
    std::size_t bytes = 0;
    const int passes = 20;
    const double t0 = ThreadSeconds();
    for (int pass = 0; pass < passes; ++pass)
        for (int i = list.firstIndex; i < list.ElementCount(); ++i) bytes += list.RowText(i, digits).size();
    benchmark::DoNotOptimize(bytes);
    return (ThreadSeconds() - t0) / passes;
}
