/*
 * Routes a settings page's commands and property-sheet notifications to the page's hooks. Commands
 * wait on the ready flag, PSN_SETACTIVE reruns the enable rules, PSN_APPLY is answered through
 * DWLP_MSGRESULT, and WM_DESTROY reaches OnPageDestroyed.
 */
#include "editor/app/settings_page.h"

#include "platform/win/property_sheet.h"

void cSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (!ready) {
        // While the page is built its controls only take their values; the
        // sheet hears of no change.
        cDialog::OnCommand(wParam, lParam);
        return;
    }
    OnBuiltCommand(wParam, lParam);
    // Lists, redraw and PSM_CHANGED to the sheet.
    cListDialog::OnCommand(wParam, lParam);
    // The enable rules run only for a command that changed a bound control, and only while the
    // page's window still exists.
    if (hWnd && IsWindow(hWnd) && GetChangedCtrlId(wParam)) UpdateEnables();
}

LRESULT cSettingsPage::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = cListDialog::MsgProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NOTIFY && lParam) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        LONG_PTR answer = PSNRET_NOERROR;
        if (hdr->code == PSN_SETACTIVE && ready) {
            UpdateEnables();
        } else if (hdr->code == PSN_APPLY && OnApplyNotice(answer)) {
            // A dialog procedure returns a notification answer by storing it in DWLP_MSGRESULT and
            // returning TRUE; pages that give no answer fall through to the base result.
            if (IsWindow(hwnd)) SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, answer);
            return TRUE;
        }
    } else if (msg == WM_DESTROY) {
        OnPageDestroyed();
    }
    return result;
}

platform::DialogTemplate SheetPageTemplate(WORD id, const char* caption, short cx, short cy) {
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_CHILD | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    return t;
}
