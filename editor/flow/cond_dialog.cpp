#include "editor/flow/cond_dialog.h"

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/model/common_var_names.h"
#include "game/records/project_paths.h"
#include "platform/win/message_box.h"

std::vector<cEdValInfo>& VariableNames(int scope) { return scope == 1 ? CurrentStage.m_vValInfo : GValInfo; }

cCondDialog::cCondDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                         cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cEdDialog(identifier, parent, dialogKind, group, ownerCtrl, center) {
    RegisterCondTemplates();
    if (ctx) context = *ctx;
    // A dialog without a condition edits one of its own and changes nothing.
    if (!context.condition) context.condition = &scratch_;
}

void cCondDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (picture) picture->Show(SW_HIDE);
}

bool cCondDialog::EndOnOkCancel(WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) return false;
    if (LOWORD(wParam) == kIdEdOk) {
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
    if (number <= 0) {
        MessageBeep(MB_OK);
        return false;
    }
    if (scope != 0 && scope != 1) return false;
    std::vector<cEdValInfo>& names = VariableNames(scope);
    if (number >= static_cast<int>(names.size())) {
        MessageBeep(MB_OK);
        return false;
    }
    std::string& name = names[static_cast<std::size_t>(number)].m_strName;
    if (!TextInputDialog(this, Group(), &name, 12, 0, "変数名の入力", button, 0)) return false;
    MakeNumberedNames(numbered, names);
    if (combo) combo->SetItems(&numbered);
    if (scope == 1) {
        if (context.stageModified) *context.stageModified = 1;
    } else if (saveCommon && !SaveGValInfo(GValInfo, ProjectPathTable[kPathGValInfo])) {
        ErrBoxF("%s の保存に失敗しました！", ProjectPathTable[kPathGValInfo]);
    }
    return true;
}
