// Page 2 of the character data sheet.
#pragma once

#include "editor/database/record_page.h"

class cCharaPage2 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 200;
    static constexpr int kIndex = 1;

    cCharaPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    ~cCharaPage2() override;
};

void RegisterCharaPage2Template();
