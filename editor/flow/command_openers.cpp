/*
 * Maps each command dialog id to a function that creates its dialog class, and opens one such
 * dialog modally for the command being edited. Ids whose dialog class is not built yet are paired
 * with a null maker, and the lookup treats those as absent. OpenCommandDialog finds the maker and
 * creates the dialog over the context's command list. It then runs the dialog, exposes it through
 * the caller's holder while it runs and deletes it afterwards.
 */
#include "editor/flow/command_openers.h"

#include "editor/dialogs/ctrl_element.h"
#include "editor/flow/code_arrange_loop_dialogs.h"
#include "editor/flow/effect_dialogs.h"
#include "editor/flow/flow_change_dialog.h"
#include "editor/flow/graphic_anime_dialogs.h"
#include "editor/flow/picture_color_dialogs.h"
#include "editor/flow/sound_music_dialogs.h"
#include "editor/flow/status_dialogs.h"
#include "editor/flow/vanish_item_dialogs.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "editor/flow/warp_target_dialogs.h"

std::vector<CommandOpener>& CommandOpeners() {
    // Built once on the first call as a function-local static. Callers get a mutable reference, so
    // any change lasts for the rest of the program.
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
        {264, MakeCommandDialog<cCmdWarpDialog>},
        {265, MakeCommandDialog<cCmdSetTargetDialog>},
        {215, MakeCommandDialog<cCmdChangeStatusDialog>},
        {266, MakeCommandDialog<cCmdChangeStatus2Dialog>},
        {281, MakeCommandDialog<cCmdVanishDialog>},
        {268, MakeCommandDialog<cCmdGetItemDialog>},
        {232, MakeCommandDialog<cCmdChangeGraphicDialog>},
        {230, MakeCommandDialog<cCmdChangeBaseAnimeSetDialog>},
        {227, MakeCommandDialog<cCmdRunAnimeDialog>},
        {234, MakeCommandDialog<cCmdRunEffectDialog>},
        {213, MakeCommandDialog<cCmdRunCharaEffectDialog>},
        {231, MakeCommandDialog<cCmdRunScrEffectDialog>},
        {233, MakeCommandDialog<cCmdShowPictureDialog>},
        {238, MakeCommandDialog<cCmdChangeScreenColorDialog>},
        {240, MakeCommandDialog<cCmdChangeBackgroundDialog>},
        {228, MakeCommandDialog<cCmdPlaySoundDialog>},
        {229, MakeCommandDialog<cCmdPlayBgmDialog>},
        {252, MakeCommandDialog<cCmdRunCodeDialog>},
        {279, MakeCommandDialog<cCmdArrangeDialog>},
        {280, MakeCommandDialog<cCmdLoopDialog>},
        {217, MakeCommandDialog<cCmdChangeFlowDialog>},
    };
    return openers;
}

// Returns the first entry whose id matches and whose maker is set. An id listed with a null maker
// gives null, just like an unlisted id.
const CommandOpener* FindCommandOpener(WORD dialogId) {
    for (const CommandOpener& o : CommandOpeners())
        if (o.dialogId == dialogId && o.make) return &o;
    return nullptr;
}

int OpenCommandDialog(cCommandDialog** holder, WORD dialogId, cDialog* parent, const CmdEditContext& context,
                      cWindowGroup* group) {
    const CommandOpener* opener = FindCommandOpener(dialogId);
    // Without an owning command list there is nothing to open the dialog over, so the call returns
    // 0 without creating anything.
    if (!opener || !context.ownerList) return 0;
    cCommandDialog* dialog = opener->make(dialogId, parent, context, group);
    // Makers allocate with nothrow new, so a failed allocation shows up here as null.
    if (!dialog) {
        MemoryErrorQuit();
        return 0;
    }
    // The holder lets the caller reach the running dialog, for example through the picker's
    // running member. It is cleared before returning, so it never points at the deleted dialog.
    if (holder) *holder = dialog;
    // Any DoModal result other than 1 counts as cancel.
    int result = dialog->DoModal(0) == 1 ? 1 : 0;
    delete dialog;
    if (holder) *holder = nullptr;
    return result;
}
