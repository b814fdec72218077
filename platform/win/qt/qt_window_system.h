// The real window system: Qt 6 widgets on the calling thread, which becomes
// the window thread. This header includes nothing of Qt.
#pragma once

#include <string>
#include <vector>

#include "platform/win/screen_system.h"
#include "platform/win/window_core.h"

namespace platform::qt {

using platform::DisplayInfo;

// Makes the one QApplication, installs the Qt back end, message boxes and
// file dialogs, and lets the thread's message loop pump Qt's events. False
// when no display can be opened (the headless back end stays).
bool Start(int argc, char** argv);
// After Start found no display: why, for the program's message
// ("DISPLAY is not set", "the display \":9\" cannot be opened").
std::string NoDisplayReason();
// Puts the headless back end back and ends the QApplication.
void Stop();
bool Running();
DisplayInfo Display();
// The functions above as the screen system that a program hands to the
// start of the window system.
ScreenSystem& WindowSystem();
// Saves what a window shows (its children included) as a PNG file; with a
// null window, the whole screen.
bool SaveScreenshot(HWND hwnd, const std::string& path);
// The colour of one pixel of what a window shows (0x00RRGGBB), for tests.
std::uint32_t PixelAt(HWND hwnd, int x, int y);
// Every pixel a window shows (0x00RRGGBB), rows top to bottom, for tests.
std::vector<std::uint32_t> WindowPixels(HWND hwnd, int* width, int* height);
// The tooltip (code page 932) that a tool bar's button shows, for tests.
std::string ToolButtonTip(HWND toolbar, int index);
// Shows the tooltip of a tool bar's button at once, as hovering does (for
// screenshots).
void ShowToolButtonTip(HWND toolbar, int index);
// The top-level window that has the display's keyboard, null when none of
// the program's has it, for tests.
HWND KeyboardWindow();
// Whether a window's widget is shown on the screen, for tests.
bool WidgetShown(HWND hwnd);
// Whether a window's widget takes input, for tests.
bool WidgetEnabled(HWND hwnd);
// The height of a window's menu bar on the screen, 0 without one; and where
// a child's widget lies in its window's widget (top-left), for tests.
int MenuBarHeightOf(HWND hwnd);
POINT WidgetPos(HWND hwnd);
// The size of a window's widget, and the items a combo box's widget lists
// (code page 932), for tests.
SIZE WidgetSize(HWND hwnd);
// For tests: the room a control's widget gives its text and the size the
// text takes there, in the widget's own font (broken into lines where the
// widget breaks it); hasText false for a control without a text of its own.
struct TextRoom {
    bool hasText = false;
    int textWidth = 0, textHeight = 0;
    int roomWidth = 0, roomHeight = 0;
};
TextRoom TextRoomOf(HWND hwnd);
std::vector<std::string> ComboItemTexts(HWND hwnd);
// The rows a list box's widget shows (code page 932), for tests.
std::vector<std::string> ListItemTexts(HWND hwnd);
// For tests: a wheel turn over a window's widget (angleDelta in eighths of a
// degree, 120 a notch), whether its widget is minimised, and the user's
// minimise or restore of it through the window manager.
void SendWheel(HWND hwnd, int angleDelta, bool ctrl);
// For tests: the pointer's left button pressed (or released) at a point of
// the screen, delivered as Qt delivers it to the widget under the point in
// the top-level window's widget; false when the point is outside it.
bool SendPointerButton(HWND topLevel, POINT screen, bool down);
bool WidgetMinimized(HWND hwnd);
void UserMinimize(HWND hwnd, bool minimize);

}  // namespace platform::qt
