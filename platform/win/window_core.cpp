/*
 * Keeps the window system's state on plain objects: a registry of live windows, the window
 * classes, the focus, the active window and the activation order. Every window is a WindowObject
 * that belongs to the thread that made it. SendMessage calls its procedure directly on that thread
 * and through the owner's queue from any other, while PostMessage always queues. Changes a screen
 * would show are reported to the back end (Created, Moved, StyleChanged, Activated and the rest),
 * so a real back end can mirror them. A handle stays valid until DestroyWindow removes it from the
 * registry, and its object is freed later, from a bounded graveyard or at program end.
 */
#include "platform/win/window_core.h"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

#include "platform/thread/thread.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/frame_view.h"
#include "platform/win/menu_bar.h"
#include "platform/win/menus.h"
#include "platform/win/window_backend.h"
#include "platform/sys/text.h"

namespace {

// Guards the set of live windows, the graveyard, the activation order and each window's proc
// pointer.
std::recursive_mutex g_windowsMutex;
std::set<HWND> g_windows;
// Destroyed windows are freed late, so that a procedure still running for one
// and a handle kept by mistake never meet a new window at the same address.
std::deque<HWND> g_graveyard;
// At most this many destroyed windows wait here; one more pushes out the oldest, which is then
// freed.
constexpr std::size_t kGraveyardSize = 1024;

// Frees the windows still kept when the program ends (defined after the sets,
// so it goes first).
struct WindowReaper {
    // DestroyWindow moves a handle from the live set into the graveyard, never into both, so each
    // object is deleted exactly once here.
    ~WindowReaper() {
        std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
        for (HWND w : g_graveyard) delete w;
        for (HWND w : g_windows) delete w;
        g_graveyard.clear();
        g_windows.clear();
    }
} g_windowReaper;

// Counts the windows destroyed; bumped under the lock after a handle left
// the set. A thread remembers the last handles it found valid together with
// the count then, and finds them valid again without the lock while the
// count stays.
std::atomic<std::uint64_t> g_destroyed{0};
struct ValidHandle {
    HWND hwnd = nullptr;
    std::uint64_t destroyed = 0;
};
// Eight cache slots per thread. ValidSlot picks a slot from bits 6 to 8 of the address, so two
// handles 512 bytes apart share a slot and push each other out.
thread_local ValidHandle t_valid[8];

ValidHandle& ValidSlot(HWND hwnd) { return t_valid[(reinterpret_cast<std::uintptr_t>(hwnd) >> 6) & 7]; }

// Focus and activation are process-wide, not kept per thread; null means none.
std::atomic<HWND> g_focus{nullptr};
std::atomic<HWND> g_active{nullptr};
// Top-level windows in the order they were last active, latest first, then
// those never active in the order they were made.
std::vector<HWND> g_activeOrder;
// Activations asked for by name (SetActiveWindow, SetFocus, the display),
// not by a window shown or going.
std::atomic<std::uint64_t> g_activationsAsked{0};
// Set only while ActivateByShow runs, so SetActiveWindow can tell an activation caused by showing
// from one asked for by name and count only the latter.
thread_local bool t_activatingByShow = false;

// A registered class as CreateWindowExA copies it: the procedure each new window of the class
// starts with, and the name with its case as registered.
struct WindowClass {
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    std::string name;
};
std::mutex g_classMutex;
// Upper-cased keys make lookups ignore case, so "Button" and "BUTTON" find the same entry.
std::map<std::string, WindowClass> g_classes;  // by upper-case name

// Null gives an empty string. Each byte goes through unsigned char, so bytes above 127 are not
// handed to toupper as negative values.
std::string Upper(const char* s) {
    std::string u = s ? s : "";
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Reads proc under the lock that SetWindowLongPtrA writes it under; a destroyed handle gives null.
WNDPROC CurrentProc(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
    return g_windows.count(hwnd) ? hwnd->proc : nullptr;
}

// The message loop's dispatch hook: a message for a window already destroyed, or for one with no
// procedure, is dropped and yields 0.
LRESULT DispatchToWindow(const MSG& m) {
    WNDPROC proc = CurrentProc(m.hwnd);
    if (!proc) return 0;
    return proc(m.hwnd, m.message, m.wParam, m.lParam);
}

// A namespace-scope object whose constructor installs the hook during static initialisation.
struct DispatchInstaller {
    DispatchInstaller() { platform::SetDispatchHook(&DispatchToWindow); }
} g_dispatchInstaller;

// Top-level windows join the activation order at its end, as never yet active; child windows never
// join it.
HWND Register(WindowObject* w) {
    std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
    g_windows.insert(w);
    if (!(w->style & WS_CHILD)) g_activeOrder.push_back(w);
    return w;
}

// Top-level means only that WS_CHILD is clear, so an owned popup with its parent field set still
// counts as top-level.
bool IsTopLevel(HWND hwnd) { return !(hwnd->style & WS_CHILD); }

// How far the client area lies inside the window rectangle on each side, from the style, the menu
// bar and whether the window is top-level.
RECT Insets(HWND hwnd) { return platform::FrameInsets(hwnd->style, hwnd->hasMenu, IsTopLevel(hwnd)); }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// WM_MOVE carries the client origin: on the screen for a top-level window, and for a child the
// corner of its rectangle in the parent's client area. WM_SIZE carries the client size. Both are
// packed into 16-bit halves by MAKELPARAM.
void SendSizeAndMove(HWND hwnd, bool moved, bool sized) {
    if (moved) {
        POINT origin;
        ClientToScreen(hwnd, &origin);
        if (!IsTopLevel(hwnd)) {
            origin.x = hwnd->rect.left;
            origin.y = hwnd->rect.top;
        }
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (sized) {
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
}

}  // namespace

namespace platform {

// Builds a window with only a procedure: no class, text or rectangle. It gets no back-end notice
// and no WM_CREATE, but it is registered, so IsWindow, SendMessage and PostMessage accept it.
HWND CreateBareWindow(WNDPROC proc) {
    EnsureMessageQueue();
    auto* w = new WindowObject;
    w->ownerThread = GetCurrentThreadId();
    w->proc = proc;
    return Register(w);
}

// Adds the caption first, then one kind of frame (a thick frame wins over a dialog frame, which
// wins over a plain border), then the menu, then the scroll bars. For example, WS_CAPTION |
// WS_THICKFRAME with a menu gives left 4, right 4, top 23 + 4 + 20 = 47 and bottom 4, and adding
// WS_VSCROLL makes right 21. A child gets 1 on each side only for WS_BORDER, plus any scroll bars.
RECT FrameInsets(DWORD style, bool hasMenu, bool topLevel) {
    RECT r;
    if (topLevel) {
        if ((style & WS_CAPTION) == WS_CAPTION) r.top += GetSystemMetrics(SM_CYCAPTION);
        if (style & WS_THICKFRAME) {
            r.left = r.right = GetSystemMetrics(SM_CXFRAME);
            r.top += GetSystemMetrics(SM_CYFRAME);
            r.bottom = GetSystemMetrics(SM_CYFRAME);
        } else if (style & (WS_DLGFRAME | DS_MODALFRAME)) {
            r.left = r.right = GetSystemMetrics(SM_CXDLGFRAME);
            r.top += GetSystemMetrics(SM_CYDLGFRAME);
            r.bottom = GetSystemMetrics(SM_CYDLGFRAME);
        } else if (style & WS_BORDER) {
            r.left = r.right = r.bottom = 1;
            r.top += 1;
        }
        if (hasMenu) r.top += GetSystemMetrics(SM_CYMENU);
    } else if (style & WS_BORDER) {
        r.left = r.right = r.top = r.bottom = 1;
    }
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    return r;
}

RECT ScreenRect() { return Backend().Screen(); }

// Gives an empty rectangle for a handle that is neither a live window nor the desktop; otherwise
// the back end's drawn rectangle wins over the window state's.
RECT OuterWindowRect(HWND hwnd) {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return r;
    RECT drawn{};
    return Backend().DrawnRect(hwnd, &drawn) ? drawn : r;
}

// A window never mapped fails CanBeActive, so it is never chosen for activation; the back end
// learns of the carrier through StyleChanged.
void SetTaskbarCarrier(HWND hidden, HWND carrier) {
    if (!IsWindow(hidden)) return;
    hidden->neverMapped = true;
    hidden->taskbarCarrier = carrier;
    Backend().StyleChanged(hidden);
}
RECT WorkArea() { return Backend().WorkArea(); }

// A copy taken under the lock, so a caller can walk it while windows come and go; a handle in it
// may already be destroyed when it is used.
std::vector<HWND> AllWindows() {
    std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
    return std::vector<HWND>(g_windows.begin(), g_windows.end());
}

}  // namespace platform

// Returns 0 when the name or procedure is missing, or when the name, ignoring case, is already
// registered. On success it returns the number of classes now registered, which is non-zero.
WORD RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    std::lock_guard<std::mutex> lock(g_classMutex);
    auto key = Upper(wc->lpszClassName);
    if (g_classes.count(key)) return 0;
    g_classes[key] = WindowClass{wc->lpfnWndProc, wc->hInstance, wc->lpszClassName};
    return static_cast<WORD>(g_classes.size());
}

// The instance is ignored; only the name, in any case, decides.
BOOL UnregisterClassA(const char* className, HINSTANCE) {
    std::lock_guard<std::mutex> lock(g_classMutex);
    return g_classes.erase(Upper(className)) ? TRUE : FALSE;
}

// Registers the built-in controls first, so their classes are found before any window exists. The
// name pointer handed back points into the stored entry and lasts until that class is
// unregistered.
BOOL GetClassInfoExA(HINSTANCE, const char* className, WNDCLASSEXA* wc) {
    platform::RegisterBuiltinControls();
    std::lock_guard<std::mutex> lock(g_classMutex);
    auto it = g_classes.find(Upper(className));
    if (it == g_classes.end()) return FALSE;
    if (wc) {
        wc->lpfnWndProc = it->second.proc;
        wc->hInstance = it->second.instance;
        wc->lpszClassName = it->second.name.c_str();
    }
    return TRUE;
}

// Every module name gives the same non-null handle: the address of one static.
HINSTANCE GetModuleHandleA(const char*) {
    static int module;
    return reinterpret_cast<HINSTANCE>(&module);
}

// Looks up the class, checks a child's parent, builds and registers the object, links it to its
// parent, tells the back end, then sends WM_CREATE. A -1 from WM_CREATE destroys the window and
// returns null, and so does a procedure that destroyed the window itself. Otherwise WM_MOVE and
// WM_SIZE follow, and a visible top-level window becomes active.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    platform::RegisterBuiltinControls();
    // The class is copied under the lock, so its procedure and name stay usable even if the class
    // is unregistered meanwhile.
    WindowClass cls;
    {
        std::lock_guard<std::mutex> lock(g_classMutex);
        auto it = g_classes.find(Upper(className));
        if (it == g_classes.end()) return nullptr;
        cls = it->second;
    }
    // A child needs a live parent; a top-level window's parent is its owner and may be null.
    if ((style & WS_CHILD) && !IsWindow(parent)) return nullptr;
    platform::EnsureMessageQueue();
    auto* w = new WindowObject;
    w->ownerThread = GetCurrentThreadId();
    w->proc = cls.proc;
    w->className = cls.name;
    w->kind = static_cast<int>(platform::KindOfClass(cls.name.c_str()));
    w->text = windowName ? windowName : "";
    platform::CheckCp932Text(w->text);
    w->style = style;
    w->exStyle = exStyle;
    w->parent = parent;
    w->instance = instance ? instance : GetModuleHandleA(nullptr);
    // For a child the menu argument is its control id; for a top-level window it only records that
    // a menu bar exists, which adds SM_CYMENU to the top inset.
    if (style & WS_CHILD)
        w->id = reinterpret_cast<LONG_PTR>(menu);
    else
        w->hasMenu = menu != nullptr;
    // CW_USEDEFAULT in x places the window at (100, 100) whatever y says; in width it gives
    // 640x480 whatever height says.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    w->rect = RECT{x, y, x + width, y + height};
    // Every scroll bar starts zeroed: range 0 to 0, no page, position 0.
    for (auto& bar : w->bars) bar = SCROLLINFO{};
    // Registered before WM_CREATE, so the procedure can already pass the handle to SendMessage,
    // SetWindowTextA and the other calls.
    HWND hwnd = Register(w);
    // A parent's children stay in creation order.
    if (parent && (style & WS_CHILD)) parent->children.push_back(hwnd);
    platform::Backend().Created(hwnd);

    // The procedure sees the position and size after CW_USEDEFAULT has been resolved, but the
    // class name and title as the caller passed them.
    CREATESTRUCTA cs;
    cs.lpCreateParams = param;
    cs.hInstance = w->instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without returning -1.
    if (!IsWindow(hwnd)) return nullptr;
    SendSizeAndMove(hwnd, true, true);
    if ((style & WS_VISIBLE) && IsTopLevel(hwnd)) SetActiveWindow(hwnd);
    return hwnd;
}

namespace {

// A top-level window that can take the activation: shown, not minimised
// and not on its way out (and enabled, when asked).
bool CanBeActive(HWND w, HWND going, bool enabled) {
    return w != going && IsWindow(w) && IsTopLevel(w) && !w->destroying && !w->neverMapped &&
           (w->style & WS_VISIBLE) && !w->minimized && (!enabled || !(w->style & WS_DISABLED));
}

}  // namespace

// Works on a snapshot of the activation order taken now.
HWND platform::NextActiveWindow(HWND going) { return NextActiveWindow(going, ActivationOrder()); }

std::vector<HWND> platform::ActivationOrder() {
    std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
    return g_activeOrder;
}

// The going window's owner comes first if it could take the activation while enabled. Otherwise
// windows of the going window's thread are tried in activation order, enabled ones first; in the
// second round the owner is taken even while disabled, then any visible window. For example, a
// dialog closing over its disabled main window finds nothing in the first round, so the main
// window is chosen in the second. A null going window accepts any thread.
HWND platform::NextActiveWindow(HWND going, const std::vector<HWND>& order) {
    if (going && CanBeActive(going->parent, going, true)) return going->parent;
    // A window disabled while the going one ran is enabled again when it
    // ends: it is the one to take the activation then.
    for (bool enabled : {true, false}) {
        if (!enabled && going && CanBeActive(going->parent, going, false)) return going->parent;
        for (HWND w : order)
            if (CanBeActive(w, going, enabled) && (!going || w->ownerThread == going->ownerThread)) return w;
    }
    return nullptr;
}

namespace {

// Activates a window as a window shown or the window system's own choice,
// not asked for by name.
void ActivateByShow(HWND hwnd) {
    // Saves and restores the flag rather than clearing it, so it stays set through nested calls
    // until the outermost one returns.
    const bool before = t_activatingByShow;
    t_activatingByShow = true;
    SetActiveWindow(hwnd);
    t_activatingByShow = before;
}

}  // namespace

// The fast path holds when this handle's slot still names it and no window has been destroyed
// since the slot was filled, so the handle cannot have left the set. Otherwise the set is checked
// under the lock and the slot is refilled. The desktop handle is never in the set, so it fails
// here.
BOOL IsWindow(HWND hwnd) {
    if (!hwnd) return FALSE;
    ValidHandle& slot = ValidSlot(hwnd);
    if (slot.hwnd == hwnd && slot.destroyed == g_destroyed.load(std::memory_order_acquire)) return TRUE;
    std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
    if (!g_windows.count(hwnd)) return FALSE;
    slot.hwnd = hwnd;
    slot.destroyed = g_destroyed.load(std::memory_order_relaxed);
    return TRUE;
}

// Marks the window, then drops the focus, passes the activation on and sends WM_DESTROY. It then
// destroys the children and after them the owned top-level windows, may hand the activation back,
// tells the back end and releases the menus. Only then does it unlink the window, so the handle
// stays valid for every message sent while it goes. A second call on the same window returns TRUE
// at once.
BOOL DestroyWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    if (hwnd->destroying) return TRUE;
    hwnd->destroying = true;
    if (IsChild(hwnd, g_focus.load()) || g_focus.load() == hwnd) g_focus = nullptr;
    // The active window going: the window it returns to is active again once
    // it is gone, whatever windows its going showed meanwhile (its owner's
    // palettes brought back), unless a window was activated by name then.
    const bool handBack = g_active.load() == hwnd && IsTopLevel(hwnd);
    // Activations by name during the teardown raise this count, and any such rise cancels the
    // hand-back below.
    const std::uint64_t askedBefore = g_activationsAsked.load();
    // Snapshot taken before the activation below moves another window to the front, so the
    // hand-back can still find the window that was active before this one.
    const std::vector<HWND> orderBefore = handBack ? platform::ActivationOrder() : std::vector<HWND>{};
    if (g_active.load() == hwnd) {
        g_active = nullptr;
        // g_active is cleared first, so the dying window gets no deactivating WM_ACTIVATE. With no
        // candidate, SetActiveWindow(nullptr) returns at once and nothing is active.
        if (IsTopLevel(hwnd)) ActivateByShow(platform::NextActiveWindow(hwnd));
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Copied because each child's DestroyWindow removes that child from this list.
    auto children = hwnd->children;
    for (HWND child : children) DestroyWindow(child);
    // Windows it owns go with it.
    std::vector<HWND> owned;
    {
        std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
        // Collected first, because destroying them erases entries from the set that would be under
        // iteration.
        for (HWND w : g_windows)
            if (w->parent == hwnd && IsTopLevel(w)) owned.push_back(w);
    }
    for (HWND w : owned) DestroyWindow(w);
    if (handBack && g_activationsAsked.load() == askedBefore) {
        HWND next = platform::NextActiveWindow(hwnd, orderBefore);
        // Skipped when the window chosen earlier is still the active one, so it gets no second
        // WM_ACTIVATE.
        if (next && next != g_active.load()) ActivateByShow(next);
    }
    platform::Backend().Destroying(hwnd);
    platform::ForgetFrames(hwnd);
    platform::ReleaseSystemMenu(hwnd);
    // The menu bar still set goes with the window, its sub-menus with it.
    if (HMENU bar = GetMenu(hwnd)) {
        SetMenu(hwnd, nullptr);
        DestroyMenu(bar);
    }
    std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
    // A parent that has already left the set is not touched.
    if (hwnd->parent && g_windows.count(hwnd->parent)) {
        auto& siblings = hwnd->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    if (g_windows.erase(hwnd)) {
        // The count rises only after the handle has left the set, and under the lock, so no
        // thread's cached IsWindow slot can vouch for it afterwards.
        g_destroyed.fetch_add(1, std::memory_order_acq_rel);
        // What was posted to it is never delivered.
        platform::DropPosted(hwnd->ownerThread, hwnd);
        std::erase(g_activeOrder, hwnd);
        g_graveyard.push_back(hwnd);
        // The oldest handle is freed once more than 1024 are waiting, so an address is reused only
        // after at least 1024 further destructions.
        if (g_graveyard.size() > kGraveyardSize) {
            delete g_graveyard.front();
            g_graveyard.pop_front();
        }
    }
    return TRUE;
}

// A null window posts a thread message to the calling thread. Otherwise the message is queued on
// the window's owner thread; a destroyed window, or a failed PostToThread, gives FALSE.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), msg, wParam, lParam);
    DWORD owner;
    {
        std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
        if (!g_windows.count(hwnd)) return FALSE;
        owner = hwnd->ownerThread;
    }
    return platform::PostToThread(owner, hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

// From another thread the call runs on the owner through SendToThread, and the procedure is looked
// up again there, since the window may have been destroyed or given a new procedure while the call
// waited; in that case the result is 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return 0;
    // On the owner thread the procedure is called at once; only that thread
    // changes it.
    const DWORD owner = hwnd->ownerThread;
    if (owner == GetCurrentThreadId()) {
        WNDPROC proc = hwnd->proc;
        return proc ? proc(hwnd, msg, wParam, lParam) : 0;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
        if (!g_windows.count(hwnd) || !hwnd->proc) return 0;
    }
    return platform::SendToThread(owner, [=]() -> LRESULT {
        WNDPROC proc = CurrentProc(hwnd);
        return proc ? proc(hwnd, msg, wParam, lParam) : 0;
    });
}

// No IsWindow check: any handle is passed on to proc; a null proc gives 0.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Handles the messages whose effect lies in the window state; every other message returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return 0;
    switch (msg) {
        case WM_SETTEXT:
            // A null text sets it empty.
            hwnd->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            platform::CheckCp932Text(hwnd->text);
            platform::Backend().TextChanged(hwnd);
            return TRUE;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            // wParam is the buffer size including the terminator: text "Hello" with wParam 4
            // copies "Hel" and returns 3. With wParam 0 nothing is written.
            if (!buffer || wParam == 0) return 0;
            std::size_t n = std::min<std::size_t>(hwnd->text.size(), wParam - 1);
            std::memcpy(buffer, hwnd->text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(hwnd->text.size());
        case WM_CLOSE:
            // Destroys the window outright; a procedure that wants to ask first must handle
            // WM_CLOSE itself.
            DestroyWindow(hwnd);
            return 0;
        case WM_SETREDRAW:
            hwnd->control.redraw = wParam != 0;
            return 0;
        case WM_SETFONT:
            hwnd->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(hwnd->font);
        case WM_SYSCOMMAND:
            // The low four bits of the command are masked off before the comparison.
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
                case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
                case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
                default: break;
            }
            return 0;
        case WM_MOUSEWHEEL:
            // A child passes the wheel on to its parent.
            if ((hwnd->style & WS_CHILD) && IsWindow(hwnd->parent))
                return SendMessage(hwnd->parent, msg, wParam, lParam);
            return 0;
        default:
            return 0;
    }
}

// The process id is always 1; a dead window gives thread 0.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (processId) *processId = 1;
    if (!IsWindow(hwnd)) return 0;
    return hwnd->ownerThread;
}

