// "距離条件" (219): the player character or a target within or outside a
// distance of the character, and how the game shows the tested range.
#pragma once

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/flow/cond_dialog.h"

namespace cond_distance {
enum : WORD {
    kTarget = 1464, kShape = 1049, kBlocks = 1183, kBlocksSpin = 1184, kDots = 1185, kDotsSpin = 1186, kSide = 1048,
    kDisplay = 1475, kColour = 1476, kShowUnseen = 1474, kShowTransparent = 1477
};
}  // namespace cond_distance

class cCondDistanceDialog : public cCondDialog {
public:
    cCondDistanceDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                        cWindowGroup* group, cCtrl* ownerCtrl, int center);
    ~cCondDistanceDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // The colour and the two show-although boxes only while the range is shown.
    void OnValueChanged() override;

    CtrlVector<cCtrlEditVal<int>> blocks;
    CtrlVector<cCtrlEditVal<short>> dots;
    CtrlVector<cCtrlCombo<char>> combos;
    CtrlVector<cCtrlCheck<char>> checks;
};

void RegisterCondDistanceTemplate();
