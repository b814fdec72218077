// Page "エフェクト": effects cut from one bitmap in cells of a size, played
// as a list of frames edited through the dialog "アニメ".
#pragma once

#include "editor/database/nested_table_page.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "game/records/graphic_records.h"

constexpr WORD kIdEffectPage = 211;

class cEffectPage : public cNestedTablePage<cEdEffect> {
public:
    enum : WORD {
        kList = 1158, kName = 1002, kSameAsFile = 14390, kPath = 1003, kBrowse = 1055, kWidth = 11210,
        kWidthSpin = 11212, kHeight = 11211, kHeightSpin = 11166, kAllowGiant = 1225, kFrames = 1206, kInsert = 1227,
        kEdit = 1228, kDelete = 1229
    };

    cEffectPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cEffectPage() override;

    CtrlVector<cCtrlText> texts;  // name, path
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlEditVal<int>> ints;
    CtrlVector<cCtrlButton> buttons;  // "参照"
    cCtrlList<cEdEffectFrame> frames;

protected:
    void AttachControls() override;
    void UpdateControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;
};

void RegisterEffectTemplate();
