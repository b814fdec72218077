// The editor's process shell: the entry point, the start-up, the message
// loop with its idle tick, the shut-down and the reopening of the last
// stage.
#pragma once

#include <string>

#include "platform/base/win_types.h"

// Exit codes of the editor.
constexpr int kExitNormal = 0;
// The start-up failed (its message was shown and written to standard error).
constexpr int kExitStartupFailed = 1;

// The mutex whose lock file keeps a second editor from starting unasked.
constexpr const char* kEditorMutexName = "エディター";

// A second editor on a project that another editor of the user has open is
// told so with this text and ends: the two would write over each other's
// saves.
constexpr const char* kProjectInUseText =
    "このプロジェクトは既に別のエディタで編集中です。\n"
    "同じプロジェクトを二重に編集するとデータが失われるため、起動を中止します。";

// The program entry: the WM_QUIT code after a normal run, kExitNormal when
// the user declined a second editor or the project is open in another one,
// kExitStartupFailed when the start-up failed.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

// Everything between the class registration and the first message; false
// ends the program (no shut-down runs).
bool AppStartup();
// Runs the loop until WM_QUIT; the shut-down runs before it returns the
// quit code.
int RunMessageLoop();
// One idle pass while the editor is active and no message waits: waits for
// the next message, then refreshes the editor's windows. Always true.
bool IdleTick();
// After WM_QUIT: saves the settings and the variable names unless the stop
// flag is set or the start-up did not complete, then releases the sound.
void AppShutdown();
// Opens the stage named in the settings; an empty or unreadable one leaves
// an empty 32 x 32 stage and no stage open. True when a stage is open.
bool ReopenLastStage(const std::string& path);
