/*
 * Runs the action command kinds for a character. Each Cmd executor receives the running command
 * record and does nothing when it is null; kinds 17 and later hand the record to a Do worker.
 * Shots and summons fire on the first of a repeating cycle counted in run.m_nStep, while a sword
 * fires only on the first call of a run. RegisterActionCommands installs the executors and the
 * warp worker, and StagePathFromText checks the stage path given to a path-style stage clear.
 */
#include "game/world/action_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "game/records/command.h"
#include "game/records/database.h"
#include "game/records/ed_item.h"
#include "game/records/palette_data.h"
#include "game/records/system_data.h"
#include "game/state/game_objects.h"
#include "game/records/world_map.h"
#include "game/state/requests.h"
#include "game/state/scene_manager.h"
#include "game/world/chara.h"
#include "game/world/expression.h"
#include "game/world/flow_run.h"
#include "game/world/message_window.h"
#include "game/world/param_apply.h"
#include "game/world/message_window_overlay.h"
#include "game/world/shot.h"
#include "game/world/shot_patterns.h"
#include "game/world/status_ops.h"
#include "game/world/summon.h"
#include "game/world/world_stage.h"
#include "platform/sys/text.h"

namespace {

std::int32_t Param(const cEdCmd& cmd, int index) { return VectorAt(cmd.m_vnParam, index); }

// The command's sound, unless it is kept quiet for a user off screen.
void PlayCommandSound(const cCharaBase& chara, const cEdCmd& cmd) {
    // The sound is dropped only when the command asks for on-screen users and this one is off
    // screen.
    if (cmd.m_cSoundOnScreen && !chara.IsOnScreen()) return;
    PlayUserSe(cmd.m_nSound);
}

// The direction code of the input the running flow started with.
int StartInputDir(const cCharaBase& chara) {
    // With no running flow the start input is taken as state 0; the facing argument is 1 only for
    // direction 1.
    const int state = FlowContext.flow ? FlowContext.flow->m_nStartDir : 0;
    return ToDirCode(state, 0, chara.m_nDirection == 1 ? 1 : 0);
}

// The rhythm of the shot and summon commands: the action on the first of
// every 6 x N sub-steps (once per tenth of a second of the use time).
bool VolleyDue(cCmdRun& run, const cWorldStage& stage) {
    // With SubSteps 2 the cycle is 12: step 0 fires, steps 1 to 11 wait, then the count wraps to
    // 0.
    const bool due = run.m_nStep == 0;
    run.m_nStep = (run.m_nStep + 1) % (6 * stage.SubSteps());
    return due;
}

using SummonWorker = void (*)(cCharaBase&, cEdShot&, int);

// Unlike CmdShot, summons do not need the stage's shot list.
void RunSummon(cCharaBase& chara, cCmdRun& run, SummonWorker worker) {
    cWorldStage* stage = WorldStage();
    if (!run.m_lpCmd || !run.m_lpCmd->m_pShot || !stage) return;
    if (!VolleyDue(run, *stage)) return;
    PlayCommandSound(chara, *run.m_lpCmd);
    worker(chara, *run.m_lpCmd->m_pShot, StartInputDir(chara));
}

}  // namespace

void CmdShot(cCharaBase& chara, cCmdRun& run) {
    cWorldStage* stage = WorldStage();
    if (!run.m_lpCmd || !run.m_lpCmd->m_pShot || !stage || !stage->m_pShots) return;
    if (!VolleyDue(run, *stage)) return;
    PlayCommandSound(chara, *run.m_lpCmd);
    SpawnShots(*stage->m_pShots, chara, kShotObjectKind, *run.m_lpCmd->m_pShot, StartInputDir(chara));
}

void CmdSummonBlock(cCharaBase& chara, cCmdRun& run) { RunSummon(chara, run, SpawnBlockSummons); }
void CmdSummonChara(cCharaBase& chara, cCmdRun& run) { RunSummon(chara, run, SpawnCharaSummons); }
void CmdSummonItem(cCharaBase& chara, cCmdRun& run) { RunSummon(chara, run, SpawnItemSummons); }

