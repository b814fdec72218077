#include "editor/app/env_check.h"

#include <mutex>
#include <new>

#include "editor/database/page_items.h"
#include "engine/core/log.h"
#include "platform/win/property_sheet.h"

// Sized at the running dialog units so that its page area is 371 x 166
// pixels and the sheet's client area 393 x 235: the size where the pages,
// laid out at the same units, come out as their templates lay them.
void RegisterEnvInfoTemplate() {
    // Made again when the dialog units change (another window system).
    static std::mutex mutex;
    static SIZE registeredFor{0, 0};
    std::lock_guard<std::mutex> lock(mutex);
    const SIZE base = platform::DialogBaseUnits();
    if (base.cx == registeredFor.cx && base.cy == registeredFor.cy) return;
    registeredFor = base;
    {
        using namespace page_items;
        const auto units = [](int pixels, int perUnits, int baseUnit) {
            // The fewest units that the sheet rounds to the pixels.
            return static_cast<short>((pixels * perUnits - perUnits / 2 + baseUnit - 1) / baseUnit);
        };
        platform::DialogTemplate t =
            BlankPageTemplate(kIdEnvInfoPage, "", units(371, 4, static_cast<int>(base.cx)),
                              units(166, 8, static_cast<int>(base.cy)));
        t.items = {
            Label("実行環境の情報を取得中...", 7, 7, 200, 10),
            Picture(cEnvInfoPage::kDrawArea, 7, 22, 134, 13),
        };
        platform::RegisterDialogTemplate(t);
    }
}

cEnvInfoPage::cEnvInfoPage(cWindow* parent, cWindowGroup* group) : cEdDialog(kIdEnvInfoPage, parent, 2, group) {
    RegisterEnvInfoTemplate();
    DialogClass<cEnvInfoPage>::Attach(this);
}

cEnvInfoPage::~cEnvInfoPage() { DialogClass<cEnvInfoPage>::Detach(this); }

LRESULT cEnvInfoPage::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) LoadControls();
    return CloseEndsDialog(this, hwnd, msg, wParam, lParam);
}

cEnvInfoSheet::cEnvInfoSheet(cDialog* owner, cWindowGroup* group, cEnvInfoSheet** slot) : cSheet(1, owner, group) {
    identity = this;
    if (group) group->AddSheet(this, slot);
}

cEnvInfoSheet::~cEnvInfoSheet() {
    DestroyWindow();
    delete page_;
    page_ = nullptr;
}

bool cEnvInfoSheet::CreatePages() {
    page_ = new (std::nothrow) cEnvInfoPage(parentDialog, windowManager);
    if (!page_) {
        MemoryErrorQuit();
        return false;
    }
    AddPage(page_);
    // Measured as the template lays it out.
    DialogSheetScaleX = 1.0;
    DialogSheetScaleY = 1.0;
    return Create() != 0;
}

void cEnvInfoSheet::Measure() {
    DialogSheetScaleX = 1.0;
    DialogSheetScaleY = 1.0;
    RECT client{};
    if (!hSheet || !GetClientRect(hSheet, &client)) return;
    const LONG w = client.right - client.left, h = client.bottom - client.top;
    if (w > 0) DialogSheetScaleX = kDesignWidth / static_cast<double>(w);
    if (h > 0) DialogSheetScaleY = kDesignHeight / static_cast<double>(h);
}

bool RunEnvironmentCheck(cDialog* owner, cWindowGroup* group) {
    static cEnvInfoSheet* sheet = nullptr;
    sheet = new (std::nothrow) cEnvInfoSheet(owner, group, &sheet);
    if (!sheet) {
        MemoryErrorQuit();
        return false;
    }
    const bool made = sheet->CreatePages();
    if (made) {
        sheet->Measure();
        SendMessage(sheet->hSheet, WM_CLOSE, 0, 0);
    }
    delete sheet;
    sheet = nullptr;
    return made;
}
