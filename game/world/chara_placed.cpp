/*
 * Sets up and runs a placed character. Setup copies the entry, sizes its body and hit areas from
 * the current stage data and builds its flows. UpdateActivation and ShouldUpdate decide whether it
 * runs this frame, from its screen range, its group flag and its airborne state. Update then
 * carries it with the scroll, clears per-update flags, steps its flows through StepFlows, removes
 * marked flows and picks an animation. MoveX and MoveY turn impact and own speed into movement and
 * map ApplyMove results to their own codes. StepFlows points FlowContext at the character and
 * clears it on every return.
 */
#include "game/world/chara_placed.h"

#include "engine/core/checked_access.h"
#include "game/records/flow.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/state/requests.h"
#include "game/world/chara_draw.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

constexpr std::int8_t kTriggerDeath = 5;

}  // namespace

// Gives a speed only while the scroll is moving by itself, so a synced character stands still
// against a scroll that is not.
double CarrySpeed(const cScroll& scroll) { return scroll.AutoMoving() ? scroll.m_dAutoSpeed : 0.0; }

// X speed is reset every update, to the scroll speed when synced and to 0 otherwise; Y speed is
// reset only for flyers, so walkers keep the vertical speed that gravity built.
void CarryWithScroll(cCharaBase& c) {
    const bool sync = c.m_bScrollSync != 0;
    c.m_dSpeedX = sync ? CarrySpeed(StageOrEmpty().m_ScrollX) : 0.0;
    if (c.m_bFlying) c.m_dSpeedY = sync ? CarrySpeed(StageOrEmpty().m_ScrollY) : 0.0;
}

void ResetUpdateState(cCharaBase& c) {
    c.m_bGravityOff = 0;
    c.m_bDecelX = c.m_bDecelY = 1;
    c.m_bHidden = 0;
    c.m_bAnimeRequest = c.m_nAnimeRequestSeq = c.m_nAnimeRequestRank = 0;
}

// Returns 1 to stop the update: when vanishTest is set and the character is marked for removal, or
// when a flow other than a death flow runs with HP at 0 or below (checked only outside death-only
// mode). Flows that are not running are skipped, and empty ones are finished at once.
int StepFlows(cCharaBase& c, int onlyDeathFlows, int vanishTest) {
    const auto leave = [] {
        FlowContext.object = nullptr;
        FlowContext.flow = nullptr;
        FlowContext.command = nullptr;
    };
    FlowContext.object = &c;
    // Commands may add or remove flows: the list is indexed afresh each time.
    for (std::size_t i = 0; i < c.m_aFlowRun.size(); ++i) {
        cFlowRun& flow = c.m_aFlowRun[i];
        if (!flow.m_bRunning) continue;
        if (flow.m_vCmds.empty()) {
            flow.Finish(c);
            continue;
        }
        if (flow.m_bPaused || flow.m_bStopped) continue;
        const int trigger = flow.TriggerKind();
        if (onlyDeathFlows && trigger != kTriggerDeath) continue;
        // Step may remove flows, so the index is checked again and the flow is looked up afresh
        // before it is finished.
        if (flow.Step() && i < c.m_aFlowRun.size()) c.m_aFlowRun[i].Finish(c);
        if ((vanishTest && c.m_bRemove) || (!onlyDeathFlows && trigger != kTriggerDeath && c.m_nHp <= 0)) {
            leave();
            return 1;
        }
    }
    leave();
    return 0;
}

void FinishFlowBookkeeping(cCharaBase& c) {
    // A removal examines the same index again.
    for (std::size_t i = 0; i < c.m_aFlowRun.size();) {
        if (c.m_aFlowRun[i].m_bDeleteMark) c.RemoveFlow(static_cast<int>(i));
        else ++i;
    }
    // Each finished group also clears its running flag, and the summary flag is reset once all
    // groups are handled.
    if (!c.m_bGroupFinished) return;
    for (std::size_t g = 0; g < c.m_vbGroupFinished.size(); ++g) {
        if (!c.m_vbGroupFinished[g]) continue;
        c.m_vbGroupFinished[g] = 0;
        if (g < c.m_vbGroupRunning.size()) c.m_vbGroupRunning[g] = 0;
    }
    c.m_bGroupFinished = 0;
}

