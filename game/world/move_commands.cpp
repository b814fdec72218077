/*
 * Runs the movement commands of characters. RegisterMoveCommands puts the executors for kinds 2 to
 * 10 into CommandExecutorTable, and SetupMoveCommand fills a cCmdRun's speed, time, radius and
 * angles when a command starts. Each executor then works on that cCmdRun every step. Most
 * executors fix their direction or aim on the first step (m_bBegun) into m_dMoveX, m_dMoveY and
 * m_nSide, then pass the velocity to ApplyMove. ApplyMove turns the character, adds the velocity
 * to its speed or to its clamped own speed, and posts an animation request. Direction codes are 2
 * and 3 for negative and positive x, 6 and 7 for negative and positive y, and 8 to 11 for the
 * diagonals.
 */
#include "game/world/move_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/checked_access.h"
#include "game/records/command.h"
#include "game/records/ed_block.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/world/aim.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Null when the run has no command or the command has no move record. Every executor that uses it
// returns early on null.
const cEdMove* MoveOf(const cCmdRun& run) { return run.m_lpCmd ? run.m_lpCmd->m_pMove.get() : nullptr; }

bool FacingLocked(const cCharaBase& chara) { return chara.m_Chara.m_cFixedFacing != 0; }
// m_nDirection 1 means facing right now. m_cFacingRight is the placed facing that mirrors setup
// values.
bool FacingRight(const cCharaBase& chara) { return chara.m_nDirection == 1; }
bool PlacedFacingRight(const cCharaBase& chara) { return chara.m_Chara.m_cFacingRight == 1; }

void ClearFixedScreen(cCharaBase& chara) { chara.m_bFixScreenX = chara.m_bFixScreenY = 0; }

// The direction state (0 none, 1 to 8 the directions, 9 any) that input 0
// holds now: the first whose current run is held.
int InputDirState() {
    // With no input devices the state is 0.
    if (InputVec.empty()) return 0;
    const cInput& input = InputVec[0];
    // Only the first 10 direction states are scanned, so 0 comes back both when nothing is held
    // and when state 0 is held.
    for (std::size_t i = 0; i < input.m_vDirEvents.size() && i < 10; ++i)
        if (input.m_vDirEvents[i][0].on) return static_cast<int>(i);
    return 0;
}

// Base angle of a direction code for the angle mover.
int BaseAngle(int code) {
    // DirAngleVelocity takes -cos for x and -sin for y, so 0 points to negative x and 90 to
    // negative y. Code 3 gets 180, 7 gets 270, and the diagonals get 45, 315, 135 and 225.
    switch (code) {
        case 3: return 180;
        case 6: return 90;
        case 7: return 270;
        case 8: return 45;
        case 9: return 315;
        case 10: return 135;
        case 11: return 225;
        default: return 0;
    }
}

// Turn request: 1 for the negative-x codes and 2 for the positive-x codes, which ApplyMove maps to
// facing 0 and 1. Vertical codes and unknown codes request nothing.
std::int32_t RequestOf(int code) {
    switch (code) {
        case 2: case 8: case 9: return 1;
        case 3: case 10: case 11: return 2;
        default: return 0;
    }
}

cCharaBase* TargetInSlot(const cCharaBase& chara, const cEdMove& move) {
    const int slot = move.m_cTarget;
    // Only slots 0 to 3 are looked up. Any other slot gives no target.
    return slot >= 0 && slot < 4 ? chara.Target(static_cast<std::size_t>(slot)) : nullptr;
}

void Face(cCharaBase& chara, int right) { chara.m_nDirection = right ? 1 : 0; }

}  // namespace

void RegisterMoveCommands() {
    // Each slot index equals the command kind that SetupMoveCommand switches on.
    CommandExecutorTable[2] = CmdStraightMove;
    CommandExecutorTable[3] = CmdGroundTurnMove;
    CommandExecutorTable[4] = CmdCircleMove;
    CommandExecutorTable[5] = CmdChargeMove;
    CommandExecutorTable[6] = CmdHomingMove;
    CommandExecutorTable[7] = CmdOffscreenAvoidMove;
    CommandExecutorTable[8] = CmdDisableMove;
    CommandExecutorTable[9] = CmdChangeDirection;
    CommandExecutorTable[10] = CmdJump;
}

