// Shared parts of the Qt back end.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/win/common_dialogs.h"
#include "platform/win/window_core.h"

class QScrollBar;

namespace platform {
struct PopupRequest;
struct FolderRequest;
}  // namespace platform

namespace platform::qt {

QString ToQt(const std::string& cp932);
std::string FromQt(const QString& text);
QWidget* WidgetOf(HWND hwnd);
// Runs a Qt dialog while the thread's message loop keeps going; the dialog's
// result.
int RunModal(QDialog& dialog);
// Restores the shown windows that the window manager minimised while they
// took no system command (behind a modal dialog).
void RestoreMinimizedBehind();
bool OnGuiThread();
// Whether a message box is up: it is the active window then, which is none
// of the window system's, whatever Qt says of the windows behind it.
bool MessageBoxUp();
// Whether a window manager runs on the display (off X: none).
bool WindowManagerPresent();
// The frame a window manager draws round a top-level widget, in pixels.
struct FrameExtents {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Reads the frame round a top-level widget: none without a window manager.
// False while the window manager has not said (the widget has no native
// window yet, or it is not framed yet); with wait it makes the native window,
// asks the window manager and waits up to half a second for the answer.
bool WindowFrameExtents(QWidget* w, bool wait, FrameExtents* out);
bool ChooseFilesQt(const OpenFileRequest& request, std::vector<std::string>* files);
// Lets the file dialog kept between requests go (it saves Qt's file dialog
// settings as it goes), before another file dialog reads them.
void ReleaseKeptFileDialog();
void InstallDialogBackends();
// True while the program's state is pushed into the widgets (their signals
// are then not the user's).
bool IsSyncing();
struct SyncScope {
    SyncScope();
    ~SyncScope();
};

// Up-down and trackbar widgets, and edits whose window procedure was
// replaced: their typed characters and input-method results go through the
// procedure as WM_CHAR and WM_IME_COMPOSITION.
QWidget* MakeUpDown(HWND hwnd, QWidget* parent);
QWidget* MakeTrackbar(HWND hwnd, QWidget* parent);
void SyncTrackbar(HWND hwnd, QWidget* widget);
void RouteEditInput(HWND hwnd, QWidget* edit);
bool ClickUpDown(HWND hwnd, bool up);
bool TriggerTrackbar(HWND hwnd, int code);
bool CommitImeToWidget(HWND hwnd, const std::string& cp932);
// A scroll bar that paints a state it painted before from its picture then.
QScrollBar* MakeScrollBar(Qt::Orientation orientation, QWidget* parent);
// The text a button shows: its line breaks as lines (none after the last
// line); a multi-line button's lines broken where they reach its edge.
QString ButtonFace(HWND hwnd, const QWidget* button);
void RemoveDialogBackends();

// Tool bars, tooltips, tab controls, popup menus, the folder picker and the
// cursor.
QWidget* MakeToolbar(HWND hwnd, QWidget* parent);
void SyncToolbar(HWND hwnd, QWidget* widget);
bool ClickToolbarButton(HWND hwnd, int index);
void ApplyTooltips(HWND tooltip);
QWidget* MakeTabBar(HWND hwnd, QWidget* parent);
void SyncTabBar(HWND hwnd, QWidget* widget);
bool SelectTabBar(HWND hwnd, int index);
QWidget* MakeStatusBar(HWND hwnd, QWidget* parent);
void SyncStatusBar(HWND hwnd, QWidget* widget);
UINT TrackPopupQt(const PopupRequest& request);
// The items of a menu (with their states) into a Qt menu; an action's data
// is its command.
void FillMenu(class QMenu& menu, HMENU source);
// A top-level window's menu bar, made again from its menu (removed when it
// has none), and its height over the client area (0 without one).
void SyncMenuBar(HWND hwnd, QWidget* widget);
// Deletes the bars kept from destroyed windows for the next menus.
void ReleaseSpareMenuBars();
int MenuBarHeight(const QWidget* widget);
// The window enabled or disabled with its children, its menu bar laid out once.
void SetWindowEnabled(QWidget* widget, bool enabled);
// The bar as wide as its window.
void SyncMenuBarWidth(QWidget* widget);
// Picks a command of the menu bar as the user does; false when it is missing
// or grayed.
bool TriggerMenuBarCommand(HWND hwnd, QWidget* widget, UINT command);
bool ChooseFolderQt(const FolderRequest& request, std::string* folder);
void ShowCursorShape(int id);

// List boxes: the widget, the window state pushed into it, the height of a
// row, and a click on a row with Shift and Ctrl through the widget.
QWidget* MakeListBox(HWND hwnd, QWidget* parent);
void SyncListBox(HWND hwnd, QWidget* widget);
int ListBoxRowHeight(HWND hwnd);
bool ClickListRowInWidget(HWND hwnd, int row, bool shift, bool ctrl, bool twice);
// The widget takes drops of local files for the window, or stops taking them.
void SetDropTarget(HWND hwnd, bool accept);

// A top-level window activated on the display: at once when it is mapped,
// else when it is mapped if it is still the active window then.
void ActivateOnDisplay(HWND hwnd);
void ForgetActivation(HWND hwnd);
// A top-level window about to be shown, or hidden: it is mapped without
// the window manager's focus (the activation follows once it is mapped).
void PrepareShow(HWND hwnd, QWidget* widget);
void NoteHidden(HWND hwnd);
void InstallActivationOnMap(class QApplication* app);
// Whether the window system follows the display that activated `hwnd`: under
// a window manager only when it is the active window, or a pointer button is
// down, or the active window cannot take the keyboard; else the active
// window asks for it again (a few times in a row at most).
bool FollowDisplayActivation(HWND hwnd);
// Whether the display's last activation of the top-level window `hwnd` was
// handed on (the focus Qt then gives inside it is not the window system's).
bool ActivationHandedOn(HWND hwnd);
// A top-level window was destroyed and hidden: an activation held back
// while it went is carried out.
void WindowGone(HWND hwnd);

}  // namespace platform::qt
