/*
 * Binds a shot part's placement and attack fields to their dialog controls, and keeps the three
 * formation value edits in step with the descriptor row of the chosen formation. BindPlacement and
 * BindAttack attach each record field to its control with a range and spin step.
 * ApplyFormationValues reads the formation combo and passes that formation's row to ApplyValues,
 * which relabels, clamps, enables and, after a real change of row, resets the edits to defaults.
 * AttackRules enables the force, flow ID and item controls from the checks and the item scope. It
 * rebuilds the item list only when the list has changed.
 */
#include "editor/flow/shot_part_dialog.h"

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"
#include "game/records/option_vocabularies.h"
#include "platform/sys/text.h"

namespace {

// Labels and edits are paired by index, so slot p of a descriptor row always drives label p and
// edit p.
constexpr WORD kFormLabels[3] = {kIdShotFormLabel1, kIdShotFormLabel2, kIdShotFormLabel3};
constexpr WORD kFormEdits[3] = {kIdShotFormValue1, kIdShotFormValue2, kIdShotFormValue3};

}  // namespace

void cCmdShotPartDialog::BindPlacement() {
    cEdShot& s = ShotPart();
    // The three formation values share one range of 0..999 here; ApplyValues later narrows each
    // one to its row's own range.
    Bind(combos8, kIdShotFormation, ByteField(s.m_cFormation), &Cp932Table(FormationNames), 0);
    const WORD spins[3] = {kIdShotFormValueSpin1, kIdShotFormValueSpin2, kIdShotFormValueSpin3};
    for (int p = 0; p < 3; ++p)
        Bind(edits16, kFormEdits[p], &s.m_nFormParam[p], short{0}, short{999}, spins[p], short{1});
    Bind(combos8, kIdShotAimKind, ByteField(s.m_cDirRef), &Cp932Table(FormationAimNames), 0);
    Bind(combos8, kIdShotAimSlot, ByteField(s.m_cAimTargetNo), &Cp932Table(TargetNames), 0);
    Bind(edits8, kIdShotCount, ByteField(s.m_cCount), char{1}, char{127}, kIdShotCountSpin, char{1});
    Bind(combos8, kIdShotDir, ByteField(s.m_cDir), &Cp932Table(DirectionNames), 0);
    Bind(edits16, kIdShotOffsetX, &s.m_nOffsetX, short{-640}, short{640}, kIdShotOffsetXSpin, short{1});
    Bind(checks, kIdShotFlipX, ByteField(s.m_cFlipX));
    Bind(edits16, kIdShotOffsetY, &s.m_nOffsetY, short{-640}, short{640}, kIdShotOffsetYSpin, short{1});
    Bind(checks, kIdShotFlipY, ByteField(s.m_cFlipY));
}

void cCmdShotPartDialog::ApplyValues(const ShotValueInfo* row, const WORD (&labels)[3], const WORD (&edits)[3],
                                     int& remembered, int now) {
    for (int p = 0; p < 3; ++p) {
        cCtrlEditVal<short>* edit = EditAt(edits16, edits[p]);
        if (!edit) continue;
        if (!row) {
            SetDlgItemTextA(hWnd, labels[p], "");
            edit->Enable(0);
            continue;
        }
        const EffectParamRange& d = row->value[p];
        // A slot counts as used only when its label is non-null and non-empty; an unused slot gets
        // the range 0..0 below, so its value is clamped to 0.
        const bool used = d.label && d.label[0];
        SetDlgItemTextA(hWnd, labels[p], used ? platform::Utf8ToCp932(d.label).c_str() : "");
        short lo = used ? d.minimum : short{0}, hi = used ? d.maximum : short{0};
        edit->SetRange(lo, hi);
        short shown = edit->Parse();
        // The shown value is clamped into the new range before any default is applied; for a row
        // with range -10..10, a typed 25 becomes 10 and a typed -30 becomes -10.
        edit->SetValue(shown < lo ? lo : (shown > hi ? hi : shown));
        edit->Enable(used ? 1 : 0);
        // While remembered is -1 (the first call, made when the stored record loads), the stored
        // values survive; only a later switch to a different row overwrites them with that row's
        // defaults.
        if (remembered != -1 && remembered != now) edit->SetValue(used ? d.defaultValue : short{0});
    }
    // This runs even for a null row, so leaving an out-of-table value and returning to it still
    // counts as a change of row.
    remembered = now;
}

