// What a command list hands to the command picker and the picker to each
// command dialog: the command edited in place, whether the list has just
// inserted it, and where the edit happens (filled by the page that owns the
// list), so that no dialog reads another window's state.
#pragma once

#include "editor/model/cond_text.h"
#include "game/records/command.h"

class cCtrl;

struct CmdEditContext {
    // The element of the list's working vector, edited in place.
    cEdCmd* command = nullptr;
    // 1 when the list inserted a new default row for this command.
    int isNew = 0;
    // The data sheet whose flow holds the command (CondSheet).
    int sheet = kCondSheetChara;
    // Item sheet: a command of a flow of the item command "フローの変更" is
    // edited.
    int itemFlowEdit = 0;
    // The record sheet's edit mode: 0 the placed object, 1 a stage-palette
    // entry, 2 a common-palette entry, 3 a default record.
    int editMode = 0;
    // The command list the dialogs open over; null when no sheet is open.
    cCtrl* ownerList = nullptr;
    // The stage layer of the placed object (edit mode 0).
    int layer = 0;
    // Set to 1 when a dialog renames a stage variable (the names are saved
    // with the stage); handed on to the condition dialogs opened from here.
    int* stageModified = nullptr;
};
