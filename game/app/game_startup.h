// The game player's process frame: start-up, the message loop of the window
// thread, and shut-down.
#pragma once

#include <string>

#include "platform/base/win_types.h"

// Runs the game player on the project in the current folder. The window
// system (real or headless) is started by the caller. Returns the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
// The current folder holds a project: its "data" or "default" folder.
bool IsProjectFolder();
bool GameInit(const char* commandLine, int showCommand);
// Ends the game thread and releases what the threads used; false (nothing
// released) when a thread still runs after the wait.
bool GameShutdown();
// Ends the process at once, without releasing or running exit handlers: for
// a shut-down that found a thread still running.
[[noreturn]] void EndWithThreadsRunning(int code);
// Starts the music player on the title music tables (one channel, five
// tracks).
void StartTitleMusic();

// Notices to the editor that started the game for test play.
void NotifyEditorStarted();
void NotifyEditor(int n);

// The single-instance lock ("ゲーム") in the project, a native path.
const char* InstanceLockPath();
// The stage path of the command line as the game uses it: surrounding double
// quotes removed (still native text).
std::string UnquoteCommandLine(const char* commandLine);
// The stage file a boot or test-play stage path plays: with asGiven, the
// path itself when it names a file; otherwise the newest versioned file of
// its name ("X.brek_NNN" with the highest NNN), or the path when there is
// none.
std::string ChooseBootStage(const std::string& path, bool asGiven);
