// The item data sheet "アイテムデータ": its two pages by edit mode, the
// hand-over between them, stepping on either page, the inheritance groups
// of both, the take sound, and the command list with the item command
// picker, its own copy buffer and pasted commands repaired.
#include "record_sheet_fixture.h"

#include "editor/database/item_page1.h"
#include "editor/database/item_page2.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_picker.h"
#include "editor/model/record_compare.h"

namespace {

using namespace dbt;

using P1 = cItemPage1;
using P2 = cItemPage2;
constexpr int kPage1 = 0, kPage2 = 1;

cEdItem Named(const char* name) {
    cEdItem item;
    item.m_strName = name;
    item.m_nGraphicNo = 1;
    return item;
}

// An item command: kind in the item numbering.
cEdCmd ItemCommand(int kind) {
    cEdCmd c;
    c.m_cItemCmd = 1;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.SizeParams();
    return c;
}

std::vector<std::string> played;
int FakePlayer(HWND, int, const char* file, int) {
    played.emplace_back(file);
    return std::string(file) != "broken.wav";
}

class ItemSheetTest : public RecordSheetTest<cItemDataSheet, cEdItem> {
protected:
    void SetUp() override {
        RecordSheetTest::SetUp();
        InstallCommandEditor();
        Picker::Install(kIdItemCommandPicker);
        CommonPalette.m_vItem = {Named("c0"), Named("c1"), Named("c2"), Named("c3")};
        CurrentStage.m_vPaletteItem = {Named("s0"), Named("s1"), Named("s2")};
        Database.m_vSound.resize(3);
        Database.m_vSound[1].m_strName = "chime";
        Database.m_vSound[1].m_strFile = "chime.wav";
        Database.m_vSound[2].m_strName = "crash";
        Database.m_vSound[2].m_strFile = "broken.wav";
        bufferBefore_.swap(ItemCommandCopyBuffer());
        played.clear();
        SetSoundFilePlayer(&FakePlayer);
    }
    void TearDown() override {
        RecordSheetTest::TearDown();
        bufferBefore_.swap(ItemCommandCopyBuffer());
        SetSoundFilePlayer(nullptr);
        RegisterListDialog(kIdItemCommandPicker, nullptr);
        RegisterListDialog(kIdCommandPicker, nullptr);
        Database.m_vSound.clear();
    }
    cItemPage1& Page1() const { return *static_cast<cItemPage1*>(sheet_->Page(kPage1)); }
    cItemPage2& Page2() const { return *static_cast<cItemPage2*>(sheet_->Page(kPage2)); }
    HWND CommandList() const { return GetDlgItem(PageWindow(kPage2), P2::kCommands); }

