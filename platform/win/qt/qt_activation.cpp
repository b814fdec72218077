// Activation of top-level windows on the display.
//
// The window system decides which window is active; the display follows it,
// whatever order windows were shown and activated in before they were mapped:
// - Qt keeps an activation asked for a window that is not mapped yet and
//   carries it out when the window is mapped, however many other windows were
//   activated meanwhile. The back end asks Qt only for mapped windows; a
//   window not mapped yet is activated when it is mapped, if the window
//   system still has it as the active window then.
// - A window activated while a top-level window is being destroyed is
//   activated on the display once that window is hidden: the window manager
//   then has the request after the unmap, not before it.
// - When a window that had the keyboard goes, a window manager gives the
//   keyboard to a window of its own choice (the one focused before), at
//   times only after the window system's active window had it again. For a
//   moment after, the display's activation of another window without a
//   pointer button down is not followed: the active window is asked for
//   again.
// - Without a window manager nobody gives the keyboard on when the window
//   that had it goes (a window of ours or of another program): it falls to
//   the root window, and the active window takes it back.
// - A window manager may give the focus to a window as it maps it. Windows
//   are mapped with a user time of 0, which tells it not to: the activation
//   asked for once the window is mapped gives the focus instead.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QSet>
#include <QVariant>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
// A window that had the keyboard went: for a while the window system's active
// window is to have it next (a few requests at most), also after it had it
// again: the window manager's own choice may come after the activation.
int g_handOver = 0;
std::chrono::steady_clock::time_point g_handOverEnd;
constexpr int kHandOverRequests = 3;
constexpr std::chrono::milliseconds kHandOverTime{1500};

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

// The window manager's own check window (named on the root window), or none
// when no window manager runs.
xcb_window_t WindowManagerWindow(xcb_connection_t* c) {
    static xcb_connection_t* of = nullptr;
    static xcb_atom_t check = XCB_ATOM_NONE;
    if (of != c) {
        check = AtomNamed(c, "_NET_SUPPORTING_WM_CHECK");
        of = c;
    }
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, RootOf(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) >= 4)
        window = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    std::free(r);
    return window;
}

bool WindowManagerRuns(xcb_connection_t* c) { return WindowManagerWindow(c) != XCB_WINDOW_NONE; }

bool PointerButtonDown(xcb_connection_t* c) {
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, RootOf(c)), nullptr);
    const bool down = r && (r->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3));
    std::free(r);
    return down;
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
    if (!w->isActiveWindow()) {
        w->raise();
        w->activateWindow();
    }
    // Without a window manager Qt gives the keyboard at the time of the last
    // event it read, which the server ignores when the keyboard moved later
    // (another program's window took it meanwhile): given now instead.
    xcb_connection_t* c = Connection();
    if (!c) return;
    if (!WindowManagerRuns(c)) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(w->winId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    // A window manager may still drop the keyboard as the windows hidden
    // around this one go.
    if (recheck)
        for (const int ms : {150, 500, 1500}) QTimer::singleShot(ms, qApp, [] { TakeBackFallenKeyboard(); });
}

// The window manager asked to activate `w` as a pager asks, at no particular
// time (it refuses a request older than its own last move of the keyboard).
void AskWindowManagerFor(xcb_connection_t* c, QWidget* w) {
    static xcb_connection_t* of = nullptr;
    static xcb_atom_t active = XCB_ATOM_NONE;
    if (of != c) {
        active = AtomNamed(c, "_NET_ACTIVE_WINDOW");
        of = c;
    }
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(w->winId());
    e.type = active;
    e.data.data32[0] = 2;
    xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

// The keyboard is nowhere: with the root window, with none, or with the
// window manager's own window (where a window manager leaves it when the
// window that had it went and it found none to give it to); then the active
// window takes it back. A window manager is asked as a pager would ask, at
// no particular time: the window manager's own move of the keyboard came
// later than the last event Qt read.
void TakeBackFallenKeyboard() {
    xcb_connection_t* c = Connection();
    if (!c) return;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = r ? r->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(r);
    const xcb_window_t manager = WindowManagerWindow(c);
    if (focus != XCB_WINDOW_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus != RootOf(c) &&
        (manager == XCB_WINDOW_NONE || focus != manager))
        return;
    const HWND hwnd = GetActiveWindow();
    QWidget* w = WidgetOf(hwnd);
    if (!w || !w->isWindow() || !Mapped(hwnd, w) || IsIconic(hwnd) || !IsWindowEnabled(hwnd)) return;
    if (manager == XCB_WINDOW_NONE) {
        Activate(w, false);
        return;
    }
    AskWindowManagerFor(c, w);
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

// A top-level window that had the keyboard goes.
void NoteGoing(QWidget* w) {
    const QWindow* focus = QGuiApplication::focusWindow();
    if (w && focus && focus == w->windowHandle()) {
        g_handOver = kHandOverRequests;
        g_handOverEnd = std::chrono::steady_clock::now() + kHandOverTime;
    }
}

class ActivationOnMap : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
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
    if (active == hwnd) return true;
    if (g_handOver <= 0 || std::chrono::steady_clock::now() > g_handOverEnd || !active || !IsWindowVisible(active) ||
        !IsWindowEnabled(active) || IsIconic(active))
        return true;
    xcb_connection_t* c = Connection();
    if (c && PointerButtonDown(c)) {
        g_handOver = 0;
        return true;
    }
    --g_handOver;
    ActivateOnDisplay(active);
    // The window manager's own choice came later than the last event Qt read.
    if (QWidget* w = WidgetOf(active); c && w && Mapped(active, w) && WindowManagerRuns(c)) AskWindowManagerFor(c, w);
    return false;
}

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
    if (QWidget* w = WidgetOf(hwnd); w && w->isWindow() && w->isVisible()) NoteGoing(w);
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

void NoteHidden(HWND hwnd) {
    if (QWidget* w = WidgetOf(hwnd); w && w->isVisible()) NoteGoing(w);
    g_awaitingMap.remove(hwnd);
}

HWND KeyboardWindow() {
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus) return nullptr;
    for (HWND h : AllWindows())
        if (QWidget* w = WidgetOf(h); w && w->isWindow() && w->windowHandle() == focus) return h;
    return nullptr;
}

void InstallActivationOnMap(QApplication* app) {
    g_activateWhenMapped = nullptr;
    g_awaitingMap.clear();
    g_activateWhenGone = nullptr;
    g_handOver = 0;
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
    });
}

}  // namespace platform::qt
