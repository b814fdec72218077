// Window handles and the delivery of messages to their window procedures.
// A window belongs to the thread that created it: posted messages wait in that
// thread's queue, and a message sent from another thread runs on the owner
// thread while it waits for messages.
//
// Windows carry their state here (class, text in code page 932, styles,
// geometry, properties, control contents); a back end (platform/win/qt, or
// none for headless runs) mirrors that state on the screen and turns the
// user's input into messages.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

namespace platform {

// What the built-in controls keep: edit selection and limit, list items,
// check state, and the scroll bar of a scroll-bar control.
struct ControlState {
    DWORD selStart = 0;
    DWORD selEnd = 0;
    DWORD limit = 30000;
    std::vector<std::string> items;
    std::vector<LONG_PTR> itemData;
    int curSel = -1;
    int topIndex = 0;
    int check = 0;
    bool redraw = true;
    // A change made while redraw was off, shown when it comes back on.
    bool changePending = false;
    // List boxes with several selected rows: a flag per row, the caret
    // (focus) row and the anchor row of Shift-extended ranges.
    std::vector<char> selected;
    int caret = -1;
    int anchor = -1;
    int itemHeight = 0;  // 0: the back end's row height
    int lineSize = 1;  // trackbar
};

}  // namespace platform

struct WindowObject {
    DWORD ownerThread = 0;
    WNDPROC proc = nullptr;
    void* userData = nullptr;  // GWLP_USERDATA

    std::string className;
    // The built-in control kind of the class (platform::ControlKind), set at
    // creation.
    int kind = 0;
    std::string text;  // code page 932
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    HWND parent = nullptr;  // parent of a child window, owner of a top-level one
    HINSTANCE instance = nullptr;
    bool hasMenu = false;
    // The window's system menu, made when first asked for.
    HMENU systemMenu = nullptr;
    // Screen coordinates for a top-level window, the parent's client
    // coordinates for a child.
    RECT rect;
    std::vector<HWND> children;
    std::map<std::string, void*, std::less<>> props;
    SCROLLINFO bars[3];  // SB_HORZ, SB_VERT, SB_CTL

    platform::ControlState control;

    // Dialogs.
    bool isDialog = false;
    DLGPROC dlgProc = nullptr;
    LONG_PTR dlgMsgResult = 0;
    LONG_PTR dlgUser = 0;
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
    // The button that Escape presses; 0 for IDCANCEL.
    WORD cancelButton = 0;
    HFONT font = nullptr;
    // A dialog control whose template left its place open.
    bool autoPlaced = false;

    // Minimised (SW_MINIMIZE) until restored (SW_RESTORE, SW_SHOWNORMAL).
    bool minimized = false;
    // A top-level window that the real back end never maps; a minimise of
    // it shows as its task-bar carrier minimised instead.
    bool neverMapped = false;
    HWND taskbarCarrier = nullptr;

    // The back end's own object for this window.
    void* peer = nullptr;
    bool destroying = false;
};

namespace platform {

// A window with a procedure, owned by the calling thread. The full window
// system builds on this; tests use it directly.
HWND CreateBareWindow(WNDPROC proc);

// The frame that the style puts around the client area (caption, borders,
// menu, the window's own scroll bars), from the system metrics.
RECT FrameInsets(DWORD style, bool hasMenu, bool topLevel);

// The screen and the work area (the screen less the desktop's panels).
RECT ScreenRect();
RECT WorkArea();

// Every window, for the back end's bookkeeping.
std::vector<HWND> AllWindows();

// The window that becomes active when the active window `going` is
// destroyed: its owner when shown and enabled, else the shown, enabled
// top-level window of its thread active most lately (or made first); when
// every such window is disabled (by the going one), the owner or the window
// active most lately among them.
HWND NextActiveWindow(HWND going);
// The same in an activation order taken before (ActivationOrder: the
// windows active last first, then those never active in the order made).
HWND NextActiveWindow(HWND going, const std::vector<HWND>& order);
std::vector<HWND> ActivationOrder();

// The screen size that the headless back end reports (1920 by 1080 until
// set), as tests switch the display.
void SetHeadlessScreenSize(int width, int height);

// A top-level window that stays off the screen with the real back end (a
// program's hidden application window); its task-bar entry is the carrier:
// minimising the window minimises the carrier, and the user's restore of the
// carrier while the window is minimised sends the window WM_SYSCOMMAND
// SC_RESTORE, as a click on its task-bar button does.
void SetTaskbarCarrier(HWND hidden, HWND carrier);

}  // namespace platform

struct WNDCLASSEXA {
    UINT cbSize = sizeof(WNDCLASSEXA);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    void* hIcon = nullptr;
    void* hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    void* hIconSm = nullptr;
};

struct CREATESTRUCTA {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

WORD RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
BOOL GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* wc);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HINSTANCE GetModuleHandleA(const char* name);

BOOL IsWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
#define PostMessageA PostMessage
#define SendMessageA SendMessage
#define DefWindowProcA DefWindowProc
#define CallWindowProcA CallWindowProc

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);

BOOL SetPropA(HWND hwnd, const char* name, void* data);
void* GetPropA(HWND hwnd, const char* name);
void* RemovePropA(HWND hwnd, const char* name);

BOOL SetWindowTextA(HWND hwnd, const char* text);
int GetWindowTextA(HWND hwnd, char* buffer, int size);
int GetWindowTextLengthA(HWND hwnd);

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
HWND GetDesktopWindow();

// SW_MINIMIZE, SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE minimise (WM_SIZE with
// SIZE_MINIMIZED); SW_RESTORE and SW_SHOWNORMAL restore (SIZE_RESTORED).
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsIconic(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL UpdateWindow(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

int GetSystemMetrics(int index);
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
