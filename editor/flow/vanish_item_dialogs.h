// "消滅" (kind 24) removes characters or shots; "アイテムの取得" (kind 25)
// gives the character an item of the common or the stage palette.
#pragma once

#include <string>
#include <vector>

#include "editor/flow/command_param_dialog.h"

constexpr WORD kIdCmdVanishDialog = 281;
constexpr WORD kIdCmdGetItemDialog = 268;

namespace vanish_ids {
enum : WORD { kObject = 11175, kRange = 1391, kForce = 1261, kForceSpin = 1262 };
}  // namespace vanish_ids

namespace get_item_ids {
enum : WORD { kPalette = 1408, kItem = 1409, kFlowHint = 1450 };
}  // namespace get_item_ids

// Registers the two templates (once; the dialogs do it).
void RegisterVanishItemTemplates();

class cCmdVanishDialog : public cCmdParamDialog {
public:
    cCmdVanishDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                     cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdVanishDialog() override;
    // Range and force only for characters and shots.
    void OnValueChanged() override;
};

class cCmdGetItemDialog : public cCmdParamDialog {
public:
    cCmdGetItemDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                      cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdGetItemDialog() override;
    // The item list of the chosen palette.
    void OnValueChanged() override;

    std::vector<std::string> itemNames;

protected:
    // The flow-change hint on the character sheet, and on the item sheet
    // while an item's "フローの変更" runs its flows.
    void AfterLoad() override;

private:
    void BuildItemNames(int palette);
};
