// Shows the command pickers and the command dialogs on the real window
// system and saves a screenshot of each: <out>_picker.png,
// <out>_item_picker.png, <out>_wait.png, <out>_turn.png, <out>_jump.png and
// one per dialog from warp to loop (<out>_warp.png ... <out>_loop.png).
// Meant to run under Xvfb (tools/command_dialogs_screenshot.sh).
#include <cstdio>
#include <string>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "editor/model/startup_tables.h"
#include "engine/window/window_system.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

// Runs thirty rounds, each dispatching every message in the queue and then waiting on the queue
// with an argument of 10, so a window has handled what was posted to it before its screenshot is
// taken.
void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

// Leaves the table with a blank record at index 0 and one record after it for each name, converted
// from UTF-8 to code page 932; three names, for instance, give a table of size 4 with entries 1 to
// 3 named.
template <class R>
void Names(std::vector<R>& records, std::initializer_list<const char*> names) {
    records.assign(1, R());
    for (const char* n : names) {
        records.emplace_back();
        records.back().m_strName = platform::Utf8ToCp932(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The first argument is the prefix of every file name, so a shot named "wait" is saved as
    // <prefix>_wait.png.
    std::string out = argc > 1 ? argv[1] : "command_dialogs";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    InitEditorTables();
    // Names entries in the tables that the command dialogs list, so their choosers show something
    // in the screenshots.
    Names(Database.m_vAnime, {"歩く", "走る", "跳ぶ"});
    Names(Database.m_vSound, {"ジャンプ", "着地"});
    Names(Database.m_vAnimeSet, {"標準", "重装"});
    Names(Database.m_vEffect, {"爆発", "煙"});
    Names(Database.m_vCharaEffect, {"点滅"});
    Names(Database.m_vScrEffect, {"揺れ"});
    Names(Database.m_vPicture, {"地図", "顔"});
    Names(Database.m_vBgm, {"テーマ"});
    Names(CommonPalette.m_vItem, {"薬", "鍵"});
    // Both variable tables get 1000 blank entries; only the common table's entry 1 is named.
    GValInfo.assign(1000, cEdValInfo{});
    GValInfo[1].m_strName = platform::Utf8ToCp932("スコア");
    CurrentStage.m_vValInfo.assign(1000, cEdValInfo{});

    WNDCLASSEXA wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "CommandDemoMain";
    RegisterClassExA(&wc);
    HWND main = CreateWindowExA(0, "CommandDemoMain", "flow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700, 600,
                                nullptr, nullptr, nullptr, nullptr);
    cCtrlButton list;
    // The list box is passed to every picker as its owner list.
    list.hWnd = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 400, 500, main, nullptr,
                                nullptr, nullptr);

    // wanted counts every attempted shot and saved counts only those written, so a failed save
    // makes the exit status 1.
    int saved = 0, wanted = 0;
    // Settles before saving so the dialog has been drawn, and counts the attempt before knowing
    // whether the save worked.
    auto shot = [&](HWND h, const std::string& name) {
        Settle();
        ++wanted;
        if (platform::qt::SaveScreenshot(h, out + "_" + name + ".png")) ++saved;
    };
    // Each run: the picker of a new command, then the chosen kind's dialog.
    struct Run {
        // Nonzero opens the item command picker instead of the command picker.
        int itemFlag;
        // Control clicked in the picker; 0 closes the picker without choosing a command.
        WORD button;
        // Name for a screenshot of the picker itself, or nullptr to take none.
        const char* picker;
        // Name for a screenshot of the dialog the click opens, or nullptr when no dialog follows.
        const char* dialog;
    } runs[] = {
        {0, 1267, "picker", "wait"},
        {0, 1275, nullptr, "turn"},
        {0, 1276, nullptr, "jump"},
        {0, PickerButtonId(20), nullptr, "warp"},
        {0, PickerButtonId(21), nullptr, "target"},
        {0, PickerButtonId(22), nullptr, "status"},
        {0, PickerButtonId(23), nullptr, "status2"},
        {0, PickerButtonId(24), nullptr, "vanish"},
        {0, PickerButtonId(25), nullptr, "get_item"},
        {0, PickerButtonId(26), nullptr, "graphic"},
        {0, PickerButtonId(27), nullptr, "anime_set"},
        {0, PickerButtonId(28), nullptr, "anime"},
        {0, PickerButtonId(29), nullptr, "effect"},
        {0, PickerButtonId(30), nullptr, "chara_effect"},
        {0, PickerButtonId(31), nullptr, "screen_effect"},
        {0, PickerButtonId(32), nullptr, "picture"},
        {0, PickerButtonId(33), nullptr, "screen_colour"},
        {0, PickerButtonId(34), nullptr, "background"},
        {0, PickerButtonId(35), nullptr, "sound"},
        {0, PickerButtonId(36), nullptr, "bgm"},
        {0, PickerButtonId(37), nullptr, "code"},
        {0, PickerButtonId(38), nullptr, "arrange"},
        {0, PickerButtonId(39), nullptr, "loop"},
        {1, 0, "item_picker", nullptr},
    };
    // The same owner serves as parent to every picker.
    cDialog owner;
    for (const Run& r : runs) {
        // A fresh command and context each round, marked as new.
        cEdCmd cmd;
        CmdEditContext ctx;
        ctx.command = &cmd;
        ctx.isNew = 1;
        ctx.ownerList = &list;
        // Queued before DoModal; r is captured by value, and shot and the counters by reference.
        platform::AddDialogScript([&, r](HWND h) {
            if (r.picker) shot(h, r.picker);
            if (r.button)
                platform::UserClick(GetDlgItem(h, r.button));
            else
                SendMessage(h, WM_CLOSE, 0, 0);
        });
        if (r.dialog)
            platform::AddDialogScript([&, r](HWND h) {
                // If the dialog has the jump type control, item 2 is selected before the shot;
                // other dialogs are shot as they open.
                if (GetDlgItem(h, kIdJumpType)) platform::UserSelect(GetDlgItem(h, kIdJumpType), 2);
                shot(h, r.dialog);
                // Cancel closes the dialog without keeping the command, so DoModal returns and the
                // next run can start.
                platform::UserClick(GetDlgItem(h, kIdEdCancel));
            });
        if (r.itemFlag) {
            // The item picker takes 1 as its last argument, where the command picker takes 0.
            cItemCommandPicker picker(kIdItemCommandPicker, &owner, 1, &ctx, nullptr, &list, 1);
            picker.DoModal(0);
        } else {
            cCommandPicker picker(kIdCommandPicker, &owner, 1, &ctx, nullptr, &list, 0);
            picker.DoModal(0);
        }
    }

    std::printf("screenshots saved: %d of %d\n", saved, wanted);
    // The main window is destroyed and the keyboard hook released before the window system stops.
    DestroyWindow(main);
    UnhookKeyboard();
    engine::StopWindowSystem();
    return saved == wanted ? 0 : 1;
}