// The distance is m_nDistance plus m_nDistanceClone per clone value, times 16 in unit 0. Time mode
// 1 derives the speed from the use time, and mode 2 derives the use time from the speed. Example:
// distance 4, clone 1, level 2 and unit 0 give 96; with a use time of 48 the speed is 2.
void ResolveSpeedOrTime(cCmdRun& run, const cEdMove& move, int cloneValue) {
    double distance = static_cast<double>(move.m_nDistanceClone) * cloneValue + move.m_nDistance;
    if (move.m_cDistanceUnit == 0) distance *= 16;
    if (move.m_cTimeMode == 1) {
        // A use time of 0 sets the speed to the whole distance.
        run.m_dSpeed = run.m_nUseTime != 0 ? distance / run.m_nUseTime : distance;
    } else if (move.m_cTimeMode == 2) {
        std::int32_t time = run.m_dSpeed != 0 ? TruncInt(distance / run.m_dSpeed) : 0;
        // A negative time turns positive unless m_bCompat694 is set. INT32_MIN maps to INT32_MAX
        // because its negation would overflow.
        if (time < 0 && !SystemData.m_bCompat694) time = time == INT32_MIN ? INT32_MAX : -time;
        run.m_nUseTime = time;
    }
}

void SetupMoveCommand(const cCharaBase& chara, const cEdCmd& cmd, cCmdRun& run) {
    const cEdMove* move = cmd.m_pMove.get();
    // Item commands and commands without a move record get no setup.
    if (!move || cmd.IsItemCmd()) return;
    const cWorldStage& stage = StageOrEmpty();
    const int n = stage.SubSteps();
    const double d = stage.SubStepFactor();
    const int level = chara.m_sLevel;
    // With inertia, the own speed is capped at m_nMaxSpeed x 0.1 / D, and ApplyMove clamps to this
    // cap. Example: max 50 with D 2 gives 2.5.
    if (move->m_cInertia) run.m_dSpeed2 = move->m_nMaxSpeed * 0.1 / d;
    switch (cmd.m_cCmdKind) {
        case 2: case 3: case 5: case 7:
            if (move->m_cTimeMode != 0) ResolveSpeedOrTime(run, *move, level);
            break;
        case 6:
            // For homing, m_nDelay holds the re-aim interval: (radius + level x radius clone)
            // times N. Example: 3 with N 2 gives 6 steps.
            run.m_nDelay = (move->m_nRadius + level * move->m_nRadiusClone) * n;
            if (move->m_cTimeMode != 0) ResolveSpeedOrTime(run, *move, level);
            break;
        case 4: {
            int flip = 0;
            run.m_nTurn = move->m_cDir;
            // Only turns 0 and 1 swap when mirroring. Turns 2 and 3 follow the facing at run time
            // in CmdCircleMove.
            const auto toggle = [&run] {
                if (run.m_nTurn == 0 || run.m_nTurn == 1) run.m_nTurn ^= 1;
            };
            // A character placed facing right is mirrored. X flip adds 180 to both angles and
            // swaps the turn, and Y flip swaps the turn again, so both flips together keep the
            // turn and shift the angles by 180.
            if (PlacedFacingRight(chara)) {
                if (move->m_cFlipX) {
                    flip = 180;
                    toggle();
                }
                if (move->m_cFlipY) toggle();
            }
            // The radius is held to 0..20, then multiplied by 16 and by N. Example: 3 with N 2
            // gives 96. A radius of 0 makes CmdCircleMove do nothing.
            const int radius = std::clamp(move->m_nRadiusClone * level + move->m_nRadius, 0, 20);
            run.m_dRadius = static_cast<double>(radius) * 16 * n;
            run.m_dStartAngle = static_cast<double>(flip + move->m_nAngleClone * level + move->m_nAngle) * n;
            run.m_dEndAngle = static_cast<double>(flip + move->m_nDistanceClone * level + move->m_nDistance) * n;
            // The sweep is taken toward the larger of the raw end and start values. Example: start
            // 0 and end 90 with N 1 give 90.
            const double sweep = move->m_nDistance > move->m_nAngle ? run.m_dEndAngle - run.m_dStartAngle
                                                                    : run.m_dStartAngle - run.m_dEndAngle;
            if (move->m_cTimeMode == 0) {
                // A use time of 0 runs once and does not turn.
                run.m_dSpeed = run.m_nUseTime != 0 ? sweep / run.m_nUseTime / d : 0.0;
            } else if (move->m_cTimeMode == 1) {
                // An angular speed of 0 gives a use time of 0.
                const std::int32_t time = run.m_dSpeed != 0 ? TruncInt(sweep / run.m_dSpeed / d) : 0;
                // The use time is made positive. INT32_MIN has no positive counterpart, so it
                // becomes INT32_MAX.
                run.m_nUseTime = time == INT32_MIN ? INT32_MAX : std::abs(time);
            }
            break;
        }
        default: break;
    }
}

