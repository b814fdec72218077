#include "editor/flow/command_openers.h"

#include "editor/dialogs/ctrl_element.h"
#include "editor/flow/code_arrange_loop_dialogs.h"
#include "editor/flow/effect_dialogs.h"
#include "editor/flow/flow_change_dialog.h"
#include "editor/flow/flow_control_dialog.h"
#include "editor/flow/game_flow_dialogs.h"
#include "editor/flow/graphic_anime_dialogs.h"
#include "editor/flow/movement_dialogs.h"
#include "editor/flow/picture_color_dialogs.h"
#include "editor/flow/shot_dialog.h"
#include "editor/flow/sound_music_dialogs.h"
#include "editor/flow/status_dialogs.h"
#include "editor/flow/sword_summon_dialogs.h"
#include "editor/flow/vanish_item_dialogs.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "editor/flow/warp_target_dialogs.h"

std::vector<CommandOpener>& CommandOpeners() {
    static std::vector<CommandOpener> openers = {
        {207, MakeCommandDialog<cCmdWaitDialog>},
        {208, MakeCommandDialog<cCmdStraightMoveDialog>},
        {259, MakeCommandDialog<cCmdGroundTurnMoveDialog>},
        {260, MakeCommandDialog<cCmdCircleMoveDialog>},
        {261, MakeCommandDialog<cCmdChargeMoveDialog>},
        {214, MakeCommandDialog<cCmdHomingMoveDialog>},
        {262, MakeCommandDialog<cCmdOffscreenAvoidMoveDialog>},
        {273, MakeCommandDialog<cCmdOffscreenAvoidMoveDialog>},
        {263, MakeCommandDialog<cCmdChangeDirectionDialog>},
        {243, MakeCommandDialog<cCmdJumpDialog>},
        {209, MakeCommandDialog<cCmdShotDialog>},
        {224, MakeCommandDialog<cCmdSwordDialog>},
        {258, MakeCommandDialog<cCmdSummonBlockDialog>},
        {256, MakeCommandDialog<cCmdSummonCharaDialog>},
        {257, MakeCommandDialog<cCmdSummonItemDialog>},
        {225, MakeCommandDialog<cCmdFlowControlDialog>},
        {245, MakeCommandDialog<cCmdStageClearDialog>},
        {244, MakeCommandDialog<cCmdGameWaitDialog>},
        {239, MakeCommandDialog<cCmdMessageDialog>},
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
