/*
 * Keeps tool bars' images and buttons, tooltips' tools, and bitmaps loaded from files in maps
 * keyed by handle, all behind one mutex. ToolbarProc and TooltipProc answer their messages from
 * these maps and tell the back end of a change only after the lock is released; the accessor
 * functions hand out copies for the back end and for tests. ClickToolButton applies a click's
 * check and group logic and then sends WM_COMMAND to the parent. LoadImageA reads a bitmap file,
 * stretches it if a size is asked for, and keeps its pixels under a new handle; with LR_SHARED the
 * same path gives back the same handle.
 */
#include "platform/win/toolbar.h"

#include <map>
#include <mutex>

#include "platform/gfx/bitmap_file.h"
#include "platform/sys/files.h"
#include "platform/win/gdi.h"
#include "platform/win/window_backend.h"
#include "platform/sys/text.h"

namespace platform {
namespace {

// Image positions in images are the numbers TB_ADDBITMAP returns. Buttons keep the order in which
// they were added, which is also their order left to right.
struct ToolbarState {
    std::vector<ToolImage> images;
    std::vector<TBBUTTON> buttons;
};

struct LoadedBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

std::mutex g_mutex;
std::map<HWND, ToolbarState> g_toolbars;
std::map<HWND, std::vector<ToolTip>> g_tooltips;
// Pixels stay here for as long as the program runs; nothing shown erases an entry.
std::map<HBITMAP, LoadedBitmap> g_bitmaps;
// Maps the native path of a file loaded with LR_SHARED to its handle.
std::map<std::string, HBITMAP> g_shared;

// Buttons lie in one row, so x is the sum of the widths before index. For button, separator,
// button, index 2 gives x = 23 + 8 = 31 and the rect {31, 0, 54, 22}. The callers check that index
// is in range.
RECT ButtonRect(const std::vector<TBBUTTON>& buttons, std::size_t index) {
    int x = 0;
    for (std::size_t i = 0; i < index; ++i)
        x += (buttons[i].fsStyle & TBSTYLE_SEP) ? kToolSeparatorWidth : kToolButtonWidth;
    int w = (buttons[index].fsStyle & TBSTYLE_SEP) ? kToolSeparatorWidth : kToolButtonWidth;
    return RECT{x, 0, x + w, kToolButtonHeight};
}

// Half-open: the right and bottom edges lie outside.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

std::vector<ToolImage> ToolbarImages(HWND toolbar) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_toolbars.find(toolbar);
    // A copy, so the caller reads it without holding the lock.
    return it == g_toolbars.end() ? std::vector<ToolImage>{} : it->second.images;
}

std::vector<TBBUTTON> ToolbarButtons(HWND toolbar) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_toolbars.find(toolbar);
    return it == g_toolbars.end() ? std::vector<TBBUTTON>{} : it->second.buttons;
}

// An unknown handle yields width and height 0 and no pixels.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int* width, int* height) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_bitmaps.find(bitmap);
    if (it == g_bitmaps.end()) {
        if (width) *width = 0;
        if (height) *height = 0;
        return {};
    }
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.pixels;
}

std::vector<ToolTip> TooltipTools(HWND tooltip) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_tooltips.find(tooltip);
    return it == g_tooltips.end() ? std::vector<ToolTip>{} : it->second;
}

// Searches every tooltip and returns the first tool that matches, in handle order. The rect is in
// the tool window's client coordinates.
std::string TooltipTextAt(HWND tool, POINT at) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& [tip, tools] : g_tooltips) {
        // A tooltip whose window is gone may still have an entry here, and it is skipped.
        if (!IsWindow(tip)) continue;
        for (const auto& t : tools)
            if (t.tool == tool && Inside(t.rect, at)) return t.text;
    }
    return {};
}

