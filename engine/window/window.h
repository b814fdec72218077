// The base of every window object: binds one window to one object, turns
// messages into handlers, keeps the geometry that turns a wanted client size
// into a window size, places the window and tracks the mouse over the view.
#pragma once

#include <list>
#include <string>

#include "engine/window/mem_dc.h"
#include "engine/window/mouse.h"
#include "platform/win/menus.h"
#include "platform/win/toolbar.h"
#include "platform/win/window_core.h"

class cCtrl;

// An accelerator table and the window it works for: the window itself
// (whenever it is active) or one of its controls (while that has the focus).
struct AccelEntry {
    HACCEL table = nullptr;
    HWND target = nullptr;
};

// A tool bar button and its tooltip text.
struct ToolbarButton {
    TBBUTTON button;
    const char* tooltip = nullptr;
};

class cWindow {
public:
    cWindow();
    cWindow(const cWindow&) = delete;
    cWindow& operator=(const cWindow&) = delete;
    virtual ~cWindow();

    virtual void Refresh() {}
    virtual void OnCommand(WPARAM, LPARAM) {}
    virtual void OnMouseMove(WPARAM, LPARAM) {}
    virtual void OnLButtonDown(WPARAM, LPARAM) {}
    virtual void OnRButtonDown(WPARAM, LPARAM) {}
    virtual void OnLButtonDblClk(WPARAM, LPARAM) {}
    virtual void OnRButtonDblClk(WPARAM, LPARAM) {}
    virtual void OnLButtonUp(WPARAM, LPARAM) {}
    virtual void OnRButtonUp(WPARAM, LPARAM) {}
    virtual LRESULT MsgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
    virtual LRESULT DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void RedrawList() {}
    virtual void OnPaint() {}

    void Init(WORD identifier, HWND parent, void* user);
    void SetClientLayout(int width, int height, int minWidth, int minHeight, int maxWidth, int maxHeight,
                         DWORD windowStyle, int menuFlag, int toolBarFlag, int statusBarFlag, int scrollFlags);
    void RecalcLayout();
    void RecalcFromStyle();
    void AddStyle(DWORD bits);
    void RemoveStyle(DWORD bits);
    void SetClientSize(int x, int y, int width, int height);
    void Resize(int width, int height);
    void Move(int x, int y);
    void PlaceWindow();
    void CenterOnDesktop();
    POINT GetPos();
    void GetClientRect(RECT* rect);
    void GetMinMaxInfo(MINMAXINFO* info);
    int GetToolBarHeight();
    int GetStatusBarHeight();
    int GetCursorPos(int forced, int flags);
    void EndCommand() { commandBusy = 0; }
    void Reset();

    // Loads accelerator table tableId for the target; the new list length.
    int AddAccelerator(HWND target, int tableId);
    // Buttons over the standard small images, or over the count 16 x 15
    // images of a bitmap file (left out when the file cannot be loaded);
    // each button gets its own tooltip.
    void AddToolbarButtons(const ToolbarButton* buttons, int count);
    void AddToolbarBitmap(const ToolbarButton* buttons, int count, const char* bitmapFile);
    // A tooltip for the button at index (-1: the last one added).
    void AddTooltip(const ToolbarButton* button, int index);
    void Show(int show);
    void SetDisabled(int disabled);
    // 1 once for each completed right click while the window is active.
    int RightClicked();
    // The popup menu at the last cursor position; TrackPopupMenu's result.
    int PopupMenu(HMENU menu);
    // The largest client size plus what the window's own bars take.
    int GetViewWidth() const { return maxClient.cx + metrics.extraWidth; }
    int GetViewHeight() const { return maxClient.cy + metrics.extraHeight; }

    struct View {
        std::int32_t left = 0, top = 0, width = 0, height = 0;
    };
    struct Metrics {
        std::int32_t left = 0, right = 0, top = 0, bottom = 0;
        std::int32_t frameWidth = 0, frameHeight = 0;
        std::int32_t extraWidth = 0, extraHeight = 0;
        std::int32_t extraRight = 0, extraTop = 0, extraBottom = 0;
    };

    int kind = 0;  // 0 window, 1 dialog, 2 dialog page
    HWND hWnd = nullptr;
    HINSTANCE hInstance = nullptr;
    WORD id = 0;
    HWND hParent = nullptr;
    WNDPROC classProc = nullptr;
    void* userData = nullptr;
    cMemDC memDC[2];
    std::int32_t posX = 0, posY = 0;
    View view;
    cMouse mouse;
    std::int32_t cursorX = 0, cursorY = 0;
    SIZE clientRequest;
    RECT clientRect;
    SIZE minClient, maxClient;
    SIZE windowSize;
    DWORD style = 0;
    int menu = 0, toolBar = 0, statusBar = 0, scrollChildren = 0;
    HWND hToolBar = nullptr, hStatusBar = nullptr;
    Metrics metrics;
    std::list<AccelEntry*> accelerators;
    int ready = 0;
    int firstLayoutDone = 0;
    int commandBusy = 0;
    std::string traceName;
    int trace = 0;
    std::int32_t savedX = -1000, savedY = -1000;
    cCtrl* anchor = nullptr;
    cWindow* owner = nullptr;
    int center = 0;
    int rightArmed = 0;
};

class cAppWindow : public cWindow {
public:
    cAppWindow() { kind = 0; }
    LRESULT DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual void OnCreate(WPARAM, LPARAM) {}

    std::int32_t firstMessage = 0;
};

// The system's wait cursor, and the arrow again.
void BeginWaitCursor();
void EndWaitCursor();

// The name of a window message for the trace: the first name the table has
// for the number, or the number in decimal.
std::string MessageName(UINT msg);
