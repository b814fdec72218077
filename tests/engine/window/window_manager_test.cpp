#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/window/sheet.h"
#include "fixtures.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/menus.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"

namespace {

using fixtures::TestDialog;

// A dialog that records the commands it gets.
class CommandDialog : public TestDialog {
public:
    void OnCommand(WPARAM w, LPARAM l) override {
        if (HIWORD(w) == 1) commands.push_back(LOWORD(w));  // accelerators only
        TestDialog::OnCommand(w, l);
    }
    std::vector<int> commands;
};

constexpr WORD kPageA = 7301;
constexpr WORD kPageB = 7302;
constexpr WORD kPageEdit = 1003;

template <int N>
class Page : public cDialog {
public:
    Page() { DialogClass<Page>::Attach(this); }
    ~Page() override { DialogClass<Page>::Detach(this); }
    void OnCommand(WPARAM w, LPARAM) override { commands.push_back(LOWORD(w)); }
    std::vector<int> commands;
};

int g_sheetsDeleted = 0;

class TestSheet : public cSheet {
public:
    TestSheet(cWindowGroup* group, TestSheet** slot) : cSheet(2, nullptr, group) {
        identity = this;
        group->AddSheet(this, slot);
        a.Setup(kPageA, nullptr, 2, group);
        b.Setup(kPageB, nullptr, 2, group);
        AddPage(&a);
        AddPage(&b);
    }
    ~TestSheet() override { ++g_sheetsDeleted; }
    Page<1> a;
    Page<2> b;
};

class WindowManager : public fixtures::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        for (WORD id : {kPageA, kPageB}) {
            platform::DialogTemplate t;
            t.id = id;
            t.caption = id == kPageA ? "A" : "B";
            t.style = WS_CHILD;
            t.cx = 120;
            t.cy = 60;
            t.items = {{"EDIT", "", kPageEdit, WS_TABSTOP, 5, 5, 60, 12}};
            platform::RegisterDialogTemplate(t);
        }
        platform::RegisterAcceleratorTable(7200, {{FVIRTKEY, VK_F2, 700}});
        platform::RegisterAcceleratorTable(7201, {{FVIRTKEY, VK_DELETE, 701}});
        g_sheetsDeleted = 0;
        other_.hWnd = CreateWindowExA(0, "TestMain", "list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                      nullptr, nullptr, nullptr);
        group_.windows.push_back(&other_);
    }
    void TearDown() override {
        DestroyWindow(other_.hWnd);
        DialogSheetScaleX = DialogSheetScaleY = 1.0;
        StopFlag = 0;
        MainFixture::TearDown();
    }
    static MSG KeyFor(HWND hwnd, int vk) {
        MSG m;
        m.hwnd = hwnd;
        m.message = WM_KEYDOWN;
        m.wParam = static_cast<WPARAM>(vk);
        return m;
    }
    cWindowGroup group_;
    cWindow other_;
};

TEST_F(WindowManager, ModelessDialogDisablesItsGroupUntilDestroyed) {
    CommandDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, &group_);
    dlg.CreateModeless(4, 1);
    ASSERT_TRUE(IsWindow(dlg.hWnd));
    EXPECT_TRUE(IsWindowVisible(dlg.hWnd));
    EXPECT_TRUE(IsWindowEnabled(dlg.hWnd));
    EXPECT_FALSE(IsWindowEnabled(other_.hWnd));
    EXPECT_EQ(group_.windows.back(), &dlg);
    HWND first = dlg.hWnd;
    dlg.CreateModeless(4, 1);  // a second call ends the first run and makes a new window
    EXPECT_FALSE(IsWindow(first));
    dlg.DestroyDialog();
    EXPECT_TRUE(IsWindowEnabled(other_.hWnd));
    EXPECT_EQ(group_.windows.size(), 1u);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    CommandDialog hidden;
    hidden.Setup(fixtures::kDialogId, nullptr, 1, &group_);
    hidden.CreateModeless(0, 0);
    EXPECT_FALSE(IsWindowVisible(hidden.hWnd));
    EXPECT_TRUE(IsWindowEnabled(other_.hWnd));
    hidden.DestroyDialog();
}

