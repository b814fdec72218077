/*
 * Runs the game thread. It drains its own message queue first, sleeps while the application is
 * inactive, and otherwise runs one scene-manager step between the test-run hooks. It ends on
 * WM_QUIT, or when a step fails, in which case it asks the main window to close.
 */
#include "game/app/game_loop.h"

#include "engine/core/log.h"
#include "game/app/test_run.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"
#include "platform/win/window_core.h"

unsigned GameLoop(void*) {
    MSG msg;
    StartTestRun();
    for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                EcLog("GameLoop WM_QUIT!");
                StopTestRun();
                return 1;
            }
            continue;
        }
        if (!ActiveFlag.load()) {
            Sleep(1);
            continue;
        }
        TestRunBeforeFrame();
        if (!SceneManager.Step()) {
            StopTestRun();
            PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
            return 1;
        }
        TestRunAfterFrame();
    }
}
