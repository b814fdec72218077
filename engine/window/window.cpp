/*
 * Keeps a window's layout model: frame and bar sizes in metrics, the client rectangle, the outer
 * windowSize, and the view, which is the client area left after the toolbar, status bar and child
 * scroll bars. SetClientLayout stores the wanted sizes and flags, and RecalcLayout derives
 * metrics, windowSize and view from style and clientRect. Resizing, moving and style changes all
 * end in RecalcLayout. DefProc is the common message handler: it drops nested commands, traces
 * messages, lays the window out once its bars exist, refreshes the cursor and mouse state, and
 * routes messages to the virtual handlers.
 */
#include "engine/window/window.h"

#include "engine/core/log.h"
#include "engine/window/ctrl.h"
#include "platform/input/keyboard_state.h"

namespace {

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

// The system's cursor position; when it cannot be had, the last one read.
POINT SystemCursor() {
    // Starts at zero and keeps the last good position across calls, shared by all windows.
    static POINT last;
    POINT p;
    if (::GetCursorPos(&p)) {
        last = p;
    } else {
        EcLog("GetCursorPos失敗！");
        p = last;
    }
    return p;
}

}  // namespace

cWindow::cWindow() { Reset(); }

cWindow::~cWindow() {
    traceName.clear();
    // Accelerator entries are owned by the window and deleted here, as Reset also does. The second
    // memory image is destroyed before the first.
    for (auto* entry : accelerators) delete entry;
    accelerators.clear();
    memDC[1].Destroy();
    memDC[0].Destroy();
}

void cWindow::Reset() {
    hWnd = nullptr;
    hInstance = nullptr;
    hParent = nullptr;
    classProc = nullptr;
    userData = nullptr;
    view = View{};
    hToolBar = hStatusBar = nullptr;
    menu = toolBar = statusBar = scrollChildren = 0;
    ready = firstLayoutDone = commandBusy = trace = 0;
    anchor = nullptr;
    owner = nullptr;
    center = 0;
    rightArmed = 0;
    for (auto* entry : accelerators) delete entry;
    accelerators.clear();
    // -1000 in both coordinates means no saved position, which makes PlaceWindow skip that case.
    savedX = savedY = -1000;
}

void cWindow::Init(WORD identifier, HWND parent, void* user) {
    id = identifier;
    hParent = parent;
    userData = user;
    // hInstance comes from the main window, not from parent.
    hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(MainWindow.load(), GWL_HINSTANCE));
}

void cWindow::SetClientLayout(int width, int height, int minWidth, int minHeight, int maxWidth, int maxHeight,
                              DWORD windowStyle, int menuFlag, int toolBarFlag, int statusBarFlag, int scrollFlags) {
    style = windowStyle;
    menu = menuFlag;
    toolBar = toolBarFlag;
    statusBar = statusBarFlag;
    scrollChildren = scrollFlags;
    minClient = SIZE{minWidth, minHeight};
    maxClient = SIZE{maxWidth, maxHeight};
    // These metrics count only the extras. The frame parts are added when RecalcLayout runs, which
    // happens at once only for kind 0.
    metrics.extraBottom = (scrollFlags & 1 ? GetSystemMetrics(SM_CYHSCROLL) : 0) +
                          (statusBar ? GetStatusBarHeight() : 0);
    metrics.extraRight = scrollFlags & 2 ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    metrics.extraTop = toolBar ? GetToolBarHeight() : 0;
    metrics.extraWidth = metrics.extraRight;
    metrics.extraHeight = metrics.extraTop + metrics.extraBottom;
    clientRequest = SIZE{width, height};
    clientRect = RECT{0, 0, width, height};
    // This is the toolbar height, or 0 while no toolbar window exists.
    view.top = GetToolBarHeight();
    if (kind == 0) RecalcLayout();
}

