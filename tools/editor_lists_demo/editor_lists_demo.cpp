// Shows the list editing control on the real window system and saves
// screenshots: <out>_lists.png (a dialog with a numbered multi-select list
// and a single-select list with its separator row) and <out>_popup.png (the
// same dialog with the multi list's popup menu open). Meant to run under
// Xvfb (tools/editor_lists_screenshot.sh).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "editor/listctrl/list_instances.h"
#include "editor/listctrl/list_owner.h"
#include "engine/core/log.h"
#include "engine/window/window_system.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace {

constexpr WORD kDialog = 700;
constexpr WORD kMulti = 1232;  // the picture page's list
constexpr WORD kSingle = 1328;  // the bitmap tool's path list

void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

class ListsDialog : public cListDialog {
public:
    ListsDialog() : cListDialog(kDialog, nullptr, 1, nullptr) { DialogClass<ListsDialog>::Attach(this); }
    ~ListsDialog() override { DialogClass<ListsDialog>::Detach(this); }
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cListDialog::OnInitDialog(w, l);
        AddList(pictures);
        SetupInstanceCommands(pictures, 10);
        AddList(paths);
        ready = 1;
    }
    std::vector<cEdPicture> table, work;
    cEdPicture edit;
    std::vector<std::string> files;
    cCtrlList<cEdPicture> pictures;
    cCtrlList<std::string> paths;
};

void RegisterTemplate() {
    platform::DialogTemplate t;
    t.id = kDialog;
    t.caption = "リスト";
    t.cx = 300;
    t.cy = 160;
    const DWORD list = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    t.items = {{"LISTBOX", "", kMulti, list | LBS_EXTENDEDSEL, 7, 7, 140, 120},
               {"LISTBOX", "", kSingle, list, 153, 7, 140, 120},
               {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 190, 135, 50, 14},
               {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP, 243, 135, 50, 14}};
    platform::RegisterDialogTemplate(t);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "editor_lists";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    RegisterTemplate();
    ListsDialog dlg;
    dlg.table.resize(13);
    const char* names[] = {"タイトル画面", "空", "森", "洞窟", "城", "夜空", "雲", "海", "山", "町", "塔", "終わり"};
    for (int i = 1; i <= 12; ++i) dlg.table[static_cast<std::size_t>(i)].m_strName = platform::Utf8ToCp932(names[i - 1]);
    dlg.files = {"bmp\\back\\forest.bmp", "bmp\\back\\cave.bmp", "bmp\\chara\\hero.bmp"};
    SetInstanceDesc(dlg.pictures, 10, &dlg.table, &dlg.work, &dlg.edit);
    SetInstanceDesc(dlg.paths, 28, nullptr, &dlg.files, nullptr);

    int saved = 0, wanted = 0;
    auto shot = [&](const std::string& name) {
        ++wanted;
        if (platform::qt::SaveScreenshot(nullptr, out + "_" + name + ".png")) ++saved;
    };
    platform::AddDialogScript([&](HWND h) {
        platform::UserClickRow(dlg.pictures.hWnd, 2);
        platform::UserClickRow(dlg.pictures.hWnd, 4, true, false);
        platform::UserClickRow(dlg.pictures.hWnd, 7, false, true);
        platform::UserClickRow(dlg.paths.hWnd, 3);  // the separator row
        Settle();
        shot("lists");
        // The popup menu of the multi list over its fourth row; the shot is
        // taken while it is open, then it is closed unchosen.
        RECT r;
        GetWindowRect(dlg.pictures.hWnd, &r);
        int rowHeight = static_cast<int>(SendMessage(dlg.pictures.hWnd, LB_GETITEMHEIGHT, 0, 0));
        POINT at{r.left + 30, r.top + 1 + rowHeight * 3 + rowHeight / 2};
        QTimer::singleShot(400, [&] {
            shot("popup");
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        dlg.ShowListMenu(at);
        Settle();
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    dlg.DoModal(0);
    std::printf("screenshots saved: %d of %d\n", saved, wanted);
    UnhookKeyboard();
    engine::StopWindowSystem();
    return saved == wanted ? 0 : 1;
}
