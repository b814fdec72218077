// Shows the flow page on the real window system and saves a screenshot of
// each of its forms: <out>_page4.png (the character sheet on page 4),
// <out>_flow_change.png (the dialog of the item command "フローの変更") and
// <out>_item_flows.png (the flow page it opens, "フローデータ"). Meant to run
// under Xvfb (tools/flow_page_screenshot.sh).
#include <cstdio>
#include <string>
#include <vector>

#include "editor/database/chara_page4.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_openers.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_install.h"
#include "editor/flow/flow_change_dialog.h"
#include "editor/model/startup_tables.h"
#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

// Two flows: a timed one with a key condition and waits, and one run on
// contact with a target.
std::vector<cEdFlow> SampleFlows() {
    std::vector<cEdFlow> flows(2);
    cEdFlow& walk = flows[0];
    walk.m_cFlowId = 1;
    walk.m_cGroup = 2;
    walk.m_sMemo = "walk";
    walk.m_vKeyCond.resize(1);
    walk.m_vKeyCond[0].m_cTimeOpen = 1;
    walk.m_vKeyCond[0].m_vcKey[2] = 1;
    walk.m_vKeyCond[0].m_vcKey[11] = 1;
    walk.m_vCmd.resize(3);
    for (std::size_t i = 0; i < walk.m_vCmd.size(); ++i) {
        walk.m_vCmd[i].m_cCmdKind = 1;
        walk.m_vCmd[i].m_nTime = static_cast<std::int16_t>(10 * (i + 1));
    }
    flows[1].m_cTrigger = 6;
    flows[1].m_cInvolvedTarget = 1;
    flows[1].m_vCmd.resize(1);
    flows[1].m_vCmd[0].m_cCmdKind = 1;
    return flows;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "flow_page";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    InitEditorTables();
    InstallCondEditors();
    InstallCommandEditor();
    InstallItemFlowPage();
    int saved = 0, wanted = 0;
    auto shot = [&](HWND h, const std::string& name) {
        Settle();
        ++wanted;
        if (platform::qt::SaveScreenshot(h, out + "_" + name + ".png")) ++saved;
    };

    // The character sheet of a common palette entry, on page 4.
    std::vector<cEdChara> palette(3);
    palette[1].m_vFlow = SampleFlows();
    cDialog owner;
    RecordSheetTarget<cEdChara> target;
    target.mode = 2;
    target.palette = &palette;
    target.entry = 1;
    target.record = &palette[1];
    cCharaDataSheet* sheet = nullptr;
    sheet = new cCharaDataSheet(&owner, &WindowManager, target, RecordSheetLinks{}, &sheet);
    if (sheet->CreatePages()) {
        sheet->SetCurPage(cCharaPage4::kIndex);
        shot(sheet->hSheet, "page4");
    }
    delete sheet;

    // "フローの変更" with "変更", and the flow page it opens.
    HWND main = CreateWindowExA(0, "STATIC", "flow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500, 400, nullptr,
                                nullptr, nullptr, nullptr);
    cCtrlButton list;
    list.hWnd = main;
    cEdCmd change;
    change.m_cItemCmd = 1;
    change.m_cCmdKind = 1;
    change.m_vnParam = {1, 3};
    change.m_vFlow = SampleFlows();
    CmdEditContext ctx;
    ctx.command = &change;
    ctx.ownerList = &list;
    platform::AddDialogScript([&](HWND h) {
        shot(h, "flow_change");
        platform::UserClick(GetDlgItem(h, cCmdChangeFlowDialog::kEditFlows));
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    platform::AddDialogScript([&](HWND h) {
        shot(h, "item_flows");
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    OpenCommandDialog(nullptr, kIdCmdChangeFlowDialog, nullptr, ctx, &WindowManager);

    std::printf("screenshots saved: %d of %d\n", saved, wanted);
    DestroyWindow(main);
    UnhookKeyboard();
    engine::StopWindowSystem();
    return saved == wanted ? 0 : 1;
}
