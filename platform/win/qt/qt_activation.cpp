// Activation of top-level windows on the display.
//
// The window system decides which window is active; the display follows it,
// whatever order windows were shown and activated in before they were mapped:
// - Qt keeps an activation asked for a window that is not mapped yet and
//   carries it out when the window is mapped, however many other windows were
//   activated meanwhile. The back end asks only for mapped windows; a
//   window not mapped yet is activated when it is mapped, if the window
//   system still has it as the active window then.
// - A window activated while a top-level window is being destroyed is
//   activated on the display once that window is hidden: the window manager
//   then has the request after the unmap, not before it.
// - A window manager is asked as an application asks (_NET_ACTIVE_WINDOW from
//   an application), at a time read from the server as the request is made:
//   the time of the last event read may be older than the window manager's
//   own last move of the keyboard, and the server ignores a focus given at a
//   time before that.
// - Windows are mapped with a user time of 0, which tells a window manager
//   not to give them the keyboard as they map. Whatever a window manager
//   does, a window of ours that it gives the keyboard to without a click
//   while the window system has another window active hands it on to the
//   active window (a few times in a row at most). A click activates the
//   window clicked, as the window system's own windows are. Without a window
//   manager the keyboard moves only as a program moves it, and is followed.
// - When a window that had the keyboard goes, a window manager gives it to a
//   window of its own choice, or keeps it in a window of its own. Without a
//   window manager nobody gives it on (a window of ours or of another
//   program went): it falls to the root window. A keyboard left with the
//   root window, with none or with the window manager's own window is taken
//   back by the active window.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QSet>
#include <QVariant>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"

namespace platform::qt {
namespace {

// The window the window system made active while it was not mapped.
HWND g_activateWhenMapped = nullptr;
// Top-level windows shown and not mapped since (Qt still takes a window
// hidden a moment ago for exposed until the display says otherwise).
QSet<HWND> g_awaitingMap;

// The window activated while a top-level window was being destroyed.
HWND g_activateWhenGone = nullptr;
// Activations of the display handed on to the window system's active window
// since the display last followed it.
int g_handedOn = 0;
constexpr int kHandOnInARow = 4;
// The window whose activation by the display was last handed on.
HWND g_handedOnFrom = nullptr;

bool Mapped(HWND hwnd, QWidget* w) {
    const QWindow* handle = w->windowHandle();
    return w->isVisible() && !g_awaitingMap.contains(hwnd) && handle && handle->isExposed();
}

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t AtomNamed(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
}

// The atoms of the display, read once for each application (a connection of
// a later one may lie where an earlier one's did).
struct Atoms {
    xcb_atom_t check = XCB_ATOM_NONE;
    xcb_atom_t active = XCB_ATOM_NONE;
} g_atoms;

const Atoms& AtomsOf(xcb_connection_t* c) {
    if (g_atoms.check == XCB_ATOM_NONE) {
        g_atoms.check = AtomNamed(c, "_NET_SUPPORTING_WM_CHECK");
        g_atoms.active = AtomNamed(c, "_NET_ACTIVE_WINDOW");
    }
    return g_atoms;
}

// The window manager's own check window (named on the root window), or none
// when no window manager runs.
xcb_window_t WindowManagerWindow(xcb_connection_t* c) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, RootOf(c), AtomsOf(c).check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) >= 4)
        window = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    std::free(r);
    return window;
}

bool WindowManagerRuns(xcb_connection_t* c) { return WindowManagerWindow(c) != XCB_WINDOW_NONE; }

// A connection of our own to the display, to read the server's time: a
// property appended to a window of its own comes back with the time in its
// notice (Qt's connection cannot be waited on: Qt reads its events).
struct TimeSource {
    std::string display;
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t atom = XCB_ATOM_NONE;

    void Close() {
        if (c) xcb_disconnect(c);
        c = nullptr;
        display.clear();
    }
    bool Open() {
        const char* name = std::getenv("DISPLAY");
        const std::string wanted = name ? name : "";
        if (c && wanted == display && !xcb_connection_has_error(c)) return true;
        Close();
        c = xcb_connect(name, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return false;
        }
        display = wanted;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, 0, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &mask);
        atom = AtomNamed(c, "_TESSALY_TIME");
        return true;
    }
    // The server's time now; 0 when the display cannot tell.
    xcb_timestamp_t Now() {
        if (!Open()) return XCB_CURRENT_TIME;
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, atom, XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_flush(c);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
            const bool notice = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const xcb_timestamp_t time = notice ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
            std::free(e);
            if (notice && time != XCB_CURRENT_TIME) return time;
        }
        Close();
        return XCB_CURRENT_TIME;
    }
};
TimeSource g_time;

