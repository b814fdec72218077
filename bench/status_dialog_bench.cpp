// The status-operation dialog ("ステータスの操作") opened on a command and
// confirmed, headless and in the Qt back end offscreen, with common and
// stage variable lists of 1,000 entries: both sides are variables, so both
// lists are filled, and the script picks variable 998 on the left before
// OK. Checked: every run wrote the command. Targets: 10 ms headless,
// 100 ms in Qt.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_openers.h"
#include "editor/flow/status_dialogs.h"
#include "engine/window/window_system.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

void FillVariableNames() {
    GValInfo.assign(1000, cEdValInfo{});
    CurrentStage.m_vValInfo.assign(1000, cEdValInfo{});
    for (int i = 1; i < 1000; ++i) {
        GValInfo[static_cast<std::size_t>(i)].m_strName = "common" + std::to_string(i);
        CurrentStage.m_vValInfo[static_cast<std::size_t>(i)].m_strName = "stage" + std::to_string(i);
    }
}

bool StartBackEnd(benchmark::State& state, bool qt) {
    FillVariableNames();
    if (!qt) return true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static bool started = engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) == 1;
    if (!started) state.SkipWithError("no Qt");
    return started;
}

void OpenAndOk(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    MainWindow = nullptr;
    cCtrlButton owner;
    cWindowGroup group;
    cEdCmd cmd;
    cmd.m_cCmdKind = 22;
    CmdEditContext ctx;
    ctx.command = &cmd;
    ctx.ownerList = &owner;
    int confirmed = 0, written = 0;
    for (auto _ : state) {
        cmd.m_vnParam.assign(22, 0);
        cmd.m_vnParam[0] = 1;   // left: a common variable
        cmd.m_vnParam[2] = 1;
        cmd.m_vnParam[6] = 3;   // right: a stage variable
        cmd.m_vnParam[10] = 1;
        cmd.m_vnParam[11] = 500;
        platform::AddDialogScript([](HWND h) {
            platform::UserSelect(GetDlgItem(h, status_ids::kLeftVar), 997);
            platform::UserClick(GetDlgItem(h, 1000));
        });
        confirmed += OpenCommandDialog(nullptr, kIdCmdChangeStatusDialog, nullptr, ctx, &group);
        written += cmd.m_vnParam[2] == 998 && cmd.m_vnParam[11] == 500;
    }
    if (confirmed != static_cast<int>(state.iterations()) || written != confirmed)
        state.SkipWithError("the dialog did not write the command");
    state.counters["list_entries"] = 999;
    UnhookKeyboard();
}

BENCHMARK_CAPTURE(OpenAndOk, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndOk, qt, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
