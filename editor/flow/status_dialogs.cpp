/*
 * Registers the templates of the two status commands and implements their dialogs. "ステータスの操作"
 * assigns to a left side (side 0: a character's or the system's status; side 1: a variable) an
 * operator applied to an operand (0: constant, 1: random min..max, 2: another status, 3: a
 * variable). Its controls map to numbered command parameters. OnValueChanged and ApplyStatusChoice
 * enable controls, narrow ranges and swap name lists as those choices change. "ステータスの操作2" sets one
 * flag of a target to a named value. Its value list is rebuilt from the flag table entry each time
 * the target or the flag changes.
 */
#include "editor/flow/status_dialogs.h"

#include <mutex>

#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_template_items.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/variable_rename.h"
#include "editor/model/cond_text.h"
#include "game/records/cond.h"
#include "platform/win/message_box.h"

using namespace cmd_template;

namespace {

// Owner 5 selects the system status list and the spare flag table; in the checks below, owners
// 0..4 are treated as characters.
constexpr int kSystemOwner = 5;
// The constant and random edits start at ±999999; ApplyStatusChoice narrows them to the chosen
// status's operand range.
constexpr int kValueLimit = 999999;

}  // namespace

void RegisterStatusTemplates() {
    static std::once_flag once;
    // Both constructors call this; call_once keeps the registration to one time per process.
    std::call_once(once, [] {
        using namespace status_ids;
        platform::DialogTemplate st = Frame(kIdCmdChangeStatusDialog, "ステータスの操作", 487, 231);
        Items& s = st.items;
        Decoration(s);
        Combo(s, kLeftSide, 34, 10, 80);
        Combo(s, kLeftOwner, 34, 30, 80);
        Label(s, "の", 118, 32, 10);
        Combo(s, kLeftStatus, 34, 48, 150);
        Label(s, "を", 188, 50, 10);
        Combo(s, kLeftVarKind, 34, 70, 80);
        Label(s, "の", 118, 72, 10);
        Combo(s, kLeftVar, 34, 88, 150);
        Button(s, "_", kLeftRename, 188, 88, 14);
        Label(s, "を", 206, 90, 10);
        Check(s, "キャラの頭上にバーを表示", kBar, 34, 110, 180);
        Check(s, "対象キャラ（左辺）が無敵なら無効", kInvincibleOff, 34, 124, 180);
        Label(s, "座標タイプ", 34, 144, 50);
        Combo(s, kLeftCoord, 86, 142, 70);
        Label(s, "(dot)　☆「相対座標」の原点は自分", 34, 160, 180);
        Label(s, "巨大化キャラの座標位置", 34, 176, 100);
        Combo(s, kLeftGiant, 34, 188, 150);
        Combo(s, kOperator, 222, 48, 50);
        Combo(s, kOperand, 290, 10, 80);
        Number(s, kConstant, kConstantSpin, 290, 30, 50);
        Number(s, kRandMin, kRandMinSpin, 290, 48, 50);
        Label(s, "～", 354, 50, 10);
        Number(s, kRandMax, kRandMaxSpin, 366, 48, 50);
        Combo(s, kRightOwner, 290, 68, 80);
        Label(s, "の", 374, 70, 10);
        Combo(s, kRightStatus, 290, 86, 150);
        Combo(s, kRightVarKind, 290, 106, 80);
        Label(s, "の", 374, 108, 10);
        Combo(s, kRightVar, 290, 124, 150);
        Button(s, "_", kRightRename, 444, 124, 14);
        Check(s, "％で指定", kPercent, 290, 144, 60);
        Combo(s, kCalc, 354, 142, 120);
        Label(s, "座標タイプ", 290, 162, 50);
        Combo(s, kRightCoord, 342, 160, 70);
        Label(s, "(dot)", 416, 162, 30);
        Label(s, "巨大化キャラの座標位置", 290, 178, 100);
        Combo(s, kRightGiant, 290, 190, 150);
        OkCancel(s, st.cx, 210);
        platform::RegisterDialogTemplate(st);

        using namespace status2_ids;
        platform::DialogTemplate s2 = Frame(kIdCmdChangeStatus2Dialog, "ステータスの操作2", 371, 175);
        Items& t = s2.items;
        Decoration(t);
        Combo(t, kTarget, 34, 10, 70);
        Label(t, "の", 108, 12, 10);
        Combo(t, kStatus, 120, 10, 100);
        Label(t, "を", 224, 12, 10);
        Combo(t, kValue, 236, 10, 100);
        Label(t, "にする", 340, 12, 26);
        // This item and the two below are pushed raw because they need their own sizes and styles:
        // two static notes, and a multiline auto-checkbox whose long text wraps over three lines.
        t.push_back({"STATIC", "※「飛行」の変更は主人公のみ有効", kFlyNote, 0, 34, 30, 200, 10});
        Check(t, "位置記憶：現在の位置を「圧死回避」時に戻す位置として記憶", kKeepPosition, 34, 46, 320);
        t.push_back({"BUTTON",
                     "圧死回避：飛行状態切り替え直後にブロックに挟まれる場合、圧死を回避して「位置記憶」で記憶した位置へ戻す\n"
                     "※圧死が確実に防げる代わりに、圧死の可能性が少しあるだけでキャラの位置が戻されてしまう",
                     kCrushAvoid, WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, 34, 62, 320, 30});
        t.push_back({"STATIC",
                     "☆位置記憶と圧死回避は、歩行状態から一時的に短時間飛行移動させたい場合などに利用すると安全。\n"
                     "例：飛行OFFのキャラに対して　→　飛行ON（位置記憶ON)　→　飛行移動　→　飛行OFF（圧死回避ON)",
                     kFlyHint, 0, 34, 98, 320, 40});
        OkCancel(t, s2.cx, 154);
        platform::RegisterDialogTemplate(s2);
    });
}

