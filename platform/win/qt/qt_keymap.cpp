/*
 * Keeps the program's key-state table in step with the X display's keyboard. ReadDisplayKeyboard
 * asks the server for the keycode-to-keysym mapping and the pressed-key bitmap, and ReadKeyboard
 * turns them through VkOfKeysym into the virtual keys that exist and those that are down.
 * KeyboardFollow reads again on each focus change of our windows. After focus leaves, a timer
 * reads every 100 ms and lets go of keys released meanwhile until no known key is held in the
 * table or the keyboard comes back.
 */
#include "platform/win/qt/qt_keymap.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

#include "platform/base/win_types.h"
#include "platform/input/keyboard_state.h"

namespace platform::qt {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Reads the display's keyboard: false without a display or an answer.
bool ReadDisplayKeyboard(KeyboardReading* reading) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // The range counts both ends: a minimum keycode of 8 and a maximum of 255 give 248 keycodes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // Both asked at once: one wait for the two answers.
    const xcb_get_keyboard_mapping_cookie_t mappingCookie =
        xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count));
    const xcb_query_keymap_cookie_t keymapCookie = xcb_query_keymap(c);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(c, mappingCookie, nullptr);
    xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(c, keymapCookie, nullptr);
    bool read = false;
    // The keysym array must hold count rows of keysyms_per_keycode for ReadKeyboard to index; a
    // short or missing answer leaves *reading as it was and gives false.
    if (mapping && keymap && mapping->keysyms_per_keycode > 0 &&
        xcb_get_keyboard_mapping_keysyms_length(mapping) >= count * mapping->keysyms_per_keycode) {
        *reading = ReadKeyboard(keymap->keys, xcb_get_keyboard_mapping_keysyms(mapping), first, count,
                                mapping->keysyms_per_keycode);
        read = true;
    }
    std::free(mapping);
    std::free(keymap);
    return read;
}

// Whether the display's keyboard is with a window of ours.
bool KeyboardWithUs(xcb_connection_t* c) {
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = r ? r->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(r);
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<xcb_window_t>(w->winId()) == focus) return true;
    return false;
}

// While the program has no keyboard, a key the table holds down is read
// again now and then: one let go meanwhile is up at once. (One pressed for
// another program is that program's.)
QTimer* g_away = nullptr;
constexpr int kAwayReadMs = 100;

void ReadWhileAway() {
    xcb_connection_t* c = Connection();
    KeyboardReading reading;
    // Stops when there is no display, when the keyboard is ours again (the focus event reads it
    // then), or when the read fails.
    if (!c || KeyboardWithUs(c) || !ReadDisplayKeyboard(&reading)) {
        g_away->stop();
        return;
    }
    // Only keys now up are passed, and none as down, so a key pressed for another program is not
    // set down here.
    const std::bitset<256> up = reading.known & ~reading.down;
    MatchKeyboard(up, {});
    bool held = false;
    // The timer keeps going while any key the display knows is still down in the table, such as a
    // Shift held since focus left.
    for (int vk = 0; vk < 256 && !held; ++vk) held = reading.known[vk] && IsKeyDown(vk);
    if (!held) g_away->stop();
}

class KeyboardFollow : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks events sent by another client; it is masked so that those count as
        // well.
        const int kind = e->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        // Focus in and focus out share one layout.
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
        xcb_connection_t* c = Connection();
        // Root-window and pointer-detail focus changes are skipped; the filter always returns
        // false, so Qt still handles every event.
        if (!c || f->event == RootOf(c) || f->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
        // Read as the event comes, before the key events after it.
        MatchKeyboardToDisplay();
        // Started only on focus out and only when idle, so a running timer's interval is not
        // restarted.
        if (kind == XCB_FOCUS_OUT && g_away && !g_away->isActive()) g_away->start();
        return false;
    }
};

}  // namespace

