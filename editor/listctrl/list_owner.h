// The base of the dialogs and pages that own lists. It routes what every
// owner does with its lists: a selection change reloads the list's edit
// buffer and shows it in the other controls; a command is offered to each
// list with commands, in the order the lists were added, and the first that
// runs it refreshes the other controls; a value change of another control
// stores the edit buffer into the list; a right click opens the popup menu
// of the first list with a row under the cursor. The selection sync at the
// end of every command comes from cEdDialog (RedrawList).
#pragma once

#include <vector>

#include "editor/dialogs/ed_dialog.h"
#include "editor/listctrl/ctrl_list_base.h"

class cListDialog : public cEdDialog {
public:
    using cEdDialog::cEdDialog;

    // Registers and attaches a list with its own descriptor, and offers it
    // commands and the popup menu from now on.
    template <class List>
    void AddList(List& list) {
        AddCtrl(list);
        lists.push_back(&list);
    }

    void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    // The owner's own buttons, before the lists are offered the command.
    virtual void OnOwnerCommand(WPARAM, LPARAM) {}
    // What the owner does after a list ran a command (by the list).
    virtual void OnListChanged(cCtrlListBase*) {}
    void StoreChangedValues() override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The first list (in order) with a row at the screen point selects it
    // and shows its popup menu there; the list, or null when none did.
    cCtrlListBase* ShowListMenu(POINT screen);

    std::vector<cCtrlListBase*> lists;
    // The list whose edit buffer the other controls are bound to.
    cCtrlListBase* editList = nullptr;
};
