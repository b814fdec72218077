// Message boxes. Texts are UTF-8. The back end is chosen by the program: the
// window system's real one, or the headless one that writes the box to
// standard error, keeps it for tests and answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
// The system sound of a box type; headless runs only count them.
BOOL MessageBeep(UINT type);

namespace platform {

using MessageBoxBackend = std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
// An empty backend restores the headless one.
void SetMessageBoxBackend(MessageBoxBackend backend);

struct ShownMessageBox {
    std::string text;
    std::string caption;
    UINT type = 0;
};

// Headless back end: the boxes shown so far, and the answers the next boxes
// give (when the script is empty: OK, Yes, Abort or Retry, as the type offers).
std::vector<ShownMessageBox> ShownMessageBoxes();
void ClearShownMessageBoxes();
void ScriptMessageBoxAnswers(std::deque<int> answers);
int MessageBeepCount();
// The real back end's beep.
void SetMessageBeepBackend(std::function<void(UINT)> beep);

}  // namespace platform
