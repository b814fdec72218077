#include "editor/flow/command_picker.h"

#include "command_fixture.h"
#include "probe_dialog.h"

namespace {

using namespace flow_test;

// The page that opened the picker: counts the redraws of its lists.
class cFlowPageStandIn : public cDialog {
public:
    void RedrawList() override { ++redraws; }
    int redraws = 0;
};

class CommandPicker : public CommandTest {
protected:
    // Runs the picker of the list (0 character flows, 1 items) on the
    // command; the scripts play the user in the dialogs as they open.
    int RunPicker(int itemFlag, cEdCmd& cmd, int isNew, std::vector<std::function<void(HWND)>> scripts) {
        for (auto& s : scripts) platform::AddDialogScript(std::move(s));
        CmdEditContext ctx = Context(cmd, isNew);
        if (itemFlag) {
            cItemCommandPicker picker(kIdItemCommandPicker, &page_, 1, &ctx, &group_, &list_, 1);
            return static_cast<int>(picker.DoModal(0));
        }
        cCommandPicker picker(kIdCommandPicker, &page_, 1, &ctx, &group_, &list_, isNew ? 0 : 1);
        return static_cast<int>(picker.DoModal(0));
    }
    static void PressOk(HWND h) { Click(h, kIdEdOk); }
    cFlowPageStandIn page_;
};

// An existing command goes straight to the dialog of its kind, by the
// table of kinds and dialogs.
TEST_F(CommandPicker, RoutesEveryKindToItsDialog) {
    const WORD chara[] = {207, 208, 259, 260, 261, 214, 262, 273, 263, 243, 209, 224, 258, 256, 257, 225, 245, 244, 239,
                          264, 265, 215, 266, 281, 268, 232, 230, 227, 234, 213, 231, 233, 238, 240, 228, 229, 252, 279,
                          280};
    const WORD item[] = {217, 245, 244, 239, 264, 265, 215, 266, 281, 268, 232, 230,
                         227, 234, 213, 231, 233, 238, 240, 228, 229, 252, 279, 280};
    ProbeOpeners probe;
    for (int list = 0; list < 2; ++list) {
        int kinds = list ? 24 : 39;
        for (int kind = 1; kind <= kinds; ++kind) {
            SCOPED_TRACE(testing::Message() << "list " << list << " kind " << kind);
            OpenedIds().clear();
            cEdCmd cmd;
            cmd.m_cItemCmd = static_cast<std::int8_t>(list);
            cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
            EXPECT_EQ(RunPicker(list, cmd, 0, {PressOk}), 1);
            ASSERT_EQ(OpenedIds().size(), 1u);
            EXPECT_EQ(OpenedIds()[0], list ? item[kind - 1] : chara[kind - 1]);
            EXPECT_EQ(CommandDialogId(list, kind), OpenedIds()[0]);
            EXPECT_EQ(cmd.m_cCmdKind, kind);
            EXPECT_EQ(cmd.m_cItemCmd, list);
        }
    }
    EXPECT_EQ(CommandDialogId(0, 40), 0);
    EXPECT_EQ(CommandDialogId(1, 25), 0);
    EXPECT_EQ(CommandDialogId(2, 1), 0);
}

// A kind byte outside the table (file data) presses nothing: no dialog
// opens, the picker stays up showing the kinds, and the command is kept.
TEST_F(CommandPicker, BadKindOpensNothing) {
    ProbeOpeners probe;
    for (int list = 0; list < 2; ++list)
        for (int kind : {0, 40, 45, 46, -1, 127, -128}) {
            if (list == 1 && kind == 40) kind = 25;
            SCOPED_TRACE(testing::Message() << "list " << list << " kind " << kind);
            cEdCmd cmd;
            cmd.m_cItemCmd = static_cast<std::int8_t>(list);
            cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
            cmd.m_vnParam = {9};
            bool shown = false;
            EXPECT_EQ(RunPicker(list, cmd, 0,
                                {[&](HWND h) {
                                    shown = IsWindowVisible(h);
                                    SendMessage(h, WM_CLOSE, 0, 0);
                                }}),
                      0);
            EXPECT_TRUE(shown);
            EXPECT_TRUE(OpenedIds().empty());
            EXPECT_EQ(cmd.m_cCmdKind, kind);
            EXPECT_EQ(cmd.m_vnParam, std::vector<std::int32_t>{9});
        }
    EXPECT_EQ(StopFlag.load(), 0);
}

// The buttons carry the kind names; spare buttons stay hidden.
TEST_F(CommandPicker, ButtonsShowTheKinds) {
    cEdCmd cmd;
    EXPECT_EQ(RunPicker(0, cmd, 1,
                        {[](HWND h) {
                            EXPECT_EQ(Text(h, 1267), J("ウエイト"));
                            EXPECT_EQ(Text(h, 1298), J("ピクチャーの表示"));
                            EXPECT_EQ(Text(h, 1300), J("画面の色を変更"));
                            EXPECT_EQ(Text(h, 1306), J("ループ"));
                            EXPECT_EQ(GetDlgItem(h, 1299), nullptr);
                            for (int id = 1267; id <= 1306; ++id)
                                if (id != 1299) { EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, id))) << id; }
                            for (int id = 1307; id <= 1312; ++id) EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, id))) << id;
                            SendMessage(h, WM_CLOSE, 0, 0);
                        }}),
              0);
    EXPECT_EQ(RunPicker(1, cmd, 1,
                        {[](HWND h) {
                            EXPECT_EQ(Text(h, 1267), J("フローの変更"));
                            EXPECT_EQ(Text(h, 1268), J("ステージクリア"));
                            EXPECT_EQ(Text(h, 1290), J("ループ"));
                            EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, 1290)));
                            for (int id : {1291, 1298, 1300, 1312}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, id))) << id;
                            SendMessage(h, WM_CLOSE, 0, 0);
                        }}),
              0);
}

