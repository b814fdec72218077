/*
 * Installs one WH_KEYBOARD hook for the calling thread, and HookProc reads each key event of the
 * active window. cHook::KeyboardHook tags a window with its object under a window property, and
 * HookProc looks that property up on the active window for every event. HookCtrlHeld is shared
 * between the presses and releases of Ctrl, so a modeless dialog gets no posted keys while Ctrl is
 * down. UnhookKeyboard removes the hook and nulls the handle, so the next KeyboardHook installs it
 * again.
 */
#include "engine/window/hook.h"

#include "engine/core/log.h"
#include "platform/thread/thread.h"
#include "platform/win/ime.h"

HHOOK KeyboardHookHandle = nullptr;
int HookCtrlHeld = 0;

namespace {

constexpr const char* kHookProp = "cHook";

// 1 when the window's input method has a composition open; a context that
// cannot be had counts as none.
bool Composing(HWND hwnd) {
    HIMC context = ImmGetContext(hwnd);
    if (!context) {
        DebugErrBoxF("Err ImmGetContext");
        return false;
    }
    bool open = ImmGetCompositionStringA(context, GCS_COMPSTR, nullptr, 0) > 0;
    ImmReleaseContext(hwnd, context);
    return open;
}

// Posts the key to the hooked window, which then takes no second copy of it
// as the focus window.
void Hand(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PostMessage(hwnd, msg, wParam, lParam);
    platform::KeyHandedTo(hwnd);
}

LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam) {
    // Negative codes must be passed on untouched, and HC_NOREMOVE events are messages still left
    // in the queue, so posting them here would hand the same key over twice.
    if (code < 0 || code == HC_NOREMOVE) return CallNextHookEx(KeyboardHookHandle, code, wParam, lParam);
    HWND active = GetActiveWindow();
    auto* hook = static_cast<cHook*>(GetPropA(active, kHookProp));
    int vk = static_cast<int>(wParam);
    // Bit 31 of lParam is the transition state, set when the key is released.
    bool release = (static_cast<std::uint32_t>(lParam) & 0x80000000u) != 0;
    if (!hook) {
        // Returning 1 without calling on swallows Escape for windows with no hook object, except
        // while a composition is open, where Escape belongs to the input method.
        if (!Composing(active) && vk == VK_ESCAPE) return 1;
    } else if (active == hook->hWnd) {
        if (release) {
            if (vk == VK_CONTROL) HookCtrlHeld = 0;
            if (!(hook->modeless && HookCtrlHeld)) Hand(hook->hWnd, WM_KEYUP, wParam, lParam);
        } else {
            bool composing = Composing(hook->hWnd);
            // Return during a composition confirms it and Tab moves the focus, so both reach only
            // the focus window and nothing is posted.
            if ((vk == VK_RETURN && composing) || vk == VK_TAB)
                return CallNextHookEx(KeyboardHookHandle, code, wParam, lParam);
            // Forward keys are posted as WM_FORWARDKEY and still passed on, so the focused control
            // gets them as well.
            if (IsForwardKey(vk) && !composing) {
                Hand(hook->hWnd, WM_FORWARDKEY, wParam, lParam);
                return CallNextHookEx(KeyboardHookHandle, code, wParam, lParam);
            }
            if (vk == VK_CONTROL) HookCtrlHeld = 1;
            if (!(hook->modeless && HookCtrlHeld)) Hand(hook->hWnd, WM_KEYDOWN, wParam, lParam);
        }
    }
    return CallNextHookEx(KeyboardHookHandle, code, wParam, lParam);
}

}  // namespace

int cHook::KeyboardHook(HWND window, int modelessFlag) {
    hWnd = window;
    modeless = modelessFlag;
    // The property must be in place before any key arrives, because HookProc finds this object
    // only through it; a hook that is already installed is kept and serves this window too.
    SetPropA(window, kHookProp, this);
    if (!KeyboardHookHandle)
        KeyboardHookHandle = SetWindowsHookExA(WH_KEYBOARD, &HookProc, nullptr, GetCurrentThreadId());
    return KeyboardHookHandle ? 1 : 0;
}

void UnhookKeyboard() {
    if (KeyboardHookHandle) UnhookWindowsHookEx(KeyboardHookHandle);
    // The handle is nulled even when it was already null, so the next KeyboardHook installs a
    // fresh hook.
    KeyboardHookHandle = nullptr;
}

int IsForwardKey(int vk) {
    switch (vk) {
        case VK_SPACE:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_DELETE:
            return 1;
        default:
            return vk >= VK_F1 && vk <= VK_F8 ? 1 : 0;
    }
}
