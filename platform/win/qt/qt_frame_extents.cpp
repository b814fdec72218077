// The frame a window manager draws round a top-level window, read from the
// window's _NET_FRAME_EXTENTS on X (none without a window manager), or from
// the platform's own frame off X.
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <thread>
#include <xcb/xcb.h>

#include "platform/win/qt/qt_internal.h"

namespace platform::qt {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t AtomNamed(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(r);
    return atom;
}

struct Atoms {
    xcb_atom_t extents = XCB_ATOM_NONE, request = XCB_ATOM_NONE, check = XCB_ATOM_NONE;
};

const Atoms& AtomsOf(xcb_connection_t* c) {
    static xcb_connection_t* of = nullptr;
    static Atoms atoms;
    if (of != c) {
        atoms.extents = AtomNamed(c, "_NET_FRAME_EXTENTS");
        atoms.request = AtomNamed(c, "_NET_REQUEST_FRAME_EXTENTS");
        atoms.check = AtomNamed(c, "_NET_SUPPORTING_WM_CHECK");
        of = c;
    }
    return atoms;
}

xcb_window_t Root(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// A window manager that follows the desktop conventions names its check
// window on the root window.
bool WindowManagerRuns(xcb_connection_t* c) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), AtomsOf(c).check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) >= 4;
    free(r);
    return runs;
}

bool ReadExtents(xcb_connection_t* c, xcb_window_t w, FrameExtents* out) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, AtomsOf(c).extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool found = r && r->type == XCB_ATOM_CARDINAL && r->format == 32 && xcb_get_property_value_length(r) >= 16;
    if (found) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        *out = FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                            static_cast<int>(v[3])};
    }
    free(r);
    return found;
}

void RequestExtents(xcb_connection_t* c, xcb_window_t w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = AtomsOf(c).request;
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

}  // namespace

bool WindowManagerPresent() {
    xcb_connection_t* c = Connection();
    return c && WindowManagerRuns(c);
}

bool WindowFrameExtents(QWidget* w, bool wait, FrameExtents* out) {
    *out = FrameExtents{};
    if (!w || !w->isWindow()) return true;
    xcb_connection_t* c = Connection();
    if (!c) {
        // Off X the platform says what it draws (Qt's off-screen one a frame
        // of 2 on every side).
        if (!w->testAttribute(Qt::WA_WState_Created) && !wait) return false;
        w->winId();
        const QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
        *out = FrameExtents{m.left(), m.top(), m.right(), m.bottom()};
        return true;
    }
    if (!WindowManagerRuns(c)) return true;
    if (!w->testAttribute(Qt::WA_WState_Created) && !wait) return false;
    const auto id = static_cast<xcb_window_t>(w->winId());
    // No frame at all may be what a window manager left on a window it let
    // go: only its answer to a request is taken for it.
    if (ReadExtents(c, id, out) && (out->left || out->top || out->right || out->bottom)) return true;
    *out = FrameExtents{};
    // A window manager that left one request unanswered is not asked again:
    // every placement would wait for it.
    static bool unanswered = false;
    if (!wait || unanswered) return false;
    // The window manager answers a request with the frame it would draw.
    xcb_delete_property(c, id, AtomsOf(c).extents);
    RequestExtents(c, id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadExtents(c, id, out)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    unanswered = true;
    return false;
}

}  // namespace platform::qt
