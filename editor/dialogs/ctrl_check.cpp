/*
 * Writes check and radio states back to their bound fields, except while the owning dialog is
 * loading, and instantiates both templates for the listed field types.
 */
#include "editor/dialogs/ctrl_check.h"

#include "engine/window/dialog.h"

template <class T>
void cCtrlCheck<T>::CtrlToData() {
    if (!flag || (dialog && dialog->loading)) return;
    *flag = static_cast<T>(GetCheck() ? 1 : 0);
}

template <class T>
void cCtrlRadio<T>::CtrlToData() {
    if (!value || (dialog && dialog->loading)) return;
    // An unchecked radio writes nothing, so only the checked button of a group sets the shared
    // value.
    if (SendMessage(hWnd, BM_GETCHECK, 0, 0)) *value = own;
}

template class cCtrlCheck<int>;
template class cCtrlCheck<char>;
template class cCtrlCheck<unsigned char>;
template class cCtrlRadio<int>;
template class cCtrlRadio<char>;
template class cCtrlRadio<short>;
