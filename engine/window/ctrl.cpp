/*
 * Dialog controls are bound to data here. cCtrl wraps a dialog item's window and tracks where it
 * sits. cCtrlText ties an edit control to a std::string and enforces limits on total length, line
 * length and line count on every change. Show puts the bound string in as a change by the program,
 * and OnChange rewrites the text to fit the limits and restores the selection. CtrlToData writes
 * back only what the user changed. previous holds the last accepted text for undoing, setByProgram
 * tells program changes from user ones, and busy keeps OnChange from running again inside its own
 * update. cCtrlScroll sets a scroll range and subclasses its control.
 */
#include "engine/window/ctrl.h"

#include <algorithm>

#include "engine/core/sjis_text.h"
#include "engine/window/dialog.h"
#include "engine/window/dlg_item_text.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/dialog.h"

namespace {

constexpr const char* kScrollProp = "CTRL_SCROLL_CLASS";

// An empty string has no lines; "a\nb" has 2.
int LineCount(const std::string& s) {
    return s.empty() ? 0 : static_cast<int>(std::count(s.begin(), s.end(), '\n')) + 1;
}

// The start of the character before position end, walking from start.
std::size_t PreviousChar(const std::string& s, std::size_t start, std::size_t end) {
    // The walk goes forward from start because a trail byte cannot be told from a lead byte going
    // backward. A lead byte at end-1 counts as one byte. Example: for "aXY" with XY one
    // double-byte character, start 0 and end 3, i goes 0, 1, 3 and the result is 1.
    std::size_t last = start;
    for (std::size_t i = start; i < end;) {
        last = i;
        i += (IsDBCSChar(s.c_str() + i) && i + 1 < end) ? 2 : 1;
    }
    return last;
}

std::size_t NextChar(const std::string& s, std::size_t i) { return i + (IsDBCSChar(s.c_str() + i) ? 2 : 1); }

// Positions after a removed range move back with the text.
void Erase(std::string& s, std::size_t at, std::size_t n, DWORD& a, DWORD& b) {
    // Example: erasing 2 bytes at 5 moves a position of 9 to 7, moves 6 to 5, and leaves 5 as it
    // is.
    s.erase(at, n);
    for (DWORD* p : {&a, &b}) {
        if (*p >= at + n)
            *p -= static_cast<DWORD>(n);
        else if (*p > at)
            *p = static_cast<DWORD>(at);
    }
}

}  // namespace

// hDlg comes from the owner, so a null owner leaves the control without a window.
void cCtrl::Init(cDialog* owner, WORD item) {
    dialog = owner;
    hDlg = owner ? owner->hWnd : nullptr;
    id = item;
    tooltip.clear();
    hWnd = GetDlgItem(hDlg, item);
    UpdatePos();
}

void cCtrl::UpdatePos() {
    RECT r;
    if (!GetWindowRect(hWnd, &r)) return;
    screenPos = POINT{r.left, r.top};
    RECT d;
    if (hDlg && GetWindowRect(hDlg, &d)) {
        // The position is relative to the dialog window, less the dialog's metrics offsets; Move
        // and SetSize pass it back to SetWindowPos.
        dialogPos.x = screenPos.x - d.left - (dialog ? dialog->metrics.left : 0);
        dialogPos.y = screenPos.y - d.top - (dialog ? dialog->metrics.top : 0);
    }
}

void cCtrl::SetSize(int width, int height) {
    if (!hWnd) return;
    UpdatePos();
    // UpdatePos runs first so the control keeps its current place.
    SetWindowPos(hWnd, nullptr, dialogPos.x, dialogPos.y, width, height, SWP_NOZORDER);
}

void cCtrl::SetWindowText(const char* text) { SetWindowTextA(hWnd, text); }

void cCtrl::Move(int x, int y) {
    if (!hWnd) return;
    SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    UpdatePos();
}

void cCtrl::RemoveStyle(DWORD bits) {
    if (!hWnd) return;
    auto s = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(s & ~bits));
}

