/*
 * Passes every message to the default handler first, then routes button clicks and the close box
 * to End. Controls are saved only on the OK path, and OnPaint follows every message except
 * WM_CLOSE.
 */
#include "editor/database/record_edit_dialog.h"

void cRecordEditDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (HIWORD(wParam) != BN_CLICKED) return;
    if (LOWORD(wParam) == kIdEdOk) {
        SaveControls();
        End(IDOK);
    } else if (LOWORD(wParam) == kIdEdCancel) {
        End(0);
    }
}

LRESULT cRecordEditDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    OnPaint();
    return result;
}
