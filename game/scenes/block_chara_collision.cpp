/*
 * Resolves a character against the stage's block characters, the characters whose m_cBlock is set.
 * Each overlap is sorted by how far the two rectangles reach into each other, and the nearest snap
 * position on each side is kept in a Candidate and then applied. MoveAndCollide picks FlyingPath
 * or WalkingPath; both set the push flags and return 2 when the character is squeezed. The walking
 * path also handles head bumps, landing and riding: RecordRide stores the ridden key and position,
 * and RideBlockChara later adds the ridden character's movement since then to the rider's speed.
 * The cStageScene members at the end pass the scene in as the stage.
 */
#include "game/scenes/block_chara_collision.h"

#include <array>
#include <vector>

#include "game/records/system_data.h"
#include "game/scenes/block_collision.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/flow_triggers.h"
#include "game/world/player.h"
#include "game/world/world_stage.h"

namespace {

constexpr int kFlyThrough = 0;
constexpr int kFlyDiesOnBlock = 2;

struct Rect {
    double l, t, r, b;
};

Rect BodyRect(const cCharaBase& c) { return {c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom}; }
Rect SavedRect(const cCharaBase& c) { return {c.m_dSavedX, c.m_dSavedY, c.m_dSavedRight, c.m_dSavedBottom}; }

bool Overlap(const Rect& a, const Rect& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }

// How far a reaches into b on each axis; both 0 when they do not overlap.
struct Measure {
    double w = 0.0, h = 0.0;
};
// When a starts before b on an axis and reaches it, the depth runs from b's near edge to a's far
// edge; otherwise it runs from a's start to b's far edge. For a = {0,0,10,10} and b = {5,3,20,20}:
// w = 10 - 5 + 1 = 6 and h = 10 - 3 + 1 = 8.
Measure MeasureOf(const Rect& a, const Rect& b) {
    if (!Overlap(a, b)) return {};
    Measure m;
    m.w = (a.l < b.l && b.l <= a.r) ? a.r - b.l + 1 : b.r - a.l + 1;
    m.h = (a.t < b.t && b.t <= a.b) ? a.b - b.t + 1 : b.b - a.t + 1;
    return m;
}

bool IsPlayerChara(const cCharaBase& c) { return dynamic_cast<const cPlayer*>(&c) != nullptr; }

}  // namespace

std::vector<cCharaBase*> CollidingBlockCharas(cWorldStage& stage, const cCharaBase& chara) {
    std::vector<cCharaBase*> out;
    // The cheap tests first: most characters are not block characters.
    const auto take = [&](cCharaBase& o) {
        if (!o.m_Chara.m_cBlock || o.m_bDying || !o.m_bActive || IsPlayerChara(o)) return;
        // The key test leaves out the character itself, which may be a block character too.
        if (o.m_nKey == chara.m_nKey) return;
        out.push_back(&o);
    };
    // A null list means the stage keeps none, so every character is tested.
    if (const std::vector<cCharaBase*>* listed = stage.BlockCharas()) {
        for (cCharaBase* o : *listed) take(*o);
    } else {
        stage.ForEachChara(take);
    }
    return out;
}

