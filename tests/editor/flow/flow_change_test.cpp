#include "editor/flow/flow_change_dialog.h"

#include "command_fixture.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/flow_page_seam.h"
#include "editor/model/flow_model.h"

namespace {

using namespace flow_test;
using D = cCmdChangeFlowDialog;

cEdCmd ChangeCmd(int operation, int target) {
    cEdCmd cmd;
    cmd.m_cItemCmd = 1;
    cmd.m_cCmdKind = 1;
    cmd.m_vnParam = {operation, target};
    return cmd;
}

class FlowChange : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        requests_.clear();
        // The flow page stand-in: records what it is handed and whether
        // its parent was disabled, then plays the user.
        InstallFlowPageOpener([this](const FlowPageRequest& r) {
            Seen seen;
            seen.flows = *r.flows;
            seen.operation = r.operation;
            seen.targetId = r.targetId;
            seen.context = r.context;
            seen.parentDisabled = r.parent && !IsWindowEnabled(r.parent->hWnd);
            requests_.push_back(seen);
            return page_ ? page_(*r.flows) : 0;
        });
    }
    void TearDown() override {
        InstallFlowPageOpener(nullptr);
        page_ = nullptr;
        CommandTest::TearDown();
    }
    struct Seen {
        std::vector<cEdFlow> flows;
        int operation = -1, targetId = -1;
        CmdEditContext context;
        bool parentDisabled = false;
    };
    std::vector<Seen> requests_;
    // What the user does in the flow page: edits the flows, returns 1 for OK.
    std::function<int(std::vector<cEdFlow>&)> page_;
};

// A new command opens with "追加" and "全て削除" under the kind's name; the
// operation governs the target and "フローの設定".
TEST_F(FlowChange, OperationGovernsTargetAndFlowButton) {
    cEdCmd cmd;
    cmd.m_cItemCmd = 1;
    cmd.m_cCmdKind = 1;
    EXPECT_EQ(Run(kIdCmdChangeFlowDialog, cmd, 1,
                  [](HWND h) {
                      EXPECT_EQ(Caption(h), J("フローの変更"));
                      EXPECT_EQ(Count(h, D::kOperation), 3);
                      EXPECT_EQ(Item(h, D::kOperation, 2), J("削除"));
                      EXPECT_EQ(Count(h, D::kTarget), 27);
                      EXPECT_EQ(Item(h, D::kTarget, 26), "Z");
                      EXPECT_EQ(Text(h, D::kOperation), J("追加"));
                      EXPECT_EQ(Text(h, D::kTarget), J("全て削除"));
                      struct {
                          int operation;
                          bool target, flows;
                      } rows[] = {{0, false, true}, {2, true, false}, {1, true, true}, {0, false, true}};
                      for (auto& r : rows) {
                          Pick(h, D::kOperation, r.operation);
                          EXPECT_EQ(Enabled(h, D::kTarget), r.target) << r.operation;
                          EXPECT_EQ(Enabled(h, D::kEditFlows), r.flows) << r.operation;
                      }
                      Pick(h, D::kOperation, 2);
                      Pick(h, D::kTarget, 4);
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{2, 4}));
    EXPECT_TRUE(cmd.m_vFlow.empty());
    EXPECT_TRUE(requests_.empty());
}

// "フローの設定" hands the page a copy of the flows (one default flow when
// there is none) with the operation and target now shown, over a disabled
// dialog; ｷｬﾝｾﾙ afterwards leaves the command byte for byte as it was.
TEST_F(FlowChange, CancelAfterEditingFlowsKeepsTheCommand) {
    cEdCmd cmd = ChangeCmd(0, 0);
    auto before = ct::RecordBytes(cmd);
    page_ = [](std::vector<cEdFlow>& flows) {
        flows[0].m_sMemo = "edited";
        flows.emplace_back();
        return 1;
    };
    EXPECT_EQ(Run(kIdCmdChangeFlowDialog, cmd, 0,
                  [](HWND h) {
                      Pick(h, D::kOperation, 1);
                      Pick(h, D::kTarget, 3);
                      Click(h, D::kEditFlows);
                      EXPECT_TRUE(IsWindowEnabled(h));
                      Cancel(h);
                  }),
              0);
    ASSERT_EQ(requests_.size(), 1u);
    ASSERT_EQ(requests_[0].flows.size(), 1u);
    EXPECT_TRUE(requests_[0].flows[0] == cEdFlow{});
    EXPECT_EQ(requests_[0].operation, 1);
    EXPECT_EQ(requests_[0].targetId, 3);
    EXPECT_TRUE(requests_[0].parentDisabled);
    EXPECT_EQ(requests_[0].context.command, &cmd);
    EXPECT_EQ(requests_[0].context.ownerList, &list_);
    EXPECT_EQ(ct::RecordBytes(cmd), before);
    EXPECT_TRUE(cmd.m_vFlow.empty());
}

// OK writes the flows the page confirmed with the operation and target; a
// page closed with cancel changes nothing the dialog writes.
TEST_F(FlowChange, OkWritesTheConfirmedFlows) {
    cEdCmd cmd = ChangeCmd(0, 0);
    cmd.m_vFlow.resize(2);
    cmd.m_vFlow[1].m_sMemo = "kept";
    int pass = 0;
    page_ = [&pass](std::vector<cEdFlow>& flows) {
        flows[0].m_cFlowId = 5;
        flows[0].m_vCmd.resize(2);
        return ++pass == 1 ? 1 : 0;
    };
    EXPECT_EQ(Run(kIdCmdChangeFlowDialog, cmd, 0,
                  [](HWND h) {
                      Click(h, D::kEditFlows);  // OK in the page
                      Click(h, D::kEditFlows);  // cancel in the page
                      Pick(h, D::kOperation, 1);
                      Pick(h, D::kTarget, 5);
                      Ok(h);
                  }),
              1);
    ASSERT_EQ(requests_.size(), 2u);
    // The second opening shows what the first confirmed.
    EXPECT_EQ(requests_[1].flows[0].m_cFlowId, 5);
    EXPECT_EQ(requests_[1].flows.size(), 2u);
    ASSERT_EQ(cmd.m_vFlow.size(), 2u);
    EXPECT_EQ(cmd.m_vFlow[0].m_cFlowId, 5);
    EXPECT_EQ(cmd.m_vFlow[0].m_vCmd.size(), 2u);
    EXPECT_EQ(cmd.m_vFlow[1].m_sMemo, "kept");
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{1, 5}));
}

