// Selection by clicks, keys and the right button, in both modes.
#include "list_fixture.h"

namespace {

using namespace lt;

// Reads what the name edit control actually displays, as distinct from the bound buffer. Text
// longer than 63 characters would be cut short.
std::string EditText(ListOwner& dlg) {
    char buffer[64] = {};
    GetDlgItemTextA(dlg.hWnd, kName, buffer, sizeof buffer);
    return buffer;
}

// Clicks reach the owner as LBN_SELCHANGE; the list reads the selection,
// loads the current row's element and the name edit shows it; the sync at
// the end of the command settles what the list box shows.
TEST_F(ListTest, ClicksInAMultiSelectList) {
    // dataIndex is what GetSelDataIndex reports: the element index for a data row, -1 for the
    // dashes row.
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        std::vector<int> selected;
        int cur;
        std::string edit;
        int dataIndex;
    } cases[] = {
        {"click", {{1, false, false}}, {1}, 1, "b", 1},
        {"shift range", {{1, false, false}, {3, true, false}}, {1, 2, 3}, 3, "d", 3},
        {"ctrl adds", {{1, false, false}, {3, false, true}}, {1, 3}, 3, "d", 3},
        {"ctrl takes the caret row out", {{1, false, false}, {3, false, true}, {3, false, true}}, {1}, 1, "b", 1},
        {"the only row deselected comes back", {{2, false, false}, {2, false, true}}, {2}, 2, "c", 2},
        {"separator row", {{4, false, false}}, {4}, 4, "", -1},
        {"shift from the anchor upwards", {{3, false, false}, {0, true, false}}, {0, 1, 2, 3}, 0, "a", 0},
    };
    // The limits 1 and 99 keep the element limits from affecting any click case.
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        dlg.source = Items({"a", "b", "c", "d"});
        dlg.BindMulti(0, 1, 99, 0, 1);
        Open(dlg);
        for (const Click& k : c.clicks) platform::UserClickRow(dlg.multi.hWnd, k.row, k.shift, k.ctrl);
        EXPECT_EQ(Selected(dlg.multi.hWnd), c.selected) << c.what;
        EXPECT_EQ(dlg.multi.curRow, c.cur) << c.what;
        EXPECT_EQ(dlg.edit.m_strName, c.edit) << c.what;
        EXPECT_EQ(EditText(dlg), c.edit) << c.what;
        EXPECT_EQ(dlg.multi.GetSelDataIndex(), c.dataIndex) << c.what;
        // After the sync the list box's caret sits on the list's current row. In "ctrl takes the
        // caret row out", removing row 3 falls back to row 1.
        EXPECT_EQ(SendMessage(dlg.multi.hWnd, LB_GETCARETINDEX, 0, 0), c.cur) << c.what;
        dlg.End(0);
    }
}

