// Thread-local keyboard hooks and the way a key reaches the windows: the
// key state is updated, the hooks of the thread see the key and may swallow
// it, and the focused window gets WM_KEYDOWN or WM_KEYUP.
#pragma once

#include "platform/win/window_core.h"

struct HookTag;
using HHOOK = HookTag*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace platform {

// The key flags of WM_KEYDOWN and WM_KEYUP for a key going down or up.
LPARAM KeyFlags(int vk, bool down, bool repeat);
// Runs the calling thread's keyboard hooks; true when one swallowed the key.
// The key is the thread's current key until EndKey.
bool RunKeyboardHooks(int vk, bool down, LPARAM flags);
// A hook that posts the current key to a window says so: that window's own
// copy of the key (when it has the focus itself) is then not delivered, so
// the key reaches it once.
void KeyHandedTo(HWND hwnd);
// Whether a hook handed the current key (vk, down) to the window.
bool KeyWasHandedTo(HWND hwnd, int vk, bool down);
// The current key has been delivered.
void EndKey();
// A key from the user: key state, hooks, then the focused window (or the
// active one) gets the key message posted.
void DeliverKey(int vk, bool down);
// For tests: SetWindowsHookExA fails while set.
void SetHookInstallFails(bool fails);

}  // namespace platform
