// Page "キャラの専用bmp": the characters' own bitmaps, each a file with an
// optional giant size; applying the page rebuilds the editor's pictures of
// them.
#pragma once

#include "editor/database/nested_table_page.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "game/records/graphic_records.h"

constexpr WORD kIdCharaBmpPage = 141;

class cCharaBmpPage : public cNestedTablePage<cEdCharaExcBmp> {
public:
    enum : WORD {
        kList = 1054, kName = 1002, kSameAsFile = 14390, kPath = 1003, kBrowse = 1055, kGiant = 14391, kGiantSize = 1266
    };

    cCharaBmpPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cCharaBmpPage() override;

    // The working copy into the table (once the window exists), then the
    // special bitmaps rebuilt from the table, whether or not it does. A
    // failure is shown once for the passes of one apply.
    void Commit() override;

    CtrlVector<cCtrlText> texts;  // name, path
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlCombo<int>> combos;
    CtrlVector<cCtrlButton> buttons;

protected:
    void AttachControls() override;
    void UpdateControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;

private:
    // The idle pass of the last failed rebuild, and the table it failed on.
    int failedAtTick_ = -1;
    std::vector<cEdCharaExcBmp> failedTable_;
};

// The items of the giant-size combo ("×4" .. "×100"), stored as 2 .. 10.
extern const char* const kGiantSizeNames[];

void RegisterCharaBmpTemplate();
