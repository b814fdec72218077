// "フローの操作": its own condition list edited in a working copy through the
// chooser, the list's commands and the owner/scope rules; the command's
// conditions change only on OK.
#include "editor/flow/flow_control_dialog.h"

#include "dialog_scripts.h"
#include "editor/flow/cond_install.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/flow/cond_var_dialogs.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/listctrl/list_instances.h"

namespace {

using namespace flow_test;

class FlowControl : public CommandDialogTest {
protected:
    void SetUp() override {
        CommandDialogTest::SetUp();
        // Condition editors are installed for each test; TearDown clears the describer and the
        // chooser and key condition registrations before the base teardown.
        InstallCondEditors();
    }
    void TearDown() override {
        SetCondDescriber(nullptr);
        RegisterListDialog(kIdCondChooser, nullptr);
        RegisterListDialog(kIdKeyCondDialog, nullptr);
        CommandDialogTest::TearDown();
    }
    // Reads every row of the condition list box through a 512-byte buffer, and the rows include
    // the separator.
    static std::vector<std::string> Rows(HWND dialog) {
        HWND list = GetDlgItem(dialog, kIdFlowCtlList);
        std::vector<std::string> rows;
        auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buffer[512] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            rows.emplace_back(buffer);
        }
        return rows;
    }
};

// A condition of kind 1 whose left variable number is narrowed to 16 bits.
cCond CommonVar(int number, int value) {
    cCond c;
    c.m_cKind = 1;
    c.m_nLeftVarNo = static_cast<std::int16_t>(number);
    c.m_nValue = value;
    return c;
}

// Kind 16 with two conditions in use and logic 1; its parameters 4, 2, 3, 2 are the ones the
// new-command test below expects after its picks.
cEdCmd FlowCommand() {
    cEdCmd cmd;
    cmd.m_cCmdKind = 16;
    cmd.m_vnParam = {4, 2, 3, 2};
    cmd.NewCondList();
    cmd.m_pCondList->m_cUseCond = 1;
    cmd.m_pCondList->m_cLogic = 1;
    cmd.m_pCondList->m_vCond = {CommonVar(1, 5), CommonVar(2, 7)};
    cmd.m_cParallel = 1;
    return cmd;
}

}  // namespace

TEST_F(FlowControl, UnchangedOkAndCancelledChangesKeepTheBytes) {
    cEdCmd cmd = FlowCommand();
    ExpectBytesKept(Runner(), kIdCmdFlowControlDialog, cmd, [](HWND h) {
        EXPECT_EQ(Rows(h).size(), 3u);  // and the separator row
        // Toggling use, selecting the first row and deleting it all act on the working copy, so
        // cancel and the close box must leave the bytes.
        Click(h, kIdFlowCtlUseCond);
        platform::UserClickRow(GetDlgItem(h, kIdFlowCtlList), 0);
        Click(h, kIdFlowCtlDelete);
    });
}