// An unchanged command OK'd writes the same bytes; without a flow page
// "フローの設定" beeps and changes nothing.
TEST_F(FlowChange, UnchangedOkAndMissingPage) {
    cEdCmd cmd = ChangeCmd(2, 7);
    cmd.m_vFlow.resize(1);
    cmd.m_vFlow[0].m_cTrigger = 6;
    cmd.m_vFlow[0].m_vCmd.resize(1);
    auto before = ct::RecordBytes(cmd);
    EXPECT_EQ(Run(kIdCmdChangeFlowDialog, cmd, 0,
                  [](HWND h) {
                      EXPECT_EQ(Text(h, D::kOperation), J("削除"));
                      EXPECT_EQ(Text(h, D::kTarget), "G");
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(ct::RecordBytes(cmd), before);

    InstallFlowPageOpener(nullptr);
    int beeps = platform::MessageBeepCount();
    EXPECT_EQ(Run(kIdCmdChangeFlowDialog, cmd, 0,
                  [](HWND h) {
                      Pick(h, D::kOperation, 0);
                      Click(h, D::kEditFlows);
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
    EXPECT_EQ(cmd.m_vFlow.size(), 1u);
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{0, 7}));
}

// Through the item command picker: an existing "フローの変更" goes straight
// to dialog 217; a new one chosen by its button keeps list byte 1, kind 1
// and two parameters.
TEST_F(FlowChange, OpenedByTheItemPicker) {
    cEdCmd cmd = ChangeCmd(1, 2);
    CmdEditContext ctx = Context(cmd, 0);
    platform::AddDialogScript([](HWND h) {
        EXPECT_EQ(Caption(h), J("フローの変更"));
        EXPECT_EQ(Text(h, D::kTarget), "B");
        Cancel(h);
    });
    cItemCommandPicker picker(kIdItemCommandPicker, nullptr, 1, &ctx, &group_, &list_, 1);
    EXPECT_EQ(picker.DoModal(0), 0);

    cEdCmd fresh;
    CmdEditContext freshCtx = Context(fresh, 1);
    platform::AddDialogScript([](HWND h) { Click(h, 1267); });
    platform::AddDialogScript([](HWND h) { Ok(h); });
    cItemCommandPicker second(kIdItemCommandPicker, nullptr, 1, &freshCtx, &group_, &list_, 1);
    EXPECT_EQ(second.DoModal(0), 1);
    EXPECT_EQ(fresh.m_cItemCmd, 1);
    EXPECT_EQ(fresh.m_cCmdKind, 1);
    EXPECT_EQ(fresh.m_vnParam, (std::vector<std::int32_t>{0, 0}));
}

}  // namespace
