// The item command picker on new commands: each of the 24 buttons makes an
// item command (list byte 1) of its kind, sized to the kind's parameters,
// and opens the kind's dialog.
#include "command_fixture.h"
#include "editor/flow/command_picker.h"
#include "probe_dialog.h"

namespace {

using namespace flow_test;

class ItemPicker : public CommandTest {};

TEST_F(ItemPicker, EveryButtonMakesItsItemCommand) {
    struct Kind {
        WORD dialog;
        std::size_t params;
    };
    // Item kinds 1..24: "フローの変更", then the character kinds 17..39.
    const Kind kinds[] = {{217, 2},  {245, 10}, {244, 1}, {239, 19}, {264, 0},  {265, 16}, {215, 22}, {266, 5},
                          {281, 3},  {268, 2},  {232, 3}, {230, 1},  {227, 2},  {234, 9},  {213, 3},  {231, 3},
                          {233, 16}, {238, 8},  {240, 2}, {228, 1},  {229, 2},  {252, 0},  {279, 5},  {280, 2}};
    ProbeOpeners probe;
    for (int kind = 1; kind <= 24; ++kind) {
        SCOPED_TRACE(kind);
        OpenedIds().clear();
        cEdCmd cmd;  // a new row: a default character command
        CmdEditContext ctx = Context(cmd, 1);
        const auto button = static_cast<WORD>(1266 + kind);
        platform::AddDialogScript([button](HWND h) { Click(h, button); });
        platform::AddDialogScript([](HWND h) { Click(h, kIdEdOk); });
        cItemCommandPicker picker(kIdItemCommandPicker, nullptr, 1, &ctx, &group_, &list_, 1);
        EXPECT_EQ(picker.DoModal(0), 1);
        EXPECT_EQ(cmd.m_cItemCmd, 1);
        EXPECT_EQ(cmd.m_cCmdKind, kind);
        EXPECT_EQ(cmd.m_vnParam.size(), kinds[kind - 1].params);
        EXPECT_EQ(OpenedIds(), std::vector<WORD>{kinds[kind - 1].dialog});
    }
}

}  // namespace