void CmdSword(cCharaBase& chara, cCmdRun& run) {
    cWorldStage* stage = WorldStage();
    if (!run.m_lpCmd || !run.m_lpCmd->m_pShot || !stage || !stage->m_pShots) return;
    // The step keeps counting after the first call, so one run of the command makes one sword.
    if (run.m_nStep++ != 0) return;
    PlayCommandSound(chara, *run.m_lpCmd);
    cEdShot shot = *run.m_lpCmd->m_pShot;
    // A sword type outside the table is reported and entry 0 stands in.
    const int type = shot.m_cMoveType;
    if (type < 0 || static_cast<std::size_t>(type) >= Database.m_vSwordType.size()) {
        VectorAt(Database.m_vSwordType, type);
        shot.m_cMoveType = 0;
    }
    cShotList& list = *stage->m_pShots;
    cShot made;
    // The key is consumed only after AddShot succeeds, so a failed add leaves m_nNextKey for the
    // next shot.
    made.Setup(list.m_nNextKey, &chara, kSwordObjectKind, shot, ShotSpawnParams{});
    cShot* added = AddShot(list, made);
    if (!added) return;
    ++list.m_nNextKey;
    added->DetachTarget();
    chara.AddShot(added);
}

int DoStageClear(cCharaBase& /*chara*/, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    if (!stage) return 1;
    // Cleared first so that only case 2 can leave a path behind.
    stage->m_sNextStagePath.clear();
    // Param 0 picks the next stage: 1 a given number, 2 this stage with a file path, 3 number 0,
    // anything else the following stage (stage 4 gives 5).
    switch (Param(cmd, 0)) {
        case 1: stage->m_nNextStageNo = Param(cmd, 1); break;
        case 2:
            stage->m_nNextStageNo = stage->m_nStageNo;
            // A bad path still ends the stage: the error box is shown and the path stays empty.
            if (!StagePathFromText(cmd.m_sText, stage->m_sNextStagePath))
                ErrBoxF("ステージファイル %s が不正です。\nステージファイルとして認識できません。",
                        platform::Cp932ToUtf8(cmd.m_sText).c_str());
            break;
        case 3: stage->m_nNextStageNo = 0; break;
        default: stage->m_nNextStageNo = stage->m_nStageNo + 1; break;
    }
    // Only game modes 0 and 1 take auto-save and a world-map position from the command.
    if (SceneManager.gameMode == 0 || SceneManager.gameMode == 1) {
        stage->m_bAutoSave = Param(cmd, 9) || SystemData.m_bAutoSaveEachStage ? 1 : 0;
        if (Param(cmd, 2)) {
            stage->m_bMapMoved = 1;
            // With a map 20 wide, X is held to 0..19; a width of 0 gives max(-1, 0), so X becomes
            // 0.
            stage->m_nMapX = std::clamp(Param(cmd, 3), 0, std::max(WorldMap.m_nWidth - 1, 0));
            stage->m_nMapY = std::clamp(Param(cmd, 4), 0, std::max(WorldMap.m_nHeight - 1, 0));
        }
    }
    if (Param(cmd, 5)) {
        stage->m_bForceStart = 1;
        stage->m_nForceStartX = Param(cmd, 6);
        stage->m_nForceStartY = Param(cmd, 7);
        const int facing = Param(cmd, 8);
        const cCharaBase* player = stage->Player();
        // Facing 2 keeps the player's direction (0 without a player), 1 gives 1, any other value
        // 0.
        if (facing == 2) stage->m_nForceStartDir = player ? player->m_nDirection : 0;
        else stage->m_nForceStartDir = facing == 1 ? 1 : 0;
    } else {
        // Clears a forced start left by an earlier clear.
        stage->m_bForceStart = 0;
    }
    return 1;
}

void CmdStageClear(cCharaBase& chara, cCmdRun& run) {
    if (!run.m_lpCmd) return;
    const int result = DoStageClear(chara, *run.m_lpCmd);
    // The result is stored only while a stage exists.
    if (cWorldStage* stage = WorldStage()) stage->m_bStageClear = result;
}

void DoGameWait(cCharaBase& /*chara*/, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    if (!stage) return;
    // Param 0 times 6 frames: 5 gives 30; a negative value gives 0, and the 64-bit product cannot
    // overflow before it is capped at INT32_MAX.
    const int frames = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{Param(cmd, 0)} * 6, 0, INT32_MAX));
    // A wait window for the frames; the overlay counts them down and draws.
    cMessageWindow& window = stage->m_MessageWindows.emplace_back();
    window.Init(cMessageWindow::kWait, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, cMessageWindow::kTimed, frames, 1, 0, 0, 0,
                0, 0, 0, 0, 0);
    // The window's address, not an iterator, is what finds it again after the overlay has run.
    const cMessageWindow* shown = &window;
    // The overlay is reset whole so no field of an earlier overlay carries into the wait.
    stage->m_Overlay = cOverlayControl{};
    stage->m_Overlay.m_nMode = kOverlayWait;
    stage->m_Overlay.m_nFrames = frames;
    stage->RunOverlay();
    // The overlay's drawing may have closed it already.
    for (auto it = stage->m_MessageWindows.begin(); it != stage->m_MessageWindows.end(); ++it)
        if (&*it == shown) {
            stage->m_MessageWindows.erase(it);
            break;
        }
}