namespace {

std::vector<cCharaBase*> Eligible(cWorldStage& stage, const cCharaBase& chara) {
    return CollidingBlockCharas(stage, chara);
}

bool Touches(const cCharaBase& o, double l, double t, double r, double b) { return o.OverlapsRect(l, t, r, b) != 0; }

// A snap value on one side with the block character that gave it and its
// speed along the push axis.
struct Candidate {
    bool set = false;
    double value = -1.0;
    cCharaBase* owner = nullptr;
    double speed = 0.0;
    // The lo side (left or top) keeps the largest snap value, which is the blocker reaching
    // furthest in. On a tie the first one stays.
    void TakeIfGreater(double v, cCharaBase& o, double s) {
        if (!set || v > value) *this = {true, v, &o, s};
    }
    // The hi side keeps the smallest value. The result tells whether this owner replaced the kept
    // one, which landing uses to record the ride.
    bool TakeIfSmaller(double v, cCharaBase& o, double s) {
        if (set && !(v < value)) return false;
        *this = {true, v, &o, s};
        return true;
    }
    void Clear() { *this = {}; }
};

void SetX(cCharaBase& c, double x) {
    c.m_dX = x;
    c.OnMovedX();
}
void SetY(cCharaBase& c, double y) {
    c.m_dY = y;
    c.OnMovedY();
}

// The running movement's vertical state is dropped unless the old head-bump rule is on.
void ClearMoveState(cCharaBase& c) {
    if (!SystemData.m_bCompat807) c.ClearImpactY();
}

// The sides of c that o touches: with vertical, its top (lo) and bottom
// (hi), else its left (lo) and right (hi).
void TakeSideContacts(cCharaBase& c, cCharaBase& o, bool vertical, Candidate& lo, Candidate& hi) {
    if (vertical) {
        // The probe lines stop one dot short of each corner, so a blocker that touches only at a
        // side does not count as above or below.
        if (Touches(o, c.m_dX + 1, c.m_dY, c.m_dRight - 1, c.m_dY)) {
            c.SetPushTop(o);
            // o.m_dBottom + 1 puts c just under o. The hi value o.m_dY - c.m_nHeight puts c's top
            // one height above o's top.
            lo.TakeIfGreater(o.m_dBottom + 1, o, o.m_dSpeedY);
        }
        if (Touches(o, c.m_dX + 1, c.m_dBottom, c.m_dRight - 1, c.m_dBottom)) {
            c.SetPushBottom(o);
            hi.TakeIfSmaller(o.m_dY - c.m_nHeight, o, o.m_dSpeedY);
        }
    } else {
        if (Touches(o, c.m_dX, c.m_dY + 1, c.m_dX, c.m_dBottom - 1)) {
            c.SetPushLeft(o);
            lo.TakeIfGreater(o.m_dRight + 1, o, o.m_dSpeedX);
        }
        if (Touches(o, c.m_dRight, c.m_dY + 1, c.m_dRight, c.m_dBottom - 1)) {
            c.SetPushRight(o);
            hi.TakeIfSmaller(o.m_dX - c.m_nWidth, o, o.m_dSpeedX);
        }
    }
}

void SetCeiling(cCharaBase& c) { c.m_bJumped = c.m_bJumping = c.m_bCeilingHit = 1; }

// Puts X at a side candidate: the blocked flag unless it is the ridden one.
void SnapX(cCharaBase& c, const Candidate& side) {
    c.m_dOwnSpeedX = 0.0;
    // A side hit sets the blocked flag, except when the blocker is the character being ridden.
    if (!(c.m_bRiding && side.owner && side.owner->m_nKey == c.m_nRideKey)) c.m_bLandedOnChara = 1;
    SetX(c, side.value);
}

void RecordRide(cCharaBase& c, const cCharaBase& o) {
    c.m_nRideKey = o.m_nKey;
    c.m_dRideX = o.m_dX;
    c.m_dRideY = o.m_dY;
}

// Each overlap that is wider than it is tall counts as top or bottom contact, and any other as
// side contact. A side snaps only when its blocker is not moving away or the character moves into
// it. Otherwise the push flag is dropped and the other axis is resolved. kFlyDiesOnBlock returns 2
// on any contact.
int FlyingPath(cWorldStage& stage, cCharaBase& c) {
    Candidate L, R, T, B;
    bool touched = false;
    for (cCharaBase* op : Eligible(stage, c)) {
        cCharaBase& o = *op;
        const Rect body = BodyRect(c);
        if (!Overlap(body, BodyRect(o))) continue;
        const Measure m = MeasureOf(body, BodyRect(o));
        if (m.w != 0) touched = true;
        // For example, an overlap 20 wide and 3 tall is vertical contact.
        if (m.w > m.h) TakeSideContacts(c, o, true, T, B);
        else TakeSideContacts(c, o, false, L, R);
    }
    if (touched) c.Trigger(kTrigTouchBlockChara);
    if (c.m_cBlockMode == kFlyDiesOnBlock) return (L.set || R.set || T.set || B.set) ? 2 : 0;

    if (L.set) {
        c.m_dOwnSpeedX = 0.0;
        // The left blocker is moving left, away from the character, only when L.speed is negative.
        // Then, unless the character itself moves left, it is released instead of snapped.
        if (L.speed >= 0 || c.m_dSpeedX < 0) {
            c.m_bLandedOnChara = 1;
            SetX(c, L.value);
        } else {
            c.m_bPushLeft = 0;
            ResolveOnOtherAxis(stage, c, true);
        }
    }
    if (R.set) {
        c.m_dOwnSpeedX = 0.0;
        if (R.speed <= 0 || c.m_dSpeedX > 0) {
            c.m_bLandedOnChara = 1;
            SetX(c, R.value);
        } else {
            c.m_bPushRight = 0;
            ResolveOnOtherAxis(stage, c, true);
        }
    }
    if (T.set) {
        c.m_dOwnSpeedY = 0.0;
        if (T.speed >= 0 || c.m_dSpeedY < 0) {
            SetY(c, T.value);
        } else {
            c.m_bPushTop = 0;
            ResolveOnOtherAxis(stage, c, false);
        }
    }
    if (B.set) {
        c.m_dOwnSpeedY = 0.0;
        if (B.speed <= 0 || c.m_dSpeedY > 0) {
            SetY(c, B.value);
        } else {
            c.m_bPushBottom = 0;
            ResolveOnOtherAxis(stage, c, false);
        }
    }
    return 0;
}

// The first block character reaching into the upper half across its width;
// the character is put under it with its vertical speed.
void DropUnderUpperHalf(cWorldStage& stage, cCharaBase& c, bool pushTopIfFalling) {
    const Rect upper{c.m_dX, c.m_dY, c.m_dRight, c.m_dY + c.m_nHeight / 2};
    for (cCharaBase* op : Eligible(stage, c)) {
        cCharaBase& o = *op;
        // A depth of 0 means the blocker does not overlap the upper half.
        if (MeasureOf(upper, BodyRect(o)).w == 0) continue;
        if (pushTopIfFalling && o.m_dSpeedY > 0) c.SetPushTop(o);
        SetCeiling(c);
        c.m_dOwnSpeedY = 0.0;
        ClearMoveState(c);
        // Taking the blocker's vertical speed keeps the character moving with the blocker's
        // underside.
        c.m_dSpeedY = o.m_dSpeedY;
        SetY(c, o.m_dBottom + 1);
        return;
    }
}

// Moves the character out of the blocks in steps on each side given, at
// most 15 steps a side: left and right along X, top and bottom along Y.
void StepOutSides(cCharaBase& c, bool left, bool right, bool top, bool bottom) {
    const auto stepOut = [&c](bool on, bool horizontal, double step) {
        if (!on) return;
        // Stops once out of the blocks or after 15 steps, so each side moves at most 1.5 dots.
        for (int i = 0; i < 15 && c.IsRectInBlock(); ++i) {
            if (horizontal) SetX(c, c.m_dX + step);
            else SetY(c, c.m_dY + step);
        }
    };
    stepOut(left, true, -0.1);
    stepOut(right, true, 0.1);
    stepOut(top, false, -0.1);
    stepOut(bottom, false, 0.1);
}

// Sorts each overlapping blocker using three depths: upper half against the blocker (m1), previous
// rectangle against the blocker now (m2), and previous against the blocker's previous (m3). Not in
// the upper half gives a side hit when the overlap is taller than wide, else a landing within the
// bottom third. A fast fall from above gives a landing. A deep upper overlap or coming from below
// gives a head bump. Anything else is a side hit at head height. The candidates are then applied,
// and 2 is returned on a squeeze.
int WalkingPath(cWorldStage& stage, cCharaBase& c, const Rect& start) {
    const double f = stage.SubStepFactor();
    const int h = c.m_nHeight;
    const int half = h / 2;
    const int third = h / 3;
    // The old contact rule drops the second comparison in the landing and head-bump tests.
    const bool oldContact = SystemData.m_bCompat837 != 0;
    const Rect prev = SavedRect(c);
    Candidate L, R, T, B;
    bool touched = false;

    for (cCharaBase* op : Eligible(stage, c)) {
        cCharaBase& o = *op;
        const Rect body = BodyRect(c);
        const Rect orect = BodyRect(o);
        if (!Overlap(body, orect)) continue;
        touched = true;
        const Rect upper{c.m_dX, c.m_dY, c.m_dRight, c.m_dY + half};
        const Measure m1 = MeasureOf(upper, orect);
        const Measure m2 = MeasureOf(prev, orect);
        const Measure m3 = MeasureOf(prev, SavedRect(o));
        const Rect oprev = SavedRect(o);
        bool landing = false;
        if (m1.w == 0) {
            const Measure m = MeasureOf(body, orect);
            if (m.h > m.w) {
                if (Touches(o, c.m_dRight, c.m_dY, c.m_dRight, c.m_dBottom)) {
                    c.SetPushRight(o);
                    // The half-dot offsets leave a gap: a blocker at x 100 and a width of 16 snap
                    // X to 83.5, and a left blocker ending at 50 snaps X to 51.5.
                    R.TakeIfSmaller(o.m_dX - c.m_nWidth - 0.5, o, o.m_dSpeedX);
                }
                if (Touches(o, c.m_dX, c.m_dY, c.m_dX, c.m_dBottom)) {
                    c.SetPushLeft(o);
                    L.TakeIfGreater(o.m_dRight + 1.5, o, o.m_dSpeedX);
                }
            } else if (Touches(o, c.m_dX + 1, c.m_dBottom - third, c.m_dRight - 1, c.m_dBottom)) {
                landing = true;
            }
        } else if (c.m_dSpeedY > 2 / f && m3.w != 0 && prev.t < oprev.t && (oldContact || prev.b < oprev.b)) {
            landing = true;
        } else if ((m1.w - m1.h > 0.4 / f && c.m_dBottom > o.m_dBottom && (oldContact || c.m_dY > o.m_dY)) ||
                   (m3.w != 0 && prev.t > oprev.t && m2.w == 0)) {
            if (o.m_dSpeedY > 0) c.SetPushTop(o);
            T.TakeIfGreater(o.m_dBottom + 1, o, o.m_dSpeedY);
            if (c.m_bRiding && c.m_dSpeedY < 0) c.SetPushBottom(o);
        } else {
            // The side the character moves toward wins when both edges touch: moving left prefers
            // left, and anything else prefers right.
            const bool leftFirst = c.m_dSpeedX < 0;
            const bool leftTouch = Touches(o, c.m_dX, c.m_dY, c.m_dX, c.m_dY + half);
            const bool rightTouch = Touches(o, c.m_dRight, c.m_dY, c.m_dRight, c.m_dY + half);
            const bool takeLeft = leftFirst ? leftTouch : (!rightTouch && leftTouch);
            const bool takeRight = leftFirst ? (!leftTouch && rightTouch) : rightTouch;
            if (takeLeft) {
                c.SetPushLeft(o);
                L.TakeIfGreater(o.m_dRight + 1.5, o, o.m_dSpeedX);
            } else if (takeRight) {
                c.SetPushRight(o);
                R.TakeIfSmaller(o.m_dX - c.m_nWidth - 0.5, o, o.m_dSpeedX);
            }
        }
        if (landing) {
            if (o.m_dSpeedY < 0) c.SetPushBottom(o);
            // The ride is recorded each time a blocker replaces the floor candidate, so the last
            // record belongs to the final owner.
            if (B.TakeIfSmaller(o.m_dY - h, o, o.m_dSpeedY)) RecordRide(c, o);
        }
    }

    bool landed = false;
    if (T.set && !B.set) {
        // A blocker above that is rising is not snapped under when that would put the character
        // into blocks or into another block character.
        const bool held = T.speed < 0 && (c.IsRectInBlock() ||
                                          OverlapsOtherBlockChara(stage, c.m_dX, T.value, c.m_dRight, c.m_dBottom, c,
                                                                  T.owner->m_nKey));
        if (!held) {
            SetCeiling(c);
            c.m_dOwnSpeedY = 0.0;
            ClearMoveState(c);
            c.m_dSpeedY = T.speed;
            SetY(c, T.value);
            RecheckBlocksY(stage, c);
        }
    } else if (L.set && R.set) {
        // Squeezed from both sides with no floor: the character drops under the upper-half blocker
        // and both sides are forgotten.
        if (!B.set) {
            DropUnderUpperHalf(stage, c, false);
            c.m_bPushLeft = c.m_bPushRight = 0;
            L.Clear();
            R.Clear();
        }
    } else if (B.set) {
        // A floor moving down while the character sits in blocks ends the ride instead of
        // snapping.
        if (B.speed > 0 && c.IsRectInBlock()) {
            c.m_bRiding = 0;
        } else {
            c.m_dOwnSpeedY = 0.0;
            landed = true;
            // The ridden flows fire here only on the sub-step riding begins; later sub-steps fire
            // them from RideBlockChara.
            if (!c.m_bRiding) {
                c.m_bRiding = 1;
                if (IsPlayerChara(c)) B.owner->TriggerFlows(kTrigRiddenByPlayer, &c, 0);
                B.owner->TriggerFlows(kTrigRidden, &c, 0);
            }
            SetY(c, B.value);
            c.m_dSpeedY = 0.0;
            c.m_nAirCount = 0;
            c.m_bJumped = c.m_bJumping = 0;
            if (!IsPlayerChara(c)) c.m_bCeilingHit = 0;
            c.m_bAirborne = 0;
            if (auto* p = dynamic_cast<cPlayer*>(&c)) p->m_bJumpForbidden = 0;
        }
    }

    if (L.set) SnapX(c, L);
    if (R.set) SnapX(c, R);
    // Reachable only after the top-only branch, since the squeeze branch clears L and R. X goes
    // back to the start and the character drops under the upper half.
    if (L.set && R.set && !B.set) {
        SetX(c, start.l);
        DropUnderUpperHalf(stage, c, true);
    }

    if (touched) c.Trigger(kTrigTouchBlockChara);
    if (c.m_bRiding) {
        if (!touched) c.Trigger(kTrigTouchBlockChara);
        if (auto* p = dynamic_cast<cPlayer*>(&c)) p->m_bJumpForbidden = 0;
        c.Trigger(kTrigOnBlockChara);
    }

    if (c.m_bPushLeft && c.m_bPushRight) return 2;
    if (c.m_bPushTop && c.m_bPushBottom) return 2;
    // The start rectangle is the one from before this pass, so a corner covered then still counts.
    if (IsEnclosedByBlockCharas(stage, c, start.l, start.t, start.r, start.b)) return 2;

    // Under the old rule the push flags, which may come from grid blocks too, choose the sides;
    // otherwise only this pass's candidates do.
    if (!SystemData.m_bCompat816) StepOutSides(c, L.set, R.set, T.set, B.set);
    else StepOutSides(c, c.m_bPushLeft != 0, c.m_bPushRight != 0, c.m_bPushTop != 0, c.m_bPushBottom != 0);

    // A character that was riding and did not land this pass keeps its ride if the ridden one is
    // within 5 dots below. Otherwise it rides whatever is under its feet, or calls EndFall(1);
    // EndFall(1) is also called when m_dImpactY is negative.
    if (c.m_bRiding && !landed) {
        if (c.m_dImpactY < 0) {
            c.EndFall(1);
        } else if (IsOnRiddenBlockChara(stage, c)) {
            c.m_nAirCount = 0;
            for (cCharaBase* o : Eligible(stage, c))
                if (o->m_nKey == c.m_nRideKey) {
                    RecordRide(c, *o);
                    break;
                }
        } else if (cCharaBase* under = FindBlockCharaUnderFeet(stage, c)) {
            c.m_nAirCount = 0;
            RecordRide(c, *under);
        } else {
            c.EndFall(1);
        }
    }
    return 0;
}

}  // namespace

