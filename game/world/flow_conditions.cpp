// Condition lists, the condition kinds of flows and the key-sequence matcher.
#include "game/world/flow_conditions.h"

#include <algorithm>

#include "engine/core/checked_access.h"
#include "game/records/cond.h"
#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

// A subject code of 5 in m_cLeftWho selects the stage rather than a character.
constexpr int kSystemSubject = 5;

// A target slot subject 1 to 4 as its object; none for other subjects.
cCharaBase* SlotSubject(const cCharaBase& chara, int subject) {
    if (subject < 1 || subject > 4) return nullptr;
    return chara.Target(static_cast<std::size_t>(subject - 1));
}

// The history read for a key when front and back are swapped: ← with →,
// ←↑ with →↑, ←↓ with →↓.
constexpr int kFrontBackKey[kKeyCount] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

// Moves a key's cursor through its run history. Index 0 is the newest run, and length counts the
// frames of the current run that lie at or before the cursor. For example, at index 0 with length
// 3 and runs of 3 and 5 frames, n = -4 gives length -1, so the cursor moves to run 1 with length
// 4. Going back stops at the oldest run with length 0, and going forward stops at the full newest
// run. Returns whether the cursor moved.
bool ShiftCursor(cKeyCursor& c, const EventRunList& runs, int n) {
    const cKeyCursor before = c;
    const int last = kRunCount - 1;
    const auto frames = [&runs](int i) { return runs[static_cast<std::size_t>(i)].frames; };
    if (n <= 0) {
        long long length = static_cast<long long>(c.length) + n;
        while (length < 0) {
            if (c.index >= last) {
                length = 0;
                break;
            }
            ++c.index;
            length += frames(c.index);
        }
        c.length = static_cast<int>(length);
        // A cursor landing exactly on a run boundary is read as the full length of the next older
        // run, if that run has frames.
        if (c.length == 0 && c.index < last && frames(c.index + 1) > 0) {
            ++c.index;
            c.length = frames(c.index);
        }
    } else {
        long long length = static_cast<long long>(c.length) + n;
        while (length > frames(c.index)) {
            if (c.index == 0) {
                length = frames(0);
                break;
            }
            length -= frames(c.index);
            --c.index;
        }
        c.length = static_cast<int>(length);
    }
    return c.index != before.index || c.length != before.length;
}

}  // namespace

// A flow with no definition fails, and one with no conditions passes. With m_cCondOnce, a flow
// that passed once keeps passing without retesting.
int TestFlowConditions(cFlowRun& flowRun, cCharaBase& chara) {
    const cEdFlow* def = flowRun.m_lpDef;
    if (!def) return 0;
    if (def->m_vCond.empty()) return 1;
    if (def->m_cCondOnce && flowRun.m_bPassedOnce) return 1;
    // The definitions are the character's own copy, which status conditions
    // write their computed values into.
    std::vector<cCond>& conds = const_cast<cEdFlow*>(def)->m_vCond;
    if (!TestCondList(conds, def->m_cCondLogic, chara)) return 0;
    flowRun.m_bPassedOnce = 1;
    return 1;
}

// Judge type 0 requires every condition (an empty list passes), and 1 requires any condition (an
// empty list fails). Other types always fail.
int TestCondList(std::vector<cCond>& conds, int judgeType, cCharaBase& chara) {
    if (judgeType == 0) {
        for (cCond& c : conds)
            if (!TestCond(c, chara)) return 0;
        return 1;
    }
    if (judgeType == 1) {
        for (cCond& c : conds)
            if (TestCond(c, chara)) return 1;
        return 0;
    }
    return 0;
}