void CmdGameWait(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoGameWait(chara, *run.m_lpCmd);
}

void CmdWarp(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoWarp(chara, *run.m_lpCmd, 0);
}

void DoChangeStatus2(cCharaBase& chara, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    const int subject = Param(cmd, 0);
    const int item = Param(cmd, 1);
    const std::int32_t value = Param(cmd, 2);
    // Subject 5 is the stage's auto-scroll: item 0 sets X, item 1 sets Y, and other items do
    // nothing.
    if (subject == 5) {
        if (!stage) return;
        if (item == 0) {
            stage->m_bAutoScrollX = value;
            stage->m_ScrollX.SetAutoScroll(value, stage->m_nAutoScrollSpeedX, stage->SubStepFactor());
        } else if (item == 1) {
            stage->m_bAutoScrollY = value;
            stage->m_ScrollY.SetAutoScroll(value, stage->m_nAutoScrollSpeedY, stage->SubStepFactor());
        }
        return;
    }
    // Other subjects name a character through StatusObject; none found means no change.
    cCharaBase* c = StatusObject(chara, subject);
    if (!c) return;
    cEdChara& e = c->m_Chara;
    switch (item) {
        case 0:
            // A character controlled by 0 dies through its HP; any other is marked for removal,
            // and the stage notes when it was not the acting character.
            if (c->m_nControlledBy == 0) c->m_nHp = 0;
            else c->m_bRemove = 1;
            if (c != &chara && stage) stage->m_bOtherVanished = 1;
            break;
        case 1: e.m_cTransparent = static_cast<std::int8_t>(value); break;
        case 2: e.m_cFixedFacing = static_cast<std::int8_t>(value); break;
        case 3:
            // Move types apply only to a cPlayer controlled by 0.
            if (c->m_nControlledBy != 0) break;
            if (auto* player = dynamic_cast<cPlayer*>(c)) player->SetMoveType(value, 1, Param(cmd, 3), Param(cmd, 4));
            break;
        case 4:
            e.m_cInvincible = static_cast<std::int8_t>(value);
            c->CopyInvincibleAttr();
            break;
        case 5: {
            // A scale below 1 would leave the body without size.
            const int scale = std::clamp(value, 1, 127);
            const int old = e.m_cScale;
            // SetScale receives the old scale before the record is updated, so the order matters:
            // 4 to 8 passes old 4, then stores 8; 200 is held to 127.
            c->SetScale(scale, old, 0);
            e.m_cScale = static_cast<std::int8_t>(scale);
            if (c->m_nControlledBy == 0)
                if (auto* player = dynamic_cast<cPlayer*>(c)) player->SortHitRects();
            break;
        }
        case 6:
            e.m_cScrollSync = static_cast<std::int8_t>(value);
            // Both the record and the live flag are set, so each keeps the new value.
            c->m_bScrollSync = value;
            break;
        default: break;
    }
}

void CmdChangeStatus2(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoChangeStatus2(chara, *run.m_lpCmd);
}

int DoGetItem(cCharaBase& /*chara*/, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    if (!stage) return 0;
    auto* player = dynamic_cast<cPlayer*>(stage->Player());
    // Param 0 of 0 picks summon palette 0, any other value palette 1; param 1 must index an item
    // of that palette or nothing runs.
    const cPaletteData* palette = stage->SummonPalette(Param(cmd, 0) == 0 ? 0 : 1);
    if (!player || !palette) return 0;
    const int index = Param(cmd, 1);
    if (index < 0 || static_cast<std::size_t>(index) >= palette->m_vItem.size()) return 0;
    // The palette entry keeps its commands as they are.
    std::vector<cEdCmd> commands = palette->m_vItem[static_cast<std::size_t>(index)].m_vCmd;
    // Any result other than 1 counts as no clear.
    return player->RunItemCommands(commands) == 1 ? 1 : 0;
}