LRESULT ToolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Accepted, with nothing to do.
        case TB_BUTTONSTRUCTSIZE:
        case TB_AUTOSIZE:
            return 0;
        case TB_ADDBITMAP: {
            auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
            if (!add) return -1;
            int first;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                auto& s = g_toolbars[hwnd];
                // The index of the first new image, which becomes the message's result. After the
                // 15 standard images, adding a bitmap with 4 images gives them 15 to 18 and
                // returns 15.
                first = static_cast<int>(s.images.size());
                // HINST_COMMCTRL adds all kStdImageCount standard images whatever wParam says;
                // otherwise wParam images of the bitmap in nID are added.
                if (add->hInst == HINST_COMMCTRL) {
                    for (int i = 0; i < kStdImageCount; ++i) s.images.push_back(ToolImage{nullptr, i});
                } else {
                    auto bitmap = reinterpret_cast<HBITMAP>(add->nID);
                    for (int i = 0; i < static_cast<int>(wParam); ++i) s.images.push_back(ToolImage{bitmap, i});
                }
            }
            Backend().ControlChanged(hwnd);
            return first;
        }
        case TB_ADDBUTTONSA: {
            auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
            if (!buttons) return FALSE;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                auto& s = g_toolbars[hwnd];
                // The buttons are copied, so the caller's array need not outlive the message.
                for (WPARAM i = 0; i < wParam; ++i) s.buttons.push_back(buttons[i]);
            }
            Backend().ControlChanged(hwnd);
            return TRUE;
        }
        case TB_BUTTONCOUNT: {
            std::lock_guard<std::mutex> lock(g_mutex);
            auto it = g_toolbars.find(hwnd);
            return it == g_toolbars.end() ? 0 : static_cast<LRESULT>(it->second.buttons.size());
        }
        case TB_GETBUTTON:
        case TB_GETITEMRECT: {
            std::lock_guard<std::mutex> lock(g_mutex);
            auto it = g_toolbars.find(hwnd);
            // Here wParam is a button's position, whereas the state messages below take a command
            // id.
            if (it == g_toolbars.end() || wParam >= it->second.buttons.size() || !lParam) return FALSE;
            if (msg == TB_GETBUTTON)
                *reinterpret_cast<TBBUTTON*>(lParam) = it->second.buttons[wParam];
            else
                *reinterpret_cast<RECT*>(lParam) = ButtonRect(it->second.buttons, wParam);
            return TRUE;
        }
        case TB_CHECKBUTTON:
        case TB_ENABLEBUTTON:
        case TB_SETSTATE:
        case TB_ISBUTTONCHECKED:
        case TB_ISBUTTONENABLED:
        case TB_GETSTATE: {
            // For a tool bar or command that is unknown, the queries answer -1 and the setters
            // FALSE.
            const bool query = msg == TB_ISBUTTONCHECKED || msg == TB_ISBUTTONENABLED || msg == TB_GETSTATE;
            bool changed = false;
            LRESULT result = 0;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                auto it = g_toolbars.find(hwnd);
                if (it == g_toolbars.end()) return query ? -1 : FALSE;
                bool found = false;
                for (auto& b : it->second.buttons) {
                    // Matches by command id and skips separators; only the first matching button
                    // is used.
                    if (b.idCommand != static_cast<int>(wParam) || (b.fsStyle & TBSTYLE_SEP)) continue;
                    found = true;
                    // The low word of lParam turns a flag on or off; TB_SETSTATE stores that whole
                    // word, cut to a byte.
                    const bool on = LOWORD(static_cast<std::uintptr_t>(lParam)) != 0;
                    const BYTE before = b.fsState;
                    switch (msg) {
                        case TB_ISBUTTONCHECKED: return (b.fsState & TBSTATE_CHECKED) ? TRUE : FALSE;
                        case TB_ISBUTTONENABLED: return (b.fsState & TBSTATE_ENABLED) ? TRUE : FALSE;
                        case TB_GETSTATE: return b.fsState;
                        case TB_CHECKBUTTON:
                            b.fsState = on ? (b.fsState | TBSTATE_CHECKED) : (b.fsState & ~TBSTATE_CHECKED);
                            break;
                        case TB_ENABLEBUTTON:
                            b.fsState = on ? (b.fsState | TBSTATE_ENABLED) : (b.fsState & ~TBSTATE_ENABLED);
                            break;
                        default:  // TB_SETSTATE
                            b.fsState = static_cast<BYTE>(LOWORD(static_cast<std::uintptr_t>(lParam)));
                            break;
                    }
                    // The back end hears only of a real change, so setting a state a button
                    // already has redraws nothing.
                    changed = before != b.fsState;
                    result = TRUE;
                    break;
                }
                if (!found && query) return -1;
            }
            if (changed) Backend().ControlChanged(hwnd);
            return result;
        }
        case WM_DESTROY: {
            std::lock_guard<std::mutex> lock(g_mutex);
            // The images and buttons are forgotten, but the bitmaps they use stay in g_bitmaps.
            g_toolbars.erase(hwnd);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TTM_ADDTOOLA: {
            auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
            if (!info) return FALSE;
            if (info->lpszText) platform::CheckCp932Text(info->lpszText);
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                // The text is copied, so the caller's buffer can go. Adding the same tool twice
                // makes two entries, and TooltipTextAt returns the earlier one.
                g_tooltips[hwnd].push_back(ToolTip{info->hwnd, info->uId, info->rect,
                                                   info->lpszText ? std::string(info->lpszText) : std::string()});
            }
            Backend().TooltipAdded(hwnd);
            return TRUE;
        }
        case TTM_GETTOOLCOUNT: {
            std::lock_guard<std::mutex> lock(g_mutex);
            auto it = g_tooltips.find(hwnd);
            return it == g_tooltips.end() ? 0 : static_cast<LRESULT>(it->second.size());
        }
        case WM_DESTROY: {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_tooltips.erase(hwnd);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void ClickToolButton(HWND toolbar, int index) {
    // A disabled tool bar or a negative index ignores the click.
    if (!IsWindow(toolbar) || !IsWindowEnabled(toolbar) || index < 0) return;
    int command = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_toolbars.find(toolbar);
        if (it == g_toolbars.end() || index >= static_cast<int>(it->second.buttons.size())) return;
        auto& b = it->second.buttons[index];
        // Separators and disabled buttons do nothing and send no WM_COMMAND.
        if ((b.fsStyle & TBSTYLE_SEP) || !(b.fsState & TBSTATE_ENABLED)) return;
        if (b.fsStyle & TBSTYLE_CHECK) {
            if (b.fsStyle & TBSTYLE_GROUP) {
                // A group is the run of group buttons around this one.
                int lo = index, hi = index;
                auto& all = it->second.buttons;
                while (lo > 0 && (all[lo - 1].fsStyle & TBSTYLE_GROUP) && !(all[lo - 1].fsStyle & TBSTYLE_SEP)) --lo;
                while (hi + 1 < static_cast<int>(all.size()) && (all[hi + 1].fsStyle & TBSTYLE_GROUP) &&
                       !(all[hi + 1].fsStyle & TBSTYLE_SEP))
                    ++hi;
                for (int i = lo; i <= hi; ++i) all[i].fsState &= ~TBSTATE_CHECKED;
                b.fsState |= TBSTATE_CHECKED;
            } else {
                // A check button outside any group toggles.
                b.fsState ^= TBSTATE_CHECKED;
            }
        }
        // The command is read under the lock and sent after the lock is released, because the
        // parent's handler may send tool bar messages that take g_mutex again, and std::mutex
        // cannot be taken twice.
        command = b.idCommand;
    }
    // The back end is told even for a plain button whose state did not change.
    Backend().ControlChanged(toolbar);
    if (IsWindow(toolbar->parent))
        SendMessage(toolbar->parent, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(toolbar));
}

