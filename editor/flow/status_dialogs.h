// "ステータスの操作" (kind 22): left side := left side (operator) right side
// over statuses and variables; "ステータスの操作2" (kind 23): sets a
// character or system status to one of its values.
#pragma once

#include <string>
#include <vector>

#include "editor/flow/command_param_dialog.h"
#include "game/records/action_tables.h"

constexpr WORD kIdCmdChangeStatusDialog = 215;
constexpr WORD kIdCmdChangeStatus2Dialog = 266;

namespace status_ids {
enum : WORD {
    kLeftSide = 11175, kLeftOwner = 1400, kLeftStatus = 1401, kLeftVarKind = 11176, kLeftVar = 1402,
    kLeftRename = 1405, kBar = 1398, kInvincibleOff = 1399, kLeftCoord = 1498, kLeftGiant = 1500, kOperator = 1174,
    kOperand = 11177, kConstant = 1403, kConstantSpin = 1404, kRandMin = 1048, kRandMinSpin = 1053, kRandMax = 1054,
    kRandMaxSpin = 1055, kRightOwner = 11178, kRightStatus = 1176, kRightVarKind = 11179, kRightVar = 1051,
    kRightRename = 1052, kPercent = 1175, kCalc = 11180, kRightCoord = 1499, kRightGiant = 1501
};
}  // namespace status_ids

namespace status2_ids {
enum : WORD {
    kTarget = 11174, kStatus = 1173, kValue = 1397, kFlyNote = 1494, kKeepPosition = 1492, kCrushAvoid = 1493,
    kFlyHint = 1495
};
}  // namespace status2_ids

// Registers the two templates (once; the dialogs do it).
void RegisterStatusTemplates();

class cCmdChangeStatusDialog : public cCmdParamDialog {
public:
    cCmdChangeStatusDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeStatusDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnValueChanged() override;
    // The controls that follow a status choice (left 1401 or right 1176).
    void ApplyStatusChoice(WORD item);
    void RefreshLeftVarList();
    void RefreshRightVarList();

    std::vector<std::string> charaStatusNames, systemStatusNames;
    std::vector<std::string> commonNames, stageNames;
    // The left status the value ranges were last checked against; starts
    // from the stored one.
    int lastLeftStatus = -1;

protected:
    void AfterLoad() override;

private:
    const std::vector<std::string>* StatusList(int owner) const;
    const std::vector<std::string>* VarList(int kind) const;
    void CoordRule(bool statusSide, WORD owner, WORD status, WORD coord, WORD giant);
    void RefreshVarList(bool charaVars, bool variables, WORD kind, WORD combo, WORD button);
    void Rename(WORD combo, WORD kindCombo, int side, int variableSide, WORD button);
};

class cCmdChangeStatus2Dialog : public cCmdParamDialog {
public:
    cCmdChangeStatus2Dialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                            cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeStatus2Dialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnValueChanged() override;

    std::vector<std::string> charaStatusNames, systemStatusNames, valueTexts;

protected:
    void AfterLoad() override;

private:
    // The value list of the chosen status, its minimum as the offset (which
    // may raise the stored value), and the flying options.
    void UpdateValueList();
    // The status entry of a target and a status; null outside the tables.
    static const FlagEntry* StatusEntryOf(int target, int status);
    void BuildValueTexts(const FlagEntry* entry);
};