// Asks the window manager to activate a window as an application asks, at
// the server's time now (never 0, which window managers take for a fault).
// False when that time could not be read.
bool RequestActivation(xcb_connection_t* c, QWidget* w) {
    const xcb_timestamp_t now = g_time.Now();
    if (now == XCB_CURRENT_TIME) return false;
    const QWindow* focus = QGuiApplication::focusWindow();
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(w->winId());
    e.type = AtomsOf(c).active;
    e.data.data32[0] = 1;
    e.data.data32[1] = now;
    e.data.data32[2] = focus ? static_cast<uint32_t>(focus->winId()) : uint32_t{XCB_WINDOW_NONE};
    xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
}

bool PointerButtonDown(xcb_connection_t* c) {
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, RootOf(c)), nullptr);
    const bool down = r && (r->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3));
    std::free(r);
    return down;
}

// The window that has the display's keyboard now.
xcb_window_t DisplayFocus(xcb_connection_t* c) {
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = r ? r->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(r);
    return focus;
}

// Whether the display's keyboard is now in the native window of `hwnd` (or
// in a window inside it).
bool HasDisplayKeyboard(xcb_connection_t* c, HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    if (!w || !w->windowHandle()) return false;
    const xcb_window_t own = static_cast<xcb_window_t>(w->winId());
    xcb_window_t focus = DisplayFocus(c);
    const xcb_window_t root = RootOf(c);
    for (int depth = 0; depth < 16 && focus != XCB_WINDOW_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus != root;
         ++depth) {
        if (focus == own) return true;
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, focus), nullptr);
        focus = t ? t->parent : xcb_window_t{XCB_WINDOW_NONE};
        std::free(t);
    }
    return false;
}

// Whether a top-level window on its way out is still shown.
bool TopLevelGoing() {
    for (HWND h : AllWindows())
        if (h->destroying && !(h->style & WS_CHILD))
            if (QWidget* w = WidgetOf(h); w && w->isVisible()) return true;
    return false;
}

void TakeBackFallenKeyboard();

// With `recheck`, the keyboard is looked at again a little later.
void Activate(QWidget* w, bool recheck = true) {
    SyncScope s;
    xcb_connection_t* c = Connection();
    const bool manager = c && WindowManagerRuns(c);
    if (!w->isActiveWindow() || manager) w->raise();
    // Qt asks at the time of the last event it read (0 before any).
    if (!(manager && RequestActivation(c, w)) && !w->isActiveWindow()) w->activateWindow();
    if (!c) return;
    // Without a window manager Qt gives the keyboard at the time of the last
    // event it read, which the server ignores when the keyboard moved later
    // (another program's window took it meanwhile): given now instead.
    if (!manager) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(w->winId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    // A window manager may still drop the keyboard as the windows hidden
    // around this one go.
    if (recheck)
        for (const int ms : {150, 500, 1500}) QTimer::singleShot(ms, qApp, [] { TakeBackFallenKeyboard(); });
}

// The keyboard is nowhere: with the root window, with none, or with the
// window manager's own window (where a window manager leaves it when the
// window that had it went and it found none to give it to); then the active
// window takes it back.
void TakeBackFallenKeyboard() {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_window_t focus = DisplayFocus(c);
    const xcb_window_t manager = WindowManagerWindow(c);
    if (focus != XCB_WINDOW_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus != RootOf(c) &&
        (manager == XCB_WINDOW_NONE || focus != manager))
        return;
    const HWND hwnd = GetActiveWindow();
    QWidget* w = WidgetOf(hwnd);
    if (!w || !w->isWindow() || !Mapped(hwnd, w) || IsIconic(hwnd) || !IsWindowEnabled(hwnd)) return;
    Activate(w, false);
}

class RootFocusWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_FOCUS_IN) return false;
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
        xcb_connection_t* c = Connection();
        if (!c || f->event != RootOf(c) || f->detail == XCB_NOTIFY_DETAIL_VIRTUAL ||
            f->detail == XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL)
            return false;
        QTimer::singleShot(0, qApp, [] { TakeBackFallenKeyboard(); });
        return false;
    }
};

// The top-level window of ours shown in a native window.
HWND TopLevelOf(const QWindow* window) {
    if (!window) return nullptr;
    for (HWND h : AllWindows())
        if (QWidget* w = WidgetOf(h); w && w->isWindow() && w->windowHandle() == window) return h;
    return nullptr;
}