// The variable kinds compare the chosen variable with m_nValue. A stage variable with no stage,
// and any unknown kind, fails.
int TestCond(cCond& cond, cCharaBase& chara) {
    switch (cond.m_cKind) {
        case kCondCommonVar:
            return CompareHolds(cond.m_cCompare, VectorAt(SaveData.m_vCommon, cond.m_nLeftVarNo), cond.m_nValue);
        case kCondStageVar: {
            const cWorldStage* stage = WorldStage();
            if (!stage) return 0;
            return CompareHolds(cond.m_cCompare, VectorAt(stage->m_vStageVars, cond.m_nLeftVarNo), cond.m_nValue);
        }
        case kCondCharaVar:
            return CompareHolds(cond.m_cCompare, VectorAt(chara.m_anVar, cond.m_nLeftVarNo), cond.m_nValue);
        case kCondStatus: return chara.TestStatusCondition(cond);
        case kCondStatus2: return chara.TestStatusCondition2(cond);
        case kCondStatus3: return chara.TestStatusCondition3(cond);
        case kCondDistance: return chara.TestDistanceCondition(cond);
        default: return 0;
    }
}

// Compares against m_nLeftVarNo rather than m_nValue. Subject 0 is this character and 1 to 4 are
// target slots, where items 1 to 6 read record flags. Subject 5 reads the stage's auto-scroll
// flags with items 0 and 1. Any other item, or an empty slot, fails.
int cCharaBase::TestStatusCondition2(const cCond& cond) {
    std::int32_t value = 0;
    const int item = cond.m_cLeftItem;
    if (cond.m_cLeftWho == kSystemSubject) {
        const cWorldStage* stage = WorldStage();
        if (!stage) return 0;
        if (item == 0) value = stage->m_bAutoScrollX;
        else if (item == 1) value = stage->m_bAutoScrollY;
        else return 0;
    } else {
        const cCharaBase* subject = cond.m_cLeftWho == 0 ? this : SlotSubject(*this, cond.m_cLeftWho);
        if (!subject) return 0;
        const cEdChara& e = subject->m_Chara;
        switch (item) {
            case 1: value = e.m_cTransparent; break;
            case 2: value = e.m_cFixedFacing; break;
            case 3: value = e.m_cFlying; break;
            case 4: value = e.m_cInvincible; break;
            case 5: value = e.m_cScale; break;
            case 6: value = e.m_cScrollSync; break;
            default: return 0;
        }
    }
    return CompareHolds(cond.m_cCompare, value, cond.m_nLeftVarNo);
}

// State 4 asks whether a target slot holds a character that is not dying; for other subjects it
// holds. States 0 to 3 test facing 0, facing 1, standing on ground, and being on screen. An empty
// slot fails states 0 to 3 even when negated, but passes a negated state 4.
int cCharaBase::TestStatusCondition3(const cCond& cond) {
    const int state = cond.m_cLeftItem;
    const int who = cond.m_cLeftWho;
    const bool negate = cond.m_cCompare == 1;
    bool holds = false;
    if (state == 4) {
        if (who >= 1 && who <= 4) {
            const cCharaBase* subject = SlotSubject(*this, who);
            holds = subject && !subject->m_bDying;
        } else {
            holds = true;
        }
        return negate ? !holds : holds;
    }
    if (state < 0 || state > 3) return 0;
    const cCharaBase* subject = this;
    if (who >= 1 && who <= 4) {
        subject = SlotSubject(*this, who);
        if (!subject) return 0;
    }
    switch (state) {
        case 0: holds = subject->m_nDirection == 0; break;
        case 1: holds = subject->m_nDirection == 1; break;
        case 2:
            // Flying is never grounded and riding always is. Otherwise the character must be
            // neither jumping nor airborne.
            if (subject->m_bFlying) holds = false;
            else if (subject->m_bRiding) holds = true;
            else holds = !subject->m_bJumping && !subject->m_bAirborne;
            break;
        default:
            holds = subject->m_nControlledBy == 0 ? subject->IsOnScreen() != 0 : subject->m_bOnScreen != 0;
            break;
    }
    return negate ? !holds : holds;
}

