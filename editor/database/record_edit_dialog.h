// The base of the small modal dialogs that edit one nested record in place:
// the controls are bound to the record itself, OK stores them and ends with
// IDOK, cancel and the close box end with 0 and leave the record as it was.
#pragma once

#include "editor/dialogs/ed_dialog.h"

class cRecordEditDialog : public cEdDialog {
public:
    using cEdDialog::cEdDialog;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
};
