// The list editing control: a selection change by the user on a list of
// 1,000 and of 9,999 numbered rows (the owner's whole command: the selection
// read back, the rows rebuilt, the selection synced), headless and in the Qt
// back end offscreen, beside the same rows' texts formatted alone; and Copy
// then Paste of 999 database records. Each benchmark checks that the rows
// were rebuilt and the clicked row selected and shown.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "editor/listctrl/list_instances.h"
#include "editor/listctrl/list_owner.h"
#include "engine/window/window_system.h"
#include "platform/win/dialog.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

#include "list_rows.h"

namespace {

// The picture page's list (9,999 at most, element 0 hidden) in a modeless
// owner.
class PictureOwner : public cListDialog {
public:
    PictureOwner() : cListDialog(600, nullptr, 1, nullptr) { DialogClass<PictureOwner>::Attach(this); }
    ~PictureOwner() override { DialogClass<PictureOwner>::Detach(this); }
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cListDialog::OnInitDialog(w, l);
        AddList(list);
        SetupInstanceCommands(list, 10);
        ready = 1;
    }
    std::vector<cEdPicture> table, work;
    cEdPicture edit;
    cCtrlList<cEdPicture> list;
};

void RegisterTemplate() {
    platform::DialogTemplate t;
    t.id = 600;
    t.cx = 200;
    t.cy = 200;
    t.items.push_back({"LISTBOX", "", 1232,
                       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                           LBS_EXTENDEDSEL,
                       5, 5, 180, 180});
    platform::RegisterDialogTemplate(t);
}

void Open(PictureOwner& dlg, int rows) {
    RegisterTemplate();
    dlg.table.resize(static_cast<std::size_t>(rows) + 1);
    for (int i = 1; i <= rows; ++i) dlg.table[static_cast<std::size_t>(i)].m_strName = "picture" + std::to_string(i);
    SetInstanceDesc(dlg.list, 10, &dlg.table, &dlg.work, &dlg.edit);
    dlg.CreateModeless(0, 1);
}

// x_format: a selection change's thread CPU time over the rows' texts
// formatted alone (target 3).
void SelectionChange(benchmark::State& state, int rows) {
    PictureOwner dlg;
    Open(dlg, rows);
    int i = 0;
    double cpu = 0;
    for (auto _ : state) {
        int row = (i * 7919) % rows;
        const double t0 = ThreadSeconds();
        platform::UserClickRow(dlg.list.hWnd, row);
        cpu += ThreadSeconds() - t0;
        char text[64] = {};
        SendMessage(dlg.list.hWnd, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        if (dlg.list.curRow != row || dlg.list.GetCount() != rows + 1 ||
            dlg.edit.m_strName != "picture" + std::to_string(row + 1) ||
            std::string(text).find("picture" + std::to_string(row + 1)) == std::string::npos) {
            state.SkipWithError("the click did not select its row");
            break;
        }
        ++i;
    }
    const double format = FormatRowsSeconds(dlg.list);
    state.counters["rows"] = dlg.list.GetCount();
    if (state.iterations() > 0 && format > 0) {
        state.counters["format_ms"] = 1e3 * format;
        state.counters["x_format"] = cpu / static_cast<double>(state.iterations()) / format;
    }
    dlg.End(0);
}

void BM_SelectionChange1000(benchmark::State& state) { SelectionChange(state, 1000); }
void BM_SelectionChange9999(benchmark::State& state) { SelectionChange(state, 9999); }

void BM_SelectionChange9999Qt(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) != 1) {
        state.SkipWithError("no Qt");
        return;
    }
    SelectionChange(state, 9999);
    engine::StopWindowSystem();
}

void BM_CopyPaste999(benchmark::State& state) {
    PictureOwner dlg;
    Open(dlg, 999);
    cCtrlList<cEdPicture>& list = dlg.list;
    for (auto _ : state) {
        state.PauseTiming();
        dlg.work = dlg.table;
        list.Refill();
        list.ResetSel(0, 1);
        for (int r = 1; r < 999; ++r) list.SetSel(r, 0);
        list.SetSel(0, 1);
        state.ResumeTiming();
        int copied = list.Copy();
        int pasted = list.Paste();
        if (!copied || !pasted || list.copyBuffer.size() != 999 || dlg.work.size() != 1999 ||
            list.GetCount() != 1999) {
            state.SkipWithError("not every record was pasted");
            break;
        }
    }
    dlg.End(0);
}

}  // namespace

BENCHMARK(BM_SelectionChange1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionChange9999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionChange9999Qt)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CopyPaste999)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
