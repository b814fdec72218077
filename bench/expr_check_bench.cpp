// The code language of "コードの実行": the editor's check of a 100-byte line,
// and the longest text the game accepts (5,119 bytes) both checked and run
// for a character. Each run checks that the text passed and that its value
// came out as written (the long text adds 1 per group and call, `terms`).
// Targets: the 100-byte check under 20 us; the long text under 5 ms each.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/model/expr_checker.h"
#include "game/records/expr_language.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/expression.h"

namespace {

// A line of 100 bytes with groups, calls, members and all operators.
std::string ShortLine() {
    std::string s = "C1 = (C2 + 3) * rand(1,6) - my.v1 / 2 + hp % 7 S3 = C1 * (score + 5) - rand(0,9) + time";
    s.resize(100, ' ');
    return s;
}

// "C1 = 0" and as many terms worth 1 as fit, padded to the text limit.
constexpr const char* kTerm = " + (2 - 1) * rand(1,1) - my.v1";
std::string LongText(int& terms) {
    std::string s = "C1 = 0";
    const std::string term = kTerm;
    terms = 0;
    while (s.size() + term.size() <= kExprTextLimit) {
        s += term;
        ++terms;
    }
    s.resize(kExprTextLimit, ' ');
    return s;
}

void BM_CheckShortLine(benchmark::State& state) {
    const std::string line = ShortLine();
    int ok = 1;
    for (auto _ : state) ok &= ExprChecker(line);
    state.counters["bytes"] = static_cast<double>(line.size());
    if (!ok || line.size() != 100) state.SkipWithError("the line did not pass the check");
}
BENCHMARK(BM_CheckShortLine)->Unit(benchmark::kMicrosecond);

void BM_CheckLongText(benchmark::State& state) {
    int terms = 0;
    const std::string text = LongText(terms);
    int ok = 1;
    for (auto _ : state) ok &= ExprChecker(text);
    const std::int32_t value = CheckExprCall(text);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["terms"] = terms;
    if (!ok || value != terms) state.SkipWithError("the long text did not check to its value");
}
BENCHMARK(BM_CheckLongText)->Unit(benchmark::kMillisecond);

void BM_RunLongText(benchmark::State& state) {
    int terms = 0;
    const std::string text = LongText(terms);
    SaveData.m_vCommon.assign(kCommonCount, 0);
    cChara chara;
    const cEdChara fresh;
    chara.SetupFromEntry(&fresh, 0, 0, 0);
    int ok = 1;
    for (auto _ : state) {
        SaveData.m_vCommon[1] = -1;
        ok &= RunExpression(text, chara);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["terms"] = terms;
    if (!ok || SaveData.m_vCommon[1] != terms) state.SkipWithError("the long text did not run to its value");
}
BENCHMARK(BM_RunLongText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
