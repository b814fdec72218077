// The character data sheet on a common palette of 1,000 characters, each
// with 10 flows of 50 commands (the opened one with a first flow of 999
// commands), over a stage of 10,000 placed characters that inherit every
// group from the common palette; headless and in the Qt back end offscreen.
// Opening the sheet in mode 2, a step with "→", selecting a flow on the flow
// page (its condition, key-condition and command lists refilled with their
// descriptions; the 999 commands and one of 50 in turn), a keystroke in
// "メモ" (the flow stored, the flow list refilled), and OK with the refresh
// of everything that inherits from the common palette. Each checks the work
// it names; the targets are 150 ms, 16 ms, 16 ms, 16 ms and 100 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/database/chara_page1.h"
#include "editor/database/chara_page4.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/editor_project.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"

#include "editor_bench_project.h"

namespace {

constexpr int kCharas = 1000;
constexpr int kFlows = 10;
constexpr int kCommands = 50;
constexpr int kLongFlow = 999;
constexpr int kOpened = 500;
constexpr int kStageSide = 100;  // 10,000 cells

cEdFlow FlowOf(int commands, int seed) {
    cEdFlow flow;
    flow.m_vCmd.resize(static_cast<std::size_t>(commands));
    for (int i = 0; i < commands; ++i) flow.m_vCmd[static_cast<std::size_t>(i)].m_cCmdKind = static_cast<std::int8_t>(1 + (i + seed) % 8);
    return flow;
}

void FillProject() {
    CommonPalette.SetDefaults();
    CommonPalette.m_vChara.assign(kCharas + 1, cEdChara());
    for (int c = 1; c <= kCharas; ++c) {
        cEdChara& chara = CommonPalette.m_vChara[static_cast<std::size_t>(c)];
        chara.m_strName = "chara" + std::to_string(c);
        chara.m_nGraphicNo = static_cast<std::int16_t>(1 + c % 119);
        chara.m_vFlow.clear();
        for (int f = 0; f < kFlows; ++f) chara.m_vFlow.push_back(FlowOf(kCommands, c + f));
    }
    CommonPalette.m_vChara[kOpened].m_vFlow[0] = FlowOf(kLongFlow, 0);
    cStageData& stage = CurrentStage;
    stage.SetDefaults();
    stage.SetSize(kStageSide, kStageSide, 0, 0);
    for (int y = 0; y < kStageSide; ++y)
        for (int x = 0; x < kStageSide; ++x) {
            cEdChara placed;
            placed.m_cInheritPalette = 1;
            placed.m_nInheritNo = static_cast<std::int16_t>(1 + (y * kStageSide + x) % kCharas);
            placed.m_bbInherit.assign(cEdChara::kInheritGroups, 1);
            placed.ApplyInherit();
            stage.PlaceChara((static_cast<long long>(y) << stage.m_nPitchShift) + x, placed);
        }
}

BenchProject& TheProject() {
    static BenchProject p("tessaly_sheet_bench", FillProject);
    return p;
}

bool StartBackEnd(benchmark::State& state, bool qt) {
    TheProject();
    return StartEditorBackEnd(state, qt);
}

cCharaDataSheet* g_slot = nullptr;
int g_paletteModified = 0;

cCharaDataSheet* Open() {
    RecordSheetTarget<cEdChara> target;
    target.mode = 2;
    target.palette = &CommonPalette.m_vChara;
    target.entry = kOpened;
    target.record = &CommonPalette.m_vChara[kOpened];
    target.stage = &CurrentStage;
    target.layer = kRecordChara;
    RecordSheetLinks links;
    links.paletteModified = [] { g_paletteModified = 1; };
    g_slot = new cCharaDataSheet(nullptr, &WindowManager, target, std::move(links), &g_slot);
    g_slot->CreatePages();
    return g_slot;
}

void Close() {
    delete g_slot;
    g_slot = nullptr;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

cCharaPage1* FirstPage() { return static_cast<cCharaPage1*>(g_slot->Page(0)); }

void Opening(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    for (auto _ : state) {
        Open();
        cCharaPage1* page = FirstPage();
        if (!g_slot->hSheet || !IsWindow(page->hWnd) || page->work.m_vFlow.size() != kFlows ||
            !g_slot->EditedEntries().empty())
            state.SkipWithError("the sheet did not open on the entry");
        state.PauseTiming();
        Close();
        state.ResumeTiming();
    }
}

void Step(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    Open();
    cCharaPage1* page = FirstPage();
    int expected = kOpened;
    for (auto _ : state) {
        SendMessage(page->hWnd, WM_COMMAND, MAKEWPARAM(cRecordPageBase::kNext, BN_CLICKED), 0);
        expected = expected == kCharas ? 1 : expected + 1;
        if (g_slot->Entry() != expected || page->work.m_strName != "chara" + std::to_string(expected))
            state.SkipWithError("the step did not load the next entry");
    }
    Close();
}

int Rows(HWND list) { return static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); }

cCharaPage4* ShowFlowPage() {
    SendMessage(g_slot->hSheet, PSM_SETCURSEL, cCharaPage4::kIndex, 0);
    return static_cast<cCharaPage4*>(g_slot->Page(cCharaPage4::kIndex));
}

void SelectFlow(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    Open();
    cCharaPage4* page = ShowFlowPage();
    HWND flows = GetDlgItem(page->hWnd, cCharaPage4::kFlows);
    HWND commands = GetDlgItem(page->hWnd, cCharaPage4::kCmds);
    int row = 0;
    for (auto _ : state) {
        row = row == 0 ? 1 : 0;
        platform::UserSelect(flows, row);
        // The rows and the separator.
        if (Rows(commands) != (row == 0 ? kLongFlow : kCommands) + 1) state.SkipWithError("the commands were not shown");
    }
    Close();
}

void MemoKeystroke(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    Open();
    cCharaPage4* page = ShowFlowPage();
    platform::UserSelect(GetDlgItem(page->hWnd, cCharaPage4::kFlows), 1);
    HWND memo = GetDlgItem(page->hWnd, cCharaPage4::kMemo);
    platform::UserFocus(memo);
    int n = 0;
    for (auto _ : state) {
        const char typed = static_cast<char>('a' + n++ % 26);
        SendMessage(memo, EM_SETSEL, 0, -1);
        platform::UserTypeText(memo, std::string(1, typed));
        if (page->work.m_vFlow[1].m_sMemo != std::string(1, typed)) state.SkipWithError("the memo was not stored");
    }
    Close();
}

void OkWithRefresh(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    int hp = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Open();
        // An inherited group changes: every placed character of the entry
        // takes it in the refresh.
        FirstPage()->work.m_nHP = ++hp;
        g_paletteModified = 0;
        state.ResumeTiming();
        SendMessage(g_slot->hSheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        state.PauseTiming();
        // The cell (99, 4) inherits from the entry.
        const cEdChara& placed = CurrentStage.m_vChara[(4u << CurrentStage.m_nPitchShift) + 99u];
        if (CommonPalette.m_vChara[kOpened].m_nHP != hp || placed.m_nHP != hp || !g_paletteModified)
            state.SkipWithError("OK did not write the entry and refresh the stage");
        Close();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK_CAPTURE(Opening, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Opening, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Step, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Step, qt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectFlow, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectFlow, qt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemoKeystroke, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemoKeystroke, qt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OkWithRefresh, headless, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(OkWithRefresh, qt, true)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
