// Dialogs as window objects: modal runs with the window group they hide or
// disable, bound controls fed from and saved to their data, optional scroll
// bars with keyboard scrolling, and the keyboard hook while they run.
#pragma once

#include <list>
#include <vector>

#include "engine/window/ctrl.h"
#include "engine/window/hook.h"
#include "engine/window/window.h"

// Windows shown, hidden, enabled and disabled together.
class cWindowGroup {
public:
    void Show(int flag);
    void Enable(int flag);

    std::list<cWindow*> windows;
    std::list<cCtrl*> children;
};

class cDialog : public cWindow {
public:
    cDialog();
    ~cDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void RedrawList() override;
    void OnPaint() override {}
    virtual void OnInitDialog(WPARAM wParam, LPARAM lParam);

    void Setup(WORD identifier, cWindow* parent, int dialogKind, void* user);
    void Init(WORD identifier, cWindow* parent, void* user);
    // Flags: 2 hides the user-data window group while the dialog runs, 4
    // disables it. 0 at once when the dialog's window exists already.
    INT_PTR DoModal(int flags);
    void End(INT_PTR result);
    void LoadControls();
    void SaveControls();
    int AcceptCommand(WORD) { return 1; }
    // Registers a bound control (the dialog does not own it).
    void AddControl(cCtrl* ctrl) { controls.push_back(ctrl); }
    // Attaches every element of a vector of bound controls (a control and
    // its parameter block each) and registers it; the vector must not grow
    // afterwards, as the registry keeps the elements' addresses.
    template <class Elements>
    int AddCtrls(Elements& elements) {
        for (auto& e : elements) {
            e.ctrl.Attach(this, e.param);
            AddControl(&e.ctrl);
        }
        return static_cast<int>(elements.size());
    }
    // The same without registering (a page that binds another record).
    template <class Elements>
    int AttachCtrls(Elements& elements) {
        for (auto& e : elements) e.ctrl.Attach(this, e.param);
        return static_cast<int>(elements.size());
    }
    // One control with its descriptor.
    template <class Ctrl, class Desc>
    void AddCtrl(Ctrl& ctrl, const Desc& desc) {
        ctrl.Attach(this, desc);
        AddControl(&ctrl);
    }
    template <class Ctrl, class Desc>
    void AttachCtrl(Ctrl& ctrl, const Desc& desc) {
        ctrl.Attach(this, desc);
    }
    // Ends a modeless dialog whose window exists and takes it out of its
    // window group ("ウインドウの破棄に失敗！" when it is not there).
    void DestroyDialog();
    cWindowGroup* Group() const { return static_cast<cWindowGroup*>(userData); }

    int modeless = 0;
    int runFlags = 0;
    WNDPROC savedProc = nullptr;
    INT_PTR endResult = 0;
    cHook hook;
    cWindow* parentObject = nullptr;
    cCtrl* picture = nullptr;  // owned
    cCtrlScroll hScroll;
    cCtrlScroll vScroll;
    CtrlScrollParam hScrollParam;
    CtrlScrollParam vScrollParam;
    int loading = 0;
    std::vector<cCtrl*> controls;

    cMouse mouseAtOpen;
    int rightUpAtOpen = 0;

private:
    void PlaceScrollBars();
    void ScrollOwnBar(UINT msg, WPARAM wParam, LPARAM lParam);
};

// The dialog items that serve as scroll bars in dialogs that ask for them.
void SetScrollBarIds(WORD horizontal, WORD vertical);

// One live object per dialog class: the constructor of T registers itself
// with Attach, and the class's dialog procedure passes every message to it.
template <class T>
class DialogClass {
public:
    static void Attach(T* object) {
        live = object;
        object->classProc = &Proc;
    }
    static void Detach(T* object) {
        if (live == object) live = nullptr;
    }
    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return live ? live->MsgProc(hwnd, msg, wParam, lParam) : 0;
    }
    static inline T* live = nullptr;
};
