// Binding a list to its containers, the rows it shows, and the selection
// sync that ends every command.
#include "list_fixture.h"

namespace {

using namespace lt;

TEST_F(ListTest, RowsAreNumberedToTheDigitsOfTheCountAndEndWithTheSeparator) {
    // Each case gives the source, the numbering flag, the first shown element and the separator
    // flag, with the rows expected. The number width follows the digits of the shown count: 9
    // elements give "1 a", 10 give "01 a".
    struct Case {
        std::vector<Item> source;
        int prefix, first, separator;
        std::vector<std::string> rows;
    } cases[] = {
        {Items({"a", "b", "c", "d", "e", "f", "g", "h", "i"}), 1, 0, 1,
         {"1 a", "2 b", "3 c", "4 d", "5 e", "6 f", "7 g", "8 h", "9 i", kDashes}},
        {Items({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}), 1, 0, 1,
         {"01 a", "02 b", "03 c", "04 d", "05 e", "06 f", "07 g", "08 h", "09 i", "10 j", kDashes}},
        // Element 0 is hidden; the first shown element is number 1.
        {Items({"hidden", "a", "b"}), 1, 1, 1, {"1 a", "2 b", kDashes}},
        {Items({"hidden", "a", "b"}), 0, 1, 0, {"a", "b"}},
        {{}, 1, 0, 1, {kDashes}},
        {{}, 1, 0, 0, {}},
        {Items({"x", "y"}), 0, 0, 1, {"x", "y", kDashes}},
    };
    // Each case binds a fresh owner and closes it with End(0) before the next one opens.
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        dlg.source = c.source;
        dlg.BindMulti(c.prefix, 0, 99, c.first, c.separator);
        Open(dlg);
        EXPECT_EQ(Rows(dlg.multi.hWnd), c.rows) << c.source.size() << " first " << c.first;
        dlg.End(0);
    }
}

TEST_F(ListTest, AppendingTheTenthElementRenumbersEveryRow) {
    ListOwner dlg(&group_);
    dlg.source = Items({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    dlg.BindMulti(1, 1, 99, 0, 1);
    Open(dlg);
    EXPECT_EQ(Rows(dlg.multi.hWnd)[8], "9 i");
    dlg.work[0].m_strName = "a";
    ASSERT_EQ(dlg.multi.AppendNew(), 1);
    // With 10 elements every row goes to two digits: "9 i" becomes "09 i", and the appended
    // element, whose name is empty, shows as "10 ".
    std::vector<std::string> rows = Rows(dlg.multi.hWnd);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], "01 a");
    EXPECT_EQ(rows[8], "09 i");
    EXPECT_EQ(rows[9], "10 ");
    EXPECT_EQ(rows[10], kDashes);
    dlg.End(0);
}

// Attaching: the sort style goes, the list box is subclassed once, row 0 is
// selected and loaded; a second attach rebinds without subclassing again;
// WM_DESTROY gives the list box its own procedure back.
TEST_F(ListTest, AttachSubclassesOnceAndDestroyRestoresTheProcedure) {
    ListOwner dlg(&group_);
    dlg.source = Items({"a", "b", "c"});
    dlg.BindMulti(0, 1, 99, 0, 1);
    Open(dlg);
    HWND list = dlg.multi.hWnd;
    // The sort style is cleared so the rows keep the source order.
    EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & static_cast<LONG>(LBS_SORT), 0);
    // The window property holds the bound list's cCtrlListBase pointer, and the window procedure
    // now differs from the one saved in prevProc.
    EXPECT_EQ(GetPropA(list, kCtrlListProp), static_cast<cCtrlListBase*>(&dlg.multi));
    auto proc = GetWindowLongPtrA(list, GWLP_WNDPROC);
    EXPECT_NE(reinterpret_cast<WNDPROC>(proc), dlg.multi.prevProc);
    // Items numbers elements from 1, so loading row 0 puts {"a", 1} in the edit buffer.
    EXPECT_EQ(dlg.edit, (Item{"a", 1}));
    EXPECT_EQ(Selected(list), std::vector<int>{0});

    // Rebinding to another record's list.
    std::vector<Item> other = Items({"p", "q"});
    // Pointing the descriptor at another vector and attaching again must reload rows and the edit
    // buffer without a second subclass or a second entry in controls.
    dlg.multi.desc.source = &other;
    dlg.AttachCtrl(dlg.multi);
    EXPECT_EQ(GetWindowLongPtrA(list, GWLP_WNDPROC), proc);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"p", "q", kDashes}));
    EXPECT_EQ(dlg.edit, (Item{"p", 1}));
    EXPECT_EQ(dlg.multi.curRow, 0);
    EXPECT_EQ(std::count(dlg.controls.begin(), dlg.controls.end(), &dlg.multi), 1);

    // The saved procedure is read before WM_DESTROY, which must reinstall it and remove the
    // property.
    WNDPROC previous = dlg.multi.prevProc;
    SendMessage(list, WM_DESTROY, 0, 0);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_WNDPROC)), previous);
    EXPECT_EQ(GetPropA(list, kCtrlListProp), nullptr);
    dlg.End(0);
}