TEST_F(FlowControl, NewCommandDefaultsAndTheOwnerRules) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 16;
    EXPECT_EQ(Run(kIdCmdFlowControlDialog, cmd, 1,
                  [](HWND h) {
                      EXPECT_FALSE(Checked(h, kIdFlowCtlUseCond));
                      // Until use is checked, the list, its buttons, the logic and the ID combo
                      // are all disabled.
                      for (int id : {kIdFlowCtlList, kIdFlowCtlLogic, kIdFlowCtlInsert, kIdFlowCtlEdit,
                                     kIdFlowCtlDelete, kIdFlowCtlId})
                          EXPECT_FALSE(Enabled(h, id)) << id;
                      EXPECT_EQ(Item(h, kIdFlowCtlOwner, Sel(h, kIdFlowCtlOwner)), J("自分"));
                      EXPECT_EQ(Item(h, kIdFlowCtlScope, Sel(h, kIdFlowCtlScope)), J("このフロー"));
                      EXPECT_EQ(Item(h, kIdFlowCtlOperation, Sel(h, kIdFlowCtlOperation)), J("開始"));
                      EXPECT_EQ(Item(h, kIdFlowCtlId, Sel(h, kIdFlowCtlId)), "-");
                      Click(h, kIdFlowCtlUseCond);
                      EXPECT_TRUE(Enabled(h, kIdFlowCtlList));
                      EXPECT_TRUE(Enabled(h, kIdFlowCtlInsert));
                      // A target's flows are always chosen by their ID.
                      Pick(h, kIdFlowCtlOwner, 2);
                      // Owner 2 forces scope 2 and disables the scope combo, while the ID combo
                      // becomes enabled.
                      EXPECT_EQ(Sel(h, kIdFlowCtlScope), 2);
                      EXPECT_FALSE(Enabled(h, kIdFlowCtlScope));
                      EXPECT_TRUE(Enabled(h, kIdFlowCtlId));
                      Pick(h, kIdFlowCtlOperation, 4);
                      Pick(h, kIdFlowCtlId, 3);
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(cmd.m_nTime, 0);
    EXPECT_EQ(cmd.m_cParallel, 1);
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{4, 2, 3, 2}));
    ASSERT_TRUE(cmd.m_pCondList);
    EXPECT_EQ(cmd.m_pCondList->m_cUseCond, 1);
    // The list line shows target 2, the operation, ID C from the picks, and the marker for
    // conditions in use.
    EXPECT_EQ(Line(cmd), J("P-0 ◆ フローの操作 ◆ ターゲット2 の 指定IDのフロー を 削除 (ID:C)  ★条件あり★"));
}

// Inserting runs the chooser: cancelled, no row; confirmed, a row with the
// condition's text and the selection past it. The command's conditions
// change on OK only.
TEST_F(FlowControl, ConditionsAreEditedInACopyUntilOk) {
    cEdCmd cmd = FlowCommand();
    auto run = [&](bool ok) {
        return Run(kIdCmdFlowControlDialog, cmd, 0, [&, ok](HWND h) {
            // The first row is selected so the new condition goes in at index 0.
            platform::UserClickRow(GetDlgItem(h, kIdFlowCtlList), 0);
            // Scripts are queued in the order the dialogs open: the chooser first, then the
            // condition dialog its button 3 opens.
            platform::AddDialogScript([](HWND d) { Click(d, CondChooserButton(3)); });
            platform::AddDialogScript([](HWND d) { Cancel(d); });
            Click(h, kIdFlowCtlInsert);
            // The cancelled condition dialog adds no row, so the list still holds two conditions
            // and the separator.
            EXPECT_EQ(Rows(h).size(), 3u);
            platform::AddDialogScript([](HWND d) { Click(d, CondChooserButton(3)); });
            platform::AddDialogScript([](HWND d) {
                Type(d, kIdCondValueEdit, "7");
                Ok(d);
            });
            // The menu's insert id takes the same path as the button.
            SendMessage(h, WM_COMMAND, kIdFlowCtlMenuInsert, 0);
            std::vector<std::string> rows = Rows(h);
            EXPECT_EQ(rows.size(), 4u);
            EXPECT_EQ(rows[0], J("キャラ変数条件 ： キャラ変数 「1 キャラ変数-1」が 7 である"));
            // The caret moves to the row after the inserted one.
            EXPECT_EQ(SendDlgItemMessageA(h, kIdFlowCtlList, LB_GETCARETINDEX, 0, 0), 1);
            Click(h, ok ? kIdEdOk : kIdEdCancel);
        });
    };
    EXPECT_EQ(run(false), 0);
    EXPECT_EQ(cmd.m_pCondList->m_vCond.size(), 2u);
    EXPECT_EQ(run(true), 1);
    ASSERT_EQ(cmd.m_pCondList->m_vCond.size(), 3u);
    // The inserted condition is at index 0, and the former first condition, variable 1, has moved
    // to index 1.
    EXPECT_EQ(cmd.m_pCondList->m_vCond[0].m_cKind, 3);
    EXPECT_EQ(cmd.m_pCondList->m_vCond[1].m_nLeftVarNo, 1);
}

