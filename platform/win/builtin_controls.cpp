/*
 * Implements the window procedures of the built-in control classes over state kept on the window
 * itself: text in hwnd->text, and selection, items, checks and limits in hwnd->control. Each
 * change is reported to the backend through TextChanged, ControlChanged or ListChanged, and to the
 * parent as a WM_COMMAND notification. Text is code page 932, so double-byte characters are found
 * by their lead byte. Typing and IME commits are sent as WM_CHAR and WM_IME_COMPOSITION, so an
 * edit's limit and its read-only and number styles apply to them; clicks and selections change
 * state and notify the parent directly. RegisterBuiltinControls registers the classes of
 * kBuiltins.
 */
#include "platform/win/builtin_controls.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/ime.h"
#include "platform/win/list_box.h"
#include "platform/win/property_sheet.h"
#include "platform/win/status_bar.h"
#include "platform/win/toolbar.h"
#include "platform/win/window_backend.h"
#include "platform/sys/text.h"

namespace platform {
namespace {

// These are the code page 932 lead byte ranges; the byte after a lead byte is the second half of
// the same character.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A null LPARAM reads as the empty string.
const char* Str(LPARAM l) { return l ? reinterpret_cast<const char*>(l) : ""; }

// Returns the length without the terminator, and a null buffer only asks for it. Otherwise size +
// 1 bytes are copied: "abc" writes 4 bytes and returns 3.
LRESULT CopyOut(const std::string& s, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out) return static_cast<LRESULT>(s.size());
    std::memcpy(out, s.c_str(), s.size() + 1);
    return static_cast<LRESULT>(s.size());
}

void SetEditText(HWND hwnd, std::string text) {
    platform::CheckCp932Text(text);
    hwnd->text = std::move(text);
    // Puts the caret at 0 with no selection. Callers send the change notifications themselves.
    hwnd->control.selStart = hwnd->control.selEnd = 0;
    Backend().TextChanged(hwnd);
}

void NotifyEditChanged(HWND hwnd) {
    NotifyParent(hwnd, EN_UPDATE);
    // EN_CHANGE is sent only if the control survived the parent's EN_UPDATE handling.
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

DWORD ClampPos(HWND hwnd, LONG_PTR pos) {
    auto len = static_cast<LONG_PTR>(hwnd->text.size());
    // Any position below 0 or past the end means the end: with 5 bytes of text, 7 and -1 both give
    // 5, while 3 stays 3.
    if (pos < 0 || pos > len) return static_cast<DWORD>(len);
    return static_cast<DWORD>(pos);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto& c = hwnd->control;
    switch (msg) {
        case WM_SETTEXT:
            SetEditText(hwnd, Str(l));
            NotifyEditChanged(hwnd);
            return TRUE;
        case EM_GETSEL:
            // The pointers get full 32-bit positions, but the return value packs start and end
            // into 16 bits each, so positions above 65535 are cut there.
            if (w) *reinterpret_cast<DWORD*>(w) = c.selStart;
            if (l) *reinterpret_cast<DWORD*>(l) = c.selEnd;
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(c.selStart), static_cast<WORD>(c.selEnd)));
        case EM_SETSEL: {
            // Both values are read as int, so (WPARAM)-1 becomes -1.
            auto start = static_cast<LONG_PTR>(static_cast<int>(w));
            auto end = static_cast<LONG_PTR>(static_cast<int>(l));
            // A negative start drops the selection and puts the caret at the end of the text.
            if (start < 0) {
                c.selStart = c.selEnd = ClampPos(hwnd, -1);
            } else {
                c.selStart = ClampPos(hwnd, start);
                c.selEnd = ClampPos(hwnd, end);
                // The pair is put in order: on "hello", (4, 1) selects 1..4 and (2, -1) selects
                // 2..5.
                if (c.selStart > c.selEnd) std::swap(c.selStart, c.selEnd);
            }
            Backend().ControlChanged(hwnd);
            return 0;
        }
        case EM_REPLACESEL: {
            std::string insert = Str(l);
            std::string text = hwnd->text;
            // a and b are the selection clamped to the current text, with b never below a.
            DWORD a = std::min<DWORD>(c.selStart, static_cast<DWORD>(text.size()));
            DWORD b = std::min<DWORD>(std::max(c.selEnd, a), static_cast<DWORD>(text.size()));
            // room is what the limit leaves once the selection is removed. With limit 10, 8 bytes
            // of text and selection 2..4, 6 bytes remain, so room is 4 and inserting "abcdef"
            // keeps only "abcd".
            std::size_t room = c.limit > text.size() - (b - a) ? c.limit - (text.size() - (b - a)) : 0;
            if (insert.size() > room) insert.resize(room);
            text.replace(a, b - a, insert);
            hwnd->text = text;
            // The caret goes after the inserted text, with no selection.
            c.selStart = c.selEnd = a + static_cast<DWORD>(insert.size());
            Backend().TextChanged(hwnd);
            NotifyEditChanged(hwnd);
            return 0;
        }
        case WM_CHAR: {
            // Every character other than backspace becomes a byte chunk. Enter gives CRLF in a
            // multiline edit and nothing in a single-line one; 0x100 to 0xFFFF is a double-byte
            // character with the lead byte high; other values below 0x20 or above 0xFFFF give
            // nothing.
            if (w != VK_BACK) {
                std::string chunk;
                if (w == '\r')
                    chunk = (hwnd->style & ES_MULTILINE) ? "\r\n" : "";
                else if (w >= 0x100 && w <= 0xFFFF)
                    chunk = {static_cast<char>(w >> 8), static_cast<char>(w & 0xFF)};
                else if (w >= 0x20 && w < 0x100)
                    chunk = std::string(1, static_cast<char>(w));
                if (chunk.empty() || (hwnd->style & ES_READONLY)) return 0;
                // ES_NUMBER accepts only ASCII digits, so double-byte characters are refused as
                // well.
                if ((hwnd->style & ES_NUMBER) && !(w >= '0' && w <= '9')) return 0;
                // Inserting through EM_REPLACESEL applies the length limit and sends the change
                // notifications.
                EditProc(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(chunk.c_str()));
                return 0;
            }
            {
                // With a selection, backspace just deletes it; at position 0 with no selection it
                // deletes nothing.
                if (c.selStart == c.selEnd && c.selStart > 0) {
                    // Back over a whole double-byte character or line break.
                    DWORD start = 0;
                    // The scan starts at the beginning because a trail byte can fall in the lead
                    // range, so stepping back from the caret cannot find the start of a character.
                    // On "a" followed by one double-byte character, with the caret at 3, the scan
                    // visits 0 and then 1, start becomes 1, and both bytes are removed.
                    for (DWORD i = 0; i < c.selStart;) {
                        start = i;
                        bool pair = (IsLead(static_cast<unsigned char>(hwnd->text[i])) && i + 1 < hwnd->text.size()) ||
                                    (hwnd->text[i] == '\r' && i + 1 < hwnd->text.size() && hwnd->text[i + 1] == '\n');
                        i += pair ? 2 : 1;
                    }
                    c.selStart = start;
                }
                EditProc(hwnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
            }
            return 0;
        }
        case WM_IME_COMPOSITION: {
            // Only a finished result string is taken; a composition still in progress is ignored.
            if (!(static_cast<DWORD>(l) & GCS_RESULTSTR)) return 0;
            HIMC imc = ImmGetContext(hwnd);
            char buffer[1024];
            LONG n = ImmGetCompositionStringA(imc, GCS_RESULTSTR, buffer, sizeof buffer - 1);
            ImmReleaseContext(hwnd, imc);
            // A count of 0 or less, whether nothing or an error, gives empty text.
            std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            // Each character is sent again as WM_CHAR so the read-only, number and limit rules
            // apply. The loop stops if a notification destroyed the window.
            for (std::size_t i = 0; i < text.size() && IsWindow(hwnd);) {
                auto c = static_cast<unsigned char>(text[i]);
                bool pair = IsLead(c) && i + 1 < text.size();
                WPARAM ch = pair ? (static_cast<WPARAM>(c) << 8) | static_cast<unsigned char>(text[i + 1]) : c;
                SendMessage(hwnd, WM_CHAR, ch, 1);
                i += pair ? 2 : 1;
            }
            return 0;
        }
        case EM_LIMITTEXT:
            // A limit of 0 means the largest limit, 0x7FFFFFFE.
            c.limit = w ? static_cast<DWORD>(w) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return c.limit;
        case EM_GETLINECOUNT:
            // Counts '\n' bytes plus one, so empty text has one line.
            return 1 + std::count(hwnd->text.begin(), hwnd->text.end(), '\n');
        case WM_SETFOCUS:
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, w, l);
    }
}

