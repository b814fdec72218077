/*
 * Runs the fourth page of the character sheet, which edits the list of flows. The same class also
 * serves as a modal dialog for item flows, opened through InstallItemFlowPage. The flow list works
 * on work.m_vFlow. The selected flow is copied into the member `flow`, and the condition, key
 * condition and command lists edit that copy's vectors. StoreFlow writes the copy back after each
 * change, and ShowFlows loads the selected flow again whenever the selection or record changes.
 * The copy buffers of the four lists live in function-static vectors, so copied rows stay
 * available after a dialog closes and in both uses of the page.
 */
#include "editor/database/chara_page4.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

#include "editor/database/page_items.h"
#include "editor/dialogs/graphic_cell.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_chooser.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/listctrl/list_instances.h"
#include "engine/window/hook.h"
#include "game/records/action_tables.h"
#include "platform/sys/text.h"

namespace {

// List kinds passed to SetInstanceDesc and SetupInstanceCommands for the four lists.
constexpr int kFlowList = 19, kCondList = 20, kKeyCondList = 21, kCommandList = 22;
// Passed to AddGroup as the flag of the page's only inherit group.
constexpr int kInheritFlag = 36;

// Combo, check and button order in the control vectors.
enum { kComboId = 0, kComboGroup, kComboTiming, kComboSlot, kComboLogic, kComboCount };
enum { kCheckTestOnly = 0, kCheckTarget, kCheckOnce, kCheckRepeat, kCheckCount };

const char* const kTargetSlotNames[] = {"ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};

// Timings whose flows can name the character involved as a target.
bool TimingHasTarget(int timing) {
    // Timing 3 enables the target check, while timing 2, which is not listed, disables it and,
    // when chosen by the user, clears it.
    static const int kWith[] = {1, 3, 6, 9, 18, 19, 20, 22, 24};
    return std::find(std::begin(kWith), std::end(kWith), timing) != std::end(kWith);
}

const char* TimingNote(int timing) {
    if (timing == 5) return "※実行時間0の並列実行コマンド（P-0）のみ実行可";
    if (timing == 25) return "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可";
    // A single space so the label's template placeholder or the previous note is overwritten.
    return " ";
}

}  // namespace

// Each buffer is a function-local static: it is created on first use and shared by every instance
// of this page.
std::vector<cEdFlow>& FlowCopyBuffer() {
    static std::vector<cEdFlow> buffer;
    return buffer;
}
std::vector<cCond>& FlowCondCopyBuffer() {
    static std::vector<cCond> buffer;
    return buffer;
}
std::vector<cEdKeyCond>& KeyCondCopyBuffer() {
    static std::vector<cEdKeyCond> buffer;
    return buffer;
}
std::vector<cEdCmd>& FlowCommandCopyBuffer() {
    static std::vector<cEdCmd> buffer;
    return buffer;
}

void RegisterCharaPage4Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cCharaPage4;
        // A popup with a caption, so that it also runs as a modal dialog;
        // the sheet makes it a child page.
        platform::DialogTemplate t = ModalTemplate(P::kDialog, "4", 402, 415);
        auto& i = t.items;
        i.push_back(Check("継承", P::kInherit, 7, 5, 40));
        i.push_back(Label("行動", 50, 6, 30));
        i.push_back(Group("フロー", 7, 18, 132, 356));
        i.push_back(List(P::kFlows, 12, 30, 122, 322, true));
        i.push_back(Button("挿入", P::kFlowInsert, 12, 355, 40));
        i.push_back(Button("削除", P::kFlowDelete, 56, 355, 40));

