/*
 * Binds presentation command kinds to executors in CommandExecutorTable and implements most of
 * them. Each Cmd wrapper made by the macro at the end does nothing when the run has no command;
 * otherwise it passes the character and command to its Do function. The Do functions read
 * parameters by index through PresentationParam and change the character's graphic, animation
 * queue or effect, or the current stage's screen effect, colour, backgrounds or music. The stage
 * ones do nothing while no stage is running.
 */
#include "game/world/presentation_commands.h"

#include "engine/core/checked_access.h"
#include "engine/render/renderer.h"
#include "game/records/command.h"
#include "game/state/game_objects.h"
#include "game/state/requests.h"
#include "game/world/chara.h"
#include "game/world/effect_state.h"
#include "game/world/flow_run.h"
#include "game/world/presentation_params.h"
#include "game/world/world_stage.h"

// Kinds 20 to 25 are not bound here.
void RegisterPresentationCommands() {
    CommandExecutorTable[19] = CmdMessage;
    CommandExecutorTable[26] = CmdChangeGraphic;
    CommandExecutorTable[27] = CmdChangeBaseAnimeSet;
    CommandExecutorTable[28] = CmdRunAnime;
    CommandExecutorTable[29] = CmdRunEffect;
    CommandExecutorTable[30] = CmdRunCharaEffect;
    CommandExecutorTable[31] = CmdRunScrEffect;
    CommandExecutorTable[32] = CmdShowPicture;
    CommandExecutorTable[33] = CmdChangeScreenColor;
    CommandExecutorTable[34] = CmdChangeBackground;
    CommandExecutorTable[35] = CmdPlaySound;
    CommandExecutorTable[36] = CmdPlayBgm;
}

void DoChangeGraphic(cCharaBase& chara, const cEdCmd& cmd) {
    // Values are truncated to the 8-bit and 16-bit entry fields.
    chara.m_Chara.m_cGraphicSrc = static_cast<std::int8_t>(PresentationParam(cmd, 0));
    chara.m_Chara.m_nGraphicNo = static_cast<std::int16_t>(PresentationParam(cmd, 1));
    // The object's own graphic number follows the entry's.
    chara.m_nGraphicNo = chara.m_Chara.m_nGraphicNo;
    chara.m_Chara.m_nGraphicOffset = static_cast<std::int16_t>(PresentationParam(cmd, 2));
}

void DoChangeBaseAnimeSet(cCharaBase& chara, const cEdCmd& cmd) { chara.SetAnimeSet(PresentationParam(cmd, 0), 0); }

void DoRunAnime(cCharaBase& chara, const cEdCmd& cmd) {
    const std::int32_t anime = PresentationParam(cmd, 0);
    // A non-zero second parameter removes queued animations of that number instead of adding one.
    if (PresentationParam(cmd, 1)) {
        chara.RemoveAnimesOfNumber(anime);
        return;
    }
    cAnimeEntry entry;
    entry.m_nValue[cAnimeEntry::kAnimeNo] = anime;
    // Ties the entry to the running flow, -1 outside a flow.
    entry.m_nValue[cAnimeEntry::kFlowKey] = FlowContext.flow ? FlowContext.flow->m_nSerial : -1;
    entry.m_Anime.Build(AnimeSequenceTable{VectorAt(AnimeFrameTable, anime)});
    entry.m_Anime.Set(0, 1);
    // The newest animation goes to the front of the queue.
    chara.m_lAnimeQueue.push_front(std::move(entry));
}

void DoRunCharaEffect(cCharaBase& chara, const cEdCmd& cmd) {
    chara.m_CharaEffect.Start(PresentationParam(cmd, 0), PresentationParam(cmd, 1), PresentationParam(cmd, 2));
}

void DoRunScrEffect(cCharaBase& /*chara*/, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    cScrEffectState* state = stage ? stage->ScreenEffect() : nullptr;
    if (!state) return;
    state->Start(PresentationParam(cmd, 0), PresentationParam(cmd, 1), PresentationParam(cmd, 2));
    // When the started effect has no number, no record or kind 0, and the display uses a virtual
    // back buffer, DDSetVirBackBuffer(0) is called.
    const bool idle = state->m_nNumber == 0 || !state->m_pRecord || state->m_pRecord->m_nKind == 0;
    if (idle && lpDTCon && lpDTCon->bVirtual) DDSetVirBackBuffer(0);
}

void DoChangeScreenColor(cCharaBase& /*chara*/, const cEdCmd& cmd) {
    if (cWorldStage* stage = WorldStage()) stage->StartColourEffect(cmd);
}

void DoChangeBackground(cCharaBase& /*chara*/, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    if (!stage) return;
    std::int32_t* shown = stage->BackgroundShown(PresentationParam(cmd, 0));
    if (!shown) return;
    // 0 shows, 1 hides, 2 toggles; any other value, or an index without a background, changes
    // nothing.
    switch (PresentationParam(cmd, 1)) {
    case 0: *shown = 1; break;
    case 1: *shown = 0; break;
    case 2: *shown = *shown ? 0 : 1; break;
    default: break;
    }
}

void DoPlaySound(cCharaBase& chara, const cEdCmd& cmd) {
    // With m_cSoundOnScreen set, only a character on the screen plays the sound.
    if (cmd.m_cSoundOnScreen && !chara.m_bOnScreen) return;
    PlayUserSe(PresentationParam(cmd, 0));
}

void DoPlayBgm(cCharaBase& /*chara*/, const cEdCmd& cmd) {
    if (cWorldStage* stage = WorldStage()) stage->PlayStageBgm(PresentationParam(cmd, 0), PresentationParam(cmd, 1));
}

// Makes a Cmd executor that forwards to its Do function only when the run holds a command.
#define TESSALY_FORWARD(Cmd, Do) \
    void Cmd(cCharaBase& chara, cCmdRun& run) { \
        if (run.m_lpCmd) Do(chara, *run.m_lpCmd); \
    }
TESSALY_FORWARD(CmdChangeGraphic, DoChangeGraphic)
TESSALY_FORWARD(CmdChangeBaseAnimeSet, DoChangeBaseAnimeSet)
TESSALY_FORWARD(CmdRunAnime, DoRunAnime)
TESSALY_FORWARD(CmdRunEffect, DoRunEffect)
TESSALY_FORWARD(CmdRunCharaEffect, DoRunCharaEffect)
TESSALY_FORWARD(CmdRunScrEffect, DoRunScrEffect)
TESSALY_FORWARD(CmdShowPicture, DoShowPicture)
TESSALY_FORWARD(CmdChangeScreenColor, DoChangeScreenColor)
TESSALY_FORWARD(CmdChangeBackground, DoChangeBackground)
TESSALY_FORWARD(CmdPlaySound, DoPlaySound)
TESSALY_FORWARD(CmdPlayBgm, DoPlayBgm)
#undef TESSALY_FORWARD
