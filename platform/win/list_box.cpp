/*
 * Adds multi-selection, keyboard, clicks, row geometry and deferred redraw to a list box whose
 * items live in the shared control record. The selection flags sit in control.selected, one char
 * per item. FitFlags resizes them to the item count before use. Caret and anchor mark the focused
 * row and the fixed end of a Shift range. Keys and clicks on a multi-select list go through
 * MoveMulti. EnsureVisible then scrolls, ListChanged shows or defers the change, and LBN_SELCHANGE
 * reaches the parent only with LBS_NOTIFY.
 */
#include "platform/win/list_box.h"

#include <algorithm>

#include "platform/input/keyboard_state.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/window_backend.h"

namespace platform {
namespace {

int Count(HWND list) { return static_cast<int>(list->control.items.size()); }
bool Valid(HWND list, int row) { return row >= 0 && row < Count(list); }
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// New rows come in unselected; flags past the item count are dropped.
void FitFlags(HWND list) { list->control.selected.resize(list->control.items.size(), 0); }

int VisibleRows(HWND list) {
    RECT r;
    GetClientRect(list, &r);
    // Example: a 100-pixel client area with 16-pixel rows shows 6 full rows. A zero height still
    // gives at least 1 row.
    return std::max(1, static_cast<int>(r.bottom - r.top) / std::max(1, ListItemHeight(list)));
}

void EnsureVisible(HWND list, int row) {
    auto& c = list->control;
    if (!Valid(list, row)) return;
    int rows = VisibleRows(list);
    // Scrolls only as far as needed: row 12 with top 0 and 6 rows moves the top to 7, making row
    // 12 the last visible row.
    if (row < c.topIndex)
        c.topIndex = row;
    else if (row >= c.topIndex + rows)
        c.topIndex = row - rows + 1;
}

void Notify(HWND list, WORD code) {
    if (list->style & LBS_NOTIFY) NotifyParent(list, code);
}

// Selects exactly the rows from a to b (either order), or adds them.
void SelectRange(HWND list, int a, int b, bool keepOthers) {
    auto& c = list->control;
    FitFlags(list);
    // Without keepOthers the range replaces the selection. Rows outside the list are skipped, so
    // a=-2, b=1 selects rows 0 and 1.
    if (!keepOthers) std::fill(c.selected.begin(), c.selected.end(), 0);
    if (a > b) std::swap(a, b);
    for (int i = std::max(a, 0); i <= b && i < Count(list); ++i) c.selected[static_cast<std::size_t>(i)] = 1;
}

// Moves the caret of a multi-select list to row the way the keyboard or
// the mouse does; true when the selection changed.
bool MoveMulti(HWND list, int row, bool shift, bool ctrl, bool toggle) {
    auto& c = list->control;
    FitFlags(list);
    // A snapshot, so the result reports a real change of selection rather than a caret move.
    std::vector<char> before = c.selected;
    if (!(list->style & LBS_EXTENDEDSEL)) {
        // LBS_MULTIPLESEL: a click toggles, keys only move the caret.
        if (toggle) c.selected[static_cast<std::size_t>(row)] ^= 1;
        c.caret = c.anchor = row;
    } else if (shift) {
        // An invalid anchor (-1 after ListCleared) makes the target row its own anchor.
        int from = Valid(list, c.anchor) ? c.anchor : row;
        SelectRange(list, from, row, ctrl);
        c.anchor = from;
        c.caret = row;
    } else if (ctrl) {
        // Ctrl with an arrow key (toggle false) moves only the caret and leaves the selection and
        // the anchor alone.
        if (toggle) c.selected[static_cast<std::size_t>(row)] ^= 1;
        c.caret = row;
        if (toggle) c.anchor = row;
    } else {
        SelectRange(list, row, row, false);
        c.caret = c.anchor = row;
    }
    return before != c.selected;
}

LRESULT OnKey(HWND list, int vk) {
    auto& c = list->control;
    int n = Count(list);
    if (n == 0) return 0;
    bool multi = IsMultiSelectList(list);
    // A from of -1 means there is no current row; every moving key then lands on row 0.
    int from = multi ? c.caret : c.curSel;
    int rows = VisibleRows(list);
    int to;
    switch (vk) {
        case VK_UP: to = from < 0 ? 0 : from - 1; break;
        case VK_DOWN: to = from < 0 ? 0 : from + 1; break;
        // Page keys move by one less than a page. With 6 rows, Page Down from row 2 reaches row 7,
        // clamped to the last row.
        case VK_PRIOR: to = from < 0 ? 0 : from - (rows - 1); break;
        case VK_NEXT: to = from < 0 ? 0 : from + (rows - 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_SPACE:
            if (!multi || !Valid(list, from)) return 0;
            to = from;
            break;
        default: return 0;
    }
    to = std::clamp(to, 0, n - 1);
    bool changed;
    if (multi) {
        bool space = vk == VK_SPACE;
        // Space toggles the caret row without the Shift range; arrows take Shift and Ctrl from the
        // live key state.
        changed = MoveMulti(list, to, !space && Held(VK_SHIFT), Held(VK_CONTROL), space);
    } else {
        changed = c.curSel != to;
        c.curSel = to;
    }
    EnsureVisible(list, to);
    ListChanged(list);
    if (changed) Notify(list, LBN_SELCHANGE);
    return 0;
}

}  // namespace

bool IsMultiSelectList(HWND list) {
    return IsWindow(list) && KindOf(list) == ControlKind::ListBox &&
           (list->style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
}

int ListItemHeight(HWND list) {
    if (!IsWindow(list)) return 1;
    if (list->control.itemHeight > 0) return list->control.itemHeight;
    return std::max(1, Backend().ListRowHeight(list));
}

void ListChanged(HWND list) {
    if (!list->control.redraw) {
        list->control.changePending = true;
        return;
    }
    list->control.changePending = false;
    Backend().ControlChanged(list);
}

void ListRowInserted(HWND list, int at) {
    auto& s = list->control.selected;
    FitFlags(list);
    if (at >= 0 && at < static_cast<int>(s.size())) {
        s.insert(s.begin() + at, 0);
        // The unselected flag goes in at the new row and later flags shift down one row; pop_back
        // keeps the count at the size FitFlags set.
        s.pop_back();
    }
    // A caret or anchor at or after the new row follows its row down by one.
    if (list->control.caret >= at) ++list->control.caret;
    if (list->control.anchor >= at) ++list->control.anchor;
}

void ListRowDeleted(HWND list, int at) {
    auto& c = list->control;
    if (at >= 0 && at < static_cast<int>(c.selected.size())) c.selected.erase(c.selected.begin() + at);
    FitFlags(list);
    for (int* row : {&c.caret, &c.anchor}) {
        // Rows after the deleted one move up. A caret or anchor on the deleted row keeps its
        // index, becomes the new last row, or becomes -1 when the list is empty.
        if (*row > at)
            --*row;
        else if (*row == at)
            *row = std::min(at, Count(list) - 1);
    }
}

void ListCleared(HWND list) {
    auto& c = list->control;
    c.selected.clear();
    c.caret = c.anchor = -1;
}

LRESULT ListBoxMessage(HWND list, UINT msg, WPARAM w, LPARAM l, bool* handled) {
    auto& c = list->control;
    *handled = true;
    bool multi = IsMultiSelectList(list);
    int row = static_cast<int>(w);
    switch (msg) {
        case LB_SETSEL: {
            int at = static_cast<int>(l);
            // An l of -1 applies to every row; any other row outside the list fails.
            if (!multi || (at != -1 && !Valid(list, at))) return LB_ERR;
            FitFlags(list);
            if (at == -1)
                std::fill(c.selected.begin(), c.selected.end(), w ? 1 : 0);
            else
                c.selected[static_cast<std::size_t>(at)] = w ? 1 : 0;
            ListChanged(list);
            return 0;
        }
        case LB_GETSEL:
            if (!Valid(list, row)) return LB_ERR;
            if (!multi) return row == c.curSel ? 1 : 0;
            FitFlags(list);
            return c.selected[static_cast<std::size_t>(row)] ? 1 : 0;
        case LB_GETSELCOUNT:
            if (!multi) return LB_ERR;
            FitFlags(list);
            return std::count(c.selected.begin(), c.selected.end(), 1);
        case LB_GETSELITEMS: {
            // Up to w selected rows, in order, into the int array at l.
            if (!multi) return LB_ERR;
            FitFlags(list);
            auto* out = reinterpret_cast<int*>(l);
            int n = 0;
            for (int i = 0; i < Count(list) && n < static_cast<int>(w); ++i)
                if (c.selected[static_cast<std::size_t>(i)]) {
                    // With a null array only the count is returned, still capped at w.
                    if (out) out[n] = i;
                    ++n;
                }
            return n;
        }
        case LB_SETCURSEL:
        case LB_GETCURSEL:
            // Breaking out leaves *handled false, so the shared item code answers for a
            // single-select list.
            if (!multi) break;
            // A list with several selected rows has no single selection.
            return msg == LB_SETCURSEL ? LB_ERR : c.caret;
        case LB_SETCARETINDEX:
            if (!Valid(list, row)) return LB_ERR;
            // A single-select list only moves its focus rectangle.
            if (!multi) return 0;
            c.caret = row;
            // A nonzero l sets the caret without scrolling.
            if (!l) EnsureVisible(list, row);
            ListChanged(list);
            return 0;
        case LB_GETCARETINDEX:
            return multi ? c.caret : c.curSel;
        case LB_SETANCHORINDEX:
            if (!Valid(list, row)) return LB_ERR;
            c.anchor = row;
            return 0;
        case LB_GETANCHORINDEX:
            return c.anchor;
        case LB_SETITEMHEIGHT:
            if (static_cast<int>(l) <= 0 || static_cast<int>(l) > 255) return LB_ERR;
            c.itemHeight = static_cast<int>(l);
            ListChanged(list);
            return 0;
        case LB_GETITEMHEIGHT:
            return ListItemHeight(list);
        case LB_ITEMFROMPOINT: {
            auto x = static_cast<short>(LOWORD(l)), y = static_cast<short>(HIWORD(l));
            RECT r;
            GetClientRect(list, &r);
            bool outside = x < r.left || x >= r.right || y < r.top || y >= r.bottom;
            // The row index is y divided by the row height, plus the top row: y=40 with 16-pixel
            // rows and topIndex 3 gives row 5. The low word holds the clamped row. The high word
            // is 1 when the point lies outside the client area or past the rows.
            int at = c.topIndex + (y >= 0 ? y / ListItemHeight(list) : -1);
            if (at < 0 || at >= Count(list)) outside = true;
            at = std::clamp(at, 0, std::max(Count(list) - 1, 0));
            return MAKELONG(static_cast<WORD>(at), outside ? 1 : 0);
        }
        case WM_SETREDRAW:
            c.redraw = w != 0;
            // Turning redraw back on flushes a change held while it was off.
            if (c.redraw && c.changePending) ListChanged(list);
            return 0;
        case WM_KEYDOWN:
            return OnKey(list, static_cast<int>(w));
        case WM_DROPFILES:
            // Files dropped on a list go on to the dialog that holds it.
            if (list->parent) return SendMessage(list->parent, msg, w, l);
            break;
        default:
            break;
    }
    *handled = false;
    return 0;
}

void ClickListRow(HWND list, int row, bool shift, bool ctrl) {
    // A disabled list or an invalid row ignores the click entirely: no focus change and no
    // notification.
    if (!IsWindow(list) || !IsWindowEnabled(list) || !Valid(list, row)) return;
    SetFocus(list);
    auto& c = list->control;
    if (IsMultiSelectList(list)) {
        // A click always passes toggle true, which matters only for Ctrl clicks and for
        // LBS_MULTIPLESEL lists.
        MoveMulti(list, row, shift, ctrl, true);
    } else {
        c.curSel = row;
    }
    EnsureVisible(list, row);
    ListChanged(list);
    // Windows reports every click, even one that changed nothing.
    Notify(list, LBN_SELCHANGE);
}

void DoubleClickListRow(HWND list, int row) {
    ClickListRow(list, row, false, false);
    if (IsWindow(list) && Valid(list, row)) Notify(list, LBN_DBLCLK);
}

}  // namespace platform