// Letters give the upper-case code, keypad digits the plain digit (0xffb5 gives '5'), and function
// keys count up from VK_F1 (0xffc0 gives VK_F1 + 2); any other keysym gives 0.
int VkOfKeysym(std::uint32_t keysym) {
    if (keysym >= 'a' && keysym <= 'z') return static_cast<int>('A' + (keysym - 'a'));
    if (keysym >= 'A' && keysym <= 'Z') return static_cast<int>(keysym);
    if (keysym >= '0' && keysym <= '9') return static_cast<int>(keysym);
    if (keysym >= 0xffb0 && keysym <= 0xffb9) return static_cast<int>('0' + (keysym - 0xffb0));  // keypad digits
    if (keysym >= 0xffbe && keysym <= 0xffc9) return static_cast<int>(VK_F1 + (keysym - 0xffbe));
    switch (keysym) {
        case 0x20: return VK_SPACE;
        case 0xff08: return VK_BACK;
        case 0xff09:
        case 0xfe20: return VK_TAB;  // Tab, ISO_Left_Tab
        case 0xff0d:
        case 0xff8d: return VK_RETURN;  // Return, KP_Enter
        case 0xff13: return VK_PAUSE;
        case 0xff1b: return VK_ESCAPE;
        case 0xff50:
        case 0xff95: return VK_HOME;
        case 0xff51:
        case 0xff96: return VK_LEFT;
        case 0xff52:
        case 0xff97: return VK_UP;
        case 0xff53:
        case 0xff98: return VK_RIGHT;
        case 0xff54:
        case 0xff99: return VK_DOWN;
        case 0xff55:
        case 0xff9a: return VK_PRIOR;
        case 0xff56:
        case 0xff9b: return VK_NEXT;
        case 0xff57:
        case 0xff9c: return VK_END;
        case 0xff63:
        case 0xff9e: return VK_INSERT;
        case 0xffff:
        case 0xff9f: return VK_DELETE;
        case 0xffe1:
        case 0xffe2: return VK_SHIFT;
        case 0xffe3:
        case 0xffe4: return VK_CONTROL;
        case 0xffe7:
        case 0xffe8:
        case 0xffe9:
        case 0xffea: return VK_MENU;  // Meta and Alt, left and right
        default: return 0;
    }
}

KeyboardReading ReadKeyboard(const std::uint8_t keys[32], const std::uint32_t* keysyms, int firstKeycode,
                             int keycodes, int perKeycode) {
    KeyboardReading reading;
    for (int i = 0; i < keycodes; ++i) {
        const int keycode = firstKeycode + i;
        // Keycodes outside 0..255 have no bit in the 32-byte map; keycode 38 is bit 6 of byte 4.
        if (keycode < 0 || keycode > 255) continue;
        const bool down = (keys[keycode / 8] >> (keycode % 8)) & 1;
        // Only the first two keysym columns are read, so a symbol reached only through a further
        // level is not a known key.
        for (int column = 0; column < perKeycode && column < 2; ++column) {
            const int vk = VkOfKeysym(keysyms[i * perKeycode + column]);
            if (!vk) continue;
            // Several keycodes can give one code, as the two Shift keys do; it is down when any of
            // them is down.
            reading.known[vk] = true;
            if (down) reading.down[vk] = true;
        }
    }
    return reading;
}

bool MatchKeyboardToDisplay() {
    KeyboardReading reading;
    if (!ReadDisplayKeyboard(&reading)) return false;
    MatchKeyboard(reading.known, reading.down);
    return true;
}

void InstallKeyboardFollow(QApplication* app) {
    auto* follow = new KeyboardFollow;
    app->installNativeEventFilter(follow);
    g_away = new QTimer(app);
    g_away->setInterval(kAwayReadMs);
    QObject::connect(g_away, &QTimer::timeout, [] { ReadWhileAway(); });
    // The filter belongs to this handler and is removed and deleted when the timer goes with the
    // application.
    QObject::connect(g_away, &QObject::destroyed, [follow] {
        g_away = nullptr;
        if (qApp) qApp->removeNativeEventFilter(follow);
        delete follow;
    });
}

}  // namespace platform::qt
