/*
 * Routes every command of an editor dialog. The base dialog handles the command first, then the
 * page's own handler. After that, a value change of a registered control stores every non-list
 * control, but only when the dialog is ready and storeOnChange is set. OK saves the controls and
 * ends with IDOK; cancel ends with IDCANCEL.
 */
#include "editor/dialogs/ed_dialog.h"

#include "platform/win/property_sheet.h"

WORD cEdDialog::GetChangedCtrlId(WPARAM wParam) const {
    WORD item = LOWORD(wParam), code = HIWORD(wParam);
    // The first registered control with the id whose kind accepts the notification code decides. A
    // code that does not count for one control's kind goes on to later controls with the same id.
    for (const cCtrl* c : controls) {
        if (c->id != item) continue;
        switch (c->kind) {
            case cCtrl::kButton:
                if (code == BN_CLICKED) return item;
                break;
            case cCtrl::kNumEdit:
            case cCtrl::kTextEdit:
                if (code == EN_UPDATE) return item;
                break;
            case cCtrl::kCheck:
            case cCtrl::kRadio:
            case cCtrl::kSlider:
                return item;
            case cCtrl::kCombo:
                if (code == CBN_SELCHANGE) return item;
                break;
            default:
                break;
        }
    }
    return 0;
}

void cEdDialog::StoreChangedValues() {
    for (cCtrl* c : controls)
        if (c->kind != cCtrl::kList) c->CtrlToData();
}

void cEdDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    OnPageCommand(wParam, lParam);
    WORD item = LOWORD(wParam);
    if (ready && storeOnChange && GetChangedCtrlId(wParam)) StoreChangedValues();
    RedrawList();
    // The window handle is taken before OK or cancel can end the dialog, and the parent then
    // receives it as wParam.
    HWND self = hWnd;
    if (item == kIdEdOk && HIWORD(wParam) == BN_CLICKED) {
        SaveControls();
        End(IDOK);
    } else if (item == kIdEdCancel && HIWORD(wParam) == BN_CLICKED) {
        End(IDCANCEL);
    }
    if (hParent && IsWindow(hParent))
        SendMessage(hParent, WM_ED_PAGE_CHANGED, reinterpret_cast<WPARAM>(self), 0);
}

LRESULT AnswerSheetApply(HWND page, bool applied) {
    // The result goes into DWLP_MSGRESULT because a dialog procedure's return value only says
    // whether the notice was handled.
    if (IsWindow(page))
        SetWindowLongPtrA(page, DWLP_MSGRESULT, applied ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
    return TRUE;
}
