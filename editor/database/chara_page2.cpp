#include "editor/database/chara_page2.h"

#include <mutex>

#include "editor/database/record_page_items.h"

void RegisterCharaPage2Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(page_items::RecordPageTemplate(cCharaPage2::kDialog, "2", 401, 381, 7, 361));
    });
}

cCharaPage2::cCharaPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterCharaPage2Template();
    DialogClass<cCharaPage2>::Attach(this);
}

cCharaPage2::~cCharaPage2() { DialogClass<cCharaPage2>::Detach(this); }
