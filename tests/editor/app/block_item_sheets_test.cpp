// The block and item data sheets through the stage editor: a placed block
// edited on the stage records one undo snapshot and marks the stage; on the
// demo project, OK without changes on every palette entry, on several placed
// objects and on the default records leaves the stage and the common
// palette byte for byte as they were.
#include "editor/app/database_opener.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_edit_state.h"
#include "editor/database/block_page.h"
#include "editor/database/item_page2.h"
#include "editor/database/record_data_sheets.h"
#include "editor/model/prj_option.h"
#include "editor/model/record_compare.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

fs::path DemoFolder() {
    fs::path exe = fs::read_symlink("/proc/self/exe");
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::exists(p / "demo" / "data" / "database")) return p / "demo";
    return {};
}

class BlockItemSheets : public StageWindowTest {
protected:
    void SetUp() override {
        StageWindowTest::SetUp();
        InstallRecordSheetOpener(&opener_);
    }
    void TearDown() override {
        opener_.CloseAll();
        InstallRecordSheetOpener(nullptr);
        Database = savedDatabase_;
        PrjOption = savedOption_;
        StageWindowTest::TearDown();
    }
    static void PumpManaged() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
    }
    // Opens the kind's sheet on the record in the mode, shows its last page
    // and presses OK; false when no sheet opened or it stayed.
    template <class Sheet, class Record>
    bool OkOn(Sheet*& slot, RecordSheet kind, Record*& edited, Record* record, int mode) {
        StageEditState.m_nSheetEditMode = mode;
        edited = record;
        if (!OpenRecordSheet(kind, *window_, WindowManager) || !slot) return false;
        SendMessage(slot->hSheet, PSM_SETCURSEL, static_cast<WPARAM>(slot->PageCount() - 1), 0);
        platform::UserClick(GetDlgItem(slot->hSheet, IDOK));
        PumpManaged();
        return slot == nullptr;
    }
    cDatabaseOpener opener_;
    cDatabase savedDatabase_ = Database;
    cPrjOption savedOption_ = PrjOption;
};

TEST_F(BlockItemSheets, APlacedBlockEditedOnTheStageRecordsOneUndo) {
    MakeWindow();
    OpenStage(8, 8);
    cEdBlock block;
    block.m_strName = "wall";
    block.m_nGraphicNo = 3;
    CurrentStage.m_vBlock.Set(9, block);
    StageEditState.m_nSheetEditMode = 0;
    StageEditState.m_pEditBlock = &CurrentStage.m_vBlock.Edit(9);
    ASSERT_TRUE(OpenRecordSheet(RecordSheet::kBlockData, *window_, WindowManager));
    cBlockDataWindow* sheet = opener_.blockSheet;
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    HWND page = sheet->Page(0)->hWnd;
    platform::UserFocus(GetDlgItem(page, cBlockPage::kName));
    SendMessage(GetDlgItem(page, cBlockPage::kName), EM_SETSEL, 0, -1);
    platform::UserTypeText(GetDlgItem(page, cBlockPage::kName), "door");
    EXPECT_EQ(CurrentStage.m_vBlock[9].m_strName, "wall");
    platform::UserClick(GetDlgItem(sheet->hSheet, IDOK));
    PumpManaged();
    EXPECT_EQ(opener_.blockSheet, nullptr);
    EXPECT_EQ(CurrentStage.m_vBlock[9].m_strName, "door");
    EXPECT_EQ(StageEditState.m_nUndoCount, 1);
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    // The snapshot holds the block as it was.
    Command(kCmdUndo);
    EXPECT_EQ(CurrentStage.m_vBlock[9].m_strName, "wall");
}

