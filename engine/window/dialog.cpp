/*
 * Runs dialogs as window objects: modal and modeless lifetimes, a subclassed window procedure, and
 * message handling that routes commands, notifications, scrolling and keys to bound controls.
 * DoModal and CreateModeless record runFlags and hide or disable the window group; DoModal's
 * return and the WM_DESTROY handling show and enable it again. OnInitDialog registers a modeless
 * dialog with its group, stores the object as a window property and swaps in DialogSubclassProc,
 * attaches the optional scroll bars and installs the keyboard hook. End clears the control
 * registry before closing the window.
 */
#include "engine/window/dialog.h"

#include <algorithm>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/window_core.h"

namespace {

// Item ids of the scroll bars that OnInitDialog attaches; SetScrollBarIds sets them before such
// dialogs open.
WORD g_hScrollId = 0;
WORD g_vScrollId = 0;

constexpr const char* kDialogProp = "DLG_CLASS";

// The dialog window's own procedure, seen through the object.
LRESULT DialogSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<cDialog*>(GetPropA(hwnd, kDialogProp));
    // Without the property, or before a procedure was saved, the message goes to the default
    // dialog procedure.
    if (!dialog || !dialog->savedProc) return DefDlgProc(hwnd, msg, wParam, lParam);
    return CallWindowProc(dialog->savedProc, hwnd, msg, wParam, lParam);
}

// The push button that reads キャンセル (in either width), which Escape
// presses in a dialog that named no cancel button of its own; 0 when none.
WORD CancelButtonByText(HWND dialog) {
    // Converted once to code page 932 so they compare with each child's stored text byte for byte.
    static const std::string kTexts[] = {platform::Utf8ToCp932("キャンセル"), platform::Utf8ToCp932("ｷｬﾝｾﾙ")};
    for (HWND child : dialog->children) {
        if (platform::KindOf(child) != platform::ControlKind::Button) continue;
        // The low four style bits hold the button type; check boxes and other kinds are skipped.
        const DWORD type = child->style & 0xF;
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) continue;
        if (std::find(std::begin(kTexts), std::end(kTexts), child->text) != std::end(kTexts))
            return static_cast<WORD>(child->id);
    }
    return 0;
}

}  // namespace

void SetScrollBarIds(WORD horizontal, WORD vertical) {
    g_hScrollId = horizontal;
    g_vScrollId = vertical;
}

void cWindowGroup::Show(int flag) {
    for (auto* w : windows)
        if (w) ShowWindow(w->hWnd, flag ? SW_SHOW : SW_HIDE);
    for (auto* c : children)
        if (c && c->hWnd) ShowWindow(c->hWnd, flag ? SW_SHOW : SW_HIDE);
}

// Windows go through their style helpers; children get WS_DISABLED set or cleared directly in
// their style.
void cWindowGroup::Enable(int flag) {
    for (auto* w : windows) {
        if (!w) continue;
        if (flag)
            w->RemoveStyle(WS_DISABLED);
        else
            w->AddStyle(WS_DISABLED);
    }
    for (auto* c : children) {
        if (!c || !c->hWnd) continue;
        auto s = static_cast<DWORD>(GetWindowLongA(c->hWnd, GWL_STYLE));
        s = flag ? (s & ~WS_DISABLED) : (s | WS_DISABLED);
        SetWindowLongA(c->hWnd, GWL_STYLE, static_cast<LONG>(s));
    }
}

cDialog::cDialog() { kind = 1; }

cDialog::~cDialog() {
    // Leaves its group first so the window manager no longer reaches the deleted object.
    if (Group()) Group()->windows.remove(this);
    // A window that outlives its object no longer reaches it.
    for (HWND w : platform::AllWindows())
        if (GetPropA(w, kDialogProp) == this) RemovePropA(w, kDialogProp);
    // picture is owned and deleted here; the registered controls are not.
    controls.clear();
    delete picture;
    picture = nullptr;
}

