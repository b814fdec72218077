// The player's jump: a fixed jump, a jump whose height follows how long the
// jump key is held, and one whose height follows the running speed.
#include <cmath>

#include "game/records/command.h"
#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/world/player.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

// Jump types: 0 fixed, 2 by running speed; any other type uses the command's speed with the
// key-held control.
constexpr int kFixedJump = 0;
constexpr int kSpeedJump = 2;

}  // namespace

void cPlayer::StartJump(cCmdRun& run) {
    if (m_bFlying || m_bJumpProcessed) return;
    const cEdCmd* cmd = run.m_lpCmd;
    const auto param = [cmd](std::size_t i) {
        // A missing parameter reads as 0.
        return cmd && i < cmd->m_vnParam.size() ? cmd->m_vnParam[i] : 0;
    };
    const int type = param(0);
    const int n = StageOrEmpty().SubSteps();
    const cFlowRun* flow = FlowContext.flow;
    const bool hasKeys = flow && !flow->m_vKeyConds.empty();

    // A fixed jump counts as held every call, without any key test.
    int held = 1;
    if (type != kFixedJump) {
        held = hasKeys && JumpKeyHeld(*flow) ? 1 : 0;
        if (type == kSpeedJump) {
            const double v = std::fabs(m_dOwnSpeedX);
            const double s = 10.0 * n;
            // Thresholds are per sub-step: with 4 sub-steps, a parameter of 200 gives 5.0 and 40
            // gives 1.0; at speed 3 the height is param(4) + (param(2) - param(4)) * 3 / 5,
            // measured from 0 rather than from low.
            const double high = param(1) / s;
            const double low = param(3) / s;
            int height;
            if (v >= high) height = param(2);
            else if (v <= low) height = param(4);
            else height = TruncInt(param(4) + (param(2) - param(4)) * v / high);
            run.m_dSpeed = JumpSpeedForHeight(height * 16.0);
        }
    }

    const auto begin = [&](double speed) {
        m_dSpeedY = speed;
        run.m_bBegun = 1;
        PlayUserSe(cmd ? cmd->m_nSound : 0);
    };
    if (held && !m_bJumpForbidden) {
        ++m_nJumpHold;
        const bool mayControl = (!m_bJumped || m_bRiding) && m_bJumpAllowed && !m_bCeilingHit;
        // Control ends once the hold reaches m_nUseTime while rising or riding.
        if (m_nJumpHold >= run.m_nUseTime && mayControl && (m_dSpeedY < 0 || m_bRiding)) {
            // The rise under the key's control is over.
            m_bJumped = 1;
            m_bJumpAllowed = 0;
        } else if (!m_bAirborne && m_nJumpHold <= n && mayControl && !m_bKnockedBack && !run.m_bBegun) {
            const bool lastSubStep = StageOrEmpty().m_nSubStep == n;
            if (!SystemData.m_bCompat844a) {
                if (!m_bJumping && (!m_bRiding || lastSubStep)) {
                    m_bJumping = 1;
                    m_bRiding = 0;
                    begin(run.m_dSpeed);
                }
            } else {
                m_bJumping = 1;
                if (!m_bRiding) {
                    begin(run.m_dSpeed);
                } else if (lastSubStep) {
                    m_bRiding = 0;
                    // A jump off a ride in m_bCompat844a starts 2% faster, and only on the last
                    // sub-step.
                    begin(run.m_dSpeed * static_cast<double>(1.02f));
                }
            }
        }
    } else {
        // Letting go before m_nUseTime cuts a rise to 30% of its speed.
        if (m_nJumpHold > 0 && m_nJumpHold < run.m_nUseTime && !m_bJumped && !m_bCeilingHit && !m_bJumpForbidden &&
            !m_bKnockedBack) {
            m_bRiding = 0;
            if (m_dSpeedY < 0) m_dSpeedY *= 0.3;
            m_bJumped = 1;
        }
        m_nJumpHold = 0;
        m_bJumpAllowed = 1;
        m_bCeilingHit = 0;
    }

    // On the ground and not rising, the jump state resets; without key conditions the run may
    // begin again.
    if (IsOnGround() && m_dSpeedY >= 0 && (!hasKeys || !held)) {
        m_nJumpHold = 0;
        m_bJumpAllowed = 1;
        m_bCeilingHit = 0;
        m_bKnockedBack = 0;
        if (!hasKeys) run.m_bBegun = 0;
        else run.m_nRemain = 0;
    }
    // Marks the sub-step so Update keeps the jump state and a second call returns early.
    m_bJumpProcessed = 1;
}

int cPlayer::JumpKeyHeld(const cFlowRun& flow) const {
    // Only the flow's last key condition is tested.
    const cEdKeyCond* key = flow.m_vKeyConds.empty() ? nullptr : flow.m_vKeyConds.back();
    return key && m_pInput && TestJumpKeyConditions(*m_pInput, *key) ? 1 : 0;
}
