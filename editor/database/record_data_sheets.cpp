/*
 * Defines the three record sheets. Each constructor hands its record kind to cRecordSheet and
 * registers itself under the holder slot. CreatePages adds the pages in tab order before Build
 * makes the sheet window with its caption. The character sheet also overrides SyncPages so that
 * the pages receive a record with at least one flow.
 */
#include "editor/database/record_data_sheets.h"

#include <new>

#include "editor/database/block_page.h"
#include "editor/database/chara_page1.h"
#include "editor/database/chara_page2.h"
#include "editor/database/chara_page3.h"
#include "editor/database/chara_page4.h"
#include "editor/database/item_page1.h"
#include "editor/database/item_page2.h"

namespace {

template <class Page, class Sheet>
void MakePage(Sheet& sheet) {
    // Pages are made with nothrow new, so a failed allocation hands null to AddRecordPage. Each
    // page gets the sheet itself, which it later uses to step, hand over and commit.
    sheet.AddRecordPage(new (std::nothrow) Page(Page::kDialog, sheet.parentDialog, sheet.windowManager, &sheet));
}

}  // namespace

void EnsureFlow(cEdChara& record) {
    if (record.m_vFlow.empty()) record.m_vFlow.emplace_back();
}

cBlockDataWindow::cBlockDataWindow(cDialog* owner, cWindowGroup* group, const RecordSheetTarget<cEdBlock>& target,
                                   RecordSheetLinks links, cBlockDataWindow** slot)
    : cRecordSheet(kRecordBlock, owner, group, target, std::move(links)) {
    Register(slot);
}

bool cBlockDataWindow::CreatePages() {
    MakePage<cBlockPage>(*this);
    return Build("ブロックデータ");
}

cCharaDataSheet::cCharaDataSheet(cDialog* owner, cWindowGroup* group, const RecordSheetTarget<cEdChara>& target,
                                 RecordSheetLinks links, cCharaDataSheet** slot)
    : cRecordSheet(kRecordChara, owner, group, target, std::move(links)) {
    Register(slot);
}

bool cCharaDataSheet::CreatePages() {
    MakePage<cCharaPage1>(*this);
    MakePage<cCharaPage2>(*this);
    MakePage<cCharaPage3>(*this);
    MakePage<cCharaPage4>(*this);
    return Build("キャラデータ");
}

void cCharaDataSheet::SyncPages(cEdChara& record, int fromPage) {
    // EnsureFlow runs on the sending page's own working record before the base copies it. Both
    // that page and the pages that receive the record then see the default flow.
    EnsureFlow(record);
    cRecordSheet::SyncPages(record, fromPage);
}

cItemDataSheet::cItemDataSheet(cDialog* owner, cWindowGroup* group, const RecordSheetTarget<cEdItem>& target,
                               RecordSheetLinks links, cItemDataSheet** slot)
    : cRecordSheet(kRecordItem, owner, group, target, std::move(links)) {
    Register(slot);
}

bool cItemDataSheet::CreatePages() {
    MakePage<cItemPage1>(*this);
    MakePage<cItemPage2>(*this);
    return Build("アイテムデータ");
}