TEST_F(ListTest, MinimumZeroWithoutSeparatorAllowsNoSelection) {
    struct Case {
        int minimum, separator, allow;
    } cases[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        dlg.BindSingle(0, c.minimum, 9, 0, c.separator);
        Open(dlg);
        // Only minimum 0 together with no separator allows an empty selection; any other
        // combination gives 0.
        EXPECT_EQ(dlg.single.allowNoSel, c.allow) << c.minimum << " " << c.separator;
        dlg.End(0);
    }
}

// Edits stay in the working copy: cancel leaves every source as it was, OK
// writes each list's whole working copy in its new order.
TEST_F(ListTest, CancelLeavesTheSourcesAndOkCommitsThem) {
    for (bool ok : {false, true}) {
        ListOwner dlg;
        dlg.source = Items({"a", "b", "c"});
        dlg.source2 = Items({"x", "y"});
        dlg.BindMulti(0, 1, 99, 0, 1);
        dlg.BindSingle(0, 1, 99, 0, 1);
        // The script runs inside DoModal, so the checks on the sources happen while the dialog is
        // still open.
        platform::AddDialogScript([&](HWND h) {
            // Move "a" behind "c", rename "b", drop "y".
            dlg.multi.SetSel(0, 1);
            ASSERT_EQ(dlg.multi.Cut(), 1);
            dlg.multi.ResetSel(2, 1);
            ASSERT_EQ(dlg.multi.Paste(), 1);
            dlg.multi.ResetSel(0, 1);
            platform::UserFocus(GetDlgItem(h, kName));
            SendMessage(GetDlgItem(h, kName), EM_SETSEL, 0, -1);
            platform::UserTypeText(GetDlgItem(h, kName), "B");
            dlg.single.SetSel(1, 1);
            ASSERT_EQ(dlg.single.Delete(-1, 0), 1);
            // Nothing has reached the source yet; every edit so far is in the working copy.
            EXPECT_EQ(Names(dlg.source), (std::vector<std::string>{"a", "b", "c"}));
            platform::UserClick(GetDlgItem(h, ok ? kIdEdOk : kIdEdCancel));
        });
        dlg.DoModal(0);
        if (ok) {
            EXPECT_EQ(Names(dlg.source), (std::vector<std::string>{"B", "c", "a"}));
            EXPECT_EQ(Names(dlg.source2), (std::vector<std::string>{"x"}));
        } else {
            EXPECT_EQ(dlg.source, Items({"a", "b", "c"}));
            EXPECT_EQ(dlg.source2, Items({"x", "y"}));
        }
    }
}

TEST_F(ListTest, ListWithoutSourceEditsInPlaceAndCommitsNothing) {
    ListOwner dlg(&group_);
    dlg.work = Items({"a", "b"});
    // The final false binds no source, so the list edits work directly. CtrlToData then has
    // nothing to write, and DataToCtrl keeps the appended element.
    dlg.BindMulti(0, 1, 99, 0, 1, false);
    Open(dlg);
    ASSERT_EQ(dlg.multi.AppendNew(), 1);
    EXPECT_EQ(dlg.work.size(), 3u);
    dlg.multi.CtrlToData();
    dlg.multi.DataToCtrl();
    EXPECT_EQ(dlg.work.size(), 3u);
    EXPECT_TRUE(dlg.source.empty());
    EXPECT_EQ(Rows(dlg.multi.hWnd), (std::vector<std::string>{"a", "b", "", kDashes}));
    dlg.End(0);
}

TEST_F(ListTest, CommitWhileTheDialogLoadsItsControlsDoesNothing) {
    ListOwner dlg(&group_);
    dlg.source = Items({"a"});
    dlg.BindMulti(0, 1, 99, 0, 1);
    Open(dlg);
    dlg.work[0].m_strName = "changed";
    // While loading is set, CtrlToData leaves the source alone; once it is cleared, the same call
    // writes the working copy through.
    dlg.loading = 1;
    dlg.multi.CtrlToData();
    EXPECT_EQ(dlg.source[0].m_strName, "a");
    dlg.loading = 0;
    dlg.multi.CtrlToData();
    EXPECT_EQ(dlg.source[0].m_strName, "changed");
    dlg.End(0);
}

