/*
 * Builds a modeless property sheet from dialog pages. Create marks each added page modeless and
 * links it to this sheet, then copies and scales each page's dialog template and makes a page from
 * the copy; a page with no template found gets a null handle. All pages are handed to the sheet
 * window, and the callback drops its context-help style once the sheet is initialized. The
 * destructor unregisters the sheet from its window manager.
 */
#include "engine/window/sheet.h"

#include "engine/core/log.h"

double DialogSheetScaleX = 1.0;
double DialogSheetScaleY = 1.0;

namespace {

// The template as the words of a dialog resource: style, extended style,
// item count, x, y, cx, cy, menu, class, then the caption in UTF-16.
std::vector<std::uint16_t> TemplateWords(const platform::DialogTemplate& t) {
    // The style is split low word first. The size fields are truncated to 16 bits.
    std::vector<std::uint16_t> w = {static_cast<std::uint16_t>(t.style & 0xFFFF), static_cast<std::uint16_t>(t.style >> 16),
                                    0, 0, static_cast<std::uint16_t>(t.items.size()),
                                    static_cast<std::uint16_t>(t.x), static_cast<std::uint16_t>(t.y),
                                    static_cast<std::uint16_t>(t.cx), static_cast<std::uint16_t>(t.cy), 0, 0};
    const std::string& s = t.caption;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        // The lead byte sets the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four. The lead byte keeps its low 7-n bits, so C3 A9 decodes as
        // (0x03<<6)|0x29 = 0xE9. Decoding stops at the end of the string if a sequence is cut
        // short.
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (n > 1) cp = c & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        // A code point above 0xFFFF becomes a surrogate pair: U+1F600 gives 0xD83D and then
        // 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            w.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            w.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            w.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    w.push_back(0);
    return w;
}

}  // namespace

cSheet::cSheet(int runMode, cDialog* parent, cWindowGroup* group) : parentDialog(parent), windowManager(group) {
    (void)runMode;
    hParent = parent ? parent->hWnd : nullptr;
}

cSheet::~cSheet() {
    pageHandles.clear();
    templates.clear();
    // An error box appears when there is no window manager or when it does not take the sheet
    // back.
    if (!windowManager || !windowManager->RemoveSheet(this)) ErrBox("ウインドウの破棄に失敗！");
    pages.clear();
    created = 0;
}

int cSheet::Create() {
    mode = 2;
    for (cDialog* page : pages) {
        page->modeless = 1;
        page->sheet = this;
        page->parentObject = parentDialog;
    }
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hParent, GWL_HINSTANCE));
    pageHandles.assign(pages.size(), nullptr);
    templates.clear();
    templates.resize(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const platform::DialogTemplate* found = platform::FindDialogTemplate(pages[i]->id);
        // A page without a template keeps a null handle but is still counted in nPages below.
        if (!found) continue;
        // The copy stays in templates for the sheet's lifetime, because the page refers to it
        // indirectly. Scaling the copy leaves the found template unchanged.
        templates[i] = std::make_unique<platform::DialogTemplate>(*found);
        ScaleTemplate(templates[i].get());
        PROPSHEETPAGEA psp;
        psp.dwSize = 48;
        psp.dwFlags = PSP_DLGINDIRECT;
        psp.hInstance = instance;
        psp.pResource = templates[i].get();
        psp.pfnDlgProc = pages[i]->classProc;
        pageHandles[i] = CreatePropertySheetPageA(&psp);
    }
    PROPSHEETHEADERA psh;
    psh.dwSize = 52;
    psh.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
    psh.hwndParent = hParent;
    psh.hInstance = instance;
    psh.nPages = static_cast<UINT>(pages.size());
    psh.nStartPage = 0;
    psh.phpage = pageHandles.data();
    psh.pfnCallback = &Callback;
    // With PSH_MODELESS, PropertySheetA returns the sheet window handle, or 0 on failure.
    hSheet = reinterpret_cast<HWND>(PropertySheetA(&psh));
    // The sheet window owns the pages now (or destroyed them).
    pageHandles.assign(pages.size(), nullptr);
    if (!hSheet) {
        ErrBox("ウインドウの生成に失敗！");
        // On failure the program's stop flag is set and the parent window is asked to close.
        StopFlag = 1;
        if (hParent) PostMessage(hParent, WM_CLOSE, 0, 0);
        return 0;
    }
    // The pages are reparented in the model to the sheet window, which now holds them.
    for (cDialog* page : pages) page->hParent = hSheet;
    created = 1;
    return 1;
}

int cSheet::Callback(HWND sheet, UINT msg, LPARAM) {
    if (msg == PSCB_INITIALIZED)
        SetWindowLongA(sheet, GWL_EXSTYLE,
                       static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(sheet, GWL_EXSTYLE)) & ~WS_EX_CONTEXTHELP));
    return 0;
}

void cSheet::SetCurPage(int index) { SendMessage(hSheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); }

// The current page is read from the sheet's tab control, which reports -1 when no tab is selected;
// RedrawCurPage checks this range.
int cSheet::GetCurPage() {
    auto tab = reinterpret_cast<HWND>(SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0));
    return static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0));
}

void cSheet::RedrawCurPage() {
    int index = GetCurPage();
    if (index >= 0 && index < static_cast<int>(pages.size())) pages[index]->OnPaint();
}

void cSheet::DestroyWindow() {
    // Only a created modeless sheet with a live window is destroyed. Clearing hSheet makes a
    // second call do nothing.
    if (mode != 2 || !hSheet || !IsWindow(hSheet)) return;
    ::DestroyWindow(hSheet);
    hSheet = nullptr;
}

// Width and height are multiplied and truncated to short, so cx 200 at scale 1.25 becomes 250.
// When the width changes, the first 20 words of the template are logged.
void cSheet::ScaleTemplate(platform::DialogTemplate* copy) {
    if (!copy) return;
    if (DialogSheetScaleX != 1.0) {
        copy->cx = static_cast<short>(copy->cx * DialogSheetScaleX);
        std::vector<std::uint16_t> words = TemplateWords(*copy);
        for (std::size_t i = 0; i < 20 && i < words.size(); ++i)
            EcLogF("%d : %d", static_cast<int>(i), static_cast<int>(words[i]));
    }
    if (DialogSheetScaleY != 1.0) copy->cy = static_cast<short>(copy->cy * DialogSheetScaleY);
}
