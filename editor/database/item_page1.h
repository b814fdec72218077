// The first page of the item data sheet.
// For now the sheet's frame only: the stepping controls over the working
// record.
#pragma once

#include "editor/database/record_page.h"

class cItemPage1 : public cRecordPage<cEdItem> {
public:
    static constexpr WORD kDialog = 202;
    static constexpr int kIndex = 0;

    cItemPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet);
    ~cItemPage1() override;
};

void RegisterItemPage1Template();