// Reloading after the source lost the selected element: the last data row
// is selected and loaded, never the separator or a row past the end; with
// no element left the edit buffer holds the default element.
TEST_F(ListTest, ReloadWithTheSelectedElementGoneSelectsTheLastDataRow) {
    // Row 3 is selected, then the source shrinks. With first 0 and {a, b} the rows are a, b and
    // the separator, so the selection falls back to row 1 and loads {"b", 2}. With only "h" left
    // and first 1, no element is shown: row 0 is the separator, and the edit buffer gets the
    // default element.
    struct Case {
        int first, multiSelect;
        std::vector<Item> reloaded;
        int row;
        Item edit;
    } cases[] = {
        {0, 1, Items({"a", "b"}), 1, {"b", 2}},
        {1, 1, Items({"h", "a", "b"}), 1, {"b", 3}},
        {1, 0, Items({"h", "a", "b"}), 1, {"b", 3}},
        {1, 0, Items({"h"}), 0, {}},
        {0, 1, {}, 0, {}},
    };
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        // The multi list uses source and edit, the single list source2 and edit2.
        std::vector<Item>& source = c.multiSelect ? dlg.source : dlg.source2;
        source = Items({"h", "a", "b", "c", "d"});
        if (c.multiSelect)
            dlg.BindMulti(0, 0, 99, c.first, 1);
        else
            dlg.BindSingle(0, 0, 99, c.first, 1);
        Open(dlg);
        cCtrlList<Item>& list = c.multiSelect ? dlg.multi : dlg.single;
        list.ResetSel(3, 1);
        source = c.reloaded;
        // DataToCtrl reloads the rows from the shortened source, and SyncSel then picks the row to
        // select.
        list.DataToCtrl();
        list.SyncSel();
        Item& edit = c.multiSelect ? dlg.edit : dlg.edit2;
        EXPECT_EQ(edit, c.edit) << c.reloaded.size();
        EXPECT_EQ(list.curRow, c.row) << c.reloaded.size();
        EXPECT_EQ(list.GetSelIndex(), c.row);
        dlg.End(0);
    }
}

TEST_F(ListTest, StoreEditBufferWritesOnlyADataRow) {
    ListOwner dlg(&group_);
    dlg.source = Items({"a", "b"});
    dlg.BindMulti(0, 1, 99, 0, 1);
    Open(dlg);
    // Row 1 is a data row, so the buffer's "B" is stored and shown and the call returns 1.
    dlg.multi.ResetSel(1, 1);
    dlg.edit.m_strName = "B";
    EXPECT_EQ(dlg.multi.StoreEditBuffer(), 1);
    EXPECT_EQ(Rows(dlg.multi.hWnd), (std::vector<std::string>{"a", "B", kDashes}));
    dlg.multi.ResetSel(2, 1);  // the separator row
    dlg.edit.m_strName = "S";
    // Row 2 is the separator: the call returns 0 and the working copy keeps two elements.
    EXPECT_EQ(dlg.multi.StoreEditBuffer(), 0);
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"a", "B"}));
    dlg.End(0);
}