// The dialog fields read 0 on a window that is not a dialog, and an unknown index reads 0.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    if (!IsWindow(hwnd)) return 0;
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(CurrentProc(hwnd));
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(hwnd->instance);
        case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(hwnd->parent);
        case GWLP_ID: return hwnd->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(hwnd->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(hwnd->exStyle);
        case GWLP_USERDATA: return reinterpret_cast<LONG_PTR>(hwnd->userData);
        case DWLP_MSGRESULT: return hwnd->isDialog ? hwnd->dlgMsgResult : 0;
        case DWLP_DLGPROC: return hwnd->isDialog ? reinterpret_cast<LONG_PTR>(hwnd->dlgProc) : 0;
        case DWLP_USER: return hwnd->isDialog ? hwnd->dlgUser : 0;
        default: return 0;
    }
}

// The old value is read through GetWindowLongPtrA, so a dialog field set on a non-dialog window
// returns 0 but is still stored. Of all the fields, only a style change is reported to the back
// end.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    if (!IsWindow(hwnd)) return 0;
    LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC: {
            std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
            hwnd->proc = reinterpret_cast<WNDPROC>(value);
            break;
        }
        case GWLP_HINSTANCE: hwnd->instance = reinterpret_cast<HINSTANCE>(value); break;
        case GWLP_HWNDPARENT: hwnd->parent = reinterpret_cast<HWND>(value); break;
        case GWLP_ID: hwnd->id = value; break;
        case GWL_STYLE:
            hwnd->style = static_cast<DWORD>(value);
            platform::Backend().StyleChanged(hwnd);
            break;
        case GWL_EXSTYLE: hwnd->exStyle = static_cast<DWORD>(value); break;
        case GWLP_USERDATA: hwnd->userData = reinterpret_cast<void*>(value); break;
        case DWLP_MSGRESULT: hwnd->dlgMsgResult = value; break;
        case DWLP_DLGPROC: hwnd->dlgProc = reinterpret_cast<DLGPROC>(value); break;
        case DWLP_USER: hwnd->dlgUser = value; break;
        default: return 0;
    }
    return previous;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }

// Style values are widened through DWORD, so a style with its top bit set does not sign-extend
// into a 64-bit LONG_PTR.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

// Setting a name again replaces its value.
BOOL SetPropA(HWND hwnd, const char* name, void* data) {
    if (!IsWindow(hwnd) || !name) return FALSE;
    hwnd->props[name] = data;
    return TRUE;
}

void* GetPropA(HWND hwnd, const char* name) {
    if (!IsWindow(hwnd) || !name) return nullptr;
    auto it = hwnd->props.find(name);
    return it == hwnd->props.end() ? nullptr : it->second;
}

// Returns the removed value, or null when the name was absent, so a stored null and a missing name
// give the same result.
void* RemovePropA(HWND hwnd, const char* name) {
    if (!IsWindow(hwnd) || !name) return nullptr;
    auto it = hwnd->props.find(name);
    if (it == hwnd->props.end()) return nullptr;
    void* data = it->second;
    hwnd->props.erase(it);
    return data;
}

// Goes through WM_SETTEXT, so the window's procedure can act on it; the result is whatever the
// procedure returns, as a BOOL.
BOOL SetWindowTextA(HWND hwnd, const char* text) {
    if (!IsWindow(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// The buffer is emptied before any check, so a caller that ignores a failure reads an empty
// string.
int GetWindowTextA(HWND hwnd, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    if (!IsWindow(hwnd) || !buffer || size <= 0) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// The insert-after window is ignored. A move keeps the size, a resize keeps the top-left corner
// and negative sizes become 0. For example, {10, 10, 110, 60} with SetWindowPos(h, 0, 50, 20, 0,
// 0, SWP_NOSIZE) becomes {50, 20, 150, 70}: moved but not sized, so only WM_MOVE is sent. The back
// end hears of it before any change of visibility and before WM_MOVE and WM_SIZE.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(hwnd)) return FALSE;
    RECT r = hwnd->rect;
    if (!(flags & SWP_NOMOVE)) {
        r.right = x + Width(r);
        r.bottom = y + Height(r);
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    bool moved = r.left != hwnd->rect.left || r.top != hwnd->rect.top;
    bool sized = Width(r) != Width(hwnd->rect) || Height(r) != Height(hwnd->rect);
    hwnd->rect = r;
    if (moved || sized || (flags & SWP_FRAMECHANGED)) platform::Backend().Moved(hwnd);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    SendSizeAndMove(hwnd, moved, sized || (flags & SWP_FRAMECHANGED));
    return TRUE;
}

// The repaint flag is ignored.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

// A child's rectangle is stored relative to its parent's client area and turned into screen
// coordinates here through the parent's client origin.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return FALSE;
    if (hwnd == GetDesktopWindow()) {
        *rect = platform::ScreenRect();
        return TRUE;
    }
    if (!IsWindow(hwnd)) return FALSE;
    *rect = hwnd->rect;
    if (!IsTopLevel(hwnd) && IsWindow(hwnd->parent)) {
        POINT origin;
        ClientToScreen(hwnd->parent, &origin);
        rect->left += origin.x;
        rect->right += origin.x;
        rect->top += origin.y;
        rect->bottom += origin.y;
    }
    return TRUE;
}

// The client rectangle starts at 0,0 and is the window size less the insets, never below 0. For
// example, a 300x200 window with a caption and a thick frame and no menu gives 292x169.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return FALSE;
    if (hwnd == GetDesktopWindow()) {
        RECT s = platform::ScreenRect();
        *rect = RECT{0, 0, Width(s), Height(s)};
        return TRUE;
    }
    // No window: the rectangle is left as it was, as GetWindowRect leaves it.
    if (!IsWindow(hwnd)) return FALSE;
    *rect = RECT{};
    RECT in = Insets(hwnd);
    rect->right = std::max(0, static_cast<int>(Width(hwnd->rect) - in.left - in.right));
    rect->bottom = std::max(0, static_cast<int>(Height(hwnd->rect) - in.top - in.bottom));
    return TRUE;
}

// The origin comes from the back end when it knows where the client area is drawn, and otherwise
// from the window rectangle plus the insets. The point is shifted, not replaced, so a zero POINT
// yields the origin itself, which SendSizeAndMove and GetWindowRect rely on.
BOOL ClientToScreen(HWND hwnd, POINT* point) {
    if (!point || !IsWindow(hwnd)) return FALSE;
    POINT origin;
    if (!platform::Backend().ClientOrigin(hwnd, &origin)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        RECT in = Insets(hwnd);
        origin = POINT{r.left + in.left, r.top + in.top};
    }
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

// Subtracts the same origin that ClientToScreen adds.
BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!point || !IsWindow(hwnd)) return FALSE;
    POINT origin;
    ClientToScreen(hwnd, &origin);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Treats the style as top-level every time, growing a client rectangle into the window rectangle
// by the insets.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (!rect) return FALSE;
    RECT in = platform::FrameInsets(style, menu != 0, true);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

// A static object that is never registered: IsWindow rejects it, and only GetWindowRect and
// GetClientRect, which test for it first, give it the screen's size.
HWND GetDesktopWindow() {
    static WindowObject desktop;
    return &desktop;
}

// Minimising commands set minimized, SW_RESTORE and SW_SHOWNORMAL clear it, and other commands
// leave it as it is; any command but SW_HIDE makes the window visible. Changes go out as
// StyleChanged, then WM_SHOWWINDOW, then WM_SIZE when the minimised state changed. The result is
// whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmd) {
    if (!IsWindow(hwnd)) return FALSE;
    bool wasVisible = (hwnd->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    bool wasMinimized = hwnd->minimized;
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE)
        hwnd->minimized = true;
    else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)
        hwnd->minimized = false;
    if (show)
        hwnd->style |= WS_VISIBLE;
    else
        hwnd->style &= ~WS_VISIBLE;
    if (show != wasVisible || hwnd->minimized != wasMinimized) platform::Backend().StyleChanged(hwnd);
    if (show != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (hwnd->minimized != wasMinimized && IsWindow(hwnd)) {
        RECT client;
        GetClientRect(hwnd, &client);
        // A minimised window reports SIZE_MINIMIZED with a zero size; a restored one reports its
        // client size.
        SendMessage(hwnd, WM_SIZE, hwnd->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                    hwnd->minimized ? 0 : MAKELPARAM(client.right, client.bottom));
    }
    // Any of the messages above may have destroyed the window.
    if (!IsWindow(hwnd)) return wasVisible ? TRUE : FALSE;
    // Showing never activates a minimised window.
    if (hwnd->minimized) cmd = SW_SHOWNA;
    // Hiding the active window passes the activation to its owner only when it has a live one;
    // otherwise the hidden window stays active.
    if (IsTopLevel(hwnd)) {
        // A disabled window is shown without activation.
        if (show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !(hwnd->style & WS_DISABLED))
            ActivateByShow(hwnd);
        else if (!show && g_active.load() == hwnd && IsWindow(hwnd->parent))
            SetActiveWindow(hwnd->parent);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) { return IsWindow(hwnd) && hwnd->minimized ? TRUE : FALSE; }

// Visible only when the window and each ancestor up to its top-level window carry WS_VISIBLE; a
// chain that ends at a destroyed parent is not visible.
BOOL IsWindowVisible(HWND hwnd) {
    for (HWND w = hwnd; IsWindow(w); w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (IsTopLevel(w)) return TRUE;
    }
    return FALSE;
}

// Returns whether the window was disabled before. wasDisabled equal to enable means the state
// really flipped, and only then do the back end and WM_ENABLE hear of it.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    if (!IsWindow(hwnd)) return FALSE;
    bool wasDisabled = (hwnd->style & WS_DISABLED) != 0;
    if (enable)
        hwnd->style &= ~WS_DISABLED;
    else
        hwnd->style |= WS_DISABLED;
    if (wasDisabled == (enable != 0)) {
        platform::Backend().StyleChanged(hwnd);
        SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) { return IsWindow(hwnd) && !(hwnd->style & WS_DISABLED) ? TRUE : FALSE; }

// Walks up to the top-level window and refuses the focus if any window on the way is disabled or
// minimised. It activates that top-level window if needed, then sends WM_KILLFOCUS to the old
// window and WM_SETFOCUS to the new one. A null hwnd clears the focus. The result is the window
// focused on entry, if it is still alive.
HWND SetFocus(HWND hwnd) {
    const HWND before = g_focus.load();
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    if (hwnd) {
        // A window that takes no input, or lies in a minimised top-level
        // window, cannot take the focus.
        HWND top = hwnd;
        for (;; top = top->parent) {
            if ((top->style & WS_DISABLED) || top->minimized) return nullptr;
            if (IsTopLevel(top) || !IsWindow(top->parent)) break;
        }
        // The focus comes with the activation of its top-level window.
        if (g_active.load() != top) {
            SetActiveWindow(top);
            // The activation may run code that destroys the window; nothing changes then.
            if (!IsWindow(hwnd)) return IsWindow(before) ? before : nullptr;
        }
    }
    HWND old = g_focus.load();
    if (old == hwnd) return IsWindow(before) ? before : nullptr;
    g_focus = hwnd;
    if (IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // A WM_KILLFOCUS handler may have moved the focus elsewhere; the new window then gets no
    // WM_SETFOCUS.
    if (hwnd && g_focus.load() == hwnd) {
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        platform::Backend().FocusChanged(hwnd);
    }
    return IsWindow(before) ? before : nullptr;
}

// A focus left on a destroyed window reads as none.
HWND GetFocus() {
    HWND f = g_focus.load();
    return IsWindow(f) ? f : nullptr;
}

HWND GetActiveWindow() {
    HWND a = g_active.load();
    return IsWindow(a) ? a : nullptr;
}

namespace {

// Tells every top-level window of the thread that owns `of` that the program
// turned active or inactive, hidden ones too: a main window that waits for
// the program to be active learns it while its own dialog is the active one.
void SendActivateApp(HWND of, BOOL active) {
    const DWORD thread = of->ownerThread;
    std::vector<HWND> targets;
    for (HWND w : platform::AllWindows())
        if (w->ownerThread == thread && IsTopLevel(w) && !w->destroying) targets.push_back(w);
    // The window that changes goes first.
    std::stable_partition(targets.begin(), targets.end(), [of](HWND w) { return w == of; });
    for (HWND w : targets)
        if (IsWindow(w)) SendMessage(w, WM_ACTIVATEAPP, active, 0);
}

}  // namespace

// Moves the window to the front of the activation order. It sends WM_ACTIVATE with wParam 0 to the
// old window and 1 to the new one, each naming the other in lParam, and WM_ACTIVATEAPP when
// activation starts from none or ends at none. For example, with nothing active, activating A
// sends A WM_ACTIVATEAPP TRUE and then WM_ACTIVATE 1; activating B next sends A WM_ACTIVATE 0 and
// B WM_ACTIVATE 1, with no WM_ACTIVATEAPP.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = g_active.load();
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    if (old == hwnd) {
        // Already ours: the back end still brings it forward (a window that
        // became active while hidden is shown later).
        if (hwnd) platform::Backend().Activated(hwnd);
        return old;
    }
    g_active = hwnd;
    // Counted before any message goes out, so a request made by a handler of these messages counts
    // too.
    if (!t_activatingByShow) ++g_activationsAsked;
    if (hwnd) {
        std::lock_guard<std::recursive_mutex> lock(g_windowsMutex);
        std::erase(g_activeOrder, hwnd);
        g_activeOrder.insert(g_activeOrder.begin(), hwnd);
    }
    const bool wasActive = IsWindow(old);
    if (wasActive) SendMessage(old, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(hwnd));
    // The program as a whole turns active or inactive when the active
    // window comes from none or goes to none.
    if (wasActive && !hwnd) SendActivateApp(old, FALSE);
    if (hwnd) {
        if (!wasActive) SendActivateApp(hwnd, TRUE);
        SendMessage(hwnd, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(old));
        platform::Backend().Activated(hwnd);
    }
    return IsWindow(old) ? old : nullptr;
}

// A top-level window's owner is returned as its parent here.
HWND GetParent(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    return IsWindow(hwnd->parent) ? hwnd->parent : nullptr;
}

// Walks up through child windows only, so an owned top-level window is not a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
    if (!IsWindow(parent) || !IsWindow(hwnd)) return FALSE;
    for (HWND w = hwnd; IsWindow(w) && !IsTopLevel(w); w = w->parent)
        if (w->parent == parent) return TRUE;
    return FALSE;
}

// Sends WM_PAINT at once, whether or not anything was invalidated.
BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// The rectangle and the erase flag are ignored; only the window is passed to the back end.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    if (!IsWindow(hwnd)) return FALSE;
    platform::Backend().Invalidated(hwnd);
    return TRUE;
}

