// The editing operations by mode, selection and limits.
#include "list_fixture.h"

namespace {

using namespace lt;
using Op = std::function<int(cCtrlList<Item>&)>;

// Each wrapper adapts one list operation to the Op signature so a case row can name it; the int it
// returns is compared with the case's result.
int Copy(cCtrlList<Item>& l) { return l.Copy(); }
int Cut(cCtrlList<Item>& l) { return l.Cut(); }
int Paste(cCtrlList<Item>& l) { return l.Paste(); }
int Append(cCtrlList<Item>& l) { return l.AppendNew(); }
int Insert(cCtrlList<Item>& l) { return l.InsertNew(); }
int Clear(cCtrlList<Item>& l) { return l.Clear(); }
int Delete(cCtrlList<Item>& l) { return l.Delete(-1, 0); }
// Count builds an Op per target size, so the table can try sizes at, past and below the limits.
Op Count(int k) {
    return [k](cCtrlList<Item>& l) { return l.SetCount(k); };
}

// An empty selection makes the test clear both the list's flags and what the list box shows before
// the operation runs.
const std::vector<int> kNone;          // no row selected
// A sentinel compared with == below: it stands for "the working copy is still a, b, c, d" rather
// than being a real name list.
const std::vector<std::string> kSame = {"<same>"};

// selected lists the current row first. The minimum and maximum become the bound list's limits.
// beeps counts message beeps raised by the operation alone. selectedAfter is checked only for
// multi lists and curAfter only for single ones.
struct Case {
    const char* what;
    bool multiSelect;
    Op op;
    std::vector<int> selected;  // the current row first
    std::vector<std::string> copy;
    int minimum, maximum;
    int result, beeps;
    std::vector<std::string> names;  // the working copy after
    std::vector<std::string> copyAfter;
    std::string edit;                // the edit buffer's name after
    std::vector<int> selectedAfter;  // rows shown selected after (multi)
    int curAfter;                    // list box selection (single)
};

// Every case starts from a, b, c, d and a separator row; the edit buffer
// holds the current row's element.
const Case kCases[] = {
    {"multi copy", true, Copy, {1, 3}, {"z"}, 1, 6, 1, 0, kSame, {"b", "d"}, "b", {1, 3}, 1},
    {"multi copy of nothing empties the buffer", true, Copy, kNone, {"z"}, 1, 6, 1, 0, kSame, {}, "a", {}, 0},
    {"multi cut", true, Cut, {1, 3}, {}, 1, 6, 1, 0, {"a", "c"}, {"b", "d"}, "c", {1}, 1},
    {"multi cut of nothing", true, Cut, kNone, {"z"}, 1, 6, 0, 1, kSame, {}, "a", {}, 0},
    {"multi cut at the minimum still copies", true, Cut, {2}, {}, 4, 6, 0, 1, kSame, {"c"}, "c", {2}, 2},
    {"multi delete stops at the minimum", true, Delete, {0, 1, 2, 3}, {}, 1, 6, 1, 0, {"d"}, {}, "d", {0}, 0},
    {"multi delete at the minimum", true, Delete, {1}, {}, 4, 6, 0, 1, kSame, {}, "b", {1}, 1},
    {"multi delete of the last row", true, Delete, {3}, {}, 1, 6, 1, 0, {"a", "b", "c"}, {}, "", {3}, 3},
    {"multi delete above the current row", true, Delete, {2, 0}, {}, 1, 6, 1, 0, {"b", "d"}, {}, "d", {1}, 1},
    {"multi paste before the current row", true, Paste, {1}, {"x", "y"}, 1, 6, 1, 0,
     {"a", "x", "y", "b", "c", "d"}, {"x", "y"}, "x", {1}, 1},
    {"multi paste up to the maximum", true, Paste, {1}, {"x", "y", "z", "w", "v"}, 1, 6, 1, 1,
     {"a", "x", "y", "b", "c", "d"}, {"x", "y", "z", "w", "v"}, "x", {1}, 1},
    {"multi paste on the separator appends", true, Paste, {4}, {"x"}, 1, 6, 1, 0, {"a", "b", "c", "d", "x"}, {"x"},
     "x", {4}, 4},
    {"multi paste without a row", true, Paste, kNone, {"x"}, 1, 6, 0, 1, kSame, {"x"}, "a", {}, 0},
    {"multi paste into a full list", true, Paste, {1}, {"x"}, 1, 4, 0, 1, kSame, {"x"}, "b", {1}, 1},
    {"multi paste of an empty buffer", true, Paste, {1}, {}, 1, 6, 1, 0, kSame, {}, "b", {1}, 1},
    {"multi append", true, Append, {1, 2}, {}, 1, 6, 1, 0, {"a", "b", "c", "d", ""}, {}, "", {4}, 4},
    {"multi append to a full list", true, Append, {1}, {}, 1, 4, 0, 1, kSame, {}, "b", {1}, 1},
    {"multi insert", true, Insert, {2}, {}, 1, 6, 1, 0, {"a", "b", "", "c", "d"}, {}, "", {2}, 2},
    {"multi insert without a row goes to the top", true, Insert, kNone, {}, 1, 6, 1, 0, {"", "a", "b", "c", "d"}, {},
     "", {0}, 0},
    {"multi insert on the separator appends", true, Insert, {4}, {}, 1, 6, 1, 0, {"a", "b", "c", "d", ""}, {}, "",
     {4}, 4},
    {"multi insert into a full list", true, Insert, {2}, {}, 1, 4, 0, 1, kSame, {}, "c", {2}, 2},
    {"multi clear", true, Clear, {1, 3}, {}, 1, 6, 1, 0, {"a", "", "c", ""}, {}, "", {1, 3}, 1},
    {"multi clear of nothing", true, Clear, kNone, {}, 1, 6, 1, 0, kSame, {}, "a", {0}, 0},
    {"single copy", false, Copy, {2}, {"z"}, 1, 6, 1, 0, kSame, {"c"}, "c", {}, 2},
    {"single copy of the separator", false, Copy, {4}, {"z"}, 1, 6, 0, 1, kSame, {"z"}, "a", {}, 4},
    {"single cut", false, Cut, {1}, {}, 1, 6, 1, 0, {"a", "c", "d"}, {"b"}, "c", {}, 1},
    {"single delete of the last row", false, Delete, {3}, {}, 1, 6, 1, 0, {"a", "b", "c"}, {}, "c", {}, 2},
    {"single delete of the separator", false, Delete, {4}, {}, 1, 6, 1, 0, kSame, {}, "a", {}, 4},
    {"single delete at the minimum", false, Delete, {1}, {}, 4, 6, 0, 1, kSame, {}, "b", {}, 1},
    {"single paste", false, Paste, {0}, {"x"}, 1, 6, 1, 0, {"x", "a", "b", "c", "d"}, {"x"}, "x", {}, 0},
    {"single clear", false, Clear, {2}, {}, 1, 6, 1, 0, {"a", "b", "", "d"}, {}, "", {}, 2},
    {"count to the maximum", false, Count(6), {1}, {}, 1, 6, 1, 0, {"a", "b", "c", "d", "", ""}, {}, "b", {}, 1},
    {"count past the maximum", false, Count(7), {1}, {}, 1, 6, 0, 1, kSame, {}, "b", {}, 1},
    {"count below the minimum", false, Count(1), {1}, {}, 2, 6, 0, 1, kSame, {}, "b", {}, 1},
    {"count to the minimum", false, Count(2), {1}, {}, 2, 6, 1, 0, {"a", "b"}, {}, "b", {}, 1},
    {"count below the current row", false, Count(2), {3}, {}, 1, 6, 1, 0, {"a", "b"}, {}, "a", {}, 0},
    {"multi count below the current row", true, Count(1), {3}, {}, 1, 6, 1, 0, {"a"}, {}, "a", {0}, 0},
};

// Example, "multi cut": rows 1 and 3 (b, d) are selected. The working copy becomes a, c and the
// buffer b, d. Row 1 now holds c, so the edit buffer shows c and only row 1 stays selected.
TEST_F(ListTest, EditingOperationsByModeSelectionAndLimits) {
    for (const Case& c : kCases) {
        ListOwner dlg(&group_);
        // Both sources get the same four elements so either binding starts alike; the unbound pair
        // is simply ignored.
        dlg.source = dlg.source2 = Items({"a", "b", "c", "d"});
        if (c.multiSelect)
            dlg.BindMulti(0, c.minimum, c.maximum, 0, 1);
        else
            dlg.BindSingle(0, c.minimum, c.maximum, 0, 1);
        Open(dlg);
        cCtrlList<Item>& list = c.multiSelect ? dlg.multi : dlg.single;
        // With no selection, a multi list is reset to row 0 and then every flag is zeroed.
        // LB_SETSEL with index -1 deselects all rows in the box. A single list keeps row 0
        // internally while LB_SETCURSEL -1 shows nothing selected.
        if (c.selected.empty()) {
            if (c.multiSelect) {
                list.ResetSel(0, 1);
                list.selFlags.assign(list.selFlags.size(), 0);
                SendMessage(list.hWnd, LB_SETSEL, FALSE, -1);
            } else {
                list.SetSel(0, 1);
                SendMessage(list.hWnd, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            }
        } else {
            // Reset to the current row, add every listed row without making it current, then make
            // the first row current again. For example, {2, 0} leaves row 2 current with row 0
            // also selected.
            list.ResetSel(c.selected[0], 1);
            for (int r : c.selected) list.SetSel(r, 0);
            list.SetSel(c.selected[0], 1);
        }
        // Names are all that is compared afterwards; the value 9 only marks the elements as coming
        // from the buffer.
        list.copyBuffer.clear();
        for (const std::string& n : c.copy) list.copyBuffer.push_back(Item{n, 9});
        // Beeps are counted from here, so beeps raised while opening and selecting don't count.
        ResetBeeps();
        EXPECT_EQ(c.op(list), c.result) << c.what;
        EXPECT_EQ(Beeps(), c.beeps) << c.what;
        // kSame expands to the untouched names. A null working copy compares as empty.
        std::vector<std::string> names =
            c.names == kSame ? std::vector<std::string>{"a", "b", "c", "d"} : c.names;
        EXPECT_EQ(Names(list.work ? *list.work : std::vector<Item>{}), names) << c.what;
        EXPECT_EQ(Names(list.copyBuffer), c.copyAfter) << c.what;
        EXPECT_EQ((c.multiSelect ? dlg.edit : dlg.edit2).m_strName, c.edit) << c.what;
        // The rows follow the working copy, with the separator last.
        names.push_back(kDashes);
        // This checks that the list box was refilled from the working copy, not only that the
        // vector changed.
        EXPECT_EQ(Rows(list.hWnd), names) << c.what;
        if (c.multiSelect)
            EXPECT_EQ(Selected(list.hWnd), c.selectedAfter) << c.what;
        else
            EXPECT_EQ(SendMessage(list.hWnd, LB_GETCURSEL, 0, 0), c.curAfter) << c.what;
        // The source is written only on commit.
        EXPECT_EQ(c.multiSelect ? dlg.source : dlg.source2, Items({"a", "b", "c", "d"})) << c.what;
        // Each case closes its owner before the next one builds a fresh one.
        dlg.End(0);
    }
}

// The minimum is 0, so deleting the single element is allowed. The edit buffer falls back to a
// default Item (empty name, value 0), and only the dashes row remains.
TEST_F(ListTest, DeletingTheOnlyRowLeavesTheDefaultElement) {
    for (bool multiSelect : {false, true}) {
        ListOwner dlg(&group_);
        dlg.source = dlg.source2 = Items({"a"});
        if (multiSelect)
            dlg.BindMulti(0, 0, 9, 0, 1);
        else
            dlg.BindSingle(0, 0, 9, 0, 1);
        Open(dlg);
        cCtrlList<Item>& list = multiSelect ? dlg.multi : dlg.single;
        EXPECT_EQ(list.Delete(-1, 0), 1);
        EXPECT_TRUE(list.work->empty());
        EXPECT_EQ(multiSelect ? dlg.edit : dlg.edit2, Item{});
        EXPECT_EQ(Rows(list.hWnd), std::vector<std::string>{kDashes});
        // A single list must keep a row: the separator row is selected.
        if (!multiSelect) { EXPECT_EQ(list.GetSelIndex(), 0); }
        EXPECT_EQ(list.GetSelDataIndex(), -1);
        dlg.End(0);
    }
}

// Pasted elements are copies: changing them leaves the copy buffer and the
// originals alone, and the same buffer pastes again.
TEST_F(ListTest, CopyThenPasteDuplicatesWithoutSharing) {
    // The copy holds a and b, so row 0 is still selected from opening when SetSel adds row 1. The
    // first paste goes before b (a, a, b, b). The second goes before that same b, now at index 3,
    // giving a, a, b, a, b, b.
    ListOwner dlg(&group_);
    dlg.source = Items({"a", "b"});
    dlg.BindMulti(0, 1, 9, 0, 1);
    Open(dlg);
    dlg.multi.SetSel(1, 1);
    ASSERT_EQ(dlg.multi.Copy(), 1);
    ASSERT_EQ(dlg.multi.Paste(), 1);
    ASSERT_EQ(dlg.multi.Paste(), 1);
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"a", "a", "b", "a", "b", "b"}));
    // Renaming a pasted element must not reach the copy buffer or the original element at index 0.
    dlg.work[1].m_strName = "changed";
    EXPECT_EQ(Names(dlg.multi.copyBuffer), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dlg.work[0].m_strName, "a");
    dlg.End(0);
}