bool IsCombo(HWND hwnd) { return KindOf(hwnd) == ControlKind::ComboBox; }

// Combo and list boxes share their item list; the message numbers differ.
LRESULT ItemsProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto& c = hwnd->control;
    bool combo = IsCombo(hwnd);
    const LRESULT err = -1;
    auto count = static_cast<int>(c.items.size());
    // count is taken once on entry and valid checks indexes against it; an index that is negative
    // as an int is invalid.
    auto valid = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < count; };
    auto changed = [&] {
        if (combo)
            Backend().ControlChanged(hwnd);
        else
            ListChanged(hwnd);
    };
    // List boxes offer the message to ListBoxMessage first; only what it leaves unhandled is
    // handled here.
    if (!combo) {
        bool handled = false;
        LRESULT r = ListBoxMessage(hwnd, msg, w, l, &handled);
        if (handled) return r;
    }
    // Maps each shared action to this kind's message number, so one body serves both kinds.
    UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING, insert = combo ? CB_INSERTSTRING : LB_INSERTSTRING,
         del = combo ? CB_DELETESTRING : LB_DELETESTRING, reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT,
         getCount = combo ? CB_GETCOUNT : LB_GETCOUNT, getSel = combo ? CB_GETCURSEL : LB_GETCURSEL,
         setSel = combo ? CB_SETCURSEL : LB_SETCURSEL, getText = combo ? CB_GETLBTEXT : LB_GETTEXT,
         getLen = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, getData = combo ? CB_GETITEMDATA : LB_GETITEMDATA,
         setData = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
    if (msg == add || msg == insert) {
        // ADDSTRING appends. INSERTSTRING also appends when the index is negative or past the end:
        // with 3 items, inserting at 5 or at -1 goes to 3.
        int at = msg == add || static_cast<int>(w) < 0 || static_cast<int>(w) > count ? count : static_cast<int>(w);
        platform::CheckCp932Text(Str(l));
        c.items.insert(c.items.begin() + at, Str(l));
        c.itemData.insert(c.itemData.begin() + at, 0);
        // An insert at or before the selection moves the selection down one, so the same item
        // stays selected.
        if (c.curSel >= at && msg == insert) ++c.curSel;
        if (!combo) ListRowInserted(hwnd, at);
        changed();
        return at;
    }
    if (msg == del) {
        if (!valid(w)) return err;
        c.items.erase(c.items.begin() + static_cast<int>(w));
        c.itemData.erase(c.itemData.begin() + static_cast<int>(w));
        if (!combo) ListRowDeleted(hwnd, static_cast<int>(w));
        // Deleting the selected item clears the selection; deleting an item above it moves the
        // selection up one.
        if (c.curSel == static_cast<int>(w))
            c.curSel = -1;
        else if (c.curSel > static_cast<int>(w))
            --c.curSel;
        changed();
        // Returns the number of items left.
        return count - 1;
    }
    if (msg == reset) {
        c.items.clear();
        c.itemData.clear();
        c.curSel = -1;
        c.topIndex = 0;
        // A combo's edit text is cleared along with its items.
        if (combo) hwnd->text.clear();
        if (!combo) ListCleared(hwnd);
        changed();
        return 0;
    }
    if (msg == getCount) return count;
    if (msg == getSel) return c.curSel;
    if (msg == setSel) {
        // An invalid index such as -1 clears the selection and returns the error value -1, even
        // when clearing was intended. A combo's text follows the chosen item. No notification is
        // sent, unlike in SelectItem.
        c.curSel = valid(w) ? static_cast<int>(w) : -1;
        if (combo) hwnd->text = c.curSel >= 0 ? c.items[c.curSel] : "";
        changed();
        return c.curSel >= 0 ? c.curSel : err;
    }
    // With a null buffer, CopyOut returns only the length.
    if (msg == getText) return valid(w) ? CopyOut(c.items[w], l) : err;
    if (msg == getLen) return valid(w) ? static_cast<LRESULT>(c.items[w].size()) : err;
    if (msg == getData) return valid(w) ? c.itemData[w] : err;
    if (msg == setData) {
        if (!valid(w)) return err;
        c.itemData[w] = l;
        return 0;
    }
    if (combo && msg == CB_FINDSTRINGEXACT) {
        for (int i = 0; i < count; ++i) {
            // The search starts after index w and wraps, comparing whole strings without regard to
            // case. With 4 items and w = 2 it tries 3, 0, 1 and then 2; w = -1 starts at 0. With
            // no items the loop never runs, so % count is never reached.
            int at = (static_cast<int>(w) + 1 + i) % count;
            if (strcasecmp(c.items[at].c_str(), Str(l)) == 0) return at;
        }
        return err;
    }
    if (!combo && msg == LB_GETTOPINDEX) return c.topIndex;
    if (!combo && msg == LB_SETTOPINDEX) {
        if (!valid(w)) return err;
        c.topIndex = static_cast<int>(w);
        changed();
        return 0;
    }
    switch (msg) {
        case WM_SETFOCUS:
            NotifyParent(hwnd, combo ? CBN_SETFOCUS : LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            NotifyParent(hwnd, combo ? CBN_KILLFOCUS : LBN_KILLFOCUS);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, w, l);
    }
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case BM_GETCHECK:
            return hwnd->control.check;
        case BM_SETCHECK:
            // The value is stored as given, without checks and without notifying the parent.
            hwnd->control.check = static_cast<int>(w);
            Backend().ControlChanged(hwnd);
            return 0;
        case BM_CLICK:
            // BM_CLICK takes the same path as a user click, including BN_CLICKED.
            ClickButton(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, w, l);
    }
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case SBM_SETSCROLLINFO:
            // The bar's own SB_CTL scroll information serves all of these messages; for
            // SBM_SETPOS, l is the redraw flag.
            return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(l), static_cast<BOOL>(w));
        case SBM_GETSCROLLINFO:
            return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(l));
        case SBM_SETPOS:
            return SetScrollPos(hwnd, SB_CTL, static_cast<int>(w), static_cast<BOOL>(l));
        case SBM_GETPOS:
            return GetScrollPos(hwnd, SB_CTL);
        case SBM_SETRANGE: {
            SCROLLINFO si;
            // Only the range is set, and the bar is always redrawn.
            si.fMask = SIF_RANGE;
            si.nMin = static_cast<int>(w);
            si.nMax = static_cast<int>(l);
            SetScrollInfo(hwnd, SB_CTL, &si, TRUE);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, w, l);
    }
}

