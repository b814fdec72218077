// The key table follows the display's keyboard: keys pressed and let go by
// XTest (xdotool) while another window had the keyboard read as the keyboard
// is once a window of ours has it again. And the reading of the X key map.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/window/window_system.h"
#include "platform/input/keyboard_state.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_keymap.h"
#include "platform/win/qt/qt_window_system.h"
#include "support/slow_build.h"
#include "support/x_display.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keysyms as the X server names them.
constexpr std::uint32_t kA = 0x61, kShiftA = 0x41, kShiftL = 0xffe1, kControlR = 0xffe4, kAltL = 0xffe9,
                        kRight = 0xff53, kKpHome = 0xff95, kKp7 = 0xffb7, kF5 = 0xffc2, kExclam = 0x21, kOne = 0x31;

// Each case lays out a 32-byte key map, one bit per keycode from 0 to 255, and a flat keysym table
// of `count` keycodes from `first` with `per` keysyms each. It then compares the virtual keys
// ReadKeyboard reports as known and as down with the expected sets.
TEST(QtKeymap, TheKeysDownAreReadFromTheKeyMapAndTheKeyboardMapping) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> keysyms;  // per keycode from 8 on, `per` each
        int per;
        // Keycodes whose bit is set in the key map.
        std::vector<int> downKeycodes;
        // Virtual keys that any mapped keycode yields, whether down or not.
        std::vector<int> known;
        std::vector<int> down;
        // Keycode of the table's first row. The last case sets 256, so no row has a bit in the map
        // and nothing is known.
        int first = 8;
    } cases[] = {
        {"nothing down", {kA, kShiftA, kRight, 0}, 2, {}, {'A', VK_RIGHT}, {}},
        {"a letter by either keysym", {kA, kShiftA, kRight, 0}, 2, {8}, {'A', VK_RIGHT}, {'A'}},
        {"modifiers: shift, the right control, alt",
         {kShiftL, 0, kControlR, 0, kAltL, 0, kF5, 0},
         2,
         {8, 9, 10},
         {VK_SHIFT, VK_CONTROL, VK_MENU, VK_F5},
         {VK_SHIFT, VK_CONTROL, VK_MENU}},
        {"a keypad key stands for both its keys", {kKpHome, kKp7}, 2, {8}, {VK_HOME, '7'}, {VK_HOME, '7'}},
        {"a shifted symbol is no key of ours", {kOne, kExclam}, 2, {8}, {'1'}, {'1'}},
        {"keysyms past the second are not read", {0, 0, kRight, kA, kA, 0}, 3, {8, 9}, {'A'}, {'A'}},
        {"a key down on one keycode and up on another", {kShiftL, 0, kShiftL, 0}, 2, {9}, {VK_SHIFT}, {VK_SHIFT}},
        {"keycodes past 255 are not read", {kA, kRight}, 1, {}, {}, {}, 256},
    };
    // In "keysyms past the second are not read", per is 3. Keycode 8 holds {0, 0, Right} and
    // yields nothing, while keycode 9 holds {a, a, 0} and yields 'A'. So with both down, only 'A'
    // is down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t keys[32] = {};
        // Keycode k sets bit k % 8 of byte k / 8, so keycode 9 sets the value 2 in byte 1.
        for (int k : c.downKeycodes) keys[k / 8] |= static_cast<std::uint8_t>(1 << (k % 8));
        // Only whole rows count: eight keysyms with per 2 give four keycodes, 8 to 11.
        const int count = static_cast<int>(c.keysyms.size()) / c.per;
        const platform::qt::KeyboardReading r =
            platform::qt::ReadKeyboard(keys, c.keysyms.data(), c.first, count, c.per);
        // Expected sets are indexed by virtual key code and are 256 wide, like those of the
        // reading.
        std::bitset<256> known, down;
        for (int vk : c.known) known[vk] = true;
        for (int vk : c.down) down[vk] = true;
        // Whole sets are compared, so a reported key that the case does not list fails as well.
        EXPECT_EQ(r.known, known);
        EXPECT_EQ(r.down, down);
    }
}

