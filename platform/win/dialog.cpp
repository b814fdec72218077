/*
 * Implements the Win32 dialog calls on top of the platform window layer. Templates are kept in a
 * map keyed by identifier. When opened, a copy is laid out by LaidOut, scaled from dialog units to
 * pixels, and built as a "#32770" window with one child per item. DialogBoxParamA runs a nested
 * message loop that disables the owner, runs queued scripts, and routes keys through
 * IsDialogMessageA and HandleDialogKey until EndDialog sets dialogEnded. g_mutex guards both the
 * template map and the script queue.
 */
#include "platform/win/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/termination_signals.h"
#include "platform/win/window_backend.h"

namespace platform {
namespace {

std::mutex g_mutex;
// FindDialogTemplate hands out pointers into this map. Map nodes do not move when other
// identifiers are added, but registering the same identifier again overwrites the template those
// pointers see.
std::map<WORD, DialogTemplate> g_templates;
// First in, first out: each modal dialog that opens while the queue is not empty takes the front
// script.
std::deque<std::function<void(HWND)>> g_scripts;

// Posted to a modal dialog to run its script inside its loop.
constexpr UINT kRunScript = WM_APP + 0x3F00;

// Dialog units of the automatic layout.
constexpr short kMargin = 7;
constexpr short kRowHeight = 14;
constexpr short kRowGap = 4;
constexpr short kButtonWidth = 50;
constexpr short kDefaultWidth = 200;

// Only the three listed spellings of the class count. Only push and default push buttons go to the
// button row; check boxes and radio buttons take a row of their own.
bool IsPushButton(const DialogItem& item) {
    if (item.className != "BUTTON" && item.className != "Button" && item.className != "button") return false;
    DWORD type = item.style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// A list box or a multiline edit takes four rows, which is 56 units high.
int RowHeight(const DialogItem& item) {
    bool tall = (item.className == "LISTBOX") || ((item.style & ES_MULTILINE) && item.className == "EDIT");
    return tall ? kRowHeight * 4 : kRowHeight;
}

// Fills in the places of controls left open: one row each in order, the push
// buttons side by side in the last row, right-aligned.
DialogTemplate LaidOut(DialogTemplate t) {
    // Layout happens only when at least one control has cx 0. Otherwise the template comes back
    // untouched, even with a zero cx or cy. Sized controls keep their own place and do not move y.
    bool open = false;
    for (auto& item : t.items) open = open || item.cx == 0;
    if (!open) return t;
    short width = t.cx ? t.cx : kDefaultWidth;
    short y = kMargin;
    int buttons = 0;
    for (auto& item : t.items)
        if (item.cx == 0 && IsPushButton(item)) ++buttons;
    for (auto& item : t.items) {
        if (item.cx != 0 || IsPushButton(item)) continue;
        item.x = kMargin;
        item.y = y;
        item.cx = static_cast<short>(width - 2 * kMargin);
        item.cy = static_cast<short>(RowHeight(item));
        y = static_cast<short>(y + item.cy + kRowGap);
    }
    // With no template width, one EDIT and two open push buttons: width is 200, and the edit gets
    // 7,7 with size 186 by 14. y becomes 25, and x = 200-7-2*54+4 = 89. The buttons go at 89 and
    // 143, so the last one ends at 193, one margin from the edge. The added kRowGap cancels the
    // gap after the last button.
    short x = static_cast<short>(width - kMargin - buttons * (kButtonWidth + kRowGap) + kRowGap);
    for (auto& item : t.items) {
        if (item.cx != 0 || !IsPushButton(item)) continue;
        item.x = x;
        item.y = y;
        item.cx = kButtonWidth;
        item.cy = kRowHeight;
        x = static_cast<short>(x + kButtonWidth + kRowGap);
    }
    if (buttons) y = static_cast<short>(y + kRowHeight + kRowGap);
    if (!t.cx) t.cx = width;
    // Continuing the example, y = 25+14+4 = 43, so cy = 43+7-4 = 46. The trailing gap is dropped
    // and the bottom margin added.
    if (!t.cy) t.cy = static_cast<short>(y + kMargin - kRowGap);
    return t;
}

// The name is taken as a MAKEINTRESOURCE value: the low 16 bits of the pointer are the template
// identifier.
WORD TemplateId(const char* name) { return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)); }

bool IsTabStop(HWND w) {
    return (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Searches the children cyclically in their list order. When from is null or not a child, start
// stays -1. Forward then begins at index 0, and backwards begins at the last child. Over n steps
// from itself is tried last, so a lone tab stop returns itself. With n=3, start=0 and backwards,
// the first step gives (0-1+6)%3 = 2; adding 2n keeps the operand positive.
HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    auto& list = dialog->children;
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == from) start = i;
    for (int step = 1; step <= n; ++step) {
        int i = backwards ? ((start < 0 ? 0 : start) - step + 2 * n) % n : (start + step) % n;
        if (IsTabStop(list[i])) return list[i];
    }
    return nullptr;
}

// The first BS_DEFPUSHBUTTON button in the list wins; otherwise the IDOK control, which may be
// null.
HWND DefaultButton(HWND dialog) {
    for (HWND c : dialog->children)
        if (KindOf(c) == ControlKind::Button && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return c;
    return GetDlgItem(dialog, IDOK);
}

// Sent as a button click. lParam is the control with that id, or null when there is none, so a
// command still reaches the dialog procedure.
void SendCommand(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace

// A second template with the same identifier replaces the first.
void RegisterDialogTemplate(DialogTemplate t) {
    std::lock_guard<std::mutex> lock(g_mutex);
    WORD id = t.id;
    g_templates[id] = std::move(t);
}

const DialogTemplate* FindDialogTemplate(WORD id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_templates.find(id);
    return it == g_templates.end() ? nullptr : &it->second;
}

// Ascending because std::map iterates its keys in order.
std::vector<WORD> DialogTemplateIds() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<WORD> ids;
    ids.reserve(g_templates.size());
    for (const auto& entry : g_templates) ids.push_back(entry.first);
    return ids;
}

SIZE DialogBaseUnits() { return Backend().DialogBaseUnits(); }

void AddDialogScript(std::function<void(HWND)> script) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_scripts.push_back(std::move(script));
}

void ClearDialogScripts() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_scripts.clear();
}

}  // namespace platform

