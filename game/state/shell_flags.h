// The flags that the threads of the game player hand work over with. Each is
// written by one side and polled by the other, so each is an atomic.
#pragma once

#include <atomic>

// 1 while the application is active (WM_ACTIVATEAPP).
extern std::atomic<int> ActiveFlag;
// 1 from the moment the game-loop thread is started; never cleared.
extern std::atomic<int> InitialisedFlag;
// Done and result of the load and save requests to the window thread.
extern std::atomic<int> RequestDoneFlag;
extern std::atomic<int> RequestResultFlag;
// The name-entry dialog has closed.
extern std::atomic<int> NameEntryDoneFlag;
// Stage play must end and close the window (a close while the pause loop runs).
extern std::atomic<int> StageQuitFlag;

// Start-up values.
extern std::atomic<int> WindowedFlag;       // 1 window, 0 full screen
extern std::atomic<int> ColorDepth;         // 8, 16 or 32
extern std::atomic<int> FrameTimerFlag;     // DirectDraw: frames paced by the timer, presented by copy
extern std::atomic<int> StageFromFileFlag;  // a stage file was started at boot
extern std::atomic<int> FreeStageStartFlag; // the boot stage is an opening: the title follows its clear

namespace game {
// Every flag above back to 0 (tests).
void ResetShellFlags();
}  // namespace game
