/*
 * Builds and runs the dialog for the item command that changes flows. Its template is registered
 * once, two combos edit the command's first two parameters, and a button opens the flow page. The
 * flows are copied out of the command when the dialog is built and change only through EditFlows.
 * EditFlows hands a further copy to OpenFlowPage and keeps it only when the page returns 1. OK
 * writes the dialog's flows into the command before passing OK on to cCommandDialog, so cancel
 * leaves the command's flows as they were.
 */
#include "editor/flow/flow_change_dialog.h"

#include <mutex>

#include "editor/flow/flow_page_seam.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"

namespace {

constexpr WORD kStatic = 0xFFFF;
constexpr DWORD kComboStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

}  // namespace

void RegisterChangeFlowTemplate() {
    static std::once_flag once;
    // The constructor calls this every time a dialog is made; call_once makes only the first call
    // register the template.
    std::call_once(once, [] {
        using D = cCmdChangeFlowDialog;
        platform::DialogTemplate t;
        t.id = kIdCmdChangeFlowDialog;
        t.caption = "フローの操作";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.cx = 150;
        t.cy = 91;
        t.items = {
            {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 20, 70, 50, 14},
            {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 80, 70, 50, 14},
            {"STATIC", "", D::kPicture, SS_ICON, 7, 7, 20, 20},
            {"STATIC", "操作", kStatic, 0, 34, 10, 34, 10},
            {"COMBOBOX", "", D::kOperation, kComboStyle, 70, 8, 72, 14},
            {"STATIC", "削除ID", kStatic, 0, 34, 28, 34, 10},
            {"COMBOBOX", "", D::kTarget, kComboStyle, 70, 26, 72, 14},
            {"BUTTON", "フローの設定", D::kEditFlows, WS_TABSTOP | BS_PUSHBUTTON, 70, 46, 72, 14},
        };
        platform::RegisterDialogTemplate(t);
    });
}

cCmdChangeFlowDialog::cCmdChangeFlowDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                           const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                           int centerFlag)
    : cCommandDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag), flows(Command().m_vFlow) {
    RegisterChangeFlowTemplate();
    DialogClass<cCmdChangeFlowDialog>::Attach(this);
    SizeCtrls(combos, 2);
    combos[0].SetParam(kOperation, ParamAt(0), &Cp932Table(FlowChangeOpNames), 0);
    combos[1].SetParam(kTarget, ParamAt(1), &Cp932Table(FlowDeleteNames), 0);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kEditFlows);
}

cCmdChangeFlowDialog::~cCmdChangeFlowDialog() { DialogClass<cCmdChangeFlowDialog>::Detach(this); }

// The pointer points into m_vnParam's storage, so that vector must not grow or shrink while the
// combos hold it. An index past its end falls back to spareParam_, whose value never reaches the
// command.
int* cCmdChangeFlowDialog::ParamAt(std::size_t k) {
    std::vector<std::int32_t>& params = Command().m_vnParam;
    return k < params.size() ? &params[k] : &spareParam_;
}

void cCmdChangeFlowDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCommandDialog::OnInitDialog(wParam, lParam);
    // SetWindowTextA takes the ANSI code page, so the UTF-8 name is converted to CP932 first.
    SetWindowTextA(hWnd, platform::Utf8ToCp932(ItemCommandKindTable[1].name).c_str());
    AddCtrls(combos);
    AddCtrls(buttons);
    FinishInit();
    ready = 1;
}

// Operation 0 enables only the button, 1 enables both, and 2 enables only the target combo.
void cCmdChangeFlowDialog::OnValueChanged() {
    int operation = combos[0].ctrl.GetValue();
    combos[1].ctrl.Enable(operation == 1 || operation == 2);
    buttons[0].ctrl.Enable(operation == 0 || operation == 1);
}

void cCmdChangeFlowDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    WORD item = LOWORD(wParam);
    // This runs before cCommandDialog::OnCommand handles OK, so the edited flows are in the
    // command by the time the base class acts on OK.
    if (item == kIdEdOk) Command().m_vFlow = flows;
    // The button's click goes to cDialog and then to EditFlows, then returns, so cCommandDialog
    // never sees it.
    if (item == kEditFlows && HIWORD(wParam) == BN_CLICKED) {
        cDialog::OnCommand(wParam, lParam);
        EditFlows();
        return;
    }
    cCommandDialog::OnCommand(wParam, lParam);
}

void cCmdChangeFlowDialog::EditFlows() {
    std::vector<cEdFlow> edited = flows;
    if (edited.empty()) edited.emplace_back();
    FlowPageRequest request;
    request.flows = &edited;
    request.operation = combos[0].ctrl.GetValue();
    request.targetId = combos[1].ctrl.GetValue();
    request.context = context;
    request.parent = this;
    request.group = Group();
    // This disables this dialog while the page runs, so it takes no input until OpenFlowPage
    // returns.
    EnableWindow(hWnd, FALSE);
    int result = OpenFlowPage(request);
    EnableWindow(hWnd, TRUE);
    // Any result other than 1 discards the copy, including when no opener is installed.
    if (result == 1) flows = std::move(edited);
}
