/*
 * A short-integer edit that lets a stored 0 stand for "no graphic" although its range starts at 1.
 * DataToCtrl shows a stored 0 as "0" and raises showingNone. While the text is still "0" and the
 * flag is up, OnChange and OnCommit skip the base handling that would clamp it. Any other text
 * drops the flag, and CtrlToData stores what Shown() reads.
 */
#include "editor/database/graphic_number_edit.h"

#include <cstdlib>

#include "editor/dialogs/text_utils.h"
#include "engine/window/dialog.h"

void cCtrlGraphicNoEdit::DataToCtrl() {
    if (value && *value == 0) {
        editing = 0;
        pending.clear();
        showingNone = 1;
        if (hWnd) SetWindowTextA(hWnd, "0");
        return;
    }
    showingNone = 0;
    cCtrlEditVal<short>::DataToCtrl();
}

bool cCtrlGraphicNoEdit::KeepsNone() {
    char buffer[32] = {};
    if (hWnd) GetWindowTextA(hWnd, buffer, sizeof buffer);
    if (showingNone && buffer[0] == '0' && buffer[1] == '\0') return true;
    showingNone = 0;
    return false;
}

void cCtrlGraphicNoEdit::OnChange() {
    if (!KeepsNone()) cCtrlEditVal<short>::OnChange();
}

void cCtrlGraphicNoEdit::OnCommit() {
    if (!KeepsNone()) cCtrlEditVal<short>::OnCommit();
}

short cCtrlGraphicNoEdit::Shown() {
    char buffer[32] = {};
    if (hWnd) GetWindowTextA(hWnd, buffer, sizeof buffer);
    // Empty text reads as the range's minimum.
    if (buffer[0] == '\0') return minimum;
    if (buffer[0] == '0' && buffer[1] == '\0') return 0;
    long v = std::strtol(buffer, nullptr, 10);
    // Other text is clamped: 1500 with a range of 1 to 999 gives 999.
    return static_cast<short>(Clamp<long>(v, minimum, maximum));
}

void cCtrlGraphicNoEdit::CtrlToData() {
    // Nothing is stored without a bound value or while the dialog is loading.
    if (!value || (dialog && dialog->loading)) return;
    *value = Shown();
}
