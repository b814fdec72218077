/*
 * Lets an arrangement binding change one setting of a command from a game variable. Each command
 * kind maps its setting numbers to a field of the command, its move part or its shot part, and
 * FieldRef hides whether that field is 8, 16 or 32 bits wide. ApplyParamBinding reads the current
 * value and fetches the variable. It then looks up the setting's range, which for formation and
 * trajectory values comes from the slot's table, and combines the two with ApplyVariableOp. The
 * result is written back only when it still names an existing sound, effect, item, summon, picture
 * or other table entry.
 */
#include "game/world/param_apply.h"

#include <cstddef>

#include "engine/core/log.h"
#include "game/records/command.h"
#include "game/records/command_parts.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/param_binding.h"
#include "game/records/shot_tables.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/player.h"
#include "game/world/status_fields.h"
#include "game/world/status_ops.h"
#include "game/world/world_stage.h"

namespace {

// One bindable field: exactly one pointer is set when the setting exists.
struct FieldRef {
    std::int8_t* i8 = nullptr;
    std::int16_t* i16 = nullptr;
    std::int32_t* i32 = nullptr;

    bool Found() const { return i8 || i16 || i32; }
    // Reading through the 8- and 16-bit pointers promotes with sign extension. Call this only when
    // Found is true: with no pointer set it dereferences the null 32-bit pointer.
    std::int32_t Get() const { return i8 ? *i8 : i16 ? *i16 : *i32; }
    void Set(std::int32_t v) const {
        if (i8) *i8 = Narrow<std::int8_t>(v);
        else if (i16) *i16 = Narrow<std::int16_t>(v);
        else *i32 = v;
    }
};

FieldRef F(std::int8_t& f) { return {&f, nullptr, nullptr}; }
FieldRef F(std::int16_t& f) { return {nullptr, &f, nullptr}; }
FieldRef F(std::int32_t& f) { return {nullptr, nullptr, &f}; }

// Integer parameter at a position of the command's list.
FieldRef Param(cEdCmd& cmd, int pos) {
    // A position past the end yields an empty ref, so a short parameter list makes the setting
    // absent rather than reading past the vector.
    if (pos < 0 || static_cast<std::size_t>(pos) >= cmd.m_vnParam.size()) return {};
    return F(cmd.m_vnParam[static_cast<std::size_t>(pos)]);
}

// Settings listed by integer-parameter position.
FieldRef ParamList(cEdCmd& cmd, int n, std::initializer_list<int> positions) {
    // n indexes the kind's position list, not the parameter vector: for kind 17, n 0 reaches
    // parameter 1 and n 3 reaches parameter 3.
    if (n < 0 || static_cast<std::size_t>(n) >= positions.size()) return {};
    return Param(cmd, positions.begin()[n]);
}

FieldRef MoveField(cEdCmd& cmd, int kind, int n) {
    // Without a move part every setting of these kinds is absent, and both the read and the write
    // leave values unchanged.
    cEdMove* m = cmd.m_pMove.get();
    if (!m) return {};
    if (kind == 2 || kind == 5) {
        switch (n) {
        case 0: return F(m->m_nTargetX);
        case 1: return F(m->m_nTargetXDot);
        case 2: return F(m->m_nTargetY);
        case 3: return F(m->m_nTargetYDot);
        case 4: return F(m->m_nAngle);
        case 5: return F(m->m_nAngleClone);
        default: return {};
        }
    }
    if (kind == 6) {
        switch (n) {
        case 0: return F(m->m_nRadius);
        case 1: return F(m->m_nRadiusClone);
        case 2: return F(m->m_nTargetX);
        case 3: return F(m->m_nTargetXDot);
        case 4: return F(m->m_nTargetY);
        case 5: return F(m->m_nTargetYDot);
        default: return {};
        }
    }
    // Kind 20, the warp.
    switch (n) {
    case 0: return F(m->m_nDistance);
    case 1: return F(m->m_nDistanceClone);
    case 2: return F(m->m_nTargetX);
    case 3: return F(m->m_nTargetY);
    case 4: return F(m->m_nTargetXDot);
    case 5: return F(m->m_nTargetYDot);
    default: return {};
    }
}

FieldRef ShotField(cEdCmd& cmd, int n) {
    // Setting 14 lives on the command itself, so it stays reachable even when the shot part is
    // missing.
    if (n == 14) return F(cmd.m_nSound);
    cEdShot* s = cmd.m_pShot.get();
    if (!s) return {};
    switch (n) {
    case 0: return F(s->m_nGraphic);
    case 1: return F(s->m_cZOrder);
    // Settings 2 to 4 map in order onto the three formation values, and 16 to 18 onto the
    // trajectory values; SettingRange uses the same slots to pick their ranges.
    case 2: case 3: case 4: return F(s->m_nFormParam[n - 2]);
    case 5: return F(s->m_cCount);
    case 6: return F(s->m_cCloneCount);
    case 7: return F(s->m_nAngleOffset);
    case 8: return F(s->m_nAngleOffsetClone);
    case 9: return F(s->m_nSpreadAngle);
    case 10: return F(s->m_nOffsetX);
    case 11: return F(s->m_nOffsetXClone);
    case 12: return F(s->m_nOffsetY);
    case 13: return F(s->m_nOffsetYClone);
    case 15: return F(s->m_cForce);
    case 16: case 17: case 18: return F(s->m_nMoveParam[n - 16]);
    case 19: return F(s->m_nSpeed);
    case 20: return F(s->m_nSpeedClone);
    case 21: return F(s->m_nAccel);
    case 22: return F(s->m_nAccelClone);
    case 23: return F(s->m_nRange);
    case 24: return F(s->m_nRangeClone);
    case 25: return F(s->m_nLife);
    case 26: return F(s->m_nLifeClone);
    case 27: return F(s->m_cVanishValue);
    case 28: return F(s->m_nPower);
    case 29: return F(s->m_cImpact);
    case 30: return F(s->m_nEffect);
    case 31: return F(s->m_nItem);
    default: return {};
    }
}

FieldRef SwordField(cEdCmd& cmd, int n) {
    if (n == 6) return F(cmd.m_nSound);
    cEdShot* s = cmd.m_pShot.get();
    if (!s) return {};
    switch (n) {
    case 0: return F(s->m_cForce);
    case 1: return F(s->m_cZOrder);
    case 2: return F(s->m_nPower);
    case 3: return F(s->m_cImpact);
    case 4: return F(s->m_nEffect);
    case 5: return F(s->m_nItem);
    default: return {};
    }
}

// The summons: entry, [life], [force], three formation values, count, the
// two offsets and the sound, in the order of each kind's list.
FieldRef SummonField(cEdCmd& cmd, int kind, int n) {
    // Setting numbers shift because kind 13 has neither optional entry, 15 has the m_nRange one
    // and 14 has both; the sound is always the last number. Example: kind 14, n 3 gives k 2, the
    // range step drops it to 1 and the force step to 0, reaching formation value 0. For kind 13, n
    // 4 reaches the count.
    const int last = kind == 13 ? 7 : kind == 14 ? 9 : 8;
    if (n == last) return F(cmd.m_nSound);
    cEdShot* s = cmd.m_pShot.get();
    if (!s || n < 0 || n > last) return {};
    if (n == 0) return F(s->m_nSummonEntry);
    int k = n - 1;
    if (kind != 13) {
        if (k == 0) return F(s->m_nRange);
        --k;
    }
    if (kind == 14) {
        if (k == 0) return F(s->m_cForce);
        --k;
    }
    if (k < 3) return F(s->m_nFormParam[k]);
    switch (k) {
    case 3: return F(s->m_cCount);
    case 4: return F(s->m_nOffsetX);
    case 5: return F(s->m_nOffsetY);
    default: return {};
    }
}

// Kinds with accessors; kinds 3, 4 and 7 have accessors that reach nothing.
bool HasAccessors(int kind) {
    switch (kind) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 13: case 14:
    case 15: case 17: case 19: case 20: case 21: case 22: case 24: case 25: case 26: case 29: case 30:
    case 31: case 32: case 33: case 34: case 35: case 36:
        return true;
    default:
        return false;
    }
}

