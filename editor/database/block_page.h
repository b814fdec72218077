// The page of the block data sheet.
// For now the sheet's frame only: the stepping controls over the working
// record.
#pragma once

#include "editor/database/record_page.h"

class cBlockPage : public cRecordPage<cEdBlock> {
public:
    static constexpr WORD kDialog = 137;
    static constexpr int kIndex = 0;

    cBlockPage(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdBlock>* sheet);
    ~cBlockPage() override;
};

void RegisterBlockPageTemplate();
