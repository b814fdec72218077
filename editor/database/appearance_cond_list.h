// The appearance-condition list of the block page and the item's first
// page: rows edited through the condition chooser, a copy buffer shared
// with the other record sheets, and the refusal to paste a distance
// condition, which only characters have.
#pragma once

#include <vector>

#include "editor/flow/cond_dialog.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_owner.h"

class cAppearanceCondList {
public:
    enum : WORD { kList = 1044, kInsert = 1041, kEdit = 1042, kDelete = 1043 };

    // The list edits conds in place; instance is its list instance, sheet
    // and objectKind go to the chooser.
    cAppearanceCondList(std::vector<cCond>* conds, int instance, int sheet, int objectKind);

    // Attaches the list to the page with its commands and the shared copy
    // buffer, and selects row 0.
    void Attach(cListDialog& page);
    // The list's copy buffer back into the shared one (the page goes).
    void StoreCopyBuffer();
    // True, after the error box, when the command pastes and the copy
    // buffer holds a "距離条件".
    bool RefusesPaste(WPARAM wParam) const;
    // The buttons, the double click and the insert commands; true when the
    // command was one of them.
    bool OnCommand(WPARAM wParam);
    // Row 0 selected and loaded.
    void ResetSelection();
    // Set when a condition dialog renames a stage variable.
    void SetStageModifiedFlag(int* flag) { context_.stageModified = flag; }

    cCtrlList<cCond> list;

private:
    int Edit(int isNew);

    int instance_;
    CondEditContext context_;
};