// At least one round runs even when ms is 0. Each round drains the queue, then waits up to 10 ms
// for more, so the call can overrun the time by one round.
void PumpFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    } while (Clock::now() < end);
}

// The deadline goes through testing_support::Scaled. done() is asked once more at the end, so a
// condition met during the last pump still counts.
bool PumpUntil(const std::function<bool()>& done, int ms) {
    const auto deadline = Clock::now() + testing_support::Scaled(std::chrono::milliseconds(ms));
    while (!done() && Clock::now() < deadline) PumpFor(20);
    return done();
}

// Another program's window on the display, on a connection of the test's own.
class OtherProgram {
public:
    // If the connection fails, window_ stays 0 and Up() reports false; the test checks that before
    // using the object.
    OtherProgram() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 700, 500, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // The window is created with no attributes and mapped so that it can take the input focus.
        xcb_map_window(c_, window_);
        // A key held here is one press: no auto-repeat comes between.
        const uint32_t off = XCB_AUTO_REPEAT_MODE_OFF;
        // This keyboard control applies to the display's whole keyboard, not to this window alone.
        xcb_change_keyboard_control(c_, XCB_KB_AUTO_REPEAT_MODE, &off);
        // xcb buffers requests; without the flush the window may not exist yet when the test waits
        // for the focus.
        xcb_flush(c_);
    }
    // Closing the connection also ends the window made on it.
    ~OtherProgram() { xcb_disconnect(c_); }
    bool Up() const { return !xcb_connection_has_error(c_) && window_ != 0; }

    xcb_window_t Focus() {
        // The reply is allocated by xcb and must be freed. A failed request gives a null reply,
        // which is read as XCB_WINDOW_NONE.
        xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t focus = f ? f->focus : xcb_window_t{XCB_WINDOW_NONE};
        free(f);
        return focus;
    }
    // Gives the keyboard to a window as a window manager or a click would.
    void GiveKeyboard(xcb_window_t to) {
        // With revert-to parent, the focus passes to the window's parent should the window become
        // unviewable.
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, to, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }
    xcb_window_t Window() const { return window_; }

private:
    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
};

// Keys pressed or let go through XTest, as a keyboard does.
bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    pid_t pid = testing_support::StartProgram(command, {});
    int status = 0;
    // True only if the program started, was reaped and exited normally with status 0. A signal or
    // a nonzero status counts as failure.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class QtKeyboardX11 : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = std::make_unique<testing_support::OwnDisplay>(false);
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start or its display did not answer";
        // Set before the window system starts, so that Qt connects to the test's own display
        // through its xcb platform.
        setenv("DISPLAY", display_->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The assert returns early on failure, so started_ stays false and TearDown does not stop
        // a window system that never started.
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        started_ = true;
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "QtKeyboard";
        RegisterClassExA(&wc);
    }
    // Our window and class go before the window system stops. ReleaseAllKeys clears any key state
    // left down for the next test, and the display closes last.
    void TearDown() override {
        if (started_) {
            if (IsWindow(window_)) DestroyWindow(window_);
            UnregisterClassA("QtKeyboard", nullptr);
            engine::StopWindowSystem();
        }
        platform::ReleaseAllKeys();
        display_.reset();
    }

    std::unique_ptr<testing_support::OwnDisplay> display_;
    testing_support::SavedVariable savedDisplay_{"DISPLAY"};
    testing_support::SavedVariable savedPlatform_{"QT_QPA_PLATFORM"};
    bool started_ = false;
    HWND window_ = nullptr;
};