// A stage variable renamed in a condition of the command marks the stage
// through the command's context, though both dialogs are cancelled.
TEST_F(FlowControl, AStageRenameInItsConditionsMarksTheStageModified) {
    cEdCmd cmd = FlowCommand();
    CurrentStage.m_vValInfo[1].m_strName = J("旧名");
    platform::AddDialogScript([](HWND h) {
        platform::UserClickRow(GetDlgItem(h, kIdFlowCtlList), 0);
        platform::AddDialogScript([](HWND d) { Click(d, CondChooserButton(2)); });
        // The rename button opens the input dialog from inside the condition dialog; the third
        // script answers that nested dialog before the condition dialog is cancelled.
        platform::AddDialogScript([](HWND d) {
            Click(d, kIdCondRenameButton);
            Cancel(d);
        });
        platform::AddDialogScript([](HWND d) {
            Type(d, kIdInputEdit, J("新名"));
            Ok(d);
        });
        Click(h, kIdFlowCtlInsert);
        Click(h, kIdEdCancel);
    });
    int modified = 0;
    CmdEditContext ctx = Context(cmd, 0);
    // The flag points at a local, so the mark from the rename can be read after both dialogs are
    // cancelled.
    ctx.stageModified = &modified;
    EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdFlowControlDialog, nullptr, ctx, &group_), 0);
    EXPECT_EQ(CurrentStage.m_vValInfo[1].m_strName, J("新名"));
    EXPECT_EQ(modified, 1);
}

// Editing, the list's own commands, the separator row and the limit of 99.
TEST_F(FlowControl, ListCommandsAndLimits) {
    cEdCmd cmd = FlowCommand();
    Run(kIdCmdFlowControlDialog, cmd, 0, [](HWND h) {
        // The separator row opens nothing.
        platform::UserClickRow(GetDlgItem(h, kIdFlowCtlList), 2);
        // No script is queued yet, so the separator row must open nothing.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(kIdFlowCtlList, LBN_DBLCLK), 0);
        // The second row: its kind's dialog at once.
        platform::UserClickRow(GetDlgItem(h, kIdFlowCtlList), 1);
        std::string caption;
        platform::AddDialogScript([&](HWND d) {
            caption = Caption(d);
            // Combo index 998 is variable 999, as the row text and the stored number confirm.
            Pick(d, kIdCondCommonVarCombo, 998);
            Ok(d);
        });
        Click(h, kIdFlowCtlEdit);
        EXPECT_EQ(caption, J("コモン変数条件"));
        EXPECT_EQ(Rows(h)[1], J("コモン変数条件 ： 「999 最後」 が 7 である"));
        // Copy (Ctrl+C) and paste (Ctrl+V) through the list's ids.
        SendMessage(h, WM_COMMAND, 40001, 0);
        SendMessage(h, WM_COMMAND, 40007, 0);
        // Copy then paste puts a copy of row 1 after it, so conditions 1 and 2 both end with
        // variable 999.
        EXPECT_EQ(Rows(h).size(), 4u);
        Click(h, kIdEdOk);
    });
    ASSERT_EQ(cmd.m_pCondList->m_vCond.size(), 3u);
    EXPECT_EQ(cmd.m_pCondList->m_vCond[1].m_nLeftVarNo, 999);
    EXPECT_EQ(cmd.m_pCondList->m_vCond[2].m_nLeftVarNo, 999);

    // At 99 conditions the insert beeps instead of opening the chooser; the 100 rows are the 99
    // conditions plus the separator.
    cmd.m_pCondList->m_vCond.assign(99, CommonVar(1, 1));
    const int beeps = platform::MessageBeepCount();
    Run(kIdCmdFlowControlDialog, cmd, 0, [](HWND h) {
        Click(h, kIdFlowCtlInsert);  // no chooser: the list is full
        EXPECT_EQ(Rows(h).size(), 100u);
        Click(h, kIdEdCancel);
    });
    EXPECT_GT(platform::MessageBeepCount(), beeps);
}
