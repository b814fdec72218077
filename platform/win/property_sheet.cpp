/*
 * Builds modeless property sheets out of dialog pages. PropertySheetA sizes a frame from the
 * largest page template, adds a tab control with one tab per page and OK, Cancel and Apply
 * buttons, records a Sheet keyed by the frame window and shows the start page. Page dialogs are
 * created on first show from each page's own template copy and placed at pageRect.
 * PropertySheetProc sends tab changes, PSM_ messages, keys and button commands to helpers that
 * send PSN_ notices to the pages, track changed pages for Apply, and close by hiding. Helpers hold
 * the Sheet through a shared_ptr, so it stays alive while page procedures run even if WM_DESTROY
 * erases the record.
 */
#include "platform/win/property_sheet.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/window_backend.h"

// The page description with its own copy of the template, so the caller's template need not
// outlive the page.
struct PropSheetPageTag {
    PROPSHEETPAGEA page;
    platform::DialogTemplate copy;
};

namespace platform {
namespace {

// Pixel layout of the frame.
constexpr int kMargin = 7;
// Height of the tab strip above the page area.
constexpr int kTabHeader = 21;
// Gap between the tab control's edge and the page area on the sides and bottom.
constexpr int kTabInset = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
// Child id of the tab control inside the frame.
constexpr int kTabId = 0x3020;

struct Sheet {
    std::vector<HPROPSHEETPAGE> pages;
    std::vector<HWND> windows;
    // Drives the Apply button: it is enabled while any entry is true.
    std::vector<bool> changed;  // pages that reported a change since the last apply
    // The tab control, in the same order as pages.
    HWND tab = nullptr;
    // -1 until the first page is shown.
    int current = -1;
    // Set by CloseSheet; after it every helper and PSM_ query returns early.
    bool closed = false;
    // Frame client coordinates of the page area inside the tab control.
    RECT pageRect;
};

std::mutex g_mutex;
std::map<HWND, std::shared_ptr<Sheet>> g_sheets;

std::shared_ptr<Sheet> SheetOf(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_sheets.find(hwnd);
    return it == g_sheets.end() ? nullptr : it->second;
}

const DialogTemplate* TemplateOf(HPROPSHEETPAGE page) {
    // Only pages from CreatePropertySheetPageA reach a sheet, and it always sets PSP_DLGINDIRECT,
    // so the copy is found for them.
    if (page->page.dwFlags & PSP_DLGINDIRECT) return &page->copy;
    return nullptr;
}

// The page area a template asks for, rounded to the nearest pixel as the
// sheet lays out its pages.
SIZE PagePixels(const DialogTemplate& t) {
    const SIZE base = DialogBaseUnits();
    // Dialog units to pixels, rounded half up: cx 201 with base.cx 7 is (1407 + 2) / 4 = 352, and
    // cy 100 with base.cy 15 is (1500 + 4) / 8 = 188.
    return SIZE{(t.cx * base.cx + 2) / 4, (t.cy * base.cy + 4) / 8};
}

HWND MakePage(HWND sheet, Sheet& s, int index) {
    HPROPSHEETPAGE page = s.pages[index];
    DialogTemplate t = page->copy;
    // The template is made a child dialog: popup, caption and frame styles go, and it starts
    // hidden until ShowPage shows it.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE)) | WS_CHILD;
    t.x = t.y = 0;
    // The page's PROPSHEETPAGEA is passed as the dialog's creation parameter.
    HWND w = CreateDialogIndirectParamA(page->page.hInstance, &t, sheet, page->page.pfnDlgProc,
                                        reinterpret_cast<LPARAM>(&page->page));
    if (w)
        SetWindowPos(w, nullptr, s.pageRect.left, s.pageRect.top, s.pageRect.right - s.pageRect.left,
                     s.pageRect.bottom - s.pageRect.top, SWP_NOZORDER);
    return w;
}

// Sends a sheet notice to a page window; the page's answer.
LRESULT Notify(HWND sheet, HWND page, UINT code, LPARAM lParam) {
    // A page window already gone answers 0, which callers read as consent.
    if (!IsWindow(page)) return 0;
    PSHNOTIFY n;
    n.hdr.hwndFrom = sheet;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    return SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

HWND CurrentPage(const Sheet& s) {
    return s.current >= 0 && s.current < static_cast<int>(s.windows.size()) ? s.windows[s.current] : nullptr;
}

// PSN_KILLACTIVE to the current page; false when the page keeps the focus.
bool LeaveCurrent(HWND sheet, const Sheet& s) {
    HWND page = CurrentPage(s);
    // A nonzero answer to PSN_KILLACTIVE refuses; no current page always lets go.
    return !IsWindow(page) || Notify(sheet, page, PSN_KILLACTIVE, 0) == 0;
}

// Shows page index, creating it when it is first shown, and tells it with
// PSN_SETACTIVE. The page left has been asked already.
bool ShowPage(HWND sheet, int index) {
    auto s = SheetOf(sheet);
    if (!s || s->closed || index < 0 || index >= static_cast<int>(s->pages.size())) return false;
    // A page dialog that cannot be created fails the call and leaves the current page as it was.
    if (!IsWindow(s->windows[index])) {
        HWND w = MakePage(sheet, *s, index);
        if (!w) return false;
        s->windows[index] = w;
    }
    bool switched = s->current != index;
    if (s->current >= 0 && switched && IsWindow(s->windows[s->current]))
        ShowWindow(s->windows[s->current], SW_HIDE);
    s->current = index;
    ShowWindow(s->windows[index], SW_SHOW);
    // The tab is set only when it differs; TCM_SETCURSEL sends no TCN notices, so this does not
    // come back here.
    if (static_cast<int>(SendMessage(s->tab, TCM_GETCURSEL, 0, 0)) != index)
        SendMessage(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // PSN_SETACTIVE only on a real switch; showing the current page again notifies nothing.
    if (switched) Notify(sheet, s->windows[index], PSN_SETACTIVE, 0);
    return true;
}

// A page chosen by the program: the current page is asked to let go first.
bool SelectPage(HWND sheet, int index) {
    auto s = SheetOf(sheet);
    if (!s || s->closed || index < 0 || index >= static_cast<int>(s->pages.size())) return false;
    // Asking for the page already shown skips PSN_KILLACTIVE.
    if (index != s->current && !LeaveCurrent(sheet, *s)) return false;
    return ShowPage(sheet, index);
}

void UpdateApplyButton(HWND sheet, const Sheet& s) {
    bool any = std::find(s.changed.begin(), s.changed.end(), true) != s.changed.end();
    HWND button = GetDlgItem(sheet, ID_APPLY_NOW);
    if (IsWindow(button)) EnableWindow(button, any ? TRUE : FALSE);
}

void MarkChanged(HWND sheet, HWND page, bool changed) {
    auto s = SheetOf(sheet);
    if (!s || s->closed) return;
    for (std::size_t i = 0; i < s->windows.size(); ++i)
        if (s->windows[i] == page && page) s->changed[i] = changed;
    UpdateApplyButton(sheet, *s);
}

void CloseSheet(HWND sheet) {
    auto s = SheetOf(sheet);
    if (!s || s->closed) return;
    // The sheet is only hidden; the window lives until the program destroys it.
    s->closed = true;
    ShowWindow(sheet, SW_HIDE);
    // The program learns of it at the next message it takes.
    PostMessage(sheet, WM_NULL, 0, 0);
}

// OK (ok true) or apply: the current page lets go, then every created page
// applies in page order. False when a page kept the sheet open.
bool ApplyPages(HWND sheet, bool ok) {
    auto s = SheetOf(sheet);
    if (!s || s->closed || !LeaveCurrent(sheet, *s)) return false;
    for (std::size_t i = 0; i < s->windows.size(); ++i) {
        if (!IsWindow(s->windows[i])) continue;
        // lParam TRUE tells the pages that OK, not Apply, was pressed.
        LRESULT answer = Notify(sheet, s->windows[i], PSN_APPLY, ok ? TRUE : FALSE);
        if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
            // PSNRET_INVALID brings the refusing page forward; PSNRET_INVALID_NOCHANGEPAGE keeps
            // the current page shown.
            if (answer == PSNRET_INVALID && !s->closed) ShowPage(sheet, static_cast<int>(i));
            return false;
        }
        // A page that closed the sheet while applying stops the remaining pages.
        if (s->closed) return false;
    }
    // Change flags are cleared only after every page applied.
    std::fill(s->changed.begin(), s->changed.end(), false);
    UpdateApplyButton(sheet, *s);
    return true;
}

// Cancel, the close box and Escape: every created page resets, then the
// sheet closes.
void CancelSheet(HWND sheet) {
    auto s = SheetOf(sheet);
    if (!s || s->closed) return;
    for (HWND page : s->windows)
        if (IsWindow(page)) Notify(sheet, page, PSN_RESET, 0);
    CloseSheet(sheet);
}

bool SheetKey(HWND sheet, Sheet& s, const MSG& m) {
    // Only key-down messages for the frame or one of its descendants are looked at.
    if (m.message != WM_KEYDOWN || !(m.hwnd == sheet || IsChild(sheet, m.hwnd))) return false;
    auto vk = static_cast<int>(m.wParam);
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int n = static_cast<int>(s.pages.size());
    if (vk == VK_TAB && ctrl && n > 0) {
        // Shift steps back by adding n - 1: with 3 pages, current 0 goes to 2, and current 2
        // without Shift goes to 0. Going through PSM_SETCURSEL lets the current page refuse.
        int next = ((s.current < 0 ? 0 : s.current) + (shift ? n - 1 : 1)) % n;
        SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(next), 0);
        return true;
    }
    if (vk == VK_ESCAPE) {
        CancelSheet(sheet);
        return true;
    }
    if (vk == VK_TAB && s.current >= 0 && IsWindow(s.windows[s.current]))
        return HandleDialogKey(s.windows[s.current], vk);
    return false;
}

}  // namespace

LRESULT PropertySheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case PSM_SETCURSEL:
            // TRUE only if the current page let go and the new page was shown.
            return SelectPage(hwnd, static_cast<int>(wParam)) ? TRUE : FALSE;
        case PSM_CHANGED:
        case PSM_UNCHANGED:
            MarkChanged(hwnd, reinterpret_cast<HWND>(wParam), msg == PSM_CHANGED);
            return 0;
        case PSM_GETCURRENTPAGEHWND: {
            auto s = SheetOf(hwnd);
            if (!s || s->closed || s->current < 0) return 0;
            return reinterpret_cast<LRESULT>(s->windows[s->current]);
        }
        case PSM_GETTABCONTROL: {
            auto s = SheetOf(hwnd);
            return s ? reinterpret_cast<LRESULT>(s->tab) : 0;
        }
        case PSM_SETTITLEA:
            SetWindowTextA(hwnd, reinterpret_cast<const char*>(lParam));
            return 0;
        case PSM_ISDIALOGMESSAGE: {
            auto s = SheetOf(hwnd);
            auto* m = reinterpret_cast<MSG*>(lParam);
            // TRUE when the key was consumed by the sheet, so the caller should not dispatch it.
            return s && m && !s->closed && SheetKey(hwnd, *s, *m) ? TRUE : FALSE;
        }
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            auto s = SheetOf(hwnd);
            if (!hdr || !s || s->closed || hdr->hwndFrom != s->tab) return 0;
            // The page left may refuse the change of tab.
            if (hdr->code == TCN_SELCHANGING) return LeaveCurrent(hwnd, *s) ? FALSE : TRUE;
            if (hdr->code == TCN_SELCHANGE) ShowPage(hwnd, static_cast<int>(SendMessage(s->tab, TCM_GETCURSEL, 0, 0)));
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    // OK closes only when every page applied.
                    if (ApplyPages(hwnd, true)) CloseSheet(hwnd);
                    break;
                case ID_APPLY_NOW:
                    ApplyPages(hwnd, false);
                    break;
                case IDCANCEL:
                    CancelSheet(hwnd);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_CLOSE:
            CancelSheet(hwnd);
            return 0;
        case WM_DESTROY: {
            std::shared_ptr<Sheet> s;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                auto it = g_sheets.find(hwnd);
                if (it != g_sheets.end()) {
                    s = it->second;
                    // The record is erased under the lock and the pages freed after it is
                    // released.
                    g_sheets.erase(it);
                }
            }
            if (s)
                for (HPROPSHEETPAGE p : s->pages) DestroyPropertySheetPage(p);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& c = hwnd->control;
    switch (msg) {
        case TCM_GETITEMCOUNT:
            return static_cast<LRESULT>(c.items.size());
        case TCM_INSERTITEMA: {
            auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            if (!item) return -1;
            // An insert position past the end appends; the index actually used is returned.
            std::size_t at = std::min<std::size_t>(wParam, c.items.size());
            if ((item->mask & TCIF_TEXT) && item->pszText) platform::CheckCp932Text(item->pszText);
            c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(at),
                           (item->mask & TCIF_TEXT) && item->pszText ? std::string(item->pszText) : std::string());
            // The first tab inserted becomes selected.
            if (c.curSel < 0) c.curSel = 0;
            Backend().ControlChanged(hwnd);
            return static_cast<LRESULT>(at);
        }
        case TCM_GETCURSEL:
            return c.curSel;
        case TCM_SETCURSEL: {
            int before = c.curSel;
            auto index = static_cast<int>(wParam);
            // An out-of-range index changes nothing and returns -1; otherwise the previous
            // selection.
            if (index < 0 || index >= static_cast<int>(c.items.size())) return -1;
            c.curSel = index;
            Backend().ControlChanged(hwnd);
            return before;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Selects a tab as a user would, with TCN_SELCHANGING then TCN_SELCHANGE sent to the parent; a
// nonzero answer to the first vetoes the change.
void SelectTab(HWND tab, int index) {
    if (!IsWindow(tab) || index < 0 || index >= static_cast<int>(tab->control.items.size())) return;
    NMHDR hdr;
    hdr.hwndFrom = tab;
    hdr.idFrom = static_cast<std::uintptr_t>(tab->id);
    hdr.code = TCN_SELCHANGING;
    HWND parent = tab->parent;
    if (IsWindow(parent) && SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr))) return;
    // The parent's handler may have destroyed the tab.
    if (!IsWindow(tab)) return;
    tab->control.curSel = index;
    Backend().ControlChanged(tab);
    hdr.code = TCN_SELCHANGE;
    if (IsWindow(parent)) SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

}  // namespace platform

