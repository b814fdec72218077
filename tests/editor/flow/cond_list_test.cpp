// The condition editors through a real condition list: rows read as the
// condition texts, inserting runs the chooser and a cancelled insert leaves
// no row, editing opens the row's own kind.
#include "cond_fixture.h"

#include "editor/flow/cond_install.h"
#include "editor/flow/cond_var_dialogs.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/listctrl/list_instances.h"
#include "editor/listctrl/list_owner.h"

namespace {

using namespace ct;

constexpr WORD kOwnerDialog = 480;
constexpr WORD kCondList = 1044;
constexpr WORD kKeyList = 1094;
constexpr WORD kFlowCondList = 1086;  // the flow page's condition list

// A list dialog holding one condition list and one key list. The constructor attaches it to
// DialogClass and the destructor detaches it. On init it adds both lists and loads their rows
// before setting ready.
class CondListOwner : public cListDialog {
public:
    CondListOwner(cWindowGroup* group) : cListDialog(kOwnerDialog, nullptr, 1, group) {
        DialogClass<CondListOwner>::Attach(this);
    }
    ~CondListOwner() override { DialogClass<CondListOwner>::Detach(this); }
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cListDialog::OnInitDialog(w, l);
        AddList(conds);
        AddList(keys);
        LoadControls();
        ready = 1;
    }
    // Each list reads from its source vector and edits its work vector; the key test shows the
    // source staying as it was.
    std::vector<cCond> condSource, condWork;
    std::vector<cEdKeyCond> keySource, keyWork;
    cCtrlList<cCond> conds;
    cCtrlList<cEdKeyCond> keys;
};

// Registers the owner's template: three listboxes with extended selection, one for the condition
// list, one for the flow page and one for keys.
void RegisterOwnerTemplate() {
    platform::DialogTemplate t;
    t.id = kOwnerDialog;
    t.caption = "owner";
    t.cx = 300;
    t.cy = 150;
    const DWORD list = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
    t.items = {{"LISTBOX", "", kCondList, list, 5, 5, 140, 60},
               {"LISTBOX", "", kFlowCondList, list, 150, 5, 140, 60},
               {"LISTBOX", "", kKeyList, list, 5, 70, 290, 60}};
    platform::RegisterDialogTemplate(t);
}

// Returns the listbox's rows in order, each read into a 1024-byte buffer.
std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buffer[1024] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        rows.emplace_back(buffer);
    }
    return rows;
}

class CondListTest : public CondTest {
protected:
    // Installs the condition editors and the owner template on top of the shared set-up; TearDown
    // undoes both registrations first.
    void SetUp() override {
        CondTest::SetUp();
        InstallCondEditors();
        RegisterOwnerTemplate();
    }
    void TearDown() override {
        SetCondDescriber(nullptr);
        RegisterListDialog(kIdCondChooser, nullptr);
        RegisterListDialog(kIdKeyCondDialog, nullptr);
        CondTest::TearDown();
    }
    // Opens an owner whose condition list is list instance number.
    void Open(CondListOwner& owner, int number) {
        // number selects which condition-list instance the rows use; the key list always uses
        // instance 21.
        SetInstanceDesc(owner.conds, number, &owner.condSource, &owner.condWork, nullptr);
        SetInstanceDesc(owner.keys, 21, &owner.keySource, &owner.keyWork, nullptr);
        owner.CreateModeless(0, 1);
        ASSERT_TRUE(IsWindow(owner.hWnd));
    }
    // The list edits its selected condition through the registered chooser.
    int EditSelected(CondListOwner& owner, int isNew) {
        // Points the context into condWork at the selected row, so condWork must not grow while
        // the edit runs.
        context_.condition = &VectorAt(owner.condWork, owner.conds.GetSelDataIndex());
        context_.isNew = isNew;
        return owner.conds.EditByRegisteredDialog(kIdCondChooser, &context_, &group_, 0, 1, nullptr);
    }
};

}  // namespace

// Instances 16 and 23 begin the status row with "主人公", and 17, 18 and 20 with "自分". The common row
// reads the same in all five.
TEST_F(CondListTest, RowsReadAsTheConditionTextOfTheirList) {
    cCond status;
    status.m_cKind = 4;
    status.m_cLeftItem = 1;
    status.m_nValue = 50;
    status.m_cPercent = 1;
    status.m_cCompare = 2;
    cCond common;
    common.m_cKind = 1;
    common.m_nLeftVarNo = 2;
    common.m_nValue = 3;
    struct Case {
        int number;
        const char* first;
    } cases[] = {{16, "主人公"}, {23, "主人公"}, {17, "自分"}, {18, "自分"}, {20, "自分"}};
    for (const Case& c : cases) {
        CondListOwner owner(&group_);
        owner.condSource = {status, common};
        Open(owner, c.number);
        std::vector<std::string> rows = Rows(owner.conds.hWnd);
        // Three rows: the two conditions and a separator row after them.
        ASSERT_EQ(rows.size(), 3u) << c.number;  // and the separator row
        EXPECT_EQ(rows[0], J("ステータス条件 ： ") + J(c.first) + J(" の HP が 50% 以上")) << c.number;
        EXPECT_EQ(rows[1], J("コモン変数条件 ： 「002 鍵」 が 3 である")) << c.number;
        owner.DestroyDialog();
    }
}

