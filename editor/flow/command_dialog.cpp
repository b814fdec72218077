/*
 * Holds the command being edited through cmd, which points at the context's command or at a
 * scratch one. It also holds the parts a kind may need but the command lacks; each is created on
 * first request and attached only on OK. OnCommand ends the dialog on OK after saving the controls
 * and committing the parts, and ends it on cancel. Otherwise it refreshes after a bound change
 * once ready.
 */
#include "editor/flow/command_dialog.h"

#include "editor/dialogs/editor_project.h"

cCommandDialog::cCommandDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cEdDialog(dialogId, parent, dialogKind, group, ownerCtrl, centerFlag), context(ctx) {
    cmd = context.command ? context.command : &scratch_;
    clientRequest = SIZE{0, 0};
    // A kind outside its table keeps its parameters.
    cmd->SizeParams();
}

cCommandDialog::~cCommandDialog() = default;

cEdMove& cCommandDialog::MovePart() {
    if (cmd->m_pMove) return *cmd->m_pMove;
    if (!pendingMove_) pendingMove_ = std::make_shared<cEdMove>();
    return *pendingMove_;
}

cEdShot& cCommandDialog::ShotPart() {
    if (cmd->m_pShot) return *cmd->m_pShot;
    if (!pendingShot_) pendingShot_ = std::make_shared<cEdShot>();
    return *pendingShot_;
}

cCondList& cCommandDialog::CondListPart() {
    if (cmd->m_pCondList) return *cmd->m_pCondList;
    if (!pendingCondList_) pendingCondList_ = std::make_shared<cCondList>();
    return *pendingCondList_;
}

void cCommandDialog::CommitParts() {
    // A part is attached only when the command still lacks one; the pending pointers are dropped
    // either way.
    if (pendingMove_ && !cmd->m_pMove) cmd->m_pMove = pendingMove_;
    if (pendingShot_ && !cmd->m_pShot) cmd->m_pShot = pendingShot_;
    if (pendingCondList_ && !cmd->m_pCondList) cmd->m_pCondList = pendingCondList_;
    pendingMove_.reset();
    pendingShot_.reset();
    pendingCondList_.reset();
}

void cCommandDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (picture && picture->hWnd) ShowWindow(picture->hWnd, SW_HIDE);
}

void cCommandDialog::FinishInit() {
    LoadControls();
    OnValueChanged();
}

void cCommandDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    WORD item = LOWORD(wParam);
    if (item == kIdEdOk) {
        // The controls are saved before the parts are committed, so values bound into pending
        // parts go with them into the command.
        SaveControls();
        CommitParts();
        End(1);
        return;
    }
    if (item == kIdEdCancel) {
        End(0);
        return;
    }
    if (ready && GetChangedCtrlId(wParam)) OnValueChanged();
}

LRESULT cCommandDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_CLOSE ends the dialog with 0 even when the default procedure left it unhandled; other
    // unhandled messages return 0 without a repaint.
    LRESULT handled = DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CLOSE) {
        BgmManager.Stop();
        End(0);
    } else if (!handled) {
        return 0;
    }
    OnPaint();
    return 1;
}
