// The presentation commands (kinds 19 and 26 to 36): messages, graphics,
// animations, effects, pictures, the screen colour, backgrounds, sounds and
// music. Each executor forwards to a worker that item commands share; the
// workers act once, in the sub-step they are called.
#pragma once

class cCharaBase;
class cCmdRun;
class cEdCmd;

// Sets the executors of the presentation kinds in CommandExecutorTable.
void RegisterPresentationCommands();

// continued: the message continues the previous one of its flow.
void DoMessage(cCharaBase& chara, const cEdCmd& cmd, int continued);
void DoChangeGraphic(cCharaBase& chara, const cEdCmd& cmd);
void DoChangeBaseAnimeSet(cCharaBase& chara, const cEdCmd& cmd);
void DoRunAnime(cCharaBase& chara, const cEdCmd& cmd);
void DoRunEffect(cCharaBase& chara, const cEdCmd& cmd);
void DoRunCharaEffect(cCharaBase& chara, const cEdCmd& cmd);
void DoRunScrEffect(cCharaBase& chara, const cEdCmd& cmd);
void DoShowPicture(cCharaBase& chara, const cEdCmd& cmd);
void DoChangeScreenColor(cCharaBase& chara, const cEdCmd& cmd);
void DoChangeBackground(cCharaBase& chara, const cEdCmd& cmd);
void DoPlaySound(cCharaBase& chara, const cEdCmd& cmd);
void DoPlayBgm(cCharaBase& chara, const cEdCmd& cmd);

// The stage top-left of an effect of the size at a placement (0 to 6) with
// unit 0 blocks or 1 dots; x and y stay as they are for another unit.
void ResolveEffectPosition(int width, int height, const cCharaBase& chara, int position, int unit, int px, int py,
                           int offsetX, int offsetY, double& x, double& y);

void CmdMessage(cCharaBase& chara, cCmdRun& run);
void CmdChangeGraphic(cCharaBase& chara, cCmdRun& run);
void CmdChangeBaseAnimeSet(cCharaBase& chara, cCmdRun& run);
void CmdRunAnime(cCharaBase& chara, cCmdRun& run);
void CmdRunEffect(cCharaBase& chara, cCmdRun& run);
void CmdRunCharaEffect(cCharaBase& chara, cCmdRun& run);
void CmdRunScrEffect(cCharaBase& chara, cCmdRun& run);
void CmdShowPicture(cCharaBase& chara, cCmdRun& run);
void CmdChangeScreenColor(cCharaBase& chara, cCmdRun& run);
void CmdChangeBackground(cCharaBase& chara, cCmdRun& run);
void CmdPlaySound(cCharaBase& chara, cCmdRun& run);
void CmdPlayBgm(cCharaBase& chara, cCmdRun& run);
