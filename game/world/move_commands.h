// The movement commands (kinds 2 to 10) and the shared mover that hands
// their displacement to the character.
#pragma once

#include <cstdint>

class cCharaBase;
class cCmdRun;
class cEdCmd;
class cEdMove;
class cObject;

// Sets the executors of kinds 2 to 10 in CommandExecutorTable.
void RegisterMoveCommands();

// The per-kind set-up of a movement command when the character's flows are
// built: speed or use time from a distance, the circle, the homing delay and
// the inertia limit.
void SetupMoveCommand(const cCharaBase& chara, const cEdCmd& cmd, cCmdRun& run);
// The time group: speed from distance and time, or time from distance and
// speed. A use time of 0 counts as one sub-step (the whole distance at
// once); a speed of 0 gives a use time of 0 (one sub-step, no motion).
void ResolveSpeedOrTime(cCmdRun& run, const cEdMove& move, int cloneValue);

// Angle with its clone step, mirrored for a character placed facing right,
// in 0 to 359.
void ResolveMoveAngle(const cCharaBase& chara, cCmdRun& run);
// Target offsets in dots, mirrored by the flip switches for a character
// placed facing right.
void ResolveMoveTarget(const cCharaBase& chara, cCmdRun& run);
// The direction code (2 left, 3 right, 6 up, 7 down, 8 to 11 diagonals, 0
// none) of a direction choice.
int ResolveDirCode(const cCharaBase& chara, int choice, int useNow, int flag, int flying);
// Velocity and facing request of a direction code, plain or turned by angle.
void DirVelocity(const cCharaBase& chara, double& dx, double& dy, std::int32_t& request, double speed, int code);
void DirAngleVelocity(const cCharaBase& chara, double& dx, double& dy, std::int32_t& request, double speed, int code,
                      int angle);
// Velocity toward the command's target point; with "目標座標に着くまで実行"
// the command's remaining sub-steps become the steps to the point.
void TargetVelocity(const cCharaBase& chara, double& dx, double& dy, std::int32_t& request, double speed,
                    cCmdRun& run, const cEdMove& move);
// Aims at (tx, ty) on the axes the movement leaves free.
void AimAtTarget(cCharaBase& chara, cCmdRun& run, const cEdMove& move, cObject* target, double tx, double ty);
void GroundTurnStep(cCharaBase& chara, cCmdRun& run, const cEdMove& move);
void OffscreenAvoidStep(cCharaBase& chara, cCmdRun& run, const cEdMove& move);
// The shared mover: the facing request, the displacement (or, with inertia,
// the own speed) and the animation request of the sub-step.
void ApplyMove(cCharaBase& chara, double dx, double dy, std::int32_t request, const cCmdRun& run,
               const cEdMove& move, int forceTurn);

void CmdStraightMove(cCharaBase& chara, cCmdRun& run);
void CmdGroundTurnMove(cCharaBase& chara, cCmdRun& run);
void CmdCircleMove(cCharaBase& chara, cCmdRun& run);
void CmdChargeMove(cCharaBase& chara, cCmdRun& run);
void CmdHomingMove(cCharaBase& chara, cCmdRun& run);
void CmdOffscreenAvoidMove(cCharaBase& chara, cCmdRun& run);
void CmdDisableMove(cCharaBase& chara, cCmdRun& run);
void CmdChangeDirection(cCharaBase& chara, cCmdRun& run);
void CmdJump(cCharaBase& chara, cCmdRun& run);
