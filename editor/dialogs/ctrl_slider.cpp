/*
 * Binds a trackbar to an int field, with an optional numeric buddy edit attached to the same field
 * and range. Attach copies the parameter block into the control and sets the trackbar's range,
 * page and line sizes. SetPos and scroll notices keep the buddy's shown value in step with the
 * trackbar, and then send the dialog a WM_COMMAND with the slider's id, so the dialog's change
 * handling runs as it does for other controls. Only CtrlToData writes the field, and it takes the
 * value from the trackbar position.
 */
#include "editor/dialogs/ctrl_slider.h"

#include "engine/window/dialog.h"
#include "platform/win/common_controls.h"

void cCtrlSlider::SetParam(Param& p, WORD item, int* v, int lo, int hi, int page, int line, WORD buddyItem) {
    p.id = item;
    p.value = v;
    p.minimum = lo;
    p.maximum = hi;
    p.pageSize = page;
    p.lineSize = line;
    p.buddyId = buddyItem;
}

void cCtrlSlider::Attach(cDialog* owner, const Param& p) {
    Init(owner, p.id);
    value = p.value;
    minimum = p.minimum;
    maximum = p.maximum;
    pageSize = p.pageSize;
    lineSize = p.lineSize;
    int v = value ? *value : 0;
    // TBM_SETRANGE packs the range into two 16-bit words, so only bounds within 0..65535 reach the
    // trackbar unchanged.
    SendMessage(hWnd, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(minimum), static_cast<WORD>(maximum)));
    SendMessage(hWnd, TBM_SETPAGESIZE, 0, pageSize);
    SendMessage(hWnd, TBM_SETLINESIZE, 0, lineSize);
    SendMessage(hWnd, TBM_SETPOS, TRUE, v);
    if (p.buddyId != 0) {
        // The buddy gets no spin item and a step of 1.
        cCtrlEditVal<int>::SetParam(buddyParam, p.buddyId, value, minimum, maximum, 0, 1);
        buddy.Attach(owner, buddyParam);
        buddy.SetValue(v);
    }
    SetPos(v);
}

void cCtrlSlider::SetPos(int pos) {
    SendMessage(hWnd, TBM_SETPOS, TRUE, pos);
    if (buddy.hWnd) buddy.SetValue(pos);
    if (hDlg) SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

int cCtrlSlider::GetPos() const { return static_cast<int>(SendMessage(hWnd, TBM_GETPOS, 0, 0)); }

void cCtrlSlider::Enable(int flag) {
    EnableWindow(hWnd, flag ? TRUE : FALSE);
    if (buddy.hWnd) buddy.Enable(flag);
}

void cCtrlSlider::DataToCtrl() { SetPos(value ? *value : 0); }

void cCtrlSlider::CtrlToData() {
    // Nothing is written without a bound field, or while the owning dialog reports that it is
    // loading.
    if (!value || (dialog && dialog->loading)) return;
    *value = GetPos();
}

int cCtrlSlider::OnScroll(WPARAM, LPARAM lParam) {
    // Only scroll notices whose lParam is this trackbar's own window are handled; notices from
    // other trackbars return 0 with no effect.
    if (!hWnd || reinterpret_cast<HWND>(lParam) != hWnd) return 0;
    if (buddy.hWnd) buddy.SetValue(GetPos());
    if (hDlg) SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return 0;
}