// "ステータスの操作".

cCmdChangeStatusDialog::cCmdChangeStatusDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                               const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                               int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace status_ids;
    RegisterStatusTemplates();
    DialogClass<cCmdChangeStatusDialog>::Attach(this);
    // A new command starts with parameters 2, 11 and 16 at 1 and parameter 20 at 2; an existing
    // command keeps all of its stored values.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(2) = 1;
        *ParamAt(11) = 1;
        *ParamAt(16) = 1;
        *ParamAt(20) = 2;
    }
    // The lists are built before any combo is bound, because the combos keep pointers to these
    // member vectors.
    charaStatusNames = StatusNames(false);
    systemStatusNames = StatusNames(true);
    MakeNumberedNames(commonNames, VariableNames(0));
    MakeNumberedNames(stageNames, VariableNames(1));
    // Seeding from the stored status keeps the first ApplyStatusChoice from treating the loaded
    // status as a change.
    lastLeftStatus = *ParamAt(4);

    // The order is fixed: ApplyStatusChoice uses edits[0] as the constant and edits[1] and
    // edits[2] as the random bounds.
    SizeCtrls(edits, 3);
    edits[0].SetParam(kConstant, ParamAt(7), -kValueLimit, kValueLimit, kConstantSpin, 1);
    edits[1].SetParam(kRandMin, ParamAt(8), -kValueLimit, kValueLimit, kRandMinSpin, 1);
    edits[2].SetParam(kRandMax, ParamAt(9), -kValueLimit, kValueLimit, kRandMaxSpin, 1);
    SizeCtrls(checks, 3);
    checks[0].SetParam(kBar, ParamAt(16));
    checks[1].SetParam(kInvincibleOff, ParamAt(17));
    checks[2].SetParam(kPercent, ParamAt(14));

    const std::vector<std::string>* charaVars = Names(CharaVarNames);
    // Status 0 of a status side shows character variables in the variable combo: the left side
    // when side is 0, the right when operand is 2.
    bool leftCharaVar = *ParamAt(0) == 0 && *ParamAt(4) == 0;
    bool rightCharaVar = *ParamAt(6) == 2 && *ParamAt(13) == 0;
    struct Bind {
        WORD id;
        std::size_t param;
        const std::vector<std::string>* list;
        int offset;
    };
    // Each row links a control to a parameter index; the two variable combos use offset 1, every
    // other combo offset 0.
    const Bind binds[] = {
        {kLeftSide, 0, Names(LeftSideKindNames), 0},
        {kLeftOwner, 3, Names(WhoSystemNames), 0},
        {kLeftStatus, 4, StatusList(*ParamAt(3)), 0},
        {kLeftVarKind, 1, Names(VarKindNames), 0},
        {kLeftVar, 2, leftCharaVar ? charaVars : VarList(*ParamAt(1)), 1},
        {kLeftCoord, 18, Names(CoordTypeNames), 0},
        {kLeftGiant, 20, Names(GiantPosNames), 0},
        {kOperator, 5, Names(ArithmeticNames), 0},
        {kOperand, 6, Names(RightSideKindNames), 0},
        {kRightOwner, 12, Names(WhoSystemNames), 0},
        {kRightStatus, 13, StatusList(*ParamAt(12)), 0},
        {kRightVarKind, 10, Names(VarKindNames), 0},
        {kRightVar, 11, rightCharaVar ? charaVars : VarList(*ParamAt(10)), 1},
        {kCalc, 15, Names(PercentBasisNames), 0},
        {kRightCoord, 19, Names(CoordTypeNames), 0},
        {kRightGiant, 21, Names(GiantPosNames), 0},
    };
    SizeCtrls(combos, std::size(binds));
    for (std::size_t i = 0; i < std::size(binds); ++i)
        combos[i].SetParam(binds[i].id, ParamAt(binds[i].param), binds[i].list, binds[i].offset);
    SizeCtrls(buttons, 2);
    buttons[0].SetParam(kLeftRename);
    buttons[1].SetParam(kRightRename);
}