// Here subject 0 means the stage's player, not this character. The range is m_nValue * 16 +
// m_nRightVarNo; for example, 3 and 5 give 53.
int cCharaBase::TestDistanceCondition(const cCond& cond) {
    const cWorldStage* stage = WorldStage();
    cCharaBase* other = nullptr;
    if (cond.m_cLeftWho == 0) other = stage ? stage->Player() : nullptr;
    else other = SlotSubject(*this, cond.m_cLeftWho);
    if (!other) return 0;
    const long long range = static_cast<long long>(cond.m_nValue) * 16 + cond.m_nRightVarNo;
    UpdateScreenRect();
    // The other character's rect is refreshed except under m_bCompat781 or a replay whose version
    // is 1 to 781.
    const bool oldReplay = stage && stage->m_nReplayVersion > 0 && stage->m_nReplayVersion <= 781;
    if (!SystemData.m_bCompat781 && !oldReplay) other->UpdateScreenRect();

    const int shape = cond.m_cShape;
    bool inside = false;
    // Shape 6 is a circle between the two draw-area centres: inside when dx² + dy² ≤ range², and
    // never when the range is negative.
    if (shape == 6) {
        const long long dx = (static_cast<long long>(m_rcScreen[0]) + m_nDrawWidth / 2) -
                             (static_cast<long long>(other->m_rcScreen[0]) + other->m_nDrawWidth / 2);
        const long long dy = (static_cast<long long>(m_rcScreen[1]) + m_nDrawHeight / 2) -
                             (static_cast<long long>(other->m_rcScreen[1]) + other->m_nDrawHeight / 2);
        inside = range >= 0 && dx * dx + dy * dy <= range * range;
    } else if (shape >= 0 && shape <= 5) {
        const bool vertical = shape >= 3;
        const int axis = vertical ? 1 : 0;
        const long long s = m_rcScreen[axis];
        const long long h = (vertical ? m_nDrawHeight : m_nDrawWidth) / 2;
        long long before = range;
        long long after = range;
        const bool right = m_nDirection == 1;
        if (shape % 3 == 1) {  // front
            before = right ? 0 : range;
            after = right ? range : 0;
        } else if (shape % 3 == 2) {  // back
            before = right ? range : 0;
            after = right ? 0 : range;
        }
        long long low = before > 0 ? s - before : s + h;
        long long high = after > 0 ? s + 2 * h + after : s + h;
        // With range 0 on both sides, the test span is the character's own width or height.
        if (shape % 3 == 0 && range == 0) {
            low = s;
            high = s + 2 * h;
        }
        const int offset = vertical ? other->m_nDrawOffsetY : other->m_nDrawOffsetX;
        const long long nearEnd = static_cast<long long>(other->m_rcScreen[axis]) + offset;
        long long farEnd = static_cast<long long>(other->m_rcScreen[axis + 2]) - offset;
        // Vertically, the other's far end drops its draw offset when its bottom and offset reach
        // its full draw height, unless m_bCompat732 is set.
        if (vertical && !SystemData.m_bCompat732 &&
            other->m_dBottom - other->m_dY + other->m_nDrawOffsetY + 1 >= other->m_nDrawHeight)
            farEnd = other->m_rcScreen[3];
        inside = farEnd >= low && high >= nearEnd;
    }
    // Compare 0 asks for inside and 1 for outside; other values fail. Unknown shapes count as
    // outside.
    if (cond.m_cCompare == 0) return inside ? 1 : 0;
    if (cond.m_cCompare == 1) return inside ? 0 : 1;
    return 0;
}

// Input 0 is the player's. Only characters with m_nControlledBy 0 use their own input number, and
// an empty input list yields a static default input.
const cInput& CharaInput(const cCharaBase& chara) {
    static const cInput none;
    if (InputVec.empty()) return none;
    std::size_t n = 0;
    if (chara.m_nControlledBy == 0 && chara.m_nInputNo > 0) n = static_cast<std::size_t>(chara.m_nInputNo);
    // An input number without an input reads the player's input.
    if (n >= InputVec.size()) n = 0;
    return InputVec[n];
}

