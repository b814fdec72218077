// What the command dialog tests share: scripts that play the user on any
// dialog by its template (every edit typed into, every combo box moved,
// every check box clicked), the run that checks the bytes are kept, and the
// command's list line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "editor/model/command_text.h"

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

// Runs the dialog on the command: OK without changes, then every control
// changed (and what extra does) before cancel, and before the close box;
// each run leaves the bytes as they were. run is the fixture's Run.
template <class Runner>
void ExpectBytesKept(Runner run, WORD dialog, cEdCmd& cmd, std::function<void(HWND)> extra = nullptr) {
    const std::vector<unsigned char> before = ct::RecordBytes(cmd);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(run(dialog, cmd, 0, [](HWND h) { platform::UserClick(GetDlgItem(h, kIdEdOk)); }), 1);
    EXPECT_EQ(ct::RecordBytes(cmd), before);
    for (bool closeBox : {false, true}) {
        EXPECT_EQ(run(dialog, cmd, 0,
                      [&](HWND h) {
                          ChangeEverything(h, dialog);
                          if (extra) extra(h);
                          if (closeBox)
                              SendMessage(h, WM_CLOSE, 0, 0);
                          else
                              platform::UserClick(GetDlgItem(h, kIdEdCancel));
                      }),
                  0);
        EXPECT_EQ(ct::RecordBytes(cmd), before);
    }
}

// The command's line in its list.
inline std::string Line(const cEdCmd& cmd) {
    std::string line;
    DescribeCommand(line, cmd);
    return line;
}

// The command tests with the runner ExpectBytesKept takes.
class CommandDialogTest : public CommandTest {
protected:
    auto Runner() {
        return [this](WORD dialog, cEdCmd& cmd, int isNew, std::function<void(HWND)> script) {
            return Run(dialog, cmd, isNew, std::move(script));
        };
    }
};

}  // namespace flow_test