// No device context exists: the handle is null, and the paint rectangle is the whole client area.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (paint) {
        *paint = PAINTSTRUCT{};
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return nullptr;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

// Fixed frame sizes that FrameInsets builds on; only the screen sizes follow the back end.
// SM_CYFULLSCREEN is the work-area height less a caption, which is 1040 - 23 = 1017 on the default
// headless screen. An unknown index gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: {
            RECT s = platform::ScreenRect();
            return Width(s);
        }
        case SM_CYSCREEN: {
            RECT s = platform::ScreenRect();
            return Height(s);
        }
        case SM_CXFULLSCREEN: {
            RECT s = platform::WorkArea();
            return Width(s);
        }
        case SM_CYFULLSCREEN: {
            RECT s = platform::WorkArea();
            return Height(s) - GetSystemMetrics(SM_CYCAPTION);
        }
        case SM_CXVSCROLL: return 17;
        case SM_CYHSCROLL: return 17;
        case SM_CYCAPTION: return 23;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CYMENU: return 20;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        default: return 0;
    }
}

// Answers only the work area and the icon-title font; every other action fails.
BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
    if (action == SPI_GETWORKAREA && data) {
        *static_cast<RECT*>(data) = platform::WorkArea();
        return TRUE;
    }
    if (action == SPI_GETICONTITLELOGFONT && data) {
        // A fixed description, whatever the toolkit's fonts, so that what was
        // measured against it stays valid between runs.
        LOGFONTA font;
        font.lfHeight = -12;
        font.lfWidth = 0;
        font.lfWeight = 400;
        font.lfCharSet = 128;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "IPAGothic");
        *static_cast<LOGFONTA*>(data) = font;
        return TRUE;
    }
    return FALSE;
}

