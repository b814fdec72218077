/*
 * Implements the shared behaviour of record sheet pages. The constructor adds the step-button
 * reactions, OnInitDialog attaches the controls and loads the working record, and MsgProc turns
 * property sheet notifications into saving, handing over and committing. Commands go first to the
 * inheritance check boxes, then to OnRecordCommand, then to the reactions. The ready flag is set
 * only at the end of OnInitDialog; until then it keeps commands and PSN_SETACTIVE from touching
 * controls that have not been loaded.
 */
#include "editor/database/record_page.h"

#include "editor/dialogs/change_binding.h"

cRecordPageBase::cRecordPageBase(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheetBase* sheet,
                                 int index)
    : cListDialog(dialogId, parent, 2, group), recordSheet(sheet), pageIndex(index) {
    storeOnChange = 1;
    // The step buttons are kButton reactions, so DispatchReaction reaches them but RunReactions
    // skips them.
    React(cCtrl::kButton, kPrev, [this] { StepRecord(-1); });
    React(cCtrl::kButton, kNext, [this] { StepRecord(+1); });
}

cRecordPageBase::~cRecordPageBase() {
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
}

void cRecordPageBase::React(int kind, WORD id, std::function<void()> handler) {
    reactions.push_back(PageReaction{kind, id, std::move(handler)});
}

void cRecordPageBase::AddGroup(WORD check, int flag, std::vector<WORD> controls, bool op) {
    groups.push_back(InheritGroup{check, flag, std::move(controls), op});
}

void cRecordPageBase::BindInheritChecks(std::vector<std::uint8_t>& flags) {
    // The vector is resized only when the group count changed, so check controls already attached
    // are kept. A flag index past the end of flags binds the box to null, which GroupChecked reads
    // as unchecked while the box has no window.
    if (inheritChecks.size() != groups.size()) SizeCtrls(inheritChecks, groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto flag = static_cast<std::size_t>(groups[i].flag);
        inheritChecks[i].SetParam(groups[i].check, flag < flags.size() ? &flags[flag] : nullptr);
    }
    // Before the window exists the boxes are only bound, and OnInitDialog adds them later.
    if (hWnd) AttachCtrls(inheritChecks);
}

void cRecordPageBase::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    ready = 0;
    cListDialog::OnInitDialog(wParam, lParam);
    // The order matters here. Controls are attached before LoadPage fills them, and groups are
    // enabled from the loaded check states before AfterInit runs the reactions.
    if (HWND frame = GetDlgItem(hWnd, kFrame)) ShowWindow(frame, SW_HIDE);
    AddCtrls(inheritChecks);
    AttachControls();
    ShowStepControls();
    LoadPage();
    EnableInheritGroups();
    AfterInit();
    ready = 1;
}

void cRecordPageBase::ShowStepControls() {
    const int show = Stepping() ? SW_SHOW : SW_HIDE;
    for (WORD id : {kPrev, kNext, kNumber})
        if (HWND item = GetDlgItem(hWnd, id)) ShowWindow(item, show);
    if (Stepping()) ShowEntryNumber();
}

void cRecordPageBase::ShowEntryNumber() {
    if (!hWnd || !Stepping()) return;
    SetRecordNumberText(GetDlgItem(hWnd, kNumber), recordSheet ? recordSheet->Entry() : 0);
}

void cRecordPageBase::EnableItem(WORD id, bool enable) {
    if (!hWnd) return;
    if (HWND item = GetDlgItem(hWnd, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

// Reads the live check box once it has a window, and otherwise the bound flag byte, so the answer
// holds both before and after the page is created.
bool cRecordPageBase::GroupChecked(int i) const {
    if (i < 0 || i >= static_cast<int>(groups.size())) return false;
    const auto& c = inheritChecks[static_cast<std::size_t>(i)].ctrl;
    if (c.hWnd) return c.GetCheck() == BST_CHECKED;
    const unsigned char* flag = inheritChecks[static_cast<std::size_t>(i)].param.flag;
    return flag && *flag;
}

int cRecordPageBase::FindGroupByCheck(WORD check) const {
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].check == check) return static_cast<int>(i);
    return -1;
}

void cRecordPageBase::EnableInheritGroup(int i) {
    if (i < 0 || i >= static_cast<int>(groups.size())) return;
    // A checked box means the values come from the inherited entry, so the group's controls are
    // disabled.
    const bool free = !GroupChecked(i);
    for (WORD id : groups[static_cast<std::size_t>(i)].controls) EnableItem(id, free);
}

void cRecordPageBase::EnableInheritGroups() {
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) EnableInheritGroup(i);
}

void cRecordPageBase::RunReactions() {
    for (const PageReaction& r : reactions)
        if (r.kind != cCtrl::kButton && r.handler) r.handler();
}

