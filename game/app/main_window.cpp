#include "game/app/main_window.h"

#include <cstdio>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "engine/window/file_dialogs.h"
#include "game/app/window_data.h"
#include "game/records/database.h"
#include "game/records/project_paths.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/request_services.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "engine/core/app_flags.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/win/frame_view.h"
#include "platform/win/menus.h"
#include "platform/win/termination_signals.h"
#include "platform/win/window_core.h"

void NotifyEditor(int n);

cWindowGroup WndGroup;
cMainWindow MainWnd;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MainWnd.OnMessage(hwnd, msg, wParam, lParam);
}

void cMainWindow::Init(WORD identifier, HWND parent, cWindowGroup* group) {
    cWindow::Init(identifier, parent, group);
    if (group) group->windows.push_back(this);
    classProc = &MainWndProc;
}

std::vector<SizeMenuItem> SizeMenuItems(const RECT& workArea) {
    static const char* const texts[5] = {"100% (640*480)", "200% (1280*960)", "300% (1920*1440)",
                                         "400% (2560*1920)", "500% (3200*2400)"};
    std::vector<SizeMenuItem> items;
    for (int z = 1; z <= 5; ++z)
        if (workArea.right >= 640 * z && workArea.bottom >= 480 * z) items.push_back({z, texts[z - 1]});
    return items;
}

POINT SizedWindowPosition(const RECT& window, const RECT& client, int z, const RECT& workArea) {
    const int w = 640 * z, h = 480 * z;
    const int clientWidth = client.right - client.left;
    int left = window.left + clientWidth / 2 - w / 2;
    int top = window.top;
    if (left < 0)
        left = 0;
    else if (left + w >= workArea.right)
        left = workArea.right - w;
    if (top < 0)
        top = 0;
    else if (top + h >= workArea.bottom)
        top = workArea.bottom - h;
    return POINT{left, top};
}

void SuspendAllThreads() {
    for (cThread* t : {&thGame, &thPause, &thRanking, &thLoad}) t->Suspend();
}

void ResumeAllThreads() {
    for (cThread* t : {&thGame, &thPause, &thRanking, &thLoad}) t->Resume();
}

void cMainWindow::ChangeSize(HWND hwnd, int z) {
    RECT window, client, work{0, 0, 0, 0};
    ::GetWindowRect(hwnd, &window);
    ::GetClientRect(hwnd, &client);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    POINT p = SizedWindowPosition(window, client, z, work);
    SetClientSize(p.x, p.y, 640 * z, 480 * z);
    platform::SetFrameScale(hwnd, z);
}

