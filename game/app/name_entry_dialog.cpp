/*
 * Builds and runs the name-entry dialog modally. RunNameEntry registers the template and creates
 * the dialog around the caller's string. OnInitDialog places the dialog over the game screen and
 * binds the edit box to that string. OnCommand writes the text back when OK is pressed.
 */
#include "game/app/name_entry_dialog.h"

#include <new>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/app/main_window.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/dialog.h"
#include "platform/win/window_core.h"

namespace {

// Dialog's top-left corner. In window mode it is in the main window's client coordinates;
// otherwise it is used directly as screen coordinates.
constexpr int kLeft = 240;
constexpr int kTop = 220;
// Length limit handed to the edit binding.
constexpr int kNameLength = 3;

}  // namespace

// The template is in dialog units, and RunNameEntry registers it again on every run.
void RegisterNameEntryDialog() {
    platform::DialogTemplate t;
    t.id = kNameEntryDialogId;
    t.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME;
    t.cx = 110;
    t.cy = 65;
    t.items = {
        {"STATIC", "", kNameEntryPicture, SS_BITMAP, 7, 7, 20, 21},
        {"EDIT", "", kNameEntryEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 75, 12, 24, 14},
        {"BUTTON", "OK", kNameEntryOk, BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 35, 50, 18},
        {"STATIC", "登録名(3文字まで)", kNameEntryLabel, 0, 15, 15, 56, 16},
    };
    platform::RegisterDialogTemplate(t);
}

cNameEntryDialog::cNameEntryDialog(cWindow* parent, std::string* name) : name_(name) {
    DialogClass<cNameEntryDialog>::Attach(this);
    Setup(kNameEntryDialogId, parent, 1, &WndGroup);
}

cNameEntryDialog::~cNameEntryDialog() { DialogClass<cNameEntryDialog>::Detach(this); }

void cNameEntryDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    POINT corner{kLeft, kTop};
    const HWND main = MainWindow.load();
    // Converts to screen coordinates only when in window mode and a main window exists.
    if (DDSet.nWindowMode && main) ClientToScreen(main, &corner);
    SetWindowPos(hWnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Puts the cursor at the corner plus (80, 65).
    SetCursorPos(corner.x + 80, corner.y + 65);
    // Without a bound string, no control is added or loaded, and the edit box starts with whatever
    // the template holds.
    if (name_) {
        CtrlTextParam param;
        cCtrlText::SetParam(param, kNameEntryEdit, name_, kNameLength, 0);
        AddCtrl(edit_, param);
        LoadControls();
    }
    // Typing replaces the old name.
    SetFocus(GetDlgItem(hWnd, kNameEntryEdit));
    SendDlgItemMessageA(hWnd, kNameEntryEdit, EM_SETSEL, 0, -1);
    if (IniData.English) SetDlgItemTextA(hWnd, kNameEntryLabel, "     Name");
}

void cNameEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    // Only the OK button saves the bound control and ends the dialog with IDOK; every other
    // command goes only to the base handler.
    if (LOWORD(wParam) == kNameEntryOk) {
        SaveControls();
        End(IDOK);
    }
}

void RunNameEntry(cWindow* parent, std::string* name) {
    RegisterNameEntryDialog();
    cNameEntryDialog* dialog = new (std::nothrow) cNameEntryDialog(parent, name);
    // On allocation failure, *name is left as it was.
    if (!dialog) {
        MemoryErrorQuit();
        return;
    }
    dialog->DoModal(1);
    delete dialog;
}
