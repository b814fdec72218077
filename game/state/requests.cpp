#include "game/state/requests.h"

#include <cstdint>

#include "engine/core/log.h"
#include "game/state/shell_flags.h"
#include "platform/sys/clock.h"
#include "platform/win/window_core.h"

namespace {

// Sends a dialog request and waits for its done flag. A window that is gone
// (or never served the request) cannot set the flag: the wait ends then.
void SendAndWait(UINT msg, WPARAM wParam, std::atomic<int>& done) {
    done = 0;
    HWND main = MainWindow.load();
    SendMessageA(main, msg, wParam, 0);
    while (!done.load()) {
        if (!IsWindow(main)) return;
        Sleep(1);
    }
}

int SendFileRequest(UINT msg, WPARAM wParam) {
    RequestResultFlag = 0;
    SendAndWait(msg, wParam, RequestDoneFlag);
    return RequestDoneFlag.load() ? RequestResultFlag.load() : 0;
}

}  // namespace

void PlaySe(int n) { SendMessageA(MainWindow.load(), WM_GAME_PLAYSE, static_cast<WPARAM>(n), 0); }

void PlayUserSe(int n) {
    std::int16_t number = static_cast<std::int16_t>(n);
    if (number == 0) return;
    SendMessageA(MainWindow.load(), WM_GAME_PLAYSE, static_cast<WPARAM>(number + 16), 0);
}

void RequestNameEntry() { SendAndWait(WM_GAME_NAMEENTRY, 0, NameEntryDoneFlag); }

int RequestLoadStageFile() { return SendFileRequest(WM_GAME_LOADSTAGE, 0); }

int RequestLoadReplay() { return SendFileRequest(WM_GAME_LOADREPLAY, 0); }

int RequestSaveReplay(int which) { return SendFileRequest(WM_GAME_SAVEREPLAY, static_cast<WPARAM>(which)); }
