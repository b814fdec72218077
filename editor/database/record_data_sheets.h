// The three record data sheets: "ブロックデータ" (one page), "キャラデータ"
// (pages 1 to 4) and "アイテムデータ" (pages 1 and 2). Each is made by the
// opener with the record it edits and registered with the window manager
// under the opener's holder slot.
#pragma once

#include "editor/database/record_sheet.h"

// A character record edited here has at least one flow: a default flow is
// appended to one without.
void EnsureFlow(cEdChara& record);

class cBlockDataWindow : public cRecordSheet<cEdBlock> {
public:
    cBlockDataWindow(cDialog* owner, cWindowGroup* group, const RecordSheetTarget<cEdBlock>& target,
                     RecordSheetLinks links, cBlockDataWindow** slot);
    // The page, the sheet window "ブロックデータ", the remembered page;
    // false when the sheet could not be made.
    bool CreatePages();
};

class cCharaDataSheet : public cRecordSheet<cEdChara> {
public:
    cCharaDataSheet(cDialog* owner, cWindowGroup* group, const RecordSheetTarget<cEdChara>& target,
                    RecordSheetLinks links, cCharaDataSheet** slot);
    bool CreatePages();
    // A flowless record gets its default flow before it is handed over.
    void SyncPages(cEdChara& record, int fromPage) override;
};

class cItemDataSheet : public cRecordSheet<cEdItem> {
public:
    cItemDataSheet(cDialog* owner, cWindowGroup* group, const RecordSheetTarget<cEdItem>& target,
                   RecordSheetLinks links, cItemDataSheet** slot);
    bool CreatePages();
};
