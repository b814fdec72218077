// The back end that shows windows on a real screen. The window system calls
// it after every change of a window's state; without one (headless runs,
// tests) windows are plain objects and the user's actions come from a script.
#pragma once

#include <string>
#include <vector>

#include "platform/win/window_core.h"

namespace platform {

struct OpenFileRequest;
struct PopupRequest;
struct FolderRequest;

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    virtual void Created(HWND) {}
    virtual void Destroying(HWND) {}
    virtual void TextChanged(HWND) {}
    // Style bits, visibility or enabled state changed.
    virtual void StyleChanged(HWND) {}
    virtual void Moved(HWND) {}
    // Items, selection, check state or scroll bar of a control changed.
    virtual void ControlChanged(HWND) {}
    virtual void FocusChanged(HWND) {}
    virtual void Activated(HWND) {}
    virtual void Invalidated(HWND) {}
    // The window began or stopped accepting dropped files.
    virtual void DropTargetChanged(HWND) {}
    // A dialog has made all its controls (before WM_INITDIALOG). The back
    // end may place the controls whose template left their places open
    // (through SetWindowPos, so the window state follows).
    virtual void DialogBuilt(HWND) {}

    virtual RECT Screen() const;
    // Where the window's client area begins on the screen as it is shown
    // (a real frame, menu bar and parent may differ from the insets the
    // window state assumes); false leaves it to the window state.
    virtual bool ClientOrigin(HWND, POINT*) const { return false; }
    // Pixels per 4 dialog units across and 8 down, from the dialog font.
    virtual SIZE DialogBaseUnits() const { return SIZE{6, 13}; }
    // The height of one row of a list box, in pixels.
    virtual int ListRowHeight(HWND) const { return 13; }
    virtual RECT WorkArea() const;
    // Where a top-level window is drawn on the screen (or will be when
    // shown), the window manager's frame included; false when only the
    // window state knows.
    virtual bool DrawnRect(HWND, RECT*) const { return false; }

    // Common file dialogs; false when cancelled. The chosen files are full
    // paths in code page 932.
    virtual bool ChooseFiles(const OpenFileRequest& request, std::vector<std::string>* files);

    // A popup menu: the chosen command, 0 when dismissed.
    virtual UINT TrackPopup(const PopupRequest& request);
    // The shell's folder picker: false when cancelled; the folder in code
    // page 932.
    virtual bool ChooseFolder(const FolderRequest& request, std::string* folder);
    // The cursor shape changed (32512 arrow, 32514 wait).
    virtual void CursorChanged(int) {}
    // A tool was added to a tooltip window.
    virtual void TooltipAdded(HWND) {}
    // A window's menu bar was set or removed.
    virtual void MenuChanged(HWND) {}

    // The user's actions, done through the toolkit so that its own signals
    // run (the headless back end does them on the window state).
    virtual void UserTypeText(HWND edit, const std::string& cp932);
    virtual void UserClick(HWND button);
    virtual void UserSelect(HWND list, int index);
    // A click on a list box's row with Shift and Ctrl as given; a double
    // click when twice is set.
    virtual void UserClickRow(HWND list, int row, bool shift, bool ctrl, bool twice);
    virtual void UserScroll(HWND bar, int code, int pos);
    virtual void UserSpin(HWND updown, bool up);
    virtual void UserImeCommit(HWND edit, const std::string& cp932);
    virtual void UserFocus(HWND hwnd);
    virtual void UserKeyEvent(int vk, bool down);
    // A click on a tool bar's button (by index).
    virtual void UserToolButton(HWND toolbar, int index);
    virtual void UserWheel(HWND hwnd, int delta);
    // A command picked from a window's menu bar; false when the window has no
    // such enabled item.
    virtual bool UserMenuCommand(HWND hwnd, UINT command);
};

WindowBackend& Backend();

// The outer rectangle of a top-level window on the screen as the user sees
// it, from its frame's corner (GetWindowRect's): what the back end draws, a
// window manager's frame included, or the window rectangle when only the
// window state knows.
RECT OuterWindowRect(HWND hwnd);
// Installs a back end (null: headless). The back end outlives its windows.
void SetWindowBackend(WindowBackend* backend);

}  // namespace platform