int MoveAndCollide(cWorldStage& stage, cCharaBase& chara) {
    if (chara.m_bFlying && chara.m_cBlockMode == kFlyThrough) return 0;
    // With no block character listed, a character that does not ride meets
    // none: what is left of the paths is the squeeze test and, under the
    // old rule, the step out of the blocks on its pushed sides.
    const std::vector<cCharaBase*>* listed = stage.BlockCharas();
    if (listed && listed->empty() && !chara.m_bRiding) {
        if (chara.m_bFlying) return 0;
        if ((chara.m_bPushLeft && chara.m_bPushRight) || (chara.m_bPushTop && chara.m_bPushBottom)) return 2;
        if (SystemData.m_bCompat816)
            StepOutSides(chara, chara.m_bPushLeft != 0, chara.m_bPushRight != 0, chara.m_bPushTop != 0,
                         chara.m_bPushBottom != 0);
        return 0;
    }
    // Taken before any snapping, for the enclosure test and the move back in X.
    const Rect start = BodyRect(chara);
    if (chara.m_bFlying) return FlyingPath(stage, chara);
    return WalkingPath(stage, chara, start);
}

void ResolveOnOtherAxis(cWorldStage& stage, cCharaBase& c, bool vertical) {
    Candidate lo, hi;  // T and B, or L and R
    for (cCharaBase* op : Eligible(stage, c)) {
        cCharaBase& o = *op;
        if (MeasureOf(BodyRect(c), BodyRect(o)).w == 0) continue;
        TakeSideContacts(c, o, vertical, lo, hi);
    }
    // The lo side is applied before hi, so when both are set the hi value is the one left.
    for (const Candidate* side : {&lo, &hi}) {
        if (!side->set) continue;
        if (vertical) {
            SetY(c, side->value);
        } else {
            if (!(c.m_bRiding && side->owner->m_nKey == c.m_nRideKey)) c.m_bLandedOnChara = 1;
            SetX(c, side->value);
        }
    }
}