FieldRef BindableField(cEdCmd& cmd, int kind, int n) {
    switch (kind) {
    case 2: case 5: case 6: case 20: return MoveField(cmd, kind, n);
    // Kinds 9 and 10 expose only the sound, as setting 0.
    case 9: case 10: return n == 0 ? F(cmd.m_nSound) : FieldRef{};
    case 11: return ShotField(cmd, n);
    case 12: return SwordField(cmd, n);
    case 13: case 14: case 15: return SummonField(cmd, kind, n);
    // These kinds take their settings straight from the integer parameter list, at the positions
    // listed for each.
    case 17: return ParamList(cmd, n, {1, 6, 7, 3, 4});
    case 19: return ParamList(cmd, n, {13, 1, 2, 3, 4});
    case 21: return ParamList(cmd, n, {2, 10, 13});
    case 22: return ParamList(cmd, n, {2, 7, 8, 9, 11});
    case 24: case 25: return ParamList(cmd, n, {1});
    case 26: return ParamList(cmd, n, {1, 2});
    case 29: return ParamList(cmd, n, {0, 2, 3, 4, 5, 6});
    case 32: return ParamList(cmd, n, {0, 13, 2, 3, 4, 5, 7});
    case 33: return ParamList(cmd, n, {0, 1, 2, 3});
    case 30: case 31: case 34: case 35: case 36: return ParamList(cmd, n, {0});
    default: return {};
    }
}

