/*
 * Sets up and moves the player character. Setup copies the palette entry, binds the input and
 * calls SetMoveType, which rebuilds the body, the draw box and the three hit areas from the
 * current stage's player sizes and then re-sorts the hit-area display. Each sub-step, Update
 * carries the player with the scroll and runs animations, flows and the queued item flow changes.
 * MoveX and MoveY add the own speed, move, and call OnMovedX or OnMovedY, which drag a
 * non-automatic scroll after the player and then clamp the position. A movement-type change starts
 * a two-sub-step hold, counted down in Update, during which HoldPosition may restore the saved
 * position once.
 */
#include "game/world/player.h"

#include <algorithm>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/shell_flags.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

// Block action kind that makes MoveX change the own horizontal speed while m_nBlockRemain is
// non-zero.
constexpr int kSpeedChangeBlock = 3;

// The camera position for a body at pos of the given size, held inside the
// scroll range [low, high).
double Follow(double pos, int size, int half, int view, int low, int high) {
    // Centres the body in the view: with half 320 and a 32-wide body at x 500, s = 500 - (320 -
    // 16) = 196; with low 0, high 1000 and view 640, an s of 400 is pulled back to 360.
    double s = pos - (half - size / 2);
    if (s < low) s = low;
    else if (s + view >= high) s = high - view;
    return s;
}

}  // namespace

void cPlayer::CopyFrom(const cObject& other) {
    // Assigning to itself is skipped; a cPlayer source copies every member, and any other object
    // copies only the base part.
    if (&other == this) return;
    if (const auto* player = dynamic_cast<const cPlayer*>(&other)) *this = *player;
    else cCharaBase::CopyFrom(other);
}

void cPlayer::Setup(int key, cEdChara& entry, double startX, double startY) {
    // Written back into the caller's entry before SetupFromEntry reads it.
    if (entry.m_cScale == 0) entry.m_cScale = 1;
    SetupFromEntry(&entry, startX, startY, 0);
    const cEdChara& e = m_Chara;
    // Cleared first, so the first body uses the walking sizes; SetMoveType below switches to the
    // flying sizes when the entry's type flies.
    m_bFlying = 0;
    int offsetX, offsetY, w, h;
    GetHitExtents(offsetX, offsetY, w, h);
    cObject::Setup(key, e.m_cControl, e.m_cPlayerNo, e.m_cForce, e.m_nGraphicNo, nullptr, 0, offsetX, offsetY, w, h,
                   32, 32, 1, 0, 0);
    m_pInput = &VectorAt(InputVec, e.m_cPlayerNo);
    SetMoveType(e.m_cFlying, 0, 0, 0);
    SetScale(e.m_cScale, 1, 1);
    m_nDirection = m_nPrevDirection = e.m_cFacingRight;
    // The acceleration of one sub-step: 1.0 with 4 sub-steps.
    m_dAccelUnit = 4.0 / StageOrEmpty().SubSteps();
    m_bPosSaved = m_bRestorePending = 0;
    m_nBlockAction = 0;
    m_dBlockFactor = 0;
    m_nBlockRemain = 0;
    m_bJumpForbidden = 0;
    m_nJumpHold = 0;
    m_bJumpAllowed = 1;
    m_bCeilingHit = 0;
    SortHitRects();
    m_lTouched.clear();
    SetupFlows(m_Chara.m_vFlow, 0, -1);
}

void cPlayer::GetHitExtents(int& offsetX, int& offsetY, int& width, int& height) const {
    const cStageData& st = CurrentStage;
    const HitSize body = m_bFlying ? st.m_PlayerFlyBlock : st.m_PlayerWalkBlock;
    const int bottom = m_bFlying ? st.m_nPosPlayerFlyBlock : st.m_nPosPlayerWalkBlock;
    width = body.w;
    height = body.h;
    // Centres the body across the 32-dot cell; a position setting of 1 puts it on the bottom, so a
    // height of 24 gives offsetY 8, and 4 otherwise.
    offsetX = (32 - width) / 2;
    offsetY = bottom == 1 ? 32 - height : (32 - height) / 2;
}

