/*
 * Runs the commands of an item's list. RunItemCommand looks up the command kind in a fixed table
 * whose listed entries cover kinds 0 to 24, and each handler calls the shared routine for the same
 * action. Only the stage-clear handler returns 1; every other handler returns 0. The getting
 * handler turns a clear result into the stage's clear request instead of returning it.
 * DoChangeFlow adds, replaces or removes a character's flows, and queues the change on the player
 * while the player's own flows are the current context.
 */
#include "game/world/item_commands.h"

#include "game/records/command.h"
#include "game/records/flow.h"
#include "game/world/action_commands.h"
#include "game/world/chara.h"
#include "game/world/presentation_commands.h"
#include "game/world/status_ops.h"
#include "game/world/world_stage.h"

namespace {

// Missing parameters read as 0, so a short parameter list is never read past its end.
std::int32_t Param(const cEdCmd& cmd, std::size_t n) { return n < cmd.m_vnParam.size() ? cmd.m_vnParam[n] : 0; }

// Kind 0 does nothing.
int ItemCmdNone(cCharaBase&, const cEdCmd&) { return 0; }

// Passes apply 0, so while the player is the context's object the change is queued on the player
// instead of being made now.
int ItemCmdChangeFlow(cCharaBase& chara, const cEdCmd& cmd) {
    DoChangeFlow(chara, cmd, 0);
    return 0;
}

// "ステージクリア": 1, the stage is cleared.
int ItemCmdStageClear(cCharaBase& chara, const cEdCmd& cmd) {
    DoStageClear(chara, cmd);
    return 1;
}

int ItemCmdGameWait(cCharaBase& chara, const cEdCmd& cmd) {
    DoGameWait(chara, cmd);
    return 0;
}

// The stage's item-message flag is passed before it is set. The first item message while the flag
// is 0 gets 0, and later ones get 1. Without a stage, 0 is passed and nothing is set.
int ItemCmdMessage(cCharaBase& chara, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    DoMessage(chara, cmd, stage ? stage->m_bItemMessage : 0);
    if (stage) stage->m_bItemMessage = 1;
    return 0;
}

int ItemCmdWarp(cCharaBase& chara, const cEdCmd& cmd) {
    DoWarp(chara, cmd, 0);
    return 0;
}

int ItemCmdSetTarget(cCharaBase& chara, const cEdCmd& cmd) {
    DoSetTarget(chara, cmd);
    return 0;
}

int ItemCmdChangeStatus(cCharaBase& chara, const cEdCmd& cmd) {
    DoChangeStatus(chara, cmd);
    return 0;
}

int ItemCmdChangeStatus2(cCharaBase& chara, const cEdCmd& cmd) {
    DoChangeStatus2(chara, cmd);
    return 0;
}

int ItemCmdVanish(cCharaBase& chara, const cEdCmd& cmd) {
    DoVanish(chara, cmd);
    return 0;
}

// A stage clear by the item taken is not lost: it becomes the stage's clear
// request, as for the character command.
int ItemCmdGetItem(cCharaBase& chara, const cEdCmd& cmd) {
    // Any result other than 1 is dropped.
    if (DoGetItem(chara, cmd) == 1)
        if (cWorldStage* stage = WorldStage()) stage->m_bStageClear = 1;
    return 0;
}

int ItemCmdChangeGraphic(cCharaBase& chara, const cEdCmd& cmd) {
    DoChangeGraphic(chara, cmd);
    return 0;
}

int ItemCmdChangeBaseAnimeSet(cCharaBase& chara, const cEdCmd& cmd) {
    DoChangeBaseAnimeSet(chara, cmd);
    return 0;
}

int ItemCmdRunAnime(cCharaBase& chara, const cEdCmd& cmd) {
    DoRunAnime(chara, cmd);
    return 0;
}

int ItemCmdRunEffect(cCharaBase& chara, const cEdCmd& cmd) {
    DoRunEffect(chara, cmd);
    return 0;
}

int ItemCmdRunCharaEffect(cCharaBase& chara, const cEdCmd& cmd) {
    DoRunCharaEffect(chara, cmd);
    return 0;
}

int ItemCmdRunScrEffect(cCharaBase& chara, const cEdCmd& cmd) {
    DoRunScrEffect(chara, cmd);
    return 0;
}

int ItemCmdShowPicture(cCharaBase& chara, const cEdCmd& cmd) {
    DoShowPicture(chara, cmd);
    return 0;
}

int ItemCmdChangeScreenColor(cCharaBase& chara, const cEdCmd& cmd) {
    DoChangeScreenColor(chara, cmd);
    return 0;
}

int ItemCmdChangeBackground(cCharaBase& chara, const cEdCmd& cmd) {
    DoChangeBackground(chara, cmd);
    return 0;
}

int ItemCmdPlaySound(cCharaBase& chara, const cEdCmd& cmd) {
    DoPlaySound(chara, cmd);
    return 0;
}

int ItemCmdPlayBgm(cCharaBase& chara, const cEdCmd& cmd) {
    DoPlayBgm(chara, cmd);
    return 0;
}

int ItemCmdRunCode(cCharaBase& chara, const cEdCmd& cmd) {
    DoRunCode(chara, cmd);
    return 0;
}

int ItemCmdArrange(cCharaBase& chara, const cEdCmd& cmd) {
    DoArrange(chara, cmd);
    return 0;
}

// Loops are expanded before a list runs.
int ItemCmdLoop(cCharaBase&, const cEdCmd&) { return 0; }

}  // namespace