void cWindow::RecalcLayout() {
    // Metrics is rebuilt from a default each call, so nothing accumulates across repeated layouts.
    Metrics m;
    if (style & (WS_BORDER | WS_DLGFRAME)) m.top += GetSystemMetrics(SM_CYCAPTION);
    int frameX = 0;
    if (style & WS_THICKFRAME) {
        frameX = GetSystemMetrics(SM_CXFRAME);
        m.left += frameX;
        m.right += frameX;
        m.top += GetSystemMetrics(SM_CYFRAME);
        m.bottom += GetSystemMetrics(SM_CYFRAME);
    } else if (style & WS_DLGFRAME) {
        frameX = GetSystemMetrics(SM_CXDLGFRAME);
        m.left += frameX;
        m.right += frameX;
        m.top += GetSystemMetrics(SM_CYDLGFRAME);
        m.bottom += GetSystemMetrics(SM_CYDLGFRAME);
    }
    if (style & WS_HSCROLL) m.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (scrollChildren & 1) m.extraBottom += GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL) m.right += GetSystemMetrics(SM_CXVSCROLL);
    if (scrollChildren & 2) m.extraRight += GetSystemMetrics(SM_CXVSCROLL);
    if (statusBar) m.extraBottom += GetStatusBarHeight();
    if (toolBar) m.extraTop += GetToolBarHeight();
    if (menu) {
        // For other kinds, the menu height is measured from the live window as the outer height
        // minus the client height, caption and frame. Kind 0 uses the system menu height.
        if (kind != 0) {
            RECT wr, cr;
            if (::GetWindowRect(hWnd, &wr) && ::GetClientRect(hWnd, &cr))
                m.top += Height(wr) - Height(cr) - GetSystemMetrics(SM_CYCAPTION) - 2 * frameX;
        } else {
            m.top += GetSystemMetrics(SM_CYMENU);
        }
    }
    m.frameWidth = m.left + m.right;
    m.frameHeight = m.top + m.bottom;
    m.extraWidth = m.extraRight;
    m.extraHeight = m.extraTop + m.extraBottom;
    metrics = m;
    // A 320 by 240 clientRect with frameWidth 16 and frameHeight 46 gives a 336 by 286 window.
    windowSize = SIZE{Width(clientRect) + m.frameWidth, Height(clientRect) + m.frameHeight};
    // The view starts below the toolbar and excludes the child scroll bars and status bar. For
    // example, 320 wide minus a 17-pixel vertical bar leaves 303.
    view = View{0, GetToolBarHeight(), Width(clientRect) - m.extraWidth, Height(clientRect) - m.extraHeight};
}

void cWindow::RecalcFromStyle() {
    // The style and client rectangle are read back from the live window, so the model follows
    // changes made outside this class.
    style = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    ::GetClientRect(hWnd, &clientRect);
    RecalcLayout();
}

void cWindow::AddStyle(DWORD bits) {
    SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)) | bits));
    RecalcFromStyle();
}

void cWindow::RemoveStyle(DWORD bits) {
    SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)) & ~bits));
    RecalcFromStyle();
}

void cWindow::SetClientSize(int x, int y, int width, int height) {
    // width and height are view sizes. The extras are added to get the client rectangle, and the
    // frame is added on top of that to get the window size.
    clientRect = RECT{0, 0, width + metrics.extraWidth, height + metrics.extraHeight};
    SetWindowPos(hWnd, nullptr, x, y, Width(clientRect) + metrics.frameWidth, Height(clientRect) + metrics.frameHeight,
                 SWP_NOZORDER);
    // The window's messages may have read a client rectangle in between.
    clientRect = RECT{0, 0, width + metrics.extraWidth, height + metrics.extraHeight};
    RecalcLayout();
}

void cWindow::Resize(int width, int height) {
    POINT p = GetPos();
    SetClientSize(p.x, p.y, width, height);
}

