// The dialog "背景": one entry of the stage settings' background list,
// bound to the entry at the list's current row of the page's working copy.
// Only OK writes into it.
#pragma once

#include "editor/database/record_edit_dialog.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/stage_data.h"

class cBackgroundEntryDialog : public cRecordEditDialog {
public:
    enum : WORD {
        kShowAtStart = 1182, kFile = 1253, kBrowse = 1254, kByColour = 1250, kColour = 1251, kColourSpin = 1252,
        kSwatch = 1255, kFront = 1181, kScrollX = 1256, kScrollXSpin = 1257, kScrollY = 1259, kScrollYSpin = 1260,
        kAutoX = 1258, kAutoSpeedX = 1262, kAutoSpeedXSpin = 1263, kAutoY = 1261, kAutoSpeedY = 1264,
        kAutoSpeedYSpin = 1265,
    };

    // Form 1 of the list's dialogs: the parent is the stage's basic page.
    cBackgroundEntryDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, cCtrl* anchorCtrl,
                           int centerFlag);
    ~cBackgroundEntryDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The colour preview.
    void OnPaint() override;
    void UpdateEnables();

    cEdBackground* entry = nullptr;

private:
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlEditVal<int>> ints;
    CtrlVector<cCtrlEditVal<double>> reals;
    cCtrlPicture swatch;
    cCtrlPicture::Param swatchParam;
};