void cCmdShotPartDialog::ApplyFormationValues() {
    int f = Choice(kIdShotFormation);
    ApplyValues(FormationValues(f), kFormLabels, kFormEdits, rememberedFormation, f);
}

void cCmdShotPartDialog::BindEffectList() {
    // The Cp932 text is converted once and then reused on every later call.
    static const std::string none = platform::Utf8ToCp932("なし");
    MakeNumberedNameList(effectNames, Database.m_vEffect, none.c_str(), 0, 2, 0);
    Bind(combos16, kIdShotEffect, &ShotPart().m_nEffect, &effectNames, 0);
}

void cCmdShotPartDialog::BindAttack() {
    cEdShot& s = ShotPart();
    Bind(edits8, kIdShotForce, ByteField(s.m_cForce), char{0}, char{7}, kIdShotForceSpin, char{1});
    Bind(checks, kIdShotSameForce, ByteField(s.m_cForceAsUser));
    Bind(combos8, kIdShotGiant, ByteField(s.m_cGiant), &Cp932Table(options::kScale.data()), 1);
    Bind(edits32, kIdShotPower, &s.m_nPower, -999999, 999999, kIdShotPowerSpin, 1);
    Bind(edits8, kIdShotImpact, ByteField(s.m_cImpact), char{-20}, char{20}, kIdShotImpactSpin, char{1});
    BindEffectList();
    Bind(checks, kIdShotAttack, ByteField(s.m_cAttack));
    Bind(combos8, kIdShotFlowId, ByteField(s.m_cValidFlowId), &Cp932Table(FlowIdAllNames), 0);
    // In edit mode 2 only the common palette scopes are offered; every other mode gets the full
    // scope table.
    const options::Table scopes = context.editMode == 2 ? options::kItemPaletteCommon : options::kItemPaletteAny;
    Bind(combos8, kIdShotItemScope, ByteField(s.m_cItemPalette), &Cp932Table(scopes.data()), 0);
    // The item list is filled from the stored scope before the item combo is bound, so the stored
    // item number can already find its name.
    FillItems(s.m_cItemPalette, itemNames);
    Bind(combos16, kIdShotItem, &s.m_nItem, &itemNames, 1);
    Bind(checks, kIdShotTransparent, ByteField(s.m_cTransparent));
    Bind(edits8, kIdShotZ, ByteField(s.m_cZOrder), char{0}, char{7}, kIdShotZSpin, char{1});
}

void cCmdShotPartDialog::FillItems(int scope, std::vector<std::string>& names) const {
    if (scope == 1)
        MakeNumberedNames(names, CommonPalette.m_vItem);
    else if (scope == 2)
        MakeNumberedNames(names, CurrentStage.m_vPaletteItem);
    else
        names.clear();
}

// A list equal to the current one returns early, so a stored item number that the list lacks stays
// untouched. Otherwise the list is moved into names, and each 16-bit combo with this id is pointed
// at that member vector.
void cCmdShotPartDialog::ReplaceItems(WORD id, std::vector<std::string>& names, std::vector<std::string>&& fresh) {
    if (fresh == names) return;
    names = std::move(fresh);
    for (auto& e : combos16)
        if (e.ctrl.id == id) e.ctrl.SetItems(&names);
}

void cCmdShotPartDialog::AttackRules() {
    // Force is editable only while "same force as user" is off, and the flow ID only while attack
    // is on.
    Enable(kIdShotForce, !Checked(kIdShotSameForce));
    Enable(kIdShotFlowId, Checked(kIdShotAttack));
    int scope = Choice(kIdShotItemScope);
    Enable(kIdShotItem, scope == 1 || scope == 2);
    // Only scopes 1 and 2 rebuild the list. Any other scope disables the item combo and keeps
    // whatever list it had.
    if (scope == 1 || scope == 2) {
        std::vector<std::string> fresh;
        FillItems(scope, fresh);
        ReplaceItems(kIdShotItem, itemNames, std::move(fresh));
    }
}