TEST_F(WindowManager, ModelessDialogWithoutTemplateReportsAndStops) {
    CommandDialog dlg;
    dlg.Setup(65001, nullptr, 1, &group_);
    EcLogInit(1, "ec_test.log");
    int beeps = platform::MessageBeepCount();
    dlg.CreateModeless(4, 1);
    EcLogInit(0, nullptr);
    EXPECT_EQ(dlg.hWnd, nullptr);
    EXPECT_TRUE(IsWindowEnabled(other_.hWnd));
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "システムリソース不足です！");
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
    EXPECT_EQ(StopFlag.load(), 1);
    std::remove("ec_test.log");
    Pump();
}

TEST_F(WindowManager, AcceleratorsReachTheActiveWindowOrTheFocusedControl) {
    CommandDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, &group_);
    dlg.CreateModeless(0, 1);
    HWND name = GetDlgItem(dlg.hWnd, fixtures::kName);
    HWND memo = GetDlgItem(dlg.hWnd, fixtures::kMemo);
    EXPECT_EQ(dlg.AddAccelerator(dlg.hWnd, 7200), 1);
    EXPECT_EQ(dlg.AddAccelerator(name, 7201), 2);
    struct Case {
        HWND active;
        HWND focus;
        int vk;
        int consumed;
        std::vector<int> commands;
    } cases[] = {
        {dlg.hWnd, memo, VK_F2, 1, {700}},       {dlg.hWnd, memo, VK_DELETE, 0, {}},
        {dlg.hWnd, name, VK_DELETE, 1, {701}},   {dlg.hWnd, name, VK_F2, 1, {700}},
        {other_.hWnd, name, VK_F2, 0, {}},       {other_.hWnd, name, VK_DELETE, 0, {}},
    };
    for (const auto& c : cases) {
        dlg.commands.clear();
        // The focus first: it brings its own window's activation.
        SetFocus(c.focus);
        SetActiveWindow(c.active);
        MSG m = KeyFor(c.focus, c.vk);
        EXPECT_EQ(group_.PreTranslate(&m), c.consumed) << c.vk;
        EXPECT_EQ(dlg.commands, c.commands) << c.vk;
    }
    // Dialog navigation: Tab moves the focus inside the dialog.
    SetActiveWindow(dlg.hWnd);
    SetFocus(memo);
    MSG tab = KeyFor(memo, VK_TAB);
    EXPECT_EQ(group_.PreTranslate(&tab), 1);
    EXPECT_EQ(GetFocus(), name);
    dlg.DestroyDialog();
}

TEST_F(WindowManager, SheetPagesSwitchTheirAcceleratorsAndAClosedSheetIsDeleted) {
    TestSheet* sheet = nullptr;
    sheet = new TestSheet(&group_, &sheet);
    ASSERT_EQ(sheet->Create(), 1);
    HWND frame = sheet->hSheet;
    ASSERT_TRUE(IsWindow(frame));
    EXPECT_FALSE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    EXPECT_EQ(sheet->GetCurPage(), 0);
    EXPECT_EQ(sheet->a.hParent, frame);
    EXPECT_EQ(sheet->b.hParent, frame);
    EXPECT_EQ(sheet->a.modeless, 1);
    EXPECT_EQ(sheet->a.sheet, sheet);

    auto tab = reinterpret_cast<HWND>(SendMessage(frame, PSM_GETTABCONTROL, 0, 0));
    platform::UserSelect(tab, 1);
    EXPECT_EQ(sheet->GetCurPage(), 1);
    ASSERT_TRUE(IsWindow(sheet->b.hWnd));
    sheet->a.AddAccelerator(sheet->a.hWnd, 7200);
    sheet->b.AddAccelerator(sheet->b.hWnd, 7200);

    SetActiveWindow(frame);
    MSG f2 = KeyFor(sheet->b.hWnd, VK_F2);
    EXPECT_EQ(group_.PreTranslate(&f2), 1);
    EXPECT_EQ(sheet->b.commands, std::vector<int>{700});
    EXPECT_TRUE(sheet->a.commands.empty());
    sheet->SetCurPage(0);
    EXPECT_EQ(group_.PreTranslate(&f2), 1);
    EXPECT_EQ(sheet->a.commands, std::vector<int>{700});
    SetActiveWindow(other_.hWnd);
    EXPECT_EQ(group_.PreTranslate(&f2), 0);

    // Closed with its cancel button: the next message deletes the sheet;
    // a message for another window still goes on to be dispatched.
    HWND pageA = sheet->a.hWnd;
    platform::UserClick(GetDlgItem(frame, IDCANCEL));
    EXPECT_EQ(g_sheetsDeleted, 0);
    MSG click;
    click.hwnd = other_.hWnd;
    click.message = WM_LBUTTONDOWN;
    EXPECT_EQ(group_.PreTranslate(&click), 0);
    EXPECT_EQ(g_sheetsDeleted, 1);
    EXPECT_EQ(sheet, nullptr);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(pageA));
    EXPECT_TRUE(group_.sheets.empty());
    EXPECT_EQ(group_.windows.size(), 1u);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    Pump();
}

