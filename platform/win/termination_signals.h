// SIGTERM and SIGINT close the program's main window the way the window's
// close button does: a WM_CLOSE for its window procedure, so the program's
// own quit path (saves, threads, clean-up) runs.
#pragma once

#include "platform/base/win_types.h"

namespace platform {

// From now on SIGTERM and SIGINT post WM_CLOSE to hwnd (while it is a
// window; once it is gone they do nothing, the program is ending anyway).
// Called again, it only changes the window.
void StartTerminationWatch(HWND hwnd);
// Puts back the handlers that were there before, ends the watch and forgets
// that a signal came.
void StopTerminationWatch();
// True once a signal has asked the watched window to close: the request is
// not a question to the user.
bool TerminationRequested();

// For modal loops (dialogs, message boxes): whether a message the loop took
// is the close a termination signal asked for. The loop then ends its dialog
// as if it were dismissed and hands the close back with
// RepostTerminationClose: the window gets it once the loop is over, never
// while a dialog it owns still runs.
bool IsTerminationClose(const MSG& msg);
void RepostTerminationClose(const MSG& msg);

}  // namespace platform
