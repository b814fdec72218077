#include "editor/flow/command_openers.h"

#include "editor/dialogs/ctrl_element.h"
#include "editor/flow/flow_change_dialog.h"
#include "editor/flow/wait_turn_jump_dialogs.h"

std::vector<CommandOpener>& CommandOpeners() {
    static std::vector<CommandOpener> openers = {
        {207, MakeCommandDialog<cCmdWaitDialog>},
        {208, nullptr},
        {259, nullptr},
        {260, nullptr},
        {261, nullptr},
        {214, nullptr},
        {262, nullptr},
        {273, nullptr},
        {263, MakeCommandDialog<cCmdChangeDirectionDialog>},
        {243, MakeCommandDialog<cCmdJumpDialog>},
        {209, nullptr},
        {224, nullptr},
        {258, nullptr},
        {256, nullptr},
        {257, nullptr},
        {225, nullptr},
        {245, nullptr},
        {244, nullptr},
        {239, nullptr},
        {264, nullptr},
        {265, nullptr},
        {215, nullptr},
        {266, nullptr},
        {281, nullptr},
        {268, nullptr},
        {232, nullptr},
        {230, nullptr},
        {227, nullptr},
        {234, nullptr},
        {213, nullptr},
        {231, nullptr},
        {233, nullptr},
        {238, nullptr},
        {240, nullptr},
        {228, nullptr},
        {229, nullptr},
        {252, nullptr},
        {279, nullptr},
        {280, nullptr},
        {217, MakeCommandDialog<cCmdChangeFlowDialog>},
    };
    return openers;
}

const CommandOpener* FindCommandOpener(WORD dialogId) {
    for (const CommandOpener& o : CommandOpeners())
        if (o.dialogId == dialogId && o.make) return &o;
    return nullptr;
}

int OpenCommandDialog(cCommandDialog** holder, WORD dialogId, cDialog* parent, const CmdEditContext& context,
                      cWindowGroup* group) {
    const CommandOpener* opener = FindCommandOpener(dialogId);
    if (!opener || !context.ownerList) return 0;
    cCommandDialog* dialog = opener->make(dialogId, parent, context, group);
    if (!dialog) {
        MemoryErrorQuit();
        return 0;
    }
    if (holder) *holder = dialog;
    int result = dialog->DoModal(0) == 1 ? 1 : 0;
    delete dialog;
    if (holder) *holder = nullptr;
    return result;
}