TEST_F(WindowManager, AMessageForTheClosedSheetItselfIsUsedUp) {
    TestSheet* sheet = nullptr;
    sheet = new TestSheet(&group_, &sheet);
    ASSERT_EQ(sheet->Create(), 1);
    HWND frame = sheet->hSheet;
    SendMessage(frame, WM_CLOSE, 0, 0);
    MSG posted;
    ASSERT_TRUE(PeekMessage(&posted, frame, 0, 0, PM_REMOVE));
    EXPECT_EQ(group_.PreTranslate(&posted), 1);
    EXPECT_EQ(sheet, nullptr);
    EXPECT_EQ(g_sheetsDeleted, 1);
}

TEST_F(WindowManager, ASheetThatCannotBeMadeStopsTheEditor) {
    TestSheet* sheet = nullptr;
    sheet = new TestSheet(&group_, &sheet);
    sheet->b.id = 65002;  // no such template
    EXPECT_EQ(sheet->Create(), 0);
    EXPECT_EQ(sheet->hSheet, nullptr);
    EXPECT_EQ(sheet->created, 0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "ウインドウの生成に失敗！");
    EXPECT_EQ(StopFlag.load(), 1);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));  // no parent window to close
    delete sheet;
    EXPECT_TRUE(group_.sheets.empty());
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
}

TEST_F(WindowManager, UnregisteredSheetIsReportedWhenDeleted) {
    TestSheet* sheet = nullptr;
    sheet = new TestSheet(&group_, &sheet);
    group_.sheets.clear();
    delete sheet;
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "ウインドウの破棄に失敗！");
}

TEST_F(WindowManager, PageTemplatesFollowTheSheetScale) {
    struct Case {
        double sx, sy;
        short cx, cy;
        short wantCx, wantCy;
    } cases[] = {{1.0, 1.0, 451, 200, 451, 200}, {1.25, 1.0, 451, 200, 563, 200}, {1.0, 1.5, 451, 201, 451, 301},
                 {0.9, 0.9, 100, 100, 90, 90}};
    for (const auto& c : cases) {
        DialogSheetScaleX = c.sx;
        DialogSheetScaleY = c.sy;
        platform::DialogTemplate t;
        t.cx = c.cx;
        t.cy = c.cy;
        cSheet::ScaleTemplate(&t);
        EXPECT_EQ(t.cx, c.wantCx) << c.sx;
        EXPECT_EQ(t.cy, c.wantCy) << c.sy;
    }
}