    using Picker = StandInDialog<CmdEditContext>;
    std::vector<cEdCmd> bufferBefore_;
};

// Per edit mode: the inheritance choices, the arrows, the commit target;
// an edit on each page reaches the record, OK pressed on page 2.
TEST_F(ItemSheetTest, EachModeCommitsBothPagesToItsTarget) {
    struct Case {
        int mode;
        std::size_t inheritChoices;
        bool stepping;
        int undos, stageModified, paletteModified;
    } cases[] = {{0, 3, false, 1, 1, 0}, {1, 2, true, 0, 1, 0}, {2, 1, true, 0, 0, 1}, {3, 1, false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        cEdItem own = Named("own");
        std::vector<cEdItem>* palette = c.mode == 1 ? &CurrentStage.m_vPaletteItem
                                        : c.mode == 2 ? &CommonPalette.m_vItem
                                                      : nullptr;
        cEdItem* record = palette ? &(*palette)[2] : &own;
        undos_ = stageModified_ = paletteModified_ = afterEdits_ = 0;
        Open(c.mode, record, palette, 2);
        ShowPage(kPage1);
        EXPECT_EQ(sheet_->PageCount(), 2);
        EXPECT_EQ(ComboItems(kPage1, P1::kInheritPalette).size(), c.inheritChoices);
        EXPECT_EQ(IsEnabled(kPage1, P1::kInheritPalette), c.mode < 2);
        EXPECT_EQ(IsVisible(kPage1, cRecordPageBase::kNumber), c.stepping);
        EXPECT_FALSE(IsVisible(kPage1, P1::kUnusedCheck));
        for (WORD box = 1024; box <= 1031; ++box) EXPECT_FALSE(IsEnabled(kPage1, box)) << box;
        TypeInto(kPage1, P1::kName, "renamed");
        ShowPage(kPage2);
        ASSERT_TRUE(IsWindow(PageWindow(kPage2)));
        EXPECT_EQ(IsVisible(kPage2, cRecordPageBase::kNumber), c.stepping);
        if (c.stepping) { EXPECT_EQ(Shown(kPage2, cRecordPageBase::kNumber), "No.2"); }
        for (WORD box = 1024; box <= 1028; ++box) EXPECT_FALSE(IsEnabled(kPage2, box)) << box;
        Choose(kPage2, P2::kTakeType, 2);
        Close(true);
        cEdItem& target = palette ? (*palette)[2] : own;
        EXPECT_EQ(target.m_strName, "renamed");
        EXPECT_EQ(target.m_cTakeType, 2);
        EXPECT_EQ(undos_, c.undos);
        EXPECT_EQ(stageModified_, c.stageModified);
        EXPECT_EQ(paletteModified_, c.paletteModified);
        EXPECT_EQ(afterEdits_, 1);
    }
    // Closed on page 2, the next item sheet opens on page 2; page 1 still
    // commits.
    cEdItem own = Named("own");
    Open(3, &own);
    EXPECT_EQ(sheet_->GetCurPage(), kPage2);
    Choose(kPage2, P2::kScale, 9);
    Close(true);
    EXPECT_EQ(own.m_cScale, 10);
}

// Page 2's boxes follow the palette page 1 chose; "継承↓" takes the
// entry's command list at once and locks the list; "継承しない" clears all
// thirteen flags.
TEST_F(ItemSheetTest, InheritanceSpansBothPages) {
    cEdItem& parent = CommonPalette.m_vItem[1];
    parent.m_vCmd = {ItemCommand(1), ItemCommand(2)};
    parent.m_cScale = 4;
    cEdItem placed = Named("placed");
    placed.m_vCmd = {ItemCommand(3)};
    Open(0, &placed);
    Choose(kPage1, P1::kInheritPalette, 1);
    EXPECT_TRUE(IsEnabled(kPage1, P1::kInheritEntry));
    EXPECT_EQ(ComboItems(kPage1, P1::kInheritEntry),
              (std::vector<std::string>{"001 c1", "002 c2", "003 c3"}));
    for (WORD box = 1024; box <= 1031; ++box) EXPECT_TRUE(IsEnabled(kPage1, box)) << box;
    ShowPage(kPage2);
    for (WORD box = 1024; box <= 1028; ++box) EXPECT_TRUE(IsEnabled(kPage2, box)) << box;
    ClickOn(kPage2, 1028);
    EXPECT_EQ(Page2().work.m_vCmd.size(), 2u);
    EXPECT_EQ(Rows(CommandList()).size(), 3u);
    for (WORD id : std::initializer_list<WORD>{P2::kCommands, P2::kInsert, P2::kEdit, P2::kDelete})
        EXPECT_FALSE(IsEnabled(kPage2, id)) << id;
    ClickOn(kPage2, 1024);
    EXPECT_EQ(ComboPos(kPage2, P2::kScale), 3);
    EXPECT_FALSE(IsEnabled(kPage2, P2::kScale));
    ClickOn(kPage2, 1024);
    EXPECT_TRUE(IsEnabled(kPage2, P2::kScale));
    EXPECT_EQ(ComboPos(kPage2, P2::kScale), 3);
    ShowPage(kPage1);
    ClickOn(kPage1, 1024);
    Choose(kPage1, P1::kInheritPalette, 0);
    EXPECT_EQ(Page1().work.m_bbInherit, std::vector<std::uint8_t>(13, 0));
    EXPECT_TRUE(IsEnabled(kPage1, P1::kName));
    ShowPage(kPage2);
    for (WORD box = 1024; box <= 1028; ++box) {
        EXPECT_FALSE(IsEnabled(kPage2, box)) << box;
        EXPECT_FALSE(IsChecked(kPage2, box)) << box;
    }
    EXPECT_TRUE(IsEnabled(kPage2, P2::kCommands));
    Close(true);
    EXPECT_EQ(placed.m_bbInherit, std::vector<std::uint8_t>(13, 0));
    EXPECT_EQ(placed.m_vCmd.size(), 2u);
    EXPECT_EQ(placed.m_cScale, 4);
}

// Both pages step through one palette copy: page 2 shows the entry reached
// on page 1 and the reverse; Cancel drops every stepped edit.
TEST_F(ItemSheetTest, BothPagesStepTheSameCopy) {
    std::vector<cEdItem>& palette = CommonPalette.m_vItem;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        Open(2, &palette[1], &palette, 1);
        TypeInto(kPage1, P1::kName, "first");
        ClickOn(kPage1, cRecordPageBase::kNext);
        EXPECT_EQ(Shown(kPage1, P1::kName), "c2");
        ShowPage(kPage2);
        EXPECT_EQ(Shown(kPage2, cRecordPageBase::kNumber), "No.2");
        Choose(kPage2, P2::kTakeType, 1);
        ClickOn(kPage2, cRecordPageBase::kNext);
        ClickOn(kPage2, cRecordPageBase::kNext);  // wraps to 1
        EXPECT_EQ(Shown(kPage2, cRecordPageBase::kNumber), "No.1");
        EXPECT_EQ(Page2().work.m_strName, "first");
        ShowPage(kPage1);
        EXPECT_EQ(Shown(kPage1, cRecordPageBase::kNumber), "No.1");
        EXPECT_EQ(Shown(kPage1, P1::kName), "first");
        Close(ok);
        EXPECT_EQ(palette[1].m_strName, ok ? "first" : "c1");
        EXPECT_EQ(palette[2].m_cTakeType, ok ? 1 : 0);
    }
}

// Page 1's own fields: offsets, Z order, and a graphic 0 that stays 0.
TEST_F(ItemSheetTest, FirstPageRangesAndNoGraphic) {
    cEdItem own = Named("own");
    own.m_nGraphicNo = 0;
    Open(3, &own);
    EXPECT_EQ(Shown(kPage1, cGraphicFields::kNumber), "0");
    EXPECT_EQ(ComboPos(kPage1, cGraphicFields::kSource), 2);
    struct Case {
        WORD id;
        const char* typed;
        const char* shown;
    } cases[] = {{P1::kOffsetX, "700", "640"}, {P1::kOffsetY, "-700", "-640"}, {P1::kDepth, "9", "7"}};
    for (const Case& c : cases) {
        TypeInto(kPage1, c.id, c.typed);
        EXPECT_EQ(Shown(kPage1, c.id), c.shown) << c.id;
    }
    Close(true);
    EXPECT_EQ(own.m_nGraphicNo, 0);
    EXPECT_EQ(own.m_nOffsetX, 640);
    EXPECT_EQ(own.m_nOffsetY, -640);
    EXPECT_EQ(own.m_cDepth, 7);
}

// Choosing a sound plays it; "なし" plays nothing; a file that cannot be
// played says so.
TEST_F(ItemSheetTest, ChoosingASoundPlaysIt) {
    cEdItem own = Named("own");
    Open(3, &own);
    ShowPage(kPage2);
    EXPECT_EQ(ComboItems(kPage2, P2::kSound),
              (std::vector<std::string>{Sjis("なし"), "01 chime", "02 crash"}));
    Choose(kPage2, P2::kSound, 1);
    EXPECT_EQ(played, std::vector<std::string>{"chime.wav"});
    Choose(kPage2, P2::kSound, 0);
    EXPECT_EQ(played.size(), 1u);
    Choose(kPage2, P2::kSound, 2);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "読み込み失敗！");
    Close(true);
    EXPECT_EQ(own.m_nSound, 2);
}

