// The dialog "ソードの位置": one sword position, its controls bound to the
// record the opener passes; only OK writes into it.
#pragma once

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/database/record_edit_dialog.h"
#include "game/records/graphic_records.h"

// This is the ID used both to register the template and by the sword type page to open this
// dialog.
constexpr WORD kIdSwordPositionDialog = 223;

// A modal editor for one entry of a sword type's position list.
class cSwordPositionDialog : public cRecordEditDialog {
public:
    static constexpr WORD kTemplateId = kIdSwordPositionDialog;
    // These IDs are shared by the template items and the SetParam bindings; each Spin ID pairs
    // with the edit before it.
    enum : WORD {
        kDir = 1128, kOffsetX = 1040, kOffsetXSpin = 1045, kFlipX = 1053, kOffsetY = 1048, kOffsetYSpin = 1049,
        kFlipY = 1055, kWidth = 11210, kWidthSpin = 11212, kHeight = 11211, kHeightSpin = 11166, kSrcX = 1216,
        kSrcXSpin = 1217, kSrcY = 1218, kSrcYSpin = 1219, kTime = 1113, kTimeSpin = 1114
    };

    cSwordPositionDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, cCtrl* anchorCtrl,
                         int centerFlag, cEdSwordPos* record);
    ~cSwordPositionDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // May be null; the controls then edit a static placeholder.
    cEdSwordPos* record = nullptr;
    // In order: offset X, offset Y, width, height, source X, source Y, time.
    CtrlVector<cCtrlEditVal<int>> edits;
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlCombo<int>> combos;
};

void RegisterSwordPositionTemplate();