void CmdGetItem(cCharaBase& chara, cCmdRun& run) {
    if (!run.m_lpCmd) return;
    // A later item that does not clear the stage never cancels a clear.
    if (DoGetItem(chara, *run.m_lpCmd) == 1)
        if (cWorldStage* stage = WorldStage()) stage->m_bStageClear = 1;
}

// The expression's result is returned for callers of the worker; CmdRunCode drops it.
int DoRunCode(cCharaBase& chara, const cEdCmd& cmd) { return RunExpression(cmd.m_sText, chara); }

void CmdRunCode(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoRunCode(chara, *run.m_lpCmd);
}

void DoArrange(cCharaBase& chara, const cEdCmd& cmd) {
    // All five parameters are bound; an item command that does not run on a player, or another
    // command with no running flow, drops the binding.
    ParamBinding binding(5, 0);
    for (int i = 0; i < 5; ++i) binding[static_cast<std::size_t>(i)] = Param(cmd, i);
    if (cmd.IsItemCmd()) {
        // Item lists run on the player.
        if (auto* player = dynamic_cast<cPlayer*>(&chara)) player->m_lArrangements.push_back(std::move(binding));
        return;
    }
    if (FlowContext.flow) FlowContext.flow->m_lBindings.push_back(std::move(binding));
}

void CmdArrange(cCharaBase& chara, cCmdRun& run) {
    if (run.m_lpCmd) DoArrange(chara, *run.m_lpCmd);
}

// Kinds 19, 22 and 26 to 36 are left as they are here.
void RegisterActionCommands() {
    CommandExecutorTable[11] = CmdShot;
    CommandExecutorTable[12] = CmdSword;
    CommandExecutorTable[13] = CmdSummonBlock;
    CommandExecutorTable[14] = CmdSummonChara;
    CommandExecutorTable[15] = CmdSummonItem;
    CommandExecutorTable[16] = CmdFlowControl;
    CommandExecutorTable[17] = CmdStageClear;
    CommandExecutorTable[18] = CmdGameWait;
    CommandExecutorTable[20] = CmdWarp;
    CommandExecutorTable[21] = CmdSetTarget;
    CommandExecutorTable[23] = CmdChangeStatus2;
    CommandExecutorTable[24] = CmdVanish;
    CommandExecutorTable[25] = CmdGetItem;
    CommandExecutorTable[37] = CmdRunCode;
    CommandExecutorTable[38] = CmdArrange;
    WarpWorker = DoWarp;
}

namespace {

// The first-byte ranges of a CP932 double-byte character; its second byte is taken with it, so a
// second byte equal to a slash never splits the path.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// ASCII letters only are folded, and both strings must end together: "DATA" matches "data",
// "datas" does not.
bool SameAscii(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return i == a.size() && !b[i];
}

}  // namespace

bool StagePathFromText(const std::string& text, std::string& out) {
    out.clear();
    // The folder parts, split at either slash outside double-byte characters.
    std::vector<std::string> parts(1);
    // Index of the first character after the last slash; stays 0 when the text has no slash.
    std::size_t lastPart = 0;  // where the file name begins
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A first byte that is the last character has no partner and is kept as an ordinary
        // character.
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            parts.back() += c;
            parts.back() += text[++i];
        } else if (c == '\\' || c == '/') {
            parts.emplace_back();
            lastPart = i + 1;
        } else {
            parts.back() += c;
        }
    }
    // Needs data, brek and at least one more part; "data\brek\st1.dat" splits into data, brek and
    // st1.dat.
    if (parts.size() < 3 || !SameAscii(parts[0], "data") || !SameAscii(parts[1], "brek")) return false;
    // Rejects empty parts (a leading, doubled or trailing slash), "." and "..", and any colon.
    for (const std::string& p : parts)
        if (p.empty() || p == "." || p == ".." || p.find(':') != std::string::npos) return false;
    // A dot counts only inside the file name; a dot in a folder name leaves the whole text as the
    // name.
    const std::size_t dot = text.rfind('.');
    const std::size_t end = dot != std::string::npos && dot >= lastPart ? dot : text.size();
    // "data\brek\.dat" fails here, its dot sitting at lastPart.
    if (end == lastPart) return false;  // no name before the extension
    // "data\brek\st1.dat" gives "data\brek\st1." with the extension removed and the dot kept.
    out = text.substr(0, end) + ".";
    return true;
}
