#include "engine/window/file_dialogs.h"

#include <cstring>
#include <vector>

#include "engine/core/env_report.h"
#include "engine/core/log.h"
#include "platform/win/message_box.h"

namespace {

std::uintptr_t QuietHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Over a full-screen renderer the dialog gets a hook, which makes it draw
// itself in a way that the full screen lets through.
void PrepareForRenderer(OPENFILENAMEA& ofn) {
    const auto& hooks = engine::GetFileDialogRendererHooks();
    if (hooks.fullScreen && hooks.fullScreen() && IsOSVersionAtLeast(6, 0)) {
        ofn.lpfnHook = &QuietHook;
        ofn.Flags |= OFN_ENABLEHOOK;
    }
    if (hooks.beforeDialog) hooks.beforeDialog();
}

void AfterDialog(bool chosen) {
    if (const auto& hooks = engine::GetFileDialogRendererHooks(); hooks.afterDialog) hooks.afterDialog(chosen);
}

// The parts of a NUL-separated answer up to its double NUL, never past the
// buffer.
std::vector<std::string> SplitAnswer(const char* buffer, int size) {
    std::vector<std::string> parts;
    int i = 0;
    while (i < size && buffer[i]) {
        int start = i;
        while (i < size && buffer[i]) ++i;
        parts.emplace_back(buffer + start, buffer + i);
        ++i;
    }
    return parts;
}

}  // namespace

std::string FileDialogFilter(const std::string& label, const std::string& patterns) {
    std::string f = label;
    f += '\0';
    f += patterns;
    f += '\0';
    f += '\0';
    return f;
}

int OpenFileDlg(HWND owner, char* buffer, int size, const char* folder, const char* title, const char* filter,
                const char* ext, int multi, std::list<std::string>* files) {
    if (!buffer || size <= 0) return 0;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.nMaxFileTitle = 260;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = ext;
    ofn.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (multi) ofn.Flags |= OFN_ALLOWMULTISELECT;
    PrepareForRenderer(ofn);
    BOOL chosen = GetOpenFileNameA(&ofn);
    AfterDialog(chosen != 0);
    if (!chosen) return 0;
    if (files) {
        auto parts = SplitAnswer(buffer, size);
        if (parts.size() == 1) {
            files->push_back(parts[0]);
        } else if (parts.size() > 1) {
            // Only the new names are joined with the folder; entries the
            // caller had in the list stay as they were.
            for (std::size_t i = 1; i < parts.size(); ++i) files->push_back(parts[0] + "\\" + parts[i]);
        }
    }
    return 1;
}

int SaveFileDlg(HWND owner, char* buffer, const char* folder, const char* title, const char* filter,
                const char* ext, int keep) {
    if (!buffer) return 0;
    if (!keep) std::memset(buffer, 0, 260);
    OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 260;
    ofn.nMaxFileTitle = 260;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = ext;
    // No "must exist" and no multiple selection: a save names one file,
    // usually a new one.
    ofn.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    PrepareForRenderer(ofn);
    BOOL chosen = GetSaveFileNameA(&ofn);
    AfterDialog(chosen != 0);
    return chosen ? 1 : 0;
}

int ConfirmQuit(HWND owner, int english) {
    int answer = english ? MessageBoxA(owner, "Would you like to quit?\n", "End confirmation", MB_YESNO)
                         : MessageBoxA(owner, "終了しますか？\n", "終了確認", MB_YESNO);
    return answer == IDYES ? 1 : 0;
}
