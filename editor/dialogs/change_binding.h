// Value-change bindings of a record page: a control kind, an item id and the
// page's handler for a change of that control.
#pragma once

#include "engine/window/ctrl.h"
#include "platform/win/window_core.h"

// True when the command is the value-change notification of a control of
// the kind with the item id: BN_CLICKED for buttons and check boxes,
// EN_CHANGE for numeric and text edits, CBN_SELCHANGE / LBN_SELCHANGE for
// combo boxes and lists; other kinds never match.
bool MatchesChange(int kind, WORD item, WPARAM command);

template <class Page>
struct ChangeBinding {
    using Handler = void (Page::*)();
    int kind = 0;
    WORD id = 0;
    Handler handler = nullptr;

    void Set(int k, WORD item, Handler h) {
        kind = k;
        id = item;
        handler = h;
    }
    bool Matches(WPARAM command) const { return MatchesChange(kind, id, command); }
};

// Calls the handler of the first binding that matches the command; true when
// one did.
template <class Page, std::size_t N>
bool DispatchChange(Page& page, ChangeBinding<Page> (&bindings)[N], WPARAM command) {
    for (auto& b : bindings)
        if (b.Matches(command)) {
            if (b.handler) (page.*b.handler)();
            return true;
        }
    return false;
}

// Refreshes what depends on the loaded values: every handler but those of
// buttons.
template <class Page, std::size_t N>
void RunBoundHandlers(Page& page, ChangeBinding<Page> (&bindings)[N]) {
    for (auto& b : bindings)
        if (b.kind != cCtrl::kButton && b.handler) (page.*b.handler)();
}
