/*
 * Keeps one opener for the flow page in a function-local static and runs it, reducing every result
 * other than 1 to 0.
 */
#include "editor/flow/flow_page_seam.h"

#include "platform/win/message_box.h"

namespace {

FlowPageOpener& Installed() {
    static FlowPageOpener opener;
    return opener;
}

}  // namespace

void InstallFlowPageOpener(FlowPageOpener opener) { Installed() = std::move(opener); }

int OpenFlowPage(const FlowPageRequest& request) {
    if (!Installed() || !request.flows) {
        MessageBeep(MB_OK);
        return 0;
    }
    return Installed()(request) == 1 ? 1 : 0;
}
