// Check boxes bound to a flag, radio buttons bound to a value, plain statics.
#pragma once

#include "engine/window/ctrl.h"

template <class T>
class cCtrlCheck : public cCtrl {
public:
    // Filled by SetParam and handed to Attach, which copies the id and field pointer into the
    // control.
    struct Param {
        WORD id = 0;
        T* flag = nullptr;
    };
    cCtrlCheck() { kind = kCheck; }
    static void SetParam(Param& p, WORD item, T* flag) {
        p.id = item;
        p.flag = flag;
    }
    // Init ties the control to the dialog item before the flag is bound.
    void Attach(cDialog* owner, const Param& p) {
        Init(owner, p.id);
        flag = p.flag;
    }
    // A null flag shows unchecked; otherwise the field's value goes straight to BM_SETCHECK, where
    // 0 clears, 1 checks and 2 is the indeterminate state.
    void DataToCtrl() override { SetCheck(flag ? static_cast<int>(*flag) : 0); }
    void CtrlToData() override;
    void SetCheck(int state) { SendMessage(hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0); }
    int GetCheck() const { return static_cast<int>(SendMessage(hWnd, BM_GETCHECK, 0, 0)); }

    // Points into the edited record; the control neither owns nor frees it.
    T* flag = nullptr;
};

// Checked while the bound value equals the button's own value; checking it
// stores that value.
template <class T>
class cCtrlRadio : public cCtrl {
public:
    struct Param {
        WORD id = 0;
        T* value = nullptr;
        T own{};
    };
    cCtrlRadio() { kind = kRadio; }
    static void SetParam(Param& p, WORD item, T* value, T own) {
        p.id = item;
        p.value = value;
        p.own = own;
    }
    // Same order as the check box: Init with the id, then the shared value pointer and this
    // button's own value.
    void Attach(cDialog* owner, const Param& p) {
        Init(owner, p.id);
        value = p.value;
        own = p.own;
    }
    void DataToCtrl() override {
        // A null pointer shows the button unchecked.
        SendMessage(hWnd, BM_SETCHECK, value && *value == own ? 1 : 0, 0);
    }
    void CtrlToData() override;

    T* value = nullptr;
    // Each button of a group binds the same value pointer with a distinct own value, so exactly
    // the button whose own equals the field is shown checked.
    T own{};
};

// Binds no field; Attach only ties the item id to the dialog.
class cCtrlStatic : public cCtrl {
public:
    struct Param {
        WORD id = 0;
    };
    cCtrlStatic() { kind = kStatic; }
    static void SetParam(Param& p, WORD item) { p.id = item; }
    void Attach(cDialog* owner, const Param& p) { Init(owner, p.id); }
};

// These types are compiled only in ctrl_check.cpp; another T needs a matching explicit
// instantiation there.
extern template class cCtrlCheck<int>;
extern template class cCtrlCheck<char>;
extern template class cCtrlCheck<unsigned char>;
extern template class cCtrlRadio<int>;
extern template class cCtrlRadio<char>;
extern template class cCtrlRadio<short>;
