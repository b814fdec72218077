// Through the pickers, for the kinds from the straight move to the message
// and their item kinds: a new command made by its dialog, opened again on
// the existing command and confirmed unchanged, writes the same bytes; the
// item picker opens each item kind's dialog with list byte 1.
#include "editor/flow/command_picker.h"

#include "command_fixture.h"

namespace {

using namespace flow_test;

class PickerRoundTrip : public CommandTest {
protected:
    int RunPicker(int itemFlag, cEdCmd& cmd, int isNew, int kind) {
        CmdEditContext ctx = Context(cmd, isNew);
        if (isNew) platform::AddDialogScript([kind](HWND h) { Click(h, PickerButtonId(kind)); });
        platform::AddDialogScript([this](HWND h) {
            caption_ = Caption(h);
            Click(h, kIdEdOk);
        });
        if (itemFlag) {
            cItemCommandPicker picker(kIdItemCommandPicker, &owner_, 1, &ctx, &group_, &list_, isNew ? 0 : 1);
            return static_cast<int>(picker.DoModal(0));
        }
        cCommandPicker picker(kIdCommandPicker, &owner_, 1, &ctx, &group_, &list_, isNew ? 0 : 1);
        return static_cast<int>(picker.DoModal(0));
    }
    cDialog owner_;
    std::string caption_;
};

}  // namespace

TEST_F(PickerRoundTrip, NewCommandsReopenedAndConfirmedKeepTheirBytes) {
    struct Case {
        int itemFlag, kind;
        const char* caption;
    } cases[] = {
        {0, 2, "直線移動"},     {0, 3, "地上折り返し移動"}, {0, 4, "円移動"},       {0, 5, "突撃移動"},
        {0, 6, "誘導移動"},     {0, 7, "画面外回避移動"},   {0, 8, "移動の無効化"}, {0, 11, "ショット"},
        {0, 12, "ソード"},      {0, 13, "ブロック召喚"},    {0, 14, "キャラ召喚"},  {0, 15, "アイテム召喚"},
        {0, 16, "フローの操作"}, {0, 17, "ステージクリア"},  {0, 18, "ゲームウエイト"}, {0, 19, "メッセージ"},
        {1, 2, "ステージクリア"}, {1, 3, "ゲームウエイト"},  {1, 4, "メッセージ"},
    };
    Database.m_vSwordType.assign(1, cEdSwordType{});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemFlag << "/" << c.kind);
        cEdCmd cmd;
        ASSERT_EQ(RunPicker(c.itemFlag, cmd, 1, c.kind), 1);
        EXPECT_EQ(caption_, J(c.caption));
        EXPECT_EQ(cmd.m_cItemCmd, c.itemFlag);
        EXPECT_EQ(cmd.m_cCmdKind, c.kind);
        const std::vector<unsigned char> before = ct::RecordBytes(cmd);
        caption_.clear();
        EXPECT_EQ(RunPicker(c.itemFlag, cmd, 0, c.kind), 1);
        EXPECT_EQ(caption_, J(c.caption));
        EXPECT_EQ(ct::RecordBytes(cmd), before);
    }
    Database.m_vSwordType.clear();
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}