        // The flow editing controls sit in a column at x 145, to the right of the flow list.
        const short x = 145;
        const short line = 14;  // a drop-down's own height; its list drops below
        i.push_back(Label("ID", x, 22, 12));
        i.push_back(Combo(P::kId, x + 14, 20, 40, line));
        i.push_back(Label("グループ", x + 62, 22, 34));
        i.push_back(Combo(P::kGroup, x + 98, 20, 40, line));
        i.push_back(Check("テストプレイ専用", P::kTestOnly, x + 146, 22, 100));
        i.push_back(Label("メモ", x, 40, 20));
        i.push_back(Edit(P::kMemo, x + 24, 38, 226));
        i.push_back(Label("タイミング", x, 56, 40));
        i.push_back(Combo(P::kTiming, x + 42, 54, 208, line));
        i.push_back(Label("注釈（仮）", x + 42, 70, 208, 8, P::kNote));
        i.push_back(Check("タイミングに関わったキャラをターゲットXにする　 X =", P::kTargetFlag, x, 82, 250));
        i.push_back(Combo(P::kTargetSlot, x + 176, 94, 74, line));

        i.push_back(Group("基本条件", x, 110, 250, 104));
        i.push_back(List(P::kConds, x + 5, 122, 190, 52, true));
        i.push_back(Button("挿入", P::kCondInsert, x + 200, 122, 44));
        i.push_back(Button("編集", P::kCondEdit, x + 200, 140, 44));
        i.push_back(Button("削除", P::kCondDelete, x + 200, 158, 44));
        i.push_back(Label("判定タイプ", x + 5, 182, 40));
        i.push_back(Combo(P::kCondLogic, x + 46, 180, 120, line));
        i.push_back(Check("一度成立すると、以後無条件で成立", P::kCondOnce, x + 5, 198, 240));

        i.push_back(Group("キー条件", x, 218, 250, 98));
        i.push_back(List(P::kKeys, x + 5, 230, 190, 42, true));
        i.push_back(Button("挿入", P::kKeyInsert, x + 200, 230, 44));
        i.push_back(Button("編集", P::kKeyEdit, x + 200, 246, 44));
        i.push_back(Button("削除", P::kKeyDelete, x + 200, 262, 44));
        i.push_back(Label("条件が複数時の入力のしやすさ", x + 5, 280, 116));
        i.push_back(Edit(P::kKeyEase, x + 122, 278, 26));
        i.push_back(Spin(P::kKeyEaseSpin, x + 148, 278));
        i.push_back(Check("押しっ放しによる連続実行を許可\n※最後のキーが「1～∞」の時のみ有効", P::kKeyRepeat, x + 5,
                          294, 240, 18));

        i.push_back(Group("コマンド", x, 320, 250, 70));
        i.push_back(List(P::kCmds, x + 5, 332, 190, 54, true));
        i.push_back(Button("挿入", P::kCmdInsert, x + 200, 332, 44));
        i.push_back(Button("編集", P::kCmdEdit, x + 200, 350, 44));
        i.push_back(Button("削除", P::kCmdDelete, x + 200, 368, 44));

        // The record stepping buttons and the number label use cRecordPageBase's own ids. In the
        // item dialog they are hidden, together with the inherit check and preview, in
        // OnInitDialog.
        i.push_back(Button("←", cRecordPageBase::kPrev, 7, 394, 20));
        i.push_back(Button("→", cRecordPageBase::kNext, 29, 394, 20));
        i.push_back(Label("No.999", 53, 397, 40, 8, cRecordPageBase::kNumber));
        i.push_back(Picture(P::kPreview, 100, 390, 22, 22));
        i.push_back(Button("テスト", P::kTest, 140, 394, 40));
        // OK and Cancel are used only by the item dialog; in the sheet they are hidden.
        i.push_back(DefButton("OK", kIdEdOk, 286, 394, 50));
        i.push_back(Button("ｷｬﾝｾﾙ", kIdEdCancel, 342, 394, 50, 14));
        platform::RegisterDialogTemplate(t);
    });
}

cCharaPage4::cCharaPage4(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    DialogClass<cCharaPage4>::Attach(this);
    Build();
}

// No sheet is given. The flows are copied into the working record and written back to
// request_.flows only on OK.
cCharaPage4::cCharaPage4(const FlowPageRequest& request)
    : cRecordPage(kDialog, request.parent, request.group, nullptr, kIndex), request_(request) {
    // A dialog of its own, beside any sheet's page of this class.
    kind = 1;
    // Registered under its own dialog class, apart from the sheet page; the destructor detaches
    // from the one ItemContext() picks.
    DialogClass<cCharaPage4, 1>::Attach(this);
    work.m_vFlow = *request_.flows;
    Build();
}

