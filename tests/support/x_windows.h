// The windows on a test's X display, read through a connection of their own:
// which window has the display's keyboard, named so that a failure tells
// what it is (a window of the test, another program's, the window manager's
// own or the root window), and the windows that programs other than the test
// put on the display. Test programs that use it link xcb.
#pragma once

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

namespace x_windows_detail {

using Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = a ? a->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(a);
    return atom;
}

// The property's bytes; empty when the window has none.
inline std::string Property(xcb_connection_t* c, xcb_window_t w, const char* name) {
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, Atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string value;
    if (p && xcb_get_property_value_length(p) > 0)
        value.assign(static_cast<const char*>(xcb_get_property_value(p)),
                     static_cast<std::size_t>(xcb_get_property_value_length(p)));
    std::free(p);
    return value;
}

inline bool HasProperty(xcb_connection_t* c, xcb_window_t w, const char* name) {
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, Atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool has = p && p->type != XCB_ATOM_NONE;
    std::free(p);
    return has;
}

inline std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree) return {};
    std::vector<xcb_window_t> children(xcb_query_tree_children(tree),
                                       xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
    std::free(tree);
    return children;
}

inline xcb_window_t Parent(xcb_connection_t* c, xcb_window_t w) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    const xcb_window_t parent = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
    std::free(tree);
    return parent;
}

inline bool Viewable(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
}

// A program's window: it has a class or a title, or the window manager
// manages it.
inline bool IsClient(xcb_connection_t* c, xcb_window_t w) {
    return HasProperty(c, w, "WM_CLASS") || HasProperty(c, w, "_NET_WM_NAME") || HasProperty(c, w, "WM_NAME") ||
           HasProperty(c, w, "WM_STATE");
}

// The title a program gave the window (_NET_WM_NAME, else WM_NAME).
inline std::string Title(xcb_connection_t* c, xcb_window_t w) {
    const std::string title = Property(c, w, "_NET_WM_NAME");
    return title.empty() ? Property(c, w, "WM_NAME") : title;
}

inline std::string Hex(xcb_window_t w) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", w);
    return text;
}

// "\"xmessage\" (class xmessage/Xmessage, window 0x600030)".
inline std::string Described(xcb_connection_t* c, xcb_window_t w) {
    std::string klass = Property(c, w, "WM_CLASS");
    for (char& ch : klass)
        if (ch == '\0') ch = '/';
    while (!klass.empty() && klass.back() == '/') klass.pop_back();
    std::string text = "\"" + Title(c, w) + "\" (";
    if (!klass.empty()) text += "class " + klass + ", ";
    return text + "window " + Hex(w) + ")";
}

// The program's window that `w` belongs to: itself, a window of a program
// inside it (a window manager's frame), or the one it lies in.
inline xcb_window_t ClientOf(xcb_connection_t* c, xcb_window_t w, xcb_window_t root) {
    if (IsClient(c, w)) return w;
    for (xcb_window_t child : Children(c, w))
        if (IsClient(c, child)) return child;
    for (xcb_window_t up = Parent(c, w); up != XCB_WINDOW_NONE && up != root; up = Parent(c, up))
        if (IsClient(c, up)) return up;
    return XCB_WINDOW_NONE;
}

inline xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The window manager's own window (the one it announces on the root window).
inline xcb_window_t ManagerWindow(xcb_connection_t* c, xcb_window_t root) {
    const std::string check = Property(c, root, "_NET_SUPPORTING_WM_CHECK");
    xcb_window_t w = XCB_WINDOW_NONE;
    if (check.size() >= sizeof w) std::memcpy(&w, check.data(), sizeof w);
    return w;
}

}  // namespace x_windows_detail

// The window with the keyboard of `display`: `title` is its title, for
// comparing (empty where no program's window has it); `description` names
// it for a message.
struct KeyboardHolder {
    std::string title;
    std::string description;
};

inline KeyboardHolder KeyboardHolderOn(const char* display) {
    using namespace x_windows_detail;
    Connection connection(xcb_connect(display, nullptr), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return {"", "no display"};
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = f ? f->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(f);
    const xcb_window_t root = Root(c);
    if (focus == XCB_INPUT_FOCUS_NONE) return {"", "no window"};
    if (focus == XCB_INPUT_FOCUS_POINTER_ROOT) return {"", "the window under the pointer (pointer root)"};
    if (focus == root) return {"", "the root window"};
    const xcb_window_t manager = ManagerWindow(c, root);
    if (focus == manager) return {"", "the window manager's own window " + Described(c, focus)};
    const xcb_window_t client = ClientOf(c, focus, root);
    if (client == XCB_WINDOW_NONE) return {"", "a window of no program's, " + Hex(focus) + " (the window manager's)"};
    if (client == manager) return {"", "the window manager's own window " + Described(c, client)};
    return {Title(c, client), Described(c, client)};
}

// The programs' windows shown on `display` that are neither this process's
// (by _NET_WM_PID) nor titled as one of `expected`, each described; empty
// when the display holds only what the test put there. Under a window
// manager they are the windows it manages (its own are not counted).
inline std::string OthersWindowsOn(const char* display, const std::vector<std::string>& expected) {
    using namespace x_windows_detail;
    Connection connection(xcb_connect(display, nullptr), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return "no display";
    const xcb_window_t root = Root(c);
    const bool managed = ManagerWindow(c, root) != XCB_WINDOW_NONE;
    std::string others;
    std::vector<xcb_window_t> level = Children(c, root);
    // A program's window at the top, or one level down in a frame.
    for (int depth = 0; depth < 2; ++depth) {
        std::vector<xcb_window_t> next;
        for (xcb_window_t w : level) {
            if (!Viewable(c, w)) continue;
            if (!(managed ? HasProperty(c, w, "WM_STATE") : IsClient(c, w))) {
                if (depth == 0)
                    for (xcb_window_t child : Children(c, w)) next.push_back(child);
                continue;
            }
            const std::string pid = Property(c, w, "_NET_WM_PID");
            std::uint32_t owner = 0;
            if (pid.size() >= sizeof owner) std::memcpy(&owner, pid.data(), sizeof owner);
            if (owner == static_cast<std::uint32_t>(getpid())) continue;
            bool known = false;
            for (const std::string& title : expected) known = known || Title(c, w) == title;
            if (!known) others += (others.empty() ? "" : ", ") + Described(c, w);
        }
        level = std::move(next);
    }
    return others;
}

}  // namespace testing_support
