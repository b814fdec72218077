/*
 * Builds the flow-control dialog from a Layout template and binds its controls to the command's
 * condition list and to parameters 0 to 3. The conditions are edited in the member work, a copy of
 * the list's m_vCond; the list control is given both. Each insert or edit runs the registered
 * condition chooser on an element of work through EditSelected. OnCommand sends OK and cancel to
 * cCommandDialog and every other command to cDialog before its own handling. MsgProc adds the
 * right-click popup menu, and OnValueChanged enables controls from the condition box and the owner
 * and scope choices.
 */
#include "editor/flow/flow_control_dialog.h"

#include <mutex>

#include "editor/flow/command_layout.h"
#include "editor/flow/cond_dialog.h"
#include "editor/listctrl/list_instances.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"
#include "platform/input/keyboard_state.h"

using cmd_layout::Layout;

namespace {

constexpr int kFlowControlList = 17;  // the list instance

}  // namespace

void RegisterFlowControlTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        Layout l(kIdCmdFlowControlDialog, "フローの操作", 335, 211);
        l.Decoration(kIdCmdPicture);
        l.Group("実行条件", 7, 28, 321, 124);
        l.Check(kIdFlowCtlUseCond, "条件あり", 13, 40, 60);
        l.List(kIdFlowCtlList, 13, 54, 250, 76);
        l.Button(kIdFlowCtlInsert, "挿入", 268, 54, 54);
        l.Button(kIdFlowCtlEdit, "編集", 268, 72, 54);
        l.Button(kIdFlowCtlDelete, "削除", 268, 90, 54);
        l.Label("判定タイプ", 13, 136, 44);
        l.Combo(kIdFlowCtlLogic, 59, 134, 150);
        l.Combo(kIdFlowCtlOwner, 7, 160, 60);
        l.Label("の", 69, 162, 10);
        l.Combo(kIdFlowCtlScope, 81, 160, 90);
        l.Label("を", 173, 162, 10);
        l.Combo(kIdFlowCtlOperation, 185, 160, 50);
        l.Label("ID", 239, 162, 10);
        l.Combo(kIdFlowCtlId, 251, 160, 40);
        l.OkCancel(188);
        l.Register();
    });
}

cCmdFlowControlDialog::cCmdFlowControlDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                             cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdFieldsDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterFlowControlTemplate();
    DialogClass<cCmdFlowControlDialog>::Attach(this);
    cEdCmd& cmd = Command();
    // A new command gets time 0, parallel 1 and a fresh condition list before CondListPart is
    // read.
    if (context.isNew) {
        cmd.m_nTime = 0;
        cmd.m_cParallel = 1;
        cmd.NewCondList();
    }
    cCondList& list = CondListPart();
    work = list.m_vCond;
    SetInstanceDesc(conds, kFlowControlList, &list.m_vCond, &work, nullptr);
    Bind(checks, kIdFlowCtlUseCond, ByteField(list.m_cUseCond));
    Bind(combos8, kIdFlowCtlLogic, ByteField(list.m_cLogic), &Cp932Table(CondLogicNames), 0);
    // Parameter slots: 3 owner, 1 scope, 0 operation, 2 ID.
    Bind(combos32, kIdFlowCtlOwner, ParamAt(3), &Cp932Table(WhoNames), 0);
    Bind(combos32, kIdFlowCtlScope, ParamAt(1), &Cp932Table(FlowsOperatedNames), 0);
    Bind(combos32, kIdFlowCtlOperation, ParamAt(0), &Cp932Table(FlowOperationNames), 0);
    Bind(combos32, kIdFlowCtlId, ParamAt(2), &Cp932Table(FlowIdNames), 0);
    for (WORD id : {kIdFlowCtlInsert, kIdFlowCtlEdit, kIdFlowCtlDelete}) Bind(buttons, id);
}

cCmdFlowControlDialog::~cCmdFlowControlDialog() { DialogClass<cCmdFlowControlDialog>::Detach(this); }

void cCmdFlowControlDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCommandDialog::OnInitDialog(wParam, lParam);
    AddCtrl(conds);
    SetupInstanceCommands(conds, kFlowControlList);
    AddCtrls(combos32);
    AddCtrls(combos8);
    AddCtrls(checks);
    AddCtrls(buttons);
    conds.ResetSel(0, 1);
    FinishInit();
    ready = 1;
}

