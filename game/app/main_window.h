// The game player's main window: the window messages, the window-thread
// requests of the game threads, the size choices and the close.
#pragma once

#include <string>
#include <vector>

#include "engine/window/dialog.h"
#include "engine/window/window.h"

constexpr UINT kScreenSaveCommand = 0xF140;    // SC_SCREENSAVE
constexpr UINT kMonitorPowerCommand = 0xF170;  // SC_MONITORPOWER

class cMainWindow : public cAppWindow {
public:
    void Init(WORD identifier, HWND parent, cWindowGroup* group);
    LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnCreate(WPARAM, LPARAM) override { ready = 1; }

    // The size menu has been looked at (it is offered once per run).
    int sizeMenuDone = 0;

private:
    LRESULT OnClose(HWND hwnd);
    void OnDialogRequest(UINT msg, WPARAM wParam);
    void OnPlaySe(int number);
    void OnBgm(WPARAM command, LPARAM number);
    void ChangeSize(HWND hwnd, int z);
};

extern cWindowGroup WndGroup;
extern cMainWindow MainWnd;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The size items offered for a work area, from the top: ids 1 to 5 whose
// client (640 z by 480 z) fits, each with its text.
struct SizeMenuItem {
    int id;
    std::string text;
};
std::vector<SizeMenuItem> SizeMenuItems(const RECT& workArea);
// The window's left and top for size z: centred on the old client, then
// kept inside the work area.
POINT SizedWindowPosition(const RECT& window, const RECT& client, int z, const RECT& workArea);

// The thread objects of the game, in the order they are suspended and
// resumed.
void SuspendAllThreads();
void ResumeAllThreads();
