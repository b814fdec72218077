// Window handles and the delivery of messages to their window procedures.
// A window belongs to the thread that created it: posted messages wait in that
// thread's queue, and a message sent from another thread runs on the owner
// thread while it waits for messages.
#pragma once

#include "platform/win/win_types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WindowObject {
    DWORD ownerThread = 0;
    WNDPROC proc = nullptr;
    void* userData = nullptr;
};

namespace platform {

// A window with a procedure, owned by the calling thread. The full window
// system builds on this; tests use it directly.
HWND CreateBareWindow(WNDPROC proc);

}  // namespace platform

BOOL IsWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