cCharaPage4::~cCharaPage4() {
    if (ItemContext())
        DialogClass<cCharaPage4, 1>::Detach(this);
    else
        DialogClass<cCharaPage4>::Detach(this);
}

void cCharaPage4::Build() {
    RegisterCharaPage4Template();
    // A single inherit check covers every flow editing control, so Inherited() asks only for group
    // 0.
    AddGroup(kInherit, kInheritFlag,
             {kFlowInsert, kFlowDelete, kFlows, kMemo, kTiming, kTargetFlag, kTargetSlot, kGroup, kId, kTestOnly,
              kCondInsert, kCondEdit, kCondDelete, kConds, kCondLogic, kCondOnce, kKeyInsert, kKeyEdit, kKeyDelete,
              kKeys, kKeyEase, kKeyRepeat, kCmdInsert, kCmdEdit, kCmdDelete, kCmds});
    BindInheritChecks(work.m_bbInherit);
    // std::exchange reads and clears timingByUser_, so only the selection change OnRecordCommand
    // flagged counts as the user's choice. Any other refresh passes false.
    React(cCtrl::kCombo, kTiming, [this] { OnTimingChanged(std::exchange(timingByUser_, false)); });
    React(cCtrl::kCheck, kTargetFlag, [this] { OnTargetToggled(); });
    // At least one flow must exist so that `flow` can be loaded from the front and the list has a
    // row to select.
    if (work.m_vFlow.empty()) work.m_vFlow.emplace_back();
    flow = work.m_vFlow.front();
    Bind();
}

void cCharaPage4::Bind() {
    // The flow list edits work.m_vFlow through the buffer `flow`, while the inner lists point at
    // that buffer's vectors, not at the record.
    SetInstanceDesc(flows, kFlowList, nullptr, &work.m_vFlow, &flow);
    SetInstanceDesc(conds, kCondList, nullptr, &flow.m_vCond, nullptr);
    SetInstanceDesc(keyConds, kKeyCondList, nullptr, &flow.m_vKeyCond, nullptr);
    SetInstanceDesc(commands, kCommandList, nullptr, &flow.m_vCmd, nullptr);
    editList = &flows;

    SizeCtrls(combos, kComboCount);
    combos[kComboId].SetParam(kId, Byte(flow.m_cFlowId), Cp932Items(FlowIdNames), 0);
    combos[kComboGroup].SetParam(kGroup, Byte(flow.m_cGroup), Cp932Items(FlowGroupNames), 0);
    combos[kComboTiming].SetParam(kTiming, Byte(flow.m_cTrigger), Cp932Items(FlowTriggerTable), 0);
    combos[kComboSlot].SetParam(kTargetSlot, Byte(flow.m_cInvolvedTargetNo), Cp932Items(kTargetSlotNames), 0);
    combos[kComboLogic].SetParam(kCondLogic, Byte(flow.m_cCondLogic), Cp932Items(CondLogicNames), 0);
    SizeCtrls(checks, kCheckCount);
    checks[kCheckTestOnly].SetParam(kTestOnly, Byte(flow.m_cTestPlayOnly));
    checks[kCheckTarget].SetParam(kTargetFlag, Byte(flow.m_cInvolvedTarget));
    checks[kCheckOnce].SetParam(kCondOnce, Byte(flow.m_cCondOnce));
    checks[kCheckRepeat].SetParam(kKeyRepeat, Byte(flow.m_cKeyRepeat));
    SizeCtrls(edits, 1);
    // Key tolerance runs from 0 to 15; the memo is limited to 200.
    edits[0].SetParam(kKeyEase, Byte(flow.m_cKeyTolerance), char{0}, char{15}, kKeyEaseSpin, char{1});
    SizeCtrls(texts, 1);
    texts[0].SetParam(kMemo, &flow.m_sMemo, 200, 0);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kTest);
}

