#include "editor/database/chara_page3.h"

#include <mutex>

#include "editor/database/record_page_items.h"

void RegisterCharaPage3Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(page_items::RecordPageTemplate(cCharaPage3::kDialog, "3", 401, 381, 7, 361));
    });
}

cCharaPage3::cCharaPage3(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterCharaPage3Template();
    DialogClass<cCharaPage3>::Attach(this);
}

cCharaPage3::~cCharaPage3() { DialogClass<cCharaPage3>::Detach(this); }