void ChooseAnimation(cCharaBase& c) {
    // A request made by a flow this update wins; otherwise a character with no own speed goes to
    // sequence 2 when flying and 0 when walking, and a moving one keeps its current sequence.
    if (c.m_bAnimeRequest) c.m_AnimeSeq.Change(c.m_nAnimeRequestSeq, 1);
    else if (c.m_dOwnSpeedX == 0.0 && c.m_dOwnSpeedY == 0.0) c.m_AnimeSeq.Change(c.m_bFlying ? 2 : 0, 1);
}

void cChara::Setup(int key, cEdChara& entry, const cItem* item, double centreX, double centreY, int clone) {
    // The scale is written into the caller's entry, so a 0 there is replaced with 1 for later use
    // as well.
    if (entry.m_cScale == 0) entry.m_cScale = 1;
    SetupFromEntry(&entry, centreX, centreY, clone);
    const cStageData& st = CurrentStage;
    const cEdChara& e = m_Chara;
    const bool flying = e.m_cFlying != 0;
    int w = 32, h = 32, offsetX = 0, offsetY = 0;
    // A block character keeps a 32 x 32 body. Other characters use the stage size, centred
    // horizontally and either bottom-aligned (position 1) or centred vertically. Example: width 24
    // gives offsetX 4, and height 20 bottom-aligned gives offsetY 12.
    if (!e.m_cBlock) {
        const HitSize body = flying ? st.m_EnemyFlyBlock : st.m_EnemyWalkBlock;
        const int bottom = flying ? st.m_nPosEnemyFlyBlock : st.m_nPosEnemyWalkBlock;
        w = body.w;
        h = body.h;
        offsetX = (32 - w) >> 1;
        offsetY = bottom == 1 ? 32 - h : (32 - h) >> 1;
    }
    cObject::Setup(key, e.m_cControl, e.m_cPlayerNo, e.m_cForce, e.m_nGraphicNo, nullptr, 0, offsetX, offsetY, w,
                   h, 32, 32, e.m_cFacingRight, e.m_cFlying, clone);

    if (e.m_cBlock) {
        m_HitArea1.Clear();
        m_HitArea2.Set(0, 0, 32, 32);
    } else {
        switch (e.m_cBodyHitArea) {
            case 0:
                if (flying) SetBodyHitArea(st.m_nPosEnemyFlyChara == 1, st.m_EnemyFlyChara.w, st.m_EnemyFlyChara.h);
                else SetBodyHitArea(st.m_nPosEnemyWalkChara == 1, st.m_EnemyWalkChara.w, st.m_EnemyWalkChara.h);
                break;
            case 1: SetBodyHitArea(0, st.m_EnemyShot.w, st.m_EnemyShot.h); break;
            case 2: SetBodyHitArea(0, st.m_EnemyShotChara.w, st.m_EnemyShotChara.h); break;
            case 3: SetBodyHitArea(0, 32, 32); break;
            default: break;
        }
        const HitSize shot = st.m_EnemyShot;
        // Centres the second area on the 32-unit cell relative to the body offset. Example: a 16 x
        // 16 shot size with offsets 4 and 12 gives an origin of (4, -4).
        m_HitArea2.Set(16 - shot.w / 2 - offsetX, 16 - shot.h / 2 - offsetY, shot.w, shot.h);
    }
    SetScale(e.m_cScale, 1, 1);
    m_nMarkBlink = 0;
    if (item) {
        m_Item = *item;
    } else {
        m_Item = cItem();
        m_Item.m_bCarried = 0;
    }
    // Range 1 sets only the Y flag, 2 only the X flag, 3 both, and any other value neither; these
    // flags are what UpdateActivation passes to IsOnScreenAxes.
    const int range = e.m_cActionRange;
    m_bRangeOffX = range == 2 || range == 3 ? 1 : 0;
    m_bRangeOffY = range == 1 || range == 3 ? 1 : 0;
    m_bRunBefore = 0;
    m_bInRange = 0;
    m_AnimeSeq.Set(m_bFlying ? 2 : 0, 1);
    // Passes a copy of the character's own flow list, which SetupFlows expands and then moves back
    // in, replacing all running states.
    SetupFlows(m_Chara.m_vFlow, 0, -1);
}

void cChara::SetBlockPosition(int col, int row) {
    const cWorldStage& stage = StageOrEmpty();
    m_dX = (col + stage.m_ScrollX.m_nBlockOrigin) * 32 + m_nBaseDrawOffsetX + 0.5;
    m_dY = (row + stage.m_ScrollY.m_nBlockOrigin) * 32 + m_nBaseDrawOffsetY;
    // Unlike the base version, the scale offset is applied through ApplyScaleOffset, and both axes
    // are re-clamped afterwards.
    ApplyScaleOffset(m_Chara.m_cScale, 1, 1);
    OnMovedX();
    OnMovedY();
}

