/*
 * Runs the "ステータス条件" dialog, which compares a left operand (a status value or a variable) with a
 * right one (a constant, a random range, another status value or a variable), its controls bound
 * to fields of the edited cCond. The constructor binds each control to its field and name list.
 * OnInitDialog adds the controls, loads them and applies every rule once before setting ready.
 * OnValueChanged enables what the two chosen kinds use. LeftItemRule, RightItemRule, CoordRule and
 * VarRule narrow that for the chosen subject, status item and scope. OnCommand routes item changes
 * to the item rules, "_" clicks to RenameVariable and everything else to RunChangeRule.
 */
#include "editor/flow/cond_status_dialog.h"

#include "editor/dialogs/numbered_names.h"
#include "game/records/action_tables.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

using namespace cond_status;

namespace {

// Outer bound of the constant and random-range edits; LeftItemRule narrows them further to the
// status entry's range.
constexpr int kValueLimit = 999999;
// Subject number whose items are the system status names; the coordinate and character-variable
// rules stay off for it.
constexpr int kSystem = 5;

}  // namespace

// Left operand controls stand in the column from x 34, right ones from x 240; each number edit is
// followed by its up-down control, and each "_" button sits beside the variable combo it renames.
void RegisterCondStatusTemplate() {
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    platform::DialogTemplate t;
    t.id = kIdCondStatusDialog;
    t.caption = "ステータス条件";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 451;
    t.cy = 231;
    t.items = {
        {"STATIC", "", kIdCondPicture, SS_ICON, 7, 7, 20, 20},
        // Left operand.
        {"COMBOBOX", "", kLeftKind, list, 34, 10, 80, 14},
        {"COMBOBOX", "", kLeftWho, list, 34, 30, 80, 14},
        {"STATIC", "の", kIdStaticLabel, 0, 118, 32, 10, 10},
        {"COMBOBOX", "", kLeftItem, list, 34, 48, 150, 14},
        {"STATIC", "が", kIdStaticLabel, 0, 188, 50, 10, 10},
        {"COMBOBOX", "", kLeftScope, list, 34, 72, 80, 14},
        {"STATIC", "の", kIdStaticLabel, 0, 118, 74, 10, 10},
        {"COMBOBOX", "", kLeftVar, list, 34, 90, 150, 14},
        {"BUTTON", "_", kLeftRename, WS_TABSTOP | BS_PUSHBUTTON, 188, 90, 14, 14},
        {"STATIC", "が", kIdStaticLabel, 0, 206, 92, 10, 10},
        {"STATIC", "座標タイプ", kIdStaticLabel, 0, 34, 116, 60, 10},
        {"COMBOBOX", "", kLeftCoord, list, 96, 114, 70, 14},
        {"STATIC", "(dot)　☆「相対座標」の原点は自分", kIdStaticLabel, 0, 34, 132, 180, 10},
        {"STATIC", "巨大化キャラの座標位置", kIdStaticLabel, 0, 34, 148, 90, 10},
        {"COMBOBOX", "", kLeftGiant, list, 34, 160, 150, 14},
        // Right operand.
        {"COMBOBOX", "", kRightKind, list, 240, 10, 80, 14},
        {"EDIT", "", kConstant, edit, 240, 30, 50, 14},
        {UPDOWN_CLASSA, "", kConstantSpin, UDS_SETBUDDYINT, 290, 30, 10, 14},
        {"EDIT", "", kRandMin, edit, 240, 48, 50, 14},
        {UPDOWN_CLASSA, "", kRandMinSpin, UDS_SETBUDDYINT, 290, 48, 10, 14},
        {"STATIC", "～", kIdStaticLabel, 0, 304, 50, 10, 10},
        {"EDIT", "", kRandMax, edit, 316, 48, 50, 14},
        {UPDOWN_CLASSA, "", kRandMaxSpin, UDS_SETBUDDYINT, 366, 48, 10, 14},
        {"COMBOBOX", "", kRightWho, list, 240, 68, 80, 14},
        {"STATIC", "の", kIdStaticLabel, 0, 324, 70, 10, 10},
        {"COMBOBOX", "", kRightItem, list, 240, 86, 150, 14},
        {"COMBOBOX", "", kRightScope, list, 240, 106, 80, 14},
        {"STATIC", "の", kIdStaticLabel, 0, 324, 108, 10, 10},
        {"COMBOBOX", "", kRightVar, list, 240, 124, 150, 14},
        {"BUTTON", "_", kRightRename, WS_TABSTOP | BS_PUSHBUTTON, 394, 124, 14, 14},
        {"BUTTON", "％で指定", kPercent, WS_TABSTOP | BS_AUTOCHECKBOX, 240, 144, 80, 12},
        {"STATIC", "座標タイプ", kIdStaticLabel, 0, 240, 162, 60, 10},
        {"COMBOBOX", "", kRightCoord, list, 302, 160, 70, 14},
        {"STATIC", "(dot)", kIdStaticLabel, 0, 376, 162, 30, 10},
        {"STATIC", "巨大化キャラの座標位置", kIdStaticLabel, 0, 240, 178, 90, 10},
        {"COMBOBOX", "", kRightGiant, list, 240, 190, 150, 14},
        {"COMBOBOX", "", kCompare, list, 34, 190, 100, 14},
        {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 333, 210, 50, 14},
        {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 389, 210, 50, 14},
    };
    platform::RegisterDialogTemplate(t);
}