TEST_F(BlockItemSheets, OkWithoutChangesOnTheDemoKeepsEveryByte) {
    const fs::path demo = DemoFolder();
    ASSERT_FALSE(demo.empty()) << "the build writes the demo project";
    fs::remove_all("data");
    fs::copy(demo, ".", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(Database.Load(), 1);
    ASSERT_EQ(CommonPalette.Load("data/CommonPalette.vazed"), 1);
    ASSERT_EQ(PrjOption.Load("data/PrjOption.dat"), 1);
    ASSERT_EQ(CurrentStage.Load("data/brek/c01-1.brek_921"), 1);
    MakeWindow();
    StageEditState.m_bStageOpen = 1;
    StageEditState.AllocUndo(3, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    // Placed objects to open: the first few of each kind.
    std::vector<std::size_t> blockCells, itemCells;
    for (std::size_t cell = 0; cell < CurrentStage.m_vBlock.size() && blockCells.size() < 8; ++cell)
        if (CurrentStage.m_vBlock[cell].m_nGraphicNo != 0) blockCells.push_back(cell);
    for (std::size_t cell = 0; cell < CurrentStage.m_vItem.size() && itemCells.size() < 8; ++cell)
        if (CurrentStage.m_vItem[cell].m_nGraphicNo != 0) itemCells.push_back(cell);
    ASSERT_FALSE(blockCells.empty());
    ASSERT_FALSE(itemCells.empty());
    // The demo's "item block" jumps with X 0, outside the 1 .. 20 of
    // "ジャンプ": OK keeps it.
    ASSERT_EQ(CommonPalette.m_vBlock[3].m_cAction, 1);
    ASSERT_EQ(CommonPalette.m_vBlock[3].m_nActionX, 0);
    ASSERT_EQ(CurrentStage.Save("before.brek"), 1);
    ASSERT_EQ(CommonPalette.Save("before.vazed"), 1);
    const cEdBlock defBlock = PrjOption.m_DefBlock;
    const cEdItem defItem = PrjOption.m_DefItem;
    cStageEditState& s = StageEditState;

    int opened = 0;
    for (int mode : {1, 2}) {
        auto& blocks = mode == 1 ? CurrentStage.m_vPaletteBlock : CommonPalette.m_vBlock;
        for (std::size_t i = 1; i < blocks.size(); ++i, ++opened)
            ASSERT_TRUE(OkOn(opener_.blockSheet, RecordSheet::kBlockData, s.m_pEditBlock, &blocks[i], mode)) << i;
        auto& items = mode == 1 ? CurrentStage.m_vPaletteItem : CommonPalette.m_vItem;
        for (std::size_t i = 1; i < items.size(); ++i, ++opened)
            ASSERT_TRUE(OkOn(opener_.itemSheet, RecordSheet::kItemData, s.m_pEditItem, &items[i], mode)) << i;
    }
    for (std::size_t cell : blockCells)
        ASSERT_TRUE(
            OkOn(opener_.blockSheet, RecordSheet::kBlockData, s.m_pEditBlock, &CurrentStage.m_vBlock.Edit(cell), 0));
    for (std::size_t cell : itemCells)
        ASSERT_TRUE(OkOn(opener_.itemSheet, RecordSheet::kItemData, s.m_pEditItem, &CurrentStage.m_vItem.Edit(cell), 0));
    ASSERT_TRUE(OkOn(opener_.blockSheet, RecordSheet::kBlockData, s.m_pEditBlock, &PrjOption.m_DefBlock, 3));
    ASSERT_TRUE(OkOn(opener_.itemSheet, RecordSheet::kItemData, s.m_pEditItem, &PrjOption.m_DefItem, 3));
    EXPECT_GT(opened, 4);
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.text;

    ASSERT_EQ(CurrentStage.Save("after.brek"), 1);
    ASSERT_EQ(CommonPalette.Save("after.vazed"), 1);
    EXPECT_EQ(Bytes("after.brek"), Bytes("before.brek"));
    EXPECT_EQ(Bytes("after.vazed"), Bytes("before.vazed"));
    cEdBlock block = defBlock;
    cEdItem item = defItem;
    EXPECT_EQ(CompareRecords(PrjOption.m_DefBlock, block), 1);
    EXPECT_EQ(CompareRecords(PrjOption.m_DefItem, item), 1);
    EXPECT_EQ(PrjOption.m_DefItem.m_vCmd.size(), defItem.m_vCmd.size());
}

}  // namespace
}  // namespace stage_window_test
