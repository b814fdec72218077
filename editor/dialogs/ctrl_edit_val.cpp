/*
 * Binds an edit box, and optionally a spin button, to a numeric field. Attach subclasses the edit,
 * storing its object pointer in a window property, so EditValProc can drop unwanted keys and turn
 * full-width IME digits into ASCII keystrokes. Parse cleans the text, holds integers to their
 * type's range and keeps partial input such as "-" in pending; Format writes a value back unless
 * the user is mid-edit, and SetValue forces the rewrite. The change, commit and spin handlers
 * combine the two under a busy flag, and CtrlToData also clamps to the control's own minimum and
 * maximum.
 */
#include "editor/dialogs/ctrl_edit_val.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "editor/dialogs/text_utils.h"
#include "engine/core/sjis_text.h"
#include "engine/window/dialog.h"
#include "platform/win/common_controls.h"
#include "platform/win/ime.h"

namespace {

// Property under which the edit window holds its cCtrlEditVal pointer, read back by EditValProc
// and the destructor.
constexpr const char* kEditValProp = "CTRL_EDITVAL_CLASS";
constexpr int kTextBuffer = 1024;

// Full-width characters of code page 932 that stand for '1'..'9', '0', '-'
// and '.'.
struct FullWidth {
    unsigned char lead, trail;
    char ascii;
};
// Searched pair by pair in WM_IME_COMPOSITION; a match is sent on as its ASCII WM_CHAR.
constexpr FullWidth kFullWidth[] = {
    {0x82, 0x50, '1'}, {0x82, 0x51, '2'}, {0x82, 0x52, '3'}, {0x82, 0x53, '4'}, {0x82, 0x54, '5'}, {0x82, 0x55, '6'},
    {0x82, 0x56, '7'}, {0x82, 0x57, '8'}, {0x82, 0x58, '9'}, {0x82, 0x4F, '0'}, {0x81, 0x7C, '-'}, {0x81, 0x44, '.'},
};

// The limits typed integers are held to, by type code.
void TypeLimits(int code, long long& lo, long long& hi) {
    // Codes 0 to 5 are the signed and unsigned 8-, 16- and 32-bit ranges; any other code sets both
    // limits to -1.
    switch (code) {
        case 0: lo = -128; hi = 127; return;
        case 1: lo = 0; hi = 255; return;
        case 2: lo = -32768; hi = 32767; return;
        case 3: lo = 0; hi = 65535; return;
        case 4: lo = std::numeric_limits<int>::min(); hi = std::numeric_limits<int>::max(); return;
        case 5: lo = 0; hi = std::numeric_limits<unsigned int>::max(); return;
        default: lo = -1; hi = -1; return;
    }
}

// Keeps a leading '-', every '.' and digit; drops double-byte characters
// whole and everything else.
std::string Clean(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (IsDBCSChar(text.c_str() + i)) {
            i += 2;
            continue;
        }
        char c = text[i++];
        // A '-' survives only as the first kept character: "-1a2.3-" becomes "-12.3".
        if ((c == '-' && out.empty()) || c == '.' || (c >= '0' && c <= '9')) out.push_back(c);
    }
    return out;
}

// An optional '-' and the digits after it; saturates far beyond any type.
long long LeadingInteger(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (v < 1000000000000000000LL) v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

// An optional '-', digits, '.', digits; stops at a second '.'.
double LeadingDecimal(const std::string& s) {
    std::string part;
    bool point = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '.') {
            // "1.2.3" is read as 1.2; strtod then takes the optional sign and digits.
            if (point) break;
            point = true;
        }
        part.push_back(s[i]);
    }
    return std::strtod(part.c_str(), nullptr);
}

// Rounds through printf text so the result carries exactly `decimals` places: 0.126 at 2 gives
// 0.13.
double RoundTo(double v, int decimals) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return std::strtod(buffer, nullptr);
}

}  // namespace