// The selection sync, case by case: what it selects, what it keeps, and that
// drawing comes back on.
TEST_F(ListTest, SyncSelRestoresOrAppliesTheSelection) {
    // The cases set curRow, keptRow and both flag vectors directly before the sync. Single mode
    // with nothing current uses the kept row, and otherwise row 0; a current row of 7 with 3 rows
    // also falls back to 0. In multi mode, flags that are all clear bring back the kept flags {0,
    // 1, 1, 0}, selecting rows 1 and 2. Kept flags of another length are ignored.
    struct Case {
        const char* what;
        int multiSelect, count, allowNone;
        int cur, kept;
        std::vector<std::int32_t> flags, keptFlags;
        int wantCur;
        std::vector<int> wantSelected;
    } cases[] = {
        {"single, nothing current, nothing kept", 0, 3, 0, -1, -1, {}, {}, 0, {0}},
        {"single, nothing current, kept row 2", 0, 3, 0, -1, 2, {}, {}, 2, {2}},
        {"single, empty list: the separator row", 0, 0, 0, -1, -1, {}, {}, 0, {0}},
        {"single, current past the end", 0, 3, 0, 7, -1, {}, {}, 0, {0}},
        {"single, no selection allowed", 0, 3, 1, -1, 2, {}, {}, -1, {}},
        {"multi, all deselected: kept flags back", 1, 3, 0, 1, 2, {0, 0, 0, 0}, {0, 1, 1, 0}, 2, {1, 2}},
        {"multi, kept flags of another length", 1, 3, 0, 1, 2, {0, 0, 0, 0}, {0, 1}, 0, {0}},
        {"multi, more flags than rows", 1, 2, 0, 5, 2, {0, 0, 0, 0, 1, 1}, {}, 0, {0}},
        {"multi, more flags, one left set", 1, 2, 0, 1, 2, {0, 1, 0, 0, 1}, {}, 1, {1}},
        {"multi, no selection allowed", 1, 3, 1, -1, 2, {0, 0, 0, 0}, {1, 0, 0, 0}, -1, {}},
    };
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        std::vector<Item> items;
        for (int i = 0; i < c.count; ++i) items.push_back(Item{std::string(1, static_cast<char>('a' + i)), i});
        cCtrlList<Item>* list;
        if (c.multiSelect) {
            dlg.source = items;
            dlg.BindMulti(0, 0, 99, 0, 1);
            list = &dlg.multi;
        } else {
            dlg.source2 = items;
            dlg.BindSingle(0, 0, 99, 0, 1);
            list = &dlg.single;
        }
        Open(dlg);
        list->allowNoSel = c.allowNone;
        list->curRow = c.cur;
        list->keptRow = c.kept;
        list->selFlags = c.flags;
        list->keptFlags = c.keptFlags;
        // The box selection is cleared and drawing is turned off first, so whatever is selected
        // afterwards, and the redraw flag, come from SyncSel alone.
        SendMessage(list->hWnd, LB_SETSEL, FALSE, -1);
        SendMessage(list->hWnd, WM_SETREDRAW, FALSE, 0);
        list->SyncSel();
        EXPECT_EQ(list->curRow, c.wantCur) << c.what;
        // After the sync the kept row always equals the current row, and in multi mode the kept
        // flags equal the current flags.
        EXPECT_EQ(list->keptRow, c.wantCur) << c.what;
        if (c.multiSelect) {
            EXPECT_EQ(Selected(list->hWnd), c.wantSelected) << c.what;
            EXPECT_EQ(list->keptFlags, list->selFlags) << c.what;
        } else {
            int sel = static_cast<int>(SendMessage(list->hWnd, LB_GETCURSEL, 0, 0));
            EXPECT_EQ(sel, c.wantSelected.empty() ? -1 : c.wantSelected[0]) << c.what;
        }
        EXPECT_TRUE(list->hWnd->control.redraw) << c.what;
        dlg.End(0);
    }
}

// Every command starts with the lists frozen and ends with them drawn: the
// changes in between reach the screen once, at the end.
TEST_F(ListTest, CommandsFreezeTheListsUntilTheSyncAtTheirEnd) {
    // Counts the backend's change notices for the watched list only, which shows how often it
    // reached the screen.
    struct Recorder : platform::WindowBackend {
        HWND watched = nullptr;
        int shown = 0;
        void ControlChanged(HWND h) override {
            if (h == watched) ++shown;
        }
    } recorder;
    ListOwner dlg(&group_);
    dlg.source = Items({"a", "b", "c"});
    dlg.BindMulti(0, 1, 99, 0, 1);
    Open(dlg);
    platform::SetWindowBackend(&recorder);
    recorder.watched = dlg.multi.hWnd;
    bool redrawDuring = true;
    int shownDuring = -1;
    int before = recorder.shown;
    // Two refills and a selection change during the command must show nothing while it runs; the
    // sync at its end draws once and keeps row 2 selected.
    dlg.onCommand = [&](ListOwner& d) {
        redrawDuring = d.multi.hWnd->control.redraw;
        d.multi.Refill();
        d.multi.ResetSel(2, 1);
        d.multi.Refill();
        shownDuring = recorder.shown - before;
    };
    // A command of another control: the list is frozen while the owner
    // handles it and drawn once after.
    Command(dlg, kName, EN_SETFOCUS);
    EXPECT_FALSE(redrawDuring);
    EXPECT_EQ(shownDuring, 0);
    EXPECT_EQ(recorder.shown, before + 1);
    EXPECT_TRUE(dlg.multi.hWnd->control.redraw);
    EXPECT_EQ(Selected(dlg.multi.hWnd), std::vector<int>{2});
    platform::SetWindowBackend(nullptr);
    dlg.End(0);
}

TEST_F(ListTest, SyncKeepsTheListScrolledWhereTheUserLeftIt) {
    ListOwner dlg(&group_);
    for (int i = 0; i < 40; ++i) dlg.source2.push_back(Item{"r" + std::to_string(i), i});
    dlg.BindSingle(0, 1, 99, 0, 1);
    Open(dlg);
    dlg.single.SetSel(0, 1);
    // The scroll bar moves the view; the list box reports it.
    SendMessage(dlg.single.hWnd, LB_SETTOPINDEX, 25, 0);
    SendMessage(dlg.single.hWnd, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(dlg.single.topRow, 25);
    Command(dlg, kName, EN_SETFOCUS);
    EXPECT_EQ(SendMessage(dlg.single.hWnd, LB_GETTOPINDEX, 0, 0), 25);
    EXPECT_EQ(SendMessage(dlg.single.hWnd, LB_GETCURSEL, 0, 0), 0);
    dlg.End(0);
}

}  // namespace
