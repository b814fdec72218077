// The record data sheets' frame through the stage editor: opened from a
// palette entry, a placed object or the default record, stepped, committed
// by OK or Apply by edit mode, dropped by Cancel; the editor's windows come
// back either way and the sheet reopens on the page it was left on.
#include "record_sheet_fixture.h"

namespace stage_window_test {
namespace {

class RecordSheetFrame : public RecordSheetTest {
protected:
    void SetUp() override {
        RecordSheetTest::SetUp();
        CommonPalette.m_vChara.resize(4);
        for (std::size_t i = 0; i < 4; ++i) CommonPalette.m_vChara[i].m_nHP = static_cast<std::int32_t>(100 + i);
    }
    static std::string Label(cRecordPageBase* page) {
        char text[32] = {};
        GetWindowTextA(GetDlgItem(page->hWnd, cRecordPageBase::kNumber), text, sizeof text);
        return text;
    }
};

TEST_F(RecordSheetFrame, StepsWrapOverEntriesOneToLast) {
    cCharaDataSheet* sheet = OpenCommonChara(2);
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
        Press(0, s.button);
        EXPECT_EQ(sheet->Entry(), s.entry);
        EXPECT_EQ(Label(page), "No." + std::to_string(s.entry));
        EXPECT_EQ(static_cast<cRecordPage<cEdChara>*>(page)->work.m_nHP, 100 + s.entry);
    }
}

TEST_F(RecordSheetFrame, OkWritesEveryStepCancelDropsThem) {
    for (bool ok : {false, true}) {
        CommonPalette.m_vChara.assign(4, cEdChara());
        StageEditState.m_bPaletteModified = 0;
        cCharaDataSheet* sheet = OpenCommonChara(1);
        ASSERT_NE(sheet, nullptr);
        Show(2);
        TypeInto(2, 1061, "501");
        Press(2, cRecordPageBase::kNext);
        TypeInto(2, 1061, "502");
        ok ? Ok() : Cancel();
        EXPECT_EQ(opener_.charaSheet, nullptr);
        EXPECT_TRUE(IsWindowEnabled(Wnd()));
        EXPECT_TRUE(IsWindowVisible(Wnd()));
        EXPECT_EQ(CommonPalette.m_vChara[1].m_nHP, ok ? 501 : 10);
        EXPECT_EQ(CommonPalette.m_vChara[2].m_nHP, ok ? 502 : 10);
        EXPECT_EQ(CommonPalette.m_vChara[3].m_nHP, 10);
        EXPECT_EQ(StageEditState.m_bPaletteModified, ok ? 1 : 0);
    }
}
}  // namespace
}  // namespace stage_window_test
