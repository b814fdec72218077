/*
 * Builds, shows and handles the dialog that asks whether to draw with Direct3D or DirectDraw.
 * ChooseDrawMode acts only when IniData.Direct3D is 2 or more. It loads the saved choice and,
 * unless the player asked not to be asked, registers the template and shows the dialog modally. It
 * then sets IniData.Direct3D from BootData. The dialog fills its radio buttons and check box from
 * BootData, swaps in English texts when that option is set, and on Start writes the choice back to
 * Boot.dat.
 */
#include "game/app/draw_mode_dialog.h"

#include <new>

#include "engine/core/log.h"
#include "game/app/main_window.h"
#include "game/app/window_data.h"
#include "game/state/boot_data.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/dialog.h"

void RegisterDrawModeDialog() {
    platform::DialogTemplate t;
    t.id = kDrawModeDialogId;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 222;
    t.cy = 171;
    // Positions and sizes are in dialog units. The two radio buttons form one group that starts at
    // the one carrying WS_GROUP.
    t.items = {
        {"STATIC", "", kDrawModePicture, SS_BITMAP, 7, 7, 208, 60},
        {"BUTTON", "描画モード", kDrawModeGroup, BS_GROUPBOX, 7, 70, 208, 44},
        {"BUTTON", "Direct3D", kDrawModeDirect3D, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 17, 82, 80, 10},
        {"BUTTON", "DirectDraw", kDrawModeDirectDraw, BS_AUTORADIOBUTTON, 17, 97, 80, 10},
        {"STATIC", "詳細な設定は環境設定ファイル「System.ini」で行って下さい。", kDrawModeNote, 0, 7, 118, 208, 16},
        {"BUTTON", "次回からこのダイアログを表示しない", kDrawModeDoNotAsk, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 136, 208, 10},
        {"BUTTON", "ゲーム開始", kDrawModeStart, BS_DEFPUSHBUTTON | WS_TABSTOP, 56, 150, 60, 14},
        {"BUTTON", "ゲーム中止", kDrawModeCancel, WS_TABSTOP, 122, 150, 60, 14},
    };
    platform::RegisterDialogTemplate(t);
}

cDrawModeDialog::cDrawModeDialog(cWindow* parent) {
    DialogClass<cDrawModeDialog>::Attach(this);
    Setup(kDrawModeDialogId, parent, 1, &WndGroup);
    // The base is the saved window position shifted by (133, 104), and the cursor goes about (181,
    // 198) past it, so a window at (0, 0) puts the cursor at (314, 302) after truncation.
    cursorBase = {WindowData.x + (320 - 187), WindowData.y + (240 - 136)};
    SetCursorPos(static_cast<int>(cursorBase.x + 181.9), static_cast<int>(cursorBase.y + 198.9));
}

cDrawModeDialog::~cDrawModeDialog() { DialogClass<cDrawModeDialog>::Detach(this); }

void cDrawModeDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    SetWindowTextA(hWnd, SystemData.m_strTitle.c_str());
    // Only choice 1 checks Direct3D and only 0 checks DirectDraw; any other value leaves both
    // unchecked.
    CheckDlgButton(hWnd, kDrawModeDirect3D, BootData.m_nChoice == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hWnd, kDrawModeDirectDraw, BootData.m_nChoice == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hWnd, kDrawModeDoNotAsk, BootData.m_bDoNotAsk ? BST_CHECKED : BST_UNCHECKED);
    if (IniData.English) {
        // The note and the check box must be there to take their texts.
        for (WORD id : {kDrawModeNote, kDrawModeDoNotAsk}) {
            if (!GetDlgItem(hWnd, id)) {
                ControlNotFound(id);
                return;
            }
        }
        SetDlgItemTextA(hWnd, kDrawModeGroup, "Drawing mode");
        SetDlgItemTextA(hWnd, kDrawModeNote, "Configure the detail settings at \"System.ini\".");
        SetDlgItemTextA(hWnd, kDrawModeDoNotAsk, "Do not ask this dialog again");
        SetDlgItemTextA(hWnd, kDrawModeStart, "Start");
        SetDlgItemTextA(hWnd, kDrawModeCancel, "Cancel");
    }
}

// A control missing from the template is an error of the program: shown while
// the debug log is on; the game stops and the dialog closes as if cancelled.
void cDrawModeDialog::ControlNotFound(WORD id) {
    DebugErrBoxF("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(id));
    StopFlag.store(1);
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

void cDrawModeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kDrawModeStart:
        // With neither radio button checked, the earlier choice is kept.
        if (IsDlgButtonChecked(hWnd, kDrawModeDirect3D) == BST_CHECKED)
            BootData.m_nChoice = 1;
        else if (IsDlgButtonChecked(hWnd, kDrawModeDirectDraw) == BST_CHECKED)
            BootData.m_nChoice = 0;
        BootData.m_bDoNotAsk = IsDlgButtonChecked(hWnd, kDrawModeDoNotAsk) == BST_CHECKED ? 1 : 0;
        // A failed save is only reported: the dialog still ends with 1, and the choice holds for
        // this run.
        if (!BootData.Save(kBootFile)) Report("%s の保存に失敗しました", kBootFile);
        End(1);
        break;
    case kDrawModeCancel: End(0); break;
    default: cDialog::OnCommand(wParam, lParam); break;
    }
}

LRESULT cDrawModeDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A close, whether from the title bar or from ControlNotFound's post, ends the modal loop with
    // 0 just as Cancel does. Returning 1 marks the message as handled.
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    // WM_DESTROY is taken here and not passed to DefProc.
    if (msg == WM_DESTROY) return 1;
    return DefProc(hwnd, msg, wParam, lParam);
}

bool ChooseDrawMode(cWindow* parent) {
    // The values 0 and 1 are a fixed choice and skip both Boot.dat and the dialog.
    if (IniData.Direct3D < 2) return true;
    cBootData loaded;
    // Boot.dat replaces BootData only when it loads; otherwise BootData keeps what it already
    // holds.
    if (loaded.Load(kBootFile)) BootData = loaded;
    if (!BootData.m_bDoNotAsk) {
        RegisterDrawModeDialog();
        cDrawModeDialog* dialog = new (std::nothrow) cDrawModeDialog(parent);
        if (!dialog) {
            MemoryErrorQuit();
            return false;
        }
        const INT_PTR result = dialog->DoModal(1);
        delete dialog;
        // A result of 0 means Cancel or a close, and the caller treats false as no drawing mode
        // chosen.
        if (result == 0) return false;
    }
    // Only choice 1 selects Direct3D; any other value gives DirectDraw.
    IniData.Direct3D = BootData.m_nChoice == 1 ? 1 : 0;
    return true;
}