void cDialog::Setup(WORD identifier, cWindow* parent, int dialogKind, void* user) {
    kind = dialogKind;
    ready = 0;
    modeless = 0;
    runFlags = 0;
    loading = 0;
    Init(identifier, parent, user);
}

void cDialog::Init(WORD identifier, cWindow* parent, void* user) {
    parentObject = parent;
    savedProc = nullptr;
    cWindow::Init(identifier, parent ? parent->hWnd : nullptr, user);
}

INT_PTR cDialog::DoModal(int flags) {
    // Returns at once, leaving the group and run flags untouched.
    if (hWnd && IsWindow(hWnd)) return kDialogAlreadyOpen;
    // With no window open, End only records 0 and clears controls left from an earlier run before
    // OnInitDialog fills the registry again.
    End(0);
    modeless = 0;
    runFlags = flags;
    // The hook installed by OnInitDialog is removed afterwards only when none was there before
    // this run.
    bool hookedBefore = KeyboardHookHandle != nullptr;
    cWindowGroup* group = Group();
    if (group && (flags & 2)) group->Show(0);
    if (group && (flags & 4)) group->Enable(0);
    // Blocks until the dialog ends; classProc gets its messages and this object travels in lParam.
    INT_PTR result = DialogBoxParamA(hInstance, MAKEINTRESOURCEA(id), hParent, classProc, reinterpret_cast<LPARAM>(this));
    // Cleared so a later DoModal does not answer kDialogAlreadyOpen.
    hWnd = nullptr;
    if (group && (flags & 2)) group->Show(1);
    if (group && (flags & 4)) group->Enable(1);
    if (!hookedBefore) UnhookKeyboard();
    return result;
}

// endResult is recorded and the registry cleared even when no window exists; a modeless window is
// destroyed, a modal one ended with the result.
void cDialog::End(INT_PTR result) {
    endResult = result;
    controls.clear();
    if (!hWnd || !IsWindow(hWnd)) return;
    if (modeless)
        DestroyWindow(hWnd);
    else
        EndDialog(hWnd, result);
}

void cDialog::DestroyDialog() {
    if (!modeless || !hWnd || !IsWindow(hWnd)) return;
    cWindowGroup* group = Group();
    // Checked before End, because DestroyWindow sends WM_DESTROY and DefProc then takes a modeless
    // dialog out of the group.
    bool listed = group && std::find(group->windows.begin(), group->windows.end(), this) != group->windows.end();
    End(0);
    if (!listed) {
        ErrBox("ウインドウの破棄に失敗！");
        return;
    }
    group->windows.remove(this);
}

void cDialog::LoadControls() {
    // loading is 1 for the whole pass, so code reached from DataToCtrl can tell a load in
    // progress.
    loading = 1;
    for (std::size_t i = 0; i < controls.size(); ++i) VectorAt(controls, static_cast<long long>(i))->DataToCtrl();
    loading = 0;
}

void cDialog::SaveControls() {
    for (std::size_t i = 0; i < controls.size(); ++i) VectorAt(controls, static_cast<long long>(i))->CtrlToData();
}

void cDialog::RedrawList() {
    for (auto* c : controls)
        if (c->kind == cCtrl::kList) c->Redraw();
}

LRESULT cDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefProc(hwnd, msg, wParam, lParam);
}

