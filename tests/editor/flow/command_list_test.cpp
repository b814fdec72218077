// The command editor through the real command list: rows read as the
// command lines, inserting goes through the picker and the kind's dialog,
// and editing an existing row goes straight to its dialog.
#include "command_fixture.h"
#include "editor/flow/command_picker.h"
#include "editor/listctrl/list_instances.h"
#include "editor/listctrl/list_owner.h"

namespace {

using namespace flow_test;

constexpr WORD kPageTemplate = 3200;
constexpr WORD kCommandList = 1095;

class cFlowPage : public cListDialog {
public:
    explicit cFlowPage(cWindowGroup* group) : cListDialog(kPageTemplate, nullptr, 1, group) {
        DialogClass<cFlowPage>::Attach(this);
        SetInstanceDesc(list, 22, nullptr, &work, nullptr);
    }
    ~cFlowPage() override { DialogClass<cFlowPage>::Detach(this); }
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cListDialog::OnInitDialog(w, l);
        AddList(list);
        LoadControls();
        ready = 1;
    }
    // Opens the picker on the selected row, as the flow page does.
    int EditSelected(int isNew, cCtrl* owner) {
        CmdEditContext ctx;
        ctx.command = &VectorAt(work, list.GetSelDataIndex());
        ctx.isNew = isNew;
        ctx.ownerList = owner;
        return list.EditByRegisteredDialog(kIdCommandPicker, &ctx, Group(), 0, isNew ? 0 : 1, &list);
    }
    int InsertWithPicker() {
        return list.InsertThenEdit([this] { return EditSelected(1, &list); });
    }

    std::vector<cEdCmd> work;
    cCtrlList<cEdCmd> list;
};

class CommandList : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        platform::DialogTemplate t;
        t.id = kPageTemplate;
        t.caption = "flow";
        t.cx = 220;
        t.cy = 120;
        t.items = {{"LISTBOX", "", kCommandList, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL, 5, 5, 200, 100}};
        platform::RegisterDialogTemplate(t);
        savedChara_ = CharaCmdBuilders();
        InstallCommandEditor();
    }
    void TearDown() override {
        CharaCmdBuilders() = savedChara_;
        CommandTest::TearDown();
    }
    static std::vector<std::string> Rows(HWND list) {
        std::vector<std::string> rows;
        auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buffer[512] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            rows.emplace_back(platform::Cp932ToUtf8(buffer));
        }
        return rows;
    }
    CmdBuilderTable savedChara_;
};

TEST_F(CommandList, InsertAndEditThroughThePicker) {
    cFlowPage page(&group_);
    page.work.resize(1);
    page.work[0].m_cCmdKind = 1;
    page.work[0].m_nTime = 60;
    page.CreateModeless(0, 1);
    ASSERT_NE(page.hWnd, nullptr);
    HWND box = page.list.hWnd;
    const std::string dashes(64, '-');
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"60 ◆ ウエイト ◆", dashes}));

    // A new jump before the selected row, with the jump's defaults.
    page.list.ResetSel(0, 1);
    platform::AddDialogScript([](HWND h) { Click(h, 1276); });
    platform::AddDialogScript([](HWND h) { Click(h, kIdEdOk); });
    EXPECT_EQ(page.InsertWithPicker(), 1);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"P-? ◆ ジャンプ ◆ 高さ7", "60 ◆ ウエイト ◆", dashes}));

    // Closing the picker takes the new row out again.
    page.list.ResetSel(0, 1);
    platform::AddDialogScript([](HWND h) { SendMessage(h, WM_CLOSE, 0, 0); });
    EXPECT_EQ(page.InsertWithPicker(), 0);
    EXPECT_EQ(page.work.size(), 2u);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"P-? ◆ ジャンプ ◆ 高さ7", "60 ◆ ウエイト ◆", dashes}));

    // An existing row opens its kind's dialog at once; with no list in the
    // context the dialogs open over the list that asked.
    page.list.ResetSel(1, 1);
    platform::AddDialogScript([](HWND h) {
        Type(h, 1113, "30");
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(page.EditSelected(0, nullptr), 1);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"P-? ◆ ジャンプ ◆ 高さ7", "30 ◆ ウエイト ◆", dashes}));
    page.DestroyDialog();
}

}  // namespace
