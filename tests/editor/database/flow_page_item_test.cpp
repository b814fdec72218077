// The flow page in the item context: the modal "フローデータ" that the item
// command "フローの変更" opens over the flows it carries.
#include <algorithm>

#include "editor/flow/command_openers.h"
#include "editor/flow/cond_dialog.h"
#include "platform/win/window_backend.h"
#include "editor/flow/flow_change_dialog.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "editor/model/flow_model.h"
#include "flow_page_fixture.h"

namespace {

using namespace fpt;

// What the page shows for each operation of the command.
TEST_F(FlowPageTest, ItemContextShowsItsOwnButtons) {
    for (int operation : {0, 1, 2}) {
        SCOPED_TRACE(operation);
        std::vector<cEdFlow> flows = {Flow(2, 4, 0)};
        EXPECT_EQ(RunItemPage(flows, operation,
                              [operation](HWND h) {
                                  EXPECT_EQ(Caption(h), Sjis("フローデータ"));
                                  for (WORD id : {WORD{cRecordPageBase::kNumber}, WORD{cRecordPageBase::kPrev},
                                                  WORD{cRecordPageBase::kNext}, WORD{P::kPreview}, WORD{P::kInherit},
                                                  WORD{P::kTest}})
                                      EXPECT_FALSE(Shown(h, id)) << id;
                                  EXPECT_TRUE(Shown(h, kIdEdOk));
                                  EXPECT_TRUE(Shown(h, kIdEdCancel));
                                  // "変更" keeps the ID; the flow shows its own.
                                  EXPECT_EQ(Enabled(h, P::kId), operation != 1);
                                  EXPECT_EQ(Sel(h, P::kId), 4);
                                  EXPECT_TRUE(Enabled(h, P::kFlows));
                                  EXPECT_EQ(Rows(GetDlgItem(h, P::kFlows))[0], "1 " + Sjis("×2 D -"));
                                  SendMessage(h, WM_CLOSE, 0, 0);
                              }),
                  0);
    }
}

// For "変更" the ID combo first shows the command's target ID; loading the
// flows then shows each flow's own, so the flows keep their IDs. The other
// operations show only the flow's own.
TEST_F(FlowPageTest, ChangeShowsTheTargetIdBeforeTheFlowsAreLoaded) {
    // The selections the ID combo of the page goes through.
    struct Recorder : platform::WindowBackend {
        std::vector<int> selections;
        void ControlChanged(HWND h) override {
            if (GetDlgCtrlID(h) == P::kId && (selections.empty() || selections.back() != h->control.curSel))
                selections.push_back(h->control.curSel);
        }
    };
    for (int operation : {0, 1}) {
        SCOPED_TRACE(operation);
        Recorder recorder;
        platform::SetWindowBackend(&recorder);
        std::vector<cEdFlow> flows = {Flow(0, 4, 0)};
        int shown = -1;
        RunItemPage(
            flows, operation,
            [&](HWND h) {
                shown = Sel(h, P::kId);
                Click(h, kIdEdOk);
            },
            7);
        platform::SetWindowBackend(nullptr);
        EXPECT_EQ(shown, 4);
        ASSERT_FALSE(recorder.selections.empty());
        EXPECT_EQ(recorder.selections.back(), 4);
        const bool targetShown =
            std::find(recorder.selections.begin(), recorder.selections.end(), 7) != recorder.selections.end();
        EXPECT_EQ(targetShown, operation == 1);
        ASSERT_EQ(flows.size(), 1u);
        EXPECT_EQ(flows[0].m_cFlowId, 4);
    }
}

// Cancel and the close box write nothing; OK writes every edit, inner
// lists included.
TEST_F(FlowPageTest, ItemContextWritesOnlyOnOk) {
    std::vector<cEdFlow> flows = {Flow(0, 1, 0), Flow(1, 2, 0)};
    const std::vector<cEdFlow> before = flows;
    auto edit = [](HWND h) {
        platform::UserClickRow(GetDlgItem(h, P::kFlows), 1);
        Type(h, P::kMemo, "item");
        Pick(h, P::kTiming, 9);
        Click(h, P::kFlowInsert);
    };
    EXPECT_EQ(RunItemPage(flows, 0,
                          [&](HWND h) {
                              edit(h);
                              Click(h, kIdEdCancel);
                          }),
              0);
    EXPECT_TRUE(flows == before);
    EXPECT_EQ(RunItemPage(flows, 0,
                          [&](HWND h) {
                              edit(h);
                              SendMessage(h, WM_CLOSE, 0, 0);
                          }),
              0);
    EXPECT_TRUE(flows == before);

    // A wait inserted through the picker, then OK.
    EXPECT_EQ(RunItemPage(flows, 0,
                          [&](HWND h) {
                              edit(h);
                              platform::UserClickRow(GetDlgItem(h, P::kFlows), 0);
                              platform::UserClickRow(GetDlgItem(h, P::kCmds), 0);
                              platform::AddDialogScript([](HWND picker) { Click(picker, 1267); });
                              platform::AddDialogScript([](HWND wait) {
                                  Type(wait, 1113, "7");
                                  Click(wait, kIdEdOk);
                              });
                              Click(h, P::kCmdInsert);
                              Click(h, kIdEdOk);
                          }),
              1);
    ASSERT_EQ(flows.size(), 3u);
    EXPECT_EQ(flows[0].m_vCmd.size(), 1u);
    EXPECT_EQ(flows[0].m_vCmd[0].m_nTime, 7);
    EXPECT_EQ(flows[0].m_vCmd[0].m_cItemCmd, 0);
    EXPECT_EQ(flows[2].m_sMemo, "item");
    EXPECT_EQ(flows[2].m_cTrigger, 9);
    EXPECT_EQ(flows[2].m_cFlowId, 2);
}

// The command dialogs opened from the page learn that an item's flow is
// edited, over the page's command list.
TEST_F(FlowPageTest, ItemContextTellsTheCommandDialogs) {
    static CmdEditContext seen;
    // The list the dialog opens over, read while the page lives.
    static WORD ownerId = 0;
    std::vector<CommandOpener> saved = CommandOpeners();
    for (CommandOpener& o : CommandOpeners())
        if (o.dialogId == kIdCmdWaitDialog)
            o.make = [](WORD id, cDialog* parent, const CmdEditContext& c, cWindowGroup* g) {
                seen = c;
                ownerId = c.ownerList ? static_cast<WORD>(c.ownerList->id) : WORD{0};
                return MakeCommandDialog<cCmdWaitDialog>(id, parent, c, g);
            };
    std::vector<cEdFlow> flows = {Flow(1, 0, 0)};
    flows[0].m_vCmd[0].m_cCmdKind = 1;
    FlowPageRequest request;
    request.flows = &flows;
    request.context.editMode = 2;
    request.parent = &owner_;
    request.group = &group_;
    platform::AddDialogScript([](HWND h) {
        platform::UserClickRow(GetDlgItem(h, P::kCmds), 0);
        Click(h, P::kCmdEdit);
        Click(h, kIdEdCancel);
    });
    platform::AddDialogScript([](HWND h) { Click(h, kIdEdCancel); });
    EXPECT_EQ(OpenFlowPage(request), 0);
    CommandOpeners() = saved;
    EXPECT_EQ(seen.sheet, kCondSheetItem);
    EXPECT_EQ(seen.itemFlowEdit, 1);
    EXPECT_EQ(seen.editMode, 2);
    EXPECT_EQ(ownerId, P::kCmds);
}

// A stage variable renamed in a dialog opened from the page marks the stage:
// the condition and command dialogs get the flag of the command whose flows
// are edited (item context) or of the character sheet.
TEST_F(FlowPageTest, ConditionAndCommandDialogsGetTheStageFlag) {
    static std::vector<int*> condFlags, cmdFlags;
    condFlags.clear();
    cmdFlags.clear();
    const ListDialogMaker chooser = *FindListDialog(kIdCondChooser);
    RegisterListDialog(kIdCondChooser, [chooser](const ListDialogRequest& r) {
        condFlags.push_back(static_cast<CondEditContext*>(r.context)->stageModified);
        return chooser(r);
    });
    std::vector<CommandOpener> saved = CommandOpeners();
    for (CommandOpener& o : CommandOpeners())
        if (o.dialogId == kIdCmdWaitDialog)
            o.make = [](WORD id, cDialog* parent, const CmdEditContext& c, cWindowGroup* g) {
                cmdFlags.push_back(c.stageModified);
                return MakeCommandDialog<cCmdWaitDialog>(id, parent, c, g);
            };
    auto editBoth = [](HWND h) {
        platform::UserClickRow(GetDlgItem(h, P::kConds), 0);
        platform::AddDialogScript([](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); });
        Click(h, P::kCondEdit);
        platform::UserClickRow(GetDlgItem(h, P::kCmds), 0);
        platform::AddDialogScript([](HWND d) { Click(d, kIdEdCancel); });
        Click(h, P::kCmdEdit);
    };
    cEdFlow flow = Flow(1, 0, 0);
    flow.m_vCmd[0].m_cCmdKind = 1;
    flow.m_vCond.resize(1);
    flow.m_vCond[0].m_cKind = 2;