// The index is checked against work, not against the list rows. An out-of-range index returns 0
// without opening the chooser.
int cCmdFlowControlDialog::EditSelected(int isNew) {
    int index = conds.GetSelDataIndex();
    if (index < 0 || index >= static_cast<int>(work.size())) return 0;
    CondEditContext ctx;
    ctx.condition = &work[static_cast<std::size_t>(index)];
    ctx.isNew = isNew;
    ctx.allowDistance = 2;
    ctx.sheet = context.sheet;
    ctx.itemFlowEdit = context.itemFlowEdit;
    ctx.ownerList = &conds;
    ctx.stageModified = context.stageModified;
    return conds.EditByRegisteredDialog(kIdCondChooser, &ctx, Group(), 0, 1, nullptr);
}

void cCmdFlowControlDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    WORD item = LOWORD(wParam), code = HIWORD(wParam);
    if (item == kIdEdOk || item == kIdEdCancel) {
        cCommandDialog::OnCommand(wParam, lParam);
        return;
    }
    cDialog::OnCommand(wParam, lParam);
    // The button and the popup-menu insert share this path; InsertThenEdit is given a callback
    // that edits the selected row as new.
    if (item == kIdFlowCtlInsert || item == kIdFlowCtlMenuInsert) {
        conds.InsertThenEdit([this] { return EditSelected(1); });
    } else if (item == kIdFlowCtlEdit || (item == kIdFlowCtlList && code == LBN_DBLCLK)) {
        int row = conds.GetSelIndex();
        // Separator rows are never passed to the chooser, whether the edit comes from the button
        // or a double click.
        if (row >= 0 && !conds.IsSeparatorRow(row)) EditSelected(0);
    } else if (item == kIdFlowCtlList && code == LBN_SELCHANGE) {
        conds.OnSelChange();
    } else if (item == kIdFlowCtlDelete) {
        conds.Delete(-1, 0);
    } else if (ready && GetChangedCtrlId(wParam)) {
        OnValueChanged();
    }
    // List keys and menu commands are tried after the dispatch above. When either reports it
    // handled the command, the list is refilled, and the list is redrawn after every command other
    // than OK and cancel.
    if (conds.OnAccelCommand(wParam) || conds.OnMenuCommand(wParam)) conds.Refill();
    RedrawList();
}

LRESULT cCmdFlowControlDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // CondDialogMessage's result is what MsgProc returns, whatever the right-click handling below
    // does.
    LRESULT result = CondDialogMessage(*this, hwnd, msg, wParam, lParam);
    if ((msg == WM_RBUTTONUP || msg == WM_MOUSEMOVE) && RightClicked()) {
        POINT at;
        // The menu opens only when the cursor position is read, a row lies under it and the list
        // has a popup menu. The stored cursor position is used for the menu.
        if (::GetCursorPos(&at) && conds.SelectAtPoint(at) && conds.popupMenu) {
            cursorX = at.x;
            cursorY = at.y;
            PopupMenu(conds.popupMenu);
        }
    }
    return result;
}

// Worked case: the condition box is off, so the list, its three buttons and the logic combo are
// disabled. With owner 0 and scope 2, the ID combo is enabled; with scope 0 or 1 it is disabled.
void cCmdFlowControlDialog::OnValueChanged() {
    int use = Checked(kIdFlowCtlUseCond);
    conds.Enable(use);
    Enable({kIdFlowCtlLogic, kIdFlowCtlInsert, kIdFlowCtlEdit, kIdFlowCtlDelete}, use);
    int owner = Choice(kIdFlowCtlOwner);
    if (owner == 0) {
        Enable(kIdFlowCtlScope, 1);
        int scope = Choice(kIdFlowCtlScope);
        if (scope == 0 || scope == 1) Enable(kIdFlowCtlId, 0);
        if (scope == 2) Enable(kIdFlowCtlId, 1);
    } else if (owner >= 1 && owner <= 4) {
        // CB_SETCURSEL sent as a message raises no CBN_SELCHANGE, so this does not come back
        // through OnCommand.
        SendDlgItemMessageA(hWnd, kIdFlowCtlScope, CB_SETCURSEL, 2, 0);
        Enable(kIdFlowCtlScope, 0);
        Enable(kIdFlowCtlId, 1);
    }
}
