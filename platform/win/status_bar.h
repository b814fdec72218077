// The status bar: a strip at the bottom of its parent's client area, showing
// one text in simple mode or the texts of its parts.
#pragma once

#include <string>

#include "platform/win/window_core.h"

constexpr const char* STATUSCLASSNAMEA = "msctls_statusbar32";

constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;
// The part index of the simple-mode text.
constexpr WPARAM SB_SIMPLEID = 0xFF;
#define SB_SETTEXT SB_SETTEXTA

// A status bar window of the given style (WS_CHILD is added) with its text;
// null when it cannot be made.
HWND CreateStatusWindowA(LONG style, const char* text, HWND parent, UINT id);

namespace platform {

// The height a status bar keeps, whatever it is given.
constexpr int kStatusBarHeight = 20;

// What the bar shows: the simple text in simple mode, else the text of part 0.
std::string StatusBarText(HWND bar);

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform
