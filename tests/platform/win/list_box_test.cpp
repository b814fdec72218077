// List boxes with several selected rows, the way Windows keeps them: flags,
// caret and anchor; clicks with Shift and Ctrl; rows found by their height;
// changes held back while redraw is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/list_box.h"
#include "platform/win/user_input.h"
#include "platform/win/window_backend.h"

namespace {

// HIWORD of each WM_COMMAND the parent receives, which for the list is its LBN_ code; List()
// clears it after filling so only the test's own actions are counted.
std::vector<WORD> g_codes;

// Records, then hands on to DefWindowProc so the parent otherwise behaves as a plain window.
LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) g_codes.push_back(HIWORD(w));
    return DefWindowProc(h, m, w, l);
}

class ListBox : public ::testing::Test {
protected:
    void SetUp() override {
        g_codes.clear();
        // Keys left held by another test would turn clicks and arrow keys into their Shift or Ctrl
        // variants.
        platform::ReleaseAllKeys();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "ListParent";
        RegisterClassExA(&wc);
        parent_ = CreateWindowExA(0, "ListParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        platform::ReleaseAllKeys();
    }
    // Makes list id 7 with LBS_NOTIFY, without which no LBN_ codes reach g_codes; the height is
    // four rows of 13 plus two pixels of border, which sets the page size the arrow-key cases
    // depend on.
    HWND List(DWORD style, int rows) {
        HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | style, 0, 0,
                                    100, 2 + 13 * 4, parent_, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        for (int i = 0; i < rows; ++i) {
            std::string s = "row" + std::to_string(i);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        }
        g_codes.clear();
        return list;
    }
    // Asks LB_GETSEL row by row, so it works the same for single and multi-select lists; a
    // positive answer is a selected row.
    static std::vector<int> Selected(HWND list) {
        std::vector<int> rows;
        for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i)
            if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) rows.push_back(i);
        return rows;
    }
    HWND parent_ = nullptr;
};

struct Click {
    int row;
    bool shift, ctrl;
};

TEST_F(ListBox, ClicksWithShiftAndCtrlAsWindowsHandlesThem) {
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        std::vector<int> selected;
        int caret, anchor;
    } cases[] = {
        {"plain", {{2, false, false}}, {2}, 2, 2},
        {"plain replaces", {{2, false, false}, {4, false, false}}, {4}, 4, 4},
        {"shift from the anchor", {{1, false, false}, {4, true, false}}, {1, 2, 3, 4}, 4, 1},
        {"shift upwards", {{4, false, false}, {2, true, false}}, {2, 3, 4}, 2, 4},
        {"shift again from the same anchor", {{1, false, false}, {4, true, false}, {2, true, false}}, {1, 2}, 2, 1},
        {"ctrl toggles on", {{1, false, false}, {3, false, true}}, {1, 3}, 3, 3},
        {"ctrl toggles off", {{1, false, false}, {3, false, true}, {1, false, true}}, {3}, 1, 1},
        {"ctrl+shift adds a range", {{0, false, false}, {3, false, true}, {5, true, true}}, {0, 3, 4, 5}, 5, 3},
        {"outside the rows", {{1, false, false}, {9, false, false}}, {1}, 1, 1},
    };
    // A fresh six-row list per case, so selection, caret and anchor start empty. In "shift again
    // from the same anchor" the second Shift click still ranges from row 1, replacing 1..4 by
    // 1..2; in "ctrl+shift" the range 3..5 is added to row 0 while the anchor stays on the
    // Ctrl-clicked row 3.
    for (const auto& c : cases) {
        HWND list = List(LBS_EXTENDEDSEL, 6);
        int clicks = 0;
        for (const Click& k : c.clicks) {
            platform::UserClickRow(list, k.row, k.shift, k.ctrl);
            // Row 9 is beyond the six rows: that click selects nothing and sends no LBN_SELCHANGE,
            // so it is not counted.
            if (k.row < 6) ++clicks;
        }
        EXPECT_EQ(Selected(list), c.selected) << c.what;
        EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), c.caret) << c.what;
        EXPECT_EQ(SendMessage(list, LB_GETANCHORINDEX, 0, 0), c.anchor) << c.what;
        EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), LBN_SELCHANGE), clicks) << c.what;
        // Each click also gives the list the focus.
        EXPECT_EQ(GetFocus(), list) << c.what;
        DestroyWindow(list);
    }
}

TEST_F(ListBox, ArrowKeysMoveTheCaretAndShiftExtends) {
    struct Step {
        int vk;
        bool shift;
    };
    struct Case {
        const char* what;
        DWORD style;
        std::vector<Step> keys;
        std::vector<int> selected;
        int caret;
        int notes;
    } cases[] = {
        {"down from nothing", LBS_EXTENDEDSEL, {{VK_DOWN, false}}, {0}, 0, 1},
        {"shift down", LBS_EXTENDEDSEL, {{VK_DOWN, false}, {VK_DOWN, true}, {VK_DOWN, true}}, {0, 1, 2}, 2, 3},
        {"end", LBS_EXTENDEDSEL, {{VK_END, false}}, {5}, 5, 1},
        {"page down is a page less one row", LBS_EXTENDEDSEL, {{VK_HOME, false}, {VK_NEXT, false}}, {3}, 3, 2},
        {"up at the top changes nothing", LBS_EXTENDEDSEL, {{VK_HOME, false}, {VK_UP, false}}, {0}, 0, 1},
        {"single list", 0, {{VK_DOWN, false}, {VK_DOWN, false}}, {1}, 1, 2},
    };
    // The list shows four rows, so page down from row 0 moves three rows to 3. Notes counts every
    // WM_COMMAND: Home and Next send one each, and Up at the top sends none, leaving only Home's.
    for (const auto& c : cases) {
        HWND list = List(c.style, 6);
        for (const Step& s : c.keys) {
            // The list reads Shift from the shared key state, not from the message, so it is held
            // for that one key and released after each.
            if (s.shift) platform::SetKeyDown(VK_SHIFT, true);
            SendMessage(list, WM_KEYDOWN, static_cast<WPARAM>(s.vk), 0);
            platform::SetKeyDown(VK_SHIFT, false);
        }
        EXPECT_EQ(Selected(list), c.selected) << c.what;
        EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), c.caret) << c.what;
        EXPECT_EQ(static_cast<int>(g_codes.size()), c.notes) << c.what;
        DestroyWindow(list);
    }
}

TEST_F(ListBox, SelectionMessagesByMode) {
    HWND multi = List(LBS_EXTENDEDSEL, 4);
    HWND single = List(0, 4);
    // LB_SETSEL takes the flag in wParam and the row in lParam; row 9 of four is an error, and -1
    // below selects every row.
    EXPECT_EQ(SendMessage(multi, LB_SETSEL, TRUE, 2), 0);
    EXPECT_EQ(SendMessage(multi, LB_SETSEL, TRUE, 9), LB_ERR);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 1);
    // A multi-select list has no single selection to set.
    EXPECT_EQ(SendMessage(multi, LB_SETCURSEL, 1, 0), LB_ERR);
    EXPECT_EQ(Selected(multi), std::vector<int>{2});
    EXPECT_EQ(SendMessage(multi, LB_SETSEL, TRUE, -1), 0);
    EXPECT_EQ(Selected(multi), (std::vector<int>{0, 1, 2, 3}));
    // The caret can be set to any existing row; 4 is one past the last of four.
    EXPECT_EQ(SendMessage(multi, LB_SETCARETINDEX, 3, 0), 0);
    EXPECT_EQ(SendMessage(multi, LB_SETCARETINDEX, 4, 0), LB_ERR);
    EXPECT_EQ(SendMessage(multi, LB_GETCARETINDEX, 0, 0), 3);
    EXPECT_EQ(SendMessage(multi, LB_SETANCHORINDEX, 1, 0), 0);
    EXPECT_EQ(SendMessage(multi, LB_GETANCHORINDEX, 0, 0), 1);
    // Rows inserted and deleted carry their flags along.
    SendMessage(multi, LB_SETSEL, FALSE, -1);
    SendMessage(multi, LB_SETSEL, TRUE, 2);
    // Inserting at 0 moves the selected row 2 to 3; deleting row 1 then moves it back to 2.
    SendMessage(multi, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("new"));
    EXPECT_EQ(Selected(multi), std::vector<int>{3});
    SendMessage(multi, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(Selected(multi), std::vector<int>{2});
    SendMessage(multi, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 0);

    // A single-select list refuses LB_SETSEL and takes LB_SETCURSEL instead, which also moves the
    // caret.
    EXPECT_EQ(SendMessage(single, LB_SETSEL, TRUE, 1), LB_ERR);
    SendMessage(single, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessage(single, LB_GETSEL, 2, 0), 1);
    EXPECT_EQ(SendMessage(single, LB_GETSEL, 1, 0), 0);
    EXPECT_EQ(SendMessage(single, LB_GETCARETINDEX, 0, 0), 2);
}

// LB_GETSELITEMS lists the selected rows in order, at most as many as asked
// for; a single-select list has none to list.
TEST_F(ListBox, SelectedRowsAreListedInOrder) {
    HWND multi = List(LBS_EXTENDEDSEL, 6);
    HWND single = List(0, 3);
    for (int row : {4, 1, 5}) SendMessage(multi, LB_SETSEL, TRUE, row);
    int rows[4] = {-1, -1, -1, -1};
    // Rows are selected in the order 4, 1, 5 but listed ascending; the fourth slot keeps its -1
    // because only three are written.
    EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(rows)), 3);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{1, 4, 5, -1}));
    int two[2] = {-1, -1};
    // Asking for two gives the first two in row order.
    EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(two)), 2);
    EXPECT_EQ(std::vector<int>(two, two + 2), (std::vector<int>{1, 4}));
    EXPECT_EQ(SendMessage(single, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(rows)), LB_ERR);
}

// Rows are found by their height below the top row; a point below the last
// row or beside the rows is outside.
TEST_F(ListBox, ItemFromPointUsesTheRowHeight) {
    HWND list = List(LBS_EXTENDEDSEL, 10);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 13);
    struct Case {
        int height, top, x, y;
        int row, outside;
    } cases[] = {
        {0, 0, 5, 0, 0, 0},   {0, 0, 5, 12, 0, 0},  {0, 0, 5, 13, 1, 0},  {0, 2, 5, 27, 4, 0},
        {20, 0, 5, 41, 2, 0}, {20, 8, 5, 39, 9, 0}, {20, 8, 5, 41, 9, 1}, {0, 0, 500, 5, 0, 1},
    };
    // A height of 0 in a case means the default 13. The row is the top index plus y divided by the
    // height: top 2, y 27 gives 2 + 27/13 = 4; with height 20 and top 8, y 39 gives row 9, while y
    // 41 reaches 8 + 2 = 10, past the last of ten rows, so row 9 comes back flagged outside. x 500
    // lies beside the rows and is flagged outside too.
    for (const auto& c : cases) {
        SendMessage(list, LB_SETITEMHEIGHT, 0, c.height ? c.height : 13);
        SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.top), 0);
        auto hit = static_cast<DWORD>(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(c.x, c.y)));
        EXPECT_EQ(LOWORD(hit), c.row) << c.height << " " << c.top << " " << c.y;
        EXPECT_EQ(HIWORD(hit), c.outside) << c.height << " " << c.top << " " << c.y;
    }
}

TEST_F(ListBox, RedrawOffHoldsChangesBackUntilItComesOn) {
    // Counts the calls by which the list reports a change to be shown.
    struct Recorder : platform::WindowBackend {
        int shown = 0;
        void ControlChanged(HWND) override { ++shown; }
    } recorder;
    // Created before the recorder is installed, so filling the list is not counted.
    HWND list = List(LBS_EXTENDEDSEL, 3);
    platform::SetWindowBackend(&recorder);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETTOPINDEX, 1, 0);
    // An added row, a selection and a scroll all wait while redraw is off.
    EXPECT_EQ(recorder.shown, 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on reports the held changes once, not once per change.
    EXPECT_EQ(recorder.shown, 1);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Nothing is pending, so a second TRUE reports nothing.
    EXPECT_EQ(recorder.shown, 1);
    SendMessage(list, LB_SETSEL, TRUE, 2);
    // With redraw on, a change is reported at once.
    EXPECT_EQ(recorder.shown, 2);
    // The recorder lives on this test's stack, so the backend is cleared before it goes out of
    // scope.
    platform::SetWindowBackend(nullptr);
}

TEST_F(ListBox, DoubleClickSelectsThenReports) {
    HWND list = List(0, 3);
    // The first click of the double click focuses and selects, and only then is the double click
    // reported.
    platform::UserDoubleClickRow(list, 1);
    EXPECT_EQ(g_codes, (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
}

}  // namespace
