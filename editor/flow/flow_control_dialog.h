// "フローの操作" (dialog 225): which flows of whom are started, ended, paused,
// resumed, deleted or stopped for good, optionally only under a list of
// conditions that the dialog edits in a working copy through the condition
// chooser, the list's keys and its popup menu.
#pragma once

#include <vector>

#include "editor/flow/command_fields_dialog.h"
#include "editor/listctrl/ctrl_list.h"
#include "game/records/cond.h"

constexpr WORD kIdCmdFlowControlDialog = 225;

enum : WORD {
    kIdFlowCtlUseCond = 1482,
    kIdFlowCtlList = 1044,
    kIdFlowCtlInsert = 1041,
    kIdFlowCtlEdit = 1042,
    kIdFlowCtlDelete = 1043,
    kIdFlowCtlLogic = 1255,
    kIdFlowCtlOwner = 11174,
    kIdFlowCtlScope = 11175,
    kIdFlowCtlOperation = 1178,
    kIdFlowCtlId = 1096,
    kIdFlowCtlMenuInsert = 40042,
};

// Registers the template (once).
void RegisterFlowControlTemplate();

class cCmdFlowControlDialog : public cCmdFieldsDialog {
public:
    cCmdFlowControlDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                          cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdFlowControlDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The right-click menu of the list; the close box ends with 0 and
    // leaves the music alone.
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnValueChanged() override;

    std::vector<cCond> work;
    cCtrlList<cCond> conds;

private:
    // Runs the chooser on the selected condition; its result (0 without a
    // selected condition row).
    int EditSelected(int isNew);
};
