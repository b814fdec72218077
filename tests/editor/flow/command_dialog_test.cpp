#include "editor/flow/command_dialog.h"

#include "command_fixture.h"
#include "probe_dialog.h"

namespace {

using namespace flow_test;

class CommandDialog : public CommandTest {};

// The parameters are sized to the kind of the command's own list when the
// dialog is made, and stay so after cancel.
TEST_F(CommandDialog, ParametersFollowTheKindOfTheCommandsList) {
    struct Case {
        int item, kind;
        std::vector<std::int32_t> before, after;
    };
    const Case cases[] = {
        {0, 9, {5, 6, 7, 8}, {5}},
        {0, 10, {}, {0, 0, 0, 0, 0}},
        {0, 1, {1, 2, 3}, {}},
        {0, 2, {4}, {}},
        {1, 2, {3}, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 1, {}, {0, 0}},
        {0, 77, {1, 2}, {1, 2}},  // a kind outside its table changes nothing
        {0, -4, {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << "/" << c.kind);
        cEdCmd cmd;
        cmd.m_cItemCmd = static_cast<std::int8_t>(c.item);
        cmd.m_cCmdKind = static_cast<std::int8_t>(c.kind);
        cmd.m_vnParam = c.before;
        cProbeDialog dialog(0, nullptr, 1, Context(cmd, 0), &group_, &list_, 1);
        platform::AddDialogScript([](HWND h) { Click(h, kIdEdCancel); });
        EXPECT_EQ(dialog.DoModal(0), 0);
        EXPECT_EQ(cmd.m_vnParam, c.after);
    }
}

// Loading the controls refreshes nothing; the one refresh of the start and
// every value change of a bound control do.
TEST_F(CommandDialog, RefreshOnceAtStartThenOnEveryChange) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 2;
    cmd.m_pMove = std::make_shared<cEdMove>();
    cmd.m_pMove->m_nSpeed = 12;
    cProbeDialog::valueChanges = 0;
    int atStart = -1;
    EXPECT_EQ(Run(999, cmd, 0, nullptr), 0) << "no opener for an id outside the table";
    ProbeOpeners probe;
    EXPECT_EQ(Run(208, cmd, 0,
                  [&](HWND h) {
                      atStart = cProbeDialog::valueChanges;
                      EXPECT_EQ(Text(h, kProbeEdit), "12");
                      Type(h, kProbeEdit, "7");
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(atStart, 1);
    EXPECT_GT(cProbeDialog::valueChanges, 1);
    EXPECT_EQ(cmd.m_pMove->m_nSpeed, 7);
}

// A command without the part its kind uses gets a default one, which joins
// the command only on OK; a part it has is edited in place.
TEST_F(CommandDialog, MissingPartJoinsOnlyOnOk) {
    ProbeOpeners probe;
    cEdCmd cmd;
    cmd.m_cCmdKind = 2;
    EXPECT_EQ(Run(208, cmd, 0,
                  [](HWND h) {
                      EXPECT_EQ(Text(h, kProbeEdit), "10");  // a new move's speed
                      Type(h, kProbeEdit, "55");
                      Click(h, kIdEdCancel);
                  }),
              0);
    EXPECT_EQ(cmd.m_pMove, nullptr);
    EXPECT_EQ(Run(208, cmd, 0,
                  [](HWND h) {
                      Type(h, kProbeEdit, "55");
                      SendMessage(h, WM_CLOSE, 0, 0);
                  }),
              0);
    EXPECT_EQ(cmd.m_pMove, nullptr);
    EXPECT_EQ(Run(208, cmd, 0,
                  [](HWND h) {
                      Type(h, kProbeEdit, "55");
                      Click(h, kIdEdOk);
                  }),
              1);
    ASSERT_NE(cmd.m_pMove, nullptr);
    EXPECT_EQ(cmd.m_pMove->m_nSpeed, 55);
    cEdMove* held = cmd.m_pMove.get();
    EXPECT_EQ(Run(208, cmd, 0,
                  [](HWND h) {
                      Type(h, kProbeEdit, "3");
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(cmd.m_pMove.get(), held);
    EXPECT_EQ(held->m_nSpeed, 3);
}

// Openers that cannot open say so with 0: no class for the id, no command
// list to open over, or no memory for the dialog.
TEST_F(CommandDialog, OpenersThatCannotOpenReturnZero) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 2;
    {
        ProbeOpeners restores;  // the table comes back at the end of the block
        for (CommandOpener& o : CommandOpeners())
            if (o.dialogId == 208) o.make = nullptr;
        EXPECT_EQ(FindCommandOpener(208), nullptr);
        EXPECT_EQ(Run(208, cmd, 0, nullptr), 0);
    }
    EXPECT_EQ(OpenCommandDialog(nullptr, 999, nullptr, Context(cmd, 0), &group_), 0);
    ASSERT_NE(FindCommandOpener(207), nullptr);
    CmdEditContext noSheet = Context(cmd, 0);
    noSheet.ownerList = nullptr;
    cmd.m_cCmdKind = 1;
    EXPECT_EQ(OpenCommandDialog(nullptr, 207, nullptr, noSheet, &group_), 0);

    ProbeOpeners probe;
    for (CommandOpener& o : CommandOpeners())
        o.make = [](WORD, cDialog*, const CmdEditContext&, cWindowGroup*) -> cCommandDialog* { return nullptr; };
    cCommandDialog* holder = reinterpret_cast<cCommandDialog*>(&cmd);
    EXPECT_EQ(OpenCommandDialog(&holder, 207, nullptr, Context(cmd, 0), &group_), 0);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
    EXPECT_EQ(StopFlag.load(), 1);
    StopFlag = 0;
    // The holder is the dialog while it runs and null afterwards.
    for (CommandOpener& o : CommandOpeners()) o.make = &ProbeMaker;
    cCommandDialog* seen = nullptr;
    holder = nullptr;
    cProbeDialog::onInit = [&](cProbeDialog& d) { seen = holder == &d ? &d : nullptr; };
    platform::AddDialogScript([](HWND h) { Click(h, kIdEdOk); });
    EXPECT_EQ(OpenCommandDialog(&holder, 207, nullptr, Context(cmd, 0), &group_), 1);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(holder, nullptr);
}

}  // namespace