void cCharaPage4::LoadRecord(const cEdChara& record) {
    cRecordPage::LoadRecord(record);
    // A loaded record without flows gets one default flow, and the inherit checks are bound again
    // to the new record's bits.
    if (work.m_vFlow.empty()) work.m_vFlow.emplace_back();
    BindInheritChecks(work.m_bbInherit);
    // false keeps the selected flow if its row still exists in the new record.
    if (hWnd) ShowFlows(false);
}

void cCharaPage4::AttachControls() {
    AddList(flows);
    AddList(conds);
    AddList(keyConds);
    AddList(commands);
    SetupInstanceCommands(flows, kFlowList);
    SetupInstanceCommands(conds, kCondList);
    SetupInstanceCommands(keyConds, kKeyCondList);
    SetupInstanceCommands(commands, kCommandList);
    AddCtrls(combos);
    // "変更" names the flow it replaces by the command's target ID: the ID
    // combo shows it until the flows are loaded, which show their own.
    if (ItemContext() && request_.operation == 1)
        combos[kComboId].ctrl.SelectData(static_cast<char>(request_.targetId));
    AddCtrls(checks);
    AddCtrls(edits);
    AddCtrls(texts);
    AddCtrls(buttons);
    cCtrlPicture::Param p;
    cCtrlPicture::SetParam(p, kPreview, 32, 32, -1, -1);
    AttachCtrl(preview, p);
}

void cCharaPage4::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cRecordPage::OnInitDialog(wParam, lParam);
    // cRecordPage's part marks the page initialised; the context's own
    // hiding follows.
    if (HWND test = GetDlgItem(hWnd, kTest)) ShowWindow(test, SW_HIDE);
    // In the item dialog the record's number, stepping, preview and inherit controls have no use,
    // so they are hidden and the title is set.
    if (ItemContext()) {
        SetWindowTextA(hWnd, platform::Utf8ToCp932("フローデータ").c_str());
        for (WORD id : {WORD{kNumber}, WORD{kPrev}, WORD{kNext}, WORD{kPreview}, WORD{kInherit}})
            if (HWND item = GetDlgItem(hWnd, id)) ShowWindow(item, SW_HIDE);
    } else {
        // As a sheet page the sheet's own buttons confirm or cancel, so the dialog's OK and Cancel
        // are hidden.
        for (WORD id : {kIdEdOk, kIdEdCancel})
            if (HWND item = GetDlgItem(hWnd, id)) ShowWindow(item, SW_HIDE);
    }
}

void cCharaPage4::AfterInit() {
    // Selects the first flow before the base initialisation finishes.
    ShowFlows(true);
    cRecordPage::AfterInit();
    // "変更" replaces the flow of the target ID: the ID is not edited here.
    if (ItemContext() && request_.operation == 1) EnableItem(kId, false);
}

void cCharaPage4::AfterStep() {
    // A new record always starts at its first flow.
    ShowFlows(true);
    cRecordPage::AfterStep();
}

void cCharaPage4::AfterInheritClick() {
    // Checking the box brought the inherited flows in.
    if (Inherited()) ShowFlows(true);
    cRecordPage::AfterInheritClick();
}

void cCharaPage4::OnSetActive() {
    // Coming back to the page keeps the selected flow when it is still valid.
    ShowFlows(false);
    cRecordPage::OnSetActive();
}

// The item dialog has no inheritance, so it is never inherited.
bool cCharaPage4::Inherited() const { return !ItemContext() && GroupChecked(0); }

void cCharaPage4::ShowFlows(bool reset) {
    if (!hWnd) return;
    const int row = flows.GetSelDataIndex();
    // A selection outside the flows, such as row 3 with 3 flows after a deletion, falls back to
    // row 0. Otherwise the selected flow is loaded again into `flow`.
    if (reset || row < 0 || row >= static_cast<int>(work.m_vFlow.size())) {
        if (flows.multi) flows.ResetSel(0, 1);
        else flows.SetSel(0, 1);
    } else {
        flows.LoadEditBuffer();
    }
    flows.Refill();
    flows.SyncSel();
    // The inner lists are reset after `flow` is reloaded, so they show the new flow from its first
    // row.
    ResetInnerLists();
    RefreshOtherControls(&flows);
}