// Goes through the back end; WindowBackend's own version just clicks the button.
void UserToolButton(HWND toolbar, int index) { Backend().UserToolButton(toolbar, index); }
void WindowBackend::UserToolButton(HWND toolbar, int index) { ClickToolButton(toolbar, index); }

}  // namespace platform

using namespace platform;

HGDIOBJ LoadImageA(HINSTANCE, const char* name, UINT type, int cx, int cy, UINT flags) {
    // Only bitmap files loaded with LR_LOADFROMFILE are accepted; any other request gets null.
    if (type != IMAGE_BITMAP || !name || !(flags & LR_LOADFROMFILE)) return nullptr;
    std::string key = NativePath(name);
    if (flags & LR_SHARED) {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_shared.find(key);
        // A shared hit returns the earlier handle without reading the file again, even when cx or
        // cy differ from the first load.
        if (it != g_shared.end()) return it->second;
    }
    gfx::BitmapImage image;
    if (!gfx::LoadBitmapFile(name, image)) return nullptr;
    if (image.width <= 0 || image.height <= 0) return nullptr;
    // A size asked for stretches the picture (nearest pixel).
    LoadedBitmap loaded;
    // A size of 0 or less keeps the file's own size.
    loaded.width = cx > 0 ? cx : image.width;
    loaded.height = cy > 0 ? cy : image.height;
    loaded.pixels.reserve(static_cast<std::size_t>(loaded.width) * loaded.height);
    // Nearest pixel: the source column is x * width / new width, so for 16 pixels stretched to 32,
    // x = 5 reads column 2. The long long product cannot overflow.
    for (int y = 0; y < loaded.height; ++y)
        for (int x = 0; x < loaded.width; ++x)
            loaded.pixels.push_back(image.Argb(static_cast<int>(static_cast<long long>(x) * image.width / loaded.width),
                                               static_cast<int>(static_cast<long long>(y) * image.height / loaded.height)));
    // The handle is the key under which the pixels are kept in g_bitmaps.
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, loaded.width, loaded.height);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_bitmaps[bitmap] = std::move(loaded);
    // Only a successful load is recorded, so a file that failed to load is read again on the next
    // call.
    if (flags & LR_SHARED) g_shared[key] = bitmap;
    return bitmap;
}