// The command rows: "フローの変更" by name only, the others as the
// character command of the same name; insert and edit go through the item
// command picker with the item's context.
TEST_F(ItemSheetTest, CommandListRowsAndThePicker) {
    cEdItem own = Named("own");
    cEdCmd message = ItemCommand(4);  // メッセージ
    message.m_vnParam[6] = 1;
    message.m_sText = Sjis("こんにちは");
    cEdCmd change = ItemCommand(1);
    change.m_cParallel = 1;
    own.m_vCmd = {change, message};
    Open(3, &own);
    ShowPage(kPage2);
    std::vector<std::string> rows = Rows(CommandList());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Sjis("P-0 ◆ フローの変更 ◆"));
    EXPECT_EQ(rows[1], Sjis("P-0(∞) ◆ メッセージ ◆ こんにちは"));

    Picker::edit = [](CmdEditContext& c) {
        c.command->m_cItemCmd = 1;
        c.command->m_cCmdKind = 2;  // ステージクリア
    };
    platform::UserClickRow(CommandList(), 1);
    ClickOn(kPage2, P2::kInsert);
    ASSERT_EQ(Picker::seen.size(), 1u);
    EXPECT_EQ(Picker::seen[0].isNew, 1);
    EXPECT_EQ(Picker::seen[0].sheet, kCondSheetItem);
    EXPECT_EQ(Picker::seen[0].editMode, 3);
    EXPECT_EQ(Picker::seen[0].ownerList, &Page2().commands);
    // A stage variable renamed in the command's dialog marks the stage.
    EXPECT_EQ(Picker::seen[0].stageModified, &stageModifiedFlag_);
    ASSERT_EQ(Page2().work.m_vCmd.size(), 3u);
    EXPECT_EQ(Page2().work.m_vCmd[1].m_cCmdKind, 2);
    EXPECT_EQ(Rows(CommandList())[1], Sjis("0 ◆ ステージクリア ◆"));

    Picker::answer = IDCANCEL;
    Command(kPage2, 40033, 1);  // Ctrl+I
    EXPECT_EQ(Page2().work.m_vCmd.size(), 3u);
    Picker::answer = IDOK;
    Picker::edit = [](CmdEditContext& c) { c.command->m_nTime = 5; };
    platform::UserDoubleClickRow(CommandList(), 0);
    EXPECT_EQ(Picker::seen.back().isNew, 0);
    EXPECT_EQ(Page2().work.m_vCmd[0].m_nTime, 5);
    platform::UserClickRow(CommandList(), 3);  // the separator row: nothing to edit or delete
    const std::size_t seen = Picker::seen.size();
    ClickOn(kPage2, P2::kEdit);
    ClickOn(kPage2, P2::kDelete);
    EXPECT_EQ(Picker::seen.size(), seen);
    EXPECT_EQ(Page2().work.m_vCmd.size(), 3u);
    Close(true);
    ASSERT_EQ(own.m_vCmd.size(), 3u);
    EXPECT_EQ(own.m_vCmd[0].m_nTime, 5);
}

