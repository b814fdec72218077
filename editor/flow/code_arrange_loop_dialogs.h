// "コードの実行" (kind 37) edits a one-line expression that must pass the
// checker; "アレンジ" (kind 38) binds a setting of the next command to a
// variable; "ループ" (kind 39) repeats the following commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/flow/command_param_dialog.h"

constexpr WORD kIdCmdRunCodeDialog = 252;
constexpr WORD kIdCmdArrangeDialog = 279;
constexpr WORD kIdCmdLoopDialog = 280;

namespace code_ids {
enum : WORD { kCode = 1377, kCommonVar = 1045, kCommonRename = 1378, kStageVar = 1049, kStageRename = 1051 };
}  // namespace code_ids

namespace arrange_ids {
enum : WORD { kKind = 1473, kParam = 1470, kOperator = 1174, kVarKind = 1471, kVar = 1472, kRename = 1050 };
}  // namespace arrange_ids

namespace loop_ids {
enum : WORD { kFollowing = 1183, kFollowingSpin = 1184, kRepeats = 1261, kRepeatsSpin = 1262 };
}  // namespace loop_ids

// The most bytes the expression keeps.
constexpr int kCodeBytes = 100;

// Registers the three templates (once; the dialogs do it).
void RegisterCodeArrangeLoopTemplates();

class cCmdRunCodeDialog : public cCmdParamDialog {
public:
    cCmdRunCodeDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                      cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdRunCodeDialog() override;
    // OK only when the checker accepts what would be stored; the renames.
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The variables shown for reference; never stored.
    std::int16_t commonSelection = 1;
    std::int16_t stageSelection = 1;
    std::vector<std::string> commonNames, stageNames;

protected:
    void AfterLoad() override;

private:
    // What the edit showed when it was loaded: left so, the command keeps
    // its own text.
    std::string loadedText_;
};

class cCmdArrangeDialog : public cCmdParamDialog {
public:
    cCmdArrangeDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                      cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdArrangeDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnValueChanged() override;
    // The target kind's arrangeable settings, or "×　非対応".
    void FillParamList();
    void UpdateEnabling();

    std::vector<std::string> commonNames, stageNames, kindNames, paramNames;
};

class cCmdLoopDialog : public cCmdParamDialog {
public:
    cCmdLoopDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context, cWindowGroup* group,
                   cCtrl* ownerCtrl, int centerFlag);
    ~cCmdLoopDialog() override;
};