void cPlayer::SetMoveType(int type, int applyScale, int savePosition, int restoreOnHold) {
    // Read before the type is overwritten, so only a real change starts the hold.
    const int oldType = m_Chara.m_cFlying;
    const int wasFlying = m_bFlying;
    m_Chara.m_cFlying = static_cast<std::int8_t>(type);
    SetMovementType(type);
    if (savePosition) {
        m_bPosSaved = 1;
        m_dPosSaved[0] = m_dX;
        m_dPosSaved[1] = m_dY;
        m_dPosSaved[2] = m_dRight;
        m_dPosSaved[3] = m_dBottom;
    }
    if (type != oldType) {
        m_nHoldCount = 2;
        if (restoreOnHold) m_bRestorePending = 1;
    }
    // Landing from flight drops every speed, the own speeds included.
    if (wasFlying && !m_bFlying) m_dSpeedX = m_dSpeedY = m_dOwnSpeedX = m_dOwnSpeedY = 0;
    if (m_bFlying && !SystemData.m_bCompat817) {
        m_bAirborne = 1;
        // Unless m_bCompat817 is set, a flying type counts as airborne for 8 air counts per
        // sub-step, 32 with 4 sub-steps.
        m_nAirCount = 8 * StageOrEmpty().SubSteps();
    }

    int offsetX, offsetY, w, h;
    GetHitExtents(offsetX, offsetY, w, h);
    // Base and current sizes are reset together, so any earlier scaling is dropped before
    // applyScale applies it again.
    m_nWidth = m_nBaseWidth = w;
    m_nHeight = m_nBaseHeight = h;
    m_nDrawWidth = m_nBaseDrawWidth = 32;
    m_nDrawHeight = m_nBaseDrawHeight = 32;
    m_nDrawOffsetX = m_nBaseDrawOffsetX = offsetX;
    m_nDrawOffsetY = m_nBaseDrawOffsetY = offsetY;

    const cStageData& st = CurrentStage;
    // 0 uses the stage's walking or flying sizes, bottom-aligned when their position setting is 1;
    // 1 and 2 use the shot sizes; 3 uses the whole cell; any other value keeps the area it already
    // had.
    switch (m_Chara.m_cBodyHitArea) {
        case 0:
            if (m_bFlying) SetBodyHitArea(st.m_nPosPlayerFlyChara == 1, st.m_PlayerFlyChara.w, st.m_PlayerFlyChara.h);
            else SetBodyHitArea(st.m_nPosPlayerWalkChara == 1, st.m_PlayerWalkChara.w, st.m_PlayerWalkChara.h);
            break;
        case 1: SetBodyHitArea(0, st.m_PlayerShot.w, st.m_PlayerShot.h); break;
        case 2: SetBodyHitArea(0, st.m_PlayerShotChara.w, st.m_PlayerShotChara.h); break;
        case 3: SetBodyHitArea(0, 32, 32); break;
        default: break;
    }
    const HitSize shot = st.m_PlayerShot;
    // Centred on the cell and measured from the body offset: an 8-dot-wide shot area with offsetX
    // 4 gets an x offset of 16 - 4 - 4 = 8.
    m_HitArea2.Set(16 - shot.w / 2 - offsetX, 16 - shot.h / 2 - offsetY, shot.w, shot.h);
    const HitSize item = st.m_PlayerItem;
    m_HitArea3.Set(16 - item.w / 2 - offsetX, 16 - item.h / 2 - offsetY, item.w, item.h);

    if (applyScale) {
        const int s = m_Chara.m_cScale;
        m_nWidth *= s;
        m_nHeight *= s;
        m_nDrawOffsetX *= s;
        m_nDrawOffsetY *= s;
        m_nDrawWidth *= s;
        m_nDrawHeight *= s;
        m_HitArea1.m_nOffsetX *= s;
        m_HitArea1.m_nOffsetY *= s;
        m_HitArea1.m_nWidth *= s;
        m_HitArea1.m_nHeight *= s;
        m_HitArea2.Scale(s);
        m_HitArea3.Scale(s);
    }
    // Sizes have changed, so the display order is built again.
    SortHitRects();
}