// InsertThenEdit returns the edit's result: 1 keeps the new row, and 0 removes it again. The
// confirmed row shows up first in the list.
TEST_F(CondListTest, InsertingRunsTheChooserAndACancelledInsertLeavesNoRow) {
    CondListOwner owner(&group_);
    cCond first;
    first.m_cKind = 3;
    first.m_nLeftVarNo = 2;
    owner.condSource = {first};
    Open(owner, 18);
    // Confirmed: the new condition is a character-variable condition.
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(3)); });
    Then([&](HWND dlg) {
        Type(dlg, kIdCondValueEdit, "7");
        Ok(dlg);
    });
    // isNew 1 makes the chooser show its page first, so the first script picks kind 3.
    EXPECT_EQ(owner.conds.InsertThenEdit([&] { return EditSelected(owner, 1); }), 1);
    ASSERT_EQ(owner.condWork.size(), 2u);
    EXPECT_EQ(Rows(owner.conds.hWnd)[0], J("キャラ変数条件 ： キャラ変数 「1 キャラ変数-1」が 7 である"));
    // Cancelled in the kind dialog: the row goes again.
    Then([&](HWND dlg) { Click(dlg, CondChooserButton(2)); });
    Then([&](HWND dlg) { Cancel(dlg); });
    EXPECT_EQ(owner.conds.InsertThenEdit([&] { return EditSelected(owner, 1); }), 0);
    EXPECT_EQ(owner.condWork.size(), 2u);
    // Closed in the chooser: the same.
    Then([&](HWND dlg) { PostMessage(dlg, WM_CLOSE, 0, 0); });
    EXPECT_EQ(owner.conds.InsertThenEdit([&] { return EditSelected(owner, 1); }), 0);
    EXPECT_EQ(owner.condWork.size(), 2u);
    owner.DestroyDialog();
}

// isNew 0 opens the row's kind dialog directly, and the row is redrawn from the edited record
// after OK.
TEST_F(CondListTest, EditingARowOpensItsKindAndRefreshesTheRow) {
    CondListOwner owner(&group_);
    cCond common;
    common.m_cKind = 1;
    common.m_nLeftVarNo = 1;
    owner.condSource = {common};
    Open(owner, 16);
    owner.conds.ResetSel(0, 1);
    std::string caption;
    Then([&](HWND dlg) {
        caption = Caption(dlg);
        Pick(dlg, kIdCondCommonVarCombo, 998);
        Ok(dlg);
    });
    EXPECT_EQ(EditSelected(owner, 0), 1);
    EXPECT_EQ(caption, J("コモン変数条件"));
    // Index 998 gives variable 999; the value was never set, so the row reads 0.
    EXPECT_EQ(Rows(owner.conds.hWnd)[0], J("コモン変数条件 ： 「999 最後」 が 0 である"));
    owner.DestroyDialog();
}

TEST_F(CondListTest, KeyConditionRowsAreEditedThroughTheKeyDialog) {
    CondListOwner owner(&group_);
    cEdKeyCond keys;
    keys.m_nTimeMin = keys.m_nTimeMax = 3;
    owner.keySource = {keys};
    Open(owner, 18);
    owner.keys.ResetSel(0, 1);
    // Points the key dialog at the first key condition in keyWork, as EditSelected does for
    // conditions.
    KeyCondEditContext ctx{&VectorAt(owner.keyWork, 0), 0};
    Then([&](HWND dlg) {
        EXPECT_EQ(Caption(dlg), J("キー条件"));
        // Index 1 in key combo 11 is stored as 1 in m_vcKey[11].
        Pick(dlg, key_cond::kKeyCombos[11], 1);
        Ok(dlg);
    });
    EXPECT_EQ(owner.keys.EditByRegisteredDialog(kIdKeyCondDialog, &ctx, &group_, 0, 1, nullptr), 1);
    EXPECT_EQ(owner.keyWork[0].m_vcKey[11], 1);
    EXPECT_EQ(owner.keySource[0].m_vcKey[11], 0);  // the source changes only when the owner stores its lists
    owner.DestroyDialog();
}