// Element 0 of a database list is never shown and never touched; the limits
// count shown elements only.
TEST_F(ListTest, HiddenFirstElementCountsOutsideTheLimits) {
    ListOwner dlg(&group_);
    dlg.source = Items({"zero", "a", "b"});
    // With these arguments the rows read "1 a", "2 b": element 0 ("zero") is skipped and rows
    // carry a number from 1. The maximum of 3 counts only shown rows.
    dlg.BindMulti(1, 1, 3, 1, 1);
    Open(dlg);
    EXPECT_EQ(Rows(dlg.multi.hWnd), (std::vector<std::string>{"1 a", "2 b", kDashes}));
    // Two shown rows plus one appended reach the maximum of 3. The next append returns 0 and
    // beeps, while the working copy holds four elements, counting "zero".
    EXPECT_EQ(dlg.multi.AppendNew(), 1);
    ResetBeeps();
    EXPECT_EQ(dlg.multi.AppendNew(), 0);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(dlg.work.size(), 4u);
    dlg.multi.ResetSel(0, 1);
    EXPECT_EQ(dlg.edit.m_strName, "a");
    // The four flags cover the three shown rows and the dashes row. With minimum 1, deleting all
    // three flagged rows keeps one, so only the appended empty element survives beside "zero".
    dlg.multi.selFlags = {1, 1, 1, 0};
    EXPECT_EQ(dlg.multi.Delete(-1, 0), 1);
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"zero", ""}));
    // SetCount also counts shown rows: 3 means "zero" plus three elements.
    EXPECT_EQ(dlg.multi.SetCount(3), 1);
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"zero", "", "", ""}));
    dlg.End(0);
}

}  // namespace
