/*
 * Registers the block page's dialog template once per process. Each page object is tied to its
 * dialog class for its whole lifetime: it is attached in the constructor and detached in the
 * destructor.
 */
#include "editor/database/block_page.h"

#include <mutex>

#include "editor/database/record_page_items.h"

void RegisterBlockPageTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(page_items::RecordPageTemplate(cBlockPage::kDialog, "1", 351, 401, 7, 381));
    });
}

cBlockPage::cBlockPage(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdBlock>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterBlockPageTemplate();
    DialogClass<cBlockPage>::Attach(this);
}

cBlockPage::~cBlockPage() { DialogClass<cBlockPage>::Detach(this); }
