// The first page of the item data sheet "アイテムデータ" (dialog 202): name,
// appearance conditions, start position offsets, graphic, Z order,
// transparency and mark, each group with its "継承→" box. It commits the
// record for both pages.
#pragma once

#include "editor/database/definition_page.h"

class cItemPage1 : public cDefinitionPage<cEdItem> {
public:
    static constexpr WORD kDialog = 202;
    static constexpr int kIndex = 0;
    enum : WORD {
        kOffsetX = 1040, kOffsetXSpin = 1045, kOffsetY = 1048, kOffsetYSpin = 1049, kDepth = 1256,
        kDepthSpin = 1257, kTransparent = 1258, kPreview = 1060, kPreview2 = 1070, kUnusedCheck = 1032,
    };

    cItemPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet);
    ~cItemPage1() override;

    CtrlVector<cCtrlEditVal<short>> offsets;  // X, Y
    CtrlVector<cCtrlEditVal<char>> depth;
    CtrlVector<cCtrlCombo<char>> transparent;

protected:
    void AttachControls() override;
};

void RegisterItemPage1Template();