void ResolveMoveAngle(const cCharaBase& chara, cCmdRun& run) {
    const cEdMove* move = MoveOf(run);
    if (!move) return;
    // The angle is level x clone + base, mirrored to 360 - angle for a right-facing placement when
    // m_cMirrorRot is set. It is then wrapped into 0..359: -30 gives 330 and 370 gives 10.
    int angle = chara.m_sLevel * move->m_nAngleClone + move->m_nAngle;
    if (move->m_cMirrorRot && PlacedFacingRight(chara)) angle = 360 - angle;
    run.m_nAngle = ((angle % 360) + 360) % 360;
}

void ResolveMoveTarget(const cCharaBase& chara, cCmdRun& run) {
    const cEdMove* move = MoveOf(run);
    if (!move) return;
    // Unit 0 counts blocks of 32 plus a dot offset: 2 blocks and 5 dots give 69. A right-facing
    // placement negates the flipped axes.
    const int scale = move->m_cTargetUnit == 0 ? 32 : 1;
    run.m_nOffsetX = move->m_nTargetX * scale + move->m_nTargetXDot;
    run.m_nOffsetY = move->m_nTargetY * scale + move->m_nTargetYDot;
    if (PlacedFacingRight(chara)) {
        if (move->m_cFlipX) run.m_nOffsetX = -run.m_nOffsetX;
        if (move->m_cFlipY) run.m_nOffsetY = -run.m_nOffsetY;
    }
}

// Choices 0, 1, 4 and 5 depend on the current facing. Choices 2 to 11 pass through unchanged, and
// 12 reads the input. Anything else gives 0, which DirVelocity turns into no motion.
int ResolveDirCode(const cCharaBase& chara, int choice, int useNow, int flag, int flying) {
    const bool right = FacingRight(chara);
    switch (choice) {
        case 0: return right ? 3 : 2;
        case 1: return right ? 2 : 3;
        case 4: return right ? 7 : 6;
        case 5: return right ? 6 : 7;
        case 12: {
            int state = 0;
            // useNow reads the live input. Otherwise the flow's start direction is used, or 0 when
            // there is no flow.
            if (useNow) state = InputDirState();
            else if (FlowContext.flow) state = FlowContext.flow->m_nStartDir;
            // A replay being played back decides by its own data version.
            const cWorldStage& stage = StageOrEmpty();
            std::optional<std::uint32_t> replay;
            if (stage.m_nReplayVersion > 0) replay = static_cast<std::uint32_t>(stage.m_nReplayVersion);
            int code = ToDirCode(state, flag, right ? 1 : 0, replay);
            // A walking character cannot take the vertical part of the input.
            if (!flying && (code == 8 || code == 9)) code = 2;
            if (!flying && (code == 10 || code == 11)) code = 3;
            return code;
        }
        default: return choice >= 2 && choice <= 11 ? choice : 0;
    }
}

void DirVelocity(const cCharaBase& chara, double& dx, double& dy, std::int32_t& request, double speed, int code) {
    const bool flying = chara.m_bFlying != 0;
    // Each axis of a diagonal gets speed x kDiagonalFactor. A walking character keeps only the x
    // part, so codes 6 and 7 do not move it.
    const double s = speed * kDiagonalFactor;
    dx = dy = 0;
    switch (code) {
        case 2: dx = -speed; break;
        case 3: dx = speed; break;
        case 6: if (flying) dy = -speed; break;
        case 7: if (flying) dy = speed; break;
        case 8: dx = -s; if (flying) dy = -s; break;
        case 9: dx = -s; if (flying) dy = s; break;
        case 10: dx = s; if (flying) dy = -s; break;
        case 11: dx = s; if (flying) dy = s; break;
        default: break;
    }
    // A locked facing requests no turn.
    request = FacingLocked(chara) ? 0 : RequestOf(code);
}

void DirAngleVelocity(const cCharaBase& chara, double& dx, double& dy, std::int32_t& request, double speed, int code,
                      int angle) {
    // Example: code 2 with angle 30 gives theta 30 and dx = -cos 30 x speed. That points to
    // negative x and, when flying, also to negative y.
    const double theta = (angle + BaseAngle(code)) * kPi / 180;
    dx = -std::cos(theta) * speed;
    dy = chara.m_bFlying ? -std::sin(theta) * speed : 0.0;
    request = FacingLocked(chara) ? 0 : RequestOf(code);
}

