// The action commands: shots, swords and summons, flow control, stage
// clear, game wait, warp, targets, status switches, vanish, taking an item,
// running code and arranging the next command's parameters. Kinds 17 to 38
// run through a worker that reads only the command record, so that item
// commands can call it too.
#pragma once

#include <string>

class cCharaBase;
class cCmdRun;
class cEdCmd;

// Sets the executors of kinds 11 to 18, 20 to 25, 37 and 38 in
// CommandExecutorTable and installs DoWarp as the warp worker of the
// coordinate writes.
void RegisterActionCommands();

// Executors.
void CmdShot(cCharaBase& chara, cCmdRun& run);
void CmdSword(cCharaBase& chara, cCmdRun& run);
void CmdSummonBlock(cCharaBase& chara, cCmdRun& run);
void CmdSummonChara(cCharaBase& chara, cCmdRun& run);
void CmdSummonItem(cCharaBase& chara, cCmdRun& run);
void CmdFlowControl(cCharaBase& chara, cCmdRun& run);
void CmdStageClear(cCharaBase& chara, cCmdRun& run);
void CmdGameWait(cCharaBase& chara, cCmdRun& run);
void CmdWarp(cCharaBase& chara, cCmdRun& run);
void CmdSetTarget(cCharaBase& chara, cCmdRun& run);
void CmdChangeStatus2(cCharaBase& chara, cCmdRun& run);
void CmdVanish(cCharaBase& chara, cCmdRun& run);
void CmdGetItem(cCharaBase& chara, cCmdRun& run);
void CmdRunCode(cCharaBase& chara, cCmdRun& run);
void CmdArrange(cCharaBase& chara, cCmdRun& run);

// Workers.
// Sets the next stage and its start; 1 (the stage is cleared).
int DoStageClear(cCharaBase& chara, const cEdCmd& cmd);
void DoGameWait(cCharaBase& chara, const cEdCmd& cmd);
// 1 when the warp was placed; fromStatus is 1 for a warp of a status or
// code command, 0 for the warp command.
int DoWarp(cCharaBase& chara, const cEdCmd& cmd, int fromStatus);
void DoSetTarget(cCharaBase& chara, const cEdCmd& cmd);
void DoChangeStatus2(cCharaBase& chara, const cEdCmd& cmd);
void DoVanish(cCharaBase& chara, const cEdCmd& cmd);
// The result of the taken item's commands: 1 when they cleared the stage.
int DoGetItem(cCharaBase& chara, const cEdCmd& cmd);
int DoRunCode(cCharaBase& chara, const cEdCmd& cmd);
void DoArrange(cCharaBase& chara, const cEdCmd& cmd);

// The parts of the vanish command.
void VanishChildCharas(cCharaBase& chara);
void VanishOwnShots(cCharaBase& chara);
void VanishOwnShotsAndDescendants(cCharaBase& chara);
void VanishDescendantsWithShots(cCharaBase& chara);

// The next-stage path of "パスで指定": the text without its extension and
// with a "." appended, into out. False, out emptied, for a text that is
// empty or names no file under the project's stage folder ("data\brek\"),
// read relative to it without leaving it.
bool StagePathFromText(const std::string& text, std::string& out);
