// The up-down (spin) control and the trackbar (slider): their class names,
// messages, notifications and the user's actions on them.
#pragma once

#include "platform/win/window_core.h"

constexpr const char* UPDOWN_CLASSA = "msctls_updown32";
constexpr const char* TRACKBAR_CLASSA = "msctls_trackbar32";

// Up-down control.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
// Placed inside the buddy's right (left) edge, the buddy made narrower by
// the up-down's width.
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
// The buddy is the edit created just before the up-down.
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

// Trackbar.
constexpr DWORD TBS_VERT = 0x0002;
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

namespace platform {

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A click on an up-down arrow: UDN_DELTAPOS to the parent, which may refuse
// the step by returning non-zero; otherwise the position moves inside the
// range and the parent gets WM_VSCROLL (WM_HSCROLL for UDS_HORZ) with
// SB_THUMBPOSITION and then SB_ENDSCROLL.
void SpinUpDown(HWND updown, bool up);
// The user moves a trackbar (a TB_ code; pos for TB_THUMBTRACK and
// TB_THUMBPOSITION): the position moves inside the range, then the parent
// gets WM_HSCROLL (WM_VSCROLL for TBS_VERT) with the code and TB_ENDTRACK.
void MoveTrackbar(HWND trackbar, int code, int pos);

}  // namespace platform