cCmdChangeStatusDialog::~cCmdChangeStatusDialog() { DialogClass<cCmdChangeStatusDialog>::Detach(this); }

const std::vector<std::string>* cCmdChangeStatusDialog::StatusList(int owner) const {
    // Owner 5 (system) gets the system list; any other value, out-of-range ones included, gets the
    // character list.
    return owner == kSystemOwner ? &systemStatusNames : &charaStatusNames;
}

const std::vector<std::string>* cCmdChangeStatusDialog::VarList(int kind) const {
    // Kind 1 gives the stage variables; kind 0 and every other kind give the common ones.
    return kind == 1 ? &stageNames : &commonNames;
}

// Both sides are evaluated once the stored values are in the controls, so enabling and ranges
// match the loaded command.
void cCmdChangeStatusDialog::AfterLoad() {
    ApplyStatusChoice(status_ids::kLeftStatus);
    ApplyStatusChoice(status_ids::kRightStatus);
}

// Character variables disable the rename button. Ordinary variables enable it and swap the list
// only for kind 0 or 1, so another kind keeps the current list. Otherwise both the combo and the
// button are disabled.
void cCmdChangeStatusDialog::RefreshVarList(bool charaVars, bool variables, WORD kind, WORD combo, WORD button) {
    auto* vars = static_cast<cCtrlCombo<int>*>(Item(combo));
    if (!vars) return;
    if (charaVars) {
        EnableItem(button, 0);
        vars->Enable(1);
        vars->SetItems(Names(CharaVarNames));
    } else if (variables) {
        vars->Enable(1);
        EnableItem(button, 1);
        int k = ComboValue(kind);
        if (k == 0 || k == 1) vars->SetItems(VarList(k));
    } else {
        vars->Enable(0);
        EnableItem(button, 0);
    }
}

void cCmdChangeStatusDialog::RefreshLeftVarList() {
    using namespace status_ids;
    int side = ComboValue(kLeftSide);
    // The left side shows character variables for a character owner's status 0, and shows ordinary
    // variables when side is 1.
    RefreshVarList(side == 0 && ComboValue(kLeftOwner) != kSystemOwner && ComboValue(kLeftStatus) == 0, side == 1,
                   kLeftVarKind, kLeftVar, kLeftRename);
}