// Looks up the ridden character by key among all characters, not only the eligible ones. X always
// gets the ridden one's movement since RecordRide: a move from 100 to 104 adds 4 to m_dSpeedX.
int RideBlockChara(cWorldStage& stage, cCharaBase& chara) {
    if (chara.m_bFlying) return 0;
    cCharaBase* ridden = nullptr;
    stage.ForEachChara([&](cCharaBase& o) {
        if (!ridden && !IsPlayerChara(o) && o.m_nKey == chara.m_nRideKey) ridden = &o;
    });
    if (!ridden) return 0;
    chara.m_dSpeedX += ridden->m_dX - chara.m_dRideX;
    // Under the old rule a ridden character that walks on the ground passes on no vertical
    // movement.
    if (ridden->m_bFlying || !SystemData.m_bCompat656To844 || ridden->m_bAirborne)
        chara.m_dSpeedY = ridden->m_dY - chara.m_dRideY;
    if (IsPlayerChara(chara)) ridden->TriggerFlows(kTrigRiddenByPlayer, &chara, 0);
    ridden->TriggerFlows(kTrigRidden, &chara, 0);
    return 0;
}

// Only the first block character with the ride key is tested, in a band from the feet to 5 dots
// below.
int IsOnRiddenBlockChara(cWorldStage& stage, cCharaBase& chara) {
    for (cCharaBase* o : Eligible(stage, chara))
        if (o->m_nKey == chara.m_nRideKey)
            return Touches(*o, chara.m_dX, chara.m_dBottom, chara.m_dRight, chara.m_dBottom + 5) ? 1 : 0;
    return 0;
}

