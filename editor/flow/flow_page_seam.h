// How the dialog of the item command "フローの変更" opens the flow page,
// which lives in the database editor above this layer: the page is handed
// the flows to edit, the command's operation and target and the command's
// edit context, and writes the flows only on its OK. The database editor
// installs the opener at start-up.
#pragma once

#include <functional>
#include <vector>

#include "editor/flow/command_edit_context.h"
#include "game/records/flow.h"

class cDialog;
class cWindowGroup;

struct FlowPageRequest {
    // The flows shown; the page's OK replaces them, its cancel leaves them.
    std::vector<cEdFlow>* flows = nullptr;
    // 0 "追加", 1 "変更", 2 "削除".
    int operation = 0;
    // 0 every flow, 1..26 the IDs A..Z.
    int targetId = 0;
    // The context of the command that carries the flows.
    CmdEditContext context;
    cDialog* parent = nullptr;
    cWindowGroup* group = nullptr;
};

// Runs the page modally: 1 after OK, 0 after cancel, the close box or when
// it could not be made.
using FlowPageOpener = std::function<int(const FlowPageRequest&)>;

// Installs the opener (null: none).
void InstallFlowPageOpener(FlowPageOpener opener);
// Runs the installed opener; without one a beep and 0.
int OpenFlowPage(const FlowPageRequest& request);
