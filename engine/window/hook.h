// The keyboard hook of dialogs: while a hooked dialog is the active window
// its keys are also posted to it (forward keys as WM_FORWARDKEY), and Escape
// is kept from windows that have no hook object.
#pragma once

#include "platform/win/keyboard_hook.h"

// Posted by the hook for the keys that the focused control also takes; the
// dialog turns it back into WM_KEYDOWN.
constexpr UINT WM_FORWARDKEY = 2024;

class cHook {
public:
    virtual ~cHook() = default;
    // Marks the window with this object and installs the thread's hook unless
    // one is in place; 1 when a hook is in place, 0 when it cannot be installed.
    int KeyboardHook(HWND window, int modeless);

    HWND hWnd = nullptr;
    int modeless = 0;
};

// The hook's handle (null while none is installed) and the Ctrl-held flag.
extern HHOOK KeyboardHookHandle;
extern int HookCtrlHeld;

void UnhookKeyboard();
int IsForwardKey(int vk);