void cDialog::OnInitDialog(WPARAM, LPARAM) {
    controls.clear();
    if (modeless && Group()) Group()->windows.push_back(this);
    // A non-null savedProc means this object has swapped the procedure already; Init resets it.
    if (!savedProc) {
        // The property is set before the swap, so DialogSubclassProc finds the object from the
        // first message on.
        SetPropA(hWnd, kDialogProp, this);
        savedProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogSubclassProc)));
    }
    RecalcFromStyle();
    // Bit 1 of scrollChildren asks for a horizontal bar, bit 2 for a vertical one; each is
    // attached and registered as a control.
    if (scrollChildren & 1) {
        hScrollParam = CtrlScrollParam{};
        hScrollParam.id = g_hScrollId;
        hScroll.Init(this, hScrollParam);
        controls.push_back(&hScroll);
    }
    if (scrollChildren & 2) {
        vScrollParam = CtrlScrollParam{};
        vScrollParam.id = g_vScrollId;
        vScroll.Init(this, vScrollParam);
        controls.push_back(&vScroll);
    }
    PlaceScrollBars();
    // Each bar that was asked for and exists starts at position 0.
    for (auto* bar : {&hScroll, &vScroll}) {
        if ((bar == &hScroll ? scrollChildren & 1 : scrollChildren & 2) && bar->hWnd) {
            SCROLLINFO si;
            si.fMask = SIF_POS;
            si.nPos = 0;
            SetScrollInfo(bar->hWnd, SB_CTL, &si, TRUE);
        }
    }
    PlaceWindow();
    // An explicit cancelButton wins over the button found by its label.
    platform::SetDialogCancelButton(hWnd, cancelButton ? cancelButton : CancelButtonByText(hWnd));
    if (!hook.KeyboardHook(hWnd, modeless)) ErrBox("KeyboardHookに失敗!");
    // The pointer state at opening is kept; rightUpAtOpen is 1 when the right button was not held
    // then.
    GetCursorPos(0, 7);
    mouseAtOpen = mouse;
    rightUpAtOpen = mouse.rightDown ? 0 : 1;
    // A requested client size is applied last, after placement; cx of 0 means none.
    if (clientRequest.cx != 0) Resize(clientRequest.cx, clientRequest.cy);
}

// The horizontal bar sits just below the view and as wide as it, the vertical one just right of it
// and as tall; e.g. a view at 10,20 of 300 by 200 puts the vertical bar at x 310, y 20.
void cDialog::PlaceScrollBars() {
    if ((scrollChildren & 1) && hScroll.hWnd)
        SetWindowPos(hScroll.hWnd, nullptr, view.left, view.top + view.height, view.width,
                     GetSystemMetrics(SM_CYHSCROLL), SWP_NOZORDER);
    if ((scrollChildren & 2) && vScroll.hWnd)
        SetWindowPos(vScroll.hWnd, nullptr, view.left + view.width, view.top, GetSystemMetrics(SM_CXVSCROLL),
                     view.height, SWP_NOZORDER);
}

void cDialog::OnCommand(WPARAM wParam, LPARAM) {
    if (!AcceptCommand(LOWORD(wParam))) return;
    WORD item = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    // The first control with this id that handles the code ends the search; one with the id that
    // does not take the code lets later controls with the same id try.
    for (auto* c : controls) {
        if (c->id != item) continue;
        bool handled = true;
        switch (c->kind) {
            case cCtrl::kNumEdit:
            case cCtrl::kTextEdit:
                if (code == EN_UPDATE)
                    c->OnChange();
                else if (code == EN_KILLFOCUS)
                    c->OnCommit();
                else
                    handled = false;
                break;
            case cCtrl::kCombo:
                if (code == CBN_SELCHANGE)
                    c->OnChange();
                else
                    handled = false;
                break;
            case cCtrl::kList:
                if (code == LBN_SELCHANGE)
                    c->OnChange();
                else if (code == LBN_KILLFOCUS)
                    c->OnCommit();
                else
                    handled = false;
                break;
            default:
                handled = false;
        }
        if (handled) break;
    }
    // After every command each list control has redrawing switched off and is told so through
    // OnRedrawOff.
    for (auto* c : controls) {
        if (c->kind != cCtrl::kList) continue;
        SendMessage(c->hWnd, WM_SETREDRAW, FALSE, 0);
        c->OnRedrawOff();
    }
}

void cDialog::ScrollOwnBar(UINT, WPARAM wParam, LPARAM lParam) {
    auto bar = reinterpret_cast<HWND>(lParam);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &si);
    int before = si.nPos;
    int pos = si.nPos;
    // Lines move 1, pages move nPage, tracking takes nTrackPos; e.g. nPos 10, nPage 5 and
    // SB_PAGEDOWN give 15.
    switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK: pos = si.nTrackPos; break;
        case SB_TOP: pos = si.nMin; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: break;
    }
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    si.fMask = SIF_POS;
    // Read back because the bar may clamp the position; OnPaint runs only when it really moved.
    GetScrollInfo(bar, SB_CTL, &si);
    if (si.nPos != before) OnPaint();
}

