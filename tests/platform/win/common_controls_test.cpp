/*
 * Tests the built-in Win32 controls by driving them the way a user would and checking what reaches
 * a shared parent window. The fixture registers and creates that parent before each test, and
 * `Child` gives it controls whose ids come back in notifications. `ParentProc` records every
 * `WM_NOTIFY` up-down change, scroll and command into `g_seen` as short strings, so each test
 * compares one ordered list. Typing goes through a subclassed or styled edit. `g_refuseDelta` lets
 * a test make the parent refuse an up-down change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/text.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/common_controls.h"
#include "platform/win/ime.h"
#include "platform/win/user_input.h"

namespace {

// What the parent saw, in order: "N id delta pos" for UDN_DELTAPOS,
// "V code pos" / "H code pos" for scrolls, "C id code" for commands.
std::vector<std::string> g_seen;
// Returned from `WM_NOTIFY`; a nonzero value refuses the `UDN_DELTAPOS` change, so the control
// neither moves nor sends scrolls. The refuse step of the up-down test shows this.
int g_refuseDelta = 0;

LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_NOTIFY: {
            // The cast is made for every `WM_NOTIFY`, but `iDelta` and `iPos` are read only after
            // the code is checked to be `UDN_DELTAPOS`.
            auto* nm = reinterpret_cast<NMUPDOWN*>(l);
            if (nm->hdr.code == UDN_DELTAPOS)
                g_seen.push_back("N " + std::to_string(nm->hdr.idFrom) + " " + std::to_string(nm->iDelta) + " " +
                                 std::to_string(nm->iPos));
            return g_refuseDelta;
        }
        case WM_VSCROLL:
        case WM_HSCROLL:
            // `LOWORD` is the scroll code and `HIWORD` the position, so "V 4 2" reads as code 4 at
            // position 2.
            g_seen.push_back(std::string(m == WM_VSCROLL ? "V " : "H ") + std::to_string(LOWORD(w)) + " " +
                             std::to_string(HIWORD(w)));
            return 0;
        case WM_COMMAND:
            g_seen.push_back("C " + std::to_string(LOWORD(w)) + " " + std::to_string(HIWORD(w)));
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
    }
}

class CommonControls : public ::testing::Test {
protected:
    void SetUp() override {
        // Globals are reset per test so one test's records or refusal never carry into the next.
        g_seen.clear();
        g_refuseDelta = 0;
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "CommonParent";
        RegisterClassExA(&wc);
        parent_ = CreateWindowExA(0, "CommonParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent_); }
    // For a child window the `HMENU` slot carries the control id, which comes back as `idFrom` in
    // notifications and as the `LOWORD` of `WM_COMMAND`.
    HWND Child(const char* cls, DWORD style, WORD id) {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, parent_,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }
    HWND parent_ = nullptr;
};

// An up-down aligned to its automatic buddy takes the place of the edit
// made just before it: inside its right (left) edge, as high as the edit,
// the edit narrowed by the up-down's width; without an alignment, or after
// a control that is no edit, nothing moves.
TEST_F(CommonControls, SpinAlignedToTheEditBeforeItSitsInsideTheEdit) {
    struct Case {
        const char* before;
        DWORD spinStyle;
        RECT edit, spin;
    } cases[] = {
        {"EDIT", UDS_AUTOBUDDY | UDS_ALIGNRIGHT, {20, 30, 65, 50}, {65, 30, 80, 50}},
        {"EDIT", UDS_AUTOBUDDY | UDS_ALIGNLEFT, {35, 30, 80, 50}, {20, 30, 35, 50}},
        {"EDIT", UDS_AUTOBUDDY, {20, 30, 80, 50}, {80, 30, 95, 44}},
        {"STATIC", UDS_AUTOBUDDY | UDS_ALIGNRIGHT, {20, 30, 80, 50}, {80, 30, 95, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.spinStyle));
        HWND edit = CreateWindowExA(0, c.before, "", WS_CHILD | WS_VISIBLE, 20, 30, 60, 20, parent_, nullptr, nullptr,
                                    nullptr);
        HWND spin = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | c.spinStyle, 80, 30, 15, 14, parent_,
                                    nullptr, nullptr, nullptr);
        const RECT e = edit->rect, s = spin->rect;
        EXPECT_EQ((std::vector<LONG>{e.left, e.top, e.right, e.bottom}),
                  (std::vector<LONG>{c.edit.left, c.edit.top, c.edit.right, c.edit.bottom}));
        EXPECT_EQ((std::vector<LONG>{s.left, s.top, s.right, s.bottom}),
                  (std::vector<LONG>{c.spin.left, c.spin.top, c.spin.right, c.spin.bottom}));
        DestroyWindow(spin);
        DestroyWindow(edit);
    }
}

TEST_F(CommonControls, SpinAsksTheParentThenMovesInsideItsRange) {
    HWND spin = Child(UPDOWN_CLASSA, 0, 7);
    // The lower bound -2 travels in `WPARAM` as an unsigned value and comes back as -2 from
    // `UDM_GETRANGE32`.
    SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(-2), 2);
    SendMessage(spin, UDM_SETPOS32, 0, 1);
    int lo = 0, hi = 0;
    SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 2);
    struct Step {
        bool up;
        int refuse;
        int posAfter;
        std::vector<std::string> seen;
    } steps[] = {
        {true, 0, 2, {"N 7 1 1", "V 4 2", "V 8 0"}},
        {true, 0, 2, {"N 7 1 2", "V 4 2", "V 8 0"}},  // held at the maximum
        {false, 1, 2, {"N 7 -1 2"}},                   // the parent refused
        {false, 0, 1, {"N 7 -1 2", "V 4 1", "V 8 0"}},
    };
    for (const auto& s : steps) {
        g_seen.clear();
        g_refuseDelta = s.refuse;
        platform::UserSpin(spin, s.up);
        EXPECT_EQ(g_seen, s.seen);
        EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), s.posAfter);
    }
}

TEST_F(CommonControls, TrackbarMovesByLineAndPageAndNotifies) {
    HWND bar = Child(TRACKBAR_CLASSA, 0, 8);
    SendMessage(bar, TBM_SETRANGE, TRUE, MAKELPARAM(10, 50));
    SendMessage(bar, TBM_SETPAGESIZE, 0, 15);
    SendMessage(bar, TBM_SETLINESIZE, 0, 2);
    SendMessage(bar, TBM_SETPOS, TRUE, 5);
    EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), 10);  // clamped into the range
    EXPECT_TRUE(g_seen.empty());                       // the program's changes do not notify
    struct Move {
        int code, pos, after;
        std::vector<std::string> seen;
    } moves[] = {
        {TB_LINEDOWN, 0, 12, {"H 1 0", "H 8 0"}},
        {TB_PAGEDOWN, 0, 27, {"H 3 0", "H 8 0"}},
        {TB_THUMBTRACK, 60, 50, {"H 5 50", "H 8 0"}},
        {TB_PAGEUP, 0, 35, {"H 2 0", "H 8 0"}},
        {TB_TOP, 0, 10, {"H 6 0", "H 8 0"}},
    };
    for (const auto& m : moves) {
        g_seen.clear();
        platform::UserScroll(bar, m.code, m.pos);
        EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), m.after) << m.code;
        EXPECT_EQ(g_seen, m.seen) << m.code;
    }
    EXPECT_EQ(SendMessage(bar, TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(SendMessage(bar, TBM_GETPAGESIZE, 0, 0), 15);
}

WNDPROC g_oldEdit = nullptr;
// Lets digits through only.
LRESULT DigitsOnly(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Backspace is let through, so it still deletes. For example, "1a2-3\b4" keeps 1, 2, 3, erases
    // the 3, then adds 4, leaving "124".
    if (m == WM_CHAR && !(w >= '0' && w <= '9') && w != VK_BACK) return 0;
    return CallWindowProc(g_oldEdit, h, m, w, l);
}

TEST_F(CommonControls, TypingPassesEveryCharacterThroughTheEditProcedure) {
    HWND edit = Child("EDIT", 0, 9);
    // The old procedure is saved before `DigitsOnly` is installed, because `DigitsOnly` forwards
    // every allowed message to it.
    g_oldEdit = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DigitsOnly)));
    platform::UserTypeText(edit, "1a2-3\b4");
    char text[32];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "124");
    // Confirmed input-method text arrives as characters through the same path.
    platform::UserImeCommit(edit, "5x" + platform::Utf8ToCp932("あ") + "6");
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "12456");
}

TEST_F(CommonControls, PlainEditTakesDoubleByteAndNumberEditOnlyDigits) {
    struct Case {
        DWORD style;
        const char* typedUtf8;
        const char* shownUtf8;
    } cases[] = {
        {0, "aあ-", "aあ-"},
        {ES_NUMBER, "1a-2あ", "12"},
        {ES_MULTILINE, "a\nb", "a\r\nb"},
        {0, "a\nb", "ab"},
    };
    for (const auto& c : cases) {
        HWND edit = Child("EDIT", c.style, 10);
        platform::UserTypeText(edit, platform::Utf8ToCp932(c.typedUtf8));
        char text[32];
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_EQ(std::string(text), platform::Utf8ToCp932(c.shownUtf8)) << c.typedUtf8;
        // Each case gets a fresh edit, so text from one case never reaches the next.
        DestroyWindow(edit);
    }
}

}  // namespace