// Aims from the character's centre in stage terms, its screen box plus the scroll. With
// m_cTargetCoord 0 the goal is the placed position plus the offset, with 1 the offset itself is
// the direction, with 2 the goal is relative to the scroll's block origin, and with 3 relative to
// the scroll position. Block units aim at the block's middle.
void TargetVelocity(const cCharaBase& chara, double& dx, double& dy, std::int32_t& request, double speed,
                    cCmdRun& run, const cEdMove& move) {
    const cWorldStage& stage = StageOrEmpty();
    const double scrollX = stage.m_ScrollX.m_dPos;
    const double scrollY = stage.m_ScrollY.m_dPos;
    const double cx = chara.m_rcScreen[0] + chara.m_nDrawWidth / 2 + scrollX;
    const double cy = chara.m_rcScreen[1] + chara.m_nDrawHeight / 2 + scrollY;
    const int centreOfCell = move.m_cTargetUnit == 0 ? 16 : 0;
    double vx = 0, vy = 0;
    switch (move.m_cTargetCoord) {
        case 0:
            vx = chara.m_dPlaceX + run.m_nOffsetX - cx;
            vy = chara.m_dPlaceY + run.m_nOffsetY - cy;
            break;
        case 1:
            vx = run.m_nOffsetX;
            vy = run.m_nOffsetY;
            break;
        case 2:
            vx = stage.m_ScrollX.m_nBlockOrigin * 32.0 + run.m_nOffsetX + centreOfCell - cx;
            vy = stage.m_ScrollY.m_nBlockOrigin * 32.0 + run.m_nOffsetY + centreOfCell - cy;
            break;
        case 3:
            vx = scrollX + run.m_nOffsetX + centreOfCell - cx;
            vy = scrollY + run.m_nOffsetY + centreOfCell - cy;
            break;
        default: break;  // no other target types: no motion
    }
    // Disabled axes drop out before normalising, so the full speed goes along the remaining axis.
    if (!move.m_cUseTargetX) vx = 0;
    if (!move.m_cUseTargetY) vy = 0;
    dx = dy = 0;
    request = 0;
    const double distance = std::sqrt(vx * vx + vy * vy);
    // Already at the target: no motion and no turn request.
    if (distance == 0) return;
    dx = vx / distance * speed;
    dy = vy / distance * speed;
    // The turn request follows the sign of dx, with a small dead zone around 0.
    if (!FacingLocked(chara)) request = dx < -1e-8 ? 1 : dx > 1e-8 ? 2 : 0;
    // m_nRemain holds the whole steps left to the target. Example: distance 10 at speed 4 gives 2.
    if (!move.m_cUntilTarget || speed == 0) return;
    const double steps = std::fabs(distance / speed);
    run.m_nRemain = TruncInt(steps);
    // With m_cNoJitter and less than one step left, each used and movable axis stops instead of
    // taking the last partial step.
    if (move.m_cNoJitter && steps < 1) {
        if (move.m_cUseTargetX && !move.m_cNoMoveX) {
            dx = 0;
            request = 0;
        }
        if (move.m_cUseTargetY && !move.m_cNoMoveY) dy = 0;
    }
}

void AimAtTarget(cCharaBase& chara, cCmdRun& run, const cEdMove& move, cObject* target, double tx, double ty) {
    const int noJitter = move.m_cNoJitter;
    // The aiming call is chosen by which axes may move. With both axes blocked, the run's motion
    // is zeroed.
    if (!move.m_cNoMoveX && !move.m_cNoMoveY) chara.AimMove(run, target, tx, ty, chara.m_bScrollSync, noJitter);
    else if (!move.m_cNoMoveX) chara.AimMoveX(run, target, tx, chara.m_bScrollSync, noJitter);
    else if (!move.m_cNoMoveY) chara.AimMoveY(run, target, ty, chara.m_bScrollSync, noJitter);
    else run.m_dMoveX = run.m_dMoveY = 0;
}