// A missing position reads as 0, which the mode checks below treat like any other value.
std::int32_t IntParam(const cEdCmd& cmd, int pos) {
    return pos >= 0 && static_cast<std::size_t>(pos) < cmd.m_vnParam.size() ? cmd.m_vnParam[static_cast<std::size_t>(pos)]
                                                                            : 0;
}

// Unsigned comparison with a table's size: negative values and empty tables fail.
bool Below(std::int32_t value, std::size_t count) {
    // The cast turns -1 into 4294967295, so one compare rejects negative indexes; with a count of
    // 0 nothing passes.
    return static_cast<std::uint32_t>(value) < count;
}

// The palette of a summon or item source; none when it is not loaded.
const cPaletteData* Palette(int which) { return StageOrEmpty().SummonPalette(which); }

// A palette that is not loaded rejects every value.
bool PaletteItemsHold(int which, std::int32_t value) {
    const cPaletteData* p = Palette(which);
    return p && Below(value, p->m_vItem.size());
}

enum class Check { kNone, kSound, kEffect, kItem, kSummon };

// Picks out the settings that index a shared table. Every other setting gets kNone and goes on to
// the kind-specific checks in ReferenceHolds.
Check RefCheck(int kind, int n) {
    switch (kind) {
    case 9: case 10: case 35: return n == 0 ? Check::kSound : Check::kNone;
    case 11: return n == 14 ? Check::kSound : n == 30 ? Check::kEffect : n == 31 ? Check::kItem : Check::kNone;
    case 12: return n == 6 ? Check::kSound : n == 4 ? Check::kEffect : n == 5 ? Check::kItem : Check::kNone;
    case 13: return n == 7 ? Check::kSound : n == 0 ? Check::kSummon : Check::kNone;
    case 14: return n == 9 ? Check::kSound : n == 0 ? Check::kSummon : Check::kNone;
    case 15: return n == 8 ? Check::kSound : n == 0 ? Check::kSummon : Check::kNone;
    case 29: return n == 0 ? Check::kEffect : Check::kNone;
    default: return Check::kNone;
    }
}

// Variable-number settings of "ステータスの操作": the count the value must
// stay below; 0 fails, -1 has no check.
long long StatusVariableCount(const cEdCmd& cmd, int n, const cCharaBase& chara) {
    // Variable kind 0 is the common list and 1 the stage list; any other kind gives -1, meaning no
    // check.
    const auto vars = [](int varKind) -> long long {
        if (varKind == 0) return static_cast<long long>(SaveData.m_vCommon.size());
        if (varKind == 1) return static_cast<long long>(StatusStage().m_vStageVars.size());
        return -1;
    };
    // Character variables are checked only when the operand is a character-variable status of an
    // object other than the system. The acting character's list size is then used.
    const auto charaVars = [&](int object, int status) -> long long {
        if (object == kObjectSystem || status != kStatusCharaVar) return -1;
        return static_cast<long long>(chara.m_anVar.size());
    };
    // Setting 0 is chosen by parameter 0, with parameters 1, 3 and 4 naming the variable kind or
    // the object and status. Setting 4 is chosen by parameter 6, with parameters 10, 12 and 13.
    if (n == 0) {
        const int left = IntParam(cmd, 0);
        if (left == 1) return vars(IntParam(cmd, 1));
        if (left == 0) return charaVars(IntParam(cmd, 3), IntParam(cmd, 4));
        return -1;
    }
    if (n == 4) {
        const int value = IntParam(cmd, 6);
        if (value == 3) return vars(IntParam(cmd, 10));
        if (value == 2) return charaVars(IntParam(cmd, 12), IntParam(cmd, 13));
    }
    return -1;
}