void cWindow::Move(int x, int y) {
    // The size stays the stored windowSize; only the position changes.
    SetWindowPos(hWnd, nullptr, x, y, windowSize.cx, windowSize.cy, SWP_NOZORDER);
    posX = x;
    posY = y;
    RecalcLayout();
}

void cWindow::PlaceWindow() {
    int x = 0, y = 0;
    bool fromSaved = false;
    // The position comes from the owner's position, else from the anchor window's rectangle, else
    // from the saved position. With none of these the window stays where it is. Centering uses the
    // other window's client size.
    if (owner) {
        POINT p = owner->GetPos();
        x = p.x;
        y = p.y;
        if (center) {
            x += Width(owner->clientRect) / 2 - Width(clientRect) / 2;
            y += Height(owner->clientRect) / 2 - Height(clientRect) / 2;
        }
    } else if (anchor && anchor->hWnd) {
        RECT r, cr;
        ::GetWindowRect(anchor->hWnd, &r);
        ::GetClientRect(anchor->hWnd, &cr);
        x = r.left;
        y = r.top;
        if (center) {
            x += Width(cr) / 2 - Width(clientRect) / 2;
            y += Height(cr) / 2 - Height(clientRect) / 2;
        }
    } else if (savedX != -1000 && savedY != -1000) {
        x = savedX;
        y = savedY;
        fromSaved = true;
    } else {
        return;
    }
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The position is clamped into the work area. With work.right 1920 and a 400-wide window at x
    // 1600, the right edge reaches 2000, so x becomes 1520.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + windowSize.cx >= work.right) x = work.right - windowSize.cx;
    if (y + windowSize.cy >= work.bottom) y = work.bottom - windowSize.cy;
    // Only a saved position is written back clamped, so the next placement starts inside the work
    // area.
    if (fromSaved) {
        savedX = x;
        savedY = y;
    }
    Move(x, y);
}

void cWindow::CenterOnDesktop() {
    RECT desk;
    ::GetWindowRect(GetDesktopWindow(), &desk);
    Move(desk.left + (Width(desk) - windowSize.cx) / 2, desk.top + (Height(desk) - windowSize.cy) / 2);
}

POINT cWindow::GetPos() {
    RECT r;
    // When the window rectangle cannot be read, the last stored position is returned.
    if (::GetWindowRect(hWnd, &r)) {
        posX = r.left;
        posY = r.top;
    }
    return POINT{posX, posY};
}

void cWindow::GetClientRect(RECT* rect) {
    // This returns the cached rectangle, not a fresh query. Nothing is written when the window no
    // longer exists.
    if (!rect || !IsWindow(hWnd)) return;
    *rect = clientRect;
}

void cWindow::GetMinMaxInfo(MINMAXINFO* info) {
    if (!info) return;
    // The track limits add the frame and extras to the client limits, so minClient and maxClient
    // bound the view.
    info->ptMinTrackSize.x = minClient.cx + metrics.frameWidth + metrics.extraWidth;
    info->ptMinTrackSize.y = minClient.cy + metrics.frameHeight + metrics.extraHeight;
    info->ptMaxTrackSize.x = maxClient.cx + metrics.frameWidth + metrics.extraWidth;
    info->ptMaxTrackSize.y = maxClient.cy + metrics.frameHeight + metrics.extraHeight;
}

int cWindow::GetToolBarHeight() {
    RECT r;
    // This is 0 when there is no toolbar window or its rectangle cannot be read.
    return hToolBar && ::GetWindowRect(hToolBar, &r) ? Height(r) : 0;
}

int cWindow::GetStatusBarHeight() {
    RECT r;
    return hStatusBar && ::GetWindowRect(hStatusBar, &r) ? Height(r) : 0;
}