LRESULT cMainWindow::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    hWnd = hwnd;
    if (!sizeMenuDone && lpDTCon && WindowedFlag.load()) {
        // The sizes that fit the work area, smallest first, then a
        // separator, above the usual items of the system menu.
        sizeMenuDone = 1;
        if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
            InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
            RECT work{0, 0, 0, 0};
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
            const std::vector<SizeMenuItem> sizes = SizeMenuItems(work);
            for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
                InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(it->id), it->text.c_str());
        }
    }
    GetCursorPos(0, 7);

    switch (msg) {
        case WM_CREATE:
            cAppWindow::DefProc(hwnd, msg, wParam, lParam);
            return 0;
        case WM_DESTROY:
            EcLog("WM_DESTROY");
            hWnd = nullptr;
            sizeMenuDone = 0;  // the system menu goes with the window
            MainWindow = nullptr;
            if (TestPlayFlag) NotifyEditor(1);
            PostQuitMessage(0);
            return 0;
        case WM_MOVE:
        case WM_SIZE:
            cWindow::DefProc(hwnd, msg, wParam, lParam);
            if (msg == WM_SIZE) RecalcLayout();
            {
                RECT client;
                POINT a{0, 0};
                if (::GetClientRect(hwnd, &client) && ClientToScreen(hwnd, &a))
                    ClientScreenRect = RECT{a.x, a.y, a.x + client.right, a.y + client.bottom};
            }
            return 0;
        case WM_CLOSE:
            return OnClose(hwnd);
        case WM_ACTIVATEAPP:
            if (!ActiveFlag.load() && wParam && lpDTCon && !WindowedFlag.load())
                SendMessageA(hwnd, WM_GAME_RESTORE, 0, 0);
            ActiveFlag = wParam ? 1 : 0;
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_GETMINMAXINFO:
            if (lpDTCon) return DefWindowProcA(hwnd, msg, wParam, lParam);
            GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_PALETTECHANGED:
            if (reinterpret_cast<HWND>(wParam) == hwnd) return 0;
            [[fallthrough]];
        case WM_QUERYNEWPALETTE:
            if (!lpDTCon && lpDDPalette && Primary.lpDD && Primary.lpDD->lpSurface)
                Primary.lpDD->lpSurface->SetPalette(lpDDPalette);
            return 0;
        case WM_COMMAND:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return 0;
        case WM_SYSCOMMAND: {
            const UINT command = static_cast<UINT>(wParam & 0xFFF0);
            if (command == kScreenSaveCommand || command == kMonitorPowerCommand) return 0;
            if (wParam >= 1 && wParam <= 5) {
                ChangeSize(hwnd, static_cast<int>(wParam));
                return 0;
            }
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        }
        case WM_GAME_NAMEENTRY:
        case WM_GAME_LOADSTAGE:
        case WM_GAME_LOADREPLAY:
        case WM_GAME_SAVEREPLAY:
            OnDialogRequest(msg, wParam);
            return 0;
        case WM_GAME_PLAYSE:
            OnPlaySe(static_cast<int>(wParam));
            return 0;
        case WM_GAME_BGM:
            OnBgm(wParam, lParam);
            return 0;
        case WM_GAME_RESTORE:
            DDRestoreSurface();
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT cMainWindow::OnClose(HWND hwnd) {
    // A termination signal is no question to the player, nor is the close
    // a pause passes on once it has ended: the player said yes to that one.
    if (!StageQuitFlag.load() && !StageFromFileFlag.load() && !TestPlayFlag && WindowedFlag.load() &&
        SceneManager.current != kSceneTitle && !StopFlag.load() && !platform::TerminationRequested()) {
        SuspendAllThreads();
        int yes = ConfirmQuit(hwnd, IniData.English);
        ResumeAllThreads();
        if (!yes) return 0;
    }
    if (IniData.WindowMode != 0 && InitialisedFlag.load() && !StopFlag.load()) {
        POINT p = GetPos();
        const bool minimized = (GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0;
        if (!minimized) {
            const bool zoomed = (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZE) != 0;
            RECT client;
            ::GetClientRect(hwnd, &client);
            WindowData.Set(p.x, p.y, client.right - client.left, client.bottom - client.top, zoomed ? 1 : 0);
            WindowData.Save(ProjectPathTable[kPathWindow]);
        }
    }
    // The look at thPause and the quit request are one step against the game
    // thread's start and join of it: a pause held here sees the flag when it
    // ends, and the game thread, once it has joined it, closes again. A pause
    // started after the look is ended by the Exit below or by the game
    // thread's own WM_QUIT, which it passes on.
    if (thPause.IfRunning([](DWORD id) {
            EcLog("WM_CLOSE thPause.m_hThread");
            StageQuitFlag = 1;
            PostThreadMessage(id, WM_QUIT, 0, 0);
        }))
        return 0;
    EcLog("WM_CLOSE 成功！");
    BgmManager.Stop();
    // thLoad is left to the thread that waits for it: that thread's WM_QUIT
    // stops the read at the next cell and it joins the reader. Given up from
    // here, the reader would go on filling the stage its owner clears.
    // Exit and the game thread's join of the same overlay let go of it once
    // between them.
    thPause.Exit();
    thRanking.Exit();
    EcLog("thPause.Exit()");
    thGame.Exit();
    EcLog("thGame.Exit()");
    DestroyWindow(hwnd);
    return 0;
}

void cMainWindow::OnDialogRequest(UINT msg, WPARAM wParam) {
    RequestServices& services = game::Services();
    std::string path;
    bool chosen = false;
    bool work = true;
    if (msg == WM_GAME_SAVEREPLAY && !(services.replayName && services.replayName(path))) {
        // No stage name to form the replay name from: nothing to save, and
        // the sender is released with "cancelled".
        Report("replay save: the stage has no file name");
        RequestResultFlag = 0;
        RequestDoneFlag = 1;
        return;
    }
    DDSetDialogMode(1);
    SuspendAllThreads();
    if (msg == WM_GAME_NAMEENTRY) {
        if (services.nameEntry) services.nameEntry();
    } else if (services.chooseFile) {
        const int mode = msg == WM_GAME_LOADSTAGE ? 0 : msg == WM_GAME_LOADREPLAY ? 1 : 2;
        chosen = services.chooseFile(mode, path);
    }
    DDSetDialogMode(0);
    // The key that asked for the dialog counts again once it is released.
    platform::HoldKeysUntilReleased();
    ResumeAllThreads();
    if (msg == WM_GAME_NAMEENTRY) {
        NameEntryDoneFlag = 1;
        return;
    }
    if (chosen) {
        if (msg == WM_GAME_LOADSTAGE)
            work = services.startStage && services.startStage(path);
        else if (msg == WM_GAME_LOADREPLAY)
            work = services.loadReplay && services.loadReplay(path);
        else
            work = services.saveReplay && services.saveReplay(path, static_cast<int>(wParam));
        if (!work) {
            // The work has said what went wrong; the scene that asked stays
            // where it was, as after a cancelled dialog.
            static const char* const kinds[3] = {"stage start", "replay load", "replay save"};
            const int kind = msg == WM_GAME_LOADSTAGE ? 0 : msg == WM_GAME_LOADREPLAY ? 1 : 2;
            Report("%s failed: %s", kinds[kind], path.c_str());
            // The replay reader says nothing itself: the player is told here.
            if (kind == 1) ErrBoxF("リプレイファイル %s の読み込みに失敗しました！", platform::Cp932ToUtf8(path).c_str());
            chosen = false;
        }
    }
    RequestResultFlag = chosen ? 1 : 0;
    RequestDoneFlag = 1;
}

void cMainWindow::OnPlaySe(int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= SoundParams.size()) {
        // A number from project data that has no sound: reported, not fatal.
        Report("err V[%d] ( %d , %d )", number, static_cast<int>(SoundParams.size()),
               static_cast<int>(sizeof(SoundEntry)));
        return;
    }
    // Without a sound device the table was not loaded: nothing sounds.
    if (static_cast<std::size_t>(number) < Sounds.size()) DS_Play(Sounds[static_cast<std::size_t>(number)], 0);
}

void cMainWindow::OnBgm(WPARAM command, LPARAM lParam) {
    int number = 0;
    int loop = 0;
    if (command <= 3) {
        const int slot = static_cast<int>(command);
        if (slot >= static_cast<int>(SystemData.m_vSysBgm.size()) ||
            slot >= static_cast<int>(SystemData.m_bbSysBgmLoop.size()))
            return;
        number = SystemData.m_vSysBgm[static_cast<std::size_t>(slot)];
        loop = SystemData.m_bbSysBgmLoop[static_cast<std::size_t>(slot)];
    } else if (command == 4) {
        number = static_cast<int>(lParam);
        SaveData.m_nBgm = number;
        loop = SaveData.m_bBgmLoop;
    } else {
        return;
    }
    if (command == 4 || number != 0) {
        if (number < 0 || static_cast<std::size_t>(number) >= Database.m_vBgm.size()) {
            // Out of range for the project's music table: reported, no change.
            Report("err V[%d] ( %d , %d )", number, static_cast<int>(Database.m_vBgm.size()),
                   static_cast<int>(sizeof(cEdBgm)));
            return;
        }
        const cEdBgm& bgm = Database.m_vBgm[static_cast<std::size_t>(number)];
        BgmManager.SetTrack(static_cast<int>(command), bgm.m_strFile.c_str(), bgm.m_nVolume);
    }
    if (number == 0) {
        BgmManager.Stop();
        return;
    }
    BgmManager.Play(0, static_cast<int>(command), loop, 0, 1);
}