void cCtrlText::SetParam(CtrlTextParam& p, WORD item, std::string* value, int n, int doubleByte) {
    p = CtrlTextParam{};
    p.id = item;
    p.text = value;
    // One byte is added for the terminating NUL. Without doubleByte, the line limit of 0 becomes
    // the default 1024 in Init. maxLines 1 keeps the control to a single line.
    p.maxLength = n + 1;
    p.maxLineLength = doubleByte ? n : 0;
    p.maxLines = 1;
    p.countChars = doubleByte;
}

void cCtrlText::SetString(const std::string& value) {
    // previous is set to the new value, so a line-count refusal in OnChange trims this value
    // instead of restoring older text.
    previous = value;
    setByProgram = 1;
    SetDlgItemString(hDlg, id, value);
    OnChange();
    setByProgram = 0;
}

void cCtrlText::GetString(std::string& value) const { GetDlgItemString(hDlg, id, value, ReadCount()); }

int cCtrlText::Length(const std::string& s) const {
    return countChars ? GetCharCount(s.c_str()) : static_cast<int>(s.size());
}

void cCtrlText::Init(cDialog* owner, const CtrlTextParam& param) {
    text = param.text;
    // A zero parameter selects the default limit.
    maxLength = param.maxLength ? param.maxLength : 4096;
    maxLineLength = param.maxLineLength ? param.maxLineLength : 1024;
    maxLines = param.maxLines ? param.maxLines : 32;
    countChars = param.countChars;
    std::copy(std::begin(param.extra), std::end(param.extra), std::begin(extra));
    // The fields are set before cCtrl::Init and Show, which need hDlg and the limits.
    cCtrl::Init(owner, param.id);
    Show();
}

void cCtrlText::Show() {
    // A null binding shows an empty string.
    std::string value = text ? *text : std::string();
    previous = value;
    setByProgram = 1;
    SetDlgItemString(hDlg, id, value);
    OnChange();
    setByProgram = 0;
    // shown_ and shownFrom_ record the result so CtrlToData can tell an untouched cut value from a
    // user edit.
    GetDlgItemString(hDlg, id, shown_, ReadCount());
    shownFrom_ = value;
}

void cCtrlText::DataToCtrl() { Show(); }

void cCtrlText::CtrlToData() {
    // Nothing is written back while the dialog is loading.
    if (!text || (dialog && dialog->loading)) return;
    std::string now;
    GetDlgItemString(hDlg, id, now, ReadCount());
    // Left as it was put in: the bound value keeps what did not fit.
    if (now == shown_ && *text == shownFrom_) return;
    *text = now;
}

