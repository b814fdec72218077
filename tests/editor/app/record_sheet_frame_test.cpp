// The record data sheets' frame through the stage editor: opened from a
// palette entry, stepped, committed by OK or dropped by Cancel; the editor's
// windows come back either way.
#include "editor/app/database_opener.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_edit_state.h"
#include "editor/database/record_data_sheets.h"
#include "editor/database/record_page.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

class RecordSheetFrame : public StageWindowTest {
protected:
    void SetUp() override {
        StageWindowTest::SetUp();
        InstallRecordSheetOpener(&opener_);
        MakeWindow();
        OpenStage(8, 8);
        CommonPalette.m_vChara.resize(4);
        for (std::size_t i = 0; i < 4; ++i) CommonPalette.m_vChara[i].m_nHP = static_cast<std::int32_t>(100 + i);
    }
    void TearDown() override {
        opener_.CloseAll();
        InstallRecordSheetOpener(nullptr);
        StageWindowTest::TearDown();
    }
    static void PumpManaged() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
    }
    cCharaDataSheet* OpenCommonEntry(int entry) {
        StageEditState.m_nSheetEditMode = 2;
        StageEditState.m_pEditChara = &CommonPalette.m_vChara[static_cast<std::size_t>(entry)];
        EXPECT_TRUE(OpenRecordSheet(RecordSheet::kCharaData, *window_, WindowManager));
        return opener_.charaSheet;
    }
    static void Press(cRecordPageBase* page, WORD id) {
        SendMessage(page->hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    static std::string Label(cRecordPageBase* page) {
        char text[32] = {};
        GetWindowTextA(GetDlgItem(page->hWnd, cRecordPageBase::kNumber), text, sizeof text);
        return text;
    }
    cDatabaseOpener opener_;
};

TEST_F(RecordSheetFrame, StepsWrapOverEntriesOneToLast) {
    cCharaDataSheet* sheet = OpenCommonEntry(2);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->PageCount(), 4);
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    auto* page = sheet->Page(0);
    ASSERT_TRUE(IsWindow(page->hWnd));
    EXPECT_EQ(Label(page), "No.2");
    // Entry 0 is never shown.
    const struct {
        WORD button;
        int entry;
    } steps[] = {{cRecordPageBase::kNext, 3}, {cRecordPageBase::kNext, 1}, {cRecordPageBase::kPrev, 3},
                 {cRecordPageBase::kPrev, 2}};
    for (const auto& s : steps) {
        Press(page, s.button);
        EXPECT_EQ(sheet->Entry(), s.entry);
        EXPECT_EQ(Label(page), "No." + std::to_string(s.entry));
        EXPECT_EQ(static_cast<cRecordPage<cEdChara>*>(page)->work.m_nHP, 100 + s.entry);
    }
}

TEST_F(RecordSheetFrame, OkWritesEveryStepCancelDropsThem) {
    for (bool ok : {false, true}) {
        CommonPalette.m_vChara.assign(4, cEdChara());
        cCharaDataSheet* sheet = OpenCommonEntry(1);
        ASSERT_NE(sheet, nullptr);
        auto* page = static_cast<cRecordPage<cEdChara>*>(sheet->Page(0));
        page->work.m_nHP = 501;
        Press(page, cRecordPageBase::kNext);
        page->work.m_nHP = 502;
        platform::UserClick(GetDlgItem(sheet->hSheet, ok ? IDOK : IDCANCEL));
        PumpManaged();
        EXPECT_EQ(opener_.charaSheet, nullptr);
        EXPECT_TRUE(IsWindowEnabled(Wnd()));
        EXPECT_EQ(CommonPalette.m_vChara[1].m_nHP, ok ? 501 : 10);
        EXPECT_EQ(CommonPalette.m_vChara[2].m_nHP, ok ? 502 : 10);
        EXPECT_EQ(StageEditState.m_bPaletteModified, ok ? 1 : 0);
        // No flow is added to the palette by Cancel.
        EXPECT_EQ(CommonPalette.m_vChara[3].m_vFlow.empty(), true);
    }
}

}  // namespace
}  // namespace stage_window_test