void cCmdChangeStatusDialog::RefreshRightVarList() {
    using namespace status_ids;
    int operand = ComboValue(kOperand);
    // The right side uses the same rule, with operand 2 in place of side 0 and operand 3 in place
    // of side 1.
    RefreshVarList(operand == 2 && ComboValue(kRightOwner) != kSystemOwner && ComboValue(kRightStatus) == 0,
                   operand == 3, kRightVarKind, kRightVar, kRightRename);
}

// The coordinate type is offered for a character's X or Y, the giant
// anchor for its Y in absolute or screen coordinates.
void cCmdChangeStatusDialog::CoordRule(bool statusSide, WORD owner, WORD status, WORD coord, WORD giant) {
    // Both controls stay off unless statusSide is set. Example: owner 2, status 7 and coordinate
    // type 1 enable both; with type 0 only the coordinate combo is enabled; owner 5 enables
    // neither.
    int coordOn = 0, giantOn = 0;
    if (statusSide) {
        int s = ComboValue(status);
        bool chara = ComboValue(owner) != kSystemOwner;
        coordOn = chara && (s == 6 || s == 7);
        int type = ComboValue(coord);
        giantOn = chara && s == 7 && (type == 1 || type == 2);
    }
    EnableItem(coord, coordOn);
    EnableItem(giant, giantOn);
}

void cCmdChangeStatusDialog::ApplyStatusChoice(WORD item) {
    using namespace status_ids;
    // A variable on the left (side 1) has no bar, percent basis, coordinate or giant choice.
    if (item == kLeftStatus) {
        if (ComboValue(kLeftSide) == 1)
            EnableItems({kBar, kCalc, kLeftCoord, kLeftGiant}, 0);
        else
            CoordRule(true, kLeftOwner, kLeftStatus, kLeftCoord, kLeftGiant);
    } else {
        // With an operand other than a status, the right coordinate controls are disabled and the
        // right variable list is left as it is.
        if (ComboValue(kOperand) != 2) {
            EnableItems({kRightCoord, kRightGiant}, 0);
            return;
        }
        CoordRule(true, kRightOwner, kRightStatus, kRightCoord, kRightGiant);
    }
    int status = ComboValue(item);
    if (item != kLeftStatus) {
        RefreshRightVarList();
        return;
    }
    RefreshLeftVarList();
    int owner = ComboValue(kLeftOwner);
    // The left status's descriptor supplies the operand range: only the constant edit is narrowed
    // for operand 0, and both random bounds for operand 1.
    const StatusEntry& d = StatusEntryOf(owner, status);
    int operand = ComboValue(kOperand);
    if (operand == 0) edits[0].ctrl.SetRange(d.operandMin, d.operandMax);
    if (operand == 1) {
        edits[1].ctrl.SetRange(d.operandMin, d.operandMax);
        edits[2].ctrl.SetRange(d.operandMin, d.operandMax);
    }
    // A character's status 1 or 2 offers the bar and percent basis but never "％で指定". Any other
    // status offers "％で指定" only when its descriptor's switch2 is set.
    if (owner >= 0 && owner <= 4 && (status == 1 || status == 2)) {
        EnableItem(kPercent, 0);
        EnableItems({kCalc, kBar}, 1);
    } else {
        EnableItem(kPercent, d.switch2 ? 1 : 0);
        EnableItems({kCalc, kBar}, 0);
    }
    // Only after the dialog is ready, and only when the left status really differs from the
    // remembered one, does each edit have OnChange run. Loading therefore leaves stored values as
    // they are.
    if (ready) {
        if (lastLeftStatus != -1 && lastLeftStatus != status)
            for (auto& e : edits) e.ctrl.OnChange();
        lastLeftStatus = status;
    }
}