cCharaBase* FindBlockCharaUnderFeet(cWorldStage& stage, cCharaBase& chara) {
    for (cCharaBase* o : Eligible(stage, chara))
        if (Touches(*o, chara.m_dX, chara.m_dBottom, chara.m_dRight, chara.m_dBottom + 5)) return o;
    return nullptr;
}

// Every corner must be covered by some block character at either its current or its start
// position. Without m_bCompat911 the right corners sit one dot in; the bottom corners always sit
// one dot up.
int IsEnclosedByBlockCharas(cWorldStage& stage, cCharaBase& chara, double left, double top, double right,
                            double bottom) {
    if (chara.m_bFlying && chara.m_cBlockMode == kFlyThrough) return 0;
    const double cut = SystemData.m_bCompat911 ? 0.0 : 1.0;
    const auto corners = [cut](double l, double t, double r, double b) {
        return std::array<std::pair<double, double>, 4>{{{l, t}, {r - cut, t}, {l, b - 1}, {r - cut, b - 1}}};
    };
    const auto now = corners(chara.m_dX, chara.m_dY, chara.m_dRight, chara.m_dBottom);
    const auto then = corners(left, top, right, bottom);
    const std::vector<cCharaBase*> blocks = Eligible(stage, chara);
    for (std::size_t i = 0; i < now.size(); ++i) {
        bool covered = false;
        for (cCharaBase* o : blocks) {
            if (Touches(*o, now[i].first, now[i].second, now[i].first, now[i].second) ||
                Touches(*o, then[i].first, then[i].second, then[i].first, then[i].second)) {
                covered = true;
                break;
            }
        }
        if (!covered) return 0;
    }
    return 1;
}