void ApplyMove(cCharaBase& chara, double dx, double dy, std::int32_t request, const cCmdRun& run,
               const cEdMove& move, int forceTurn) {
    // Turning needs a move that does not keep its facing, plus either an unlocked facing or
    // forceTurn.
    if (!move.m_cKeepFacing && (!FacingLocked(chara) || forceTurn)) {
        if (request == 1) Face(chara, 0);
        else if (request == 2) Face(chara, 1);
    }
    if (move.m_cInertia) {
        // With inertia, each push is converted by PerSecondToSubStep. It is scaled by
        // m_dTurnFactor when it pushes against the current own speed; otherwise it clears the
        // deceleration flag. The own speed is then clamped to plus or minus m_dSpeed2. Example:
        // own speed -1, push 0.5 and factor 2 give 0.
        const auto push = [&](double p, double& own, std::int32_t& decel) {
            double a = PerSecondToSubStep(p);
            if ((p > 0 && own < 0) || (p < 0 && own > 0)) a *= move.m_dTurnFactor;
            else decel = 0;
            own += a;
            own = std::clamp(own, -std::fabs(run.m_dSpeed2), std::fabs(run.m_dSpeed2));
        };
        push(dx, chara.m_dOwnSpeedX, chara.m_bDecelX);
        push(dy, chara.m_dOwnSpeedY, chara.m_bDecelY);
    } else {
        chara.m_dSpeedX += dx;
        chara.m_dSpeedY += dy;
    }
    // Mode 0 requests sequence 1 (3 when flying) at rank 2, and mode 1 requests sequence 0 (2 when
    // flying) at rank 1. A request replaces only one of equal or lower rank, so mode 0 beats mode
    // 1 within the same step.
    if (move.m_cAnimeMode == 0 || move.m_cAnimeMode == 1) {
        const bool moving = move.m_cAnimeMode == 0;
        const std::int32_t rank = moving ? 2 : 1;
        chara.m_bAnimeRequest = 1;
        if (chara.m_nAnimeRequestRank <= rank) {
            chara.m_nAnimeRequestSeq = moving ? (chara.m_bFlying ? 3 : 1) : (chara.m_bFlying ? 2 : 0);
            chara.m_nAnimeRequestRank = rank;
        }
    }
}

void CmdStraightMove(cCharaBase& chara, cCmdRun& run) {
    ClearFixedScreen(chara);
    const cEdMove* move = MoveOf(run);
    if (!move) return;
    const bool flying = chara.m_bFlying != 0;
    // The direction is fixed on the first step. Later steps reuse the stored m_dMoveX and
    // m_dMoveY.
    if (!run.m_bBegun) {
        run.m_bBegun = 1;
        ResolveMoveAngle(chara, run);
        if (move->m_cDirMode == 1) {
            ResolveMoveTarget(chara, run);
            TargetVelocity(chara, run.m_dMoveX, run.m_dMoveY, run.m_nSide, run.m_dSpeed, run, *move);
        } else {
            const int code = ResolveDirCode(chara, move->m_cDir, 0, 1, flying);
            // A non-zero angle rotates the direction. Angle 0 uses the plain velocity of the code.
            if (run.m_nAngle != 0)
                DirAngleVelocity(chara, run.m_dMoveX, run.m_dMoveY, run.m_nSide, run.m_dSpeed, code, run.m_nAngle);
            else
                DirVelocity(chara, run.m_dMoveX, run.m_dMoveY, run.m_nSide, run.m_dSpeed, code);
        }
        if (!flying) run.m_dMoveY = 0;
    } else {
        if (!flying) run.m_dMoveY = 0;
        // When the facing is locked and has changed since the last step, a turn-reverse move flips
        // its velocity. Target-directed moves do this only with m_bCompat782.
        if (move->m_cTurnReverse && FacingLocked(chara) && chara.m_nDirection != run.m_nPrevDirection &&
            (move->m_cDirMode == 0 || SystemData.m_bCompat782)) {
            run.m_dMoveX = -run.m_dMoveX;
            run.m_dMoveY = -run.m_dMoveY;
        }
    }
    double dx = run.m_dMoveX;
    double dy = run.m_dMoveY;
    // No-move axes zero this step's motion unless m_bCompat772 is set, in which case the stored
    // velocity is used as it is.
    if (!SystemData.m_bCompat772) {
        if (move->m_cNoMoveX) dx = 0;
        if (move->m_cNoMoveY) dy = 0;
    }
    ApplyMove(chara, dx, dy, run.m_nSide, run, *move, 0);
    // Remembered for the turn test on the next step.
    run.m_nPrevDirection = chara.m_nDirection;
}