// A static without SS_NOTIFY is transparent to the mouse: what happens over
// it reaches its parent, at the point in the parent's client area.
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    bool mouse = msg == WM_MOUSEMOVE || (msg >= WM_LBUTTONDOWN && msg <= WM_RBUTTONDBLCLK);
    if (mouse && !(hwnd->style & SS_NOTIFY) && (hwnd->style & WS_CHILD) && IsWindow(hwnd->parent)) {
        // The coordinates are cast to short so that negative positions keep their sign. The point
        // then goes through screen coordinates into the parent's client area.
        POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        ClientToScreen(hwnd, &p);
        ScreenToClient(hwnd->parent, &p);
        return SendMessage(hwnd->parent, msg, w, MAKELPARAM(p.x, p.y));
    }
    return DefWindowProc(hwnd, msg, w, l);
}

struct Builtin {
    const char* name;
    WNDPROC proc;
    ControlKind kind;
};
// Combo and list boxes share ItemsProc and are told apart at run time by their kind.
const Builtin kBuiltins[] = {
    {"STATIC", &StaticProc, ControlKind::Static},     {"BUTTON", &ButtonProc, ControlKind::Button},
    {"EDIT", &EditProc, ControlKind::Edit},           {"COMBOBOX", &ItemsProc, ControlKind::ComboBox},
    {"LISTBOX", &ItemsProc, ControlKind::ListBox},    {"SCROLLBAR", &ScrollBarProc, ControlKind::ScrollBar},
    {UPDOWN_CLASSA, &UpDownProc, ControlKind::UpDown}, {TRACKBAR_CLASSA, &TrackbarProc, ControlKind::Trackbar},
    {"#32770", &DefDlgProc, ControlKind::Dialog},
    {TOOLBARCLASSNAMEA, &ToolbarProc, ControlKind::Toolbar}, {TOOLTIPS_CLASSA, &TooltipProc, ControlKind::Tooltip},
    {WC_TABCONTROLA, &TabControlProc, ControlKind::Tab},
    {kPropertySheetClass, &PropertySheetProc, ControlKind::PropertySheet},
    {STATUSCLASSNAMEA, &StatusBarProc, ControlKind::StatusBar},
};

}  // namespace

