/*
 * Keeps per-thread keyboard hook chains, newest first, and routes a user key through them before
 * it reaches a window. DeliverKey updates the key state, builds the flags and runs the current
 * thread's chain. Unless a hook swallows the key, it then tries Alt+F4, the input method and
 * dialog keys before posting the message. A hook that posts the key itself records the window with
 * KeyHandedTo. That record is held thread-locally until EndKey, and it keeps the window from
 * getting a second copy.
 */
#include "platform/win/keyboard_hook.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/ime.h"
#include "platform/win/menus.h"

struct HookTag {
    HOOKPROC proc = nullptr;
    DWORD thread = 0;
};

namespace {

std::mutex g_mutex;
// Per thread, the newest hook first.
std::map<DWORD, std::vector<HHOOK>> g_chains;
std::atomic<bool> g_installFails{false};

// The key the thread's hooks last saw, and the windows they handed it to.
struct CurrentKey {
    bool open = false;
    int vk = 0;
    bool down = false;
    std::vector<HWND> handedTo;
};
// Thread-local, so keys delivered on different threads never mix their handed-to lists.
thread_local CurrentKey t_key;

std::vector<HHOOK> Chain(DWORD thread) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_chains.find(thread);
    // Returns a copy, so hooks may unhook while the chain is walked.
    return it == g_chains.end() ? std::vector<HHOOK>{} : it->second;
}

bool StillHooked(HHOOK hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_chains.find(hook->thread);
    return it != g_chains.end() && std::find(it->second.begin(), it->second.end(), hook) != it->second.end();
}

}  // namespace

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    if (kind != WH_KEYBOARD || !proc || g_installFails.load()) return nullptr;
    // A thread id of 0 means the calling thread.
    auto* hook = new HookTag{proc, threadId ? threadId : GetCurrentThreadId()};
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& chain = g_chains[hook->thread];
    // Inserting at the front makes the newest hook run first.
    chain.insert(chain.begin(), hook);
    return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    if (!hook) return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_chains.find(hook->thread);
        if (it == g_chains.end()) return FALSE;
        auto& chain = it->second;
        auto pos = std::find(chain.begin(), chain.end(), hook);
        if (pos == chain.end()) return FALSE;
        chain.erase(pos);
    }
    delete hook;
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    auto chain = Chain(GetCurrentThreadId());
    auto pos = std::find(chain.begin(), chain.end(), hook);
    // The hook passed must be in the calling thread's chain; past the last hook, the result is 0.
    if (pos == chain.end() || ++pos == chain.end()) return 0;
    return (*pos)->proc(code, wParam, lParam);
}

namespace platform {

LPARAM KeyFlags(int vk, bool down, bool repeat) {
    // Repeat count 1, a scan code of our own, previous state and transition.
    auto flags = static_cast<std::uint32_t>(1) | (static_cast<std::uint32_t>(vk & 0xFF) << 16);
    // Bit 30 is the previous state and bit 31 the transition. For vk 0x41 going up, the flags are
    // 0xC0410001.
    if (repeat || !down) flags |= 1u << 30;
    if (!down) flags |= 1u << 31;
    return static_cast<LPARAM>(static_cast<std::int32_t>(flags));
}

bool RunKeyboardHooks(int vk, bool down, LPARAM flags) {
    t_key.open = true;
    t_key.vk = vk;
    t_key.down = down;
    t_key.handedTo.clear();
    auto chain = Chain(GetCurrentThreadId());
    if (chain.empty()) return false;
    HHOOK first = chain.front();
    if (!StillHooked(first)) return false;
    return first->proc(HC_ACTION, static_cast<WPARAM>(vk), flags) != 0;
}

void KeyHandedTo(HWND hwnd) {
    if (t_key.open) t_key.handedTo.push_back(hwnd);
}

bool KeyWasHandedTo(HWND hwnd, int vk, bool down) {
    return t_key.open && t_key.vk == vk && t_key.down == down &&
           std::find(t_key.handedTo.begin(), t_key.handedTo.end(), hwnd) != t_key.handedTo.end();
}

void EndKey() {
    t_key.open = false;
    t_key.handedTo.clear();
}

void DeliverKey(int vk, bool down) {
    // A down key that is already held counts as a repeat.
    bool repeat = down && IsKeyDown(vk);
    SetKeyDown(vk, down);
    LPARAM flags = KeyFlags(vk, down, repeat);
    const bool swallowed = RunKeyboardHooks(vk, down, flags);
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    // Read before EndKey, which clears the record.
    const bool handed = target && KeyWasHandedTo(target, vk, down);
    EndKey();
    if (swallowed || !target) return;
    // Alt+F4 is the window system's close of the window (no window manager
    // takes it here).
    if (down && vk == VK_F4 && IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL) && CloseByAltF4(target)) return;
    // While a composition is open the input method takes the key.
    char text = 0;
    // A one-byte probe is enough: any composition byte marks the key as the input method's, and
    // the message then carries VK_PROCESSKEY instead of the key. A null context reads as 0,
    // meaning no composition.
    const bool composing =
        down && ImmGetCompositionStringA(ImmGetContext(target), GCS_COMPSTR, &text, 1) > 0;
    // A dialog that has the focus itself takes its own keys (Escape, Enter,
    // Tab), as its window on the display does.
    if (down && !composing && target->isDialog && HandleDialogKey(target, vk)) return;
    if (handed) return;
    PostMessage(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(composing ? VK_PROCESSKEY : vk), flags);
}

void SetHookInstallFails(bool fails) { g_installFails = fails; }

}  // namespace platform