void GroundTurnStep(cCharaBase& chara, cCmdRun& run, const cEdMove& move) {
    const cWorldStage& stage = StageOrEmpty();
    const bool wasRight = FacingRight(chara);
    double dx = chara.FacingSign() * run.m_dSpeed;
    std::int32_t request = 0;
    if (chara.m_bLandedOnChara) {
        // At the edge of a block character: turn about, carried by its move.
        request = wasRight ? 1 : 2;
        dx = -dx;
        if (const cObject* ridden = stage.FindBlockChara(chara.m_nRideKey)) {
            // The ridden character's movement since landing (m_dX - m_dRideX) is added, doubled
            // when it goes the way of the turn. Example: facing right with the ridden character
            // moved by -2 adds -4.
            const double moved = ridden->m_dX - chara.m_dRideX;
            const bool towardTurn = wasRight ? moved < 0 : moved > 0;
            dx += towardTurn ? 2 * moved : moved;
        }
        chara.m_bLandedOnChara = 0;
    } else {
        // The row just under the feet, clamped to the stage's rows. Ground on only one side, left
        // or right, requests a turn toward that side.
        int row = TruncInt((chara.m_dBottom + 1.1) / 32);
        const int rows = stage.m_ScrollY.m_nStageSize / 32;
        row = std::clamp(row, 0, std::max(rows - 1, 0));
        const auto solid = [&](int col) {
            const cEdBlock* block = stage.BlockAt(col, row);
            return block && stage.TestSolid(*block, chara.m_nBlockProbe);
        };
        const bool left = solid(chara.m_nLeftCol);
        const bool right = solid(chara.m_nRightCol);
        if (left && !right) request = 1;
        else if (!left && right) request = 2;
        // A negative speed swaps the request (1 and 2) unless m_bCompat804 is set.
        if (request && run.m_dSpeed < 0 && !SystemData.m_bCompat804) request = 3 - request;
    }
    // forceTurn 1 lets a ground turn happen even when the facing is locked.
    ApplyMove(chara, dx, 0, request, run, move, 1);
}

void CmdGroundTurnMove(cCharaBase& chara, cCmdRun& run) {
    ClearFixedScreen(chara);
    const cEdMove* move = MoveOf(run);
    if (!move || chara.m_bFlying) return;
    // While an impact speed is set, the character walks straight along its facing without checking
    // for edges.
    if (chara.m_dImpactX != 0 || chara.m_dImpactY != 0) {
        ApplyMove(chara, chara.FacingSign() * run.m_dSpeed, 0, 0, run, *move, 1);
        return;
    }
    GroundTurnStep(chara, run, *move);
}

void CmdCircleMove(cCharaBase& chara, cCmdRun& run) {
    const cEdMove* move = MoveOf(run);
    // A radius of 0 does nothing at all, not even clearing the fixed-screen flags.
    if (!move || run.m_dRadius == 0) return;
    ClearFixedScreen(chara);
    if (!run.m_bBegun) {
        run.m_bBegun = 1;
        run.m_dAngleX = run.m_dAngleY = run.m_dStartAngle;
    }
    const bool right = FacingRight(chara);
    const int turn = run.m_nTurn;
    // Turn 1, turn 2 while facing right and turn 3 while facing left take a phase of 90. Every
    // other case takes 270, which puts the y wave on the other side of x.
    const bool counterClockwise = turn == 1 || (turn == 2 && right) || (turn == 3 && !right);
    const double phase = counterClockwise ? 90 : 270;
    const double omega = run.m_dSpeed;
    // The angles count in 1/N degrees: a step of omega degrees is omega x D.
    const double step = omega * StageOrEmpty().SubStepFactor();
    double dx = 0, dy = 0;
    if (!move->m_cNoMoveX) dx = -WaveSpeed(run.m_dRadius, 1, run.m_dAngleX, step, 0) * omega;
    // Walking characters get only the x wave.
    if (chara.m_bFlying && !move->m_cNoMoveY) dy = -WaveSpeed(run.m_dRadius, 1, run.m_dAngleY, step, phase) * omega;
    ApplyMove(chara, dx, dy, 0, run, *move, 0);
}

