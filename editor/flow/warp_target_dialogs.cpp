/*
 * Registers two command dialog templates once and binds them. The warp dialog edits the fields of
 * the command's move record. The target dialog edits parameters 0 to 15. In both, OnValueChanged
 * enables or disables controls from the current combo and check states. The warp dialog also
 * clears mirror checks that are no longer allowed.
 */
#include "editor/flow/warp_target_dialogs.h"

#include <mutex>

#include "editor/flow/command_template_items.h"
#include "game/records/action_tables.h"
#include "game/records/cond.h"

using namespace cmd_template;

namespace {
// Reinterprets a signed 8-bit field as the char pointer that the byte combos and byte checks take.
char* Byte(std::int8_t& field) { return reinterpret_cast<char*>(&field); }
}  // namespace

void RegisterWarpTargetTemplates() {
    static std::once_flag once;
    // call_once registers both templates a single time, however many warp or target dialogs open.
    std::call_once(once, [] {
        using namespace warp_ids;
        platform::DialogTemplate warp = Frame(kIdCmdWarpDialog, "ワープ", 223, 195);
        Items& w = warp.items;
        Decoration(w);
        Combo(w, "設定タイプ", kSetType, 34, 8, 44, 140);
        Combo(w, "方向", kDirection, 34, 26, 44, 80);
        Label(w, "距離(hbl)", 34, 46, 44);
        Number(w, kDistance, kDistanceSpin, 80, 44);
        Label(w, "＋分身値×", 130, 46, 40);
        Number(w, kDistanceClone, kDistanceCloneSpin, 172, 44, 30);
        Combo(w, "目標タイプ", kTargetType, 7, 68, 44, 70);
        Combo(w, kTargetUnit, 124, 68, 70);
        // The X and Y rows have the same layout: a use check, a value, a dot offset, and a mirror
        // check on the line below.
        Check(w, "目標X", kUseX, 7, 88, 40);
        Number(w, kTargetX, kTargetXSpin, 50, 86, 40);
        Label(w, "＋(dot)", 104, 88, 28);
        Number(w, kTargetXDot, kTargetXDotSpin, 134, 86, 30);
        Check(w, "右向きなら反転", kMirrorX, 50, 102, 90);
        Check(w, "目標Y", kUseY, 7, 120, 40);
        Number(w, kTargetY, kTargetYSpin, 50, 118, 40);
        Label(w, "＋(dot)", 104, 120, 28);
        Number(w, kTargetYDot, kTargetYDotSpin, 134, 118, 30);
        Check(w, "右向きなら反転", kMirrorY, 50, 134, 90);
        Label(w, "巨大化キャラの座標位置", 7, 152, 90);
        Combo(w, kGiantAnchor, 98, 150, 118);
        OkCancel(w, warp.cx, 174);
        platform::RegisterDialogTemplate(warp);

        using namespace target_ids;
        platform::DialogTemplate target = Frame(kIdCmdSetTargetDialog, "ターゲットの設定", 265, 271);
        Items& t = target.items;
        Decoration(t);
        // The first row reads as one sentence: slot combo, label, pick combo, label.
        Combo(t, kSlot, 34, 8, 60);
        Label(t, "を", 98, 10, 10);
        Combo(t, kPick, 110, 8, 120);
        Label(t, "にする", 232, 10, 26);
        Combo(t, "対象範囲", kRange, 34, 30, 50, 120);
        Label(t, "対象勢力", 34, 50, 50);
        Number(t, kForce, kForceSpin, 84, 48, 30);
        Check(t, "全勢力", kAllForces, 130, 50, 50);
        Check(t, "対象キャラID", kById, 34, 68, 60);
        Number(t, kCharaId, kCharaIdSpin, 96, 66, 30);
        Check(t, "キャラ変数条件", kByVar, 34, 86, 80);
        Combo(t, kVar, 34, 100, 90);
        Label(t, "が", 128, 102, 10);
        Number(t, kVarValue, kVarValueSpin, 140, 100, 44);
        Combo(t, kCompare, 196, 100, 62);
        Check(t, "自分は対象外", kNotSelf, 34, 124, 200);
        Check(t, "無敵（ショットが当たる）キャラは対象外", kNotInvincibleHit, 34, 140, 200);
        Check(t, "無敵（ショットがすり抜ける）キャラは対象外", kNotInvinciblePass, 34, 156, 200);
        Check(t, "ブロックキャラは対象外", kNotBlock, 34, 172, 200);
        Combo(t, "該当者無しなら", kNoTarget, 34, 196, 64, 120);
        OkCancel(t, target.cx, 250);
        platform::RegisterDialogTemplate(target);
    });
}

