/*
 * Gives the condition kind dialogs their common behaviour and the lookups they share: status
 * descriptors and names from the character and system tables, and the variable-name lists by
 * scope. OnCommand first ends the dialog on an OK or cancel click, and only otherwise passes
 * bound-control changes on to OnValueChanged, which the kind dialogs override.
 */
#include "editor/flow/cond_dialog.h"

#include "editor/dialogs/editor_project.h"
#include "editor/flow/variable_rename.h"
#include "editor/model/cond_text.h"

const StatusEntry& StatusEntryOf(int subject, int item) {
    // Subject 5 reads the 5-entry system table, every other subject the 17-entry character table;
    // an out-of-range item, e.g. system item 7, falls back to entry 0.
    if (subject == 5) return SystemStatusTable[item >= 0 && item < 5 ? item : 0];
    return CharaStatusTable[item >= 0 && item < 17 ? item : 0];
}

std::vector<std::string> StatusNames(bool system) {
    const StatusEntry* table = system ? SystemStatusTable : CharaStatusTable;
    std::vector<std::string> names;
    for (int i = 0; i < (system ? 5 : 17); ++i) names.push_back(Cp932Text(std::string(table[i].name)));
    return names;
}

// Any scope other than 1 gives the common variables.
std::vector<cEdValInfo>& VariableNames(int scope) { return scope == 1 ? CurrentStage.m_vValInfo : GValInfo; }

cCondDialog::cCondDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                         cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cEdDialog(identifier, parent, dialogKind, group, ownerCtrl, center) {
    RegisterCondTemplates();
    // The context is copied, but its condition pointer still refers to the list's element, so
    // bound controls write into it directly.
    if (ctx) context = *ctx;
    // A dialog without a condition edits one of its own and changes nothing.
    if (!context.condition) context.condition = &scratch_;
}

void cCondDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (picture) picture->Show(SW_HIDE);
}

bool cCondDialog::EndOnOkCancel(WPARAM wParam) {
    // Only button clicks can end the dialog; other notifications from ids 1000 and 1001 fall
    // through to the change rule.
    if (HIWORD(wParam) != BN_CLICKED) return false;
    if (LOWORD(wParam) == kIdEdOk) {
        // Only OK stores the controls into the condition; cancel ends without SaveControls,
        // leaving the condition as loaded.
        SaveControls();
        End(1);
        return true;
    }
    if (LOWORD(wParam) == kIdEdCancel) {
        End(0);
        return true;
    }
    return false;
}

void cCondDialog::RunChangeRule(WPARAM wParam) {
    // Change notifications raised while the controls are loaded arrive before ready is set and are
    // ignored here.
    if (ready && GetChangedCtrlId(wParam)) OnValueChanged();
}

void cCondDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (EndOnOkCancel(wParam)) return;
    RunChangeRule(wParam);
}

LRESULT cCondDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CondDialogMessage(*this, hwnd, msg, wParam, lParam);
}

bool cCondDialog::RenameVariable(int scope, int number, cCtrl* button, cCtrlCombo<short>* combo,
                                 std::vector<std::string>& numbered, bool saveCommon) {
    if (!RenameVariableName(this, scope, number, button, numbered,
                            saveCommon ? CommonNamesSave::Now : CommonNamesSave::AtExit, context.stageModified))
        return false;
    // On a failed or cancelled rename the combo keeps its old items; only success hands it the
    // rebuilt numbered list.
    if (combo) combo->SetItems(&numbered);
    return true;
}
