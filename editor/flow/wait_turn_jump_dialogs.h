// The dialogs of the three commands among the first ten that move nothing:
// "ウエイト" (kind 1), "向き変更" (kind 9) and "ジャンプ" (kind 10).
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/flow/command_dialog.h"

constexpr WORD kIdCmdWaitDialog = 207;
constexpr WORD kIdCmdChangeDirectionDialog = 263;
constexpr WORD kIdCmdJumpDialog = 243;

// Items shared by the three templates.
enum : WORD {
    kIdCmdPicture = 1075,
    kIdCmdParallel = 1117,
    kIdCmdTime = 1113,
    kIdCmdTimeSpin = 1114,
    kIdCmdTimeClone = 1115,
    kIdCmdTimeCloneSpin = 1116,
    kIdCmdFacing = 1127,
    kIdCmdAnime = 1263,
    kIdCmdSound = 1131,
    kIdJumpType = 1178,
    kIdJumpMaxSpeed = 1309,
    kIdJumpMaxSpeedSpin = 1310,
    kIdJumpMaxHeight = 1305,
    kIdJumpMaxHeightSpin = 1306,
    kIdJumpMinSpeed = 1311,
    kIdJumpMinSpeedSpin = 1312,
    kIdJumpMinHeight = 1307,
    kIdJumpMinHeightSpin = 1308,
    kIdCmdSoundOnScreen = 1435,
};

// Registers the three templates (once; the dialogs do it).
void RegisterWaitTurnJumpTemplates();

// The parts of these dialogs: the time controls, and the animation and
// sound choices with the sound preview.
class cCmdTimedDialog : public cCommandDialog {
public:
    using cCommandDialog::cCommandDialog;
    // Registers the control vectors in member order, loads them and
    // refreshes once.
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // The base handling, and a new choice of the sound plays it.
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // Parallel flag, time and its clone factor.
    void BindTime();
    // Animation and sound lists from the database.
    void BindAnimeAndSound();
    // Parameter k of the command (a scratch value past its parameters).
    int* ParamAt(std::size_t k);

    CtrlVector<cCtrlCheck<char>> checks;
    CtrlVector<cCtrlEditVal<short>> edits16;
    CtrlVector<cCtrlEditVal<int>> edits32;
    CtrlVector<cCtrlCombo<int>> combos32;
    CtrlVector<cCtrlCombo<short>> combos16;
    std::vector<std::string> animeNames;
    std::vector<std::string> soundNames;

private:
    int spareParam_ = 0;
};

class cCmdWaitDialog : public cCmdTimedDialog {
public:
    cCmdWaitDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context, cWindowGroup* group,
                   cCtrl* ownerCtrl, int centerFlag);
    ~cCmdWaitDialog() override;
};

class cCmdChangeDirectionDialog : public cCmdTimedDialog {
public:
    cCmdChangeDirectionDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                              cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeDirectionDialog() override;
};

class cCmdJumpDialog : public cCmdTimedDialog {
public:
    cCmdJumpDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context, cWindowGroup* group,
                   cCtrl* ownerCtrl, int centerFlag);
    ~cCmdJumpDialog() override;
    // The speed thresholds and the minimum height only for jump type 2.
    void OnValueChanged() override;
};
