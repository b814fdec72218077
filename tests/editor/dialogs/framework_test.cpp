/*
 * Tests the dialog framework around FormDialog: finding and enabling bound controls by id,
 * stopping the editor on a missing id or a bad index, and matching command codes to change
 * bindings. It also tests storing on change with notice to the parent, the order of edit
 * notifications, stepping through records, deleting through a holder, and destroying a modeless
 * dialog. FrameworkTest adds a main window, which the stop paths destroy, and a parent whose
 * procedure records page-change messages. The state it sets in SetUp, MainWindow, StopFlag and the
 * bad-index switch, is reset in TearDown.
 */
#include "form_dialog.h"

namespace {

using namespace form;

std::vector<std::pair<UINT, WPARAM>> g_parentSeen;
// Keeps each WM_ED_PAGE_CHANGED with its wParam, which the store-on-change test expects to be the
// page's own window.
LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_ED_PAGE_CHANGED) g_parentSeen.emplace_back(m, w);
    return DefWindowProc(h, m, w, l);
}

// A main window for the stop paths, and a parent that records WM_USER+104.
class FrameworkTest : public FormTest {
protected:
    // MainWindow is the window the stop paths destroy. parent_ wraps it so a dialog built with
    // &parent_ sends its notices there.
    void SetUp() override {
        FormTest::SetUp();
        g_parentSeen.clear();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "FrameworkMain";
        RegisterClassExA(&wc);
        main_ = CreateWindowExA(0, "FrameworkMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        MainWindow = main_;
        parent_.hWnd = main_;
    }
    // Resets the global stop state so a stop raised in one test does not reach the next.
    void TearDown() override {
        MainWindow = nullptr;
        if (IsWindow(main_)) DestroyWindow(main_);
        StopFlag = 0;
        engine::SetBadIndexDestroysMainWindow(false);
        FormTest::TearDown();
    }
    HWND main_ = nullptr;
    cWindow parent_;
};

// FindCtrl returns the first element with the id, so the third element, which repeats kStatic, is
// never found. A missing id sets StopFlag and destroys the main window at once. An empty vector
// yields nullptr.
TEST_F(FrameworkTest, FindCtrlTakesTheFirstMatchAndStopsOnAMissingId) {
    FormDialog dlg;
    SizeCtrls(dlg.statics, 3);
    dlg.statics[0].SetParam(kStatic);
    dlg.statics[1].SetParam(kButton);
    dlg.statics[2].SetParam(kStatic);
    Run(dlg, [&](HWND h) {
        EXPECT_EQ(FindCtrl(dlg.statics, kStatic), &dlg.statics[0].ctrl);
        EXPECT_EQ(FindCtrl(dlg.statics, kButton), &dlg.statics[1].ctrl);
        EnableCtrl(dlg.statics, kButton, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, kButton)));
        ShowCtrl(dlg.statics, kStatic, SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, kStatic)));
        EXPECT_EQ(StopFlag.load(), 0);
        // An id that no element has: nothing found, the editor stops at once.
        EnableCtrl(dlg.statics, 999, 0);
        EXPECT_EQ(StopFlag.load(), 1);
        EXPECT_FALSE(IsWindow(main_));
        CtrlVector<cCtrlStatic> none;
        EXPECT_EQ(FindCtrl(none, kStatic), nullptr);
        Ok(h);
    });
    // The controls registry is empty once DoModal has returned.
    EXPECT_TRUE(dlg.controls.empty());  // the registry is emptied when the dialog ends
}

// With the switch on, index -1 still returns the first element, 4, but raises StopFlag and
// destroys the main window.
TEST_F(FrameworkTest, BadIndexInTheEditorDestroysTheMainWindowAtOnce) {
    engine::SetBadIndexDestroysMainWindow(true);
    std::vector<int> v = {4, 5, 6, 7, 8};
    EXPECT_EQ(VectorAt(v, -1), 4);
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_FALSE(IsWindow(main_));
}

// MatchesChange needs the low word of wParam to equal the control's id, and the notification code
// to be the one that marks a value change for that kind. Buttons and checks match BN_CLICKED, both
// edits match EN_CHANGE, combos match CBN_SELCHANGE and lists match code 1. Pictures, spins,
// sliders, scrolls and statics match nothing.
TEST(ChangeBindings, MatchOnlyTheValueChangeOfTheirKind) {
    struct Case {
        int kind;
        WORD code;
        bool matches;
    } cases[] = {
        {cCtrl::kButton, BN_CLICKED, true},    {cCtrl::kCheck, BN_CLICKED, true},
        {cCtrl::kCheck, 5, false},             {cCtrl::kNumEdit, EN_CHANGE, true},
        {cCtrl::kNumEdit, EN_UPDATE, false},   {cCtrl::kTextEdit, EN_CHANGE, true},
        {cCtrl::kCombo, CBN_SELCHANGE, true},  {cCtrl::kList, 1, true},
        {cCtrl::kList, 5, false},              {cCtrl::kPicture, 0, false},
        {cCtrl::kSpin, 0, false},              {cCtrl::kSlider, 0, false},
        {cCtrl::kScroll, 0, false},            {cCtrl::kStatic, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesChange(c.kind, 77, MAKEWPARAM(77, c.code)), c.matches) << c.kind << " " << c.code;
        EXPECT_FALSE(MatchesChange(c.kind, 77, MAKEWPARAM(78, c.code)));
    }
}