void cChara::ScaleHitAreas(int scale) {
    // A block character's areas take the full current size. Otherwise each area is its base offset
    // and size times the scale, so scaling always starts again from the base values rather than
    // compounding.
    if (m_Chara.m_cBlock) {
        m_HitArea1.Set(0, 0, m_nWidth, m_nHeight);
        m_HitArea2.Set(0, 0, m_nWidth, m_nHeight);
    } else {
        for (cHitArea* a : {&m_HitArea1, &m_HitArea2}) {
            a->m_nOffsetX = a->m_nBaseOffsetX * scale;
            a->m_nOffsetY = a->m_nBaseOffsetY * scale;
            a->m_nWidth = a->m_nBaseWidth * scale;
            a->m_nHeight = a->m_nBaseHeight * scale;
        }
    }
    OnMovedX();
    OnMovedY();
}

void cChara::UpdateHitRectX() {
    m_HitArea1.PlaceX(m_dX);
    m_HitArea2.PlaceX(m_dX);
    NoteObjectChange(this);
}

void cChara::UpdateHitRectY() {
    m_HitArea1.PlaceY(m_dY);
    m_HitArea2.PlaceY(m_dY);
    NoteObjectChange(this);
}

int cChara::OnMovedX() { return ClampX(2); }

int cChara::OnMovedY() { return ClampY(2); }

// A character in range also raises its group's flag, so other members of the group run through
// ShouldUpdate. Group flags are only set here, never cleared.
int cChara::UpdateActivation(std::vector<std::uint8_t>& idFlags) {
    if (!IsOnScreenAxes(m_bRangeOffX, m_bRangeOffY)) {
        m_bInRange = 0;
        return 0;
    }
    m_bInRange = 1;
    if (m_Chara.m_cInGroup) VectorAt(idFlags, m_Chara.m_nGroupNo) = 1;
    return 1;
}

int cChara::UpdateActivation(std::vector<std::uint8_t>& idFlags, int onScreen) {
    // A character that is not on screen can still be active when it ignores an axis and
    // IsOnScreenAxes accepts it on the other.
    if (!onScreen && !((m_bRangeOffX || m_bRangeOffY) && IsOnScreenAxes(m_bRangeOffX, m_bRangeOffY))) {
        m_bInRange = 0;
        return 0;
    }
    m_bInRange = 1;
    if (m_Chara.m_cInGroup) VectorAt(idFlags, m_Chara.m_nGroupNo) = 1;
    return 1;
}

int cChara::ShouldUpdate(std::vector<std::uint8_t>& idFlags) {
    // Runs when in range, when its group is flagged, when it is a walker that is jumping, or when
    // it is a walker that is airborne and has run before, so a fall started on screen can finish
    // off it.
    const bool run = m_bInRange || (m_Chara.m_cInGroup && VectorAt(idFlags, m_Chara.m_nGroupNo)) ||
                     (!m_bFlying && m_bJumping) || (!m_bFlying && m_bRunBefore && m_bAirborne);
    if (!run) return 0;
    m_bRunBefore = 1;
    // Action condition 1 sets both range flags after the first run, and nothing here sets them
    // back.
    if (m_Chara.m_cActionCond == 1) m_bRangeOffX = m_bRangeOffY = 1;
    UpdateScreenRect();
    return 1;
}

int cChara::Update(int onlyDeathFlows) {
    cWorldStage* stage = WorldStage();
    FlowContext.object = this;
    if (stage) stage->m_bStatusChanged = 0;
    // With m_bCompat212 set, speeds are simply zeroed instead of following the scroll.
    if (SystemData.m_bCompat212) {
        m_dSpeedX = 0;
        if (m_bFlying) m_dSpeedY = 0;
    } else {
        CarryWithScroll(*this);
    }
    ResetUpdateState(*this);
    if (m_nHoldCount > 0) --m_nHoldCount;
    RunAnimeQueue();
    // Returns 1 when StepFlows stops the update (flow bookkeeping and animation are then skipped)
    // or when HP ends at 0 or below.
    if (StepFlows(*this, onlyDeathFlows, 1)) return 1;
    FinishFlowBookkeeping(*this);
    ChooseAnimation(*this);
    return m_nHp <= 0 ? 1 : 0;
}

