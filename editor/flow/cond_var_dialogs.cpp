/*
 * Builds the three variable condition dialogs, which compare one variable with a number through a
 * comparison. VarTemplate lays out the shared form and adds the "_" rename button only when asked.
 * RegisterCondVarTemplates registers that form for the common, stage and character variable
 * dialogs. cCondVarDialog binds the value edit, the variable combo and the comparison combo to the
 * edited cCond, and for common and stage scope also the rename button. The three subclasses only
 * fix the scope and attach themselves to their dialog class.
 */
#include "editor/flow/cond_var_dialogs.h"

#include "editor/dialogs/numbered_names.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

namespace {

// The value edit accepts -999999 to 999999.
constexpr int kValueLimit = 999999;

platform::DialogTemplate VarTemplate(WORD id, const char* caption, WORD combo, const char* label, bool rename) {
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // OK and Cancel are placed from the right edge: at width 281 OK lands at x 163 and Cancel at
    // 219, at width 290 at 172 and 228.
    t.cx = id == kIdCondCharaVarDialog ? 290 : 281;
    t.cy = 71;
    t.items = {
        {"STATIC", "", kIdCondPicture, SS_ICON, 7, 7, 20, 20},
        {"STATIC", label, kIdStaticLabel, 0, 32, 16, 40, 10},
        {"COMBOBOX", "", combo, list, 74, 14, 100, 14},
        {"STATIC", "が", kIdStaticLabel, 0, 196, 16, 10, 10},
        {"EDIT", "", kIdCondValueEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 208, 14, 40, 14},
        {UPDOWN_CLASSA, "", kIdCondValueSpin, UDS_SETBUDDYINT, 248, 14, 10, 14},
        {"COMBOBOX", "", kIdCondCompareCombo, list, 74, 32, 100, 14},
        {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, static_cast<short>(t.cx - 118), 50, 50, 14},
        {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, static_cast<short>(t.cx - 62), 50, 50, 14},
    };
    // The rename button fills the gap between the variable combo, which ends at x 174, and "が" at
    // x 196.
    if (rename) t.items.push_back({"BUTTON", "_", kIdCondRenameButton, WS_TABSTOP | BS_PUSHBUTTON, 176, 14, 14, 14});
    return t;
}

}  // namespace

void RegisterCondVarTemplates() {
    platform::RegisterDialogTemplate(
        VarTemplate(kIdCondCommonVarDialog, "コモン変数条件", kIdCondCommonVarCombo, "変数", true));
    platform::RegisterDialogTemplate(
        VarTemplate(kIdCondStageVarDialog, "ステージ変数条件", kIdCondStageVarCombo, "変数", true));
    platform::RegisterDialogTemplate(
        VarTemplate(kIdCondCharaVarDialog, "キャラ変数条件", kIdCondCharaVarCombo, "キャラ変数", false));
}

cCondVarDialog::cCondVarDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int center, int variableScope)
    : cCondDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center), scope(variableScope) {
    cCond& c = Cond();
    // A new condition starts at variable 1 rather than 0.
    if (context.isNew) c.m_nLeftVarNo = 1;
    SizeCtrls(edits, 1);
    edits[0].SetParam(kIdCondValueEdit, &c.m_nValue, -kValueLimit, kValueLimit, kIdCondValueSpin, 1);
    SizeCtrls(varCombos, 1);
    // A negative scope lists the character variables and gets no rename button, so buttons stays
    // empty and AddCtrls adds nothing for it.
    if (scope < 0) {
        varCombos[0].SetParam(kIdCondCharaVarCombo, &c.m_nLeftVarNo, &Cp932Table(CharaVarNames), 1);
    } else {
        // The names are kept in a member because the combo keeps a pointer to them.
        MakeNumberedNames(numberedNames, VariableNames(scope));
        // Scope 0 uses the common combo id, and any other non-negative scope the stage one.
        varCombos[0].SetParam(scope == 0 ? kIdCondCommonVarCombo : kIdCondStageVarCombo, &c.m_nLeftVarNo,
                              &numberedNames, 1);
        SizeCtrls(buttons, 1);
        buttons[0].SetParam(kIdCondRenameButton);
    }
    SizeCtrls(compareCombos, 1);
    compareCombos[0].SetParam(kIdCondCompareCombo, Byte(c.m_cCompare), &Cp932Table(CompareNames), 0);
}

void cCondVarDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCondDialog::OnInitDialog(wParam, lParam);
    AddCtrls(edits);
    AddCtrls(varCombos);
    AddCtrls(compareCombos);
    AddCtrls(buttons);
    LoadControls();
    OnValueChanged();
    // Set only after the first OnValueChanged has run.
    ready = 1;
}

void cCondVarDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (EndOnOkCancel(wParam)) return;
    // The scope check also guards buttons[0], which only the common and stage dialogs have.
    if (scope >= 0 && LOWORD(wParam) == kIdCondRenameButton && HIWORD(wParam) == BN_CLICKED) {
        cCtrlCombo<short>& combo = varCombos[0].ctrl;
        int number = combo.GetValue();
        RenameVariable(scope, number, &buttons[0].ctrl, &combo, numberedNames, scope == 0);
        return;
    }
    RunChangeRule(wParam);
}

// Each subclass passes its scope (0 common, 1 stage, -1 character) and is attached to its dialog
// class from construction to destruction.
cCondCommonVarDialog::cCondCommonVarDialog(WORD identifier, cWindow* parent, int dialogKind,
                                           const CondEditContext* ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                           int center)
    : cCondVarDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center, 0) {
    DialogClass<cCondCommonVarDialog>::Attach(this);
}
cCondCommonVarDialog::~cCondCommonVarDialog() { DialogClass<cCondCommonVarDialog>::Detach(this); }

cCondStageVarDialog::cCondStageVarDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                                         cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cCondVarDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center, 1) {
    DialogClass<cCondStageVarDialog>::Attach(this);
}
cCondStageVarDialog::~cCondStageVarDialog() { DialogClass<cCondStageVarDialog>::Detach(this); }

cCondCharaVarDialog::cCondCharaVarDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                                         cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cCondVarDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center, -1) {
    DialogClass<cCondCharaVarDialog>::Attach(this);
}
cCondCharaVarDialog::~cCondCharaVarDialog() { DialogClass<cCondCharaVarDialog>::Detach(this); }