void cCharaPage4::ResetInnerLists() {
    auto reset = [this](auto& list) {
        // AttachCtrl refreshes each list from the vectors of the flow just loaded.
        AttachCtrl(list);
        list.ResetSel(0, 0);
        list.SyncSel();
    };
    reset(conds);
    reset(keyConds);
    reset(commands);
}

void cCharaPage4::StoreFlow() { flows.StoreEditBuffer(); }

void cCharaPage4::OnTimingChanged(bool userChange) {
    if (!hWnd) return;
    const int timing = combos[kComboTiming].ctrl.GetValue();
    // The note follows the timing even while inherited. Only the enabling below is skipped.
    SetDlgItemTextA(hWnd, kNote, platform::Utf8ToCp932(TimingNote(timing)).c_str());
    if (Inherited()) return;
    // Only timing 0 uses a group, and only the timings TimingHasTarget lists can name a target.
    const bool grouped = timing == 0, targeted = TimingHasTarget(timing);
    EnableItem(kGroup, grouped);
    EnableItem(kTargetFlag, targeted);
    // A shown flow keeps what it has; a new timing drops what it cannot use.
    if (userChange) {
        if (!grouped) combos[kComboGroup].ctrl.SelectData(0);
        if (!targeted) checks[kCheckTarget].ctrl.SetCheck(BST_UNCHECKED);
    }
    // Run last so the slot combo follows the target check's new enabled and checked state.
    OnTargetToggled();
}

void cCharaPage4::OnTargetToggled() {
    if (!hWnd || Inherited()) return;
    const auto& box = checks[kCheckTarget].ctrl;
    // The slot is enabled only while the target check is both enabled and checked.
    EnableItem(kTargetSlot, IsWindowEnabled(box.hWnd) && box.GetCheck() == BST_CHECKED);
}

int* cCharaPage4::StageModifiedFlag() const {
    // The item dialog uses the flag its caller passed. The sheet uses its target's flag, and
    // without a sheet there is none.
    if (ItemContext()) return request_.context.stageModified;
    return Sheet() ? Sheet()->Target().stageModifiedFlag : nullptr;
}

CmdEditContext cCharaPage4::CommandContext(cEdCmd* command, int isNew) {
    // Starts from the caller's context, then fills in the command, its list and the kind of sheet.
    CmdEditContext ctx = request_.context;
    ctx.command = command;
    ctx.isNew = isNew;
    ctx.ownerList = &commands;
    ctx.stageModified = StageModifiedFlag();
    if (ItemContext()) {
        ctx.sheet = kCondSheetItem;
        ctx.itemFlowEdit = 1;
    } else {
        ctx.sheet = kCondSheetChara;
        ctx.itemFlowEdit = 0;
        ctx.editMode = Mode();
        ctx.layer = 1;
    }
    return ctx;
}

int cCharaPage4::EditCond(int isNew) {
    const int row = conds.GetSelDataIndex();
    // Returns 0, meaning nothing changed, when no condition row is selected.
    if (row < 0 || row >= static_cast<int>(flow.m_vCond.size())) return 0;
    CondEditContext ctx;
    ctx.condition = &flow.m_vCond[static_cast<std::size_t>(row)];
    ctx.isNew = isNew;
    ctx.allowDistance = 1;
    // The sheet kind, item-flow flag and object kind all follow ItemContext().
    ctx.sheet = ItemContext() ? kCondSheetItem : kCondSheetChara;
    ctx.itemFlowEdit = ItemContext() ? 1 : 0;
    ctx.objectKind = ItemContext() ? 2 : 1;
    ctx.ownerList = &conds;
    // A renamed stage variable marks the stage modified.
    ctx.stageModified = StageModifiedFlag();
    return conds.EditByRegisteredDialog(kIdCondChooser, &ctx, Group(), 0, 1, &conds);
}

