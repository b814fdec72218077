// The record data sheets on the demo project: every palette entry (modes 1
// and 2), a placed object of each kind (mode 0) and the default records
// (mode 3) opened and confirmed with OK without a change; the saved stage
// and common palette stay byte for byte, the default records compare equal.
// Cancel after edits and steps changes nothing either.
//
// The one change the sheets make on their own: a character without flows
// gets a default flow. The demo's flowless characters are given theirs
// (and the inheritance refreshed) before the first save.
#include <functional>

#include "editor/model/record_compare.h"
#include "record_sheet_fixture.h"

namespace stage_window_test {
namespace {

class RecordSheetRoundTrip : public RecordSheetTest {
protected:
    void SetUp() override {
        RecordSheetTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseDemoProject());
        platform::ScriptFileDialog({"data\\brek\\world1-1.brek_921"});
        Command(40074);
        ASSERT_EQ(StageEditState.m_bStageOpen, 1);
    }
    // The stage and the common palette as saved.
    std::vector<std::uint8_t> Saved() {
        EXPECT_EQ(CurrentStage.Save("round_trip.stage"), 1);
        EXPECT_EQ(CommonPalette.Save("round_trip.palette"), 1);
        std::vector<std::uint8_t> bytes = Bytes("round_trip.stage");
        std::vector<std::uint8_t> palette = Bytes("round_trip.palette");
        bytes.insert(bytes.end(), palette.begin(), palette.end());
        return bytes;
    }
    // The sheets' own normalisation: every character has a flow.
    void GiveFlows() {
        for (cEdChara& c : CommonPalette.m_vChara) EnsureFlow(c);
        for (cEdChara& c : CurrentStage.m_vPaletteChara) EnsureFlow(c);
        for (std::size_t i = 0; i < CurrentStage.m_vChara.size(); ++i)
            if (CurrentStage.m_vChara[i].m_vFlow.empty()) EnsureFlow(CurrentStage.m_vChara.Edit(i));
        EnsureFlow(PrjOption.m_DefChara);
        for (int kind = 0; kind < 3; ++kind) {
            CurrentStage.RefreshCommonInherit(kind);
            CurrentStage.RefreshStageInherit(kind);
        }
    }
    template <class Layer>
    static long long FirstPlaced(const Layer& layer) {
        for (std::size_t i = 0; i < layer.size(); ++i)
            if (layer[i].m_nGraphicNo != 0) return static_cast<long long>(i);
        return -1;
    }
    // Opens the sheet of a kind on a record, runs the user's part, closes.
    template <class Record>
    void Run(RecordSheet which, int mode, Record* record, const std::function<void()>& user) {
        StageEditState.m_nSheetEditMode = mode;
        if constexpr (std::is_same_v<Record, cEdBlock>) StageEditState.m_pEditBlock = record;
        if constexpr (std::is_same_v<Record, cEdChara>) StageEditState.m_pEditChara = record;
        if constexpr (std::is_same_v<Record, cEdItem>) StageEditState.m_pEditItem = record;
        ASSERT_TRUE(OpenRecordSheet(which, *window_, WindowManager));
        cRecordSheetBase* sheet = which == RecordSheet::kBlockData   ? static_cast<cRecordSheetBase*>(opener_.blockSheet)
                                  : which == RecordSheet::kCharaData ? static_cast<cRecordSheetBase*>(opener_.charaSheet)
                                                                     : static_cast<cRecordSheetBase*>(opener_.itemSheet);
        ASSERT_NE(sheet, nullptr);
        // Every page is shown once.
        for (int page = sheet->PageCount() - 1; page >= 0; --page)
            SendMessage(sheet->hSheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        user();
        platform::UserClick(GetDlgItem(sheet->hSheet, IDOK));
        PumpManaged();
        EXPECT_TRUE(IsWindowEnabled(Wnd()));
    }
    template <class Record>
    void EveryEntry(RecordSheet which, std::vector<Record>& stagePalette, std::vector<Record>& commonPalette,
                    Record& defaults, long long placed, const std::function<Record&(long long)>& cell) {
        for (std::size_t i = 1; i < stagePalette.size(); ++i) Run(which, 1, &stagePalette[i], [] {});
        for (std::size_t i = 1; i < commonPalette.size(); ++i) Run(which, 2, &commonPalette[i], [] {});
        if (placed >= 0) Run(which, 0, &cell(placed), [] {});
        Run(which, 3, &defaults, [] {});
    }
};

TEST_F(RecordSheetRoundTrip, OkWithoutChangesKeepsEveryRecord) {
    GiveFlows();
    const std::vector<std::uint8_t> before = Saved();
    cEdBlock defBlock = PrjOption.m_DefBlock;
    cEdChara defChara = PrjOption.m_DefChara;
    cEdItem defItem = PrjOption.m_DefItem;
    cStageData& stage = CurrentStage;
    ASSERT_GT(stage.m_vPaletteChara.size(), 1u);
    ASSERT_GT(CommonPalette.m_vChara.size(), 1u);
    const long long chara = FirstPlaced(stage.m_vChara);
    ASSERT_GE(chara, 0) << "the demo stage places characters";
    EveryEntry<cEdChara>(RecordSheet::kCharaData, stage.m_vPaletteChara, CommonPalette.m_vChara, PrjOption.m_DefChara,
                         chara, [&](long long i) -> cEdChara& { return stage.m_vChara.Edit(static_cast<std::size_t>(i)); });
    EveryEntry<cEdBlock>(RecordSheet::kBlockData, stage.m_vPaletteBlock, CommonPalette.m_vBlock, PrjOption.m_DefBlock,
                         FirstPlaced(stage.m_vBlock),
                         [&](long long i) -> cEdBlock& { return stage.m_vBlock.Edit(static_cast<std::size_t>(i)); });
    EveryEntry<cEdItem>(RecordSheet::kItemData, stage.m_vPaletteItem, CommonPalette.m_vItem, PrjOption.m_DefItem,
                        FirstPlaced(stage.m_vItem),
                        [&](long long i) -> cEdItem& { return stage.m_vItem.Edit(static_cast<std::size_t>(i)); });
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(Saved() == before);
    EXPECT_EQ(CompareRecords(PrjOption.m_DefBlock, defBlock), 1);
    EXPECT_EQ(CompareRecords(PrjOption.m_DefChara, defChara), 1);
    EXPECT_EQ(PrjOption.m_DefChara.m_vFlow.size(), defChara.m_vFlow.size());
    EXPECT_EQ(CompareRecords(PrjOption.m_DefItem, defItem), 1);
}

TEST_F(RecordSheetRoundTrip, CancelAfterEditsAndStepsChangesNothing) {
    const std::vector<std::uint8_t> before = Saved();
    ASSERT_GT(CommonPalette.m_vChara.size(), 2u);
    StageEditState.m_nSheetEditMode = 2;
    StageEditState.m_pEditChara = &CommonPalette.m_vChara[1];
    ASSERT_TRUE(OpenRecordSheet(RecordSheet::kCharaData, *window_, WindowManager));
    TypeInto(0, 1002, "changed");
    Press(0, cRecordPageBase::kNext);
    TypeInto(0, 1002, "changed too");
    Show(2);
    TypeInto(2, 1061, "4321");
    Press(2, cRecordPageBase::kPrev);
    Cancel();
    EXPECT_EQ(opener_.charaSheet, nullptr);
    EXPECT_TRUE(Saved() == before);
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
    EXPECT_EQ(StageEditState.m_bPaletteModified, 0);
}

}  // namespace
}  // namespace stage_window_test
