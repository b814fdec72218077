/*
 * Runs the editor's hidden application window. It registers the window class, routes every message
 * to the one global object, and creates, destroys and rebuilds the stage editor window. Activation
 * messages restore or hide the stage editor or the world-map editor according to editMode,
 * minimising the whole editor when the user switches away while one of them is minimised.
 * Test-play notices arrive as WM_COPYDATA, either directly or queued in the test-play link. An end
 * notice rebuilds the undo history, activates the stage window again and clears the test-play
 * flag. Closing asks for confirmation and passes the close on to the stage window; destruction
 * stops the load thread and ends the message loop.
 */
#include "editor/app/editor_app_window.h"

#include <cstring>

#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/test_play.h"
#include "editor/app/world_map_editor.h"
#include "engine/core/app_flags.h"
#include "engine/core/log.h"
#include "engine/window/file_dialogs.h"
#include "game/records/stage_loader.h"
#include "platform/win/gdi.h"
#include "platform/win/menus.h"

cEditorAppWindow AppWindow;

bool cEditorAppWindow::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXA wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &cEditorAppWindow::WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The brush is static, so it is made on the first registration and kept for the life of the
    // process.
    static HBRUSH lightGrey = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    wc.hbrBackground = lightGrey;
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
}

LRESULT cEditorAppWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Every window of this class goes to the one global object, whichever HWND the message
    // carries.
    return AppWindow.MsgProc(hwnd, msg, wParam, lParam);
}

void cEditorAppWindow::Bind(HWND hwnd, cWindowGroup* group) {
    hWnd = hwnd;
    Init(0, nullptr, group);
}

bool cEditorAppWindow::CreateStageWindow() {
    auto* window = new (std::nothrow) cStageEditorWindow(this, &WindowManager);
    if (!window) {
        MemoryErrorQuit();
        return false;
    }
    window->Create();
    // When Create leaves hWnd null, the object is deleted and neither pointer is set.
    if (!window->hWnd) {
        delete window;
        return false;
    }
    // The member and the global StageWindow are set together here, and DestroyStageWindow clears
    // them together.
    stageWindow = window;
    StageWindow = window;
    platform::SetTaskbarCarrier(hWnd, window->hWnd);
    window->CreatePaletteWindows();
    SetFocus(window->hWnd);
    return true;
}

void cEditorAppWindow::RestoreEditor() {
    ShowWindow(hWnd, SW_RESTORE);
    FocusRestoreFlag = 1;
    // Only a stage window that is ready and marked minimised is shown again. Clearing the flag
    // makes a second restore do nothing.
    if (editMode == 0 && stageWindow && stageWindow->hWnd && stageWindow->ready && stageWindow->minimized) {
        stageWindow->ShowEditorWindows();
        stageWindow->minimized = 0;
    }
    cWorldMapEditor* map = WorldMapEditor();
    if (editMode == 1 && map && map->hWnd && map->ready && map->minimized) {
        map->ShowWorldWindows(1);
        map->minimized = 0;
    }
}

void cEditorAppWindow::RestoreFocus() {
    if (editMode == 0) {
        if (StageWindow && StageWindow->hWnd) SetFocus(StageWindow->hWnd);
    } else if (editMode == 1) {
        cWorldMapEditor* map = WorldMapEditor();
        if (map && map->hWnd) SetFocus(map->hWnd);
    }
}

void cEditorAppWindow::DestroyStageWindow() {
    // Both pointers are cleared before the window is destroyed, so messages that arrive during
    // destruction find no stage window.
    cStageEditorWindow* old = stageWindow;
    stageWindow = nullptr;
    StageWindow = nullptr;
    if (!old) return;
    if (old->hWnd && IsWindow(old->hWnd)) old->DestroyDialog();
    delete old;
}

void cEditorAppWindow::RebuildStageWindow() {
    // These values are copied out because Reset clears the state; the four are written back after
    // it.
    const std::string path = StageEditState.m_strPath;
    const int open = StageEditState.m_bStageOpen;
    const int stageModified = StageEditState.m_bStageModified;
    const int paletteModified = StageEditState.m_bPaletteModified;
    DestroyStageWindow();
    StageEditState.Reset();
    StageEditState.m_strPath = path;
    StageEditState.m_bStageOpen = open;
    StageEditState.m_bStageModified = stageModified;
    StageEditState.m_bPaletteModified = paletteModified;
    // The views start again from one cleared cursor.
    EditorCursor = cMenuCursor();
    EditorCursor.Push(0);
    CreateStageWindow();
}

