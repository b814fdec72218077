// Helpers of the database page tests: what list boxes and edits show, the
// user's answers to modal dialogs, and code page 932 texts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"

namespace dbt {

inline std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

inline std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buffer[512] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        rows.emplace_back(buffer);
    }
    return rows;
}

inline std::string Text(HWND dialog, int id) {
    char buffer[1024] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Replaces what an edit shows, as the user would.
inline void Type(HWND dialog, int id, const std::string& cp932) {
    HWND edit = GetDlgItem(dialog, id);
    platform::UserFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    platform::UserTypeText(edit, cp932);
}

inline void Click(HWND dialog, int id) { platform::UserClick(GetDlgItem(dialog, id)); }

inline const std::string kSeparator(64, '-');

}  // namespace dbt
