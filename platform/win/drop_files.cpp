/*
 * Drop handles are heap DropTag objects recorded in a set under a mutex. DropFiles makes one,
 * records it and posts it in WM_DROPFILES. DragQueryFileA reads only handles still in the set, and
 * DragFinish removes and deletes one. A handle not in the set reads as no files, and finishing it
 * again does nothing.
 */
#include "platform/win/drop_files.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/win/window_backend.h"

struct DropTag {
    std::vector<std::string> files;
};

namespace {

// Only the presence of this property counts; the value stored is the window itself.
constexpr const char* kAcceptProp = "platform.AcceptFiles";

std::mutex g_mutex;
std::set<DropTag*> g_drops;

DropTag* LiveDrop(HDROP drop) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_drops.count(drop) ? drop : nullptr;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd)) return;
    if (accept)
        hwnd->props[kAcceptProp] = hwnd;
    else
        hwnd->props.erase(kAcceptProp);
    platform::Backend().DropTargetChanged(hwnd);
}

UINT DragQueryFileA(HDROP drop, UINT index, char* file, UINT size) {
    DropTag* d = LiveDrop(drop);
    if (!d) return 0;
    // 0xFFFFFFFF asks for the number of files.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
    if (index >= d->files.size()) return 0;
    const std::string& path = d->files[index];
    if (!file) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    // For a path of 8 bytes and size 5, this copies 4 bytes and a NUL and returns 4.
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(file, path.data(), n);
    file[n] = '\0';
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_drops.erase(drop)) delete drop;
}

namespace platform {

bool AcceptsDroppedFiles(HWND hwnd) { return IsWindow(hwnd) && hwnd->props.count(kAcceptProp) != 0; }

bool DropFiles(HWND hwnd, const std::vector<std::string>& cp932Paths) {
    if (!AcceptsDroppedFiles(hwnd) || cp932Paths.empty()) return false;
    auto* drop = new DropTag{cp932Paths};
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_drops.insert(drop);
    }
    if (!PostMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        // When posting fails the handle is finished here so it does not stay in the set.
        DragFinish(drop);
        return false;
    }
    return true;
}

int LiveDrops() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_drops.size());
}

}  // namespace platform