// Whether the value names an existing entry where the setting refers to one.
bool ReferenceHolds(const cEdCmd& cmd, int kind, int n, std::int32_t value, const cCharaBase& chara) {
    const cEdShot* shot = cmd.m_pShot.get();
    switch (RefCheck(kind, n)) {
    case Check::kSound: return Below(value, Database.m_vSound.size());
    case Check::kEffect: return Below(value, Database.m_vEffect.size());
    case Check::kItem:
        // Item palette 0 rejects the value, 1 and 2 check palettes 0 and 1, and any other value
        // passes unchecked.
        if (!shot || shot->m_cItemPalette == 0) return false;
        if (shot->m_cItemPalette == 1) return PaletteItemsHold(0, value);
        if (shot->m_cItemPalette == 2) return PaletteItemsHold(1, value);
        return true;
    case Check::kSummon: {
        if (!shot) return false;
        // Only summon palettes 0 and 1 are checked. The table depends on the kind: blocks for 13,
        // characters for 14 and items for the rest, which RefCheck makes kind 15.
        if (shot->m_cSummonPalette != 0 && shot->m_cSummonPalette != 1) return true;
        const cPaletteData* p = Palette(shot->m_cSummonPalette);
        if (!p) return false;
        const std::size_t count = kind == 13 ? p->m_vBlock.size() : kind == 14 ? p->m_vChara.size() : p->m_vItem.size();
        return Below(value, count);
    }
    case Check::kNone: break;
    }
    // After the table checks, only setting 0 and kind 22's setting 4 still carry a reference;
    // every other setting passes.
    if (n != 0 && !(kind == 22 && n == 4)) return true;
    switch (kind) {
    case 25: {
        const int which = IntParam(cmd, 0);
        return which == 0 || which == 1 ? PaletteItemsHold(which, value) : true;
    }
    case 26:
        // When parameter 0 is 4 the value indexes the character exception bitmaps. Otherwise it
        // must lie from 0 to 119, with negatives failing through the unsigned cast.
        if (IntParam(cmd, 0) == 4) return Below(value, Database.m_vCharaExcBmp.size());
        return static_cast<std::uint32_t>(value) <= 119;
    case 30: return Below(value, Database.m_vCharaEffect.size());
    case 31: return Below(value, Database.m_vScrEffect.size());
    case 32: return Below(value, Database.m_vPicture.size());
    case 36: return Below(value, Database.m_vBgm.size());
    case 22: {
        const long long count = StatusVariableCount(cmd, n, chara);
        // A count of -1 means there is no list to check. A count of 0 makes Below fail, so nothing
        // is written.
        return count < 0 || Below(value, static_cast<std::size_t>(count));
    }
    default: return true;
    }
}

// The range of a setting; formation and trajectory values take the range of
// their slot. False when the command's formation or trajectory is outside
// its table.
bool SettingRange(const cEdCmd& cmd, int kind, int n, const ParamDescriptor& entry, std::int32_t& min,
                  std::int32_t& max) {
    min = entry.min;
    max = entry.max;
    int formSlot = -1, moveSlot = -1;
    // Example: kind 14, n 4 gives formation slot 1, and kind 11, n 17 gives trajectory slot 1.
    if (kind == 11 && n >= 2 && n <= 4) formSlot = n - 2;
    if (kind == 13 && n >= 1 && n <= 3) formSlot = n - 1;
    if (kind == 14 && n >= 3 && n <= 5) formSlot = n - 3;
    if (kind == 15 && n >= 2 && n <= 4) formSlot = n - 2;
    if (kind == 11 && n >= 16 && n <= 18) moveSlot = n - 16;
    if (formSlot < 0 && moveSlot < 0) return true;
    const cEdShot* shot = cmd.m_pShot.get();
    if (!shot) return false;
    // The range depends on the command's current formation or trajectory type, so the same setting
    // can have different bounds on different commands.
    const ShotValueInfo* info =
        formSlot >= 0 ? FormationValues(shot->m_cFormation) : TrajectoryValues(shot->m_cMoveType);
    if (!info) return false;
    const EffectParamRange& r = info->value[formSlot >= 0 ? formSlot : moveSlot];
    min = r.minimum;
    max = r.maximum;
    return true;
}