void cPlayer::SortHitRects() {
    const cStageData& st = CurrentStage;
    // Each colour setting owns four palette entries from 208 up, which the cycle in DrawHitRects
    // steps through.
    const auto colour = [&](int i) { return 208 + 4 * st.m_nHitColour[static_cast<std::size_t>(i)]; };
    const auto mode = [&](int i) { return st.m_nHitDisplay[static_cast<std::size_t>(i)]; };
    m_vHitRects.clear();
    m_vHitRects.push_back({0, mode(0), colour(0), 0, 0, m_nWidth, m_nHeight, 0});
    // Kind 2 takes display setting 3 and kind 3 takes setting 2, matching the areas named in
    // HitRect.
    m_vHitRects.push_back({2, mode(3), colour(3), 0, 0, m_HitArea3.m_nWidth, m_HitArea3.m_nHeight, 0});
    m_vHitRects.push_back({1, mode(1), colour(1), 0, 0, m_HitArea1.m_nWidth, m_HitArea1.m_nHeight, 0});
    m_vHitRects.push_back({3, mode(2), colour(2), 0, 0, m_HitArea2.m_nWidth, m_HitArea2.m_nHeight, 0});
    // Largest area first, so smaller rectangles are drawn over larger ones; 64-bit products keep w
    // * h from overflowing. The order of equal areas is not fixed.
    std::sort(m_vHitRects.begin(), m_vHitRects.end(), [](const HitRect& a, const HitRect& b) {
        return std::int64_t{a.w} * a.h > std::int64_t{b.w} * b.h;
    });
}

int cPlayer::HoldPosition() {
    if (m_nHoldCount <= 0) return 0;
    // m_bRestorePending is cleared on the restore, so the saved position is put back at most once
    // per hold.
    if (m_bRestorePending && m_bPosSaved) {
        m_bRestorePending = 0;
        m_dX = m_dPosSaved[0];
        m_dY = m_dPosSaved[1];
        m_dRight = m_dPosSaved[2];
        m_dBottom = m_dPosSaved[3];
    }
    return 1;
}

int cPlayer::IsNotTouching(const cItem* item) const {
    // Compares pointers only, by a linear search.
    return std::find(m_lTouched.begin(), m_lTouched.end(), item) == m_lTouched.end() ? 1 : 0;
}

void cPlayer::Touch(const cItem* item) {
    // A null item is never recorded.
    if (item) m_lTouched.push_back(item);
}

// Removes every matching entry, duplicates included.
void cPlayer::StopTouching(const cItem* item) { m_lTouched.remove(item); }

ItemListType::iterator EraseItem(ItemListType& items, ItemListType::iterator pos, cPlayer* player) {
    // Done before the erase, while pos still points at a live item.
    if (player) player->StopTouching(&*pos);
    return items.erase(pos);
}

void cPlayer::ScaleHitAreas(int scale) {
    m_HitArea1.Scale(scale);
    m_HitArea2.Scale(scale);
    m_HitArea3.Scale(scale);
    // Camera and clamp run again with the scaled sizes.
    OnMovedX();
    OnMovedY();
}

void cPlayer::UpdateHitRectX() {
    m_HitArea1.PlaceX(m_dX);
    m_HitArea2.PlaceX(m_dX);
    m_HitArea3.PlaceX(m_dX);
    NoteObjectChange(this);
}

void cPlayer::UpdateHitRectY() {
    m_HitArea1.PlaceY(m_dY);
    m_HitArea2.PlaceY(m_dY);
    m_HitArea3.PlaceY(m_dY);
    NoteObjectChange(this);
}