int cCharaPage4::EditKeyCond(int isNew) {
    const int row = keyConds.GetSelDataIndex();
    if (row < 0 || row >= static_cast<int>(flow.m_vKeyCond.size())) return 0;
    KeyCondEditContext ctx;
    ctx.keyCond = &flow.m_vKeyCond[static_cast<std::size_t>(row)];
    ctx.isNew = isNew;
    // An existing key condition's dialog opens at its own place.
    return keyConds.EditByRegisteredDialog(kIdKeyCondDialog, &ctx, Group(), 0, isNew, isNew ? &keyConds : nullptr);
}

int cCharaPage4::EditCommand(int isNew) {
    const int row = commands.GetSelDataIndex();
    if (row < 0 || row >= static_cast<int>(flow.m_vCmd.size())) return 0;
    CmdEditContext ctx = CommandContext(&flow.m_vCmd[static_cast<std::size_t>(row)], isNew);
    // A new command's picker opens at the list's top-left corner, an
    // existing one's centred on it.
    return commands.EditByRegisteredDialog(kIdCommandPicker, &ctx, Group(), 0, isNew ? 0 : 1, &commands);
}

void cCharaPage4::OnRecordCommand(WPARAM wParam, LPARAM) {
    const WORD item = LOWORD(wParam), code = HIWORD(wParam);
    const bool clicked = code == BN_CLICKED;
    // Only records that the user changed the timing. The combo's own handler reads the flag
    // through OnTimingChanged.
    if (item == kTiming && code == CBN_SELCHANGE) {
        timingByUser_ = true;
        return;
    }
    if (clicked && item == kFlowInsert) {
        // Insert and delete on the flow list reload the shown flow, so the inner lists follow the
        // new selection.
        if (flows.InsertNew()) ShowFlows(false);
        return;
    }
    if (clicked && item == kFlowDelete) {
        if (flows.Delete(-1, 0)) ShowFlows(false);
        return;
    }
    // Each inner edit, insert or delete returns nonzero when something changed. The buffered flow
    // is then stored back into work.m_vFlow.
    int changed = 0;
    if ((item == kConds && code == LBN_DBLCLK) || (clicked && item == kCondEdit)) {
        changed = EditCond(0);
    } else if ((clicked && item == kCondInsert) || item == kCondInsertKey || item == kCondInsertMenu) {
        changed = conds.InsertThenEdit([this] { return EditCond(1); });
    } else if (clicked && item == kCondDelete) {
        changed = conds.Delete(-1, 0);
    } else if ((item == kKeys && code == LBN_DBLCLK) || (clicked && item == kKeyEdit)) {
        changed = EditKeyCond(0);
    } else if ((clicked && item == kKeyInsert) || item == kKeyInsertKey || item == kKeyInsertMenu) {
        changed = keyConds.InsertThenEdit([this] { return EditKeyCond(1); });
    } else if (clicked && item == kKeyDelete) {
        changed = keyConds.Delete(-1, 0);
    } else if ((item == kCmds && code == LBN_DBLCLK) || (clicked && item == kCmdEdit)) {
        changed = EditCommand(0);
    } else if ((clicked && item == kCmdInsert) || item == kCmdInsertKey || item == kCmdInsertMenu) {
        // Only with a current row: a command or the separator row.
        if (commands.GetSelIndex() != -1) changed = commands.InsertThenEdit([this] { return EditCommand(1); });
    } else if (clicked && item == kCmdDelete) {
        // Deletes only a data row, not the separator row.
        if (commands.GetSelDataIndex() != -1) changed = commands.Delete(-1, 0);
    } else if (clicked && item == kIdEdOk && ItemContext()) {
        // OK in the item dialog saves the controls and stores the buffered flow before copying
        // every flow back to the caller's vector.
        SaveControls();
        StoreFlow();
        *request_.flows = work.m_vFlow;
    }
    if (changed) StoreFlow();
}

void cCharaPage4::OnPageCommand(WPARAM wParam, LPARAM lParam) {
    // What a paste may change, taken before any list runs the command.
    listCommand_ = wParam;
    pasteRow_ = -1;
    for (cCtrlListBase* list : lists)
        if (list->hWnd && GetFocus() == list->hWnd) {
            pasteRow_ = list->GetSelIndex();
            sizeBefore_ = static_cast<std::size_t>(list->ElementCount());
        }
    cRecordPage::OnPageCommand(wParam, lParam);
    listCommand_ = 0;
}