void cCmdChangeStatusDialog::OnValueChanged() {
    using namespace status_ids;
    int side = ComboValue(kLeftSide);
    if (side == 0) {
        // Side 0 also runs ApplyStatusChoice for the left status, which refreshes the ranges and
        // the percent, bar and coordinate controls.
        EnableItems({kLeftOwner, kLeftStatus}, 1);
        EnableItem(kLeftVarKind, 0);
        ApplyStatusChoice(kLeftStatus);
    } else if (side == 1) {
        EnableItems({kLeftOwner, kLeftStatus, kLeftCoord, kLeftGiant, kCalc}, 0);
        EnableItems({kLeftVarKind, kPercent}, 1);
    }
    RefreshLeftVarList();
    // The status list follows the owner each time: owner 5 gets the system names, and
    // SetItemsKeepOrFirst swaps them in.
    if (side == 0)
        SetItemsKeepOrFirst(*static_cast<cCtrlCombo<int>*>(Item(kLeftStatus)), StatusList(ComboValue(kLeftOwner)));
    int operand = ComboValue(kOperand);
    if (operand == 2)
        SetItemsKeepOrFirst(*static_cast<cCtrlCombo<int>*>(Item(kRightStatus)), StatusList(ComboValue(kRightOwner)));
    int owner = ComboValue(kLeftOwner);
    // The invincibility check applies only when the left side is a character's status (owners
    // 0..4).
    EnableItem(kInvincibleOff, side == 0 && owner >= 0 && owner <= 4);
    // Each operand kind enables only its own inputs: 0 the constant, 1 the random bounds, 2 the
    // right owner and status, 3 the right variable kind. An unknown kind changes nothing here.
    switch (operand) {
        case 0:
            EnableItem(kConstant, 1);
            EnableItems({kRandMin, kRandMax, kRightOwner, kRightStatus, kRightVarKind, kRightCoord, kRightGiant}, 0);
            break;
        case 1:
            EnableItems({kRandMin, kRandMax}, 1);
            EnableItems({kConstant, kRightOwner, kRightStatus, kRightVarKind, kRightCoord, kRightGiant}, 0);
            break;
        case 2:
            EnableItems({kConstant, kRandMin, kRandMax, kRightVarKind}, 0);
            EnableItems({kRightOwner, kRightStatus}, 1);
            ApplyStatusChoice(kRightStatus);
            break;
        case 3:
            EnableItem(kRightVarKind, 1);
            EnableItems({kConstant, kRandMin, kRandMax, kRightOwner, kRightStatus, kRightCoord, kRightGiant}, 0);
            break;
        default:
            break;
    }
    RefreshRightVarList();
}

// The rename is offered only when this side is on its variable choice and the kind is 0 or 1. The
// names come from the stage list for kind 1 and the common list otherwise, and common names are
// saved at exit.
void cCmdChangeStatusDialog::Rename(WORD combo, WORD kindCombo, int side, int variableSide, WORD button) {
    int kind = ComboValue(kindCombo);
    RenameChosenVariable(*static_cast<cCtrlCombo<int>*>(Item(combo)), kind,
                         side == variableSide && (kind == 0 || kind == 1), button, kind == 1 ? stageNames : commonNames,
                         CommonNamesSave::AtExit);
}

void cCmdChangeStatusDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    using namespace status_ids;
    WORD item = LOWORD(wParam);
    // Status combos go to cDialog's handler and then re-run ApplyStatusChoice for that side,
    // instead of going through cCmdParamDialog's handler.
    if (item == kLeftStatus || item == kRightStatus) {
        cDialog::OnCommand(wParam, lParam);
        ApplyStatusChoice(item);
        return;
    }
    if ((item == kLeftRename || item == kRightRename) && HIWORD(wParam) == BN_CLICKED) {
        cDialog::OnCommand(wParam, lParam);
        if (item == kLeftRename)
            Rename(kLeftVar, kLeftVarKind, ComboValue(kLeftSide), 1, kLeftRename);
        else
            Rename(kRightVar, kRightVarKind, ComboValue(kOperand), 3, kRightRename);
        return;
    }
    cCmdParamDialog::OnCommand(wParam, lParam);
}

// "ステータスの操作2".

