// Helpers of the settings sheet tests: texts and states of dialog items, the
// user's clicks and typing, and the window manager's pass over messages
// (which deletes a sheet the user closed).
#pragma once

#include <string>

#include "editor/dialogs/editor_project.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/user_input.h"

namespace settings_test {

inline std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// An item's text, as UTF-8.
inline std::string Text(HWND dialog, int id) {
    char buffer[1024] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return platform::Cp932ToUtf8(buffer);
}

inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
inline void Click(HWND dialog, int id) { platform::UserClick(GetDlgItem(dialog, id)); }

// Replaces what an edit shows, as the user would.
inline void Type(HWND dialog, int id, const std::string& cp932) {
    HWND edit = GetDlgItem(dialog, id);
    platform::UserFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    platform::UserTypeText(edit, cp932);
}

inline void PumpWindowManager() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
}

}  // namespace settings_test
