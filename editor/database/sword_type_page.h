// Page "ソードタイプ": sword types, each two bitmaps and the positions of a
// swing edited through "ソードの位置".
#pragma once

#include "editor/database/nested_table_page.h"
#include "editor/dialogs/ctrl_check.h"
#include "game/records/graphic_records.h"

constexpr WORD kIdSwordTypePage = 222;

class cSwordTypePage : public cNestedTablePage<cEdSwordType> {
public:
    enum : WORD {
        kList = 1207, kName = 1002, kSameAsFile = 14390, kLeft = 1208, kBrowseLeft = 1209, kRight = 1210,
        kBrowseRight = 1211, kPositions = 1215, kInsert = 1214, kEdit = 1212, kDelete = 1213
    };

    cSwordTypePage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSwordTypePage() override;

    CtrlVector<cCtrlText> texts;  // name, left, right
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlButton> buttons;  // the two "参照"
    cCtrlList<cEdSwordPos> positions;

protected:
    void AttachControls() override;
    void UpdateControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;
};

void RegisterSwordTypeTemplate();