void cCtrlText::OnChange() {
    // SetDlgItemString below changes the text again; busy stops that nested call.
    if (busy) return;
    busy = 1;
    std::string t;
    GetDlgItemString(hDlg, id, t, ReadCount());
    DWORD ss = 0, se = 0;
    SendMessage(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&ss), reinterpret_cast<LPARAM>(&se));
    selStart = ss;
    selEnd = se;
    // A negative limit switches its check off.
    bool lengthOn = maxLineLength >= 0;
    bool linesOn = maxLines >= 0;
    bool done = !lengthOn && !linesOn;

    // Backspace that joined two lines into one too long: undone.
    if (!done && lengthOn && (GetAsyncKeyState(VK_BACK) & 0x8000) && ss == se && t.size() + 2 == previous.size() &&
        LineCount(t) < LineCount(previous)) {
        // The condition means one "\r\n" was removed by backspace. last is the part of the
        // previous line before the caret, with its '\n' counted. If that part already reached the
        // line limit, the join is undone.
        std::string head = previous.substr(0, std::min<std::size_t>(ss, previous.size()));
        auto nl = head.rfind('\n');
        std::string last = nl == std::string::npos ? head : head.substr(nl);
        if (Length(last) >= maxLineLength) {
            t = previous;
            done = true;
        }
    }

    // Lines too long are cut, a character at a time, and what is cut off
    // joins the following line.
    if (!done && lengthOn) {
        std::size_t pos = 0;
        // When the line count is also checked, only the first maxLines lines are walked.
        int walks = linesOn ? maxLines : static_cast<int>(t.size()) + 1;
        for (int n = 0; n < walks && pos <= t.size(); ++n) {
            std::size_t brk = t.find("\r\n", pos);
            std::size_t end = brk == std::string::npos ? t.size() : brk;
            if (Length(t.substr(pos, end - pos)) <= maxLineLength) {
                if (brk == std::string::npos) break;
                pos = brk + 2;
                continue;
            }
            std::size_t cut = end;
            while (cut > pos && Length(t.substr(pos, cut - pos)) > maxLineLength) cut = PreviousChar(t, pos, cut);
            // At least one character moves to the next line, so the loop always advances.
            if (cut == pos) cut = NextChar(t, pos);
            t.insert(cut, "\r\n");
            if (selStart >= cut) selStart += 2;
            if (selEnd >= cut) selEnd += 2;
            // The line's old break is removed, so the cut-off part joins the next line. Example
            // with limit 3: "abcde\r\nf" becomes "abc\r\nde\r\nf", then "abc\r\ndef".
            if (brk != std::string::npos) Erase(t, brk + 2, 2, selStart, selEnd);
            pos = cut + 2;
        }
    }

    // Too many lines: a change by the program is cut, one by the user undone.
    if (!done && linesOn && LineCount(t) > maxLines) {
        // A program change is trimmed so the whole text fits maxLineLength; a user change just
        // goes back to previous.
        t = previous;
        if (setByProgram && lengthOn) {
            std::size_t cut = t.size();
            while (cut > 0 && Length(t.substr(0, cut)) > maxLineLength) cut = PreviousChar(t, 0, cut);
            t.resize(cut);
        }
    }

    if (!done) {
        // The caret never sits between "\r" and "\n".
        for (DWORD* p : {&selStart, &selEnd}) {
            // The selection is clamped to the text, then moved off a '\n' so it never splits a
            // "\r\n".
            if (*p > t.size()) *p = static_cast<DWORD>(t.size());
            if (*p < t.size() && t[*p] == '\n') ++*p;
        }
    }
    SetDlgItemString(hDlg, id, t);
    // The selection is restored only after a user edit.
    if (!setByProgram) SendMessage(hWnd, EM_SETSEL, selStart, static_cast<LPARAM>(selEnd));
    previous = t;
    busy = 0;
}

void cCtrlScroll::Init(cDialog* owner, const CtrlScrollParam& param) {
    target = param.target;
    bar = param.bar;
    extra = param.extra;
    min = param.min;
    max = param.max;
    page = param.page;
    redraw = param.redraw;
    cCtrl::Init(owner, param.id);
    SCROLLINFO si;
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    si.nPage = static_cast<UINT>(page);
    // With a target window, its bar is set up; otherwise the control itself is treated as a scroll
    // bar control.
    if (target)
        SetScrollInfo(target, bar, &si, redraw);
    else
        SetScrollInfo(hWnd, SB_CTL, &si, redraw);
    if (!hWnd) return;
    // The property lets SubclassProc find this object from the window handle.
    SetPropA(hWnd, kScrollProp, this);
    // The window is subclassed only once, so savedProc never points back to SubclassProc.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) != &SubclassProc)
        savedProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

LRESULT cCtrlScroll::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<cCtrlScroll*>(GetPropA(hwnd, kScrollProp));
    // Without the property, messages fall back to DefWindowProc.
    if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
    WNDPROC saved = self->savedProc;
    // Right-button-up is consumed without calling the saved procedure.
    if (msg == WM_RBUTTONUP) return 0;
    if (msg == WM_DESTROY) {
        // On destroy, the original procedure and property are removed before the message goes on,
        // so the window no longer refers to this object.
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
        RemovePropA(hwnd, kScrollProp);
        self->savedProc = nullptr;
    }
    return CallWindowProc(saved, hwnd, msg, wParam, lParam);
}
