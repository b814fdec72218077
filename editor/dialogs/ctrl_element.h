// Bound controls kept by value in a dialog: each element is a control and its
// parameter block. A vector of elements is sized once, before the dialog's
// window exists, and never grows afterwards, because the dialog's registry
// keeps the addresses of its elements.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/dialog.h"
#include "platform/win/window_core.h"

template <class C>
struct CtrlElement {
    C ctrl;
    typename C::Param param{};

    CtrlElement() = default;
    // A copy is a fresh control with the same parameters.
    CtrlElement(const CtrlElement& other) : param(other.param) {}
    CtrlElement& operator=(const CtrlElement& other) {
        param = other.param;
        return *this;
    }
    template <class... Args>
    void SetParam(Args&&... args) {
        C::SetParam(param, std::forward<Args>(args)...);
    }
};

template <class C>
using CtrlVector = std::vector<CtrlElement<C>>;

// Sizes a vector by copying one default element into every slot; the same
// size again leaves the elements where they are.
template <class C>
void SizeCtrls(CtrlVector<C>& elements, std::size_t count) {
    CtrlElement<C> prototype;
    elements.resize(count, prototype);
}

// The first control with the item id. An id that no element has is an error
// of the program: shown while the debug log is on, and the editor stops.
template <class C>
C* FindCtrl(CtrlVector<C>& elements, WORD item) {
    for (auto& e : elements)
        if (static_cast<WORD>(e.ctrl.id) == item) return &e.ctrl;
    DebugErrBoxF("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(item));
    StopAndDestroyMainWindow();
    return nullptr;
}

template <class C>
void EnableCtrl(CtrlVector<C>& elements, WORD item, int flag) {
    if (C* c = FindCtrl(elements, item)) c->Enable(flag);
}

template <class C>
void ShowCtrl(CtrlVector<C>& elements, WORD item, int show) {
    if (C* c = FindCtrl(elements, item)) ShowWindow(c->hWnd, show);
}

// Deletes a sub-dialog (or any object) through its holder and nulls it.
template <class T>
void SafeDelete(T*& holder) {
    delete holder;
    holder = nullptr;
}