    int commandFlag = 0;
    std::vector<cEdFlow> flows = {flow};
    FlowPageRequest request;
    request.flows = &flows;
    request.context.stageModified = &commandFlag;
    request.parent = &owner_;
    request.group = &group_;
    platform::AddDialogScript([&](HWND h) {
        editBoth(h);
        Click(h, kIdEdCancel);
    });
    EXPECT_EQ(OpenFlowPage(request), 0);
    EXPECT_EQ(condFlags, (std::vector<int*>{&commandFlag}));
    EXPECT_EQ(cmdFlags, (std::vector<int*>{&commandFlag}));

    int sheetFlag = 0;
    palette[1].m_vFlow = {flow};
    OpenEntry(1, 1, &sheetFlag);
    editBoth(Wnd());
    CloseSheet(false);
    EXPECT_EQ(condFlags, (std::vector<int*>{&commandFlag, &sheetFlag}));
    EXPECT_EQ(cmdFlags, (std::vector<int*>{&commandFlag, &sheetFlag}));
    CommandOpeners() = saved;
    RegisterListDialog(kIdCondChooser, chooser);
}

// Ctrl+I in a modal page reaches every list through the keyboard hook.
TEST_F(FlowPageTest, ItemContextCtrlIInsertsInEveryList) {
    std::vector<cEdFlow> flows = {Flow(0, 0, 0)};
    std::vector<std::string> captions;
    std::size_t flowsShown = 0;
    EXPECT_EQ(RunItemPage(flows, 0,
                          [&](HWND h) {
                              for (int k = 0; k < 3; ++k)
                                  platform::AddDialogScript([&captions](HWND d) {
                                      captions.push_back(Caption(d));
                                      SendMessage(d, WM_CLOSE, 0, 0);
                                  });
                              platform::UserFocus(GetDlgItem(h, P::kFlows));
                              platform::UserClickRow(GetDlgItem(h, P::kFlows), 0);
                              Press('I', true, PumpModal);
                              flowsShown = Rows(GetDlgItem(h, P::kFlows)).size();
                              for (WORD list : {P::kConds, P::kKeys, P::kCmds}) {
                                  platform::UserFocus(GetDlgItem(h, list));
                                  platform::UserClickRow(GetDlgItem(h, list), 0);
                                  Press('I', true, PumpModal);
                              }
                              Click(h, kIdEdOk);
                          }),
              1);
    EXPECT_EQ(flowsShown, 3u);
    EXPECT_EQ(captions, (std::vector<std::string>{Sjis("条件"), Sjis("キー条件"), Sjis("コマンド")}));
    EXPECT_EQ(flows.size(), 2u);
}