cCondStatusDialog::cCondStatusDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                                     cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cCondDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center) {
    DialogClass<cCondStatusDialog>::Attach(this);
    cCond& c = Cond();
    // A new condition starts both variable numbers at 1 rather than 0.
    if (context.isNew) {
        c.m_nLeftVarNo = 1;
        c.m_nRightVarNo = 1;
    }
    BuildSubjectList(subjects, context.Subjects(), 1);
    // Character and system status names are kept apart; ItemList picks one by the chosen subject.
    charaItems = StatusNames(false);
    systemItems = StatusNames(true);
    // Numbered names of common (0) and stage (1) variables; VarList picks one by scope.
    MakeNumberedNames(commonNames, VariableNames(0));
    MakeNumberedNames(stageNames, VariableNames(1));

    // The edits are the constant, the random minimum and the random maximum, in that order;
    // LeftItemRule relies on these indices.
    SizeCtrls(edits, 3);
    edits[0].SetParam(kConstant, &c.m_nValue, -kValueLimit, kValueLimit, kConstantSpin, 1);
    edits[1].SetParam(kRandMin, &c.m_nRandMin, -kValueLimit, kValueLimit, kRandMinSpin, 1);
    edits[2].SetParam(kRandMax, &c.m_nRandMax, -kValueLimit, kValueLimit, kRandMaxSpin, 1);
    SizeCtrls(checks, 1);
    checks[0].SetParam(kPercent, Byte(c.m_cPercent));

    // The left combo starts on the character variables when the left kind is 0 and its item is 0,
    // the right one when the right kind is 2 and its item is 0; otherwise each starts on its
    // scope's numbered variables.
    const std::vector<std::string>* charaVars = &Cp932Table(CharaVarNames);
    SizeCtrls(varCombos, 2);
    varCombos[0].SetParam(kLeftVar, &c.m_nLeftVarNo,
                          c.m_cLeftType == 0 && c.m_cLeftItem == 0 ? charaVars : VarList(c.m_cLeftVarType), 1);
    varCombos[1].SetParam(kRightVar, &c.m_nRightVarNo,
                          c.m_cRightType == 2 && c.m_cRightItem == 0 ? charaVars : VarList(c.m_cRightVarType), 1);

    // Each char-valued combo with its id, cCond field and names; the item lists depend on the
    // subject chosen at construction and are refreshed by OnValueChanged.
    struct Bind {
        WORD id;
        std::int8_t* field;
        const std::vector<std::string>* list;
    };
    const Bind binds[] = {
        {kLeftKind, &c.m_cLeftType, &Cp932Table(LeftSideKindNames)},
        {kLeftWho, &c.m_cLeftWho, &subjects},
        {kLeftItem, &c.m_cLeftItem, ItemList(c.m_cLeftWho)},
        {kLeftScope, &c.m_cLeftVarType, &Cp932Table(VarKindNames)},
        {kLeftCoord, &c.m_cLeftCoord, &Cp932Table(CoordTypeNames)},
        {kLeftGiant, &c.m_cLeftGiantPos, &Cp932Table(GiantPosNames)},
        {kRightKind, &c.m_cRightType, &Cp932Table(RightSideKindNames)},
        {kRightWho, &c.m_cRightWho, &subjects},
        {kRightItem, &c.m_cRightItem, ItemList(c.m_cRightWho)},
        {kRightScope, &c.m_cRightVarType, &Cp932Table(VarKindNames)},
        {kRightCoord, &c.m_cRightCoord, &Cp932Table(CoordTypeNames)},
        {kRightGiant, &c.m_cRightGiantPos, &Cp932Table(GiantPosNames)},
        {kCompare, &c.m_cCompare, &Cp932Table(CompareNames)},
    };
    SizeCtrls(combos, std::size(binds));
    for (std::size_t i = 0; i < std::size(binds); ++i) combos[i].SetParam(binds[i].id, Byte(*binds[i].field), binds[i].list, 0);
    SizeCtrls(buttons, 2);
    buttons[0].SetParam(kLeftRename);
    buttons[1].SetParam(kRightRename);
    // Seeds the change check in LeftItemRule so the first rule run is not taken as a new item.
    previousLeftItem = c.m_cLeftItem;
}