// Keys 0 to 9 read direction histories and keys from 10 read button histories. Each cursor starts
// at the newest run with its full length, so every history needs at least one run.
cKeyCursors::cKeyCursors(const cInput& input) {
    for (int k = 0; k < kKeyCount; ++k) {
        const std::vector<EventRunList>& lists = k < 10 ? input.m_vDirEvents : input.m_vButtonEvents;
        const std::size_t i = static_cast<std::size_t>(k < 10 ? k : k - 10);
        history[k] = &VectorAt(lists, static_cast<long long>(i));
        cursor[k] = {0, (*history[k])[0].frames};
    }
}

// Shifts every key's cursor by the same n and reports whether any of them moved.
bool ShiftKeyCursors(cKeyCursors& cursors, int n) {
    bool moved = false;
    for (int k = 0; k < kKeyCount; ++k)
        if (ShiftCursor(cursors.cursor[k], *cursors.history[k], n)) moved = true;
    return moved;
}

// Setting 1 needs a pressed run lasting at least 1 frame when the time is open, or between
// m_nTimeMin and m_nTimeMax inclusive otherwise. Setting 2 needs a released run of at least 1
// frame. Other settings never match.
int KeyRunMatches(const EventRun& run, int length, const cEdKeyCond& keyCond, int setting) {
    if (setting == 1) {
        if (!run.on) return 0;
        if (keyCond.m_cTimeOpen) return length >= 1 ? 1 : 0;
        return keyCond.m_nTimeMin <= length && length <= keyCond.m_nTimeMax ? 1 : 0;
    }
    if (setting == 2) return !run.on && length >= 1 ? 1 : 0;
    return 0;
}

// Facing is read from the flow context's object when there is one. Keys with setting 0, or with no
// setting, are skipped. Judge 0 needs every set key to match and reports the shortest length.
// Judge 1 needs any key and reports the longest. Judge 2 needs exactly one key and reports the
// last matching length. With no set keys, judge 0 passes with length 0.
int cCharaBase::MatchKeyCond(const cEdKeyCond& keyCond, const cKeyCursors& cursors, int* length) const {
    const cCharaBase* current = FlowContext.object ? FlowContext.object : this;
    const bool swap = keyCond.m_cFrontBack && current->m_nDirection == 0;
    const int judge = keyCond.m_cKeyLogic;
    int matches = 0;
    int misses = 0;
    int matched = 0;
    for (int k = 0; k < kKeyCount; ++k) {
        const int setting = static_cast<std::size_t>(k) < keyCond.m_vcKey.size() ? keyCond.m_vcKey[static_cast<std::size_t>(k)] : 0;
        if (setting == 0) continue;
        const int key = swap ? kFrontBackKey[k] : k;
        const int runLength = cursors.cursor[key].length;
        if (!KeyRunMatches(cursors.Run(key), runLength, keyCond, setting)) {
            ++misses;
            continue;
        }
        if (judge == 0) matched = matches == 0 ? runLength : std::min(matched, runLength);
        else if (judge == 1) matched = matches == 0 ? runLength : std::max(matched, runLength);
        else matched = runLength;
        ++matches;
    }
    if (length) *length = matched;
    switch (judge) {
        case 0: return misses == 0 ? 1 : 0;
        case 1: return matches >= 1 ? 1 : 0;
        case 2: return matches == 1 ? 1 : 0;
        default: return 0;
    }
}