void CmdChargeMove(cCharaBase& chara, cCmdRun& run) {
    ClearFixedScreen(chara);
    const cEdMove* move = MoveOf(run);
    if (!move) return;
    const bool flying = chara.m_bFlying != 0;
    if (!run.m_bBegun) {
        run.m_bBegun = 1;
        ResolveMoveAngle(chara, run);
        ResolveMoveTarget(chara, run);
        cCharaBase* target = TargetInSlot(chara, *move);
        run.m_dMoveX = run.m_dMoveY = 0;
        // A missing or dying target leaves the charge at zero velocity for its whole run, since
        // the aim is made only on the first step.
        if (target && !target->m_bDying) {
            if (flying) {
                double tx = target->ScreenCenterX(), ty = target->ScreenCenterY();
                target->TargetPoint(tx, ty, run);
                AimAtTarget(chara, run, *move, target, tx, ty);
            } else if (!move->m_cNoMoveX) {
                chara.AimVelocityX(run.m_dMoveX, run.m_dMoveY, run.m_nSide, target, chara.ScreenCenterX(),
                                   target->ScreenCenterX() + run.m_nOffsetX, run.m_dSpeed, chara.m_bScrollSync, 0);
            }
            // A non-zero angle rotates the aimed direction by m_nAngle in whole degrees. Example
            // in the default branch: aiming toward positive x with angle 90 gives theta 270, so dx
            // is 0 and dy is +speed. The m_bCompat722 branch measures the aim from the other axis.
            if (run.m_nAngle != 0) {
                const double speed = run.m_dSpeed;
                double theta;
                if (SystemData.m_bCompat722) {
                    theta = TruncInt(run.m_nAngle + std::atan2(run.m_dMoveX, run.m_dMoveY) * 180 / kPi + 90);
                    run.m_dMoveX = std::cos(theta * kPi / 180) * speed;
                } else {
                    theta = TruncInt(run.m_nAngle + std::atan2(run.m_dMoveY, run.m_dMoveX) * 180 / kPi + 180);
                    run.m_dMoveX = -std::cos(theta * kPi / 180) * speed;
                }
                if (flying) run.m_dMoveY = -std::sin(theta * kPi / 180) * speed;
            }
        }
    }
    if (!flying) run.m_dMoveY = 0;
    ApplyMove(chara, run.m_dMoveX, run.m_dMoveY, run.m_nSide, run, *move, 0);
}

void CmdHomingMove(cCharaBase& chara, cCmdRun& run) {
    ClearFixedScreen(chara);
    const cEdMove* move = MoveOf(run);
    if (!move) return;
    cCharaBase* target = TargetInSlot(chara, *move);
    // Without a live target the step does nothing after clearing the fixed-screen flags.
    if (!target || target->m_bDying) return;
    const bool flying = chara.m_bFlying != 0;
    if (!flying && move->m_cNoMoveX) return;
    if (!run.m_bBegun) {
        run.m_bBegun = 1;
        ResolveMoveTarget(chara, run);
    }
    const int n = run.m_nDelay;
    double x = target->ScreenCenterX(), y = target->ScreenCenterY();
    if (flying) target->TargetPoint(x, y, run);
    else x = target->m_rcScreen[0] + target->m_nDrawWidth / 2 + run.m_nOffsetX;
    const auto aim = [&](double ax, double ay) {
        if (flying) AimAtTarget(chara, run, *move, target, ax, ay);
        else chara.AimMoveX(run, target, ax, chara.m_bScrollSync, move->m_cNoJitter);
    };
    // With a delay n, the character steers toward where the target was n steps earlier. The point
    // is stored on step 0 and every n steps, and each re-aim uses the point stored before. Example
    // with n 3: step 0 aims at the current point, step 3 at the point from step 0, and step 6 at
    // the point from step 3. In between, the last velocity is kept.
    if (n <= 0) {
        aim(x, y);
    } else if (run.m_nStep == 0) {
        run.m_dAimX = x;
        run.m_dAimY = y;
        aim(x, y);
    } else if (run.m_nStep % n == 0) {
        aim(run.m_dAimX, run.m_dAimY);
        run.m_dAimX = x;
        run.m_dAimY = y;
    }
    if (!flying) run.m_dMoveY = 0;
    ApplyMove(chara, run.m_dMoveX, run.m_dMoveY, run.m_nSide, run, *move, 0);
    ++run.m_nStep;
}