cCondStatusDialog::~cCondStatusDialog() { DialogClass<cCondStatusDialog>::Detach(this); }

const std::vector<std::string>* cCondStatusDialog::VarList(int scope) const {
    // Scope 1 gives the stage names, any other scope the common names.
    return scope == 1 ? &stageNames : &commonNames;
}

const std::vector<std::string>* cCondStatusDialog::ItemList(int subject) const {
    // Subject kSystem gives the system status names, any other the character status names.
    return subject == kSystem ? &systemItems : &charaItems;
}

char cCondStatusDialog::Value(WORD item) {
    cCtrlCombo<char>* combo = FindCtrl(combos, item);
    // An id that is no char combo reads as 0.
    return combo ? combo->GetValue() : 0;
}

void cCondStatusDialog::EnableItem(WORD item, int flag) {
    // Ids are looked for among the edits, variable combos, buttons and checks in turn, and only
    // then among the char combos; the first match is enabled or disabled.
    for (auto& e : edits)
        if (e.ctrl.id == item) return e.ctrl.Enable(flag);
    for (auto& e : varCombos)
        if (e.ctrl.id == item) return e.ctrl.Enable(flag);
    for (auto& e : buttons)
        if (e.ctrl.id == item) return e.ctrl.Enable(flag);
    for (auto& e : checks)
        if (e.ctrl.id == item) return e.ctrl.Enable(flag);
    EnableCtrl(combos, item, flag);
}

void cCondStatusDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCondDialog::OnInitDialog(wParam, lParam);
    AddCtrls(edits);
    AddCtrls(checks);
    AddCtrls(combos);
    AddCtrls(varCombos);
    AddCtrls(buttons);
    // Values are loaded before the rules run, since every rule reads the combos' current values.
    LoadControls();
    LeftItemRule();
    RightItemRule();
    OnValueChanged();
    // Set last, so the rule runs above do not trigger the edits' OnChange in LeftItemRule.
    ready = 1;
}

// The coordinate type is offered for a character's X or Y, the giant
// position for its Y given in absolute or screen coordinates.
void cCondStatusDialog::CoordRule(int kind, int statusKind, WORD who, WORD statusItem, WORD coord, WORD giant) {
    int coordOn = 0, giantOn = 0;
    // Both stay off unless the operand's kind is its status kind; for example item 7 with
    // coordinate type 2 and a non-system subject enables both, while item 6 enables only the
    // coordinate type.
    if (kind == statusKind) {
        int item = Value(statusItem);
        coordOn = Value(who) != kSystem && (item == 6 || item == 7);
        int type = Value(coord);
        giantOn = coordOn && item == 7 && (type == 1 || type == 2);
    }
    EnableItem(coord, coordOn);
    EnableItem(giant, giantOn);
}

// The variable combo lists the character's variables for the status item
// "キャラ変数", the common or stage variables for a variable operand.
void cCondStatusDialog::VarRule(int kind, int statusKind, int varKind, WORD who, WORD statusItem, WORD scope,
                                WORD combo, WORD button) {
    // Without the combo nothing changes. A character-variable status (item 0, non-system subject)
    // lists the character variables with rename off; any kind other than the variable kind
    // disables combo and rename; the variable kind enables both and relists for scope 0 or 1,
    // keeping the list for any other scope.
    cCtrlCombo<short>* vars = FindCtrl(varCombos, combo);
    if (!vars) return;
    if (kind == statusKind && Value(who) != kSystem && Value(statusItem) == 0) {
        vars->Enable(1);
        vars->SetItems(&Cp932Table(CharaVarNames));
        EnableItem(button, 0);
    } else if (kind != varKind) {
        vars->Enable(0);
        EnableItem(button, 0);
    } else {
        vars->Enable(1);
        EnableItem(button, 1);
        int s = Value(scope);
        if (s == 0 || s == 1) vars->SetItems(VarList(s));
    }
}

void cCondStatusDialog::LeftVarRule() {
    // On the left, kind 0 is a status value and kind 1 a variable.
    VarRule(Value(kLeftKind), 0, 1, kLeftWho, kLeftItem, kLeftScope, kLeftVar, kLeftRename);
}

void cCondStatusDialog::RightVarRule() {
    // On the right, kinds 0 and 1 are the constant and the random range, so status is kind 2 and
    // variable kind 3.
    VarRule(Value(kRightKind), 2, 3, kRightWho, kRightItem, kRightScope, kRightVar, kRightRename);
}