int cPlayer::OnMovedX() {
    if (cWorldStage* stage = WorldStage()) {
        cScroll& s = stage->m_ScrollX;
        // An automatic scroll is left alone; otherwise the scroll follows the player with a
        // 640-dot view.
        if (!s.m_bAuto) s.m_dPos = Follow(m_dX, m_nWidth, 320, 640, s.m_nScrollMin, s.m_nScrollMax);
    }
    // A walking player passes 1 to the clamp, a flying one 0; the right edge is taken after the
    // clamp so it matches the clamped X.
    const int result = ClampX(m_bFlying ? 0 : 1);
    m_dRight = m_dX + m_nWidth - 1;
    return result;
}

int cPlayer::OnMovedY() {
    if (cWorldStage* stage = WorldStage()) {
        cScroll& s = stage->m_ScrollY;
        if (!s.m_bAuto) s.m_dPos = Follow(m_dY, m_nHeight, 240, 480, s.m_nScrollMin, s.m_nScrollMax);
    }
    return ClampY(m_bFlying ? 0 : 1);
}

int cPlayer::MoveX() {
    // An impact replaces the speed outright, and the own speed is then not added.
    if (m_dImpactX != 0.0) {
        m_dSpeedX = m_dImpactX;
        EcLogF("MoveX() m_dSpeedX = %lf, m_dImpactX = %lf", m_dSpeedX, m_dSpeedX);
    } else if (m_dOwnSpeedX != 0.0) {
        Decelerate(m_dOwnSpeedX, m_bDecelX);
        if (m_nBlockRemain != 0 && m_nBlockAction == kSpeedChangeBlock) {
            // With an accel unit of 1 and 4 sub-steps, t = 1/4/60; a factor of 3 adds about 0.0083
            // to the size of the speed each sub-step, and a factor below 1 takes from it until it
            // reaches 0.
            const double t = m_dAccelUnit / StageOrEmpty().SubSteps() * (1.0 / 60);
            const double d = t * (m_dBlockFactor - 1);
            // A speed brought to 0 has no direction to change in: it stays 0.
            if (m_dOwnSpeedX > 0.0) {
                m_dOwnSpeedX += d;
                if (m_dOwnSpeedX < 0.0) m_dOwnSpeedX = 0;
            } else if (m_dOwnSpeedX < 0.0) {
                m_dOwnSpeedX -= d;
                if (m_dOwnSpeedX > 0.0) m_dOwnSpeedX = 0;
            }
        }
        m_dSpeedX += m_dOwnSpeedX;
    }
    const double max = StageOrEmpty().m_dMaxSpeed;
    // Both an impact and the own speed are held within plus or minus the stage's maximum speed.
    m_dSpeedX = std::clamp(m_dSpeedX, -max, max);
    m_dX += m_dSpeedX;
    OnMovedX();
    // Always 0; the clamp result of OnMovedX is not passed on.
    return 0;
}

int cPlayer::MoveY() {
    ApplyImpactY();
    if (m_dImpactY != 0.0) {
        EcLogF("MoveY() m_dSpeedY = %lf, m_dImpactY = %lf", m_dSpeedY, m_dImpactY);
    } else if (m_bFlying && m_dOwnSpeedY != 0.0) {
        Decelerate(m_dOwnSpeedY, m_bDecelY);
        m_dSpeedY += m_dOwnSpeedY;
    }
    // 0 for flying and 2 for walking is passed to the vertical move.
    const int result = ApplyMoveY(m_bFlying ? 0 : 2);
    OnMovedY();
    if (!m_bFlying && (result == 5 || result == 6)) return 7;
    return result;
}

