// What the shot, sword and summon dialogs share: the three values of a
// formation or a move type relabelled from their descriptor rows, the
// placement controls of a shot part, and the item choice by palette.
#pragma once

#include <string>
#include <vector>

#include "editor/flow/command_fields_dialog.h"
#include "game/records/shot_tables.h"

enum : WORD {
    kIdShotFormation = 12641,
    kIdShotFormValue1 = 1041,
    kIdShotFormValue2 = 1042,
    kIdShotFormValue3 = 1043,
    kIdShotFormValueSpin1 = 1051,
    kIdShotFormValueSpin2 = 1052,
    kIdShotFormValueSpin3 = 1056,
    kIdShotFormLabel1 = 1151,
    kIdShotFormLabel2 = 1152,
    kIdShotFormLabel3 = 1153,
    kIdShotAimKind = 1136,
    kIdShotAimSlot = 1484,
    kIdShotCount = 1069,
    kIdShotCountSpin = 1071,
    kIdShotDir = 1128,
    kIdShotOffsetX = 1040,
    kIdShotOffsetXSpin = 1045,
    kIdShotFlipX = 1053,
    kIdShotOffsetY = 1048,
    kIdShotOffsetYSpin = 1049,
    kIdShotFlipY = 1055,
    kIdShotForce = 1261,
    kIdShotForceSpin = 1262,
    kIdShotSameForce = 1148,
    kIdShotGiant = 1266,
    kIdShotPower = 1065,
    kIdShotPowerSpin = 1066,
    kIdShotImpact = 1067,
    kIdShotImpactSpin = 1068,
    kIdShotEffect = 1230,
    kIdShotAttack = 1160,
    kIdShotFlowId = 1231,
    kIdShotItemScope = 1270,
    kIdShotItem = 12640,
    kIdShotTransparent = 1147,
    kIdShotZ = 1256,
    kIdShotZSpin = 1257,
};

class cCmdShotPartDialog : public cCmdFieldsDialog {
public:
    using cCmdFieldsDialog::cCmdFieldsDialog;

protected:
    // Formation, its three values, target kind and slot, count, direction
    // and the two offsets with their mirror flags.
    void BindPlacement();
    // Labels, ranges and enabling of three value edits from a descriptor
    // row (null: a stored value outside the table, whose edits are then
    // disabled and keep their values); a change from a remembered row to
    // another sets the new row's defaults. Remembers now.
    void ApplyValues(const ShotValueInfo* row, const WORD (&labels)[3], const WORD (&edits)[3], int& remembered,
                     int now);
    // The formation's values (steps common to shots and summons).
    void ApplyFormationValues();
    // Force, giant scale, power, impact, effect, attack with its flow,
    // item scope and item, transparency and Z order.
    void BindAttack();
    // The item list of the scope in the combo: common palette 1, the open
    // stage's palette 2, empty otherwise.
    void FillItems(int scope, std::vector<std::string>& names) const;
    // The rules of the attack controls (force, flow ID, item list).
    void AttackRules();
    // The effect list.
    void BindEffectList();
    // Gives the 16-bit combo the list, kept in names, when it differs from
    // what the combo shows: an unchanged list leaves a stored number that
    // it lacks untouched.
    void ReplaceItems(WORD id, std::vector<std::string>& names, std::vector<std::string>&& fresh);

    int rememberedFormation = -1;
    std::vector<std::string> effectNames;
    std::vector<std::string> itemNames;
};
