// The page of the block data sheet "ブロックデータ" (dialog 137): name,
// appearance conditions, graphic, display, block type, disabled force, the
// action with its value X, the item got from the block and the summon
// guard, each group with its "継承→" box.
#pragma once

#include "editor/database/definition_page.h"

// One action of the action combo: X's range and the value X takes when the
// action is chosen by hand. X is editable where the range is not 0 .. 0.
struct BlockActionRow {
    int minimum, maximum, initial;
};
const BlockActionRow& BlockActionOf(int action);

class cBlockPage : public cDefinitionPage<cEdBlock> {
public:
    static constexpr WORD kDialog = 137;
    static constexpr int kIndex = 0;
    enum : WORD {
        kPreview = 1070, kPreview2 = 1060, kFront = 1181, kTransparent = 1258, kBlockType = 1259, kForce = 1262,
        kAction = 1263, kActionX = 1130, kActionSpin = 1087, kItemPalette = 1270, kItemEntry = 12640,
        kNoSummon = 1182,
    };

    cBlockPage(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdBlock>* sheet);
    ~cBlockPage() override;

    CtrlVector<cCtrlCombo<char>> combos;  // transparent, type, force, action, item palette
    cCtrlCombo<short> itemCombo;
    CtrlVector<cCtrlCheck<char>> checks;  // front, summon guard
    CtrlVector<cCtrlStoredEdit<int>> actionX;  // a stored X outside the range kept
    std::vector<std::string> itemNames;
    // The action last seen by the action reaction (-1: none yet) and the
    // entry it was seen at.
    int lastAction = -1;
    int lastActionEntry = 0;

protected:
    void AttachControls() override;
    void OnRecordLoaded() override;
    void AfterStep() override;
    void SyncRanges() override;

private:
    void OnActionChanged();
    void OnItemPaletteChanged();

    cCtrlCombo<short>::Param itemParam_;
};

void RegisterBlockPageTemplate();
