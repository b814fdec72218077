// "フローの変更" (item command kind 1): the operation ("追加", "変更",
// "削除"), the target ID, and "フローの設定", which opens the flow page over
// the command's flows. The dialog edits a copy of the flows; OK writes it
// into the command with the operation and the target, cancel leaves the
// command as it was.
#pragma once

#include <vector>

#include "editor/dialogs/ctrl_combo.h"
#include "editor/flow/command_dialog.h"
#include "game/records/flow.h"

constexpr WORD kIdCmdChangeFlowDialog = 217;

class cCmdChangeFlowDialog : public cCommandDialog {
public:
    enum : WORD { kPicture = 1075, kOperation = 1178, kTarget = 1096, kEditFlows = 1179 };

    cCmdChangeFlowDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeFlowDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The target only for "変更" and "削除", "フローの設定" only for "追加"
    // and "変更".
    void OnValueChanged() override;

    // The flows OK writes into the command.
    std::vector<cEdFlow> flows;
    CtrlVector<cCtrlCombo<int>> combos;  // operation, target
    CtrlVector<cCtrlButton> buttons;     // "フローの設定"

private:
    // "フローの設定": the flow page over a copy of the flows (one default
    // flow when there is none), with the operation and target shown now;
    // its OK makes the copy the flows OK will write.
    void EditFlows();
    int* ParamAt(std::size_t k);
    int spareParam_ = 0;
};

void RegisterChangeFlowTemplate();