TEST_F(QtKeyboardX11, KeysChangedWhileAnotherWindowHadTheKeyboardReadAsTheKeyboardIs) {
    window_ = CreateWindowExA(0, "QtKeyboard", "ours", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 40, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
    OtherProgram other;
    ASSERT_TRUE(other.Up());
    xcb_window_t ours = XCB_WINDOW_NONE;
    // Focus values 0 and 1 are None and PointerRoot. The loop waits for a real window other than
    // the other program's and keeps it in `ours`, so the keyboard can be given back to it later.
    ASSERT_TRUE(PumpUntil(
        [&] {
            ours = other.Focus();
            return ours > XCB_INPUT_FOCUS_POINTER_ROOT && ours != other.Window();
        },
        5000))
        << "our window never had the keyboard";

    struct Case {
        const char* what;
        std::vector<std::string> here;   // xdotool steps while ours has the keyboard
        std::vector<std::string> away;   // ... while the other window has it
        // Virtual key that the case reads.
        int vk;
        SHORT whileAway;  // GetKeyState a moment after the steps away
        SHORT expected;   // GetAsyncKeyState once ours has the keyboard again
        std::vector<std::string> after;  // to leave every key up
    } cases[] = {
        {"let go while away", {"keydown", "Right"}, {"keyup", "Right"}, VK_RIGHT, 0, 0, {}},
        // A key pressed for another program is that program's until ours has
        // the keyboard again.
        {"pressed while away, still down: down, no fresh press", {}, {"keydown", "z"}, 'Z', 0, SHORT(0x8000),
         {"keyup", "z"}},
        {"held across: down, no fresh press",
         {"keydown", "Right"},
         {},
         VK_RIGHT,
         SHORT(0x8000),
         SHORT(0x8000),
         {"keyup", "Right"}},
        {"a modifier let go while away", {"keydown", "Alt_L"}, {"keyup", "Alt_L"}, VK_MENU, 0, 0, {}},
        {"pressed and let go while away", {}, {"key", "x"}, 'X', 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no key down in our state.
        platform::ReleaseAllKeys();
        if (!c.here.empty()) {
            ASSERT_TRUE(Xdotool(c.here));
            // The press reaches ours through the pumped events, so the test waits for it before
            // reading the key's async state.
            ASSERT_TRUE(PumpUntil([&] { return platform::IsKeyDown(c.vk); }, 5000)) << "the key never came";
            EXPECT_EQ(GetAsyncKeyState(c.vk) & 0x8000, 0x8000);
        }
        other.GiveKeyboard(other.Window());
        // The focus goes to the other window, and the test waits until the server reports it.
        ASSERT_TRUE(PumpUntil([&] { return other.Focus() == other.Window(); }, 5000));
        // Lets ours handle losing the keyboard before the away steps begin.
        PumpFor(100);
        if (!c.away.empty()) ASSERT_TRUE(Xdotool(c.away));
        PumpFor(400);
        // In "held across", a key held before the keyboard left still reads down; a key pressed
        // while away reads 0.
        EXPECT_EQ(GetKeyState(c.vk), c.whileAway) << "while the other window has the keyboard";
        other.GiveKeyboard(ours);
        // The keyboard goes back to the window found at the start.
        ASSERT_TRUE(PumpUntil([&] { return other.Focus() == ours; }, 5000));
        // Read once the focus event came: every reading after it holds.
        PumpFor(300);
        // 0x8000 alone means down with the low bit clear, so no fresh press is reported on return.
        EXPECT_EQ(GetAsyncKeyState(c.vk), c.expected);
        // GetKeyState is compared only with the down bit of the expected value.
        EXPECT_EQ(GetKeyState(c.vk), static_cast<SHORT>(c.expected & 0x8000));
        if (!c.after.empty()) ASSERT_TRUE(Xdotool(c.after));
        // Waits until ours sees the key up, so the next case starts with every key up.
        ASSERT_TRUE(PumpUntil([&] { return !platform::IsKeyDown(c.vk); }, 5000));
    }
}

}  // namespace