// Prints the step with 10 places, strips trailing zeros, then subtracts the integer digits and the
// point; a negative remainder counts as 0 places.
int CountDecimals(double step) {
    char buffer[512];
    int len = std::snprintf(buffer, sizeof buffer, "%.10f", step);
    if (len < 0 || len >= static_cast<int>(sizeof buffer)) return 0;
    int zeros = 0;
    while (zeros < 10 && zeros < len && buffer[len - 1 - zeros] == '0') ++zeros;
    int whole = DigitCount(static_cast<int>(step));
    int n = len - zeros - (whole + 1);
    return n < 0 ? 0 : n;
}

template <class T>
cCtrlEditVal<T>::~cCtrlEditVal() {
    // The edit may outlive the object only in a test; give it back its own
    // procedure.
    if (savedProc && IsWindow(hWnd) && GetPropA(hWnd, kEditValProp) == this) {
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedProc));
        RemovePropA(hWnd, kEditValProp);
    }
}

template <class T>
void cCtrlEditVal<T>::SetParam(Param& p, WORD item, T* v, T lo, T hi, WORD spinItem, T stepSize) {
    p.id = item;
    p.value = v;
    p.minimum = lo;
    p.maximum = hi;
    p.spinId = spinItem;
    p.step = stepSize;
}

template <class T>
void cCtrlEditVal<T>::Attach(cDialog* owner, const Param& p) {
    editKind = 1;
    // The saved procedure of a destroyed window must not be restored or called, so it is forgotten
    // before the new window is bound.
    if (hWnd && !IsWindow(hWnd)) savedProc = nullptr;  // the old window is gone
    Init(owner, p.id);
    // ES_NUMBER would block '-' and '.'; EditValProc does the key filtering instead.
    RemoveStyle(ES_NUMBER);
    value = p.value;
    minimum = p.minimum;
    maximum = p.maximum;
    step = p.step;
    decimals = CountDecimals(static_cast<double>(step));
    if (p.spinId != 0) {
        spin.Init(owner, p.spinId);
        spin.value = value;
        spin.edit = hWnd;
        spin.step = static_cast<double>(step);
        spin.minimum = static_cast<double>(minimum);
        spin.maximum = static_cast<double>(maximum);
        // UDM_SETRANGE32 takes ints, so the limits are cut to whole numbers for the spin itself.
        SendMessage(spin.hWnd, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<int>(minimum)),
                    static_cast<LPARAM>(static_cast<int>(maximum)));
        // Without UDS_SETBUDDYINT the spin does not overwrite the edit with its own integer;
        // OnNotify sets the text using the step.
        spin.RemoveStyle(UDS_SETBUDDYINT);
    } else {
        // Without a spin these stay empty, so OnNotify, SetRange and Enable skip it.
        spin.hWnd = nullptr;
        spin.id = 0;
    }
    typeCode = GetTypeCode();
    floating = typeCode == 6 || typeCode == 7;
    // Subclasses only once: on a reattach the procedure is already EditValProc, and saving it
    // again would make EditValProc call itself, so only the property is renewed.
    if (hWnd && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) != &EditValProc) {
        SetPropA(hWnd, kEditValProp, this);
        savedProc =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditValProc)));
    } else if (hWnd) {
        SetPropA(hWnd, kEditValProp, this);
    }
    SetValue(value ? *value : T{});
}