int OverlapsOtherBlockChara(cWorldStage& stage, double left, double top, double right, double bottom,
                            const cCharaBase& owner, std::int32_t skipKey) {
    for (cCharaBase* o : Eligible(stage, owner))
        if (o->m_nKey != skipKey && Touches(*o, left, top, right, bottom)) return 1;
    return 0;
}

int cStageScene::MoveAndCollide(cCharaBase& chara) { return ::MoveAndCollide(*this, chara); }
void cStageScene::ResolveOnOtherAxis(cCharaBase& chara, bool vertical) { ::ResolveOnOtherAxis(*this, chara, vertical); }
int cStageScene::RideBlockChara(cCharaBase& chara) { return ::RideBlockChara(*this, chara); }
int cStageScene::IsOnRiddenBlockChara(cCharaBase& chara) { return ::IsOnRiddenBlockChara(*this, chara); }
cCharaBase* cStageScene::FindBlockCharaUnderFeet(cCharaBase& chara) { return ::FindBlockCharaUnderFeet(*this, chara); }
int cStageScene::IsEnclosedByBlockCharas(cCharaBase& chara, double left, double top, double right, double bottom) {
    return ::IsEnclosedByBlockCharas(*this, chara, left, top, right, bottom);
}
int cStageScene::OverlapsOtherBlockChara(double left, double top, double right, double bottom, const cCharaBase& owner,
                                         std::int32_t skipId) {
    return ::OverlapsOtherBlockChara(*this, left, top, right, bottom, owner, skipId);
}

// Walks m_lCharas directly, so dying and inactive block characters are found too.
const cObject* cStageScene::FindBlockChara(std::int32_t key) const {
    for (const cChara& c : m_lCharas)
        if (c.m_Chara.m_cBlock && c.m_nKey == key) return &c;
    return nullptr;
}
