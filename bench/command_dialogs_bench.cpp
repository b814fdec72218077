// The shot and message command dialogs opened on a command and confirmed,
// headless and in the Qt back end offscreen, with tables of 1,000 entries:
// animations, sounds and effects, and the common palette's items, for the
// shot; the common and stage variable lists for the message. The script
// changes one field before OK. And one redraw of the shot dialog's 16 x 16
// preview. Checked: every run wrote the command; the preview holds the
// cell of the typed number. Targets: each dialog 10 ms headless and 100 ms
// in Qt; the redraw 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_openers.h"
#include "editor/flow/game_flow_dialogs.h"
#include "editor/flow/shot_dialog.h"
#include "engine/window/window_system.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

constexpr int kEntries = 1000;

template <class R>
void Named(std::vector<R>& records, const char* stem) {
    records.assign(kEntries, R());
    for (int i = 1; i < kEntries; ++i) records[static_cast<std::size_t>(i)].m_strName = stem + std::to_string(i);
}

void FillTables() {
    Named(Database.m_vAnime, "anime");
    Named(Database.m_vSound, "sound");
    Named(Database.m_vEffect, "effect");
    Named(CommonPalette.m_vItem, "item");
    Named(GValInfo, "common");
    Named(CurrentStage.m_vValInfo, "stage");
    // A shot sheet whose pixels tell their place.
    cMemDC& sheet = StdPictures[kPicShot];
    if (sheet.Valid()) return;
    sheet.Create(128, 480, 32, 1);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 128; ++x)
            reinterpret_cast<std::uint32_t*>(sheet.bits + static_cast<std::size_t>(y) * sheet.info.stride)[x] =
                static_cast<std::uint32_t>(x << 9 | y);
}

bool StartBackEnd(benchmark::State& state, bool qt) {
    FillTables();
    if (!qt) return true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static bool started = engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) == 1;
    if (!started) state.SkipWithError("no Qt");
    return started;
}

struct Host {
    Host() {
        MainWindow = nullptr;
        ctx.command = &cmd;
        ctx.ownerList = &owner;
    }
    ~Host() { UnhookKeyboard(); }
    cCtrlButton owner;
    cWindowGroup group;
    cEdCmd cmd;
    CmdEditContext ctx;
};

void ShotOpenAndOk(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    Host host;
    host.cmd.m_cCmdKind = 11;
    host.cmd.NewShot();
    int confirmed = 0, written = 0;
    for (auto _ : state) {
        cEdShot& s = *host.cmd.m_pShot;
        s.m_cItemPalette = 1;
        s.m_nItem = 500;
        s.m_nSpeed = 3;
        host.cmd.m_nAnime = 900;
        platform::AddDialogScript([](HWND h) {
            HWND speed = GetDlgItem(h, kIdShotSpeed);
            platform::UserFocus(speed);
            SendMessage(speed, EM_SETSEL, 0, -1);
            platform::UserTypeText(speed, "42");
            platform::UserClick(GetDlgItem(h, 1000));
        });
        confirmed += OpenCommandDialog(nullptr, kIdCmdShotDialog, nullptr, host.ctx, &host.group);
        written += s.m_nSpeed == 42 && s.m_nItem == 500 && host.cmd.m_nAnime == 900;
    }
    if (confirmed != static_cast<int>(state.iterations()) || written != confirmed)
        state.SkipWithError("the shot dialog did not write the command");
    state.counters["list_entries"] = kEntries - 1;
}

void MessageOpenAndOk(benchmark::State& state, bool qt) {
    if (!StartBackEnd(state, qt)) return;
    Host host;
    host.cmd.m_cCmdKind = 19;
    int confirmed = 0, written = 0;
    for (auto _ : state) {
        host.cmd.m_vnParam.assign(19, 0);
        host.cmd.m_vnParam[8] = 1;
        host.cmd.m_sText = "#C1.";
        platform::AddDialogScript([](HWND h) {
            platform::UserSelect(GetDlgItem(h, kIdMsgCommonVar), 997);
            platform::UserSelect(GetDlgItem(h, kIdMsgDuration), 2);
            platform::UserClick(GetDlgItem(h, kIdMsgPause));
            platform::UserClick(GetDlgItem(h, 1000));
        });
        confirmed += OpenCommandDialog(nullptr, kIdCmdMessageDialog, nullptr, host.ctx, &host.group);
        written += host.cmd.m_vnParam[8] == 0 && host.cmd.m_cParallel == 1 && host.cmd.m_sText == "#C1.";
    }
    if (confirmed != static_cast<int>(state.iterations()) || written != confirmed)
        state.SkipWithError("the message dialog did not write the command");
    state.counters["list_entries"] = kEntries - 1;
}

// The benchmark loop runs inside the open dialog.
void ShotPreviewRedraw(benchmark::State& state) {
    if (!StartBackEnd(state, false)) return;
    Host host;
    host.cmd.m_cCmdKind = 11;
    host.cmd.NewShot();
    host.cmd.m_pShot->m_nGraphic = 31;
    std::uint32_t corner = 0;
    platform::AddDialogScript([&](HWND h) {
        cCmdShotDialog* dialog = DialogClass<cCmdShotDialog>::live;
        for (auto _ : state) dialog->DrawPreview(kIdShotPreview);
        corner = dialog->preview.image.PixelAt(0, 0);
        platform::UserClick(GetDlgItem(h, 1001));
    });
    OpenCommandDialog(nullptr, kIdCmdShotDialog, nullptr, host.ctx, &host.group);
    // Cell 31: x 32, y 16 of the sheet.
    if (corner != (32u << 9 | 16u)) state.SkipWithError("the preview does not hold cell 31");
    state.counters["pixels"] = 256;
}

// Headless first: once started, the Qt back end serves every later run.
BENCHMARK_CAPTURE(ShotOpenAndOk, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MessageOpenAndOk, headless, false)->Unit(benchmark::kMillisecond);
BENCHMARK(ShotPreviewRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ShotOpenAndOk, qt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MessageOpenAndOk, qt, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