TEST_F(WindowManager, RightClickIsReportedOncePerClick) {
    CommandDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, &group_);
    dlg.CreateModeless(0, 1);
    SetActiveWindow(dlg.hWnd);
    struct Poll {
        bool right, left;
        int clicked;
    } polls[] = {{false, false, 0}, {true, false, 0}, {true, false, 0}, {true, false, 0}, {false, false, 1},
                 {false, false, 0}, {true, false, 0}, {true, true, 0},  {false, true, 0},  {false, false, 0},
                 {true, false, 0},  {false, false, 1}};
    int i = 0;
    for (const auto& p : polls) {
        platform::SetKeyDown(VK_RBUTTON, p.right);
        platform::SetKeyDown(VK_LBUTTON, p.left);
        dlg.mouse.Update(7);
        EXPECT_EQ(dlg.RightClicked(), p.clicked) << "poll " << i;
        ++i;
    }
    // Not the active window: no click.
    SetActiveWindow(other_.hWnd);
    platform::SetKeyDown(VK_RBUTTON, true);
    dlg.mouse.Update(7);
    dlg.RightClicked();
    platform::SetKeyDown(VK_RBUTTON, false);
    dlg.mouse.Update(7);
    EXPECT_EQ(dlg.RightClicked(), 0);
    MouseRightLatch = MouseLeftLatch = 0;
    dlg.DestroyDialog();
}

TEST_F(WindowManager, PopupMenuOpensAtTheLastCursorPosition) {
    cWindow w;
    w.hWnd = main_;
    w.cursorX = 321;
    w.cursorY = 123;
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 40, "x");
    platform::ScriptPopupMenu({40});
    EXPECT_TRUE(w.PopupMenu(menu));
    EXPECT_EQ(platform::LastPopupMenu().at.x, 321);
    EXPECT_EQ(platform::LastPopupMenu().at.y, 123);
    EXPECT_EQ(platform::LastPopupMenu().owner, main_);
    DestroyMenu(menu);
    Pump();
    w.hWnd = nullptr;
}

TEST_F(WindowManager, RefreshOtherControlsKeepsTheSendersText) {
    CommandDialog dlg;
    dlg.memo = "m1";
    dlg.name = "n1";
    dlg.Setup(fixtures::kDialogId, nullptr, 1, &group_);
    dlg.CreateModeless(0, 1);
    dlg.memo = "m2";
    dlg.name = "n2";
    dlg.RefreshOtherControls(&dlg.nameCtrl);
    char text[16];
    GetDlgItemTextA(dlg.hWnd, fixtures::kMemo, text, sizeof text);
    EXPECT_STREQ(text, "m2");
    GetDlgItemTextA(dlg.hWnd, fixtures::kName, text, sizeof text);
    EXPECT_STREQ(text, "n1");
    EXPECT_EQ(dlg.refreshing, 0);
    dlg.RefreshControls(0);
    GetDlgItemTextA(dlg.hWnd, fixtures::kName, text, sizeof text);
    EXPECT_STREQ(text, "n2");
    dlg.DestroyDialog();
}

TEST_F(WindowManager, ControlTextAndGeometry) {
    CommandDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, &group_);
    dlg.CreateModeless(0, 1);
    cCtrlButton c;
    c.Init(&dlg, IDOK);
    c.SetText("X");
    c.AppendTextF(" (%d,%d)", 16, 16);
    std::string text;
    c.GetText(&text);
    EXPECT_EQ(text, "X (16,16)");
    c.AppendText("%d");
    c.GetText(&text);
    EXPECT_EQ(text, "X (16,16)%d");
    c.SetText(std::string(2000, 'a'));
    c.GetText(&text);
    EXPECT_EQ(text.size(), 1023u);

    RECT r;
    GetWindowRect(c.hWnd, &r);
    struct Case {
        LONG x, y;
        int inside;
    } cases[] = {{r.left, r.top, 1}, {r.right, r.bottom, 1}, {r.left - 1, r.top, 0}, {r.left, r.bottom + 1, 0}};
    for (const auto& p : cases) EXPECT_EQ(c.ContainsPoint(POINT{p.x, p.y}), p.inside) << p.x << "," << p.y;
    EXPECT_EQ(c.HasStyle(WS_TABSTOP | WS_VISIBLE), 1);
    EXPECT_EQ(c.HasStyle(WS_TABSTOP | ES_MULTILINE), 0);
    EXPECT_EQ(c.IsEnabled(), 1);
    EnableWindow(c.hWnd, FALSE);
    EXPECT_EQ(c.IsEnabled(), 0);
    c.Show(0);
    EXPECT_FALSE(IsWindowVisible(c.hWnd));
    dlg.SetDisabled(1);
    EXPECT_FALSE(IsWindowEnabled(dlg.hWnd));
    dlg.SetDisabled(0);
    EXPECT_TRUE(IsWindowEnabled(dlg.hWnd));
    dlg.DestroyDialog();
}

