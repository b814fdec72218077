/*
 * Implements cCtrlStoredEdit for short and int. DataToCtrl writes a kept value as its raw number
 * and remembers that exact text. Each later change, commit or save first checks whether the edit
 * still shows it. While it does, the base range handling is bypassed and the kept value goes back
 * unchanged.
 */
#include "editor/database/stored_value_edit.h"

#include <cstdlib>

#include "editor/dialogs/text_utils.h"
#include "engine/window/dialog.h"

namespace {

std::string EditText(HWND edit) {
    char buffer[64] = {};
    // A null handle leaves the buffer empty, so the result is "".
    if (edit) GetWindowTextA(edit, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

template <class T>
void cCtrlStoredEdit<T>::DataToCtrl() {
    if (this->value && Keeps(*this->value)) {
        this->editing = 0;
        this->pending.clear();
        showingKept_ = true;
        kept_ = *this->value;
        FormatString(keptText_, "%lld", static_cast<long long>(kept_));
        if (this->hWnd) SetWindowTextA(this->hWnd, keptText_.c_str());
        return;
    }
    showingKept_ = false;
    cCtrlEditVal<T>::DataToCtrl();
}

template <class T>
bool cCtrlStoredEdit<T>::ShowsKept() {
    // Any textual change ends keeping, even one that reads as the same number, such as "007" for
    // 7.
    if (showingKept_ && EditText(this->hWnd) == keptText_) return true;
    showingKept_ = false;
    return false;
}

template <class T>
void cCtrlStoredEdit<T>::OnChange() {
    if (!ShowsKept()) cCtrlEditVal<T>::OnChange();
}

template <class T>
void cCtrlStoredEdit<T>::OnCommit() {
    if (!ShowsKept()) cCtrlEditVal<T>::OnCommit();
}

template <class T>
T cCtrlStoredEdit<T>::Shown() {
    if (ShowsKept()) return kept_;
    const std::string text = EditText(this->hWnd);
    // An emptied edit yields the range minimum.
    if (text.empty()) return this->minimum;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Out-of-range typing is held to the range; for example, "900" with maximum 640 gives 640.
    return static_cast<T>(Clamp<long long>(v, this->minimum, this->maximum));
}

template <class T>
void cCtrlStoredEdit<T>::CtrlToData() {
    // Nothing is written while the owning dialog is loading its controls.
    if (!this->value || (this->dialog && this->dialog->loading)) return;
    *this->value = Shown();
}

// These explicit instantiations back the extern template declarations in the header.
template class cCtrlStoredEdit<short>;
template class cCtrlStoredEdit<int>;
