// Scripts that play the user on any command dialog by its template: every
// edit typed into, every combo box moved, every check box clicked.
#pragma once

#include <string>

#include "command_fixture.h"

namespace flow_test {

// Changes every edit, combo box and check box of the dialog (push buttons
// are left alone); the edit text is the one given.
inline void ChangeEverything(HWND dialog, WORD templateId, const std::string& text = "3") {
    const platform::DialogTemplate* t = platform::FindDialogTemplate(templateId);
    if (!t) return;
    for (const platform::DialogItem& item : t->items) {
        HWND h = GetDlgItem(dialog, item.id);
        if (!h || item.id == 0xFFFF) continue;
        if (item.className == "EDIT") {
            platform::UserFocus(h);
            SendMessage(h, EM_SETSEL, 0, -1);
            platform::UserTypeText(h, text);
        } else if (item.className == "COMBOBOX") {
            auto n = static_cast<int>(SendMessage(h, CB_GETCOUNT, 0, 0));
            auto at = static_cast<int>(SendMessage(h, CB_GETCURSEL, 0, 0));
            if (n > 1) platform::UserSelect(h, at == n - 1 ? 0 : n - 1);
        } else if (item.className == "BUTTON" && (item.style & 0xF) == BS_AUTOCHECKBOX) {
            platform::UserClick(h);
        }
    }
}

}  // namespace flow_test