namespace {

// Bars are indexed SB_HORZ to SB_CTL; any other index, or a dead window, gives null.
SCROLLINFO* BarOf(HWND hwnd, int bar) {
    if (!IsWindow(hwnd) || bar < SB_HORZ || bar > SB_CTL) return nullptr;
    return &hwnd->bars[bar];
}

// The last position that still shows a full page: range 0..99 with page 10 gives 90, and with no
// page it is nMax.
int MaxPos(const SCROLLINFO& si) {
    int page = si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0;
    return std::max(si.nMin, si.nMax - page);
}

}  // namespace

// Sets the range first, then the page (cut to the range's span), then the position. The position
// is then clamped against the new range and page even when only the range changed. For example,
// range 0..99 with page 10 and position 95 asked for stores 90. The result is the position stored.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
    SCROLLINFO* si = BarOf(hwnd, bar);
    if (!si || !info) return 0;
    if (info->fMask & SIF_RANGE) {
        si->nMin = info->nMin;
        si->nMax = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
        unsigned span = static_cast<unsigned>(si->nMax - si->nMin + 1);
        si->nPage = std::min(info->nPage, span);
    }
    if (info->fMask & SIF_POS) si->nPos = info->nPos;
    si->nPos = std::clamp(si->nPos, si->nMin, MaxPos(*si));
    platform::Backend().ControlChanged(hwnd);
    return si->nPos;
}

// Fills only the fields named in fMask; nTrackPos is read as it is stored in the bar.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    SCROLLINFO* si = BarOf(hwnd, bar);
    if (!si || !info) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = si->nMin;
        info->nMax = si->nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = si->nPage;
    if (info->fMask & SIF_POS) info->nPos = si->nPos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = si->nTrackPos;
    return TRUE;
}

// Returns the position from before the call, whereas SetScrollInfo returns the position after
// clamping.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    SCROLLINFO* si = BarOf(hwnd, bar);
    if (!si) return 0;
    int previous = si->nPos;
    SCROLLINFO in;
    in.fMask = SIF_POS;
    in.nPos = pos;
    SetScrollInfo(hwnd, bar, &in, redraw);
    return previous;
}

// A bad bar or window gives 0, the same as position 0.
int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO* si = BarOf(hwnd, bar);
    return si ? si->nPos : 0;
}
