// Small operations on bound controls and scroll bars.
#include <cstdarg>
#include <cstdio>

#include "engine/window/ctrl.h"
#include "platform/win/dialog.h"

// Edges count as inside, r.right and r.bottom included; 0 when the window rectangle cannot be
// read.
int cCtrl::ContainsPoint(const POINT& screen) const {
    RECT r;
    if (!GetWindowRect(hWnd, &r)) return 0;
    return screen.x >= r.left && screen.x <= r.right && screen.y >= r.top && screen.y <= r.bottom ? 1 : 0;
}

void cCtrl::Show(int show) { ShowWindow(hWnd, show ? SW_SHOW : SW_HIDE); }

// 1 only when every requested bit is set in the window style.
int cCtrl::HasStyle(DWORD bits) const {
    auto s = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    return (s & bits) == bits ? 1 : 0;
}

int cCtrl::IsEnabled() const { return HasStyle(WS_DISABLED) ? 0 : 1; }

void cCtrl::GetText(std::string* text) const {
    if (!text) return;
    char buf[1024];
    // Starts empty so a failed read gives an empty string; text beyond 1023 characters is cut.
    buf[0] = '\0';
    GetWindowTextA(hWnd, buf, sizeof buf);
    *text = buf;
}

void cCtrl::SetText(const std::string& text) { SetDlgItemTextA(hDlg, id, text.c_str()); }

void cCtrl::AppendText(const char* text) {
    std::string now;
    GetText(&now);
    SetText(now + (text ? text : ""));
}

void cCtrl::AppendTextF(const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    // The formatted text is cut to 1023 characters before it is appended.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    AppendText(buf);
}

int cCtrlScroll::Scroll(int delta) {
    SetScrollPos(hWnd, SB_CTL, GetScrollPos(hWnd, SB_CTL) + delta, TRUE);
    // Returns what the bar reports after the move, which differs from old position plus delta when
    // the bar clamps it to its range.
    return GetScrollPos(hWnd, SB_CTL);
}
