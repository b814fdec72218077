// The steps that steer a shot after launch.
#include <cmath>
#include <list>

#include "game/world/aim.h"
#include "game/world/chara.h"
#include "game/world/shot.h"
#include "game/world/world_stage.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// Sub-steps per frame, or 1 without a stage.
int SubStepCount() {
    const cWorldStage* stage = WorldStage();
    return stage ? stage->SubSteps() : 1;
}

cCharaBase* StagePlayer() {
    const cWorldStage* stage = WorldStage();
    return stage ? stage->Player() : nullptr;
}

}  // namespace

// Picks the steering for the record's move type on each sub-step. Types 5 and 7 both home on the
// nearest character, and 0 or an unknown type leaves the velocity as it is.
void cShot::RunTrajectory() {
    switch (m_Shot.m_cMoveType) {
    case 1: TrajectoryAimPlayer(); break;
    case 2: TrajectoryAimNearest(); break;
    case 3: TrajectoryAimTarget(); break;
    case 4: TrajectoryHomePlayer(); break;
    case 5:
    case 7: TrajectoryHomeNearest(); break;
    case 6: TrajectoryHomeTarget(); break;
    case 8: TrajectoryWave(); break;
    case 9: TrajectoryFall(); break;
    default: break;  // straight, and values outside the table
    }
}

// Runs only while the step count is 0. The speed is the record's speed plus the clone step times
// m_sLevel, in tenths, divided among the sub-steps. The first parameter, in units of 16 dots,
// becomes a step count: 4 at speed 2 gives 4 * 16 / 2 = 32 steps, and zero speed gives 0 steps.
// The second parameter sets the end of homing the same way.
void cShot::StartTrajectory(bool homing) {
    if (m_nStepCount != 0) return;
    m_dTrajSpeed = ((m_Shot.m_nSpeedClone * m_sLevel + m_Shot.m_nSpeed) * 0.1) / SubStepCount();
    const int p1 = m_Shot.m_nMoveParam[0];
    if (p1 != 0) m_nChangeStep = m_dTrajSpeed == 0.0 ? 0 : static_cast<std::int32_t>(p1 * 16 / m_dTrajSpeed);
    const int p2 = m_Shot.m_nMoveParam[1];
    if (homing && p2 != 0)
        m_nHomingEnd = m_dTrajSpeed == 0.0 ? 0 : static_cast<std::int32_t>(p2 * 16 / m_dTrajSpeed);
}

// A target counts only while it is not dying.
const cCharaBase* cShot::LiveTarget() const {
    return m_pTarget && !m_pTarget->m_bDying ? m_pTarget : nullptr;
}

// Collects every character of the force and lets FindNearest choose; none without a stage.
const cCharaBase* cShot::NearestOfForce(int force) const {
    cWorldStage* stage = WorldStage();
    if (!stage) return nullptr;
    std::list<cCharaBase*> list;
    stage->ForEachChara([&](cCharaBase& c) {
        if (c.Force() == force) list.push_back(&c);
    });
    return FindNearest(list);
}

// Points the velocity at the target's screen centre at the trajectory speed; with acceleration the
// same vector also feeds the shot's own speed through SplitAccel.
void cShot::AimAt(const cCharaBase& target) {
    std::int32_t side = 0;
    AimVelocity(m_dVelX, m_dVelY, side, &target, ScreenCenterX(), ScreenCenterY(), target.ScreenCenterX(),
                target.ScreenCenterY(), m_dTrajSpeed, m_bScrollSync, 1, 0);
    if (m_bAccel) SplitAccel(m_dOwnSpeedX, m_dOwnSpeedY, m_dVelX, m_dVelY);
}

// Aims once, at the change step, then marks the trajectory done. With no player the velocity stays
// as launched, but the trajectory is still marked done.
void cShot::TrajectoryAimPlayer() {
    if (m_bTrajDone) return;
    StartTrajectory(false);
    if (m_nStepCount == m_nChangeStep) {
        UpdateScreenRect();
        if (const cCharaBase* t = StagePlayer()) AimAt(*t);
        m_bTrajDone = 1;
    }
    ++m_nStepCount;
}

void cShot::TrajectoryAimNearest() {
    if (m_bTrajDone) return;
    StartTrajectory(false);
    if (m_nStepCount == m_nChangeStep) {
        UpdateScreenRect();
        if (const cCharaBase* t = NearestOfForce(m_Shot.m_nMoveParam[1])) AimAt(*t);
        m_bTrajDone = 1;
    }
    ++m_nStepCount;
}

void cShot::TrajectoryAimTarget() {
    if (m_bTrajDone) return;
    StartTrajectory(false);
    if (m_nStepCount == m_nChangeStep) {
        UpdateScreenRect();
        if (const cCharaBase* t = LiveTarget()) AimAt(*t);
        m_bTrajDone = 1;
    }
    ++m_nStepCount;
}