// The variable a binding reads; false when its number is outside the list.
bool BindingVariable(const ParamBinding& b, const cCharaBase& chara, std::int32_t& out) {
    // Entry 3 is the variable kind and entry 4 its number. Common and stage numbers are refused
    // below 1, while character variables start at 0.
    const int kind = b[3];
    const std::int32_t no = b[4];
    if (kind == 0) {
        if (no < 1 || static_cast<std::size_t>(no) >= SaveData.m_vCommon.size()) return false;
        out = SaveData.m_vCommon[static_cast<std::size_t>(no)];
        return true;
    }
    if (kind == 1) {
        const std::vector<std::int32_t>& vars = StatusStage().m_vStageVars;
        if (no < 1 || static_cast<std::size_t>(no) >= vars.size()) return false;
        out = vars[static_cast<std::size_t>(no)];
        return true;
    }
    if (kind == 2) {
        if (no < 0 || static_cast<std::size_t>(no) >= chara.m_anVar.size()) return false;
        out = chara.m_anVar[static_cast<std::size_t>(no)];
        return true;
    }
    return false;
}

}  // namespace

// Item commands are shifted by 15 so both numberings share the same kind switches; an item command
// of kind 2 binds as kind 17.
int BindingKind(const cEdCmd& cmd) { return cmd.m_cCmdKind + (cmd.IsItemCmd() ? 15 : 0); }

int GetBindableParam(std::int32_t& out, int n, const cEdCmd& cmd) {
    const int kind = BindingKind(cmd);
    if (!HasAccessors(kind)) return 0;
    // The const_cast lets the reader share BindableField with the writer; this path only calls
    // Get.
    const FieldRef f = BindableField(const_cast<cEdCmd&>(cmd), kind, n);
    // An absent setting leaves out as it was but still returns 1, as kinds 3, 4 and 7 always do.
    if (f.Found()) out = f.Get();
    return 1;
}

int SetBindableParam(std::int32_t value, int n, cEdCmd& cmd) {
    const int kind = BindingKind(cmd);
    if (!HasAccessors(kind)) return 0;
    const FieldRef f = BindableField(cmd, kind, n);
    if (f.Found()) f.Set(value);
    return 1;
}

void ApplyParamBinding(cEdCmd& cmd, const ParamBinding& binding, cCharaBase& chara) {
    // This guard makes indexes 0 to 4 safe for the helpers below.
    if (binding.size() < 5) return;
    const int kind = BindingKind(cmd);
    // A binding made for another kind is skipped, so it only acts on a command of its target kind.
    if (binding[0] != kind || !HasAccessors(kind)) return;
    const int n = binding[1];
    std::int32_t p = 0;
    // If the setting is absent, p stays 0, and SetBindableParam later finds nothing to write
    // either.
    GetBindableParam(p, n, cmd);
    std::int32_t v = 0;
    // A variable number outside its list drops the binding silently, before the table lookup and
    // its report.
    if (!BindingVariable(binding, chara, v)) return;
    const ParamDescriptor* entry = FindParamBinding(kind, n);
    if (!entry) {
        // Bad data from the project: reported, and the game goes on.
        Report("err ParamBindingTable[%d][%d]", kind, n);
        return;
    }
    std::int32_t min = 0, max = 0;
    if (!SettingRange(cmd, kind, n, *entry, min, max)) return;
    // The operator is entry 2 of the binding, and the range found above is passed along with it.
    ApplyVariableOp(p, v, binding[2], min, max);
    // The check runs on the combined value, so an index pushed outside its table leaves the old
    // setting in place.
    if (!ReferenceHolds(cmd, kind, n, p, chara)) return;
    SetBindableParam(p, n, cmd);
}

void ApplyParamBindings(cEdCmd& cmd, cCharaBase& chara, cFlowRun* flow) {
    if (!flow) return;
    // Bindings apply in list order, so a later one sees an earlier one's result on the same
    // setting.
    for (const ParamBinding& b : flow->m_lBindings) ApplyParamBinding(cmd, b, chara);
}

void ApplyParamBindingsForItem(cEdCmd& cmd, cPlayer& player) {
    // The player is both the source of the variables and the acting character here.
    for (const ParamBinding& b : player.m_lArrangements) ApplyParamBinding(cmd, b, player);
}
