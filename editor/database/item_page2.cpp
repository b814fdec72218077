#include "editor/database/item_page2.h"

#include <mutex>

#include "editor/database/record_page_items.h"

void RegisterItemPage2Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(page_items::RecordPageTemplate(cItemPage2::kDialog, "2", 351, 361, 7, 341));
    });
}

cItemPage2::cItemPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterItemPage2Template();
    DialogClass<cItemPage2>::Attach(this);
}

cItemPage2::~cItemPage2() { DialogClass<cItemPage2>::Detach(this); }