// Page 2's drawing area, item 1006, is the framework's picture of 200 x 20
// dots, hidden.
TEST_F(ItemSheetTest, SecondPageDrawingAreaIs200By20) {
    cEdItem own = Named("own");
    Open(3, &own);
    ShowPage(kPage2);
    const HWND area = GetDlgItem(PageWindow(kPage2), 1006);
    ASSERT_NE(area, nullptr);
    RECT r{};
    GetClientRect(area, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_FALSE(IsWindowVisible(area));
    ASSERT_NE(Page2().picture, nullptr);
    EXPECT_EQ(Page2().picture->hWnd, area);
    Close(false);
}

// The real item command picker: "フローの変更" chosen for a new row opens
// the flow change dialog, whose OK leaves the new command in the list.
TEST_F(ItemSheetTest, TheItemCommandPickerMakesANewCommand) {
    InstallCommandEditor();  // the real picker in place of the stand-in
    cEdItem own = Named("own");
    Open(3, &own);
    ShowPage(kPage2);
    platform::AddDialogScript([](HWND picker) { Click(picker, PickerButtonId(1)); });
    platform::AddDialogScript([](HWND change) { Click(change, kIdEdOk); });
    ClickOn(kPage2, P2::kInsert);
    ASSERT_EQ(Page2().work.m_vCmd.size(), 1u);
    EXPECT_EQ(Page2().work.m_vCmd[0].m_cItemCmd, 1);
    EXPECT_EQ(Page2().work.m_vCmd[0].m_cCmdKind, 1);
    EXPECT_EQ(Rows(CommandList())[0], Sjis("0 ◆ フローの変更 ◆"));
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.text;
    Close(true);
    EXPECT_EQ(own.m_vCmd.size(), 1u);
}

// Copied item commands outlive the sheet in their own buffer; pasted into a
// later sheet, every pasted command gets its palette references repaired.
TEST_F(ItemSheetTest, PastedCommandsAreRepairedEveryOne) {
    cEdItem own = Named("own");
    for (int entry : {9, 8}) {
        cEdCmd get = ItemCommand(10);  // アイテムの取得: palette, entry
        get.m_vnParam[0] = 0;          // the common palette
        get.m_vnParam[1] = entry;
        own.m_vCmd.push_back(get);
    }
    Open(3, &own);
    ShowPage(kPage2);
    platform::UserClickRow(CommandList(), 0);
    platform::UserClickRow(CommandList(), 1, true);
    platform::UserFocus(CommandList());
    Command(kPage2, 40001, 1);  // Ctrl+C
    Close(false);
    ASSERT_EQ(ItemCommandCopyBuffer().size(), 2u);

    cEdItem other = Named("other");
    other.m_vCmd = {ItemCommand(2)};
    Open(3, &other);
    ShowPage(kPage2);
    platform::UserClickRow(CommandList(), 1);
    platform::UserFocus(CommandList());
    Command(kPage2, 40040, 0);  // the popup menu's paste
    ASSERT_EQ(Page2().work.m_vCmd.size(), 3u);
    EXPECT_EQ(Page2().work.m_vCmd[1].m_vnParam[1], 1);
    EXPECT_EQ(Page2().work.m_vCmd[2].m_vnParam[1], 1);
    EXPECT_EQ(Page2().work.m_vCmd[0].m_cCmdKind, 2);
    Close(true);
    EXPECT_EQ(other.m_vCmd.size(), 3u);
    // The buffer itself keeps what was copied.
    EXPECT_EQ(ItemCommandCopyBuffer()[0].m_vnParam[1], 9);
}

// OK without a change gives back the record as it was, in every mode.
TEST_F(ItemSheetTest, OkWithoutChangesKeepsRecords) {
    cEdItem varied = Named("varied");
    varied.m_nGraphicNo = 0;
    varied.m_cGraphicSrc = 4;
    varied.m_nFrame = 100;
    varied.m_nOffsetX = -20;
    varied.m_cDepth = 3;
    varied.m_cMarkDisp = 1;
    varied.m_nMarkNo = 5;
    varied.m_cTakeType = 1;
    varied.m_cAboveHead = 0;
    varied.m_cScale = 5;
    varied.m_nSound = 2;
    varied.m_vCmd = {ItemCommand(1), ItemCommand(4)};
    varied.m_vCond.resize(1);
    for (const cEdItem& original : {cEdItem(), varied})
        OkInEveryMode(original, CurrentStage.m_vPaletteItem, CommonPalette.m_vItem, [this] { ShowPage(kPage2); },
                      [&original](const cEdItem& committed) {
                          EXPECT_EQ(CompareRecords(committed, original), 1);
                          EXPECT_EQ(committed.m_vCmd.size(), original.m_vCmd.size());
                          EXPECT_EQ(committed.m_vCond.size(), original.m_vCond.size());
                      });
}

}  // namespace
