/*
 * Adds a colour swatch to the shared effect-kind page for character effects. ApplyKind shows the
 * swatch only for kColourKind and fills it then. MsgProc refills it after WM_DESTROY, after
 * WM_NOTIFY and after any message the base answered with a non-zero result. This keeps the swatch
 * in step with edits to parameter 4.
 */
#include "editor/database/chara_effect_page.h"

#include <mutex>

#include "editor/database/anime_sample_controls.h"
#include "editor/database/page_items.h"
#include "editor/database/screen_effect_page.h"
#include "editor/dialogs/editor_project.h"
#include "engine/window/mem_dc.h"

void RegisterCharaEffectTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::DialogTemplate t =
            page_items::PageTemplate(kIdCharaEffectPage, "キャラエフェクト", cCharaEffectPage::kList);
        AddEffectKindItems(t);
        t.items.push_back(page_items::Picture(cCharaEffectPage::kSwatch, 286, 47, 22, 20));
        platform::RegisterDialogTemplate(t);
    });
}

cCharaEffectPage::cCharaEffectPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cEffectKindPage(dialogId, parent, group, &Database.m_vCharaEffect, 9, kCharaEffectKinds) {
    RegisterCharaEffectTemplate();
    DialogClass<cCharaEffectPage>::Attach(this);
    cCtrlPicture::SetParam(swatchParam, kSwatch, 32, 32, -1, -1);
}

cCharaEffectPage::~cCharaEffectPage() { DialogClass<cCharaEffectPage>::Detach(this); }

void cCharaEffectPage::AttachControls() {
    cEffectKindPage::AttachControls();
    AttachCtrl(swatch, swatchParam);
}

void cCharaEffectPage::ApplyKind(bool ranges, bool defaults) {
    cEffectKindPage::ApplyKind(ranges, defaults);
    const bool colour = params.ShownKind() == kColourKind;
    ShowWindow(swatch.hWnd, colour ? SW_SHOW : SW_HIDE);
    // The fill runs only once the swatch is visible. For every other kind the swatch is hidden and
    // left as it is.
    if (colour) DrawColour();
}

void cCharaEffectPage::DrawColour() {
    // Returns without drawing before the page is ready, while the swatch has no live window, or
    // when its image is not valid.
    if (!ready || !swatch.hWnd || !IsWindow(swatch.hWnd) || !swatch.image.Valid()) return;
    const auto& edit4 = params.edits[3].ctrl;
    // Reads the value the fourth parameter edit shows, within the wide limits. A value such as 300
    // passes there but is rejected below, because the palette is indexed 0 to 255.
    const int n = ShownEditValue(edit4, cEffectKindParams::kWideMin, cEffectKindParams::kWideMax);
    if (n < 0 || n > 255) return;
    swatch.image.FillRGB(&ProjectPalette[n]);
    swatch.Show();
}

LRESULT cCharaEffectPage::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = cEffectKindPage::MsgProc(hwnd, msg, wParam, lParam);
    // The base's result is returned unchanged; the swatch refill is only a side effect.
    if (msg == WM_DESTROY || msg == WM_NOTIFY || result) OnPaint();
    return result;
}
