// Property sheets: a frame with a tab control over pages made from dialog
// templates, and OK, cancel and apply buttons. Only modeless sheets are made;
// a sheet that the user closed reports no current page until the program
// destroys it. Pages are created the first time they are shown.
//
// Notices to the pages (WM_NOTIFY with a PSHNOTIFY): PSN_SETACTIVE when a
// page is shown, PSN_KILLACTIVE when it is left (a non-zero answer keeps it);
// on OK or apply PSN_KILLACTIVE to the current page, then PSN_APPLY to every
// created page in page order (lParam TRUE for OK; an answer of PSNRET_INVALID
// or PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open); on cancel, the close
// box and Escape PSN_RESET to every created page in page order. PSM_CHANGED
// from a page enables the apply button; a successful apply disables it.
#pragma once

#include "platform/win/dialog.h"
#include "platform/win/window_core.h"

constexpr const char* WC_TABCONTROLA = "SysTabControl32";
constexpr const char* kPropertySheetClass = "PropertySheetFrame";

struct TCITEMA {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCM_GETITEMCOUNT = 0x1304;
constexpr UINT TCM_INSERTITEMA = 0x1307;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;

constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_MODELESS = 0x0400;
constexpr UINT PSCB_INITIALIZED = 1;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_SETTITLEA = WM_USER + 111;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;

constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr LONG_PTR PSNRET_NOERROR = 0;
constexpr LONG_PTR PSNRET_INVALID = 1;
constexpr LONG_PTR PSNRET_INVALID_NOCHANGEPAGE = 2;
// The sheet's apply button.
constexpr int ID_APPLY_NOW = 0x3021;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;
};

struct PropSheetPageTag;
using HPROPSHEETPAGE = PropSheetPageTag*;
using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

struct PROPSHEETPAGEA {
    DWORD dwSize = 48;
    DWORD dwFlags = 0;
    HINSTANCE hInstance = nullptr;
    const platform::DialogTemplate* pResource = nullptr;  // with PSP_DLGINDIRECT
    const char* pszTemplate = nullptr;                    // a template id otherwise
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0;
};

struct PROPSHEETHEADERA {
    DWORD dwSize = 52;
    DWORD dwFlags = 0;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    HPROPSHEETPAGE* phpage = nullptr;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr;
};

// The page keeps its own copy of the template.
HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// A modeless sheet (PSH_MODELESS) returns its window, which owns the pages
// from then on; null (and the pages destroyed) when it cannot be made or is
// not modeless.
INT_PTR PropertySheetA(const PROPSHEETHEADERA* header);

namespace platform {

LRESULT PropertySheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The user picks a tab: TCN_SELCHANGING (the parent may refuse by answering
// non-zero), the selection, then TCN_SELCHANGE.
void SelectTab(HWND tab, int index);

}  // namespace platform
