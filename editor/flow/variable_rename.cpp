/*
 * Renames one common or stage variable through a text input dialog. It then rebuilds the caller's
 * numbered name list and records the change: a stage rename marks the stage modified, and a common
 * rename is saved at once when asked.
 */
#include "editor/flow/variable_rename.h"

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/cond_dialog.h"
#include "editor/model/common_var_names.h"
#include "game/records/project_paths.h"
#include "platform/win/message_box.h"

bool RenameVariableName(cDialog* dialog, int scope, int number, cCtrl* button, std::vector<std::string>& numbered,
                        CommonNamesSave save, int* stageModified) {
    // Variable 0 and negative numbers are never renamed; they only beep.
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
    // The dialog writes straight into the stored name; a cancel returns false before the numbered
    // list is rebuilt.
    if (!TextInputDialog(dialog, dialog ? dialog->Group() : nullptr, &name, 12, 0, "変数名の入力", button, 0))
        return false;
    MakeNumberedNames(numbered, names);
    if (scope == 1) {
        if (stageModified) *stageModified = 1;
    } else if (save == CommonNamesSave::Now && !SaveGValInfo(GValInfo, ProjectPathTable[kPathGValInfo])) {
        ErrBoxF("%s の保存に失敗しました！", ProjectPathTable[kPathGValInfo]);
    }
    return true;
}