// LB_SETCURSEL sends no LBN_SELCHANGE, so the test calls OnSelChange itself. Row 2 is the dashes
// row, which returns 0 and resets the edit buffer to a default Item.
TEST_F(ListTest, OnSelChangeReportsDataRowsOnly) {
    ListOwner dlg(&group_);
    dlg.source2 = Items({"a", "b"});
    dlg.BindSingle(0, 1, 99, 0, 1);
    Open(dlg);
    SendMessage(dlg.single.hWnd, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(dlg.single.OnSelChange(), 1);
    EXPECT_EQ(dlg.edit2.m_strName, "b");
    SendMessage(dlg.single.hWnd, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(dlg.single.OnSelChange(), 0);
    EXPECT_EQ(dlg.edit2, Item{});
    EXPECT_EQ(dlg.single.GetSelDataIndex(), -1);
    dlg.End(0);

    // Without an edit buffer the selection is still read.
    ListOwner bare(&group_);
    bare.source2 = Items({"a", "b"});
    // Passing withEdit false binds no edit buffer. The preset name proves nothing writes edit2,
    // while curRow still follows the selection.
    bare.BindSingle(0, 1, 99, 0, 1, true, false);
    Open(bare);
    bare.edit2.m_strName = "untouched";
    SendMessage(bare.single.hWnd, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(bare.single.OnSelChange(), 1);
    EXPECT_EQ(bare.single.curRow, 1);
    SendMessage(bare.single.hWnd, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(bare.single.OnSelChange(), 0);
    EXPECT_EQ(bare.edit2.m_strName, "untouched");
    bare.End(0);
}

// Arrow keys move the caret as Windows does; Shift extends from the anchor.
TEST_F(ListTest, KeysMoveTheSelection) {
    struct Step {
        int vk;
        bool shift;
    };
    struct Case {
        const char* what;
        bool multiSelect;
        std::vector<Step> keys;
        std::vector<int> selected;
        int cur;
        std::string edit;
    } cases[] = {
        {"down", true, {{VK_DOWN, false}}, {1}, 1, "b"},
        {"shift down twice", true, {{VK_DOWN, false}, {VK_DOWN, true}, {VK_DOWN, true}}, {1, 2, 3}, 3, "d"},
        {"shift range, then up alone", true, {{VK_DOWN, true}, {VK_DOWN, true}, {VK_UP, false}}, {1}, 1, "b"},
        {"end reaches the separator", true, {{VK_END, false}}, {4}, 4, ""},
        {"up at the top stays", true, {{VK_UP, false}}, {0}, 0, "a"},
        {"single down", false, {{VK_DOWN, false}, {VK_DOWN, false}}, {2}, 2, "c"},
        {"single home", false, {{VK_DOWN, false}, {VK_HOME, false}}, {0}, 0, "a"},
    };
    // Both lists are bound every time, so each key case runs with the other list present. Focus
    // decides which list receives the keys.
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        dlg.source = dlg.source2 = Items({"a", "b", "c", "d"});
        dlg.BindMulti(0, 1, 99, 0, 1);
        dlg.BindSingle(0, 1, 99, 0, 1);
        Open(dlg);
        cCtrlList<Item>& list = c.multiSelect ? dlg.multi : dlg.single;
        platform::UserFocus(list.hWnd);
        // Pumping after Shift goes down, after the key, and after Shift comes up lets the window
        // manager see each message in order while Shift is held. In "shift range, then up alone",
        // two Shift+Down presses from row 0 select rows 0 to 2, then a plain Up leaves only row 1.
        for (const Step& s : c.keys) {
            if (s.shift) platform::UserKeyDown(VK_SHIFT);
            Pump();
            platform::UserKey(s.vk);
            Pump();
            if (s.shift) platform::UserKeyUp(VK_SHIFT);
            Pump();
        }
        if (c.multiSelect)
            EXPECT_EQ(Selected(list.hWnd), c.selected) << c.what;
        else
            EXPECT_EQ(SendMessage(list.hWnd, LB_GETCURSEL, 0, 0), c.selected[0]) << c.what;
        EXPECT_EQ(list.curRow, c.cur) << c.what;
        EXPECT_EQ((c.multiSelect ? dlg.edit : dlg.edit2).m_strName, c.edit) << c.what;
        dlg.End(0);
    }
}

// The right button picks the row under the pointer by the list box's own
// row geometry; its border belongs to the top visible row.
TEST_F(ListTest, SelectAtPointHitsRowsByTheirRealHeight) {
    // dy is measured from the top of the window rectangle and includes a 1-pixel border. With the
    // default 13-pixel rows, 1 + 13 * 2 + 6 = 33 lands in row 2. At dy 0 the border counts as row
    // 0.
    struct Case {
        const char* what;
        int rowHeight;     // 0: the default
        int dy;            // from the top of the window rectangle
        std::vector<int> before;
        int result;
        std::vector<int> selected;
        int cur;
    } cases[] = {
        {"top border", 0, 0, {3}, 1, {0}, 0},
        {"third row", 0, 1 + 13 * 2 + 6, {0}, 1, {2}, 2},
        {"third row of 20-pixel rows", 20, 1 + 20 * 2 + 3, {0}, 1, {2}, 2},
        {"separator row", 0, 1 + 13 * 4 + 1, {0}, 1, {4}, 4},
        {"below the last row", 0, 1 + 13 * 5 + 2, {1}, 0, {1}, 1},
        {"a row of the selection keeps it", 0, 1 + 13 * 2 + 1, {1, 2, 3}, 1, {1, 2, 3}, 2},
        {"a row outside the selection is selected alone", 0, 1 + 13 * 0 + 1, {1, 2, 3}, 1, {0}, 0},
    };
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        dlg.source = Items({"a", "b", "c", "d"});
        dlg.BindMulti(0, 1, 99, 0, 1);
        Open(dlg);
        // LB_SETITEMHEIGHT with index 0 sets the height used for every row of this list box.
        if (c.rowHeight) SendMessage(dlg.multi.hWnd, LB_SETITEMHEIGHT, 0, c.rowHeight);
        dlg.multi.ResetSel(c.before[0], 1);
        for (int r : c.before) dlg.multi.SetSel(r, 0);
        dlg.multi.SetSel(c.before[0], 1);
        dlg.seen.clear();
        RECT r;
        GetWindowRect(dlg.multi.hWnd, &r);
        EXPECT_EQ(dlg.multi.SelectAtPoint(POINT{r.left + 10, r.top + c.dy}), c.result) << c.what;
        EXPECT_EQ(Selected(dlg.multi.hWnd), c.selected) << c.what;
        EXPECT_EQ(dlg.multi.curRow, c.cur) << c.what;
        // A hit moves focus to the list and sends exactly one LBN_SELCHANGE command to the owner.
        // The edit buffer then holds 'a' + row for data rows and an empty name for the dashes row.
        if (c.result) {
            EXPECT_EQ(GetFocus(), dlg.multi.hWnd) << c.what;
            EXPECT_EQ(std::count(dlg.seen.begin(), dlg.seen.end(), MAKEWPARAM(kMulti, LBN_SELCHANGE)), 1) << c.what;
            EXPECT_EQ(dlg.edit.m_strName, c.cur < 4 ? std::string(1, static_cast<char>('a' + c.cur)) : "")
                << c.what;
        } else {
            EXPECT_EQ(std::count(dlg.seen.begin(), dlg.seen.end(), MAKEWPARAM(kMulti, LBN_SELCHANGE)), 0) << c.what;
        }
        dlg.End(0);
    }
    ListOwner dlg(&group_);
    dlg.source = Items({"a"});
    dlg.BindMulti(0, 1, 99, 0, 1);
    Open(dlg);
    RECT r;
    GetWindowRect(dlg.multi.hWnd, &r);
    // A point to the right of the list's window rectangle misses the list entirely and returns 0.
    EXPECT_EQ(dlg.multi.SelectAtPoint(POINT{r.right + 1, r.top + 3}), 0);
    dlg.End(0);
}

TEST_F(ListTest, SetSelKeepsTheCurrentRowInsideTheRows) {
    ListOwner dlg(&group_);
    dlg.source = dlg.source2 = Items({"a", "b"});
    dlg.BindMulti(0, 1, 99, 0, 1);
    dlg.BindSingle(0, 1, 99, 0, 1);
    Open(dlg);
    // A single list clamps -1 to row 0. A row past the end clears both curRow and what the box
    // shows.
    dlg.single.SetSel(-1, 1);
    EXPECT_EQ(dlg.single.curRow, 0);
    dlg.single.SetSel(9, 1);
    EXPECT_EQ(dlg.single.curRow, -1);
    EXPECT_EQ(SendMessage(dlg.single.hWnd, LB_GETCURSEL, 0, 0), -1);
    // Multi: a row past the end makes the last flag's row current, shown
    // selected but without its flag.
    dlg.multi.ResetSel(0, 1);
    dlg.multi.SetSel(9, 0);
    EXPECT_EQ(dlg.multi.curRow, 2);
    EXPECT_EQ(dlg.multi.selFlags, (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(Selected(dlg.multi.hWnd), (std::vector<int>{0, 2}));
    dlg.End(0);

    ListOwner empty(&group_);
    // With no elements and a final Bind argument of 0, these lists report no selection at all.
    empty.BindSingle(0, 1, 99, 0, 0);
    Open(empty);
    empty.single.SetSel(-1, 1);
    EXPECT_EQ(empty.single.curRow, -1);
    EXPECT_EQ(empty.single.GetSelIndex(), -1);
    empty.End(0);

    ListOwner emptyMulti(&group_);
    emptyMulti.BindMulti(0, 0, 99, 0, 0);
    Open(emptyMulti);
    EXPECT_EQ(emptyMulti.multi.GetSelIndex(), -1);
    emptyMulti.End(0);
}

TEST_F(ListTest, SelectNextWithoutANextRowDoesNothing) {
    ListOwner dlg(&group_);
    dlg.source = Items({"a", "b"});
    // The final Bind argument of 0 pairs here with rows a and b only. From row 1 there is no next
    // row, so curRow, the edit buffer and the global StopFlag stay as they were.
    dlg.BindMulti(0, 1, 99, 0, 0);
    Open(dlg);
    dlg.multi.ResetSel(1, 1);
    dlg.multi.SelectNext(1);
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_EQ(dlg.multi.curRow, 1);
    EXPECT_EQ(dlg.edit.m_strName, "b");
    dlg.multi.ResetSel(0, 1);
    dlg.multi.SelectNext(1);
    // SelectNext moves the list to row 1. SyncSel then shows that row as the list box's only
    // selection.
    dlg.multi.SyncSel();
    EXPECT_EQ(Selected(dlg.multi.hWnd), std::vector<int>{1});
    EXPECT_EQ(dlg.edit.m_strName, "b");
    dlg.End(0);
}

TEST_F(ListTest, LosingTheFocusPutsTheSingleSelectionBack) {
    ListOwner dlg(&group_);
    dlg.source2 = Items({"a", "b", "c"});
    dlg.BindSingle(0, 1, 99, 0, 1);
    Open(dlg);
    // The list's current row is 2 while the box shows row 0. Moving focus from the list to the
    // name edit makes the box show row 2 again.
    dlg.single.SetSel(2, 1);
    SendMessage(dlg.single.hWnd, LB_SETCURSEL, 0, 0);
    platform::UserFocus(dlg.single.hWnd);
    platform::UserFocus(GetDlgItem(dlg.hWnd, kName));
    EXPECT_EQ(SendMessage(dlg.single.hWnd, LB_GETCURSEL, 0, 0), 2);
    dlg.End(0);
}

}  // namespace