void cCharaPage4::ValidatePasted(cCtrlListBase* list) {
    const WORD item = LOWORD(listCommand_);
    const bool paste = item == list->accelIds[kListPaste] || item == list->menuIds[kListPaste];
    if (!paste || pasteRow_ < 0) return;
    const auto size = static_cast<std::size_t>(list->ElementCount());
    // The rows a paste added start at the row that was selected. With 4 flows, row 1 selected and
    // 6 after the paste, rows 1 and 2 have their references checked.
    const std::size_t added = size > sizeBefore_ ? size - sizeBefore_ : 0;
    for (std::size_t r = static_cast<std::size_t>(pasteRow_); r < static_cast<std::size_t>(pasteRow_) + added; ++r) {
        if (list == &flows && r < work.m_vFlow.size()) work.m_vFlow[r].ValidateCmdRefs();
        if (list == &commands && r < flow.m_vCmd.size()) flow.m_vCmd[r].ValidateRefs();
    }
}

void cCharaPage4::OnListChanged(cCtrlListBase* list) {
    ValidatePasted(list);
    // A change to the flow list reloads the shown flow. A change to an inner list is stored back
    // into the flow.
    if (list == &flows) {
        ShowFlows(false);
        return;
    }
    StoreFlow();
}

LRESULT cCharaPage4::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // On close the page's copy buffers are saved into the shared statics; the next dialog's
    // WM_INITDIALOG loads them, so copies outlive the window.
    if (msg == WM_DESTROY) {
        FlowCopyBuffer() = flows.copyBuffer;
        FlowCondCopyBuffer() = conds.copyBuffer;
        KeyCondCopyBuffer() = keyConds.copyBuffer;
        FlowCommandCopyBuffer() = commands.copyBuffer;
    }
    if (msg == WM_INITDIALOG) {
        flows.copyBuffer = FlowCopyBuffer();
        conds.copyBuffer = FlowCondCopyBuffer();
        keyConds.copyBuffer = KeyCondCopyBuffer();
        commands.copyBuffer = FlowCommandCopyBuffer();
    }
    // A modal dialog hands keys to its lists: Ctrl+I of the inner lists,
    // whose insert the page runs, is passed on as their accelerators are.
    if (msg == WM_KEYDOWN && ItemContext() && !modeless && wParam == 'I' && HookCtrlHeld) {
        const HWND focus = GetFocus();
        const WORD insert = focus == conds.hWnd      ? static_cast<WORD>(kCondInsertKey)
                            : focus == keyConds.hWnd ? static_cast<WORD>(kKeyInsertKey)
                            : focus == commands.hWnd ? static_cast<WORD>(kCmdInsertKey)
                                                     : WORD{0};
        if (insert) SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(insert, 1), 0);
    }
    LRESULT result = cRecordPage::MsgProc(hwnd, msg, wParam, lParam);
    // Closing the item dialog ends it with 0, so the caller copies nothing back.
    if (msg == WM_CLOSE && ItemContext()) {
        End(0);
        result = 1;
    }
    // Any handled message repaints the preview once the page is ready.
    if (result && ready) OnPaint();
    return result;
}

void cCharaPage4::OnPaint() {
    // The item dialog has no character to draw, and an invalid image is not drawn.
    if (!ready || ItemContext() || !preview.hWnd || !preview.image.Valid()) return;
    // The image is cleared first, so the previous graphic does not show through.
    preview.image.Fill(0);
    PaintCharaGraphic(preview.image, 0, 0, work, false);
    preview.Show();
}

void InstallItemFlowPage() {
    InstallFlowPageOpener([](const FlowPageRequest& request) -> int {
        // A failed allocation quits through MemoryErrorQuit; the opener returns 0.
        auto* page = new (std::nothrow) cCharaPage4(request);
        if (!page) {
            MemoryErrorQuit();
            return 0;
        }
        const INT_PTR result = page->DoModal(0);
        delete page;
        // Only OK reports 1. The page wrote the flows back before closing.
        return result == IDOK ? 1 : 0;
    });
}
