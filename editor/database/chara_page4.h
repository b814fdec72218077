// The flow page (dialog 201): the flows of a character. Its flow list edits
// the working record's flows; the current flow's timing, ID, group, note,
// conditions, key conditions and commands are edited beside it, and every
// change is stored into the flow list at once.
//
// Two contexts: the fourth page "4" of the character data sheet, stepping
// with the sheet and switching inheritance group 36 (行動); or, for the item
// command "フローの変更", a modal dialog "フローデータ" over the flows it is
// handed, with its own OK (which writes them back) and ｷｬﾝｾﾙ.
#pragma once

#include <string>
#include <vector>

#include "editor/database/record_page.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/flow/command_edit_context.h"
#include "editor/flow/flow_page_seam.h"
#include "editor/listctrl/ctrl_list.h"
#include "engine/window/ctrl_picture.h"

class cCharaPage4 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 201;
    static constexpr int kIndex = 3;
    enum : WORD {
        kInherit = 1024, kFlows = 1082, kFlowInsert = 1066, kFlowDelete = 1067, kId = 1096, kMemo = 1468,
        kTestOnly = 1416, kTiming = 1089, kGroup = 1097, kTargetFlag = 1418, kTargetSlot = 1098, kNote = 1417,
        kConds = 1086, kCondInsert = 1083, kCondEdit = 1084, kCondDelete = 1085, kCondLogic = 1087, kCondOnce = 1088,
        kKeys = 1094, kKeyInsert = 1091, kKeyEdit = 1092, kKeyDelete = 1093, kKeyEase = 1081, kKeyEaseSpin = 1090,
        kKeyRepeat = 1433, kCmds = 1095, kCmdInsert = 1068, kCmdEdit = 1070, kCmdDelete = 1069, kPreview = 1060,
        kTest = 1046,
    };
    // The page's own insert commands of the inner lists' accelerators (Ctrl+I)
    // and popup menus ("新規挿入").
    enum : WORD {
        kCondInsertKey = 40034, kCondInsertMenu = 40106, kKeyInsertKey = 40036, kKeyInsertMenu = 40111,
        kCmdInsertKey = 40101, kCmdInsertMenu = 40119,
    };

    // The fourth page of the character sheet.
    cCharaPage4(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    // The modal "フローデータ" over the request's flows.
    explicit cCharaPage4(const FlowPageRequest& request);
    ~cCharaPage4() override;

    bool ItemContext() const { return request_.flows != nullptr; }
    // The record becomes the working record; one without flows gets a
    // default flow there (never in the record it came from).
    void LoadRecord(const cEdChara& record) override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnSetActive() override;
    void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    void OnListChanged(cCtrlListBase* list) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // The current flow, which the flow controls are bound to.
    cEdFlow flow;
    cCtrlList<cEdFlow> flows;
    cCtrlList<cCond> conds;
    cCtrlList<cEdKeyCond> keyConds;
    cCtrlList<cEdCmd> commands;
    CtrlVector<cCtrlCombo<char>> combos;  // ID, group, timing, target slot, judgement
    CtrlVector<cCtrlCheck<char>> checks;  // test-play only, target, once true, hold repeat
    CtrlVector<cCtrlEditVal<char>> edits;  // input ease
    CtrlVector<cCtrlText> texts;           // note
    CtrlVector<cCtrlButton> buttons;
    cCtrlPicture preview;

protected:
    void AttachControls() override;
    void OnRecordCommand(WPARAM wParam, LPARAM lParam) override;
    void AfterInit() override;
    void AfterStep() override;
    void AfterInheritClick() override;

private:
    void Build();
    void Bind();
    // The flow at the flow list's row into the current flow (row 0 with
    // reset, or when the row is gone), the inner lists over it.
    void ShowFlows(bool reset);
    // The inner lists shown again over the current flow from row 0.
    void ResetInnerLists();
    // The current flow into its row of the flow list, the rows redrawn.
    void StoreFlow();
    // Reaction 2: the note, and the group and target box enabled by the
    // timing shown; userChange also resets the values that timing cannot
    // use (group "-", target box clear).
    void OnTimingChanged(bool userChange);
    // Reaction 3: the target slot only with the target box checked.
    void OnTargetToggled();
    bool Inherited() const;

    // Editing and inserting rows of the inner lists through their dialogs.
    int EditCond(int isNew);
    int EditKeyCond(int isNew);
    int EditCommand(int isNew);
    CmdEditContext CommandContext(cEdCmd* command, int isNew);
    // What a stage-variable rename marks: the sheet's flag, or in the item
    // context the one of the command whose flows are edited.
    int* StageModifiedFlag() const;
    // Pasted rows of the list the command went to, validated.
    void ValidatePasted(cCtrlListBase* list);

    FlowPageRequest request_;
    // Set by a user's choice of timing until its reaction ran.
    bool timingByUser_ = false;
    std::string noteText_;
    // The list command being run: its id, and the row and size of the list
    // it may paste into, taken before it runs.
    WPARAM listCommand_ = 0;
    int pasteRow_ = -1;
    std::size_t sizeBefore_ = 0;
};

void RegisterCharaPage4Template();

// The editor-wide copy buffers of the flow page's four lists.
std::vector<cEdFlow>& FlowCopyBuffer();
std::vector<cCond>& FlowCondCopyBuffer();
std::vector<cEdKeyCond>& KeyCondCopyBuffer();
std::vector<cEdCmd>& FlowCommandCopyBuffer();

// Makes the flow page the one the "フローの変更" dialog opens.
void InstallItemFlowPage();
