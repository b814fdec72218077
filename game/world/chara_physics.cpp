// Gravity, jumps, landing and head hits, pushes and crushes, knock-back.
#include <cmath>

#include "game/records/ed_block.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/flow_triggers.h"
#include "game/world/shot.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

bool Opposite(double a, double b) {
    return (a > 1e-8 && b < -1e-8) || (a < -1e-8 && b > 1e-8);
}

// Moves v toward 0 by step; a value that would cross 0 becomes 0. True when
// it crossed.
bool DecayToward0(double& v, double step) {
    if (v > 0.0) {
        v -= step;
        if (v < 0.0) {
            v = 0.0;
            return true;
        }
    } else if (v < 0.0) {
        v += step;
        if (v > 0.0) {
            v = 0.0;
            return true;
        }
    }
    return false;
}

}  // namespace

double cCharaBase::CalcJumpSpeed(std::int8_t height) const { return JumpSpeedForHeight(height * 16); }

double cCharaBase::JumpSpeedForHeight(double h) const {
    const cWorldStage& stage = StageOrEmpty();
    const double g = stage.m_dGravity;
    // A negative height or gravity would take the root of a negative value:
    // the root is taken as 0 then (no rise).
    double root = g * (g + 8 * h);
    root = root > 0.0 ? std::sqrt(root) : 0.0;
    double v = (-g - root) * 0.5;
    if (SystemData.m_bCompat844a && m_nControlledBy == 0) v *= 0.99 - stage.m_dJumpCorrection * 0.025;
    return v;
}

int cCharaBase::FramesToApex(double v) {
    const cWorldStage& stage = StageOrEmpty();
    const double d = stage.SubStepFactor();
    // Without gravity the apex is never reached; the jump then lasts D.
    if (stage.m_dGravity == 0.0) return TruncInt(d);
    return TruncInt(d - v / stage.m_dGravity);
}

int cCharaBase::CalcJumpFrames(std::int8_t height) const {
    return FramesToApex(CalcJumpSpeed(height)) / StageOrEmpty().SubSteps() / 6 + 1;
}

void cCharaBase::SetBlockPosition(int col, int row, int flag) {
    SetBlockX(col);
    SetBlockY(row, flag);
}

void cCharaBase::SetBlockX(int col) {
    m_dX = (col + StageOrEmpty().m_ScrollX.m_nBlockOrigin) * 32 + m_nBaseDrawOffsetX + 0.5;
    KeepCentreX(m_Chara.m_cScale, 1);
    OnMovedX();
}

void cCharaBase::SetBlockY(int row, int flag) {
    m_dY = (row + StageOrEmpty().m_ScrollY.m_nBlockOrigin) * 32 + m_nBaseDrawOffsetY;
    AdjustYForScale(m_Chara.m_cScale, 1, flag);
    OnMovedY();
}

void cCharaBase::AdjustYForScale(int newScale, int oldScale, int flag) {
    if (newScale == oldScale) return;
    const int d = newScale - oldScale;
    bool bodyRule;
    if (!SystemData.m_bCompat829) bodyRule = !flag;
    else bodyRule = SystemData.m_bCompat260 != 0;
    if (bodyRule) m_dY -= d * m_nBaseHeight;
    else m_dY = m_dY - d * m_nBaseDrawHeight + d * m_nBaseDrawOffsetY;
    OnMovedY();
}

void cCharaBase::ClearContacts() {
    m_bPushLeft = m_bPushRight = m_bPushTop = m_bPushBottom = 0;
    m_dPushLeft = m_dPushRight = m_dPushTop = m_dPushBottom = 0.0;
}

void cCharaBase::SavePosition() {
    m_dSavedX = m_dX;
    m_dSavedY = m_dY;
    m_dSavedRight = m_dRight;
    m_dSavedBottom = m_dBottom;
}

void cCharaBase::RestorePosition() {
    m_dX = m_dSavedX;
    m_dY = m_dSavedY;
    m_dRight = m_dSavedRight;
    m_dBottom = m_dSavedBottom;
}

void cCharaBase::ApplyGravity() {
    if (!m_bFlying && !m_bRiding && !m_bGravityOff && m_dImpactY >= 0) m_dSpeedY += StageOrEmpty().m_dGravity;
}

int cCharaBase::IsOnGround() const {
    if (m_pGroundBlock && StageOrEmpty().TestSolid(*m_pGroundBlock, m_nBlockProbe)) return 1;
    return m_bRiding ? 1 : 0;
}

void cCharaBase::LandOnBlock() {
    m_dPushBottom = 0;
    m_dSpeedY = 0;
    m_dOwnSpeedY = 0;
    m_bPushBottom = 1;
    m_nAirCount = m_bAirborne = m_bJumping = m_bJumped = m_bKnockedBack = 0;
    if (m_nControlledBy != 0) m_bCeilingHit = 0;
    const std::int32_t b = TruncInt(m_dBottom);
    m_dY -= (b % 32) + 1;
    OnMovedY();
    Trigger(kTrigBlock);
    Trigger(kTrigBlockAboveBelow);
    Trigger(kTrigBlockBelow);
}

void cCharaBase::HitBlockAbove() {
    m_bJumped = m_bJumping = m_bPushTop = m_bCeilingHit = 1;
    m_dSpeedY = 0;
    m_dOwnSpeedY = 0;
    if (!SystemData.m_bCompat780) ClearImpactY();
    m_dY += 32 - (TruncInt(m_dY) % 32);
    OnMovedY();
    Trigger(kTrigBlock);
    Trigger(kTrigBlockAboveBelow);
    Trigger(kTrigBlockAbove);
}