// "ワープ".

cCmdWarpDialog::cCmdWarpDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace warp_ids;
    RegisterWarpTargetTemplates();
    DialogClass<cCmdWarpDialog>::Attach(this);
    // NewMove creates the move record before its defaults are set: distance 2, mirror X off and
    // giant anchor choice 2. MovePart below then binds to that record.
    if (context.isNew) {
        NewCommandTiming();
        Command().NewMove();
        Command().m_pMove->m_nDistance = 2;
        Command().m_pMove->m_cFlipX = 0;
        Command().m_pMove->m_cWarpPos = 2;
    }
    cEdMove& m = MovePart();
    SizeCtrls(edits16, 6);
    // Distance is limited to 0..64 with a clone factor of -40..40. Target X and Y are limited to
    // -16383..16383, with dot offsets of -640..640.
    edits16[0].SetParam(kDistance, &m.m_nDistance, short{0}, short{64}, kDistanceSpin, short{1});
    edits16[1].SetParam(kDistanceClone, &m.m_nDistanceClone, short{-40}, short{40}, kDistanceCloneSpin, short{1});
    edits16[2].SetParam(kTargetX, &m.m_nTargetX, short{-16383}, short{16383}, kTargetXSpin, short{1});
    edits16[3].SetParam(kTargetXDot, &m.m_nTargetXDot, short{-640}, short{640}, kTargetXDotSpin, short{1});
    edits16[4].SetParam(kTargetY, &m.m_nTargetY, short{-16383}, short{16383}, kTargetYSpin, short{1});
    edits16[5].SetParam(kTargetYDot, &m.m_nTargetYDot, short{-640}, short{640}, kTargetYDotSpin, short{1});
    // These fields are single bytes, so they use byteCombos and byteChecks through Byte.
    SizeCtrls(byteCombos, 5);
    byteCombos[0].SetParam(kSetType, Byte(m.m_cDirMode), Names(WarpDirModeNames), 0);
    byteCombos[1].SetParam(kDirection, Byte(m.m_cDir), Names(DirectionNames), 0);
    byteCombos[2].SetParam(kTargetType, Byte(m.m_cTargetCoord), Names(CoordTypeNames), 0);
    byteCombos[3].SetParam(kTargetUnit, Byte(m.m_cTargetUnit), Names(BlockDotNames), 0);
    byteCombos[4].SetParam(kGiantAnchor, Byte(m.m_cWarpPos), Names(GiantPosNames), 0);
    SizeCtrls(byteChecks, 4);
    byteChecks[0].SetParam(kUseX, Byte(m.m_cUseTargetX));
    byteChecks[1].SetParam(kMirrorX, Byte(m.m_cFlipX));
    byteChecks[2].SetParam(kUseY, Byte(m.m_cUseTargetY));
    byteChecks[3].SetParam(kMirrorY, Byte(m.m_cFlipY));
}

cCmdWarpDialog::~cCmdWarpDialog() { DialogClass<cCmdWarpDialog>::Detach(this); }

void cCmdWarpDialog::OnValueChanged() {
    using namespace warp_ids;
    int type = ComboValue(kSetType);
    // Types 0 to 4 place by direction and distance, so every target control is disabled. Negative
    // types and types above 5 change nothing at all.
    if (type >= 0 && type <= 4) {
        EnableItems({kDirection, kDistance, kDistanceClone}, 1);
        EnableItems({kUseX, kTargetX, kTargetXDot, kMirrorX, kUseY, kTargetY, kTargetYDot, kMirrorY, kTargetType,
                     kTargetUnit, kGiantAnchor},
                    0);
        return;
    }
    // Type 5 is the opposite case: the direction controls are disabled and the target controls are
    // enabled.
    if (type != 5) return;
    EnableItems({kDirection, kDistance, kDistanceClone}, 0);
    EnableItems({kUseX, kUseY, kTargetType, kTargetUnit}, 1);
    // Only target type 0 counts as relative. For example, with target type 1 and both uses
    // checked, both mirror boxes are disabled and unchecked, and the giant anchor is enabled.
    int relative = ComboValue(kTargetType) == 0;
    // The mirror boxes only for relative targets, the giant anchor only for
    // an absolute or screen target Y.
    if (Checked(kUseX)) {
        EnableItems({kTargetX, kTargetXDot}, 1);
        EnableItem(kMirrorX, relative);
        // Unchecking as well as disabling means a mirror flag can never stay set when it does not
        // apply.
        if (!relative) SetChecked(kMirrorX, 0);
    } else {
        EnableItems({kTargetX, kTargetXDot, kMirrorX}, 0);
        SetChecked(kMirrorX, 0);
    }
    if (Checked(kUseY)) {
        EnableItems({kTargetY, kTargetYDot}, 1);
        EnableItem(kMirrorY, relative);
        if (!relative) SetChecked(kMirrorY, 0);
        // The giant anchor follows the Y target only: it is enabled for a non-relative Y and
        // disabled whenever Use Y is off.
        EnableItem(kGiantAnchor, !relative);
    } else {
        EnableItems({kTargetY, kTargetYDot, kMirrorY, kGiantAnchor}, 0);
        SetChecked(kMirrorY, 0);
    }
}