void cCondStatusDialog::LeftItemRule() {
    CoordRule(Value(kLeftKind), 0, kLeftWho, kLeftItem, kLeftCoord, kLeftGiant);
    LeftVarRule();
    int item = Value(kLeftItem);
    const StatusEntry& entry = StatusEntryOf(Value(kLeftWho), item);
    int rightKind = Value(kRightKind);
    // The edit range follows the left status entry: the constant for right kind 0, both random
    // bounds for kind 1; other right kinds leave the ranges as they are.
    if (rightKind == 0) edits[0].ctrl.SetRange(entry.operandMin, entry.operandMax);
    if (rightKind == 1)
        for (int i : {1, 2}) edits[static_cast<std::size_t>(i)].ctrl.SetRange(entry.operandMin, entry.operandMax);
    cCtrlCheck<char>& percent = checks[0].ctrl;
    // Percent is offered only when the entry's switch1 is set, and is cleared when it is not.
    percent.Enable(entry.switch1 ? 1 : 0);
    if (!entry.switch1) percent.SetCheck(0);
    // After init, a real change of left item calls OnChange on every edit; previousLeftItem then
    // holds the item, so choosing the same item again does nothing.
    if (ready && item != previousLeftItem)
        for (auto& e : edits) e.ctrl.OnChange();
    previousLeftItem = item;
}

void cCondStatusDialog::RightItemRule() {
    CoordRule(Value(kRightKind), 2, kRightWho, kRightItem, kRightCoord, kRightGiant);
    RightVarRule();
}

void cCondStatusDialog::OnValueChanged() {
    int leftKind = Value(kLeftKind);
    // Kinds other than 0 and 1 leave the left enablement unchanged.
    if (leftKind == 0) {
        for (WORD id : {kLeftWho, kLeftItem}) EnableItem(id, 1);
        for (WORD id : {kLeftScope, kLeftVar, kLeftRename}) EnableItem(id, 0);
        LeftItemRule();
    } else if (leftKind == 1) {
        for (WORD id : {kLeftWho, kLeftItem}) EnableItem(id, 0);
        for (WORD id : {kLeftScope, kLeftVar, kLeftRename}) EnableItem(id, 1);
        for (WORD id : {kLeftCoord, kLeftGiant}) EnableItem(id, 0);
    }
    // Runs after the kind branch on purpose: for a character-variable status item it re-enables
    // the variable combo that the kind 0 branch has just turned off.
    LeftVarRule();
    // Both item lists follow the current subjects, so choosing the system subject swaps in the
    // system status names.
    FindCtrl(combos, kLeftItem)->SetItems(ItemList(Value(kLeftWho)));
    FindCtrl(combos, kRightItem)->SetItems(ItemList(Value(kRightWho)));
    switch (Value(kRightKind)) {
        case 0:
            for (WORD id : {kConstant}) EnableItem(id, 1);
            for (WORD id : {kRandMin, kRandMax, kRightWho, kRightItem, kRightScope, kRightCoord, kRightGiant})
                EnableItem(id, 0);
            break;
        case 1:
            for (WORD id : {kRandMin, kRandMax}) EnableItem(id, 1);
            for (WORD id : {kConstant, kRightWho, kRightItem, kRightScope, kRightCoord, kRightGiant}) EnableItem(id, 0);
            break;
        case 2:
            // The status kind hides the scope combo; RightItemRule then decides coordinate and
            // giant position.
            for (WORD id : {kConstant, kRandMin, kRandMax, kRightScope}) EnableItem(id, 0);
            for (WORD id : {kRightWho, kRightItem}) EnableItem(id, 1);
            RightItemRule();
            break;
        case 3:
            for (WORD id : {kConstant, kRandMin, kRandMax, kRightWho, kRightItem}) EnableItem(id, 0);
            EnableItem(kRightScope, 1);
            for (WORD id : {kRightCoord, kRightGiant}) EnableItem(id, 0);
            break;
        default:
            break;
    }
    // As on the left, this last step may override the variable combo and rename button enablement
    // set by the switch.
    RightVarRule();
}

void cCondStatusDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (EndOnOkCancel(wParam)) return;
    WORD item = LOWORD(wParam);
    // Any command from an item combo reruns its rule, whatever the notification code.
    if (item == kLeftItem) return LeftItemRule();
    if (item == kRightItem) return RightItemRule();
    if ((item == kLeftRename || item == kRightRename) && HIWORD(wParam) == BN_CLICKED) {
        bool left = item == kLeftRename;
        cCtrlCombo<short>* vars = FindCtrl(varCombos, left ? kLeftVar : kRightVar);
        // The rename works on the names of the scope now chosen on that side, stage for 1 and
        // common otherwise.
        int scope = Value(left ? kLeftScope : kRightScope);
        cCtrl* button = &buttons[left ? 0 : 1].ctrl;
        RenameVariable(scope, vars->GetValue(), button, vars, scope == 1 ? stageNames : commonNames, false);
        return;
    }
    RunChangeRule(wParam);
}