int cChara::MoveX() {
    // An active horizontal impact replaces the speed outright, and own speed is then neither
    // decelerated nor added.
    if (m_dImpactX != 0.0) {
        m_dSpeedX = m_dImpactX;
    } else if (m_dOwnSpeedX != 0.0) {
        Decelerate(m_dOwnSpeedX, m_bDecelX);
        m_dSpeedX += m_dOwnSpeedX;
    }
    const int result = ApplyMoveX(2);
    // The clamp is run again on the clamped place; a clamp that held the
    // place where it was would only repeat itself.
    if (result == 3) OnMovedX();
    return result == 3 ? 4 : result;
}

int cChara::MoveY() {
    ApplyImpactY();
    // Own vertical speed is added only for flyers with no impact active; walkers get vertical
    // speed from gravity and jumps.
    if (m_dImpactY == 0.0 && m_bFlying && m_dOwnSpeedY != 0.0) {
        Decelerate(m_dOwnSpeedY, m_bDecelY);
        m_dSpeedY += m_dOwnSpeedY;
    }
    const int result = ApplyMoveY(2);
    if (result == 3 || result == 6) OnMovedY();
    // Result 3 or 6 becomes 8 for flyers, and 5 or 6 becomes 7 for walkers; every other result is
    // returned unchanged.
    if (m_bFlying && (result == 3 || result == 6)) return 8;
    if (!m_bFlying && (result == 5 || result == 6)) return 7;
    return result;
}

void cChara::StartJump(cCmdRun& run) {
    const cEdCmd* cmd = run.m_lpCmd;
    const int sound = cmd ? cmd->m_nSound : 0;
    const auto begin = [&] {
        m_dSpeedY = run.m_dSpeed;
        m_bJumping = 1;
        m_bJumped = 1;
        m_bRiding = 0;
    };
    const auto end = [&] {
        m_bCeilingHit = 0;
        m_bKnockedBack = 0;
        run.m_nRemain = 0;
    };
    // With m_bCompat747 set, the jump starts only from a grounded, un-hit, un-knocked state with
    // no air count, and it plays its sound without the on-screen check.
    if (SystemData.m_bCompat747) {
        if (m_bAirborne || m_bCeilingHit || m_bKnockedBack || m_nAirCount) return;
        run.m_bBegun = 1;
        PlayUserSe(sound);
        begin();
        return;
    }
    // A begun jump ends once the character is back on the ground; ending sets m_nRemain to 0.
    if (run.m_bBegun) {
        if (IsOnGround()) end();
        return;
    }
    const bool free = SystemData.m_bCompat844b ? m_nAirCount == 0 : m_bJumping == 0;
    if (!m_bAirborne && !m_bCeilingHit && !m_bKnockedBack && free) {
        run.m_bBegun = 1;
        // The sound is skipped only when the command plays on screen and the character is off
        // screen.
        if (!(cmd && cmd->m_cSoundOnScreen && !m_bOnScreen)) PlayUserSe(sound);
        begin();
        return;
    }
    // A jump that could not start is given up after 4 steps' worth of sub-steps, and is marked
    // begun so it is not tried again.
    if (run.m_nStep >= 4 * StageOrEmpty().SubSteps()) {
        run.m_bBegun = 1;
        end();
    }
}

void cChara::CopyFrom(const cObject& other) {
    if (&other == this) return;
    // Another cChara is copied whole; any other object copies only the base part.
    if (const auto* chara = dynamic_cast<const cChara*>(&other)) *this = *chara;
    else cCharaBase::CopyFrom(other);
}

void cChara::DrawMarkIcon(DDSURFACEDATA* surface) {
    const cEdItem& item = m_Item.m_Entry;
    if (!CarriesItem() || !m_bOnScreen || m_Chara.m_cTransparent || !item.m_cMarkDisp) return;
    if (!StepMarkBlink()) return;
    // Places the icon above the character: x is the left edge plus half the draw width minus a
    // quarter of the item's width, and y is half the item's height above the top.
    const int x = m_rcScreen[0] + (m_nDrawWidth >> 1) - (m_Item.m_nDrawWidth >> 2);
    const int y = m_rcScreen[1] - (m_Item.m_nDrawHeight >> 1);
    DrawGraphicCell(surface, x, y, item.m_cGraphicSrc, item.m_nGraphicNo, item.m_nFrame);
}

int cChara::StepMarkBlink() {
    // The counter cycles over 96 calls: the icon stays hidden while the count is 0..63 and shows
    // while it is 64..95.
    const int shown = m_nMarkBlink >= 64 ? 1 : 0;
    if (++m_nMarkBlink >= 96) m_nMarkBlink = 0;
    return shown;
}