class ActivationOnMap : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && e->spontaneous()) {
            // A click activates the window clicked (the window manager may
            // have given it the keyboard before the press came, and it may
            // have been handed on).
            const HWND h = TopLevelOf(qobject_cast<QWindow*>(receiver));
            if (h && h != GetActiveWindow() && IsWindowVisible(h) && IsWindowEnabled(h) && !MessageBoxUp())
                SetActiveWindow(h);
            return false;
        }
        if (e->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(receiver);
        if (!window || !window->isExposed()) return false;
        for (auto it = g_awaitingMap.begin(); it != g_awaitingMap.end();) {
            QWidget* w = WidgetOf(*it);
            if (!w || w->windowHandle() == window)
                it = g_awaitingMap.erase(it);
            else
                ++it;
        }
        const HWND hwnd = g_activateWhenMapped;
        QWidget* w = WidgetOf(hwnd);
        if (!w || w->windowHandle() != window || !Mapped(hwnd, w)) return false;
        g_activateWhenMapped = nullptr;
        if (GetActiveWindow() == hwnd) Activate(w);
        return false;
    }
};

}  // namespace

bool FollowDisplayActivation(HWND hwnd) {
    const HWND active = GetActiveWindow();
    xcb_connection_t* c = Connection();
    // Without a window manager only a program moves the keyboard. An
    // activation read late (the keyboard has moved on since, or the window
    // has been hidden or disabled meanwhile, as a window opening hides its
    // owner) is not followed.
    if (c && hwnd != active && !WindowManagerRuns(c) &&
        (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd) || !HasDisplayKeyboard(c, hwnd))) {
        g_handedOnFrom = hwnd;
        return false;
    }
    if (active == hwnd || !c || !active || !IsWindowVisible(active) || !IsWindowEnabled(active) || IsIconic(active) ||
        !WindowManagerRuns(c) || PointerButtonDown(c) || g_handedOn >= kHandOnInARow) {
        g_handedOn = 0;
        g_handedOnFrom = nullptr;
        return true;
    }
    ++g_handedOn;
    g_handedOnFrom = hwnd;
    ActivateOnDisplay(active);
    return false;
}

bool ActivationHandedOn(HWND hwnd) { return hwnd && hwnd == g_handedOnFrom; }

void WindowGone(HWND hwnd) {
    if (TopLevelGoing() || g_activateWhenGone == hwnd) return;
    const HWND next = g_activateWhenGone;
    g_activateWhenGone = nullptr;
    if (next && GetActiveWindow() == next) ActivateOnDisplay(next);
}

void ActivateOnDisplay(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return;
    if (TopLevelGoing()) {
        g_activateWhenGone = hwnd;
        return;
    }
    if (!Mapped(hwnd, w)) {
        g_activateWhenMapped = hwnd;
        return;
    }
    if (g_activateWhenMapped == hwnd) g_activateWhenMapped = nullptr;
    Activate(w);
}

void ForgetActivation(HWND hwnd) {
    if (g_handedOnFrom == hwnd) g_handedOnFrom = nullptr;
    if (g_activateWhenMapped == hwnd) g_activateWhenMapped = nullptr;
    if (g_activateWhenGone == hwnd) g_activateWhenGone = nullptr;
    g_awaitingMap.remove(hwnd);
}

void PrepareShow(HWND hwnd, QWidget* w) {
    g_awaitingMap.insert(hwnd);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->winId();
    if (QWindow* handle = w->windowHandle()) handle->setProperty("_q_showWithoutActivating", true);
}

void NoteHidden(HWND hwnd) { g_awaitingMap.remove(hwnd); }

HWND KeyboardWindow() { return TopLevelOf(QGuiApplication::focusWindow()); }

void InstallActivationOnMap(QApplication* app) {
    g_activateWhenMapped = nullptr;
    g_awaitingMap.clear();
    g_activateWhenGone = nullptr;
    g_handedOn = 0;
    g_handedOnFrom = nullptr;
    g_time.Close();
    g_atoms = Atoms{};
    auto* filter = new ActivationOnMap(app);
    app->installEventFilter(filter);
    xcb_connection_t* c = Connection();
    if (!c) return;
    // The root window tells Qt's connection when the keyboard comes to it.
    const xcb_window_t root = RootOf(c);
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const uint32_t mask = (a ? a->your_event_mask : 0) | XCB_EVENT_MASK_FOCUS_CHANGE;
    std::free(a);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    auto* watch = new RootFocusWatch;
    app->installNativeEventFilter(watch);
    QObject::connect(filter, &QObject::destroyed, [watch] {
        if (qApp) qApp->removeNativeEventFilter(watch);
        delete watch;
        g_time.Close();
    });
}

}  // namespace platform::qt
