// Page 1 of the character data sheet.
#pragma once

#include "editor/database/record_page.h"

class cCharaPage1 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 140;
    static constexpr int kIndex = 0;

    cCharaPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    ~cCharaPage1() override;
};

void RegisterCharaPage1Template();
