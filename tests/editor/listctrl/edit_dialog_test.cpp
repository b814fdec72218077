// Editing one element in a dialog of its own, and inserting through one:
// a small element dialog of the test plays the editing dialog.
#include "list_fixture.h"

namespace {

using namespace lt;

// The dialog id is registered by RegisterElementTemplate in every SetUp and passed to every edit
// and insert call; kValue is the edit control that OnInitDialog binds to the element's name and
// that Answer types into.
constexpr WORD kElementDialog = 402;
constexpr WORD kValue = 3101;

// What form-2 owners hand to their dialog.
struct EditContext {
    // The element a form-2 dialog edits instead of the list's current row.
    Item* element = nullptr;
    // Copied into ElementDialog::lastIsNew when the dialog is made, so a test can check that the
    // owner marked an insert.
    int isNew = 0;
};

// Edits the name of one element: in place of the element at the list's
// current row (form 1), or of the context's element (form 2); OK writes.
class ElementDialog : public cEdDialog {
public:
    // Form 1: no context, so OnInitDialog edits the element at the list's selected data index.
    ElementDialog(WORD identifier, cWindow* parent, int kind, cWindowGroup* group, cCtrl* anchorCtrl, int centerFlag)
        : cEdDialog(identifier, parent, kind, group, anchorCtrl, centerFlag) {
        Made(anchorCtrl, centerFlag);
    }
    // Form 2: context is set in the initializer list, before Made runs, so Made can already read
    // its isNew.
    ElementDialog(WORD identifier, cWindow* parent, int kind, EditContext* ctx, cWindowGroup* group,
                  cCtrl* anchorCtrl, int centerFlag)
        : cEdDialog(identifier, parent, kind, group, anchorCtrl, centerFlag), context(ctx) {
        Made(anchorCtrl, centerFlag);
    }
    // Undoes the Attach done in Made.
    ~ElementDialog() override { DialogClass<ElementDialog>::Detach(this); }

    void OnInitDialog(WPARAM w, LPARAM l) override {
        cDialog::OnInitDialog(w, l);
        // Form 1 needs ElementDialog::list, which OpenOwner sets, and indexes the list's work
        // vector at the selected data index, so the current row must be a data row.
        Item* target = context ? context->element : &VectorAt(*list->work, list->GetSelDataIndex());
        SizeCtrls(names, 1);
        // The control is bound straight to the element's m_strName, so LoadControls shows the
        // current name and a confirmed dialog writes the typed text into the element itself.
        names[0].SetParam(kValue, &target->m_strName, 32, 0);
        AddCtrls(names);
        LoadControls();
        ready = 1;
    }

    // Static state shared by every instance and read by the tests; SetUp resets made, lastAnchor
    // and lastCenter, but not lastParent or lastIsNew.
    static inline cCtrlList<Item>* list = nullptr;
    static inline int made = 0;
    static inline cCtrl* lastAnchor = nullptr;
    static inline int lastCenter = -1;
    static inline cWindow* lastParent = nullptr;
    static inline int lastIsNew = -1;
    EditContext* context = nullptr;
    CtrlVector<cCtrlText> names;

private:
    // Runs from both constructors; it counts each construction and records the anchor, centre flag
    // and parent it was made with.
    void Made(cCtrl* anchorCtrl, int centerFlag) {
        DialogClass<ElementDialog>::Attach(this);
        ++made;
        lastAnchor = anchorCtrl;
        lastCenter = centerFlag;
        lastParent = parentObject;
        // -1 marks a form-1 dialog, which has no context.
        lastIsNew = context ? context->isNew : -1;
    }
};

// One edit box plus OK and Cancel buttons with the ids the scripts click.
void RegisterElementTemplate() {
    platform::DialogTemplate t;
    t.id = kElementDialog;
    t.caption = "element";
    t.cx = 120;
    t.cy = 50;
    t.items.push_back({"EDIT", "", kValue, WS_TABSTOP, 5, 5, 100, 12});
    t.items.push_back({"BUTTON", "OK", kIdEdOk, BS_DEFPUSHBUTTON, 10, 30, 40, 14});
    t.items.push_back({"BUTTON", "Cancel", kIdEdCancel, 0, 60, 30, 40, 14});
    platform::RegisterDialogTemplate(t);
}

// The user types a name and confirms, or cancels.
void Answer(const char* name, bool ok) {
    // Queues a script for an opening dialog; the insert test queues one per answer, in the order
    // the dialogs are expected to open.
    platform::AddDialogScript([name, ok](HWND h) {
        HWND edit = GetDlgItem(h, kValue);
        platform::UserFocus(edit);
        // Selecting all the text first makes the typed name replace the current one rather than
        // add to it.
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, name);
        platform::UserClick(GetDlgItem(h, ok ? kIdEdOk : kIdEdCancel));
    });
}

class EditDialogTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        RegisterElementTemplate();
        // Static counters outlive each test, so they are zeroed here.
        ElementDialog::made = 0;
        ElementDialog::lastAnchor = nullptr;
        ElementDialog::lastCenter = -1;
    }
    // Three elements a, b, c; maximum is what the full-list insert case lowers to 3.
    void OpenOwner(ListOwner& dlg, int maximum = 9) {
        dlg.source = Items({"a", "b", "c"});
        dlg.BindMulti(0, 0, maximum, 0, 1);
        Open(dlg);
        // Form-1 dialogs find their element through this pointer.
        ElementDialog::list = &dlg.multi;
    }
};

// Row 1 confirmed gives IDOK and renames b to B; cancelled gives 0 and no change; row 3 is the
// separator row after the three elements, so no dialog is made and the result is 0.
TEST_F(EditDialogTest, ConfirmedEditShowsTheElementCancelLeavesIt) {
    struct Case {
        int row;
        bool ok;
        int result, made;
        std::vector<std::string> names, rows;
    } cases[] = {
        {1, true, IDOK, 1, {"a", "B", "c"}, {"a", "B", "c", kDashes}},
        {1, false, 0, 1, {"a", "b", "c"}, {"a", "b", "c", kDashes}},
        {3, true, 0, 0, {"a", "b", "c"}, {"a", "b", "c", kDashes}},  // the separator row opens nothing
    };
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        OpenOwner(dlg);
        dlg.multi.ResetSel(c.row, 1);
        // The loop shares one fixture, so the count is reset for each case.
        ElementDialog::made = 0;
        // Drops scripts left over from earlier, such as the one the separator case never uses, so
        // they cannot answer a later dialog.
        platform::ClearDialogScripts();
        Answer("B", c.ok);
        ElementDialog* holder = nullptr;
        EXPECT_EQ(dlg.multi.EditByDialog(&holder, kElementDialog, nullptr, 0, 1), c.result) << c.row;
        EXPECT_EQ(ElementDialog::made, c.made);
        // The holder is null again once the dialog has closed.
        EXPECT_EQ(holder, nullptr);
        EXPECT_EQ(Names(dlg.work), c.names);
        EXPECT_EQ(Rows(dlg.multi.hWnd), c.rows);
        // Edits reach the work vector and the rows, never the source.
        EXPECT_EQ(dlg.source, Items({"a", "b", "c"}));
        if (c.made) {
            EXPECT_EQ(ElementDialog::lastParent, &dlg);
        }
        dlg.End(0);
    }
}