int cWindow::GetCursorPos(int forced, int flags) {
    POINT p = SystemCursor();
    ScreenToClient(hWnd, &p);
    // Converts the cursor point to view coordinates: client point (50,70) with view.top 28 gives
    // (50,42). When the point is outside the view and forced is 0, the call returns 0 before
    // touching mouse, so the buttons are not updated either.
    p.x -= view.left;
    p.y -= view.top;
    if (!forced && (p.x < 0 || p.x >= view.width || p.y < 0 || p.y >= view.height)) return 0;
    mouse.x = p.x;
    mouse.y = p.y;
    // cursorX and cursorY are built from the stored window position, the top frame and the
    // toolbar, not from the screen point.
    cursorX = posX + p.x;
    cursorY = posY + metrics.top + GetToolBarHeight() + p.y;
    mouse.Update(flags);
    return 1;
}

LRESULT cWindow::DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    hWnd = hwnd;
    if (msg == WM_COMMAND) {
        // A command that comes while another is handled (from the message
        // loop of a dialog that the first one opened) is dropped.
        if (commandBusy) return 0;
        commandBusy = 1;
    }
    // Tracing logs every message except WM_GETTEXT, with wParam and lParam also split into their
    // high and low words.
    if (trace && msg != WM_GETTEXT) {
        auto w = static_cast<std::uint32_t>(wParam);
        auto l = static_cast<std::uint32_t>(lParam);
        EcLogF("%s | msg:%s | wp:%u(%u,%u) | lp:%d(%d,%d)", traceName.c_str(), MessageName(msg).c_str(), w,
               static_cast<unsigned>(HIWORD(w)), static_cast<unsigned>(LOWORD(w)), static_cast<int>(l),
               static_cast<int>(HIWORD(l)), static_cast<int>(LOWORD(l)));
    }
    // The first layout waits until each requested bar has its window. It then recomputes the
    // layout, moves the window to its stored position and reapplies the requested client size.
    if (!firstLayoutDone && (hToolBar || !toolBar) && (hStatusBar || !statusBar)) {
        firstLayoutDone = 1;
        if (toolBar || statusBar) {
            RecalcLayout();
            Move(posX, posY);
            if (clientRequest.cx != 0) Resize(clientRequest.cx, clientRequest.cy);
        }
    }
    // Every message refreshes the cursor and all three mouse steps, but only while the cursor is
    // inside the view.
    GetCursorPos(0, 7);
    switch (msg) {
        case WM_DESTROY:
            hWnd = nullptr;
            return 1;
        case WM_MOVE:
            GetPos();
            return 1;
        case WM_SIZE:
            RecalcFromStyle();
            if (hToolBar) SendMessage(hToolBar, WM_SIZE, wParam, lParam);
            if (hStatusBar) {
                int h = GetStatusBarHeight();
                // The status bar is pinned to the bottom of the client area and given the view's
                // width.
                SetWindowPos(hStatusBar, nullptr, 0, Height(clientRect) - h, view.width, h, SWP_NOZORDER);
                SendMessage(hStatusBar, WM_SIZE, wParam, lParam);
            }
            return 1;
        case WM_ACTIVATEAPP:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            OnPaint();
            EndPaint(hwnd, &ps);
            return 1;
        }
        case WM_GETMINMAXINFO:
            GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 1;
        // OnCommand runs while commandBusy is set, so commands from dialogs it opens are dropped.
        // EndCommand follows it.
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            EndCommand();
            return 1;
        case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 1;
        case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 1;
        case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 1;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(wParam, lParam); return 1;
        case WM_RBUTTONDOWN: OnRButtonDown(wParam, lParam); return 1;
        case WM_RBUTTONUP: OnRButtonUp(wParam, lParam); return 1;
        case WM_RBUTTONDBLCLK: OnRButtonDblClk(wParam, lParam); return 1;
        default:
            return 0;
    }
}

LRESULT cAppWindow::DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_CREATE reaches OnCreate only after the base handler has run for it, and the result is the
    // base handler's.
    LRESULT result = cWindow::DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CREATE) OnCreate(wParam, lParam);
    return result;
}