TEST_F(WindowManager, AutoScrollStepsAtTheEdges) {
    cDialog view;
    view.hScroll.hWnd = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 0, 10, 10, main_, nullptr,
                                        nullptr, nullptr);
    view.vScroll.hWnd = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 10, main_, nullptr,
                                        nullptr, nullptr);
    view.view.width = 100;
    view.view.height = 80;
    struct Case {
        int px, py;
        int calls;
        int startX, startY;
        int endX, endY;  // positions after the calls
        int outX, outY;  // what the outputs hold (-7: never written)
    } cases[] = {
        {-10, 40, 7, 50, 50, 50, 50, -7, -7},   // seven calls near the edge: no step yet
        {-10, 40, 16, 50, 50, 48, 50, 48, -7},  // every eighth call
        {-40, 40, 3, 50, 50, 47, 50, 47, -7},   // far beyond: every call
        {140, 40, 2, 50, 50, 52, 50, 52, -7},
        {50, -33, 1, 50, 50, 50, 49, -7, 49},
        {50, 120, 2, 50, 50, 50, 52, -7, 52},
        {-40, 200, 1, 50, 50, 49, 51, 49, 51},  // a corner scrolls both bars
        {-40, 40, 2, 0, 0, 0, 0, 0, -7},        // the bar keeps to its range
        {50, 40, 20, 50, 50, 50, 50, -7, -7},   // inside: nothing
    };
    for (const auto& c : cases) {
        ResetAutoScroll();
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_POS;
        si.nMax = 100;
        si.nPos = c.startX;
        SetScrollInfo(view.hScroll.hWnd, SB_CTL, &si, TRUE);
        si.nPos = c.startY;
        SetScrollInfo(view.vScroll.hWnd, SB_CTL, &si, TRUE);
        view.mouse.x = c.px;
        view.mouse.y = c.py;
        int x = -7, y = -7;
        for (int i = 0; i < c.calls; ++i) view.AutoScroll(&x, &y);
        EXPECT_EQ(GetScrollPos(view.hScroll.hWnd, SB_CTL), c.endX) << c.px << "," << c.py;
        EXPECT_EQ(GetScrollPos(view.vScroll.hWnd, SB_CTL), c.endY) << c.px << "," << c.py;
        EXPECT_EQ(x, c.outX) << c.px << "," << c.py;
        EXPECT_EQ(y, c.outY) << c.px << "," << c.py;
    }
    ResetAutoScroll();
}

TEST_F(WindowManager, ViewSizeIncludesTheWindowsOwnBars) {
    cWindow w;
    w.maxClient = SIZE{640, 480};
    w.metrics.extraWidth = 17;
    w.metrics.extraHeight = 40;
    EXPECT_EQ(w.GetViewWidth(), 657);
    EXPECT_EQ(w.GetViewHeight(), 520);
}

TEST_F(WindowManager, BoxesOwnedByAWindow) {
    platform::ScriptMessageBoxAnswers({IDNO});
    EXPECT_EQ(ShowMessage(main_, "q", "c", MB_YESNO), IDNO);
    EXPECT_EQ(ErrorBox(main_, "%d%%", 5), IDOK);
    auto shown = platform::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "5%");
    EXPECT_EQ(shown[1].caption, "エラー");
    BeginWaitCursor();
    EXPECT_EQ(platform::CurrentCursorId(), 32514);
    EndWaitCursor();
    EXPECT_EQ(platform::CurrentCursorId(), 32512);
}

}  // namespace