void cEditorAppWindow::OnCopyData(const COPYDATASTRUCT& data) {
    std::int32_t value = 0;
    // The first four bytes of the payload are read only when at least four are there. Otherwise
    // value stays 0, so a 2-byte payload logs (0).
    if (data.cbData >= sizeof value && data.lpData) std::memcpy(&value, data.lpData, sizeof value);
    Report("TestPlay : notice %lu (%d)", static_cast<unsigned long>(data.dwData), static_cast<int>(value));
    if (data.dwData != 0) return;
    // With no stage path open there is no history to rebuild.
    if (!StageEditState.m_strPath.empty()) RebuildUndoHistory();
    if (stageWindow && stageWindow->hWnd) SetActiveWindow(stageWindow->hWnd);
    // The player's window was no window of ours: the editor may still hold
    // the active window, so activating it told nobody. It idles again.
    if (!ActiveFlag) SendMessage(hWnd, WM_ACTIVATEAPP, 1, 0);
    TestPlayFlag = 0;
}

void cEditorAppWindow::OnActivateApp(WPARAM active, LPARAM otherThread) {
    ActiveFlag = active ? 1 : 0;
    // The self-sent activations (lParam 0, from WM_WINDOWPOSCHANGING and OnCopyData) only set
    // ActiveFlag and stop here.
    if (!stageWindow || !stageWindow->hWnd || otherThread == 0) return;
    if (active) {
        RestoreEditor();
        return;
    }
    // Switching away from a minimised editor keeps it hidden as a whole.
    if (editMode == 0 && stageWindow->ready && stageWindow->minimized) {
        stageWindow->HideEditorWindows();
        ShowWindow(hWnd, SW_MINIMIZE);
    }
    cWorldMapEditor* map = WorldMapEditor();
    if (editMode == 1 && map && map->hWnd && map->ready && map->minimized) {
        map->ShowWorldWindows(0);
        ShowWindow(hWnd, SW_MINIMIZE);
    }
}

LRESULT cEditorAppWindow::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // DefProc runs first for every message. Its result only decides, for messages not handled
    // below, whether DefWindowProc runs as well.
    const bool handled = DefProc(hwnd, msg, wParam, lParam) != 0;
    firstMessage = 1;
    switch (msg) {
        case WM_ACTIVATEAPP:
            OnActivateApp(wParam, lParam);
            return 0;
        case WM_WINDOWPOSCHANGING:
            // Marks the editor active without restoring anything.
            SendMessage(hwnd, WM_ACTIVATEAPP, 1, 0);
            return 0;
        case WM_COPYDATA:
            // lParam 0: notices of the game player wait in the link.
            if (lParam) {
                OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            } else {
                for (const TestPlayNotice& notice : TestPlayLink.TakeNotices()) {
                    COPYDATASTRUCT data;
                    // A notice marked ended is passed on as dwData 0, the end of test play,
                    // whatever its own dwData was.
                    data.dwData = notice.ended ? 0 : notice.dwData;
                    data.cbData = static_cast<DWORD>(notice.bytes.size());
                    data.lpData = notice.bytes.empty() ? nullptr : notice.bytes.data();
                    OnCopyData(data);
                }
            }
            return 0;
        case WM_MOVE:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam, so they are masked off before the
            // comparison with SC_RESTORE.
            if ((wParam & 0xFFF0) == SC_RESTORE && stageWindow) RestoreEditor();
            return 0;
        case WM_USER:
            if (wParam == 1) RebuildStageWindow();
            return 0;
        case WM_CLOSE:
            // A refusal from ConfirmQuit cancels the close.
            if (!ConfirmQuit(hwnd, 0)) return 0;
            // The stage window asks about unsaved work and ends the editor.
            if (stageWindow && stageWindow->hWnd && IsWindow(stageWindow->hWnd))
                SendMessage(stageWindow->hWnd, WM_CLOSE, 0, 0);
            else
                DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            // The load thread is stopped before the quit message is posted.
            thLoad.Exit();
            hWnd = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            return handled ? 0 : DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
