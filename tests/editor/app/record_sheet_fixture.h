// The record data sheets opened through the stage editor as the editor
// opens them: the opener reads the stage edit state, the sheet is modeless
// over the stage window, and the window manager deletes it once it closed.
#pragma once

#include "editor/app/database_opener.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_edit_state.h"
#include "editor/database/db_test_support.h"
#include "editor/database/record_data_sheets.h"
#include "editor/database/record_page.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace stage_window_test {

class RecordSheetTest : public StageWindowTest {
protected:
    void SetUp() override {
        StageWindowTest::SetUp();
        InstallRecordSheetOpener(&opener_);
        for (int kind = 0; kind < 3; ++kind) RememberedRecordPage(kind) = 0;
        SharedCondCopyBuffer().clear();
        MakeWindow();
        OpenStage(8, 8);
    }
    void TearDown() override {
        opener_.CloseAll();
        InstallRecordSheetOpener(nullptr);
        SharedCondCopyBuffer().clear();
        StageWindowTest::TearDown();
    }
    static void PumpManaged() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
    }
    // The character sheet on a record in an edit mode (modes 1 and 2: an
    // entry of the stage or common palette).
    cCharaDataSheet* OpenChara(int mode, cEdChara* record) {
        StageEditState.m_nSheetEditMode = mode;
        StageEditState.m_pEditChara = record;
        if (!OpenRecordSheet(RecordSheet::kCharaData, *window_, WindowManager)) return nullptr;
        return opener_.charaSheet;
    }
    cCharaDataSheet* OpenCommonChara(int entry) {
        return OpenChara(2, &CommonPalette.m_vChara[static_cast<std::size_t>(entry)]);
    }
    cCharaDataSheet* Sheet() const { return opener_.charaSheet; }
    // Shows a page as the user's tab choice does (the page left hands over).
    template <class Page = cRecordPageBase>
    Page* Show(int index) {
        SendMessage(Sheet()->hSheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        EXPECT_EQ(Sheet()->GetCurPage(), index);
        return static_cast<Page*>(Sheet()->Page(index));
    }
    template <class Page>
    Page* PageAt(int index) const {
        return static_cast<Page*>(Sheet()->Page(index));
    }
    HWND Item(int page, int id) const { return GetDlgItem(Sheet()->Page(page)->hWnd, id); }
    bool On(int page, int id) const { return IsWindowEnabled(Item(page, id)) != FALSE; }
    bool Visible(int page, int id) const { return IsWindowVisible(Item(page, id)) != FALSE; }
    std::string Shown(int page, int id) const { return dbt::Text(Sheet()->Page(page)->hWnd, id); }
    int Checked(int page, int id) const { return static_cast<int>(SendMessage(Item(page, id), BM_GETCHECK, 0, 0)); }
    int ComboCount(int page, int id) const { return static_cast<int>(SendMessage(Item(page, id), CB_GETCOUNT, 0, 0)); }
    int ComboPos(int page, int id) const { return static_cast<int>(SendMessage(Item(page, id), CB_GETCURSEL, 0, 0)); }
    void Pick(int page, int id, int position) { platform::UserSelect(Item(page, id), position); }
    void Press(int page, int id) { platform::UserClick(Item(page, id)); }
    void TypeInto(int page, int id, const std::string& text) { dbt::Type(Sheet()->Page(page)->hWnd, id, text); }
    void SheetButton(int id) {
        platform::UserClick(GetDlgItem(Sheet()->hSheet, id));
        PumpManaged();
    }
    void Ok() { SheetButton(IDOK); }
    void Cancel() { SheetButton(IDCANCEL); }
    void Apply() { SheetButton(ID_APPLY_NOW); }

    cDatabaseOpener opener_;
};

}  // namespace stage_window_test