LRESULT cDialog::DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = cWindow::DefProc(hwnd, msg, wParam, lParam);
    // After default handling, focus that landed on either scroll bar moves to the picture item
    // once the dialog is ready.
    if (ready && picture && picture->hWnd) {
        HWND focus = GetFocus();
        if (focus && (focus == hScroll.hWnd || focus == vScroll.hWnd)) SetFocus(picture->hWnd);
    }
    switch (msg) {
        case WM_DESTROY:
            // Undoes the hiding and disabling that runFlags asked for when the run started.
            if (Group() && (runFlags & 2)) Group()->Show(1);
            if (Group() && (runFlags & 4)) Group()->Enable(1);
            // A modeless dialog leaves the window manager with its window.
            if (Group() && modeless) Group()->windows.remove(this);
            break;
        case WM_SIZE:
            PlaceScrollBars();
            break;
        case WM_NOTIFY:
            // The first control that reports the notification as handled ends the loop.
            for (std::size_t i = 0; i < controls.size(); ++i)
                if (VectorAt(controls, static_cast<long long>(i))->OnNotify(wParam, lParam)) break;
            break;
        case WM_KEYDOWN: {
            struct Scroll {
                int vk;
                UINT msg;
                WORD code;
            };
            // Page Up and Page Down page the vertical bar, Home and End page the horizontal one,
            // arrows step a line; the scroll messages are posted, so they run after this key.
            static const Scroll kKeys[] = {
                {VK_PRIOR, WM_VSCROLL, SB_PAGEUP}, {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
                {VK_HOME, WM_HSCROLL, SB_PAGEUP},  {VK_END, WM_HSCROLL, SB_PAGEDOWN},
                {VK_LEFT, WM_HSCROLL, SB_LINEUP},  {VK_RIGHT, WM_HSCROLL, SB_LINEDOWN},
                {VK_UP, WM_VSCROLL, SB_LINEUP},    {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
            };
            for (const auto& k : kKeys) {
                if (static_cast<int>(wParam) != k.vk) continue;
                HWND bar = k.msg == WM_VSCROLL ? vScroll.hWnd : hScroll.hWnd;
                // bar is null when that bar was never attached; WM_HSCROLL and WM_VSCROLL then
                // skip ScrollOwnBar but still offer the message to controls.
                PostMessage(hWnd, k.msg, k.code, reinterpret_cast<LPARAM>(bar));
            }
            // Only modal dialogs pass the key to every control, together with HookCtrlHeld.
            if (!modeless)
                for (std::size_t i = 0; i < controls.size(); ++i)
                    VectorAt(controls, static_cast<long long>(i))
                        ->OnKeyDown(static_cast<int>(wParam), lParam, HookCtrlHeld);
            break;
        }
        case WM_INITDIALOG:
            OnInitDialog(wParam, lParam);
            break;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            auto bar = reinterpret_cast<HWND>(lParam);
            // Only the dialog's own bars move here; then controls get the message until one takes
            // it.
            if (bar && (bar == hScroll.hWnd || bar == vScroll.hWnd)) ScrollOwnBar(msg, wParam, lParam);
            for (std::size_t i = 0; i < controls.size(); ++i)
                if (VectorAt(controls, static_cast<long long>(i))->OnScroll(wParam, lParam)) break;
            break;
        }
        case WM_FORWARDKEY:
            // Sent as WM_KEYDOWN to this dialog, so it reaches the keyboard scrolling above before
            // SendMessage returns.
            SendMessage(hWnd, WM_KEYDOWN, wParam, lParam);
            break;
        default:
            break;
    }
    // The result of cWindow::DefProc is returned whatever was done here.
    return result;
}
