// The base of the dialogs that edit one command of a flow in place: the
// parameters sized to the command's kind, OK writing every bound control,
// cancel and the close box writing nothing (the close box also stops the
// music), a refresh after each bound value change and the repaint after
// each handled message.
#pragma once

#include <memory>

#include "editor/dialogs/ed_dialog.h"
#include "editor/flow/command_edit_context.h"

class cCommandDialog : public cEdDialog {
public:
    // The dialog opens over the context's command list, centred on it when
    // center is set. The parameters are sized to the kind at once, so the
    // sizing stays after cancel.
    cCommandDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                   cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCommandDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    // The base part: the framework's own, then its drawing area hidden.
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // Enabling and hint texts from the values in the controls.
    virtual void OnValueChanged() {}

    // The parts a dialog binds its controls to. A command that lacks the
    // part its kind uses gets a default one here, which joins the command
    // only on OK.
    cEdMove& MovePart();
    cEdShot& ShotPart();
    cCondList& CondListPart();
    // The command edited; never null (a context without one edits a
    // scratch command).
    cEdCmd& Command() { return *cmd; }

    CmdEditContext context;

protected:
    // Binds nothing; called by the derived OnInitDialog after its controls
    // are registered: loads them, refreshes once and sets the ready flag.
    void FinishInit();

private:
    // The parts kept aside until OK.
    std::shared_ptr<cEdMove> pendingMove_;
    std::shared_ptr<cEdShot> pendingShot_;
    std::shared_ptr<cCondList> pendingCondList_;
    cEdCmd scratch_;
    cEdCmd* cmd = nullptr;
    void CommitParts();
};
