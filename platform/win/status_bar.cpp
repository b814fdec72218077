/*
 * Keeps each status bar's texts in a table keyed by its window handle and guarded by one mutex,
 * and answers the status bar messages from that table. WM_CREATE makes the entry from the creation
 * text and places the bar along the bottom of its parent; the set-text messages write part 0 or
 * the simple text and then tell the back end that the control changed; WM_DESTROY drops the entry.
 * StatusBarText reads whichever text the bar's mode shows, and the back end is told of a change
 * only after the lock is released.
 */
#include "platform/win/status_bar.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/window_backend.h"
#include "platform/sys/text.h"

namespace platform {
namespace {

// One bar's texts. parts starts with one empty entry and nothing here adds more, so only part 0
// and SB_SIMPLEID name a text.
struct StatusState {
    bool simple = false;
    std::string simpleText;
    std::vector<std::string> parts{std::string()};
};

std::mutex g_mutex;
std::map<HWND, StatusState> g_bars;

// Full width along the bottom of the parent's client area.
void PlaceAtBottom(HWND bar) {
    if (!IsWindow(bar) || !IsWindow(bar->parent) || !(bar->style & WS_CHILD)) return;
    RECT client;
    GetClientRect(bar->parent, &client);
    // Clamped at 0: in a client area 12 pixels high the bar goes to top 0 rather than -8.
    const int top = std::max(0, static_cast<int>(client.bottom) - kStatusBarHeight);
    // A bar already in place is left alone, so a repeated call (every WM_SIZE comes here) moves
    // nothing.
    if (bar->rect.left == 0 && bar->rect.top == top && bar->rect.right == client.right &&
        bar->rect.bottom == top + kStatusBarHeight)
        return;
    // The height is always kStatusBarHeight, whatever size the bar was given.
    SetWindowPos(bar, nullptr, 0, top, client.right, kStatusBarHeight, SWP_NOZORDER);
}

std::string* TextOf(StatusState& s, WPARAM part) {
    // Only the low byte of wParam names the part and the higher bits are ignored, so 0x1FF selects
    // the simple text just as 0xFF does.
    const auto index = static_cast<std::size_t>(part & 0xFF);
    if (index == SB_SIMPLEID) return &s.simpleText;
    // Null for a part that does not exist; the callers then answer FALSE or 0.
    if (index >= s.parts.size()) return nullptr;
    return &s.parts[index];
}

}  // namespace

std::string StatusBarText(HWND bar) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_bars.find(bar);
    if (it == g_bars.end()) return {};
    // parts[0] exists in every entry, so this index is always valid.
    return it->second.simple ? it->second.simpleText : it->second.parts[0];
}

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                // operator[] makes the entry, and the creation text becomes part 0.
                g_bars[hwnd].parts[0] = hwnd->text;
            }
            PlaceAtBottom(hwnd);
            return 0;
        }
        case WM_SIZE:
            PlaceAtBottom(hwnd);
            return 0;
        case WM_SETTEXT:
        case SB_SETTEXTA: {
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                // WM_SETTEXT always writes part 0; SB_SETTEXTA takes the part from wParam. A
                // message that arrives before WM_CREATE, or after WM_DESTROY, creates a fresh
                // entry.
                std::string* text = TextOf(g_bars[hwnd], msg == WM_SETTEXT ? 0 : wParam);
                if (!text) return FALSE;
                *text = lParam ? reinterpret_cast<const char*>(lParam) : "";
                platform::CheckCp932Text(*text);
                // Keeps the window's own text equal to part 0; writing the simple text leaves it
                // as it is.
                if (msg == WM_SETTEXT || (wParam & 0xFF) == 0) hwnd->text = *text;
            }
            Backend().ControlChanged(hwnd);
            return TRUE;
        }
        case SB_GETTEXTA:
        case SB_GETTEXTLENGTHA: {
            std::lock_guard<std::mutex> lock(g_mutex);
            const std::string* text = TextOf(g_bars[hwnd], wParam);
            if (!text) return 0;
            if (msg == SB_GETTEXTA && lParam) {
                // The caller's buffer holds the whole text, as the message expects.
                std::memcpy(reinterpret_cast<char*>(lParam), text->c_str(), text->size() + 1);
            }
            // The length is capped at 0xFFFF, yet SB_GETTEXTA still copies a longer text whole.
            return static_cast<LRESULT>(std::min<std::size_t>(text->size(), 0xFFFF));
        }
        case SB_SIMPLE: {
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                // Switching modes keeps both texts, and StatusBarText picks between them.
                g_bars[hwnd].simple = wParam != 0;
            }
            Backend().ControlChanged(hwnd);
            return 0;
        }
        case SB_ISSIMPLE: {
            std::lock_guard<std::mutex> lock(g_mutex);
            return g_bars[hwnd].simple ? TRUE : FALSE;
        }
        case WM_DESTROY: {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_bars.erase(hwnd);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace platform

// WS_CHILD is always added. The width starts at 0 because WM_CREATE stretches the bar to the
// parent's width, and the id travels in the HMENU argument.
HWND CreateStatusWindowA(LONG style, const char* text, HWND parent, UINT id) {
    return CreateWindowExA(0, STATUSCLASSNAMEA, text ? text : "", static_cast<DWORD>(style) | WS_CHILD, 0, 0, 0,
                           platform::kStatusBarHeight, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           nullptr, nullptr);
}