void RegisterBuiltinControls() {
    static std::once_flag once;
    // call_once runs the registration a single time, however many times or from however many
    // threads this is called.
    std::call_once(once, [] {
        for (const auto& b : kBuiltins) {
            WNDCLASSEXA wc;
            wc.lpfnWndProc = b.proc;
            wc.lpszClassName = b.name;
            RegisterClassExA(&wc);
        }
    });
}

ControlKind KindOf(HWND hwnd) {
    // Anything that is not a live window gives None.
    return IsWindow(hwnd) ? static_cast<ControlKind>(hwnd->kind) : ControlKind::None;
}

ControlKind KindOfClass(const char* className) {
    if (!className) return ControlKind::None;
    // Class names are matched against the table without regard to case; null or unknown names give
    // None.
    for (const auto& b : kBuiltins)
        if (strcasecmp(className, b.name) == 0) return b.kind;
    return ControlKind::None;
}

void NotifyParent(HWND control, WORD code) {
    if (!IsWindow(control) || !IsWindow(control->parent)) return;
    // WM_COMMAND carries the id in the low word, the code in the high word and the control in
    // lParam. Nothing is sent once either window is gone.
    SendMessage(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
                reinterpret_cast<LPARAM>(control));
}

void TypeIntoEdit(HWND edit, const std::string& cp932) {
    // Sends code page 932 text as keystrokes: '\b' becomes backspace, '\n' becomes Enter (CRLF in
    // a multiline edit), and a lead byte with the next byte becomes one WM_CHAR with the lead byte
    // high. Sending stops if the edit is destroyed.
    for (std::size_t i = 0; i < cp932.size() && IsWindow(edit);) {
        auto c = static_cast<unsigned char>(cp932[i]);
        WPARAM ch = c;
        std::size_t n = 1;
        if (c == '\b')
            ch = VK_BACK;
        else if (c == '\n')
            ch = '\r';
        else if (IsLead(c) && i + 1 < cp932.size()) {
            ch = (static_cast<WPARAM>(c) << 8) | static_cast<unsigned char>(cp932[i + 1]);
            n = 2;
        }
        SendMessage(edit, WM_CHAR, ch, 1);
        i += n;
    }
}

