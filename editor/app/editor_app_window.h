// The editor's hidden application window (class "Tessaly_Editor"): it lies
// off the screen and carries the process state; its destruction ends the
// message loop. It makes the stage editor window and makes it again on
// request (WM_USER with wParam 1).
#pragma once

#include "engine/window/window.h"
#include "platform/win/copy_data.h"

class cStageEditorWindow;
class cWindowGroup;

class cEditorAppWindow : public cAppWindow {
public:
    static constexpr const char* kClassName = "Tessaly_Editor";

    // Registers the window class; false when that fails.
    static bool RegisterWindowClass(HINSTANCE instance);
    static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // Binds the object to its window, owned by the window manager.
    void Bind(HWND hwnd, cWindowGroup* group);
    // Makes the stage editor window, its palette windows and strip, and gives
    // it the focus; false when it could not be made.
    bool CreateStageWindow();
    // Shows the editor again after a minimise.
    void RestoreEditor();
    // Gives the keyboard focus back after a restore: to the stage window
    // in edit mode 0, to the world-map editor in edit mode 1.
    void RestoreFocus();
    // Destroys the stage editor window and deletes its object.
    void DestroyStageWindow();
    // A notice of the game player: dwData 0 ends the test play (the undo
    // history is built again and the stage window comes back), others are
    // ignored.
    void OnCopyData(const COPYDATASTRUCT& data);

    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    cStageEditorWindow* stageWindow = nullptr;
    // 0 stage editing, 1 world-map editing.
    int editMode = 0;
    // Set by the first message the window sees.
    int firstMessage = 0;

private:
    void OnActivateApp(WPARAM active, LPARAM otherThread);
    // Destroys the stage window and makes it again, keeping the open stage's
    // path and flags.
    void RebuildStageWindow();
};

// The application window object.
extern cEditorAppWindow AppWindow;
