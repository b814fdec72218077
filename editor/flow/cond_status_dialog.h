// "ステータス条件" (269): a status value or a variable compared with a
// constant, a random number, another status value or a variable, with the
// rules that enable what the chosen operands use.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/flow/cond_dialog.h"

namespace cond_status {
// Control ids shared by the template in RegisterCondStatusTemplate and the constructor's bindings;
// EnableItem and FindCtrl look controls up by id, so a repeated id would reach only the first
// control found.
enum : WORD {
    kLeftKind = 11175, kLeftWho = 1400, kLeftItem = 1401, kLeftScope = 11176, kLeftVar = 1402, kLeftRename = 1405,
    kLeftCoord = 1498, kLeftGiant = 1500, kRightKind = 11177, kConstant = 1403, kConstantSpin = 1404,
    kRandMin = 1048, kRandMinSpin = 1053, kRandMax = 1054, kRandMaxSpin = 1055, kRightWho = 11178,
    kRightItem = 1176, kRightScope = 11179, kRightVar = 1051, kRightRename = 1052, kPercent = 1175,
    kRightCoord = 1499, kRightGiant = 1501, kCompare = 1407
};
}  // namespace cond_status

class cCondStatusDialog : public cCondDialog {
public:
    cCondStatusDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                      cWindowGroup* group, cCtrl* ownerCtrl, int center);
    ~cCondStatusDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnValueChanged() override;

    void LeftItemRule();
    void RightItemRule();
    void LeftVarRule();
    void RightVarRule();

    // Constant, random minimum and random maximum, in that order; LeftItemRule indexes 0 and 1 to
    // 2.
    CtrlVector<cCtrlEditVal<int>> edits;
    CtrlVector<cCtrlCheck<char>> checks;
    // Left then right variable combo, holding short variable numbers.
    CtrlVector<cCtrlCombo<short>> varCombos;
    // Every char-valued choice, always found by id rather than by position.
    CtrlVector<cCtrlCombo<char>> combos;
    // Left then right rename button; OnCommand picks them by index 0 and 1.
    CtrlVector<cCtrlButton> buttons;
    // Name lists the combos point at; as members they last as long as the combos.
    std::vector<std::string> subjects;
    std::vector<std::string> charaItems, systemItems;
    std::vector<std::string> commonNames, stageNames;
    // Last left item seen by LeftItemRule.
    int previousLeftItem = 0;

private:
    char Value(WORD item);
    void EnableItem(WORD item, int flag);
    const std::vector<std::string>* VarList(int scope) const;
    const std::vector<std::string>* ItemList(int subject) const;
    void VarRule(int kind, int statusKind, int varKind, WORD who, WORD statusItem, WORD scope, WORD combo, WORD button);
    void CoordRule(int kind, int statusKind, WORD who, WORD statusItem, WORD coord, WORD giant);
};

void RegisterCondStatusTemplate();