// RunItemCommand calls the entry at the kind's index, so the order of entries must match the kind
// numbers.
const ItemCommand ItemCommandTable[kItemCommandKinds] = {
    ItemCmdNone,                // 0
    ItemCmdChangeFlow,          // 1 "フローの変更"
    ItemCmdStageClear,          // 2 "ステージクリア"
    ItemCmdGameWait,            // 3 "ゲームウエイト"
    ItemCmdMessage,             // 4 "メッセージ"
    ItemCmdWarp,                // 5 "ワープ"
    ItemCmdSetTarget,           // 6 "ターゲットの設定"
    ItemCmdChangeStatus,        // 7 "ステータスの操作"
    ItemCmdChangeStatus2,       // 8 "ステータスの操作2"
    ItemCmdVanish,              // 9 "消滅"
    ItemCmdGetItem,             // 10 "アイテムの取得"
    ItemCmdChangeGraphic,       // 11 "グラフィックの変更"
    ItemCmdChangeBaseAnimeSet,  // 12 "基本アニメセットの変更"
    ItemCmdRunAnime,            // 13 "アニメの実行"
    ItemCmdRunEffect,           // 14 "エフェクトの実行"
    ItemCmdRunCharaEffect,      // 15 "キャラエフェクトの実行"
    ItemCmdRunScrEffect,        // 16 "画面エフェクトの実行"
    ItemCmdShowPicture,         // 17 "ピクチャーの表示"
    ItemCmdChangeScreenColor,   // 18 "画面の色を変更"
    ItemCmdChangeBackground,    // 19 "背景の変更"
    ItemCmdPlaySound,           // 20 "効果音の再生"
    ItemCmdPlayBgm,             // 21 "BGMの再生"
    ItemCmdRunCode,             // 22 "コードの実行"
    ItemCmdArrange,             // 23 "アレンジ"
    ItemCmdLoop,                // 24 "ループ"
};

// Kinds outside the table, or with no entry, return 0 without running anything.
int RunItemCommand(cCharaBase& chara, const cEdCmd& cmd) {
    const int kind = cmd.m_cCmdKind;
    if (kind < 0 || kind >= kItemCommandKinds || !ItemCommandTable[kind]) return 0;
    return ItemCommandTable[kind](chara, cmd);
}

// Replace removes the flows with the given id, then sets up the command's flows at the position
// that the removal returned. Add appends them at position -1. Remove only removes. Any other mode
// does nothing.
void DoChangeFlow(cCharaBase& chara, const cEdCmd& cmd, int apply) {
    const cWorldStage* stage = WorldStage();
    // Queued only when apply is 0, a stage exists, and the context's object is the stage's player;
    // a character that is not a cPlayer falls through and changes at once.
    if (!apply && stage && FlowContext.object && FlowContext.object == stage->Player()) {
        // The player's flows are running: its flow list must stay as it is.
        if (auto* player = dynamic_cast<cPlayer*>(&chara)) {
            player->m_vFlowChanges.push_back(cmd);
            return;
        }
    }
    // The id is the low byte of parameter 1 read as signed, so 200 becomes -56.
    const int id = static_cast<std::int8_t>(Param(cmd, 1));
    switch (Param(cmd, 0)) {
        case kFlowChangeAdd: chara.SetupFlows(cmd.m_vFlow, 1, -1); break;
        case kFlowChangeReplace: {
            const int position = chara.RemoveFlowsById(id);
            chara.SetupFlows(cmd.m_vFlow, 1, position);
            break;
        }
        case kFlowChangeRemove: chara.RemoveFlowsById(id); break;
        default: break;
    }
}