struct BindingPage {
    std::vector<std::string> calls;
    void A() { calls.push_back("A"); }
    void B() { calls.push_back("B"); }
    void C() { calls.push_back("C"); }
};

// DispatchChange runs only the first binding whose kind, id and code match, and returns false when
// none does. RunBoundHandlers calls every handler in order except those bound to buttons, giving B
// then C.
TEST(ChangeBindings, FirstMatchRunsAndRefreshLeavesButtonsOut) {
    BindingPage page;
    ChangeBinding<BindingPage> bindings[3];
    bindings[0].Set(cCtrl::kButton, 10, &BindingPage::A);
    bindings[1].Set(cCtrl::kCheck, 10, &BindingPage::B);
    bindings[2].Set(cCtrl::kCombo, 11, &BindingPage::C);
    EXPECT_TRUE(DispatchChange(page, bindings, MAKEWPARAM(10, BN_CLICKED)));
    EXPECT_TRUE(DispatchChange(page, bindings, MAKEWPARAM(11, CBN_SELCHANGE)));
    EXPECT_FALSE(DispatchChange(page, bindings, MAKEWPARAM(12, 0)));
    EXPECT_EQ(page.calls, (std::vector<std::string>{"A", "C"}));
    page.calls.clear();
    RunBoundHandlers(page, bindings);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"B", "C"}));
}

