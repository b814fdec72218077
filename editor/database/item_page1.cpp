/*
 * Registers the item sheet's first page template once and creates the page as record page 0 of the
 * sheet, attaching it to its dialog class without adding controls of its own.
 */
#include "editor/database/item_page1.h"

#include <mutex>

#include "editor/database/record_page_items.h"

void RegisterItemPage1Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(page_items::RecordPageTemplate(cItemPage1::kDialog, "1", 351, 361, 7, 341));
    });
}

cItemPage1::cItemPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterItemPage1Template();
    DialogClass<cItemPage1>::Attach(this);
}

cItemPage1::~cItemPage1() { DialogClass<cItemPage1>::Detach(this); }
