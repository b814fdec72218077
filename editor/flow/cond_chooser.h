// The condition chooser "条件": one button per condition kind. Inserting a
// condition shows it; editing one goes straight to its kind's dialog and the
// chooser ends unseen.
#pragma once

#include "editor/flow/cond_dialog.h"

class cCondChooser : public cEdDialog {
public:
    // The list's form-2 constructor: the context is copied.
    cCondChooser(WORD identifier, cWindow* parent, int dialogKind, CondEditContext* ctx, cWindowGroup* group,
                 cCtrl* ownerCtrl, int center);
    ~cCondChooser() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Runs the kind's dialog over the context's condition list: its end code
    // (1 OK, 0 cancel); 0 when the kind has no dialog, no data sheet is open
    // or the dialog cannot be made.
    int OpenCondDialog(int kind);

    CondEditContext context;
    CtrlVector<cCtrlButton> buttons;
    cCondDialog* kindDialog = nullptr;  // the running kind dialog

private:
    cCond scratch_;
};

// The chooser's button of a kind (1267 to 1273), 0 outside 1 to 7.
WORD CondChooserButton(int kind);
// The dialog id of a kind, 0 outside 1 to 7.
WORD CondKindDialogId(int kind);