template <class T>
T cCtrlEditVal<T>::Parse() {
    char buffer[kTextBuffer];
    buffer[0] = '\0';
    if (hWnd) GetWindowTextA(hWnd, buffer, kTextBuffer);
    std::string text = buffer;
    // Empty text marks the field as being edited and yields EmptyValue, so Format leaves the box
    // alone.
    if (text.empty()) {
        pending.clear();
        editing = 1;
        return EmptyValue();
    }
    std::string cleaned = Clean(text);
    T result{};
    if (!floating) {
        long long v = LeadingInteger(cleaned);
        pending.clear();
        // Keeps text that %lld would lose: "-" stays "-", and "-0" (v = 0, which negating does not
        // change) stays "-0"; "-5" needs no pending text.
        if (cleaned == "-")
            pending = "-";
        else if (!cleaned.empty() && cleaned[0] == '-' && LeadingInteger(cleaned.substr(1)) == v)
            FormatString(pending, "-%lld", v);
        long long lo = 0, hi = 0;
        TypeLimits(typeCode, lo, hi);
        long long held = Clamp(v, lo, hi);
        // An out-of-range number drops pending so the limit is written out instead, e.g. "300" for
        // a char field becomes 127.
        if (held != v) pending.clear();
        result = static_cast<T>(held);
    } else {
        result = static_cast<T>(RoundTo(LeadingDecimal(cleaned), decimals));
        // The cleaned text is kept so partial decimals such as "1." stay as typed.
        pending = cleaned;
    }
    // Text with nothing usable left, such as letters only, is treated as mid-edit.
    if (cleaned.empty()) {
        editing = 1;
        return EmptyValue();
    }
    editing = 0;
    return result;
}

template <class T>
void cCtrlEditVal<T>::Format(T v, int force) {
    T held = Clamp(v, minimum, maximum);
    bool clamped = held != v;
    // While editing is set the text is left exactly as typed.
    if (editing) return;
    std::string text;
    if (!floating) {
        if (!force && !pending.empty())
            text = pending;
        else
            FormatString(text, "%lld", static_cast<long long>(held));
    } else {
        // Decimals are rewritten only when forced or clamped: held 1.5 with 2 places forced
        // becomes "1.50"; otherwise the typed text is kept.
        if (force || clamped)
            FormatString(text, "%.*f", decimals, static_cast<double>(held));
        else if (!pending.empty())
            text = pending;
        else
            return;
    }
    if (hWnd) SetWindowTextA(hWnd, text.c_str());
}

template <class T>
void cCtrlEditVal<T>::SetValue(T v) {
    // Clearing editing first lets the forced Format always write.
    editing = 0;
    Format(v, 1);
}

template <class T>
void cCtrlEditVal<T>::SetRange(T lo, T hi) {
    minimum = lo;
    maximum = hi;
    // The spin gets the same limits so its steps stay in range.
    if (spin.hWnd) {
        spin.minimum = static_cast<double>(lo);
        spin.maximum = static_cast<double>(hi);
        SendMessage(spin.hWnd, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<int>(lo)),
                    static_cast<LPARAM>(static_cast<int>(hi)));
    }
}

template <class T>
void cCtrlEditVal<T>::Enable(int flag) {
    EnableWindow(hWnd, flag ? TRUE : FALSE);
    if (spin.hWnd) EnableWindow(spin.hWnd, flag ? TRUE : FALSE);
}

template <class T>
void cCtrlEditVal<T>::DataToCtrl() {
    SetValue(value ? *value : T{});
}

template <class T>
void cCtrlEditVal<T>::CtrlToData() {
    if (!value || (dialog && dialog->loading)) return;
    *value = Clamp(Parse(), minimum, maximum);
}

