// Page 3 of the character data sheet.
#pragma once

#include "editor/database/record_page.h"

class cCharaPage3 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 143;
    static constexpr int kIndex = 2;

    cCharaPage3(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    ~cCharaPage3() override;
};

void RegisterCharaPage3Template();
