// The editor's services on windows: accelerators, tool bars and tooltips,
// showing and disabling, right clicks and popup menus.
#include "engine/window/window.h"

#include "platform/win/dialog.h"
#include "platform/win/property_sheet.h"

// Each entry is allocated on the heap and stays in the list. The result is the length after the
// push, so the first table added gives 1.
int cWindow::AddAccelerator(HWND target, int tableId) {
    auto* entry = new AccelEntry;
    entry->table = LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(tableId));
    entry->target = target;
    accelerators.push_back(entry);
    return static_cast<int>(accelerators.size());
}

void cWindow::AddToolbarButtons(const ToolbarButton* buttons, int count) {
    if (!buttons || count <= 0) return;
    TBADDBITMAP images{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    // TB_ADDBITMAP returns the index of the first standard image in the tool bar's image list.
    // Adding it turns an index into the standard set into an index into that list: image 2 with a
    // first index of 8 gives 10.
    auto first = static_cast<int>(SendMessage(hToolBar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&images)));
    for (int i = 0; i < count; ++i) {
        // The caller's table stays as it is; a second tool bar can use it.
        ToolbarButton b = buttons[i];
        // For a separator, iBitmap holds its width rather than an image index, so it is left as it
        // is.
        if (!(b.button.fsStyle & TBSTYLE_SEP)) b.button.iBitmap += first;
        SendMessage(hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b.button));
        // With -1 the tooltip goes on the button just added, which is the last one in the tool
        // bar.
        AddTooltip(&b, -1);
    }
}

void cWindow::AddToolbarBitmap(const ToolbarButton* buttons, int count, const char* bitmapFile) {
    if (!buttons || count <= 0) return;
    // The strip is asked for at count images of 16 pixels side by side, so its width is count *
    // 16.
    HGDIOBJ bitmap = LoadImageA(nullptr, bitmapFile, IMAGE_BITMAP, count * 16, 15, LR_LOADFROMFILE | LR_SHARED);
    if (!bitmap) return;
    TBADDBITMAP images{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
    auto first = static_cast<int>(
        SendMessage(hToolBar, TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&images)));
    for (int i = 0; i < count; ++i) {
        ToolbarButton b = buttons[i];
        // Here every entry, separators included, is shifted by the first index of the new strip.
        b.button.iBitmap += first;
        SendMessage(hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b.button));
        AddTooltip(&b, -1);
    }
}

void cWindow::AddTooltip(const ToolbarButton* button, int index) {
    if (!button || !IsWindow(hToolBar)) return;
    // Each call makes a separate tooltip window owned by this window. TTS_ALWAYSTIP shows it even
    // while the window is inactive.
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, hWnd, nullptr, hInstance, nullptr);
    if (!tip) return;
    // The index comes from the current button count, so -1 is right only straight after the button
    // was added.
    if (index == -1) index = static_cast<int>(SendMessage(hToolBar, TB_BUTTONCOUNT, 0, 0)) - 1;
    TOOLINFOA info;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = hToolBar;
    // The tool covers the button's rectangle in tool-bar coordinates, and TTF_SUBCLASS lets the
    // tooltip watch the tool bar's mouse messages itself.
    SendMessage(hToolBar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info.rect));
    info.lpszText = const_cast<char*>(button->tooltip);
    // The text pointer also serves as the tool id.
    info.uId = reinterpret_cast<UINT_PTR>(button->tooltip);
    SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void cWindow::Show(int show) { ShowWindow(hWnd, show ? SW_SHOW : SW_HIDE); }

void cWindow::SetDisabled(int disabled) {
    if (disabled)
        AddStyle(WS_DISABLED);
    else
        RemoveStyle(WS_DISABLED);
}

// A click is counted in two stages. A call first arms once the right button is seen up, and a
// later release is then reported once and disarms again, so one release is never counted twice.
int cWindow::RightClicked() {
    if (!ready) return 0;
    if (!rightArmed) {
        if (!mouse.rightDown) rightArmed = 1;
        return 0;
    }
    // A right release while the left button is also down is not counted.
    if (mouse.leftDown || !mouse.rightReleased) return 0;
    // A property-sheet page (kind 2) counts as active when the sheet names it as its current page.
    // Any other window must be the active window.
    bool active = kind == 2 ? reinterpret_cast<HWND>(SendMessage(hParent, PSM_GETCURRENTPAGEHWND, 0, 0)) == hWnd
                            : GetActiveWindow() == hWnd;
    if (!active) return 0;
    rightArmed = 0;
    return 1;
}

int cWindow::PopupMenu(HMENU menu) {
    // Without TPM_RETURNCMD, the chosen item reaches this window as WM_COMMAND, and the result
    // only says whether the call succeeded.
    return TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursorX, cursorY, 0, hWnd, nullptr);
}

void BeginWaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
void EndWaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
