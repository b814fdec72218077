/*
 * Tests the Win32-named window system that the platform headers provide: control notifications,
 * edit limits and selections, window geometry, subclassing and properties, handle lifetime, dialog
 * templates and modal loops, and keyboard hooks. The fixture gives every test a fresh visible
 * parent window whose class procedure records each WM_COMMAND in g_notes as an id and code pair,
 * so tests compare whole notification sequences. The platform::User* helpers stand for user input;
 * their changes reach the parent as notifications, while the same changes sent as messages do not.
 * Dialog tests first register templates 300 and 301, then drive the modal loop through
 * platform::AddDialogScript callbacks that receive the dialog handle.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/user_input.h"

namespace {

// One WM_COMMAND as the parent saw it: the control id from the low word of wParam and the
// notification code from the high word. The defaulted == lets whole vectors be checked with one
// EXPECT_EQ.
struct Notification {
    WORD id;
    WORD code;
    bool operator==(const Notification&) const = default;
};
// Written by ParentProc and read by the tests. It is cleared in SetUp and again before each
// checked step, so notes from setup work such as filling lists do not count.
std::vector<Notification> g_notes;

// Records the note first, then hands every message to DefWindowProc so the parent keeps its
// default behaviour.
LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) g_notes.push_back({LOWORD(w), HIWORD(w)});
    return DefWindowProc(h, m, w, l);
}

class WindowSystem : public ::testing::Test {
protected:
    void SetUp() override {
        g_notes.clear();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "NoteParent";
        RegisterClassExA(&wc);
        // The 10,20 origin and the 300 by 200 size are the numbers GeometryFollowsTheStyle
        // computes with.
        parent_ = CreateWindowExA(0, "NoteParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent_); }
    // The control id travels in the HMENU argument, which is where a child window takes its id. It
    // returns as LOWORD(wParam) in the parent's notes.
    HWND Child(const char* cls, DWORD style, WORD id) {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, parent_,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }
    HWND parent_ = nullptr;
};

// Changes made by the program notify only where the programs expect it.
TEST_F(WindowSystem, ProgramChangesNotifyOnlyEdits) {
    HWND edit = Child("EDIT", 0, 1);
    HWND combo = Child("COMBOBOX", CBS_DROPDOWNLIST, 2);
    HWND list = Child("LISTBOX", LBS_NOTIFY, 3);
    HWND check = Child("BUTTON", BS_AUTOCHECKBOX, 4);
    // Both lists get "one" and "two", so index 1 means "two" below.
    for (HWND h : {combo, list}) {
        UINT add = h == combo ? CB_ADDSTRING : LB_ADDSTRING;
        SendMessage(h, add, 0, reinterpret_cast<LPARAM>("one"));
        SendMessage(h, add, 0, reinterpret_cast<LPARAM>("two"));
    }
    g_notes.clear();
    // Of the four controls, only the edit notifies on a program change, and it sends EN_UPDATE
    // before EN_CHANGE.
    SetWindowTextA(edit, "abc");
    EXPECT_EQ(g_notes, (std::vector<Notification>{{1, EN_UPDATE}, {1, EN_CHANGE}}));
    g_notes.clear();
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(g_notes.empty());
    char text[16];
    // A drop-down-list combo shows the selected item as its window text, so selecting index 1
    // gives "two".
    GetWindowTextA(combo, text, sizeof text);
    EXPECT_STREQ(text, "two");

    // The same changes by the user do notify.
    platform::UserSelect(combo, 0);
    platform::UserSelect(list, 0);
    platform::UserClick(check);
    // Each user action gives exactly one note, in the order the actions were done. The click flips
    // the auto checkbox from checked, set above, back to unchecked.
    EXPECT_EQ(g_notes, (std::vector<Notification>{{2, CBN_SELCHANGE}, {3, LBN_SELCHANGE}, {4, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    // Focus moves tell the parent.
    g_notes.clear();
    // Moving focus from the edit to the list yields three notes in order: the edit gains focus,
    // the edit loses focus, then the list gains it.
    SetFocus(edit);
    SetFocus(list);
    EXPECT_EQ(g_notes, (std::vector<Notification>{{1, EN_SETFOCUS}, {1, EN_KILLFOCUS}, {3, LBN_SETFOCUS}}));
}

TEST_F(WindowSystem, EditSelectionLimitAndBackspace) {
    HWND edit = Child("EDIT", ES_MULTILINE, 1);
    // The limit is 6 characters. In a multiline edit the typed '\n' becomes "\r\n" and uses two of
    // them: a, b, \r, \n, c, d fill the limit, so e and f are refused.
    SendMessage(edit, EM_LIMITTEXT, 6, 0);
    platform::UserTypeText(edit, "ab\ncdef");
    char text[32];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "ab\r\ncd");  // the limit stops typing, not the program
    DWORD s = 0, e = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 6u);
    // Index 4 sits just after "\r\n" in "ab\r\ncd". A backspace there removes the whole line
    // break, leaving "abcd".
    SendMessage(edit, EM_SETSEL, 4, 4);
    platform::UserTypeText(edit, "\b");
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "abcd");
    // Out-of-range selections are clamped.
    SendMessage(edit, EM_SETSEL, 1, 100);
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(e, 4u);
    // The limit binds only typing: the program's 28 characters are stored in full.
    SetWindowTextA(edit, "a long text from the program");
    EXPECT_EQ(GetWindowTextLengthA(edit), 28);
    // A 5-byte buffer receives 4 characters plus the terminator, and the call returns 4.
    EXPECT_EQ(GetWindowTextA(edit, text, 5), 4);
    EXPECT_STREQ(text, "a lo");
}

TEST_F(WindowSystem, GeometryFollowsTheStyle) {
    RECT r;
    // The client width is 300 less one frame on each side. The height also loses the caption;
    // there is no menu.
    GetClientRect(parent_, &r);
    int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(r.right, 300 - 2 * frame);
    EXPECT_EQ(r.bottom, 200 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
    HWND child = Child("STATIC", 0, 5);
    // The position is given in the parent's client coordinates. The screen rectangle therefore
    // adds the parent origin 10,20, the frame and, vertically, the caption.
    SetWindowPos(child, nullptr, 7, 9, 30, 40, SWP_NOZORDER);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 10 + frame + 7);
    EXPECT_EQ(r.top, 20 + GetSystemMetrics(SM_CYCAPTION) + frame + 9);
    EXPECT_EQ(r.right - r.left, 30);
    POINT p{0, 0};
    // Mapping the child's origin to the screen and back into the parent's client area gives 7,9
    // again.
    ClientToScreen(child, &p);
    ScreenToClient(parent_, &p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 9);
    // Style changes go through GWL_STYLE and show in the client area.
    SetWindowLongA(parent_, GWL_STYLE, GetWindowLongA(parent_, GWL_STYLE) | WS_VSCROLL);
    GetClientRect(parent_, &r);
    EXPECT_EQ(r.right, 300 - 2 * frame - GetSystemMetrics(SM_CXVSCROLL));
    RECT adjusted{0, 0, 640, 480};
    // With bMenu FALSE, the 640 client width grows by one frame on each side.
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, 640 + 2 * frame);
    // Without a window both rectangles are left as they were.
    HWND gone = Child("STATIC", 0, 6);
    DestroyWindow(gone);
    // A destroyed handle and a null handle behave alike: both calls fail and the rectangle keeps
    // {1,2,3,4}.
    for (HWND h : {gone, static_cast<HWND>(nullptr)}) {
        RECT kept{1, 2, 3, 4};
        EXPECT_FALSE(GetClientRect(h, &kept));
        EXPECT_FALSE(GetWindowRect(h, &kept));
        EXPECT_EQ(kept.left, 1);
        EXPECT_EQ(kept.top, 2);
        EXPECT_EQ(kept.right, 3);
        EXPECT_EQ(kept.bottom, 4);
    }
}

std::vector<std::string> g_trail;

// A subclass procedure. It reads the previous procedure from the window's "inner" property on
// every call and forwards every message through CallWindowProc, so ParentProc still runs
// underneath it.
LRESULT Outer(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) g_trail.push_back("outer");
    auto inner = reinterpret_cast<WNDPROC>(GetPropA(h, "inner"));
    return CallWindowProc(inner, h, m, w, l);
}

TEST_F(WindowSystem, SubclassingAndProperties) {
    g_trail.clear();
    // No subclass exists yet, so GWLP_WNDPROC still yields the class procedure.
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(parent_, GWLP_WNDPROC));
    EXPECT_EQ(original, &ParentProc);
    // The property has to be in place before the swap, because Outer reads it for every message it
    // receives.
    SetPropA(parent_, "inner", reinterpret_cast<void*>(original));
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Outer));
    // The sent message reaches Outer at once; the posted one only when the queue is pumped. Both
    // pass through the subclass, giving two entries.
    SendMessage(parent_, WM_USER, 0, 0);
    PostMessage(parent_, WM_USER, 0, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(g_trail, (std::vector<std::string>{"outer", "outer"}));
    // RemovePropA returns the stored value and drops the property, as the next check shows.
    EXPECT_EQ(RemovePropA(parent_, "inner"), reinterpret_cast<void*>(original));
    EXPECT_EQ(GetPropA(parent_, "inner"), nullptr);
    // Restoring the procedure before TearDown keeps Outer from running after its "inner" property
    // is gone.
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
}

// A handle found valid is not valid any more once its window is destroyed,
// on this thread and on another; each window knows its class's kind, named
// in any case.
TEST_F(WindowSystem, DestroyedHandlesAreInvalidAtOnceAndKindsFollowTheClass) {
    // The class names come in mixed case to show that matching ignores case. The test's own
    // registered class maps to None.
    const struct {
        const char* cls;
        platform::ControlKind kind;
    } cases[] = {{"listbox", platform::ControlKind::ListBox}, {"Edit", platform::ControlKind::Edit},
                 {"COMBOBOX", platform::ControlKind::ComboBox}, {"NoteParent", platform::ControlKind::None}};
    for (const auto& c : cases) {
        HWND w = Child(c.cls, 0, 5);
        ASSERT_TRUE(IsWindow(w)) << c.cls;
        EXPECT_EQ(platform::KindOf(w), c.kind) << c.cls;
        std::atomic<int> seenElsewhere{-1};
        // Validity is also checked from a second thread. join() finishes before the atomic is
        // read.
        std::thread([&] { seenElsewhere = IsWindow(w) ? 1 : 0; }).join();
        EXPECT_EQ(seenElsewhere.load(), 1) << c.cls;
        DestroyWindow(w);
        EXPECT_FALSE(IsWindow(w)) << c.cls;
        // After destruction the handle has no kind, and SendMessage to it returns 0.
        EXPECT_EQ(platform::KindOf(w), platform::ControlKind::None) << c.cls;
        EXPECT_EQ(SendMessage(w, WM_GETTEXTLENGTH, 0, 0), 0) << c.cls;
        std::thread([&] { seenElsewhere = IsWindow(w) ? 1 : 0; }).join();
        EXPECT_EQ(seenElsewhere.load(), 0) << c.cls;
    }
    EXPECT_EQ(platform::KindOf(parent_), platform::ControlKind::None);
    EXPECT_EQ(platform::KindOfClass("#32770"), platform::ControlKind::Dialog);
}

// Template 300 gives its items no positions and leaves them to the layout. Template 301 fixes its
// size at 100 by 50 and places one edit at 8,16, 40 by 12, in dialog units. Item fields run class,
// text, id, style, then x, y, cx, cy.
void RegisterLayoutTemplates() {
    platform::DialogTemplate open;
    open.id = 300;
    open.caption = "Open layout";
    open.items = {{"STATIC", "Name", 11, 0}, {"EDIT", "", 12, WS_TABSTOP}, {"LISTBOX", "", 13, WS_TABSTOP},
                  {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON}, {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP}};
    platform::RegisterDialogTemplate(open);
    platform::DialogTemplate fixed;
    fixed.id = 301;
    fixed.caption = "Fixed";
    fixed.cx = 100;
    fixed.cy = 50;
    fixed.items = {{"EDIT", "", 2, WS_TABSTOP, 8, 16, 40, 12}};
    platform::RegisterDialogTemplate(fixed);
}

// Returning FALSE for everything leaves every message to the default dialog handling.
INT_PTR QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(WindowSystem, TemplatesKeepGivenPlacesAndLayOutOpenOnes) {
    RegisterLayoutTemplates();
    HWND fixed = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(301), parent_, &QuietDialog, 0);
    ASSERT_NE(fixed, nullptr);
    // The edit's expected rectangle in dialog units is x to x+cx and y to y+cy. MapDialogRect
    // converts it to pixels using this dialog's units.
    RECT r{8, 16, 48, 28};
    MapDialogRect(fixed, &r);
    RECT got;
    GetWindowRect(GetDlgItem(fixed, 2), &got);
    POINT origin{0, 0};
    ClientToScreen(fixed, &origin);
    // The client origin is subtracted to turn the screen rectangle into client coordinates.
    EXPECT_EQ(got.left - origin.x, r.left);
    EXPECT_EQ(got.top - origin.y, r.top);
    EXPECT_EQ(got.right - got.left, r.right - r.left);
    DestroyWindow(fixed);

    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(300), parent_, &QuietDialog, 0);
    ASSERT_NE(dlg, nullptr);
    char caption[32];
    GetWindowTextA(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "Open layout");
    // Rows in order, the buttons side by side below them, all inside.
    RECT client;
    GetClientRect(dlg, &client);
    int lastBottom = 0;
    // The label, edit and list keep template order: each one's top is at or below the previous
    // one's bottom.
    for (int id : {11, 12, 13}) {
        RECT c;
        GetWindowRect(GetDlgItem(dlg, id), &c);
        EXPECT_GE(c.top, lastBottom);
        lastBottom = c.bottom;
    }
    RECT ok, cancel;
    GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
    GetWindowRect(GetDlgItem(dlg, IDCANCEL), &cancel);
    EXPECT_GE(ok.top, lastBottom);
    EXPECT_EQ(ok.top, cancel.top);
    EXPECT_LE(ok.right, cancel.left);
    origin = POINT{0, 0};
    ClientToScreen(dlg, &origin);
    EXPECT_LE(cancel.right - origin.x, client.right);
    EXPECT_LE(cancel.bottom - origin.y, client.bottom);
    DestroyWindow(dlg);
}

// A dialog procedure's return value only says whether it handled the message, so WM_USER's reply,
// 14 * 3 = 42 in the test, goes through DWLP_MSGRESULT. The test's WM_CLOSE ends here as an
// IDCANCEL command, closing the dialog with 42.
INT_PTR EchoDialog(HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_USER) {
        SetWindowLongPtrA(h, DWLP_MSGRESULT, static_cast<LONG_PTR>(w * 3));
        return TRUE;
    }
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
        EndDialog(h, 42);
        return TRUE;
    }
    return FALSE;
}

// A worker's SendMessage runs on the dialog's thread while that thread sits
// in the dialog's loop, and blocks the worker until it is handled.
TEST_F(WindowSystem, SentMessagesReachAModalDialogFromAnotherThread) {
    RegisterLayoutTemplates();
    // The worker writes these; the test reads them only after Wait.
    std::atomic<LRESULT> answer{0};
    std::atomic<DWORD> ranOn{0};
    DWORD self = GetCurrentThreadId();
    platform::ThreadHandle worker;
    // The script runs once the modal loop is up. The worker starts there, so its SendMessage meets
    // a running dialog. worker is assigned inside the script and waited on after DialogBoxParamA
    // returns.
    platform::AddDialogScript([&](HWND dlg) {
        worker = platform::StartThread([&, dlg] {
            // The call returns only after the dialog thread has handled the message, so answer is
            // already 42 when the worker posts WM_CLOSE.
            answer = SendMessage(dlg, WM_USER, 14, 0);
            ranOn = GetWindowThreadProcessId(dlg, nullptr);
            PostMessage(dlg, WM_CLOSE, 0, 0);
        });
    });
    INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(300), parent_, &EchoDialog, 0);
    worker.Wait(5000);
    worker.Close();
    EXPECT_EQ(r, 42);
    EXPECT_EQ(answer.load(), 42);
    // GetWindowThreadProcessId gives the dialog's owning thread, which must be the test thread.
    EXPECT_EQ(ranOn.load(), self);
    // The owner was disabled meanwhile and is enabled again.
    EXPECT_TRUE(IsWindowEnabled(parent_));
    EXPECT_EQ(GetActiveWindow(), parent_);
}

TEST_F(WindowSystem, EnterAndTabInADialog) {
    RegisterLayoutTemplates();
    std::vector<int> focusIds;
    platform::AddDialogScript([&](HWND dlg) {
        // Focus starts on edit 12. Tab moves to the next WS_TABSTOP item, list 13. The queue is
        // pumped through IsDialogMessageA so that Tab acts as navigation. Enter then triggers the
        // default button and ends the dialog with IDOK.
        SetFocus(GetDlgItem(dlg, 12));
        platform::UserKey(VK_TAB);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(dlg, &m)) DispatchMessage(&m);
        focusIds.push_back(GetDlgCtrlID(GetFocus()));
        platform::UserKey(VK_RETURN);
    });
    INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(300), parent_,
                                +[](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
                                    if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
                                        EndDialog(h, LOWORD(w));
                                        return TRUE;
                                    }
                                    return FALSE;
                                },
                                0);
    EXPECT_EQ(focusIds, std::vector<int>{13});
    EXPECT_EQ(r, IDOK);
}

// The handles are globals because the captureless hook lambdas need them for CallNextHookEx.
std::vector<std::string> g_hooks;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;

TEST_F(WindowSystem, HooksRunNewestFirstAndMaySwallowKeys) {
    g_hooks.clear();
    // Hooks run newest first. For Q, the second hook returns 1, so the first hook never runs. For
    // W, the second hook runs, then the first, giving "second", "second", "first".
    g_first = SetWindowsHookExA(WH_KEYBOARD, +[](int code, WPARAM w, LPARAM l) -> LRESULT {
        g_hooks.push_back("first");
        return CallNextHookEx(g_first, code, w, l);
    }, nullptr, GetCurrentThreadId());
    g_second = SetWindowsHookExA(WH_KEYBOARD, +[](int code, WPARAM w, LPARAM l) -> LRESULT {
        g_hooks.push_back("second");
        if (w == 'Q') return 1;
        return CallNextHookEx(g_second, code, w, l);
    }, nullptr, 0);
    SetFocus(parent_);
    platform::UserKeyDown('Q');
    platform::UserKeyDown('W');
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"second", "second", "first"}));
    MSG m;
    // Only W's key message reaches the queue; the swallowed Q leaves none.
    ASSERT_TRUE(PeekMessage(&m, parent_, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('W'));
    EXPECT_FALSE(PeekMessage(&m, parent_, 0, 0, PM_REMOVE));
    // The key state sees both keys, swallowed or not.
    EXPECT_TRUE(GetAsyncKeyState('Q') & 0x8000);
    EXPECT_TRUE(UnhookWindowsHookEx(g_second));
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
    // Releases the held keys so pressed state does not carry into later tests.
    platform::ReleaseAllKeys();
}

}  // namespace

namespace {

// Records the wParam of each WM_ACTIVATEAPP: TRUE when the program becomes active, FALSE when it
// stops being active.
std::vector<WPARAM> g_activateApp;

LRESULT ActivateAppProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_ACTIVATEAPP) g_activateApp.push_back(w);
    return DefWindowProc(h, m, w, l);
}

}  // namespace

// A main window that is still hidden while its modal dialog runs is told that
// the program is active, and is the active window once the dialog ends; the
// program turning inactive reaches it too.
TEST_F(WindowSystem, HiddenOwnerOfAModalDialogLearnsTheProgramIsActive) {
    RegisterLayoutTemplates();
    // Clearing the active window first makes the dialog's start a fresh activation.
    SetActiveWindow(nullptr);
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &ActivateAppProc;
    wc.lpszClassName = "ActivateAppMain";
    RegisterClassExA(&wc);
    // Without WS_VISIBLE the main window stays hidden for the whole dialog.
    HWND main = CreateWindowExA(0, "ActivateAppMain", "m", WS_POPUP | WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    g_activateApp.clear();
    std::vector<WPARAM> duringDialog;
    platform::AddDialogScript([&](HWND dlg) {
        // The copy is taken inside the modal loop, so it shows what main had been told before the
        // dialog ended.
        duringDialog = g_activateApp;
        PostMessage(dlg, WM_CLOSE, 0, 0);
    });
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(300), main, &EchoDialog, 0);
    EXPECT_EQ(duringDialog, std::vector<WPARAM>{TRUE});
    EXPECT_EQ(GetActiveWindow(), main);
    ShowWindow(main, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), main);
    // Showing the window that is already active tells nobody again.
    EXPECT_EQ(g_activateApp, std::vector<WPARAM>{TRUE});
    SetActiveWindow(nullptr);
    EXPECT_EQ(g_activateApp, (std::vector<WPARAM>{TRUE, FALSE}));
    DestroyWindow(main);
}