// The script runs while the dialog is open and records the holder then; after Edit returns it must
// be null again.
TEST_F(EditDialogTest, HolderPointsToTheOpenDialog) {
    ListOwner dlg(&group_);
    OpenOwner(dlg);
    ElementDialog* holder = nullptr;
    ElementDialog* seen = nullptr;
    platform::AddDialogScript([&](HWND h) {
        seen = holder;
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    dlg.multi.Edit(&holder, kElementDialog, nullptr, 0, 0);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(holder, nullptr);
    dlg.End(0);
}

// Group mode 1 hides and 2 disables the window manager's windows while the
// dialog runs; they come back after OK and after cancel alike.
TEST_F(EditDialogTest, GroupModesHideOrDisableTheOtherWindows) {
    struct Case {
        int mode;
        bool ok;
        bool visibleDuring, enabledDuring;
    } cases[] = {{1, true, false, true}, {1, false, false, true}, {2, true, true, false},
                 {2, false, true, false}, {0, true, true, true}};
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        OpenOwner(dlg);
        // The palette belongs to the separate group tools, which is the group handed to the edit
        // call.
        cWindowGroup tools;
        ListOwner palette(&tools);
        palette.source = Items({"p"});
        palette.BindMulti(0, 0, 9, 0, 1);
        palette.CreateModeless(0, 1);
        bool visible = false, enabled = false;
        platform::AddDialogScript([&](HWND h) {
            visible = IsWindowVisible(palette.hWnd);
            enabled = IsWindowEnabled(palette.hWnd);
            platform::UserClick(GetDlgItem(h, c.ok ? kIdEdOk : kIdEdCancel));
        });
        // The null holder is cast only to pick ElementDialog as the dialog type; no holder is
        // kept.
        dlg.multi.EditByDialog(static_cast<ElementDialog**>(nullptr), kElementDialog, &tools, c.mode, 0);
        EXPECT_EQ(visible, c.visibleDuring) << c.mode;
        EXPECT_EQ(enabled, c.enabledDuring) << c.mode;
        EXPECT_TRUE(IsWindowVisible(palette.hWnd)) << c.mode;
        EXPECT_TRUE(IsWindowEnabled(palette.hWnd)) << c.mode;
        palette.End(0);
        dlg.End(0);
    }
}

// Where the dialog opens: on the list when centred (form 1); form 2 takes
// the given anchor first, then the list when centred, else none.
TEST_F(EditDialogTest, AnchorsByFormAndCentreFlag) {
    ListOwner dlg(&group_);
    OpenOwner(dlg);
    // A text control bound to a string that is never read, used only as an anchor given to form 2.
    cCtrlText other;
    CtrlTextParam p;
    p.id = kName;
    std::string unused;
    p.text = &unused;
    other.Init(&dlg, p);
    struct Case {
        int form, center;
        cCtrl* given;
        cCtrl* anchor;
    } cases[] = {
        {1, 1, nullptr, &dlg.multi}, {1, 0, nullptr, nullptr},   {2, 1, nullptr, &dlg.multi},
        {2, 0, nullptr, nullptr},    {2, 0, &other, &other},      {2, 1, &other, &other},
    };
    for (const auto& c : cases) {
        // Form 2 edits the first element; isNew 0 because this is not an insert.
        EditContext context{&dlg.work[0], 0};
        RECT placed{};
        platform::AddDialogScript([&](HWND h) {
            GetWindowRect(h, &placed);
            platform::UserClick(GetDlgItem(h, kIdEdCancel));
        });
        ElementDialog* holder = nullptr;
        if (c.form == 1)
            dlg.multi.EditByDialog(&holder, kElementDialog, nullptr, 0, c.center);
        else
            dlg.multi.EditByDialog(&holder, kElementDialog, &context, nullptr, 0, c.center, c.given);
        EXPECT_EQ(ElementDialog::lastAnchor, c.anchor) << c.form << " " << c.center;
        EXPECT_EQ(ElementDialog::lastCenter, c.center);
        // Only a given anchor without centring reaches here; the dialog's top-left corner must
        // then match the anchor's.
        if (c.anchor && !c.center) {
            RECT at;
            GetWindowRect(c.anchor->hWnd, &at);
            EXPECT_EQ(placed.left, at.left);
            EXPECT_EQ(placed.top, at.top);
        }
    }
    dlg.End(0);
}

// Inserting through the dialog: a confirmed insert selects the element
// that followed; a cancelled one takes exactly the new element out again
// and selects what was selected; a full list opens nothing and reports 0.
TEST_F(EditDialogTest, InsertByDialogConfirmCancelAndFull) {
    struct Case {
        const char* what;
        std::vector<int> selected;  // current row first; empty: none
        std::vector<std::pair<const char*, bool>> answers;
        int maximum;
        std::vector<int> results;
        std::vector<std::string> names;
        std::vector<int> selectedAfter;
        std::string edit;
        int beeps;
    } cases[] = {
        {"confirm", {1}, {{"N", true}}, 9, {1}, {"a", "N", "b", "c"}, {2}, "b", 0},
        {"two in a row keep their order", {1}, {{"N", true}, {"M", true}}, 9, {1, 1}, {"a", "N", "M", "b", "c"},
         {3}, "b", 0},
        {"cancel", {1}, {{"N", false}}, 9, {0}, {"a", "b", "c"}, {1}, "b", 0},
        {"cancel with a row of a multi-selection", {1, 2}, {{"N", false}}, 9, {0}, {"a", "b", "c"}, {1, 2}, "b", 0},
        {"cancel with nothing selected", {}, {{"N", false}}, 9, {0}, {"a", "b", "c"}, {0}, "a", 0},
        {"confirm with nothing selected", {}, {{"N", true}}, 9, {1}, {"N", "a", "b", "c"}, {1}, "a", 0},
        {"on the separator row", {3}, {{"N", true}}, 9, {1}, {"a", "b", "c", "N"}, {4}, "", 0},
        {"full list", {1}, {}, 3, {0}, {"a", "b", "c"}, {1}, "b", 1},
    };
    for (const auto& c : cases) {
        ListOwner dlg(&group_);
        OpenOwner(dlg, c.maximum);
        // With no row to select, the list's selection flags, the list box and the kept flags are
        // all cleared, before and after SyncSel, so no earlier current row remains.
        if (c.selected.empty()) {
            dlg.multi.selFlags.assign(dlg.multi.selFlags.size(), 0);
            SendMessage(dlg.multi.hWnd, LB_SETSEL, FALSE, -1);
            dlg.multi.SyncSel();
            dlg.multi.keptFlags.assign(dlg.multi.keptFlags.size(), 0);
            dlg.multi.selFlags.assign(dlg.multi.selFlags.size(), 0);
            SendMessage(dlg.multi.hWnd, LB_SETSEL, FALSE, -1);
        } else {
            dlg.multi.ResetSel(c.selected[0], 1);
            for (int r : c.selected) dlg.multi.SetSel(r, 0);
            // The first listed row is set last so it ends up as the current row.
            dlg.multi.SetSel(c.selected[0], 1);
        }
        ResetBeeps();
        ElementDialog::made = 0;
        for (const auto& a : c.answers) Answer(a.first, a.second);
        std::vector<int> results;
        // The loop runs at least once, so the full-list case, which has no answers, still calls
        // InsertByDialog.
        for (std::size_t i = 0; i < std::max<std::size_t>(c.answers.size(), 1); ++i) {
            ElementDialog* holder = nullptr;
            results.push_back(dlg.multi.InsertByDialog(0, &holder, kElementDialog, nullptr, 0, 1));
        }
        dlg.multi.SyncSel();
        EXPECT_EQ(results, c.results) << c.what;
        EXPECT_EQ(Names(dlg.work), c.names) << c.what;
        EXPECT_EQ(Selected(dlg.multi.hWnd), c.selectedAfter) << c.what;
        EXPECT_EQ(dlg.edit.m_strName, c.edit) << c.what;
        EXPECT_EQ(Beeps(), c.beeps) << c.what;
        // One dialog is made per answer, and none for the full list.
        EXPECT_EQ(ElementDialog::made, static_cast<int>(c.answers.size())) << c.what;
        EXPECT_EQ(dlg.source, Items({"a", "b", "c"})) << c.what;
        dlg.End(0);
    }
}

// Form-2 owners write the same sequence out: the context names the new
// element and says it is new.
TEST_F(EditDialogTest, FormTwoInsertGoesThroughTheContext) {
    for (bool ok : {true, false}) {
        ListOwner dlg(&group_);
        dlg.source2 = Items({"a", "b"});
        dlg.BindSingle(0, 0, 9, 0, 1);
        Open(dlg);
        dlg.single.SetSel(1, 1);
        Answer("N", ok);
        EditContext context;
        int result = dlg.single.InsertThenEdit([&] {
            // At callback time the selection is on the freshly inserted element, which is the one
            // the context points the dialog at.
            context.element = &VectorAt(dlg.work2, dlg.single.GetSelDataIndex());
            context.isNew = 1;
            ElementDialog* holder = nullptr;
            return dlg.single.Edit(&holder, kElementDialog, &context, nullptr, 0, 1, nullptr);
        });
        EXPECT_EQ(result, ok ? 1 : 0);
        EXPECT_EQ(ElementDialog::lastIsNew, 1);
        EXPECT_EQ(Names(dlg.work2), ok ? (std::vector<std::string>{"a", "N", "b"})
                                       : (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(dlg.edit2.m_strName, "b");
        // After OK, b has moved to row 2; after cancel it is back at row 1.
        EXPECT_EQ(SendMessage(dlg.single.hWnd, LB_GETCURSEL, 0, 0), ok ? 2 : 1);
        dlg.End(0);
    }
}

// Dialogs of other parts of the editor plug in by id.
TEST_F(EditDialogTest, RegisteredDialogsOpenByTheirId) {
    ListOwner dlg(&group_);
    OpenOwner(dlg);
    dlg.multi.ResetSel(0, 1);
    EXPECT_EQ(dlg.multi.EditByRegisteredDialog(kElementDialog + 50, nullptr, nullptr, 0, 1, nullptr), 0);
    EXPECT_EQ(ElementDialog::made, 0);
    RegisterListDialog(kElementDialog + 50, [](const ListDialogRequest& r) -> cDialog* {
        // The registered id is kElementDialog + 50, but the factory still builds the template
        // kElementDialog.
        return new ElementDialog(kElementDialog, r.parent, 1, static_cast<EditContext*>(r.context), r.group,
                                 r.anchor, r.center);
    });
    EditContext context{&dlg.work[2], 0};
    Answer("C", true);
    EXPECT_EQ(dlg.multi.EditByRegisteredDialog(kElementDialog + 50, &context, nullptr, 0, 1, nullptr), IDOK);
    // A centred form-2 dialog with no given anchor anchors to the list.
    EXPECT_EQ(ElementDialog::lastAnchor, &dlg.multi);
    EXPECT_EQ(Names(dlg.work), (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(Rows(dlg.multi.hWnd)[2], "C");
    // Registering nullptr removes the factory, so later tests find the id empty again.
    RegisterListDialog(kElementDialog + 50, nullptr);
    dlg.End(0);
}

}  // namespace