// The parent hears of every command; a page that stores on change has the
// record changed as the user types, but not while its controls are loaded.
TEST_F(FrameworkTest, PagesStoreOnChangeTellTheParentAndIgnoreTheirOwnLoading) {
    FormDialog dlg(&parent_);
    dlg.storeOnChange = 1;
    dlg.rec.i = 5;
    Run(dlg, [&](HWND h) {
        g_parentSeen.clear();
        TypeOver(h, kEditInt, "4");
        EXPECT_EQ(dlg.rec.i, 4);
        EXPECT_FALSE(g_parentSeen.empty());
        for (const auto& [msg, w] : g_parentSeen) {
            EXPECT_EQ(msg, WM_USER + 104);
            EXPECT_EQ(reinterpret_cast<HWND>(w), h);
        }
        // Loading sends the controls' notifications; none is stored back.
        dlg.rec.uc = 77;
        dlg.rec.s = -12;
        dlg.rec.d = 1.5;
        // LoadControls sets the fields' text, which sends the usual notifications, yet none of the
        // newly loaded values is written back or changed: 77, -12 and 1.5 stay as set.
        dlg.LoadControls();
        EXPECT_EQ(dlg.rec.uc, 77);
        EXPECT_EQ(dlg.rec.s, -12);
        EXPECT_DOUBLE_EQ(dlg.rec.d, 1.5);
        EXPECT_EQ(Text(h, kEditUChar), "77");
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    EXPECT_EQ(dlg.rec.i, 4);
}

// Each action compares only the codes from its own control. Focus and selection give one code
// each. Typing a digit gives EN_UPDATE and EN_CHANGE twice, because the shown value is set again.
// Leaving the field adds EN_KILLFOCUS and one more update and change.
TEST_F(FrameworkTest, NotificationsArriveInTheirOrder) {
    FormDialog dlg;
    dlg.names = {"001 a", "002 b"};
    Run(dlg, [&](HWND h) {
        struct Action {
            std::function<void()> act;
            WORD id;
            std::vector<WORD> codes;
        } actions[] = {
            {[&] { platform::UserFocus(GetDlgItem(h, kEditShort)); }, kEditShort, {EN_SETFOCUS}},
            // The shown value is set again inside EN_UPDATE, which notifies too.
            {[&] { platform::UserTypeText(GetDlgItem(h, kEditShort), "3"); }, kEditShort,
             {EN_UPDATE, EN_UPDATE, EN_CHANGE, EN_CHANGE}},
            // Leaving shows the committed value, which the edit notifies.
            {[&] { platform::UserFocus(GetDlgItem(h, kComboVector)); }, kEditShort,
             {EN_KILLFOCUS, EN_UPDATE, EN_CHANGE}},
            {[&] { platform::UserSelect(GetDlgItem(h, kComboVector), 1); }, kComboVector, {CBN_SELCHANGE}},
            {[&] { platform::UserClick(GetDlgItem(h, kCheck)); }, kCheck, {BN_CLICKED}},
        };
        for (const auto& a : actions) {
            dlg.commands.clear();
            a.act();
            std::vector<WORD> codes;
            for (WPARAM w : dlg.commands)
                if (LOWORD(w) == a.id) codes.push_back(HIWORD(w));
            EXPECT_EQ(codes, a.codes) << a.id;
        }
        // The record is not changed at the edit's first notification.
        dlg.storeOnChange = 1;
        TypeOver(h, kEditInt, "9");
        // At the int edit's first EN_UPDATE the record still held its default 0; the typed 9
        // arrived later.
        EXPECT_EQ(dlg.recordAtUpdate, 0);
        EXPECT_EQ(dlg.rec.i, 9);
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
}

// Stands in for a page so StepRecord's calls can be counted: BindRecord copies the value current
// points to, and the handler and paint counters each rise by one per call.
struct StepPage : cEdDialog {
    StepPage() : cEdDialog(kDialogId, nullptr, 2, nullptr) {}
    void BindRecord() { bound.push_back(*current); }
    void RunChangeHandlers() { ++handlers; }
    void OnPaint() override { ++paints; }
    int* current = nullptr;
    std::vector<int> bound;
    int handlers = 0, paints = 0;
};

// Entry 0 is never visited. Stepping past the last record wraps to 1, and stepping below 1 wraps
// to the last. From index 3 with step +1 the index becomes 1. The buffer's 99 is written into the
// record being left before the move. After the move, current points to the new record, which is
// bound once, with one handler run and one paint.
TEST(StepRecord, WrapsOverTheRecordsAfterEntryZero) {
    struct Case {
        int index, step, newIndex;
    } cases[] = {{3, 1, 1}, {1, -1, 3}, {2, 1, 3}, {2, -1, 1}};
    for (const auto& c : cases) {
        std::vector<int> records = {0, 10, 20, 30};
        int buffer = 99;
        StepPage page;
        int index = c.index;
        page.current = &records[index];
        StepRecord(page.current, index, c.step, page, records, buffer, nullptr);
        EXPECT_EQ(records[c.index], 99);  // the edit buffer went into the record left
        EXPECT_EQ(index, c.newIndex);
        EXPECT_EQ(page.current, &records[c.newIndex]);
        EXPECT_EQ(page.bound, std::vector<int>{records[c.newIndex]});
        EXPECT_EQ(page.handlers, 1);
        EXPECT_EQ(page.paints, 1);
    }
}

// alive counts live instances, so a second delete would show as -1.
struct Counted {
    explicit Counted(int* n) : alive(n) { ++*alive; }
    virtual ~Counted() { --*alive; }
    int* alive;
};

// SafeDelete deletes through the holder, sets it to nullptr, and does nothing when called again on
// the null holder.
TEST(SafeDelete, DeletesOnceAndNullsTheHolder) {
    int alive = 0;
    Counted* holder = new Counted(&alive);
    SafeDelete(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(alive, 0);
    SafeDelete(holder);
    EXPECT_EQ(holder, nullptr);
}

}  // namespace

namespace {

using namespace form;

// A modeless dialog built with a group is listed in it once created. DestroyDialog destroys the
// window and removes it from the group with no message box. If the group's list was cleared
// beforehand, the window is still destroyed but one error box is shown.
TEST_F(FrameworkTest, DestroyingAModelessDialogTakesItOutOfItsGroup) {
    for (bool listed : {true, false}) {
        cWindowGroup group;
        FormDialog dlg;
        dlg.Setup(kDialogId, nullptr, 1, &group);
        dlg.modeless = 1;
        HWND h = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kDialogId), nullptr, dlg.classProc, 0);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(group.windows.size(), 1u);
        if (!listed) group.windows.clear();
        platform::ClearShownMessageBoxes();
        dlg.DestroyDialog();
        EXPECT_FALSE(IsWindow(h));
        EXPECT_TRUE(group.windows.empty());
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), listed ? 0u : 1u);
        if (!listed) {
            EXPECT_EQ(boxes[0].text, "ウインドウの破棄に失敗！");
            EXPECT_EQ(boxes[0].caption, "エラー");
        }
    }
}

// Attaching the same vector twice still filters once, so "7b8" shows "78". After SetRange(0, 10),
// OnChange holds the shown 78 to 10 and sets the spin's upper limit to 10. Disabling the edit
// disables its spin too, and OK stores 10.
TEST_F(FormTest, EditsAttachedAgainKeepOneFilterAndTakeNewRanges) {
    FormDialog dlg;
    dlg.rec.i = 42;
    Run(dlg, [&](HWND h) {
        // Attached again (a page binding another record): still one filter.
        dlg.AttachCtrls(dlg.editI);
        dlg.AttachCtrls(dlg.editI);
        TypeOver(h, kEditInt, "7b8");
        EXPECT_EQ(Text(h, kEditInt), "78");
        // A new range, then OnChange: the shown value is held to it.
        auto* edit = FindCtrl(dlg.editI, kEditInt);
        ASSERT_NE(edit, nullptr);
        edit->SetRange(0, 10);
        FindCtrl(dlg.editI, kEditInt)->OnChange();
        EXPECT_EQ(Text(h, kEditInt), "10");
        int lo = -1, hi = -1;
        SendDlgItemMessageA(h, kSpinInt, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
        EXPECT_EQ(hi, 10);
        EnableCtrl(dlg.editI, kEditInt, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, kEditInt)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, kSpinInt)));
        Ok(h);
    });
    EXPECT_EQ(dlg.rec.i, 10);
}

}  // namespace