int cPlayer::Update(int onlyDeathFlows) {
    cWorldStage* stage = WorldStage();
    FlowContext.object = this;
    if (stage) stage->m_bStatusChanged = 0;
    // With m_bCompat212, a flying player's speeds are replaced by the scroll's carry and a walking
    // player's X speed is zeroed; otherwise CarryWithScroll does the carrying.
    if (SystemData.m_bCompat212) {
        if (m_bFlying) {
            m_dSpeedX = CarrySpeed(StageOrEmpty().m_ScrollX);
            m_dSpeedY = CarrySpeed(StageOrEmpty().m_ScrollY);
        } else {
            m_dSpeedX = 0;
        }
    } else {
        CarryWithScroll(*this);
    }
    ResetUpdateState(*this);
    m_bJumpProcessed = 0;
    // When the hold runs out, any restore still pending is dropped, so it happens only if
    // HoldPosition ran during the hold.
    if (m_nHoldCount > 0 && --m_nHoldCount == 0) m_bRestorePending = 0;
    RunAnimeQueue();
    // A non-zero flow result ends the sub-step with 1 before animation choice and the jump reset.
    if (StepFlows(*this, onlyDeathFlows, 0)) return 1;
    FinishFlowBookkeeping(*this);
    RunQueuedFlowChanges();
    ChooseAnimation(*this);
    // No jump command ran this sub-step, so the jump state is reset as if the key had been let go.
    if (!m_bJumpProcessed) {
        m_nJumpHold = 0;
        m_bJumpAllowed = 1;
        m_bCeilingHit = 0;
    }
    return m_nHp <= 0 ? 1 : 0;
}

void cPlayer::Draw(DDSURFACEDATA* surface, int paused) {
    cCharaBase::Draw(surface, paused);
    DrawHitRects(surface);
}

void cPlayer::DrawHitRects(DDSURFACEDATA* surface) {
    // In 8-bit colour with m_bColorAnim8Bit set, the colour stays on the first entry; otherwise it
    // moves one entry every 8 calls.
    const bool still = ColorDepth.load() == 8 && SystemData.m_bColorAnim8Bit;
    for (HitRect& r : m_vHitRects) {
        if (r.mode == 0) continue;
        // The body (kind 0) has no area offset of its own.
        const cHitArea* area = r.kind == 1 ? &m_HitArea1 : r.kind == 2 ? &m_HitArea3 : r.kind == 3 ? &m_HitArea2 : nullptr;
        r.x = m_rcScreen[0] + m_nDrawOffsetX + (area ? area->m_nOffsetX : 0);
        r.y = m_rcScreen[1] + m_nDrawOffsetY + (area ? area->m_nOffsetY : 0);
        const DWORD colour = static_cast<DWORD>(still ? r.colour : r.colour + r.cycle / 8);
        if (r.mode == 1) DDFillRect(surface, r.x, r.y, r.w, r.h, colour);
        else if (r.mode == 2) DDDrawFrame(surface, r.x, r.y, r.w, r.h, 1, colour);
        if (++r.cycle >= 32) r.cycle = 0;
    }
}

void cPlayer::SightMaskSource(int maskWidth, int maskHeight, int& sx, int& sy) const {
    // Centres the mask's hole on the player: with a mask 1280 wide, a draw width of 32 and a
    // screen x of 300, sx = 640 - 16 - 300 = 324.
    sx = maskWidth / 2 - m_nDrawWidth / 2 - m_rcScreen[0];
    const int kind = m_Chara.m_cSightShape;
    if (kind == 2 || kind == 4) {
        const int f = m_nDirection == 1 ? 1 : -1;
        // Shapes 2 and 4 move the hole toward the facing side: facing right adds half the draw
        // width less the sight range.
        sx += f * (m_nDrawWidth / 2) - f * m_nSightRange;
    }
    sy = maskHeight / 2 - m_nDrawHeight / 2 - m_rcScreen[1];
    // Keeps the 640 by 480 window inside the mask; a mask narrower than the screen gives 0.
    sx = std::max(0, std::min(sx, maskWidth - 640));
    sy = std::max(0, std::min(sy, maskHeight - 480));
}

void cPlayer::DrawFollowOverlay(DDSURFACEDATA* surface) {
    DDSURFACEDATA* mask = StageOrEmpty().m_pSightMask;
    // Nothing is drawn without a surface or mask, or with sight shape 0.
    if (!surface || !mask || m_Chara.m_cSightShape == 0) return;
    int sx, sy;
    SightMaskSource(mask->nWidth, mask->nHeight, sx, sy);
    DDBlt(surface, 0, 0, 640, 480, mask, sx, sy, 1);
}
