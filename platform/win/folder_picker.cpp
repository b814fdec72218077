/*
 * SHBrowseForFolderA makes a bare picker window whose procedure records the selection and status
 * texts the program's callback sets. It then asks the back end for a folder, and this back end
 * answers from a scripted queue. The chosen path comes back as a heap ItemIdListTag that
 * SHGetPathFromIDListA reads and CoTaskMemFree deletes. All shared state is under g_mutex, which
 * PickerProc also takes.
 */
#include "platform/win/folder_picker.h"

#include <cstring>
#include <mutex>

#include "platform/win/window_backend.h"
#include "platform/sys/text.h"

struct ItemIdListTag {
    std::string path;
};

namespace platform {
namespace {

std::mutex g_mutex;
std::deque<std::string> g_script;
FolderRequest g_last;
std::string g_selection;
std::string g_status;

// A null lParam reads as an empty text.
const char* Str(LPARAM l) { return l ? reinterpret_cast<const char*>(l) : ""; }

// The picker's own window: it takes the selection and status texts that the
// program's callback sets.
LRESULT PickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(g_mutex);
    switch (msg) {
        case BFFM_SETSELECTIONA:
            // wParam TRUE: a path; an item list otherwise.
            g_selection = wParam ? Str(lParam) : (lParam ? reinterpret_cast<ItemIdListTag*>(lParam)->path : "");
            return 0;
        case BFFM_SETSTATUSTEXTA:
            g_status = Str(lParam);
            return 0;
        default:
            break;
    }
    (void)hwnd;
    return 0;
}

}  // namespace

void ScriptFolderPicker(std::deque<std::string> folders) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script = std::move(folders);
}

FolderRequest LastFolderRequest() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last;
}

std::string LastFolderStatusText() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_status;
}

bool NextScriptedFolder(const FolderRequest& request, std::string* folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The request is recorded even when the picker ends up cancelled.
    g_last = request;
    if (g_script.empty()) return false;
    std::string answer = std::move(g_script.front());
    g_script.pop_front();
    // An empty answer is consumed and cancels this picker.
    if (answer.empty()) return false;
    if (folder) *folder = answer;
    return true;
}

bool WindowBackend::ChooseFolder(const FolderRequest& request, std::string* folder) {
    return NextScriptedFolder(request, folder);
}

}  // namespace platform

using namespace platform;

PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info) {
    if (!info) return nullptr;
    HWND picker = CreateBareWindow(&PickerProc);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Cleared before the callback runs so texts from an earlier picker do not carry over.
        g_selection.clear();
        g_status.clear();
    }
    // Called with g_mutex released, since PickerProc takes it when the callback sets texts.
    if (info->lpfn) info->lpfn(picker, BFFM_INITIALIZED, 0, info->lParam);
    FolderRequest request;
    request.owner = info->hwndOwner;
    request.title = info->lpszTitle ? info->lpszTitle : "";
    platform::CheckCp932Text(request.title);
    request.picker = picker;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Read after BFFM_INITIALIZED, so a selection set by the callback becomes the starting
        // folder.
        request.selection = g_selection;
    }
    std::string chosen;
    bool ok = Backend().ChooseFolder(request, &chosen);
    PIDLIST_ABSOLUTE item = nullptr;
    if (ok) {
        item = new ItemIdListTag{chosen};
        if (info->lpfn) info->lpfn(picker, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item), info->lParam);
        if (info->pszDisplayName) {
            std::string name = chosen;
            while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
            auto cut = name.find_last_of("/\\");
            if (cut != std::string::npos) name = name.substr(cut + 1);
            std::strncpy(info->pszDisplayName, name.c_str(), 259);
            info->pszDisplayName[259] = '\0';
        }
    }
    DestroyWindow(picker);
    return item;
}

BOOL SHGetPathFromIDListA(PIDLIST_ABSOLUTE item, char* path) {
    if (!path) return FALSE;
    path[0] = '\0';
    // The path and its NUL must fit 260 bytes, so 260 bytes or more are refused.
    if (!item || item->path.empty() || item->path.size() >= 260) return FALSE;
    std::memcpy(path, item->path.c_str(), item->path.size() + 1);
    return TRUE;
}

// Only pointers from SHBrowseForFolderA are freed this way.
void CoTaskMemFree(void* memory) { delete static_cast<ItemIdListTag*>(memory); }
