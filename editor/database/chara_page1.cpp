#include "editor/database/chara_page1.h"

#include <mutex>

#include "editor/database/record_page_items.h"

void RegisterCharaPage1Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(page_items::RecordPageTemplate(cCharaPage1::kDialog, "1", 401, 381, 7, 361));
    });
}

cCharaPage1::cCharaPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterCharaPage1Template();
    DialogClass<cCharaPage1>::Attach(this);
}

cCharaPage1::~cCharaPage1() { DialogClass<cCharaPage1>::Detach(this); }
