/*
 * Implements the up-down and trackbar controls on the window state. Each keeps its range and
 * position in the window's SB_CTL scroll info, and a trackbar also keeps its page size there.
 * Messages set or read these fields, and every position change goes through SetPos, which clamps
 * it and tells the back end. SpinUpDown and MoveTrackbar play the user's actions: they move the
 * position, then notify the parent with scroll messages, checking after each send that the windows
 * still exist.
 */
#include "platform/win/common_controls.h"

#include <algorithm>

#include "platform/win/builtin_controls.h"
#include "platform/win/window_backend.h"

namespace platform {
namespace {

SCROLLINFO& Range(HWND hwnd) { return hwnd->bars[SB_CTL]; }

int Clamped(HWND hwnd, int pos) {
    const SCROLLINFO& r = Range(hwnd);
    // The bounds are sorted so a reversed range still clamps: with nMin 100 and nMax 0, a position
    // of 150 becomes 100.
    int lo = std::min(r.nMin, r.nMax), hi = std::max(r.nMin, r.nMax);
    return std::clamp(pos, lo, hi);
}

void SetPos(HWND hwnd, int pos) {
    Range(hwnd).nPos = Clamped(hwnd, pos);
    Backend().ControlChanged(hwnd);
}

// The edit created just before the up-down, as its buddy; with an
// alignment the pair takes the buddy's place: the up-down inside one edge,
// as high as the buddy, the buddy narrowed by the up-down's width.
void AttachAutoBuddy(HWND updown) {
    HWND parent = updown->parent;
    if (!(updown->style & UDS_AUTOBUDDY) || !IsWindow(parent)) return;
    const auto& siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), updown);
    // At the front there is no earlier sibling to use as the buddy, and at the end the up-down is
    // not among its parent's children.
    if (self == siblings.begin() || self == siblings.end()) return;
    HWND buddy = *(self - 1);
    if (KindOf(buddy) != ControlKind::Edit || !(updown->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    RECT b = buddy->rect;
    // The up-down is capped at half the buddy's width. For example, an up-down 30 wide beside a
    // buddy from 100 to 140 gets width 20; with right alignment the buddy ends at 120 and the
    // up-down sits at x 120.
    const int width = std::min(static_cast<int>(updown->rect.right - updown->rect.left),
                               static_cast<int>(b.right - b.left) / 2);
    int x = 0;
    if (updown->style & UDS_ALIGNLEFT) {
        x = b.left;
        b.left += width;
    } else {
        b.right -= width;
        x = b.right;
    }
    SetWindowPos(buddy, nullptr, b.left, b.top, b.right - b.left, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(updown, nullptr, x, b.top, width, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    SCROLLINFO& r = Range(hwnd);
    switch (msg) {
        case WM_CREATE:
            r.nMin = 0;
            r.nMax = 100;
            r.nPos = 0;
            AttachAutoBuddy(hwnd);
            return 0;
        case UDM_SETRANGE32:
            r.nMin = static_cast<int>(w);
            r.nMax = static_cast<int>(l);
            // The old position is clamped again so it stays inside the new range.
            SetPos(hwnd, r.nPos);
            return 0;
        case UDM_GETRANGE32:
            // Either pointer may be zero, and only the non-zero ones are written.
            if (w) *reinterpret_cast<int*>(w) = r.nMin;
            if (l) *reinterpret_cast<int*>(l) = r.nMax;
            return 0;
        case UDM_SETPOS32: {
            int old = r.nPos;
            SetPos(hwnd, static_cast<int>(l));
            // Returns the position from before the move, not the clamped new one.
            return old;
        }
        case UDM_GETPOS32:
            return r.nPos;
        default:
            return DefWindowProc(hwnd, msg, w, l);
    }
}

LRESULT TrackbarProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    SCROLLINFO& r = Range(hwnd);
    auto& c = hwnd->control;
    switch (msg) {
        case WM_CREATE:
            r.nMin = 0;
            r.nMax = 100;
            r.nPos = 0;
            r.nPage = 20;
            c.lineSize = 1;
            return 0;
        case TBM_GETPOS:
            return r.nPos;
        case TBM_GETRANGEMIN:
            return r.nMin;
        case TBM_GETRANGEMAX:
            return r.nMax;
        case TBM_SETPOS:
            SetPos(hwnd, static_cast<int>(l));
            return 0;
        case TBM_SETRANGE:
            // Both bounds come from unsigned 16-bit halves, so they cannot be negative: l =
            // 0x00C8000A gives a minimum of 10 and a maximum of 200.
            r.nMin = LOWORD(static_cast<DWORD>(l));
            r.nMax = HIWORD(static_cast<DWORD>(l));
            SetPos(hwnd, r.nPos);
            return 0;
        case TBM_SETPAGESIZE: {
            int old = static_cast<int>(r.nPage);
            r.nPage = static_cast<UINT>(l);
            return old;
        }
        case TBM_GETPAGESIZE:
            return static_cast<LRESULT>(r.nPage);
        case TBM_SETLINESIZE: {
            int old = c.lineSize;
            c.lineSize = static_cast<int>(l);
            return old;
        }
        case TBM_GETLINESIZE:
            return c.lineSize;
        default:
            return DefWindowProc(hwnd, msg, w, l);
    }
}

void SpinUpDown(HWND updown, bool up) {
    if (!IsWindow(updown) || !IsWindowEnabled(updown)) return;
    NMUPDOWN nm;
    nm.hdr.hwndFrom = updown;
    nm.hdr.idFrom = static_cast<std::uintptr_t>(updown->id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = Range(updown).nPos;
    nm.iDelta = up ? 1 : -1;
    HWND parent = updown->parent;
    // The notice is passed by address, so the parent may also change iPos or iDelta, and the step
    // then uses its values.
    if (IsWindow(parent) && SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(updown->id),
                                        reinterpret_cast<LPARAM>(&nm)) != 0)
        return;
    // The parent's handling may have destroyed the up-down.
    if (!IsWindow(updown)) return;
    // At either end of the range the clamp keeps the position where it is, but the scroll messages
    // are still sent.
    SetPos(updown, nm.iPos + nm.iDelta);
    if (!IsWindow(parent)) return;
    UINT scroll = (updown->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    int pos = Range(updown).nPos;
    // Only the low 16 bits of the position fit in the high word: a position of -1 arrives as
    // 0xFFFF.
    SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(updown));
    if (IsWindow(updown) && IsWindow(parent))
        SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(updown));
}

void MoveTrackbar(HWND trackbar, int code, int pos) {
    if (!IsWindow(trackbar) || !IsWindowEnabled(trackbar)) return;
    const SCROLLINFO& r = Range(trackbar);
    int now = r.nPos;
    int page = static_cast<int>(r.nPage), line = trackbar->control.lineSize;
    switch (code) {
        case TB_LINEUP: now -= line; break;
        case TB_LINEDOWN: now += line; break;
        case TB_PAGEUP: now -= page; break;
        case TB_PAGEDOWN: now += page; break;
        case TB_THUMBPOSITION:
        case TB_THUMBTRACK: now = pos; break;
        case TB_TOP: now = r.nMin; break;
        case TB_BOTTOM: now = r.nMax; break;
        default: break;
    }
    // An unknown code leaves the position unchanged, but it is still clamped and still reported.
    // For example, with range 0..100, page 20 and position 90, TB_PAGEDOWN gives 110, which is
    // clamped to 100.
    SetPos(trackbar, now);
    HWND parent = trackbar->parent;
    if (!IsWindow(parent)) return;
    UINT scroll = (trackbar->style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // r refers to the window's state, so this reads the position after clamping.
    WORD high = code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? static_cast<WORD>(r.nPos) : 0;
    SendMessage(parent, scroll, MAKEWPARAM(static_cast<WORD>(code), high), reinterpret_cast<LPARAM>(trackbar));
    // TB_ENDTRACK is not sent a second time when it was the code itself.
    if (code != TB_ENDTRACK && IsWindow(trackbar) && IsWindow(parent))
        SendMessage(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
}

}  // namespace platform