void CommitImeText(HWND edit, const std::string& cp932) {
    if (!IsWindow(edit)) return;
    // The text is the IME result only while WM_IME_COMPOSITION is sent, and it is emptied
    // afterwards; EditProc types it in one character at a time.
    SetImeResult(cp932);
    SendMessage(edit, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_RESULTSTR));
    SetImeResult("");
}

void EditChangedByUser(HWND edit, const std::string& cp932, DWORD selStart, DWORD selEnd) {
    if (!IsWindow(edit)) return;
    // Stores the given text as it is, without limit or style checks, clamps the selection to its
    // length and notifies the parent; unlike SetEditText, it does not call Backend().TextChanged.
    edit->text = cp932;
    edit->control.selStart = std::min<DWORD>(selStart, static_cast<DWORD>(cp932.size()));
    edit->control.selEnd = std::min<DWORD>(selEnd, static_cast<DWORD>(cp932.size()));
    NotifyEditChanged(edit);
}

void ClickButton(HWND button) {
    // Disabled or destroyed buttons ignore clicks.
    if (!IsWindow(button) || !IsWindowEnabled(button)) return;
    auto& check = button->control.check;
    switch (button->style & BS_TYPEMASK) {
        // An auto check box toggles between 0 and 1, and an auto three-state box cycles 0, 1, 2,
        // 0.
        case BS_AUTOCHECKBOX: check = check ? 0 : 1; break;
        case BS_AUTO3STATE: check = (check + 1) % 3; break;
        case BS_AUTORADIOBUTTON:
            // Every auto radio button under the same parent is unchecked, not only one group, and
            // then this one is checked.
            if (IsWindow(button->parent))
                for (HWND sibling : button->parent->children)
                    if (KindOf(sibling) == ControlKind::Button &&
                        (sibling->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                        sibling->control.check = 0;
            check = 1;
            break;
        // Other styles keep their state but still notify BN_CLICKED.
        default: break;
    }
    Backend().ControlChanged(button);
    NotifyParent(button, BN_CLICKED);
}

void SelectItem(HWND list, int index) {
    if (!IsWindow(list)) return;
    // Tabs and multi-select lists have their own selection paths.
    if (KindOf(list) == ControlKind::Tab) return SelectTab(list, index);
    if (IsMultiSelectList(list)) return ClickListRow(list, index, false, false);
    auto& c = list->control;
    bool combo = IsCombo(list);
    // An out-of-range index clears the selection.
    c.curSel = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
    if (combo) list->text = c.curSel >= 0 ? c.items[c.curSel] : "";
    Backend().ControlChanged(list);
    // A combo always reports CBN_SELCHANGE; a list box reports LBN_SELCHANGE only with LBS_NOTIFY.
    if (combo)
        NotifyParent(list, CBN_SELCHANGE);
    else if (list->style & LBS_NOTIFY)
        NotifyParent(list, LBN_SELCHANGE);
}

void ScrollBy(HWND bar, int code, int pos) {
    // Trackbars are handed off before the window check.
    if (KindOf(bar) == ControlKind::Trackbar) return MoveTrackbar(bar, code, pos);
    if (!IsWindow(bar) || !IsWindow(bar->parent)) return;
    // During tracking, the thumb position is kept in the bar's nTrackPos.
    if (code == SB_THUMBTRACK) bar->bars[SB_CTL].nTrackPos = pos;
    UINT msg = (bar->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // SBS_VERT picks WM_VSCROLL over WM_HSCROLL. The code goes in the low word and pos in the high
    // word, cut to 16 bits, with the bar in lParam.
    SendMessage(bar->parent, msg, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(bar));
}

}  // namespace platform
