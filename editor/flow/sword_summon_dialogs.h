// "ソード" (dialog 224), whose time is the total of the chosen sword type,
// and the three summon dialogs "ブロック召喚" (258), "キャラ召喚" (256) and
// "アイテム召喚" (257), which choose a palette entry and place it like a shot.
#pragma once

#include "editor/flow/shot_part_dialog.h"

constexpr WORD kIdCmdSwordDialog = 224;
constexpr WORD kIdCmdSummonBlockDialog = 258;
constexpr WORD kIdCmdSummonCharaDialog = 256;
constexpr WORD kIdCmdSummonItemDialog = 257;

enum : WORD {
    kIdSwordType = 1221,
    kIdSummonScope = 1379,
    kIdSummonEntry = 1385,
    kIdSummonBlockMode = 1129,
    kIdSummonFailOnPlayer = 1054,
    kIdSummonFailOnEnemy = 1057,
    kIdSummonLifeOn = 1393,
    kIdSummonLife = 1394,
    kIdSummonLifeSpin = 1395,
    kIdSummonForceMode = 1129,
    kIdSummonReverse = 1382,
    kIdSummonNoScore = 1381,
};

// Registers the four templates (once).
void RegisterSwordSummonTemplates();

class cCmdSwordDialog : public cCmdShotPartDialog {
public:
    cCmdSwordDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                    cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdSwordDialog() override;
    void OnValueChanged() override;
    // The time edit shows the total time of the sword type now chosen; a
    // stored type outside the table keeps the stored time.
    void ApplySwordTime();

protected:
    void AfterLoad() override;
    bool OnItemCommand(WORD id, WORD code) override;

private:
    std::vector<std::string> swordNames_;
};

// The shared part of the three summons; kind 13, 14 or 15.
class cCmdSummonDialog : public cCmdShotPartDialog {
public:
    cCmdSummonDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                     cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag, int kind);
    void OnValueChanged() override;
    // The target rules of the formation, then its values.
    void ApplyFormation();

protected:
    void AfterLoad() override { ApplyFormation(); }
    bool OnItemCommand(WORD id, WORD code) override;
    // Fills the entry list of the scope (0 common, 1 the open stage's; other
    // values leave it empty).
    void FillEntries(int scope, std::vector<std::string>& names) const;

    int kind_;
    std::vector<std::string> entryNames_;
};

class cCmdSummonBlockDialog : public cCmdSummonDialog {
public:
    cCmdSummonBlockDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                          cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdSummonBlockDialog() override;
};

class cCmdSummonCharaDialog : public cCmdSummonDialog {
public:
    cCmdSummonCharaDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                          cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdSummonCharaDialog() override;
};

class cCmdSummonItemDialog : public cCmdSummonDialog {
public:
    cCmdSummonItemDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdSummonItemDialog() override;
};