template <class T>
void cCtrlEditVal<T>::OnChange() {
    // Rewriting the text in Format raises another change notification; busy stops that re-entry.
    if (busy) return;
    busy = 1;
    DWORD start = 0, end = 0;
    // The caret selection is saved and restored so a rewrite does not move it.
    SendMessage(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    T v = Parse();
    if (!editing) Format(v, 0);
    SendMessage(hWnd, EM_SETSEL, start, static_cast<LPARAM>(end));
    busy = 0;
}

template <class T>
void cCtrlEditVal<T>::OnCommit() {
    if (busy) return;
    busy = 1;
    T v = Parse();
    // On commit the text is rewritten in full, dropping pending forms such as "-"; text still
    // mid-edit is replaced by EmptyValue.
    if (!editing) {
        SetValue(v);
    } else {
        editing = 0;
        pending.clear();
        SetValue(EmptyValue());
    }
    busy = 0;
}

template <class T>
int cCtrlEditVal<T>::OnNotify(WPARAM, LPARAM lParam) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Only UDN_DELTAPOS from this control's own spin is handled; anything else returns 0.
    if (!hdr || hdr->code != UDN_DELTAPOS || !spin.hWnd || static_cast<WORD>(hdr->idFrom) != spin.id) return 0;
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
    T v = Parse();
    editing = 0;
    pending.clear();
    // Worked out wider than T, so that a step past T's own range is held
    // at the limit.
    double next = static_cast<double>(v) + static_cast<double>(nm->iDelta) * static_cast<double>(step);
    // E.g. range 0..10, step 1, value 9 and iDelta 3 give 12, held at 10.
    next = Clamp(next, static_cast<double>(minimum), static_cast<double>(maximum));
    SetValue(static_cast<T>(next));
    // A nonzero answer to UDN_DELTAPOS stops the up-down from moving its own position; the text
    // set above carries the value.
    return 1;
}

template <class T>
LRESULT cCtrlEditVal<T>::EditValProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<cCtrlEditVal<T>*>(GetPropA(hwnd, kEditValProp));
    // Without a bound object or saved procedure the message goes to the default handler.
    if (!self || !self->savedProc) return DefWindowProc(hwnd, msg, wParam, lParam);
    WNDPROC old = self->savedProc;
    switch (msg) {
        case WM_CHAR: {
            // Digits and '-' always pass, '.' only for floating types, plus codes 1 through 39;
            // any other character is swallowed by returning 0.
            bool pass = wParam == '-' || (wParam >= '0' && wParam <= '9') || (wParam == '.' && self->floating) ||
                        wParam == VK_BACK || (wParam >= 1 && wParam <= 39);
            return pass ? CallWindowProc(old, hwnd, msg, wParam, lParam) : 0;
        }
        case WM_IME_COMPOSITION: {
            HIMC imc = ImmGetContext(hwnd);
            // Compositions still in progress go to the saved procedure; only a finished result
            // string is converted here.
            if (!(static_cast<DWORD>(lParam) & GCS_RESULTSTR)) {
                ImmReleaseContext(hwnd, imc);
                return CallWindowProc(old, hwnd, msg, wParam, lParam);
            }
            char buffer[kTextBuffer];
            LONG n = ImmGetCompositionStringA(imc, GCS_RESULTSTR, buffer, kTextBuffer - 1);
            std::string result(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            // Single-byte characters of the result are not inserted; each matched full-width
            // character is sent as WM_CHAR and passes through the filter above.
            for (std::size_t i = 0; i < result.size() && IsWindow(hwnd);) {
                if (!IsDBCSChar(result.c_str() + i)) {
                    ++i;
                    continue;
                }
                auto lead = static_cast<unsigned char>(result[i]), trail = static_cast<unsigned char>(result[i + 1]);
                for (const auto& f : kFullWidth)
                    if (f.lead == lead && f.trail == trail) SendMessage(hwnd, WM_CHAR, static_cast<WPARAM>(f.ascii), 1);
                i += 2;
            }
            ImmReleaseContext(hwnd, imc);
            // Returning 0 keeps the default handling from inserting the composition text a second
            // time.
            return 0;
        }
        case WM_DESTROY:
            // Unhooks on destroy and clears savedProc, so neither the destructor nor a later
            // Attach touches the dead window's procedure.
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
            RemovePropA(hwnd, kEditValProp);
            self->savedProc = nullptr;
            return CallWindowProc(old, hwnd, msg, wParam, lParam);
        default:
            return CallWindowProc(old, hwnd, msg, wParam, lParam);
    }
}

// The only types compiled for cCtrlEditVal; others need a line here.
template class cCtrlEditVal<char>;
template class cCtrlEditVal<unsigned char>;
template class cCtrlEditVal<short>;
template class cCtrlEditVal<int>;
template class cCtrlEditVal<double>;
