#include "editor/database/graphic_number_edit.h"

#include "editor/dialogs/text_utils.h"
#include "engine/window/dialog.h"

void cCtrlGraphicNoEdit::DataToCtrl() {
    if (value && *value == 0) {
        editing = 0;
        pending.clear();
        if (hWnd) SetWindowTextA(hWnd, "0");
        return;
    }
    cCtrlEditVal<short>::DataToCtrl();
}

short cCtrlGraphicNoEdit::Shown() {
    char buffer[32] = {};
    if (hWnd) GetWindowTextA(hWnd, buffer, sizeof buffer);
    if (buffer[0] == '0' && buffer[1] == '\0') return 0;
    return Clamp(Parse(), minimum, maximum);
}

void cCtrlGraphicNoEdit::CtrlToData() {
    if (!value || (dialog && dialog->loading)) return;
    *value = Shown();
}

void cCtrlGraphicNoEdit::ClampShown() {
    short shown = Shown();
    if (shown == 0) return;
    SetValue(Clamp(shown, minimum, maximum));
}