// Without acceleration the velocity is replaced on every step. With acceleration it is replaced
// only at the change step, and after that the aim steers only through SplitAccel.
void cShot::HomeOn(const cCharaBase& target) {
    double ax = 0.0, ay = 0.0;
    std::int32_t side = 0;
    AimVelocity(ax, ay, side, &target, ScreenCenterX(), ScreenCenterY(), target.ScreenCenterX(),
                target.ScreenCenterY(), m_dTrajSpeed, m_bScrollSync, 1, 0);
    if (!m_bAccel || m_nStepCount == m_nChangeStep) {
        m_dVelX = ax;
        m_dVelY = ay;
    }
    if (m_bAccel) SplitAccel(m_dOwnSpeedX, m_dOwnSpeedY, ax, ay);
}

// Homing ends once the step count reaches m_nHomingEnd, so a zero second parameter with
// m_nHomingEnd left at 0 ends it on the first call. Turning begins at the change step.
bool cShot::HomingStepBegins() {
    StartTrajectory(true);
    if (m_nHomingEnd <= m_nStepCount) {
        m_bTrajDone = 1;
        return false;
    }
    return m_nChangeStep <= m_nStepCount;
}

void cShot::TrajectoryHomePlayer() {
    if (m_bTrajDone) return;
    if (HomingStepBegins()) {
        UpdateScreenRect();
        if (const cCharaBase* t = StagePlayer()) HomeOn(*t);
    }
    ++m_nStepCount;
}

// Unlike the player and target homing steps, no UpdateScreenRect comes before the aim.
void cShot::TrajectoryHomeNearest() {
    if (m_bTrajDone) return;
    if (HomingStepBegins()) {
        if (const cCharaBase* t = NearestOfForce(m_Shot.m_nMoveParam[2])) HomeOn(*t);
    }
    ++m_nStepCount;
}

void cShot::TrajectoryHomeTarget() {
    if (m_bTrajDone) return;
    if (HomingStepBegins()) {
        UpdateScreenRect();
        if (const cCharaBase* t = LiveTarget()) HomeOn(*t);
    }
    ++m_nStepCount;
}

// The first call multiplies the amplitude parameter by 16 in the shot's own record and sets the
// step count to 1, so later calls read the value already scaled. The start phase, plus 180 degrees
// when the direction is 0, is divided by the wave speed and multiplied by the sub-steps. The push
// runs across the travel: velocity (1, 0) gives 0 - 90 degrees, so cos 0 and sin -1.
void cShot::TrajectoryWave() {
    const int k = m_Shot.m_nMoveParam[1];
    // A wave speed of 0 has no phase: the shot flies straight.
    if (k == 0) return;
    const int n = SubStepCount();
    const double amplitude = m_Shot.m_nMoveParam[0] * (m_nStepCount == 0 ? 16 : 1);
    if (m_nStepCount == 0) {
        m_Shot.m_nMoveParam[0] = static_cast<std::int16_t>(m_Shot.m_nMoveParam[0] * 16);
        m_nStepCount = 1;
        double start = m_Shot.m_nMoveParam[2];
        if (m_nDirection == 0) start += 180;
        m_dWavePhase = start / k * n;
        double deg = std::atan2(m_dVelY, m_dVelX);
        if (deg < 0) deg += 2 * 3.141592653589793;
        deg = deg / kDegToRad - 90.0;
        const double d = deg * kDegToRad;
        m_dWaveCos = std::cos(d);
        m_dWaveSin = std::sin(d);
        const double v = WaveSpeed(amplitude, k, m_dWavePhase, 1.0, 0.0);
        m_dVelX += v * m_dWaveCos;
        m_dVelY += v * m_dWaveSin;
    } else {
        const double dv = WaveSpeedChange(amplitude, k, m_dWavePhase, 1.0, 0.0);
        // Adds the change but stops at 0 where the sign would flip, so the wave never reverses a
        // velocity component.
        const auto add = [](double& vel, double delta) {
            const double before = vel;
            vel += delta;
            if ((before < 0.0 && vel > 0.0) || (before > 0.0 && vel < 0.0)) vel = 0.0;
        };
        add(m_dVelX, dv * m_dWaveCos);
        add(m_dVelY, dv * m_dWaveSin);
    }
    if (m_bAccel) SplitAccel(m_dOwnSpeedX, m_dOwnSpeedY, m_dVelX, m_dVelY);
}

// At the change step the vertical velocity passes to m_dSpeedY and m_bFlying is cleared, ending
// the steering for good.
void cShot::TrajectoryFall() {
    if (m_bTrajDone) return;
    StartTrajectory(false);
    if (m_nChangeStep <= m_nStepCount) {
        m_dSpeedY = m_dVelY;
        m_bFlying = 0;
        m_bTrajDone = 1;
    }
    ++m_nStepCount;
}
