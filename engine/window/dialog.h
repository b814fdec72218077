// Dialogs as window objects: modal runs with the window group they hide or
// disable, bound controls fed from and saved to their data, optional scroll
// bars with keyboard scrolling, and the keyboard hook while they run.
#pragma once

#include <list>
#include <vector>

#include "engine/window/ctrl.h"
#include "engine/window/hook.h"
#include "engine/window/window.h"

class cSheet;

// Windows shown, hidden, enabled and disabled together: the editor's window
// manager, which also keeps the property sheets its windows own.
class cWindowGroup {
public:
    void Show(int flag);
    void Enable(int flag);

    // Runs for every message the loop takes: accelerators of the active
    // window (or of the current page of the active sheet), sheets that the
    // user closed, then dialog and sheet keyboard navigation. 1 when the
    // message was used up; 0 when the loop should translate and dispatch it.
    int PreTranslate(MSG* msg);

    // A sheet and the owner's pointer that holds it; a closed sheet is
    // deleted through that pointer, which is then cleared.
    struct SheetEntry {
        cSheet* sheet = nullptr;
        void (*release)(void* slot) = nullptr;
        void* slot = nullptr;
    };
    template <class T>
    void AddSheet(cSheet* sheet, T** slot) {
        sheets.push_back(SheetEntry{sheet, [](void* s) {
                                        T** owner = static_cast<T**>(s);
                                        delete *owner;
                                        *owner = nullptr;
                                    },
                                    slot});
    }
    // False when the sheet is not registered.
    bool RemoveSheet(const cSheet* sheet);

    std::list<cWindow*> windows;
    std::list<cCtrl*> children;
    std::list<SheetEntry> sheets;
};

// What DoModal answers for a dialog that is open already.
constexpr INT_PTR kDialogAlreadyOpen = -1;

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
    // disables it. kDialogAlreadyOpen at once when the dialog's window
    // exists already (never a button's answer, so never taken for Cancel).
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
    // A control that carries its own descriptor (a list): attached with it
    // and registered; or attached again without registering.
    template <class Ctrl>
    void AddCtrl(Ctrl& ctrl) {
        ctrl.Attach(this, ctrl.desc);
        AddControl(&ctrl);
    }
    template <class Ctrl>
    void AttachCtrl(Ctrl& ctrl) {
        ctrl.Attach(this, ctrl.desc);
    }
    // Ends a modeless dialog whose window exists and takes it out of its
    // window group ("ウインドウの破棄に失敗！" when it is not there).
    void DestroyDialog();
    // Creates the dialog's window modeless (flags as for DoModal) and shows
    // or hides it; nothing when the window exists already.
    void CreateModeless(int flags, int show);
    void RefreshControls(int) { LoadControls(); }
    // Every bound control but the sender shows its data again.
    void RefreshOtherControls(const cCtrl* sender);
    // While a mouse button is held beyond an edge of the view: one scroll
    // step at that edge on every call when the pointer is more than 32
    // pixels beyond it, else on every eighth call; the position a stepped
    // bar then reports goes to *x (horizontal) or *y (vertical).
    void AutoScroll(int* x, int* y);
    cWindowGroup* Group() const { return static_cast<cWindowGroup*>(userData); }

    int modeless = 0;
    int runFlags = 0;
    // The button that Escape presses (0: IDCANCEL).
    WORD cancelButton = 0;
    WNDPROC savedProc = nullptr;
    INT_PTR endResult = 0;
    cHook hook;
    cWindow* parentObject = nullptr;
    cSheet* sheet = nullptr;  // the sheet a page belongs to
    cCtrl* picture = nullptr;  // owned
    cCtrlScroll hScroll;
    cCtrlScroll vScroll;
    CtrlScrollParam hScrollParam;
    CtrlScrollParam vScrollParam;
    int loading = 0;
    int refreshing = 0;
    std::vector<cCtrl*> controls;

    cMouse mouseAtOpen;
    int rightUpAtOpen = 0;

private:
    void PlaceScrollBars();
    void ScrollOwnBar(UINT msg, WPARAM wParam, LPARAM lParam);
};

// The dialog items that serve as scroll bars in dialogs that ask for them.
void SetScrollBarIds(WORD horizontal, WORD vertical);
// The auto-scroll counters of the four edges (left, right, top, bottom) back
// to 0.
void ResetAutoScroll();

// One live object per dialog class: the constructor of T registers itself
// with Attach, and the class's dialog procedure passes every message to it.
// Objects of one class that run side by side each take their own Instance,
// which gives each its own procedure.
template <class T, int Instance = 0>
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