// Conditions are matched from the newest backwards: the last one must match now, and each earlier
// one is tested after moving all cursors into the past by the length the later one matched. When a
// test misses, up to slack further one-frame steps back are tried.
int cCharaBase::MatchKeySequence(cFlowRun& flowRun, const std::vector<const cEdKeyCond*>& keyConds, int slack) {
    if (keyConds.empty()) return 1;
    cKeyCursors cursors(CharaInput(*this));
    const int last = static_cast<int>(keyConds.size()) - 1;
    int length = 0;
    const cEdKeyCond* lastCond = keyConds[static_cast<std::size_t>(last)];
    if (!lastCond || !MatchKeyCond(*lastCond, cursors, &length)) return 0;
    // Under m_cKeyRepeat, after a match on the previous call, the newest condition alone keeps the
    // match.
    if (flowRun.m_lpDef && flowRun.m_lpDef->m_cKeyRepeat && flowRun.m_bKeyMatchedLast) return 1;
    for (int i = last - 1; i >= 0; --i) {
        ShiftKeyCursors(cursors, -length);
        const cEdKeyCond* cond = keyConds[static_cast<std::size_t>(i)];
        if (!cond) return 0;
        if (MatchKeyCond(*cond, cursors, &length)) continue;
        if (slack <= 0) return 0;
        const cKeyCursors start = cursors;
        bool found = false;
        for (int tries = 0; tries < slack && !found; ++tries) {
            if (!ShiftKeyCursors(cursors, -1)) break;
            found = MatchKeyCond(*cond, cursors, &length) != 0;
        }
        if (found) continue;
        // Last try: one frame nearer the present than where the attempt began.
        cursors = start;
        if (!ShiftKeyCursors(cursors, 1)) return 0;
        if (!MatchKeyCond(*cond, cursors, &length)) return 0;
        // A repeated key must not be satisfied by fewer presses.
        if (!SystemData.m_bCompat668) {
            const cEdKeyCond* later = keyConds[static_cast<std::size_t>(i + 1)];
            if (later && MatchKeyCond(*later, cursors, nullptr)) return 0;
        }
    }
    return 1;
}

int cCharaBase::TestKeyConditions(cFlowRun& flowRun) {
    if (flowRun.m_vKeyConds.empty()) return 1;
    const cEdFlow* def = flowRun.m_lpDef;
    // The tolerance is read as an unsigned byte, so it ranges from 0 to 255.
    const int slack = def ? static_cast<std::uint8_t>(def->m_cKeyTolerance) : 0;
    // In repeat mode the flow passes on every call that matches.
    if (def && def->m_cKeyRepeat) {
        const int r = MatchKeySequence(flowRun, flowRun.m_vKeyConds, slack);
        flowRun.m_bKeyMatchedLast = r;
        return r;
    }
    // Otherwise the flow passes only on the first call of a match, and m_bKeyHeld remembers the
    // match until a call fails. For example, a sequence matching on three calls in a row passes on
    // the first and gives 0 on the next two.
    flowRun.m_bKeyMatchedLast = 0;
    int r = MatchKeySequence(flowRun, flowRun.m_vKeyConds, slack);
    if (!r) {
        flowRun.m_bKeyHeld = 0;
        return 0;
    }
    if (flowRun.m_bKeyHeld) {
        r = 0;
        // Still held since the last match: other 常時 flows of the group stay
        // blocked for the rest of the frame.
        const int group = def ? def->m_cGroup : 0;
        // This applies only to trigger 0 flows in a group above 0: the group is marked running on
        // the context character and finished on this one, within the bounds of each list.
        if (def && def->m_cTrigger == 0 && group > 0) {
            const std::size_t g = static_cast<std::size_t>(group);
            cCharaBase* current = FlowContext.object ? FlowContext.object : this;
            if (g < current->m_vbGroupRunning.size()) current->m_vbGroupRunning[g] = 1;
            if (g < m_vbGroupFinished.size()) {
                m_vbGroupFinished[g] = 1;
                m_bGroupFinished = 1;
            }
        }
    }
    flowRun.m_bKeyHeld = 1;
    return r;
}