using namespace platform;

// The window is ignored, and each edge is scaled on its own with truncation. With base units 8 by
// 16, a width of 200 units becomes 400 pixels and a height of 46 becomes 92.
BOOL MapDialogRect(HWND, RECT* rect) {
    if (!rect) return FALSE;
    SIZE base = DialogBaseUnits();
    rect->left = rect->left * base.cx / 4;
    rect->right = rect->right * base.cx / 4;
    rect->top = rect->top * base.cy / 8;
    rect->bottom = rect->bottom * base.cy / 8;
    return TRUE;
}

HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM param) {
    const DialogTemplate* found = FindDialogTemplate(TemplateId(templateName));
    if (!found) return nullptr;
    return CreateDialogIndirectParamA(instance, found, parent, proc, param);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* found, HWND parent, DLGPROC proc,
                                LPARAM param) {
    if (!found) return nullptr;
    // Lays out a copy, so the registered template keeps its open sizes.
    DialogTemplate t = LaidOut(*found);
    RECT r{t.x, t.y, t.x + t.cx, t.y + t.cy};
    MapDialogRect(nullptr, &r);
    bool child = (t.style & WS_CHILD) != 0;
    // The scaled size is the client area; the frame insets are added so the outer window holds it.
    RECT frame = FrameInsets(t.style, false, !child);
    int width = r.right - r.left + frame.left + frame.right;
    int height = r.bottom - r.top + frame.top + frame.bottom;
    POINT at{r.left, r.top};
    // For a popup, the template position counts from the parent's client area. DS_CENTER then
    // replaces it with the middle of the work area.
    if (!child && IsWindow(parent)) ClientToScreen(parent, &at);
    if (!child && (t.style & DS_CENTER)) {
        RECT work = WorkArea();
        at.x = work.left + (work.right - work.left - width) / 2;
        at.y = work.top + (work.bottom - work.top - height) / 2;
    }
    std::string caption = Utf8ToCp932(t.caption);
    // Created without WS_VISIBLE so the controls and WM_INITDIALOG are done before the dialog
    // appears. Texts are converted from the templates' UTF-8 to code page 932 for the A calls.
    HWND dlg = CreateWindowExA(0, "#32770", caption.c_str(), t.style & ~WS_VISIBLE, at.x, at.y, width, height,
                               parent, nullptr, instance, nullptr);
    if (!dlg) return nullptr;
    dlg->isDialog = true;
    dlg->dlgProc = proc;
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const auto& item = t.items[i];
        RECT ir{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(dlg, &ir);
        std::string text = Utf8ToCp932(item.text);
        HWND control = CreateWindowExA(0, item.className.c_str(), text.c_str(), item.style | WS_CHILD | WS_VISIBLE,
                                       ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dlg,
                                       reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance, nullptr);
        // Checked against the registered template, because in the laid-out copy every cx is
        // already filled in.
        if (control) control->autoPlaced = found->items[i].cx == 0;
    }
    Backend().DialogBuilt(dlg);
    HWND first = NextTabStop(dlg, nullptr, false);
    // wParam is the first tab stop. A nonzero answer asks for it to get the focus; the procedure
    // may destroy the dialog here, which yields null.
    LRESULT setFocus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dlg)) return nullptr;
    if (setFocus && first && IsWindow(first)) SetFocus(first);
    if (t.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM param) {
    HWND owner = parent;
    while (IsWindow(owner) && (owner->style & WS_CHILD)) owner = owner->parent;
    HWND dlg = CreateDialogParamA(instance, templateName, owner, proc, param);
    if (!dlg) return -1;
    // Only an owner that was enabled is disabled, so that only it is enabled again afterwards.
    bool disabledOwner = IsWindow(owner) && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    if (!dlg->dialogEnded) ShowWindow(dlg, SW_SHOW);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Only one script message is posted per dialog. The dialog takes at most one script even
        // if more are queued.
        if (!g_scripts.empty()) PostMessage(dlg, kRunScript, 0, 0);
    }
    MSG m;
    while (IsWindow(dlg) && !dlg->dialogEnded) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // WM_QUIT is posted again so the outer loop ends too. The result is then -1 unless the
            // dialog had already ended.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (platform::IsTerminationClose(m)) {
            // The termination close is cancelled here and reposted so the outer loop still sees
            // it.
            EndDialog(dlg, IDCANCEL);
            platform::RepostTerminationClose(m);
            break;
        }
        if (m.message == kRunScript && m.hwnd == dlg) {
            std::function<void(HWND)> script;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                if (!g_scripts.empty()) {
                    script = std::move(g_scripts.front());
                    g_scripts.pop_front();
                }
            }
            // Run after the lock is released: g_mutex is not recursive, and a script that queues
            // scripts or opens another dialog would take it again.
            if (script) script(dlg);
            continue;
        }
        if (!IsDialogMessageA(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // A destroyed window stays readable for a while (see DestroyWindow).
    INT_PTR result = dlg->dialogEnded ? dlg->dialogResult : -1;
    // The owner is enabled again before the dialog is destroyed and then activated, so the focus
    // returns to it.
    if (disabledOwner) EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

// Only marks and hides the dialog; the modal loop destroys it. WM_NULL wakes GetMessage so the
// loop tests dialogEnded again.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!IsWindow(dialog) || !dialog->isDialog) return FALSE;
    dialog->dialogEnded = true;
    dialog->dialogResult = result;
    ShowWindow(dialog, SW_HIDE);
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return 0;
    if (hwnd->dlgProc) {
        // Cleared so a value left from an earlier message is not returned for this one.
        hwnd->dlgMsgResult = 0;
        INT_PTR handled = hwnd->dlgProc(hwnd, msg, wParam, lParam);
        // For WM_INITDIALOG the procedure's own answer is the focus request, so it is passed on as
        // is.
        if (msg == WM_INITDIALOG) return handled;
        if (handled) return IsWindow(hwnd) ? hwnd->dlgMsgResult : 0;
        if (!IsWindow(hwnd)) return 0;
    }
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            // Closing acts as pressing IDCANCEL, which leaves it to the dialog procedure to end
            // the dialog.
            SendCommand(hwnd, IDCANCEL);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

bool platform::HandleDialogKey(HWND dialog, int vk) {
    switch (vk) {
        case VK_ESCAPE: {
            // A disabled cancel button cannot be pressed.
            HWND cancel = dialog->cancelButton ? GetDlgItem(dialog, dialog->cancelButton) : nullptr;
            if (cancel && !IsWindowEnabled(cancel)) return true;
            SendCommand(dialog, cancel ? dialog->cancelButton : IDCANCEL);
            return true;
        }
        case VK_RETURN: {
            HWND focus = GetFocus();
            // Returning false lets the loop dispatch the key to the edit.
            if (KindOf(focus) == ControlKind::Edit && (focus->style & ES_WANTRETURN)) return false;
            HWND button = DefaultButton(dialog);
            SendCommand(dialog, button ? GetDlgCtrlID(button) : IDOK);
            return true;
        }
        case VK_TAB: {
            // The high bit of GetKeyState means Shift is held down. Tab is taken even when no tab
            // stop is found.
            HWND next = NextTabStop(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
            if (next) SetFocus(next);
            return true;
        }
        default:
            return false;
    }
}

void platform::SetDialogCancelButton(HWND dialog, WORD id) {
    if (IsWindow(dialog)) dialog->cancelButton = id;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    // Only key presses aimed at a window inside the dialog are handled; keys sent to the dialog
    // window itself are not.
    if (!msg || !IsWindow(dialog) || msg->message != WM_KEYDOWN || !IsChild(dialog, msg->hwnd)) return FALSE;
    return HandleDialogKey(dialog, static_cast<int>(msg->wParam)) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (!IsWindow(dialog)) return nullptr;
    // Ids are compared on their low 16 bits, and the first match in list order is returned.
    for (HWND c : dialog->children)
        if (static_cast<WORD>(c->id) == static_cast<WORD>(id)) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) { return IsWindow(hwnd) ? static_cast<int>(hwnd->id) : 0; }

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // The buffer is emptied so callers never read stale text.
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    char buffer[64];
    if (ok) *ok = FALSE;
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    char* end = nullptr;
    // Base 10. Leading blanks are skipped and trailing characters ignored, so "12abc" gives 12
    // with ok TRUE. A signed "-5" comes back as 4294967291, which reads as -5 when cast to int.
    long long v = std::strtoll(buffer, &end, 10);
    if (end == buffer || (!isSigned && v < 0)) return 0;
    if (ok) *ok = TRUE;
    return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char buffer[32];
    if (isSigned)
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%u", value);
    return SetDlgItemTextA(dialog, id, buffer);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    if (!GetDlgItem(dialog, id)) return FALSE;
    // FALSE only for a missing control; the answer to BM_SETCHECK is not looked at.
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control reads as 0, the same as unchecked.
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}