using namespace platform;

HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page) {
    if (!page) return nullptr;
    // Either the template given directly or a dialog resource found by the low 16 bits of
    // pszTemplate.
    const DialogTemplate* t = (page->dwFlags & PSP_DLGINDIRECT)
                                  ? page->pResource
                                  : FindDialogTemplate(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(page->pszTemplate)));
    if (!t) return nullptr;
    auto* h = new PropSheetPageTag{*page, *t};
    // Pointing pResource at the copy makes every page indirect from here on, which TemplateOf
    // relies on.
    h->page.dwFlags |= PSP_DLGINDIRECT;
    h->page.pResource = &h->copy;
    return h;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
    delete page;
    // delete on null does nothing; null reports FALSE.
    return page ? TRUE : FALSE;
}

INT_PTR PropertySheetA(const PROPSHEETHEADERA* header) {
    if (!header) return 0;
    std::vector<HPROPSHEETPAGE> pages;
    // Taking the pages makes this call own them: every failure path below destroys them, and on
    // success WM_DESTROY frees them.
    if (header->phpage) pages.assign(header->phpage, header->phpage + header->nPages);
    // Only modeless sheets with at least one page and no null page are built.
    bool usable = (header->dwFlags & PSH_MODELESS) && !pages.empty() &&
                  std::none_of(pages.begin(), pages.end(), [](HPROPSHEETPAGE p) { return p == nullptr; });
    if (!usable) {
        for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
        return 0;
    }
    RegisterBuiltinControls();
    LONG pageW = 0, pageH = 0;
    for (HPROPSHEETPAGE p : pages) {
        SIZE s = PagePixels(*TemplateOf(p));
        pageW = std::max(pageW, s.cx);
        pageH = std::max(pageH, s.cy);
    }
    // With largest page 350 by 188: tab 358 by 213, client width max(372, 253) = 372 and client
    // height 7 + 213 + 7 + 23 + 7 = 257.
    int tabW = pageW + 2 * kTabInset;
    int tabH = pageH + kTabHeader + kTabInset;
    int clientW = std::max(tabW + 2 * kMargin, 3 * (kButtonWidth + kMargin) + kMargin);
    int clientH = kMargin + tabH + kMargin + kButtonHeight + kMargin;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT frame = FrameInsets(style, false, true);
    int width = clientW + frame.left + frame.right;
    int height = clientH + frame.top + frame.bottom;
    RECT work = WorkArea();
    // Centred in the work area.
    int x = work.left + (work.right - work.left - width) / 2;
    int y = work.top + (work.bottom - work.top - height) / 2;
    HWND sheet = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP, kPropertySheetClass,
                                 header->pszCaption ? header->pszCaption : "", style, x, y, width, height,
                                 header->hwndParent, nullptr, header->hInstance, nullptr);
    if (!sheet) {
        for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
        return 0;
    }
    auto s = std::make_shared<Sheet>();
    s->pages = pages;
    s->windows.assign(pages.size(), nullptr);
    s->changed.assign(pages.size(), false);
    s->pageRect = RECT{kMargin + kTabInset, kMargin + kTabHeader, kMargin + kTabInset + pageW,
                       kMargin + kTabHeader + pageH};
    s->tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kMargin, kMargin, tabW, tabH,
                             sheet, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kTabId)), header->hInstance,
                             nullptr);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Registered before any page is shown, since ShowPage and the other helpers find the sheet
        // through SheetOf.
        g_sheets[sheet] = s;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::string label = Utf8ToCp932(TemplateOf(pages[i])->caption);
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = label.data();
        SendMessage(s->tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    int buttonY = kMargin + tabH + kMargin;
    struct Button {
        int id;
        const char* text;
        int x;
    } buttons[] = {{IDOK, "OK", clientW - 3 * (kButtonWidth + kMargin)},
                   {IDCANCEL, "キャンセル", clientW - 2 * (kButtonWidth + kMargin)},
                   {ID_APPLY_NOW, "適用", clientW - kButtonWidth - kMargin}};
    for (const auto& b : buttons) {
        std::string text = Utf8ToCp932(b.text);
        DWORD state = b.id == ID_APPLY_NOW ? WS_DISABLED : 0;  // until a page reports a change
        CreateWindowExA(0, "BUTTON", text.c_str(),
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | state | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), b.x,
                        buttonY, kButtonWidth, kButtonHeight, sheet,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(b.id)), header->hInstance, nullptr);
    }
    // A start page out of range falls back to the first page.
    UINT start = header->nStartPage < pages.size() ? header->nStartPage : 0;
    if (!ShowPage(sheet, static_cast<int>(start))) {
        // Destroying the frame also frees the pages through WM_DESTROY.
        DestroyWindow(sheet);
        return 0;
    }
    if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback) header->pfnCallback(sheet, PSCB_INITIALIZED, 0);
    // The callback may have destroyed the sheet, so it is checked before showing and before
    // returning its handle.
    if (IsWindow(sheet)) ShowWindow(sheet, SW_SHOW);
    return IsWindow(sheet) ? reinterpret_cast<INT_PTR>(sheet) : 0;
}
