// The block and item data sheets through the stage editor: a placed block
// edited on the stage records one undo snapshot and marks the stage; on the
// demo project, OK without changes on every palette entry, on several placed
// objects of another stage and on the project's own default records leaves
// the stage, the common palette and the records as they were.
#include "editor/database/block_page.h"
#include "editor/model/prj_option.h"
#include "editor/model/record_compare.h"
#include "platform/win/common_dialogs.h"
#include "record_sheet_fixture.h"

namespace stage_window_test {
namespace {

class BlockItemSheets : public RecordSheetTest {
protected:
    void TearDown() override {
        PrjOption = savedOption_;
        RecordSheetTest::TearDown();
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
    cPrjOption savedOption_ = PrjOption;
};

TEST_F(BlockItemSheets, APlacedBlockEditedOnTheStageRecordsOneUndo) {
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
    dbt::Type(sheet->Page(0)->hWnd, cBlockPage::kName, "door");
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
    ASSERT_NO_FATAL_FAILURE(UseDemoProject());
    ASSERT_EQ(PrjOption.Load("data/PrjOption.dat"), 1);
    platform::ScriptFileDialog({"data\\brek\\c01-1.brek_921"});
    Command(40074);
    ASSERT_EQ(StageEditState.m_bStageOpen, 1);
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
    EXPECT_TRUE(Bytes("after.brek") == Bytes("before.brek"));
    EXPECT_TRUE(Bytes("after.vazed") == Bytes("before.vazed"));
    cEdBlock block = defBlock;
    cEdItem item = defItem;
    EXPECT_EQ(CompareRecords(PrjOption.m_DefBlock, block), 1);
    EXPECT_EQ(CompareRecords(PrjOption.m_DefItem, item), 1);
    EXPECT_EQ(PrjOption.m_DefItem.m_vCmd.size(), defItem.m_vCmd.size());
}

}  // namespace
}  // namespace stage_window_test
