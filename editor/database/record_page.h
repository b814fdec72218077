// The pages of the record data sheets. Every page keeps its own working
// record that its controls are bound to; leaving a page hands the record to
// the sheet's other pages (PSN_KILLACTIVE), entering one loads its controls
// again (PSN_SETACTIVE). The first page commits on PSN_APPLY by edit mode and
// runs the sheet's after-edit work when its window goes.
//
// Inheritance groups: a "継承→" check box bound to one flag of the record's
// m_bbInherit disables the group's controls while it is checked; checking it
// copies the group from the entry inherited from at once. Groups marked Op
// are enabled only for computer characters (the operation rule).
//
// Reactions: a control kind, an item id and a handler that runs when that
// control reports a change; RunReactions runs every one that is not a
// button, so the derived enable states follow the values shown.
//
// A page class derives from cRecordPage<Record>, registers its live
// instance with DialogClass<Page>::Attach in its constructor, binds its
// controls to `work` there, attaches them in AttachControls and adds its
// groups and reactions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/database/record_sheet.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/listctrl/list_owner.h"
#include "platform/win/property_sheet.h"

struct InheritGroup {
    WORD check = 0;             // the "継承→" box
    int flag = 0;               // its byte of m_bbInherit
    std::vector<WORD> controls;  // disabled while the box is checked
    bool op = false;            // enabled only for computer characters
};

struct PageReaction {
    int kind = 0;  // cCtrl::Kind of the control
    WORD id = 0;
    std::function<void()> handler;
};

class cRecordPageBase : public cListDialog {
public:
    enum : WORD { kFrame = 1006, kPrev = 1021, kNext = 1022, kNumber = 1023 };

    // A page (window kind 2) of the sheet; index is its place in the sheet.
    cRecordPageBase(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheetBase* sheet, int index);
    ~cRecordPageBase() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    int Mode() const { return recordSheet ? recordSheet->Mode() : 0; }
    int PageIndex() const { return pageIndex; }
    int Initialised() const { return ready; }
    bool Stepping() const { return Mode() == 1 || Mode() == 2; }

    // PSN_SETACTIVE: the controls again from the working record, the groups
    // and derived states, the entry number.
    virtual void OnSetActive();
    // Group i's controls follow its check box.
    virtual void EnableInheritGroup(int i);
    void EnableInheritGroups();
    // Every reaction but the buttons', in table order.
    void RunReactions();
    // Controls into the working record, the inheritance applied, controls
    // loaded again.
    void ReapplyInherit();
    // Pages after the first: the check boxes are enabled only while the
    // record inherits from a palette; then the reactions.
    virtual void RefreshInheritChecks();
    // The operation rule over the page's Op groups.
    virtual void UpdateOperationGroups();
    // "←" (-1) / "→" (+1): the working record into the palette copy, the
    // next entry loaded and shown; then AfterStep.
    void StepRecord(int step);
    // The entry number into label 1023 (modes 1 and 2).
    void ShowEntryNumber();
    // Every control from the working record, the lists refilled.
    void LoadPage();

    cRecordSheetBase* recordSheet = nullptr;
    int pageIndex = 0;
    std::vector<InheritGroup> groups;
    CtrlVector<cCtrlCheck<unsigned char>> inheritChecks;  // one per group, in group order
    std::vector<PageReaction> reactions;

protected:
    // Record-typed work.
    virtual bool InheritsFromPalette() const = 0;
    // The character's 操作 the operation rule reads (1: no rule).
    virtual int Operation() const { return 1; }
    virtual void ApplyInheritToWork() = 0;
    virtual bool StepWork(int step) = 0;
    virtual void HandOver() = 0;
    virtual void CommitWork() = 0;
    // Binds the check boxes to the working record's flags again.
    void BindInheritChecks(std::vector<std::uint8_t>& flags);

    // The page's bound controls, attached and registered (OnInitDialog).
    virtual void AttachControls() {}
    // The page's own buttons and list commands, after the check boxes and
    // before the reactions (initialised pages only).
    virtual void OnRecordCommand(WPARAM, LPARAM) {}
    // What the page does once OnInitDialog loaded its controls and groups
    // (default: RefreshInheritChecks).
    virtual void AfterInit();
    // The derived state after a step (default: RefreshInheritChecks).
    virtual void AfterStep();
    // After a check-box click, once the group followed its box.
    virtual void AfterInheritClick();
    // The first page: its window goes (condition copy buffer, after-edit).
    virtual void OnPageDestroy();
    // Adds a reaction.
    void React(int kind, WORD id, std::function<void()> handler);
    // Adds a group and its check box bound to nothing yet.
    void AddGroup(WORD check, int flag, std::vector<WORD> controls, bool op = false);
    // The ids of the arrows and the label are shown only in modes 1 and 2.
    void ShowStepControls();
    // Enables or disables one control of the page's window.
    void EnableItem(WORD id, bool enable);
    bool GroupChecked(int i) const;
    int FindGroupByCheck(WORD check) const;

private:
    bool DispatchReaction(WPARAM wParam);
};

template <class Record>
class cRecordPage : public cRecordPageBase {
public:
    cRecordPage(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<Record>* sheet, int index)
        : cRecordPageBase(dialogId, parent, group, sheet, index), sheet_(sheet) {
        if (sheet && sheet->Shown()) work = *sheet->Shown();
        NormaliseFlags();
    }

    cRecordSheet<Record>* Sheet() const { return sheet_; }

    // The record becomes the working record; the bound controls follow.
    virtual void LoadRecord(const Record& record) {
        work = record;
        NormaliseFlags();
        OnRecordLoaded();
    }

    Record work;

protected:
    // Rebuild what depends on the record (item lists of combos).
    virtual void OnRecordLoaded() {}

    bool InheritsFromPalette() const override { return work.m_cInheritPalette != 0; }
    int Operation() const override {
        if constexpr (requires { work.m_cControl; })
            return work.m_cControl;
        else
            return 1;
    }
    void ApplyInheritToWork() override { work.ApplyInherit(); }
    bool StepWork(int step) override {
        if (!sheet_ || !sheet_->Step(work, step)) return false;
        LoadRecord(*sheet_->Shown());
        return true;
    }
    void HandOver() override {
        if (sheet_) sheet_->SyncPages(work, pageIndex);
    }
    void CommitWork() override {
        if (sheet_) sheet_->Commit(work);
    }

private:
    void NormaliseFlags() {
        if (work.m_bbInherit.size() < static_cast<std::size_t>(Record::kInheritGroups))
            work.m_bbInherit.resize(static_cast<std::size_t>(Record::kInheritGroups), 0);
        BindInheritChecks(work.m_bbInherit);
    }

    cRecordSheet<Record>* sheet_;
};

template <class Record>
void cRecordSheet<Record>::SyncPages(Record& record, int fromPage) {
    for (int i = 0; i < PageCount(); ++i)
        if (i != fromPage)
            if (auto* page = dynamic_cast<cRecordPage<Record>*>(Page(i))) page->LoadRecord(record);
}