// A new command: the chosen button sets the kind and the list byte before
// the dialog opens; the picker ends with the dialog's result, and the kind
// stays after cancel. Closing the picker itself gives 0.
TEST_F(CommandPicker, NewCommandTakesTheChosenKind) {
    ProbeOpeners probe;
    cEdCmd cmd;
    cmd.m_cItemCmd = 1;
    page_.redraws = 0;
    EXPECT_EQ(RunPicker(0, cmd, 1, {[](HWND h) { Click(h, 1268); }, PressOk}), 1);
    EXPECT_EQ(cmd.m_cCmdKind, 2);
    EXPECT_EQ(cmd.m_cItemCmd, 0);
    EXPECT_EQ(OpenedIds(), std::vector<WORD>{208});
    EXPECT_GT(page_.redraws, 0);

    EXPECT_EQ(RunPicker(0, cmd, 1, {[](HWND h) { Click(h, 1275); }, [](HWND h) { Click(h, kIdEdCancel); }}), 0);
    EXPECT_EQ(cmd.m_cCmdKind, 9);
    EXPECT_EQ(cmd.m_vnParam.size(), 1u);

    EXPECT_EQ(RunPicker(1, cmd, 1, {[](HWND h) { Click(h, 1267); }, PressOk}), 1);
    EXPECT_EQ(cmd.m_cItemCmd, 1);
    EXPECT_EQ(cmd.m_cCmdKind, 1);
    EXPECT_EQ(OpenedIds().back(), 217);

    OpenedIds().clear();
    cEdCmd fresh;
    EXPECT_EQ(RunPicker(0, fresh, 1, {[](HWND h) { SendMessage(h, WM_CLOSE, 0, 0); }}), 0);
    EXPECT_EQ(fresh.m_cCmdKind, 0);
    EXPECT_TRUE(OpenedIds().empty());
}

// With the real openers: an existing wait opens its dialog directly and a
// cancel keeps the row; a kind whose dialog is not there yet ends with 0.
TEST_F(CommandPicker, RealOpeners) {
    cEdCmd wait;
    wait.m_cCmdKind = 1;
    wait.m_nTime = 30;
    EXPECT_EQ(RunPicker(0, wait, 0,
                        {[](HWND h) {
                            EXPECT_EQ(Text(h, 1113), "30");
                            Type(h, 1113, "12");
                            Click(h, kIdEdCancel);
                        }}),
              0);
    EXPECT_EQ(wait.m_nTime, 30);
    EXPECT_EQ(wait.m_cCmdKind, 1);
    EXPECT_EQ(RunPicker(0, wait, 0,
                        {[](HWND h) {
                            Type(h, 1113, "12");
                            Click(h, kIdEdOk);
                        }}),
              1);
    EXPECT_EQ(wait.m_nTime, 12);
    // An existing "移動の無効化" goes straight to template 273 of the class
    // of "画面外回避移動".
    cEdCmd move;
    move.m_cCmdKind = 8;
    move.m_nTime = 4;
    std::string caption;
    EXPECT_EQ(RunPicker(0, move, 0,
                        {[&](HWND h) {
                            caption = Caption(h);
                            EXPECT_EQ(Text(h, 1113), "4");
                            Click(h, kIdEdCancel);
                        }}),
              0);
    EXPECT_EQ(caption, platform::Utf8ToCp932("移動の無効化"));
    EXPECT_EQ(move.m_cCmdKind, 8);
}

}  // namespace