const FlagEntry* cCmdChangeStatus2Dialog::StatusEntryOf(int target, int status) {
    // Target 5 reads the spare flag table; every other target reads the character table.
    const std::vector<FlagEntry>& table = target == kSystemOwner ? SpareFlagTable : CharaFlagTable;
    // A status outside the table gives nullptr, and callers then show an empty value list.
    if (status < 0 || status >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(status)];
}

void cCmdChangeStatus2Dialog::BuildValueTexts(const FlagEntry* entry) {
    valueTexts.clear();
    // The value list always starts empty; a null entry leaves it empty.
    if (entry)
        for (const std::string& text : entry->valueNames) valueTexts.push_back(Cp932Text(text));
}

cCmdChangeStatus2Dialog::cCmdChangeStatus2Dialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                 const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                                 int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace status2_ids;
    RegisterStatusTemplates();
    DialogClass<cCmdChangeStatus2Dialog>::Attach(this);
    // A new command only gets its timing; all five parameters keep the values they already hold.
    if (context.isNew) NewCommandTiming();
    for (const FlagEntry& f : CharaFlagTable) charaStatusNames.push_back(Cp932Text(f.name));
    for (const FlagEntry& f : SpareFlagTable) systemStatusNames.push_back(Cp932Text(f.name));
    int target = *ParamAt(0);
    const FlagEntry* entry = StatusEntryOf(target, *ParamAt(1));
    BuildValueTexts(entry);
    SizeCtrls(combos, 3);
    combos[0].SetParam(kTarget, ParamAt(0), Names(WhoSystemNames), 0);
    // The status list is picked from the stored target, the same way StatusEntryOf picks its
    // table.
    combos[1].SetParam(kStatus, ParamAt(1), target == kSystemOwner ? &systemStatusNames : &charaStatusNames, 0);
    // The entry's firstValue is the value combo's offset, or 0 when the stored status has no
    // entry.
    combos[2].SetParam(kValue, ParamAt(2), &valueTexts, entry ? entry->firstValue : 0);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kKeepPosition, ParamAt(3));
    checks[1].SetParam(kCrushAvoid, ParamAt(4));
    SizeCtrls(statics, 2);
    statics[0].SetParam(kFlyNote);
    statics[1].SetParam(kFlyHint);
}

cCmdChangeStatus2Dialog::~cCmdChangeStatus2Dialog() { DialogClass<cCmdChangeStatus2Dialog>::Detach(this); }

void cCmdChangeStatus2Dialog::AfterLoad() { UpdateValueList(); }

void cCmdChangeStatus2Dialog::UpdateValueList() {
    using namespace status2_ids;
    int target = ComboValue(kTarget);
    int status = ComboValue(kStatus);
    // A target outside 0..5 leaves the value list and the flying controls unchanged.
    if (target < 0 || target > kSystemOwner) return;
    const FlagEntry* entry = StatusEntryOf(target, status);
    auto& values = combos[2].ctrl;
    BuildValueTexts(entry);
    // The minimum may raise the stored value at once.
    if (entry) values.SetMin(entry->firstValue);
    SetItemsKeepOrFirst(values, &valueTexts);
    // Status 3 of a character target is the flying case, so only then are the position,
    // crush-avoidance and note controls enabled.
    int flying = target != kSystemOwner && status == 3;
    EnableItems({kKeepPosition, kCrushAvoid, kFlyNote, kFlyHint}, flying);
}

void cCmdChangeStatus2Dialog::OnValueChanged() {
    using namespace status2_ids;
    int target = ComboValue(kTarget);
    if (target < 0 || target > kSystemOwner) return;
    // Changing the target swaps the status list first, so UpdateValueList reads the status that
    // was kept or reset to the first one.
    SetItemsKeepOrFirst(combos[1].ctrl, target == kSystemOwner ? &systemStatusNames : &charaStatusNames);
    UpdateValueList();
}

void cCmdChangeStatus2Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A flag change only rebuilds the value list; the status list stays as it is.
    if (LOWORD(wParam) == status2_ids::kStatus) {
        cDialog::OnCommand(wParam, lParam);
        UpdateValueList();
        return;
    }
    cCmdParamDialog::OnCommand(wParam, lParam);
}
