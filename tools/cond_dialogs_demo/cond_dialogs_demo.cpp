// Shows the condition dialogs on the real window system and saves a
// screenshot of each: <out>_chooser.png, <out>_kind1.png to <out>_kind7.png
// and <out>_keys.png. Meant to run under Xvfb
// (tools/cond_dialogs_screenshot.sh).
#include <cstdio>
#include <string>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/cond_chooser.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/model/startup_tables.h"
#include "engine/window/window_system.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

// Dispatches all queued messages thirty times over, waiting on the queue with an argument of 10
// between rounds, so a dialog is drawn before its shot.
void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

// Resets the table to 1000 blank entries and names them from index 1 upwards; two names, for
// instance, fill entries 1 and 2.
void Names(std::vector<cEdValInfo>& names, std::initializer_list<const char*> first) {
    names.assign(1000, cEdValInfo());
    int i = 1;
    for (const char* n : first) names[static_cast<std::size_t>(i++)].m_strName = platform::Utf8ToCp932(n);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "cond_dialogs";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    InitEditorTables();
    Names(GValInfo, {"スコア", "鍵", "ボス撃破"});
    Names(CurrentStage.m_vValInfo, {"扉", "スイッチ"});

    int saved = 0, wanted = 0;
    auto shot = [&](HWND h, const std::string& name) {
        Settle();
        ++wanted;
        if (platform::qt::SaveScreenshot(h, out + "_" + name + ".png")) ++saved;
    };
    cWindow owner;
    // Each round opens the chooser anew for a fresh, new condition.
    for (int kind = 1; kind <= kCondKindMax; ++kind) {
        cCond cond;
        CondEditContext ctx;
        ctx.condition = &cond;
        ctx.isNew = 1;
        ctx.sheet = kCondSheetChara;
        ctx.allowDistance = 1;
        platform::AddDialogScript([&, kind](HWND h) {
            // The chooser is shot only on the first round; later rounds just click through it.
            if (kind == 1) shot(h, "chooser");
            // Clicking the kind's button opens that kind's dialog, where the second script takes
            // its shot and cancels.
            platform::UserClick(GetDlgItem(h, CondChooserButton(kind)));
        });
        platform::AddDialogScript([&, kind](HWND h) {
            shot(h, "kind" + std::to_string(kind));
            platform::UserClick(GetDlgItem(h, kIdEdCancel));
        });
        cCondChooser chooser(kIdCondChooser, &owner, 1, &ctx, nullptr, nullptr, 0);
        chooser.DoModal(0);
    }
    // A time range of 1 to 30 and two keys with values 1 and 2, so the key dialog is not shown
    // empty.
    cEdKeyCond keys;
    keys.m_nTimeMin = 1;
    keys.m_nTimeMax = 30;
    keys.m_vcKey[1] = 1;
    keys.m_vcKey[11] = 2;
    KeyCondEditContext keyCtx{&keys, 1};
    platform::AddDialogScript([&](HWND h) {
        shot(h, "keys");
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    cKeyCondDialog keyDialog(kIdKeyCondDialog, &owner, 1, &keyCtx, nullptr, nullptr, 0);
    keyDialog.DoModal(0);

    std::printf("screenshots saved: %d of %d\n", saved, wanted);
    UnhookKeyboard();
    engine::StopWindowSystem();
    // Exits with 1 if any attempted shot was not saved.
    return saved == wanted ? 0 : 1;
}