void cCharaBase::EndFall(int landed) {
    m_bRiding = 0;
    if (m_dImpactY == 0) m_dSpeedY = 0;
    if (landed) m_bLandedOnChara = 1;
}

void cCharaBase::SetPushLeft(const cObject& pusher) {
    m_bPushLeft = 1;
    if (!SystemData.m_bCompat911) m_dPushLeft = pusher.m_dSpeedX;
}

void cCharaBase::SetPushRight(const cObject& pusher) {
    m_bPushRight = 1;
    if (!SystemData.m_bCompat911) m_dPushRight = pusher.m_dSpeedX;
}

void cCharaBase::SetPushTop(const cObject& pusher) {
    m_bPushTop = 1;
    if (!SystemData.m_bCompat911) m_dPushTop = pusher.m_dSpeedY;
}

void cCharaBase::SetPushBottom(const cObject& pusher) {
    m_bPushBottom = 1;
    if (!SystemData.m_bCompat911) m_dPushBottom = pusher.m_dSpeedY;
}

int cCharaBase::IsCrushedX() const {
    return m_bPushLeft && m_bPushRight && (m_dPushLeft > 1e-8 || m_dPushRight < -1e-8) &&
           m_dPushLeft >= m_dPushRight;
}

int cCharaBase::IsCrushedY() const {
    return m_bPushTop && m_bPushBottom && (m_dPushTop > 1e-8 || m_dPushBottom < -1e-8) &&
           m_dPushTop >= m_dPushBottom;
}

void cCharaBase::ApplyImpact(int impact, double dirX, double dirY, int* out) {
    if (impact == 0) return;
    const int r = m_Chara.m_cImpactResist;
    if (impact < 0) {
        impact += r;
        if (impact < -20) impact = -20;
        if (impact > 0) impact = 0;
    } else {
        impact -= r;
        if (impact < 0) impact = 0;
        if (impact > 20) impact = 20;
    }
    if (out) *out = impact;
    CalcImpactSpeeds(m_dImpactX, m_dImpactY, impact, dirX, dirY, &m_dPrevImpactY);
    if (Opposite(m_dOwnSpeedX, m_dImpactX)) m_dOwnSpeedX = 0;
    if (Opposite(m_dOwnSpeedY, m_dImpactY)) m_dOwnSpeedY = 0;
    if (Opposite(m_dSpeedY, m_dImpactY)) m_dSpeedY = 0;
    m_bKnockedBack = 1;
}

void cCharaBase::ApplyBodyImpact(const cCharaBase& attacker, int* out) {
    const double dirX = attacker.m_dSpeedX;
    double dirY = attacker.m_dSpeedY;
    if (attacker.m_Chara.m_cFlying == 0 && StageOrEmpty().m_nLandingGrace * StageOrEmpty().m_dGravity > attacker.m_dSpeedY)
        dirY = 0;
    ApplyImpact(attacker.m_Chara.m_cBodyImpact, dirX, dirY, out);
}

void cCharaBase::ApplyShotImpact(const cShot& shot, int* out) {
    if (shot.m_bDirectedImpact) ApplyImpact(shot.m_Shot.m_cImpact, shot.m_dSpeedX, shot.m_dSpeedY, out);
    else ApplyImpact(shot.m_Shot.m_cImpact, shot.FacingSign(), 0, out);
}

void cCharaBase::CalcImpactSpeeds(double& outX, double& outY, int impact, double dirX, double dirY,
                                  double* prev) {
    if (impact == 0) return;
    if (prev && !SystemData.m_bCompat896) *prev = 0;
    const double s = std::fabs(dirX) + std::fabs(dirY);
    if (s == 0) {
        outX = outY = 0;
        return;
    }
    const double d = StageOrEmpty().SubStepFactor();
    const auto speed = [d](double u) {
        if (u > 0) return (std::sqrt(128 * d * u + 1) - 1) / (2 * d);
        if (u < 0) return -(std::sqrt(1 - 128 * d * u) - 1) / (2 * d);
        return 0.0;
    };
    outX = speed(impact * dirX / s);
    outY = speed(impact * dirY / s);
}

void cCharaBase::ApplyImpactY() {
    if (m_dImpactY != 0) {
        if (m_bFlying) {
            m_dSpeedY += m_dImpactY;
        } else {
            const bool solid = m_pGroundBlock && StageOrEmpty().TestSolid(*m_pGroundBlock, m_nBlockProbe);
            if (m_dImpactY > 0 && (solid || m_bRiding)) {
                ClearImpactY();
            } else if (!(SystemData.m_bCompat896 && !SystemData.m_bCompat840 &&
                         m_dPrevImpactY - m_dSpeedY > 1 / StageOrEmpty().SubStepFactor())) {
                m_dSpeedY = m_dSpeedY - m_dPrevImpactY + m_dImpactY;
            }
        }
    }
    m_dPrevImpactY = m_dImpactY;
}

void cCharaBase::ClearImpactY() {
    m_dImpactY = 0;
    m_dPrevImpactY = 0;
}

void cCharaBase::DecayImpactX() { DecayToward0(m_dImpactX, 1 / StageOrEmpty().SubStepFactor()); }

void cCharaBase::DecayImpactY() {
    if (DecayToward0(m_dImpactY, 1 / StageOrEmpty().SubStepFactor())) ClearImpactY();
}
