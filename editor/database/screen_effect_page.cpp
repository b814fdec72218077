/*
 * Builds the "画面エフェクト" dialog template once and attaches the page to the database's screen effect
 * table. AddEffectKindItems lays out the name fields, a kind combo, one label/edit/spin row per
 * parameter and a note label below the rows.
 */
#include "editor/database/screen_effect_page.h"

#include <mutex>

#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"

void AddEffectKindItems(platform::DialogTemplate& t) {
    using namespace page_items;
    using K = cEffectKindParams;
    AddNameItems(t);
    t.items.push_back(Label("効果", kFieldX, 27, 36));
    t.items.push_back(Combo(K::kKind, 160, 25, 100, 160));
    for (int p = 0; p < kEffectParamCount; ++p) {
        // Row p sits 18 units below the previous one. For p = 4, y = 47 + 72 = 119, and its label
        // is drawn at 121.
        const short y = static_cast<short>(47 + 18 * p);
        // Only the fifth parameter gets its own label text; the others share "パラメータ".
        t.items.push_back(Label(p == 4 ? "１２３４(1/10s)" : "パラメータ", kFieldX, static_cast<short>(y + 2), 96, 8,
                                K::kLabelIds[p]));
        t.items.push_back(Edit(K::kEditIds[p], 220, y, 44));
        t.items.push_back(Spin(K::kSpinIds[p], 264, y));
    }
    t.items.push_back(Label("補足", kFieldX, 140, 190, 40, K::kNote));
}

void RegisterScreenEffectTemplate() {
    static std::once_flag once;
    // call_once registers the template only for the first page made, even if several are
    // constructed.
    std::call_once(once, [] {
        platform::DialogTemplate t =
            page_items::PageTemplate(kIdScreenEffectPage, "画面エフェクト", cScreenEffectPage::kList);
        AddEffectKindItems(t);
        platform::RegisterDialogTemplate(t);
    });
}

cScreenEffectPage::cScreenEffectPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cEffectKindPage(dialogId, parent, group, &Database.m_vScrEffect, 11, kScreenEffectKinds) {
    RegisterScreenEffectTemplate();
    DialogClass<cScreenEffectPage>::Attach(this);
}

// Detaches on destruction, pairing the Attach in the constructor.
cScreenEffectPage::~cScreenEffectPage() { DialogClass<cScreenEffectPage>::Detach(this); }
