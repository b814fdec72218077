// The first page of the block and item data sheets: the inheritance combos
// "継承パレット"/"継承データ", the name, the appearance conditions and the
// graphic and mark controls, with the reactions they share. The block page
// and the item's first page add their own fields.
//
// Reactions in table order: 0 "←", 1 "→" (the frame's), 2 the inheritance
// palette, 3 the inherited entry, 4 the graphic source, 5 the graphic
// number, 6 its chooser, 7 the frame, 8 the mark mode, 9 the mark number,
// 10 the mark chooser; a page's own come after them.
#pragma once

#include <string>
#include <vector>

#include "editor/database/appearance_cond_list.h"
#include "editor/database/graphic_fields.h"
#include "editor/database/record_page.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"

template <class Record>
class cDefinitionPage : public cRecordPage<Record> {
public:
    using Base = cRecordPage<Record>;
    enum : WORD { kInheritPalette = 1268, kInheritEntry = 1269, kName = 1002, kCondType = 1255, kCondOnce = 1051 };

    // condInstance is the condition list's instance, condSheet and
    // objectKind what the condition chooser gets.
    cDefinitionPage(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<Record>* sheet,
                    int condInstance, int condSheet, int objectKind, WORD preview1, WORD preview2);

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { graphic.DrawPreviews(); }

    // The numbered names of a palette kind's entries 1 .. n-1 (none for 0).
    static void MakePaletteNames(std::vector<std::string>& names, int palette);

    cCtrlCombo<char> inheritCombo;
    cCtrlCombo<short> entryCombo;
    cCtrlText nameText;
    cCtrlCombo<char> condTypeCombo;
    cCtrlCheck<char> condOnceCheck;
    cAppearanceCondList conds;
    cGraphicFields graphic;
    std::vector<std::string> entryNames;

protected:
    void AttachControls() override;
    void OnRecordCommand(WPARAM wParam, LPARAM lParam) override;
    void OnRecordLoaded() override;
    // The first page switches its check boxes from the palette reaction.
    void RefreshInheritChecks() override { this->RunReactions(); }
    void AfterStep() override;
    void OnPageDestroy() override;
    void ApplyInheritToWork() override;
    // The ranges of the edits that depend on other fields, set from the
    // working record before its values are shown: a value shown in the
    // ranges of the record before would be stored clamped.
    virtual void SyncRanges();

    // Reaction 2: 0 clears every inheritance flag and makes every group
    // editable; 1 and 2 list that palette's entries; then the inheritance
    // is applied again.
    void OnInheritPaletteChanged();
    // Every reaction but the buttons' and the palette's own.
    void RunOtherReactions();

private:
    cCtrlCombo<char>::Param inheritParam_;
    cCtrlCombo<short>::Param entryParam_;
    CtrlTextParam nameParam_;
    cCtrlCombo<char>::Param condTypeParam_;
    cCtrlCheck<char>::Param condOnceParam_;
};

extern template class cDefinitionPage<cEdBlock>;
extern template class cDefinitionPage<cEdItem>;
