#include "editor/database/chara_page4.h"

#include <mutex>

#include "editor/database/record_page_items.h"

void RegisterCharaPage4Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(page_items::RecordPageTemplate(cCharaPage4::kDialog, "4", 402, 415, 7, 395));
    });
}

cCharaPage4::cCharaPage4(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterCharaPage4Template();
    DialogClass<cCharaPage4>::Attach(this);
}

cCharaPage4::~cCharaPage4() { DialogClass<cCharaPage4>::Detach(this); }