void OffscreenAvoidStep(cCharaBase& chara, cCmdRun& run, const cEdMove& move) {
    int code = move.m_cDir;
    // The facing-relative choices resolve to a fixed code. A code outside 2 to 11 sets none of the
    // four sides.
    if (code == 0 || code == 1 || code == 4 || code == 5) code = ResolveDirCode(chara, code, 0, 1, 1);
    const bool left = code == 2 || code == 8 || code == 9;
    const bool right = code == 3 || code == 10 || code == 11;
    const bool up = code == 6 || code == 8 || code == 10;
    const bool down = code == 7 || code == 9 || code == 11;
    const cWorldStage& stage = StageOrEmpty();
    const cScroll& sx = stage.m_ScrollX;
    const cScroll& sy = stage.m_ScrollY;
    const double speed = run.m_dSpeed;
    const std::int32_t* rc = chara.m_rcScreen;
    double dx = 0, dy = 0;
    // Without an auto scroll, or while it is held, the push starts only once the box is near the
    // far edge. Moving to negative x starts when the left side is beyond 608, and to positive x
    // when the right side is below 32; y works the same with 448 and 32.
    if (sx.m_dAutoSpeed == 0 || sx.m_bHeld) {
        if (left) {
            if (rc[0] > 608) dx = -speed;
        } else if (right) {
            if (rc[2] < 32) dx = speed;
        }
        if (up) {
            if (rc[1] > 448) dy = -speed;
        } else if (down) {
            if (rc[3] < 32) dy = speed;
        }
    } else {
        // With an auto scroll, the threshold widens by |speed + 1| and the push adds the scroll
        // speed. This happens only while the scroll still has room that way, for example px > 0
        // and c + px <= w - 640 for negative x.
        const double c = sx.m_dAutoSpeed;
        const double v = sy.m_dAutoSpeed;
        const double px = sx.m_dPos;
        const double py = sy.m_dPos;
        const double w = sx.m_nStageSize;
        const double h = sy.m_nStageSize;
        if (left) {
            if (rc[0] > 608 - std::fabs(c + 1) && px > 0 && c + px <= w - 640) dx = c - speed;
        } else if (right) {
            if (rc[2] < std::fabs(c + 1) + 32 && c + px > 0 && px < w - 640) dx = c + speed;
        }
        if (up) {
            if (rc[1] > 448 - std::fabs(v + 1) && py > 0 && v + py <= h - 480) dy = v - speed;
        } else if (down) {
            if (rc[3] < std::fabs(v + 1) + 32 && v + py > 0 && py < h - 480) dy = v + speed;
        }
    }
    if (!chara.m_bFlying) dy = 0;
    ApplyMove(chara, dx, dy, 0, run, move, 0);
}

void CmdOffscreenAvoidMove(cCharaBase& chara, cCmdRun& run) {
    ClearFixedScreen(chara);
    if (const cEdMove* move = MoveOf(run)) OffscreenAvoidStep(chara, run, *move);
}

// Zeroes every speed and the impacts, clears the fixed-screen flags and turns gravity off.
void CmdDisableMove(cCharaBase& chara, cCmdRun& /*run*/) {
    chara.m_dSpeedX = chara.m_dSpeedY = 0;
    chara.m_dOwnSpeedX = chara.m_dOwnSpeedY = 0;
    chara.m_dImpactX = 0;
    chara.ClearImpactY();
    ClearFixedScreen(chara);
    chara.m_bGravityOff = 1;
}

void CmdChangeDirection(cCharaBase& chara, cCmdRun& run) {
    // Acts only while the facing is locked: unlocked characters turn by
    // their moves.
    if (!FacingLocked(chara) || !run.m_lpCmd) return;
    // Acts on step 0 of a cycle of 6 x N steps, so a running command turns the character again
    // each cycle. With N 2 that is every 12 steps.
    if (run.m_nStep == 0) {
        const cEdCmd& cmd = *run.m_lpCmd;
        const int param = VectorAt(cmd.m_vnParam, 0);
        PlayUserSe(cmd.m_nSound);
        if (param == 0 || param == 1) {
            Face(chara, param);
        } else if (param >= 2 && param <= 9) {
            // Params 2 to 9 pair up per target slot, (param - 2) / 2. Even params face toward the
            // target and odd ones face away. Example: param 5 is slot 1, facing away.
            const cCharaBase* target = chara.Target(static_cast<std::size_t>((param - 2) / 2));
            if (!target) return;
            const bool toward = target->ScreenCenterX() > chara.ScreenCenterX();
            Face(chara, (param % 2 == 0) == toward);
        } else if (param == 10 || param == 11) {
            // Params 10 and 11 act only when the last side hit is 0 or 1. Param 10 faces right
            // when it was 1, and param 11 faces right when it was 0.
            if (chara.m_nLastSideHit == 0 || chara.m_nLastSideHit == 1)
                Face(chara, (chara.m_nLastSideHit == 1) == (param == 10));
        }
    }
    const int cycle = 6 * StageOrEmpty().SubSteps();
    run.m_nStep = (run.m_nStep + 1) % cycle;
}

void CmdJump(cCharaBase& chara, cCmdRun& run) {
    ClearFixedScreen(chara);
    chara.StartJump(run);
    ++run.m_nStep;
}
