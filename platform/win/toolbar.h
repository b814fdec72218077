// Tool bars with bitmap buttons, tooltips, and bitmaps loaded from files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/menus.h"
#include "platform/win/window_core.h"

constexpr const char* TOOLBARCLASSNAMEA = "ToolbarWindow32";
constexpr const char* TOOLTIPS_CLASSA = "tooltips_class32";

struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    DWORD_PTR dwData = 0;
    INT_PTR iString = 0;
};

struct TBADDBITMAP {
    HINSTANCE hInst = nullptr;
    UINT_PTR nID = 0;  // a bitmap handle when hInst is null
};

constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_FLAT = 0x0800;

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;

// The common controls' own images.
#define HINST_COMMCTRL (reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(-1)))
constexpr UINT_PTR IDB_STD_SMALL_COLOR = 0;
constexpr int kStdImageCount = 15;

// Tooltips.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;

struct TOOLINFOA {
    UINT cbSize = sizeof(TOOLINFOA);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    char* lpszText = nullptr;
    LPARAM lParam = 0;
};

// Images from files.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_SHARED = 0x8000;
// A bitmap file (a project path) as a bitmap; null when it cannot be read.
// cx and cy other than 0 stretch the picture to that size.
HGDIOBJ LoadImageA(HINSTANCE instance, const char* name, UINT type, int cx, int cy, UINT flags);

namespace platform {

// A tool bar's button pixel size and the width of a separator.
constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;
constexpr int kToolSeparatorWidth = 8;

// One image of a tool bar: a piece of a loaded bitmap, or a standard image.
struct ToolImage {
    HBITMAP bitmap = nullptr;  // null: standard image
    int index = 0;             // within the bitmap (16 pixels wide each) or the standard set
};
std::vector<ToolImage> ToolbarImages(HWND toolbar);
std::vector<TBBUTTON> ToolbarButtons(HWND toolbar);
// The pixels of a loaded bitmap as 0xAARRGGBB rows from the top; empty for
// anything else.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int* width, int* height);

struct ToolTip {
    HWND tool = nullptr;  // the window the tool lies in
    UINT_PTR id = 0;
    RECT rect;
    std::string text;  // code page 932
};
std::vector<ToolTip> TooltipTools(HWND tooltip);
// The text the tooltips show over a point of a window (client coordinates),
// empty when none does.
std::string TooltipTextAt(HWND tool, POINT at);

LRESULT ToolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A click on the button: a check button toggles, then WM_COMMAND (command,
// BN_CLICKED) goes to the tool bar's parent; a disabled button does nothing.
void ClickToolButton(HWND toolbar, int index);
// The user's click, through the back end.
void UserToolButton(HWND toolbar, int index);

}  // namespace platform