// The whole road: "フローの変更" opens the page over a copy of its flows;
// the page's OK followed by ｷｬﾝｾﾙ of the command leaves the command byte
// for byte as it was, the dialog's OK writes flows, operation and target.
TEST_F(FlowPageTest, FlowChangeCommandRunsThePage) {
    cCtrlButton list;
    list.hWnd = owner_.hWnd;
    cEdCmd cmd;
    cmd.m_cItemCmd = 1;
    cmd.m_cCmdKind = 1;
    cmd.m_vnParam = {0, 0};
    const auto before = RecordBytes(cmd);
    CmdEditContext ctx;
    ctx.command = &cmd;
    ctx.ownerList = &list;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        platform::AddDialogScript([ok](HWND h) {
            Pick(h, cCmdChangeFlowDialog::kOperation, 1);
            Pick(h, cCmdChangeFlowDialog::kTarget, 2);
            Click(h, cCmdChangeFlowDialog::kEditFlows);
            Click(h, ok ? kIdEdOk : kIdEdCancel);
        });
        platform::AddDialogScript([](HWND h) {
            // One default flow for a command without flows; "変更" keeps the
            // ID combo off.
            EXPECT_EQ(Rows(GetDlgItem(h, P::kFlows)).size(), 2u);
            EXPECT_FALSE(Enabled(h, P::kId));
            Type(h, P::kMemo, "added");
            Click(h, kIdEdOk);
        });
        EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdChangeFlowDialog, nullptr, ctx, &group_), ok ? 1 : 0);
        if (!ok) {
            EXPECT_EQ(RecordBytes(cmd), before);
            EXPECT_TRUE(cmd.m_vFlow.empty());
            EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{0, 0}));
        }
    }
    ASSERT_EQ(cmd.m_vFlow.size(), 1u);
    EXPECT_EQ(cmd.m_vFlow[0].m_sMemo, "added");
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
