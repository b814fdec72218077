// Setting and running the overlays of stage play: the control that thPause
// reads, the start, hand-over and join of thPause and thRanking, and their
// frame loops.
#include "game/scenes/overlay.h"

#include <algorithm>
#include <vector>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/scenes/ranking.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "game/world/message_window_overlay.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"
#include "platform/win/window_core.h"

namespace {

constexpr int kSeConfirm = 1;
constexpr int kSePageTurn = 6;
constexpr int kSeMessageNext = 12;
constexpr int kButton1 = 1;
constexpr int kButton4 = 8;
// How long a quitting overlay waits for its WM_QUIT before it ends itself.
constexpr DWORD kQuitWaitMs = 2000;
constexpr DWORD kQuitPollMs = 10;  // longest single wait while quitting

// Starts the thread on the scene, hands it over once its queue exists and
// waits until it has ended. A WM_QUIT that comes for the waiting thread is
// passed on to the overlay and left in the queue for the game loop: a closing
// program never waits for an overlay that waits for a key. The window thread
// may end the overlay with Exit meanwhile: the wait is on a copy of the
// handle, and the join lets go of the thread only if Exit has not.
void RunSideThread(cThread& thread, cThread::Procedure procedure, cStageScene* scene) {
    if (!thread.Start(procedure, scene)) {
        Report("overlay thread could not be started");
        return;
    }
    const platform::ThreadHandle handle = thread.Handle();
    thread.WaitForQueue();
    bool quitPassedOn = false;
    MSG msg;
    while (!handle.Wait(0)) {
        if (!quitPassedOn && PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
            quitPassedOn = true;
            PostThreadMessage(handle.Id(), WM_QUIT, 0, 0);
        }
        platform::SleepServingSent(1);
    }
    thread.Join();
}

// A lost surface that cannot be restored stops the program; the loop goes on
// until its WM_QUIT or its end.
void RestoreOrStop() {
    if (SceneManager.RestoreSurfaces()) return;
    StopFlag = 1;
    PostMessage(MainWindow.load(), WM_CLOSE, 0, 0);
}

// One frame of thPause; false when the overlay has ended.
bool PauseFrame(cStageScene& scene, cInput& input) {
    SceneManager.WaitFrame();
    RestoreOrStop();
    SceneManager.UpdateInput();
    input.RecordHistory();
    input.WaitRelease(0);
    if (scene.CheckReplayKeys() == 1) return true;
    cOverlayControl& overlay = scene.m_Overlay;
    if (overlay.m_nDelay > 0) {
        --overlay.m_nDelay;
    } else if (!overlay.m_bWaitKey) {
        if (--overlay.m_nFrames < 0) return false;
    } else if ((input.m_nButtons & kButton1) && !(input.GetPastValue(1, 1) & kButton1)) {
        PlaySe(overlay.m_nMode == kOverlayMessage ? kSeMessageNext : kSeConfirm);
        scene.m_bButtonLatch = 1;
        return false;
    }
    scene.Draw(0, 1, 0, 1);
    SceneManager.Present();
    return true;
}

}  // namespace

void cStageScene::SetOverlay(int mode, int waitForKey, int frames, int noDelay) {
    ::SetOverlay(m_Overlay, mode, waitForKey, frames, noDelay);
}

void cStageScene::RunOverlay(const cOverlayControl& setup) {
    m_Overlay = setup;
    RunOverlay();
}

void cStageScene::RunOverlay() {
    RunSideThread(thPause, PauseThreadProc, this);
    // A close that found thPause held has set the flag before the join let
    // go of it: the close is made again here, never lost.
    if (StageQuitFlag.load()) {
        PostMessage(MainWindow.load(), WM_CLOSE, 0, 0);
        return;
    }
    // While the program is inactive the game waits here, as its loop does;
    // a WM_QUIT for the game thread is left for its loop to take.
    MSG msg;
    while (!ActiveFlag.load() && !StopFlag.load() && !PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        Sleep(1);
}

void cStageScene::RunRankingOverlay() { RunSideThread(thRanking, RankingThreadProc, this); }

unsigned PauseThreadProc(void* stageScene) {
    auto& scene = *static_cast<cStageScene*>(stageScene);
    if (StageQuitFlag.load()) return 0;
    // The overlay works on the input vector while the game thread waits and
    // gives the game's own back at the end.
    const std::vector<cInput> gameInput = InputVec;
    cInput& input = VectorAt(InputVec, 0);
    input.ClearHistory();
    input.ResetCommandMatch();
    input.Clear();
    input.ClearButtons();

    bool quitting = false;
    DWORD quitStart = 0;
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            continue;
        }
        if (!ActiveFlag.load()) {
            Sleep(1);
            continue;
        }
        if (StageQuitFlag.load()) {
            // The close posts WM_QUIT here; should it not come, the overlay
            // ends itself after kQuitWaitMs. Meanwhile it waits for messages
            // in short slices instead of spinning.
            const DWORD now = timeGetTime();
            if (!quitting) {
                quitting = true;
                quitStart = now;
            }
            const DWORD waited = now - quitStart;
            if (waited >= kQuitWaitMs)
                PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
            else
                MsgWaitForMessage(std::min<DWORD>(kQuitWaitMs - waited, kQuitPollMs));
            continue;
        }
        if (!PauseFrame(scene, input)) break;
    }
    InputVec = gameInput;
    return 1;
}

unsigned RankingThreadProc(void* stageScene) {
    auto& scene = *static_cast<cStageScene*>(stageScene);
    const int mode = SceneManager.saveMode;
    MoveCursorToEnabled(SaveData, mode, 0);
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return 1;
            continue;
        }
        if (!ActiveFlag.load()) {
            Sleep(1);
            continue;
        }
        SceneManager.WaitFrame();
        RestoreOrStop();
        SceneManager.UpdateInput();
        cInput& input = VectorAt(InputVec, 0);
        input.WaitRelease(0);
        input.UpdateRepeat();
        if (input.m_nButtons & kButton1) {
            PlaySe(kSeConfirm);
            return 1;
        }
        if ((input.m_nButtons & kButton4) && SystemData.CountSetFlags(mode) >= 2) {
            PlaySe(kSePageTurn);
            MoveCursorToEnabled(SaveData, mode, 1);
        }
        scene.Draw(0, 1, 0, 1);
        const int table = SaveData.m_nRankingTable;
        const ScenePosition& at = cStageScene::kPositions[2];
        RankingFile.DrawPanel(&BackBuffer, at.x, at.y, table, VectorAt(scene.m_vRankingPlaces, table));
        SceneManager.Present();
    }
}
