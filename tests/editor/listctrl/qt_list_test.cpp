// The real back end on Qt's offscreen platform: Shift and Ctrl clicks on a
// multi-select list go through the widget's own extended selection and reach
// the list as they do headless.
#include <cstdlib>

#include "engine/window/window_system.h"
#include "list_fixture.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

using namespace lt;

TEST_F(ListTest, QtShiftAndCtrlClicksSelectAsHeadless) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    RegisterListTemplate();
    platform::ClearDialogScripts();
    struct Step {
        Click click;
        std::vector<int> selected;
        int cur;
        std::string edit;
    };
    const Step steps[] = {
        {{1, false, false}, {1}, 1, "b"},
        {{3, true, false}, {1, 2, 3}, 3, "d"},
        {{0, false, true}, {0, 1, 2, 3}, 0, "a"},
        {{2, false, true}, {0, 1, 3}, 0, "a"},  // the caret row left: the lowest selected row is current
        {{4, false, false}, {4}, 4, ""},        // the separator row
        {{2, true, false}, {2, 3, 4}, 2, "c"},
    };
    ListOwner dlg;
    dlg.source = Items({"a", "b", "c", "d"});
    dlg.BindMulti(0, 1, 9, 0, 1);
    std::vector<std::vector<int>> selected;
    std::vector<int> cur;
    std::vector<std::string> edits;
    platform::AddDialogScript([&](HWND h) {
        for (const Step& s : steps) {
            platform::UserClickRow(dlg.multi.hWnd, s.click.row, s.click.shift, s.click.ctrl);
            selected.push_back(Selected(dlg.multi.hWnd));
            cur.push_back(dlg.multi.curRow);
            edits.push_back(dlg.edit.m_strName);
        }
        EXPECT_GT(SendMessage(dlg.multi.hWnd, LB_GETITEMHEIGHT, 0, 0), 0);
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    dlg.DoModal(0);
    ASSERT_EQ(selected.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(selected[i], steps[i].selected) << "click " << i;
        EXPECT_EQ(cur[i], steps[i].cur) << "click " << i;
        EXPECT_EQ(edits[i], steps[i].edit) << "click " << i;
    }
    UnhookKeyboard();
    engine::StopWindowSystem();
}

}  // namespace
