// The openers of the command dialogs: one table from dialog id to the class
// that edits commands in that dialog, shared by the command picker and the
// item command picker.
#pragma once

#include <vector>

#include "editor/flow/command_dialog.h"

// Makes the dialog of the id over the context's command list (centred on
// it); null when it cannot be made.
using CommandDialogMaker = cCommandDialog* (*)(WORD dialogId, cDialog* parent, const CmdEditContext& context,
                                               cWindowGroup* group);

struct CommandOpener {
    WORD dialogId;
    CommandDialogMaker make;  // null: the dialog is not built yet
};

template <class D>
cCommandDialog* MakeCommandDialog(WORD dialogId, cDialog* parent, const CmdEditContext& context,
                                  cWindowGroup* group) {
    return new (std::nothrow) D(dialogId, parent, 1, context, group, context.ownerList, 1);
}

// Every command dialog id with its maker.
std::vector<CommandOpener>& CommandOpeners();
// The opener of the id; null for an id without one.
const CommandOpener* FindCommandOpener(WORD dialogId);

// Makes, runs and deletes the dialog of the id, kept in the holder while it
// runs: 1 after OK; 0 after cancel or the close box, and without a dialog:
// for an id without a class, with no command list to open over, or when the
// dialog cannot be made (then also the memory error).
int OpenCommandDialog(cCommandDialog** holder, WORD dialogId, cDialog* parent, const CmdEditContext& context,
                      cWindowGroup* group);
