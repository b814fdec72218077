// The fourth page of the character data sheet: the flows.
// For now the sheet's frame only: the stepping controls over the working
// record.
#pragma once

#include "editor/database/record_page.h"

class cCharaPage4 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 201;
    static constexpr int kIndex = 3;

    cCharaPage4(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    ~cCharaPage4() override;
};

void RegisterCharaPage4Template();