// Only the first reaction that matches runs, and true stops nothing else in OnOwnerCommand.
bool cRecordPageBase::DispatchReaction(WPARAM wParam) {
    for (const PageReaction& r : reactions)
        if (MatchesChange(r.kind, r.id, wParam)) {
            if (r.handler) r.handler();
            return true;
        }
    return false;
}

void cRecordPageBase::ReapplyInherit() {
    SaveControls();
    ApplyInheritToWork();
    LoadPage();
}

void cRecordPageBase::LoadPage() {
    // refreshing is raised only while LoadControls writes the controls. The lists are refilled
    // after it so that their contents and selection follow the new record.
    refreshing = 1;
    LoadControls();
    refreshing = 0;
    for (cCtrlListBase* list : lists) {
        list->Refill();
        list->SyncSel();
    }
}

void cRecordPageBase::RefreshInheritChecks() {
    const bool on = InheritsFromPalette();
    for (const InheritGroup& g : groups) EnableItem(g.check, on);
    RunReactions();
}

void cRecordPageBase::UpdateOperationGroups() {
    // Operation() defaults to 1, so pages without the rule leave their Op groups enabled. A value
    // of 0 disables the Op groups whose box is unchecked, while checked groups stay disabled
    // through EnableInheritGroup.
    const bool computer = Operation() != 0;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        const InheritGroup& g = groups[static_cast<std::size_t>(i)];
        if (!g.op || GroupChecked(i)) continue;
        for (WORD id : g.controls) EnableItem(id, computer);
    }
}

void cRecordPageBase::AfterInit() { RefreshInheritChecks(); }

void cRecordPageBase::AfterStep() { RefreshInheritChecks(); }

void cRecordPageBase::AfterInheritClick() {
    UpdateOperationGroups();
    RefreshInheritChecks();
}

void cRecordPageBase::StepRecord(int step) {
    // Controls are saved first so that StepWork passes the latest edits to the sheet. When the
    // step fails or there is no window, nothing is reloaded.
    if (hWnd) SaveControls();
    if (!StepWork(step)) return;
    if (!hWnd) return;
    LoadPage();
    EnableInheritGroups();
    AfterStep();
    ShowEntryNumber();
    OnPaint();
}

void cRecordPageBase::OnSetActive() {
    LoadPage();
    EnableInheritGroups();
    UpdateOperationGroups();
    RefreshInheritChecks();
    ShowEntryNumber();
}

void cRecordPageBase::OnOwnerCommand(WPARAM wParam, LPARAM lParam) {
    // Commands are dropped until OnInitDialog has finished and while loading is set.
    if (!ready || loading) return;
    const WORD item = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        const int g = FindGroupByCheck(item);
        if (g >= 0) {
            // Checking a box copies the inherited group into the working record at once and
            // reloads the controls. Unchecking only stores the box state into its flag, and the
            // group's values stay as they were.
            if (GroupChecked(g))
                ReapplyInherit();
            else
                inheritChecks[static_cast<std::size_t>(g)].ctrl.CtrlToData();
            EnableInheritGroup(g);
            AfterInheritClick();
            return;
        }
    }
    OnRecordCommand(wParam, lParam);
    DispatchReaction(wParam);
}

void cRecordPageBase::OnPageDestroy() {
    // Only the first page runs the after-edit work, so it happens once per sheet.
    if (pageIndex == 0 && recordSheet) recordSheet->RunAfterEdit();
}

LRESULT cRecordPageBase::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = cListDialog::MsgProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NOTIFY && lParam) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == PSN_SETACTIVE) {
            if (ready) OnSetActive();
        } else if (hdr->code == PSN_KILLACTIVE) {
            if (ready) SaveControls();
            // HandOver runs even on a page that is not ready, so the other pages still receive
            // this page's working record.
            HandOver();
        } else if (hdr->code == PSN_APPLY && pageIndex == 0 && recordSheet) {
            // The first page answers PSN_APPLY for the whole sheet. It saves the current page's
            // controls when that page is initialised, then commits its own working record. It sets
            // PSNRET_NOERROR and returns TRUE, which is how a dialog procedure answers a
            // notification.
            recordSheet->RememberPage();
            if (cRecordPageBase* current = recordSheet->Page(recordSheet->GetCurPage()))
                if (current->hWnd && current->ready) current->SaveControls();
            CommitWork();
            if (IsWindow(hwnd)) SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        } else if (hdr->code == PSN_RESET && pageIndex == 0 && recordSheet) {
            recordSheet->RememberPage();
        }
    } else if (msg == WM_DESTROY) {
        OnPageDestroy();
    }
    return result;
}
