// The second page of the item data sheet.
// For now the sheet's frame only: the stepping controls over the working
// record.
#pragma once

#include "editor/database/record_page.h"

class cItemPage2 : public cRecordPage<cEdItem> {
public:
    static constexpr WORD kDialog = 203;
    static constexpr int kIndex = 1;

    cItemPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet);
    ~cItemPage2() override;
};

void RegisterItemPage2Template();