// "ターゲットの設定".

cCmdSetTargetDialog::cCmdSetTargetDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace target_ids;
    RegisterWarpTargetTemplates();
    DialogClass<cCmdSetTargetDialog>::Attach(this);
    // A new target command sets parameters 5, 7 and 12 to 1: the not-self check, the pass-through
    // check, and the variable combo on entry 1.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(5) = 1;
        *ParamAt(7) = 1;
        *ParamAt(12) = 1;
    }
    SizeCtrls(edits, 3);
    edits[0].SetParam(kForce, ParamAt(2), 0, 7, kForceSpin, 1);
    edits[1].SetParam(kCharaId, ParamAt(10), 0, 99, kCharaIdSpin, 1);
    // The variable value is limited to -999999..999999; the force to 0..7 and the character ID to
    // 0..99.
    edits[2].SetParam(kVarValue, ParamAt(13), -999999, 999999, kVarValueSpin, 1);
    // The table pairs each check id with its parameter index, so one loop binds all seven in table
    // order, and checks[i] matches boxes[i].
    struct Box {
        WORD id;
        std::size_t param;
    };
    const Box boxes[] = {{kAllForces, 3}, {kNotSelf, 5},  {kNotInvincibleHit, 6}, {kNotInvinciblePass, 7},
                         {kNotBlock, 8},  {kById, 9},     {kByVar, 11}};
    SizeCtrls(checks, std::size(boxes));
    for (std::size_t i = 0; i < std::size(boxes); ++i) checks[i].SetParam(boxes[i].id, ParamAt(boxes[i].param));
    SizeCtrls(combos, 6);
    combos[0].SetParam(kSlot, ParamAt(0), Names(TargetNames), 0);
    combos[1].SetParam(kPick, ParamAt(1), Names(TargetChoiceNames), 0);
    combos[2].SetParam(kRange, ParamAt(4), Names(TargetRangeNames), 0);
    combos[3].SetParam(kVar, ParamAt(12), Names(CharaVarNames), 1);
    combos[4].SetParam(kCompare, ParamAt(14), Names(CompareNames), 0);
    combos[5].SetParam(kNoTarget, ParamAt(15), Names(NoTargetNames), 0);
}

cCmdSetTargetDialog::~cCmdSetTargetDialog() { DialogClass<cCmdSetTargetDialog>::Detach(this); }

void cCmdSetTargetDialog::OnValueChanged() {
    using namespace target_ids;
    int pick = ComboValue(kPick);
    // Picks 2, 3 and 6 search for candidates, so the filters are enabled, and the range combo only
    // for pick 2. Force is usable only while kAllForces is unchecked, the character ID only with
    // kById, and the variable row only with kByVar.
    if (pick == 2 || pick == 3 || pick == 6) {
        EnableItem(kRange, pick == 2);
        EnableItems({kAllForces, kById, kByVar, kNotSelf, kNotInvincibleHit, kNotInvinciblePass, kNotBlock}, 1);
        EnableItem(kForce, !Checked(kAllForces));
        EnableItem(kCharaId, Checked(kById));
        EnableItems({kVar, kVarValue, kCompare}, Checked(kByVar));
    } else if (pick >= 0 && pick <= 10) {
        EnableItems({kRange, kForce, kAllForces, kById, kCharaId, kByVar, kVar, kVarValue, kCompare, kNotSelf,
                     kNotInvincibleHit, kNotInvinciblePass, kNotBlock},
                    0);
    }
}
